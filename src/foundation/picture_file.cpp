/*
 * Tries TPicture's loader first and falls back to Qt's own readers if that gives no usable image.
 */
#include "foundation/picture_file.h"

#include "foundation/graphic.h"

QImage PictureFileImage(const QString& fileName) {
  if (fileName.isEmpty()) return {};
  TPicture picture;
  if (picture.loadFromFile(fileName) && picture.graphic() && !picture.graphic()->image().isNull())
    return picture.graphic()->image();
  return QImage(fileName);
}
