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
// box (PageCommandsWindow); the chooser is Following's, the page shown is
// committed and the marks shown by the session (Session).

#include <QString>

class TAEHset;
class TInsiemeCornici;
class TQoSpinEdit;
struct MainServices;

// The window's page number box.
struct PageCommandsWindow {
  TQoSpinEdit* PageNumber = nullptr;
};

class PageCommands {
 public:
  PageCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, PageCommandsWindow window);
  // What other services ask of the page commands is virtual: their tests
  // record it.
  virtual ~PageCommands() = default;
  PageCommands(const PageCommands&) = delete;
  PageCommands& operator=(const PageCommands&) = delete;

  // The folder of page templates: "Templates" in the user's data folder,
  // where copies to a template go and the chooser's template tab looks.
  static QString TemplatesFolder();

  // The box shows the page number. A page shown by any other way than the
  // box's own commands (history, links, menus) names a page slot that is
  // there, so the box's text is no longer red.
  virtual void ShowPageNumber(int page);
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

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  PageCommandsWindow window_;
  bool pastEnd_ = false;
  // Set while the box's own command shows the page it asked for.
  bool numbering_ = false;
};
