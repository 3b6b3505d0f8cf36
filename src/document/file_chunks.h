#pragma once
// Small pieces of a file read through a small window of chunks of it kept in
// memory. A load reads a record and up to two blocks for every object of a
// document: read one by one, each would cost the system a call (and a
// buffered device a whole buffer, refilled on every step back), although the
// records lie side by side and the blocks mostly follow one another.
//
// A piece that fits in a chunk is copied out of the chunks it lies in. The
// reader keeps the few chunks it used last (WindowChunks of them, the least
// recently used one giving way), so that the records and the blocks, each
// read mostly in order, are each read from the file about once while the
// memory held stays that of the window, whatever the size of the file. A
// larger piece is read from the file on its own, and so is every piece once
// the chunks read reach a few times the size of the file (pieces asked for in
// a hostile order cost one read each, never a chunk each). Every piece is
// weighed against the size the file had when the reader was made.

#include <QByteArray>
#include <array>
#include <cstdint>

class QIODevice;

class FileChunks {
 public:
  static constexpr std::int64_t ChunkBytes = 64 * 1024;
  static constexpr int WindowChunks = 4;

  explicit FileChunks(QIODevice& file);

  std::int64_t size() const { return size_; }
  // Whether the size bytes at pos lie inside the file.
  bool inside(std::int64_t pos, std::int64_t size) const {
    return pos >= 0 && size >= 0 && pos <= size_ && size <= size_ - pos;
  }
  // Copies the size bytes at pos; false when they do not lie inside the file
  // or cannot be read.
  bool read(std::int64_t pos, char* out, std::int64_t size);
  bool read(std::int64_t pos, std::int64_t size, QByteArray& out);

  // The bytes read from the file so far, for the window's chunks and for the
  // pieces read on their own.
  std::int64_t bytesRead() const { return bytesRead_; }

 private:
  struct Slot {
    std::int64_t number = -1;
    std::uint64_t used = 0;
    QByteArray bytes;
  };
  // The chunk of that number, from the window or read into it; nullptr when
  // it cannot be read whole or the chunks read have reached their limit.
  const QByteArray* chunk(std::int64_t number);
  bool readFromFile(std::int64_t pos, char* out, std::int64_t size);

  QIODevice& file_;
  std::int64_t size_ = 0;
  std::int64_t chunkBudget_ = 0;
  std::int64_t bytesRead_ = 0;
  std::uint64_t clock_ = 0;
  std::array<Slot, WindowChunks> window_;
};
