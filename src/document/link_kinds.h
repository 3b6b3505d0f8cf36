#pragma once
// What a special link (kind speclink) does, and where a page link opens its
// target: the subtype (record byte 4) and the target mode (record byte 18,
// read for page links only), with the values the file stores. A record may
// hold a value outside the enumerators (a later program's, a damaged file's):
// whatever reads one treats it as doing nothing. Subtype 0 marks a deleted
// special link (TAEHoggetto::IsDeleted).

#include <cstdint>

class TAEHoggetto;

enum class SpecialLinkSubtype : std::uint8_t {
  PageLink = 1,           // a page (record offset 13), opened by the target mode
  CloseWindow = 2,        // the window named at 19; anchor -2: the main window
  KeywordsWindow = 3,     // the keyword search
  PreviousPage = 4,       // of the browse sequence of the link's page
  NextPage = 5,
  AutoImport = 6,         // the page imported once from the file its content names
  AddToCart = 7,          // the article of its content's four lines
  PrintCurrentFrame = 8,  // the page shown where the link was clicked
  PrintNamedFrame = 9,    // the frame named at 19 ("_showprint": the print preview)
  PluginLink = 10,        // the plug-in stream of its content
  ShowCart = 11,          // the shopping cart, nothing added
};

enum class TargetMode : std::uint8_t {
  ReplaceCurrentFrame = 0,  // "sostituisci la cornice corrente con": the frame of the linking page
  NamedFrame = 1,           // "sostituisci la cornice ...": the frame or window named at 19
  SeparateWindow = 2,       // "crea in finestra separata": the window named at 19
  NewBrowser = 3,           // "crea nuovo browser"
  Popup = 4,                // "crea in popup": near the click
  JumpTo = 5,               // "salta al": the page, as a plain link goes there
  AnchorOfCurrentPage = 6,  // an anchor of the page shown; no target page
  MouseOverPopup = 7,       // "crea in mouseover popup"
};

// How a page link's target appears (record byte 17: "singola", "come insieme
// cornici"): the page alone, or inside the frames its frame map gives it.
enum class LinkAppearance : std::uint8_t {
  Single = 0,
  FrameSet = 1,
};

// The modes that open a window of their own, shaped by the window features
// the link's content holds (and so named by the link).
constexpr bool OpensWindowWithFeatures(TargetMode mode) {
  return mode == TargetMode::SeparateWindow || mode == TargetMode::Popup || mode == TargetMode::MouseOverPopup;
}
// The modes whose link names its frame or window: it is never stored without
// a name.
constexpr bool NamesItsWindow(TargetMode mode) {
  return mode == TargetMode::NamedFrame || OpensWindowWithFeatures(mode);
}

// The subtype of a special link.
SpecialLinkSubtype SpecialSubtype(const TAEHoggetto& link);
void SetSpecialSubtype(TAEHoggetto& link, SpecialLinkSubtype subtype);
// True for a special link (of that subtype).
bool IsSpecialLink(const TAEHoggetto* object);
bool IsSpecialLink(const TAEHoggetto* object, SpecialLinkSubtype subtype);
// The target mode of a page link.
TargetMode LinkTargetMode(const TAEHoggetto& link);
void SetLinkTargetMode(TAEHoggetto& link, TargetMode mode);
