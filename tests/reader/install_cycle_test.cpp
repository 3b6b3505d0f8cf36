// Install, reinstall and uninstall as a user does it, in a throwaway home
// that already holds the user's own files: whatever the installer asked and
// whatever the user answered, the uninstall leaves the home exactly as it
// was (every path, kind, permission, content and link compared), and the
// settings hold nothing of the publication.

#include "installer/install_procedure.h"
#include "installer/lz_expand.h"
#include "reader/reader_start.h"
#include "reader/uninstaller.h"

#include "foundation/deinst_list.h"
#include "foundation/file_type_registration.h"
#include "foundation/install_list.h"
#include "foundation/media_module_path.h"
#include "platform/desktop_integration.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int Yes = 6;
constexpr int No = 7;
constexpr int Cancel = 2;

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry below the folder, links not followed: kind, permissions,
// content digest or link target.
QStringList treeOf(const QString& root) {
  QStringList tree;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    QString line = QDir(root).relativeFilePath(info.filePath()) + QLatin1Char(' ');
    if (info.isSymLink())
      line += QStringLiteral("link -> ") + info.symLinkTarget();
    else if (info.isDir())
      line += QStringLiteral("dir %1").arg(int(info.permissions()), 0, 16);
    else
      line += QStringLiteral("file %1 ").arg(int(info.permissions()), 0, 16) +
              QString::fromLatin1(QCryptographicHash::hash(contentOf(info.filePath()), QCryptographicHash::Md5).toHex());
    tree << line;
  }
  tree.sort();
  return tree;
}

// An image of publication `id`: the reader, its icon and a welcome text in
// component 0, a hypertext with a picture in a sub-folder in component 1; every file
// of it open to everyone, as an image copied from a careless medium is.
struct Image {
  QTemporaryDir dir;
  QString f() const { return dir.path() + QStringLiteral("/cd/f/"); }
  explicit Image(const QString& id) {
    const QString list =
        QStringLiteral("[disks]\r\nn=1\r\n"
                       "[options]\r\nwelcome=welcome.txt\r\ngoodbye=goodbye.txt\r\ntitle=Corso\r\nuninst=%1\r\n"
                       "uninstDN=Corso %1\r\n"
                       "[groups]\r\ngroup=Corsi Quillory\r\nnum=1\r\nfil0=index.aeh\r\ncom0=Corso %1\r\n"
                       "[ext]\r\nnum=1\r\nf0=.aeh\r\na0=oxel3rd.exe\r\nc0=Ipertesto Quillory\r\ni0=oxel3rd.png\r\nsn0=0\r\n"
                       "[custom]\r\ncustomCB=0\r\nnum=2\r\nfil1=Ipertesti\r\n"
                       "[disco1_0]\r\nf0=welcome.txt\r\nf1=goodbye.txt\r\nf2=deinst.exe\r\nf3=oxel3rd.exe\r\n"
                       "f4=install_flash_player.exe\r\nf5=oxel3rd.png\r\nf6=quillory_media.so\r\nnum=7\r\n"
                       "[disco1_1]\r\nnum=3\r\ns0=c:\\site\\index.aeh\r\nwd0=<APPDIR>\\index.aeh\r\n"
                       "s1=+%2.htm\r\ns2=c:\\site\\img\\a.gif\r\nwd2=<APPDIR>\\img\\a.gif\r\n")
            .arg(id, id.toLower());
    writeFile(f() + QStringLiteral("install.lst"), list.toLatin1());
    writeFile(f() + QStringLiteral("welcome.txt"), "Benvenuti");  // the closing text is not carried
    writeFile(f() + QStringLiteral("oxel3rd.exe"), "reader program");
    writeFile(f() + QStringLiteral("oxel3rd.png"), "reader icon");
    writeFile(f() + QString::fromLatin1(MediaModuleFile), "media module");
    writeFile(f() + QStringLiteral("index.aeh"), "hypertext of " + id.toLatin1());
    writeFile(f() + id.toLower() + QStringLiteral(".htm"), "page of " + id.toLatin1());
    writeFile(f() + QStringLiteral("img/a.gif"), "picture");
    QDirIterator it(f(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      QFile::setPermissions(it.next(), QFileDevice::Permissions(0x7777));
  }
};

// Answers every box by its text and keeps the texts.
class Answers {
 public:
  explicit Answers(std::function<int(const QString&)> answer) : answer_(std::move(answer)) {
    previous_ = platform::setMessageResponder([this](const platform::MessageBoxRequest& request) {
      texts << request.text;
      return answer_(request.text);
    });
  }
  ~Answers() { platform::setMessageResponder(previous_); }
  QStringList texts;

 private:
  std::function<int(const QString&)> answer_;
  platform::MessageHandler previous_;
};

// A home of its own, with the desktop's folders inside it.
class ThrowawayHome {
 public:
  ThrowawayHome() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      saved_.append({name, qgetenv(name)});
    qputenv("HOME", QFile::encodeName(path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(path() + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path() + QStringLiteral("/.cache")));
    // What a user's home holds before any installation.
    for (const char* folder : {".config/autostart", ".local/share", "Music", "Pictures"})
      QDir().mkpath(path() + QLatin1Char('/') + QLatin1String(folder));
    writeFile(path() + QStringLiteral("/Documents/notes.txt"), "my notes");
  }
  ~ThrowawayHome() {
    for (const auto& [name, value] : saved_)
      qputenv(name, value);
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QList<std::pair<const char*, QByteArray>> saved_;
};

bool install(const Image& image, const QString& folder) {
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  if (!procedure.PrepareInstallFolder(folder))
    return false;
  const InstallProcedure::CopyOutcome outcome = procedure.CopyFiles();
  if (outcome != InstallProcedure::CopyOutcome::Register)
    return false;
  procedure.RegisterPublication();
  return true;
}

// The uninstall as the program group's item runs it, with the temporary
// copy's "/autodelete" after it. The running reader knows its own file by
// its real path, links resolved.
void uninstall(const QString& folder, const QString& id) {
  testing_support::LaunchRecorder launches;
  const QString installed = folder + QStringLiteral("/oxel3rd");
  const QString real = QFileInfo(installed).canonicalFilePath();
  const QString reader = real.isEmpty() ? installed : real;
  TDeinstaller deinstaller(reader, id);
  deinstaller.Pause = [](int) {};
  deinstaller.Run();
  deinstaller.Finish();
  if (deinstaller.SelfCopyPath.isEmpty())
    return;
  autoDeleteReaderCopy(reader, QStringLiteral("oxel3rd"));
  removeTemporaryReaderCopy(deinstaller.SelfCopyPath);
}

QString settingsText() {
  return QString::fromUtf8(contentOf(platform::hiveFilePath(platform::RegistryHive::CurrentUser)) +
                           contentOf(platform::hiveFilePath(platform::RegistryHive::LocalMachine)));
}

struct CycleCase {
  const char* name;
  // Makes what the user had; answers the install folder (below the home).
  std::function<QString(const QString& home)> prepare;
  // The answer to "replace a file the installation did not write?".
  int replace = No;
  bool installs = true;
  // Checks after the first installation, and work a hostile list does.
  std::function<void(const QString& home, const QString& folder)> afterInstall;
};

void checkInstalledPermissions(const QString& home, const QString& folder) {
  EXPECT_EQ(QFile::permissions(folder + QStringLiteral("/oxel3rd")), InstalledProgramPermissions);
  // The reader loads its media module from beside it.
  EXPECT_EQ(contentOf(folder + QLatin1Char('/') + QString::fromLatin1(MediaModuleFile)), "media module");
  EXPECT_EQ(QFile::permissions(folder + QStringLiteral("/img/a.gif")), InstalledFilePermissions);
  EXPECT_EQ(QFile::permissions(folder + QStringLiteral("/img")), InstalledProgramPermissions);
  EXPECT_EQ(QFile::permissions(folder + QStringLiteral("/install.lst")), InstalledFilePermissions);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/goodbye.txt")));
  EXPECT_FALSE(QFile::exists(home + QStringLiteral("/Desktop")));
}

TEST(InstallCycle, UninstallLeavesTheHomeAsItWas) {
  const std::vector<CycleCase> cases = {
      {"new folders below the documents",
       [](const QString& home) { return home + QStringLiteral("/Documents/Corsi/Corso"); }, No, true,
       checkInstalledPermissions},
      {"a folder holding same-named files, kept",
       [](const QString& home) {
         writeFile(home + QStringLiteral("/Documents/corso/index.aeh"), "mine");
         writeFile(home + QStringLiteral("/Documents/corso/install.lst"), "my list");
         writeFile(home + QStringLiteral("/Documents/corso/img/a.gif"), "my picture");
         QDir().mkpath(home + QStringLiteral("/Documents/corso/empty"));
         return home + QStringLiteral("/Documents/corso");
       },
       No, true,
       [](const QString&, const QString& folder) {
         EXPECT_EQ(contentOf(folder + QStringLiteral("/index.aeh")), QByteArray("mine"));
         DeinstList shared;
         shared.LoadFromFile(folder + QStringLiteral("/deinst.lst"));
         EXPECT_EQ(shared.CountOf(folder + QStringLiteral("/index.aeh")), 0);
         EXPECT_EQ(shared.CountOf(folder + QStringLiteral("/corso_a.htm")), 1);
       }},
      {"a folder holding same-named files, stopped",
       [](const QString& home) {
         writeFile(home + QStringLiteral("/Documents/corso/index.aeh"), "mine");
         return home + QStringLiteral("/Documents/corso");
       },
       Cancel, false, {}},
      {"the home folder itself", [](const QString& home) { return home; }, No, false, {}},
      {"a system folder", [](const QString&) { return QStringLiteral("/usr/share"); }, No, false, {}},
      {"a folder link leading out of the install folder",
       [](const QString& home) {
         const QString folder = home + QStringLiteral("/Documents/linked");
         QDir().mkpath(folder);
         QFile::link(home + QStringLiteral("/Pictures"), folder + QStringLiteral("/img"));
         return folder;
       },
       No, true,
       [](const QString& home, const QString&) {
         EXPECT_FALSE(QFile::exists(home + QStringLiteral("/Pictures/a.gif")));
       }},
      {"new folders reached through a link to another folder",
       [](const QString& home) {
         QDir().mkpath(home + QStringLiteral("/Reale"));
         QFile::link(home + QStringLiteral("/Reale"), home + QStringLiteral("/Documents/collegamento"));
         return home + QStringLiteral("/Documents/collegamento/Corsi/Corso");
       },
       No, true, {}},
      {"a sibling folder differing in case, and a list line through a link",
       [](const QString& home) {
         writeFile(home + QStringLiteral("/PUB/notes.txt"), "other folder");
         return home + QStringLiteral("/pub");
       },
       No, true,
       [](const QString& home, const QString& folder) {
         // Lines as a list written where names ignore case holds them, and
         // one through a link made inside the install folder.
         QFile::link(home + QStringLiteral("/PUB"), folder + QStringLiteral("/outside"));
         DeinstList shared;
         shared.LoadFromFile(folder + QStringLiteral("/deinst.lst"));
         shared.Lines() << QStringLiteral("file=") + home + QStringLiteral("/PUB/notes.txt;CORSO_A,1")
                        << QStringLiteral("file=") + folder + QStringLiteral("/outside/notes.txt;CORSO_A,1");
         shared.SaveToFile(folder + QStringLiteral("/deinst.lst"));
       }},
  };
  for (const CycleCase& row : cases) {
    SCOPED_TRACE(row.name);
    ThrowawayHome home;
    const QString folder = row.prepare(home.path());
    const QStringList before = treeOf(home.path());
    Image image(QStringLiteral("Corso_A"));
    Answers answers([&row](const QString& text) {
      if (text.startsWith(QStringLiteral("Il file")))
        return row.replace;
      if (text.startsWith(QStringLiteral("Mancano")))
        return No;  // go on without what was not installed
      return Yes;
    });
    const bool installed = install(image, folder);
    EXPECT_EQ(installed, row.installs);
    if (installed) {
      for (const QString& text : answers.texts)
        EXPECT_FALSE(text.contains(QStringLiteral("goodbye")) || text.contains(QStringLiteral("flash")))
            << text.toStdString();
      if (row.afterInstall)
        row.afterInstall(home.path(), folder);
      // Installing again counts nothing twice.
      ASSERT_TRUE(install(image, folder));
      DeinstList shared;
      shared.LoadFromFile(folder + QStringLiteral("/deinst.lst"));
      for (const QString& line : shared.Lines())
        EXPECT_TRUE(line.endsWith(QStringLiteral(",1"))) << line.toStdString();
      uninstall(folder, QStringLiteral("CORSO_A"));
      // The link the hostile list went through is no installation's: the
      // folder rightly stayed for it.
      if (QFileInfo(folder + QStringLiteral("/outside")).isSymLink()) {
        EXPECT_TRUE(QFile::remove(folder + QStringLiteral("/outside")));
        EXPECT_TRUE(QDir().rmdir(folder));
      }
    }
    EXPECT_EQ(treeOf(home.path()).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
    EXPECT_FALSE(settingsText().contains(QStringLiteral("CORSO_A"), Qt::CaseInsensitive)) << settingsText().toStdString();
  }
}

TEST(InstallCycle, OneUninstallAfterAnySequenceOfInstalls) {
  ThrowawayHome home;
  const QString folder = home.path() + QStringLiteral("/Corsi");
  const QStringList before = treeOf(home.path());
  Image a(QStringLiteral("Corso_A"));
  Image b(QStringLiteral("Corso_B"));
  Answers answers([](const QString&) { return Yes; });
  ASSERT_TRUE(install(a, folder));
  ASSERT_TRUE(install(b, folder));
  ASSERT_TRUE(install(a, folder));
  ASSERT_TRUE(install(a, folder));
  uninstall(folder, QStringLiteral("CORSO_A"));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/corso_a.htm")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/corso_b.htm")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/oxel3rd")));  // still B's
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/install.lst")));
  // So is the file type that opens B's hypertexts with it.
  TATShell shell;
  shell.SetExtension(QStringLiteral(".aeh"));
  QString program;
  shell.GetRegisteredApp(program);
  EXPECT_EQ(program, folder + QStringLiteral("/oxel3rd"));
  uninstall(folder, QStringLiteral("CORSO_B"));
  EXPECT_EQ(treeOf(home.path()).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
}

} // namespace

// A group item without a caption, or with blanks around it (a publication
// whose author left the title empty or padded): its launchers are named as
// the desktop reads them back, and the uninstall finds and removes them.
TEST(InstallCycle, LaunchersOfAnEmptyOrPaddedCaptionGoWithTheUninstall) {
  for (const QString& caption : {QStringLiteral(""), QStringLiteral("\"  Corso  \"")}) {
    SCOPED_TRACE(caption.toStdString());
    ThrowawayHome home;
    const QString folder = home.path() + QStringLiteral("/Corsi/Corso");
    const QStringList before = treeOf(home.path());
    Image image(QStringLiteral("Corso_A"));
    const QString listPath = image.f() + QStringLiteral("install.lst");
    QByteArray list = contentOf(listPath);
    list.replace("com0=Corso Corso_A", "com0=" + caption.toLatin1());
    writeFile(listPath, list);
    Answers answers([](const QString&) { return Yes; });
    ASSERT_TRUE(install(image, folder));
    const QDir group(platform::programGroupFolder(QStringLiteral("Corsi Quillory")));
    QStringList names;
    for (const QString& file : group.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name))
      names << platform::readShortcut(group.filePath(file)).name;
    const QString shown = caption.isEmpty() ? QStringLiteral("index") : QStringLiteral("Corso");
    names.sort();
    QStringList expected{shown, UninstallItemPrefix + shown};
    expected.sort();
    EXPECT_EQ(names, expected);
    uninstall(folder, QStringLiteral("CORSO_A"));
    EXPECT_EQ(treeOf(home.path()).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
  }
}
