#include "document/file_chunks.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace {

// The chunks a reader reads into its window, at most this many times the
// size of the file (and a few chunks more, for small files).
constexpr std::int64_t ChunkReadFactor = 4;

} // namespace

FileChunks::FileChunks(QIODevice& file)
    : file_(file),
      size_(file.isSequential() ? 0 : file.size()),
      chunkBudget_(ChunkReadFactor * size_ + WindowChunks * ChunkBytes) {}

bool FileChunks::readFromFile(std::int64_t pos, char* out, std::int64_t size) {
  bytesRead_ += size;
  return file_.seek(pos) && file_.read(out, size) == size;
}

const QByteArray* FileChunks::chunk(std::int64_t number) {
  Slot* oldest = &window_[0];
  for (Slot& slot : window_) {
    if (slot.number == number) {
      slot.used = ++clock_;
      return &slot.bytes;
    }
    if (slot.used < oldest->used) oldest = &slot;
  }
  const std::int64_t start = number * ChunkBytes;
  const std::int64_t length = std::min(ChunkBytes, size_ - start);
  if (length <= 0 || bytesRead_ + length > chunkBudget_) return nullptr;
  oldest->number = -1;
  oldest->used = 0;
  // The slot's buffer is reused: resizing within its capacity allocates
  // nothing.
  oldest->bytes.resize(static_cast<qsizetype>(length));
  if (!readFromFile(start, oldest->bytes.data(), length)) return nullptr;
  oldest->number = number;
  oldest->used = ++clock_;
  return &oldest->bytes;
}

bool FileChunks::read(std::int64_t pos, char* out, std::int64_t size) {
  if (!inside(pos, size)) return false;
  if (size == 0) return true;
  if (size <= ChunkBytes) {
    // At most two chunks hold the piece.
    const std::int64_t first = pos / ChunkBytes;
    const std::int64_t last = (pos + size - 1) / ChunkBytes;
    const std::int64_t offset = pos - first * ChunkBytes;
    if (const QByteArray* a = chunk(first)) {
      const std::int64_t fromFirst = std::min<std::int64_t>(size, a->size() - offset);
      std::memcpy(out, a->constData() + offset, static_cast<std::size_t>(fromFirst));
      if (fromFirst == size) return true;
      // The first chunk stays in the window while the second is read into
      // another slot (it was used last).
      if (const QByteArray* b = chunk(last)) {
        std::memcpy(out + fromFirst, b->constData(), static_cast<std::size_t>(size - fromFirst));
        return true;
      }
    }
  }
  return readFromFile(pos, out, size);
}

bool FileChunks::read(std::int64_t pos, std::int64_t size, QByteArray& out) {
  if (!inside(pos, size)) return false;
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  if (!read(pos, bytes.data(), size)) return false;
  out = std::move(bytes);
  return true;
}
