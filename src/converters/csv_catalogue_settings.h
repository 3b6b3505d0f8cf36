#pragma once
// The settings of a CSV catalogue (the "Impostazioni CSV" file): an INI file
// with the sections [main], [sub], [prod], [opz] and [template], written key
// by key in a fixed order. Booleans are "1" or "0", numbers decimal (read also
// as "0x" + hex), objects of the document by their reference (-1 none).
//
// Reading checks what the file brings: an object reference must name a live
// object of the kind its key stands for, the product link's data must be hex
// digits in pairs, and the counts per row and per page are at least 1.

#include "converters/csv_catalogue_dialect.h"
#include "document/object_kinds.h"

#include <QString>
#include <array>
#include <cstdint>

class TAEHset;
class TAEHoggetto;

struct CsvCatalogueSettings {
  // [main]
  QString Separator = QStringLiteral(";");
  QString Delimiter = QStringLiteral("\"");
  QString Currency = QStringLiteral("$");
  bool SetAsKey = false;
  std::array<bool, CsvColumnCount> Columns{};
  // [sub]
  bool Thumb = false;
  bool ThumbText = false;
  int ThumbWidth = 120;
  int PerRow = 5;
  int PerPage = 5;
  int Align = 0;
  int QualityS = 75;
  int FilterS = 2;
  bool AntialiasS = true;
  ObjectRef SubBuyPicture = NoRef;
  ObjectRef SubFooterPage = NoRef;
  ObjectRef SubHeaderPage = NoRef;
  bool NormLink = false;
  bool NormalLinkProd = false;
  int ProdLinkAppearance = 1;
  int ProdLinkSubtype = 1;
  int ProdLinkTargetMode = 0;
  QString ProdLinkTargetName;
  // The product link's content block as hex; HasProdLinkData: a block exists.
  bool HasProdLinkData = false;
  std::string ProdLinkData;
  // [prod]
  int ImageKind = 0;
  bool AntialiasP = true;
  int Resize = 500;
  int QualityP = 75;
  int FilterP = 3;
  int SizeX = 500;
  int SizeY = 500;
  bool Background = false;
  ObjectRef PopupBackground = NoRef;
  std::uint32_t PopupColor = 0xFFFFFF;
  bool AutoSize = false;
  QString BuyLinkText = QStringLiteral("Aggiungi a lista della spesa");
  bool BuyImage = false;
  ObjectRef BuyPicture = NoRef;
  ObjectRef ProdFooterPage = NoRef;
  ObjectRef ProdHeaderPage = NoRef;
  int BuyLink = 0;
  // [opz]
  bool DoubleDel = true;
  bool DescHtml = true;
  QString StyleTitle;
  QString StyleText;
  QString ImagePath;
  // [template]
  QString TemplateFile;

  CsvCatalogueSettings();
};

// Writes every key; false (and the file as the last key left it) when a key
// cannot be written.
bool SaveCsvCatalogueSettings(const QString& path, const CsvCatalogueSettings& settings);

// Reads the file over the given settings: a missing key takes its default,
// except the buy-link text, the picture folder and the styles, which keep
// what they had. Problems found in the file's values (a reference to no live
// object of the right kind, bad hex) are described in warnings; the value is
// then left out. False when the file does not exist.
bool LoadCsvCatalogueSettings(const QString& path, TAEHset* document, CsvCatalogueSettings& settings,
                              QStringList* warnings = nullptr);

// A reference of the settings resolved in the document: the live object of
// that kind, else nullptr.
TAEHoggetto* SettingsObject(TAEHset* document, ObjectRef ref, TOggettiHel kind);
// The reference a setting keeps for an object (-1 for none).
ObjectRef SettingsRef(const TAEHoggetto* object);

// True when the text is hex digits in pairs.
bool IsHexPairs(const std::string& text);
