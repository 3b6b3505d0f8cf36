#pragma once
// The main window's page commands: the page number box (it shows the page
// the editor shows; Enter or its spin buttons go to the number it holds,
// red when that lies past the last page slot, where a new page is made),
// page +1 and page -1 over deleted pages, a page chosen to show, new pages
// and pages pasted through the link-target chooser, and a copy of the
// selection saved as a template hypertext. Where a number leads is worked
// out by mainwindow/page_stepping.h; here the box, the editor and the
// chooser do what it says. The command table runs the commands under their
// entries' rules; the box runs under rules of its own. The window lends the
// box and what else the commands need of it through PageCommandsWindow.

#include "dialogs/links/widgets/link_dialogs.h"
#include "mainwindow/widgets/command_window.h"

#include <QString>
#include <functional>

class QWidget;
class TAEHset;
class TInsiemeCornici;
class TQoSpinEdit;

// What the page commands need of the window that runs them.
struct PageCommandsWindow : CommandRunner {
  // The page number box.
  TQoSpinEdit* PageNumber = nullptr;
  // The parent of the copy's hidden frame set and of the save dialog.
  QWidget* Parent = nullptr;
  std::function<bool()> HelpMode;
  // The link-target chooser, run modally (a test answers it).
  std::function<LinkTargetChoice(const LinkTargetRequest&)> ChooseTarget;
  // The page shown committed when the editor has changes.
  std::function<void()> CommitPage;
  std::function<void()> ShowModifiedState;
  // The open document's file name (the untitled name for a new one).
  std::function<QString()> FileName;
  // Answers the save dialog in place of showing it (tests): true with a
  // file chosen; empty: the dialog is shown.
  std::function<std::function<bool(QString& fileName, int& filterIndex)>()> SaveDialogHook;
};

class PageCommands {
 public:
  PageCommands(TInsiemeCornici& editor, TAEHset& document, PageCommandsWindow window);

  // The folder of page templates: "Templates" in the user's data folder,
  // where copies to a template go and the chooser's template tab looks.
  static QString TemplatesFolder();

  // The box shows the page number (its colour stays until the next number
  // asked for).
  void ShowPageNumber(int page);
  // The number asked for last lay past the last page slot (the box's text
  // is red).
  bool PastEnd() const { return pastEnd_; }
  // The page of the number in the box shown (nothing while the editor builds
  // or changes a page); Enter in the box does this.
  void GoToPageNumber();
  // The box's spin buttons: in edit mode as Enter, with the box disabled
  // meanwhile; outside it the box shows the page shown again.
  void PageNumberButtons();
  // Page +1 (step 1) or page -1 (step -1), in edit mode only.
  void Step(int step);
  // The chooser's page shown; cancelled, or a page of another hypertext,
  // the editor only takes the focus back.
  void ChoosePage();
  // The page shown committed, then the chooser makes and shows a new page.
  void NewPage();
  // A page pasted into the page shown: ChooserMode::PastePage from this or
  // another hypertext, PasteTemplate from a template.
  void PastePage(ChooserMode mode);
  // The selection of the active text box, with its page's background, saved
  // as page 0 of a new hypertext in the templates folder; the author's page
  // stays as it was.
  void CopyToTemplate();

 private:
  // The box's text red past the last page slot, else the window-text colour.
  void setPastEnd(bool pastEnd);
  void showNumbered(int page, bool pastEnd);

  TInsiemeCornici& editor_;
  TAEHset& document_;
  PageCommandsWindow window_;
  bool pastEnd_ = false;
};
