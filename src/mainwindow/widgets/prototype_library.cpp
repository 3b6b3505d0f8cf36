#include "mainwindow/widgets/prototype_library.h"

#include "converters/html_export.h"
#include "dialogs/properties/widgets/prototype_library_dialog.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "foundation/option_store.h"
#include "dialogs/properties/widgets/multimedia_dialog.h"
#include "foundation/widgets/command_table.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/insert_commands.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/property_commands.h"
#include "platform/code_page.h"
#include "platform/data_folder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

PrototypeLibrary::PrototypeLibrary(MainServices& services, TAEHset& document)
    : services_(services), document_(document) {}

TAEHset* PrototypeLibrary::Library() {
  if (!library_) Load();
  return library_.get();
}

void PrototypeLibrary::Load() {
  QString path = ReadOption(QStringLiteral("DefaultLib"));
  if (!path.endsWith(QStringLiteral(".cus"), Qt::CaseInsensitive))
    path = QDir(platform::dataFolder()).filePath(QStringLiteral("Custom/default.cus"));
  library_ = aeh::MakeDocument();
  aeh::SetUndoDeep(*library_, 0);
  path_ = path;
  if (!QFileInfo::exists(path)) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The library the program was installed with is the user's first one.
    const QString installed = HtmlTemplatePath(QStringLiteral("Custom/default.cus"));
    if (!installed.isEmpty() && QFile::copy(installed, path))
      QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
  }
  if (QFileInfo::exists(path)) {
    // A library file that cannot be read (its message told the author) is
    // left as it is: the library starts empty and without a file, so that
    // the dialog's OK asks for a name instead of saving over the author's
    // components.
    if (!aeh::LoadFromFile(*library_, path)) path_.clear();
  } else {
    aeh::New(*library_);
    // A library that cannot be written is reported by the save itself.
    aeh::SaveToFile(*library_, path, 2, 0);
  }
  takeAsSaved(path_);
}

PrototypeLibrary::FileStamp PrototypeLibrary::stampOf(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return {};
  return {info.lastModified(), info.size()};
}

QByteArray PrototypeLibrary::digestOf(const TAEHset& library) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  QBuffer copy;
  for (int kind = 0; kind < KindCountAll; ++kind) {
    for (int i = 0; i < aeh::KindCount(library, kind); ++i) {
      const TAEHoggetto* object = aeh::ObjectAt(library, kind, i);
      copy.setData(QByteArray());
      copy.open(QIODevice::WriteOnly);
      if (object) object->SaveToStream(copy);
      copy.close();
      hash.addData(copy.data());
    }
    hash.addData(QByteArrayView("|"));
  }
  return hash.result();
}

void PrototypeLibrary::takeAsSaved(const QString& path) {
  stamp_ = stampOf(path);
  saved_ = library_ ? digestOf(*library_) : QByteArray();
}

void PrototypeLibrary::Run() {
  TAEHset* library = Library();
  if (!path_.isEmpty() && stampOf(path_) != stamp_ && digestOf(*library) == saved_) {
    // Saved meanwhile by another window: OK here would write the library as
    // this window read it over the other's prototypes. A file that cannot
    // be read now leaves the library as it is.
    aeh::DocumentHandle probe = aeh::MakeDocument();
    aeh::SetUndoDeep(*probe, 0);
    if (aeh::LoadFromFile(*probe, path_) && aeh::LoadFromFile(*library, path_)) takeAsSaved(path_);
  }
  TFcustomC dialog(services_.Properties->ObjectDialogHost(), library, services_.Window->DialogParent());
  dialog.LibraryPath = path_;
  dialog.OnLibrarySaved = [this, &dialog] {
    takeAsSaved(dialog.LibraryPath);
    RebuildMenu();
  };
  dialog.FormShow();
  services_.Properties->RunObjectDialog(dialog);
  path_ = dialog.LibraryPath;
  // A dialog cancelled keeps in the library what was done before (another
  // library loaded, a prototype deleted): the quick items follow it too.
  RebuildMenu();
}

void PrototypeLibrary::RunCommand() {
  services_.Window->RunCommand(rulesOf(MainCommand::PrototypeLibrary), [this] {
    Run();
    services_.Window->Refocus();
  });
}

void PrototypeLibrary::Open(const QString& fileName) {
  // Part of the command that opened the file ("Apri...", a recent file, a
  // drop), which holds the command guard: taking it again here refused the
  // library every time.
  if (services_.Window->HelpMode()) return;
  TAEHset* library = Library();
  // A library file that cannot be read is reported and not taken: the
  // dialog's OK would save the empty library over it.
  aeh::DocumentHandle probe = aeh::MakeDocument();
  aeh::SetUndoDeep(*probe, 0);
  if (!aeh::LoadFromFile(*probe, fileName)) {
    services_.Window->Refocus();
    return;
  }
  aeh::SetAEHFileName(*library, fileName);
  path_ = fileName;
  takeAsSaved(path_);
  WriteOption(QStringLiteral("DefaultLib"), fileName);
  Run();
  services_.Window->Refocus();
}

void PrototypeLibrary::RebuildMenu() {
  if (!menu_) {
    menu_ = new QMenu(QStringLiteral("Componenti personalizzati"), services_.Window->DialogParent());
    menu_->setObjectName(QStringLiteral("PopupMenuCus"));
    // The quick items go above this separator; a menu without them shows none.
    menu_->addSeparator()->setObjectName(QStringLiteral("N60"));
    QAction* insert = menu_->addAction(QStringLiteral("&Inserisci..."));
    insert->setObjectName(QStringLiteral("MenuItem12"));
    QObject::connect(insert, &QAction::triggered, menu_, [this] { services_.Inserting->Multimedia(TFmultimedia::CustomSheet, NoRef); });
    QAction* libraryItem = menu_->addAction(QStringLiteral("Componenti &personalizzati (librerie)..."));
    QObject::connect(libraryItem, &QAction::triggered, menu_, [this] { RunCommand(); });
  }
  if (services_.Window->HelpMode()) return;
  // Every item above the last separator goes.
  const QList<QAction*> items = menu_->actions();
  qsizetype last = -1;
  for (qsizetype i = items.size() - 1; i >= 0 && last < 0; --i)
    if (items.at(i)->isSeparator()) last = i;
  for (qsizetype i = 0; i < last; ++i) {
    menu_->removeAction(items.at(i));
    delete items.at(i);
  }
  QAction* before = menu_->actions().value(0);
  TAEHset* library = Library();
  const int kind = static_cast<int>(TOggettiHel::custom);
  for (int i = 0; i < aeh::KindCount(*library, kind); ++i) {
    const TAEHoggetto* prototype = aeh::ObjectAt(*library, kind, i);
    if (!prototype || prototype->IsDeleted() || prototype->Record().u8(rec::custom::QuickAccess) != 1) continue;
    auto* item = new QAction(menuItemText(platform::toUnicode(prototype->GetName(), aeh::CodePage(document_))), menu_);
    const ObjectRef ref = prototype->GetRef();
    item->setData(ref);
    QObject::connect(item, &QAction::triggered, menu_, [this, ref] { services_.Inserting->Multimedia(TFmultimedia::CustomSheet, ref); });
    menu_->insertAction(before, item);
  }
}
