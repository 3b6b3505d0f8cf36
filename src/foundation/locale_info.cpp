#include "foundation/locale_info.h"

#include "platform/code_page.h"

#include <algorithm>
#include <iterator>

namespace {

struct LanguageName {
  int primary;  // low ten bits of the identifier
  const char* name;
};

// Names go by primary language: every English variant is "Inglese".
constexpr LanguageName Languages[] = {
    {0x01, "Arabo"},      {0x02, "Bulgaro"},    {0x03, "Catalano"},   {0x05, "Ceco"},
    {0x06, "Danese"},     {0x07, "Tedesco"},    {0x08, "Greco"},      {0x09, "Inglese"},
    {0x0A, "Spagnolo"},   {0x0B, "Finlandese"}, {0x0C, "Francese"},   {0x0D, "Ebraico"},
    {0x0E, "Ungherese"},  {0x0F, "Islandese"},  {0x10, "Italiano"},   {0x13, "Olandese"},
    {0x14, "Norvegese"},  {0x15, "Polacco"},    {0x16, "Portoghese"}, {0x18, "Rumeno"},
    {0x19, "Russo"},      {0x1A, "Croato"},     {0x1B, "Slovacco"},   {0x1C, "Albanese"},
    {0x1D, "Svedese"},    {0x1F, "Turco"},      {0x22, "Ucraino"},    {0x23, "Bielorusso"},
    {0x24, "Sloveno"},    {0x25, "Estone"},     {0x26, "Lettone"},    {0x27, "Lituano"},
    {0x29, "Persiano"},   {0x2A, "Vietnamita"}, {0x2D, "Basco"},      {0x2F, "Macedone"},
    {0x36, "Afrikaans"},  {0x38, "Faroese"},    {0x3E, "Malese"},     {0x41, "Swahili"},
    {0x56, "Galiziano"},
};

// The default ANSI code page of every locale, by full language identifier:
// one primary language can write in two scripts (Serbian, Azeri, Uzbek,
// Bosnian), and the script decides the code page.
struct LocaleCodePageEntry {
  int locale;
  int codePage;
};

constexpr LocaleCodePageEntry LocaleCodePages[] = {
    // Thai, Japanese, Chinese (PRC, Singapore), Korean, Chinese (Taiwan, Hong Kong, Macao)
    {0x041E, 874}, {0x0411, 932}, {0x0804, 936}, {0x1004, 936}, {0x0412, 949},
    {0x0404, 950}, {0x0C04, 950}, {0x1404, 950},
    // Central Europe: Albanian, Bosnian (Latin), Croatian (Croatia, Bosnia), Czech,
    // Hungarian, Polish, Romanian, Serbian (Latin), Slovak, Slovenian, Turkmen
    {0x041C, 1250}, {0x141A, 1250}, {0x041A, 1250}, {0x101A, 1250}, {0x0405, 1250},
    {0x040E, 1250}, {0x0415, 1250}, {0x0418, 1250}, {0x081A, 1250}, {0x181A, 1250},
    {0x241A, 1250}, {0x2C1A, 1250}, {0x041B, 1250}, {0x0424, 1250}, {0x0442, 1250},
    // Cyrillic: Azeri (Cyrillic), Bashkir, Belarusian, Bosnian (Cyrillic), Bulgarian,
    // Kazakh, Kyrgyz, Macedonian, Mongolian (Cyrillic), Russian, Serbian (Cyrillic),
    // Tajik, Tatar, Ukrainian, Uzbek (Cyrillic), Yakut
    {0x082C, 1251}, {0x046D, 1251}, {0x0423, 1251}, {0x201A, 1251}, {0x0402, 1251},
    {0x043F, 1251}, {0x0440, 1251}, {0x042F, 1251}, {0x0450, 1251}, {0x0419, 1251},
    {0x0C1A, 1251}, {0x1C1A, 1251}, {0x281A, 1251}, {0x301A, 1251}, {0x0428, 1251},
    {0x0444, 1251}, {0x0422, 1251}, {0x0843, 1251}, {0x0485, 1251},
    // Greek
    {0x0408, 1253},
    // Turkish, Azeri (Latin), Uzbek (Latin)
    {0x041F, 1254}, {0x042C, 1254}, {0x0443, 1254},
    // Hebrew
    {0x040D, 1255},
    // Arabic of every country, Dari, Persian, Sindhi (Arabic), Urdu, Uyghur
    {0x0401, 1256}, {0x0801, 1256}, {0x0C01, 1256}, {0x1001, 1256}, {0x1401, 1256},
    {0x1801, 1256}, {0x1C01, 1256}, {0x2001, 1256}, {0x2401, 1256}, {0x2801, 1256},
    {0x2C01, 1256}, {0x3001, 1256}, {0x3401, 1256}, {0x3801, 1256}, {0x3C01, 1256},
    {0x4001, 1256}, {0x048C, 1256}, {0x0429, 1256}, {0x0859, 1256}, {0x0420, 1256},
    {0x0480, 1256},
    // Baltic: Estonian, Latvian, Lithuanian
    {0x0425, 1257}, {0x0426, 1257}, {0x0427, 1257},
    // Vietnamese
    {0x042A, 1258},
    // Every other language writes in 1252, the default below.
};

// Sublanguages the table does not name (a newer country variant, say)
// follow their primary language when every listed variant of it agrees.
int codePageOfPrimary(int primary) {
  int found = 0;
  for (const auto& e : LocaleCodePages) {
    if ((e.locale & 0x3FF) != primary) continue;
    if (found != 0 && found != e.codePage) return 0;
    found = e.codePage;
  }
  return found;
}

} // namespace

QString LocaleLanguageName(int localeId) {
  const int primary = localeId & 0x3FF;
  const auto* e = std::find_if(std::begin(Languages), std::end(Languages),
                               [primary](const LanguageName& l) { return l.primary == primary; });
  return e != std::end(Languages) ? QString::fromUtf8(e->name) : QString();
}

int LocaleCodePage(int localeId) {
  const int id = localeId & 0xFFFF;
  for (const auto& e : LocaleCodePages) {
    if (e.locale == id) return e.codePage;
  }
  const int byPrimary = codePageOfPrimary(id & 0x3FF);
  return byPrimary != 0 ? byPrimary : platform::DefaultCodePage;
}

int LocaleCharset(int localeId) { return platform::charsetForCodePage(LocaleCodePage(localeId)); }
