// The reader window's menus, toolbars, status bar, remarks pane and the page
// editor's context menu. The window carries only what a reader uses: nothing
// that edits or saves a document is built.

#include "reader/widgets/reader_window.h"

#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "foundation/option_store.h"
#include "foundation/widgets/tool_bar.h"
#include "reader/reader_window_settings.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>

namespace {

QAction* item(QObject* owner, const char* name, const QString& text, const QKeySequence& keys = {}) {
  auto* action = new QAction(text, owner);
  action->setObjectName(QString::fromLatin1(name));
  if (!keys.isEmpty()) action->setShortcut(keys);
  return action;
}

// The desktop's icon of that name, else its symbolic variant (the themes
// that carry only those), else none (the button shows its text).
QIcon themed(const char* name) {
  const QString plain = QString::fromLatin1(name);
  if (QIcon::hasThemeIcon(plain)) return QIcon::fromTheme(plain);
  return QIcon::fromTheme(plain + QStringLiteral("-symbolic"));
}

// Without a desktop that names its icon theme, the distribution's own.
void chooseIconTheme() {
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                         QStandardPaths::LocateDirectory))
    if (!paths.contains(folder)) paths << folder;
  QIcon::setThemeSearchPaths(paths);
  if (!QIcon::hasThemeIcon(QStringLiteral("document-open")) &&
      !QIcon::hasThemeIcon(QStringLiteral("document-open-symbolic")))
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

} // namespace

void TMainForm::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));

  FileMenu = bar->addMenu(QStringLiteral("&File"));
  FileMenu->setObjectName(QStringLiteral("FileMenu"));
  FileOpenItem = item(this, "FileOpenItem", QStringLiteral("&Apri..."), Qt::CTRL | Qt::Key_F12);
  connect(FileOpenItem, &QAction::triggered, this, [this] { guarded([this] { FileOpen(); }); });
  AutomaticUpdate1 = item(this, "AutomaticUpdate1", QStringLiteral("&Aggiornamento automatico..."));
  SemiAutomaticUpdate1 = item(this, "SemiAutomaticUpdate1", QStringLiteral("Aggiornamento &semiautomatico..."));
  AutomaticUpdate1->setVisible(false);
  SemiAutomaticUpdate1->setVisible(false);
  connect(AutomaticUpdate1, &QAction::triggered, this, [this] { guarded([this] { AutomaticUpdate1Click(); }); });
  connect(SemiAutomaticUpdate1, &QAction::triggered, this,
          [this] { guarded([this] { SemiAutomaticUpdate1Click(); }); });
  Impostastampante1 = item(this, "Impostastampante1", QStringLiteral("I&mposta stampante..."));
  connect(Impostastampante1, &QAction::triggered, this, [this] { guarded([this] { Impostastampante1Click(); }); });
  Impostamargini1 = item(this, "Impostamargini1", QStringLiteral("Imposta mar&gini..."));
  connect(Impostamargini1, &QAction::triggered, this, [this] { guarded([this] { Impostamargini1Click(); }); });
  FilePrintItem = item(this, "FilePrintItem", QStringLiteral("Stam&pa..."), QKeySequence::Print);
  connect(FilePrintItem, &QAction::triggered, this, [this] { guarded([this] { FilePrint(); }); });
  Stampacorrente1 = item(this, "Stampacorrente1", QStringLiteral("Stampa &corrente"));
  connect(Stampacorrente1, &QAction::triggered, this, [this] { guarded([this] { Stampacorrente1Click(); }); });
  Stampatutte1 = item(this, "Stampatutte1", QStringLiteral("Stampa tutte"));
  connect(Stampatutte1, &QAction::triggered, this, [this] { guarded([this] { Stampatutte1Click(); }); });
  Opzionidistampa1 = item(this, "Opzionidistampa1", QStringLiteral("Opzioni di stampa..."));
  connect(Opzionidistampa1, &QAction::triggered, this, [this] { guarded([this] { Opzionidistampa1Click(); }); });
  FileExitItem = item(this, "FileExitItem", QStringLiteral("&Esci"), Qt::ALT | Qt::Key_X);
  connect(FileExitItem, &QAction::triggered, this, [this] { FileExit(); });
  FileMenu->addAction(FileOpenItem);
  FileMenu->addAction(AutomaticUpdate1);
  FileMenu->addAction(SemiAutomaticUpdate1);
  FileMenu->addSeparator();
  for (QAction* print : {Impostastampante1, Impostamargini1, FilePrintItem, Stampacorrente1, Stampatutte1,
                         Opzionidistampa1})
    FileMenu->addAction(print);
  FileMenu->addSeparator();
  FileMenu->addAction(FileExitItem);
  Nrecent = FileMenu->addSeparator();
  Nrecent->setObjectName(QStringLiteral("Nrecent"));

  CopiaMenu = bar->addMenu(QStringLiteral("C&opia"));
  CopiaMenu->setObjectName(QStringLiteral("CopiaMenu"));
  EditCopyItem = item(this, "EditCopyItem", QStringLiteral("&Copia"), Qt::CTRL | Qt::Key_Insert);
  EditCopyItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence::Copy});
  connect(EditCopyItem, &QAction::triggered, this, [this] { guarded([this] { EditCopy(); }); });
  Selezionabrano1 = item(this, "Selezionabrano1", QStringLiteral("&Seleziona tutto"), Qt::CTRL | Qt::Key_F2);
  connect(Selezionabrano1, &QAction::triggered, this, [this] { guarded([this] { Selezionabrano1Click(); }); });
  CopiaMenu->addAction(EditCopyItem);
  CopiaMenu->addAction(Selezionabrano1);

  CercaMenu = bar->addMenu(QStringLiteral("&Cerca"));
  CercaMenu->setObjectName(QStringLiteral("CercaMenu"));
  Cerca1 = item(this, "Cerca1", QStringLiteral("&Cerca..."), Qt::CTRL | Qt::Key_F);
  connect(Cerca1, &QAction::triggered, this, [this] { guarded([this] { Cerca1Click(); }); });
  Ripetiultimaricerca1 =
      item(this, "Ripetiultimaricerca1", QStringLiteral("&Ripeti ultima ricerca nella pagina"), Qt::Key_F3);
  connect(Ripetiultimaricerca1, &QAction::triggered, this,
          [this] { guarded([this] { Ripetiultimaricerca1Click(); }); });
  Ripetinellipertesto1 = item(this, "Ripetinellipertesto1", QStringLiteral("Ripeti nell'&ipertesto"), Qt::Key_F4);
  connect(Ripetinellipertesto1, &QAction::triggered, this,
          [this] { guarded([this] { Ripetinellipertesto1Click(); }); });
  Cercaperparolachiave1 =
      item(this, "Cercaperparolachiave1", QStringLiteral("Cerca per parola c&hiave..."), Qt::CTRL | Qt::Key_F3);
  connect(Cercaperparolachiave1, &QAction::triggered, this,
          [this] { guarded([this] { CercaKeyButtonClick(true); }); });
  Cercaconoperatori1 = item(this, "Cercaconoperatori1", QStringLiteral("Cerca con &operatori..."));
  connect(Cercaconoperatori1, &QAction::triggered, this, [this] { guarded([this] { Cerca1Click(); }); });
  for (QAction* search : {Cerca1, Ripetiultimaricerca1, Ripetinellipertesto1, Cercaperparolachiave1,
                          Cercaconoperatori1})
    CercaMenu->addAction(search);

  IpertestoMenu = bar->addMenu(QStringLiteral("&Ipertesto"));
  IpertestoMenu->setObjectName(QStringLiteral("IpertestoMenu"));
  Copertina1 = item(this, "Copertina1", QStringLiteral("&Copertina"));
  connect(Copertina1, &QAction::triggered, this, [this] { guarded([this] { CopertinaClick(); }); });
  Sommario1 = item(this, "Sommario1", QStringLiteral("&Sommario"));
  connect(Sommario1, &QAction::triggered, this, [this] { guarded([this] { SommarioClick(); }); });
  Mostracornici1 = item(this, "Mostracornici1", QStringLiteral("&Mostra cornici"));
  Mostracornici1->setCheckable(true);
  Mostracornici1->setChecked(true);
  AddShowremarks1 = item(this, "AddShowremarks1", QStringLiteral("Aggiungi/Mostra c&ommenti"));
  AddShowremarks1->setCheckable(true);
  connect(AddShowremarks1, &QAction::triggered, this, [this] { guarded([this] { AddShowremarks1Click(); }); });
  ZoomPiu1 = item(this, "ZoomPiu1", QStringLiteral("Zoom &+"), Qt::CTRL | Qt::Key_Plus);
  connect(ZoomPiu1, &QAction::triggered, this, [this] { guarded([this] { ZoomIn(); }); });
  ZoomMeno1 = item(this, "ZoomMeno1", QStringLiteral("Zoom &-"), Qt::CTRL | Qt::Key_Minus);
  connect(ZoomMeno1, &QAction::triggered, this, [this] { guarded([this] { ZoomOut(); }); });
  Precedente1 = item(this, "Precedente1", QStringLiteral("&Precedente"), Qt::ALT | Qt::Key_Left);
  Precedente1->setEnabled(false);
  connect(Precedente1, &QAction::triggered, this, [this] { guarded([this] { BPrecedenteClick(); }); });
  Seguente1 = item(this, "Seguente1", QStringLiteral("S&eguente"), Qt::ALT | Qt::Key_Right);
  Seguente1->setEnabled(false);
  connect(Seguente1, &QAction::triggered, this, [this] { guarded([this] { BseguenteClick(); }); });
  for (QAction* entry : {Copertina1, Sommario1, Mostracornici1, AddShowremarks1}) IpertestoMenu->addAction(entry);
  IpertestoMenu->addSeparator();
  IpertestoMenu->addAction(ZoomPiu1);
  IpertestoMenu->addAction(ZoomMeno1);
  IpertestoMenu->addSeparator();
  IpertestoMenu->addAction(Precedente1);
  IpertestoMenu->addAction(Seguente1);

  HelpMenu = bar->addMenu(QStringLiteral("&?"));
  HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
  Skin1 = item(this, "Skin1", QStringLiteral("&Skin"));
  Skin1->setCheckable(true);
  connect(Skin1, &QAction::triggered, this, [this] { guarded([this] { Skin1Click(); }); });
  Informazioni1 = item(this, "Informazioni1", QStringLiteral("&Informazioni..."));
  connect(Informazioni1, &QAction::triggered, this, [this] { guarded([this] { Informazioni1Click(); }); });
  Opzioniemail1 = item(this, "Opzioniemail1", QStringLiteral("Opzioni &email..."));
  connect(Opzioniemail1, &QAction::triggered, this, [this] { guarded([this] { Opzioniemail1Click(); }); });
  HelpMenu->addAction(Skin1);
  HelpMenu->addAction(Informazioni1);
  HelpMenu->addAction(Opzioniemail1);
}

void TMainForm::buildToolbars() {
  chooseIconTheme();
  ToolbarFile = new TQoToolBar97(QStringLiteral("Principale"), this);
  ToolbarFile->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolbarFile->setObjectName(QStringLiteral("ToolbarFile"));
  addToolBar(Qt::TopToolBarArea, ToolbarFile);
  BPrecedente = ToolbarFile->addAction(themed("go-previous"), QStringLiteral("Precedente"));
  BPrecedente->setObjectName(QStringLiteral("BPrecedente"));
  BPrecedente->setEnabled(false);
  connect(BPrecedente, &QAction::triggered, this, [this] { guarded([this] { BPrecedenteClick(); }); });
  Bseguente = ToolbarFile->addAction(themed("go-next"), QStringLiteral("Seguente"));
  Bseguente->setObjectName(QStringLiteral("Bseguente"));
  Bseguente->setEnabled(false);
  connect(Bseguente, &QAction::triggered, this, [this] { guarded([this] { BseguenteClick(); }); });
  ToolbarFile->addSeparator();
  BFileOpen = ToolbarFile->addAction(themed("document-open"), QStringLiteral("Apri"));
  BFileOpen->setObjectName(QStringLiteral("BFileOpen"));
  connect(BFileOpen, &QAction::triggered, this, [this] { guarded([this] { FileOpen(); }); });
  PrintButton = ToolbarFile->addAction(themed("document-print"), QStringLiteral("Stampa"));
  PrintButton->setObjectName(QStringLiteral("PrintButton"));
  connect(PrintButton, &QAction::triggered, this, [this] { guarded([this] { FilePrint(); }); });
  ToolbarFile->addSeparator();
  CoverButton = ToolbarFile->addAction(themed("go-home"), QStringLiteral("Copertina"));
  CoverButton->setObjectName(QStringLiteral("CoverButton"));
  connect(CoverButton, &QAction::triggered, this, [this] { guarded([this] { CopertinaClick(); }); });
  SummaryButton = ToolbarFile->addAction(themed("view-list-bullet"), QStringLiteral("Sommario"));
  SummaryButton->setObjectName(QStringLiteral("SummaryButton"));
  connect(SummaryButton, &QAction::triggered, this, [this] { guarded([this] { SommarioClick(); }); });
  CercaKeyButton = ToolbarFile->addAction(themed("edit-find"), QStringLiteral("Cerca"));
  CercaKeyButton->setObjectName(QStringLiteral("CercaKeyButton"));
  connect(CercaKeyButton, &QAction::triggered, this, [this] { guarded([this] { CercaKeyButtonClick(false); }); });
  NestedButton = ToolbarFile->addAction(themed("view-dual"), QStringLiteral("Mostra cornici"));
  NestedButton->setObjectName(QStringLiteral("NestedButton"));
  NestedButton->setCheckable(true);
  NestedButton->setChecked(true);
  connect(NestedButton, &QAction::triggered, this, [this] { guarded([this] { NestedButtonClick(); }); });
  connect(Mostracornici1, &QAction::triggered, this, [this](bool checked) {
    NestedButton->setChecked(checked);
    guarded([this] { NestedButtonClick(); });
  });
  for (QAction* action : ToolbarFile->actions())
    if (!action->isSeparator()) action->setToolTip(action->text());

  ToolbarHistory = new TQoToolBar97(QStringLiteral("Pagine visitate"), this);
  ToolbarHistory->setObjectName(QStringLiteral("ToolbarHistory"));
  addToolBar(Qt::TopToolBarArea, ToolbarHistory);
  HistoryCombo = new QComboBox(ToolbarHistory);
  HistoryCombo->setObjectName(QStringLiteral("HistoryCombo"));
  HistoryCombo->setToolTip(QStringLiteral("URL"));
  HistoryCombo->setMinimumContentsLength(30);
  HistoryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ToolbarHistory->addWidget(HistoryCombo);
  connect(HistoryCombo, &QComboBox::activated, this, [this](int index) {
    if (!ProgrammaticPageChange) guarded([this, index] { HistoryComboClick(index); });
  });
}

void TMainForm::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  const int widths[3] = {75, 250, 50};
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(bar);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels[i]->setMinimumWidth(widths[i]);
    StatusPanels[i]->setFrameShape(QFrame::StyledPanel);
    if (i == 1) StatusPanels[i]->setAlignment(Qt::AlignCenter);
    bar->addWidget(StatusPanels[i], i == 1 ? 1 : 0);
  }
}

void TMainForm::buildRemarksPane() {
  RemarksPane = new QPlainTextEdit(PanelSottoInsiemeCornici);
  RemarksPane->setObjectName(QStringLiteral("RemarksPane"));
  RemarksPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RemarksPane->setReadOnly(true);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->size().width() : 1024;
  const int stored = ReadOption(QStringLiteral("WRemark")).toInt();
  RemarksPane->setFixedWidth(stored > 10 && stored < screenWidth - 100 ? stored : 200);
  RemarksPane->hide();
  auto* splitter = new QFrame(PanelSottoInsiemeCornici);
  splitter->setObjectName(QStringLiteral("RemarksSplitter"));
  splitter->setFrameShape(QFrame::VLine);
  splitter->setFixedWidth(3);
  splitter->hide();
  RemarksSplitter = splitter;
  auto* layout = static_cast<QHBoxLayout*>(PanelSottoInsiemeCornici->layout());
  layout->addWidget(RemarksPane);
  layout->addWidget(RemarksSplitter);
}

void TMainForm::buildContextMenu() {
  PopupReader = new QMenu(this);
  PopupReader->setObjectName(QStringLiteral("PopupReader"));
  Selezionatutto3 = item(this, "Selezionatutto3", QStringLiteral("&Seleziona brano in casella"));
  connect(Selezionatutto3, &QAction::triggered, this, [this] { guarded([this] { Selezionatutto3Click(); }); });
  CopiaSfondo1 = item(this, "CopiaSfondo1", QStringLiteral("Copia s&fondo in cartella appunti"));
  connect(CopiaSfondo1, &QAction::triggered, this, [this] { guarded([this] { CopiaSfondoClick(); }); });
  Resize1 = item(this, "Resize1", QStringLiteral("&Ridimensiona"));
  Resize1->setCheckable(true);
  connect(Resize1, &QAction::triggered, this, [this] { guarded([this] { Resize1Click(); }); });
  PopupReader->addAction(EditCopyItem);
  PopupReader->addAction(Selezionatutto3);
  PopupReader->addAction(CopiaSfondo1);
  Saveas1 = item(this, "Saveas1", QStringLiteral("&Salva come..."));
  connect(Saveas1, &QAction::triggered, this, [this] { guarded([this] { Saveas1Click(); }); });
  PopupReader->addAction(Saveas1);
  // Offered on pictures only.
  connect(PopupReader, &QMenu::aboutToShow, this, [this] {
    QObject* control = PopupComponent(PopupReader);
    Saveas1->setVisible(qobject_cast<TMyyImage*>(control) || qobject_cast<TMyyZona*>(control));
  });
  PopupReader->addSeparator();
  PopupReader->addAction(Resize1);
  PopupReader->addAction(FilePrintItem);
  PopupReader->addAction(Informazioni1);
  PopupReader->addSeparator();
  PopupReader->addAction(FileExitItem);
  // Every box and view of the page offers the same reader's menu; the
  // special-link and file-link menus of the boxes keep their follow entries.
  for (QPointer<QMenu>* menu : {&Editor->PopupInactive, &Editor->PopupTable, &Editor->PopupTableChild,
                                &Editor->PopupFrameChild, &Editor->PopupFrame, &Editor->PopupImage,
                                &Editor->PopupMapZone, &Editor->PopupButton, &Editor->PopupMultimedia,
                                &Editor->PopupInput, &Editor->PopupDin, &Editor->PopupFormStart,
                                &Editor->PopupFloating, &Editor->PopupComment, &Editor->PopupJava})
    *menu = PopupReader;
}

void TMainForm::rebuildRecentMenu() {
  for (QAction* recent : RecentItems) {
    FileMenu->removeAction(recent);
    delete recent;
  }
  RecentItems.clear();
  for (const QString& file : RecentFiles) {
    auto* recent = new QAction(file, FileMenu);
    connect(recent, &QAction::triggered, this, [this, file] { guarded([this, file] { OpenPublication(file); }); });
    FileMenu->addAction(recent);
    RecentItems.push_back(recent);
  }
  Nrecent->setVisible(!RecentFiles.isEmpty());
}
