#pragma once
// How an installation puts its files on the disk: each one whole, under its
// final name only once its bytes are on the disk, for the price of one sync
// of the file system for a batch of files rather than one for every file (a
// sync for every file made an installation of a few thousand small files 40
// to 150 times slower than a plain copy).
//
// A file is expanded into its folder without a name (O_TMPFILE) or, on a
// file system that has no unnamed files, under a hidden temporary name
// beside its own, and gets its permissions there. A few threads write the
// files as they are added, while the installation goes on looking at the
// next ones, and each file's bytes start on their way to the disk as soon as
// it is written. When the batch is full, or the installation has written its
// last file, one sync of the file system puts the batch's bytes on the disk
// (by then mostly written already); only then does each file get its name:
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
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class InstalledFiles {
 public:
  // The files of one batch: each holds a descriptor open until it is named,
  // so a quarter of the descriptors the process may open, within these
  // bounds (256 under the usual limit of 1024). Fewer batches are fewer
  // syncs, each of which also waits for whatever else the system has to
  // write.
  static constexpr std::size_t FewestBatchFiles = 64;
  static constexpr std::size_t MostBatchFiles = 4096;
  // The threads that write the files added, started with the first one.
  static constexpr std::size_t WritingThreads = 4;

  struct Outcome {
    QString target;
    bool ok = false;
  };

  InstalledFiles();
  InstalledFiles(const InstalledFiles&) = delete;
  InstalledFiles& operator=(const InstalledFiles&) = delete;
  // Whatever has no name yet goes, and the writing threads end.
  ~InstalledFiles();

  // Takes `source` into the batch, to be expanded (or copied) for `target`,
  // whose folder exists, with exactly these permissions; the file is written
  // from now on (by another thread) and gets its name at the next Name().
  // The source must stay as it is until then. replace: whether a file that has
  // the name by then is replaced (a file named by this batch before is
  // replaced whatever). A failure leaves nothing.
  // A file whose bytes begin as programs and scripts of this system do
  // ("\x7fELF", "#!") gets programPermissions instead (when given).
  LzExpansion Add(const QString& source, const QString& target, QFileDevice::Permissions permissions, bool replace,
                  std::optional<QFileDevice::Permissions> programPermissions = std::nullopt);
  bool Full() const { return pending_.size() >= batchFiles_; }
  bool Empty() const { return pending_.empty(); }
  // Waits for the batch's files to be written, puts their bytes on the disk,
  // then names each file: one outcome for each file added, in order (a
  // source that cannot be read or expanded whole fails its own). A failed
  // sync names none.
  std::vector<Outcome> Name();
  // Puts the names given so far on the disk; false when a sync failed.
  bool SyncNames();
  // Removes the files of the batch, which then never get their names.
  void Discard();

 private:
  struct Pending {
    QByteArray source;
    QString target;
    QFileDevice::Permissions permissions;
    std::optional<QFileDevice::Permissions> programPermissions;
    bool written = false;
    int folder = -1;        // descriptor of the target's folder
    dev_t device = 0;       // the file system of the folder
    int file = -1;          // descriptor of the unnamed file
    QByteArray name;        // the target's name in its folder
    QByteArray temporary;   // the hidden name, when the file has one
    bool replace = false;
  };
  struct Folder {
    QString path;
    int fd = -1;
    dev_t device = 0;
  };

  // A descriptor of the folder, opened once per batch; null when it cannot
  // be opened.
  const Folder* folderOf(const QString& folder);
  // Writes the file without a name (in any thread); false when it failed.
  bool write(Pending& file);
  bool writeFrom(int source, Pending& file);
  // Makes the file without a name, or under a hidden one, with this mode.
  int makeUnnamed(Pending& file, mode_t mode);
  bool giveName(const Pending& file, bool replace);
  // The writing threads' loop: the next file added and not yet taken.
  void writeAdded();
  // Waits for every file taken to be written; files not yet taken are left
  // unwritten when skipRest is set.
  void waitForWriters(bool skipRest);
  void closeAll();

  // Room for a batch is kept, so that the files stay where they are while
  // more are added and the writers work on the earlier ones.
  std::vector<Pending> pending_;
  std::vector<Folder> folders_;
  // One folder of each file system a name was given on, for SyncNames.
  std::vector<std::pair<dev_t, QByteArray>> named_;
  std::atomic<unsigned> temporaryCount_{0};
  std::size_t batchFiles_ = FewestBatchFiles;
  // The bits the process's umask takes from a new file's mode: a file made
  // with a mode the umask leaves whole needs no change of its permissions.
  mode_t umask_ = 0777;

  std::vector<std::thread> writers_;
  // The files of pending_ handed to the writers, taken by one and written:
  // counted without a lock, so that adding a file never waits for a writer.
  std::atomic<std::size_t> published_{0};
  std::atomic<std::size_t> taken_{0};
  std::atomic<std::size_t> finished_{0};
  std::atomic<std::size_t> waiting_{0};  // writers waiting for a file
  std::atomic<bool> awaited_{false};     // a thread waits for every file written
  std::mutex lock_;                      // for the waits only
  std::condition_variable added_;        // a file added, or the writers to end
  std::condition_variable written_;      // the last file added has been written
  bool ending_ = false;
};
