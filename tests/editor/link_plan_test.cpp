// What following a link does, decided without a window: addresses by their
// prefix, special links by subtype and target mode in the main window's
// editor (editable and read-only) and in a separate viewer window, file
// links by their extension's setting, and what the user must agree to first.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/link_plan.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a registered page with a minimal text. The document takes the page over, and the pointer
// returned stays valid for the test as long as the document does.
TAEHoggetto* addPage(TAEHset& doc) {
  std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&doc);
  page->Clear();
  page->InitDefaults();
  // The 12 leaves out the literal's own zero byte, so one is appended to close the content.
  page->SetContent(QByteArray("<Z S0 >testo", 12) + QByteArray(1, '\0'));
  return TAEHoggetto::RegisterInSet(std::move(page));
}

// The same steps for an object that is not a page. Its content and subtype stay at their defaults
// until the caller sets them.
TAEHoggetto* addObject(TAEHset& doc, TOggettiHel kind) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(kind);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  return TAEHoggetto::RegisterInSet(std::move(object));
}

// Fills in the parts of a special link that PlanLink decides by: subtype, mode, target, window
// name and anchor. With the defaults the link names no window and has anchor -1.
TAEHoggetto* addSpecialLink(TAEHset& doc, int subtype, int mode, ObjectRef target, const std::string& name = {},
                            int anchor = -1) {
  TAEHoggetto* link = addObject(doc, TOggettiHel::speclink);
  link->SetSubtype(subtype);
  link->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
  link->Record().setI32(rec::speclink::Target, target);
  link->Record().setI32(rec::speclink::Anchor, anchor);
  // The name goes into a field of fixed capacity inside the record, hence the capacity beside the
  // offset.
  link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, name);
  return link;
}

const char* actionName(LinkAction action) {
  // Indexed by the value of the action, so the names must stand in the order of LinkAction's
  // enumerators. A new enumerator needs its name at the same place, or failures would be reported
  // under wrong names and the last ones read past the end. Comparing names makes a failure
  // readable.
  static const char* names[] = {
      "Nothing",        "Unsupported",   "Refused",       "ShowPage",         "ShowInPageFrame", "ShowInNamedTarget",
      "ShowInWindow",   "ShowInNewWindow", "ShowInPopup", "GotoAnchor",       "OpenHypertext",   "RunFile",
      "SaveFileCopy",   "RunProgram",    "WriteParameters", "OpenAddress",    "OpenFileLink",    "CloseWindow",
      "CloseSelf",      "CloseMainRefused", "KeywordSearch", "PreviousPage",  "NextPage",        "AutoImport",
      "AddToCart",      "ShowCart",      "PrintShown",    "PrintNamed",       "ShowPrintDialog", "Plugin"};
  return names[static_cast<int>(action)];
}

// Each test gets a fresh fixture, so the links it registers do not reach another test's document.
// The document is given a file name inside the temporary folder, because relative names in
// addresses are resolved against the folder of that file.
class LinkPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a temporary folder the paths below would point elsewhere, so the test ends here.
    ASSERT_TRUE(dir.isValid());
    folder = dir.path() + "/docs";
    QDir().mkpath(folder + "/Sub");
    // Creates an empty file that really exists, with capitals in its name. Addresses that write
    // sub\altro.aeh can then be checked to come back with the spelling on disk.
    QFile(folder + "/Sub/Altro.AEH").open(QIODevice::WriteOnly);
    aeh::SetAEHFileNameField(doc, folder + "/libro.aeh");
    cover = addPage(doc);
    page = addPage(doc);
    // The start page is stored as an index, so the cover has to be registered before this line.
    aeh::Header(doc).setI32(hdr::StartPage, cover->Index());
  }
  // A viewer in the main window, with a box to show pages in. Tests copy it and change single
  // fields, so each variant differs from it only in what it names.
  LinkViewer mainViewer(bool readOnly) const {
    LinkViewer viewer;
    viewer.ReadOnly = readOnly;
    viewer.Document = &doc;
    viewer.HasBox = true;
    return viewer;
  }
  QTemporaryDir dir;
  QString folder;
  // Has to stand before the reference below: members are initialised in the order they are
  // declared, and doc is bound to what this handle holds.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* cover = nullptr;
  TAEHoggetto* page = nullptr;
};

} // namespace

TEST_F(LinkPlanTest, AddressesByTheirPrefix) {
  LinkViewer viewer = mainViewer(true);
  // The folder that stands for cddrive: in an address, in whatever case that word is written. It
  // is not created here, so resolving a name in it does not need the file to exist.
  viewer.CdFolder = dir.path() + "/cd";
  const QString cd = dir.path() + "/cd";
  const struct {
    const char* name;
    QString address;
    LinkAction action;
    QString file;
    // Only hypertext links carry a page. A number after the bar is taken as it is, no bar or no
    // number gives 0, and a bar with nothing after it gives -2 for the cover. Other actions leave
    // -1.
    int page;
    // Whether the user must agree first. Running a file or a program and writing parameters ask,
    // and so does an address with an unknown scheme or none, while http, https, mailto and ftp
    // open without asking.
    bool confirm;
  } cases[] = {
      {"oxel with page", "oxel://Sub\\altro.aeh|4", LinkAction::OpenHypertext, folder + "/Sub/Altro.AEH", 4, false},
      {"oxel short form", "oxel:sub\\ALTRO.aeh|4", LinkAction::OpenHypertext, folder + "/Sub/Altro.AEH", 4, false},
      {"oxel without bar: the start page", "oxel://sub\\altro.aeh", LinkAction::OpenHypertext,
       folder + "/Sub/Altro.AEH", 0, false},
      {"oxel with nothing after bar: the cover", "oxel://sub\\altro.aeh|", LinkAction::OpenHypertext,
       folder + "/Sub/Altro.AEH", -2, false},
      {"oxel in this document", "oxel://|1", LinkAction::OpenHypertext, "", 1, false},
      {"oxel with a bar in the file name", "oxel://a|b.aeh|3", LinkAction::OpenHypertext, folder + "/a|b.aeh", 3,
       false},
      {"oxel page that is no number", "oxel://x.aeh|tre", LinkAction::OpenHypertext, folder + "/x.aeh", 0, false},
      {"oxel on the CD", "oxel://cddrive:guida.aeh|2", LinkAction::OpenHypertext, cd + "/guida.aeh", 2, false},
      {"run: relative", "run:doc\\lettera.doc", LinkAction::RunFile, folder + "/doc/lettera.doc", -1, true},
      {"runm:", "runm:video.avi", LinkAction::RunFile, folder + "/video.avi", -1, true},
      {"run: with a drive", "run:c:\\prog\\x.exe", LinkAction::RunFile, "/prog/x.exe", -1, true},
      {"run: on the CD", "run:CDDRIVE:setup.exe", LinkAction::RunFile, cd + "/setup.exe", -1, true},
      {"run: another name with a colon", "run:http://x.it", LinkAction::RunFile, "http://x.it", -1, true},
      {"save:", "save:dati\\listino.xls", LinkAction::SaveFileCopy, folder + "/dati/listino.xls", -1, false},
      {"prog: without backslash", "prog:pagina.htm", LinkAction::WriteParameters, "", -1, true},
      {"dump: with a program", "dump:c:\\bin\\lettore", LinkAction::RunProgram, "", -1, true},
      {"http", "http://www.x.it/a", LinkAction::OpenAddress, "", -1, false},
      {"https in capitals", "HTTPS://www.x.it", LinkAction::OpenAddress, "", -1, false},
      {"mailto", "mailto:a@b.it", LinkAction::OpenAddress, "", -1, false},
      {"ftp", "ftp://ftp.x.it/f", LinkAction::OpenAddress, "", -1, false},
      {"oxel in capitals is no hypertext", "OXEL://x.aeh|1", LinkAction::OpenAddress, "", -1, true},
      {"unknown scheme", "javascript:alert(1)", LinkAction::OpenAddress, "", -1, true},
      {"file scheme", "file:///etc/passwd", LinkAction::OpenAddress, "", -1, true},
      {"a bare document name", "lettera.doc", LinkAction::OpenAddress, "", -1, true},
      {"run in capitals is no command", "RUN:x.exe", LinkAction::OpenAddress, "", -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LinkPlan plan = PlanAddress(c.address, viewer);
    EXPECT_STREQ(actionName(plan.Action), actionName(c.action));
    EXPECT_EQ(plan.File, c.file);
    EXPECT_EQ(plan.Page, c.page);
    // Only the presence of a confirmation text is compared; the text itself is printed when the
    // check fails.
    EXPECT_EQ(!plan.Confirm.isEmpty(), c.confirm) << plan.Confirm.toStdString();
  }
}

TEST_F(LinkPlanTest, ProgramLinksNameTheirProgramAndArgumentsApart) {
  const LinkViewer viewer = mainViewer(true);
  // The part before the question mark names a registry path, the part after it the arguments.
  // Quotes hold an argument together, so -a "b c" gives two arguments and not three.
  LinkPlan plan = PlanAddress("prog:\\SOFTWARE\\BW\\Oxel3.0pro\\editor\\path?-a \"b c\"", viewer);
  // The backslash decides: with one, prog: runs a program, while a bare name such as pagina.htm
  // only has parameters written.
  EXPECT_EQ(plan.Action, LinkAction::RunProgram);
  EXPECT_EQ(plan.RegistryPath, "\\SOFTWARE\\BW\\Oxel3.0pro\\editor\\path");
  // The plan does not look the registry path up. It hands the path on and leaves Program empty, so
  // the path is also what the user is asked to confirm.
  EXPECT_TRUE(plan.Program.isEmpty());
  EXPECT_EQ(plan.Arguments, (QStringList{"-a", "b c"}));
  EXPECT_FALSE(plan.DumpPage);
  EXPECT_EQ(plan.Confirm, plan.RegistryPath);

  plan = PlanAddress("dump:bin\\conta; rm -rf ~", viewer);
  EXPECT_EQ(plan.Action, LinkAction::RunProgram);
  // Tells dump: from prog:, as both end in the same action.
  EXPECT_TRUE(plan.DumpPage);
  // The whole rest is one program path: nothing in it becomes a command.
  EXPECT_EQ(plan.Program, folder + "/bin/conta; rm -rf ~");
  // Unlike prog: above, nothing is split at the blanks: the semicolon and all that follows belong
  // to the file name, which is resolved in the document's folder.
  EXPECT_TRUE(plan.Arguments.isEmpty());
  EXPECT_EQ(plan.Confirm, plan.Program);

  // Parameter files written for the desktop get data extensions only.
  EXPECT_EQ(PlanAddress("prog:scheda.htm", viewer).Extension, ".htm");
  // A known data extension is kept but written in lower case.
  EXPECT_EQ(PlanAddress("prog:scheda.CSV", viewer).Extension, ".csv");
  // An extension that is not on the list becomes .txt, and so does a missing one. The file can
  // therefore not end up as a script or a desktop entry.
  EXPECT_EQ(PlanAddress("prog:scheda.sh", viewer).Extension, ".txt");
  EXPECT_EQ(PlanAddress("prog:scheda.desktop", viewer).Extension, ".txt");
  EXPECT_EQ(PlanAddress("dump:senza", viewer).Extension, ".txt");
}

TEST_F(LinkPlanTest, PlainLinksByKind) {
  TAEHoggetto* address = addObject(doc, TOggettiHel::internetLink);
  address->SetName("http://www.x.it");
  TAEHoggetto* file = addObject(doc, TOggettiHel::genLink);
  TAEHoggetto* zip = addObject(doc, TOggettiHel::zipLink);
  TAEHoggetto* picture = addObject(doc, TOggettiHel::immagine);
  // A second document whose file is the one created in SetUp. A page of it cannot be shown
  // directly and has to be reached by opening that file.
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  aeh::SetAEHFileNameField(other, folder + "/Sub/Altro.AEH");
  TAEHoggetto* foreign = addPage(other);

  LinkViewer editor = mainViewer(false);
  LinkViewer window = mainViewer(true);
  window.SeparateWindow = true;
  const struct {
    const char* name;
    TAEHoggetto* target;
    // The rows refer to the viewers above instead of copying them, so those must outlive the
    // table.
    const LinkViewer& viewer;
    LinkAction action;
  } cases[] = {
      {"page", page, editor, LinkAction::ShowPage},
      {"address", address, editor, LinkAction::OpenAddress},
      {"file", file, editor, LinkAction::OpenFileLink},
      {"zip", zip, editor, LinkAction::Nothing},
      {"picture", picture, editor, LinkAction::Unsupported},
      {"nothing", nullptr, editor, LinkAction::Nothing},
      {"page of another document opens it", foreign, editor, LinkAction::OpenHypertext},
      {"page in a separate window", page, window, LinkAction::ShowPage},
      {"page of another document in a separate window", foreign, window, LinkAction::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The anchor 3 is passed for each target, though only the page link checked below has its
    // anchor compared.
    EXPECT_STREQ(actionName(PlanLink(c.target, 3, c.viewer).Action), actionName(c.action));
  }
  // A foreign page is opened by its document alone: File names that document and Page is -2, the
  // cover, even though a certain page was linked.
  const LinkPlan opened = PlanLink(foreign, -1, editor);
  EXPECT_EQ(opened.File, folder + "/Sub/Altro.AEH");
  EXPECT_EQ(opened.Page, -2);
  const LinkPlan shown = PlanLink(page, 3, editor);
  // Within the same document the page is given by its index, and the anchor passed in travels
  // along with it.
  EXPECT_EQ(shown.Page, page->Index());
  EXPECT_EQ(shown.Anchor, 3);
}

TEST_F(LinkPlanTest, TargetModesOfAPageLink) {
  const ObjectRef target = page->GetRef();
  LinkViewer editing = mainViewer(false);
  LinkViewer reading = mainViewer(true);
  // Stands for a click that did not come from the main window's own viewer. Mode 0 shows the page
  // in the frame of the page clicked, and here there is none, so nothing happens.
  LinkViewer forwarded = reading;
  forwarded.FromViewer = false;
  // Without a box, modes 0, 4 and 7 have nothing to work from and do nothing.
  LinkViewer noBox = reading;
  noBox.HasBox = false;
  LinkViewer window = reading;
  // A separate window is also not the main viewer, yet it has a box of its own, so mode 0 works
  // there.
  window.SeparateWindow = true;
  window.FromViewer = false;

  const struct {
    const char* name;
    // While editing, modes 1 and 2 simply follow the link to its page; the mode comes into play
    // when reading. Mode 6 goes to the anchor in both.
    int mode;
    const LinkViewer& viewer;
    LinkAction action;
  } cases[] = {
      {"editing: mode 2 just follows", 2, editing, LinkAction::ShowPage},
      {"editing: mode 1 just follows", 1, editing, LinkAction::ShowPage},
      {"editing: mode 6 goes to the anchor", 6, editing, LinkAction::GotoAnchor},
      {"mode 0", 0, reading, LinkAction::ShowInPageFrame},
      {"mode 0 forwarded by a separate window", 0, forwarded, LinkAction::Nothing},
      {"mode 0 without a box", 0, noBox, LinkAction::Nothing},
      {"mode 1", 1, reading, LinkAction::ShowInNamedTarget},
      {"mode 2", 2, reading, LinkAction::ShowInWindow},
      {"mode 3", 3, reading, LinkAction::ShowInNewWindow},
      {"mode 4", 4, reading, LinkAction::ShowInPopup},
      {"mode 7", 7, reading, LinkAction::ShowInPopup},
      {"mode 4 without a box", 4, noBox, LinkAction::Nothing},
      {"mode 7 without a box", 7, noBox, LinkAction::Nothing},
      {"mode 5", 5, reading, LinkAction::ShowPage},
      {"mode 6", 6, reading, LinkAction::GotoAnchor},
      {"mode 8", 8, reading, LinkAction::Nothing},
      {"window: mode 0 with a box", 0, window, LinkAction::ShowInPageFrame},
      {"window: mode 2", 2, window, LinkAction::ShowInWindow},
      {"window: mode 5", 5, window, LinkAction::ShowPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row registers a link of its own, with the same window name and anchor, so that only
    // mode and viewer differ.
    TAEHoggetto* link = addSpecialLink(doc, 1, c.mode, target, "Info", 4);
    // Stands for the window features kept in the link's content. The bytes mean nothing here;
    // their number shows below whether they were passed on.
    link->SetContent(QByteArray(22, '\1'));
    const LinkPlan plan = PlanLink(link, -1, c.viewer);
    EXPECT_STREQ(actionName(plan.Action), actionName(c.action));
    // For Nothing no other field of the plan is looked at.
    if (plan.Action == LinkAction::Nothing) continue;
    EXPECT_EQ(plan.Anchor, 4);
    // Going to an anchor stays on the page shown, so its target is not checked.
    if (c.action != LinkAction::GotoAnchor) {
      EXPECT_EQ(plan.Target, page);
    }
    // Only a named window and a popup take over the 22 bytes of features. A named target takes the
    // window name alone, and the other actions must leave the features empty.
    const bool features = plan.Action == LinkAction::ShowInWindow || plan.Action == LinkAction::ShowInPopup;
    if (features || plan.Action == LinkAction::ShowInNamedTarget) {
      EXPECT_EQ(plan.Window, "Info");
    }
    EXPECT_EQ(plan.Features.size(), features ? 22 : 0);
  }

  // Without a target only mode 6 goes on.
  EXPECT_EQ(PlanLink(addSpecialLink(doc, 1, 2, NoRef), -1, reading).Action, LinkAction::Nothing);
  // Mode 6 needs only its anchor, which is why a missing target does not stop it.
  EXPECT_EQ(PlanLink(addSpecialLink(doc, 1, 6, NoRef, {}, 2), -1, reading).Action, LinkAction::GotoAnchor);
  // Unsaved changes are asked about in the main window only.
  reading.PageModified = true;
  // Set separately, because window was copied from reading before the flag was raised and does not
  // follow it.
  window.PageModified = true;
  EXPECT_TRUE(PlanLink(addSpecialLink(doc, 1, 2, target), -1, reading).AskSavePage);
  EXPECT_FALSE(PlanLink(addSpecialLink(doc, 1, 2, target), -1, window).AskSavePage);
}

TEST_F(LinkPlanTest, SpecialLinksBySubtype) {
  LinkViewer editor = mainViewer(false);
  LinkViewer reading = mainViewer(true);
  LinkViewer window = reading;
  window.SeparateWindow = true;
  LinkViewer noBox = reading;
  noBox.HasBox = false;
  const struct {
    const char* name;
    int subtype;
    std::string window;
    // With subtype 2 and no window name, -2 stands for the main window. From the main window
    // closing it is refused; from a separate window the same link closes that window instead.
    int anchor;
    const LinkViewer& viewer;
    LinkAction action;
  } cases[] = {
      {"0", 0, "", -1, reading, LinkAction::Nothing},
      {"close a named window", 2, "Info", -1, reading, LinkAction::CloseWindow},
      {"close the main window", 2, "", -2, reading, LinkAction::CloseMainRefused},
      {"close _root", 2, "_ROOT", -1, reading, LinkAction::CloseMainRefused},
      {"close the main window from a separate one closes that", 2, "", -2, window, LinkAction::CloseSelf},
      {"keywords", 3, "", -1, reading, LinkAction::KeywordSearch},
      {"previous page", 4, "", -1, reading, LinkAction::PreviousPage},
      {"next page", 5, "", -1, reading, LinkAction::NextPage},
      {"previous page without a box", 4, "", -1, noBox, LinkAction::Nothing},
      {"auto import while editing", 6, "", -1, editor, LinkAction::AutoImport},
      {"auto import while reading", 6, "", -1, reading, LinkAction::Nothing},
      {"auto import in a separate window", 6, "", -1, window, LinkAction::Nothing},
      {"cart item", 7, "", -1, reading, LinkAction::AddToCart},
      {"print", 8, "", -1, reading, LinkAction::PrintShown},
      {"print a frame", 9, "destra", -1, reading, LinkAction::PrintNamed},
      {"print dialog", 9, "_ShowPrint", -1, reading, LinkAction::ShowPrintDialog},
      {"plug-in", 10, "", -1, reading, LinkAction::Plugin},
      {"cart", 11, "", -1, reading, LinkAction::ShowCart},
      {"12", 12, "", -1, reading, LinkAction::Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No target and mode 0 throughout: these subtypes are decided by their number, window name,
    // anchor and viewer alone.
    const LinkPlan plan = PlanLink(addSpecialLink(doc, c.subtype, 0, NoRef, c.window, c.anchor), -1, c.viewer);
    EXPECT_STREQ(actionName(plan.Action), actionName(c.action));
  }
  TAEHoggetto* import = addSpecialLink(doc, 6, 0, NoRef);
  import->SetContent(QByteArray("c:\\siti\\pagina.htm"));
  // The path to import sits in the link's content and comes back untouched, with its drive and
  // backslashes, unlike the file of a run: address.
  EXPECT_EQ(PlanLink(import, -1, editor).File, "c:\\siti\\pagina.htm");
}

TEST_F(LinkPlanTest, AHolderClickedStandsForTheSpecialLinkItNamesInThePageShown) {
  // A page instance that is not registered in the document. The special link below belongs to this
  // instance only, so it can be found through it and not through the document.
  TAEHtesto shown;
  shown.SetKind(TOggettiHel::testoHtml);
  shown.SetDocument(&doc);
  auto local = std::make_unique<TAEHoggetto>();
  local->SetKind(TOggettiHel::speclink);
  local->SetDocument(&doc);
  local->Clear();
  local->InitDefaults();
  // Taken before the move, since local is empty afterwards. The instance owns the object from then
  // on, and the pointer serves to check that the very same object is found.
  TAEHoggetto* special = local.get();
  // The number the instance gives to its local object, which the holder has to store in order to
  // name it.
  const ObjectRef specialRef = shown.AddLocalObject(std::move(local));
  TAEHoggetto* holder = addObject(doc, TOggettiHel::shortObj);
  holder->SetSubtype(13);
  // Holds the number of a real page, so the refusal below is due to the kind of object named and
  // not to a number that leads nowhere.
  TAEHoggetto* pageHolder = addObject(doc, TOggettiHel::shortObj);
  pageHolder->Record().setI32(rec::shortobj::Number, page->GetRef());

  // From here on the holder names the special link, until the number is taken away again further
  // down.
  holder->Record().setI32(rec::shortobj::Number, specialRef);
  EXPECT_EQ(ClickedLinkTarget(holder, &shown), special);
  // No page instance (while editing): holders are not followed.
  EXPECT_EQ(ClickedLinkTarget(holder, nullptr), nullptr);
  // A holder names special links only.
  EXPECT_EQ(ClickedLinkTarget(pageHolder, &shown), nullptr);
  // A holder that names nothing gives no link; the holder itself is not returned in its place.
  holder->Record().setI32(rec::shortobj::Number, NoRef);
  EXPECT_EQ(ClickedLinkTarget(holder, &shown), nullptr);
  // Any other object clicked is the link itself.
  EXPECT_EQ(ClickedLinkTarget(page, &shown), page);
  EXPECT_EQ(ClickedLinkTarget(page, nullptr), page);
  EXPECT_EQ(ClickedLinkTarget(nullptr, &shown), nullptr);
}

TEST(LinkPlanFiles, FileLinksByTheirExtensionsSetting) {
  const struct {
    const char* name;
    // With flag 1 the file is run at once and the mode is not consulted. With flag 0 the mode
    // decides: 0 asks the user, 1 saves, 2 runs and 3 uses the configured program. Flag 2 does
    // nothing.
    int flag;
    int mode;
    const char* program;
    const char* file;
    FileLinkAction action;
    // Asked only when the file itself would be run and its extension is that of a program or
    // script, in any case: setup.EXE asks, lettera.pdf does not.
    bool confirm;
  } cases[] = {
      {"run at once", 1, 1, "", "foto.jpg", FileLinkAction::Run, false},
      {"run at once a program asks", 1, 0, "", "setup.EXE", FileLinkAction::Run, true},
      {"run at once a script asks", 1, 0, "", "install.sh", FileLinkAction::Run, true},
      {"no setting asks the user", 0, 0, "", "foto.jpg", FileLinkAction::Ask, false},
      {"save", 0, 1, "", "foto.jpg", FileLinkAction::Save, false},
      {"run", 0, 2, "", "lettera.pdf", FileLinkAction::Run, false},
      {"run a script asks", 0, 2, "", "avvio.bat", FileLinkAction::Run, true},
      {"configured program", 0, 3, "/usr/bin/gimp", "foto.jpg", FileLinkAction::RunWith, false},
      {"configured program left empty", 0, 3, "", "foto.jpg", FileLinkAction::NoEditor, false},
      {"configured program of blanks", 0, 3, "  ", "foto.jpg", FileLinkAction::NoEditor, false},
      {"another flag", 2, 2, "", "foto.jpg", FileLinkAction::Nothing, false},
  };
  // A program name made of blanks counts as none, so mode 3 then reports NoEditor and does not try
  // to start it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileLinkPlan plan = PlanFileLink(c.flag, c.mode, c.program, c.file);
    // Compared as numbers so that a failure prints plain integers.
    EXPECT_EQ(static_cast<int>(plan.Action), static_cast<int>(c.action));
    EXPECT_EQ(!plan.Confirm.isEmpty(), c.confirm);
  }
  // The configured program comes back as it was set, apart from the file it is to open.
  EXPECT_EQ(PlanFileLink(0, 3, "/usr/bin/gimp", "foto.jpg").Program, "/usr/bin/gimp");
}
