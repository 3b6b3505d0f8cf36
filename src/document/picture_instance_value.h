#pragma once
// What a dialog hands back for a picture placed on a page (immagineNew): the
// picture it shows, applied by one function as one undo step (ChangeObject:
// its view records the step and shows the picture again).

#include <cstdint>

class TAEHoggetto;

struct PictureInstanceValue {
  std::int32_t Picture = -1;  // the picture's index
};

void ApplyPictureInstance(TAEHoggetto& instance, const PictureInstanceValue& value);
