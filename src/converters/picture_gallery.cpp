/*
 * Turns a list of picture files into an album inside the document: index pages of linked
 * thumbnails, and a detail page per picture with its large version and links to its neighbours.
 * MakeGallery makes the large versions, then the thumbnails, and hands the list to PageBuilder,
 * which fills index and detail pages in a single loop. A picture that fails leaves a null pointer
 * and the album goes on without it, while a page or special link the document refuses ends the run
 * with an exception. The page numbers are kept in GalleryResult, which the builder's methods
 * share.
 */
#include "converters/picture_gallery.h"

#include "converters/window_features.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "document/page_text_services.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "foundation/absorbed_failure.h"
#include "foundation/color_value.h"
#include "foundation/graphic.h"
#include "foundation/jpeg_codec.h"
#include "foundation/picture_resampling.h"
#include "foundation/resample_filters.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/save_file.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSize>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const std::string Paragraph = "<Z S0 >";
const std::string LinkEnd = "<%>";

// The page index fills the six hexadecimal digits after "00": page 18 gives "<$00000012>".
std::string pageLink(int page) { return "<$00" + IntToHexLower(static_cast<std::uint32_t>(page), 6) + ">"; }
std::string refLink(ObjectRef ref) { return "<$" + IntToHexLower(static_cast<std::uint32_t>(ref), 8) + ">"; }
// Built like a page link but with "10" in front: instance 26 gives "<$1000001a>". The caller must
// rule out the -1 of newInstance first.
std::string instanceMarker(int index) {
  return "<$10" + IntToHexLower(static_cast<std::uint32_t>(index), 6) + ">";
}

std::optional<QImage> loadPicture(const QString& file) {
  std::optional<TGraphic> graphic = TGraphic::loadFromFile(file);
  if (!graphic || graphic->empty() || graphic->image().isNull()) return std::nullopt;
  return graphic->image();
}

// The stem of a picture file as a name of our own in the temporary folder.
QString tempName(const QString& source, const char* suffix) {
  // Cuts at the last dot, so "tour.day1.jpg" with the suffix "_thu.jpg" becomes
  // "tour.day1_thu.jpg".
  QString stem = QFileInfo(platform::safeBaseName(source)).completeBaseName();
  if (stem.isEmpty()) stem = QStringLiteral("picture");
  return stem + QLatin1String(suffix);
}

// Writes the picture as a JPEG under a unique name of the temporary folder and
// imports it; the written file stays for the document to carry.
TAEHoggetto* importJpeg(TAEHset& document, const QImage& image, int quality, const QString& name) {
  const std::optional<QByteArray> bytes = encodeJpeg(image, std::max(1, quality));
  if (!bytes) return nullptr;
  const QString file = aeh::UniqueTempFileName(document, name);
  QSaveFile out(file);
  // The import below reads the file by its name, so the bytes must be completely written and
  // committed before it.
  if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size() || !platform::commitWhole(out)) return nullptr;
  TAEHoggetto* picture = aeh::ImportImage(document, file);
  // A name already taken in the temporary folder (the photos IMG_0001.JPG of
  // two cameras) gives the file a random one, which the picture made of it
  // would carry in the album: it takes the name it was written under. A
  // picture the document already held keeps its own.
  const QString written = QFileInfo(file).completeBaseName();
  const QString wanted = QFileInfo(name).completeBaseName();
  if (picture && written != wanted) {
    // The object's name is held in the document's code page, so both names are converted before
    // they are compared or set.
    const int codePage = aeh::CodePage(document);
    if (picture->GetName() == platform::fromUnicode(written, codePage))
      picture->SetName(platform::fromUnicode(wanted, codePage));
  }
  return picture;
}

// The caller owns the object until it moves it into RegisterInSet. The defaults are set here, so a
// caller writes its own fields afterwards.
std::unique_ptr<TAEHoggetto> newObject(TAEHset& document, TOggettiHel kind) {
  std::unique_ptr<TAEHoggetto> object(kind == TOggettiHel::testoHtml ? new TAEHtesto : new TAEHoggetto);
  object->SetKind(kind);
  object->SetDocument(&document);
  object->Clear();
  object->InitDefaults();
  return object;
}

// Whether the text ends in a paragraph with nothing in it yet: its last
// paragraph mark ("<Z ...>") closes the text.
bool endsInEmptyParagraph(const std::string& text) {
  // "abc<Z S0 >" passes, "<Z S0 >abc" does not. An empty text has no mark and fails too, so Build
  // gives it a paragraph.
  const std::size_t mark = text.rfind("<Z ");
  return mark != std::string::npos && text.find('>', mark) == text.size() - 1;
}

void setPageText(TAEHoggetto& page, const std::string& text) {
  page.SetContent(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

// Builds the album's pages in one pass over the pictures, making each detail
// page just before a link needs it.
class PageBuilder {
 public:
  // Settings, pictures and result are kept by reference and must outlive the builder. MakeGallery
  // passes the picture list that lies inside the same result, so the builder must not change that
  // list's length.
  PageBuilder(TAEHset& document, const GallerySettings& settings, std::vector<GalleryPicture>& pictures,
              GalleryResult& result)
      : doc_(document), s_(settings), pictures_(pictures), result_(result) {}

  // The index pages are made before the loop, because the navigation line on the first of them
  // already links to the last. The first is the caller's page, whose text is kept; the others are
  // new.
  void Build(int firstIndexPage) {
    const int count = static_cast<int>(pictures_.size());
    const int perRow = std::max(1, s_.PerRow);
    // PerPage counts rows, not pictures: 3 per row and 2 rows give 6 to a page.
    const int perPage = perRow * std::max(1, s_.PerPage);
    // Rounds up: 7 pictures at 6 to a page give (7 + 5) / 6 = 2 pages. No pictures give 0, and
    // then the caller's page stays as it was.
    const int indexPages = (count + perPage - 1) / perPage;
    result_.IndexPages.assign(1, firstIndexPage);
    for (int k = 1; k < indexPages; ++k) result_.IndexPages.push_back(newPage());
    // -1 marks a detail page not made yet; detailPage relies on it.
    result_.DetailPages.assign(static_cast<std::size_t>(count), -1);

    std::string indexText;
    int entries = 0;
    for (int i = 0; i < count; ++i) {
      if (i % perPage == 0) {
        // A page is stored when the next one begins, so the last one needs the call after the
        // loop.
        if (i > 0) finishIndexPage(i / perPage - 1, indexText);
        const int k = i / perPage;
        TAEHoggetto* page = aeh::ObjectAt(doc_, PageKind, result_.IndexPages[static_cast<std::size_t>(k)]);
        const QByteArray stored = page ? page->ContentBytes() : QByteArray();
        indexText = std::string(StoredPageText(stored));
        // The album's heading starts a paragraph of its own, after the text
        // the page already has.
        if (!endsInEmptyParagraph(indexText)) indexText += Paragraph;
        // From here the page's text lives in indexText alone, until finishIndexPage stores it
        // again with the album added.
        if (page) page->DropContent();
        indexText += "Pagina " + std::to_string(k + 1) + Paragraph + navigationLine() + Paragraph;
        entries = 0;
      }
      detailPage(i);
      // The next picture's page is made now because this picture's detail text links to it. Going
      // in step, the pages are also created in picture order.
      if (i + 1 < count) detailPage(i + 1);
      const GalleryPicture& picture = pictures_[static_cast<std::size_t>(i)];
      if (picture.Thumbnail) {
        const int instance = newInstance(picture.Thumbnail, 3 + std::clamp(s_.ThumbAlign, 0, 2));
        // The instance is tested first, since linkToDetail may register a special link that would
        // otherwise be left without a thumbnail.
        if (instance >= 0) indexText += linkToDetail(i, true) + instanceMarker(instance) + LinkEnd + " ";
      }
      // Counts a picture without a thumbnail too, so the row breaks stay at the same pictures:
      // with 3 per row, after the third and the sixth.
      ++entries;
      if (entries % perRow == 0) indexText += Paragraph;
      writeDetailText(i);
    }
    if (count > 0) finishIndexPage(indexPages - 1, indexText);
  }

 private:
  int newPage() {
    std::unique_ptr<TAEHoggetto> page = newObject(doc_, TOggettiHel::testoHtml);
    ObjectRecord& r = page->Record();
    r.setI32(rec::page::BackgroundColor, static_cast<std::int32_t>(s_.BackgroundColor));
    r.setI32(rec::page::BackgroundPicture, s_.BackgroundImage);
    setPageText(*page, Paragraph);
    // A document without pages starts at slot 0; otherwise the first free
    // slot or a new one at the end.
    TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(page), aeh::LiveCount(doc_, PageKind) == 0 ? 0 : -1);
    // Nothing here catches this: it passes through MakeGallery to its caller, and the pages
    // registered before it are not taken back.
    if (!registered) throw std::runtime_error("the document takes no further page");
    return registered->Index();
  }

  // Makes the page on first use and returns the same one afterwards, so the thumbnail, the
  // neighbours and writeDetailText agree on it whichever asks first.
  int detailPage(int i) {
    int& page = result_.DetailPages[static_cast<std::size_t>(i)];
    if (page < 0) page = newPage();
    return page;
  }

  // A registered instance of a picture; -1 when none could be made.
  int newInstance(TAEHoggetto* picture, int placement) {
    std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc_, picture);
    if (!instance) return -1;
    // A negative placement keeps what AddImmagineNew set, which is what the large pictures on the
    // detail pages ask for.
    if (placement >= 0) instance->Record().setU8(rec::instance::Placement, static_cast<std::uint8_t>(placement));
    TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(instance));
    return registered ? registered->Index() : -1;
  }

  // A registered special link to a page: in the same window, in a named
  // window, or in a separate window with its window features.
  ObjectRef specialLink(int page, TargetMode mode, const TAEHoggetto* large) {
    // Every call registers a new object, even for a page that has a link already. The target must
    // therefore be a registered page, and callers should ask only for links they write out.
    std::unique_ptr<TAEHoggetto> link = newObject(doc_, TOggettiHel::speclink);
    SetSpecialSubtype(*link, SpecialLinkSubtype::PageLink);
    ObjectRecord& r = link->Record();
    r.setI32(rec::speclink::Target, MakeRef(PageKind, page));
    r.setU8(rec::speclink::WindowTarget, 0);
    SetLinkTargetMode(*link, mode);
    if (mode != TargetMode::ReplaceCurrentFrame) {
      std::string name = SafeFileChars(s_.WindowName);
      if (name.size() > 19) name.resize(19);
      r.setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, name);
    }
    if (mode == TargetMode::SeparateWindow) {
      TWindowFeatures features;
      int width = s_.PopupWidth, height = s_.PopupHeight;
      // With automatic size the settings are added to the picture's own size: a picture 640 wide
      // and a setting of 20 give 640 + 20 - 1 = 659. Without a large version the settings are the
      // whole size.
      if (s_.AutoSize && large) {
        width += large->Record().i16(rec::picture::Width) - 1;
        height += large->Record().i16(rec::picture::Height) - 1;
      }
      features.Left = TWindowFeatures::NotGiven;
      features.Top = 0;
      features.Width = TWindowFeatures::Clamp16(width);
      features.Height = TWindowFeatures::Clamp16(height);
      features.ScreenX = TWindowFeatures::NotGiven;
      features.ScreenY = 0;
      features.Flags = {};
      features.Flags[6] = 1;  // resizable
      features.Flags[7] = 1;  // scroll bars
      // Written last, once the features are complete; the other modes store no window features.
      link->SetContent(features.Write());
    }
    TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(link));
    if (!registered) throw std::runtime_error("the document takes no further special link");
    return registered->GetRef();
  }

  // The opening of a link to a page in the same window.
  std::string sameWindowLink(int page) {
    return s_.LinkKind == 0 ? pageLink(page) : refLink(specialLink(page, TargetMode::ReplaceCurrentFrame, nullptr));
  }

  std::string linkToDetail(int i, bool fromThumbnail) {
    const int page = detailPage(i);
    // The window choice applies to thumbnails. Links between detail pages and in the navigation
    // line go through sameWindowLink and stay in their window.
    if (!fromThumbnail || s_.LinkKind == 0) return sameWindowLink(page);
    const GalleryPicture& picture = pictures_[static_cast<std::size_t>(i)];
    const TargetMode mode = s_.LinkKind == 1 ? TargetMode::SeparateWindow : TargetMode::NamedFrame;
    return refLink(specialLink(page, mode, picture.Large));
  }

  // Lists every index page, the current one included. With a LinkKind other than 0 each call
  // registers one special link per index page: two index pages, each with a line at top and
  // bottom, make 8.
  std::string navigationLine() {
    std::string line = Paragraph;
    for (std::size_t j = 0; j < result_.IndexPages.size(); ++j)
      line += sameWindowLink(result_.IndexPages[j]) + "Pagina " + std::to_string(j + 1) + LinkEnd + " ";
    return line + Paragraph;
  }

  void finishIndexPage(int k, std::string& text) {
    text += navigationLine();
    if (TAEHoggetto* page = aeh::ObjectAt(doc_, PageKind, result_.IndexPages[static_cast<std::size_t>(k)]))
      setPageText(*page, text);
  }

  // Needs the index pages to exist and the large version to be made. Without a large version the
  // page still gets its title and its links.
  void writeDetailText(int i) {
    const int count = static_cast<int>(pictures_.size());
    const GalleryPicture& picture = pictures_[static_cast<std::size_t>(i)];
    std::string text = Paragraph + s_.Title + " " + std::to_string(i + 1) + Paragraph;
    if (picture.Large) {
      const int instance = newInstance(picture.Large, -1);
      if (instance >= 0) text += instanceMarker(instance) + Paragraph + Paragraph;
    }
    // The arrows are written as character references, because a bare "<" would be read as the
    // start of a tag.
    if (i > 0) text += sameWindowLink(detailPage(i - 1)) + "&lt;&lt; " + s_.PreviousCaption + LinkEnd + " ";
    if (i + 1 < count) text += sameWindowLink(detailPage(i + 1)) + s_.NextCaption + " &gt;&gt;" + LinkEnd;
    // With plain links the detail page replaces the index in its window, so it carries the way
    // back.
    if (s_.LinkKind == 0) text += navigationLine();
    if (TAEHoggetto* page = aeh::ObjectAt(doc_, PageKind, detailPage(i))) setPageText(*page, text);
  }

  TAEHset& doc_;
  const GallerySettings& s_;
  std::vector<GalleryPicture>& pictures_;
  GalleryResult& result_;
};

} // namespace

QSize GalleryTargetSize(QSize source, int width) {
  width = std::max(1, width);
  // Multiplies in 64 bits before dividing, and cuts the fraction: 4000 x 3000 at width 150 gives
  // 450000 / 4000 = 112. A very flat picture would come to 0 and is raised to 1.
  const int height = source.width() > 0 ? static_cast<int>(static_cast<std::int64_t>(width) * source.height() /
                                                           source.width())
                                         : width;
  return QSize(width, std::max(1, height));
}

// Smooth scaling takes two steps: a fast stretch to the intermediate size, then the chosen filter
// down or up to the target. An empty image comes back for a null source or empty target, and
// callers test for it.
QImage GalleryScale(const QImage& source, QSize target, QSize intermediate, bool antialias, int filter) {
  if (source.isNull() || target.isEmpty()) return {};
  if (!antialias || intermediate.isEmpty())
    return source.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_ARGB32);
  const QImage stretched =
      intermediate == source.size() ? source : source.scaled(intermediate, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return ResampleImage(stretched, target, ResampleFilterNumber(filter)).convertToFormat(QImage::Format_ARGB32);
}

TAEHoggetto* MakeGalleryLarge(TAEHset& document, const QString& source, const GallerySettings& settings) {
  try {
    const bool bitmap = QFileInfo(source).suffix().toLower() == QLatin1String("bmp");
    // Without resampling the file is imported as it is, except a bitmap, which goes on to be
    // stored as a JPEG.
    if (!settings.Resample && !bitmap) return aeh::ImportImage(document, source);
    const std::optional<QImage> picture = loadPicture(source);
    if (!picture) return nullptr;
    // With its own width as target a bitmap keeps its size, since w * h / w is h again.
    const int width = settings.Resample ? settings.ResizeWidth : picture->width();
    const QSize target = GalleryTargetSize(picture->size(), width);
    const QImage scaled = GalleryScale(*picture, target, IntermediateSize(picture->size(), target), settings.Antialias,
                                       settings.LargeFilter);
    if (scaled.isNull()) return nullptr;
    return importJpeg(document, scaled, settings.QualityL, tempName(source, "_sca_.jpg"));
  } catch (...) {
    absorbFailure("a picture that cannot be converted gets no large version");
    return nullptr;
  }
}

TAEHoggetto* MakeGalleryThumbnail(TAEHset& document, const QString& source, const GallerySettings& settings) {
  try {
    const std::optional<QImage> picture = loadPicture(source);
    if (!picture) return nullptr;
    const QSize target = GalleryTargetSize(picture->size(), settings.ThumbWidth);
    // JPEG has no transparency, so the scaled picture is painted over the page's background
    // colour, which shows through its transparent parts.
    QImage thumbnail(target, QImage::Format_ARGB32);
    thumbnail.fill(QColorOf(settings.BackgroundColor));
    // The intermediate size is twice the target: 150 x 112 is filtered down from 300 x 224.
    const QImage scaled = GalleryScale(*picture, target, target * 2, settings.Antialias, settings.ThumbFilter);
    if (scaled.isNull()) return nullptr;
    {
      QPainter painter(&thumbnail);
      painter.drawImage(0, 0, scaled);
    }
    return importJpeg(document, thumbnail, settings.Quality, tempName(source, "_thu.jpg"));
  } catch (...) {
    absorbFailure("a picture that cannot be converted gets no thumbnail");
    return nullptr;
  }
}

void BuildGalleryPages(TAEHset& document, int firstIndexPage, std::vector<GalleryPicture>& pictures,
                       const GallerySettings& settings, GalleryResult& result) {
  PageBuilder(document, settings, pictures, result).Build(firstIndexPage);
}

// The callback runs after each picture, failed ones included, with pass 1 for large versions and 2
// for thumbnails. Returning false stops before any page is built, even after the last thumbnail;
// the pictures imported by then stay in the result.
GalleryResult MakeGallery(TAEHset& document, int firstIndexPage, const QStringList& files,
                          const GallerySettings& settings, const std::function<bool(int pass, int index)>& afterPicture) {
  GalleryResult result;
  for (const QString& file : files) result.Pictures.push_back(GalleryPicture{file});
  auto goOn = [&](int pass, int index) { return !afterPicture || afterPicture(pass, index); };

  for (std::size_t i = 0; i < result.Pictures.size(); ++i) {
    result.Pictures[i].Large = MakeGalleryLarge(document, result.Pictures[i].Source, settings);
    if (!goOn(1, static_cast<int>(i))) {
      result.Cancelled = true;
      return result;
    }
  }
  for (std::size_t i = 0; i < result.Pictures.size(); ++i) {
    result.Pictures[i].Thumbnail = MakeGalleryThumbnail(document, result.Pictures[i].Source, settings);
    if (!goOn(2, static_cast<int>(i))) {
      result.Cancelled = true;
      return result;
    }
  }
  // Runs after both passes, because the detail pages show the large versions and the window size
  // of a thumbnail's link may depend on them.
  BuildGalleryPages(document, firstIndexPage, result.Pictures, settings, result);
  return result;
}
