#pragma once
// What the authoring window shows of the editor's active control: as a
// control starts being edited, the toolbars and object menus it uses (the
// others disabled or hidden, editStartRow); as the selection changes, the
// formatting boxes, the ruler and the link button's hint for a text box, and
// the status bar's position and place (page, frame, size) of the control.
// Each refresh says whether cut and copy may act on what is selected, and
// lets the modified marks follow the editor. It also answers which page the
// author works on. The window lends its widgets and flags
// (SelectionFeedbackWindow); the keywords window follows the control edited
// (Tools), the modified marks follow the editor and the document (Session),
// and the status pass follows every refresh.

#include "mainwindow/selection_rules.h"

#include <QPointer>
#include <QString>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QObject;
class QStatusBar;
class TAEHbox;
class TAEHpage;
class TAEHset;
class TAEHtesto;
class TFColorComboBox;
class TFFontComboBox;
class TInsiemeCornici;
class TQoRuler;
class TQoSpinEdit;
class TQoToolBar97;
class QWidget;
struct MainServices;

// The class of the editor's control obj (None for nullptr).
SelectionClass selectionClassOf(QObject* obj);

// The window's widgets and flags the selection feedback sets (in help-viewer
// mode the text controls stay as they are).
struct SelectionFeedbackWindow {
  // The toolbars an edit start turns on and off.
  TQoToolBar97 *Formato = nullptr, *Paragrafi = nullptr, *Inserimenti = nullptr, *Tabelle = nullptr,
               *Immagini = nullptr, *CorniciLibere = nullptr;
  // The object menus (only that of the edited control shown) and the
  // format menu (enabled on text).
  QMenu *ImageMenu = nullptr, *ButtonMenu = nullptr, *TableMenu = nullptr, *FloatingMenu = nullptr,
        *ObjectMenu = nullptr, *FormatMenu = nullptr;
  // The text controls a text box's selection sets.
  TQoRuler* Ruler = nullptr;
  QComboBox* ParStyle = nullptr;
  TQoSpinEdit* FontSize = nullptr;
  TFFontComboBox* FontName = nullptr;
  TFColorComboBox* FontColor = nullptr;
  QAction* LinkButton = nullptr;
  // The status bar's panels of the position (line: character, size) and of
  // the place (page, frame, kind).
  QLabel* Position = nullptr;
  QLabel* Place = nullptr;
  // The status bar itself, whose one simple text stands for the panels in
  // preview mode.
  QStatusBar* StatusBar = nullptr;
  // The window's flag held set while a refresh writes the controls (their
  // handlers do nothing then).
  quint8* Updating = nullptr;
  // The control a context menu was opened on, the page a command set, and
  // the page view found last (the window's).
  QPointer<QObject>* PopupControl = nullptr;
  TAEHtesto** CurrentPage = nullptr;
  QPointer<TAEHpage>* CurrentPageView = nullptr;
  // The menu bar, painted again after an edit start changed its menus.
  QWidget* MenuBar = nullptr;
};

class SelectionFeedback {
 public:
  SelectionFeedback(MainServices& services, TAEHset& document, TInsiemeCornici& editor, SelectionFeedbackWindow window);
  // What other services ask of the feedback is virtual: their tests count it.
  virtual ~SelectionFeedback() = default;
  SelectionFeedback(const SelectionFeedback&) = delete;
  SelectionFeedback& operator=(const SelectionFeedback&) = delete;

  // The editor's events: a control starts being edited; the selection
  // changed in obj; the caret of the box being edited moved by typing; the
  // frame set changed (or a frame was selected).
  void EditStart(QObject* obj);
  void SelectionChange(QObject* obj);
  void CaretMoved(QObject* box);
  void FrameSetChanged();

  // What each kind of control shows.
  virtual void RefreshTextControls();
  virtual void RefreshImageControls();
  void RefreshFloatingControls();
  void RefreshObjectControls();

  // Cut and copy may act on what is selected (false: held off until the
  // next refresh says so); the status pass follows.
  virtual void EnableClipboardCommands(bool value);
  bool ClipboardHeld() const { return clipboardHeld_; }

  // The page view the author works on: that of the control a context menu
  // was opened on, else of the active control; nullptr when there is none.
  TAEHpage* GetCurrentPageView();
  // The page a command set, else the page of GetCurrentPageView.
  virtual TAEHtesto* GetCurrentPage();

 private:
  QString documentText(const std::string& bytes) const;
  // The editor shows the page as its reader will (the status bar then shows
  // its simple text, not the panels).
  bool inPreview() const;
  // The start of the selection (or the caret) of box in the status bar.
  void showCaretPosition(TAEHbox& box);

  MainServices& services_;
  TAEHset& document_;
  TInsiemeCornici& editor_;
  SelectionFeedbackWindow window_;
  bool clipboardHeld_ = false;
};
