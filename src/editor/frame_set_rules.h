#pragma once
// The frame set's rules that need no window: the back history, which page a
// special link leads to, the frame name that means the whole frame set, the
// page generated to show an object that is no page in a frame, and the caret
// path kept across a save.

#include "editor/text_pos.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TAEHoggetto;
class TAEHtesto;

// The pages left by links and slides, newest last. Nothing removes a single
// entry but the step back.
class PageHistory {
 public:
  void Append(int page) { pages_.push_back(page); }
  void Clear() { pages_.clear(); }
  bool Empty() const { return pages_.empty(); }
  // The newest entry, kept; none when empty.
  std::optional<int> Newest() const;
  // The newest entry, removed; none when empty.
  std::optional<int> TakeNewest();
  const std::vector<int>& Pages() const { return pages_; }

 private:
  std::vector<int> pages_;
};

// The page a special link (kind 10) leads to from the page instance its
// source box shows: subtype 1 the page its target reference resolves to in
// that instance, 4 the previous and 5 the next page of the instance's browse
// sequence. -1 for other subtypes, without an instance, and when the target
// is no page.
int SpecialLinkPage(const TAEHoggetto& link, const TAEHtesto* sourcePage);

// Links show pages 1 to 0xFFFFFF: page 0 is not followed.
constexpr bool LinkShowsPage(int index) { return index >= 1 && index <= 0xFFFFFF; }

// "_root", in any mix of capital and small letters: the frame set itself
// rather than one of its frames.
bool IsRootFrameName(const QString& name);

// The text of the page generated to show an object that is no page: a line
// saying that the object appears here, then a link to the object labelled
// with its name (its "&", "<", ">" and tabs escaped, so that a name cannot
// add markup of its own).
std::string ObjectPlaceholderPage(const TAEHoggetto& object);

// One step of a caret path: where the selection (or an object) stood in one
// box, from the active control outward, and, last, the frame that held the
// page box when the page was split into frames.
struct TPosListEl {
  enum Kind : std::uint8_t { Position = 0, Frame = 4 };
  TextPosition Start;
  TextPosition End;
  std::uint8_t ElKind = Position;
  // The row and column of the table cell the step lies in; -1 outside a table.
  int Row = -1;
  int Column = -1;
  QString FrameName;
  // The step stands for an object's view that had the focus (Start to End
  // is its character): the view takes it back.
  bool ObjectView = false;
};
using TPosList = std::vector<TPosListEl>;

// Takes the frame element off the end of a path: the name of the frame to
// restore into; none when the path ends in a position (the root frame held
// the page box).
std::optional<QString> TakeFrameElement(TPosList& path);
