#pragma once
// What the dialogs hand back for a page (testoHtml): its frame map and its
// background, applied by one function (ChangeObject). A member held in a
// std::optional is written only when set.

#include <cstdint>
#include <optional>

class TAEHoggetto;

struct PageValue {
  // The index of the page's frame map; -1 none.
  std::optional<std::int32_t> FrameMap;
  // The background colour (0x00BBGGRR) and picture (its index; -1 none).
  std::optional<std::uint32_t> BackgroundColor;
  std::optional<std::int32_t> BackgroundPicture;
};

void ApplyPage(TAEHoggetto& page, const PageValue& value);
