#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/object_views/picture_view.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "editor/object_undo_steps.h"
#include "editor/object_view_rules.h"
#include "editor/private_messages.h"
#include "editor/text_fragment_transfer.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "editor/widgets/text_box/hint_window.h"
#include "editor/widgets/text_box/screen_cursors.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/gif_playback.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_clipboard.h"
#include "foundation/program_role.h"
#include "foundation/stream_text.h"
#include "platform/code_page.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QBuffer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int HandCursor = 2;      // "HANDPNT": a link in read mode
constexpr int LinkEditCursor = 5;  // "DEFMANO": a link in edit mode
constexpr int GrabCursor = 6;      // "GRABBR": a selected zone
constexpr int ZoneEditCursor = 8;  // "DEFMANOZ": a zone in edit mode

int pictureCodePageOf(const TAEHoggetto* object) {
  TAEHset* document = object ? object->Document() : nullptr;
  return document ? aeh::CodePage(*document) : platform::DefaultCodePage;
}

void pushPictureStep(TMyyImage* picture, const QString& caption) {
  if (picture) TAEHbackup::Push(std::make_unique<TimBackup>(picture, 0, caption));
}

// The copy of a page's own link that a copied zone carries after its entry,
// or the address of the page it leads to: filed in the page of the picture
// pasted on, it becomes the zone's link (a page's address only in another
// hypertext: in the same one the zone leads to the page itself).
void linkCarriedLink(TMyyZona& zone, TAEHtesto* page, const ZoneEntry& entry, const QByteArray& data) {
  const std::optional<ObjectRef> ref = ZoneLinkRef(entry);
  const qsizetype carried = 4 + ZoneEntrySize;
  if (!page || !page->Document() || !ref || data.size() <= carried) return;
  if (RefKind(*ref) != LocalKindByte && RefKind(*ref) != PageKind) return;
  QByteArray rest = data.mid(carried);
  QBuffer in(&rest);
  in.open(QIODevice::ReadOnly);
  auto copy = std::make_unique<TAEHoggetto>();
  copy->SetDocument(page->Document());
  if (!copy->LoadFromStream(in) || !KindHas(copy->KindByte(), KindFlag::PageLocal)) return;
  if (RefKind(*ref) == PageKind && !TakePageAddressLink(*copy, *page->Document())) return;
  TAEHoggetto* link = copy.get();
  if (page->AddLocalObject(std::move(copy)) == NoRef) return;
  zone.SetLink(link);
}

} // namespace

TMyyImage* PictureOfZone(const QObject* zone) { return zone ? qobject_cast<TMyyImage*>(zone->parent()) : nullptr; }

// --- the zone -------------------------------------------------------------------------------------

TMyyZona::TMyyZona(TMyyImage* picture) : TDragCustomControl(picture) {
  resize(30, 30);
  MoveHidden = true;
  UpdateOpaqueness();
  setToolTip(QStringLiteral("..."));
  setCursor(ScreenCursor(HandCursor));
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
}

TMyyImage* TMyyZona::Picture() const { return PictureOfZone(this); }

TAEHoggetto* TMyyZona::LinkTarget() const {
  TMyyImage* picture = Picture();
  TAEHtesto* page = picture ? picture->PageInstance() : nullptr;
  return linkRef_ && page ? page->ObjectByRef(*linkRef_) : nullptr;
}

void TMyyZona::setHint(TAEHoggetto* target) {
  setToolTip(target ? ShortHint(platform::toUnicode(target->Describe(), pictureCodePageOf(target)))
                    : QStringLiteral("..."));
}

void TMyyZona::SetZoneEntry(const ZoneEntry& entry) {
  TMyyImage* picture = Picture();
  TAEHtesto* page = picture ? picture->PageInstance() : nullptr;
  if (!page) return;
  // A zone marked as having no link is not tied to the object of reference 0.
  if (const std::optional<ObjectRef> ref = ZoneLinkRef(entry)) {
    SetLink(page->ObjectByRef(*ref));
  } else {
    ClearLink();
  }
  SetBounds(entry.Left, entry.Top, entry.Width, entry.Height);
}

ZoneEntry TMyyZona::GetZoneEntry() const { return MakeZoneEntry(linkRef_, geometry()); }

void TMyyZona::SetLink(TAEHoggetto* target) {
  TMyyImage* picture = Picture();
  if (!target || !picture || !picture->Owner()) return;
  linkRef_ = target->IsContainedIn(picture->PageInstance());
  setHint(target);
}

void TMyyZona::ClearLink() {
  linkRef_.reset();
  setHint(nullptr);
}

void TMyyZona::moveInZones(bool toFront) {
  TMyyImage* picture = Picture();
  if (!picture || !hasFocus()) return;
  pushPictureStep(picture, toFront ? QStringLiteral("Poni zona in primo piano") : QStringLiteral("Poni zona in secondo piano"));
  const int index = picture->SelectedZoneIndex();
  if (index >= 0) MoveInZoneList(picture->Zones, static_cast<std::size_t>(index), toFront);
  if (toFront) {
    HandleGroup->BringToFront();
    raise();
  } else {
    HandleGroup->SendToBack();
    lower();
  }
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
}

void TMyyZona::MoveToFront() { moveInZones(true); }
void TMyyZona::MoveToBack() { moveInZones(false); }

void TMyyZona::FollowLink() {
  TMyyImage* picture = Picture();
  TAEHoggetto* target = LinkTarget();
  FrameSetLinks* frameSet = GetFrameSet();
  if (picture && target && frameSet) frameSet->PostLink(this, target, picture->Owner());
}

void TMyyZona::CopyToClipboard() {
  if (!Selected) {
    if (TMyyImage* picture = Picture()) picture->CopyToClipboard();
    return;
  }
  QByteArray data = ZoneClipData(GetZoneEntry());
  // A link of the page's own (an internet address, a special link) is known
  // by its place among that page's links, which means nothing on another
  // page: a copy of it follows the entry.
  // A page is known by its place in its hypertext: the address of the page
  // in the hypertext's file follows, for a picture of another hypertext.
  TAEHoggetto* target = LinkTarget();
  if (target && linkRef_ && RefKind(*linkRef_) == LocalKindByte) {
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly | QIODevice::Append);
    target->SaveToStream(out);
  } else if (TAEHset* document = target && linkRef_ ? target->Document() : nullptr) {
    if (std::unique_ptr<TAEHoggetto> address = PageAddressLink(*document, *linkRef_)) {
      QBuffer out(&data);
      out.open(QIODevice::WriteOnly | QIODevice::Append);
      address->SaveToStream(out);
    }
  }
  TQoClipboard& clipboard = QoClipboard();
  clipboard.Open();
  try {
    clipboard.PutStream(ClipFmtZone, data);
  } catch (const ClipboardError& error) {
    MsgError(QString::fromLocal8Bit(error.what()));
  }
  clipboard.Close();
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
}

void TMyyZona::SetSelected(bool b) {
  if (b == Selected) return;
  TDragCustomControl::SetSelected(b);
  setCursor(ScreenCursor(b ? GrabCursor : ZoneEditCursor));
}

void TMyyZona::BeforeResize() {
  if (!Moving) pushPictureStep(Picture(), QStringLiteral("Dimensiona zona cliccabile"));
}

void TMyyZona::AfterResize() {
  if (Selected) {
    if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
  }
  if (CanFocus()) setFocus(Qt::OtherFocusReason);
}

void TMyyZona::Activate() {
  TDragCustomControl::Activate();
  if (!Selected) return;
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
}

void TMyyZona::MouseDown(Qt::MouseButton button, int x, int y) {
  if (SwallowMouse) return;
  HintSet = false;
  TMyyImage* picture = Picture();
  if (TAEHbox* box = picture ? picture->ParentBox() : nullptr) box->LastClickPoint = mapToGlobal(QPoint(x, y));
  if (button == Qt::RightButton || ReadOnly) return;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  PressPending = true;
  PressX = x;
  PressY = y;
}

void TMyyZona::MouseMove(int x, int y) {
  if (SwallowMouse) return;
  if (PressPending && x < 20000) {
    if (std::abs(y - PressY) > 4 || std::abs(x - PressX) > 4) {
      PressPending = false;
      Moving = true;
      GrabX = x;
      GrabY = y;
      HandleGroup->SetResizing(true);
      pushPictureStep(Picture(), QStringLiteral("Muovi zona cliccabile"));
      setCursor(Qt::SizeAllCursor);
      grabMouse();
    }
  } else if (PressPending) {
    PressPending = false;
  }
  if (Moving) {
    HandleGroup->SetTargetRect(this->x() + x - GrabX, this->y() + y - GrabY, width(), height());
  } else if (!HintSet) {
    HintSet = true;
    setHint(LinkTarget());
  }
}

void TMyyZona::showZoneMenu(QPoint clientPoint) {
  TMyyImage* picture = Picture();
  ObjectViewFrameSet* frameSet = picture ? picture->FrameSetWidget() : nullptr;
  // The zone is the active control before its menu shows: the menu's items
  // are enabled and checked for the active control. Pressed, the zone took
  // the focus but its picture then took the active control; a zone not
  // selected before offered its link items disabled, as for a picture.
  if (CanFocus()) setFocus(Qt::MouseFocusReason);
  if (Selected) {
    if (FrameSetFocus* focus = GetFrameSet()) focus->SetActiveControl(this);
  }
  if (QMenu* menu = frameSet ? frameSet->PopupMapZone.data() : nullptr) {
    SetPopupComponent(menu, this);
    menu->popup(mapToGlobal(clientPoint));
  }
}

void TMyyZona::focusOutEvent(QFocusEvent* event) {
  // The menu takes the keyboard while it is open and gives it back when it
  // closes: the zone stays what the menu's items act on.
  if (event->reason() == Qt::PopupFocusReason) {
    TQoTransCustomControl::focusOutEvent(event);
    return;
  }
  TDragCustomControl::focusOutEvent(event);
}

void TMyyZona::contextMenuEvent(QContextMenuEvent* event) {
  // The menu key (and Shift+F10) on a zone shows the zone's menu, not the
  // picture's or the text's; the right button's comes with its release.
  event->accept();
  if (event->reason() == QContextMenuEvent::Keyboard && !ReadOnly) showZoneMenu(rect().center());
}

void TMyyZona::MouseUp(Qt::MouseButton button, int x, int y) {
  HintSet = false;
  if (SwallowMouse) {
    SwallowMouse = false;
    return;
  }
  const bool moved = Moving;
  if (moved) {
    HandleGroup->SetResizing(false);
    releaseMouse();
    setCursor(ScreenCursor(GrabCursor));
  }
  if (button == Qt::RightButton && !ReadOnly) showZoneMenu(QPoint(x, y));
  if (Selected && !moved) {
    if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
  }
  if (moved) {
    if (CanFocus()) setFocus(Qt::MouseFocusReason);
    HandleGroup->SetResizing(true);
    HandleGroup->SetResizing(false);
    Moving = false;
  }
  PressPending = false;
}

void TMyyZona::Click() {
  Clicked = true;
  if (ReadOnly) FollowLink();
  TDragCustomControl::Click();
}

void TMyyZona::DblClick() {
  SwallowMouse = true;
  FollowLink();
}

void TMyyZona::paintEvent(QPaintEvent*) {
  // Nothing: the picture shows through.
}

void TMyyZona::mousePressEvent(QMouseEvent* event) {
  TDragCustomControl::mousePressEvent(event);
  MouseDown(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
  // Neither the picture nor its box sees the zone's press.
  event->accept();
}

void TMyyZona::mouseMoveEvent(QMouseEvent* event) {
  TDragCustomControl::mouseMoveEvent(event);
  MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void TMyyZona::mouseReleaseEvent(QMouseEvent* event) {
  TDragCustomControl::mouseReleaseEvent(event);
  MouseUp(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
  event->accept();
}

void TMyyZona::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  DblClick();
}

void TMyyZona::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers shifts = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  if (event->key() == Qt::Key_Delete && !(event->modifiers() & shifts) && !ReadOnly) {
    // The zone goes once the key that deleted it is handled.
    postPrivateMessage(Picture(), ACM_DELZONE, controlParam(this));
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier && !ReadOnly) {
    showZoneMenu(rect().center());
    event->accept();
    return;
  }
  TDragCustomControl::keyPressEvent(event);
}

// --- the picture ------------------------------------------------------------------------------------

TMyyImage::TMyyImage(QWidget* parent) : TMyyVisual(parent) {
  UndoCaption = QStringLiteral("Modifica immagine");
  ActivateOnFocus = false;
}

TMyyImage::~TMyyImage() {
  NoPaint = true;
  StopAnimation();
  clearZones();
}

const TAEHpicture* TMyyImage::PaintedPicture() const {
  return paintedLife_.expired() ? nullptr : paintedPicture_;
}

void TMyyImage::pruneZones() {
  Zones.erase(std::remove_if(Zones.begin(), Zones.end(), [](const QPointer<TMyyZona>& z) { return z.isNull(); }),
              Zones.end());
}

void TMyyImage::clearZones() {
  for (const QPointer<TMyyZona>& zone : Zones) {
    if (!zone) continue;
    zone->SetReadOnly(true);
    delete zone.data();
  }
  Zones.clear();
}

TAEHpicture* TMyyImage::ShownPicture() const {
  if (!DocObject) return nullptr;
  // The pictures of a page are shown through it: together they stay within
  // what a page may take.
  TAEHtesto* page = PageInstance();
  auto onPage = [page](TAEHoggetto& picture) { return page ? page->PagePicture(picture) : picture.GetPicture(); };
  if (Hovering) {
    if (TAEHoggetto* rollover = DocObject->RolloverObject()) {
      if (TAEHpicture* shown = onPage(*rollover)) return shown;
    }
  }
  TAEHoggetto* image = DocObject->AuxObject();
  return image ? onPage(*image) : DocObject->GetPicture();
}

bool TMyyImage::IsOpaque() const {
  const TAEHpicture* picture = ShownPicture();
  return picture && picture->IsOpaque();
}

const ObjectRecord& TMyyImage::record() const { return std::as_const(*DocObject).Record(); }
int TMyyImage::shownWidth() const { return DocObject ? record().i16(rec::instance::Width19) : 0; }
int TMyyImage::shownHeight() const { return DocObject ? record().i16(rec::instance::Height21) : 0; }

bool TMyyImage::applicationActive() const { return QApplication::applicationState() == Qt::ApplicationActive; }

TMyyZona* TMyyImage::MakeZone() {
  auto* zone = new TMyyZona(this);
  zone->FrameSetCache = GetFrameSet();
  zone->SetReadOnly(ReadOnly);
  zone->setCursor(ScreenCursor(ReadOnly || Locked ? HandCursor : ZoneEditCursor));
  return zone;
}

void TMyyImage::ApplyObject() {
  clearZones();
  if (DocObject) {
    Refresh();
    for (const ZoneSlot& slot : ReadZoneTable(record())) {
      TMyyZona* zone = MakeZone();
      zone->ZoneId = slot.Slot;
      zone->SetZoneEntry(slot.Entry);
      zone->show();
      Zones.emplace_back(zone);
    }
    zonesShown_ = QSize(shownWidth(), shownHeight());
    FreePlaced = DocObject->IsFloatingImage();
  }
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  KindMenu = frameSet ? frameSet->PopupImage.data() : nullptr;
  HasKindMenu = true;
  UpdateKindMenu();
  for (const QPointer<TMyyZona>& zone : Zones) zone->SetShowFrame(Selected);
}

void TMyyImage::Refresh() {
  GetImageLink();
  SetAvailableWidth(0);
  UpdateOpaqueness();
}

QSize TMyyImage::PageClientSize() const {
  if (const TAEHbox* box = ParentBox()) return QSize(box->Page()->ClientWidth(), box->Page()->ClientHeight());
  if (ObjectViewPage* page = OwnerPage()) return QSize(page->ClientWidth(), page->ClientHeight());
  return QSize();
}

void TMyyImage::SetAvailableWidth(int width) {
  TMyyVisual::SetAvailableWidth(width);
  if (!DocObject) return;
  if (DocObject->AuxObject()) {
    DocObject->FollowPictureSize();
    resize(std::max(0, shownWidth()), std::max(0, shownHeight()));
    fitZonesToShownSize();
  } else {
    resize(shownWidth() > 0 ? shownWidth() : 100, shownHeight() > 0 ? shownHeight() : 100);
  }
  FreePlaced = DocObject->IsFloatingImage();
  if (FreePlaced) move(freePlace());
}

QPoint TMyyImage::freePlace() const {
  const ObjectRecord& r = record();
  const QSize client = PageClientSize();
  const int top = FreePlacePosition(r.i32(rec::instance::Top), r.u8(rec::instance::TopPercent) != 0, client.height())
                      .value_or(0);
  const int left = FreePlacePosition(r.i32(rec::instance::Left), r.u8(rec::instance::LeftPercent) != 0, client.width())
                       .value_or(x());
  return QPoint(left, top);
}

void TMyyImage::PageResized(int width, int height) {
  (void)width;
  (void)height;
  if (!FreePlaced || !DocObject || MovingFree) return;
  const ObjectRecord& r = record();
  if (r.u8(rec::instance::LeftPercent) == 0 && r.u8(rec::instance::TopPercent) == 0) return;
  move(freePlace());
}

void TMyyImage::StoreToObject() {
  if (!DocObject) return;
  pruneZones();
  ObjectRecord& r = DocObject->Record();
  std::vector<ZoneEntry> entries;
  entries.reserve(Zones.size());
  for (const QPointer<TMyyZona>& zone : Zones) entries.push_back(zone->GetZoneEntry());
  WriteZoneTable(r, entries);
  // Slots are numbered from the top: the last zone listed is slot 0.
  const int count = static_cast<int>(Zones.size());
  for (int i = 0; i < count; ++i) Zones[static_cast<std::size_t>(i)]->ZoneId = count - 1 - i;
  if (!FreePlaced) return;
  if (r.u8(rec::instance::LeftPercent) == 0) r.setI32(rec::instance::Left, x());
  if (r.u8(rec::instance::TopPercent) == 0) r.setI32(rec::instance::Top, y());
  r.setI32(rec::instance::FloatingLink, freeLinkRef_.value_or(-1));
}

void TMyyImage::SetReadOnly(bool b) {
  if (b == ReadOnly) return;
  TMyyVisual::SetReadOnly(b);
  for (const QPointer<TMyyZona>& zone : Zones) {
    if (!zone) continue;
    zone->setCursor(ScreenCursor(b || Locked ? HandCursor : ZoneEditCursor));
    zone->SetReadOnly(b);
  }
  if (parentWidget() && isVisible()) GetImageLink();
  if (b) {
    update();
  } else {
    StopAnimation();
  }
}

void TMyyImage::SetAnimated(bool b) {
  TMyyVisual::SetAnimated(b);
  if (b) return;
  StopAnimation();
  if (parentWidget()) NoPaint = true;
}

void TMyyImage::SetSelected(bool b) {
  if (b == Selected) return;
  TMyyVisual::SetSelected(b);
  for (const QPointer<TMyyZona>& zone : Zones) {
    if (zone) zone->SetShowFrame(b);
  }
  // Selected, the picture shows itself, the picture its zones are drawn on:
  // no leave of the mouse takes the mouse-over picture away meanwhile.
  if (b && Hovering) {
    Hovering = false;
    UpdateOpaqueness();
    InvalidateThrough(this, rect());
  }
}

// The reader never commits a dragged size: no undo step, and the picture
// object keeps its size for the next time the page is shown.
void TMyyImage::BeforeResize() {
  if (!IsReaderRole()) pushPictureStep(this, QStringLiteral("Dimensiona immagine"));
  TMyyVisual::BeforeResize();
}

void TMyyImage::AfterResize() {
  if (DocObject && !IsReaderRole()) {
    zonesShown_ = QSize(shownWidth(), shownHeight());
    ObjectRecord& r = DocObject->Record();
    r.setI16(rec::instance::Width19, StoredLength(width()));
    r.setI16(rec::instance::Height21, StoredLength(height()));
    fitZonesToShownSize();
  }
  TMyyVisual::AfterResize();
}

void TMyyImage::fitZonesToShownSize() {
  const QSize shown(shownWidth(), shownHeight());
  // A picture shown at no size keeps its zones for the size it comes back to.
  if (shown.width() <= 0 || shown.height() <= 0) return;
  if (zonesShown_.isValid() && zonesShown_ != shown) {
    pruneZones();
    for (const QPointer<TMyyZona>& zone : Zones)
      zone->SetBounds(ScaleZone(zone->geometry(), shown.width(), shown.height(), zonesShown_.width(),
                                zonesShown_.height()));
  }
  zonesShown_ = shown;
}

void TMyyImage::DblClick() {
  // A picture that leads nowhere opens its properties while the page is edited.
  if (!ReadOnly && !GetImageLink()) {
    if (ObjectViewFrameSet* frameSet = FrameSetWidget()) frameSet->DoProperties(this);
  } else {
    FollowImageLink();
  }
  TMyyVisual::DblClick();
}

bool TMyyImage::CanPaste(const QString& format) {
  return format == ClipFmtPicture || format == ClipFmtZone || format == ClipFmtLibPicture ||
         format == QLatin1String("image/bmp") || TQoClipboard::IsMetafileFormat(format);
}

void TMyyImage::PasteFromClipboard() {
  pushPictureStep(this, QStringLiteral("Inserimento da Cartella appunti"));
  TQoClipboard& clipboard = QoClipboard();
  if (clipboard.HasFormat(ClipFmtZone)) {
    QByteArray data;
    clipboard.GetStream(ClipFmtZone, data);
    const std::optional<ZoneEntry> entry = ZoneFromClipData(data);
    if (!entry) return;
    pruneZones();
    // The table has room for MaxZones: a paste beyond it is refused as an
    // added zone is.
    if (!CanAddZone(Zones.size())) {
      MsgInfo(QStringLiteral("Limite massimo di zone raggiunto per questa immagine."));
      return;
    }
    TMyyZona* zone = MakeZone();
    zone->SetZoneEntry(*entry);
    linkCarriedLink(*zone, PageInstance(), *entry, data);
    // Moved 5 pixels right and down, then pulled inside the picture as an
    // added zone is: one copied from a larger picture would lie past the
    // edge, out of sight and out of reach.
    zone->move(NewZonePlace(zone->x() + 5, zone->y() + 5, width(), height()));
    InsertNewZone(zone);
    return;
  }
  if (clipboard.HasPicture()) {
    if (ObjectViewFrameSet* frameSet = FrameSetWidget()) {
      TAEHoggetto* object = DocObject;
      frameSet->DoImageFromClip(this, object);
    }
    Reanchor(true);
  }
}

void TMyyImage::InsertNewZone(TMyyZona* zone) {
  // Shown in front of the others, it is the topmost zone: stored in slot 0,
  // it stays in front when the page is shown again, previewed or exported.
  Zones.push_back(QPointer<TMyyZona>(zone));
  zone->show();
  zone->SetShowFrame(true);
  zone->HandleGroup->BringToFront();
  zone->raise();
  FrameSetServices* frameSet = GetFrameSet();
  if (frameSet) {
    frameSet->SetActiveControl(zone);
    frameSet->SetFrameSetModified(true);
    frameSet->RefocusActiveControl();
  }
}

void TMyyImage::CopyToClipboard() {
  const int index = SelectedZoneIndex();
  if (index >= 0) {
    Zones[static_cast<std::size_t>(index)]->CopyToClipboard();
    return;
  }
  // The reader never writes a view's state into its object.
  if (!IsReaderRole()) StoreToObject();
  TMyyVisual::CopyToClipboard();
}

int TMyyImage::SelectedZoneIndex() const {
  int found = -1;
  for (std::size_t i = 0; i < Zones.size(); ++i) {
    if (Zones[i] && Zones[i]->Selected) found = static_cast<int>(i);
  }
  return found;
}

int TMyyImage::SelectedZoneId() const {
  const int index = SelectedZoneIndex();
  return index >= 0 ? Zones[static_cast<std::size_t>(index)]->ZoneId : -1;
}

TMyyZona* TMyyImage::FindZoneById(int id) const {
  for (const QPointer<TMyyZona>& zone : Zones) {
    if (zone && zone->ZoneId == id) return zone.data();
  }
  return nullptr;
}

// --- the link -------------------------------------------------------------------------------------

TAEHoggetto* TMyyImage::GetImageLink() {
  linkTarget_ = nullptr;
  if (!DocObject) return nullptr;
  TAEHtesto* page = PageInstance();
  if (FreePlaced && parentWidget()) {
    if (!freeLinkRef_) freeLinkRef_ = record().i32(rec::instance::FloatingLink);
    linkTarget_ = page && *freeLinkRef_ != -1 ? page->ObjectByRef(*freeLinkRef_) : nullptr;
  } else if (TAEHbox* box = FreePlaced ? nullptr : ParentBox()) {
    linkTarget_ = box->LinkAroundView(pos(), *DocObject);
  } else {
    return nullptr;
  }
  if (linkTarget_) {
    setCursor(ScreenCursor(ReadOnly || Locked ? HandCursor : LinkEditCursor));
  } else {
    unsetCursor();
  }
  const int codePage = pictureCodePageOf(DocObject);
  const std::string description = linkTarget_ && !ReadOnly ? linkTarget_->Describe() : std::string();
  std::string preview;
  const QByteArray* attributes = DocObject->AttrBlock();
  if (!ReadOnly && attributes && attributes->size() > 5) {
    QByteArray copy = *attributes;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    preview = StreamTextPreview(&stream);
  }
  setToolTip(ShortHint(platform::toUnicode(PictureHint(description, record().text(rec::instance::Name, 32), preview),
                                           codePage)));
  return linkTarget_;
}

void TMyyImage::FollowImageLink() {
  TAEHoggetto* target = GetImageLink();
  FrameSetLinks* frameSet = GetFrameSet();
  if (target && frameSet) frameSet->PostLink(this, target, Owner());
}

void TMyyImage::SetImageLink(TAEHoggetto* target) {
  if (!FreePlaced) {
    MsgError(QStringLiteral("Not implemented still..."));
    return;
  }
  freeLinkRef_ = target ? target->IsContainedIn(PageInstance()) : -1;
  linkTarget_ = target;
}

// --- size and zones ---------------------------------------------------------------------------------

void TMyyImage::ScaleToPercent(int percent) {
  if (!DocObject) return;
  TAEHbox* box = ParentBox();
  TAEHTextPos at;
  at.paragraph = -1;
  if (!FreePlaced) {
    if (box) at = box->FindObjectPos(pos(), *DocObject);
    if (at.paragraph < 0) return;
  }
  pushPictureStep(this, QStringLiteral("Dimensiona immagine"));
  if (const TAEHoggetto* image = DocObject->AuxObject()) {
    ObjectRecord& r = DocObject->Record();
    if (image->Record().i16(rec::picture::Width) != r.i16(rec::instance::Width15)) {
      r.setI16(rec::instance::Width15, image->Record().i16(rec::picture::Width));
      r.setI16(rec::instance::Height17, image->Record().i16(rec::picture::Height));
    }
    r.setI16(rec::instance::Width19, StoredLength(PercentOf(r.i16(rec::instance::Width15), percent)));
    r.setI16(rec::instance::Height21, StoredLength(PercentOf(r.i16(rec::instance::Height17), percent)));
    resize(std::max(0, shownWidth()), std::max(0, shownHeight()));
    fitZonesToShownSize();
  } else {
    resize(100, 100);
  }
  if (!FreePlaced && box) BoxText::LayoutRangeOf(*box, at.paragraph, at.paragraph);
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
}

void TMyyImage::AddZone() {
  pruneZones();
  if (!CanAddZone(Zones.size())) {
    MsgInfo(QStringLiteral("Limite massimo di zone raggiunto per questa immagine."));
    return;
  }
  pushPictureStep(this, QStringLiteral("Aggiungi zona cliccabile"));
  TMyyZona* zone = MakeZone();
  if (LastClickX >= 0) zone->move(NewZonePlace(LastClickX, LastClickY, width(), height()));
  InsertNewZone(zone);
}

void TMyyImage::DeleteZoneAt(int index) {
  pruneZones();
  if (index < 0 || index >= static_cast<int>(Zones.size())) return;
  pushPictureStep(this, QStringLiteral("Cancella zona cliccabile"));
  TMyyZona* zone = Zones[static_cast<std::size_t>(index)].data();
  FrameSetFocus* frameSet = GetFrameSet();
  if (frameSet && frameSet->ActiveControlObject() == zone) frameSet->SetActiveControl(nullptr);
  zone->HandleGroup->SetShowInactive(true);
  zone->HandleGroup->SetShowInactive(false);
  zone->SetShowFrame(false);
  Zones.erase(Zones.begin() + index);
  delete zone;
  if (CanFocus()) setFocus(Qt::OtherFocusReason);
  // The picture's handles are drawn again where they are. Not by a resize
  // drag begun and ended: that would record a resize of the picture as a
  // second undo step, and the first undo would then undo nothing.
  if (HandleGroup->ShowActive()) {
    HandleGroup->SetShowActive(false);
    HandleGroup->SetShowActive(true);
  }
}

void TMyyImage::DeleteSelectedZone() {
  const int index = SelectedZoneIndex();
  if (index >= 0) DeleteZoneAt(index);
  takeOverFromDeletedZone();
}

void TMyyImage::takeOverFromDeletedZone() {
  if (FrameSetServices* frameSet = GetFrameSet()) {
    frameSet->SetActiveControl(this);
    frameSet->SetFrameSetModified(true);
    frameSet->RefocusActiveControl();
  }
}

bool TMyyImage::event(QEvent* e) {
  if (dispatchPrivateMessage(e, [this](const TPrivateMessage& m) {
        if (m.Message() != ACM_DELZONE) return;
        QObject* zone = m.WParam.control();
        for (std::size_t i = 0; i < Zones.size(); ++i) {
          if (Zones[i].data() == zone) {
            DeleteZoneAt(static_cast<int>(i));
            // The Delete key ends as the command that deletes the selected
            // zone: left without an active control, the window was told of
            // no change, and its undo stayed disabled as if the deletion
            // could not be undone.
            takeOverFromDeletedZone();
            return;
          }
        }
      }))
    return true;
  return TMyyVisual::event(e);
}

// --- moving a free-placed picture -------------------------------------------------------------------

void TMyyImage::FreeMoveEnded() {
  // The move's undo step was recorded as it began (BeforeResize), with the
  // picture where it stood; one more here, with the picture already moved,
  // would be an undo that puts nothing back.
  if (DocObject && ParentBox()) {
    ObjectRecord& r = DocObject->Record();
    const QSize client = PageClientSize();
    // A percentage of a page without size is not stored: the old value stays.
    if (r.u8(rec::instance::LeftPercent) != 0) {
      if (const auto left = StoredFreePosition(x(), true, client.width())) r.setI32(rec::instance::Left, *left);
    }
    if (r.u8(rec::instance::TopPercent) != 0) {
      if (const auto top = StoredFreePosition(y(), true, client.height())) r.setI32(rec::instance::Top, *top);
    }
  }
  if (IsOpaque()) update();
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
}

// --- hovering ---------------------------------------------------------------------------------------

void TMyyImage::enterEvent(QEnterEvent* event) {
  TMyyVisual::enterEvent(event);
  if (FreePlaced) GetImageLink();
  if (Selected || !DocObject || record().i32(rec::instance::Rollover) < 0 || !applicationActive()) return;
  Hovering = true;
  UpdateOpaqueness();
  InvalidateThrough(this, rect());
}

void TMyyImage::leaveEvent(QEvent* event) {
  TMyyVisual::leaveEvent(event);
  // A context menu opened on the picture takes the pointer away from it but
  // the click still counts: its "add zone" puts the zone where it was made.
  if (!QApplication::activePopupWidget()) {
    LastClickX = -1;
    LastClickY = -1;
  }
  if (Selected || !Hovering || !applicationActive()) return;
  Hovering = false;
  UpdateOpaqueness();
  InvalidateThrough(this, rect());
}

// --- painting and animation -------------------------------------------------------------------------

void TMyyImage::StopAnimation() {
  if (!painter_) return;
  painter_->stop();
  painter_.reset();
}

void TMyyImage::paintTooLarge(QPainter& painter, const TAEHpicture& picture) {
  const QRect box(0, 0, width(), height());
  painter.fillRect(box, palette().color(QPalette::Base));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::Text));
  // At the corner, where the page shows the box first: in the middle of a
  // box thousands of pixels wide the message was off screen.
  painter.drawText(box.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   picture.TooLargeMessage());
}

void TMyyImage::paintEvent(QPaintEvent* event) {
  if (Painting || !isVisible() || !parentWidget() || NoPaint) return;
  TAEHpicture* picture = ShownPicture();
  const TGraphic* graphic = picture ? picture->graphic() : nullptr;
  if (!graphic || graphic->empty()) {
    if (picture && picture->TooLarge()) {
      QPainter painter(this);
      painter.setClipRect(event->rect());
      paintTooLarge(painter, *picture);
    }
    return;
  }
  const int w = shownWidth(), h = shownHeight();
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setClipRect(event->rect());
  switch (graphic->kind()) {
    case GraphicKind::Gif: {
      const TAEHpicture* painted = PaintedPicture();
      if (painted && painted != picture) StopAnimation();
      paintedPicture_ = picture;
      paintedLife_ = picture->lifeToken();
      const GifImage* gif = graphic->gif();
      if (gif && gif->frames.size() > 1 && ReadOnly) {
        if (!painter_) {
          Painting = true;
          painter_ = std::make_unique<GifPlayback>();
          painter_->setGif(graphic->sharedGif());
          connect(painter_.get(), &GifPlayback::frameChanged, this, [this] { update(); });
          painter_->start();
          Painting = false;
        }
        painter.drawImage(QRect(0, 0, w, h), painter_->currentImage());
      } else {
        painter.drawImage(QRect(0, 0, w, h), graphic->image());
      }
      break;
    }
    case GraphicKind::Jpeg: painter.drawImage(QRect(0, 0, w, h), graphic->image()); break;
    case GraphicKind::Metafile:
      // Played at the shown size, as vectors, over what lies below.
      painter.setRenderHint(QPainter::Antialiasing);
      graphic->draw(painter, QRectF(0, 0, w + 1, h + 1));
      break;
    default: painter.drawImage(QRect(0, 0, w + 1, h + 1), graphic->image()); break;
  }
  painter.end();
  if (!linkTarget_) GetImageLink();
}
