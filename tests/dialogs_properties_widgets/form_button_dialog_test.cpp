// The form-button dialog: what OK writes into a new and an existing button
// (type, texts, picture sizes, the page it changes to), what Cancel leaves,
// the percentages of a picture (also one of size 0), and the parameters a
// text plug-in is started with.

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/properties/widgets/form_button_dialog.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "foundation/widgets/spin_edit.h"
#include "frame_set_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

// Checks the form-button dialog by calling its handlers directly and reading the button's record
// afterwards. A new button comes back unregistered in Made, while an existing one is changed in
// place and Made stays null. The host's two choosers answer from fixture members: a null page or
// picture plays a cancelled choice. Pictures made by this helper are not registered, so the number
// of live images in the document shows whether OK took one over. The last tests follow the caption
// into the parameters and the process of a text plug-in.
std::unique_ptr<TAEHoggetto> newImage(TAEHset& doc, int width, int height) {
  auto image = std::make_unique<TAEHoggetto>();
  image->SetKind(TOggettiHel::immagine);
  image->SetDocument(&doc);
  image->Clear();
  image->InitDefaults();
  // The sizes are written after InitDefaults, so that no default can replace them, and are
  // narrowed to the 16 bits the record keeps.
  image->Record().setI16(rec::picture::Width, static_cast<std::int16_t>(width));
  image->Record().setI16(rec::picture::Height, static_cast<std::int16_t>(height));
  return image;
}

class FormButtonDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* title : {"Zero", "Uno", "Due"}) pages.page(title);
  }
  PropertyDialogHost host() {
    PropertyDialogHost h;
    h.Document = &pages.doc;
    h.Links.Document = &pages.doc;
    // Both lambdas capture the fixture and look at its members when called, so a test can set the
    // page or the picture before or after building the dialog.
    h.ChooseTarget = [this](const LinkTargetRequest& request, QWidget*) {
      modes.push_back(request.Mode);
      LinkTargetChoice choice;
      choice.Ok = chosenPage != nullptr;
      choice.Chosen = chosenPage;
      return choice;
    };
    h.ChooseImage = [this](const ImageRequest&, QWidget*) {
      ImageChoice choice;
      if (!offeredImage) return choice;
      choice.Ok = true;
      // The picture is handed over, which leaves offeredImage empty: a second request is answered
      // as cancelled unless the test offers another one. Chosen is taken from Fresh afterwards,
      // because offeredImage is null by then.
      choice.Fresh = std::move(offeredImage);
      choice.Chosen = choice.Fresh.get();
      return choice;
    };
    return h;
  }
  std::unique_ptr<TFbottoni> dialog(TAEHoggetto* button, const QString& caption = {}) {
    auto d = std::make_unique<TFbottoni>(host());
    d->Button = button;
    d->DefaultCaption = caption;
    d->FormShow();
    return d;
  }
  // A registered button of the document, as a page would hold it.
  TAEHoggetto* button(int subtype) {
    auto b = std::make_unique<TAEHoggetto>();
    b->SetKind(TOggettiHel::bottoneCGI);
    b->SetDocument(&pages.doc);
    b->Clear();
    b->InitDefaults();
    b->SetSubtype(subtype);
    b->Record().setStr(rec::field::ButtonCaption, 79, "Invia");
    b->Record().setStr(rec::field::Name, 79, "go");
    // In both fields -1 means none: no picture, and no page to change to. Page numbers start at 0,
    // so 0 could not serve for that.
    b->Record().setI32(rec::field::ButtonPicture, -1);
    b->Record().setI32(rec::field::ButtonTarget, -1);
    // The document owns the button from here on, and the tests keep only the raw pointer.
    return TAEHoggetto::RegisterInSet(std::move(b));
  }
  int images() const { return aeh::LiveCount(pages.doc, static_cast<int>(TOggettiHel::immagine)); }

  PagesDocument pages;
  TAEHoggetto* chosenPage = nullptr;
  std::unique_ptr<TAEHoggetto> offeredImage;
  std::vector<ChooserMode> modes;
  testing_support::MessageScript messages;
};

TEST_F(FormButtonDialogTest, EveryTextShowsWhole) {
  auto d = dialog(nullptr);
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*d, QStringLiteral("form_button")), QStringList());
  EXPECT_EQ(window_layout::captionsReadAsMarkup(*d), QStringList());
}

TEST_F(FormButtonDialogTest, ANewButtonWithoutPictureOrPageSendsTheForm) {
  // The caption holds both kinds of character that OK replaces. The blank before "<" and the one
  // put in its place give two blanks before "ora", and ">" leaves one at the end.
  auto d = dialog(nullptr, QStringLiteral("Cerca \"subito\" <ora>"));
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Inserisci pulsante di modulo"));
  EXPECT_EQ(d->RGtipo->ItemIndex(), 0);
  EXPECT_EQ(d->RGesteso->ItemIndex(), 0);
  EXPECT_FALSE(d->CBpercent->isEnabled());
  // The dialog is never shown here, and isVisible would be false for any of its children, so the
  // test asks whether the preview was hidden explicitly.
  EXPECT_TRUE(d->InsiemeCornici1->isHidden());
  d->Ename->setText(QStringLiteral("cerca"));
  d->WrapperPanel1->SetHtmlText(QStringLiteral("class=\"grande\""));
  d->BOkClick();
  ASSERT_EQ(d->result(), 1);
  ASSERT_TRUE(d->Made);
  EXPECT_FALSE(d->Made->Registered());
  const ObjectRecord& r = std::as_const(*d->Made).Record();
  EXPECT_EQ(d->Made->Kind(), TOggettiHel::bottoneCGI);
  EXPECT_EQ(r.u8(rec::Subtype), 1);
  EXPECT_EQ(r.i32(rec::field::ButtonPicture), -1);
  EXPECT_EQ(r.i32(rec::field::ButtonTarget), -1);
  // Typographic quotes, and markup characters made blanks.
  EXPECT_EQ(r.str(rec::field::ButtonCaption, 79), "Cerca \x94subito\x94  ora ");
  EXPECT_EQ(r.str(rec::field::Name, 79), "cerca");
  ASSERT_NE(d->Made->AttrBlock(), nullptr);
  EXPECT_TRUE(d->Made->AttrBlock()->contains("class=\"grande\""));
}

// The type group offers send and reset; a clear button shows no type and
// keeps its own until one is chosen.
TEST_F(FormButtonDialogTest, TheTypeChosenGivesTheSubtype) {
  // In the shown and chosen columns, 0 is send and 1 is reset, written as subtypes 1 and 3. A
  // shown value of -1 means that no item is selected.
  struct Case {
    const char* name;
    int stored;
    int shown;
    int chosen;  // -1: left as shown
    int written;
  } cases[] = {
      {"send stays send", 1, 0, -1, 1},
      {"send made reset", 1, 0, 1, 3},
      {"reset stays reset", 3, 1, -1, 3},
      {"clear left alone", 4, -1, -1, 4},
      {"clear made reset", 4, -1, 1, 3},
      {"clear made send", 4, -1, 0, 1},
      {"old send (2) is written as send", 2, 0, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAEHoggetto* b = button(c.stored);
    auto d = dialog(b);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Proprietà pulsante di modulo"));
    EXPECT_EQ(d->RGtipo->ItemIndex(), c.shown);
    if (c.chosen >= 0) d->RGtipo->SetItemIndex(c.chosen);
    d->BOkClick();
    EXPECT_EQ(d->result(), 1);
    EXPECT_EQ(d->Made, nullptr);
    // With no item selected, OK must leave the subtype alone: 4 stays 4. An old 2 shows as item 0
    // and is therefore written back as 1, even if nothing was touched.
    EXPECT_EQ(b->Subtype(), c.written);
    EXPECT_EQ(std::as_const(*b).Record().str(rec::field::ButtonCaption, 79), "Invia");
  }
}

TEST_F(FormButtonDialogTest, PicturePercentagesFollowItsOwnSize) {
  offeredImage = newImage(pages.doc, 200, 50);
  const int before = images();
  auto d = dialog(nullptr);
  d->BScegliImgClick();
  ASSERT_TRUE(d->ButtonImage);
  EXPECT_TRUE(d->CBpercent->isEnabled());
  EXPECT_EQ(d->EditX->Value(), 200);
  EXPECT_EQ(d->EditY->Value(), 50);
  d->EditX->SetValue(100);
  d->EditY->SetValue(25);
  // The values are converted when the tick changes: 100 of 200 pixels and 25 of 50 both read 50.
  // Unticking multiplies back to 100 and 25.
  d->CBpercent->setChecked(true);
  EXPECT_EQ(d->EditX->Value(), 50);
  EXPECT_EQ(d->EditY->Value(), 50);
  d->CBpercent->setChecked(false);
  EXPECT_EQ(d->EditX->Value(), 100);
  EXPECT_EQ(d->EditY->Value(), 25);
  d->CBpercent->setChecked(true);
  d->BOkClick();
  ASSERT_TRUE(d->Made);
  // The picture the dialog was handed is registered by OK.
  EXPECT_EQ(images(), before + 1);
  const ObjectRecord& r = std::as_const(*d->Made).Record();
  EXPECT_EQ(d->Made->AuxObject(), d->ButtonImage.get());
  // The record keeps pixels for both the picture's own size and the shown size, even in percent
  // mode. The percent flag only decides how they are displayed, so the 50 % seen on reopening is
  // worked out again from 100 of 200 and 25 of 50.
  EXPECT_EQ(r.i16(rec::field::ButtonOwnWidth), 200);
  EXPECT_EQ(r.i16(rec::field::ButtonOwnHeight), 50);
  EXPECT_EQ(r.i16(rec::field::ButtonShownWidth), 100);
  EXPECT_EQ(r.i16(rec::field::ButtonShownHeight), 25);
  EXPECT_EQ(r.u8(rec::field::ButtonPercent), 1);

  // Shown again, the button reads 50 % and 50 %.
  TAEHoggetto* stored = TAEHoggetto::RegisterInSet(std::move(d->Made));
  auto again = dialog(stored);
  EXPECT_TRUE(again->CBpercent->isChecked());
  EXPECT_EQ(again->EditX->Value(), 50);
  EXPECT_EQ(again->EditY->Value(), 50);
  // The reopened dialog refers to the very picture the button holds, not to a copy.
  EXPECT_EQ(again->ButtonImage.get(), stored->AuxObject());
}

// A picture whose own size is 0 has no base for a percentage: it reads as
// 100 % and gives 0 pixels, never a division by zero.
TEST_F(FormButtonDialogTest, AZeroSizedPictureHasNoPercentage) {
  EXPECT_EQ(PixelsToPercent(30, 0), 100);
  EXPECT_EQ(PercentToPixels(70, 0), 0);
  // With a real base the two functions undo each other: 75 * 100 / 150 is 50, and 50 * 150 / 100
  // is 75.
  EXPECT_EQ(PixelsToPercent(75, 150), 50);
  EXPECT_EQ(PercentToPixels(50, 150), 75);

  offeredImage = newImage(pages.doc, 0, 40);
  auto d = dialog(nullptr);
  d->BScegliImgClick();
  d->EditX->SetValue(30);
  d->EditY->SetValue(20);
  d->CBpercent->setChecked(true);
  EXPECT_EQ(d->EditX->Value(), 100);
  EXPECT_EQ(d->EditY->Value(), 50);
  d->BOkClick();
  ASSERT_TRUE(d->Made);
  const ObjectRecord& r = std::as_const(*d->Made).Record();
  // The width typed as 30 does not survive: it turns into 100 % of a width of 0, which is 0
  // pixels. The height goes its usual way, 20 of 40 to 50 % and back to 20.
  EXPECT_EQ(r.i16(rec::field::ButtonShownWidth), 0);
  EXPECT_EQ(r.i16(rec::field::ButtonShownHeight), 20);
}

TEST_F(FormButtonDialogTest, APictureDroppedOrCancelledLeavesTheDocumentAlone) {
  const int before = images();
  offeredImage = newImage(pages.doc, 20, 20);
  {
    // The dialog lives in a block of its own, so it and the picture it was handed are gone before
    // the images are counted.
    auto d = dialog(nullptr);
    d->BScegliImgClick();
    d->BAnnullaClick();
    // Cancel ends with 2, not with QDialog's usual 0, so a caller can tell it from a dialog that
    // was never answered.
    EXPECT_EQ(d->result(), 2);
    EXPECT_FALSE(d->Made);
  }
  EXPECT_EQ(images(), before);
  offeredImage = newImage(pages.doc, 20, 20);
  auto d = dialog(nullptr);
  d->BScegliImgClick();
  d->BNoImgClick();
  EXPECT_FALSE(d->CBpercent->isEnabled());
  d->BOkClick();
  ASSERT_TRUE(d->Made);
  EXPECT_EQ(std::as_const(*d->Made).Record().i32(rec::field::ButtonPicture), -1);
  EXPECT_EQ(images(), before);
}

TEST_F(FormButtonDialogTest, CancelLeavesAnExistingButtonAsItWas) {
  TAEHoggetto* b = button(3);
  const ObjectRecord before = std::as_const(*b).Record();
  // A page is offered so that the choice really succeeds and the dialog has a target to discard.
  // With a cancelled chooser the test would prove less.
  chosenPage = aeh::ObjectAt(pages.doc, 0, 2);
  auto d = dialog(b);
  d->Ecaption->setText(QStringLiteral("Altro"));
  d->RGesteso->SetItemIndex(1);
  d->RGestesoClick();
  d->BAnnullaClick();
  EXPECT_EQ(d->result(), 2);
  EXPECT_TRUE(std::as_const(*b).Record() == before);
  EXPECT_FALSE(b->HasAttrBlock());
}

TEST_F(FormButtonDialogTest, ChangingPageNeedsAChosenPage) {
  // "cambia pagina" without a page sends the form.
  auto d = dialog(nullptr);
  d->RGesteso->SetItemIndex(1);
  // Choosing the second item opens the page chooser by itself, so one request is logged without a
  // click on the page button. Here it is cancelled, since no page is set.
  d->RGestesoClick();
  EXPECT_EQ(modes, std::vector<ChooserMode>{ChooserMode::PropertyPage});
  EXPECT_TRUE(d->BscegliPag->isEnabled());
  d->BOkClick();
  ASSERT_TRUE(d->Made);
  EXPECT_EQ(std::as_const(*d->Made).Record().i32(rec::field::ButtonTarget), -1);

  // With a page the identifier names it, and stays so.
  chosenPage = aeh::ObjectAt(pages.doc, 0, 2);
  auto e = dialog(nullptr);
  e->RGesteso->SetItemIndex(1);
  e->RGestesoClick();
  EXPECT_EQ(e->TargetPage, chosenPage);
  EXPECT_EQ(e->Ename->text(), QStringLiteral("pagid2"));
  EXPECT_FALSE(e->InsiemeCornici1->isHidden());
  e->Ename->setText(QStringLiteral("altro"));
  // While a page is the target, the identifier is derived from it, "pagid" and the page number. A
  // typed name is put back at once.
  e->EnameChange();
  EXPECT_EQ(e->Ename->text(), QStringLiteral("pagid2"));
  e->BOkClick();
  ASSERT_TRUE(e->Made);
  const ObjectRecord& r = std::as_const(*e->Made).Record();
  EXPECT_EQ(r.i32(rec::field::ButtonTarget), 2);
  EXPECT_EQ(r.str(rec::field::Name, 79), "pagid2");

  // Going back to sending the form drops the page, and the preview goes.
  TAEHoggetto* stored = TAEHoggetto::RegisterInSet(std::move(e->Made));
  auto f = dialog(stored);
  EXPECT_EQ(f->RGesteso->ItemIndex(), 1);
  EXPECT_EQ(f->TargetPage, chosenPage);
  f->RGesteso->SetItemIndex(0);
  f->RGestesoClick();
  EXPECT_TRUE(f->InsiemeCornici1->isHidden());
  EXPECT_FALSE(f->BscegliPag->isEnabled());
  f->BOkClick();
  EXPECT_EQ(std::as_const(*stored).Record().i32(rec::field::ButtonTarget), -1);
}

TEST_F(FormButtonDialogTest, AStoredPageThatIsNoObjectLeavesNoTarget) {
  TAEHoggetto* b = button(1);
  // No object of this small document has the number 0x77. The lookup must end in a null target,
  // and OK then writes -1 rather than keeping a number that leads nowhere.
  b->Record().setI32(rec::field::ButtonTarget, 0x00000077);
  auto d = dialog(b);
  EXPECT_EQ(d->TargetPage, nullptr);
  d->BOkClick();
  EXPECT_EQ(std::as_const(*b).Record().i32(rec::field::ButtonTarget), -1);
}

TEST_F(FormButtonDialogTest, APluginGetsTheCaptionAndTheFontTailByteForByte) {
  // Inside the quoted caption each quote is doubled, as the expected string shows. The plug-in's
  // own switches come first and the font tail last.
  EXPECT_EQ(ButtonPluginParameters(QStringLiteral("-t png"), QStringLiteral("Il \"mio\" tasto"),
                                   QString::fromLatin1(DefaultButtonPluginTail)),
            QStringLiteral("-t png /Icaption=\"Il \"\"mio\"\" tasto\" /Ifont=\"Arial\" /Isize=10 "
                           "/Icolor=#000000 /Ibg=#FFFFFF /Ib=0 /Ii=0 "));
  // A plug-in named "debug" shows what it would be started with.
  auto d = dialog(nullptr, QStringLiteral("Vai"));
  d->TextPlugins = {QStringLiteral("/usr/bin/testo"), QStringLiteral("-a"), QStringLiteral("DEBUG"),
                    QStringLiteral("-b")};
  // TextPlugins is a flat list of pairs, program and switches, so index 1 takes the third and
  // fourth entries. Index 2 lies past the end and must do nothing, which is why one box is
  // expected after two calls.
  d->RunImagePlugin(1);
  d->RunImagePlugin(2);  // no such plug-in
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text,
            QStringLiteral("DEBUG | -b /Icaption=\"Vai\" /Ifont=\"Arial\" /Isize=10 /Icolor=#000000 /Ibg=#FFFFFF "
                           "/Ib=0 /Ii=0 "));
}

// The caption reaches the plug-in as one argument, its quotes and blanks as
// typed; the switches after it stay arguments of their own.
TEST_F(FormButtonDialogTest, APluginProgramGetsTheCaptionAsOneArgument) {
  QTemporaryDir folder;
  const QString received = folder.filePath(QStringLiteral("ricevuti.txt"));
  const QString program = folder.filePath(QStringLiteral("disegna.sh"));
  {
    // The block closes the script before it is run. Until then its text may still be in the
    // buffer, and a system may refuse to execute a file that is open for writing.
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The quoted "$@" passes each argument on unsplit, and printf writes one per line, so blanks
    // inside an argument can be told from the gaps between arguments.
    file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n").arg(received).toUtf8());
  }
  ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  auto d = dialog(nullptr, QStringLiteral("Vai"));
  d->Ecaption->setText(QStringLiteral("Il \"mio\"  tasto"));
  d->TextPlugins = {program, QStringLiteral("-t \"due parole\"")};
  // The output file is read straight after this call, so RunImagePlugin must not return before the
  // program has ended.
  d->RunImagePlugin(0);
  QFile file(received);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList arguments = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  // Nine switches and the path of the picture to write make ten lines, and splitting after the
  // last line end adds an empty eleventh entry.
  ASSERT_EQ(arguments.size(), 11);
  EXPECT_EQ(arguments.mid(0, 9),
            (QStringList{"-t", "due parole", "/Icaption=Il \"mio\"  tasto", "/Ifont=Arial", "/Isize=10", "/Icolor=#000000",
                         "/Ibg=#FFFFFF", "/Ib=0", "/Ii=0"}));
  EXPECT_TRUE(arguments.at(9).endsWith(QStringLiteral(".gif")));
}

} // namespace
