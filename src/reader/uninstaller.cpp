#include "reader/uninstaller.h"

#include "foundation/deinst_list.h"
#include "foundation/file_type_registration.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "platform/desktop_integration.h"
#include "platform/process.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {
const QString WindowsKey = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\");
const QString InstalledKeyPath = QStringLiteral("\\SOFTWARE\\BW\\RDBWOxel3proUM\\Installed\\");
const QString InstalledRunKeyPath = QStringLiteral("\\SOFTWARE\\BW\\RDBWOxel3proUM\\InstalledRun\\");

// The machine's key of the installed programs' entries.
void deleteWindowsKey(const QString& subkey) {
  platform::Registry(platform::RegistryHive::LocalMachine).deleteKey(WindowsKey + subkey);
}

// A name from a list that is to become one part of a key or a path: no
// separators, no "." or "..".
bool plainName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString valueOf(const QString& line, const QString& key) { return line.mid(key.size()); }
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
  for (int i = 0; i < count; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(25);
  }
}

bool TDeinstaller::belowReaderFolder(const QString& path) const {
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  return clean.startsWith(QDir::cleanPath(folder_) + QLatin1Char('/'), Qt::CaseInsensitive);
}

void TDeinstaller::Run() {
  try {
    DeinstList shared;
    shared.LoadFromFile(SharedListPath());
    // The identifier names the list file only when it is a plain name
    // ("/DEINST" alone names none): no other file is read or deleted.
    const bool listNamed = plainName(PublicationDeinstList::FileNameFor(identifier_));
    PublicationDeinstList publication;
    if (listNamed) publication.LoadFromFile(PublicationListPath());
    if (publication.Lines().isEmpty())
      ProblemList << QStringLiteral("Non riesco a trovare il file: ") + PublicationListPath();

    QString group;
    removeGroupItems(publication.Lines(), group);
    removeAssociationsAndListFiles(publication.Lines());
    countOutFiles(shared.Lines());
    if (SelfCopyPath.isEmpty()) shared.SaveToFile(SharedListPath());
    if (listNamed) QFile::remove(PublicationListPath());
    if (RemoveEmptyFolders) RemoveEmptyFolders(folder_);
    if (!group.isEmpty()) {
      pause(21);
      platform::deleteProgramGroup(group);
    }
    clearRegistry();
  } catch (const std::exception&) {
    // The uninstall goes as far as it can; what it left is in ProblemList.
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
        const QString caption = valueOf(line, QStringLiteral("grpitm="));
        const QString folder = platform::programGroupFolder(group);
        if (folder.isEmpty()) continue;
        const QFileInfoList items =
            QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QFileInfo& item : items)
          if (platform::readShortcut(item.filePath()).name == caption) QFile::remove(item.filePath());
      }
    }
  } catch (const std::exception&) {
    // An error ends this step only.
  }
}

void TDeinstaller::removeAssociationsAndListFiles(const QStringList& lines) {
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("extapp="))) {
      const QString value = valueOf(line, QStringLiteral("extapp="));
      const qsizetype comma = value.indexOf(QLatin1Char(','));
      if (comma <= 0) continue;
      TATShell shell;
      shell.SetExtension(value.left(comma));
      QString registered;
      shell.GetRegisteredApp(registered);
      // An association that now points at another program stays.
      if (registered.compare(value.mid(comma + 1), Qt::CaseInsensitive) == 0) shell.Unregister(true, true);
    } else if (line.startsWith(QLatin1String("instfl="))) {
      const QString name = QFileInfo(valueOf(line, QStringLiteral("instfl="))).fileName();
      if (plainName(name)) QFile::remove(QDir(folder_).filePath(name));
    }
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

void TDeinstaller::copySelf() {
  SelfCopyPath = GetTempFolder() + QFileInfo(readerPath_).fileName();
  QFile::remove(SelfCopyPath);
  pause(6);
  if (!QFile::copy(readerPath_, SelfCopyPath)) {
    SelfCopyPath.clear();
    ProblemList << readerPath_;
  } else {
    QFile(SelfCopyPath).setPermissions(QFile(readerPath_).permissions());
  }
  pause(11);
}

void TDeinstaller::clearRegistry() {
  if (!plainName(identifier_)) return;
  deleteWindowsKey(QStringLiteral("Uninstall\\") + identifier_);
  WriteRegString(InstalledKeyPath, identifier_, QString());
  WriteRegString(InstalledRunKeyPath, identifier_, QString());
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
