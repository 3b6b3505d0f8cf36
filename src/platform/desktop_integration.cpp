/*
 * Writes and reads the desktop entries, menu files and folders through which a Linux desktop shows
 * programs, and clears them away again. Exec text passes through two layers: each argument is
 * quoted, then the joined value is escaped, and reading undoes them in reverse order. The id
 * computed from a group's name ties its folder, its two menu files and the category of its items
 * together. Nothing is remembered between calls, as the disk holds the state, so an installation
 * must ask for the missing registration paths before it creates anything.
 */
#include "platform/desktop_integration.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/save_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QUrl>

namespace platform {
namespace {

// Asking for a folder has a side effect: it is created. An empty path means the desktop has no
// such folder and is handed on as empty.
QString ensured(const QString& folder) {
  if (folder.isEmpty()) return {};
  QDir().mkpath(folder);
  return QDir::cleanPath(folder);
}

QString applicationsFolder() {
  return ensured(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
}

// Unlike the folders that go through ensured(), these two are only looked up.
// missingDesktopRegistrationPaths() depends on that, since looking must not create what it looks
// for.
QString dataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
QString configHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

// Values of a desktop entry: backslash escapes for the characters that would
// break the line structure.
QString escapeValue(const QString& v) {
  // A single pass over the input, so that a backslash added by one escape is not escaped again by
  // another.
  QString out;
  for (QChar c : v) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\r': out += QLatin1String("\\r"); break;
      case '\t': out += QLatin1String("\\t"); break;
      default: out += c;
    }
  }
  return out;
}

// Also reads \s as a space, which escapeValue() never writes. An unknown escape gives the
// character after the backslash, and a lone backslash at the end stays.
QString unescapeValue(const QString& v) {
  QString out;
  for (qsizetype i = 0; i < v.size(); ++i) {
    if (v[i] != QLatin1Char('\\') || i + 1 >= v.size()) { out += v[i]; continue; }
    const QChar n = v[++i];
    switch (n.unicode()) {
      case 'n': out += QLatin1Char('\n'); break;
      case 'r': out += QLatin1Char('\r'); break;
      case 't': out += QLatin1Char('\t'); break;
      case 's': out += QLatin1Char(' '); break;
      default: out += n;
    }
  }
  return out;
}

// One argument of an Exec line, quoted so that the launcher passes it on as it is.
QString quoteExecArgument(const QString& arg) {
  // The argument a$b becomes "a\$b" here, and "a\\$b" in the file once escapeValue() has run over
  // the whole value. A percent sign is doubled, or the launcher would take it for the start of a
  // field code.
  QString q = QStringLiteral("\"");
  for (QChar c : arg) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      q += QLatin1Char('\\');
    if (c == QLatin1Char('%')) q += QLatin1Char('%');
    q += c;
  }
  return q + QLatin1Char('"');
}

// Expects a value that unescapeValue() has already been through. `any` remembers that a quote was
// opened, so "" still counts as an empty argument. For example, "/opt/my app" %f x gives the two
// arguments /opt/my app and x, and with keepFieldCodes %f stands between them.
QStringList splitExec(const QString& exec, bool keepFieldCodes = false) {
  QStringList args;
  QString current;
  bool quoted = false, any = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (quoted) {
      // The character after a backslash is taken as it is, so \" does not end the quoted part.
      if (c == QLatin1Char('\\') && i + 1 < exec.size()) { current += exec[++i]; continue; }
      if (c == QLatin1Char('"')) { quoted = false; continue; }
      // Within quotes only the doubled percent sign shrinks to one; a text such as %f stays
      // ordinary text there.
      if (c == QLatin1Char('%') && i + 1 < exec.size() && exec[i + 1] == QLatin1Char('%')) ++i;
      current += c;
    } else if (c == QLatin1Char('"')) {
      quoted = true; any = true;
    } else if (c == QLatin1Char(' ')) {
      if (any || !current.isEmpty()) args << current;
      current.clear(); any = false;
    } else if (c == QLatin1Char('%') && i + 1 < exec.size()) {
      const QChar n = exec[++i];
      if (n == QLatin1Char('%')) {
        current += n;
      } else if (keepFieldCodes) {
        // A field code also ends the text in front of it: a%f gives a and %f.
        if (any || !current.isEmpty()) args << current;
        args << QStringLiteral("%") + n;
        current.clear(); any = false;
      }  // otherwise field codes other than %% are dropped
    } else {
      current += c;
    }
  }
  if (any || !current.isEmpty()) args << current;
  return args;
}

bool looksLikeAddress(const QString& target) {
  // The scheme needs at least two characters, so C:\x with its colon at index 1 is a file, while
  // mailto:x is an address. A slash before the colon rules a scheme out as well.
  const qsizetype colon = target.indexOf(QLatin1Char(':'));
  return colon > 1 && !target.startsWith(QLatin1Char('/')) && target.left(colon).contains(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$")));
}

bool writeTextFile(const QString& file, const QString& text) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  // QSaveFile writes beside the target and replaces it only on commit, so a failed open leaves an
  // existing file as it was.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(text.toUtf8());
  return commitWhole(out);
}

// The digest is taken from the full name, before cleaning and cutting: "A+B" and "A B" both clean
// up to A_B but end differently. Installed groups are found again by computing the id anew, so a
// change to this formula would lose track of their folders, menu files and categories.
QString groupId(const QString& group) {
  QString id;
  for (QChar c : group) id += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
  // Two groups that clean up alike must not share files.
  const QByteArray digest = QCryptographicHash::hash(group.toUtf8(), QCryptographicHash::Md5).toHex().left(8);
  return QStringLiteral("quillory-") + id.left(40) + QLatin1Char('-') + QString::fromLatin1(digest);
}

QString groupCategory(const QString& group) { return QStringLiteral("X-") + groupId(group); }

} // namespace

QString specialFolder(SpecialFolder which) {
  switch (which) {
    case SpecialFolder::Desktop: return ensured(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    case SpecialFolder::StartMenu:
    case SpecialFolder::Programs: return applicationsFolder();
    case SpecialFolder::Personal: return ensured(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    case SpecialFolder::StartUp: return ensured(configHome() + QStringLiteral("/autostart"));
    case SpecialFolder::ProgramFiles: return ensured(dataHome());
    case SpecialFolder::QuickLaunch:
    case SpecialFolder::SendTo:
    case SpecialFolder::Favorites: return {};
  }
  // Reached only by a value outside the enumeration, since every named case returns.
  return {};
}

bool writeShortcut(const QString& file, const Shortcut& s) {
  if (file.isEmpty() || s.target.isEmpty()) return false;
  QString text = QStringLiteral("[Desktop Entry]\n");
  const QString name = s.name.isEmpty() ? QFileInfo(s.target).completeBaseName() : s.name;
  text += QStringLiteral("Name=") + escapeValue(name) + QLatin1Char('\n');
  const QFileInfo info(s.target);
  // isFile() is needed besides the executable test because folders usually carry the execute bit
  // too. They must become links, not programs.
  const bool program = !looksLikeAddress(s.target) && info.isFile() && info.isExecutable();
  // A link entry has no place for arguments, so a target with arguments is written as an
  // application even when it is not an executable file.
  if (program || !s.arguments.isEmpty()) {
    QStringList exec{quoteExecArgument(s.target)};
    for (const QString& a : s.arguments) exec << quoteExecArgument(a);
    text += QStringLiteral("Type=Application\nExec=") + escapeValue(exec.join(QLatin1Char(' '))) + QLatin1Char('\n');
    if (!s.workingFolder.isEmpty()) text += QStringLiteral("Path=") + escapeValue(s.workingFolder) + QLatin1Char('\n');
  } else {
    // A path is made absolute and turned into a file URL; readShortcut() turns it back into a
    // path.
    const QString url = looksLikeAddress(s.target) ? s.target : QUrl::fromLocalFile(info.absoluteFilePath()).toString();
    text += QStringLiteral("Type=Link\nURL=") + escapeValue(url) + QLatin1Char('\n');
  }
  if (!s.icon.isEmpty()) text += QStringLiteral("Icon=") + escapeValue(s.icon) + QLatin1Char('\n');
  return writeTextFile(file, text);
}

// Type may stand after Exec or URL, so the values are only gathered in the loop and interpreted
// once it is over. Other groups of the file are skipped, as are translated names such as Name[de],
// whose key differs. When a key is repeated, the last one counts.
Shortcut readShortcut(const QString& file) {
  Shortcut s;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return s;
  bool inEntry = false;
  QString type, exec, url;
  const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
  for (QString line : lines) {
    line = line.trimmed();
    if (line.startsWith(QLatin1Char('['))) { inEntry = line == QLatin1String("[Desktop Entry]"); continue; }
    if (!inEntry || line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    const QString value = unescapeValue(line.mid(eq + 1).trimmed());
    if (key == QLatin1String("Name")) s.name = value;
    else if (key == QLatin1String("Type")) type = value;
    else if (key == QLatin1String("Exec")) exec = value;
    else if (key == QLatin1String("URL")) url = value;
    else if (key == QLatin1String("Icon")) s.icon = value;
    else if (key == QLatin1String("Path")) s.workingFolder = value;
  }
  // With any other type the target stays empty, even if the name or icon was filled in. Callers
  // must judge by the target.
  if (type == QLatin1String("Application")) {
    QStringList args = splitExec(exec);
    if (!args.isEmpty()) { s.target = args.takeFirst(); s.arguments = args; }
  } else if (type == QLatin1String("Link")) {
    const QUrl u(url);
    s.target = u.isLocalFile() ? u.toLocalFile() : url;
  }
  return s;
}

// The group's own folder is only named here, but the applications folder above it is created by
// the call. The missing registration paths must therefore be noted earlier.
QString programGroupFolder(const QString& group) {
  const QString apps = applicationsFolder();
  if (apps.isEmpty() || group.isEmpty()) return {};
  return apps + QLatin1Char('/') + groupId(group);
}

// The order matters: createProgramGroup() takes the first as the folder description and the second
// as the menu.
QStringList programGroupMenuFiles(const QString& group) {
  const QString id = groupId(group);
  return {dataHome() + QStringLiteral("/desktop-directories/") + id + QStringLiteral(".directory"),
          configHome() + QStringLiteral("/menus/applications-merged/") + id + QStringLiteral(".menu")};
}

// May be called again for an existing group; addProgramGroupItem() does so for each item.
bool createProgramGroup(const QString& group) {
  const QString folder = programGroupFolder(group);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
  const QString id = groupId(group);
  const QStringList menuFiles = programGroupMenuFiles(group);
  const QString directory = QStringLiteral("[Desktop Entry]\nType=Directory\nName=") + escapeValue(group) +
                            QStringLiteral("\nIcon=folder\n");
  // The menu file puts every entry of the group's category into one submenu.
  QString name = group.toHtmlEscaped();
  // The group's name is the only free text in the XML and is escaped for it. The id and category
  // hold only ASCII letters, digits, "-" and "_". The outer menu carries the name Applications so
  // that the submenu is merged into the desktop's own menu.
  const QString menu =
      QStringLiteral("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                     "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>") +
      name + QStringLiteral("</Name>\n    <Directory>") + id + QStringLiteral(".directory</Directory>\n"
      "    <Include><Category>") + groupCategory(group) +
      QStringLiteral("</Category></Include>\n  </Menu>\n</Menu>\n");
  // Another program of the group may have written them: they stay as they are.
  const auto ensure = [](const QString& file, const QString& content) {
    return QFileInfo::exists(file) || writeTextFile(file, content);
  };
  // The description comes first because the menu file refers to it; if it fails, the menu file is
  // not attempted.
  return ensure(menuFiles[0], directory) && ensure(menuFiles[1], menu);
}

QString addProgramGroupItem(const QString& group, const Shortcut& item, const QStringList& replaceable) {
  if (!createProgramGroup(group)) return {};
  // Only the file name is reduced to ASCII; the entry still shows item.name as given. Names that
  // clean up alike are kept apart by the numbers of unusedFileName().
  QString base = item.name.isEmpty() ? QFileInfo(item.target).completeBaseName() : item.name;
  for (QChar& c : base)
    if (!(c.isLetterOrNumber() && c.unicode() < 128)) c = QLatin1Char('_');
  const QString file = unusedFileName(programGroupFolder(group), base, QStringLiteral(".desktop"), replaceable);
  if (file.isEmpty() || !writeShortcut(file, item)) return {};
  // A menu entry needs the group's category to land in its submenu.
  QFile f(file);
  // Appending works because writeShortcut() ends its text with a line break and writes a single
  // group, so the new line falls into [Desktop Entry].
  if (!f.open(QIODevice::Append)) return {};
  f.write(QStringLiteral("Categories=%1;\n").arg(groupCategory(group)).toUtf8());
  return file;
}

bool deleteProgramGroup(const QString& group) {
  const QString folder = programGroupFolder(group);
  if (folder.isEmpty()) return false;
  QDir dir(folder);
  // Hidden files count as content too. A folder that is already gone is no obstacle: the menu
  // files are still removed.
  if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) return false;
  if (dir.exists() && !QDir().rmdir(folder)) return false;
  for (const QString& file : programGroupMenuFiles(group)) QFile::remove(file);
  return true;
}

namespace {

QString mimeDatabaseFolder() { return dataHome() + QStringLiteral("/mime"); }

// Errs on the side of keeping: an unreadable file counts as holding something, and so does a line
// without "=". A list with only "text/html=" under its heading is empty, while
// "text/html=a.desktop" is not.
bool holdsDefaultApplications(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return true;
  for (const QString& raw : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('['))) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0 || !line.mid(eq + 1).trimmed().isEmpty()) return true;
  }
  return false;
}

// Subfolders are searched because the items of program groups lie one folder below the
// applications folder.
bool holdsLaunchers(const QString& folder) {
  QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  return it.hasNext();
}

} // namespace

QStringList desktopRegistrationPaths() {
  const QString config = configHome();
  const QString data = dataHome();
  // Without this check the paths would begin at the root, such as /menus.
  if (config.isEmpty() || data.isEmpty()) return {};
  // Parents must stay ahead of their children, since the removal walks this list backwards. A new
  // entry that is not a folder also needs a branch of its own there.
  return {config + QStringLiteral("/menus"),
          config + QStringLiteral("/menus/applications-merged"),
          config + QStringLiteral("/mimeapps.list"),
          data + QStringLiteral("/applications"),
          data + QStringLiteral("/applications/mimeinfo.cache"),
          data + QStringLiteral("/applications/mimeapps.list"),
          data + QStringLiteral("/desktop-directories"),
          mimeDatabaseFolder(),
          mimeDatabaseFolder() + QStringLiteral("/packages"),
          data + QStringLiteral("/quillory"),
          data + QStringLiteral("/quillory/file-type-copies")};
}

// A link whose target is gone counts as present: exists() follows the link, so the link itself is
// asked about separately.
QStringList missingDesktopRegistrationPaths() {
  QStringList missing;
  for (const QString& path : desktopRegistrationPaths())
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) missing << path;
  return missing;
}

// A path is touched only when it is both known here and listed in `made`, so foreign paths in the
// list are ignored.
void removeDesktopLeftovers(const QStringList& made) {
  const QStringList known = desktopRegistrationPaths();
  // Children before their parents: the known paths are listed parents first.
  for (qsizetype i = known.size() - 1; i >= 0; --i) {
    const QString& path = known[i];
    if (!made.contains(path)) continue;
    const QFileInfo info(path);
    if (info.isSymLink() || !info.exists()) continue;
    // Tested before the general folder case, as this folder is rarely empty. Its packages folder
    // comes later in the list and has had its turn already, so if it still exists, it was there
    // beforehand or still holds something.
    if (path == mimeDatabaseFolder()) {
      // Everything in it but the packages is derived from them.
      if (!QFileInfo::exists(path + QStringLiteral("/packages"))) QDir(path).removeRecursively();
    } else if (info.fileName() == QLatin1String("mimeapps.list")) {
      if (!holdsDefaultApplications(path)) QFile::remove(path);
    } else if (info.fileName() == QLatin1String("mimeinfo.cache")) {
      // The cache goes before the folder it lies in, which could not be removed while the cache
      // remained.
      if (!holdsLaunchers(info.absolutePath())) QFile::remove(path);
    } else if (info.isDir()) {
      // rmdir refuses a folder that still holds something, which serves as the test for emptiness.
      QDir().rmdir(path);
    }
  }
}

QString unusedFileName(const QString& folder, const QString& base, const QString& suffix,
                       const QStringList& replaceable) {
  if (folder.isEmpty() || base.isEmpty()) return {};
  const auto candidate = [&](int n) {
    return QDir(folder).filePath(n == 1 ? base + suffix : base + QLatin1Char('-') + QString::number(n) + suffix);
  };
  constexpr int Candidates = 100;
  // Own files are looked for over all numbers before a free name is considered. With A-2.desktop
  // replaceable and A.desktop free, the answer is A-2.desktop, so no second copy appears beside
  // it. Paths are compared as text and must be spelled as candidate() builds them.
  for (int n = 1; n <= Candidates; ++n) {
    const QString file = candidate(n);
    if (replaceable.contains(file) && QFileInfo::exists(file)) return file;
  }
  // Nothing is reserved: two calls without a write in between give the same name.
  for (int n = 1; n <= Candidates; ++n) {
    const QString file = candidate(n);
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) return file;
  }
  return {};
}

bool markLauncherTrusted(const QString& file) {
  QFile launcher(file);
  QFile::Permissions permissions = launcher.permissions();
  // The owner always gets the execute bit, the others only where they may read: 0640 becomes 0750
  // and 0644 becomes 0755.
  permissions |= QFile::ExeOwner | QFile::ExeUser;
  if (permissions & QFile::ReadGroup) permissions |= QFile::ExeGroup;
  if (permissions & QFile::ReadOther) permissions |= QFile::ExeOther;
  if (!launcher.setPermissions(permissions)) return false;
  // GNOME's desktop starts a launcher only once it is marked trusted; other
  // desktops look at the executable bit alone.
  const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
  // The outcome of gio does not change the answer, which speaks for the executable bit alone.
  if (!gio.isEmpty())
    runProgram(gio, {QStringLiteral("set"), file, QStringLiteral("metadata::trusted"), QStringLiteral("true")}, 10000);
  return true;
}

// These four open the helpers above to other writers. Callers keep the same order: quote arguments
// before escaping the value, and unescape it before splitting.
QString desktopEntryEscape(const QString& value) { return escapeValue(value); }
QString desktopEntryUnescape(const QString& value) { return unescapeValue(value); }
QString desktopExecArgument(const QString& argument) { return quoteExecArgument(argument); }
QStringList desktopExecArguments(const QString& exec, bool keepFieldCodes) { return splitExec(exec, keepFieldCodes); }

} // namespace platform
