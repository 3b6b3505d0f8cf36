#include "converters/html_state.h"

void THt2State::Reset() {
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
}

THt2StateList::THt2StateList() : current_(std::make_unique<THt2State>()) {}

void THt2StateList::Push() {
  auto copy = std::make_unique<THt2State>(*current_);
  saved_.push_back(std::move(current_));
  current_ = std::move(copy);
}

bool THt2StateList::Pop() {
  const int bits = current_->Para.StyleBits;
  const int script = current_->Para.ScriptPosition;
  const bool existed = !saved_.empty();
  if (existed) {
    current_ = std::move(saved_.back());
    saved_.pop_back();
  } else {
    current_ = std::make_unique<THt2State>();
  }
  current_->Para.StyleBits = bits;
  current_->Para.ScriptPosition = script;
  return existed;
}

void THt2StateList::Clear() {
  saved_.clear();
  current_ = std::make_unique<THt2State>();
}

std::string PointsToHtmlSize(int Points) {
  for (std::size_t i = 0; i < HtmlFontSizes.size(); ++i) {
    if (HtmlFontSizes[i] >= Points) {
      const int relative = static_cast<int>(i) + 1 - 3;
      return relative >= 0 ? "+" + std::to_string(relative) : std::to_string(relative);
    }
  }
  return "34";
}
