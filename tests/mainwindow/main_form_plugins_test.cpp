// Plug-in programs: the declarations in the settings fill the plug-in menus
// and buttons (the user's plug-ins of a kind, else the machine's; unnamed
// ones skipped), and the items run a plug-in on the selected text, a
// picture or a link, with the text and its look as arguments of their own.

#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/properties/widgets/form_button_dialog.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "platform/code_page.h"
#include "editor/text_attributes.h"
#include "editor/widgets/object_views/picture_view.h"
#include "foundation/graphic.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/tool_bar.h"
#include "main_form_fixture.h"
#include "mainwindow/plugin_declarations.h"
#include "mainwindow/web_pages.h"
#include "platform/registry.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QToolButton>

namespace {

using namespace main_form_testing;
using platform::RegistryHive;

// The values of one plug-in's registry key. A null name and an empty path or parameter string
// stand for a value that is not there at all, which lets the tests declare incomplete plug-ins.
struct Declared {
  const char* effectName;  // nullptr: none
  QString effectPath;
  QString effectPars;
};

class MainFormPluginsTest : public MainFormFixture {
 protected:
  // Writes one declaration under its kind and key in the given hive. The tests call it before
  // start(), because the menus they look at are filled from these declarations.
  static void declare(RegistryHive hive, const QString& kind, const QString& key, const Declared& plugin) {
    platform::Registry registry(hive);
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\BW\\oxel\\") + kind + QLatin1Char('\\') + key, true));
    // Missing values are not written instead of being written empty. A user's "Mappa" without a
    // path, for instance, gets no effectPath value of its own, so the machine's is used.
    if (plugin.effectName) registry.writeString(QStringLiteral("effectName"), QString::fromUtf8(plugin.effectName));
    if (!plugin.effectPath.isEmpty()) registry.writeString(QStringLiteral("effectPath"), plugin.effectPath);
    if (!plugin.effectPars.isEmpty()) registry.writeString(QStringLiteral("effectPars"), plugin.effectPars);
  }

  // The plug-in items of a menu: caption and number, "&Cerca..." left out.
  static std::vector<std::pair<QString, int>> pluginItems(const QMenu* menu) {
    // A plug-in item carries its number in data(), and the search item carries none; that is how
    // the two are told apart. A null menu gives an empty list, like a menu without plug-ins.
    std::vector<std::pair<QString, int>> items;
    if (!menu) return items;
    for (QAction* action : menu->actions())
      if (action->data().isValid()) items.emplace_back(action->text(), action->data().toInt());
    return items;
  }

  // Finds a plug-in item by its exact caption. The check on data() keeps an item without a number
  // from being taken for a plug-in, and a null menu or an unknown caption gives nullptr.
  static QAction* pluginItem(const QMenu* menu, const QString& caption) {
    for (QAction* action : menu ? menu->actions() : QList<QAction*>())
      if (action->text() == caption && action->data().isValid()) return action;
    return nullptr;
  }

  // The text typed into the page, all of it selected.
  static void typeAndSelect(TMainForm& form, const QString& text) {
    // The caret's paragraph is read after typing and selected from 0 to the length of the text:
    // "vai" becomes 0 to 3. This holds for text without line breaks that is typed into an empty
    // paragraph.
    type(form, text);
    TAEHbox* b = box(form);
    const int p = b->GetSelStart().paragraph;
    b->SetSelection({p, 0}, {p, static_cast<int>(text.size())});
    // The selection was set by code and not by the user, so the text controls are refreshed by
    // hand before a plug-in item is triggered.
    form.Feedback->RefreshTextControls();
  }

  // A missing action counts as not shown, so the helper can be given the result of a lookup
  // directly.
  static bool shown(QAction* action) { return action && action->isVisible(); }

  // Objects are visited in text order; those without a view, or with a view that is not a picture,
  // are passed over. The view returned still belongs to the document.
  static TMyyImage* firstPicture(TMainForm& form) {
    for (const auto& paragraph : box(form)->Paragraphs)
      for (TAEHoggetto* object : paragraph->Objects())
        if (auto* view = object ? dynamic_cast<TMyyVisual*>(object->View()) : nullptr)
          if (auto* picture = qobject_cast<TMyyImage*>(view)) return picture;
    return nullptr;
  }
};

TEST_F(MainFormPluginsTest, DeclaredPlugInsFillTheirListsMenusAndButtons) {
  // Text plug-ins of the user: the one without a name is skipped and takes
  // no number. The machine's text plug-in is shadowed by the user's list.
  declare(RegistryHive::CurrentUser, "PluginText", "A", {"Onde", "/opt/onde", "/w=1"});
  declare(RegistryHive::CurrentUser, "PluginText", "B", {nullptr, "/opt/senzanome", ""});
  declare(RegistryHive::CurrentUser, "PluginText", "C", {"Ombra", "/opt/ombra", ""});
  declare(RegistryHive::LocalMachine, "PluginText", "M", {"Macchina", "/opt/macchina", ""});
  // Object plug-ins only on the machine; a user's value of the same key
  // overrides the machine's, an empty one does not.
  declare(RegistryHive::LocalMachine, "PluginObj", "Forme", {"Forme", "/opt/forme", "/f"});
  declare(RegistryHive::LocalMachine, "PluginHTMLpost", "Zip", {"Comprimi", "/opt/zip", "-9"});
  {
    // Declared has no field for this value, so it is added to the key written just before. The key
    // exists by now, hence the false.
    platform::Registry machine(RegistryHive::LocalMachine);
    ASSERT_TRUE(machine.openKey(QStringLiteral("\\SOFTWARE\\BW\\oxel\\PluginHTMLpost\\Zip"), false));
    machine.writeString(QStringLiteral("Kind"), QStringLiteral("ZIP"));
  }
  // A link plug-in named by the user whose program the machine declares.
  declare(RegistryHive::CurrentUser, "PluginLink", "Mappa", {"Mappa sensibile", "", "/m"});
  // The machine's name and parameters lose to the user's. Only its program is taken, as the user
  // declared none, so the plug-in ends up as "Mappa sensibile", /opt/mappa and /m.
  declare(RegistryHive::LocalMachine, "PluginLink", "Mappa", {"Altro nome", "/opt/mappa", "/machine"});

  auto form = start();
  // The list is flat, with two entries for a plug-in: program, then parameters. The item numbered
  // n therefore finds its own at 2n and 2n+1. "Ombra" has number 1 and sits at 2 and 3, where the
  // empty string keeps the pairs aligned although it declared no parameters.
  EXPECT_EQ(form->FTextPlugins, (QStringList{"/opt/onde", "/w=1", "/opt/ombra", ""}));
  const std::vector<std::pair<QString, int>> text{{"Onde", 0}, {"Ombra", 1}};
  EXPECT_EQ(pluginItems(form->FTextPluginMenu), text);
  EXPECT_EQ(pluginItems(form->PluginText1), text);
  // No plug-in of the kind PluginImage is declared, so its list stays empty and its menu is not
  // made at all. FImagePlugins below is another list: it is filled by the object plug-ins.
  EXPECT_TRUE(form->FImageEditPlugins.isEmpty());
  EXPECT_EQ(form->FImageEditPluginMenu, nullptr);
  EXPECT_EQ(form->FImagePlugins, (QStringList{"/opt/forme", "/f"}));
  for (const QMenu* menu : {form->FObjectPluginMenu, form->PluginObj1, form->FImagePluginMenu})
    EXPECT_EQ(pluginItems(menu), (std::vector<std::pair<QString, int>>{{"Forme", 0}}));
  // This kind takes three entries, the third being the declared Kind in lower case: "ZIP" was
  // written and "zip" is expected. Code that steps through it in pairs would go wrong.
  EXPECT_EQ(form->FHtmlPostPlugins, (QStringList{"/opt/zip", "-9", "zip"}));
  EXPECT_EQ(pluginItems(form->FHtmlPostPluginMenu), (std::vector<std::pair<QString, int>>{{"Comprimi", 0}}));
  // Link plug-ins are listed by key and not by caption, because the key is what their settings are
  // looked up with, as in the two calls below. The caption appears only in the menus.
  EXPECT_EQ(form->FLinkPlugins, QStringList{"Mappa"});
  for (const QMenu* menu : {form->Pluginlink1, form->Pluginlink2})
    EXPECT_EQ(pluginItems(menu), (std::vector<std::pair<QString, int>>{{"Mappa sensibile", 0}}));
  // The fallback works value by value, not key by key: the path comes from the machine and the
  // parameters from the user, although both hives have the same key.
  EXPECT_EQ(ReadPluginSetting("PluginLink\\Mappa", "effectPath"), "/opt/mappa");
  EXPECT_EQ(ReadPluginSetting("PluginLink\\Mappa", "effectPars"), "/m");

  // The buttons of the kinds declared, with their drop-down; "&Cerca..."
  // only where no plug-in of the kind is.
  EXPECT_TRUE(shown(form->commandAction(MainCommand::TextPluginButton)));
  EXPECT_TRUE(shown(form->commandAction(MainCommand::ObjectPluginButton)));
  EXPECT_FALSE(shown(form->commandAction(MainCommand::ImagePluginButton)));
  auto* button = form->ToolbarInserimenti->findChild<QToolButton*>(QStringLiteral("BPluginText"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->menu(), form->FTextPluginMenu);
  EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
  // These are the search items of the menus. Text, object and link plug-ins are declared here, so
  // theirs hide; no image plug-in is, so the two image items stay visible. The name is added to
  // the message because the loops would otherwise not tell which one failed.
  for (const char* name : {"FPluginText1", "FPluginObj1", "FPluginlink1", "FPluginlink2"})
    EXPECT_FALSE(form->findChild<QAction*>(QString::fromLatin1(name))->isVisible()) << name;
  for (const char* name : {"FPluginImg1", "FPluginImg2"})
    EXPECT_TRUE(form->findChild<QAction*>(QString::fromLatin1(name))->isVisible()) << name;

  // The picture chooser offers the object plug-ins.
  TFimmagini chooser(form->mainAEHset, form.get());
  form->Plugins->LendImagePlugins(chooser);
  ASSERT_EQ(chooser.ImagePlugins.size(), 1u);
  EXPECT_EQ(chooser.ImagePlugins[0].Caption, "Forme");
  EXPECT_EQ(chooser.ImagePlugins[0].Program, "/opt/forme");
  EXPECT_EQ(chooser.ImagePlugins[0].Parameters, "/f");
}

TEST_F(MainFormPluginsTest, WithoutPlugInsTheButtonsHideAndCercaOpensThePlugInPage) {
  auto form = start();
  for (const MainCommand id : {MainCommand::TextPluginButton, MainCommand::ImagePluginButton,
                               MainCommand::ObjectPluginButton})
    EXPECT_FALSE(shown(form->commandAction(id)));
  // The drop-down menu of the toolbar button does not exist without plug-ins. The submenu
  // PluginText1 does, and it holds the search item.
  EXPECT_EQ(form->FTextPluginMenu, nullptr);
  QAction* find = form->PluginText1->findChild<QAction*>(QStringLiteral("FPluginText1"));
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  // The recorder is in place before the item is triggered, so the page the item opens is caught in
  // its list.
  testing_support::LaunchRecorder launched;
  find->trigger();
  EXPECT_EQ(launched.opened, QStringList{WebPageAddress(WebPage::Plugins)});
}

// A plug-in program that writes each argument it gets on a line of its own
// and hands back a picture in the exchange file (its last argument).
TEST_F(MainFormPluginsTest, ATextPlugInGetsTheSelectionAndItsLookAsArgumentsOfTheirOwn) {
  const QString picture = folder.filePath(QStringLiteral("fatto.gif"));
  QImage image(12, 6, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  // The script below copies this file, so it has to exist before the plug-in runs; without it the
  // window would get no picture back.
  ASSERT_TRUE(ConvertPicture(TGraphic::fromImage(image), true, 90, false, picture));
  const QString received = folder.filePath(QStringLiteral("ricevuti.txt"));
  // The space in the file name checks that the path of the program is used whole and not cut at
  // the blank.
  const QString plugin = folder.filePath(QStringLiteral("effetto plugin.sh"));
  {
    QFile file(plugin);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The quoted "$@" keeps an argument with blanks in one piece, so a split argument would show
    // up as an extra line. The numbered marks are filled in by arg(), which leaves the %s of
    // printf alone. The block closes the file before it is run, since Linux refuses to execute a
    // script or program still open for writing.
    file.write(QStringLiteral("#!/bin/sh\n"
                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; last=\"$a\"; done > '%1'\n"
                              "cp '%2' \"$last\"\n")
                   .arg(received, picture)
                   .toUtf8());
  }
  ASSERT_TRUE(QFile::setPermissions(plugin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // The quotes group two words: these parameters must arrive as the two arguments /mode=1 and due
  // parole, the second without its quotes.
  declare(RegistryHive::CurrentUser, "PluginText", "Scritta", {"Scritta", plugin, "/mode=1 \"due parole\""});

  auto form = start();
  // Quotes, a double blank and an apostrophe are what a command line put together as one string
  // would damage. They must arrive unchanged.
  const QString selected = QStringLiteral("dice \"ciao\"  e va'");
  typeAndSelect(*form, selected);
  // Read while the selection still stands. Afterwards the plug-in's picture has replaced the text,
  // and its look could no longer be asked for.
  const PluginTextLook look = form->Plugins->CaretLook();
  ASSERT_FALSE(look.FontName.isEmpty());
  QString dataFile;
  // Here the real window runs, so the script is truly started. DataFile is read once exec() is
  // over, as it is the exchange file expected as the last argument.
  form->EditImageHook = [&](TFeditImg& window) {
    EXPECT_EQ(window.Mode, 2);
    const int result = window.exec();
    dataFile = window.DataFile;
    return result;
  };
  QAction* item = pluginItem(form->PluginText1, "Scritta");
  ASSERT_NE(item, nullptr);
  item->trigger();
  settle();

  QFile file(received);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList arguments = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  // The script ends each argument with a line break, so splitting leaves an empty piece after the
  // last one; it is dropped here.
  arguments.removeLast();
  // Only the low 24 bits of the font colour are turned into hex digits, in upper case like those
  // the plug-in receives.
  const QString hex = QString::fromStdString(ColorToHex(look.FontColor & 0xFFFFFF)).toUpper();
  // The order is part of what is checked: the declared parameters first, then caption and look,
  // the exchange file last. The caption carries its quotes just as typed, since each argument is
  // passed by itself and needs no quoting.
  EXPECT_EQ(arguments, (QStringList{"/mode=1", "due parole", "/Icaption=" + selected, "/Ifont=" + look.FontName,
                                    "/Isize=" + QString::number(look.FontSize), "/Icolor=#" + hex,
                                    "/Ibg=#" + QString::fromStdString(ColorToHex(look.Background)).toUpper(),
                                    QString("/Ib=") + (look.Bold ? "1" : "0"), QString("/Ii=") + (look.Italic ? "1" : "0"),
                                    dataFile}));
  // The picture it made replaced the selection.
  EXPECT_EQ(stored(*form).find("ciao"), std::string::npos);
  EXPECT_NE(firstPicture(*form), nullptr);
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_TRUE(form->Session->IsModified());
}

TEST_F(MainFormPluginsTest, ADebugPlugInShowsTheCommandLineAndRunsNothing) {
  // The word in place of a program path switches on the display of the command line. Its mixed
  // case shows that upper and lower case make no difference, while the message repeats it as
  // declared.
  declare(RegistryHive::CurrentUser, "PluginText", "T", {"Prova", "DeBuG", "/p"});
  auto form = start();
  typeAndSelect(*form, QStringLiteral("a \"b\""));
  const PluginTextLook look = form->Plugins->CaretLook();
  testing_support::LaunchRecorder launched;
  bool windowMade = false;
  // The hook exists only to notice a window that should not appear. Together with the recorder's
  // empty list it shows that nothing was run.
  form->EditImageHook = [&](TFeditImg&) {
    windowMade = true;
    return 2;
  };
  pluginItem(form->FTextPluginMenu, "Prova")->trigger();
  EXPECT_FALSE(windowMade);
  EXPECT_TRUE(launched.started.empty());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "DeBuG | /p" + PluginLookText(QStringLiteral("a \"b\""), look));
  // Shown as one line of text, the caption has to be quoted and its inner quotes doubled: a "b"
  // becomes "a ""b""". A real run passes the arguments separately and does without this.
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral(" /Icaption=\"a \"\"b\"\"\" /Ifont=\"")));
  EXPECT_TRUE(script.boxes()[0].text.endsWith(QLatin1Char(' ')));
}

TEST_F(MainFormPluginsTest, WithoutASelectionTextPlugInsAskForOneAndObjectPlugInsDrawASample) {
  declare(RegistryHive::CurrentUser, "PluginText", "T", {"Testo", "/opt/testo", ""});
  declare(RegistryHive::CurrentUser, "PluginObj", "O", {"Oggetto", "/opt/oggetto", "/o"});
  auto form = start();
  type(*form, QStringLiteral("niente"));
  // Counts the windows over both triggers: it must still be 0 after the text plug-in, which stops
  // at the message, and 1 after the object plug-in.
  int runs = 0;
  int mode = -1;
  QStringList switches;
  QString program, parameters;
  form->EditImageHook = [&](TFeditImg& window) {
    ++runs;
    mode = window.Mode;
    program = window.Program;
    parameters = window.Parameters;
    switches = window.Switches;
    return 2;
  };
  pluginItem(form->PluginText1, "Testo")->trigger();
  EXPECT_EQ(runs, 0);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Seleziona un blocco di testo.");

  pluginItem(form->PluginObj1, "Oggetto")->trigger();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(program, "/opt/oggetto");
  EXPECT_EQ(parameters, "/o");
  // The caption and look come in Switches, apart from the declared parameters. With nothing
  // selected the first of them carries a fixed sample text, not the word typed into the page.
  ASSERT_FALSE(switches.isEmpty());
  EXPECT_EQ(switches.front(), "/Icaption=TestTextPleaseDisregard");
  // Still the one box from the text plug-in, so the object plug-in did not ask for a selection.
  EXPECT_EQ(script.boxes().size(), 1u);
}

TEST_F(MainFormPluginsTest, AnObjectPlugInRunWithoutASelectionInsertsItsPictureAtTheCaret) {
  const QString picture = folder.filePath(QStringLiteral("oggetto.gif"));
  QImage image(10, 5, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  ASSERT_TRUE(ConvertPicture(TGraphic::fromImage(image), true, 90, false, picture));
  const QString plugin = folder.filePath(QStringLiteral("oggetto.sh"));
  {
    QFile file(plugin);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the last argument matters to this script: it names the exchange file, onto which the
    // prepared picture is copied.
    file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do last=\"$a\"; done\ncp '%1' \"$last\"\n").arg(picture).toUtf8());
  }
  ASSERT_TRUE(QFile::setPermissions(plugin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  declare(RegistryHive::CurrentUser, "PluginObj", "O", {"Oggetto", plugin, ""});

  auto form = start();
  type(*form, QStringLiteral("prima dopo"));
  // Makes sure of the starting point: typing leaves a caret and no selection. With a selection the
  // test would check replacing text instead of inserting at the caret.
  ASSERT_FALSE(box(*form)->HasSelection);
  int result = 0;
  // The assignment both keeps the window's result for the check below and hands it on to the form.
  form->EditImageHook = [&](TFeditImg& window) { return result = window.exec(); };
  pluginItem(form->PluginObj1, "Oggetto")->trigger();
  settle();
  // The picture is at the caret, the text around it kept, and nothing
  // asked for a selection.
  EXPECT_EQ(result, 1);
  EXPECT_NE(firstPicture(*form), nullptr);
  // The typed words are still in one piece, so the picture neither replaced nor split them.
  EXPECT_NE(stored(*form).find("prima dopo"), std::string::npos);
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_TRUE(form->Session->IsModified());
}

TEST_F(MainFormPluginsTest, AnImagePlugInEditsThePictureOfTheContextMenu) {
  declare(RegistryHive::CurrentUser, "PluginImage", "I", {"Seppia", "/opt/seppia", "/tono=\"caldo forte\""});
  auto form = start({fixture("picture_zones")});
  TMyyImage* picture = firstPicture(*form);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(form->PluginImg2, nullptr);
  int mode = -1;
  TAEHoggetto *instance = nullptr, *image = nullptr;
  QString program, parameters;
  // Starts with an entry in it, so that finding it empty later proves that the window really
  // supplied an empty list.
  QStringList switches{"unset"};
  form->EditImageHook = [&](TFeditImg& window) {
    mode = window.Mode;
    instance = window.TargetInstance;
    image = window.TargetImage;
    program = window.Program;
    parameters = window.Parameters;
    switches = window.Switches;
    return 1;
  };
  // Stands for a context menu opened on the picture, and is cleared once the command is done.
  form->FPopupControl = picture;
  pluginItem(form->PluginImg2, "Seppia")->trigger();
  form->FPopupControl = nullptr;
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(instance, picture->DocObject);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Index(), picture->DocObject->Record().i32(rec::instance::Picture));
  EXPECT_EQ(program, "/opt/seppia");
  EXPECT_EQ(parameters, "/tono=\"caldo forte\"");
  EXPECT_TRUE(switches.isEmpty());
  // The hook changed nothing itself: the result 1 is enough for the hypertext to count as
  // modified.
  EXPECT_TRUE(form->Session->IsModified());
  // The quotes are taken off and the words inside them stay together, so /tono="caldo forte" is
  // one argument. The file follows last, and an empty list of switches adds nothing between them.
  EXPECT_EQ(PluginArguments(parameters, "/t/pippo.gif", switches), (QStringList{"/tono=caldo forte", "/t/pippo.gif"}));
}

TEST_F(MainFormPluginsTest, ALinkPlugInLinksTheSelectedText) {
  declare(RegistryHive::CurrentUser, "PluginLink", "Mappa", {"Mappa", "/opt/mappa", "/m"});
  auto form = start();
  QAction* item = pluginItem(form->Pluginlink1, "Mappa");
  ASSERT_NE(item, nullptr);
  TAEHoggetto* made = nullptr;
  QString name;
  int mode = -1;
  // Plays the part of the window that makes a new link: FreshLink hands over ownership, while
  // LinkObject points at the same object.
  form->EditImageHook = [&](TFeditImg& window) {
    mode = window.Mode;
    name = window.PluginName;
    auto fresh = freshPlugInLink(*form);
    fresh->SetContent(WritePluginLinkData(window.PluginName, {QStringLiteral("zona"), QString()},
                                          platform::DefaultCodePage));
    // The plain pointer has to be taken before the move on the next line, which leaves fresh
    // empty.
    made = fresh.get();
    window.FreshLink = std::move(fresh);
    window.LinkObject = made;
    return 1;
  };
  // Nothing selected: the author is asked to select.
  type(*form, QStringLiteral("vai"));
  item->trigger();
  // Still -1: without a selection the window was not opened, and the author only got the message.
  EXPECT_EQ(mode, -1);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Seleziona un blocco di testo.");

  TAEHbox* b = box(*form);
  const int p = b->GetSelStart().paragraph;
  b->SetSelection({p, 0}, {p, 3});
  form->Feedback->RefreshTextControls();
  item->trigger();
  EXPECT_EQ(mode, 6);
  EXPECT_EQ(name, "Mappa");
  ASSERT_NE(made, nullptr);
  // The caret is put inside the word, between "v" and "a", and the attributes there are asked for
  // their link. Getting the very object made in the hook shows that the selected text was linked
  // to it.
  b->SetSelection({p, 1}, {p, 1});
  TAEHTextAttributes* text = form->Editor->ActiveSelAttributes();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetLinkTarget(), made);
}

// The plug-in rewrites a link of a page the author did not otherwise touch
// since the last save: the new text is saved.
TEST_F(MainFormPluginsTest, ALinkPlugInsEditOfAnExistingLinkIsSaved) {
  declare(RegistryHive::CurrentUser, "PluginLink", "Mappa", {"Mappa", "/opt/mappa", "/m"});
  auto form = start();
  QAction* item = pluginItem(form->Pluginlink1, "Mappa");
  ASSERT_NE(item, nullptr);
  // One hook serves both runs. In the first the window has no link yet, so one is made with "prima
  // zona"; in the second it brings the existing link, whose text becomes "nuova zona".
  form->EditImageHook = [&](TFeditImg& window) {
    const QString text = window.LinkObject ? QStringLiteral("nuova zona") : QStringLiteral("prima zona");
    if (!window.LinkObject) {
      auto fresh = freshPlugInLink(*form);
      window.LinkObject = fresh.get();
      window.FreshLink = std::move(fresh);
    }
    window.LinkObject->SetContent(
        WritePluginLinkData(window.PluginName, {text, QString()}, platform::DefaultCodePage));
    return 1;
  };
  typeAndSelect(*form, QStringLiteral("vai"));
  item->trigger();
  const QString file = folder.filePath(QStringLiteral("zone.aeh"));
  // FileSaveAs takes no path, so the name to save under is set in the fixture beforehand.
  saveAs = file;
  ASSERT_TRUE(form->Session->FileSaveAs());
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // An ASSERT, because the last check of the test means something only if the old text was in the
  // file at this point.
  ASSERT_TRUE(saved.readAll().contains("prima zona"));
  // Closed so that the same QFile can be opened afresh after the second save and read the new
  // contents.
  saved.close();

  // The caret in the link, the link button down: the plug-in edits the link.
  TAEHbox* b = box(*form);
  const int p = b->GetSelStart().paragraph;
  b->SetSelection({p, 1}, {p, 1});
  form->Feedback->RefreshTextControls();
  form->LinkButton->setChecked(true);
  item->trigger();
  // Since the first save only the link's contents have changed, with no typing in between. A save
  // that went by changes to the page's text alone would leave the old file as it was.
  ASSERT_TRUE(form->Session->FileSave());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_TRUE(bytes.contains("nuova zona"));
  // The new text present and the old one gone means that the link was rewritten and not joined by
  // a second one.
  EXPECT_FALSE(bytes.contains("prima zona"));
}

TEST_F(MainFormPluginsTest, WhileTheFormButtonDialogIsOpenTextPlugInsDrawItsButton) {
  declare(RegistryHive::CurrentUser, "PluginText", "T", {"Bottone", "debug", "/b"});
  auto form = start();
  {
    // The dialog lives only inside this block, because the checks after it are about what its
    // destruction leaves behind.
    TFbottoni dialog(form->Properties->DialogHost(), form.get());
    form->Plugins->LendTextPlugins(dialog);
    EXPECT_EQ(dialog.TextPlugins, (QStringList{"debug", "/b"}));
    EXPECT_EQ(dialog.BPluginText->menu(), form->FTextPluginMenu);
    EXPECT_TRUE(dialog.BPluginText->isEnabled());
    dialog.show();
    dialog.Ecaption->setText(QStringLiteral("Invia \"ora\""));
    // The page is empty and has no selection, yet the single box is the command line and not the
    // request to select text: while this dialog is open the caption comes from its own field.
    pluginItem(form->FTextPluginMenu, "Bottone")->trigger();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("debug | /b /Icaption=\"Invia \"\"ora\"\"\" /Ifont=")));
  }
  // The menu went back to the window's button with the dialog.
  auto* button = form->ToolbarInserimenti->findChild<QToolButton*>(QStringLiteral("BPluginText"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->menu(), form->FTextPluginMenu);
  // The plug-in code must forget the dialog when it goes; otherwise the next text plug-in would
  // work on an object that no longer exists.
  EXPECT_EQ(form->Plugins->ButtonDialog(), nullptr);
}

} // namespace
