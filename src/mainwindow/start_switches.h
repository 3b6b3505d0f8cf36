#pragma once
// The authoring program's command line: the start switches read before any
// window exists ("/INIT", "/DEINST", "/HELP") and the main window's own
// reading of it (a document to open, "/PRINT", "/POXEL", "/PFTP", "/INIT",
// "/HELP").
//
// On this system an absolute path also begins with "/": an argument is a
// switch only when it is a "/" followed by a word with no further "/", and
// no file of that name exists. "/init/x.aeh" and "/home/me/a.aeh" are
// documents.

#include "foundation/constant_tables.h"

#include <QString>
#include <QStringList>

struct StartSwitches {
  bool SwitchSetup = false;
  bool SwitchInit = false;
  bool SwitchDeinst = false;
  bool SwitchHelp = false;
};

// True when the argument is a switch (see above).
bool isSwitchArgument(const QString& argument);

// The switches of the parameters (the program itself not included):
// SwitchInit when the first parameter's first five characters are "/INIT"
// (any case), SwitchDeinst and SwitchHelp only for the whole word.
StartSwitches readStartSwitches(const QStringList& parameters);

// "Quillory INST", "Quillory DEINST" or "Quillory".
QString applicationTitleFor(const StartSwitches& switches);

// The actions run once after the window is shown (TMainForm.FPendingAction).
enum PendingActionCode : int {
  paNone = 0,
  paPrint = 1,
  paPublishServer = 2,
  paPublishFtp = 3,
  paRepaintPages = 6,
  paIdle = 7,
  paTreeClick = 9,
};

// What the main window reads from its parameters when it is shown.
struct MainCommandLine {
  QString StartFile;           // the document to open; empty: the start document
  QStringList FilesLeftOut;    // further files named at once: one document is open at a time
  int PendingAction = paNone;  // "/PRINT", "/POXEL", "/PFTP"
  bool Help = false;           // "/HELP": help-viewer mode
  bool QuickPresentation = false;  // "/INIT"
  bool HasParameters = false;
};

// Without a switch every parameter belongs to the document's path (joined by
// single blanks, as a shell that split a path at its blanks would have it);
// with one, the parameters after it do. Parameters that are whole paths of
// their own (their joined text names no file, the first names one) open the
// first; the others are listed as left out.
MainCommandLine readMainCommandLine(const QStringList& parameters);

// The program-wide start state (set once by the program's main).
extern StartSwitches StartupSwitches;
extern QString ProgramTitle;
extern quint32 ProgramVersion;
// A program to start after the message loop has ended, and its parameters
// (self-uninstall leaves them); empty parameters: nothing is started.
extern QString AfterExitProgram;
extern QString AfterExitParameters;
