/*
 * Turns a text into capital letters: its MD5 digest is cut to n bytes, zero bytes become 1, and
 * each byte is written as two letters from A to P.
 */
#include "foundation/letter_digest.h"

#include <QByteArray>
#include <QCryptographicHash>

void NonZeroBytes(char* buffer, int n) {
  if (buffer == nullptr) return;
  for (int i = 0; i < n; ++i)
    if (buffer[i] == '\0') buffer[i] = '\1';
}

std::string BytesToLetters(const char* buffer, int n) {
  std::string letters;
  if (buffer == nullptr || n <= 0) return letters;
  letters.reserve(2 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto byte = static_cast<unsigned char>(buffer[i]);
    // The low half comes first: 0x4F gives "PE".
    letters += static_cast<char>('A' + (byte & 0x0F));
    letters += static_cast<char>('A' + (byte >> 4));
  }
  return letters;
}

std::string Md5Letters(const std::string& text, int n) {
  QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Md5);
  // An MD5 digest has 16 bytes, so the result has at most 32 letters; a negative n gives an empty
  // string.
  const int count = n < 0 ? 0 : (n > digest.size() ? static_cast<int>(digest.size()) : n);
  NonZeroBytes(digest.data(), count);
  return BytesToLetters(digest.constData(), count);
}
