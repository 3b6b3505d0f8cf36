#pragma once
// The character-level editing commands of one text box: typing, deleting,
// replacing, splitting paragraphs, inserting objects, indexes and text, and
// the colour, font, size, style bits, script position and link of the
// selection; and the queries with which the toolbars follow the caret.
//
// Every command brackets itself in the box's update, records one undo step
// in the document's list before it changes anything (TboBackup, or
// TcancelBackup for a deletion), and lays out again only the paragraphs it
// touched, shifting the rest. Typing and deleting inside one paragraph run
// on in one step while that step is the newest of the list and the edit
// stays in its paragraph; any other command ends the run.
//
// Positions are (paragraph index, character index) of the box. The font "in
// effect" at a character is the paragraph's own font overlaid with the
// nearest run font at or before it.

#include "document/object_kinds.h"
#include "document/plain_font.h"
#include "editor/text_converter.h"
#include "editor/text_pos.h"
#include "editor/text_styles.h"
#include "foundation/text_utils.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BoxText;
class QIODevice;
class QBuffer;
class TAEHoggetto;
class TAEHparag;
class TAEHset;
class TAEHtesto;
class TboBackup;

// The lines of an index: each "level.text", with the object it names
// (nullptr: none).
using IndexLines = std::vector<std::pair<std::string, TAEHoggetto*>>;

class TAEHTextAttributes {
 public:
  explicit TAEHTextAttributes(BoxText& box);
  ~TAEHTextAttributes();
  TAEHTextAttributes(const TAEHTextAttributes&) = delete;
  TAEHTextAttributes& operator=(const TAEHTextAttributes&) = delete;

  BoxText& Box;
  // The current font, refreshed by the queries and commands.
  TMyFont Font;
  // Values for the text typed next, each with its flag.
  std::int32_t PendingColor = 0;
  std::int32_t PendingSize = 0;
  std::string PendingName;  // bytes in the document's code page
  std::uint8_t PendingStyle = 0;
  std::uint8_t PendingScript = 0;
  bool ColorPending = false, SizePending = false, NamePending = false, ScriptPending = false, StylePending = false;
  // A step "Inserimento caratteri" is open: further typed characters join it.
  bool TypingOpen = false;
  // The last deletion inside one paragraph recorded a step; a further one in
  // that paragraph records none.
  bool DeleteOpen = false;
  // The next character typed at the caret joins the open step "Inserimento
  // caratteri": the run of typing goes on in the caret's paragraph, without a
  // selection, and no undo has taken its step away since.
  bool TypingGoesOn() const;

  // --- queries (no undo step) -------------------------------------------------------
  // Place: 0 before the caret, 1 at it, 2 after it, 3 before the selection
  // start, 4 the start, 5 the selection end, 6 before it. Returns the
  // paragraph (nullptr when the box has none).
  TAEHparag* GetFontAt(int place, TAEHFontStyle& font, ObjectRef& link) const;
  TAEHparag* CurrentFontAt(TAEHFontStyle& font, ObjectRef& link) const;
  std::int32_t GetColor();
  QString GetFontName();
  std::int32_t GetSize();
  std::uint8_t GetFontStyle();
  std::uint8_t GetScriptPosition();
  TAEHoggetto* GetLinkTarget();
  std::string GetSelText() const;
  bool NoFormBeforeCaret() const;
  bool DiffersFromStyle(const std::string& styleName);

  // --- commands ---------------------------------------------------------------------
  void DeleteSelection();
  void ReplaceSelection(const std::string& text);
  void InsertParagraph();
  // A byte of the document's code page.
  bool InsertChar(char ch);
  // The object (a copy the page instance takes over) goes in at the caret;
  // its view gets the focus when it is next placed when asked.
  bool InsertObject(std::unique_ptr<TAEHoggetto> object, bool focusWhenPlaced);
  void InsertTextParagraph(const std::string& text, ObjectRef link);
  void InsertIndex(const IndexLines& lines, int mode, const std::string& frameName);
  void SetColor(std::int32_t color);
  void SetFontName(const QString& name);
  void SetSize(std::int32_t size);
  void SetFontStyle(std::uint8_t bits);
  void ChangeFontStyle(std::uint8_t add, std::uint8_t remove);
  void SetScriptPosition(std::uint8_t position);
  void SetLink(TAEHoggetto* object);
  void StoreFontInStyle(TAEHoggetto& style);
  // The selection through a converter, and what a converter made of the input
  // pasted at the caret as a fragment. The Text and Rtf forms take the
  // converters of the box's frame set (BoxText::Converters); without one
  // they do nothing. A paste answers whether it inserted anything.
  void CopyConverted(QIODevice& stream, std::unique_ptr<TextConverter> converter);
  // The selection's markup as a copy converts it: its paragraphs, each from
  // its head, with the cells of the tables in them; ends with a 0 byte.
  // Empty without a selection.
  QByteArray SelectionMarkup();
  void CopyAsText(QIODevice& stream);
  void CopyAsRtf(QIODevice& stream);
  bool PasteConverted(QIODevice& stream, std::unique_ptr<TextConverter> converter);
  bool PasteText(QIODevice& stream);
  bool PasteRtf(QIODevice& stream);

  // --- fragments (text_fragment.h) -----------------------------------------------------------
  // Writes the selection as a fragment (for the same document or another);
  // nothing without a selection. Returns the first picture carried for
  // another document.
  TAEHoggetto* CopyFragment(QIODevice& stream, bool sameDocument);
  bool PasteFragment(QIODevice& stream, const QString& caption, bool adoptStyle);
  // Inserts the fragment at the stream's position at the caret, a selection
  // deleted first. A null caption records no step. Replace paragraph drops
  // the caret paragraph's text before the caret; adopt style gives the caret
  // paragraph the first pasted paragraph's style. False when nothing was
  // inserted (a fragment of another version or a damaged one).
  bool ReadFragment(QIODevice& stream, const QString& caption, bool replaceParagraph, bool adoptStyle);

  // Joins the paragraphs after first up to last into first, each keeping its
  // font; a paragraph that begins with a table stays apart. Nothing is laid
  // out.
  void JoinParagraphs(int first, int last);
  // Frees paragraphs last down to first; with keepObjects their objects stay.
  void DeleteParagraphs(int first, int last, bool keepObjects);

  // --- assignment ---------------------------------------------------------------------
  // Colour, name, style bits and size (a TMyFont also the script position;
  // another attribute object also its link target).
  void Assign(const QFont& font, std::int32_t color);
  void Assign(const TMyFont& font);
  void Assign(TAEHTextAttributes& source);
  void AssignTo(QFont& font, std::int32_t* color);
  void AssignTo(TMyFont& font);
  void AssignTo(TAEHTextAttributes& target);

  // The step a command recorded (for the commands that set its range).
  TboBackup* RecordUndo(const QString& caption);
  void ClearPending();
  // Whether a font pick without a selection waits for the next typed
  // character; the reader types nothing, so it never does.
  static bool PendsForTyping();

 private:
  struct FontChange;
  TAEHparag* paragraph(int index) const;
  TextPosition placeOf(int place) const;
  // The font in effect at a character of a paragraph.
  TAEHFontStyle fontAt(const TAEHparag& p, int index) const;
  void refreshFont(const TAEHFontStyle& font);
  TAEHFontStyle currentFontRefreshed();
  // Whether a run of typing (or of deletions) in that paragraph goes on in
  // the newest step of the undo list.
  bool runGoesOn(bool open, int paragraph) const;
  void openRun(const class TAEHbackup* step, int paragraph);
  void endRuns();
  // The character at index gets the font, unless it has a run font of its
  // own, is the end record, or the font is already the one in effect there.
  void keepLook(TAEHparag& p, int index, const TAEHFontStyle& font);
  // Releases the objects of characters first..next-1 (they leave the text).
  void releaseObjects(TAEHparag& p, int first, int next);
  void layoutParagraphs(int first, int last, int top, int oldNext);
  void splitAt(TextPosition at);
  void applyFontChange(const FontChange& change, const QString& caption, bool reread);
  void measureInserted(TAEHparag& p, int index, const TAEHFontStyle& font, bool inLink, bool startsFont);
  std::unique_ptr<TAEHparag> newParagraphLike(const TAEHparag& model, const TAEHFontStyle& font,
                                             const std::string& text, ObjectRef link);
  std::int32_t codePage() const;

  std::uint64_t runStep_ = 0;  // the serial of the step of the open run
  int runParagraph_ = -1;
};
