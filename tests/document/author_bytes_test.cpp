// Text the author gives a document in places other than the page (a name
// typed in a list or a tree, the name of a picture or file added) keeps the
// bytes it always had in the document's code page, and a character the code
// page cannot hold is told to the author, once for each document.

#include "document/document_access.h"
#include "document/document_container.h"
#include "document/widgets/object_list_view.h"
#include "document/widgets/ordered_tree.h"
#include "caption_edit.h"
#include "object_fixtures.h"
#include "picture_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const QString Replaced = QStringLiteral("Alcuni caratteri non esistono nel set di caratteri del documento e sono stati "
                                        "sostituiti con \"?\".");

// One way the author gives the document a text: does it with the text and
// returns the bytes the document keeps of it.
using AuthorAction = std::function<std::string(TAEHset&, const QString&, const QTemporaryDir&)>;

std::string renameInList(TAEHset& doc, const QString& text, const QTemporaryDir&) {
  TAEHoggetto* page = fixtures::add(doc, TOggettiHel::testoHtml, "Prezzi");
  TAEHListView list;
  list.SetLinkedAEHset(&doc);
  list.show();
  list.Reload();
  fixtures::typeCaption(list, list.findItems("Prezzi", Qt::MatchExactly, 0).value(0), text);
  return page->GetName();
}

std::string renamePrototypeInTree(TAEHset& doc, const QString& text, const QTemporaryDir&) {
  TAEHoggetto* prototype = fixtures::add(doc, TOggettiHel::custom, "Scheda");
  TAEHorderedTree tree;
  tree.SetObjects(TOggettiHel::custom);
  tree.SetEditable(true);
  tree.SetLinkedAEHset(&doc);
  tree.show();
  tree.DropStoredOrder();  // the order stored by an earlier round lacks this prototype
  tree.Reload();
  fixtures::typeCaption(tree, tree.findItems("Scheda", Qt::MatchExactly | Qt::MatchRecursive).value(0), text);
  return prototype->GetName();
}

// The chapter's caption is kept in the stored order: its line's caption.
std::string renameChapterInTree(TAEHset& doc, const QString& text, const QTemporaryDir&) {
  fixtures::add(doc, TOggettiHel::testoHtml, "Inizio");
  TAEHorderedTree tree;
  tree.SetEditable(true);
  tree.SetLinkedAEHset(&doc);
  tree.show();
  tree.Reload();
  tree.setCurrentItem(tree.topLevelItem(0));
  tree.AddChapter("Capitolo", false);
  QApplication::processEvents();
  if (tree.IsEditing()) QTest::keyClick(qobject_cast<QLineEdit*>(tree.indexWidget(tree.currentIndex())), Qt::Key_Escape);
  fixtures::typeCaption(tree, tree.findItems("Capitolo", Qt::MatchExactly | Qt::MatchRecursive).value(0), text);
  tree.StoreOrder();
  const std::string order = aeh::PageTreeObject(doc)->ContentBytes().toStdString();
  const std::size_t line = order.rfind(",-3,");
  return line == std::string::npos ? std::string() : order.substr(line + 4, order.find('\r', line) - line - 4);
}

std::string addPicture(TAEHset& doc, const QString& text, const QTemporaryDir& dir) {
  const QString file = dir.filePath(text + ".gif");
  // A picture of its own each time: the same picture again is taken as the one already there.
  EXPECT_TRUE(fixtures::writeBytes(file, fixtures::gifBytes(6, 4, QColor::fromRgb(qHash(text)), false)));
  TAEHoggetto* picture = doc.ImportImage(file);
  return picture ? picture->GetFileName() : std::string();
}

std::string addFile(TAEHset& doc, const QString& text, const QTemporaryDir& dir) {
  const QString file = dir.filePath(text + ".txt");
  EXPECT_TRUE(fixtures::writeBytes(file, "ciao"));
  TAEHoggetto* carried = doc.AddFileObject(file);
  return carried ? carried->GetName() : std::string();
}

struct AuthorTextCase {
  const char* what;
  AuthorAction action;
  const char* suffix;  // what the document adds to the text it keeps
};

class AuthorText : public ::testing::TestWithParam<AuthorTextCase> {};

} // namespace

TEST_P(AuthorText, KeepsItsBytesAndTellsOnceWhatTheCodePageLacks) {
  const AuthorTextCase& c = GetParam();
  QTemporaryDir dir;
  testing_support::MessageScript script;
  aeh::DocumentHandle doc = aeh::MakeDocument();  // code page 1252

  // Letters the code page holds: kept as they are, nothing to tell.
  EXPECT_EQ(c.action(*doc, QStringLiteral("Città"), dir), std::string("Citt\xE0") + c.suffix);
  EXPECT_TRUE(script.boxes().empty());

  // A Greek letter becomes "?" as before, and the author is told.
  EXPECT_EQ(c.action(*doc, QStringLiteral("Ωmega"), dir), std::string("?mega") + c.suffix);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, Replaced);

  // Once for each document.
  EXPECT_EQ(c.action(*doc, QStringLiteral("Δelta"), dir), std::string("?elta") + c.suffix);
  EXPECT_EQ(script.boxes().size(), 1u);
  aeh::DocumentHandle other = aeh::MakeDocument();
  c.action(*other, QStringLiteral("Ωmega"), dir);
  EXPECT_EQ(script.boxes().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Places, AuthorText,
                         ::testing::Values(AuthorTextCase{"PageRenamedInTheList", renameInList, ""},
                                           AuthorTextCase{"PrototypeRenamedInTheTree", renamePrototypeInTree, ""},
                                           AuthorTextCase{"ChapterRenamedInThePageTree", renameChapterInTree, ""},
                                           AuthorTextCase{"PictureAdded", addPicture, ".gif"},
                                           AuthorTextCase{"FileAdded", addFile, ".txt"}),
                         [](const ::testing::TestParamInfo<AuthorTextCase>& place) { return place.param.what; });
