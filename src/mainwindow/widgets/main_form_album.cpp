// The album of shared objects (TFalbum) as the main window opens it: its own
// command, the page list and page deletion on its pages tab, and the link
// editing's "in the album"; and the clean-up window (TFCancella) that the
// album and other dialogs reach through DeleteAlbumObjects.

#include "dialogs/links/widgets/album_cleanup.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "document/document_container.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "mainwindow/widgets/main_form.h"

namespace {

// FIdle is 0 while a window of the album runs, and back to what it was after.
struct IdleCleared {
  explicit IdleCleared(quint8& flag) : flag_(flag), value_(flag) { flag_ = 0; }
  ~IdleCleared() { flag_ = value_; }
  IdleCleared(const IdleCleared&) = delete;
  IdleCleared& operator=(const IdleCleared&) = delete;
  quint8& flag_;
  quint8 value_;
};

} // namespace

int TMainForm::DeleteAlbumObjects(std::vector<TAEHoggetto*>& List, bool OnlyUnused) {
  IdleCleared idle(FIdle);
  TFCancella cleanup(mainAEHset, Editor, this);
  cleanup.OnlyUnused = OnlyUnused;
  cleanup.SetObjects(List);
  if (CleanupHook)
    CleanupHook(cleanup);
  else
    cleanup.exec();
  return 0;
}

int TMainForm::ShowAlbum(int tab, TAEHoggetto* preset) {
  AlbumHost host;
  host.Links = linkDialogHost();
  host.Links.ShowPage = [this](int page) { Editor->SetMainPageNumber(page); };
  host.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& list, bool onlyUnused) {
    DeleteAlbumObjects(list, onlyUnused);
  };
  host.SetModified = [this] { SetModified(true); };
  host.RefreshPage = [this] { RefreshPage(); };
  host.OpenFileHook = OpenDialogHook;
  host.ChooserRun = LinkChooserHook;
  TFalbum album(std::move(host), this);
  if (tab >= 0) album.SetTab(tab);
  album.PresetObject = preset;
  return AlbumHook ? AlbumHook(album) : album.exec();
}

void TMainForm::Albumimmaginiefiles1Click() {
  command(MainCommand::Album, [this] {
    if (LowResources(true)) return;
    RefreshPage();
    try {
      ShowAlbum(-1, nullptr);
    } catch (...) {
      absorbFailure("an album that fails leaves the document as far as it got");
    }
    refocus();
  });
}

void TMainForm::Cancellapagine1Click() {
  command(MainCommand::PageList, [this] {
    if (LowResources(true)) return;
    RefreshPage();
    ShowAlbum(TFalbum::TabPages, nullptr);
    refocus();
  });
}
