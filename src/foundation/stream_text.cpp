/*
 * Reads, previews and rewrites whole streams as raw bytes. The readers go through readableAtStart,
 * which rewinds the stream before anything is taken from it. The rewriting routines share
 * transformContent: it copies the content, runs a transformation on the copy and hands the
 * finished result to replaceContent. HexToStream stands apart, as it writes at the current
 * position and does not replace the rest.
 */
#include "foundation/stream_text.h"

#include "foundation/html_entities.h"
#include "foundation/little_endian.h"
#include "foundation/text_utils.h"

#include <QBuffer>
#include <QFileDevice>

namespace {

constexpr qint64 PreviewLength = 400;

// Besides testing the stream this moves it to position 0, and the callers read on from there
// without a seek of their own. Sequential devices are refused because they cannot be rewound.
bool readableAtStart(QIODevice* stream) {
  return stream != nullptr && stream->isOpen() && stream->isReadable() && !stream->isSequential() &&
         stream->seek(0);
}

// The whole content, or nothing when the stream cannot be read from its start.
bool readWhole(QIODevice* stream, QByteArray& bytes) {
  if (!readableAtStart(stream)) return false;
  bytes = stream->readAll();
  return true;
}

bool replaceContent(QIODevice* stream, const QByteArray& bytes) {
  if (auto* buffer = qobject_cast<QBuffer*>(stream)) {
    if (!buffer->isWritable()) return false;
    // Assigning the whole array also drops the old tail; the seek that follows resets a position
    // that may lie past the new end.
    buffer->buffer() = bytes;
    return buffer->seek(0);
  }
  if (auto* file = qobject_cast<QFileDevice*>(stream)) {
    if (!file->isWritable() || !file->seek(0)) return false;
    // Writing over a longer file leaves its old end in place, so the file is cut to the new
    // length: 7 bytes written over 10 would otherwise keep 3 old ones.
    if (file->write(bytes) != bytes.size() || !file->resize(bytes.size())) return false;
    return file->seek(0);
  }
  return false;
}

template <typename Transform>
bool transformContent(QIODevice* stream, Transform transform) {
  // Writability is tested before the read, so a read-only stream is turned down with its position
  // unmoved.
  if (stream == nullptr || !stream->isWritable()) return false;
  QByteArray bytes;
  if (!readWhole(stream, bytes)) return false;
  const std::string text = transform(bytes);
  return replaceContent(stream, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

std::string toStd(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

std::string StreamToString(QIODevice* stream) {
  QByteArray bytes;
  return readWhole(stream, bytes) ? toStd(bytes) : std::string();
}

std::string StreamTextPreview(QIODevice* stream) {
  if (stream == nullptr) return {};
  // The length word comes from a file: it is compared as an unsigned 32-bit
  // number in 64-bit arithmetic and only ever used to seek, so it can neither
  // overflow nor make us allocate more than the 400 bytes of the preview.
  const qint64 size = stream->size();
  if (readableAtStart(stream)) {
    std::uint32_t word = 0;
    if (DeviceReader(*stream).u32(word)) {
      const qint64 n = word;
      // With a size of 100, a word of 20 previews from position 24. A word of 97 is below the
      // size, but 4 + 97 lies past the end, so the preview is empty. A word of 200 falls through
      // to the "(bug)" text.
      if (n < size) {
        if (4 + n >= size) return {};
        if (!stream->seek(4 + n)) return {};
        return toStd(stream->read(PreviewLength));
      }
    }
  }
  // Reading the length word has moved the position, so the stream is rewound to show that word's
  // bytes as well.
  if (!stream->isReadable() || !stream->seek(0)) return "bugST1";
  char bytes[PreviewLength];
  const qint64 got = stream->read(bytes, PreviewLength);
  if (got < 0) return "bugST1";
  return "(bug)" + std::string(bytes, static_cast<std::size_t>(got));
}

std::string StreamDecodedText(const QBuffer* stream) {
  if (stream == nullptr) return {};
  const QByteArray& bytes = stream->data();
  return DecodeEntitiesRange(bytes.constData(), bytes.constData() + bytes.size());
}

bool DecodeStreamEntities(QIODevice* stream) {
  return transformContent(stream, [](const QByteArray& bytes) {
    return DecodeEntitiesRange(bytes.constData(), bytes.constData() + bytes.size());
  });
}

bool HtmlEscapeStream(QIODevice* stream) {
  return transformContent(stream, [](const QByteArray& bytes) {
    std::string out;
    out.reserve(static_cast<std::size_t>(bytes.size()));
    // Each source byte is looked at once, so the "&" of an inserted reference is not escaped
    // again: "a<b" gives "a&lt;b".
    for (const char c : bytes) {
      switch (c) {
        case '&': out += "&#38;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
      }
    }
    return out;
  });
}

std::string StreamToHex(QIODevice* stream) {
  QByteArray bytes;
  if (!readWhole(stream, bytes)) return {};
  return toStd(bytes.toHex());
}

void HexToStream(const std::string& text, QIODevice* stream) {
  if (stream == nullptr || !stream->isWritable()) return;
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(text.size() / 2));
  // Two digits make one byte: "4F" gives 4 * 16 + 15 = 79. The test on i + 1 stops before a last
  // digit without a partner.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    bytes += static_cast<char>(HexDigitValue(text[i]) * 16 + HexDigitValue(text[i + 1]));
  const qint64 start = stream->pos();
  stream->write(bytes);
  stream->seek(start);
}
