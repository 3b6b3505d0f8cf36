/*
 * Wraps a window command's work: it refuses the command or runs it, holds the window's flags at 0
 * meanwhile and turns whatever the work throws into a normal return.
 */
#include "foundation/command_rules.h"

#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"

CommandStatus underRules(CommandStatus status, const CommandRules& rules, bool helpMode) {
  if (helpMode && !rules.InHelp) status.Enabled = false;
  return status;
}

bool runUnderRules(const CommandRules& rules, CommandFlags flags, const std::function<void()>& work) {
  if (!rules.InHelp && flags.HelpMode) return false;
  const bool guarded = rules.Guard == CommandGuard::Ready;
  if (guarded && !flags.Ready) return false;
  const bool busy = rules.Guard != CommandGuard::Free;
  if (guarded) flags.Ready = 0;
  if (busy) flags.Idle = 0;
  try {
    work();
  } catch (const CommandAborted&) {
    // The user cancelled the command: there is nothing to tell.
  } catch (...) {
    // The message is shown while the flags are still 0, so another guarded command started during
    // it is refused.
    MsgError(caughtFailureText(QStringLiteral("Errore sconosciuto.")));
  }
  if (guarded) flags.Ready = 1;
  if (busy) flags.Idle = 1;
  return true;
}
