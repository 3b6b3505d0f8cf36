#pragma once
// The CD image wizard from the authoring window: "&Cd-Rom..." and the ".wzz"
// settings files it saves, both once the document exists as a saved file
// (the session saves it when the author agrees). The window lends its
// toolbar button (CdCommandsWindow).

#include <QString>

class QAction;
struct MainServices;

// What the CD command works with of the window.
struct CdCommandsWindow {
  // The toolbar's button, off while the wizard is open (nullptr: none).
  QAction* Button = nullptr;
};

class CdCommands {
 public:
  CdCommands(MainServices& services, CdCommandsWindow window) : services_(services), window_(window) {}

  // "&Cd-Rom...": the wizard, as a command of its own.
  void Open();
  // A ".wzz" settings file opened: the wizard with those settings loaded,
  // within the command that opened the file; nothing in help-viewer mode.
  void OpenSettingsFile(const QString& settingsFile);

 private:
  // The wizard (with the settings file's settings when one is given), once
  // the document is saved.
  void runWizard(const QString& settingsFile);
  // The report window with this title and text, modally.
  void showReport(const QString& title, const QString& text);

  MainServices& services_;
  CdCommandsWindow window_;
};
