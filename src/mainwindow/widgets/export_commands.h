#pragma once
// The authoring window's export commands and the preview in a browser. The
// commands preset the export dialog (export_dialog.h) for the document's file
// name with the extension of their format; the preview exports the page shown
// (or the whole hypertext) into the document's temporary folder and hands the
// page's file to the desktop's browser, or to the browser program the author
// configured, with the file's address as its one argument. A changed
// document is saved first, and the page shown committed, by the session
// (Session). The window lends the converters and the preview menu
// (ExportCommandsWindow). The service also runs the HTML export options
// dialog, and keeps the preview menu's items of the configured browsers.

#include "converters/export_driver.h"
#include "mainwindow/widgets/main_command_rules.h"

#include <QString>

class QAction;
class QMenu;
class TAEHset;
class TInsiemeCornici;
struct MainServices;

// The status bar's text of a converter's progress: the phase and the
// percentage done of its pages.
QString ExportProgressText(int pag, int tot, int phase);

// What the export commands work with of the window.
struct ExportCommandsWindow {
  HypertextConverters Converters;
  // The preview menu: the items of the configured browsers follow
  // BrowserSeparator, which shows while there are some.
  QMenu* PreviewMenu = nullptr;
  QAction* BrowserSeparator = nullptr;
  // The window's HTML post-processing plug-in menu (none while no such
  // plug-in is declared).
  QMenu* const* PluginMenu = nullptr;
};

class ExportCommands {
 public:
  ExportCommands(MainServices& services, TAEHset& document, TInsiemeCornici& editor, ExportCommandsWindow window);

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
  // The export dialog preset for fileName, as the document's own file or
  // as an export named after the document.
  void showDialog(const QString& fileName, bool asDocument);
  // The save question (false: the author said No).
  bool saveFirst();
  // The HTML converter aimed at the temporary folder, its progress shown.
  void prepareTemporaryExport();
  // Shows the exported file in the browser of the tag.
  void showInBrowser(const QString& file, int tag);

  MainServices& services_;
  TAEHset& document_;
  TInsiemeCornici& editor_;
  ExportCommandsWindow window_;
};
