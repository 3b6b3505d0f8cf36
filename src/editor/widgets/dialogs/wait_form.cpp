/*
 * Shows a message and a progress bar driven by a timer that belongs to a clock, not to the form.
 * The constructor takes the timer from the clock, showing the form enables it, closing by the user
 * stops it and records the fact in WaitState, and the destructor gives it back. The clock may be
 * destroyed first, so the show, the close and the destructor test the guarded pointer before they
 * touch the timer.
 */
#include "editor/widgets/dialogs/wait_form.h"

#include "foundation/shared_timer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

TFTimeElapse::TFTimeElapse(QWidget* parent, TQo100Timer* clock)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      Label1(new QLabel(this)), ProgressBar1(new QProgressBar(this)), clock_(clock ? clock : Qo100Timer) {
  setFixedSize(273, 91);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(16, 16, 241, 41);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(16, 64, 150, 18);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  StepTimer = clock_->AddTimer();
  StepTimer->SetInterval(1000);
  StepTimer->SetOnTimer([this](TQoSingleTimer*) { Step(); });
  WaitState = Waiting;
}

TFTimeElapse::~TFTimeElapse() {
  // A clock that went first took its clients with it.
  if (!clock_) return;
  StepTimer->SetEnabled(false);
  clock_->RemoveTimer(StepTimer);
}

void TFTimeElapse::Step() {
  constexpr int StepSize = 10;
  int next = ProgressBar1->value() + StepSize;
  // The bar goes 10, 20 and so on to 100; the next step gives 110, past the maximum, and starts
  // again at 0.
  if (next > ProgressBar1->maximum()) next = ProgressBar1->minimum();
  ProgressBar1->setValue(next);
}

void TFTimeElapse::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  if (clock_) StepTimer->SetEnabled(true);
}

void TFTimeElapse::reject() {
  if (clock_) StepTimer->SetEnabled(false);
  WaitState = ClosedByUser;
  QDialog::reject();
}
