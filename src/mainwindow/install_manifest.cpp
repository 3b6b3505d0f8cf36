/*
 * Records what an install changes in the user's home and later reverses it. InstallSnapshot::take
 * lists the watched places; the caller takes one before install runs and hands it to
 * recordInstall, which takes a second, compares the two and adds the differences to the manifest.
 * write and read carry the manifest between runs as JSON. removeInstalled works from the manifest,
 * and SHA-256 digests tell it whether a file still holds what install left. In the manifest an
 * empty digest stands for a file that should be missing, a convention the recording and the
 * removing side share.
 */
#include "mainwindow/install_manifest.h"

#include "platform/desktop_integration.h"
#include "platform/file_types.h"
#include "platform/save_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Files larger than this are nothing install writes: their content is not kept.
constexpr qint64 LargestKeptFile = 8 * 1024 * 1024;

QString dataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
QString configHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }
QString desktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }
QString applicationsFolder() { return dataHome() + QStringLiteral("/applications"); }
QString manifestFolder() { return QFileInfo(installManifestPath()).path(); }

// A place install writes into; a deep one is looked at with all it holds, the
// others (the user's own folders) only one level down and without reading.
struct Place {
  QString path;
  bool deep;
};

// Files already present in a shallow place get no digest in a snapshot, so changes to them are not
// recorded; new files there are. mimeapps.list is a single file, which take() adds and then does
// not iterate.
std::vector<Place> watchedPlaces() {
  return {{applicationsFolder(), true},
          {dataHome() + QStringLiteral("/mime"), true},
          {dataHome() + QStringLiteral("/desktop-directories"), true},
          {configHome() + QStringLiteral("/menus"), true},
          {configHome() + QStringLiteral("/mimeapps.list"), true},
          {desktopFolder(), false},
          {platform::templatesFolder(), false},
          {manifestFolder(), false}};
}

// Folders uninstall keeps even when install made them and they are empty.
QStringList keptFolders() {
  return {QDir::cleanPath(desktopFolder()), QDir::cleanPath(platform::templatesFolder()),
          QDir::cleanPath(applicationsFolder()), QDir::cleanPath(QDir::homePath())};
}

QByteArray digestOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

// Hashes from the open file, so the content is not held in memory whole. A file that cannot be
// opened gives an empty array, which matches no recorded digest, so removeInstalled leaves such a
// file alone.
QByteArray fileDigest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result().toHex();
}

// isFile() follows a link to its target, so the second test is needed to keep a link from passing
// as a file install wrote.
bool isPlainFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && !info.isSymLink();
}

// exists() is false for a link whose target is missing, yet such a link still takes up the path.
bool gone(const QString& path) { return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink(); }

// The file still holds what install left in it (an empty digest: install
// removed it, and it is still missing).
bool asInstallLeftIt(const QString& path, const QByteArray& digest) {
  if (digest.isEmpty()) return gone(path);
  return isPlainFile(path) && fileDigest(path) == digest;
}

QJsonArray toJson(const QStringList& list) { return QJsonArray::fromStringList(list); }

// A missing key or a value that is no array gives an empty list; items that are not strings are
// skipped.
QStringList stringList(const QJsonValue& value) {
  QStringList list;
  for (const QJsonValue& item : value.toArray())
    if (item.isString()) list << item.toString();
  return list;
}

} // namespace

QString installManifestPath() {
  return QDir(dataHome()).filePath(QStringLiteral("quillory/install-manifest.json"));
}

// The old contents go first, so when the manifest cannot be opened the object is left empty and
// not half stale.
bool InstallManifest::read() {
  *this = InstallManifest();
  QFile file(installManifestPath());
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  Extensions = stringList(root.value(QStringLiteral("extensions")));
  TypeKeys = stringList(root.value(QStringLiteral("types")));
  Groups = stringList(root.value(QStringLiteral("groups")));
  Folders = stringList(root.value(QStringLiteral("folders")));
  for (const QJsonValue& value : root.value(QStringLiteral("files")).toArray()) {
    const QJsonObject item = value.toObject();
    const QString path = item.value(QStringLiteral("path")).toString();
    if (!path.isEmpty()) Files.push_back({path, item.value(QStringLiteral("sha256")).toString().toLatin1()});
  }
  for (const QJsonValue& value : root.value(QStringLiteral("changed")).toArray()) {
    const QJsonObject item = value.toObject();
    const QString path = item.value(QStringLiteral("path")).toString();
    if (path.isEmpty()) continue;
    Changed.push_back({path, QByteArray::fromBase64(item.value(QStringLiteral("before")).toString().toLatin1()),
                       item.value(QStringLiteral("mode")).toInt(), item.value(QStringLiteral("sha256")).toString().toLatin1()});
  }
  return true;
}

bool InstallManifest::write() const {
  QJsonArray files;
  for (const MadeFile& file : Files)
    files.append(QJsonObject{{QStringLiteral("path"), file.path}, {QStringLiteral("sha256"), QString::fromLatin1(file.digest)}});
  // The old content goes in as Base64 because a file may hold any bytes and a JSON string holds
  // text; read() decodes it.
  QJsonArray changed;
  for (const ChangedFile& file : Changed)
    changed.append(QJsonObject{{QStringLiteral("path"), file.path},
                               {QStringLiteral("before"), QString::fromLatin1(file.before.toBase64())},
                               {QStringLiteral("mode"), file.mode},
                               {QStringLiteral("sha256"), QString::fromLatin1(file.digest)}});
  const QJsonObject root{{QStringLiteral("extensions"), toJson(Extensions)}, {QStringLiteral("types"), toJson(TypeKeys)},
                         {QStringLiteral("groups"), toJson(Groups)},         {QStringLiteral("files"), files},
                         {QStringLiteral("folders"), toJson(Folders)},       {QStringLiteral("changed"), changed}};
  if (!QDir().mkpath(manifestFolder())) return false;
  QSaveFile out(installManifestPath());
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(QJsonDocument(root).toJson());
  return platform::commitWhole(out);
}

// Has to run before install writes again and before recordInstall: recordInstall takes new digests
// of the files still listed, so a template the user has filled would from then on count as
// install's own and be removed at uninstall.
void InstallManifest::forgetWhatOthersTookOver() {
  Files.erase(std::remove_if(Files.begin(), Files.end(),
                             [](const MadeFile& f) { return !asInstallLeftIt(f.path, f.digest); }),
              Files.end());
  Changed.erase(std::remove_if(Changed.begin(), Changed.end(),
                               [](const ChangedFile& f) { return !asInstallLeftIt(f.path, f.digest); }),
                Changed.end());
}

QStringList InstallManifest::madeFiles() const {
  QStringList paths;
  for (const MadeFile& file : Files) paths << file.path;
  return paths;
}

InstallSnapshot InstallSnapshot::take() {
  InstallSnapshot snapshot;
  const QString manifest = QDir::cleanPath(installManifestPath());
  const auto add = [&snapshot, &manifest](const QString& path, bool readContent) {
    if (QDir::cleanPath(path) == manifest) return;  // it lists itself in no list
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return;
    Entry entry;
    entry.folder = info.isDir() && !info.isSymLink();
    entry.mode = info.permissions().toInt();
    // An entry without a digest (shallow place, link, file over 8388608 bytes or unreadable file)
    // is never recorded as changed, as there would be no content to put back.
    if (readContent && isPlainFile(path) && info.size() <= LargestKeptFile) {
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) {
        entry.content = file.readAll();
        entry.digest = digestOf(entry.content);
      }
    }
    snapshot.entries_.insert(QDir::cleanPath(path), entry);
  };
  for (const Place& place : watchedPlaces()) {
    if (place.path.isEmpty()) continue;
    // The folders above: install may make them.
    for (QString up = QFileInfo(place.path).path(); !up.isEmpty();) {
      add(up, false);
      // Climbs to the root, whose parent is itself: a place /a/b/c adds /a/b, /a and /, then
      // stops.
      const QString parent = QFileInfo(up).path();
      if (parent == up) break;
      up = parent;
    }
    add(place.path, place.deep);
    if (!QFileInfo(place.path).isDir()) continue;
    QDirIterator it(place.path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    place.deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) add(it.next(), place.deep);
  }
  return snapshot;
}

void recordInstall(InstallManifest& manifest, const InstallSnapshot& before) {
  // Made before the second snapshot, so that a new manifest folder is seen as install's and
  // uninstall can remove it; write() would create it too late.
  QDir().mkpath(manifestFolder());
  const InstallSnapshot after = InstallSnapshot::take();
  const QStringList made = manifest.madeFiles();
  // A file already listed keeps its first saved content. If it held A before the first install, B
  // after it and C after a second, "before" stays A while the digest below moves on to C, so
  // uninstall goes back to A and not to B.
  const auto listedAsChanged = [&manifest](const QString& path) {
    return std::any_of(manifest.Changed.begin(), manifest.Changed.end(),
                       [&path](const InstallManifest::ChangedFile& f) { return f.path == path; });
  };
  // What the desktop's tools build is rebuilt, never put back.
  const auto keepsContent = [&](const QString& path, const InstallSnapshot::Entry& entry) {
    return !entry.folder && !entry.digest.isEmpty() && !platform::isFileTypeDatabaseFile(path) &&
           !made.contains(path) && !listedAsChanged(path);
  };

  for (auto it = after.entries_.begin(); it != after.entries_.end(); ++it) {
    const auto was = before.entries_.find(it.key());
    if (was == before.entries_.end()) {
      if (it->folder && !manifest.Folders.contains(it.key())) manifest.Folders << it.key();
      // The digest stays empty here; it is filled in below for old and new entries alike.
      if (!it->folder && !made.contains(it.key())) manifest.Files.push_back({it.key(), {}});
    } else if (keepsContent(was.key(), *was) && was->digest != it->digest) {
      manifest.Changed.push_back({was.key(), was->content, was->mode, {}});
    }
  }
  // Files that install removed: their digest ends up empty, which asInstallLeftIt reads as still
  // missing.
  for (auto was = before.entries_.begin(); was != before.entries_.end(); ++was) {
    if (!after.entries_.contains(was.key()) && keepsContent(was.key(), *was))
      manifest.Changed.push_back({was.key(), was->content, was->mode, {}});
  }

  // Everything listed now says what install has left.
  manifest.Files.erase(std::remove_if(manifest.Files.begin(), manifest.Files.end(),
                                      [](const InstallManifest::MadeFile& f) { return !isPlainFile(f.path); }),
                       manifest.Files.end());
  for (InstallManifest::MadeFile& file : manifest.Files) file.digest = fileDigest(file.path);
  for (InstallManifest::ChangedFile& file : manifest.Changed)
    file.digest = isPlainFile(file.path) ? fileDigest(file.path) : QByteArray();
  manifest.Folders.removeIf([](const QString& folder) { return !QFileInfo(folder).isDir(); });
}

// Works in steps whose order counts: files install made are removed, changed files are put back,
// defaults are dropped, databases rebuilt, then the manifest and the folders go. A step that fails
// is passed over and the rest still run.
void removeInstalled(const InstallManifest& manifest) {
  // Decided before anything moves: what still is as install left it.
  QSet<QString> made;
  for (const InstallManifest::MadeFile& file : manifest.Files)
    if (asInstallLeftIt(file.path, file.digest)) made.insert(file.path);
  std::vector<const InstallManifest::ChangedFile*> restorable;
  for (const InstallManifest::ChangedFile& file : manifest.Changed)
    if (asInstallLeftIt(file.path, file.digest)) restorable.push_back(&file);

  // The menu files of a group go only once the group holds no item, as
  // another program's items may have joined it.
  QStringList groupMenuFiles;
  for (const QString& group : manifest.Groups) groupMenuFiles << platform::programGroupMenuFiles(group);
  for (const QString& path : made)
    if (!groupMenuFiles.contains(path)) QFile::remove(path);
  for (const QString& group : manifest.Groups) {
    // A group folder that no longer exists counts as empty, so its menu files go as well.
    const QDir folder(platform::programGroupFolder(group));
    if (folder.exists() && !folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      continue;
    for (const QString& path : platform::programGroupMenuFiles(group))
      if (made.contains(path)) QFile::remove(path);
  }

  for (const InstallManifest::ChangedFile* file : restorable) {
    QDir().mkpath(QFileInfo(file->path).path());
    QSaveFile out(file->path);
    if (!out.open(QIODevice::WriteOnly)) continue;
    out.write(file->before);
    // The mode is set after the commit, since a file install had removed exists again only from
    // then on.
    if (platform::commitWhole(out)) QFile::setPermissions(file->path, QFile::Permissions::fromInt(file->mode));
  }

  // A list of default programs that changed since keeps its other entries.
  // Dropped after the files are put back: what a second install found in
  // the list held the first one's defaults.
  for (const QString& key : manifest.TypeKeys) platform::dropDefaultProgram(key);

  // A database that install's build made is gone with the files above;
  // the others are built again from what remains.
  using platform::FileTypeDatabase;
  for (const FileTypeDatabase database : {FileTypeDatabase::Mime, FileTypeDatabase::DesktopFiles})
    if (!made.contains(platform::fileTypeDatabaseFile(database))) platform::rebuildFileTypeDatabase(database);

  // Removed before the folders, as the manifest's own folder has to be empty for rmdir.
  QFile::remove(installManifestPath());
  QStringList folders = manifest.Folders;
  // A folder's path is longer than its parent's, so longest first empties from the inside out:
  // /a/b/c before /a/b. rmdir refuses a folder that still holds something, so one with the user's
  // files stays.
  std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  const QStringList kept = keptFolders();
  for (const QString& folder : folders)
    if (!kept.contains(QDir::cleanPath(folder))) QDir().rmdir(folder);
}
