#include "editor/senders/curl_library.h"

#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct OpenedCurl {
  QByteArray file;
  CurlFunctions functions;
  bool loaded = false;
  QString error;
};

std::mutex curlMutex;
QByteArray curlFile = QByteArrayLiteral(QUILLORY_CURL_SONAME);
// What was loaded, by file name: kept for the life of the process, as the
// mail threads hold its functions. A library that could not be loaded is
// looked for again by the next mail.
std::map<QByteArray, std::unique_ptr<const OpenedCurl>> loadedCurls;

template <class Function>
bool resolve(void* library, const char* name, Function& function, OpenedCurl& opened) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  if (function) return true;
  opened.error = QStringLiteral("la libreria che spedisce la posta (%1) non ha la funzione %2: serve una "
                                "versione più recente di libcurl")
                     .arg(QString::fromLocal8Bit(opened.file), QString::fromLatin1(name));
  return false;
}

OpenedCurl openCurl(const QByteArray& file) {
  OpenedCurl opened;
  opened.file = file;
  // Once in use, never closed: libcurl and the libraries it brings keep
  // state of their own for the life of the process.
  void* library = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = ::dlerror();
    opened.error = QStringLiteral("la libreria che spedisce la posta (%1) non si può caricare (%2): installare libcurl")
                       .arg(QString::fromLocal8Bit(file), QString::fromLocal8Bit(reason ? reason : "?"));
    return opened;
  }
  CurlFunctions& f = opened.functions;
  decltype(&::curl_global_init) globalInit = nullptr;
  if (!resolve(library, "curl_global_init", globalInit, opened) ||
      !resolve(library, "curl_easy_init", f.easy_init, opened) ||
      !resolve(library, "curl_easy_setopt", f.easy_setopt, opened) ||
      !resolve(library, "curl_easy_perform", f.easy_perform, opened) ||
      !resolve(library, "curl_easy_getinfo", f.easy_getinfo, opened) ||
      !resolve(library, "curl_easy_strerror", f.easy_strerror, opened) ||
      !resolve(library, "curl_easy_cleanup", f.easy_cleanup, opened) ||
      !resolve(library, "curl_slist_append", f.slist_append, opened) ||
      !resolve(library, "curl_slist_free_all", f.slist_free_all, opened)) {
    // Nothing of it was called: it can go.
    ::dlclose(library);
    return opened;
  }
  // Before any other call of the library.
  globalInit(CURL_GLOBAL_DEFAULT);
  opened.loaded = true;
  return opened;
}

} // namespace

const CurlFunctions* LoadCurlLibrary(QString* error) {
  const std::lock_guard<std::mutex> lock(curlMutex);
  if (const auto known = loadedCurls.find(curlFile); known != loadedCurls.end()) return &known->second->functions;
  auto opened = std::make_unique<const OpenedCurl>(openCurl(curlFile));
  if (!opened->loaded) {
    if (error) *error = opened->error;
    return nullptr;
  }
  return &loadedCurls.emplace(curlFile, std::move(opened)).first->second->functions;
}

void SetCurlLibraryFile(const QByteArray& file) {
  const std::lock_guard<std::mutex> lock(curlMutex);
  curlFile = file;
}

QByteArray CurlLibraryFile() {
  const std::lock_guard<std::mutex> lock(curlMutex);
  return curlFile;
}
