// Link editing in the main window: the link commands put the author's choice
// on the selection as one undo step, take a link off without asking, open
// the special-links dialog on a special link at the caret, make quick links,
// and answer the keys an author uses (F5, Ctrl+F5, F9, Shift+F6).

#include "main_form_fixture.h"

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/album_cleanup.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/file_links.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "editor/text_attributes.h"
#include "editor/widgets/object_views/picture_view.h"

#include <QFile>
#include <QMenu>
#include <algorithm>

namespace {

using namespace main_form_testing;

class MainFormLinkEditingTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    form = start();
    TAEHset& doc = *form->mainAEHset;
    TAEHoggetto* first = aeh::ObjectAt(doc, PageKind, form->Editor->MainPageNumber());
    ASSERT_NE(first, nullptr);
    std::unique_ptr<TAEHtesto> copy(new TAEHtesto);
    ASSERT_TRUE(copy->Assign(*first));
    second = TAEHoggetto::RegisterInSet(std::unique_ptr<TAEHoggetto>(copy.release()), -1);
    ASSERT_NE(second, nullptr);
    second->SetName("Seconda");
    type(*form, "uno due tre");
    form->Following->LinkTargetHook = [this](const LinkTargetRequest& request) {
      chooserRequests.push_back(request);
      LinkTargetChoice choice;
      choice.Ok = chooserAnswer != nullptr || chooserNewAddress;
      if (chooserNewAddress) {
        choice.NewLink = aeh::NewLinkObject(*form->mainAEHset, "http://www.esempio.it");
        choice.Chosen = choice.NewLink.get();
      } else {
        choice.Chosen = chooserAnswer;
      }
      if (choice.Ok && request.OnLink) request.OnLink(choice.Chosen);
      return choice;
    };
    form->Following->SpecialLinkHook = [this](SpecialLinkRequest& request) {
      specialRequests.push_back({request.Mode, request.Link});
      SpecialLinkResult result;
      if (request.Link || !request.ApplyLink) {
        result.Ok = true;
        result.Link = request.Link;
        return result;
      }
      // The dialog's new link, its target the second page, put on the
      // selection as the dialog does.
      auto link = std::make_unique<TAEHoggetto>();
      link->SetKind(TOggettiHel::speclink);
      link->SetDocument(form->mainAEHset);
      link->Clear();
      link->InitDefaults();
      link->SetSubtype(1);
      link->Record().setI32(rec::speclink::Target, second->GetRef());
      TAEHoggetto& made = *link;
      result.Ok = request.ApplyLink(made, link);
      result.Link = &made;
      result.NewLink = std::move(link);
      return result;
    };
  }

  TAEHbox* pageBox() { return box(*form); }
  TAEHTextAttributes& text() { return *form->Editor->ActiveSelAttributes(); }
  // Characters first..last of the first paragraph selected, the box active.
  void select(int first, int last) {
    TAEHbox* b = pageBox();
    form->Editor->SetActiveControl(b);
    b->SetSelection({0, first}, {0, last});
    settle();
    form->updateCommandStatus();
  }
  void caretAt(int character) { select(character, character); }
  TAEHoggetto* linkAt(int character) {
    caretAt(character);
    return text().GetLinkTarget();
  }
  QStringList undoCaptions() const { return aeh::UndoList(*form->mainAEHset).UndoCaptions(); }
  // The link-scope question answers "every occurrence"; the album that opens
  // then notes its tab and the object it was given, and closes.
  struct AlbumOpened {
    TAEHoggetto* preset = nullptr;
    int tab = -1;
  };
  void editEveryOccurrence(AlbumOpened& opened) {
    form->Tools->AlbumHook = [&opened](TFalbum& album) {
      opened.preset = album.PresetObject;
      opened.tab = album.CurrentTab();
      return 2;
    };
    form->EditLinkScopeHook = [](TFeditLink& scope) {
      scope.RGtipoM->SetItemIndex(1);
      scope.BokClick();
      return scope.result();
    };
  }
  QStringList boxTexts() const {
    QStringList texts;
    for (const auto& b : script.boxes()) texts << b.text;
    return texts;
  }

  std::unique_ptr<TMainForm> form;
  TAEHoggetto* second = nullptr;
  TAEHoggetto* chooserAnswer = nullptr;
  bool chooserNewAddress = false;
  std::vector<LinkTargetRequest> chooserRequests;
  struct SpecialRequest {
    SpecialLinkDialogMode mode;
    TAEHoggetto* link;
  };
  std::vector<SpecialRequest> specialRequests;
  testing_support::LaunchRecorder launched;
};

} // namespace

TEST_F(MainFormLinkEditingTest, TheLinkCommandsLinkTheSelectionAndTakeTheLinkOffAgain) {
  // "due" linked to the second page through the chooser (Ctrl+F5's command).
  select(4, 7);
  chooserAnswer = second;
  ASSERT_TRUE(form->dispatch(MainCommand::LinkSelection));
  ASSERT_EQ(chooserRequests.size(), 1u);
  EXPECT_EQ(chooserRequests[0].Mode, ChooserMode::Link);
  EXPECT_EQ(chooserRequests[0].InitialTab, 0);
  EXPECT_EQ(linkAt(5), second);
  EXPECT_EQ(linkAt(1), nullptr);
  EXPECT_EQ(undoCaptions().last(), "Inserisci collegamento ");
  // The page chosen went to the recent pages of the quick-link menu.
  const QList<QAction*> quick = form->Collegamentospecialevelocea1->actions();
  EXPECT_TRUE(std::any_of(quick.begin(), quick.end(), [&](QAction* a) { return a->text().startsWith("Seconda"); }));
  // The link button is down on the link.
  caretAt(5);
  EXPECT_TRUE(form->LinkButton->isChecked());
  EXPECT_TRUE(form->Removelink4->isEnabled());

  // On the linked selection the same command takes the link off without
  // asking; undo gives it back.
  const int before = static_cast<int>(undoCaptions().size());
  select(4, 7);
  ASSERT_TRUE(form->dispatch(MainCommand::LinkSelection));
  EXPECT_EQ(chooserRequests.size(), 1u);
  EXPECT_EQ(linkAt(5), nullptr);
  EXPECT_EQ(undoCaptions().size(), before + 1);
  form->Editing->Undo();
  EXPECT_EQ(linkAt(5), second);

  // "Rimuovi link" at the caret selects the link's run and unlinks it.
  caretAt(5);
  ASSERT_TRUE(form->dispatch(MainCommand::RemoveLink));
  EXPECT_EQ(linkAt(5), nullptr);
  EXPECT_EQ(linkAt(4), nullptr);

  // A cancelled chooser leaves the text as it was.
  chooserAnswer = nullptr;
  const QStringList steps = undoCaptions();
  select(0, 3);
  form->dispatch(MainCommand::LinkSelection);
  EXPECT_EQ(linkAt(1), nullptr);
  EXPECT_EQ(undoCaptions(), steps);

  // A new address made in the chooser goes into the page and on the text.
  chooserNewAddress = true;
  select(8, 11);
  ASSERT_TRUE(form->dispatch(MainCommand::EmailLink));
  EXPECT_EQ(chooserRequests.back().InitialTab, 3);
  TAEHoggetto* address = linkAt(9);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->Kind(), TOggettiHel::internetLink);
  EXPECT_EQ(address->GetName(), "http://www.esempio.it");
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join('|').toStdString();
}

// A special link edited in its dialog on a page the author did not otherwise
// touch since the last save: the change is saved.
TEST_F(MainFormLinkEditingTest, ASpecialLinkEditedInItsDialogIsSaved) {
  select(0, 3);
  form->Links->DefineSpecialLink(false);
  TAEHoggetto* special = linkAt(1);
  ASSERT_NE(special, nullptr);
  special->SetContent(QByteArray("prima scelta"));
  const QString file = folder.filePath(QStringLiteral("speciale.aeh"));
  saveAs = file;
  ASSERT_TRUE(form->Session->FileSaveAs());
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  ASSERT_TRUE(saved.readAll().contains("prima scelta"));
  saved.close();

  // The dialog changes the link in place (an edit returns the same link).
  form->Following->SpecialLinkHook = [](SpecialLinkRequest& request) {
    SpecialLinkResult result;
    if (request.Link) request.Link->SetContent(QByteArray("nuova scelta"));
    result.Ok = request.Link != nullptr;
    result.Link = request.Link;
    return result;
  };
  caretAt(1);
  form->Links->DefineSpecialLink(false);
  ASSERT_TRUE(form->Session->FileSave());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_TRUE(bytes.contains("nuova scelta"));
  EXPECT_FALSE(bytes.contains("prima scelta"));
}

TEST_F(MainFormLinkEditingTest, F5MakesASpecialLinkAndOpensTheOneAtTheCaret) {
  // Without a selection and without a link the author is told to select.
  caretAt(2);
  form->Links->DefineTextLink(0);
  form->Links->DefineSpecialLink(false);
  EXPECT_EQ(boxTexts(), QStringList(2, "Seleziona prima un'immagine o un blocco di testo!"));
  EXPECT_TRUE(specialRequests.empty());

  // The key itself, pressed in the text: a new special link on "uno".
  select(0, 3);
  pageBox()->setFocus();
  QTest::keyClick(pageBox(), Qt::Key_F5);
  settle();
  ASSERT_EQ(specialRequests.size(), 1u);
  EXPECT_EQ(specialRequests[0].mode, SpecialLinkDialogMode::New);
  TAEHoggetto* special = linkAt(1);
  ASSERT_NE(special, nullptr);
  EXPECT_EQ(special->Kind(), TOggettiHel::speclink);
  EXPECT_EQ(special->Record().i32(rec::speclink::Target), second->GetRef());

  // F5 with the caret in it opens that link in the dialog (mode 2).
  caretAt(1);
  QTest::keyClick(pageBox(), Qt::Key_F5);
  settle();
  ASSERT_EQ(specialRequests.size(), 2u);
  EXPECT_EQ(specialRequests[1].mode, SpecialLinkDialogMode::Edit);
  EXPECT_EQ(specialRequests[1].link, special);

  // The cart link opens the dialog on its cart tab.
  select(8, 11);
  ASSERT_TRUE(form->dispatch(MainCommand::CartLink));
  ASSERT_EQ(specialRequests.size(), 3u);
  EXPECT_EQ(specialRequests[2].mode, SpecialLinkDialogMode::NewCart);

  // Ctrl+F5, pressed on the special link's run, takes it off.
  select(0, 3);
  QTest::keyClick(pageBox(), Qt::Key_F5, Qt::ControlModifier);
  settle();
  EXPECT_EQ(linkAt(1), nullptr);
}

TEST_F(MainFormLinkEditingTest, QuickSelfAndFollowingPageLinks) {
  // The cover: a special link to the start page, placed in the page shown.
  select(0, 3);
  ASSERT_TRUE(form->dispatch(MainCommand::QuickLinkCover));
  TAEHoggetto* cover = linkAt(1);
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->Kind(), TOggettiHel::speclink);
  EXPECT_EQ(cover->Subtype(), 1);
  EXPECT_EQ(cover->Record().u8(rec::speclink::Mode), 0);
  EXPECT_EQ(cover->Record().i32(rec::speclink::Target), MakeRef(PageKind, aeh::StartPageIndex(*form->mainAEHset)));

  // A recent page of the quick menu does the same for its page.
  select(4, 7);
  form->History->AddRecentPage(second->Index());
  QAction* quick = nullptr;
  for (QAction* item : form->Collegamentospecialevelocea5->actions())
    if (item->data() == QVariant(second->Index())) quick = item;
  ASSERT_NE(quick, nullptr);
  quick->trigger();
  TAEHoggetto* recent = linkAt(5);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->Record().i32(rec::speclink::Target), second->GetRef());

  // The self-referencing link: the selected text is its address.
  TAEHbox* b = pageBox();
  b->SelectAll();
  text().ReplaceSelection("www.esempio.it");
  select(0, 14);
  ASSERT_TRUE(form->dispatch(MainCommand::SelfLink));
  TAEHoggetto* self = linkAt(3);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->Kind(), TOggettiHel::internetLink);
  EXPECT_EQ(self->GetName(), "www.esempio.it");

  // "Collegamento a pagina seguente" on the last page: the message, then a
  // "continua..." paragraph linked to page 0 before the caret's.
  form->Editor->SetMainPageNumber(second->Index());
  settle();
  caretAt(0);
  form->Links->LinkFollowingPage();
  EXPECT_EQ(boxTexts(), QStringList{"Il programma non riesce a trovare una pagina \"seguente\". Puoi usare CTRL + per "
                                    "aggiungere una pagina."});
  EXPECT_TRUE(stored(*form).find("continua...") != std::string::npos) << stored(*form);
  // The caret's paragraph was split: the new paragraph stands between.
  pageBox()->SetSelection({1, 2}, {1, 2});
  TAEHoggetto* next = text().GetLinkTarget();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Index(), 0);
}

TEST_F(MainFormLinkEditingTest, F9FollowsTheLinkAtTheCaretThroughTheLauncher) {
  chooserNewAddress = true;
  select(0, 3);
  ASSERT_TRUE(form->dispatch(MainCommand::LinkSelection));
  caretAt(1);
  pageBox()->setFocus();
  QTest::keyClick(pageBox(), Qt::Key_F9);
  settle();
  EXPECT_EQ(launched.opened, QStringList{"http://www.esempio.it"});
  EXPECT_TRUE(launched.started.empty());
}

TEST_F(MainFormLinkEditingTest, TheLinkCommandsAreOfferedWhereTheAuthorLooks) {
  const struct {
    const char* name;
    QKeySequence key;
  } keyed[] = {{"Collegamento1", QKeySequence(Qt::CTRL | Qt::Key_F5)},
               {"Collegamentospeciale1", QKeySequence(Qt::Key_F5)},
               {"Seguicollegamentodoppioclic1", QKeySequence(Qt::Key_F9)},
               {"Collegamentoautoreferente1", QKeySequence(Qt::SHIFT | Qt::Key_F6)}};
  for (const auto& k : keyed) {
    auto* item = form->findChild<QAction*>(k.name);
    ASSERT_NE(item, nullptr) << k.name;
    EXPECT_EQ(item->shortcut(), k.key) << k.name;
  }
  const QList<QAction*> insert = form->Inserisci1->actions();
  for (QAction* item : {form->Collegamento1, form->Emaillink1, form->Collegamentospeciale1, form->Linktoshoppingcart1,
                        form->Collegamentoautoreferente1, form->Collegamentospecialevelocea1->menuAction()})
    EXPECT_TRUE(insert.contains(item)) << item->objectName().toStdString();
  EXPECT_TRUE(form->Collegamentospecialevelocea1->actions().startsWith(form->Copertina2));
  EXPECT_TRUE(form->Collegamentospecialevelocea5->actions().startsWith(form->Copertina6));
  for (const char* name : {"Seguicollegamento1", "Proprietcollegamento1", "RemoveSpeclink4"})
    EXPECT_NE(form->PopupSpecLink->findChild<QAction*>(name), nullptr) << name;
  for (const char* name : {"SeguiGenLink", "Editafile1", "Removelink3"})
    EXPECT_NE(form->PopupGenLink->findChild<QAction*>(name), nullptr) << name;
  EXPECT_EQ(form->Editor->PopupImage, form->PopupMenuImmagine);
  EXPECT_EQ(form->Editor->PopupMapZone, form->PopupMenuZona);

  // Enabled as the selection says: nothing selected and no link, only the
  // menu of the quick links waits for a selection.
  caretAt(2);
  EXPECT_FALSE(form->Collegamento1->isEnabled());
  EXPECT_FALSE(form->Copertina2->isEnabled());
  EXPECT_FALSE(form->Removelink4->isEnabled());
  select(0, 3);
  EXPECT_TRUE(form->Collegamento1->isEnabled());
  EXPECT_TRUE(form->Copertina2->isEnabled());
  EXPECT_TRUE(form->Collegamentospeciale1->isEnabled());
  EXPECT_FALSE(form->LinkButton->isChecked());
}

TEST_F(MainFormLinkEditingTest, AFileLinkIsEditedHereOrEverywhere) {
  // A file link on "tre": F5 on it asks for the scope of the edit.
  TAEHoggetto* file = nullptr;
  {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(TOggettiHel::genLink);
    object->SetDocument(form->mainAEHset);
    object->Clear();
    object->InitDefaults();
    object->SetFileName("manuale.pdf");
    file = TAEHoggetto::RegisterInSet(std::move(object));
  }
  chooserAnswer = file;
  select(8, 11);
  ASSERT_TRUE(form->dispatch(MainCommand::LinkSelection));
  ASSERT_EQ(linkAt(9), file);

  // "Every occurrence": the album opens on its files tab with the link's
  // object selected.
  {
    AlbumOpened album;
    editEveryOccurrence(album);
    caretAt(9);
    form->Links->DefineSpecialLink(false);
    EXPECT_EQ(album.tab, TFalbum::TabFiles);
    ASSERT_NE(album.preset, nullptr);
    EXPECT_EQ(album.preset->GetFileName(), "manuale.pdf");
    EXPECT_EQ(linkAt(9), file);
  }

  int asked = 0;
  int itemIndex = -1;
  form->EditLinkScopeHook = [&](TFeditLink& scope) {
    ++asked;
    itemIndex = scope.RGtipoM->ItemIndex();
    scope.RGtipoM->SetItemIndex(0);
    scope.BokClick();
    return scope.result();
  };
  chooserAnswer = second;
  caretAt(9);
  form->Links->DefineSpecialLink(false);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(itemIndex, 1);  // every occurrence, unless the author changes it
  // "This link": the chooser on the link's run, which takes the new target.
  ASSERT_FALSE(chooserRequests.empty());
  EXPECT_EQ(chooserRequests.back().Mode, ChooserMode::OtherTarget);
  EXPECT_EQ(chooserRequests.back().InitialObject, file);
  EXPECT_EQ(linkAt(9), second);
}

// An address is held by the page instance as a copy of its own; with the
// page's edits not yet stored, "every occurrence" stores them first, and the
// page shown again holds new copies: the album gets the document's object.
TEST_F(MainFormLinkEditingTest, AnAddressEditedEverywhereOpensTheAlbumOnTheDocumentsObject) {
  chooserNewAddress = true;
  select(8, 11);
  ASSERT_TRUE(form->dispatch(MainCommand::EmailLink));
  // The page shown as it was stored, then edited again.
  form->Editor->ShowPageAgain();
  settle();
  caretAt(0);
  type(*form, "x");
  ASSERT_NE(linkAt(10), nullptr);
  ASSERT_FALSE(linkAt(10)->Registered());
  ASSERT_TRUE(form->Editor->Modified);

  AlbumOpened album;
  editEveryOccurrence(album);
  caretAt(10);
  form->Links->DefineSpecialLink(false);

  TAEHset& doc = *form->mainAEHset;
  TAEHoggetto* stored = nullptr;
  const int links = KindOrdinal(TOggettiHel::internetLink);
  for (int i = 0; i < aeh::KindCount(doc, links); ++i) {
    TAEHoggetto* object = aeh::ObjectAt(doc, links, i);
    if (object && !object->IsDeleted() && object->GetName() == "http://www.esempio.it") stored = object;
  }
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(album.tab, TFalbum::TabLinks);
  EXPECT_EQ(album.preset, stored);
  // The page keeps its link.
  TAEHoggetto* shown = linkAt(10);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetName(), "http://www.esempio.it");
}

// An address thrown away in the chooser goes through the album clean-up,
// which shows the page again: the selection the link was meant for is gone
// with the page shown before, and the author is told rather than left with a
// command that seemed to work.
TEST_F(MainFormLinkEditingTest, ObjectsThrownAwayInTheChooserLeaveTheLinkUnmadeAndSaySo) {
  TAEHset& doc = *form->mainAEHset;
  TAEHoggetto* old = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://www.vecchio.it"));
  ASSERT_NE(old, nullptr);
  form->Following->LinkTargetHook = [&](const LinkTargetRequest& request) {
    form->Tools->CleanupHook = [](TFCancella& cleanup) {
      cleanup.BOkClick();
      return cleanup.result();
    };
    std::vector<TAEHoggetto*> thrown{old};
    form->Tools->DeleteAlbumObjects(thrown, false);
    LinkTargetChoice choice;
    choice.Ok = true;
    choice.NewLink = aeh::NewLinkObject(doc, "http://www.esempio.it");
    choice.Chosen = choice.NewLink.get();
    if (request.OnLink) request.OnLink(choice.Chosen);
    return choice;
  };
  select(4, 7);
  form->dispatch(MainCommand::LinkSelection);
  EXPECT_TRUE(old->IsDeleted());
  EXPECT_TRUE(boxTexts().join('|').contains(QStringLiteral("Il collegamento non è stato fatto")))
      << boxTexts().join('|').toStdString();
  EXPECT_EQ(linkAt(5), nullptr);
}

namespace {

using namespace main_form_testing;

TEST_F(MainFormLinkEditingTest, APlaceholderObjectIsChosenThroughTheLinkTargetChooser) {
  struct Row {
    const char* name;
    int tipo;
    bool answered;
    bool chooserRuns;
  };
  const std::vector<Row> rows = {
      {"a page or link target", 22, true, true},
      {"a page's text", 23, true, true},
      {"a fundamental object", 24, true, true},
      {"cancelled", 22, false, true},
      {"a size has no object", 25, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    chooserRequests.clear();
    chooserAnswer = row.answered ? second : nullptr;
    std::int32_t tagg = second->GetRef() + 1;
    const std::int32_t before = tagg;
    form->FIdle = 1;
    form->Following->ChooseRifObject(nullptr, row.tipo, tagg);
    EXPECT_EQ(form->FIdle, 1);
    ASSERT_EQ(chooserRequests.size(), row.chooserRuns ? 1u : 0u);
    if (!row.chooserRuns) {
      EXPECT_EQ(tagg, before);
      continue;
    }
    EXPECT_EQ(chooserRequests[0].Mode, ChooserMode::PlaceholderObject);
    EXPECT_FALSE(chooserRequests[0].OnLink);
    EXPECT_EQ(tagg, row.answered ? second->GetRef() : before);
  }
}

// A point inside the cell of a character of the page's first paragraph.
QPoint pointOf(TAEHbox* b, int character) {
  const TAEHTextPos p = b->Resolved({b->HeaderCount, character});
  return QPoint(p.left + 1, p.top + p.height / 2);
}

// A double click as the window system delivers it: a click, then the
// second press as a double click, then its release.
void doubleClick(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
  settle();
}

// While writing, a double click selects the word under it, linked or not, as
// in a word processor: Ctrl+F5 then acts on it.
TEST_F(MainFormLinkEditingTest, ADoubleClickSelectsTheWordForCtrlF5) {
  select(4, 7);
  chooserAnswer = second;
  ASSERT_TRUE(form->dispatch(MainCommand::LinkSelection));
  ASSERT_EQ(linkAt(5), second);
  caretAt(0);
  chooserRequests.clear();
  const int shown = form->Editor->MainPageNumber();

  doubleClick(pageBox(), pointOf(pageBox(), 5));
  ASSERT_EQ(form->Editor->MainPageNumber(), shown);
  ASSERT_TRUE(pageBox()->HasSelection);
  EXPECT_EQ(pageBox()->GetSelStartPos().character, 4);
  EXPECT_EQ(pageBox()->GetSelEndPos().character, 8);  // the word with its blank
  // Ctrl+F5 on the linked word takes its link off; again, links it anew.
  QTest::keyClick(pageBox(), Qt::Key_F5, Qt::ControlModifier);
  settle();
  EXPECT_TRUE(chooserRequests.empty());
  EXPECT_EQ(linkAt(5), nullptr);
  doubleClick(pageBox(), pointOf(pageBox(), 5));
  QTest::keyClick(pageBox(), Qt::Key_F5, Qt::ControlModifier);
  settle();
  ASSERT_EQ(chooserRequests.size(), 1u);
  EXPECT_EQ(chooserRequests[0].Mode, ChooserMode::Link);
  EXPECT_EQ(linkAt(5), second);
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join('|').toStdString();

}

namespace {
// The picture with the three zones of picture_zones.aeh (the last in the
// page's text, should there be more).
TMyyImage* zoneMap(TMainForm& form) {
  TMyyImage* map = nullptr;
  for (const auto& paragraph : form.Editor->MainPageBox()->Paragraphs)
    for (TAEHoggetto* object : paragraph->Objects())
      if (auto* picture = object ? qobject_cast<TMyyImage*>(dynamic_cast<TMyyVisual*>(object->View())) : nullptr)
        if (picture->Zones.size() == 3) map = picture;
  return map;
}
} // namespace

// "Proprietà collegamento..." of a zone or a picture with a link to a page
// opens the link dialog on that link; the target chosen replaces it.
TEST_F(MainFormFixture, TheLinkPropertiesOfAZoneOrAPictureOpenTheLinkDialog) {
  auto form = start({fixture("picture_zones")});
  std::vector<LinkTargetRequest> requests;
  TAEHoggetto* answer = nullptr;
  form->Following->LinkTargetHook = [&](const LinkTargetRequest& request) {
    requests.push_back(request);
    LinkTargetChoice choice;
    choice.Ok = answer != nullptr;
    choice.Chosen = answer;
    if (choice.Ok && request.OnLink) request.OnLink(choice.Chosen);
    return choice;
  };
  TMyyImage* map = zoneMap(*form);
  ASSERT_NE(map, nullptr);
  TMyyZona* north = map->Zones[0];
  TMyyZona* south = map->Zones[1];
  TAEHoggetto* northPage = north->LinkTarget();
  TAEHoggetto* southPage = south->LinkTarget();
  ASSERT_NE(northPage, nullptr);
  ASSERT_NE(southPage, nullptr);

  // The item of a context menu, clicked as the author does.
  auto clickItem = [&](QWidget* on, QPoint at, QMenu* menu, const char* name) {
    QTest::mouseClick(on, Qt::LeftButton, {}, at);
    settle();
    QTest::mouseClick(on, Qt::RightButton, {}, at);
    settle();
    ASSERT_TRUE(menu->isVisible());
    QAction* item = menu->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled() && item->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    settle();
  };

  answer = southPage;
  clickItem(north, QPoint(5, 5), form->PopupMenuZona, "Linkproperties2");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].InitialObject, northPage);
  EXPECT_EQ(north->LinkTarget(), southPage);

  // The picture itself linked to a page, then its link's properties.
  QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(300, 190));
  settle();
  answer = northPage;
  ASSERT_TRUE(form->dispatch(MainCommand::PictureLink));
  ASSERT_EQ(requests.size(), 2u);
  answer = southPage;
  clickItem(map, QPoint(300, 190), form->PopupMenuImmagine, "Linkproperties1");
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].InitialObject, northPage);
  TAEHbox* b = box(*form);
  ASSERT_TRUE(b->SelectObjectView(map));
  form->Editor->SetActiveControl(b);
  EXPECT_EQ(form->Editor->ActiveSelAttributes()->GetLinkTarget(), southPage);
  EXPECT_TRUE(script.boxes().empty());
}

// The picture's link items show the picture's link also while one of its
// zones is active, whatever the zone's own link: "Definisci collegamento..."
// of the picture's menu unchecked over a linked picture took its link off
// without a word when clicked.
TEST_F(MainFormFixture, WithAZoneActiveThePictureMenuShowsThePicturesLink) {
  auto form = start({fixture("picture_zones")});
  form->Following->LinkTargetHook = [&](const LinkTargetRequest& request) {
    LinkTargetChoice choice;
    choice.Ok = true;
    choice.Chosen = aeh::ObjectAt(*form->mainAEHset, PageKind, 0);
    if (request.OnLink) request.OnLink(choice.Chosen);
    return choice;
  };
  TMyyImage* map = zoneMap(*form);
  ASSERT_NE(map, nullptr);
  QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(300, 190));
  settle();
  ASSERT_TRUE(form->dispatch(MainCommand::PictureLink));
  ASSERT_NE(map->GetImageLink(), nullptr);
  TMyyZona* zone = map->Zones[0];
  zone->ClearLink();
  form->Editor->SetActiveControl(zone);
  settle();
  const CommandContext context = form->commandContext();
  EXPECT_FALSE(context.ObjectLinked);
  EXPECT_TRUE(context.PictureLinked);
  EXPECT_EQ(context.PictureLinkKind, KindOrdinal(TOggettiHel::testoHtml));
  form->updateCommandStatus();
  QAction* pictureLink = form->findChild<QAction*>(QStringLiteral("Definiscicollegamento1"));
  ASSERT_NE(pictureLink, nullptr);
  EXPECT_TRUE(pictureLink->isChecked());
  EXPECT_TRUE(script.boxes().empty());
}

// A zone's menu offers the quick special links as a picture's does, after the
// plug-in links: the start page, or a recent page, becomes the zone's link.
TEST_F(MainFormFixture, AZoneMenuOffersTheQuickSpecialLinks) {
  auto form = start({fixture("picture_zones")});
  TMyyImage* map = zoneMap(*form);
  ASSERT_NE(map, nullptr);
  TMyyZona* north = map->Zones[0];
  TAEHoggetto* recent = aeh::ObjectAt(*form->mainAEHset, PageKind, 1);
  ASSERT_NE(recent, nullptr);
  form->History->AddRecentPage(recent->Index());

  const QList<QAction*> actions = form->PopupMenuZona->actions();
  const qsizetype plugin = actions.indexOf(form->Pluginlink2->menuAction());
  const qsizetype quick = actions.indexOf(form->Collegamentospecialevelocea5->menuAction());
  ASSERT_GE(plugin, 0);
  EXPECT_EQ(quick, plugin + 1);

  // The zone's menu opened as the author does; both quick links act on it.
  const struct {
    QAction* item;
    ObjectRef target;
  } cases[] = {{form->Copertina6, MakeRef(PageKind, aeh::StartPageIndex(*form->mainAEHset))},
               {nullptr, recent->GetRef()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item ? "cover" : "recent page");
    QTest::mouseClick(north, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    QTest::mouseClick(north, Qt::RightButton, {}, QPoint(5, 5));
    settle();
    ASSERT_TRUE(form->PopupMenuZona->isVisible());
    QAction* item = c.item;
    for (QAction* candidate : form->Collegamentospecialevelocea5->actions())
      if (!item && candidate->data() == QVariant(recent->Index())) item = candidate;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    form->PopupMenuZona->hide();
    settle();
    item->trigger();
    settle();
    TAEHoggetto* link = north->LinkTarget();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Kind(), TOggettiHel::speclink);
    TAEHtesto* shown = form->Feedback->GetCurrentPage();
    ASSERT_NE(shown, nullptr);
    TAEHoggetto* target = shown->ObjectByRef(link->Record().i32(rec::speclink::Target));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetRef(), c.target);
  }
  EXPECT_TRUE(script.boxes().empty()) << script.boxes().front().text.toStdString();
}

// A zone given another link, or none, on a page the author did not otherwise
// touch since it was last saved: the change is saved (the page was left as
// it was stored, and the zone's link with it), and undo puts the old one back.
TEST_F(MainFormFixture, AZoneLinkChangedOnAnUntouchedPageIsSavedAndUndone) {
  const QString file = folder.filePath(QStringLiteral("zone.aeh"));
  ASSERT_TRUE(QFile::copy(fixture("picture_zones"), file));
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  auto form = start({file});
  TAEHoggetto* answer = nullptr;
  form->Following->LinkTargetHook = [&](const LinkTargetRequest& request) {
    LinkTargetChoice choice;
    choice.Ok = true;
    choice.Chosen = answer;
    if (request.OnLink) request.OnLink(choice.Chosen);
    return choice;
  };
  auto northZone = [&]() -> TMyyZona* {
    for (const auto& paragraph : box(*form)->Paragraphs)
      for (TAEHoggetto* object : paragraph->Objects())
        if (auto* picture = object ? qobject_cast<TMyyImage*>(dynamic_cast<TMyyVisual*>(object->View())) : nullptr)
          if (picture->Zones.size() == 3) return picture->Zones[0].data();
    return nullptr;
  };
  TMyyZona* north = northZone();
  ASSERT_NE(north, nullptr);
  ASSERT_NE(north->LinkTarget(), nullptr);
  const ObjectRef before = north->LinkTarget()->GetRef();
  TAEHoggetto* other = nullptr;
  for (int i = 0; !other && i < aeh::KindCount(*form->mainAEHset, PageKind); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, PageKind, i);
    if (page && !page->IsDeleted() && page->GetRef() != before) other = page;
  }
  ASSERT_NE(other, nullptr);
  const ObjectRef after = other->GetRef();

  // Another page, through the link dialog; undo takes it back.
  form->Editor->SetActiveControl(north);
  answer = other;
  form->Links->ZoneLink();
  ASSERT_EQ(north->LinkTarget(), other);
  ASSERT_TRUE(form->dispatch(MainCommand::Undo));
  settle();
  north = northZone();
  ASSERT_NE(north, nullptr);
  ASSERT_NE(north->LinkTarget(), nullptr);
  EXPECT_EQ(north->LinkTarget()->GetRef(), before);

  form->Editor->SetActiveControl(north);
  form->Links->ZoneLink();
  ASSERT_TRUE(form->Session->FileSave());
  settle();
  north = northZone();
  ASSERT_NE(north, nullptr);
  ASSERT_NE(north->LinkTarget(), nullptr);
  EXPECT_EQ(north->LinkTarget()->GetRef(), after);

  // No link at all, saved again.
  form->Editor->SetActiveControl(north);
  form->Links->RemoveZoneLink();
  ASSERT_EQ(north->LinkTarget(), nullptr);
  ASSERT_TRUE(form->Session->FileSave());
  settle();
  north = northZone();
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(north->LinkTarget(), nullptr);
}

// A picture in the text takes its link from the run around it: once an undo
// has taken that link away, the picture's menu offers no link to follow,
// remove or edit (they were offered and did nothing).
TEST_F(MainFormFixture, APictureWhoseLinkWasUndoneOffersNoLinkInItsMenu) {
  auto form = start({fixture("picture_zones")});
  TAEHoggetto* target = aeh::ObjectAt(*form->mainAEHset, PageKind, 1);
  ASSERT_NE(target, nullptr);
  form->Following->LinkTargetHook = [&](const LinkTargetRequest& request) {
    LinkTargetChoice choice;
    choice.Ok = true;
    choice.Chosen = target;
    if (request.OnLink) request.OnLink(choice.Chosen);
    return choice;
  };
  auto mapPicture = [&]() -> TMyyImage* {
    for (const auto& paragraph : box(*form)->Paragraphs)
      for (TAEHoggetto* object : paragraph->Objects())
        if (auto* picture = object ? qobject_cast<TMyyImage*>(dynamic_cast<TMyyVisual*>(object->View())) : nullptr)
          if (picture->Zones.size() == 3 && !picture->FreePlaced) return picture;
    return nullptr;
  };
  // The items of the picture's menu the author sees enabled.
  auto enabledItems = [&]() {
    TMyyImage* map = mapPicture();
    QStringList names;
    if (!map) return names;
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(300, 190));
    settle();
    QTest::mouseClick(map, Qt::RightButton, {}, QPoint(300, 190));
    settle();
    for (const char* name : {"Segui1", "Removelink1", "Linkproperties1"})
      if (QAction* item = form->PopupMenuImmagine->findChild<QAction*>(QString::fromLatin1(name)); item && item->isEnabled())
        names << QString::fromLatin1(name);
    form->PopupMenuImmagine->hide();
    settle();
    return names;
  };
  ASSERT_NE(mapPicture(), nullptr);
  EXPECT_TRUE(enabledItems().isEmpty());

  QTest::mouseClick(mapPicture(), Qt::LeftButton, {}, QPoint(300, 190));
  settle();
  ASSERT_TRUE(form->dispatch(MainCommand::PictureLink));
  EXPECT_EQ(enabledItems(), (QStringList{"Segui1", "Removelink1", "Linkproperties1"}));

  form->Editing->Undo();
  settle();
  TAEHbox* b = box(*form);
  ASSERT_TRUE(b->SelectObjectView(mapPicture()));
  form->Editor->SetActiveControl(b);
  ASSERT_EQ(form->Editor->ActiveSelAttributes()->GetLinkTarget(), nullptr);
  EXPECT_TRUE(enabledItems().isEmpty()) << enabledItems().join('|').toStdString();
  EXPECT_TRUE(script.boxes().empty());
}

} // namespace
