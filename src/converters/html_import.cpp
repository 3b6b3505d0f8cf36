// The import side of the HTML converter: files read by the HTML reader
// (html_reader.h) become pages of the linked document, the files a start page
// reaches through its links are collected for such an import, and the page
// marker tells a page exported by this program and where it came from.
//
// A page is made whole before the document sees it: its markup, its second
// data block (the source file's name, by which the links among imported files
// find it, then the head text kept) and its title are prepared first, then the
// page is registered through NewImportPage and filled. A file that fails makes
// no page; the pages made before it stay.

#include "converters/html_export.h"
#include "converters/html_reader.h"
#include "converters/html_source_encoding.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "foundation/little_endian.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

namespace {

// The two openings of the page marker, each ending in the double quote that
// opens its value ("<!-- pagOxel=" is what the site export writes).
const char* const MarkerOpenings[] = {"<!--pageOxel=\"", "<!-- pagOxel=\""};
constexpr int MarkerLines = 100;

} // namespace

void TAEHtoHtml::ReadPageMarker(const QString& FileName, int& PageId, QString& DocumentFile) {
  PageId = 0;
  DocumentFile.clear();
  QFile file(FileName);
  if (!QFileInfo(FileName).isFile() || !file.open(QIODevice::ReadOnly)) return;
  for (int line = 0; line < MarkerLines && !file.atEnd(); ++line) {
    const QByteArray text = file.readLine();
    qsizetype at = -1;
    qsizetype length = 0;
    for (const char* opening : MarkerOpenings) {
      at = text.indexOf(opening);
      length = static_cast<qsizetype>(std::char_traits<char>::length(opening));
      if (at >= 0) break;
    }
    if (at < 0) continue;
    // The value runs from after the opening's quote; a marker further along
    // its line is read the same way as one at its start.
    const QByteArray value = text.mid(at + length);
    const qsizetype semicolon = value.indexOf(';');
    if (semicolon >= 0) {
      bool number = false;
      const int id = value.left(semicolon).trimmed().toInt(&number);
      PageId = number ? id : 0;
      const qsizetype quote = value.indexOf('"', semicolon + 1);
      const QByteArray name = value.mid(semicolon + 1, quote < 0 ? -1 : quote - semicolon - 1);
      DocumentFile = platform::toUnicode(std::string_view(name.constData(), static_cast<std::size_t>(name.size())))
                         .trimmed();
    }
    break;
  }
  if (!DocumentFile.endsWith(QLatin1String(".aeh"), Qt::CaseInsensitive)) DocumentFile.clear();
}

namespace {

// A page's title field holds at most 71 characters.
constexpr std::size_t PageTitleCapacity = 71;

// What an imported page gets, prepared before the page exists.
struct PreparedPage {
  QByteArray Content;
  QByteArray SecondBlock;
  std::string Title;
  bool HasTitle = false;
};

std::string withParagraphHead(std::string markup) {
  if (markup.rfind("<Z S", 0) != 0) markup.insert(0, "<Z S0 >");
  return markup;
}

// int32 (L + 4), int32 L, the L bytes of the source file's name, then the head
// text kept (a blank when none was kept).
QByteArray secondBlock(const std::string& fileName, const std::string& headText) {
  QByteArray block;
  const auto length = static_cast<std::int32_t>(fileName.size());
  AppendLE32(block, length + 4);
  AppendLE32(block, length);
  block.append(fileName.data(), static_cast<qsizetype>(fileName.size()));
  if (headText.empty()) {
    block.append(' ');
  } else {
    block.append(headText.data(), static_cast<qsizetype>(headText.size()));
  }
  return block;
}

QString cleanFullPath(const QString& file) { return QDir::cleanPath(QFileInfo(file).absoluteFilePath()); }

} // namespace

int TAEHtoHtml::ImportFiles(const QStringList& Files, bool) {
  std::string unused;
  return ImportHtml(&Files, nullptr, unused);
}

int TAEHtoHtml::ImportHtml(const QStringList* Files, QIODevice* Stream, std::string& Result) {
  BeginRun();
  FClipboardMode = false;
  Result.clear();
  if (!LinkedAEHset) return -1;
  TAEHset& doc = *LinkedAEHset;
  const std::uint16_t keptLanguage = Language;
  std::uint16_t language = keptLanguage;

  HtmlReadOptions options;
  options.SkipTables = SkipTables;
  options.ImpPreview = ImpPreview;
  options.RootFolder = ImportRoot;
  options.Encoding = ImpEncoding;
  // The files of an import do not change while it reads them.
  LocalReferenceCache references;
  options.References = &references;

  if (!Files) {
    if (!Stream) return -1;
    options.Progress = [this](long long) { return Progress(0, 1, 10); };
    const QByteArray bytes = Stream->readAll();
    HtmlReadResult read =
        ReadHtmlText(doc, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), options);
    std::string markup = withParagraphHead(std::move(read.Markup));
    NormalizeTables(markup);
    Result = std::move(markup);
    if (read.LanguageSet) Language = read.Language;
    return -1;
  }

  int first = -1;
  QStringList missing;
  QStringList failed;
  QStringList notImported;
  QStringList lostCharacters;
  QStringList splitTables;
  QStringList foldedCells;
  QStringList cutAddresses;
  const int count = static_cast<int>(Files->size());
  for (int i = 0; i < count; ++i) {
    const QString& file = (*Files)[i];
    if (!Progress(i, count, 1)) {
      notImported = Files->mid(i);
      break;
    }
    if (QFileInfo(file).isDir()) {
      // The start page of the link-following sheet is first its folder.
      failed.append(file + QStringLiteral(": è una cartella, non una pagina"));
      LeaveOut(file, ImportSkip::Unreadable);
      continue;
    }
    if (!QFileInfo(file).isFile()) {
      missing.append(file);
      LeaveOut(file, QFileInfo::exists(file) ? ImportSkip::Unreadable : ImportSkip::Missing);
      continue;
    }
    options.Progress = [this, i, count](long long) { return Progress(i, count, 10); };
    try {
      HtmlReadResult read = ReadHtmlFile(doc, file, options);
      if (Cancelled()) {
        notImported = Files->mid(i);
        break;
      }
      if (!read.Completed && read.Tokens == 0 && read.Markup.empty()) {
        failed.append(read.Error.isEmpty() ? file : file + QStringLiteral(": ") + read.Error);
        LeaveOut(file, ImportSkip::Unreadable);
        continue;
      }
      if (!read.Error.isEmpty()) failed.append(file + QStringLiteral(": ") + read.Error);
      if (read.LanguageSet) language = read.Language;
      if (read.SplitTables > 0) splitTables.append(file + QStringLiteral(": ") + QString::number(read.SplitTables));
      if (read.FoldedCells > 0) foldedCells.append(file + QStringLiteral(": ") + QString::number(read.FoldedCells));
      if (read.CutAddresses > 0)
        cutAddresses.append(file + QStringLiteral(": ") + QString::number(read.CutAddresses));
      if (read.LostChars > 0) {
        lostCharacters.append(file + QStringLiteral(" (") + QString::fromLatin1(read.Encoding) +
                              QStringLiteral("): ") + QString::number(read.LostChars));
        LoseChars(file, read.LostChars);
      }

      std::string markup = withParagraphHead(std::move(read.Markup));
      NormalizeTables(markup);
      PreparedPage prepared;
      prepared.Content = QByteArray(markup.data(), static_cast<qsizetype>(markup.size())) + QByteArray(1, '\0');
      prepared.SecondBlock = secondBlock(platform::fromUnicode(cleanFullPath(file), CodePage()), read.HeadText);
      prepared.Title = read.Title.substr(0, PageTitleCapacity);
      prepared.HasTitle = read.HasTitle;

      TAEHtesto* page = NewImportPage();
      if (!page) break;
      page->SetContent(prepared.Content);
      page->SetAttrBlock(prepared.SecondBlock);
      ObjectRecord& r = page->Record();
      if (read.PageBackColor != -1) r.setI32(rec::page::BackgroundColor, read.PageBackColor);
      if (read.PageTextColor != -1) r.setI32(rec::page::TextColor, read.PageTextColor);
      if (read.PageLinkColor != -1) r.setI32(rec::page::LinkColor, read.PageLinkColor);
      if (read.PageVisitedColor != -1) r.setI32(rec::page::VisitedColor, read.PageVisitedColor);
      if (read.PageBackPicture) r.setI32(rec::page::BackgroundPicture, read.PageBackPicture->Index());
      if (prepared.HasTitle) page->SetName(prepared.Title);
      page->AddKeywords(read.Keywords, nullptr, false);
      FPage = page;
      if (first < 0) first = page->Index();
    } catch (const std::exception& error) {
      failed.append(file + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()));
      LeaveOut(file, ImportSkip::Unreadable);
    }
  }
  Language = language;

  QString report;
  const auto add = [&report](const char* heading, const QStringList& files) {
    if (files.isEmpty()) return;
    if (!report.isEmpty()) report += QLatin1Char('\n');
    report += QString::fromUtf8(heading) + QLatin1Char('\n') + files.join(QLatin1Char('\n'));
  };
  add("Questi file non esistono e non sono stati importati:", missing);
  add("Questi file non si possono leggere o sono stati letti solo in parte:", failed);
  add("Import interrotto: questi file non sono stati importati:", notImported);
  add("Tabelle troppo grandi per un ipertesto, divise in tabelle più piccole (quante divisioni):", splitTables);
  add(FoldedCellsReport, foldedCells);
  add("Collegamenti a indirizzi più lunghi di 127 caratteri, accorciati: vanno corretti (quanti):", cutAddresses);
  add("Caratteri che la codifica dell'ipertesto non contiene, scritti come \"?\":", lostCharacters);
  if (!report.isEmpty()) ReportError(report);
  return first;
}

void TAEHtoHtml::CollectLinks(const QString& StartFile, QStringList& Found, const std::function<void()>& Step,
                              int Levels) {
  BeginRun();
  const QString start = cleanFullPath(StartFile);
  const QString root = QFileInfo(start).absolutePath();
  QStringList unreadable;
  QStringList round{start};
  LocalReferenceCache references;
  for (int level = 0; level < Levels && !round.isEmpty(); ++level) {
    QStringList next;
    for (const QString& file : round) {
      if (Found.contains(file)) continue;
      Found.append(file);
      if (QFileInfo(file).isFile()) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly)) {
          const QByteArray bytes = in.readAll();
          const std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
          const std::string text = HtmlSourceInCodePage(raw, DetectHtmlEncoding(raw, ImpEncoding), CodePage());
          for (const QString& linked : HtmlLinkedFiles(text, file, root, &references, CodePage()))
            next.append(linked);
        } else {
          unreadable.append(file);
        }
      }
      if (Step) Step();
      if (Cancelled()) break;
    }
    if (Cancelled()) break;
    round = next;
  }
  Found.removeAll(start);
  if (!unreadable.isEmpty())
    ReportError(QStringLiteral("Questi file non si possono leggere e i loro collegamenti non sono stati seguiti:\n") +
                unreadable.join(QLatin1Char('\n')));
}

QString markedHypertextFile(const QString& htmlFile, const QString& markedName) {
  if (markedName.trimmed().isEmpty()) return {};
  const QString native = platform::nativePath(markedName.trimmed());
  if (QFileInfo(native).isAbsolute()) {
    const QString found = platform::findFileNoCase(native);
    if (!found.isEmpty() && QFileInfo(found).isFile()) return QFileInfo(found).absoluteFilePath();
  }
  // Pages name their hypertext by its file name: the site is usually
  // exported into the hypertext's folder or a folder below it.
  const QString name = platform::safeBaseName(markedName);
  const QDir pageFolder = QFileInfo(htmlFile).absoluteDir();
  if (name.isEmpty()) return {};
  QDir folder = pageFolder;
  for (;;) {
    const QString found = platform::findFileNoCase(folder.filePath(name));
    if (!found.isEmpty() && QFileInfo(found).isFile()) return QFileInfo(found).absoluteFilePath();
    if (!folder.cdUp()) break;
  }
  return pageFolder.filePath(name);
}
