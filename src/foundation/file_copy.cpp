#include "foundation/file_copy.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::function<bool(std::int64_t)> CopyPieceProbe;

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

const QString SourceEndedEarly = QStringLiteral("il file di origine finisce prima del previsto");
const QString CopyStopped = QStringLiteral("copia interrotta");

bool isRegular(int descriptor) {
  struct stat status {};
  return descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// What the kernel answers when the target cannot take the bytes.
bool writingFault(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

bool pieceDone(PieceCopy& copy) {
  if (!CopyPieceProbe || CopyPieceProbe(copy.copied)) return true;
  copy.error = CopyStopped;
  copy.writeFailed = true;
  return false;
}

// Starts the writing of a target's copied bytes every CopyWriteBackBytes, for
// a target that is flushed when it is committed; does nothing for others.
// Only started, never waited for here: the flush at the commit waits, and a
// range the system cannot start (a file system that writes nothing, a
// refused call) is simply left to it.
class WriteBack {
public:
  WriteBack(int descriptor, std::int64_t from, bool started) : descriptor_(started ? descriptor : -1), from_(from) {}
  // Whether the copy, having reached `to` in the target, starts writing there.
  bool due(std::int64_t to) const { return descriptor_ >= 0 && to - from_ >= CopyWriteBackBytes; }
  // The copy has reached `to` in the target (its bytes there, none buffered).
  void reached(std::int64_t to) {
    if (!due(to)) return;
    (void)::sync_file_range(descriptor_, from_, to - from_, SYNC_FILE_RANGE_WRITE);
    from_ = to;
  }

private:
  int descriptor_;
  std::int64_t from_;
};

enum class KernelCopy { Done, Failed, NotHere };

// Within the kernel, from and to advancing with the bytes copied. NotHere
// when the kernel does not copy between these two files (another file system
// on an older kernel, a kernel without the call, a file system that refuses
// it): what is left then goes through a buffer.
KernelCopy copyInKernel(int in, std::int64_t& from, int out, std::int64_t& to, std::int64_t size, PieceCopy& copy,
                        WriteBack& writeBack) {
  while (copy.copied < size) {
    const std::int64_t piece = std::min(size - copy.copied, CopyPieceBytes);
    loff_t inAt = from;
    loff_t outAt = to;
    const ssize_t moved = ::copy_file_range(in, &inAt, out, &outAt, static_cast<std::size_t>(piece), 0);
    if (moved < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EBADF)
        return KernelCopy::NotHere;
      copy.error = systemReason(error);
      copy.writeFailed = writingFault(error);
      return KernelCopy::Failed;
    }
    if (moved == 0) {
      copy.error = SourceEndedEarly;
      return KernelCopy::Failed;
    }
    from += moved;
    to += moved;
    copy.copied += moved;
    writeBack.reached(to);
    if (!pieceDone(copy)) return KernelCopy::Failed;
  }
  return KernelCopy::Done;
}

bool copyThroughBuffer(int in, std::int64_t from, QIODevice& target, std::int64_t size, PieceCopy& copy,
                       WriteBack& writeBack) {
  if (copy.copied >= size) return true;
  const auto bufferBytes = static_cast<std::size_t>(std::min(size - copy.copied, CopyPieceBytes));
  const std::unique_ptr<char[]> buffer(new char[bufferBytes]);
  while (copy.copied < size) {
    const std::int64_t piece = std::min(size - copy.copied, CopyPieceBytes);
    std::int64_t got = 0;
    while (got < piece) {
      const ssize_t read = ::pread(in, buffer.get() + got, static_cast<std::size_t>(piece - got), from + got);
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) {
        copy.error = systemReason(errno);
        return false;
      }
      if (read == 0) {
        copy.error = SourceEndedEarly;
        return false;
      }
      got += read;
    }
    if (target.write(buffer.get(), piece) != piece) {
      copy.error = target.errorString();
      copy.writeFailed = true;
      return false;
    }
    from += piece;
    copy.copied += piece;
    // A buffering target is flushed first: what it holds has not reached the file.
    if (auto* file = qobject_cast<QFileDevice*>(&target); file && writeBack.due(file->pos())) {
      if (!file->flush()) {
        copy.error = file->errorString();
        copy.writeFailed = true;
        return false;
      }
      writeBack.reached(file->pos());
    }
    if (!pieceDone(copy)) return false;
  }
  return true;
}

} // namespace

PieceCopy CopyFileBytes(QFileDevice& source, std::int64_t position, std::int64_t size, QIODevice& target) {
  PieceCopy copy;
  // The source is read at absolute positions through its descriptor: its own
  // position and buffer stay as they were.
  const int in = source.isOpen() ? source.handle() : -1;
  if (in < 0 || position < 0 || size < 0) {
    copy.error = source.isOpen() ? SourceEndedEarly : source.errorString();
    return copy;
  }
  std::int64_t from = position;
  auto* targetFile = qobject_cast<QFileDevice*>(&target);
  const bool committed = qobject_cast<QSaveFile*>(&target) != nullptr;
  if (size > 0 && targetFile && isRegular(in) && isRegular(targetFile->handle())) {
    // What the target still buffers goes first; the kernel then writes at the
    // target's position, and the target is told where the copy ended.
    if (!targetFile->flush()) {
      copy.error = targetFile->errorString();
      copy.writeFailed = true;
      return copy;
    }
    std::int64_t to = targetFile->pos();
    WriteBack writeBack(targetFile->handle(), to, committed);
    const KernelCopy kernel = copyInKernel(in, from, targetFile->handle(), to, size, copy, writeBack);
    if (kernel == KernelCopy::Failed) return copy;
    if (!targetFile->seek(to)) {
      copy.error = targetFile->errorString();
      copy.writeFailed = true;
      return copy;
    }
    if (kernel == KernelCopy::Done) {
      copy.ok = true;
      return copy;
    }
  }
  WriteBack writeBack(targetFile ? targetFile->handle() : -1, targetFile ? targetFile->pos() : 0, committed);
  copy.ok = copyThroughBuffer(in, from, target, size, copy, writeBack);
  return copy;
}

bool LinkUnnamedFile(int file, int folder, const char* name) {
  // The call that needs no path, where the kernel lets this process make it;
  // otherwise through the file's entry in /proc.
  if (::linkat(file, "", folder, name, AT_EMPTY_PATH) == 0) return true;
  if (errno != EPERM && errno != ENOENT && errno != EINVAL) return false;
  const QByteArray proc = "/proc/self/fd/" + QByteArray::number(file);
  return ::linkat(AT_FDCWD, proc.constData(), folder, name, AT_SYMLINK_FOLLOW) == 0;
}

namespace {

enum class UnnamedCopy { Done, Failed, NotHere };

// A copy to a name nothing has yet, made without a name in the target's
// folder and linked in once whole: nothing to rename or clean away, and a
// killed copy leaves nothing. NotHere where the name is taken (the named way
// then replaces it) or the file system has no unnamed files.
UnnamedCopy copyUnnamed(QFile& in, const struct stat& status, const QString& target, PieceCopy& copy) {
  const QFileInfo info(target);
  const QByteArray name = QFile::encodeName(info.fileName());
  const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return UnnamedCopy::NotHere;
  struct stat there {};
  if (name.isEmpty() || ::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    ::close(folder);
    return UnnamedCopy::NotHere;
  }
  const int file = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (file < 0) {
    ::close(folder);
    return UnnamedCopy::NotHere;
  }
  QFile out;
  bool done = out.open(file, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
  if (done) {
    copy = CopyFileBytes(in, 0, status.st_size, out);
    done = copy.ok && out.flush();
    out.close();
  }
  UnnamedCopy result = done ? UnnamedCopy::Done : UnnamedCopy::Failed;
  if (done && (::fchmod(file, status.st_mode & 0777) != 0 || !LinkUnnamedFile(file, folder, name.constData()))) {
    // Taken meanwhile: the named way replaces it.
    result = errno == EEXIST ? UnnamedCopy::NotHere : UnnamedCopy::Failed;
    if (result == UnnamedCopy::Failed) {
      copy.ok = false;
      copy.writeFailed = true;
      copy.error = systemReason(errno);
    }
  }
  if (result == UnnamedCopy::Failed && copy.error.isEmpty()) copy.error = QStringLiteral("write failed");
  ::close(file);
  ::close(folder);
  return result;
}

} // namespace

PieceCopy CopyFileAtomically(const QString& source, const QString& target) {
  PieceCopy copy;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    copy.error = in.errorString();
    return copy;
  }
  struct stat status {};
  if (::fstat(in.handle(), &status) != 0 || !S_ISREG(status.st_mode)) {
    copy.error = QStringLiteral("non \u00E8 un file");
    return copy;
  }
  switch (copyUnnamed(in, status, target, copy)) {
  case UnnamedCopy::Done: return copy;
  case UnnamedCopy::Failed: copy.ok = false; return copy;
  case UnnamedCopy::NotHere: copy = PieceCopy{}; break;
  }
  // Beside the target, so that the rename stays within one file system; the
  // temporary file goes with any failure.
  QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
  if (!out.open()) {
    copy.error = out.errorString();
    copy.writeFailed = true;
    return copy;
  }
  copy = CopyFileBytes(in, 0, status.st_size, out);
  if (!copy.ok) return copy;
  if (!out.flush() || ::fchmod(out.handle(), status.st_mode & 0777) != 0 ||
      ::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
    copy.ok = false;
    copy.writeFailed = true;
    copy.error = systemReason(errno);
    return copy;
  }
  out.setAutoRemove(false);
  return copy;
}
