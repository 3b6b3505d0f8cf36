/*
 * Turns pages of a document into RTF text. An export writes the body first; on the way fonts,
 * colours, paragraph styles and lists are entered in member tables, and the body refers to them by
 * position. BuildHeader then turns the same tables into the font, colour, list and style sections,
 * and its result is put in front of the body. The tables must therefore stay untouched between the
 * first body text and the header. The three exports differ in where the body is held: in memory
 * for the clipboard and for a single page, in a temporary file for a run of pages.
 */
#include "converters/rtf_writer.h"

#include "converters/converter_tables.h"
#include "converters/metafile_writer.h"
#include "converters/rtf_escape.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "editor/text_fragment.h"
#include "editor/text_styles.h"
#include "foundation/measure_units.h"
#include "foundation/messages_and_shell.h"
#include "foundation/metafile.h"
#include "foundation/program_role.h"
#include "foundation/scoped_override.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "platform/paths.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Bytes of body text after which ExportPages asks, once per run, whether to go on.
constexpr qint64 LargeBody = 5000000;

// Family and pitch of the fonts documents name; others get none and a
// variable pitch.
struct FontFamily {
  const char* name;
  const char* family;
  bool fixedPitch;
};
constexpr FontFamily FontFamilies[] = {
    {"Times New Roman", "\\froman", false}, {"Times", "\\froman", false},        {"Georgia", "\\froman", false},
    {"Garamond", "\\froman", false},        {"Book Antiqua", "\\froman", false}, {"Arial", "\\fswiss", false},
    {"Helvetica", "\\fswiss", false},       {"Verdana", "\\fswiss", false},      {"Tahoma", "\\fswiss", false},
    {"MS Sans Serif", "\\fswiss", false},   {"Trebuchet MS", "\\fswiss", false}, {"Courier New", "\\fmodern", true},
    {"Courier", "\\fmodern", true},         {"Lucida Console", "\\fmodern", true}, {"Comic Sans MS", "\\fscript", false},
    {"Wingdings", "\\fdecor", false},
};

std::string fontWords(const std::string& name) {
  for (const FontFamily& f : FontFamilies) {
    // Names are compared without regard to case, so "arial" gets the words of "Arial":
    // \fswiss\fprq2.
    if (SameTextNoCase(name, f.name, 1252)) return std::string(f.family) + (f.fixedPitch ? "\\fprq1" : "\\fprq2");
  }
  return "\\fprq2";
}

// A style or run's four style words.
void styleWords(std::string& out, int bits, bool winHelp) {
  out += bits & 2 ? "\\i" : "\\i0";
  out += bits & 1 ? "\\b" : "\\b0";
  if (!winHelp) out += bits & 4 ? "\\ul" : "\\ul0";
  out += bits & 8 ? "\\strike" : "\\strike0";
}

std::string_view scriptWord(int script) {
  // The range test guards the table index; any other script value adds no word.
  return script >= 0 && script <= 2 ? RtfScriptWords[static_cast<std::size_t>(script)] : std::string_view();
}

// The page object of an index; nullptr when there is none.
TAEHtesto* pageAt(TAEHset* doc, int index) {
  // A missing document, an object of another type and a deleted page all come out as nullptr, so
  // callers test one thing.
  auto* page = doc ? dynamic_cast<TAEHtesto*>(aeh::ObjectAt(*doc, PageKind, index)) : nullptr;
  return page && !page->IsDeleted() ? page : nullptr;
}

// The markup a page gives the writer: nothing for a page its password keeps closed.
std::string pageMarkup(TAEHtesto& page) { return page.CheckPageAccess(true) ? ContentText(page) : std::string(); }

} // namespace

// A point is 20 twips: at 96 pixels to the inch, 10 pixels are 7.5 points and give 150. The lower
// bound is the negative of the largest int, not the smallest int, so std::abs on a result cannot
// overflow.
int PixelsToTwips(int pixels) {
  // Lengths read from a page can be anything an int holds: the twips are
  // held within an int either way, never converted out of its range.
  const double twips = std::nearbyint(20.0 * ConvertMeasure(umPixel, umPoints, static_cast<float>(pixels)));
  constexpr double largest = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(twips, -largest, largest));
}

TAEHtortf::TAEHtortf() = default;
TAEHtortf::~TAEHtortf() = default;

// The number is the name's position in FFonts, which BuildHeader writes out in the same order as
// \f0, \f1 and so on. An unknown name is appended; the match is exact, so two spellings of a name
// get two entries.
int TAEHtortf::FontNumber(const std::string& name) {
  for (std::size_t i = 0; i < FFonts.size(); ++i) {
    if (FFonts[i] == name) return static_cast<int>(i);
  }
  FFonts.push_back(name);
  return static_cast<int>(FFonts.size()) - 1;
}

// Numbers start at 1, since entry 0 of an RTF colour table is the automatic colour, written by
// BuildHeader as the empty entry before the first colour.
int TAEHtortf::ColorNumber(std::int32_t color) {
  for (std::size_t i = 0; i < FColors.size(); ++i) {
    if (FColors[i] == color) return static_cast<int>(i) + 1;
  }
  FColors.push_back(color);
  return static_cast<int>(FColors.size());
}

std::string TAEHtortf::listNumber(int numbering, bool restart) {
  // Word processors of today number a paragraph by its list, and count on
  // through every paragraph numbered the older way: the list tells them
  // where a count starts again from 1. The help compiler reads only the
  // older words.
  if (FWinHelp) return {};
  // FLists keeps the numbering kind of each list opened so far, and a list's number is its
  // position plus 1. The search runs from the end, so a paragraph joins the latest list of its
  // kind.
  const auto last = std::find(FLists.rbegin(), FLists.rend(), numbering);
  if (restart || last == FLists.rend()) {
    FLists.push_back(numbering);
    return "\\ls" + std::to_string(FLists.size());
  }
  // The distance to rend is the position plus 1: with lists 6, 10, 6, asking for 10 finds the
  // middle one and gives \ls2.
  return "\\ls" + std::to_string(FLists.rend() - last);
}

// Gives the complete format of a paragraph style, for a body paragraph or a style sheet entry. It
// enters the style's font and colour in the tables, so it has to run before those tables are
// written out. With listText it also writes the numbering and moves FListCounter.
std::string TAEHtortf::ParaFormatRtf(const TAEHParaStyle& style, bool listText) {
  std::string out = "\\f" + std::to_string(FontNumber(style.GetFontName())) + "\\fs" +
                    std::to_string(std::int64_t{2} * style.GetSize()) + "\\cf" + std::to_string(ColorNumber(style.GetColor()));
  styleWords(out, style.GetFontStyle(), FWinHelp);
  out += scriptWord(style.GetScriptPosition());
  const int alignment = style.GetAlignment();
  if (alignment >= 0 && alignment <= 3) out += RtfAlignmentWords[static_cast<std::size_t>(alignment)];
  // A hanging paragraph has a negative first indent, while \pnindent takes the plain distance.
  const int indent = std::abs(PixelsToTwips(style.GetFirstIndent()));
  // The numbering goes with the paragraphs only: a word processor that meets
  // it in more than one entry of the style sheet makes one list of all those
  // styles and drops the bullets or numbers of every style but the first.
  switch (listText ? style.GetNumbering() : -1) {
    // An unnumbered paragraph ends the count, so the next numbered one starts at 1 in a new list.
    // Style sheet entries arrive here as -1 and leave the counter alone.
    case 0: FListCounter = 1; break;
    case 6:
      out += "{\\*\\pn \\pnlvlbody\\pndec\\pnstart1\\pnhang\\pnindent" + std::to_string(indent) + "{\\pntxta .}}";
      // The restart test must come before the counter is advanced below. From counter 1, the first
      // paragraph opens a list and shows "1."; the second sees counter 2, stays in that list and
      // shows "2.".
      out += listNumber(6, FListCounter == 1);
      out += "{\\pntext " + std::to_string(FListCounter++) + ".\\tab}";
      break;
    case 10: {
      // A bulleted paragraph also breaks the count of numbered ones.
      FListCounter = 1;
      const std::string symbol = std::to_string(FontNumber("Symbol"));
      out += "{\\*\\pn\\pnlvlblt\\pnf" + symbol + "\\pnstart1\\pnhang\\pnindent" + std::to_string(indent) +
             "{\\pntxtb\\'b7}}";
      // Bullets have no count to restart, so they share one list.
      out += listNumber(10, false);
      out += "{\\pntext\\f" + symbol + "\\'b7\\tab}";
      break;
    }
    default: break;
  }
  // A line height below -19999 writes no \sl. Other negative heights stay negative, which RTF
  // reads as an exact line height.
  if (style.GetLineHeight() >= -19999) out += "\\sl" + std::to_string(PixelsToTwips(style.GetLineHeight()));
  out += "\\fi" + std::to_string(PixelsToTwips(style.GetFirstIndent()));
  out += "\\li" + std::to_string(PixelsToTwips(style.GetLeftMargin()));
  out += "\\ri" + std::to_string(PixelsToTwips(style.GetRightMargin()));
  out += "\\sb" + std::to_string(PixelsToTwips(style.GetTopMargin()));
  out += "\\sa" + std::to_string(PixelsToTwips(style.GetBottomMargin()));
  // The blank ends the last control word; without it, text starting with a digit would be read as
  // part of the \sa value. Readers swallow it.
  out += ' ';
  return out;
}

// Writes just what differs from the run before, as kept in FLastFont. While FLastFontValid is
// false there is nothing to compare with, and all the words are written.
std::string TAEHtortf::CharFormatRtf(const RtfRunFont& font) {
  std::string out;
  const bool all = !FLastFontValid;
  const RtfRunFont& last = FLastFont;
  if (all || font.Name != last.Name) out += "\\f" + std::to_string(FontNumber(font.Name));
  if (all || font.Size != last.Size) out += "\\fs" + std::to_string(std::int64_t{2} * font.Size);
  if (all || font.Color != last.Color) out += "\\cf" + std::to_string(ColorNumber(font.Color));
  if (all) {
    styleWords(out, font.Bits, FWinHelp);
  } else {
    // The exclusive or leaves the bits that changed: from 3 (bold italic) to 1 (bold) it gives 2,
    // so \i0 alone is written.
    const int changed = font.Bits ^ last.Bits;
    if (changed & 2) out += font.Bits & 2 ? "\\i" : "\\i0";
    if (changed & 1) out += font.Bits & 1 ? "\\b" : "\\b0";
    if ((changed & 4) && !FWinHelp) out += font.Bits & 4 ? "\\ul" : "\\ul0";
    if (changed & 8) out += font.Bits & 8 ? "\\strike" : "\\strike0";
  }
  if (all || font.Script != last.Script) out += scriptWord(font.Script);
  // Without a control word before it, the blank would show up as text, so an unchanged font adds
  // nothing at all.
  if (!out.empty()) out += ' ';
  // "last" is a reference to FLastFont, so this assignment has to follow every comparison.
  FLastFont = font;
  FLastFontValid = true;
  return out;
}

// Call it after the body is complete. The result opens the document's outer brace and leaves it
// open: the caller adds the body and the closing "}".
std::string TAEHtortf::BuildHeader() {
  TAEHset* doc = LinkedAEHset;
  // The style sheet first: its formats may add fonts and colours to the tables.
  std::string styles = "{\\stylesheet";
  for (std::size_t i = 0; i < FStyles.size(); ++i) {
    // FStyles holds document style indexes, and the entry at position i is style number i + 1 in
    // the RTF text. A style that is not found still gets its entry, with an empty name, so the
    // numbers after it do not shift.
    const TAEHoggetto* object = doc ? aeh::ObjectAt(*doc, KindOrdinal(TOggettiHel::stileParagrafo), FStyles[i]) : nullptr;
    TAEHParaStyle style;
    style.SetBaseStyle(object);
    styles += "{\\s" + std::to_string(i + 1) + " \\widctlpar " + ParaFormatRtf(style, false) +
              RtfEscape(object ? object->GetName() : std::string()) + ";}";
  }
  styles += "}";

  std::string out = "{\\rtf1\\ansi";
  const int codePage = CodePage();
  // 1252 is the code page readers assume for \ansi, so it is not named.
  if (codePage != 1252) out += "\\ansicpg" + std::to_string(codePage);
  out += "\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < FFonts.size(); ++i)
    out += "{\\f" + std::to_string(i) + fontWords(FFonts[i]) + " " + RtfEscape(FFonts[i]) + ";}";
  // The semicolon right after \colortbl is the empty entry 0, which makes the first colour in
  // FColors number 1, as ColorNumber counts.
  out += "}{\\colortbl;";
  for (const std::int32_t color : FColors) {
    // Red is in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    const auto c = static_cast<std::uint32_t>(color);
    out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
           std::to_string((c >> 16) & 0xFF) + ";";
  }
  out += "}";
  if (!FLists.empty()) {
    std::string overrides = "{\\*\\listoverridetable";
    out += "{\\*\\listtable";
    for (std::size_t i = 0; i < FLists.size(); ++i) {
      const std::string id = std::to_string(i + 1);
      out += "{\\list\\listtemplateid" + id + "\\listsimple{\\listlevel";
      if (FLists[i] == 6) {
        // The level text starts with its length: two characters, the placeholder \'00 for the
        // number and the dot. \levelnumbers says the placeholder is the first of them.
        out += "\\levelnfc0\\levelstartat1\\levelfollow0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}";
      } else {
        // The font table is already written at this point. Symbol is in it because ParaFormatRtf
        // asks for its number before it enters a bullet list.
        out += "\\levelnfc23\\levelstartat1\\levelfollow0{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f" +
               std::to_string(FontNumber("Symbol")) + "}";
      }
      out += "\\listid" + id + "}";
      // The list id, the override and \ls all use position plus 1, the number listNumber put in
      // the paragraphs.
      overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    out += "}" + overrides + "}";
  }
  out += styles;

  // Clipboard text carries no document information.
  if (!FClipboardMode && doc) {
    const AEHHeader& h = aeh::Header(*doc);
    auto field = [&](int offset) { return RtfEscape(h.str(offset, 79)); };
    const QDateTime now = Now ? Now() : QDateTime::currentDateTime();
    out += "{\\info{\\title " + field(hdr::Title) + "}{\\author " + field(hdr::Authors) + "}";
    if (WriteOperator) {
      QString login = qEnvironmentVariable("USER");
      if (login.isEmpty()) login = qEnvironmentVariable("LOGNAME");
      out += "{\\operator " + RtfEscape(login.toLocal8Bit().toStdString()) + "}";
    }
    out += "{\\*\\copyright " + field(hdr::Copyright) + "}{\\company " + field(hdr::Company) + "}{\\version" +
           std::to_string(aeh::SaveCounter(*doc)) + "}{\\revtim\\yr" + std::to_string(now.date().year()) + "\\mo" +
           std::to_string(now.date().month()) + "\\dy" + std::to_string(now.date().day()) + "\\hr" +
           std::to_string(now.time().hour()) + "\\min" + std::to_string(now.time().minute()) + "}}\\widowctrl";
  }
  // Sizes and margins are in twips. The closing blank keeps body text that starts with a digit out
  // of the \margr value.
  out += "\\paperw" + std::to_string(FPaperWidth) + "\\paperh" + std::to_string(FPaperHeight) + "\\margt" +
         std::to_string(FMarginTop) + "\\margb" + std::to_string(FMarginBottom) + "\\margl" +
         std::to_string(FMarginLeft) + "\\margr" + std::to_string(FMarginRight) + " ";
  return out;
}

// --- the operations ---------------------------------------------------------------------

void TAEHtortf::ExportStream(QIODevice& Source, QIODevice& Dest) {
  // Clipboard form: one piece of markup, no information group, no headers or footers.
  FClipboardMode = true;
  FWindowNames.clear();
  FFonts.clear();
  FStyles.clear();
  FLists.clear();
  std::string markup;
  // The markup is the buffer's whole content, whatever its read position. Any other kind of device
  // gives empty markup and so a document without text.
  if (auto* buffer = qobject_cast<QBuffer*>(&Source)) {
    const QByteArray& data = buffer->data();
    markup.assign(data.constData(), static_cast<std::size_t>(data.size()));
  }
  std::string body;
  WriteBody(markup, body, 0);
  const std::string document = BuildHeader() + body + "}";
  Dest.write(document.data(), static_cast<qint64>(document.size()));
  // A zero byte ends the text. The length is given because "\0" taken as a C string has length 0
  // and would write nothing.
  Dest.write("\0", 1);
  FFonts.clear();
  FStyles.clear();
  FLists.clear();
}

// The group is written even when no page is found: a section without a header group takes over
// that of the section before, and an empty group stops this. The result tells whether there was a
// page.
bool TAEHtortf::writeHeaderFooter(std::string& out, const char* group, int pageRef, int mode) {
  TAEHtesto* page = pageRef >= 0 ? pageAt(LinkedAEHset, pageRef) : nullptr;
  out += std::string("{\\") + group + " ";
  if (page) {
    // FPage and FViewIndex are left on the header or footer page, so the caller must set them
    // again before it writes its own body.
    FPage = page;
    FViewIndex = nullptr;
    WriteBody(pageMarkup(*page), out, mode);
  }
  out += "}";
  return page != nullptr;
}

// Writes the pages one after the other to a temporary file, then the header, that file and the
// closing brace to ExportFileName. Nothing goes to the output before the loop has ended, because
// the header depends on the tables the loop fills.
bool TAEHtortf::ExportPages(const std::vector<int>& Pages) {
  BeginRun();
  FWindowNames.clear();
  FClipboardMode = false;
  bitmapsSaved_.clear();
  TAEHset* doc = LinkedAEHset;
  const ScopedOverride<std::vector<int>> pagesInDocument(pagesInDocument_, Pages);
  const QString folder = doc ? aeh::TempFolder(*doc) : QString();
  QTemporaryFile body((folder.isEmpty() ? QDir::tempPath() : folder) + QStringLiteral("/rtfBody-XXXXXX.tmp"));
  // Runs on every way out, so the next export starts numbering fonts, styles and lists afresh.
  const auto finish = [&] {
    FFonts.clear();
    FStyles.clear();
    FLists.clear();
  };
  if (!body.open()) {
    ReportError(QStringLiteral("Errore nella scrittura file ") + body.fileTemplate());
    finish();
    return false;
  }
  const std::int32_t defaultHeader = doc ? aeh::Header(*doc).i32(hdr::DefaultHeader) : -1;
  const std::int32_t defaultFooter = doc ? aeh::Header(*doc).i32(hdr::DefaultFooter) : -1;
  std::int32_t lastHeader = -1;
  std::int32_t lastFooter = -1;
  bool asked = false;
  const int count = static_cast<int>(Pages.size());
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    const int index = Pages[static_cast<std::size_t>(i)];
    TAEHtesto* page = pageAt(doc, index);
    std::string out;
    // Each page becomes a section of its own, which lets it have its own header and footer; \sectd
    // resets the section's settings. In help sources \page separates the topics.
    if (i > 0) out += FWinHelp ? "\\page" : "\\sect\\sectd ";
    if (page) {
      page->UpgradePageFormat();
      if (!FWinHelp) {
        // A page naming the default (-1) is compared as -1 with the header
        // written before, so its group is written again.
        const std::int32_t header = page->Record().i32(rec::page::HeaderPage);
        if (i == 0 || header != lastHeader) {
          // The resolved index is kept. With default 3 and pages naming 7, 7, -1, -1, header 7 is
          // written once, then header 3 for each of the last two.
          lastHeader = header == -1 ? defaultHeader : header;
          writeHeaderFooter(out, "header", lastHeader, 1);
        }
        const std::int32_t footer = page->Record().i32(rec::page::FooterPage);
        if (i == 0 || footer != lastFooter) {
          lastFooter = footer == -1 ? defaultFooter : footer;
          writeHeaderFooter(out, "footer", lastFooter, 2);
        }
      }
      // Set after the header and footer, which moved both members to their own pages.
      FViewIndex = nullptr;
      FPage = page;
    }
    // A false answer cancels the run: the page's body is skipped, the loop ends and no output file
    // is written.
    if (!Progress(i, count, index)) ok = false;
    // The bookmark that links to the page lead to.
    if (page && !FWinHelp) {
      // Start and end stand together, so the bookmark marks a point and encloses no text.
      const std::string mark = RtfPageBookmark(page->Index());
      out += "{\\*\\bkmkstart " + mark + "}{\\*\\bkmkend " + mark + "}";
    }
    if (ok && page) WriteBody(pageMarkup(*page), out, 0);
    // Page text goes to disk at once, so memory holds one page's RTF at a time. A short count, as
    // on a full disk, ends the export.
    if (ok && body.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size())) {
      ReportError(QStringLiteral("Errore nella scrittura file ") + body.fileName());
      ok = false;
    }
    if (ok && !asked && body.size() > LargeBody) {
      asked = true;
      // A refusal leaves the loop with ok still true, so the pages written up to here become the
      // output file.
      if (!Ask(QStringLiteral("Il file ha superato i 5Mb e potrebbe essere lento da consultare con un wordprocessor. "
                              "Potrebbe essere consigliabile esportare due o tre gruppi di pagine, dividendo in più "
                              "files. Proseguo l'export?")))
        break;
    }
  }
  if (!ok) {
    finish();
    return false;
  }
  const std::string header = BuildHeader();
  const bool written = WriteOutputFile(ExportFileName, [&](QIODevice& file) {
    if (file.write(header.data(), static_cast<qint64>(header.size())) != static_cast<qint64>(header.size()))
      return false;
    // Writing left the position at the end of the temporary file; it is copied from the start in
    // pieces of 1 MiB.
    body.seek(0);
    QByteArray chunk;
    while (!(chunk = body.read(1 << 20)).isEmpty()) {
      if (file.write(chunk) != chunk.size()) return false;
    }
    // Closes the brace that BuildHeader opened.
    return file.write("}", 1) == 1;
  });
  finish();
  return written;
}

// Writes one page as a document of its own, built whole in memory, with the page's text in an
// inner group. A page that is not found gives a document with an empty group.
bool TAEHtortf::ExportPage(std::vector<int>* Media, std::vector<int>* Written, int PageIndex) {
  BeginRun();
  FWindowNames.clear();
  FClipboardMode = false;
  bitmapsSaved_.clear();
  TAEHset* doc = LinkedAEHset;
  TAEHtesto* page = pageAt(doc, PageIndex);
  const ScopedOverride<bool> pageFiles(pageFiles_, true);
  std::string out = "{";
  if (page) {
    page->UpgradePageFormat();
    if (!FWinHelp) {
      for (const auto& [group, field, fallback, mode] :
           {std::tuple{"header", rec::page::HeaderPage, hdr::DefaultHeader, 1},
            std::tuple{"footer", rec::page::FooterPage, hdr::DefaultFooter, 2}}) {
        std::int32_t ref = page->Record().i32(field);
        // -1 means the document's default, which may itself be negative. No group is written then:
        // with a single section there is no earlier header to cancel.
        if (ref == -1 && doc) ref = aeh::Header(*doc).i32(fallback);
        if (ref >= 0) writeHeaderFooter(out, group, ref, mode);
      }
    }
    FViewIndex = nullptr;
    FPage = page;
    WriteBody(pageMarkup(*page), out, 0);
  }
  out += "}";
  const std::string document = BuildHeader() + out + "}";
  const bool written = WriteOutputFile(ExportFileName, [&](QIODevice& file) {
    return file.write(document.data(), static_cast<qint64>(document.size())) ==
           static_cast<qint64>(document.size());
  });
  FFonts.clear();
  FStyles.clear();
  FLists.clear();
  return written;
}

// Gives an empty name for null and for objects other than pages. The start page is index.rtf, the
// others are named by index in hex: page 255 is 0000ff.rtf, each after the export prefix.
std::string TAEHtortf::PageFileName(const TAEHoggetto* Page) {
  if (!Page || Page->Kind() != TOggettiHel::testoHtml) return {};
  const std::string prefix = GetExpPrefix();
  if (LinkedAEHset && Page->Index() == aeh::StartPageIndex(*LinkedAEHset)) return prefix + "index.rtf";
  return prefix + IntToHexLower(static_cast<std::uint32_t>(Page->Index()), 6) + ".rtf";
}

// --- pictures ---------------------------------------------------------------------------------

namespace {

// Bytes as lower-case hex: each group of 4 bytes as 8 digits, a line end
// after every 8 groups, the bytes after the last whole group 2 digits each.
void appendRtfHex(std::string& out, const QByteArray& bytes) {
  constexpr std::string_view Hex = RtfHexDigits;
  // The bytes are read unsigned so that b >> 4 stays within 0 to 15; a negative char would index
  // outside the digits.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype length = bytes.size();
  // Two digits a byte, plus a two-character line end for every 32 bytes, which is length / 16; the
  // 32 is slack.
  out.reserve(out.size() + static_cast<std::size_t>(length) * 2 + static_cast<std::size_t>(length) / 16 + 32);
  const qsizetype groups = length / 4;
  for (qsizetype g = 0; g < groups; ++g) {
    for (int k = 0; k < 4; ++k) {
      const unsigned char b = data[g * 4 + k];
      out += Hex[b >> 4];
      out += Hex[b & 15];
    }
    // Eight groups are 32 bytes, so a full line has 64 digits.
    if (g % 8 == 7) out += "\r\n";
  }
  for (qsizetype i = groups * 4; i < length; ++i) {
    out += Hex[data[i] >> 4];
    out += Hex[data[i] & 15];
  }
}

} // namespace

void TAEHtortf::writePicture(std::string& out, TAEHoggetto& instance, int mode) {
  // The reader writes no picture data: a copied picture only says so.
  if (IsReaderRole()) {
    MsgInfo(QStringLiteral("ko"));
    return;
  }
  // Help sources refer to a bitmap by file name, so no picture data goes into the text.
  if (FWinHelp && !FEmbedPictures) {
    out += "\\{bmc " + RtfEscape(winHelpBitmap(instance)) + "\\}";
    return;
  }
  TAEHpicture* picture = instance.GetPicture();
  if (!picture || !picture->graphic() || picture->empty()) return;
  const TGraphic& graphic = *picture->graphic();
  int width = instance.Record().i16(rec::instance::Width19);
  int height = instance.Record().i16(rec::instance::Height21);
  // If either side has no usable size, both are taken from the picture, which keeps its
  // proportions.
  if (width <= 0 || height <= 0) {
    width = picture->width();
    height = picture->height();
  }
  const bool isMetafile = graphic.kind() == GraphicKind::Metafile;
  const bool isEmf = isMetafile && metafileKind(graphic.originalBytes()) == MetafileKind::Enhanced;
  const bool isWmf = isMetafile && metafileKind(graphic.originalBytes()) == MetafileKind::Windows;
  const int goalWidth = PixelsToTwips(width);
  const int goalHeight = PixelsToTwips(height);
  // Multiplying before dividing matters in integers: a goal of 1500 gives 180000 / 68 = 2647,
  // while 120 / 68 alone would be 1.
  const std::string sizes = "\\picw" + std::to_string(goalWidth * 120 / 68) + "\\pich" +
                            std::to_string(goalHeight * 120 / 68) + "\\picwgoal" + std::to_string(goalWidth) +
                            "\\pichgoal" + std::to_string(goalHeight);
  if (isEmf) {
    // An enhanced metafile goes as it is, in the group word processors write
    // for one; no standard metafile is made of it.
    out += "{{\\pict\\emfblip" + sizes + "\r\n";
    appendRtfHex(out, graphic.originalBytes());
    out += "}}";
    return;
  }
  QByteArray metafile;
  if (isWmf) {
    // \wmetafile8 data starts at the standard metafile header, so a placeable header in front of
    // it is cut off.
    metafile = graphic.originalBytes().mid(PlaceableHeaderSize(graphic.originalBytes()));
  } else {
    // Whatever is not a Windows or enhanced metafile is wrapped in a new one that draws the image
    // at the chosen size.
    metafile = StretchDibMetafile(graphic.image(), width, height);
  }
  // The closing record is written after the data, as the end of every metafile.
  static const QByteArray closing("\x03\0\0\0\0\0", 6);
  // Taken off because the same record is written as digits below; otherwise it would be there
  // twice.
  if (metafile.endsWith(closing)) metafile.chop(6);
  out += "{{\\pict\\wmetafile8" + sizes;
  if (!isWmf) out += " \\picbmp";
  out += "\r\n";
  appendRtfHex(out, metafile);
  out += "03000000";
  // Adds one to four zero bytes, which complete the closing record and bring the data to a
  // multiple of 4. After 102 bytes come two, making the record's 6 bytes; after 100 come four, two
  // of them padding.
  for (qsizetype i = 0; i < 4 - metafile.size() % 4; ++i) out += "00";
  out += "}}";
}
