#include "document/handed_out_files.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>
#include <unordered_set>

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_set<QString> files;
};

Registry& registry() {
  static Registry* r = new Registry;  // lives until the process ends
  return *r;
}

// One spelling per file: the path with links resolved while the file
// exists, else the clean absolute path.
QString fileKey(const QString& path) {
  if (path.isEmpty()) return {};
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

void NoteHandedOutFile(const QString& path) {
  const QString key = fileKey(path);
  if (key.isEmpty()) return;
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  r.files.insert(key);
}

bool IsHandedOutFile(const QString& path) {
  const QString key = fileKey(path);
  if (key.isEmpty()) return false;
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  return r.files.count(key) != 0;
}

void ForgetHandedOutFiles() {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  r.files.clear();
}
