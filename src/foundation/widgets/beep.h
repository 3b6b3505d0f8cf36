#pragma once
// The default system sound, as controls give it for a refused key or a step
// of a read-only field. Tests put a handler of their own in its place.

#include <functional>

void SystemBeep();

using BeepHandler = std::function<void()>;
// Sounds go to the handler instead of the speaker while one is set; an empty
// handler gives them back. Returns the previous handler.
BeepHandler SetBeepHandler(BeepHandler handler);
