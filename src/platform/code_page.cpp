#include "platform/code_page.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct CodePageTable {
  std::array<char16_t, 256> toUnicode{};
  std::unordered_map<char16_t, unsigned char> fromUnicode;
};

CodePageTable buildTable(int codePage) {
  CodePageTable table;
  const std::string name = "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open("UTF-16LE", name.c_str());
  std::array<bool, 256> defined{};
  for (int b = 0; b < 256; ++b) {
    if (cd == reinterpret_cast<iconv_t>(-1)) break;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(b);
    char* inPtr = &in;
    size_t inLeft = 1;
    char buf[8];
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && sizeof buf - outLeft == 2) {
      table.toUnicode[b] = static_cast<char16_t>(static_cast<unsigned char>(buf[0]) |
                                                 (static_cast<unsigned char>(buf[1]) << 8));
      defined[b] = true;
      table.fromUnicode.emplace(table.toUnicode[b], static_cast<unsigned char>(b));
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  // An undefined byte stands for the character of the same value, unless a
  // defined byte already maps there; then it takes a private-use character,
  // so that every byte still comes back as itself.
  for (int b = 0; b < 256; ++b) {
    if (defined[b]) continue;
    char16_t standIn = static_cast<char16_t>(b);
    if (table.fromUnicode.count(standIn)) standIn = static_cast<char16_t>(0xF700 + b);
    table.toUnicode[b] = standIn;
    table.fromUnicode.emplace(standIn, static_cast<unsigned char>(b));
  }
  return table;
}

const CodePageTable& tableFor(int codePage) {
  if (!isSupportedCodePage(codePage)) codePage = DefaultCodePage;
  static std::array<CodePageTable, 9> tables;
  static std::array<std::once_flag, 9> once;
  const int slot = codePage - 1250;
  std::call_once(once[slot], [&] { tables[slot] = buildTable(codePage); });
  return tables[slot];
}

} // namespace

bool isSupportedCodePage(int codePage) { return codePage >= 1250 && codePage <= 1258; }

QString toUnicode(std::string_view bytes, int codePage) {
  const auto& table = tableFor(codePage);
  QString result(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = result.data();
  for (unsigned char b : bytes) *out++ = QChar(table.toUnicode[b]);
  return result;
}

namespace {

// One pass of fromUnicode; returns how many characters became '?'. A
// character outside the 16-bit range (a surrogate pair) is one character and
// one '?'.
int convertChars(const QString& text, const CodePageTable& table, std::string& result) {
  int lost = 0;
  result.clear();
  result.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch.unicode() < 0x80) {  // ASCII is the same in every supported code page
      result.push_back(static_cast<char>(ch.unicode()));
      continue;
    }
    auto it = table.fromUnicode.find(ch.unicode());
    if (it != table.fromUnicode.end()) {
      result.push_back(static_cast<char>(it->second));
      continue;
    }
    result.push_back('?');
    ++lost;
    if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  }
  return lost;
}

} // namespace

std::string fromUnicode(const QString& text, int codePage, bool* lossy) {
  const auto& table = tableFor(codePage);
  std::string result;
  int lost = convertChars(text, table, result);
  if (lost > 0) {
    // A letter followed by its combining accent (as some systems and web
    // pages hand text over) is held by the code page's accented letter.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    std::string composedBytes;
    if (composed != text) {
      const int composedLost = convertChars(composed, table, composedBytes);
      if (composedLost < lost) {
        lost = composedLost;
        result.swap(composedBytes);
      }
    }
  }
  if (lost > 0 && lossy) *lossy = true;
  return result;
}

bool decodeNamedEncoding(std::string_view bytes, const char* name, QString& text) {
  iconv_t cd = iconv_open("UTF-8", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  // iconv takes a non-const input pointer but does not write through it.
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
    utf8.append(buffer, static_cast<size_t>(out - buffer));
    if (done != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // An invalid or cut-off sequence: one byte is passed over and shown as
    // the replacement character.
    utf8 += "\xEF\xBF\xBD";
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  return true;
}

QChar byteToChar(unsigned char byte, int codePage) { return QChar(tableFor(codePage).toUnicode[byte]); }

int charToByte(QChar ch, int codePage) {
  const auto& table = tableFor(codePage);
  auto it = table.fromUnicode.find(ch.unicode());
  return it == table.fromUnicode.end() ? -1 : it->second;
}

int codePageForCharset(int charset) {
  switch (charset) {
    case 238: return 1250;
    case 204: return 1251;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 163: return 1258;
    default: return 1252;
  }
}

int charsetForCodePage(int codePage) {
  switch (codePage) {
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    default: return 0;
  }
}

} // namespace platform
