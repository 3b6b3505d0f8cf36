/*
 * Makes the sample material of the CSV catalogue: the page templates as documents, and a folder
 * with an example product list, its pictures and matching settings. WriteCatalogueSamples drives
 * the work, building each template in a new document and then filling the example folder. One
 * product table feeds both the list and the drawings, so the picture names in the rows agree with
 * the files written. One template table likewise gives the names, the pages and the template named
 * in the settings. Finding the templates folder at run time is separate and only looks at the
 * disk.
 */
#include "converters/catalogue_samples.h"

#include "converters/csv_catalogue_settings.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/code_page.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <memory>
#include <string>
#include <vector>

namespace {

// The shape a product's picture is drawn with.
enum class Shape { Pen, Pencil, Notebook, Pad, Folder, Stapler, Lamp };

// One row of the example list and the picture that goes with it. The texts are UTF-8 and reach the
// CSV unchanged, so a delimiter inside a title must already be doubled here. The picture is a bare
// file name read as Latin-1: keep it to plain ASCII, or the name in the list and the file on disk
// would differ.
struct Product {
  const char* category;
  const char* subcategory;
  const char* title;
  const char* description;
  const char* code;
  const char* price;
  const char* picture;
  QRgb color;
  Shape shape;
};

// The example list: a small stationery shop. Descriptions are enclosed in
// the delimiter (one holds the separator, one a doubled delimiter).
const std::vector<Product>& products() {
  // Built on the first call and kept. The order here is the order of the CSV rows, and an entry
  // added here gets both its row and its picture.
  static const std::vector<Product> list{
      {"Scrittura", "Penne", "Penna stilografica Aurora",
       "Pennino in acciaio, caricamento a cartuccia; fornita in astuccio regalo.", "PS-101", "24.90",
       "penna_stilografica.jpg", 0xFF1F3A93, Shape::Pen},
      {"Scrittura", "Penne", "Penna a sfera Scorrevole",
       "Inchiostro blu che asciuga subito, impugnatura morbida. Confezione da 10.", "PS-102", "6.50",
       "penna_sfera.jpg", 0xFF2E86DE, Shape::Pen},
      {"Scrittura", "Matite", "Matite colorate (24 colori)",
       "Mine morbide e resistenti, colori brillanti. Scatola in metallo.", "MT-201", "12.80", "matite_colorate.jpg",
       0xFFE67E22, Shape::Pencil},
      {"Scrittura", "Matite", "Matita in grafite HB",
       "La matita di tutti i giorni, con gommino. Confezione da 12.", "MT-202", "3.90", "matita_hb.jpg", 0xFFF1C40F,
       Shape::Pencil},
      {"Carta", "Quaderni", "Quaderno \"\"Classico\"\" a righe",
       "Formato A4, 80 fogli da 90 g/m², copertina rigida.", "QD-301", "4.20", "quaderno_righe.jpg", 0xFFC0392B,
       Shape::Notebook},
      {"Carta", "Quaderni", "Quaderno a quadretti",
       "Formato A5, quadretti da 5 mm, rilegatura a spirale.", "QD-302", "3.50", "quaderno_quadretti.jpg",
       0xFF27AE60, Shape::Notebook},
      {"Carta", "Blocchi", "Blocco da disegno", "24 fogli lisci da 200 g/m², adatti a matite e acquerelli.",
       "BL-401", "7.90", "blocco_disegno.jpg", 0xFFECF0F1, Shape::Pad},
      {"Carta", "Blocchi", "Foglietti adesivi", "Sei blocchetti colorati da 100 foglietti, 76 x 76 mm.", "BL-402",
       "5.40", "foglietti_adesivi.jpg", 0xFFF9E79F, Shape::Pad},
      {"Ufficio", "Archivio", "Cartellina con elastico",
       "Cartoncino robusto con alette ed elastico, dorso da 3 cm.", "UF-501", "2.60", "cartellina.jpg", 0xFF8E44AD,
       Shape::Folder},
      {"Ufficio", "Scrivania", "Cucitrice da tavolo", "Punti 24/6, fino a 25 fogli; corpo in metallo.", "UF-601",
       "15.00", "cucitrice.jpg", 0xFF34495E, Shape::Stapler},
      {"Ufficio", "Scrivania", "Lampada da scrivania a LED",
       "Braccio orientabile, tre livelli di luce, consumo di 6 W.", "UF-602", "39.00", "lampada_led.jpg", 0xFF16A085,
       Shape::Lamp},
  };
  return list;
}

// The pictures: a soft background and the product's outline in its colour.
QImage productPicture(const Product& product) {
  QImage image(400, 300, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 0, 300);
  background.setColorAt(0, QColor(250, 250, 246));
  background.setColorAt(1, QColor(222, 226, 230));
  p.fillRect(image.rect(), background);
  const QColor color = QColor::fromRgb(product.color);
  p.setPen(QPen(color.darker(160), 3));
  p.setBrush(color);
  switch (product.shape) {
    case Shape::Pen:
      // The origin moves to the middle of the 400 by 300 image before the turn, so the pen tilts
      // about its centre. The body runs from x -140 to 90, where the nib takes over up to 150.
      p.translate(200, 150);
      p.rotate(-30);
      p.drawRoundedRect(QRectF(-140, -16, 230, 32), 14, 14);
      p.setBrush(QColor(200, 200, 205));
      p.drawPolygon(QPolygonF({QPointF(90, -14), QPointF(150, 0), QPointF(90, 14)}));
      break;
    case Shape::Pencil:
      for (int i = 0; i < 3; ++i) {
        // Each pencil undoes its own shift, or the next one would start from the moved origin. The
        // centres fall at y 100, 155 and 210, and the brush lightens by 100, 125 and 150 percent,
        // so the first keeps the product's colour.
        p.save();
        p.translate(200, 100 + i * 55);
        p.setBrush(color.lighter(100 + i * 25));
        p.drawRect(QRectF(-140, -14, 220, 28));
        p.setBrush(QColor(240, 210, 160));
        p.drawPolygon(QPolygonF({QPointF(80, -14), QPointF(140, 0), QPointF(80, 14)}));
        p.restore();
      }
      break;
    case Shape::Notebook:
      p.drawRoundedRect(QRectF(110, 30, 180, 240), 8, 8);
      p.setPen(QPen(Qt::white, 2));
      // Eight ruled lines, from y 80 to 248, all inside the cover, which ends at 270.
      for (int y = 80; y < 250; y += 24) p.drawLine(QPointF(135, y), QPointF(270, y));
      break;
    case Shape::Pad:
      // Counts down so that the back sheet is drawn first: corners at (144, 30), (132, 40) and
      // then (120, 50), each sheet partly covering the one before.
      for (int i = 2; i >= 0; --i) p.drawRect(QRectF(120 + i * 12, 50 - i * 10, 170, 200));
      break;
    case Shape::Folder: {
      QPainterPath folder;
      folder.moveTo(70, 70);
      folder.lineTo(160, 70);
      folder.lineTo(180, 95);
      folder.lineTo(330, 95);
      folder.lineTo(330, 250);
      folder.lineTo(70, 250);
      folder.closeSubpath();
      p.drawPath(folder);
      p.setPen(QPen(Qt::black, 4));
      p.drawLine(QPointF(70, 200), QPointF(330, 200));
      break;
    }
    case Shape::Stapler:
      p.drawRoundedRect(QRectF(70, 190, 260, 40), 10, 10);
      p.drawRoundedRect(QRectF(80, 140, 240, 45), 18, 18);
      break;
    case Shape::Lamp:
      p.drawRect(QRectF(130, 245, 140, 20));
      // The thick pen is for the two arms only; the thin one comes back before the shade is
      // outlined.
      p.setPen(QPen(color.darker(160), 10));
      p.drawLine(QPointF(200, 245), QPointF(150, 150));
      p.drawLine(QPointF(150, 150), QPointF(240, 80));
      p.setPen(QPen(color.darker(160), 3));
      // Qt takes these angles in sixteenths of a degree, counterclockwise: the half disc starts at
      // -30 degrees and ends at 150.
      p.drawPie(QRectF(210, 50, 110, 90), -30 * 16, 180 * 16);
      break;
  }
  // Ends the painting while the image is still held here, before it is handed to the caller.
  p.end();
  return image;
}

// Page text and header strings are stored as bytes in the document's own code page, so the UTF-8
// literals are converted for the document they go into.
std::string bytesOf(TAEHset& document, const char* text) {
  return platform::fromUnicode(QString::fromUtf8(text), aeh::CodePage(document));
}

// A template: its file, its title and its paragraphs, in page markup (the
// placeholders stay as they are; the text around them is Italian).
struct Template {
  const char* file;
  const char* title;
  std::vector<const char*> paragraphs;
};

// The paragraphs are joined with nothing between them, so each must open with its own "<Z" mark.
// The last entry is also the template the example settings name: adding one at the end changes
// that choice.
const std::vector<Template>& templates() {
  static const std::vector<Template> list{
      {"scheda_prodotto.aeh",
       "Scheda prodotto",
       {"<Z S0 >$$contentslink$$ &gt; $$catlink$$ &gt; $$subcatlink$$",
        "<Z S0 >",
        "<Z S0 A2 ><Y s18 g1 >$$title$$",
        "<Z S0 A2 >$$image$$",
        "<Z S0 >",
        "<Z S0 >$$desc$$",
        "<Z S0 >Codice articolo: $$id$$",
        "<Z S0 >",
        "<Z S0 ><Y s14 g1 >Prezzo: $$price$$ $$currency$$",
        "<Z S0 >$$buytext$$"}},
      {"scheda_vetrina.aeh",
       "Vetrina",
       {"<Z S0 A2 >$$image$$",
        "<Z S0 A2 ><Y s20 g1 >$$title$$",
        "<Z S0 A2 ><Y s16 >$$price$$ $$currency$$",
        "<Z S0 A2 >$$buytext$$",
        "<Z S0 >",
        "<Z S0 >$$desc$$",
        "<Z S0 >",
        "<Z S0 A2 >Altri prodotti: $$subcatlink$$ - $$catlink$$ - $$contentslink$$"}},
  };
  return list;
}

// Always returns false, so that a caller can report and leave in one statement. A null error
// pointer is allowed and drops the text.
bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error) {
  QFile file(path);
  // A short write counts as a failure too, not only a file that cannot be opened.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    return fail(error, QStringLiteral("cannot write ") + path);
  return true;
}

// The example list in UTF-8, one product a line, with the columns of the
// example settings: category, subcategory, title, description, code, price
// and picture. A title that holds the delimiter (written doubled) is enclosed
// in it, as spreadsheets write such a cell: unquoted, its doubled delimiters
// would stand as they are.
QByteArray exampleCsv() {
  QByteArray text;
  for (const Product& product : products()) {
    const QByteArray title(product.title);
    // The title Quaderno ""Classico"" a righe gets one more delimiter at each end, while a title
    // without any is written bare and so must not hold a semicolon. Descriptions are enclosed in
    // every row, so a semicolon in them is harmless.
    const QByteArray cell = title.contains('"') ? '"' + title + '"' : title;
    text += QByteArray(product.category) + ';' + product.subcategory + ';' + cell + ";\"" + product.description +
            "\";" + product.code + ';' + product.price + ';' + product.picture + "\r\n";
  }
  return text;
}

// The separator, the delimiter and the doubled-delimiter flag describe what exampleCsv writes;
// change them together, or the example list will be read wrongly.
CsvCatalogueSettings exampleSettings() {
  CsvCatalogueSettings s;
  s.Separator = QStringLiteral(";");
  s.Delimiter = QStringLiteral("\"");
  s.Currency = QStringLiteral("€");
  // All flags are cleared first, then the seven columns of the example list are set. The flags
  // carry no position, so a column added to the rows needs its flag here as well.
  s.Columns.fill(false);
  for (int column : {csvcol::Category, csvcol::Subcategory, csvcol::Title, csvcol::Desc, csvcol::Id, csvcol::Price,
                     csvcol::Image})
    s.Columns[static_cast<std::size_t>(column)] = true;
  s.Thumb = true;
  s.ThumbText = true;
  s.ThumbWidth = 120;
  s.PerRow = 3;
  s.PerPage = 3;
  s.ImageKind = 1;
  s.Resize = 300;
  s.BuyLinkText = QStringLiteral("Aggiungi al carrello");
  s.BuyLink = 0;
  s.DoubleDel = true;
  s.DescHtml = false;
  // Without a folder: the dialog looks for it among the templates.
  s.TemplateFile = QString::fromLatin1(templates().back().file);
  return s;
}

} // namespace

QStringList CatalogueTemplateNames() {
  QStringList names;
  for (const Template& t : templates()) names << QString::fromLatin1(t.file);
  return names;
}

QStringList CatalogueExamplePictures() {
  QStringList names;
  for (const Product& product : products()) names << QString::fromLatin1(product.picture);
  return names;
}

bool BuildCatalogueTemplate(TAEHset& document, const QString& name) {
  const Template* chosen = nullptr;
  for (const Template& t : templates())
    if (name == QLatin1String(t.file)) chosen = &t;
  // An unknown name is turned away before the document is touched.
  if (!chosen) return false;
  aeh::Header(document).setStr(hdr::Title, 79, bytesOf(document, chosen->title));
  aeh::Header(document).setStr(hdr::Authors, 79, "Quillory");
  aeh::Header(document).setU16(hdr::Language, 1040);
  aeh::Header(document).setI32(hdr::BackgroundColor, 0xFFFFFF);

  // The page gets its kind, document, defaults and name before it is registered. Registering takes
  // over ownership and leaves this pointer empty, so the later steps go through the pointer that
  // RegisterInSet returns.
  std::unique_ptr<TAEHoggetto> made(new TAEHtesto);
  made->SetKind(TOggettiHel::testoHtml);
  made->SetDocument(&document);
  made->Clear();
  made->InitDefaults();
  made->Record().setI32(rec::page::HeaderPage, -1);
  made->Record().setI32(rec::page::FooterPage, -1);
  made->SetName(bytesOf(document, chosen->title));
  TAEHoggetto* page = TAEHoggetto::RegisterInSet(std::move(made));
  std::string markup;
  for (const char* line : chosen->paragraphs) markup += bytesOf(document, line);
  // The length is given explicitly and one zero byte is added to close the content.
  page->SetContent(QByteArray(markup.data(), static_cast<qsizetype>(markup.size())) + QByteArray(1, '\0'));
  // The template has a single page, which serves as both start and main page. Its index is read
  // only after registration.
  aeh::Header(document).setI32(hdr::StartPage, page->Index());
  aeh::Header(document).setI32(hdr::MainPage, page->Index());
  return true;
}

// Stops at the first failure with its text in error; files written before that stay on disk.
bool WriteCatalogueSamples(const QString& folder, QString* error) {
  const QDir root(folder);
  const QString example = root.filePath(QString::fromLatin1(CatalogueExampleName));
  // The example folder lies inside the root, so making its whole path also makes the root that the
  // templates are saved in.
  if (!QDir().mkpath(example)) return fail(error, QStringLiteral("cannot make the folder ") + example);
  for (const QString& name : CatalogueTemplateNames()) {
    const aeh::DocumentHandle document = aeh::MakeDocument();
    // The result can be ignored: the names come from the same table that the function searches.
    BuildCatalogueTemplate(*document, name);
    const QString path = root.filePath(name);
    // A new file each time: saving over one would leave its backup beside it.
    QFile::remove(path);
    if (!aeh::SaveToFile(*document, path)) return fail(error, QStringLiteral("cannot write ") + path);
  }
  const QDir exampleDir(example);
  // No text is set here, since writeBytes has already filled error.
  if (!writeBytes(exampleDir.filePath(QString::fromLatin1(CatalogueExampleCsv)), exampleCsv(), error)) return false;
  for (const Product& product : products()) {
    const QString path = exampleDir.filePath(QString::fromLatin1(product.picture));
    // The format is named outright, so it does not depend on the file's extension.
    if (!productPicture(product).save(path, "JPG", 85)) return fail(error, QStringLiteral("cannot write ") + path);
  }
  const QString settings = exampleDir.filePath(QString::fromLatin1(CatalogueExampleSettings));
  // Removed first, so that nothing of an earlier settings file is left under the new one.
  QFile::remove(settings);
  if (!SaveCsvCatalogueSettings(settings, exampleSettings()))
    return fail(error, QStringLiteral("cannot write ") + settings);
  return true;
}

// The first folder that exists wins: beside the program, then in the system's shared data
// locations, then the one fixed at build time, if any. Callers must expect an empty string when
// none is found.
QString CatalogueTemplatesFolder(const QString& programFolder) {
  const QString name = QString::fromLatin1(CatalogueTemplatesName);
  const QString beside = QDir(programFolder).filePath(name);
  if (QFileInfo(beside).isDir()) return beside;
  const QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                   QStringLiteral("quillory/") + name,
                                                   QStandardPaths::LocateDirectory);
  if (!installed.isEmpty()) return installed;
#ifdef QUILLORY_CATALOGUE_DIR
  // The path was set when the program was built and may not exist on the machine it runs on, hence
  // the check.
  if (QFileInfo(QStringLiteral(QUILLORY_CATALOGUE_DIR)).isDir()) return QStringLiteral(QUILLORY_CATALOGUE_DIR);
#endif
  return {};
}
