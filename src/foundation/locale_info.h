#pragma once
// What the speller and the text box ask about a language, by its numeric
// language identifier (1040 Italian, 1033 English (US), ...).

#include <QString>

// The language's name in the program's language (Italian); empty for an
// identifier no table knows.
QString LocaleLanguageName(int localeId);
// The language's 8-bit code page; 1252 (the system's) for unknown identifiers.
int LocaleCodePage(int localeId);
// The font character set of that code page (0 for 1252 and unknown ones).
int LocaleCharset(int localeId);
