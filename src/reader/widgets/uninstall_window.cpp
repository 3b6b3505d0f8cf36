/*
 * Takes the user through an uninstall in one modal dialog: a question, the run with its progress,
 * then a report on closing. Showing the window starts a timer, whose timeout asks and, on yes,
 * calls the deinstaller's Run directly and closes the window. The close event then calls Finish.
 * The flags keep these steps apart: uninstalled_ bars a second countdown, running_ holds back a
 * close during Run, closed_ lets the report happen once.
 */
#include "reader/widgets/uninstall_window.h"

#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "reader/reader_start.h"
#include "reader/uninstaller.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

TFdeInst::TFdeInst(const QString& readerPath, const QString& identifier, QWidget* parent)
    : QDialog(parent), deinstaller_(std::make_unique<TDeinstaller>(readerPath, identifier)) {
  setObjectName(QStringLiteral("TFdeInst"));
  setWindowTitle(QStringLiteral("Deinstallazione"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(489, 336);

  ImageSet1 = new QLabel(this);
  ImageSet1->setObjectName(QStringLiteral("ImageSet1"));
  ImageSet1->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(64, 64));
  ImageSet1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  ImageSet1->setFixedWidth(96);
  Label25 = new QLabel(QStringLiteral("Preparazione alla deinstallazione in corso."), this);
  Label25->setObjectName(QStringLiteral("Label25"));
  Label25->setWordWrap(true);
  QFont heading = Label25->font();
  heading.setBold(true);
  Label25->setFont(heading);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  // Paths go into this label, so characters that look like markup must show as they are.
  Label1->setTextFormat(Qt::PlainText);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  BAnnulla = new QPushButton(QStringLiteral("&Chiudi"), this);
  BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BannullaClick(); });
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(300);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  auto* page = new QHBoxLayout;
  page->addWidget(ImageSet1);
  auto* column = new QVBoxLayout;
  column->addWidget(Label25);
  column->addSpacing(12);
  column->addWidget(Label1);
  column->addStretch(1);
  column->addWidget(ProgressBar1);
  page->addLayout(column, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BAnnulla);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(page, 1);
  outer->addLayout(buttons);

  TDeinstaller& d = *deinstaller_;
  // The bar shows activity, not a share of the work: the tenth file fills it to 100, the eleventh
  // sets it to 10. The repaint draws the path at once, as Run has not yet returned to the event
  // loop.
  d.OnFileDone = [this](const QString& path) {
    // The bar steps by 10 and starts again when full.
    ProgressBar1->setValue(ProgressBar1->value() >= 100 ? 10 : ProgressBar1->value() + 10);
    Label1->setText(path);
    Label1->repaint();
  };
}

// Defined here because the header only declares TDeinstaller, and unique_ptr needs the whole type
// to delete it.
TFdeInst::~TFdeInst() = default;

void TFdeInst::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFdeInst::FormShow() {
  if (!uninstalled_) Timer1->start();
}

void TFdeInst::Timer1Timer() {
  // The timer repeats, so it stops before the question; left running, it could ask again while the
  // first question is open.
  Timer1->stop();
  if (MsgYesNo(QStringLiteral("Sicuro di voler procedere alla deinstallazione?")) != platform::ResultYes) {
    // A refusal closes the same way, so Finish is called even though Run never was.
    close();
    return;
  }
  Label25->setText(QStringLiteral("Deinstallazione in corso..."));
  // Set before Run, so that a show event arriving meanwhile does not start the timer again.
  uninstalled_ = true;
  running_ = true;
  deinstaller_->Run();
  // Must be cleared before close(), which closeEvent would otherwise ignore.
  running_ = false;
  close();
}

void TFdeInst::FormCloseQuery() {
  if (closed_) return;
  // Set before the warning is shown, so a second close while that message is open does not report
  // again.
  closed_ = true;
  // Closing within the first 300 ms cancels the question.
  Timer1->stop();
  const QString warning = deinstaller_->Finish();
  if (!warning.isEmpty()) MsgWarning(warning);
}

void TFdeInst::closeEvent(QCloseEvent* event) {
  // "Chiudi" pressed while the uninstall runs (a second Enter after the
  // confirmation reaches it at the uninstall's first pause): the report and
  // the hand-over to the reader's copy wait for the uninstall's end, which
  // closes the window.
  if (running_) {
    event->ignore();
    return;
  }
  try {
    FormCloseQuery();
  } catch (const std::exception&) {
    absorbFailure("the window closes whatever the report did");
  }
  event->accept();
  // The base handler rejects a visible dialog, which ends the exec in RunUninstallWindow.
  QDialog::closeEvent(event);
}

int RunUninstallWindow(const QString& readerPath, const QString& identifier) {
  TFdeInst window(readerPath, identifier);
  // The dialog's result is dropped: the exit code is 0 whether the user refused or the uninstall
  // ran.
  window.exec();
  return 0;
}
