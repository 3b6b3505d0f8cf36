// Links followed in the reader and its history of visited pages: pages of
// the open hypertext at once, other hypertexts opened without a question at
// the page asked for, addresses handed to the desktop, programs only after
// the user agreed, a close link on the reader's own window ending it, and a
// CD folder that is gone forgotten and asked for again.

#include "reader_fixture.h"
#include "icon_looks.h"

#include "dialogs/links/widgets/file_links.h"
#include "dialogs/links/widgets/shopping_cart.h"
#include "document/document_access.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/widgets/tool_bar.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolBar>
#include <QPointer>

namespace {

using namespace reader_testing;

class ReaderLinksTest : public ReaderFixture {
 protected:
  void click(TMainForm& form, TAEHoggetto* link) {
    form.Services.Links->EditorDoLink(form.Editor, form.Editor->MainPageBox(), link);
    settle();
  }
  TAEHoggetto* address(TMainForm& form, const std::string& text) {
    return addObject(*form.mainAEHset, TOggettiHel::internetLink, text);
  }
  QStringList history(TMainForm& form) {
    QStringList entries;
    for (int i = 0; i < form.HistoryCombo->count(); ++i) entries << form.HistoryCombo->itemText(i);
    return entries;
  }
  QString entry(TMainForm& form, int page) {
    return "oxel://" + aeh::AEHFileName(*form.mainAEHset) + "|" + QString::number(page);
  }
};

} // namespace

// A click in the page goes through the frame set as any link does: the
// window alone shows the page (the frame set does not jump by itself, so the
// box that asked lives while the window reads it), and the history gains
// the page once.
TEST_F(ReaderLinksTest, APageLinkClickedInThePageIsFollowedOnceByTheWindow) {
  auto form = start({hypertext("libro.aeh", 4)});
  ASSERT_NE(form->Editor->MainPageBox(), nullptr);
  const int entries = form->HistoryCombo->count();
  form->Editor->PostLink(form->Editor->MainPageBox(), aeh::ObjectAt(*form->mainAEHset, PageKind, 2));
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_EQ(form->HistoryCombo->count(), entries + 1);
  EXPECT_EQ(form->HistoryCombo->currentText(), entry(*form, 2));
}

TEST_F(ReaderLinksTest, PagesOfThisAndOtherHypertexts) {
  const QString other = hypertext("altro.aeh", 3);
  auto form = start({hypertext("libro.aeh", 4)});
  // A page of the open hypertext shows at once.
  click(*form, aeh::ObjectAt(*form->mainAEHset, PageKind, 2));
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  click(*form, address(*form, "oxel:|3"));
  EXPECT_FALSE(form->ShowTask->Enabled);
  EXPECT_EQ(form->Editor->MainPageNumber(), 3);
  // Another hypertext (relative to this one's folder) opens at the page
  // asked for through the scheduled show; nothing asks to save.
  click(*form, address(*form, "oxel://altro.aeh|1"));
  runShow(*form);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), other);
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_TRUE(form->Editor->ReadOnly);
  // A page object of another document opens that document at its cover.
  const aeh::DocumentHandle secondHandle = aeh::MakeDocument();
  TAEHset& second = *secondHandle;
  ASSERT_TRUE(aeh::LoadFromFile(second, folder.filePath("libro.aeh")));
  click(*form, aeh::ObjectAt(second, PageKind, 3));
  runShow(*form);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), folder.filePath("libro.aeh"));
  EXPECT_EQ(form->Editor->MainPageNumber(), aeh::StartPageIndex(*form->mainAEHset));
  // A hypertext that does not exist: the disc is asked for, then the warning.
  click(*form, address(*form, "oxel://manca.aeh|1"));
  ASSERT_EQ(askedFolder.size(), 1);
  EXPECT_EQ(askedFolder[0], "Per favore inserisci CD/DVD con etichetta: manca");
  EXPECT_EQ(boxTexts(), QStringList{"File non trovato: " + folder.filePath("manca.aeh")});
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), folder.filePath("libro.aeh"));
}

TEST_F(ReaderLinksTest, AddressesProgramsAndCloseLinks) {
  auto form = start({hypertext("libro.aeh", 2)});
  click(*form, address(*form, "http://www.esempio.it/"));
  EXPECT_EQ(launched.opened, QStringList{"http://www.esempio.it/"});
  QFile(folder.filePath("avvio.sh")).open(QIODevice::WriteOnly);
  script.answer(7);
  click(*form, address(*form, "run:avvio.sh"));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(folder.filePath("avvio.sh")));
  EXPECT_EQ(launched.opened.size(), 1);
  EXPECT_TRUE(launched.started.empty());
  // "save:" onto the same file (whatever the case) copies nothing.
  QFile source(folder.filePath("dati.txt"));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  source.write("dati");
  source.close();
  saveAs = folder.filePath("DATI.TXT");
  click(*form, address(*form, "save:dati.txt"));
  EXPECT_FALSE(QFile::exists(folder.filePath("DATI.TXT")));
  saveAs = folder.filePath("copia.txt");
  click(*form, address(*form, "save:dati.txt"));
  EXPECT_TRUE(QFile::exists(saveAs));
  // A window named "_root" is the reader's own: closing it ends the reader.
  ASSERT_TRUE(form->isVisible());
  form->Services.Links->TargetWindowAction("_root", 2);
  EXPECT_FALSE(form->isVisible());
}

// A file carried by the hypertext, of a kind with no setting: the reader
// asks what to do, and offers no "A&vanzate..." (it has no program options
// to open from there).
TEST_F(ReaderLinksTest, AFileLinkAsksWithoutAnAdvancedButton) {
  auto form = start({hypertext("libro.aeh", 2)});
  TAEHoggetto* file = addObject(*form->mainAEHset, TOggettiHel::genLink);
  file->SetFileName("scheda.odt");
  file->SetContent(QByteArray("dati"));
  file->Record().setU8(rec::file::RunAtOnce, 0);
  bool asked = false, advanced = true;
  form->Services.Links->FileLinkWindowHook = [&](TFFiles& window) {
    asked = true;
    advanced = window.Bavanzate->isVisibleTo(&window);
    return int(QDialog::Rejected);
  };
  click(*form, file);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(advanced);
}

// A file the author put into the hypertext (the album, an import) and linked
// without choosing in the link dialog: the reader follows its extension's
// setting and asks, where the click did nothing before.
TEST_F(ReaderLinksTest, AFileCarriedWithoutAChoiceAsksToo) {
  QFile listino(folder.filePath("listino.odt"));
  ASSERT_TRUE(listino.open(QIODevice::WriteOnly));
  listino.write("prezzi");
  listino.close();
  const QString book = hypertext("libro.aeh", 2, [&](TAEHset& doc) {
    ASSERT_NE(aeh::AddFileObject(doc, listino.fileName()), nullptr);
  });
  auto form = start({book});
  ASSERT_EQ(aeh::KindCount(*form->mainAEHset, static_cast<int>(TOggettiHel::genLink)), 1);
  TAEHoggetto* file = aeh::ObjectAt(*form->mainAEHset, static_cast<int>(TOggettiHel::genLink), 0);
  bool asked = false;
  form->Services.Links->FileLinkWindowHook = [&](TFFiles&) {
    asked = true;
    return int(QDialog::Rejected);
  };
  click(*form, file);
  EXPECT_TRUE(asked);
}

TEST_F(ReaderLinksTest, AStaleCdFolderIsForgottenAndAskedFor) {
  const QString cd = folder.filePath("disco");
  QDir().mkpath(cd);
  const QString onCd = hypertext("disco/volume.aeh", 3);
  WriteRegString(QString::fromLatin1(CdDriveKey), "cddrive", folder.filePath("non-c-e"));
  auto form = start({hypertext("libro.aeh", 2)});
  folderAnswers << cd;
  click(*form, address(*form, "oxel://cddrive:\\volume.aeh|2"));
  runShow(*form);
  ASSERT_FALSE(askedFolder.isEmpty());
  EXPECT_EQ(ReadRegString(QString::fromLatin1(CdDriveKey), "cddrive"), cd);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), onCd);
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
}

// A button that works looks it: back shows its arrow in colour while it
// works, a pale grey one while it does not, and so does forward.
TEST_F(ReaderLinksTest, TheBackAndForwardButtonsLookAsTheyWork) {
  auto form = start({hypertext("libro.aeh", 3)});
  form->Editor->SetMainPageNumber(1);
  settle();
  const auto button = [&](QAction* action) { return form->ToolbarFile->widgetForAction(action)->grab().toImage(); };
  ASSERT_TRUE(form->BPrecedente->isEnabled());
  ASSERT_FALSE(form->Bseguente->isEnabled());
  icon_looks::save(form->ToolbarFile->grab().toImage(), QStringLiteral("reader_toolbar_back_enabled"));
  EXPECT_GT(icon_looks::colourfulness(button(form->BPrecedente)), 15);
  EXPECT_LT(icon_looks::colourfulness(button(form->Bseguente)), 5);
  form->BPrecedente->trigger();
  settle();
  ASSERT_FALSE(form->BPrecedente->isEnabled());
  ASSERT_TRUE(form->Bseguente->isEnabled());
  icon_looks::save(form->ToolbarFile->grab().toImage(), QStringLiteral("reader_toolbar_forward_enabled"));
  EXPECT_LT(icon_looks::colourfulness(button(form->BPrecedente)), 5);
  EXPECT_GT(icon_looks::colourfulness(button(form->Bseguente)), 15);
}

TEST_F(ReaderLinksTest, HistoryGoesBackAndANewPageGoesAfterTheCurrentEntry) {
  auto form = start({hypertext("libro.aeh", 4)});
  for (int page : {1, 2}) {
    form->Editor->SetMainPageNumber(page);
    settle();
  }
  EXPECT_EQ(history(*form), (QStringList{entry(*form, 0), entry(*form, 1), entry(*form, 2)}));
  EXPECT_TRUE(form->BPrecedente->isEnabled());
  EXPECT_FALSE(form->Bseguente->isEnabled());
  form->BPrecedente->trigger();
  form->BPrecedente->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_FALSE(form->BPrecedente->isEnabled());
  EXPECT_TRUE(form->Bseguente->isEnabled());
  EXPECT_TRUE(form->Seguente1->isEnabled());
  click(*form, aeh::ObjectAt(*form->mainAEHset, PageKind, 3));
  EXPECT_EQ(history(*form), (QStringList{entry(*form, 0), entry(*form, 3), entry(*form, 1), entry(*form, 2)}));
  EXPECT_EQ(form->HistoryCombo->currentIndex(), 1);
  emit form->HistoryCombo->activated(3);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_FALSE(form->Bseguente->isEnabled());
  // Moving in the history records nothing new.
  EXPECT_EQ(form->HistoryCombo->count(), 4);
}

// An entry whose publication is gone since it was visited: after the disc
// is asked for and the warning, the box still names the page shown, and
// back and forward go on from there.
TEST_F(ReaderLinksTest, AnEntryOfAPublicationThatIsGoneLeavesTheHistoryWhereItWas) {
  const QString other = hypertext("altro.aeh", 3);
  auto form = start({hypertext("libro.aeh", 4)});
  const QString here = entry(*form, form->Editor->MainPageNumber());
  click(*form, address(*form, "oxel://altro.aeh|1"));
  runShow(*form);
  ASSERT_EQ(aeh::AEHFileName(*form->mainAEHset), other);
  form->BPrecedente->trigger();
  runShow(*form);
  ASSERT_EQ(form->HistoryCombo->currentText(), here);
  ASSERT_TRUE(QFile::remove(other));

  form->Bseguente->trigger();
  runShow(*form);
  EXPECT_EQ(boxTexts(), QStringList{"File non trovato: " + other});
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), folder.filePath("libro.aeh"));
  EXPECT_EQ(form->HistoryCombo->currentText(), here);
  EXPECT_TRUE(form->Bseguente->isEnabled());
}

// A file that cannot be read, opened while another publication was read:
// after the message no page is shown, so that the visited pages gain no
// entry without a publication, which back and forward would follow into the
// page of that number of whatever publication is open then.
TEST_F(ReaderLinksTest, AFileThatCannotBeReadLeavesNoPageInTheHistory) {
  const QString first = hypertext("libro.aeh", 4);
  const QString other = hypertext("altro.aeh", 3);
  QFile damaged(folder.filePath("rotto.aeh"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("non una pubblicazione\n");
  damaged.close();
  auto form = start({first});
  form->Editor->SetMainPageNumber(2);
  settle();
  const QString shown = entry(*form, 2);

  form->OpenPublication(damaged.fileName());
  runShow(*form);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(boxTexts().value(0).startsWith("Errore nella lettura file: " + damaged.fileName()))
      << boxTexts().join('|').toStdString();
  EXPECT_EQ(form->Editor->MainPageNumber(), -1);
  EXPECT_EQ(form->windowTitle(), "Senza titolo - Quillory");
  EXPECT_EQ(form->RecentFiles, QStringList{first});

  form->OpenPublication(other);
  runShow(*form);
  ASSERT_EQ(form->Editor->MainPageNumber(), aeh::StartPageIndex(*form->mainAEHset));
  EXPECT_EQ(history(*form), (QStringList{entry(*form, 0).replace(other, first), shown, entry(*form, 0)}));
  form->BPrecedente->trigger();
  runShow(*form);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), first);
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_EQ(form->HistoryCombo->currentText(), shown);
}

// The empty document ("Senza titolo") shows its blank page through
// "Copertina", "Sommario" or a search: the page is of no publication, so the
// visited pages gain no entry that back would later follow into the page of
// that number of the publication opened afterwards.
TEST_F(ReaderLinksTest, ThePageOfTheEmptyDocumentLeavesNoEntryInTheHistory) {
  auto form = start();
  ASSERT_TRUE(aeh::AEHFileName(*form->mainAEHset).isEmpty());
  ASSERT_TRUE(form->dispatch(ReaderCommand::CoverPage));
  settle();
  ASSERT_GE(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(history(*form), QStringList{});
  EXPECT_FALSE(form->BPrecedente->isEnabled());

  form->OpenPublication(hypertext("libro.aeh", 4));
  runShow(*form);
  click(*form, aeh::ObjectAt(*form->mainAEHset, PageKind, 2));
  EXPECT_EQ(history(*form), (QStringList{entry(*form, 0), entry(*form, 2)}));
  form->BPrecedente->trigger();
  runShow(*form);
  EXPECT_EQ(form->HistoryCombo->currentText(), entry(*form, 0));
  EXPECT_FALSE(form->BPrecedente->isEnabled());
}

TEST_F(ReaderLinksTest, SpecialLinksOpenViewerWindowsAndCloseTheReader) {
  auto form = start({hypertext("libro.aeh", 3)});
  auto special = [&](int subtype, int mode, int anchor, const std::string& window = {}) {
    TAEHoggetto* link = addObject(*form->mainAEHset, TOggettiHel::speclink);
    link->SetSubtype(subtype);
    link->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
    link->Record().setI32(rec::speclink::Anchor, anchor);
    link->Record().setI32(rec::speclink::Target, aeh::ObjectAt(*form->mainAEHset, PageKind, 2)->GetRef());
    link->Record().setU8(rec::speclink::WindowTarget, 0);
    link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, window);
    return link;
  };
  // Display mode 3 makes a new viewer window every time.
  TAEHoggetto* fresh = special(1, 3, -1);
  click(*form, fresh);
  click(*form, fresh);
  const auto& separate = form->Services.Links->LinkSeparateWindows();
  ASSERT_EQ(separate.size(), 2u);
  EXPECT_NE(separate[0], separate[1]);
  // A named window is found again, and closed by its name.
  TAEHoggetto* named = special(1, 2, -1, "note");
  click(*form, named);
  click(*form, named);
  ASSERT_EQ(separate.size(), 3u);
  // A closed viewer window may be gone by the time the close link returns.
  QPointer<TFseparato> note = separate[2];
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  // The reader's viewer windows carry the page's name alone.
  EXPECT_EQ(note->windowTitle(), "P2");
  click(*form, special(2, 0, 0, "NOTE"));
  EXPECT_TRUE(note.isNull() || !note->isVisible());
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
  // A close link whose anchor is -2 ends the reader.
  ASSERT_TRUE(form->isVisible());
  click(*form, special(2, 0, -2));
  EXPECT_FALSE(form->isVisible());
}

// The reader's cart: Stampa prints with the reader's printer dialogs,
// closing it with Yes takes it off the screen, and a cart still open when
// the reader's window closes goes with it without asking (the question kept
// the reader running, its window gone, until the cart was answered).
TEST_F(ReaderLinksTest, TheCartClosesAndGoesWithTheReader) {
  auto form = start({hypertext("negozio.aeh", 2)});
  TAEHoggetto* article = addObject(*form->mainAEHset, TOggettiHel::speclink);
  article->SetSubtype(7);
  article->Record().setI32(rec::speclink::Anchor, -1);
  article->SetContent(QByteArray("caf\r\n2\r\nEUR\r\nCaffe"));
  click(*form, article);
  QPointer<TFCart> cart = CartWindow();
  ASSERT_FALSE(cart.isNull());
  EXPECT_TRUE(cart->isVisible());
  EXPECT_EQ(CartServices().PageSetup, form->PageSetup);
  script.answer(6);
  cart->Breset->click();
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(cart.isNull() || !cart->isVisible());
  EXPECT_EQ(CartWindow(), nullptr);

  click(*form, article);
  cart = CartWindow();
  ASSERT_FALSE(cart.isNull());
  script.clear();
  form->close();
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(cart.isNull());
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(CartServices().PageSetup, nullptr);
}
