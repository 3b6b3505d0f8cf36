// One object as a stream of its own (the object copy format), and the picture
// clipboard data built from such copies.
//
// Object copy format, little-endian, one field after another:
//
//   int32  index         the object's slot
//   uint8  kind          TOggettiHel
//   668    record        the whole record as held in memory
//   int32  L, L bytes    the external path (UTF-8: it is a path of this machine)
//   int32  S, int32 0    content size (0: none), a reserved word
//   S      content       from memory, the open document file or the external file
//   int32  A, A bytes    the whole attribute block (0: none)
//
// A copy comes back from undo steps, other documents and the clipboard, which
// any program may fill: every size read is checked against what is left of
// the stream before anything is allocated.
//
// Picture clipboard data: int32 3; the links (count, then kind, local
// reference and copy of each); the pictures (count, then 5 and the copy of
// each); int32 1, 16, 1 and the copy of the instance; int32 1 and the page text
// "<Z S0 ><$FF000001>" with a closing zero byte. It is the text fragment layout
// that the text box pastes.

#include "document/document_object.h"
#include "document/document_container.h"
#include "document/handed_out_files.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "document/reference_fields.h"
#include "foundation/file_copy.h"
#include "foundation/little_endian.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_clipboard.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t MaxBlock = std::numeric_limits<std::int32_t>::max();

// The copy of the instance in a clip is the first embedded object of its text.
const char ClipText[] = "<Z S0 ><$FF000001>";
constexpr int ClipMarker = 3;
constexpr int ClipPictureTag = 5;
constexpr int InstanceCountInClip = 1;
constexpr int ClipTextCount = 1;
// How far a special link's chain of targets is followed when collecting links.
constexpr int MaxLinkDepth = 5;

const QString FileOpenError = QStringLiteral("Errore nell'apertura file: ");

const QString WriteError = QStringLiteral("Errore nella scrittura file ");

// Drops what a stream holds from `at` on, and goes back there.
void discardFrom(QIODevice& stream, std::int64_t at) {
  if (auto* file = qobject_cast<QFileDevice*>(&stream)) {
    file->resize(at);
  } else if (auto* buffer = qobject_cast<QBuffer*>(&stream)) {
    buffer->buffer().truncate(at);
  }
  stream.seek(at);
}

void reportError(QStringList* errors, const QString& text) {
  if (errors) {
    errors->append(text);
  } else {
    MsgError(text);
  }
}

bool isPictureKind(TOggettiHel kind) { return KindHas(KindOrdinal(kind), KindFlag::ShowsPicture); }

} // namespace

// --- the copy format --------------------------------------------------------------

std::int64_t TAEHoggetto::WriteContent(QIODevice& stream, bool withHeader, QStringList* errors) const {
  const std::int64_t start = stream.pos();
  auto writeHeader = [&](std::int64_t size) {
    if (!withHeader) return;
    WriteLE32(stream, static_cast<std::int32_t>(size));
    WriteLE32(stream, 0);
  };
  // A block that cannot be written whole counts as none: what went into the
  // stream of it goes again, and the header says 0.
  auto none = [&](const QString& message) -> std::int64_t {
    reportError(errors, message);
    discardFrom(stream, start);
    writeHeader(0);
    return 0;
  };
  auto copied = [&](const PieceCopy& copy, std::int64_t size, const QString& source) {
    if (copy.ok) return size;
    return none(copy.writeFailed ? WriteError : FileOpenError + source);
  };

  if (content_) {
    // Sizes are stored as int32: a larger block cannot be carried.
    if (content_->size() > MaxBlock) return none(FileOpenError + ExternalPath());
    writeHeader(content_->size());
    if (!content_->isEmpty()) stream.write(*content_);
    return content_->size();
  }
  // A file's content goes from the file to the stream in pieces, never whole
  // through memory.
  if (contentInFile_) {
    if (!document_) return none(FileOpenError);
    const BlockPos block = ContentBlockPos();
    writeHeader(block.size);
    return copied(document_->CopyFileBlock(block.position, block.size, stream), block.size,
                  document_->AEHFileName());
  }
  if (KindHas(KindByte(), KindFlag::ExternalData) && !ExternalPath().isEmpty() && QFileInfo(ExternalPath()).isFile()) {
    QFile file(ExternalPath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxBlock) return none(FileOpenError + ExternalPath());
    const std::int64_t size = file.size();
    writeHeader(size);
    return copied(CopyFileBytes(file, 0, size, stream), size, ExternalPath());
  }
  writeHeader(0);
  return 0;
}

std::int64_t TAEHoggetto::WriteAttrBlock(QIODevice& stream) const {
  if (!attrBlock_ || attrBlock_->isEmpty()) return 0;
  stream.write(*attrBlock_);
  return attrBlock_->size();
}

void TAEHoggetto::SaveToStream(QIODevice& stream) const {
  WriteLE32(stream, index_);
  const char kind = static_cast<char>(KindByte());
  stream.write(&kind, 1);
  std::uint8_t record[ObjectRecord::Size];
  record_.copyOut(0, ObjectRecord::Size, record);
  stream.write(reinterpret_cast<const char*>(record), ObjectRecord::Size);
  const QByteArray path = ExternalPath().toUtf8();
  WriteLE32(stream, static_cast<std::int32_t>(std::min<std::int64_t>(path.size(), MaxBlock)));
  stream.write(path.left(MaxBlock));
  WriteContent(stream, true, nullptr);
  const bool attrFits = attrBlock_ && attrBlock_->size() <= MaxBlock;
  WriteLE32(stream, attrFits ? static_cast<std::int32_t>(attrBlock_->size()) : 0);
  if (attrFits) WriteAttrBlock(stream);
}

bool TAEHoggetto::LoadFromStream(QIODevice& stream) {
  // Fields are weighed against what is left of the stream before they are read.
  DeviceReader in(stream);
  // Whatever cannot be read leaves the object without blocks.
  auto fail = [this] {
    content_.reset();
    contentInFile_ = false;
    attrBlock_.reset();
    settings_.reset();
    return false;
  };

  std::int32_t index = 0;
  if (!in.i32(index)) return fail();
  if (!registered_) index_ = index;

  std::uint8_t kind = 0;
  if (!in.u8(kind)) return fail();
  if (registered_ && kind != KindByte()) {
    // A registered object stays in the list of its kind: it keeps that kind,
    // everything it holds, and leaves the rest of the copy unread.
    MsgError(QStringLiteral("In un TAEHoggetto registrato si pu\u00F2 caricare solo un TAEHoggetto "
                            "dello stesso tipo!"));
    return false;
  }
  if (kind >= KindCountAll) return fail();

  ObjectRecord record;
  QByteArray path;
  std::int32_t pathLength = 0;
  if (!in.bytes(record.data(), ObjectRecord::Size) || !in.i32(pathLength) || !in.block(pathLength, path))
    return fail();
  recordMayChange();
  kind_ = static_cast<TOggettiHel>(kind);

  std::int32_t contentSize = 0;
  std::int32_t reserved = 0;
  const bool sizeRead = in.i32(contentSize) && in.i32(reserved);
  // A content that stays in place while the record changes must not stay in
  // the document file: the new record no longer says where it lies there.
  if (sizeRead && contentSize == 0 && contentInFile_) {
    const QByteArray kept = ContentBytes();
    if (kept.isEmpty()) {
      DropContent();
    } else {
      SetContent(kept);
    }
  }
  record_ = std::move(record);
  record_.shrinkTo(RecordSizeOfKind(KindByte()));
  SetExternalPath(QString::fromUtf8(path));
  settings_.reset();
  if (!sizeRead || contentSize < 0) return fail();

  if (contentSize > 0) {
    QByteArray content;
    if (!in.block(contentSize, content)) return fail();
    SetContent(content);
  }

  std::int32_t attrSize = 0;
  if (!in.i32(attrSize) || attrSize < 0) return fail();
  if (attrSize > 0) {
    QByteArray attributes;
    if (!in.block(attrSize, attributes)) return fail();
    SetAttrBlock(attributes);
  }
  return true;
}

// --- replacing a picture -----------------------------------------------------------

bool TAEHoggetto::ReplaceContent(const TAEHoggetto& source) {
  if (kind_ != TOggettiHel::immagine) {
    MsgInfo(QStringLiteral("ReplaceContent called improperly..."));
    return false;
  }
  if (&source == this) return true;
  if (registered_ && document_ && document_->OnBeforeObjectChange) {
    document_->OnBeforeObjectChange(
        this, QStringLiteral("Modifica immagine ") + platform::toUnicode(GetName(), document_->CodePage()));
  }
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  source.SaveToStream(buffer);
  buffer.seek(0);
  const bool loaded = LoadFromStream(buffer);
  UncachePicture();
  SetStamp(document_ ? document_->SaveCounter() : 0);
  return loaded;
}

bool TAEHoggetto::ReplaceContent(std::unique_ptr<TAEHoggetto> source) {
  return source && ReplaceContent(*source);
}

// --- picture clipboard data --------------------------------------------------------

namespace {

// The picture a picture field of an instance names.
const TAEHoggetto* pictureOf(const TAEHset* document, RefHolds holds, std::int32_t value) {
  const TAEHoggetto* picture = document ? document->ObjectByRef(PictureFieldRef(holds, value)) : nullptr;
  if (!picture || picture->Kind() != TOggettiHel::immagine || picture->IsDeleted()) return nullptr;
  return picture;
}

// The links a picture instance carries (its zones' links and, free-placed,
// its floating link), as its page instance resolves them: each once, the
// links a link leads to (a special link's target) before the link itself.
std::vector<TAEHoggetto*> clipLinks(const TAEHoggetto& instance, const TAEHtesto& page) {
  std::vector<TAEHoggetto*> links;
  auto collect = [&](auto&& self, ObjectRef ref, int depth) -> void {
    TAEHoggetto* link = page.ObjectByRef(ref);
    if (!link || link->IsDeleted() || !KindHas(link->KindByte(), KindFlag::CarriedLink)) return;
    if (depth < MaxLinkDepth) {
      ForEachRefField(*link, PassLinkChain,
                      [&](const RefField&, int offset) { self(self, link->Record().i32(offset), depth + 1); });
    }
    if (std::find(links.begin(), links.end(), link) == links.end()) links.push_back(link);
  };
  ForEachRefField(instance, PassCarry, [&](const RefField& field, int offset) {
    if (field.holds == RefHolds::Link) collect(collect, instance.Record().i32(offset), 0);
  });
  return links;
}

// The instance a picture goes to the clipboard in: the picture at its own size.
std::unique_ptr<TAEHoggetto> clipInstanceFor(const TAEHoggetto& picture) {
  // Made without a document: nothing it does may touch the document's cache.
  auto instance = std::make_unique<TAEHoggetto>();
  instance->SetKind(TOggettiHel::immagineNew);
  instance->Clear();
  instance->InitDefaults();
  ObjectRecord& r = instance->Record();
  instance->SetSubtype(1);
  r.setI32(rec::instance::Picture, picture.Index());
  const std::int16_t width = picture.Record().i16(rec::picture::Width);
  const std::int16_t height = picture.Record().i16(rec::picture::Height);
  r.setI16(rec::instance::Width15, width);
  r.setI16(rec::instance::Width19, width);
  r.setI16(rec::instance::Height17, height);
  r.setI16(rec::instance::Height21, height);
  // Inline like every new instance: the empty record would read as floating.
  r.setU8(rec::instance::Placement, 4);
  r.setU8(rec::instance::Byte14, 0);
  r.setU8(rec::instance::Byte23, 0);
  const TAEHset* document = picture.Document();
  instance->SetName(document && document->InstanceNames ? picture.GetName() + "=" : std::string());
  return instance;
}

} // namespace

bool TAEHoggetto::WritePictureClip(QIODevice& stream) {
  if (!isPictureKind(kind_)) return false;
  WriteLE32(stream, ClipMarker);

  if (kind_ == TOggettiHel::immagine) {
    WriteLE32(stream, 0);
    WriteLE32(stream, 1);
    WriteLE32(stream, ClipPictureTag);
    SaveToStream(stream);
  } else {
    TAEHtesto* page = View() ? View()->PageInstance() : nullptr;
    std::vector<TAEHoggetto*> links;
    if (page) {
      links = clipLinks(*this, *page);
    } else {
      MsgInfo(QStringLiteral("Mah.Occorre salvare oggetti reg?"));
    }
    WriteLE32(stream, static_cast<std::int32_t>(links.size()));
    for (const TAEHoggetto* link : links) {
      WriteLE32(stream, link->KindByte());
      WriteLE32(stream, link->LocalRef() != NoRef ? link->LocalRef() : link->GetRef());
      link->SaveToStream(stream);
    }

    if (record_.i32(rec::instance::Picture) == -1 && OwnPicture()) {
      const int codePage = document_ ? document_->CodePage() : platform::DefaultCodePage;
      SetAttribute("externalfile", platform::fromUnicode(OwnPicture()->ImageNameL(), codePage));
      // A paste of this copy in this run may load that file again.
      NoteHandedOutFile(OwnPicture()->ImageNameL());
    }
    // The pictures a fragment carries into another document.
    std::vector<const TAEHoggetto*> pictures;
    ForEachRefField(*this, PassCarryToOther, [&](const RefField& field, int offset) {
      if (!IsPictureField(field.holds)) return;
      if (const TAEHoggetto* picture = pictureOf(document_, field.holds, record_.i32(offset)))
        pictures.push_back(picture);
    });
    WriteLE32(stream, static_cast<std::int32_t>(pictures.size()));
    for (const TAEHoggetto* picture : pictures) {
      WriteLE32(stream, ClipPictureTag);
      picture->SaveToStream(stream);
    }
  }

  std::unique_ptr<TAEHoggetto> made = kind_ == TOggettiHel::immagine ? clipInstanceFor(*this) : nullptr;
  const TAEHoggetto& instance = made ? *made : *this;
  WriteLE32(stream, InstanceCountInClip);
  WriteLE32(stream, KindOrdinal(TOggettiHel::immagineNew));
  WriteLE32(stream, 1);
  instance.SaveToStream(stream);

  WriteLE32(stream, ClipTextCount);
  stream.write(ClipText, sizeof ClipText - 1);
  stream.write("\0", 1);
  return true;
}

void TAEHoggetto::CopyToClipboard() {
  if (!isPictureKind(kind_)) {
    MsgError(QStringLiteral("Allowed only for immagine"));
    return;
  }
  QBuffer clip;
  clip.open(QIODevice::WriteOnly);
  WritePictureClip(clip);

  TQoClipboard& clipboard = QoClipboard();
  struct OpenWhileCopying {
    explicit OpenWhileCopying(TQoClipboard& c) : clipboard(c) { clipboard.Open(); }
    ~OpenWhileCopying() { clipboard.Close(); }
    TQoClipboard& clipboard;
  } open(clipboard);
  clipboard.PutStream(ClipFmtPicture, clip.data());
  if (const TAEHpicture* picture = GetPicture()) picture->CopyToClipboard();
}
