// What a load puts its objects, blocks and records in: slabs of objects and
// buffers of blocks that live as long as anything in them does, whatever goes
// first and on whichever thread, and records read ahead by threads of their
// own that tell a file too short for them.

#include "document/file_chunks.h"
#include "document/loaded_blocks.h"
#include "document/page_object.h"
#include "document/read_ahead.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

TEST(LoadMemory, SlabObjectsGoInAnyOrderOnAnyThread) {
  std::vector<std::unique_ptr<TAEHoggetto>> objects;
  {
    ObjectSlabs slabs;
    // Enough pages and links for several slabs; the last slab is still being
    // filled when the slabs go.
    for (int i = 0; i < 2000; ++i) {
      if (i % 3 == 0) {
        objects.emplace_back(new (slabs) TAEHtesto);
      } else {
        objects.emplace_back(new (slabs) TAEHoggetto);
      }
      objects.back()->SetContent(QByteArray::number(i));
    }
    // And an object of its own in between.
    objects.emplace_back(new TAEHtesto);
    objects.back()->SetContent("proprio");
  }
  // Every other object goes here, the rest on another thread, the last slab's first.
  for (std::size_t i = objects.size(); i-- > 0;) {
    if (i % 2 == 0) objects[i].reset();
  }
  std::thread other([&objects] {
    for (auto& object : objects) {
      if (object) {
        EXPECT_FALSE(object->ContentBytes().isEmpty());
      }
      object.reset();
    }
  });
  other.join();
}

TEST(LoadMemory, LoadedBlocksKeepTheirBufferAndEndInANul) {
  QByteArray file;
  for (int i = 0; i < 200000; ++i) file += QByteArray::number(i % 10);
  QBuffer device(&file);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  FileChunks chunks(device);
  std::vector<QByteArray> blocks;
  {
    LoadedBlocks loaded(chunks, -1);
    // Small blocks share buffers (more than fill one); a large one has its own.
    for (std::int64_t pos = 0; pos + 37 <= file.size(); pos += 37) {
      QByteArray block;
      ASSERT_TRUE(loaded.read(pos, 37, block));
      blocks.push_back(block);
    }
    QByteArray large;
    ASSERT_TRUE(loaded.read(0, LoadedBlocks::LargestShared + 1, large));
    EXPECT_EQ(large, file.left(LoadedBlocks::LargestShared + 1));
    QByteArray outside;
    EXPECT_FALSE(loaded.read(file.size() - 2, 3, outside));
  }
  ASSERT_GT(blocks.size() * 38, static_cast<std::size_t>(2 * LoadedBlocks::BufferBytes));
  for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i] = QByteArray();
  for (std::size_t i = 1; i < blocks.size(); i += 2) {
    const auto pos = static_cast<qsizetype>(i) * 37;
    ASSERT_EQ(blocks[i], file.mid(pos, 37)) << i;
    EXPECT_EQ(blocks[i].constData()[37], '\0');
    // A change to the last holder of a buffer stays its own.
    blocks[i].append("+");
    EXPECT_EQ(blocks[i], file.mid(pos, 37) + "+");
  }
}

// Blocks read through the window of a file's descriptor, and through its
// chunks: in the file's order (blocks across the window's end, blocks of no
// size, blocks larger than a shared one), back to the start, in an order
// that jumps about (past the window's budget for the file), and from a file
// cut short once the blocks' places were checked.
TEST(LoadMemory, LoadedBlocksReadThroughTheWindowAsThroughTheChunks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("blocks.bin");
  QByteArray bytes(5 * LoadedBlocks::WindowBytes + 123, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 251);
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
  }
  struct Piece {
    std::int64_t pos, size;
  };
  std::vector<Piece> pieces;
  for (std::int64_t pos = 0, step = 0; pos < bytes.size(); ++step) {
    const std::int64_t size = std::min<std::int64_t>((step * 977) % (LoadedBlocks::LargestShared + 300), bytes.size() - pos);
    pieces.push_back({pos, size});
    pos += size + (step % 5 == 0 ? 17 : 0);
  }
  pieces.push_back({0, 40});
  pieces.push_back({LoadedBlocks::WindowBytes - 10, 20});
  // Larger than the window, and a small one right after it.
  pieces.push_back({100, LoadedBlocks::WindowBytes + 1000});
  pieces.push_back({LoadedBlocks::WindowBytes + 1100, 30});
  // Far apart, many times over: more than a few times the file through the window.
  for (int round = 0; round < 12; ++round) {
    for (int k = 4; k >= 0; --k) pieces.push_back({k * LoadedBlocks::WindowBytes + 1000 + round, 300});
  }
  for (const bool descriptor : {true, false}) {
    SCOPED_TRACE(descriptor ? "window" : "chunks");
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    FileChunks chunks(in);
    LoadedBlocks loaded(chunks, descriptor ? in.handle() : -1);
    std::vector<QByteArray> blocks;
    for (const Piece& piece : pieces) {
      QByteArray block;
      ASSERT_TRUE(loaded.read(piece.pos, piece.size, block)) << piece.pos;
      blocks.push_back(block);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      ASSERT_EQ(blocks[i], bytes.mid(pieces[i].pos, pieces[i].size)) << pieces[i].pos;
      EXPECT_EQ(blocks[i].constData()[blocks[i].size()], '\0');
    }
    QByteArray outside;
    EXPECT_FALSE(loaded.read(bytes.size() - 10, 11, outside));
  }
  // Cut short under the reader: a block past the new end is not read.
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  FileChunks chunks(in);
  LoadedBlocks loaded(chunks, in.handle());
  QByteArray block;
  ASSERT_TRUE(loaded.read(10, 100, block));
  ASSERT_TRUE(QFile::resize(path, 3 * LoadedBlocks::WindowBytes));
  EXPECT_FALSE(loaded.read(4 * LoadedBlocks::WindowBytes, 100, block));
  EXPECT_EQ(block, bytes.mid(10, 100));
}

// `size` bytes that differ from their neighbours, written to `path`.
QByteArray writePattern(const QString& path, qsizetype size) {
  QByteArray bytes(size, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
  return bytes;
}

TEST(LoadMemory, RecordsReadAheadTellAFileTooShort) {
  QTemporaryDir dir;
  const QString path = dir.filePath("records.bin");
  const QByteArray bytes = writePattern(path, 3 * ReadAhead::StepBytes + 100);
  ASSERT_FALSE(bytes.isEmpty());
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const std::int64_t first = 2 * ReadAhead::StepBytes + 10;
  std::vector<std::uint8_t> store(static_cast<std::size_t>(first + 2 * ReadAhead::StepBytes));
  {
    // Two pieces: the second runs past the end of the file.
    ReadAhead ahead(store.data());
    ASSERT_TRUE(ahead.start(in.handle(), {{50, 0, first}, {first + 50, first, 2 * ReadAhead::StepBytes}}));
    EXPECT_TRUE(ahead.started());
    ASSERT_TRUE(ahead.waitFor(first));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(store.data()), first), bytes.mid(50, first));
    EXPECT_FALSE(ahead.waitFor(first + 2 * ReadAhead::StepBytes));
  }
  {
    // One piece the file holds, read whole by the helpers and the loader;
    // nothing past it is waited for.
    ReadAhead ahead(store.data());
    ASSERT_TRUE(ahead.start(in.handle(), {{7, 0, first}}));
    ASSERT_TRUE(ahead.waitFor(first));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(store.data()), first), bytes.mid(7, first));
    EXPECT_FALSE(ahead.waitFor(first + 1));
  }
  {
    // Helpers left while they read stop.
    ReadAhead ahead(store.data());
    ASSERT_TRUE(ahead.start(in.handle(), {{0, 0, first}}));
  }
  // Without helpers nothing is waited for.
  ReadAhead none(store.data());
  EXPECT_FALSE(none.started());
  EXPECT_TRUE(none.waitFor(1 << 30));
}

// Steps larger than a reader's buffer, in pieces that lie apart in the file
// and meet inside steps; the loader asks for a little more at a time, as a
// load does for its records.
TEST(LoadMemory, RecordsReadAheadAreReadByTheLoaderWhereNoHelperHasTakenThem) {
  QTemporaryDir dir;
  const QString path = dir.filePath("records.bin");
  const QByteArray bytes = writePattern(path, 12 * ReadAhead::BufferBytes);
  ASSERT_FALSE(bytes.isEmpty());
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const std::int64_t step = ReadAhead::BufferBytes + ReadAhead::BufferBytes / 2 + 3;
  const std::vector<ReadAhead::Piece> pieces = {{9 * ReadAhead::BufferBytes, 0, 2 * ReadAhead::BufferBytes + 5},
                                                {11, 2 * ReadAhead::BufferBytes + 5, 100},
                                                {ReadAhead::BufferBytes, 2 * ReadAhead::BufferBytes + 105,
                                                 5 * ReadAhead::BufferBytes}};
  const std::int64_t size = 7 * ReadAhead::BufferBytes + 105;
  QByteArray expected;
  for (const ReadAhead::Piece& piece : pieces) expected += bytes.mid(piece.filePos, piece.size);
  ASSERT_EQ(expected.size(), size);
  // None: the loader reads every step; one or more: the first steps at least
  // while the helpers start, and any they have not taken when asked for.
  for (const int helpers : {0, 1, 3}) {
    for (int run = 0; run < 20; ++run) {
      std::vector<std::uint8_t> store(static_cast<std::size_t>(size));
      ReadAhead ahead(store.data(), step);
      ASSERT_TRUE(ahead.start(in.handle(), pieces, helpers));
      for (std::int64_t end = 1000; end < size; end += 1000) ASSERT_TRUE(ahead.waitFor(end)) << helpers << " " << end;
      ASSERT_TRUE(ahead.waitFor(size));
      ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(store.data()), size), expected) << helpers;
      EXPECT_FALSE(ahead.waitFor(size + 1));
    }
  }
  // A step the loader fails to read stays failed: asked again, it is not
  // waited for as if a helper were reading it.
  std::vector<std::uint8_t> store(static_cast<std::size_t>(2 * step));
  ReadAhead ahead(store.data(), step);
  ASSERT_TRUE(ahead.start(in.handle(), {{0, 0, step}, {bytes.size() - 10, step, step}}, 0));
  EXPECT_TRUE(ahead.waitFor(step));
  EXPECT_FALSE(ahead.waitFor(step + 20));
  EXPECT_FALSE(ahead.waitFor(step + 20));
  EXPECT_TRUE(ahead.waitFor(step));
}
