#include "installer/installed_files.h"

#include "foundation/file_copy.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool linkUnnamed(int file, int folder, const QByteArray& name) {
  return LinkUnnamedFile(file, folder, name.constData());
}

// Renames within the folder without replacing what has the new name.
bool renameNoReplace(int folder, const QByteArray& from, const QByteArray& to) {
  if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // A file system that cannot rename so: a link fails as well where the name is taken.
  if (::linkat(folder, from.constData(), folder, to.constData(), 0) != 0)
    return false;
  ::unlinkat(folder, from.constData(), 0);
  return true;
}

} // namespace

InstalledFiles::InstalledFiles() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    batchFiles_ = std::clamp<std::size_t>(limit.rlim_cur / 4, FewestBatchFiles, MostBatchFiles);
  else if (limit.rlim_cur == RLIM_INFINITY)
    batchFiles_ = MostBatchFiles;
}

InstalledFiles::~InstalledFiles() { Discard(); }

int InstalledFiles::folderOf(const QString& folder) {
  for (const auto& [path, fd] : folders_)
    if (path == folder)
      return fd;
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0)
    folders_.emplace_back(folder, fd);
  return fd;
}

LzExpansion InstalledFiles::Add(const QString& source, const QString& target, QFileDevice::Permissions permissions,
                                bool replace, std::optional<QFileDevice::Permissions> programPermissions) {
  LzExpansion result;
  const QFileInfo info(target);
  Pending file;
  file.source = source;
  file.target = target;
  file.permissions = permissions;
  file.programPermissions = programPermissions;
  file.replace = replace;
  file.name = QFile::encodeName(info.fileName());
  file.folder = folderOf(info.absolutePath());
  if (file.folder < 0 || file.name.isEmpty()) {
    result.error = QStringLiteral("folder");
    return result;
  }
  pending_.push_back(std::move(file));
  result.ok = true;
  return result;
}

bool InstalledFiles::write(Pending& file) {
  QFile in(file.source);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  file.file = ::openat(file.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (file.file < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files here: a hidden name no installed file has.
    for (int attempt = 0; attempt < 100 && file.file < 0; ++attempt) {
      file.temporary = "." + file.name + ".part-" + QByteArray::number(::getpid()) + "-" +
                       QByteArray::number(++temporaryCount_);
      file.file = ::openat(file.folder, file.temporary.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (file.file < 0 && errno != EEXIST)
        break;
    }
  }
  if (file.file < 0) {
    file.temporary.clear();
    return false;
  }
  QFile out;
  bool written = out.open(file.file, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
  if (written) {
    // A plain file (most of an image) is copied within the kernel, a
    // compressed one expanded.
    const QByteArray head = in.peek(16);
    if (file.programPermissions && (head.startsWith("\x7f" "ELF") || head.startsWith("#!")))
      file.permissions = *file.programPermissions;
    if (IsLzCompressed(head.constData(), head.size()))
      written = LzExpand(in, out).ok;
    else
      written = CopyFileBytes(in, 0, in.size(), out).ok;
    written = written && out.flush();
    out.close();
  }
  // What the image's bits say does not count: a world-writable file of an
  // image is no world-writable file here. Qt's owner, group and other bits
  // stand four bits apart.
  const auto bits = static_cast<mode_t>(file.permissions.toInt());
  const mode_t mode = ((bits >> 12) & 07) << 6 | ((bits >> 4) & 07) << 3 | (bits & 07);
  written = written && ::fchmod(file.file, mode) == 0;
  file.written = written;
  return written;
}

bool InstalledFiles::giveName(const Pending& file, bool replace) {
  if (file.temporary.isEmpty()) {
    if (linkUnnamed(file.file, file.folder, file.name))
      return true;
    if (errno != EEXIST || !replace)
      return false;
    // Replacing: linked in under a hidden name, then renamed over the file,
    // so that the name holds one whole file or the other at every moment.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const QByteArray hidden = "." + file.name + ".part-" + QByteArray::number(::getpid()) + "-" +
                                QByteArray::number(++temporaryCount_);
      if (!linkUnnamed(file.file, file.folder, hidden)) {
        if (errno == EEXIST)
          continue;
        return false;
      }
      if (::renameat(file.folder, hidden.constData(), file.folder, file.name.constData()) == 0)
        return true;
      ::unlinkat(file.folder, hidden.constData(), 0);
      return false;
    }
    return false;
  }
  if (replace)
    return ::renameat(file.folder, file.temporary.constData(), file.folder, file.name.constData()) == 0;
  return renameNoReplace(file.folder, file.temporary, file.name);
}

std::vector<InstalledFiles::Outcome> InstalledFiles::Name() {
  std::vector<Outcome> outcomes;
  outcomes.reserve(pending_.size());
  if (pending_.empty())
    return outcomes;
  // Making and filling small files is most of an installation's work, and
  // the files of a batch are independent: a few threads write them side by
  // side (each thread its own files), the naming below stays in order.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < pending_.size(); i = next++)
      write(pending_[i]);
  };
  std::vector<std::thread> writers;
  const std::size_t threads = std::min<std::size_t>(WritingThreads, pending_.size());
  for (std::size_t t = 1; t < threads; ++t)
    writers.emplace_back(work);
  work();
  for (std::thread& writer : writers)
    writer.join();
  // One sync of the file system for the batch (more than one file system:
  // one for each); every byte of every file is on the disk before any of
  // them has a name.
  bool synced = true;
  std::vector<dev_t> devices;
  for (const Pending& file : pending_) {
    if (!file.written)
      continue;
    struct stat status {};
    if (::fstat(file.file, &status) != 0) {
      synced = false;
      break;
    }
    bool seen = false;
    for (dev_t device : devices)
      seen = seen || device == status.st_dev;
    if (seen)
      continue;
    devices.push_back(status.st_dev);
    synced = synced && ::syncfs(file.file) == 0;
    bool known = false;
    for (const auto& [device, folder] : named_)
      known = known || device == status.st_dev;
    if (!known)
      named_.emplace_back(status.st_dev, QFile::encodeName(QFileInfo(file.target).absolutePath()));
  }
  QSet<QString> namedNow;
  for (const Pending& file : pending_) {
    Outcome outcome;
    outcome.target = file.target;
    outcome.ok = file.written && synced && giveName(file, file.replace || namedNow.contains(file.target));
    if (outcome.ok)
      namedNow.insert(file.target);
    else if (!file.temporary.isEmpty())
      ::unlinkat(file.folder, file.temporary.constData(), 0);
    outcomes.push_back(outcome);
  }
  closeAll();
  return outcomes;
}

bool InstalledFiles::SyncNames() {
  bool synced = true;
  for (const auto& [device, folder] : named_) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    synced = fd >= 0 && ::syncfs(fd) == 0 && synced;
    if (fd >= 0)
      ::close(fd);
  }
  named_.clear();
  return synced;
}

void InstalledFiles::Discard() {
  for (const Pending& file : pending_)
    if (!file.temporary.isEmpty())
      ::unlinkat(file.folder, file.temporary.constData(), 0);
  closeAll();
}

void InstalledFiles::closeAll() {
  for (const Pending& file : pending_)
    if (file.file >= 0)
      ::close(file.file);
  pending_.clear();
  for (const auto& [path, fd] : folders_)
    ::close(fd);
  folders_.clear();
}
