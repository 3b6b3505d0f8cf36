#pragma once
// A stretch of a text box's text carried through a text fragment
// (text_fragment.h): collecting a range of the box with every object it
// embeds or links to, and inserting a fragment at a place of a box with its
// objects remapped into the box's document and page. Both work on the box's
// plain logic; the editing commands put the undo step, the deletion of a
// selection and the pending font values around them.
//
// Inserting, in short: the paragraph at the place is split there; the
// fragment's link targets become page-local objects of the box's page
// instance, its pictures and paragraph styles are reused when the document
// holds an equal one and registered otherwise, and its embedded objects become
// copies of the page instance with views of their own; its paragraphs are read
// with every reference and view index translated, put between the two halves,
// and joined with them where neither side is a table.

#include "editor/box_text.h"
#include "editor/text_fragment.h"
#include "editor/text_styles.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

class QIODevice;
class QObject;

// Whether a paragraph of the box is the box's own (not of its header or
// footer page): only those are collected and pasted into.
inline bool IsOwnParagraph(const BoxText& box, int paragraph) {
  return paragraph >= box.HeaderCount && paragraph < static_cast<int>(box.Paragraphs.size()) - box.FooterCount;
}

// The characters of a paragraph's text that its font records cover.
inline int CoveredTextLength(const TAEHparag& p) {
  return std::min(static_cast<int>(p.Text.size()), p.RecordCount() - 1);
}

// --- collecting ---------------------------------------------------------------

struct FragmentCopyOptions {
  // The fragment goes back into the same document (drag and drop, printing
  // the page shown): the document's pictures and styles are referred to, not
  // carried.
  bool SameDocument = false;
  // In the same document, a form field shown as an edit field carries the
  // text typed into it: the field's view gives it (false: no edit field).
  std::function<bool(const TAEHoggetto& field, std::string& text)> EditFieldText;
  // For another document, through the clipboard: the pages of this document
  // that the text, its special links, its pictures' zones and its floating
  // frames name go along as their addresses in this hypertext's file
  // (PageAddressLink), so that the receiver can tell them from its own pages.
  // Copies made for a document of the program's own (templates, previews,
  // pages made from other pages) keep the pages' references.
  bool PageAddresses = false;
};

// The fragment of the box's text from start to end (in either order; the
// first paragraph from its character on, the last up to its character). Its
// entries borrow the objects of the box's page and document. The first
// picture carried for another document goes to firstPicture (nullptr: none,
// or the same document). A range outside the editable text gives a fragment
// without paragraphs.
TextFragment CollectBoxFragment(BoxText& box, TextPosition start, TextPosition end, const FragmentCopyOptions& options,
                                TAEHoggetto** firstPicture = nullptr);
// Collects and writes it; nothing is written for a range outside the editable
// text. Returns the first picture carried for another document.
TAEHoggetto* WriteBoxFragment(BoxText& box, TextPosition start, TextPosition end, const FragmentCopyOptions& options,
                              QIODevice& stream);

// A page of a hypertext copied for another one goes as a link to its address
// in the hypertext's file ("oxel://file|page"): another hypertext has other
// pages in those places. The link for a page of the document (not
// registered); nullptr for a document never saved or a page it does not hold.
std::unique_ptr<TAEHoggetto> PageAddressLink(TAEHset& document, ObjectRef page);

// --- inserting ----------------------------------------------------------------

// Such a link taken into a document: its address written as this document
// writes a link to that hypertext. False when it names the document's own
// file: the page itself is meant, and the link is not wanted.
bool TakePageAddressLink(TAEHoggetto& link, TAEHset& document);

struct FragmentPasteOptions {
  // The text of the caret paragraph before the place is dropped (filling a
  // table cell).
  bool ReplaceParagraph = false;
  // The caret paragraph takes the style of the first pasted paragraph (copies
  // of whole pages); without it only an empty caret paragraph does, and only
  // a style other than the two default styles.
  bool AdoptStyle = false;
  // The page view on which the pasted objects make their views; none: they
  // get no view and the text leaves them out.
  QObject* PageView = nullptr;
  // The font of the second half of the split paragraph: by default the font
  // in effect before the place.
  std::optional<TAEHFontStyle> CaretFont;
  // The reader program: every picture and style is added as a new object,
  // and the paragraphs at the two seams are left as they are.
  bool ReuseEqualObjects = true;
  bool JoinSeams = true;
  // The fragment was written from this page for an undo step (the cells of
  // deleted rows or columns): each embedded object's view takes back the
  // registry index it had, and each link target the page still holds keeps
  // its reference, so that older steps naming them find them again.
  bool KeepPlaces = false;
};

struct FragmentPasteResult {
  // False: the box and the document are as they were.
  bool Inserted = false;
  // The inserted text, laid out and selected.
  TextRange Range;
  // Paragraph styles were registered in the document (the frame set then
  // fires OnAddStyle).
  bool StylesAdded = false;
};

// Inserts a fragment read by ReadTextFragment at a place of the box's
// editable text, taking its objects over. A fragment without paragraphs, a
// box without document and a place outside the editable text change nothing.
FragmentPasteResult InsertTextFragment(BoxText& box, TextPosition at, TextFragment& fragment,
                                       const FragmentPasteOptions& options);
// Reads a fragment at the stream's position and inserts it. A fragment of
// another version changes nothing; a damaged one shows "Errore leggendo dati
// da stream!" and changes nothing.
FragmentPasteResult PasteTextFragment(BoxText& box, TextPosition at, QIODevice& stream,
                                      const FragmentPasteOptions& options);

// --- the paragraph operations the insertion is made of ---------------------------

// The font in effect before a character (the paragraph's own font when no
// run font starts at or before it): what the text typed there gets.
TAEHFontStyle FontBeforeCharacter(const TAEHparag& paragraph, int character);
// Splits the paragraph at the place as the Enter key does, without an undo
// step: the characters from the place on, with their fonts, links and
// objects, move to a new paragraph after it, which keeps the paragraph's
// style with the given font as its own (a font change at its first character
// that only says so again is left out). Neither is laid out.
void SplitParagraphAt(BoxText& box, TextPosition at, const TAEHFontStyle& font);
// Joins paragraph `first` and the one after it into one paragraph with the
// first one's style; the second one's text keeps its font. False, and
// nothing changed, when there is no next paragraph or it begins with a table
// (a table keeps a paragraph of its own). The result is not laid out.
bool JoinParagraphWithNext(BoxText& box, int first);
