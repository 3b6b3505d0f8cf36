// Splitting a frame, deleting a child frame, and the bars that do both: a
// creation bar dragged far enough splits its frame, a bar between child
// frames resizes the frame before it and deletes it when it is collapsed.

#include "editor/caret.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/frame_arrangement.h"
#include "editor/private_messages.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/frame_tree_layout.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/color_value.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "foundation/shared_timer.h"

#include <QApplication>
#include <QSet>

namespace {

bool canTakeFocus(const QWidget* widget) {
  return widget && widget->isEnabled() && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus;
}

// Moves a widget along an orientation (0 stacked, 1 side by side).
void placeAlong(QWidget* widget, int orientation, int at) {
  if (orientation == 0) widget->move(widget->x(), at);
  else widget->move(at, widget->y());
}

// The names of the frames of a subtree but one, as FindFrame compares them.
void collectFrameNames(const TAEHFrame* frame, const TAEHFrame* except, QSet<QByteArray>& names) {
  if (frame != except) names.insert(QByteArray::fromStdString(frame->Record.Name()).toLower());
  for (const TAEHFrame* child : frame->SubFrames) collectFrameNames(child, except, names);
}

} // namespace

// The identities, and the default names made of them, count again from the
// start in every run, while the frames of a layout read back keep the names
// an earlier run (or the author) gave them: a new frame named like one of
// them would share its name in links and in the exported FRAMESET.
void TAEHFrame::TakeUnusedDefaultName() {
  const TAEHFrame* top = this;
  while (const TAEHFrame* parent = top->ParentFrame()) top = parent;
  QSet<QByteArray> names;
  collectFrameNames(top, this, names);
  while (names.contains(QByteArray::fromStdString(Record.Name()).toLower())) {
    identity_ = NewFrameIdentity();
    const TFrameRecord fresh = NewFrameRecord(identity_);
    Record.SetId(fresh.Id());
    Record.SetName(fresh.Name());
  }
}

void TAEHFrame::AttachSubFrame(TAEHFrame* Child, int Left, int Top, int Size) {
  Child->CopySettingsFrom(this);
  Child->FrameSet = FrameSet;
  if (FrameSet) {
    Child->PopupMenu = FrameSet->PopupFrameChild;
    Child->TablePopup = FrameSet->PopupTableChild;
  }
  Child->hide();
  addAligned(Inner, Child, ControlAlign(Child));
  if (Size > 0) Child->setGeometry(Left, Top, Size, Size);
  Child->Record.SetParentId(Record.Id());
  Child->show();
}

TAEHSplit* TAEHFrame::NewSubFrameBar(TAEHFrame* Child) {
  auto* bar = new TAEHSplit(Inner);
  bar->SetColor(QColorOf(static_cast<std::uint32_t>(Child->Record.BarColor()), palette()));
  bar->SetMintargetlimit(BarWidth / 2);
  // The room the bar keeps for the frames after it.
  bar->SetMaxTargetLimit(BarWidth);
  bar->OnBeginSplit = [this](QObject* sender) { BarDragStart(sender); };
  bar->OnEndSplit = [this](QObject* sender) { SubFrameBarMoved(sender); };
  Inner->layout()->addWidget(bar);
  bar->SetTargetControl(Child);
  bar->resize(BarWidthInUse, BarWidthInUse);
  bar->show();
  return bar;
}

void TAEHFrame::SplitFrame(int Orientation, int Size) {
  Building = true;
  QWidget* form = window();
  QPointer<QWidget> remembered = form ? form->focusWidget() : nullptr;
  const int m = Inner->Margin();
  const TAlign firstAlign = Orientation == 0 ? TAlign::alTop : TAlign::alLeft;
  const int childBarMode = Orientation == 0 ? 1 : 0;
  const int along = Orientation == 0 ? 0 : 1;

  if (HasSubFrames()) {
    // Frames of one parent lie all in rows or all in columns.
    if (Orientation != BarMode) MsgError(QStringLiteral("?"));
    auto* f = new TAEHFrame;
    SetControlAlign(f, firstAlign);
    f->Record.SetPosition(Orientation == 0 ? 0 : 1);
    AttachSubFrame(f, m, m, Size - m);
    f->TakeUnusedDefaultName();
    f->SetBarMode(childBarMode);
    f->NextBar = NewSubFrameBar(f);
    TAEHFrame* former = SubFrames.first();
    former->PrevBar = f->NextBar;
    f->ApplyFrameRecord(true);
    f->ShowPage(nullptr);
    SubFrames.prepend(f);
    // The former first frame moves past the new one and its bar, and gives
    // up as much room. Showing the new frame may have laid the frames out
    // already, the new one after the former first (both stood at the
    // margin): every one of them is placed in its order, which the
    // alignment then keeps.
    const int taken = ExtentAlong(f) + BarWidthInUse;
    const int extent = std::max(ExtentAlong(former) - taken, 0);
    placeAlong(f, along, m);
    placeAlong(f->NextBar, along, m + ExtentAlong(f));
    placeAlong(former, along, m + taken);
    if (along == 0) former->resize(former->width(), extent);
    else former->resize(extent, former->height());
    if (former->NextBar) placeAlong(former->NextBar, along, m + taken + extent);
    RelayoutInner();
    UpdateChildPercents();
  } else {
    if (!ShowFramesOnly && Page && Page->Box) Page->Box->setFocus();
    if (BarMode == 2) {
      // The root's children become rows or columns.
      SetBarMode(Orientation);
      Record.SetPosition(Orientation == 0 ? 1 : 0);
    }
    auto* f1 = new TAEHFrame;
    SetControlAlign(f1, firstAlign);
    f1->Record.SetPosition(Orientation == 0 ? 0 : 1);
    AttachSubFrame(f1, m, m, Size - m);
    f1->TakeUnusedDefaultName();
    f1->SetBarMode(childBarMode);
    f1->NextBar = NewSubFrameBar(f1);
    f1->ApplyFrameRecord(true);
    f1->ShowPage(nullptr);

    auto* f2 = new TAEHFrame;
    SetControlAlign(f2, TAlign::alClient);
    f2->Record.SetPosition(Orientation == 0 ? 3 : 5);
    AttachSubFrame(f2, 0, 0, 0);
    f2->TakeUnusedDefaultName();
    placeAlong(f2, along, m + ExtentAlong(f1) + BarWidthInUse);
    f2->SetBarMode(childBarMode);
    f2->PrevBar = f1->NextBar;
    f2->ApplyFrameRecord(true);
    if (Page) MovePageTo(f2);
    else MsgError(QStringLiteral("Errore in creazione cornice, non c'\u00E8 AEHpage."));
    SubFrames = {f1, f2};
    RelayoutInner();
    UpdateChildPercents();
  }

  if (ShowFramesOnly) {
    if (FrameSet) FrameSet->SelectFrame(this);
  } else {
    if (canTakeFocus(remembered)) remembered->setFocus();
    if (FrameSet) FrameSet->RefocusActiveControl();
  }
  Building = false;
}

void TAEHFrame::DeleteSubFrame(TAEHFrame* Frame) {
  TAEHFrame* c = Frame;
  if (!c || !SubFrames.contains(c)) return;
  if (c->HasSubFrames()) {
    c->resize(60, 60);
    MsgInfo(QStringLiteral("E' necessario cancellare prima le cornici figlie!"));
    return;
  }
  Building = true;
  QWidget* form = window();
  QPointer<QWidget> remembered = form ? form->focusWidget() : nullptr;
  if (!ShowFramesOnly && c->Page && c->Page->Box) c->Page->Box->setFocus();
  for (QWidget* w = remembered; w; w = w->parentWidget()) {
    if (FrameSet && w == FrameSet->ActiveControl) FrameSet->SetActiveControl(nullptr);
    if (w == c) {
      // The control that had the focus goes with the frame.
      remembered = nullptr;
      break;
    }
  }

  if (SubFrames.size() == 2) {
    TAEHFrame* other = SubFrames.first() == c ? SubFrames.last() : SubFrames.first();
    if (other->HasSubFrames()) {
      c->resize(60, 60);
      MsgInfo(QStringLiteral("Impossibile cancellare, modificare prima le altre cornici sulla pagina."));
      Building = false;
      return;
    }
    SubFrames.removeAll(c);
    StoreDeletedFrame(c);
    other->hide();
    other->MovePageTo(this);
    SubFrames.clear();
    delete other;
    if (IsRoot()) {
      SetBarMode(2);
      TAEHset* document = FrameSet ? FrameSet->LinkedAEHset() : nullptr;
      TAEHoggetto* mainPage =
          document ? aeh::ObjectAt(*document, KindOrdinal(TOggettiHel::testoHtml), FrameSet->MainPageNumber()) : nullptr;
      if (mainPage && (!Page || Page->StoredRef != mainPage->GetRef())) {
        ShowPage(mainPage);
        remembered = nullptr;
      }
    }
    RelayoutInner();
  } else {
    c->hide();
    if (c->NextBar) c->NextBar->hide();
    const int at = static_cast<int>(SubFrames.indexOf(c));
    const bool wasLast = at == SubFrames.size() - 1;
    SubFrames.removeAt(at);
    if (at < SubFrames.size()) SubFrames[at]->PrevBar = at > 0 ? SubFrames[at - 1]->NextBar : nullptr;
    StoreDeletedFrame(c);
    if (wasLast) {
      // The frame before takes the rest of the room, as the last frame does.
      TAEHFrame* last = SubFrames.last();
      const bool stacked = ChildOrientation(SubFrames.first()->Record.Position()) == FrameOrientation::Stacked;
      last->Record.SetPosition(stacked ? 3 : 5);
      SetControlAlign(last, TAlign::alClient);
      delete last->NextBar.data();
    }
    RelayoutInner();
    UpdateChildPercents();
  }

  if (ShowFramesOnly) {
    if (FrameSet) {
      FrameSet->SelectedFrame = nullptr;
      FrameSet->SelectFrame(this);
    }
  } else if (!remembered) {
    if (FrameSet) {
      FrameSet->SetActiveControl(nullptr);
      FrameSet->RefocusActiveControl();
    }
  } else if (canTakeFocus(remembered) && !remembered->hasFocus()) {
    remembered->setFocus();
  }
  Building = false;
}

void TAEHFrame::SubFrameBarMoved(QObject* Bar) {
  auto* bar = dynamic_cast<TAEHSplit*>(Bar);
  auto* target = bar ? qobject_cast<TAEHFrame*>(bar->TargetControl()) : nullptr;
  RelayoutInner();
  // The reader never edits a layout: a drag marks nothing modified and a
  // collapsed frame stays.
  const bool reader = IsReaderRole();
  if (target && target->width() >= BarWidth && target->height() >= BarWidth) {
    if (FrameSet && !reader) FrameSet->Modified = true;
    // A last frame squeezed to almost nothing gets some room back from the
    // nearest frame before it that can spare it.
    if (ExtentAlong(SubFrames.last()) < 20) {
      const bool stacked = ChildOrientation(SubFrames.first()->Record.Position()) == FrameOrientation::Stacked;
      for (int i = static_cast<int>(SubFrames.size()) - 2; i >= 0; --i) {
        TAEHFrame* giver = SubFrames[i];
        if (ExtentAlong(giver) <= 50) continue;
        if (stacked) giver->resize(giver->width(), giver->height() - 30);
        else giver->resize(giver->width() - 30, giver->height());
        RelayoutInner();
        break;
      }
    }
    UpdateChildPercents();
    if (FrameSet) {
      if (auto* box = qobject_cast<TAEHbox*>(FrameSet->ActiveControl.data())) FrameSet->DoRulerPosChanged(box);
    }
  } else if (target && !reader && (!ReadOnly || ShowFramesOnly)) {
    // Collapsed: the frame goes, once the drag is over.
    postPrivateMessage(this, ACM_DELFRAME, controlParam(target), 0);
    if (FrameSet) FrameSet->Modified = true;
  }
  ResumeBlink();
  if (FrameSet && FrameSet->OnFrameSetChanged) FrameSet->OnFrameSetChanged(this);
}

void TAEHFrame::BarDragStart(QObject*) {
  TQoSingleTimer* blink = CaretTimer();
  BlinkWasOn = blink && blink->Enabled;
  if (blink) blink->SetEnabled(false);
}

void TAEHFrame::ResumeBlink() {
  TQoSingleTimer* blink = CaretTimer();
  if (BlinkWasOn && blink && blink->OnTimer && FrameSet && !FrameSet->ReadOnly) blink->SetEnabled(true);
  BlinkWasOn = false;
}

void TAEHFrame::CreationBarMoved(int Orientation, QWidget* Panel, TTigerSplit* Bar) {
  const int grown = Orientation == 0 ? Panel->height() : Panel->width();
  if (grown > 4 * BarWidth) SplitFrame(Orientation, grown);
  Panel->resize(Orientation == 0 ? QSize(Panel->width(), 0) : QSize(0, Panel->height()));
  if (FrameSet) {
    FrameSet->Modified = true;
    if (FrameSet->OnFrameSetChanged) FrameSet->OnFrameSetChanged(this);
  }
  ResumeBlink();
  Bar->update();
}

void TAEHFrame::TopBarMoved(QObject*) { CreationBarMoved(0, TopPanel, TopBar); }

void TAEHFrame::LeftBarMoved(QObject*) { CreationBarMoved(1, LeftPanel, LeftBar); }
