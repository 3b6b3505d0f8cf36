// Feeds arbitrary bytes to the character-reference decoders and the other
// readers of stored text: none may crash, read outside its input or hang.

#include "foundation/html_entities.h"
#include "foundation/stream_text.h"
#include "foundation/text_utils.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  DecodeEntities(text);
  EntitiesToBrackets(text);
  DecodeOneLine(text);
  DecodeOneLine(EncodeOneLine(text));

  // The range decoder over a copy of exactly the input, so that a read past
  // its end is caught.
  {
    auto bytes = std::make_unique<char[]>(size + 1);
    if (size > 0) std::memcpy(bytes.get(), data, size);
    DecodeEntitiesRange(bytes.get(), bytes.get() + size);
  }

  // The zero-terminated form of DecodeEntityAt, up to the first 0 byte.
  {
    const std::string terminated = text.c_str();
    const char* p = terminated.c_str();
    while (*p != '\0') DecodeEntityAt(p);
  }

  {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    StreamTextPreview(&buffer);
    StreamDecodedText(&buffer);
    DecodeStreamEntities(&buffer);
  }

  // ReplaceAll must end for any pattern and replacement: the first byte gives
  // their lengths, then pattern, replacement and the text follow.
  if (size >= 1) {
    const std::size_t patternLength = data[0] & 0x07;
    const std::size_t replacementLength = data[0] >> 4;
    if (1 + patternLength + replacementLength <= size) {
      const std::string pattern = text.substr(1, patternLength);
      const std::string replacement = text.substr(1 + patternLength, replacementLength);
      std::string rest = text.substr(1 + patternLength + replacementLength);
      ReplaceAll(rest, pattern, replacement);
    }
  }
  return 0;
}
