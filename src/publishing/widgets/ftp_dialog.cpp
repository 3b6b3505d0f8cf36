// TFftp: the form, its tabs and the handlers that are not publishing or
// configurations (ftp_dialog_publish.cpp, ftp_dialog_config.cpp).

#include "publishing/widgets/ftp_dialog.h"

#include "converters/html_export.h"
#include "converters/widgets/exported_files_view.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/property_form.h"
#include "foundation/widgets/property_rows.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/url_label.h"
#include "publishing/ftp_configurations.h"
#include "platform/code_page.h"
#include "platform/process.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the FTP publishing dialog's three tabs (site pages, document transfer, server settings)
// and runs it from showing to closing. The constructor creates the controls and two shared timers;
// FormShow picks the tabs by Mode, then a delayed tick calls BconnettiClick, which logs in and
// opens the remote start folder. Two sets of remote list, combo and bar exist, one per transfer
// tab, and a list has to be used with the bar of its own set. A folder change in the first list
// reads the server's version and from it ticks the pages to send. Closing passes through done,
// which asks about running operations and drops both connections.
const char* const FormKey = "Fftp";

// Shows "#" for each character of a password.
class HashPasswordStyle : public QProxyStyle {
 public:
  // The hint's result is the UTF-16 code of the character to draw, so returning u'#' is enough.
  // Other hints go on to the proxied style, which keeps the field looking like its neighbours.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return u'#';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QLineEdit* passwordEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(79);
  auto* style = new HashPasswordStyle;
  // QWidget::setStyle does not take ownership of the style, so the edit is made its parent and the
  // two are destroyed together. Without this each password field would leak its style.
  style->setParent(edit);
  edit->setStyle(style);
  return edit;
}

QToolButton* toolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  return b;
}

// Three buttons that switch a list between icons, a list and a report.
template <typename List>
void connectViewButtons(QToolButton* icons, QToolButton* list, QToolButton* report, List* view) {
  // These captions replace the icons set by toolButton: the text-only style below hides a button's
  // icon. The list is the context object of the connections, so they end when it is destroyed.
  icons->setText(QStringLiteral("Icone"));
  list->setText(QStringLiteral("Lista"));
  report->setText(QStringLiteral("Dettagli"));
  for (QToolButton* b : {icons, list, report}) b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QObject::connect(icons, &QToolButton::clicked, view, [view] { view->SetViewStyle(vsIcon); });
  QObject::connect(list, &QToolButton::clicked, view, [view] { view->SetViewStyle(vsList); });
  QObject::connect(report, &QToolButton::clicked, view, [view] { view->SetViewStyle(vsReport); });
}

// A handler of a control: a failure (an FTP operation asked for while one
// runs, a file that cannot be read) is reported, never left to the event loop.
template <typename F>
auto guarded(F work) {
  // The returned lambda holds its own copy of the work, so it can outlive the call that built it,
  // as a connected slot must. Exception texts are read in the local 8-bit encoding; anything not
  // derived from std::exception gets the bare "Errore". Since nothing escapes, a caller cannot
  // tell from outside that the work failed.
  return [work] {
    try {
      work();
    } catch (const std::exception& e) {
      MsgError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
      MsgError(QStringLiteral("Errore"));
    }
  };
}

} // namespace

TFftp::TFftp(FtpDialogHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("Fftp"));
  setWindowTitle(QStringLiteral("Pubblicazione in Internet/Intranet (con FTP)"));
  resize(720, 560);

  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* configLabel = new QLabel(QStringLiteral("Configurazione server:"), this);
  CBconfig = new QComboBox(this);
  CBconfig->setObjectName(QStringLiteral("CBconfig"));
  CBconfig->setMinimumWidth(200);
  configLabel->setBuddy(CBconfig);
  auto* passLabel = new QLabel(QStringLiteral("Password:"), this);
  passLabel->setObjectName(QStringLiteral("LabelPass"));
  Epass = passwordEdit(this, "Epass");
  Epass->setMaximumWidth(160);
  passLabel->setBuddy(Epass);
  top->addWidget(configLabel);
  top->addWidget(CBconfig, 1);
  top->addSpacing(12);
  top->addWidget(passLabel);
  top->addWidget(Epass);
  outer->addLayout(top);
  // Kept as a member because the caption has to appear and vanish together with Epass, which
  // FormShow and PageControl1Change see to.
  LabelPass = passLabel;

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  outer->addWidget(PageControl1, 1);
  buildPublishTab();
  buildDocumentTab();
  buildConfigTab();

  // The connections log in with the password the box shows, whatever
  // starts them (connecting, a reload, a folder opened): one typed after a
  // refusal is the one the next log-in sends.
  connect(Epass, &QLineEdit::textChanged, this, [this](const QString& text) {
    for (TQoFtpComm* comm : {Comm1(), Comm2()}) comm->Client()->SetPassWord(text);
  });

  LabelStatus = new QLabel(this);
  LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(LabelStatus, 1);
  BOk = NamedButton(this, "BOk", QStringLiteral("&Chiudi"));
  bottom->addWidget(BOk);
  outer->addLayout(bottom);
  connect(BOk, &QPushButton::clicked, this, guarded([this] { BOkClick(); }));
  // Connected after the tabs are built: adding the first tab to an empty QTabWidget already emits
  // currentChanged, and PageControl1Change uses Epass2 and RxBar2, which the later tabs create.
  // Loading silences it while FormShow rearranges the tabs; FormShow then calls the handler once
  // itself.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (!Loading) PageControl1Change();
  });

  // FormCreate.
  RestoreFormPlacement(this, QLatin1String(FormKey), true);
  AEHListHtmlToTx1->SetLinkedAEHtoHtml(host_.Converter);
  if (host_.Converter) host_.Converter->FPrefixCache.clear();
  // BconnettiClick goes back to this value before an attempt, so that the version of a server
  // visited earlier is not the one CheckModifiedSince compares the pages with.
  ServerVersion = -1;
  LoadConfigurationNames();
  // The text "0" alone clears the box; another value leaves it checked. The destructor writes back
  // "1" or "0".
  CBmodif->setChecked(ReadSubOption(QStringLiteral("ftpnet"), QStringLiteral("autoChooseMod")) != QLatin1String("0"));
  // FormShow starts both timers together, and this one has the shorter interval (400 against 500),
  // so the dialog is due to come to the front before the connecting begins.
  FocusTimer = Qo100Timer->AddTimer();
  FocusTimer->SetInterval(400);
  FocusTimer->SetOnTimer([this](TQoSingleTimer*) { FocusTimerTick(); });
  ConnectTimer = Qo100Timer->AddTimer();
  ConnectTimer->SetInterval(500);
  ConnectTimer->SetOnTimer([this](TQoSingleTimer*) {
    // Switched off first, so that one showing of the dialog leads to at most one automatic
    // attempt. If a connection is busy at this moment the attempt is dropped, not put off.
    ConnectTimer->SetEnabled(false);
    // The author may have started an operation first: it is not cut short.
    if (Comm1()->Busy() || Comm2()->Busy()) return;
    // The guarded work is called on the spot, since a timer callback has no connect() to wrap; a
    // failed connection is then reported in the same way as for a button.
    guarded([this] { BconnettiClick(); })();
  });
  if (host_.PluginMenu) {
    // QPushButton::setMenu does not take ownership, so the menu stays the host's and the
    // destructor has to detach it.
    BPluginHTML->setMenu(host_.PluginMenu);
  }
  PassSheetKeysPastLists(this);
}

// The child controls still exist here, because QWidget's destructor deletes them after this body
// has run. That is why the check box and the configuration fields can still be read and stored.
TFftp::~TFftp() {
  // FormDestroy.
  WriteSubOption(QStringLiteral("ftpnet"), QStringLiteral("autoChooseMod"),
                 CBmodif->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  // A destructor is noexcept by default, so an exception leaving it would end the program. A
  // failure to save is therefore absorbed here.
  try {
    SaveConfiguration();
  } catch (...) {
    absorbFailure("the dialog is going; its configuration was saved when it changed");
  }
  // The timers belong to the shared Qo100Timer and their callbacks capture this dialog. Left
  // registered, a later tick would run on a destroyed object.
  Qo100Timer->RemoveTimer(FocusTimer);
  Qo100Timer->RemoveTimer(ConnectTimer);
  // The plug-in menu is the main window's.
  if (BPluginHTML) BPluginHTML->setMenu(nullptr);
  StoreFormPlacement(this, QLatin1String(FormKey), true);
}

// Creates the first tab from top to bottom: the exported pages with their buttons, the main page's
// address, then the server's folder with its transfer bar. Controls are made before they are
// linked or connected, and the signals come last, so no handler of this tab meets a control of it
// that is still null.
void TFftp::buildPublishTab() {
  TSpubblica = new QWidget;
  TSpubblica->setObjectName(QStringLiteral("TSpubblica"));
  PageControl1->addTab(TSpubblica, QStringLiteral("Pubblica"));
  auto* layout = new QVBoxLayout(TSpubblica);

  auto* listRow = new QHBoxLayout;
  AEHListHtmlToTx1 = new TAEHListHtmlToTx(TSpubblica);
  AEHListHtmlToTx1->setObjectName(QStringLiteral("AEHListHtmlToTx1"));
  listRow->addWidget(AEHListHtmlToTx1, 1);
  auto* side = new QVBoxLayout;
  Bpubblica = NamedButton(TSpubblica, "Bpubblica", QStringLiteral("Pubblica"));
  // QDialog presses the default button on Enter while that button is visible, unless another
  // auto-default button has the focus. Enter therefore publishes from this tab.
  Bpubblica->setDefault(true);
  BscegliTutte = NamedButton(TSpubblica, "BscegliTutte", QStringLiteral("Tutte"));
  BscegliModificate = NamedButton(TSpubblica, "BscegliModificate", QStringLiteral("Modificate"));
  Bscegli = NamedButton(TSpubblica, "Bscegli", QStringLiteral("Scegli..."));
  BStop = NamedButton(TSpubblica, "BStop", QStringLiteral("Stop"));
  // Hidden while nothing is being published; ResetButtons returns it to this state.
  BStop->hide();
  Bopz = NamedButton(TSpubblica, "Bopz", QStringLiteral("Opzioni..."));
  BPluginHTML = NamedButton(TSpubblica, "BPluginHTML", QStringLiteral("Plugin"));
  Berrors = NamedButton(TSpubblica, "Berrors", QStringLiteral("? soluzione problemi"));
  for (QPushButton* b : {Bpubblica, BStop, BscegliTutte, BscegliModificate, Bscegli, Bopz, BPluginHTML, Berrors})
    side->addWidget(b);
  side->addStretch(1);
  listRow->addLayout(side);
  layout->addLayout(listRow, 3);

  auto* viewRow = new QHBoxLayout;
  BIconeExp = toolButton(TSpubblica, "BIconeExp", QStyle::SP_FileDialogListView, QStringLiteral("Icone"));
  BListaExp = toolButton(TSpubblica, "BListaExp", QStyle::SP_FileDialogListView, QStringLiteral("Lista"));
  BDettagliExp = toolButton(TSpubblica, "BDettagliExp", QStyle::SP_FileDialogDetailedView, QStringLiteral("Dettagli"));
  connectViewButtons(BIconeExp, BListaExp, BDettagliExp, AEHListHtmlToTx1);
  CBmodif = new QCheckBox(QStringLiteral("scegli automaticamente modificate"), TSpubblica);
  CBmodif->setObjectName(QStringLiteral("CBmodif"));
  viewRow->addWidget(BIconeExp);
  viewRow->addWidget(BListaExp);
  viewRow->addWidget(BDettagliExp);
  viewRow->addSpacing(12);
  viewRow->addWidget(CBmodif);
  viewRow->addStretch(1);
  layout->addLayout(viewRow);

  auto* mainRow = new QHBoxLayout;
  auto* princLabel = new QLabel(QStringLiteral("Pagina principale:"), TSpubblica);
  Lprinc = new QLabel(TSpubblica);
  Lprinc->setObjectName(QStringLiteral("Lprinc"));
  auto* wwwLabel = new QLabel(QStringLiteral("-> www:"), TSpubblica);
  URLLabel1 = new TURLLabel(TSpubblica);
  URLLabel1->setObjectName(QStringLiteral("URLLabel1"));
  mainRow->addWidget(princLabel);
  mainRow->addWidget(Lprinc);
  mainRow->addSpacing(8);
  mainRow->addWidget(wwwLabel);
  mainRow->addWidget(URLLabel1, 1);
  layout->addLayout(mainRow);
  LabelVer = new QLabel(TSpubblica);
  LabelVer->setObjectName(QStringLiteral("LabelVer"));
  LabelVer->setWordWrap(true);
  layout->addWidget(LabelVer);

  auto* remoteRow = new QHBoxLayout;
  QoFTPComboBox1 = new TQoFTPComboBox(TSpubblica);
  QoFTPComboBox1->setObjectName(QStringLiteral("QoFTPComboBox1"));
  BSu = toolButton(TSpubblica, "BSu", QStyle::SP_FileDialogToParent, QStringLiteral("Directory precedente"));
  BNuovaCartella =
      toolButton(TSpubblica, "BNuovaCartella", QStyle::SP_FileDialogNewFolder, QStringLiteral("Nuova cartella"));
  BRicarica = toolButton(TSpubblica, "BRicarica", QStyle::SP_BrowserReload, QStringLiteral("Ricarica"));
  BIcone1 = toolButton(TSpubblica, "BIcone1", QStyle::SP_FileDialogListView, QStringLiteral("Icone"));
  BLista1 = toolButton(TSpubblica, "BLista1", QStyle::SP_FileDialogListView, QStringLiteral("Lista"));
  BDettagli1 = toolButton(TSpubblica, "BDettagli1", QStyle::SP_FileDialogDetailedView, QStringLiteral("Dettagli"));
  remoteRow->addWidget(new QLabel(QStringLiteral("Sul server:"), TSpubblica));
  remoteRow->addWidget(QoFTPComboBox1, 1);
  for (QToolButton* b : {BSu, BNuovaCartella, BRicarica, BIcone1, BLista1, BDettagli1}) remoteRow->addWidget(b);
  layout->addLayout(remoteRow);
  QoFTPListView1 = new TQoFTPlistView(TSpubblica);
  QoFTPListView1->setObjectName(QStringLiteral("QoFTPListView1"));
  QoFTPListView1->SetMultiSelect(true);
  layout->addWidget(QoFTPListView1, 2);
  RxBar = new TQoFtpTxRxBar(TSpubblica);
  RxBar->setObjectName(QStringLiteral("RxBar"));
  layout->addWidget(RxBar);
  connectViewButtons(BIcone1, BLista1, BDettagli1, QoFTPListView1);

  // The bar, the combo and the list are each told of the other two, which takes six calls. A new
  // control in this group needs its links in both directions as well.
  RxBar->SetLinkedFTPCombo(QoFTPComboBox1);
  RxBar->SetLinkedFTPList(QoFTPListView1);
  QoFTPListView1->SetLinkedFTPbar(RxBar);
  QoFTPListView1->SetLinkedFTPCombo(QoFTPComboBox1);
  QoFTPComboBox1->SetLinkedFTPbar(RxBar);
  QoFTPComboBox1->SetLinkedFTPList(QoFTPListView1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* deleteItem = PopupMenu1->addAction(QStringLiteral("&Elimina file"));
  QAction* newFolderItem = PopupMenu1->addAction(QStringLiteral("&Nuova cartella"));
  QAction* renameItem = PopupMenu1->addAction(QStringLiteral("&Rinomina"));
  connect(deleteItem, &QAction::triggered, this, guarded([this] { QoFTPListView1->DeleteSelected(); }));
  connect(newFolderItem, &QAction::triggered, this, guarded([this] { QoFTPListView1->MakeDir(QStringLiteral("Nuova cartella")); }));
  connect(renameItem, &QAction::triggered, this, guarded([this] { QoFTPListView1->RenameSelected(); }));
  // The list has two inner views, one for the report and one for the icons, and a right click
  // reaches the one on display. Both need the menu.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(QoFTPListView1->ReportView()),
                                   static_cast<QAbstractItemView*>(QoFTPListView1->IconView())}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is in viewport coordinates. Mapping it through the
    // view itself would shift the menu by the frame and the header.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
  }

  connect(Bpubblica, &QPushButton::clicked, this, guarded([this] { BPubblicaClick(); }));
  connect(BscegliTutte, &QPushButton::clicked, this, guarded([this] { BscegliTutteClick(); }));
  connect(BscegliModificate, &QPushButton::clicked, this, guarded([this] { BscegliModificateClick(); }));
  connect(Bscegli, &QPushButton::clicked, this, guarded([this] { BscegliClick(); }));
  connect(BStop, &QPushButton::clicked, this, guarded([this] { BStopClick(); }));
  connect(Bopz, &QPushButton::clicked, this, guarded([this] { BopzClick(); }));
  connect(BPluginHTML, &QPushButton::clicked, this, guarded([this] { BPluginHTMLClick(); }));
  connect(Berrors, &QPushButton::clicked, this, guarded([this] { BerrorsClick(); }));
  connect(BSu, &QToolButton::clicked, this, guarded([this] { QoFTPListView1->GoUp(); }));
  connect(BNuovaCartella, &QToolButton::clicked, this,
          guarded([this] { QoFTPListView1->MakeDir(QStringLiteral("Nuova cartella")); }));
  connect(BRicarica, &QToolButton::clicked, this, guarded([this] { BRicaricaClick(); }));
  // Entering a remote folder is what sets off the page selection: the handler reads the server's
  // version and then ticks pages according to Mode. Connecting needs no selection step of its own
  // for this reason.
  QoFTPListView1->OnDirectoryChange = [this](QObject*) { QoFTPListView1DirectoryChange(); };
  QoFTPListView1->OnStatus = [this](QObject*, const QString& text) { QoFTPListView1Status(text); };
  RxBar->OnStopClick = [this](QObject*) { RxBarStopClick(); };
}

// Lays the tab out as a grid: local files in column 0, the transfer buttons in column 1, the
// server's files in column 2, and the bar across the three in row 3. Columns 0 and 2 share the
// spare width, while the buttons keep their own.
void TFftp::buildDocumentTab() {
  TSpubAEH = new QWidget;
  TSpubAEH->setObjectName(QStringLiteral("TSpubAEH"));
  PageControl1->addTab(TSpubAEH, QStringLiteral("Trasferisci ipertesto AEH via FTP"));
  auto* layout = new QGridLayout(TSpubAEH);

  auto* localTop = new QHBoxLayout;
  QoFileComboBox1 = new TQoFileComboBox(TSpubAEH);
  QoFileComboBox1->setObjectName(QStringLiteral("QoFileComboBox1"));
  localTop->addWidget(new QLabel(QStringLiteral("Sul computer:"), TSpubAEH));
  localTop->addWidget(QoFileComboBox1, 1);
  layout->addLayout(localTop, 0, 0);
  QoFileListView1 = new TQoFileListView(TSpubAEH);
  QoFileListView1->setObjectName(QStringLiteral("QoFileListView1"));
  QoFileListView1->SetMultiSelect(true);
  QoFileListView1->SetLinkedCombo(QoFileComboBox1);
  QoFileListView1->SetViewStyle(vsReport);
  layout->addWidget(QoFileListView1, 1, 0);
  FilterComboBox = new QComboBox(TSpubAEH);
  FilterComboBox->setObjectName(QStringLiteral("FilterComboBox"));
  // "Tutti i files (*.*)|*.*;|Ipertesti Oxel (*.aeh)|*.AEH;|": a caption and
  // its mask per entry.
  FilterComboBox->addItem(QStringLiteral("Tutti i files (*.*)"), QStringLiteral("*.*;"));
  FilterComboBox->addItem(QStringLiteral("Ipertesti Oxel (*.aeh)"), QStringLiteral("*.AEH;"));
  // Preselects the "*.AEH;" mask without applying it, since the combo is connected through
  // activated, which code does not trigger. FormShow applies it by calling FilterComboBoxChange in
  // mode 2.
  FilterComboBox->setCurrentIndex(1);
  layout->addWidget(FilterComboBox, 2, 0);

  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  BPubblicaAEH = NamedButton(TSpubAEH, "BPubblicaAEH", QStringLiteral("Pubblica"));
  BupLoad = NamedButton(TSpubAEH, "BupLoad", QStringLiteral("pubblica >"));
  Bdownload = NamedButton(TSpubAEH, "Bdownload", QStringLiteral("< prendi"));
  middle->addWidget(BPubblicaAEH);
  middle->addSpacing(16);
  middle->addWidget(BupLoad);
  middle->addWidget(Bdownload);
  middle->addStretch(1);
  layout->addLayout(middle, 1, 1);

  auto* remoteTop = new QHBoxLayout;
  QoFTPComboBox2 = new TQoFTPComboBox(TSpubAEH);
  QoFTPComboBox2->setObjectName(QStringLiteral("QoFTPComboBox2"));
  BSu2 = toolButton(TSpubAEH, "BSu2", QStyle::SP_FileDialogToParent, QStringLiteral("Directory precedente"));
  BRicarica2 = toolButton(TSpubAEH, "BRicarica2", QStyle::SP_BrowserReload, QStringLiteral("Ricarica"));
  remoteTop->addWidget(new QLabel(QStringLiteral("Sul server:"), TSpubAEH));
  remoteTop->addWidget(QoFTPComboBox2, 1);
  remoteTop->addWidget(BSu2);
  remoteTop->addWidget(BRicarica2);
  layout->addLayout(remoteTop, 0, 2);
  QoFTPlistView2 = new TQoFTPlistView(TSpubAEH);
  QoFTPlistView2->setObjectName(QStringLiteral("QoFTPlistView2"));
  QoFTPlistView2->SetMultiSelect(true);
  layout->addWidget(QoFTPlistView2, 1, 2);
  LabelNum = new QLabel(TSpubAEH);
  LabelNum->setObjectName(QStringLiteral("LabelNum"));
  layout->addWidget(LabelNum, 2, 2);
  RxBar2 = new TQoFtpTxRxBar(TSpubAEH);
  RxBar2->setObjectName(QStringLiteral("RxBar2"));
  layout->addWidget(RxBar2, 3, 0, 1, 3);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(2, 1);

  // This second group is linked only within itself and has its own Comm. enterBaseDir reads the
  // outcome of a list's folder change from the bar's Comm, so passing QoFTPlistView2 with RxBar
  // would judge the wrong connection.
  RxBar2->SetLinkedFTPCombo(QoFTPComboBox2);
  RxBar2->SetLinkedFTPList(QoFTPlistView2);
  QoFTPlistView2->SetLinkedFTPbar(RxBar2);
  QoFTPlistView2->SetLinkedFTPCombo(QoFTPComboBox2);
  QoFTPComboBox2->SetLinkedFTPbar(RxBar2);
  QoFTPComboBox2->SetLinkedFTPList(QoFTPlistView2);

  connect(BPubblicaAEH, &QPushButton::clicked, this, guarded([this] { BPubblicaAEHClick(); }));
  connect(BupLoad, &QPushButton::clicked, this, guarded([this] { BupLoadClick(); }));
  connect(Bdownload, &QPushButton::clicked, this, guarded([this] { BdownloadClick(); }));
  connect(BSu2, &QToolButton::clicked, this, guarded([this] { QoFTPlistView2->GoUp(); }));
  connect(BRicarica2, &QToolButton::clicked, this, guarded([this] { reloadList(QoFTPlistView2, RxBar2); }));
  connect(FilterComboBox, &QComboBox::activated, this, guarded([this] { FilterComboBoxChange(); }));
  QoFTPlistView2->OnStatus = [this](QObject*, const QString& text) { QoFTPListView1Status(text); };
  // LabelNum shows a count for both sides, so a reload of the remote list and a change of the
  // local folder both refresh it.
  QoFTPlistView2->OnReload = [this](QObject*) { UpdateLabelNum(); };
  QoFileListView1->OnDirectoryChanged = [this](QObject*) { UpdateLabelNum(); };
  RxBar2->OnStopClick = [this](QObject*) { RxBarStopClick(); };
  // Key presses go to the widget with the focus, normally a view inside the list, so the filter is
  // put on the list and on its descendants. findChildren covers those existing now; a child
  // created later would need the filter installed separately.
  QoFileListView1->installEventFilter(this);
  for (QWidget* child : QoFileListView1->findChildren<QWidget*>()) child->installEventFilter(this);
}

// Builds the form for one server configuration. The row counter r moves on with each row, so a row
// can be inserted without renumbering those below it.
void TFftp::buildConfigTab() {
  TSconfig = new QWidget;
  TSconfig->setObjectName(QStringLiteral("TSconfig"));
  PageControl1->addTab(TSconfig, QStringLiteral("Configurazione server"));
  auto* grid = new QGridLayout(TSconfig);
  auto line = [this](const char* name) {
    auto* edit = new QLineEdit(TSconfig);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(79);
    return edit;
  };
  auto spin = [this](const char* name) {
    auto* edit = new TQoSpinEdit(TSconfig);
    edit->setObjectName(QLatin1String(name));
    edit->SetMinValue(0);
    edit->SetMaxValue(0);
    edit->setMaximumWidth(90);
    return edit;
  };
  Eserver = line("Eserver");
  SEtimeout = spin("SEtimeout");
  SEporta = spin("SEporta");
  EBaseDir = line("EBaseDir");
  Eutente = line("Eutente");
  Epass2 = passwordEdit(TSconfig, "Epass2");
  Ewww = line("Ewww");
  CBpass = new QCheckBox(QStringLiteral("Salva password"), TSconfig);
  CBpass->setObjectName(QStringLiteral("CBpass"));
  CBpassive = new QCheckBox(QStringLiteral("passive"), TSconfig);
  CBpassive->setObjectName(QStringLiteral("CBpassive"));
  CBscript = new QCheckBox(QStringLiteral("Dopo la trasmissione di ogni file, chiama il seguente script"), TSconfig);
  CBscript->setObjectName(QStringLiteral("CBscript"));
  Escript = line("Escript");
  Mscript = new QPlainTextEdit(TSconfig);
  Mscript->setObjectName(QStringLiteral("Mscript"));
  Mscript->setMaximumHeight(60);

  int r = 0;
  // The caption takes column 0 and the field spans columns 1 to 3, in line with the port row,
  // which uses the four columns for two captions and two fields. The buddy lets a caption's
  // shortcut, if it has one, reach the field.
  auto addRow = [&](const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, TSconfig);
    label->setBuddy(field);
    grid->addWidget(label, r, 0);
    grid->addWidget(field, r, 1, 1, 3);
    ++r;
  };
  addRow(QStringLiteral("Server FTP:"), Eserver);
  {
    auto* label = new QLabel(QStringLiteral("Porta:"), TSconfig);
    grid->addWidget(label, r, 0);
    grid->addWidget(SEporta, r, 1);
    auto* timeoutLabel = new QLabel(QStringLiteral("Timeout:"), TSconfig);
    grid->addWidget(timeoutLabel, r, 2, Qt::AlignRight);
    grid->addWidget(SEtimeout, r, 3, Qt::AlignLeft);
    ++r;
  }
  addRow(QStringLiteral("Directory remota iniziale:"), EBaseDir);
  addRow(QStringLiteral("Identificatore utente:"), Eutente);
  addRow(QStringLiteral("Password:"), Epass2);
  grid->addWidget(CBpass, r, 1);
  grid->addWidget(CBpassive, r, 2, 1, 2);
  ++r;
  addRow(QStringLiteral("(WWW path:)"), Ewww);
  grid->addWidget(CBscript, r++, 0, 1, 4);
  addRow(QStringLiteral("Script:"), Escript);
  addRow(QStringLiteral("Parametri:"), Mscript);
  auto* hint = new QLabel(QStringLiteral("(la parola \"file\" è rimpiazzato con il nome file)"), TSconfig);
  grid->addWidget(hint, r++, 1, 1, 3);

  auto* buttons = new QHBoxLayout;
  Bnuova = NamedButton(TSconfig, "Bnuova", QStringLiteral("Aggiungi nuova..."));
  Brinomina = NamedButton(TSconfig, "Brinomina", QStringLiteral("Rinomina corrente..."));
  Bset = NamedButton(TSconfig, "Bset", QStringLiteral("Applica configurazione..."));
  Bsaveftp = NamedButton(TSconfig, "Bsaveftp", QStringLiteral("Salva..."));
  Bloadftp = NamedButton(TSconfig, "Bloadftp", QStringLiteral("Carica..."));
  for (QPushButton* b : {Bnuova, Brinomina, Bset, Bsaveftp, Bloadftp}) buttons->addWidget(b);
  buttons->addStretch(1);
  grid->addLayout(buttons, r++, 0, 1, 4);
  // By now r is one past the last row: the rows above fill 0 to 11, so row 12, which is empty,
  // gets the stretch and holds the form at the top of the tab.
  grid->setRowStretch(r, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  connect(Bnuova, &QPushButton::clicked, this, guarded([this] { BnuovaClick(); }));
  connect(Brinomina, &QPushButton::clicked, this, guarded([this] { BrinominaClick(); }));
  connect(Bset, &QPushButton::clicked, this, guarded([this] { BsetClick(); }));
  connect(Bsaveftp, &QPushButton::clicked, this, guarded([this] { BsaveftpClick(); }));
  connect(Bloadftp, &QPushButton::clicked, this, guarded([this] { BloadftpClick(); }));
  // editingFinished comes on Enter as well as when the field loses the focus, so EBaseDirExit can
  // run while the cursor is still in the field.
  connect(EBaseDir, &QLineEdit::editingFinished, this, guarded([this] { EBaseDirExit(); }));
  // Typing here is passed on to Epass, whose textChanged hands the password to both connections.
  // textEdited is emitted for the user's typing but not for setText, so the copy made the other
  // way in PageControl1Change does not come back here.
  connect(Epass2, &QLineEdit::textEdited, this, [this](const QString& text) { Epass->setText(text); });
  // activated answers a choice by the user, not an index set by code, so filling the combo or
  // selecting an entry from the program does not run CBconfigClick.
  connect(CBconfig, &QComboBox::activated, this, guarded([this] { CBconfigClick(); }));
}

// --- showing ---------------------------------------------------------------------------------

void TFftp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Running FormShow for those would reset the buttons and connect again in the middle
  // of a session.
  if (!event->spontaneous()) FormShow();
}

// Prepares the dialog for its Mode each time the program shows it: 0 and 1 publish pages, 2
// transfers the document, other values edit configurations. The configuration is selected before
// the tabs are set up, because the address shown below and the later connecting read its fields.
void TFftp::FormShow() {
  if (host_.Converter) host_.Converter->FPrefixCache.clear();
  ResetButtons();
  SelectConfiguration();
  Loading = 1;
  // The indices are taken once and still used after ShowSheet has hidden tabs. This relies on a
  // hidden tab keeping its place, so that the others do not shift.
  const int publishIndex = PageControl1->indexOf(TSpubblica);
  const int documentIndex = PageControl1->indexOf(TSpubAEH);
  const int configIndex = PageControl1->indexOf(TSconfig);
  switch (Mode) {
    case 0:
    case 1:
      // The automatic choice of modified pages applies to mode 0 only; mode 1 ticks the whole list
      // when a remote folder opens.
      CBmodif->setVisible(Mode == 0);
      ShowSheet(PageControl1, documentIndex, false);
      ShowSheet(PageControl1, publishIndex, true);
      PageControl1->setCurrentIndex(publishIndex);
      AEHListHtmlToTx1->Reload();
      Epass->show();
      break;
    case 2: {
      ShowSheet(PageControl1, documentIndex, true);
      PageControl1->setCurrentIndex(documentIndex);
      ShowSheet(PageControl1, publishIndex, false);
      // Puts the mask in place before the folder and the file are looked up, so that the index
      // found below belongs to the filtered list.
      FilterComboBoxChange();
      const QString file = host_.FileName ? host_.FileName() : QString();
      const QFileInfo info(file);
      // The test for an empty name is needed: a QFileInfo of an empty path gives the current
      // directory, which exists, and the list would jump there for a document that has no file
      // yet.
      if (!file.isEmpty() && info.dir().exists()) {
        QoFileListView1->SetDirectory(info.absolutePath());
        const int item = QoFileListView1->IndexOfPath(info.absoluteFilePath());
        // A document that the mask filters out, or that is not on disk, has no row; the negative
        // index then leaves the selection alone.
        if (item >= 0) QoFileListView1->SetItemIndex(item);
      }
      Epass->show();
      break;
    }
    default:
      PageControl1->setCurrentIndex(configIndex);
      ShowSheet(PageControl1, publishIndex, false);
      ShowSheet(PageControl1, documentIndex, false);
      Epass->hide();
      break;
  }
  Loading = 0;
  PageControl1Change();
  // PageControl1Change begins by showing the box and hides it again for the configuration tab.
  // This line keeps it hidden in mode 3 whichever tab is current.
  if (Mode == 3) Epass->hide();
  // isHidden() reports the state set on the box itself, whereas isVisible() would also be false
  // because a parent is not on screen yet.
  LabelPass->setVisible(!Epass->isHidden());
  ShowMainPageAddress();
  FocusTimer->Reload();
  FocusTimer->SetEnabled(true);
  // Mode 3 edits configurations only: nothing to connect.
  if (Mode <= 2) {
    ConnectTimer->Reload();
    ConnectTimer->SetEnabled(true);
  }
}

void TFftp::FocusTimerTick() {
  // Makes the timer fire once per showing; further ticks would keep pulling the window to the
  // front and taking the focus back.
  FocusTimer->SetEnabled(false);
  raise();
  activateWindow();
  if (AEHListHtmlToTx1->isVisible() && AEHListHtmlToTx1->CurrentView()->isEnabled())
    AEHListHtmlToTx1->CurrentView()->setFocus();
  if (Mode == 2) PageControl1->setCurrentWidget(TSpubAEH);
}

// Starts from a clean state: the version is forgotten, both connections get the present password
// and are dropped, and then the one that Mode uses opens its start folder. In mode 3 neither is
// opened again.
void TFftp::BconnettiClick() {
  ServerVersion = -1;
  // A new attempt, often with another user or password: its failure is
  // told even when an earlier one was.
  for (TQoFtpComm* comm : {Comm1(), Comm2()}) {
    comm->ResetErrorShown();
    comm->Client()->SetPassWord(Epass->text());
  }
  QoFTPListView1->Disconnect();
  QoFTPlistView2->Disconnect();
  ShowMainPageAddress();
  if (Mode <= 1) enterBaseDir(QoFTPListView1, RxBar);
  else if (Mode == 2) enterBaseDir(QoFTPlistView2, RxBar2);
}

// Opens the configured folder and works out which of three things happened: logged in but nothing
// could be listed, not connected at all, or a reply left to tellRefusedBaseDir. The messages go
// both to the dialog's status line and to the bar's.
void TFftp::enterBaseDir(TQoFTPlistView* list, TQoFtpTxRxBar* bar) {
  // Taken before SetDirectory, because a changed count is the proof that a log-in went through. If
  // it goes from 2 to 3 and the list still needs a full reload, the listing failed; if it stays at
  // 2 with reply 500, the connection did.
  const int sessions = bar->Comm->Sessions();
  list->SetDirectory(EBaseDir->text());
  // A session that could not be opened (refused, no server) leaves -1.
  const int reply = bar->Comm->LastReply();
  if (list->NeedsFullReload && reply != 0 && bar->Comm->Sessions() != sessions) {
    // The log-in went through and no folder could be listed (a listing cut
    // off for its length or refused, passive mode refused, a data connection
    // that would not open, a server that fell silent or hung up): the server
    // was reached, and the author is told what went wrong there.
    QString why = bar->Comm->StatusText();
    // Removes a three-digit reply code: "425 No data" becomes " No data" and, once trimmed, "No
    // data". The empty test has to come first, as at(0) needs a character.
    if (!why.isEmpty() && why.at(0).isDigit()) why = why.mid(3).trimmed();
    const QString text = QStringLiteral("Impossibile leggere la cartella remota: ") + why;
    LabelStatus->setText(text);
    bar->StatusLabel->setText(text);
  } else if (reply == FtpClient::ReplyNetworkError || reply == FtpClient::ReplyNotStarted || reply == 500) {
    // Settings that kept the connecting from starting (a port out of range)
    // are named: the server was never asked, so it is not at fault.
    QString text = QStringLiteral("Impossibile connettersi");
    const FtpClient* client = bar->Comm->Client();
    // The client's own message is added only when the connecting was not started. For a network
    // error the general sentence stands alone.
    if (client->StatusCode() == FtpClient::ReplyNotStarted && !client->ErrorMessage().isEmpty())
      text += QStringLiteral(": ") + client->ErrorMessage();
    LabelStatus->setText(text);
    bar->StatusLabel->setText(text);
  } else {
    tellRefusedBaseDir(list, bar);
  }
}

void TFftp::reloadList(TQoFTPlistView* list, TQoFtpTxRxBar* bar) {
  // A list that never showed a folder since connecting (the log-in was
  // refused before the password was typed) goes to the configured folder,
  // as on connecting: reloading would list whatever folder the log-in
  // leaves, and "Pubblica" would then put the site there.
  if (list->NeedsFullReload) enterBaseDir(list, bar);
  else list->Reload();
}

// Returns true when a refusal was told, which takes a list that did show a folder and also holds a
// status text. A list still needing a full reload has shown nothing, so there is no substitute
// folder to warn about.
bool TFftp::tellRefusedBaseDir(TQoFTPlistView* list, TQoFtpTxRxBar* bar) {
  // The list tells a folder change the server refused; it then shows the
  // folder the log-in left, and "Pubblica" would put the site there.
  if (list->NeedsFullReload || list->StatusText().isEmpty()) return false;
  QString why = list->StatusText();
  if (why.at(0).isDigit()) why = why.mid(3).trimmed();
  // The three values go into one arg call, which replaces the markers in a single pass. With
  // chained calls, a folder name containing "%2" would be taken for a marker.
  const QString text = QStringLiteral("La cartella remota iniziale \"%1\" non si apre (%2): l'elenco mostra \"%3\"")
                           .arg(EBaseDir->text(), why, list->Directory());
  LabelStatus->setText(text);
  bar->StatusLabel->setText(text);
  return true;
}

// Shows the start page's name and its web address. Without a document, a converter or a start page
// the name stays empty, and the address is just the text of Ewww.
void TFftp::ShowMainPageAddress() {
  TAEHset* document = host_.Document;
  TAEHtoHtml* converter = host_.Converter;
  QString name;
  if (document && converter) {
    const TAEHoggetto* page = aeh::ObjectAt(*document, 0, aeh::StartPageIndex(*document));
    if (page) {
      // A name chosen for the page wins; the generated site name is used when there is none. Both
      // are bytes in the document's code page, hence the conversion before display.
      std::string file = converter->GetCustomPageName(page);
      if (file.empty()) file = converter->GetObjectFileName(page, HtmlNameMode::Site);
      name = platform::toUnicode(file, aeh::CodePage(*document));
    }
  }
  // The two parts are joined as they are, with no separator added: "site/" and "index.html" give
  // "site/index.html", so the slash has to come from Ewww.
  URLLabel1->SetCaption(Ewww->text() + name);
  Lprinc->setText(name);
}

void TFftp::QoFTPListView1DirectoryChange() {
  // Has to come before the selection: BscegliModificateClick compares the pages with
  // ServerVersion, which would otherwise still be the value from before this folder was opened.
  ReadServerVersion();
  if (Mode == 0) {
    if (CBmodif->isChecked()) BscegliModificateClick();
  } else if (Mode == 1) {
    // BscegliTutteClick is a toggle, so its tag is set to 0 first. Otherwise a second folder
    // change would find 1 there and untick the pages.
    BscegliTutte->setProperty("tag", 0);
    BscegliTutteClick();
  }
}

void TFftp::BRicaricaClick() {
  reloadList(QoFTPListView1, RxBar);
  ReadServerVersion();
  if (Mode == 0 && CBmodif->isChecked()) BscegliModificateClick();
}

void TFftp::BscegliModificateClick() { AEHListHtmlToTx1->CheckModifiedSince(ServerVersion); }

void TFftp::BscegliTutteClick() {
  // The tag holds what the last click did. A property not yet set reads as 0, so the first click
  // ticks the rows, stores 1 and turns the caption into "Nessuna"; the next one unticks them and
  // goes back to "Tutte".
  const bool all = BscegliTutte->property("tag").toInt() == 0;
  AEHListHtmlToTx1->CheckAll(all);
  BscegliTutte->setProperty("tag", all ? 1 : 0);
  BscegliTutte->setText(all ? QStringLiteral("Nessuna") : QStringLiteral("Tutte"));
}

// Adds the chosen pages to those already ticked and unticks none, so an empty choice changes
// nothing. Fixed rows are passed over.
void TFftp::BscegliClick() {
  if (!host_.ChoosePages) return;
  const std::vector<ObjectRef> pages = host_.ChoosePages(this);
  for (int row = 0; row < AEHListHtmlToTx1->Count(); ++row) {
    const ExportedFileRow& item = AEHListHtmlToTx1->Rows().Row(row);
    if (item.IsFixed()) continue;
    if (std::find(pages.begin(), pages.end(), item.Ref()) != pages.end()) AEHListHtmlToTx1->SetChecked(row, true);
  }
}

void TFftp::BopzClick() {
  if (!host_.ExportOptions || !host_.ExportOptions(this)) return;
  TAEHtoHtml* converter = host_.Converter;
  if (!converter) return;
  // The converter is the host's and outlives this call, while the callback set below captures the
  // dialog. The earlier callback is put back on success and on failure alike; the exception then
  // goes on to guarded, which reports it.
  auto previous = converter->OnExpProgress;
  converter->OnExpProgress = [this](TAEHconv*, int pag, int tot, int phase) { ExportProgress(pag, tot, phase); };
  ExportedFileRows& rows = AEHListHtmlToTx1->Rows();
  // Emptied before it is handed to the export, so that media recorded by an earlier run are not
  // carried over to the reloaded list.
  rows.ExportedMedia.clear();
  try {
    converter->ExportAllPages(rows.ExportedMedia);
  } catch (...) {
    converter->OnExpProgress = previous;
    throw;
  }
  converter->OnExpProgress = previous;
  AEHListHtmlToTx1->Reload();
  LabelStatus->clear();
}

bool TFftp::ExportProgress(int pag, int tot, int phase) {
  // Whole-number percentage: page 3 of 8 gives 300 / 8 = 37. A total of zero shows 0 instead of
  // dividing by it.
  const int percent = tot > 0 ? pag * 100 / tot : 0;
  LabelStatus->setText(QStringLiteral("Export in corso, fase %1: %2%").arg(phase).arg(percent));
  // repaint() draws at once. The export runs inside one click handler, so an update left to the
  // event loop could wait until the end.
  LabelStatus->repaint();
  return true;
}

// An empty address does nothing, so callers may pass one that the host did not set. The host's own
// opener comes first and the desktop is the fallback.
void TFftp::openAddress(const QString& address) {
  if (address.isEmpty()) return;
  if (host_.OpenAddress) host_.OpenAddress(address);
  else platform::openWithDesktop(address);
}

void TFftp::BPluginHTMLClick() {
  if (BPluginHTML->menu()) {
    BPluginHTML->showMenu();
    return;
  }
  openAddress(host_.PluginAddress);
}

void TFftp::BerrorsClick() {
  openAddress(host_.TroubleshootingAddress);
}

void TFftp::QoFTPListView1Status(const QString& text) {
  QString shown = text;
  // Drops the three digits of a server reply and shows the rest; texts that do not begin with a
  // digit are shown whole.
  if (!shown.isEmpty() && shown.at(0).isDigit()) shown = shown.mid(3);
  LabelStatus->setText(shown);
}

// Shared by both bars. It changes the display alone: the message is written and the buttons return
// to their idle state.
void TFftp::RxBarStopClick() {
  LabelStatus->setText(QStringLiteral("Interrotto dall'utente"));
  ResetButtons();
}

// The idle state of the dialog, set on showing and after a stop. An operation that disables one of
// these controls can rely on this method to bring it back.
void TFftp::ResetButtons() {
  CBconfig->setEnabled(true);
  Bpubblica->setEnabled(true);
  BPubblicaAEH->setEnabled(true);
  Bset->setEnabled(true);
  BStop->hide();
  UpdateLabelNum();
}

void TFftp::UpdateLabelNum() {
  LabelNum->setText(QStringLiteral("%1 : %2").arg(QoFileListView1->ItemCount()).arg(QoFTPlistView2->ItemCount()));
}

// Starts by showing the configuration and password boxes, then lets the current tab hide what it
// does not need, so the result does not depend on the tab left behind. The caption is matched
// last, once the state of Epass is settled.
void TFftp::PageControl1Change() {
  CBconfig->show();
  Epass->show();
  QWidget* page = PageControl1->currentWidget();
  if (page == TSpubblica) {
    Epass->setFocus();
    RxBar->show();
  } else if (page == TSconfig) {
    // The configuration tab has its own password field, so the one under the tabs is copied into
    // it and then hidden, leaving a single field to type in.
    Epass2->setText(Epass->text());
    Epass->hide();
    Eutente->setFocus();
    RxBar->show();
  } else if (page == TSpubAEH) {
    RxBar2->show();
  }
  RxBar->StatusLabel->clear();
  RxBar2->StatusLabel->clear();
  LabelPass->setVisible(!Epass->isHidden());
}

TQoFtpTxRxBar* TFftp::currentBar() const { return Mode == 2 ? RxBar2 : RxBar; }

void TFftp::FilterComboBoxChange() {
  // The item's data holds the mask and its text the caption. The mask takes effect with the
  // Refresh that follows, and the count is brought up to date after that.
  const QString mask = FilterComboBox->currentData().toString();
  QoFileListView1->SetMask(mask);
  QoFileListView1->Refresh();
  UpdateLabelNum();
}

// --- closing ---------------------------------------------------------------------------------

void TFftp::BOkClick() {
  // While a name in the remote list is being edited the request is ignored. As reject() comes here
  // too, Escape does not close the dialog at that moment.
  if (QoFTPListView1->IsEditing()) return;
  // Saved before done(), which may still refuse to close. Answering no to its question therefore
  // keeps the dialog open with the settings already stored.
  SaveConfiguration();
  SetFtpSelectedConfiguration(Mode, ConfigIndex);
  done(QDialog::Accepted);
}

void TFftp::reject() {
  // Escape: as "&Chiudi".
  BOkClick();
}

bool TFftp::FormCloseQuery() {
  // Either connection: the document tab moves its files on the second one,
  // and a transfer left running there would go on after the dialog has
  // gone, its end or its failure told to nobody.
  if ((Comm1()->Busy() || Comm2()->Busy()) &&
      MsgYesNo(QStringLiteral("Alcune operazioni di rete sono ancora in corso. Vuoi cancellarle?")) != platform::ResultYes)
    return false;
  // Disconnect() deals with the first connection only; the second list is dropped just below. Its
  // failure is absorbed, so that an error on a connection being given up cannot stop the dialog
  // from closing.
  Disconnect();
  try {
    QoFTPlistView2->Disconnect();
  } catch (...) {
    absorbFailure("the connection is dropped either way");
  }
  return true;
}

void TFftp::done(int result) {
  // The single gate for closing: QDialog's accept, reject and close button lead to done().
  // Returning without calling the base version leaves the dialog open and its result unset.
  if (!FormCloseQuery()) return;
  QDialog::done(result);
}

void TFftp::Disconnect() {
  try {
    Comm1()->Abort();
    Comm1()->Quit();
  } catch (...) {
    absorbFailure("the connection is dropped either way");
  }
  // Outside the try block, so the list is disconnected even when Abort or Quit threw.
  QoFTPListView1->Disconnect();
}

void TFftp::keyPressEvent(QKeyEvent* event) {
  // F1 is used up here even when the host offers no help, so it does not reach QDialog.
  if (event->key() == Qt::Key_F1) {
    if (host_.ShowHelp) host_.ShowHelp(this);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFftp::eventFilter(QObject* watched, QEvent* event) {
  // Delete counts only without modifiers; Shift+Delete and other combinations go on to the view.
  // Returning true keeps the view from handling the same key press again.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    DeleteLocalSelected();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
