#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace platform {

bool installQtTranslations() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  const QString name = QStringLiteral("platform-qt-translations");
  if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) return true;
  // "qt_it" gathers the translations of every Qt module (qtbase_it,
  // qtmultimedia_it, ...). The language is the programs', never the desktop's.
  auto translator = std::make_unique<QTranslator>();
  translator->setObjectName(name);
  if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get()))
    return false;
  translator.release()->setParent(app);  // the application keeps it for the run
  return true;
}

} // namespace platform
