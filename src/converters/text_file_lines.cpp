#include "converters/text_file_lines.h"

#include "platform/code_page.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace {

bool isAscii(const QByteArray& bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

} // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

TextFileLines TextLinesOfBytes(const QByteArray& bytes, int codePage) {
  TextFileLines result;
  QByteArray data = bytes;
  const bool bom = data.startsWith("\xEF\xBB\xBF");
  if (bom) data.remove(0, 3);
  if (!isAscii(data)) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError()) {
      const std::string converted = platform::fromUnicode(text, codePage, &result.lossy);
      // Each character the code page lacks is one "?" more than the text had.
      if (result.lossy)
        result.lostChars = static_cast<int>(std::count(converted.begin(), converted.end(), '?') - text.count(QLatin1Char('?')));
      result.lines = SplitTextLines(converted);
      return result;
    }
  }
  result.lines = SplitTextLines(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
  return result;
}

bool ReadTextFileLines(const QString& fileName, int codePage, TextFileLines& result) {
  if (QFileInfo(fileName).isDir()) return false;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  result = TextLinesOfBytes(bytes, codePage);
  return true;
}
