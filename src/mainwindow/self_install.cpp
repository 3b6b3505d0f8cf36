#include "mainwindow/self_install.h"

#include "foundation/file_type_registration.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "mainwindow/start_switches.h"
#include "platform/desktop_integration.h"
#include "platform/file_types.h"
#include "platform/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString InstalledProgramPath;

namespace {

const char* const GroupName = "Brenwick";
const char* const ProductName = "Quillory";
const char* const Section = "installed";

QString programPath() {
  return InstalledProgramPath.isEmpty() ? QCoreApplication::applicationFilePath() : InstalledProgramPath;
}

QStringList readList(const platform::IniFile& ini, const char* name) {
  QStringList list;
  const int count = ini.readInteger(QString::fromLatin1(Section), QString::fromLatin1(name) + QStringLiteral("Count"), 0);
  for (int i = 0; i < count && i < 1000; ++i) {
    const QString value = ini.readString(QString::fromLatin1(Section), QString::fromLatin1(name) + QString::number(i));
    if (!value.isEmpty()) list << value;
  }
  return list;
}

void writeList(platform::IniFile& ini, const char* name, const QStringList& list) {
  ini.writeInteger(QString::fromLatin1(Section), QString::fromLatin1(name) + QStringLiteral("Count"),
                   static_cast<int>(list.size()));
  for (int i = 0; i < list.size(); ++i)
    ini.writeString(QString::fromLatin1(Section), QString::fromLatin1(name) + QString::number(i), list[i]);
}

void appendOnce(QStringList& list, const QString& value) {
  if (!list.contains(value)) list << value;
}

bool registerType(const QString& extension, const QString& key, const QString& typeName, bool showInNew) {
  TATShell shell;
  shell.SetExtension(extension);
  shell.Unregister(true, false);
  shell.SetExtension(extension);
  shell.KeyName = key;
  shell.TypeName = typeName;
  shell.PathToApp = programPath();
  shell.IconPath = QStringLiteral("text-html");
  shell.ShowInNew = showInNew;
  shell.ParamPos = TParamPos::ppBefore;
  return shell.Register();
}

} // namespace

QString installManifestPath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("quillory/install-manifest.ini"));
}

bool InstallManifest::read() {
  if (!QFileInfo::exists(installManifestPath())) return false;
  const platform::IniFile ini(installManifestPath());
  Extensions = readList(ini, "extension");
  Groups = readList(ini, "group");
  Files = readList(ini, "file");
  return true;
}

bool InstallManifest::write() const {
  QDir().mkpath(QFileInfo(installManifestPath()).path());
  QFile::remove(installManifestPath());
  platform::IniFile ini(installManifestPath());
  writeList(ini, "extension", Extensions);
  writeList(ini, "group", Groups);
  writeList(ini, "file", Files);
  return QFileInfo::exists(installManifestPath());
}

bool DoInit() {
  if (!StartupSwitches.SwitchSetup || !StartupSwitches.SwitchInit) return true;
  try {
    WriteOption(QStringLiteral("demoShown"), QStringLiteral("0"));
    WriteOption(QStringLiteral("LastFile"), QString());
    WriteOption(QStringLiteral("FolderMonitor"), QStringLiteral("0"));

    InstallManifest manifest;
    manifest.read();
    const QString program = programPath();
    const QString programName = QFileInfo(program).fileName();
    const QString product = QString::fromLatin1(ProductName);
    const QString group = QString::fromLatin1(GroupName);

    // The program group: the program, its uninstall and its help.
    const struct {
      QString title;
      QStringList arguments;
    } items[] = {{product, {}},
                 {QStringLiteral("Disinstalla ") + product, {QStringLiteral("/DEINST")}},
                 {QStringLiteral("Guida di ") + product, {QStringLiteral("/HELP")}}};
    int number = 2;
    for (const auto& item : items) {
      platform::Shortcut shortcut{item.title, program, item.arguments, QStringLiteral("text-html"), QString()};
      if (!platform::addProgramGroupItem(group, shortcut))
        MsgWarning(QStringLiteral("Errore nel creare il menu dei programmi.  Occorre reinstallare. (%1)").arg(number));
      ++number;
    }
    appendOnce(manifest.Groups, group);

    // The document types.
    if (registerType(QStringLiteral(".ftpc"), QStringLiteral("ftp") + programName,
                     QStringLiteral("Oxel FTP configuration"), false))
      appendOnce(manifest.Extensions, QStringLiteral(".ftpc"));
    if (registerType(QStringLiteral(".aeh"), programName, QStringLiteral("Oxel AEH hypertext"), true)) {
      appendOnce(manifest.Extensions, QStringLiteral(".aeh"));
      platform::makeDefaultProgram(programName);
    }
    manifest.write();

    if (MsgYesNo(QStringLiteral("Posso aggiungere un'icona sul Desktop?")) == 6) {
      const QString desktop = platform::specialFolder(platform::SpecialFolder::Desktop);
      if (!desktop.isEmpty()) {
        const QString file = QDir(desktop).filePath(product + QStringLiteral(".desktop"));
        if (platform::writeShortcut(file, {product, program, {}, QStringLiteral("text-html"), QString()})) {
          appendOnce(manifest.Files, file);
          manifest.write();
        }
      }
    }
  } catch (...) {
    MsgInfo(QStringLiteral("Warning in DoInit. Make sure you are installing with the rights to write your "
                           "desktop settings, or you may have to reinstall."));
  }
  return true;
}

bool DoDeinst() {
  try {
    InstallManifest manifest;
    const bool installed = manifest.read();
    if (MsgYesNo(QStringLiteral("Sei sicuro di voler procedere alla deinstallazione? Verranno tolti i menu, i tipi "
                                "di file e le icone che l'installazione ha creato. (") +
                 (installed ? installManifestPath() : QString()) + QStringLiteral(")")) != 6)
      return true;
    for (const QString& group : manifest.Groups) platform::deleteProgramGroup(group);
    for (const QString& extension : manifest.Extensions) {
      TATShell shell;
      shell.SetExtension(extension);
      shell.Unregister(true, true);
    }
    for (const QString& file : manifest.Files) {
      // Only the shortcut files install wrote: nothing else is removed.
      if (QFileInfo(file).isFile()) QFile::remove(file);
    }
    QFile::remove(installManifestPath());
  } catch (...) {
    MsgInfo(QStringLiteral("Error in DoDeinst. Please report it."));
  }
  return true;
}
