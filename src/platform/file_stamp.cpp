/*
 * Asks the system for a file's metadata by path or by open descriptor and packs both answers
 * through one helper, so both ways give equal stamps for the same unchanged file.
 */
#include "platform/file_stamp.h"

#include <QFile>
#include <sys/stat.h>

namespace platform {
namespace {

FileStamp stampOf(const struct stat& info) {
  FileStamp stamp;
  stamp.valid = true;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

} // namespace

FileStamp fileStamp(const QString& path) {
  struct stat info {};
  // Each failure gives the default stamp, so two failed queries compare equal.
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return stampOf(info);
}

FileStamp fileStamp(int descriptor) {
  struct stat info {};
  if (descriptor < 0 || ::fstat(descriptor, &info) != 0) return {};
  return stampOf(info);
}

} // namespace platform
