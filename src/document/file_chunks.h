#pragma once
// Small pieces of a file read through chunks of it kept in memory. A load
// reads a record and up to two blocks for every object of a document: read
// one by one, each would cost the system a call (and a buffered device a
// whole buffer, refilled on every step back), although the records lie side
// by side and many blocks lie near each other or share their bytes.
//
// A piece that fits in a chunk is copied out of the chunks it lies in; each
// chunk is read from the file at most once and kept while the reader lives, up
// to a limit of memory. A larger piece, and every piece once the limit is
// reached, is read from the file on its own. Every piece is weighed against
// the size the file had when the reader was made.

#include <QByteArray>
#include <cstdint>
#include <unordered_map>

class QIODevice;

class FileChunks {
 public:
  static constexpr std::int64_t ChunkBytes = 64 * 1024;

  FileChunks(QIODevice& file, std::int64_t keptLimit);

  std::int64_t size() const { return size_; }
  // Whether the size bytes at pos lie inside the file.
  bool inside(std::int64_t pos, std::int64_t size) const {
    return pos >= 0 && size >= 0 && pos <= size_ && size <= size_ - pos;
  }
  // Copies the size bytes at pos; false when they do not lie inside the file
  // or cannot be read.
  bool read(std::int64_t pos, char* out, std::int64_t size);
  bool read(std::int64_t pos, std::int64_t size, QByteArray& out);

 private:
  // The chunk of that number, read when first asked for; nullptr when the
  // limit leaves no room for it or it cannot be read whole.
  const QByteArray* chunk(std::int64_t number);
  bool readFromFile(std::int64_t pos, char* out, std::int64_t size);

  QIODevice& file_;
  std::int64_t size_ = 0;
  std::int64_t keptLimit_ = 0;
  std::int64_t kept_ = 0;
  std::unordered_map<std::int64_t, QByteArray> chunks_;
};
