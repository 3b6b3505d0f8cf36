/*
 * Converts the reader window setting between its comma-separated text and a struct, and ties it to
 * the document's settings. Stored fetches the text for Parse, while Setting runs Format and
 * encodes the result in the code page the document uses.
 */
#include "document/reader_window_setting.h"

#include "document/document_container.h"
#include "document/document_object.h"
#include "platform/code_page.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr const char* SettingName = "rdwindow";

// Only the first character counts: "10" is on, while "01", " 1" and an empty field are off.
bool flagOf(const QString& field) {
  return !field.isEmpty() && field.at(0) >= QLatin1Char('1') && field.at(0) <= QLatin1Char('9');
}

} // namespace

ReaderWindowSettings ReaderWindowSettings::Parse(const QString& value, int* whole, ReaderWindowSettings s) {
  const QStringList fields = value.split(QLatin1Char(','));
  // The last piece of the split is what follows the last ",": a field
  // without its ",".
  const int complete = std::min<int>(9, int(fields.size()) - 1);
  // "1,0,0,1,640" splits into 5 pieces: 4 are whole, all 5 are read, and Width becomes 640. A
  // complete value gives 10 pieces, the last one empty and left out by the limit of 9. An empty
  // value still gives one empty piece, which turns OpenWithSize off whatever the defaults say.
  const int read = std::min<int>(9, int(fields.size()));
  for (int i = 0; i < read; ++i) {
    const QString& field = fields[i];
    switch (i) {
      case 0: s.OpenWithSize = flagOf(field); break;
      case 1: s.NoMainMenu = flagOf(field); break;
      case 2: s.NoToolbars = flagOf(field); break;
      case 3: s.NoTopBar = flagOf(field); break;
      case 4: s.Width = field; break;
      case 5: s.Height = field; break;
      case 6: s.X = field; break;
      case 7: s.Y = field; break;
      default: s.PageTitleOnly = flagOf(field); break;
    }
  }
  if (whole) *whole = complete;
  return s;
}

ReaderWindowSettings ReaderWindowSettings::Parse(const QString& value, int* whole) {
  return Parse(value, whole, ReaderWindowSettings());
}

QString ReaderWindowSettings::Format() const {
  auto flag = [](bool on) { return on ? QStringLiteral("1,") : QStringLiteral("0,"); };
  // Blanks around the typed text are dropped here; the default settings give
  // "0,0,0,0,400,400,0,0,0,".
  auto number = [](const QString& text) { return text.trimmed() + QLatin1Char(','); };
  return flag(OpenWithSize) + flag(NoMainMenu) + flag(NoToolbars) + flag(NoTopBar) + number(Width) + number(Height) +
         number(X) + number(Y) + flag(PageTitleOnly);
}

// The whole trimmed field must be a number: " 640 " gives 640, while "12px", an empty field or one
// beyond int gives the fallback.
int ReaderWindowSettings::Number(const QString& field, int fallback) {
  bool ok = false;
  const int value = field.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

QString ReaderWindowSettings::Stored(TAEHset& document) {
  TAEHoggetto* settings = document.SettingsObject();
  return settings ? platform::toUnicode(settings->GetSetting(SettingName)) : QString();
}

// Only builds the pair; storing it is left to the caller.
std::pair<std::string, std::string> ReaderWindowSettings::Setting() const {
  return {SettingName, platform::fromUnicode(Format())};
}
