/*
 * Installs an application-wide event filter that gives a QFileDialog, as it is polished, one
 * shared icon provider. That provider picks a regular file's icon and type name by its extension;
 * anything else goes to Qt's own provider.
 */
#include "platform/widgets/file_dialog_icons.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace platform {

namespace {

class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;

  QIcon icon(const QFileInfo& info) const override {
    // Folders, devices and missing paths are not regular files, so the base class handles them.
    if (!info.isFile()) return QFileIconProvider::icon(info);
    const QMimeType type = typeOf(info);
    // Falls back from the type's own theme icon to its generic one, then to the base class's file
    // icon.
    return QIcon::fromTheme(type.iconName(),
                            QIcon::fromTheme(type.genericIconName(), QFileIconProvider::icon(File)));
  }

  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    return typeOf(info).comment();
  }

 private:
  static QMimeType typeOf(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
};

// A dialog is polished just before it is first shown: its folder is only
// being read in the background then, and nothing was typed yet.
class FileDialogIcons : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish)
      if (auto* dialog = qobject_cast<QFileDialog*>(watched))
        if (dialog->iconProvider() != nameOnlyFileIconProvider()) dialog->setIconProvider(nameOnlyFileIconProvider());
    return false;
  }
};

} // namespace

QAbstractFileIconProvider* nameOnlyFileIconProvider() {
  static NameOnlyIconProvider provider;
  return &provider;
}

void installNameOnlyFileIcons() {
  static FileDialogIcons* installed = nullptr;
  // A call before the application exists does nothing, and a later one can still install.
  if (installed || !qApp) return;
  installed = new FileDialogIcons(qApp);
  qApp->installEventFilter(installed);
}

} // namespace platform
