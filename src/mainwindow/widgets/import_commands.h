#pragma once
// The authoring window's imports: the import command (the import dialog,
// import_dialog.h, over the open document), HTML, RTF and text files opened
// or dropped on the window, and the chooser "Apri" (open_html_chooser.h) that
// says what becomes of an opened HTML file. The editor closes its page while
// HTML is imported and shows the first new page afterwards; after an RTF
// import with headings the editor keeps its page and takes the index at its
// caret. A page exported from a hypertext that can be found is copied out of
// that hypertext (the link-target chooser's paste mode) rather than imported
// from its HTML. The window lends the document's converters. A new
// document, a document loaded, its caption and modified state are the
// session's (Session); a hypertext copied as a new one goes through the
// new-hypertext chooser (Gallery); a page copied out of a hypertext through
// Following's link-target chooser.

#include "converters/export_driver.h"

#include <QString>
#include <QStringList>

class TAEHset;
class TInsiemeCornici;
struct ImportDialogHost;
struct MainServices;

class ImportCommands {
 public:
  ImportCommands(MainServices& services, TAEHset& document, TInsiemeCornici& editor, HypertextConverters converters);

  // "&Importa/apri pagine...": the import dialog, modal, with nothing preset.
  void ImportPages();
  // The import dialog with a file chosen (an HTML file a link names).
  void ImportFile(const QString& fileName);
  // An HTML file opened: the chooser "Apri" says whether it is imported into
  // the open hypertext or a new one (alone or with the pages its links
  // reach), or whether the hypertext it was exported from is opened.
  void OpenHtmlFile(const QString& fileName, bool askSave);
  // A text or RTF file opened: a new document named after the file, the file
  // imported into it at once (an RTF file in pages, with the index of its
  // headings on the page shown). A Word document is refused with a message.
  void ImportAsNewDocument(const QString& fileName, bool askSave);
  // Text, RTF and HTML files dropped: the import dialog with the first file
  // and every further file of its format (a Word document first is refused
  // with a message).
  void ImportDroppedFiles(const QStringList& files);

 private:
  // The import dialog's host over the open document: the editor closes its
  // page while HTML is imported and shows the first new page afterwards.
  ImportDialogHost host();
  // The import dialog made, opened non-modally and its import run at once;
  // the first page it made (-1: none). *lost (when given) tells whether the
  // file had characters the document wrote as "?".
  int importAtOnce(const QString& fileName, bool openedDirectly, bool* lost = nullptr);
  // After an import: a document with new pages is modified, new paragraph
  // styles reach the style box, the text controls are refreshed.
  void afterImport(int styleSlotsBefore, int firstNewPage);
  int styleSlots() const;
  // The link-target chooser in paste mode on a page of a hypertext file: the
  // author sees the page and copies it (or another) into the page the editor
  // shows. True when something was pasted.
  bool pastePage(const QString& hypertext, int page);

  MainServices& services_;
  TAEHset& document_;
  TInsiemeCornici& editor_;
  HypertextConverters converters_;
  // The page the editor showed before an import closed it.
  int shownPage_ = -1;
};
