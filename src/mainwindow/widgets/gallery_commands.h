#pragma once
// What the commands that make a document or pages from material outside it
// do: a new hypertext from a template or from another hypertext taken as a
// model (the new-hypertext chooser), the picture gallery (pages made from
// picture files, starting in the page shown) and the catalogue of a CSV
// file (pages from a template page, one per line). The main window's
// command table calls it. The document is replaced through the session
// (Session); the dialogs borrow what the property dialogs do (Properties).

#include <QString>

class QAction;
class TAEHset;
class TAEHtoHtml;
class TInsiemeCornici;
struct MainServices;

// What these commands read of the window.
struct GalleryWindow {
  // The document's HTML converter (its importer for the catalogue's long
  // descriptions); nullptr when none.
  TAEHtoHtml* Html = nullptr;
  // The window's previous and next page buttons, whose hints the gallery's
  // pages take (none, or an empty hint: the gallery's own captions).
  QAction* PreviousButton = nullptr;
  QAction* NextButton = nullptr;
};

class GalleryCommands {
 public:
  GalleryCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, GalleryWindow window);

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
  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  GalleryWindow window_;
};
