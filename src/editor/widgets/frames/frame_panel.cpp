// The nodes of the frame tree: settings that run down the tree, the creation
// bars, the frame's inner panel, and arranging child frames in their room.
// Splitting and deleting are in frame_split.cpp, records and pages in
// frame_records.cpp and frame_pages.cpp.

#include "document/author_bytes.h"
#include "editor/widgets/frames/frame_panel.h"

#include "document/document_access.h"
#include "editor/frame_arrangement.h"
#include "editor/private_messages.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/frame_tree_layout.h"
#include "foundation/absorbed_failure.h"
#include "foundation/program_role.h"
#include "platform/code_page.h"

#include <QEvent>
#include <QPainter>

// --- TAEHFramePanel -----------------------------------------------------------------

TAEHFramePanel::TAEHFramePanel(QWidget* parent) : QWidget(parent) {
  // The layout is installed before the children: layout() would be null when the bars are added
  // below.
  new AlignLayout(this);
  resize(2000, 2000);
  TopPanel = new QWidget(this);
  LeftPanel = new QWidget(this);
  for (QWidget* panel : {TopPanel, LeftPanel}) {
    panel->hide();
    panel->resize(0, 0);
    addAligned(this, panel, panel == TopPanel ? TAlign::alTop : TAlign::alLeft);
  }
  TopBar = new TTigerSplit(this);
  LeftBar = new TTigerSplit(this);
  TopBar->resize(width(), BarWidth - 1);
  LeftBar->resize(BarWidth - 1, height());
  for (TTigerSplit* bar : {TopBar, LeftBar}) {
    bar->hide();
    layout()->addWidget(bar);
    bar->SetTigerBevelRaised(TigerBevel == TPanelBevel::bvRaised);
    bar->OnBeginSplit = [this](QObject* sender) { BarDragStart(sender); };
  }
  TopBar->SetTargetControl(TopPanel);
  LeftBar->SetTargetControl(LeftPanel);
  TopBar->OnEndSplit = [this](QObject* sender) { TopBarMoved(sender); };
  LeftBar->OnEndSplit = [this](QObject* sender) { LeftBarMoved(sender); };
}

TAEHFramePanel::~TAEHFramePanel() = default;

QList<TAEHFrame*> TAEHFramePanel::ChildFrames() const {
  // A node holds its children either as one SingleFrame or as the SubFrames list. The setters that
  // run down the tree ask here, so they serve both forms alike.
  if (SingleFrame) return {SingleFrame.data()};
  return SubFrames;
}

void TAEHFramePanel::ShowCreationBars() {
  // Mode 0 shows the top bar, 1 the left bar and 2 both. Any other mode, or read-only, hides both.
  TopBar->setVisible(!ReadOnly && (BarMode == 0 || BarMode == 2));
  LeftBar->setVisible(!ReadOnly && (BarMode == 1 || BarMode == 2));
  applyLayout(this);
}

void TAEHFramePanel::SetBarWidth(int Value) {
  // A node that already has the value ends the walk, here and in the similar setters below: a
  // child that differs from its parent is not brought into line by setting the parent's present
  // value again.
  if (BarWidth == Value) return;
  BarWidth = Value;
  TopBar->resize(TopBar->width(), Value);
  LeftBar->resize(Value, LeftBar->height());
  applyLayout(this);
  for (TAEHFrame* frame : ChildFrames()) frame->SetBarWidth(Value);
}

void TAEHFramePanel::SetReadOnly(bool Value) {
  if (ReadOnly == Value) return;
  // The field is set before the hook and the bars are called, since both read it.
  ReadOnly = Value;
  NodeReadOnlyChanged();
  ShowCreationBars();
  for (TAEHFrame* frame : ChildFrames()) frame->SetReadOnly(Value);
}

void TAEHFramePanel::SetAnimated(bool Value) {
  if (Animated == Value) return;
  Animated = Value;
  NodeAnimatedChanged();
  for (TAEHFrame* frame : ChildFrames()) frame->SetAnimated(Value);
}

void TAEHFramePanel::SetShowFramesOnly(bool Value) {
  if (ShowFramesOnly == Value) return;
  ShowFramesOnly = Value;
  NodeShowFramesOnlyChanged();
  for (TAEHFrame* frame : ChildFrames()) frame->SetShowFramesOnly(Value);
}

void TAEHFramePanel::SetFrameMargins(bool Value) {
  if (FrameMargins == Value) return;
  FrameMargins = Value;
  for (TAEHFrame* frame : ChildFrames()) frame->SetFrameMargins(Value);
}

void TAEHFramePanel::SetLineStep(int Value) {
  if (Value <= 0 || LineStep == Value) return;
  LineStep = Value;
  TopBar->SetLineStep(Value);
  LeftBar->SetLineStep(Value);
  update();
  for (TAEHFrame* frame : ChildFrames()) frame->SetLineStep(Value);
}

void TAEHFramePanel::SetTigerBevel(TPanelBevel Value) {
  if (TigerBevel == Value) return;
  TigerBevel = Value;
  TopBar->SetTigerBevelRaised(Value == TPanelBevel::bvRaised);
  LeftBar->SetTigerBevelRaised(Value == TPanelBevel::bvRaised);
  for (TAEHFrame* frame : ChildFrames()) frame->SetTigerBevel(Value);
}

void TAEHFramePanel::SetBarMode(int Mode) {
  // Unlike the settings above, the mode stays with this node and is not passed to its children.
  // There is no test for an equal value, so each call lays the node out again.
  BarMode = Mode;
  ShowCreationBars();
}

void TAEHFramePanel::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void TAEHFramePanel::paintEvent(QPaintEvent*) {
  // A node holding a single frame is covered by it.
  if (SingleFrame) return;
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.setPen(Qt::black);
  // A one-pixel pen draws the right and bottom edges just outside the rectangle given, so it is
  // made one pixel smaller to keep them within the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!caption_.isEmpty()) {
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, caption_);
  }
}

// --- TAEHFrame ----------------------------------------------------------------------

TAEHFrame::TAEHFrame(QWidget* parent) : TAEHFramePanel(parent), identity_(NewFrameIdentity()) {
  Record = NewFrameRecord(identity_);
  Inner = new TNoBgPaintPanel(this);
  new AlignLayout(Inner);
  addAligned(this, Inner, TAlign::alClient);
  // The children are arranged when Inner changes size, not the frame itself: showing a creation
  // bar takes room from Inner while the frame stays as large as before.
  Inner->installEventFilter(this);
  Inner->OnMyClick = [this](QObject*) {
    if (FrameSet) FrameSet->SelectFrame(this);
  };
  // From here on FrameResize may arrange the children, provided that resize handling is on as
  // well.
  Building = false;
}

TAEHFrame::~TAEHFrame() {
  // The bar after the frame lies in the parent's Inner panel but belongs to
  // the frame.
  delete NextBar.data();
}

TAEHFrame* TAEHFrame::ParentFrame() const {
  // A child frame is a widget of its parent's Inner, so the parent frame is two steps up. The last
  // test makes sure that the widget between is that Inner; a frame that hangs anywhere else has no
  // parent frame and gets null.
  QWidget* inner = parentWidget();
  auto* frame = inner ? qobject_cast<TAEHFrame*>(inner->parentWidget()) : nullptr;
  return frame && frame->Inner == inner ? frame : nullptr;
}

namespace {
// Names are read and written through the same code page: the document's, or the default one while
// no document is linked.
int codePageOf(const TAEHCustomFrameSet* frameSet) {
  TAEHset* document = frameSet ? frameSet->LinkedAEHset() : nullptr;
  return document ? aeh::TextCodePage(*document) : platform::DefaultCodePage;
}
} // namespace

QString TAEHFrame::NameText() const { return platform::toUnicode(Record.Name(), codePageOf(FrameSet)); }

void TAEHFrame::SetNameText(const QString& name) {
  Record.SetName(AuthorBytes(FrameSet ? FrameSet->LinkedAEHset() : nullptr, name, codePageOf(FrameSet)));
}

FrameSetServices* TAEHFrame::FrameSetOfFrame() { return FrameSet.data(); }

QSize TAEHFrame::ClientSizeForPage() const {
  int w = width(), h = height();
  // isVisibleTo() tells whether the bar would show once the frame does, so the size is also right
  // for a frame still hidden, where isVisible() would be false. A 400 by 300 frame with a left bar
  // of 6 gives 394 by 300.
  if (LeftBar->isVisibleTo(this)) w -= LeftBar->width();
  if (TopBar->isVisibleTo(this)) h -= TopBar->height();
  return {w, h};
}

void TAEHFrame::RelayoutInner() { applyLayout(Inner); }

int TAEHFrame::ExtentAlong(const QWidget* widget) const {
  // The extent is the side along which siblings share the room: the height when they are stacked,
  // otherwise the width. The first child's position decides for all of them.
  if (SubFrames.isEmpty()) return widget->width();
  return ChildOrientation(SubFrames.first()->Record.Position()) == FrameOrientation::Stacked ? widget->height()
                                                                                               : widget->width();
}

// Goes from the records to the screen: the sizes in the children's records are shared out over the
// room, the resulting percents and pixels are written back, and the widgets are placed.
// UpdateSizePercent goes the other way.
void TAEHFrame::Arrange() {
  if (SubFrames.isEmpty()) return;
  const FrameOrientation orientation = ChildOrientation(SubFrames.first()->Record.Position());
  // The children lie in Inner: their room is its client area (inside the
  // creation bars and the margin) less the bars between them.
  const QRect area = Inner->contentsRect();
  const int room = ArrangementRoom(orientation, area.width(), area.height(), BarWidthInUse,
                                   static_cast<int>(SubFrames.size()));
  std::vector<FrameSize> sizes;
  for (TAEHFrame* child : SubFrames) sizes.push_back(FrameSize::Of(child->Record));
  const std::vector<ArrangedFrame> arranged = ArrangeFrames(sizes, room);
  // Children and bars are placed in order along the orientation, so that the
  // alignment keeps them in that order; the alignment then gives each its
  // place.
  int along = orientation == FrameOrientation::Stacked ? area.top() : area.left();
  for (int i = 0; i < SubFrames.size(); ++i) {
    TAEHFrame* child = SubFrames[i];
    const ArrangedFrame& a = arranged[static_cast<std::size_t>(i)];
    child->Record.SetSizePercent(a.percent);
    child->Record.SetSizePixels(a.pixels);
    // Unaligned children get their sizes recorded, but are not moved.
    if (orientation == FrameOrientation::Unaligned) continue;
    // A child given no extent keeps the one it has on the screen.
    const int extent = a.extent.value_or(ExtentAlong(child));
    if (orientation == FrameOrientation::Stacked) child->setGeometry(area.left(), along, area.width(), extent);
    else child->setGeometry(along, area.top(), extent, area.height());
    // Stacked from 0 with extents 100 and 200 and a bar of 5, the first child lies at 0, its bar
    // at 100 and the second child at 105. A bar after the last child is left out of the count.
    along += extent;
    if (child->NextBar && i + 1 < SubFrames.size()) {
      if (orientation == FrameOrientation::Stacked) child->NextBar->move(area.left(), along);
      else child->NextBar->move(along, area.top());
      along += BarWidthInUse;
    }
  }
  RelayoutInner();
}

void TAEHFrame::SetResizeHandling(bool on, bool recursive) {
  resizeHandling_ = on;
  if (!recursive) return;
  for (TAEHFrame* child : SubFrames) child->SetResizeHandling(on, true);
}

void TAEHFrame::RearrangeTree() {
  // Sizes are set from the top down, once each: the frames do not arrange
  // themselves on the way.
  const bool outermost = resizeHandling_;
  // The children are switched off before they are visited, so the nested calls find handling off
  // and leave it so; the call that found it on switches the whole tree on again at the end. Called
  // on a frame whose handling is off, the tree stays off.
  resizeHandling_ = false;
  for (TAEHFrame* child : SubFrames) child->resizeHandling_ = false;
  Arrange();
  for (TAEHFrame* child : SubFrames) {
    // The child's layout must run first: it gives the child's Inner its new size, which Arrange
    // reads as the room for the next level.
    applyLayout(child);
    child->RearrangeTree();
  }
  if (outermost) SetResizeHandling(true, true);
}

void TAEHFrame::FrameResize() {
  if (!resizeHandling_ || Building) return;
  // This runs inside Qt's event delivery, which an exception must not leave.
  try {
    Arrange();
  } catch (...) {
    absorbFailure("a frame that cannot be arranged is arranged on the next resize");
  }
}

void TAEHFrame::UpdateSizePercent() {
  TAEHFrame* parent = ParentFrame();
  // The outermost frame has no siblings to share with, and its record stays as it is.
  if (!parent || parent->SubFrames.isEmpty()) return;
  const int siblings = static_cast<int>(parent->SubFrames.size());
  const QRect area = parent->Inner->contentsRect();
  switch (ChildOrientation(parent->SubFrames.first()->Record.Position())) {
    case FrameOrientation::SideBySide:
      Record.SetSizePixels(width());
      Record.SetSizePercent(SizePercentFromScreen(width(), area.width(), siblings, parent->BarWidthInUse));
      break;
    case FrameOrientation::Stacked:
      Record.SetSizePixels(height());
      Record.SetSizePercent(SizePercentFromScreen(height(), area.height(), siblings, parent->BarWidthInUse));
      break;
    case FrameOrientation::Unaligned: Record.SetSizePercent(100); break;
  }
}

void TAEHFrame::UpdateChildPercents() {
  if (SubFrames.isEmpty()) return;
  // This pass records the pixel sizes. Its percents are replaced below, except for unaligned
  // children, which keep the 100 set here.
  for (TAEHFrame* child : SubFrames) child->UpdateSizePercent();
  const FrameOrientation orientation = ChildOrientation(SubFrames.first()->Record.Position());
  if (orientation == FrameOrientation::Unaligned) return;
  // Each child's percent alone loses its fraction: 20.9 and 79.1 would be
  // stored, and exported, as 20 and 79.
  const QRect area = Inner->contentsRect();
  const int room = ArrangementRoom(orientation, area.width(), area.height(), BarWidthInUse,
                                   static_cast<int>(SubFrames.size()));
  std::vector<int> extents;
  for (TAEHFrame* child : SubFrames)
    extents.push_back(orientation == FrameOrientation::Stacked ? child->height() : child->width());
  // The percents are worked out for all siblings together, from extents in the order of SubFrames,
  // so that index i names the same child in both lists.
  const std::vector<std::int32_t> percents = SiblingPercentsFromScreen(extents, room);
  for (int i = 0; i < SubFrames.size(); ++i) SubFrames[i]->Record.SetSizePercent(percents[static_cast<std::size_t>(i)]);
}

void TAEHFrame::SetSizeValue(int Value) {
  TAEHFrame* parent = ParentFrame();
  if (!parent) {
    // A frame without a parent frame fills its place, whatever value was asked for.
    Record.SetSizePercent(100);
    Record.SetSizeKind(FrameSizeKind::Percent);
    return;
  }
  // The value is taken in the unit the record already has: percent for kind 0, pixels for kind 1.
  // Kind 2 ignores it.
  switch (Record.SizeKind()) {
    case 0: Record.SetSizePercent(Value); break;
    case 1: Record.SetSizePixels(Value); break;
    default: break;
  }
  // Without a percent frame the last frame would be held to its size: the
  // first frame then takes whatever is left. A free frame takes it itself;
  // it has no value to set, but the frames are laid out again all the same.
  bool anyPercent = false;
  for (TAEHFrame* child : parent->SubFrames) anyPercent = anyPercent || child->Record.SizeKind() == 0;
  // With two frames in pixels, setting the second to 300 finds no percent frame and turns the
  // first into a Rest frame. Setting the first changes no kind.
  if (Record.SizeKind() != 2 && !anyPercent && parent->SubFrames.last() == this)
    parent->SubFrames.first()->Record.SetSizeKind(FrameSizeKind::Rest);
  parent->Arrange();
}

void TAEHFrame::CopySettingsFrom(TAEHFramePanel* Source) {
  if (!Source) return;
  // The field is set directly: SetReadOnly would also call the page hook and walk down to the
  // children. The bars and the record, which depend on it, are brought up to date by the next two
  // calls.
  ReadOnly = Source->ReadOnly;
  ShowCreationBars();
  ApplyFrameRecord(false);
  SetAnimated(Source->Animated);
  SetShowFramesOnly(Source->ShowFramesOnly);
  SetFrameMargins(Source->FrameMargins);
  SetLineStep(Source->LineStep);
  SetBarWidth(Source->BarWidth);
  setToolTip(Source->toolTip());
  const QString hint = Source->TopPanel->toolTip();
  for (QWidget* w : {static_cast<QWidget*>(TopPanel), static_cast<QWidget*>(LeftPanel),
                     static_cast<QWidget*>(TopBar), static_cast<QWidget*>(LeftBar)})
    w->setToolTip(hint);
}

void TAEHFrame::SetReadOnly(bool Value) {
  TAEHFramePanel::SetReadOnly(Value);
  try {
    // An unchanged value ends only the base call, so the record is applied again even then.
    ApplyFrameRecord(true);
  } catch (...) {
    absorbFailure("a frame keeps its look until its record is applied again");
  }
}

void TAEHFrame::SetFrameMargins(bool Value) {
  TAEHFramePanel::SetFrameMargins(Value);
  // Only a frame with Tag 0 takes the margin. It narrows the contents rectangle of Inner, and with
  // it the room that Arrange shares out.
  if (Tag == 0) Inner->SetMargin(Value ? 10 : 0);
}

bool TAEHFrame::event(QEvent* event) {
  if (dispatchPrivateMessage(event, [this](const TPrivateMessage& message) {
        // The reader's frames are never deleted by a message.
        if (message.Message() != ACM_DELFRAME || message.LParam.number() != 0 || IsReaderRole()) return;
        // The cast gives null for a control of another type, and the list must still hold the
        // frame: only a direct child of this one is deleted.
        auto* child = qobject_cast<TAEHFrame*>(message.WParam.control());
        if (child && SubFrames.contains(child)) DeleteSubFrame(child);
      }))
    return true;
  return TAEHFramePanel::event(event);
}

bool TAEHFrame::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends the resize event when the new geometry is already set, so Arrange reads the new size.
  // The event is not consumed and still reaches Inner.
  if (watched == Inner && event->type() == QEvent::Resize) FrameResize();
  return TAEHFramePanel::eventFilter(watched, event);
}
