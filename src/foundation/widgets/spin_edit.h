#pragma once
// The integer entry field of the dialogs (TQoSpinEdit): an edit that takes
// digits and signs, keeps its number between MinValue and MaxValue (equal
// bounds: no range) and carries a pair of up/down buttons (TQoSpinButton) at
// its right edge. A click on a button or an Up or Down key steps the number
// once by Increment; holding a button does not repeat.

#include "foundation/widgets/align_layout.h"

#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <cstdint>

class TQoSpinButton : public QWidget {
  Q_OBJECT
 public:
  explicit TQoSpinButton(QWidget* parent = nullptr);

  QPixmap UpGlyph() const { return upGlyph_; }
  // A bitmap becomes the glyph; none restores the default with one image.
  void SetUpGlyph(const QPixmap& glyph);
  QPixmap DownGlyph() const { return downGlyph_; }
  void SetDownGlyph(const QPixmap& glyph);
  // How many images side by side a glyph holds: normal, then disabled.
  int UpNumGlyphs() const { return upNumGlyphs_; }
  void SetUpNumGlyphs(int count);
  int DownNumGlyphs() const { return downNumGlyphs_; }
  void SetDownNumGlyphs(int count);
  // Where a press on a button sends the keyboard focus.
  QWidget* FocusControl() const { return focusControl_; }
  void SetFocusControl(QWidget* control) { focusControl_ = control; }

  TNotifyEvent OnUpClick, OnDownClick;

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }
  // The button that Space clicks; the upper one at first.
  bool UpMarked() const { return upMarked_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutButtons();
  void updateGlyphs();

  QToolButton* up_;
  QToolButton* down_;
  QPixmap upGlyph_, downGlyph_;
  bool upDefault_ = true, downDefault_ = true;
  int upNumGlyphs_ = 1, downNumGlyphs_ = 1;
  QPointer<QWidget> focusControl_;
  bool upMarked_ = true;
};

class TQoSpinEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TQoSpinEdit(QWidget* parent = nullptr);

  // The text as an integer; MinValue when it is no number.
  int Value() const;
  // Shows the clamped value.
  void SetValue(int value);
  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  // Typing, deleting, cutting and pasting are allowed.
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool on);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  // The text is selected on entering the field, unless by a mouse click.
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on) { autoSelect_ = on; }
  // 0: no limit.
  int MaxLength() const { return maxLength() >= 32767 ? 0 : maxLength(); }
  void SetMaxLength(int value) { setMaxLength(value <= 0 ? 32767 : value); }

  TNotifyEvent OnReturn, OnBtnClick, OnChange;

  TQoSpinButton* Button() const { return button_; }
  // The steps of the buttons and the arrow keys.
  void UpClick();
  void DownClick();
  // The least height that shows the text whole.
  int MinimumFieldHeight() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void step(std::int64_t by);
  void writeBackClamped();
  void placeButton();
  void applyEditing();

  TQoSpinButton* button_;
  int minValue_ = 0, maxValue_ = 0, increment_ = 1;
  bool editorEnabled_ = true;
  bool readOnly_ = false;
  bool autoSelect_ = true;
};
