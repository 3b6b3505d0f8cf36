/*
 * Resolves the media module's entry function once and keeps the outcome, module or error text, in
 * a single static record that both public functions read.
 */
#include "editor/widgets/media/media_engine.h"

#include "foundation/media_module_path.h"

#include <QDir>
#include <QLibrary>

namespace {

// A null module alone cannot tell "not tried yet" from "failed"; tried separates them.
struct LoadedModule {
  bool tried = false;
  MediaModule* module = nullptr;
  QString error;
};

LoadedModule& loaded() {
  static LoadedModule state;
  return state;
}

} // namespace

MediaModule* LoadedMediaModule(QString* error) {
  LoadedModule& state = loaded();
  if (!state.tried) {
    // Set before the attempt, so a failure is final for this run and later calls skip the search.
    state.tried = true;
    const QString path = FindMediaModule();
    if (path.isEmpty()) {
      state.error = QStringLiteral("Il modulo multimediale %1 non si trova accanto al programma.")
                        .arg(QString::fromLatin1(MediaModuleFile));
    } else {
      // Kept loaded: its players and widgets live until the program ends.
      QLibrary library(path);
      // Must precede resolve(), which loads the library.
      library.setLoadHints(QLibrary::PreventUnloadHint);
      using Entry = MediaModule* (*)();
      const auto entry = reinterpret_cast<Entry>(library.resolve(MediaModuleEntry));
      state.module = entry ? entry() : nullptr;
      if (!state.module)
        state.error = QStringLiteral("Il modulo multimediale %1 non si pu\u00f2 caricare: %2")
                          .arg(QDir::toNativeSeparators(path), library.errorString());
    }
  }
  // After a success this empties the caller's string.
  if (error) *error = state.error;
  return state.module;
}

// Reads the record without starting a load; also false after a failed attempt.
bool MediaModuleLoaded() { return loaded().module != nullptr; }
