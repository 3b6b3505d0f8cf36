// The album of shared objects (TFalbum) as the main window opens it: its own
// command, the page list and page deletion on its pages tab, and the link
// editing's "in the album"; and the clean-up window (TFCancella) that the
// album and other dialogs reach through DeleteAlbumObjects.

#include "dialogs/links/widgets/album_cleanup.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/hypertext_search_window.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "mainwindow/widgets/main_form.h"

#include <QPointer>
#include <memory>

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
  cleanup.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  cleanup.SetObjects(List);
  if (CleanupHook)
    CleanupHook(cleanup);
  else
    cleanup.exec();
  return 0;
}

int TMainForm::ShowAlbum(int tab, TAEHoggetto* preset) {
  AlbumHost host;
  host.Links = Following->DialogHost();
  host.Links.ShowPage = [this](int page) { Editor->SetMainPageNumber(page); };
  host.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& list, bool onlyUnused) {
    DeleteAlbumObjects(list, onlyUnused);
  };
  host.SetModified = [this] { SetModified(true); };
  host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  host.RefreshPage = [this] { RefreshPage(); };
  host.OpenFileHook = OpenDialogHook;
  host.ChooserRun = LinkChooserHook;
  host.CloseSearchWindow = [this] {
    if (FFricerca) FFricerca->close();
  };
  // The outside editor of an image or file: the album waits for the one it
  // started last.
  auto editorWait = std::make_shared<QPointer<TProcessWait>>();
  host.StartEditor = [editorWait](const QString& file, std::function<void()> done) {
    *editorWait = ::StartEditor(file, [done = std::move(done)](TProcessWait*) { done(); });
    return !editorWait->isNull();
  };
  host.StopWaiting = [editorWait] {
    if (*editorWait) ::StopWaiting(editorWait->data());
    *editorWait = nullptr;
  };
  host.ChooseImage = [this](QWidget* parent, TAEHoggetto*& registered) -> std::unique_ptr<TAEHoggetto> {
    registered = nullptr;
    TFimmagini chooser(mainAEHset, parent);
    Plugins->LendImagePlugins(chooser);
    chooser.Mode = 2;
    chooser.OnHelp = [this] { Help->ShowHelp(); };
    const int result = ImageChooserHook ? ImageChooserHook(chooser) : chooser.exec();
    if (result != 1 || !chooser.ChosenImage) return nullptr;
    std::unique_ptr<TAEHoggetto> fresh = chooser.ReleaseChosen(chooser.ChosenImage);
    if (!fresh) registered = chooser.ChosenImage;
    return fresh;
  };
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
