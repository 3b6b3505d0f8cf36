#pragma once
// Services a service under test calls, played by fakes of their own kind:
// what they were asked goes to a log the test reads (or is counted), and
// what they answer comes from fields the test sets. Each is made on the
// test's services, document and frame set, like the real one.

#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/history_commands.h"
#include "mainwindow/widgets/selection_feedback.h"

#include <QFileInfo>
#include <QStringList>
#include <memory>

namespace fakes {

// A service made for the test, handed to the test's services (which own it);
// the test keeps it by reference, as its own type.
template <class Service, class Slot>
Service& install(std::unique_ptr<Slot>& slot, std::unique_ptr<Service> made) {
  Service& service = *made;
  slot = std::move(made);
  return service;
}

// The session: the saves, the save question, the loads, a new document and
// the marks set and shown, the page committed are logged ("save", "save
// as", "query", "load <file name>" with " as template" for a template,
// "new", "open <path>", "modified", "marks", "commit");
// the document is as modified as the test says, and the save question
// answers as the test says. A save may fail; a save-as may end as
// cancelled, or leave the document as modified as the test says.
struct RecordingSession : DocumentSession {
  RecordingSession(MainServices& services, TAEHset& document, TInsiemeCornici& editor, QStringList& log)
      : DocumentSession(services, document, editor, {}), log_(log) {}

  bool modified = false;
  bool saveSucceeds = true;
  bool queryAnswer = true;
  bool saveAsAborts = false;
  bool modifiedAfterSaveAs = false;

  bool IsModified() const override { return modified; }
  bool Save() override {
    log_ << QStringLiteral("save");
    return saveSucceeds;
  }
  bool SaveAs() override {
    log_ << QStringLiteral("save as");
    if (saveAsAborts) throw CommandAborted{};
    modified = modifiedAfterSaveAs;
    return true;
  }
  bool QuerySaveChanges() override {
    log_ << QStringLiteral("query");
    return queryAnswer;
  }
  void LoadDocument(const QString& fileName, bool asTemplate) override {
    log_ << QStringLiteral("load ") + QFileInfo(fileName).fileName() + (asTemplate ? QStringLiteral(" as template") : QString());
  }
  void NewBlankDocument() override { log_ << QStringLiteral("new"); }
  void SetModified(bool) override { log_ << QStringLiteral("modified"); }
  void ShowModifiedState() override { log_ << QStringLiteral("marks"); }
  void RefreshPage() override { log_ << QStringLiteral("commit"); }
  void OpenFile(const QString& fileName, bool) override { log_ << QStringLiteral("open ") + fileName; }

 private:
  QStringList& log_;
};

// The history: the recent pages are logged ("recent <index>").
struct RecordingHistory : HistoryCommands {
  RecordingHistory(MainServices& services, TAEHset& document, TInsiemeCornici& editor, QStringList& log)
      : HistoryCommands(services, editor, document, {}), log_(log) {}
  void AddRecentPage(int page) override { log_ << QStringLiteral("recent %1").arg(page); }

 private:
  QStringList& log_;
};

// The selection feedback: the refreshes are counted, cut and copy held off
// are remembered, and the page the author works on is the test's.
struct CountingFeedback : SelectionFeedback {
  CountingFeedback(MainServices& services, TAEHset& document, TInsiemeCornici& editor)
      : SelectionFeedback(services, document, editor, {}) {}

  int textShown = 0;
  int pictureShown = 0;
  bool clipboardHeld = false;
  TAEHtesto* currentPage = nullptr;

  void RefreshTextControls() override { ++textShown; }
  void RefreshImageControls() override { ++pictureShown; }
  void EnableClipboardCommands(bool value) override { clipboardHeld = !value; }
  TAEHtesto* GetCurrentPage() override { return currentPage; }
};

} // namespace fakes
