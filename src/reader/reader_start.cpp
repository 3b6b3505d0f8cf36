/*
 * Turns the start parameters into a mode, a file and pages, and does the file work that some
 * starts need. readReaderStart picks the mode; for a normal show, chooseStartFile resolves the
 * name that startFileParameter puts together, and the texts from startPageParameters fit
 * startPageAddress. For "/autodelete", autoDeleteReaderCopy takes the DeletePath read here, and
 * removeTemporaryReaderCopy clears away the copy that did the work. Failed deletions are not
 * reported.
 */
#include "reader/reader_start.h"

#include "foundation/deinst_list.h"
#include "foundation/messages_and_shell.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool regularFileExists(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.exists() && info.isFile();
}

// A switch is "/" and a word ("/X", "/PAGE=intro"); a parameter with a
// second "/" is a path of this system ("/home/anna/libro.aeh").
bool isSwitch(const QString& parameter) {
  if (!parameter.startsWith(QLatin1Char('/'))) return false;
  return parameter.indexOf(QLatin1Char('/'), 1) < 0 || parameter.startsWith(QLatin1String("/PAGE"), Qt::CaseInsensitive);
}

} // namespace

ReaderStart readReaderStart(const QStringList& parameters) {
  ReaderStart start;
  if (parameters.isEmpty()) return start;
  if (parameters.last() == QLatin1String("/DEINST")) {
    start.Mode = ReaderStartMode::Uninstall;
    // The identifier is the first parameter, "/DEINST" itself when it is
    // alone: an empty one would name the folder's shared list ("deinst" +
    // identifier + ".lst") as the publication's own.
    start.PublicationID = parameters.first();
    return start;
  }
  if (parameters.first() == QLatin1String("/autodelete")) {
    start.Mode = ReaderStartMode::AutoDelete;
    // Rejoins a path that arrived in pieces. "/autodelete" alone leaves an empty path, for which
    // autoDeleteReaderCopy does nothing.
    start.DeletePath = parameters.mid(1).join(QLatin1Char(' '));
  }
  return start;
}

QString startFileParameter(const QStringList& parameters) {
  qsizetype i = 0;
  while (i < parameters.size() && isSwitch(parameters[i])) ++i;
  // From "/X", "/home/anna/il", "libro.aeh", "/PAGE=intro" comes "/home/anna/il libro.aeh": the
  // loop above skips "/X", and the page switch ends the name.
  QStringList parts;
  for (; i < parameters.size(); ++i) {
    if (parameters[i].isEmpty() || isSwitch(parameters[i])) break;
    parts << parameters[i];
  }
  return parts.join(QLatin1Char(' '));
}

QStringList startPageParameters(const QStringList& parameters) {
  QStringList pages;
  for (const QString& parameter : parameters) {
    const QString upper = parameter.toUpper();
    if (!upper.startsWith(QLatin1String("/PAGE"))) continue;
    // "/PAGE=intro" yields "INTRO" and "/PAGE=" an empty text, which is kept; "/PAGE" without "="
    // yields no entry.
    const qsizetype equals = upper.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    pages << upper.mid(equals + 1).left(127);
  }
  return pages;
}

QString chooseStartFile(const QStringList& parameters, const StartFileFolders& folders) {
  const auto exists = folders.FileExists ? folders.FileExists : regularFileExists;
  const QString name = platform::nativePath(startFileParameter(parameters));
  if (!name.isEmpty()) {
    if (QDir::isAbsolutePath(name)) {
      if (exists(name)) return QDir::cleanPath(name);
    } else {
      // The current folder first (a name typed in a shell), then the program's.
      for (const QString& folder : {folders.CurrentFolder, folders.ProgramFolder}) {
        if (folder.isEmpty()) continue;
        const QString candidate = QDir::cleanPath(QDir(folder).filePath(name));
        if (exists(candidate)) return candidate;
      }
    }
  }
  // A named file that was found nowhere ends up here too, so the result can be a different
  // document from the one asked for.
  const QString first = FirstFileMatching(folders.ProgramFolder, QStringLiteral("*.aeh"));
  return first;
}

QString startPageAddress(const QString& file, const QString& page) {
  return QStringLiteral("oxel://") + file + QLatin1Char('|') + page;
}

void RemoveEmptyFolders(const QString& folder) {
  if (folder.isEmpty()) return;
  QDir dir(folder);
  if (!dir.exists()) return;
  // Symbolic links are not followed: a link to a folder elsewhere is an
  // entry of this folder, never a way out of it.
  const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
  // Subfolders go first, so that a folder holding nothing but empty ones is itself empty when its
  // turn comes.
  for (const QFileInfo& entry : entries) RemoveEmptyFolders(entry.absoluteFilePath());
  // rmdir refuses a folder that still has entries; this is what keeps folders with files or links
  // in them, without a test here.
  QDir().rmdir(dir.absolutePath());
}

void autoDeleteReaderCopy(const QString& path, const QString& readerFileName) {
  if (path.isEmpty()) return;
  const QString native = platform::nativePath(path);
  const QFileInfo info(native);
  if (info.fileName().compare(readerFileName, Qt::CaseInsensitive) != 0) return;
  QFile::remove(native);
  const QString folder = info.absolutePath();
  const QString record = QDir(folder).filePath(InstalledFolders::FileName);
  InstalledFolders folders;
  // The order matters: the record is loaded before its file is deleted, and deleted before
  // RemoveEmpty runs, because the file itself would keep the folder from being empty. Without a
  // record only the reader's own folder is tried.
  if (!folders.LoadFromFile(record)) {
    QDir().rmdir(folder);
    return;
  }
  QFile::remove(record);
  folders.RemoveEmpty(folder);
}

void removeTemporaryReaderCopy(const QString& programFile) {
  const QFileInfo program(programFile);
  const QFileInfo folder(program.absolutePath());
  // Both conditions must hold: the name starts as TDeinstaller::copySelf makes it, and the folder
  // lies directly in the temporary folder. The prefix has to stay the same in both places, or the
  // copies are left behind.
  if (!folder.fileName().startsWith(QLatin1String("quillory-deinst-")) ||
      QDir::cleanPath(folder.absolutePath()) != QDir::cleanPath(GetTempFolder()))
    return;
  QFile::remove(program.absoluteFilePath());
  QDir().rmdir(folder.absoluteFilePath());
}

std::vector<AutorunProgram> readAutorunPrograms(const QString& programFolder) {
  std::vector<AutorunProgram> programs;
  const QString fileName = QDir(programFolder).filePath(QStringLiteral("autorun.inf"));
  if (!QFileInfo::exists(fileName)) return programs;
  const platform::IniFile ini(fileName);
  const QString section = QStringLiteral("autorun");
  // Declared outside the loop because an unknown mode word takes over the value before it. Modes
  // MAXIMIZE, an unknown word and a missing key give 3, 3 and 1, since a missing key reads as
  // NORMAL.
  int show = 1;
  for (int n = 1; n <= 30; ++n) {
    const QString mode =
        ini.readString(section, QStringLiteral("cdferunmode%1").arg(n), QStringLiteral("NORMAL")).toUpper();
    // Any other value keeps the show command of the entry before.
    if (mode == QLatin1String("NORMAL")) show = 1;
    else if (mode == QLatin1String("MAXIMIZE")) show = 3;
    else if (mode == QLatin1String("MINIMIZE")) show = 7;
    const QString relative = ini.readString(section, QStringLiteral("cdferun%1").arg(n)).trimmed();
    // A gap in the numbering skips one entry and does not end the list; its mode has already been
    // applied to show.
    if (relative.isEmpty()) continue;
    const QString path = platform::confinedPath(programFolder, relative);
    if (path.isEmpty()) continue;
    programs.push_back({path, show});
  }
  return programs;
}
