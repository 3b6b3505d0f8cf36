// The main window lends the style commands its formatting boxes and its
// ruler (style_commands.h).

#include "mainwindow/widgets/main_form.h"

void TMainForm::buildStyles() {
  Styles = std::make_unique<StyleCommands>(*this, *Editor, *mainAEHset,
                                           StyleWindow{FontSize, ParStyle, Ruler, PanelSottoInsiemeCornici, &FUpdatingControls});
}
