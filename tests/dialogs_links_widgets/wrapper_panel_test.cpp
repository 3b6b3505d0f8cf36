// The HTML snippet editor: the wrapper stream in and out byte for byte, the
// placeholders its buttons insert and the host's choice behind them, the
// visible groups, the templates (listing, choosing, confirming, saving) and
// the completion pop-up.

#include "dialogs/links/widgets/float_list_box.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/undo_list.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/marker_views.h"
#include "editor/widgets/text_box/text_box.h"
#include "page_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <algorithm>
#include <functional>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray le32(std::int32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return b;
}

// The objects embedded in the editor's text.
int embeddedObjects(TWrapperPanel& panel) {
  TAEHbox* box = panel.GetEditor()->CurrentBox();
  if (!box) return -1;
  int n = 0;
  for (const auto& p : box->Paragraphs)
    for (int c = 0; c < static_cast<int>(p->Text.size()); ++c) n += p->HasObjectAt(c) ? 1 : 0;
  return n;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class WrapperPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    aeh::New(host);
    panel.TemplateFolders = {userDir.path(), programDir.path()};
    panel.SetMainAEHset(&host);
  }
  // The panel's text after it was loaded from the stream and written again.
  QByteArray roundTrip(const QByteArray& text) {
    panel.LoadFromStream(MakeWrapperStream(text));
    panel.GetEditor()->Modified = true;
    std::optional<QByteArray> out;
    panel.SaveToStream(out);
    return out ? *out : QByteArray("(nothing)");
  }
  // The panel loaded with the text, shown as the active window, its editor
  // with the focus; null when the editor shows no text box.
  TAEHbox* showFocused(const QByteArray& text) {
    panel.LoadFromStream(MakeWrapperStream(text));
    panel.resize(600, 400);
    panel.show();
    panel.activateWindow();
    QApplication::setActiveWindow(&panel);
    TAEHbox* box = panel.GetEditor()->CurrentBox();
    if (box) panel.FocusEditor();
    return box;
  }

  QTemporaryDir userDir, programDir;
  aeh::DocumentHandle hostHandle = aeh::MakeDocument();
  TAEHset& host = *hostHandle;
  TWrapperPanel panel;
  testing_support::MessageScript messages;
};

TEST_F(WrapperPanelTest, TheWrapperStreamComesBackByteForByte) {
  struct Row {
    const char* name;
    QByteArray text;
    int placeholders;
  };
  const std::vector<Row> rows = {
      {"plain markup", "<embed src=\"a.ogg\" loop=true>", 0},
      {"several lines and markup characters", "<p>\r\n  a & b < c\r\n</p>", 0},
      {"every placeholder kind",
       "<img src=\"!RefI:ffffffff\" width=!RefX:ffffffff height=!RefY:ffffffff>\r\n"
       "<a href=\"!RefL:0000002a\">!RefP:00000003</a> !RefF:05000001\r\n"
       "!ReCP:colore! !ReCF:00000002",
       8},
      {"an empty snippet", "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(roundTrip(row.text), MakeWrapperStream(row.text));
    EXPECT_EQ(embeddedObjects(panel), row.placeholders);
  }
}

TEST_F(WrapperPanelTest, AHeaderIsSkippedAndABadLengthLeavesTheEditorEmpty) {
  struct Row {
    const char* name;
    QByteArray stream;
    QByteArray text;
  };
  const std::vector<Row> rows = {
      {"a header of 3 bytes", le32(3) + "abc" + "<hr>", "<hr>"},
      {"length equal to the stream size", le32(8) + "<hr>", ""},
      {"length past the stream", le32(100) + "<hr>", ""},
      {"a negative length", le32(-4) + "<hr>", ""},
      {"shorter than a length", "ab", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    panel.SetHtmlText(QStringLiteral("vecchio"));
    panel.LoadFromStream(row.stream);
    EXPECT_EQ(panel.GetHtmlBytes(), row.text);
    EXPECT_FALSE(panel.Modified());
    EXPECT_FALSE(aeh::UndoList(*panel.GetEditor()->LinkedAEHset()).CanUndo());
  }
}

TEST_F(WrapperPanelTest, AnUnmodifiedPanelWritesNothing) {
  panel.LoadFromStream(MakeWrapperStream("<hr>"));
  std::optional<QByteArray> kept = QByteArray("kept");
  EXPECT_EQ(panel.SaveToStream(kept), 0);
  EXPECT_EQ(*kept, "kept");
  std::optional<QByteArray> none;
  EXPECT_EQ(panel.SaveToStream(none), 0);
  EXPECT_FALSE(none.has_value());
  // An edit makes it write: int32 0, then the text.
  panel.SetHtmlText(QStringLiteral("x"));
  EXPECT_EQ(panel.SaveToStream(none), 4 + 5);
  EXPECT_EQ(*none, MakeWrapperStream("x<hr>"));
}

TEST_F(WrapperPanelTest, AHostObjectKeepsItsOwnHeaderBeforeTheText) {
  TAEHoggetto object;
  object.SetKind(TOggettiHel::testoHtml);
  object.SetDocument(&host);
  object.Clear();
  const QByteArray lead = le32(9) + le32(5) + "a.htm";
  object.SetAttrBlock(lead + "vecchio");
  panel.LoadFromStream(&object);
  EXPECT_EQ(panel.GetHtmlBytes(), "vecchio");
  EXPECT_FALSE(panel.SaveToStream(object));
  panel.SetHtmlText(QStringLiteral("<b>"));
  EXPECT_TRUE(panel.SaveToStream(object));
  EXPECT_EQ(*object.AttrBlock(), lead + "<b>vecchio");
  // Nothing more to write until the next change.
  EXPECT_FALSE(panel.SaveToStream(object));
}

TEST_F(WrapperPanelTest, ReferenceButtonsAskTheHostAndInsertItsChoice) {
  panel.SetCanInsObj(true);
  panel.SetCanInsDim(true);
  panel.SetCanInsText(true);
  panel.LoadFromStream(static_cast<QIODevice*>(nullptr));
  std::vector<std::pair<int, std::int32_t>> asked;
  std::int32_t answer = -1;
  panel.OnGetRif = [&](QObject*, int tipo, std::int32_t& tagg) {
    asked.push_back({tipo, tagg});
    if (answer >= 0) tagg = answer;
  };
  TFwrapper* f = panel.Form();
  // Cancelled: nothing goes in.
  f->BInsImgR->click();
  EXPECT_EQ(panel.GetHtmlBytes(), "");
  answer = 0x05000002;
  f->BInsImgR->click();
  f->BInsLkR->click();
  f->BInsPag->click();
  f->BInsImgG->click();
  f->BinsLkG->click();
  f->BInsX->click();
  f->BinsY->click();
  f->BinsOggFond->click();
  const std::vector<std::pair<int, std::int32_t>> expected = {{21, -1}, {21, -1}, {22, -1}, {23, -1}};
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(embeddedObjects(panel), 8);
  const QByteArray text = panel.GetHtmlBytes();
  for (const char* reference : {"!RefI:05000002", "!RefL:05000002", "!RefP:05000002", "!RefI:ffffffff",
                                "!RefL:ffffffff", "!RefX:ffffffff", "!RefY:ffffffff", "!RefF:ffffffff"})
    EXPECT_TRUE(text.contains(reference)) << reference;
  EXPECT_TRUE(panel.Modified());
  // The fundamental object starts from the last one chosen.
  asked.clear();
  answer = 0x0A000007;
  f->Bfondamentale->click();
  answer = -1;
  f->Bfondamentale->click();
  const std::vector<std::pair<int, std::int32_t>> fundamental = {{24, -1}, {24, 0x0A000007}};
  EXPECT_EQ(asked, fundamental);
  EXPECT_EQ(panel.MainObjectRef, 0x0A000007);
  EXPECT_EQ(panel.GetHtmlBytes().count("!RefF:0a000007"), 2);
}

// The author types on after a placeholder: the button clicked, or the host's
// chooser, had taken the keyboard, so the text typed next went nowhere, and
// the caret stayed before the placeholder, so a click back in the text put
// the text typed next in front of it.
TEST_F(WrapperPanelTest, TypingGoesOnAfterAPlaceholder) {
  TFwrapper* f = panel.Form();
  TAEHbox* box = showFocused("<img src=\"");
  ASSERT_NE(box, nullptr);
  box->SetSelectionShown(box->TextEndPos(), box->TextEndPos());
  panel.OnGetRif = [&](QObject*, int, std::int32_t& tagg) {
    // A chooser of the host's own, which keeps the keyboard when it closes.
    f->BInsImgR->setFocus();
    tagg = 0x05000002;
  };
  const struct {
    QPushButton* button;
    const char* typed;
  } steps[] = {{f->BInsImgG, "\"> <a href=\""}, {f->BInsLkR, "\">"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.button->objectName().toStdString());
    step.button->setFocus();
    ASSERT_TRUE(step.button->hasFocus());
    step.button->click();
    EXPECT_TRUE(box->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(step.typed));
  }
  const QByteArray text = panel.GetHtmlBytes();
  EXPECT_TRUE(text.startsWith("<img src=\"!RefI:ffffffff")) << text.toStdString();
  EXPECT_TRUE(text.contains("<a href=\"!RefL:05000002")) << text.toStdString();
  EXPECT_TRUE(text.trimmed().endsWith("\">")) << text.toStdString();
}

// A placeholder chosen while the author has a placeholder selected goes in
// right after it, where typed text goes: it went to the caret the text had
// before the click, the start of a snippet just opened.
TEST_F(WrapperPanelTest, APlaceholderGoesAfterTheSelectedOne) {
  TFwrapper* f = panel.Form();
  TAEHbox* box = showFocused("<a href=\"!RefL:ffffffff\">x</a>");
  ASSERT_NE(box, nullptr);
  // The paint places the placeholder's marker, where the author clicks it.
  panel.grab();
  QApplication::processEvents();
  const QList<TMyyBelPanel*> markers = f->findChildren<TMyyBelPanel*>();
  ASSERT_EQ(markers.size(), 1);
  ASSERT_TRUE(markers.front()->isVisible());
  QTest::mouseClick(markers.front(), Qt::LeftButton, Qt::NoModifier, markers.front()->rect().center());
  ASSERT_EQ(panel.GetEditor()->ActiveControl.data(), markers.front());
  f->BInsImgG->click();
  const QByteArray text = panel.GetHtmlBytes();
  EXPECT_TRUE(text.startsWith("<a href=\"!RefL:ffffffff!RefI:ffffffff\">x</a>")) << text.toStdString();
}

// A paste while a placeholder is selected goes in right after it, from the
// button and from its key: it did nothing, a marker taking no paste.
TEST_F(WrapperPanelTest, APasteGoesAfterTheSelectedPlaceholder) {
  TFwrapper* f = panel.Form();
  TAEHbox* box = showFocused("<a href=\"!RefL:ffffffff\">x</a>");
  ASSERT_NE(box, nullptr);
  panel.grab();
  QApplication::processEvents();
  QGuiApplication::clipboard()->setText(QStringLiteral("?p=1"));
  const struct {
    const char* how;
    std::function<void(TMyyBelPanel*)> paste;
    const char* expected;
  } steps[] = {
      {"button", [f](TMyyBelPanel*) { f->PasteButton->click(); }, "<a href=\"!RefL:ffffffff?p=1\">x</a>"},
      {"key", [](TMyyBelPanel* marker) { QTest::keyClick(marker, Qt::Key_Insert, Qt::ShiftModifier); },
       "<a href=\"!RefL:ffffffff?p=1?p=1\">x</a>"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.how);
    const QList<TMyyBelPanel*> markers = f->findChildren<TMyyBelPanel*>();
    ASSERT_EQ(markers.size(), 1);
    ASSERT_TRUE(markers.front()->isVisible());
    QTest::mouseClick(markers.front(), Qt::LeftButton, Qt::NoModifier, markers.front()->rect().center());
    ASSERT_EQ(panel.GetEditor()->ActiveControl.data(), markers.front());
    step.paste(markers.front());
    const QByteArray text = panel.GetHtmlBytes();
    EXPECT_TRUE(text.startsWith(step.expected)) << text.toStdString();
  }
}

// The keys the editor's menu shows for cutting, copying, pasting and undoing
// act while the author types, as in the menu: they did nothing unless the
// menu was open.
TEST_F(WrapperPanelTest, TheMenuKeysActWhileTyping) {
  TAEHbox* box = showFocused("<b>uno</b>");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->hasFocus());
  QGuiApplication::clipboard()->clear();

  panel.Form()->Selezionatutto1Click();
  panel.Form()->SetClipboardButtons(box->HasSelection);
  QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("<b>uno</b>")))
      << QGuiApplication::clipboard()->text().toStdString();

  box->SetSelectionShown(box->TextEndPos(), box->TextEndPos());
  QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(panel.GetHtmlBytes().count("<b>uno</b>"), 2) << panel.GetHtmlBytes().toStdString();

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(panel.GetHtmlBytes().count("<b>uno</b>"), 1) << panel.GetHtmlBytes().toStdString();

  box = panel.GetEditor()->CurrentBox();
  ASSERT_NE(box, nullptr);
  panel.FocusEditor();
  panel.Form()->Selezionatutto1Click();
  panel.Form()->SetClipboardButtons(box->HasSelection);
  QTest::keyClick(box, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_FALSE(panel.GetHtmlBytes().contains("uno")) << panel.GetHtmlBytes().toStdString();
  EXPECT_TRUE(panel.GetEditor()->Modified);
}

// The undo button offers what the author just typed or cut, as the undo key
// and the menu's "&Undo" do.
TEST_F(WrapperPanelTest, TheUndoButtonFollowsWhatCanBeUndone) {
  TFwrapper* f = panel.Form();
  TAEHbox* box = showFocused("<b>uno</b>");
  ASSERT_NE(box, nullptr);
  box->SetSelectionShown(box->TextEndPos(), box->TextEndPos());
  EXPECT_FALSE(f->UndoButton->isEnabled());

  QTest::keyClicks(box, QStringLiteral("due"));
  ASSERT_EQ(panel.GetHtmlBytes().trimmed(), "<b>uno</b>due");
  EXPECT_TRUE(f->UndoButton->isEnabled());
  f->UndoButton->click();
  EXPECT_EQ(panel.GetHtmlBytes().trimmed(), "<b>uno</b>");

  box = panel.GetEditor()->CurrentBox();
  ASSERT_NE(box, nullptr);
  panel.FocusEditor();
  f->Selezionatutto1Click();
  f->SetClipboardButtons(box->HasSelection);
  f->CutButton->click();
  EXPECT_EQ(panel.GetHtmlBytes().trimmed(), "");
  // Nothing is left selected to cut or copy; the cut can be undone.
  EXPECT_FALSE(f->CutButton->isEnabled());
  EXPECT_TRUE(f->UndoButton->isEnabled());
  f->UndoButton->click();
  EXPECT_EQ(panel.GetHtmlBytes().trimmed(), "<b>uno</b>");

  box = panel.GetEditor()->CurrentBox();
  ASSERT_NE(box, nullptr);
  panel.FocusEditor();
  box->SetSelectionShown(box->TextEndPos(), box->TextEndPos());
  f->UndoButtonClick();
  ASSERT_FALSE(f->UndoButton->isEnabled());
  f->PasteButton->click();
  EXPECT_EQ(panel.GetHtmlBytes().trimmed(), "<b>uno</b><b>uno</b>");
  EXPECT_TRUE(f->UndoButton->isEnabled());
}

// "Seleziona tutto" lights the cut and copy buttons for what it selected:
// they stayed grey over the whole text selected.
TEST_F(WrapperPanelTest, SelectingAllLetsTheButtonsCutIt) {
  panel.LoadFromStream(MakeWrapperStream("<i>tre</i>"));
  TFwrapper* f = panel.Form();
  ASSERT_FALSE(f->CutButton->isEnabled());
  f->Selezionatutto1Click();
  EXPECT_TRUE(f->CutButton->isEnabled());
  EXPECT_TRUE(f->CopyButton->isEnabled());
  f->CutButton->click();
  EXPECT_EQ(panel.GetHtmlBytes().trimmed(), "");
}

TEST_F(WrapperPanelTest, NothingIsInsertedBeforeTheEditorShowsAPage) {
  TWrapperPanel fresh;
  fresh.Form()->BInsImgG->click();
  EXPECT_EQ(fresh.GetEditor()->MainPageNumber(), -1);
  EXPECT_EQ(fresh.GetHtmlBytes(), "");
  EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(WrapperPanelTest, KindAndTheInsertionSwitchesChooseTheGroupsShown) {
  TFwrapper* f = panel.Form();
  EXPECT_FALSE(f->PanelNormal1->isHidden());
  EXPECT_FALSE(f->PanelNormal2->isHidden());
  EXPECT_TRUE(f->PanelProt->isHidden());
  EXPECT_TRUE(f->PanelSiz->isHidden());
  EXPECT_TRUE(f->BInsPag->isHidden());
  EXPECT_TRUE(f->Bfondamentale->isHidden());
  panel.SetCanInsDim(true);
  EXPECT_FALSE(f->PanelSiz->isHidden());
  EXPECT_TRUE(f->InsDimX->isVisible());
  panel.SetKind(TWrapperKind::wkPrototype);
  EXPECT_TRUE(f->PanelNormal1->isHidden());
  EXPECT_TRUE(f->PanelNormal2->isHidden());
  EXPECT_FALSE(f->PanelProt->isHidden());
  EXPECT_FALSE(f->Inserisci1->menuAction()->isVisible());
  // The parameter and file buttons show once their lists have entries.
  EXPECT_TRUE(f->BinsPC->isHidden());
  panel.SetParameterList({QStringLiteral("colore")});
  EXPECT_FALSE(f->BinsPC->isHidden());
  panel.SetKind(TWrapperKind::wkEditor);
  EXPECT_TRUE(f->PanelNormal1->isHidden());
  EXPECT_FALSE(f->PanelNormal2->isHidden());
  EXPECT_TRUE(f->BScerca->isHidden());
  int searched = 0;
  panel.SetOnSearchButton([&](QObject* sender) { searched += sender == &panel; });
  EXPECT_FALSE(f->BScerca->isHidden());
  f->BScerca->click();
  EXPECT_EQ(searched, 1);
}

TEST_F(WrapperPanelTest, MaskGivesPatternsAndTheSaveExtension) {
  struct Row {
    const char* mask;
    QStringList patterns;
    QString extension;
  };
  const std::vector<Row> rows = {
      {"*.btn_txt;", {"*.btn_txt"}, ".btn_txt"},
      {"*.ogg_txt;*.jav_txt;*.ocx_txt", {"*.ogg_txt", "*.jav_txt"}, ".ogg_txt"},
      {"*.js", {"*.js"}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mask);
    panel.SetMask(QString::fromLatin1(row.mask));
    EXPECT_EQ(panel.Patterns(), row.patterns);
    EXPECT_EQ(panel.DefaultExtension(), row.extension);
  }
}

TEST_F(WrapperPanelTest, TemplatesOfBothFoldersAreListedAndChosenWithConfirmation) {
  writeFile(programDir.filePath("a.htm_txt"), "programma A");
  writeFile(programDir.filePath("b.htm_txt"), "programma B");
  writeFile(programDir.filePath("c.txt"), "altro");
  writeFile(userDir.filePath("b.htm_txt"), "utente B");
  panel.Confirm = true;
  panel.SetMask(QStringLiteral("*.htm_txt;"));
  QComboBox* combo = panel.Form()->CBmodelli;
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("Nessuno"));
  EXPECT_EQ(combo->itemText(1), QStringLiteral("b.htm_txt"));
  EXPECT_EQ(combo->itemText(2), QStringLiteral("a.htm_txt"));

  // The user's template hides the program's of the same name.
  messages.answer(6);
  combo->setCurrentIndex(1);
  panel.Form()->CBmodelliClick();
  EXPECT_EQ(panel.GetHtmlBytes(), "utente B");
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(panel.Modified());
  EXPECT_FALSE(panel.Form()->BSave->isHidden());
  EXPECT_EQ(panel.TemplateFile, userDir.filePath("b.htm_txt"));

  // Refused: the text stays; choosing it again asks nothing.
  messages.clear();
  messages.answer(7);
  combo->setCurrentIndex(2);
  panel.Form()->CBmodelliClick();
  EXPECT_EQ(panel.GetHtmlBytes(), "utente B");
  panel.Form()->CBmodelliClick();
  EXPECT_EQ(messages.boxes().size(), 1u);

  // "Nessuno" empties the editor without a question.
  combo->setCurrentIndex(0);
  panel.Form()->CBmodelliClick();
  EXPECT_EQ(panel.GetHtmlBytes(), "");
  EXPECT_FALSE(panel.Modified());
  EXPECT_EQ(messages.boxes().size(), 1u);
}

TEST_F(WrapperPanelTest, OnChangeFileDecidesInPlaceOfTheQuestion) {
  writeFile(programDir.filePath("a.htm_txt"), "A");
  panel.Confirm = true;
  panel.SetMask(QStringLiteral("*.htm_txt;"));
  std::vector<QObject*> sources;
  panel.OnChangeFile = [&](QObject* sender, QObject* source, bool& allow) {
    EXPECT_EQ(sender, &panel);
    sources.push_back(source);
    allow = false;
  };
  panel.Form()->CBmodelli->setCurrentIndex(1);
  panel.Form()->CBmodelliClick();
  panel.AskOpenFile = [&](const QString&, const QString& filter) {
    EXPECT_EQ(filter, QStringLiteral("File modelli|*.htm_txt;"));
    return programDir.filePath("a.htm_txt");
  };
  panel.Form()->Bcarica->click();
  EXPECT_EQ(sources, (std::vector<QObject*>{panel.Form()->CBmodelli, panel.Form()->Bcarica}));
  EXPECT_EQ(panel.GetHtmlBytes(), "");
  EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(WrapperPanelTest, SaveAsTakesTheMaskExtensionAndSaveWritesTheTemplateAgain) {
  panel.SetMask(QStringLiteral("*.htm_txt;"));
  panel.SetHtmlText(QStringLiteral("<i>!RefX:ffffffff</i>"));
  QString folderAsked;
  panel.AskSaveFile = [&](const QString& folder, const QString&, const QString& extension) {
    folderAsked = folder;
    EXPECT_EQ(extension, QStringLiteral(".htm_txt"));
    return userDir.filePath("mio.txt");
  };
  panel.Form()->Bsalva->click();
  EXPECT_EQ(QDir::cleanPath(folderAsked), userDir.path());
  QFile saved(userDir.filePath("mio.htm_txt"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "<i>!RefX:ffffffff</i>");
  EXPECT_EQ(panel.Form()->CBmodelli->findText(QStringLiteral("mio.htm_txt")), 1);
  // "Salva" writes the same file again.
  panel.SetHtmlText(QStringLiteral("1"));
  panel.Form()->BSave->click();
  saved.close();
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "1<i>!RefX:ffffffff</i>");
}

// A host's snippet opened only to keep it as a template stays in the editor,
// and OK stores nothing over it.
TEST_F(WrapperPanelTest, SavingATemplateKeepsTheHostsSnippet) {
  panel.SetMask(QStringLiteral("*.htm_txt;"));
  panel.LoadFromStream(MakeWrapperStream("<b>mio</b>!RefI:ffffffff"));
  ASSERT_FALSE(panel.Modified());
  panel.AskSaveFile = [&](const QString&, const QString&, const QString&) { return userDir.filePath("mio"); };
  panel.Form()->Bsalva->click();
  EXPECT_EQ(panel.Form()->CBmodelli->findText(QStringLiteral("mio.htm_txt")), 1);
  EXPECT_EQ(panel.GetHtmlText(), QStringLiteral("<b>mio</b>!RefI:ffffffff"));
  EXPECT_EQ(embeddedObjects(panel), 1);
  panel.Form()->BSave->click();
  EXPECT_EQ(panel.GetHtmlText(), QStringLiteral("<b>mio</b>!RefI:ffffffff"));
  std::optional<QByteArray> stream;
  EXPECT_EQ(panel.SaveToStream(stream), 0);
}

// The file label offers to open the template it names, and nothing before
// one is loaded: the prompt it shows then is no file.
TEST_F(WrapperPanelTest, TheFileLabelOpensOnlyTheTemplateLoaded) {
  testing_support::LaunchRecorder launcher;
  for (const QString& shown : {QStringLiteral("L' HTML non sar\u00E0 controllato."), QStringLiteral("...")}) {
    panel.SetPromptText(shown);
    panel.Form()->LfileClick();
  }
  EXPECT_TRUE(messages.boxes().empty());
  EXPECT_TRUE(launcher.opened.isEmpty());

  const QString file = userDir.filePath("mio.htm_txt");
  writeFile(file, "<hr>");
  panel.LoadTemplate(file);
  messages.answer(platform::ResultYes);
  panel.Form()->LfileClick();
  EXPECT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(launcher.opened, QStringList{file});
}

// A template that cannot be read is reported and replaces nothing.
TEST_F(WrapperPanelTest, ATemplateThatCannotBeReadKeepsTheHostsSnippet) {
  panel.LoadFromStream(MakeWrapperStream("<b>mio</b>!RefI:ffffffff"));
  panel.AskOpenFile = [&](const QString&, const QString&) { return userDir.filePath("sparito.htm_txt"); };
  panel.Form()->Bcarica->click();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.contains(QStringLiteral("sparito.htm_txt")));
  EXPECT_EQ(panel.GetHtmlText(), QStringLiteral("<b>mio</b>!RefI:ffffffff"));
  std::optional<QByteArray> stream;
  EXPECT_EQ(panel.SaveToStream(stream), 0);
  EXPECT_NE(panel.TemplateFile, userDir.filePath("sparito.htm_txt"));
}

TEST_F(WrapperPanelTest, ParameterAndFilePlaceholdersComeFromTheirLists) {
  panel.SetKind(TWrapperKind::wkPrototype);
  panel.SetParameterList({QStringLiteral("colore"), QStringLiteral("a!b")});
  panel.SetFileList({QStringLiteral("uno.gif"), QStringLiteral("due.gif"), QStringLiteral("tre.gif")});
  panel.LoadFromStream(static_cast<QIODevice*>(nullptr));
  int pick = 0;
  panel.RunFloatList = [&](TFloatListBox& list) {
    EXPECT_EQ(list.Opener.data(), pick == 1 ? panel.Form()->BinsPC : list.Opener.data());
    return pick;
  };
  panel.Form()->BinsPC->click();
  pick = 1;
  panel.Form()->BinsPC->click();
  pick = 2;
  panel.Form()->BinsFC->click();
  pick = -1;
  panel.Form()->BinsFC->click();
  EXPECT_TRUE(panel.Form()->BinsPC->isEnabled());
  // In the order inserted, each after the one before.
  const QByteArray text = panel.GetHtmlBytes();
  EXPECT_EQ(text, "!ReCP:colore!!ReCP:a!b!!ReCF:00000002");
  // A parameter holding "!" is read back up to it.
  panel.LoadFromStream(MakeWrapperStream(text));
  panel.GetEditor()->Modified = true;
  EXPECT_EQ(panel.GetHtmlBytes(), "!ReCP:colore!!ReCP:a!b!!ReCF:00000002");
  EXPECT_EQ(embeddedObjects(panel), 3);
}

// A placeholder edited again (a double click on it) takes the new choice:
// the object its reference names, or another line of its list.
TEST_F(WrapperPanelTest, APlaceholderEditedAgainTakesTheNewChoice) {
  panel.SetKind(TWrapperKind::wkPrototype);
  panel.SetCanInsObj(true);
  panel.SetParameterList({QStringLiteral("colore"), QStringLiteral("forma")});
  panel.LoadFromStream(static_cast<QIODevice*>(nullptr));
  std::int32_t answer = 0x05000002;
  panel.OnGetRif = [&](QObject*, int, std::int32_t& tagg) { tagg = answer; };
  TFwrapper* f = panel.Form();
  f->BInsImgR->click();
  panel.RunFloatList = [](TFloatListBox&) { return 1; };
  f->BinsPC->click();
  const QByteArray before = panel.GetHtmlBytes();
  EXPECT_TRUE(before.contains("!RefI:05000002") && before.contains("!ReCP:forma!")) << before.toStdString();
  QList<TMyyBelPanel*> markers = f->findChildren<TMyyBelPanel*>();
  ASSERT_EQ(markers.size(), 2);
  std::sort(markers.begin(), markers.end(), [](const TMyyBelPanel* a, const TMyyBelPanel* b) {
    return a->DocObject->Subtype() < b->DocObject->Subtype();
  });

  answer = 0x05000009;
  panel.ChooseListEntry = [](const QStringList& list, int preselected, int& chosen) {
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(preselected, 1);
    chosen = 0;
    return true;
  };
  for (TMyyBelPanel* marker : markers) f->EditPlaceholder(marker);
  panel.GetEditor()->Modified = true;
  const QByteArray text = panel.GetHtmlBytes();
  EXPECT_TRUE(text.contains("!RefI:05000009")) << text.toStdString();
  EXPECT_TRUE(text.contains("!ReCP:colore!")) << text.toStdString();
  EXPECT_FALSE(text.contains("forma")) << text.toStdString();
}

// A placeholder's hint names the host's object, and only that: the snippet's
// own scratch page also answers reference 0, and its title ("Senza titolo 1")
// was shown in front of the name of the host's first page.
TEST_F(WrapperPanelTest, APlaceholderHintNamesTheHostsObjectOnly) {
  TAEHoggetto* first = pagefixtures::addPage(host, "Benvenuti");
  first->SetName("Indice");
  ASSERT_EQ(first->GetRef(), 0);
  const TAEHoggetto* picture = pagefixtures::addObject(host, TOggettiHel::immagine, -1, "logo");
  panel.LoadFromStream(static_cast<QIODevice*>(nullptr));
  std::int32_t answer = first->GetRef();
  panel.OnGetRif = [&](QObject*, int, std::int32_t& tagg) { tagg = answer; };
  TFwrapper* f = panel.Form();
  f->BInsLkR->click();
  answer = picture->GetRef();
  f->BInsImgR->click();
  f->BInsImgG->click();
  QStringList hints;
  for (const TMyyBelPanel* marker : f->findChildren<TMyyBelPanel*>()) hints.append(marker->toolTip());
  hints.sort();
  EXPECT_EQ(hints, (QStringList{QStringLiteral("Riferimento a immagine:"), QStringLiteral("Riferimento a immagine: logo"),
                                QStringLiteral("Riferimento a pagina o link: Indice")}));
}

TEST(FloatListBox, TenItemsHighAtMostAndAboveItsButtonNearTheBottom) {
  TFloatListBox list;
  for (int i = 0; i < 25; ++i) list.addItem(QString::number(i));
  const int item = list.sizeHintForRow(0);
  EXPECT_EQ(list.ListHeight(), 10 * item + 2);
  TFloatListBox few;
  few.addItems({QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(few.ListHeight(), 2 * few.sizeHintForRow(0) + 2);

  const QRect screen(0, 0, 800, 600);
  EXPECT_EQ(PlaceFloatList(QRect(10, 100, 80, 20), 200, 150, screen), QPoint(10, 120));
  // Near the bottom: above the button.
  EXPECT_EQ(PlaceFloatList(QRect(10, 560, 80, 20), 200, 150, screen), QPoint(10, 560 - 150));
  // Near the right edge: its right edge lines up with the button's.
  EXPECT_EQ(PlaceFloatList(QRect(700, 100, 80, 20), 200, 150, screen), QPoint(580, 120));
}

} // namespace
