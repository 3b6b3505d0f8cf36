// The README's first hypertext, made as an author makes it: keys typed into
// the page and the window, the dialogs' own widgets clicked (each dialog is
// shown by the hook a test answers it through, and closed by its OK), the
// link followed by a click in read-only mode and by F9 while editing, then
// the saved hypertext exported as a site that a browser loads, printed into
// a PDF and put on a CD image. The image is left for the installer's and
// the reader's tests, which go on from it.

#include "main_form_fixture.h"

#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/links/widgets/link_target_chooser.h"
#include "dialogs/links/widgets/print_dialog.h"
#include "dialogs/properties/widgets/new_table_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/widgets/object_list_view.h"
#include "editor/paragraph.h"
#include "editor/text_attributes.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "foundation/widgets/spin_edit.h"
#include "mainwindow/widgets/export_dialog.h"
#include "../foundation/modal_dialogs.h"
#include "printed_pdf.h"
#include "publishing/widgets/cd_image_dialog.h"
#include "dialogs/properties/widgets/frame_set_dialog.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/page_view.h"
#include "walkthrough.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace first_hypertext {

using namespace main_form_testing;

constexpr int Yes = 6;
constexpr int No = 7;

// The first page's text: accented letters typed as an Italian keyboard
// types them.
const QString Welcome = QStringLiteral("Benvenuti: qui c'\u00E8 gi\u00E0 la citt\u00E0 e l'orario.");
const QString SecondText = QStringLiteral("Orario delle visite");

// Typed key by key into whatever has the focus, each character as the text
// of its key event (as a keyboard layout delivers an accented letter).
void keys(const QString& text) {
  for (const QChar ch : text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  settle();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr) << "nothing has the focus";
  QTest::keyClick(target, key, modifiers);
  settle();
}

void click(QWidget* widget, QPoint at = {}) {
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
  ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
  QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
  settle();
}

// The tab of the page clicked in its tab bar.
void clickTab(QTabWidget* tabs, QWidget* page) {
  ASSERT_NE(tabs, nullptr);
  const int index = tabs->indexOf(page);
  ASSERT_GE(index, 0);
  QTabBar* bar = tabs->tabBar();
  click(bar, bar->tabRect(index).center());
  ASSERT_EQ(tabs->currentWidget(), page);
}

// The row of the list whose first column reads text, clicked.
void clickRow(QTreeWidget* list, const QString& text) {
  ASSERT_NE(list, nullptr);
  const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << text.toStdString();
  list->scrollToItem(found[0]);
  click(list->viewport(), list->visualItemRect(found[0]).center());
  ASSERT_EQ(list->currentItem(), found[0]);
}

// The item of the menu clicked, the menu opened first as from its bar.
void clickMenuItem(QMenu* menu, QAction* item) {
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(item, nullptr);
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  const QRect place = menu->actionGeometry(item);
  ASSERT_TRUE(place.isValid()) << item->text().toStdString();
  QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
  settle();
}

// A dialog a hook was handed, shown as the window would show it.
void showDialog(QDialog& dialog) {
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  settle();
}

// The caret moved with the keyboard to the character of the page's first
// paragraph.
void caretTo(TAEHbox* b, int character) {
  ASSERT_NE(b, nullptr);
  b->setFocus();
  QTest::keyClick(b, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < character; ++i) QTest::keyClick(b, Qt::Key_Right);
  settle();
}

// The characters of the page's first paragraph that read word, selected
// with the keyboard from the start of the page.
void selectWord(TAEHbox* b, const QString& word) {
  ASSERT_NE(b, nullptr);
  const int at = static_cast<int>(QString::fromLatin1(b->Paragraphs[0]->Text.c_str()).indexOf(word));
  ASSERT_GE(at, 0) << word.toStdString();
  caretTo(b, at);
  for (int i = 0; i < word.size(); ++i) QTest::keyClick(b, Qt::Key_Right, Qt::ShiftModifier);
  settle();
}

QString readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class FirstHypertextTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    startSize = QSize(1000, 760);
    picture = folder.filePath(QStringLiteral("logo.png"));
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    ASSERT_TRUE(image.save(picture));
  }

  // The objects of the page text, in text order.
  static std::vector<TAEHoggetto*> objects(TAEHbox* b) {
    std::vector<TAEHoggetto*> found;
    for (const auto& p : b->Paragraphs)
      for (int k = 0; k < static_cast<int>(p->Text.size()); ++k)
        if (TAEHoggetto* o = p->ObjectAt(k)) found.push_back(o);
    return found;
  }
  static TMyyTable* tableIn(TAEHbox* b) {
    for (TAEHoggetto* o : objects(b))
      if (auto* view = dynamic_cast<TMyyTable*>(o->View())) return view;
    return nullptr;
  }
  static std::string cellText(TMyyTable& table, int row, int column) {
    TAEHbox* cell = table.CellAt(row, column);
    return cell && !cell->Paragraphs.empty() ? cell->Paragraphs.front()->Text : std::string("?");
  }
  int pageShown() const { return form->Editor->MainPageNumber(); }

  // The page chooser of the link and page commands, driven by drive
  // (through the window's own hook, on the link command's path as well).
  void answerChooser(std::function<void(TFCollega&)> drive) {
    form->LinkChooserHook = [drive](TFCollega& chooser) {
      showDialog(chooser);
      drive(chooser);
      return chooser.result();
    };
    form->Following->LinkTargetHook = [this](const LinkTargetRequest& request) {
      return ChooseLinkTarget(form->Following->DialogHost(), request, form.get(), form->LinkChooserHook);
    };
  }

  // Steps 1 to 5: the first page's text and a table typed in, a second page
  // added and browsed, a word linked to it, a picture and the save.
  void writeHypertext(const QString& file) {
    form = start();
    ASSERT_EQ(aeh::KindCount(*form->mainAEHset, PageKind), 1);
    TAEHbox* page = box(*form);
    page->setFocus();
    keys(Welcome);
    press(Qt::Key_Return);

    // Ctrl+T: the table dialog, 2 rows by 2 columns typed into its fields.
    int tableDialogs = 0;
    form->RunPropertyDialog = [&](QDialog& dialog) {
      ++tableDialogs;
      auto* table = dynamic_cast<TFnewTab*>(&dialog);
      if (!table) return 0;
      showDialog(*table);
      table->ListBox1->setFocus();
      QTest::keyClick(table->ListBox1, Qt::Key_Down);
      for (TQoSpinEdit* field : {table->Erighe, table->Ecolonne}) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("2"));
      }
      click(table->BOk);
      return table->result();
    };
    press(Qt::Key_T, Qt::ControlModifier);
    QApplication::setActiveWindow(form.get());
    settle();
    EXPECT_EQ(tableDialogs, 1);
    TMyyTable* table = tableIn(page);
    ASSERT_NE(table, nullptr) << "Ctrl+T made no table";
    ASSERT_EQ(table->RowCount(), 2);
    EXPECT_EQ(QApplication::focusWidget(), table->CellAt(0, 0)) << "the caret stands in the first cell";
    keys(QStringLiteral("Luned\u00EC"));
    press(Qt::Key_Tab);
    keys(QStringLiteral("9-13"));
    press(Qt::Key_Tab);
    keys(QStringLiteral("Marted\u00EC"));
    press(Qt::Key_Tab);
    keys(QStringLiteral("chiuso"));
    press(Qt::Key_Tab);  // in the last cell: a new row
    ASSERT_EQ(table->RowCount(), 3);
    keys(QStringLiteral("Mercoled\u00EC"));
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), table->CellAt(1, 1));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table->CellAt(2, 0));
    EXPECT_EQ(cellText(*table, 0, 0), "Luned\xEC");
    EXPECT_EQ(cellText(*table, 0, 1), "9-13");
    EXPECT_EQ(cellText(*table, 1, 0), "Marted\xEC");
    EXPECT_EQ(cellText(*table, 1, 1), "chiuso");
    EXPECT_EQ(cellText(*table, 2, 0), "Mercoled\xEC");
    EXPECT_EQ(page->Paragraphs[0]->Text, Welcome.toLatin1().toStdString());

    // Ctrl+Shift+N: "Nuova pagina vuota", OK; the new page is shown.
    answerChooser([](TFCollega& chooser) {
      EXPECT_EQ(chooser.PageControl1->currentWidget(), chooser.TSvuota);
      click(chooser.BOk);
    });
    press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::setActiveWindow(form.get());
    settle();
    ASSERT_EQ(aeh::KindCount(*form->mainAEHset, PageKind), 2);
    ASSERT_EQ(pageShown(), 1);
    secondName = QString::fromLatin1(aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->GetName().c_str());
    box(*form)->setFocus();
    keys(SecondText);
    // Ctrl+- and Ctrl++ go to the page before and after.
    press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(pageShown(), 0);
    press(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(pageShown(), 1);
    EXPECT_EQ(box(*form)->Paragraphs[0]->Text, SecondText.toStdString()) << "the typed text stays with its page";
    press(Qt::Key_Minus, Qt::ControlModifier);
    ASSERT_EQ(pageShown(), 0);

    // A link: "orario" selected, Ctrl+F5, the second page picked, OK (which
    // shows the page linked to).
    selectWord(box(*form), QStringLiteral("orario"));
    ASSERT_TRUE(box(*form)->HasSelection);
    int choosers = 0;
    answerChooser([&](TFCollega& chooser) {
      ++choosers;
      EXPECT_EQ(chooser.PageControl1->currentWidget(), chooser.TSlinkInterno);
      clickRow(chooser.AEHListViewPag, secondName);
      click(chooser.BOk);
    });
    press(Qt::Key_F5, Qt::ControlModifier);
    QApplication::setActiveWindow(form.get());
    settle();
    ASSERT_EQ(choosers, 1) << "Ctrl+F5 opened no chooser";
    ASSERT_EQ(pageShown(), 1) << "OK shows the page linked to";
    press(Qt::Key_Minus, Qt::ControlModifier);
    ASSERT_EQ(pageShown(), 0);
    caretTo(box(*form), linkCharacter());
    TAEHoggetto* target = form->Editor->ActiveSelAttributes()->GetLinkTarget();
    ASSERT_NE(target, nullptr) << "the word has no link";
    EXPECT_EQ(target->Index(), 1);
    EXPECT_EQ(target->Kind(), TOggettiHel::testoHtml);

    // Ctrl+G: "Sfoglia..." on the disk's tab, the picture chosen.
    box(*form)->setFocus();
    QTest::keyClick(box(*form), Qt::Key_End, Qt::ControlModifier);
    int choosersOfPictures = 0;
    form->ImageChooserHook = [&](TFimmagini& chooser) {
      ++choosersOfPictures;
      showDialog(chooser);
      clickTab(chooser.PageControl1, chooser.TSdisco);
      chooser.BrowseHook = [this] { return picture; };
      click(chooser.BbrowseImage);
      return chooser.result();
    };
    press(Qt::Key_G, Qt::ControlModifier);
    QApplication::setActiveWindow(form.get());
    settle();
    EXPECT_EQ(choosersOfPictures, 1);
    bool hasPicture = false;
    for (TAEHoggetto* o : objects(box(*form))) hasPicture |= o->Kind() == TOggettiHel::immagineNew;
    EXPECT_TRUE(hasPicture) << "Ctrl+G put no picture in the page";

    // Ctrl+S: saved under the name the save dialog is given.
    saveAs = file;
    box(*form)->setFocus();
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFileInfo::exists(file)) << "Ctrl+S saved nothing";
    EXPECT_EQ(form->FFileName, file);
    EXPECT_FALSE(form->Session->IsModified());
  }

  // A character inside the linked word.
  int linkCharacter() const { return static_cast<int>(Welcome.indexOf(QStringLiteral("orario"))) + 2; }

  std::unique_ptr<TMainForm> form;
  QString picture;
  QString secondName;
};

TEST_F(FirstHypertextTest, TheAuthorWritesLinksAndFollowsTheLinkByClickAndByF9) {
  writeHypertext(folder.filePath(QStringLiteral("Corso.aeh")));
  if (HasFatalFailure()) return;

  // F11: read-only; a click on the linked word shows the second page.
  TAEHbox* page = box(*form);
  caretTo(page, linkCharacter());
  const QPoint onLink = page->Caret.Bounds().center();
  page->setFocus();
  press(Qt::Key_F11);
  ASSERT_TRUE(form->Sololettura1->isChecked()) << "F11 left edit mode on";
  page = box(*form);
  ASSERT_EQ(pageShown(), 0);
  QTest::mouseClick(page, Qt::LeftButton, {}, onLink);
  settle();
  EXPECT_EQ(pageShown(), 1) << "the click did not follow the link";

  // F11 again, back on the first page: F9 with the caret in the word.
  box(*form)->setFocus();
  press(Qt::Key_F11);
  ASSERT_FALSE(form->Sololettura1->isChecked());
  box(*form)->setFocus();
  press(Qt::Key_Minus, Qt::ControlModifier);
  ASSERT_EQ(pageShown(), 0);
  caretTo(box(*form), linkCharacter());
  press(Qt::Key_F9);
  EXPECT_EQ(pageShown(), 1) << "F9 did not follow the link";
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_FALSE(form->Session->IsModified()) << "following links changes nothing";
}

// Steps 6 to 8 on the saved hypertext: the site in a browser, the print in a
// PDF, and the CD image, made where the installer's tests look for it.
TEST_F(FirstHypertextTest, TheHypertextIsExportedPrintedAndPutOnACd) {
  const QString shared = walkthrough::folder();
  ASSERT_FALSE(shared.isEmpty());
  QDir(shared).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(shared));
  const QString file = QDir(shared).filePath(QStringLiteral("Corso.aeh"));
  writeHypertext(file);
  if (HasFatalFailure()) return;

  // Ctrl+E: "HTML" into "Corso-sito" beside the hypertext.
  int exports = 0;
  script.answer(No);  // "... vuoi vedere la cartella ora?"
  form->ExportDialogHook = [&](TFexp& dialog) {
    ++exports;
    showDialog(dialog);
    EXPECT_EQ(dialog.CBformato->currentText(), QStringLiteral("HTML"));
    EXPECT_EQ(QDir::cleanPath(dialog.Edit1->text()), QDir(shared).filePath(QStringLiteral("Corso-sito")));
    click(dialog.BOk);
  };
  box(*form)->setFocus();
  press(Qt::Key_E, Qt::ControlModifier);
  QApplication::setActiveWindow(form.get());
  settle();
  ASSERT_EQ(exports, 1);
  const QString site = QDir(shared).filePath(QStringLiteral("Corso-sito"));
  const QString index = QDir(site).filePath(QStringLiteral("index.htm"));
  ASSERT_TRUE(QFileInfo::exists(index));
  const QString dom = walkthrough::browserDom(index);
  if (!dom.isNull()) {
    ASSERT_FALSE(dom.isEmpty()) << "the browser wrote nothing";
    EXPECT_TRUE(dom.contains(QStringLiteral("gi\u00E0 la citt\u00E0"))) << dom.toStdString();
    for (const char* cell : {"Luned\u00EC", "9-13", "Marted\u00EC", "chiuso", "Mercoled\u00EC"})
      EXPECT_TRUE(dom.contains(QString::fromUtf8(cell))) << cell;
    EXPECT_TRUE(dom.contains(QStringLiteral("<table"), Qt::CaseInsensitive));
    static const QRegularExpression link(QStringLiteral("<a [^>]*href=\"([^\"#]+)[^\"]*\"[^>]*>\\s*orario\\s*</a>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch linked = link.match(dom);
    ASSERT_TRUE(linked.hasMatch()) << "no link on the word: " << dom.toStdString();
    const QString linkedPage = QDir(site).filePath(linked.captured(1));
    EXPECT_TRUE(readFile(linkedPage).contains(SecondText)) << linkedPage.toStdString();
    static const QRegularExpression img(QStringLiteral("<img [^>]*src=\"([^\"]+)\""),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch shown = img.match(dom);
    ASSERT_TRUE(shown.hasMatch()) << "no picture: " << dom.toStdString();
    EXPECT_TRUE(QImage(QDir(site).filePath(shown.captured(1))).size() == QSize(48, 32)) << shown.captured(1).toStdString();
  }

  // "File > Stampa...": the printer set-up (the first print) proposes
  // "Corso.pdf" beside the hypertext; the print dialog's OK prints the page.
  const ScopedOverride<bool> printerFound(NoPrinter, false);
  const QPageLayout layout = Printer()->pageLayout();
  const QString oldOutput = Printer()->outputFileName();
  Printer()->setOutputFileName(QString());
  const QString pdf = QDir(shared).filePath(QStringLiteral("Corso.pdf"));
  QString proposedPdf;
  modal::whenShown([&](QDialog* dialog) {
    ASSERT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr) << dialog->metaObject()->className();
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) proposedPdf = name->text();
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    click(buttons->button(QDialogButtonBox::Ok));
  });
  int printDialogs = 0;
  form->PrintDialogHook = [&](TFprint& dialog) {
    ++printDialogs;
    showDialog(dialog);
    click(dialog.BOk);
  };
  clickMenuItem(form->FileMenu, form->FilePrintItem);
  EXPECT_EQ(proposedPdf, pdf);
  EXPECT_EQ(printDialogs, 1);
  const QStringList printed = printed_pdf::wordsOfPdf(pdf);
  for (const char* word : {"Benvenuti", "gi\u00E0", "citt\u00E0", "Luned\u00EC", "Marted\u00EC", "chiuso", "Mercoled\u00EC"})
    EXPECT_TRUE(printed.contains(QString::fromUtf8(word))) << word << " not in " << printed.join(' ').toStdString();
  Printer()->setPageLayout(layout);
  Printer()->setOutputFileName(oldOutput);

  // "File > Cd-Rom...": "Includi ipertesto corrente", "Crea".
  int cds = 0;
  form->CdDialogHook = [&](TFcd& dialog) {
    ++cds;
    showDialog(dialog);
    clickTab(dialog.PageControl1, dialog.TSpath);
    click(dialog.BIncludiCorrente);
    EXPECT_EQ(dialog.FilesScelti->topLevelItemCount(), 1);
    script.answer(No);  // "Salvo correnti impostazioni?"
    click(dialog.BCrea);
    script.answer(Yes);  // "Sei sicuro di voler uscire dal wizard?"
    click(dialog.BChiudi);
    return dialog.result();
  };
  clickMenuItem(form->FileMenu, form->CdRom1);
  ASSERT_EQ(cds, 1);
  const QString image = QDir(shared).filePath(QStringLiteral("Corso-cd"));
  for (const char* part : {"install.exe", "f/install.lst"})
    EXPECT_TRUE(QFileInfo::exists(QDir(image).filePath(QString::fromLatin1(part)))) << part;
  QStringList texts;
  for (const auto& b : script.boxes()) texts << b.text;
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Il/i file esportati dovrebbero essere disponibili in ") + site +
                                    QStringLiteral("/, vuoi vedere la cartella ora?"),
                                QStringLiteral("Salvo correnti impostazioni?"),
                                QStringLiteral("La copia temporanea del CD \u00E8 disponibile in: ") + image +
                                    QStringLiteral("/"),
                                QStringLiteral("Sei sicuro di voler uscire dal wizard?")}));
}

// A menu frame on the left, made as an author makes it: the frame's
// creation bar dragged, the menu typed into the new frame, a page added and
// given the same frames ("Copia anche cornici non master" in the frame-set
// dialog), the menu's word linked to it; read-only, a click in the menu
// shows that page beside the menu; the site has the frames.
TEST_F(FirstHypertextTest, AMenuFrameLinksToPagesShownBesideIt) {
  form = start();
  const QString file = folder.filePath(QStringLiteral("Museo.aeh"));
  box(*form)->setFocus();
  keys(QStringLiteral("Pagina principale"));

  // The root frame's left creation bar dragged to the right: two frames.
  TAEHFrame* root = form->Editor->SingleFrame;
  ASSERT_NE(root, nullptr);
  QWidget* bar = root->LeftBar;
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible()) << "no creation bar in edit mode";
  const QPoint start = bar->rect().center();
  QTest::mousePress(bar, Qt::LeftButton, {}, start);
  for (int x = 20; x <= 200; x += 20) QTest::mouseMove(bar, start + QPoint(x, 0));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(200, 0));
  settle();
  root = form->Editor->SingleFrame;
  ASSERT_EQ(root->SubFrames.size(), 2) << "the drag made no frame";
  TAEHFrame* menu = root->SubFrames[0];
  TAEHFrame* main = root->SubFrames[1];
  ASSERT_TRUE(menu->Page && menu->Page->Box && main->Page && main->Page->Box);
  EXPECT_LT(menu->width(), main->width());
  EXPECT_EQ(main->Page->Box->Paragraphs[0]->Text, "Pagina principale") << "the page stays in the main frame";

  // The menu typed into the left frame.
  click(menu->Page->Box, QPoint(20, 10));
  keys(QStringLiteral("Home"));
  press(Qt::Key_Return);
  keys(QStringLiteral("Orari"));

  // A new page, given the frames of the first one.
  answerChooser([](TFCollega& chooser) { click(chooser.BOk); });
  press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::setActiveWindow(form.get());
  settle();
  const int pages = aeh::KindCount(*form->mainAEHset, PageKind);
  ASSERT_EQ(pages, 3) << "the first page, the menu's and the new one";
  const int opening = pageShown();
  ASSERT_EQ(opening, 2);
  box(*form)->setFocus();
  keys(QStringLiteral("Orari di apertura"));
  const QString firstName = QString::fromLatin1(aeh::ObjectAt(*form->mainAEHset, PageKind, 0)->GetName().c_str());
  int frameDialogs = 0;
  form->FrameSetDialogHook = [&](TFpropCorn& dialog) {
    ++frameDialogs;
    showDialog(dialog);
    clickTab(dialog.PageControl1, dialog.TScopia);
    clickRow(dialog.AEHListViewPa, firstName);
    click(dialog.BcopiaAncheInt);
    click(dialog.BOk);
    return dialog.result();
  };
  QMenu* format = nullptr;
  for (QMenu* m : form->findChildren<QMenu*>())
    if (m->actions().contains(form->Gestionecorniciavanzata1)) format = m;
  clickMenuItem(format, form->Gestionecorniciavanzata1);
  QApplication::setActiveWindow(form.get());
  settle();
  ASSERT_EQ(frameDialogs, 1);
  root = form->Editor->SingleFrame;
  ASSERT_EQ(root->SubFrames.size(), 2) << "the page did not take the frames";
  ASSERT_TRUE(root->SubFrames[0]->Page && root->SubFrames[0]->Page->Box);
  EXPECT_EQ(root->SubFrames[0]->Page->Box->Paragraphs[0]->Text, "Home") << "the menu beside the new page";
  EXPECT_EQ(root->SubFrames[1]->Page->Box->Paragraphs[0]->Text, "Orari di apertura");

  // Back on the first page, "Orari" in the menu linked to the new page.
  box(*form)->setFocus();
  press(Qt::Key_Minus, Qt::ControlModifier);
  press(Qt::Key_Minus, Qt::ControlModifier);
  ASSERT_EQ(pageShown(), 0);
  TAEHbox* menuBox = form->Editor->SingleFrame->SubFrames.value(0)->Page->Box;
  ASSERT_NE(menuBox, nullptr);
  click(menuBox, QPoint(20, 10));
  menuBox->setFocus();
  QTest::keyClick(menuBox, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(menuBox, Qt::Key_Down);
  QTest::keyClick(menuBox, Qt::Key_End, Qt::ShiftModifier);
  settle();
  ASSERT_TRUE(menuBox->HasSelection);
  const QString openingName =
      QString::fromLatin1(aeh::ObjectAt(*form->mainAEHset, PageKind, opening)->GetName().c_str());
  answerChooser([&](TFCollega& chooser) {
    clickRow(chooser.AEHListViewPag, openingName);
    click(chooser.BokNotChange);
  });
  press(Qt::Key_F5, Qt::ControlModifier);
  QApplication::setActiveWindow(form.get());
  settle();
  ASSERT_EQ(pageShown(), 0);
  saveAs = file;
  box(*form)->setFocus();
  press(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(QFileInfo::exists(file));

  // Read-only: a click on "Orari" shows the page, the menu still beside it.
  press(Qt::Key_F11);
  ASSERT_TRUE(form->Sololettura1->isChecked());
  menuBox = form->Editor->SingleFrame->SubFrames.value(0)->Page->Box;
  const TAEHTextPos word = menuBox->Resolved({1, 2});
  ASSERT_TRUE(word.Valid());
  QTest::mouseClick(menuBox, Qt::LeftButton, {}, QPoint((word.left + word.right) / 2, word.top + word.height / 2));
  settle();
  EXPECT_EQ(pageShown(), opening) << "the click in the menu did not follow the link";
  root = form->Editor->SingleFrame;
  ASSERT_EQ(root->SubFrames.size(), 2);
  EXPECT_EQ(root->SubFrames[0]->Page->Box->Paragraphs[1]->Text, "Orari");
  EXPECT_EQ(root->SubFrames[1]->Page->Box->Paragraphs[0]->Text, "Orari di apertura");
  press(Qt::Key_F11);

  // The site: each page with frames is a frame set of the menu and the page.
  script.answer(No);  // "... vuoi vedere la cartella ora?"
  form->ExportDialogHook = [&](TFexp& dialog) {
    showDialog(dialog);
    click(dialog.BOk);
  };
  box(*form)->setFocus();
  press(Qt::Key_E, Qt::ControlModifier);
  QApplication::setActiveWindow(form.get());
  settle();
  const QDir site(folder.filePath(QStringLiteral("Museo-sito")));
  static const QRegularExpression frame(QStringLiteral("<frame [^>]*src=\"([^\"]+)\""),
                                        QRegularExpression::CaseInsensitiveOption);
  const QString index = readFile(site.filePath(QStringLiteral("index.htm")));
  QStringList sources;
  for (auto it = frame.globalMatch(index); it.hasNext();) sources << it.next().captured(1);
  ASSERT_EQ(sources.size(), 2) << index.toStdString();
  const QString menuPage = readFile(site.filePath(sources[0]));
  EXPECT_TRUE(readFile(site.filePath(sources[1])).contains(QStringLiteral("Pagina principale")));
  static const QRegularExpression link(QStringLiteral("<a [^>]*href=\"([^\"]+)\"[^>]*>Orari</a>"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch linked = link.match(menuPage);
  ASSERT_TRUE(linked.hasMatch()) << menuPage.toStdString();
  const QString target = readFile(site.filePath(linked.captured(1)));
  sources.clear();
  for (auto it = frame.globalMatch(target); it.hasNext();) sources << it.next().captured(1);
  ASSERT_EQ(sources.size(), 2) << target.toStdString();
  EXPECT_TRUE(readFile(site.filePath(sources[0])).contains(QStringLiteral(">Orari</a>")));
  EXPECT_TRUE(readFile(site.filePath(sources[1])).contains(QStringLiteral("Orari di apertura")));
  const QString dom = walkthrough::browserDom(site.filePath(linked.captured(1)));
  if (!dom.isNull()) {
    EXPECT_TRUE(dom.contains(QStringLiteral("<frameset"), Qt::CaseInsensitive)) << dom.toStdString();
  }
  EXPECT_TRUE(script.boxes().size() == 1u) << script.boxes().size();
}

} // namespace first_hypertext
