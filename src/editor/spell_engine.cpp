#include "editor/spell_engine.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <hunspell/hunspell.hxx>
#include <cctype>
#include <string>

namespace {

struct LanguageRow {
  int language;
  bool listed;               // offered in the list of languages
  const char* names[3];      // dictionary names, the first found wins
};

// Spanish is offered once, under the modern sort (3082); the traditional
// sort (1034) finds the same dictionary.
constexpr LanguageRow LanguageTable[] = {
    {1040, true, {"it_IT", "it", nullptr}},
    {1033, true, {"en_US", "en", nullptr}},
    {2057, true, {"en_GB", nullptr, nullptr}},
    {3081, true, {"en_AU", nullptr, nullptr}},
    {1036, true, {"fr_FR", "fr", nullptr}},
    {1031, true, {"de_DE", "de_DE_frami", "de"}},
    {3082, true, {"es_ES", "es", nullptr}},
    {1034, false, {"es_ES", "es", nullptr}},
    {1027, true, {"ca_ES", "ca", nullptr}},
    {1030, true, {"da_DK", nullptr, nullptr}},
    {1032, true, {"el_GR", nullptr, nullptr}},
    {1035, true, {"fi_FI", nullptr, nullptr}},
    {1038, true, {"hu_HU", nullptr, nullptr}},
    {1043, true, {"nl_NL", "nl", nullptr}},
    {1044, true, {"nb_NO", "no_NO", nullptr}},
    {1045, true, {"pl_PL", nullptr, nullptr}},
    {1049, true, {"ru_RU", nullptr, nullptr}},
    {1053, true, {"sv_SE", nullptr, nullptr}},
    {1055, true, {"tr_TR", nullptr, nullptr}},
    {1060, true, {"sl_SI", nullptr, nullptr}},
    {2070, true, {"pt_PT", nullptr, nullptr}},
};

const LanguageRow* rowOf(int language) {
  for (const LanguageRow& row : LanguageTable) {
    if (row.language == language) return &row;
  }
  return nullptr;
}

QString findPair(const LanguageRow& row, const QStringList& folders) {
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    for (const char* name : row.names) {
      if (!name) break;
      const QString base = QDir(folder).filePath(QString::fromLatin1(name));
      if (IsSpellDictionary(base)) return base;
    }
  }
  return {};
}

QStringList& systemFolders() {
  static QStringList folders{QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
                             QStringLiteral("/usr/share/myspell")};
  return folders;
}

constexpr QChar AsciiApostrophe = QLatin1Char('\'');
constexpr QChar TypographicApostrophe = QChar(0x2019);  // byte 0x92 of the Windows code pages

bool isApostrophe(QChar c) { return c == AsciiApostrophe || c == TypographicApostrophe; }

// The first apostrophe of a word, or none.
QChar apostropheIn(const QString& word) {
  for (QChar c : word) {
    if (isApostrophe(c)) return c;
  }
  return {};
}

QString withApostrophe(QString word, QChar apostrophe) {
  for (QChar& c : word) {
    if (isApostrophe(c)) c = apostrophe;
  }
  return word;
}

class HunspellEngine final : public SpellEngine {
 public:
  HunspellEngine(const QByteArray& aff, const QByteArray& dic, const QByteArray& affText)
      : hunspell_(aff.constData(), dic.constData()) {
    const QByteArray encoding = QByteArray::fromStdString(hunspell_.get_dict_encoding()).trimmed();
    utf8_ = encoding.isEmpty() || encoding.compare("UTF-8", Qt::CaseInsensitive) == 0;
    if (!utf8_) {
      encoder_ = QStringEncoder(encoding.constData());
      decoder_ = QStringDecoder(encoding.constData());
      // An encoding Qt does not know is read as Latin-1, Hunspell's own default.
      if (!encoder_.isValid() || !decoder_.isValid()) {
        encoder_ = QStringEncoder(QStringConverter::Latin1);
        decoder_ = QStringDecoder(QStringConverter::Latin1);
      }
    }
    apostrophe_ = dictionaryApostrophe(affText);
  }

  bool Spell(const QString& word) override {
    bool fits = true;
    const std::string bytes = toDictionary(word, &fits);
    // A word the dictionary's encoding cannot hold is in no dictionary.
    return fits && hunspell_.spell(bytes);
  }

  QStringList Suggest(const QString& word) override {
    bool fits = true;
    const std::string bytes = toDictionary(word, &fits);
    QStringList result;
    if (!fits) return result;
    // Suggestions are offered with the apostrophe the word was written with.
    const QChar written = apostropheIn(word);
    for (const std::string& s : hunspell_.suggest(bytes)) {
      QString suggestion = fromDictionary(s);
      if (!written.isNull()) suggestion = withApostrophe(suggestion, written);
      if (!suggestion.isEmpty() && !result.contains(suggestion)) result.append(suggestion);
    }
    return result;
  }

  void AddWord(const QString& word) override {
    bool fits = true;
    const std::string bytes = toDictionary(word, &fits);
    if (fits && !bytes.empty()) hunspell_.add(bytes);
  }

 private:
  // The apostrophe the dictionary's words are written with. Documents write
  // the typographic one, most dictionaries the ASCII one, and Hunspell finds
  // a word only as its dictionary spells it (unless the dictionary's own
  // ICONV table converts it). A dictionary whose letters (TRY) and word
  // characters (WORDCHARS) name the typographic apostrophe and not the ASCII
  // one is asked with it; any other with the ASCII one.
  QChar dictionaryApostrophe(const QByteArray& affText) {
    bool ascii = false, typographic = false;
    for (const QByteArray& line : affText.split('\n')) {
      const QByteArray trimmed = line.trimmed();
      if (!trimmed.startsWith("TRY ") && !trimmed.startsWith("WORDCHARS ")) continue;
      const QString letters = fromDictionary(trimmed.toStdString());
      ascii = ascii || letters.contains(AsciiApostrophe);
      typographic = typographic || letters.contains(TypographicApostrophe);
    }
    return typographic && !ascii ? TypographicApostrophe : AsciiApostrophe;
  }

  std::string toDictionary(const QString& given, bool* fits) {
    const QString word = withApostrophe(given, apostrophe_);
    if (utf8_) return word.toStdString();
    const QByteArray bytes = encoder_.encode(word);
    if (encoder_.hasError()) {
      *fits = false;
      encoder_.resetState();
    }
    return bytes.toStdString();
  }

  QString fromDictionary(const std::string& bytes) {
    if (utf8_) return QString::fromStdString(bytes);
    QString text = decoder_.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    decoder_.resetState();
    return text;
  }

  Hunspell hunspell_;
  QChar apostrophe_ = AsciiApostrophe;
  bool utf8_ = true;
  QStringEncoder encoder_;
  QStringDecoder decoder_;
};

} // namespace

std::unique_ptr<SpellEngine> OpenHunspellEngine(const QString& affPath, const QString& dicPath) {
  // Hunspell reports no failure of its own: a missing file gives an empty
  // dictionary that finds every word wrong.
  const QFileInfo aff(affPath);
  const QFileInfo dic(dicPath);
  if (!aff.isFile() || !aff.isReadable() || !dic.isFile() || !dic.isReadable()) return nullptr;
  // The affix file is read once more for the letters it names (a few tens
  // of kilobytes; a larger one is no dictionary).
  constexpr qint64 LargestAffix = 8 * 1024 * 1024;
  QFile affix(affPath);
  const QByteArray affText = affix.open(QIODevice::ReadOnly) ? affix.read(LargestAffix) : QByteArray();
  return std::make_unique<HunspellEngine>(QFile::encodeName(affPath), QFile::encodeName(dicPath), affText);
}

bool IsSpellDictionary(const QString& base) {
  const QFileInfo aff(base + QStringLiteral(".aff"));
  if (!aff.isFile() || !aff.isReadable()) return false;
  QFile dic(base + QStringLiteral(".dic"));
  if (!dic.open(QIODevice::ReadOnly)) return false;
  // The word list opens with its count of words; Hunspell takes a list
  // without it (an empty or cut file) as a dictionary of no words at all,
  // which would find every word of the text wrong.
  QByteArray first = dic.readLine(64);
  if (first.startsWith("\xEF\xBB\xBF")) first.remove(0, 3);
  // Read as Hunspell reads it: the digits it opens with.
  long count = 0;
  for (const char c : first.trimmed()) {
    if (!std::isdigit(static_cast<unsigned char>(c)) || count > 100000000) break;
    count = count * 10 + (c - '0');
  }
  return count > 0;
}

QStringList SpellSystemFolders() { return systemFolders(); }

void SetSpellSystemFolders(const QStringList& folders) { systemFolders() = folders; }

QStringList SpellDictionaryFolders(const QString& extraFolder) {
  QStringList folders;
  if (!extraFolder.isEmpty()) folders.append(extraFolder);
  folders.append(systemFolders());
  return folders;
}

// A country whose own dictionary is missing (British English, Swiss
// Italian) is checked with its language's main one (sub-language 1).
QString FindSpellDictionary(int language, const QStringList& folders) {
  if (const LanguageRow* row = rowOf(language)) {
    if (QString found = findPair(*row, folders); !found.isEmpty()) return found;
  }
  const int primary = language % 1024 + 1024;
  const LanguageRow* row = language > 0 && primary != language ? rowOf(primary) : nullptr;
  return row ? findPair(*row, folders) : QString();
}

std::vector<int> InstalledSpellLanguages(const QStringList& folders) {
  std::vector<int> languages;
  for (const LanguageRow& row : LanguageTable) {
    if (row.listed && !findPair(row, folders).isEmpty()) languages.push_back(row.language);
  }
  return languages;
}
