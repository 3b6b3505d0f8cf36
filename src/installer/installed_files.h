#pragma once
// How an installation puts its files on the disk: each one whole, under its
// final name only once its bytes are on the disk, for the price of one sync
// of the file system for a batch of files rather than one for every file (a
// sync for every file made an installation of a few thousand small files 40
// to 150 times slower than a plain copy).
//
// A file is expanded into its folder without a name (O_TMPFILE) or, on a
// file system that has no unnamed files, under a hidden temporary name
// beside its own, and gets its permissions there. When the batch is full, or
// the installation has written its last file, one sync of the file system
// puts the batch's bytes on the disk; only then does each file get its name:
// linked in where nothing has the name, renamed over the file it replaces.
// SyncNames, at the end, puts the names themselves on the disk, before the
// uninstall list records the files.
//
// So whatever stops an installation (a kill, a machine that stops) leaves
// under each name the whole file or what was there before, never part of a
// file: an unnamed file goes with its process, a temporary one with a failed
// or discarded batch (only a process killed on a file system without unnamed
// files leaves one, under its hidden name).

#include "installer/lz_expand.h"

#include <QByteArray>
#include <QFileDevice>
#include <QSet>
#include <QString>

#include <sys/types.h>

#include <atomic>
#include <optional>

#include <vector>

class InstalledFiles {
 public:
  // The files of one batch: each holds a descriptor open until it is named,
  // so a quarter of the descriptors the process may open, within these
  // bounds (256 under the usual limit of 1024). Fewer batches are fewer
  // syncs, each of which also waits for whatever else the system has to
  // write.
  static constexpr std::size_t FewestBatchFiles = 64;
  static constexpr std::size_t MostBatchFiles = 1024;
  // The threads that write a batch's files.
  static constexpr std::size_t WritingThreads = 4;

  struct Outcome {
    QString target;
    bool ok = false;
  };

  InstalledFiles();
  InstalledFiles(const InstalledFiles&) = delete;
  InstalledFiles& operator=(const InstalledFiles&) = delete;
  // Whatever has no name yet goes.
  ~InstalledFiles();

  // Takes `source` into the batch, to be expanded (or copied) for `target`,
  // whose folder exists, with exactly these permissions; the file is written
  // and gets its name at the next Name(). replace: whether a file that has
  // the name by then is replaced (a file named by this batch before is
  // replaced whatever). A failure leaves nothing.
  // A file whose bytes begin as programs and scripts of this system do
  // ("\x7fELF", "#!") gets programPermissions instead (when given).
  LzExpansion Add(const QString& source, const QString& target, QFileDevice::Permissions permissions, bool replace,
                  std::optional<QFileDevice::Permissions> programPermissions = std::nullopt);
  bool Full() const { return pending_.size() >= batchFiles_; }
  bool Empty() const { return pending_.empty(); }
  // Writes the batch's files, puts their bytes on the disk, then names each
  // file: one outcome for each file added, in order (a source that cannot
  // be read or expanded whole fails its own). A failed sync names none.
  std::vector<Outcome> Name();
  // Puts the names given so far on the disk; false when a sync failed.
  bool SyncNames();
  // Removes the files of the batch, which then never get their names.
  void Discard();

 private:
  struct Pending {
    QString source;
    QString target;
    QFileDevice::Permissions permissions;
    std::optional<QFileDevice::Permissions> programPermissions;
    bool written = false;
    int folder = -1;        // descriptor of the target's folder
    int file = -1;          // descriptor of the unnamed file
    QByteArray name;        // the target's name in its folder
    QByteArray temporary;   // the hidden name, when the file has one
    bool replace = false;
  };

  // A descriptor of the folder, opened once per batch.
  int folderOf(const QString& folder);
  // Writes the file without a name (in any thread); false when it failed.
  bool write(Pending& file);
  bool giveName(const Pending& file, bool replace);
  void closeAll();

  std::vector<Pending> pending_;
  std::vector<std::pair<QString, int>> folders_;
  // One folder of each file system a name was given on, for SyncNames.
  std::vector<std::pair<dev_t, QByteArray>> named_;
  std::atomic<unsigned> temporaryCount_{0};
  std::size_t batchFiles_ = FewestBatchFiles;
};
