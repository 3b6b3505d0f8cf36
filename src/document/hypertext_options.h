#pragma once
// The options of a hypertext as one value: what the hypertext options dialog
// is filled from and hands back, applied to the document as one step that
// undo puts back whole. The header fields it is made of are listed once
// (hypertext_options.cpp); reading and applying go through that one list.
// Texts are bytes in the document's code page, as the header and the
// settings keep them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TAEHset;

struct HypertextOptions {
  // The header's texts.
  std::string Title, Authors, Company, Copyright, Description;
  // The edit-lock field: empty, or the marker that the digest is kept in
  // the settings.
  std::string EditPasswordField;
  // Pages by their index (-1 none for the header and footer pages).
  std::int32_t ContentsPage = 0, CoverPage = 0, HeaderPage = -1, FooterPage = -1;
  std::uint32_t BackgroundColor = 0xFFFFFF, TextColor = 0, LinkColor = 0xFF0000, VisitedColor = 0x800080;
  std::int32_t BackgroundPicture = -1;
  // The reader's window and buttons.
  int WindowMode = 0;
  bool ForceFullScreen = false, TocShown = false, ReadOnly = false;
  bool ButtonSummary = false, ButtonSearch = false, ButtonHelp = false, CoverButton = true, NoButtons = false;
  bool IndexPage = false, CellImages = false;
  // The spelling language's locale id; none: left as it is.
  std::optional<int> Language;
  // What the document keeps besides the header.
  std::string CharSet;
  int GlobalMargin = 0;
  std::optional<int> FontCharSet;
  std::string ExportPrefix;
  // Document settings written as they stand; an empty value removes one.
  std::vector<std::pair<std::string, std::string>> Settings;
};

// The options the document holds (no settings listed: the dialog reads
// those it shows by name).
HypertextOptions ReadHypertextOptions(TAEHset& document);

// Writes the options into the document after recording the undo step that
// puts back the header and the settings as they were.
void ApplyHypertextOptions(TAEHset& document, const HypertextOptions& options);
