#pragma once
// The folder-browsing panel of the export and import dialogs: the folder
// edit with its caption and "Cerca" button, the row of folder buttons (a new
// folder, the folder above, reload, the folder opened on the desktop), the
// file-type box, the file list and, where the dialog asks for one, a folder
// tree shown in the list's place. Each dialog names the controls as its form
// does.
//
// Whichever of the list and the tree shows is the browse control: the folder
// buttons act on it, and each folder it comes to is written into the edit
// (with its trailing "/"). What a typed folder must be before the browse
// control goes there is the dialog's to decide (OnSearch).

#include <QObject>
#include <QString>
#include <functional>

class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TQoDirTree;
class TQoFileComboBox;
class TQoFileListView;

struct FolderBrowserNames {
  QString FolderCaption;
  const char* NewFolder;
  const char* Up;
  const char* Reload;
  QString ReloadCaption;
  const char* Open;
};

class FolderBrowser : public QObject {
  Q_OBJECT
 public:
  // The controls are made on sheet, in the order the author tabs through
  // them; the panel belongs to the sheet.
  FolderBrowser(QWidget* sheet, const FolderBrowserNames& names, bool withTree);

  QLabel* FolderLabel;
  QLineEdit* Folder;
  QPushButton *Search, *NewFolder, *Up, *Reload, *Open;
  TQoFileComboBox* Types;
  TQoFileListView* Files;
  TQoDirTree* Tree = nullptr;

  // The controls handed to the members the dialog names them by.
  void Lend(QLineEdit*& folder, QPushButton*& search, QPushButton*& newFolder, QPushButton*& up,
            QPushButton*& reload, QPushButton*& open, TQoFileComboBox*& types, TQoFileListView*& files) const;

  // Cerca, and Enter in the folder edit.
  std::function<void()> OnSearch;

  // The caption, the edit and Cerca on one row of the grid.
  void AddFolderRow(QGridLayout* grid, int row) const;
  // From row on: the folder buttons, the type box, and the browse area
  // (the list and the tree in one place when area is null), each across
  // three columns; the area's row takes what height is left.
  void AddBrowseRows(QGridLayout* grid, int row, QLayout* area = nullptr) const;

  // The tree in place of the type box and the list, or these in its place.
  void ShowTree(bool tree);
  bool TreeShown() const;
  // The browse control goes to the folder.
  void ShowFolder(const QString& folder);
  // "Nuova cartella" made in the shown folder.
  void MakeFolder();
  void GoUp();
  void ReloadShown();
  // The folder of the edit, else the list's, opened on the desktop.
  void OpenFolder();

 private:
  void cameTo(QWidget* control, const QString& folder);
};
