/*
 * Copies the template to the output and swaps two fixed placeholders for the movie's file
 * reference and its cleaned name.
 */
#include "mainwindow/flash_template.h"

#include "foundation/text_utils.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

constexpr std::string_view FilePlaceholder = "!RefL:xx000000";
constexpr std::string_view NamePlaceholder = "OxelName";

// The file name's base without folder and extension.
std::string movieName(const std::string& fileName) {
  std::string name = fileName;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // Only the last dot counts: "intro.v2.swf" is cut to "intro.v2" before the characters are
  // filtered.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  name = AlnumOrBlank(SafeFileChars(name));
  // The name put in stays apart from the placeholder it replaces.
  return name == NamePlaceholder ? std::string("XalvName") : name;
}

} // namespace

std::string FillFlashTemplate(std::string_view templateText, int fileIndex, const std::string& fileName) {
  // File index 26 gives "!RefF:0300001a", as long as the placeholder it replaces.
  const std::array<std::pair<std::string_view, std::string>, 2> replacements{{
      {FilePlaceholder, "!RefF:03" + IntToHexLower(static_cast<std::uint32_t>(fileIndex), 6)},
      {NamePlaceholder, movieName(fileName)},
  }};
  std::string out;
  out.reserve(templateText.size());
  std::size_t at = 0;
  while (at < templateText.size()) {
    bool replaced = false;
    for (const auto& [pattern, text] : replacements) {
      // Near the end of the template compare sees fewer characters than the pattern has, which is
      // simply no match.
      if (templateText.compare(at, pattern.size(), pattern) != 0) continue;
      out += text;
      at += pattern.size();
      replaced = true;
      break;
    }
    // Without a match one character is copied, so the loop advances on every turn.
    if (!replaced) out += templateText[at++];
  }
  return out;
}
