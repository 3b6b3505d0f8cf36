#pragma once
// What the dialogs hand back for a short object (shortObj: a remark, a
// program to start, a piece of HTML, a window's marker, an anchor, a
// placeholder): its record fields, listed once (short_object_value.cpp), its
// content and HTML, applied to the object by one function as one undo step
// (ChangeObject).

#include <QByteArray>
#include <cstdint>
#include <optional>

class TAEHoggetto;

struct ShortObjectValue {
  std::optional<int> Kind;  // the subtype
  // A number, or the object it refers to.
  std::optional<std::int32_t> Number;
  // A remark: written into the exported HTML.
  std::optional<bool> InHtml;
  // The object's text; none: it keeps none. Left alone unless ContentSet.
  std::optional<QByteArray> Content;
  bool ContentSet = false;
  std::optional<QByteArray> Html;
};

ShortObjectValue ReadShortObject(const TAEHoggetto& object);
void ApplyShortObject(TAEHoggetto& object, const ShortObjectValue& value);
