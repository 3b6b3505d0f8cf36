/*
 * Builds the two windows that surround the install wizard and derives the names a running
 * installer is found under. The reinstall question turns the result of its modal run into a
 * ReinstallChoice. The backdrop's first show event starts a one-shot timer, whose handler calls
 * the ShowWizard callback and then closes the backdrop. The callback must therefore be set before
 * that timer fires, and it has to block for as long as the wizard is open.
 */
#include "installer/widgets/installer_windows.h"

#include "foundation/messages_and_shell.h"
#include "installer/widgets/backdrop.h"
#include "platform/widgets/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The application name is the same constant that main hashes into the instance key, while the
// display name and the message caption carry the Italian word the user reads.
void ApplyInstallerNames() {
  QCoreApplication::setApplicationName(QString::fromLatin1(InstallerInstanceName));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Installazione"));
  MsgCaption = QStringLiteral("Installazione");
}

TfReinstall::TfReinstall(const QString& name, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fReinstall"));
  setWindowTitle(QStringLiteral("CD"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  Label1 = new QLabel(name, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setMinimumWidth(280);
  Button1 = new QPushButton(QStringLiteral("&Ok / Continua"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("&Reinstalla"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->addWidget(Label1, 1);
  layout->addSpacing(12);
  layout->addLayout(buttons);
  // Each button ends the modal run with its choice's number, which Ask turns back into the
  // enumerator.
  connect(Button1, &QPushButton::clicked, this, [this] { done(static_cast<int>(ReinstallChoice::OpenInstalled)); });
  connect(Button2, &QPushButton::clicked, this, [this] { done(static_cast<int>(ReinstallChoice::Reinstall)); });
}

ReinstallChoice TfReinstall::Ask(const QString& name) {
  TfReinstall window(name);
  const int result = window.exec();
  // Only the two button results are cast back. Any other way of ending the dialog, such as Escape
  // or the title bar's close button, comes out as Closed, so callers never receive a number that
  // is no enumerator.
  if (result == static_cast<int>(ReinstallChoice::OpenInstalled) || result == static_cast<int>(ReinstallChoice::Reinstall))
    return static_cast<ReinstallChoice>(result);
  return ReinstallChoice::Closed;
}

TFsfondo::TFsfondo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Fsfondo"));
  setWindowTitle(QStringLiteral("Installazione"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  BackDrop1 = new TBackDrop(this);
  BackDrop1->setObjectName(QStringLiteral("BackDrop1"));
  Label1 = new QLabel(QStringLiteral("Installazione"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(43);
  Label1->setFont(font);
  QPalette palette = Label1->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  Label1->setPalette(palette);
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  Label1->move(16, 16);
  Label1->adjustSize();
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAttribute(Qt::WA_TranslucentBackground);
  Image1->hide();
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  // The wizard starts from this timer and not from showEvent itself: a modal loop inside the event
  // handler would hold it up before the backdrop had been painted.
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TFsfondo::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The wizard is shown once, when the backdrop first appears. The backdrop
  // shown again (restored after being minimised, brought back by a second
  // start of the installer) must not show it again: the second showing
  // returns at once, and the backdrop would close, asking to end the
  // installation in the middle of it.
  if (wizardStarted_)
    return;
  wizardStarted_ = true;
  Timer1->start();
}

void TFsfondo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the picture on the bottom edge at its present x. With a backdrop 1080 high and a picture
  // 200 high, y becomes 880.
  Image1->move(Image1->x(), height() - Image1->height());
}

// The callback set in main runs the wizard's exec, so close is reached only after the wizard has
// ended. With no callback the backdrop closes at once.
void TFsfondo::Timer1Timer() {
  Timer1->stop();
  if (ShowWizard)
    ShowWizard();
  close();
}

// The same name gives the same key on every start, which is how a second start finds the first.
// The key is "install-" plus 16 hexadecimal digits, before singleInstanceKey works on it.
QString InstallerInstanceKey(const QString& name) {
  // Free of the characters a socket name may not hold.
  const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return singleInstanceKey(QStringLiteral("install-") + QString::fromLatin1(digest));
}
