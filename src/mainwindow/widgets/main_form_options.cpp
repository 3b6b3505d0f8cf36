// The program options and the spelling commands of the main window.

#include "dialogs/links/widgets/program_options_dialog.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "foundation/low_resources.h"
#include "mainwindow/widgets/main_form.h"

#include <QLabel>
#include <QTabWidget>

ProgramOptionsHost TMainForm::programOptionsHost() {
  ProgramOptionsHost host;
  host.FormLimit = [this] { return Settings.FormLimit; };
  host.SetFormLimit = [this](int limit) { Settings.FormLimit = limit; };
  host.SpellChecker = QoSpellChecker1;
  host.DocumentLanguage = [this] { return static_cast<int>(aeh::Header(*mainAEHset).u16(hdr::Language)); };
  host.MainEditor = Editor;
  host.ApplySettings = [this] { ApplySettings(); };
  host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  host.StopPlacementStorage = [this] { FStorePlacement = false; };
  return host;
}

int TMainForm::OpenProgramOptions(int tab) {
  ProgramOptionsHost host = programOptionsHost();
  // Opened from a window over the page (the file-link window, a plug-in's):
  // the page and its views stay.
  host.HideEditorPage = false;
  TFopzProg dialog(std::move(host));
  if (tab >= 0 && tab < dialog.PageControl1->count()) dialog.PageControl1->setCurrentIndex(tab);
  return runToolDialog(dialog);
}

int TMainForm::OpenProgramOptionsForImages() {
  ProgramOptionsHost host = programOptionsHost();
  host.HideEditorPage = false;
  TFopzProg dialog(std::move(host));
  dialog.PageControl1->setCurrentIndex(TFopzProg::TabExtensions);
  dialog.LabelExt->setText(QStringLiteral("Inserisci qui le corrispondenze per l'elaborazione di immagini:"));
  dialog.LabelExt2->clear();
  return runToolDialog(dialog);
}

void TMainForm::Opzionidelprogramma1Click() {
  command(MainCommand::ProgramOptions, [this] {
    if (LowResources(true)) return;
    try {
      TFopzProg dialog(programOptionsHost());
      dialog.PageControl1->setCurrentIndex(TFopzProg::TabEditor);
      runToolDialog(dialog);
    } catch (...) {
      // The speller starts below whatever the dialog did; the error is the
      // command's to report.
      StartSpeller();
      throw;
    }
    StartSpeller();
    refocus();
  });
}

// The preview menu's way to the browsers: the program options on their
// browsers' tab. The browsers confirmed there are in the menu at once.
void TMainForm::Opzioni2Click() {
  command(MainCommand::BrowserOptions, [this] {
    if (LowResources(true)) return;
    // The dialog offers every tab: the speller starts again as after the
    // tools menu's options.
    try {
      TFopzProg dialog(programOptionsHost());
      dialog.PageControl1->setCurrentWidget(dialog.TSbrowse);
      runToolDialog(dialog);
    } catch (...) {
      StartSpeller();
      throw;
    }
    StartSpeller();
  });
}

void TMainForm::Controlloortografia1Click() {
  command(MainCommand::SpellCheckPage, [this] {
    Editor->SpellCheckFromCaret();
    refocus();
  });
}

void TMainForm::Controlloortografiaipertesto1Click() {
  command(MainCommand::SpellCheckHypertext, [this] {
    Editor->SpellCheckAllPages();
    refocus();
  });
}
