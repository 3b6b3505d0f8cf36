#pragma once
// Slide shows: every page record holds an automatic-advance delay in seconds
// (int16 at offset 221; negative: the page does not move on) and the
// reference of the page it moves on to (int32 at offset 227; -1 none). A slide
// show is the chain of pages that starts after a start page.
//
// Reading follows the chain from the start page while delays are not
// negative. It ends at a page without a next page, at a next page that is not
// a live page of the document, back at the start page, or at a page it has
// listed already (a cycle that misses the start page would run forever).
//
// Writing links the start page to the first slide and each slide to the
// next. A slide's delay is written on its page when another slide follows;
// the last slide's page keeps its own delay and next page, and the start page
// keeps its delay, unless the last page's next page would bring the show back
// into its own slides (a loop that misses the start page) or on to a slide the
// author took out: then the last page moves on where the chain shown last
// ended (the start page of a show that loops, a page outside the show, or
// nowhere), with the delay of its row. The start page listed as the last of
// several slides loops the show: it moves on to the first slide again;
// listed before other slides it is left out, as it cannot move on to both. A
// start page whose delay is negative stops the show before its first slide:
// written with slides after it, it takes the delay given for it, so that the
// show runs and is read back.

#include "document/object_kinds.h"

#include <QString>
#include <vector>

class TAEHoggetto;
class TAEHset;

struct SlideStep {
  ObjectRef Page = NoRef;
  int Delay = 0;  // seconds

  bool operator==(const SlideStep&) const = default;
};

// The slides after the start page, each with its page's delay (0 for a page
// that has no next page or whose own delay is negative, where the chain ends).
// Empty when the start page's delay is negative.
std::vector<SlideStep> readSlideChain(const TAEHset& document, const TAEHoggetto& start);

// Writes the chain of the slides in order after the start page; slides whose
// page is no live page of the document are left out. Nothing changes for an
// empty list. shown: the chain as it was read before the author changed it
// (empty for a new show). startDelay: the delay a start page with a negative
// delay takes when slides follow it (a negative startDelay leaves it).
// True when a page's next page or delay changed.
bool writeSlideChain(TAEHset& document, TAEHoggetto& start, const std::vector<SlideStep>& slides,
                     const std::vector<SlideStep>& shown = {}, int startDelay = -1);

// The delay a slide's text gives: its number, 1 when the text is no number,
// kept within the stored field (-32768..32767).
int slideDelayFromText(const QString& text);

// The live page of a reference; nullptr when the reference names no page or a
// deleted one.
TAEHoggetto* livePageByRef(const TAEHset& document, ObjectRef ref);
