/*
 * Turns extensions and file types into shared-mime-info packages, desktop files and mimeapps.list
 * entries, and reads them back. An extension's package names a type key, and nameId turns that key
 * into the id that the type's package, desktop file and MIME type share, so links are followed by
 * computing names, with no index kept. Reads try these files first and then ask the desktop's MIME
 * database. The files are the whole state; nothing is cached in memory. Writes and removals leave
 * the desktop's own databases as they are, so a caller ends a batch of changes with a rebuild.
 */
#include "platform/file_types.h"

#include "platform/desktop_integration.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/save_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

const QString MimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
// The processing instruction that carries what an extension's package knows
// beyond its glob: the MIME database passes over it.
const QString ExtensionInstruction = QStringLiteral("quillory-extension");
const QString OurMimePrefix = QStringLiteral("application/x-quillory-");
const QString KeyNameField = QStringLiteral("X-Quillory-KeyName");
const QString QuickViewField = QStringLiteral("X-Quillory-QuickView");
const QString FileCode = QStringLiteral("%f");

QString userDataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
QString userConfigHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }
QString mimeFolder() { return userDataHome() + QStringLiteral("/mime"); }
QString packagesFolder() { return mimeFolder() + QStringLiteral("/packages"); }
QString launcherFolder() { return userDataHome() + QStringLiteral("/applications"); }
QString copiesFolder() { return userDataHome() + QStringLiteral("/quillory/file-type-copies"); }

// A name as it may stand in a file name, a desktop-file id and a MIME type:
// lower case (names match regardless of case), letters, digits, ".", "-" and
// "_"; a name that needed changes beyond the case gets a digest of itself.
QString nameId(const QString& name) {
  // Lowering comes before both the check and the digest, so "Acme" and "ACME" end at the same id.
  // "Text Doc" gives "text_doc-" plus eight hex digits while "text_doc" stays bare, which keeps
  // those two apart.
  const QString lower = name.toLower();
  QString id;
  bool changed = false;
  for (QChar c : lower) {
    const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                       (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                       c == QLatin1Char('-') || c == QLatin1Char('_');
    id += plain ? c : QLatin1Char('_');
    changed = changed || !plain;
  }
  // The cut leaves 64 characters and the dash and digest add nine, so an id has at most 73. The
  // digest is taken of the full lowered name, so names that differ past the cut get digests of
  // their own.
  if (id.size() > 64) {
    id.truncate(64);
    changed = true;
  }
  if (changed) {
    const QByteArray digest = QCryptographicHash::hash(lower.toUtf8(), QCryptographicHash::Md5).toHex().left(8);
    id += QLatin1Char('-') + QString::fromLatin1(digest);
  }
  return id;
}

bool isCopy(const QString& extension) { return extension.contains(QLatin1Char('\\')); }

// The extension proper: ".aeh", also at the end of a copy's name.
QString extensionPart(const QString& extension) { return extension.mid(extension.lastIndexOf(QLatin1Char('\\')) + 1); }

// Must hold before extensionFile is called, which drops the first character unseen. "." is too
// short and "aeh" lacks its dot; for a copy, just the part after the last backslash is tested.
bool validExtension(const QString& extension) {
  const QString ext = extensionPart(extension);
  return ext.size() > 1 && ext.startsWith(QLatin1Char('.')) && !ext.contains(QLatin1Char('/'));
}

// ".aeh" loses its dot and adds "aeh" to the prefix. A copy goes through nameId whole, and its
// backslash counts as a change, so a copy's file name carries a digest.
QString extensionFile(const QString& extension) {
  if (isCopy(extension)) return copiesFolder() + QLatin1Char('/') + nameId(extension) + QStringLiteral(".xml");
  return packagesFolder() + QStringLiteral("/quillory-ext-") + nameId(extension.mid(1)) + QStringLiteral(".xml");
}

QString typePackageFile(const QString& key) {
  return packagesFolder() + QStringLiteral("/quillory-type-") + nameId(key) + QStringLiteral(".xml");
}

QString typeDesktopFile(const QString& key) { return launcherFolder() + QLatin1Char('/') + fileTypeDesktopId(key); }

bool writeFile(const QString& file, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  // QSaveFile writes to a temporary file beside the target, so the old contents stand until the
  // commit and a reader does not meet half a file.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(bytes);
  return commitWhole(out);
}

bool removeFile(const QString& file) { return !QFileInfo::exists(file) || QFile::remove(file); }

// --- extension packages ------------------------------------------------------

QByteArray extensionPackage(const QString& extension, const ExtensionEntry& entry) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("mime-info"));
  xml.writeDefaultNamespace(MimeNamespace);
  // The values of the instruction are written as attributes are, so that they
  // read back with an XML reader; "?>" cannot occur, as ">" is escaped.
  xml.writeProcessingInstruction(ExtensionInstruction,
                                 QStringLiteral("type-key=\"%1\" new-file=\"%2\" new-file-made=\"%3\"")
                                     .arg(entry.typeKey.toHtmlEscaped(), entry.newFileTemplate.toHtmlEscaped(),
                                          entry.newFileTemplateMade ? QStringLiteral("1") : QStringLiteral("0")));
  if (!entry.typeKey.isEmpty()) {
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), fileTypeMimeType(entry.typeKey));
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + extensionPart(extension));
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

// Nothing comes back just when the file cannot be opened, which callers take as no package of
// ours. Broken XML makes atEnd true, so it ends the loop and gives the empty entry below.
std::optional<ExtensionEntry> readExtensionPackage(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  QXmlStreamReader xml(&in);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::ProcessingInstruction ||
        xml.processingInstructionTarget() != ExtensionInstruction)
      continue;
    // An XML reader hands over the instruction's data as plain text, so it is wrapped as the
    // attributes of a made-up element and parsed again, which also undoes the escaping done on
    // writing.
    QXmlStreamReader values(QStringLiteral("<v ") + xml.processingInstructionData().toString() + QStringLiteral("/>"));
    while (!values.atEnd()) {
      if (values.readNext() != QXmlStreamReader::StartElement) continue;
      ExtensionEntry entry;
      entry.typeKey = values.attributes().value(QStringLiteral("type-key")).toString();
      entry.newFileTemplate = values.attributes().value(QStringLiteral("new-file")).toString();
      entry.newFileTemplateMade = values.attributes().value(QStringLiteral("new-file-made")) == QLatin1String("1");
      return entry;
    }
  }
  // A package of ours without its instruction is damaged: it still exists.
  return ExtensionEntry{};
}

// The template file an extension offers, when it is a plain name.
QString templateFile(const QString& name) {
  if (name.isEmpty() || safeBaseName(name) != name) return {};
  return templatesFolder() + QLatin1Char('/') + name;
}

// A template made with a package goes with it, unless the user has filled it:
// then it is the user's file.
void removeMadeTemplate(const QString& name) {
  const QString made = templateFile(name);
  // QFileInfo follows links for isFile and size, so a link to an empty file would pass both;
  // isSymLink spares a link the user put there.
  if (!made.isEmpty() && QFileInfo(made).isFile() && !QFileInfo(made).isSymLink() && QFileInfo(made).size() == 0)
    QFile::remove(made);
}

// --- desktop files -------------------------------------------------------------

struct DesktopGroup {
  QString name;
  std::vector<std::pair<QString, QString>> values;
  // Gives the first match in file order; an absent key looks the same as an empty one.
  QString value(const QString& key) const {
    for (const auto& [k, v] : values)
      if (k == key) return v;
    return {};
  }
};

std::vector<DesktopGroup> readDesktopFile(const QString& file) {
  std::vector<DesktopGroup> groups;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return groups;
  const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
  for (QString line : lines) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      groups.push_back({line.mid(1, line.size() - 2), {}});
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Drops lines without a key and those before the first header, where groups.back() would have
    // nothing to refer to. The split is at the first "=", so "Exec=tool --mode=x" keeps "tool
    // --mode=x".
    if (eq <= 0 || groups.empty()) continue;
    groups.back().values.emplace_back(line.left(eq).trimmed(), desktopEntryUnescape(line.mid(eq + 1).trimmed()));
  }
  return groups;
}

const DesktopGroup* findGroup(const std::vector<DesktopGroup>& groups, const QString& name) {
  for (const DesktopGroup& g : groups)
    if (g.name == name) return &g;
  return nullptr;
}

QStringList listValue(const QString& value) { return value.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

// One argument of an Exec value: quoted when it holds a character that the
// Desktop Entry rules reserve (or is empty), "%" doubled either way.
QString execArgument(const QString& arg) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  const bool plain = !arg.isEmpty() && std::none_of(arg.begin(), arg.end(), [](QChar c) { return reserved.contains(c); });
  if (!plain) return desktopExecArgument(arg);
  QString out = arg;
  return out.replace(QLatin1Char('%'), QLatin1String("%%"));
}

// The Exec value of a command, the file's field code bare.
QString execLine(const QStringList& command) {
  QStringList parts;
  // The test is on the whole argument: "%f" stays a field code, but "--file=%f" goes out as
  // "--file=%%f", which is literal text.
  for (const QString& arg : command) parts << (arg == FileCode ? arg : execArgument(arg));
  return parts.join(QLatin1Char(' '));
}

// Ids of desktop actions: letters, digits and "-", one per verb.
QString actionId(const QString& verb, const QStringList& taken) {
  QString id;
  for (QChar c : verb) id += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') ? c : QLatin1Char('-');
  if (id.isEmpty()) id = QStringLiteral("verb");
  QString unique = id;
  // The first taker keeps the bare id and later ones count from 2: after "print", the verb "Print"
  // becomes "Print2", as ids are compared regardless of case.
  for (int n = 2; taken.contains(unique, Qt::CaseInsensitive); ++n) unique = id + QString::number(n);
  return unique;
}

FileTypeEntry typeFromDesktopFile(const std::vector<DesktopGroup>& groups, const QString& key) {
  FileTypeEntry type;
  type.key = key;
  const DesktopGroup* entry = findGroup(groups, QStringLiteral("Desktop Entry"));
  if (!entry) return type;
  // The file name holds just the lowered id, so the key's own spelling comes from this field:
  // asking for "acme" can return "Acme". A file without the field leaves the caller's key.
  if (const QString stored = entry->value(KeyNameField); !stored.isEmpty()) type.key = stored;
  type.description = entry->value(QStringLiteral("Name"));
  type.icon = entry->value(QStringLiteral("Icon"));
  type.openCommand = desktopExecArguments(entry->value(QStringLiteral("Exec")), true);
  type.quickView = entry->value(QuickViewField) == QLatin1String("true");
  for (const QString& action : listValue(entry->value(QStringLiteral("Actions")))) {
    const DesktopGroup* group = findGroup(groups, QStringLiteral("Desktop Action ") + action);
    if (!group) continue;
    const QString name = group->value(QStringLiteral("Name"));
    type.verbs.push_back({name.isEmpty() ? action : name, desktopExecArguments(group->value(QStringLiteral("Exec")), true)});
  }
  return type;
}

QByteArray typeDesktopFileText(const FileTypeEntry& type) {
  auto line = [](const QString& key, const QString& value) { return key + QLatin1Char('=') + desktopEntryEscape(value) + QLatin1Char('\n'); };
  QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
  // An empty description is replaced by the key, so reading the file back gives the key as the
  // description.
  text += line(QStringLiteral("Name"), type.description.isEmpty() ? type.key : type.description);
  if (!type.openCommand.isEmpty()) text += line(QStringLiteral("Exec"), execLine(type.openCommand));
  if (!type.icon.isEmpty()) text += line(QStringLiteral("Icon"), type.icon);
  // Needs no desktopEntryEscape, as nameId leaves just letters, digits, ".", "-" and "_".
  // NoDisplay keeps the entry out of the application menus.
  text += QStringLiteral("MimeType=") + fileTypeMimeType(type.key) + QStringLiteral(";\nNoDisplay=true\n");
  QStringList ids;
  // ids runs parallel to type.verbs: item i names the group of verb i in the loop below. Each call
  // sees the ids already given, which is what keeps them unique.
  for (const FileTypeVerb& verb : type.verbs) ids << actionId(verb.verb, ids);
  if (!ids.isEmpty()) text += QStringLiteral("Actions=") + ids.join(QLatin1Char(';')) + QStringLiteral(";\n");
  // This field and the next must come before the first action group: a key belongs to the header
  // above it, and typeFromDesktopFile looks for both in the main group.
  text += line(KeyNameField, type.key);
  if (type.quickView) text += QuickViewField + QStringLiteral("=true\n");
  for (std::size_t i = 0; i < type.verbs.size(); ++i) {
    text += QStringLiteral("\n[Desktop Action ") + ids[static_cast<qsizetype>(i)] + QStringLiteral("]\n");
    text += line(QStringLiteral("Name"), type.verbs[i].verb);
    text += line(QStringLiteral("Exec"), execLine(type.verbs[i].command));
  }
  return text.toUtf8();
}

QByteArray typePackage(const FileTypeEntry& type) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("mime-info"));
  xml.writeDefaultNamespace(MimeNamespace);
  xml.writeStartElement(QStringLiteral("mime-type"));
  xml.writeAttribute(QStringLiteral("type"), fileTypeMimeType(type.key));
  xml.writeTextElement(QStringLiteral("comment"), type.description);
  // The MIME database takes icon names of the theme only; an icon file stays
  // with the desktop file.
  if (!type.icon.isEmpty() && !type.icon.contains(QLatin1Char('/'))) {
    xml.writeEmptyElement(QStringLiteral("icon"));
    xml.writeAttribute(QStringLiteral("name"), type.icon);
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

// --- the desktop's own database ------------------------------------------------

bool isOurMimeType(const QString& name) { return name.startsWith(OurMimePrefix); }

// The default program of a MIME type, as the desktop answers it.
QString defaultDesktopFile(const QString& mimeType) {
  // xdg-mime answers with a desktop-file id, not a path. A failed run, an empty answer or an id
  // with "/" gives no program, which desktopFileType turns into an empty open command.
  QByteArray answer;
  if (runProgram(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType}, 30000,
                 &answer) != 0)
    return {};
  const QString id = QString::fromUtf8(answer).trimmed().section(QLatin1Char(';'), 0, 0);
  if (id.isEmpty() || id.contains(QLatin1Char('/'))) return {};
  QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
  // A desktop-file id "vendor-name.desktop" may stand in a folder "vendor".
  for (qsizetype dash = id.indexOf(QLatin1Char('-')); file.isEmpty() && dash > 0;
       dash = id.indexOf(QLatin1Char('-'), dash + 1)) {
    // Each turn starts from the whole id and swaps one dash: "a-b-c.desktop" is looked up as
    // "a/b-c.desktop", then as "a-b/c.desktop".
    QString nested = id;
    nested[dash] = QLatin1Char('/');
    file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, nested);
  }
  return file;
}

std::optional<FileTypeEntry> desktopFileType(const QString& key) {
  // A type of ours exists through its files alone; without this test a deleted one would come back
  // from the database until the next rebuild.
  if (isOurMimeType(key)) return std::nullopt;
  const QMimeType mime = QMimeDatabase().mimeTypeForName(key);
  if (!mime.isValid()) return std::nullopt;
  FileTypeEntry type;
  const QString program = defaultDesktopFile(mime.name());
  if (!program.isEmpty()) type = typeFromDesktopFile(readDesktopFile(program), key);
  // The desktop file read above describes the program, so just its command and verbs are kept; the
  // rest comes from the MIME type. The key stays as asked, even where it is an alias of
  // mime.name().
  type.key = key;
  type.description = mime.comment();
  type.icon = mime.iconName();
  type.quickView = false;
  return type;
}

// --- mimeapps.list ---------------------------------------------------------------

QStringList mimeAppsLists() {
  QStringList files{userConfigHome() + QStringLiteral("/mimeapps.list"),
                    launcherFolder() + QStringLiteral("/mimeapps.list")};
  // Lists for single desktops carry a prefix and a dash. The pattern asks for that dash, so the
  // plain mimeapps.list is not taken a second time.
  const QDir config(userConfigHome());
  for (const QString& name : config.entryList({QStringLiteral("*-mimeapps.list")}, QDir::Files))
    files << config.filePath(name);
  return files;
}

// Drops a desktop-file id from every list of the file; true when the file is
// as it should be afterwards.
bool dropFromMimeApps(const QString& file, const QString& id) {
  QFile in(file);
  if (!in.exists()) return true;
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
  in.close();
  QStringList kept;
  bool changed = false;
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (line.startsWith(QLatin1Char('[')) || line.startsWith(QLatin1Char('#')) || eq <= 0) {
      kept << line;
      continue;
    }
    QStringList ids = listValue(line.mid(eq + 1).trimmed());
    if (ids.removeAll(id) == 0) {
      kept << line;
      continue;
    }
    changed = true;
    // A key whose list runs empty is dropped whole: with the id "b", "x=a;b;" becomes "x=a;" and
    // "x=b;" disappears.
    if (!ids.isEmpty()) kept << line.left(eq + 1) + ids.join(QLatin1Char(';')) + QLatin1Char(';');
  }
  return !changed || writeFile(file, kept.join(QLatin1Char('\n')).toUtf8());
}

// The type's entry in the user's list of default applications, as "xdg-mime
// default" writes it.
bool writeDefaultApplication(const QString& mimeType, const QString& id) {
  const QString file = userConfigHome() + QStringLiteral("/mimeapps.list");
  QStringList lines;
  QFile in(file);
  if (in.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
  in.close();
  const QString section = QStringLiteral("[Default Applications]");
  const QString entry = mimeType + QLatin1Char('=') + id + QLatin1Char(';');
  qsizetype at = lines.indexOf(section);
  if (at < 0) {
    // Text ending in a newline splits into a last empty item, which then serves as the blank line
    // before the new section; otherwise one is added.
    if (!lines.isEmpty() && !lines.last().isEmpty()) lines << QString();
    lines << section << entry;
  } else {
    qsizetype i = at + 1;
    // Stops at the next header, because the same MIME type may also stand in another section. The
    // "=" in the comparison keeps a type from matching a longer one that begins with it.
    for (; i < lines.size() && !lines[i].startsWith(QLatin1Char('[')); ++i) {
      if (lines[i].startsWith(mimeType + QLatin1Char('='))) break;
    }
    // The loop may have ended on the entry, on a header or past the last line, so both tests are
    // repeated. A found line is replaced whole, along with other programs it listed.
    if (i < lines.size() && lines[i].startsWith(mimeType + QLatin1Char('='))) lines[i] = entry;
    else lines.insert(at + 1, entry);
  }
  if (lines.last() != QString()) lines << QString();
  return writeFile(file, lines.join(QLatin1Char('\n')).toUtf8());
}

} // namespace

QString fileTypeDesktopId(const QString& key) { return QStringLiteral("quillory-type-") + nameId(key) + QStringLiteral(".desktop"); }

QString fileTypeMimeType(const QString& key) { return OurMimePrefix + nameId(key); }

QString templatesFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::TemplatesLocation);
  return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Templates") : folder;
}

std::optional<ExtensionEntry> readExtension(const QString& extension) {
  if (!validExtension(extension)) return std::nullopt;
  if (auto entry = readExtensionPackage(extensionFile(extension))) {
    // The "new document" entry is there while its template is.
    if (!isCopy(extension) && !QFileInfo(templateFile(entry->newFileTemplate)).isFile()) entry->newFileTemplate.clear();
    return entry;
  }
  if (isCopy(extension)) return std::nullopt;
  // The desktop's database also holds the packages of ours that were just
  // removed, until it is rebuilt: only other programs' types are taken from it.
  const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + extension, QMimeDatabase::MatchExtension);
  // isDefault means that nothing matched and the database fell back on its catch-all type.
  if (!mime.isValid() || mime.isDefault() || isOurMimeType(mime.name())) return std::nullopt;
  ExtensionEntry entry;
  entry.typeKey = mime.name();
  entry.ours = false;
  return entry;
}

bool writeExtension(const QString& extension, const ExtensionEntry& entry) {
  if (!validExtension(extension)) return false;
  ExtensionEntry written = entry;
  // An unusable template name is recorded as none and the write goes on. The caller's
  // newFileTemplateMade is ignored and worked out again below.
  written.newFileTemplate = templateFile(entry.newFileTemplate).isEmpty() ? QString() : entry.newFileTemplate;
  written.newFileTemplateMade = false;
  // Read before the package is overwritten, as it is the one record of which template was made
  // last time.
  const std::optional<ExtensionEntry> before = readExtensionPackage(extensionFile(extension));
  if (isCopy(extension)) return writeFile(extensionFile(extension), extensionPackage(extension, written));

  const QString file = templateFile(written.newFileTemplate);
  const bool sameTemplate = before && before->newFileTemplate == written.newFileTemplate;
  if (!file.isEmpty()) {
    // Carries the mark over: a first write with "new.aeh" makes the file and stores 1; a second
    // finds it there and must store 1 again, or deleteExtension would take it for the user's. A
    // file found without that mark stays unmarked.
    if (sameTemplate && before->newFileTemplateMade && QFileInfo(file).isFile()) {
      written.newFileTemplateMade = true;
    } else if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) {
      // Reached when the name is free. exists() follows links and reports false for a dangling
      // one, hence the isSymLink test. NewOnly fails if a file turns up in between, instead of
      // opening it.
      QDir().mkpath(templatesFolder());
      QFile empty(file);
      if (!empty.open(QIODevice::NewOnly)) return false;
      written.newFileTemplateMade = true;
    }
  }
  if (!writeFile(extensionFile(extension), extensionPackage(extension, written))) return false;
  // A template that the package no longer names goes, when it was made for
  // it and is still empty.
  if (before && !sameTemplate && before->newFileTemplateMade) removeMadeTemplate(before->newFileTemplate);
  return true;
}

bool deleteExtension(const QString& extension) {
  if (!validExtension(extension)) return false;
  const QString file = extensionFile(extension);
  if (const std::optional<ExtensionEntry> entry = readExtensionPackage(file)) {
    // The template goes first, while the package that names it is still there; a copy records a
    // template name but owns no file.
    if (!isCopy(extension) && entry->newFileTemplateMade) removeMadeTemplate(entry->newFileTemplate);
    return removeFile(file);
  }
  return !readExtension(extension).has_value();
}

std::optional<FileTypeEntry> readFileType(const QString& key) {
  if (key.isEmpty()) return std::nullopt;
  const QString desktop = typeDesktopFile(key);
  // The desktop file holds the command, the verbs and the key's spelling, so it is asked first.
  // The package alone still proves that the type exists, but yields just the key.
  if (QFileInfo::exists(desktop)) return typeFromDesktopFile(readDesktopFile(desktop), key);
  if (QFileInfo::exists(typePackageFile(key))) {
    FileTypeEntry type;
    type.key = key;
    return type;
  }
  return desktopFileType(key);
}

QStringList registeredOpenCommand(const QString& file) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix.isEmpty()) return {};
  const std::optional<ExtensionEntry> extension = readExtension(QLatin1Char('.') + suffix);
  if (!extension || !extension->ours || extension->typeKey.isEmpty()) return {};
  const std::optional<FileTypeEntry> type = readFileType(extension->typeKey);
  if (!type || type->openCommand.isEmpty()) return {};
  QStringList command = type->openCommand;
  // The search starts at 1 because item 0 is the program, which must stay. For "/t/a.aeh", the
  // command viewer, -r, %f becomes viewer, -r, /t/a.aeh; a second "%f" would be left as it is.
  const qsizetype at = command.indexOf(FileCode, 1);
  if (at < 0) command << file;
  else command[at] = file;
  return command;
}

bool writeFileType(const FileTypeEntry& type) {
  if (type.key.isEmpty()) return false;
  return writeFile(typePackageFile(type.key), typePackage(type)) &&
         writeFile(typeDesktopFile(type.key), typeDesktopFileText(type));
}

bool deleteFileType(const QString& key) {
  if (key.isEmpty()) return false;
  const QString desktop = typeDesktopFile(key);
  const QString package = typePackageFile(key);
  // With no file of ours to remove, a key that is another program's MIME type gives false and an
  // unknown key gives true.
  if (!QFileInfo::exists(desktop) && !QFileInfo::exists(package)) return !readFileType(key).has_value();
  const bool removed = removeFile(desktop) && removeFile(package);
  // The call stands first so that the default entries are dropped even when a file could not be
  // removed; the other order would skip it.
  return dropDefaultProgram(key) && removed;
}

bool makeDefaultProgram(const QString& key) {
  if (key.isEmpty()) return false;
  return writeDefaultApplication(fileTypeMimeType(key), fileTypeDesktopId(key));
}

bool dropDefaultProgram(const QString& key) {
  if (key.isEmpty()) return false;
  bool done = true;
  // The call comes before "&& done", so a failure in one list does not keep the others from being
  // worked on.
  for (const QString& list : mimeAppsLists()) done = dropFromMimeApps(list, fileTypeDesktopId(key)) && done;
  return done;
}

QString fileTypeDatabaseFile(FileTypeDatabase database) {
  return database == FileTypeDatabase::Mime ? mimeFolder() + QStringLiteral("/mime.cache")
                                            : launcherFolder() + QStringLiteral("/mimeinfo.cache");
}

bool isFileTypeDatabaseFile(const QString& path) {
  const QString file = QDir::cleanPath(path);
  return (file.startsWith(mimeFolder() + QLatin1Char('/')) && !file.startsWith(packagesFolder() + QLatin1Char('/'))) ||
         file == fileTypeDatabaseFile(FileTypeDatabase::DesktopFiles);
}

namespace {

// update-mime-database puts each file it writes on the disk on its own, a
// dozen waits for the disk; told not to, as package managers tell it, it
// writes them all, and one sync of their file system puts them there
// together.
void rebuildMimeDatabase() {
  QProcess process;
  // Starts from the caller's environment, so that the tool keeps PATH and the XDG variables, and
  // changes one variable for the child alone.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PKGSYSTEM_ENABLE_FSYNC"), QStringLiteral("0"));
  process.setProcessEnvironment(environment);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(QStringLiteral("update-mime-database"), {mimeFolder()});
  if (!process.waitForStarted(60000)) return;
  if (!process.waitForFinished(60000)) {
    // After 60 seconds the child is killed and given a second to end before the QProcess goes. No
    // sync follows, as the database may be incomplete.
    process.kill();
    process.waitForFinished(1000);
    return;
  }
  const int folder = ::open(QFile::encodeName(mimeFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  (void)::syncfs(folder);
  ::close(folder);
}

} // namespace

void rebuildFileTypeDatabase(FileTypeDatabase database) {
  if (database == FileTypeDatabase::Mime) {
    if (QFileInfo(packagesFolder()).isDir()) rebuildMimeDatabase();
  } else if (QFileInfo(launcherFolder()).isDir()) {
    runProgram(QStringLiteral("update-desktop-database"), {launcherFolder()});
  }
}

// The write and delete functions do not call this, so several changes can share one rebuild. The
// caller is held up while the tools run.
void notifyFileTypesChanged() {
  rebuildFileTypeDatabase(FileTypeDatabase::Mime);
  rebuildFileTypeDatabase(FileTypeDatabase::DesktopFiles);
}

} // namespace platform
