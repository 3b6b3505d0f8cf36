/*
 * Reads the main window's settings from the option store into one MainSettings value, and fills
 * the store with starting values for the speller and the network configurations. Options are
 * stored as text, so they are parsed here and the numbers with limits are checked; a value that
 * fails is replaced silently, with no error to the caller. The speller's bit options are applied
 * separately, on top of bits the caller supplies.
 */
#include "mainwindow/main_settings.h"

#include "foundation/option_store.h"

// The whole text must be a number that fits an int: " 12 " gives 12, while "12px", "" and
// "99999999999" give the fallback.
int readIntOption(const QString& name, int fallback) {
  bool ok = false;
  const int value = ReadOption(name).trimmed().toInt(&ok);
  return ok ? value : fallback;
}

namespace {

// A width out of range is replaced by 200, not moved to the nearest limit: on a 1024 pixel screen
// 923 is kept and 924 gives 200.
int panelWidth(const QString& name, int screenWidth) {
  const int width = readIntOption(name, 200);
  return width > 10 && width < screenWidth - 100 ? width : 200;
}

} // namespace

MainSettings readMainSettings(int screenWidth) {
  MainSettings s;
  // These three are raised to their minimum instead: "FormLim" 1 gives 3, "maxCacheImg" 0 gives 1,
  // "undoDeep" -4 gives 0.
  s.FormLimit = std::max(3, readIntOption(QStringLiteral("FormLim"), 3));
  s.MaxCacheImg = std::max(1, readIntOption(QStringLiteral("maxCacheImg"), 20));
  s.UndoDeep = std::max(0, readIntOption(QStringLiteral("undoDeep"), 20));
  // The comparison decides the default for a missing option: == "1" leaves a switch off, != "0"
  // leaves it on.
  s.SaveReminder = ReadOption(QStringLiteral("PromemSave")) == QLatin1String("1");
  // A period of 0 or less would ask at every tick, and one too long would
  // overflow the timer's milliseconds: both take the default.
  const int minutes = readIntOption(QStringLiteral("TimeSave"), 5);
  // At most a day: 1440 * 60000 = 86400000 milliseconds, well within the int saveReminderInterval
  // returns, where 40000 minutes would not fit.
  s.SaveMinutes = minutes >= 1 && minutes <= 24 * 60 ? minutes : 5;
  s.Backups = ReadOption(QStringLiteral("Bak")) != QLatin1String("0");
  s.AutoEngQuote = ReadOption(QStringLiteral("Virgolette")) == QLatin1String("1");
  s.NotSaveTool = ReadOption(QStringLiteral("NotSaveTool")) != QLatin1String("0");
  s.RemarksWidth = panelWidth(QStringLiteral("WRemark"), screenWidth);
  s.TreeWidth = panelWidth(QStringLiteral("WTree"), screenWidth);
  const QString orto = QStringLiteral("orto");
  bool ok = false;
  const int language = ReadSubOption(orto, QStringLiteral("lang")).trimmed().toInt(&ok);
  s.SpellLanguage = ok && language > 0 ? language : 1040;
  s.AutoSpell = ReadSubOption(orto, QStringLiteral("auto")) != QLatin1String("0");
  s.MatchFileLanguage = ReadSubOption(orto, QStringLiteral("matchfilelang")) != QLatin1String("0");
  const QString progress = ReadSubOption(orto, QStringLiteral("progr"));
  s.SpellProgress = progress == QLatin1String("1") ? 1 : progress == QLatin1String("0") ? 0 : -1;
  s.FolderMonitor = readIntOption(QStringLiteral("FolderMonitor"), 0);
  s.SuppressDrive = readIntOption(QStringLiteral("SuppressDrive"), 1) != 0;
  return s;
}

// Bits that have no name in the table, such as 4 or 32, pass through unchanged. With options 3 and
// just "caps" "0" and "roman" "1" stored, the value goes from 3 to 1 and then to 9.
std::uint16_t spellOptionsFromSettings(std::uint16_t options) {
  static const struct {
    const char* name;
    std::uint16_t bit;
  } values[] = {{"userDic", 1}, {"caps", 2}, {"roman", 8}, {"start", 16}, {"repeat", 64}, {"point", 256}, {"rate", 1024}};
  for (const auto& value : values) {
    const QString text = ReadSubOption(QStringLiteral("orto"), QString::fromLatin1(value.name));
    if (text == QLatin1String("1")) options |= value.bit;
    else if (text == QLatin1String("0")) options &= static_cast<std::uint16_t>(~value.bit);
  }
  return options;
}

void writeDefaultConfigurations() {
  if (ReadSubOption(QStringLiteral("orto"), QStringLiteral("lang")).isEmpty())
    WriteSubOption(QStringLiteral("orto"), QStringLiteral("lang"), QStringLiteral("1040"));

  // An empty "numConfTot" marks the group as not set up yet; once it has a value, the user's own
  // entries are not overwritten.
  if (ReadSubOption(QStringLiteral("oxelnet"), QStringLiteral("numConfTot")).isEmpty()) {
    const QString net = QStringLiteral("oxelnet");
    WriteSubOption(net, QStringLiteral("numConfTot"), QStringLiteral("1"));
    WriteSubOption(net, QStringLiteral("numSelectedConf"), QStringLiteral("0"));
    // The subkey of configuration 0, the one "numSelectedConf" selects; the doubled backslash
    // makes this a backslash and the digit 0, not a null character.
    const QString c = QStringLiteral("oxelnet\\0");
    WriteSubOption(c, QStringLiteral("directoryGet"), QStringLiteral("_tmp_get/"));
    WriteSubOption(c, QStringLiteral("oxelBaseDir"), QStringLiteral("/scripts/cgi-oxel/"));
    WriteSubOption(c, QStringLiteral("oxelBaseDir2"), QStringLiteral("/scripts/cgi-oxel/"));
    WriteSubOption(c, QStringLiteral("oxelCGI"), QStringLiteral("oxeld.dll"));
    WriteSubOption(c, QStringLiteral("oxelUpCGI"), QStringLiteral("oxelupd.dll"));
    WriteSubOption(c, QStringLiteral("nomeConf"), QStringLiteral("DefaultNT"));
    WriteSubOption(c, QStringLiteral("port"), QStringLiteral("80"));
    WriteSubOption(c, QStringLiteral("server"), QStringLiteral("www.example.com"));
    WriteSubOption(c, QStringLiteral("sezione"), QStringLiteral("0"));
    WriteSubOption(c, QStringLiteral("timeout"), QStringLiteral("30"));
    WriteSubOption(c, QStringLiteral("user"), QStringLiteral("default"));
  }
  if (ReadSubOption(QStringLiteral("ftpnet"), QStringLiteral("numConfTot")).isEmpty()) {
    const QString net = QStringLiteral("ftpnet");
    WriteSubOption(net, QStringLiteral("numConfTot"), QStringLiteral("1"));
    for (const char* name : {"numSelectedConf", "numSelectedConf0", "numSelectedConf1", "numSelectedConf2"})
      WriteSubOption(net, QString::fromLatin1(name), QStringLiteral("0"));
    const QString c = QStringLiteral("ftpnet\\0");
    WriteSubOption(c, QStringLiteral("BaseDir"), QStringLiteral("/"));
    WriteSubOption(c, QStringLiteral("nomeConf"), QStringLiteral("Default"));
    WriteSubOption(c, QStringLiteral("port"), QStringLiteral("21"));
    WriteSubOption(c, QStringLiteral("savePass"), QStringLiteral("0"));
    WriteSubOption(c, QStringLiteral("server"), QStringLiteral("ftp.example.com"));
    WriteSubOption(c, QStringLiteral("timeout"), QStringLiteral("30"));
    WriteSubOption(c, QStringLiteral("user"), QStringLiteral("anonymous"));
    WriteSubOption(c, QStringLiteral("useScript"), QStringLiteral("0"));
  }
}
