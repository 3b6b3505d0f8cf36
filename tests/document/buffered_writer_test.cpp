// Pieces of a saved file written on the writer's own thread: each lands at
// its place, however many go through the two buffers and in whatever order
// of places, and a piece that cannot be written fails what comes after it.

#include "document/buffered_writer.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PieceWriter, EveryPieceLandsAtItsPlace) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pezzi.bin");
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(descriptor, 0);
  // Seven pieces of different sizes, a full one among them, placed back to
  // front so that each lands before the one written before it.
  const std::vector<std::int64_t> sizes = {100, PieceWriter::PieceBytes, 1, 70000, 3, PieceWriter::PieceBytes - 1, 4096};
  std::int64_t total = 0;
  for (std::int64_t size : sizes) total += size;
  QByteArray expected(total, '\0');
  {
    PieceWriter writer(descriptor);
    std::int64_t end = total;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      end -= sizes[i];
      const char fill = static_cast<char>('a' + i);
      std::memset(writer.filling(), fill, static_cast<std::size_t>(sizes[i]));
      std::memset(expected.data() + end, fill, static_cast<std::size_t>(sizes[i]));
      ASSERT_TRUE(writer.send(end, sizes[i])) << i;
    }
    ASSERT_TRUE(writer.finish());
    // Nothing sent: finished at once.
    EXPECT_TRUE(writer.send(total, 0));
  }
  ::close(descriptor);
  EXPECT_EQ(fileBytes(path), expected);
}

TEST(PieceWriter, APieceThatCannotBeWrittenFailsWhatFollows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sola_lettura.bin");
  QFile made(path);
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.close();
  // Open for reading only: every write is refused.
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  {
    PieceWriter writer(descriptor);
    std::memset(writer.filling(), 'x', 10);
    // Handed over: the failure is known once the piece has been tried.
    EXPECT_TRUE(writer.send(0, 10));
    EXPECT_FALSE(writer.send(10, 10));
    EXPECT_FALSE(writer.finish());
  }
  {
    // Going with a piece on its way waits for it.
    PieceWriter writer(descriptor);
    EXPECT_TRUE(writer.send(0, PieceWriter::PieceBytes));
  }
  ::close(descriptor);
  EXPECT_EQ(QFile(path).size(), 0);
}
