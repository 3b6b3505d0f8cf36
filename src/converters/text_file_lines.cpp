#include "converters/text_file_lines.h"

#include "platform/code_page.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace {

bool isAscii(QByteArrayView bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

} // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachTextLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

namespace {

// Unicode text in the code page; each character the code page lacks is one
// "?" more than the text had.
TextFileText inCodePage(const QString& text, int codePage) {
  TextFileText result;
  result.text = platform::fromUnicode(text, codePage, &result.lossy);
  if (result.lossy)
    result.lostChars =
        static_cast<int>(std::count(result.text.begin(), result.text.end(), '?') - text.count(QLatin1Char('?')));
  return result;
}

// The text of the bytes: UTF-16 or UTF-8 in the code page, else the bytes
// as they are.
TextFileText decodedText(const QByteArray& bytes, int codePage) {
  // A UTF-16 file (what Notepad saves as "Unicode") says so by its byte
  // order mark.
  const bool littleEndian = bytes.startsWith("\xFF\xFE");
  if (littleEndian || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                         QStringDecoder::Flag::Stateless);
    return inCodePage(utf16.decode(QByteArrayView(bytes).sliced(2)), codePage);
  }
  const qsizetype skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  const QByteArrayView data(bytes.constData() + skip, bytes.size() - skip);
  if (!isAscii(data)) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError()) return inCodePage(text, codePage);
  }
  TextFileText result;
  result.text.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return result;
}

} // namespace

TextFileText TextOfBytes(const QByteArray& bytes, int codePage) {
  TextFileText result = decodedText(bytes, codePage);
  // A 0 byte would end the page's text there: none is kept.
  result.text.erase(std::remove(result.text.begin(), result.text.end(), '\0'), result.text.end());
  return result;
}

TextFileLines TextLinesOfBytes(const QByteArray& bytes, int codePage) {
  TextFileText read = TextOfBytes(bytes, codePage);
  TextFileLines result;
  result.lines = SplitTextLines(read.text);
  result.lossy = read.lossy;
  result.lostChars = read.lostChars;
  return result;
}

namespace {

// The file's bytes; false when it cannot be read.
bool readBytes(const QString& fileName, QByteArray& bytes) {
  if (QFileInfo(fileName).isDir()) return false;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bytes = file.readAll();
  return file.error() == QFileDevice::NoError;
}

} // namespace

bool ReadTextFile(const QString& fileName, int codePage, TextFileText& result) {
  QByteArray bytes;
  if (!readBytes(fileName, bytes)) return false;
  result = TextOfBytes(bytes, codePage);
  return true;
}

bool ReadTextFileLines(const QString& fileName, int codePage, TextFileLines& result) {
  QByteArray bytes;
  if (!readBytes(fileName, bytes)) return false;
  result = TextLinesOfBytes(bytes, codePage);
  return true;
}
