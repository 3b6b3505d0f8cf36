/*
 * Keeps the formatting in force while HTML is written or read, as a current state plus a stack of
 * states saved before it. Push and Pop exchange whole states; PushTag and PopTag also keep each
 * entry's tag kind, so that an entry can be taken out from under later ones. Mixing the two ways
 * is reported through OnMisuse, and the call still goes ahead. The remaining functions convert
 * between HTML sizes and points through the ascending HtmlFontSizes table.
 */
#include "converters/html_state.h"

#include <charconv>

void THt2State::Reset() {
  // Replacing Para whole first puts the values not named below (name, alignment, numbering, script
  // position) back to empty or 0.
  Para = HtmlParaValues{};
  Para.FontName = "Arial";
  Para.FontSize = 10;
  Para.LeftMargin = 10;
  Para.RightMargin = 10;
  Para.LineHeight = -32000;
  Para.Unit = 1;
  Para.LinkSize = -1;
  Para.LinkColor = 0xFF0000;
  Para.LinkStyleBits = 4;
  StyleIndex = 0;
  FromClass = false;
  Table = nullptr;
  OwnHead.clear();
  BlockAlign = 0;
}

THt2StateList::THt2StateList() : current_(std::make_unique<THt2State>()) {}

void THt2StateList::Push() {
  if (tagged_ && OnMisuse) OnMisuse("bug!");
  // The copy is made before the move, which leaves current_ null.
  auto copy = std::make_unique<THt2State>(*current_);
  saved_.push_back(std::move(current_));
  current_ = std::move(copy);
}

bool THt2StateList::Pop() {
  if (tagged_ && OnMisuse) OnMisuse("bug!");
  // Read now, because both branches below replace the state that holds them.
  const int bits = current_->Para.StyleBits;
  const int script = current_->Para.ScriptPosition;
  const bool existed = !saved_.empty();
  if (existed) {
    current_ = std::move(saved_.back());
    saved_.pop_back();
    if (kinds_.size() > saved_.size()) kinds_.resize(saved_.size());
  } else {
    current_ = std::make_unique<THt2State>();
  }
  current_->Para.StyleBits = bits;
  current_->Para.ScriptPosition = script;
  return existed;
}

void THt2StateList::Clear() {
  saved_.clear();
  kinds_.clear();
  current_ = std::make_unique<THt2State>();
}

std::string PointsToHtmlSize(int Points) {
  for (std::size_t i = 0; i < HtmlFontSizes.size(); ++i) {
    if (HtmlFontSizes[i] >= Points) {
      // Size 3 is the base: 13 points stop at entry 3 (14 points) and give "+1", 8 points give
      // "-2".
      const int relative = static_cast<int>(i) + 1 - 3;
      return relative >= 0 ? "+" + std::to_string(relative) : std::to_string(relative);
    }
  }
  return "34";
}

void THt2StateList::PushTag(THtmlTagKind Kind) {
  tagged_ = true;
  // Entries pushed without a kind before (by the writer) have none: the
  // kinds list is kept parallel to the saved states.
  auto copy = std::make_unique<THt2State>(*current_);
  saved_.push_back(std::move(current_));
  // Pads the entries that Push saved without a kind, as htFont, so that after the next line kinds_
  // and saved_ have equal length.
  kinds_.resize(saved_.size() - 1, THtmlTagKind::htFont);
  kinds_.push_back(Kind);
  current_ = std::move(copy);
}

void THt2StateList::popDownTo(std::size_t index) {
  // Index must be below saved_.size(). The move leaves a null slot there, which the resize drops
  // with everything above it.
  current_ = std::move(saved_[index]);
  saved_.resize(index);
  kinds_.resize(std::min(kinds_.size(), index));
}

bool THt2StateList::PopTag(THtmlTagKind Kind) {
  using K = THtmlTagKind;
  const std::size_t n = std::min(saved_.size(), kinds_.size());
  auto stopsAt = [Kind](K k) {
    switch (Kind) {
      case K::htTable: return k == K::htTable;
      case K::htCell: return k == K::htTable || k == K::htCell;
      case K::htBlock: return k != K::htFont && k != K::htScript;
      case K::htFont: return k == K::htTable || k == K::htCell || k == K::htFont;
      case K::htScript: return k == K::htTable || k == K::htCell || k == K::htScript;
    }
    return true;
  };
  // Searches from the innermost entry outwards for the first one this closing may not pass.
  std::size_t i = n;
  while (i > 0 && !stopsAt(kinds_[i - 1])) --i;
  if (i == 0) return Kind == K::htBlock ? n > 0 : false;
  const std::size_t at = i - 1;
  // The search ended at a surrounding cell or table of another kind: the stack stays as it is.
  if (kinds_[at] != Kind) return Kind == K::htBlock;
  switch (Kind) {
    case K::htTable:
    case K::htCell: popDownTo(at); return true;
    case K::htBlock: {
      // Only font and script entries can lie above this one. They stay open, so the block's entry
      // alone is erased and the current character values are carried over.
      HtmlParaValues para = saved_[at]->Para;
      const HtmlParaValues& mine = current_->Para;
      para.FontName = mine.FontName;
      para.FontSize = mine.FontSize;
      para.Color = mine.Color;
      para.StyleBits = mine.StyleBits;
      para.LinkSize = mine.LinkSize;
      para.LinkColor = mine.LinkColor;
      para.LinkStyleBits = mine.LinkStyleBits;
      para.ScriptPosition = mine.ScriptPosition;
      current_->Para = para;
      // The paragraph style is the block's too: a division of a style-sheet
      // class hands back the style from before it.
      current_->StyleIndex = saved_[at]->StyleIndex;
      current_->FromClass = saved_[at]->FromClass;
      current_->OwnHead = saved_[at]->OwnHead;
      current_->BlockAlign = saved_[at]->BlockAlign;
      saved_.erase(saved_.begin() + static_cast<std::ptrdiff_t>(at));
      kinds_.erase(kinds_.begin() + static_cast<std::ptrdiff_t>(at));
      return true;
    }
    case K::htFont: {
      // A reference into the saved entry: the values must be copied before the erase below.
      // ScriptPosition is left out, as script entries restore it.
      const HtmlParaValues& old = saved_[at]->Para;
      HtmlParaValues& para = current_->Para;
      para.FontName = old.FontName;
      para.FontSize = old.FontSize;
      para.Color = old.Color;
      para.StyleBits = old.StyleBits;
      para.LinkSize = old.LinkSize;
      para.LinkColor = old.LinkColor;
      para.LinkStyleBits = old.LinkStyleBits;
      saved_.erase(saved_.begin() + static_cast<std::ptrdiff_t>(at));
      kinds_.erase(kinds_.begin() + static_cast<std::ptrdiff_t>(at));
      return true;
    }
    case K::htScript: {
      const std::size_t top = n - 1;
      const int position = saved_[at]->Para.ScriptPosition;
      // In "<sub><b>x</sub></b>" the entries are script, font, font: the top one goes here, the
      // script entry below, and one font entry is left for "</b>".
      if (at != top) {
        // "<sub>" pushed its font entry above the script entry: that one
        // (or whatever was opened last) goes first.
        popDownTo(top);
      } else if (at > 0 && kinds_[at - 1] == K::htFont) {
        // In "<font><sub>x</font></sub>" the "</font>" already took the inner font entry of
        // "<sub>", so the outer font entry goes together with the script one.
        popDownTo(at - 1);
        current_->Para.ScriptPosition = position;
        return true;
      }
      saved_.erase(saved_.begin() + static_cast<std::ptrdiff_t>(at));
      kinds_.erase(kinds_.begin() + static_cast<std::ptrdiff_t>(at));
      current_->Para.ScriptPosition = position;
      return true;
    }
  }
  return false;
}

int HtmlSizeToPoints(const std::string& Text) {
  if (Text.empty()) return 12;
  const bool sign = Text[0] == '+' || Text[0] == '-';
  // from_chars reads a "-" but not a "+", so only the plus is skipped.
  const char* first = Text.data() + (Text[0] == '+' ? 1 : 0);
  const char* last = Text.data() + Text.size();
  int n = 0;
  const auto [ptr, ec] = std::from_chars(first, last, n);
  // Text that is not wholly an integer counts as 3 before the sign's 3 is added: "3px" gives 12
  // points, "+x" gives n = 6 and 27 points.
  if (ec != std::errc() || ptr != last || first == last) n = 3;
  if (sign) n += 3;
  return n >= 1 && n <= 7 ? HtmlFontSizes[static_cast<std::size_t>(n - 1)] : 12;
}

int SmallerFontSize(int Points) {
  int result = Points;
  // The table ascends, so the last match is the largest: 12 gives 10, 40 gives 34, and 8 stays 8.
  for (int size : HtmlFontSizes)
    if (size < Points) result = size;
  return result;
}

int HeadingFontSize(char Digit) {
  switch (Digit) {
    case '1': return 27;
    case '2': return 19;
    case '3': return 14;
    case '4': return 12;
    case '5': return 10;
    case '6': return 8;
    // The reader also lets "h0" and "h7" through, which end here.
    default: return 12;
  }
}
