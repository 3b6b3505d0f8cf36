// The main window's print commands: the menus and the toolbar offer them; the
// first print on a machine sets up the printer (proposing the document's own
// PDF) and goes on to the print dialog; a file chosen for another document is
// not written over; "Stampa tutte" prints every page in the default order into the PDF
// file of the profile; the default-order editor saves the order in the
// document and the page tree shows it; the margins and the printer set-up
// are kept in the profile; a printer error is told once; the editor prints
// the page it shows after the printer dialog.

#include "document/widgets/ordered_tree.h"
#include "document/document_access.h"
#include "foundation/option_store.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "foundation/widgets/tool_bar.h"
#include "main_form_fixture.h"
#include "dialogs/links/widgets/print_dialog.h"
#include "dialogs/links/widgets/program_printing.h"
#include "dialogs/links/widgets/separate_window.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/export_dialog.h"
#include "printed_pdf.h"
#include "../foundation/modal_dialogs.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPageSetupDialog>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace main_form_testing;
using printed_pdf::wordsOfPdf;

// A stored hypertext of three pages, each named and holding its words.
void writePages(const QString& file) {
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::New(doc);
  for (const char* words : {"alfa primo", "beta secondo", "gamma terzo"}) {
    auto page = std::unique_ptr<TAEHoggetto>(new TAEHtesto);
    page->SetKind(TOggettiHel::testoHtml);
    page->SetDocument(&doc);
    page->Clear();
    page->InitDefaults();
    page->SetContent(QByteArray("<Z S0 >") + words + QByteArray(1, '\0'));
    page->SetName(std::string(words, std::strchr(words, ' ')));
    ASSERT_NE(TAEHoggetto::RegisterInSet(std::move(page)), nullptr);
  }
  ASSERT_TRUE(aeh::SaveToFile(doc, file));
}

// Every page and chapter of a tree as "level.caption".
QStringList order(const TAEHorderedTree& tree) {
  std::vector<std::pair<QString, TAEHoggetto*>> names;
  tree.GetOrderedNames(names);
  QStringList lines;
  for (const auto& [line, object] : names) lines << line;
  return lines;
}

class PrintCommandsTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    layout_ = Printer()->pageLayout();
    file_ = Printer()->outputFileName();
    Printer()->setOutputFileName(QString());
    pages = folder.filePath(QStringLiteral("pagine.aeh"));
    writePages(pages);
  }
  void TearDown() override {
    Printer()->setPageLayout(layout_);
    Printer()->setOutputFileName(file_);
    MainFormFixture::TearDown();
  }

  // The profile "PrinterSettings1" prints into the file, chosen for the
  // open document.
  static void printInto(TMainForm& form, const QString& pdf) {
    Printer()->setOutputFileName(pdf);
    form.FPageSetupDialog->SavePrinterSettingsAs(QStringLiteral("PrinterSettings1"));
    RememberPrintFileFor(*Printer(), form.FFileName);
    Printer()->setOutputFileName(QString());
  }

  // Answers the printer dialog: prints into the file (the only choice where
  // the system has no printer) and confirms.
  static void confirmPrinterDialog(QDialog* dialog, const QString& pdf) {
    ASSERT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr) << dialog->metaObject()->className();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(name, nullptr);
    name->setText(pdf);
    dialog->accept();
  }

  QString pdf(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  // Another hypertext's print, "altro.pdf", with the profile left on it
  // (as a set-up made while that hypertext was open leaves it).
  QString anotherHypertextsPrint(TMainForm& form) {
    const QString other = pdf("altro.pdf");
    QFile file(other);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(OtherPrint);
    file.close();
    Printer()->setOutputFileName(other);
    form.FPageSetupDialog->SavePrinterSettingsAs(QStringLiteral("PrinterSettings1"));
    return other;
  }
  static QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static constexpr const char* OtherPrint = "the print of another hypertext";

  const ScopedOverride<bool> printerFound_{NoPrinter, false};
  QString pages;

 private:
  QPageLayout layout_;
  QString file_;
};

} // namespace

TEST_F(PrintCommandsTest, TheFileMenuAndTheToolbarOfferThePrintCommands) {
  auto form = start({pages});
  const QList<QAction*> menu = form->FileMenu->actions();
  struct Item {
    QAction* action;
    const char* caption;
  };
  for (const Item& item : {Item{form->FilePrintItem, "Stam&pa..."}, Item{form->Stampatutte1, "Stampa tutte"},
                           Item{form->Ordinepredefinitopagine1, "&Ordine predefinito pagine - TOC..."},
                           Item{form->Impostastampante1, "I&mposta stampante..."},
                           Item{form->Impostamargini1, "Imposta mar&gini..."}}) {
    ASSERT_NE(item.action, nullptr) << item.caption;
    EXPECT_EQ(item.action->text(), QString::fromUtf8(item.caption));
    EXPECT_TRUE(menu.contains(item.action)) << item.caption;
    EXPECT_TRUE(item.action->isVisible() && item.action->isEnabled()) << item.caption;
  }
  EXPECT_TRUE(form->ToolbarFile->actions().contains(form->FilePrintItem));
  EXPECT_LT(menu.indexOf(form->Esporta1), menu.indexOf(form->FilePrintItem));
  EXPECT_LT(menu.indexOf(form->Impostamargini1), menu.indexOf(form->FileExitItem));
}

// "Stam&pa..." on a machine that never printed opens the printer set-up,
// which proposes the document's own PDF beside it; once confirmed, the print
// dialog follows and prints into the file chosen. A cancelled set-up prints
// nothing and opens no print dialog.
TEST_F(PrintCommandsTest, TheFirstPrintSetsUpThePrinterAndThenOpensThePrintDialog) {
  auto form = start({pages});
  int printDialogs = 0;
  form->PrintDialogHook = [&](TFprint& dialog) {
    ++printDialogs;
    EXPECT_EQ(dialog.Mode, 0);
    dialog.show();
    dialog.BtutteClick();
    dialog.BOkClick();
  };
  modal::whenShown([](QDialog* dialog) { dialog->reject(); });
  form->Printing->Print();
  EXPECT_EQ(printDialogs, 0) << "a cancelled set-up";

  QString title, proposed;
  modal::whenShown([&](QDialog* dialog) {
    title = dialog->windowTitle();
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) proposed = name->text();
    confirmPrinterDialog(dialog, pdf("stampa.pdf"));
  });
  form->Printing->Print();
  EXPECT_EQ(title, QStringLiteral("Imposta stampante"));
  EXPECT_EQ(proposed, pdf("pagine.pdf"));
  EXPECT_EQ(printDialogs, 1) << "the print dialog follows the set-up";
  EXPECT_EQ(wordsOfPdf(pdf("stampa.pdf")), QStringList({"alfa", "primo", "beta", "secondo", "gamma", "terzo"}));
  const auto profile = LoadPrinterProfile({QString(), QString::fromLatin1(PrinterProfilesKey)},
                                          QStringLiteral("PrinterSettings1"));
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->outputFile, pdf("stampa.pdf"));
  EXPECT_EQ(profile->left, 1000);  // 10 mm until the margins are set
  EXPECT_EQ(profile->bottom, 1000);

  // The next print opens the print dialog at once, on the same file.
  QFile::remove(pdf("stampa.pdf"));
  Printer()->setOutputFileName(QString());  // the profile gives it back
  form->Printing->Print();
  EXPECT_EQ(printDialogs, 2);
  EXPECT_EQ(wordsOfPdf(pdf("stampa.pdf")), QStringList({"alfa", "primo", "beta", "secondo", "gamma", "terzo"}));
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(form->FReady, 1);
  EXPECT_FALSE(form->Session->IsModified()) << "printing leaves nothing to save";
}

// A PDF chosen while another hypertext was open is that hypertext's: this
// one prints into its own PDF beside it, and the other file is left alone.
TEST_F(PrintCommandsTest, AFileChosenForAnotherDocumentGivesWayToThisDocumentsPdf) {
  auto form = start({pages});
  const QString other = anotherHypertextsPrint(*form);
  RememberPrintFileFor(*Printer(), folder.filePath(QStringLiteral("altro.aeh")));
  Printer()->setOutputFileName(QString());

  form->Printing->PrintAll();
  EXPECT_EQ(contentOf(other), QByteArray(OtherPrint));
  EXPECT_EQ(wordsOfPdf(pdf("pagine.pdf")), QStringList({"alfa", "primo", "beta", "secondo", "gamma", "terzo"}));
  EXPECT_TRUE(script.boxes().empty());
}

// The profile is shared and stored by every set-up, confirmed or not: one
// cancelled while another hypertext was open (or the reader's set-up of a
// publication) leaves the profile on that hypertext's PDF. This hypertext
// still prints into the file chosen for it, and the other print is left
// alone.
TEST_F(PrintCommandsTest, TheFileChosenForTheDocumentHoldsWhenTheProfileNamesAnother) {
  auto form = start({pages});
  printInto(*form, pdf("stampa.pdf"));
  const QString other = anotherHypertextsPrint(*form);
  Printer()->setOutputFileName(QString());

  form->Printing->PrintAll();
  EXPECT_EQ(contentOf(other), QByteArray(OtherPrint));
  EXPECT_EQ(wordsOfPdf(pdf("stampa.pdf")), QStringList({"alfa", "primo", "beta", "secondo", "gamma", "terzo"}));
  EXPECT_TRUE(script.boxes().empty());
}

// The default-order editor saves the order in the document (the page tree
// shows it afterwards) and "Stampa tutte" prints in that order, without a
// dialog to answer.
TEST_F(PrintCommandsTest, TheDefaultOrderIsSavedInTheDocumentAndPrintAllFollowsIt) {
  auto form = start({pages});
  TAEHorderedTree tocTree;
  tocTree.SetLinkedAEHset(form->mainAEHset);
  tocTree.Reload();
  form->FTocTree = &tocTree;
  int modes = 0;
  form->PrintDialogHook = [&](TFprint& dialog) {
    modes = dialog.Mode;
    dialog.show();
    // The tree is emptied while the editor works on the order.
    EXPECT_EQ(tocTree.topLevelItemCount(), 0);
    TAEHorderedTree& tree = *dialog.AEHorderedTree1;
    const QList<QTreeWidgetItem*> found = tree.findItems(QStringLiteral("gamma"), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree.clearSelection();
    tree.setCurrentItem(found[0]);
    found[0]->setSelected(true);
    dialog.BupNClick();
    dialog.BupNClick();
    dialog.BokeyClick();
  };
  form->Printing->EditDefaultOrder();
  EXPECT_EQ(modes, 1);
  const QStringList wanted{"1.gamma", "1.alfa", "1.beta"};
  EXPECT_EQ(order(tocTree), wanted);
  EXPECT_TRUE(form->Session->IsModified());
  TAEHorderedTree stored;
  stored.SetLinkedAEHset(form->mainAEHset);
  stored.Reload();
  EXPECT_EQ(order(stored), wanted);

  printInto(*form, pdf("tutte.pdf"));
  form->PrintDialogHook = [](TFprint&) { ADD_FAILURE() << "\"Stampa tutte\" asks nothing"; };
  form->Printing->PrintAll();
  EXPECT_EQ(wordsOfPdf(pdf("tutte.pdf")), QStringList({"gamma", "terzo", "alfa", "primo", "beta", "secondo"}));
  EXPECT_TRUE(script.boxes().empty());
}

// The page shown, printed from the print dialog as it opens (the options the
// author never touched), comes out as the page shows it: its table cells in
// their colours, its form fields with their texts and its buttons with their
// captions.
TEST_F(PrintCommandsTest, APagePrintsItsCellColoursAndItsFormFields) {
  const struct {
    const char* fixture;
    QStringList words;
    QColor colour;  // of a cell (none: no table)
  } cases[] = {
      {"tables", {"Pixel", "Percento", "Stella", "Uno", "Due", "Tre"}, QColor(0xE0, 0xA0, 0x60)},
      {"form_fields", {"Nome", "Mario", "Rossi", "Colore", "Verde", "Roma", "Milano"}, QColor()},
      {"form_buttons", {"Cerca", "Cancella", "Scriveteci", "Invia", "per", "email"}, QColor()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const QString document = folder.filePath(QString::fromLatin1(c.fixture) + QStringLiteral(".aeh"));
    ASSERT_TRUE(QFile::copy(fixture(c.fixture), document));
    auto form = start({document});
    const QString printed = pdf("pagina.pdf");
    QFile::remove(printed);
    printInto(*form, printed);
    bool tableBackgrounds = false;
    form->PrintDialogHook = [&](TFprint& dialog) {
      dialog.show();
      tableBackgrounds = dialog.CBsfondoTab->isChecked();
      dialog.BOkClick();
    };
    form->Printing->Print();
    EXPECT_TRUE(tableBackgrounds) << "the cells' colours are printed unless the author says not";
    QString missing;
    const QStringList words = wordsOfPdf(printed);
    qsizetype at = 0;
    for (const QString& word : c.words) {
      at = words.indexOf(word, at);
      EXPECT_GE(at, 0) << word.toStdString() << " in " << words.join(QLatin1Char(' ')).toStdString();
      if (at < 0) break;
      ++at;
    }
    if (c.colour.isValid()) {
      const QImage sheet = printed_pdf::renderSheet(printed, 1, 100, folder.path());
      ASSERT_FALSE(sheet.isNull());
      int found = 0;
      for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) found += sheet.pixelColor(x, y) == c.colour;
      EXPECT_GT(found, 100) << "the cell's colour";
    }
    EXPECT_TRUE(script.boxes().empty());
  }
}

TEST_F(PrintCommandsTest, TheMarginsAndThePrinterAreKeptInTheProfile) {
  auto form = start({pages});
  modal::whenShown([](QDialog* dialog) {
    ASSERT_NE(qobject_cast<QPageSetupDialog*>(dialog), nullptr) << dialog->metaObject()->className();
    auto* unit = dialog->findChild<QComboBox*>(QStringLiteral("unitCombo"));
    unit->setCurrentIndex(unit->findData(QVariant::fromValue(QPageLayout::Millimeter)));
    dialog->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"))->setValue(25);
    dialog->accept();
  });
  form->Printing->SetMargins();
  const PrinterProfileStore store{QString(), QString::fromLatin1(PrinterProfilesKey)};
  auto profile = LoadPrinterProfile(store, QStringLiteral("PrinterSettings1"));
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->left, 2500);

  // The printer set-up keeps the margins and adds the file.
  modal::whenShown([this](QDialog* dialog) { confirmPrinterDialog(dialog, pdf("margini.pdf")); });
  form->Printing->SetUpPrinter();
  profile = LoadPrinterProfile(store, QStringLiteral("PrinterSettings1"));
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->left, 2500);
  EXPECT_EQ(profile->outputFile, pdf("margini.pdf"));
  TPageSetupDialog next;
  next.SetRegString(store.regString);
  ASSERT_TRUE(next.LoadPrinterSettings(QStringLiteral("PrinterSettings1")));
  EXPECT_EQ(next.MarginLeft(), 2500);
  EXPECT_EQ(MakePrinterJob(next)->Setup().MarginLeft, 2500);
}

// A separate window's File menu sets the main window's margins: the page
// setup comes up and what it keeps is the profile's.
TEST_F(PrintCommandsTest, ASeparateWindowsMarginsItemSetsTheMainWindowsMargins) {
  auto form = start({pages});
  TFseparato* window = form->Following->GetSeparateWindow(QStringLiteral("Info"));
  ASSERT_NE(window, nullptr);
  QAction* margins = nullptr;
  for (QAction* action : window->FileMenu->actions())
    if (action->text() == QLatin1String("Imposta mar&gini...")) margins = action;
  ASSERT_NE(margins, nullptr);
  int shown = 0;
  modal::whenShown([&shown](QDialog* dialog) {
    ASSERT_NE(qobject_cast<QPageSetupDialog*>(dialog), nullptr) << dialog->metaObject()->className();
    ++shown;
    auto* unit = dialog->findChild<QComboBox*>(QStringLiteral("unitCombo"));
    unit->setCurrentIndex(unit->findData(QVariant::fromValue(QPageLayout::Millimeter)));
    dialog->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"))->setValue(18);
    dialog->accept();
  });
  margins->trigger();
  EXPECT_EQ(shown, 1);
  const PrinterProfileStore store{QString(), QString::fromLatin1(PrinterProfilesKey)};
  const auto profile = LoadPrinterProfile(store, QStringLiteral("PrinterSettings1"));
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->left, 1800);
  window->close();
}

// A file that cannot be written is a printer error: told once, by the
// command, and nothing else happens.
TEST_F(PrintCommandsTest, APrinterErrorIsToldOnce) {
  auto form = start({pages});
  const QString unwritable = folder.filePath(QStringLiteral("manca/tutte.pdf"));
  printInto(*form, unwritable);
  form->Printing->PrintAll();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(unwritable)) << script.boxes()[0].text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(unwritable));
  EXPECT_EQ(form->FReady, 1);
}

// A read-only editor prints the page it shows: without a profile it says to
// set up the printer; with one the printer dialog comes first, and a
// cancelled dialog prints nothing.
TEST_F(PrintCommandsTest, TheEditorPrintsThePageItShowsAfterThePrinterDialog) {
  auto form = start({pages});
  form->Editor->SetReadOnly(true);
  form->Editor->SetMainPageNumber(1);
  settle();
  form->Editor->PrintShownPage(nullptr);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Usare \"Imposta stampante\""));

  printInto(*form, pdf("pagina.pdf"));
  modal::whenShown([](QDialog* dialog) { dialog->reject(); });
  form->Editor->PrintShownPage(nullptr);
  EXPECT_FALSE(QFileInfo::exists(pdf("pagina.pdf")));

  modal::whenShown([this](QDialog* dialog) { confirmPrinterDialog(dialog, pdf("pagina.pdf")); });
  form->Editor->PrintShownPage(nullptr);
  EXPECT_EQ(wordsOfPdf(pdf("pagina.pdf")), QStringList({"beta", "secondo"}));
  EXPECT_EQ(script.boxes().size(), 1u);
}

// A hypertext just opened, paged through and printed holds nothing to save:
// Ctrl+E goes to the export dialog without asking to save first. A print
// whose page order was changed does hold a change.
TEST_F(PrintCommandsTest, PagingAndPrintingLeaveNothingToSaveBeforeAnExport) {
  auto form = start({pages});
  ASSERT_EQ(form->FFileName, pages);
  for (int page : {1, 2, 0}) {
    form->Editor->SetMainPageNumber(page);
    settle();
  }
  printInto(*form, pdf("corrente.pdf"));
  form->PrintDialogHook = [](TFprint& dialog) {
    dialog.show();
    dialog.BOkClick();
  };
  form->Printing->Print();
  ASSERT_EQ(wordsOfPdf(pdf("corrente.pdf")), QStringList({"alfa", "primo"}));
  form->Printing->PrintAll();
  EXPECT_FALSE(form->Session->IsModified());

  int exports = 0;
  form->ExportDialogHook = [&](TFexp&) { ++exports; };
  ASSERT_EQ(form->Esporta1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
  form->Esporta1->trigger();
  settle();
  EXPECT_EQ(exports, 1);
  EXPECT_TRUE(script.boxes().empty()) << script.boxes()[0].text.toStdString();

  // The order changed in the print dialog is a change to keep.
  form->PrintDialogHook = [](TFprint& dialog) {
    dialog.show();
    TAEHorderedTree& tree = *dialog.AEHorderedTree1;
    const QList<QTreeWidgetItem*> found = tree.findItems(QStringLiteral("beta"), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree.clearSelection();
    tree.setCurrentItem(found[0]);
    found[0]->setSelected(true);
    dialog.BupNClick();
    dialog.BOkClick();
  };
  form->Printing->Print();
  EXPECT_TRUE(form->Session->IsModified());
}

namespace {

// A stand-in for the printing system's server on the loopback: it takes each
// connection and closes it at once (the client then finds no printer), and
// counts them. While it lives, CUPS_SERVER points the printing system's
// client at it.
class PrintServerStandIn {
 public:
  PrintServerStandIn() : hadServer_(qEnvironmentVariableIsSet("CUPS_SERVER")), server_(qgetenv("CUPS_SERVER")) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(port_));
    taker_ = std::thread([this] {
      while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        ++connections_;
        ::close(connection);
      }
    });
  }
  ~PrintServerStandIn() {
    stop_ = true;
    if (taker_.joinable()) taker_.join();
    if (listener_ >= 0) ::close(listener_);
    if (hadServer_) qputenv("CUPS_SERVER", server_);
    else qunsetenv("CUPS_SERVER");
  }
  PrintServerStandIn(const PrintServerStandIn&) = delete;
  PrintServerStandIn& operator=(const PrintServerStandIn&) = delete;

  bool listening() const { return port_ != 0; }
  int connections() const { return connections_; }

 private:
  bool hadServer_;
  QByteArray server_;
  int listener_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread taker_;
};

class PrinterAtStartTest : public MainFormFixture {};

} // namespace

// Making and showing the window asks the printing system nothing: without a
// print server a connection attempt holds the start up. A printer made asks
// it (the printing system's client reads where its server is once a process:
// where a printer was made before in this process, the stand-in is not asked
// and there is nothing to see).
TEST_F(PrinterAtStartTest, TheWindowAsksThePrintingSystemNothingUntilItPrints) {
  PrintServerStandIn server;
  ASSERT_TRUE(server.listening());
  { const QPrinter asking(QPrinter::HighResolution); }
  if (server.connections() == 0) GTEST_SKIP() << "the printing system's client was not pointed at the stand-in";
  const int asked = server.connections();
  auto form = start();
  type(*form, QStringLiteral("prova"));
  form->updateCommandStatus();
  settle();
  EXPECT_EQ(server.connections(), asked);
  EXPECT_NE(form->FPageSetupDialog->printer(), nullptr);  // taken now, for the first print
}
