#pragma once
// What the page writer (html_page_writer.cpp) and the object writer
// (html_object_writer.cpp) share while one page is written: the writing
// context of the page (the lists it fills, the script functions its head must
// define) and the body writer, which walks a page text through the markup
// scan and writes paragraphs, character formats, links, tables, form fields
// and media.
//
// Whatever the markup, a body is balanced HTML: inline tags (font, b, i,
// sub, sup) are closed before a link, a cell, a table or a paragraph ends and
// opened again inside what follows; a link, a table or a paragraph still open
// at the end is closed.

#include "converters/html_export.h"
#include "converters/html_state.h"
#include "converters/markup_scan.h"
#include "editor/text_styles.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TAEHset;

// Script bits: which functions the head of the page defines.
namespace htmlscript {
inline constexpr int Browser = 1;    // browser name and version (rollovers)
inline constexpr int Over = 2;       // OxelF_over (rollovers)
inline constexpr int Close = 4;      // OxelF_close
inline constexpr int Open = 8;       // OxelF_open
inline constexpr int OpenNew = 16;   // OxelF_openB
inline constexpr int CartFile = 32;  // the cart script file
} // namespace htmlscript

struct HtmlPageContext {
  HtmlPageContext(TAEHtoHtml& conv, TAEHset* doc, std::vector<ObjectRef>& media)
      : Conv(conv), Doc(doc), Media(media) {}

  TAEHtoHtml& Conv;
  TAEHset* Doc;
  TAEHoggetto* Page = nullptr;  // the page being written (none for a style sheet)
  HtmlNameMode NameMode = HtmlNameMode::Site;  // names are written in this mode (e-book as site)
  bool EBook = false;
  std::vector<ObjectRef>* Secondary = nullptr;
  std::vector<ObjectRef>& Media;
  std::vector<std::string> HeadBlocks;  // each text once
  std::vector<ObjectRef> Preload;       // rollover pictures
  int ScriptBits = 0;
  bool KeepEightBit = false;            // the document names a character set
  std::string Body;                     // the body being built
  int ExpandDepth = 0;                  // placeholders of pages within pages
  std::vector<const TAEHoggetto*> Expanding;  // the pages whose text is being written into Body
  std::size_t DivFloor = 0;             // a form never moves text before this place of Body

  int PageIndex() const;
  // The object of a reference of the document; nullptr for none or a deleted one.
  TAEHoggetto* Resolve(ObjectRef ref) const;
  // The exported name of an object in the page's mode (or the mode given).
  std::string FileName(const TAEHoggetto* object) const;
  std::string FileName(const TAEHoggetto* object, HtmlNameMode mode) const;
  void AddMedia(const TAEHoggetto* object);
  void AddSecondary(const TAEHoggetto* object);
  void AddHeadBlock(const std::string& text);
  // The object's wrapper code (its second data block after the header) with
  // its placeholders expanded; empty when it has none.
  std::string OwnCode(const TAEHoggetto& owner);
  // " " + OwnCode when that is not empty.
  std::string OwnCodeAfterBlank(const TAEHoggetto& owner);
  std::string Attr(const std::string& text) const;
  std::string Text(const std::string& text) const;
  std::string ScriptAttr(const std::string& text) const;
  // A failure of the export, for its report.
  void Report(const QString& text);
};

// A length in pixels converted to a unit of measure and rounded to
// hundredths, with the unit's name ("12mm", "0.5cm").
std::string HtmlMeasure(int pixels, int unit);
// An object's wrapper code: its second data block after the header.
std::string WrapperCode(const TAEHoggetto& owner);
// The code of a custom component's instance with its placeholders replaced.
std::string ExpandComponentCode(HtmlPageContext& ctx, const TAEHoggetto& instance, const TAEHoggetto& prototype);

// Placeholders of a text expanded in a context (the public
// TAEHtoHtml::ExpandPlaceholders makes a context of its own).
std::string ExpandPlaceholdersIn(HtmlPageContext& ctx, const TAEHoggetto* owner, const std::string& text);

// Link attributes (html_page_writer.cpp).
std::string LinkHref(HtmlPageContext& ctx, TAEHoggetto& link);
std::string LinkOnClick(HtmlPageContext& ctx, TAEHoggetto& link);
// The script of an automatic action that opens a window (special link of
// subtype 1); the features record is written only for target modes 2, 4, 7.
std::string OpenScript(HtmlPageContext& ctx, TAEHoggetto& link);
// The script of an automatic action that closes a named window.
std::string CloseScript(HtmlPageContext& ctx, TAEHoggetto& link);

// A character format as the body writer tracks it.
struct HtmlRunFont {
  std::int32_t Color = 0;
  std::string Name;
  int Size = 10;
  int Bits = 0;    // 1 bold, 2 italic, 4 underline, 8 strike-out
  int Script = 0;  // 0 normal, 1 subscript, 2 superscript
};

class HtmlBodyWriter {
 public:
  HtmlBodyWriter(HtmlPageContext& ctx, const TAEHoggetto& part) : c_(ctx), part_(part) {}

  // "<body ...>" (part kinds 1 and 6).
  void WriteBodyTag();
  // The script that sends a page shown alone to its frame set (mode 1).
  void WriteFrameCheck();
  // The text of the part (kinds 0, 1, 2), closed at its end.
  void WriteText();

 private:
  // --- page writer -------------------------------------------------------------
  void paragraphHead(const MarkupScan& scan);
  void fontChange(const MarkupScan& scan);
  void character(const MarkupScan& scan);
  void flushFont();
  std::string fontElement(const HtmlRunFont& font) const;
  // Closes the open inline tags; the current font is written again before
  // the next output.
  void closeInline();
  // Closes the open paragraph: "&#160;", inline tags, "</li>", "</div>".
  void closeParagraph();
  void startLink(TAEHoggetto& target);
  void endLink();
  std::string linkStyle() const;
  static HtmlRunFont fontOf(const TAEHParaStyle& style);

  // --- object writer -----------------------------------------------------------
  void object(TAEHoggetto& object);
  void picture(TAEHoggetto& instance);
  void startTable(TAEHoggetto& table);
  void nextCell();
  void closeCellContent();
  void shortObject(TAEHoggetto& object);
  void formField(TAEHoggetto& field);
  std::string textareaText(const std::string& text) const;
  void button(TAEHoggetto& button);
  void formStart(TAEHoggetto& form);
  void media(TAEHoggetto& item);
  std::string background(std::int32_t code);

  HtmlPageContext& c_;
  const TAEHoggetto& part_;
  THt2StateList states_;
  std::string markup_;
  TAEHParaStyle para_;          // the paragraph's values, with the head's overrides
  TAEHParaStyle base_;          // the values of its style
  int styleIndex_ = 0;
  HtmlRunFont cur_;             // the font in effect
  bool pending_ = false;        // cur_ is not written yet
  bool fontSinceChar_ = false;  // a font change and no character since: the next one combines with it
  // What is open of the inline tags, outermost first: the font element, b, i, sub/sup.
  std::string openElement_;
  bool openB_ = false, openI_ = false;
  int openScript_ = 0;
  bool fresh_ = true;           // nothing inline is open: write the whole font
  bool paraOpen_ = false;
  bool liOpen_ = false;
  bool prevBlank_ = false;
  int listCounter_ = 1;
  TAEHoggetto* link_ = nullptr;  // the open link
  std::string linkOpening_;      // its opening tag without ">"
  struct OpenTable {
    const TAEHoggetto* table = nullptr;
    int rows = 0, columns = 0;
    int next = 0;           // the next cell number
    bool empty = true;      // the current cell has no content yet
    bool paraWasOpen = false;
    bool liWasOpen = false;
    TAEHParaStyle para, base;
    int styleIndex = 0;
  };
  std::vector<OpenTable> tables_;
  int formsOpened_ = 0;
};
