#pragma once
// The install procedure: copies a publication and the reader from an
// installation image to the folder the user chose, registers them with the
// desktop and records what it installed so that the reader can take it away
// again.
//
// The image's "f" folder holds the install list; its file-list sections name
// the files of each disk and component. Each file is expanded (or copied)
// below the install folder and counted in the folder's shared "deinst.lst";
// the desktop registrations made for the publication (program group and its
// items, file types) go into its own "deinst<ID>.lst".
//
// Desktop registrations: the program group is a submenu of the desktop's
// application menu with one launcher per item; file types are associations
// of the desktop (TATShell); the uninstall entry, the App Paths entry of a
// file type's program and the installed-publication values go into the
// program's own settings store. The procedure talks to the user only through
// the message boxes and the hooks of InstallHooks, so that it runs headless.

#include "foundation/deinst_list.h"
#include "foundation/install_keys.h"
#include "foundation/install_list.h"
#include "installer/installed_files.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The caption of the program group's uninstall item: this, then the
// caption of the group's last item.
inline const QString UninstallItemPrefix = QStringLiteral("Disinstalla ");

// The identifier of the publication a list installs: options "uninst"
// upper-cased ("BWINSTALL" when absent or empty), reduced to the characters
// an identifier is made of, since it names a file and a settings value.
QString InstallIdentifier(const InstallList& list);

// The folder the installer proposes: options "defdir" with a leading
// "<programfiles>" (any case) replaced by the program-files folder and a
// leading "~" by the home folder, native.
QString ProposedInstallFolder(const InstallList& list);
// The folder the publication of that identifier is installed in, as its
// uninstall entry names it (the reader there uninstalls it), with a trailing
// "/"; empty when it is not installed, or that folder no longer holds the
// publication's uninstall list.
QString InstalledPublicationFolder(const QString& identifier);
// The program-files folder: the settings store's "ProgramFilesDir" or
// "ProgramFilesPath" of the current version key when set, else the desktop's
// folder for programs installed for this user.
QString GetProgramFilesFolder();

// True for a folder nothing is installed into: the root, the home folder
// itself, the user's settings, data and cache folders, and the system's
// folders (and, for those that hold the system's own files, what lies below
// them). Installing there would mix the publication's files with files an
// uninstall must never touch.
bool IsRefusedInstallFolder(const QString& folder);

// What the procedure needs of the window it runs in. Every hook may be left
// empty.
struct InstallHooks {
  // Lets the window repaint and react between files.
  std::function<void()> ProcessMessages;
  // The progress bar (0 to 100): within a copy the procedure sets its
  // position from the share of the files installed; a file installed on its
  // own steps it by 1.
  std::function<void(bool visible)> ShowProgress;
  std::function<void(int position)> SetProgress;
  std::function<void()> StepProgress;
  // The label that names the file being expanded; an empty text hides it.
  std::function<void(const QString& text)> ShowFileName;
  // Whether component k (1 and up) is ticked on the components page.
  std::function<bool(int component)> ComponentTicked;
  // The next-disk window: shows the text, starts from `folder` and leaves the
  // folder chosen in it; true when it closed with OK.
  std::function<bool(const QString& text, QString& folder)> AskForDisk;
};

class InstallProcedure {
 public:
  enum class CopyOutcome {
    Register,  // the files are in place (or the user chose to go on without some)
    Retry,     // the copy failed or was stopped; "Installa" may be pressed again
    Stop,      // the user chose to end the installation
  };

  // sourceFolder: the image's "f" folder; listFileName: the install list's
  // name in it (reduced to a plain file name).
  InstallProcedure(const QString& sourceFolder, const QString& listFileName);

  InstallHooks Hooks;

  // --- state ------------------------------------------------------------
  QString SourceFolder;  // with a trailing "/"
  QString ListFileName;
  QString InstallFolder;  // with a trailing "/"
  QString InstalledPublicationID;
  DeinstList DeinstLines;
  PublicationDeinstList PublicationLines;
  QStringList FailedFiles;
  // The folders installations into InstallFolder created, this one's
  // included; saved beside the uninstall lists.
  InstalledFolders CreatedFolders;
  bool Stopped = false;
  bool ChooseComponents = false;
  bool ShowReadme = false;

  // The install list in the source folder.
  QString SourceListPath() const;

  // The folder page's "Avanti": a refused folder is refused, a folder that
  // already holds files no installation wrote is taken only after asking, a
  // missing one is created after asking; then the install list is copied
  // into it. True when the wizard goes on to the copy page.
  bool PrepareInstallFolder(const QString& folderText);
  // The copy page's "Installa", first part: every file of every disk and
  // chosen component, then the question about files that failed.
  CopyOutcome CopyFiles();
  // "Installa", second part: program group, file types, uninstall entry,
  // both lists, the installed-publication values.
  void RegisterPublication();
  // An installation that stops before its registration takes away what it
  // wrote: the files it created and the folders it made (nothing it found
  // there), and puts back the install list it replaced. The wizard calls it
  // when it closes without registering.
  void RollBack();
  bool Registered() const { return registered_; }

  // Expands one file from below sourceFolder to the same relative path below
  // installFolder (or to installedAs, when given) and counts it; a failure
  // lists the entry in FailedFiles. A file already there that no installation
  // wrote is replaced only when the user says so ("Sì"); "No" keeps it (it is
  // then neither written nor counted), "Annulla" stops the installation.
  // Nothing is read through a link that leaves the source folder, nor written
  // through one that leaves the install folder. Files get 0644, programs 0755.
  // Within CopyFiles a file gets its name with the batch it belongs to
  // (InstalledFiles), and a failure to name it lists it then; called on its
  // own, the file is in place, on the disk, when it returns.
  bool InstallFile(const QString& entry, const QString& installFolder, const QString& sourceFolder,
                   const QString& installedAs = QString());
  void CountInstalledFile(const QString& path);
  // Finds disk j: its marker "disk<j>.dsk" in the source folder, in the
  // folder of the same name with its last character replaced by j, or where
  // the user points. The source folder follows what was found.
  bool FindDisk(int disk);

  // What registration left for the reinstall check: the command that opens
  // the publication and the caption of its last group item.
  QString RunCommand;
  QString LastCaption;
  QString UninstallCommand;

 private:
  void processMessages();
  // One file more on the progress bar.
  void stepProgress();
  // The files of the chosen components of every disk the list names.
  int filesToInstall(InstallList& list);
  int progressTotal_ = 0;  // within CopyFiles: the files to install
  int progressDone_ = 0;
  // Makes the folder and its missing parents, recording each one made.
  bool makeFolders(const QString& folder);
  // True when an installation into the folder wrote the file (it is counted
  // in the folder's "deinst.lst") or this one did.
  bool writtenByInstall(const QString& path) const;
  // The question about a file that is there and no installation wrote:
  // 6 replace, 7 keep it, 2 stop.
  int askReplace(const QString& path);
  // The files the folder's earlier installation of this publication holds:
  // installing them again does not count them again.
  void noteFilesHeldBefore();
  QString listPath() const;
  // The install list at path, parsed once for the same bytes: the source's
  // list, its copy in the install folder and the list read again at the
  // registration are one list. The reference holds until the next call.
  InstallList& readList(const QString& path);
  void addFailed(const QString& entry);
  // A path below the install folder named by the list; empty when it would
  // leave the folder. An existing file is found whatever its case.
  QString installedPath(const QString& relative) const;
  void registerGroup(const InstallList& list, const QString& group);
  // The installed program that opens a document of a type the list
  // registers; empty for a program, or a type the list does not register.
  QString programForDocument(const InstallList& list, const QString& document) const;
  // The icon of file type n of the list: the picture it names, installed;
  // the theme's icon when it names none (or a program).
  QString typeIcon(const InstallList& list, int type) const;
  // The icon of a launcher of the installed program: that of the type the
  // program opens; empty for a program that opens no type of the list.
  QString iconOfProgram(const InstallList& list, const QString& program) const;
  // True when it changed the desktop's file types (its databases are to be
  // rebuilt).
  bool registerFileTypes(const InstallList& list);

  // Whether the folder, links resolved, is root or lies below it. Within a
  // copy each folder is resolved once, not once for each of its files (a
  // file that is no link lies where its folder does).
  bool folderStaysInside(const QString& folder, const QString& root);
  QHash<QString, bool> insideFolders_;
  // Within a copy, the folders of the install folder known to be there.
  QSet<QString> foldersThere_;

  // Names the files of the batch and counts those named; false when one
  // failed (it is listed in FailedFiles).
  bool namePending();

  // Files written and waiting for their names: the list's entry, the target
  // and whether a file had the name before.
  struct PendingFile {
    QString entry;
    QString target;
    bool existed = false;
  };
  InstalledFiles files_;
  std::vector<PendingFile> pending_;
  bool batching_ = false;  // within CopyFiles

  InstallList list_;
  QByteArray listBytes_;  // what list_ was read from
  bool listRead_ = false;

  QSet<QString> createdFiles_;  // files this run made where there were none
  QStringList createdFolders_;  // folders this run made, parents first
  QSet<QString> countedThisRun_;
  QSet<QString> heldBefore_;
  bool listCopied_ = false;
  // The list an earlier installation left in the folder, which the copy
  // replaced: an installation that stops before its registration puts it
  // back, so that the folder's list stays that of what is installed there.
  QString replacedListPath_;
  QByteArray replacedList_;
  bool registered_ = false;
};
