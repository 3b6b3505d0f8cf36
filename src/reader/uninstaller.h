#pragma once
// The uninstall of a publication, run by the reader started with the
// publication's identifier and "/DEINST". It reads the publication's list
// ("deinst" + identifier + ".lst") and the folder's shared list
// ("deinst.lst") beside the reader, removes the program-group items, the App
// Paths entries and the file associations still pointing at the install,
// counts the publication's files out of the shared list and deletes those no
// installation holds any more, and clears the registry entries of the
// publication. When the reader file itself has to go, it copies itself to the
// temporary folder; the window's closing starts that copy with "/autodelete",
// and the copy removes the reader and its folder once this one has ended.
//
// Only what lies below the reader's folder is ever deleted: a shared-list
// line naming a file elsewhere, or reaching it through a symbolic link, is
// left alone (and reported). The install list named by "instfl=" goes by
// its count in the shared list, like every installed file. Folders go only when an installation
// made them ("deinst-folders.lst") and they are empty; once no file of the
// folder is counted any more, the shared list and that record go too, so the
// folder and the parents made for it can. Settings values of the
// publication are deleted, not emptied, and keys left empty with them.

#include <QString>
#include <QStringList>
#include <functional>

class TDeinstaller {
 public:
  // readerPath: the running reader's file; identifier: parameter 1.
  TDeinstaller(const QString& readerPath, const QString& identifier);

  // --- what the window provides ----------------------------------------------
  // `count` pauses of 25 ms with message processing, which give the desktop
  // time to take in the group changes and release files.
  std::function<void(int count)> Pause;
  // A file of the shared list was handled: the window steps its progress bar
  // and shows the path.
  std::function<void(const QString& path)> OnFileDone;

  // The uninstall after the user confirmed it; errors are swallowed (what
  // failed is in ProblemList).
  void Run();
  // The window's close: retries the files that failed, answers the text of
  // the warning about those still there (empty when none), and starts the
  // temporary copy of the reader with "/autodelete" when one was made.
  QString Finish();

  QStringList ProblemList;
  QString SelfCopyPath;
  // Shared-list paths outside the reader's folder, left in place.
  QStringList KeptOutside;

  const QString& ReaderFolder() const { return folder_; }
  QString PublicationListPath() const;
  QString SharedListPath() const;

 private:
  void removeGroupItems(const QStringList& lines, QString& group);
  // Shared: the folder's list with this installation counted out.
  void removeAssociationsAndListFiles(const QStringList& lines, const QStringList& shared);
  void countOutFiles(QStringList& shared);
  void copySelf();
  void clearRegistry();
  // The shared list and the folders after the files were counted out.
  void tidyFolder(const QStringList& shared);
  bool belowReaderFolder(const QString& path) const;
  void pause(int count);

  QString readerPath_;
  QString folder_;
  QString identifier_;
};
