// Copies in pieces: every size around a piece boundary through both ways of
// copying (within the kernel into a file, through the buffer into memory),
// sources that end early, targets that refuse bytes, and copies under another
// name that are whole or not there at all.

#include "foundation/descriptor_copy.h"
#include "foundation/file_copy.h"
#include "foundation/messages_and_shell.h"
#include "foundation/scoped_override.h"
#include "file_size_limit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr std::int64_t Piece = CopyPieceBytes;

// Bytes that differ from piece to piece and within one, so that a piece
// written twice or out of place shows.
QByteArray pattern(std::int64_t size, int seed = 0) {
  QByteArray bytes(static_cast<qsizetype>(size), '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 4093 + seed) & 0xFF);
  return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records what the probe is told.
struct ProbeLog {
  std::vector<std::int64_t> seen;
  std::int64_t stopAt = -1;  // the piece (counted from 1) whose end fails the copy
  ScopedOverride<std::function<bool(std::int64_t)>> probe{CopyPieceProbe, [this](std::int64_t copied) {
                                                            seen.push_back(copied);
                                                            return stopAt < 0 ||
                                                                   static_cast<std::int64_t>(seen.size()) < stopAt;
                                                          }};
};

struct SizeCase {
  const char* name;
  std::int64_t size;
};
const SizeCase Sizes[] = {{"empty", 0},          {"one byte", 1},         {"a piece less one", Piece - 1},
                          {"one piece", Piece},  {"a piece and one", Piece + 1},
                          {"several pieces", 3 * Piece + 77}};

// The pages of an open file the system still has to write: cachestat(2),
// which the C library does not declare yet; -1 where the kernel lacks it.
std::int64_t dirtyPagesOf(int descriptor) {
  struct {
    std::uint64_t off = 0, len = 0;  // 0: to the end of the file
  } range;
  struct {
    std::uint64_t cache, dirty, writeback, evicted, recentlyEvicted;
  } stat{};
  constexpr long Cachestat = 451;
  if (::syscall(Cachestat, descriptor, &range, &stat, 0) != 0) return -1;
  return static_cast<std::int64_t>(stat.dirty);
}

} // namespace

// The bytes of a source from an offset, between bytes the target already
// holds (some still in its buffer) and bytes written after the copy.
TEST(FilePieces, EverySizeAroundAPieceArrivesWholeAndInPlace) {
  QTemporaryDir dir;
  constexpr std::int64_t Offset = 7;
  const QByteArray source = pattern(3 * Piece + 100);
  const QString sourcePath = dir.filePath("origine.bin");
  ASSERT_TRUE(writeFile(sourcePath, source));
  for (const SizeCase& c : Sizes) {
    const QByteArray expected = "testa" + source.mid(Offset, c.size) + "coda";
    QFile in(sourcePath);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));

    // Into a file: within the kernel.
    const QString targetPath = dir.filePath("copia.bin");
    {
      ProbeLog log;
      QFile out(targetPath);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write("testa");  // still in the file's buffer
      const PieceCopy copy = CopyFileBytes(in, Offset, c.size, out);
      EXPECT_TRUE(copy.ok) << c.name << ": " << copy.error.toStdString();
      EXPECT_EQ(copy.copied, c.size) << c.name;
      EXPECT_EQ(out.pos(), 5 + c.size) << c.name;
      out.write("coda");
      out.close();
      EXPECT_TRUE(readFile(targetPath) == expected) << c.name;
      // One report per piece at most a piece apart, the last at the end.
      EXPECT_GE(log.seen.size(), static_cast<std::size_t>((c.size + Piece - 1) / Piece)) << c.name;
      std::int64_t before = 0;
      for (std::int64_t copied : log.seen) {
        EXPECT_GT(copied, before) << c.name;
        EXPECT_LE(copied - before, Piece) << c.name;
        before = copied;
      }
      EXPECT_EQ(before, c.size) << c.name;
    }

    // Into memory: through the buffer.
    {
      ProbeLog log;
      QBuffer out;
      out.open(QIODevice::WriteOnly);
      out.write("testa");
      const PieceCopy copy = CopyFileBytes(in, Offset, c.size, out);
      EXPECT_TRUE(copy.ok) << c.name << ": " << copy.error.toStdString();
      out.write("coda");
      EXPECT_TRUE(out.data() == expected) << c.name;
      EXPECT_EQ(log.seen.size(), static_cast<std::size_t>((c.size + Piece - 1) / Piece)) << c.name;
    }
    // The source's own position is left alone.
    EXPECT_EQ(in.pos(), 0) << c.name;
  }
}

TEST(FilePieces, FailuresAreReportedNeverPassedForACopy) {
  QTemporaryDir dir;
  const QByteArray source = pattern(2 * Piece + 10);
  const QString sourcePath = dir.filePath("origine.bin");
  ASSERT_TRUE(writeFile(sourcePath, source));
  QFile in(sourcePath);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));

  struct Case {
    const char* name;
    std::int64_t position;
    std::int64_t size;
    std::function<PieceCopy(std::int64_t, std::int64_t)> copy;
    bool writeFailed;
  };
  auto intoFile = [&](std::int64_t position, std::int64_t size) {
    QFile out(dir.filePath("copia.bin"));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    return CopyFileBytes(in, position, size, out);
  };
  auto intoMemory = [&](std::int64_t position, std::int64_t size) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    return CopyFileBytes(in, position, size, out);
  };
  const std::vector<Case> cases = {
      {"a source shorter than the copy, into a file", Piece, Piece + 11, intoFile, false},
      {"a source shorter than the copy, into memory", Piece, Piece + 11, intoMemory, false},
      {"a start past the end", 3 * Piece, 1, intoFile, false},
      {"a full disk",
       0,
       2 * Piece + 10,
       [&](std::int64_t position, std::int64_t size) {
         QFile out(QStringLiteral("/dev/full"));
         out.open(QIODevice::WriteOnly);
         return CopyFileBytes(in, position, size, out);
       },
       true},
      {"a file size limit half-way",
       0,
       2 * Piece + 10,
       [&](std::int64_t position, std::int64_t size) {
         testing_support::FileSizeLimit limit(Piece + Piece / 2);
         return intoFile(position, size);
       },
       true},
      {"a target not open for writing",
       0,
       10,
       [&](std::int64_t position, std::int64_t size) {
         QBuffer out;
         return CopyFileBytes(in, position, size, out);
       },
       true},
  };
  for (const Case& c : cases) {
    const PieceCopy copy = c.copy(c.position, c.size);
    EXPECT_FALSE(copy.ok) << c.name;
    EXPECT_FALSE(copy.error.isEmpty()) << c.name;
    EXPECT_EQ(copy.writeFailed, c.writeFailed) << c.name;
    EXPECT_LT(copy.copied, c.size) << c.name;
  }

  QFile closed(sourcePath);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  EXPECT_FALSE(CopyFileBytes(closed, 0, 1, out).ok);

  // A probe that stops the copy at the end of the second piece.
  for (bool kernel : {true, false}) {
    ProbeLog log;
    log.stopAt = 2;
    const PieceCopy copy = kernel ? intoFile(0, source.size()) : intoMemory(0, source.size());
    EXPECT_FALSE(copy.ok);
    EXPECT_TRUE(copy.writeFailed);
    EXPECT_EQ(copy.copied, 2 * Piece);
    EXPECT_EQ(log.seen.size(), 2u);
  }
}

TEST(FilePieces, ACopyUnderAnotherNameIsWholeOrNotThere) {
  QTemporaryDir dir;
  const QByteArray source = pattern(2 * Piece + 3);
  const QString sourcePath = dir.filePath("origine.bin");
  ASSERT_TRUE(writeFile(sourcePath, source));
  ASSERT_TRUE(QFile::setPermissions(sourcePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  const QString target = dir.filePath("copia.bin");
  const QByteArray old = "il contenuto di prima";
  ASSERT_TRUE(writeFile(target, old));

  {  // Stopped after its first piece: the old target, and nothing beside it.
    ProbeLog log;
    log.stopAt = 1;
    const PieceCopy copy = CopyFileAtomically(sourcePath, target);
    EXPECT_FALSE(copy.ok);
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }
  {  // A full disk: the same, also through the program's copy of a file.
    testing_support::FileSizeLimit limit(Piece);
    EXPECT_FALSE(CopyFileAtomically(sourcePath, target).ok);
    EXPECT_EQ(readFile(target), old);
    EXPECT_FALSE(CopyFileTo(sourcePath, target));
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }

  const PieceCopy copy = CopyFileAtomically(sourcePath, target);
  ASSERT_TRUE(copy.ok) << copy.error.toStdString();
  EXPECT_TRUE(readFile(target) == source);
  EXPECT_EQ(QFileInfo(target).permissions(), QFileInfo(sourcePath).permissions());

  // A symbolic link at the target is replaced; the file it led to stays.
  const QString other = dir.filePath("altro.bin");
  ASSERT_TRUE(writeFile(other, old));
  const QString link = dir.filePath("collegamento.bin");
  ASSERT_TRUE(QFile::link(other, link));
  ASSERT_TRUE(CopyFileAtomically(sourcePath, link).ok);
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(readFile(link) == source);
  EXPECT_EQ(readFile(other), old);

  EXPECT_FALSE(CopyFileAtomically(dir.filePath("manca.bin"), dir.filePath("nuovo.bin")).ok);
  EXPECT_FALSE(CopyFileAtomically(dir.path(), dir.filePath("nuovo.bin")).ok);
  EXPECT_FALSE(QFile::exists(dir.filePath("nuovo.bin")));
}

// A copy into a file that is flushed to the disk when it is committed (a saved
// document) starts the writing of its bytes every few pieces while it goes on,
// so that the flush at the end finds them on their way or written: at most the
// last step's pages are still waiting when the copy ends. The bytes arrive whole.
TEST(FilePieces, ACopyIntoAFileToCommitStartsWritingItsPiecesAsItGoes) {
  QTemporaryDir dir;
  struct statfs where {};
  constexpr long TmpfsMagic = 0x01021994;
  if (::statfs(QFile::encodeName(dir.path()).constData(), &where) != 0 || where.f_type == TmpfsMagic)
    GTEST_SKIP() << "a folder in memory writes nothing to a disk";
  const std::int64_t size = 4 * CopyWriteBackBytes + 4099;
  const QByteArray bytes = pattern(size, 5);
  ASSERT_TRUE(writeFile(dir.filePath("origine.bin"), bytes));
  QFile in(dir.filePath("origine.bin"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QSaveFile out(dir.filePath("salvato.bin"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  ASSERT_EQ(out.write("testa", 5), 5);
  ASSERT_TRUE(CopyFileBytes(in, 0, size, out).ok);
  const std::int64_t dirty = dirtyPagesOf(static_cast<int>(out.handle()));
  if (dirty < 0) GTEST_SKIP() << "the kernel does not tell a file's pages";
  const std::int64_t pages = (size + 5 + 4095) / 4096;
  EXPECT_LE(dirty, CopyWriteBackBytes / 4096 + 2) << "of " << pages;
  ASSERT_TRUE(out.commit());
  EXPECT_TRUE(readFile(dir.filePath("salvato.bin")) == "testa" + bytes);
}

namespace {

// Copies by descriptors: within the kernel between two files, through the
// buffer where the kernel does not copy (into memory), every size around a
// piece boundary, and a source that ends before the size asked for.
QByteArray descriptorCopyPattern(qsizetype size) {
  QByteArray bytes(size, '\0');
  for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
  return bytes;
}

QByteArray bytesOfDescriptor(int fd) {
  QByteArray bytes;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got <= 0) return bytes;
    bytes.append(buffer, got);
    at += got;
  }
}

TEST(DescriptorCopy, CopiesEveryByteIntoAFileOrIntoMemory) {
  QTemporaryDir dir;
  const QString sourcePath = dir.filePath(QStringLiteral("sorgente"));
  for (const std::int64_t size : {std::int64_t(0), std::int64_t(1), CopyPieceBytes - 1, CopyPieceBytes,
                                  CopyPieceBytes + 1, 2 * CopyPieceBytes + 17}) {
    const QByteArray bytes = descriptorCopyPattern(size);
    QFile source(sourcePath);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(source.write(bytes), size);
    source.close();
    const int in = ::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    // A file beside the source (the kernel copies), and a file in memory on
    // another file system (the buffer copies where the kernel will not).
    const int file = ::open(QFile::encodeName(dir.filePath(QStringLiteral("copia"))).constData(),
                            O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int memory = ::memfd_create("copia", MFD_CLOEXEC);
    for (const int out : {file, memory}) {
      ASSERT_GE(out, 0);
      EXPECT_TRUE(CopyDescriptorBytes(in, out, size)) << size;
      EXPECT_EQ(bytesOfDescriptor(out), bytes) << size;
      EXPECT_EQ(::lseek(in, 0, SEEK_CUR), 0);
      ::close(out);
    }
    ::close(in);
  }
}

TEST(DescriptorCopy, ASourceThatEndsEarlyFailsTheCopy) {
  QTemporaryDir dir;
  const QString sourcePath = dir.filePath(QStringLiteral("corto"));
  QFile source(sourcePath);
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  ASSERT_EQ(source.write("corto"), 5);
  source.close();
  const int in = ::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_CLOEXEC);
  const int file = ::open(QFile::encodeName(dir.filePath(QStringLiteral("copia"))).constData(),
                          O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int memory = ::memfd_create("copia", MFD_CLOEXEC);
  ASSERT_GE(in, 0);
  for (const int out : {file, memory}) {
    ASSERT_GE(out, 0);
    EXPECT_FALSE(CopyDescriptorBytes(in, out, 6));
    ::close(out);
  }
  ::close(in);
}

} // namespace
