// The special-links dialog: the subtype and target mode each tab writes, the
// window name and features, the names it insists on, the cart and plug-in
// streams, the chooser of new links, and errors during the commit, which are
// reported and never confirmed.

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/window_features_panel.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/cart_order.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "foundation/widgets/spin_edit.h"
#include "frame_set_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

using namespace framefx;

std::unique_ptr<TAEHoggetto> specialLink(TAEHset& doc) {
  std::unique_ptr<TAEHoggetto> link(new TAEHoggetto);
  link->SetKind(TOggettiHel::speclink);
  link->SetDocument(&doc);
  link->Clear();
  link->InitDefaults();
  link->SetSubtype(1);
  link->Record().setI32(rec::speclink::Anchor, -1);
  return link;
}

std::string storedName(const TAEHoggetto& link) {
  return link.Record().str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity);
}

class SpecialLinksDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { page = pages.page("Pagina"); }

  // The dialog on an existing link (no chooser runs on OK).
  std::unique_ptr<TFLinkSpec> editing(TAEHoggetto& link, SpecialLinkDialogMode mode = SpecialLinkDialogMode::Edit) {
    auto d = std::make_unique<TFLinkSpec>(host());
    d->Mode = mode;
    d->Link = &link;
    d->FormShow();
    return d;
  }
  std::unique_ptr<TFLinkSpec> fresh(SpecialLinkDialogMode mode) {
    auto d = std::make_unique<TFLinkSpec>(host());
    d->Mode = mode;
    d->RunChooser = [this](const LinkTargetRequest& request) {
      requests.push_back(request.Mode);
      LinkTargetChoice choice;
      choice.Ok = chooserOk;
      choice.Chosen = chooserOk ? page : nullptr;
      choice.Anchor = 3;
      return choice;
    };
    d->OnApplyLink = [this](TAEHoggetto& link, std::unique_ptr<TAEHoggetto>& owned) {
      applied.push_back(&link);
      if (applyFails) throw std::runtime_error("selezione perduta");
      return true;
    };
    d->ReleaseLinkButton = [this] { ++released; };
    d->FormShow();
    return d;
  }
  LinkDialogHost host() {
    LinkDialogHost h;
    h.Document = &pages.doc;
    return h;
  }

  PagesDocument pages;
  TAEHoggetto* page = nullptr;
  testing_support::MessageScript messages;
  std::vector<ChooserMode> requests;
  std::vector<TAEHoggetto*> applied;
  bool chooserOk = true;
  bool applyFails = false;
  int released = 0;
};

TEST_F(SpecialLinksDialogTest, EachTabWritesItsSubtypeAndTargetMode) {
  struct Case {
    const char* name;
    std::function<void(TFLinkSpec&)> choose;
    int subtype, mode;
  };
  const std::vector<Case> cases = {
      {"normal in place", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSnormal); d.RGnormal->SetItemIndex(1); }, 1, 0},
      {"normal to an anchor", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSnormal); d.RGnormal->SetItemIndex(0); }, 1, 5},
      {"new browser window", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSnormal); d.RGnormal->SetItemIndex(2); }, 1, 3},
      {"flying window", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSfinestra); d.RGpopup->SetItemIndex(0); d.DatiFinPanel1->SetNome("Info"); }, 1, 2},
      {"popup", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSfinestra); d.RGpopup->SetItemIndex(1); d.DatiFinPanel1->SetNome("Info"); }, 1, 4},
      {"mouseover popup", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSfinestra); d.RGpopup->SetItemIndex(2); d.DatiFinPanel1->SetNome("Info"); }, 1, 7},
      {"other frame", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TScornice); d.EditNome->setText("destra"); }, 1, 1},
      {"anchor", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSancora); d.Eancora->SetValue(4); }, 1, 6},
      {"keyword search", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSvarie); d.RGvarie->SetItemIndex(0); }, 3, 0},
      {"print frame", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSvarie); d.RGvarie->SetItemIndex(4); }, 9, 0},
      {"cart", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSvarie); d.RGvarie->SetItemIndex(5); }, 11, 0},
      {"close window", [](TFLinkSpec& d) { d.PageControl1->setCurrentWidget(d.TSchiudiFinestra); }, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
    auto d = editing(*link);
    c.choose(*d);
    d->BOkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(d->Errors.isEmpty());
    EXPECT_EQ(link->Subtype(), c.subtype);
    if (c.subtype != 1) continue;
    EXPECT_EQ(link->Record().u8(rec::speclink::Mode), c.mode);
  }
}

TEST_F(SpecialLinksDialogTest, AJumpToAnAnchorHasNoFramesChoice) {
  std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
  auto d = editing(*link);
  d->PageControl1->setCurrentWidget(d->TSnormal);
  d->RGnormal->SetItemIndex(0);
  d->RGnormalClick();
  EXPECT_FALSE(d->RGappare->isEnabled());
  d->RGnormal->SetItemIndex(1);
  d->RGnormalClick();
  EXPECT_TRUE(d->RGappare->isEnabled());
}

// A new link starts on the anchor tab, which can be confirmed when the page
// the editor shows holds an anchor; its stored text names the anchor by its
// object reference, as it names any object.
TEST_F(SpecialLinksDialogTest, TheAnchorTabOffersTheAnchorsOfThePageShown) {
  objectViewsOnPages(pages.doc);
  FakeClock clock;
  TAEHoggetto* anchor = addMarker(pages.doc, rec::shortobj::AnchorSubtype, 2);
  const struct {
    const char* name;
    TAEHoggetto* page;
    bool anchors;
  } cases[] = {
      {"a page with an anchor", pages.page("qui " + marker(anchor->GetRef()) + " fine"), true},
      {"a page without", pages.page("nessuna ancora"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = shownFrameSet(pages.doc, clock);
    editor->SetMainPageNumber(c.page->Index());
    LinkDialogHost h = host();
    h.MainEditor = editor.get();
    h.CurrentPageInstance = [&editor]() -> TAEHtesto* {
      TAEHbox* box = editor->MainPageBox();
      return box ? box->PageInstance() : nullptr;
    };
    ASSERT_NE(h.CurrentPageInstance(), nullptr);
    TFLinkSpec d(h);
    d.Mode = SpecialLinkDialogMode::New;
    d.FormShow();
    ASSERT_EQ(d.PageControl1->currentWidget(), d.TSancora);
    EXPECT_EQ(d.BOk->isEnabled(), c.anchors);
    EXPECT_EQ(d.LabelAncora->text().startsWith(QStringLiteral("Ancora: si inserisce")), c.anchors)
        << d.LabelAncora->text().toStdString();
  }
}

TEST_F(SpecialLinksDialogTest, AWindowKeepsItsFeaturesAndItsNameAsTyped) {
  std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
  auto d = editing(*link);
  d->PageControl1->setCurrentWidget(d->TSfinestra);
  d->RGpopup->SetItemIndex(1);
  d->DatiFinPanel1->SetNome(QStringLiteral("mia finestra"));
  d->DatiFinPanel1->CBlt->setChecked(true);
  d->DatiFinPanel1->Eleft->SetValue(-10);
  d->DatiFinPanel1->CBstatu->setChecked(true);
  messages.answer(platform::ResultYes);
  d->BOkClick();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith(QStringLiteral("Hai definito un identificatore")));
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(storedName(*link), "mia finestra");
  const TWindowFeatures f = TWindowFeatures::FromStream(link->ContentBytes());
  EXPECT_EQ(f.Left, -10);
  EXPECT_TRUE(f.StatusBar());
  EXPECT_EQ(f.Width, 400);

  // Opened again, the link shows its tab, its pop-up kind and its features.
  auto again = editing(*link);
  EXPECT_EQ(again->PageControl1->currentWidget(), again->TSfinestra);
  EXPECT_EQ(again->RGpopup->ItemIndex(), 1);
  EXPECT_EQ(again->DatiFinPanel1->Nome(), QStringLiteral("mia finestra"));
  EXPECT_EQ(again->DatiFinPanel1->Eleft->Value(), -10);
  EXPECT_TRUE(again->DatiFinPanel1->CBstatu->isChecked());
}

TEST_F(SpecialLinksDialogTest, AWindowWithoutANameCannotBeConfirmed) {
  std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
  auto d = editing(*link);
  d->show();
  d->PageControl1->setCurrentWidget(d->TSfinestra);
  d->DatiFinPanel1->SetNome(QString());
  d->BOkClick();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Devi fornire un nome per la cornice/frame o per la finestra"));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->result(), 0);
}

TEST_F(SpecialLinksDialogTest, ClosingThePrincipalWindowStoresAnchorMinusTwo) {
  std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
  auto d = editing(*link);
  d->PageControl1->setCurrentWidget(d->TSchiudiFinestra);
  d->Echiudif->setEditText(QStringLiteral("Info"));
  d->CBchiudi->setChecked(true);
  d->BOkClick();
  EXPECT_EQ(link->Subtype(), 2);
  EXPECT_EQ(link->Record().i32(rec::speclink::Anchor), -2);
  EXPECT_EQ(storedName(*link), "Info");
}

// "Chiudi finestra" offers the windows the document's links open, each once
// and sorted, when its list drops down; the name typed stays until the
// author chooses one.
TEST_F(SpecialLinksDialogTest, ClosingOffersTheWindowsOfTheDocument) {
  const auto addLink = [this](int subtype, int mode, const char* name) {
    std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
    link->SetSubtype(subtype);
    link->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
    link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, name);
    TAEHoggetto::RegisterInSet(std::move(link));
  };
  addLink(1, 2, "Info");
  addLink(1, 4, "Aiuto");
  addLink(1, 7, "Info");
  addLink(1, 1, "cornice");
  addLink(2, 2, "chiusa");
  std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
  auto d = editing(*link);
  d->show();
  d->PageControl1->setCurrentWidget(d->TSchiudiFinestra);
  d->Echiudif->setEditText(QStringLiteral("mia"));
  d->Echiudif->showPopup();
  d->Echiudif->hidePopup();
  ASSERT_EQ(d->Echiudif->count(), 2);
  EXPECT_EQ(d->Echiudif->itemText(0), QStringLiteral("Aiuto"));
  EXPECT_EQ(d->Echiudif->itemText(1), QStringLiteral("Info"));
  EXPECT_EQ(d->Echiudif->currentText(), QStringLiteral("mia"));
  // Dropped down again, the list is not filled twice.
  d->Echiudif->showPopup();
  d->Echiudif->hidePopup();
  EXPECT_EQ(d->Echiudif->count(), 2);
  d->Echiudif->setCurrentIndex(1);
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(link->Subtype(), 2);
  EXPECT_EQ(storedName(*link), "Info");
}

// The frame to print is typed below the commands of "Varie": typing it
// chooses "stampa frame:", so the link prints that frame rather than opening
// the keyword search chosen at first.
TEST_F(SpecialLinksDialogTest, TypingTheFrameToPrintChoosesPrintFrame) {
  std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
  auto d = editing(*link);
  d->show();
  QApplication::setActiveWindow(d.get());
  d->PageControl1->setCurrentWidget(d->TSvarie);
  ASSERT_EQ(d->RGvarie->ItemIndex(), 0);
  d->Eframeprint->setFocus();
  QTest::keyClicks(d->Eframeprint, QStringLiteral("destra"));
  EXPECT_EQ(d->RGvarie->ItemIndex(), 4);
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(link->Subtype(), 9);
  EXPECT_EQ(storedName(*link), "destra");
}

// The product code shows red while it holds a character a code cannot.
TEST_F(SpecialLinksDialogTest, AProductCodeWithSpecialCharactersShowsRed) {
  auto d = fresh(SpecialLinkDialogMode::NewCart);
  const auto red = [&] { return d->Eproductcode->palette().color(QPalette::Base) == QColor(Qt::red); };
  EXPECT_FALSE(red()) << d->Eproductcode->text().toStdString();
  for (const char* code : {"libro 1", "1libro", "libro-1"}) {
    d->Eproductcode->setText(QString::fromLatin1(code));
    EXPECT_TRUE(red()) << code;
  }
  d->Eproductcode->setText(QStringLiteral("libro_1"));
  EXPECT_FALSE(red());
}

TEST_F(SpecialLinksDialogTest, EveryTextShowsWhole) {
  std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
  auto d = editing(*link);
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*d, QStringLiteral("special_links")), QStringList());
  EXPECT_EQ(window_layout::captionsReadAsMarkup(*d), QStringList());
}

// The sheets do not fit the dialog's width: the tab bar's arrows lead to
// every one of them, also after another sheet was chosen, new or edited, and
// "Auto import" appears only for a link of its kind.
TEST_F(SpecialLinksDialogTest, EverySheetCanBeReachedWhenTheTabsDoNotFit) {
  std::unique_ptr<TAEHoggetto> product = specialLink(pages.doc);
  std::unique_ptr<TAEHoggetto> autoImport = specialLink(pages.doc);
  autoImport->SetSubtype(static_cast<int>(SpecialLinkSubtype::AutoImport));
  autoImport->SetContent(QByteArray("capitolo.htm"));
  struct Case {
    const char* name;
    std::unique_ptr<TFLinkSpec> dialog;
    bool autoImportShown;
  };
  Case cases[] = {
      {"new link", fresh(SpecialLinkDialogMode::New), false},
      {"product link", editing(*product, SpecialLinkDialogMode::EditProductLink), false},
      {"auto import link", editing(*autoImport), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFLinkSpec& d = *c.dialog;
    QTabBar* bar = d.PageControl1->tabBar();
    const int autoImportAt = d.PageControl1->indexOf(d.TSht);
    EXPECT_EQ(autoImportAt >= 0 && bar->isTabVisible(autoImportAt), c.autoImportShown);
    d.resize(300, d.height());
    d.show();
    d.PageControl1->setCurrentWidget(d.TSnormal);
    // The arrows sit together at the bar's right end.
    QToolButton* right = nullptr;
    int arrowsStart = bar->width();
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
      if (button->arrowType() == Qt::RightArrow) right = button;
      arrowsStart = std::min(arrowsStart, button->x());
    }
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(right->isVisible()) << "the sheets fit the dialog: nothing to scroll";
    int last = bar->count() - 1;
    while (last >= 0 && !bar->isTabVisible(last)) --last;
    for (int click = 0; click < 20 && right->isEnabled(); ++click) right->click();
    const QRect shown = bar->tabRect(last);
    EXPECT_GE(shown.left(), 0);
    EXPECT_LE(shown.right(), arrowsStart) << "the last sheet stays out of reach";
    EXPECT_EQ(bar->tabAt(shown.center()), last);
  }
  cases[2].dialog->PageControl1->setCurrentWidget(cases[2].dialog->TSht);
  cases[2].dialog->BOkClick();
  EXPECT_EQ(autoImport->Subtype(), static_cast<int>(SpecialLinkSubtype::AutoImport));
  EXPECT_EQ(autoImport->ContentBytes(), QByteArray("capitolo.htm"));
}

TEST_F(SpecialLinksDialogTest, CartAndPluginStreams) {
  std::unique_ptr<TAEHoggetto> cart = specialLink(pages.doc);
  auto d = editing(*cart);
  d->PageControl1->setCurrentWidget(d->TSCarrello);
  d->Eproductcode->setText(QStringLiteral("A12"));
  d->Eprice->setText(QStringLiteral("9.50"));
  d->Ecurrency->setText(QStringLiteral("€"));
  d->Edescription->setText(QStringLiteral("l'album è"));
  d->BOkClick();
  EXPECT_EQ(cart->Subtype(), 7);
  // The article's lines in the document's code page, in the order the cart
  // script and the reader's cart read: code, price, currency, description.
  EXPECT_EQ(cart->ContentBytes(), QByteArray("A12\r\n9.50\r\n\x80\r\nl&#180;album \xe8\r\n"));
  const CartArticle article = ReadCartArticle(cart->ContentBytes(), aeh::TextCodePage(pages.doc));
  EXPECT_EQ(article.Currency, QStringLiteral("€"));
  EXPECT_DOUBLE_EQ(article.UnitPrice, 9.5);
  auto again = editing(*cart);
  EXPECT_EQ(again->Ecurrency->text(), QStringLiteral("€"));
  EXPECT_EQ(again->Eprice->text(), QStringLiteral("9.50"));
  // Without currency and description the article is still whole for the cart.
  again->PageControl1->setCurrentWidget(again->TSCarrello);
  again->Ecurrency->clear();
  again->Edescription->clear();
  again->BOkClick();
  const CartArticle bare = ReadCartArticle(cart->ContentBytes(), aeh::TextCodePage(pages.doc));
  EXPECT_DOUBLE_EQ(bare.UnitPrice, 9.5);
  EXPECT_TRUE(bare.Currency.isEmpty());
  EXPECT_TRUE(bare.Description.isEmpty());
  EXPECT_EQ(editing(*cart)->Edescription->text(), QString());

  const QByteArray stream = TFLinkSpec::PluginStream(QStringLiteral("mio"), QStringLiteral("riga uno\nriga due\n  "),
                                                     QStringLiteral("<script></script>\n"));
  EXPECT_EQ(stream, QByteArray("mio\r\n\r\nriga uno\r\nriga due\r\n$$qorv-heads$$\r\n<script></script>"));
  QString id, text, head;
  TFLinkSpec::ReadPluginStream(stream + "\r\n$$qorv-future$$\r\nnon letto", id, text, head);
  EXPECT_EQ(id, QStringLiteral("mio"));
  EXPECT_EQ(text, QStringLiteral("riga uno\nriga due"));
  EXPECT_EQ(head, QStringLiteral("<script></script>"));

  // Typed on the plug-in tab, the link is kept in the document's code page;
  // a stream the program once wrote in UTF-8 still reads back.
  std::unique_ptr<TAEHoggetto> plugin = specialLink(pages.doc);
  auto p = editing(*plugin);
  p->PageControl1->setCurrentWidget(p->TSplugin);
  p->EpluginID->setText(QStringLiteral("mio"));
  p->EmemoPluginLT->setPlainText(QStringLiteral("javascript:vai('città')"));
  p->BOkClick();
  EXPECT_EQ(plugin->ContentBytes(), QByteArray("mio\r\n\r\njavascript:vai('citt\xe0')\r\n$$qorv-heads$$"));
  EXPECT_EQ(editing(*plugin)->EmemoPluginLT->toPlainText(), QStringLiteral("javascript:vai('città')"));
  TFLinkSpec::ReadPluginStream("mio\r\n\r\ncitt\xc3\xa0\r\n$$qorv-heads$$", id, text, head,
                               aeh::TextCodePage(pages.doc));
  EXPECT_EQ(text, QStringLiteral("città"));
}

TEST_F(SpecialLinksDialogTest, ANewLinkRunsTheChooserAndIsApplied) {
  auto d = fresh(SpecialLinkDialogMode::New);
  d->PageControl1->setCurrentWidget(d->TSnormal);
  d->RGnormal->SetItemIndex(1);
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(requests, std::vector<ChooserMode>{ChooserMode::LinkWithAnchor});
  ASSERT_NE(d->NewLink, nullptr);
  EXPECT_EQ(d->NewLink->Kind(), TOggettiHel::speclink);
  EXPECT_EQ(applied, std::vector<TAEHoggetto*>{d->NewLink.get()});
  EXPECT_EQ(d->NewLink->Record().i32(rec::speclink::Target), page->GetRef());
  EXPECT_EQ(d->NewLink->Record().i32(rec::speclink::Anchor), 3);

  // A cancelled chooser releases the main window's link button.
  chooserOk = false;
  auto cancelled = fresh(SpecialLinkDialogMode::New);
  cancelled->PageControl1->setCurrentWidget(cancelled->TSnormal);
  cancelled->BOkClick();
  EXPECT_EQ(released, 1);
}

TEST_F(SpecialLinksDialogTest, APriceTheCartCannotReadIsRefusedOnOk) {
  std::unique_ptr<TAEHoggetto> cart = specialLink(pages.doc);
  auto d = editing(*cart);
  d->show();
  d->PageControl1->setCurrentWidget(d->TSCarrello);
  for (const char* typed : {"abc", "", "12,50 euro", "€"}) {
    SCOPED_TRACE(typed);
    messages.clear();
    d->Eprice->setText(QString::fromUtf8(typed));
    d->BOkClick();
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.boxes()[0].icon, platform::MessageIcon::Error);
    EXPECT_TRUE(messages.boxes()[0].text.startsWith(QStringLiteral("Prezzo non valido: ") + QString::fromUtf8(typed)));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
    EXPECT_EQ(cart->Subtype(), 1);
  }
  // Prices written the Italian way are what the cart reads.
  for (const char* typed : {"12,5", "1.234,50", "€ 3"}) {
    SCOPED_TRACE(typed);
    messages.clear();
    auto ok = editing(*cart);
    ok->PageControl1->setCurrentWidget(ok->TSCarrello);
    ok->Eprice->setText(QString::fromUtf8(typed));
    ok->Ecurrency->setText(QStringLiteral("€"));
    ok->Edescription->setText(QStringLiteral("Tè verde"));
    ok->BOkClick();
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(cart->Subtype(), 7);
    EXPECT_NO_THROW(ReadCartArticle(cart->ContentBytes(), aeh::TextCodePage(pages.doc)));
  }
}

TEST_F(SpecialLinksDialogTest, AnErrorDuringTheCommitIsReportedAndNotConfirmed) {
  applyFails = true;
  auto d = fresh(SpecialLinkDialogMode::NewCart);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSCarrello);
  d->BOkClick();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].icon, platform::MessageIcon::Error);
  EXPECT_TRUE(messages.boxes()[0].text.contains(QStringLiteral("selezione perduta")));
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_EQ(d->Errors, QStringList{QStringLiteral("selezione perduta")});
  EXPECT_EQ(d->NewLink, nullptr);
}

TEST_F(SpecialLinksDialogTest, ANewFrameLinkKeepsAConfirmedNameAndAsksForNoOther) {
  auto d = fresh(SpecialLinkDialogMode::NewUnapplied);
  d->PageControl1->setCurrentWidget(d->TScornice);
  d->EditNome->setText(QStringLiteral("1destra"));
  messages.answer(platform::ResultYes);
  int asked = 0;
  d->AskWindowName = [&](QString&) {
    ++asked;
    return false;
  };
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(asked, 0);
  ASSERT_NE(d->NewLink, nullptr);
  EXPECT_EQ(storedName(*d->NewLink), "1destra");
  EXPECT_EQ(d->NewLink->Record().u8(rec::speclink::Mode), 1);
  // A link whose page is chosen without applying it chooses a page alone.
  EXPECT_EQ(requests, std::vector<ChooserMode>{ChooserMode::PropertyPage});
  EXPECT_EQ(d->NewLink->Record().i32(rec::speclink::Target), page->GetRef());
}

} // namespace

namespace {

TEST_F(SpecialLinksDialogTest, TheHtmlTabKeepsTheLinksParametersAndAsksTheHostForPlaceholders) {
  std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
  link->SetAttrBlock(QByteArray(4, '\0') + "target=\"_top\"");
  auto d = editing(*link);
  EXPECT_EQ(d->PageControl2->tabText(1), QStringLiteral("Html"));
  EXPECT_EQ(d->WrapperPanel1->GetHtmlBytes(), "target=\"_top\"");
  // Untouched: the block stays as it was.
  d->PageControl1->setCurrentWidget(d->TSvarie);
  d->BOkClick();
  EXPECT_EQ(*link->AttrBlock(), QByteArray(4, '\0') + "target=\"_top\"");

  std::vector<int> asked;
  LinkDialogHost h = host();
  h.ChooseRif = [&](QObject*, int tipo, std::int32_t& tagg) {
    asked.push_back(tipo);
    tagg = page->GetRef();
  };
  TFLinkSpec second(h);
  second.Mode = SpecialLinkDialogMode::Edit;
  second.Link = link.get();
  second.FormShow();
  second.WrapperPanel1->Form()->BInsLkR->click();
  second.PageControl1->setCurrentWidget(second.TSvarie);
  second.BOkClick();
  EXPECT_EQ(asked, std::vector<int>{22});
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(page->GetRef()));
  EXPECT_EQ(*link->AttrBlock(), QByteArray(4, '\0') + "!RefL:" + hex + "target=\"_top\"");
}

} // namespace

namespace {

// The page button only chooses: the link takes the page on OK, and Cancel
// leaves it as it was.
TEST_F(SpecialLinksDialogTest, ThePageChosenWithThePageButtonGoesInOnlyOnOk) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
    const ObjectRecord before = std::as_const(*link).Record();
    auto d = editing(*link);
    d->RunChooser = [this](const LinkTargetRequest&) {
      LinkTargetChoice choice;
      choice.Ok = true;
      choice.Chosen = page;
      choice.Anchor = 2;
      return choice;
    };
    d->PageControl1->setCurrentWidget(d->TSnormal);
    d->BscegliPagClick();
    EXPECT_TRUE(std::as_const(*link).Record() == before);
    if (!ok) {
      d->BAnnullaClick();
      EXPECT_TRUE(std::as_const(*link).Record() == before);
      continue;
    }
    d->BOkClick();
    EXPECT_EQ(link->Record().i32(rec::speclink::Target), page->GetRef());
    EXPECT_EQ(link->Record().i32(rec::speclink::Anchor), 2);
  }
}

// "Definisci a video..." picks an edited link's anchor in the page shown: the
// chooser opens on anchors, from the link's anchor, and OK leads the link to
// the anchor picked in the page that holds it. A new link has no such button:
// its hints say that OK picks the anchor or the page.
TEST_F(SpecialLinksDialogTest, AnEditedAnchorIsPickedOnScreen) {
  std::unique_ptr<TAEHoggetto> link = specialLink(pages.doc);
  link->Record().setI32(rec::speclink::Anchor, 2);
  link->Record().setI32(rec::speclink::Target, page->GetRef());
  link->Record().setU8(rec::speclink::Mode, 6);
  auto d = editing(*link);
  ASSERT_EQ(d->PageControl1->currentWidget(), d->TSancora);
  EXPECT_TRUE(d->BDefAncora->isVisibleTo(d.get()));
  EXPECT_FALSE(d->LabelAncoraHint->isVisibleTo(d.get()));
  EXPECT_FALSE(d->LabelPagHint->isVisibleTo(d.get()));
  std::vector<LinkTargetRequest> asked;
  d->RunChooser = [&](const LinkTargetRequest& request) {
    asked.push_back(request);
    LinkTargetChoice choice;
    choice.Ok = true;
    choice.Chosen = page;
    choice.Anchor = 7;
    return choice;
  };
  d->BDefAncora->click();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Mode, ChooserMode::Anchor);
  EXPECT_EQ(asked[0].InitialAnchor, 2);
  EXPECT_EQ(d->Eancora->Value(), 7);
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(link->Record().i32(rec::speclink::Anchor), 7);
  EXPECT_EQ(link->Record().i32(rec::speclink::Target), -1);
  EXPECT_EQ(link->Record().u8(rec::speclink::Mode), 6);

  auto made = fresh(SpecialLinkDialogMode::New);
  EXPECT_FALSE(made->BDefAncora->isVisibleTo(made.get()));
  made->PageControl1->setCurrentWidget(made->TSnormal);
  EXPECT_TRUE(made->LabelPagHint->isVisibleTo(made.get()));
}

} // namespace

namespace {

// A page made by the chooser is shown in the editor at once, in place of the
// page whose selection gets the link: the link is placed, naming that page,
// before, and is not touched afterwards (the page left owns it).
TEST_F(SpecialLinksDialogTest, ALinkToANewPageIsPlacedBeforeTheEditorShowsThatPage) {
  auto d = fresh(SpecialLinkDialogMode::New);
  std::vector<std::int32_t> targetsWhenPlaced;
  std::unique_ptr<TAEHoggetto> placedLink;
  d->OnApplyLink = [&](TAEHoggetto& link, std::unique_ptr<TAEHoggetto>& owned) {
    targetsWhenPlaced.push_back(link.Record().i32(rec::speclink::Target));
    placedLink = std::move(owned);
    return true;
  };
  TAEHoggetto* made = nullptr;
  d->RunChooser = [&](const LinkTargetRequest& request) {
    made = pages.page("");
    if (request.OnLink) request.OnLink(made);
    // The editor shows the new page: the page left is stored, its objects go.
    placedLink.reset();
    LinkTargetChoice choice;
    choice.Ok = true;
    choice.NewPage = made->Index();
    return choice;
  };
  d->PageControl1->setCurrentWidget(d->TScornice);
  d->EditNome->setText(QStringLiteral("testo"));
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(targetsWhenPlaced, std::vector<std::int32_t>{made->GetRef()});
  EXPECT_EQ(d->EditedLink(), nullptr);
}

// A radio group of the dialogs answers the keyboard as the system's do: Tab
// comes into it on the item chosen, also when the program chose it, and the
// arrow keys move the choice from there, each move a click of the item (the
// dialogs act on clicks). With nothing chosen Tab comes to the first item
// that can be used.
TEST(RadioGroupKeysTest, TabComesInOnTheChoiceAndTheArrowsMoveIt) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* before = new QLineEdit(&window);
  auto* group = new TRadioGroup(QStringLiteral("Toolbar selezionata:"),
                                {QStringLiteral("Nascondi"), QStringLiteral("Visualizza"), QStringLiteral("Automatica")},
                                &window);
  layout->addWidget(before);
  layout->addWidget(group);
  const QList<QRadioButton*> radios = group->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  int clicks = 0;
  for (QRadioButton* radio : radios) QObject::connect(radio, &QRadioButton::clicked, [&clicks] { ++clicks; });
  group->SetItemIndex(2);
  window.show();
  QApplication::setActiveWindow(&window);
  const auto tabInto = [&] {
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    return QApplication::focusWidget();
  };

  EXPECT_EQ(tabInto(), radios[2]);
  QTest::keyClick(radios[2], Qt::Key_Up);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), radios[1]);
  EXPECT_EQ(clicks, 1);

  group->SetItemIndex(0);
  EXPECT_EQ(tabInto(), radios[0]);
  QTest::keyClick(radios[0], Qt::Key_Down);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(clicks, 2);

  group->ClearSelection();
  group->SetItemEnabled(0, false);
  EXPECT_EQ(tabInto(), radios[1]);
}

} // namespace
