// The import dialog: the formats offered, the format a file selects, the
// options kept per format, the warning without files, and imports of HTML
// pages found through their links, text and xText run from the dialog and
// from the main window's command.

#include "converters/html_export.h"
#include "converters/text_converter.h"
#include "document/document_object.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/import_dialog.h"
#include "page_fixtures.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace pagefixtures;

class ImportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    previousData_ = qgetenv("XDG_DATA_HOME");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    Qo100Timer->SetEnabled(true);
    doc.New();
    html.LinkedAEHset = &doc;
    text.LinkedAEHset = &doc;
  }
  void TearDown() override {
    Qo100Timer->SetEnabled(false);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
    qputenv("XDG_DATA_HOME", previousData_);
  }

  std::unique_ptr<TFimp> dialog() {
    ImportDialogHost host;
    host.Document = &doc;
    host.Html = &html;
    host.Txt = &text;
    host.ClosePage = [this] { ++closed; };
    host.ShowPage = [this](int page) { shown.push_back(page); };
    return std::make_unique<TFimp>(std::move(host));
  }

  QString write(const QString& name, const QByteArray& bytes) {
    const QString file = files.filePath(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    return file;
  }

  int pages() const { return doc.KindCount(KindOrdinal(TOggettiHel::testoHtml)); }

  testing_support::MessageScript script;
  QTemporaryDir files;
  TAEHset doc;
  TAEHtoHtml html;
  TAEHtoTxt text;
  int closed = 0;
  std::vector<int> shown;

 private:
  QTemporaryDir config_, data_;
  QByteArray previousConfig_, previousData_;
};

TEST_F(ImportDialogTest, FormatsAreListedInOrderAndTheRtfOnesWaitForTheirReader) {
  auto d = dialog();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Importazione"));
  std::vector<int> numbers;
  for (int i = 0; i < d->CBformato->count(); ++i) numbers.push_back(d->CBformato->itemData(i).toInt());
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4, 7}));
  auto* model = qobject_cast<QStandardItemModel*>(d->CBformato->model());
  for (int i = 0; i < d->CBformato->count(); ++i)
    EXPECT_EQ(model->item(i)->isEnabled(), TFimp::FormatAvailable(numbers[static_cast<std::size_t>(i)])) << i;
  EXPECT_EQ(d->Format, 0);
  EXPECT_TRUE(d->PageControl2->isTabVisible(d->PageControl2->indexOf(d->TSrecur)));
  // Choosing a format that is not offered keeps the one there.
  d->CBformato->setCurrentIndex(1);
  d->CBformatoClick();
  EXPECT_EQ(d->Format, 0);
  d->CBformato->setCurrentIndex(4);
  d->CBformatoClick();
  EXPECT_EQ(d->Format, 4);
  EXPECT_FALSE(d->PageControl2->isTabVisible(d->PageControl2->indexOf(d->TSrecur)));
}

TEST_F(ImportDialogTest, AFileSelectsTheFirstFormatOfItsExtensionAndIsChosenOnce) {
  const struct {
    const char* file;
    int format;
  } rows[] = {{"Pagina.HTML", 0}, {"note.asc", 4}, {"lettera.doc", 0}, {"testo.rtf", 0}};
  for (const auto& row : rows) {
    auto d = dialog();
    const QString file = write(QString::fromLatin1(row.file), "x");
    d->AddFile(file);
    d->AddFile(file);
    EXPECT_EQ(d->Format, row.format) << row.file;
    ASSERT_EQ(d->FilesScelti->topLevelItemCount(), 1);
    EXPECT_EQ(d->FilesScelti->topLevelItem(0)->text(0), file) << "the name keeps its case";
  }
  auto d = dialog();
  EXPECT_TRUE(d->IsFormatFile(QStringLiteral("/x/a.htm")));
  EXPECT_FALSE(d->IsFormatFile(QStringLiteral("/x/a.HTM")));
  EXPECT_FALSE(d->IsFormatFile(QStringLiteral("/x/a.txt")));
}

TEST_F(ImportDialogTest, OptionsAreKeptPerFormatWithTheirDefaults) {
  {
    auto d = dialog();
    EXPECT_FALSE(d->CBskipTable->isChecked());
    EXPECT_TRUE(d->CBsummary->isChecked());
    EXPECT_EQ(d->ENumParPerPag->value(), 100);
    EXPECT_EQ(d->Etit->value(), 4);
    EXPECT_TRUE(QFileInfo(d->Edit1->text()).isDir());
    d->CBskipTable->setChecked(true);
    d->ENumParPerPag->setValue(60);
    d->Edit1->setText(files.path());
    d->CBformato->setCurrentIndex(d->CBformato->findData(4));
    d->CBformatoClick();
    EXPECT_FALSE(d->CBskipTable->isChecked());
    EXPECT_EQ(d->ENumParPerPag->value(), 100);
  }
  EXPECT_EQ(ReadSubOption(QStringLiteral("imp\\0"), QStringLiteral("skiptable")), QStringLiteral("1"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("imp\\0"), QStringLiteral("numParPerPag")), QStringLiteral("60"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("imp\\4"), QStringLiteral("skiptable")), QStringLiteral("0"));
  auto d = dialog();
  EXPECT_TRUE(d->CBskipTable->isChecked());
  EXPECT_EQ(d->Edit1->text(), files.path() + QLatin1Char('/'));
}

TEST_F(ImportDialogTest, WithoutAFileTheDialogWarnsAndImportsNothing) {
  auto d = dialog();
  d->Edit1->setText(files.path());
  d->BCercaClick();
  d->BOkClick();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Occorre scegliere almeno un file"));
  // On the link-following page the chosen files do not count.
  d->AddFile(write(QStringLiteral("a.htm"), "x"));
  d->PageControl2->setCurrentWidget(d->TSrecur);
  d->BOkClick();
  EXPECT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(d->result(), 0);
  EXPECT_EQ(pages(), 0);
}

TEST_F(ImportDialogTest, PagesFoundThroughTheLinksOfAStartPageAreImportedAndLinked) {
  const QString start = write(QStringLiteral("sito/index.htm"),
                              "<html><head><title>Indice</title></head><a href=\"capitolo.htm\">capitolo</a></html>");
  write(QStringLiteral("sito/capitolo.htm"), "<html><head><title>Capitolo</title></head><body><a href=\"index.htm\">indietro</a></body></html>");
  auto d = dialog();
  d->PageControl2->setCurrentWidget(d->TSrecur);
  d->Eroot->setText(start);
  d->ELivelli->setValue(2);
  d->BDetListaClick();
  ASSERT_EQ(d->LVpages->topLevelItemCount(), 2);
  EXPECT_EQ(d->LabNum->text(), QStringLiteral("(2)"));
  d->BackColor = 0x00FF00;
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  ASSERT_EQ(pages(), 2);
  EXPECT_EQ(d->FirstNewPage(), 0);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(shown, std::vector<int>{0});
  TAEHoggetto* index = doc.ObjectAt(KindOrdinal(TOggettiHel::testoHtml), 0);
  TAEHoggetto* chapter = doc.ObjectAt(KindOrdinal(TOggettiHel::testoHtml), 1);
  EXPECT_EQ(index->GetName(), "Indice");
  EXPECT_EQ(chapter->GetName(), "Capitolo");
  // The dialog's background for the page whose file names none (a body tag
  // gives its own colour, white when it names none).
  EXPECT_EQ(index->Record().i32(rec::page::BackgroundColor), 0x00FF00);
  EXPECT_EQ(chapter->Record().i32(rec::page::BackgroundColor), 0xFFFFFF);
  // The link to the chapter's file now names the chapter's page.
  EXPECT_NE(ContentText(*index).find(marker(chapter->GetRef())), std::string::npos) << ContentText(*index);
  // The notice about HTML import is shown once per user.
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Questo programma non è stato pensato")));
  auto again = dialog();
  again->AddFile(start);
  again->BOkClick();
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(pages(), 3);
}

TEST_F(ImportDialogTest, TextAndXTextFilesBecomePages) {
  const QString plain = write(QStringLiteral("nota.txt"), "prima riga\nseconda riga\n");
  const QString xtext = write(QStringLiteral("libro.asc"), ".P Uno\ntesto ~Due~\n.P Due\naltro\n");
  auto d = dialog();
  d->AddFile(plain);
  EXPECT_EQ(d->Format, 4);
  d->BOkClick();
  ASSERT_EQ(pages(), 1);
  EXPECT_EQ(shown, std::vector<int>{0});
  EXPECT_NE(ContentText(*doc.ObjectAt(KindOrdinal(TOggettiHel::testoHtml), 0)).find("seconda riga"), std::string::npos);

  auto x = dialog();
  x->AddFile(xtext);
  x->CBformato->setCurrentIndex(x->CBformato->findData(7));
  x->CBformatoClick();
  x->BOkClick();
  ASSERT_EQ(pages(), 3);
  EXPECT_EQ(doc.ObjectAt(KindOrdinal(TOggettiHel::testoHtml), 1)->GetName(), "Uno");
  EXPECT_EQ(doc.ObjectAt(KindOrdinal(TOggettiHel::testoHtml), 2)->GetName(), "Due");
  EXPECT_EQ(closed, 0);
}

TEST_F(ImportDialogTest, FilesDroppedFromTheDesktopAreChosenWhenTheFirstIsATextFile) {
  const QString page = write(QStringLiteral("pagina.htm"), "x");
  const QString note = write(QStringLiteral("nota.txt"), "x");
  const QString letter = write(QStringLiteral("lettera.rtf"), "x");
  const QString list = write(QStringLiteral("lista.ini"), "x");
  const QString other = write(QStringLiteral("altro.TXT"), "x");
  auto chosen = [](const TFimp& d) {
    QStringList names;
    for (int i = 0; i < d.FilesScelti->topLevelItemCount(); ++i) names << d.FilesScelti->topLevelItem(i)->text(0);
    return names;
  };
  const struct {
    const char* name;
    QStringList dropped;
    QStringList expected;
    int format;
  } rows[] = {
      {"an HTML page first takes nothing", {page, note}, {}, 0},
      {"an RTF file first takes nothing until its reader exists", {letter, note}, {}, 0},
      {"a text file chooses the format and only its files follow", {note, letter, page, list, other}, {note, list}, 4},
  };
  for (const auto& row : rows) {
    auto d = dialog();
    d->DropShellFiles(row.dropped);
    EXPECT_EQ(chosen(*d), row.expected) << row.name;
    EXPECT_EQ(d->Format, row.format) << row.name;
  }
  // With files chosen, the first dropped file is added as the others, when
  // it is of the format.
  auto d = dialog();
  d->AddFile(note);
  d->DropShellFiles({list, note});
  EXPECT_EQ(chosen(*d), (QStringList{note, list}));

  // Through a drop event, as the desktop sends it.
  auto e = dialog();
  e->show();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(note), QUrl::fromLocalFile(list)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(e->FilesScelti->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted()) << "the lists leave the drop to the dialog";
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(e->FilesScelti->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(chosen(*e), (QStringList{note, list}));
}

class ImportCommandTest : public main_form_testing::MainFormFixture {};

TEST_F(ImportCommandTest, TheImportCommandOpensTheDialogAndShowsTheFirstNewPage) {
  auto form = start();
  ASSERT_TRUE(form->Importa1 && form->Filesditesto1);
  EXPECT_EQ(form->Importa1->text(), QStringLiteral("&Importa/apri pagine..."));
  EXPECT_EQ(form->Filesditesto1->text(), QStringLiteral("&Files di testo..."));
  // The toolbar button shows a picture, the program's own where the desktop
  // theme has none.
  EXPECT_FALSE(form->commandAction(MainCommand::ImportPages)->icon().isNull());
  EXPECT_FALSE(form->commandAction(MainCommand::ImportPages)->icon().pixmap(16, 16).isNull());
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("appunti.txt"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("appunti importati\n");
  }
  const int before = form->mainAEHset->KindCount(KindOrdinal(TOggettiHel::testoHtml));
  form->ImportDialogHook = [&](TFimp& dialog) {
    dialog.AddFile(file);
    dialog.BOkClick();
  };
  form->Filesditesto1->trigger();
  main_form_testing::settle();
  ASSERT_EQ(form->mainAEHset->KindCount(KindOrdinal(TOggettiHel::testoHtml)), before + 1);
  EXPECT_EQ(form->Editor->MainPageNumber(), before);
  EXPECT_TRUE(form->IsModified());
}

} // namespace
