// The main window's side of importing: what the imports (import_commands.h)
// read of the window, its dialogs run modally or by the tests' hooks, and the
// link-target chooser in paste mode on a page of another hypertext.

#include "mainwindow/widgets/main_form.h"

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "dialogs/links/widgets/link_dialogs.h"
#include "mainwindow/widgets/import_dialog.h"
#include "mainwindow/widgets/open_html_chooser.h"

// Lends the import service what it needs of the window: pointers to the document, editor and
// converters, and callbacks for dialogs, loading and refreshing. The callbacks read the window's
// state when they are called, while the pointers are taken once, here. The document, the editor
// and the converters therefore have to exist before this runs, and the callbacks are valid only as
// long as the window.
void TMainForm::buildImporting() {
  ImportCommandsWindow window;
  window.Parent = this;
  window.Document = mainAEHset;
  window.Editor = Editor;
  window.Converters = {mainAEHtoHtml.get(), mainAEHtortf.get(), mainAEHtoTxt.get()};
  // Asked at each call, since the file name changes with the document; a copy taken here would go
  // stale.
  window.FileName = [this] { return FFileName; };
  window.HelpMode = [this] { return FHelpMode; };
  window.ShowDialog = [this](TFimp& dialog) {
    if (ImportDialogHook) ImportDialogHook(dialog);
    else dialog.exec();
  };
  window.ShowOpenHtmlChooser = [this](TFScegliApriHtml& chooser) {
    return OpenHtmlChooserHook ? OpenHtmlChooserHook(chooser) : chooser.exec();
  };
  // The chooser's host is made anew for each paste, and only whether the choice was confirmed goes
  // back to the import.
  window.PastePage = [this](const QString& hypertext, int page) {
    LinkDialogHost host;
    host.Document = mainAEHset;
    host.MainEditor = Editor;
    host.CurrentPageInstance = [this] { return GetCurrentPage(); };
    host.ShowPage = [this](int shown) { Editor->SetMainPageNumber(shown); };
    host.ShowHelp = [this](QWidget* dialog) { ShowHelp(dialog); };
    LinkTargetRequest request;
    request.Mode = 10;
    request.SourceFile = hypertext;
    request.SourcePage = page;
    return ChooseLinkTarget(host, request, this, LinkChooserHook).Ok;
  };
  window.QuerySave = [this] { return QuerySaveChanges(); };
  window.NewDocument = [this] { NewBlankDocument(); };
  window.LoadDocument = [this](const QString& file) { LoadDocument(file, false); };
  window.CopyHypertext = [this](const QString& hypertext, bool askSave) {
    // The hypertext is preset as the chooser's file. False comes back when the chooser is
    // cancelled or when the question about saving changes is refused.
    return RunNewHypertextChooser(hypertext, askSave);
  };
  window.SetCaption = [this](const QString& name) { SetCaption(name); };
  window.AddRecentFile = [this](const QString& name) { AddRecentFile(name); };
  window.SetModified = [this](bool modified) { SetModified(modified); };
  window.EnterEditMode = [this] { applyEditMode(true); };
  window.StylesChanged = [this] { FillStyleCombo(); };
  window.RefreshTextControls = [this] { RefreshTextControls(); };
  // Import work runs through the window's own command(), under the rules the service passes.
  window.Run = [this](const CommandRules& rules, const std::function<void()>& work) { command(rules, work); };
  window.Refocus = [this] { refocus(); };
  Importing = std::make_unique<ImportCommands>(std::move(window));
}
