#pragma once
// The 27 kinds of document objects, the 32-bit references between them, and
// the one table of what each kind is: its record, its blocks, its names, the
// record fields that hold references and pictures (and which passes read them:
// the reference searches, page instances, text fragments, picture clips), the
// sets of kinds treated alike, and what the program shows of a kind (its
// status text, its marker icon, its list icon, its element name). The document
// layer, the editor, the main window, and the exporters and the reader after
// them ask the table ("does this kind belong to its page?", "which fields lead
// to links?") instead of listing kinds. A switch over kinds stays only where
// each kind does genuinely different work (defaults, upgrades, descriptions,
// equality); such a switch names every kind and has no default, so that the
// compiler points at it when a kind is added.
//
// A reference keeps the kind byte in bits 24..31 and the slot index in bits
// 0..23; -1 is no object. Kind byte 0x6F addresses a page-local object of a page
// instance, 0xFF an object embedded in a page (its view's index). A dropped
// reference is written as ffffffff.

#include <cstdint>
#include <span>

enum class TOggettiHel : std::uint8_t {
  testoHtml = 0,
  internetLink = 1,
  zipLink = 2,
  genLink = 3,
  keyword = 4,
  immagine = 5,
  mappaClic = 6,
  programma = 7,
  tabellaHtml = 8,
  mappaFrame = 9,
  speclink = 10,
  shortObj = 11,
  custom = 12,
  dbloc = 13,
  spazio4 = 14,
  spazio5 = 15,
  immagineNew = 16,
  stileParagrafo = 17,
  fontFace = 18,
  formato = 19,
  inputStat = 20,
  inputDin = 21,
  bottoneCGI = 22,
  inizioForm = 23,
  multiMedia = 24,
  none = 25,
  testoHtmlRtf = 26,
};

constexpr int KindCountAll = 27;  // kind lists 0..26

using ObjectRef = std::int32_t;
constexpr ObjectRef NoRef = -1;
constexpr std::uint8_t LocalKindByte = 0x6F;
constexpr std::uint8_t EmbeddedKindByte = 0xFF;

constexpr ObjectRef MakeRef(int kind, int index) {
  return static_cast<ObjectRef>((static_cast<std::uint32_t>(kind & 0xFF) << 24) |
                                (static_cast<std::uint32_t>(index) & 0xFFFFFFu));
}
constexpr int RefKind(ObjectRef ref) { return static_cast<int>((static_cast<std::uint32_t>(ref) >> 24) & 0xFF); }
constexpr int RefIndex(ObjectRef ref) { return static_cast<int>(static_cast<std::uint32_t>(ref) & 0xFFFFFFu); }

constexpr int KindOrdinal(TOggettiHel kind) { return static_cast<int>(kind); }
// The kind lists that code names most often.
constexpr int PageKind = KindOrdinal(TOggettiHel::testoHtml);
constexpr int StyleKind = KindOrdinal(TOggettiHel::stileParagrafo);
constexpr int KeywordKind = KindOrdinal(TOggettiHel::keyword);
constexpr int CustomKind = KindOrdinal(TOggettiHel::custom);
constexpr int PictureKind = KindOrdinal(TOggettiHel::immagine);
constexpr int PlaceholderKind = KindOrdinal(TOggettiHel::shortObj);
constexpr int TableKind = KindOrdinal(TOggettiHel::tabellaHtml);
constexpr int FileKind = KindOrdinal(TOggettiHel::genLink);

// The kinds whose objects a reference can name: 0 to 24 (none and the
// not-yet-given kind have none).
constexpr bool IsObjectKind(int kind) { return kind >= 0 && kind < KindOrdinal(TOggettiHel::none); }

// The bytes of an object's record as code reads and writes them, whatever its
// kind (ObjectRecord keeps only those the kind uses).
constexpr int RecordMemorySize = 668;

// How an object of a kind counts as deleted.
enum class DeletedTest : std::uint8_t { Never, SubtypeIs, NameIsDash };

// Where a kind keeps the position and size of its two data blocks in its
// record; -1: no such block.
struct BlockLocation {
  int contentPos = -1;
  int contentSize = -1;
  bool contentSize16 = false;  // the content size is an int16
  int contentPresent = -1;     // an int32 that is 0 when there is no content
  int attrPos = -1;
  int attrSize = -1;
};

// What DataSize reports for a kind.
enum class DataSizeRule : std::uint8_t {
  None,                    // 0
  Content,                 // the content in memory (text committed since the last save), else
                           // the content size of the block table
  ContentField,            // the int32 of the content-size field as it stands
  MemoryElseContentField,  // the content in memory, else the content-size field
  ContentAndAttributes,    // content size plus attribute size (fields)
};

// What a view stores back into its object before a page is committed.
enum class ViewState : std::uint8_t {
  None,             // the kind has no view with an index on a page
  CellBackgrounds,  // a table view: its cell backgrounds
  Object,           // every other view: its state
};

// The sets of kinds that the document treats alike.
enum class KindFlag : std::uint32_t {
  // Referenced through the document by a page instance (kind bytes 0 to 7:
  // pages, links, files, keywords, pictures, programs).
  ResolvedThroughInstance = 1u << 0,
  // A link run of the text may name it (page, internet link, zip link, file).
  LinkRunTarget = 1u << 1,
  // Where links lead, as the exporters follow them (page, internet link, file).
  LinkedTarget = 1u << 2,
  // Unregistered, it lives in a page instance's local list; nested references
  // to it are copied for the instance (internet link, special link, marker).
  PageLocal = 1u << 3,
  // A page instance binds its markers to private copies.
  BoundInInstance = 1u << 4,
  // Of those, the ones bound as page-local links (the rest are embedded
  // copies); committing registers them again.
  BoundAsLocal = 1u << 5,
  // Belongs to the one page whose text embeds it: cleared with that page.
  PageOwned = 1u << 6,
  // Its marker is examined when Auto-import links are resolved.
  AutoImportExamined = 1u << 7,
  // In the first markup its marker is content of the paragraph.
  FirstFormatContent = 1u << 8,
  // In the first markup its marker is a link (no font change goes before it).
  FirstFormatLink = 1u << 9,
  // Its content is a carried file, left in the open document file and read
  // when needed; file names are unique among these kinds.
  CarriedFile = 1u << 10,
  // A file object, as prototype file lists name them.
  FileObject = 1u << 11,
  // Its data may stand in an external file instead of a content block.
  ExternalData = 1u << 12,
  // A picture or a picture instance: has a picture of its own to cache.
  ShowsPicture = 1u << 13,
  // A form field: its extent is 2 pixels taller than its view.
  FormField = 1u << 14,
  // Its attribute block holds no attribute text (a prototype keeps its
  // definitions' values there).
  NoAttributeText = 1u << 15,
  // Made only by files of the first version, and replaced while such a file
  // loads (zip link, clickable picture); references to it are remapped.
  FirstVersionOnly = 1u << 16,
  // A link object that a text fragment or a picture clip carries as a target
  // (internet link, special link).
  CarriedLink = 1u << 17,
  // An object that a text fragment carries as a support object, filed into
  // the receiving document or matched with an equal one there (picture,
  // clickable picture, paragraph style, the file a media object plays).
  FragmentSupport = 1u << 18,
  // In the first markup its marker names a picture, which the upgrade shows
  // through an instance of its own (picture, clickable picture).
  FirstFormatPicture = 1u << 19,
};

constexpr std::uint32_t operator|(KindFlag a, KindFlag b) {
  return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b);
}
constexpr std::uint32_t operator|(std::uint32_t a, KindFlag b) { return a | static_cast<std::uint32_t>(b); }

// --- reference fields -------------------------------------------------------

// What a reference field holds, and so which references it is compared with.
enum class RefHolds : std::uint8_t {
  Link,          // a whole reference (pages, links, other objects)
  PictureIndex,  // a picture index; a value above 0xFFFFFF is a whole reference
  PictureLow24,  // a picture index or reference, compared by its low 24 bits
  PictureSlot,   // a picture index, compared as it stands
  TablePicture,  // the kind byte 3 in front of a picture index
  KeywordIndex,  // a keyword index
  PageIndex,     // a page index (a value with a kind byte names no page)
  // References kept in a data block rather than a field:
  PageMarkup,         // the object markers of a page's text
  TablePictureList,   // a table's content: int32 TablePicture values
  PrototypeFileList,  // a prototype's file objects (prototype_files.h)
  ItemProperties,     // a prototype item's page, picture and file properties
};

// When a field counts.
enum class RefWhen : std::uint8_t { Always, Subtype, NotSubtype, Floating };

// The passes over an object's references; a field names the passes that read it.
enum RefPass : std::uint16_t {
  PassUses = 1u << 0,        // TAEHoggetto::UsesRef
  PassDrop = 1u << 1,        // TAEHoggetto::DropRef
  PassCollect = 1u << 2,     // TAEHoggetto::CollectLinkedRefs
  PassInstance = 1u << 3,    // nested references of page-instance copies (built and committed)
  PassAutoImport = 1u << 4,  // references resolved in place for Auto-import links
  PassClear = 1u << 5,       // special links cleared together with the object
  // A text fragment (and a picture clip) carries what the field names: a link
  // object as a target, a picture as a support object. PassCarry in either
  // mode; PassCarryToOther only into another document.
  PassCarry = 1u << 6,
  PassCarryToOther = 1u << 7,
  // A pasted fragment's copy of the object has the field translated to the
  // objects filed for the fragment.
  PassTranslate = 1u << 8,
  // A link carried by a fragment or a clip brings along the link this field
  // names (a special link's target), and a paste leads it to that link's copy.
  PassLinkChain = 1u << 9,
};

struct RefField {
  RefHolds holds;
  int offset = 0;  // record offset (fields only)
  int count = 1;   // entries of a repeated field ...
  int stride = 4;  // ... this many bytes apart
  RefWhen when = RefWhen::Always;
  int subtype = 0;  // for RefWhen::Subtype and NotSubtype
  int usesCode = 0;  // what UsesRef answers for a match
  // A special link found here stands for its target page when it is a page
  // link (subtype 1), and for nothing otherwise.
  bool pageLinkRule = false;
  std::uint16_t passes = 0;
  // An entry whose int32 this many bytes after its reference holds
  // NoLinkMark names nothing (a picture zone without a link keeps 0, the
  // first page's reference, there); -1: every entry counts.
  int noLinkMarkAt = -1;
};

inline constexpr std::int32_t NoLinkMark = 1;

constexpr bool IsBlockRef(RefHolds holds) { return holds >= RefHolds::PageMarkup; }

// --- picture fields ---------------------------------------------------------------

constexpr bool IsPictureField(RefHolds holds) {
  return holds == RefHolds::PictureIndex || holds == RefHolds::PictureLow24 || holds == RefHolds::PictureSlot ||
         holds == RefHolds::TablePicture;
}

// The reference of the picture that a picture field holding `value` names
// (NoRef: none), read as the field's encoding says; every reader of a picture
// field decodes it here.
constexpr ObjectRef PictureFieldRef(RefHolds holds, std::int32_t value) {
  constexpr int picture = KindOrdinal(TOggettiHel::immagine);
  if (value < 0) return NoRef;
  switch (holds) {
    case RefHolds::PictureIndex: return value > 0xFFFFFF ? value : MakeRef(picture, value);
    case RefHolds::PictureLow24: return MakeRef(picture, RefIndex(value));
    case RefHolds::PictureSlot: return value <= 0xFFFFFF ? MakeRef(picture, value) : NoRef;
    case RefHolds::TablePicture:
      return RefKind(value) == KindOrdinal(TOggettiHel::genLink) ? MakeRef(picture, RefIndex(value)) : NoRef;
    default: return NoRef;  // not a picture field
  }
}

// A picture field that held `value`, rewritten to name the picture `ref` in
// the same form: an index stays an index, a whole reference a reference, the
// byte above a low-24-bit index and the kind byte of a table's code stay.
constexpr std::int32_t PictureFieldValue(RefHolds holds, std::int32_t value, ObjectRef ref) {
  switch (holds) {
    case RefHolds::PictureIndex: return value > 0xFFFFFF ? ref : RefIndex(ref);
    case RefHolds::PictureLow24:
      return static_cast<std::int32_t>((static_cast<std::uint32_t>(value) & 0xFF000000u) |
                                       static_cast<std::uint32_t>(RefIndex(ref)));
    case RefHolds::PictureSlot: return RefIndex(ref);
    case RefHolds::TablePicture: return MakeRef(KindOrdinal(TOggettiHel::genLink), RefIndex(ref));
    default: return value;  // not a picture field
  }
}

// --- what the program shows of a kind --------------------------------------------

// The icon of an object in the object lists.
enum class ListIcon : std::uint8_t {
  Plain,      // the plain icon
  None,       // no icon
  Page,       // the icon of text files; listed with the document, its page index as well
  Address,    // by its address (a web page, a mail, a file transfer); added on its own, a hypertext link
              // shows the document's icon and its title
  FileName,   // the icon of its file's type
  Prototype,  // the icon of settings files
  DataBlock,  // the icon of data sources, the plain one when it was added on its own
};

// Where the name of an object's element in an exported page comes from.
enum class ElementNameFrom : std::uint8_t { None, LoweredName, NameAttribute };
struct ElementName {
  ElementNameFrom from = ElementNameFrom::None;
  // For an empty name: this + the view's undo index; nullptr: the name stays empty.
  const char* fallback = nullptr;
};

// The frame set's menu that a marker view of the kind offers.
enum class MarkerMenu : std::uint8_t {
  None,
  Comment,    // the comment menu; launchers and anchors are listed with their page
  Input,      // the menu of form elements, with the kind menu
  FormStart,  // the menu of form starts, with the kind menu
};

// What the main window's status bar says of a selected view of the kind.
struct StatusText {
  const char* text = nullptr;  // UTF-8; nullptr: nothing
  bool notOnMarker = false;    // nothing either when the object shows as a marker
};

// --- the table ------------------------------------------------------------------

struct KindInfo {
  int recordSize;        // bytes saved per slot in the record area
  DeletedTest deleted;
  int deletedSubtype;    // for DeletedTest::SubtypeIs
  int newSubtype;        // subtype a new object gets from its defaults; -1 keeps the empty state
  int nameOffset;        // -1: no name field of its own
  int nameCapacity;      // characters
  // A stored record shorter than this has the layout of an older version and
  // is brought up to date on reading; 0: no older layout by size.
  int olderBelow;
  BlockLocation blocks;
  int stampOffset;       // int32 save counter of its last change; -1: the document's counter stands for it
  int fileNameOffset;    // string of the file it carries or starts; -1: none
  int fileNameCapacity;
  DataSizeRule dataSize;
  ViewState viewState;
  std::uint32_t flags;   // KindFlag bits
  std::span<const RefField> refs;  // in the order UsesRef asks them
  const RefField* aux = nullptr;   // the field AuxObject resolves; nullptr: none
  int replacedBy = -1;             // the kind that replaces a FirstVersionOnly kind on loading
  ListIcon listIcon = ListIcon::Plain;
  ElementName elementName{};
  MarkerMenu markerMenu = MarkerMenu::None;
  StatusText status{};

  bool Has(KindFlag flag) const { return (flags & static_cast<std::uint32_t>(flag)) != 0; }
};

// The table of kinds; kinds outside 0..26 get the entry of `none`. Looked
// up a few times for every object a load makes: inline.
extern const KindInfo KindInfoTable[KindCountAll];
inline const KindInfo& KindInfoOf(int kind) {
  if (kind < 0 || kind >= KindCountAll) return KindInfoTable[KindOrdinal(TOggettiHel::none)];
  return KindInfoTable[kind];
}
inline bool KindHas(int kind, KindFlag flag) { return KindInfoOf(kind).Has(flag); }

// Bytes saved for every slot of the kind (0 for kinds above 24).
inline int RecordSizeOfKind(int kind) { return KindInfoOf(kind).recordSize; }

// The name of the icon a marker view shows for an object of the kind and
// subtype; nullptr: none.
const char* MarkerIconOfKind(int kind, int subtype);

// The view and printable classes of object_views.h that an object of the kind
// and subtype asks for.
enum class VisualClass;
enum class PrintualClass;
VisualClass VisualClassOfKind(int kind, int subtype);
PrintualClass PrintualClassOfKind(int kind, int subtype);
