#pragma once
// Expansion of the files an installation image holds in compressed form. The
// image's files are either plain, and copied as they are, or compressed in
// the "SZDD" form of the classic compress tool:
//
//   offset size
//   0      8     magic  53 5A 44 44 88 F0 27 33 ("SZDD" + 88 F0 27 33)
//   8      1     mode   'A' (the only one there is)
//   9      1     the last character of the original name (the compressed
//                file's name ends in "_" in its place); unused here
//   10     4     size of the expanded file, little-endian
//   14     ...   LZSS data
//
// The LZSS data is a run of groups: a flag byte, then eight items, one per
// flag bit from the lowest. A set bit is a literal byte. A clear bit is a
// reference of two bytes b0 b1 into a ring of 4096 bytes: position
// b0 | (b1 & 0xF0) << 4, length (b1 & 0x0F) + 3. The ring starts filled with
// blanks and its write position at 4096 - 16; every byte put out is also put
// into the ring. The data may end in the middle of a group.
//
// The stated size is untrusted: expansion never writes more than it, stops
// when the data ends, and fails when the data ends before the stated size is
// reached (a truncated file is no installed file).

#include <QFileDevice>
#include <QString>

#include <cstdint>

class QIODevice;

struct LzExpansion {
  bool ok = false;
  bool compressed = false;
  std::int64_t written = 0;
  QString error;
};

// True when the bytes begin with the compressed form's magic and mode.
bool IsLzCompressed(const char* header, std::int64_t size);

// Expands (or copies) everything `in` holds into `out`, both open.
LzExpansion LzExpand(QIODevice& in, QIODevice& out);

// Permissions of installed files: 0644, and 0755 for programs.
inline constexpr QFileDevice::Permissions InstalledFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
    QFileDevice::ReadGroup | QFileDevice::ReadOther;
inline constexpr QFileDevice::Permissions InstalledProgramPermissions =
    InstalledFilePermissions | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup |
    QFileDevice::ExeOther;

// Expands the file `source` into the file `target`, which is replaced only
// once all of it is written: a failed expansion leaves no half-written file.
// The target gets exactly the permissions given, whatever the source has.
LzExpansion LzExpandFile(const QString& source, const QString& target,
                         QFileDevice::Permissions permissions = InstalledFilePermissions);
