#pragma once
// TAEHtoTxt: the plain-text converter. Page texts become text in the
// document's code page, lines ending in CR LF (table cells apart by tabs, a
// row a line); text files become pages, a line a paragraph; pasted text
// becomes a text fragment. In the HTML snippet editor (wrapper mode) copy and
// paste carry the snippet placeholders as their reference texts ("!RefI:"
// and eight hex digits, ...).
//
// Progress: ExportPages calls OnExpProgress with the position in the list,
// the number of pages and phase 1; ImportFiles with the position of the file,
// the number of files and phase 1.

#include "converters/converter_base.h"

#include <string>
#include <string_view>

class TAEHtoTxt : public TAEHconv {
 public:
  void ExportStream(QIODevice& Source, QIODevice& Dest) override;
  // Each page's text ends with CR LF, so that the last line of a page and the
  // first of the next never run together.
  bool ExportPages(const std::vector<int>& Pages) override;
  bool ExportPage(std::vector<int>* Media, std::vector<int>* Written, int PageIndex) override;
  // Split is ignored. Files that cannot be read are reported together at the
  // end; -1 when no page was made.
  int ImportFiles(const QStringList& Files, bool Split) override;
  // The xText import: ".N title" names the hypertext (the text after it is
  // its description), ".P title" starts a page, ".O title" a block that is
  // dropped; every other line is text. A title between two "~" becomes a
  // link to the page of that name (the pages just made first, then the
  // document's), "(link)" around it when there is none. The index of the
  // first page made, -1 when none.
  int ImportXText(const QStringList& Files);
  void ImportStream(QIODevice& Source, QIODevice& Dest, bool Wrapper, int StyleIndex) override;

  // The text of a markup text (its first 0 byte ends it). FPage is cleared.
  std::string MarkupToText(std::string_view markup);
  // Reference texts of a line of escaped markup into placeholder tags
  // ("<$FF" + the placeholder's position); the placeholders made are
  // appended to the list.
  std::string ReferenceTextsToPlaceholders(const std::string& line,
                                           std::vector<std::unique_ptr<TAEHoggetto>>& placeholders);

 private:
  std::string pageText(int pageIndex);
  void reportLostCharacters(const QStringList& files);
};

// The reference text of a placeholder marker (kind shortObj, subtypes 21 to
// 28); empty for any other object.
std::string PlaceholderReferenceText(const TAEHoggetto& marker);
// A line of plain text as markup characters: "&", "<" and ">" as references,
// a tab as eight blanks.
std::string EscapeTextLine(const std::string& line);
