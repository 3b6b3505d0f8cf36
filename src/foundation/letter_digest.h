#pragma once
// The letter form of digests: n bytes written as 2n capital letters "A" to
// "P", low nibble first. Zero bytes are first made 1, so a digest never holds
// a byte that would end a zero-terminated text.

#include <string>

// Replaces each zero among the first n bytes by 1.
void NonZeroBytes(char* buffer, int n);
// The first n bytes as 2n letters: "A" + low nibble, then "A" + high nibble.
std::string BytesToLetters(const char* buffer, int n);
// The MD5 digest of the text's bytes, zeros made 1, its first n bytes (at
// most the 16 there are) as letters. A hypertext's edit password is kept as
// letters 3 to 16 of Md5Letters(password, 16).
std::string Md5Letters(const std::string& text, int n);
