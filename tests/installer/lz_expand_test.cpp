// Expansion of compressed image files, on fixtures made by hand from the
// format's byte layout, and plain files copied as they are.

#include "installer/lz_expand.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Magic, mode 'A', the name's missing last character, the stated size.
QByteArray header(quint32 size) {
  QByteArray bytes("SZDD\x88\xF0\x27\x33", 8);
  bytes += 'A';
  bytes += 't';
  for (int shift = 0; shift < 32; shift += 8)
    bytes += static_cast<char>((size >> shift) & 0xFF);
  return bytes;
}

LzExpansion expand(const QByteArray& input, QByteArray& output) {
  QBuffer in;
  in.setData(input);
  in.open(QIODevice::ReadOnly);
  output.clear();
  QBuffer out(&output);
  out.open(QIODevice::WriteOnly);
  return LzExpand(in, out);
}

// "ABC" as literals, then a reference back to them that overlaps what it
// writes, then a literal.
QByteArray repeatFixture() {
  QByteArray data = header(13);
  data += '\x17';           // flags 0001 0111: literal, literal, literal, reference, literal
  data += "ABC";            // ring 4080..4082
  data += "\xF0\xF6";       // position 0xF0 | 0xF0 << 4 = 4080, length 6 + 3 = 9
  data += '!';
  return data;
}

TEST(LzExpand, ExpandsHandMadeFixtures) {
  QByteArray out;
  LzExpansion result = expand(repeatFixture(), out);
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(result.compressed);
  EXPECT_EQ(out, QByteArray("ABCABCABCABC!"));
  EXPECT_EQ(result.written, 13);

  // The ring starts as blanks: a reference before anything was written.
  QByteArray blanks = header(4);
  blanks += '\x02';         // reference, literal
  blanks += QByteArray("\x00\x00", 2);  // position 0, length 3
  blanks += 'x';
  result = expand(blanks, out);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(out, QByteArray("   x"));

  // The write position wraps at the end of the ring: the 17th byte lands at
  // position 0, which a reference then reads.
  QByteArray wrap = header(23);
  const QByteArray letters("abcdefghijklmnopqrst");
  wrap += '\xFF';
  wrap += letters.left(8);
  wrap += '\xFF';
  wrap += letters.mid(8, 8);  // positions 4088..4095
  wrap += '\x0F';              // four literals, then a reference
  wrap += letters.mid(16, 4);  // positions 0..3
  wrap += QByteArray("\x00\x00", 2);  // position 0, length 3
  result = expand(wrap, out);
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(out, letters + "qrs");
}

TEST(LzExpand, StatedSizeBoundsTheOutput) {
  QByteArray out;
  // More data than the stated size: the output stops at the size.
  QByteArray data = repeatFixture();
  data[10] = 5;
  LzExpansion result = expand(data, out);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(out, QByteArray("ABCAB"));

  // Data that ends before the stated size is a failure, in the middle of a
  // group or of a reference.
  data = repeatFixture();
  data[10] = 100;
  EXPECT_FALSE(expand(data, out).ok);
  EXPECT_FALSE(expand(repeatFixture().left(header(0).size() + 5), out).ok);
  // A stated size of 4 GiB with a handful of bytes: no allocation follows it.
  data = repeatFixture();
  data[10] = data[11] = data[12] = data[13] = '\xFF';
  result = expand(data, out);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(out, QByteArray("ABCABCABCABC!"));
  // A header cut short.
  EXPECT_FALSE(expand(header(3).left(11), out).ok);
}

TEST(LzExpand, PlainFilesAreCopied) {
  for (const QByteArray& plain : {QByteArray(), QByteArray("SZ"), QByteArray("SZDD\x88\xF0\x27\x33X and more", 19),
                                  QByteArray(200000, 'p')}) {
    QByteArray out;
    const LzExpansion result = expand(plain, out);
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.compressed);
    EXPECT_EQ(out, plain);
  }
}

TEST(LzExpand, FailedFileExpansionLeavesNoTarget) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("a.tx_"));
  const QString target = dir.filePath(QStringLiteral("a.txt"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(repeatFixture());
  file.close();
  LzExpansion result = LzExpandFile(source, target);
  ASSERT_TRUE(result.ok);
  QFile expanded(target);
  ASSERT_TRUE(expanded.open(QIODevice::ReadOnly));
  EXPECT_EQ(expanded.readAll(), QByteArray("ABCABCABCABC!"));
  expanded.close();
  // The permissions are the ones asked for, never the source's: a file open
  // to everyone in the image is 0644 once installed, a program 0755.
  const auto everyone = QFileDevice::Permissions(0x7777);
  ASSERT_TRUE(QFile::setPermissions(source, everyone));
  ASSERT_TRUE(LzExpandFile(source, target).ok);
  EXPECT_EQ(QFile::permissions(target), InstalledFilePermissions);
  ASSERT_TRUE(LzExpandFile(source, target, InstalledProgramPermissions).ok);
  EXPECT_EQ(QFile::permissions(target), InstalledProgramPermissions);

  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(repeatFixture().left(18));
  file.close();
  const QString other = dir.filePath(QStringLiteral("b.txt"));
  EXPECT_FALSE(LzExpandFile(source, other).ok);
  EXPECT_FALSE(QFile::exists(other));
  EXPECT_FALSE(LzExpandFile(dir.filePath(QStringLiteral("missing")), other).ok);
}

} // namespace
