#pragma once
// The views of the form fields in a page's text (inputStat and the server-side
// inputDin): working controls, so that a page in read mode can be filled in
// and its form sent. Radio buttons and check boxes are painted by the view;
// text boxes, memos, lists and combo boxes hold a Qt control of their own that
// fills the view.
//
// Record fields read (rec::field): the value at StatValue (what a checked box
// sends; a text box's first text when StatInitial is 1), the memo's columns
// and rows, StatSize (a text or combo box's width in characters, a list's
// rows), StatInitial (memo: its first text is the content block), StatChecked
// and StatMultiple. The items of lists and combo boxes are the content block's
// lines (form_item_list.h); they and a memo's first text are loaded only once
// the view sits on a page.

#include "editor/form_field_sizes.h"
#include "editor/widgets/object_views/object_view.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;


// The base of the views that hold a control of their own: the control's
// double clicks are the view's, and its context menu the view's kind menu.
class TMyyInnerControlView : public TMyyVisual {
  Q_OBJECT
 public:
  explicit TMyyInnerControlView(QWidget* parent = nullptr);

  // Back from read mode the field shows what its object stores again, not
  // what a reader filled in (that is never stored).
  void SetReadOnly(bool b) override;

 protected:
  // Makes the control the view's inner control (a child filling the view).
  void AdoptInner(QWidget* inner);
  QWidget* Inner() const { return inner_; }
  // The view takes a size, and its control with it (also while hidden).
  void ResizeView(int width, int height);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The object's description as the hint of the control.
  void ApplyHint(QWidget* control);
  // Text of the document (its code page) for the screen, and back.
  QString ScreenText(const std::string& bytes) const;
  std::string DocumentText(const QString& text) const;

 private:
  QWidget* inner_ = nullptr;
  // Where the control takes its mouse: a list's or memo's viewport, which
  // gets the double clicks and right clicks instead of the control itself.
  QWidget* surface_ = nullptr;
};

class TMyyCheckedControl : public TMyyVisual {
  Q_OBJECT
 public:
  explicit TMyyCheckedControl(QWidget* parent = nullptr);

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The mouse button is down on the view.
  bool Pressed = false;
  QString Caption;

  bool IsOpaque() const override { return false; }
  // Back from read mode the box shows its stored state again.
  void SetReadOnly(bool b) override;
  void Refresh() override;
  void ApplyObject() override;
  void Reset() override { SetChecked(false); }
  std::string GetValue() override;
  void SetValue(const std::string& text) override;
  void MouseDown(Qt::MouseButton button, int x, int y) override;
  void MouseUp(Qt::MouseButton button, int x, int y) override;
  void DblClick() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // A dotted frame round the view while it has the focus.
  void PaintFocusMark(QPainter& painter);
  // A click inside the view: a radio button checks, a check box toggles.
  virtual void ClickInside() = 0;
  // Half the font's pixel height: the painting's vertical centre line.
  int HalfFontHeight() const;
  void PaintCaption(QPainter& painter);

 private:
  bool checked_ = false;
};

class TMyyRadioButton : public TMyyCheckedControl {
  Q_OBJECT
 public:
  using TMyyCheckedControl::TMyyCheckedControl;

  // Checked from the record, the group resolved: of several buttons of one
  // group stored as checked, only the last shows checked.
  void Refresh() override;
  // Placed on its page it can see its group.
  bool RefreshesWhenPlaced() const override { return true; }

 protected:
  void ClickInside() override;
  // The radio buttons of its form with its identifier, itself included, in
  // text order.
  std::vector<TAEHoggetto*> Group() const;
  void paintEvent(QPaintEvent* event) override;
};

class TMyyCheckBox : public TMyyCheckedControl {
  Q_OBJECT
 public:
  using TMyyCheckedControl::TMyyCheckedControl;

 protected:
  void ClickInside() override;
  void paintEvent(QPaintEvent* event) override;
};

// Text box, password box (every character shown as "#") and file box.
class TMyyEdit : public TMyyInnerControlView {
  Q_OBJECT
 public:
  explicit TMyyEdit(QWidget* parent = nullptr);

  QLineEdit* InnerEdit;

  void Refresh() override;
  void ApplyObject() override;
  void Reset() override;
  std::string GetValue() override;
  void SetValue(const std::string& text) override;
  void DblClick() override;
};

class TMyyMemo : public TMyyInnerControlView {
  Q_OBJECT
 public:
  explicit TMyyMemo(QWidget* parent = nullptr);

  QPlainTextEdit* InnerMemo;

  void Refresh() override;
  void ApplyObject() override;
  bool RefreshesWhenPlaced() const override { return true; }
  void Reset() override;
  // The memo's lines, ended by CR LF between them, as a form sends them.
  std::string GetValue() override;
  void SetValue(const std::string& text) override;
  void DblClick() override;
};

class TMyyListBox : public TMyyInnerControlView {
  Q_OBJECT
 public:
  explicit TMyyListBox(QWidget* parent = nullptr);

  QListWidget* FList;

  void Refresh() override;
  void ApplyObject() override;
  // The selected item's value; a list with several selectable items sends
  // nothing here.
  std::string GetValue() override;
  // The values of the selected items, in the list's order: what a form
  // sends for a list where several items may be chosen.
  std::vector<std::string> SelectedValues() const;
  bool MultipleSelection() const;
  void DblClick() override;
};

// A drop-down list (no text of its own).
class TMyyComboBox : public TMyyInnerControlView {
  Q_OBJECT
 public:
  explicit TMyyComboBox(QWidget* parent = nullptr);

  QComboBox* FList;

  void Refresh() override;
  void ApplyObject() override;
  std::string GetValue() override;
  std::string GetText() override;
  void DblClick() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int comboWidth() const;
};

// Fills a list or combo box from a content block (document bytes in that
// code page); nothing unless the control sits in a placed view (it has a
// parent and a grandparent).
void LoadItemList(const QByteArray& block, QListWidget* list, int codePage);
void LoadItemList(const QByteArray& block, QComboBox* combo, int codePage);
