// The main window makes its speller and lends the options commands what they
// need of it (options_commands.h).

#include "editor/widgets/spelling/spell_checker.h"
#include "mainwindow/widgets/main_form.h"

void TMainForm::buildOptions() {
  QoSpellChecker1 = new TQoSpellChecker(this);
  QoSpellChecker1->setObjectName(QStringLiteral("QoSpellChecker1"));
  OptionsWindow window;
  lendRunner(window);
  window.DialogParent = this;
  window.Settings = &Settings;
  window.ApplySettings = [this] { ApplySettings(); };
  window.HelpMode = [this] { return FHelpMode != 0; };
  window.RunDialog = [this](QDialog& dialog) { return runToolDialog(dialog); };
  window.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  window.StopPlacementStorage = [this] { FStorePlacement = false; };
  window.PropertyKit = [this] { return Properties->DialogHost(); };
  window.PropertyDialogRunner = [this] { return RunPropertyDialog; };
  window.HtmlConverter = mainAEHtoHtml.get();
  Options = std::make_unique<OptionsCommands>(*Editor, *mainAEHset, *QoSpellChecker1, std::move(window));
}
