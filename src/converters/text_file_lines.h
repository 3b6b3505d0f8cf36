#pragma once
// Text files read for an import: the bytes of a file as lines of the
// document's code page. A file that is valid UTF-8 (with or without its byte
// order mark), or UTF-16 with its byte order mark, is read as such and
// converted, a character the code page lacks becoming "?"; any other file is
// taken to be in the code page already. No 0 byte is kept: it would end a
// page's text.
// CR LF, LF and CR end a line; a last line without its end counts, and an
// empty file has no line.

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

// A text file's bytes in the code page, whole.
struct TextFileText {
  std::string text;
  bool lossy = false;  // characters of a UTF-8 file that the code page lacks became "?"
  int lostChars = 0;   // how many
};

struct TextFileLines {
  std::vector<std::string> lines;
  bool lossy = false;  // characters of a UTF-8 file that the code page lacks became "?"
  int lostChars = 0;   // how many
};

// False when the file cannot be read (missing, a folder, no permission).
bool ReadTextFile(const QString& fileName, int codePage, TextFileText& result);
TextFileText TextOfBytes(const QByteArray& bytes, int codePage);
bool ReadTextFileLines(const QString& fileName, int codePage, TextFileLines& result);
// The same over bytes already read.
TextFileLines TextLinesOfBytes(const QByteArray& bytes, int codePage);
// Splits code-page text at CR LF, LF and CR.
std::vector<std::string> SplitTextLines(std::string_view text);

// Calls line(view) for each line of the text, as SplitTextLines splits it,
// without copying a line.
template <class LineFunction>
void ForEachTextLine(std::string_view text, LineFunction&& line) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    line(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) line(text.substr(start));
}
