// The services of the objects in the page without the main window: the
// prototype library and its pop-up, the new-hypertext chooser's answers, and
// the preparation of a context menu; the window and the services they call
// are played by fakes that record what they were asked, or are the real
// ones with their dialogs answered by the hooks.

#include "mainwindow/widgets/gallery_commands.h"
#include "mainwindow/widgets/insert_commands.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/plugin_commands.h"
#include "mainwindow/widgets/property_commands.h"
#include "mainwindow/widgets/prototype_library.h"

#include "dialogs/properties/widgets/anchor_symbol_dialogs.h"
#include "dialogs/properties/widgets/new_hypertext_dialog.h"
#include "dialogs/properties/widgets/prototype_library_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editing_fixtures.h"
#include "prototype_fixtures.h"
#include "editor/widgets/text_box/popup_component.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "recording_runner.h"
#include "service_fakes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using FakeRunner = fakes::RecordingRunner;

// The shared clock the property dialogs come to the front on, for a test.
class SharedClock {
 public:
  SharedClock() { Qo100Timer->SetEnabled(true); }
  ~SharedClock() { Qo100Timer->SetEnabled(false); }
  SharedClock(const SharedClock&) = delete;
  SharedClock& operator=(const SharedClock&) = delete;
};

// --- the prototype library ------------------------------------------------------------------

// The insertion, of which the custom components inserted are recorded.
struct RecordingInserting : InsertCommands {
  RecordingInserting(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                     std::vector<ObjectRef>& inserted)
      : InsertCommands(services, editor, document, {}), inserted_(inserted) {}
  int Multimedia(int, ObjectRef prototype) override {
    inserted_.push_back(prototype);
    return 0;
  }
  std::vector<ObjectRef>& inserted_;
};

class PrototypeLibraryServiceTest : public editfx::EditingTest {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    library = folder.filePath(QStringLiteral("rapidi.cus"));
    quickRefs = WriteQuickPrototypeLibrary(library);
    WriteOption(QStringLiteral("DefaultLib"), library);
    runner.parent = &parent;
    services.Window = &runner;
    // The library's dialog runs as an object dialog: its path is recorded.
    services.ObjectDialogHook = [this](QDialog& dialog) {
      shownPaths << dynamic_cast<TFcustomC&>(dialog).LibraryPath;
      return int(QDialog::Rejected);
    };
    services.Properties = std::make_unique<PropertyCommands>(services, *frameSet, doc, PropertyWindow{&popup});
    services.Inserting = std::make_unique<RecordingInserting>(services, *frameSet, doc, inserted);
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  // The captions above the menu's last separator.
  static QStringList quickCaptions(const QMenu& menu) {
    QStringList captions;
    for (QAction* item : menu.actions()) {
      if (item->isSeparator()) break;
      captions << item->text();
    }
    return captions;
  }

  // The library's dialog comes to the front on the shared clock.
  SharedClock sharedClock;
  QTemporaryDir folder;
  QWidget parent;
  QString library;
  std::vector<ObjectRef> quickRefs;
  FakeRunner runner;
  bool& helpMode = runner.helpMode;
  QStringList shownPaths;
  std::vector<ObjectRef> inserted;
  QPointer<QObject> popup;
  MainServices services;

 private:
  QByteArray previousConfig_;
};

// The quick items insert their own prototype, the menu's "Inserisci..." the
// dialog's choice, and its library item runs the library's dialog as a
// command; rebuilding keeps one item per quick prototype.
TEST_F(PrototypeLibraryServiceTest, EachItemOfThePopUpDoesItsOwnThing) {
  PrototypeLibrary prototypes(services, doc);
  prototypes.RebuildMenu();
  prototypes.RebuildMenu();
  QMenu* menu = prototypes.Menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(quickCaptions(*menu), (QStringList{QStringLiteral("Menu rapido"), QStringLiteral("Galleria")}));
  for (QAction* item : menu->actions()) {
    if (item->isSeparator()) break;
    item->trigger();
  }
  EXPECT_EQ(inserted, quickRefs);
  inserted.clear();
  menu->findChild<QAction*>(QStringLiteral("MenuItem12"))->trigger();
  EXPECT_EQ(inserted, std::vector<ObjectRef>{NoRef});
  menu->actions().constLast()->trigger();
  EXPECT_EQ(shownPaths, QStringList{library});
  ASSERT_EQ(runner.rules.size(), 1u);
  EXPECT_EQ(runner.rules.front().Guard, CommandGuard::Ready);
  EXPECT_EQ(runner.refocused, 1);
}

// The help viewer offers no components: the pop-up has its own items only,
// and the library is not even read.
TEST_F(PrototypeLibraryServiceTest, TheHelpViewerShowsNoQuickComponents) {
  helpMode = true;
  PrototypeLibrary prototypes(services, doc);
  prototypes.RebuildMenu();
  EXPECT_TRUE(quickCaptions(*prototypes.Menu()).isEmpty());
  EXPECT_NE(prototypes.Menu()->findChild<QAction*>(QStringLiteral("MenuItem12")), nullptr);
  EXPECT_TRUE(prototypes.Path().isEmpty());
}

// A library file opened becomes the library and the default one, and its
// dialog shows it, within the command that opened the file (which holds the
// command guard); in help-viewer mode nothing changes.
TEST_F(PrototypeLibraryServiceTest, AnOpenedLibraryBecomesTheDefaultUnlessInHelpMode) {
  const QString other = folder.filePath(QStringLiteral("Altra.cus"));
  {
    const aeh::DocumentHandle handle = aeh::MakeDocument();
    ASSERT_TRUE(aeh::SaveToFile(*handle, other, 2, 1));
  }
  PrototypeLibrary prototypes(services, doc);
  helpMode = true;
  prototypes.Open(other);
  EXPECT_TRUE(shownPaths.isEmpty());
  EXPECT_EQ(ReadOption(QStringLiteral("DefaultLib")), library);

  helpMode = false;
  runner.busy = true;
  prototypes.Open(other);
  EXPECT_EQ(shownPaths, QStringList{other});
  EXPECT_EQ(prototypes.Path(), other);
  EXPECT_EQ(aeh::AEHFileName(*prototypes.Library()), other);
  EXPECT_EQ(ReadOption(QStringLiteral("DefaultLib")), other);
}

// The quick items are those of the library as the dialog left it, OK or
// not: a library file opened and its dialog cancelled offers its own
// prototypes, not those of the library it replaced.
TEST_F(PrototypeLibraryServiceTest, TheQuickItemsFollowTheLibraryOpenedEvenWhenItsDialogIsCancelled) {
  const QString other = folder.filePath(QStringLiteral("Altra.cus"));
  {
    const aeh::DocumentHandle handle = aeh::MakeDocument();
    TAEHset& altra = *handle;
    std::unique_ptr<TAEHoggetto> o(new TAEHoggetto);
    o->SetKind(TOggettiHel::custom);
    o->SetDocument(&altra);
    o->Clear();
    o->InitDefaults();
    o->SetName("Orologio");
    o->Record().setU8(rec::custom::QuickAccess, 1);
    ASSERT_TRUE(TAEHoggetto::RegisterInSet(std::move(o)));
    ASSERT_TRUE(aeh::SaveToFile(altra, other, 2, 1));
  }
  PrototypeLibrary prototypes(services, doc);
  prototypes.RebuildMenu();
  ASSERT_EQ(quickCaptions(*prototypes.Menu()), (QStringList{QStringLiteral("Menu rapido"), QStringLiteral("Galleria")}));
  prototypes.Open(other);
  ASSERT_EQ(shownPaths, QStringList{other});  // and cancelled
  EXPECT_EQ(quickCaptions(*prototypes.Menu()), QStringList{QStringLiteral("Orologio")});
}

// Two windows share the library's file. The dialog opened in one shows
// what the other saved since, so its OK no longer writes the library this
// window read at its start over the other's prototypes; changes a dialog
// cancelled here left in this window's library stay until the next save.
TEST_F(PrototypeLibraryServiceTest, TheDialogTakesWhatAnotherWindowSavedToTheLibrary) {
  constexpr int custom = static_cast<int>(TOggettiHel::custom);
  const auto otherWindowAdds = [this](const char* name) {
    const aeh::DocumentHandle handle = aeh::MakeDocument();
    TAEHset& other = *handle;
    ASSERT_TRUE(aeh::LoadFromFile(other, library));
    std::unique_ptr<TAEHoggetto> o(new TAEHoggetto);
    o->SetKind(TOggettiHel::custom);
    o->SetDocument(&other);
    o->Clear();
    o->InitDefaults();
    o->SetName(name);
    ASSERT_TRUE(TAEHoggetto::RegisterInSet(std::move(o)));
    ASSERT_TRUE(aeh::SaveToFile(other, library, 2, 0));
  };
  const auto savedNames = [this] {
    const aeh::DocumentHandle handle = aeh::MakeDocument();
    QStringList names;
    if (!aeh::LoadFromFile(*handle, library)) return names;
    for (int i = 0; i < aeh::KindCount(*handle, static_cast<int>(TOggettiHel::custom)); ++i) {
      const TAEHoggetto* prototype = aeh::ObjectAt(*handle, static_cast<int>(TOggettiHel::custom), i);
      if (prototype && !prototype->IsDeleted()) names << QString::fromStdString(prototype->GetName());
    }
    names.sort();
    return names;
  };
  PrototypeLibrary prototypes(services, doc);
  ASSERT_EQ(aeh::LiveCount(*prototypes.Library(), custom), 3);
  otherWindowAdds("Orologio");

  int shown = -1;
  services.ObjectDialogHook = [&](QDialog& dialog) {
    shown = aeh::LiveCount(*prototypes.Library(), custom);
    auto& libraryDialog = dynamic_cast<TFcustomC&>(dialog);
    libraryDialog.BOkClick();
    return libraryDialog.result();
  };
  prototypes.RunCommand();
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(savedNames(), (QStringList{QStringLiteral("Galleria"), QStringLiteral("Menu rapido"),
                                       QStringLiteral("Normale"), QStringLiteral("Orologio")}));

  // A dialog cancelled without a change leaves nothing to keep; a prototype
  // deleted in one then cancelled stays deleted here.
  const auto cancelled = [&](std::function<void()> change) {
    services.ObjectDialogHook = [&shown, &prototypes, change](QDialog&) {
      shown = aeh::LiveCount(*prototypes.Library(), custom);
      if (change) change();
      return int(QDialog::Rejected);
    };
    prototypes.RunCommand();
  };
  cancelled(nullptr);
  otherWindowAdds("Calendario");
  cancelled([&] { aeh::ObjectAt(*prototypes.Library(), custom, 1)->Clear(); });
  EXPECT_EQ(shown, 5);
  otherWindowAdds("Agenda");
  cancelled(nullptr);
  EXPECT_EQ(shown, 4);
}

// A library file that cannot be read is reported and refused: the library,
// its path and the default stay, no dialog opens (its OK would write the
// empty library over the file), and the file is left as it was.
TEST_F(PrototypeLibraryServiceTest, AnUnreadableLibraryFileIsRefusedAndLeftAlone) {
  const QString broken = folder.filePath(QStringLiteral("Rotta.cus"));
  const QByteArray bytes("questa non e' una libreria di prototipi");
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  PrototypeLibrary prototypes(services, doc);
  ASSERT_EQ(aeh::LiveCount(*prototypes.Library(), static_cast<int>(TOggettiHel::custom)), 3);
  testing_support::MessageScript messages;
  prototypes.Open(broken);
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith(QStringLiteral("Errore nella lettura file: ") + broken));
  EXPECT_TRUE(shownPaths.isEmpty());
  EXPECT_EQ(prototypes.Path(), library);
  EXPECT_EQ(aeh::AEHFileName(*prototypes.Library()), library);
  EXPECT_EQ(aeh::LiveCount(*prototypes.Library(), static_cast<int>(TOggettiHel::custom)), 3);
  EXPECT_EQ(ReadOption(QStringLiteral("DefaultLib")), library);
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), bytes);
}

// The library's file that cannot be read when the library is first needed
// is reported once and never written: the library starts empty with no
// file, and its dialog's OK saves it only under a name the author chooses
// (none chosen: the dialog stays open).
TEST_F(PrototypeLibraryServiceTest, AnUnreadableLibraryIsSavedOnlyUnderANameTheAuthorChooses) {
  const QString broken = folder.filePath(QStringLiteral("Rotta.cus"));
  const QByteArray bytes("questa non e' una libreria di prototipi");
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  WriteOption(QStringLiteral("DefaultLib"), broken);
  testing_support::MessageScript messages;
  PrototypeLibrary prototypes(services, doc);
  prototypes.RebuildMenu();  // as the window's start does
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith(QStringLiteral("Errore nella lettura file: ") + broken));
  EXPECT_TRUE(quickCaptions(*prototypes.Menu()).isEmpty());
  EXPECT_TRUE(prototypes.Path().isEmpty());
  const int custom = static_cast<int>(TOggettiHel::custom);
  TAEHset& loaded = *prototypes.Library();
  EXPECT_EQ(aeh::LiveCount(loaded, custom), 0);

  const QString fresh = folder.filePath(QStringLiteral("Nuova.cus"));
  struct Case {
    QString chosen;  // the name given to the library; empty: the name dialog cancelled
    int result;
  };
  for (const Case& c : {Case{QString(), QDialog::Rejected}, Case{fresh, QDialog::Accepted}}) {
    SCOPED_TRACE(c.chosen.toStdString());
    bool asked = false;
    int result = -1;
    services.ObjectDialogHook = [&](QDialog& dialog) {
      auto& d = dynamic_cast<TFcustomC&>(dialog);
      shownPaths << d.LibraryPath;
      d.SaveLibraryDialog = [&](QString& file) {
        asked = true;
        file = c.chosen;
        return !c.chosen.isEmpty();
      };
      d.BNewProtClick();
      d.BOkClick();
      result = d.result();
      return result;
    };
    messages.clear();
    prototypes.Run();
    EXPECT_EQ(shownPaths.takeLast(), QString());
    EXPECT_TRUE(asked);
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(prototypes.Path(), c.chosen);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
  }
  EXPECT_EQ(ReadOption(QStringLiteral("DefaultLib")), fresh);
  const aeh::DocumentHandle reread = aeh::MakeDocument();
  ASSERT_TRUE(aeh::LoadFromFile(*reread, fresh));
  EXPECT_EQ(aeh::LiveCount(*reread, custom), 2) << "the prototypes made in both runs";
}

// --- the new-hypertext chooser ----------------------------------------------------------------

class ObjectServicesTest : public editfx::EditingTest {};

// What the chooser's answer does to the document: a file chosen loads as a
// template after the save question, anything else gives an empty document;
// a cancel anywhere leaves the document alone.
TEST_F(ObjectServicesTest, TheNewHypertextChooserReplacesTheDocumentOnlyWhenAllAgree) {
  QTemporaryDir folder;
  const QString model = folder.filePath(QStringLiteral("modello.aeh"));
  ASSERT_TRUE(aeh::SaveToFile(doc, model, 2, 1));
  struct Case {
    const char* name;
    int chooserResult;
    QString chosen;
    bool askSave;
    bool saveAnswer;
    bool replaced;
    QStringList session;  // what the session was asked
  };
  const QString missing = folder.filePath(QStringLiteral("sparito.aeh"));
  const Case cases[] = {
      {"a model chosen", 1, model, true, true, true, {"query", "load modello.aeh as template"}},
      {"a name that is no file", 1, missing, true, true, true, {"query", "new"}},
      {"nothing chosen", 1, QString(), false, false, true, {"new"}},
      {"the chooser cancelled", 2, model, true, true, false, {}},
      {"the save question cancelled", 1, model, true, false, false, {"query"}},
  };
  for (const Case& c : cases) {
    FakeRunner runner;
    MainServices services;
    services.Window = &runner;
    QStringList asked;
    fakes::RecordingSession& session =
        fakes::install(services.Session, std::make_unique<fakes::RecordingSession>(services, doc, *frameSet, asked));
    session.queryAnswer = c.saveAnswer;
    services.NewHypertextHook = [&c](TFNewHyp& dialog) {
      dialog.ChosenFile = c.chosen;
      return c.chooserResult;
    };
    GalleryCommands gallery(services, *frameSet, doc, GalleryWindow{});
    EXPECT_EQ(gallery.ChooseNewHypertext(QString(), c.askSave), c.replaced) << c.name;
    EXPECT_EQ(asked, c.session) << c.name;
  }
}

// --- the dialog of an existing object --------------------------------------------------------------

// Each kind of object opens its own dialog, through the hook of its family
// (the embedded objects', the property dialogs', the anchor's); kinds
// without a dialog, and every object in the help viewer, open none.
TEST_F(ObjectServicesTest, EachObjectOpensTheDialogOfItsKind) {
  SharedClock sharedClock;
  show("<Z S0 >testo");
  struct Case {
    const char* name;
    TOggettiHel kind;
    int subtype;
    const char* hook;    // which hook ran; nullptr: none
    const char* dialog;  // the class of the dialog it was given
  };
  const Case cases[] = {
      {"a multimedia object", TOggettiHel::multiMedia, 1, "object", "TFmultimedia"},
      {"a remark", TOggettiHel::shortObj, 10, "object", "TFcommenti"},
      {"a floating frame", TOggettiHel::inputStat, 18, "object", "TFFloat"},
      {"a form field", TOggettiHel::inputStat, 1, "property", "TFmoduli"},
      {"a server-side field", TOggettiHel::inputDin, 1, "property", "TFdin"},
      {"a form start", TOggettiHel::inizioForm, 1, "property", "TFinizioForm"},
      {"a form button", TOggettiHel::bottoneCGI, 1, "property", "TFbottoni"},
      {"an anchor", TOggettiHel::shortObj, 14, "anchor", "TFancora"},
      {"another inline object", TOggettiHel::inputStat, 12, nullptr, nullptr},
      {"a page", TOggettiHel::testoHtml, 1, nullptr, nullptr},
  };
  for (const bool help : {false, true}) {
    for (const Case& c : cases) {
      TAEHoggetto* object = editfx::registered(doc, c.kind);
      object->SetSubtype(c.subtype);
      FakeRunner runner;
      runner.helpMode = help;
      MainServices services;
      services.Window = &runner;
      QStringList asked;
      services.Session = std::make_unique<fakes::RecordingSession>(services, doc, *frameSet, asked);
      fakes::install(services.Feedback, std::make_unique<fakes::CountingFeedback>(services, doc, *frameSet))
          .currentPage = box->PageInstance();
      services.Prototypes = std::make_unique<PrototypeLibrary>(services, doc);
      const QStringList none;
      services.Plugins = std::make_unique<PluginCommands>(services, *frameSet, doc, PluginWindow{&none, &none, &none, &none});
      QString hook, dialog;
      const auto recorder = [&hook, &dialog](const char* name) {
        return [&hook, &dialog, name](QDialog& shown) {
          hook = QString::fromLatin1(name);
          dialog = QString::fromLatin1(shown.metaObject()->className());
          return int(QDialog::Rejected);
        };
      };
      services.RunPropertyDialog = recorder("property");
      services.ObjectDialogHook = recorder("object");
      services.AnchorDialogHook = [run = recorder("anchor")](TFancora& shown) { return run(shown); };
      QPointer<QObject> popup;
      PropertyCommands properties(services, *frameSet, doc, PropertyWindow{&popup});
      const bool expected = !help && c.hook;
      EXPECT_EQ(properties.EditObject(object), expected) << c.name << (help ? " (help)" : "");
      EXPECT_EQ(hook, expected ? QString::fromLatin1(c.hook) : QString()) << c.name;
      EXPECT_EQ(dialog, expected ? QString::fromLatin1(c.dialog) : QString()) << c.name;
      EXPECT_FALSE(asked.contains(QStringLiteral("modified"))) << c.name << ": a rejected dialog changed the document";
      // Object dialogs run while the window is busy, never inside another command.
      if (!help) {
        ASSERT_EQ(runner.rules.size(), 1u) << c.name;
        EXPECT_EQ(runner.rules.front().Guard, CommandGuard::Idle) << c.name;
      }
    }
  }
  MainServices services;
  FakeRunner runner;
  services.Window = &runner;
  EXPECT_FALSE(PropertyCommands(services, *frameSet, doc, PropertyWindow()).EditObject(nullptr));
}

// --- a context menu opening -----------------------------------------------------------------------

// As a context menu opens, its insertion submenu shows the Insert menu's
// items (the same actions), the control it was opened on becomes the one
// the commands act on, and the text box's caret goes while the menu is
// open. The help viewer has no insertion, but the control is still taken.
TEST_F(ObjectServicesTest, AContextMenuOpeningTakesItsControlAndTheInsertItems) {
  show("<Z S0 >uno due");
  frameSet->SetActiveControl(box);
  caret(0, 2);
  for (const bool help : {false, true}) {
    QMenu insertMenu, submenu, context;
    context.setObjectName(QStringLiteral("PopupMenuCorniceUnica"));
    QAction* table = insertMenu.addAction(QStringLiteral("&Tabella..."));
    QAction* anchor = insertMenu.addAction(QStringLiteral("Anco&ra"));
    context.addAction(QStringLiteral("&Taglia"));
    context.addMenu(&submenu);
    SetPopupComponent(&context, box);
    box->Caret.SetShown(true);

    FakeRunner runner;
    runner.helpMode = help;
    MainServices services;
    services.Window = &runner;
    // A text menu refers to no page: the object commands are not asked.
    QPointer<QObject> taken;
    InsertCommands inserting(services, *frameSet, doc, InsertWindow{&insertMenu, &submenu, &taken});
    inserting.PrepareContextMenu(&context);

    EXPECT_EQ(submenu.actions(), help ? QList<QAction*>() : (QList<QAction*>{table, anchor})) << help;
    EXPECT_EQ(insertMenu.actions(), (QList<QAction*>{table, anchor})) << "the Insert menu keeps its items";
    EXPECT_EQ(taken, box) << help;
    EXPECT_FALSE(box->Caret.Shown) << help;
  }
}

} // namespace
