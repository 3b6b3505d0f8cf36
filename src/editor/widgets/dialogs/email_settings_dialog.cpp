/*
 * Asks for an SMTP server name and a sender address and keeps them as two stored options. Showing
 * the dialog fills both fields from the options and starts a single-shot timer, which then brings
 * the window forward with the focus in the server field. Ok trims both texts and checks them, the
 * server first: a failed check shows a message, moves the focus to the field at fault and leaves
 * the dialog open with nothing written. When both pass, the options are written and the dialog is
 * accepted, which its modal helper reports as true.
 */
#include "editor/widgets/dialogs/email_settings_dialog.h"

#include "editor/form_submission.h"
#include "editor/senders/mail_settings.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

TFemail::TFemail(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      Label3(new QLabel(this)),
      Label1(new QLabel(this)),
      Esmtp(new QLineEdit(this)),
      Label2(new QLabel(this)),
      Email(new QLineEdit(this)),
      Button1(new QPushButton(this)),
      focusTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("Femail"));
  setWindowTitle(QStringLiteral("Configurazione email"));
  setFixedSize(329, 199);
  // The form is laid out for an 8-point interface font, as the places of its
  // components expect.
  QFont small(QStringLiteral("Liberation Sans"));
  small.setPixelSize(11);
  setFont(small);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setGeometry(16, 8, 297, 41);
  Label3->setWordWrap(true);
  Label3->setText(QStringLiteral(
      "Questa è una configurazione per inviare email che occorre fare una sola volta. Puoi cambiare questi "
      "parametri più tardi con \"Strumenti >Opzioni email\" o \"? >Opzioni email\"."));
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(16, 64);
  Label1->setText(QStringLiteral("Nome server SMTP per le email inviate (es. smtp.example.it):"));
  Label1->adjustSize();
  Esmtp->setObjectName(QStringLiteral("Esmtp"));
  Esmtp->setGeometry(48, 80, 217, 21);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->move(16, 112);
  Label2->setText(QStringLiteral("Il tuo indirizzo email (es. mario@example.it):"));
  Label2->adjustSize();
  Email->setObjectName(QStringLiteral("Email"));
  Email->setGeometry(48, 128, 217, 21);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setText(QStringLiteral("&Ok"));
  Button1->setGeometry(16, 160, 75, 25);
  Button1->setDefault(true);
  setTabOrder(Esmtp, Email);
  setTabOrder(Email, Button1);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // The focus moves 600 ms after the start, from the event loop, and so after the show event has
  // returned.
  focusTimer_->setInterval(600);
  focusTimer_->setSingleShot(true);
  connect(focusTimer_, &QTimer::timeout, this, [this] { FocusSmtp(); });
}

void TFemail::FormShow() {
  Email->setText(ReadOption(QStringLiteral("email1")));
  Esmtp->setText(ReadOption(QStringLiteral("smtp1")));
  // Starting a running timer begins its 600 ms again, so two shows in quick succession move the
  // focus once.
  focusTimer_->start();
}

void TFemail::FocusSmtp() {
  focusTimer_->stop();
  raise();
  activateWindow();
  if (Esmtp->isVisible() && Esmtp->isEnabled()) Esmtp->setFocus(Qt::OtherFocusReason);
}

// What no mail could be sent with is refused here, with a word, rather than
// stored for a send that can only fail; an empty field is kept (the settings
// are cleared). Blanks around a pasted text are dropped.
void TFemail::Button1Click() {
  const QString server = Esmtp->text().trimmed(), address = Email->text().trimmed();
  static const QRegularExpression blank(QStringLiteral("\\s"));
  // After the trimming only inner blanks are left: " smtp.example.it " passes as
  // "smtp.example.it", while "smtp example.it" stops here.
  if (server.contains(blank)) {
    MsgError(QStringLiteral("Il nome del server SMTP non può contenere spazi (es. smtp.example.it)."));
    Esmtp->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (const QString problem = SmtpServerProblem(server); !problem.isEmpty()) {
    // The problem text is made into a sentence: "nome errato" would be shown as "Nome errato."
    MsgError(problem.left(1).toUpper() + problem.mid(1) + QLatin1Char('.'));
    Esmtp->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!address.isEmpty() && !IsMailAddress(address.toStdString())) {
    MsgError(QStringLiteral("Indirizzo email non valido: scrivilo nella forma nome@dominio (es. mario@example.it)."));
    Email->setFocus(Qt::OtherFocusReason);
    return;
  }
  WriteOption(QStringLiteral("email1"), address);
  WriteOption(QStringLiteral("smtp1"), server);
  accept();
}

void TFemail::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFemail::keyPressEvent(QKeyEvent* event) {
  // F1 ends here with or without a handler: the event is accepted, so it does not go on to the
  // parent. The other keys reach QDialog, where Escape rejects and Enter presses the default
  // button.
  if (event->key() == Qt::Key_F1) {
    if (OnHelp) OnHelp(this);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool ShowEmailSettings(QWidget* parent) {
  TFemail dialog(parent);
  // exec() runs an event loop of its own until the dialog closes. Both options are already written
  // when this gives true.
  return dialog.exec() == QDialog::Accepted;
}
