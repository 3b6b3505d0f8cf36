#pragma once
// What the prototype library dialog hands back for a prototype of custom
// components (custom): its record fields, listed once (prototype_value.cpp),
// its file list with its definitions, and its HTML, applied by one function
// (ChangeObject).

#include <QByteArray>
#include <cstdint>
#include <optional>

class TAEHoggetto;

struct PrototypeValue {
  int Type = 1;  // the prototype's type + 1 (0 marks a deleted slot)
  bool QuickAccess = false;
  // The size of the file list that opens its content: 4 bytes a file.
  std::optional<std::int32_t> FileListBytes;
  std::optional<QByteArray> Content, Html;
};

void ApplyPrototype(TAEHoggetto& prototype, const PrototypeValue& value);
