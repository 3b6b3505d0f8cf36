#include "reader/uninstaller.h"

#include "foundation/absorbed_failure.h"
#include "foundation/deinst_list.h"
#include "foundation/file_type_registration.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "platform/desktop_integration.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
const QString WindowsKey = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\");
const QString InstalledKeyPath = QStringLiteral("\\SOFTWARE\\BW\\RDBWOxel3proUM\\Installed\\");
const QString InstalledRunKeyPath = QStringLiteral("\\SOFTWARE\\BW\\RDBWOxel3proUM\\InstalledRun\\");

// Deletes the key, then each parent left without keys and values, up to the
// hive's root: settings look as they did before the installation.
void deleteKeyAndEmptyParents(platform::RegistryHive hive, QString key) {
  platform::Registry registry(hive);
  registry.deleteKey(key);
  while (key.endsWith(QLatin1Char('\\'))) key.chop(1);
  for (qsizetype cut = key.lastIndexOf(QLatin1Char('\\')); cut > 0; cut = key.lastIndexOf(QLatin1Char('\\'))) {
    key.truncate(cut);
    if (!registry.openKey(key, false)) continue;
    const bool empty = registry.getKeyNames().isEmpty() && registry.getValueNames().isEmpty();
    registry.closeKey();
    if (!empty || !registry.deleteKey(key)) return;
  }
}

// The machine's key of the installed programs' entries.
void deleteWindowsKey(const QString& subkey) {
  deleteKeyAndEmptyParents(platform::RegistryHive::LocalMachine, WindowsKey + subkey);
}

// Deletes one value of the user's settings, and the key when nothing is left
// in it.
void deleteUserValue(const QString& key, const QString& name) {
  platform::Registry registry(platform::RegistryHive::CurrentUser);
  if (!registry.openKey(key, false)) return;
  registry.deleteValue(name);
  const bool empty = registry.getKeyNames().isEmpty() && registry.getValueNames().isEmpty();
  registry.closeKey();
  if (empty) deleteKeyAndEmptyParents(platform::RegistryHive::CurrentUser, key);
}

// A name from a list that is to become one part of a key or a path: no
// separators, no "." or "..".
bool plainName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString valueOf(const QString& line, const QString& key) { return line.mid(key.size()); }

// Whether the shared list, with this installation counted out, still counts
// the file at Path for another one.
bool stillCounted(const QStringList& shared, const QString& path) {
  const QString wanted = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  for (const QString& line : shared) {
    DeinstLine parsed;
    if (!ParseDeinstLine(line, parsed) || (parsed.hasComma && parsed.count <= 0)) continue;
    if (QDir::cleanPath(QFileInfo(parsed.path).absoluteFilePath()).compare(wanted, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}
} // namespace

TDeinstaller::TDeinstaller(const QString& readerPath, const QString& identifier)
    : readerPath_(QFileInfo(readerPath).absoluteFilePath()),
      folder_(QFileInfo(readerPath).absolutePath()),
      identifier_(identifier) {}

QString TDeinstaller::PublicationListPath() const {
  return folder_ + QLatin1Char('/') + PublicationDeinstList::FileNameFor(identifier_);
}

QString TDeinstaller::SharedListPath() const { return QDir(folder_).filePath(DeinstList::FileName); }

void TDeinstaller::pause(int count) {
  if (Pause) {
    Pause(count);
    return;
  }
  SleepProcessMessages(count, 25);
}

bool TDeinstaller::belowReaderFolder(const QString& path) const {
  // Canonical paths, case kept: a folder link inside the install folder
  // leads nowhere outside it, and "PUB" is not "pub". A file that is itself
  // a link is removed as the link.
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  const QString root = QFileInfo(folder_).canonicalFilePath();
  return !root.isEmpty() && clean != QDir::cleanPath(folder_) && clean != root &&
         platform::staysInside(clean, root, false);
}

void TDeinstaller::Run() {
  try {
    DeinstList shared;
    shared.LoadFromFile(SharedListPath());
    // The identifier names the list file only when it is a plain name
    // ("/DEINST" alone names none): no other file is read or deleted. An
    // empty one would name the shared list, which is no publication's.
    const bool listNamed = !identifier_.isEmpty() && plainName(PublicationDeinstList::FileNameFor(identifier_));
    PublicationDeinstList publication;
    if (listNamed) publication.LoadFromFile(PublicationListPath());
    if (publication.Lines().isEmpty())
      ProblemList << QStringLiteral("Non riesco a trovare il file: ") + PublicationListPath();

    // Read before the folder's record may go with the last file.
    InstalledFolders record;
    record.LoadFromFile(QDir(folder_).filePath(InstalledFolders::FileName));
    const QStringList desktopMade = record.DesktopPaths();

    QString group;
    removeGroupItems(publication.Lines(), group);
    countOutFiles(shared.Lines());
    removeAssociationsAndListFiles(publication.Lines(), shared.Lines());
    if (listNamed) QFile::remove(PublicationListPath());
    // With the reader going, its temporary copy tidies the folder.
    if (SelfCopyPath.isEmpty()) tidyFolder(shared.Lines());
    if (!group.isEmpty()) {
      pause(21);
      platform::deleteProgramGroup(group);
    }
    clearRegistry();
    platform::removeDesktopLeftovers(desktopMade);
  } catch (const std::exception&) {
    absorbFailure("the uninstall goes as far as it can; what it left is in its problem list");
  }
}

void TDeinstaller::removeGroupItems(const QStringList& lines, QString& group) {
  try {
    for (const QString& line : lines) {
      if (line.startsWith(QLatin1String("extkey="))) {
        const QString program = valueOf(line, QStringLiteral("extkey="));
        if (plainName(program)) deleteWindowsKey(QStringLiteral("App Paths\\") + program);
      } else if (line.startsWith(QLatin1String("grmain="))) {
        group = valueOf(line, QStringLiteral("grmain="));
      } else if (line.startsWith(QLatin1String("grpitm="))) {
        // The desktop reads a launcher's name without blanks at either end
        // (an earlier installation recorded "Disinstalla " for a publication
        // without a title).
        const QString caption = valueOf(line, QStringLiteral("grpitm=")).trimmed();
        const QString folder = platform::programGroupFolder(group);
        if (folder.isEmpty() || caption.isEmpty()) continue;
        const QFileInfoList items =
            QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QFileInfo& item : items)
          if (platform::readShortcut(item.filePath()).name == caption) QFile::remove(item.filePath());
      }
    }
  } catch (const std::exception&) {
    absorbFailure("an error ends this step of the uninstall only");
  }
}

void TDeinstaller::removeAssociationsAndListFiles(const QStringList& lines, const QStringList& shared) {
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("extapp="))) {
      const QString value = valueOf(line, QStringLiteral("extapp="));
      const qsizetype comma = value.indexOf(QLatin1Char(','));
      if (comma <= 0) continue;
      // Another publication of the folder still counts the program: the
      // file type is its too.
      if (stillCounted(shared, value.mid(comma + 1))) continue;
      TATShell shell;
      shell.SetExtension(value.left(comma));
      QString registered;
      shell.GetRegisteredApp(registered);
      // An association that now points at another program stays.
      if (registered.compare(value.mid(comma + 1), Qt::CaseInsensitive) == 0) shell.Unregister(true, true);
    }
    // "instfl=" names the install list, which the shared list counts like
    // every installed file: its count decides, so that the list another
    // publication still holds, or the user's own file of that name (which no
    // installation wrote), stays.
  }
}

void TDeinstaller::countOutFiles(QStringList& shared) {
  for (QString& line : shared) {
    if (line.isEmpty() || !line.startsWith(QLatin1String("file="))) continue;
    const UncountedFile counted = UncountInstalledFile(line, identifier_);
    line = counted.line;
    if (counted.count != 0 || counted.path.isEmpty() || !QFileInfo::exists(counted.path)) continue;
    if (!belowReaderFolder(counted.path)) {
      KeptOutside << counted.path;
    } else if (QFileInfo(counted.path).absoluteFilePath().compare(readerPath_, Qt::CaseInsensitive) == 0) {
      QFile::remove(SharedListPath());
      copySelf();
    } else if (!QFile::remove(counted.path)) {
      ProblemList << counted.path;
    }
    if (OnFileDone) OnFileDone(counted.path);
  }
}

void TDeinstaller::tidyFolder(const QStringList& shared) {
  bool counted = false;
  for (const QString& line : shared) counted = counted || line.startsWith(QLatin1String("file="));
  const QString record = QDir(folder_).filePath(InstalledFolders::FileName);
  InstalledFolders folders;
  const bool recorded = folders.LoadFromFile(record);
  if (counted) {
    DeinstList list;
    list.Lines() = shared;
    list.SaveToFile(SharedListPath());
  } else {
    // No file of the folder is an installation's any more.
    QFile::remove(SharedListPath());
    QFile::remove(record);
  }
  folders.RemoveEmpty(folder_);
  if (counted && recorded) folders.SaveToFile(record);
}

void TDeinstaller::copySelf() {
  // A folder of its own: nobody else can have put a file under that name.
  QTemporaryDir dir(GetTempFolder() + QStringLiteral("quillory-deinst-XXXXXX"));
  dir.setAutoRemove(false);
  SelfCopyPath = dir.isValid() ? dir.filePath(QFileInfo(readerPath_).fileName()) : QString();
  pause(6);
  if (SelfCopyPath.isEmpty() || !QFile::copy(readerPath_, SelfCopyPath)) {
    if (dir.isValid()) dir.remove();
    SelfCopyPath.clear();
    ProblemList << readerPath_;
  } else {
    QFile(SelfCopyPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  pause(11);
}

void TDeinstaller::clearRegistry() {
  if (!plainName(identifier_)) return;
  deleteWindowsKey(QStringLiteral("Uninstall\\") + identifier_);
  deleteUserValue(InstalledKeyPath, identifier_);
  deleteUserValue(InstalledRunKeyPath, identifier_);
}

QString TDeinstaller::Finish() {
  for (qsizetype i = ProblemList.size() - 1; i >= 0; --i)
    if (QFile::remove(ProblemList[i])) ProblemList.removeAt(i);
  QString warning;
  const QStringList left = ProblemList + KeptOutside;
  if (!left.isEmpty())
    warning = QStringLiteral("Ci sono files che potrebbero non essere stati cancellati:\r\n") +
              left.join(QStringLiteral("\r\n"));
  if (!SelfCopyPath.isEmpty())
    platform::startProgram(SelfCopyPath, {QStringLiteral("/autodelete"), readerPath_});
  return warning;
}
