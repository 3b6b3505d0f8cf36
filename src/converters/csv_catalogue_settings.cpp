#include "converters/csv_catalogue_settings.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

CsvCatalogueSettings::CsvCatalogueSettings() {
  for (int i = 0; i < CsvColumnCount; ++i) Columns[static_cast<std::size_t>(i)] = CsvCatalogueColumns[static_cast<std::size_t>(i)].StartOn;
}

namespace {

const QString Main = QStringLiteral("main"), Sub = QStringLiteral("sub"), Prod = QStringLiteral("prod"),
              Opz = QStringLiteral("opz"), Template = QStringLiteral("template");

// A text as the file keeps it. Reading trims the blanks around a value and
// takes off one pair of enclosing double quotes: a value that starts or ends
// with a blank (a blank or a tab as the separator, a currency written "EUR ")
// or that is itself enclosed in double quotes is written in quotes, so that it
// reads back as it was.
QString storedText(const QString& value) {
  if (value.isEmpty()) return value;
  const auto blank = [](QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
  };
  const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
  if (blank(value.front()) || blank(value.back()) || quoted) return QLatin1Char('"') + value + QLatin1Char('"');
  return value;
}

// Writes in order and stops at the first key that cannot be written.
class Writer {
 public:
  explicit Writer(const QString& path) : ini_(path) {}
  void text(const QString& section, const char* key, const QString& value) {
    if (ok_) ok_ = ini_.writeString(section, QString::fromLatin1(key), storedText(value));
  }
  void number(const QString& section, const char* key, long long value) {
    text(section, key, QString::number(value));
  }
  void flag(const QString& section, const char* key, bool value) { text(section, key, value ? "1" : "0"); }
  bool ok() const { return ok_; }

 private:
  platform::IniFile ini_;
  bool ok_ = true;
};

// True when a text of the settings has a character the file's code page
// lacks (a currency such as "zł", a folder name in another script).
bool needsUtf8(const CsvCatalogueSettings& s) {
  for (const QString* text : {&s.Separator, &s.Delimiter, &s.Currency, &s.BuyLinkText, &s.StyleTitle, &s.StyleText,
                              &s.ImagePath, &s.ProdLinkTargetName, &s.TemplateFile}) {
    bool lossy = false;
    platform::fromUnicode(*text, platform::DefaultCodePage, &lossy);
    if (lossy) return true;
  }
  return false;
}

// Brings the file (or a new one) to UTF-8 after a byte-order mark, keeping
// what it holds: the keys written into it afterwards stay in UTF-8.
bool makeUtf8File(const QString& path) {
  QByteArray bytes;
  QFile old(path);
  if (old.exists()) {
    if (!old.open(QIODevice::ReadOnly)) return false;
    bytes = old.readAll();
    if (old.error() != QFileDevice::NoError) return false;
  }
  platform::IniFile ini;
  ini.loadFromBytes(bytes);
  ini.setUtf8(true);
  const QByteArray utf8 = ini.toBytes();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(utf8) != utf8.size()) return false;
  return platform::commitWhole(file);
}

} // namespace

bool SaveCsvCatalogueSettings(const QString& path, const CsvCatalogueSettings& s) {
  // A character the code page lacks would become "?": such settings are
  // written in UTF-8, which the file tells by its byte-order mark.
  if (needsUtf8(s) && !makeUtf8File(path)) return false;
  Writer w(path);
  w.text(Main, "sep", s.Separator);
  w.text(Main, "delimiter", s.Delimiter);
  w.text(Main, "currency", s.Currency);
  w.flag(Main, "setaskey", s.SetAsKey);
  for (int i = 0; i < CsvColumnCount; ++i)
    w.flag(Main, CsvCatalogueColumns[static_cast<std::size_t>(i)].Key, s.Columns[static_cast<std::size_t>(i)]);
  w.flag(Sub, "thumb", s.Thumb);
  w.flag(Sub, "ttext", s.ThumbText);
  w.number(Sub, "thwidth", s.ThumbWidth);
  w.number(Sub, "perrow", s.PerRow);
  w.number(Sub, "perpage", s.PerPage);
  w.number(Sub, "allinea", s.Align);
  w.number(Sub, "qualityS", s.QualityS);
  w.number(Sub, "fiS", s.FilterS);
  w.flag(Sub, "antialias", s.AntialiasS);
  w.number(Sub, "OggettoImgBuyS_tag", s.SubBuyPicture);
  w.number(Sub, "SfooterObj_tag", s.SubFooterPage);
  w.number(Sub, "SheaderObj_tag", s.SubHeaderPage);
  w.number(Prod, "imagekind", s.ImageKind);
  w.flag(Prod, "antialias", s.AntialiasP);
  w.number(Prod, "resize", s.Resize);
  w.number(Prod, "qualityP", s.QualityP);
  w.number(Prod, "fiP", s.FilterP);
  w.number(Prod, "sizeX", s.SizeX);
  w.number(Prod, "sizeY", s.SizeY);
  w.flag(Prod, "sfondo", s.Background);
  w.number(Prod, "OggettoImgSf_tag", s.PopupBackground);
  w.number(Prod, "colsfondo2", static_cast<std::int32_t>(s.PopupColor));
  w.flag(Prod, "autosize", s.AutoSize);
  w.text(Prod, "buylinktext", s.BuyLinkText);
  w.flag(Prod, "ibuyimage", s.BuyImage);
  w.number(Prod, "OggettoImgBuyP_tag", s.BuyPicture);
  w.number(Prod, "PfooterObj_tag", s.ProdFooterPage);
  w.number(Prod, "PheaderObj_tag", s.ProdHeaderPage);
  w.number(Prod, "buylink", s.BuyLink);
  w.flag(Opz, "doubledel", s.DoubleDel);
  w.flag(Opz, "deschtml", s.DescHtml);
  w.text(Opz, "styletit", s.StyleTitle);
  w.text(Opz, "styletxt", s.StyleText);
  w.text(Opz, "imagepath", s.ImagePath);
  w.flag(Sub, "normlink", s.NormLink);
  w.flag(Sub, "normallinkprod", s.NormalLinkProd);
  w.number(Sub, "prodlinkk_tipoappare", s.ProdLinkAppearance);
  w.number(Sub, "prodlinkk_tipolink", s.ProdLinkSubtype);
  w.number(Sub, "prodlinkk_tipodest", s.ProdLinkTargetMode);
  w.text(Sub, "prodlinkk_targetnome", s.ProdLinkTargetName.left(19));
  if (s.HasProdLinkData) w.text(Sub, "prodlinkk_data", QString::fromLatin1(s.ProdLinkData));
  if (!s.TemplateFile.isEmpty()) w.text(Template, "file", s.TemplateFile);
  return w.ok();
}

TAEHoggetto* SettingsObject(TAEHset* document, ObjectRef ref, TOggettiHel kind) {
  if (!document || ref < 0 || RefKind(ref) != KindOrdinal(kind)) return nullptr;
  TAEHoggetto* object = aeh::ObjectByRef(*document, ref);
  if (!object || object->Kind() != kind || !object->Registered() || object->IsDeleted()) return nullptr;
  return object;
}

ObjectRef SettingsRef(const TAEHoggetto* object) { return object ? object->GetRef() : NoRef; }

bool IsHexPairs(const std::string& text) {
  if (text.size() % 2 != 0) return false;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

bool LoadCsvCatalogueSettings(const QString& path, TAEHset* document, CsvCatalogueSettings& s,
                              QStringList* warnings) {
  if (!QFileInfo(path).isFile()) return false;
  const platform::IniFile ini(path);
  const auto warn = [warnings](const QString& text) {
    if (warnings) *warnings << text;
  };
  // A file with none of the catalogue's sections (another program's
  // settings, a file chosen by mistake) is none of ours: reading it would put
  // every option back to its default.
  bool ours = false;
  for (const QString* section : {&Main, &Sub, &Prod, &Opz, &Template}) ours = ours || ini.sectionExists(*section);
  if (!ours) {
    warn(QStringLiteral("Il file %1 non contiene impostazioni del catalogo CSV: le impostazioni restano quelle di prima.")
             .arg(path));
    return false;
  }
  const auto num = [&ini](const QString& section, const char* key, int fallback) {
    return ini.readInteger(section, QString::fromLatin1(key), fallback);
  };
  // The index of a radio group: a value it does not offer is taken as missing.
  const auto choice = [&num](const QString& section, const char* key, int items, int fallback) {
    const int value = num(section, key, fallback);
    return value >= 0 && value < items ? value : fallback;
  };
  const auto flag = [&ini](const QString& section, const char* key, bool fallback) {
    return ini.readBool(section, QString::fromLatin1(key), fallback);
  };
  const auto text = [&ini](const QString& section, const char* key, const QString& fallback) {
    return ini.readString(section, QString::fromLatin1(key), fallback);
  };
  // An object key: the live object of the kind, else none (with a warning
  // for a reference that names nothing fitting).
  const auto object = [&](const QString& section, const char* key, TOggettiHel kind) -> ObjectRef {
    const int ref = num(section, key, -1);
    if (ref == -1) return NoRef;
    if (!SettingsObject(document, ref, kind)) {
      warn(QStringLiteral("Impostazione %1 ignorata: l'oggetto %2 non esiste nel documento.")
               .arg(QString::fromLatin1(key))
               .arg(ref));
      return NoRef;
    }
    return ref;
  };
  constexpr TOggettiHel page = TOggettiHel::testoHtml, picture = TOggettiHel::immagine;

  s.Separator = text(Main, "sep", QStringLiteral(";")).left(1);
  s.Delimiter = text(Main, "delimiter", QStringLiteral("\"")).left(1);
  s.Currency = text(Main, "currency", QStringLiteral("$"));
  s.SetAsKey = flag(Main, "setaskey", false);
  for (int i = 0; i < CsvColumnCount; ++i) {
    const CsvCatalogueColumn& c = CsvCatalogueColumns[static_cast<std::size_t>(i)];
    s.Columns[static_cast<std::size_t>(i)] = flag(Main, c.Key, c.DefaultOn);
  }
  s.Thumb = flag(Sub, "thumb", false);
  s.ThumbText = flag(Sub, "ttext", false);
  s.ThumbWidth = num(Sub, "thwidth", 120);
  s.PerRow = std::max(1, num(Sub, "perrow", 6));
  s.PerPage = std::max(1, num(Sub, "perpage", 6));
  s.Align = choice(Sub, "allinea", 3, 1);
  s.QualityS = num(Sub, "qualityS", 75);
  s.FilterS = num(Sub, "fiS", 2);
  s.AntialiasS = flag(Sub, "antialias", true);
  s.SubBuyPicture = object(Sub, "OggettoImgBuyS_tag", picture);
  s.SubFooterPage = object(Sub, "SfooterObj_tag", page);
  s.SubHeaderPage = object(Sub, "SheaderObj_tag", page);
  s.ImageKind = choice(Prod, "imagekind", 3, 1);
  s.AntialiasP = flag(Prod, "antialias", true);
  s.Resize = num(Prod, "resize", 400);
  s.QualityP = num(Prod, "qualityP", 75);
  s.FilterP = num(Prod, "fiP", 3);
  s.SizeX = num(Prod, "sizeX", 500);
  s.SizeY = num(Prod, "sizeY", 500);
  s.Background = flag(Prod, "sfondo", false);
  s.PopupBackground = object(Prod, "OggettoImgSf_tag", picture);
  s.PopupColor = static_cast<std::uint32_t>(num(Prod, "colsfondo2", 0xFFFFFF)) & 0xFFFFFF;
  s.AutoSize = flag(Prod, "autosize", true);
  s.BuyLinkText = text(Prod, "buylinktext", s.BuyLinkText);
  s.BuyImage = flag(Prod, "ibuyimage", false);
  s.BuyPicture = object(Prod, "OggettoImgBuyP_tag", picture);
  s.ProdFooterPage = object(Prod, "PfooterObj_tag", page);
  s.ProdHeaderPage = object(Prod, "PheaderObj_tag", page);
  s.BuyLink = choice(Prod, "buylink", 2, 1);
  s.DoubleDel = flag(Opz, "doubledel", true);
  s.DescHtml = flag(Opz, "deschtml", true);
  s.StyleTitle = text(Opz, "styletit", s.StyleTitle);
  s.StyleText = text(Opz, "styletxt", s.StyleText);
  s.ImagePath = text(Opz, "imagepath", s.ImagePath);
  s.NormLink = flag(Sub, "normlink", false);
  s.NormalLinkProd = flag(Sub, "normallinkprod", false);
  s.ProdLinkAppearance = num(Sub, "prodlinkk_tipoappare", 1);
  s.ProdLinkSubtype = num(Sub, "prodlinkk_tipolink", 1);
  s.ProdLinkTargetMode = num(Sub, "prodlinkk_tipodest", 0);
  s.ProdLinkTargetName = text(Sub, "prodlinkk_targetnome", QStringLiteral("def")).left(19);
  const std::string hex = text(Sub, "prodlinkk_data", QString()).toLatin1().toStdString();
  if (!hex.empty()) {
    if (IsHexPairs(hex)) {
      s.HasProdLinkData = true;
      s.ProdLinkData = hex;
    } else {
      warn(QStringLiteral("Impostazione prodlinkk_data ignorata: non è testo esadecimale."));
    }
  }
  s.TemplateFile = text(Template, "file", QString());
  return true;
}
