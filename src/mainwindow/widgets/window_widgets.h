#pragma once
// What the command table's handlers (main_commands.cpp) ask of the
// authoring window's own widgets: the toggles they read, the context menu a
// command was chosen from, the edit/preview switch, the page tree's panel,
// the plug-in buttons' drop-downs, the close. TMainForm gives it; the
// handlers reach it as MainServices::Widgets, never through the window's
// class.

#include "mainwindow/widgets/main_command_rules.h"

#include <QString>

class QAction;
class QMenu;
class TAEHset;
class TInsiemeCornici;

class WindowWidgets {
 public:
  virtual ~WindowWidgets() = default;

  // Set while the window sets its items from the selection: the toggles'
  // handlers then leave the text as it is.
  virtual bool UpdatingControls() const = 0;
  // The command's own action (its first item when it has none).
  virtual QAction* CommandAction(MainCommand id) const = 0;
  // The context menu with this component name.
  virtual QMenu* ContextMenu(const char* name) const = 0;
  // Runs the command as its item would, when its status lets it.
  virtual bool Dispatch(MainCommand id) = 0;
  // The open document, and the editor's frame set showing it.
  virtual TAEHset& Document() const = 0;
  virtual TInsiemeCornici& FrameSet() const = 0;
  // The paragraph style the style box shows.
  virtual QString ParagraphStyleShown() const = 0;
  // The edit/preview switch as its toggle now says; F11's flip of the mode.
  virtual void SwitchEditMode() = 0;
  virtual void FlipReadOnly() = 0;
  // The page tree's panel shown or hidden.
  virtual void FlipPageTree() = 0;
  // The drop-down of the plug-in button with this component name.
  virtual void DropPluginMenu(const char* button) = 0;
  // The debugger switch's state.
  virtual bool& DebuggerOn() = 0;
  // The window closes (asking first as a close does).
  virtual void CloseWindow() = 0;
};
