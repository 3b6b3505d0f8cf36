// The options commands without the main window: a real frame set, document
// and speller over tiny dictionaries, settings of the test's own, the window
// played by a fake, the tool dialogs answered by the hook that records them.

#include "mainwindow/widgets/options_commands.h"

#include "dialogs/links/widgets/program_options_dialog.h"
#include "dialogs/properties/widgets/hypertext_options_dialog.h"
#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "editing_fixtures.h"
#include "foundation/option_store.h"
#include "mainwindow/main_settings.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/property_commands.h"
#include "spell_fixtures.h"
#include "recording_runner.h"

#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

using namespace editfx;

constexpr int Italian = 1040;
constexpr int English = 1033;

class OptionsCommandsTest : public EditingTest {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    dictionaries.write("it_IT", spellfx::ItalianWords);
    dictionaries.write("en_US", {"house", "red"});
    WriteOption(QStringLiteral("SpellPath"), dictionaries.path());
    show("<Z S0 >uno due tre");
    speller.SetLanguage(Italian);

    services.Window = &runner;
    services.Properties = std::make_unique<PropertyCommands>(services, *frameSet, doc, PropertyWindow{&popup});
    services.ToolDialogHook = [this](QDialog& dialog) {
      auto* shown = qobject_cast<TFopzProg*>(&dialog);
      EXPECT_NE(shown, nullptr);
      if (shown) opened.push_back({shown->PageControl1->currentIndex(), shown->LabelExt->text()});
      if (failDialog) throw std::runtime_error("the dialog failed");
      return int(QDialog::Rejected);
    };
    options = std::make_unique<OptionsCommands>(services, *frameSet, doc, speller, OptionsWindow{&settings, nullptr});
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  struct Opened {
    int tab;
    QString labelExt;
  };

  spellfx::TinyDictionaries dictionaries;
  TQoSpellChecker speller;
  MainSettings settings;
  bool failDialog = false;
  fakes::RecordingRunner runner;
  bool& helpMode = runner.helpMode;
  std::vector<Opened> opened;
  QPointer<QObject> popup;
  MainServices services;
  std::unique_ptr<OptionsCommands> options;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

// The speller opens unless spelling is switched off; background spelling
// follows "auto" of "orto".
TEST_F(OptionsCommandsTest, TheSpellerStartsAsTheOptionsSay) {
  struct Case {
    const char* disabled;
    const char* automatic;
    bool active;
    bool background;
  };
  for (const Case& c : {Case{"0", "1", true, true}, Case{"0", "0", true, false}, Case{"1", "1", false, false}}) {
    speller.Close();
    frameSet->AutoSpellCheck = false;
    WriteOption(QStringLiteral("SpellDisable"), QString::fromLatin1(c.disabled));
    WriteSubOption(QStringLiteral("orto"), QStringLiteral("auto"), QString::fromLatin1(c.automatic));
    options->StartSpeller();
    EXPECT_EQ(speller.Active(), c.active) << c.disabled << c.automatic;
    EXPECT_EQ(frameSet->AutoSpellCheck, c.background) << c.disabled << c.automatic;
  }
}

// After a load the speller takes the document's language, unless the
// settings say no or the window is the help viewer; the editor's read-only
// state is as before. For a language without a dictionary the speller
// stays closed: no text is checked in another language's words.
TEST_F(OptionsCommandsTest, TheSpellerTakesTheDocumentsLanguage) {
  struct Case {
    bool match;
    bool help;
    int documentLanguage;
    bool readOnly;
    int language;
    bool background;
  };
  for (const Case& c : {Case{true, false, English, false, English, true},
                        Case{true, false, English, true, English, true},
                        Case{false, false, English, false, Italian, true},
                        Case{true, true, English, false, Italian, true},
                        Case{true, false, 1036, false, 1036, false}}) {
    speller.Close();
    speller.SetLanguage(Italian);
    speller.Open();
    ASSERT_TRUE(speller.Active());
    frameSet->AutoSpellCheck = true;
    frameSet->SetReadOnly(c.readOnly);
    settings.MatchFileLanguage = c.match;
    helpMode = c.help;
    aeh::Header(doc).setU16(hdr::Language, static_cast<quint16>(c.documentLanguage));
    options->MatchSpellerToDocument();
    EXPECT_EQ(speller.Language(), c.language) << c.documentLanguage << c.match << c.help;
    EXPECT_EQ(frameSet->AutoSpellCheck, c.background) << c.documentLanguage;
    EXPECT_EQ(frameSet->ReadOnly, c.readOnly);
  }
}

// When the text's language has no dictionary nothing is checked (the speller
// does not fall back on the English one) and no load says so (F7 does); the
// author is told once when the settings make the speller check another
// language than the text's.
TEST_F(OptionsCommandsTest, TheAuthorIsToldOnceWhichLanguageIsNotChecked) {
  const auto boxes = [this] {
    QCoreApplication::processEvents();
    QStringList texts;
    for (const auto& box : script.boxes()) texts << box.text;
    return texts;
  };
  settings.MatchFileLanguage = true;
  speller.Close();
  QFile::remove(QDir(dictionaries.path()).filePath(QStringLiteral("it_IT.dic")));
  speller.SetLanguage(Italian);
  EXPECT_EQ(speller.Language(), Italian);
  aeh::Header(doc).setU16(hdr::Language, Italian);
  frameSet->AutoSpellCheck = true;
  for (int load = 0; load < 2; ++load) options->MatchSpellerToDocument();
  EXPECT_FALSE(speller.Active());
  EXPECT_EQ(speller.Language(), Italian);
  EXPECT_FALSE(frameSet->AutoSpellCheck);
  EXPECT_EQ(boxes(), QStringList());

  // A text in English, the speller set to Italian by the settings.
  dictionaries.write("it_IT", spellfx::ItalianWords);
  aeh::Header(doc).setU16(hdr::Language, English);
  options->MatchSpellerToDocument();
  ASSERT_TRUE(speller.Active());
  settings.SpellLanguage = Italian;
  for (int again = 0; again < 2; ++again) {
    options->ApplySpellSettings();
    EXPECT_EQ(speller.Language(), Italian);
    options->MatchSpellerToDocument();
  }
  const QStringList told = boxes();
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0], QStringLiteral("Il controllo ortografico usa il dizionario Italiano, ma la lingua del testo è "
                                    "Inglese."));
}

// A document loaded while the speller still reads its dictionary in the
// document's language (one opened at start-up) does not wait for it: the
// opening goes on. In another language the speller waits, and opens again
// in that one.
TEST_F(OptionsCommandsTest, ALoadWhileTheSpellerOpensWaitsOnlyForAnotherLanguage) {
  settings.MatchFileLanguage = true;
  for (const int documentLanguage : {Italian, English}) {
    speller.Close();
    speller.SetLanguage(Italian);
    spellfx::HeldSpellReading held;
    ASSERT_TRUE(speller.OpenInBackground({}));
    aeh::Header(doc).setU16(hdr::Language, static_cast<quint16>(documentLanguage));
    if (documentLanguage == English) held.release();  // the wait ends
    options->MatchSpellerToDocument();
    EXPECT_EQ(speller.Opening(), documentLanguage == Italian) << documentLanguage;
    held.release();
    EXPECT_TRUE(speller.Active()) << documentLanguage;
    EXPECT_EQ(speller.Language(), documentLanguage);
  }
}

// The settings read again: an open speller changing language is reopened
// in the new one; a closed one only takes it; the help viewer keeps its own.
TEST_F(OptionsCommandsTest, TheSettingsGiveTheSpellerItsLanguage) {
  struct Case {
    bool open;
    bool help;
    int language;
    bool active;
  };
  for (const Case& c : {Case{true, false, English, true}, Case{false, false, English, false},
                        Case{true, true, Italian, true}}) {
    speller.Close();
    speller.SetLanguage(Italian);
    if (c.open) speller.Open();
    helpMode = c.help;
    settings.SpellLanguage = English;
    settings.SpellProgress = 0;
    speller.ShowProgressWin = true;
    options->ApplySpellSettings();
    EXPECT_EQ(speller.Language(), c.language) << c.open << c.help;
    EXPECT_EQ(speller.Active(), c.active) << c.open << c.help;
    EXPECT_EQ(speller.ShowProgressWin, c.help) << c.open << c.help;
  }
}

// The options open on their tab; the speller starts again after them, also
// when the dialog failed (the failure then leaves for the command to
// report, with no refocus).
TEST_F(OptionsCommandsTest, TheSpellerStartsAgainAfterTheOptionsEvenAfterAFailure) {
  speller.Close();
  options->ProgramOptions();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].tab, TFopzProg::TabEditor);
  EXPECT_TRUE(speller.Active());
  EXPECT_EQ(runner.refocused, 1);

  speller.Close();
  failDialog = true;
  EXPECT_THROW(options->ProgramOptions(), std::runtime_error);
  EXPECT_TRUE(speller.Active());
  EXPECT_EQ(runner.refocused, 1);
  speller.Close();
  EXPECT_THROW(options->BrowserOptions(), std::runtime_error);
  EXPECT_TRUE(speller.Active());
}

TEST_F(OptionsCommandsTest, TheOptionsOpenOnTheTabAsked) {
  options->OpenProgramOptions(TFopzProg::TabSpelling);
  options->OpenProgramOptions(99);
  options->OpenProgramOptionsForImages();
  options->BrowserOptions();
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[0].tab, TFopzProg::TabSpelling);
  EXPECT_EQ(opened[1].tab, TFopzProg::TabEditor);
  EXPECT_EQ(opened[2].tab, TFopzProg::TabExtensions);
  EXPECT_EQ(opened[2].labelExt, QStringLiteral("Inserisci qui le corrispondenze per l'elaborazione di immagini:"));
  EXPECT_EQ(opened[3].tab, TFopzProg::TabBrowsers);
}

// The hypertext options open on the document (on the passwords when asked),
// once at a time, and never in help-viewer mode.
TEST_F(OptionsCommandsTest, TheHypertextOptionsOpenOnceAtATime) {
  std::vector<bool> onPasswords;
  options->HypertextOptionsHook = [&](TFopzHyp& dialog) {
    onPasswords.push_back(dialog.OpenOnPasswords);
    // A second call while the dialog is open opens nothing.
    options->HypertextOptions(!dialog.OpenOnPasswords);
    return int(QDialog::Rejected);
  };
  options->HypertextOptions(false);
  options->HypertextOptions(true);
  EXPECT_EQ(onPasswords, (std::vector<bool>{false, true}));
  EXPECT_EQ(runner.runs(), 2u);

  helpMode = true;
  options->HypertextOptions(false);
  EXPECT_EQ(onPasswords.size(), 2u);
}

} // namespace
