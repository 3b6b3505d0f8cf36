/*
 * Installs the program into the desktop and removes it again. DoInit loads the manifest of an
 * earlier install, takes a snapshot, makes the shortcuts and file types, and writes the manifest
 * before the desktop question and again at the end. DoDeinst reads that manifest back and hands it
 * to removeInstalled. Neither function returns false, so the result does not tell a caller whether
 * the work succeeded.
 */
#include "mainwindow/self_install.h"

#include "foundation/file_type_registration.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "mainwindow/start_switches.h"
#include "platform/desktop_integration.h"
#include "platform/file_types.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString InstalledProgramPath;

namespace {

const char* const GroupName = "Brenwick";
const char* const ProductName = "Quillory";

QString programPath() {
  return InstalledProgramPath.isEmpty() ? QCoreApplication::applicationFilePath() : InstalledProgramPath;
}

// The lists may already hold entries from an earlier install; a repeated install must not add them
// twice.
void appendOnce(QStringList& list, const QString& value) {
  if (!list.contains(value)) list << value;
}

// Removes the extension's present registration before writing the new one. The fields have to be
// filled in before Register is called, and its result decides whether DoInit lists the type in the
// manifest.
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

// Runs twice in a normal install, both times with the same snapshot. A manifest that cannot be
// written gives a warning and does not stop the install.
void writeManifest(InstallManifest& manifest, const InstallSnapshot& before) {
  recordInstall(manifest, before);
  if (!manifest.write())
    MsgWarning(QStringLiteral("Impossibile scrivere l'elenco dell'installazione: ") + installManifestPath());
}

} // namespace

bool DoInit() {
  // readStartSwitches sets SwitchSetup together with SwitchInit, so a start without the install
  // switch leaves here before anything is read or written.
  if (!StartupSwitches.SwitchSetup || !StartupSwitches.SwitchInit) return true;
  InstallManifest manifest;
  manifest.read();
  manifest.forgetWhatOthersTookOver();
  // Has to come before the first change below: a later snapshot would count this install's own
  // work as something that was there before.
  const InstallSnapshot before = InstallSnapshot::take();
  try {
    WriteOption(QStringLiteral("demoShown"), QStringLiteral("0"));
    WriteOption(QStringLiteral("LastFile"), QString());
    WriteOption(QStringLiteral("FolderMonitor"), QStringLiteral("0"));

    const QString program = programPath();
    const QString programName = QFileInfo(program).fileName();
    const QString product = QString::fromLatin1(ProductName);
    const QString group = QString::fromLatin1(GroupName);
    // A file of an earlier install is ours to write again; any other file of
    // the same name is left as it is.
    const QStringList own = manifest.madeFiles();

    // The program group: the program, its uninstall and its help.
    const struct {
      QString title;
      QStringList arguments;
    } items[] = {{product, {}},
                 {QStringLiteral("Disinstalla ") + product, {QStringLiteral("/DEINST")}},
                 {QStringLiteral("Guida di ") + product, {QStringLiteral("/HELP")}}};
    // The number serves only the warning: 2 is the program, 3 its uninstall, 4 its help. A failed
    // item does not stop the next one.
    int number = 2;
    for (const auto& item : items) {
      platform::Shortcut shortcut{item.title, program, item.arguments, QStringLiteral("text-html"), QString()};
      if (platform::addProgramGroupItem(group, shortcut, own).isEmpty())
        MsgWarning(QStringLiteral("Errore nel creare il menu dei programmi.  Occorre reinstallare. (%1)").arg(number));
      ++number;
    }
    appendOnce(manifest.Groups, group);

    // The document types.
    const struct {
      // For a program file named "quillory" the keys are "ftpquillory" and "quillory", so the two
      // types stay apart.
      QString extension, key, typeName;
      bool showInNew;
    } types[] = {
        {QStringLiteral(".ftpc"), QStringLiteral("ftp") + programName, QStringLiteral("Oxel FTP configuration"), false},
        {QStringLiteral(".aeh"), programName, QStringLiteral("Oxel AEH hypertext"), true}};
    for (const auto& type : types) {
      // A type that could not be registered stays out of the manifest's lists, and the other type
      // is still tried.
      if (!registerType(type.extension, type.key, type.typeName, type.showInNew)) continue;
      appendOnce(manifest.Extensions, type.extension);
      appendOnce(manifest.TypeKeys, type.key);
    }

    // Listed before the question, so that a run ended while it waits leaves
    // nothing unlisted.
    writeManifest(manifest, before);
    if (MsgYesNo(QStringLiteral("Posso aggiungere un'icona sul Desktop?")) == platform::ResultYes) {
      const QString file = platform::unusedFileName(platform::specialFolder(platform::SpecialFolder::Desktop), product,
                                                    QStringLiteral(".desktop"), own);
      // The launcher is marked only once it has been written. Without a file name, or when writing
      // fails, the install goes on without the icon and without a message.
      if (!file.isEmpty() && platform::writeShortcut(file, {product, program, {}, QStringLiteral("text-html"), QString()}))
        platform::markLauncherTrusted(file);
    }
  } catch (...) {
    MsgInfo(QStringLiteral("Warning in DoInit. Make sure you are installing with the rights to write your "
                           "desktop settings, or you may have to reinstall."));
  }
  // Whatever was done, even in part, is listed.
  try {
    // Also needed when nothing failed, because the desktop icon is made after the first write. It
    // has a try of its own so that an exception here does not leave DoInit.
    writeManifest(manifest, before);
  } catch (...) {
    MsgInfo(QStringLiteral("Warning in DoInit. The list of what was installed could not be written."));
  }
  return true;
}

bool DoDeinst() {
  try {
    InstallManifest manifest;
    const bool installed = manifest.read();
    if (MsgYesNo(QStringLiteral("Sei sicuro di voler procedere alla deinstallazione? Verranno tolti i menu, i tipi "
                                "di file e le icone che l'installazione ha creato. (") +
                 (installed ? installManifestPath() : QString()) + QStringLiteral(")")) != platform::ResultYes)
      return true;
    // Without a manifest that could be read, even a yes removes nothing, since the manifest is the
    // only record of what was made.
    if (installed) removeInstalled(manifest);
  } catch (...) {
    MsgInfo(QStringLiteral("Error in DoDeinst. Please report it."));
  }
  return true;
}
