#pragma once
// The HTML panel of the property dialogs (TWrapperPanel): a prompt above a
// plain editor of the raw HTML an object carries in its attribute block
// (data block 2: int32 header length, the header, the text). The text stays
// in the document's code page; the panel writes a block only when the author
// changed it, so an object whose block was never touched keeps its bytes.

#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class TAEHoggetto;
class TAEHset;

class TWrapperPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TWrapperPanel(QWidget* parent = nullptr);

  void SetPromptText(const QString& text);
  void SetMainAEHset(TAEHset* document) { document_ = document; }
  // The template files the panel offers ("*.hd_txt;"); kept for its load
  // and save commands.
  QString Mask;
  bool Confirm = true;
  bool CanInsObj = false, CanInsDim = false, CanInsText = false;

  // Shows the text of the object's attribute block (none: empty); errors
  // in the block give an empty text.
  void LoadFromStream(const TAEHoggetto* object);
  // Writes the text into the object's attribute block, only when it was
  // changed since the last load (a new block when the object had none).
  // True when it wrote.
  bool SaveToStream(TAEHoggetto& object);

  QString GetHtmlText() const;
  void SetHtmlText(const QString& text);
  bool Modified() const;
  QPlainTextEdit* GetEditor() const { return editor_; }

 private:
  TAEHset* document_ = nullptr;
  QLabel* prompt_;
  QPlainTextEdit* editor_;
};
