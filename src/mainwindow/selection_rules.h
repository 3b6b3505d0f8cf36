#pragma once
// The tables behind the main window's feedback on what the editor has
// active, and the arithmetic of the formatting commands.

#include <QString>

// The class of the editor's active control: what the author works on, which
// decides the toolbars and menus of an edit start and which commands can act.
// A table is edited as a text of its own; a zone as part of its picture (it
// takes the picture's row of the table below).
enum class SelectionClass {
  None,          // no active control
  TextBox,       // a text box outside a table
  TableCellBox,  // the text box of a table cell
  Table,         // a table view itself
  Picture,
  Zone,          // a clickable zone of a picture
  Floating,      // a floating frame
  FormButton,    // the view of a form button (kind 22)
  OtherObject,   // any other object view
};
inline constexpr SelectionClass AllSelectionClasses[] = {
    SelectionClass::None,    SelectionClass::TextBox, SelectionClass::TableCellBox,
    SelectionClass::Table,   SelectionClass::Picture, SelectionClass::Zone,
    SelectionClass::Floating, SelectionClass::FormButton, SelectionClass::OtherObject};

// A class whose control is a text: the character and paragraph commands act
// on it.
bool isTextClass(SelectionClass selection);

// A toolbar's state in a row of the table: switched on, off, or left alone.
enum class BarState { On, Off, Unchanged };

enum class ObjectMenu { None, Immagine, Bottone, Tabella, CorniceLibera, Oggetto };
enum class RefreshKind { Text, Image, Floating, Object };

struct EditStartRow {
  BarState Formato, Paragrafi, Inserimenti, Tabelle, Immagini, CorniciLibere;
  bool RulerMarkers;
  bool TextMenus;
  ObjectMenu Menu;
  RefreshKind Refresh;
};

// The row for a class (the first matching row of the table wins).
EditStartRow editStartRow(SelectionClass edited);

// The document counts as modified only outside help-viewer mode, after edit
// mode was entered, and when the editor or the document says so.
bool isDocumentModified(bool helpMode, bool editUsed, bool editorModified, bool documentModified);

// Panel 0 for a picture: the shown size W x H, or in percent of the natural
// size w x h, followed by the natural size when they differ. A natural size
// of 0 gives no percentage (the shown size is written instead).
QString pictureSizeText(int W, int H, int w, int h, bool percent);

// The size typed in the font size box: 0 or less gives 1, text that is no
// number gives 10.
int parseFontSize(const QString& text);
// The size applied from the font size box: as typed, kept within the box's
// range (equal bounds: no range), so that what the box shows is what the
// text gets.
int fontSizeToApply(const QString& text, int minValue, int maxValue);

struct Indents {
  float left;
  float first;
};
// Decrease indent: the left margin less one step, but not below 0; a first
// line indent beyond the new left margin goes back to 0. A hanging first line
// (negative indent) keeps its room: the margin stops where it would reach the
// page's edge.
Indents decreasedIndent(float left, float first, float step);
