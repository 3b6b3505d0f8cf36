#pragma once
// What the dialogs hand back for the album's objects, each applied by one
// function (ChangeObject): a picture (immagine) and a file (zipLink,
// genLink). A member held in a std::optional is written only when set.

#include <QByteArray>
#include <optional>

class TAEHoggetto;

struct PictureValue {
  // A GIF's transparency: transparent, or opaque.
  std::optional<bool> Transparent;
  // The picture's own size, in pixels.
  std::optional<int> Width, Height;
  // The picture's bytes; the record keeps their size.
  std::optional<QByteArray> Content;
};
void ApplyPicture(TAEHoggetto& picture, const PictureValue& value);

struct FileObjectValue {
  // Opened at once, without asking what to do with it.
  bool RunAtOnce = false;
};
void ApplyFileObject(TAEHoggetto& file, const FileObjectValue& value);
