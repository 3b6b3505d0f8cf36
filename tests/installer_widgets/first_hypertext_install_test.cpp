// The README's first hypertext, step 8 continued: the CD image the
// authoring program's walkthrough made (tests/mainwindow) installed by the
// installer's wizard, driven by its buttons, into the walkthrough's
// throwaway home, where the reader's tests open it.

#include "installer/widgets/install_wizard.h"

#include "test_support.h"
#include "walkthrough.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace first_hypertext {

constexpr int Yes = 6;

void click(QPushButton* button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
  ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

TEST(FirstHypertextInstall, TheCdImageInstallsIntoAThrowawayHome) {
  const QString installer = walkthrough::cdImage() + QStringLiteral("/install.exe");
  if (!QFileInfo::exists(installer))
    GTEST_SKIP() << "no CD image: ctest makes it first (mainwindow_tests.FirstHypertextTest.*PutOnACd)";
  QDir(walkthrough::home()).removeRecursively();
  const walkthrough::InHome home;
  testing_support::MessageScript messages;

  TFinst wizard(installer, {});
  bool ended = false;
  wizard.OnClosed = [&] { ended = true; };
  wizard.show();
  ASSERT_EQ(wizard.PageIndex(), TFinst::Benvenuto);
  EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Lavoro Quillory"));
  EXPECT_FALSE(wizard.MemoWel->toPlainText().isEmpty());
  click(wizard.BNext);
  ASSERT_EQ(wizard.PageIndex(), TFinst::UtentiDir);
  const QString proposed = QDir::cleanPath(wizard.EBaseDir->text());
  EXPECT_EQ(proposed, walkthrough::home() + QStringLiteral("/.local/share/Ipertesti/Corso"));
  messages.answer(Yes);  // the folder is made
  click(wizard.BAvantiDir);
  ASSERT_EQ(wizard.PageIndex(), TFinst::CopiaFile);
  click(wizard.BInstalla);
  ASSERT_EQ(wizard.PageIndex(), TFinst::InstFinita);
  click(wizard.BFine);
  EXPECT_TRUE(ended);
  ASSERT_EQ(messages.boxes().size(), 1u);

  // The publication and the reader in the folder, and the program menu's
  // launcher of the reader on the publication.
  EXPECT_TRUE(QFileInfo::exists(proposed + QStringLiteral("/Corso.aeh")));
  EXPECT_TRUE(QFileInfo(proposed + QStringLiteral("/oxel3rd")).isExecutable());
  QStringList launchers;
  QDirIterator it(walkthrough::home() + QStringLiteral("/.local/share/applications"), {QStringLiteral("*.desktop")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) launchers << QString::fromUtf8(file.readAll());
  }
  const QString opening = launchers.filter(QStringLiteral("Corso.aeh")).value(0);
  EXPECT_TRUE(opening.contains(QStringLiteral("Exec=") + proposed + QStringLiteral("/oxel3rd")) ||
              opening.contains(QStringLiteral("Exec=\"") + proposed + QStringLiteral("/oxel3rd")))
      << launchers.join(QStringLiteral("\n----\n")).toStdString();
}

} // namespace first_hypertext
