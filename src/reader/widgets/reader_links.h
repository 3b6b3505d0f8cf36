#pragma once
// Following links in the reader. A link clicked in the page editor, or handed
// over by a separate viewer window, is planned as the authoring program
// plans it (editor/link_plan.h) and carried out by the link runner on a
// read-only document, with this service as the runner's window and the
// separate windows' host (LinkHostWindow): opening
// another hypertext never asks to save, a close link on the reader's own
// window ends the reader, and everything a document asks to start goes
// through the one launcher after the user agreed. The service keeps the
// separate viewer windows; "oxel:" addresses (the history's entries, the
// page server's requests, the start's pages) open here. The window lends
// what it needs of it through ReaderLinkWindow; the print dialog and the
// keyword search a link asks for are the print and search services'.

#include "dialogs/links/widgets/link_runner.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QWidget;
class TAEHset;
class TFFiles;
class TInsiemeCornici;
class TPageSetupDialog;
class TPrinterSetupDialog;
struct ReaderServices;

// What following links needs of the reader's window.
struct ReaderLinkWindow {
  // The main window: the dialogs' parent, its size a new separate window's,
  // closed by a link that closes it.
  QWidget* Window = nullptr;
  // Where the reader's own files lie: an address of the empty document is
  // read from there.
  QString ProgramFolder;
  // Set once the window closes: no link is followed then.
  const bool* Closing = nullptr;
  // The window's hooks in place of Qt's dialogs (tests): the CD folder asked
  // for (the status text names the disc; empty when cancelled), and where a
  // file is saved.
  const std::function<QString(const QString& statusText)>* AskFolderHook = nullptr;
  const std::function<bool(QString& fileName)>* SaveDialogHook = nullptr;
  // The window's opening of a publication, and the scheduled show of a page
  // of it with the publication's window settings.
  std::function<void(const QString& file)> OpenPublication;
  std::function<void(int page)> ScheduleShow;
  // The window's printer dialogs, which the cart prints with.
  TPageSetupDialog* PageSetup = nullptr;
  TPrinterSetupDialog* PrinterSetup = nullptr;
};

class ReaderLinkFollowing : public LinkHostWindow {
 public:
  ReaderLinkFollowing(TAEHset& document, TInsiemeCornici& editor, ReaderLinkWindow window, ReaderServices& services);
  // The separate windows still open go with the service: none is left
  // asking a host that is gone.
  ~ReaderLinkFollowing() override;
  ReaderLinkFollowing(const ReaderLinkFollowing&) = delete;
  ReaderLinkFollowing& operator=(const ReaderLinkFollowing&) = delete;

  // The editor's OnDoLink: Sender the frame set that posted the link, Obj the
  // control clicked, AOgg the target. Nothing while the window closes or for
  // a click outside a page, a box or a picture.
  void EditorDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) override;
  // An "oxel:" address: a page of the open hypertext at once, another
  // hypertext opened (the CD asked for when it is on one) at its page
  // through the scheduled show; as the main page, through the scheduled
  // show in any case.
  void OpenHypertextAddress(const QString& Address, bool AsMainPage = false);
  // True when the file is the open document; otherwise opens it.
  bool SwitchToDocument(const QString& File);
  // The separate windows closed with the main window.
  void CloseSeparateWindows();
  // The cart goes with the main window, without asking.
  void ReleaseCart();

  // A file link's window run in place of showing it (tests).
  std::function<int(TFFiles&)> FileLinkWindowHook;

  // --- what the link runner and the separate windows ask ---
  void RunCommandLink(const QString& Address, TAEHoggetto* Link, TFseparato* Source = nullptr) override;
  void OpenFileLink(TAEHoggetto* Link) override;
  void OpenDesktopAddress(const QString& Address) override;
  TAEHset* MainDocument() const override { return &document_; }
  QSize MainWindowSize() const override;
  void KeywordSearch() override;
  void PrinterSetup() override;
  void PageMargins() override;
  TInsiemeCornici* LinkFrameSet() override { return &editor_; }
  std::vector<QPointer<TFseparato>>& LinkSeparateWindows() override { return separateWindows_; }
  bool ShowLinkDocument(const QString& file) override { return SwitchToDocument(file); }
  void SetLinkPageChange(bool changing) override;
  // A page of another document opens that document at its cover.
  void OpenHypertextLink(const LinkPlan& plan) override;
  // In the reader a link closing the main window ends the reader.
  void CloseMainByLink() override;
  void ShowPrintDialogByLink() override;
  void OpenPluginLink(TAEHoggetto* link) override;
  void CartLink(TAEHoggetto* article) override;

 private:
  TAEHset& document_;
  TInsiemeCornici& editor_;
  ReaderLinkWindow window_;
  ReaderServices& services_;
  std::vector<QPointer<TFseparato>> separateWindows_;
};
