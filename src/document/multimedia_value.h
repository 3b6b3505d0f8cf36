#pragma once
// What the multimedia dialog hands back for a multimedia object (multiMedia):
// its record fields, listed once (multimedia_value.cpp), its values' block
// and its HTML, applied to the object by one function as one undo step
// (ChangeObject).

#include <QByteArray>
#include <cstdint>
#include <optional>

class TAEHoggetto;

struct MultimediaValue {
  int Kind = 0;  // the subtype: audio, video, custom component, generic object
  // Pixels, or percentages of the page when Percent.
  int Width = 0, Height = 0;
  bool Percent = false;
  // The media file, the prototype or the main object, as a reference.
  std::int32_t Object = -1;
  // A media file's: it starts by itself, how many times it plays (-1
  // endless), the picture shown in its place.
  std::optional<bool> AutoStart;
  std::optional<int> Plays;
  std::optional<std::int32_t> Picture;
  // A custom component's values.
  std::optional<QByteArray> Content;
  std::optional<QByteArray> Html;
};

void ApplyMultimedia(TAEHoggetto& object, const MultimediaValue& value);
