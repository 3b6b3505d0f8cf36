#pragma once
// TFopzProg ("Opzioni del programma"): the program's own settings, in four
// tabs.
//
//  - "Editor": numbers and switches of the authoring program, plain values
//    of the option store ("1"/"0" flags), and the file browser's two
//    switches (FolderMonitor, SuppressDrive).
//  - "Estensioni/applicazioni": what a linked file of an extension does when
//    clicked, one subkey "ext\" + extension holding "comp", "appPath" and
//    "nam" (the file-link window and the external editor read them).
//  - "Ortografia": the main window's spell checker: the dictionary folder
//    ("SpellPath", a folder of hunspell .aff/.dic pairs), the language and
//    the checker's options under the subkey "orto".
//  - "Browser": the browsers of the quick preview, "Browser\" + index with
//    "Name" and "appPath", and their count "Num" under "Browser".
//
// OK writes every tab and has the main window apply the settings; Cancel
// writes nothing, except what the dialog stores at once: the spelling switch
// and dictionary folder, a deleted extension and the reset of the stored
// window placements. Whatever belongs to the main window (its window cache,
// its editor, its checker, applying the settings) comes through the host.

#include "foundation/widgets/property_form.h"

#include <QPointer>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TAEHCustomFrameSet;
class TQoSpellChecker;
class TQoSpinEdit;
class TRadioGroup;

// What the options need of the main window.
struct ProgramOptionsHost {
  // The window cache limit (TMainForm.FFormLimit).
  std::function<int()> FormLimit;
  std::function<void(int limit)> SetFormLimit;
  // The main window's spell checker; the spelling tab shows nothing without it.
  QPointer<TQoSpellChecker> SpellChecker;
  // The language of the open document (its header's identifier).
  std::function<int()> DocumentLanguage;
  // The main editor: it is read-only while the checker changes language, its
  // background spelling goes off with the checker, and its page is shown
  // again after an OK that changed a value or the checker. Its page stays
  // while the dialog is open: putting it away would take the author's undo
  // steps with it, and a window over the page (a clicked link's, a
  // picture's) may have opened the dialog.
  QPointer<TAEHCustomFrameSet> MainEditor;
  // TMainForm.ApplySettings.
  std::function<void()> ApplySettings;
  // The main window stops keeping its placement (the stored placements were
  // reset).
  std::function<void()> StopPlacementStorage;
  // F1 and the help of the dialog (TMainForm.ShowHelp).
  std::function<void(QWidget* form)> ShowHelp;
  // The file dialog for a program and the folder picker of the dictionaries;
  // by default Qt's. A program: true with one chosen (the current path comes
  // in). A folder: the chosen one, or empty when cancelled.
  std::function<bool(QString& program)> ChooseProgramHook;
  std::function<QString(const QString& start)> ChooseFolderHook;
};

// True when the folder holds at least one dictionary (a .aff file with its
// .dic beside it, IsSpellDictionary).
bool FolderHoldsDictionaries(const QString& folder);

class TFopzProg : public PropertyForm {
  Q_OBJECT
 public:
  enum Tab { TabEditor = 0, TabExtensions = 1, TabSpelling = 2, TabBrowsers = 3 };

  explicit TFopzProg(ProgramOptionsHost host, QWidget* parent = nullptr);

  // --- components ----------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSeditor = nullptr, *TShelper = nullptr, *TSspell = nullptr, *TSbrowse = nullptr;
  // "Editor"
  TQoSpinEdit *EformLim = nullptr, *EmaxCacheImg = nullptr, *EundoDeep = nullptr, *EditTime = nullptr;
  QLabel* LabelSH = nullptr;
  QCheckBox *cbRegBlank = nullptr, *CBVirgolette = nullptr, *CBSugg = nullptr, *CBautohide = nullptr;
  QCheckBox *CBpromem = nullptr, *CBbordo = nullptr, *CBnotsavetool = nullptr, *CBcercaTop = nullptr;
  QCheckBox *CBtxt = nullptr, *CBelstili = nullptr, *CBclipStili = nullptr, *CBelForm = nullptr;
  QCheckBox *CBclipForm = nullptr, *CBalt = nullptr, *CBdbdebug = nullptr, *CBdbDebugMap = nullptr;
  QCheckBox *CBbak = nullptr, *CBmonitor = nullptr, *CBsuppress = nullptr;
  TRadioGroup* RGcursors = nullptr;
  QPushButton* BdelReg = nullptr;
  // "Estensioni/applicazioni"
  QLabel *LabelExt = nullptr, *LabelExt2 = nullptr;
  QTreeWidget* ListViewExt = nullptr;
  TRadioGroup* RGcomp = nullptr;
  QLineEdit *Edescriz = nullptr, *EappPath = nullptr;
  QPushButton *Bbrowse = nullptr, *BAggiungi = nullptr, *BcancExt = nullptr;
  // "Ortografia"
  QCheckBox* cbdisable = nullptr;
  QWidget* PanelOrto = nullptr;
  QWidget* PanelMS = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* CBlang = nullptr;
  QCheckBox *CBmatch = nullptr, *CBauto = nullptr, *CBuserDic = nullptr, *CBcaps = nullptr, *CBroman = nullptr;
  QCheckBox *CBstart = nullptr, *CBrepeat = nullptr, *CBpoint = nullptr, *CBrate = nullptr, *CBprogr = nullptr;
  QCheckBox* CBusaMS = nullptr;
  QPushButton* BaddDllLex = nullptr;
  // "Browser"
  QTreeWidget* ListViewBrowser = nullptr;
  QLineEdit* EbrowseP = nullptr;
  QPushButton *BbrowsePath = nullptr, *BaggiungiB = nullptr, *BcancBrowser = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  // --- handlers ------------------------------------------------------------------------------
  // Fills every tab from the store and the main window (also after the
  // dictionary folder or the spelling switch changed).
  void FormShow();
  void BOkClick();
  void cbdisableClick();
  void CBusaMSClick();
  void BaddDllLexClick();
  void BdelRegClick();
  void BAggiungiClick();
  void BcancExtClick();
  void BbrowseClick();
  void BaggiungiBClick();
  void BcancBrowserClick();
  void BbrowsePathClick();
  // The selected extension's values into the three controls, and back.
  void ListViewExtSelect();
  void ExtControlsChange();
  // A name typed for an extension that would not be kept as typed (empty,
  // holding the key separator, or the name of another in the list) gives the
  // extension its former name back and tells why.
  void ListViewExtRenamed(QTreeWidgetItem* item, int column);
  void ListViewBrowserSelect();
  void EbrowsePChange();
  // A caption of either list is being edited.
  bool EditingCaption() const;

  // The placements are no longer stored (the stored ones were reset).
  bool PlacementStored() const { return storePlacement_; }
  // Whether the checker was closed, opened or switched off meanwhile, which
  // stays even when the dialog is cancelled: the marks of the page shown
  // came from the checker as it was.
  bool SpellerChanged() const { return spellerChanged_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildEditorTab();
  QWidget* buildExtensionsTab();
  QWidget* buildSpellingTab();
  QWidget* buildBrowsersTab();
  void loadLists();
  void loadEditorOptions();
  void loadSpelling();
  // Spelling goes off ("SpellDisable" "1", the panel hidden, the checker
  // closed, background spelling off); a non-empty message is shown.
  void spellingOff(const QString& message);
  // cbdisable lies on PanelOrto while it shows, on the tab otherwise.
  void placeDisableSwitch(bool onPanel);
  void fillLanguages();
  void selectLanguage(int language);
  void showSpellerState();
  void saveSpelling();
  QString shownValues() const;
  QTreeWidgetItem* addExtensionItem(const QString& extension, int comp, const QString& description,
                                    const QString& program);
  QTreeWidgetItem* addBrowserItem(const QString& name, const QString& path);
  bool chooseProgram(QString& program);

  ProgramOptionsHost host_;
  // While the tabs are filled: the change handlers write nothing back.
  bool loading_ = false;
  // While a selected item's values are shown.
  bool showing_ = false;
  // While a name typed for an extension is being refused.
  bool refusingName_ = false;
  bool storePlacement_ = true;
  // The checker was closed, opened or switched off while the dialog was open.
  bool spellerChanged_ = false;
  // The values of the editor and spelling tabs as FormShow showed them (the
  // lists of browsers and extensions do not touch the page shown).
  QString shownValues_;
  QWidget* spellLayoutTab_ = nullptr;
};
