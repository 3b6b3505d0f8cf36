#pragma once
// The two small input boxes: one for a password (its edit shows "#" for each
// character) and one with an editable list of choices. Both are sized from
// the dialog font's average character width and height, centred on the
// screen, and modal. Besides, Qt's input dialog for a line of text, made
// wide enough for its title.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

// The box both functions show. Its prompt, field and buttons are named
// "Prompt", "Edit", "OK" and "Cancel".
class TQoInputBox : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { Password, List };
  TQoInputBox(Kind kind, const QString& caption, const QString& prompt, const QString& initial,
              const QStringList& choices = {}, QWidget* parent = nullptr);

  // The text in the field now.
  QString Text() const;
  QWidget* Field() const { return field_; }

 private:
  QLabel* prompt_;
  QWidget* field_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// True on OK, with the text typed; on Cancel text is the initial text.
bool InputPassword(const QString& caption, const QString& prompt, const QString& initial, QString& text);
bool InputFromList(const QString& caption, const QString& prompt, const QString& initial, QString& text,
                   const QStringList& choices);

// A line of text asked as Qt's input dialog asks it (QInputDialog::getText),
// the box wide enough for its whole title: one sized to its prompt alone
// showed "Parole chiav...li" or "Configu...uillory" in its title bar. Empty
// with *ok false when cancelled.
QString InputText(QWidget* parent, const QString& caption, const QString& prompt, const QString& initial, bool* ok);
