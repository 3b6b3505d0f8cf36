#pragma once
// Three small windows of the link runtime and of link editing:
//  - TFFiles ("Collegamento a file"): a clicked link to a file the document
//    carries is run, saved as a copy, or the author chooses, by the file
//    link's run-without-asking byte and the open mode set for its extension;
//  - TFlinkPlugin ("Link plugin..."): what a clicked plug-in link stands for
//    in the authoring program (its plug-in and its link text);
//  - TFeditLink ("Edit link"): whether a link edit applies to this link only
//    or to every place the link is repeated in the hypertext.
//
// Whatever a document asks to run goes through the program's one launcher
// (platform/process.h), and a program or script is run only after the author
// agreed to the file named (the link plan's confirmation).

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class TAEHCustomFrameSet;
class TAEHoggetto;
class TAEHset;
class TRadioGroup;
struct LinkPlan;

// True when the author agrees that a link starts the target named (the one
// question asked before anything a document asks to run).
bool ConfirmLinkTarget(const QString& target);

// The program links of a plan, in both programs. RunProgramLink: the
// program named (or read from the settings path the plan names) gets, after
// the author agreed, a file of the document's temporary folder holding the
// link's parameters or, for a dump, the text of the page pageSource shows;
// without a program the desktop opens that file. WriteLinkParameters: the
// link's parameters go to such a file with the plan's extension, which the
// desktop opens once the author agreed.
void RunProgramLink(const LinkPlan& plan, TAEHoggetto* link, TAEHset& document, TAEHCustomFrameSet& pageSource);
void WriteLinkParameters(const LinkPlan& plan, TAEHoggetto* link, TAEHset& document);

// What a window gives for a "save:" link: the target the author chooses, the
// file's name proposed in it; false when the author cancelled.
using AskSaveTarget = std::function<bool(QString& fileName)>;

// The command links of a plan ("run:", "runm:", "save:", "prog:", "dump:"
// and the parameter files), the same in both programs: a file is run after
// the author agreed; a carried file is copied where the author chooses,
// whole or not at all, never onto itself; programs and parameter files as
// above (pageSource: the pages a dump writes).
void CarryOutCommandPlan(const LinkPlan& plan, TAEHoggetto* link, TAEHset& document, TAEHCustomFrameSet& pageSource,
                         const AskSaveTarget& askTarget);
// A plain address opens on the desktop; anything else only after the
// author agreed to it.
void OpenDesktopLinkAddress(const QString& address);

// A failed desktop open, reported by the code the shell would have given
// (2, 3 file not found; 5 access denied; 27, 31 no program for the file; 8,
// 11, 26, 28 to 30, 32 other failures). Other codes say nothing.
void ReportShellExecuteError(int code, const QString& path);

class TFFiles : public QDialog {
  Q_OBJECT
 public:
  explicit TFFiles(QWidget* parent = nullptr);
  ~TFFiles() override;

  // The clicked file link (kind 3), borrowed for the window's life.
  TAEHoggetto* LinkObject = nullptr;
  // The save dialog: true with a file chosen (the name proposed comes in).
  // By default Qt's file dialog.
  std::function<bool(QString& fileName)> SaveDialogHook;
  // How the window is shown when the author must choose; by default modally.
  std::function<int(TFFiles& window)> ShowHook;
  // "A&vanzate...": the program options on their extensions tab. The button
  // is hidden while nobody gives it.
  std::function<void()> OnAdvanced;

  QLabel *Label1 = nullptr, *LabelFile = nullptr, *Label2 = nullptr;
  QPushButton *Besegui = nullptr, *Bsalva = nullptr, *Bavanzate = nullptr, *BAnnulla = nullptr;

  // Decides by the link's byte and its extension's setting, and acts; the
  // window shows only when the author must choose.
  void HandleFile();
  void FormShow();
  void BeseguiClick();
  void BsalvaClick();
  void BavanzateClick();
  void BAnnullaClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The stored file name without its folders (the only part a temporary or
  // a proposed file takes).
  QString shownName() const;
  QString extension() const;
  void run(const QString& confirm);
  void runWith(const QString& program);
};

class TFlinkPlugin : public QDialog {
  Q_OBJECT
 public:
  explicit TFlinkPlugin(QWidget* parent = nullptr);
  ~TFlinkPlugin() override;

  QLabel *Label1 = nullptr, *LpluginName = nullptr, *Label2 = nullptr, *Llink = nullptr;
  QPushButton *SpeedButton1 = nullptr, *BOk = nullptr;

  // Fills the window from the link's first stream; false without one.
  bool LoadPluginLink(TAEHoggetto* link);
  // "Test!": the link text goes to the desktop (after the confirmation
  // that every address other than a web or mail one asks). A link text that
  // names a file of the hypertext (a path without a scheme) is that file,
  // taken from the hypertext's folder as its other links to files are.
  void SpeedButton1Click();
  QString LinkText() const { return linkText_; }
  // What "Test!" hands to the desktop.
  QString LinkTarget() const;

 private:
  QString linkText_;
  QString documentFolder_;
};

// The runtime of a plug-in link (special link of subtype 10), from the main
// window and the separate windows. ShowHook shows the window (tests); by
// default modally.
void OpenLinkPlugin(TAEHoggetto* link, const std::function<int(TFlinkPlugin&)>& showHook = {});

class TFeditLink : public QDialog {
  Q_OBJECT
 public:
  explicit TFeditLink(QWidget* parent = nullptr);
  ~TFeditLink() override;

  // "Modifica:": 0 "questo link", 1 every place it is repeated (preset).
  TRadioGroup* RGtipoM = nullptr;
  QPushButton *Bok = nullptr, *Bannulla = nullptr;
  void BokClick();
  void BannullaClick();
};
