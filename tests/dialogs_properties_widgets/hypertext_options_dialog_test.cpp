// The hypertext options dialog on a document of plain pages: what OK writes
// into the header and the settings (and what survives a save and a reload),
// the limits of the header texts, the edit lock, the reader window value,
// the character set rows, the upgrade folder, the cart template kept to the
// user's template folder, the background that Cancel never leaves behind,
// the pages marked changed at once, and the passwords file.

#include "dialogs/properties/widgets/hypertext_options_dialog.h"
#include "dialogs/properties/widgets/hypertext_options_rules.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/undo_list.h"
#include "document/page_object.h"
#include "document/reader_window_setting.h"
#include "foundation/letter_digest.h"
#include "foundation/shared_timer.h"
#include "foundation/url_address.h"
#include "foundation/widgets/spin_edit.h"
#include "frame_set_fixtures.h"
#include "foundation/option_store.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "spell_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

namespace {

using namespace framefx;

constexpr int ImageKind = static_cast<int>(TOggettiHel::immagine);

// --- the values without the dialog ---------------------------------------------------------------

TEST(ReaderWindowSettingsTest, ReadsAsFarAsTheValueGoes) {
  struct Case {
    const char* value;
    int whole;
    bool size, noMenu, pageTitle;
    const char* width;
    const char* y;
  };
  const Case cases[] = {
      {"1,1,0,0,640,480,10,20,1,", 9, true, true, true, "640", "20"},
      // Eight fields, the last without its ",": the page-title box stays
      // unchecked.
      {"0,1,0,0,640,480,10,20", 7, false, true, false, "640", "20"},
      {"1,0,0,0,800,600,0,5,", 8, true, false, false, "800", "5"},
      // A non-digit flag reads as 0; a value without commas holds no whole
      // field.
      {"x,y,", 2, false, false, false, "400", "0"},
      {"garbage", 0, false, false, false, "400", "0"},
  };
  for (const Case& c : cases) {
    int whole = -1;
    const ReaderWindowSettings s = ReaderWindowSettings::Parse(QString::fromLatin1(c.value), &whole);
    EXPECT_EQ(whole, c.whole) << c.value;
    EXPECT_EQ(s.OpenWithSize, c.size) << c.value;
    EXPECT_EQ(s.NoMainMenu, c.noMenu) << c.value;
    EXPECT_EQ(s.PageTitleOnly, c.pageTitle) << c.value;
    EXPECT_EQ(s.Width, QString::fromLatin1(c.width)) << c.value;
    EXPECT_EQ(s.Y, QString::fromLatin1(c.y)) << c.value;
  }
  EXPECT_EQ(ReaderWindowSettings{}.Format(), QStringLiteral("0,0,0,0,400,400,0,0,0,"));
  int whole = 0;
  const ReaderWindowSettings round = ReaderWindowSettings::Parse(QStringLiteral("1,0,1,0,1024,768,-5,7,1,"), &whole);
  ASSERT_EQ(whole, 9);
  EXPECT_EQ(round.Format(), QStringLiteral("1,0,1,0,1024,768,-5,7,1,"));
}

TEST(HypertextOptionValuesTest, UpgradeFolderExportPrefixAndCharsetRows) {
  const std::pair<const char*, const char*> links[] = {
      {"", nullptr},
      {"http://", nullptr},
      {"https://", nullptr},
      {"  HTTP://  ", nullptr},
      {"http://Example.com/Upd", "http://example.com/upd/"},
      {"https://example.com/upd/", "https://example.com/upd/"},
  };
  for (const auto& [typed, stored] : links) {
    const std::optional<QString> value = UpgradeLinkValue(QString::fromLatin1(typed));
    if (!stored)
      EXPECT_FALSE(value.has_value()) << typed;
    else
      EXPECT_EQ(value.value_or(QString()), QString::fromLatin1(stored)) << typed;
  }
  const std::pair<const char*, bool> folders[] = {
      {"http://example.com/upd/", true},    {"https://example.com:8080/a/", true},
      {"www.example.com/upd/", false},      {"ftp://example.com/upd/", false},
      {"http://example.com/a b/", false},   {"http:///upd/", false},
      {"file:///home/upd/", false},
  };
  for (const auto& [folder, web] : folders) EXPECT_EQ(IsWebAddress(QString::fromLatin1(folder)), web) << folder;

  const std::pair<const char*, const char*> prefixes[] = {
      {"sito", "sito"},
      {"../su", "_._su"},
      {"a/b\\c:d", "a_b_c_d"},
      {"x y<z>?", "x_y_z__"},
      {"sito#1 %20", "sito_1__20"},
  };
  for (const auto& [typed, safe] : prefixes) EXPECT_EQ(SafeExportPrefix(typed), safe) << typed;

  EXPECT_EQ(WebCharsetRow(0), 0);
  EXPECT_EQ(WebCharsetRow(204), 14);
  EXPECT_EQ(WebCharsetRow(0x1EE), 16);  // the low byte counts
  EXPECT_EQ(WebCharsetRow(77), 1);      // none: "Default"
}

TEST(GlobalPasswordsFileTest, WrittenForItsOwnerOnlyAlsoOverAnOpenFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("lettori.erp"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[globalpasswords]\r\npass9=vecchia\r\n");
  }
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther));
  ASSERT_TRUE(WriteGlobalPasswordsFile(file, {{1, QStringLiteral("alfa")}, {3, QStringLiteral("gamma")}}));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  platform::IniFile ini(file);
  EXPECT_EQ(ini.readSection(QStringLiteral("globalpasswords")), (QStringList{"pass1", "pass3"}));
  EXPECT_EQ(ini.readString(QStringLiteral("GlobalPasswords"), QStringLiteral("PASS3")), QStringLiteral("gamma"));

  // A value that cannot be a line of the file fails and leaves the file.
  QString error;
  EXPECT_FALSE(WriteGlobalPasswordsFile(file, {{1, QStringLiteral("a\nb")}}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ini.readString(QStringLiteral("globalpasswords"), QStringLiteral("pass1")), QStringLiteral("alfa"));
}

// The user's data folder of a test: the template folder lies under it.
class UserDataFolder {
 public:
  UserDataFolder() : previous_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path())); }
  ~UserDataFolder() { qputenv("XDG_DATA_HOME", previous_); }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

TEST(CartTemplateTest, WrittenOnlyIntoTheUserTemplateFolder) {
  UserDataFolder data;
  const QString user = UserHtmlTemplateFolder();
  ASSERT_TRUE(user.startsWith(data.path()));
  ASSERT_TRUE(QDir().mkpath(user));
  const QString installed = InstalledHtmlTemplateFolder();
  ASSERT_FALSE(installed.isEmpty()) << "the program's js.js";
  const QString installedJs = QDir(installed).filePath(QStringLiteral("js.js"));
  EXPECT_EQ(CartTemplateFile(QString()), installedJs);
  EXPECT_EQ(CartTemplateFile(QStringLiteral("js.js")), installedJs);

  // The installed template: a copy under its name in the user's folder.
  CartTemplateSave save = CartTemplateTarget(installedJs, true);
  EXPECT_EQ(save.Stored.value_or(QString()), QStringLiteral("js.js"));
  EXPECT_EQ(save.WriteTo, QDir(user).filePath(QStringLiteral("js.js")));
  save = CartTemplateTarget(installedJs, false);
  EXPECT_EQ(save.Stored.value_or(QString()), QStringLiteral("js.js"));
  EXPECT_TRUE(save.WriteTo.isEmpty());

  // A user template is found first and written in place.
  QFile own(QDir(user).filePath(QStringLiteral("js.js")));
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  own.close();
  EXPECT_EQ(CartTemplateFile(QStringLiteral("js.js")), own.fileName());
  save = CartTemplateTarget(own.fileName(), true);
  EXPECT_EQ(save.WriteTo, own.fileName());

  // A file elsewhere is never overwritten.
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath(QStringLiteral("carrello.js"));
  save = CartTemplateTarget(outside, true);
  EXPECT_EQ(save.WriteTo, QDir(user).filePath(QStringLiteral("carrello.js")));
  EXPECT_EQ(save.Stored.value_or(QString()), QStringLiteral("carrello.js"));
  save = CartTemplateTarget(outside, false);
  EXPECT_TRUE(save.WriteTo.isEmpty());
  EXPECT_EQ(save.Stored.value_or(QString()), outside);

  // No template loaded: the stored value stays.
  EXPECT_FALSE(CartTemplateTarget(QString(), true).Stored.has_value());
  EXPECT_EQ(CartTemplateFile(QStringLiteral("manca.js")), QDir(user).filePath(QStringLiteral("manca.js")));
}

// --- the dialog ------------------------------------------------------------------------------------

class HypertextOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p0 = pages.page("Copertina");
    p0->SetName("Copertina");
    p1 = pages.page("Sommario");
    p1->SetName("Sommario");
    p2 = pages.page("Testata");
    p2->SetName("Testata");
    frameSet = shownFrameSet(pages.doc, clock);
    frameSet->SetMainPageNumber(p1->Index());
    header().setI32(hdr::DefaultHeader, -1);
    header().setI32(hdr::DefaultFooter, -1);
    header().setI32(hdr::BackgroundPicture, -1);
  }

  AEHHeader& header() { return aeh::Header(pages.doc); }
  std::string setting(const char* name) { return aeh::SettingsObject(pages.doc)->GetSetting(name); }
  void setSetting(const char* name, const std::string& value) {
    aeh::SettingsObject(pages.doc)->SetSetting(name, value);
  }

  std::unique_ptr<TFopzHyp> dialog(bool passwords = false, TQoSpellChecker* checker = nullptr) {
    HypertextOptionsHost host;
    host.SpellChecker = checker;
    host.Kit.Document = &pages.doc;
    host.Kit.MainEditor = frameSet.get();
    host.Kit.PickColor = [this](std::uint32_t& color, QWidget*) {
      color = pickedColor;
      return true;
    };
    host.Kit.ChooseTarget = [this](const LinkTargetRequest& request, QWidget*) {
      modes.push_back(request.Mode);
      LinkTargetChoice choice;
      choice.Ok = chosenPage != nullptr;
      choice.Chosen = chosenPage;
      return choice;
    };
    host.Kit.ChooseImage = [this](const ImageRequest&, QWidget*) {
      ImageChoice choice;
      choice.Ok = true;
      choice.Fresh = std::make_unique<TAEHoggetto>();
      choice.Fresh->SetDocument(&pages.doc);
      choice.Fresh->SetKind(TOggettiHel::immagine);
      choice.Fresh->Clear();
      choice.Fresh->InitDefaults();
      choice.Chosen = choice.Fresh.get();
      return choice;
    };
    host.RunDialog = [this](QDialog& d) {
      auto* custom = qobject_cast<TFcartcustom*>(&d);
      if (!custom || !customText) return 2;
      custom->Memo1->setPlainText(*customText);
      custom->BokClick();
      return custom->result();
    };
    host.AskPasswordsFileName = [this](const QString&, QWidget*) { return passwordsFile; };
    auto d = std::make_unique<TFopzHyp>(std::move(host));
    d->OpenOnPasswords = passwords;
    d->FormShow();
    return d;
  }

  testing_support::MessageScript boxes;
  UserDataFolder data;
  PagesDocument pages;
  FakeClock clock;
  std::unique_ptr<TInsiemeCornici> frameSet;
  TAEHoggetto *p0 = nullptr, *p1 = nullptr, *p2 = nullptr;
  TAEHoggetto* chosenPage = nullptr;
  std::uint32_t pickedColor = 0x123456;
  std::vector<ChooserMode> modes;
  std::optional<QString> customText;
  QString passwordsFile;
};

// Every caption of every sheet (the passwords sheet shown too) shows whole.
TEST_F(HypertextOptionsTest, EveryTextShowsWhole) {
  auto d = dialog(true);
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*d, QStringLiteral("hypertext_options")), QStringList());
}

TEST_F(HypertextOptionsTest, OptionsSetInTheDialogSurviveASaveAndAReload) {
  auto d = dialog();
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSeditor);
  EXPECT_FALSE(d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TSpass)));
  // Written in the character set chosen in the same OK.
  d->Etitolo->setText(QStringLiteral("Guida Гид"));
  d->Eautori->setText(QStringLiteral("Anna"));
  d->Esocieta->setText(QStringLiteral("Ditta"));
  d->Ecopyright->setText(QStringLiteral("2026"));
  d->Memo1->setPlainText(QStringLiteral("Una descrizione"));
  d->Eprefix->setText(QStringLiteral("sito/ieri"));
  d->Epass->setText(QStringLiteral("segreta"));
  d->EMargin->setText(QStringLiteral("12"));
  d->Eindex->setText(QStringLiteral("home.html"));
  d->CBindex->setChecked(true);
  d->EtitlePrefix->setText(QStringLiteral("Guida - "));
  chosenPage = p2;
  d->ChoosePageClick(2);
  d->BcoloreSfondoClick();
  d->BVisImmagineClick();
  ASSERT_TRUE(d->BackgroundOwned());
  d->CBallscreen->SetItemIndex(3);
  d->CBfull->setChecked(true);
  d->CBsize->setChecked(true);
  d->CBnoToolbars->setChecked(true);
  d->EsizeX->setText(QStringLiteral("800"));
  d->EposY->setText(QStringLiteral("30"));
  d->EditUp->setText(QStringLiteral("https://example.com/upd"));
  d->Email->setText(QStringLiteral("mailto:o'neil@example.com"));
  d->CBchar->setCurrentIndex(14);  // Cirillico
  d->Echarset->setText(QStringLiteral("windows-1251"));
  d->PageControl1->setCurrentWidget(d->TScss);
  EXPECT_TRUE(d->CssVisited());
  d->WrapperPanelCSS->SetHtmlText(QStringLiteral("p { color: red }"));
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(frameSet->Modified);
  EXPECT_EQ(modes, std::vector<ChooserMode>{ChooserMode::PropertyPage});

  const int headerPage = p2->Index();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("guida.aeh"));
  ASSERT_TRUE(aeh::SaveToFile(pages.doc, file));
  aeh::DocumentHandle againHandle = aeh::MakeDocument();
  TAEHset& again = *againHandle;
  ASSERT_TRUE(aeh::LoadFromFile(again, file));
  const AEHHeader& h = aeh::Header(again);
  EXPECT_EQ(h.str(hdr::Title, 79), "Guida \xC3\xE8\xE4");
  EXPECT_EQ(h.str(hdr::Authors, 79), "Anna");
  EXPECT_EQ(h.str(hdr::Company, 79), "Ditta");
  EXPECT_EQ(h.str(hdr::Copyright, 79), "2026");
  EXPECT_STREQ(reinterpret_cast<const char*>(h.data() + hdr::Description), "Una descrizione");
  EXPECT_EQ(aeh::GetExpPrefix(again), "sito_ieri");
  EXPECT_EQ(aeh::EditPasswordDigest(again), Md5Letters("segreta", 16).substr(2, 14));
  EXPECT_EQ(h.u8(hdr::ReadOnly), 1);
  EXPECT_EQ(aeh::GlobalMargin(again), 12);
  EXPECT_EQ(h.i32(hdr::DefaultHeader), headerPage);
  EXPECT_EQ(h.i32(hdr::BackgroundColor), 0x123456);
  EXPECT_GE(h.i32(hdr::BackgroundPicture), 0);
  EXPECT_EQ(aeh::LiveCount(again, ImageKind), 1);
  EXPECT_EQ(h.u8(hdr::WindowSize), 3);
  EXPECT_EQ(h.u8(hdr::FullScreen), 1);
  EXPECT_EQ(h.u8(hdr::IndexPage), 1);
  EXPECT_EQ(aeh::GetFontCharSet(again), 204);
  EXPECT_EQ(aeh::GetCharSet(again), "windows-1251");
  TAEHoggetto* settings = aeh::SettingsObject(again);
  EXPECT_EQ(settings->GetSetting("rdwindow"), "1,0,1,0,800,400,0,30,0,");
  EXPECT_EQ(settings->GetSetting("upgradelink"), "https://example.com/upd/");
  EXPECT_EQ(settings->GetSetting("index"), "home.html");
  EXPECT_EQ(settings->GetSetting("titleprefix"), "Guida - ");
  EXPECT_EQ(settings->GetSetting("cartemail"), "mailto:o&#180;neil@example.com");
  EXPECT_EQ(settings->GetSetting("css-add"), "p { color: red }");
  EXPECT_EQ(settings->GetSetting("cart"), "js.js");

  // Shown again, the dialog reads back what it wrote.
  HypertextOptionsHost host;
  host.Kit.Document = &again;
  TFopzHyp shown(std::move(host));
  shown.FormShow();
  EXPECT_EQ(shown.Etitolo->text(), QStringLiteral("Guida Гид"));
  EXPECT_EQ(shown.Epass->text(), QStringLiteral("*ASSEGNATA:scrivine un'altra per cambiare*"));
  EXPECT_EQ(shown.EditUp->text(), QStringLiteral("https://example.com/upd/"));
  EXPECT_EQ(shown.EsizeX->text(), QStringLiteral("800"));
  EXPECT_TRUE(shown.CBnoToolbars->isChecked());
  EXPECT_EQ(shown.CBchar->currentIndex(), 14);
  EXPECT_EQ(shown.LabelH->text(), QStringLiteral("Testata"));
}

// OK is one step of the document's undo list: undone, the header, the
// settings and what the document read of them are as before.
TEST_F(HypertextOptionsTest, OkIsOneStepThatUndoPutsBack) {
  const AEHHeader before = header();
  const std::string windowBefore = aeh::SettingsObject(pages.doc)->GetSetting("rdwindow");
  const int undoSteps = aeh::UndoList(pages.doc).UndoCount();
  auto d = dialog();
  d->Etitolo->setText(QStringLiteral("Guida Гид"));
  d->Eprefix->setText(QStringLiteral("nuovo"));
  d->CBchar->setCurrentIndex(14);  // Cirillico
  d->CBallscreen->SetItemIndex(2);
  d->CBsize->setChecked(true);
  d->EsizeX->setText(QStringLiteral("640"));
  d->BOkClick();
  ASSERT_EQ(aeh::UndoList(pages.doc).UndoCount(), undoSteps + 1);
  EXPECT_EQ(aeh::GetFontCharSet(pages.doc), 204);
  EXPECT_EQ(aeh::GetExpPrefix(pages.doc), "nuovo");
  EXPECT_NE(aeh::SettingsObject(pages.doc)->GetSetting("rdwindow"), windowBefore);

  aeh::UndoList(pages.doc).Undo();
  EXPECT_EQ(aeh::UndoList(pages.doc).UndoCount(), undoSteps);
  EXPECT_TRUE(std::equal(before.data(), before.data() + hdr::Size, header().data()));
  EXPECT_EQ(aeh::SettingsObject(pages.doc)->GetSetting("rdwindow"), windowBefore);
  EXPECT_NE(aeh::GetFontCharSet(pages.doc), 204);
  EXPECT_NE(aeh::GetExpPrefix(pages.doc), "nuovo");
}

TEST_F(HypertextOptionsTest, HeaderTextsAreCutAndTheByteAfterTheDescriptionStays) {
  header().setU8(hdr::PageTree, 0xAB);
  auto d = dialog();
  d->Etitolo->setMaxLength(200);
  d->Etitolo->setText(QString(100, QLatin1Char('t')));
  d->Eautori->setText(QString(150, QLatin1Char('a')));
  d->Ecopyright->setText(QString(120, QLatin1Char('c')));
  d->Memo1->setPlainText(QString(1300, QLatin1Char('d')));
  d->BOkClick();
  EXPECT_EQ(header().str(hdr::Title, 255), std::string(79, 't'));
  EXPECT_EQ(header().str(hdr::Authors, 255), std::string(79, 'a'));
  EXPECT_EQ(header().str(hdr::Copyright, 255), std::string(79, 'c'));
  const char* description = reinterpret_cast<const char*>(header().data() + hdr::Description);
  EXPECT_EQ(std::string(description), std::string(1256, 'd'));
  EXPECT_EQ(header().u8(hdr::PageTree), 0xAB);
}

TEST_F(HypertextOptionsTest, EditPasswordBoxAssignedEmptiedOrNew) {
  setSetting("NewPHa_h", "abcdefghijklmn");
  header().setStr(hdr::EditPassword, 16, EditPasswordMarker);
  header().setU8(hdr::ReadOnly, 1);
  struct Case {
    const char* typed;  // nullptr: left as shown
    std::string field;
    std::string digest;
  };
  const Case cases[] = {
      {nullptr, EditPasswordMarker, "abcdefghijklmn"},
      {"", "", "abcdefghijklmn"},
      {"nuova", EditPasswordMarker, Md5Letters("nuova", 16).substr(2, 14)},
  };
  for (const Case& c : cases) {
    auto d = dialog();
    EXPECT_FALSE(d->Epass->text().isEmpty()) << (c.typed ? c.typed : "(left)");
    EXPECT_EQ(d->Epass->echoMode(), QLineEdit::Normal);  // the note that a password is set reads
    if (c.typed) d->Epass->setText(QString::fromLatin1(c.typed));
    if (c.typed && *c.typed) {
      EXPECT_EQ(d->Epass->echoMode(), QLineEdit::Password) << c.typed;
    }
    d->cbReadOnly->setChecked(false);
    d->BOkClick();
    EXPECT_EQ(header().str(hdr::EditPassword, 16), c.field) << (c.typed ? c.typed : "(left)");
    EXPECT_EQ(setting("NewPHa_h"), c.digest) << (c.typed ? c.typed : "(left)");
    // Only a new password sets the lock again.
    EXPECT_EQ(header().u8(hdr::ReadOnly), c.typed && *c.typed ? 1 : 0) << (c.typed ? c.typed : "(left)");
    header().setStr(hdr::EditPassword, 16, EditPasswordMarker);
    header().setU8(hdr::ReadOnly, 1);
    setSetting("NewPHa_h", "abcdefghijklmn");
  }
}

// The editor compares the answer turned into the document's code page: a new
// password is kept in the code page chosen with it, and one with letters that
// code page lacks (kept as "?", which any such letter would match) is refused.
TEST_F(HypertextOptionsTest, ANewEditPasswordIsTakenInTheChosenCodePageOrRefused) {
  header().setU8(hdr::ReadOnly, 0);
  const QString password = QStringLiteral("pa\u0142ka");  // no such letter in code page 1252
  auto d = dialog();
  d->CBchar->setCurrentIndex(0);  // "Ansi"
  d->Epass->setText(password);
  d->BOkClick();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("La password per l'edit"))) << boxes.boxes()[0].text.toStdString();
  EXPECT_NE(d->result(), QDialog::Accepted);
  EXPECT_EQ(header().u8(hdr::ReadOnly), 0);
  EXPECT_EQ(aeh::EditPasswordDigest(pages.doc), ".");

  boxes.clear();
  d->CBchar->setCurrentIndex(16);  // "Est Europa", code page 1250, has the letter
  d->Eremark->clear();             // the default remark has a letter code page 1250 lacks
  d->BOkClick();
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  const std::string answer = platform::fromUnicode(password, aeh::CodePage(pages.doc));
  EXPECT_EQ(aeh::EditPasswordDigest(pages.doc), Md5Letters(answer, 16).substr(2, 14));
  EXPECT_NE(aeh::EditPasswordDigest(pages.doc), Md5Letters("pa?ka", 16).substr(2, 14));
}

// The named texts typed with a new character set are kept in its code page,
// as the header's texts are: not as "?" in the code page left behind.
TEST_F(HypertextOptionsTest, TextsTypedWithANewCharacterSetAreKeptInItsCodePage) {
  auto d = dialog();
  d->CBchar->setCurrentIndex(16);  // "Est Europa", code page 1250
  const QString remark = QStringLiteral("Grazie, d\u011Bkujeme");
  const QString prefix = QStringLiteral("\u0160kola - ");
  d->Eremark->setText(remark);
  d->EtitlePrefix->setText(prefix);
  d->Etitolo->setText(QStringLiteral("\u0141\u00F3d\u017A"));
  d->BOkClick();
  EXPECT_TRUE(boxes.boxes().empty());
  ASSERT_EQ(aeh::CodePage(pages.doc), 1250);
  EXPECT_EQ(platform::toUnicode(setting("cartremark"), 1250), remark);
  EXPECT_EQ(platform::toUnicode(setting("titleprefix"), 1250), prefix);
  EXPECT_EQ(platform::toUnicode(header().str(hdr::Title, 79), 1250), QStringLiteral("\u0141\u00F3d\u017A"));

  // Shown again as typed.
  auto again = dialog();
  EXPECT_EQ(again->Eremark->text(), remark);
  EXPECT_EQ(again->EtitlePrefix->text(), prefix);
}

// Typing into the box that shows the note of a password set gives the letters
// typed as the new password, not the note with them; taking a letter from the
// note empties the box.
TEST_F(HypertextOptionsTest, TypingOverThePasswordNoteGivesOnlyTheLettersTyped) {
  struct Case {
    const char* name;
    std::function<void(QLineEdit&)> edit;
    QString left;
  };
  const Case cases[] = {
      {"typed at the end", [](QLineEdit& e) { e.end(false); QTest::keyClicks(&e, QStringLiteral("x1")); }, "x1"},
      {"typed at the start", [](QLineEdit& e) { e.home(false); QTest::keyClicks(&e, QStringLiteral("ab")); }, "ab"},
      {"typed over all", [](QLineEdit& e) { e.selectAll(); QTest::keyClicks(&e, QStringLiteral("nuova")); }, "nuova"},
      {"a letter taken", [](QLineEdit& e) { e.end(false); QTest::keyClick(&e, Qt::Key_Backspace); }, ""},
  };
  for (const Case& c : cases) {
    setSetting("NewPHa_h", "abcdefghijklmn");
    header().setStr(hdr::EditPassword, 16, EditPasswordMarker);
    header().setU8(hdr::ReadOnly, 1);
    auto d = dialog();
    c.edit(*d->Epass);
    // Further letters go on from there.
    if (!c.left.isEmpty()) QTest::keyClicks(d->Epass, QStringLiteral("!"));
    const QString expected = c.left.isEmpty() ? QString() : c.left + QStringLiteral("!");
    EXPECT_EQ(d->Epass->text(), expected) << c.name;
    d->BOkClick();
    if (expected.isEmpty()) {
      EXPECT_EQ(header().str(hdr::EditPassword, 16), "") << c.name;
    } else {
      EXPECT_EQ(aeh::EditPasswordDigest(pages.doc), Md5Letters(expected.toStdString(), 16).substr(2, 14)) << c.name;
    }
  }
}

TEST_F(HypertextOptionsTest, ReaderWindowBoxesFollowTheWindowModeOrTheStoredValue) {
  header().setU8(hdr::WindowSize, 1);
  {
    auto d = dialog();
    EXPECT_TRUE(d->CBnoMainMenu->isChecked());
    EXPECT_TRUE(d->CBnoToolbars->isChecked());
    EXPECT_TRUE(d->CBnoTopBar->isChecked());
    EXPECT_EQ(d->CBallscreen->ItemIndex(), 1);
    d->BOkClick();
    EXPECT_EQ(setting("rdwindow"), "0,1,1,1,400,400,0,0,0,");
  }
  // Eight fields; the size box stays off in full screen.
  setSetting("rdwindow", "1,0,0,1,640,480,5,6,");
  {
    auto d = dialog();
    EXPECT_FALSE(d->CBsize->isChecked());
    EXPECT_FALSE(d->CBnoMainMenu->isChecked());
    EXPECT_TRUE(d->CBnoTopBar->isChecked());
    EXPECT_EQ(d->EposY->text(), QStringLiteral("6"));
    EXPECT_FALSE(d->CBpagetitle->isChecked());
  }
  header().setU8(hdr::WindowSize, 0);
  setSetting("rdwindow", "1,0,0,0,640,480,5,6,1,");
  auto d = dialog();
  EXPECT_TRUE(d->CBsize->isChecked());
  EXPECT_TRUE(d->CBpagetitle->isChecked());
}

TEST_F(HypertextOptionsTest, CharsetRowsWithoutAWebNameKeepTheTextAndStillWarn) {
  auto d = dialog();
  d->Echarset->setText(QStringLiteral("mio"));
  for (const int row : {2, 4, 5, 8}) {
    boxes.clear();
    d->CBchar->setCurrentIndex(row);
    d->CBcharClick();
    EXPECT_TRUE(d->CharsetTimer()->Enabled);
    d->CharsetTick();
    EXPECT_FALSE(d->CharsetTimer()->Enabled);
    ASSERT_EQ(boxes.boxes().size(), 1u) << row;
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Dopo un cambio di charset")));
  }
  // Greco has one: it replaced the text last.
  EXPECT_EQ(d->Echarset->text(), QStringLiteral("windows-1253"));
  d->CBchar->setCurrentIndex(2);
  d->Echarset->setText(QStringLiteral("mio"));
  d->CharsetTick();
  EXPECT_EQ(d->Echarset->text(), QStringLiteral("mio"));
}

TEST_F(HypertextOptionsTest, IndexFileAndLanguageRules) {
  header().setU16(hdr::Language, 0x0410);
  {
    auto d = dialog();
    // Without an active spell checker the language stays.
    d->CBlang->addItem(QStringLiteral("altra"), 0x0409);
    d->CBlang->setCurrentIndex(d->CBlang->count() - 1);
    d->CBindex->setChecked(true);
    d->Eindex->setText(QStringLiteral("inizio.php"));
    d->BOkClick();
    EXPECT_EQ(header().u16(hdr::Language), 0x0410);
    EXPECT_EQ(header().u8(hdr::IndexPage), 1);
    EXPECT_EQ(setting("index"), "inizio.php");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Il nome indicato dovrebbe finire con .htm o .html"));
    EXPECT_EQ(d->result(), QDialog::Accepted);
  }
  auto d = dialog();
  d->CBindex->setChecked(true);
  d->Eindex->clear();
  d->BOkClick();
  EXPECT_EQ(header().u8(hdr::IndexPage), 0);
}

TEST_F(HypertextOptionsTest, ActiveSpellCheckerTakesTheChosenLanguageUnlessTheOptionSaysNo) {
  spellfx::TinyDictionaries dictionaries;
  dictionaries.write("it_IT", spellfx::ItalianWords);
  dictionaries.write("de_DE", {"Haus"});
  TQoSpellChecker checker;
  checker.SetLanguage(1040);
  checker.Open();
  ASSERT_TRUE(checker.Active());
  header().setU16(hdr::Language, 1040);
  {
    auto d = dialog(false, &checker);
    ASSERT_EQ(d->CBlang->currentData().toInt(), 1040);
    const int german = d->CBlang->findData(1031);
    ASSERT_GE(german, 0);
    d->CBlang->setCurrentIndex(german);
    d->BOkClick();
  }
  EXPECT_EQ(checker.Language(), 1031);
  EXPECT_TRUE(checker.Active());
  EXPECT_FALSE(frameSet->ReadOnly);
  EXPECT_EQ(header().u16(hdr::Language), 1031);
  EXPECT_EQ(ReadSubOption(QStringLiteral("orto"), QStringLiteral("lang")), QStringLiteral("1031"));

  WriteSubOption(QStringLiteral("orto"), QStringLiteral("matchfilelang"), QStringLiteral("0"));
  auto d = dialog(false, &checker);
  d->CBlang->setCurrentIndex(d->CBlang->findData(1040));
  d->BOkClick();
  EXPECT_EQ(checker.Language(), 1031);
  EXPECT_EQ(header().u16(hdr::Language), 1040);
  WriteSubOption(QStringLiteral("orto"), QStringLiteral("matchfilelang"), QStringLiteral("1"));
}

TEST_F(HypertextOptionsTest, UpgradeAddressLeftAtItsSchemeIsDeleted) {
  setSetting("upgradelink", "http://old.example.com/");
  for (const char* typed : {"http://", "https://"}) {
    auto d = dialog();
    EXPECT_EQ(d->EditUp->text(), QStringLiteral("http://old.example.com/"));
    d->EditUp->setText(QString::fromLatin1(typed));
    d->BOkClick();
    EXPECT_EQ(setting("upgradelink"), "") << typed;
    setSetting("upgradelink", "http://old.example.com/");
  }
  setSetting("upgradelink", "");
  EXPECT_EQ(dialog()->EditUp->text(), QStringLiteral("http://"));
}

// The reader downloads updates from a web address only: another folder is
// refused at OK, with the reader's sheet shown, and nothing is written.
TEST_F(HypertextOptionsTest, AnUpgradeFolderTheReaderCannotUseIsRefusedAtOk) {
  setSetting("upgradelink", "http://old.example.com/");
  auto d = dialog();
  d->Etitolo->setText(QStringLiteral("Nuovo titolo"));
  for (const char* typed :
       {"www.example.com/upd", "ftp://example.com/upd", "http://example.com/upd folder", "http:///upd"}) {
    boxes.clear();
    d->PageControl1->setCurrentWidget(d->TSeditor);
    d->EditUp->setText(QString::fromLatin1(typed));
    d->BOkClick();
    EXPECT_NE(d->result(), QDialog::Accepted) << typed;
    ASSERT_EQ(boxes.boxes().size(), 1u) << typed;
    EXPECT_EQ(boxes.boxes()[0].icon, platform::MessageIcon::Error);
    EXPECT_TRUE(boxes.boxes()[0].text.endsWith(UpgradeLinkValue(QString::fromLatin1(typed)).value_or(QString())));
    EXPECT_EQ(d->PageControl1->currentWidget(), d->TSshow);
    EXPECT_EQ(setting("upgradelink"), "http://old.example.com/");
    EXPECT_NE(header().str(hdr::Title, 79), "Nuovo titolo");
  }
  boxes.clear();
  d->EditUp->setText(QStringLiteral("https://Example.com/Upd"));
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(setting("upgradelink"), "https://example.com/upd/");
}

TEST_F(HypertextOptionsTest, UpgradeTestOpensOnlyAWebAddressWithThePublicationName) {
  aeh::SetAEHFileNameField(pages.doc, QStringLiteral("/dati/Guida.aeh"));
  testing_support::LaunchRecorder launches;
  auto d = dialog();
  d->EditUp->setText(QStringLiteral("https://example.com/upd/"));
  boxes.answer(7);
  d->BtestUpdClick();
  EXPECT_TRUE(launches.opened.isEmpty());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("https://example.com/upd/guida.aeh\n")));
  boxes.answer(6);
  d->BtestUpdClick();
  EXPECT_EQ(launches.opened, QStringList{QStringLiteral("https://example.com/upd/guida.aeh")});
  // An address that is no web address is refused.
  d->EditUp->setText(QStringLiteral("file:///etc/"));
  boxes.answer(6);
  d->BtestUpdClick();
  EXPECT_EQ(launches.opened.size(), 1);
  EXPECT_TRUE(boxes.boxes().back().text.startsWith(QStringLiteral("Indirizzo non valido")));
}

TEST_F(HypertextOptionsTest, PagesNamingNothingShowTheFirstAndHeaderChoiceMarksPagesAtOnce) {
  header().setI32(hdr::MainPage, 40);
  header().setI32(hdr::StartPage, -3);
  header().setI32(hdr::SaveCounter, 10);
  for (TAEHoggetto* p : {p0, p1, p2}) p->SetStamp(2);
  p2->SetStamp(20);
  {
    auto d = dialog();
    EXPECT_EQ(d->ChosenPage(0), p0);
    EXPECT_EQ(d->LabelS->text(), QStringLiteral("Copertina"));
    EXPECT_EQ(d->ChosenPage(1), p0);
    EXPECT_EQ(d->LabelH->text(), QStringLiteral("..."));
    chosenPage = p1;
    d->ChoosePageClick(3);
    EXPECT_EQ(p0->GetStamp(), 9);
    EXPECT_EQ(p1->GetStamp(), 9);
    EXPECT_EQ(p2->GetStamp(), 20);
    // The editor shows its page again.
    EXPECT_EQ(frameSet->MainPageNumber(), p1->Index());
    d->BAnnullaClick();
  }
  EXPECT_EQ(header().i32(hdr::DefaultFooter), -1);
  EXPECT_EQ(p0->GetStamp(), 9);

  auto d = dialog();
  d->BOkClick();
  EXPECT_EQ(header().i32(hdr::MainPage), p0->Index());
  EXPECT_EQ(header().i32(hdr::StartPage), p0->Index());
}

// A new margin moves the first paragraph of the page shown at once; OK with
// the margin as it was leaves the page alone.
TEST_F(HypertextOptionsTest, ANewMarginMovesThePageShownAtOnce) {
  deliverPosted();
  auto firstTop = [this] {
    TAEHbox* box = frameSet->SingleFrame && frameSet->SingleFrame->Page ? frameSet->SingleFrame->Page->Box : nullptr;
    return box && !box->Paragraphs.empty() ? box->Paragraphs.front()->Top() : -100;
  };
  ASSERT_EQ(firstTop(), 8) << "no margin set: the default one";
  {
    auto d = dialog();
    d->EMargin->SetValue(40);
    d->BOkClick();
  }
  deliverPosted();
  EXPECT_EQ(aeh::GlobalMargin(pages.doc), 40);
  EXPECT_EQ(firstTop(), 40);
  EXPECT_EQ(frameSet->MainPageNumber(), p1->Index());

  // The page is not read again (its undo steps stay) when the margin stays.
  const int steps = aeh::UndoList(pages.doc).UndoCount();
  {
    auto d = dialog();
    d->Etitolo->setText(QStringLiteral("Altro titolo"));
    d->BOkClick();
  }
  deliverPosted();
  EXPECT_EQ(aeh::UndoList(pages.doc).UndoCount(), steps + 1);
  EXPECT_EQ(firstTop(), 40);
}

// A new character set reads the page shown again: measured in the former
// code page, its letters overlapped once painted in the new one.
TEST_F(HypertextOptionsTest, ANewCharacterSetReadsThePageShownAgain) {
  deliverPosted();
  auto shownBox = [this] {
    return frameSet->SingleFrame && frameSet->SingleFrame->Page ? frameSet->SingleFrame->Page->Box : nullptr;
  };
  // The box goes with the page when it is read again.
  const QPointer<TAEHbox> before = shownBox();
  ASSERT_FALSE(before.isNull());
  {
    auto d = dialog();
    d->Etitolo->setText(QStringLiteral("Altro titolo"));
    d->BOkClick();
  }
  deliverPosted();
  EXPECT_EQ(shownBox(), before.data()) << "the same code page: the page stays as it is";
  {
    auto d = dialog();
    d->CBchar->setCurrentIndex(14);
    d->BOkClick();
  }
  deliverPosted();
  EXPECT_EQ(aeh::CodePage(pages.doc), 1251);
  EXPECT_TRUE(before.isNull());
  EXPECT_NE(shownBox(), nullptr);
  EXPECT_EQ(frameSet->MainPageNumber(), p1->Index());
}

// Choosing a header or footer, or a background for every page, stores the
// page the editor shows, which takes the place of the document's object of
// that page: the pages the dialog names stay those of the document.
TEST_F(HypertextOptionsTest, PagesNamedStayTheDocumentsWhenTheShownPageIsStored) {
  frameSet->SetReadOnly(false);
  frameSet->SetSaveOnExit(true);
  const int shown = p1->Index();
  header().setI32(hdr::MainPage, shown);
  header().setI32(hdr::StartPage, shown);
  header().setI32(hdr::DefaultFooter, shown);
  auto d = dialog();
  ASSERT_EQ(d->ChosenPage(0), p1);
  chosenPage = p2;
  d->ChoosePageClick(2);
  TAEHoggetto* stored = aeh::ObjectAt(pages.doc, PageKind, shown);
  ASSERT_NE(stored, nullptr);
  for (int which : {0, 1, 3}) ASSERT_EQ(d->ChosenPage(which), stored) << which;
  boxes.answer(6);
  d->BAllSfondoClick();
  stored = aeh::ObjectAt(pages.doc, PageKind, shown);
  for (int which : {0, 1, 3}) ASSERT_EQ(d->ChosenPage(which), stored) << which;
  d->ChoosePageClick(2);
  EXPECT_EQ(d->LabelS->text(), QStringLiteral("Sommario"));
  EXPECT_EQ(d->LabelF->text(), QStringLiteral("Sommario"));
  d->BOkClick();
  EXPECT_EQ(header().i32(hdr::MainPage), shown);
  EXPECT_EQ(header().i32(hdr::StartPage), shown);
  EXPECT_EQ(header().i32(hdr::DefaultHeader), p2->Index());
  EXPECT_EQ(header().i32(hdr::DefaultFooter), shown);
}

TEST_F(HypertextOptionsTest, CancelledBackgroundNeverEntersTheDocumentAndAllPagesTakeItAtOnce) {
  {
    auto d = dialog();
    d->BVisImmagineClick();
    EXPECT_TRUE(d->CBsfondo->isChecked());
    EXPECT_TRUE(d->BackgroundOwned());
    d->BAnnullaClick();
    EXPECT_FALSE(d->BackgroundOwned());
  }
  EXPECT_EQ(aeh::LiveCount(pages.doc, ImageKind), 0);
  EXPECT_EQ(header().i32(hdr::BackgroundPicture), -1);

  auto d = dialog();
  d->BVisImmagineClick();
  d->BcoloreSfondoClick();
  aeh::SetModified(pages.doc, false);
  frameSet->Modified = false;
  boxes.answer(6);
  d->BAllSfondoClick();
  ASSERT_EQ(aeh::LiveCount(pages.doc, ImageKind), 1);
  const int image = d->BackgroundImage()->Index();
  for (TAEHoggetto* p : {p0, p1, p2}) {
    EXPECT_EQ(std::as_const(*p).Record().i32(rec::page::BackgroundPicture), image);
    EXPECT_EQ(std::as_const(*p).Record().i32(rec::page::BackgroundColor), 0x123456);
  }
  d->BAnnullaClick();
  // Registered for the pages, it stays; the header is unchanged. The pages
  // changed are a change of the document that closing asks to save.
  EXPECT_EQ(aeh::LiveCount(pages.doc, ImageKind), 1);
  EXPECT_EQ(header().i32(hdr::BackgroundPicture), -1);
  EXPECT_TRUE(aeh::Modified(pages.doc));
}

// Coming back to the CSS sheet shows the text as it was left: the stored
// text was pasted in again at every visit, so OK stored it twice or more.
TEST_F(HypertextOptionsTest, TheCssSheetTakesTheStoredTextOnceAndKeepsWhatWasTyped) {
  setSetting("css-add", "body { color: navy }");
  auto d = dialog();
  d->PageControl1->setCurrentWidget(d->TScss);
  EXPECT_EQ(d->WrapperPanelCSS->GetHtmlText().trimmed(), QStringLiteral("body { color: navy }"));
  d->WrapperPanelCSS->SetHtmlText(QStringLiteral("p { margin: 0 } "));  // typed at the caret
  const QString typed = d->WrapperPanelCSS->GetHtmlText();
  ASSERT_TRUE(typed.contains(QStringLiteral("p { margin: 0 }")));
  for (QWidget* sheet : {d->TSeditor, d->TScss, d->TSglobali, d->TScss}) d->PageControl1->setCurrentWidget(sheet);
  EXPECT_EQ(d->WrapperPanelCSS->GetHtmlText(), typed);
  d->BOkClick();
  EXPECT_EQ(QString::fromStdString(setting("css-add")), typed);
}

// Ctrl+Tab goes round the sheets shown: after "CSS" it opened the hidden
// passwords and "Internet" sheets.
TEST_F(HypertextOptionsTest, CtrlTabGoesRoundTheSheetsShownOnly) {
  for (const bool passwords : {false, true}) {
    auto d = dialog(passwords);
    d->PageControl1->setCurrentWidget(d->TScss);
    QTest::keyClick(d->PageControl1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d->PageControl1->currentWidget(), passwords ? d->TSpass : d->TSeditor) << passwords;
    QTest::keyClick(d->PageControl1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d->PageControl1->currentWidget(), passwords ? d->TSeditor : d->TSglobali) << passwords;
  }
}

// Every tab shows whole, the passwords tab too, also made as small as it goes.
TEST_F(HypertextOptionsTest, EveryTabShowsWhole) {
  for (const bool passwords : {false, true}) {
    auto d = dialog(passwords);
    for (const bool smallest : {false, true}) {
      if (smallest)
        window_layout::showSmallest(*d);
      else
        window_layout::showDefault(*d);
      EXPECT_EQ(window_layout::tabsCutShort(*d->PageControl1->tabBar()), QStringList()) << smallest;
    }
  }
}

// Tab leaves the description and the custom cart fields for the next box:
// it typed a tab into them, and the keyboard could not get past them.
TEST_F(HypertextOptionsTest, TabLeavesTheMemosWithoutTypingATab) {
  auto d = dialog();
  TFcartcustom custom(d.get());
  for (QPlainTextEdit* memo : {d->Memo1, custom.Memo1}) {
    memo->setPlainText(QStringLiteral("riga"));
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga")) << memo->window()->objectName().toStdString();
  }
}

TEST_F(HypertextOptionsTest, CartSettingsTemplateAndCustomFields) {
  setSetting("cart", "manca.js");
  setSetting("cartcolp", "verde");
  setSetting("cartcustom", "uno\r\n");
  {
    auto d = dialog();
    EXPECT_EQ(d->Shape1->ColorValue(), 0xFFFFFFu);
    EXPECT_EQ(d->Shape2->ColorValue(), 0xFFE080u);
    EXPECT_TRUE(d->Email->text().startsWith(QStringLiteral("mailto:")));
    EXPECT_TRUE(d->WrapperPanel2->GetHtmlText().isEmpty());
    // A dialog not confirmed leaves the fields and the document unchanged;
    // a confirmed one writes at once, a change of the document whatever the
    // options dialog ends with.
    aeh::SetModified(pages.doc, false);
    d->BCustomClick();
    EXPECT_EQ(setting("cartcustom"), "uno\r\n");
    EXPECT_FALSE(aeh::Modified(pages.doc));
    customText = QStringLiteral("due\n\ntre");
    d->BCustomClick();
    EXPECT_EQ(setting("cartcustom"), "due\r\ntre\r\n");
    EXPECT_TRUE(aeh::Modified(pages.doc));
    d->BOkClick();
  }
  // The missing template keeps its name.
  EXPECT_EQ(setting("cart"), "manca.js");

  // The installed template, changed, becomes the user's copy.
  setSetting("cart", "");
  auto d = dialog();
  const QString installed = d->WrapperPanel2->TemplateFile;
  ASSERT_FALSE(installed.isEmpty());
  QFile original(installed);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray before = original.readAll();
  d->WrapperPanel2->SetHtmlText(QStringLiteral("// mio carrello"));
  d->BOkClick();
  EXPECT_EQ(setting("cart"), "js.js");
  QFile copy(QDir(UserHtmlTemplateFolder()).filePath(QStringLiteral("js.js")));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_TRUE(copy.readAll().contains("// mio carrello"));
  original.seek(0);
  EXPECT_EQ(original.readAll(), before);
}

TEST_F(HypertextOptionsTest, PasswordsPageListsEntriesAndWritesTheFile) {
  auto d = dialog(true);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSpass);
  EXPECT_EQ(d->AEHListViewPag->count(), 3);
  d->BAggiungiClick();
  ASSERT_EQ(d->ListViewPass->topLevelItemCount(), 1);
  QTreeWidgetItem* item = d->ListViewPass->topLevelItem(0);
  // A renamed entry is cleaned; the only entry offers itself for every page.
  boxes.answer(6);
  item->setText(2, QStringLiteral("let<tore> 1!"));
  EXPECT_EQ(item->text(2), QStringLiteral("let tore  1"));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Usa questa password per tutte le pagine?"));
  for (int i = 0; i < d->AEHListViewPag->count(); ++i)
    EXPECT_EQ(d->AEHListViewPag->item(i)->checkState(), Qt::Checked);
  d->BAggiungiClick();
  d->ListViewPass->setCurrentItem(d->ListViewPass->topLevelItem(1));
  d->BCancPassClick();
  d->BAggiungiClick();

  QTemporaryDir dir;
  passwordsFile = dir.filePath(QStringLiteral("lettori"));
  d->BGenFileClick();
  platform::IniFile ini(passwordsFile + QStringLiteral(".erp"));
  EXPECT_EQ(ini.readSection(QStringLiteral("globalpasswords")), (QStringList{"pass1", "pass3"}));
  EXPECT_EQ(ini.readString(QStringLiteral("globalpasswords"), QStringLiteral("pass1")), QStringLiteral("let tore  1"));
  // Cancel keeps the file.
  d->BAnnullaClick();
  EXPECT_TRUE(QFile::exists(passwordsFile + QStringLiteral(".erp")));
}

} // namespace
