/*
 * Maps option bits to browse flags, runs a modal folder picker and finds a folder that can be
 * written. Execute wraps an embedded QFileDialog in a window of its own, starts it at directory_
 * and writes the choice back there only once it is confirmed and is a folder. EnsureWritableFolder
 * builds on both: it tries a candidate, and as long as that fails takes the next one from a fresh
 * picker.
 */
#include "foundation/widgets/path_dialog.h"

#include "foundation/folder_paths.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

// The two sets of bits differ, so they go through a table: the default options 0x10 | 0x20 give
// 0x0001 | 0x0004 = 0x0005. Bits without a row are dropped.
unsigned PathBrowseFlags(TPathOptions options) {
  static const struct {
    TPathFlags flag;
    unsigned browse;
  } table[] = {
      {pfBrowseForComputer, 0x1000}, {pfBrowseForPrinter, 0x2000}, {pfDontGoBelowDomain, 0x0002},
      {pfReturnFSancestors, 0x0008}, {pfReturnOnlyFSDirs, 0x0001}, {pfStatusText, 0x0004},
  };
  unsigned flags = 0;
  for (const auto& row : table) {
    if (options & row.flag) flags |= row.browse;
  }
  return flags;
}

TPathDialog::TPathDialog(QObject* owner) : QObject(owner) {}

bool TPathDialog::Execute() {
  QDialog window(QApplication::activeWindow());
  window.setObjectName(QStringLiteral("PathDialogWindow"));
  window.setWindowTitle(QStringLiteral("Sfoglia per cartelle"));
  auto* layout = new QVBoxLayout(&window);
  if (!statusText_.isEmpty()) {
    auto* status = new QLabel(statusText_, &window);
    status->setObjectName(QStringLiteral("StatusText"));
    status->setWordWrap(true);
    status->setTextFormat(Qt::PlainText);
    layout->addWidget(status);
  }
  // Only folders of the file system can be chosen here, whatever the options
  // ask: there is no network neighbourhood or printer to browse.
  auto* dialog = new QFileDialog(&window);
  // A QFileDialog is a window even when it has a parent; as a plain widget it can sit in the
  // layout.
  dialog->setWindowFlags(Qt::Widget);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Cerca in:"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Cartella:"));
  dialog->setDirectory(QFileInfo(directory_).isDir() ? directory_ : QDir::homePath());
  layout->addWidget(dialog);
  // The buttons belong to the inner dialog, so its result has to end the outer window's exec.
  connect(dialog, &QDialog::finished, &window, &QDialog::done);
  window.resize(560, 420);

  open_ = dialog;
  const int result = window.exec();
  open_ = nullptr;
  if (result != QDialog::Accepted) return false;
  const QString chosen = dialog->selectedFiles().value(0);
  if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return false;
  QString folder = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
  directory_ = folder;
  return true;
}

// A failed mkpath needs no check of its own, as IsWritableFolder decides either way.
void EnsureWritableFolder(const QString& folder, const QString& prompt, QString& outFolder) {
  QString candidate = folder;
  while (true) {
    if (!candidate.isEmpty()) {
      QDir().mkpath(candidate);
      if (IsWritableFolder(candidate)) {
        outFolder = candidate;
        return;
      }
    }
    TPathDialog picker;
    if (!prompt.isEmpty()) picker.SetStatusText(prompt);
    if (!picker.Execute()) {
      outFolder.clear();
      return;
    }
    candidate = picker.Directory();
  }
}
