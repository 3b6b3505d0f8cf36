#pragma once
// Whole-stream text routines. A stream is any QIODevice (a QBuffer for the
// in-memory blocks of document objects); the content is handled as 8-bit
// bytes, one byte one character.

#include <string>

class QBuffer;
class QIODevice;

// The whole content from position 0; empty for nil or a closed stream.
std::string StreamToString(QIODevice* stream);
// The text part of an object's attribute block, which starts with its length
// as a 32-bit little-endian word: up to 400 bytes after that part. When the
// word is not less than the stream's size, "(bug)" and up to 400 bytes from
// position 0 ("bugST1" when those cannot be read). Empty for nil.
std::string StreamTextPreview(QIODevice* stream);
// The whole content of the buffer with character references decoded
// (DecodeEntitiesRange); empty for nil.
std::string StreamDecodedText(const QBuffer* stream);
// Replaces the stream's content by its text with references decoded, and
// leaves it at position 0. Works on QBuffer and file devices; false (content
// untouched) for nil, closed or other streams.
bool DecodeStreamEntities(QIODevice* stream);
// Replaces the stream's content by its text with "&" -> "&#38;", "<" ->
// "&lt;" and ">" -> "&gt;", and leaves it at position 0. Same streams as
// DecodeStreamEntities.
bool HtmlEscapeStream(QIODevice* stream);

// The whole content as two lower-case hex digits per byte (read from position
// 0, whatever the position was).
std::string StreamToHex(QIODevice* stream);
// Writes one byte per two hex digits of the text (high digit first; a last
// odd digit is ignored, non-hex characters count as 0) at the stream's
// position, then puts the position back.
void HexToStream(const std::string& text, QIODevice* stream);
