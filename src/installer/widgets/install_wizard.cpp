/*
 * Leads the user through an installation as a stack of pages in one fixed-size dialog, while an
 * InstallProcedure does the copying and registering and calls back through hooks for progress,
 * component ticks and disks. The constructor builds widgets, connections and hooks first and calls
 * FormCreate last, which fills the pages from the install list. SetPage makes the page changes: it
 * leaves the old page, enters the new one and then sets the back and forward buttons.
 * procedure_->Stopped decides whether closing asks first, and finish, which does its work once,
 * rolls back an installation that was not registered.
 */
#include "installer/widgets/install_wizard.h"

#include "foundation/deinst_list.h"
#include "foundation/install_list.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/picture_file.h"
#include "foundation/widgets/dir_tree.h"
#include "installer/widgets/disk_window.h"
#include "platform/paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int PictureWidth = 150;

QPlainTextEdit* makeMemo(const QString& name, bool border, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  if (!border) {
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A borderless memo reads as text on the page, lined up with its labels.
    memo->viewport()->setAutoFillBackground(false);
    memo->document()->setDocumentMargin(0);
  } else {
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  return memo;
}

QLabel* makeLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Otherwise a focused button in a dialog would take Enter for itself; here Enter goes to the
  // button a page has made the default.
  button->setAutoDefault(false);
  return button;
}

// A text file of the image's "f" folder; nothing when the name is empty or
// the file cannot be read.
QString readText(const QString& folder, const QString& name) {
  const QString base = platform::safeBaseName(name);
  if (base.isEmpty())
    return {};
  QString path = platform::findFileNoCase(folder + base);
  QStringList lines;
  // An empty path is caught first, so LoadListLines is called only with a path that was found.
  if (path.isEmpty() || !LoadListLines(path, lines))
    return {};
  return lines.join(QLatin1Char('\n'));
}

} // namespace

TFinst::TFinst(const QString& installerPath, const QStringList& arguments, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Finst"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(489, 336);

  const QFileInfo program(installerPath);
  installerFolder_ = platform::withTrailingSlash(program.absolutePath());
  // Without a list name as first argument the program's own name gives it: /cd/setup.exe takes
  // setup.lst, looked for in /cd/f/.
  const QString listName =
      arguments.isEmpty() || arguments.first().isEmpty() ? program.completeBaseName() + QStringLiteral(".lst") : arguments.first();
  procedure_ = std::make_unique<InstallProcedure>(installerFolder_ + QStringLiteral("f/"), listName);
  RunModal = [](QDialog& dialog) { return dialog.exec(); };

  // Pages get their index from the order in which makePage appends them, and SetPage and the page
  // switches work with those indexes. A page added or moved below must keep the page constants in
  // step.
  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName(QStringLiteral("Notebook1"));

  // 0 welcome
  QWidget* page = makePage(QStringLiteral("Benvenuto"), &ImageSet1);
  MemoWel = makeMemo(QStringLiteral("MemoWel"), false, page);
  page->layout()->addWidget(MemoWel);

  // 1 licence
  page = makePage(QStringLiteral("Licenza"), nullptr);
  page->layout()->addWidget(makeLabel(
      QStringLiteral("Siete pregati di leggere il seguente contratto di licenza. Per visualizzare la parte restante del "
                     "contratto, utilizzate la barra di scorrimento."),
      page));
  MemoLicence = makeMemo(QStringLiteral("MemoLicence"), true, page);
  page->layout()->addWidget(MemoLicence);
  page->layout()->addWidget(makeLabel(
      QStringLiteral("Se accettate i termini del contratto di licenza fate clic sul pulsante Sì. Selezionando No, il "
                     "programma di installazione viene chiuso."),
      page));

  // 2 components
  page = makePage(QStringLiteral("Custom"), &ImageSet3);
  page->layout()->addWidget(makeLabel(QStringLiteral("Scegliete i componenti da installare:"), page));
  LVcomp = new QTreeWidget(page);
  LVcomp->setObjectName(QStringLiteral("LVcomp"));
  LVcomp->setRootIsDecorated(false);
  LVcomp->setHeaderLabels({QStringLiteral("Componente:"), QStringLiteral("MBytes")});
  LVcomp->header()->resizeSection(0, 250);
  page->layout()->addWidget(LVcomp);

  // 3 folder
  page = makePage(QStringLiteral("UtentiDir"), &ImageSet5);
  page->layout()->addWidget(
      makeLabel(QStringLiteral("Scegliete la directory dove intendete installare il programma:"), page));
  EBaseDir = new QLineEdit(page);
  EBaseDir->setObjectName(QStringLiteral("EBaseDir"));
  // No length limit: a folder chosen in the tree, or proposed from a long
  // publication name, must stay whole (cut short, the installation would go
  // into another folder).
  page->layout()->addWidget(EBaseDir);
  DIrectoryListBoxBaseDir = new TQoDirTree(page);
  DIrectoryListBoxBaseDir->setObjectName(QStringLiteral("DIrectoryListBoxBaseDir"));
  page->layout()->addWidget(DIrectoryListBoxBaseDir);

  // 4 copy
  page = makePage(QStringLiteral("CopiaFile"), &ImageSet7);
  page->layout()->addWidget(makeLabel(QStringLiteral("Premete Installa per iniziare l'installazione vera e propria."), page));
  LFilName = makeLabel(QString(), page);
  LFilName->setObjectName(QStringLiteral("LFilName"));
  Gauge1 = new QProgressBar(page);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->setRange(0, 100);
  Gauge1->setTextVisible(false);
  Gauge1->hide();
  // The bar above the name of the file being expanded: the name comes and
  // goes with each file and takes as many lines as its path needs, and the
  // bar must not jump up and down with it.
  page->layout()->addWidget(Gauge1);
  page->layout()->addWidget(LFilName);
  // QLayout has no addStretch; the cast holds because makePage gives the content widget a
  // QVBoxLayout.
  static_cast<QVBoxLayout*>(page->layout())->addStretch(1);

  // 5 readme
  page = makePage(QStringLiteral("FineInstQ"), nullptr);
  page->layout()->addWidget(makeLabel(QStringLiteral("Alcune informazioni dell'ultimo minuto:"), page));
  MemoReadme = makeMemo(QStringLiteral("MemoReadme"), true, page);
  page->layout()->addWidget(MemoReadme);

  // 6 closing
  page = makePage(QStringLiteral("InstFinita"), &ImageSet8);
  page->layout()->addWidget(makeLabel(QStringLiteral("L'installazione è stata completata correttamente."), page));
  MemoGoodBye = makeMemo(QStringLiteral("MemoGoodBye"), false, page);
  page->layout()->addWidget(MemoGoodBye);

  // The labels can be named only now: makePage created them through the pointers it was given.
  ImageSet1->setObjectName(QStringLiteral("ImageSet1"));
  ImageSet3->setObjectName(QStringLiteral("ImageSet3"));
  ImageSet5->setObjectName(QStringLiteral("ImageSet5"));
  ImageSet7->setObjectName(QStringLiteral("ImageSet7"));
  ImageSet8->setObjectName(QStringLiteral("ImageSet8"));

  BtnPanel = new QWidget(this);
  BtnPanel->setObjectName(QStringLiteral("BtnPanel"));
  // Each page's buttons answer to letters of their own: "Annulla" shares
  // its first letter with "Avanti", "Installa" with "Indietro", and a letter
  // two shown buttons share only moves the focus between them.
  BAnnulla = makeButton(QStringLiteral("BAnnulla"), QStringLiteral("Ann&ulla"), BtnPanel);
  BPrev = makeButton(QStringLiteral("BPrev"), QStringLiteral("< &Indietro"), BtnPanel);
  BNext = makeButton(QStringLiteral("BNext"), QStringLiteral("&Avanti >"), BtnPanel);
  BNext->setDefault(true);
  BNo = makeButton(QStringLiteral("BNo"), QStringLiteral("&No"), BtnPanel);
  BSi = makeButton(QStringLiteral("BSi"), QStringLiteral("&Sì"), BtnPanel);
  BFine = makeButton(QStringLiteral("BFine"), QStringLiteral("&Fine"), BtnPanel);
  BInstalla = makeButton(QStringLiteral("BInstalla"), QStringLiteral("I&nstalla"), BtnPanel);
  BAvantiDir = makeButton(QStringLiteral("BAvantiDir"), QStringLiteral("&Avanti >"), BtnPanel);
  auto* buttons = new QHBoxLayout(BtnPanel);
  buttons->setContentsMargins(8, 6, 8, 8);
  buttons->addStretch(1);
  // Hidden buttons take no room in the row, so the forward buttons that replace one another appear
  // in about the same place.
  for (QPushButton* button : {BPrev, BNext, BAvantiDir, BInstalla, BSi, BNo, BFine})
    buttons->addWidget(button);
  buttons->addSpacing(12);
  buttons->addWidget(BAnnulla);
  // BNext and BAnnulla stay shown; the others appear when a page's enter step or updateButtons
  // shows them.
  for (QPushButton* button : {BPrev, BNo, BSi, BFine, BInstalla, BAvantiDir})
    button->hide();

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Notebook1, 1);
  layout->addWidget(separator);
  layout->addWidget(BtnPanel);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(1000);
  TimerOff = new QTimer(this);
  TimerOff->setObjectName(QStringLiteral("TimerOff"));
  TimerOff->setSingleShot(true);
  TimerOff->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(TimerOff, &QTimer::timeout, this, [this] { TimerOffTimer(); });

  connect(BAnnulla, &QPushButton::clicked, this, [this] { BannullaClick(); });
  connect(BNo, &QPushButton::clicked, this, [this] { BannullaClick(); });
  connect(BFine, &QPushButton::clicked, this, [this] { BannullaClick(); });
  connect(BNext, &QPushButton::clicked, this, [this] { BNextClick(); });
  connect(BPrev, &QPushButton::clicked, this, [this] { BPrevClick(); });
  connect(BSi, &QPushButton::clicked, this, [this] { BSiClick(); });
  connect(BAvantiDir, &QPushButton::clicked, this, [this] { BAvantiDirClick(); });
  connect(BInstalla, &QPushButton::clicked, this, [this] { BInstallaClick(); });
  // textEdited comes from the user's typing only, not from setText, so a folder the tree writes
  // into the field does not send the tree looking again.
  connect(EBaseDir, &QLineEdit::textEdited, this, [this] { EBaseDirChange(); });
  DIrectoryListBoxBaseDir->OnChange = [this](QObject*) { DIrectoryListBoxBaseDirChange(); };

  fDisk = new TfDisk(this);
  fDisk->OnStopInstallation = [this] {
    // Set before close, so that the wizard does not ask a second time after the user has confirmed
    // in the disk window.
    procedure_->Stopped = true;
    close();
  };

  InstallHooks& hooks = procedure_->Hooks;
  // Clicks are handled in the middle of the copy here, so the window may be finished before
  // CopyFiles returns; runInstallation checks closing_ for that reason.
  hooks.ProcessMessages = [] { QCoreApplication::processEvents(); };
  hooks.ShowProgress = [this](bool visible) { Gauge1->setVisible(visible); };
  hooks.SetProgress = [this](int position) { Gauge1->setValue(position); };
  // QProgressBar ignores a value beyond its maximum; the cap keeps surplus steps at 100.
  hooks.StepProgress = [this] { Gauge1->setValue(std::min(Gauge1->value() + 1, Gauge1->maximum())); };
  hooks.ShowFileName = [this](const QString& text) {
    LFilName->setText(text);
    LFilName->setVisible(!text.isEmpty());
    // Draws the name at once, without waiting for the next turn of the event loop.
    LFilName->repaint();
  };
  hooks.ComponentTicked = [this](int component) {
    // Components count from 1 and rows from 0, so component 3 is row 2. A component without a row
    // counts as not ticked.
    QTreeWidgetItem* item = LVcomp->topLevelItem(component - 1);
    return item && item->checkState(0) == Qt::Checked;
  };
  hooks.AskForDisk = [this](const QString& text, QString& folder) { return AskForDisk(text, folder); };

  // Comes last because it fills the widgets made above and switches to the first page, which needs
  // the buttons and timers to exist.
  FormCreate();
}

TFinst::~TFinst() = default;

QWidget* TFinst::makePage(const QString& name, QLabel** picture) {
  // A page: the publication's picture down the left edge (when the page has
  // one), the page's own controls in a column beside it. The column is what
  // the caller fills.
  auto* page = new QWidget(Notebook1);
  page->setObjectName(name);
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // With a null pointer no label is made and the column gets the whole width of the page.
  if (picture) {
    *picture = new QLabel(page);
    (*picture)->setFixedWidth(PictureWidth);
    (*picture)->setScaledContents(true);
    outer->addWidget(*picture);
  }
  auto* content = new QWidget(page);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(12, 12, 12, 6);
  outer->addWidget(content, 1);
  Notebook1->addWidget(page);
  return content;
}

void TFinst::setPicture(const QPixmap& picture) {
  // Without a picture the pages use the whole width.
  for (QLabel* label : {ImageSet1, ImageSet3, ImageSet5, ImageSet7, ImageSet8}) {
    label->setPixmap(picture);
    label->setVisible(!picture.isNull());
  }
}

void TFinst::FormCreate() {
  InstallProcedure& p = *procedure_;
  const QString listPath = p.SourceListPath();
  if (p.ListFileName.isEmpty() || !QFileInfo(listPath).isFile()) {
    // Lets TimerOff close the window without the close question.
    p.Stopped = true;
    MsgError(QStringLiteral("File non trovato: ") + p.SourceFolder + p.ListFileName);
    // The constructor is still running, so the window cannot be closed from here; the timer closes
    // it a second or more later, once an event loop runs.
    TimerOff->start();
    return;
  }
  WriteRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive"), installerFolder_);
  LFilName->clear();
  // From here on, closing the window asks first.
  p.Stopped = false;
  const InstallList list = InstallList::fromFile(listPath);
  const QString options = QStringLiteral("options");
  ShowLicence = list.readBool(options, QStringLiteral("licenzaCB"), false);
  p.ShowReadme = list.readBool(options, QStringLiteral("leggimiCB"), false);
  p.ChooseComponents = list.chooseComponents();
  ComponentCount = list.componentCount();
  // Rows are added in component order starting from 1, which the ComponentTicked hook relies on to
  // find them; each starts ticked.
  for (int c = 1; c < ComponentCount; ++c) {
    auto* item = new QTreeWidgetItem(LVcomp, {list.componentName(c), list.componentSize(c)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
  }
  MemoLicence->setPlainText(readText(p.SourceFolder, list.readString(options, QStringLiteral("license"), QStringLiteral("license.txt"))));
  MemoReadme->setPlainText(readText(p.SourceFolder, list.readString(options, QStringLiteral("readme"), QStringLiteral("readme.txt"))));
  MemoWel->setPlainText(readText(p.SourceFolder, list.readString(options, QStringLiteral("welcome"), QStringLiteral("welcome.txt"))));
  MemoGoodBye->setPlainText(readText(p.SourceFolder, list.readString(options, QStringLiteral("goodbye"), QStringLiteral("goodbye.txt"))));
  const QString picture = platform::safeBaseName(list.readString(options, QStringLiteral("setupimg")));
  QPixmap pixmap;
  // Both the name and the option are needed; otherwise the pixmap stays null and setPicture hides
  // the labels.
  if (!picture.isEmpty() && list.readBool(options, QStringLiteral("imgsetupCB"), false)) {
    const QString path = platform::findFileNoCase(p.SourceFolder + picture);
    // Any picture the CD builder offers, metafiles too.
    if (!path.isEmpty())
      pixmap = QPixmap::fromImage(PictureFileImage(path));
  }
  setPicture(pixmap);
  setWindowTitle(list.title());
  // A publication installed already is installed again where it is: in
  // another folder the new installation would take over its menu items and
  // its uninstall entry, and leave the first one with no way to remove it.
  const QString installed = InstalledPublicationFolder(p.InstalledPublicationID);
  EBaseDir->setText(installed.isEmpty() ? ProposedInstallFolder(list) : installed);
  // Page 0 is current already, so SetPage skips the leave step but still runs the enter step and
  // sets the buttons.
  SetPage(Benvenuto);
}

int TFinst::PageIndex() const { return Notebook1->currentIndex(); }

// Gives the page BNext leads to, or -1 where a page moves on by a button of its own or is the
// last; updateButtons hides BNext there. With no licence but components to choose, page 0 goes
// straight to Custom.
int TFinst::PageManager1GetNextPage(int page) const {
  const bool components = procedure_->ChooseComponents;
  switch (page) {
    case Benvenuto: return ShowLicence ? Licenza : components ? Custom : UtentiDir;
    case Custom: return UtentiDir;
    case FineInstQ: return InstFinita;
    default: return -1;
  }
}

// Retraces the forward route with the same options, so a page skipped on the way there is skipped
// on the way back: from UtentiDir, with a licence and no components, it gives Licenza. FineInstQ
// gives -1, so after the copy there is no way back to the pages before it.
int TFinst::PageManager1GetPriorPage(int page) const {
  const bool components = procedure_->ChooseComponents;
  switch (page) {
    case Licenza: return Benvenuto;
    case Custom: return ShowLicence ? Licenza : Benvenuto;
    case UtentiDir: return components ? Custom : ShowLicence ? Licenza : Benvenuto;
    case CopiaFile: return UtentiDir;
    case InstFinita: return procedure_->ShowReadme ? FineInstQ : -1;
    default: return -1;
  }
}

void TFinst::SetPage(int page) {
  // This also takes the -1 of the two route functions, which then changes nothing.
  if (page < 0 || page >= PageCount)
    return;
  const int old = PageIndex();
  // Leaving comes before entering: a leave step may give the default back to BNext, and the enter
  // step then takes it for the page's own button. The other way round that button would lose it
  // again.
  if (old != page)
    leavePage(old);
  Notebook1->setCurrentIndex(page);
  enterPage(page);
  updateButtons();
}

void TFinst::updateButtons() {
  const int page = PageIndex();
  // A page with a decision of its own shows its button in place of "Avanti".
  BNext->setVisible(PageManager1GetNextPage(page) >= 0);
  // Visibility follows from the route alone, so a change to the route functions needs no change
  // here.
  BPrev->setVisible(PageManager1GetPriorPage(page) >= 0);
}

void TFinst::enterPage(int page) {
  switch (page) {
    case Benvenuto: BenvenutoEnter(); break;
    case Licenza: LicenzaEnter(); break;
    case UtentiDir: UtentiDirEnter(); break;
    case CopiaFile: CopiaFileEnter(); break;
    case FineInstQ: FineInstQEnter(); break;
    case InstFinita: InstFinitaEnter(); break;
    default: break;
  }
}

void TFinst::leavePage(int page) {
  switch (page) {
    case Licenza: LicenzaLeave(); break;
    case UtentiDir: UtentiDirLeave(); break;
    case CopiaFile: CopiaFileLeave(); break;
    case InstFinita: InstFinitaLeave(); break;
    default: break;
  }
}

void TFinst::BNextClick() { SetPage(PageManager1GetNextPage(PageIndex())); }
void TFinst::BPrevClick() { SetPage(PageManager1GetPriorPage(PageIndex())); }

void TFinst::BenvenutoEnter() { BPrev->hide(); }

// The route gives -1 for this page, so updateButtons hides BNext, and BSi and BNo stand in its
// place.
void TFinst::LicenzaEnter() {
  BNo->show();
  BSi->show();
  BSi->setDefault(true);
}

void TFinst::LicenzaLeave() {
  BNo->hide();
  BSi->hide();
  BNext->setDefault(true);
}

// PageManager1GetPriorPage retraces this same choice; the two must agree, or going back would
// reach a page that was never shown.
void TFinst::BSiClick() { SetPage(procedure_->ChooseComponents ? Custom : UtentiDir); }

void TFinst::UtentiDirEnter() {
  // FormCreate fills the field with setText, which sends no textEdited, so the tree is brought to
  // the proposed folder here.
  followTypedFolder();
  BAvantiDir->show();
  BAvantiDir->setDefault(true);
}

void TFinst::followTypedFolder() {
  // The tree shows the typed folder, or the nearest folder above it that
  // exists (the proposed folder is usually still to be made); the field
  // keeps what the user typed.
  QString folder = QDir::cleanPath(platform::typedPath(EBaseDir->text().trimmed()));
  // Empty or relative text leaves the tree where it is.
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
    return;
  // Climbs one folder at a time: for /opt/new/pub with only /opt there, it goes to /opt/new and
  // stops at /opt. The root is its own parent, so testing for it makes sure the loop ends.
  while (!QFileInfo(folder).isDir() && folder != QLatin1String("/"))
    folder = QFileInfo(folder).absolutePath();
  // While this is set, a change the tree reports is ignored; otherwise the existing parent folder
  // would replace the longer path in the field.
  followingTree_ = true;
  DIrectoryListBoxBaseDir->SetDirectory(folder);
  followingTree_ = false;
}

void TFinst::UtentiDirLeave() {
  BAvantiDir->hide();
  BNext->setDefault(true);
}

void TFinst::EBaseDirChange() { followTypedFolder(); }

void TFinst::DIrectoryListBoxBaseDirChange() {
  if (followingTree_)
    return;
  const QString folder = DIrectoryListBoxBaseDir->GetDirectory();
  // setText sends no textEdited, so followTypedFolder is not run in answer to the tree's own
  // choice.
  if (!folder.isEmpty())
    EBaseDir->setText(folder);
}

void TFinst::CopiaFileEnter() {
  LFilName->clear();
  BInstalla->show();
  BInstalla->setDefault(true);
}

void TFinst::CopiaFileLeave() {
  BInstalla->hide();
  BNext->setDefault(true);
}

void TFinst::FineInstQEnter() {
  // Timer1 brings the window to the front once more, a second after the page appears.
  Timer1->start();
  BAnnulla->hide();
  // Closing on this page asks first; InstFinitaEnter ends that by setting Stopped.
  procedure_->Stopped = false;
}

void TFinst::InstFinitaEnter() {
  // With a readme, FineInstQEnter has started the timer already.
  if (!procedure_->ShowReadme)
    Timer1->start();
  // Nothing is left to interrupt, so BFine closes the window without the question.
  procedure_->Stopped = true;
  BFine->show();
  BFine->setDefault(true);
  BAnnulla->hide();
}

void TFinst::InstFinitaLeave() { BFine->hide(); }

void TFinst::Timer1Timer() {
  Timer1->stop();
  bringToFront();
}

void TFinst::TimerOffTimer() {
  TimerOff->stop();
  close();
}

void TFinst::bringToFront() {
  raise();
  activateWindow();
}

void TFinst::BAvantiDirClick() {
  try {
    // False keeps the user on this page with the typed folder still in the field; an exception
    // does the same after a message.
    if (procedure_->PrepareInstallFolder(EBaseDir->text()))
      SetPage(CopiaFile);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Problemi nell'installazione!"));
  }
}

void TFinst::BInstallaClick() {
  // An installation that stops part way is told, never left to the event
  // loop; "Installa" may be pressed again.
  try {
    runInstallation();
  } catch (const std::exception&) {
    // An exception skips the lines of runInstallation that enable the buttons again, and may skip
    // the hook call that hides the gauge.
    BInstalla->setEnabled(true);
    BPrev->setEnabled(true);
    Gauge1->hide();
    MsgError(QStringLiteral("Problemi nell'installazione!"));
  }
}

void TFinst::runInstallation() {
  // The copy lets the window react between files: "Annulla" stays to stop
  // it, going back does not.
  BInstalla->setEnabled(false);
  BPrev->setEnabled(false);
  const InstallProcedure::CopyOutcome outcome = procedure_->CopyFiles();
  BInstalla->setEnabled(true);
  BPrev->setEnabled(true);
  if (outcome == InstallProcedure::CopyOutcome::Stop) {
    // This goes through closeEvent, so the question comes up unless Stopped is set.
    close();
    return;
  }
  // The window may have been closed during the copy, and finish has then rolled the files back;
  // registering now would enter a publication that is gone.
  if (outcome != InstallProcedure::CopyOutcome::Register || closing_)
    return;
  // Comes before the page change because finish rolls back as long as Registered() is false:
  // closing on one of the last pages must find the registration done.
  procedure_->RegisterPublication();
  bringToFront();
  SetPage(procedure_->ShowReadme ? FineInstQ : InstFinita);
}

// The folder goes both ways: it is the path proposed and takes back the field's text, even when
// the window is left without OK. Only the result tells the two cases apart.
bool TFinst::AskForDisk(const QString& text, QString& folder) {
  fDisk->Label1->setText(text);
  // Must be set before the dialog is shown, since TfDisk::FormShow moves its tree to this text.
  fDisk->Edit1->setText(folder);
  const int result = RunModal(*fDisk);
  folder = fDisk->Edit1->text();
  return result == QDialog::Accepted;
}

void TFinst::BannullaClick() { close(); }

bool TFinst::FormCloseQuery() {
  // Stopped is tested first, so nothing is asked when the list was not found, the user has
  // confirmed the end in the disk window, or the closing page is reached.
  return procedure_->Stopped ||
         MsgYesNo(QStringLiteral("Con questa scelta si interromperà l'installazione\rSei sicuro?")) == platform::ResultYes;
}

void TFinst::FormClose() {
  if (OnClosed)
    OnClosed();
}

void TFinst::closeEvent(QCloseEvent* event) {
  // closing_ lets a further close pass without asking again; finish then returns at once.
  if (closing_ || FormCloseQuery()) {
    event->accept();
    // Closing the window gives Rejected even after a completed installation, since BFine too only
    // calls close.
    finish(QDialog::Rejected);
    return;
  }
  event->ignore();
}

void TFinst::done(int result) {
  // Escape and every other way out go through the close question.
  if (closing_ || FormCloseQuery())
    finish(result);
}

void TFinst::finish(int result) {
  if (closing_)
    return;
  // Set before the rollback and QDialog::done, so that a close or done arriving during either one
  // asks nothing and does not start this work again.
  closing_ = true;
  // A copy still running stops at its next file and registers nothing; an
  // installation left before its registration takes away what it wrote.
  procedure_->Stopped = true;
  if (!procedure_->Registered())
    procedure_->RollBack();
  QDialog::done(result);
  // OnClosed is called last, when any rollback is over and the dialog's result is set.
  FormClose();
}
