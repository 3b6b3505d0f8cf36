// The link-target chooser's sources of new pages and of links to other
// files: the copy of a page of this hypertext, the other hypertext's file
// list and the copy of its pages, the HTML file tab, and the commit that
// makes a new page (or fills the page shown) from the page a source
// previews.

#include "dialogs/links/widgets/link_target_chooser.h"

#include "converters/html_export.h"
#include "dialogs/links/widgets/find_file_dialog.h"
#include "dialogs/links/widgets/link_target_helpers.h"
#include "document/document_access.h"
#include "document/album_object_values.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/record_layout.h"
#include "document/widgets/object_list_view.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/form_layout.h"
#include "foundation/widgets/property_rows.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace link_chooser;

// The two label texts share one panel: moveSharedPanels picks the first when the tab links to the
// page selected and the second when it copies it.
const char* const ChosenText = "...pagina scelta nella lista seguente";
const char* const CopiedText = "...pagina copiata da quella scelta nella lista seguente";

// The types of files a document carries, for the disk list and its file
// dialog; the first is applied at creation.
const char* const DiskFileFilter =
    "Tutti i file (*.*)|*.*;|File audio|*.wav;*.mid;*.au;*.mp3;*.wma;|File video|*.mov;*.avi;*.dat;*.mpg;*.mpeg;*.wmv;|"
    "File compressi|*.zip;*.arj;*.lzh;*.tgz;*.rar;|Applet java (*.class)|*.class;|File di testo|*.txt;*.doc;*.rtf;*.wri;|"
    "File Flash / Swish (*.swf)|*.swf";

// A file list with its search field and "Cerca" above it, and "Directory
// precedente" with the view buttons between them. Names: the field, "Cerca",
// the list, "Directory precedente", the three view buttons.
struct FileListParts {
  // References to the caller's members, filled by fileListPane as it creates the widgets.
  // Aggregate initialisation goes by position, so the order here must match the braces in
  // buildSourceTabs, buildFileTab and buildHtmlTab.
  QLineEdit*& edit;
  QPushButton*& search;
  TQoFileListView*& list;
  QPushButton*& up;
  QToolButton*& large;
  QToolButton*& small;
  QToolButton*& report;
};

// Returns the row of "Directory precedente" and the view buttons.
QHBoxLayout* fileListPane(QWidget* parent, QVBoxLayout* into, const char* const names[7], const QString& mask,
                          const FileListParts& parts) {
  auto* searchRow = new QHBoxLayout;
  parts.edit = new QLineEdit(parent);
  parts.edit->setObjectName(QString::fromLatin1(names[0]));
  KeepFieldWidth(parts.edit);
  parts.search = QuietButton(parent, names[1], QStringLiteral("Cerca"));
  searchRow->addWidget(parts.edit, 1);
  searchRow->addWidget(parts.search);
  into->addLayout(searchRow);
  auto* list = new TQoFileListView(parent);
  parts.list = list;
  list->setObjectName(QString::fromLatin1(names[2]));
  // Mask, read-only state and view are set before a folder is chosen; the folder comes later, from
  // enterSourceTab on the first visit to the tab.
  list->SetMask(mask);
  list->SetReadOnly(true);
  list->SetViewStyle(vsReport);
  auto* tools = new QHBoxLayout;
  parts.up = QuietButton(parent, names[3], QStringLiteral("Su"));
  parts.up->setToolTip(QStringLiteral("Directory precedente"));
  tools->addWidget(parts.up);
  tools->addStretch(1);
  QToolButton* views[3];
  // The first four names belong to the field, "Cerca", the list and the up button, hence names + 4
  // for the three view buttons.
  viewButtons(parent, tools, names + 4, [list](TViewStyle style) { list->SetViewStyle(style); }, views);
  parts.large = views[0];
  parts.small = views[1];
  parts.report = views[2];
  into->addLayout(tools);
  into->addWidget(list, 1);
  // The caller gets the row so that it can insert a button of its own at index 1, between the up
  // button and the stretch.
  return tools;
}

// Moves a panel into the layout of the tab that now shows it.
void moveInto(QWidget* panel, QWidget* host) {
  // Does nothing when the panel is already in place, so it can be called on each tab change
  // without disturbing the layout.
  if (panel->parentWidget() == host) return;
  if (QLayout* old = panel->parentWidget() ? panel->parentWidget()->layout() : nullptr) old->removeWidget(panel);
  // Adding to the host's layout also makes host the parent, so host must already have a layout.
  // Changing the parent hides a widget, which is why show follows.
  host->layout()->addWidget(panel);
  panel->show();
}

} // namespace

// Builds one panel that two tabs take turns to show. It starts in TSaltroIpertesto, which must
// exist along with PageControl1, and moveSharedPanels later carries it to TSaltroIpertestoC and
// back.
void TFCollega::buildSourceTabs() {
  Panel_AI = new QWidget(TSaltroIpertesto);
  Panel_AI->setObjectName(QStringLiteral("Panel_AI"));
  auto* panel = new QVBoxLayout(Panel_AI);
  panel->setContentsMargins(0, 0, 0, 0);
  LabelAI = new QLabel(Panel_AI);
  LabelAI->setObjectName(QStringLiteral("LabelAI"));
  panel->addWidget(LabelAI);
  auto* split = new QSplitter(Qt::Horizontal, Panel_AI);
  split->setObjectName(QStringLiteral("SplitterAI"));
  split->setChildrenCollapsible(false);

  // The hypertext files of a folder.
  auto* files = new QWidget(split);
  auto* fv = new QVBoxLayout(files);
  fv->setContentsMargins(0, 0, 0, 0);
  fv->addWidget(new QLabel(QStringLiteral("Ipertesto:"), files));
  static const char* const fileNames[7] = {"EditFileAI", "CercaFileAI", "FileListAI", "BFileGoBack",
                                           "BiconFAI",   "BlistFAI",    "BreportFAI"};
  QHBoxLayout* fileTools = fileListPane(files, fv, fileNames, QStringLiteral("*.aeh;"),
                                       {EditFileAI, CercaFileAI, FileListAI, BFileGoBack, BiconFAI, BlistFAI, BreportFAI});
  BTrovaFile = QuietButton(files, "BTrovaFile", QStringLiteral("Trova file..."));
  fileTools->insertWidget(1, BTrovaFile);

  // Its pages.
  static const char* const pageNames[6] = {"EditAI", "BCercaAI", "AEHListViewAI", "BiconAI", "BListAI", "BreportAI"};
  // The returned pane needs no further placing: a QSplitter adopts widgets created as its
  // children, in order of creation. That order gives the files index 0, this pane 1 and the
  // preview 2, as the stretch factors below expect.
  objectListPane(split, QStringLiteral("Cerca pagina per titolo:"), pageNames, TOggettiHel::testoHtml, 120,
                 {EditAI, BCercaAI, AEHListViewAI, BiconAI, BListAI, BreportAI});

  // The page chosen.
  auto* right = new QWidget(split);
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  auto* nav = new QHBoxLayout;
  BindAI = QuietButton(right, "BindAI", QStringLiteral("Indietro"));
  BCopAI = QuietButton(right, "BCopAI", QStringLiteral("Copertina"));
  BSumAI = QuietButton(right, "BSumAI", QStringLiteral("Sommario"));
  for (QPushButton* b : {BindAI, BCopAI, BSumAI}) nav->addWidget(b);
  nav->addStretch(1);
  rv->addLayout(nav);
  PreviewAI = makePreview(right, "PreviewAI");
  rv->addWidget(PreviewAI, 1);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 2);
  split->setStretchFactor(2, 3);
  split->setSizes({260, 260, 380});
  panel->addWidget(split, 1);

  // The address of a link to the page (not for a copy).
  linkRowAI_ = new QWidget(Panel_AI);
  auto* link = new QVBoxLayout(linkRowAI_);
  link->setContentsMargins(0, 0, 0, 0);
  link->addWidget(
      new QLabel(QStringLiteral("Link automatico (mantenendo i path relativi, funziona anche in Internet):"), linkRowAI_));
  ElinkAI = new QLineEdit(linkRowAI_);
  ElinkAI->setObjectName(QStringLiteral("ElinkAI"));
  link->addWidget(ElinkAI);
  panel->addWidget(linkRowAI_);
  (new QVBoxLayout(TSaltroIpertesto))->addWidget(Panel_AI);

  TSaltroIpertestoC = AddSheet(PageControl1, "TSaltroIpertestoC", QStringLiteral("Nuova copiando altro ipertesto"));
  // The layout starts empty, but moveInto needs it there to receive Panel_AI.
  new QVBoxLayout(TSaltroIpertestoC);
}

// Builds the tab with its two inner tabs, disk and album. CBnoask is a single check box serving
// both: it is put in the disk layout at the end, and PageControlZipChange moves it to whichever
// inner tab is shown.
void TFCollega::buildFileTab() {
  TSzip = AddSheet(PageControl1, "TSzip", QStringLiteral("File incorporato"));
  auto* v = new QVBoxLayout(TSzip);
  PageControlZip = new QTabWidget(TSzip);
  PageControlZip->setObjectName(QStringLiteral("PageControlZip"));
  v->addWidget(PageControlZip, 1);
  CBnoask = new QCheckBox(QStringLiteral("lancia questo file senza chiedere conferma all'utente"), TSzip);
  CBnoask->setObjectName(QStringLiteral("CBnoask"));

  // From disk: the filter, the folder's files and their search.
  TSdisco = AddSheet(PageControlZip, "TSdisco", QStringLiteral("Da disco"));
  auto* disk = new QVBoxLayout(TSdisco);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(new QLabel(QStringLiteral("Tipo:"), TSdisco));
  FilterComboBoxZip = filterCombo(TSdisco, "FilterComboBoxZip", QString::fromUtf8(DiskFileFilter));
  filterRow->addWidget(FilterComboBoxZip, 1);
  BbrowseImage = QuietButton(TSdisco, "BbrowseImage", QStringLiteral("Sfoglia..."));
  filterRow->addWidget(BbrowseImage);
  disk->addLayout(filterRow);
  static const char* const diskNames[7] = {"EditFileZip", "BCercaFileZip", "QoFileListViewZip", "BZipBack",
                                           "BzipFi",      "BzipFl",        "BzipFr"};
  QHBoxLayout* diskTools =
      fileListPane(TSdisco, disk, diskNames, FilterComboBoxZip->itemData(0).toString(),
                   {EditFileZip, BCercaFileZip, QoFileListViewZip, BZipBack, BzipFi, BzipFl, BzipFr});
  BzipRel = QuietButton(TSdisco, "BzipRel", QStringLiteral("Aggiorna"));
  // "Aggiorna" beside "Directory precedente".
  diskTools->insertWidget(1, BzipRel);
  // The folder the list shows, and the folders above it, to go back up in
  // one step.
  FileComboZip = new TQoFileComboBox(TSdisco);
  FileComboZip->setObjectName(QStringLiteral("FileComboZip"));
  // The link needs the list, so the combo box is created after fileListPane has filled
  // QoFileListViewZip.
  FileComboZip->SetLinkedFileList(QoFileListViewZip);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("Cartella:"), TSdisco));
  folderRow->addWidget(FileComboZip, 1);
  // Inserted at index 0, the folder row ends up above the filter row although it is built after
  // it.
  disk->insertLayout(0, folderRow);

  // From the album of carried files.
  TSalbum = AddSheet(PageControlZip, "TSalbum", QStringLiteral("Da album interno"));
  auto* album = new QVBoxLayout(TSalbum);
  static const char* const albumNames[6] = {"EditZip", "BcercaZip", "AEHListViewZip", "BzipI", "BzipL", "BzipR"};
  album->addWidget(objectListPane(TSalbum, QStringLiteral("Cerca:"), albumNames, TOggettiHel::genLink, 220,
                                  {EditZip, BcercaZip, AEHListViewZip, BzipI, BzipL, BzipR}),
                   1);
  BCestinaFile = QuietButton(TSalbum, "BCestinaFile", QStringLiteral("Cestina selezionato"));
  album->addWidget(BCestinaFile, 0, Qt::AlignLeft);
  disk->addWidget(CBnoask);
}

// Connects what buildFileTab created, so it must run after it. Disk selections go through
// QoFileListViewZipClick and album selections through PageControlZipChange; both end by updating
// the OK buttons.
void TFCollega::connectFileTab() {
  connect(PageControlZip, &QTabWidget::currentChanged, this, [this] { PageControlZipChange(); });
  QoFileListViewZip->OnChange = [this](QObject*) { QoFileListViewZipClick(); };
  // Set on any change of folder, including the one made by enterSourceTab, which for that reason
  // clears the flag again straight after.
  QoFileListViewZip->OnDirectoryChanged = [this](QObject*) { usedDisk_ = true; };
  QoFileListViewZip->OnDblClick = [this](QObject*) {
    // A folder opens (the list does that); a file is chosen.
    if (!SelectedDiskFile().isEmpty() && BOk->isEnabled()) BOkClick();
  };
  connect(FilterComboBoxZip, &QComboBox::currentIndexChanged, this, [this] { FilterComboBoxZipClic(); });
  connect(BCercaFileZip, &QPushButton::clicked, this, [this] { BCercaFileZipClick(); });
  connect(BZipBack, &QPushButton::clicked, this, [this] { QoFileListViewZip->GoUp(); });
  connect(BzipRel, &QPushButton::clicked, this, [this] { QoFileListViewZip->Refresh(); });
  connect(BbrowseImage, &QPushButton::clicked, this, [this] { BbrowseImageClick(); });
  // The same handler as for a change of inner tab, since a new selection also changes which
  // object's flag CBnoask has to show.
  connect(AEHListViewZip, &QTreeWidget::itemSelectionChanged, this, [this] { PageControlZipChange(); });
  connect(AEHListViewZip, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (BOk->isEnabled()) BOkClick();
  });
  connect(BcercaZip, &QPushButton::clicked, this, [this] { BcercaZipClick(); });
  connect(BCestinaFile, &QPushButton::clicked, this, [this] { BCestinaFileClick(); });
  AEHListViewZip->OnDel = [this](QObject*, QTreeWidgetItem*, bool& allow) {
    // The list's own removal is declined, because the object itself has to be deleted by the host;
    // BCestinaFileClick does that and reloads the list.
    allow = false;
    BCestinaFileClick();
  };
  // The clicked signal comes only from the user. setChecked in PageControlZipChange does not emit
  // it, so showing an object's flag never writes it back.
  connect(CBnoask, &QCheckBox::clicked, this, [this](bool on) {
    // In the album the flag is the selected object's, written at once.
    TAEHoggetto* file = AEHListViewZip->SelectedObject();
    if (file && PageControlZip->currentWidget() == TSalbum) ApplyFileObject(*file, FileObjectValue{on});
  });
}

// Builds the file list on the left and the preview on the right. With "Preview" checked at the
// start, selecting a file imports it at once; see HtmlFilesClick.
void TFCollega::buildHtmlTab() {
  TShtml = AddSheet(PageControl1, "TShtml", QStringLiteral("Nuova copiando pagina Html"));
  auto* split = new QSplitter(Qt::Horizontal, TShtml);
  split->setObjectName(QStringLiteral("SplitterHtml"));
  split->setChildrenCollapsible(false);
  auto* left = new QWidget(split);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  static const char* const htmlNames[7] = {"EditHtml",     "CercaHtml",    "HtmlFiles",   "BBackHtml",
                                           "SpeedButton1", "SpeedButton2", "SpeedButton3"};
  QHBoxLayout* htmlTools = fileListPane(left, lv, htmlNames, QStringLiteral("*.htm;*.html;"),
                                       {EditHtml, CercaHtml, HtmlFiles, BBackHtml, SpeedButton1, SpeedButton2, SpeedButton3});
  BTrovaHtml = QuietButton(left, "BTrovaHtml", QStringLiteral("Trova file..."));
  htmlTools->insertWidget(1, BTrovaHtml);

  auto* right = new QWidget(split);
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  auto* options = new QHBoxLayout;
  CBpreview = new QCheckBox(QStringLiteral("Preview"), right);
  CBpreview->setObjectName(QStringLiteral("CBpreview"));
  CBpreview->setChecked(true);
  CBfast = new QCheckBox(QStringLiteral("(fast)"), right);
  CBfast->setObjectName(QStringLiteral("CBfast"));
  BHyp = QuietButton(right, "BHyp", QStringLiteral("Da ipertesto..."));
  // This button and LabelHtml stay hidden until HtmlFilesClick finds a selected file marked as
  // coming from a hypertext.
  BHyp->hide();
  options->addWidget(CBpreview);
  options->addWidget(CBfast);
  options->addStretch(1);
  options->addWidget(BHyp);
  rv->addLayout(options);
  LabelHtml = new QLabel(right);
  LabelHtml->setObjectName(QStringLiteral("LabelHtml"));
  LabelHtml->setWordWrap(true);
  LabelHtml->hide();
  rv->addWidget(LabelHtml);
  PreviewHtml = makePreview(right, "PreviewHtml");
  rv->addWidget(PreviewHtml, 1);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  split->setSizes({360, 540});
  (new QVBoxLayout(TShtml))->addWidget(split);
  // One converter serves every import of this tab. It only points at the document it fills, so the
  // pointer is cleared whenever that document is destroyed.
  AEHtoHtml = std::make_unique<TAEHtoHtml>();
}

// Connects the widgets of the other-hypertext and HTML tabs. It reads PreviewMod too, so the
// template preview must have been created as well as the tabs built here.
void TFCollega::connectSourceTabs() {
  FileListAI->OnChange = [this](QObject*) { FileListAIClick(); };
  FileListAI->OnDirectoryChanged = [this](QObject*) { usedAI_ = true; };
  connect(CercaFileAI, &QPushButton::clicked, this, [this] { CercaFileAIClick(); });
  connect(BFileGoBack, &QPushButton::clicked, this, [this] { FileListAI->GoUp(); });
  connect(BTrovaFile, &QPushButton::clicked, this, [this] { BTrovaFileClick(); });
  connect(BTrovaHtml, &QPushButton::clicked, this, [this] { BTrovaFileClick(); });
  connect(AEHListViewAI, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (const TAEHoggetto* page = AEHListViewAI->SelectedObject()) {
      // The comparison avoids loading a page that is already shown, as happens when the preview's
      // own buttons led to the selection.
      if (PreviewAI->MainPageNumber() != page->Index()) PreviewAI->SetMainPageNumber(page->Index());
      // The address follows the selected page until the user types one; from then on linkEdited_
      // protects the typed text.
      if (!linkEdited_) ElinkAI->setText(AutomaticAddress());
    }
    UpdateOkButtons();
  });
  connect(AEHListViewAI, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (BOk->isEnabled()) BOkClick();
  });
  connect(BCercaAI, &QPushButton::clicked, this, [this] { BCercaAIClick(); });
  // Keeps the list in step with the preview's navigation: the buttons show a page first, then its
  // row is selected. A negative number means there is no page to select.
  auto selectShownAI = [this](int page) {
    if (page >= 0) AEHListViewAI->SelectRef(MakeRef(PageKind, page));
  };
  connect(BindAI, &QPushButton::clicked, this, [this, selectShownAI] { selectShownAI(PreviewAI->ShowLastVisited()); });
  connect(BCopAI, &QPushButton::clicked, this, [this, selectShownAI] { selectShownAI(PreviewAI->ShowCoverPage()); });
  connect(BSumAI, &QPushButton::clicked, this, [this, selectShownAI] { selectShownAI(PreviewAI->ShowSummaryPage()); });
  // textEdited is not emitted by setText, so filling in the automatic address does not count as an
  // edit.
  connect(ElinkAI, &QLineEdit::textEdited, this, [this] {
    linkEdited_ = true;
    UpdateOkButtons();
  });

  HtmlFiles->OnChange = [this](QObject*) { HtmlFilesClick(); };
  HtmlFiles->OnDirectoryChanged = [this](QObject*) { usedHtml_ = true; };
  connect(CercaHtml, &QPushButton::clicked, this, [this] { CercaHtmlClick(); });
  connect(BBackHtml, &QPushButton::clicked, this, [this] { HtmlFiles->GoUp(); });
  connect(CBpreview, &QCheckBox::clicked, this, [this] { CBpreviewClick(); });
  connect(CBfast, &QCheckBox::clicked, this, [this] { CBpreviewClick(); });
  connect(BHyp, &QPushButton::clicked, this, [this] { BHypClick(); });
  PreviewHtml->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) {
    // Only a target of kind shortObj is passed on; a link of another kind, or without a target,
    // arrives as nullptr.
    PreviewDoLink(target && target->Kind() == TOggettiHel::shortObj ? target : nullptr);
  };
  PreviewMod->OnDoLink = PreviewHtml->OnDoLink;
}

// --- tabs -------------------------------------------------------------------------------------------

void TFCollega::setNewPageCaptions() {
  const bool newOrPaste = MakesPage(Mode);
  const bool paste = PastesPage(Mode);
  const auto caption = [this](QWidget* page, const QString& text) {
    // A tab that is not in PageControl1 has index -1, which setTabText ignores, so no caption has
    // to check that its tab is present.
    PageControl1->setTabText(PageControl1->indexOf(page), text);
  };
  caption(TSlinkInternoC, newOrPaste ? QStringLiteral("Da pagina esistente")
                                     : QStringLiteral("Nuova pagina copiando esistente"));
  // Three cases in order: a mode that makes a page gets the short text, one that chooses a link
  // gets "Nuova copiando da altro ipertesto", and the rest "Nuova copiando altro ipertesto".
  caption(TSaltroIpertestoC, newOrPaste  ? QStringLiteral("Da altro ipertesto")
                             : ChoosesLink(Mode) ? QStringLiteral("Nuova copiando da altro ipertesto")
                                         : QStringLiteral("Nuova copiando altro ipertesto"));
  caption(TSmodelli, newOrPaste ? QStringLiteral("Da modello") : QStringLiteral("Nuova pagina da modello"));
  caption(TShtml, paste ? QStringLiteral("Da file Html") : QStringLiteral("Nuova copiando pagina Html"));
}

// Puts each shared panel in the tab that needs it. When neither copy tab is current both panels go
// back to their link tabs, so the result depends only on the current tab and the mode.
void TFCollega::moveSharedPanels() {
  const bool copyPage = onTab(TSlinkInternoC);
  moveInto(Panel_LI, copyPage ? TSlinkInternoC : TSlinkInterno);
  LabelLI->setText(Mode == ChooserMode::Anchor ? QStringLiteral("Scegli nella pagina l'ancora cui vuoi collegarti:")
                                               : QString::fromUtf8(copyPage ? CopiedText : ChosenText));
  const bool copyOther = onTab(TSaltroIpertestoC);
  moveInto(Panel_AI, copyOther ? TSaltroIpertestoC : TSaltroIpertesto);
  LabelAI->setText(QString::fromUtf8(copyOther ? CopiedText : ChosenText));
  // A copy stores no address, so the link row is shown only in the link tab.
  linkRowAI_->setVisible(!copyOther);
}

// Prepares the tab just entered. The starting folder is set on the first visit only, so later
// visits find the list where the user left it; what depends on the selection is refreshed each
// time.
void TFCollega::enterSourceTab() {
  if (onTab(TSzip)) {
    if (!enteredDisk_) {
      enteredDisk_ = true;
      const QString remembered = ReadOption(QStringLiteral("LinkFromDisk"));
      // A remembered folder that is missing or no longer exists fails isDir, and the document's
      // folder is used instead.
      QoFileListViewZip->SetDirectory(QFileInfo(remembered).isDir() ? remembered : documentFolder());
      usedDisk_ = false;
    }
    AEHListViewZip->Reload();
    // The album is preferred when it holds at least one file, otherwise the disk is shown.
    PageControlZip->setCurrentWidget(AEHListViewZip->topLevelItemCount() > 0 ? TSalbum : TSdisco);
    // Called directly because setCurrentWidget emits no signal when that inner tab was already the
    // current one.
    PageControlZipChange();
    return;
  }
  if (onTab(TSaltroIpertesto) || onTab(TSaltroIpertestoC)) {
    if (!enteredAI_) {
      enteredAI_ = true;
      // A link is made relative to the open document: its folder is where
      // the author looks first. A copy starts where the last one was taken.
      const QString remembered = ReadOption(QStringLiteral("LinkFromAI"));
      const bool saved = host_.Document && !aeh::AEHFileName(*host_.Document).isEmpty();
      // Link tab with a saved document: the document's folder, whatever was remembered. In the
      // other cases the remembered folder if it exists, else the document's. Both tabs share
      // enteredAI_ and the list, so the one entered first decides.
      FileListAI->SetDirectory(onTab(TSaltroIpertesto) && saved ? documentFolder()
                               : QFileInfo(remembered).isDir()   ? remembered
                                                                 : documentFolder());
      usedAI_ = false;
    }
    UpdateOtherHypertext(-1);
  } else if (onTab(TShtml)) {
    if (!enteredHtml_) {
      enteredHtml_ = true;
      const QString remembered = ReadOption(QStringLiteral("LinkFromH"));
      HtmlFiles->SetDirectory(QFileInfo(remembered).isDir() ? remembered : documentFolder());
      usedHtml_ = false;
    }
    HtmlFilesClick();
  }
}

// --- other hypertext -------------------------------------------------------------------------------

void TFCollega::FileListAIClick() {
  const int item = FileListAI->ItemIndex();
  const QString file = item >= 0 ? FileListAI->ItemFilePath(item) : QString();
  // A folder is opened by a double click; only a file is a choice.
  if (file.isEmpty()) return;
  usedAI_ = true;
  EditFileAI->setText(file);
  UpdateOtherHypertext(-1);
}

// Runs the selection handler itself after the search. If nothing matched, the index is -1 and the
// hypertext already loaded stays as it was.
void TFCollega::CercaFileAIClick() {
  searchFileList(*FileListAI, EditFileAI->text());
  FileListAIClick();
}

// The file goes in as the starting suggestion and comes out as the choice. FindFileHook, when set,
// replaces the dialog and receives neither mode nor caption. True means a path was really given.
bool TFCollega::findFile(int mode, QString& file, const QString& caption) {
  if (FindFileHook) return FindFileHook(file) && !file.isEmpty();
  file = FindFileDialog(this, mode, file, caption);
  return !file.isEmpty();
}

void TFCollega::BTrovaFileClick() {
  // One handler for both tabs: the HTML tab searches web pages.
  const bool html = PageControl1->currentWidget() == TShtml;
  QString file;
  if (!findFile(html ? 3 : 0, file)) return;
  if (html) {
    EditHtml->setText(file);
    // The path found takes the same route as a typed one: the search moves the list to its folder
    // and selects it, and the selection handler loads it.
    CercaHtmlClick();
  } else {
    EditFileAI->setText(file);
    CercaFileAIClick();
  }
}

void TFCollega::BCercaAIClick() { ListViewFindNext(AEHListViewAI, EditAI->text()); }

// --- files carried by the document -------------------------------------------------------------

QString TFCollega::SelectedDiskFile() const {
  const int item = QoFileListViewZip->ItemIndex();
  return item >= 0 ? QoFileListViewZip->ItemFilePath(item) : QString();
}

// The field also receives paths from list selections, so its text counts only while diskPathTyped_
// is set, and then only if it is the full path of an existing file.
QString TFCollega::TypedDiskFile() const { return diskPathTyped_ ? typedFilePath(EditFileZip->text()) : QString(); }

// A valid typed path wins over the selection. With "C:/dati/a.zip" typed and b.zip selected the
// result is a.zip; with just "a" typed it is b.zip.
QString TFCollega::DiskFileToTake() const {
  const QString typed = TypedDiskFile();
  return typed.isEmpty() ? SelectedDiskFile() : typed;
}

void TFCollega::EditFileZipEnter() {
  // The list shows the typed file's folder and selects it, or the next name
  // that holds the text.
  BCercaFileZipClick();
  // Only a full path confirms the dialog. A partial name such as "foto" stops at selecting the
  // next match, so the user can look at it or press Enter again.
  if (!TypedDiskFile().isEmpty() && BOk->isEnabled()) BOkClick();
}

void TFCollega::PageControlZipChange() {
  // The check box goes with the inner tab shown: on the disk it is applied
  // to the file when it is added; in the album it shows the selected
  // object's flag.
  QWidget* inner = PageControlZip->currentWidget();
  if (CBnoask->parentWidget() != inner) {
    if (QLayout* old = CBnoask->parentWidget() ? CBnoask->parentWidget()->layout() : nullptr) old->removeWidget(CBnoask);
    // setParent hides the box, so it has to be shown again once it is in the new layout. Each
    // inner tab must have a layout for this.
    CBnoask->setParent(inner);
    inner->layout()->addWidget(CBnoask);
    CBnoask->show();
  }
  if (inner == TSdisco) {
    CBnoask->setEnabled(true);
  } else {
    const TAEHoggetto* file = AEHListViewZip->SelectedObject();
    // Without a selected object there is no flag to show, so the box is disabled and keeps its
    // last state.
    CBnoask->setEnabled(file != nullptr);
    if (file) CBnoask->setChecked(file->Record().u8(rec::file::RunAtOnce) == 1);
  }
  UpdateOkButtons();
}

void TFCollega::QoFileListViewZipClick() {
  const QString file = SelectedDiskFile();
  if (!file.isEmpty()) {
    usedDisk_ = true;
    // The field keeps what the author is typing.
    if (focusWidget() != EditFileZip) {
      EditFileZip->setText(file);
      // The text now comes from the list, so TypedDiskFile must no longer take it for a typed
      // path.
      diskPathTyped_ = false;
    }
  }
  UpdateOkButtons();
}

void TFCollega::BCercaFileZipClick() {
  searchFileList(*QoFileListViewZip, EditFileZip->text());
  // Called here as well so that the field and the OK buttons follow the new selection, or the lack
  // of one.
  QoFileListViewZipClick();
}

void TFCollega::FilterComboBoxZipClic() {
  const QString mask = FilterComboBoxZip->currentData().toString();
  if (mask.isEmpty()) return;
  QoFileListViewZip->SetMask(mask);
  QoFileListViewZip->Refresh();
  // A new mask can remove the selected file from the list, so the selection is read again
  // afterwards.
  QoFileListViewZipClick();
}

TAEHoggetto* TFCollega::AddDiskFile() { return AddDiskFile(SelectedDiskFile()); }

// Adds a file to the document, gives it the CBnoask flag and selects it in the reloaded album.
// Returns nullptr, with nothing added, when there is no document, no path or the document refuses
// the file.
TAEHoggetto* TFCollega::AddDiskFile(const QString& path) {
  if (!host_.Document || path.isEmpty()) return nullptr;
  // A file gone since the list was read is reported by the document, and the
  // list is read again so that it no longer offers it.
  TAEHoggetto* file = aeh::AddFileObject(*host_.Document, path);
  if (!file) {
    QoFileListViewZip->Refresh();
    QoFileListViewZipClick();
    return nullptr;
  }
  ApplyFileObject(*file, FileObjectValue{CBnoask->isChecked()});
  AEHListViewZip->Reload();
  AEHListViewZip->SelectRef(file->GetRef());
  return file;
}

void TFCollega::BbrowseImageClick() {
  QString file;
  bool chosen = false;
  // The hook, when set, answers in place of the file dialog; the rest of the method is the same
  // for both.
  if (BrowseFileHook) {
    chosen = BrowseFileHook(file);
  } else {
    TQoOpenDialog dialog(this);
    dialog.SetOwnerWindow(this);
    dialog.SetFilter(QString::fromUtf8(DiskFileFilter));
    dialog.SetOptions(ofHideReadOnly | ofFileMustExist | ofPathMustExist);
    dialog.SetInitialDir(documentFolder());
    chosen = dialog.Execute();
    file = dialog.FileName();
  }
  if (!chosen || file.isEmpty()) return;
  // A file chosen here is added and confirmed in one step, without going through the OK button. If
  // it cannot be added the chooser stays open.
  TAEHoggetto* object = AddDiskFile(file);
  if (!object) return;
  Chosen = object;
  fireOnLink(object);
  ChangePage = 0;
  accept();
}

void TFCollega::BcercaZipClick() { ListViewFindNext(AEHListViewZip, EditZip->text()); }

void TFCollega::throwAway(TAEHListView* list) {
  // The objects are collected before the deletion, and the list is reloaded after it so that no
  // row refers to an object that is gone. An empty selection, or a host without the callback,
  // changes nothing.
  std::vector<TAEHoggetto*> objects;
  list->GetSelectedObjects(objects);
  if (objects.empty() || !host_.DeleteAlbumObjects) return;
  host_.DeleteAlbumObjects(objects);
  list->Reload();
}

void TFCollega::BCestinaFileClick() {
  throwAway(AEHListViewZip);
  // The selection went with the deleted objects, so CBnoask has to be updated along with the OK
  // buttons.
  PageControlZipChange();
}

void TFCollega::BcestinaInternetClick() {
  throwAway(AEHListViewInt);
  UpdateOkButtons();
}

// --- HTML file -------------------------------------------------------------------------------------

void TFCollega::CercaHtmlClick() {
  searchFileList(*HtmlFiles, EditHtml->text());
  HtmlFilesClick();
}

void TFCollega::HtmlFilesClick() {
  const int item = HtmlFiles->ItemIndex();
  const QString file = item >= 0 ? HtmlFiles->ItemFilePath(item) : QString();
  if (!file.isEmpty()) usedHtml_ = true;
  // True when this file is already imported in the present mode. The key is the path, plus "|fast"
  // for a quick import: "C:/a.htm|fast" does not match "C:/a.htm", so switching CBfast leads to a
  // new import.
  const bool again = file == htmlFile_ && aehSetHtml_ &&
                     importedHtml_ == file + (CBfast->isChecked() ? QStringLiteral("|fast") : QString());
  htmlFile_ = file;

  int pageId = 0;
  QString marked;
  if (!file.isEmpty()) TAEHtoHtml::ReadPageMarker(file, pageId, marked);
  // The marker is read for each selection, even with the preview off, so that the notice and "Da
  // ipertesto" do not depend on an import. BHypClick later uses the file and page kept here.
  markedFile_ = markedHypertextFile(file, marked);
  markedPage_ = pageId;
  LabelHtml->setVisible(!marked.isEmpty());
  BHyp->setVisible(!marked.isEmpty());
  if (!marked.isEmpty()) {
    LabelHtml->setText(QStringLiteral("Questa pagina html è marcata come appartenente all'ipertesto  \"") + marked +
                       QStringLiteral("\" E' preferibile prelevare la pagina direttamente dall'ipertesto in "
                                      "questione, usando il pulsante \"Da ipertesto\""));
  }

  if (!again) {
    // The preview and the converter let go of the document before it is destroyed; in the other
    // order they would hold a dangling pointer. Without a new import the preview then stays empty.
    PreviewHtml->SetLinkedAEHset(nullptr);
    AEHtoHtml->LinkedAEHset = nullptr;
    aehSetHtml_.reset();
    importedHtml_.clear();
    if (QFileInfo(file).isFile() && CBpreview->isChecked()) importHtml(file, CBfast->isChecked());
  }
  UpdateOkButtons();
}

void TFCollega::CBpreviewClick() {
  // Clearing the key makes the comparison in HtmlFilesClick fail, so the file is imported again,
  // or the preview emptied if it was switched off.
  importedHtml_.clear();
  HtmlFilesClick();
}

// Imports a file into a new private document and shows its first page. Returns true only if the
// preview really has a text box afterwards, since copySource needs one to copy from.
bool TFCollega::importHtml(const QString& file, bool fast) {
  // Both users are detached first, because the assignment below destroys the previous document.
  PreviewHtml->SetLinkedAEHset(nullptr);
  AEHtoHtml->LinkedAEHset = nullptr;
  aehSetHtml_ = aeh::MakeDocument();
  aeh::New(*aehSetHtml_);
  // The private document takes the view factories of the open one, or an empty set when no
  // document is open.
  aeh::ViewFactories(*aehSetHtml_) = host_.Document ? aeh::ViewFactories(*host_.Document) : ObjectViewFactories{};
  AEHtoHtml->LinkedAEHset = aehSetHtml_.get();
  AEHtoHtml->ImpPreview = fast;
  AEHtoHtml->OnExpProgress = nullptr;
  int first = -1;
  try {
    first = AEHtoHtml->ImportFiles(QStringList{file}, false);
  } catch (...) {
    absorbFailure("an HTML file that cannot be read shows no page");
    first = -1;
  }
  // Recorded after a failure too, so that selecting the same unreadable file again in the same
  // mode does not repeat the attempt.
  importedHtml_ = file + (fast ? QStringLiteral("|fast") : QString());
  PreviewHtml->SetLinkedAEHset(aehSetHtml_.get());
  if (first < 0) return false;
  PreviewHtml->SetMainPageNumber(first);
  return link_chooser::boxShowing(PreviewHtml, -1) != nullptr;
}

void TFCollega::BHypClick() {
  QString file = markedFile_;
  if (file.isEmpty()) return;
  if (!QFileInfo(file).isFile()) {
    // Searched by its name, from the folder it was in.
    QString found = file;
    if (!findFile(0, found, QStringLiteral("File non trovato. Ricerca file:"))) return;
    file = QFileInfo(found).absoluteFilePath();
    // Remembered so that another click goes straight to the file found; selecting an HTML file
    // sets it afresh.
    markedFile_ = file;
  }
  GoToHypertextPage(file, markedPage_);
}

// --- the new page ----------------------------------------------------------------------------------

void TFCollega::releasePrivateDocuments() {
  for (TInsiemeCornici* p : {PreviewAI, PreviewMod, PreviewHtml}) p->SetLinkedAEHset(nullptr);
  AEHListViewAI->SetLinkedAEHset(nullptr);
  AEHListViewAI->clear();
  if (AEHtoHtml) AEHtoHtml->LinkedAEHset = nullptr;
  aehSetAI_.reset();
  aehSetMod_.reset();
  aehSetHtml_.reset();
  loadedAI_.clear();
  loadedMod_.clear();
  importedHtml_.clear();
}

// Finds the box whose text will be copied, according to the current tab; nullptr means there is
// nothing to copy. sameDocument becomes true only for a page of the open document, as the other
// sources are separate documents whose objects must travel with the text.
TAEHbox* TFCollega::copySource(bool& sameDocument) {
  sameDocument = false;
  if (onTab(TSlinkInternoC)) {
    if (!AEHListViewPag->SelectedObject()) return nullptr;
    // The page's own objects are referred to, not copied. The page being
    // edited is copied from the editor, as the live preview shows it.
    sameDocument = true;
    if (ShowsLivePreview()) {
      // Falls back to the preview below when the editor has no box showing that page.
      if (TAEHbox* edited = boxShowing(host_.MainEditor, previewedPage_)) return edited;
    }
    return boxShowing(Preview, previewedPage_);
  }
  if (onTab(TSaltroIpertestoC)) return aehSetAI_ ? boxShowing(PreviewAI, PreviewAI->MainPageNumber()) : nullptr;
  if (onTab(TSmodelli)) return aehSetMod_ ? boxShowing(PreviewMod, PreviewMod->MainPageNumber()) : nullptr;
  if (!onTab(TShtml) || !QFileInfo(htmlFile_).isFile()) return nullptr;
  // A quick preview is not good enough to copy from, so the file is imported again in full. With a
  // full preview already present this is skipped and its box is used directly.
  if (!CBpreview->isChecked() || CBfast->isChecked()) {
    // The preview was quick or absent: the page is read now, whole.
    if (ReadOption(QStringLiteral("impHTML")) != QLatin1String("1")) {
      MsgInfo(QStringLiteral("Questo programma non è stato pensato per l'import HTML. Potreste quindi ottenere "
                             "risultati migliori facendo Copia e incolla da browser."));
      WriteOption(QStringLiteral("impHTML"), QStringLiteral("1"));
    }
    if (!importHtml(htmlFile_, false)) return nullptr;
  }
  return aehSetHtml_ ? boxShowing(PreviewHtml, PreviewHtml->MainPageNumber()) : nullptr;
}

TAEHoggetto* TFCollega::makeNewPage() {
  if (!host_.Document) return nullptr;
  TAEHoggetto* page = addEmptyPage(*host_.Document);
  if (!page) return nullptr;
  NewPage = page->Index();
  fireOnLink(page);
  // commitNewPage looks for the new page's box in the main editor, and finds it only if the host
  // shows the page here.
  if (host_.ShowPage) host_.ShowPage(NewPage);
  return page;
}

// Carries out the choice of a new page or of a paste. False keeps the chooser open, when the
// source has no box or the page could not be created; true means there is nothing more to do.
bool TFCollega::commitNewPage() {
  const bool paste = PastesPage(Mode);
  if (onTab(TSvuota)) {
    // An empty page needs no source. When pasting, it leaves the current page as it is.
    if (!paste) makeNewPage();
    return true;
  }
  bool sameDocument = false;
  TAEHbox* source = copySource(sameDocument);
  // A source that shows no page gives nothing: the chooser stays open.
  if (!source) return false;
  QBuffer fragment, background;
  // The copy must precede makeNewPage: the source can be a box of the main editor itself, which
  // then turns to the new page. From here on only the buffers are used.
  copyBox(*source, sameDocument, fragment, background);
  TAEHbox* target = nullptr;
  if (paste) {
    target = host_.MainEditor ? host_.MainEditor->CurrentBox() : nullptr;
  } else {
    if (!makeNewPage()) return false;
    target = boxShowing(host_.MainEditor, NewPage);
  }
  // Without a box to fill the work still counts as done, because a new page has already been
  // registered by now.
  if (!target) return true;
  // A source without text skips the paste, but its background can still be applied below.
  if (fragment.size() > 0) {
    TAEHTextAttributes attributes(*target);
    attributes.PasteFragment(fragment, QStringLiteral("Copio pagina da preesistente"), true);
  }
  // A new page takes the source's background in any case; a page that is pasted into keeps its own
  // unless CBsfondo is checked.
  if (!paste || CBsfondo->isChecked()) target->LoadBackground(background);
  // The paste can leave the caret away from the start, so a new page is brought back to its
  // beginning; a paste leaves the caret where it ended.
  if (!paste && host_.MainEditor) host_.MainEditor->CaretToPageStart();
  return true;
}
