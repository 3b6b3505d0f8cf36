#pragma once
// Markup from outside (a supplier's product list) made safe to publish: the
// elements, attributes and tags stay, while what would run in the reader's
// browser goes: script elements with their content, event attributes
// (onclick, onload, ...) and attributes whose address runs a script
// ("javascript:", "vbscript:", also when written with character references
// or blanks inside).

#include <string>

struct ScriptsDropped {
  int Scripts = 0;     // script elements
  int Events = 0;      // on... attributes
  int Addresses = 0;   // script addresses and style expressions
  int total() const { return Scripts + Events + Addresses; }
};

std::string DropScriptsFromHtml(const std::string& html, ScriptsDropped& dropped);
