#include "reader/publication_update.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace {
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
// What the download window does with a whole download: a new file put in
// place of the target.
void putInPlace(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  ASSERT_TRUE(f.commit());
}

// The reader's side of an automatic update: records what it was asked to
// do; the download window writes what the test gives it.
struct FakeReader {
  QStringList calls;
  std::function<void(const QString& target)> download;
  // Whether the reader fails to read the file it is asked to open.
  std::function<bool(const QString& file)> unreadable;
  PublicationUpdateHost host() {
    PublicationUpdateHost h;
    h.EmptyDocument = [this] { calls << QStringLiteral("new"); };
    h.RunDownloadWindow = [this](const QString& address, const QString& target, const QString& caption) {
      calls << QStringLiteral("download ") + address + QLatin1Char(' ') + caption;
      if (download) download(target);
    };
    h.OpenPublication = [this](const QString& file) {
      calls << QStringLiteral("open ") + file;
      return !unreadable || !unreadable(file);
    };
    return h;
  }
};
} // namespace

TEST(ReaderUpdate, UpgradeLinkOfTheDocument) {
  const aeh::DocumentHandle documentHandle = aeh::MakeDocument();
  TAEHset& document = *documentHandle;
  aeh::New(document);
  EXPECT_FALSE(HasUpgradeLink(document));
  aeh::SettingsObject(document)->SetSetting("upgradelink", "http://");
  EXPECT_FALSE(HasUpgradeLink(document));
  aeh::SettingsObject(document)->SetSetting("upgradelink", "http://www.example.com/up/");
  EXPECT_EQ(UpgradeLink(document), QStringLiteral("http://www.example.com/up/"));

  EXPECT_EQ(UpdateAddress(QStringLiteral("http://www.example.com/up/"), QStringLiteral("/pub/cd/intro.aeh")),
            QStringLiteral("http://www.example.com/up/intro.aeh"));
  EXPECT_EQ(UpdateAddress(QStringLiteral("https://h/x/"), QStringLiteral("a.aeh")), QStringLiteral("https://h/x/a.aeh"));
  // The whole name reaches the server: a "#" or "?" would end the path.
  const std::pair<const char*, const char*> names[] = {{"/pub/libro #2.aeh", "libro%20%232.aeh"},
                                                       {"/pub/domande?.aeh", "domande%3F.aeh"},
                                                       {"/pub/citt\u00E0 50%.aeh", "citt%C3%A0%2050%25.aeh"},
                                                       {"/pub/a_b-c~d.aeh", "a_b-c~d.aeh"}};
  for (const auto& [file, sent] : names)
    EXPECT_EQ(UpdateAddress(QStringLiteral("http://h/up/"), QString::fromUtf8(file)),
              QStringLiteral("http://h/up/") + QLatin1String(sent))
        << file;
  for (const char* bad : {"file:///etc/", "prog:calc", "ftp://h/", "http:///x/", "nonsense"})
    EXPECT_TRUE(UpdateAddress(QString::fromUtf8(bad), QStringLiteral("a.aeh")).isEmpty()) << bad;
}

TEST(ReaderUpdate, TwoUpdatesLeaveTwoNumberedOldCopies) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("intro.aeh"));
  write(file, "QORV first");
  const QByteArray fresh = "QORV" + QByteArray(100, 'n');
  FakeReader reader;
  // While the download runs the publication is still there under its name
  // (a reader stopped now finds it at its next start).
  QByteArray duringDownload;
  reader.download = [&](const QString& target) {
    duringDownload = readAll(file);
    putInPlace(target, fresh);
  };
  testing_support::MessageScript script;

  AutomaticUpdate(file, QStringLiteral("Intro"), QStringLiteral("http://h/up/"), reader.host());
  EXPECT_EQ(reader.calls, (QStringList{QStringLiteral("new"),
                                       QStringLiteral("download http://h/up/intro.aeh Scaricamento update per Intro"),
                                       QStringLiteral("open ") + file}));
  EXPECT_EQ(duringDownload, QByteArray("QORV first"));
  EXPECT_EQ(readAll(dir.filePath(QStringLiteral("old-1-intro.aeh"))), QByteArray("QORV first"));
  EXPECT_EQ(readAll(file), fresh);

  AutomaticUpdate(file, QStringLiteral("Intro"), QStringLiteral("http://h/up/"), reader.host());
  EXPECT_EQ(readAll(dir.filePath(QStringLiteral("old-2-intro.aeh"))), fresh);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("old-1-intro.aeh"))));
  EXPECT_EQ(UpdateOldCopyName(file), dir.filePath(QStringLiteral("old-3-intro.aeh")));
  EXPECT_TRUE(script.boxes().empty());
}

TEST(ReaderUpdate, NothingDownloadedPutsTheOldCopyBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("intro.aeh"));
  write(file, "QORV mine");
  FakeReader reader;
  testing_support::MessageScript script;
  AutomaticUpdate(file, QStringLiteral("Intro"), QStringLiteral("http://h/up/"), reader.host());
  EXPECT_EQ(reader.calls.last(), QStringLiteral("open ") + file);
  EXPECT_EQ(readAll(file), QByteArray("QORV mine"));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("old-1-intro.aeh"))));

  // A download window that fails with an error still reopens the publication.
  reader.calls.clear();
  reader.download = [](const QString&) { throw std::runtime_error("window"); };
  EXPECT_THROW(AutomaticUpdate(file, QStringLiteral("Intro"), QStringLiteral("http://h/up/"), reader.host()),
               std::runtime_error);
  EXPECT_EQ(reader.calls.last(), QStringLiteral("open ") + file);
  EXPECT_EQ(readAll(file), QByteArray("QORV mine"));
}

// A download that passes for a hypertext (signature, length) but that the
// reader cannot read is no update: the publication the reader had comes back
// under its name and is shown, and no broken file is left for its next start.
TEST(ReaderUpdate, ADamagedDownloadPutsTheOldCopyBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("intro.aeh"));
  write(file, "QORV mine");
  const QByteArray damaged = "QORV" + QByteArray(100, '\xff');
  FakeReader reader;
  reader.download = [&](const QString& target) { putInPlace(target, damaged); };
  reader.unreadable = [&](const QString& name) { return readAll(name) == damaged; };
  testing_support::MessageScript script;
  AutomaticUpdate(file, QStringLiteral("Intro"), QStringLiteral("http://h/up/"), reader.host());
  EXPECT_EQ(readAll(file), QByteArray("QORV mine"));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("old-1-intro.aeh"))));
  ASSERT_FALSE(reader.calls.isEmpty());
  EXPECT_EQ(reader.calls.last(), QStringLiteral("open ") + file);
  EXPECT_TRUE(script.boxes().empty());
}

// A publication opened through a symbolic link: the download replaces the
// file the link leads to, and the old copy keeps that file's old content
// (a second link would lead to the new one). A damaged download puts the old
// content back where the link leads, so the link shows it again.
TEST(ReaderUpdate, APublicationReachedThroughALinkKeepsItsOldContent) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cd")));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("home")));
  const QString real = dir.filePath(QStringLiteral("cd/intro.aeh"));
  const QString file = dir.filePath(QStringLiteral("home/intro.aeh"));
  write(real, "QORV first");
  ASSERT_TRUE(QFile::link(real, file));
  const QByteArray fresh = "QORV" + QByteArray(100, 'n');
  const QByteArray damaged = "QORV" + QByteArray(100, '\xff');
  FakeReader reader;
  QByteArray download = fresh;
  reader.download = [&](const QString& target) { putInPlace(target, download); };
  reader.unreadable = [&](const QString& name) { return readAll(name) == damaged; };
  testing_support::MessageScript script;

  AutomaticUpdate(file, QStringLiteral("Intro"), QStringLiteral("http://h/up/"), reader.host());
  EXPECT_EQ(reader.calls.last(), QStringLiteral("open ") + file);
  EXPECT_EQ(readAll(file), fresh);
  EXPECT_TRUE(QFileInfo(file).isSymLink());
  const QStringList oldCopies = QDir(dir.path()).entryList({QStringLiteral("old-*")}) +
                                QDir(dir.filePath(QStringLiteral("cd"))).entryList({QStringLiteral("old-*")}) +
                                QDir(dir.filePath(QStringLiteral("home"))).entryList({QStringLiteral("old-*")});
  ASSERT_EQ(oldCopies, QStringList{QStringLiteral("old-1-intro.aeh")});
  EXPECT_EQ(readAll(dir.filePath(QStringLiteral("cd/old-1-intro.aeh"))), QByteArray("QORV first"));

  reader.calls.clear();
  download = damaged;
  AutomaticUpdate(file, QStringLiteral("Intro"), QStringLiteral("http://h/up/"), reader.host());
  EXPECT_EQ(reader.calls.last(), QStringLiteral("open ") + file);
  EXPECT_EQ(readAll(file), fresh);
  EXPECT_TRUE(QFileInfo(file).isSymLink());
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("cd/old-2-intro.aeh"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("home/old-2-intro.aeh"))));
  EXPECT_TRUE(script.boxes().empty());
}

TEST(ReaderUpdate, AFileThatCannotMoveFallsBackToSemiAutomatic) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("gone.aeh"));  // nothing to move
  FakeReader reader;
  testing_support::MessageScript script;
  testing_support::LaunchRecorder launcher;
  script.answer(1);  // the information's Ok
  script.answer(6);  // Yes to the browser
  AutomaticUpdate(file, QStringLiteral("T"), QStringLiteral("http://h/up/"), reader.host());
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[0].text,
            QStringLiteral("Non riesco ad aggiornare automaticamente; proviamo il modo semi-automatico."));
  EXPECT_TRUE(script.boxes()[1].text.startsWith(
      QStringLiteral("Ora il tuo browser cercherà di scaricare il file gone.aeh che è l'upgrade")));
  EXPECT_TRUE(script.boxes()[1].text.endsWith(QStringLiteral("nella cartella \"Documenti\".")));
  EXPECT_EQ(launcher.opened, QStringList{QStringLiteral("http://h/up/gone.aeh")});
  EXPECT_EQ(reader.calls, (QStringList{QStringLiteral("new"), QStringLiteral("open ") + file}));
}

TEST(ReaderUpdate, SemiAutomaticAsksAndRefusesOtherAddresses) {
  testing_support::LaunchRecorder launcher;
  {
    testing_support::MessageScript script;
    script.answer(7);
    SemiAutomaticUpdate(QStringLiteral("/p/a.aeh"), QStringLiteral("http://h/"));
    EXPECT_EQ(script.boxes().size(), 1u);
  }
  EXPECT_TRUE(launcher.opened.isEmpty());

  // An address the desktop would open as something else is never handed on,
  // and the automatic update leaves the document alone.
  testing_support::MessageScript script;
  SemiAutomaticUpdate(QStringLiteral("/p/a.aeh"), QStringLiteral("file:///etc/"));
  FakeReader reader;
  AutomaticUpdate(QStringLiteral("/p/a.aeh"), QStringLiteral("T"), QStringLiteral("file:///etc/"), reader.host());
  EXPECT_EQ(script.boxes().size(), 2u);
  EXPECT_TRUE(reader.calls.isEmpty());
  EXPECT_TRUE(launcher.opened.isEmpty());
}
