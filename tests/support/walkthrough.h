// The README's first hypertext goes through three programs, and so through
// three test executables: the authoring program's tests make it and its CD
// image, the installer's tests install that image into a throwaway home,
// and the reader's tests open the installed publication. Each leaves its
// result in one folder of the build tree for the next (ctest runs them in
// that order: each later step requires the earlier one as a fixture).
#pragma once

#include "headless_browser.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>
#include <vector>

namespace walkthrough {

// The folder of the walkthrough: the hypertext "Corso.aeh" and its outputs
// ("Corso-sito", "Corso.pdf", "Corso-cd").
inline QString folder() { return QStringLiteral(QUILLORY_WALKTHROUGH_DIR); }
inline QString cdImage() { return folder() + QStringLiteral("/Corso-cd"); }
// The throwaway home the installer installs into.
inline QString home() { return folder() + QStringLiteral("/home"); }

// While it lives, the process's home, its desktop folders and the
// programs' settings are those of the walkthrough's home: the installer's
// test installs there, and the reader's test finds there what it installed.
class InHome {
 public:
  InHome() {
    const QString root = home();
    const std::pair<const char*, QString> places[] = {
        {"HOME", root},
        {"XDG_CONFIG_HOME", root + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", root + QStringLiteral("/.local/share")},
        {"XDG_CACHE_HOME", root + QStringLiteral("/.cache")},
        {"QUILLORY_CONFIG_DIR", root + QStringLiteral("/.config/quillory")}};
    for (const auto& [name, path] : places) {
      previous_.push_back({name, qgetenv(name)});
      QDir().mkpath(path);
      qputenv(name, QFile::encodeName(path));
    }
  }
  ~InHome() {
    for (const auto& [name, value] : previous_) qputenv(name, value);
  }
  InHome(const InHome&) = delete;
  InHome& operator=(const InHome&) = delete;

 private:
  std::vector<std::pair<const char*, QByteArray>> previous_;
};

// The document a headless browser made of the local file, after its
// scripts ran; a null string when no browser is installed, an empty one
// when it did not finish.
inline QString browserDom(const QString& file) {
  testing_support::HeadlessBrowser& browser = testing_support::HeadlessBrowser::shared();
  if (!browser.installed()) return {};
  const testing_support::HeadlessBrowser::Page page = browser.load(QUrl::fromLocalFile(QDir(file).absolutePath()).toString());
  return page.finished ? page.dom : QStringLiteral("");
}

} // namespace walkthrough
