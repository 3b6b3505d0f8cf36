#pragma once
// What the frame-layout commands do: the frames of the page shown saved to
// a "*.frm" file (the page references of the frames, new pages as -1), and
// the frame-set dialog opened on its sheet of layout files to load one. The
// files live in the folder "ModelliCornici" of the user's data folder. The
// command table calls the service. The save dialog and the frame-set
// dialog run by FrameLayoutSaveHook and FrameSetDialogHook when a test set
// them (main_services.h); the window is kept busy (not idle) while the
// frame-set dialog is open.

#include <QString>

class TAEHset;
class TInsiemeCornici;
struct MainServices;

class FrameLayoutCommands {
 public:
  FrameLayoutCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document);

  // The folder of the frame layouts.
  static QString Folder();
  // The frames of the page shown saved to the file chosen; a message when
  // it cannot be written.
  void Save();
  // The frame-set dialog on its sheet of layout files; asking "Sei sicuro?"
  // first when ask is true.
  void Load(bool ask);

 private:
  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
};
