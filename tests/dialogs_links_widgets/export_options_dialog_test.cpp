// The HTML export options dialog: where the options are kept (globally or in
// the document), what it shows and what OK writes.

#include "converters/export_options.h"
#include "converters/html_export.h"
#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/export_options_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/option_store.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the export options dialog against the two places that can hold its options: this group of
// the option store and the settings of a document. A test fills either place, calls open(), works
// the controls and ends with OK or Cancel, then reads both places back, at times through a second
// converter. The expGlobal value records the chosen place, but options found in the document take
// precedence over it. Switching the place calls the host's Reload, which loads the converter again
// and counts the call.
const QString Global = QStringLiteral("htmlexp");

class ExportOptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    // The document starts afresh after the configuration folder has been switched, so neither
    // place holds options from elsewhere.
    aeh::New(document);
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previous_); }

  // The dialog over the converter, the converter loaded as the main window
  // loads it.
  std::unique_ptr<TFopzExp> open() {
    // The converter is loaded before the dialog is made, since the dialog shows what the converter
    // holds.
    LoadExportOptions(converter, document);
    ExportOptionsHost host;
    host.Converter = &converter;
    host.Document = &document;
    // The callback captures the fixture and the host points to its members, so a dialog must not
    // outlive the test that opened it.
    host.Reload = [this] {
      ++reloads;
      LoadExportOptions(converter, document);
    };
    auto dialog = std::make_unique<TFopzExp>(host);
    // Called directly to fill the controls, without putting the window on the screen.
    dialog->FormShow();
    return dialog;
  }

  std::string setting(const char* name) { return aeh::SettingsObject(document)->GetSetting(name); }

  // The handle owns the document that the reference below names, so it has to be declared first:
  // members are initialised in the order of their declaration.
  aeh::DocumentHandle documentHandle = aeh::MakeDocument();
  TAEHset& document = *documentHandle;
  TAEHtoHtml converter;
  int reloads = 0;

 private:
  QTemporaryDir config_;
  QByteArray previous_;
};

TEST_F(ExportOptionsDialogTest, WithNothingStoredTheOptionsAreGlobalWithTheDefaultFolderAndSite) {
  auto dialog = open();
  EXPECT_TRUE(dialog->RBsetGlobal->isChecked());
  EXPECT_FALSE(dialog->RBsetCurrent->isChecked());
  EXPECT_EQ(dialog->Eimages->text(), QStringLiteral("images"));
  EXPECT_FALSE(dialog->Edomain->text().isEmpty());
  EXPECT_FALSE(dialog->CBhtm->isEnabled());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Opzioni"));
}

TEST_F(ExportOptionsDialogTest, OkWritesTheTenValuesGloballyAndTheConverterReadsThemBack) {
  auto dialog = open();
  dialog->CBnomi->setChecked(true);
  dialog->CBdir->setChecked(true);
  dialog->CBmeta->setChecked(false);
  dialog->CBkey->setChecked(false);
  dialog->CBExpCompatibleOB->setChecked(true);
  dialog->CBaltExp->setChecked(true);
  dialog->RGext->SetItemIndex(3);
  dialog->Eimages->setText(QStringLiteral("img"));
  dialog->BOkClick();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(ReadSubOption(Global, QStringLiteral("expGlobal")), QStringLiteral("1"));
  // A cleared box is expected as a stored 0 and not as a missing key, as with expMetaTitle and
  // expMetaKey. The choice of extension is stored as its index, here 3.
  for (const auto& [name, value] : {std::pair{"expOrigName", "1"}, std::pair{"expOrigHtml", "0"},
                                    std::pair{"expSepImage", "1"}, std::pair{"expMetaTitle", "0"},
                                    std::pair{"expMetaKey", "0"}, std::pair{"expCompatibleOB", "1"},
                                    std::pair{"expAlt", "1"}, std::pair{"expTipoExt", "3"},
                                    std::pair{"expImages", "img"}})
    EXPECT_EQ(ReadSubOption(Global, QLatin1String(name)), QLatin1String(value)) << name;
  EXPECT_TRUE(setting("expOrigName").empty()) << "the document keeps nothing";

  // A new converter shows that the values come from the store and are not left over from the
  // dialog's own converter.
  TAEHtoHtml reread;
  LoadExportOptions(reread, document);
  EXPECT_TRUE(reread.ExpOrigName);
  EXPECT_TRUE(reread.ExpSepImage);
  EXPECT_FALSE(reread.ExpMetaTitle);
  EXPECT_TRUE(reread.ExpCompatibleOB);
  EXPECT_EQ(reread.ExpTipoExt, 3);
  EXPECT_EQ(reread.ExpImages, QStringLiteral("img"));
}

TEST_F(ExportOptionsDialogTest, TheDocumentsOptionsAreWrittenInItsSettingsAndSwitchingPlaceReloads) {
  WriteSubOption(Global, QStringLiteral("expTipoExt"), QStringLiteral("2"));
  auto dialog = open();
  EXPECT_EQ(dialog->RGext->ItemIndex(), 2);
  dialog->RBsetCurrent->click();
  EXPECT_EQ(reloads, 1);
  // The click itself writes the new place, before OK. The index then falls from the global 2 to 0,
  // because the reload finds nothing in the document.
  EXPECT_EQ(ReadSubOption(Global, QStringLiteral("expGlobal")), QStringLiteral("0"));
  EXPECT_EQ(dialog->RGext->ItemIndex(), 0) << "the document has none of its own yet";
  dialog->RGext->SetItemIndex(5);
  dialog->Edomain->setText(QStringLiteral("www.mio.example"));
  dialog->BOkClick();
  EXPECT_EQ(setting("expTipoExt"), "5");
  EXPECT_EQ(setting("expDomain"), "www.mio.example");
  // OK writes options that were not touched as well, so the document ends up with a complete set.
  EXPECT_EQ(setting("expOrigName"), "0");
  EXPECT_EQ(ReadSubOption(Global, QStringLiteral("expTipoExt")), QStringLiteral("2")) << "global ones untouched";
  EXPECT_TRUE(aeh::Modified(document)) << "the document must be saved to keep them";

  // OK again with nothing changed asks for no save.
  aeh::SetModified(document, false);
  auto again = open();
  ASSERT_TRUE(again->RBsetCurrent->isChecked());
  again->BOkClick();
  // The flag was cleared above, so it would be set again if OK marked the document without
  // comparing the values.
  EXPECT_FALSE(aeh::Modified(document));
}

TEST_F(ExportOptionsDialogTest, ADocumentWithItsOwnOptionsOpensOnThemEvenWhenTheStoreSaysGlobal) {
  // The two places disagree on purpose: the store says global with index 2, the document has index
  // 4, and the document must win.
  WriteSubOption(Global, QStringLiteral("expGlobal"), QStringLiteral("1"));
  WriteSubOption(Global, QStringLiteral("expTipoExt"), QStringLiteral("2"));
  aeh::SettingsObject(document)->SetSetting("expOrigName", "0");
  aeh::SettingsObject(document)->SetSetting("expTipoExt", "4");
  auto dialog = open();
  EXPECT_TRUE(dialog->RBsetCurrent->isChecked());
  EXPECT_EQ(dialog->RGext->ItemIndex(), 4);
  // Setting the radio button while the dialog fills itself must not run the click handler, which
  // would reload the converter.
  EXPECT_EQ(reloads, 0) << "showing is no click";
}

// A document with options of its own switched to "globale": the global
// options are shown, OK keeps them (the document's never overwrite them) and
// the document follows them from then on; Cancel leaves the document's.
TEST_F(ExportOptionsDialogTest, ChoosingGlobalOnADocumentWithItsOwnOptionsFollowsTheGlobalOnes) {
  // Each place has its own recognisable values, 2 and globali against 4 and proprie, so a mix-up
  // shows in whichever one is read.
  WriteSubOption(Global, QStringLiteral("expGlobal"), QStringLiteral("1"));
  WriteSubOption(Global, QStringLiteral("expTipoExt"), QStringLiteral("2"));
  WriteSubOption(Global, QStringLiteral("expImages"), QStringLiteral("globali"));
  TAEHoggetto* settings = aeh::SettingsObject(document);
  settings->SetSetting("expOrigName", "0");
  settings->SetSetting("expTipoExt", "4");
  settings->SetSetting("expImages", "proprie");

  auto cancelled = open();
  cancelled->RBsetGlobal->click();
  EXPECT_EQ(cancelled->RGext->ItemIndex(), 2) << "the global options are shown";
  EXPECT_EQ(cancelled->Eimages->text(), QStringLiteral("globali"));
  cancelled->BAnnulla->click();
  EXPECT_EQ(setting("expTipoExt"), "4");
  // The look at the global options had loaded 2 into the converter, so Cancel has to bring back
  // the document's 4.
  EXPECT_EQ(converter.ExpTipoExt, 4) << "the converter keeps the document's options";

  aeh::SetModified(document, false);
  auto dialog = open();
  ASSERT_TRUE(dialog->RBsetCurrent->isChecked());
  dialog->RBsetGlobal->click();
  EXPECT_EQ(dialog->RGext->ItemIndex(), 2);
  dialog->RGext->SetItemIndex(3);
  dialog->BOkClick();
  EXPECT_EQ(ReadSubOption(Global, QStringLiteral("expTipoExt")), QStringLiteral("3"));
  EXPECT_EQ(ReadSubOption(Global, QStringLiteral("expImages")), QStringLiteral("globali"));
  // The document's own values must be gone and not just ignored: any left there would take
  // precedence again at the next opening.
  EXPECT_TRUE(setting("expOrigName").empty());
  EXPECT_TRUE(setting("expTipoExt").empty());
  // Removing options changes the document too, so it has to ask for a save.
  EXPECT_TRUE(aeh::Modified(document));

  TAEHtoHtml reread;
  LoadExportOptions(reread, document);
  EXPECT_EQ(reread.ExpTipoExt, 3);
  EXPECT_EQ(reread.ExpImages, QStringLiteral("globali"));
  auto again = open();
  EXPECT_TRUE(again->RBsetGlobal->isChecked());
}

TEST_F(ExportOptionsDialogTest, CancelWritesNothing) {
  auto dialog = open();
  // Gives Cancel a change to discard; otherwise the empty store below would prove nothing.
  dialog->CBdir->setChecked(true);
  dialog->BAnnulla->click();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_TRUE(ReadSubOption(Global, QStringLiteral("expSepImage")).isEmpty());
  EXPECT_TRUE(ReadSubOption(Global, QStringLiteral("expGlobal")).isEmpty());

  // A look at the other place, then Cancel: the options stay where they
  // were kept, and the converter and the next opening follow them.
  for (const char* place : {"", "1", "0"}) {
    WriteSubOption(Global, QStringLiteral("expGlobal"), QLatin1String(place));
    WriteSubOption(Global, QStringLiteral("expTipoExt"), QStringLiteral("3"));
    auto looked = open();
    // Remembers where the dialog opened, because the next line clicks the other place, whichever
    // that is.
    const bool global = looked->RBsetGlobal->isChecked();
    (global ? looked->RBsetCurrent : looked->RBsetGlobal)->click();
    looked->BAnnulla->click();
    // Since the click stores the new place at once, Cancel has to put the earlier value back
    // exactly as it was.
    EXPECT_EQ(ReadSubOption(Global, QStringLiteral("expGlobal")), QLatin1String(place)) << place;
    // The store holds 3 and the document nothing, which reads as 0. Opened on the global options,
    // the converter must return to 3 after the look at the document; opened on the document, it
    // must return to 0.
    EXPECT_EQ(converter.ExpTipoExt, global ? 3 : 0) << place;
    auto again = open();
    EXPECT_EQ(again->RBsetGlobal->isChecked(), global) << place;
  }
}

} // namespace
