#pragma once
// The decoded form of a document's image: a picture that loads itself from a
// file name. The document's image objects hand theirs out (GetPicture) and the
// document keeps them in its picture cache; picture views, printables and the
// image dialogs show them.

#include "foundation/graphic.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

class TAEHpicture : public TPicture {
 public:
  TAEHpicture();
  // A picture has one identity: views hold it by reference and learn of its
  // end through its life token, so it is not copied.
  TAEHpicture(const TAEHpicture&) = delete;
  TAEHpicture& operator=(const TAEHpicture&) = delete;
  ~TAEHpicture() override;

  // The file the picture was read from; empty when none.
  const QString& ImageNameL() const { return imageName_; }
  // Reads the named file (format by extension) unless the name is the current
  // one. GIFs read here do not animate by themselves; on a palette display a
  // JPEG goes through the 216-colour web palette. A file that cannot be read
  // leaves an empty picture with an empty name, without a message; an empty
  // name empties the picture.
  void SetImageNameL(const QString& name);

  // True for an empty picture and every format but metafiles (false) and GIF:
  // a GIF is opaque when its first frame has no transparent colour.
  bool IsOpaque() const;

  // For a picture read from a GIF file: sets or clears the transparency of
  // every frame and rewrites that file (SetGifTransparency).
  void SetGifTransparent(bool on);

  // Puts a non-empty picture on the system clipboard as an image.
  void CopyToClipboard() const;

  // A picture too large to be shown, on its own or beside the other pictures
  // of its page, is not decoded: it stays empty and keeps the size its file
  // declares and the message a view shows in its place.
  void SetTooLarge(QSize declared, const QString& message);
  bool TooLarge() const { return !tooLargeMessage_.isEmpty(); }
  const QString& TooLargeMessage() const { return tooLargeMessage_; }
  QSize DeclaredSize() const { return declaredSize_; }
  // What the decoded picture takes in memory (0 for an empty one).
  std::int64_t DecodedBytes() const;

  // Expires when the picture is destroyed.
  std::weak_ptr<const void> lifeToken() const { return life_; }

 private:
  QString imageName_;
  QString tooLargeMessage_;
  QSize declaredSize_;
  std::shared_ptr<const void> life_;
};
