#pragma once
// TFprint ("Stampa"): the print dialog on the open document. It collects the
// pages to print in a list (the shown page, chosen pages, or every page in the
// document's default order), edits that default order (the ordered page tree
// with chapters, which the help exports also take as their table of
// contents) and keeps the print options in the option store. Its previews are
// read-only frame sets that never take the keyboard focus.
//
// Modes (Mode, set before showing): 0 print, 1 default-order editor, 2 print
// options only. The pages print through PrintPages, which the main window
// gives (the printer of its page set-up, or a PDF file).

#include "converters/print_job.h"
#include "dialogs/links/widgets/page_choice_parts.h"

#include <QDialog>
#include <QSet>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidgetItem;
class TAEHListView;
class TAEHorderedTree;
class TFscegliPag;
class TQoSingleTimer;

// Prints the pages (references, in order) with the options, in one job or a
// job per page; progress (index, count) before each page. The number of pages
// printed.
using PrintPagesFunction = std::function<int(const std::vector<ObjectRef>& pages, const PrintPageOptions& options,
                                             bool allInOne, const std::function<bool(int, int)>& progress)>;

class TFprint : public QDialog {
  Q_OBJECT
 public:
  TFprint(PageChoiceHost host, PrintPagesFunction printPages, QWidget* parent = nullptr);
  ~TFprint() override;

  // --- components ---------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSstampa = nullptr, *TSordine = nullptr, *TSOpzioni = nullptr;
  // Print tab.
  TChosenPagesList* PagScelte = nullptr;
  QPushButton *BAggiungiPagina = nullptr, *BCorrente = nullptr, *Btutte = nullptr, *SpeedButton2 = nullptr,
              *Bup = nullptr, *Bdown = nullptr, *Bdelpage = nullptr;
  TInsiemeCornici* Preview = nullptr;
  QPushButton *BIndietro = nullptr, *BCover = nullptr, *BSummary = nullptr, *BCurPag = nullptr;
  QCheckBox *CBprev = nullptr, *CBsegna = nullptr;
  // Order tab.
  QLabel* Label1 = nullptr;
  TAEHorderedTree* AEHorderedTree1 = nullptr;
  TAEHListView* AEHListView1 = nullptr;
  QPushButton *BaddCapitolo = nullptr, *BaddPagina = nullptr, *BScegli = nullptr, *BupN = nullptr,
              *BdownN = nullptr, *BFullExpand = nullptr, *BdelTOC = nullptr, *BCancella = nullptr;
  QMenu* PopupTree = nullptr;
  QAction *Aggiungicapitolo1 = nullptr, *Aggiungicapitoloincoda1 = nullptr, *Aggiungipagina1 = nullptr,
          *Aggiungipaginaincoda1 = nullptr;
  TInsiemeCornici* PreviewOrd = nullptr;
  QPushButton *BindietroOrd = nullptr, *BcoverO = nullptr, *BsummaryO = nullptr, *BCurPageO = nullptr;
  QCheckBox* CBante = nullptr;
  // The previews' menu on pictures and tables.
  QMenu *PopupPreview = nullptr, *PopupPreviewOrd = nullptr;
  QAction *Prossimaslide1 = nullptr, *MenuItem1 = nullptr;
  // Options tab.
  QCheckBox *CBprintcolorasblack = nullptr, *CBallinone = nullptr, *CBsfondo = nullptr, *CBsfondoTab = nullptr;
  QSpinBox* Escale = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton *BOk = nullptr, *Bokey = nullptr, *BAnnulla = nullptr;

  // --- state ----------------------------------------------------------------------------------
  int Mode = 0;
  bool MouseDown = false;
  TQoSingleTimer* FrontTimer = nullptr;
  TQoSingleTimer* PreviewDelay = nullptr;
  // Runs the page chooser in place of showing it modally (tests).
  std::function<void(TFscegliPag& chooser)> PageChooserHook;

  // --- interfaces -----------------------------------------------------------------------------
  void FormShow();
  void FormClose();
  bool FormCloseQuery() const;
  void AddPageToList(ObjectRef ref);
  // Print tab.
  void BAggiungiPaginaClick();
  void BCorrenteClick();
  void BtutteClick();
  void SpeedButton2Click();
  void BupClick();
  void BdownClick();
  void BdelpageClick();
  void PagScelteClick();
  void PreviewDoLink(TAEHoggetto* target);
  void BOkClick();
  // Order tab.
  void BaddCapitoloClick(bool append = false);
  void BaddPaginaClick(bool append = false);
  void BScegliClick();
  void BupNClick();
  void BdownNClick();
  void BFullExpandClick();
  void BdelTOCClick();
  void BCancellaClick();
  // A page dragged from the page list onto a node.
  void TreeDragDrop(QObject* source, QTreeWidgetItem* target);
  // The preview delay: arms it, and what it does when it fires.
  void ArmPreviewDelay();
  void PreviewSelectedNode();
  // A click or key in the page list shows its selected page in the order
  // preview.
  void previewListedPage();
  void UpdateOrderButtons();
  // The preview shows the next-slide page of the page it shows.
  void ShowNextSlide(TInsiemeCornici* preview);
  // Modes 1 and 2.
  void BokeyClick();

  // The options the printed pages take from the dialog.
  PrintPageOptions Options() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPrintTab();
  void buildOrderTab();
  void buildOptionsTab();
  void readOptions();
  void storeOrder();
  void restoreOrder();
  // The current sheet's panes as the author left them, once it shows.
  void restorePanes();

  PageChoiceHost host_;
  // The document's stored order when the dialog was shown (none when it had
  // none): a dialog closed without OK leaves it so.
  std::optional<QByteArray> orderAtShow_;
  // The order the tree made of the document's pages when the dialog was
  // shown without one stored.
  QByteArray orderMadeAtShow_;
  PrintPagesFunction printPages_;
  QSet<QWidget*> panesRestored_;
};
