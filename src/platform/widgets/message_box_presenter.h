#pragma once
// Shows the system's message boxes with QMessageBox. A program calls
// installMessageBoxPresenter() once after creating its QApplication.

#include "platform/message_box.h"

namespace platform {

int showMessageBoxOnScreen(const MessageBoxRequest& request);
void installMessageBoxPresenter();

} // namespace platform
