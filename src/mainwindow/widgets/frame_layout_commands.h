#pragma once
// What the frame-layout commands do: the frames of the page shown saved to
// a "*.frm" file (the page references of the frames, new pages as -1), and
// the frame-set dialog opened on its sheet of layout files to load one. The
// files live in the folder "ModelliCornici" of the user's data folder. The
// command table calls the service; the window lends it what it needs
// through FrameLayoutWindow.

#include "dialogs/properties/widgets/property_kit.h"

#include <QString>
#include <functional>

class QWidget;
class TAEHset;
class TFpropCorn;
class TInsiemeCornici;

// What the frame-layout commands need of the window that runs them.
struct FrameLayoutWindow {
  QWidget* DialogParent = nullptr;
  // The window's hook answering the save dialog in place of showing it
  // (tests): given the file proposed, true with a file chosen. Empty: the
  // dialog is shown.
  std::function<std::function<bool(QString& fileName)>()> SaveHook;
  // The frame-set dialog run (modally by default); its result.
  std::function<int(TFpropCorn& dialog)> RunFrameSet;
  std::function<void(QWidget* dialog)> ShowHelp;
  // The window's idle flag, cleared while the frame-set dialog is open.
  std::function<quint8&()> Idle;
};

class FrameLayoutCommands {
 public:
  FrameLayoutCommands(TInsiemeCornici& editor, TAEHset& document, FrameLayoutWindow window);

  // The folder of the frame layouts.
  static QString Folder();
  // The frames of the page shown saved to the file chosen; a message when
  // it cannot be written.
  void Save();
  // The frame-set dialog on its sheet of layout files; asking "Sei sicuro?"
  // first when ask is true.
  void Load(bool ask);

 private:
  TInsiemeCornici& editor_;
  TAEHset& document_;
  FrameLayoutWindow window_;
};
