#pragma once
// The prototype library of the custom components: a document of its own
// ("*.cus"), loaded when first needed from the option "DefaultLib" (else
// "Custom/default.cus" of the user's data folder, made from the installed
// one or empty when missing), its dialog (TFcustomC), and the custom
// components' pop-up: insertion, the library, and the prototypes marked for
// quick access. The main window's command table calls it. The library's
// dialog runs as the dialogs of the embedded objects do (Properties); a
// prototype chosen goes in at the caret through Inserting.

#include "document/document_access.h"
#include "document/object_kinds.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <string>

class QMenu;
class TAEHset;
struct MainServices;
class QWidget;
class TAEHset;

class PrototypeLibrary {
 public:
  // Its pop-up's captions are in the code page of the document.
  PrototypeLibrary(MainServices& services, TAEHset& document);

  // The library, loaded when first needed.
  TAEHset* Library();
  // The path the library is saved to; empty while the library has no file
  // (its file could not be read).
  const QString& Path() const { return path_; }
  // The library of the option "DefaultLib" when it names a "*.cus" file,
  // else "Custom/default.cus" of the user's data folder (made from the
  // installed one, else empty, when missing). A file that cannot be read is
  // reported and never written: the library starts empty with no path.
  void Load();
  // The library dialog on the library; the path it was saved to kept.
  // Another window may have saved the library's file since this one read or
  // saved it: the library is read again first, unless a dialog cancelled
  // here left changes in it that are not in the file.
  void Run();
  // "Componenti personalizzati (librerie)...".
  void RunCommand();
  // A "*.cus" file opened: it becomes the library (and "DefaultLib"), and
  // its dialog runs; within the command that opened the file, nothing in
  // help-viewer mode.
  void Open(const QString& fileName);

  // The custom components' pop-up (made by the first RebuildMenu).
  QMenu* Menu() const { return menu_; }
  // The quick items again from the library, above the menu's last
  // separator (none in help-viewer mode); each item's data: the reference.
  void RebuildMenu();

 private:
  MainServices& services_;
  TAEHset& document_;
  aeh::DocumentHandle library_;
  QString path_;
  // The library's file as this window last read or saved it.
  struct FileStamp {
    QDateTime modified;
    qint64 size = -1;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp stampOf(const QString& path);
  FileStamp stamp_;
  // The library's objects as they were read or saved then: a dialog
  // cancelled may have left changes since, which stay until the next save.
  static QByteArray digestOf(const TAEHset& library);
  QByteArray saved_;
  // The file and the objects taken as read or saved now.
  void takeAsSaved(const QString& path);
  // Made by the first RebuildMenu, a child of the window.
  QMenu* menu_ = nullptr;
};
