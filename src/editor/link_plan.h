#pragma once
// What following a link does, decided without a window. A clicked link's
// target object (or an address) and the state of the viewer it was clicked
// in give one plan; the main window or a separate viewer window carries it
// out. The plan also says what the user must agree to first: links come from
// documents, and a document must not start anything on its own.
//
// The viewer is the main window's editor or a separate viewer window (its
// twin runtime): they differ in a few steps, which the plan takes from
// LinkViewer::SeparateWindow.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TAEHoggetto;
class TAEHset;
class TAEHtesto;

enum class LinkAction {
  Nothing,            // the link does nothing here
  Unsupported,        // "Non definito o non supportato."
  Refused,            // a page of another document in a separate window
  ShowPage,           // Page (Target) in the viewer, then the caret to Anchor
  ShowInPageFrame,    // target mode 0: the frame of the clicked box's page
  ShowInNamedTarget,  // target mode 1: the frame or window named Window
  ShowInWindow,       // target mode 2: the separate window Window, with Features
  ShowInNewWindow,    // target mode 3: a new separate window
  ShowInPopup,        // target modes 4 and 7: a pop-up near the click, with Features
  GotoAnchor,         // target mode 6: the caret to Anchor in the page shown
  OpenHypertext,      // "oxel:": File (empty: the document shown), Page
  RunFile,            // "run:", "runm:" (Loading): File opened by the desktop
  SaveFileCopy,       // "save:": File copied where the user chooses
  RunProgram,         // "prog:", "dump:": Program or RegistryPath, Arguments, then the parameter file
  WriteParameters,    // the link's attributes written to "params" + Extension and opened
  OpenAddress,        // Address handed to the desktop
  OpenFileLink,       // a file carried by the document (Target)
  CloseWindow,        // the window named Window
  CloseSelf,          // the separate window the link was clicked in
  CloseMainRefused,   // "Chiudi finestra: Programma lettore"
  KeywordSearch,
  PreviousPage,       // of the clicked box's page's browse sequence
  NextPage,
  AutoImport,         // File: the page imported from it, or the import
  AddToCart,
  ShowCart,
  PrintShown,         // the page shown, or that of the clicked box
  PrintNamed,         // the window or frame named Window
  ShowPrintDialog,    // "_showprint"
  Plugin,
};

struct LinkViewer {
  // The twin runtime of a separate viewer window.
  bool SeparateWindow = false;
  bool ReadOnly = true;
  // The link was posted by the viewer's own frame set (not handed over by
  // a separate window or a frame set of its own).
  bool FromViewer = true;
  // The click was on a text box (or on something inside one).
  bool HasBox = false;
  // The page instance shown in the clicked box: special links resolve their
  // target there.
  const TAEHtesto* SourcePage = nullptr;
  // The document the viewer shows.
  const TAEHset* Document = nullptr;
  // The viewer holds unsaved changes of its page (and shows no temporary copy).
  bool PageModified = false;
  // The CD folder recorded for "cddrive:".
  QString CdFolder;
};

struct LinkPlan {
  LinkAction Action = LinkAction::Nothing;
  const TAEHoggetto* Target = nullptr;
  int Page = -1;
  int Anchor = -1;
  QString Window;
  // 0 the target page as a single frame, 1 as its frame set, else unchanged.
  int Frames = 2;
  // The link's window-features stream (empty: none).
  QByteArray Features;
  QString File;
  QString Address;
  // "prog:", "dump:": the program's path, or the setting that names it.
  QString Program;
  QString RegistryPath;
  QStringList Arguments;
  bool DumpPage = false;
  // "runm:": "Caricamento in corso..." afterwards.
  bool Loading = false;
  // Of the parameter file that WriteParameters writes.
  QString Extension;
  // "Salva modifiche a pagina corrente?" before anything else.
  bool AskSavePage = false;
  // Not empty: the target the user must agree to before anything is done.
  QString Confirm;
};

// The link a click follows: the clicked object itself, or, for a holder (a
// marker that names a special link), the special link it names in the page
// instance shown; instance is nullptr where holders are not followed (while
// editing). nullptr when the click names no link.
TAEHoggetto* ClickedLinkTarget(TAEHoggetto* clicked, const TAEHtesto* instance);

// A link object clicked: kinds 0 to 3 and 10. Anchor is the anchor of a
// plain link (-1).
LinkPlan PlanLink(const TAEHoggetto* target, int anchor, const LinkViewer& viewer);
// An address of a kind-1 object (or a history entry).
LinkPlan PlanAddress(const QString& address, const LinkViewer& viewer);

// A file the desktop would run rather than show: a program or a script.
bool IsProgramFile(const QString& file);
// An address the desktop may open without asking: http, https, mailto, ftp.
bool IsPlainWebAddress(const QString& address);
// The extension of a parameter file written for the desktop: the address's
// when it is one of data, else ".txt".
QString DataExtension(const QString& address);

// The question asked before a link starts Target.
QString ConfirmLinkText(const QString& target);

// What a clicked file link (kind 3) does, by its run-without-asking byte and
// the open mode and program configured for its extension.
enum class FileLinkAction {
  Nothing,
  Ask,      // the file-link window lets the user choose
  Run,      // the file opened by the desktop
  Save,     // a copy saved where the user chooses
  RunWith,  // Program started with the data file's path
  NoEditor, // mode 3 without a program: "Dovresti definire l'editor ..."
};
struct FileLinkPlan {
  FileLinkAction Action = FileLinkAction::Nothing;
  QString Program;
  // Not empty: the file the user must agree to run (a program or a script).
  QString Confirm;
};
FileLinkPlan PlanFileLink(int runWithoutAsking, int openMode, const QString& program, const QString& fileName);

// The message shown when no program is set to open a file.
QString NoEditorText();
