#pragma once
// What self-install did to the user's home, so that self-uninstall undoes
// exactly that. Install looks at the places it writes into before and after
// it runs (the applications folder, the MIME folder, the menu files, the
// list of default programs, the desktop and the templates folder, and each
// one's parent folders); the manifest lists every file and folder that came
// into being, and every file it changed or removed with what the file held.
//
// Uninstall never touches what someone else has made theirs since:
//   - a file install made is removed while it still holds what install left
//     (a template the user has filled stays);
//   - a file install changed or removed is put back as it was, under the same
//     condition;
//   - a folder install made is removed once it is empty, except the desktop,
//     the templates folder and the applications folder;
//   - what the desktop's tools build (the MIME database, the desktop-file
//     cache) is rebuilt, or removed when install's build made it.
//
// The manifest is a JSON file of ours, $XDG_DATA_HOME/quillory/
// install-manifest.json, written in one step.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

QString installManifestPath();

struct InstallManifest {
  struct MadeFile {
    QString path;
    QByteArray digest;  // SHA-256 of what install left in it
  };
  struct ChangedFile {
    QString path;
    QByteArray before;      // what it held before install
    int mode = 0;           // its permission bits then
    QByteArray digest;      // SHA-256 of what install left; empty: install removed it
  };

  QStringList Extensions;  // registered extensions, with their dot
  QStringList TypeKeys;    // the file types they name
  QStringList Groups;      // program groups items were added to
  std::vector<MadeFile> Files;
  QStringList Folders;
  std::vector<ChangedFile> Changed;

  bool read();
  bool write() const;
  // Drops the files that no longer hold what install left: someone has made
  // them theirs (the user filled a template, another program changed the list
  // of default programs), and neither a new install nor uninstall takes
  // them back.
  void forgetWhatOthersTookOver();
  // The files install made, for the writers that may replace their own.
  QStringList madeFiles() const;
};

// The state of the places install writes into.
class InstallSnapshot {
 public:
  static InstallSnapshot take();

 private:
  struct Entry {
    bool folder = false;
    QByteArray digest;
    QByteArray content;  // kept for the files install may change
    int mode = 0;
  };
  QHash<QString, Entry> entries_;
  friend void recordInstall(InstallManifest& manifest, const InstallSnapshot& before);
};

// Adds what changed since `before` to the manifest and updates what it
// already lists to the state install has left now.
void recordInstall(InstallManifest& manifest, const InstallSnapshot& before);

// Undoes what the manifest lists (see above) and removes the manifest.
void removeInstalled(const InstallManifest& manifest);
