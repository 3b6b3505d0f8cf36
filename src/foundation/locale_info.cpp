#include "foundation/locale_info.h"

#include "platform/code_page.h"

namespace {

struct LanguageEntry {
  int primary;  // low ten bits of the identifier
  const char* name;
  int codePage;
};

// The primary language decides both the name and the code page.
constexpr LanguageEntry Languages[] = {
    {0x01, "Arabo", 1256},        {0x02, "Bulgaro", 1251},     {0x03, "Catalano", 1252},
    {0x05, "Ceco", 1250},         {0x06, "Danese", 1252},      {0x07, "Tedesco", 1252},
    {0x08, "Greco", 1253},        {0x09, "Inglese", 1252},     {0x0A, "Spagnolo", 1252},
    {0x0B, "Finlandese", 1252},   {0x0C, "Francese", 1252},    {0x0D, "Ebraico", 1255},
    {0x0E, "Ungherese", 1250},    {0x0F, "Islandese", 1252},   {0x10, "Italiano", 1252},
    {0x13, "Olandese", 1252},     {0x14, "Norvegese", 1252},   {0x15, "Polacco", 1250},
    {0x16, "Portoghese", 1252},   {0x18, "Rumeno", 1250},      {0x19, "Russo", 1251},
    {0x1A, "Croato", 1250},       {0x1B, "Slovacco", 1250},    {0x1C, "Albanese", 1250},
    {0x1D, "Svedese", 1252},      {0x1F, "Turco", 1254},       {0x22, "Ucraino", 1251},
    {0x23, "Bielorusso", 1251},   {0x24, "Sloveno", 1250},     {0x25, "Estone", 1257},
    {0x26, "Lettone", 1257},      {0x27, "Lituano", 1257},     {0x29, "Persiano", 1256},
    {0x2A, "Vietnamita", 1258},   {0x2D, "Basco", 1252},       {0x2F, "Macedone", 1251},
    {0x36, "Afrikaans", 1252},    {0x38, "Faroese", 1252},     {0x3E, "Malese", 1252},
    {0x41, "Swahili", 1252},      {0x56, "Galiziano", 1252},
};

const LanguageEntry* find(int localeId) {
  const int primary = localeId & 0x3FF;
  for (const auto& e : Languages)
    if (e.primary == primary) return &e;
  return nullptr;
}

} // namespace

QString LocaleLanguageName(int localeId) {
  const LanguageEntry* e = find(localeId);
  return e ? QString::fromUtf8(e->name) : QString();
}

int LocaleCodePage(int localeId) {
  const LanguageEntry* e = find(localeId);
  return e ? e->codePage : platform::DefaultCodePage;
}

int LocaleCharset(int localeId) { return platform::charsetForCodePage(LocaleCodePage(localeId)); }
