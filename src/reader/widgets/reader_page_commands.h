#pragma once
// What the reader does with the page it shows: copy and select, the page's
// background copied, a picture saved where the reader chooses, the link of
// a picture, a zone or a button followed from its menu, the cover
// and summary pages, the frames view, the read-only remarks pane beside the
// page, and the zoom of the text engine. The command table calls it; the
// window lends the widgets it works and its hooks through
// ReaderPageWindow.

#include <QDialog>
#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;
class TAEHset;
class TInsiemeCornici;
class TMyyFloating;

// What the page commands need of the reader's window.
struct ReaderPageWindow {
  // The save dialog's parent.
  QWidget* Parent = nullptr;
  // The page's context menu: the picture it opened on is the one saved.
  QMenu* PageMenu = nullptr;
  // The frames view's toolbar button and menu item, which show its state.
  QAction* FramesButton = nullptr;
  QAction* FramesItem = nullptr;
  // The remarks pane and the splitter beside it.
  QPlainTextEdit* RemarksPane = nullptr;
  QWidget* RemarksSplitter = nullptr;
  // The window's hook that chooses where a file is saved in place of Qt's
  // dialog (tests): true with the chosen name.
  const std::function<bool(QString& fileName)>* SaveDialogHook = nullptr;
  // The focus given back to the page's control.
  std::function<void()> Refocus;
};

class ReaderPageCommands {
 public:
  ReaderPageCommands(TAEHset& document, TInsiemeCornici& editor, ReaderPageWindow window);

  // "&Copia", "&Seleziona tutto" (the current box), "&Seleziona brano in
  // casella" (the active box), "Copia s&fondo in cartella appunti".
  void Copy();
  void SelectText();
  void SelectBoxText();
  void CopyBackground();
  // "&Salva come..." on a picture or one of its zones (the active control,
  // else the one the page's menu opened on): its data written where the
  // reader chooses, under its own name proposed.
  void SaveImageAs();
  // "&Segui collegamento" on a picture, one of its zones or a form button
  // the page's menu opened on: the view follows its own link, as a click
  // on it does.
  void FollowLink();
  // Whether the menu opened on a linked picture or zone, or on a button.
  static bool MenuOpensOnLink(QMenu* menu);
  // "P&recedente..." on a floating frame (the one the page's menu opened on,
  // or the text it shows; else the active control): the frame shows again
  // the page it showed last.
  void FloatingBack();
  // The floating frame the menu opened on, or around the text it opened on.
  static TMyyFloating* FloatingOfMenu(QMenu* menu);

  void CoverPage();
  void SummaryPage();
  // The pages with their frame sets or alone; the button and the item show it.
  void ShowFrames(bool shown);
  // The remarks pane shown or hidden, with the page's remark.
  void ShowRemarks(bool shown);
  // The remark of the page shown (empty without a page or a remarks file).
  void ShowPageRemark();

  // The text engine's zoom in tenths (5 to 20), and the page shown again.
  void ApplyZoom(int tenths);
  void ZoomIn();
  void ZoomOut();

 private:
  TAEHset& document_;
  TInsiemeCornici& editor_;
  ReaderPageWindow window_;
};
