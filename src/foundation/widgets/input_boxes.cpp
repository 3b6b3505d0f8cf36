/*
 * Asks the user for one text in a modal dialog. TQoInputBox lays its controls out by hand in units
 * of a quarter of the average character width and an eighth of the character height, so the box
 * scales with the font. InputPassword and InputFromList differ only in the kind of field they ask
 * for and share runBox for the showing and the result; InputText uses Qt's own dialog instead.
 */
#include "foundation/widgets/input_boxes.h"

#include "platform/widgets/title_room.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>

namespace {

// Shows "#" for each character of a password.
class HashPasswordStyle : public QProxyStyle {
 public:
  // Only the password character is replaced; every other hint goes to the base style, so the field
  // otherwise behaves as usual.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return u'#';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// value * numerator / denominator, rounded.
int scaled(int value, int numerator, int denominator) {
  // Adding half the denominator before the integer division rounds to the nearest: scaled(41, 15,
  // 8) is 619 / 8 = 77, where plain division of 615 would give 76. This holds for values that are
  // not negative.
  return (value * numerator + denominator / 2) / denominator;
}

constexpr int MaxInputLength = 255;

} // namespace

TQoInputBox::TQoInputBox(Kind kind, const QString& caption, const QString& prompt, const QString& initial,
                         const QStringList& choices, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(caption);
  const QFontMetrics metrics(font());
  // The average over the 52 letters, rounded down: 364 pixels give 7. With a height of 16 the box
  // becomes 315 x 126.
  const int w = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
  const int h = metrics.height();
  setFixedSize(scaled(180, w, 4), scaled(63, h, 8));

  prompt_ = new QLabel(prompt, this);
  prompt_->setObjectName(QStringLiteral("Prompt"));
  prompt_->move(scaled(8, w, 4), scaled(8, h, 8));
  prompt_->adjustSize();

  if (kind == Kind::Password) {
    auto* edit = new QLineEdit(this);
    auto* style = new HashPasswordStyle;
    // QWidget::setStyle does not take ownership, so the style is made a child of the field and is
    // deleted with it.
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
    // The limit is set before the text, so a longer initial text is cut to 255 characters as well.
    edit->setMaxLength(MaxInputLength);
    edit->setText(initial);
    edit->selectAll();
    field_ = edit;
  } else {
    auto* combo = new QComboBox(this);
    combo->setEditable(true);
    // Text typed by the user is returned but does not become an item of the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(choices);
    combo->lineEdit()->setMaxLength(MaxInputLength);
    combo->setEditText(initial);
    combo->lineEdit()->selectAll();
    field_ = combo;
  }
  field_->setObjectName(QStringLiteral("Edit"));
  field_->setGeometry(prompt_->x(), scaled(19, h, 8), scaled(164, w, 4), field_->sizeHint().height());

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OK"));
  ok_->setDefault(true);
  ok_->setGeometry(scaled(38, w, 4), scaled(41, h, 8), scaled(50, w, 4), scaled(14, h, 8));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  cancel_ = new QPushButton(QStringLiteral("Annulla"), this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  cancel_->setGeometry(scaled(92, w, 4), scaled(41, h, 8), scaled(50, w, 4), scaled(14, h, 8));
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  field_->setFocus();
  // The size was fixed above, so width() and height() are already final when the position is
  // worked out.
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->geometry();
    move(room.x() + (room.width() - width()) / 2, room.y() + (room.height() - height()) / 2);
  }
}

QString TQoInputBox::Text() const {
  // The constructor makes either a QLineEdit or a QComboBox, so once the first cast fails the
  // static cast below holds. A third kind of field would need its own branch here.
  if (auto* edit = qobject_cast<QLineEdit*>(field_)) return edit->text();
  return static_cast<QComboBox*>(field_)->currentText();
}

namespace {

bool runBox(TQoInputBox& box, const QString& initial, QString& text) {
  box.setWindowModality(Qt::ApplicationModal);
  // Set before the box runs, so that Escape or the close button leaves the initial text just as
  // Cancel does.
  text = initial;
  if (box.exec() != QDialog::Accepted) return false;
  text = box.Text();
  return true;
}

} // namespace

bool InputPassword(const QString& caption, const QString& prompt, const QString& initial, QString& text) {
  TQoInputBox box(TQoInputBox::Kind::Password, caption, prompt, initial, {}, QApplication::activeWindow());
  return runBox(box, initial, text);
}

bool InputFromList(const QString& caption, const QString& prompt, const QString& initial, QString& text,
                   const QStringList& choices) {
  TQoInputBox box(TQoInputBox::Kind::List, caption, prompt, initial, choices, QApplication::activeWindow());
  return runBox(box, initial, text);
}

QString InputText(QWidget* parent, const QString& caption, const QString& prompt, const QString& initial, bool* ok) {
  QInputDialog dialog(parent);
  dialog.setWindowTitle(caption);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(prompt);
  dialog.setTextValue(initial);
  // The dialog makes its prompt, field and buttons when first asked its
  // size (or shown): the buttons are there to hold the title's room.
  (void)dialog.minimumSizeHint();
  platform::leaveRoomForTitle(dialog);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (ok) *ok = accepted;
  // An empty result can also be an accepted empty line; only ok tells the two apart.
  return accepted ? dialog.textValue() : QString();
}
