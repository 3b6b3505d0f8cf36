#include "reader/publication_update.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/messages_and_shell.h"
#include "foundation/url_address.h"
#include "platform/code_page.h"
#include "platform/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's identity on its disk; the download puts a new file in place,
// so a file that is still the same one was not replaced.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool exists = false;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const QString& file) {
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, true};
}

// The old copy: a second name for the file where the disk allows it, else a
// copy. The publication keeps its own name all through the download, so a
// reader stopped halfway still finds it.
bool keepOldCopy(const QString& file, const QString& oldCopy) {
  if (::link(QFile::encodeName(file).constData(), QFile::encodeName(oldCopy).constData()) == 0) return true;
  return QFile::copy(file, oldCopy);
}

// The file the update replaces: a publication reached through a symbolic
// link lives where the link leads, and the download is put in place there.
// Its old copy is kept beside that file, so that it holds the old content
// rather than a second link that would lead to the new one.
QString updatedFile(const QString& file) {
  const QFileInfo info(file);
  if (!info.isSymLink()) return file;
  const QString target = info.canonicalFilePath();
  return target.isEmpty() ? file : target;
}

} // namespace

QString UpgradeLink(TAEHset& document) {
  TAEHoggetto* settings = aeh::SettingsObject(document);
  if (!settings) return {};
  const QString link = platform::toUnicode(settings->GetSetting("upgradelink"), aeh::CodePage(document)).trimmed();
  if (link.isEmpty() || link.compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0) return {};
  return link;
}

QString UpdateAddress(const QString& upgradeLink, const QString& file) {
  if (!IsWebAddress(upgradeLink)) return {};
  // The name is one segment of the address: a "#" or "?" in it would end the
  // path there, and a blank or an accented letter travels encoded.
  return upgradeLink + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(file).fileName()));
}

QString UpdateOldCopyName(const QString& file) {
  const QFileInfo info(file);
  const QDir folder = info.absoluteDir();
  for (int n = 1;; ++n) {
    const QString candidate =
        folder.filePath(QStringLiteral("old-%1-").arg(n) + info.fileName());
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

void AutomaticUpdate(const QString& file, const QString& title, const QString& upgradeLink,
                     const PublicationUpdateHost& host) {
  if (upgradeLink.isEmpty()) return;
  const QString address = UpdateAddress(upgradeLink, file);
  if (address.isEmpty()) {
    MsgError(QStringLiteral("L'indirizzo di aggiornamento non è un indirizzo web: ") + upgradeLink);
    return;
  }
  if (host.EmptyDocument) host.EmptyDocument();
  const QString target = updatedFile(file);
  const QString oldCopy = UpdateOldCopyName(target);
  const FileIdentity before = identityOf(target);
  if (!before.exists || !keepOldCopy(target, oldCopy)) {
    MsgInfo(QStringLiteral("Non riesco ad aggiornare automaticamente; proviamo il modo semi-automatico."));
    SemiAutomaticUpdate(file, upgradeLink);
    // The document was emptied to free its file: show it again, as it was.
    if (host.OpenPublication) host.OpenPublication(file);
    return;
  }
  // Whatever the download window does, the publication (new or old) is
  // opened again, so that the reader is never left with an empty document.
  const auto reopen = [&] {
    const FileIdentity now = identityOf(target);
    const bool downloaded = now.exists && !(now == before);
    QString toOpen = file;
    if (!now.exists && !QFile::rename(oldCopy, target)) {
      MsgError(QStringLiteral("Errore You may need to reinstall."));
      toOpen = oldCopy;
    }
    // Nothing came: the old copy is the publication itself, under its name.
    if (now.exists && !downloaded) QFile::remove(oldCopy);
    if (!QFileInfo::exists(toOpen)) toOpen = oldCopy;
    if (!host.OpenPublication || host.OpenPublication(toOpen) || !downloaded) return;
    // The new copy began as a hypertext does but is damaged: the reader
    // keeps the publication it had rather than an empty window and a file
    // it cannot read at its next start.
    if (!QFile::remove(target) || !QFile::rename(oldCopy, target)) {
      MsgError(QStringLiteral("Errore You may need to reinstall."));
      if (QFileInfo::exists(oldCopy)) host.OpenPublication(oldCopy);
      return;
    }
    host.OpenPublication(file);
  };
  try {
    if (host.RunDownloadWindow)
      host.RunDownloadWindow(address, target, QStringLiteral("Scaricamento update per ") + title);
  } catch (...) {
    reopen();
    throw;
  }
  reopen();
}

void SemiAutomaticUpdate(const QString& file, const QString& upgradeLink) {
  const QString address = UpdateAddress(upgradeLink, file);
  if (address.isEmpty()) {
    MsgError(QStringLiteral("L'indirizzo di aggiornamento non è un indirizzo web: ") + upgradeLink);
    return;
  }
  const QString text =
      QStringLiteral("Ora il tuo browser cercherà di scaricare il file %1 che è l'upgrade per il documento "
                     "corrente. Dovrai quindi usare File >Apri per caricarlo e vederlo. Probabilmente sarà "
                     "nella cartella \"Documenti\".")
          .arg(QFileInfo(file).fileName());
  if (MsgYesNo(text) != platform::ResultYes) return;
  platform::openWithDesktop(address);
}
