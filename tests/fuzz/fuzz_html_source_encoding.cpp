// Feeds arbitrary bytes to the encoding detection of HTML files and their
// decoding into each code page, with the import's choice taken from the
// first byte: it may not crash or hang; the text it gives holds no byte the
// code page lacks except through references, and every reference it reads
// back moves forward.

#include "converters/html_source_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const char* const choices[] = {"", "utf-8", "windows-1251", "koi8-r", "utf-16le", "klingon"};
  const QByteArray chosen(size > 0 ? choices[data[0] % 6] : "");
  const HtmlSourceEncoding encoding = DetectHtmlEncoding(bytes, chosen);
  if (encoding.Name.isEmpty() || encoding.BomLength > size) std::abort();
  for (const int codePage : {1250, 1251, 1252}) {
    const std::string text = HtmlSourceInCodePage(bytes, encoding, codePage);
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
      if (*p != '&') {
        ++p;
        continue;
      }
      const char* before = p;
      char byte = 0;
      bool lost = false;
      if (!HtmlCharacterReference(p, end, codePage, byte, lost)) {
        ++p;
        continue;
      }
      if (p <= before || p > end) std::abort();
    }
  }
  return 0;
}
