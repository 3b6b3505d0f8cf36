// The document file (*.aeh, and prototype libraries *.cus).
//
//   header        1978 bytes at 0 (layout in record_layout.h, namespace hdr)
//   kind table    n + 1 entries of 12 bytes at 1978 (n = header byte 1620):
//                 int32 offset of the kind's first record in the record area,
//                 int32 record size in this file, int32 number of slots
//   area size     int32: bytes of the record area
//   record area   at 1994 + 12 n (2294 as written, n = 25): every slot of every
//                 kind, deleted ones included, size(i) bytes each
//   data area     the rest: content and attribute blocks, placed by the
//                 positions (relative to the data area) kept in the records
//
// All numbers are little-endian. Everything read from a file is untrusted:
// every offset, size and count is checked against the file before it is used,
// and a file that does not fit is refused with the read-error message.
//
// Saving writes a new file beside the target and renames it into place when it
// is complete, so that a failed save leaves the previous file as it was. It
// visits each object once: the object's blocks go to the data area through
// a DataAreaWriter, gathered a megabyte at a time (content copied from a
// file goes to the file device itself, copied by the kernel), and its record,
// made as soon as the blocks are placed, to the front of the file through a
// FrontWriter, a megabyte at a time. Each writer has one thread of its own
// that writes its pieces while the next is filled. Each megabyte written,
// gathered or copied, is handed to the disk at once, so that the sync before
// the rename finds little left to write. A document that goes on from
// the file it saved keeps its objects, each brought to what a read of that
// file makes of it (TAEHoggetto::TakeWrittenState).

#include "document/document_container.h"
#include "document/data_area_writer.h"
#include "document/file_chunks.h"
#include "document/loaded_blocks.h"
#include "document/read_ahead.h"
#include "document/frameset_writer.h"
#include "document/page_object.h"
#include "document/buffered_writer.h"
#include "document/record_layout.h"
#include "foundation/absorbed_failure.h"
#include "foundation/little_endian.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "foundation/program_state.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QRandomGenerator>
#include <QThreadPool>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <typeinfo>
#include <unistd.h>

namespace {

constexpr std::int64_t HeaderSize = hdr::Size;
constexpr int LastKindWritten = 25;
constexpr std::int64_t LargeObjectBytes = 50'000'000;

// What a load may hold in memory: an object for every slot and the blocks read
// into memory, at most LoadMemoryFactor times the size of the file (and never
// less than LoadMemoryFloor, for small files). An object costs its fields and
// the record bytes its kind uses (or the file stores, when more), each with
// their heap overhead; the smallest record of a file of the current format is
// 28 bytes: such files always fit, while a file that claims a slot for every
// few bytes, or points many objects at the same block, is refused.
constexpr std::int64_t LoadMemoryFactor = 32;
constexpr std::int64_t LoadMemoryFloor = 64LL << 20;
constexpr std::int64_t AllocationOverhead = 32;  // per heap block, with the list's pointer to it

// The save counter comes from the file and may hold any int32: the save before
// it and the save after it are counted in 32 bits, wrapping at the ends as
// the counter of the file does, never overflowing.
std::int32_t savesAway(std::int32_t counter, std::int32_t steps) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + static_cast<std::uint32_t>(steps));
}

// An exact run of bytes at an absolute position of the file.
bool readExact(QIODevice& in, std::int64_t pos, char* buffer, std::int64_t size) {
  DeviceReader reader(in);
  return reader.seek(pos) && reader.bytes(buffer, size);
}

struct KindEntry {
  std::int64_t offset = 0;
  std::int64_t size = 0;
  std::int64_t count = 0;
};

// The kind table of an open file, checked against the file: every kind's
// records lie inside the record area, and the record area inside the file.
struct KindTable {
  int lastKind = 0;
  std::vector<KindEntry> kinds;
  std::int64_t recordStart = 0;
  std::int64_t recordSize = 0;
  std::int64_t dataStart = 0;
};

bool readKindTable(QIODevice& in, int lastKind, std::int64_t fileSize, KindTable& table) {
  table.lastKind = lastKind;
  table.kinds.assign(static_cast<std::size_t>(lastKind + 1), {});
  DeviceReader reader(in);
  if (!reader.seek(HeaderSize)) return false;
  for (int i = 0; i <= lastKind; ++i) {
    std::int32_t offset = 0, size = 0, count = 0;
    if (!reader.i32(offset) || !reader.i32(size) || !reader.i32(count)) return false;
    if (offset < 0 || size < 0 || count < 0 || count > 0x1000000) return false;
    // Every slot costs a whole object in memory: records that take (almost)
    // no room in the file are few in any real document, a flood of them is a
    // broken file.
    if (size < 4 && count > 1024) return false;
    table.kinds[static_cast<std::size_t>(i)] = {offset, size, count};
  }
  std::int64_t slotCount = 0;
  for (const KindEntry& k : table.kinds) slotCount += k.count;
  if (slotCount > 2000000) return false;
  std::int32_t areaSize = 0;
  if (!reader.i32(areaSize) || areaSize < 0) return false;
  table.recordStart = HeaderSize + 12LL * (lastKind + 1) + 4;
  table.recordSize = areaSize;
  table.dataStart = table.recordStart + table.recordSize;
  if (table.dataStart > fileSize) return false;
  for (const KindEntry& k : table.kinds) {
    if (k.offset + k.count * k.size > table.recordSize) return false;
  }
  return true;
}

// The export prefix made from a file name: its name part, every character
// that is not an ASCII letter or digit replaced by "_", cut and lower-cased.
std::string prefixFromFileName(const QString& fileName, int length) {
  std::string name = platform::fromUnicode(QFileInfo(fileName).fileName());
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    const bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    c = alnum ? AsciiLower(c) : '_';
  }
  return name.substr(0, static_cast<std::size_t>(length));
}

// The export prefix a load gives a document that has none (a version-1 file,
// an empty file). The reader keeps every character a file name may hold,
// lower-cases the first 8 and drops what is left of an extension
// ("a b-c.aeh" gives "a_b-c"); the authoring program keeps letters and
// digits only ("a_b_c_ae").
std::string loadedPrefixFromFileName(const QString& fileName) {
  if (!IsReaderRole()) return prefixFromFileName(fileName, 8);
  std::string name = SafeFileChars(platform::fromUnicode(QFileInfo(fileName).fileName())).substr(0, 8);
  for (char& c : name) c = AsciiLower(c);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

QString unsupportedVersionText() {
  return QStringLiteral("File non supportato dalla corrente versione del programma.\r"
                        "Per aprirlo occorre una versione pi\u00F9 recente del programma.");
}

// The answer to "save this very large object?" that holds for the rest of the run.
enum class LargeObjectAnswer { Ask, KeepAll, DeleteAll };
LargeObjectAnswer largeObjectAnswer = LargeObjectAnswer::Ask;

// The backup of the save before, replaced by the new one. A file's blocks are
// freed when its last name and descriptor go, which for a backup as large as
// its document (a carried video) takes a good part of the time it took to
// write, on a disk that discards freed blocks; done while the new file is
// being flushed, it slows that flush down. A descriptor held to the replaced
// backup keeps its blocks until the save is over, and is then closed on a
// thread of the pool, which frees them there.
class ReplacedBackup {
public:
  ReplacedBackup() = default;
  ReplacedBackup(const ReplacedBackup&) = delete;
  ReplacedBackup& operator=(const ReplacedBackup&) = delete;
  ~ReplacedBackup() {
    const int held = descriptor_;
    if (held >= 0) QThreadPool::globalInstance()->start([held] { ::close(held); });
  }
  // Held before the backup's name goes; a name that is no file holds nothing.
  void hold(const QString& backup) {
    if (descriptor_ < 0)
      descriptor_ = ::open(QFile::encodeName(backup).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  }

private:
  int descriptor_ = -1;
};

// Hard link (or copy) of a file: the previous file becomes the ".bak" while the
// new one is renamed over it. The link is made under a name of its own beside
// the backup and renamed over it, so that a ".bak" stands at every moment; a
// save killed in between leaves at most that second name of the previous file.
// A target reached through symbolic links is backed up as the file they lead
// to, which is the file replaced: a link to the link would show the new version.
bool keepBackup(const QString& target, const QString& backup, ReplacedBackup& replaced) {
  const QString previous = QFileInfo(target).canonicalFilePath();
  if (previous.isEmpty()) return false;
  replaced.hold(backup);
  const QByteArray from = QFile::encodeName(previous);
  const QByteArray to = QFile::encodeName(backup);
  auto* random = QRandomGenerator::global();
  for (int attempt = 0; attempt < 8; ++attempt) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".%06x", static_cast<unsigned>(random->bounded(0x1000000)));
    const QByteArray aside = to + suffix;
    if (::link(from.constData(), aside.constData()) != 0) {
      if (errno == EEXIST) continue;
      break;  // no hard links here: a copy
    }
    if (::rename(aside.constData(), to.constData()) == 0) return true;
    ::unlink(aside.constData());
    return false;
  }
  QFile::remove(backup);
  return QFile::copy(previous, backup);
}

// Whether the disk that holds a file has (next to) no room left for its user:
// the usual reason a write stops half-way.
bool nearlyFullDisk(const QString& file) {
  const QStorageInfo disk(QFileInfo(file).absolutePath());
  return disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < (1 << 20);
}

// What the author needs after a write that stopped half-way: which file, the
// likely reason, and that the saved file and the open document are as they were.
QStringList unwrittenFileLines(const QString& target, bool hadTarget, bool diskFull) {
  QStringList lines;
  lines << (diskFull ? QStringLiteral("Non salvato: %1 (il disco \u00E8 pieno).")
                     : QStringLiteral("Non salvato: %1 (il disco non ha preso i dati: \u00E8 pieno o non pi\u00F9 "
                                      "raggiungibile?)."))
               .arg(QDir::toNativeSeparators(target));
  const QString kept = QStringLiteral("modifiche restano nel documento aperto: libera spazio e salva di nuovo, "
                                      "o salvalo altrove.");
  lines << (hadTarget ? QStringLiteral("Il file salvato prima \u00E8 rimasto com'era; le ") + kept
                      : QStringLiteral("Le ") + kept);
  return lines;
}

QString backupName(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"));
}

// The record fields in which a save stores where an object's blocks went
// (and where a frame layout's frameset text went); -1: none.
std::array<int, 6> blockPlaceFields(const TAEHoggetto& object) {
  const BlockLocation& loc = KindInfoOf(object.KindByte()).blocks;
  std::array<int, 6> offsets{loc.contentPos, loc.contentSize, loc.attrPos, loc.attrSize, -1, -1};
  if (object.Kind() == TOggettiHel::mappaFrame) {
    offsets[4] = rec::framemap::FramesetPos;
    offsets[5] = rec::framemap::FramesetSize;
  }
  return offsets;
}

// Whether an object of the kind list is of the class a read makes for it.
bool ofTheClassAReadMakes(int kind, const TAEHoggetto& object) {
  return kind == PageKind ? dynamic_cast<const TAEHtesto*>(&object) != nullptr
                          : typeid(object) == typeid(TAEHoggetto);
}

// The file a document read before, let go of on a thread of the pool: a file
// that a save replaced has no other name, and closing its last descriptor
// frees its blocks, which takes a good part of the time it took to write
// (as for ReplacedBackup above).
void closeInBackground(std::unique_ptr<QFile> file) {
  const int held = file && file->isOpen() ? ::dup(file->handle()) : -1;
  file.reset();
  if (held >= 0) QThreadPool::globalInstance()->start([held] { ::close(held); });
}

} // namespace

void ResetLargeObjectAnswer() { largeObjectAnswer = LargeObjectAnswer::Ask; }

namespace {

// Whether a very large object is saved (else it is deleted): asked, unless an
// earlier answer holds for every such object. Only an author who chose "No"
// (the question says it deletes) loses the object: when nobody can be
// asked, or the box is closed without an answer, it is saved.
bool keepLargeObject(const TAEHoggetto& object, std::int64_t blockBytes) {
  if (largeObjectAnswer != LargeObjectAnswer::Ask) return largeObjectAnswer == LargeObjectAnswer::KeepAll;
  if (!platform::canAsk()) return true;
  TAEHset* doc = object.Document();
  const QString name = platform::toUnicode(
      object.GetName(), doc ? platform::codePageForCharset(doc->GetFontCharSet()) : platform::DefaultCodePage);
  const int answer = MsgYesNoAll(
      QStringLiteral("Un oggetto \u00E8 molto grande, potrebbe esserci un errore: vuoi davvero salvarlo? "
                     "Scegli \"No\" per cancellarlo, \"Si\" per ignorare.\n(numero,dimensione,nome):(%1 , %2 , %3)")
          .arg(object.Index())
          .arg(blockBytes)
          .arg(name));
  if (answer != platform::ResultAll) return answer != platform::ResultNo;
  const bool all = MsgYesNo(QStringLiteral("Cancello tutti gli oggetti \"troppo\" grandi senza chiedere?")) == platform::ResultYes;
  largeObjectAnswer = all ? LargeObjectAnswer::DeleteAll : LargeObjectAnswer::KeepAll;
  return !all;
}

} // namespace

// --- reading one object -----------------------------------------------------------

bool TAEHoggetto::ReadFromFile(FileChunks& file, std::int64_t recordPos, int recordSize, std::int64_t dataStart,
                               bool skipContent, RecordStore* records, std::uint8_t* recordBytes,
                               LoadedBlocks* blocks, bool* cutShort) {
  // The record keeps what its kind uses, and whatever more the file stored.
  const int stored = std::min(recordSize, RecordMemorySize);
  if (records && stored >= RecordSizeOfKind(KindByte())) {
    record_.pointInto(*records, recordBytes, stored, 0xFF);
  } else {
    record_.reset(std::max(stored, RecordSizeOfKind(KindByte())), 0xFF);
    if (stored > 0 && !file.read(recordPos, reinterpret_cast<char*>(record_.storedBytes()), stored)) return false;
  }
  markedForDropping_ = false;
  const KindInfo& info = KindInfoOf(KindByte());
  const bool older = recordSize < info.olderBelow;
  upgradeRecord(older);

  // The data blocks.
  if (content_) {
    MsgError(QStringLiteral("Errore, oggetto non risulta libero!"));
    return true;
  }
  // A block lies inside the file, or there is none; one that lies past its
  // end is missing from a file cut short.
  auto pastTheEnd = [&](std::int64_t pos, std::int64_t size) {
    const bool past = pos >= 0 && size > 0 && !file.inside(dataStart + pos, size);
    if (past && cutShort) *cutShort = true;
    return past;
  };
  auto readBlock = [&](std::int64_t pos, std::int64_t size, HeldBlock& held) {
    if (pos < 0 || size <= 0 || pastTheEnd(pos, size)) return false;
    QByteArray bytes;
    if (!(blocks ? blocks->read(dataStart + pos, size, bytes) : file.read(dataStart + pos, size, bytes)))
      return false;
    held.emplace(std::move(bytes));
    return true;
  };
  const BlockLocation& loc = info.blocks;
  const bool deleted = IsDeleted();
  if (!deleted && loc.contentPos >= 0) {
    if (info.Has(KindFlag::CarriedFile)) {
      // The document file itself stands as the content, read when needed.
      contentInFile_ = !skipContent;
      pastTheEnd(record_.i32(loc.contentPos), ContentSizeInRecord());
    } else {
      if (!readBlock(record_.i32(loc.contentPos), ContentSizeInRecord(), content_) &&
          kind_ == TOggettiHel::testoHtml && older)
        markedForDropping_ = true;
    }
  }
  if (!deleted && loc.attrPos >= 0) readBlock(record_.i32(loc.attrPos), record_.i32(loc.attrSize), attrBlock_);
  if (kind_ == TOggettiHel::immagineNew) TakeFloatBlock();
  return true;
}

// Records of older files are brought to the current layout: by their size
// where the layout grew, by their content where it did not.
void TAEHoggetto::upgradeRecord(bool older) {
  const std::int32_t counter = document_ ? document_->SaveCounter() : 0;
  switch (kind_) {
    case TOggettiHel::testoHtml:
      if (older) {
        record_.setI16(rec::page::Language, 1040);
        record_.setU8(rec::page::Format, 1);
        record_.setI32(rec::page::Stamp, savesAway(counter, -1));
        record_.setU8(rec::page::Byte200, 0);
        record_.setI16(rec::page::SlideDelay, 5);
        for (int offset : {223, rec::page::NextSlide, rec::page::HeaderPage, rec::page::FooterPage})
          record_.setI32(offset, -1);
        record_.setU8(rec::page::Password, 0);
      }
      break;
    case TOggettiHel::internetLink: {
      const int sub = Subtype();
      if (sub < 5 || sub > 8) {
        const std::string address = record_.str(rec::Name, 127);
        if (address.starts_with("oxel:")) SetSubtype(6);
        else if (address.starts_with("http:")) SetSubtype(7);
        else if (address.starts_with("mailto:")) SetSubtype(8);
      }
      break;
    }
    case TOggettiHel::zipLink:
    case TOggettiHel::genLink:
      if (older) {
        record_.setI32(rec::file::Stamp, savesAway(counter, -1));
        const std::string name = record_.str(rec::Name, rec::file::NameCapacity);
        record_.setStr(rec::Name, rec::file::NameCapacity,
                       document_ ? document_->UniqueObjectFileName(name) : name);
      }
      break;
    case TOggettiHel::immagine:
      if (older) {
        const std::string name = record_.str(rec::picture::FileName, rec::picture::FileNameCapacity);
        if (name.empty()) markedForDropping_ = true;
        record_.setStr(rec::picture::FileName, rec::picture::FileNameCapacity,
                       document_ ? document_->UniqueObjectFileName(name) : name);
        record_.setI32(rec::picture::OldIndex, -1);
        record_.setU8(rec::picture::Byte666, 0);
        record_.setI32(rec::picture::Stamp, savesAway(counter, -1));
      }
      break;
    case TOggettiHel::mappaClic: {
      const std::string name = record_.str(rec::picture::FileName, rec::picture::FileNameCapacity);
      record_.setStr(rec::picture::FileName, rec::picture::FileNameCapacity,
                     document_ ? document_->UniqueObjectFileName(name) : name);
      break;
    }
    case TOggettiHel::tabellaHtml:
      if (older) {
        record_.setU8(rec::table::Byte219, 1);
        record_.setI16(rec::table::Int16_56, 300);
        // The 50 bytes at 97 become 50 int16 values; bytes 5..54 are cleared.
        std::uint8_t old[50];
        std::memcpy(old, record_.data() + rec::table::Bytes97, 50);
        for (int i = 0; i < 50; ++i) record_.setI16(rec::table::Bytes97 + 2 * i, old[i]);
        record_.fill(rec::table::Flags5, 50, 0);
        record_.setU8(rec::table::Byte55, 1);
      }
      break;
    case TOggettiHel::bottoneCGI:
      if (older) record_.setI16(rec::field::Int16_186, -1);
      break;
    case TOggettiHel::multiMedia: {
      const int sub = Subtype();
      const std::int32_t media = record_.i32(rec::media::Object);
      if (sub != 5 && sub != 6 && media != -1)
        record_.setI32(rec::media::Object, MakeRef(KindOrdinal(TOggettiHel::genLink), RefIndex(media)));
      break;
    }
    case TOggettiHel::keyword:
    case TOggettiHel::programma:
    case TOggettiHel::mappaFrame:
    case TOggettiHel::speclink:
    case TOggettiHel::shortObj:
    case TOggettiHel::custom:
    case TOggettiHel::dbloc:
    case TOggettiHel::spazio4:
    case TOggettiHel::spazio5:
    case TOggettiHel::immagineNew:
    case TOggettiHel::stileParagrafo:
    case TOggettiHel::fontFace:
    case TOggettiHel::formato:
    case TOggettiHel::inputStat:
    case TOggettiHel::inputDin:
    case TOggettiHel::inizioForm:
    case TOggettiHel::none:
    case TOggettiHel::testoHtmlRtf:
      // Their records have kept one layout.
      break;
  }
}

void TAEHoggetto::TakeWrittenState(FileChunks& file, std::int64_t dataStart) {
  // What an object holds for the time it is shown or looked at goes, as it
  // goes with an object read anew.
  FreeView();
  FreePrintable();
  shown_.reset();
  settings_.reset();
  localRef_ = NoRef;
  HeaderFooterCopy = false;
  Context = nullptr;
  FocusWhenPlaced = false;
  viewLock_ = 0;
  counterpartsMade_ = false;
  markedForDropping_ = false;
  // The record as it was saved: its kind's bytes, 0xFF past them.
  record_.setTail(RecordSizeOfKind(KindByte()), 0xFF);
  upgradeRecord(false);

  // The blocks as a read finds them: a block in memory is the one just
  // written when the record gives its size; any other is read from the file.
  const KindInfo& info = KindInfoOf(KindByte());
  const BlockLocation& loc = info.blocks;
  const bool deleted = IsDeleted();
  auto takeBlock = [&](HeldBlock& held, std::int64_t pos, std::int64_t size) {
    if (deleted || pos < 0 || size <= 0 || !file.inside(dataStart + pos, size)) {
      held.reset();
      return;
    }
    if (held && held->size() == size) return;
    QByteArray bytes;
    if (file.read(dataStart + pos, size, bytes)) {
      held.emplace(std::move(bytes));
    } else {
      held.reset();
    }
  };
  contentInFile_ = false;
  if (loc.contentPos < 0) {
    content_.reset();
  } else if (info.Has(KindFlag::CarriedFile)) {
    content_.reset();
    contentInFile_ = !deleted;
  } else {
    takeBlock(content_, record_.i32(loc.contentPos), ContentSizeInRecord());
  }
  if (loc.attrPos < 0) {
    attrBlock_.reset();
  } else {
    takeBlock(attrBlock_, record_.i32(loc.attrPos), record_.i32(loc.attrSize));
  }
  if (kind_ == TOggettiHel::immagineNew) TakeFloatBlock();
}

bool TAEHoggetto::HoldsWrittenState() const {
  // What TakeWrittenState sets, one by one.
  if (View() || Printable() || OwnPicture() || settings_ || localRef_ != NoRef || HeaderFooterCopy || Context ||
      FocusWhenPlaced || viewLock_ != 0 || counterpartsMade_ || PageInstance() || markedForDropping_ ||
      !ExternalPath().isEmpty())
    return false;
  if (record_.storedSize() != RecordSizeOfKind(KindByte()) || record_.tailValue() != 0xFF) return false;
  // Kinds whose records every read looks at again, and the placement a
  // floating picture instance takes back from its attribute block.
  if (kind_ == TOggettiHel::internetLink || kind_ == TOggettiHel::multiMedia || kind_ == TOggettiHel::mappaClic ||
      kind_ == TOggettiHel::immagineNew)
    return false;
  const KindInfo& info = KindInfoOf(KindByte());
  const BlockLocation& loc = info.blocks;
  const bool deleted = IsDeleted();
  // A block just written at the size its record gives is the one a read
  // finds; a block of no size (or of a deleted object) is none.
  auto blockHeld = [deleted](const HeldBlock& held, std::int64_t size) {
    if (deleted || size <= 0) return held == nullptr;
    return held && held->size() == size;
  };
  if (loc.contentPos < 0) {
    if (content_ || contentInFile_) return false;
  } else if (info.Has(KindFlag::CarriedFile)) {
    if (content_ || contentInFile_ == deleted) return false;
  } else if (contentInFile_ || !blockHeld(content_, ContentSizeInRecord())) {
    return false;
  }
  if (loc.attrPos < 0) return attrBlock_ == nullptr;
  return blockHeld(attrBlock_, record_.i32(loc.attrSize));
}

// --- writing one object -------------------------------------------------------------

void TAEHoggetto::WriteBlocks(QIODevice& data, std::int64_t dataStart, QStringList& errors) {
  if (IsDeleted()) return;
  const BlockLocation& loc = KindInfoOf(KindByte()).blocks;
  if (loc.contentPos < 0 && loc.attrPos < 0) return;
  auto position = [&] { return data.pos() - dataStart; };

  if (kind_ == TOggettiHel::mappaFrame) {
    // The HTML frameset text of the layout goes in front of its records, for
    // other programs; the reader does not read it back. Records that make no
    // map write none.
    const QByteArray text =
        content_ ? FramesetTextOfRecords(*content_, record_.i32(rec::framemap::FrameRecordSize)) : QByteArray();
    record_.setI32(rec::framemap::FramesetPos, static_cast<std::int32_t>(position()));
    record_.setI32(rec::framemap::FramesetSize, static_cast<std::int32_t>(text.size()));
    if (!text.isEmpty() && data.write(text) != text.size()) {
      errors << QStringLiteral("Errore nella scrittura file ");
      return;
    }
  }
  if (kind_ == TOggettiHel::immagineNew) PutFloatBlock();

  if (loc.contentPos >= 0) {
    const std::int64_t pos = position();
    const std::int64_t size = WriteContent(data, false, &errors);
    if (loc.contentSize16) {
      if (size > 0x7FFF) {
        errors << QStringLiteral("Una tabella \u00E8 troppo grande per essere salvata (%1 byte, al massimo 32767): "
                                 "dividerla in tabelle pi\u00F9 piccole.")
                      .arg(size);
        return;
      }
      record_.setI16(loc.contentSize, static_cast<std::int16_t>(size));
    } else {
      record_.setI32(loc.contentSize, static_cast<std::int32_t>(size));
    }
    record_.setI32(loc.contentPos, static_cast<std::int32_t>(pos));
  }
  if (loc.attrPos >= 0) {
    const std::int64_t pos = position();
    const std::int64_t size = attrBlock_ ? WriteAttrBlock(data) : 0;
    record_.setI32(loc.attrPos, static_cast<std::int32_t>(pos));
    record_.setI32(loc.attrSize, static_cast<std::int32_t>(size));
  }
}

void TAEHoggetto::WriteRecord(QIODevice& records) const {
  std::uint8_t bytes[ObjectRecord::Size];
  const int size = RecordSizeOfKind(KindByte());
  if (record_.copyOut(0, size, bytes)) records.write(reinterpret_cast<const char*>(bytes), size);
}

// --- the document ----------------------------------------------------------------------

void TAEHset::appendLoaded(int kind, std::unique_ptr<TAEHoggetto> object) {
  object->registered_ = true;
  object->filing_ = ++filings_;
  object->index_ = static_cast<int>(lists_[kind].size());
  // A deleted object read from the file leaves its slot free for the next registration.
  if (object->IsDeleted()) slotMayBeFree(kind, object->index_);
  lists_[kind].push_back(std::move(object));
}

bool TAEHset::HasOpenFile() const { return openFile_ && openFile_->isOpen(); }

bool TAEHset::FileChangedOnDisk(const QString& target) const {
  if (!diskStamp_.valid || fileName_.isEmpty()) return false;
  if (QFileInfo(target).absoluteFilePath() != QFileInfo(fileName_).absoluteFilePath()) return false;
  const platform::FileStamp now = platform::fileStamp(target);
  return now.valid && now != diskStamp_;
}

void TAEHset::SetAEHFileName(const QString& name) {
  if (OnBeforeNew) OnBeforeNew(this);
  // Told once: a file that cannot be read leaves an empty document, and the
  // views that kept what they showed before the load keep it (told again,
  // they would keep the file that failed, and read it once more).
  struct Told {
    std::function<void(TAEHset*)>& handler;
    std::function<void(TAEHset*)> kept;
    ~Told() { handler = std::move(kept); }
  } told{OnBeforeNew, std::exchange(OnBeforeNew, nullptr)};
  LoadFromFile(name);
}

bool TAEHset::LoadFromFile(const QString& fileName) {
  if (!QFileInfo(fileName).isFile()) {
    MsgWarning(fileName + QStringLiteral(" non esiste"));
    return false;
  }
  Clear();
  bool ok = false;
  QString fault;
  bool faultIsError = false;
  {
    BusyScope busy(this);  // until the message of a failure
    bool emptyFile = false;
    try {
      ok = readDocument(fileName, emptyFile, fault, faultIsError);
    } catch (...) {
      // The author reads what went wrong with the file's message below.
      ok = false;
      fault = caughtFailureText();
      faultIsError = true;
    }
    if (ok && emptyFile) {
      New();
      SetExpPrefix(loadedPrefixFromFileName(fileName));
    }
    if (ok) {
      fileName_ = fileName;
      diskStamp_ = HasOpenFile() ? platform::fileStamp(openFile_->handle()) : platform::fileStamp(fileName);
      if (OnAfterNew) OnAfterNew(this);
    }
  }
  if (!ok) {
    New();
    // One message for one failed read: the file, then what is wrong with it.
    QString text = QStringLiteral("Errore nella lettura file: ") + fileName;
    while (fault.endsWith(QLatin1Char('\r'))) fault.chop(1);
    if (!fault.isEmpty()) text += QLatin1Char('\r') + fault;
    if (faultIsError) MsgError(text);
    else MsgInfo(text);
  }
  modified_ = false;
  return ok;
}

bool TAEHset::readDocument(const QString& fileName, bool& emptyFile, QString& fault, bool& faultIsError) {
  openFile_ = std::make_unique<QFile>(fileName);
  if (!openFile_->open(QIODevice::ReadOnly)) return false;
  fileName_ = fileName;
  QFile& in = *openFile_;
  const std::int64_t fileSize = in.size();
  if (fileSize == 0) {
    emptyFile = true;
    return true;
  }
  if (fileSize < HeaderSize) return false;
  if (!readExact(in, 0, reinterpret_cast<char*>(header_.data()), HeaderSize)) return false;

  std::string signature(reinterpret_cast<const char*>(header_.data()), 4);
  if (AsciiUppered(signature) != "QORV") {
    fault = QStringLiteral("Formato sconosciuto.");
    return false;
  }
  const int version = header_.i16(hdr::Version);
  const int lastKind = header_.u8(hdr::LastKind);
  if (version == 1) {
    if (lastKind <= 7) {
      fault = QStringLiteral("Attenzione: file salvato con una versione del programma\ranteriore alla 0.98. Non "
                             "pi\u00F9 supportato. UNSUPPORTED\r");
      return false;
    }
    header_.setStr(hdr::Company, 79, "");
    header_.setStr(hdr::Copyright, 79, "");
    header_.setStr(hdr::Authors, 79, "");
    header_.setStr(hdr::EditPassword, 16, "");
    header_.setStr(hdr::ExportPrefix, 16, loadedPrefixFromFileName(fileName));
    header_.setI32(hdr::PageTree, 0);
    header_.setI32(hdr::DefaultHeader, -1);
    header_.setI32(hdr::DefaultFooter, -1);
    header_.setI32(hdr::CustomTree, 0);
    header_.setI32(hdr::BackgroundPicture, -1);
    header_.setU16(hdr::Language, 1033);
    header_.setI32(hdr::TextColor, 0);
  } else if (version >= 3) {
    fault = unsupportedVersionText();
    faultIsError = true;
    return false;
  }
  if (lastKind >= KindCountAll) {
    fault = unsupportedVersionText();
    return false;
  }
  KindTable table;
  if (!readKindTable(in, lastKind, fileSize, table)) return false;
  dataAreaStart_ = table.dataStart;

  const std::int64_t memoryBudget = std::max(LoadMemoryFloor, LoadMemoryFactor * fileSize);
  std::int64_t memory = 0;
  for (int i = 0; i <= lastKind; ++i) {
    const KindEntry& k = table.kinds[static_cast<std::size_t>(i)];
    const std::int64_t object = static_cast<std::int64_t>(i == 0 ? sizeof(TAEHtesto) : sizeof(TAEHoggetto));
    const std::int64_t record = std::max<std::int64_t>(std::min<std::int64_t>(k.size, RecordMemorySize), RecordSizeOfKind(i));
    memory += k.count * (object + AllocationOverhead + (record > 0 ? record + AllocationOverhead : 0));
  }
  if (memory > memoryBudget) return false;
  auto blockMemory = [](const HeldBlock& block) -> std::int64_t {
    return block ? block->size() + AllocationOverhead : 0;
  };

  ClearRemap();
  const int styleKind = KindOrdinal(TOggettiHel::stileParagrafo);
  const bool fileHasStyles = lastKind >= styleKind && table.kinds[static_cast<std::size_t>(styleKind)].count > 0;
  if (!fileHasStyles) CreateDefaultStyles();

  // Upgrading old records of file and picture objects makes their file names
  // unique among the objects read before them.
  loadFileNames_ = std::make_unique<NameSet>();
  std::int64_t fileObjects = 0;
  for (int i = 0; i <= lastKind; ++i) {
    if (KindHas(i, KindFlag::CarriedFile)) fileObjects += table.kinds[static_cast<std::size_t>(i)].count;
  }
  loadFileNames_->reserve(static_cast<std::size_t>(fileObjects));
  struct ForgetNames {
    std::unique_ptr<NameSet>& names;
    ~ForgetNames() { names.reset(); }
  } forgetNames{loadFileNames_};

  FileChunks chunks(in);
  // The records of the kinds whose records are as long as their kind's (and
  // no longer than a record in memory), read in one piece: each such
  // object's record points into them. They take no more memory than the
  // records counted above would; the records of other kinds are read one by
  // one into records of their own.
  auto recordsInOnePiece = [&table](int kind) {
    const KindEntry& k = table.kinds[static_cast<std::size_t>(kind)];
    return k.count > 0 && k.size >= RecordSizeOfKind(kind) && k.size <= RecordMemorySize;
  };
  std::int64_t storeSize = 0;
  std::vector<ReadAhead::Piece> recordPieces;
  for (int i = 0; i <= lastKind; ++i) {
    const KindEntry& k = table.kinds[static_cast<std::size_t>(i)];
    if (!recordsInOnePiece(i)) continue;
    recordPieces.push_back({table.recordStart + k.offset, storeSize, k.count * k.size});
    storeSize += k.count * k.size;
  }
  RecordStore::Held records = RecordStore::make(storeSize);
  std::int64_t storeRecords = 0;
  for (int i = 0; i <= lastKind; ++i) {
    if (recordsInOnePiece(i)) storeRecords += table.kinds[static_cast<std::size_t>(i)].count;
  }
  records->holdAhead(storeRecords);
  struct DropHoldsAhead {
    RecordStore& store;
    ~DropHoldsAhead() { store.dropHoldsAhead(); }
  } dropHoldsAhead{*records};
  // A large store is read by threads of their own, ahead of the objects made
  // from it; a small one (or when no threads can be had) here.
  ReadAhead readAhead(records->bytes());
  if (storeSize >= ReadAhead::leastBytes && in.handle() >= 0) readAhead.start(in.handle(), std::move(recordPieces));
  LoadedBlocks blocks(chunks, in.handle());
  ObjectSlabs slabs;
  std::int64_t storeUsed = 0;
  for (int i = 0; i <= lastKind; ++i) {
    const KindEntry& k = table.kinds[static_cast<std::size_t>(i)];
    lists_[i].reserve(static_cast<std::size_t>(k.count));
    std::uint8_t* kindRecords = nullptr;
    const std::int64_t kindStore = storeUsed;
    if (recordsInOnePiece(i)) {
      kindRecords = records->bytes() + storeUsed;
      storeUsed += k.count * k.size;
      if (!readAhead.started() &&
          !chunks.read(table.recordStart + k.offset, reinterpret_cast<char*>(kindRecords), k.count * k.size))
        return false;
    }
    for (std::int64_t j = 0; j < k.count; ++j) {
      if (kindRecords && !readAhead.waitFor(kindStore + (j + 1) * k.size)) return false;
      std::unique_ptr<TAEHoggetto> object(i == 0 ? new (slabs) TAEHtesto : new (slabs) TAEHoggetto);
      object->kind_ = static_cast<TOggettiHel>(i);
      object->document_ = this;
      object->index_ = static_cast<int>(j);
      if (!object->ReadFromFile(chunks, table.recordStart + k.offset + j * k.size, static_cast<int>(k.size),
                                table.dataStart, false, kindRecords ? records.get() : nullptr,
                                kindRecords ? kindRecords + j * k.size : nullptr, &blocks, &cutShort_))
        return false;
      memory += blockMemory(object->content_) + blockMemory(object->attrBlock_);
      if (memory > memoryBudget) return false;
      TAEHoggetto* raw = object.get();
      appendLoaded(i, std::move(object));
      if (raw->markedForDropping_) {
        raw->ResetRecord();
        raw->content_.reset();
        raw->contentInFile_ = false;
        raw->attrBlock_.reset();
      }
      if (KindHas(i, KindFlag::CarriedFile))
        loadFileNames_->insert(CodePageLowered(raw->GetFileName(), TextCodePage()));
    }
  }
  loadFileNames_.reset();

  if (version == 1) {
    // Clickable pictures become pictures and zip links file objects; stored
    // references to the old objects keep resolving through the remap.
    const std::int32_t counter = SaveCounter();
    for (int oldKind = 0; oldKind < KindCountAll; ++oldKind) {
      if (!KindHas(oldKind, KindFlag::FirstVersionOnly)) continue;
      auto& list = lists_[static_cast<std::size_t>(oldKind)];
      const auto newKind = static_cast<TOggettiHel>(KindInfoOf(oldKind).replacedBy);
      lists_[KindOrdinal(newKind)].reserve(lists_[KindOrdinal(newKind)].size() + list.size());
      for (auto& slot : list) {
        if (!slot || slot->IsDeleted()) continue;
        const ObjectRef oldRef = slot->GetRef();
        std::unique_ptr<TAEHoggetto> object = std::move(slot);
        object->registered_ = false;
        object->kind_ = newKind;
        if (oldKind == KindOrdinal(TOggettiHel::mappaClic)) {
          object->record_.setI32(rec::picture::OldIndex, RefIndex(oldRef));
          object->record_.setU8(rec::picture::Byte666, 0);
          object->record_.setI32(rec::picture::Stamp, savesAway(counter, -1));
        }
        object->index_ = -1;
        const int kind = object->KindByte();
        const int index = AllocSlot(kind, -1, std::move(object));
        AddRemap(oldRef, MakeRef(kind, index));
      }
      list.clear();
    }
  }

  if (fileHasStyles) {
    defaultStyle0_ = ObjectAt(styleKind, 0);
    defaultStyle1_ = ObjectAt(styleKind, 1);
  }
  const int pages = KindCount(0);
  for (int offset : {hdr::MainPage, hdr::StartPage}) {
    const std::int32_t page = header_.i32(offset);
    if (page < 0 || page >= pages) header_.setI32(offset, 0);
  }
  return true;
}

// --- saving ------------------------------------------------------------------------

// What a save carries from one object to the next: the front and the data
// area being written, where the data area starts and how far it may go, and
// whether the question about a very large object was asked (it runs an event
// loop).
struct TAEHset::SaveWalk {
  SaveWalk(QIODevice& file, QFileDevice& device, std::int64_t start, std::int64_t limit)
      : out(file), data(device), front(device.handle()), dataStart(start), dataLimit(limit) {}

  QIODevice& out;
  DataAreaWriter data;
  FrontWriter front;
  const std::int64_t dataStart;
  const std::int64_t dataLimit;
  bool questionAsked = false;

  // The header, the kind table and the record area's size, first in the front.
  bool writeHead(const AEHHeader& header, const std::vector<KindEntry>& table, std::int64_t recordStart,
                 std::int64_t areaSize) {
    char* head = front.room(recordStart);
    if (!head) return false;
    std::memcpy(head, header.data(), HeaderSize);
    for (std::size_t i = 0; i < table.size(); ++i) {
      char* entry = head + HeaderSize + 12 * static_cast<std::int64_t>(i);
      le::store32(entry, static_cast<std::uint32_t>(table[i].offset));
      le::store32(entry + 4, static_cast<std::uint32_t>(table[i].size));
      le::store32(entry + 8, static_cast<std::uint32_t>(table[i].count));
    }
    le::store32(head + recordStart - 4, static_cast<std::uint32_t>(areaSize));
    return true;
  }

  bool appendRecord(const TAEHoggetto& object) {
    const int size = RecordSizeOfKind(object.KindByte());
    char* at = front.room(size);
    return at && object.record_.copyOut(0, size, reinterpret_cast<std::uint8_t*>(at));
  }

  // Whether an object's blocks are its content and attributes as they stand
  // in memory, written as they are (what WriteBlocks does for most objects):
  // those go straight into the gathering.
  static bool writesHeldInPlace(const TAEHoggetto& object) {
    if (object.kind_ == TOggettiHel::mappaFrame || object.kind_ == TOggettiHel::immagineNew) return false;
    const BlockLocation& loc = KindInfoOf(object.KindByte()).blocks;
    if (loc.contentSize16 || object.contentInFile_) return false;
    if (loc.contentPos >= 0 && !object.content_ && !object.ExternalPath().isEmpty()) return false;
    const qsizetype largest = std::numeric_limits<std::int32_t>::max();
    return (!object.content_ || object.content_->size() <= largest) &&
           (!object.attrBlock_ || object.attrBlock_->size() <= largest);
  }
  bool writeHeldBlocks(TAEHoggetto& object) {
    if (object.IsDeleted()) return true;
    const BlockLocation& loc = KindInfoOf(object.KindByte()).blocks;
    auto place = [&](const QByteArray* block, int posField, int sizeField) {
      const std::int64_t pos = data.pos() - dataStart;
      const std::int64_t size = block ? block->size() : 0;
      if (size > 0 && !data.writeHeld(block->constData(), size)) return false;
      object.record_.setI32(posField, static_cast<std::int32_t>(pos));
      object.record_.setI32(sizeField, static_cast<std::int32_t>(size));
      return true;
    };
    return (loc.contentPos < 0 || place(object.content_.get(), loc.contentPos, loc.contentSize)) &&
           (loc.attrPos < 0 || place(object.attrBlock_.get(), loc.attrPos, loc.attrSize));
  }

  static void prefetchAhead(const std::vector<std::unique_ptr<TAEHoggetto>>& list, std::size_t at) {
    constexpr std::size_t ObjectsAhead = 8;
    constexpr std::size_t RecordsAhead = 4;
    constexpr std::size_t BytesAhead = 2;
    constexpr qsizetype BytesAsked = 1024;
    if (at + ObjectsAhead < list.size()) {
      if (const TAEHoggetto* next = list[at + ObjectsAhead].get()) {
        const char* bytes = reinterpret_cast<const char*>(next);
        for (std::size_t line = 0; line < sizeof(TAEHoggetto); line += 64) __builtin_prefetch(bytes + line);
      }
    }
    if (at + RecordsAhead < list.size()) {
      if (TAEHoggetto* near = list[at + RecordsAhead].get()) {
        const char* record = reinterpret_cast<const char*>(near->record_.storedBytes());
        for (int line = 0; line < near->record_.storedSize(); line += 64) __builtin_prefetch(record + line);
        if (near->content_) __builtin_prefetch(near->content_.get());
        if (near->attrBlock_) __builtin_prefetch(near->attrBlock_.get());
      }
    }
    if (at + BytesAhead < list.size()) {
      if (const TAEHoggetto* nearest = list[at + BytesAhead].get()) {
        for (const QByteArray* block : {nearest->content_.get(), nearest->attrBlock_.get()}) {
          if (!block) continue;
          const char* bytes = block->constData();
          const qsizetype asked = std::min(block->size(), BytesAsked);
          for (qsizetype line = 0; line < asked; line += 64) __builtin_prefetch(bytes + line);
        }
      }
    }
  }
};

bool TAEHset::writeDocument(QIODevice& out, const QString& targetName, int version) {
  header_.setU8(hdr::LastKind, LastKindWritten);
  header_.setI16(hdr::Version, static_cast<std::int16_t>(version));
  header_.setI32(hdr::SaveCounter, savesAway(SaveCounter(), 1));
  header_.setI16(hdr::PixelsPerInch, 96);
  if (NamedBySave && GetExpPrefix().empty()) SetExpPrefix(prefixFromFileName(targetName, 16));
  if (NamedBySave && header_.str(hdr::Title, 79) == "Senza titolo") {
    // In the document's code page; a name it cannot hold whole leaves the
    // title untold rather than made of "?".
    bool lossy = false;
    const std::string title =
        platform::fromUnicode(QFileInfo(targetName).completeBaseName() + QLatin1Char('.'), CodePage(), &lossy);
    if (!lossy) header_.setStr(hdr::Title, 79, title);
  }

  // The record area's size is known before anything is written: the header,
  // the kind table and the records go first, the data blocks after them, and
  // the records (which learn where their blocks went) are filled in last.
  std::vector<KindEntry> table;
  std::int64_t areaSize = 0;
  for (int i = 0; i <= LastKindWritten; ++i) {
    const KindEntry k{areaSize, RecordSizeOfKind(i), static_cast<std::int64_t>(lists_[i].size())};
    table.push_back(k);
    areaSize += k.size * k.count;
  }
  if (areaSize > 0x7FFFFFFF) {
    ErrorList << QStringLiteral("Errore nella scrittura file ");
    return false;
  }
  const std::int64_t recordStart = HeaderSize + 12LL * (LastKindWritten + 1) + 4;
  const std::int64_t dataStart = recordStart + areaSize;
  const std::int64_t dataLimit = std::min(DataAreaLimit, MaxDataAreaBytes);
  auto* file = qobject_cast<QFileDevice*>(&out);
  if (!file || file->handle() < 0 || !out.seek(dataStart)) return false;
  SaveWalk walk(out, *file, dataStart, dataLimit);
  if (!walk.data.seek(dataStart)) return false;

  // The front goes to the file a piece at a time as it is made; the records
  // follow the objects, each made as soon as the object's blocks are placed.
  if (!walk.writeHead(header_, table, recordStart, areaSize)) return false;

  // The objects a read of the file would not leave as they are: all that a
  // document that goes on from the file has to look at again.
  notAsWritten_.clear();
  notAsWrittenKnown_ = true;

  // The lists are walked by slot, as far as the kind table counted them: the
  // question about a very large object runs an event loop, and nothing that
  // happens there may leave this loop holding a stale element.
  for (int i = 0; i <= LastKindWritten; ++i) {
    const auto count = static_cast<std::size_t>(table[static_cast<std::size_t>(i)].count);
    for (std::size_t j = 0; j < count; ++j)
      if (!writeObject(walk, i, j)) return false;
  }
  // The question runs an event loop, in which objects looked at before may change.
  if (walk.questionAsked) notAsWrittenKnown_ = false;

  // An object registered meanwhile has no place in the counted table: the save
  // fails rather than leave it out.
  for (int i = 0; i <= LastKindWritten; ++i) {
    if (static_cast<std::int64_t>(lists_[i].size()) != table[static_cast<std::size_t>(i)].count) return false;
  }
  // What the device still buffers of the data area is written now, so that a
  // failure to write it fails the save before anything is renamed.
  return walk.front.end() == dataStart && walk.front.finish() && walk.data.finish() && file->flush();
}

// One slot of a kind list: the object's blocks placed in the data area and its
// record made in the front (a slot that lost its object: the deleted record
// of its kind). False when the save cannot go on.
bool TAEHset::writeObject(SaveWalk& walk, int i, std::size_t j) {
  if (j >= lists_[i].size()) return false;
  SaveWalk::prefetchAhead(lists_[i], j);
  TAEHoggetto* object = lists_[i][j].get();
  if (!object) {
    // A slot that lost its object still gets a record: the deleted state of its kind.
    TAEHoggetto placeholder;
    placeholder.kind_ = static_cast<TOggettiHel>(i);
    placeholder.ResetRecord();
    if (!walk.appendRecord(placeholder)) return false;
    notAsWritten_.push_back(MakeRef(i, static_cast<int>(j)));
    return true;
  }
  // The place fields as they were: kept for a failed save only when the
  // blocks went elsewhere (a document saved again over its own file
  // mostly writes them where they were).
  const std::array<int, 6> offsets = blockPlaceFields(*object);
  PlacesBeforeSave places{i, static_cast<int>(j), object->filing_, {}};
  for (std::size_t f = 0; f < offsets.size(); ++f)
    if (offsets[f] >= 0) places.fields[f] = object->record_.i32(offsets[f]);
  const std::int64_t blocksStart = walk.data.pos();
  // Content copied from a file (the document's own, or a carried one) goes
  // to the file device itself, which the kernel's copy and its write-back
  // serve.
  const bool fromFile = object->contentInFile_ || (!object->content_ && !object->ExternalPath().isEmpty() &&
                                                   KindHas(object->KindByte(), KindFlag::ExternalData));
  if (fromFile && !walk.data.flushGathered()) return false;
  // Room for the places is made first: a write that throws has them kept
  // without another allocation.
  if (placesBeforeSave_.size() == placesBeforeSave_.capacity())
    placesBeforeSave_.reserve(std::max<std::size_t>(256, 2 * placesBeforeSave_.capacity()));
  bool blocksWritten = true;
  try {
    if (fromFile) {
      object->WriteBlocks(walk.out, walk.dataStart, ErrorList);
      walk.data.followFile(walk.out.pos());
    } else if (SaveWalk::writesHeldInPlace(*object)) {
      blocksWritten = walk.writeHeldBlocks(*object);
    } else {
      object->WriteBlocks(walk.data, walk.dataStart, ErrorList);
    }
  } catch (...) {
    placesBeforeSave_.push_back(places);
    throw;
  }
  for (std::size_t f = 0; f < offsets.size(); ++f) {
    if (offsets[f] >= 0 && object->record_.i32(offsets[f]) != places.fields[f]) {
      placesBeforeSave_.push_back(places);
      break;
    }
  }
  if (!blocksWritten || !ErrorList.isEmpty()) return false;
  const std::int64_t blockBytes = walk.data.pos() - blocksStart;
  if (blockBytes > LargeObjectBytes) walk.questionAsked = true;
  if (blockBytes > LargeObjectBytes && !keepLargeObject(*object, blockBytes)) {
    // The object asked about may have gone meanwhile.
    object = lists_[i][j].get();
    if (!object) return false;
    recordsEmptiedBySave_.push_back({i, static_cast<int>(j), object->filing_, object->record_});
    object->ResetRecord();
    object->content_.reset();
    object->contentInFile_ = false;
    object->attrBlock_.reset();
    if (!walk.data.seek(blocksStart)) return false;
  }
  // Past the limit the positions stored in the records would wrap.
  if (walk.data.pos() - walk.dataStart > walk.dataLimit) {
    ErrorList << QStringLiteral("Il documento \u00E8 troppo grande per essere salvato (i dati superano %1 byte): "
                                "togliere file o immagini molto grandi, o dividerlo in pi\u00F9 documenti.")
                     .arg(walk.dataLimit);
    return false;
  }
  if (!walk.appendRecord(*object)) return false;
  if (!object->HoldsWrittenState() || !ofTheClassAReadMakes(i, *object))
    notAsWritten_.push_back(MakeRef(i, static_cast<int>(j)));
  return true;
}

bool TAEHset::goOnFromWrittenFile(const QString& fileName) {
  // A file of the first version moves objects between lists as it is read,
  // a document without styles gets new ones, and a page shown would be
  // stored into the objects once they stand for the file: those go through
  // a read.
  if (Version() != 2 || lists_[StyleKind].empty()) return false;
  for (int kind = 0; kind < KindCountAll; ++kind) {
    if (KindHas(kind, KindFlag::FirstVersionOnly) && !lists_[kind].empty()) return false;
  }
  for (DocumentFrameSet* set : frameSets_) {
    if (set && set->MainPageNumber() >= 0) return false;
  }
  // The file as it was written: its kind table follows the lists.
  std::vector<KindEntry> table;
  std::int64_t areaSize = 0;
  for (int i = 0; i <= LastKindWritten; ++i) {
    table.push_back({areaSize, RecordSizeOfKind(i), static_cast<std::int64_t>(lists_[i].size())});
    areaSize += table.back().size * table.back().count;
  }
  const std::int64_t recordStart = HeaderSize + 12LL * (LastKindWritten + 1) + 4;
  auto file = std::make_unique<QFile>(fileName);
  if (!file->open(QIODevice::ReadOnly) || file->size() < recordStart + areaSize) return false;

  BusyScope busy(this);
  // What a clear does, but for the objects.
  releaseObjectHolders();
  ClearRemap();
  if (!tempFolder_.isEmpty()) DeleteFolderFiles(tempFolder_);

  closeInBackground(std::move(openFile_));
  openFile_ = std::move(file);
  fileName_ = fileName;
  dataAreaStart_ = recordStart + areaSize;
  FileChunks chunks(*openFile_);
  for (int i = LastKindWritten + 1; i < KindCountAll; ++i) {
    // Lists the file does not hold.
    for (auto& object : lists_[i]) {
      if (object) object->registered_ = false;
    }
    lists_[i].clear();
    freeSlots_[i] = FreeSlots{};
  }
  // Only the objects the writer found not as a read makes them are looked at
  // (all of them when it could not tell): the others, and so the free slots
  // and the untitled pages the document keeps track of, stay as they are.
  auto takeWrittenState = [&](int i, std::size_t j) {
    std::unique_ptr<TAEHoggetto>& slot = lists_[i][j];
    // A slot without an object (or with one of another class than a read
    // makes) gets the object a read makes of its record.
    if (slot && ofTheClassAReadMakes(i, *slot)) {
      slot->TakeWrittenState(chunks, dataAreaStart_);
      slotMayBeFree(i, static_cast<int>(j));
      return;
    }
    const KindEntry& k = table[static_cast<std::size_t>(i)];
    std::unique_ptr<TAEHoggetto> object(i == 0 ? new TAEHtesto : new TAEHoggetto);
    object->kind_ = static_cast<TOggettiHel>(i);
    object->document_ = this;
    object->index_ = static_cast<int>(j);
    object->registered_ = true;
    object->filing_ = ++filings_;
    if (!object->ReadFromFile(chunks, recordStart + k.offset + static_cast<std::int64_t>(j) * k.size,
                              static_cast<int>(k.size), dataAreaStart_))
      object->ResetRecord();
    if (slot) slot->registered_ = false;
    slot = std::move(object);
    slotMayBeFree(i, static_cast<int>(j));
  };
  if (notAsWrittenKnown_) {
    for (ObjectRef ref : notAsWritten_) takeWrittenState(RefKind(ref), static_cast<std::size_t>(RefIndex(ref)));
  } else {
    for (int i = 0; i <= LastKindWritten; ++i) {
      for (std::size_t j = 0; j < lists_[i].size(); ++j) takeWrittenState(i, j);
    }
  }
  notAsWritten_ = {};
  notAsWrittenKnown_ = false;
  defaultStyle0_ = ObjectAt(StyleKind, 0);
  defaultStyle1_ = ObjectAt(StyleKind, 1);
  const int pages = KindCount(0);
  for (int offset : {hdr::MainPage, hdr::StartPage}) {
    const std::int32_t page = header_.i32(offset);
    if (page < 0 || page >= pages) header_.setI32(offset, 0);
  }
  diskStamp_ = platform::fileStamp(openFile_->handle());
  modified_ = false;
  if (OnAfterNew) OnAfterNew(this);
  modified_ = false;
  return true;
}

bool TAEHset::SaveToFile(const QString& fileName, int version, int mode) {
  ErrorList.clear();
  notAsWrittenKnown_ = false;
  // The reader only ever reads a document: whatever asks, nothing is written.
  if (IsReaderRole()) return false;
  if (fileName.isEmpty()) {
    MsgError(QStringLiteral("Nome file non valido!"));
    return false;
  }
  if (OnBeforeNew) OnBeforeNew(this);
  const QString target = QFileInfo(fileName).absoluteFilePath();
  const bool ownFile = HasOpenFile() && QFileInfo(openFile_->fileName()).absoluteFilePath() == target;

  // One look at the pages finds the first with a password and those of the
  // first markup format (upgraded below). Once the question about passwords
  // has run its event loop, the pages are looked at again for the upgrade.
  std::vector<std::size_t> firstFormatPages;
  bool passwordAsked = false;
  for (std::size_t i = 0; i < lists_[0].size(); ++i) {
    const TAEHoggetto* page = lists_[0][i].get();
    if (!page || page->IsDeleted()) continue;
    if (page->Record().u8(rec::page::Format) == 1) firstFormatPages.push_back(i);
    const int password = page->Record().u8(rec::page::Password);
    if (!passwordAsked && password != 0 && password != 255) {
      passwordAsked = true;
      if (MsgYesNo(QStringLiteral("Sei sicuro? Qualche pagina con password potrebbe andare persa se salvi.")) == platform::ResultNo)
        return false;
      break;
    }
  }

  QDir().mkpath(QFileInfo(target).absolutePath());
  QSaveFile out(target);
  out.setDirectWriteFallback(false);
  // A name the system does not take (too long, a folder, no right to write
  // there): the target and the system's reason.
  auto cannotCreate = [&] {
    ErrorList << QStringLiteral("Il programma non pu\u00F2 creare (o Windows non ti lascia toccare): ") + target +
                     QStringLiteral(" (") + out.errorString() + QLatin1Char(')')
              << QStringLiteral("Forse dovresti salvare nella cartella dei documenti, o: ") + GetSpecialFolder(5);
  };
  if (!out.open(QIODevice::WriteOnly)) {
    cannotCreate();
    return false;
  }

  std::vector<std::pair<DocumentFrameSet*, int>> shown;
  if (mode == 0) {
    for (DocumentFrameSet* set : frameSets_) {
      if (!set) continue;
      shown.emplace_back(set, set->MainPageNumber());
      set->SetMainPageNumber(-1);
    }
  }

  // Pages of the first markup format are written in the current one. They are
  // upgraded here, before the writer counts the slots of each kind (the upgrade
  // registers the picture instances and markers it makes) and before the
  // writer remembers the records: a page is upgraded once, and stays upgraded
  // whatever becomes of this save.
  auto upgradeIfFirstFormat = [this](std::size_t i) {
    TAEHoggetto* page = i < lists_[0].size() ? lists_[0][i].get() : nullptr;
    if (page && !page->IsDeleted() && std::as_const(*page).Record().u8(rec::page::Format) == 1)
      page->UpgradePageFormat();
  };
  if (passwordAsked || !shown.empty()) {
    for (std::size_t i = 0; i < lists_[0].size(); ++i) upgradeIfFirstFormat(i);
  } else {
    for (std::size_t i : firstFormatPages) upgradeIfFirstFormat(i);
  }

  // Writing stores the new block places in the records. When the document does
  // not go on from the new file (a failed save, a copy), the records must point
  // into the open file again: the writer remembers the fields it changes
  // (placesBeforeSave_), and only those, not whole records, which for a large
  // document would double its memory and the time of the save.
  //
  // The objects are remembered by their slot and filing, never by address:
  // writing may register an object (the first look at the export prefix makes
  // the settings object when the document has none), and a registration may
  // take the slot of a deleted object and free it. Only an object that still
  // holds its slot gets its record back.
  const AEHHeader headerBefore = header_;
  recordsEmptiedBySave_.clear();
  placesBeforeSave_.clear();
  auto liveObject = [this](int kind, int index, std::uint64_t filing) -> TAEHoggetto* {
    const auto& list = lists_[kind];
    const auto slot = static_cast<std::size_t>(index);
    TAEHoggetto* object = slot < list.size() ? list[slot].get() : nullptr;
    return object && object->filing_ == filing ? object : nullptr;
  };
  auto restoreRecords = [&] {
    for (const RecordBeforeSave& r : recordsEmptiedBySave_) {
      TAEHoggetto* object = liveObject(r.kind, r.index, r.filing);
      if (object && !object->IsDeleted()) object->record_ = r.record;
    }
    for (const PlacesBeforeSave& r : placesBeforeSave_) {
      TAEHoggetto* object = liveObject(r.kind, r.index, r.filing);
      if (!object || object->IsDeleted()) continue;
      const std::array<int, 6> offsets = blockPlaceFields(*object);
      for (std::size_t f = 0; f < offsets.size(); ++f)
        if (offsets[f] >= 0) object->record_.setI32(offsets[f], r.fields[f]);
    }
  };
  // The header goes back as it was, but for the objects it names that the
  // save made (they stay registered).
  auto restoreHeader = [&] {
    AEHHeader kept = headerBefore;
    for (int offset : {hdr::Settings, hdr::PageTree, hdr::CustomTree}) kept.setI32(offset, header_.i32(offset));
    header_ = kept;
  };
  bool written = false;
  QString failure;
  try {
    written = writeDocument(out, fileName, version);
  } catch (...) {
    written = false;
    failure = caughtFailureText();
  }
  const bool hadTarget = QFileInfo::exists(target);
  if (!written || out.error() != QFileDevice::NoError) {
    const QString writeError = QStringLiteral("Errore nella scrittura file ");
    if ((ErrorList.isEmpty() || out.error() != QFileDevice::NoError || !failure.isEmpty()) &&
        !ErrorList.contains(writeError))
      ErrorList << writeError;
    if (!failure.isEmpty()) ErrorList << failure;
    // Asked while the unfinished file still takes its room on the disk.
    if (ErrorList.contains(writeError)) ErrorList << unwrittenFileLines(target, hadTarget, nearlyFullDisk(target));
    out.cancelWriting();
    restoreHeader();
  } else {
    // The previous file becomes the ".bak" and the new one takes its place in
    // one rename; until then the previous file is untouched.
    ReplacedBackup replaced;
    if (Backups && hadTarget) keepBackup(target, backupName(target), replaced);
    if (!out.commit()) {
      cannotCreate();
      restoreHeader();
    }
  }

  if (ErrorList.isEmpty()) {
    modified_ = false;
    if (mode != 1 || ownFile) {
      // The document goes on from the file just written.
      if (!goOnFromWrittenFile(target)) LoadFromFile(target);
    } else {
      restoreRecords();
    }
  } else {
    restoreRecords();
  }
  recordsEmptiedBySave_.clear();
  placesBeforeSave_ = {};
  if (!MainWindowCloseQuery) {
    for (auto& [set, page] : shown) set->SetMainPageNumber(page);
  }
  return ErrorList.isEmpty();
}

// --- the light reader ---------------------------------------------------------------

namespace {

struct ForeignFile {
  QFile file;
  AEHHeader header;
  KindTable table;
  bool open(const QString& name) {
    file.setFileName(name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const std::int64_t size = file.size();
    if (size < HeaderSize || !readExact(file, 0, reinterpret_cast<char*>(header.data()), HeaderSize)) return false;
    if (header.i16(hdr::Version) > 2) return false;
    const int lastKind = header.u8(hdr::LastKind);
    return lastKind < KindCountAll && readKindTable(file, lastKind, size, table);
  }
};

} // namespace

std::string ReadObjectNameFromFile(const QString& file, ObjectRef ref) {
  if (ref < 0) return {};
  ForeignFile f;
  if (!f.open(file)) return {};
  const int kind = RefKind(ref);
  const int index = RefIndex(ref);
  if (kind > f.table.lastKind) return {};
  const KindEntry& k = f.table.kinds[static_cast<std::size_t>(kind)];
  if (index >= k.count) return {};
  ObjectRecord record;
  record.fill(0xFF);
  const std::int64_t size = std::min<std::int64_t>(k.size, RecordMemorySize);
  if (!readExact(f.file, f.table.recordStart + k.offset + index * k.size, reinterpret_cast<char*>(record.data()), size))
    return {};
  if (RefKind(ref) != KindOrdinal(TOggettiHel::testoHtml)) return {};
  return record.str(rec::page::Title, 71);
}

QString ForeignPageFileName(const QString& file, ObjectRef pageRef, const QString& suffix) {
  if (pageRef < 0) return {};
  QFile in(file);
  AEHHeader header;
  if (!in.open(QIODevice::ReadOnly) ||
      !readExact(in, 0, reinterpret_cast<char*>(header.data()), HeaderSize))
    return {};
  if (header.i16(hdr::Version) < 2) return QStringLiteral("LinkToOldHypertext") + suffix;
  // The prefix as that document's own export names its files with it.
  const QString prefix = platform::toUnicode(SafeLinkedFileChars(AsciiLowered(header.str(hdr::ExportPrefix, 16))));
  if (pageRef == header.i32(hdr::StartPage)) return prefix + QStringLiteral("_index") + suffix;
  return prefix + QLatin1Char('_') + QStringLiteral("%1").arg(static_cast<quint32>(pageRef) & 0xFFFFFF, 6, 16, QLatin1Char('0')) +
         suffix;
}
