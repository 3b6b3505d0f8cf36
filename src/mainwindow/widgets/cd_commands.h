#pragma once
// The CD image wizard from the authoring window: "&Cd-Rom..." and the ".wzz"
// settings files it saves, both once the document exists as a saved file.
// The window lends what the wizard reads of it and how it is shown
// (CdCommandsWindow).

#include "mainwindow/command_status.h"
#include "mainwindow/widgets/command_window.h"

#include <QString>
#include <functional>

class QAction;
class QWidget;
class TFcd;

// What the CD command needs of the window.
struct CdCommandsWindow : CommandRunner {
  // The parent of the wizard.
  QWidget* Parent = nullptr;
  std::function<QString()> FileName;
  // No other command is running, and not in help-viewer mode.
  std::function<bool()> Ready;
  // The document exists as a saved hypertext (saved now when the author
  // agrees).
  std::function<bool()> EnsureSaved;
  // The toolbar's button, off while the wizard is open (nullptr: none).
  std::function<QAction*()> Button;
  // The report window with this title and text, modally.
  std::function<void(const QString& title, const QString& text)> ShowReport;
  // Shows the wizard (modally, unless a test drives it).
  std::function<void(TFcd&)> ShowDialog;
  std::function<void()> RefreshTextControls;
};

class CdCommands {
 public:
  explicit CdCommands(CdCommandsWindow window) : window_(std::move(window)) {}

  // The wizard; with a ".wzz" settings file, with those settings loaded.
  void Open(const QString& settingsFile = QString());

 private:
  CdCommandsWindow window_;
};
