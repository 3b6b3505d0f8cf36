#pragma once
// What the help menu does: the help hypertext shown by a second instance of
// the program in help-viewer mode, the examples opened in the editor, the
// quick presentation, the e-mail options and the debugger switch. The help
// hypertexts are the program's own read-only data, in the folder "es_aeh":
// the user's data folder first (examples the user keeps there), then the
// program's installed data, then, for a build that is not installed, the
// build tree's resources. The main window's command table calls it. The
// examples open in the editor through the session (Session); the
// presentation window's links are followed by Following; the window is kept
// busy (not idle) while the presentation plays.

#include <QPointer>
#include <QString>
#include <QStringList>

class TFdemo;
struct MainServices;

// The window's fields the help works with.
struct HelpWindow {
  // The folders searched for the help hypertexts, in order; empty (or
  // none): the program's (below the user's examples folder).
  const QStringList* Folders = nullptr;
  // The window's presentation window, while it plays.
  QPointer<TFdemo>* Presentation = nullptr;
};

class HelpCommands {
 public:
  HelpCommands(MainServices& services, HelpWindow window);

  // The folder of the examples, the user's own: the first help folder.
  static QString ExamplesFolder();
  QStringList Folders() const;
  // The file of that name in the first help folder that has it; else the
  // name in the first folder (found false).
  QString File(const QString& name, bool* found = nullptr) const;
  // The help hypertext: "indexQY.aeh", else "quick_indexQY.aeh", else
  // "index.aeh" (in the first folder when none exists).
  QString HelpFileName() const;

  // The help hypertext in a second instance of the program ("/HELP" and its
  // path); without it a message, then the online help.
  void ShowHelp();
  // The help hypertext opened in the editor; a message without it.
  void ExamplesInEditor();
  // "demoPRO.aeh" played in the presentation window; the first time, a
  // word on where help is found ("demoShown").
  void ShowQuickPresentation();
  // The desktop has no help viewer of its own: its index and search give
  // the focus back to the text.
  void HelpContents();
  void EmailOptions();
  // The e-mail settings asked for before a form of the page goes by e-mail,
  // over the window, with the help on F1; whether they were confirmed.
  bool AskEmailSettings();

  // The debugger switch turned over and stored ("dbdebuggerwin"); its new
  // state.
  static bool SwitchDebugger(bool on);
  static bool DebuggerOnByOption();
  // True when the desktop has no program for pictures (a ".JPG" file):
  // asking reads its whole list of programs.
  static bool NoPictureProgram();

 private:
  MainServices& services_;
  HelpWindow window_;
};
