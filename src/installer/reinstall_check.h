#pragma once
// The installer's check for a publication that is installed already: the
// user may open it instead of installing it again.

#include <QString>

#include <functional>

// The answers of the reinstall window (TfReinstall).
enum class ReinstallChoice { OpenInstalled = 1, Closed = 2, Reinstall = 3 };

struct ReinstallCheckHooks {
  // Shows the reinstall window with the publication's name.
  std::function<ReinstallChoice(const QString& name)> AskReinstall;
  // Hands the installed publication's run command to the desktop; true when
  // it was started. By default the launcher's openWithDesktop.
  std::function<bool(const QString& command)> Open;
};

// listPath: the install list of the image ("f" folder + the list's name).
// True when the installer must end: the installed publication was opened,
// or the user closed the window. False when the installation goes on.
bool CheckInstalledPublication(const QString& listPath, const ReinstallCheckHooks& hooks);
