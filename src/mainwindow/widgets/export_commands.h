#pragma once
// The authoring window's export commands and the preview in a browser. The
// commands preset the export dialog (export_dialog.h) for the document's file
// name with the extension of their format; the preview exports the page shown
// (or the whole hypertext) into the document's temporary folder and hands the
// page's file to the desktop's browser, or to the browser program the author
// configured, with the file's address as its one argument. The window lends
// the document, its editor and converters, and what the commands ask of it
// (ExportCommandsWindow). The service also runs the HTML export options
// dialog, and keeps the preview menu's items of the configured browsers.

#include "converters/export_driver.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/main_commands.h"

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class TAEHset;
class TFexp;
class TFopzExp;
class TInsiemeCornici;

// The status bar's text of a converter's progress: the phase and the
// percentage done of its pages.
QString ExportProgressText(int pag, int tot, int phase);

// What the export commands need of the window.
struct ExportCommandsWindow : CommandRunner, ConverterProgress {
  // The parent of the export dialog.
  QWidget* Parent = nullptr;
  TAEHset* Document = nullptr;
  TInsiemeCornici* Editor = nullptr;
  HypertextConverters Converters;
  std::function<QString()> FileName;
  // True in help-viewer mode: nothing is exported there.
  std::function<bool()> HelpMode;
  std::function<bool()> Modified;
  // Commits the page shown when the editor has changes.
  std::function<void()> CommitPage;
  // Saves the document (its name asked when it has none).
  std::function<void()> Save;
  // The document exists as a saved hypertext (saved now when the author
  // agrees).
  std::function<bool()> EnsureSaved;
  // The document has changed (the dialog stored something in it).
  std::function<void()> MarkModified;
  // The HTML converter's options loaded again from where they are kept now
  // (the options dialog changed where).
  std::function<void()> ReloadOptions;
  // F1 in the options dialog.
  std::function<void(QWidget*)> ShowHelp;
  // Runs the options dialog in place of showing it modally (tests); answers
  // its result.
  std::function<std::function<int(TFopzExp&)>()> OptionsHook;
  // The preview menu: the items of the configured browsers follow
  // BrowserSeparator, which shows while there are some.
  QMenu* PreviewMenu = nullptr;
  QAction* BrowserSeparator = nullptr;
  // The HTML post-processing plug-in menu, when there is one.
  std::function<QMenu*()> PluginMenu;
  // Shows the export dialog (modally, unless a test drives it).
  std::function<void(TFexp&)> ShowDialog;
};

class ExportCommands {
 public:
  explicit ExportCommands(ExportCommandsWindow window) : window_(std::move(window)) {}

  // "Esporta..." and the commands of one format: the export dialog preset
  // for the document's name with that extension (".htm", ".rtf", ".hhp",
  // ".hs"), once the author agreed to save a changed document.
  void ExportPages();
  void ExportHtml();
  void ExportWinHelp();
  void ExportHtmlHelp();
  void ExportJavaHelp();
  // The export dialog preset for a file name (the save of a document under
  // another format); no save question.
  void ShowDialog(const QString& fileName);
  // Preview in a browser: the default one for a tag below 0, else the
  // program configured under "Browser\" + tag.
  void PreviewPage(int tag);
  void PreviewAll(int tag);
  // The HTML export options dialog; from the preview menu, not when
  // resources are low, and the focus back to the text afterwards.
  void Options();
  void OptionsFromPreview();
  // The HTML export options dialog, modal; its result.
  int RunOptionsDialog();
  // The preview menu's items of the browsers configured ("Browser" "num",
  // then "Browser\N" "Name"): the page shown and the whole hypertext in
  // each.
  void BuildBrowserMenu();

 private:
  void exportAs(MainCommand id, const char* extension);
  // The save question (false: the author said No).
  bool saveFirst();
  // The HTML converter aimed at the temporary folder, its progress shown.
  void prepareTemporaryExport();
  // Shows the exported file in the browser of the tag.
  void showInBrowser(const QString& file, int tag);

  ExportCommandsWindow window_;
};
