#pragma once
// What the skin command does: the picture chosen for the skin, kept in the
// option "skinf" (a cancelled choice, like a file that does not exist,
// takes the skin away; a file that is no picture is told and changes
// nothing). The skin is painted tiled behind the window's
// toolbar areas, its ruler and its border strip; its menu bar, status bar and
// client area keep the plain colour. The command table calls the service;
// the picture dialog is answered by SkinDialogHook when a test set it
// (main_services.h).

#include <QImage>
#include <QString>

class QMainWindow;
class TQoPanel;
class TQoRuler;
struct MainServices;

// The window's widgets the skin is painted on.
struct SkinWindow {
  // The window (also the dialog's parent), its ruler and its border strip.
  QMainWindow* Window = nullptr;
  TQoRuler* Ruler = nullptr;
  TQoPanel* Border = nullptr;
};

class SkinCommands {
 public:
  SkinCommands(MainServices& services, SkinWindow window);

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
  MainServices& services_;
  SkinWindow window_;
  QImage picture_;
};
