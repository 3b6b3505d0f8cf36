// The text box's keyboard and mouse on a page view: the keys of a read-only
// box, F2 on links, selecting with the mouse, the 4-pixel threshold of a
// drag, double clicks, clicks on links, the context menus with the spelling
// menu, files dropped from the desktop, and where a dragged selection may be
// dropped. Points are taken from the box's own layout, never hard-coded.

#include "page_view_fixtures.h"
#include "document/document_access.h"
#include "editor/text_attributes.h"
#include "editor/widgets/text_box/popup_component.h"
#include "editor/widgets/text_box/screen_cursors.h"
#include "foundation/program_role.h"
#include "foundation/shared_timer.h"
#include "platform/code_page.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>

namespace {

using namespace pagefx;
using fixtures::sendMouse;

// A frame set with the menus a box pops up, a spell checker's suggestions,
// and a record of the files dropped and the clicks.
class InputFrameSet : public fakes::FrameSet {
 public:
  using fakes::FrameSet::FrameSet;
  QMenu* FrameSetMenu(BoxMenu which) const override {
    switch (which) {
      case BoxMenu::Inactive: return const_cast<QMenu*>(&inactive);
      case BoxMenu::SpecLink: return const_cast<QMenu*>(&specLink);
      case BoxMenu::GenLink: return const_cast<QMenu*>(&genLink);
      case BoxMenu::Spell: return const_cast<QMenu*>(&spell);
      case BoxMenu::Drag: return const_cast<QMenu*>(&drag);
    }
    return nullptr;
  }
  void SetCurrentLink(TAEHoggetto* link, QObject*) override { currentLink = link; }
  void FrameSetClick() override { ++clicks; }
  void DoDropFile(const QStringList& files, QObject* box) override { dropped.push_back({files, box}); }
  bool FrameSetWrapper() const override { return wrapper; }
  QStringList SpellSuggestions(const QString& word) override {
    lastWord = word;
    return suggestions;
  }
  void SpellIgnoreWord(const QString& word) override { ignored << word; }
  // The frame set takes the focus as its window does: from the box.
  void FocusFrameSet() override {
    if (focusHolder) focusHolder->setFocus(Qt::MouseFocusReason);
  }

  QMenu inactive, specLink, genLink, spell, drag;
  TAEHoggetto* currentLink = nullptr;
  int clicks = 0;
  struct Drop {
    QStringList files;
    QObject* box;
  };
  std::vector<Drop> dropped;
  bool wrapper = false;
  QStringList suggestions;
  QString lastWord;
  QStringList ignored;
  QWidget* focusHolder = nullptr;
};

// Takes the addresses the desktop would have opened.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  UrlCatcher() {
    for (const char* scheme : Schemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
  }
  ~UrlCatcher() override {
    for (const char* scheme : Schemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls.append(url); }

 private:
  static constexpr const char* Schemes[] = {"http", "https", "ftp", "mailto"};
};

class TextBoxInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arialStyleZero(doc);
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
    frameSet.drag.addAction(QStringLiteral("&Sposta"));
    frameSet.drag.addAction(QStringLiteral("&Copia"));
    frameSet.drag.addSeparator();
    frameSet.drag.addAction(QStringLiteral("&Annulla"));
    QAction* own = frameSet.spell.addAction(QStringLiteral("Lingua"));
    own->setData(10);
  }
  void TearDown() override {
    for (QMenu* menu : {&frameSet.inactive, &frameSet.specLink, &frameSet.genLink, &frameSet.spell, &frameSet.drag})
      menu->close();
  }

  // The page shown in a page view that has the focus.
  TAEHbox* show(const std::string& text) {
    view = makePageView(frameSet, QSize(400, 240));
    view->LoadPage(static_cast<TAEHtesto*>(addPage(doc, text)));
    TAEHbox* box = view->Box;
    if (!box) return nullptr;
    box->setObjectName(QStringLiteral("box"));
    view->activateWindow();
    QApplication::setActiveWindow(view.get());
    box->SetFocus();
    return box;
  }

  // A point inside the cell of a character.
  static QPoint at(TAEHbox* box, TextPosition position) {
    const TAEHTextPos p = box->Resolved(position);
    return QPoint(p.left + 1, p.top + p.height / 2);
  }

  static std::string selected(const TAEHbox* box) {
    if (!box->HasSelection) return {};
    const TextPosition a = box->GetSelStartPos();
    const TextPosition b = box->GetSelEndPos();
    if (a.paragraph != b.paragraph) return "?";
    return box->Paragraphs[static_cast<std::size_t>(a.paragraph)]->Text.substr(
        static_cast<std::size_t>(a.character), static_cast<std::size_t>(b.character - a.character));
  }

  TQo100Timer clock;
  CaretClockScope caretClock{clock};  // the caret timer runs on it
  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  InputFrameSet frameSet{&doc};
  std::unique_ptr<TAEHpage> view;
};

TEST_F(TextBoxInputTest, ReadOnlyKeysScrollThePage) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "<Z S0 >Riga del testo della pagina numero " + std::to_string(i);
  TAEHbox* box = show(text);
  ASSERT_NE(box, nullptr);
  box->SetReadOnly(true);
  view->SetVertPosition(100);
  struct Row {
    int key;
    int dx, dy;
  };
  const int page = std::max(view->ClientHeight() - 20, 10);
  const Row rows[] = {{Qt::Key_Down, 0, 10}, {Qt::Key_Up, 0, -10}, {Qt::Key_PageDown, 0, page},
                      {Qt::Key_PageUp, 0, -page}};
  for (const Row& row : rows) {
    const int before = view->VertPosition();
    EXPECT_TRUE(box->KeyDown(row.key, Qt::NoModifier));
    EXPECT_EQ(view->VertPosition() - before, row.dy) << row.key;
  }
  // The caret does not move in a read-only box.
  EXPECT_FALSE(box->Caret.Shown);
}

TEST_F(TextBoxInputTest, KeysReachTheBoxThroughItsEvents) {
  TAEHbox* box = show("<Z S0 >abcdefgh");
  ASSERT_NE(box, nullptr);
  box->PlaceCaret({0, 2});
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
  for (int i = 0; i < 3; ++i) QApplication::sendEvent(box, &right);
  EXPECT_EQ(selected(box), "cde");
  EXPECT_FALSE(box->Caret.Shown);
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(box, &left);
  EXPECT_FALSE(box->HasSelection);
  EXPECT_EQ(box->CaretPos, (TextPosition{0, 2}));
  EXPECT_TRUE(box->Caret.Shown);
  EXPECT_EQ(frameSet.activeControl, box);
}

TEST_F(TextBoxInputTest, F2OpensOnlyWebAndMailAddressesOnTheDesktop) {
  UrlCatcher desktop;
  QList<QUrl>& opened = desktop.urls;
  struct Row {
    const char* address;
    bool desktop;
  };
  const Row rows[] = {
      {"http://example.org/pagina", true}, {"HTTPS://example.org", true},  {"ftp://example.org/file", true},
      {"mailto:autore@example.org", true}, {"prog:calc.exe", false},        {"run:notepad", false},
      {"file:///etc/passwd", false},       {"javascript:alert(1)", false}, {"oxel:altro.aeh|3", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, row.address));
    TAEHbox* box = show("<Z S0 >vai " + marker(link->GetRef()) + "qui<%>");
    ASSERT_NE(box, nullptr);
    opened.clear();
    frameSet.links.clear();
    box->PlaceCaret({0, 5});
    EXPECT_TRUE(box->KeyDown(Qt::Key_F2, Qt::NoModifier));
    QCoreApplication::processEvents();
    if (row.desktop) {
      EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(row.address))});
      EXPECT_TRUE(frameSet.links.empty());
    } else {
      EXPECT_TRUE(opened.isEmpty());
      ASSERT_EQ(frameSet.links.size(), 1u);
      EXPECT_EQ(frameSet.links[0].target->GetName(), row.address);
    }
  }
  // A read-only box opens nothing itself either.
  TAEHoggetto* web = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://example.org/altro"));
  TAEHbox* box = show("<Z S0 >vai " + marker(web->GetRef()) + "qui<%>");
  box->SetReadOnly(true);
  frameSet.links.clear();
  opened.clear();
  box->PlaceCaret({0, 5});
  box->FollowLinkAtCaret();
  QCoreApplication::processEvents();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(frameSet.links.size(), 1u);
}

TEST_F(TextBoxInputTest, AMouseSelectionStartsAfterFourPixels) {
  TAEHbox* box = show("<Z S0 >uno due tre quattro");
  ASSERT_NE(box, nullptr);
  const QPoint press = at(box, {0, 4});
  sendMouse(box, QEvent::MouseButtonPress, press);
  EXPECT_TRUE(box->Pressed);
  EXPECT_FALSE(box->Caret.Shown);
  sendMouse(box, QEvent::MouseMove, press + QPoint(4, 0), Qt::LeftButton);
  EXPECT_FALSE(box->MouseSelecting);
  EXPECT_FALSE(box->HasSelection);
  sendMouse(box, QEvent::MouseMove, at(box, {0, 9}), Qt::LeftButton);
  EXPECT_TRUE(box->MouseSelecting);
  sendMouse(box, QEvent::MouseMove, at(box, {0, 11}), Qt::LeftButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 11}));
  // The selection starts after the character pressed when it grows forward.
  EXPECT_EQ(selected(box), "ue tre");
  EXPECT_TRUE(box->ExtendableSelection);
  EXPECT_FALSE(box->Caret.Shown);
  // Shift extends what the mouse selected.
  box->KeyDown(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(selected(box), "ue tre ");

  // A click without moving puts the caret at the character clicked.
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 2}));
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 2}));
  EXPECT_FALSE(box->HasSelection);
  EXPECT_EQ(box->CaretPos, (TextPosition{0, 2}));
  EXPECT_TRUE(box->Caret.Shown);
}

// Bold or italic chosen with nothing selected waits for the text typed at
// the caret; once the author moves the caret by a key or a click, or selects
// with the mouse, it is dropped: the toolbar shows the text there again, and
// what is typed or toggled there takes that text's look.
TEST_F(TextBoxInputTest, ALookChosenAtTheCaretIsDroppedWhenTheCaretMoves) {
  TAEHbox* box = show("<Z S0 >uno due tre quattro");
  ASSERT_NE(box, nullptr);
  TAEHTextAttributes& text = box->SelAttributes();
  const std::pair<const char*, std::function<void()>> moves[] = {
      {"arrow key", [&] { box->KeyDown(Qt::Key_Right, Qt::NoModifier); }},
      {"click",
       [&] {
         sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 9}));
         sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 9}));
       }},
      {"mouse selection",
       [&] {
         sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 4}));
         sendMouse(box, QEvent::MouseMove, at(box, {0, 11}), Qt::LeftButton);
         sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 11}));
       }},
  };
  for (const auto& [name, move] : moves) {
    box->SetSelection({0, 2}, {0, 2});
    const int size = text.GetSize();
    ASSERT_EQ(text.GetFontStyle(), 0) << name;
    text.ChangeFontStyle(2, 0);
    text.SetSize(size + 10);
    EXPECT_EQ(text.GetFontStyle(), 2) << name;
    move();
    EXPECT_EQ(text.GetFontStyle(), 0) << name;
    EXPECT_EQ(text.GetSize(), size) << name;
  }
}

// In a read-only box (the reader, the editor's read mode) the press hands the
// focus from the box to the frame set; dragging then still selects the text
// from the character pressed, which Ctrl+C copies.
TEST_F(TextBoxInputTest, AMouseSelectionInAReadOnlyBoxSurvivesTheFocusGoingToTheFrameSet) {
  TAEHbox* box = show("<Z S0 >uno due tre quattro<Z S0 >cinque sei");
  ASSERT_NE(box, nullptr);
  QWidget holder(view.get());
  holder.setFocusPolicy(Qt::StrongFocus);
  holder.show();
  frameSet.focusHolder = &holder;
  box->SetReadOnly(true);
  ASSERT_TRUE(box->hasFocus());
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 4}));
  EXPECT_TRUE(holder.hasFocus());
  EXPECT_TRUE(box->Pressed);
  // The pointer passes the threshold some characters on: the selection still
  // starts at the character pressed, as in an editable box.
  sendMouse(box, QEvent::MouseMove, at(box, {0, 8}), Qt::LeftButton);
  EXPECT_TRUE(box->MouseSelecting);
  sendMouse(box, QEvent::MouseMove, at(box, {0, 11}), Qt::LeftButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 11}));
  EXPECT_EQ(selected(box), "ue tre");
  box->KeyDown(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ue tre"));

  // A quick drag down whose first move lands on the next line keeps the rest
  // of the line pressed; so does one going back.
  for (const auto& [press, to, expected] : {std::tuple{TextPosition{0, 12}, TextPosition{1, 3}, "uattro\ncin"},
                                            std::tuple{TextPosition{1, 4}, TextPosition{0, 16}, "tro\ncinq"}}) {
    sendMouse(box, QEvent::MouseButtonPress, at(box, press));
    // The first move starts the selection, the next ones extend it.
    for (int move = 0; move < 2; ++move) sendMouse(box, QEvent::MouseMove, at(box, to), Qt::LeftButton);
    sendMouse(box, QEvent::MouseButtonRelease, at(box, to));
    box->KeyDown(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(expected)) << press.paragraph;
  }
}

TEST_F(TextBoxInputTest, APressInsideTheSelectionStartsADragAfterFourPixels) {
  TAEHbox* box = show("<Z S0 >uno due tre");
  ASSERT_NE(box, nullptr);
  box->SetSelectionShown({0, 4}, {0, 7});
  const QPoint press = at(box, {0, 5});
  sendMouse(box, QEvent::MouseButtonPress, press);
  EXPECT_TRUE(box->DragCandidate);
  sendMouse(box, QEvent::MouseMove, press + QPoint(4, 4), Qt::LeftButton);
  EXPECT_FALSE(box->Dragging());
  EXPECT_TRUE(box->DragCandidate);
  sendMouse(box, QEvent::MouseMove, press + QPoint(0, 5), Qt::LeftButton);
  EXPECT_TRUE(box->Dragging());
  EXPECT_FALSE(box->DragCandidate);
  EXPECT_FALSE(box->Pressed);
  // Escape gives the drag up; the selection stays.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(box, &escape);
  EXPECT_FALSE(box->Dragging());
  EXPECT_EQ(selected(box), "due");
}

// A press on the selection released without a drag (moved 4 pixels at most)
// is a click: the caret goes there, as after a click anywhere else.
TEST_F(TextBoxInputTest, AClickOnTheSelectionPutsTheCaretThere) {
  TAEHbox* box = show("<Z S0 >uno due tre");
  ASSERT_NE(box, nullptr);
  for (const QPoint nudge : {QPoint(0, 0), QPoint(4, 0)}) {
    box->SetSelectionShown({0, 4}, {0, 7});
    const QPoint press = at(box, {0, 5});
    sendMouse(box, QEvent::MouseButtonPress, press);
    ASSERT_TRUE(box->DragCandidate);
    sendMouse(box, QEvent::MouseMove, press + nudge, Qt::LeftButton);
    sendMouse(box, QEvent::MouseButtonRelease, press + nudge);
    EXPECT_FALSE(box->HasSelection) << nudge.x();
    EXPECT_EQ(box->CaretPos, (TextPosition{0, 5})) << nudge.x();
    EXPECT_TRUE(box->Caret.Shown) << nudge.x();
  }
}

TEST_F(TextBoxInputTest, ADropOntoTheSelectionOrJustAfterItChangesNothing) {
  TAEHbox* box = show("<Z S0 >uno due tre");
  ASSERT_NE(box, nullptr);
  box->SetSelectionShown({0, 4}, {0, 7});
  for (TextPosition drop : {TextPosition{0, 4}, TextPosition{0, 5}, TextPosition{0, 7}}) {
    const QPoint point = at(box, drop);
    EXPECT_FALSE(box->DragOver(box, point.x(), point.y())) << drop.character;
    box->DragDrop(box, point.x(), point.y());
    EXPECT_EQ(box->Paragraphs[0]->Text, "uno due tre");
    EXPECT_EQ(selected(box), "due");
    EXPECT_FALSE(box->DropCaret.Shown);
  }
  // Elsewhere in the box the drop caret follows the pointer.
  const QPoint elsewhere = at(box, {0, 9});
  EXPECT_TRUE(box->DragOver(box, elsewhere.x(), elsewhere.y()));
  EXPECT_TRUE(box->DropCaret.Shown);
  EXPECT_EQ(box->DropCaret.TextPos, (TextPosition{0, 9}));
}

TEST_F(TextBoxInputTest, ARightButtonDragEndsWithTheDragMenu) {
  TAEHbox* box = show("<Z S0 >uno due tre");
  ASSERT_NE(box, nullptr);
  box->SetSelectionShown({0, 0}, {0, 3});
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 1}), Qt::RightButton);
  EXPECT_TRUE(box->DragCandidate);
  EXPECT_EQ(box->DragButton, Qt::RightButton);
  box->DragDrop(box, at(box, {0, 9}).x(), at(box, {0, 9}).y());
  EXPECT_TRUE(frameSet.drag.isVisible());
  EXPECT_EQ(PopupComponent(&frameSet.drag), box);
  EXPECT_EQ(box->DropPos, (TextPosition{0, 9}));
  // "&Annulla" leaves the text and the selection as they were.
  frameSet.drag.actions().back()->trigger();
  frameSet.drag.close();
  EXPECT_EQ(box->Paragraphs[0]->Text, "uno due tre");
  EXPECT_EQ(selected(box), "uno");
}

TEST_F(TextBoxInputTest, ADoubleClickSelectsTheWordWithItsBlanks) {
  TAEHbox* box = show("<Z S0 >uno due, tre");
  ASSERT_NE(box, nullptr);
  const QPoint word = at(box, {0, 5});
  sendMouse(box, QEvent::MouseButtonPress, word);
  sendMouse(box, QEvent::MouseButtonRelease, word);
  sendMouse(box, QEvent::MouseButtonDblClick, word);
  EXPECT_TRUE(box->DoubleClicked);
  sendMouse(box, QEvent::MouseButtonRelease, word);
  EXPECT_FALSE(box->DoubleClicked);
  EXPECT_EQ(selected(box), "due");
  EXPECT_FALSE(box->Caret.Shown);
  const QPoint first = at(box, {0, 1});
  sendMouse(box, QEvent::MouseButtonDblClick, first);
  sendMouse(box, QEvent::MouseButtonRelease, first);
  EXPECT_EQ(selected(box), "uno ");
}

// The first click of a double click on a link shows the link's page in a new
// box under the pointer, which gets the second click as a double click: it
// is a plain click there, selecting no word of the new page.
TEST_F(TextBoxInputTest, ADoubleClickWhoseFirstClickWentElsewhereIsAClick) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >altra");
  TAEHbox* box = show("<Z S0 >uno due " + marker(target->GetRef()) + "tre<%> fine");
  ASSERT_NE(box, nullptr);
  box->SetReadOnly(true);
  sendMouse(box, QEvent::MouseButtonDblClick, at(box, {0, 5}));
  EXPECT_FALSE(box->DoubleClicked);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 5}));
  QCoreApplication::processEvents();
  EXPECT_FALSE(box->HasSelection);
  EXPECT_EQ(frameSet.clicks, 1);
  EXPECT_TRUE(frameSet.links.empty());

  // Once the box had the first click, the second selects the word.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease})
    sendMouse(box, type, at(box, {0, 5}));
  EXPECT_EQ(selected(box), "due ");

  // In a box just made, a double click on a link follows it once, as a click.
  view.reset();
  box = show("<Z S0 >uno due " + marker(target->GetRef()) + "tre<%> fine");
  ASSERT_NE(box, nullptr);
  box->SetReadOnly(true);
  sendMouse(box, QEvent::MouseButtonDblClick, at(box, {0, 9}));
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 9}));
  QCoreApplication::processEvents();
  ASSERT_EQ(frameSet.links.size(), 1u);
  EXPECT_EQ(frameSet.links[0].target, target);
}

TEST_F(TextBoxInputTest, ADoubleClickOnAnEmptyParagraphKeepsTheCaretInSight) {
  TAEHbox* box = show("<Z S0 >uno due<Z S0 ><Z S0 >tre");
  ASSERT_NE(box, nullptr);
  const QPoint empty = at(box, {1, 0});
  sendMouse(box, QEvent::MouseButtonPress, empty);
  sendMouse(box, QEvent::MouseButtonRelease, empty);
  sendMouse(box, QEvent::MouseButtonDblClick, empty);
  sendMouse(box, QEvent::MouseButtonRelease, empty);
  EXPECT_FALSE(box->HasSelection);
  EXPECT_EQ(box->CaretPos, (TextPosition{1, 0}));
  EXPECT_TRUE(box->Caret.Shown);
  // A word selected before goes, and the caret shows at the empty line.
  const QPoint word = at(box, {0, 5});
  sendMouse(box, QEvent::MouseButtonDblClick, word);
  sendMouse(box, QEvent::MouseButtonRelease, word);
  EXPECT_EQ(selected(box), "due");
  sendMouse(box, QEvent::MouseButtonDblClick, empty);
  sendMouse(box, QEvent::MouseButtonRelease, empty);
  EXPECT_FALSE(box->HasSelection);
  EXPECT_TRUE(box->Caret.Shown);
}

TEST_F(TextBoxInputTest, ClicksOnLinks) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >altra");
  TAEHbox* box = show("<Z S0 >vai " + marker(target->GetRef()) + "alla<%> o speciale fine");
  ASSERT_NE(box, nullptr);
  // A special link lives in its page: "speciale" links to one.
  auto made = std::make_unique<TAEHoggetto>();
  made->SetKind(TOggettiHel::speclink);
  made->SetDocument(&doc);
  made->Clear();
  made->InitDefaults();
  TAEHoggetto* special = made.get();
  box->Paragraphs[0]->SetLinkRange(11, 19, view->Instance->AddLocalObject(std::move(made)));

  // Edit mode, left button: the caret goes there, nothing is followed.
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 5}));
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 5}));
  QCoreApplication::processEvents();
  EXPECT_TRUE(frameSet.links.empty());
  EXPECT_EQ(box->CaretPos, (TextPosition{0, 5}));

  // Edit mode, double click: the linked word is selected, not followed.
  sendMouse(box, QEvent::MouseButtonDblClick, at(box, {0, 5}));
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 5}));
  QCoreApplication::processEvents();
  EXPECT_TRUE(frameSet.links.empty());
  EXPECT_EQ(selected(box), "alla ");
  box->ClearSelection();

  // Edit mode, right button: the link's menu, the link recorded.
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 5}), Qt::RightButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 5}), Qt::RightButton);
  EXPECT_TRUE(frameSet.genLink.isVisible());
  EXPECT_EQ(frameSet.currentLink, target);
  frameSet.genLink.close();
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 12}), Qt::RightButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 12}), Qt::RightButton);
  EXPECT_TRUE(frameSet.specLink.isVisible());
  EXPECT_EQ(frameSet.currentLink, special);
  frameSet.specLink.close();

  // Read-only: a click on the link follows it; elsewhere the frame set's
  // click, and the box's menu only for the right button.
  QMenu own;
  box->PopupMenu = &own;
  box->SetReadOnly(true);
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 5}));
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 5}));
  QCoreApplication::processEvents();
  ASSERT_EQ(frameSet.links.size(), 1u);
  EXPECT_EQ(frameSet.links[0].target, target);
  // The box keeps where the link was released: a pop-up it opens goes there.
  EXPECT_EQ(box->LastClickPoint, box->mapToGlobal(at(box, {0, 5})));
  // A double click there follows it too.
  sendMouse(box, QEvent::MouseButtonDblClick, at(box, {0, 5}));
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 5}));
  QCoreApplication::processEvents();
  ASSERT_EQ(frameSet.links.size(), 2u);
  EXPECT_EQ(frameSet.links[1].target, target);
  EXPECT_FALSE(box->HasSelection);
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 1}));
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 1}));
  EXPECT_EQ(frameSet.clicks, 1);
  EXPECT_FALSE(own.isVisible());
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 1}), Qt::RightButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 1}), Qt::RightButton);
  EXPECT_EQ(frameSet.clicks, 2);
  EXPECT_TRUE(own.isVisible());
  EXPECT_EQ(PopupComponent(&own), box);
  own.close();
}

// A selection made by a double click, by dragging or by Shift+arrows keeps
// its context menu: the right button anywhere in the box, the menu key and
// Shift+F10 show the box's own menu, and the selection stays for its
// commands, also over a linked word.
TEST_F(TextBoxInputTest, TheContextMenuOverASelectionKeepsTheSelection) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >altra");
  TAEHbox* box = show("<Z S0 >uno due " + marker(target->GetRef()) + "tre<%> fine");
  ASSERT_NE(box, nullptr);
  QMenu own;
  box->PopupMenu = &own;
  auto rightClick = [&](TextPosition where) {
    sendMouse(box, QEvent::MouseButtonPress, at(box, where), Qt::RightButton);
    sendMouse(box, QEvent::MouseButtonRelease, at(box, where), Qt::RightButton);
  };
  auto doubleClick = [&](TextPosition where) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
      sendMouse(box, type, at(box, where));
  };
  QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
  const struct {
    const char* how;
    std::function<void()> open;
  } ways[] = {
      {"right click on it", [&] { rightClick({0, 5}); }},
      {"right click beside it", [&] { rightClick({0, 13}); }},
      {"menu key",
       [&] {
         QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), box->mapToGlobal(QPoint(1, 1)));
         QApplication::sendEvent(box, &key);
       }},
      {"Shift+F10", [&] { QApplication::sendEvent(box, &shiftF10); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    doubleClick({0, 5});
    ASSERT_EQ(selected(box), "due ");
    way.open();
    EXPECT_TRUE(own.isVisible());
    EXPECT_EQ(PopupComponent(&own), box);
    EXPECT_FALSE(frameSet.genLink.isVisible());
    EXPECT_EQ(selected(box), "due ");
    own.close();
  }
  // A linked word selected: the box's menu, not the link's.
  doubleClick({0, 9});
  ASSERT_EQ(selected(box), "tre ");
  rightClick({0, 9});
  EXPECT_TRUE(own.isVisible());
  EXPECT_FALSE(frameSet.genLink.isVisible());
  EXPECT_EQ(selected(box), "tre ");
  own.close();
  // Without a selection the menu key shows the menu at the caret.
  box->ClearSelection();
  box->PlaceCaret({0, 2});
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), box->mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(box, &key);
  EXPECT_TRUE(own.isVisible());
  own.close();
  // A mouse-made context menu event adds nothing to the release's menus.
  QContextMenuEvent mouse(QContextMenuEvent::Mouse, at(box, {0, 2}), box->mapToGlobal(at(box, {0, 2})));
  QApplication::sendEvent(box, &mouse);
  EXPECT_FALSE(own.isVisible());
}

TEST_F(TextBoxInputTest, HoveringALinkShowsItsHintAndTheLinkPointer) {
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://example.org/guida"));
  TAEHbox* box = show("<Z S0 >vai " + marker(link->GetRef()) + "qui<%> ora");
  ASSERT_NE(box, nullptr);
  auto sameCursor = [](const QCursor& a, const QCursor& b) {
    return a.shape() == b.shape() && a.pixmap().toImage() == b.pixmap().toImage();
  };
  const QString hint = platform::toUnicode(link->Describe()).section(QLatin1Char('|'), 0, 0);
  ASSERT_FALSE(hint.isEmpty());
  sendMouse(box, QEvent::MouseMove, at(box, {0, 5}), Qt::NoButton);
  EXPECT_EQ(box->HintLink, box->GetLinkAt({0, 5}));
  EXPECT_NE(box->HintLink, -1);
  EXPECT_EQ(box->toolTip(), hint);
  EXPECT_TRUE(sameCursor(box->cursor(), ScreenCursor(4)));
  sendMouse(box, QEvent::MouseMove, at(box, {0, 1}), Qt::NoButton);
  EXPECT_EQ(box->HintLink, -1);
  EXPECT_TRUE(box->toolTip().isEmpty());
  EXPECT_EQ(box->cursor().shape(), Qt::IBeamCursor);
  // Over the selection the pointer says that it can be dragged.
  box->SetSelectionShown({0, 0}, {0, 3});
  sendMouse(box, QEvent::MouseMove, at(box, {0, 1}), Qt::NoButton);
  EXPECT_EQ(box->cursor().shape(), Qt::DragMoveCursor);
  box->SetReadOnly(true);
  sendMouse(box, QEvent::MouseMove, at(box, {0, 5}), Qt::NoButton);
  EXPECT_TRUE(sameCursor(box->cursor(), ScreenCursor(2)));
}

TEST_F(TextBoxInputTest, ARightClickOnAMisspelledWordShowsTheSpellingMenu) {
  TAEHbox* box = show("<Z S0 >uno duee tre");
  ASSERT_NE(box, nullptr);
  box->Paragraphs[0]->SetSpellMarks("    !!!!    ");
  auto texts = [&] {
    QStringList list;
    for (QAction* action : frameSet.spell.actions()) list << (action->isSeparator() ? "-" : action->text());
    return list;
  };
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 6}), Qt::RightButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 6}), Qt::RightButton);
  EXPECT_TRUE(frameSet.spell.isVisible());
  EXPECT_EQ(frameSet.lastWord, "duee");
  EXPECT_EQ(box->SpellWord.paragraph, 0);
  EXPECT_EQ(box->SpellWord.first, 4);
  EXPECT_EQ(box->SpellWord.last, 7);
  EXPECT_EQ(texts(), (QStringList{"(nessun suggerimento)", "Lingua", "-", "&Ignora tutti", "&Aggiungi", "-",
                                  "&Controllo ortografia"}));
  EXPECT_FALSE(frameSet.spell.actions().front()->isEnabled());
  // A separator with a text is drawn as a heading with it.
  for (QAction* action : frameSet.spell.actions()) {
    if (action->isSeparator()) {
      EXPECT_EQ(action->text(), QString());
    }
  }
  frameSet.spell.close();

  // Suggestions come first, in order; the menu's own item stays.
  frameSet.suggestions = {"due", "dune"};
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 4}), Qt::RightButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 4}), Qt::RightButton);
  EXPECT_EQ(texts(), (QStringList{"due", "dune", "Lingua", "-", "&Ignora tutti", "&Aggiungi", "-",
                                  "&Controllo ortografia"}));
  frameSet.spell.close();
  box->SpellMenuAction(frameSet.spell.actions()[4]);
  EXPECT_EQ(frameSet.ignored, QStringList{"duee"});
  // A suggestion replaces the word.
  frameSet.spell.actions()[1]->trigger();
  EXPECT_EQ(box->Paragraphs[0]->Text, "uno dune tre");
  EXPECT_EQ(selected(box), "dune");
}

TEST_F(TextBoxInputTest, AHeaderParagraphOrALockedBoxGivesTheInactiveMenu) {
  TAEHoggetto* header = addPage(doc, "<Z S0 >intestazione");
  TAEHoggetto* page = addPage(doc, "<Z S0 >testo");
  page->Record().setI32(rec::page::HeaderPage, header->Index());
  view = makePageView(frameSet, QSize(400, 240));
  view->LoadPage(static_cast<TAEHtesto*>(page));
  TAEHbox* box = view->Box;
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->HeaderCount, 1);
  // A press on the header neither moves the caret nor selects.
  box->PlaceCaret({1, 2});
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 3}), Qt::RightButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 3}), Qt::RightButton);
  EXPECT_TRUE(frameSet.inactive.isVisible());
  frameSet.inactive.close();
  EXPECT_FALSE(box->Pressed);

  box->SetLocked(true);
  sendMouse(box, QEvent::MouseButtonPress, at(box, {1, 1}), Qt::RightButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {1, 1}), Qt::RightButton);
  EXPECT_TRUE(frameSet.inactive.isVisible());
}

// Read-only, the header and footer are read as the page is: a drag or a
// double click there selects their text, and a double click on a link there
// follows that link.
TEST_F(TextBoxInputTest, AReadOnlyBoxSelectsInItsHeaderAndFooter) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >altra");
  TAEHoggetto* header = addPage(doc, "<Z S0 >capitolo primo " + marker(target->GetRef()) + "avanti<%>");
  TAEHoggetto* footer = addPage(doc, "<Z S0 >pagina uno di tre");
  TAEHoggetto* page = addPage(doc, "<Z S0 >testo della pagina");
  page->Record().setI32(rec::page::HeaderPage, header->Index());
  page->Record().setI32(rec::page::FooterPage, footer->Index());
  view = makePageView(frameSet, QSize(400, 240));
  view->LoadPage(static_cast<TAEHtesto*>(page));
  TAEHbox* box = view->Box;
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->HeaderCount, 1);
  ASSERT_EQ(box->FooterCount, 1);
  box->SetReadOnly(true);
  auto doubleClick = [&](TextPosition where) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
      sendMouse(box, type, at(box, where));
  };
  doubleClick({0, 10});
  EXPECT_EQ(selected(box), "primo ");
  doubleClick({2, 8});
  EXPECT_EQ(selected(box), "uno ");

  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 1}));
  for (int move = 0; move < 2; ++move) sendMouse(box, QEvent::MouseMove, at(box, {0, 8}), Qt::LeftButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 8}));
  EXPECT_EQ(selected(box), "pitolo");
  box->KeyDown(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("pitolo"));
  // Across the page's text into the footer.
  sendMouse(box, QEvent::MouseButtonPress, at(box, {1, 11}));
  for (int move = 0; move < 2; ++move) sendMouse(box, QEvent::MouseMove, at(box, {2, 3}), Qt::LeftButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {2, 3}));
  box->KeyDown(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("pagina\npag"));

  box->ClearSelection();
  doubleClick({0, 17});
  QCoreApplication::processEvents();
  ASSERT_FALSE(frameSet.links.empty());
  EXPECT_EQ(frameSet.links.back().target, target);
  EXPECT_FALSE(box->HasSelection);
}

TEST_F(TextBoxInputTest, FilesDroppedFromTheDesktop) {
  TAEHbox* box = show("<Z S0 >uno due tre");
  ASSERT_NE(box, nullptr);
  const QStringList files{"/tmp/foto.png", "/tmp/testo.txt"};
  box->DropFiles(files, at(box, {0, 4}));
  ASSERT_EQ(frameSet.dropped.size(), 1u);
  EXPECT_EQ(frameSet.dropped[0].files, files);
  EXPECT_EQ(frameSet.dropped[0].box, box);
  EXPECT_EQ(box->CaretPos, (TextPosition{0, 4}));

  // Only local files of a URI list are taken.
  QMimeData data;
  data.setUrls({QUrl("https://example.org/a.png"), QUrl::fromLocalFile("/tmp/b.png")});
  QDragEnterEvent enterFiles(at(box, {0, 8}), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &enterFiles);
  EXPECT_TRUE(enterFiles.isAccepted());
  QDropEvent drop(QPointF(at(box, {0, 8})), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &drop);
  ASSERT_EQ(frameSet.dropped.size(), 2u);
  EXPECT_EQ(frameSet.dropped[1].files, QStringList{"/tmp/b.png"});
  QMimeData remote;
  remote.setUrls({QUrl("https://example.org/a.png")});
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &enter);
  EXPECT_FALSE(enter.isAccepted());

  // A read-only box takes only a document, to be opened; Wrapper mode none.
  box->SetReadOnly(true);
  box->DropFiles(files, QPoint(1, 1));
  box->DropFiles({"/tmp/Libro.AEH"}, QPoint(1, 1));
  ASSERT_EQ(frameSet.dropped.size(), 3u);
  EXPECT_EQ(frameSet.dropped[2].box, nullptr);
  box->SetReadOnly(false);
  frameSet.wrapper = true;
  box->DropFiles(files, QPoint(1, 1));
  EXPECT_EQ(frameSet.dropped.size(), 3u);
}

// A table view as a text box sees it: a box of its own whose children are
// its cells.
class FakeTable : public TAEHbox {
 public:
  using TAEHbox::TAEHbox;
  bool IsTableOwnBox() const override { return true; }
  void RelayoutTable() override { ++relayouts; }
  TAEHbox* FirstCell() override { return first; }
  int relayouts = 0;
  TAEHbox* first = nullptr;
};

TEST_F(TextBoxInputTest, ACellLaysItsTableOutAgainAndTheTableHandsClicksToItsFirstCell) {
  TAEHbox* box = show("<Z S0 >testo");
  ASSERT_NE(box, nullptr);
  TAEHoggetto tableObject;
  tableObject.SetKind(TOggettiHel::tabellaHtml);
  FakeTable table(box);
  table.SetPage(view.get());
  table.setGeometry(10, 30, 100, 40);
  table.show();
  TAEHbox cell(&table);
  cell.CellTable = &tableObject;
  cell.SetPage(view.get());
  cell.setGeometry(2, 2, 50, 20);
  cell.show();
  table.first = &cell;

  postPrivateMessage(&cell, ACM_CELLLAYOUT, 1);
  postPrivateMessage(box, ACM_CELLLAYOUT, 1);  // not a cell: nothing
  QCoreApplication::processEvents();
  EXPECT_EQ(table.relayouts, 1);
  EXPECT_TRUE(cell.hasFocus());
  postPrivateMessage(&cell, ACM_CELLLAYOUT, 0);
  box->SetFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(table.relayouts, 2);
  EXPECT_TRUE(box->hasFocus());

  sendMouse(&table, QEvent::MouseButtonPress, QPoint(80, 30));
  sendMouse(&table, QEvent::MouseButtonRelease, QPoint(80, 30));
  EXPECT_TRUE(cell.hasFocus());
  EXPECT_TRUE(cell.Caret.Shown);
  // The table's own box takes part in no drag.
  EXPECT_FALSE(box->DragOver(&table, 1, 1));
  EXPECT_FALSE(table.DragOver(box, 1, 1));
}

} // namespace

#include "text_box_input_test.moc"

// The reader's role: the keys of an editable box move, select, copy and
// follow links, and change nothing.
TEST_F(TextBoxInputTest, InTheReaderNoKeyChangesTheText) {
  ScopedProgramRole reader(ProgramRole::Reader);
  TAEHbox* box = show("<Z S0 >abcdefgh<Z S0 >second");
  ASSERT_NE(box, nullptr);
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  box->PlaceCaret({0, 2});
  const auto text = [&] { return box->Paragraphs[0]->Text + "|" + box->Paragraphs[1]->Text; };
  const std::string before = text();

  QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(box, &letter);
  EXPECT_EQ(box->CaretPos, (TextPosition{0, 3}));  // the caret steps over a character
  EXPECT_EQ(frameSet.activeControl, box);
  struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  const Key keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
                      {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_V, Qt::ControlModifier},
                      {Qt::Key_X, Qt::ControlModifier}};
  for (const Key& k : keys) {
    EXPECT_TRUE(box->KeyDown(k.key, k.modifiers)) << k.key;
    EXPECT_EQ(text(), before) << k.key;
  }
  EXPECT_TRUE(box->KeyDown(Qt::Key_Backspace, Qt::NoModifier));
  EXPECT_EQ(box->CaretPos, (TextPosition{0, 2}));
  EXPECT_EQ(text(), before);
  box->DeleteAtCaret();
  EXPECT_EQ(text(), before);

  // Selecting with Shift and copying still work.
  box->KeyDown(Qt::Key_Right, Qt::ShiftModifier);
  box->KeyDown(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(selected(box), "cd");
  EXPECT_TRUE(box->KeyDown(Qt::Key_C, Qt::ControlModifier));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("cd"));
  EXPECT_EQ(text(), before);
  EXPECT_FALSE(box->Caret.BarDrawn());
  EXPECT_EQ(CaretTimer(), nullptr);
}

TEST_F(TextBoxInputTest, InTheReaderARightClickNeverOffersSpelling) {
  ScopedProgramRole reader(ProgramRole::Reader);
  TAEHbox* box = show("<Z S0 >uno duee tre");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(view->SpellTimer->isActive());
  view->ScheduleSpelling(true);
  EXPECT_FALSE(view->SpellTimer->isActive());
  box->Paragraphs[0]->SetSpellMarks("    !!!!    ");
  sendMouse(box, QEvent::MouseButtonPress, at(box, {0, 6}), Qt::RightButton);
  sendMouse(box, QEvent::MouseButtonRelease, at(box, {0, 6}), Qt::RightButton);
  EXPECT_FALSE(frameSet.spell.isVisible());
  EXPECT_TRUE(frameSet.lastWord.isEmpty());
}
