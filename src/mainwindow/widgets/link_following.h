#pragma once
// Following links in the authoring program's main window: the editor's links
// planned (editor/link_plan.h) and carried out by the link runner, the main
// window's side of the separate viewer windows and of the presentation
// window, "oxel:" addresses (the history replays them), the commands, files
// and addresses that links hand to the program's launcher (after the user
// agreed where the plan says so), and the link dialogs run for the window's
// commands (or the tests' hooks in their place). The service is the link
// runner's window and the separate windows' host (LinkHostWindow): a link's
// document is saved, asked about and loaded by the session (Session),
// printed by Printing, its cart shown and its album cleaned by Tools, its
// file imported by Importing, its keyword search run by Search.

#include "dialogs/links/widgets/link_dialogs.h"
#include "dialogs/links/widgets/link_runner.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class TAEHoggetto;
class TAEHset;
class TAEHtesto;
class TFdemo;
class TFFiles;
class TFlinkPlugin;
class TInsiemeCornici;
struct MainServices;

// The window's fields following links works with.
struct LinkFollowingWindow {
  // The window's flags: set while a link is followed, and while a link
  // changes the page shown.
  bool* FollowingLink = nullptr;
  bool* PageChanging = nullptr;
  // The window's presentation window while it plays (a named target of its
  // own).
  QPointer<TFdemo>* Presentation = nullptr;
};

class LinkFollowing : public LinkHostWindow {
 public:
  LinkFollowing(MainServices& services, TInsiemeCornici& editor, TAEHset& document, LinkFollowingWindow window);
  // The separate windows still open go with the service: none is left
  // asking a host that is gone.
  ~LinkFollowing() override;
  LinkFollowing(const LinkFollowing&) = delete;
  LinkFollowing& operator=(const LinkFollowing&) = delete;

  // --- the editor's links ---
  // The editor's OnDoLink: Sender the frame set that posted the link, Obj the
  // control clicked, AOgg the target. Nothing while the window closes, with
  // no page shown, or for a click outside a page, a box or a picture.
  void EditorDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) override;
  // A link to Target (an anchor of it, -1 none) followed in the editor.
  void FollowLinkObject(TAEHoggetto* Target, int Anchor);
  // True when the editor shows that file; otherwise the save question, the
  // file loaded (its start page shown), and false.
  bool EnsureDocumentShown(const QString& FileName);
  // A special link that imports its file (subtype 6): the import of the
  // file, asking for another name when it is missing.
  void AutoImportLink(TAEHoggetto* Link);

  // --- hypertexts, commands, files and addresses ---
  // An "oxel:" address: another hypertext (after the save question), or a
  // page of this one; anything else is ignored.
  // (Virtual: the history's tests record it.)
  virtual void OpenHypertextAddress(const QString& Address);
  // The file's page (-2 its start page, -1 as it opens), the file loaded
  // first when it is not the one shown.
  void ShowHypertextPage(const QString& file, int page);
  // "run:", "runm:", "save:", "prog:", "dump:" (Source: the separate window
  // whose link it is; nullptr the editor's).
  void RunCommandLink(const QString& Address, TAEHoggetto* Link, TFseparato* Source = nullptr) override;
  void OpenFileLink(TAEHoggetto* Link) override;
  void OpenDesktopAddress(const QString& Address) override;

  // --- the link dialogs ---
  // What the link dialogs are given of the window.
  LinkDialogHost DialogHost();
  // The link-target chooser and the special-links dialog, run (or their
  // hooks).
  LinkTargetChoice ChooseTarget(const LinkTargetRequest& request);
  SpecialLinkResult EditSpecialLink(SpecialLinkRequest& request);
  // The object of an HTML snippet's placeholder (the snippet panels'
  // OnGetRif): tipo 21 a picture through the picture chooser, 22 to 24 a
  // page, link target or object through the link-target chooser; tagg in,
  // the chosen reference out, unchanged when cancelled.
  void ChooseRifObject(QObject* Sender, int tipo, std::int32_t& tagg);

  // Run the dialogs in place of showing them modally (tests answer them).
  std::function<LinkTargetChoice(const LinkTargetRequest&)> LinkTargetHook;
  std::function<SpecialLinkResult(SpecialLinkRequest&)> SpecialLinkHook;
  std::function<int(TFFiles&)> FileLinkWindowHook;
  std::function<int(TFlinkPlugin&)> PluginWindowHook;
  // The folder picker asked for a hypertext that is not where its address
  // says (the status text in; the chosen folder out, empty when cancelled).
  std::function<QString(const QString& status)> AskFolderHook;

  // --- what the link runner and the separate windows ask ---
  TAEHset* MainDocument() const override { return &document_; }
  QSize MainWindowSize() const override;
  void KeywordSearch() override;
  void PrinterSetup() override;
  void PageMargins() override;
  TInsiemeCornici* LinkFrameSet() override { return &editor_; }
  // The open separate windows; a closed one leaves its place empty.
  std::vector<QPointer<TFseparato>>& LinkSeparateWindows() override { return separateWindows_; }
  bool ShowLinkDocument(const QString& file) override { return EnsureDocumentShown(file); }
  void SetLinkPageChange(bool changing) override;
  void OpenHypertextLink(const LinkPlan& plan) override;
  // The authoring program is no reader to close: a word says so.
  void CloseMainByLink() override;
  void ShowPrintDialogByLink() override;
  void OpenPluginLink(TAEHoggetto* link) override;
  void CartLink(TAEHoggetto* article) override;
  // The page imported from the link's file before, else the import.
  void AutoImportByLink(TAEHoggetto* link) override;
  void RefreshPageForLink() override;
  // The presentation window, while it plays, is a target of its own.
  bool ShowInOtherTarget(const QString& name, TAEHoggetto* target, int anchor, int frames) override;
  void PrintTargetMissing(const QString& name) override;

 private:
  // The picture chooser of a placeholder: ref in (preselected), the chosen
  // picture's reference out, unchanged when cancelled.
  void choosePicture(std::int32_t& ref);
  // The hypertext file of an address, looked for in the folders the author
  // names while it is missing; as given when the author gives up.
  QString locateHypertext(const QString& file);

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  LinkFollowingWindow window_;
  std::vector<QPointer<TFseparato>> separateWindows_;
};
