#pragma once
// What the formatting boxes and the ruler of the main window do: the size
// box applied to the selection, the style box filled from the document's
// paragraph styles and answering Enter, the styles dialog in its three modes
// (the list, the caret paragraph's style, a new style), the question before
// a paragraph's own style is changed from its text, the frame-set
// properties, and the ruler kept over the text box it measures. The command
// table and the window's boxes call it; the window lends it its boxes and
// its ruler (StyleWindow). What the formatting does to the text is
// Editing's work; after a change the toolbars show the text at the caret
// (Feedback).

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <string>

class QComboBox;
class QObject;
class QWidget;
class TAEHbox;
class TAEHset;
class TInsiemeCornici;
class TQoRuler;
class TQoSpinEdit;
struct MainServices;
struct PropertyDialogHost;

// The window's boxes and ruler the style commands work.
struct StyleWindow {
  // The toolbars' size box and style box.
  TQoSpinEdit* SizeBox = nullptr;
  QComboBox* StyleBox = nullptr;
  // The ruler, and the panel it shares with the editor (the ruler's place
  // is measured in it).
  TQoRuler* Ruler = nullptr;
  QWidget* RulerPanel = nullptr;
  // The window's flag that is set while its boxes are written: their own
  // events then change nothing.
  quint8* WritingBoxes = nullptr;
};

class StyleCommands {
 public:
  StyleCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, StyleWindow window);

  // The size box's number, within its limits, applied to the selection; the
  // box shows the size applied.
  void ApplySizeBox();

  // The style box's entries from the document's styles (the text shown
  // stays).
  void FillStyleBox();
  // Enter in the style box: the style named, a new one of that name, or a
  // new "Senza nome" one for the box's last entry; applied to the
  // paragraphs.
  void EnterStyleBox();
  // The style the style box shows.
  QString StyleBoxText() const;

  // The styles dialog on the list of the document's styles; the pages are
  // laid out again whatever the button.
  void StyleList();
  // The styles dialog on the caret paragraph's style.
  void ParagraphStyle();
  // A new style "Nuovo stile N" (the first free N) from the caret paragraph.
  void NewStyle();
  // The styles dialog on a new style of that name, made from the caret
  // paragraph (or the default style outside a text box); confirmed, the
  // style box shows it and, when apply, the paragraphs take it.
  void CreateStyle(const std::string& name, bool apply);
  // The caret paragraph's own style picked while its text differs from it:
  // the question whether to change the style or reformat the text.
  void AskStyleFromSelection(const std::string& name);
  // The name of the style the styles dialog showed last.
  const std::string& LastStyleName() const { return lastStyleName_; }

  // The frame-set properties of the editor.
  void FrameSetProperties();

  // The ruler put over the text box obj (the editor's OnRulerPosChanged):
  // while the box has no place on the panel yet the ruler tries again every
  // 100 ms.
  void PlaceRuler(QObject* obj);
  // A marker dragged: the caret of the active text box is hidden while the
  // drag lasts.
  void RulerMoveStart();
  void RulerMoveStop();

 private:
  PropertyDialogHost dialogHost() const;
  // The style box filled and showing the last style.
  void showLastStyle();
  QString documentText(const std::string& bytes) const;

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  StyleWindow window_;
  std::string lastStyleName_;
  QTimer rulerTimer_;
  QPointer<TAEHbox> rulerBox_;
  bool caretWasShown_ = false;
};

// The style box shows a style's name with the entry of that name chosen. When
// its edit line loses the focus, the box takes a text that names an entry
// other than the chosen one for that entry picked from the list: a name only
// shown would be applied (or asked about) as if the author had chosen it.
void ShowStyleName(QComboBox& box, const QString& name);
