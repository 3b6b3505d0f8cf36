// The link runner both programs' main windows carry links out with: pages
// shown in the window's frame set only once its document is the one shown,
// named windows closed or printed, and what only the window knows (closing
// itself, the cart, plug-ins, imports, other hypertexts) handed to it.

#include "dialogs/links/widgets/link_runner.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/link_plan.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "separate_window_fakes.h"
#include "test_support.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

using linkfakes::titledPage;

// A main window, recorded: what it was asked to do, in order.
class RecordingLinkWindow : public LinkHostWindow {
 public:
  TAEHset* MainDocument() const override { return document; }
  QSize MainWindowSize() const override { return {640, 480}; }
  // Makes a fresh window on each call, without looking for one already open under that name. The
  // list keeps guarded pointers to the windows, and TearDown deletes those still alive.
  TFseparato* GetSeparateWindow(const QString& name) override {
    windows.push_back(new TFseparato(*this, name));
    return windows.back();
  }
  void RunCommandLink(const QString& address, TAEHoggetto*, TFseparato*) override { calls << "run " + address; }
  void OpenFileLink(TAEHoggetto*) override { calls << "file"; }
  void OpenDesktopAddress(const QString& address) override { calls << "desktop " + address; }
  void EditorDoLink(QObject*, QObject*, TAEHoggetto*) override {}
  void SeparateWindowClosed(TFseparato*) override {}
  void KeywordSearch() override { calls << "keywords"; }

  TInsiemeCornici* LinkFrameSet() override { return frameSet; }
  // Hands out the member list by reference, so a window made by GetSeparateWindow can be found by
  // its name through it.
  std::vector<QPointer<TFseparato>>& LinkSeparateWindows() override { return windows; }
  // The answer is set by the test: true lets the link go on to its page, false ends it here.
  bool ShowLinkDocument(const QString& file) override {
    calls << "document " + file;
    return documentShown;
  }
  // The start and the end of a page change get different words, so a test can check that both came
  // and in which order.
  void SetLinkPageChange(bool changing) override { calls << (changing ? "changing" : "changed"); }
  void OpenHypertextLink(const LinkPlan& plan) override { calls << "hypertext " + plan.File; }
  void CloseMainByLink() override { calls << "close main"; }
  void ShowPrintDialogByLink() override { calls << "print dialog"; }
  void OpenPluginLink(TAEHoggetto*) override { calls << "plugin"; }
  // Only the null check counts here: a plan without an article is logged as "cart show", one with
  // an article as "cart add".
  void CartLink(TAEHoggetto* article) override { calls << (article ? "cart add" : "cart show"); }
  void PrintTargetMissing(const QString& name) override { calls << "missing " + name; }

  TAEHset* document = nullptr;
  bool documentShown = true;
  TInsiemeCornici* frameSet = nullptr;
  std::vector<QPointer<TFseparato>> windows;
  // Requests in the order they came. GetSeparateWindow, EditorDoLink and SeparateWindowClosed add
  // no entry.
  QStringList calls;
};

class LinkRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallEditorViewFactories(doc);
    aeh::SetAEHFileNameField(doc, "/docs/libro.aeh");
    alfa = titledPage(doc, "Alfa");
    beta = titledPage(doc, "Beta");
    frameSet.SetLinkedAEHset(&doc);
    frameSet.SetMainPageNumber(alfa->Index());
    window.document = &doc;
    window.frameSet = &frameSet;
  }
  void TearDown() override {
    // These windows were built with a reference to the recording window, so they go while it still
    // exists. A window already destroyed has left a null pointer, and deleting null does nothing.
    for (const QPointer<TFseparato>& w : window.windows) delete w.data();
    frameSet.SetLinkedAEHset(nullptr);
  }

  // Sets the action alone. A test that needs a target, page, address or file fills that in
  // afterwards.
  LinkPlan plan(LinkAction action) const {
    LinkPlan p;
    p.Action = action;
    return p;
  }

  // Declared before the frame set and the window, so it is built first and destroyed last, and the
  // reference below stays valid as long as they do.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto *alfa = nullptr, *beta = nullptr;
  TInsiemeCornici frameSet;
  RecordingLinkWindow window;
};

} // namespace

// The frame set starts on Alfa, so finding Beta's index afterwards proves that the link moved it.
TEST_F(LinkRunnerTest, APageShowsInTheWindowsFrameSetWithThePageChangeMarked) {
  LinkPlan show = plan(LinkAction::ShowPage);
  show.Target = beta;
  show.Page = beta->Index();
  LinkRunner(window).CarryOut(show, &frameSet, &frameSet, nullptr);
  EXPECT_EQ(frameSet.MainPageNumber(), beta->Index());
  // The exact list also fixes the order: the document is confirmed first, and only then does the
  // page change begin and end.
  EXPECT_EQ(window.calls, (QStringList{"document /docs/libro.aeh", "changing", "changed"}));

  // Another document shown: the window opens it, and the link ends there.
  window.calls.clear();
  window.documentShown = false;
  LinkPlan back = plan(LinkAction::ShowPage);
  back.Target = alfa;
  back.Page = alfa->Index();
  LinkRunner(window).CarryOut(back, &frameSet, &frameSet, nullptr);
  // Still Beta from the first half. With the document refused, neither "changing" nor "changed"
  // may be logged either.
  EXPECT_EQ(frameSet.MainPageNumber(), beta->Index());
  EXPECT_EQ(window.calls, QStringList{"document /docs/libro.aeh"});
}

TEST_F(LinkRunnerTest, WhatOnlyTheWindowKnowsIsHandedToIt) {
  struct Case {
    LinkAction action;
    const char* call;
  };
  // These actions need nothing in the plan but the action itself. The two closing actions end in
  // the same request to the window.
  const Case cases[] = {
      {LinkAction::CloseSelf, "close main"},        {LinkAction::CloseMainRefused, "close main"},
      {LinkAction::ShowPrintDialog, "print dialog"}, {LinkAction::Plugin, "plugin"},
      {LinkAction::ShowCart, "cart show"},          {LinkAction::KeywordSearch, "keywords"},
      {LinkAction::OpenFileLink, "file"},
  };
  for (const Case& c : cases) {
    window.calls.clear();
    LinkRunner(window).CarryOut(plan(c.action), &frameSet, &frameSet, nullptr);
    // The whole list is compared, so a second request made along the way fails the case as well.
    EXPECT_EQ(window.calls, QStringList{QString::fromLatin1(c.call)}) << c.call;
  }
  // An address or a file travels in a field of the plan, so these two actions are tested apart
  // from the table.
  LinkPlan address = plan(LinkAction::OpenAddress);
  address.Address = QStringLiteral("https://example.com/");
  window.calls.clear();
  LinkRunner(window).CarryOut(address, &frameSet, &frameSet, nullptr);
  EXPECT_EQ(window.calls, QStringList{"desktop https://example.com/"});
  LinkPlan other = plan(LinkAction::OpenHypertext);
  other.File = QStringLiteral("/docs/altro.aeh");
  window.calls.clear();
  LinkRunner(window).CarryOut(other, &frameSet, &frameSet, nullptr);
  EXPECT_EQ(window.calls, QStringList{"hypertext /docs/altro.aeh"});
}

TEST_F(LinkRunnerTest, NamedWindowsAreClosedAndPrintedByName) {
  TFseparato* notes = window.GetSeparateWindow(QStringLiteral("Note"));
  // Showing a page makes the window visible. Without that, the last check would pass even if
  // closing did nothing.
  notes->ShowLinkTarget(nullptr, beta, -1, TFseparato::Normal, 0);
  // Turns null if closing destroys the window, so it can still be asked about afterwards.
  QPointer<TFseparato> watched(notes);

  // "_root" and "_showprint" match no separate window here: the first closes the main window, the
  // second opens its print dialog.
  window.TargetWindowAction(QStringLiteral("_root"), window_action::Close);
  EXPECT_EQ(window.calls, QStringList{"close main"});
  window.calls.clear();
  window.TargetWindowAction(QStringLiteral("_showprint"), window_action::Print);
  EXPECT_EQ(window.calls, QStringList{"print dialog"});
  window.calls.clear();
  // A name that no window bears is reported back with that name, and nothing is printed.
  window.TargetWindowAction(QStringLiteral("nessuna"), window_action::Print);
  EXPECT_EQ(window.calls, QStringList{"missing nessuna"});

  // Closing by name ignores case.
  ASSERT_TRUE(notes->isVisible());
  window.TargetWindowAction(QStringLiteral("NOTE"), window_action::Close);
  // Passes whether closing destroyed the window or only hid it.
  EXPECT_FALSE(watched && watched->isVisible());
}
