#pragma once
// What the skin command does: the picture chosen for the skin, kept in the
// option "skinf" (a cancelled choice, like a file that does not exist,
// takes the skin away). The skin is painted tiled behind the window's
// toolbar areas, its ruler and its border strip; its menu bar, status bar and
// client area keep the plain colour. The command table calls the service,
// and the window lends it what it needs through SkinWindow.

#include <QImage>
#include <QString>
#include <functional>

class QMainWindow;
class QWidget;
class TQoPanel;
class TQoRuler;

// What the skin command needs of the window that runs it.
struct SkinWindow {
  QWidget* DialogParent = nullptr;
  // The window's hook answering the picture dialog in place of showing it
  // (tests): given the file proposed, true with a file chosen. Empty: the
  // dialog is shown.
  std::function<std::function<bool(QString& fileName)>()> DialogHook;
  // The window the skin is painted on, its ruler and its border strip.
  QMainWindow* Window = nullptr;
  TQoRuler* Ruler = nullptr;
  TQoPanel* Border = nullptr;
};

class SkinCommands {
 public:
  explicit SkinCommands(SkinWindow window);

  // The picture dialog, the option set from it, the skin applied.
  void ChooseSkin();
  // The skin of the option painted on the window (nothing on a display of
  // few colours; a picture that cannot be read leaves the skin as it was).
  void Apply();
  // The skin's picture file as the option names it; empty: no skin.
  static QString SkinFile();
  // The skin's picture as loaded (null: no skin).
  const QImage& Picture() const { return picture_; }

 private:
  SkinWindow window_;
  QImage picture_;
};
