#pragma once
// TAEHobjData: the small value holder of the object unit. The attribute reader
// makes one per attribute, carrying the attribute's value, when it fills a
// list that takes objects.

#include <string>

struct TAEHobjData {
  std::string Value;  // the attribute's value, bytes in the document's code page
  int Tag = 0;
  int Count = 1;
};
