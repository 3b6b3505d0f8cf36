// Pieces of a file read through the load's small window of chunks: the right
// bytes in any order, the file read about once when the pieces come mostly in
// order, and never more than a bounded amount whatever the order.

#include "document/file_chunks.h"

#include <QBuffer>
#include <QByteArray>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

QByteArray chunkTestBytes(qsizetype size) {
  QByteArray bytes(size, '\0');
  for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

} // namespace

TEST(FileChunks, ReadsTheRightBytesInAnyOrder) {
  constexpr std::int64_t Chunk = FileChunks::ChunkBytes;
  const QByteArray file = chunkTestBytes(10 * Chunk + 123);
  QBuffer device;
  device.setData(file);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  FileChunks chunks(device);
  ASSERT_EQ(chunks.size(), file.size());
  struct Piece {
    std::int64_t pos, size;
  };
  // Inside a chunk, across two, a whole chunk, larger than a chunk, the last
  // bytes of the file (a short chunk), empty, and steps back into chunks the
  // window has let go of.
  const std::vector<Piece> pieces = {{0, 28},          {Chunk - 10, 20},    {3 * Chunk, Chunk},
                                     {5 * Chunk - 1, Chunk}, {Chunk / 2, 3 * Chunk}, {file.size() - 123, 123},
                                     {file.size() - 5, 5},   {file.size(), 0},   {7 * Chunk + 9, 100},
                                     {9 * Chunk, 200},       {2, 40},            {4 * Chunk + 3, 7}};
  for (const Piece& p : pieces) {
    QByteArray out;
    ASSERT_TRUE(chunks.read(p.pos, p.size, out)) << p.pos << " " << p.size;
    EXPECT_EQ(out, file.mid(p.pos, p.size)) << p.pos << " " << p.size;
  }
  // Outside the file, however the numbers wrap.
  QByteArray out;
  char byte = 0;
  EXPECT_FALSE(chunks.read(file.size() - 4, 5, out));
  EXPECT_FALSE(chunks.read(-1, 1, out));
  EXPECT_FALSE(chunks.read(file.size() + 1, 0, out));
  EXPECT_FALSE(chunks.read(1, &byte, INT64_MAX));
}

TEST(FileChunks, ReadsRecordsAndBlocksInOrderAboutOnce) {
  // Records at the start of the file, each followed in the reading by its
  // block in the data area after them, as a load reads them.
  constexpr int Objects = 4000;
  constexpr int Record = 28;
  const QByteArray file = chunkTestBytes(Objects * Record + Objects * 300);
  QBuffer device;
  device.setData(file);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  FileChunks chunks(device);
  char record[Record];
  std::vector<char> block(300);
  for (int i = 0; i < Objects; ++i) {
    ASSERT_TRUE(chunks.read(std::int64_t{i} * Record, record, Record));
    ASSERT_TRUE(chunks.read(std::int64_t{Objects} * Record + std::int64_t{i} * 300, block.data(), 300));
    ASSERT_EQ(0, std::memcmp(block.data(), file.constData() + Objects * Record + i * 300, 300)) << i;
  }
  EXPECT_LE(chunks.bytesRead(), file.size() + 2 * FileChunks::ChunkBytes);
}

TEST(FileChunks, HostileOrderStaysBounded) {
  // Small pieces all over a file, in random order: no chunk of the window
  // serves twice, yet the bytes read stay a few times the file.
  const QByteArray file = chunkTestBytes(64 * FileChunks::ChunkBytes);
  QBuffer device;
  device.setData(file);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  FileChunks chunks(device);
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> at(0, file.size() - 8);
  char piece[8];
  for (int i = 0; i < 50000; ++i) {
    const std::int64_t pos = at(random);
    ASSERT_TRUE(chunks.read(pos, piece, 8));
    ASSERT_EQ(0, std::memcmp(piece, file.constData() + pos, 8)) << pos;
  }
  EXPECT_LE(chunks.bytesRead(), 5 * file.size());
}
