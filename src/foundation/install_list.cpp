/*
 * Reads, writes and interprets the install list, an ini text that names the files of an
 * installation, and works out where its entries lie on an image folder. A loaded list is indexed
 * once into a map, and all the typed reads go through readString. The file sections have two
 * readers: installerFiles yields confined relative targets, while builderSettings restores the
 * author's rows, which builderBytes can write out again. Their short "+" entries depend on the
 * entries before them, so order matters, and installerFiles even keeps its folders from one call
 * to the next. Paths meant for installing or for the image pass through installRelativePath.
 */
#include "foundation/install_list.h"

#include "foundation/media_module_path.h"
#include "foundation/option_store.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace {

using Values = std::vector<std::pair<QString, QString>>;

// Marks a path below the installation folder. Both users compare it without regard to case.
const QString AppDirPrefix = QStringLiteral("<appdir>");

QString indexed(const char* stem, int i) { return QLatin1String(stem) + QString::number(i); }

// The part of a path after its last separator (either kind).
QString plainName(const QString& path) {
  // Without a separator both searches give -1, so cut + 1 is 0 and the whole path is the name. A
  // path ending in a separator gives an empty name.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return path.mid(cut + 1);
}

// The part of a path up to and including its last separator; "" without one.
QString folderPart(const QString& path) {
  // Together with plainName this splits a path without loss: folderPart(p) + plainName(p) is p
  // again, which the "+" form relies on.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return path.left(cut + 1);
}

// One file-list section as the builder writes it: a source in the folder of
// the entry before and an install path in the install folder of the entry
// before are written as "+" and the name; an install path equal to its
// source text is left out.
Values fileListValues(const std::vector<const TDatoDir*>& entries) {
  // Two files C:\a\x.txt and C:\a\y.txt, installed as <appdir>\x.txt and <appdir>\y.txt, give
  // s0=C:\a\x.txt, wd0=<appdir>\x.txt and s1=+y.txt. The second install path also shortens to
  // "+y.txt", equals s1 and is left out. num is 2. No entries give no values at all.
  Values values;
  QString sourceFolder;
  QString installFolder;
  int i = 0;
  for (const TDatoDir* entry : entries) {
    QString s = entry->sourcePath;
    const QString folder = folderPart(s);
    // The test on i makes a section start with its full source text. Without it a first name that
    // has no folder would match the empty sourceFolder and be written as "+name", leaning on an
    // entry that does not exist.
    if (i > 0 && folder == sourceFolder)
      s = QLatin1Char('+') + plainName(s);
    else
      sourceFolder = folder;
    values.emplace_back(indexed("s", i), s);

    QString wd = entry->installPath;
    // The install folder is followed separately from the source folder, since files from one
    // source folder can go to different places and the other way round.
    const QString wdFolder = folderPart(wd);
    if (i > 0 && wdFolder == installFolder)
      wd = QLatin1Char('+') + plainName(wd);
    else
      installFolder = wdFolder;
    // Compared with s as written, after both may have been shortened. Readers must therefore treat
    // a missing wd according to the form of the source beside it.
    if (wd != s) values.emplace_back(indexed("wd", i), wd);
    ++i;
  }
  if (i > 0) values.emplace_back(QStringLiteral("num"), QString::number(i));
  return values;
}

// A value as it must stand in its line to be read back as it is: a line
// break (which no line can hold) becomes a blank, and a value that reading
// would change (blanks at either end are trimmed, one pair of enclosing
// double quotes is removed) is put in double quotes.
QString storedValue(QString value) {
  // Runs before the test for blanks, because it can create one: "a" with a line feed after it
  // becomes "a " and then needs the quotes.
  value.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (value.isEmpty()) return value;
  const auto blank = [](QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
  };
  // The size test keeps a lone double quote from counting as an enclosing pair. A value already in
  // quotes gets a second pair, of which reading removes the outer one.
  const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
  if (quoted || blank(value.front()) || blank(value.back())) return QLatin1Char('"') + value + QLatin1Char('"');
  return value;
}

// Shared by reading and writing, so a list without names and settings without names mean the same
// two components.
const QStringList& defaultComponentNames() {
  static const QStringList names{QStringLiteral("Programma lettore"), QStringLiteral("Ipertesti Quillory")};
  return names;
}

bool isDriveLetter(const QString& component) {
  return component.size() == 2 && component[1] == QLatin1Char(':') && component[0].isLetter();
}

// A relative path from a list reduced to native components that stay below
// their folder; nothing when it is absolute, climbs out or names nothing.
std::optional<QString> safeRelative(QString path) {
  // Only "/" has to be handled after this. "docs\.\\a.txt" becomes "docs/a.txt", and a path
  // beginning with a backslash is caught as absolute just below.
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (path.startsWith(QLatin1Char('/'))) return std::nullopt;
  QStringList kept;
  const QStringList parts = path.split(QLatin1Char('/'));
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    if (part.isEmpty() || part == QLatin1String(".")) continue;
    // Any ".." is refused, even in "a/../b", which would stay inside; nothing is resolved here.
    if (part == QLatin1String("..")) return std::nullopt;
    if (i == 0 && isDriveLetter(part)) return std::nullopt;
    // A control character anywhere in a component refuses the whole path.
    for (QChar c : part)
      if (c.unicode() < 0x20) return std::nullopt;
    kept << part;
  }
  // An empty text or a path of dots and separators names no file. Callers can thus rely on a
  // result with at least one component.
  if (kept.isEmpty()) return std::nullopt;
  return kept.join(QLatin1Char('/'));
}

} // namespace

// Works per UTF-16 unit and keeps the length: "Città 2" becomes "Citt__2". Different titles can
// share an ID, as "A-B" and "A B" both give "A_B".
QString PublicationID(const QString& title) {
  QString id = title;
  for (QChar& c : id) {
    const char16_t u = c.unicode();
    const bool kept = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
    if (!kept) c = QLatin1Char('_');
  }
  return id;
}

// An empty result means that the listed file is not installed, and installerFiles skips it. The
// whole listed name is compared, so the same name inside a folder passes through unchanged.
QString InstalledFileName(const QString& listedName) {
  if (listedName.compare(QLatin1String(ListedReaderProgram), Qt::CaseInsensitive) == 0)
    return QString::fromLatin1(InstalledReaderProgram);
  if (listedName.compare(QLatin1String(ListedUninstaller), Qt::CaseInsensitive) == 0 ||
      listedName.compare(QLatin1String(ListedFlashInstaller), Qt::CaseInsensitive) == 0)
    return {};
  return listedName;
}

CdBuilderSettings CdBuilderSettings::defaults(const QString& utilsFolder) {
  // In an empty list no key is found, so the result consists of the fallbacks in builderSettings
  // and they are kept in one place.
  return InstallList().builderSettings(utilsFolder);
}

// The prefix is optional here: "<appdir>\docs\a.txt" and "docs\a.txt" both give "docs/a.txt".
// Callers that require it must test for it themselves, as entryTarget does.
std::optional<QString> installRelativePath(const QString& installPath) {
  QString rest = installPath;
  if (rest.startsWith(AppDirPrefix, Qt::CaseInsensitive)) {
    rest = rest.mid(AppDirPrefix.size());
    // Just one separator belongs to the prefix. If another follows, the rest still starts with one
    // and safeRelative refuses it as absolute.
    if (rest.startsWith(QLatin1Char('\\')) || rest.startsWith(QLatin1Char('/'))) rest = rest.mid(1);
  }
  return safeRelative(rest);
}

// ---------------------------------------------------------------------------

namespace {

// Folding and trimming make lookups independent of case and outer blanks. The line feed keeps the
// two parts apart: without it section "ab" with key "c" and section "a" with key "bc" would share
// an entry.
QString valueKey(const QString& section, const QString& key) {
  return section.trimmed().toCaseFolded() + QLatin1Char('\n') + key.trimmed().toCaseFolded();
}

} // namespace

InstallList::InstallList() = default;
InstallList::~InstallList() = default;
InstallList::InstallList(InstallList&&) noexcept = default;
InstallList& InstallList::operator=(InstallList&&) noexcept = default;

// The values are indexed once: a list of many files is read key by key.
InstallList::InstallList(const QByteArray& bytes) {
  platform::IniFile ini;
  ini.loadFromBytes(bytes);
  ini.forEachValue([this](const QString& section, const QString& name, const QString& value) {
    // Inserting replaces an earlier value under the same key, so of repeated keys the last one
    // handed over counts.
    values_.insert(valueKey(section, name), value);
    // Repeated keys are counted too. The count serves as an upper limit for the entries of a
    // section, not as their exact number.
    ++sectionSizes_[section.toCaseFolded()];
  });
  loaded_ = true;
}

// A file that cannot be opened, is too large or fails while being read gives an empty list instead
// of an error, and reads from it return their defaults.
InstallList InstallList::fromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes) return InstallList();
  // One byte more than allowed is requested, so that a file which grew after the size test is
  // noticed by the length of what was read.
  const QByteArray bytes = file.read(MaxFileBytes + 1);
  if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileBytes) return InstallList();
  InstallList list(bytes);
  // Set only for a list read from a file. builderSettings uses it to find wizard files that are
  // named without a folder.
  list.folder_ = QFileInfo(fileName).absolutePath();
  return list;
}

InstallList InstallList::fromBytes(const QByteArray& bytes) { return InstallList(bytes); }

// The default stands in for a missing key only. A key that is present with an empty value gives
// the empty text, so callers test for that separately.
QString InstallList::readString(const QString& section, const QString& key, const QString& defaultValue) const {
  const auto found = values_.constFind(valueKey(section, key));
  return found == values_.cend() ? defaultValue : *found;
}

// Text that is no number gives the default as well, so a damaged count cannot be told from a
// missing one.
int InstallList::readInteger(const QString& section, const QString& key, int defaultValue) const {
  return platform::IniFile::parseInteger(readString(section, key)).value_or(defaultValue);
}

// Any number but 0 counts as true. Passing the default on as 1 or 0 makes a missing or unreadable
// flag fall back to it.
bool InstallList::readBool(const QString& section, const QString& key, bool defaultValue) const {
  return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// Needed where a missing key and an empty value mean different things, as with the "wd" keys of
// the file sections.
bool InstallList::valueExists(const QString& section, const QString& key) const {
  return values_.contains(valueKey(section, key));
}

int InstallList::sectionSize(const QString& section) const {
  return sectionSizes_.value(section.trimmed().toCaseFolded(), 0);
}

// Brings a count from the file into 0 to limit: -3 gives 0, and a huge number gives limit. Callers
// can loop over the result without testing it again.
int InstallList::boundedCount(const QString& section, const QString& key, int limit) const {
  return std::clamp(readInteger(section, key, 0), 0, limit);
}

int InstallList::diskCount() const { return boundedCount(QStringLiteral("disks"), QStringLiteral("n"), MaxDisks); }

int InstallList::componentCount() const {
  return boundedCount(QStringLiteral("custom"), QStringLiteral("num"), MaxComponents);
}

bool InstallList::chooseComponents() const { return readBool(QStringLiteral("custom"), QStringLiteral("customCB"), false); }

// Reads the "com" keys that putComponentSizes writes as megabytes. A list that was written without
// sizes shows "?".
QString InstallList::componentSize(int component) const {
  return readString(QStringLiteral("custom"), indexed("com", component), QStringLiteral("?"));
}

QString InstallList::componentName(int component) const {
  return readString(QStringLiteral("custom"), indexed("fil", component), QStringLiteral("*"));
}

// Upper case makes the ID independent of how the title was typed: builderBytes stores "Demo_b" for
// "Demo b", and it is read here as "DEMO_B".
QString InstallList::publicationId() const {
  return readString(QStringLiteral("options"), QStringLiteral("uninst"), QStringLiteral("bwInstall")).toUpper();
}

QString InstallList::uninstallDisplayName() const {
  return readString(QStringLiteral("options"), QStringLiteral("uninstDN"), QStringLiteral("bwInstall"));
}

QString InstallList::title() const {
  return readString(QStringLiteral("options"), QStringLiteral("title"), QStringLiteral("Installazione"));
}

// This fallback differs from the one builderSettings uses for the same key, so changing one does
// not change the other.
QString InstallList::defaultFolder() const {
  return readString(QStringLiteral("options"), QStringLiteral("defdir"), QStringLiteral("<programfiles>\\bw\\"));
}

QString InstallList::splashScreen() const {
  return platform::safeBaseName(readString(QStringLiteral("options"), QStringLiteral("splashScreen")));
}

// Disk 1 and component 2 give "disco1_2". builderBytes uses component 0 for the files that belong
// to the installer itself and 1 upwards for the author's files.
QString InstallList::fileListSection(int disk, int component) {
  return QStringLiteral("disco%1_%2").arg(disk).arg(component);
}

// To be called before the lists of an installation are walked again from the start. Otherwise a
// leading "+" entry would be placed in the folder the last walk ended with.
void InstallList::resetRememberedFolders() {
  rememberedTarget_.clear();
  rememberedSource_.clear();
}

// An entry is either a single name "f<i>" or a source "s<i>" with an optional target "wd<i>" and
// source folder "r<i>". Sections must be read in list order, because short entries use the folders
// remembered from earlier ones, including those of an earlier call.
std::vector<InstallListFile> InstallList::installerFiles(int disk, int component) {
  std::vector<InstallListFile> files;
  const QString section = fileListSection(disk, component);
  // A section cannot hold more entries than it has lines.
  const int entries = std::min(readInteger(section, QStringLiteral("num"), 0), sectionSize(section));
  for (int i = 0; i < entries; ++i) {
    // "." stands for a missing "f" key and leads on to the "s" form below.
    const QString name = readString(section, indexed("f", i), QStringLiteral("."));
    if (name != QLatin1String(".")) {
      const auto path = installRelativePath(name);
      if (!path) continue;
      const QString installed = InstalledFileName(*path);
      if (installed.isEmpty()) continue;
      // The third value stays empty when the file keeps its listed name, so a filled one always
      // means a renaming.
      files.push_back({*path, QString(), installed == *path ? QString() : installed});
      continue;
    }
    const QString s = readString(section, indexed("s", i));
    // A missing source ends the section, while a refused path only skips its own entry.
    if (s.isEmpty()) break;
    QString ownSource;
    const QString r = readString(section, indexed("r", i));
    if (!r.isEmpty()) {
      const auto folder = safeRelative(r);
      if (!folder) continue;
      ownSource = *folder;
    }
    QString entry;
    QString sourceFolder;
    const QString wdKey = indexed("wd", i);
    // A missing key means that the target text equalled the source text as written. With s1=+y.txt
    // and the remembered target folder "<appdir>\docs\", mid(1) drops the "+" and the entry
    // becomes "<appdir>\docs\y.txt".
    if (!valueExists(section, wdKey)) {
      entry = rememberedTarget_ + s.mid(1);
      sourceFolder = rememberedSource_;
    } else if (const QString wd = readString(section, wdKey); wd.startsWith(QLatin1Char('+'))) {
      entry = rememberedTarget_ + wd.mid(1);
      sourceFolder = rememberedSource_;
    } else {
      entry = wd;
      sourceFolder = ownSource;
      // Both folders change together, and only on a full target, so that the short entries after
      // it take their target and their source from the same entry.
      rememberedTarget_ = folderPart(wd);
      rememberedSource_ = ownSource;
    }
    // Checked after joining, so neither a remembered folder nor the short name can lead out of the
    // install folder: "+..\x" is dropped here.
    if (auto path = installRelativePath(entry)) files.push_back({*path, sourceFolder, QString()});
  }
  return files;
}

// The counterpart of builderBytes. It rebuilds full paths from the short forms and fills what is
// missing with defaults, so an empty list gives usable settings too.
CdBuilderSettings InstallList::builderSettings(const QString& utilsFolder) const {
  const QString options = QStringLiteral("options");
  const QString wiz = QStringLiteral("wizoptions");
  const QString utils = platform::withTrailingSlash(utilsFolder);
  const auto wizardFile = [&](const QString& key, const QString& defaultValue = QString()) {
    const QString value = readString(wiz, key, defaultValue);
    // True for a bare file name in a list that came from a file. Such a name is looked for beside
    // the list, which suits an image's list, where the folders were removed. A value with a folder
    // stays as it is.
    const bool beside = !folder_.isEmpty() && !value.isEmpty() && platform::safeBaseName(value) == value;
    return beside ? folder_ + QLatin1Char('/') + value : value;
  };
  CdBuilderSettings s;
  s.files.welcome = wizardFile(QStringLiteral("welcome"), utils + QStringLiteral("welcome.txt"));
  s.files.goodbye = wizardFile(QStringLiteral("goodbye"), utils + QStringLiteral("goodbye.txt"));
  s.files.license = wizardFile(QStringLiteral("license"), utils + QStringLiteral("license.txt"));
  s.files.readme = wizardFile(QStringLiteral("readme"), utils + QStringLiteral("readme.txt"));
  s.files.setupImg = wizardFile(QStringLiteral("setupImg"));
  s.files.splashScreen = wizardFile(QStringLiteral("splashScreen"));
  s.destPath = readString(wiz, QStringLiteral("destPath"));
  s.imgSetupCB = readBool(options, QStringLiteral("imgSetupCB"), false);
  s.imgLettCB = readBool(options, QStringLiteral("imgLettCB"), false);
  s.licenzaCB = readBool(options, QStringLiteral("licenzaCB"), false);
  s.leggimiCB = readBool(options, QStringLiteral("leggimiCB"), false);
  s.defdir = readString(options, QStringLiteral("defdir"), QStringLiteral("<PROGRAMFILES>\\Ipertesti\\"));
  s.title = readString(options, QStringLiteral("title"), QStringLiteral("Lavoro Quillory"));
  s.lancia = readString(options, QStringLiteral("lancia"));
  s.group = readString(QStringLiteral("groups"), QStringLiteral("group"), QStringLiteral("Brenwick Quillory Works"));

  const int names = readInteger(QStringLiteral("custom"), QStringLiteral("num"), 0);
  // A missing, unreadable, zero or negative count means that no names were stored, and the two
  // defaults take their place.
  if (names <= 0) {
    s.componentNames = defaultComponentNames();
  } else {
    // The count comes from the file and is capped. A gap is filled with a placeholder, so the
    // names after it keep their index.
    for (int i = 0; i < std::min(names, MaxComponents); ++i)
      s.componentNames << readString(QStringLiteral("custom"), indexed("fil", i), QStringLiteral("unreadable"));
  }

  // The remembered folders carry over from one section to the next.
  QString sourceFolder;
  QString installFolder;
  // Only disk 1 is read, the one disk builderBytes writes. Section 0 is left out because writing
  // rebuilds it from the wizard files. The folders are locals, so this reading does not disturb
  // those installerFiles remembers.
  for (int k = 1; k <= FileListSections; ++k) {
    const QString section = fileListSection(1, k);
    const int entries = std::min(readInteger(section, QStringLiteral("num"), 0), sectionSize(section));
    for (int i = 0; i < entries; ++i) {
      // An unusable entry is passed over and reading goes on, unlike in installerFiles, where an
      // empty source ends the section.
      const QString src = readString(section, indexed("s", i));
      const bool shortSource = src.startsWith(QLatin1Char('+'));
      // An entry that names no file is no row of the list.
      if (src.isEmpty() || (shortSource && sourceFolder.isEmpty() && src.size() == 1)) continue;
      TDatoDir entry;
      entry.component = k;
      if (shortSource) {
        entry.sourcePath = sourceFolder + src.mid(1);
        // A name beginning with "+" in no folder is no file: written back,
        // it would read as a name in the folder of the entry before.
        if (entry.sourcePath.startsWith(QLatin1Char('+'))) continue;
      } else {
        entry.sourcePath = src;
        sourceFolder = folderPart(src);
      }
      const QString wdKey = indexed("wd", i);
      if (!valueExists(section, wdKey)) {
        // Left out because it equalled the source text as written.
        if (shortSource) {
          entry.installPath = installFolder + src.mid(1);
        } else {
          entry.installPath = src;
          installFolder = folderPart(src);
        }
      } else if (const QString wd = readString(section, wdKey); wd.startsWith(QLatin1Char('+'))) {
        entry.installPath = installFolder + wd.mid(1);
      } else {
        entry.installPath = wd;
        installFolder = folderPart(wd);
      }
      // The rows of all components share one vector. The number set above is what lets
      // builderBytes sort them into their sections again.
      s.entries.push_back(std::move(entry));
    }
  }
  return s;
}

// Collects all sections as plain data first and hands them to the ini writer in one loop at the
// end. Settings keeps the full wizard paths and destPath, so that builderSettings can restore
// them; Image reduces the paths to names.
QByteArray InstallList::builderBytes(const CdBuilderSettings& s, Use use) {
  platform::IniFile ini;
  // A vector and not a map: sections and keys are written in the order in which they are added
  // here.
  std::vector<std::pair<QString, Values>> sections;
  sections.push_back({QStringLiteral("disks"), {{QStringLiteral("n"), QStringLiteral("1")}}});
  sections.push_back({QStringLiteral("options"),
                      {{QStringLiteral("welcome"), plainName(s.files.welcome)},
                       {QStringLiteral("goodbye"), plainName(s.files.goodbye)},
                       {QStringLiteral("license"), plainName(s.files.license)},
                       {QStringLiteral("readme"), plainName(s.files.readme)},
                       {QStringLiteral("setupImg"), plainName(s.files.setupImg)},
                       {QStringLiteral("splashScreen"), plainName(s.files.splashScreen)},
                       {QStringLiteral("imgSetupCB"), OptionFlag(s.imgSetupCB)},
                       {QStringLiteral("imgLettCB"), OptionFlag(s.imgLettCB)},
                       {QStringLiteral("licenzaCB"), OptionFlag(s.licenzaCB)},
                       {QStringLiteral("leggimiCB"), OptionFlag(s.leggimiCB)},
                       {QStringLiteral("defdir"), s.defdir},
                       {QStringLiteral("title"), s.title},
                       {QStringLiteral("uninst"), PublicationID(s.title)},
                       {QStringLiteral("uninstDN"), s.title},
                       {QStringLiteral("lancia"), s.lancia}}});
  // An image's list names the wizard files as the image carries them: the
  // author's folders and image folder stay on the author's machine.
  const auto wizardFile = [use](const QString& path) { return use == Use::Image ? plainName(path) : path; };
  Values wizard{{QStringLiteral("welcome"), wizardFile(s.files.welcome)},
                {QStringLiteral("goodbye"), wizardFile(s.files.goodbye)},
                {QStringLiteral("license"), wizardFile(s.files.license)},
                {QStringLiteral("readme"), wizardFile(s.files.readme)},
                {QStringLiteral("setupImg"), wizardFile(s.files.setupImg)},
                {QStringLiteral("splashScreen"), wizardFile(s.files.splashScreen)}};
  if (use == Use::Settings) wizard.emplace_back(QStringLiteral("destPath"), s.destPath);
  sections.push_back({QStringLiteral("wizoptions"), wizard});
  sections.push_back({QStringLiteral("groups"),
                      {{QStringLiteral("group"), s.group},
                       {QStringLiteral("num"), QStringLiteral("1")},
                       {QStringLiteral("fil0"), s.lancia},
                       {QStringLiteral("com0"), s.title}}});
  sections.push_back({QStringLiteral("ext"),
                      {{QStringLiteral("num"), QStringLiteral("1")},
                       {QStringLiteral("f0"), QStringLiteral(".aeh")},
                       {QStringLiteral("a0"), QString::fromLatin1(ListedReaderProgram)},
                       {QStringLiteral("c0"), QStringLiteral("Ipertesto Quillory")},
                       {QStringLiteral("i0"), QString::fromLatin1(ListedReaderIcon)},
                       {QStringLiteral("sn0"), QStringLiteral("0")}}});
  // Empty settings write the default names, so the stored count is at least 1 and a later reading
  // takes the names from the list.
  const QStringList names = s.componentNames.isEmpty() ? defaultComponentNames() : s.componentNames;
  Values custom{{QStringLiteral("customCB"), QStringLiteral("0")}, {QStringLiteral("num"), QString::number(names.size())}};
  for (qsizetype i = 0; i < names.size(); ++i) custom.emplace_back(indexed("fil", int(i)), names[i]);
  sections.push_back({QStringLiteral("custom"), custom});
  // Section 0, which installerFiles(1, 0) reads through the "f" form. The keys must run from f0
  // without a gap and num must be one more than the last index: with 10, f10 would not be read. Of
  // these names InstalledFileName drops the uninstaller and the Flash installer and renames the
  // reader program.
  sections.push_back({QStringLiteral("disco1_0"),
                      {{QStringLiteral("f0"), plainName(s.files.welcome)},
                       {QStringLiteral("f1"), plainName(s.files.goodbye)},
                       {QStringLiteral("f2"), plainName(s.files.license)},
                       {QStringLiteral("f3"), plainName(s.files.readme)},
                       {QStringLiteral("f4"), plainName(s.files.setupImg)},
                       {QStringLiteral("f5"), plainName(s.files.splashScreen)},
                       {QStringLiteral("f6"), QString::fromLatin1(ListedUninstaller)},
                       {QStringLiteral("f7"), QString::fromLatin1(ListedReaderProgram)},
                       {QStringLiteral("f8"), QString::fromLatin1(ListedFlashInstaller)},
                       {QStringLiteral("f9"), QString::fromLatin1(ListedReaderIcon)},
                       {QStringLiteral("f10"), QString::fromLatin1(MediaModuleFile)},
                       {QStringLiteral("num"), QStringLiteral("11")}}});
  for (int k = 1; k <= FileListSections; ++k) {
    // Pointers into s.entries, which stays unchanged during the call. Their order is kept, since
    // the "+" form depends on the entry before. Entries with a component outside 1 to
    // FileListSections are not written.
    std::vector<const TDatoDir*> entries;
    for (const TDatoDir& entry : s.entries)
      if (entry.component == k) entries.push_back(&entry);
    if (!entries.empty()) sections.push_back({fileListSection(1, k), fileListValues(entries)});
  }
  for (const auto& [name, values] : sections) {
    Values clean = values;
    // Applied last and to every value, so that the "+" shortening above compares the plain paths
    // and not quoted ones.
    for (auto& [key, value] : clean) value = storedValue(value);
    ini.appendSection(name, clean);
  }
  QByteArray bytes = ini.toBytes();
  // A name the code page cannot hold keeps its characters: the list is then
  // written in UTF-8, which its readers know by the byte-order mark.
  if (ini.lostCharacters()) {
    ini.setUtf8(true);
    bytes = ini.toBytes();
  }
  return bytes;
}

namespace {

bool putComponentSizes(platform::IniFile& ini, const std::vector<std::int64_t>& componentBytes) {
  // The list decides how many sizes are written, not the vector: surplus sizes are ignored, and a
  // component without one gets "0.00".
  const int count =
      std::clamp(ini.readInteger(QStringLiteral("custom"), QStringLiteral("num"), 0), 0, InstallList::MaxComponents);
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    const std::int64_t bytes = size_t(i) < componentBytes.size() ? componentBytes[size_t(i)] : 0;
    // Megabytes of 1024 * 1024 bytes with two decimals: 1572864 bytes give "1.50".
    const QString megabytes = QString::number(double(bytes) / 1048576.0, 'f', 2);
    // The write stands before "&& ok", so the remaining sizes are still written after one has
    // failed.
    ok = ini.writeString(QStringLiteral("custom"), indexed("com", i), megabytes) && ok;
  }
  return ok;
}

} // namespace

// A null componentBytes leaves the "com" keys out. Every return before the commit leaves an
// existing file of that name as it was, because QSaveFile discards its temporary file when it is
// destroyed uncommitted.
bool InstallList::writeBuilderFile(const QString& fileName, const CdBuilderSettings& settings,
                                   const std::vector<std::int64_t>* componentBytes, Use use) {
  // Written whole into a fresh file, so that it holds only what one writing
  // produced.
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes = builderBytes(settings, use);
  // builderBytes returns finished bytes, so they are parsed again to add the sizes through the
  // same routine that writeComponentSizes uses.
  if (componentBytes) {
    platform::IniFile ini;
    ini.loadFromBytes(bytes);
    if (!putComponentSizes(ini, *componentBytes)) return false;
    bytes = ini.toBytes();
  }
  // A partial write counts as a failure, so that a shortened list does not replace a whole one.
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  return platform::commitWhole(out);
}

// Changes only the "com" keys of a list that already exists, while writeBuilderFile produces the
// whole list anew. The result is that of the single writes; no separate saving step follows.
bool InstallList::writeComponentSizes(const QString& fileName, const std::vector<std::int64_t>& componentBytes) {
  platform::IniFile ini(fileName);
  return putComponentSizes(ini, componentBytes);
}

// ---------------------------------------------------------------------------

CdImage::CdImage(const QString& folder) : folder_(platform::withTrailingSlash(folder)) {}

// The constructor gave folder_ its trailing slash, so the parts are simply joined. This result
// ends in a slash too, which entryTarget has to remove.
QString CdImage::listFolder() const { return folder_ + QStringLiteral("f/"); }

QString CdImage::installListPath() const { return listFolder() + QStringLiteral("install.lst"); }

QString CdImage::installerPath() const { return folder_ + QStringLiteral("install.exe"); }

// Where an entry's file belongs on the image: "<appdir>\docs\a.txt" is placed as docs/a.txt below
// the list folder. A path without the prefix has no place there and gives nothing, although
// installRelativePath alone would accept it.
std::optional<QString> CdImage::entryTarget(const QString& installPath) const {
  if (!installPath.startsWith(AppDirPrefix, Qt::CaseInsensitive)) return std::nullopt;
  // The case is kept: the installer finds the file under the name the list
  // gives, and two names differing in case stay two files.
  const auto relative = installRelativePath(installPath);
  if (!relative) return std::nullopt;
  // chopped(1) takes off the slash that listFolder ends with. An empty answer means that no target
  // was found inside that folder.
  const QString target = platform::confinedPath(listFolder().chopped(1), *relative);
  if (target.isEmpty()) return std::nullopt;
  return target;
}
