/*
 * Draws a set of small labelled icons once and shows them as widgets standing for objects in a
 * page's text. ApplyObject takes the object's kind and subtype and from them chooses the menu, the
 * icon and the width, and enters launchers and anchors in their page's lists. applySize then turns
 * the stored width and height into the real size, which depends on read mode and on whether the
 * frame set previews anchors. The tooltip set by Refresh is also a data source: paintEvent cuts
 * the text of wide placeholders out of it.
 */
#include "editor/widgets/object_views/marker_views.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "editor/widgets/text_box/screen_cursors.h"
#include "foundation/program_role.h"
#include "platform/code_page.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

constexpr int ShortObjKind = static_cast<int>(TOggettiHel::shortObj);
constexpr int AnchorSubtype = 14;
constexpr int LaunchSubtype = 13;
constexpr int CatalogueLinkSubtype = 15;

// A null label selects the drawn anchor symbol instead of text.
struct IconLook {
  const char* name;
  QColor fill;
  const char* label;
};

// Each icon is a small rounded tile of its own colour with a short label.
const IconLook IconLooks[] = {
    {"notepad", QColor(0xFF, 0xE0, 0x70), "N"},  {"ann", QColor(0xFF, 0xE0, 0x70), "A"},
    {"binary", QColor(0xB0, 0xB8, 0xC8), "01"},  {"html", QColor(0xF0, 0xA0, 0x50), "<>"},
    {"lancia", QColor(0x70, 0xC0, 0x70), ">"},   {"ancora", QColor(0x60, 0x90, 0xE0), nullptr},
    {"hidden", QColor(0xC8, 0xC8, 0xC8), "H"},   {"dinhtml", QColor(0xC0, 0x90, 0xE0), "<>"},
    {"dinlist", QColor(0xC0, 0x90, 0xE0), "L"},  {"iniziof", QColor(0xE0, 0x70, 0x70), "F"},
    {"nota", QColor(0xFF, 0xE0, 0x70), "n"},     {"foglio", QColor(0xF4, 0xF4, 0xF4), "P"},
    {"fogliolk", QColor(0xD0, 0xE4, 0xFF), "P"}, {"imagelk", QColor(0xD0, 0xE4, 0xFF), "I"},
    {"fond", QColor(0xE0, 0xD0, 0xB0), "S"},     {"xcoord", QColor(0xD8, 0xF0, 0xD8), "X"},
    {"ycoord", QColor(0xD8, 0xF0, 0xD8), "Y"},   {"par", QColor(0xE8, 0xE0, 0xF8), "p"},
    {"flashlo", QColor(0xE0, 0x50, 0x50), "f"},
};

// The coordinates are fixed for the 18 x 18 tile of drawIcon; another tile size needs new ones.
void drawAnchor(QPainter& painter) {
  QPen pen(Qt::white, 1.6);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(9, 4.5), 1.8, 1.8);
  painter.drawLine(QPointF(9, 6.5), QPointF(9, 14.5));
  painter.drawLine(QPointF(6, 8.5), QPointF(12, 8.5));
  QPainterPath arc;
  arc.moveTo(4, 11);
  arc.quadTo(5, 15, 9, 14.8);
  arc.quadTo(13, 15, 14, 11);
  painter.drawPath(arc);
}

QImage drawIcon(const IconLook& look) {
  QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(look.fill.darker(170), 1));
  painter.setBrush(look.fill);
  // The half-pixel inset puts the 1-pixel border on pixel centres, so it stays sharp under
  // antialiasing.
  painter.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 3, 3);
  if (!look.label) {
    drawAnchor(painter);
    return image;
  }
  QFont font(QStringLiteral("DejaVu Sans"));
  // Two-character labels such as "01" get the smaller font so that they fit the tile.
  font.setPixelSize(std::strlen(look.label) > 1 ? 9 : 11);
  font.setBold(true);
  painter.setFont(font);
  // Light tiles get dark text. The "flashlo" red is just above the limit: (224 + 80) / 2 = 152, so
  // its label is dark.
  painter.setPen(look.fill.lightness() > 150 ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white));
  painter.drawText(QRectF(0, 0, 18, 18), Qt::AlignCenter, QString::fromLatin1(look.label));
  return image;
}

// Built on the first call, which needs a running QGuiApplication because the labels use fonts. The
// table is constant afterwards, so pointers to its images stay valid and markers can share them.
const QHash<QString, QImage>& iconTable() {
  static const QHash<QString, QImage> table = [] {
    QHash<QString, QImage> icons;
    for (const IconLook& look : IconLooks) icons.insert(QString::fromLatin1(look.name), drawIcon(look));
    return icons;
  }();
  return table;
}

} // namespace

const QStringList& MarkerIconNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const IconLook& look : IconLooks) list << QString::fromLatin1(look.name);
    return list;
  }();
  return names;
}

const QImage* MarkerIcon(const QString& name) {
  const auto& table = iconTable();
  const auto found = table.constFind(name);
  return found == table.constEnd() ? nullptr : &found.value();
}

TMyyBelPanel::TMyyBelPanel(QWidget* parent) : TMyyVisual(parent) {
  resize(18, 18);
  setToolTipDuration(-1);
  HandleGroup->SetHandleMode(0);
  UndoCaption = QStringLiteral("Modifica oggetto");
  UpdateOpaqueness();
}

// listedOn_ is a QPointer, so it is null if the page went first. Which list holds the marker isn't
// remembered, hence both removals.
TMyyBelPanel::~TMyyBelPanel() {
  if (auto* page = dynamic_cast<ObjectViewPage*>(listedOn_.data())) {
    page->RemoveLauncher(this);
    page->RemoveAnchor(this);
  }
}

// The subtype number counts only together with the kind byte, so both are checked.
bool TMyyBelPanel::isAnchor() const {
  return DocObject && DocObject->KindByte() == ShortObjKind && DocObject->Subtype() == AnchorSubtype;
}

bool TMyyBelPanel::anchorPreview() {
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  return frameSet && frameSet->PreviewsAnchors();
}

bool TMyyBelPanel::anchorPreview() const { return const_cast<TMyyBelPanel*>(this)->anchorPreview(); }

void TMyyBelPanel::ApplyObject() {
  Refresh();
  if (!DocObject) return;
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  const int subtype = DocObject->Subtype();
  auto useKindMenu = [this](auto* menu) {
    KindMenu = menu;
    HasKindMenu = true;
    UpdateKindMenu();
  };
  switch (KindInfoOf(DocObject->KindByte()).markerMenu) {
    case MarkerMenu::None: break;
    case MarkerMenu::Comment: {
      PopupMenu = frameSet ? frameSet->PopupComment.data() : nullptr;
      ObjectViewPage* page = OwnerPage();
      if (page && (subtype == LaunchSubtype || subtype == AnchorSubtype)) {
        if (subtype == LaunchSubtype) page->AddLauncher(this);
        else page->AddAnchor(this);
        // Remembers the page that was given this marker, so the destructor addresses that same
        // one.
        listedOn_ = Owner();
      }
      break;
    }
    case MarkerMenu::Input: useKindMenu(frameSet ? frameSet->PopupInput.data() : nullptr); break;
    case MarkerMenu::FormStart: useKindMenu(frameSet ? frameSet->PopupFormStart.data() : nullptr); break;
  }
  const char* icon = MarkerIconOfKind(DocObject->KindByte(), subtype);
  Icon = icon ? MarkerIcon(QString::fromLatin1(icon)) : nullptr;
  if (Icon) {
    IconWidth = Icon->width();
    IconHeight = Icon->height();
  }
  // Must follow the icon's own size, which it overrides in width only: subtype 23 becomes 36 x 18
  // and subtype 27 becomes 90 x 18, with the icon at the left.
  if (DocObject->KindByte() == ShortObjKind) {
    if (subtype >= 21 && subtype <= 26) IconWidth = 36;
    if (subtype == 27 || subtype == 28) IconWidth = 90;
  }
  applySize();
  update();
}

// Without a parent or an object the old tooltip stays. Subtype 28 takes its hint from the frame
// set and gets an empty one when there is none; other objects' descriptions are decoded with their
// document's code page.
void TMyyBelPanel::Refresh() {
  if (!parentWidget() || !DocObject) return;
  QString hint;
  if (DocObject->KindByte() == ShortObjKind && DocObject->Subtype() == 28) {
    ObjectViewFrameSet* frameSet = FrameSetWidget();
    if (frameSet) hint = frameSet->ControlHint(this, DocObject);
  } else {
    const TAEHset* document = DocObject->Document();
    hint = platform::toUnicode(DocObject->Describe(), document ? aeh::TextCodePage(*document) : platform::DefaultCodePage);
  }
  setToolTip(hint);
}

void TMyyBelPanel::applySize() {
  if (!ReadOnly) {
    resize(IconWidth, IconHeight);
    unsetCursor();
  } else if (isAnchor() && anchorPreview()) {
    resize(IconWidth, IconHeight);
    // The reader's anchor keeps the default cursor.
    if (IsReaderRole()) unsetCursor();
    else setCursor(ScreenCursor(11));
  } else {
    resize(1, 12);
  }
}

// The base call comes first because applySize and the repaint read ReadOnly.
void TMyyBelPanel::SetReadOnly(bool b) {
  TMyyVisual::SetReadOnly(b);
  applySize();
  update();
}

// Answers for the mode passed in, not the current one; any mode but 0 counts as read mode.
bool TMyyBelPanel::HiddenInMode(int mode) const {
  const bool readOnly = mode != 0;
  if (DocObject && DocObject->KindByte() == ShortObjKind) {
    if (DocObject->Subtype() == CatalogueLinkSubtype) return false;
    if (isAnchor() && anchorPreview()) return false;
  }
  return readOnly;
}

void TMyyBelPanel::Click() {
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  // Links are followed only in a read-only frame set; while editing, a click gets just the base
  // handling.
  if (isAnchor() && frameSet && frameSet->FrameSetReadOnly()) frameSet->PostLink(this, DocObject);
  TMyyVisual::Click();
}

void TMyyBelPanel::DblClick() {
  // The properties may show another page ("Ok, Edita" of a window launcher),
  // and the marker goes with the page it was on.
  const QPointer<TMyyBelPanel> alive(this);
  if (ObjectViewFrameSet* frameSet = FrameSetWidget()) frameSet->DoProperties(this);
  if (alive) TMyyVisual::DblClick();
}

void TMyyBelPanel::paintEvent(QPaintEvent*) {
  // In read mode a marker with an icon paints nothing, unless it is a previewed anchor.
  if (ReadOnly && Icon && !(isAnchor() && anchorPreview())) return;
  QPainter painter(this);
  // The 90-pixel placeholders pass this test, the 36-pixel ones don't.
  if (width() > 36) {
    // The placeholder's description beside its icon.
    painter.fillRect(rect(), Qt::white);
    const QString hint = toolTip();
    const qsizetype colon = hint.indexOf(QStringLiteral(": "));
    QFont small = font();
    // 8 points at 96 dpi; integer division makes it 10 pixels.
    small.setPixelSize(8 * 96 / 72);
    painter.setFont(small);
    painter.setPen(Qt::black);
    painter.drawText(QRect(18, 0, width() - 18, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     colon >= 0 ? hint.mid(colon + 2) : QString());
    painter.setPen(Qt::blue);
    painter.drawLine(0, 0, width() - 1, 0);
  }
  if (Icon) {
    painter.drawImage(0, 0, *Icon);
  } else {
    painter.setPen(Qt::black);
    painter.setBrush(palette().color(backgroundRole()));
    // One pixel less each way, because drawRect's outline would otherwise fall outside the right
    // and bottom edges.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}
