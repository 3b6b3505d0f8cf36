// Radio buttons and check boxes of a form: painted by the view, checked by a
// click released inside it, in edit and in read mode alike.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/object_views/form_field_views.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "editor/widgets/text_box/page_view_host.h"
#include "editor/widgets/text_box/text_box.h"
#include "platform/code_page.h"

#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <algorithm>
#include <vector>

TMyyCheckedControl::TMyyCheckedControl(QWidget* parent) : TMyyVisual(parent) {
  UndoCaption = QStringLiteral("Modifica box");
  HandleGroup->SetHandleMode(0);
  UpdateOpaqueness();
  // A reader fills the form from the keyboard too: Tab reaches the box and
  // the space bar checks it (keyPressEvent).
  setFocusPolicy(Qt::StrongFocus);
}

void TMyyCheckedControl::SetChecked(bool checked) {
  checked_ = checked;
  update();
}

void TMyyCheckedControl::SetReadOnly(bool b) {
  const bool leavingReadMode = ReadOnly && !b;
  TMyyVisual::SetReadOnly(b);
  // A radio button shows its group's stored choice again (its Refresh).
  if (leavingReadMode) Refresh();
}

void TMyyCheckedControl::Refresh() {
  if (!DocObject) return;
  SetChecked(DocObject->Record().u8(rec::field::StatChecked) != 0);
  const TAEHset* document = DocObject->Document();
  setToolTip(platform::toUnicode(DocObject->Describe(),
                                 document ? aeh::TextCodePage(*document) : platform::DefaultCodePage));
}

void TMyyCheckedControl::ApplyObject() {
  Refresh();
  // As tall as a line of its caption's font, so that the box sits on the
  // text's baseline.
  resize(CheckedBoxSide, fontMetrics().height());
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  KindMenu = frameSet ? frameSet->PopupInput.data() : nullptr;
  HasKindMenu = true;
  UpdateKindMenu();
}

std::string TMyyCheckedControl::GetValue() {
  if (!DocObject || !checked_) return {};
  return DocObject->Record().str(rec::field::StatValue, rec::field::StatValueCapacity);
}

void TMyyCheckedControl::SetValue(const std::string& text) {
  if (DocObject) {
    std::string lower = text;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    checked_ = lower == "checked";
  }
  update();
}

void TMyyCheckedControl::MouseDown(Qt::MouseButton button, int x, int y) {
  TMyyVisual::MouseDown(button, x, y);
  Pressed = true;
  update();
}

void TMyyCheckedControl::MouseUp(Qt::MouseButton button, int x, int y) {
  Pressed = false;
  if (x >= 0 && x <= width() && y >= 0 && y <= height()) ClickInside();
  update();
  TMyyVisual::MouseUp(button, x, y);
}

void TMyyCheckedControl::keyPressEvent(QKeyEvent* event) {
  // Reading, the space bar does what a click inside does.
  if (ReadOnly && event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier)) {
    ClickInside();
    update();
    event->accept();
    return;
  }
  TMyyVisual::keyPressEvent(event);
}

void TMyyCheckedControl::focusInEvent(QFocusEvent* event) {
  TMyyVisual::focusInEvent(event);
  update();
}

void TMyyCheckedControl::focusOutEvent(QFocusEvent* event) {
  TMyyVisual::focusOutEvent(event);
  update();
}

void TMyyCheckedControl::PaintFocusMark(QPainter& painter) {
  if (!hasFocus()) return;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TMyyCheckedControl::DblClick() {
  if (ObjectViewFrameSet* frameSet = FrameSetWidget()) frameSet->DoProperties(this);
  TMyyVisual::DblClick();
}

int TMyyCheckedControl::HalfFontHeight() const { return QFontInfo(font()).pixelSize() / 2; }

void TMyyCheckedControl::PaintCaption(QPainter& painter) {
  if (Caption.isEmpty()) return;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QRect(14, 0, std::max(0, width() - 14), height()), Qt::AlignLeft | Qt::AlignTop, Caption);
}

// --- radio button ------------------------------------------------------------------------------

std::vector<TAEHoggetto*> TMyyRadioButton::Group() const {
  // Radio buttons of one form with one identifier are one choice.
  std::vector<TAEHoggetto*> group;
  if (!DocObject) return group;
  TAEHbox* pageBox = OwnerPageBox();
  if (!pageBox) return {DocObject};
  std::vector<std::pair<std::string, TAEHoggetto*>> names;
  int first = 0, last = -1;
  pageBox->FindFormOf(names, first, DocObject, last);
  const std::string name = DocObject->Record().str(rec::field::Name, rec::field::NameCapacity);
  for (int i = first; i <= last && i < static_cast<int>(names.size()); ++i) {
    TAEHoggetto* object = names[static_cast<std::size_t>(i)].second;
    if (object == DocObject) {
      group.push_back(object);
      continue;
    }
    if (!object || object->Kind() != TOggettiHel::inputStat || object->Subtype() != 6) continue;
    if (object->Record().str(rec::field::Name, rec::field::NameCapacity) == name) group.push_back(object);
  }
  if (std::find(group.begin(), group.end(), DocObject) == group.end()) group.push_back(DocObject);
  return group;
}

void TMyyRadioButton::Refresh() {
  TMyyCheckedControl::Refresh();
  if (!DocObject || !OwnerPageBox()) return;
  // The group shows its stored choice. When several of its buttons are
  // stored as checked, the last of them is the choice, as a browser takes
  // it from the exported page; the form then sends that one value.
  const std::vector<TAEHoggetto*> group = Group();
  TAEHoggetto* choice = nullptr;
  for (TAEHoggetto* object : group)
    if (object->Record().u8(rec::field::StatChecked) != 0) choice = object;
  for (TAEHoggetto* object : group) {
    auto* view = object == DocObject ? this : dynamic_cast<TMyyRadioButton*>(object->View());
    if (!view) continue;
    if (object->Record().u8(rec::field::StatChecked) != 0 || choice == DocObject) view->SetChecked(object == choice);
  }
}

void TMyyRadioButton::ClickInside() {
  if (Checked()) return;
  SetChecked(true);
  // Checking one unchecks the others of its group, so that the form sends
  // one value for it.
  for (TAEHoggetto* object : Group()) {
    if (object == DocObject) continue;
    if (auto* other = dynamic_cast<TMyyRadioButton*>(object->View())) other->SetChecked(false);
  }
}

void TMyyRadioButton::paintEvent(QPaintEvent*) {
  if (!parentWidget()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int t = HalfFontHeight();
  const QPalette& p = palette();
  // A sunken circle in the 12-pixel square from (0, t - 4): its face, white
  // unless pressed, and the dot when checked.
  painter.setPen(Qt::NoPen);
  painter.setBrush(p.color(QPalette::Button));
  painter.drawEllipse(QRectF(1, t - 3, 10, 10));
  if (!Pressed) {
    painter.setBrush(p.color(QPalette::Base));
    painter.drawEllipse(QRectF(2, t - 2, 8, 8));
  }
  if (Checked()) {
    painter.setBrush(p.color(QPalette::Text));
    painter.drawEllipse(QRectF(4, t, 4, 4));
  }
  painter.setBrush(Qt::NoBrush);
  // The sunken outline: darker at the upper left, with a second arc inside
  // it, lighter at the lower right (angles in sixteenths of a degree). The
  // shades are the palette's, one step deeper than a flat bevel's, so that
  // the outline shows whole on a white page as a current desktop draws it.
  const QRectF outer(0.5, t - 3.5, 11, 11);
  const QRectF inner(1.5, t - 2.5, 9, 9);
  painter.setPen(QPen(p.color(QPalette::Dark), 1));
  painter.drawArc(outer, 45 * 16, 180 * 16);
  painter.setPen(QPen(p.color(QPalette::Mid), 1));
  painter.drawArc(outer, 225 * 16, 180 * 16);
  painter.drawArc(inner, 45 * 16, 180 * 16);
  PaintCaption(painter);
  PaintFocusMark(painter);
}

// --- check box -------------------------------------------------------------------------------------

void TMyyCheckBox::ClickInside() { SetChecked(!Checked()); }

void TMyyCheckBox::paintEvent(QPaintEvent*) {
  if (!parentWidget()) return;
  QPainter painter(this);
  const int top = HalfFontHeight() - 4;
  const int bottom = top + 12;
  const QPalette& p = palette();
  painter.fillRect(QRect(1, top + 1, 11, bottom - top - 1), p.color(QPalette::Button));
  if (!Pressed) painter.fillRect(QRect(2, top + 2, 9, bottom - top - 3), p.color(QPalette::Base));
  if (Checked()) {
    // Three strokes side by side make the mark.
    painter.setPen(QPen(p.color(QPalette::Text), 1));
    const int strokes[3][3] = {{7, 3, 4}, {6, 4, 3}, {5, 5, 2}};
    for (const auto& s : strokes) {
      const QPoint points[3] = {{3, top + s[0]}, {5, bottom - s[1]}, {10, top + s[2]}};
      painter.drawPolyline(points, 3);
    }
  }
  // The sunken frame: darker at the left and top, lighter at the right and
  // bottom, a second line inside the darker edges (the palette's shades, as
  // for the radio button).
  painter.setPen(QPen(p.color(QPalette::Dark), 1));
  painter.drawLine(0, bottom, 0, top);
  painter.drawLine(0, top, 12, top);
  painter.setPen(QPen(p.color(QPalette::Mid), 1));
  painter.drawLine(12, top, 12, bottom);
  painter.drawLine(12, bottom, 0, bottom);
  painter.drawLine(1, bottom - 2, 1, top + 1);
  painter.drawLine(1, top + 1, 11, top + 1);
  PaintCaption(painter);
  PaintFocusMark(painter);
}
