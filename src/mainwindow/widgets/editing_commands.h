#pragma once
// What the editing commands do to the editor's active text box: undo, the
// clipboard, the character and paragraph formatting, the paragraph styles
// and the values of a ruler drag. The main window's command table and its
// boxes call it. After a change the toolbars, boxes and ruler show the text
// at the caret (Feedback) and the modified marks follow (Session); new
// paragraph styles are made by Styles. The window lends the font dialog
// and its ruler (EditingWindow).

#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QObject;
class TAEHParaAttributes;
class TAEHTextAttributes;
class TAEHset;
class TInsiemeCornici;
class TQoRuler;
struct MainServices;

// What the editing commands need of the window's widgets.
struct EditingWindow {
  // The font dialog preset with a font: the font it preselected (the
  // desktop's match) and the one chosen; nothing when cancelled.
  struct FontChoice {
    QFont Preselected;
    QFont Chosen;
  };
  std::function<std::optional<FontChoice>(const QFont& shown)> ChooseFont;
  // The ruler, whose unit of measure a drag's values are in.
  TQoRuler* Ruler = nullptr;
};

// A ruler drag: the values that moved, in the ruler's unit.
struct RulerValues {
  std::optional<float> First = std::nullopt;
  std::optional<float> Left = std::nullopt;
  std::optional<float> Right = std::nullopt;
};

class EditingCommands {
 public:
  // The style box's last entry: a new style made from the caret paragraph.
  static constexpr const char* CustomStyleEntry = "\xA7 Personalizzato / +";

  EditingCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, EditingWindow window);

  // The attributes of the active text box that a command may change; none
  // outside edit mode.
  TAEHTextAttributes* Text() const;
  TAEHParaAttributes* Paragraphs() const;

  // Undo of the last step, or of the steps picked in the list shown under
  // the control given: the focus goes to the control the step names, else
  // back to the one active before.
  void Undo();
  void UndoSeveral(QObject* under);
  void Cut();
  void Copy();
  void Paste();
  // The whole text of the box to act on, selected and shown.
  void SelectBoxText();

  // The font dialog on the selection: only what the author changed in it
  // changes in the text.
  void ChooseFont();
  void SetFontName(const QString& name);
  void SetColor(std::uint32_t color);
  void SetSize(int size);
  // The style bit (1 bold, 2 italic, 4 underline) set or cleared.
  void SetFontStyle(int bit, bool on);
  // Underline turned over on the selection (it has no button).
  void ToggleUnderline();
  // 0 normal, 1 subscript, 2 superscript.
  void SetScript(int position);

  void SetAlignment(int alignment);
  void SetNumbering(int numbering);
  // The left margin one step (10 mm) in or out; a first-line indent that
  // would pass the margin follows it.
  void DecreaseIndent();
  void IncreaseIndent();
  // The values of a ruler drag, cut to whole numbers; the focus stays.
  void ApplyRuler(const RulerValues& values);

  // The paragraph style of that name on the selection's paragraphs.
  void ApplyStyle(const QString& name);
  // A style picked in the style box: a new one for the last entry, the
  // style named when it is not the caret paragraph's own, else the question.
  void ChooseStyle(const QString& name);
  // Enter in the style box: the style named, a new one of that name, or a
  // new "Senza nome" one for the last entry.
  void EnterStyle(const QString& name);
  // The style box's entries: the document's styles (their names made unique
  // first) in order, then the entry for a new style.
  QStringList StyleEntries();

 private:
  void formatText(const std::function<void(TAEHTextAttributes&)>& change);
  void formatParagraphs(const std::function<void(TAEHParaAttributes&)>& change, bool refocusText = true);
  void afterUndo(QObject* result, const QPointer<QObject>& noted);
  QPointer<QObject> prepareUndo();

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  EditingWindow window_;
};
