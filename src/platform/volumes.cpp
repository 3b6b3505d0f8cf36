/*
 * Lists the mounted volumes, either from a replaceable source or from Qt's storage information.
 * The system path filters the mounts, makes their roots end in a slash, derives a drive type from
 * the file system's name, adds the root volume if it was dropped, then sorts and removes
 * duplicates. A mutex guards the replaceable source, not the listing itself.
 */
#include "platform/volumes.h"

#include <QFileInfo>
#include <QMutex>
#include <QStorageInfo>

#include <algorithm>

namespace platform {
namespace {

QMutex sourceMutex;
VolumeSource& sourceSlot() {
  static VolumeSource source;
  return source;
}

// Expects root to end in a slash: "/dev/" matches then, as does "/dev/shm/", while "/device/" does
// not.
bool isPseudoMount(const QString& root) {
  for (const char* prefix : {"/proc/", "/sys/", "/dev/", "/run/"}) {
    if (root.startsWith(QLatin1String(prefix))) return true;
  }
  return false;
}

std::vector<Volume> systemVolumes() {
  std::vector<Volume> volumes;
  for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
    if (!storage.isValid() || !storage.isReady()) continue;
    QString root = storage.rootPath();
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    // Single files bound into place (as containers do) are no volumes.
    if (isPseudoMount(root) || !QFileInfo(root).isDir()) continue;
    Volume v;
    v.root = root;
    v.label = storage.name();
    v.fileSystemType = storage.fileSystemType();
    v.type = driveTypeOfFileSystem(v.fileSystemType);
    v.bytesTotal = storage.bytesTotal();
    v.bytesFree = storage.bytesAvailable();
    volumes.push_back(v);
  }
  // The root volume is listed even if Qt left it out or reported it not ready; its sizes are -1
  // when it is not valid.
  if (std::none_of(volumes.begin(), volumes.end(), [](const Volume& v) { return v.root == QLatin1String("/"); })) {
    const QStorageInfo root(QStringLiteral("/"));
    Volume v;
    v.root = QStringLiteral("/");
    v.label = root.name();
    v.fileSystemType = root.fileSystemType();
    v.type = driveTypeOfFileSystem(v.fileSystemType);
    v.bytesTotal = root.isValid() ? root.bytesTotal() : -1;
    v.bytesFree = root.isValid() ? root.bytesAvailable() : -1;
    volumes.push_back(v);
  }
  // The path "/" is a prefix of the others, so it sorts first. Entries with equal roots become
  // neighbours, as unique needs, and the stable sort keeps the one listed first.
  std::stable_sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) { return a.root < b.root; });
  volumes.erase(std::unique(volumes.begin(), volumes.end(),
                            [](const Volume& a, const Volume& b) { return a.root == b.root; }),
                volumes.end());
  return volumes;
}

} // namespace

DriveType driveTypeOfFileSystem(const QByteArray& fileSystemType) {
  // Whole names are compared: "NFS4" is lowered and gives Remote, while a name in no list, such as
  // "squashfs", gives Unknown.
  const QByteArray t = fileSystemType.toLower();
  static const char* const remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph", "glusterfs",
                                       "davfs", "fuse.sshfs", "sshfs", "fuse.rclone", "fuse.gvfsd-fuse"};
  static const char* const optical[] = {"iso9660", "udf"};
  static const char* const memory[] = {"tmpfs", "ramfs"};
  static const char* const fixed[] = {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs", "reiserfs", "zfs",
                                      "overlay", "vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuseblk", "hfsplus",
                                      "apfs", "nilfs2", "bcachefs"};
  auto in = [&t](const auto& names) {
    return std::any_of(std::begin(names), std::end(names), [&t](const char* n) { return t == n; });
  };
  if (in(remote)) return DriveType::Remote;
  if (in(optical)) return DriveType::CdRom;
  if (in(memory)) return DriveType::RamDisk;
  if (in(fixed)) return DriveType::Fixed;
  return DriveType::Unknown;
}

std::vector<Volume> mountedVolumes() {
  VolumeSource source;
  {
    QMutexLocker lock(&sourceMutex);
    // Copied under the lock but called outside it, so a source may itself call setVolumeSource
    // without deadlock.
    source = sourceSlot();
  }
  return source ? source() : systemVolumes();
}

VolumeSource setVolumeSource(VolumeSource source) {
  QMutexLocker lock(&sourceMutex);
  VolumeSource previous = std::move(sourceSlot());
  sourceSlot() = std::move(source);
  return previous;
}

} // namespace platform
