#pragma once
// What tells one state of a file on disk from another: the file it is
// (device and inode), its size and its last change to the nanosecond. A save
// by another program, which replaces the file or rewrites it in place,
// changes it.

#include <QString>
#include <cstdint>

namespace platform {

struct FileStamp {
  bool valid = false;  // false: no such file (or it could not be asked)
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a path leads to (symbolic links followed).
FileStamp fileStamp(const QString& path);
// The stamp of a file held open (a descriptor).
FileStamp fileStamp(int descriptor);

} // namespace platform
