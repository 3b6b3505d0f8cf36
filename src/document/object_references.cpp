// References between document objects: who uses an object, dropping the
// references to a deleted object, the link targets an object leads to, and the
// equality tests of the duplicate searches.
//
// Where references live:
// - attribute text: "!RefI:", "!RefL:", "!RefP:" or "!RefF:" + 8 lower-case hex
//   digits, followed by whatever the author wrote (often a blank, as written by
//   the head reader; a quote in a snippet); a dropped reference keeps its tag
//   and reads "ffffffff";
// - record fields and data blocks, as the table of kinds lists them
//   (object_kinds.cpp): which fields, what each holds (a whole reference, a
//   picture index, the kind byte 3 in front of a picture index, a keyword
//   index), when it counts, and which passes read it. The blocks are a page's
//   markup (object markers, markup_tags.h), a table's picture list, a
//   prototype's file list and a prototype item's properties (whose row kinds
//   come from the prototype's definitions).
//
// Page-link rule: in the fields the table marks, a special link stands for its
// target page when it is a page link (subtype 1) and for nothing otherwise.

#include "document/document_object.h"

#include "document/document_access.h"
#include "document/attr_block.h"
#include "document/custom_properties.h"
#include "document/page_text_services.h"
#include "document/prototype_files.h"
#include "document/record_layout.h"
#include "document/reference_fields.h"
#include "document/reference_holders.h"
#include "document/link_kinds.h"
#include "foundation/little_endian.h"
#include "foundation/messages_and_shell.h"
#include "foundation/text_utils.h"

#include <QFile>
#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr int KPage = KindOrdinal(TOggettiHel::testoHtml);
constexpr int KGenLink = KindOrdinal(TOggettiHel::genLink);
constexpr int KKeyword = KindOrdinal(TOggettiHel::keyword);
constexpr int KPicture = KindOrdinal(TOggettiHel::immagine);
constexpr int KSpeclink = KindOrdinal(TOggettiHel::speclink);

const char* const AllRefTags[4] = {"!RefI:", "!RefL:", "!RefP:", "!RefF:"};
// The tags that lead somewhere (not the plain object tag).
const char* const LinkRefTags[3] = {"!RefL:", "!RefP:", "!RefF:"};
constexpr int RefTagLength = 6;

bool allHex(const char* p, int n) {
  for (int i = 0; i < n; ++i) {
    if (!IsHexDigit(p[i])) return false;
  }
  return true;
}

std::string refDigits(ObjectRef ref) { return IntToHexLower(static_cast<std::uint32_t>(ref), 8); }

// --- attribute text ---------------------------------------------------------

// A reference text is its tag and exactly 8 digits: the snippet editor writes
// it with whatever the author typed after it ('<img src="!RefI:05000004">'),
// so the character that follows is no part of it.
bool attrTextHoldsRef(const QByteArray* block, ObjectRef ref) {
  if (!block) return false;
  const qsizetype start = AttrTextStart(*block);
  const QByteArray digits = QByteArray::fromStdString(refDigits(ref));
  for (const char* tag : AllRefTags) {
    const QByteArray needle = QByteArray(tag) + digits;
    if (block->indexOf(needle, start) >= 0) return true;
  }
  return false;
}

// Masks every tagged occurrence of the reference; true when one was found.
bool maskRefInAttrText(QByteArray& block, ObjectRef ref) {
  const qsizetype start = AttrTextStart(block);
  const QByteArray tail = QByteArray::fromStdString(refDigits(ref));
  bool changed = false;
  for (const char* tag : AllRefTags) {
    const QByteArray needle = QByteArray(tag) + tail;
    for (qsizetype at = block.indexOf(needle, start); at >= 0; at = block.indexOf(needle, at + needle.size())) {
      block.replace(at + RefTagLength, 8, "ffffffff");
      changed = true;
    }
  }
  return changed;
}

// --- page markup --------------------------------------------------------------

struct Marker {
  qsizetype at;  // its "<"
  ObjectRef ref;
  bool inLink;  // a link run is open where it stands
};

// Whether the marker of a stored page text starts a link run once the page is
// shown: the link kinds, and the special links a page instance binds as its own.
bool startsLinkRun(ObjectRef ref) {
  const int kind = RefKind(ref);
  return kind == LocalKindByte || KindHas(kind, KindFlag::LinkRunTarget) || KindHas(kind, KindFlag::BoundAsLocal);
}

// The object markers of a page's text, as the markup readers meet them, with
// the link state they meet each one in: a link marker opens a run; "<%>", the
// next paragraph's head and a cell's end close it; other markers leave it.
std::vector<Marker> markersOf(const TAEHoggetto& page, const QByteArray& text) {
  std::vector<Marker> markers;
  MarkupTags tags(StoredPageText(text), PageTextFormat(page));
  MarkupTag tag;
  bool inLink = false;
  while (tags.next(tag)) {
    if (tag.marker) {
      const auto ref = static_cast<ObjectRef>(tag.ref);
      markers.push_back({static_cast<qsizetype>(tag.at), ref, inLink});
      if (startsLinkRun(ref)) inLink = true;
    } else if (tag.letter == '%' || tag.letter == 'Z' || tag.letter == 'T') {
      inLink = false;
    }
  }
  return markers;
}

// The object a page marker embeds, unless it is a page (pages never embed pages:
// this also keeps the scans from running in circles).
TAEHoggetto* embeddedObject(const TAEHoggetto& page, ObjectRef ref) {
  if (!page.Document() || RefKind(ref) == KPage) return nullptr;
  TAEHoggetto* object = aeh::ObjectByRef(*page.Document(), ref);
  if (!object || object == &page || object->Kind() == TOggettiHel::testoHtml) return nullptr;
  return object;
}

int askEmbeddedObjects(const TAEHoggetto& page, const std::vector<Marker>& markers, ObjectRef ref) {
  for (const Marker& m : markers) {
    if (const TAEHoggetto* object = embeddedObject(page, m.ref)) {
      if (const int code = object->UsesRef(ref)) return code;
    }
  }
  return 0;
}

bool markersHold(const std::vector<Marker>& markers, ObjectRef ref) {
  return std::any_of(markers.begin(), markers.end(), [ref](const Marker& m) { return m.ref == ref; });
}

// --- field encodings ------------------------------------------------------------

// Tables keep their pictures with the kind byte 3 in front of the picture index.
ObjectRef tablePictureRef(ObjectRef pictureRef) { return PictureFieldValue(RefHolds::TablePicture, 0, pictureRef); }

// The page-link rule.
ObjectRef pageLinkTarget(const TAEHset* document, ObjectRef value) {
  if (value < 0 || RefKind(value) != KSpeclink) return value;
  const TAEHoggetto* link = document ? aeh::ObjectByRef(*document, value) : nullptr;
  if (IsSpecialLink(link, SpecialLinkSubtype::PageLink))
    return link->Record().i32(rec::speclink::Target);
  return NoRef;
}

// `count` int32 values from `from`, as far as they lie within the bytes.
std::vector<std::int32_t> int32List(const QByteArray& bytes, qsizetype from, qsizetype count) {
  std::vector<std::int32_t> values;
  ByteReader reader(bytes);
  if (!reader.seek(from)) return values;
  std::int32_t value = 0;
  for (qsizetype i = 0; i < count && reader.i32(value); ++i) values.push_back(value);
  return values;
}

// --- property streams of prototypes ----------------------------------------------

// The values of a prototype item, each with the row kind its prototype gives it.
struct ItemValues {
  PropLines stream;
  std::vector<std::pair<std::size_t, int>> rows;  // value line, row kind
};

ItemValues itemValues(const TAEHoggetto& item) {
  ItemValues values;
  const TAEHset* document = item.Document();
  const TAEHoggetto* prototype = document ? aeh::ObjectByRef(*document, item.Record().i32(rec::media::Object)) : nullptr;
  if (!prototype || prototype->Kind() != TOggettiHel::custom) return values;
  const QByteArray definitionBytes = prototype->ContentBytes();
  const PrototypeFileList refs = ReadPrototypeFileList(definitionBytes);
  std::vector<TProp> definitions;
  if (!refs.fits || !ReadPropDefinitions(definitionBytes, refs.definitions, definitions)) return values;
  std::map<std::string, int> rowKinds;
  for (const TProp& definition : definitions) rowKinds.emplace(LowerPropName(definition.name), definition.kind);
  if (!ReadPropLines(item.ContentBytes(), 0, values.stream)) return values;
  for (std::size_t p = 0; p < values.stream.PairCount(); ++p) {
    const auto row = rowKinds.find(LowerPropName(values.stream.lines[2 * p]));
    if (row != rowKinds.end()) values.rows.emplace_back(2 * p + 1, row->second);
  }
  return values;
}

template <typename Visit>
void forEachRefProperty(const ItemValues& values, std::initializer_list<int> rowKinds, Visit visit) {
  for (const auto& [line, kind] : values.rows) {
    if (std::find(rowKinds.begin(), rowKinds.end(), kind) == rowKinds.end()) continue;
    if (const std::optional<std::int32_t> value = ParsePropInt(values.stream.lines[line])) visit(line, *value);
  }
}

bool propertyHolds(const TAEHoggetto& item, std::initializer_list<int> rowKinds, ObjectRef ref) {
  bool found = false;
  forEachRefProperty(itemValues(item), rowKinds, [&](std::size_t, std::int32_t value) { found = found || value == ref; });
  return found;
}

// --- dropping -------------------------------------------------------------------

// A field that holds a reference: -1 when equal. Under the page-link rule a page
// link that leads to the dropped reference is emptied instead.
void dropRefField(ObjectRecord& record, int offset, ObjectRef ref, TAEHset* document, bool pageLinkRule) {
  const std::int32_t value = record.i32(offset);
  if (value == ref) {
    record.setI32(offset, NoRef);
    return;
  }
  if (!pageLinkRule || !document || value < 0 || RefKind(value) != KSpeclink) return;
  TAEHoggetto* link = aeh::ObjectByRef(*document, value);
  if (IsSpecialLink(link, SpecialLinkSubtype::PageLink) &&
      link->Record().i32(rec::speclink::Target) == ref)
    link->Record().setI32(rec::speclink::Target, NoRef);
}

void dropFromHeader(TAEHset* document, ObjectRef ref) {
  if (!document) return;
  AEHHeader& h = aeh::Header(*document);
  for (int offset : {hdr::DefaultHeader, hdr::DefaultFooter}) {
    if (h.i32(offset) == ref) h.setI32(offset, NoRef);
  }
  for (int offset : {hdr::MainPage, hdr::StartPage}) {
    if (h.i32(offset) == ref) h.setI32(offset, 0);
  }
  if (RefKind(ref) == KPicture && PictureFieldRef(RefHolds::PictureIndex, h.i32(hdr::BackgroundPicture)) == ref)
    h.setI32(hdr::BackgroundPicture, NoRef);
}

// --- picture data for the equality test -----------------------------------------

// The bytes of a picture: its content block (read in full from the document
// file when it stands there), else the disk file it stands for.
bool pictureBytes(const TAEHoggetto& picture, QByteArray& bytes) {
  if (const QByteArray* memory = picture.MemoryContent()) {
    bytes = *memory;
    return true;
  }
  if (picture.ContentInFile()) {
    bytes = picture.ContentBytes();
    return bytes.size() == picture.ContentSizeInRecord();
  }
  if (picture.ExternalPath().isEmpty()) return false;
  QFile file(picture.ExternalPath());
  if (!file.open(QIODevice::ReadOnly) || file.size() != picture.ContentSizeInRecord()) return false;
  bytes = file.readAll();
  return bytes.size() == file.size();
}

// --- the fields of the kind table ----------------------------------------------------

// References are compared with the fields that can hold them: keywords with
// keyword lists, pictures with picture fields, everything else with links.
enum class RefClass { Keyword, Picture, Other };

RefClass classOf(ObjectRef ref) {
  if (RefKind(ref) == KKeyword) return RefClass::Keyword;
  if (RefKind(ref) == KPicture) return RefClass::Picture;
  return RefClass::Other;
}

RefClass fieldClass(RefHolds holds) {
  switch (holds) {
    case RefHolds::KeywordIndex: return RefClass::Keyword;
    case RefHolds::PictureIndex:
    case RefHolds::PictureLow24:
    case RefHolds::PictureSlot:
    case RefHolds::TablePicture: return RefClass::Picture;
    default: return RefClass::Other;
  }
}

// Whether a field holding `value` names the reference.
bool fieldNames(const RefField& field, std::int32_t value, ObjectRef ref, const TAEHset* document) {
  switch (field.holds) {
    case RefHolds::Link: return (field.pageLinkRule ? pageLinkTarget(document, value) : value) == ref;
    case RefHolds::PictureIndex:
    case RefHolds::PictureLow24:
    case RefHolds::PictureSlot:
    case RefHolds::TablePicture: return PictureFieldRef(field.holds, value) == ref;
    case RefHolds::KeywordIndex: return value == RefIndex(ref);
    default: return false;
  }
}

// The prototype's file list holds file objects; 0 there means none.
bool namesFileObject(ObjectRef ref) { return RefKind(ref) == KGenLink; }

// The property rows that hold references of the class: pages and files, or
// pictures.
std::initializer_list<int> propertyRowsFor(RefClass cls) {
  static constexpr std::initializer_list<int> Links = {propkind::Pagina, propkind::FileAlbum};
  static constexpr std::initializer_list<int> Pictures = {propkind::Immagine};
  return cls == RefClass::Picture ? Pictures : Links;
}

// A page drops the reference from its markup: markers of it are masked, and
// every object the page embeds drops it in turn. A masked marker is no link
// start for its readers: where it started a link right after another link's
// run, that run is closed before it, or the text that led to the dropped
// object would lead where the run before it does.
void dropFromMarkup(TAEHoggetto& page, ObjectRef ref) {
  const bool pictureRef = RefKind(ref) == KPicture;
  QByteArray text = page.ContentBytes();
  bool changed = false;
  std::vector<qsizetype> runEnds;
  auto mask = [&](const Marker& m) {
    RewriteObjectMarker(text.data() + m.at, 0xFFFFFFFFu);
    changed = true;
  };
  // Embedded objects are asked from here, before the document asks them on
  // their own (it asks pages first): only here can a picture instance that
  // loses its picture be taken out of the page as well.
  std::set<const TAEHoggetto*> takenOut;
  for (const Marker& m : markersOf(page, text)) {
    if (m.ref == ref) {
      mask(m);
      if (m.inLink && startsLinkRun(ref)) runEnds.push_back(m.at);
      continue;
    }
    TAEHoggetto* object = embeddedObject(page, m.ref);
    if (!object) continue;
    if (takenOut.count(object)) {  // embedded twice
      mask(m);
      if (m.inLink && startsLinkRun(m.ref)) runEnds.push_back(m.at);
      continue;
    }
    const bool losesPicture =
        pictureRef && object->Kind() == TOggettiHel::immagineNew && !object->IsDeleted() &&
        PictureFieldRef(RefHolds::PictureIndex, object->Record().i32(rec::instance::Picture)) == ref;
    // A page link in the text that leads to the dropped object would stay a
    // link that leads nowhere: its text goes back to plain text, as the text
    // of a link straight to the object does.
    const bool losesTarget = !object->IsDeleted() && IsSpecialLink(object, SpecialLinkSubtype::PageLink) &&
                             object->Record().i32(rec::speclink::Target) == ref;
    object->DropRef(ref);
    if (losesPicture && object->Record().i32(rec::instance::Picture) == NoRef) {
      mask(m);
      object->Clear();
      takenOut.insert(object);
    } else if (losesTarget) {
      mask(m);
      if (m.inLink && startsLinkRun(m.ref)) runEnds.push_back(m.at);
      object->Clear();
      takenOut.insert(object);
    }
  }
  for (auto at = runEnds.rbegin(); at != runEnds.rend(); ++at) text.insert(*at, "<%>");
  if (changed) {
    page.SetContent(text);
    if (page.Document()) page.SetStamp(aeh::SaveCounter(*page.Document()));
  }
}

} // namespace

// The page module decides about page passwords and tells the user; the reference
// scans only need to know that a password byte of 1 to 128 keeps a page closed.
bool TAEHoggetto::pageReadable() const { return CheckPageAccess(true); }

std::vector<int> RefFieldOffsets(const TAEHoggetto& object, RefPass pass) {
  std::vector<int> offsets;
  ForEachRefField(object, pass, [&](const RefField&, int offset) { offsets.push_back(offset); });
  return offsets;
}

// --- who uses a reference ----------------------------------------------------------

int TAEHoggetto::UsesRef(ObjectRef ref) const {
  if (ref < 0 || IsDeleted() || !pageReadable()) return 0;
  const KindInfo& info = KindInfoOf(KindByte());
  if (!info.Has(KindFlag::NoAttributeText) && attrTextHoldsRef(attrBlock_.get(), ref)) return 6;
  // Format-1 pages carry their object markers in the same form as format 2,
  // so both are scanned as they stand (each in its own markup).
  const RefClass cls = classOf(ref);
  for (const RefField& field : info.refs) {
    if (!(field.passes & PassUses) || !RefFieldApplies(field, *this)) continue;
    switch (field.holds) {
      case RefHolds::PageMarkup: {
        if (cls == RefClass::Keyword) break;
        const std::vector<Marker> markers = markersOf(*this, ContentBytes());
        // A marker of a picture itself is a use as well: dropping masks it.
        if (markersHold(markers, ref)) return field.usesCode;
        if (const int code = askEmbeddedObjects(*this, markers, ref)) return code;
        break;
      }
      case RefHolds::TablePictureList: {
        if (cls != RefClass::Picture) break;
        const QByteArray content = ContentBytes();
        const std::vector<std::int32_t> list = int32List(content, 0, content.size() / 4);
        if (std::find(list.begin(), list.end(), tablePictureRef(ref)) != list.end()) return field.usesCode;
        break;
      }
      case RefHolds::PrototypeFileList: {
        if (!namesFileObject(ref)) break;
        const std::vector<std::int32_t> list = ReadPrototypeFileList(ContentBytes()).refs;
        if (std::find(list.begin(), list.end(), ref) != list.end()) return field.usesCode;
        break;
      }
      case RefHolds::ItemProperties:
        if (cls != RefClass::Keyword && propertyHolds(*this, propertyRowsFor(cls), ref)) return field.usesCode;
        break;
      default:
        if (fieldClass(field.holds) != cls) break;
        for (int i = 0; i < field.count; ++i) {
          const int offset = field.offset + i * field.stride;
          if (RefEntryMarkedEmpty(field, record_, offset)) continue;
          if (fieldNames(field, record_.i32(offset), ref, document_)) return field.usesCode;
        }
    }
  }
  return 0;
}

// --- dropping the references to a deleted object -------------------------------------

void TAEHoggetto::DropRef(ObjectRef ref) {
  if (ref < 0) return;
  dropFromHeader(document_, ref);
  if (IsDeleted() || !pageReadable()) return;
  const KindInfo& info = KindInfoOf(KindByte());
  if (!info.Has(KindFlag::NoAttributeText) && attrBlock_) maskRefInAttrText(*attrBlock_, ref);

  const RefClass cls = classOf(ref);
  for (const RefField& field : info.refs) {
    if (!(field.passes & PassDrop) || !RefFieldApplies(field, *this)) continue;
    switch (field.holds) {
      case RefHolds::PageMarkup: dropFromMarkup(*this, ref); break;
      case RefHolds::TablePictureList: {
        if (cls != RefClass::Picture) break;
        QByteArray content = ContentBytes();
        bool changed = false;
        std::int32_t value = 0;
        for (qsizetype at = 0; LE32At(content, at, value); at += 4) {
          if (value != tablePictureRef(ref)) continue;
          PutLE32At(content, at, NoRef);
          changed = true;
        }
        if (changed) SetContent(content);
        break;
      }
      case RefHolds::PrototypeFileList: {
        if (!namesFileObject(ref)) break;
        QByteArray content = ContentBytes();
        if (content.isEmpty()) break;
        const PrototypeFileList list = ReadPrototypeFileList(content);
        if (!list.fits) {
          MsgError(QStringLiteral("Error in custom comp."));
          break;
        }
        bool changed = false;
        for (std::size_t i = 0; i < list.refs.size(); ++i) {
          if (list.refs[i] != ref) continue;
          PutLE32At(content, PrototypeFileEntryAt(i), NoRef);
          changed = true;
        }
        if (changed) SetContent(content);
        break;
      }
      case RefHolds::ItemProperties: {
        ItemValues values = itemValues(*this);
        bool changed = false;
        forEachRefProperty(values, {propkind::Pagina, propkind::Immagine, propkind::FileAlbum},
                           [&](std::size_t line, std::int32_t value) {
                             if (value != ref) return;
                             values.stream.lines[line] = "-1";
                             changed = true;
                           });
        if (changed) SetContent(WritePropLines(values.stream));
        break;
      }
      case RefHolds::Link:
        // A link field drops whatever it names; a page link that leads to the
        // dropped reference is emptied instead.
        for (int i = 0; i < field.count; ++i) {
          const int offset = field.offset + i * field.stride;
          if (!RefEntryMarkedEmpty(field, record_, offset))
            dropRefField(record_, offset, ref, document_, field.pageLinkRule);
        }
        break;
      default:
        if (fieldClass(field.holds) != cls) break;
        for (int i = 0; i < field.count; ++i) {
          const int offset = field.offset + i * field.stride;
          if (RefEntryMarkedEmpty(field, record_, offset)) continue;
          if (fieldNames(field, record_.i32(offset), ref, document_)) record_.setI32(offset, NoRef);
        }
    }
  }
}

void DropRefFromHeader(TAEHset& document, ObjectRef ref) {
  if (ref >= 0) dropFromHeader(&document, ref);
}

// --- what an object may refer to ------------------------------------------------------

void TAEHoggetto::CollectHeldRefs(std::unordered_set<ObjectRef>& refs) const {
  if (IsDeleted() || !pageReadable()) return;
  auto add = [&](std::int32_t value) {
    if (value >= 0) refs.insert(value);
  };
  const KindInfo& info = KindInfoOf(KindByte());

  if (attrBlock_ && !info.Has(KindFlag::NoAttributeText)) {
    const QByteArray& block = *attrBlock_;
    for (const char* tag : AllRefTags) {
      for (qsizetype at = block.indexOf(tag, AttrTextStart(block)); at >= 0; at = block.indexOf(tag, at + RefTagLength)) {
        const qsizetype digits = at + RefTagLength;
        if (digits + 8 <= block.size() && allHex(block.constData() + digits, 8))
          add(static_cast<ObjectRef>(ParseHex8(block.mid(digits, 8).constData())));
      }
    }
  }

  // Every field of the kind, whatever its condition: more than needed is harmless.
  for (const RefField& field : info.refs) {
    switch (field.holds) {
      case RefHolds::PageMarkup:
        for (const Marker& m : markersOf(*this, ContentBytes())) {
          add(m.ref);
          if (const TAEHoggetto* object = embeddedObject(*this, m.ref)) object->CollectHeldRefs(refs);
        }
        break;
      case RefHolds::TablePictureList: {
        const QByteArray content = ContentBytes();
        for (std::int32_t value : int32List(content, 0, content.size() / 4))
          add(PictureFieldRef(RefHolds::TablePicture, value));
        break;
      }
      case RefHolds::PrototypeFileList:
        for (std::int32_t value : ReadPrototypeFileList(ContentBytes()).refs) add(value);
        break;
      case RefHolds::ItemProperties:
        forEachRefProperty(itemValues(*this), {propkind::Pagina, propkind::Immagine, propkind::FileAlbum},
                           [&](std::size_t, std::int32_t value) { add(value); });
        break;
      default:
        for (int i = 0; i < field.count; ++i) {
          const std::int32_t value = record_.i32(field.offset + i * field.stride);
          add(value);
          add(pageLinkTarget(document_, value));
          if (IsPictureField(field.holds)) add(PictureFieldRef(field.holds, value));
          if (value >= 0 && value <= 0xFFFFFF) {
            add(MakeRef(KKeyword, value));
            add(MakeRef(KPage, value));
          }
        }
    }
  }
}

// --- where an object leads ----------------------------------------------------------

void TAEHoggetto::CollectLinkedRefs(std::vector<ObjectRef>& list) const {
  if (IsDeleted() || !pageReadable()) return;
  auto add = [&](ObjectRef ref) {
    ref = pageLinkTarget(document_, ref);
    if (ref < 0 || !KindHas(RefKind(ref), KindFlag::LinkedTarget)) return;
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
  };
  const KindInfo& info = KindInfoOf(KindByte());

  if (attrBlock_ && !info.Has(KindFlag::NoAttributeText)) {
    const QByteArray& block = *attrBlock_;
    for (const char* tag : LinkRefTags) {
      for (qsizetype at = block.indexOf(tag, AttrTextStart(block)); at >= 0; at = block.indexOf(tag, at + RefTagLength)) {
        const qsizetype digits = at + RefTagLength;
        if (digits + 8 > block.size() || !allHex(block.constData() + digits, 8)) continue;
        add(static_cast<ObjectRef>(ParseHex8(block.mid(digits, 8).constData())));
      }
    }
  }

  // What the data blocks lead to comes before the record's fields.
  for (const RefField& field : info.refs) {
    if (!(field.passes & PassCollect) || !IsBlockRef(field.holds) || !RefFieldApplies(field, *this)) continue;
    switch (field.holds) {
      case RefHolds::PageMarkup:
        for (const Marker& m : markersOf(*this, ContentBytes())) {
          if (KindHas(RefKind(m.ref), KindFlag::LinkedTarget)) {
            add(m.ref);
          } else if (const TAEHoggetto* object = embeddedObject(*this, m.ref)) {
            object->CollectLinkedRefs(list);
          }
        }
        break;
      case RefHolds::PrototypeFileList:
        for (std::int32_t ref : ReadPrototypeFileList(ContentBytes()).refs) {
          if (ref != 0) add(ref);
        }
        break;
      case RefHolds::ItemProperties: {
        // The prototype leads to the files it uses; the item's page and file
        // properties lead further.
        const TAEHoggetto* prototype = document_ ? aeh::ObjectByRef(*document_, record_.i32(rec::media::Object)) : nullptr;
        if (prototype && prototype != this && prototype->Kind() == TOggettiHel::custom)
          prototype->CollectLinkedRefs(list);
        forEachRefProperty(itemValues(*this), propertyRowsFor(RefClass::Other),
                           [&](std::size_t, std::int32_t value) { add(value); });
        break;
      }
      default: break;
    }
  }
  ForEachRefField(*this, PassCollect, [&](const RefField&, int offset) { add(record_.i32(offset)); });
}

// --- equality -------------------------------------------------------------------------

bool TAEHoggetto::SameAs(const TAEHoggetto& other) const {
  if (IsDeleted() || other.IsDeleted() || other.kind_ != kind_) return false;
  switch (kind_) {
    case TOggettiHel::internetLink:
    case TOggettiHel::keyword: return GetName() == other.GetName();
    case TOggettiHel::immagine: {
      if (record_.i32(rec::picture::DataSize) != other.record_.i32(rec::picture::DataSize)) return false;
      QByteArray mine, theirs;
      return pictureBytes(*this, mine) && pictureBytes(other, theirs) && mine == theirs;
    }
    case TOggettiHel::stileParagrafo: {
      // The default styles keep their own font; only their attributes count.
      const bool defaultStyle = document_ && (aeh::DefaultStyle(*document_, 0) == this || aeh::DefaultStyle(*document_, 1) == this);
      if (!defaultStyle && record_.str(rec::style::FontName, rec::style::FontNameCapacity) !=
                               other.record_.str(rec::style::FontName, rec::style::FontNameCapacity))
        return false;
      return SameStyleAttributes(other);
    }
    // No two objects of the other kinds count as one.
    case TOggettiHel::testoHtml:
    case TOggettiHel::zipLink:
    case TOggettiHel::genLink:
    case TOggettiHel::mappaClic:
    case TOggettiHel::programma:
    case TOggettiHel::tabellaHtml:
    case TOggettiHel::mappaFrame:
    case TOggettiHel::speclink:
    case TOggettiHel::shortObj:
    case TOggettiHel::custom:
    case TOggettiHel::dbloc:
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
    case TOggettiHel::testoHtmlRtf: return false;
  }
  return false;
}

bool TAEHoggetto::SameStyleAttributes(const TAEHoggetto& other) const {
  if (kind_ != TOggettiHel::stileParagrafo || other.kind_ != TOggettiHel::stileParagrafo) return false;
  if (IsDeleted() || other.IsDeleted()) return false;
  std::uint8_t a[rec::style::AttributeBytes];
  std::uint8_t b[rec::style::AttributeBytes];
  record_.copyOut(rec::style::Attributes, rec::style::AttributeBytes, a);
  other.record_.copyOut(rec::style::Attributes, rec::style::AttributeBytes, b);
  return std::equal(a, a + rec::style::AttributeBytes, b);
}
