// The file dialogs: their filters, starting folder and extension check, the
// live queries and events of the main window's dialogs while open, the checks
// of the options, and the two input boxes.

#include "foundation/file_dialog_filter.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/input_boxes.h"
#include "platform/widgets/file_dialog_icons.h"

#include "look_pictures.h"
#include "modal_dialogs.h"
#include "test_support.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(FileDialogFilter, PairsBecomeQtNameFilters) {
  const struct {
    const char* filter;
    QStringList expected;
  } rows[] = {
      {"Carica documento Quillory (*.aeh)|*.aeh|Importa altri formati|*.htm;*.rtf;*.txt;|",
       {"Carica documento Quillory (*.aeh) (*.aeh)", "Importa altri formati (*.htm *.rtf *.txt)"}},
      // "*.*" matches names without a dot too.
      {"Tutti i files (*.*)|*.*", {"Tutti i files (*.*) (*)"}},
      {"*.txt;*.csv|*.txt;*.csv|*.*|*.*", {"*.txt;*.csv (*.txt *.csv)", "*.* (*)"}},
      {"Librerie Prototipi (*.cus)|*.CUS", {"Librerie Prototipi (*.cus) (*.CUS)"}},
      // The pairs end at the first empty part or a description left alone.
      {"a||b|*.b", {}},
      {"Impostazioni CSV (*.ini)|*.ini;|Solo", {"Impostazioni CSV (*.ini) (*.ini)"}},
      // A "pattern" with blanks or brackets cannot be one of Qt's patterns;
      // it named no file anyway.
      {"File eseguibile (*.exe,*.com)|*.exe;*.com;Tutti i file (*.*)|*.*", {"File eseguibile (*.exe,*.com) (*.exe *.com)"}},
      {"", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(QtNameFilters(QString::fromUtf8(row.filter)), row.expected) << row.filter;
  // The dialog lists each description as written.
  EXPECT_EQ(NameFilterDescription(QStringLiteral("Carica documento Quillory (*.aeh) (*.aeh)")),
            "Carica documento Quillory (*.aeh)");
  EXPECT_EQ(NameFilterDescription(QStringLiteral("*.* (*)")), "*.*");
}

TEST(FileDialogFilter, InitialFolderAndExtensionCheck) {
  const struct {
    const char* folder;
    const char* stored;
  } folders[] = {{"/home/anna/", "/home/anna"}, {"/", "/"}, {"c:\\", "c:\\"}, {"c:\\dati\\", "c:\\dati"},
                 {"/home/anna", "/home/anna"}, {"", ""}};
  for (const auto& row : folders)
    EXPECT_EQ(TrimInitialDir(QString::fromLatin1(row.folder)), QString::fromLatin1(row.stored)) << row.folder;

  EXPECT_FALSE(ExtensionDiffers(QStringLiteral("/d/uno.AEH"), QStringLiteral(".aeh")));
  EXPECT_TRUE(ExtensionDiffers(QStringLiteral("/d/uno.htm"), QStringLiteral(".aeh")));
  EXPECT_TRUE(ExtensionDiffers(QStringLiteral("/d/uno"), QStringLiteral("aeh")));
  EXPECT_FALSE(ExtensionDiffers(QStringLiteral("/d/uno.htm"), QString()));

  // The extension a typed name takes follows the chosen type.
  const struct {
    const char* nameFilter;
    const char* suffix;
  } types[] = {{"Salva pagina corrente in RTF (*.rtf)", "rtf"},
               {"Salva ipertesto Quillory (*.aeh) (*.aeh)", "aeh"},
               {"Importa altri formati (*.htm *.rtf *.txt)", "htm"},
               {"Tutti i files (*.*) (*)", "aeh"},
               {"Pagine (pag*.txt)", "aeh"},
               {"Strano (*.t?t)", "aeh"},
               {"senza modelli", "aeh"}};
  for (const auto& row : types)
    EXPECT_EQ(SuffixForNameFilter(QString::fromUtf8(row.nameFilter), QStringLiteral(".aeh")), row.suffix)
        << row.nameFilter;
}

namespace {

// A folder of documents to browse.
struct Folder {
  QTemporaryDir dir;
  Folder() {
    for (const char* name : {"uno.AEH", "due.aeh", "tre.aeh", "note.txt"}) touch(QString::fromLatin1(name));
    QDir(dir.path()).mkdir(QStringLiteral("sotto"));
  }
  QString path(const QString& name) const { return dir.filePath(name); }
  void touch(const QString& name) const {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
};

QAbstractItemView* listOf(QDialog* dialog) {
  return dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
}

// The names the dialog lists, once it has listed as many as expected.
QStringList listedNames(QDialog* dialog, int expected) {
  QAbstractItemView* view = listOf(dialog);
  if (!QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == expected; }))
    ADD_FAILURE() << "the dialog never listed " << expected << " names";
  QStringList names;
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
    names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
  names.sort();
  return names;
}

void selectListed(QDialog* dialog, const QString& name) {
  QAbstractItemView* view = listOf(dialog);
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    if (index.data().toString() == name) view->setCurrentIndex(index);
  }
}

// Types into the name field, as the user does with the focus there, and
// presses the accept button. The folder must be listed by then: a listing
// that arrives later selects the preset file and so replaces the typed name.
void typeAndAccept(QDialog* dialog, const QString& text) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  dialog->activateWindow();
  edit->setFocus();
  if (!QTest::qWaitFor([edit] { return edit->hasFocus(); })) ADD_FAILURE() << "the name field never had the focus";
  edit->setText(text);
  dialog->accept();
}

} // namespace

TEST(QorvOpenDialog, AnswersFromTheOpenDialogAndReportsItsChanges) {
  Folder folder;
  TQorvOpenDialog open;
  open.SetFilter(QStringLiteral("Documenti (*.aeh)|*.aeh|Tutti i files (*.*)|*.*"));
  open.SetInitialDir(folder.dir.path() + u'/');
  open.SetFileName(QStringLiteral("iniziale.aeh"));
  open.SetDefaultExt(QStringLiteral(".aeh"));
  open.SetOptions(ofHideReadOnly | ofExtensionDifferent);
  std::vector<std::string> events;
  QString selected;
  int typeIndex = 0;
  QRect openRect;
  open.OnShow = [&](QObject*) { events.push_back("show"); };
  open.OnClose = [&](QObject*) { events.push_back("close"); };
  open.OnSelectionChange = [&](QObject*) { selected = open.FileName(); };
  open.OnTypeChange = [&](QObject*) {
    events.push_back("type");
    typeIndex = open.FilterIndex();
  };
  open.OnFolderChange = [&](QObject*) { events.push_back("folder"); };

  modal::whenShown([&](QDialog* dialog) {
    EXPECT_EQ(open.Handle(), dialog);
    open.GetStaticRect(openRect);
    // The mask matches regardless of case; the folder is listed too.
    EXPECT_EQ(listedNames(dialog, 4), (QStringList{"due.aeh", "sotto", "tre.aeh", "uno.AEH"}));
    look::save(dialog->grab().toImage(), "open_dialog");
    selectListed(dialog, QStringLiteral("due.aeh"));
    EXPECT_EQ(selected, folder.path(QStringLiteral("due.aeh")));
    EXPECT_EQ(open.FilterIndex(), 1);

    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    EXPECT_EQ(types->itemText(1), "Tutti i files (*.*)");  // the description as written
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);  // as the user picks the next type
    EXPECT_EQ(listedNames(dialog, 5).size(), 5);
    emit types->textActivated(types->currentText());  // picked again: no change, no event

    QAbstractItemView* view = listOf(dialog);
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
      const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
      if (index.data().toString() == QLatin1String("sotto")) emit view->activated(index);
    }
    typeAndAccept(dialog, folder.path(QStringLiteral("note.txt")));
  });
  ASSERT_TRUE(open.Execute());

  EXPECT_EQ(events, (std::vector<std::string>{"show", "type", "folder", "close"}));
  EXPECT_EQ(typeIndex, 2);
  EXPECT_FALSE(openRect.isEmpty());
  EXPECT_EQ(open.Handle(), nullptr);
  QRect closedRect(1, 1, 1, 1);
  open.GetStaticRect(closedRect);
  EXPECT_TRUE(closedRect.isEmpty());
  EXPECT_EQ(open.FileName(), folder.path(QStringLiteral("note.txt")));
  EXPECT_EQ(open.Files(), QStringList{folder.path(QStringLiteral("note.txt"))});
  EXPECT_EQ(open.FilterIndex(), 2);
  EXPECT_TRUE(open.Options().testFlag(ofExtensionDifferent));

  // Cancelled: the file name and options stay, the files are emptied. The
  // dialog opens on the type chosen last.
  modal::whenShown([&](QDialog* dialog) {
    EXPECT_EQ(open.FilterIndex(), 2);
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentIndex(), 1);
    dialog->reject();
  });
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName(), folder.path(QStringLiteral("note.txt")));
  EXPECT_TRUE(open.Files().isEmpty());
  EXPECT_TRUE(open.Options().testFlag(ofExtensionDifferent));
}

TEST(QorvOpenDialog, MultiSelectGivesFullPathsAndTheFirstAsFileName) {
  Folder folder;
  TQorvOpenDialog open;
  open.SetInitialDir(folder.dir.path());
  open.SetFilter(QStringLiteral("Documenti (*.aeh)|*.aeh"));
  open.SetDefaultExt(QStringLiteral("aeh"));
  open.SetOptions(ofAllowMultiSelect | ofFileMustExist | ofExtensionDifferent);
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 4);
    typeAndAccept(dialog, QStringLiteral("\"due.aeh\" \"tre.aeh\" \"uno.AEH\""));
  });
  ASSERT_TRUE(open.Execute());
  QStringList files = open.Files();
  files.sort();
  EXPECT_EQ(files, (QStringList{folder.path("due.aeh"), folder.path("tre.aeh"), folder.path("uno.AEH")}));
  EXPECT_EQ(open.FileName(), open.Files().first());
  EXPECT_FALSE(open.Options().testFlag(ofExtensionDifferent));
}

TEST(QoOpenDialog, AMissingFileIsRefusedWhenItMustExist) {
  Folder folder;
  testing_support::MessageScript script;
  TQoOpenDialog open;
  open.SetInitialDir(folder.dir.path());
  open.SetOptions(ofHideReadOnly | ofFileMustExist);
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 5);
    typeAndAccept(dialog, folder.path(QStringLiteral("manca.aeh")));
    EXPECT_TRUE(dialog->isVisible());
    typeAndAccept(dialog, folder.path(QStringLiteral("manca/altro.aeh")));
    EXPECT_TRUE(dialog->isVisible());
    typeAndAccept(dialog, folder.path(QStringLiteral("uno.AEH")));
  });
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), folder.path(QStringLiteral("uno.AEH")));
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("File non trovato")));
  EXPECT_TRUE(script.boxes()[1].text.contains(QStringLiteral("Percorso non trovato")));
}

TEST(QoSaveDialog, AsksBeforeOverwritingOnlyWithTheOption) {
  Folder folder;
  testing_support::MessageScript script;
  TQoSaveDialog save;
  save.SetInitialDir(folder.dir.path());
  save.SetFilter(QStringLiteral("Salva ipertesto Quillory (*.aeh)|*.aeh"));
  save.SetDefaultExt(QStringLiteral(".aeh"));

  // With the option: No keeps the dialog open, Yes takes the file.
  save.SetOptions(ofOverwritePrompt);
  script.answer(platform::ResultNo);
  script.answer(platform::ResultYes);
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 4);
    typeAndAccept(dialog, QStringLiteral("due"));  // the default extension is added
    EXPECT_TRUE(dialog->isVisible());
    typeAndAccept(dialog, QStringLiteral("due"));
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), folder.path(QStringLiteral("due.aeh")));
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[0].text, "due.aeh esiste già.\nSostituirlo?");

  // Without it nobody is asked.
  script.clear();
  save.SetOptions(ofHideReadOnly);
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 4);
    typeAndAccept(dialog, QStringLiteral("tre.aeh"));
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), folder.path(QStringLiteral("tre.aeh")));
  EXPECT_TRUE(script.boxes().empty());

  // A new file needs no question either; cancel leaves the name.
  save.SetOptions(ofOverwritePrompt);
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 4);
    typeAndAccept(dialog, QStringLiteral("nuovo"));
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), folder.path(QStringLiteral("nuovo.aeh")));
  modal::whenShown([&](QDialog* dialog) { dialog->reject(); });
  EXPECT_FALSE(save.Execute());
  EXPECT_EQ(save.FileName(), folder.path(QStringLiteral("nuovo.aeh")));
  EXPECT_TRUE(script.boxes().empty());
}

// A name longer than the disk takes is refused with a word (Enter did
// nothing), also when it becomes too long only with the extension the dialog
// adds, or with letters that take two bytes.
TEST(QorvSaveDialog, ANameTooLongForTheDiskIsRefusedWithAWord) {
  Folder folder;
  testing_support::MessageScript script;
  TQorvSaveDialog save;
  save.SetInitialDir(folder.dir.path());
  save.SetFilter(QStringLiteral("Salva ipertesto Quillory (*.aeh)|*.aeh"));
  save.SetDefaultExt(QStringLiteral("aeh"));
  save.SetOptions(ofOverwritePrompt);
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 4);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    edit->setFocus();
    edit->setText(QString(300, QLatin1Char('L')));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    typeAndAccept(dialog, QString(253, QLatin1Char('M')));  // 257 with ".aeh"
    EXPECT_TRUE(dialog->isVisible());
    typeAndAccept(dialog, QString(130, QChar(0x00E0)));  // 264 bytes with ".aeh"
    EXPECT_TRUE(dialog->isVisible());
    typeAndAccept(dialog, QStringLiteral("corto"));
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), folder.path(QStringLiteral("corto.aeh")));
  ASSERT_EQ(script.boxes().size(), 3u);
  EXPECT_EQ(script.boxes()[0].text, "Nome file troppo lungo (304 caratteri).\nIl disco accetta nomi fino a 255 "
                                    "caratteri; le lettere accentate contano doppio.");
  EXPECT_TRUE(script.boxes()[1].text.startsWith("Nome file troppo lungo (257 caratteri)."));
  EXPECT_TRUE(script.boxes()[2].text.startsWith("Nome file troppo lungo (134 caratteri)."));
}

TEST(QorvSaveDialog, ANameTypedWithoutExtensionTakesTheChosenTypes) {
  Folder folder;
  testing_support::MessageScript script;
  TQorvSaveDialog save;
  save.SetInitialDir(folder.dir.path());
  save.SetFilter(QStringLiteral("Salva ipertesto Quillory (*.aeh)|*.aeh|Salva pagina corrente in RTF|*.rtf"));
  save.SetDefaultExt(QStringLiteral("aeh"));
  save.SetFilterIndex(1);
  save.SetOptions(ofOverwritePrompt);
  // "due.aeh" exists: saved as RTF, "due" is "due.rtf", a new file that
  // needs no question and leaves the hypertext alone.
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 4);
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    typeAndAccept(dialog, QStringLiteral("due"));
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FilterIndex(), 2);
  EXPECT_EQ(save.FileName(), folder.path(QStringLiteral("due.rtf")));
  EXPECT_TRUE(script.boxes().empty());
}

// A dialog given no starting folder opens where the last file was chosen,
// also when its whole path was typed in another folder; a dialog cancelled,
// or told to leave the folder alone, moves it nowhere. (A catalogue's CSV
// typed in the dialog that shows the program's templates once sent the next
// new hypertext's save there.)
TEST(FileDialogs, WithoutAStartingFolderTheyOpenWhereTheLastFileWasChosen) {
  Folder shown, chosen, other;
  const auto startsIn = [](TSimpleOpenSaveCommon& dialog, const QString& folder) {
    QString start;
    modal::whenShown([&](QDialog* shownDialog) {
      start = qobject_cast<QFileDialog*>(shownDialog)->directory().absolutePath();
      shownDialog->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(start, QDir(folder).absolutePath());
  };

  TQoOpenDialog open;
  open.SetInitialDir(shown.dir.path());
  open.SetOptions(ofFileMustExist);
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 5);
    typeAndAccept(dialog, chosen.path(QStringLiteral("due.aeh")));
  });
  ASSERT_TRUE(open.Execute());
  TQoSaveDialog save;
  startsIn(save, chosen.dir.path());

  // Cancelled after looking elsewhere: the folder stays.
  open.SetInitialDir(other.dir.path());
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 5);
    dialog->reject();
  });
  EXPECT_FALSE(open.Execute());
  startsIn(save, chosen.dir.path());

  // Chosen with the folder left alone: it stays too.
  open.SetOptions(ofFileMustExist | ofNoChangeDir);
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 5);
    typeAndAccept(dialog, other.path(QStringLiteral("tre.aeh")));
  });
  ASSERT_TRUE(open.Execute());
  startsIn(save, chosen.dir.path());

  // The main window's dialogs go the same way.
  TQorvOpenDialog browse;
  browse.SetInitialDir(shown.dir.path());
  modal::whenShown([&](QDialog* dialog) {
    listedNames(dialog, 5);
    typeAndAccept(dialog, other.path(QStringLiteral("uno.AEH")));
  });
  ASSERT_TRUE(browse.Execute());
  startsIn(save, other.dir.path());
}

// With no folder given and none chosen (or the one chosen gone), a dialog
// opens in the user's documents folder, or the home folder when there is
// none: never in the folder the program happened to be started from (an
// unsaved hypertext was once offered the program's own folder).
TEST(FileDialogs, WithoutAnyFolderTheyOpenInTheDocumentsFolder) {
  const auto start = [] {
    QString shown;
    modal::whenShown([&](QDialog* dialog) {
      shown = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
      dialog->reject();
    });
    TQorvSaveDialog save;
    EXPECT_FALSE(save.Execute());
    return shown;
  };
  Folder working;
  const testing_support::WorkingFolder inWorking(working.dir.path());
  {
    // The last chosen folder, removed afterwards.
    Folder gone;
    TQoOpenDialog open;
    open.SetInitialDir(gone.dir.path());
    modal::whenShown([&](QDialog* dialog) { typeAndAccept(dialog, gone.path(QStringLiteral("uno.AEH"))); });
    ASSERT_TRUE(open.Execute());
  }
  const QDir home = QDir::home();
  home.rmdir(QStringLiteral("Documents"));
  ASSERT_FALSE(home.exists(QStringLiteral("Documents")));
  EXPECT_EQ(start(), home.absolutePath());
  ASSERT_TRUE(home.mkdir(QStringLiteral("Documents")));
  EXPECT_EQ(start(), home.absoluteFilePath(QStringLiteral("Documents")));
  home.rmdir(QStringLiteral("Documents"));
}

// The type column and the icons come from the names alone, in the program's
// dialogs and in Qt's static ones: a file is never read to tell its type
// (typing /proc/ froze the program, the dialog reading /proc/kmsg, which
// never ends, in the main thread).
TEST(FileDialogs, ListedFilesAreTypedByTheirNamesWithoutBeingRead) {
  platform::installNameOnlyFileIcons();
  Folder folder;
  const QString pdfPath = folder.path(QStringLiteral("scheda"));
  {
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
  }
  const QMimeDatabase mimes;
  const QString byContent = mimes.mimeTypeForName(QStringLiteral("application/pdf")).comment();
  const QString byName = mimes.mimeTypeForFile(QStringLiteral("scheda"), QMimeDatabase::MatchExtension).comment();
  ASSERT_NE(byContent, byName);

  const auto typeShown = [&](const std::function<void()>& run) {
    QString shown;
    modal::whenShown([&](QDialog* dialog) {
      EXPECT_EQ(qobject_cast<QFileDialog*>(dialog)->iconProvider()->type(QFileInfo(pdfPath)), byName);
      QAbstractItemView* view = listOf(dialog);
      const auto typeColumn = [&] {
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
          if (view->model()->index(row, 0, view->rootIndex()).data().toString() == QStringLiteral("scheda"))
            return view->model()->index(row, 2, view->rootIndex()).data().toString();
        return QString();
      };
      if (!QTest::qWaitFor([&] { return !typeColumn().isEmpty(); })) ADD_FAILURE() << "the file was never typed";
      shown = typeColumn();
      dialog->reject();
    });
    run();
    return shown;
  };
  TQoSaveDialog save;
  save.SetInitialDir(folder.dir.path());
  EXPECT_EQ(typeShown([&] { EXPECT_FALSE(save.Execute()); }), byName);
  EXPECT_EQ(typeShown([&] {
              const QString chosen = QFileDialog::getOpenFileName(nullptr, QString(), folder.dir.path(), QString(),
                                                                  nullptr, QFileDialog::DontUseNativeDialog);
              EXPECT_TRUE(chosen.isEmpty());
            }),
            byName);
}

TEST(InputBoxes, PasswordShowsHashesAndHandsBackTheText) {
  QString text = QStringLiteral("prima");
  modal::whenShown([](QDialog* box) {
    auto* edit = box->findChild<QLineEdit*>(QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText(), "vecchia");  // the initial text, selected
    QTest::keyClicks(edit, QStringLiteral("segreta"));
    EXPECT_EQ(edit->displayText(), "#######");
    look::save(box->grab().toImage(), "input_password");
    box->findChild<QPushButton*>(QStringLiteral("OK"))->click();
  });
  EXPECT_TRUE(InputPassword(QStringLiteral("Modo editor"), QStringLiteral("Introduci la password per l'edit"),
                            QStringLiteral("vecchia"), text));
  EXPECT_EQ(text, "segreta");

  modal::whenShown([](QDialog* box) {
    QTest::keyClicks(box->findChild<QLineEdit*>(QStringLiteral("Edit")), QStringLiteral("altro"));
    box->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
  });
  EXPECT_FALSE(InputPassword(QStringLiteral("Modo editor"), QStringLiteral("Password"), QStringLiteral("vecchia"), text));
  EXPECT_EQ(text, "vecchia");
}

TEST(InputBoxes, ListOffersTheChoicesAndTakesATypedName) {
  const QStringList styles = {"Normale", "Titolo 1", "Titolo 2"};
  QString text;
  modal::whenShown([&](QDialog* box) {
    auto* combo = box->findChild<QComboBox*>(QStringLiteral("Edit"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "");
    EXPECT_EQ(combo->lineEdit()->maxLength(), 255);
    combo->setCurrentIndex(2);
    look::save(box->grab().toImage(), "input_from_list");
    box->findChild<QPushButton*>(QStringLiteral("OK"))->click();
  });
  EXPECT_TRUE(InputFromList(QStringLiteral("Stili del testo"), QStringLiteral("Rimpiazza con lo stile (inserire nome):"),
                            QString(), text, styles));
  EXPECT_EQ(text, "Titolo 2");

  modal::whenShown([&](QDialog* box) {
    auto* combo = box->findChild<QComboBox*>(QStringLiteral("Edit"));
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Citazione"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);  // OK is the default button
  });
  EXPECT_TRUE(InputFromList(QStringLiteral("Stili del testo"), QStringLiteral("Stile:"), QStringLiteral("Normale"), text,
                            styles));
  EXPECT_EQ(text, "Citazione");
}

// A text asked in a box sized to its prompt alone showed "Parole chiav...li"
// or "Configu...uillory" in the title bar: the box is wide enough for its
// whole title (the caption and the program's name, in bold) centred between
// the bar's buttons. Enter hands back the text, Escape nothing.
TEST(InputBoxes, TextBoxLeavesRoomForItsTitleAndAnswersEnterAndEscape) {
  const QString program = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillory"));
  const QString captions[] = {QStringLiteral("Parole chiave globali"), QStringLiteral("Configurazione server"),
                              QStringLiteral("Pubblicazione in rete tramite FTP")};
  for (const QString& caption : captions) {
    int width = 0;
    int needed = 0;
    modal::whenShown([&](QDialog* box) {
      width = box->width();
      QFont bold = box->font();
      bold.setBold(true);
      const QFontMetrics metrics(bold);
      // The room of the bar's three buttons, each about as wide as the bar
      // is high, on either side of the centred title.
      needed = metrics.horizontalAdvance(caption + QStringLiteral(" \u2014 Quillory")) + 6 * metrics.height();
      auto* edit = box->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->text(), "vecchia");
      edit->selectAll();
      QTest::keyClicks(edit, QStringLiteral("nuova"));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    bool ok = false;
    EXPECT_EQ(InputText(nullptr, caption, QStringLiteral("Nome:"), QStringLiteral("vecchia"), &ok), "nuova");
    EXPECT_TRUE(ok);
    EXPECT_GE(width, needed) << caption.toStdString();
  }
  QGuiApplication::setApplicationDisplayName(program);

  modal::whenShown([](QDialog* box) {
    auto* edit = box->findChild<QLineEdit*>();
    QTest::keyClicks(edit, QStringLiteral("altro"));
    QTest::keyClick(edit, Qt::Key_Escape);
  });
  bool ok = true;
  EXPECT_EQ(InputText(nullptr, QStringLiteral("Quillory"), QStringLiteral("Nome:"), QStringLiteral("vecchia"), &ok), "");
  EXPECT_FALSE(ok);
}
