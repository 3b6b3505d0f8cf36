#include "editor/run_font_table.h"

#include <functional>
#include <vector>
#include <string_view>

namespace {

// What a run font is, as its getters and the writer see it: the style object
// and the attributes it overrides. Values of attributes that are not
// overridden are never read, so they take no part.
TAEHFontStyle canonical(const TAEHFontStyle& font) {
  TAEHFontStyle out;
  out.BaseStyle = font.BaseStyle;
  out.HasColor = font.HasColor;
  out.HasFontName = font.HasFontName;
  out.HasSize = font.HasSize;
  out.HasFontStyle = font.HasFontStyle;
  out.HasScriptPosition = font.HasScriptPosition;
  if (out.HasColor) out.Color = font.Color;
  if (out.HasFontName) out.FontName = font.FontName;
  if (out.HasSize) out.Size = font.Size;
  if (out.HasFontStyle) out.FontStyle = font.FontStyle;
  if (out.HasScriptPosition) out.ScriptPosition = font.ScriptPosition;
  return out;
}

bool same(const TAEHFontStyle& a, const TAEHFontStyle& b) {
  return a.BaseStyle == b.BaseStyle && a.HasColor == b.HasColor && a.HasFontName == b.HasFontName &&
         a.HasSize == b.HasSize && a.HasFontStyle == b.HasFontStyle && a.HasScriptPosition == b.HasScriptPosition &&
         a.Color == b.Color && a.FontName == b.FontName && a.Size == b.Size && a.FontStyle == b.FontStyle &&
         a.ScriptPosition == b.ScriptPosition;
}

std::size_t hashOf(const TAEHFontStyle& f) {
  std::size_t h = std::hash<const void*>()(f.BaseStyle);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(static_cast<std::size_t>(f.HasColor) | static_cast<std::size_t>(f.HasFontName) << 1 |
      static_cast<std::size_t>(f.HasSize) << 2 | static_cast<std::size_t>(f.HasFontStyle) << 3 |
      static_cast<std::size_t>(f.HasScriptPosition) << 4);
  mix(static_cast<std::uint32_t>(f.Color));
  mix(std::hash<std::string_view>()(f.FontName));
  mix(static_cast<std::uint32_t>(f.Size));
  mix(static_cast<std::size_t>(f.FontStyle) << 8 | f.ScriptPosition);
  return h;
}

} // namespace

RunFontTable::Id RunFontTable::Acquire(const TAEHFontStyle& font) {
  TAEHFontStyle kept = canonical(font);
  const std::size_t hash = hashOf(kept);
  const auto [lo, hi] = byHash_.equal_range(hash);
  for (auto it = lo; it != hi; ++it) {
    Entry& entry = entries_[it->second];
    if (same(entry.font, kept)) {
      ++entry.users;
      return it->second;
    }
  }
  Id id;
  if (free_.empty()) {
    id = static_cast<Id>(entries_.size());
    entries_.emplace_back();
  } else {
    id = free_.back();
    free_.pop_back();
  }
  Entry& entry = entries_[id];
  entry.font = std::move(kept);
  entry.hash = hash;
  entry.users = 1;
  byHash_.emplace(hash, id);
  return id;
}

void RunFontTable::AddUser(Id id) { ++entries_[id].users; }

void RunFontTable::Release(Id id) {
  Entry& entry = entries_[id];
  if (--entry.users > 0) return;
  const auto [lo, hi] = byHash_.equal_range(entry.hash);
  for (auto it = lo; it != hi; ++it) {
    if (it->second == id) {
      byHash_.erase(it);
      break;
    }
  }
  entry.font = TAEHFontStyle{};
  free_.push_back(id);
}

void RunFontTable::ShareStyle(SharedParaStyle& style, const TAEHParaStyle& value) {
  // Paragraphs that follow each other mostly have the same style: the last
  // one shared is tried first.
  if (lastShared_ < styles_.size() && *styles_[lastShared_] == value) {
    style.style_ = styles_[lastShared_];
    return;
  }
  for (std::size_t i = 0; i < styles_.size(); ++i) {
    if (*styles_[i] == value) {
      style.style_ = styles_[i];
      lastShared_ = i;
      return;
    }
  }
  style = value;
  // Styles no paragraph holds any more go; past a few dozen in use a box
  // keeps its further styles unshared rather than comparing with them all.
  std::erase_if(styles_, [](const std::shared_ptr<TAEHParaStyle>& s) { return s.use_count() == 1; });
  constexpr std::size_t MostShared = 64;
  if (styles_.size() >= MostShared) return;
  if (style.style_ == SharedParaStyle::plainStyle()) return;
  styles_.push_back(style.style_);
  lastShared_ = styles_.size() - 1;
}
