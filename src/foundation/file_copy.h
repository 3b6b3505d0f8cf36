#pragma once
// Copying the bytes of one file into another in pieces of a fixed size, so
// that a copy takes the same memory whatever the size of the file: within the
// kernel (copy_file_range) where it copies between the two files, else through
// one buffer of a piece. A carried file of a document goes this way into a
// saved document, out to the temporary folder and in when it is added.

#include <QString>

#include <cstdint>
#include <functional>

class QFileDevice;
class QIODevice;

// The most one step of a copy moves, and the size of the buffer of a copy
// that cannot stay within the kernel.
inline constexpr std::int64_t CopyPieceBytes = 1 << 20;

// A copy into a file that is flushed to the disk when it is committed (a
// QSaveFile: a saved document) has the writing of its bytes started every so
// many bytes while it goes on, so that the flush at the end finds them on
// their way or written rather than all still to write. Copies into other
// files leave the writing to the system, as any write.
inline constexpr std::int64_t CopyWriteBackBytes = 8 * CopyPieceBytes;

// Told after every piece of every copy how many bytes that copy has moved so
// far; false fails the copy there, as a failed write would. Empty in the
// program: one slot for the process, which the tests set with a
// ScopedOverride to stop or kill a copy at a piece boundary.
extern std::function<bool(std::int64_t copied)> CopyPieceProbe;

// What became of a copy: its bytes all went, or the reason they did not and
// whether it was the writing side that failed (a full disk, a refused write,
// a stop of the probe) rather than the reading one.
struct PieceCopy {
  bool ok = false;
  std::int64_t copied = 0;
  bool writeFailed = false;
  QString error;
};

// Copies `size` bytes of the open source from `position` to the target at the
// target's position, which afterwards stands after the last byte written.
// A source that ends before `size` bytes, a read or a write that fails or
// stops short fail the copy: the target then holds part of the bytes, and the
// caller discards them (a failed copy is never a complete one).
PieceCopy CopyFileBytes(QFileDevice& source, std::int64_t position, std::int64_t size, QIODevice& target);

// A copy of the file `source` under the name `target`, complete or not at all:
// written beside the target and renamed over it, so that whatever stops the
// copy leaves the target as it was (a killed copy may leave its temporary
// file beside it). Meant for scratch copies: it does not wait for the disk.
// The copy takes the source's permissions. A target that is a symbolic link
// is replaced, not written through.
PieceCopy CopyFileAtomically(const QString& source, const QString& target);

// Gives the file open as `file`, made without a name (O_TMPFILE), the name
// `name` in the folder open as `folder`; false (errno set, EEXIST when the
// name is taken) when it cannot. Nothing that has the name is replaced.
bool LinkUnnamedFile(int file, int folder, const char* name);
