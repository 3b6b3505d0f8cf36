// The main window makes its speller and lends the options commands what they
// need of it (options_commands.h).

#include "editor/widgets/spelling/spell_checker.h"
#include "mainwindow/widgets/main_form.h"

void TMainForm::buildOptions() {
  QoSpellChecker1 = new TQoSpellChecker(this);
  QoSpellChecker1->setObjectName(QStringLiteral("QoSpellChecker1"));
  Options = std::make_unique<OptionsCommands>(*this, *Editor, *mainAEHset, *QoSpellChecker1,
                                              OptionsWindow{&Settings, mainAEHtoHtml.get()});
}
