#pragma once
// The prototype library of the custom components: a document of its own
// ("*.cus"), loaded when first needed from the option "DefaultLib" (else
// "Custom/default.cus" of the user's data folder, made from the installed
// one or empty when missing), its dialog (TFcustomC), and the custom
// components' pop-up: insertion, the library, and the prototypes marked for
// quick access. The main window's command table calls it; the window lends
// it what it needs through PrototypeLibraryWindow.

#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "mainwindow/widgets/command_window.h"

#include <QString>
#include <functional>
#include <string>

class QDialog;
class QMenu;
class QWidget;
class TAEHset;

// What the prototype library needs of the window that runs it.
struct PrototypeLibraryWindow : CommandRunner {
  // The parent of the dialog and of the pop-up.
  QWidget* DialogParent = nullptr;
  std::function<bool()> HelpMode;
  // What the library dialog borrows of the window, and how it runs (the
  // window's hook, else modally).
  std::function<PropertyDialogHost()> DialogHost;
  std::function<int(QDialog&)> RunDialog;
  // Text of a document's bytes (its code page) for the window.
  std::function<QString(const std::string& bytes)> DocumentText;
  // A custom component inserted at the caret: the prototype chosen in the
  // pop-up, or NoRef for the dialog's own choice.
  std::function<void(ObjectRef prototype)> InsertPrototype;
};

class PrototypeLibrary {
 public:
  explicit PrototypeLibrary(PrototypeLibraryWindow window);

  // The library, loaded when first needed.
  TAEHset* Library();
  // The path the library is saved to.
  const QString& Path() const { return path_; }
  // The library of the option "DefaultLib" when it names a "*.cus" file,
  // else "Custom/default.cus" of the user's data folder (made from the
  // installed one, else empty, when missing).
  void Load();
  // The library dialog on the library; the path it was saved to kept.
  void Run();
  // "Componenti personalizzati (librerie)...".
  void RunCommand();
  // A "*.cus" file opened: it becomes the library (and "DefaultLib"), and
  // its dialog runs.
  void Open(const QString& fileName);

  // The custom components' pop-up (made by the first RebuildMenu).
  QMenu* Menu() const { return menu_; }
  // The quick items again from the library, above the menu's last
  // separator (none in help-viewer mode); each item's data: the reference.
  void RebuildMenu();

 private:
  PrototypeLibraryWindow window_;
  aeh::DocumentHandle library_;
  QString path_;
  // Made by the first RebuildMenu, a child of DialogParent.
  QMenu* menu_ = nullptr;
};
