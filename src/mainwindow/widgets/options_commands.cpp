#include "mainwindow/widgets/options_commands.h"

#include "dialogs/links/widgets/program_options_dialog.h"
#include "dialogs/properties/widgets/hypertext_options_dialog.h"
#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "editor/spell_engine.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "foundation/absorbed_failure.h"
#include "foundation/locale_info.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "mainwindow/main_settings.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/property_commands.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <utility>

namespace {

QString languageText(int language) {
  const QString name = LocaleLanguageName(language);
  return name.isEmpty() ? QString::number(language) : name;
}

QString noDictionaryText(int language) {
  return QStringLiteral("Controllo ortografia non disponibile: nessun dizionario installato per la lingua del "
                        "testo (%1). Installare il dizionario hunspell della lingua (per l'italiano il pacchetto "
                        "hunspell-it) o scegliere un'altra lingua nella scheda \"Ortografia\" di Strumenti > "
                        "Opzioni del programma.")
      .arg(languageText(language));
}

} // namespace

OptionsCommands::OptionsCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                                 TQoSpellChecker& speller, OptionsWindow window)
    : services_(services), editor_(editor), document_(document), speller_(speller), window_(window) {}

// --- the program options --------------------------------------------------------------------------

ProgramOptionsHost OptionsCommands::programOptionsHost() {
  ProgramOptionsHost host;
  MainSettings* settings = window_.Settings;
  host.FormLimit = [settings] { return settings->FormLimit; };
  host.SetFormLimit = [settings](int limit) { settings->FormLimit = limit; };
  host.SpellChecker = &speller_;
  host.DocumentLanguage = [this] { return static_cast<int>(aeh::Header(document_).u16(hdr::Language)); };
  host.MainEditor = &editor_;
  host.ApplySettings = [this] { services_.Window->ApplySettings(); };
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  host.StopPlacementStorage = [this] { services_.Window->StopStoringPlacement(); };
  return host;
}

int OptionsCommands::OpenProgramOptions(int tab) {
  // Opened from a window over the page (the file-link window, a plug-in's):
  // the page and its views stay, as they do under every options dialog.
  TFopzProg dialog(programOptionsHost());
  if (tab >= 0 && tab < dialog.PageControl1->count()) dialog.PageControl1->setCurrentIndex(tab);
  return RunModalOrHook(services_.ToolDialogHook, dialog);
}

int OptionsCommands::OpenProgramOptionsForImages() {
  TFopzProg dialog(programOptionsHost());
  dialog.PageControl1->setCurrentIndex(TFopzProg::TabExtensions);
  dialog.LabelExt->setText(QStringLiteral("Inserisci qui le corrispondenze per l'elaborazione di immagini:"));
  dialog.LabelExt2->clear();
  return RunModalOrHook(services_.ToolDialogHook, dialog);
}

void OptionsCommands::ProgramOptions() {
  if (LowResources(true)) return;
  const KeptCaret caret(editor_);
  try {
    TFopzProg dialog(programOptionsHost());
    dialog.PageControl1->setCurrentIndex(TFopzProg::TabEditor);
    runOptions(dialog);
  } catch (...) {
    // The speller starts below whatever the dialog did; the error is the
    // command's to report.
    StartSpeller();
    throw;
  }
  StartSpeller();
  services_.Window->Refocus();
}

void OptionsCommands::BrowserOptions() {
  if (LowResources(true)) return;
  const KeptCaret caret(editor_);
  // The dialog offers every tab: the speller starts again as after the
  // tools menu's options.
  try {
    TFopzProg dialog(programOptionsHost());
    dialog.PageControl1->setCurrentWidget(dialog.TSbrowse);
    runOptions(dialog);
  } catch (...) {
    StartSpeller();
    throw;
  }
  StartSpeller();
}

// The page shown stays under the dialog with its undo steps: an author who
// only looked at the options, or cancelled them, can still undo. OK shows the
// page again with the new options (the dialog asks for it). So does a cancel
// after the checker was switched off, opened again or given other
// dictionaries, which stays: the page's spelling marks came from the checker
// as it was.
void OptionsCommands::runOptions(TFopzProg& dialog) {
  const int result = RunModalOrHook(services_.ToolDialogHook, dialog);
  if (result != QDialog::Accepted && dialog.SpellerChanged()) editor_.ShowPageAgain();
}

// --- the speller ----------------------------------------------------------------------------------

// The dictionary is read in the background: the window does not wait for
// it, and background spelling begins once the speller is open.
void OptionsCommands::StartSpeller(bool Held) {
  if (ReadOption(QStringLiteral("SpellDisable")) == QLatin1String("1")) return;
  try {
    SpellerFolder = ReadOption(QStringLiteral("SpellPath"));
    // Asked before Active(), which would wait for it.
    if (speller_.Opening()) return;
    if (speller_.Active()) {
      ApplyAutoSpellOption();
      return;
    }
    const auto opened = [this](bool Opened) { spellerOpened(Opened); };
    if (speller_.OpenInBackground(opened, Held)) return;
    SpellerFolder = QCoreApplication::applicationDirPath();
    speller_.OpenInBackground(opened, Held);
  } catch (...) {
    absorbFailure("the speller is switched off, as the spelling menu then shows");
    switchSpellingOff();
  }
}

void OptionsCommands::spellerOpened(bool opened) {
  if (!opened) {
    switchSpellingOff();
    return;
  }
  ApplyAutoSpellOption();
  editor_.SpellShownPages();
}

void OptionsCommands::switchSpellingOff() {
  editor_.AutoSpellCheck = false;
  WriteOption(QStringLiteral("SpellDisable"), QStringLiteral("1"));
}

void OptionsCommands::ApplyAutoSpellOption() {
  editor_.AutoSpellCheck = ReadSubOption(QStringLiteral("orto"), QStringLiteral("auto")) != QLatin1String("0");
}

void OptionsCommands::ApplySpellSettings() {
  if (services_.Window->HelpMode()) return;
  const MainSettings& settings = *window_.Settings;
  try {
    speller_.SetOptions(spellOptionsFromSettings(speller_.Options()));
    if (settings.SpellProgress >= 0) speller_.ShowProgressWin = settings.SpellProgress == 1;
    if (!speller_.Active()) {
      speller_.SetLanguage(settings.SpellLanguage);
    } else if (speller_.Language() != settings.SpellLanguage) {
      speller_.Close();
      speller_.SetLanguage(settings.SpellLanguage);
      speller_.Open();
      ApplyAutoSpellOption();
      tellSpellLanguage();
    }
  } catch (...) {
    WriteOption(QStringLiteral("SpellDisable"), QStringLiteral("1"));
    editor_.AutoSpellCheck = false;
    MsgError(QStringLiteral("Qualche problema con il controllo ortografia"));
  }
  if (speller_.Active()) ApplyAutoSpellOption();
}

void OptionsCommands::MatchSpellerToDocument() {
  if (services_.Window->HelpMode() || !window_.Settings->MatchFileLanguage) return;
  // A speller still opening in the document's language (a document opened
  // at start-up) is as good as one closed and opened again.
  if (speller_.Opening() && speller_.Language() == aeh::Header(document_).u16(hdr::Language)) return;
  const bool readOnly = editor_.ReadOnly;
  editor_.SetReadOnly(true);
  try {
    if (speller_.Active()) speller_.Close();
    speller_.SetLanguage(aeh::Header(document_).u16(hdr::Language));
    speller_.Open();
    if (speller_.Active()) ApplyAutoSpellOption();
    else editor_.AutoSpellCheck = false;
  } catch (...) {
    absorbFailure("automatic spelling is switched off, as the spelling menu then shows");
    editor_.AutoSpellCheck = false;
  }
  editor_.SetReadOnly(readOnly);
  tellSpellLanguage();
}

void OptionsCommands::MatchSpellerToNewDocument() {
  // Opening() is asked before Active(), which would wait for the reading.
  if (speller_.Language() == aeh::Header(document_).u16(hdr::Language)) return;
  if (!speller_.Opening() && !speller_.Active()) return;
  MatchSpellerToDocument();
}

void OptionsCommands::tellSpellLanguage() {
  // Without a dictionary nothing is checked and nothing is marked: the author
  // hears why on asking for a check (spellerReady), not at every start.
  if (services_.Window->HelpMode() || speller_.Opening() || !speller_.Active()) return;
  const int checked = speller_.Language();
  const int written = aeh::Header(document_).u16(hdr::Language);
  // Variants of one language (Swiss Italian, say) share its dictionary.
  if (written == 0 || (written & 0x3FF) == (checked & 0x3FF)) return;
  if (!toldLanguages_.insert({written, checked}).second) return;
  const QString text = QStringLiteral("Il controllo ortografico usa il dizionario %1, ma la lingua del testo è %2.")
                           .arg(languageText(checked), languageText(written));
  // Told once the command or load that found it is over.
  QTimer::singleShot(0, &editor_, [text] { MsgInfo(text); });
}

bool OptionsCommands::spellerReady() {
  // The check changes the text: in read-only mode it says so instead of
  // doing nothing.
  if (editor_.ReadOnly) {
    MsgInfo(QStringLiteral("Il controllo ortografia corregge il testo e non è disponibile in sola lettura."));
    return false;
  }
  if (speller_.Active()) return true;
  if (ReadOption(QStringLiteral("SpellDisable")) == QLatin1String("1")) {
    MsgInfo(QStringLiteral("Il controllo ortografia è disattivato: per riattivarlo togliere il segno a "
                           "\"disabilita\" nella scheda \"Ortografia\" di Strumenti > Opzioni del programma."));
    return false;
  }
  const MainSettings& settings = *window_.Settings;
  const int language = settings.MatchFileLanguage && aeh::Header(document_).u16(hdr::Language) != 0
                           ? aeh::Header(document_).u16(hdr::Language)
                           : settings.SpellLanguage;
  MsgInfo(noDictionaryText(language));
  return false;
}

void OptionsCommands::SpellCheckPage() {
  if (spellerReady()) editor_.SpellCheckFromCaret();
  services_.Window->Refocus();
}

void OptionsCommands::SpellCheckHypertext() {
  if (spellerReady()) editor_.SpellCheckAllPages();
  services_.Window->Refocus();
}

// --- the hypertext's options ----------------------------------------------------------------------

void OptionsCommands::HypertextOptions(bool passwords) {
  if (services_.Window->HelpMode() || hypertextOptionsOpen_ || LowResources(true)) return;
  hypertextOptionsOpen_ = true;
  const MainCommand id = passwords ? MainCommand::HypertextPasswords : MainCommand::HypertextProperties;
  services_.Window->RunCommand(rulesOf(id), [&] {
    HypertextOptionsHost host;
    host.Kit = services_.Properties->DialogHost();
    host.HtmlConverter = window_.HtmlConverter;
    host.SpellChecker = &speller_;
    host.RunDialog = services_.RunPropertyDialog;
    TFopzHyp dialog(std::move(host), services_.Window->DialogParent());
    dialog.OpenOnPasswords = passwords;
    // The dialog writes the document itself; its result tells nothing more.
    if (HypertextOptionsHook)
      HypertextOptionsHook(dialog);
    else
      dialog.exec();
  });
  hypertextOptionsOpen_ = false;
  editor_.RefocusActiveControl();
}
