// The floating frame dialog and the remarks dialog: what OK writes into a new
// and an existing object, what Cancel leaves, the page a frame may not show,
// the remark's escapes and author line, and the window link of subtype 13.

#include "dialogs/links/widgets/window_features_panel.h"
#include "dialogs/properties/widgets/floating_frame_dialog.h"
#include "dialogs/properties/widgets/remarks_dialog.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "foundation/widgets/spin_edit.h"
#include "frame_set_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

// Drives the floating frame and remarks dialogs as an author would, but without running them
// modally: a test builds a small document, sets the dialog's public fields, calls FormShow,
// changes widgets or calls click handlers, and then reads the record bytes. The host made here
// answers the target chooser with a lambda that logs the mode asked for and returns whatever
// chosen points at. It holds addresses of fixture members, so a test may pick the target after the
// dialog is built, and those members must outlive the dialog. New objects stay owned by the dialog
// until a test moves them out.
PropertyDialogHost hostOf(TAEHset& doc, TAEHtesto* current, TAEHoggetto** chosen, std::vector<ChooserMode>* modes) {
  PropertyDialogHost h;
  h.Document = &doc;
  h.Links.Document = &doc;
  h.Links.CurrentPageInstance = [current] { return current; };
  h.ChooseTarget = [chosen, modes](const LinkTargetRequest& request, QWidget*) {
    modes->push_back(request.Mode);
    LinkTargetChoice choice;
    // A null target plays the author who gives up the chooser: the mode is still logged, but Ok is
    // false and the dialog receives no page.
    choice.Ok = *chosen != nullptr;
    choice.Chosen = *chosen;
    return choice;
  };
  return h;
}

class FloatingFrameDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three pages give the numbers 0, 1 and 2 that the tests use for the holding page, the preview
    // page and the stored page.
    for (const char* title : {"Zero", "Uno", "Due"}) pages.page(title);
  }
  std::unique_ptr<TFFloat> dialog(TAEHoggetto* object, int holding) {
    auto d = std::make_unique<TFFloat>(hostOf(pages.doc, nullptr, &chosen, &modes));
    // The object and the holding page are assigned after construction, so the constructor cannot
    // see them. FormShow has to come last, because the tests read the title, the loaded fields and
    // the preview page straight after it.
    d->Oggetto = object;
    d->HoldingPage = holding;
    d->FormShow();
    return d;
  }
  PagesDocument pages;
  TAEHoggetto* chosen = nullptr;
  std::vector<ChooserMode> modes;
  testing_support::MessageScript messages;
};

TEST_F(FloatingFrameDialogTest, NewFrameWritesEveryFieldAndStartsOnAnotherPage) {
  auto d = dialog(nullptr, 0);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Inserisci cornice indipendente"));
  EXPECT_TRUE(d->CBpercent->isChecked());
  EXPECT_FALSE(d->CBuseframeset->isChecked());
  // The holding page is 0: the preview starts on page 1.
  EXPECT_EQ(d->PreviewPage(), 1);
  d->Ename->setText(QStringLiteral("riquadro"));
  d->EditX->SetValue(80);
  d->EditY->SetValue(60);
  d->EditMH->SetValue(5);
  d->EditMW->SetValue(7);
  d->CBscroll->setChecked(true);
  d->SetMarginColor(0x00112233);
  // The chooser's answer is set only now, which works because the host keeps the address of
  // chosen. This is the page at index 2, and the record must name it by that number in
  // StatFloatingPage.
  chosen = aeh::ObjectAt(pages.doc, 0, 2);
  d->BscegliPagClick();
  // Comparing the whole vector checks the mode and also that the button asked exactly once.
  EXPECT_EQ(modes, std::vector<ChooserMode>{ChooserMode::PropertyPage});
  d->BOkClick();
  ASSERT_EQ(d->result(), QDialog::Accepted);
  ASSERT_TRUE(d->NewObject);
  const ObjectRecord& r = std::as_const(*d->NewObject).Record();
  EXPECT_EQ(d->NewObject->Kind(), TOggettiHel::inputStat);
  EXPECT_EQ(r.u8(rec::Subtype), 18);
  EXPECT_EQ(r.str(rec::field::Name, 79), "riquadro");
  EXPECT_EQ(r.i16(rec::field::FloatWidth), 80);
  EXPECT_EQ(r.i16(rec::field::FloatHeight), 60);
  // The percent box was never touched, so its initial tick is stored as 1, and the sizes 80 and 60
  // are to be read as percentages.
  EXPECT_EQ(r.u8(rec::field::FloatPercent), 1);
  EXPECT_EQ(r.u8(rec::field::FloatMarginHeight), 5);
  EXPECT_EQ(r.u8(rec::field::FloatMarginWidth), 7);
  EXPECT_EQ(r.u8(rec::field::FloatScrolling), 1);
  EXPECT_EQ(r.i32(rec::field::FloatMarginColor), 0x00112233);
  EXPECT_EQ(r.i32(rec::field::StatFloatingPage), 2);
  EXPECT_EQ(r.i32(104), 0);
  // OK only builds the object. It stays outside the document until the caller takes it from
  // NewObject and registers it.
  EXPECT_FALSE(d->NewObject->Registered());
}

// The check reads the page that holds the frame: page 0 may be shown by a
// frame on page 1, and no page may show itself.
TEST_F(FloatingFrameDialogTest, AFrameNeverShowsThePageThatHoldsIt) {
  // A holding page of -1 matches no page number, so page 0 is accepted there, while the same page
  // 0 is refused when the holder is page 0. This keeps "unknown" apart from the first page.
  struct Case {
    const char* name;
    int holding;
    int shown;
    bool refused;
  } cases[] = {
      {"page 0 in a frame on page 1", 1, 0, false},
      {"page 1 in a frame on page 1", 1, 1, true},
      {"page 0 in a frame on page 0", 0, 0, true},
      {"holding page unknown", -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The message script belongs to the fixture and would keep the box of an earlier round: the
    // third case would then count two boxes instead of one.
    messages.clear();
    auto d = dialog(nullptr, c.holding);
    d->ShowPreviewPage(c.shown);
    d->BOkClick();
    EXPECT_EQ(d->NewObject == nullptr, c.refused);
    // A QDialog's result starts at 0, which is Rejected, so for a refused page this shows that OK
    // did not accept the dialog. It does not tell whether the window was closed.
    EXPECT_EQ(d->result(), c.refused ? QDialog::Rejected : QDialog::Accepted);
    ASSERT_EQ(messages.boxes().size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Non è possibile inserire la pagina in sé stessa."));
    }
  }
}

TEST_F(FloatingFrameDialogTest, PercentClampsOnlyWhenABoxIsClicked) {
  auto d = dialog(nullptr, -1);
  // The percent box is ticked from the start, yet neither SetValue nor OK brings 250 down to 100:
  // the record keeps 250.
  d->EditX->SetValue(250);
  d->BOkClick();
  EXPECT_EQ(std::as_const(*d->NewObject).Record().i16(rec::field::FloatWidth), 250);

  auto e = dialog(nullptr, -1);
  e->EditX->SetValue(250);
  e->EditY->SetValue(300);
  // Calling the handler without changing the tick is enough to limit both sizes, 250 and 300, to
  // 100.
  e->CBpercentClick();
  EXPECT_EQ(e->EditX->Value(), 100);
  EXPECT_EQ(e->EditY->Value(), 100);
}

TEST_F(FloatingFrameDialogTest, ExistingFrameLoadsAndCancelLeavesItAlone) {
  auto made = dialog(nullptr, 0);
  made->Ename->setText(QStringLiteral("f"));
  made->CBuseframeset->setChecked(true);
  made->ShowPreviewPage(2);
  made->WrapperPanel1->SetHtmlText(QStringLiteral("frameborder=0"));
  made->BOkClick();
  // The dialogs take the object to edit as a raw pointer, so the frame is moved out of its maker
  // and kept by the test for as long as the second dialog uses it.
  std::unique_ptr<TAEHoggetto> frame = std::move(made->NewObject);
  ASSERT_TRUE(frame->AttrBlock());
  // This has to be a copy. A reference would follow any change to the frame, and the comparison
  // after Cancel would then compare the record with itself.
  const ObjectRecord before = std::as_const(*frame).Record();

  auto d = dialog(frame.get(), -1);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Proprietà cornice indipendente"));
  EXPECT_EQ(d->Ename->text(), QStringLiteral("f"));
  EXPECT_TRUE(d->CBuseframeset->isChecked());
  EXPECT_EQ(d->PreviewPage(), 2);
  EXPECT_EQ(d->WrapperPanel1->GetHtmlText(), QStringLiteral("frameborder=0"));
  d->Ename->setText(QStringLiteral("altro"));
  d->BAnnullaClick();
  EXPECT_TRUE(std::as_const(*frame).Record() == before);
}

class RemarksDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pages.page("Zero");
    // The target is set from the start, so the page chooser succeeds here unless a test clears it,
    // unlike the frame fixture, whose chosen page starts null.
    target = pages.page("Bersaglio");
    instance = aeh::ObjectAt(pages.doc, 0, 0)->NewTesto(0, nullptr, nullptr);
  }
  std::unique_ptr<TFcommenti> dialog(TAEHoggetto* object, int sheet) {
    auto d = std::make_unique<TFcommenti>(hostOf(pages.doc, instance.get(), &target, &modes));
    d->Oggetto = object;
    d->InitialSheet = sheet;
    d->UserName = QStringLiteral("mario");
    d->AskWindowName = [this]() -> std::optional<QString> {
      ++asked;
      // An empty queue plays a cancelled question, which differs from an empty string in the
      // queue: that is an answer without a name. Each answer is used once, and asked counts the
      // cancelled questions too.
      if (names.empty()) return std::nullopt;
      QString name = names.front();
      names.erase(names.begin());
      return name;
    };
    d->FormShow();
    return d;
  }
  PagesDocument pages;
  TAEHoggetto* target = nullptr;
  // Members are destroyed in reverse order, so the page instance goes before the document in pages
  // that it was made from.
  std::unique_ptr<TAEHtesto> instance;
  std::vector<ChooserMode> modes;
  std::vector<QString> names;
  int asked = 0;
  testing_support::MessageScript messages;
};

TEST_F(RemarksDialogTest, RemarkIsEscapedWithItsAuthorAndShownBackUnchanged) {
  auto d = dialog(nullptr, TFcommenti::Annotazione);
  EXPECT_EQ(d->Eannot->text(), QStringLiteral("mario"));
  d->MemoAnn->setPlainText(QStringLiteral("a <b> & c\nseconda"));
  d->CBinhtml->setChecked(true);
  d->BOkClick();
  ASSERT_TRUE(d->NewObject);
  TAEHoggetto& remark = *d->NewObject;
  EXPECT_EQ(remark.Kind(), TOggettiHel::shortObj);
  EXPECT_EQ(remark.Subtype(), 10);
  // The content is the author, a CR LF, then the text: "<b>" becomes "&lt;b&gt;", the ampersand
  // becomes "&#38;", and the memo's single line feed becomes CR LF. Loading has to undo each of
  // these steps, or every OK would escape the text once more.
  EXPECT_EQ(remark.ContentBytes(), QByteArray("mario\r\na &lt;b&gt; &#38; c\r\nseconda"));
  EXPECT_EQ(std::as_const(remark).Record().u8(17), 1);

  // The remark still belongs to the first dialog, which must therefore stay alive while this one
  // edits it.
  auto e = dialog(&remark, 0);
  EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica annotazioni"));
  EXPECT_EQ(e->Eannot->text(), QStringLiteral("mario"));
  EXPECT_EQ(e->MemoAnn->toPlainText(), QStringLiteral("a <b> & c\nseconda"));
  e->MemoAnn->setPlainText(QStringLiteral("cambiato"));
  e->BAnnullaClick();
  EXPECT_EQ(remark.ContentBytes(), QByteArray("mario\r\na &lt;b&gt; &#38; c\r\nseconda"));
}

TEST_F(RemarksDialogTest, RemarkWithoutAnEarlyLineEndLoadsWholeIntoTheMemo) {
  std::unique_ptr<TAEHoggetto> remark = std::make_unique<TAEHoggetto>();
  remark->SetKind(TOggettiHel::shortObj);
  remark->SetDocument(&pages.doc);
  remark->Clear();
  remark->SetSubtype(10);
  // The first line end comes at index 60, too late to close an author line. The x's are therefore
  // not taken for a name: all the text goes into the memo, and the author field shows the dialog's
  // user name.
  const QByteArray longLine(60, 'x');
  remark->SetContent(longLine + "\r\nfine");
  auto d = dialog(remark.get(), 0);
  EXPECT_EQ(d->Eannot->text(), QStringLiteral("mario"));
  EXPECT_EQ(d->MemoAnn->toPlainText(), QString::fromLatin1(longLine + "\nfine"));
  d->BOkClick();
  // After OK the content does have an author line, "mario" and a CR LF in front of the long line,
  // so the next load can split it.
  EXPECT_TRUE(remark->ContentBytes().startsWith("mario\r\n" + longLine));
}

// A remark or program opened again takes the keyboard in its text, as a new
// one does: what the author typed went into the author's name.
TEST_F(RemarksDialogTest, AnObjectOpenedAgainTakesTheKeyboardInItsText) {
  for (const int subtype : {10, 12}) {
    SCOPED_TRACE(subtype);
    std::unique_ptr<TAEHoggetto> object = std::make_unique<TAEHoggetto>();
    object->SetKind(TOggettiHel::shortObj);
    object->SetDocument(&pages.doc);
    object->Clear();
    object->SetSubtype(subtype);
    object->SetContent("anna\r\ntesto");
    auto d = dialog(object.get(), 0);
    // For a window that is not shown, focusWidget gives the child that would take the keyboard on
    // activation, so the check needs no visible dialog.
    EXPECT_EQ(d->focusWidget(), subtype == 10 ? static_cast<QWidget*>(d->MemoAnn) : d->MemoProg);
  }
  auto fresh = dialog(nullptr, TFcommenti::Annotazione);
  EXPECT_EQ(fresh->focusWidget(), fresh->MemoAnn);
}

// F1 opens the program's help from every sheet, as in the other property
// dialogs: in the remarks dialog it did nothing.
TEST_F(RemarksDialogTest, F1OpensTheHelpFromEverySheet) {
  for (const int sheet : {TFcommenti::Annotazione, TFcommenti::Html, TFcommenti::LanciaFinestra}) {
    SCOPED_TRACE(sheet);
    PropertyDialogHost host = hostOf(pages.doc, instance.get(), &target, &modes);
    int helped = 0;
    QWidget* asking = nullptr;
    host.ShowHelp = [&](QWidget* dialog) {
      ++helped;
      asking = dialog;
    };
    // The dialog is built here and not through the fixture's helper because that helper makes its
    // own host and leaves no place to add ShowHelp.
    TFcommenti d(host);
    d.InitialSheet = sheet;
    d.FormShow();
    // The key goes to the field that would hold the focus, since a text field could swallow it
    // before the dialog sees it. A sheet without such a field gets the key itself.
    QWidget* field = d.PageControl1->currentWidget()->focusWidget();
    QTest::keyClick(field ? field : d.PageControl1->currentWidget(), Qt::Key_F1);
    EXPECT_EQ(helped, 1);
    EXPECT_EQ(asking, &d);
    // With Ctrl it is no help key.
    QTest::keyClick(d.PageControl1->currentWidget(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(helped, 1);
  }
}

TEST_F(RemarksDialogTest, HtmlAndProgramSheets) {
  auto d = dialog(nullptr, TFcommenti::Html);
  EXPECT_EQ(d->PageControl1->indexOf(d->TSprog), -1);  // never offered for a new object
  d->WrapperPanel1->SetHtmlText(QStringLiteral("<script>x()</script>"));
  d->BOkClick();
  TAEHoggetto& html = *d->NewObject;
  EXPECT_EQ(html.Subtype(), 11);
  ASSERT_TRUE(html.AttrBlock());
  // The block is four zero bytes followed by the 20 characters of the markup. The length is given
  // because a QByteArray built from a plain C string would end at the first zero.
  EXPECT_EQ(*html.AttrBlock(), QByteArray("\0\0\0\0<script>x()</script>", 4 + 20));
  EXPECT_FALSE(html.HasContent());

  std::unique_ptr<TAEHoggetto> program = std::make_unique<TAEHoggetto>();
  program->SetKind(TOggettiHel::shortObj);
  program->SetDocument(&pages.doc);
  program->Clear();
  program->SetSubtype(12);
  program->SetContent("cgi-bin/conta");
  // The sheet number passed here does not decide: subtype 12 brings up the program sheet, which a
  // new object does not have.
  auto e = dialog(program.get(), 0);
  EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica programma"));
  EXPECT_EQ(e->PageControl1->currentWidget(), e->TSprog);
  EXPECT_EQ(e->MemoProg->toPlainText(), QStringLiteral("cgi-bin/conta"));
  e->MemoProg->setPlainText(QStringLiteral("uno\ndue"));
  e->BOkClick();
  // A program gets no author line in front, unlike a remark; only its line ends are turned into CR
  // LF.
  EXPECT_EQ(program->ContentBytes(), QByteArray("uno\r\ndue"));
}

TEST_F(RemarksDialogTest, WindowLinkMakesItsPageLocalSpecialLink) {
  auto d = dialog(nullptr, TFcommenti::LanciaFinestra);
  d->BscegliPagClick();
  EXPECT_EQ(modes, std::vector<ChooserMode>{ChooserMode::PageOrAddress});
  EXPECT_EQ(d->LabelPag->text(), QStringLiteral("(") + QString::fromStdString(target->GetName()) + QStringLiteral(")"));
  d->RBcornice->setChecked(true);
  // Ticking a radio button from code does not raise its clicked signal, so the handler is called
  // by hand.
  d->RGsepClick();
  // No name yet: the question is asked until one is given; cancelling it
  // keeps the dialog open.
  d->BOkClick();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(d->NewObject);
  // The empty answer makes the dialog ask again, and the second answer, "destra", is the one
  // stored.
  names = {QString(), QStringLiteral("destra")};
  d->BOkClick();
  ASSERT_TRUE(d->NewObject);
  TAEHoggetto& launcher = *d->NewObject;
  EXPECT_EQ(launcher.Subtype(), 13);
  const ObjectRef local = std::as_const(launcher).Record().i32(rec::shortobj::Number);
  // The number in the launcher is resolved by the page instance, where the special link lives. The
  // window's name, mode and target are in that link, not in the launcher.
  TAEHoggetto* window = instance->ObjectByRef(local);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Kind(), TOggettiHel::speclink);
  EXPECT_EQ(window->Subtype(), 1);
  const ObjectRecord& w = std::as_const(*window).Record();
  EXPECT_EQ(w.u8(rec::speclink::Mode), 1);
  EXPECT_EQ(w.str(rec::speclink::WindowName, 27), "destra");
  EXPECT_EQ(w.i32(rec::speclink::Target), target->GetRef());
}

// Choosing the frame of the same name hides the separate window's features:
// the page button and the name field beside them stretched over the whole
// sheet, the name a bare field as wide as the dialog.
TEST_F(RemarksDialogTest, TheFrameNameKeepsThePageButtonsWidth) {
  auto d = dialog(nullptr, TFcommenti::LanciaFinestra);
  window_layout::showDefault(*d);
  // The width is taken while the window's features still show, as the measure for the layout once
  // they are hidden.
  const int button = d->BscegliPag->width();
  d->RBcornice->setChecked(true);
  d->RGsepClick();
  window_layout::settle(*d);
  ASSERT_TRUE(d->EditN->isVisible());
  EXPECT_EQ(d->BscegliPag->width(), button);
  EXPECT_LT(window_layout::widthShare(d->EditN, *d), 0.5);
}

TEST_F(RemarksDialogTest, ClosingOffersEachSeparateWindowOnce) {
  const auto addLink = [this](int mode, const char* name) {
    auto link = std::make_unique<TAEHoggetto>();
    link->SetKind(TOggettiHel::speclink);
    link->SetDocument(&pages.doc);
    link->Clear();
    link->SetSubtype(1);
    link->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
    link->Record().setStr(rec::speclink::WindowName, 27, name);
    TAEHoggetto::RegisterInSet(std::move(link));
  };
  addLink(2, "zeta");
  addLink(4, "alfa");
  addLink(7, "zeta");
  addLink(1, "cornice");
  auto d = dialog(nullptr, TFcommenti::LanciaFinestra);
  // Modes 2, 4 and 7 count as separate windows, while the mode 1 link is a frame and is left out.
  // The two links named "zeta" give one entry, and "alfa" comes first although it was registered
  // second.
  EXPECT_EQ(d->WindowNames(), (QStringList{QStringLiteral("alfa"), QStringLiteral("zeta")}));
  // The names come when the list drops down.
  d->PageControl2->setCurrentWidget(d->TSchiudi);
  d->show();
  d->EfinNome->showPopup();
  d->EfinNome->hidePopup();
  ASSERT_EQ(d->EfinNome->count(), 2);
  EXPECT_EQ(d->EfinNome->itemText(0), QStringLiteral("alfa"));

  // The list offers names without taking the place of the name typed: a list
  // opened and closed again left the first name to be stored.
  for (const QString& typed : {QStringLiteral("mia"), QStringLiteral("zeta")}) {
    auto e = dialog(nullptr, TFcommenti::LanciaFinestra);
    e->PageControl2->setCurrentWidget(e->TSchiudi);
    e->show();
    // "mia" is not in the list and "zeta" is its second entry, so a popup that fell back to the
    // first name would show as "alfa" in either round.
    e->EfinNome->setEditText(typed);
    e->EfinNome->showPopup();
    e->EfinNome->hidePopup();
    // The count stays at 2 in the second round as well, although OK in the first round left a link
    // named "mia" on the page instance: a link that closes a window does not offer its name.
    EXPECT_EQ(e->EfinNome->count(), 2);
    EXPECT_EQ(e->EfinNome->currentText(), typed);
    e->BOkClick();
    ASSERT_TRUE(e->NewObject);
    const TAEHoggetto* window = instance->ObjectByRef(e->NewObject->Record().i32(rec::shortobj::Number));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::as_const(*window).Record().str(rec::speclink::WindowName, 27), typed.toStdString());
  }
}

// A separate window opened from the page being edited, not yet stored in the
// document, is offered for closing too.
TEST_F(RemarksDialogTest, ClosingOffersAWindowJustOpenedOnThePage) {
  auto d = dialog(nullptr, TFcommenti::LanciaFinestra);
  d->BscegliPagClick();
  names = {QStringLiteral("finestrella")};
  d->BOkClick();
  ASSERT_TRUE(d->NewObject);
  // The second dialog shares only the document and the page instance with the first, so the name
  // can reach it only through the link that OK left on the instance.
  auto e = dialog(nullptr, TFcommenti::LanciaFinestra);
  EXPECT_EQ(e->WindowNames(), QStringList{QStringLiteral("finestrella")});
}

// Every caption shows whole at the default font, on every sheet.
TEST_F(FloatingFrameDialogTest, EveryTextShowsWhole) {
  auto d = dialog(nullptr, 0);
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*d, QStringLiteral("floating_frame")), QStringList());
  EXPECT_EQ(window_layout::captionsReadAsMarkup(*d), QStringList());
}

} // namespace
