/*
 * Moves a file extension's association between the public properties of a TATShell and the
 * platform's stored records. An extension record names a type key, and the type record under that
 * key holds the description, icon and commands, so a load follows the link from one to the other.
 * Callers set the extension, which reloads the properties, then change them and call Register. In
 * between, the further verbs are plain text: readShellCommands builds it from the stored commands
 * and writeAssociation parses it back. A saved copy is an ordinary extension record whose name
 * starts with a key and a backslash.
 */
#include "foundation/file_type_registration.h"

#include "platform/code_page.h"
#include "platform/file_types.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/save_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>

namespace {

// The desktop-entry field code for a single file. Stored commands carry it, while the text made by
// commandLine shows "%1" in its place.
const QString FileCode = QStringLiteral("%f");

// The record's fields: a text is a length byte and 255 characters (code page
// 1252); flags and the parameter position are one byte.
namespace field {
// A text takes 256 bytes, so PathToApp, starting at 1025 after the one-byte ShowInNew, ends at
// 1280, and QuickView at 1538 is the last of the 1539 bytes. The offsets are the file format:
// moving one makes existing files read wrongly.
constexpr int KeyName = 0;
constexpr int Extension = 256;
constexpr int IconPath = 512;
constexpr int TypeName = 768;
constexpr int ShowInNew = 1024;
constexpr int PathToApp = 1025;
constexpr int ShellCommands = 1281;
constexpr int ParamPos = 1537;
constexpr int QuickView = 1538;
} // namespace field

void putText(QByteArray& record, int offset, const QString& text) {
  std::string bytes = platform::fromUnicode(text, platform::DefaultCodePage);
  // The length has to fit one byte, and a longer text would run into the next field. After a
  // shorter text the zeros from SaveToFile remain.
  if (bytes.size() > 255) bytes.resize(255);
  record[offset] = static_cast<char>(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) record[offset + 1 + static_cast<int>(i)] = bytes[i];
}

QString getText(const QByteArray& record, int offset) {
  // Read as unsigned because a plain char may be signed, and a length of 200 would then come out
  // as -56.
  const int length = static_cast<unsigned char>(record[offset]);
  return platform::toUnicode(std::string_view(record.constData() + offset + 1, static_cast<std::size_t>(length)),
                             platform::DefaultCodePage);
}

void couldNotOpen(const QString& fileName) {
  platform::messageBox({QStringLiteral("Errore"), QStringLiteral("Could not open ") + fileName,
                        platform::MessageIcon::Error, platform::MessageButtons::Ok});
}

// Lower case, with a "." in front of an extension that holds none.
QString normalisedExtension(const QString& extension) {
  QString ext = extension.toLower();
  // A name with a key in front, such as "backup\.ftpc", already holds a dot and passes unchanged.
  // An empty extension becomes ".", which CanRegister refuses.
  if (!ext.contains(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
  return ext;
}

// A verb's command as a command line: the program as it stands, then the
// arguments (quoted when they hold a blank), "%1" where the file goes.
QString commandLine(const QStringList& command) {
  QStringList parts;
  // The program at index 0 stays unquoted even with blanks, because readShellCommands looks for
  // its path verbatim and cuts it off by length.
  for (qsizetype i = 0; i < command.size(); ++i) {
    const QString& arg = command[i];
    if (i > 0 && arg == FileCode) parts << QStringLiteral("%1");
    else if (i > 0 && arg.contains(QLatin1Char(' '))) parts << QLatin1Char('"') + arg + QLatin1Char('"');
    else parts << arg;
  }
  return parts.join(QLatin1Char(' '));
}

QString trimLeft(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].unicode() <= ' ') ++i;
  return text.mid(i);
}

// The verbs of a type other than "open", as "verb|parameters,": the program
// and the file are taken out of each command.
QString readShellCommands(const platform::FileTypeEntry& type, const QString& pathToApp) {
  QString commands;
  for (const platform::FileTypeVerb& verb : type.verbs) {
    if (verb.verb.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0) continue;
    // For the verb "print", {"/usr/bin/app", "/p", "%f"} becomes "/usr/bin/app /p %1", then " /p
    // %1", then " /p ", and is added as "print|/p ,". The text does not say on which side the file
    // stood; ParamPos decides that when writing.
    QString command = commandLine(verb.command);
    if (!pathToApp.isEmpty() && command.contains(pathToApp)) command.remove(0, pathToApp.size());
    if (const qsizetype file = command.indexOf(QLatin1String("%1")); file >= 0) command.remove(file, 2);
    commands += verb.verb + QLatin1Char('|') + trimLeft(command) + QLatin1Char(',');
  }
  return commands;
}

} // namespace

TATShell::TATShell(QObject* owner) : QObject(owner) {}

// An unknown extension empties the properties, so set the extension before filling them in.
void TATShell::SetExtension(const QString& extension) {
  extension_ = extension;
  LoadFromRegistry();
}

// ParamPos and extension_ keep their values: the first is no part of the stored association, the
// second is the name just looked up.
void TATShell::clearAssociation() {
  KeyName.clear();
  IconPath.clear();
  PathToApp.clear();
  TypeName.clear();
  ShellCommands.clear();
  QuickView = false;
  ShowInNew = false;
}

bool TATShell::LoadFromRegistry() {
  extension_ = normalisedExtension(extension_);
  const std::optional<platform::ExtensionEntry> link = platform::readExtension(extension_);
  if (!link) {
    clearAssociation();
    return false;
  }
  // A link whose type cannot be read still counts as registered: the result is true and KeyName is
  // set, but the texts taken from the type are empty.
  KeyName = link->typeKey;
  const std::optional<platform::FileTypeEntry> type = platform::readFileType(KeyName);
  IconPath = type ? type->icon : QString();
  PathToApp = type && !type->openCommand.isEmpty() ? type->openCommand.first() : QString();
  TypeName = type ? type->description : QString();
  QuickView = type && type->quickView;
  ShowInNew = !link->newFileTemplate.isEmpty();
  ShellCommands = type ? readShellCommands(*type, PathToApp) : QString();
  return true;
}

// Apart from normalising extension_ it leaves the properties alone, so unsaved edits survive the
// call.
void TATShell::GetRegisteredApp(QString& program) {
  extension_ = normalisedExtension(extension_);
  program.clear();
  const std::optional<platform::ExtensionEntry> link = platform::readExtension(extension_);
  if (!link || link->typeKey.isEmpty()) return;
  const std::optional<platform::FileTypeEntry> type = platform::readFileType(link->typeKey);
  if (!type) return;
  program = type->openCommand.isEmpty() ? type->description : type->openCommand.first();
}

bool TATShell::CanRegister() const {
  // PathToApp must lead to an existing file. A bare command name is resolved against the current
  // directory, not searched for in PATH.
  return !KeyName.isEmpty() && !extension_.isEmpty() && extension_ != QLatin1String(".") && !IconPath.isEmpty() &&
         !TypeName.isEmpty() && QFileInfo(PathToApp).isFile();
}

bool TATShell::Register(bool notify) {
  if (!CanRegister()) return false;
  const bool written = writeAssociation(extension_, PathToApp, ShowInNew, TypeName, KeyName, IconPath);
  // Sent even when writing failed, since the type may already be stored when a later step fails.
  if (notify) platform::notifyFileTypesChanged();
  return written;
}

bool TATShell::writeAssociation(const QString& extension, const QString& program, bool showInNew,
                                const QString& typeName, const QString& keyName, const QString& icon) {
  const QString ext = extension.toLower();
  if (!QFileInfo(program).isFile()) {
    platform::messageBox({QCoreApplication::applicationName(), QStringLiteral("Error: Program not found: ") + program,
                          platform::MessageIcon::None, platform::MessageButtons::Ok});
    return false;
  }
  platform::FileTypeEntry type;
  type.key = keyName;
  type.description = typeName;
  type.icon = icon;
  // The program is one argument of its own, quoted as desktop files quote
  // it, so that a path with blanks or quotes still names the program.
  type.openCommand = QStringList{program, FileCode};
  type.quickView = QuickView;
  for (const QString& item : SplitCommaList(ShellCommands)) {
    const qsizetype bar = item.indexOf(QLatin1Char('|'));
    const QString verb = bar < 0 ? QString() : item.left(bar);
    if (verb.isEmpty()) continue;  // an item without a verb names no command
    // splitCommand honours the double quotes that commandLine puts round arguments with blanks, so
    // such an argument comes back in one piece.
    const QStringList parameters = QProcess::splitCommand(item.mid(bar + 1));
    QStringList command{program};
    // "print|/p," gives program, "/p", "%f" for ppBefore and program, "%f", "/p" for ppAfter.
    if (parameters.isEmpty()) command << FileCode;
    else if (ParamPos == TParamPos::ppBefore) command << parameters << FileCode;
    else command << FileCode << parameters;
    // "open" is the type's own command, as its key is in the class registry.
    if (verb.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0) {
      type.openCommand = command;
      continue;
    }
    // Verbs that differ only in case are one verb: the later item's command wins, while the
    // spelling and place of the first stay.
    auto same = std::find_if(type.verbs.begin(), type.verbs.end(), [&](const platform::FileTypeVerb& v) {
      return v.verb.compare(verb, Qt::CaseInsensitive) == 0;
    });
    if (same != type.verbs.end()) same->command = command;
    else type.verbs.push_back({verb, command});
  }

  platform::ExtensionEntry link;
  link.typeKey = keyName;
  if (showInNew) {
    // Cuts off the key of a copy: type name "Note" with "backup\.ftpc" gives "Note.ftpc". Without
    // a backslash lastIndexOf returns -1 and the whole extension is used.
    link.newFileTemplate = platform::safeBaseName(typeName + ext.mid(ext.lastIndexOf(QLatin1Char('\\')) + 1));
  } else if (const std::optional<platform::ExtensionEntry> before = platform::readExtension(ext); before && before->ours) {
    link.newFileTemplate = before->newFileTemplate;  // as the class registry keeps a "ShellNew" key
  }
  // The type goes first so that the extension does not name a type still to be written. A failed
  // step stops the later ones, but what is already written stays.
  const bool written = platform::writeFileType(type) && platform::writeExtension(ext, link);
  return written && platform::makeDefaultProgram(keyName);
}

void TATShell::Unregister(bool removeAll, bool notify) {
  if (removeAll) {
    // The type is deleted only once its extension entry is gone, so a failed deletion does not
    // leave a link to a missing type.
    if (platform::readExtension(extension_) && platform::deleteExtension(extension_) && !KeyName.isEmpty())
      platform::deleteFileType(KeyName);
  } else if (platform::readFileType(KeyName)) {
    platform::ExtensionEntry unlinked;
    if (const std::optional<platform::ExtensionEntry> before = platform::readExtension(extension_); before && before->ours)
      unlinked.newFileTemplate = before->newFileTemplate;
    platform::writeExtension(extension_, unlinked);
  }
  if (notify) platform::notifyFileTypesChanged();
}

bool TATShell::SaveToFile(const QString& fileName) {
  QByteArray record(ShellAssociationRecordSize, '\0');
  putText(record, field::KeyName, KeyName);
  putText(record, field::Extension, extension_);
  putText(record, field::IconPath, IconPath);
  putText(record, field::TypeName, TypeName);
  record[field::ShowInNew] = ShowInNew ? 1 : 0;
  putText(record, field::PathToApp, PathToApp);
  putText(record, field::ShellCommands, ShellCommands);
  record[field::ParamPos] = ParamPos == TParamPos::ppAfter ? 1 : 0;
  record[field::QuickView] = QuickView ? 1 : 0;
  // QSaveFile writes to a temporary file, so a failed open or write leaves an existing file as it
  // was.
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly) || out.write(record) != record.size() || !platform::commitWhole(out)) {
    couldNotOpen(fileName);
    return false;
  }
  return true;
}

bool TATShell::LoadFromFile(const QString& fileName) {
  QFile in(fileName);
  const QByteArray record = in.open(QIODevice::ReadOnly) ? in.read(ShellAssociationRecordSize) : QByteArray();
  // A file that holds no whole record cannot be read either.
  if (record.size() != ShellAssociationRecordSize) {
    couldNotOpen(fileName);
    return false;
  }
  KeyName = getText(record, field::KeyName);
  extension_ = getText(record, field::Extension);
  IconPath = getText(record, field::IconPath);
  TypeName = getText(record, field::TypeName);
  ShowInNew = record[field::ShowInNew] != 0;
  PathToApp = getText(record, field::PathToApp);
  ShellCommands = getText(record, field::ShellCommands);
  ParamPos = record[field::ParamPos] == 1 ? TParamPos::ppAfter : TParamPos::ppBefore;
  QuickView = record[field::QuickView] != 0;
  // Replaces the values just read with the stored association, except ParamPos and the extension,
  // and gives false when that extension is not registered.
  return LoadFromRegistry();
}

bool TATShell::CopyToKey(const QString& key) {
  // The copy is taken from the stored association, so unsaved edits to the properties are dropped
  // here.
  if (!LoadFromRegistry()) return false;
  const QString copy = key.endsWith(QLatin1Char('\\')) ? key : key + QLatin1Char('\\');
  writeAssociation(copy + extension_, PathToApp, ShowInNew, TypeName, KeyName, IconPath);
  return LoadFromRegistry();
}

bool TATShell::RestoreFromKey(const QString& key) {
  const QString plain = normalisedExtension(extension_);
  // extension_ holds the copy's name just long enough for LoadFromRegistry to fill the properties
  // from it. It must be plain again before Register, which writes under extension_.
  extension_ = (key.endsWith(QLatin1Char('\\')) ? key : key + QLatin1Char('\\')) + plain;
  const bool saved = LoadFromRegistry();
  extension_ = plain;
  if (!saved) {
    // The failed lookup emptied the properties, so those of the plain extension are loaded again.
    LoadFromRegistry();
    return false;
  }
  Register();
  return LoadFromRegistry();
}

QStringList SplitCommaList(const QString& text) {
  QStringList pieces;
  qsizetype start = 0;
  // "print|/p,edit|/e," gives two pieces and leaves start at the end of the text, so nothing is
  // added after the loop. An empty text gives no pieces.
  for (qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0; comma = text.indexOf(QLatin1Char(','), start)) {
    pieces << text.mid(start, comma - start);
    start = comma + 1;
  }
  if (start < text.size()) pieces << QString();
  return pieces;
}

QString ProgramPart(const QString& commandLine) {
  const qsizetype exe = commandLine.toUpper().indexOf(QLatin1String(".EXE"));
  // "run.exe %1" has three characters after the match and gives "run.exe"; "run.exe " has one and
  // comes back whole.
  if (exe >= 0 && commandLine.size() - (exe + 4) >= 2) return commandLine.left(exe + 4);
  return commandLine;
}
