#pragma once
// The services the reader's window owns. The window keeps its widgets, menus
// and toolbars, its documents and its events; the work its commands start
// lives in these services, which the command table calls
// (reader_commands.cpp). Each service is a plain class given what it needs
// of the window in a struct of its own (the widgets it works, the window's
// hooks the tests answer dialogs by), and, where it calls another service,
// this struct by reference: the window fills both once, and a test makes a
// service without the window.

#include <QDialog>
#include <functional>
#include <memory>

class ReaderHistory;
class ReaderLinkFollowing;
class ReaderPageCommands;
class ReaderPrinting;
class ReaderSearch;
class ReaderUpdates;

struct ReaderServices {
  ReaderServices();
  ~ReaderServices();
  ReaderServices(const ReaderServices&) = delete;
  ReaderServices& operator=(const ReaderServices&) = delete;

  // The visited pages: the history box, back and forward.
  std::unique_ptr<ReaderHistory> History;
  // The search window, the repeats and the quick search box.
  std::unique_ptr<ReaderSearch> Search;
  // The printer set-up, the margins and the prints.
  std::unique_ptr<ReaderPrinting> Printing;
  // The publication's automatic and semi-automatic updates.
  std::unique_ptr<ReaderUpdates> Updates;
  // Links followed: the link runner's window and the separate windows.
  std::unique_ptr<ReaderLinkFollowing> Links;
  // What the reader does with the page shown: copy and select, a picture
  // saved, the cover and summary pages, the frames view, the remarks pane,
  // the zoom.
  std::unique_ptr<ReaderPageCommands> Pages;
};

// A modal dialog run by the window's hook (a test's) when it has one, else
// shown; its result.
inline int runReaderDialog(const std::function<int(QDialog&)>* hook, QDialog& dialog) {
  return hook && *hook ? (*hook)(dialog) : dialog.exec();
}
