// The text box's keyboard, mouse, context menus, the files dropped from the
// desktop (a URI list, of which only local files are taken) and the messages
// of a table cell. Dragging text is text_box_drag.cpp.

#include "editor/widgets/text_box/text_box.h"

#include "document/author_bytes.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/paragraph_walker.h"
#include "editor/plain_text_exchange.h"
#include "editor/private_messages.h"
#include "editor/text_attributes.h"
#include "editor/widgets/text_box/page_view_host.h"
#include "editor/widgets/text_box/popup_component.h"
#include "editor/widgets/text_box/screen_cursors.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "platform/code_page.h"
#include "platform/process.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <cstdlib>

namespace {

// The items of the spelling menu that the menu's owner put there keep this
// tag; the box replaces every other item each time.
constexpr int OwnSpellItemTag = 10;
constexpr int SuggestionTag = 20;

bool isRightButton(Qt::MouseButton button) { return button == Qt::RightButton; }

// The links a desktop's handler opens for F2: web and mail addresses. Every
// other link (program commands, files, links of the program's own) is for
// the frame set's owner to follow.
bool isDesktopAddress(const QString& name) {
  const QString lower = name.trimmed().toLower();
  for (const char* scheme : {"http:", "https:", "ftp:", "mailto:"}) {
    if (lower.startsWith(QLatin1String(scheme))) return true;
  }
  return false;
}

// The local files of a URI list.
QStringList localFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

// Backspace, Delete, Ctrl+V and Ctrl+X in an editable box of the reader:
// they change nothing. Empty for the keys that work as when editing (the
// caret keys, F2, Ctrl+C).
std::optional<bool> readerEditKey(TAEHbox& box, int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Backspace:
      // The caret goes back a character; nothing is deleted.
      if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        box.LeaveCode = 0;
        const TAEHTextPos back = box.PrevCharPos(box.CaretPos);
        if (box.LeaveCode == 0) {
          box.PlaceCaret(back);
          box.Anchor = box.SelEnd = box.CaretPos;
        }
        box.LeaveCode = 0;
      }
      return true;
    case Qt::Key_Delete:
      return true;
    case Qt::Key_V:
    case Qt::Key_X:
      if (modifiers & Qt::ControlModifier) return true;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

} // namespace

// --- keyboard -------------------------------------------------------------------------------

bool TAEHbox::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (UpdateCount > 0) return true;
  if (TDragCustomControl::ReadOnly || Locked) return readOnlyKey(key, modifiers);
  if (IsReaderRole()) {
    // Enter makes no paragraph in the reader.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      BecomeActiveControl();
      return true;
    }
    if (const std::optional<bool> handled = readerEditKey(*this, key, modifiers)) return *handled;
  }
  return editKey(key, modifiers);
}

void TAEHbox::scrollPage(int dx, int dy) {
  if (dx) Page()->SetHorzPosition(Page()->HorzPosition() + dx);
  if (dy) Page()->SetVertPosition(Page()->VertPosition() + dy);
}

bool TAEHbox::readOnlyKey(int key, Qt::KeyboardModifiers modifiers) {
  const int page = std::max(Page()->ClientHeight() - 20, 10);
  switch (key) {
    case Qt::Key_PageUp: scrollPage(0, -page); return true;
    case Qt::Key_PageDown: scrollPage(0, page); return true;
    case Qt::Key_Left: scrollPage(-10, 0); return true;
    case Qt::Key_Right: scrollPage(10, 0); return true;
    case Qt::Key_Up: scrollPage(0, -10); return true;
    case Qt::Key_Down: scrollPage(0, 10); return true;
    case Qt::Key_C:
      if (!(modifiers & Qt::ControlModifier)) return false;
      CopyToClipboard();
      return true;
    default: return false;
  }
}

bool TAEHbox::editKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool ctrl = modifiers & Qt::ControlModifier;
  auto move = [&](MoveKey moveKey) {
    MoveByKey(moveKey, shift, ctrl);
    return true;
  };
  switch (key) {
    case Qt::Key_PageUp: return move(MoveKey::PageUp);
    case Qt::Key_PageDown: return move(MoveKey::PageDown);
    case Qt::Key_End: return move(MoveKey::End);
    case Qt::Key_Home: return move(MoveKey::Home);
    case Qt::Key_Left: return move(MoveKey::Left);
    case Qt::Key_Up: return move(MoveKey::Up);
    case Qt::Key_Right: return move(MoveKey::Right);
    case Qt::Key_Down: return move(MoveKey::Down);
    case Qt::Key_F2:
      FollowLinkAtCaret();
      return true;
    case Qt::Key_Backspace:
      if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) Backspace();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (TAEHTextAttributes* text = GetSelAttributes()) {
        text->InsertParagraph();
        BecomeActiveControl();
      }
      return true;
    case Qt::Key_Delete:
      if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        DeleteAtCaret();
      else if ((modifiers & ~Qt::KeypadModifier) == Qt::ShiftModifier)
        CutToClipboard();
      return true;
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
      if (!ctrl) return false;
      if (key == Qt::Key_C) CopyToClipboard();
      if (key == Qt::Key_V) PasteFromClipboard();
      if (key == Qt::Key_X) CutToClipboard();
      return true;
    default:
      return false;
  }
}

void TAEHbox::Backspace() {
  if (HasSelection) {
    DeleteAtCaret();
    return;
  }
  // Where there is no character before the caret (the start of the text, or
  // a table just before it) nothing is deleted: the delete that follows
  // would take the character after the caret instead.
  LeaveCode = 0;
  const TAEHTextPos back = PrevCharPos(CaretPos);
  if (LeaveCode != 0) {
    LeaveCode = 0;
    return;
  }
  PlaceCaret(back);
  Anchor = SelEnd = CaretPos;
  DeleteAtCaret();
}

void TAEHbox::DeleteAtCaret() {
  if (IsReaderRole()) return;
  TAEHTextAttributes* text = GetSelAttributes();
  if (!text) return;
  if (HasSelection) {
    text->DeleteSelection();
    BecomeActiveControl();
    ExtendableSelection = false;
    return;
  }
  const TextPosition at{std::max(CaretPos.paragraph, 0), std::max(CaretPos.character, 0)};
  const int last = static_cast<int>(Paragraphs.size()) - FooterCount - 1;
  if (at.paragraph >= static_cast<int>(Paragraphs.size())) return;
  const int length = static_cast<int>(Paragraphs[static_cast<std::size_t>(at.paragraph)]->Text.size());
  if (at.character < length) {
    SetSelection(at, {at.paragraph, at.character + 1});
  } else if (at.paragraph < last) {
    // The paragraph's end: the next paragraph is joined to this one. A table
    // stands in a paragraph of its own: next to one, only an empty paragraph
    // goes; otherwise there is nothing to delete and no step to record.
    const TAEHparag& here = *Paragraphs[static_cast<std::size_t>(at.paragraph)];
    const TAEHparag& next = *Paragraphs[static_cast<std::size_t>(at.paragraph) + 1];
    if (length > 0 && (here.LeadingTable() || next.LeadingTable())) return;
    SetSelection(at, {at.paragraph + 1, 0});
  } else {
    return;
  }
  text->DeleteSelection();
  // Also after a join, which records a step the window's undo commands offer.
  BecomeActiveControl();
  HasSelection = false;
}

void TAEHbox::KeyPress(const QString& typed) {
  if (UpdateCount > 0 || TDragCustomControl::ReadOnly || Locked) return;
  if (IsReaderRole()) {
    // A typed character inserts nothing in the reader: the caret steps over
    // one character for each.
    for (const QChar ch : typed) {
      if (ch.unicode() < 32) continue;
      CaretNextChar();
      BecomeActiveControl();
    }
    return;
  }
  const int codePage = GetDocument() ? aeh::CodePage(*GetDocument()) : platform::DefaultCodePage;
  // Within a run of typing the selection's controls stay as they are (the
  // font, the paragraph and the ruler have not changed): only the caret's
  // position is told.
  bool movedWhileTyping = false;
  for (qsizetype i = 0; i < typed.size(); ++i) {
    const QChar ch = typed[i];
    // Tab and the other control characters insert nothing.
    if (ch.unicode() < 32 || ch.unicode() == 127) continue;
    TAEHTextAttributes* text = GetSelAttributes();
    if (!text) break;
    int byte = platform::charToByte(ch, codePage);
    if (byte < 0) {
      byte = '?';
      // A character beyond 16 bits (an emoji) is one character: one '?'.
      if (ch.isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate()) ++i;
      TellCharactersReplaced(GetDocument());
    }
    const bool typing = text->TypingGoesOn() && !ObjectAtCaret();
    if (!text->InsertChar(static_cast<char>(byte))) continue;
    SetCaretShown(true);
    PlaceCaret({CaretPos.paragraph, CaretPos.character + 1});
    Anchor = SelEnd = CaretPos;
    ExtendableSelection = false;
    if (!typing) BecomeActiveControl();
    movedWhileTyping = typing;
  }
  if (!movedWhileTyping) return;
  if (FrameSetNotifications* frameSet = GetFrameSet()) frameSet->DoCaretMoved(this);
}

void TAEHbox::FollowLinkAtCaret() {
  const ObjectRef link = GetLinkAt(CaretPos);
  if (link == NoRef) return;
  TAEHtesto* instance = PageInstance();
  TAEHoggetto* target = instance ? instance->ObjectByRef(link) : nullptr;
  if (target && target->Kind() == TOggettiHel::internetLink && !TDragCustomControl::ReadOnly) {
    const int codePage = GetDocument() ? aeh::CodePage(*GetDocument()) : platform::DefaultCodePage;
    const QString name = platform::toUnicode(target->GetName(), codePage);
    if (isDesktopAddress(name)) {
      platform::openWithDesktop(name.trimmed());
      return;
    }
  }
  FollowLink(link);
}

void TAEHbox::keyPressEvent(QKeyEvent* event) {
  if (dragging_ && event->key() == Qt::Key_Escape) {
    endDrag(QCursor::pos(), false);
    event->accept();
    return;
  }
  // Shift+F10 asks for the context menu as the menu key does.
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    PopupFromKeyboard();
    event->accept();
    return;
  }
  if (KeyDown(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  // A typed character: not with Ctrl or Alt held, which make commands.
  const QString typed = event->text();
  if (!TDragCustomControl::ReadOnly && !Locked && !typed.isEmpty() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && typed.front().unicode() >= 32) {
    KeyPress(typed);
    event->accept();
    return;
  }
  TDragCustomControl::keyPressEvent(event);
}

void TAEHbox::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) KeyPress(event->commitString());
  event->accept();
}

// --- mouse ------------------------------------------------------------------------------------

void TAEHbox::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  (void)shift;
  NoMouseDownYet = false;
  if (UpdateCount > 0 || DoubleClicked) return;
  const TAEHTextPos editable = PosFromPoint(4, x, y);
  const TAEHTextPos any = PosFromPoint(5, x, y);
  if (!any.Valid()) return;
  // The region of the paragraph pressed: header and footer text can be
  // neither selected nor dragged in an editable box.
  PressRegion = any.parag->Region;
  const bool readOnly = TDragCustomControl::ReadOnly;
  if (!readOnly && (Locked || PressRegion != 0)) return;

  // The caret's place follows the press; it is drawn at the release.
  CaretPos = editable;
  Caret.SetTextPos(editable);
  DragCandidate = false;
  if (HasSelection) {
    if (PointInChar(x, y, editable) && IsInSelection(editable) && !readOnly) {
      TakeFocus();
      DragButton = button;
      DropTarget = nullptr;
      DragCandidate = true;
    } else if (!isRightButton(button)) {
      ClearSelection();
    }
  }
  MouseSelecting = false;
  ExtendableSelection = false;
  if (isRightButton(button) && !DragCandidate) return;
  // The focus moves before the press is recorded: Qt has already given it to
  // the box pressed, and a read-only box handing it on to its frame set is
  // deactivated, which ends any press under way (no selection could start).
  if (!DragCandidate) {
    if (readOnly) {
      if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->FocusFrameSet();
    } else {
      TakeFocus();
    }
  }
  PressX = x;
  PressY = y;
  // A read-only box selects its header and footer text too: the press is
  // placed among all paragraphs.
  PressPos = readOnly ? any : editable;
  Pressed = true;
  if (!DragCandidate) Anchor = SelEnd = editable;
  SetCaretShown(false);
}

void TAEHbox::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  if (UpdateCount > 0 || DoubleClicked || dragging_ || Paragraphs.empty()) return;
  const bool readOnly = TDragCustomControl::ReadOnly;
  TAEHTextPos at;
  if (Pressed) {
    // The selection starts at the character pressed, however far the
    // pointer went before passing the threshold; a read-only box reads the
    // page, header and footer included, where an editable one takes no
    // position in regions 1 and 2 (header, footer).
    at = PosFromPoint(readOnly ? 5 : PressRegion, x, y);
    if (at.Valid()) {
      const bool beyond = PressPos < at;
      at = Resolved(PressPos);
      if (beyond && at.Valid() && at.character < static_cast<int>(at.parag->Text.size()))
        at = Resolved({PressPos.paragraph, PressPos.character + 1});
    }
  } else if (readOnly) {
    at = PosFromPoint(5, x, y);
  } else if (MouseSelecting) {
    at = PosFromPoint(PressRegion, x, y);
  } else {
    at = PosFromPoint(5, x, y);
  }
  if (!at.Valid()) return;

  if (Pressed) {
    if (std::abs(x - PressX) <= DragThreshold && std::abs(y - PressY) <= DragThreshold) return;
    if (DragCandidate) {
      startDrag(shift);
      return;
    }
    HideSelection();
    Pressed = false;
    MouseSelecting = true;
    HasSelection = true;
    Anchor = SelEnd = at;
    ShowSelection();
    ResetAttributeCache();
    BecomeActiveControl();
    if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetLastBox(this);
    return;
  }
  if (MouseSelecting) {
    InvalidateRange(at, SelEnd, false);
    SelEnd = at;
    CaretPos = at;
    CaretChanged();
    ScrollRectIntoView(at.left, at.top, at.height, TAEHcursor::BarWidth);
    return;
  }
  hover(at, x, y);
}

void TAEHbox::hover(const TAEHTextPos& at, int x, int y) {
  const bool plainPointer = TDragCustomControl::ReadOnly || at.parag->Region != 0;
  const bool overSelection = HasSelection && IsInSelection(at);
  const ObjectRef link = PointInChar(x, y, at) ? GetLinkAt(at) : NoRef;
  if (link == NoRef) {
    HintLink = -1;
    setToolTip(QString());
    setCursor(plainPointer ? QCursor(Qt::ArrowCursor)
                           : overSelection ? QCursor(Qt::DragMoveCursor) : ScreenCursor(TextEditCursor));
    return;
  }
  setCursor(plainPointer ? ScreenCursor(2) : overSelection ? QCursor(Qt::DragMoveCursor) : ScreenCursor(4));
  if (link == HintLink && !toolTip().isEmpty()) return;
  HintLink = link;
  // The hint is the short part of the link object's description (before
  // "|"); a description that cannot be made leaves no hint.
  QString hint;
  try {
    TAEHtesto* instance = PageInstance();
    if (const TAEHoggetto* object = instance ? instance->ObjectByRef(link) : nullptr) {
      const int codePage = GetDocument() ? aeh::CodePage(*GetDocument()) : platform::DefaultCodePage;
      hint = platform::toUnicode(object->Describe(), codePage).section(QLatin1Char('|'), 0, 0);
    }
  } catch (...) {
    absorbFailure("a description that cannot be made leaves no hint");
    hint.clear();
  }
  setToolTip(hint);
}

void TAEHbox::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  (void)shift;
  LastClickPoint = mapToGlobal(QPoint(x, y));
  releaseButton_ = button;
  releasePoint_ = QPoint(x, y);
  if (DoubleClicked) {
    DoubleClicked = false;
    DoubleClickAt(x, y);
    return;
  }
  if (UpdateCount > 0 || dragging_ || NoMouseDownYet) return;
  // A press on the selection that started no drag is a click in the text:
  // the caret goes where it was released, as anywhere else (the right
  // button keeps the selection for its menu).
  if (DragCandidate && Pressed && !isRightButton(button) && IsEditable()) ClearSelection();
  DragCandidate = false;
  Pressed = false;
  if (MouseSelecting) {
    MouseSelecting = false;
    ExtendableSelection = true;
    HasSelection = !(static_cast<const TextPosition&>(Anchor) == static_cast<const TextPosition&>(SelEnd));
  }
  const bool readOnly = TDragCustomControl::ReadOnly;
  FrameSetServices* frameSet = GetFrameSet();
  auto caretToRelease = [&] {
    ClearSelection();
    PlaceCaret(PosFromPoint(4, x, y));
    Anchor = SelEnd = CaretPos;
  };
  // The right button shows a menu over a selection too, and keeps the
  // selection for the menu's commands; a link under it then offers no
  // link menu, the box's own menu acts on what is selected.
  if (!HasSelection || isRightButton(button)) {
    if (readOnly || Locked || isRightButton(button)) {
      const TAEHTextPos at = PosFromPoint(5, x, y);
      const ObjectRef link = !HasSelection && PointInChar(x, y, at) ? GetLinkAt(at) : NoRef;
      if (link == NoRef) {
        if (readOnly && frameSet) frameSet->FrameSetClick();
        ShowPopup(0);
      } else {
        if (!readOnly) TakeFocus();
        TAEHtesto* instance = PageInstance();
        TAEHoggetto* target = instance ? instance->ObjectByRef(link) : nullptr;
        const TOggettiHel kind = target ? target->Kind() : TOggettiHel::testoHtml;
        QObject* keeper = pageView_ ? pageView_->InstanceKeeper() : nullptr;
        if (readOnly || !target) {
          FollowLink(link);
        } else if (KindHas(KindOrdinal(kind), KindFlag::LinkedTarget)) {
          if (frameSet) frameSet->SetCurrentLink(target, keeper);
          HintLink = -1;
          setToolTip(QString());
          caretToRelease();
          ShowPopup(2);
        } else if (kind == TOggettiHel::speclink) {
          if (frameSet) frameSet->SetCurrentLink(target, keeper);
          ShowPopup(1);
        } else {
          FollowLink(link);
        }
      }
    } else {
      caretToRelease();
    }
    if (!HasSelection && !readOnly && !Locked) SetCaretShown(true);
  }
  ResetAttributeCache();
  if (!(Locked && !readOnly)) BecomeActiveControl();
  if (frameSet) frameSet->SetLastBox(this);
  // A click on a table between its cells: the first cell takes the focus.
  if (IsTableOwnBox() && !readOnly) {
    if (TAEHbox* cell = FirstCell()) {
      cell->FocusAtStart();
      cell->SetCaretShown(true);
    }
  }
}

void TAEHbox::DoubleClickAt(int x, int y) {
  // A read-only box selects from all its paragraphs, as with a drag: a word
  // or a link of the header or footer is the one double-clicked, not one of
  // the page's text below or above it.
  const TAEHTextPos hit = PosFromPoint(TDragCustomControl::ReadOnly ? 5 : 4, x, y);
  if (!hit.Valid()) return;
  // Where a click follows links (a read-only or locked box) a double click
  // does too; in the text being written it selects the word, linked or not,
  // so that the word's link can be changed (F9 follows it).
  if (TDragCustomControl::ReadOnly || Locked) {
    const ObjectRef link = PointInChar(x, y, hit) ? GetLinkAt(hit) : NoRef;
    if (link != NoRef && !HasSelection) {
      FollowLink(link);
      return;
    }
  }
  if (Locked) return;
  Pressed = false;
  HideSelection();
  Anchor = PrevWordPos(hit, 1);
  SelEnd = NextWordPos(hit, 1);
  HasSelection = !(static_cast<const TextPosition&>(Anchor) == static_cast<const TextPosition&>(SelEnd));
  // Where there is no word to select (an empty paragraph) the caret stays
  // in sight at the place double-clicked.
  SetCaretShown(!HasSelection && IsEditable());
  CaretPos = Anchor;
  CaretChanged();
  ShowSelection();
  ResetAttributeCache();
  BecomeActiveControl();
}

void TAEHbox::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  MouseDown(event->button(), event->modifiers(), at.x(), at.y());
  TDragCustomControl::mousePressEvent(event);
  keepClickInTable(event);
}

void TAEHbox::keepClickInTable(QMouseEvent* event) const {
  // A table and its cells keep their clicks: the text around the table
  // would take the focus and the edit from the cell.
  if (IsTableCell() || IsTableOwnBox()) event->accept();
}

void TAEHbox::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    dragTo(event->globalPosition().toPoint());
    return;
  }
  const QPoint at = event->position().toPoint();
  MouseMove(event->modifiers(), at.x(), at.y());
  TDragCustomControl::mouseMoveEvent(event);
}

void TAEHbox::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_) {
    // The button that started the drag drops it; so does the right button.
    if (event->button() == DragButton || isRightButton(event->button()))
      endDrag(event->globalPosition().toPoint(), true);
    return;
  }
  const QPoint at = event->position().toPoint();
  MouseUp(event->button(), event->modifiers(), at.x(), at.y());
  TDragCustomControl::mouseReleaseEvent(event);
  keepClickInTable(event);
}

void TAEHbox::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt makes a second click a double click wherever in the window it lands.
  // A box that had no press yet did not have the first click: it was made
  // by it (the page a link showed on its release), and takes the second as
  // a click of its own, not as a double click on a word of the new page.
  if (NoMouseDownYet) {
    mousePressEvent(event);
    return;
  }
  // The second press of a double click: only remembered. Qt would treat it
  // as a press otherwise.
  DblClick();
  event->accept();
}

void TAEHbox::contextMenuEvent(QContextMenuEvent* event) {
  // The box shows its menus itself when the right button is released; the
  // menu key (and Shift+F10) shows the box's menu at the caret or the
  // selection, whose commands then act on it.
  event->accept();
  if (event->reason() == QContextMenuEvent::Keyboard) PopupFromKeyboard();
}

void TAEHbox::PopupFromKeyboard() {
  if (UpdateCount > 0 || dragging_) return;
  const TAEHTextPos at = HasSelection ? GetSelStartPos() : Resolved(CaretPos);
  if (!at.Valid()) return;
  PopupAt(0, QPoint(at.left + 1, at.top + at.height / 2));
}

// --- context menus --------------------------------------------------------------------------------

void TAEHbox::ShowPopup(int kind) {
  if (!isRightButton(releaseButton_)) return;
  PopupAt(kind, releasePoint_);
}

void TAEHbox::PopupAt(int kind, QPoint point) {
  if (IsTableOwnBox()) return;
  FrameSetServices* frameSet = GetFrameSet();
  const bool readOnly = TDragCustomControl::ReadOnly;
  const TAEHTextPos at = PosFromPoint(5, point.x(), point.y());
  QMenu* menu = nullptr;
  const std::string* marks = at.Valid() ? &at.parag->SpellMarks() : nullptr;
  const int c = at.character;
  auto marked = [&](int i) {
    return marks && i >= 0 && i < static_cast<int>(marks->size()) && (*marks)[static_cast<std::size_t>(i)] == '!';
  };
  if (!readOnly && (Locked || (at.Valid() && at.parag->Region != 0))) {
    menu = frameSet ? frameSet->FrameSetMenu(FrameSetMenus::BoxMenu::Inactive) : nullptr;
  } else if (marked(c) && !IsReaderRole()) {  // the reader offers no spelling suggestions
    int first = c;
    int last = c;
    while (marked(first - 1)) --first;
    while (marked(last + 1)) ++last;
    SpellWord = {at.paragraph, first, last};
    const int codePage = GetDocument() ? aeh::CodePage(*GetDocument()) : platform::DefaultCodePage;
    BuildSpellMenu(platform::toUnicode(
        std::string_view(at.parag->Text).substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1)),
        codePage));
    menu = frameSet ? frameSet->FrameSetMenu(FrameSetMenus::BoxMenu::Spell) : nullptr;
  } else if (kind == 0) {
    menu = PopupMenu;
  } else if (frameSet) {
    menu = frameSet->FrameSetMenu(kind == 1 ? FrameSetMenus::BoxMenu::SpecLink : FrameSetMenus::BoxMenu::GenLink);
  }
  if (menu) {
    SetPopupComponent(menu, this);
    menu->popup(mapToGlobal(point));
  }
  if (readOnly) return;
  if (!Locked) {
    TakeFocus();
  } else if (QScrollArea* scroll = pageView_ ? pageView_->ScrollBox() : nullptr) {
    if (auto* pageBox = qobject_cast<TAEHbox*>(scroll->widget())) pageBox->FocusAndShowCaret();
  }
}

void TAEHbox::BuildSpellMenu(const QString& word) {
  SpellWordText = word;
  FrameSetServices* frameSet = GetFrameSet();
  QMenu* menu = frameSet ? frameSet->FrameSetMenu(FrameSetMenus::BoxMenu::Spell) : nullptr;
  if (!menu) return;
  for (QAction* action : menu->actions()) {
    if (action->data().toInt() == OwnSpellItemTag) continue;
    menu->removeAction(action);
    if (action->parent() == menu) delete action;
  }
  auto item = [&](const QString& text, int tag) {
    auto* action = new QAction(text, menu);
    action->setData(tag);
    return action;
  };
  QAction* top = menu->actions().value(0);
  // The word is asked about where it stands in its paragraph: what it needs
  // may depend on the text before it (a capital at the start of a sentence).
  const TAEHparag* paragraph = SpellWord.paragraph >= 0 && SpellWord.paragraph < static_cast<int>(Paragraphs.size())
                                   ? Paragraphs[static_cast<std::size_t>(SpellWord.paragraph)].get()
                                   : nullptr;
  const int codePage = GetDocument() ? aeh::CodePage(*GetDocument()) : platform::DefaultCodePage;
  const QString paragraphText = paragraph ? SpellingTextOf(*paragraph, codePage) : QString();
  const int length = SpellWord.last - SpellWord.first + 1;
  const QStringList suggestions = paragraphText.mid(SpellWord.first, length) == word
                                      ? frameSet->SpellSuggestionsAt(paragraphText, SpellWord.first, length)
                                      : frameSet->SpellSuggestions(word);
  for (const QString& suggestion : suggestions) {
    QAction* action = item(suggestion, SuggestionTag);
    connect(action, &QAction::triggered, this, [this, action] { ReplaceWithSuggestion(action); });
    menu->insertAction(top, action);
  }
  if (suggestions.isEmpty()) {
    QAction* none = item(QStringLiteral("(nessun suggerimento)"), SuggestionTag);
    none->setEnabled(false);
    menu->insertAction(top, none);
  }
  QAction* separator = item(QString(), SuggestionTag);
  separator->setSeparator(true);
  menu->addAction(separator);
  const char* texts[] = {"&Ignora tutti", "&Aggiungi", "-", "&Controllo ortografia"};
  for (int tag = 0; tag < 4; ++tag) {
    // The separator keeps no text: a style draws a separator's text as a
    // heading.
    QAction* action = item(tag == 2 ? QString() : QString::fromUtf8(texts[tag]), tag);
    if (tag == 2) action->setSeparator(true);
    if (tag == 3) action->setShortcut(QKeySequence(Qt::Key_F7));
    // Extra blanks are no word to ignore or to learn; a right word marked for
    // its capital or its repetition is none to learn either.
    if (tag < 2 && word.contains(QLatin1Char(' '))) action->setEnabled(false);
    if (tag == 1 && frameSet->SpellWordIsRight(word)) action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, action] { SpellMenuAction(action); });
    menu->addAction(action);
  }
}

void TAEHbox::ReplaceWithSuggestion(QAction* item) {
  TAEHTextAttributes* text = GetSelAttributes();
  if (!item || !text || SpellWord.paragraph < 0) return;
  SetSelectionShown({SpellWord.paragraph, SpellWord.first}, {SpellWord.paragraph, SpellWord.last + 1});
  const int codePage = GetDocument() ? aeh::CodePage(*GetDocument()) : platform::DefaultCodePage;
  bool lossy = false;
  const std::string replacement = platform::fromUnicode(item->text(), codePage, &lossy);
  if (lossy) TellCharactersReplaced(GetDocument());
  text->ReplaceSelection(replacement);
}

void TAEHbox::SpellMenuAction(QAction* item) {
  FrameSetServices* frameSet = GetFrameSet();
  if (!item || !frameSet) return;
  switch (item->data().toInt()) {
    case 0: frameSet->SpellIgnoreWord(SpellWordText); break;
    case 1: frameSet->SpellAddWord(SpellWordText); break;
    case 3: frameSet->SpellDialogAt(this, SpellWordText); break;
    default: return;
  }
  Page()->ScheduleSpelling(true);
  frameSet->RefocusActiveControl();
}

// --- files from the desktop ------------------------------------------------------------------------

void TAEHbox::DropFiles(const QStringList& files, QPoint at) {
  FrameSetServices* frameSet = GetFrameSet();
  if (files.isEmpty() || !frameSet || frameSet->FrameSetWrapper()) return;
  if (TDragCustomControl::ReadOnly || Locked) {
    // A document dropped on a box that takes no text is to be opened.
    if (QFileInfo(files.front()).suffix().toLower() == QLatin1String("aeh")) frameSet->DoDropFile(files, nullptr);
    return;
  }
  const TAEHTextPos hit = PosFromPoint(4, at.x(), at.y());
  ClearSelection();
  PlaceCaret(hit);
  Anchor = SelEnd = CaretPos;
  TakeFocus();
  frameSet->DoDropFile(files, this);
}

void TAEHbox::dragEnterEvent(QDragEnterEvent* event) {
  if (localFiles(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void TAEHbox::dragMoveEvent(QDragMoveEvent* event) {
  if (localFiles(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void TAEHbox::dropEvent(QDropEvent* event) {
  const QStringList files = localFiles(event->mimeData());
  if (files.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  DropFiles(files, event->position().toPoint());
}

// --- table cells -------------------------------------------------------------------------------------

void TAEHbox::CellLayout(int wParam) {
  if (!IsTableCell()) return;
  if (TAEHbox* table = parentTable()) table->RelayoutTable();
  if (wParam == 1 && CanFocus()) SetFocus();
}

bool TAEHbox::event(QEvent* event) {
  if (dispatchPrivateMessage(event, [this](const TPrivateMessage& message) {
        if (message.Message() == ACM_CELLLAYOUT) CellLayout(static_cast<int>(message.WParam.number()));
      }))
    return true;
  // Tab in an editable box is the box's (TabKey), not a move to the next
  // widget of the focus chain, which knows nothing of cells and rows.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && UpdateCount == 0 &&
        TabKey(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier))) {
      event->accept();
      return true;
    }
  }
  return TDragCustomControl::event(event);
}
