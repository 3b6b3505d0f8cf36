/*
 * Builds the controls of a folder panel on a dialog's sheet, lays them out in a grid the dialog
 * supplies and routes the button clicks. Navigation goes out through ShowFolder, GoUp and the
 * controls' own clicks, and comes back through the OnDirectoryChanged handlers to cameTo, which
 * updates the edit. Text typed in the edit moves nothing here: it is only announced through
 * OnSearch, and the host answers with ShowFolder. TreeShown picks the control to act on from live
 * visibility, so no separate mode flag has to be kept in step.
 */
#include "foundation/widgets/folder_browser.h"

#include "foundation/widgets/dir_tree.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/named_buttons.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Both the button's caption and the base name of the folders made, so a change here alters both.
const QString NewFolderName = QStringLiteral("Nuova cartella");

} // namespace

FolderBrowser::FolderBrowser(QWidget* sheet, const FolderBrowserNames& names, bool withTree) {
  FolderLabel = new QLabel(names.FolderCaption, sheet);
  Folder = new QLineEdit(sheet);
  Folder->setObjectName(QStringLiteral("Edit1"));
  FolderLabel->setBuddy(Folder);
  Search = QuietButton(sheet, "BCerca", QStringLiteral("Cerca"));
  NewFolder = QuietButton(sheet, names.NewFolder, NewFolderName);
  Up = QuietButton(sheet, names.Up, QStringLiteral("Directory precedente"));
  Reload = QuietButton(sheet, names.Reload, names.ReloadCaption);
  Open = QuietButton(sheet, names.Open, QStringLiteral("Apri cartella"));
  Types = new TQoFileComboBox(sheet);
  Types->setObjectName(QStringLiteral("QoFileComboBox1"));
  if (withTree) {
    Tree = new TQoDirTree(sheet);
    Tree->setObjectName(QStringLiteral("QoDirTree1"));
    Tree->OnDirectoryChanged = [this](QObject*) { cameTo(Tree, Tree->GetDirectory()); };
  }
  Files = new TQoFileListView(sheet);
  Files->setObjectName(QStringLiteral("QoFileListView1"));
  Files->SetViewStyle(vsReport);
  Files->SetLinkedCombo(Types);
  Types->SetLinkedFileList(Files);
  Files->OnDirectoryChanged = [this](QObject*) { cameTo(Files, Files->Directory()); };

  // OnSearch is read when the signal arrives, so the dialog may set it after construction; until
  // then Enter and the button do nothing.
  connect(Folder, &QLineEdit::returnPressed, this, [this] {
    if (OnSearch) OnSearch();
  });
  connect(Search, &QPushButton::clicked, this, [this] {
    if (OnSearch) OnSearch();
  });
  connect(NewFolder, &QPushButton::clicked, this, [this] { MakeFolder(); });
  connect(Up, &QPushButton::clicked, this, [this] { GoUp(); });
  connect(Reload, &QPushButton::clicked, this, [this] { ReloadShown(); });
  connect(Open, &QPushButton::clicked, this, [this] { OpenFolder(); });
  // Last of the sheet's children, so the controls that call back into the
  // panel go before it.
  setParent(sheet);
}

// Copies pointers only: the sheet still owns the controls. The label and the tree are not handed
// out.
void FolderBrowser::Lend(QLineEdit*& folder, QPushButton*& search, QPushButton*& newFolder, QPushButton*& up,
                         QPushButton*& reload, QPushButton*& open, TQoFileComboBox*& types,
                         TQoFileListView*& files) const {
  folder = Folder;
  search = Search;
  newFolder = NewFolder;
  up = Up;
  reload = Reload;
  open = Open;
  types = Types;
  files = Files;
}

void FolderBrowser::AddFolderRow(QGridLayout* grid, int row) const {
  grid->addWidget(FolderLabel, row, 0);
  grid->addWidget(Folder, row, 1);
  grid->addWidget(Search, row, 2);
}

void FolderBrowser::AddBrowseRows(QGridLayout* grid, int row, QLayout* area) const {
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {NewFolder, Up, Reload, Open}) buttons->addWidget(b);
  buttons->addStretch(1);
  grid->addLayout(buttons, row, 0, 1, 3);
  grid->addWidget(Types, row + 1, 0, 1, 3);
  // With row 1 the buttons take row 1, the type box row 2 and the area row 3. A caller passing its
  // own area must place the list and any tree in it. Without one both share a single cell, so
  // ShowTree has to hide one of them.
  if (area) {
    grid->addLayout(area, row + 2, 0, 1, 3);
  } else {
    if (Tree) grid->addWidget(Tree, row + 2, 0, 1, 3);
    grid->addWidget(Files, row + 2, 0, 1, 3);
  }
  grid->setRowStretch(row + 2, 1);
}

void FolderBrowser::ShowTree(bool tree) {
  if (Tree) Tree->setVisible(tree);
  Files->setVisible(!tree);
  Types->setVisible(!tree);
}

// Visibility is asked relative to the sheet, so the answer holds even before the dialog is on
// screen.
bool FolderBrowser::TreeShown() const { return Tree && Tree->isVisibleTo(Folder->parentWidget()); }

void FolderBrowser::cameTo(QWidget* control, const QString& folder) {
  // A hidden control may change folder without touching the edit, and the Computer view, whose
  // folder is empty, leaves the last path there.
  if (folder.isEmpty() || !control->isVisibleTo(Folder->parentWidget())) return;
  Folder->setText(platform::withTrailingSlash(folder));
}

void FolderBrowser::ShowFolder(const QString& folder) {
  if (TreeShown()) Tree->SetDirectory(folder);
  else Files->SetDirectory(folder);
}

void FolderBrowser::MakeFolder() {
  QString made;
  if (TreeShown()) Tree->NewFolder(NewFolderName, made);
  else Files->NewFolder(NewFolderName, made);
  // When the list made the folder, this load lists it and starts the in-place rename.
  Files->Refresh();
}

void FolderBrowser::GoUp() {
  if (!TreeShown()) {
    Files->GoUp();
    return;
  }
  QDir folder(Tree->GetDirectory());
  // At the root cdUp fails and the tree stays put, whereas the list goes on to the Computer view.
  if (folder.cdUp()) Tree->SetDirectory(folder.absolutePath());
}

void FolderBrowser::ReloadShown() {
  if (TreeShown()) Tree->Reload();
  else Files->Refresh();
}

void FolderBrowser::OpenFolder() {
  const QString folder = Folder->text().isEmpty() ? Files->Directory() : Folder->text();
  if (!folder.isEmpty()) platform::openWithDesktop(folder);
}
