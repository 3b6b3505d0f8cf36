// Arbitrary bytes as an install list: the builder's and the installer's
// readings must cope, every path they hand on must stay below its folder, and
// the builder's settings written back must read back the same.

#include "foundation/install_list.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

namespace {

// Aborting makes a broken rule show up as a crash to the fuzzer, and unlike assert it still works
// when NDEBUG is defined.
void check(bool condition) {
  if (!condition) std::abort();
}

// Splits at "/" and compares whole parts, so "a/../b" fails while "a..b/c" passes. An empty path
// passes too, so callers that need a name test for that themselves.
bool confined(const QString& path) {
  if (path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))) return false;
  for (const QString& part : path.split(QLatin1Char('/')))
    if (part == QLatin1String("..")) return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallList list = InstallList::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  list.title();
  list.publicationId();
  check(!list.splashScreen().contains(QLatin1Char('/')));
  const int disks = list.diskCount();
  const int components = list.componentCount();
  check(disks >= 0 && disks <= InstallList::MaxDisks);
  check(components >= 0 && components <= InstallList::MaxComponents);
  // At most three disks are walked, which bounds the work per input. Component 0 is included: with
  // 2 components, k runs 0, 1, 2.
  for (int j = 1; j <= std::min(disks, 3); ++j)
    for (int k = 0; k <= components; ++k) {
      list.componentName(k);
      list.componentSize(k);
      for (const InstallListFile& file : list.installerFiles(j, k)) {
        check(!file.relativePath.isEmpty() && confined(file.relativePath));
        check(confined(file.sourceFolder));
      }
    }

  const CdBuilderSettings settings = list.builderSettings(QStringLiteral("/utils"));
  const CdImage image(QStringLiteral("/image"));
  for (const TDatoDir& entry : settings.entries) {
    check(entry.component >= 1 && entry.component <= InstallList::FileListSections);
    // An entry may have no target and is then skipped. The prefix test only compares text, so a
    // ".." step after the folder needs its own test.
    if (const auto target = image.entryTarget(entry.installPath))
      check(target->startsWith(image.listFolder()) && !target->contains(QLatin1String("/../")));
  }
  const QByteArray written = InstallList::builderBytes(settings);
  const CdBuilderSettings again = InstallList::fromBytes(written).builderSettings(QStringLiteral("/utils"));
  // Must precede the loop, which indexes both lists by the size of the second.
  check(again.entries.size() == settings.entries.size());
  for (size_t i = 0; i < again.entries.size(); ++i) check(again.entries[i].component == settings.entries[i].component);
  check(again.title == settings.title && again.lancia == settings.lancia && again.files.readme == settings.files.readme);
  check(again.componentNames == settings.componentNames);
  return 0;
}
