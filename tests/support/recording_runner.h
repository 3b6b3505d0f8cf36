#pragma once
// The command guard a window lends its services (their Run and Refocus), for
// a service under test: it records the rules of every command the service
// asks to run and runs the work unless the test made the window busy. An
// error leaves the command and reaches the test, unless the test keeps
// failures in the command (counted), as the window's guard does.

#include "foundation/command_rules.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace fakes {

struct RecordingRunner {
  std::vector<CommandRules> rules;
  bool busy = false;
  bool keepFailures = false;
  int failures = 0;
  int refocused = 0;

  // How many commands the service asked to run (busy or not).
  std::size_t runs() const { return rules.size(); }

  template <class Window>
  void lend(Window& window) {
    window.Run = [this](const CommandRules& r, const std::function<void()>& work) {
      rules.push_back(r);
      if (busy) return;
      if (!keepFailures) {
        work();
        return;
      }
      try {
        work();
      } catch (...) {
        ++failures;
      }
    };
    window.Refocus = [this] { ++refocused; };
  }
};

} // namespace fakes
