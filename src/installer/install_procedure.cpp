#include "installer/install_procedure.h"

#include "foundation/absorbed_failure.h"
#include "foundation/file_type_registration.h"
#include "foundation/install_list.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "installer/lz_expand.h"
#include "platform/desktop_integration.h"
#include "platform/file_types.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

namespace {

// Group items and file types a list may ask for: counts in a list are
// untrusted, and no image needs more.
constexpr int MaxListedItems = 100;

const QString DefaultIdentifier = QStringLiteral("BWINSTALL");

QString lowered(const QString& text) { return text.toLower(); }

// A file type's extension as the desktop can take it: "." and letters,
// digits, "_" or "-".
bool isPlainExtension(const QString& extension) {
  if (extension.size() < 2 || extension.front() != QLatin1Char('.'))
    return false;
  for (qsizetype i = 1; i < extension.size(); ++i) {
    const QChar c = extension[i];
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') && c != QLatin1Char('-'))
      return false;
  }
  return true;
}

// A relative path named by a list: native, without a leading "<appdir>".
QString listRelativePath(const QString& entry) {
  QString path = platform::nativePath(entry);
  if (path.startsWith(QLatin1String("<appdir>"), Qt::CaseInsensitive)) {
    path.remove(0, 8);
    if (path.startsWith(QLatin1Char('/')))
      path.remove(0, 1);
  }
  return path;
}

// The launchers of the group whose shown name is the caption: what adding the
// item again may replace, so that installing twice leaves one launcher.
QStringList launchersNamed(const QString& group, const QString& caption) {
  QStringList found;
  const QString folder = platform::programGroupFolder(group);
  if (folder.isEmpty())
    return found;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
    const QString file = dir.filePath(name);
    if (platform::readShortcut(file).name == caption)
      found << file;
  }
  return found;
}

// The name a launcher shows, as the uninstall finds it again by its list's
// "grpitm=" line: the caption without blanks at either end (the desktop drops
// them when it reads the entry back) and, for a caption with nothing else,
// the name of the document it opens (a launcher without a name would be
// named after the reader, and stay in the menu after the uninstall).
QString launcherName(const QString& caption, const QString& target) {
  const QString name = caption.trimmed();
  return name.isEmpty() && !target.isEmpty() ? QFileInfo(target).completeBaseName() : name;
}

// A file named by the list as it is installed: a listed program under its
// name here, any other file (and a path with folders) as it is named.
QString installedNameOf(const QString& listed) {
  const QString installed = InstalledFileName(listed);
  return installed.isEmpty() ? listed : installed;
}

// The icon of a launcher whose list names no picture for it (lists made
// elsewhere name the program itself): the theme's, as the authoring
// program's own launchers have.
const QString ThemeIcon = QStringLiteral("text-html");

// A picture the desktop shows as a launcher's icon: an image file of a kind
// every desktop reads, not a program.
bool isIconPicture(const QString& path) {
  const QFileInfo file(path);
  const QString suffix = file.suffix().toLower();
  return file.isFile() && !file.isExecutable() &&
         (suffix == QLatin1String("png") || suffix == QLatin1String("svg") || suffix == QLatin1String("xpm"));
}

// The key of a file type on the desktop: its MIME type and its launcher are
// named after it ("application/x-quillory-<key>", "quillory-type-<key>.desktop"),
// so it names the type the user sees, as the list describes it ("Ipertesto
// Quillory" gives "ipertesto-quillory"), in the lower-case letters, digits
// and "-" of a MIME type's name; a description with none of them gives the
// program's name here.
QString fileTypeKey(const QString& description, const QString& program) {
  QString key;
  for (const QChar c : description.toLower()) {
    const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    if (plain)
      key += c;
    else if (!key.isEmpty() && !key.endsWith(QLatin1Char('-')))
      key += QLatin1Char('-');
  }
  while (key.endsWith(QLatin1Char('-')))
    key.chop(1);
  return key.isEmpty() ? QFileInfo(program).fileName() : key;
}

// The desktop's databases of file types rebuilt on a thread of their own
// while the installation goes on, waited for when it goes out of scope.
class DesktopRefresh {
 public:
  explicit DesktopRefresh(bool wanted) {
    if (wanted)
      thread_ = std::thread([] { platform::notifyFileTypesChanged(); });
  }
  DesktopRefresh(const DesktopRefresh&) = delete;
  DesktopRefresh& operator=(const DesktopRefresh&) = delete;
  ~DesktopRefresh() {
    if (thread_.joinable())
      thread_.join();
  }

 private:
  std::thread thread_;
};

// The uninstall lists and the folder record kept in an install folder.
bool isUninstallRecord(const QString& name) {
  return name == DeinstList::FileName || name == InstalledFolders::FileName ||
         (name.startsWith(QLatin1String("deinst")) && name.endsWith(QLatin1String(".lst")));
}

// The part of the path that is there: the path itself, or the nearest of
// its parents.
QString nearestExistingPath(QString path) {
  while (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path)
      break;
    path = parent;
  }
  return path;
}

} // namespace

QString InstallIdentifier(const InstallList& list) {
  const QString identifier = PublicationID(list.readString(QStringLiteral("options"), QStringLiteral("uninst"),
                                                           QStringLiteral("bwInstall"))
                                               .toUpper());
  // An empty identifier would name the publication's list "deinst.lst", the
  // folder's shared list.
  return identifier.isEmpty() ? DefaultIdentifier : identifier;
}

QString GetProgramFilesFolder() {
  platform::Registry registry(platform::RegistryHive::LocalMachine);
  if (registry.openKey(QString::fromLatin1(WindowsCurrentVersionKey), false)) {
    for (const QString& name : {QStringLiteral("ProgramFilesDir"), QStringLiteral("ProgramFilesPath")}) {
      if (registry.valueType(name) != platform::RegistryValueType::String)
        continue;
      const QString folder = registry.readString(name);
      if (!folder.isEmpty())
        return platform::nativePath(folder);
    }
  }
  // Only proposed: nothing is made before the user chose a folder.
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

bool IsRefusedInstallFolder(const QString& folder) {
  const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  const QString canonical = QFileInfo(clean).canonicalFilePath();
  const QString path = canonical.isEmpty() ? clean : canonical;
  const auto same = [&path](const QString& other) {
    if (other.isEmpty()) return false;
    const QString resolved = QFileInfo(other).canonicalFilePath();
    return path == QDir::cleanPath(other) || (!resolved.isEmpty() && path == resolved);
  };
  const auto within = [&path, &same](const QString& other) {
    return same(other) || path.startsWith(QDir::cleanPath(other) + QLatin1Char('/'));
  };
  if (path == QLatin1String("/") || same(QDir::homePath()))
    return true;
  for (const QStandardPaths::StandardLocation location :
       {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
        QStandardPaths::GenericCacheLocation}) {
    if (same(QStandardPaths::writableLocation(location)))
      return true;
  }
  if (same(QDir::homePath() + QStringLiteral("/.local")))
    return true;
  // The system's own trees, whole.
  for (const char* system : {"/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64", "/libx32", "/proc",
                             "/run", "/sbin", "/sys", "/usr", "/var"}) {
    if (within(QString::fromLatin1(system)))
      return true;
  }
  // Folders that hold other users' or the system's folders, themselves.
  for (const char* shared : {"/home", "/media", "/mnt", "/opt", "/root", "/srv", "/tmp"}) {
    if (same(QString::fromLatin1(shared)))
      return true;
  }
  return false;
}

QString InstalledPublicationFolder(const QString& identifier) {
  if (identifier.isEmpty())
    return {};
  std::optional<QString> command;
  try {
    platform::Registry machine(platform::RegistryHive::LocalMachine);
    command = machine.readStringOfKey(PublicationUninstallKey(identifier), QStringLiteral("UninstallString"));
  } catch (const platform::RegistryError&) {
    return {};
  }
  // The reader's path, quoted as a launcher quotes it, then the identifier.
  const QStringList words = command ? platform::desktopExecArguments(*command) : QStringList();
  if (words.isEmpty() || !QDir::isAbsolutePath(words.first()))
    return {};
  const QString folder = QFileInfo(words.first()).absolutePath();
  if (!QFileInfo(QDir(folder).filePath(PublicationDeinstList::FileNameFor(identifier))).isFile())
    return {};
  return platform::withTrailingSlash(folder);
}

QString ProposedInstallFolder(const InstallList& list) {
  QString folder = list.readString(QStringLiteral("options"), QStringLiteral("defdir"), QStringLiteral("<programfiles>\\bw\\"));
  if (folder.startsWith(QLatin1String("<programfiles>"), Qt::CaseInsensitive))
    folder = GetProgramFilesFolder() + folder.mid(14);
  // "~" is the home folder of the user who installs, as in a shell.
  folder = platform::typedPath(folder);
  folder.replace(QStringLiteral("//"), QStringLiteral("/"));
  return folder;
}

InstallProcedure::InstallProcedure(const QString& sourceFolder, const QString& listFileName)
    : SourceFolder(platform::withTrailingSlash(sourceFolder)), ListFileName(platform::safeBaseName(listFileName)) {
  // The image was written where names ignore case ("install.lst" for the
  // program "Install").
  if (!ListFileName.isEmpty() && !QFileInfo::exists(SourceListPath())) {
    const QString found = platform::findFileNoCase(SourceListPath());
    if (!found.isEmpty())
      ListFileName = QFileInfo(found).fileName();
  }
  // The identifier is known from the start, so that the list copied into the
  // install folder is counted for this publication.
  InstalledPublicationID = InstallIdentifier(readList(SourceListPath()));
}

InstallList& InstallProcedure::readList(const QString& path) {
  // Read as InstallList::fromFile reads it: a missing, unreadable or
  // oversized file reads as empty.
  QFile file(path);
  QByteArray bytes;
  bool readable = file.open(QIODevice::ReadOnly) && file.size() <= InstallList::MaxFileBytes;
  if (readable) {
    bytes = file.read(InstallList::MaxFileBytes + 1);
    readable = file.error() == QFileDevice::NoError && bytes.size() <= InstallList::MaxFileBytes;
  }
  if (!readable) {
    list_ = InstallList();
    listBytes_.clear();
    listRead_ = false;
  } else if (!listRead_ || bytes != listBytes_) {
    list_ = InstallList::fromBytes(bytes);
    listBytes_ = bytes;
    listRead_ = true;
  }
  return list_;
}

QString InstallProcedure::SourceListPath() const { return SourceFolder + ListFileName; }

void InstallProcedure::processMessages() {
  if (Hooks.ProcessMessages)
    Hooks.ProcessMessages();
}

void InstallProcedure::stepProgress() {
  if (progressTotal_ <= 0) {
    if (Hooks.StepProgress)
      Hooks.StepProgress();
    return;
  }
  // A bar of 100 steps would be full after the hundredth file of a larger
  // publication, long before its copy ends.
  ++progressDone_;
  if (Hooks.SetProgress)
    Hooks.SetProgress(static_cast<int>(std::min<qint64>(100, qint64(progressDone_) * 100 / progressTotal_)));
}

int InstallProcedure::filesToInstall(InstallList& list) {
  int files = 0;
  const int components = std::max(list.componentCount() - 1, 0);
  list.resetRememberedFolders();
  for (int disk = 1; disk <= list.diskCount(); ++disk) {
    for (int component = 0; component <= components; ++component) {
      if (ChooseComponents && component > 0 && !(Hooks.ComponentTicked && Hooks.ComponentTicked(component)))
        continue;
      files += static_cast<int>(list.installerFiles(disk, component).size());
    }
  }
  list.resetRememberedFolders();
  return files;
}

void InstallProcedure::addFailed(const QString& entry) {
  const QString name = lowered(entry);
  if (!FailedFiles.contains(name))
    FailedFiles << name;
}

QString InstallProcedure::installedPath(const QString& relative) const {
  const QString path = platform::confinedPath(InstallFolder, listRelativePath(relative));
  if (path.isEmpty())
    return {};
  const QString existing = platform::findFileNoCase(path);
  return existing.isEmpty() || !platform::isInsideFolder(existing, InstallFolder) ? path : existing;
}

bool InstallProcedure::PrepareInstallFolder(const QString& folderText) {
  // Typed as in a shell: "~" is the home folder.
  QString folder = platform::typedPath(folderText.trimmed());
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
    MsgError(QStringLiteral("Indicare il percorso completo della directory di installazione."));
    return false;
  }
  folder = QDir::cleanPath(folder);
  // A folder chosen before (the user went back) keeps nothing of this
  // installation.
  RollBack();
  if (IsRefusedInstallFolder(folder)) {
    MsgError(QStringLiteral("Non si può installare in ") + folder +
             QStringLiteral(": è la cartella personale o una directory di sistema.\r\n"
                            "Scegliere un'altra directory, per esempio una nuova sottodirectory della cartella "
                            "personale."));
    return false;
  }
  // A file where the folder (or one of its parents) should be cannot become
  // a folder: asking to create it would only end in a failure that does not
  // say why.
  const QFileInfo there(nearestExistingPath(folder));
  if (there.exists() && !there.isDir()) {
    const QString file = QDir::cleanPath(there.absoluteFilePath());
    MsgError(QStringLiteral("Non si può installare in ") + folder + QStringLiteral(": ") +
             (file == folder ? QStringLiteral("è un file") : file + QStringLiteral(" è un file")) +
             QStringLiteral(", non una directory.\r\nScegliere un'altra directory."));
    return false;
  }
  InstallFolder = platform::withTrailingSlash(folder);
  DeinstLines.Lines().clear();
  CreatedFolders = InstalledFolders();
  if (QFileInfo(folder).isDir()) {
    DeinstLines.LoadFromFile(InstallFolder + DeinstList::FileName);
    CreatedFolders.LoadFromFile(InstallFolder + InstalledFolders::FileName);
    // What the folder holds besides what installations put there.
    bool foreign = false;
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
      if (isUninstallRecord(entry.fileName()))
        continue;
      const QString path = entry.absoluteFilePath();
      bool ours = DeinstLines.CountOf(path) > 0 || CreatedFolders.Contains(path);
      for (const QString& line : DeinstLines.Lines()) {
        DeinstLine parsed;
        if (!ours && ParseDeinstLine(line, parsed) && parsed.path.startsWith(path + QLatin1Char('/')))
          ours = true;
      }
      foreign = foreign || !ours;
    }
    if (foreign && MsgYesNo(QStringLiteral("La directory ") + folder +
                            QStringLiteral(" contiene già altri file. L'installazione li lascerà come sono e "
                                           "chiederà prima di sostituirne uno.\r\nInstallare in questa directory?")) != platform::ResultYes)
      return false;
  } else {
    if (MsgYesNo(QStringLiteral("Alcune directory selezionate non esistono. Posso crearle?")) != platform::ResultYes)
      return false;
    if (!makeFolders(folder)) {
      MsgError(QStringLiteral("Non riesco a creare la directory: ") + folder);
      RollBack();
      return false;
    }
  }
  noteFilesHeldBefore();
  // The list is counted with the files, at each copy (CopyFiles), so that a
  // second press of "Installa" after a failed copy counts nothing twice. A
  // list copied onto itself (an image installed into its own folder) is
  // already in place.
  const QString source = SourceListPath();
  const QString target = InstallFolder + ListFileName;
  listCopied_ = false;
  if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
    return true;
  const bool existed = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
  if (existed && (QFileInfo(target).isSymLink() || !writtenByInstall(target))) {
    const int answer = QFileInfo(target).isSymLink() ? 7 : askReplace(target);
    if (answer == platform::ResultCancel) {
      RollBack();
      return false;
    }
    if (answer != platform::ResultYes)
      return true;
  }
  // An earlier installation's list is kept until this one is registered.
  QByteArray previous;
  if (existed) {
    QFile before(target);
    if (!before.open(QIODevice::ReadOnly) || before.size() > InstallList::MaxFileBytes) {
      MsgError(QStringLiteral("Impossibile leggere il file: ") + target);
      RollBack();
      return false;
    }
    previous = before.readAll();
  }
  if (!CopyFileTo(source, target)) {
    // A folder nothing can be written into (no right to write, a full disk,
    // a read-only medium) would fail every file of the copy: it is said here,
    // and another folder may be chosen.
    MsgError(QStringLiteral("Non riesco a scrivere nella directory ") + folder +
             QStringLiteral(": non si hanno i permessi di scrittura o il disco è pieno.\r\n"
                            "Scegliere un'altra directory."));
    RollBack();
    return false;
  }
  QFile::setPermissions(target, InstalledFilePermissions);
  listCopied_ = true;
  if (existed) {
    replacedListPath_ = target;
    replacedList_ = previous;
  } else {
    createdFiles_ << target;
  }
  return true;
}

bool InstallProcedure::makeFolders(const QString& folder) {
  const QString clean = QDir::cleanPath(folder);
  QStringList missing;
  for (QString path = clean; !path.isEmpty() && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();) {
    missing.prepend(path);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
      break;
    path = path.left(slash);
  }
  for (const QString& path : missing) {
    if (!QDir().mkdir(path))
      return false;
    QFile::setPermissions(path, InstalledProgramPermissions);
    createdFolders_ << path;
    CreatedFolders.Add(path);
  }
  return QFileInfo(clean).isDir();
}

bool InstallProcedure::writtenByInstall(const QString& path) const {
  return DeinstLines.CountOf(path) > 0 || countedThisRun_.contains(path) || createdFiles_.contains(path);
}

int InstallProcedure::askReplace(const QString& path) {
  return MsgYesNoCancel(QStringLiteral("Il file ") + path +
                        QStringLiteral(" esiste già e non è stato scritto da un'installazione.\r\n"
                                       "Sì: sostituirlo con quello dell'installazione.\r\n"
                                       "No: mantenere il file esistente.\r\n"
                                       "Annulla: interrompere l'installazione."));
}

QString InstallProcedure::listPath() const {
  return listCopied_ || QFileInfo(InstallFolder + ListFileName).canonicalFilePath() ==
                            QFileInfo(SourceListPath()).canonicalFilePath()
             ? InstallFolder + ListFileName
             : SourceListPath();
}

void InstallProcedure::noteFilesHeldBefore() {
  heldBefore_.clear();
  // Only a publication installed here has counted files here.
  if (!QFileInfo::exists(InstallFolder + PublicationDeinstList::FileNameFor(InstalledPublicationID)))
    return;
  for (const QString& line : DeinstLines.Lines()) {
    DeinstLine parsed;
    if (ParseDeinstLine(line, parsed) && parsed.identifier == InstalledPublicationID)
      heldBefore_ << parsed.path;
  }
  // The list of that installation, when it is still the one in the folder,
  // names the files it counted that another publication owns now.
  InstallList& before = readList(InstallFolder + ListFileName);
  if (!before.loaded() || InstallIdentifier(before) != InstalledPublicationID)
    return;
  heldBefore_ << InstallFolder + ListFileName;
  before.resetRememberedFolders();
  for (int disk = 1; disk <= before.diskCount(); ++disk) {
    for (int component = 0; component <= std::max(before.componentCount() - 1, 0); ++component) {
      for (const InstallListFile& file : before.installerFiles(disk, component)) {
        const QString path = platform::confinedPath(
            InstallFolder, file.installedPath.isEmpty() ? file.relativePath : listRelativePath(file.installedPath));
        if (!path.isEmpty())
          heldBefore_ << path;
      }
    }
  }
}

void InstallProcedure::RollBack() {
  if (registered_)
    return;
  for (const QString& file : createdFiles_)
    QFile::remove(file);
  createdFiles_.clear();
  if (!replacedListPath_.isEmpty()) {
    QSaveFile list(replacedListPath_);
    if (!list.open(QIODevice::WriteOnly) || list.write(replacedList_) != replacedList_.size() ||
        !platform::commitWhole(list))
      MsgWarning(QStringLiteral("Impossibile ripristinare il file: ") + replacedListPath_);
    QFile::setPermissions(replacedListPath_, InstalledFilePermissions);
    replacedListPath_.clear();
    replacedList_.clear();
  }
  for (qsizetype i = createdFolders_.size() - 1; i >= 0; --i) {
    if (QDir().rmdir(createdFolders_[i]))
      CreatedFolders.Remove(createdFolders_[i]);
  }
  createdFolders_.clear();
  listCopied_ = false;
}

void InstallProcedure::CountInstalledFile(const QString& path) {
  // Once per installation, and not at all for a file this publication held
  // before it was installed again: one uninstall takes it away.
  if (countedThisRun_.contains(path))
    return;
  countedThisRun_ << path;
  if (heldBefore_.contains(path) && DeinstLines.CountOf(path) > 0)
    return;
  DeinstLines.CountInstalledFile(path, InstalledPublicationID);
}

bool InstallProcedure::InstallFile(const QString& entry, const QString& installFolder, const QString& sourceFolder,
                                   const QString& installedAs) {
  const QString installRoot = platform::withTrailingSlash(installFolder);
  const QString sourceRoot = platform::withTrailingSlash(sourceFolder);
  processMessages();
  const QString path = listRelativePath(entry);
  if (path.isEmpty() || path == QLatin1String("."))
    return true;
  const QString source = platform::confinedPath(sourceRoot, path);
  const QString target =
      platform::confinedPath(installRoot, installedAs.isEmpty() ? path : listRelativePath(installedAs));
  if (source.isEmpty() || target.isEmpty()) {
    addFailed(entry);
    return false;
  }
  // The image was made where names ignore case. One look at the file tells
  // whether it is there, a file, and a link.
  QString existing = source;
  struct stat sourceStatus {};
  if (::lstat(QFile::encodeName(existing).constData(), &sourceStatus) != 0) {
    existing = platform::findFileNoCase(source);
    if (existing.isEmpty() || ::lstat(QFile::encodeName(existing).constData(), &sourceStatus) != 0) {
      addFailed(entry);
      return false;
    }
  }
  const bool sourceIsLink = S_ISLNK(sourceStatus.st_mode);
  struct stat linked {};
  const bool sourceIsFile = sourceIsLink ? ::stat(QFile::encodeName(existing).constData(), &linked) == 0 &&
                                               S_ISREG(linked.st_mode)
                                         : S_ISREG(sourceStatus.st_mode);
  if (!sourceIsFile || !platform::isInsideFolder(existing, sourceRoot)) {
    addFailed(entry);
    return false;
  }
  // A link of the image that leads out of it would install a file of the
  // machine that made (or mounts) the image; a link in the install folder
  // that leads out of it would write there.
  const QString imageRoot = SourceFolder.isEmpty() ? sourceRoot : SourceFolder;
  const QString sourceParent = QFileInfo(existing).absolutePath();
  auto sourceInside = [&](const QString& root) {
    return sourceIsLink ? platform::staysInside(existing, root, true) : folderStaysInside(sourceParent, root);
  };
  if (!sourceInside(imageRoot) && !sourceInside(sourceRoot)) {
    addFailed(entry);
    return false;
  }
  const QString targetFolder = QFileInfo(target).absolutePath();
  struct stat targetStatus {};
  const bool existed = ::lstat(QFile::encodeName(target).constData(), &targetStatus) == 0;
  if (!folderStaysInside(targetFolder, installRoot) || (existed && S_ISLNK(targetStatus.st_mode))) {
    addFailed(entry);
    return false;
  }
  if (existed && !writtenByInstall(target)) {
    if (S_ISDIR(targetStatus.st_mode)) {
      addFailed(entry);
      return false;
    }
    const int answer = askReplace(target);
    if (answer == platform::ResultCancel) {
      Stopped = true;
      return false;
    }
    if (answer != platform::ResultYes)
      return true;  // the user's file stays, and is not the installation's
  }
  stepProgress();
  // Within a copy each folder is made (or found) once.
  if (!(batching_ && foldersThere_.contains(targetFolder))) {
    if (!makeFolders(targetFolder)) {
      addFailed(entry);
      return false;
    }
    if (batching_)
      foldersThere_.insert(targetFolder);
  }
  if (Hooks.ShowFileName)
    Hooks.ShowFileName(QStringLiteral("Sto espandendo: ") + lowered(existing) + QStringLiteral("\r\n -> ") + lowered(target));
  // A program, once installed: the reader, or a file that begins as programs
  // and scripts of this system do (told when the file is written).
  const bool reader = QFileInfo(target).fileName() == QLatin1String(InstalledReaderProgram);
  const LzExpansion expansion = files_.Add(existing, target,
                                           reader ? InstalledProgramPermissions : InstalledFilePermissions, existed,
                                           InstalledProgramPermissions);
  if (Hooks.ShowFileName)
    Hooks.ShowFileName(QString());
  if (!expansion.ok) {
    addFailed(entry);
    return false;
  }
  pending_.push_back({entry, target, existed});
  if (batching_ && !files_.Full())
    return true;
  const bool named = namePending();
  if (!batching_)
    files_.SyncNames();
  return named;
}

bool InstallProcedure::folderStaysInside(const QString& folder, const QString& root) {
  if (!batching_)
    return platform::staysInside(folder, root, true);
  const QString key = folder + QChar(0) + root;
  const auto found = insideFolders_.constFind(key);
  if (found != insideFolders_.constEnd())
    return *found;
  const bool inside = platform::staysInside(folder, root, true);
  insideFolders_.insert(key, inside);
  return inside;
}

bool InstallProcedure::namePending() {
  const std::vector<InstalledFiles::Outcome> outcomes = files_.Name();
  bool named = true;
  for (std::size_t i = 0; i < outcomes.size() && i < pending_.size(); ++i) {
    const PendingFile& file = pending_[i];
    if (!outcomes[i].ok) {
      addFailed(file.entry);
      named = false;
      continue;
    }
    if (!file.existed)
      createdFiles_ << file.target;
    CountInstalledFile(file.target);
  }
  pending_.clear();
  return named;
}

bool InstallProcedure::FindDisk(int disk) {
  const QString marker = QStringLiteral("disk") + QString::number(disk) + QStringLiteral(".dsk");
  if (QFileInfo::exists(SourceFolder + marker))
    return true;
  QString next = SourceFolder;
  while (next.endsWith(QLatin1Char('/')) || next.endsWith(QLatin1Char('\\')))
    next.chop(1);
  if (!next.isEmpty()) {
    next.chop(1);
    next = next + QString::number(disk) + QLatin1Char('/');
    if (QFileInfo::exists(next + marker)) {
      SourceFolder = next;
      return true;
    }
  }
  if (!Hooks.AskForDisk)
    return false;
  QString folder = SourceFolder;
  const bool ok = Hooks.AskForDisk(
      QStringLiteral("Inserisci il disco n°") + QString::number(disk) + QStringLiteral(" oppure il corrispondente path."), folder);
  SourceFolder = platform::withTrailingSlash(platform::nativePath(folder));
  return ok;
}

InstallProcedure::CopyOutcome InstallProcedure::CopyFiles() {
  FailedFiles.clear();
  countedThisRun_.clear();
  if (Hooks.SetProgress)
    Hooks.SetProgress(0);
  if (Hooks.ShowProgress)
    Hooks.ShowProgress(true);
  // The counts start from what the folder's list says now, so a second press
  // after a failed copy counts each file once.
  const QString deinstPath = InstallFolder + DeinstList::FileName;
  if (!DeinstLines.LoadFromFile(deinstPath))
    DeinstLines.Lines().clear();
  bool success = true;
  // The files get their names a batch at a time, and are all on the disk
  // before the copy ends (the uninstall list that names them is written
  // after it); a stopped or failed copy names no more of them.
  batching_ = true;
  insideFolders_.clear();
  foldersThere_.clear();
  try {
    // Without the list nothing would be copied and the installation would
    // look done.
    if (!QFileInfo(listPath()).isFile())
      throw std::runtime_error("install list missing");
    InstallList& list = readList(listPath());
    InstalledPublicationID = InstallIdentifier(list);
    if (listCopied_ || DeinstLines.CountOf(InstallFolder + ListFileName) > 0)
      CountInstalledFile(InstallFolder + ListFileName);
    // The wizard's texts and pictures are shown from the image, and are
    // installed only when the image carries them.
    QStringList optional;
    for (const char* key : {"welcome", "goodbye", "license", "readme", "setupImg", "splashScreen"}) {
      const QString name = list.readString(QStringLiteral("options"), QString::fromLatin1(key));
      if (!name.isEmpty())
        optional << lowered(platform::nativePath(name));
    }
    progressTotal_ = filesToInstall(list);
    progressDone_ = 0;
    const int disks = list.diskCount();
    const int components = std::max(list.componentCount() - 1, 0);
    for (int disk = 1; disk <= disks && !Stopped; ++disk) {
      processMessages();
      for (int component = 0; component <= components && !Stopped; ++component) {
        if (ChooseComponents && component > 0 && !(Hooks.ComponentTicked && Hooks.ComponentTicked(component)))
          continue;
        for (const InstallListFile& file : list.installerFiles(disk, component)) {
          if (Stopped)
            break;
          QString sourceFolder = SourceFolder;
          if (!file.sourceFolder.isEmpty()) {
            sourceFolder = platform::confinedPath(SourceFolder, platform::nativePath(file.sourceFolder));
            if (sourceFolder.isEmpty()) {
              addFailed(file.relativePath);
              success = false;
              continue;
            }
          }
          if (file.sourceFolder.isEmpty() && optional.contains(lowered(file.relativePath)) &&
              platform::findFileNoCase(platform::confinedPath(SourceFolder, file.relativePath)).isEmpty())
            continue;
          if (!InstallFile(file.relativePath, InstallFolder, sourceFolder, file.installedPath))
            success = false;
          processMessages();
        }
      }
      // The files of this disk are written before another disk may take its place.
      if (!Stopped && !namePending())
        success = false;
      if (!Stopped && disk < disks)
        FindDisk(disk + 1);
    }
  } catch (const std::exception&) {
    success = false;
    MsgError(QStringLiteral("Problemi nell'installazione!"));
  }
  batching_ = false;
  progressTotal_ = 0;
  insideFolders_.clear();
  foldersThere_.clear();
  files_.Discard();
  pending_.clear();
  if (!files_.SyncNames())
    success = false;
  if (!Stopped && success)
    return CopyOutcome::Register;
  if (Hooks.ShowProgress)
    Hooks.ShowProgress(false);
  if (Stopped) {
    RollBack();
    return CopyOutcome::Stop;
  }
  if (FailedFiles.isEmpty())
    return CopyOutcome::Retry;
  const QString listed = FailedFiles.join(QStringLiteral("\r\n")).left(100);
  if (MsgYesNo(QStringLiteral("Mancano o non sono stati installati correttamente i file: \r\n") + listed +
               QStringLiteral("...") + QStringLiteral("\r\n") +
               QStringLiteral("Potrebbe essere possibile continuare. Scegliere No per continuare, Sì per interrompere "
                              "l'installazione.")) == platform::ResultYes) {
    Stopped = true;
    RollBack();
    return CopyOutcome::Stop;
  }
  return CopyOutcome::Register;
}

void InstallProcedure::registerGroup(const InstallList& list, const QString& group) {
  const QString groupsSection = QStringLiteral("groups");
  const int items = std::clamp(list.readInteger(groupsSection, QStringLiteral("num"), 0), 0, MaxListedItems);
  QString lastFile;
  // The last item's name as its launcher shows it: the uninstall item's
  // name is made of it.
  QString lastName;
  for (int n = 0; n < items; ++n) {
    const QString file = list.readString(groupsSection, QStringLiteral("fil") + QString::number(n), QStringLiteral("."));
    const QString caption = list.readString(groupsSection, QStringLiteral("com") + QString::number(n), QStringLiteral("."));
    LastCaption = caption;
    lastFile = file;
    lastName = launcherName(caption, file == QLatin1String(".") ? QString() : installedPath(file));
    if (file == QLatin1String("."))
      continue;
    const QString target = installedPath(file);
    // A launcher of a file the installation did not put there would open
    // nothing (the reader an empty document): it is not made, and said.
    if (!target.isEmpty() && !QFileInfo(target).isFile()) {
      MsgWarning(QStringLiteral("Non riesco a inserire il programma \"%1\": il file %2 non è stato installato.")
                     .arg(caption, target));
      continue;
    }
    platform::Shortcut item;
    item.name = launcherName(caption, target);
    item.target = target;
    item.workingFolder = InstallFolder;
    // A document of a type the list registers opens with that type's
    // program: desktop menus list programs, not links to files.
    const QString program = target.isEmpty() ? QString() : programForDocument(list, target);
    if (!program.isEmpty()) {
      item.target = program;
      item.arguments = QStringList{target};
    }
    item.icon = iconOfProgram(list, item.target);
    if (!target.isEmpty() && !platform::addProgramGroupItem(group, item, launchersNamed(group, item.name)).isEmpty())
      PublicationLines.AddGroupItem(item.name);
    else
      MsgWarning(QStringLiteral("Non riesco a inserire il programma"));
  }
  RunCommand = lastFile.isEmpty() || lastFile == QLatin1String(".") ? QString() : installedPath(lastFile);

  // The reader, installed under its own name, is the uninstaller.
  const QString reader = InstallFolder + QString::fromLatin1(InstalledReaderProgram);
  platform::Shortcut uninstall;
  uninstall.name = launcherName(UninstallItemPrefix + lastName, QString());
  uninstall.target = reader;
  uninstall.arguments = QStringList{InstalledPublicationID, QStringLiteral("/DEINST")};
  uninstall.workingFolder = InstallFolder;
  uninstall.icon = iconOfProgram(list, reader);
  // An earlier installation of this publication named its uninstall item in
  // English; installed again, the publication keeps one uninstall item.
  for (const QString& file : launchersNamed(group, QStringLiteral("Uninstall ") + LastCaption))
    if (platform::readShortcut(file).arguments == uninstall.arguments)
      QFile::remove(file);
  // The command as one text for the uninstall entry: the folder may hold
  // blanks, so the program is quoted as a desktop launcher would quote it.
  UninstallCommand = platform::desktopExecArgument(reader) + QLatin1Char(' ') + InstalledPublicationID + QStringLiteral(" /DEINST");
  if (!platform::addProgramGroupItem(group, uninstall, launchersNamed(group, uninstall.name)).isEmpty())
    PublicationLines.AddGroupItem(uninstall.name);
  else
    MsgWarning(QStringLiteral("Non riesco a inserire il programma"));
}

QString InstallProcedure::programForDocument(const InstallList& list, const QString& document) const {
  const QFileInfo file(document);
  if (file.isExecutable() || file.suffix().isEmpty())
    return {};
  const QString extSection = QStringLiteral("ext");
  const int types = std::clamp(list.readInteger(extSection, QStringLiteral("num"), 0), 0, MaxListedItems);
  for (int n = 0; n < types; ++n) {
    const QString index = QString::number(n);
    const QString extension = list.readString(extSection, QStringLiteral("f") + index, QStringLiteral("."));
    if (extension.compare(QLatin1Char('.') + file.suffix(), Qt::CaseInsensitive) != 0)
      continue;
    const QString program = installedPath(installedNameOf(list.readString(extSection, QStringLiteral("a") + index)));
    const QFileInfo found(program);
    return found.isFile() && found.isExecutable() ? program : QString();
  }
  return {};
}

QString InstallProcedure::typeIcon(const InstallList& list, int type) const {
  const QString icon = list.readString(QStringLiteral("ext"), QStringLiteral("i") + QString::number(type));
  const QString path = icon.isEmpty() ? QString() : installedPath(installedNameOf(icon));
  return isIconPicture(path) ? path : ThemeIcon;
}

QString InstallProcedure::iconOfProgram(const InstallList& list, const QString& program) const {
  const QString extSection = QStringLiteral("ext");
  const int types = std::clamp(list.readInteger(extSection, QStringLiteral("num"), 0), 0, MaxListedItems);
  for (int n = 0; n < types; ++n) {
    const QString listed = list.readString(extSection, QStringLiteral("a") + QString::number(n));
    if (!listed.isEmpty() && installedPath(installedNameOf(listed)) == program)
      return typeIcon(list, n);
  }
  return {};
}

bool InstallProcedure::registerFileTypes(const InstallList& list) {
  bool changed = false;
  const QString extSection = QStringLiteral("ext");
  const int types = std::clamp(list.readInteger(extSection, QStringLiteral("num"), 0), 0, MaxListedItems);
  for (int n = 0; n < types; ++n) {
    const QString index = QString::number(n);
    const QString extension = list.readString(extSection, QStringLiteral("f") + index, QStringLiteral("."));
    if (extension == QLatin1String(".") || !isPlainExtension(extension))
      continue;
    // The list names the program as other installers read it; here it is
    // installed under its own name (InstalledFileName).
    const QString program = list.readString(extSection, QStringLiteral("a") + index);
    const QString programPath = installedPath(installedNameOf(program));
    if (programPath.isEmpty())
      continue;
    TATShell shell;
    shell.SetExtension(extension);
    // The desktop's databases are rebuilt once, after every type.
    shell.Unregister(true, false);
    changed = true;
    shell.SetExtension(extension);
    shell.IconPath = typeIcon(list, n);
    shell.ShowInNew = list.readBool(extSection, QStringLiteral("sn") + index, false);
    shell.TypeName = list.readString(extSection, QStringLiteral("c") + index);
    shell.PathToApp = programPath;
    const QString programFile = QFileInfo(platform::nativePath(program)).fileName();
    try {
      platform::Registry appPaths(platform::RegistryHive::LocalMachine);
      if (appPaths.openKey(AppPathsKey(programFile), true))
        appPaths.writeString(QStringLiteral("Path"), shell.PathToApp);
    } catch (const platform::RegistryError&) {
      absorbFailure("the App Paths entry is missing; the file type itself still opens");
    }
    shell.KeyName = fileTypeKey(shell.TypeName, programPath);
    shell.ParamPos = TParamPos::ppBefore;
    shell.ShellCommands = list.readString(extSection, QStringLiteral("shellcoms") + index);
    shell.Register(false);
    PublicationLines.AddFileType(programFile, extension, shell.PathToApp, ListFileName);
  }
  return changed;
}

void InstallProcedure::RegisterPublication() {
  const InstallList& list = readList(listPath());
  RunCommand.clear();
  LastCaption.clear();
  UninstallCommand.clear();
  PublicationLines.Lines().clear();
  const QString group = list.readString(QStringLiteral("groups"), QStringLiteral("group"), QStringLiteral("Oxel3rd customs"));
  PublicationLines.AddGroup(group);
  // What the registrations bring into being in the desktop's folders goes
  // with the last uninstall that leaves it unused.
  const QStringList desktopMissing = platform::missingDesktopRegistrationPaths();
  bool typesChanged = false;
  if (platform::createProgramGroup(group)) {
    registerGroup(list, group);
    typesChanged = registerFileTypes(list);
  } else {
    MsgWarning(QStringLiteral("Non riesco a creare il gruppo"));
  }
  {
    // The desktop rebuilds its databases of file types (programs of its own,
    // waited for) while the uninstall entry and the lists are written; all
    // is done when the registration returns.
    DesktopRefresh refresh(typesChanged);
    PublicationLines.AddIdentifier(InstalledPublicationID);
    try {
      platform::Registry machine(platform::RegistryHive::LocalMachine);
      if (machine.openKey(PublicationUninstallKey(InstalledPublicationID), true)) {
        machine.writeString(QStringLiteral("DisplayName"), list.uninstallDisplayName());
        machine.writeString(QStringLiteral("UninstallString"), UninstallCommand);
      }
    } catch (const platform::RegistryError&) {
      absorbFailure("the uninstall entry is missing; the group item still uninstalls");
    }
    // Without its lists the uninstall removes nothing: a list that cannot be
    // written (a full disk, no right to write) is told, not passed over.
    QStringList unsaved;
    const QString shared = InstallFolder + DeinstList::FileName;
    const QString own = InstallFolder + PublicationDeinstList::FileNameFor(InstalledPublicationID);
    if (!DeinstLines.SaveToFile(shared))
      unsaved << shared;
    if (!PublicationLines.SaveToFile(own))
      unsaved << own;
    if (!unsaved.isEmpty())
      MsgError(QStringLiteral("Non riesco a scrivere gli elenchi per la deinstallazione:\r\n") +
               unsaved.join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\nLa deinstallazione non potrà rimuovere tutto quello che è stato installato: "
                              "controllare lo spazio libero e i permessi della directory."));
  }
  for (const QString& path : desktopMissing)
    if (QFileInfo::exists(path))
      CreatedFolders.AddDesktopPath(path);
  if (!CreatedFolders.Lines().isEmpty())
    CreatedFolders.SaveToFile(InstallFolder + InstalledFolders::FileName);
  registered_ = true;
  createdFiles_.clear();
  createdFolders_.clear();
  if (Hooks.SetProgress)
    Hooks.SetProgress(100);
  WriteRegString(QString::fromLatin1(InstalledKey), InstalledPublicationID,
                 LastCaption.isEmpty() ? QStringLiteral("Oxel Hypertext") : LastCaption);
  WriteRegString(QString::fromLatin1(InstalledRunKey), InstalledPublicationID, RunCommand);
  if (Hooks.ShowProgress)
    Hooks.ShowProgress(false);
}
