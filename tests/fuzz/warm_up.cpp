// What every fuzz target does before its first timed input, in a fuzz run and
// in the replay alike: the one-time set-up a first input would otherwise pay
// inside its time limit (the application object, the font list, the image
// plug-ins, the regular expressions of the paths a typical input takes) is
// paid here, so that a time-out names a slow input and not a busy machine.
//
// The target's entry point runs on the empty input and on the smallest few
// files of each folder named on the command line (the seeds and the corpus);
// afterwards the font list and the image formats are loaded if the target
// made an application object.

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// How many of a folder's files warm the target: the smallest, so that the
// warm-up costs little however large the corpus has grown.
constexpr std::size_t WarmingFiles = 3;
// Files larger than this never warm: they are a fuzzer's, not a seed's.
constexpr std::uintmax_t WarmingFileLimit = 64 * 1024;

void runOn(const std::vector<char>& bytes) {
  // A buffer of exactly the input's size, never null, as libFuzzer gives it.
  const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size() + 1]);
  std::copy(bytes.begin(), bytes.end(), data.get());
  LLVMFuzzerTestOneInput(data.get(), bytes.size());
}

std::vector<fs::path> smallestFiles(const fs::path& folder) {
  std::vector<std::pair<std::uintmax_t, fs::path>> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code sizeError;
    if (!it->is_regular_file(sizeError)) continue;
    const std::uintmax_t size = it->file_size(sizeError);
    if (!sizeError && size <= WarmingFileLimit) files.emplace_back(size, it->path());
  }
  std::sort(files.begin(), files.end());
  std::vector<fs::path> smallest;
  for (std::size_t i = 0; i < files.size() && i < WarmingFiles; ++i) smallest.push_back(files[i].second);
  return smallest;
}

} // namespace

// The font configuration and Qt's font database keep their caches for the
// process without a pointer the leak checker can see: what they hold at its
// end is theirs, not an input's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libQt6Gui.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  runOn({});
  for (int i = 1; i < *argc; ++i) {
    const char* arg = (*argv)[i];
    if (!arg || arg[0] == '-') continue;
    std::error_code error;
    if (!fs::is_directory(arg, error)) continue;
    for (const fs::path& file : smallestFiles(arg)) {
      std::ifstream in(file, std::ios::binary);
      runOn(std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
  }
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QFontDatabase::families();
    QImageReader::supportedImageFormats();
  }
  return 0;
}
