// The README's first hypertext, last step: the publication the installer's
// tests installed into the walkthrough's home (from the CD image the
// authoring program's tests made) opened in the reader as its program menu
// launcher opens it, and its link followed by a click.

#include "reader_fixture.h"
#include "walkthrough.h"

#include "editor/paragraph.h"
#include "editor/widgets/text_box/text_box.h"

#include <QDirIterator>
#include <QTest>

namespace first_hypertext {

using namespace reader_testing;

// The arguments of the launcher's Exec line (each quoted or plain).
QStringList execArguments(const QString& launcher) {
  QFile file(launcher);
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (!line.startsWith(QStringLiteral("Exec="))) continue;
    QStringList arguments;
    static const QRegularExpression argument(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    for (auto it = argument.globalMatch(line.mid(5)); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      arguments << (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2));
    }
    return arguments;
  }
  return {};
}

class FirstHypertextReader : public ReaderFixture {};

TEST_F(FirstHypertextReader, TheInstalledPublicationOpensFromItsLauncherAndItsLinkIsFollowed) {
  QString launcher;
  QDirIterator it(walkthrough::home() + QStringLiteral("/.local/share/applications"),
                  {QStringLiteral("Lavoro_Quillory.desktop")}, QDir::Files, QDirIterator::Subdirectories);
  if (it.hasNext()) launcher = it.next();
  if (launcher.isEmpty())
    GTEST_SKIP() << "nothing installed: ctest installs it first (installer_widgets_tests.FirstHypertextInstall.*)";
  const QStringList exec = execArguments(launcher);
  ASSERT_EQ(exec.size(), 2) << exec.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(QFileInfo(exec[0]).isExecutable()) << exec[0].toStdString();
  const QString publication = exec[1];
  ASSERT_TRUE(QFileInfo::exists(publication)) << publication.toStdString();

  auto form = start({publication});
  ASSERT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Editor->ReadOnly);
  EXPECT_EQ(form->CurrentFile, publication);
  ASSERT_EQ(form->Editor->MainPageNumber(), 0);
  TAEHbox* box = form->Editor->MainPageBox();
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(box->Paragraphs.empty());
  const QString first = QString::fromLatin1(box->Paragraphs[0]->Text.c_str());
  EXPECT_TRUE(first.startsWith(QStringLiteral("Benvenuti: qui c'\u00E8 gi\u00E0 la citt\u00E0"))) << first.toStdString();

  // Where the linked word is drawn, then a click there.
  const int onWord = static_cast<int>(first.indexOf(QStringLiteral("orario"))) + 2;
  ASSERT_GE(onWord, 2);
  const TAEHTextPos place = box->Resolved({0, onWord});
  ASSERT_TRUE(place.Valid());
  const QPoint at((place.left + place.right) / 2, place.top + place.height / 2);
  QTest::mouseClick(box, Qt::LeftButton, {}, at);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1) << "the click did not follow the link";
  TAEHbox* shown = form->Editor->MainPageBox();
  ASSERT_NE(shown, nullptr);
  ASSERT_FALSE(shown->Paragraphs.empty());
  EXPECT_EQ(shown->Paragraphs[0]->Text, "Orario delle visite");
  EXPECT_TRUE(script.boxes().empty());
  form->close();
}

} // namespace first_hypertext
