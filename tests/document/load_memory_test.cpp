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

TEST(LoadMemory, RecordsReadAheadTellAFileTooShort) {
  QTemporaryDir dir;
  const QString path = dir.filePath("records.bin");
  QByteArray bytes(3 * ReadAhead::StepBytes + 100, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
  }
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
    // One piece the file holds, read whole by the helpers in turn; nothing
    // past it is waited for.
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
