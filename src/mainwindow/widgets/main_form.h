#pragma once
// The authoring program's main window: it holds the open document
// (mainAEHset) and its editor (a frame set), carries the file commands,
// lends the services of the editing and link commands (Editing, Links) what
// they need of it, and keeps its toolbars, menus and status bar in step with
// what the editor has active.
//
// Its commands are entries of the command table (main_commands.h): each runs
// under the rules of its entry (most under the command guard: nothing while
// another command runs, FReady and FIdle cleared while one runs and set again
// at its end, also after a failure). An error never leaves a command: it is
// reported, and a Cancel in a save question ends the command silently. What
// each command's items show (enabled, down, shown) is set by one status pass
// after every selection change, mode change and command.
//
// Dialogs that choose files go through OpenDialogHook and SaveDialogHook,
// which tests replace; the window's own are Qt's file dialogs.

#include "dialogs/links/widgets/link_dialogs.h"
#include "dialogs/links/widgets/separate_window.h"
#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "editor/visited_pages.h"
#include "editor/frame_set_rules.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/main_settings.h"
#include "mainwindow/selection_rules.h"
#include "mainwindow/start_switches.h"
#include "mainwindow/widgets/cd_commands.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/export_commands.h"
#include "mainwindow/widgets/frame_layout_commands.h"
#include "mainwindow/widgets/ftp_commands.h"
#include "mainwindow/widgets/gallery_commands.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/history_commands.h"
#include "mainwindow/widgets/import_commands.h"
#include "mainwindow/widgets/insert_commands.h"
#include "mainwindow/widgets/link_editing.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/object_commands.h"
#include "mainwindow/widgets/options_commands.h"
#include "mainwindow/widgets/page_commands.h"
#include "mainwindow/widgets/page_remarks.h"
#include "mainwindow/widgets/page_view_commands.h"
#include "mainwindow/widgets/plugin_commands.h"
#include "mainwindow/widgets/main_commands.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/print_commands.h"
#include "mainwindow/widgets/property_commands.h"
#include "mainwindow/widgets/prototype_library.h"
#include "mainwindow/widgets/search_commands.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/server_commands.h"
#include "mainwindow/widgets/skin_commands.h"
#include "mainwindow/widgets/style_commands.h"
#include "mainwindow/widgets/tool_windows.h"
#include "mainwindow/widgets/window_widgets.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <vector>
#include <memory>
#include <optional>
#include <span>

class QComboBox;
class QToolBar;
class QFontDialog;
class QMenu;
class TAEHset;
class TAEHpage;
class TAEHtesto;
class TAEHtoHtml;
class TAEHtoTxt;
class TAEHtortf;
class TFexp;
class TFrete;
class TFimp;
class TFcsv;
class TFprint;
class TAEHorderedTree;
class TAEHoggetto;
class TPageSetupDialog;
class TPrinterSetupDialog;
class TFCollega;
class TFScegliApriHtml;
class TFTrovaFile;
class TFColorComboBox;
class TFFontComboBox;
class TInsiemeCornici;
class TQoSpellChecker;
class TQoSpinEdit;
class TQoRuler;
class TQoSingleTimer;
class TQoToolBar97;
class TFftp;
class TFNewHyp;
class TFancora;
class TFInsSym;
class TFgallery;
class TFcd;
class TFeditLink;
class TFimmagini;
class TFimgFromClip;
class TFeditImg;
class QDialog;
class QPlainTextEdit;
class TQoPanel;
class TFpropCorn;
class TFopzExp;
class TFdemo;

class TMainForm : public QMainWindow, public MainServices, public CommandWindow, public WindowWidgets {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // --- what the services ask of the window (command_window.h) ----------------------------
  QWidget* DialogParent() override { return this; }
  void RunCommand(const CommandRules& rules, const std::function<void()>& work) override { command(rules, work); }
  void Refocus() override { refocus(); }
  void UpdateCommandStatus() override { updateCommandStatus(); }
  bool HelpMode() const override { return FHelpMode != 0; }
  bool Ready() const override { return FReady != 0; }
  quint8& Idle() override { return FIdle; }
  QString FileName() const override { return FFileName; }
  void ShowProgress(int pag, int tot, int phase) override;
  void ProgressDone() override;
  void ApplyEditMode(bool edit) override { applyEditMode(edit); }
  void ShowPageTree(bool shown) override { showPageTree(shown); }
  void StopStoringPlacement() override { FStorePlacement = false; }

  // --- what the command table's handlers ask of the window (window_widgets.h) ---------------
  bool UpdatingControls() const override { return FUpdatingControls != 0; }
  QAction* CommandAction(MainCommand id) const override { return commandAction(id); }
  QMenu* ContextMenu(const char* name) const override { return menuNamed(name); }
  bool Dispatch(MainCommand id) override { return dispatch(id); }
  TAEHset& Document() const override { return *mainAEHset; }
  TInsiemeCornici& FrameSet() const override { return *Editor; }
  QString ParagraphStyleShown() const override;
  void SwitchEditMode() override { EditButtonClick(); }
  void FlipReadOnly() override { Sololettura1Click(); }
  void FlipPageTree() override { Seetree1Click(); }
  void DropPluginMenu(const char* button) override { PluginButtonClick(button); }
  bool& DebuggerOn() override { return FDebuggerOn; }
  void CloseWindow() override { close(); }

  // --- published components --------------------------------------------------------------
  TAEHset* mainAEHset = nullptr;
  TInsiemeCornici* Editor = nullptr;
  // The converters of the open document (their questions as message boxes).
  std::unique_ptr<TAEHtoHtml> mainAEHtoHtml;
  std::unique_ptr<TAEHtortf> mainAEHtortf;
  std::unique_ptr<TAEHtoTxt> mainAEHtoTxt;
  // The speller of the editor (background spelling and its suggestion menu).
  TQoSpellChecker* QoSpellChecker1 = nullptr;
  QWidget* PanelSottoInsiemeCornici = nullptr;
  QLabel* StatusPanels[4] = {nullptr, nullptr, nullptr, nullptr};
  TQoToolBar97 *ToolbarFile = nullptr, *ToolbarFormato = nullptr, *ToolbarParag = nullptr;
  QMenu *FileMenu = nullptr, *EditMenu = nullptr, *Formato1 = nullptr;
  QAction *FileNewItem = nullptr, *FileOpenItem = nullptr, *FileSaveItem = nullptr, *FileSaveAsItem = nullptr,
          *FileExitItem = nullptr, *Nrecent = nullptr;
  QAction* Salvacomemodello1 = nullptr;
  // "&Trova file..." (DocumentSession::FindFile).
  QAction* Trovafile1 = nullptr;
  QAction *Esporta1 = nullptr, *EsportaHtml1 = nullptr, *EsportaWinHelp1 = nullptr, *EsportaHtmlHelp1 = nullptr,
          *EsportaJavaHelp1 = nullptr, *Correntepagina1 = nullptr, *Tuttolipertesto1 = nullptr;
  // The preview menu; the items of the configured browsers follow N28.
  QMenu* Anteprima1 = nullptr;
  QAction* N28 = nullptr;
  // The page menu.
  QMenu* Pagina1 = nullptr;
  QAction *Proprietpaginasfondo1 = nullptr, *AdinizioPagina1 = nullptr, *Intestazioneepi1 = nullptr,
          *Diapositive1 = nullptr;
  QAction *Importa1 = nullptr, *Filesditesto1 = nullptr;
  // "Importa da database / CSV..." (main_form_catalogue.cpp).
  QAction* ImportfromdatabaseCSV1 = nullptr;
  QAction *FilePrintItem = nullptr, *Stampatutte1 = nullptr, *Ordinepredefinitopagine1 = nullptr,
          *Impostastampante1 = nullptr, *Impostamargini1 = nullptr;
  QAction *EditUndoItem = nullptr, *UndoDrop = nullptr, *EditCutItem = nullptr, *EditCopyItem = nullptr,
          *EditPasteItem = nullptr, *Selezionabrano1 = nullptr;
  QAction *Carattere1 = nullptr, *BoldButton = nullptr, *ItalicButton = nullptr, *Normale1 = nullptr,
          *Apice1 = nullptr, *Pedice1 = nullptr, *Riformatta1 = nullptr;
  QAction *LeftAlign = nullptr, *CenterAlign = nullptr, *RightAlign = nullptr, *Justify = nullptr,
          *BulletsButton = nullptr, *NumberButton = nullptr, *RiduciRientroButton = nullptr,
          *AumentaRientroButton = nullptr;
  QAction *Stili1 = nullptr, *Stileparagrafo1 = nullptr, *Nuovostile1 = nullptr, *Gestionecorniciavanzata1 = nullptr;
  TFFontComboBox* FontName = nullptr;
  TFColorComboBox* FontColor = nullptr;
  TQoSpinEdit* FontSize = nullptr;
  QComboBox* ParStyle = nullptr;
  TQoRuler* Ruler = nullptr;
  QTimer* TimerSave = nullptr;
  // 300 ms on the shared clock, off until the window has been shown.
  TQoSingleTimer* FPendingTimer = nullptr;
  // The font dialog of the formatting commands; made when first used.
  QFontDialog* FontDialog1 = nullptr;

  // --- shared fields -------------------------------------------------------------------
  quint8 FReady = 1;
  quint8 FIdle = 1;
  quint8 FIdleBeforeDeactivate = 1;
  quint8 FHelpMode = 0;
  quint8 FPendingAction = paNone;
  quint8 FEditUsed = 0;
  quint8 FUpdatingControls = 0;
  QString FFileName = QString::fromLatin1(UntitledName);
  QString FLastFile;
  RecentFileList FRecentFiles;
  MainSettings Settings;
  QPointer<QObject> FPopupControl;
  // The page a command works on, when it set one; dialogs reset it before
  // they ask (SelectionFeedback::GetCurrentPage).
  TAEHtesto* FCurrentPage = nullptr;
  QPointer<TAEHpage> FCurrentPageView;

  // The parameters the window reads when shown (the program's, without the
  // program itself).
  QStringList StartParameters;
  // The folders of the program's own documents.
  QString ExamplesFolder() const;
  QString TemplatesFolder() const;

  // --- life cycle ------------------------------------------------------------------------
  void FormShow();
  // True when the window may close.
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();
  // SIGTERM, SIGINT or SIGHUP: the program ends as a close does, without the save
  // question; a modified document is first saved as an emergency copy, at
  // once. Whatever dialog or menu is up goes, and every event loop ends;
  // EndedBySignal then tells the program not to enter its main loop (it may
  // still be starting), and FinishEndOnSignal closes the window once the
  // loops are over (the destructor does, if nobody did).
  void EndOnSignal(int signal);
  bool EndedBySignal() const { return endedBySignal_; }
  void FinishEndOnSignal();
  void OpenStartDocument();
  // Outside edit mode: the editing toolbars hidden and disabled, the ruler
  // hidden; the next edit start shows those its control uses.
  void HideEditingToolbars();
  void ApplySettings() override;
  void TimerSaveTimer();
  // The action of FPendingAction, run once by FPendingTimer after the window
  // is shown (and again when something arms it); FPendingAction becomes
  // paIdle.
  void RunPendingAction();
  // Once the window is on screen: the quick presentation of the first start
  // (or of "/INIT") when asked for, then the emergency copies a run ended by
  // the system left; then the pending action's timer starts.
  void FinishStart(bool presentation);
  void AppActivate();
  void AppDeActivate();

  // --- links (main_form_links.cpp) ----------------------------------------------------------
  // Following links (Following, made with the link menus: buildLinks).
  // Set while a link's page change or the editor's page-changed event runs.
  bool FPageChanging = false;
  // Set while a link is followed.
  bool FFollowingLink = false;

  // --- link editing (main_form_links.cpp) -------------------------------------------------------
  // The items of the commands that give selected text, a picture or a zone
  // its link, edit or remove it, follow it from the editor and make quick
  // links (their work: Links). The target is chosen by the link-target
  // chooser (TFCollega) or the special-links dialog (TFLinkSpec), which
  // Following runs for them; the link goes on the selection as one undo step.
  QMenu* Inserisci1 = nullptr;
  QMenu *PopupMenuImmagine = nullptr, *PopupMenuZona = nullptr;
  QAction *LinkButton = nullptr, *Collegamento1 = nullptr, *Emaillink1 = nullptr, *Linktoexternalfile1 = nullptr,
          *Linktoembeddedfile1 = nullptr, *Collegamentospeciale1 = nullptr, *Linktoshoppingcart1 = nullptr,
          *Collegamentoautoreferente1 = nullptr, *Linktofollowingpage1 = nullptr, *Copertina2 = nullptr,
          *Copertina6 = nullptr, *Proprietcollegamento2 = nullptr, *Seguicollegamentodoppioclic1 = nullptr,
          *Removelink4 = nullptr;
  // The number of the last anchor inserted; -1 none yet.
  int FLastAnchor = -1;

  // --- page history and recent pages (history_commands.h) ----------------------------------------
  // The history: one "oxel://" address per page shown, replayed through
  // OpenHypertextAddress, in the combo of ToolbarHistory. The recent pages:
  // the items after the separator of four menus, the newest first, each
  // holding its page index. The window holds the widgets; History works them.
  TQoToolBar97* ToolbarHistory = nullptr;
  QComboBox* HistoryCombo = nullptr;
  QAction *BPrecedente = nullptr, *Bseguente = nullptr, *Indietro1 = nullptr, *Avanti1 = nullptr;
  QMenu* Ipertesto1 = nullptr;
  QMenu *Cerca1 = nullptr, *Strumenti1 = nullptr, *HelpMenu = nullptr;
  QMenu* Vaiapagina1 = nullptr;
  QMenu* PopupMenuChPag = nullptr;
  QMenu* Collegamentospecialevelocea1 = nullptr;
  QMenu* Collegamentospecialevelocea5 = nullptr;
  QAction *N37 = nullptr, *N38 = nullptr, *N39 = nullptr, *N50 = nullptr;

  // --- pages (page_commands.h) ----------------------------------------------------------------
  // The page number box PageNumber (on ToolbarHistory, beside back and
  // forward) shows the page the editor shows; its context menu is
  // PopupMenuChPag. The page commands (Pages) browse, choose, make and
  // paste pages through the link-target chooser (LinkChooserHook runs it in
  // tests), and copy the selection into a new template hypertext.
  TQoSpinEdit* PageNumber = nullptr;
  QAction *Paginedellipertesto1 = nullptr, *Sceglidaanteprima1 = nullptr, *MenuItem1 = nullptr,
          *Pagina11 = nullptr, *Pagina12 = nullptr, *Nuovapagina1 = nullptr, *Nuovapagina2 = nullptr,
          *Incollapaginada1 = nullptr, *Pastefromtemplate1 = nullptr, *Copytotemplate1 = nullptr;

  // --- printing (main_form_print.cpp) -----------------------------------------------------
  // The printer dialogs of every printing command and of the editor's own
  // printing: the page set-up keeps the printer profile "PrinterSettings1"
  // (printer or PDF file, paper, margins) in the settings store.
  TPageSetupDialog* FPageSetupDialog = nullptr;
  TPrinterSetupDialog* FPrinterSetupDialog = nullptr;
  // The page tree panel, while the window shows one.
  QPointer<TAEHorderedTree> FTocTree;
  // The print commands (Printing) and the editor's own printing work on
  // those dialogs.

  // --- tables and form fields (property_commands.h) ------------------------------------------
  // The table properties, the rows or columns added at the current cell and
  // the form fields' dialogs are Properties'; the table the table commands
  // act on is found by Objects.
  QAction *ProprietaTabella = nullptr, *Aggiungi1 = nullptr;

  // --- form buttons (insert_commands.h, property_commands.h) --------------------------------
  // "Inserisci bottone" / "&Bottone...": Inserting makes a new button,
  // Properties runs the dialog of an existing one.
  QAction* Bottone1 = nullptr;

  // --- edit and preview modes, frames and the page view (main_form_modes.cpp) ------------------
  // Edit mode: the editor writable with every editing command; preview: the
  // editor read-only, links followed on click, the editing commands hidden
  // (mode_items.h says which items each mode shows). The switch asks for the
  // hypertext's edit password when it has one: a digest kept so that files
  // stay readable by both sides, which keeps nobody out of the file.
  QAction *EditButton = nullptr, *Sololettura1 = nullptr, *CoverButton = nullptr, *SummaryButton = nullptr,
          *NestedButton = nullptr, *Mostracornici1 = nullptr, *PropCorn = nullptr, *Editacornicedasola1 = nullptr,
          *Stampacorrentecornice1 = nullptr, *Seetree1 = nullptr, *Ricaricapagina1 = nullptr,
          *VaiATestata1 = nullptr, *VaiAPie1 = nullptr, *Nessunaintestazione1 = nullptr,
          *Nessunpidipagina1 = nullptr, *Vaiaprossimaslide1 = nullptr;
  // Set by adding a clickable zone: leaving edit mode shows the page again.
  quint8 FRefreshOnPreview = 0;
  // The splitter bar beside the page tree; hidden with it.
  QWidget* FTocSplitter = nullptr;
  // Asks for the edit password in place of the password box (tests): true
  // on OK, with the answer.
  std::function<bool(QString& password)> EditPasswordHook;
  // The mode EditButton asks for (down: edit mode).
  void EditButtonClick();
  // F11: the mode flips.
  void Sololettura1Click();
  void Seetree1Click();
  // A click or key (but Delete) in the page tree shows its page through the
  // pending action.
  void TocTreeClick();
  void TocTreeKeyUp(int Key);
  // Before the page number box's menu opens: the next-slide item.
  void PopupMenuChPagPopup();
  // Shows and hides the window's items by the mode, by their names.
  void ApplyItemsByMode();

  // --- keys ------------------------------------------------------------------------------
  // The keys the window takes before its controls; true when consumed.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  // The mouse wheel over the window: a read-only editor takes the focus, so
  // that the keys scroll the page shown as the wheel does.
  void WMMouseWheel();

  // --- objects embedded in page text (prototype_library.h) --------------------------------
  // The prototype library of the custom components and its dialog
  // (Prototypes) are made with the editor's object menus.
  // The custom components' pop-up (Prototypes->Menu()): insertion, the
  // library, and the prototypes marked for quick access (each item's data:
  // the reference).
  QMenu* PopupMenuCus = nullptr;

  // --- objects at work (main_form_object_commands.cpp) -------------------------------------------
  // The commands on an object that exists: pictures and their zones, tables,
  // object views from their context menus, floating frames. Each takes its
  // object from the editor's active control, or from the control its
  // context menu was opened on; without its object it does nothing.
  QMenu *PopupMenuInput = nullptr, *PopupMenuSemplice = nullptr, *PopupMenuButton = nullptr,
        *PopupMenuFloating = nullptr;
  QMenu *Immagine2 = nullptr, *Tabella2 = nullptr, *Cornicelibera1 = nullptr, *Bottone2 = nullptr, *Oggetto1 = nullptr;
  TQoToolBar97 *ToolBarImage = nullptr, *ToolbarTable = nullptr, *ToolbarFloating = nullptr;
  QAction *AddClickZone = nullptr, *CancelClickZone = nullptr, *SecondoPiano = nullptr, *PrimoPiano = nullptr,
          *AddCol = nullptr, *AddRow = nullptr, *CancRiga = nullptr, *CancColonna = nullptr, *PrecFloating = nullptr,
          *FloatProp = nullptr, *ToolbarButton974 = nullptr;
  // The go-to-referred-page items; Vaiapaginariferita1's data holds the
  // object to follow (a TAEHoggetto*), set when its menu opens.
  QAction *Vaiapaginariferita1 = nullptr, *Vaiapaginariferita2 = nullptr;
  // --- the album of shared objects and its clean-up (tool_windows.h) -------------------------
  // "&Album immagini - files - pagine e cancellazioni...", "&Lista pagine..."
  // and "&Cancella pagine..." (the album on its pages tab); the clean-up
  // window the album and other dialogs reach (Tools->DeleteAlbumObjects).
  QAction *Albumimmaginiefiles1 = nullptr, *Listapagine1 = nullptr, *Cancellapagine1 = nullptr;
  // --- hypertext searches and link exploration (tool_windows.h) ------------------------------
  // One searches window, made on first use, freed once it has closed
  // (ACM_DESTROY); the shopping cart of the cart links.
  QAction *Ricercheipertestualiecancellazioni1 = nullptr, *Diagrammadeicollegamenti1 = nullptr;
  // --- keywords, slides and the index (tool_windows.h) ----------------------------------------
  // The keywords window: made on the first use of its command and kept; it
  // follows the text box of every edit start while it is shown, and reloads
  // after a document is loaded. The slide sequence and the index dialogs.
  QAction *Parolechiave1 = nullptr, *Slides1 = nullptr, *Indice1 = nullptr;
  // --- the hypertext's options (options_commands.h) ----------------------------------------------
  // The hypertext options dialog on the open document, and on its passwords
  // (Options->HypertextOptions).
  QAction *Proprietaipertesto1 = nullptr, *Passwords1 = nullptr;
  // --- insertion commands (main_form_insert.cpp) -------------------------------------------
  // Each puts a new object at the caret of the active text box, made by its
  // dialog (nothing after Cancel), as one undo step. The Insert menu's items
  // also make the submenu Inserisci2 of the context menus: the same actions,
  // in the same order (InsertCommands::GatherInsertMenu).
  TQoToolBar97* ToolbarInserimenti = nullptr;
  QMenu* Inserisci2 = nullptr;
  QMenu* PopupHeader = nullptr;
  QAction *Tabella1 = nullptr, *Marcatorediiniziomodulo1 = nullptr, *Elementodimodulo1 = nullptr,
          *Animazione1 = nullptr, *EmbedpluginactiveX1 = nullptr, *Componentepersonalizzato1 = nullptr,
          *Flash1 = nullptr, *Inmezzoaltesto1 = nullptr, *Annotazioni1 = nullptr, *Lanciafinestre1 = nullptr,
          *Corniceindipendente1 = nullptr, *Ancora1 = nullptr;
  // The template of a new Flash movie's HTML; empty: the program's own
  // "Utils/flash.txt".
  QString FlashTemplateFile;
  // --- new from template, symbols, anchors, the picture gallery (gallery_commands.h) ---------
  // The new-hypertext chooser, the picture gallery and the CSV catalogue
  // (Gallery); the symbol is Inserting's, the anchor's dialog Properties'.
  QAction *Nuovoda1 = nullptr, *Simbolo1 = nullptr, *Imagegalleryphotoalbum1 = nullptr;
  // --- pictures (insert_commands.h, object_commands.h) ---------------------------------------
  // Pictures inserted, dropped or pasted are Inserting's, a picture edited
  // in an outside program Objects', the image chooser Properties'.
  QAction* Immagine1 = nullptr;

  // --- find, replace and keyword search (search_commands.h) ----------------------------------
  // The search window (TFcerca) in document mode, the repeat commands and
  // the search box of help-viewer mode: Search.
  QAction *CercaKeyButton = nullptr, *Cercaperparolachiave1 = nullptr, *Cercaconoperatori1 = nullptr,
          *Cercasostituisci1 = nullptr, *CercaSostituisci2 = nullptr, *Ripetiultimaricerca1 = nullptr,
          *Ripetinellipertesto1 = nullptr;
  // --- tools and the about box (tool_windows.h) -----------------------------------------------
  // The word count, the toolbars and the window list (none in help-viewer
  // mode), the about box; each dialog runs modally and goes afterwards.
  // The tool windows of the sections above and these: Tools.
  QAction *Wordcount1 = nullptr, *Toolbars1 = nullptr, *Finestre1 = nullptr, *HelpAboutItem = nullptr;
  // --- publishing through the server extension (server_commands.h) -----------------------------
  // The menu Internet2 ("&Internet - Oxel", hidden at creation) and its
  // items; each opens TFrete modally on one of its pages (their work:
  // Server).
  QMenu* Internet2 = nullptr;
  QAction *Pubblicaipertestoinrete1 = nullptr, *Prendiipertestodallarete1 = nullptr, *Configurazione1 = nullptr,
          *Cambiapassword1 = nullptr;
  // --- program options and spelling (main_form_options.cpp) ----------------------------------
  // "&Opzioni del programma...", and the modal spelling check of the page
  // from the caret (F7) and of every page (Ctrl+F7), enabled while the
  // speller is open; none in help-viewer mode.
  QAction *Opzionidelprogramma1 = nullptr, *Controlloortografia1 = nullptr,
          *Controlloortografiaipertesto1 = nullptr;
  // The program options, the speller and the hypertext's options (Options)
  // are made with the speller.
  // Cleared when the stored placements are reset: the window keeps its own
  // no more until the program ends.
  bool FStorePlacement = true;
  // The place and size kept at the last close, and what they became fitted
  // to this screen: a window the author leaves as it was fitted keeps them
  // for a larger screen.
  QRect FKeptPlace, FFittedPlace;

  // --- skins, page remarks, frame layouts, export options (main_form_skins.cpp) ------------
  // The skin: the picture of the option "skinf" tiled behind the toolbar
  // areas, the ruler and the left border strip. The remarks panel: the
  // author's note on the page shown, left of the editor, kept in the
  // document setting "remark" + the page's number. Frame layouts: the frames
  // of the page shown saved to and loaded from "*.frm" files of the folder
  // "ModelliCornici" in the user's data folder.
  QAction *Skin1 = nullptr, *AddShowremarks1 = nullptr, *Caricadisposizionecornici3 = nullptr,
          *HTMLoptions1 = nullptr, *Html3 = nullptr, *Opzioni2 = nullptr;
  // The left border strip, shown when "BordoSx" is "1".
  TQoPanel* PanelBordo = nullptr;
  QPlainTextEdit* FRemarksMemo = nullptr;
  QWidget* FRemarksSplitter = nullptr;
  // --- publishing by FTP (ftp_commands.h) ---
  // The menu "I&nternet" and its items; the toolbar button "BInternet" runs
  // the first. FtpDialogHook runs the FTP dialog in place of showing it
  // (tests); the publishing commands then delete the export as usual.
  QMenu* Internet1 = nullptr;
  QAction *Pubblicaipertestoinrete2 = nullptr, *Pubblicapaginacorrenteinrete1 = nullptr,
          *PubblicaAEHtramiteFTP1 = nullptr, *FTPgenerico1 = nullptr, *Configurazioni1 = nullptr;

  // --- tools and help (main_form_help.cpp) ---------------------------------------------------
  // The help hypertext runs in a second instance of the program ("/HELP"
  // and its path); the examples, the quick presentation and the program's
  // web pages are reached from the help menu.
  QAction *Debugger1 = nullptr, *Emailoptions1 = nullptr, *HelpContentsItem = nullptr, *HelpSearchItem = nullptr,
          *Mostrademo1 = nullptr, *Esempi1 = nullptr, *Support1 = nullptr, *Esempiineditor1 = nullptr,
          *Help1 = nullptr, *Helponline1 = nullptr, *LealtreversionidiOxel1 = nullptr, *Contactus1 = nullptr,
          *DownloadImageEditingSoftware1 = nullptr;
  // The folders searched for the help, examples and presentation
  // hypertexts, in order; empty: the program's (programHelpFolders()).
  QStringList HelpFolders;
  // The presentation window while it plays; links that name "DemoWindow"
  // are shown there.
  QPointer<TFdemo> Fdemo;
  bool FExamplesIndexFound = false;
  // Whether the desktop has a program for ".JPG", asked once when the
  // picture menu first opens.
  bool FPictureProgramAsked = false;
  bool FNoPictureProgram = false;
  bool FDebuggerOn = false;

  // --- the command table ------------------------------------------------------------------
  // The facts the status functions answer from, as they are now.
  CommandContext commandContext() const;
  // Sets every command's items from its status function.
  void updateCommandStatus();
  // The command's own action (its first menu item when it has none).
  QAction* commandAction(MainCommand id) const;
  // Runs the command as its item would, when its status lets it: false when
  // it is disabled.
  bool dispatch(MainCommand id);
  // The members that hold the items built from the command table, by the
  // items' component names: every named command's own action, the menus,
  // context menus and toolbars. The window fills each as it builds its item.
  template <class T>
  struct NamedMember {
    const char* Name;
    T* TMainForm::*Member;
  };
  static std::span<const NamedMember<QAction>> actionMembers();
  static std::span<const NamedMember<QMenu>> menuMembers();
  static std::span<const NamedMember<TQoToolBar97>> toolbarMembers();
  // The menu or context menu of that component name.
  QMenu* menuNamed(const char* name) const;

  // --- the editor's context menus ---------------------------------------------------------
  // A text box in the root frame, in a sub-frame, in a table, on linked text
  // (special and other links), on a misspelt word.
  QMenu *PopupMenuCorniceUnica = nullptr, *PopupMenuCorniceFiglia = nullptr, *PopupMenuTabella = nullptr,
        *PopupSpecLink = nullptr, *PopupGenLink = nullptr, *PopupMenuSpell = nullptr;
  // Their own commands (the select-all of the active text box, the page's
  // background copied) are Objects'.

  // --- plug-in programs (main_form_plugins.cpp) -----------------------------------------------
  // Outside programs declared in the settings (plugin_declarations.h), read
  // once at creation. The two-line lists hold program and parameters of each
  // plug-in, the HTML post-processing list a third line with its kind, the
  // link list the plug-ins' key names; an item's data is its plug-in's
  // number in its list.
  QStringList FTextPlugins, FImageEditPlugins, FImagePlugins, FHtmlPostPlugins, FLinkPlugins;
  // The drop-downs of BPluginText, BPluginImg and BPluginObj; the object
  // plug-ins for the image chooser and the HTML post-processing plug-ins
  // for the export dialogs, as items without click events.
  QMenu *FTextPluginMenu = nullptr, *FImageEditPluginMenu = nullptr, *FObjectPluginMenu = nullptr,
        *FImagePluginMenu = nullptr, *FHtmlPostPluginMenu = nullptr;
  // The submenus: "Plu&gin testo...", "Plugin oggetto..." and "(plugin)
  // Collegamento a..." of the insertion menu, "Plu&gin..." of the picture
  // menus, and Pluginlink2, which the picture, zone and text context menus
  // share.
  QMenu *PluginText1 = nullptr, *PluginObj1 = nullptr, *Pluginlink1 = nullptr, *PluginImg1 = nullptr,
        *PluginImg2 = nullptr, *Pluginlink2 = nullptr;
  // The lists and menus from the declarations; the service made once.
  void BuildPluginMenus();
  // The main part of a plug-in button drops its menu down.
  void PluginButtonClick(const char* Button);

  // --- the CD image (cd_commands.h) ----------------------------------------------------------
  QAction *CdRom1 = nullptr, *CreateCDintemporaryfolder1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The private messages the window acts on (ACM_DESTROY).
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildCommands();
  void buildMenus();
  // The boxes of the toolbars (font, size, colour, paragraph style).
  void buildToolbarBoxes();
  // The style commands' service, lent the boxes and the ruler
  // (main_form_styles.cpp).
  void buildStyles();
  // The speller and the options commands' service (main_form_options.cpp).
  void buildOptions();
  void buildToolbars();
  void placeSlaveControls(QToolBar* bar, Qt::Orientation orientation);
  void buildStatusBar();
  void buildContextMenus();
  // The object, property and prototype library services, the context menus
  // of object views given to the editor, and the object menus hidden until
  // their object is edited.
  void buildObjectMenus();
  // The insertion and gallery services, the insertion toolbar's drop-down,
  // the submenu Inserisci2 in the context menus, and the preparation of
  // every context menu as it opens.
  void buildInsertMenus();
  // The page navigation's widgets and items, the page history and the page
  // commands (main_form_pages.cpp).
  void buildPages();
  void buildPrinting();
  // What the publishing commands read of the window (main_form_publishing.cpp).
  void buildPublishing();
  // The document session and the selection feedback, lent what they need
  // of the window (main_form_files.cpp).
  void buildSession();
  // The command guard and the refocus every command service runs by, and the
  // status bar's progress of a converter.
  void lendRunner(CommandRunner& service);
  void lendProgress(ConverterProgress& service);
  // The search commands and the tool windows, lent what they need of the
  // window (main_form_tools.cpp).
  void buildTools();
  // A tool dialog run modally, or by ToolDialogHook; its result.
  int runToolDialog(QDialog& dialog);
  // The border strip, the remarks panel and its bar (main_form_skins.cpp).
  void buildSkins();
  // The help menu's service, the debugger switch and the picture editor's
  // download (main_form_help.cpp).
  void buildHelp();
  // The link service, the quick special-link menus and the editor's link
  // menus (after the page navigation made the quick menus).
  void buildLinks();
  // The editing and link services, lent what they need of the window.
  void buildEditingServices();
  void fillFromLayout(QWidget* target, const std::vector<CommandItem>& items);
  // The item held by the member of its component name.
  template <class T>
  void holdByName(T* item, std::span<const NamedMember<T>> members);
  // An item that runs the command, named name.
  QAction* makeCommandItem(const MainCommandEntry& entry, QObject* parent, const char* name);
  void bindEditor();
  // Runs a command's work under the rules of its entry (or under the rules
  // given, for a handler outside the table); never lets an error out; the
  // status pass follows, and what the settings store could not do meanwhile
  // is told.
  void command(MainCommand id, const std::function<void()>& work);
  void command(const CommandRules& rules, const std::function<void()>& work);
  // Tells the author, in one message, the settings that could not be read
  // and that settings could not be stored, when that happened since last told.
  void tellSettingsProblems();
  void applyEditMode(bool edit);
  void showEditingToolbars();
  // The page tree and its bar shown (reloaded, its first node selected) or
  // hidden.
  void showPageTree(bool shown);
  // The page tree shown follows the document: it loads again when pages
  // were made, deleted or renamed or another document came, keeping the
  // page selected.
  void refreshPageTree();
  // The modes' items, the page tree and the keys of the hidden commands.
  void buildModes();
  void refocus();
  // Text of the document (its code page) for the window.
  QString documentText(const std::string& bytes) const;
  void storePlacement();
  void restorePlacement();
  // Breaks the rows of the top and bottom docks so that no toolbar passes
  // a row of that width.
  void lineUpToolbars(int rowWidth);

  // The items of each command: its own action, and the items of its own
  // that menus give it.
  struct CommandActions {
    QAction* Own = nullptr;
    QList<QAction*> Items;
  };
  std::array<CommandActions, static_cast<std::size_t>(MainCommand::Count)> commands_;
  bool shown_ = false;
  bool painted_ = false;
  bool destroyed_ = false;
  bool closing_ = false;
  bool endedBySignal_ = false;
  bool finishedEnd_ = false;
};

// The main window of the running program (set while it lives).
extern TMainForm* MainForm;

