/*
 * Builds the rows of a file list and of a computer view from the file system, then orders them and
 * finds what has changed since. Each search reads the folder once, and folderItem turns the
 * accepted entries into rows whose SubItems have fixed positions that sorting relies on.
 * FolderMonitorChanges compares rows already listed with the folder by path. Two process-wide
 * settings, FolderMonitor and SuppressDrive, decide how much detail the rows carry. The combo box
 * items are plain strings of level, colon and path, which the functions at the end take apart
 * again.
 */
#include "foundation/file_listing.h"

#include "foundation/folder_paths.h"
#include "foundation/messages_and_shell.h"
#include "platform/recent_documents.h"
#include "platform/system_image_list.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

// Only the value 1 lets folderItem look up full details for the first files and links of a search.
// With another value they get an icon and a type but no date.
int FolderMonitor = 1;
// While true, DriveEntry leaves both size columns empty and sets FreeBytes to -1, so a sort by
// free space finds such drives equal.
bool SuppressDrive = true;
// Indexed by the number of a platform::DriveType, so the order here has to agree with that
// enumeration.
const QStringList DriveTypeNames = {
    QStringLiteral("Sconosciuto"),   QStringLiteral("======="),       QStringLiteral("Floppy Disk"),
    QStringLiteral("Drive locale"),  QStringLiteral("Drive di rete"), QStringLiteral("CD-Rom"),
    QStringLiteral("RAM-Disk"),
};

namespace {

// The desktop folder when the user has one: listing folders never makes it.
QString existingDesktopFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // An empty string stands for a missing desktop. ShellFileInfo can compare with it, since its own
  // path is not empty at that point.
  return QFileInfo(folder).isDir() ? QDir::cleanPath(folder) : QString();
}

// Full information is asked for the first names of each search only.
constexpr int DetailedNames = 200;
// The number of the home, Desktop and extra folders: always detailed.
constexpr int SpecialFolderNumber = -2;

const QString kindDir = QStringLiteral("dir");
const QString kindDrive = QStringLiteral("drive");
const QString kindFile = QStringLiteral("file");
const QString kindLink = QStringLiteral("link");

// Paths are compared as strings, so both sides must lose their trailing slashes first. "/a//"
// becomes "/a", while the root "/" stays because chopping stops at one character.
QString withoutTrailingSlash(const QString& path) {
  QString p = path;
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}

QString mimeComment(const QString& name) { return QMimeDatabase().mimeTypeForName(name).comment(); }

// The type name the desktop gives a file by its name, and a symbolic link.
QString fileTypeName(const QString& fileName) {
  return QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).comment();
}
QString linkTypeName() { return mimeComment(QStringLiteral("inode/symlink")); }

int iconIndexNamed(const char* name) {
  return platform::SystemImageList::instance().indexForIconName(QLatin1String(name));
}

int driveIconIndex(platform::DriveType type) {
  switch (type) {
    case platform::DriveType::Remote: return iconIndexNamed("folder-remote");
    case platform::DriveType::CdRom: return iconIndexNamed("media-optical");
    case platform::DriveType::Removable: return iconIndexNamed("drive-removable-media");
    default: return iconIndexNamed("drive-harddisk");
  }
}

// A file's own attributes, as the list's options filter them.
struct Attributes {
  bool hidden = false, system = false, readOnly = false;
};

Attributes attributesOf(const QFileInfo& info) {
  Attributes a;
  a.hidden = info.fileName().startsWith(QLatin1Char('.'));
  // What is neither link, file nor folder counts as system, such as a socket, a pipe or a device.
  a.system = !info.isSymLink() && !info.isFile() && !info.isDir();
  // The owner's write bit decides, not whether the present user may write. Links are exempt, as
  // permissions() would answer for their target.
  a.readOnly = !info.isSymLink() && !(info.permissions() & QFileDevice::WriteOwner);
  return a;
}

// An entry needs leave for every attribute it has: a hidden file that is also read-only passes
// only with both flSeeHidden and flSeeReadOnly.
bool passesOptions(const Attributes& a, TAFLVviewOptions options) {
  if (a.hidden && !(options & flSeeHidden)) return false;
  if (a.system && !(options & flSeeSystem)) return false;
  if (a.readOnly && !(options & flSeeReadOnly)) return false;
  return true;
}

int plainIconIndex(const QString& kind, const QFileInfo& info) {
  if (kind == kindDir) return FolderIconIndex();
  if (kind == kindLink && info.isDir()) return FolderIconIndex();
  // A working link takes the icon of its target's name. A broken one fails exists() and falls back
  // on its own name.
  const QString name = kind == kindLink && info.exists() ? QFileInfo(info.symLinkTarget()).fileName() : info.fileName();
  return ShellIconIndex(name);
}

// Dropping the seconds makes the date sort agree with the text shown: files of 10:15:02 and
// 10:15:58 compare equal and keep their listed order.
QDateTime toMinute(const QDateTime& t) {
  QDateTime m = t;
  const QTime time = t.time();
  m.setTime(QTime(time.hour(), time.minute()));
  return m;
}

TFileEntry folderItem(const QString& kind, const QFileInfo& info, int number) {
  TFileEntry e;
  const bool isDir = kind == kindDir;
  const QString path = withoutTrailingSlash(info.absoluteFilePath());
  // `number` is the entry's place in its own search, counted from 0, and limits the costly
  // lookups: files and links 0 to 199 get details, 200 does not. A folder gets them only through
  // SpecialFolderNumber.
  const bool detailed = number == SpecialFolderNumber || (!isDir && FolderMonitor == 1 && number >= 0 && number < DetailedNames);
  QString typeName, dateText;
  if (detailed) {
    const TShellFileInfo shell = ShellFileInfo(path);
    e.Caption = shell.DisplayName;
    e.ImageIndex = shell.IconIndex;
    if (kind == kindFile) CacheShellIcon(info.fileName(), shell.IconIndex);
    typeName = shell.TypeName;
    // Special folders get no date, like rows without details. Their Modified stays invalid, which
    // the date sort tests for.
    if (number != SpecialFolderNumber) {
      e.Modified = toMinute(info.lastModified());
      dateText = FileTimeToText(info.lastModified());
    }
  } else {
    e.Caption = info.fileName();
    e.ImageIndex = plainIconIndex(kind, info);
    // The type costs no more than the icon: every file and link shows it.
    if (kind == kindFile) typeName = fileTypeName(info.fileName());
    else if (kind == kindLink) typeName = linkTypeName();
  }
  // isDir() follows links, so a link to a folder also counts as a directory and shows no size.
  const bool directory = isDir || info.isDir();
  const std::int64_t bytes = directory ? 0 : info.size();
  // The order is a contract: kind and path stand at 3 and 4, as in DriveEntry, and the exact byte
  // count at 5. The size sort reads field 5 because the text in field 0 is rounded.
  e.SubItems = {FileSizeText(bytes, directory), typeName, dateText, kind, path, QString::number(bytes)};
  return e;
}

// The entries of a folder, read once for every search the passes make.
QFileInfoList readFolder(const QString& folder, bool* failed) {
  const QDir dir(folder);
  // Without this test a missing or unreadable folder would look the same as an empty one.
  if (!dir.exists() || !dir.isReadable()) {
    if (failed) *failed = true;
    return {};
  }
  return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name | QDir::IgnoreCase);
}

// Folders whose name starts with a dot are left out whatever the options say. Links to folders are
// left out because they are listed as links.
bool isListedFolder(const QFileInfo& info) {
  return info.isDir() && !info.isSymLink() && !info.fileName().startsWith(QLatin1Char('.'));
}

// The last dot counts: "a.tar.gz" gives "gz", ".profile" gives "profile" and "README" an empty
// string.
QString lowerExtension(const QString& caption) {
  const qsizetype dot = caption.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : caption.mid(dot + 1).toLower();
}

// Needs only operator<, so the same code orders strings, numbers and dates.
template <typename T>
int threeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Rounds to `precision` significant digits, drops trailing zeros and chooses between plain and
// exponent form. For 2048 at precision 3, the digits 205 and the exponent 3 give "2.05E3", or
// "2.05E03" when expDigits is 2.
QString GeneralFormat(double value, int precision, int expDigits) {
  if (!std::isfinite(value)) return QString::number(value);
  if (value == 0) return QStringLiteral("0");
  // The clamp bounds what snprintf writes: 18 digits, a point and an exponent of up to five
  // characters make 24, well within the buffer.
  precision = std::clamp(precision, 1, 18);
  char buffer[64];
  // d.ddde±x: the digits rounded to the precision and the decimal exponent.
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, std::fabs(value));
  const QString text = QString::fromLatin1(buffer);
  const qsizetype e = text.indexOf(QLatin1Char('e'));
  QString digits = text.left(e);
  digits.remove(QLatin1Char('.'));
  const int exponent = text.mid(e + 1).toInt();  // value = d.ddd x 10^exponent
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  // The count of digits before the point: 3 for 123, -1 for 0.05. Values from -3 up to the
  // precision are written plainly, so 0.000123 stays as it is while 0.0000123 becomes "1.23E-5".
  const int integerDigits = exponent + 1;
  if (integerDigits > precision || integerDigits < -3) {
    QString mantissa = digits.left(1);
    if (digits.size() > 1) mantissa += QLatin1Char('.') + digits.mid(1);
    QString exp = QString::number(std::abs(exponent)).rightJustified(std::max(expDigits, 0), QLatin1Char('0'));
    return sign + mantissa + QLatin1Char('E') + (exponent < 0 ? QStringLiteral("-") : QString()) + exp;
  }
  if (integerDigits <= 0) return sign + QStringLiteral("0.") + QString(-integerDigits, QLatin1Char('0')) + digits;
  // Puts back zeros that were trimmed above: 100 is reduced to the digit 1 with three integer
  // digits, so two zeros are added.
  if (digits.size() <= integerDigits) return sign + digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
  return sign + digits.left(integerDigits) + QLatin1Char('.') + digits.mid(integerDigits);
}

QString FileSizeText(std::int64_t bytes, bool directory) {
  if (directory) return {};
  if (bytes < 100000) return QString::number(bytes);
  // Integer division cuts the fraction: 150000 bytes give "146 KB".
  if (bytes < 1048576) return QString::number(bytes / 1024) + QStringLiteral(" KB");
  if (bytes < 1073741824) return GeneralFormat(double(bytes) / 1048576.0, 3, 0) + QStringLiteral(" MB");
  return QString::number(double(bytes) / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
}

QString DriveSizeText(std::int64_t bytes) {
  if (bytes < 0) return {};
  if (bytes < 100000) return QString::number(bytes) + QStringLiteral(" Byte(s)");
  if (bytes <= 103809023) return GeneralFormat(double(bytes) / 1024.0, 3, 2) + QStringLiteral(" KByte");
  if (bytes < 1073741824) return GeneralFormat(double(bytes) / 1048576.0, 3, 2) + QStringLiteral(" MByte");
  return GeneralFormat(double(bytes) / 1073741824.0, 3, 2) + QStringLiteral(" GByte");
}

QString FileTimeToText(const QDateTime& time) {
  if (!time.isValid()) return {};
  const QDateTime local = time.toLocalTime();
  const QLocale locale;
  QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
  // Takes the seconds out together with the separator before them, so "HH:mm:ss" becomes "HH:mm".
  // The trimming below removes a blank left at either end.
  static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
  timeFormat.remove(seconds);
  return locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
         locale.toString(local.time(), timeFormat.trimmed());
}

// Empty parts vanish, so "*.a;;*.b" gives two masks, but blanks around a mask are kept.
QStringList SplitMasks(const QString& mask) { return mask.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

bool MaskMatches(const QString& mask, const QString& name) {
  if (mask.isEmpty() || name.isEmpty()) return false;
  // The shortcut lets "*.*" match names without a dot, which the loop below would refuse.
  if (mask == QLatin1String("*") || mask == QLatin1String("*.*")) return true;
  // Only "*" and "?" are wildcards; every other character stands for itself.
  const QString m = mask.toCaseFolded(), n = name.toCaseFolded();
  // `star` is the index of the last "*" met and `resume` the place in the name where its run ends.
  // On a mismatch the run grows by one character and matching restarts just after the star. With
  // "*.c" and "a.b.c" the first dot fits, "c" fails against "b", and the run grows until the
  // second dot fits.
  qsizetype mi = 0, ni = 0, star = -1, resume = 0;
  while (ni < n.size()) {
    if (mi < m.size() && (m[mi] == QLatin1Char('?') || m[mi] == n[ni])) {
      ++mi;
      ++ni;
    } else if (mi < m.size() && m[mi] == QLatin1Char('*')) {
      star = mi++;
      resume = ni;
    } else if (star >= 0) {
      mi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == QLatin1Char('*')) ++mi;
  // The name is used up here, and the mask must be too: "a?" does not match "a".
  return mi == m.size();
}

void AddToRecentDocs(const QString& path) { platform::addRecentDocument(path); }

TShellFileInfo ShellFileInfo(const QString& path) {
  TShellFileInfo result;
  if (path.isEmpty()) return result;
  ++ShellInfoLookups;
  const QString p = withoutTrailingSlash(path);
  const QFileInfo info(p);
  // The root is answered apart because its file name is empty and would leave the caption blank.
  if (p == QLatin1String("/")) {
    result.DisplayName = QStringLiteral("File system (/)");
    result.TypeName = DriveTypeNames[int(platform::DriveType::Fixed)];
    result.IconIndex = driveIconIndex(platform::DriveType::Fixed);
    return result;
  }
  result.DisplayName = info.fileName();
  // Links are tested before folders because isDir() follows them: a link to a folder would
  // otherwise be described as a folder.
  if (info.isSymLink()) {
    result.TypeName = linkTypeName();
    result.IconIndex = plainIconIndex(kindLink, info);
  } else if (info.isDir()) {
    result.TypeName = mimeComment(QStringLiteral("inode/directory"));
    if (p == withoutTrailingSlash(QDir::homePath())) {
      result.IconIndex = iconIndexNamed("user-home");
    } else if (p == withoutTrailingSlash(existingDesktopFolder())) {
      result.IconIndex = iconIndexNamed("user-desktop");
    } else {
      result.IconIndex = FolderIconIndex();
    }
  } else {
    result.TypeName = fileTypeName(info.fileName());
    result.IconIndex = ShellIconIndex(info.fileName());
  }
  return result;
}

// Rows come in groups: folders, links, then files mask by mask, each in the name order of
// readFolder. Links depend on flSeeDir, whatever they lead to.
std::vector<TFileEntry> ListFolderEntries(const QString& folder, const QStringList& masks, TAFLVviewOptions options,
                                          bool* filesFailed) {
  if (filesFailed) *filesFailed = false;
  bool failed = false;
  const QFileInfoList entries = readFolder(folder, &failed);
  std::vector<TFileEntry> result;
  if (options & flSeeDir) {
    int number = 0;
    for (const QFileInfo& info : entries) {
      if (isListedFolder(info)) result.push_back(folderItem(kindDir, info, number));
      ++number;
    }
    // Links are counted from 0 again, so they have a detail limit of their own.
    number = 0;
    for (const QFileInfo& info : entries) {
      if (!info.isSymLink()) continue;
      result.push_back(folderItem(kindLink, info, number++));
    }
  }
  if (options & flSeeFiles) {
    // A failed read is reported only when files were asked for; a listing of folders alone just
    // comes back empty.
    if (failed && filesFailed) *filesFailed = true;
    std::set<QString> added;
    for (const QString& mask : masks) {
      int number = 0;
      for (const QFileInfo& info : entries) {
        if (info.isDir() || !MaskMatches(mask, info.fileName())) continue;
        // Counts the names this mask has matched, before links and filtered files are dropped.
        // Skipped names therefore use up the detail limit too.
        const int met = number++;
        if (info.isSymLink() || !passesOptions(attributesOf(info), options)) continue;
        // A name that two masks match is listed once.
        if (!added.insert(info.fileName()).second) continue;
        result.push_back(folderItem(kindFile, info, met));
      }
    }
  }
  return result;
}

QString VolumeDisplayName(const platform::Volume& volume) {
  const QString root = withoutTrailingSlash(volume.root);
  QString name = volume.label;
  // A volume without a label is called by the last part of its root: "/media/usb/" gives "usb
  // (/media/usb)".
  if (name.isEmpty()) name = root == QLatin1String("/") ? QStringLiteral("File system") : QFileInfo(root).fileName();
  // Both texts go in with one call, so a label that itself holds "%2" is not filled in a second
  // time.
  return QStringLiteral("%1 (%2)").arg(name, root);
}

int VolumeIconIndex(const platform::Volume& volume) { return driveIconIndex(volume.type); }

TFileEntry DriveEntry(const platform::Volume& volume) {
  TFileEntry e;
  // The clamp keeps a type number beyond the table from indexing past its end.
  const int type = std::clamp(int(volume.type), 0, int(DriveTypeNames.size()) - 1);
  e.Caption = VolumeDisplayName(volume);
  e.ImageIndex = driveIconIndex(volume.type);
  const bool sizes = !SuppressDrive;
  e.SubItems = {DriveTypeNames[type], sizes ? DriveSizeText(volume.bytesTotal) : QString(),
                sizes ? DriveSizeText(volume.bytesFree) : QString(), kindDrive, volume.root};
  e.FreeBytes = sizes ? volume.bytesFree : -1;
  return e;
}

TFileEntry SpecialFolderEntry(const QString& folder) {
  // SpecialFolderNumber asks for full details whatever FolderMonitor says.
  return folderItem(kindDir, QFileInfo(withoutTrailingSlash(folder)), SpecialFolderNumber);
}

// The order is home, desktop, extra folder. A desktop that is the home folder itself is not
// repeated, while the extra folder is added without a test that it exists or is new.
QStringList ComputerFolders(const QString& extraFolder) {
  QStringList folders;
  const QString home = withoutTrailingSlash(QDir::homePath());
  if (QFileInfo(home).isDir()) folders << home;
  const QString desktop = withoutTrailingSlash(existingDesktopFolder());
  if (!desktop.isEmpty() && desktop != home && QFileInfo(desktop).isDir()) folders << desktop;
  if (!extraFolder.isEmpty()) folders << withoutTrailingSlash(extraFolder);
  return folders;
}

int FileSortKey(TFileSortType type, bool computerView) {
  switch (type) {
    case fsName: return 0;
    case fsSize: return 1;
    case fsType: return 2;
    // Drive rows carry no modification date, so in the computer view the date order compares free
    // space instead.
    case fsDate: return computerView ? 4 : 3;
  }
  return 0;
}

int CompareFileEntries(const TFileEntry& a, const TFileEntry& b, int key) {
  // The kind outranks the key, so groups stay together under every order: "dir", "drive", "file",
  // "link" by their spelling.
  if (const int byKind = threeWay(a.Kind(), b.Kind())) return byKind;
  switch (key) {
    case 0: return threeWay(a.Caption.toLower(), b.Caption.toLower());
    case 1: return threeWay(a.SubItem(5).toLongLong(), b.SubItem(5).toLongLong());
    case 2:
      // Within one extension the name decides: "b.doc" comes before "a.txt", and "a.txt" before
      // "b.txt".
      if (const int byExt = threeWay(lowerExtension(a.Caption), lowerExtension(b.Caption))) return byExt;
      return threeWay(a.Caption.toLower(), b.Caption.toLower());
    case 3:
      // Entries without a date come first, in their order.
      if (a.Modified.isValid() != b.Modified.isValid()) return a.Modified.isValid() ? 1 : -1;
      return a.Modified.isValid() ? threeWay(a.Modified, b.Modified) : 0;
    case 4: return threeWay(a.FreeBytes, b.FreeBytes);
  }
  return 0;
}

// Returns indexes and leaves the entries where they are: order[0] is the row to show first. The
// stable sort keeps rows that compare equal in their listed order.
std::vector<int> SortedOrder(const std::vector<TFileEntry>& entries, int key) {
  std::vector<int> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int x, int y) { return CompareFileEntries(entries[x], entries[y], key) < 0; });
  return order;
}

// Removed holds indexes into `listed` in rising order, so erasing from the last one backwards
// keeps the others valid. Added holds finished rows, grouped by search and not merged into a sort
// order.
TMonitorChanges FolderMonitorChanges(const QString& folder, const std::vector<TFileEntry>& listed,
                                     const QStringList& masks, TAFLVviewOptions options) {
  TMonitorChanges changes;
  std::set<QString> paths;
  for (size_t i = 0; i < listed.size(); ++i) {
    const TFileEntry& e = listed[i];
    const QFileInfo info(e.Path());
    // exists() follows a link and isSymLink() does not, so a link whose target has gone still
    // counts as present.
    const bool gone = e.Kind() == kindDir ? !info.isDir() : !(info.exists() || info.isSymLink());
    if (gone) changes.Removed.push_back(static_cast<int>(i));
    // Paths reported as removed are recorded too, so a file that has replaced a listed folder can
    // be added only by a later pass, once the old row has left the list.
    paths.insert(e.Path());
  }
  const QFileInfoList entries = readFolder(folder, nullptr);
  if (options & flSeeDir) {
    int number = 0;
    for (const QFileInfo& info : entries) {
      const int met = number++;
      if (!isListedFolder(info) || !paths.insert(withoutTrailingSlash(info.absoluteFilePath())).second) continue;
      changes.Added.push_back(folderItem(kindDir, info, met));
    }
  }
  if (options & flSeeFiles) {
    for (const QString& mask : masks) {
      int number = 0;
      for (const QFileInfo& info : entries) {
        if ((info.isDir() && !info.isSymLink()) || !MaskMatches(mask, info.fileName())) continue;
        const int met = number++;
        if (!passesOptions(attributesOf(info), options)) continue;
        // The insertion both tests the path against the listed rows and stops a second mask from
        // adding it again. The path must be built as folderItem builds it, or listed entries would
        // look new.
        if (!paths.insert(withoutTrailingSlash(info.absoluteFilePath())).second) continue;
        changes.Added.push_back(folderItem(info.isSymLink() ? kindLink : kindFile, info, met));
      }
    }
  }
  return changes;
}

// The longest root wins: "/media/usb/x" lies under both "/" and "/media/usb/", and the second is
// taken. The added slash lets "/media/usb" match its own root. Roots should end in a slash, since
// "/media/usb" would also match "/media/usb2/".
QString DriveOfPath(const QString& path, const QStringList& roots) {
  const QString p = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
  QString best;
  for (const QString& root : roots) {
    if (p.startsWith(root) && root.size() > best.size()) best = root;
  }
  return best;
}

QStringList FileComboItems(const QString& directory, const QStringList& roots, const QStringList& extraFolders) {
  QStringList items{QStringLiteral("0:Drives")};
  // Index of the chosen item: the heading for an empty directory, otherwise -1 until its drive is
  // met. When no root holds the directory, nothing is marked.
  int marked = directory.isEmpty() ? 0 : -1;
  const QString drive = directory.isEmpty() ? QString() : DriveOfPath(directory, roots);
  for (const QString& root : roots) {
    items << QStringLiteral("1:") + root;
    if (root != drive) continue;
    if (directory == root) {
      marked = static_cast<int>(items.size() - 1);
      continue;
    }
    const int rootLevels = CountBackslashes(root);
    // Only the drive holding the directory is opened. Its root has level 1, so the first folder
    // below it gets 2.
    for (int n = rootLevels + 1; n <= CountBackslashes(directory); ++n)
      items << QStringLiteral("%1:%2").arg(n - rootLevels + 1).arg(PathToLevel(directory, n));
    marked = static_cast<int>(items.size() - 1);
  }
  for (const QString& folder : extraFolders) {
    if (!folder.isEmpty()) items << QStringLiteral("1:") + folder;
  }
  // Items added after the chosen one do not shift its index, so marking can wait until the list is
  // complete.
  if (marked >= 0) items[marked].prepend(QLatin1Char('T'));
  return items;
}

int FileComboItemLevel(const QString& item) {
  // The mark must come off first: "T2" is not a number and toInt() would give 0. "T2:/home" gives
  // 2.
  const QString s = FileComboItemMarked(item) ? item.mid(1) : item;
  return s.left(s.indexOf(QLatin1Char(':'))).toInt();
}

QString FileComboItemPath(const QString& item) {
  // The first colon ends the level, so later ones stay in the path: "T1:/a:b" gives "/a:b".
  const qsizetype colon = item.indexOf(QLatin1Char(':'));
  return colon < 0 ? QString() : item.mid(colon + 1);
}

// Unmarked items begin with the digit of their level, so a leading "T" can only be the mark.
bool FileComboItemMarked(const QString& item) { return item.startsWith(QLatin1Char('T')); }
