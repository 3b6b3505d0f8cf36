#pragma once
// The data blocks of an object (its content and its attributes) and where a
// load puts the blocks it reads.
//
// HeldBlock: a block an object holds, or none. It is kept in the object
// itself (an absent block and an empty one are told apart), so that an
// object read from a file makes no allocation of its own for each block.
//
// LoadedBlocks: a load reads a few hundred thousand small blocks. Each is
// copied into a shared buffer of BufferBytes, one after the other, each
// followed by the '\0' every QByteArray's bytes end with; a block is a
// QByteArray over its part of the buffer that counts as one holder of it
// (its reference count), so that the buffer lives as long as any block of
// it does, whatever goes first: the load, the document, the object. A
// QByteArray over a shared buffer behaves as any other: a change to a block
// whose buffer has other holders copies the block first. A block larger than
// LargestShared gets bytes of its own. A buffer is freed when its last block
// goes; a block kept long after its neighbours keeps the whole buffer.
//
// One LoadedBlocks is used by one thread; the blocks it made may be used,
// copied and freed by any.

#include <QByteArray>
#include <cstdint>
#include <utility>

class FileChunks;

class HeldBlock {
 public:
  HeldBlock() = default;

  explicit operator bool() const { return held_; }
  bool operator==(std::nullptr_t) const { return !held_; }
  QByteArray* get() { return held_ ? &bytes_ : nullptr; }
  const QByteArray* get() const { return held_ ? &bytes_ : nullptr; }
  QByteArray& operator*() { return bytes_; }
  const QByteArray& operator*() const { return bytes_; }
  QByteArray* operator->() { return &bytes_; }
  const QByteArray* operator->() const { return &bytes_; }

  // The block becomes `bytes`.
  void emplace(QByteArray bytes) {
    bytes_ = std::move(bytes);
    held_ = true;
  }
  // No block.
  void reset() {
    bytes_ = QByteArray();
    held_ = false;
  }

 private:
  QByteArray bytes_;
  bool held_ = false;
};

class LoadedBlocks {
 public:
  static constexpr qsizetype BufferBytes = 64 * 1024;
  static constexpr qsizetype LargestShared = 4 * 1024;

  LoadedBlocks() = default;
  LoadedBlocks(const LoadedBlocks&) = delete;
  LoadedBlocks& operator=(const LoadedBlocks&) = delete;

  // The size bytes at pos of the file as a block; false when they do not lie
  // inside the file or cannot be read.
  bool read(FileChunks& file, std::int64_t pos, std::int64_t size, QByteArray& out);

 private:
  // The buffer blocks are copied into now, held by the reader too.
  QByteArray::DataPointer buffer_;
  qsizetype used_ = 0;
};
