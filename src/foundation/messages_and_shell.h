#pragma once
// Message boxes of every subsystem and the file-system and shell services that
// go with them: folder trees, file look-ups, the temporary and special folders,
// shortcuts and the file-type icons.

#include "platform/message_box.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

// Caption of the question boxes, one for the process: the main window sets it
// to the product name.
extern QString MsgCaption;

void MsgInfo(const QString& text);
void MsgWarning(const QString& text);
void MsgError(const QString& text);
// The questions answer with platform::MessageResult values.
int MsgYesNo(const QString& text);        // ResultYes or ResultNo
int MsgYesNoCancel(const QString& text);  // ResultYes, ResultNo or ResultCancel
int MsgYesNoAll(const QString& text);     // ResultYes, ResultNo or ResultAll
// Information that names a folder, with a button "Apri cartella" that opens
// it in the desktop's file manager beside "OK".
void MsgFolderReady(const QString& text, const QString& folder);

// Folders and files (native paths).
void DeleteFolderTree(const QString& folder);
void DeleteFolderFiles(const QString& folder);
QString FirstFileMatching(const QString& folder, const QString& mask);
bool CopyFileTo(const QString& source, const QString& target);
std::int64_t FileSizeOf(const QString& path);

// The program's command line: entry 0 is the program, then its parameters.
// Taken from the application unless a program or a test sets it.
void SetProgramArguments(const QStringList& arguments);
QStringList ProgramArguments();
QString ParamsFrom(int index);

QString GetTempFolder();           // with its trailing "/"
QString GetWindowsFolder();        // there is none: empty
QString GetProgramsMenuFolder();   // with its trailing "/"
QString GetSpecialFolder(int kind);  // without trailing "/"; empty for unknown kinds

// Shortcuts are ".desktop" files; kind and folder as for GetSpecialFolder.
bool CreateShortcut(const QString& target, const QString& name, int folderKind, const QString& folder);
QString ResolveShortcut(const QString& linkFile, int folderKind);

// File-type icons: indices into the program-wide list of icons.
int FolderIconIndex();
int ShellIconIndex(const QString& fileName);
void CacheShellIcon(const QString& fileName, int iconIndex);
// Counts the shell icon look-ups of the process; nothing reads it.
extern int ShellInfoLookups;

// An image list bound to the program-wide icons at one size.
class TShellImageList : public QObject {
  Q_OBJECT
 public:
  TShellImageList(int iconSize, QObject* owner);
  int iconSize() const { return iconSize_; }
  int count() const;
  QIcon icon(int index) const;

 private:
  int iconSize_;
};

void GetShellImageLists(TShellImageList*& smallList, TShellImageList*& largeList, QObject* owner);
