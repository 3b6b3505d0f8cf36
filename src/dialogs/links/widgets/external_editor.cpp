/*
 * Runs outside programs on files exchanged with a hypertext document and takes their output back
 * into it. ExternalPrograms starts each program and gives a TProcessWait, whose OnDone callback
 * tells the end of the program from the event loop. StartEditor finds an editor by the file's
 * extension, and StartPlugin builds a plug-in's command line. TFeditImg joins the steps: BokClick
 * writes the exchange file and starts the program, ProcessDone hears its end or watches the file
 * for a later save, and Finish reads the output and closes the dialog. The dialog's Mode decides
 * which kind of file goes out and where the result is put.
 */
#include "dialogs/links/widgets/external_editor.h"

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/picture_instance_value.h"
#include "document/record_layout.h"
#include "document/link_value.h"
#include "editor/link_plan.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/graphic.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/image_control.h"
#include "platform/code_page.h"
#include "platform/file_types.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <utility>
#include <vector>

// When set, it answers AskApplication in place of the file dialog. Its answer is taken as it is,
// and an empty one means that no program was chosen.
std::function<QString()> AskApplicationHook;

// --- the service --------------------------------------------------------------------------------

void TProcessWait::Finish(int exitCode, bool crashed) {
  // A wait ends once: a second call changes nothing, so OnDone runs at most once and the first
  // exit code stays.
  if (ended_) return;
  ended_ = true;
  exitCode_ = exitCode;
  crashed_ = crashed;
  // The callback is moved to a local before it runs, so that code inside it may set or clear
  // OnDone without destroying the function being executed.
  if (auto done = std::move(OnDone)) {
    OnDone = nullptr;
    try {
      done(this);
    } catch (...) {
      absorbFailure("the end of an outside program is told from the event loop, which must not see an error");
    }
  }
  // The deletion is deferred because the callback's callers still hold this pointer; the object
  // goes when control is back in the event loop.
  deleteLater();
}

ExternalPrograms::ExternalPrograms() { setObjectName(QStringLiteral("ExternalPrograms")); }

ExternalPrograms::~ExternalPrograms() {
  // The programs outlive the service: their processes are let go, not killed.
  for (QProcess* process : findChildren<QProcess*>()) {
    // Disconnecting first keeps the finished handler from running on a service being destroyed. A
    // running process then loses its parent, because deleting a QProcess kills its program; the
    // ones not running are deleted as children.
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) process->setParent(nullptr);
  }
}

ExternalPrograms& ExternalPrograms::instance() {
  // Made on the first call. If the application object exists by then, it owns the service and
  // destroys it, so calls belong to the application's lifetime.
  static ExternalPrograms* service = [] {
    auto* made = new ExternalPrograms;
    if (QCoreApplication::instance()) made->setParent(QCoreApplication::instance());
    return made;
  }();
  return *service;
}

// Gives a wait owned by the service, or null when the program is empty or does not start. Callers
// set OnDone on the wait after this returns, so a failed start is told by the null alone and never
// through the callback.
TProcessWait* ExternalPrograms::Start(const QString& program, const QStringList& arguments,
                                      const QString& workingFolder) {
  if (program.isEmpty()) return nullptr;
  auto* wait = new TProcessWait;
  wait->setParent(this);
  wait->Program = program;
  wait->Arguments = arguments;
  wait->WorkingFolder = workingFolder;
  // With launcher hooks set, no QProcess is made and nothing here is connected to the program's
  // end: the wait stays in Running() until Finish is called on it from elsewhere.
  if (platform::launcherHooksSet()) {
    if (!platform::startProgram(program, arguments, workingFolder)) {
      delete wait;
      return nullptr;
    }
    return wait;
  }
  auto* process = new QProcess(this);
  process->setProgram(program);
  process->setArguments(arguments);
  if (!workingFolder.isEmpty()) process->setWorkingDirectory(workingFolder);
  // The program shares this process's standard channels, so none of its output collects in the
  // QProcess waiting to be read.
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setInputChannelMode(QProcess::ForwardedInputChannel);
  // The wait and the process are separate children of the service; the guarded pointer lets the
  // process end after its wait is gone.
  QPointer<TProcessWait> watched = wait;
  connect(process, &QProcess::finished, this, [process, watched](int exitCode, QProcess::ExitStatus status) {
    process->deleteLater();
    if (watched) watched->Finish(exitCode, status == QProcess::CrashExit);
  });
  process->start();
  // Blocks the caller for up to 10 seconds. On failure both objects are deleted here, so no
  // half-made wait stays in Running().
  if (!process->waitForStarted(10000)) {
    delete process;
    delete wait;
    return nullptr;
  }
  return wait;
}

QList<TProcessWait*> ExternalPrograms::Running() const {
  QList<TProcessWait*> waits;
  // An ended wait remains a child until its deferred deletion, hence the test of Ended() as well
  // as of the type.
  for (QObject* child : children())
    if (auto* wait = qobject_cast<TProcessWait*>(child); wait && !wait->Ended()) waits << wait;
  return waits;
}

// --- the launcher routines ------------------------------------------------------------------------

QString AskApplication() {
  if (AskApplicationHook) return AskApplicationHook();
  TQoOpenDialog dialog;
  dialog.SetTitle(QStringLiteral("Scegli l'applicazione da usare:"));
  dialog.SetOptions(dialog.Options() | ofFileMustExist);
  return dialog.Execute() ? dialog.FileName() : QString();
}

namespace {

// The desktop's open command after its program, for one file: a file code
// (%f, %F, %u, %U) stands for the file, the other field codes go, and the
// file comes last when the command names no place for it.
QStringList openArguments(const QStringList& command, const QString& fileName) {
  // For example {"viewer", "--new", "%U", "%i"} with a.png gives {"--new", "a.png"}, and
  // {"viewer"} alone gives {"a.png"}. Word 0 is skipped because it is the program, which
  // FindEditorFor takes itself.
  QStringList arguments;
  bool placed = false;
  for (qsizetype i = 1; i < command.size(); ++i) {
    const QString& part = command.at(i);
    // A field code counts only as a word of its own; a longer word that contains one is passed on
    // unchanged.
    if (part.size() == 2 && part.startsWith(QLatin1Char('%'))) {
      const QChar code = part.at(1);
      // Only the first file code becomes the file. A second one is dropped like the other codes,
      // so the file is not opened twice.
      if (!placed && (code == QLatin1Char('f') || code == QLatin1Char('F') || code == QLatin1Char('u') ||
                      code == QLatin1Char('U'))) {
        arguments << fileName;
        placed = true;
      }
      continue;
    }
    arguments << part;
  }
  if (!placed) arguments << fileName;
  return arguments;
}

} // namespace

bool FindEditorFor(const QString& fileName, QString& programPath, QStringList* arguments) {
  // The outputs are set before the search, so they hold no old values when nothing is found. The
  // arguments are the file alone unless the desktop's open command supplies its own.
  programPath.clear();
  if (arguments) *arguments = QStringList{fileName};
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  // The option and the desktop are asked with a lower-case extension and its dot: "Foto.PNG" gives
  // ".png", and a name without a suffix gives an empty string.
  const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  // Mode 0 asks the author, 1 and 2 follow the desktop's association, and 3 takes the path stored
  // for the extension. Another value leaves the path empty, which is returned as not found.
  switch (ReadExtOpenMode(extension, 2)) {
    case 0: programPath = AskApplication(); break;
    case 1:
    case 2: {
      // The association has two steps, from the extension to a type key and from the key to the
      // type. If either is missing, or the type has no open command, the author is asked instead.
      const auto linked = platform::readExtension(extension);
      const auto type = linked && !linked->typeKey.isEmpty() ? platform::readFileType(linked->typeKey) : std::nullopt;
      if (type && !type->openCommand.isEmpty()) {
        // The desktop's program runs as its open command says (a launcher
        // such as "flatpak run ..." needs the words after the program).
        programPath = type->openCommand.first();
        if (arguments) *arguments = openArguments(type->openCommand, fileName);
      } else {
        programPath = AskApplication();
      }
      break;
    }
    case 3: programPath = ReadExtAppPath(extension); break;
    default: break;
  }
  return !programPath.isEmpty();
}

TProcessWait* StartEditor(const QString& fileName, std::function<void(TProcessWait*)> onDone, QString* program) {
  QString found;
  QStringList arguments;
  FindEditorFor(fileName, found, &arguments);
  // Told before the start is tried, so that the caller can name the program that failed; it is
  // empty when none was found. ReportProgramNotStarted chooses its message by that difference.
  if (program) *program = found;
  if (found.isEmpty()) return nullptr;
  TProcessWait* wait = ExternalPrograms::instance().Start(found, arguments, QFileInfo(fileName).absolutePath());
  if (wait) wait->OnDone = std::move(onDone);
  return wait;
}

void ReportProgramNotStarted(const QString& program, bool plugin) {
  // An empty name means that no editor was found or chosen, which is told as information and not
  // as a failed start.
  if (program.isEmpty()) {
    MsgInfo(NoEditorText());
    return;
  }
  // A plug-in's program is part of its declaration, which the program
  // options do not show: pointing there would send the author nowhere.
  MsgError(QStringLiteral("Impossibile avviare il programma: ") + QDir::toNativeSeparators(program) +
           (plugin ? QStringLiteral("\nControlla che esista e sia eseguibile.")
                   : QStringLiteral("\nControlla che esista e sia eseguibile, oppure scegline un altro in "
                                    "\"Strumenti > Opzioni del programma...\".")));
}

QStringList PluginArguments(const QString& parameters, const QString& dataFile, const QStringList& switches) {
  // splitCommand keeps quoted words whole. Parameters /e "a b" with the switch /Ib=1 and the file
  // t.gif give four arguments: /e, a b, /Ib=1, t.gif. With neither parameters nor switches the
  // list is empty, even when there is a data file.
  QStringList arguments = QProcess::splitCommand(parameters);
  arguments << switches;
  if ((!parameters.trimmed().isEmpty() || !switches.isEmpty()) && !dataFile.isEmpty()) arguments << dataFile;
  return arguments;
}

TProcessWait* StartPlugin(const QString& program, const QString& parameters, const QString& dataFile,
                          std::function<void(TProcessWait*)> onDone, const QStringList& switches) {
  if (program.isEmpty()) return nullptr;
  // The same condition as in PluginArguments, and the two must stay in step: the program runs in
  // the data file's folder only when it is given that file.
  const bool withData = (!parameters.trimmed().isEmpty() || !switches.isEmpty()) && !dataFile.isEmpty();
  // For a program named without a folder path() gives ".", which becomes an empty folder below, so
  // that Start leaves the working directory as it is.
  const QString folder = withData ? QFileInfo(dataFile).absolutePath() : QFileInfo(program).path();
  TProcessWait* wait = ExternalPrograms::instance().Start(program, PluginArguments(parameters, dataFile, switches),
                                                          folder == QLatin1String(".") ? QString() : folder);
  if (wait) wait->OnDone = std::move(onDone);
  return wait;
}

// Only the callback is dropped: the program runs on, and the wait stays with the service until the
// program ends. A null wait is accepted, and the answer is true in every case.
bool StopWaiting(TProcessWait* wait) {
  if (wait) wait->OnDone = nullptr;
  return true;
}

// Puts the edited content into the picture's own record, which keeps its name, its file name
// (apart from the extension) and its zones. A fresh object is preferred to the existing one. There
// is nothing to take when neither is given, or when the existing one is this very picture.
bool TakeEditedPicture(TAEHoggetto& picture, std::unique_ptr<TAEHoggetto> fresh, const TAEHoggetto* existing) {
  const TAEHoggetto* source = fresh ? fresh.get() : existing;
  if (!source || source == &picture) return false;
  const std::string name = picture.GetName();
  std::string fileName = picture.GetFileName();
  // The picture is read by the extension of its file name: an edit that
  // changed the format (a bitmap taken as a GIF, a PNG saved as a JPEG) gives
  // the kept name the new format's extension, as a name no other file holds.
  const auto extensionAt = [](const std::string& file) {
    // Gives the position of the extension's dot, or the length when there is none, so that substr
    // at that place is valid and yields an empty extension. "foto.bmp" gives 4; in "a.b/c" the dot
    // belongs to the folder, so the result is 5.
    const std::size_t dot = file.find_last_of('.');
    const std::size_t separator = file.find_last_of("/\\");
    return dot == std::string::npos || (separator != std::string::npos && dot < separator) ? file.size() : dot;
  };
  const std::string madeName = source->GetFileName();
  const std::string madeExtension = madeName.substr(extensionAt(madeName));
  // For example "foto.bmp" edited into a GIF asks for a free name based on "foto.gif". A
  // difference of case alone, such as .GIF and .gif, leaves the name as it was.
  const std::size_t kept = extensionAt(fileName);
  if (!fileName.empty() && !madeExtension.empty() && picture.Document() &&
      QString::fromLatin1(fileName.substr(kept)).compare(QString::fromLatin1(madeExtension), Qt::CaseInsensitive) != 0)
    fileName = aeh::UniqueObjectFileName(*picture.Document(), fileName.substr(0, kept) + madeExtension);
  const std::uint8_t* record = std::as_const(picture).Record().data();
  // The zones are copied out before ReplaceContent and written back after it. The record's address
  // is asked for again then, not reused from before the replacement.
  const std::vector<std::uint8_t> zones(record + rec::picture::Zones,
                                        record + rec::picture::Zones + rec::picture::ZoneBytes);
  if (!picture.ReplaceContent(*source)) return false;
  picture.SetName(name);
  picture.Record().setStr(rec::picture::FileName, rec::picture::FileNameCapacity, fileName);
  std::memcpy(picture.Record().data() + rec::picture::Zones, zones.data(), zones.size());
  return true;
}

bool ShowDebugPluginCall(const QString& program, const QString& parameters) {
  // A program named "debug", in any case, is not a program to start: the call is shown instead,
  // and true tells that it has been dealt with.
  if (program.compare(QLatin1String("debug"), Qt::CaseInsensitive) != 0) return false;
  MsgInfo(program + QStringLiteral(" | ") + parameters);
  return true;
}

namespace {

// The document keeps colours as 0x00BBGGRR; plug-ins read RRGGBB.
QString pluginColor(std::uint32_t color) { return QString::fromStdString(ColorToHex(color & 0xFFFFFF)).toUpper(); }

// The look switches after the caption, each as the program receives it.
QStringList lookSwitches(const PluginTextLook& look, const QString& fontName) {
  // The font name arrives bare for an argument list and already quoted for a text line; the other
  // values contain no spaces and are alike in both.
  return {QStringLiteral("/Ifont=") + fontName,
          QStringLiteral("/Isize=") + QString::number(look.FontSize),
          QStringLiteral("/Icolor=#") + pluginColor(look.FontColor),
          QStringLiteral("/Ibg=#") + pluginColor(look.Background),
          QStringLiteral("/Ib=") + (look.Bold ? QLatin1Char('1') : QLatin1Char('0')),
          QStringLiteral("/Ii=") + (look.Italic ? QLatin1Char('1') : QLatin1Char('0'))};
}

QString fontNameOf(const PluginTextLook& look) {
  // Quotes are taken out of the name because PluginLookText puts its own pair around it, which an
  // inner quote would end early.
  QString fontName = look.FontName;
  fontName.remove(QLatin1Char('"'));
  return fontName;
}

} // namespace

QString ImagePluginParameters(const QString& own, const PluginTextLook& look) {
  // The look text starts with a space, so it can follow the plug-in's own parameters directly. The
  // caption is a fixed text; only the look comes from the caller.
  return own + PluginLookText(QStringLiteral("TestTextPleaseDisregard"), look);
}

QStringList PluginLookArguments(const QString& caption, const PluginTextLook& look) {
  // Each switch is an argument of its own here, so a caption with spaces or quotes needs no
  // quoting.
  return QStringList{QStringLiteral("/Icaption=") + caption} + lookSwitches(look, fontNameOf(look));
}

QString PluginLookText(const QString& caption, const PluginTextLook& look) {
  QString quoted = caption;
  // The text form wraps the caption in quotes and doubles those inside it: a "b" becomes
  // /Icaption="a ""b""". Without the doubling an inner quote would end the caption.
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  QStringList switches = lookSwitches(look, QLatin1Char('"') + fontNameOf(look) + QLatin1Char('"'));
  switches.prepend(QStringLiteral("/Icaption=\"") + quoted + QLatin1Char('"'));
  return QLatin1Char(' ') + switches.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

namespace {

// Each marker counts only as a whole line. The first parts the link's text from its heads; the
// second ends the reading, and WritePluginLinkData does not write it.
const QString HeadsMarker = QStringLiteral("$$qorv-heads$$");
const QString FutureMarker = QStringLiteral("$$qorv-future$$");

QStringList dataLines(const QString& data) {
  QString text = data;
  // The pairs are replaced before the lone carriage returns; the other way round each pair would
  // make two breaks. "a\r\nb\rc" gives three lines.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text.split(QLatin1Char('\n'));
}

QString trimmedText(const QString& text) {
  // Only line ends and spaces at the end go. Leading blanks, blank lines inside the text and
  // trailing tabs stay.
  int end = static_cast<int>(text.size());
  while (end > 0 && (text[end - 1] == QLatin1Char('\r') || text[end - 1] == QLatin1Char('\n') ||
                     text[end - 1] == QLatin1Char(' ')))
    --end;
  return text.left(end);
}

} // namespace

PluginLinkText ReadPluginLinkData(const QByteArray& data, int codePage) {
  PluginLinkText link;
  const QStringList lines = dataLines(LinkDataText(data, codePage));
  QStringList text, heads;
  bool inHeads = false;
  for (int i = 2; i < lines.size(); ++i) {
    if (lines[i] == FutureMarker) break;
    if (lines[i] == HeadsMarker) {
      inHeads = true;
      continue;
    }
    (inHeads ? heads : text) << lines[i];
  }
  link.Text = text.join(QStringLiteral("\r\n"));
  link.Heads = heads.join(QStringLiteral("\r\n"));
  return link;
}

QByteArray WritePluginLinkData(const QString& pluginName, const PluginLinkText& link, int codePage) {
  // Name P, text a and heads h give the lines P, an empty one, a, the heads marker and h. The
  // marker is written even without heads. Trimming both parts keeps trailing blank lines from
  // piling up when a link is edited again and again.
  QString data = pluginName + QStringLiteral("\r\n\r\n") + trimmedText(link.Text) + QStringLiteral("\r\n") +
                 HeadsMarker;
  const QString heads = trimmedText(link.Heads);
  if (!heads.isEmpty()) data += QStringLiteral("\r\n") + heads;
  return QByteArray::fromStdString(platform::fromUnicode(data, codePage));
}

// --- TFeditImg -------------------------------------------------------------------------------------

namespace {

// A plug-in's text files are in the system's encoding, UTF-8; a file that is
// no valid UTF-8 is read in the document's code page.
QString readWhole(const QString& file, int codePage, bool* exists = nullptr) {
  QFile f(file);
  const bool open = f.open(QIODevice::ReadOnly);
  // Tells whether the file could be opened, which the returned text cannot: it is empty both for
  // an empty file and for a missing one.
  if (exists) *exists = open;
  return open ? LinkDataText(f.readAll(), codePage) : QString();
}

bool writeWhole(const QString& file, const QString& text) {
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // An empty text counts as written, since write then returns 0; it leaves an empty file.
  return f.write(text.toUtf8()) >= 0;
}

QString withSuffix(const QString& file, const QString& suffix) {
  const QFileInfo info(file);
  // Only the last suffix is replaced: "/t/a.b.gif" with ".tmp" gives "/t/a.b.tmp". The exchange
  // files of one run share a folder and a base name this way.
  return info.path() + QLatin1Char('/') + info.completeBaseName() + suffix;
}

// "Il programma è terminato con un errore (codice N)" for a program that
// ended with an error code, without the code for one that crashed.
QString endedWithErrorText(const TProcessWait& wait) {
  return QStringLiteral("Il programma è terminato con un errore") +
         (wait.Crashed() ? QString()
                         : QStringLiteral(" (codice ") + QString::number(wait.ExitCode()) + QLatin1Char(')'));
}

} // namespace

TFeditImg::TFeditImg(TAEHset* document, QWidget* parent) : QDialog(parent), document_(document) {
  setObjectName(QStringLiteral("FeditImg"));
  setWindowTitle(QStringLiteral("Edita immagine"));
  RGtipoM = new TRadioGroup(QStringLiteral("Modifica:"),
                            {QStringLiteral("questa immagine"),
                             QStringLiteral("l'immagine tutte le volte che compare nell'ipertesto")},
                            this);
  RGtipoM->setObjectName(QStringLiteral("RGtipoM"));
  // The change everywhere is offered first; prepareExchangeFile falls back to "questa immagine"
  // for a picture that is not registered.
  RGtipoM->SetItemIndex(1);
  Bok = new QPushButton(QStringLiteral("&Ok"), this);
  Bok->setObjectName(QStringLiteral("Bok"));
  Bok->setDefault(true);
  Bannulla = new QPushButton(QStringLiteral("&Annulla"), this);
  Bannulla->setObjectName(QStringLiteral("Bannulla"));
  Bopzioni = new QPushButton(QStringLiteral("&Opzioni..."), this);
  Bopzioni->setObjectName(QStringLiteral("Bopzioni"));
  BApplica = new QPushButton(QStringLiteral("A&pplica"), this);
  BApplica->setObjectName(QStringLiteral("BApplica"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  // Room for two lines is kept from the start, so the window does not change height when the
  // running text appears.
  Label1->setMinimumHeight(Label1->fontMetrics().height() * 2);
  Image1 = new TImage(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(RGtipoM);
  layout->addWidget(Label1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Bok, BApplica, Bopzioni}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(Bannulla);
  layout->addLayout(buttons);
  // The window follows its contents' size, so it shrinks when FormShow hides the choice or the
  // options button.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(Bok, &QPushButton::clicked, this, [this] { BokClick(); });
  connect(Bannulla, &QPushButton::clicked, this, [this] { BannullaClick(); });
  connect(BApplica, &QPushButton::clicked, this, [this] { BApplicaClick(); });
  connect(Bopzioni, &QPushButton::clicked, this, [this] { BopzioniClick(); });
}

TFeditImg::~TFeditImg() {
  // The wait belongs to ExternalPrograms, so the dialog drops only its callback and does not
  // delete it.
  StopWaiting(wait_);
}

void TFeditImg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFeditImg::FormShow() {
  // Each showing starts a new run, so the results and the state of the previous one are cleared; a
  // caller must take ResultImage before the dialog is shown again.
  ResultImage = nullptr;
  FreshResultImage.reset();
  BApplica->setEnabled(false);
  DataFile.clear();
  cancelled_ = false;
  idle_ = true;
  wait_ = nullptr;
  stopWatching();
  // Modes 0 and 1 edit an existing picture and wait for the author to choose its scope and press
  // Ok. The other modes have nothing to choose and start on their own below.
  if (Mode == 0 || Mode == 1) {
    if (Mode == 1) Bopzioni->hide();
    Bopzioni->setVisible(Mode == 0 && static_cast<bool>(OnOptions));
    QTimer::singleShot(300, this, [this] {
      raise();
      activateWindow();
      if (RGtipoM->isEnabled() && RGtipoM->isVisible()) RGtipoM->setFocus();
    });
    return;
  }
  Bopzioni->hide();
  RGtipoM->hide();
  if (Mode == 2) setWindowTitle(QStringLiteral("Edit grafico del testo con plugin"));
  if (Mode == 3 || Mode == 4) setWindowTitle(QStringLiteral("Inserzione oggetto con plugin"));
  if (Mode == 6) {
    setWindowTitle(QStringLiteral("Link plugin"));
    RunningText = QStringLiteral("Link plugin (running)");
  }
  keepCaptionReadable();
  QTimer::singleShot(200, this, [this] {
    // The delay lets the window appear before the program starts. If Ok was pressed in the
    // meantime, idle_ is false or DataFile is set, and the program is not started a second time.
    if (idle_ && !cancelled_ && DataFile.isEmpty()) BokClick();
  });
}

void TFeditImg::SetIdle(bool idle) {
  // Idle means that no run is under way. Ok, the options and the choice are open only then, and
  // "Applica" only during a run. While an exchange file is being watched the dialog still counts
  // as busy, although the program has ended.
  idle_ = idle;
  Bok->setEnabled(idle);
  Bopzioni->setEnabled(idle);
  RGtipoM->setEnabled(idle);
  BApplica->setEnabled(!idle);
}

void TFeditImg::keepCaptionReadable() {
  // Without its choice the window is only as wide as its three buttons, and
  // the title bar cut its caption short ("Edit grafico ...n"). It keeps
  // room for the caption as title bars show it (in bold, followed by the
  // program's name), beside the bar's icon and buttons.
  QString caption = windowTitle();
  const QString program = QGuiApplication::applicationDisplayName();
  if (!program.isEmpty() && program != caption) caption += QStringLiteral(" \u2014 ") + program;
  QFont bold = font();
  bold.setBold(true);
  const int bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const QMargins margins = layout()->contentsMargins();
  // With a caption of 300 pixels, a bar height of 30 and margins of 9 on each side, the label gets
  // 300 + 120 - 18 = 402. The margins are taken off because the label lies inside them.
  Label1->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(caption) + 4 * bar - margins.left() - margins.right());
}

QString TFeditImg::bitmapSibling() const { return DataFile.isEmpty() ? QString() : withSuffix(DataFile, QStringLiteral(".bmp")); }

bool TFeditImg::prepareExchangeFile() {
  if (!document_) return false;
  // Sets DataFile and writes what the program is to read. A false answer takes BokClick back to
  // idle, with the dialog still open.
  switch (Mode) {
    case 0:
    case 1: {
      if (!TargetImage) return false;
      if (RGtipoM->ItemIndex() == 1 && !TargetImage->Registered()) RGtipoM->SetItemIndex(0);
      // The picture's own file name is used because its extension decides which editor
      // FindEditorFor chooses.
      const QString name = platform::toUnicode(TargetImage->GetFileName(), aeh::TextCodePage(*document_));
      DataFile = aeh::UniqueTempFileName(*document_, name.isEmpty() ? QStringLiteral("immagine.gif") : name);
      if (DataFile.isEmpty() || !TargetImage->SaveDataToFile(DataFile)) {
        MsgError(QStringLiteral("Error saving: ") + DataFile);
        return false;
      }
      // A bitmap copy beside it, for programs that read only bitmaps.
      try {
        TPicture picture;
        if (picture.loadFromFile(DataFile) && picture.graphic()) {
          const QString bitmap = bitmapSibling();
          // The copy gets another suffix because a .bmp beside the exchange file is later read as
          // output saved by the program.
          const QString kept = withSuffix(DataFile, QStringLiteral(".tmp"));
          if (TGraphic::fromImage(picture.graphic()->image()).saveToFile(bitmap)) {
            // QFile::rename does not overwrite, so a .tmp file already there has to go first.
            QFile::remove(kept);
            QFile::rename(bitmap, kept);
          }
        }
      } catch (...) {
        absorbFailure("the bitmap copy is a courtesy to the program; the picture itself was written");
      }
      const QFileInfo written(DataFile);
      // Taken after the picture has been written: ProcessDone and the watcher compare against
      // these two values to tell whether the program has saved.
      writtenSize_ = written.size();
      writtenStamp_ = written.lastModified().toMSecsSinceEpoch();
      return true;
    }
    case 2:
    case 3:
    // Only a name is made here; the plug-in is expected to write the file, and finishPicture
    // treats a missing or empty one as no output.
    case 4: DataFile = aeh::UniqueTempFileName(*document_, QStringLiteral("pippo.gif")); return !DataFile.isEmpty();
    case 6: {
      DataFile = aeh::UniqueTempFileName(*document_, QStringLiteral("pluglink.txt"));
      if (DataFile.isEmpty()) return false;
      // A new link has no content, so its plug-in gets just the name of the file. The .psc file
      // beside it is written only when the link has heads.
      if (LinkObject && LinkObject->HasContent()) {
        const PluginLinkText link = ReadPluginLinkData(LinkObject->ContentBytes(), aeh::TextCodePage(*document_));
        if (!writeWhole(DataFile, link.Text)) {
          MsgError(QStringLiteral("Error saving: ") + DataFile);
          return false;
        }
        if (!link.Heads.isEmpty() && !writeWhole(withSuffix(DataFile, QStringLiteral(".psc")), link.Heads)) {
          MsgError(QStringLiteral("Error saving: ") + withSuffix(DataFile, QStringLiteral(".psc")));
          return false;
        }
      }
      return true;
    }
    default: return false;
  }
}

void TFeditImg::BokClick() {
  // Ok and the timer in FormShow both lead here; the first call wins, and later ones do nothing
  // while it runs.
  if (!idle_) return;
  SetIdle(false);
  // SetIdle(false) has just enabled this button. It stays off until the program has started, since
  // there is nothing to apply before.
  BApplica->setEnabled(false);
  cancelled_ = false;
  failedRun_.clear();
  if (!prepareExchangeFile()) {
    SetIdle(true);
    return;
  }
  // The program may end after the dialog is gone; the guarded pointer then turns the callback into
  // nothing.
  QPointer<TFeditImg> self = this;
  auto done = [self](TProcessWait* wait) {
    if (self) self->ProcessDone(wait);
  };
  // StartEditor replaces this with the editor it found, while for a plug-in it stays Program.
  // Either way it is the name given in the message when the start fails.
  QString program = Program;
  wait_ = Mode == 0 ? StartEditor(DataFile, done, &program)
                    : StartPlugin(Program, Parameters, DataFile, done, Switches);
  if (wait_) {
    Label1->setText(Mode == 0 ? QStringLiteral("Immagine in corso di edit...") : RunningText);
    Label1->repaint();
    BApplica->setEnabled(true);
    return;
  }
  SetIdle(true);
  ReportProgramNotStarted(program, Mode != 0);
}

void TFeditImg::ProcessDone(TProcessWait* wait) {
  // Only the end of the current run counts; a wait that was let go no longer matches.
  if (wait != wait_) return;
  wait_ = nullptr;
  if (cancelled_) {
    done(3);
    return;
  }
  // An editor that handed the file to an instance already open returns at
  // once: the file is untouched until the author saves it there.
  if (Mode == 0 || Mode == 1) {
    const QFileInfo now(DataFile);
    // Untouched means the same size, the same time and no bitmap beside the file. One sign of a
    // save is enough to go on to Finish.
    const bool untouched = now.exists() && now.size() == writtenSize_ &&
                           now.lastModified().toMSecsSinceEpoch() == writtenStamp_ &&
                           !QFileInfo::exists(bitmapSibling());
    if (untouched) {
      // A program that failed before touching the file will never save it:
      // said so, instead of waiting on for a save that cannot come.
      if (wait && wait->Failed()) {
        deleteExchangeFiles();
        SetIdle(true);
        Label1->clear();
        MsgError(endedWithErrorText(*wait) + QStringLiteral(" senza modificare l'immagine: ") +
                 QDir::toNativeSeparators(wait->Program));
        return;
      }
      // The dialog stays busy: the run ends with a save seen by the watcher, with "Applica" or
      // with a cancel.
      watchExchangeFile();
      return;
    }
  }
  // A plug-in that failed and left nothing is told as failed, not as one
  // that had nothing to give.
  if (wait && wait->Failed())
    failedRun_ = endedWithErrorText(*wait) + QStringLiteral(" senza restituire nulla: ") +
                 QDir::toNativeSeparators(wait->Program);
  // A failed exit does not discard output. Finish shows failedRun_ only when nothing could be
  // taken, so a program that wrote its file and then returned an error code still succeeds.
  Finish();
}

void TFeditImg::watchExchangeFile() {
  stopWatching();
  watcher_ = new QFileSystemWatcher(this);
  watcher_->addPath(DataFile);
  // The folder is watched too. An editor may save by replacing the file, after which a watch on
  // the file itself is lost, and a new .bmp shows only as a change of the folder.
  watcher_->addPath(QFileInfo(DataFile).absolutePath());
  BApplica->setEnabled(true);
  auto changed = [this] {
    if (!watcher_) return;
    const QFileInfo now(DataFile);
    // The test of ProcessDone turned round. A file missing for a moment while the editor replaces
    // it is not a save, unless the bitmap is there.
    const bool saved = (now.exists() && (now.size() != writtenSize_ ||
                                         now.lastModified().toMSecsSinceEpoch() != writtenStamp_)) ||
                       QFileInfo::exists(bitmapSibling());
    if (!saved) return;
    // An editor writes in several steps: take the file once it is quiet.
    QTimer::singleShot(500, this, [this] {
      // Several changes may each start a timer. The first to fire ends the watching through
      // Finish, and the others then find no watcher.
      if (watcher_) Finish();
    });
  };
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, changed);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
}

void TFeditImg::stopWatching() {
  // A watcher that is set also marks the dialog as waiting for a save, so the pointer must be
  // cleared together with the deletion.
  if (!watcher_) return;
  delete watcher_;
  watcher_ = nullptr;
}

void TFeditImg::deleteExchangeFiles() {
  if (DataFile.isEmpty()) return;
  // These are all the names a run may have used. Removing a file that is not there only returns
  // false, so no test is needed.
  QFile::remove(DataFile);
  QFile::remove(withSuffix(DataFile, QStringLiteral(".tmp")));
  QFile::remove(bitmapSibling());
  QFile::remove(withSuffix(DataFile, QStringLiteral(".psc")));
}

bool TFeditImg::finishPicture() {
  // A plug-in may answer with a bitmap in place of the file it was given; the bitmap is converted
  // only when that file is missing.
  if (!QFileInfo::exists(DataFile) && QFileInfo::exists(bitmapSibling())) {
    TFimgFromClip convert(document_, this);
    convert.PluginFile = bitmapSibling();
    if (convert.Run() == 1) {
      // The bitmap is removed before DataFile changes, because its name is derived from DataFile.
      // From then on DataFile is the converted file, for the reading as well as for the final
      // deletion.
      QFile::remove(bitmapSibling());
      if (convert.PluginFile != DataFile) QFile::remove(DataFile);
      DataFile = convert.PluginFile;
    }
  }
  // An empty file is no output, as a missing one.
  if (QFileInfo(DataFile).size() <= 0) return false;
  TPicture picture;
  QString error;
  if (!picture.loadFromFile(DataFile, &error) || !picture.graphic()) {
    // Tells Finish that the reason has already been shown, so that it adds no second message.
    outputRefused_ = true;
    MsgError(QStringLiteral("Immagine non valida: ") + QFileInfo(DataFile).fileName() +
             (error.isEmpty() ? QString() : QStringLiteral("\r") + error));
    return false;
  }
  Image1->setPicture(picture);
  const bool transparent = picture.isGif() && picture.graphic()->gif() &&
                           picture.graphic()->gif()->firstFrameTransparent();
  // The result holds either a fresh object, owned here until it is registered or moved on, or a
  // pointer to an existing one. The height goes before the width in this call.
  aeh::FactoryResult made = aeh::MakeImageObject(*document_, DataFile, transparent, picture.height(), picture.width());
  if (!made || (made.fresh && !made.fresh->HasContent())) return false;

  switch (Mode) {
    case 0:
    case 1:
      // The change everywhere alters the registered picture in place, so each use of it follows
      // and the pages are laid out again. Otherwise only the target instance is pointed at another
      // picture, and the old one stays as it was.
      if (RGtipoM->ItemIndex() == 1 && TargetImage && TargetImage->Registered()) {
        TakeEditedPicture(*TargetImage, std::move(made.fresh), made.existing);
        if (MainEditor) MainEditor->ReformatPages();
      } else if (TargetInstance) {
        // The new picture is the author's picture edited: it takes that
        // picture's name, not the exchange file's temporary one.
        if (made.fresh && TargetImage) made.fresh->SetName(TargetImage->GetName());
        // Registration comes before the instance is filled in, because the instance refers to its
        // picture by Index().
        TAEHoggetto* image = made.fresh ? TAEHoggetto::RegisterInSet(std::move(made.fresh)) : made.existing;
        if (!image) return false;
        PictureInstanceValue instance;
        instance.Picture = image->Index();
        ApplyPictureInstance(*TargetInstance, instance);
      }
      return true;
    case 2:
    case 3:
      if (ForFormButton) {
        // A form button's picture is not registered here: the dialog owns it through
        // FreshResultImage, and ResultImage only points to it.
        FreshResultImage = std::move(made.fresh);
        ResultImage = FreshResultImage ? FreshResultImage.get() : made.existing;
        return true;
      }
      if (InsertAtCaret) {
        TAEHoggetto* image = made.fresh ? TAEHoggetto::RegisterInSet(std::move(made.fresh)) : made.existing;
        if (!image) return false;
        ResultImage = image;
        InsertAtCaret(aeh::AddImmagineNew(*document_, image));
      }
      return true;
    case 4:
      // The picture is registered and left in ResultImage for the caller; unlike mode 3, nothing
      // is put at the caret.
      ResultImage = made.fresh ? TAEHoggetto::RegisterInSet(std::move(made.fresh)) : made.existing;
      return ResultImage != nullptr;
    default: return false;
  }
}

bool TFeditImg::finishLink() {
  bool exists = false;
  const int codePage = document_ ? aeh::TextCodePage(*document_) : platform::DefaultCodePage;
  const QString text = readWhole(DataFile, codePage, &exists);
  // Only a missing or unreadable file means no output. An empty one is accepted as an empty text,
  // unlike an empty picture file.
  if (!exists) return false;
  try {
    const bool made = !LinkObject;
    if (made) {
      auto fresh = std::make_unique<TAEHoggetto>();
      fresh->SetKind(TOggettiHel::speclink);
      fresh->SetDocument(document_);
      fresh->Clear();
      fresh->InitDefaults();
      // FreshLink owns a link made here and LinkObject only points to it; for a link that existed
      // before, FreshLink is not touched.
      FreshLink = std::move(fresh);
      LinkObject = FreshLink.get();
    }
    if (!LinkObject) return false;
    SpecialLinkValue value = ReadSpecialLink(*LinkObject);
    // Only a new link gets this value; an existing one keeps the anchor just read from it.
    if (made) value.Anchor = -1;
    // A missing .psc file gives empty heads, so a plug-in that deletes it takes the heads out of
    // the link.
    PluginLinkText link{text, readWhole(withSuffix(DataFile, QStringLiteral(".psc")), codePage)};
    value.Content = WritePluginLinkData(PluginName, link, codePage);
    value.Kind = SpecialLinkSubtype::PluginLink;
    ApplySpecialLink(*LinkObject, value);
  } catch (...) {
    absorbFailure("the link keeps what it had; the plug-in's files are dropped all the same");
  }
  QFile::remove(DataFile);
  QFile::remove(withSuffix(DataFile, QStringLiteral(".psc")));
  return true;
}

void TFeditImg::Finish() {
  // finishing_ blocks a second entry: taking the output can open messages, and while one is up a
  // timer or a button may call Finish again.
  if (cancelled_ || finishing_) return;
  finishing_ = true;
  outputRefused_ = false;
  // The watching ends before the output is taken, so that the dialog's own changes to the files
  // are not read as another save.
  stopWatching();
  bool made = false;
  try {
    made = Mode == 6 ? finishLink() : finishPicture();
  } catch (...) {
    absorbFailure("a failure while taking the output is told as no output");
  }
  finishing_ = false;
  SetIdle(true);
  if (!made) {
    // Nothing came back: say so instead of closing as if it had (unless
    // what came back was already refused with its reason).
    if (!outputRefused_) {
      if (!failedRun_.isEmpty())
        MsgError(failedRun_);
      else
        MsgWarning(QStringLiteral("Il programma non ha restituito nulla: ") + QFileInfo(DataFile).fileName());
    }
    // The files go after the message that names one of them. The dialog then closes with 2, as on
    // cancel, while 1 means that the output was taken.
    deleteExchangeFiles();
    done(2);
    return;
  }
  deleteExchangeFiles();
  done(1);
}

void TFeditImg::BApplicaClick() {
  // Takes what the file holds now without waiting for the program, which runs on with its end no
  // longer reported. When the file is only being watched there is no wait to drop, and Finish
  // stops the watcher.
  if (wait_) {
    StopWaiting(wait_);
    wait_ = nullptr;
    SetIdle(true);
  }
  Finish();
}

void TFeditImg::BannullaClick() {
  // Cancelling does not stop the program. Its callback is dropped, and cancelled_ makes a later
  // Finish return at once.
  if (wait_ || watcher_) {
    cancelled_ = true;
    StopWaiting(wait_);
    wait_ = nullptr;
    stopWatching();
    SetIdle(true);
  }
  deleteExchangeFiles();
  done(2);
}

void TFeditImg::BopzioniClick() {
  if (OnOptions) OnOptions();
}

bool TFeditImg::FormCloseQuery() {
  // With no run under way the window may simply close. Otherwise the run is let go as on cancel,
  // and the close is still allowed because StopWaiting returns true.
  if (!wait_ && !watcher_) return true;
  if (!StopWaiting(wait_)) return false;
  wait_ = nullptr;
  stopWatching();
  cancelled_ = true;
  return true;
}

void TFeditImg::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TFeditImg::keyPressEvent(QKeyEvent* event) {
  // Escape is taken here so that it does all that "Annulla" does; the default handling of QDialog
  // would only reject the dialog.
  if (event->key() == Qt::Key_Escape) {
    BannullaClick();
    return;
  }
  // F1 without modifiers is accepted even when no help is set, so the key goes no further.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (OnHelp) OnHelp(this);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
