/*
 * Checks the helpers that read a whole stream as text or hex, preview the text behind a
 * length-prefixed part, and decode or escape a stream in place. The tests build small in-memory
 * streams, often positioned away from the start, to show that whole-stream helpers ignore the
 * position. Null, closed, read-only and wrongly sized streams have their own expected results.
 */
#include "foundation/stream_text.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The length prefix as the preview reads it: four bytes, lowest first.
QByteArray lengthWord(quint32 n) {
  QByteArray word(4, '\0');
  qToLittleEndian(n, word.data());
  return word;
}

// An open read-write buffer over `bytes`, at position `pos`.
struct Stream {
  // data is declared before buffer and so is built first; the buffer keeps a pointer to it.
  explicit Stream(const QByteArray& bytes, qint64 pos = 0) : data(bytes), buffer(&data) {
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(pos);
  }
  QByteArray data;
  QBuffer buffer;
};

}  // namespace

TEST(StreamText, StreamToStringReadsFromTheStart) {
  // The explicit length 5 keeps the zero byte inside the text; without it the literal would end
  // after ab.
  Stream s(QByteArray("ab\0cd", 5), 3);
  EXPECT_EQ(StreamToString(&s.buffer), std::string("ab\0cd", 5));
  EXPECT_EQ(StreamToString(nullptr), "");
  QBuffer closed;
  EXPECT_EQ(StreamToString(&closed), "");
}

TEST(StreamTextPreview, ShowsTheTextAfterTheLengthPrefixedPart) {
  Stream s(lengthWord(3) + "xyz" + "the text");
  EXPECT_EQ(StreamTextPreview(&s.buffer), "the text");

  Stream longText(lengthWord(0) + QByteArray(500, 'q'));
  EXPECT_EQ(StreamTextPreview(&longText.buffer), std::string(400, 'q'));

  // The length 4 and its word fill all 8 bytes: a valid stream with no text left, so the result is
  // empty and not the bug form.
  Stream nothingAfter(lengthWord(4) + "abcd");
  EXPECT_EQ(StreamTextPreview(&nothingAfter.buffer), "");

  EXPECT_EQ(StreamTextPreview(nullptr), "");
}

TEST(StreamTextPreview, UntrustedLengthGivesTheBugForm) {
  struct Case {
    const char* name;
    QByteArray bytes;
    std::string expected;
  };
  // The stream has 504 bytes, fewer than the 600 claimed. The 400 shown include the length word,
  // so 396 are z.
  const QByteArray big = lengthWord(600) + QByteArray(500, 'z');
  // A length must be smaller than the whole stream, so 7 in a 7-byte stream already fails. Adding
  // 4 to 0xFFFFFFFF in 32 bits would wrap to 3 and look valid.
  const Case cases[] = {
      {"larger than the stream", lengthWord(20) + "abc", "(bug)" + lengthWord(20).toStdString() + "abc"},
      {"equal to the stream size", lengthWord(7) + "abc", "(bug)" + lengthWord(7).toStdString() + "abc"},
      {"all ones (would overflow a 32-bit sum)", lengthWord(0xFFFFFFFF) + "abc",
       "(bug)" + lengthWord(0xFFFFFFFF).toStdString() + "abc"},
      {"no whole word", QByteArray("ab"), "(bug)ab"},
      {"empty", QByteArray(), "(bug)"},
      {"400 bytes at most", big, "(bug)" + big.left(400).toStdString()},
  };
  for (const auto& c : cases) {
    Stream s(c.bytes);
    EXPECT_EQ(StreamTextPreview(&s.buffer), c.expected) << c.name;
  }
}

TEST(StreamTextPreview, UnreadableStream) {
  QByteArray bytes = lengthWord(1) + "ab";
  QBuffer closed(&bytes);
  // A closed buffer has a marker of its own, distinct from the one for a bad length.
  EXPECT_EQ(StreamTextPreview(&closed), "bugST1");
}

TEST(StreamText, DecodedText) {
  Stream s("a&lt;b&&c&amp;d&#65;");
  // The doubled & comes out as a single one, and the numeric &#65; becomes A.
  EXPECT_EQ(StreamDecodedText(&s.buffer), "a<b&c&dA");
  EXPECT_EQ(StreamDecodedText(nullptr), "");
}

TEST(StreamText, DecodeAndEscapeReplaceTheContent) {
  Stream decoded("note&gt; &eacute;t&eacute;", 5);
  ASSERT_TRUE(DecodeStreamEntities(&decoded.buffer));
  // The accented letter is written as the single Latin-1 byte E9, not as two UTF-8 bytes.
  EXPECT_EQ(decoded.buffer.data(), QByteArray("note> \xE9t\xE9"));
  EXPECT_EQ(decoded.buffer.pos(), 0);
  EXPECT_EQ(decoded.buffer.readAll(), QByteArray("note> \xE9t\xE9"));

  Stream escaped("a<b&c>", 3);
  ASSERT_TRUE(HtmlEscapeStream(&escaped.buffer));
  // The ampersand becomes a numeric entity, while the angle brackets get named ones.
  EXPECT_EQ(escaped.buffer.data(), QByteArray("a&lt;b&#38;c&gt;"));
  EXPECT_EQ(escaped.buffer.pos(), 0);
}

TEST(StreamText, DecodeShortensAFile) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  file.write("x&amp;y&amp;z");
  ASSERT_TRUE(DecodeStreamEntities(&file));
  // 13 bytes shrink to 5, so the file must also be cut; otherwise the old tail would follow the
  // new text.
  EXPECT_EQ(file.size(), 5);
  EXPECT_EQ(file.pos(), 0);
  EXPECT_EQ(file.readAll(), QByteArray("x&y&z"));
}

TEST(StreamText, ReplacingNeedsAWritableStream) {
  QByteArray bytes("a&lt;b");
  QBuffer readOnly(&bytes);
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_FALSE(DecodeStreamEntities(&readOnly));
  EXPECT_FALSE(HtmlEscapeStream(&readOnly));
  // The refusal must come before anything is changed.
  EXPECT_EQ(bytes, QByteArray("a&lt;b"));
  EXPECT_FALSE(DecodeStreamEntities(nullptr));
}

TEST(StreamHex, WholeContentAsLowerCaseHex) {
  // The literal is split before A because A is a hex digit and would otherwise be read as part of
  // \x10.
  Stream s(QByteArray("\x00\xFF\x10" "A", 4), 2);
  EXPECT_EQ(StreamToHex(&s.buffer), "00ff1041");
  EXPECT_EQ(StreamToHex(nullptr), "");
}

TEST(StreamHex, WritesAtThePositionAndGoesBack) {
  Stream s("......", 1);
  HexToStream("4142c", &s.buffer);  // the odd last digit is ignored
  // 41 and 42 overwrite the two bytes from position 1 on; nothing is inserted, so the length stays
  // 6.
  EXPECT_EQ(s.buffer.data(), QByteArray(".AB..."));
  EXPECT_EQ(s.buffer.pos(), 1);

  Stream roundTrip("");
  HexToStream("00ff7F", &roundTrip.buffer);
  // Upper-case digits are accepted on the way in but come back in lower case.
  EXPECT_EQ(StreamToHex(&roundTrip.buffer), "00ff7f");
}
