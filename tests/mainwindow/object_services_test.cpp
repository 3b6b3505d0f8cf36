// The services of the objects in the page without the main window: the
// prototype library and its pop-up, the new-hypertext chooser's answers, and
// the preparation of a context menu; the window's part is played by fakes
// that record what they were asked.

#include "mainwindow/widgets/gallery_commands.h"
#include "mainwindow/widgets/insert_commands.h"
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

class PrototypeLibraryServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    library = folder.filePath(QStringLiteral("rapidi.cus"));
    quickRefs = WriteQuickPrototypeLibrary(library);
    WriteOption(QStringLiteral("DefaultLib"), library);
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  PrototypeLibraryWindow window() {
    PrototypeLibraryWindow w;
    runner.lend(w);
    w.DialogParent = &parent;
    w.HelpMode = [this] { return helpMode; };
    w.DialogHost = [] { return PropertyDialogHost(); };
    w.RunDialog = [this](QDialog& dialog) {
      shownPaths << dynamic_cast<TFcustomC&>(dialog).LibraryPath;
      return int(QDialog::Rejected);
    };
    w.DocumentText = [](const std::string& bytes) { return QString::fromLatin1(bytes); };
    w.InsertPrototype = [this](ObjectRef prototype) { inserted.push_back(prototype); };
    return w;
  }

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
  bool helpMode = false;
  QStringList shownPaths;
  std::vector<ObjectRef> inserted;

 private:
  QByteArray previousConfig_;
};

// The quick items insert their own prototype, the menu's "Inserisci..." the
// dialog's choice, and its library item runs the library's dialog as a
// command; rebuilding keeps one item per quick prototype.
TEST_F(PrototypeLibraryServiceTest, EachItemOfThePopUpDoesItsOwnThing) {
  PrototypeLibrary prototypes(window());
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
  PrototypeLibrary prototypes(window());
  prototypes.RebuildMenu();
  EXPECT_TRUE(quickCaptions(*prototypes.Menu()).isEmpty());
  EXPECT_NE(prototypes.Menu()->findChild<QAction*>(QStringLiteral("MenuItem12")), nullptr);
  EXPECT_TRUE(prototypes.Path().isEmpty());
}

// A library file opened becomes the library and the default one, and its
// dialog shows it; while another command runs, nothing changes.
TEST_F(PrototypeLibraryServiceTest, AnOpenedLibraryBecomesTheDefaultUnlessTheWindowIsBusy) {
  const QString other = folder.filePath(QStringLiteral("Altra.cus"));
  {
    const aeh::DocumentHandle handle = aeh::MakeDocument();
    ASSERT_TRUE(aeh::SaveToFile(*handle, other, 2, 1));
  }
  PrototypeLibrary prototypes(window());
  runner.busy = true;
  prototypes.Open(other);
  EXPECT_TRUE(shownPaths.isEmpty());
  EXPECT_EQ(ReadOption(QStringLiteral("DefaultLib")), library);

  runner.busy = false;
  prototypes.Open(other);
  EXPECT_EQ(shownPaths, QStringList{other});
  EXPECT_EQ(prototypes.Path(), other);
  EXPECT_EQ(aeh::AEHFileName(*prototypes.Library()), other);
  EXPECT_EQ(ReadOption(QStringLiteral("DefaultLib")), other);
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
    QString loaded;  // empty: a new document, when replaced
    int questions;
  };
  const QString missing = folder.filePath(QStringLiteral("sparito.aeh"));
  const Case cases[] = {
      {"a model chosen", 1, model, true, true, true, model, 1},
      {"a name that is no file", 1, missing, true, true, true, QString(), 1},
      {"nothing chosen", 1, QString(), false, false, true, QString(), 0},
      {"the chooser cancelled", 2, model, true, true, false, QString(), 0},
      {"the save question cancelled", 1, model, true, false, false, QString(), 1},
  };
  for (const Case& c : cases) {
    FakeRunner runner;
    GalleryWindow window;
    runner.lend(window);
    int questions = 0, newDocuments = 0;
    QStringList loaded;
    std::vector<bool> asTemplates;
    window.ShowHelp = [] {};
    window.TemplatesFolder = [&folder] { return folder.path(); };
    window.NewHypertextHook = [&c]() -> std::function<int(TFNewHyp&)> {
      return [&c](TFNewHyp& dialog) {
        dialog.ChosenFile = c.chosen;
        return c.chooserResult;
      };
    };
    window.QuerySaveChanges = [&] {
      ++questions;
      return c.saveAnswer;
    };
    window.LoadDocument = [&](const QString& file, bool asTemplate) {
      loaded << file;
      asTemplates.push_back(asTemplate);
    };
    window.NewDocument = [&] { ++newDocuments; };
    GalleryCommands gallery(*frameSet, doc, std::move(window));
    EXPECT_EQ(gallery.ChooseNewHypertext(QString(), c.askSave), c.replaced) << c.name;
    EXPECT_EQ(questions, c.questions) << c.name;
    EXPECT_EQ(loaded, c.loaded.isEmpty() ? QStringList() : QStringList{c.loaded}) << c.name;
    EXPECT_EQ(asTemplates, c.loaded.isEmpty() ? std::vector<bool>() : std::vector<bool>{true}) << c.name;
    EXPECT_EQ(newDocuments, c.replaced && c.loaded.isEmpty() ? 1 : 0) << c.name;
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
      PropertyWindow window;
      runner.lend(window);
      QString hook, dialog;
      const auto recorder = [&hook, &dialog](const char* name) {
        return [&hook, &dialog, name](QDialog& shown) {
          hook = QString::fromLatin1(name);
          dialog = QString::fromLatin1(shown.metaObject()->className());
          return int(QDialog::Rejected);
        };
      };
      window.HelpMode = [help] { return help; };
      window.CurrentPage = [this] { return box->PageInstance(); };
      window.ShowHelp = [] {};
      window.ChooseRif = [](QObject*, int, std::int32_t&) {};
      window.PrototypeLibrary = []() -> TAEHset* { return nullptr; };
      window.PropertyDialogHook = [&] { return std::function<int(QDialog&)>(recorder("property")); };
      window.ObjectDialogHook = [&] { return std::function<int(QDialog&)>(recorder("object")); };
      window.AnchorDialogHook = [&] {
        return std::function<int(TFancora&)>([&, run = recorder("anchor")](TFancora& shown) { return run(shown); });
      };
      window.SetModified = [&] { ADD_FAILURE() << c.name << ": a rejected dialog changed the document"; };
      PropertyCommands properties(*frameSet, doc, std::move(window));
      const bool expected = !help && c.hook;
      EXPECT_EQ(properties.EditObject(object), expected) << c.name << (help ? " (help)" : "");
      EXPECT_EQ(hook, expected ? QString::fromLatin1(c.hook) : QString()) << c.name;
      EXPECT_EQ(dialog, expected ? QString::fromLatin1(c.dialog) : QString()) << c.name;
      // Object dialogs run while the window is busy, never inside another command.
      if (!help) {
        ASSERT_EQ(runner.rules.size(), 1u) << c.name;
        EXPECT_EQ(runner.rules.front().Guard, CommandGuard::Idle) << c.name;
      }
    }
  }
  EXPECT_FALSE(PropertyCommands(*frameSet, doc, PropertyWindow()).EditObject(nullptr));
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
    InsertWindow window;
    runner.lend(window);
    QObject* taken = nullptr;
    window.HelpMode = [help] { return help; };
    window.InsertMenu = [&insertMenu] { return &insertMenu; };
    window.ContextInsertMenu = [&submenu] { return &submenu; };
    window.PrepareReferredPageItems = [](QMenu*) { ADD_FAILURE() << "a text menu refers to no page"; };
    window.SetPopupControl = [&taken](QObject* control) { taken = control; };
    InsertCommands inserting(*frameSet, doc, std::move(window));
    inserting.PrepareContextMenu(&context);

    EXPECT_EQ(submenu.actions(), help ? QList<QAction*>() : (QList<QAction*>{table, anchor})) << help;
    EXPECT_EQ(insertMenu.actions(), (QList<QAction*>{table, anchor})) << "the Insert menu keeps its items";
    EXPECT_EQ(taken, box) << help;
    EXPECT_FALSE(box->Caret.Shown) << help;
  }
}

} // namespace
