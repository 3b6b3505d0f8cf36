/*
 * Sizes and draws the pictures, form controls, media items and markers of a printed page, and
 * gives a document the functions that make these printables and the page box. A printable is made
 * for one printed page, is sized through UpdateSize and SetAvailableWidth, and is then drawn by
 * Print, which only reads what sizing stored: Width and Height, the unrounded size of a picture,
 * or the player flag of a media item. Sizing therefore has to come before printing. For rectangles
 * one function picks the shape from the object's kind and subtype, and both sizing methods and
 * Print switch on it, so that the room taken and the drawing agree.
 */
#include "converters/printables.h"

#include "converters/print_box.h"
#include "converters/print_page.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "editor/form_field_sizes.h"
#include "editor/form_item_list.h"
#include "editor/media_rules.h"
#include "editor/object_view_rules.h"
#include "foundation/program_role.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <tuple>

// Climbs the Parent links until one is null: a printable at Left 10 in a parent at Left 40 that
// has no parent itself gives 50.
int TPrintual::AbsLeft() const { return Left + (Parent ? Parent->AbsLeft() : 0); }
int TPrintual::AbsTop() const { return Top + (Parent ? Parent->AbsTop() : 0); }

// Replaces the base's 110 by 110 with a starting size of its own, which stays in force while no
// object is set, since the sizing methods below then return early.
TMyyPrintual::TMyyPrintual(TAEHpageP& page) : TPrintual(page) {
  Width = 105;
  Height = 105;
}

// --- pictures -----------------------------------------------------------------

TAEHpicture* TMyyImageP::picture() const {
  // Looks in a fixed order: the image object the instance refers to, then the instance's own
  // picture, then whatever GetPicture gives. The result is a borrowed pointer and may be null, so
  // callers test it.
  TAEHoggetto* instance = Object();
  if (!instance) return nullptr;
  if (TAEHoggetto* image = instance->AuxObject()) {
    // With a page instance present the picture is asked of that instance, so it is the one
    // belonging to this showing of the page; the image object itself is asked only without one.
    TAEHtesto* page = PrintPage.PageInstance;
    return page ? page->PagePicture(*image) : image->GetPicture();
  }
  if (TAEHpicture* own = instance->OwnPicture()) return own;
  return instance->GetPicture();
}

// A missing picture counts as opaque.
bool TMyyImageP::IsOpaque() const {
  const TAEHpicture* shown = picture();
  return !shown || shown->IsOpaque();
}

// Works in three steps: bring the shown size in the instance's record up to date, turn it from
// pixels into layout units, then shrink it to the room. The first step writes to the document's
// object, not just to this printable.
void TMyyImageP::SetAvailableWidth(int width) {
  TAEHoggetto* instance = Object();
  if (!instance) return;
  ObjectRecord& r = instance->Record();
  if (instance->AuxObject()) {
    instance->FollowPictureSize();
  } else {
    // A picture named by a file of its own: its file's size, once loaded.
    if (!instance->OwnPicture() && r.i32(rec::instance::Picture) == -1) {
      // Reached only while the instance has neither a picture number nor an own picture. A
      // successful load ends in SetOwnPicture, so later sizing calls skip the file; after a failed
      // one the next call tries again.
      const std::string stored = instance->GetAttribute("externalfile");
      TAEHset* document = instance->Document();
      // The attribute holds bytes in the document's code page, which have to become Unicode before
      // the file can be looked for.
      const QString name = platform::findFileNoCase(platform::nativePath(
          platform::toUnicode(stored, document ? aeh::TextCodePage(*document) : platform::DefaultCodePage)));
      if (!stored.empty() && QFileInfo(name).isFile()) {
        auto loaded = std::make_unique<TAEHpicture>();
        loaded->SetImageNameL(name);
        if (!loaded->empty()) {
          // All four size fields take the file's size, and they are read before the move below,
          // which leaves the local pointer null.
          r.setI16(rec::instance::Width15, static_cast<std::int16_t>(loaded->width()));
          r.setI16(rec::instance::Height17, static_cast<std::int16_t>(loaded->height()));
          r.setI16(rec::instance::Width19, static_cast<std::int16_t>(loaded->width()));
          r.setI16(rec::instance::Height21, static_cast<std::int16_t>(loaded->height()));
          instance->SetOwnPicture(std::move(loaded));
        }
      }
    }
    // Also covers the picture just loaded above. Without a usable picture the size already in the
    // record stands, so the object still keeps its room in the layout.
    if (const TAEHpicture* shown = picture(); shown && !shown->empty()) {
      r.setI16(rec::instance::Width19, static_cast<std::int16_t>(shown->width()));
      r.setI16(rec::instance::Height21, static_cast<std::int16_t>(shown->height()));
    }
  }
  // A negative 16-bit size counts as 0. That leaves the printed size empty, and Print then draws
  // nothing.
  const int shownWidth = std::max<int>(0, r.i16(rec::instance::Width19));
  const int shownHeight = std::max<int>(0, r.i16(rec::instance::Height21));
  double w = PrintPage.ImageLength(shownWidth);
  double h = PrintPage.ImageLength(shownHeight);
  // Never wider than the printable width (nor than the line given):
  // narrower in proportion.
  const double widest = width > 0 ? std::min(PrintPage.PrintableWidth(), width) : PrintPage.PrintableWidth();
  // The height is scaled first because it needs the old width: 800 by 600 with 600 units of room
  // gives 600 * 600 / 800 = 450 high, then 600 wide. The test for a positive width keeps the
  // division away from zero.
  if (w > widest && w > 0) {
    h = h * widest / w;
    w = widest;
  }
  // The exact size is kept for drawing, while layout gets whole units. Drawing with Width and
  // Height instead would distort the proportions slightly.
  printed_ = QSizeF(w, h);
  Width = static_cast<int>(std::lround(w));
  Height = static_cast<int>(std::lround(h));
}

// A picture that was never sized prints nothing either: a default QSizeF is invalid and so counts
// as empty.
void TMyyImageP::Print(QPainter& painter) {
  const TAEHpicture* shown = picture();
  if (!shown || shown->empty() || printed_.isEmpty()) return;
  PrintPicture(painter, PrintPage, *shown, QRectF(QPointF(Left, Top), printed_));
}

// Chooses among three ways by the graphic's kind: metafiles are replayed, GIF and JPEG go through
// the scratch picture, the rest is drawn directly. For GIF and JPEG the page's Job must be set, as
// it is used without a test.
void PrintPicture(QPainter& painter, TAEHpageP& page, const TAEHpicture& picture, const QRectF& target) {
  const TGraphic* graphic = picture.graphic();
  if (!graphic || graphic->image().isNull()) return;
  if (graphic->kind() == GraphicKind::Metafile) {
    // Played onto the paper: vectors and text, at the printer's resolution.
    painter.save();
    // Set between save and restore, so smoothing does not carry over to what is printed next.
    painter.setRenderHint(QPainter::Antialiasing);
    graphic->draw(painter, target);
    painter.restore();
    return;
  }
  const QImage& image = graphic->image();
  if (graphic->kind() == GraphicKind::Gif || graphic->kind() == GraphicKind::Jpeg) {
    // Through the scratch picture: a GIF on white, so that its transparent
    // colour prints white whatever lies below.
    QImage& scratch = page.Job->PrintScratchBitmap;
    // The scratch belongs to the job and is reused while size and format match. A new QImage holds
    // undefined pixels, and a reused one the previous picture, so every pixel has to be
    // overwritten below.
    if (scratch.size() != image.size() || scratch.format() != QImage::Format_RGB32)
      scratch = QImage(image.size(), QImage::Format_RGB32);
    if (graphic->kind() == GraphicKind::Gif) scratch.fill(Qt::white);
    QPainter onScratch(&scratch);
    // SourceOver lets the white fill show through a GIF's transparent pixels. Source copies a
    // JPEG's pixels outright, which is why no fill is needed for it.
    onScratch.setCompositionMode(graphic->kind() == GraphicKind::Gif ? QPainter::CompositionMode_SourceOver
                                                                      : QPainter::CompositionMode_Source);
    onScratch.drawImage(0, 0, image);
    // Painting on the scratch has to be finished before the scratch is itself drawn as an image.
    onScratch.end();
    painter.drawImage(target, scratch);
    return;
  }
  // Any transparency in the image survives here and blends with what is already on the sheet.
  painter.drawImage(target, image);
}

// --- rectangles ------------------------------------------------------------------

namespace {

// What a form field, a button, a media item or a marker looks like on paper:
// as the page shows it to its reader. Markers that the reader never sees
// take no room and print nothing.
enum class PrintedShape { None, Edit, Memo, Radio, Check, List, Combo, Button, PictureButton, Frame, Media, Tile };

// The same subtype number means different things for different kinds: 6 is a radio button for
// inputStat but a list for inputDin. A new shape needs a case in UpdateSize and Print, and in
// SetAvailableWidth too if it depends on the line.
PrintedShape shapeOf(const TAEHoggetto& object) {
  const int subtype = object.Subtype();
  switch (object.Kind()) {
    case TOggettiHel::inputStat:
      switch (subtype) {
        case 1: case 2: case 3: return PrintedShape::Edit;
        case 4: return PrintedShape::Memo;
        case 6: return PrintedShape::Radio;
        case 7: return PrintedShape::Check;
        case 8: return PrintedShape::List;
        case 9: return PrintedShape::Combo;
        case 18: return PrintedShape::Frame;
        default: return PrintedShape::None;
      }
    case TOggettiHel::inputDin:
      switch (subtype) {
        case 2: return PrintedShape::Memo;
        case 6: return PrintedShape::List;
        case 7: return PrintedShape::Combo;
        default: return PrintedShape::None;
      }
    case TOggettiHel::bottoneCGI:
      // A picture number of -1 means the button has a caption instead of a picture.
      return object.Record().i32(rec::field::ButtonPicture) == -1 ? PrintedShape::Button : PrintedShape::PictureButton;
    case TOggettiHel::multiMedia:
      return subtype >= media_subtype::SoundFirst && subtype <= media_subtype::Embedded ? PrintedShape::Media
                                                                                        : PrintedShape::None;
    case TOggettiHel::shortObj: return subtype == 15 ? PrintedShape::Tile : PrintedShape::None;
    default: return PrintedShape::None;
  }
}

// A catalogue link's tile, as the page shows it.
constexpr int TileSide = 18;

QString documentText(const TAEHoggetto& object, const std::string& bytes) {
  const TAEHset* document = object.Document();
  return platform::toUnicode(bytes, document ? aeh::TextCodePage(*document) : platform::DefaultCodePage);
}

// The text a text, password or file box shows: what was typed into it when
// its page was last shown, else its first text.
QString fieldText(const TAEHoggetto& object) {
  const ObjectRecord& r = object.Record();
  QString text = documentText(object, object.GetAttribute("thevaluetoprint"));
  // The first text is used only when the flag is exactly 1; otherwise an untyped field prints
  // empty.
  if (text.isEmpty() && r.u8(rec::field::StatInitial) == 1)
    text = documentText(object, r.str(rec::field::StatValue, rec::field::StatValueCapacity));
  // Applied last, so typed and first text are both masked. The length is kept: "abc" prints as
  // "###".
  if (object.Subtype() == 2) text.fill(QLatin1Char('#'));
  return text;
}

// The lines a memo shows at first.
QStringList memoLines(const TAEHoggetto& object) {
  // An inputDin memo, or one whose flag is 0, gives no lines and prints as an empty box.
  if (object.Kind() != TOggettiHel::inputStat || object.Record().u8(rec::field::StatInitial) == 0) return {};
  QStringList lines;
  for (const std::string& line : FormListLines(object.ContentBytes())) lines << documentText(object, line);
  return lines;
}

// The controls' text: 9 points, in the layout's unit (the painter maps it
// onto the device; the device's own default font would print many times
// too large).
QFont fieldFont() {
  QFont font(QStringLiteral("Arial"));
  // Multiplying before dividing keeps the integer result exact: 9 * 96 / 72 = 12, whereas 96 / 72
  // taken first would give 1 and a size of 9.
  font.setPixelSize(9 * 96 / 72);
  return font;
}

const QColor FieldBorder(0x7A, 0x7A, 0x7A);
const QColor ButtonFace(0xE1, 0xE1, 0xE1);
const QColor SelectedItem(0xD0, 0xD0, 0xD0);

// A one-unit pen draws an outline one unit larger than the QRect given, so the rectangle is
// reduced by one to keep the border inside the field's size.
void drawField(QPainter& painter, const QRect& rect) {
  painter.setPen(QPen(FieldBorder, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// Leaves 3 units free at each side and keeps the text on one line, whatever breaks it contains.
void drawLine(QPainter& painter, const QRect& rect, const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
  painter.setPen(Qt::black);
  painter.drawText(rect.adjusted(3, 0, -3, 0), alignment | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// The first line starts 2 units below the top, matching the 4 extra units in a list's height. An
// item that starts above the bottom but runs past it is still drawn, so callers set a clip first.
void drawItems(QPainter& painter, const QRect& rect, const std::vector<FormListItem>& items, const TAEHoggetto& object) {
  int y = rect.top() + 2;
  for (const FormListItem& item : items) {
    if (y >= rect.bottom()) break;
    const QRect line(rect.left() + 1, y, rect.width() - 2, FieldLineHeight);
    if (item.Selected) painter.fillRect(line, SelectedItem);
    drawLine(painter, line, documentText(object, item.Label));
    y += FieldLineHeight;
  }
}

// In a 40 by 30 box the side is 16 - 4 = 12, so the triangle reaches from 4 left to 8 right of the
// centre and 6 up and down; its centre of gravity is the box's centre. Boxes with a side under 8
// get no mark.
void drawPlayMark(QPainter& painter, const QRect& rect) {
  const int side = std::min({rect.width(), rect.height(), 16}) - 4;
  if (side < 4) return;
  const QPointF centre = QRectF(rect).center();
  const QPointF mark[3] = {centre + QPointF(-side / 3.0, -side / 2.0), centre + QPointF(-side / 3.0, side / 2.0),
                           centre + QPointF(side * 2 / 3.0, 0)};
  painter.setPen(Qt::NoPen);
  painter.setBrush(FieldBorder);
  painter.drawPolygon(mark, 3);
}

} // namespace

void TMyyRectangleP::UpdateSize() {
  const TAEHoggetto* object = Object();
  if (!object) return;
  const ObjectRecord& r = object->Record();
  switch (shapeOf(*object)) {
    case PrintedShape::None:
      // The zero width makes Print return at once; the height is still 10.
      Width = 0;
      Height = 10;
      break;
    case PrintedShape::Edit:
      Width = FieldCharWidth * r.u8(rec::field::StatSize);
      Height = FieldHeight;
      break;
    case PrintedShape::Memo:
      Width = FieldCharWidth * r.u8(rec::field::StatMemoColumns);
      Height = FieldLineHeight * r.u8(rec::field::StatMemoRows) + 4;
      break;
    case PrintedShape::Radio:
    case PrintedShape::Check:
      Width = CheckedBoxSide;
      Height = CheckedBoxSide;
      break;
    case PrintedShape::List:
      Width = FieldListWidth;
      Height = FieldLineHeight * r.u8(rec::field::StatSize) + 4;
      break;
    case PrintedShape::Combo: {
      // Only inputStat combo boxes take their width from the record. The others, and those with a
      // size of 0, get the standard list width.
      const int characters = object->Kind() == TOggettiHel::inputStat ? r.u8(rec::field::StatSize) : 0;
      Width = characters > 0 ? FieldCharWidth * characters : FieldListWidth;
      Height = FieldHeight;
      break;
    }
    case PrintedShape::Button: {
      // Counts the decoded caption, not its bytes, which can differ in a multi-byte code page.
      const int characters =
          static_cast<int>(documentText(*object, r.str(rec::field::ButtonCaption, rec::field::ButtonTextCapacity)).size());
      Width = FormButtonWidth(characters);
      Height = FieldHeight;
      break;
    }
    case PrintedShape::PictureButton:
      // Scaled like any printed picture, but not limited to the printable width.
      Width = static_cast<int>(std::lround(PrintPage.ImageLength(std::max<int>(0, r.i16(rec::field::ButtonShownWidth)))));
      Height = static_cast<int>(std::lround(PrintPage.ImageLength(std::max<int>(0, r.i16(rec::field::ButtonShownHeight)))));
      break;
    case PrintedShape::Frame:
      // For a frame sized in percent these are still the bare percent numbers, 50 percent standing
      // as 50 units, until SetAvailableWidth replaces them. UpdateSize therefore has to run first.
      Width = std::max<int>(0, r.i16(rec::field::FloatWidth));
      Height = std::max<int>(0, r.i16(rec::field::FloatHeight));
      break;
    case PrintedShape::Media: SetAvailableWidth(0); break;
    case PrintedShape::Tile:
      Width = TileSide;
      Height = TileSide;
      break;
  }
}

// Changes only percent frames and media items; every other shape keeps the size UpdateSize gave
// it.
void TMyyRectangleP::SetAvailableWidth(int width) {
  const TAEHoggetto* object = Object();
  if (!object) return;
  const ObjectRecord& r = object->Record();
  const int room = PrintPage.PrintableHeight();
  switch (shapeOf(*object)) {
    case PrintedShape::Frame: {
      // A frame sized in percent: of the line's width and of the sheet's
      // height; inside a table cell the height is pixels, as on screen (a
      // share of the cell, which holds the frame itself, would be none).
      if (r.u8(rec::field::FloatPercent) == 0) return;
      Width = PercentOf(width, r.i16(rec::field::FloatWidth));
      // A missing parent, or one that is no page box, makes the cast null and the frame counts as
      // standing outside a table.
      const auto* box = dynamic_cast<const TAEHboxP*>(Parent);
      const int height = r.i16(rec::field::FloatHeight);
      Height = box && box->Table() ? std::max(0, height) : PercentOf(room, height);
      return;
    }
    case PrintedShape::Media: {
      MediaSizeInput in;
      in.subtype = object->Subtype();
      in.autoStart = r.u8(rec::media::AutoStart) == 1;
      in.width = r.i16(rec::media::Width);
      in.height = r.i16(rec::media::Height);
      in.percent = r.u8(rec::media::Percent) != 0;
      in.availableWidth = width;
      in.roomHeight = room;
      const MediaViewSize size = MediaViewSizeFor(in);
      Width = size.width;
      Height = size.height;
      // Kept for Print, which draws the player's bar by this flag and does not work it out again.
      playerShown_ = size.playerShown;
      return;
    }
    default: return;
  }
}

// The save and restore around the drawing keep the font, pens, brushes and clips set here from
// reaching the next printable.
void TMyyRectangleP::Print(QPainter& painter) {
  const TAEHoggetto* object = Object();
  if (!object || Width <= 0 || Height <= 0) return;
  const ObjectRecord& r = object->Record();
  const QRect rect(Left, Top, Width, Height);
  painter.save();
  painter.setFont(fieldFont());
  switch (shapeOf(*object)) {
    case PrintedShape::None: break;
    case PrintedShape::Edit:
      drawField(painter, rect);
      drawLine(painter, rect, fieldText(*object));
      break;
    case PrintedShape::Memo: {
      drawField(painter, rect);
      // The clip lies one unit inside the border, so long text cannot overprint it, and it also
      // cuts the lines that run past the bottom, since the loop does not stop there. IntersectClip
      // narrows a clip already on the painter instead of replacing it.
      painter.setClipRect(rect.adjusted(1, 1, -1, -1), Qt::IntersectClip);
      int y = rect.top() + 2;
      for (const QString& line : memoLines(*object)) {
        drawLine(painter, QRect(rect.left(), y, rect.width(), FieldLineHeight), line);
        y += FieldLineHeight;
      }
      break;
    }
    case PrintedShape::Radio: {
      // The half-unit offset and the diameter one less than the box leave room for half the pen's
      // width all round, so the ring just fills the box.
      const QRectF circle(rect.left() + 0.5, rect.top() + 0.5, CheckedBoxSide - 1, CheckedBoxSide - 1);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(FieldBorder, 1));
      painter.setBrush(Qt::white);
      painter.drawEllipse(circle);
      if (r.u8(rec::field::StatChecked) != 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(circle.center(), 2.5, 2.5);
      }
      break;
    }
    case PrintedShape::Check: {
      drawField(painter, QRect(rect.left(), rect.top(), CheckedBoxSide, CheckedBoxSide));
      if (r.u8(rec::field::StatChecked) != 0) {
        // The three strokes of the check mark the page draws.
        painter.setPen(QPen(Qt::black, 1));
        const int top = rect.top(), bottom = top + CheckedBoxSide - 1, left = rect.left();
        // Each triple gives the heights of the left end, the low corner and the right end. From
        // one triple to the next all three points move up by one unit, which makes a mark three
        // units thick.
        for (const auto& [a, b, c] : {std::tuple{7, 3, 4}, std::tuple{6, 4, 3}, std::tuple{5, 5, 2}}) {
          const QPoint stroke[3] = {QPoint(left + 3, top + a), QPoint(left + 5, bottom - b), QPoint(left + 10, top + c)};
          painter.drawPolyline(stroke, 3);
        }
      }
      break;
    }
    case PrintedShape::List: {
      drawField(painter, rect);
      painter.setClipRect(rect.adjusted(1, 1, -1, -1), Qt::IntersectClip);
      // An inputDin list prints as an empty box, as its items are not read here.
      if (object->Kind() == TOggettiHel::inputStat) {
        std::vector<FormListItem> items = ParseFormListItems(object->ContentBytes());
        // A list with one selection shows only the last item flagged.
        if (r.u8(rec::field::StatMultiple) == 0) {
          const int selected = ListBoxSelectedIndex(items);
          for (int i = 0; i < static_cast<int>(items.size()); ++i) items[static_cast<std::size_t>(i)].Selected = i == selected;
        }
        drawItems(painter, rect, items, *object);
      }
      break;
    }
    case PrintedShape::Combo: {
      drawField(painter, rect);
      // The arrow's button is 17 units wide but at most half the field: 10 in a field 20 wide.
      const int arrow = std::min(17, rect.width() / 2);
      // QRect's right edge is inclusive: in a field from 0 to 99 the button covers 82 to 98 and
      // leaves the border at 99 visible.
      const QRect button(rect.right() - arrow, rect.top() + 1, arrow, rect.height() - 2);
      painter.fillRect(button, ButtonFace);
      const QPointF centre = QRectF(button).center();
      const QPointF mark[3] = {centre + QPointF(-4, -2), centre + QPointF(4, -2), centre + QPointF(0, 3)};
      painter.setPen(Qt::NoPen);
      painter.setBrush(Qt::black);
      painter.drawPolygon(mark, 3);
      if (object->Kind() == TOggettiHel::inputStat) {
        const std::vector<FormListItem> items = ParseFormListItems(object->ContentBytes());
        const int shown = ComboBoxSelectedIndex(items);
        // A negative index means there is no item to show. The label's room ends before the
        // arrow's button, so the two do not overlap.
        if (shown >= 0)
          drawLine(painter, rect.adjusted(0, 0, -arrow, 0), documentText(*object, items[static_cast<std::size_t>(shown)].Label));
      }
      break;
    }
    case PrintedShape::Button:
      painter.setPen(QPen(FieldBorder, 1));
      painter.setBrush(ButtonFace);
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
      drawLine(painter, rect, documentText(*object, r.str(rec::field::ButtonCaption, rec::field::ButtonTextCapacity)),
               Qt::AlignHCenter);
      break;
    case PrintedShape::PictureButton:
      // Finds the picture as TMyyImageP does for a referenced image, but stretches it to the
      // rounded size of the button.
      if (TAEHoggetto* image = object->AuxObject()) {
        TAEHtesto* page = PrintPage.PageInstance;
        if (const TAEHpicture* picture = page ? page->PagePicture(*image) : image->GetPicture();
            picture && !picture->empty())
          PrintPicture(painter, PrintPage, *picture, QRectF(rect));
      }
      break;
    case PrintedShape::Frame:
      painter.setPen(QPen(FieldBorder, 1));
      // Without a fill, whatever was printed below the frame stays visible.
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
      break;
    case PrintedShape::Media: {
      drawField(painter, rect);
      QRect display = rect.adjusted(1, 1, -1, -1);
      // The bar needs more height than its own; in a lower item, or one without a player, a play
      // mark in the middle stands for the whole.
      if (playerShown_ && display.height() > MediaPlayerHeight) {
        // The player's bar under the picture's room.
        const QRect bar(display.left(), display.bottom() - MediaPlayerHeight + 1, display.width(), MediaPlayerHeight);
        painter.fillRect(bar, ButtonFace);
        drawPlayMark(painter, QRect(bar.left(), bar.top(), MediaPlayerHeight, MediaPlayerHeight));
        display.setBottom(bar.top() - 1);
        painter.fillRect(display, SelectedItem);
      } else {
        drawPlayMark(painter, display);
      }
      break;
    }
    case PrintedShape::Tile:
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(QColor(0xF0, 0xF0, 0xF0));
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
      break;
  }
  painter.restore();
}

// --- factories --------------------------------------------------------------------

void InstallPrintFactories(TAEHset& document) {
  // A component that is null or no printed page yields no printable. The caller owns the result,
  // which keeps a reference to the page, so the page has to outlive it. Only a table is handed its
  // object here; the other classes read theirs through Object().
  aeh::ViewFactories(document).Printual = [](TAEHoggetto& object, PrintualClass cls,
                                       QObject* component) -> std::unique_ptr<DocumentObjectPrintable> {
    auto* page = qobject_cast<TAEHpageP*>(component);
    if (!page) return nullptr;
    switch (cls) {
      case PrintualClass::Table: {
        auto table = std::make_unique<TMyyTableP>(*page);
        table->SetTableObject(&object);
        return table;
      }
      case PrintualClass::Image: return std::make_unique<TMyyImageP>(*page);
      case PrintualClass::Rectangle: return std::make_unique<TMyyRectangleP>(*page);
      case PrintualClass::None: break;
    }
    return nullptr;
  };
  aeh::ViewFactories(document).PagePrintable = [](TAEHtesto& instance, QObject* component,
                                            const PageBoxSettings& settings) -> std::unique_ptr<DocumentPagePrintable> {
    (void)instance;
    auto* page = qobject_cast<TAEHpageP*>(component);
    if (!page) return nullptr;
    auto box = std::make_unique<TAEHboxP>(*page, page->Measurer(), nullptr);
    // The reader prints a page on a new page's plain white: the page's own
    // colour and picture are not taken over.
    if (IsReaderRole()) {
      box->BackColor = 0xFFFFFF;
      return box;
    }
    box->BackImage = settings.backgroundImage;
    box->BackColor = settings.backgroundColor;
    // A negative mode means none was stated, and the box keeps its own default.
    if (settings.backgroundMode >= 0) box->BackImageMode = settings.backgroundMode;
    return box;
  };
}
