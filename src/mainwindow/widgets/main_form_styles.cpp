// The main window lends the style commands its formatting boxes and its
// ruler (style_commands.h).

#include "mainwindow/widgets/main_form.h"

void TMainForm::buildStyles() {
  StyleWindow window;
  lendRunner(window);
  window.DialogParent = this;
  window.SizeBox = FontSize;
  window.StyleBox = ParStyle;
  window.Ruler = Ruler;
  window.RulerPanel = PanelSottoInsiemeCornici;
  window.WritingBoxes = &FUpdatingControls;
  window.HelpMode = [this] { return FHelpMode != 0; };
  window.ShowText = [this] { Feedback->RefreshTextControls(); };
  window.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  window.RunFrameSet = [this](TFpropCorn& dialog) { return FrameSetDialogHook ? FrameSetDialogHook(dialog) : dialog.exec(); };
  Styles = std::make_unique<StyleCommands>(*Editor, *mainAEHset, *Editing, std::move(window));
}
