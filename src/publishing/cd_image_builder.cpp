#include "publishing/cd_image_builder.h"

#include "converters/html_export.h"
#include "foundation/descriptor_copy.h"
#include "foundation/file_copy.h"
#include "foundation/media_module_path.h"
#include "foundation/messages_and_shell.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString AppDir = QStringLiteral("<APPDIR>\\");

// A source as the list holds it (as typed here, or in lower case with "\"
// and a drive from a list made on Windows) found on this file system; empty
// when there is no such file.
QString existingSource(const QString& source) {
  if (source.isEmpty()) return {};
  const QString found = platform::findFileNoCase(platform::nativePath(source));
  return QFileInfo(found).isFile() ? found : QString();
}

QString plainName(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

// The programs of ours (and the reader's media module) that stand for
// support files of an image.
QString programFor(const QString& imageName) {
  if (imageName == QLatin1String("install.exe")) return QStringLiteral("Install");
  if (imageName == QLatin1String(ListedReaderProgram)) return QStringLiteral("OXEL3rd");
  if (imageName == QLatin1String(MediaModuleFile)) return QString::fromLatin1(MediaModuleFile);
  return {};
}

// A program copied into an image without what only a debugger reads
// (debug information, symbols): the build's programs carry it, and an image
// carries each program once. The machine's strip (or objcopy) writes the
// copy and leaves the source alone (strip given two files would strip both
// in place: it is told where the copy goes); a file they do not take (none
// there, not a program of this machine) is copied as it is.
bool copyProgramStripped(const QString& source, const QString& target) {
  const QString strip = QStandardPaths::findExecutable(QStringLiteral("strip"));
  const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("objcopy"));
  const QString all = QStringLiteral("--strip-all");
  const std::pair<QString, QStringList> tools[] = {{strip, {all, QStringLiteral("-o"), target, source}},
                                                   {objcopy, {all, source, target}}};
  for (const auto& [program, arguments] : tools) {
    if (program.isEmpty()) continue;
    QFile::remove(target);
    if (platform::runProgram(program, arguments) == 0 && QFileInfo(target).isFile()) return true;
  }
  QFile::remove(target);
  return CopyFileTo(source, target);
}

// Where a program of ours is: beside the running program, or where a build
// tree puts it (src/installer, src/reader beside src/mainwindow or tests/);
// the media module where the programs find it.
QString findProgram(const QString& program) {
  if (program == QLatin1String(MediaModuleFile)) return FindMediaModule();
  const QDir here(QCoreApplication::applicationDirPath());
  const QString subfolder = program == QLatin1String("Install") ? QStringLiteral("installer") : QStringLiteral("reader");
  const QStringList candidates{here.filePath(program), here.filePath(QStringLiteral("../") + subfolder + QLatin1Char('/') + program),
                               here.filePath(QStringLiteral("../../src/") + subfolder + QLatin1Char('/') + program)};
  for (const QString& candidate : candidates) {
    const QFileInfo info(candidate);
    if (info.isFile() && info.isExecutable()) return info.canonicalFilePath();
  }
  return {};
}

} // namespace

TDatoDir CdEntryForFile(const QString& path, const QString& relativeFolder, int component) {
  TDatoDir entry;
  // The path keeps its case: names differing in case are different files
  // here.
  entry.sourcePath = path;
  QString folder = relativeFolder;
  folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
  entry.installPath = AppDir + (folder.isEmpty() ? QString() : folder + QLatin1Char('\\')) + plainName(entry.sourcePath);
  entry.component = component;
  return entry;
}

TDatoDir CdEntryForDeclinedFolder(const QString& folder, int component) {
  TDatoDir entry;
  entry.sourcePath = folder;
  entry.installPath = AppDir + QFileInfo(QDir::cleanPath(folder)).fileName();
  entry.component = component;
  return entry;
}

namespace {

void addFolder(const QDir& root, const QString& chosen, const QString& folder, int component,
               std::vector<TDatoDir>& entries, const std::function<void()>& pump, QStringList* skipped, int depth) {
  // A tree deeper than any real one is a loop of bind mounts or the like.
  if (depth > 64) return;
  const QDir dir(folder);
  for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                                QDir::Name | QDir::IgnoreCase))
    addFolder(root, chosen, sub.filePath(), component, entries, pump, skipped, depth + 1);
  const QString relative = root.relativeFilePath(folder);
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
    if (file.isSymLink() && !platform::staysInside(file.filePath(), chosen, true)) {
      if (skipped) *skipped << file.filePath();
      continue;
    }
    entries.push_back(CdEntryForFile(file.filePath(), relative, component));
  }
  if (pump) pump();
}

// The path below "<APPDIR>" of an install path, in parts.
QStringList installParts(const QString& installPath) {
  const auto relative = installRelativePath(installPath);
  return relative ? relative->split(QLatin1Char('/'), Qt::SkipEmptyParts) : QStringList();
}

bool holds(const QString& folder, const QString& path) {
  return path == folder || path.startsWith(platform::withTrailingSlash(folder));
}

// A path with its links resolved as far as it exists.
QString resolvedPath(const QString& path) {
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString rest;
  while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
    const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) return QDir::cleanPath(path);
    rest = existing.mid(slash) + rest;
    existing = existing.left(slash);
  }
  return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

} // namespace

std::vector<TDatoDir> CdEntriesForFolder(const QString& folder, int component, const std::function<void()>& pump,
                                         QStringList* skipped) {
  std::vector<TDatoDir> entries;
  const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (!QFileInfo(clean).isDir()) return entries;
  QDir parent(clean);
  parent.cdUp();
  addFolder(parent, clean, clean, component, entries, pump, skipped, 0);
  return entries;
}

QString CdEntryRoot(const TDatoDir& entry) {
  const QString source = QDir::cleanPath(platform::nativePath(entry.sourcePath));
  const QStringList parts = installParts(entry.installPath);
  QString root = QFileInfo(source).absolutePath();
  // The folders of the install path are the last folders of the source's.
  for (qsizetype i = parts.size() - 2; i >= 1; --i) {
    if (QFileInfo(root).fileName().compare(parts[i], Qt::CaseInsensitive) != 0) return QFileInfo(source).absolutePath();
    root = QFileInfo(root).absolutePath();
  }
  return root;
}

QString CdSourceHoldingImage(const QString& imageFolder, const std::vector<TDatoDir>& entries) {
  const QString image = resolvedPath(imageFolder);
  if (image.isEmpty()) return {};
  // The entries of a folder share its folders: each is resolved once (a
  // source that is no link lies where its folder does), and the root of the
  // entries of one source folder and one install folder is looked at once.
  QHash<QString, QString> resolved;
  auto resolvedOnce = [&resolved](const QString& path) {
    const auto found = resolved.constFind(path);
    return found != resolved.constEnd() ? *found : *resolved.insert(path, resolvedPath(path));
  };
  QSet<QString> rootsSeen;
  for (const TDatoDir& entry : entries) {
    const QFileInfo file(QDir::cleanPath(platform::nativePath(entry.sourcePath)));
    const QString folder = file.absolutePath();
    const QString source = file.isSymLink() || !file.exists()
                               ? resolvedPath(file.filePath())
                               : QDir::cleanPath(resolvedOnce(folder) + QLatin1Char('/') + file.fileName());
    if (holds(image, source)) return source;
    // The root depends on the source's folder and on the install path's
    // folders: entries that share both, and each name a file of its own (no
    // "", "." or ".." after the last separator), share it.
    const qsizetype cut =
        std::max(entry.installPath.lastIndexOf(QLatin1Char('\\')), entry.installPath.lastIndexOf(QLatin1Char('/')));
    const QString name = entry.installPath.mid(cut + 1);
    if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")) {
      const QString rootKey = folder + QChar(0) + entry.installPath.left(std::max<qsizetype>(cut, 0));
      if (rootsSeen.contains(rootKey)) continue;
      rootsSeen.insert(rootKey);
    }
    if (installParts(entry.installPath).size() < 2) continue;
    const QString root = resolvedOnce(CdEntryRoot(entry));
    if (holds(root, image)) return root;
  }
  return {};
}

QString CdImageFolderFromField(const QString& field) {
  const QString text = field.trimmed();
  if (text.isEmpty()) return {};
  const QString native = platform::typedPath(text);
  const QString absolute = QDir::cleanPath(QFileInfo(native).absoluteFilePath());
  if (QDir(absolute).isRoot()) return {};
  return platform::withTrailingSlash(absolute);
}

CdMainHypertext CdResolveMainHypertext(const QString& mainHypertext, const std::vector<TDatoDir>& entries) {
  // The name as a path below the install folder, "/" between folders (a
  // leading "<APPDIR>\" typed too is no folder).
  const std::optional<QString> wanted = installRelativePath(mainHypertext.trimmed());
  CdMainHypertext found;
  if (!wanted) return found;
  const bool plain = !wanted->contains(QLatin1Char('/'));
  // The installed paths it may stand for, each once: those equal to it and,
  // for a plain name, those whose file has its name.
  QStringList same, named;
  for (const TDatoDir& entry : entries) {
    if (!entry.installPath.startsWith(AppDir.chopped(1), Qt::CaseInsensitive)) continue;
    const std::optional<QString> installed = installRelativePath(entry.installPath);
    if (!installed) continue;
    if (installed->compare(*wanted, Qt::CaseInsensitive) == 0) {
      if (!same.contains(*installed)) same << *installed;
    } else if (plain && plainName(*installed).compare(*wanted, Qt::CaseInsensitive) == 0) {
      if (!named.contains(*installed)) named << *installed;
    }
  }
  const QStringList& candidates = same.isEmpty() ? named : same;
  QString chosen;
  if (candidates.size() == 1) chosen = candidates.first();
  // Two names differing in case only: the one typed as it stands.
  else if (candidates.contains(*wanted)) chosen = *wanted;
  if (!chosen.isEmpty()) {
    found.outcome = CdMainHypertext::Outcome::Found;
    found.installName = QString(chosen).replace(QLatin1Char('/'), QLatin1Char('\\'));
  } else if (!candidates.isEmpty()) {
    found.outcome = CdMainHypertext::Outcome::Ambiguous;
    for (const QString& candidate : candidates) found.candidates << QString(candidate).replace(QLatin1Char('/'), QLatin1Char('\\'));
  }
  return found;
}

QString CdUtilsFolder() {
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Utils"));
  if (QFileInfo(beside).isDir()) return beside;
  const QString known = HtmlTemplatePath(QStringLiteral("Utils/flash.txt"));
  return known.isEmpty() ? beside : QFileInfo(known).absolutePath();
}

std::vector<std::int64_t> CdComponentBytes(const std::vector<TDatoDir>& entries, int componentCount,
                                           const std::vector<std::int64_t>* knownBytes) {
  std::vector<std::int64_t> totals(size_t(std::max(componentCount, 0)), 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TDatoDir& entry = entries[i];
    if (entry.component < 0 || entry.component > InstallList::MaxComponents) continue;
    if (size_t(entry.component) >= totals.size()) totals.resize(size_t(entry.component) + 1, 0);
    if (knownBytes && i < knownBytes->size() && (*knownBytes)[i] >= 0) {
      totals[size_t(entry.component)] += (*knownBytes)[i];
      continue;
    }
    // A source found under its own name is looked at once.
    const QFileInfo source(platform::nativePath(entry.sourcePath));
    const bool plain = !entry.sourcePath.contains(QLatin1Char('*')) && !entry.sourcePath.contains(QLatin1Char('?'));
    totals[size_t(entry.component)] +=
        plain && source.isFile() ? source.size() : FileSizeOf(existingSource(entry.sourcePath));
  }
  return totals;
}

// ---------------------------------------------------------------------------

const QStringList& CdImageCreation::SupportFiles() {
  static const QStringList files{QStringLiteral("autorun.inf"), QStringLiteral("autorun.ico"),
                                 QStringLiteral("install.exe"), QString::fromLatin1(ListedReaderProgram),
                                 QString::fromLatin1(ListedReaderIcon), QString::fromLatin1(MediaModuleFile)};
  return files;
}

CdImageCreation::CdImageCreation(const QString& utilsFolder, const QString& imageFolder)
    : utils_(platform::withTrailingSlash(utilsFolder)), image_(imageFolder) {}

QString CdImageCreation::SupportSource(const QString& imageName) const {
  const QString inUtils = utils_ + imageName;
  if (QFileInfo(inUtils).isFile()) return inUtils;
  // A support folder of the author's own, made before the reader had an
  // icon, takes the program's.
  if (imageName == QLatin1String(ListedReaderIcon)) {
    const QString own = HtmlTemplatePath(QStringLiteral("Utils/") + imageName);
    if (!own.isEmpty()) return own;
  }
  const QString program = programFor(imageName);
  const QString found = program.isEmpty() ? QString() : findProgram(program);
  // Reported missing under the support folder's name when nothing stands in.
  return found.isEmpty() ? inUtils : found;
}

bool CdImageCreation::CopyToImage(const QString& source, const QString& target) {
  if (OnStep) OnStep();
  if (source.isEmpty()) return true;
  const QString found = existingSource(source);
  if (found.isEmpty()) {
    Missing << source;
    return false;
  }
  makeFolderOnce(QFileInfo(target).absolutePath());
  const bool program = !programFor(QFileInfo(target).fileName()).isEmpty() && QFileInfo(found).isExecutable();
  if (!(program ? copyProgramStripped(found, target) : CopyFileTo(found, target))) {
    Failed << source;
    return false;
  }
  // Programs stay programs in the image (the copy has the source's
  // permissions), and the author may replace every file of it.
  const QFileDevice::Permissions permissions = QFile::permissions(found);
  const QFileDevice::Permissions writable = permissions | QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  if (program || permissions != writable) QFile::setPermissions(target, writable);
  return true;
}

void CdImageCreation::makeFolderOnce(const QString& folder) {
  // Thousands of entries share a few folders: each is made once.
  if (madeFolders_.contains(folder)) return;
  QDir().mkpath(folder);
  madeFolders_.insert(folder);
}

namespace {

// One entry's file copied into the image, as CopyToImage copies a file that
// is no program of ours: the source's permissions, and the owner may write.
bool copyEntryFile(const QString& found, const QString& target) {
  if (!CopyFileTo(found, target)) return false;
  const QFileDevice::Permissions permissions = QFile::permissions(found);
  const QFileDevice::Permissions writable = permissions | QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  if (permissions != writable) QFile::setPermissions(target, writable);
  return true;
}

// The bits the process's umask takes away, as the kernel tells it; all of
// them when it does not, so that every copy gets its mode set.
mode_t imageUmask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0777;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("Umask:")) continue;
    bool ok = false;
    const uint bits = line.mid(6).trimmed().toUInt(&ok, 8);
    return ok ? static_cast<mode_t>(bits & 0777) : 0777;
  }
  return 0777;
}

struct EntryCopy {
  QString source;  // the entry's source, as the list names it
  QString found;  // the source as found on this file system
  QString target;
  int folder = -1;  // the target's folder, open
  QByteArray name;  // the target's name in it
};

std::atomic<unsigned> hiddenImageNames{0};

// Gives the unnamed file its name in the folder, over whatever has the name
// (a link there is replaced, never written through): linked in where the
// name is free, else linked under a hidden name and renamed over it.
bool nameImageCopy(int file, int folder, const QByteArray& name) {
  if (LinkUnnamedFile(file, folder, name.constData())) return true;
  if (errno != EEXIST) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray hidden = "." + name + ".part-" + QByteArray::number(::getpid()) + "-" +
                              QByteArray::number(++hiddenImageNames);
    if (!LinkUnnamedFile(file, folder, hidden.constData())) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (::renameat(folder, hidden.constData(), folder, name.constData()) == 0) return true;
    ::unlinkat(folder, hidden.constData(), 0);
    return false;
  }
  return false;
}

// An entry's file copied as copyEntryFile copies it, with the calls a copy
// takes: made without a name in its open folder, filled within the kernel,
// named once whole. Where the folder has no unnamed files, the named way.
bool copyEntry(const EntryCopy& copy, mode_t umask) {
  const int in = ::open(QFile::encodeName(copy.found).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat status {};
  if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(in);
    return false;
  }
  const mode_t mode = (status.st_mode & 0777) | S_IRUSR | S_IWUSR;
  const int out = copy.folder >= 0 ? ::openat(copy.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1;
  if (out < 0) {
    ::close(in);
    return copyEntryFile(copy.found, copy.target);
  }
  const bool copied = CopyDescriptorBytes(in, out, status.st_size) &&
                      ((mode & umask) == 0 || ::fchmod(out, mode) == 0) && nameImageCopy(out, copy.folder, copy.name);
  ::close(out);
  ::close(in);
  return copied;
}

// Copies entries side by side, on a few threads, as they are handed over;
// the creating thread counts the copies ended.
class EntryCopier {
 public:
  EntryCopier(std::size_t threads, mode_t umask) : threads_(threads), umask_(umask) {}
  ~EntryCopier() {
    {
      const std::lock_guard<std::mutex> guard(lock_);
      ending_ = true;
    }
    added_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  void add(EntryCopy copy) {
    {
      const std::lock_guard<std::mutex> guard(lock_);
      copies_.push_back(std::move(copy));
    }
    added_.notify_one();
    if (workers_.empty())
      for (std::size_t t = 0; t < threads_; ++t) workers_.emplace_back([this] { work(); });
  }
  // The copies ended since the last call; with wait, once every copy
  // handed over has ended.
  std::size_t ended(bool wait) {
    std::unique_lock<std::mutex> guard(lock_);
    if (wait) finished_.wait(guard, [this] { return done_ == copies_.size(); });
    const std::size_t now = done_ - counted_;
    counted_ = done_;
    return now;
  }
  // The sources whose copies failed, in the order they ended; call once
  // every copy has ended.
  QStringList failed() {
    const std::lock_guard<std::mutex> guard(lock_);
    return failed_;
  }

 private:
  void work() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      added_.wait(guard, [this] { return ending_ || next_ < copies_.size(); });
      if (ending_) return;
      const EntryCopy& copy = copies_[next_++];
      guard.unlock();
      const bool copied = copyEntry(copy, umask_);
      guard.lock();
      if (!copied) failed_ << copy.source;
      ++done_;
      finished_.notify_all();
    }
  }

  std::size_t threads_;
  mode_t umask_;
  std::vector<std::thread> workers_;
  std::mutex lock_;
  std::condition_variable added_, finished_;
  std::deque<EntryCopy> copies_;  // its elements stay where they are as it grows
  QStringList failed_;
  std::size_t next_ = 0, done_ = 0, counted_ = 0;
  bool ending_ = false;
};

} // namespace

int CdImageCreation::entryFolder(const QString& folder) {
  const auto found = entryFolders_.constFind(folder);
  if (found != entryFolders_.constEnd()) return *found;
  makeFolderOnce(folder);
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  entryFolders_.insert(folder, fd);
  return fd;
}

void CdImageCreation::closeEntryFolders() {
  for (const int fd : std::as_const(entryFolders_))
    if (fd >= 0) ::close(fd);
  entryFolders_.clear();
}

int CdImageCreation::StepCount(const CdBuilderSettings& settings) {
  return int(SupportFiles().size()) + 6 + int(settings.entries.size());
}

bool CdImageCreation::Run(const CdBuilderSettings& settings) {
  const QString folder = image_.folder();
  if (!CdSourceHoldingImage(folder, settings.entries).isEmpty()) return false;
  // The image folder itself may be made; its parent must exist.
  if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) return false;
  if (!QFileInfo(folder).isDir()) return false;
  // The list of an earlier creation would name files not copied yet.
  const QString listPath = image_.installListPath();
  QFile::remove(listPath);
  madeFolders_.clear();

  InstallerPath.clear();
  for (const QString& name : SupportFiles()) {
    const bool inRoot = name.startsWith(QLatin1String("autorun")) || name == QLatin1String("install.exe");
    CopyToImage(SupportSource(name), (inRoot ? folder : image_.listFolder()) + name);
  }
  InstallerPath = image_.installerPath();
  QDir().mkpath(image_.listFolder());

  const CdWizardFiles& files = settings.files;
  for (const QString& file :
       {files.welcome, files.goodbye, files.license, files.readme, files.setupImg, files.splashScreen}) {
    if (file.isEmpty()) {
      if (OnStep) OnStep();
      continue;
    }
    const QString name = platform::safeBaseName(plainName(file));
    if (name.isEmpty()) {
      Missing << file;
      continue;
    }
    CopyToImage(file, image_.listFolder() + name);
  }

  // A publication is thousands of small files, and a copy of one is mostly
  // the system making a file: a few threads copy them side by side while
  // this thread looks at the next entries (the folders exist already) and
  // counts the steps as the copies end. A target named twice is copied again
  // after all the others, in the list's order, so that the later entry's
  // file is the one in the image.
  std::vector<std::int64_t> sourceBytes(settings.entries.size(), -1);
  std::vector<EntryCopy> after;
  QSet<QString> targets;
  const mode_t umask = imageUmask();
  {
    const std::size_t threads =
        std::min<std::size_t>(CopyingThreads, std::max(1u, std::thread::hardware_concurrency()));
    EntryCopier copier(threads, umask);
    auto countEnded = [&](bool wait) {
      for (std::size_t ended = copier.ended(wait); ended > 0; --ended)
        if (OnStep) OnStep();
    };
    for (std::size_t i = 0; i < settings.entries.size(); ++i) {
      const TDatoDir& entry = settings.entries[i];
      countEnded(false);
      const auto target = image_.entryTarget(entry.installPath);
      if (!target) {
        if (OnStep) OnStep();
        continue;
      }
      // One look at a source found under its own name tells whether it is
      // a file, a link and its size.
      QString found;
      bool link = false;
      struct stat status {};
      const QString native = platform::nativePath(entry.sourcePath);
      if (!native.isEmpty() && ::lstat(QFile::encodeName(native).constData(), &status) == 0 &&
          (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))) {
        link = S_ISLNK(status.st_mode);
        if (!link || (::stat(QFile::encodeName(native).constData(), &status) == 0 && S_ISREG(status.st_mode))) {
          found = native;
          // Sizes of names with wildcards are looked up as CdComponentBytes does.
          if (!entry.sourcePath.contains(QLatin1Char('*')) && !entry.sourcePath.contains(QLatin1Char('?')))
            sourceBytes[i] = status.st_size;
        }
      } else {
        found = existingSource(entry.sourcePath);
        link = !found.isEmpty() && QFileInfo(found).isSymLink();
      }
      if (found.isEmpty()) {
        if (OnStep) OnStep();
        Missing << entry.sourcePath;
        continue;
      }
      if (link && !platform::staysInside(found, CdEntryRoot(entry), true)) {
        if (OnStep) OnStep();
        Skipped << entry.sourcePath;
        continue;
      }
      const qsizetype slash = target->lastIndexOf(QLatin1Char('/'));
      EntryCopy copy{entry.sourcePath, found, *target, entryFolder(target->left(slash)),
                     QFile::encodeName(target->mid(slash + 1))};
      if (targets.contains(copy.target)) {
        after.push_back(std::move(copy));
        continue;
      }
      targets.insert(copy.target);
      copier.add(std::move(copy));
    }
    countEnded(true);
    Failed << copier.failed();
  }
  for (const EntryCopy& copy : after) {
    if (OnStep) OnStep();
    if (!copyEntry(copy, umask)) Failed << copy.source;
  }
  closeEntryFolders();

  // Last, and in one step: the list with its sizes appears only once every
  // file it names is in place.
  const QString partial = listPath + QStringLiteral(".part");
  QFile::remove(partial);
  const std::vector<std::int64_t> sizes =
      CdComponentBytes(settings.entries, int(settings.componentNames.size()), &sourceBytes);
  if (!InstallList::writeBuilderFile(partial, settings, &sizes, InstallList::Use::Image) ||
      !QFile::rename(partial, listPath)) {
    QFile::remove(partial);
    return false;
  }
  return true;
}
