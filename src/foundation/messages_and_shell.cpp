/*
 * Shows the program's message boxes and answers questions about files, folders, shortcuts,
 * arguments and icons, mostly by thin calls into the platform layer and Qt. Every box goes through
 * one helper. Three things are kept for the whole process: the argument list under its mutex, the
 * icon index found for each extension, and the folder icon's index. Look-ups that find nothing
 * answer with an empty string or 0 rather than an error.
 */
#include "foundation/messages_and_shell.h"

#include "foundation/absorbed_failure.h"
#include "foundation/file_copy.h"
#include "platform/desktop_integration.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/system_image_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <map>

QString MsgCaption;
int ShellInfoLookups = 0;

namespace {

int box(const QString& caption, const QString& text, platform::MessageIcon icon, platform::MessageButtons buttons) {
  return platform::messageBox({caption, text, icon, buttons});
}

// Guards the list and its flag together. The flag is separate so that an empty list, once set,
// still counts as set and is not replaced by the application's arguments.
QMutex argumentsMutex;
QStringList& argumentsSlot() { static QStringList a; return a; }
bool& argumentsSet() { static bool s = false; return s; }

// Extension (lower case, with its dot) -> icon index. Only grows.
std::map<QString, int>& shellIconCache() { static std::map<QString, int> c; return c; }
// The starting value means "not looked up yet"; FolderIconIndex tests for the same number, so the
// two must change together.
int folderIconCache = -123456;

QString lowerExtension(const QString& fileName) {
  // Only the last part of the path is searched, so a dot in a folder name does not count.
  // "a.b/Photo.tar.GZ" gives ".gz", and a name without a dot gives an empty string.
  const QString base = QFileInfo(fileName).fileName();
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : base.mid(dot).toLower();
}

platform::SpecialFolder specialFolderFor(int kind, bool* known) {
  *known = true;
  switch (kind) {
    case 1: return platform::SpecialFolder::Desktop;
    case 2: return platform::SpecialFolder::QuickLaunch;
    case 3: return platform::SpecialFolder::SendTo;
    case 4: return platform::SpecialFolder::StartMenu;
    case 5: return platform::SpecialFolder::Personal;
    case 6: return platform::SpecialFolder::StartUp;
    case 7: return platform::SpecialFolder::Programs;
    case 8: return platform::SpecialFolder::Favorites;
    case 9: return platform::SpecialFolder::ProgramFiles;
    // The folder returned here is only a filler; callers must look at the flag first.
    default: *known = false; return platform::SpecialFolder::Desktop;
  }
}

// Deletes one entry without following a symbolic link out of the tree.
void deleteTreeEntry(const QFileInfo& entry) {
  // isDir() follows links, so a link to a folder also answers true; the second test sends it to
  // the plain removal below.
  if (entry.isDir() && !entry.isSymLink()) {
    DeleteFolderTree(entry.filePath());
  } else {
    QFile::remove(entry.filePath());
  }
}

} // namespace

void MsgInfo(const QString& text) {
  // Of the boxes here only this one swallows exceptions; those of the others reach the caller.
  try {
    box(QStringLiteral("Informazione"), text, platform::MessageIcon::Information, platform::MessageButtons::Ok);
  } catch (...) {
    absorbFailure("an information box that cannot be shown does not stop what follows");
  }
}

void MsgWarning(const QString& text) {
  box(QStringLiteral("Attenzione!"), text, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

void MsgError(const QString& text) {
  box(QStringLiteral("Errore!"), text, platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

int MsgYesNo(const QString& text) {
  return box(MsgCaption, text, platform::MessageIcon::Question, platform::MessageButtons::YesNo);
}

int MsgYesNoCancel(const QString& text) {
  return box(MsgCaption, text, platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel);
}

int MsgYesNoAll(const QString& text) {
  return box(QStringLiteral("Informazione"), text, platform::MessageIcon::Information,
             platform::MessageButtons::YesNoAll);
}

void MsgFolderReady(const QString& text, const QString& folder) {
  if (box(QStringLiteral("Informazione"), text, platform::MessageIcon::Information,
          platform::MessageButtons::OpenFolderOk) == platform::ResultOpenFolder)
    platform::openWithDesktop(folder);
}

void DeleteFolderTree(const QString& folder) {
  // An empty path would make QDir stand for the current folder, and its contents would be deleted.
  if (folder.isEmpty()) return;
  const QFileInfo self(folder);
  // A link to a folder is removed as a link; what it points to is not ours.
  if (self.isSymLink()) {
    // A link is removed like a file, since rmdir does not take links.
    QFile::remove(folder);
    return;
  }
  QDir dir(folder);
  if (!dir.exists()) return;
  // Hidden and system entries have to be listed too: one left behind would keep the folder from
  // being removed.
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) deleteTreeEntry(entry);
  // rmdir takes only an empty folder. If an entry could not be deleted, the folder stays and the
  // caller is not told.
  QDir().rmdir(QDir::cleanPath(folder));
}

void DeleteFolderFiles(const QString& folder) {
  if (folder.isEmpty()) return;
  // Subfolders are not listed, so they and their contents stay. The empty path is refused for the
  // same reason as in DeleteFolderTree.
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) QFile::remove(entry.filePath());
}

QString FirstFileMatching(const QString& folder, const QString& mask) {
  if (folder.isEmpty()) return {};
  QDir dir(folder);
  // Names match the mask without regard to case, as on the file systems the
  // masks were written for.
  dir.setNameFilters({mask.isEmpty() ? QStringLiteral("*") : mask});
  // Sorted by name, so the answer does not hang on the order in which the disk lists its entries.
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (!entry.isDir()) return platform::withTrailingSlash(folder) + entry.fileName();
  }
  return {};
}

bool CopyFileTo(const QString& source, const QString& target) {
  if (!QFileInfo(source).isFile()) return false;
  // In pieces, and whole or not at all: a copy that fails leaves the target
  // as it was.
  return CopyFileAtomically(source, target).ok;
}

std::int64_t FileSizeOf(const QString& path) {
  if (path.isEmpty()) return 0;
  const QFileInfo info(path);
  if (!path.contains(QLatin1Char('*')) && !path.contains(QLatin1Char('?')))
    return info.exists() ? info.size() : 0;
  // With a wildcard the name part is a filter on its folder, and the size is that of the first
  // match, not a sum. No match gives 0, the same as a missing or an empty file.
  QDir dir(info.path());
  dir.setNameFilters({info.fileName()});
  const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return entries.isEmpty() ? 0 : entries.first().size();
}

void SetProgramArguments(const QStringList& arguments) {
  QMutexLocker lock(&argumentsMutex);
  argumentsSlot() = arguments;
  argumentsSet() = true;
}

QStringList ProgramArguments() {
  QMutexLocker lock(&argumentsMutex);
  if (argumentsSet()) return argumentsSlot();
  return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

QString ParamsFrom(int index) {
  // Joins the parameters from the index on with single spaces, which puts an unquoted path back
  // together: for "prog", "My", "File.txt", index 1 gives "My File.txt". An empty argument ends
  // the joining. Index 0 starts with the program itself.
  const QStringList args = ProgramArguments();
  // This is also the index of the last argument, hence the "<=" in the loop; it is -1 for an empty
  // list, which the next check turns away.
  const int paramCount = static_cast<int>(args.size()) - 1;
  if (index < 0 || index >= args.size()) return {};
  if (index >= paramCount) return args[index];
  QString result = args[index];
  for (int i = index + 1; i <= paramCount && !args[i].isEmpty(); ++i) result += QLatin1Char(' ') + args[i];
  return result;
}

QString GetTempFolder() {
  const QString folder = QDir::tempPath();
  if (folder.isEmpty()) return {};
  if (!QFileInfo(folder).isDir()) QDir().mkpath(folder);
  // The folder itself is checked again instead of mkpath's answer. The error box does not end the
  // call: the path is returned either way.
  if (!QFileInfo(folder).isDir()) {
    MsgError(QStringLiteral("Il sistema non riesce a creare una cartella temporanea (%1). Correggere e/o "
                            "incrementare i diritti del proprio utente.")
                 .arg(folder));
  }
  return platform::withTrailingSlash(folder);
}

QString GetWindowsFolder() { return {}; }

QString GetProgramsMenuFolder() {
  const QString folder = platform::specialFolder(platform::SpecialFolder::Programs);
  return platform::withTrailingSlash(folder);
}

QString GetSpecialFolder(int kind) {
  bool known = false;
  const platform::SpecialFolder which = specialFolderFor(kind, &known);
  return known ? platform::specialFolder(which) : QString();
}

bool CreateShortcut(const QString& target, const QString& name, int folderKind, const QString& folder) {
  QString base = QFileInfo(name).completeBaseName();
  // completeBaseName() cuts at the last dot, so "Report.v2.exe" gives "Report.v2" but ".profile"
  // gives nothing; the whole name is taken then.
  if (base.isEmpty()) base = QFileInfo(name).fileName();
  base = platform::safeBaseName(base);
  if (base.isEmpty()) return false;
  // An explicit folder wins, and the kind is looked up only without one.
  const QString place = folder.isEmpty() ? platform::withTrailingSlash(GetSpecialFolder(folderKind)) : folder;
  if (place.isEmpty()) return false;
  platform::Shortcut shortcut;
  shortcut.name = base;
  shortcut.target = target;
  return platform::writeShortcut(platform::withTrailingSlash(place) + base + QStringLiteral(".desktop"), shortcut);
}

QString ResolveShortcut(const QString& linkFile, int folderKind) {
  QString path = linkFile;
  // Only a bare name is looked for in the special folder; a path with a slash is used as it is.
  if (!path.contains(QLatin1Char('/'))) path = platform::withTrailingSlash(GetSpecialFolder(folderKind)) + path;
  return platform::readShortcut(path).target.left(1024);
}

int FolderIconIndex() {
  if (folderIconCache == -123456) {
    ++ShellInfoLookups;
    folderIconCache = platform::SystemImageList::instance().indexForIconName(QStringLiteral("folder"));
  }
  return folderIconCache;
}

int ShellIconIndex(const QString& fileName) {
  const QString lower = fileName.toLower();
  if (lower.isEmpty()) return 3;
  const QString ext = lowerExtension(lower);
  // These names are answered before the cache is looked at, so an index stored for ".exe" by
  // CacheShellIcon is not returned here.
  if (ext.isEmpty() || ext == QLatin1String(".exe")) return 3;
  auto& cache = shellIconCache();
  if (auto it = cache.find(ext); it != cache.end()) return it->second;
  // The desktop knows a file type by its name; no probe file is needed.
  ++ShellInfoLookups;
  const int index = platform::SystemImageList::instance().indexForFileName(lower);
  // The index is kept under the extension alone: the first "a.pdf" settles the icon of all later
  // ".pdf" names.
  cache.emplace(ext, index);
  return index;
}

void CacheShellIcon(const QString& fileName, int iconIndex) {
  const QString ext = lowerExtension(fileName);
  if (ext.isEmpty()) return;
  // emplace leaves an existing entry alone, so the first index known for an extension stays,
  // whether it came from here or from ShellIconIndex.
  shellIconCache().emplace(ext, iconIndex);
}

TShellImageList::TShellImageList(int iconSize, QObject* owner) : QObject(owner), iconSize_(iconSize) {}

// The lists hold no icons of their own: count and indices are those of the shared list, whatever
// the size.
int TShellImageList::count() const { return platform::SystemImageList::instance().count(); }

QIcon TShellImageList::icon(int index) const { return platform::SystemImageList::instance().icon(index); }

void GetShellImageLists(TShellImageList*& smallList, TShellImageList*& largeList, QObject* owner) {
  // Both objects are children of the owner, which deletes them; with a null owner that falls to
  // the caller.
  smallList = new TShellImageList(16, owner);
  largeList = new TShellImageList(32, owner);
}
