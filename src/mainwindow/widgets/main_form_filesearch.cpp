// The main window's file search: "&Trova file..." finds a hypertext on the
// disks and opens it.

#include "dialogs/links/widgets/find_file_dialog.h"
#include "mainwindow/widgets/main_form.h"

void TMainForm::Trovafile1Click() {
  command(MainCommand::FindFile, [this] {
    const QString file = FindFileDialog(this, 0, {}, {}, FindFileHook);
    if (file.isEmpty()) return;
    // A save that was asked for and failed keeps the document: nothing opens.
    if (!Session->QuerySaveChanges()) return;
    Session->OpenFile(file, false);
  });
}
