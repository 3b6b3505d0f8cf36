#pragma once
// The picture gallery: a set of picture files made into a photo album inside
// a hypertext. Every picture gets a large version and a thumbnail (JPEG files
// written into the document's temporary folder and imported as image
// objects); index pages hold rows of thumbnails, the first of them the page
// the author was on, and every picture gets a detail page with its title, the
// large picture and links to the previous and next picture.
//
// Everything is written straight into the document's model: pages are made
// and registered here, their texts written as markup. Whoever shows the
// document commits its shown page first and shows it again afterwards. The
// work is headless: after each picture the caller's callback runs (to let
// events through and to say whether to go on).
//
// The markup written:
//   "<Z S0 >"                      a new paragraph
//   "<$00" + 6 hex + ">"           a link to a page (its index)
//   "<$" + 8 hex + ">"             a link through a special link (its reference)
//   "<$10" + 6 hex + ">"           a picture instance (its index)
//   "<%>"                          the end of a link

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QImage;
class QSize;
class TAEHoggetto;
class TAEHset;

struct GallerySettings {
  // Title of the detail pages (document bytes); the number follows a blank.
  std::string Title = "Immagine ";
  // Thumbnails: width, quality, filter (1..6); rows of PerRow, PerPage rows.
  int ThumbWidth = 120;
  int Quality = 75;
  int ThumbFilter = 2;
  int PerRow = 5;
  int PerPage = 5;
  // Large pictures: every picture scaled to ResizeWidth when Resample is on;
  // otherwise only bitmaps are converted (at their own width).
  bool Resample = false;
  int ResizeWidth = 460;
  int QualityL = 75;
  int LargeFilter = 3;
  // Two-stage scaling with the filters; off: one plain stretch.
  bool Antialias = true;
  // What a thumbnail opens: 0 a plain page, 1 a popup window, 2 a named
  // window or frame.
  int LinkKind = 0;
  std::string WindowName = "the_large";
  int PopupWidth = 500;
  int PopupHeight = 500;
  // The popup adds the large picture's size to PopupWidth and PopupHeight.
  bool AutoSize = false;
  // Thumbnail placement: 0 bottom, 1 centre, 2 top.
  int ThumbAlign = 0;
  // New pages' background: a colour (0x00BBGGRR) and an image index (-1 none).
  std::uint32_t BackgroundColor = 0xFFFFFF;
  int BackgroundImage = -1;
  // The captions of the previous and next links (document bytes).
  std::string PreviousCaption = "Precedente";
  std::string NextCaption = "Seguente";
};

struct GalleryPicture {
  QString Source;
  TAEHoggetto* Large = nullptr;
  TAEHoggetto* Thumbnail = nullptr;
};

struct GalleryResult {
  bool Cancelled = false;
  // Index pages in order (the first is the page given) and one detail page
  // per picture; empty when cancelled.
  std::vector<int> IndexPages;
  std::vector<int> DetailPages;
  std::vector<GalleryPicture> Pictures;
};

// The size of a picture scaled to a width: width x (height x width div
// source width), at least 1 x 1.
QSize GalleryTargetSize(QSize source, int width);

// The picture stretched to the target, with Antialias first onto an
// intermediate of the given size and then resampled with the filter number.
QImage GalleryScale(const QImage& source, QSize target, QSize intermediate, bool antialias, int filter);

// The large picture of a file as an image object of the document: the file
// itself, or a JPEG "<name>_sca_.jpg" made at the target width. nullptr when
// the picture cannot be read or imported.
TAEHoggetto* MakeGalleryLarge(TAEHset& document, const QString& source, const GallerySettings& settings);
// The thumbnail "<name>_thu.jpg" as an image object; nullptr when the picture
// cannot be read or imported.
TAEHoggetto* MakeGalleryThumbnail(TAEHset& document, const QString& source, const GallerySettings& settings);

// The pages of pictures already converted: index page 1 is firstIndexPage
// (its text kept, the album appended), the rest are new pages.
void BuildGalleryPages(TAEHset& document, int firstIndexPage, std::vector<GalleryPicture>& pictures,
                       const GallerySettings& settings, GalleryResult& result);

// The two passes and the pages. afterPicture runs after each picture of each
// pass (index within the pass, pass 1 or 2) and answers false to stop: the
// pictures converted so far stay imported and no page is touched.
GalleryResult MakeGallery(TAEHset& document, int firstIndexPage, const QStringList& files,
                          const GallerySettings& settings,
                          const std::function<bool(int pass, int index)>& afterPicture = {});
