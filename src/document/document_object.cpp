/*
 * Carries the behaviour that document objects of different kinds share. Methods look up
 * KindInfoOf(KindByte()) to learn where in the fixed record a name, stamp, file name or block
 * place lies, and a negative offset there means that the kind has no such field. Content is taken
 * from memory first and from the document's file otherwise, through a position kept in the record.
 * Views and printables come from the document's factories, are owned through the lazily made
 * ShownState, and are bound to their object by a back pointer that is cut before they are freed.
 * Writes that may turn an object into a deleted one are preceded by recordMayChange, so that the
 * document can look at the slot again.
 */
#include "document/document_object.h"

#include "document/document_container.h"
#include "document/page_object.h"
#include "document/attr_block.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "document/reference_fields.h"
#include "document/link_kinds.h"
#include "foundation/absorbed_failure.h"
#include "foundation/html_entities.h"
#include "foundation/little_endian.h"
#include "foundation/messages_and_shell.h"
#include "foundation/stream_text.h"
#include "foundation/text_case.h"

#include <QBuffer>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

namespace {

// Incremented before it is read, so the first number handed out is 1; atomic, so that two threads
// cannot get the same number.
std::atomic<int> untitledCounter{0};

// Gives an empty text for a null block. QBuffer wants a pointer to a non-const array, hence the
// copy, which shares its bytes with the original until one of them is written.
std::string previewOf(const QByteArray* block) {
  if (!block) return {};
  QByteArray copy = *block;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return StreamTextPreview(&buffer);
}

// The size is passed along with the pointer, so zero bytes inside the content survive. The call
// may read the document file, and a failed read looks like an empty content.
std::string contentBytesText(const TAEHoggetto& o) {
  const QByteArray bytes = o.ContentBytes();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Indexed by subtype minus 21, so subtype 21 takes the first text and 26 the last; the order here
// must follow the subtypes. \xE0 is a single byte, and the blank after it ends the escape: a
// hexadecimal digit in that place would be taken as part of it.
const char* const PlaceholderTexts[6] = {
    "Riferimento a immagine:",
    "Riferimento a pagina o link:",
    "Qui verr\xE0 riportato tutto il testo della pagina:",
    "Riferimento a oggetto fondamentale:",
    "Qui verr\xE0 riportata la dimensione X",
    "Qui verr\xE0 riportata la dimensione Y",
};

// The number of an untitled page: within its document the one after the
// highest number of the document's untitled pages, so that new pages count
// 1, 2, 3 however many pages were made and dropped elsewhere meanwhile
// (previews, scratch documents, records reset on deletion).
int untitledPageNumber(const TAEHoggetto& page) {
  const TAEHset* document = page.Document();
  return document ? document->UntitledNumberFor(page) : NextUntitledPageNumber();
}

} // namespace

int NextUntitledPageNumber() { return ++untitledCounter; }

std::string PlaceholderText(int subtype) {
  return subtype >= 21 && subtype <= 26 ? std::string(PlaceholderTexts[subtype - 21]) : std::string();
}

// An object lies right after the word that names its slab.
static_assert(alignof(TAEHtesto) <= alignof(void*));

TAEHoggetto::TAEHoggetto() = default;

// Defined here and not in the header, where TAEHpicture is only declared: the unique_ptr members
// need the complete types to delete what they hold.
TAEHoggetto::ShownState::ShownState() = default;
TAEHoggetto::ShownState::~ShownState() = default;

// Makes the state on first use. Code that merely reads, or that sets something empty, tests shown_
// instead, so that an object never shown does not pay for the allocation.
TAEHoggetto::ShownState& TAEHoggetto::shown() {
  if (!shown_) shown_ = std::make_unique<ShownState>();
  return *shown_;
}

const QString& TAEHoggetto::ExternalPath() const {
  // The result is a reference, so the empty path needs an object that outlives the call.
  static const QString none;
  return shown_ ? shown_->externalPath : none;
}

void TAEHoggetto::SetExternalPath(const QString& path) {
  // Emptying the path of an object without shown state does nothing, so ResetRecord does not
  // allocate one just to clear it.
  if (shown_ || !path.isEmpty()) shown().externalPath = path;
}

TAEHoggetto::~TAEHoggetto() {
  // The view and printable are unbound before the members go, so that neither calls back into an
  // object half destroyed.
  FreeView();
  FreePrintable();
  try {
    UncachePicture();
  } catch (...) {
    absorbFailure("an object that goes lets go of its picture; a destructor may not throw");
  }
}

// --- identity and slots ------------------------------------------------------

ObjectRef TAEHoggetto::GetRef() const { return MakeRef(KindByte(), index_); }

std::unique_ptr<TAEHoggetto> TAEHoggetto::SetKind(TOggettiHel kind) {
  std::unique_ptr<TAEHoggetto> leaving;
  // The slot is given up before kind_ changes, while the object still carries the kind it is filed
  // under. The pointer returned may own this very object: a caller that discards it destroys the
  // object it has just called.
  if (registered_ && kind_ != TOggettiHel::testoHtmlRtf && document_) leaving = document_->FreeSlot(*this);
  kind_ = kind;
  return leaving;
}

void TAEHoggetto::recordMayChange() {
  if (registered_ && document_) document_->slotMayBeFree(KindByte(), index_);
}

TAEHoggetto* TAEHoggetto::RegisterInSet(std::unique_ptr<TAEHoggetto> object, int wishedIndex) {
  if (!object || !object->document_) return nullptr;
  // Pointer, document and kind are read before the move, because the unique_ptr is empty
  // afterwards. When AllocSlot answers with a negative number the object is no longer ours, and
  // nullptr is all that is left to return.
  TAEHoggetto* filed = object.get();
  TAEHset* document = filed->document_;
  const int kind = filed->KindByte();
  return document->AllocSlot(kind, wishedIndex, std::move(object)) >= 0 ? filed : nullptr;
}

// The page is tested for null and not otherwise used. The answer is also stored in localRef_, so
// LocalRef() agrees with it afterwards; a registered object gets its document reference there.
ObjectRef TAEHoggetto::IsContainedIn(TAEHtesto* page) {
  if (!page) {
    MsgError(QStringLiteral("Bug calling IsContainedIn :( !"));
    return NoRef;
  }
  ObjectRef result;
  if (registered_) {
    result = GetRef();
  } else if (KindHas(KindByte(), KindFlag::PageLocal)) {
    // A page-local object belongs to its page instance, and is handed to it
    // (TAEHtesto::AddLocalObject) before it can be named there.
    if (localRef_ == NoRef) {
      MsgError(QStringLiteral("Bug calling IsContainedIn :( !"));
      return NoRef;
    }
    result = localRef_;
  } else {
    // An unregistered object of a kind that is not page-local is named by its kind and the index
    // it carries at the moment.
    result = GetRef();
  }
  localRef_ = result;
  return result;
}

// --- lifecycle ----------------------------------------------------------------

void TAEHoggetto::ResetRecord() {
  recordMayChange();
  // Sizes the record for the current kind and fills it with 0xFF, so a 32-bit number that the
  // switch below does not set reads as -1. The cases therefore write just the fields whose empty
  // value differs.
  record_.reset(RecordSizeOfKind(KindByte()), 0xFF);
  SetExternalPath(QString());
  const std::int32_t counter = document_ ? document_->SaveCounter() : 0;
  // The empty state is the deleted state: a cleared object gives its slot up.
  const KindInfo& info = KindInfoOf(KindByte());
  // Comes after the fill, which would overwrite the subtype byte.
  if (info.deleted == DeletedTest::SubtypeIs) SetSubtype(info.deletedSubtype);
  // There is no default branch: a compiler that warns about unhandled enumerators then points at a
  // kind added later without an empty state.
  switch (kind_) {
    case TOggettiHel::testoHtml: {
      record_.setStr(rec::page::Title, 71, aeh::UntitledTitle(untitledPageNumber(*this)));
      if (document_) {
        // A page starts with the colours and background picture of its document's header. Without
        // a document the background picture keeps the -1 of the fill, and fixed colours are used.
        const AEHHeader& h = document_->Header();
        record_.setI32(rec::page::BackgroundColor, h.i32(hdr::BackgroundColor));
        record_.setI32(rec::page::BackgroundPicture, h.i32(hdr::BackgroundPicture));
        record_.setI32(rec::page::TextColor, h.i32(hdr::TextColor));
        record_.setI32(rec::page::LinkColor, h.i32(hdr::LinkColor));
        record_.setI32(rec::page::VisitedColor, h.i32(hdr::VisitedColor));
      } else {
        record_.setI32(rec::page::BackgroundColor, 0xF0F0F0);
        record_.setI32(rec::page::TextColor, 0);
        record_.setI32(rec::page::LinkColor, 0xFF0000);
        record_.setI32(rec::page::VisitedColor, 255);
      }
      record_.setU8(rec::page::Byte200, 0);
      // 2 is the current markup, so a reset page is not taken for one that UpgradePageFormat has
      // to convert.
      record_.setU8(rec::page::Format, 2);
      record_.setI32(rec::page::Stamp, counter);
      record_.setI16(rec::page::Language, 1040);
      record_.setU8(rec::page::Flag189, 1);
      break;
    }
    case TOggettiHel::internetLink:
    case TOggettiHel::genLink:
      // The two kinds share the case, but the stamp is written for genLink alone.
      if (kind_ == TOggettiHel::genLink) record_.setI32(rec::file::Stamp, counter);
      break;
    // For a keyword the name "-" is itself the mark of deletion, in place of a subtype.
    case TOggettiHel::keyword: record_.setStr(0, 79, "-"); break;
    case TOggettiHel::immagine:
      record_.setU8(rec::picture::Byte666, 0);
      record_.setI32(rec::picture::Stamp, counter);
      break;
    case TOggettiHel::tabellaHtml: {
      record_.fill(rec::table::Flags5, 50, 1);
      record_.setU8(rec::table::Byte55, 1);
      const std::uint8_t b88[9] = {100, 100, 2, 2, 0, 1, 1, 0, 0};
      for (int i = 0; i < 9; ++i) record_.setU8(rec::table::Bytes88 + i, b88[i]);
      record_.fill(rec::table::Bytes97, 100, 0);
      // The constant is above the largest std::int32_t, hence the cast; the same bits are stored
      // and read back as -2147483628.
      record_.setI32(rec::table::Color211, static_cast<std::int32_t>(0x80000014u));
      record_.setI32(rec::table::Color215, static_cast<std::int32_t>(0x80000010u));
      record_.setU8(rec::table::Byte219, 2);
      record_.setI32(rec::table::Int197, 0);
      record_.setI32(rec::table::Int201, 0);
      record_.setI16(rec::table::Int16_205, 0);
      break;
    }
    case TOggettiHel::mappaFrame:
      record_.setStr(rec::Name, 79, "Map");
      break;
    case TOggettiHel::speclink:
      record_.setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, "Qo");
      break;
    case TOggettiHel::custom:
      record_.setStr(17, 40, "Nuovo prototipo");
      break;
    case TOggettiHel::dbloc:
      record_.setU8(rec::dbloc::Role, 0);
      record_.setStr(17, 15, "db");
      break;
    case TOggettiHel::stileParagrafo: {
      // A style starts from zeros instead of 0xFF. The fill also wipes a subtype set before the
      // switch, so the subtype ends as 0 whatever the kind table says.
      record_.fill(0);
      SetSubtype(0);
      record_.setStr(rec::style::FontName, rec::style::FontNameCapacity, "Arial");
      record_.setI16(rec::style::FontSize, 10);
      record_.setI32(rec::style::Color, 0);
      record_.setU8(rec::style::StyleBits, 0);
      // Stored as a signed 16-bit number: 0x8300 is 33536, which reads back as 33536 - 65536 =
      // -32000.
      record_.setI16(rec::style::LineHeight, static_cast<std::int16_t>(0x8300));
      record_.setI16(rec::style::LeftMargin, 10);
      record_.setI16(rec::style::RightMargin, 10);
      record_.setU8(rec::style::Unit, 1);
      record_.fill(rec::style::Alignment, 4, 0);
      record_.setI16(rec::style::LinkSize, -1);
      record_.setI32(rec::style::LinkColor, 0xFF0000);
      record_.setU8(rec::style::LinkStyle, 4);
      break;
    }
    case TOggettiHel::zipLink:
    case TOggettiHel::mappaClic:
    case TOggettiHel::programma:
    case TOggettiHel::shortObj:
    case TOggettiHel::spazio4:
    case TOggettiHel::spazio5:
    case TOggettiHel::immagineNew:
    case TOggettiHel::fontFace:
    case TOggettiHel::formato:
    case TOggettiHel::inputStat:
    case TOggettiHel::inputDin:
    case TOggettiHel::bottoneCGI:
    case TOggettiHel::inizioForm:
    case TOggettiHel::multiMedia:
    case TOggettiHel::none:
    case TOggettiHel::testoHtmlRtf:
      // The 0xFF bytes and the deleted subtype are all of their empty state.
      break;
  }
}

// Sets what a new object has beyond its present record and leaves the other fields alone. A
// negative newSubtype means that the kind has none to set.
void TAEHoggetto::InitDefaults() {
  const int newSubtype = KindInfoOf(KindByte()).newSubtype;
  if (newSubtype >= 0) SetSubtype(newSubtype);
  // The content is eight bytes: the seven of the tag and a zero byte at the end, added separately
  // so that its presence does not depend on how the literal is measured.
  if (kind_ == TOggettiHel::testoHtml) SetContent(QByteArray("<Z S0 >", 7) + QByteArray(1, '\0'));
  SetStamp(document_ ? document_->SaveCounter() : 0);
}

// The order matters: the links to give up are found through the record, so they are cleared before
// ResetRecord overwrites their references.
void TAEHoggetto::Clear() {
  UncachePicture();
  // Objects that own special links give them up with themselves.
  auto clearSpeclink = [this](ObjectRef ref) {
    // Of the objects referred to, only special links are cleared; a page or picture named by the
    // same record stays, since others may use it.
    if (!document_ || ref == NoRef || RefKind(ref) != KindOrdinal(TOggettiHel::speclink)) return;
    try {
      // An object that names itself is skipped, as clearing it from here would start this method
      // over again.
      if (TAEHoggetto* link = document_->ObjectByRef(ref); link && link != this) link->Clear();
    } catch (...) {
      absorbFailure("a link that cannot be cleared does not stop the clearing of its owner");
    }
  };
  for (const int offset : RefFieldOffsets(*this, PassClear)) clearSpeclink(record_.i32(offset));
  ResetRecord();
  content_.reset();
  // Without this the object would still claim a block in the document file, though its record no
  // longer tells where.
  contentInFile_ = false;
  attrBlock_.reset();
  settings_.reset();
}

// TAEHoggetto::Assign lives with the page instances (page_instance.cpp): a
// page source is upgraded and checked for its password before it is copied.

// --- names --------------------------------------------------------------------

std::string TAEHoggetto::GetName() const {
  // Names that follow other objects (special links, reference markers) stop
  // after a few steps, so that objects naming each other cannot loop.
  thread_local int depth = 0;
  // Two objects that name each other call this method in turn: the calls at depth 0 to 7 go on,
  // the ninth finds depth 8 and returns an empty name. The count is kept per thread, so names
  // asked for on another thread do not use up the steps.
  if (depth >= 8) return {};
  // Lowers the depth again on each way out, exceptions included; a missed decrement would shorten
  // later names on this thread for good.
  struct Step {
    Step() { ++depth; }
    ~Step() { --depth; }
  } step;
  const int sub = Subtype();
  if (kind_ == TOggettiHel::speclink) {
    switch (SpecialSubtype(*this)) {
      case SpecialLinkSubtype::PageLink: {
        // Such a link stays on its own page, so there is no target page whose name could be shown.
        if (LinkTargetMode(*this) == TargetMode::AnchorOfCurrentPage) return "--";
        // A reference that finds no object gives an empty name, not an error.
        const TAEHoggetto* target = document_ ? document_->ObjectByRef(record_.i32(rec::speclink::Target)) : nullptr;
        return target ? target->GetName() : std::string();
      }
      case SpecialLinkSubtype::CloseWindow:
        return "Chiudi finestra: " + record_.str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity);
      case SpecialLinkSubtype::KeywordsWindow: return "finestra parole chiave";
      case SpecialLinkSubtype::PreviousPage: return "pagina precedente";
      case SpecialLinkSubtype::NextPage: return "pagina successiva";
      case SpecialLinkSubtype::AutoImport: return "Auto import";
      case SpecialLinkSubtype::AddToCart: return "Aggiungi nel carrello della spesa: ";
      case SpecialLinkSubtype::PrintCurrentFrame: return "Stampa la corrente cornice/frame/finestra.";
      case SpecialLinkSubtype::PrintNamedFrame:
        return "Stampa la cornice/frame: " + record_.str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity);
      case SpecialLinkSubtype::PluginLink: return "Collegamento \"plugin\": ";
      default: return {};
    }
  }
  if (kind_ == TOggettiHel::shortObj) {
    const std::int32_t number = record_.i32(rec::shortobj::Number);
    switch (sub) {
      // Uses the content wherever it is, so asking for this name may read the document file.
      case 10: return DecodeEntities(contentBytesText(*this));
      case 11:
      case 12: return previewOf(attrBlock_.get());
      case 13: {
        const TAEHoggetto* target = document_ ? document_->ObjectByRef(number) : nullptr;
        // An object that refers to itself is caught at once, without going through the depth
        // limit.
        return target && target != this ? target->GetName() : std::string();
      }
      case 14: return "Ancora: a" + std::to_string(number);
      case 21:
      case 22:
      case 23:
      case 24: {
        const TAEHoggetto* target = document_ ? document_->ObjectByRef(number) : nullptr;
        // Fixed text, a blank, then the name of the target: subtype 21 with a picture named "sea"
        // gives "Riferimento a immagine: sea". When the target is missing the blank stays at the
        // end.
        std::string text = PlaceholderText(sub);
        text += ' ';
        if (target && target != this) text += target->GetName();
        return text;
      }
      case 25:
      case 26: return PlaceholderText(sub);
      case 27:
      // The content itself serves as the name; without any, number 12 gives "File #12".
      case 28: return HasContent() ? contentBytesText(*this) : "File #" + std::to_string(number);
      default: return {};
    }
  }
  const KindInfo& info = KindInfoOf(KindByte());
  if (info.nameOffset < 0) return {};
  // A name never given (a fresh picture's, say) is no name.
  return record_.text(info.nameOffset, info.nameCapacity);
}

void TAEHoggetto::SetName(const std::string& name) {
  const KindInfo& info = KindInfoOf(KindByte());
  if (info.nameOffset < 0) return;
  recordMayChange();  // a keyword named "-" is deleted
  record_.setStr(info.nameOffset, info.nameCapacity, name);
}

namespace {

// A file name as long as the record holds it: a longer one loses the end of
// its stem, never its extension, which tells what the file is (a picture is
// read by it).
std::string fittedFileName(const std::string& file, int capacity) {
  // With room for 12, "images/verylongname.jpg" (23 characters) first loses its folder, and the 16
  // left are still too many. The extension takes 4, so 8 of the stem remain: "verylong.jpg". The
  // folder is dropped just when the whole path does not fit.
  const auto room = static_cast<std::size_t>(capacity);
  if (file.size() <= room) return file;
  const std::size_t separator = file.find_last_of("/\\");
  const std::string name = separator == std::string::npos ? file : file.substr(separator + 1);
  if (name.size() <= room) return name;
  const std::size_t dot = name.find_last_of('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  // An extension that fills the room would leave nothing of the stem, and a longer one would make
  // the subtraction below wrap around, as the sizes are unsigned. The name is then simply cut.
  if (extension.size() >= room) return name.substr(0, room);
  return name.substr(0, room - extension.size()) + extension;
}

} // namespace

void TAEHoggetto::SetFileName(const std::string& file) {
  const KindInfo& info = KindInfoOf(KindByte());
  if (info.fileNameOffset < 0) return;
  // Made unique as the record keeps it: two long names that begin alike
  // would otherwise be cut to the same one.
  const std::string fitted = fittedFileName(file, info.fileNameCapacity);
  const std::string unique = document_ ? document_->UniqueObjectFileName(fitted) : fitted;
  record_.setStr(info.fileNameOffset, info.fileNameCapacity, unique);
}

std::string TAEHoggetto::GetFileName() const {
  const KindInfo& info = KindInfoOf(KindByte());
  return info.fileNameOffset < 0 ? std::string() : record_.str(info.fileNameOffset, info.fileNameCapacity);
}

bool TAEHoggetto::IsHypertextLink() const {
  return kind_ == TOggettiHel::internetLink && (Subtype() == 6 || GetName().starts_with("oxel://"));
}

std::int32_t TAEHoggetto::GetStamp() const {
  const int offset = KindInfoOf(KindByte()).stampOffset;
  // A kind without a stamp field reports the document's present save counter. SetStamp ignores
  // such a kind, so a stamp set there is not read back.
  if (offset < 0) return document_ ? document_->SaveCounter() : 0;
  return record_.i32(offset);
}

void TAEHoggetto::SetStamp(std::int32_t stamp) {
  const int offset = KindInfoOf(KindByte()).stampOffset;
  if (offset >= 0) record_.setI32(offset, stamp);
}

std::int64_t TAEHoggetto::DataSize() const {
  const KindInfo& info = KindInfoOf(KindByte());
  const BlockLocation& blocks = info.blocks;
  // A file carried from outside since the last save is the content: its
  // record learns the size only when the save stores it.
  auto contentField = [&]() -> std::int64_t {
    if (info.Has(KindFlag::CarriedFile) && !ExternalPath().isEmpty()) {
      // If the carried file has gone meanwhile, the size in the record is used instead.
      const QFileInfo file(ExternalPath());
      if (file.isFile()) return file.size();
    }
    return record_.i32(blocks.contentSize);
  };
  switch (info.dataSize) {
    case DataSizeRule::None: return 0;
    // An empty block in memory counts as content of size 0; the record is asked only when memory
    // holds no block.
    case DataSizeRule::Content: return content_ ? content_->size() : ContentSizeInRecord();
    case DataSizeRule::ContentField: return contentField();
    case DataSizeRule::MemoryElseContentField: return content_ ? content_->size() : contentField();
    case DataSizeRule::ContentAndAttributes:
      // The first size is widened before the addition, so two large 32-bit sizes cannot overflow.
      return std::int64_t(record_.i32(blocks.contentSize)) + record_.i32(blocks.attrSize);
  }
  return 0;
}

std::string TAEHoggetto::HtmlElementName() const {
  const ElementName& rule = KindInfoOf(KindByte()).elementName;
  std::string name;
  switch (rule.from) {
    case ElementNameFrom::None: return {};
    case ElementNameFrom::LoweredName: name = AsciiLowered(GetName()); break;
    case ElementNameFrom::NameAttribute: name = GetAttribute("name"); break;
  }
  if (!name.empty() || !rule.fallback) return name;
  // The number comes from the view, so the name can differ between an object that is shown and one
  // that is not: without a view the fallback is followed by -1.
  return rule.fallback + std::to_string(View() ? View()->UndoIndex() : -1);
}

int TAEHoggetto::PlacementCode() const {
  if (kind_ == TOggettiHel::shortObj) return 5;
  if (kind_ == TOggettiHel::immagineNew) return record_.u8(rec::instance::Placement);
  return 4;
}

// Turning floating off touches the code only if it says floating, so a picture placed in the text
// keeps the placement it had. Turning it on writes 255, even over a 254.
void TAEHoggetto::SetFloating(bool floating) {
  if (kind_ != TOggettiHel::immagineNew) return;
  if (floating) {
    record_.setU8(rec::instance::Placement, 255);
  } else if (IsFloatingImage()) {
    record_.setU8(rec::instance::Placement, 4);
  }
}

bool TAEHoggetto::IsFloatingImage() const {
  if (kind_ != TOggettiHel::immagineNew) return false;
  const int code = record_.u8(rec::instance::Placement);
  // Both codes count as floating, although SetFloating writes just 255.
  return code == 254 || code == 255;
}

int TAEHoggetto::AlignCode() const {
  if (kind_ != TOggettiHel::tabellaHtml) return 2;
  const int a = record_.u8(rec::table::Align);
  // Codes 0, 1 and 3 pass through, and everything else becomes 2: a byte of 255, as the 0xFF fill
  // leaves it, gives 2.
  return a == 0 || a == 1 || a == 3 ? a : 2;
}

TAEHoggetto* TAEHoggetto::AuxObject() const {
  const RefField* field = KindInfoOf(KindByte()).aux;
  if (!document_ || !field || !RefFieldApplies(*field, *this)) return nullptr;
  const std::int32_t value = record_.i32(field->offset);
  // The field's number is read according to what it holds: a bare page index, a picture number
  // that PictureFieldRef turns into a reference, or a whole reference.
  if (field->holds == RefHolds::PageIndex) return document_->ObjectAt(KindOrdinal(TOggettiHel::testoHtml), value);
  if (IsPictureField(field->holds)) return document_->ObjectByRef(PictureFieldRef(field->holds, value));
  // A whole reference: one without its kind byte is resolved all the same.
  if (value >= 0 && value <= 0xFFFFFF) MsgInfo(QStringLiteral("bug in aux"));
  return document_->ObjectByRef(value);
}

// --- data blocks ----------------------------------------------------------------

TAEHoggetto::BlockPos TAEHoggetto::ContentBlockPos() const {
  const BlockLocation& loc = KindInfoOf(KindByte()).blocks;
  if (loc.contentPos < 0) return {};
  const std::int64_t start = document_ ? document_->DataAreaStart() : 0;
  // The record counts positions from the start of the data area: with the area at 1000 and a
  // recorded position of 200, the block stands at 1200. Without a document the start is taken as
  // 0.
  return {ContentSizeInRecord(), start + record_.i32(loc.contentPos)};
}

TAEHoggetto::BlockPos TAEHoggetto::AttrBlockPos() const {
  const BlockLocation& loc = KindInfoOf(KindByte()).blocks;
  if (loc.attrPos < 0) return {};
  const std::int64_t start = document_ ? document_->DataAreaStart() : 0;
  return {record_.i32(loc.attrSize), start + record_.i32(loc.attrPos)};
}

QByteArray TAEHoggetto::ContentBytes() const {
  // Memory wins over the file, since a changed content lives there until it is saved.
  if (content_) return *content_;
  if (!contentInFile_ || !document_) return {};
  QByteArray out;
  const BlockPos block = ContentBlockPos();
  // Whatever a failed read may have left in the buffer is dropped, so callers get the whole block
  // or nothing.
  if (!document_->ReadFileBlock(block.position, block.size, out)) return {};
  return out;
}

void TAEHoggetto::SetContent(const QByteArray& bytes) {
  content_.emplace(bytes);
  // From here on the memory copy is the content, and the block in the file no longer counts. The
  // settings go as well, so that none are kept from the earlier content.
  contentInFile_ = false;
  settings_.reset();
}

void TAEHoggetto::DropContent() {
  content_.reset();
  contentInFile_ = false;
  settings_.reset();
}

void TAEHoggetto::EnsureDataStream() {
  // A content still in the file counts as present and is not loaded, so MemoryContent() may be
  // nullptr even after this call.
  if (!HasContent()) content_.emplace(QByteArray());
}

void TAEHoggetto::SetAttrBlock(const QByteArray& bytes) { attrBlock_.emplace(bytes); }

void TAEHoggetto::DropAttrBlock() { attrBlock_.reset(); }

namespace {
constexpr int FloatBlockBytes = 20;
} // namespace

void TAEHoggetto::TakeFloatBlock() {
  // The bytes are taken only from a block whose leading length is exactly 20 and which is long
  // enough to hold them after its 4-byte length; otherwise record and block stay as they are.
  if (!IsFloatingImage() || !attrBlock_ || AttrLeadLength(*attrBlock_) != FloatBlockBytes ||
      attrBlock_->size() < 4 + FloatBlockBytes)
    return;
  std::memcpy(record_.data() + rec::instance::FloatBlock, attrBlock_->constData() + 4, FloatBlockBytes);
  // The length in front becomes zero and the text follows it: a block of 50 bytes (4 + 20 + 26)
  // shrinks to 30. A second call then finds no 20 bytes to take.
  QByteArray rest(4, '\0');
  rest += attrBlock_->mid(4 + FloatBlockBytes);
  *attrBlock_ = rest;
}

void TAEHoggetto::PutFloatBlock() {
  if (!IsFloatingImage()) return;
  QByteArray block;
  AppendLE32(block, FloatBlockBytes);
  block.append(reinterpret_cast<const char*>(record_.data() + rec::instance::FloatBlock), FloatBlockBytes);
  // The lead of the present block is skipped and replaced by the new one, so repeated calls do not
  // stack placements. The 30 bytes left by TakeFloatBlock become 4 + 20 + 26 = 50 again; with no
  // block at all the result is 24 bytes.
  if (attrBlock_) block += attrBlock_->mid(AttrTextStart(*attrBlock_));
  attrBlock_.emplace(block);
}

void TAEHoggetto::SetOwnPicture(std::unique_ptr<TAEHpicture> picture) {
  // Taking the picture away from an object that has no shown state does not create one.
  if (picture || shown_) shown().ownPicture = std::move(picture);
}

// --- views ----------------------------------------------------------------------

VisualClass TAEHoggetto::VisualClassOf() const { return VisualClassOfKind(KindByte(), Subtype()); }

PrintualClass TAEHoggetto::PrintualClassOf() const { return PrintualClassOfKind(KindByte(), Subtype()); }

const ObjectViewFactories* TAEHoggetto::viewFactories() const {
  return document_ ? &document_->ViewFactories : nullptr;
}

void TAEHoggetto::adoptView(std::unique_ptr<DocumentObjectView> view) {
  // The earlier view goes even when the new pointer is empty, so a factory that makes nothing
  // leaves the object without a view.
  FreeView();
  if (!view) return;
  view->object_ = this;
  shown().view = std::move(view);
}

void TAEHoggetto::adoptPrintable(std::unique_ptr<DocumentObjectPrintable> printable) {
  FreePrintable();
  if (!printable) return;
  printable->object_ = this;
  shown().printable = std::move(printable);
}

DocumentObjectView* TAEHoggetto::CreateVisual(QObject* pageView) {
  if (!pageView) return nullptr;
  if (kind_ == TOggettiHel::testoHtml) {
    MsgError(QStringLiteral("Non si deve usare questo!"));
    return nullptr;
  }
  const ObjectViewFactories* factories = viewFactories();
  const VisualClass cls = VisualClassOf();
  if (!factories || !factories->Visual || cls == VisualClass::None) return nullptr;
  // Past the checks, the old view is gone before the factory runs, so the two do not exist side by
  // side. The refusals above leave the old view in place.
  FreeView();
  adoptView(factories->Visual(*this, cls, pageView));
  DocumentObjectView* view = View();
  if (!view) return nullptr;
  // The lock is handed over at creation; SetViewLock by itself changes the stored number and does
  // not reach a view already made.
  view->SetLocked(viewLock_);
  // Stays set when the view is freed: it tells that a view or printable was made, not that one
  // exists now.
  counterpartsMade_ = true;
  return view;
}

DocumentObjectPrintable* TAEHoggetto::CreatePrintual(QObject* printComponent) {
  // Unlike CreateVisual, this frees the earlier printable before any check, so a refused call also
  // leaves the object without one.
  FreePrintable();
  if (kind_ == TOggettiHel::testoHtml) {
    MsgError(QStringLiteral("Non si deve usare questo!"));
    return nullptr;
  }
  const ObjectViewFactories* factories = viewFactories();
  const PrintualClass cls = PrintualClassOf();
  if (!factories || !factories->Printual || cls == PrintualClass::None) return nullptr;
  adoptPrintable(factories->Printual(*this, cls, printComponent));
  if (Printable()) counterpartsMade_ = true;
  return Printable();
}

void TAEHoggetto::FreeView() {
  // Unbound first, so that the view does not tell us while it goes.
  if (!shown_) return;
  // Once moved out, View() already returns nullptr while the view is being destroyed at the end of
  // this function.
  std::unique_ptr<DocumentObjectView> view = std::move(shown_->view);
  if (view) view->object_ = nullptr;
}

void TAEHoggetto::FreePrintable() {
  if (!shown_) return;
  std::unique_ptr<DocumentObjectPrintable> printable = std::move(shown_->printable);
  if (printable) printable->object_ = nullptr;
}

// The pointer is compared so that a view replaced in the meantime cannot make the object let go of
// its successor.
void TAEHoggetto::ForgetView(const DocumentObjectView* view) {
  // Its page view freed it (a Qt parent frees its children): it is gone already.
  if (shown_ && shown_->view.get() == view) (void)shown_->view.release();
}

void TAEHoggetto::ForgetPrintable(const DocumentObjectPrintable* printable) {
  // Released and not reset: the printable is already being destroyed, and deleting it here would
  // free it twice.
  if (shown_ && shown_->printable.get() == printable) (void)shown_->printable.release();
}

TAEHoggetto::Extent TAEHoggetto::VisualExtent(int mode) const {
  const DocumentObjectView* view = View();
  if (!view) return {0, 0};
  // A view hidden in this mode takes no width but keeps a height of 10, whereas an object without
  // a view takes no room at all.
  if (view->HiddenInMode(mode)) return {0, 10};
  Extent e{view->ViewWidth(), view->ViewHeight()};
  // A form field is given two more in height than its view: 20 becomes 22.
  if (KindHas(KindByte(), KindFlag::FormField)) e.height += 2;
  return e;
}

int TAEHoggetto::VisualIndex() const {
  // -1 stands both for an object without a view and for a kind whose table entry has no view
  // state.
  if (!View() || KindInfoOf(KindByte()).viewState == ViewState::None) return -1;
  return View()->UndoIndex();
}

TAEHoggetto::Extent TAEHoggetto::PrintExtent(int width, int height) const {
  const DocumentObjectPrintable* printable = Printable();
  if (!printable) return {0, 0};
  switch (printable->Class()) {
    // A table reports its own measures, and the width and height passed in are ignored.
    case PrintualClass::Table: return {printable->PrintWidth(), printable->PrintHeight()};
    case PrintualClass::Rectangle:
      // A short object drawn as a rectangle takes just a height of 10 unless its subtype is 15;
      // other rectangles go on to the scaling below.
      if (kind_ == TOggettiHel::shortObj && Subtype() != 15) return {0, 10};
      [[fallthrough]];
    // The scales are percentages, and the multiplication comes first so that the integer division
    // loses little: 15 at 50 gives 750 / 100 = 7, while 50 / 100 on its own would be 0.
    default: return {width * printable->ScaleX() / 100, height * printable->ScaleY() / 100};
  }
}
