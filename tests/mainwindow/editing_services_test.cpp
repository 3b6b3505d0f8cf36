// The editing and link services without the main window: a real frame set
// and text box, the window and the selection feedback played by fakes that
// count what they were asked, the link-target chooser answered by the link
// service's hook.

#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/link_editing.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/main_services.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "editing_fixtures.h"
#include "foundation/measure_units.h"
#include "foundation/widgets/ruler.h"
#include "recording_runner.h"
#include "service_fakes.h"

#include <QCoreApplication>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QFontInfo>

namespace {

using namespace editfx;

class EditingServicesTest : public EditingTest {
 protected:
  void SetUp() override {
    show("<Z S0 >uno due tre");
    frameSet->SetActiveControl(box);
    select(0, 0, 0, 3);
    ruler.SetUnitOfMeasure(umMillimeters);
    services.Window = &window;
    feedback.currentPage = box->PageInstance();
    following.LinkTargetHook = [this](const LinkTargetRequest& request) {
      ++chooserRuns;
      LinkTargetChoice choice;
      choice.Ok = true;
      choice.NewLink = aeh::NewLinkObject(doc, "http://www.esempio.it");
      choice.Chosen = choice.NewLink.get();
      if (request.OnLink) request.OnLink(choice.Chosen);
      return choice;
    };
  }

  EditingWindow editingWindow() {
    EditingWindow window;
    window.ChooseFont = [this](const QFont& shown) -> std::optional<EditingWindow::FontChoice> {
      offered = shown;
      if (!answer) return std::nullopt;
      QFont chosen = shown;
      answer(chosen);
      return EditingWindow::FontChoice{shown, chosen};
    };
    window.Ruler = &ruler;
    return window;
  }

  LinkEditingWindow linkWindow() { return LinkEditingWindow{nullptr, &lastAnchor}; }

  std::function<void(QFont&)> answer;
  QFont offered;
  int chooserRuns = 0;
  int lastAnchor = -1;
  TQoRuler ruler;
  fakes::RecordingRunner window;
  MainServices services;
  fakes::CountingFeedback& feedback =
      fakes::install(services.Feedback, std::make_unique<fakes::CountingFeedback>(services, doc, *frameSet));
  LinkFollowing& following = fakes::install(
      services.Following, std::make_unique<LinkFollowing>(services, *frameSet, doc, LinkFollowingWindow{}));
  int& refocused = window.refocused;
  int& shownText = feedback.textShown;
};

// The font dialog lists the desktop's families and sizes: only what the
// author changed in it reaches the text, so that the document's own font
// name stays when the dialog only matched it.
TEST_F(EditingServicesTest, TheFontDialogChangesOnlyWhatTheAuthorChanged) {
  struct Case {
    const char* name;
    std::function<void(QFont&)> change;  // nullptr: cancelled
    std::uint8_t style;
    bool sizeChanges;
    const char* fontName;
  };
  // The dialog names a family that two foundries make "Family [Foundry]".
  const Case cases[] = {
      {"no change", [](QFont&) {}, 0, false, "Arial"},
      {"bold", [](QFont& f) { f.setBold(true); }, 1, false, "Arial"},
      {"larger", [](QFont& f) { f.setPointSize(f.pointSize() + 8); }, 0, true, "Arial"},
      {"another family", [](QFont& f) { f.setFamily(QStringLiteral("Quillory Mono Test")); }, 0, false,
       "Quillory Mono Test"},
      {"another family of two foundries",
       [](QFont& f) { f.setFamily(QStringLiteral("Quillory Mono Test [Fonderia]")); }, 0, false, "Quillory Mono Test"},
      {"the same family from another foundry", [](QFont& f) { f.setFamily(f.family() + QStringLiteral(" [Fonderia]")); },
       0, false, "Arial"},
      {"cancelled", nullptr, 0, false, "Arial"},
  };
  for (const Case& c : cases) {
    EditingCommands editing(services, *frameSet, doc, editingWindow());
    ASSERT_NE(editing.Text(), nullptr) << c.name;
    const int sizeBefore = editing.Text()->GetSize();
    answer = c.change;
    shownText = 0;
    refocused = 0;
    editing.ChooseFont();
    select(0, 0, 0, 3);
    TAEHTextAttributes& now = text();
    EXPECT_EQ(offered.family(), QFontInfo(QFont(QStringLiteral("Arial"))).family()) << c.name;
    EXPECT_EQ(now.GetFontStyle(), c.style) << c.name;
    EXPECT_EQ(now.GetSize() != sizeBefore, c.sizeChanges) << c.name;
    EXPECT_EQ(now.GetFontName(), QString::fromLatin1(c.fontName)) << c.name;
    EXPECT_EQ(shownText, c.change ? 1 : 0) << c.name;
    EXPECT_EQ(refocused, 1) << c.name;
    // Each command leaves the text as it found it for the next.
    while (aeh::UndoList(doc).CanUndo()) undo();
    frameSet->SetActiveControl(box);
    select(0, 0, 0, 3);
  }
}

// The font dialog shows the text's weight and slant: an effect ticked there
// (and nothing else) adds that effect alone. A dialog given the font without
// its style showed every text as the family's first style, "Bold Italic",
// and ticking "Sottolineato" made plain text bold and italic too: the dialog
// looks the style up by its name in the program's language, which the
// family's styles do not bear.
TEST_F(EditingServicesTest, TheFontDialogShowsTheTextsWeightAndSlant) {
  struct Italian {
    QTranslator translator;
    Italian() {
      if (translator.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
    }
    ~Italian() { QCoreApplication::removeTranslator(&translator); }
  } italian;
  ASSERT_FALSE(italian.translator.isEmpty());
  QFontDialog dialog;
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  QFont preset;
  EditingWindow window = editingWindow();
  window.ChooseFont = [&](const QFont& shown) -> std::optional<EditingWindow::FontChoice> {
    dialog.setCurrentFont(shown);
    preset = dialog.currentFont();
    QFont chosen = preset;
    chosen.setUnderline(true);
    return EditingWindow::FontChoice{preset, chosen};
  };
  struct Case {
    const char* name;
    std::uint8_t before;
  };
  const Case cases[] = {{"plain", 0}, {"bold", 1}, {"italic", 2}, {"bold and italic", 3}};
  for (const Case& c : cases) {
    if (c.before) text().SetFontStyle(c.before);
    aeh::UndoList(doc).Clear();
    EditingCommands editing(services, *frameSet, doc, window);
    editing.ChooseFont();
    EXPECT_EQ(preset.bold(), (c.before & 1) != 0) << c.name << " " << preset.styleName().toStdString();
    EXPECT_EQ(preset.italic(), (c.before & 2) != 0) << c.name << " " << preset.styleName().toStdString();
    select(0, 0, 0, 3);
    EXPECT_EQ(text().GetFontStyle(), c.before | 4) << c.name;
    show("<Z S0 >uno due tre");
    frameSet->SetActiveControl(box);
    select(0, 0, 0, 3);
  }
}

// A ruler drag writes whole numbers in the ruler's unit, only for the markers
// moved, and leaves the focus where the drag left it.
TEST_F(EditingServicesTest, ARulerDragWritesOnlyTheMovedMarkersInWholeNumbers) {
  EditingCommands editing(services, *frameSet, doc, editingWindow());
  para().SetUnit(1);
  para().SetFirstIndent(3);
  para().SetRightMargin(4);
  editing.ApplyRuler({.Left = 12.9f});
  EXPECT_NEAR(para().GetLeftMargin(), 13, 0.2);
  EXPECT_NEAR(para().GetFirstIndent(), 3, 0.2);
  EXPECT_NEAR(para().GetRightMargin(), 4, 0.2);
  EXPECT_EQ(refocused, 0);
  EXPECT_EQ(shownText, 1);
}

// A marker takes the whole number its hint shows. The ruler reads the
// paragraph back from whole pixels (13 mm is 12.96 there, -10 mm -10.05): a
// marker pressed and let go where it stood keeps the margin as it was.
TEST_F(EditingServicesTest, ARulerMarkerTakesTheValueItsHintShows) {
  EditingCommands editing(services, *frameSet, doc, editingWindow());
  struct Case {
    float first, left, right;
  };
  for (const Case& c : {Case{10, 3, 23}, Case{-10, 13, 12}, Case{7, 45, 3}}) {
    para().SetUnit(1);
    para().SetFirstIndent(c.first);
    para().SetLeftMargin(c.left);
    para().SetRightMargin(c.right);
    // As the main window shows the caret paragraph, then each marker let go.
    ruler.SetIndent(para().GetFirstIndent());
    ruler.SetMargLeft(para().GetLeftMargin());
    ruler.SetMargRight(para().GetRightMargin());
    EXPECT_EQ(ruler.Caption(), QStringLiteral("%1  [%2:%3]").arg(c.first).arg(c.left).arg(c.right));
    editing.ApplyRuler({.First = ruler.Indent()});
    editing.ApplyRuler({.Left = ruler.MargLeft()});
    editing.ApplyRuler({.First = ruler.Indent(), .Left = ruler.MargLeft()});
    editing.ApplyRuler({.Right = ruler.MargRight()});
    EXPECT_NEAR(para().GetFirstIndent(), c.first, 0.2) << c.left;
    EXPECT_NEAR(para().GetLeftMargin(), c.left, 0.2) << c.left;
    EXPECT_NEAR(para().GetRightMargin(), c.right, 0.2) << c.left;
  }
  // Dropped 10.58 mm in: the hint says 11.
  ruler.SetMargLeft(10.58f);
  EXPECT_TRUE(ruler.Caption().contains(QStringLiteral("[11:")));
  editing.ApplyRuler({.Left = ruler.MargLeft()});
  EXPECT_NEAR(para().GetLeftMargin(), 11, 0.2);
}

// The hanging marker moves the left margin and the first line together: one
// undo step takes both back (the first line was left off the page's edge).
TEST_F(EditingServicesTest, AHangingMarkerDragIsUndoneInOneStep) {
  EditingCommands editing(services, *frameSet, doc, editingWindow());
  para().SetUnit(1);
  para().SetFirstIndent(3);
  para().SetLeftMargin(5);
  const int before = static_cast<int>(steps().size());
  editing.ApplyRuler({.First = -14.6f, .Left = 22.3f});
  EXPECT_NEAR(para().GetFirstIndent(), -15, 0.2);
  EXPECT_NEAR(para().GetLeftMargin(), 22, 0.2);
  EXPECT_EQ(static_cast<int>(steps().size()), before + 1);
  undo();
  EXPECT_NEAR(para().GetFirstIndent(), 3, 0.2);
  EXPECT_NEAR(para().GetLeftMargin(), 5, 0.2);
}

// The ruler works in millimetres: a drag, or an indent button, takes the
// paragraphs into them, and its one undo step gives the paragraph back its
// own unit with its lengths (a paragraph of a style in inches differed from
// its style ever after).
TEST_F(EditingServicesTest, UndoingARulerDragOrAnIndentButtonGivesBackTheParagraphsOwnUnit) {
  EditingCommands editing(services, *frameSet, doc, editingWindow());
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"first line", [&] { editing.ApplyRuler({.First = 5}); }},
      {"left margin", [&] { editing.ApplyRuler({.Left = 20}); }},
      {"hanging", [&] { editing.ApplyRuler({.First = -10, .Left = 20}); }},
      {"right margin", [&] { editing.ApplyRuler({.Right = 15}); }},
      {"more indent", [&] { editing.IncreaseIndent(); }},
      {"less indent", [&] { editing.DecreaseIndent(); }},
  };
  for (const auto& [name, command] : commands) {
    para().SetUnit(umInches);
    para().SetLeftMargin(0.5f);
    para().SetFirstIndent(0.6f);
    const std::string before = stored();
    const qsizetype stepsBefore = steps().size();
    command();
    EXPECT_EQ(para().GetUnit(), umMillimeters) << name;
    EXPECT_NE(stored(), before) << name;
    EXPECT_EQ(steps().size(), stepsBefore + 1) << name;
    undo();
    EXPECT_EQ(para().GetUnit(), umInches) << name;
    EXPECT_EQ(stored(), before) << name;
  }
}

// Outside edit mode the commands find nothing to change, yet give the focus
// back to the text.
TEST_F(EditingServicesTest, AReadOnlyEditorKeepsItsText) {
  EditingCommands editing(services, *frameSet, doc, editingWindow());
  const std::string before = stored();
  frameSet->ReadOnly = true;
  EXPECT_EQ(editing.Text(), nullptr);
  EXPECT_EQ(editing.Paragraphs(), nullptr);
  editing.SetFontStyle(1, true);
  editing.SetAlignment(2);
  editing.IncreaseIndent();
  EXPECT_EQ(refocused, 3);
  frameSet->ReadOnly = false;
  EXPECT_EQ(stored(), before);
  EXPECT_FALSE(aeh::UndoList(doc).CanUndo());
}

// The link command on a selection: the chooser's new address goes into the
// box's page and on the selection; on a linked selection the link comes off
// without the chooser.
TEST_F(EditingServicesTest, TheLinkCommandLinksAnUnlinkedSelectionAndUnlinksALinkedOne) {
  LinkEditing links(services, *frameSet, doc, linkWindow());
  EXPECT_TRUE(links.DefineTextLink(3));
  EXPECT_EQ(chooserRuns, 1);
  select(0, 1, 0, 1);
  TAEHoggetto* linked = text().GetLinkTarget();
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->Kind(), TOggettiHel::internetLink);
  EXPECT_EQ(linked->GetName(), "http://www.esempio.it");

  select(0, 0, 0, 3);
  frameSet->SetActiveControl(box);
  EXPECT_TRUE(links.DefineTextLink(0));
  EXPECT_EQ(chooserRuns, 1);
  select(0, 1, 0, 1);
  EXPECT_EQ(text().GetLinkTarget(), nullptr);
}

// "Collegamento a pagina seguente" steps over deleted pages to the next live
// one.
TEST_F(EditingServicesTest, TheFollowingPageLinkStepsOverDeletedPages) {
  TAEHoggetto* deleted = addPage(doc, "<Z S0 >cancellata");
  TAEHoggetto* next = addPage(doc, "<Z S0 >seguente");
  deleted->SetSubtype(3);
  ASSERT_TRUE(deleted->IsDeleted());
  LinkEditing links(services, *frameSet, doc, linkWindow());
  caret(0, 3);
  links.LinkFollowingPage();
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_NE(stored().find("continua..."), std::string::npos) << stored();
  bool found = false;
  for (int p = 0; p < static_cast<int>(box->Paragraphs.size()) && !found; ++p) {
    caret(p, 2);
    if (const TAEHoggetto* target = text().GetLinkTarget()) {
      EXPECT_EQ(target->Index(), next->Index());
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

} // namespace
