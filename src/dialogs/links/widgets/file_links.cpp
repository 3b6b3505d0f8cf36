/*
 * Carries out links that lead out of the hypertext: carried files, plug-in links, program links
 * and desktop addresses. The decisions come from elsewhere as plans (PlanFileLink here, a ready
 * LinkPlan for command links), and this code asks the author, writes the needed file and hands it
 * to the desktop or to a program. TFFiles takes a link through HandleFile, which opens its window
 * just when the plan says to ask; OpenLinkPlugin fills and shows one shared TFlinkPlugin, while
 * TFeditLink merely offers a choice. CarryOutCommandPlan sends command links to the routines above
 * it. ConfirmLinkTarget is the common question, and its answer has to come before the target is
 * opened.
 */
#include "dialogs/links/widgets/file_links.h"

#include "dialogs/links/widgets/action_links_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/link_addresses.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/link_plan.h"
#include "foundation/absorbed_failure.h"
#include "foundation/file_copy.h"
#include "foundation/program_role.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/save_file.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Dialogs that must be seen bring themselves to the front once, a little
// after they were made (another window may have taken the front meanwhile).
void bringToFrontLater(QWidget* window, int ms, QWidget* focus = nullptr) {
  // The window is also the timer's context object, so a window destroyed before the delay ends
  // cancels the call and the captured pointer is not used. The focus widget has to live as long as
  // the window, as a child of it does.
  QTimer::singleShot(ms, window, [window, focus] {
    window->raise();
    window->activateWindow();
    if (focus) focus->setFocus();
  });
}

} // namespace

// Only an explicit yes counts as agreement; any other result of the box is a refusal, and callers
// then stop before opening anything.
bool ConfirmLinkTarget(const QString& target) { return MsgYesNo(ConfirmLinkText(target)) == platform::ResultYes; }

// Turns a ShellExecute style error code into a message naming the file without its folder. The
// callers here pass 2 for a file that is missing or could not be produced and 31 for one that
// nothing would open. A code outside the switch shows nothing.
void ReportShellExecuteError(int code, const QString& path) {
  const QString name = QFileInfo(platform::nativePath(path)).fileName();
  switch (code) {
    case 2:
    case 3: MsgError(QStringLiteral("Errore nell'apertura file: ") + name); break;
    case 5: MsgError(QStringLiteral("Access Denied: ") + name); break;
    // These codes share one text, so the number is put in front to tell them apart: 32 on "a.doc"
    // gives "32 Error on a.doc".
    case 8:
    case 11:
    case 26:
    case 28:
    case 29:
    case 30:
    case 32: MsgError(QString::number(code) + QStringLiteral(" Error on ") + name); break;
    case 27:
    case 31: MsgError(QStringLiteral("Sembra che il visualizzatore per il file non sia presente. File: ") + name); break;
    default: break;
  }
}

// --- TFFiles ------------------------------------------------------------------------------------

TFFiles::TFFiles(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FFiles"));
  setWindowTitle(QStringLiteral("Collegamento a file"));
  Label1 = new QLabel(QStringLiteral("Il collegamento su cui hai cliccato punta al file:"), this);
  LabelFile = new QLabel(this);
  LabelFile->setObjectName(QStringLiteral("LabelFile"));
  QFont bold = LabelFile->font();
  bold.setBold(true);
  LabelFile->setFont(bold);
  LabelFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Label2 = new QLabel(QStringLiteral("Scegli l'azione da compiere:"), this);
  Besegui = new QPushButton(QStringLiteral("&Esegui"), this);
  Besegui->setObjectName(QStringLiteral("Besegui"));
  Bsalva = new QPushButton(QStringLiteral("&Salva..."), this);
  Bsalva->setObjectName(QStringLiteral("Bsalva"));
  Bsalva->setDefault(true);
  Bavanzate = new QPushButton(QStringLiteral("A&vanzate..."), this);
  Bavanzate->setObjectName(QStringLiteral("Bavanzate"));
  BAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
  BAnnulla->setObjectName(QStringLiteral("BAnnulla"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(LabelFile);
  layout->addSpacing(8);
  layout->addWidget(Label2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Besegui, Bsalva, Bavanzate}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(BAnnulla);
  layout->addLayout(buttons);
  // The window keeps to its size hint, so it follows the length of the file name and the hidden or
  // visible "Avanzate" button, both of which are set after construction.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(Besegui, &QPushButton::clicked, this, [this] { BeseguiClick(); });
  connect(Bsalva, &QPushButton::clicked, this, [this] { BsalvaClick(); });
  connect(Bavanzate, &QPushButton::clicked, this, [this] { BavanzateClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
}

TFFiles::~TFFiles() = default;

// The stored name is bytes in the document's code page, so it is decoded before the folder part is
// cut off. A link without a document is read in the default code page, and no link gives an empty
// name.
QString TFFiles::shownName() const {
  if (!LinkObject) return {};
  TAEHset* document = LinkObject->Document();
  const int codePage = document ? aeh::TextCodePage(*document) : platform::DefaultCodePage;
  return QFileInfo(platform::nativePath(platform::toUnicode(LinkObject->GetFileName(), codePage))).fileName();
}

// Gives the key under which the open mode and the program are looked up: the last suffix in lower
// case with its dot. "Relazione.TXT" gives ".txt" and "dati.tar.gz" gives ".gz"; a name without a
// suffix gives an empty string, not a lone dot.
QString TFFiles::extension() const {
  const QString suffix = QFileInfo(shownName()).suffix();
  return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
}

// PlanFileLink chooses the action from the link's own byte, the open mode and program stored for
// the extension, and the name; this method only carries it out. Save goes straight to BsalvaClick
// without showing this window, so that handler must also work on a window that was never opened.
void TFFiles::HandleFile() {
  if (!LinkObject) return;
  LabelFile->setText(shownName());
  const QString ext = extension();
  const FileLinkPlan plan = PlanFileLink(LinkObject->Record().u8(rec::file::RunAtOnce), ReadExtOpenMode(ext, 0),
                                         ReadExtAppPath(ext), shownName());
  switch (plan.Action) {
    case FileLinkAction::Run: run(plan.Confirm); break;
    case FileLinkAction::Save: BsalvaClick(); break;
    case FileLinkAction::RunWith: runWith(plan.Program); break;
    // A mode 3 without a program would start the file's path as a command.
    case FileLinkAction::NoEditor: MsgInfo(NoEditorText()); break;
    case FileLinkAction::Ask:
      // Decided here and not in the constructor, because the caller can set OnAdvanced only once
      // the window exists.
      Bavanzate->setVisible(static_cast<bool>(OnAdvanced));
      // The hook replaces exec and gets the window filled but not shown, so FormShow has not run
      // at that point.
      if (ShowHook) ShowHook(*this);
      else exec();
      break;
    case FileLinkAction::Nothing: break;
  }
}

// Runs after HandleFile has set the label and may replace it. The data file's name is taken only
// when the link holds no content, and an empty one falls back to the stored name.
void TFFiles::FormShow() {
  if (!LinkObject) return;
  // A file already written out keeps the name it was written under.
  const QString written = LinkObject->HasContent() ? QString() : QFileInfo(LinkObject->GetDataFile()).fileName();
  LabelFile->setText(written.isEmpty() ? shownName() : written);
  // "Salva..." is the default: the focus starts on it, or the first button,
  // "Esegui", would take Enter and run the file.
  Bsalva->setFocus();
  bringToFrontLater(this, 600);
}

void TFFiles::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Skipping them keeps the label, the focus and the raise from being redone under the
  // author's hands.
  if (!event->spontaneous()) FormShow();
}

// Opens the link's data with the desktop's program. An empty confirm means that no question is
// asked here, either because the plan wants none or because BeseguiClick has already asked.
void TFFiles::run(const QString& confirm) {
  if (!LinkObject) return;
  // A program or script the document carries runs only when the author
  // agrees to the file named, whatever the link's byte says.
  if (!confirm.isEmpty() && !ConfirmLinkTarget(confirm)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString data = LinkObject->GetDataFile();
  // Restored before the messages below, so that no message box appears under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (data.isEmpty()) {
    ReportShellExecuteError(2, shownName());
    return;
  }
  // The error code is chosen afterwards: a file that is there but did not open counts as having no
  // viewer (31), one that is gone as not found (2).
  if (!platform::openWithDesktop(data)) ReportShellExecuteError(QFileInfo::exists(data) ? 31 : 2, data);
}

void TFFiles::runWith(const QString& program) {
  if (!LinkObject) return;
  const QString data = LinkObject->GetDataFile();
  if (data.isEmpty()) {
    ReportShellExecuteError(2, shownName());
    return;
  }
  // The configured program gets the file as its one argument, never a
  // command line.
  if (!platform::startProgram(program, {data})) ReportShellExecuteError(31, data);
}

// Asks about a program file itself and then passes run an empty confirm, so the question comes
// once. A refusal leaves the window open, and the author can still save the file or cancel.
void TFFiles::BeseguiClick() {
  const QString name = shownName();
  if (IsProgramFile(name) && !ConfirmLinkTarget(name)) return;
  run(QString());
  done(1);
}

// The variable chosen goes in as the proposed name and comes out as the target, whether the hook
// or the file dialog fills it. The window closes with 1 after a save, but also after a cancelled
// dialog or a failed save, so the result does not tell whether a file was written.
void TFFiles::BsalvaClick() {
  if (LinkObject) {
    QString chosen = shownName();
    bool ok = false;
    if (SaveDialogHook) {
      ok = SaveDialogHook(chosen);
    } else {
      QFileDialog dialog(this, QString(), chosen, QStringLiteral("Tutti i files (*.*)"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      // A name typed without an extension takes the one of the link's file: with "foto.jpg"
      // proposed, typing "casa" saves "casa.jpg".
      dialog.setDefaultSuffix(QFileInfo(chosen).suffix());
      dialog.selectFile(chosen);
      ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
      if (ok) chosen = dialog.selectedFiles().front();
    }
    if (ok && !LinkObject->SaveDataToFile(chosen)) MsgError(QStringLiteral("Impossibile salvare il file: ") + chosen);
  }
  done(1);
}

// Leaves the window open, unlike the other three buttons, so an action can still be chosen
// afterwards.
void TFFiles::BavanzateClick() {
  if (OnAdvanced) OnAdvanced();
}

// The value 2 differs from the 0 that QDialog returns for Escape, and from the 1 of the two
// actions.
void TFFiles::BAnnullaClick() { done(2); }

// --- TFlinkPlugin -------------------------------------------------------------------------------

TFlinkPlugin::TFlinkPlugin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FlinkPlugin"));
  setWindowTitle(QStringLiteral("Link plugin..."));
  Label1 = new QLabel(QStringLiteral("Il comportamento di questo link dipende dal plugin:"), this);
  LpluginName = new QLabel(this);
  LpluginName->setObjectName(QStringLiteral("LpluginName"));
  QFont bold = LpluginName->font();
  bold.setBold(true);
  LpluginName->setFont(bold);
  Label2 = new QLabel(QStringLiteral("Link:"), this);
  Llink = new QLabel(this);
  Llink->setObjectName(QStringLiteral("Llink"));
  Llink->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Llink->setWordWrap(true);
  Llink->setMinimumWidth(320);
  SpeedButton1 = new QPushButton(QStringLiteral("Test!"), this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  BOk = new QPushButton(QStringLiteral("&Ok"), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(LpluginName);
  layout->addSpacing(6);
  auto* linkRow = new QHBoxLayout;
  linkRow->addWidget(Label2, 0, Qt::AlignTop);
  linkRow->addWidget(Llink, 1);
  layout->addLayout(linkRow);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SpeedButton1);
  buttons->addStretch();
  buttons->addWidget(BOk);
  layout->addLayout(buttons);

  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(BOk, &QPushButton::clicked, this, [this] { done(1); });
  // "Ok" is the default: the focus starts on it, or "Test!", the first
  // button, would take Enter and open the link's target.
  BOk->setFocus();
  bringToFrontLater(this, 600);
}

TFlinkPlugin::~TFlinkPlugin() = default;

// Fills the window from the link's content and can be called again on an open window. A null link
// or one without content returns false before anything is touched, so the earlier text stays. The
// link text and the document's folder are kept because LinkTarget needs both.
bool TFlinkPlugin::LoadPluginLink(TAEHoggetto* link) {
  if (!link || !link->HasContent()) return false;
  QString id, text, head;
  TFLinkSpec::ReadPluginStream(link->ContentBytes(), id, text, head,
                               link->Document() ? aeh::TextCodePage(*link->Document()) : platform::DefaultCodePage);
  // The link text's lines are one text: joined without separators.
  linkText_ = text.remove(QLatin1Char('\n'));
  // Cleared first, so that a refilled window does not look for files in the folder of the previous
  // link's document when the new one has no file name.
  documentFolder_.clear();
  if (link->Document() && !aeh::AEHFileName(*link->Document()).isEmpty())
    documentFolder_ = QFileInfo(aeh::AEHFileName(*link->Document())).absolutePath();
  LpluginName->setText(id);
  Llink->setText(linkText_);
  return true;
}

namespace {

// An address with a scheme ("http:", "mailto:", "oxel:"...): a letter, then
// letters, digits, "+", "-" or ".", then ":". A drive letter ("c:") is no
// scheme.
bool hasScheme(const QString& text) {
  // A position below 2 covers no colon (-1), a leading colon (0) and a drive letter (1), and it
  // also guarantees that the first character exists. "mailto:x" has its colon at 6 and goes on to
  // the character check.
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon < 2 || !text[0].isLetter()) return false;
  for (qsizetype i = 1; i < colon; ++i) {
    const QChar c = text[i];
    // The limit of 128 is needed because isLetterOrNumber also accepts accented letters, which a
    // scheme cannot contain. A blank fails too, so "vedi nota: uno" is no scheme.
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-') &&
        c != QLatin1Char('.'))
      return false;
  }
  return true;
}

} // namespace

QString TFlinkPlugin::LinkTarget() const {
  // A plain name handed to the desktop as it stands would be taken for a web
  // site ("pagina.htm" as http://pagina.htm): a file the hypertext's folder
  // holds under that name is opened instead.
  if (linkText_.isEmpty() || hasScheme(linkText_) || documentFolder_.isEmpty()) return linkText_;
  // Blanks around the text are dropped only for this lookup. When the mapped path is not an
  // existing file, or is a folder, the link text is returned exactly as it was loaded.
  const QString file = MapStoredPath(linkText_.trimmed(), documentFolder_);
  return QFileInfo(file).isFile() ? file : linkText_;
}

// Resolves the target first, so that the question names what will really be opened and not the raw
// link text. A plain web address opens without a question. It needs only a loaded link, which is
// why the reader can call it on a window that is never shown.
void TFlinkPlugin::SpeedButton1Click() {
  const QString target = LinkTarget();
  if (target.isEmpty()) return;
  if (!IsPlainWebAddress(target) && !ConfirmLinkTarget(target)) return;
  platform::openWithDesktop(target);
}

// The window lives on this call's stack while exec runs its own event loop. A second link clicked
// meanwhile enters this function again, finds the window through the static pointer, refills it
// and returns at once; the first call ends when the window closes.
void OpenLinkPlugin(TAEHoggetto* link, const std::function<int(TFlinkPlugin&)>& showHook) {
  // The reader shows no plug-in window: the link text is opened at once.
  if (IsReaderRole()) {
    TFlinkPlugin window;
    if (window.LoadPluginLink(link)) window.SpeedButton1Click();
    return;
  }
  // At most one plug-in window: a link clicked while it is open refills it.
  static QPointer<TFlinkPlugin> open;
  if (open) {
    try {
      if (open->LoadPluginLink(link)) {
        open->show();
        open->raise();
      }
      // Returns even when the link could not be loaded, so the open window keeps its earlier link
      // and no second one appears.
      return;
    } catch (...) {
      absorbFailure("a plug-in window that cannot show the link is forgotten");
      // Forgetting the window lets control fall through to the code below, which makes a new one
      // for this link.
      open = nullptr;
    }
  }
  TFlinkPlugin window;
  // Set before exec, since clicks handled inside its event loop rely on it. Being a QPointer, it
  // also turns null by itself if loading throws and the window is destroyed.
  open = &window;
  if (window.LoadPluginLink(link)) {
    if (showHook) showHook(window);
    else window.exec();
  }
  open = nullptr;
}

// --- TFeditLink ---------------------------------------------------------------------------------

TFeditLink::TFeditLink(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FeditLink"));
  setWindowTitle(QStringLiteral("Edit link"));
  RGtipoM = new TRadioGroup(QStringLiteral("Modifica:"),
                            {QStringLiteral("questo link"),
                             QStringLiteral("questo link tutte le volte che è ripetuto nell'ipertesto")},
                            this);
  RGtipoM->setObjectName(QStringLiteral("RGtipoM"));
  // The index starts at 0, so the second choice is preselected: pressing Enter at once means each
  // repetition of the link.
  RGtipoM->SetItemIndex(1);
  Bok = new QPushButton(QStringLiteral("&Ok"), this);
  Bok->setObjectName(QStringLiteral("Bok"));
  Bok->setDefault(true);
  Bannulla = new QPushButton(QStringLiteral("&Annulla"), this);
  Bannulla->setObjectName(QStringLiteral("Bannulla"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(RGtipoM);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Bok);
  buttons->addWidget(Bannulla);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(Bok, &QPushButton::clicked, this, [this] { BokClick(); });
  connect(Bannulla, &QPushButton::clicked, this, [this] { BannullaClick(); });
  bringToFrontLater(this, 300, RGtipoM);
}

TFeditLink::~TFeditLink() = default;

// The window changes no link itself: it returns 1 here or 2 from "Annulla", and the choice stays
// readable in RGtipoM.
void TFeditLink::BokClick() { done(1); }

void TFeditLink::BannullaClick() { done(2); }

// --- program links -----------------------------------------------------------------------

namespace {

// QSaveFile collects the bytes in a temporary file and puts it in place only on commit, so the
// program started next does not meet a half-written one. False means that opening, writing or
// committing failed; empty bytes are no failure and make an empty file.
bool writeParameterFile(const QString& path, const QByteArray& bytes) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  return platform::commitWhole(out);
}

} // namespace

// Settles the program, asks about it, writes the parameters to a file and starts the program with
// that file as its last argument. The question comes before the writing, so a refusal leaves no
// file behind. With no program there is nothing to ask about, and the text file goes to the
// desktop instead.
void RunProgramLink(const LinkPlan& plan, TAEHoggetto* link, TAEHset& document, TAEHCustomFrameSet& pageSource) {
  QString program = plan.Program;
  if (!plan.RegistryPath.isEmpty()) {
    // A registry path in the plan overrides plan.Program. If its value is empty the author is
    // told, and the run continues as one without a program.
    program = AccessRegPath(plan.RegistryPath, QString(), true);
    if (program.isEmpty())
      MsgInfo(QStringLiteral("La chiave di registro indicata risulta vuota! (") + plan.RegistryPath + QLatin1Char(')'));
    else program = MapStoredPath(program, QString());
  }
  if (!program.isEmpty() && !ConfirmLinkTarget(program)) return;
  try {
    QByteArray parameters;
    // The page's text wins over the link's attributes when the plan asks for it. With neither a
    // page dump nor a link, the parameters stay empty and an empty file is still passed on.
    if (plan.DumpPage) {
      QBuffer buffer(&parameters);
      buffer.open(QIODevice::WriteOnly);
      pageSource.WritePageText(buffer);
    } else if (link) {
      parameters = link->WriteAttributes();
    }
    const QString file = aeh::UniqueTempFileName(document, QStringLiteral("params.txt"));
    if (!writeParameterFile(file, parameters)) return;
    // Without a program the parameters are shown by the desktop's editor of
    // text files.
    if (program.isEmpty()) platform::openWithDesktop(file);
    else platform::startProgram(program, QStringList(plan.Arguments) << file);
  } catch (...) {
    absorbFailure("a program link whose parameters cannot be written starts nothing");
  }
}

// Writes the link's attributes to a file and lets the desktop pick the program by the extension.
// plan.Extension must bring its own dot, since it is appended as it stands: ".abc" asks for a name
// made from "params.abc". A null link gives an empty file.
void WriteLinkParameters(const LinkPlan& plan, TAEHoggetto* link, TAEHset& document) {
  if (!ConfirmLinkTarget(plan.Confirm)) return;
  try {
    const QString file = aeh::UniqueTempFileName(document, QStringLiteral("params") + plan.Extension);
    if (writeParameterFile(file, link ? link->WriteAttributes() : QByteArray())) platform::openWithDesktop(file);
  } catch (...) {
    absorbFailure("a link whose parameters cannot be written opens nothing");
  }
}

namespace {

// "save:": the source missing, the target the source itself (ignoring case,
// as the names of a publication's files are compared) or a failed copy each
// say so; a copy that fails leaves the target as it was.
void saveLinkedFileCopy(const QString& file, const AskSaveTarget& askTarget) {
  // isFile is false for a folder as well as for a missing path, so both end in the read error.
  if (!QFileInfo(file).isFile()) {
    MsgError(QStringLiteral("Errore nella lettura file:") + file);
    return;
  }
  QString chosen = QFileInfo(file).fileName();
  // A caller's askTarget replaces the file dialog: it gets the source's file name as the proposal,
  // and false from it means cancelled.
  if (askTarget) {
    if (!askTarget(chosen)) return;
  } else {
    chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), chosen, QStringLiteral("(*.*)"));
    if (chosen.isEmpty()) return;
  }
  const QFileInfo source(file), target(chosen);
  // Two tests recognise the source as its own target. The absolute paths are compared without
  // case, and the canonical ones catch a target that reaches the same file through a symbolic
  // link. The second needs an existing target, because Qt gives an empty canonical path for a
  // missing file.
  if (target.absoluteFilePath().compare(source.absoluteFilePath(), Qt::CaseInsensitive) == 0 ||
      (target.exists() && target.canonicalFilePath() == source.canonicalFilePath()))
    return;
  // An existing folder cannot be replaced by the copy, so it is refused before the copy starts.
  if (target.isDir()) {
    MsgError(QStringLiteral("Non riesco a cancellare: ") + chosen);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const PieceCopy copy = CopyFileAtomically(file, chosen);
  QApplication::restoreOverrideCursor();
  if (!copy.ok)
    MsgError(QStringLiteral("Errore nella scrittura file ") + chosen + QStringLiteral("; (MSWin CopyFile Fails)"));
}

} // namespace

// Carries out the four actions that run or write something outside the hypertext; for other
// actions it returns without doing anything. askTarget matters only to the file copy, and
// pageSource only to a program link that dumps its page.
void CarryOutCommandPlan(const LinkPlan& plan, TAEHoggetto* link, TAEHset& document, TAEHCustomFrameSet& pageSource,
                         const AskSaveTarget& askTarget) {
  switch (plan.Action) {
    case LinkAction::RunFile:
      if (!ConfirmLinkTarget(plan.Confirm)) return;
      // The existence test comes first, so a missing file is reported without being handed to the
      // desktop.
      if (!QFileInfo::exists(plan.File) || !platform::openWithDesktop(plan.File))
        MsgError(QStringLiteral("Errore nell'apertura file: ") + plan.File);
      if (plan.Loading) MsgInfo(QStringLiteral("Caricamento in corso..."));
      return;
    case LinkAction::SaveFileCopy: saveLinkedFileCopy(plan.File, askTarget); return;
    case LinkAction::RunProgram: RunProgramLink(plan, link, document, pageSource); return;
    case LinkAction::WriteParameters: WriteLinkParameters(plan, link, document); return;
    default: return;
  }
}

// Follows the same rule as the plug-in window's "Test!": a plain web address opens directly,
// anything else only after a yes. The address is used as it stands, without looking for a file in
// the document's folder.
void OpenDesktopLinkAddress(const QString& address) {
  if (address.isEmpty()) return;
  if (!IsPlainWebAddress(address) && !ConfirmLinkTarget(address)) return;
  platform::openWithDesktop(address);
}
