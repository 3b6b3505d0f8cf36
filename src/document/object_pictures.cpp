// Pictures and data files of document objects.
//
// A picture object keeps its image bytes in its content block (in memory or in
// the document file). To decode them the bytes are first written to a file of
// the document's temporary folder, which from then on holds the object's data
// (the external path): a picture is extracted once, then read from that file.
// Decoded pictures live in the document's picture cache.

#include "document/document_object.h"
#include "document/document_container.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "foundation/absorbed_failure.h"
#include "foundation/file_copy.h"
#include "foundation/graphic.h"
#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <limits>

namespace {

std::int16_t toInt16(int value) {
  return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

// A zone's coordinate scaled per mille, kept within what the record holds.
std::int16_t scaledPerMille(std::int16_t value, std::int64_t perMille) {
  const std::int64_t scaled = value * perMille / 1000;
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(scaled, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

// What a picture view shows in place of a picture too large to be decoded, on
// its own or beside the other pictures of its page.
QString tooLargeMessage(QSize declared) {
  return QStringLiteral("Immagine troppo grande per essere mostrata (%1 x %2 pixel)")
      .arg(declared.width())
      .arg(declared.height());
}
QString pageTooFullMessage(QSize declared) {
  return QStringLiteral("Immagine non mostrata (%1 x %2 pixel): "
                        "le immagini di questa pagina sono troppo grandi insieme")
      .arg(declared.width())
      .arg(declared.height());
}

// The name part of a file name with its extension replaced by ".bmp".
QString withBmpExtension(const QString& file) {
  const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > slash + 1 ? file.left(dot) : file;
  return stem + QStringLiteral(".bmp");
}

} // namespace

TAEHpicture* TAEHoggetto::GetPicture() {
  if (kind_ == TOggettiHel::immagineNew) {
    if (TAEHpicture* own = OwnPicture()) return own;
    if (!document_) return nullptr;
    TAEHoggetto* picture = document_->ObjectAt(PictureKind, record_.i32(rec::instance::Picture));
    return picture && picture != this ? picture->GetPicture() : nullptr;
  }
  if (kind_ != TOggettiHel::immagine || !document_) return nullptr;
  if (TAEHpicture* cached = document_->CachedPicture(this)) return cached;

  auto picture = std::make_unique<TAEHpicture>();
  // A picture whose file declares more than a picture may take is never
  // decoded: it stays a placeholder that says so. A GIF counts its screen and
  // its first frame together, as its decoder does.
  const std::optional<QSize> declared = DeclaredPictureSize();
  const std::int64_t least = declared ? TGraphic::leastDecodedBytesOfFile(GetDataFile())
                                            .value_or(imageBytes(declared->width(), declared->height()))
                                      : 0;
  if (declared && least > document_->PictureByteLimit()) {
    picture->SetTooLarge(*declared, tooLargeMessage(*declared));
  } else if (const QString file = GetDataFile(); !file.isEmpty()) {
    picture->SetImageNameL(file);
  }
  // A file that cannot be decoded gives an empty picture; the sizes the record
  // already holds are kept rather than overwritten with 0.
  if (!picture->empty()) {
    record_.setI16(rec::picture::Width, toInt16(picture->width()));
    record_.setI16(rec::picture::Height, toInt16(picture->height()));
  }
  document_->CachePicture(this, std::move(picture));
  // Asked again: a cache of size 0 drops the new entry at once.
  return document_->CachedPicture(this);
}

TAEHoggetto* TAEHoggetto::RolloverObject() const {
  if (kind_ != TOggettiHel::immagineNew || !document_) return nullptr;
  TAEHoggetto* picture = document_->ObjectAt(PictureKind, record_.i32(rec::instance::Rollover));
  return picture != this ? picture : nullptr;
}

TAEHpicture* TAEHoggetto::RolloverPicture() {
  TAEHoggetto* picture = RolloverObject();
  return picture ? picture->GetPicture() : nullptr;
}

std::optional<QSize> TAEHoggetto::DeclaredPictureSize() {
  if (kind_ != TOggettiHel::immagine || !document_) return std::nullopt;
  const QString file = GetDataFile();
  return file.isEmpty() ? std::nullopt : TGraphic::declaredSizeOfFile(file);
}

// --- the pictures of a page ---------------------------------------------------------

TAEHpicture* TAEHtesto::PagePicture(TAEHoggetto& picture) {
  TAEHset* doc = picture.Document();
  if (!doc || !picture.Registered()) return picture.GetPicture();
  const ObjectRef ref = picture.GetRef();
  InstanceState& state = instanceState();
  auto& shownPictures = state.shownPictures;
  if (const auto shown = shownPictures.find(ref); shown != shownPictures.end())
    return shown->second ? shown->second.get() : picture.GetPicture();

  // Counted once, on the first look: what the header declares decides before
  // anything is decoded, and what the decoded picture takes after.
  const std::int64_t left = doc->MaxPageImageBytes - state.shownPictureBytes;
  auto refuse = [&](QSize size) {
    auto placeholder = std::make_unique<TAEHpicture>();
    placeholder->SetTooLarge(size, pageTooFullMessage(size));
    return (shownPictures[ref] = std::move(placeholder)).get();
  };
  if (!doc->CachedPicture(&picture)) {
    const std::optional<QSize> declared = picture.DeclaredPictureSize();
    const std::int64_t bytes = declared ? imageBytes(declared->width(), declared->height()) : 0;
    // A picture too large for any page says so itself (GetPicture).
    if (bytes > left && bytes <= doc->PictureByteLimit()) return refuse(*declared);
  }
  TAEHpicture* decoded = picture.GetPicture();
  const std::int64_t bytes = decoded ? decoded->DecodedBytes() : 0;
  if (bytes > left) return refuse(QSize(decoded->width(), decoded->height()));
  state.shownPictureBytes += bytes;
  shownPictures[ref] = nullptr;
  return decoded;
}

bool TAEHoggetto::FollowPictureSize() {
  if (kind_ != TOggettiHel::immagineNew) return false;
  const TAEHoggetto* image = AuxObject();
  if (!image) return false;
  const std::int16_t w = image->Record().i16(rec::picture::Width);
  const std::int16_t h = image->Record().i16(rec::picture::Height);
  ObjectRecord& r = Record();
  if (w == r.i16(rec::instance::Width15) && h == r.i16(rec::instance::Height17)) return false;
  // The zones were drawn on the picture as it was shown: they go with it to
  // its new size (per mille, as a resize by the author scales them). A
  // picture shown, or now sized, at nothing keeps them as they are.
  const int shownW = r.i16(rec::instance::Width19);
  const int shownH = r.i16(rec::instance::Height21);
  if (shownW > 0 && shownH > 0 && w > 0 && h > 0) {
    const std::int64_t fx = std::int64_t{w} * 1000 / shownW;
    const std::int64_t fy = std::int64_t{h} * 1000 / shownH;
    auto scale = [&r](int at, std::int64_t f) { r.setI16(at, scaledPerMille(r.i16(at), f)); };
    for (int slot = 0; slot < rec::instance::ZoneCount; ++slot) {
      const int at = rec::instance::Zones + slot * rec::instance::ZoneStride;
      if (r.i32(at) == -1) continue;
      scale(at + 8, fx);
      scale(at + 10, fy);
      scale(at + 12, fx);
      scale(at + 14, fy);
    }
  }
  r.setI16(rec::instance::Width15, w);
  r.setI16(rec::instance::Height17, h);
  r.setI16(rec::instance::Width19, w);
  r.setI16(rec::instance::Height21, h);
  return true;
}

bool TAEHoggetto::PictureIsOpaque() {
  const TAEHpicture* picture = GetPicture();
  return !picture || picture->IsOpaque();
}

QString TAEHoggetto::GetDataFile() {
  if (!HasContent()) return ExternalPath();
  const std::string name = GetFileName();
  if (name.empty()) {
    SetExternalPath(QString());
    return {};
  }
  if (!document_) return {};
  // The name comes from the document: only its last component is used, so a
  // record cannot make us write outside the temporary folder.
  const QString base = platform::safeBaseName(platform::toUnicode(name, document_->CodePage()));
  // Content still in the document's file that the file no longer holds (cut
  // short, or damaged): the fault is the document's, not the disk's.
  if (!content_ && contentInFile_ && document_->HasOpenFile()) {
    const BlockPos block = ContentBlockPos();
    if (!document_->FileHoldsBlock(block.position, block.size)) {
      // Asked for at every paint of a picture and at every use of a file:
      // the author hears of it once.
      if (!missingDataTold_)
        MsgError(QStringLiteral("Il file %1 è danneggiato: non contiene i dati di \"%2\".")
                     .arg(QDir::toNativeSeparators(document_->AEHFileName()), base));
      missingDataTold_ = true;
      return {};
    }
  }
  const QString target = document_->UniqueTempFileName(base);
  if (target.isEmpty() || !platform::isInsideFolder(target, document_->TempFolder()) || !SaveDataToFile(target)) {
    MsgError(QStringLiteral("Lo spazio su HD potrebbe essere insufficiente! Errore nella scorporazione file: ") +
             target);
    return {};
  }
  DropContent();
  SetExternalPath(target);
  return target;
}

bool TAEHoggetto::SaveDataToFile(const QString& path) const {
  if (path.isEmpty()) return false;
  try {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return false;
    // Written beside the target and renamed into place: a failed write leaves
    // no half file (and whatever was there before).
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // A file's content goes in pieces, never whole through memory.
    bool ok = false;
    if (content_) {
      ok = out.write(*content_) == content_->size();
    } else if (contentInFile_) {
      const BlockPos block = ContentBlockPos();
      ok = document_ && document_->CopyFileBlock(block.position, block.size, out).ok;
    } else if (!ExternalPath().isEmpty() && QFileInfo(ExternalPath()).isFile()) {
      QFile in(ExternalPath());
      ok = in.open(QIODevice::ReadOnly) && CopyFileBytes(in, 0, in.size(), out).ok;
    }
    if (!ok) {
      out.cancelWriting();
      return false;
    }
    return platform::commitWhole(out);
  } catch (...) {
    absorbFailure("the caller reports the file as not written");
    return false;
  }
}

bool TAEHoggetto::ExportAsBitmap(const QString& file) {
  if (!KindHas(KindByte(), KindFlag::ShowsPicture)) return false;
  const TAEHpicture* picture = GetPicture();
  bool ok = false;
  if (picture && !picture->empty() && picture->width() > 0 && picture->height() > 0) {
    QImage bitmap(picture->width(), picture->height(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    {
      QPainter painter(&bitmap);
      painter.drawImage(0, 0, picture->graphic()->image());
    }
    QSaveFile out(withBmpExtension(file));
    ok = out.open(QIODevice::WriteOnly) && bitmap.save(&out, "BMP") && platform::commitWhole(out);
  }
  UncachePicture();
  return ok;
}
