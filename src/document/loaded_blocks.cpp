#include "document/loaded_blocks.h"

#include "document/file_chunks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The bytes of the file the window reads at most, this many times the size
// of the file (and a few windows more, for small files).
constexpr std::int64_t WindowReadFactor = 4;

} // namespace

LoadedBlocks::LoadedBlocks(FileChunks& file, int descriptor)
    : file_(file),
      descriptor_(descriptor),
      windowBudget_(WindowReadFactor * file.size() + 4 * WindowBytes) {}

LoadedBlocks::~LoadedBlocks() { dropBuffer(); }

void LoadedBlocks::newBuffer() {
  dropBuffer();
  buffer_ = QByteArray::DataPointer(QTypedArrayData<char>::allocate(BufferBytes), BufferBytes);
  // The holds of the blocks it may take, at once.
  buffer_.d->ref_.storeRelaxed(static_cast<int>(1 + HoldsAhead));
  holdsLeft_ = HoldsAhead;
  used_ = 0;
}

void LoadedBlocks::dropBuffer() {
  if (!buffer_.d) return;
  buffer_.d->ref_.fetchAndSubOrdered(static_cast<int>(holdsLeft_));
  holdsLeft_ = 0;
  buffer_ = {};
}

bool LoadedBlocks::copy(std::int64_t pos, char* out, std::int64_t size) {
  // A block larger than the window is read on its own.
  if (descriptor_ >= 0 && size <= WindowBytes) {
    if (pos < windowPos_ || pos + size > windowPos_ + windowSize_) {
      // The window moves on to the block (and what follows it), while the
      // windows read stay within their budget.
      windowSize_ = 0;
      const std::int64_t wanted = std::min(WindowBytes, file_.size() - pos);
      if (windowRead_ + wanted <= windowBudget_) {
        if (!window_) window_ = std::make_unique_for_overwrite<char[]>(WindowBytes);
        windowRead_ += wanted;
        std::int64_t got = 0;
        while (got < wanted) {
          const ssize_t n = ::pread(descriptor_, window_.get() + got, static_cast<std::size_t>(wanted - got),
                                    static_cast<off_t>(pos + got));
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          got += n;
        }
        windowPos_ = pos;
        windowSize_ = got;
      }
    }
    if (pos >= windowPos_ && pos + size <= windowPos_ + windowSize_) {
      std::memcpy(out, window_.get() + (pos - windowPos_), static_cast<std::size_t>(size));
      return true;
    }
  }
  return file_.read(pos, out, size);
}

bool LoadedBlocks::read(std::int64_t pos, std::int64_t size, QByteArray& out) {
  if (!file_.inside(pos, size)) return false;
  if (size > LargestShared) {
    // Bytes of its own, copied out of the window as well: the blocks after
    // it are read with it.
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!copy(pos, bytes.data(), size)) return false;
    out = std::move(bytes);
    return true;
  }
  const auto length = static_cast<qsizetype>(size);
  // The block and its '\0' in what is left of the buffer, else in a new one.
  if (!buffer_.d || BufferBytes - used_ < length + 1) newBuffer();
  char* at = buffer_.ptr + used_;
  if (size > 0 && !copy(pos, at, size)) return false;
  at[length] = '\0';
  used_ += length + 1;
  // The block takes one of the holds taken ahead.
  --holdsLeft_;
  out = QByteArray(QByteArray::DataPointer(buffer_.d, at, length));
  return true;
}
