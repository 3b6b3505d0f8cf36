#pragma once
// What the commands that make a document or pages from material outside it
// do: a new hypertext from a template or from another hypertext taken as a
// model (the new-hypertext chooser), the picture gallery (pages made from
// picture files, starting in the page shown) and the catalogue of a CSV
// file (pages from a template page, one per line). The main window's
// command table calls it; the window lends it what it needs through
// GalleryWindow.

#include "dialogs/properties/widgets/property_kit.h"
#include "mainwindow/widgets/command_window.h"

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;
class TAEHset;
class TAEHtoHtml;
class TFNewHyp;
class TFcsv;
class TFgallery;
class TInsiemeCornici;

// What these commands need of the window that runs them.
struct GalleryWindow : CommandRunner {
  QWidget* DialogParent = nullptr;
  std::function<bool()> HelpMode;
  // The command guard's ready flag.
  std::function<bool()> Ready;
  // What the property dialogs borrow of the window.
  std::function<PropertyDialogHost()> DialogHost;
  std::function<void()> ShowHelp;
  // The folder of the program's own templates (the user's first).
  std::function<QString()> TemplatesFolder;
  // The question before a changed document is replaced: false on Cancel.
  std::function<bool()> QuerySaveChanges;
  // A file loaded as the document (as a new untitled one when asTemplate),
  // or a new empty document.
  std::function<void(const QString& fileName, bool asTemplate)> LoadDocument;
  std::function<void()> NewDocument;
  // The document exists as a saved hypertext (saved now when the author
  // agrees).
  std::function<bool()> EnsureSaved;
  // The hints of the window's previous and next page buttons (empty: the
  // gallery's own captions).
  std::function<QString()> PreviousCaption;
  std::function<QString()> NextCaption;
  // The document's HTML converter (its importer for the catalogue's long
  // descriptions); nullptr when none.
  std::function<TAEHtoHtml*()> HtmlConverter;
  // A tool dialog run modally (the catalogue's report); its result.
  std::function<int(QDialog& dialog)> RunToolDialog;
  // Run the dialogs in place of showing them modally (tests; empty:
  // modally).
  std::function<std::function<int(TFNewHyp&)>()> NewHypertextHook;
  std::function<std::function<int(TFgallery&)>()> GalleryDialogHook;
  std::function<std::function<void(TFcsv&)>()> CsvCatalogueHook;
  // The document changed; the text controls and the style box follow it.
  std::function<void()> SetModified;
  std::function<void()> ShowText;
  std::function<void()> StylesChanged;
};

class GalleryCommands {
 public:
  GalleryCommands(TInsiemeCornici& editor, TAEHset& document, GalleryWindow window);

  // "N&uovo da...": the new-hypertext chooser after the save question; the
  // chosen file loads as a new untitled document, none chosen gives an
  // empty one.
  void NewFromTemplate();
  // The chooser (preset: a hypertext to open it on); true when the author
  // chose (and the document was replaced), false after "Ultimo file".
  bool ChooseNewHypertext(const QString& preset, bool askSave);
  // "Galleria immagini / album foto...": the document saved as a file first.
  void PictureGallery();
  // "Importa da database / CSV...": the catalogue dialog (TFcsv), modal;
  // after a generation the controls are refreshed; "edit the template"
  // opens the template chosen in it as the document once the dialog is gone.
  void CsvCatalogue();

 private:
  TInsiemeCornici& editor_;
  TAEHset& document_;
  GalleryWindow window_;
};
