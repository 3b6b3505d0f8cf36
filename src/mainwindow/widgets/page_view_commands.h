#pragma once
// What the commands that look at the page shown do: the cover and summary
// pages, the frames view, a frame edited alone, the frame printed, the page
// reloaded, the header and footer pages (followed or dropped), the next
// slide and the page chosen in the page tree. The main window's command
// table calls it (the edit/preview switch and the page tree's panel stay
// the window's, main_form_modes.cpp); the window lends it what it needs
// through PageViewWindow.

#include "document/object_kinds.h"

#include <map>
#include <string>

class QAction;
class QTreeWidgetItem;
class QVariant;
class TAEHoggetto;
class TAEHpage;
class TAEHset;
class TAEHtesto;
class TInsiemeCornici;
struct MainServices;

// The window's frames switch, set as the editor shows the pages (its
// toggle only).
struct PageViewWindow {
  QAction* FramesSwitch = nullptr;
};
class PageViewCommands {
 public:
  PageViewCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, PageViewWindow window);

  void Cover();
  void Summary();
  // The editor shows pages with their frame sets, or alone.
  void ShowFrames(bool shown);
  // The page of the current frame shown alone (not for a page not stored).
  void EditFrameAlone();
  void PrintFrame();
  // The page shown is closed (stored) and shown again.
  void ReloadPage();
  // The current page's header (footer) page shown; -1 in the page names
  // the document's own.
  void GoToHeader();
  void GoToFooter();
  // The current page loses its header (footer); the page is shown again
  // through a posted message. None in a read-only editor.
  void DropHeader();
  void DropFooter();
  // The live page that follows the current page as its next slide; nullptr
  // when none.
  TAEHoggetto* NextSlide() const;
  // The page of the reference (an item's data) shown, when it is a live page.
  void ShowSlide(const QVariant& ref);
  // The page of the page tree's item shown, when it is a live page.
  void ShowTreePage(const QTreeWidgetItem* item);
  // Leaving edit mode: a page with a next slide is built again read-only,
  // which starts its slide show; true when it was.
  bool RestartSlideShow();

 private:
  void followHeaderOrFooter(int field);
  void dropHeaderOrFooter(int field);
  bool showLivePage(int ref);

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  PageViewWindow window_;
};

// The pages the editor shows are stored when they are left: until then a
// page renamed in its properties goes by the title given, which is the one
// its edits will store. These titles, by page reference; a page without
// edits to store keeps the stored name, also when renamed elsewhere (in the
// album) meanwhile.
std::map<ObjectRef, std::string> TitlesBeingEdited(const TInsiemeCornici& editor, const TAEHset& document);
