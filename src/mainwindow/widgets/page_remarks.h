#pragma once
// The remarks panel of the authoring window: the author's note on the page
// shown, in a panel left of the editor (beside the page tree when that is
// shown), kept in the document's setting "remark" + the page's number (its
// lines ended by CR LF, in the one-line encoding of the settings). The remark
// typed is stored before the page changes, before a save and when the panel
// is hidden; an empty one removes the setting. After a load the panel opens
// by itself when the first page shown has a remark.

#include <functional>

class QAction;
class QPlainTextEdit;
class QWidget;
class TAEHset;
class TInsiemeCornici;

// What the remarks panel needs of the window.
struct PageRemarksWindow {
  TAEHset* Document = nullptr;
  TInsiemeCornici* Editor = nullptr;
  // The panel, the bar that sizes it, and the toggle item of its command.
  QPlainTextEdit* Memo = nullptr;
  QWidget* Splitter = nullptr;
  QAction* Item = nullptr;
  // The bar of the page tree (shown with the tree); nullptr: none.
  QWidget* TreeBar = nullptr;
  // A remark stored is the author's change (typed in preview too); nullptr:
  // only the document's flag tells it.
  std::function<void()> Stored = nullptr;
};

class PageRemarks {
 public:
  explicit PageRemarks(PageRemarksWindow window);
  // What other services ask of the panel is virtual: their tests record it.
  virtual ~PageRemarks() = default;
  PageRemarks(const PageRemarks&) = delete;
  PageRemarks& operator=(const PageRemarks&) = delete;

  // "A&ggiungi/Mostra commenti": the panel shown or hidden (what was typed
  // stored first), the remark of the page shown loaded.
  void Toggle();
  // The remark of the page shown into the panel; the first after a load
  // opens the panel when it has a remark and OpenOnFirstRemark asked so.
  virtual void Load();
  // The remark typed into the document, when the panel is shown and the
  // author changed it.
  void Store();
  void OpenOnFirstRemark(bool open) { pending_ = open; }
  // The author changed the remark shown since it was loaded or stored.
  bool Changed() const { return changed_; }

 private:
  // show: the panel shown (true) or hidden; load: the page's remark loaded.
  void showPanel(bool show, bool load);

  PageRemarksWindow window_;
  bool changed_ = false;
  bool pending_ = false;
  bool switching_ = false;
};
