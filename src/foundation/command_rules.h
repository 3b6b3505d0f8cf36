#pragma once
// The rules a window's command runs by, shared by the authoring program and
// the reader: every command of a window is an entry of its command table
// (foundation/widgets/command_table.h) and runs under its rules, so that an
// error never leaves a command and the window's command guard holds off a
// second command while one runs.

#include <QtGlobal>
#include <functional>

// What a command's items show: enabled, down (a toggle), shown.
struct CommandStatus {
  bool Enabled = true;
  bool Checked = false;
  bool Visible = true;
};

// How a command runs. Every command is wrapped so that an error never leaves
// it: it is reported, and a Cancel in a save question ends the command
// silently.
enum class CommandGuard {
  Ready,  // the command guard: nothing while FReady is 0 (another command
          // runs); FReady and FIdle are 0 while it runs and 1 afterwards
  Idle,   // FIdle is 0 while it runs and 1 afterwards
  Free,   // neither flag is touched
};
struct CommandRules {
  CommandGuard Guard = CommandGuard::Ready;
  bool InHelp = false;  // it also runs in help-viewer mode
};

// Thrown by a save question answered Cancel: the command that asked ends
// without doing anything more.
struct CommandAborted {};

// The guard flags of a window's commands.
struct CommandFlags {
  quint8& Ready;
  quint8& Idle;
  // The window is the help viewer: only the commands that run there run.
  bool HelpMode = false;
};

// A command's own status under the rules it runs by: a command that does
// nothing in help-viewer mode is disabled there.
CommandStatus underRules(CommandStatus status, const CommandRules& rules, bool helpMode);

// Runs work under the rules with the window's flags: nothing in help-viewer
// mode for a command that does not run there, nothing while another guarded
// command runs; the flags are cleared while it runs and set again afterwards,
// also after a failure. An error is told once ("Errore sconosciuto." when it
// says nothing); CommandAborted ends the command silently. False when the
// rules held the command back.
bool runUnderRules(const CommandRules& rules, CommandFlags flags, const std::function<void()>& work);
