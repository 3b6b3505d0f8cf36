#pragma once
// Following links in the authoring program's main window: the editor's links
// planned (editor/link_plan.h) and carried out by the link runner, the main
// window's side of the separate viewer windows and of the presentation
// window, "oxel:" addresses (the history replays them), the commands, files
// and addresses that links hand to the program's launcher (after the user
// agreed where the plan says so), and the link dialogs run for the window's
// commands (or the tests' hooks in their place). The service is the link
// runner's window and the separate windows' host (LinkHostWindow); the main
// window lends it what it needs through LinkFollowingWindow.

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

// What following links needs of the main window.
struct LinkFollowingWindow {
  // The main window: the parent of the dialogs, its size that of a new
  // separate window.
  QWidget* Window = nullptr;
  // The window's idle flag: cleared while the author chooses a placeholder's
  // object.
  quint8* Idle = nullptr;
  // True in help-viewer mode: no save question before another hypertext,
  // no status pass after a link.
  std::function<bool()> HelpMode;
  // The status pass of the commands' items.
  std::function<void()> UpdateStatus;
  // Set while a link is followed, and while a link changes the page shown.
  std::function<void(bool)> SetFollowingLink;
  std::function<void(bool)> SetPageChanging;
  // The document changed since it was saved.
  std::function<bool()> Modified;
  // The save, the question before the document is replaced, "Salva con
  // nome..." (throws CommandAborted when cancelled), and a file loaded.
  std::function<void()> Save;
  std::function<void()> QuerySaveChanges;
  std::function<void()> SaveAs;
  std::function<void(const QString& file)> LoadDocument;
  // The print dialog, the page shown again, the cart (an article added;
  // nullptr: just shown), a file imported, the keyword search, the program
  // options on a tab.
  std::function<void()> Print;
  std::function<void()> RefreshPage;
  std::function<void(TAEHoggetto* article)> OpenCart;
  std::function<void(const QString& file)> ImportFile;
  std::function<void()> KeywordSearch;
  std::function<void(int tab)> ProgramOptions;
  // The open and save dialogs in place of Qt's when the tests set them.
  std::function<std::function<bool(QString&)>()> OpenDialogHook;
  std::function<std::function<bool(QString&, int&)>()> SaveDialogHook;
  // The presentation window while it plays (a named target of its own).
  QPointer<TFdemo>* Presentation = nullptr;
  // What the link dialogs are given: the page the author works on, the
  // page templates' folder, the album's clean-up, the help, and a page
  // linked to, joining the recent pages (by its index).
  std::function<TAEHtesto*()> CurrentPage;
  std::function<QString()> PageTemplatesFolder;
  std::function<void(std::vector<TAEHoggetto*>& objects)> DeleteAlbumObjects;
  std::function<void()> ShowHelp;
  std::function<void(int page)> AddRecentPage;
  // The picture chooser of a placeholder: ref in (preselected), the chosen
  // picture's reference out, unchanged when cancelled.
  std::function<void(std::int32_t& ref)> ChoosePicture;
  // What runs the link-target chooser in place of its modal loop when the
  // tests drive it (empty: the chooser runs modally).
  std::function<LinkTargetChooserRun()> ChooserRun;
};

class LinkFollowing : public LinkHostWindow {
 public:
  LinkFollowing(TInsiemeCornici& editor, TAEHset& document, LinkFollowingWindow window);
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
  void OpenHypertextAddress(const QString& Address);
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

  // --- what the link runner and the separate windows ask ---
  TAEHset* MainDocument() const override { return &document_; }
  QSize MainWindowSize() const override;
  void KeywordSearch() override;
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
  TInsiemeCornici& editor_;
  TAEHset& document_;
  LinkFollowingWindow window_;
  std::vector<QPointer<TFseparato>> separateWindows_;
};
