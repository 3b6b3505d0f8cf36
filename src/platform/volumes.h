#pragma once
// The mounted file systems the file browsers show where the programs once
// listed drive letters: the root first, then every other mounted volume, each
// with a drive type taken from its file system.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Drive types, numbered as the file browsers' type names are.
enum class DriveType { Unknown = 0, NoRoot = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

struct Volume {
  QString root;            // with its trailing "/"
  QString label;           // the file system's label; often empty
  QByteArray fileSystemType;
  DriveType type = DriveType::Unknown;
  std::int64_t bytesTotal = -1;  // -1 when not known
  std::int64_t bytesFree = -1;
};

// The drive type of a file system by its type name ("ext4", "nfs4",
// "iso9660", "tmpfs", ...).
DriveType driveTypeOfFileSystem(const QByteArray& fileSystemType);

// "/" first, then the other mounted volumes whose root is a folder, in path
// order, each once. Pseudo file systems (/proc, /sys, /dev, /run) are left out.
std::vector<Volume> mountedVolumes();

// Tests give the file browsers a machine of their own; an empty source
// restores the system's. Answers the previous source.
using VolumeSource = std::function<std::vector<Volume>()>;
VolumeSource setVolumeSource(VolumeSource source);

} // namespace platform
