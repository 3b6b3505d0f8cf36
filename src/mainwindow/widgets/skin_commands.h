#pragma once
// What the skin command does: the picture chosen for the skin, kept in the
// option "skinf" (a cancelled choice, like a file that does not exist,
// takes the skin away). The window paints it behind its toolbar areas, its
// ruler and its border strip (TMainForm::ApplySkin); the command table
// calls the service, and the window lends it what it needs through
// SkinWindow.

#include <QString>
#include <functional>

class QWidget;

// What the skin command needs of the window that runs it.
struct SkinWindow {
  QWidget* DialogParent = nullptr;
  // The window's hook answering the picture dialog in place of showing it
  // (tests): given the file proposed, true with a file chosen. Empty: the
  // dialog is shown.
  std::function<std::function<bool(QString& fileName)>()> DialogHook;
  // The skin of the option painted on the window.
  std::function<void()> Apply;
};

class SkinCommands {
 public:
  explicit SkinCommands(SkinWindow window);

  // The picture dialog, the option set from it, the skin applied.
  void ChooseSkin();
  // The skin's picture file as the option names it; empty: no skin.
  static QString SkinFile();

 private:
  SkinWindow window_;
};
