#pragma once
// The data blocks of an object (its content and its attributes) and where a
// load puts the blocks it reads.
//
// HeldBlock: a block an object holds, or none. It is kept in the object
// itself (an absent block and an empty one are told apart), so that an
// object read from a file makes no allocation of its own for each block.
//
// LoadedBlocks: a load reads a few hundred thousand small blocks. Each goes
// into a shared buffer of BufferBytes, one after the other, each followed by
// the '\0' every QByteArray's bytes end with; a block is a QByteArray over
// its part of the buffer that counts as one holder of it (its reference
// count), so that the buffer lives as long as any block of it does, whatever
// goes first: the load, the document, the object. A QByteArray over a shared
// buffer behaves as any other: a change to a block whose buffer has other
// holders copies the block first. A block larger than LargestShared gets
// bytes of its own. A buffer is freed when its last block goes; a block kept
// long after its neighbours keeps the whole buffer.
//
// The blocks of a file lie mostly one after the other, in the order the load
// asks for them: given the file's descriptor, they are copied out of a
// window of WindowBytes of the file that moves on to the next block outside
// it. Its reads, like the chunks of FileChunks, stay within a few times the
// size of the file: blocks asked for in a hostile order are read through the
// file's chunks once they reach that, as are the blocks of a file that is no
// file of the system (no descriptor) and a block a read of the window missed.
//
// One LoadedBlocks is used by one thread; the blocks it made may be used,
// copied and freed by any.

#include <QByteArray>
#include <cstdint>
#include <memory>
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
  // A read of the system costs a few microseconds here whatever its size:
  // a window of 64 KB made the catalogue's load read its blocks in 500 reads,
  // and take 2 ms more than one of this size.
  static constexpr std::int64_t WindowBytes = 256 * 1024;

  // The blocks of `file`; `descriptor` is that file's, or -1.
  LoadedBlocks(FileChunks& file, int descriptor);
  LoadedBlocks(const LoadedBlocks&) = delete;
  LoadedBlocks& operator=(const LoadedBlocks&) = delete;
  ~LoadedBlocks();

  // The size bytes at pos of the file as a block; false when they do not lie
  // inside the file or cannot be read.
  bool read(std::int64_t pos, std::int64_t size, QByteArray& out);

 private:
  // A buffer is made holding as many holds of it as it may have blocks (each
  // takes a byte at least), which its blocks take one by one without a
  // change to its count: such a change waits until the writes before it are
  // done, a wait the size of a block's copy to fresh memory.
  static constexpr qsizetype HoldsAhead = BufferBytes;

  void newBuffer();
  // The loader lets go of its buffer and of the holds it did not give.
  void dropBuffer();
  // Copies the size bytes at pos (inside the file) to out.
  bool copy(std::int64_t pos, char* out, std::int64_t size);

  FileChunks& file_;
  const int descriptor_;
  // The buffer small blocks go to now, held by the loader too, and the holds
  // taken ahead for its blocks that they have not taken yet.
  QByteArray::DataPointer buffer_;
  qsizetype used_ = 0;
  qsizetype holdsLeft_ = 0;
  // The window: windowSize_ bytes of the file from windowPos_.
  std::unique_ptr<char[]> window_;
  std::int64_t windowPos_ = 0;
  std::int64_t windowSize_ = 0;
  std::int64_t windowRead_ = 0;
  const std::int64_t windowBudget_;
};
