// The guard of a dialog's long run: a second start refused, the dialog's
// commands disabled for the run and given back as they were, "Annulla" left
// to answer while the run lets window messages through.

#include "foundation/widgets/long_run_guard.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct GuardedDialog {
  GuardedDialog() {
    ok->setObjectName(QStringLiteral("BOk"));
    annulla->setObjectName(QStringLiteral("BAnnulla"));
    off->setEnabled(false);
  }
  QDialog dialog;
  QPushButton* ok = new QPushButton(QStringLiteral("Crea"), &dialog);
  QPushButton* annulla = new QPushButton(QStringLiteral("Annulla"), &dialog);
  QPushButton* off = new QPushButton(QStringLiteral("Spento"), &dialog);
  QCheckBox* option = new QCheckBox(QStringLiteral("Opzione"), &dialog);
};

TEST(LongRunGuardTest, ASecondStartIsRefusedAndTheCommandsWaitForTheEndAllButAnnulla) {
  GuardedDialog d;
  bool running = false;
  {
    LongRunGuard run(running, &d.dialog, d.annulla);
    ASSERT_TRUE(run.Started());
    EXPECT_TRUE(running);
    EXPECT_FALSE(d.ok->isEnabled());
    EXPECT_FALSE(d.option->isEnabled());
    EXPECT_TRUE(d.annulla->isEnabled());
    {
      LongRunGuard second(running, &d.dialog);
      EXPECT_FALSE(second.Started());
    }
    EXPECT_TRUE(running) << "the refused start leaves the run as it was";
    EXPECT_FALSE(d.ok->isEnabled());
  }
  EXPECT_FALSE(running);
  EXPECT_TRUE(d.ok->isEnabled());
  EXPECT_TRUE(d.option->isEnabled());
  EXPECT_FALSE(d.off->isEnabled()) << "a command disabled before the run stays so";
}

TEST(LongRunGuardTest, WhileTheRunPumpsAnnullaAnswersAndTheOtherCommandsDoNot) {
  GuardedDialog d;
  int created = 0;
  bool cancelled = false;
  QObject::connect(d.ok, &QPushButton::clicked, [&] { ++created; });
  QObject::connect(d.annulla, &QPushButton::clicked, [&] { cancelled = true; });
  bool running = false;
  LongRunGuard run(running, &d.dialog, d.annulla);
  QTimer::singleShot(0, &d.dialog, [&] {
    d.ok->click();
    d.annulla->click();
  });
  run.Pump();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(created, 0);
  // A progress handler called outside a guarded run still lets messages run.
  bool ran = false;
  QTimer::singleShot(0, &d.dialog, [&] { ran = true; });
  LongRunGuard::Pump(nullptr);
  EXPECT_TRUE(ran);
}

} // namespace
