#pragma once
// The reader window's update commands (File menu), visible while the open
// document has an update folder (HasUpgradeLink):
// - "&Aggiornamento automatico..." (ReaderUpdates::AutomaticUpdate):
//   ReaderAutomaticUpdate;
// - "Aggiornamento &semiautomatico..." (ReaderUpdates::SemiAutomaticUpdate):
//   ReaderSemiAutomaticUpdate.
// The window lends the service what it needs of it through
// ReaderUpdatesWindow.

#include <QString>
#include <functional>

class QWidget;
class TAEHset;
class TInsiemeCornici;

// Empties the document, fetches the new copy of its file in the report
// window's download mode (TFErr) and opens the file, or the old copy when no
// update came, through openPublication (TMainForm.OpenPublication). A new
// copy that cannot be read, or that is cut short, is told and refused: the
// old copy comes back under the file's name.
void ReaderAutomaticUpdate(TAEHset& document, QWidget* window,
                           const std::function<void(const QString& file)>& openPublication);
void ReaderSemiAutomaticUpdate(TAEHset& document);

// The download window of an automatic update, shown modally.
void RunUpdateDownloadWindow(const QString& address, const QString& targetFile, const QString& caption,
                             QWidget* parent);

// What the update commands need of the reader's window.
struct ReaderUpdatesWindow {
  // The download window's parent.
  QWidget* Parent = nullptr;
  // The window's opening of a publication (its scheduled show follows).
  std::function<void(const QString& file)> OpenPublication;
  // The focus given back to the page's control.
  std::function<void()> Refocus;
};

class ReaderUpdates {
 public:
  ReaderUpdates(TAEHset& document, TInsiemeCornici& editor, ReaderUpdatesWindow window);

  // Nothing unless the publication names its update folder. The automatic
  // update closes the page shown before it empties the document, unless the
  // address is refused first (no web address).
  void AutomaticUpdate();
  void SemiAutomaticUpdate();

 private:
  TAEHset& document_;
  TInsiemeCornici& editor_;
  ReaderUpdatesWindow window_;
};
