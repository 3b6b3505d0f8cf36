#include "mainwindow/widgets/export_dialog.h"

#include "converters/converter_base.h"
#include "converters/html_export.h"
#include "converters/widgets/exported_files_view.h"
#include "dialogs/links/widgets/page_chooser_dialog.h"
#include "dialogs/links/widgets/report_windows.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/absorbed_failure.h"
#include "foundation/folder_paths.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/dir_tree.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/folder_browser.h"
#include "foundation/widgets/form_layout.h"
#include "foundation/widgets/long_run_guard.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/path_dialog.h"
#include "foundation/widgets/property_rows.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/widgets/conversion_dialog_rows.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace {

struct ExportFormatEntry {
  const char* Text;
  ExportFormat Code;
};

// The format list, in its order.
constexpr ExportFormatEntry ExportFormats[] = {
    {"HTML", ExportFormat::Html},
    {"Rtf WINHELP (WinHelp Compiler): un solo file", ExportFormat::WinHelp},
    {"HTML per HtmlHelp (HtmlHelp Compiler)", ExportFormat::HtmlHelp},
    {"HTML per JavaHelp", ExportFormat::JavaHelp},
    {"RTF (Word, Word Perfect, Publisher, ...): un solo file", ExportFormat::RtfOneFile},
    {"RTF (Word, Word Perfect, Publisher, ...): un file per ogni pagina", ExportFormat::RtfPerPage},
    {"ASCII (Blocco note,...)", ExportFormat::Text},
};

const QString FolderPrompt = QStringLiteral("Cartella per file da esportare");

bool isHtmlFormat(ExportFormat code) {
  return code == ExportFormat::Html || code == ExportFormat::HtmlHelp || code == ExportFormat::JavaHelp;
}

// Whether a format writes its pages into the main file itself (a help
// project takes the main name with its own extensions).
bool writesMainFile(ExportFormat code) {
  return code == ExportFormat::RtfOneFile || code == ExportFormat::WinHelp || code == ExportFormat::Text;
}

// Whether file is the hypertext file the document is kept in (a document
// opened from an RTF or text file is saved by exporting over that file).
bool isOpenHypertext(const QString& file, const QString& document) {
  const QString own = lowerExtension(document);
  if (own != QLatin1String(".aeh") && own != QLatin1String(".aer") && own != QLatin1String(".aehr")) return false;
  const QString canonical = QFileInfo(document).canonicalFilePath();
  return !canonical.isEmpty() && QFileInfo(file).canonicalFilePath() == canonical;
}

} // namespace

TFexp::TFexp(ExportDialogHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("Fexp"));
  setWindowTitle(QStringLiteral("Esportazione"));
  auto* layout = new QVBoxLayout(this);

  CBformato = AddFormatRow(this, layout);
  ++Updating;
  for (const ExportFormatEntry& entry : ExportFormats) CBformato->addItem(QString::fromUtf8(entry.Text), static_cast<int>(entry.Code));
  CBformato->setCurrentIndex(0);
  --Updating;
  connect(CBformato, &QComboBox::activated, this, [this] { CBformatoClick(); });

  PageControl1 = AddTabs(layout, this, "PageControl1");
  buildPagesTab();
  buildPathTab();
  buildOptionsTab();
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    // A tab shown while the focus was on the tab left moves the focus into
    // the new tab; the folder edit is not entered that way (entering it
    // holds the export back until it is left), the tabs keep it instead.
    if (Edit1->hasFocus()) PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
    if (PageControl1->currentWidget() == TSexp) showSizesOfFolder();
  });

  BOk = QuietButton(this, "BOk", QStringLiteral("&Esporta"));
  // Beside the export button, whose caption it carries in front of its own
  // (without its access key, which stays the export button's).
  BPluginHTML = QuietButton(this, "BPluginHTML", QString(BOk->text()).remove(QLatin1Char('&')) +
                                                     QStringLiteral(" + Plugin"));
  connect(BPluginHTML, &QPushButton::clicked, this, [this] { BPluginHTMLClick(); });
  if (host_.PluginMenu) BPluginHTML->setMenu(host_.PluginMenu);
  BAnnulla = QuietButton(this, "BAnnulla", QStringLiteral("A&nnulla"));
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  AddStatusRow(this, layout, LabelStatus, ProgressBar1, {BPluginHTML, BOk, BAnnulla});
  // Wide enough for every column of the files list.
  resize(900, 600);
  SetFormMinimumSize(this, QSize(520, 380));
  RestoreFormPlacement(this, objectName(), true);

  FormatCode = static_cast<quint8>(CBformato->currentData().toInt());
}

TFexp::~TFexp() {
  try {
    // A dialog that was never shown has no place of its own to keep.
    if (windowHandle()) StoreFormPlacement(this, objectName(), true);
    SaveFormatSettings();
  } catch (...) {
    absorbFailure("the settings store failed: the dialog goes all the same");
  }
}

void TFexp::buildPagesTab() {
  TSexp = new QWidget;
  TSexp->setObjectName(QStringLiteral("TSexp"));
  auto* layout = new QVBoxLayout(TSexp);
  AEHListHtmlToTx1 = new TAEHListHtmlToTx(TSexp);
  AEHListHtmlToTx1->setObjectName(QStringLiteral("AEHListHtmlToTx1"));
  AEHListHtmlToTx1->SetLinkedAEHtoHtml(host_.Converters.Html);
  AEHListHtmlToTx1->OnRenamed = [this](QObject*) { DocumentChanged = true; };
  layout->addWidget(AEHListHtmlToTx1, 1);
  auto* row = new QHBoxLayout;
  BscegliTutte = QuietButton(TSexp, "BscegliTutte", QStringLiteral("Tutte"));
  BscegliTutte->setProperty("tag", 0);
  connect(BscegliTutte, &QPushButton::clicked, this, [this] { BscegliTutteClick(); });
  row->addWidget(BscegliTutte);
  Bscegli = QuietButton(TSexp, "Bscegli", QStringLiteral("Scegli..."));
  connect(Bscegli, &QPushButton::clicked, this, [this] { BscegliClick(); });
  row->addWidget(Bscegli);
  row->addStretch(1);
  auto viewButton = [&](const char* name, const QString& caption, const char* icon, TViewStyle style) {
    auto* b = new QToolButton(TSexp);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(caption);
    b->setText(caption);
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    b->setToolButtonStyle(b->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    connect(b, &QToolButton::clicked, this, [this, style] { AEHListHtmlToTx1->SetViewStyle(style); });
    row->addWidget(b);
    return b;
  };
  BIconeGrandi = viewButton("BIconeGrandi", QStringLiteral("Icone grandi"), "view-list-icons", vsIcon);
  BIconePiccole = viewButton("BIconePiccole", QStringLiteral("Icone piccole"), "view-list-compact", vsList);
  BLista = viewButton("BLista", QStringLiteral("Lista"), "view-list-details", vsReport);
  layout->addLayout(row);
  PageControl1->addTab(TSexp, QStringLiteral("Pagine da esportare"));
}

void TFexp::buildPathTab() {
  TSpath = new QWidget;
  TSpath->setObjectName(QStringLiteral("TSpath"));
  auto* layout = new QGridLayout(TSpath);
  folders_ = new FolderBrowser(TSpath,
                               {QStringLiteral("Cartella:"), "BNuovaCartella", "BSu", "BRefresh",
                                QStringLiteral("Refresh"), "BEsplora"},
                               true);
  folders_->OnSearch = [this] { BCercaClick(); };
  folders_->Lend(Edit1, BCerca, BNuovaCartella, BSu, BRefresh, BEsplora, QoFileComboBox1, QoFileListView1);
  QoDirTree1 = folders_->Tree;
  Edit1->installEventFilter(this);
  folders_->AddFolderRow(layout, 0);

  LabelPrinc = new QLabel(QStringLiteral("Nome file principale:"), TSpath);
  LabelPrinc->setObjectName(QStringLiteral("LabelPrinc"));
  Eprinc = new QLineEdit(TSpath);
  Eprinc->setObjectName(QStringLiteral("Eprinc"));
  LabelPrinc->setBuddy(Eprinc);
  // The author types the main file's name right after the folder.
  setTabOrder(BCerca, Eprinc);
  layout->addWidget(LabelPrinc, 1, 0);
  layout->addWidget(Eprinc, 1, 1, 1, 2);
  // One of the two browse controls is shown at a time, in the same place.
  folders_->AddBrowseRows(layout, 2);
  PageControl1->addTab(TSpath, QStringLiteral("Path"));
}

void TFexp::buildOptionsTab() {
  TSopzioni = new QWidget;
  TSopzioni->setObjectName(QStringLiteral("TSopzioni"));
  auto* layout = new QVBoxLayout(TSopzioni);
  auto* waterLabel = new QLabel(QStringLiteral("pages watermark (e.g. user data):"), TSopzioni);
  MemoWater = new QPlainTextEdit(TSopzioni);
  MemoWater->setObjectName(QStringLiteral("MemoWater"));
  MemoWater->setMaximumHeight(80);
  waterLabel->setBuddy(MemoWater);
  layout->addWidget(waterLabel);
  layout->addWidget(MemoWater);
  auto check = [&](const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, TSopzioni);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
  };
  CBhcp = check("CBhcp", QStringLiteral("Avvia compilatore dopo esport in RTF-WinHelp o HtmlHelp"));
  CBtitKey = check("CBtitKey", QStringLiteral("Utilizza come parole chiave anche i titoli di ogni pagina"));
  CBimg = check("CBimg", QStringLiteral("immagini nell'RTF"));
  RBusaReg = new QRadioButton(QStringLiteral("Usa il programma registrato per .HPJ"), TSopzioni);
  RBusaReg->setObjectName(QStringLiteral("RBusaReg"));
  RBpath = new QRadioButton(QStringLiteral("Path del compilatore RTF -> Help di Windows:"), TSopzioni);
  RBpath->setObjectName(QStringLiteral("RBpath"));
  layout->addWidget(RBusaReg);
  layout->addWidget(RBpath);
  auto* pathRow = new QHBoxLayout;
  EhcpPath = new QLineEdit(TSopzioni);
  EhcpPath->setObjectName(QStringLiteral("EhcpPath"));
  EhcpPath->installEventFilter(this);
  BSfoglia = QuietButton(TSopzioni, "BSfoglia", QStringLiteral("..."));
  connect(BSfoglia, &QPushButton::clicked, this, [this] { BSfogliaClick(); });
  pathRow->addWidget(EhcpPath, 1);
  pathRow->addWidget(BSfoglia);
  layout->addLayout(pathRow);
  auto* htmlRow = new QHBoxLayout;
  Bopzioni = QuietButton(TSopzioni, "Bopzioni", QStringLiteral("Html..."));
  connect(Bopzioni, &QPushButton::clicked, this, [this] { BopzioniClick(); });
  htmlRow->addWidget(Bopzioni);
  htmlRow->addStretch(1);
  layout->addLayout(htmlRow);
  layout->addStretch(1);
  Eprinc->installEventFilter(this);
  PageControl1->addTab(TSopzioni, QStringLiteral("Opzioni"));
}

QString TFexp::FormatKey(int code) { return QStringLiteral("exp\\") + QString::number(code); }

// What each format makes, in the name of the folder proposed for it.
QString TFexp::ProposedFolder(int code) const {
  const char* kind = "esportazione";
  switch (static_cast<ExportFormat>(code)) {
    case ExportFormat::Html: return ProposedSiteFolder(host_.FileName);
    case ExportFormat::HtmlHelp: kind = "htmlhelp"; break;
    case ExportFormat::JavaHelp: kind = "javahelp"; break;
    case ExportFormat::WinHelp: kind = "winhelp"; break;
    case ExportFormat::RtfOneFile:
    case ExportFormat::RtfPerPage: kind = "rtf"; break;
    case ExportFormat::Text: kind = "testo"; break;
    default: break;
  }
  return ProposedOutputFolder(host_.FileName, QString::fromLatin1(kind));
}

// A folder remembered while another hypertext was open is that hypertext's:
// exporting this one there would mix two sites. Each format keeps its own:
// a site goes on into its folder after an RTF export went into another.
// A folder not made yet is still to be made by the export; a name that is
// a file (typed where a folder was wanted, the export refused it) is no
// folder to offer again.
QString TFexp::FormatFolder(int code) const {
  const QString key = FormatKey(code);
  const QString stored = ReadSubOption(key, QStringLiteral("expPathInWindow"));
  if (!stored.isEmpty() && ReadSubOption(key, QStringLiteral("expDocument")) == DocumentKey(host_.FileName)) {
    const QFileInfo place(QDir::cleanPath(stored));
    if (!place.exists() || place.isDir()) return platform::withTrailingSlash(stored);
  }
  return ProposedFolder(code);
}

bool TFexp::pathTabActive() const { return PageControl1->currentWidget() == TSpath; }

// A folder typed without its place lies beside the hypertext, where the
// proposed folders are (in the documents folder for one never saved), not
// wherever the program happened to be started from; "~" is the home folder.
QString TFexp::PlacedFolder(const QString& typed) const {
  if (typed.trimmed().isEmpty() || QDir::isAbsolutePath(typed)) return typed;
  if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
    return QDir::home().filePath(typed.mid(2));
  const QFileInfo document(host_.FileName);
  const QString beside = document.isAbsolute() ? document.absolutePath() : DocumentsFolder();
  return QDir(beside).filePath(typed);
}

// --- formats and their settings -------------------------------------------------------------

void TFexp::SelectFormatForFile(const QString& fileName, bool asDocument) {
  const QFileInfo info(fileName);
  const QString extension = QLatin1Char('.') + info.suffix().toLower() + QLatin1Char(';');
  ++Updating;
  struct Done {
    quint8& exportFlag;
    ~Done() { --exportFlag; }
  } done{Updating};
  for (int i = 0; i < CBformato->count(); ++i) {
    const int code = CBformato->itemData(i).toInt();
    if (!ExportFormatMasks(static_cast<ExportFormat>(code)).contains(extension)) continue;
    // WinHelp sources are help topics with a project beside them: a document
    // kept as an RTF file is written as one RTF document.
    if (asDocument && static_cast<ExportFormat>(code) == ExportFormat::WinHelp) continue;
    CBformato->setCurrentIndex(i);
    FormatCode = static_cast<quint8>(code);
    LoadFormatSettings();
    Eprinc->setText(info.fileName());
    // The file goes where it is, not into the format's export folder.
    if (asDocument && info.isAbsolute()) {
      documentFolder_ = platform::withTrailingSlash(info.absolutePath());
      Edit1->setText(documentFolder_);
    }
    return;
  }
}

void TFexp::CBformatoClick() {
  if (Updating) return;
  SaveFormatSettings();
  FormatCode = static_cast<quint8>(CBformato->currentData().toInt());
  LoadFormatSettings();
}

void TFexp::SaveFormatSettings() {
  const QString key = FormatKey(FormatCode);
  WriteSubOption(key, QStringLiteral("expPathInWindow"), platform::withTrailingSlash(Edit1->text()));
  WriteSubOption(key, QStringLiteral("expDocument"), DocumentKey(host_.FileName));
  WriteSubOption(key, QStringLiteral("runHcp"), OptionFlag(CBhcp->isChecked()));
  WriteSubOption(key, QStringLiteral("runTitKey"), OptionFlag(CBtitKey->isChecked()));
  WriteSubOption(key, QStringLiteral("runImg"), OptionFlag(CBimg->isChecked()));
  WriteSubOption(key, QStringLiteral("runDefaultHcp"), OptionFlag(RBusaReg->isChecked()));
  WriteSubOption(key, QStringLiteral("watermark"), MemoWater->toPlainText());
  WriteOption(QStringLiteral("HcpPath"), EhcpPath->text());
}

void TFexp::LoadFormatSettings() {
  const QString key = FormatKey(FormatCode);
  EhcpPath->setText(ReadOption(QStringLiteral("HcpPath")));
  MemoWater->setPlainText(ReadSubOption(key, QStringLiteral("watermark")));
  const QString folder = FormatFolder(FormatCode);
  auto readFlag = [&key](const char* name, bool missing) {
    const QString value = ReadSubOption(key, QString::fromLatin1(name));
    return value.isEmpty() ? missing : value == QLatin1String("1");
  };
  CBhcp->setChecked(readFlag("runHcp", true));
  CBtitKey->setChecked(readFlag("runTitKey", false));
  CBimg->setChecked(readFlag("runImg", false));
  const bool registered = ReadSubOption(key, QStringLiteral("runDefaultHcp")) != QLatin1String("0");
  RBusaReg->setChecked(registered);
  RBpath->setChecked(!registered);

  Edit1->clear();
  TSopzioni->setEnabled(true);
  const auto code = static_cast<ExportFormat>(FormatCode);
  const bool tree = code == ExportFormat::Html || code == ExportFormat::RtfPerPage;
  const bool mainName = !tree;
  LabelPrinc->setVisible(mainName);
  Eprinc->setVisible(mainName);
  folders_->ShowTree(tree);
  // Options that only some formats read.
  CBhcp->setEnabled(code == ExportFormat::HtmlHelp || code == ExportFormat::WinHelp);
  CBtitKey->setEnabled(code == ExportFormat::HtmlHelp || code == ExportFormat::WinHelp);
  CBimg->setEnabled(code == ExportFormat::WinHelp);
  for (QWidget* w : std::initializer_list<QWidget*>{RBusaReg, RBpath, EhcpPath, BSfoglia}) w->setEnabled(code == ExportFormat::WinHelp);
  Bopzioni->setVisible(isHtmlFormat(code));
  BPluginHTML->setVisible(code == ExportFormat::Html);
  AEHListHtmlToTx1->SetListType(isHtmlFormat(code) ? ltHtml : code == ExportFormat::RtfPerPage ? ltManyFiles : ltOneFile);
  // A folder not made yet is made by the export: the browser shows the
  // nearest folder that exists.
  QString shown = folder;
  while (!QFileInfo(shown).isDir() && !QDir(shown).isRoot()) shown = QFileInfo(QDir::cleanPath(shown)).path();
  folders_->ShowFolder(shown);
  Edit1->setText(folder);

  const QString base = QFileInfo(host_.FileName).completeBaseName();
  const char* extension = code == ExportFormat::HtmlHelp ? ".chm" : (code == ExportFormat::RtfOneFile || code == ExportFormat::WinHelp) ? ".rtf" : code == ExportFormat::Text ? ".txt"
                                             : code == ExportFormat::JavaHelp                ? ".jar"
                                                                         : nullptr;
  if (extension) Eprinc->setText(base + QString::fromLatin1(extension));
  LabelStatus->clear();

  BscegliTutte->setProperty("tag", 0);
  BscegliTutte->setText(QStringLiteral("Tutte"));
  // The list shows the sizes of files already exported there, none in a
  // folder not made yet (only the export is to make it): never those of
  // the folder the converter wrote into last.
  if (host_.Converters.Html && isHtmlFormat(code)) host_.Converters.Html->SetPlannedExportPath(folder);
  AEHListHtmlToTx1->Reload();
  if (code != ExportFormat::RtfPerPage) BscegliTutteClick();
  BCercaClick();
}

// --- showing and closing ----------------------------------------------------------------------

void TFexp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFexp::FormShow() {
  try {
    PageControl1->setCurrentWidget(TSexp);
    QString folder = documentFolder_.isEmpty() ? FormatFolder(FormatCode) : documentFolder_;
    // A folder that is there must take the files; one still to be made is
    // made by the export.
    if (QFileInfo(folder).isDir() && !IsWritableFolder(folder)) {
      QString usable;
      EnsureWritableFolder(folder, FolderPrompt, usable);
      if (usable.isEmpty()) {
        MsgError(QStringLiteral("Errore nella cartella/directory di destinazione: non esiste o l'utente MS Windows ha "
                                "diritti insufficienti. Questa cosa deve essere corretta."));
      }
      folder = usable.isEmpty() ? QString() : platform::withTrailingSlash(usable);
    }
    Edit1->setText(folder);
    BCercaClick();
  } catch (...) {
    absorbFailure("the export dialog opens with what it could set");
  }
}

void TFexp::FormClose() { SaveFormatSettings(); }

void TFexp::closeEvent(QCloseEvent* event) {
  if (running_) {
    cancelRun_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TFexp::reject() {
  // A run under way is stopped first; the dialog stays to say so.
  if (running_) {
    cancelRun_ = true;
    return;
  }
  FormClose();
  QDialog::reject();
}

void TFexp::BAnnullaClick() { reject(); }

void TFexp::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_F1:
      if (host_.ShowHelp) host_.ShowHelp(this);
      return;
    case Qt::Key_Escape:
      // During a run Escape stops the run and the dialog stays, ready for
      // another export.
      if (!running_) Cancelled = 1;
      reject();
      return;
    case Qt::Key_F3:
    case Qt::Key_F5:
      if (pathTabActive()) {
        BCercaClick();
        return;
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter never exports: only the button does.
      return;
    default:
      break;
  }
  QDialog::keyPressEvent(event);
}

bool TFexp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1) {
    // While the folder is typed the export waits for it to be looked up.
    if (event->type() == QEvent::FocusIn) BOk->setEnabled(false);
    if (event->type() == QEvent::FocusOut && !running_) BOk->setEnabled(true);
  }
  if ((watched == Eprinc || watched == EhcpPath) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// --- the folder ---------------------------------------------------------------------------------

void TFexp::BCercaClick() {
  const QString text = Edit1->text();
  if (!QFileInfo(text).path().isEmpty() && text.contains(QLatin1Char('/'))) folders_->ShowFolder(text);
  if (!running_) BOk->setEnabled(true);
}

void TFexp::BNuovaCartellaClick() { folders_->MakeFolder(); }
void TFexp::BRefreshClick() { folders_->ReloadShown(); }
void TFexp::BSuClick() { folders_->GoUp(); }
void TFexp::BEsploraClick() { folders_->OpenFolder(); }

void TFexp::BSfogliaClick() {
  const QString file = QFileDialog::getOpenFileName(this, QString(), EhcpPath->text(),
                                                    QStringLiteral("File eseguibile (*.exe *.com);;Tutti i file (*)"));
  if (!file.isEmpty()) EhcpPath->setText(file);
}

void TFexp::BopzioniClick() {
  if (!host_.ExportOptions || !host_.ExportOptions(this)) return;
  // The options may change which files a page makes, and with them the
  // sizes the rows are sorted by: each tick goes back onto the row of its
  // page (or fixed file), wherever the row now stands. A row new to the
  // list keeps the tick the list gives it.
  std::map<std::int64_t, bool> ticks;
  for (const ExportedFileRow& row : AEHListHtmlToTx1->Rows().Rows()) ticks[row.Data] = row.Checked;
  AEHListHtmlToTx1->Reload();
  const std::vector<ExportedFileRow>& rows = AEHListHtmlToTx1->Rows().Rows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const auto kept = ticks.find(rows[static_cast<std::size_t>(i)].Data);
    if (kept != ticks.end()) AEHListHtmlToTx1->SetChecked(i, kept->second);
  }
}

void TFexp::BPluginHTMLClick() {
  if (BPluginHTML->menu()) {
    BPluginHTML->showMenu();
    return;
  }
  if (!host_.PluginAddress.isEmpty()) platform::openWithDesktop(host_.PluginAddress);
}

// --- the help compiler ------------------------------------------------------------------------------

namespace {

// The project file of a help format.
QString helpProjectExtension(ExportFormat code) { return code == ExportFormat::WinHelp ? QStringLiteral(".HPJ") : QStringLiteral(".HHP"); }

bool isExecutableFile(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.isFile() && info.isExecutable();
}

} // namespace

QString TFexp::HelpCompiler() const {
  const auto code = static_cast<ExportFormat>(FormatCode);
  if (code != ExportFormat::HtmlHelp && code != ExportFormat::WinHelp) return {};
  // Only the WinHelp compiler has a path of its own; the compiled-HTML
  // compiler is always the registered one.
  const QString program = code == ExportFormat::WinHelp && RBpath->isChecked()
                              ? EhcpPath->text().trimmed()
                              : ReadExtAppPath(helpProjectExtension(code).toLower());
  return isExecutableFile(program) ? program : QString();
}

void TFexp::runHelpCompiler(const QString& folder) {
  const auto code = static_cast<ExportFormat>(FormatCode);
  const QString program = HelpCompiler();
  if (program.isEmpty()) {
    if (code == ExportFormat::WinHelp && RBpath->isChecked() && !EhcpPath->text().trimmed().isEmpty()) {
      MsgInfo(QStringLiteral("File non trovato: ") + EhcpPath->text().trimmed());
      return;
    }
    MsgInfo(QStringLiteral("Il compilatore della guida non è disponibile su questo sistema: i file del progetto "
                           "sono stati scritti in ") +
            folder + QStringLiteral(" e vanno compilati altrove."));
    return;
  }
  const QString project = folder + QFileInfo(Eprinc->text()).completeBaseName() + helpProjectExtension(code);
  const QStringList arguments = code == ExportFormat::WinHelp ? QStringList{QStringLiteral("/C"), project} : QStringList{project};
  LabelStatus->setText(QStringLiteral("Compilazione in corso..."));
  LabelStatus->repaint();
  QByteArray output;
  // A compiler that hangs is stopped after ten minutes.
  const int status = platform::runProgram(program, arguments, 10 * 60 * 1000, &output, true);
  QStringList lines{program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')), QString()};
  const QString text = QString::fromLocal8Bit(output).trimmed();
  if (!text.isEmpty()) lines << text.split(QLatin1Char('\n')) << QString();
  const QString end = status < 0 ? QStringLiteral("Il compilatore non è partito o non è terminato normalmente.")
                                 : QStringLiteral("Il compilatore è terminato con il codice %1.").arg(status);
  lines << end;
  outcome_.Report << lines;
  LabelStatus->setText(end);
  const QString caption = QStringLiteral("Compilatore della guida");
  if (ReportHook) {
    ReportHook(caption, lines);
    return;
  }
  TFErr::Show(this, caption, lines);
}

// --- the rows -----------------------------------------------------------------------------------

// The files list shows the sizes of the files in the folder the export is to
// write into: after the author browsed to another folder (or typed one) it
// shows what that folder holds, not what the folder shown before held. The
// ticks stay on their rows.
void TFexp::showSizesOfFolder() {
  TAEHtoHtml* html = host_.Converters.Html;
  if (running_ || !html || !isHtmlFormat(static_cast<ExportFormat>(FormatCode))) return;
  if (Edit1->text().trimmed().isEmpty()) return;
  // The folder the export would take (RunExport).
  const QString folder = platform::withTrailingSlash(PlacedFolder(Edit1->text()));
  if (QDir::cleanPath(folder) == QDir::cleanPath(html->ExportPath())) return;
  html->SetPlannedExportPath(folder);
  std::map<std::int64_t, bool> ticks;
  for (const ExportedFileRow& row : AEHListHtmlToTx1->Rows().Rows()) ticks[row.Data] = row.Checked;
  AEHListHtmlToTx1->Reload();
  const std::vector<ExportedFileRow>& rows = AEHListHtmlToTx1->Rows().Rows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const auto kept = ticks.find(rows[static_cast<std::size_t>(i)].Data);
    if (kept != ticks.end()) AEHListHtmlToTx1->SetChecked(i, kept->second);
  }
}

void TFexp::BscegliTutteClick() {
  const int tag = BscegliTutte->property("tag").toInt() == 0 ? 1 : 0;
  BscegliTutte->setProperty("tag", tag);
  BscegliTutte->setText(tag == 0 ? QStringLiteral("Tutte") : QStringLiteral("Nessuna"));
  AEHListHtmlToTx1->CheckAll(tag == 1);
}

void TFexp::BscegliClick() {
  TFscegliPag chooser({host_.Document, host_.MainEditor}, this);
  if (PageChooserHook) PageChooserHook(chooser);
  else chooser.exec();
  if (chooser.result() != QDialog::Accepted) return;
  const std::vector<ObjectRef> chosen = chooser.ChosenPages();
  const ExportedFileRows& rows = AEHListHtmlToTx1->Rows();
  for (int i = 0; i < static_cast<int>(rows.Rows().size()); ++i) {
    const ExportedFileRow& row = rows.Rows()[static_cast<std::size_t>(i)];
    if (!row.IsFixed() && std::find(chosen.begin(), chosen.end(), row.Ref()) != chosen.end())
      AEHListHtmlToTx1->SetChecked(i, true);
  }
}

std::vector<ObjectRef> TFexp::ChosenPages() const {
  std::vector<ObjectRef> pages;
  if (!host_.Document) return pages;
  const ExportedFileRows& rows = AEHListHtmlToTx1->Rows();
  for (const ExportedFileRow& row : rows.Rows()) {
    if (!row.Checked || row.IsFixed()) continue;
    const TAEHoggetto* object = aeh::ObjectByRef(*host_.Document, row.Ref());
    if (object && !object->IsDeleted() && object->Kind() == TOggettiHel::testoHtml) pages.push_back(row.Ref());
  }
  return pages;
}

// --- exporting ----------------------------------------------------------------------------------

bool TFexp::ExportProgress(int pag, int tot, int phase) {
  const int percent = ExportProgressPercent(pag, tot);
  LabelStatus->setText(QStringLiteral("Export in corso, fase %1: %2%").arg(phase).arg(percent));
  ProgressBar1->setValue(percent);
  LabelStatus->repaint();
  if (percent % 20 == 0) LongRunGuard::Pump(run_);
  return !cancelRun_;
}

QString TFexp::RunExport() {
  outcome_ = ExportOutcome();
  noFolder_ = false;
  refused_.clear();
  Edit1->setText(PlacedFolder(Edit1->text()));
  SaveFormatSettings();
  // Without a ticked page an RTF or text export writes no page (one file per
  // page: no file at all), which is no export to announce as made. A site
  // still has its style sheet, scripts and search page to write.
  if (!isHtmlFormat(static_cast<ExportFormat>(FormatCode)) && ChosenPages().empty()) {
    refused_ << QStringLiteral("Nessuna pagina da esportare: spunta le pagine nella linguetta \"Pagine da "
                               "esportare\" (\"Tutte\" o \"Scegli...\").");
    return {};
  }
  QString folder;
  EnsureWritableFolder(platform::withTrailingSlash(Edit1->text()), FolderPrompt, folder);
  if (folder.isEmpty() || !host_.Document) {
    noFolder_ = true;
    return {};
  }
  folder = platform::withTrailingSlash(folder);
  const auto code = static_cast<ExportFormat>(FormatCode);
  const QString mainName = QFileInfo(Eprinc->text()).fileName();
  if (writesMainFile(code) && isOpenHypertext(folder + platform::safeBaseName(mainName), host_.FileName)) {
    refused_ << QStringLiteral("Nome file non valido: \"") + mainName +
                    QStringLiteral("\" è il file dell'ipertesto aperto, che l'esportazione sostituirebbe: scegli un "
                                   "altro \"Nome file principale\" o un'altra cartella.");
    return {};
  }
  if (isHtmlFormat(code) && host_.Converters.Html)
    host_.Converters.Html->FPrefixCache = aeh::GetExpPrefix(*host_.Document);

  ExportRequest request;
  request.Format = static_cast<ExportFormat>(code);
  request.Folder = folder;
  request.MainFileName = mainName;
  request.Watermark = MemoWater->toPlainText();
  request.Pages = ChosenPages();
  request.TitlesAsKeywords = CBtitKey->isChecked();
  request.ImagesInRtf = CBimg->isChecked();

  // The driver closes the pages the editor shows for the run and shows them
  // again afterwards. The run lets window messages through: its commands
  // wait, all but Annulla, which stops it.
  LongRunGuard run(running_, this, BAnnulla);
  if (!run.Started()) return {};
  struct Restore {
    TFexp& dialog;
    ~Restore() {
      dialog.run_ = nullptr;
      dialog.ProgressBar1->setVisible(false);
    }
  } restore{*this};
  run_ = &run;
  cancelRun_ = false;
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(true);
  std::vector<qsizetype> reportedBefore;
  for (const TAEHconv* converter : host_.Converters.All()) reportedBefore.push_back(converter->Errors().size());
  outcome_ = ::RunExport(*host_.Document, host_.Converters, request,
                         [this](int pag, int tot, int phase) { return ExportProgress(pag, tot, phase); });
  QStringList reported;
  const std::vector<TAEHconv*> converters = host_.Converters.All();
  for (std::size_t i = 0; i < converters.size(); ++i) reported << converters[i]->Errors().mid(reportedBefore[i]);
  for (const QString& line : std::as_const(outcome_.Report))
    if (!reported.contains(line) && line != QString::fromUtf8(MissingPageTreeNote)) refused_ << line;
  // The driver's notes for the author (the converters' failures went to
  // their questions port already).
  if (outcome_.Report.contains(QString::fromUtf8(MissingPageTreeNote))) MsgInfo(QString::fromUtf8(MissingPageTreeNote));
  if (!outcome_.Ok) return {};
  Edit1->setText(folder);
  return folder;
}

void TFexp::BOkClick() {
  if (Cancelled || running_) return;
  const QString folder = RunExport();
  if (folder.isEmpty()) {
    if (outcome_.Cancelled) {
      LabelStatus->setText(QStringLiteral("Esportazione interrotta."));
    } else if (noFolder_) {
      MsgError(QStringLiteral("Errore nella creazione directory: \"") + platform::withTrailingSlash(Edit1->text()) +
               QStringLiteral("\" controlla la linguetta \"path\"."));
    } else {
      // The converters reported what failed; what the run refused is told here.
      LabelStatus->setText(QStringLiteral("Esportazione non riuscita."));
      if (!refused_.isEmpty()) MsgError(refused_.join(QLatin1Char('\n')));
    }
    return;
  }
  LabelStatus->setText(QStringLiteral("Esportazione completata."));
  if ((FormatCode == 1 || FormatCode == 4) && CBhcp->isChecked()) runHelpCompiler(folder);
  if (MsgYesNo(QStringLiteral("Il/i file esportati dovrebbero essere disponibili in %1, vuoi vedere la cartella "
                              "ora?")
                   .arg(folder)) == platform::ResultYes)
    platform::openWithDesktop(folder);
  FormClose();
  accept();
}
