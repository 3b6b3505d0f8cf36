/*
 * Sounds the default beep, or calls a replaceable process-wide handler kept in a function-local
 * static instead.
 */
#include "foundation/widgets/beep.h"

#include <QApplication>

namespace {
BeepHandler& handler() {
  static BeepHandler h;
  return h;
}
} // namespace

void SystemBeep() {
  if (handler()) handler()();
  else QApplication::beep();
}

BeepHandler SetBeepHandler(BeepHandler h) {
  BeepHandler previous = std::move(handler());
  handler() = std::move(h);
  return previous;
}
