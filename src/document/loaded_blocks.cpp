#include "document/loaded_blocks.h"

#include "document/file_chunks.h"

bool LoadedBlocks::read(FileChunks& file, std::int64_t pos, std::int64_t size, QByteArray& out) {
  if (size > LargestShared) return file.read(pos, size, out);
  if (!file.inside(pos, size)) return false;
  const auto length = static_cast<qsizetype>(size);
  // The block and its '\0' in what is left of the buffer, else in a new one.
  if (!buffer_.d || buffer_.size - used_ < length + 1) {
    buffer_ = QByteArray::DataPointer(QTypedArrayData<char>::allocate(BufferBytes), BufferBytes);
    used_ = 0;
  }
  char* at = buffer_.ptr + used_;
  if (!file.read(pos, at, size)) return false;
  at[length] = '\0';
  used_ += length + 1;
  // One more holder of the buffer, over the block's bytes.
  QByteArray::DataPointer block(buffer_);
  block.ptr = at;
  block.size = length;
  out = QByteArray(std::move(block));
  return true;
}
