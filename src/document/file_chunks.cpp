#include "document/file_chunks.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

FileChunks::FileChunks(QIODevice& file, std::int64_t keptLimit)
    : file_(file), size_(file.isSequential() ? 0 : file.size()), keptLimit_(keptLimit) {}

bool FileChunks::readFromFile(std::int64_t pos, char* out, std::int64_t size) {
  return file_.seek(pos) && file_.read(out, size) == size;
}

const QByteArray* FileChunks::chunk(std::int64_t number) {
  const auto found = chunks_.find(number);
  if (found != chunks_.end()) return &found->second;
  const std::int64_t start = number * ChunkBytes;
  const std::int64_t length = std::min(ChunkBytes, size_ - start);
  if (length <= 0 || kept_ + length > keptLimit_) return nullptr;
  QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
  if (!readFromFile(start, bytes.data(), length)) return nullptr;
  kept_ += length;
  return &chunks_.emplace(number, std::move(bytes)).first->second;
}

bool FileChunks::read(std::int64_t pos, char* out, std::int64_t size) {
  if (!inside(pos, size)) return false;
  if (size == 0) return true;
  if (size <= ChunkBytes) {
    // At most two chunks hold the piece.
    const std::int64_t first = pos / ChunkBytes;
    const std::int64_t last = (pos + size - 1) / ChunkBytes;
    const QByteArray* a = chunk(first);
    const QByteArray* b = last == first ? a : (a ? chunk(last) : nullptr);
    if (a && b) {
      const std::int64_t offset = pos - first * ChunkBytes;
      const std::int64_t fromFirst = std::min<std::int64_t>(size, a->size() - offset);
      std::memcpy(out, a->constData() + offset, static_cast<std::size_t>(fromFirst));
      if (fromFirst < size) std::memcpy(out + fromFirst, b->constData(), static_cast<std::size_t>(size - fromFirst));
      return true;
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
