#pragma once
// The services of the authoring window in one struct, which the window owns
// (TMainForm is made of it). Each service is given the struct when it is
// made and calls the services it needs through it: a reader of
// services_.Exporting->ShowDialog(name) reads where the call goes. What a
// service asks of the window itself (its command guard, the focus, its mode
// and flags) goes through Window (command_window.h); the window's own
// widgets a service works reach it in the small struct of its own
// constructor. The command table's handlers take the struct too
// (main_commands.h), and reach the window's own widgets through Widgets.
//
// The dialogs the services run go through the hooks below when a test set
// one: each runs its dialog in place of showing it modally and, for most,
// answers its result.
//
// The services are made one after another as the window builds its parts:
// a service calls another only once the window is built (a service that may
// run while the window is still being built checks that the other is
// there).

#include <QString>
#include <functional>
#include <memory>

class CdCommands;
class CommandWindow;
class DocumentSession;
class EditingCommands;
class ExportCommands;
class FrameLayoutCommands;
class FtpCommands;
class GalleryCommands;
class HelpCommands;
class HistoryCommands;
class ImportCommands;
class InsertCommands;
class LinkEditing;
class LinkFollowing;
class ObjectCommands;
class OptionsCommands;
class PageCommands;
class PageRemarks;
class PageViewCommands;
class PluginCommands;
class PrintCommands;
class PropertyCommands;
class PrototypeLibrary;
class SearchCommands;
class SelectionFeedback;
class ServerCommands;
class SkinCommands;
class StyleCommands;
class ToolWindows;
class WindowWidgets;

class QDialog;
class TFCollega;
class TFInsSym;
class TFNewHyp;
class TFScegliApriHtml;
class TFTrovaFile;
class TFancora;
class TFcd;
class TFcsv;
class TFdemo;
class TFeditImg;
class TFeditLink;
class TFexp;
class TFftp;
class TFgallery;
class TFimgFromClip;
class TFimmagini;
class TFimp;
class TFopzExp;
class TFprint;
class TFpropCorn;
class TFrete;

struct MainServices {
  MainServices();
  ~MainServices();
  MainServices(const MainServices&) = delete;
  MainServices& operator=(const MainServices&) = delete;

  // The window the services work for.
  CommandWindow* Window = nullptr;
  // The window's own widgets, as the command table's handlers ask for them
  // (window_widgets.h).
  WindowWidgets* Widgets = nullptr;

  // --- the services ---------------------------------------------------------------------------
  // Undo, the clipboard, the character and paragraph formatting
  // (editing_commands.h), and making and changing links (link_editing.h).
  std::unique_ptr<EditingCommands> Editing;
  std::unique_ptr<LinkEditing> Links;
  // New, open, load, the recent files, a file dropped, the saves, the
  // modified state and the caption (document_session.h).
  std::unique_ptr<DocumentSession> Session;
  // The export commands, the preview in a browser, the HTML export options
  // (export_commands.h).
  std::unique_ptr<ExportCommands> Exporting;
  // Following links, the separate windows, "oxel:" addresses and the link
  // dialogs (link_following.h).
  std::unique_ptr<LinkFollowing> Following;
  // The page history and the recent pages (history_commands.h), the page
  // number box and the page commands (page_commands.h).
  std::unique_ptr<HistoryCommands> History;
  std::unique_ptr<PageCommands> Pages;
  std::unique_ptr<PrintCommands> Printing;
  std::unique_ptr<ImportCommands> Importing;
  // Cover and summary, frames, reloading, header and footer, the next slide
  // (page_view_commands.h).
  std::unique_ptr<PageViewCommands> PageView;
  // The toolbars, menus and status bar following the editor's active
  // control, and the page the author works on (selection_feedback.h).
  std::unique_ptr<SelectionFeedback> Feedback;
  // Every property dialog by the object's kind (property_commands.h), the
  // prototype library (prototype_library.h), the commands on the objects of
  // the page (object_commands.h), the insertion commands
  // (insert_commands.h), the new hypertext from a template, the picture
  // gallery and the CSV catalogue (gallery_commands.h).
  std::unique_ptr<PropertyCommands> Properties;
  std::unique_ptr<PrototypeLibrary> Prototypes;
  std::unique_ptr<ObjectCommands> Objects;
  std::unique_ptr<InsertCommands> Inserting;
  std::unique_ptr<GalleryCommands> Gallery;
  // Find and replace (search_commands.h); the searches window, keywords,
  // slides, the index, the album, the word count, the about box
  // (tool_windows.h).
  std::unique_ptr<SearchCommands> Search;
  std::unique_ptr<ToolWindows> Tools;
  std::unique_ptr<ServerCommands> Server;
  // The program and hypertext options and spelling (options_commands.h).
  std::unique_ptr<OptionsCommands> Options;
  std::unique_ptr<PageRemarks> Remarks;
  std::unique_ptr<SkinCommands> Skins;
  std::unique_ptr<FrameLayoutCommands> FrameLayouts;
  std::unique_ptr<FtpCommands> Ftp;
  std::unique_ptr<HelpCommands> Help;
  // Paragraph styles, the style and size boxes, the ruler (style_commands.h).
  std::unique_ptr<StyleCommands> Styles;
  std::unique_ptr<PluginCommands> Plugins;
  std::unique_ptr<CdCommands> Cd;

  // --- the dialogs' hooks (tests) -------------------------------------------------------------
  // The open and save dialogs: true with a file chosen. The save hook is
  // handed the name proposed (in the folder proposed, when there is one)
  // and also gives the chosen type (1-based, as in the dialog's list).
  std::function<bool(QString& fileName)> OpenDialogHook;
  std::function<bool(QString& fileName, int& filterIndex)> SaveDialogHook;
  // The export, import and print dialogs (tests fill their widgets and call
  // their handlers).
  std::function<void(TFexp& dialog)> ExportDialogHook;
  std::function<void(TFimp& dialog)> ImportDialogHook;
  std::function<void(TFprint& dialog)> PrintDialogHook;
  // The chooser of an opened HTML file (QDialog::Accepted on OK).
  std::function<int(TFScegliApriHtml& chooser)> OpenHtmlChooserHook;
  // The file-search dialog; the openers lent to other dialogs go through
  // it too.
  std::function<int(TFTrovaFile& dialog)> FindFileHook;
  // The link-target chooser, and the question whether a file link changes
  // here or wherever it is repeated.
  std::function<int(TFCollega& chooser)> LinkChooserHook;
  std::function<int(TFeditLink&)> EditLinkScopeHook;
  // The CSV catalogue (tests fill it and call its handlers, then close it
  // with a result).
  std::function<void(TFcsv& dialog)> CsvCatalogueHook;
  // The property dialogs, and the dialogs of the objects embedded in pages.
  std::function<int(QDialog&)> RunPropertyDialog;
  std::function<int(QDialog& dialog)> ObjectDialogHook;
  // The picture save dialog: true with a file chosen; given the proposed
  // name.
  std::function<bool(QString& fileName)> SavePictureDialogHook;
  // The new-hypertext chooser, the symbols, the anchor, the picture gallery.
  std::function<int(TFNewHyp& dialog)> NewHypertextHook;
  std::function<int(TFInsSym& dialog)> SymbolDialogHook;
  std::function<int(TFancora& dialog)> AnchorDialogHook;
  std::function<int(TFgallery& dialog)> GalleryDialogHook;
  // The image chooser, a picture from the clipboard, the outside editor.
  std::function<int(TFimmagini&)> ImageChooserHook;
  std::function<int(TFimgFromClip&)> ClipImageHook;
  std::function<int(TFeditImg&)> EditImageHook;
  // The tools' dialogs, the about box, the reports (the list of save
  // errors among them).
  std::function<int(QDialog& dialog)> ToolDialogHook;
  // The server-extension dialog.
  std::function<int(TFrete& dialog)> ServerDialogHook;
  // The skin's picture dialog and the layout save dialog (given the file
  // proposed: true with a file chosen), the frame-set dialog and the export
  // options dialog.
  std::function<bool(QString& fileName)> SkinDialogHook;
  std::function<bool(QString& fileName)> FrameLayoutSaveHook;
  std::function<int(TFpropCorn& dialog)> FrameSetDialogHook;
  std::function<int(TFopzExp& dialog)> ExportOptionsHook;
  // The FTP dialog; the publishing commands then delete the export as usual.
  std::function<void(TFftp& dialog)> FtpDialogHook;
  // The presentation window.
  std::function<int(TFdemo& demo)> DemoHook;
  // The CD image wizard.
  std::function<int(TFcd& dialog)> CdDialogHook;
};

// A dialog run by its hook when a test set one, else modally; its result.
template <class Hook, class Dialog>
int RunModalOrHook(const Hook& hook, Dialog& dialog) {
  return hook ? hook(dialog) : dialog.exec();
}
