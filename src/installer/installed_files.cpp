#include "installer/installed_files.h"

#include "foundation/descriptor_copy.h"
#include "foundation/file_copy.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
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

// The bits the process's umask takes away, as the kernel tells it; all of
// them when it does not, so that every file gets its mode set.
mode_t umaskOfProcess() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0777;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("Umask:"))
      continue;
    bool ok = false;
    const uint bits = line.mid(6).trimmed().toUInt(&ok, 8);
    return ok ? static_cast<mode_t>(bits & 0777) : 0777;
  }
  return 0777;
}

// The first bytes of a file, read where they are without moving its position;
// -1 when the file cannot be read.
ssize_t readHead(int file, char* head, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t read = ::pread(file, head + got, size - got, static_cast<off_t>(got));
    if (read < 0 && errno == EINTR)
      continue;
    if (read < 0)
      return -1;
    if (read == 0)
      break;
    got += static_cast<std::size_t>(read);
  }
  return static_cast<ssize_t>(got);
}

// Qt's owner, group and other bits stand four bits apart.
mode_t modeOfPermissions(QFileDevice::Permissions permissions) {
  const auto bits = static_cast<mode_t>(permissions.toInt());
  return ((bits >> 12) & 07) << 6 | ((bits >> 4) & 07) << 3 | (bits & 07);
}

} // namespace

InstalledFiles::InstalledFiles() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    batchFiles_ = std::clamp<std::size_t>(limit.rlim_cur / 4, FewestBatchFiles, MostBatchFiles);
  else if (limit.rlim_cur == RLIM_INFINITY)
    batchFiles_ = MostBatchFiles;
  umask_ = umaskOfProcess();
  pending_.reserve(batchFiles_);
}

InstalledFiles::~InstalledFiles() {
  Discard();
  {
    const std::lock_guard<std::mutex> guard(lock_);
    ending_ = true;
  }
  added_.notify_all();
  for (std::thread& writer : writers_)
    writer.join();
}

const InstalledFiles::Folder* InstalledFiles::folderOf(const QString& folder) {
  // The files of a folder come one after another: the last folder first.
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
    if (it->path == folder)
      return &*it;
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    return nullptr;
  }
  folders_.push_back({folder, fd, status.st_dev});
  return &folders_.back();
}

LzExpansion InstalledFiles::Add(const QString& source, const QString& target, QFileDevice::Permissions permissions,
                                bool replace, std::optional<QFileDevice::Permissions> programPermissions) {
  LzExpansion result;
  const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
  Pending file;
  file.source = QFile::encodeName(source);
  file.target = target;
  file.permissions = permissions;
  file.programPermissions = programPermissions;
  file.replace = replace;
  file.name = QFile::encodeName(target.mid(slash + 1));
  const Folder* folder =
      folderOf(slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : target.left(slash));
  if (!folder || file.name.isEmpty()) {
    result.error = QStringLiteral("folder");
    return result;
  }
  file.folder = folder->fd;
  file.device = folder->device;
  // The writers take files without a lock: the batch's room is kept, so
  // that adding a file moves none that a writer works on; when it is full
  // (a caller that adds past Full()), the writers end their files first.
  if (pending_.size() == pending_.capacity())
    waitForWriters(false);
  pending_.push_back(std::move(file));
  published_.store(pending_.size());
  // A writer that is busy takes the file when it is done; only one that
  // waits is woken, which would otherwise take the processor from this
  // thread for every file.
  if (waiting_.load() > 0) {
    const std::lock_guard<std::mutex> guard(lock_);
    added_.notify_one();
  }
  if (writers_.empty())
    for (std::size_t t = 0; t < WritingThreads; ++t)
      writers_.emplace_back([this] { writeAdded(); });
  result.ok = true;
  return result;
}

void InstalledFiles::writeAdded() {
  for (;;) {
    std::size_t index = taken_.load();
    bool took = false;
    while (index < published_.load())
      if (taken_.compare_exchange_weak(index, index + 1)) {
        took = true;
        break;
      }
    if (!took) {
      std::unique_lock<std::mutex> guard(lock_);
      ++waiting_;
      added_.wait(guard, [this] { return ending_ || taken_.load() < published_.load(); });
      --waiting_;
      if (ending_)
        return;
      continue;
    }
    write(pending_[index]);
    // Only the last file of what was added wakes the thread that waits for
    // them all.
    if (finished_.fetch_add(1) + 1 == published_.load() && awaited_.load()) {
      const std::lock_guard<std::mutex> guard(lock_);
      written_.notify_all();
    }
  }
}

void InstalledFiles::waitForWriters(bool skipRest) {
  const std::size_t published = published_.load();
  if (skipRest) {
    const std::size_t taken = taken_.exchange(published);
    if (taken < published)
      finished_.fetch_add(published - taken);
  }
  std::unique_lock<std::mutex> guard(lock_);
  awaited_.store(true);
  written_.wait(guard, [this, published] { return finished_.load() == published; });
  awaited_.store(false);
}

int InstalledFiles::makeUnnamed(Pending& file, mode_t mode) {
  int fd = ::openat(file.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files here: a hidden name no installed file has.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      file.temporary = "." + file.name + ".part-" + QByteArray::number(::getpid()) + "-" +
                       QByteArray::number(++temporaryCount_);
      fd = ::openat(file.folder, file.temporary.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
      if (fd < 0 && errno != EEXIST)
        break;
    }
  }
  if (fd < 0)
    file.temporary.clear();
  return fd;
}

bool InstalledFiles::write(Pending& file) {
  const int in = ::open(file.source.constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  file.written = writeFrom(in, file);
  ::close(in);
  return file.written;
}

bool InstalledFiles::writeFrom(int in, Pending& file) {
  struct stat status {};
  if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode))
    return false;
  // A plain file (most of an image) is copied within the kernel, a
  // compressed one expanded; a program is told by its first bytes.
  char head[16];
  const ssize_t headSize = readHead(in, head, sizeof head);
  if (headSize < 0)
    return false;
  const bool program =
      (headSize >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) || (headSize >= 2 && std::memcmp(head, "#!", 2) == 0);
  if (file.programPermissions && program)
    file.permissions = *file.programPermissions;
  // What the image's bits say does not count: a world-writable file of an
  // image is no world-writable file here.
  const mode_t mode = modeOfPermissions(file.permissions);
  file.file = makeUnnamed(file, mode);
  if (file.file < 0)
    return false;
  bool written = false;
  if (IsLzCompressed(head, headSize)) {
    QFile source;
    QFile out;
    written = source.open(in, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) &&
              out.open(file.file, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) && LzExpand(source, out).ok &&
              out.flush();
  } else {
    written = CopyDescriptorBytes(in, file.file, status.st_size);
  }
  // Made with the mode asked for: set again only where the umask took bits.
  written = written && ((mode & umask_) == 0 || ::fchmod(file.file, mode) == 0);
  // Its bytes start on their way to the disk now, so that the batch's sync
  // finds them written or nearly.
  if (written)
    (void)::sync_file_range(file.file, 0, 0, SYNC_FILE_RANGE_WRITE);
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
  waitForWriters(false);
  // One sync of the file system for the batch (more than one file system:
  // one for each); every byte of every file is on the disk before any of
  // them has a name.
  bool synced = true;
  std::vector<dev_t> devices;
  for (const Pending& file : pending_) {
    if (!file.written || std::find(devices.begin(), devices.end(), file.device) != devices.end())
      continue;
    devices.push_back(file.device);
    synced = synced && ::syncfs(file.file) == 0;
    const bool known = std::any_of(named_.begin(), named_.end(),
                                   [&file](const auto& named) { return named.first == file.device; });
    if (!known)
      named_.emplace_back(file.device, QFile::encodeName(QFileInfo(file.target).absolutePath()));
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
  // The files being written are finished first; those not begun never are.
  waitForWriters(true);
  for (const Pending& file : pending_)
    if (!file.temporary.isEmpty())
      ::unlinkat(file.folder, file.temporary.constData(), 0);
  closeAll();
}

void InstalledFiles::closeAll() {
  // Every file taken is written by now, and no writer takes one.
  for (const Pending& file : pending_)
    if (file.file >= 0)
      ::close(file.file);
  pending_.clear();
  pending_.reserve(batchFiles_);
  published_.store(0);
  taken_.store(0);
  finished_.store(0);
  for (const Folder& folder : folders_)
    ::close(folder.fd);
  folders_.clear();
}
