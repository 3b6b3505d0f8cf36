#include "foundation/widgets/file_dialogs.h"

#include "foundation/file_dialog_filter.h"
#include "foundation/folder_paths.h"
#include "foundation/widgets/dialog_placement.h"
#include "platform/message_box.h"
#include "platform/widgets/file_dialog_icons.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <unistd.h>

namespace {

// Qt's file dialog with the checks of the options asked through the
// program's message boxes (Qt's own overwrite question is switched off).
class FileDialogWindow : public QFileDialog {
 public:
  FileDialogWindow(QWidget* parent, bool save, TOpenOptions options)
      : QFileDialog(parent), save_(save), options_(options) {}

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder typed or chosen is opened, as the dialog does by itself.
    if (files.size() == 1 && QFileInfo(files.first()).isDir()) {
      QFileDialog::accept();
      return;
    }
    for (const QString& file : files) {
      const QFileInfo info(file);
      // Qt's own check of the length refuses without a word (Enter did
      // nothing): the author is told.
      if (save_ && refusedAsTooLong(info.fileName(), info.absolutePath())) return;
      if ((options_ & (ofPathMustExist | ofFileMustExist)) && !info.dir().exists()) {
        warn(info.fileName() + QStringLiteral("\nPercorso non trovato.\nControllare che il percorso sia corretto."));
        return;
      }
      if (!save_ && (options_ & ofFileMustExist) && !info.exists()) {
        warn(info.fileName() +
             QStringLiteral("\nFile non trovato.\nControllare che il nome del file sia corretto."));
        return;
      }
    }
    if (save_ && (options_ & ofOverwritePrompt) && files.size() == 1 && QFileInfo::exists(files.first())) {
      const int answer = platform::messageBox({windowTitle(),
                                               QFileInfo(files.first()).fileName() +
                                                   QStringLiteral(" esiste già.\nSostituirlo?"),
                                               platform::MessageIcon::Warning, platform::MessageButtons::YesNo});
      if (answer != platform::ResultYes) return;
    }
    QFileDialog::accept();
  }

 private:
  void warn(const QString& text) {
    platform::messageBox({windowTitle(), text, platform::MessageIcon::Warning, platform::MessageButtons::Ok});
  }

  // Whether a name is longer than the folder's disk takes (counted in the
  // bytes of the system's encoding); when it is, the author is told.
  bool refusedAsTooLong(const QString& name, const QString& folder) {
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    const qsizetype longest = limit > 0 ? limit : 255;
    if (QFile::encodeName(name).size() <= longest) return false;
    warn(QStringLiteral("Nome file troppo lungo (%1 caratteri).\nIl disco accetta nomi fino a %2 caratteri; le "
                        "lettere accentate contano doppio.")
             .arg(name.size())
             .arg(longest));
    return true;
  }

  bool save_;
  TOpenOptions options_;
};

// Where a dialog given no starting folder opens: the folder of the file
// chosen last (an accepted dialog moves there, unless told not to, as the
// file dialogs of Windows move the current folder), else the user's documents
// folder (the home folder when there is none): the folder the program was
// started from is no place to offer an author's files.
// It is where the chosen file is, however it was named (a whole path typed
// takes the dialog nowhere); a folder only looked into, in a dialog that was
// cancelled, changes nothing.
QString& chosenFolder() {
  static QString folder;
  return folder;
}

QString startFolder(const QString& initialDir) {
  if (!initialDir.isEmpty()) return initialDir;
  if (!chosenFolder().isEmpty() && QFileInfo(chosenFolder()).isDir()) return chosenFolder();
  return DocumentsFolder();
}

void rememberChosenFolder(const QStringList& files, TOpenOptions options) {
  if (files.isEmpty() || options.testFlag(ofNoChangeDir)) return;
  chosenFolder() = QFileInfo(files.first()).absolutePath();
}

struct FileDialogSetup {
  bool save = false;
  TOpenOptions options;
  QString filter;
  int filterIndex = 1;
  QString initialDir;
  QString title;
  QString fileName;
  QString defaultExt;
};

// Fills Qt's dialog from the component's settings; the name filters it was
// given come back for the index look-ups.
QStringList setUpDialog(QFileDialog& dialog, const FileDialogSetup& setup) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setOption(QFileDialog::DontResolveSymlinks, setup.options.testFlag(ofNoDereferenceLinks));
  // Files are typed by their names: never read only to be listed.
  dialog.setIconProvider(platform::nameOnlyFileIconProvider());
  dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (setup.save)
    dialog.setFileMode(QFileDialog::AnyFile);
  else if (setup.options & ofAllowMultiSelect)
    dialog.setFileMode(QFileDialog::ExistingFiles);
  else if (setup.options & ofFileMustExist)
    dialog.setFileMode(QFileDialog::ExistingFile);
  else
    dialog.setFileMode(QFileDialog::AnyFile);

  dialog.setWindowTitle(!setup.title.isEmpty() ? setup.title
                        : setup.save           ? QStringLiteral("Salva con nome")
                                               : QStringLiteral("Apri"));
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Cerca in:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome file:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo file:"));
  dialog.setLabelText(QFileDialog::Accept, setup.save ? QStringLiteral("Salva") : QStringLiteral("Apri"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));

  const QStringList nameFilters = QtNameFilters(setup.filter);
  if (!nameFilters.isEmpty()) {
    dialog.setNameFilters(nameFilters);
    const int index = setup.filterIndex >= 1 && setup.filterIndex <= nameFilters.size() ? setup.filterIndex : 1;
    dialog.selectNameFilter(nameFilters.at(index - 1));
  }
  dialog.setDefaultSuffix(DefaultSuffixOf(setup.defaultExt));
  if (setup.save && !nameFilters.isEmpty()) {
    // A name typed without an extension takes the chosen type's. The dialog
    // names the type as its list shows it, without the patterns.
    const QString defaultExt = setup.defaultExt;
    const auto suffixOf = [nameFilters, defaultExt](const QString& shown) {
      for (const QString& nameFilter : nameFilters)
        if (nameFilter == shown || NameFilterDescription(nameFilter) == shown)
          return SuffixForNameFilter(nameFilter, defaultExt);
      return DefaultSuffixOf(defaultExt);
    };
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixOf](const QString& shown) { dialog.setDefaultSuffix(suffixOf(shown)); });
  }
  dialog.setDirectory(startFolder(setup.initialDir));
  if (!setup.fileName.isEmpty()) dialog.selectFile(setup.fileName);
  return nameFilters;
}

} // namespace

// ---------------------------------------------------------------------------

TCommonDialogQo::TCommonDialogQo(QObject* owner) : QObject(owner) {}

void TCommonDialogQo::DoShow() {
  if (OnShow) OnShow(this);
}

void TCommonDialogQo::DoClose() {
  if (OnClose) OnClose(this);
}

bool TCommonDialogQo::TaskModalDialog(QDialog& dialog) {
  const QPointer<QWidget> active = QApplication::activeWindow();
  handle_ = &dialog;
  const bool accepted = ExecCentered(dialog, [this] { DoShow(); }) == QDialog::Accepted;
  DoClose();
  handle_ = nullptr;
  if (active) active->activateWindow();
  return accepted;
}

// ---------------------------------------------------------------------------

TQorvOpenDialog::TQorvOpenDialog(QObject* owner) : TCommonDialogQo(owner) {}

void TQorvOpenDialog::SetInitialDir(const QString& folder) {
  initialDir_ = TrimInitialDir(folder);
}

QString TQorvOpenDialog::GetFileName() const {
  if (open_) return open_->selectedFiles().value(0);
  return fileName_;
}

void TQorvOpenDialog::SetFileName(const QString& fileName) {
  fileName_ = fileName;
  if (!open_) return;
  open_->selectFile(fileName);
  // The dialog leaves the name field alone while it has the focus: the name
  // goes there all the same.
  if (auto* edit = open_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(fileName);
}

int TQorvOpenDialog::GetFilterIndex() const {
  if (open_ && !nameFilters_.isEmpty()) {
    // Qt answers the filter as listed, or (its details hidden) only its
    // description.
    const QString selected = open_->selectedNameFilter();
    qsizetype index = nameFilters_.indexOf(selected);
    for (qsizetype i = 0; index < 0 && i < nameFilters_.size(); ++i)
      if (NameFilterDescription(nameFilters_.at(i)) == selected) index = i;
    if (index >= 0) return static_cast<int>(index) + 1;
  }
  return filterIndex_;
}

void TQorvOpenDialog::GetStaticRect(QRect& rect) const {
  rect = open_ ? open_->rect() : QRect();
}

void TQorvOpenDialog::typeChanged() {
  const int index = GetFilterIndex();
  if (index == filterIndex_) return;
  filterIndex_ = index;
  if (OnTypeChange) OnTypeChange(this);
}

bool TQorvOpenDialog::Execute() {
  files_.clear();
  FileDialogWindow dialog(QApplication::activeWindow(), SaveMode(), options_);
  nameFilters_ = setUpDialog(dialog, {SaveMode(), options_, filter_, filterIndex_, initialDir_, title_, fileName_,
                                      defaultExt_});
  if (!showPlacesBar_)
    if (QWidget* sidebar = dialog.findChild<QWidget*>(QStringLiteral("sidebar"))) sidebar->hide();
  connect(&dialog, &QFileDialog::currentChanged, this, [this] {
    if (OnSelectionChange) OnSelectionChange(this);
  });
  connect(&dialog, &QFileDialog::directoryEntered, this, [this] {
    if (OnFolderChange) OnFolderChange(this);
  });
  connect(&dialog, &QFileDialog::filterSelected, this, [this] { typeChanged(); });

  open_ = &dialog;
  const bool accepted = TaskModalDialog(dialog);
  const QStringList chosen = dialog.selectedFiles();
  const int index = GetFilterIndex();
  open_ = nullptr;
  if (!accepted || chosen.isEmpty()) return false;
  rememberChosenFolder(chosen, options_);

  files_ = chosen;
  fileName_ = chosen.first();
  filterIndex_ = index;
  // No read-only box is offered, so no file comes back marked read-only.
  options_ &= ~TOpenOptions(ofReadOnly);
  options_.setFlag(ofExtensionDifferent, ExtensionDiffers(fileName_, defaultExt_));
  return true;
}

// ---------------------------------------------------------------------------

TSimpleOpenSaveCommon::TSimpleOpenSaveCommon(QObject* owner) : QObject(owner) {}

bool TSimpleOpenSaveCommon::Run(bool save) {
  // Only these options reach the simple dialogs.
  const TOpenOptions used = options_ & (ofHideReadOnly | ofFileMustExist | ofOverwritePrompt | ofNoChangeDir |
                                        ofAllowMultiSelect | ofPathMustExist);
  QWidget* owner = ownerWindow_ ? ownerWindow_->window() : nullptr;
  FileDialogWindow dialog(owner, save, used);
  setUpDialog(dialog, {save, used, filter_, 1, initialDir_, title_, fileName_, defaultExt_});
  dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  rememberChosenFolder(chosen, used);
  fileName_ = chosen.first();
  return true;
}

QStringList DroppedLocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}
