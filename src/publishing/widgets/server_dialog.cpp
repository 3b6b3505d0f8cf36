/*
 * Lets the user publish the host's document to a section of a server (Mode 0) or download a
 * hypertext from one (Mode 1), and keeps several server configurations in the option store. The
 * first showing loads the current configuration into the fields, applies it to the client owned by
 * RxBar and starts a short timer that asks for the user's sections. The section box and the list
 * then call back into sectionChanged and ListClick, which keep the address, the quota and the
 * buttons in step. The fields belong to the configuration current_, so they are stored before
 * current_ moves.
 */
#include "publishing/widgets/server_dialog.h"

#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/input_boxes.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/path_dialog.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/url_label.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/save_file.h"
#include "publishing/server_client.h"
#include "publishing/widgets/server_controls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Key of the saved window placement. The constructor restores under it and mayClose stores under
// it, so both must use the same text.
const QString ServerDialogPlacement = QStringLiteral("Frete");
// Root of the dialog's options: the number of configurations and the selected one sit directly
// under it, and each configuration has a numbered key below it (see configKey).
const QString NetKey = QStringLiteral("oxelnet");
const QString ConfigCaption = QStringLiteral("Pubblicazione in rete tramite estensioni server");
const QString Wait = QStringLiteral("Sto completando un'operazione, occorre attendere...");

// A configuration's values and their defaults when absent.
struct ConfigValue {
  const char* name;
  const char* fallback;
};
constexpr ConfigValue Server{"server", "www.example.com"};
constexpr ConfigValue Timeout{"timeout", "30"};
constexpr ConfigValue Port{"port", "80"};
// The two directories serve different files: ApplyConfiguration looks for template.htm in BaseDir
// and for both scripts in BaseDir2. They share a fallback but are stored and edited separately.
constexpr ConfigValue BaseDir{"oxelBaseDir", "/scripts/cgi-oxel/"};
constexpr ConfigValue BaseDir2{"oxelBaseDir2", "/scripts/cgi-oxel/"};
constexpr ConfigValue UpCgi{"oxelUpCGI", "oxelupd.dll"};
constexpr ConfigValue ParseCgi{"oxelCGI", "oxeld.dll"};
// The fallback also works as a marker: while the user field holds "unknown", RightsTimer and
// BApplicaClick send no rights request.
constexpr ConfigValue User{"user", "unknown"};

// An empty value counts as an absent one, so a field that was cleared and stored comes back with
// its default the next time the configuration is loaded.
QString read(const QString& key, const ConfigValue& value) {
  const QString text = ReadSubOption(key, QString::fromLatin1(value.name));
  return text.isEmpty() ? QString::fromLatin1(value.fallback) : text;
}

void write(const QString& key, const ConfigValue& value, const QString& text) {
  WriteSubOption(key, QString::fromLatin1(value.name), text);
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

bool fitsServerCodePage(const QString& text) {
  bool lossy = false;
  platform::fromUnicode(text, 1252, &lossy);
  return !lossy;
}

// A label whose text wraps and which asks for the height its lines take at
// the width it is given: laid out on a sheet of a tab widget, a wrapped
// label is otherwise given room for one line only, and the sheet, short of
// the lines it needs, draws its controls over each other.
class WrappedLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // A new width can change the number of lines, so the height is worked out again here. Raising
  // the minimum height makes the layout run once more, and the comparison with the current minimum
  // ends that cycle. Without word wrap heightForWidth gives -1, and the minimum is left alone.
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    const int needed = heightForWidth(width());
    if (needed > 0 && needed != minimumHeight()) setMinimumHeight(needed);
  }
};

// Drops any directory and only the last extension: "Home.aeh" becomes "Home.htm" and "a.b.aeh"
// becomes "a.b.htm". Letter case is kept, so a caller that needs lower case must convert the name
// first.
QString withHtmExtension(const QString& name) {
  const QFileInfo info(name);
  return info.completeBaseName() + QStringLiteral(".htm");
}

// The address of a file of the section named in its list page: the name is
// path, so a "#", "?" or "%" in it neither ends the path nor stands for
// another character.
QString fileAddress(const TOxel3Comm* comm, const QString& name) {
  return comm->SectionAddress() + QString::fromLatin1(QUrl::toPercentEncoding(name, "/"));
}

} // namespace

// The form must be built before the placement is restored and the configurations are filled in,
// since both work on its widgets. Nothing is sent to the server here: loading and applying a
// configuration waits for FormShow.
TFrete::TFrete(ServerDialogHost host, QWidget* parent)
    : QDialog(parent), host_(std::move(host)), rightsTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("Frete"));
  setWindowTitle(QStringLiteral("Pubblicazione in Internet/Intranet (con estensioni server)"));
  buildForm();
  rightsTimer_->setSingleShot(true);
  // A single shot that start() sets back to zero, so several page or configuration changes within
  // 150 ms end in one rights request.
  rightsTimer_->setInterval(150);
  connect(rightsTimer_, &QTimer::timeout, this, &TFrete::RightsTimer);
  // Default folder chooser, held in a replaceable function. BSalvaClick relies on its contract:
  // false means cancelled, and folder is written only when the answer is true.
  ChooseFolder = [this](const QString& start, QString& folder) {
    TPathDialog dialog(this);
    dialog.SetDirectory(start);
    dialog.SetStatusText(QStringLiteral("Scegli la directory dove vuoi salvare l'ipertesto"));
    if (!dialog.Execute()) return false;
    folder = dialog.Directory();
    return true;
  };
  // Default name prompt, replaceable like ChooseFolder. The text passed in is the starting value,
  // and it is changed only when the user confirms; an empty name can still come back with true, so
  // the callers test for it.
  AskName = [this](const QString& caption, const QString& prompt, QString& text) {
    bool ok = false;
    const QString typed = InputText(this, caption, prompt, text, &ok);
    if (ok) text = typed;
    return ok;
  };
  RestoreFormPlacement(this, ServerDialogPlacement);
  fillConfigurations();
}

TFrete::~TFrete() = default;

// The client belongs to the bar, so this works only once buildForm has created RxBar.
TOxel3Comm* TFrete::Comm() const { return RxBar->Comm(); }

// Gives each configuration its own key by position: index 2 is "oxelnet\2". The index is also the
// row in CBconfig, so the order of the rows must match the order of the keys.
QString TFrete::configKey(int index) const { return NetKey + QStringLiteral("\\") + QString::number(index); }

// Creates the widgets first, then links the controls to the bar, and connects the signals last.
// Adding the first tab already changes the current page, and with this order PageControl1Change
// does not run on a half-built form.
void TFrete::buildForm() {
  auto* root = new QVBoxLayout(this);

  auto* top = new QGridLayout;
  CBconfig = new QComboBox(this);
  CBconfig->setObjectName(QStringLiteral("CBconfig"));
  CBconfig->setMinimumWidth(220);
  Epass = lineEdit(this, "Epass");
  Epass->setEchoMode(QLineEdit::Password);
  Epass->setMaxLength(79);
  LPass = new QLabel(QStringLiteral("Password:"), this);
  LPass->setObjectName(QStringLiteral("LPass"));
  LPass->setBuddy(Epass);
  top->addWidget(new QLabel(QStringLiteral("Configurazione server:"), this), 0, 0);
  top->addWidget(CBconfig, 0, 1);
  top->addWidget(LPass, 1, 0);
  top->addWidget(Epass, 1, 1);
  top->setColumnStretch(2, 1);
  root->addLayout(top);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  root->addWidget(PageControl1, 1);

  // --- "Pubblica" / "Prendi"
  TSpubblica = new QWidget;
  TSpubblica->setObjectName(QStringLiteral("TSpubblica"));
  auto* pub = new QVBoxLayout(TSpubblica);
  LFile = new QLabel(TSpubblica);
  LFile->setObjectName(QStringLiteral("LFile"));
  pub->addWidget(LFile);
  auto* sections = new QHBoxLayout;
  sections->addWidget(new QLabel(QStringLiteral("Sezioni disponibili:"), TSpubblica));
  Oxel3ComboBox1 = new TOxel3ComboBox(TSpubblica);
  Oxel3ComboBox1->setObjectName(QStringLiteral("Oxel3ComboBox1"));
  sections->addWidget(Oxel3ComboBox1, 1);
  BReload = NamedButton(TSpubblica, "BReload", QStringLiteral("Ricarica"));
  sections->addWidget(BReload);
  pub->addLayout(sections);
  auto* views = new QHBoxLayout;
  BIconeGrandi = NamedButton(TSpubblica, "BIconeGrandi", QStringLiteral("Icone grandi"));
  BIconePiccole = NamedButton(TSpubblica, "BIconePiccole", QStringLiteral("Icone piccole"));
  BLista = NamedButton(TSpubblica, "BLista", QStringLiteral("Lista"));
  for (QPushButton* b : {BIconeGrandi, BIconePiccole, BLista}) views->addWidget(b);
  views->addStretch(1);
  LQuota = new QLabel(TSpubblica);
  LQuota->setObjectName(QStringLiteral("LQuota"));
  LLiberi = new QLabel(TSpubblica);
  LLiberi->setObjectName(QStringLiteral("LLiberi"));
  views->addWidget(LQuota);
  views->addSpacing(12);
  views->addWidget(LLiberi);
  pub->addLayout(views);
  Oxel3ListView1 = new TOxel3ListView(TSpubblica);
  Oxel3ListView1->setObjectName(QStringLiteral("Oxel3ListView1"));
  Oxel3ListView1->SetReadOnly(false);
  Oxel3ListView1->setMinimumHeight(140);
  Oxel3ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  pub->addWidget(Oxel3ListView1, 1);
  pub->addWidget(new QLabel(QStringLiteral("Indirizzo Internet dell'ipertesto selezionato:"), TSpubblica));
  URLLabel1 = new TURLLabel(TSpubblica);
  URLLabel1->setObjectName(QStringLiteral("URLLabel1"));
  pub->addWidget(URLLabel1);
  auto* bottom = new QHBoxLayout;
  LHint = new WrappedLabel(TSpubblica);
  LHint->setObjectName(QStringLiteral("LHint"));
  LHint->setWordWrap(true);
  bottom->addWidget(LHint, 1);
  BPubblica = NamedButton(TSpubblica, "BPubblica", QStringLiteral("Pubblica"));
  BEdita = NamedButton(TSpubblica, "BEdita", QStringLiteral("Edita..."));
  BSalva = NamedButton(TSpubblica, "BSalva", QStringLiteral("Salva..."));
  for (QPushButton* b : {BPubblica, BEdita, BSalva}) bottom->addWidget(b, 0, Qt::AlignBottom);
  pub->addLayout(bottom);
  PageControl1->addTab(TSpubblica, QStringLiteral("Pubblica"));

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  connect(PopupMenu1->addAction(QStringLiteral("&Pubblica")), &QAction::triggered, this, &TFrete::BPubblicaClick);
  connect(PopupMenu1->addAction(QStringLiteral("&Edita...")), &QAction::triggered, this, &TFrete::BEditaClick);
  connect(PopupMenu1->addAction(QStringLiteral("&Salva...")), &QAction::triggered, this, [this] { BSalvaClick(); });
  connect(PopupMenu1->addAction(QStringLiteral("&Cancella")), &QAction::triggered, this, &TFrete::Cancella1Click);
  // The position arrives in the coordinates of the list's viewport, not of the list with its frame
  // and header, so the viewport has to do the mapping to the screen.
  connect(Oxel3ListView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(Oxel3ListView1->viewport()->mapToGlobal(at)); });

  // --- "Cambia password"
  TSpass = new QWidget;
  TSpass->setObjectName(QStringLiteral("TSpass"));
  auto* pass = new QFormLayout(TSpass);
  Enuova = lineEdit(TSpass, "Enuova");
  Enuova1 = lineEdit(TSpass, "Enuova1");
  // Sixteen characters is the upper limit of a new password; BCambiaClick checks the lower one and
  // refuses four or fewer, which leaves 5 to 16.
  for (QLineEdit* e : {Enuova, Enuova1}) {
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(16);
  }
  pass->addRow(QStringLiteral("Nuova password:"), Enuova);
  pass->addRow(QStringLiteral("Ripeti la nuova password:"), Enuova1);
  BCambia = NamedButton(TSpass, "BCambia", QStringLiteral("Cambia password"));
  pass->addRow(QString(), BCambia);
  PageControl1->addTab(TSpass, QStringLiteral("Cambia password"));

  // --- "Configurazione"
  TSconfig = new QWidget;
  TSconfig->setObjectName(QStringLiteral("TSconfig"));
  auto* config = new QFormLayout(TSconfig);
  auto* names = new QHBoxLayout;
  BNuova = NamedButton(TSconfig, "BNuova", QStringLiteral("Nuova..."));
  BRinomina = NamedButton(TSconfig, "BRinomina", QStringLiteral("Rinomina..."));
  names->addWidget(BNuova);
  names->addWidget(BRinomina);
  names->addStretch(1);
  config->addRow(QStringLiteral("Configurazione server:"), names);
  Eserver = lineEdit(TSconfig, "Eserver");
  config->addRow(QStringLiteral("Server HTTP:"), Eserver);
  Seporta = new TQoSpinEdit(TSconfig);
  Seporta->setObjectName(QStringLiteral("Seporta"));
  Seporta->SetMinValue(1);
  Seporta->SetMaxValue(65535);
  config->addRow(QStringLiteral("Porta:"), Seporta);
  Setimeout = new TQoSpinEdit(TSconfig);
  Setimeout->setObjectName(QStringLiteral("Setimeout"));
  Setimeout->SetMinValue(0);
  Setimeout->SetMaxValue(3600);
  config->addRow(QStringLiteral("Timeout:"), Setimeout);
  EoxelBaseDir = lineEdit(TSconfig, "EoxelBaseDir");
  config->addRow(QStringLiteral("Directory remota template:"), EoxelBaseDir);
  EOxelbasedir2 = lineEdit(TSconfig, "EOxelbasedir2");
  config->addRow(QStringLiteral("Directory remota script:"), EOxelbasedir2);
  EOxelUpCgi = lineEdit(TSconfig, "EOxelUpCgi");
  config->addRow(QStringLiteral("Script dei comandi:"), EOxelUpCgi);
  EoxelCGI = lineEdit(TSconfig, "EoxelCGI");
  config->addRow(QStringLiteral("Script di lettura:"), EoxelCGI);
  Eutente = lineEdit(TSconfig, "Eutente");
  config->addRow(QStringLiteral("Identificatore utente:"), Eutente);
  BApplica = NamedButton(TSconfig, "BApplica", QStringLiteral("Applica configurazione..."));
  config->addRow(QString(), BApplica);
  PageControl1->addTab(TSconfig, QStringLiteral("Configurazione"));

  // --- bottom
  auto* status = new QHBoxLayout;
  LabelInfo = new QLabel(this);
  LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
  // What the server says is shown as it is, never as markup.
  LabelInfo->setTextFormat(Qt::PlainText);
  LabelInfo->setWordWrap(true);
  // Keeps room for two lines of text from the start, so that a message that wraps once does not
  // push the controls above it.
  LabelInfo->setMinimumHeight(2 * fontMetrics().height());
  status->addWidget(LabelInfo, 1);
  BChiudi = NamedButton(this, "BChiudi", QStringLiteral("&Chiudi"));
  status->addWidget(BChiudi, 0, Qt::AlignBottom);
  root->addLayout(status);
  RxBar = new TOxel3TxRxBar(this);
  root->addWidget(RxBar);
  RxBar->hide();

  // The links are needed in both directions: the bar must know the box and the list, and these two
  // reach the client only through the bar. A box without a bar answers -1 to Refresh.
  RxBar->SetLinkedOxelCombo(Oxel3ComboBox1);
  RxBar->SetLinkedOxelList(Oxel3ListView1);
  Oxel3ComboBox1->SetLinkedOxelBar(RxBar);
  Oxel3ListView1->SetLinkedOxelBar(RxBar);

  connect(PageControl1, &QTabWidget::currentChanged, this, &TFrete::PageControl1Change);
  // The activated signal comes only from a choice by the user, not from setCurrentIndex in the
  // code, and it also comes when the user picks the row that is already current.
  connect(CBconfig, &QComboBox::activated, this, &TFrete::CBconfigChange);
  connect(BReload, &QPushButton::clicked, this, &TFrete::BReloadClick);
  connect(BIconeGrandi, &QPushButton::clicked, this, [this] { Oxel3ListView1->SetViewStyle(vsIcon); });
  connect(BIconePiccole, &QPushButton::clicked, this, [this] { Oxel3ListView1->SetViewStyle(vsList); });
  connect(BLista, &QPushButton::clicked, this, [this] { Oxel3ListView1->SetViewStyle(vsReport); });
  connect(BPubblica, &QPushButton::clicked, this, &TFrete::BPubblicaClick);
  connect(BEdita, &QPushButton::clicked, this, &TFrete::BEditaClick);
  connect(BSalva, &QPushButton::clicked, this, [this] { BSalvaClick(); });
  connect(BCambia, &QPushButton::clicked, this, &TFrete::BCambiaClick);
  connect(BNuova, &QPushButton::clicked, this, &TFrete::BNuovaClick);
  connect(BRinomina, &QPushButton::clicked, this, &TFrete::BRinominaClick);
  connect(BApplica, &QPushButton::clicked, this, &TFrete::BApplicaClick);
  connect(BChiudi, &QPushButton::clicked, this, &TFrete::BChiudiClick);

  // Both events lead to sectionChanged because it shows two kinds of data: the address follows the
  // chosen section, while the free space is known only after that section's list page has loaded.
  Oxel3ComboBox1->OnSezChange = [this](QObject*) { sectionChanged(); };
  Oxel3ListView1->OnReload = [this](QObject*) { sectionChanged(); };
  Oxel3ListView1->OnStatus = [this](QObject*, const QString& text) { LabelInfo->setText(text); };
  Oxel3ListView1->OnClick = [this](QObject*) { ListClick(); };
  Oxel3ListView1->OnKeyUp = [this](QObject*) { ListClick(); };
  // A stopped command may have left the controls disabled, so they are enabled again here. The
  // sections and hypertexts on show are dropped as well, and have to be fetched again.
  RxBar->OnStopClick = [this](QObject*) {
    forgetSections();
    LabelInfo->setText(QStringLiteral("Interrotto dall'utente"));
    EnableControls(true);
  };
}

// Refills the box from the option store and sets current_. A selection that is missing, not a
// number or out of range falls back to row 0: with three configurations, a stored 5 selects 0.
// With no configurations the box shows no row, but current_ is still 0, so the key of
// configuration 0 is used with its defaults.
void TFrete::fillConfigurations() {
  loading_ = true;
  CBconfig->clear();
  const int total = ReadSubOption(NetKey, QStringLiteral("numConfTot")).toInt();
  for (int i = 0; i < total; ++i) CBconfig->addItem(ReadSubOption(configKey(i), QStringLiteral("nomeConf")));
  bool ok = false;
  int selected = ReadSubOption(NetKey, QStringLiteral("NumSelectedConf")).toInt(&ok);
  if (!ok || selected < 0 || selected >= CBconfig->count()) selected = 0;
  current_ = selected;
  CBconfig->setCurrentIndex(CBconfig->count() ? selected : -1);
  loading_ = false;
}

// --- showing -------------------------------------------------------------------------------

void TFrete::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
  // Brings the window to the front again after 600 ms. Passing this as the context drops the call
  // if the dialog is destroyed in the meantime.
  QTimer::singleShot(600, this, [this] {
    raise();
    activateWindow();
  });
}

// Sets the texts and the visible buttons according to Mode, which must therefore be set before the
// dialog is first shown. The configuration is loaded and applied before PageControl1Change,
// because that call may start the timer whose request uses the client's settings.
void TFrete::FormShow() {
  EnableControls(true);
  const QString file = host_.FileName ? host_.FileName() : QString();
  LFile->setText(QStringLiteral("Ipertesto corrente:") + QFileInfo(file).fileName() + QStringLiteral(" (") +
                 QString::number(FileSizeOf(file)) + QStringLiteral(" bytes)"));
  LabelInfo->setText(QStringLiteral("Richiesta diritti utente al server in corso."));
  const bool take = Mode == 1;
  setWindowTitle(take ? QStringLiteral("Prendi ipertesto da rete")
                      : QStringLiteral("Pubblicazione in internet/intranet (con estensioni server)"));
  PageControl1->setTabText(PageControl1->indexOf(TSpubblica), take ? QStringLiteral("Prendi") : QStringLiteral("Pubblica"));
  LFile->setVisible(!take);
  BPubblica->setVisible(!take);
  BEdita->setVisible(take);
  BSalva->setVisible(take);
  LHint->setText(take ? QStringLiteral("Scegli una sezione, un ipertesto, e premi \"Edita\" o \"Salva\" per scaricarlo "
                                       "dalla rete.")
                      : QStringLiteral("Scegli una sezione: il tuo ipertesto sar\u00E0 riversato in rete, ed aggiunto "
                                       "alla sezione scelta. L'ipertesto principale dovrebbe avere come nome "
                                       "\"home.aeh\" o \"index.aeh\"."));
  LoadConfiguration(current_);
  ApplyConfiguration();
  PageControl1Change();
}

// Adapts the password field above the pages to the current page and moves the focus. Coming back
// to the first page starts the rights request again as long as no request has ended with 200, so a
// wrong user or password can be corrected and tried again.
void TFrete::PageControl1Change() {
  QWidget* page = PageControl1->currentWidget();
  const bool onConfig = page == TSconfig;
  Epass->setVisible(!onConfig);
  // On the password page the field above the pages is the old password.
  LPass->setVisible(!onConfig);
  LPass->setText(page == TSpass ? QStringLiteral("Vecchia password:") : QStringLiteral("Password:"));
  if (page == TSpubblica) {
    Epass->setFocus();
    if (!rightsReceived_) rightsTimer_->start();
  } else if (page == TSpass) {
    Enuova->setFocus();
  } else {
    Eutente->setFocus();
  }
}

// Asks for the rights and fills the section box, selecting the remembered section. The dialog may
// have been hidden between the start of the timer and its tick, hence the first test. Any status
// other than 200 leaves rightsReceived_ false.
void TFrete::RightsTimer() {
  if (!isVisible()) return;
  if (Eutente->text() == QLatin1String("unknown")) return;
  if (Oxel3ComboBox1->Refresh(section_) == 200) rightsReceived_ = true;
}

// --- configurations ------------------------------------------------------------------------

void TFrete::LoadConfiguration(int index) {
  const QString key = configKey(index);
  Eserver->setText(read(key, Server));
  Setimeout->SetValue(read(key, Timeout).toInt());
  Seporta->SetValue(read(key, Port).toInt());
  EoxelBaseDir->setText(read(key, BaseDir));
  EOxelbasedir2->setText(read(key, BaseDir2));
  EOxelUpCgi->setText(read(key, UpCgi));
  EoxelCGI->setText(read(key, ParseCgi));
  Eutente->setText(read(key, User));
  // A missing or unreadable number becomes 0 through toInt, and a negative one is raised to 0, so
  // section_ is a usable index for Refresh.
  section_ = std::max(0, ReadSubOption(key, QStringLiteral("sezione")).toInt());
}

// Writes the fields under the key of current_, whatever row the box shows, so it must run before
// current_ changes.
void TFrete::StoreConfiguration() {
  const QString key = configKey(current_);
  write(key, Server, Eserver->text());
  write(key, Timeout, QString::number(Setimeout->Value()));
  write(key, Port, QString::number(Seporta->Value()));
  write(key, BaseDir, EoxelBaseDir->text());
  write(key, BaseDir2, EOxelbasedir2->text());
  write(key, UpCgi, EOxelUpCgi->text());
  write(key, ParseCgi, EoxelCGI->text());
  write(key, User, Eutente->text());
  // When the box has no selection, for example because the rights never arrived, section_ is
  // written back; otherwise the saved section would be lost by closing the dialog offline.
  const int selected = Oxel3ComboBox1->SelectedSection();
  WriteSubOption(key, QStringLiteral("sezione"), QString::number(selected >= 0 ? selected : section_));
  WriteSubOption(key, QStringLiteral("nomeConf"), CBconfig->itemText(current_));
}

// Passes the fields to the client. The comparison with the server and user applied so far has to
// come before the setters, which would make both sides equal and leave the old password in place.
void TFrete::ApplyConfiguration() {
  TOxel3Comm* comm = Comm();
  // The password in the box was typed for the server and user applied so
  // far: another server or user never gets a log-in proof made from it.
  if (!comm->Server().isEmpty() && (comm->Server() != Eserver->text() || comm->User() != Eutente->text())) {
    Epass->clear();
    comm->SetPass(QString());
  }
  comm->SetProxy(QString());
  comm->SetNoCache(false);
  // The parts are joined as typed: nothing puts a slash between a directory and a script name, so
  // both directory fields must end with one, as "/scripts/cgi-oxel/" does.
  const QString host = QStringLiteral("http://") + Eserver->text() + QLatin1Char(':') +
                       QString::number(Seporta->Value()) + QLatin1Char('/');
  comm->SetServer(Eserver->text());
  comm->SetPort(QString::number(Seporta->Value()));
  comm->SetUser(Eutente->text());
  comm->SetcgiUpURL(host + EOxelbasedir2->text() + EOxelUpCgi->text());
  comm->SetcgiParseURL(host + EOxelbasedir2->text() + EoxelCGI->text());
  comm->SetTemplateURL(host + EoxelBaseDir->text() + QStringLiteral("template.htm"));
  // Another server or user has stopped the client, which has forgotten the
  // sections of the one before: neither are they shown any more, nor its
  // hypertexts, nor an address there.
  if (!comm->RightsValid()) forgetSections();
}

// Clears what is shown of the old sections but leaves section_ alone, so StoreConfiguration still
// has a section number to save while the box is empty.
void TFrete::forgetSections() {
  Oxel3ComboBox1->Forget();
  Oxel3ListView1->clear();
  LQuota->setVisible(false);
  LLiberi->clear();
  URLLabel1->SetCaption(QString());
}

// The order matters: the running job is stopped, the fields are saved under the old index, and
// only then does current_ move. Going from row 0 to row 2 writes "oxelnet\0" and then reads
// "oxelnet\2"; with current_ changed first, the old server's fields would overwrite configuration
// 2.
void TFrete::CBconfigChange(int index) {
  if (loading_ || index < 0) return;
  Comm()->Stop();
  StoreConfiguration();
  current_ = index;
  LoadConfiguration(index);
  ApplyConfiguration();
  rightsReceived_ = false;
  rightsTimer_->start();
  EnableControls(true);
}

void TFrete::BNuovaClick() {
  // The fields are about to be replaced by defaults, so the edits to the current configuration are
  // saved first, even if the prompt is then cancelled.
  StoreConfiguration();
  QString name;
  if (!AskName(ConfigCaption, QStringLiteral("Inserisci il nome per la nuova configurazione"), name) || name.isEmpty())
    return;
  loading_ = true;
  CBconfig->addItem(name);
  const int index = CBconfig->count() - 1;
  CBconfig->setCurrentIndex(index);
  loading_ = false;
  const QString stored = ReadSubOption(NetKey, QStringLiteral("numConfTot"));
  const int total = stored.isEmpty() ? 2 : stored.toInt() + 1;
  // The count must cover the new row, or fillConfigurations would not read it next time. With
  // three rows and a stored 3, the new index is 3 and 4 is written; the maximum also corrects a
  // stored count that is too low.
  WriteSubOption(NetKey, QStringLiteral("numConfTot"), QString::number(std::max(total, index + 1)));
  current_ = index;
  // A fresh key: every field takes its default.
  DeleteSubOptions(configKey(index));
  LoadConfiguration(index);
  StoreConfiguration();
  ApplyConfiguration();
}

void TFrete::BRinominaClick() {
  if (CBconfig->count() == 0) return;
  QString name = CBconfig->itemText(current_);
  if (!AskName(ConfigCaption, QStringLiteral("Rinomina la configurazione \"") + name + QStringLiteral("\":"), name) ||
      name.isEmpty())
    return;
  // The row's text must change before StoreConfiguration, which takes the name to save from the
  // box.
  CBconfig->setItemText(current_, name);
  StoreConfiguration();
  Comm()->Stop();
  // Reads back what was just stored, so a field left empty now shows its default before it is
  // applied.
  LoadConfiguration(current_);
  ApplyConfiguration();
  rightsReceived_ = false;
  rightsTimer_->start();
  EnableControls(true);
}

// Stores and applies the fields, then asks for the rights at once instead of through the timer.
// For the user "unknown" the test stops before Refresh, and no request is sent.
void TFrete::BApplicaClick() {
  StoreConfiguration();
  ApplyConfiguration();
  if (Eutente->text() != QLatin1String("unknown") && Oxel3ComboBox1->Refresh(section_) == 200) rightsReceived_ = true;
}

// --- commands ------------------------------------------------------------------------------

void TFrete::EnableControls(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{CBconfig, BReload, BPubblica, BEdita, BSalva, BCambia,
                                                          BApplica, Oxel3ComboBox1, Oxel3ListView1})
    control->setEnabled(enabled);
  if (enabled) {
    const bool row = !Oxel3ListView1->selectedItems().isEmpty();
    BEdita->setEnabled(row);
    BSalva->setEnabled(row);
  }
}

// Common start of publishing and changing the password. When it returns true the controls are
// disabled, and the caller must call EnableControls(true) on every way out; when it returns false
// nothing has been disabled.
bool TFrete::prepareCommand() {
  if (Comm()->Busy()) return false;
  if (Epass->text().isEmpty()) {
    MsgInfo(QStringLiteral("Introdurre la password!"));
    Epass->setFocus();
    return false;
  }
  Comm()->SetPass(Epass->text());
  EnableControls(false);
  return true;
}

// Brings the address and the figures in line with the client's section. An empty selection does
// not touch section_, so the remembered section survives a failed or stopped request. In Mode 1
// the address is set by ListClick instead, since it depends on the selected row.
void TFrete::sectionChanged() {
  const int selected = Oxel3ComboBox1->SelectedSection();
  if (selected >= 0) section_ = selected;
  if (!Comm()->HasValidSection()) {
    // No section (none received, or the one saved is not there): no
    // address, nor the quota and free space of the section shown before.
    URLLabel1->SetCaption(QString());
    LQuota->setVisible(false);
    LLiberi->clear();
    return;
  }
  // The redirect page is stored under the lower-cased name of the hypertext:
  // that is its address also on a server that tells the cases apart.
  if (Mode == 0 && host_.FileName)
    URLLabel1->SetCaption(Comm()->SectionAddress() +
                          withHtmExtension(QFileInfo(host_.FileName()).fileName().toLower()));
  showQuota();
}

// Free space is treated as the quota less the space in use. With a quota of 1000000 and 300000 in
// use, 700000 is shown as free; with a quota of 0 the value is -300000, and its opposite is shown
// as occupied.
void TFrete::showQuota() {
  TOxel3Comm* comm = Comm();
  // Only what the loaded list page says: the free space is never a reason
  // to ask the server again. Without the page the space in use is not
  // known, and no figure is shown for it.
  const bool loaded = comm->LoadedSection() == comm->Section();
  const std::int64_t quota = comm->Quota();
  const std::int64_t free = loaded ? comm->FreeSpace() : quota;
  LQuota->setVisible(quota > 0);
  if (quota > 0) LQuota->setText(QStringLiteral("Quota:") + QString::number(quota) + QStringLiteral(" bytes"));
  if (!loaded)
    LLiberi->clear();
  else if (quota > 0)
    LLiberi->setText(QStringLiteral("Liberi:") + QString::number(free) + QStringLiteral(" bytes"));
  else
    LLiberi->setText(QStringLiteral("Occupati:") + QString::number(-free) + QStringLiteral(" bytes"));
}

void TFrete::BReloadClick() {
  if (Comm()->Busy()) {
    MsgInfo(Wait);
    return;
  }
  // Reload is Refresh(0), so the box goes back to the first section rather than to the one shown
  // before.
  Oxel3ComboBox1->Reload();
  EnableControls(true);
}

// Offers to save the document, sends the file and reloads the list. The client gets a path, so if
// the author declines the save, the copy on disk is published without the unsaved changes. All
// paths after prepareCommand meet at the last line, which enables the controls again.
void TFrete::BPubblicaClick() {
  if (!prepareCommand()) return;
  // The outcome of an earlier command is not this one's.
  LabelInfo->clear();
  const QString file = host_.FileName ? host_.FileName() : QString();
  if (host_.Modified && host_.Modified() &&
      MsgYesNo(QStringLiteral("E' necessario salvare il file anche in locale,\rlo faccio?")) == platform::ResultYes && host_.FileSave)
    host_.FileSave();
  // The name is asked for again because saving may have given the document a name, or a different
  // one.
  const QString saved = host_.FileName ? host_.FileName() : file;
  if (QFileInfo(saved).isFile()) {
    const std::string title = host_.Title ? host_.Title() : std::string();
    const QString version = QString::number(host_.SaveCounter ? host_.SaveCounter() : 0);
    const int result = Comm()->PublishFile(saved, title, version);
    // Both 0 and 200 reload the list, but only 200 is announced as published. The result -4
    // reloads the sections and reports a problem in reaching the server; any other value shows the
    // client's own status text.
    if (result == 0 || result == 200) {
      Oxel3ListView1->Reload();
      if (result == 200) LabelInfo->setText(QStringLiteral("Ipertesto pubblicato."));
    } else if (result == -4) {
      Oxel3ComboBox1->Reload();
      LabelInfo->setText(QStringLiteral("Problemi a contattare il server."));
      MsgWarning(QStringLiteral("Problemi a contattare il server."));
    } else {
      LabelInfo->setText(Comm()->StatusText());
      MsgWarning(Comm()->StatusText());
    }
  } else {
    // A document never saved (or whose save was cancelled) has no file to
    // send: the author is told instead of the button doing nothing.
    const QString text = QStringLiteral("L'ipertesto non \u00E8 mai stato salvato: salvalo prima di pubblicarlo.");
    LabelInfo->setText(text);
    MsgWarning(text);
  }
  EnableControls(true);
}

// Downloads the selected hypertext into a chosen folder. Returns true only when the whole file is
// in place, with its path in lastDownload_, which BEditaClick then opens.
bool TFrete::BSalvaClick() {
  if (Comm()->Busy()) {
    MsgInfo(Wait);
    return false;
  }
  const QList<QTreeWidgetItem*> rows = Oxel3ListView1->selectedItems();
  if (rows.isEmpty()) {
    MsgWarning(QStringLiteral("Nessun ipertesto risulta selezionato"));
    return false;
  }
  // The caption is copied now because the dialogs and the download below let other events run, and
  // these can clear the list and delete its rows.
  const QString caption = rows.front()->text(0);
  EnableControls(false);
  QString folder;
  const QString key = configKey(current_);
  if (!ChooseFolder(ReadSubOption(key, QStringLiteral("directoryGet")), folder)) {
    EnableControls(true);
    return false;
  }
  // The folder is remembered for each configuration, and before the download, so it is offered
  // again even if the transfer fails.
  WriteSubOption(key, QStringLiteral("directoryGet"), folder);
  // The return value is read from lastDownload_, so a path left from an earlier download would
  // make a failed one look successful.
  lastDownload_.clear();
  // The name comes from the server's list page: only its base name is used,
  // so that nothing is written outside the folder chosen.
  const QString name = platform::safeBaseName(caption);
  // The "_" only gives the error message below a path to show: with an empty name the test before
  // open fails first, and no file is created.
  const QString target = QDir(folder).filePath(name.isEmpty() ? QStringLiteral("_") : name);
  // A file of that name in the folder (the author's own copy, perhaps newer
  // than the published one) is replaced only when the author says so.
  if (!name.isEmpty() && QFileInfo::exists(target) &&
      MsgYesNo(QStringLiteral("Il file ") + target + QStringLiteral(" esiste gi\u00E0. Lo sostituisco?")) !=
          platform::ResultYes) {
    EnableControls(true);
    return false;
  }
  // The hypertext arrives under a temporary name and takes its own only once
  // whole: a failed download leaves nothing behind, nor spoils a file there.
  QSaveFile file(target);
  if (name.isEmpty() || !file.open(QIODevice::WriteOnly)) {
    MsgError(QStringLiteral("Errore nella scrittura file ") + target);
    EnableControls(true);
    return false;
  }
  const int result = Comm()->Download(fileAddress(Comm(), caption), file);
  // Both halves are needed: 200 says that the transfer went well, and commitWhole that the file
  // took its final name. Only then is lastDownload_ set.
  if (result == 200 && platform::commitWhole(file)) {
    lastDownload_ = target;
    LabelInfo->setText(QStringLiteral("File ricevuto correttamente"));
  } else {
    file.cancelWriting();
    // A write error gets its own message only when the server answered 200; otherwise the client's
    // status text already tells why the download failed.
    if (result == 200) MsgError(QStringLiteral("Errore nella scrittura file ") + target);
    LabelInfo->setText(Comm()->StatusText());
  }
  EnableControls(true);
  return !lastDownload_.isEmpty();
}

void TFrete::BEditaClick() {
  // The question about unsaved changes comes before the download because LoadDocument replaces the
  // document in the editor. If the user cancels, nothing is fetched and the dialog stays open.
  if (host_.Modified && host_.Modified() && host_.QuerySaveChanges && !host_.QuerySaveChanges()) return;
  if (!BSalvaClick()) return;
  if (host_.LoadDocument) host_.LoadDocument(lastDownload_);
  done(1);
}

void TFrete::Cancella1Click() { Oxel3ListView1->DeleteSelected(); }

// Checks the new password in turn and shows only the first objection; the request is sent when all
// the checks pass. The controls are already disabled during the checks, so every branch runs on to
// the last line.
void TFrete::BCambiaClick() {
  if (!prepareCommand()) return;
  const QString fresh = Enuova->text();
  if (fresh.size() <= 4) {
    MsgInfo(QStringLiteral("Troppo corta!"));
  } else if (fresh != Enuova1->text()) {
    MsgInfo(QStringLiteral("Ricontrolla quanto hai scritto, la password nelle\rdue caselle \u00E8 diversa!"));
  } else if (fresh == Epass->text()) {
    MsgInfo(QStringLiteral("Ricontrolla quanto hai scritto, la password \u00E8\ruguale a quella vecchia!"));
  } else if (!fitsServerCodePage(fresh)) {
    // The server gets the password in its 8-bit code page: a letter it
    // lacks would go as "?", and any other such letter would open it too.
    MsgInfo(QStringLiteral("La nuova password pu\u00F2 contenere solo lettere latine (anche accentate), cifre e "
                           "segni: scegline un'altra."));
  } else if (Comm()->ChangePassword(fresh) == 200) {
    LabelInfo->setText(QStringLiteral("Password cambiata."));
  } else {
    LabelInfo->setText(QStringLiteral("Problemi cambiando la password."));
    MsgError(QStringLiteral("Problemi cambiando la password.\n") + Comm()->StatusText());
  }
  EnableControls(true);
}

// Answers a click or a key in the list. The buttons stay off while the list is disabled, so an
// event that arrives during a command cannot enable them. Only the first selected row gives the
// address.
void TFrete::ListClick() {
  const QList<QTreeWidgetItem*> rows = Oxel3ListView1->selectedItems();
  const bool row = !rows.isEmpty() && Oxel3ListView1->isEnabled();
  BEdita->setEnabled(row);
  BSalva->setEnabled(row);
  if (Mode == 1 && !rows.isEmpty())
    URLLabel1->SetCaption(fileAddress(Comm(), withHtmExtension(rows.front()->text(0))));
  // BSalvaClick and Cancella1Click do not go through prepareCommand, so the password reaches the
  // client here, when a row is chosen. A running job keeps the one it started with.
  if (!Comm()->Busy()) Comm()->SetPass(Epass->text());
}

// --- closing -------------------------------------------------------------------------------

bool TFrete::mayClose() {
  if (Comm()->Busy() &&
      MsgYesNo(QStringLiteral("Alcune operazioni di rete sono ancora in corso. Vuoi cancellarle?")) != platform::ResultYes)
    return false;
  closing_ = true;
  rightsTimer_->stop();
  Comm()->Stop();
  StoreFormPlacement(this, ServerDialogPlacement);
  return true;
}

// This way out also stores the fields and the selected configuration. Leaving through reject or
// closeEvent saves the window placement but not the edited fields.
void TFrete::BChiudiClick() {
  if (!mayClose()) return;
  StoreConfiguration();
  WriteSubOption(NetKey, QStringLiteral("NumSelectedConf"), QString::number(current_));
  done(1);
}

void TFrete::reject() {
  // Esc arrives here directly, and QDialog::closeEvent also calls reject for a visible dialog. In
  // the second case closing_ is already set, which keeps the user from being asked twice.
  if (closing_ || mayClose()) QDialog::reject();
}

void TFrete::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open when the user chooses to let the network job finish.
  if (!closing_ && !mayClose()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
