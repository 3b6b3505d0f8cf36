// The form field views: the common base of those holding a control, the text
// box, memo, list and combo box, and loading item lists. The radio button and
// check box are in form_checked_views.cpp.

#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/object_views/form_field_views.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/form_item_list.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "platform/code_page.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int StatKind = static_cast<int>(TOggettiHel::inputStat);
constexpr int PasswordSubtype = 2;

int codePageOf(const TAEHoggetto* object) {
  const TAEHset* document = object ? object->Document() : nullptr;
  return document ? aeh::TextCodePage(*document) : platform::DefaultCodePage;
}

std::uint8_t recordByte(const TAEHoggetto* object, int offset) { return object ? object->Record().u8(offset) : 0; }

// The value a checked box sends, and a text box's first text.
std::string statValue(const TAEHoggetto& object) {
  return object.Record().str(rec::field::StatValue, rec::field::StatValueCapacity);
}

bool isStat(const TAEHoggetto* object) { return object && object->KindByte() == StatKind; }

// A password box shows "#" for every character, whatever the style's own
// mask; one style serves every edit of the program.
class PasswordCharStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '#';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QStyle* passwordCharStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new PasswordCharStyle;
    style->setParent(qApp);
  }
  return style.data();
}

// A control is on a page when it sits in a view that sits in a box.
bool inPlacedView(const QWidget* control) {
  return control && control->parentWidget() && control->parentWidget()->parentWidget();
}

} // namespace

// --- views with a control of their own -----------------------------------------------------------

TMyyInnerControlView::TMyyInnerControlView(QWidget* parent) : TMyyVisual(parent) {
  // The control inside takes the focus; the view is active while it has it.
  ActivateOnFocus = false;
  HandleGroup->SetHandleMode(0);
}

void TMyyInnerControlView::SetReadOnly(bool b) {
  const bool leavingReadMode = ReadOnly && !b;
  TMyyVisual::SetReadOnly(b);
  if (!leavingReadMode) return;
  // Emptied first: a field without a first text (a memo of a server-side
  // form) keeps nothing typed while reading either.
  Reset();
  Refresh();
}

void TMyyInnerControlView::AdoptInner(QWidget* inner) {
  inner_ = inner;
  inner->setParent(this);
  inner->setGeometry(rect());
  inner->installEventFilter(this);
  inner->setContextMenuPolicy(Qt::DefaultContextMenu);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(inner)) {
    surface_ = area->viewport();
    surface_->installEventFilter(this);
  }
  inner->show();
}

bool TMyyInnerControlView::eventFilter(QObject* watched, QEvent* event) {
  // While the page is edited a double click asks for the field's properties
  // and ends there: passed on, it came to the control as a second press
  // after the dialog had shown the field anew, and selected the list item
  // (or opened the combo box) under the pointer, which the field does not
  // store. Reading, the control takes it as well.
  if (watched && (watched == surface_ || watched == inner_) && event->type() == QEvent::MouseButtonDblClick) {
    const QPointer<TMyyInnerControlView> self(this);
    DoDblClick();
    return !self || !ReadOnly;
  }
  if (watched && watched == surface_) {
    if (event->type() == QEvent::ContextMenu && KindMenu && !ReadOnly) {
      // Editing, the field's own menu; reading, the control's.
      PopupAt(KindMenu, mapFromGlobal(static_cast<QContextMenuEvent*>(event)->globalPos()));
      return true;
    }
  } else if (watched == inner_) {
    if (event->type() == QEvent::KeyPress && !ReadOnly && !Locked) {
      // While the page is edited Canc deletes the field, as it deletes any
      // other object: what is typed into the control there is not kept.
      // Reading, the control takes the key. The field goes after the key,
      // not under the control that has it.
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
        QTimer::singleShot(0, this, [this] {
          QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
          keyPressEvent(&del);
        });
        return true;
      }
    } else if (event->type() == QEvent::ContextMenu && KindMenu) {
      // The control offers its view's kind menu instead of its own.
      PopupAt(KindMenu, mapFromGlobal(static_cast<QContextMenuEvent*>(event)->globalPos()));
      return true;
    }
  }
  return TMyyVisual::eventFilter(watched, event);
}

void TMyyInnerControlView::ResizeView(int width, int height) {
  resize(width, height);
  if (inner_) inner_->setGeometry(rect());
}

void TMyyInnerControlView::resizeEvent(QResizeEvent* event) {
  TMyyVisual::resizeEvent(event);
  if (inner_) inner_->setGeometry(rect());
}

void TMyyInnerControlView::ApplyHint(QWidget* control) {
  if (control && DocObject) control->setToolTip(ScreenText(DocObject->Describe()));
}

QString TMyyInnerControlView::ScreenText(const std::string& bytes) const {
  return platform::toUnicode(bytes, codePageOf(DocObject));
}

std::string TMyyInnerControlView::DocumentText(const QString& text) const {
  return platform::fromUnicode(text, codePageOf(DocObject));
}

// --- text, password and file box -------------------------------------------------------------------

TMyyEdit::TMyyEdit(QWidget* parent) : TMyyInnerControlView(parent), InnerEdit(new QLineEdit) {
  UndoCaption = QStringLiteral("Modifica casella edit");
  HasKindMenu = true;
  InnerEdit->setStyle(passwordCharStyle());
  AdoptInner(InnerEdit);
}

void TMyyEdit::Refresh() {
  if (!DocObject) return;
  const int width = FieldCharWidth * recordByte(DocObject, rec::field::StatSize);
  InnerEdit->setEchoMode(DocObject->Subtype() == PasswordSubtype ? QLineEdit::Password : QLineEdit::Normal);
  // The box shows its first text when the field says so, else nothing: a
  // first text the author has just stopped showing does not stay on screen
  // (and in the form sent) until the page is opened again.
  if (recordByte(DocObject, rec::field::StatInitial) == 1)
    InnerEdit->setText(ScreenText(statValue(*DocObject)));
  else
    InnerEdit->clear();
  ResizeView(width, FieldHeight);
  ApplyHint(InnerEdit);
}

void TMyyEdit::ApplyObject() {
  Refresh();
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  KindMenu = frameSet ? frameSet->PopupInput.data() : nullptr;
  HasKindMenu = true;
  UpdateKindMenu();
}

void TMyyEdit::Reset() { InnerEdit->clear(); }

std::string TMyyEdit::GetValue() { return DocumentText(InnerEdit->text()); }

void TMyyEdit::SetValue(const std::string& text) { InnerEdit->setText(ScreenText(text)); }

void TMyyEdit::DblClick() {
  if (ObjectViewFrameSet* frameSet = FrameSetWidget()) frameSet->DoProperties(this);
  TMyyInnerControlView::DblClick();
}

// --- memo --------------------------------------------------------------------------------------------

TMyyMemo::TMyyMemo(QWidget* parent) : TMyyInnerControlView(parent), InnerMemo(new QPlainTextEdit) {
  UndoCaption = QStringLiteral("Modifica box testo");
  HasKindMenu = true;
  // Tab goes on to the next field, as in the other fields: it types nothing
  // into the text the form sends.
  InnerMemo->setTabChangesFocus(true);
  AdoptInner(InnerMemo);
}

void TMyyMemo::Refresh() {
  if (!DocObject) return;
  ResizeView(FieldCharWidth * recordByte(DocObject, rec::field::StatMemoColumns),
             FieldLineHeight * recordByte(DocObject, rec::field::StatMemoRows) + 4);
  if (isStat(DocObject) && recordByte(DocObject, rec::field::StatInitial) != 0 && inPlacedView(InnerMemo)) {
    QString text = DocObject->HasContent() ? ScreenText(DocObject->ContentBytes().toStdString()) : QString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    InnerMemo->setPlainText(text);
  } else if (isStat(DocObject) && recordByte(DocObject, rec::field::StatInitial) == 0) {
    // As the text box: a first text no longer shown leaves the memo.
    InnerMemo->clear();
  }
  ApplyHint(InnerMemo);
}

void TMyyMemo::ApplyObject() {
  Refresh();
  InnerMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  InnerMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  InnerMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  KindMenu = !frameSet ? nullptr : isStat(DocObject) ? frameSet->PopupInput.data() : frameSet->PopupDin.data();
  HasKindMenu = true;
  UpdateKindMenu();
}

void TMyyMemo::Reset() { InnerMemo->clear(); }

std::string TMyyMemo::GetValue() {
  QString text = InnerMemo->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return DocumentText(text);
}

void TMyyMemo::SetValue(const std::string& text) {
  QString shown = ScreenText(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  InnerMemo->setPlainText(shown);
}

void TMyyMemo::DblClick() {
  if (ObjectViewFrameSet* frameSet = FrameSetWidget()) frameSet->DoProperties(this);
  TMyyInnerControlView::DblClick();
}

// --- list ----------------------------------------------------------------------------------------------

TMyyListBox::TMyyListBox(QWidget* parent) : TMyyInnerControlView(parent), FList(new QListWidget) {
  UndoCaption = QStringLiteral("Modifica lista");
  // The list shows the rows its field asks for: a horizontal bar under a
  // label wider than the list took the room of the last of them. A long
  // label ends in an ellipsis.
  FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  AdoptInner(FList);
}

void TMyyListBox::Refresh() {
  if (!DocObject) return;
  ResizeView(FieldListWidth, FieldLineHeight * recordByte(DocObject, rec::field::StatSize) + 4);
  FList->setSelectionMode(recordByte(DocObject, rec::field::StatMultiple) != 0 ? QAbstractItemView::MultiSelection
                                                                                : QAbstractItemView::SingleSelection);
  if (isStat(DocObject) && DocObject->HasContent())
    LoadItemList(DocObject->ContentBytes(), FList, codePageOf(DocObject));
  ApplyHint(FList);
}

void TMyyListBox::ApplyObject() {
  Refresh();
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  KindMenu = !frameSet ? nullptr : isStat(DocObject) ? frameSet->PopupInput.data() : frameSet->PopupDin.data();
  HasKindMenu = true;
  UpdateKindMenu();
}

std::string TMyyListBox::GetValue() {
  if (!DocObject || FList->selectionMode() == QAbstractItemView::MultiSelection) return {};
  const QModelIndexList selected = FList->selectionModel()->selectedIndexes();
  const int index = selected.isEmpty() ? -1 : selected.front().row();
  return FormListValueAt(DocObject->ContentBytes(), index);
}

bool TMyyListBox::MultipleSelection() const { return FList->selectionMode() == QAbstractItemView::MultiSelection; }

std::vector<std::string> TMyyListBox::SelectedValues() const {
  std::vector<std::string> values;
  if (!DocObject) return values;
  const QByteArray block = DocObject->ContentBytes();
  for (int row = 0; row < FList->count(); ++row) {
    if (FList->item(row)->isSelected()) values.push_back(FormListValueAt(block, row));
  }
  return values;
}

void TMyyListBox::DblClick() {
  if (ObjectViewFrameSet* frameSet = FrameSetWidget()) frameSet->DoProperties(this);
}

// --- combo box -------------------------------------------------------------------------------------------

TMyyComboBox::TMyyComboBox(QWidget* parent) : TMyyInnerControlView(parent), FList(new QComboBox) {
  UndoCaption = QStringLiteral("Modifica combo");
  FList->setEditable(false);
  // The wheel does not take the focus into the combo box (eventFilter).
  FList->setFocusPolicy(Qt::StrongFocus);
  AdoptInner(FList);
}

int TMyyComboBox::comboWidth() const {
  if (!isStat(DocObject)) return FieldListWidth;
  const int characters = recordByte(DocObject, rec::field::StatSize);
  return characters == 0 ? FieldListWidth : FieldCharWidth * characters;
}

void TMyyComboBox::Refresh() {
  if (!DocObject) return;
  if (isStat(DocObject) && DocObject->HasContent())
    LoadItemList(DocObject->ContentBytes(), FList, codePageOf(DocObject));
  ResizeView(comboWidth(), height());
  ApplyHint(FList);
}

void TMyyComboBox::ApplyObject() {
  Refresh();
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  KindMenu = !frameSet ? nullptr : isStat(DocObject) ? frameSet->PopupInput.data() : frameSet->PopupDin.data();
  ResizeView(comboWidth(), FList->sizeHint().height());
  HasKindMenu = true;
  UpdateKindMenu();
}

std::string TMyyComboBox::GetValue() {
  if (!DocObject) return {};
  return FormListValueAt(DocObject->ContentBytes(), FList->currentIndex());
}

std::string TMyyComboBox::GetText() { return DocumentText(FList->currentText()); }

void TMyyComboBox::DblClick() {
  if (ObjectViewFrameSet* frameSet = FrameSetWidget()) frameSet->DoProperties(this);
}

bool TMyyComboBox::eventFilter(QObject* watched, QEvent* event) {
  // While the page is edited a press takes the field (the view becomes the
  // active object) without dropping its list down: the list is no choice the
  // field stores, and opening it took the second click of a double click, so
  // the field's properties never came. Reading, the list drops down.
  if (watched == FList && event->type() == QEvent::MouseButtonPress && !ReadOnly) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      if (!FList->hasFocus()) FList->setFocus(Qt::MouseFocusReason);
      return true;
    }
  }
  // The wheel turned over a combo box the reader has not gone into scrolls
  // the page under it and leaves the choice alone: scrolling down a form
  // changed each combo box passed on the way. Editing, the wheel changes no
  // choice, which the field would not store.
  if (watched == FList && event->type() == QEvent::Wheel && (!ReadOnly || !FList->hasFocus())) {
    event->ignore();
    return true;
  }
  return TMyyInnerControlView::eventFilter(watched, event);
}

// --- item lists --------------------------------------------------------------------------------------------

void LoadItemList(const QByteArray& block, QListWidget* list, int codePage) {
  if (!inPlacedView(list)) return;
  const std::vector<FormListItem> items = ParseFormListItems(block);
  const QSignalBlocker quiet(list);
  list->setUpdatesEnabled(false);
  list->clear();
  for (const FormListItem& item : items) list->addItem(platform::toUnicode(item.Label, codePage));
  if (list->selectionMode() == QAbstractItemView::MultiSelection) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(items[static_cast<std::size_t>(i)].Selected);
  } else {
    const int index = ListBoxSelectedIndex(items);
    list->setCurrentRow(index);
    if (index < 0) list->clearSelection();
  }
  list->setUpdatesEnabled(true);
}

void LoadItemList(const QByteArray& block, QComboBox* combo, int codePage) {
  if (!inPlacedView(combo)) return;
  const std::vector<FormListItem> items = ParseFormListItems(block);
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (const FormListItem& item : items) combo->addItem(platform::toUnicode(item.Label, codePage));
  combo->setCurrentIndex(ComboBoxSelectedIndex(items));
}
