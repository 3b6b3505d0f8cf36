/*
 * Keeps the per-kind rules of document objects as constant tables, so that other code can look a
 * rule up instead of branching on the kind. KindInfoTable holds one row per kind and draws
 * together the reference lists, auxiliary fields and block layouts defined ahead of it. A
 * reference entry names a field, an optional condition and the passes that read it; a field whose
 * rule differs by pass or subtype has several entries that do not overlap. Two smaller tables map
 * a kind and a subtype range to a view, a printable and a marker icon, and the lookup functions at
 * the end scan them, giving None or null when no row fits. The tables are constexpr, so lookups
 * change no state and need no set-up call.
 */
#include "document/object_kinds.h"

#include "document/object_views.h"
#include "document/record_layout.h"

#include <cstddef>
#include <iterator>

namespace {

using K = KindFlag;

// --- reference fields, kind by kind ----------------------------------------------
//
// The passes that read a field differ where the object's rules differ: a
// special link's target counts for the searches only in a page link, yet a
// page instance copies whatever a special link names; the floating link of a
// picture instance is searched and dropped always, but followed by instances
// and the Auto-import resolution only while the instance is free-placed; an
// input field's picture is a use only in a floating frame, but is dropped from
// every input field. Text fragments carry the links of embedded objects in
// either mode but their pictures, and a button's target, only into another
// document; a table's pictures travel with its cells, so its fields are only
// translated.

constexpr std::uint16_t Find = PassUses | PassDrop;
// For references that the collecting pass must follow as well. In the lists below it goes with
// links, page markup, prototype files and item properties, while plain picture fields stay with
// Find.
constexpr std::uint16_t FindCollect = PassUses | PassDrop | PassCollect;
// Carrying and translating are paired, so that a reference taken along in a fragment is also
// renumbered. PassTranslate can stand without a carry bit, as in TableRefs, but here no carry bit
// stands without PassTranslate. The masks are 16 bits wide: a pass bit above that range would be
// cut off by this conversion without an error.
constexpr std::uint16_t Carried = PassCarry | PassTranslate;
// The narrower form of Carried: PassCarry is left out, so an entry with this mask is carried only
// when the fragment goes into another document.
constexpr std::uint16_t CarriedToOther = PassCarryToOther | PassTranslate;
// A picture that the searches find and fragments carry into another document.
constexpr std::uint16_t FindCarried = Find | CarriedToOther;

// None of these entries has an instance, carry or translate bit, so those passes leave a page's
// own fields alone. Keywords covers KeywordCount slots from its offset on, whereas PageMarkup
// gives no offset because its references lie in the markup and not in a record field. Header and
// footer share usesCode 4, and keywords and markup share 1, so the code alone does not tell which
// of the two held the reference.
constexpr RefField PageRefs[] = {
    {.holds = RefHolds::PictureIndex, .offset = rec::page::BackgroundPicture, .usesCode = 2, .passes = Find},
    {.holds = RefHolds::Link, .offset = rec::page::NextSlide, .usesCode = 5, .passes = FindCollect},
    {.holds = RefHolds::Link, .offset = rec::page::HeaderPage, .usesCode = 4, .passes = FindCollect},
    {.holds = RefHolds::Link, .offset = rec::page::FooterPage, .usesCode = 4, .passes = FindCollect},
    {.holds = RefHolds::KeywordIndex,
     .offset = rec::page::Keywords,
     .count = rec::page::KeywordCount,
     .usesCode = 1,
     .passes = Find},
    {.holds = RefHolds::PageMarkup, .usesCode = 1, .passes = FindCollect},
};

// The first entry is a picture in the record itself; the second gives no offset, since a list has
// no single field to point at. Both report usesCode 3. Neither has PassCollect or a carry bit.
constexpr RefField TableRefs[] = {
    {.holds = RefHolds::TablePicture, .offset = rec::table::Picture, .usesCode = 3, .passes = Find | PassTranslate},
    {.holds = RefHolds::TablePictureList, .usesCode = 3, .passes = Find | PassTranslate},
};

// Both entries read the same Target, but their masks share no bit, so no pass meets the link
// twice. With subtype 1, the searches, the collecting pass and the Auto-import resolution use the
// first entry; with subtype 2 they find nothing, while the instance and link-chain passes still
// read the target through the second. The second has no usesCode because PassUses is not among its
// passes. A pass added to both would handle a subtype 1 target twice.
constexpr RefField SpeclinkRefs[] = {
    {.holds = RefHolds::Link,
     .offset = rec::speclink::Target,
     .when = RefWhen::Subtype,
     .subtype = 1,
     .usesCode = 10,
     .passes = FindCollect | PassAutoImport},
    {.holds = RefHolds::Link, .offset = rec::speclink::Target, .passes = PassInstance | PassLinkChain},
};

// Number is a link only in subtype 13. In the other subtypes no pass may treat it as a reference,
// which is why the single entry carries the condition for all its passes. The mask has neither
// PassLinkChain nor a to-other-document restriction, so the link is carried in either mode.
constexpr RefField ShortObjRefs[] = {
    {.holds = RefHolds::Link,
     .offset = rec::shortobj::Number,
     .when = RefWhen::Subtype,
     .subtype = 13,
     .usesCode = 12,
     .pageLinkRule = true,
     .passes = FindCollect | PassInstance | PassAutoImport | PassClear | Carried},
};

// A list of files has no fixed field, so no offset is given. Having no carry, translate or
// instance bit, these references are left to the searches and the collecting pass.
constexpr RefField CustomRefs[] = {
    {.holds = RefHolds::PrototypeFileList, .usesCode = 13, .passes = FindCollect},
};

// Picture appears twice because its reading depends on the pass: the searches take it as a
// PictureSlot, fragments as a PictureIndex. Find and CarriedToOther have no bit in common, so each
// pass knows one reading only. The Refs entry covers RefCount consecutive links with one rule, and
// all three searchable positions of the block report usesCode 16 or, for the fragment entry, no
// code at all.
constexpr RefField DblocRefs[] = {
    {.holds = RefHolds::PictureSlot, .offset = rec::dbloc::Picture, .usesCode = 16, .passes = Find},
    {.holds = RefHolds::Link,
     .offset = rec::dbloc::Refs,
     .count = rec::dbloc::RefCount,
     .usesCode = 16,
     .pageLinkRule = true,
     .passes = FindCollect | PassInstance | PassClear | Carried},
    // Fragments read the picture as any picture field: an index or a whole reference.
    {.holds = RefHolds::PictureIndex, .offset = rec::dbloc::Picture, .passes = CarriedToOther},
};

// The three pictures follow one rule, so a new picture field of this record would need its own
// entry with FindCarried. Zones are ZoneCount links lying ZoneStride apart, as each link is part
// of a larger zone entry; without the stride the second link would be read from inside the first
// zone. FloatingLink is split in two with disjoint masks: the searches, the collecting pass and
// PassClear read it unconditionally, while the instance, Auto-import and fragment passes read it
// under RefWhen::Floating.
constexpr RefField InstanceRefs[] = {
    {.holds = RefHolds::PictureIndex, .offset = rec::instance::Picture, .usesCode = 1, .passes = FindCarried},
    {.holds = RefHolds::PictureIndex, .offset = rec::instance::Picture5, .usesCode = 1, .passes = FindCarried},
    {.holds = RefHolds::PictureIndex, .offset = rec::instance::Rollover, .usesCode = 1, .passes = FindCarried},
    {.holds = RefHolds::Link,
     .offset = rec::instance::Zones,
     .count = rec::instance::ZoneCount,
     .stride = rec::instance::ZoneStride,
     .usesCode = 11,
     .pageLinkRule = true,
     .passes = FindCollect | PassInstance | PassAutoImport | PassClear | Carried,
     .noLinkMarkAt = 4},
    {.holds = RefHolds::Link,
     .offset = rec::instance::FloatingLink,
     .usesCode = 11,
     .pageLinkRule = true,
     .passes = FindCollect | PassClear},
    {.holds = RefHolds::Link,
     .offset = rec::instance::FloatingLink,
     .when = RefWhen::Floating,
     .passes = PassInstance | PassAutoImport | Carried},
};

// StatPicture is split between PassUses and PassDrop. For subtype 18 a use search reports the
// picture with code 8 and a drop clears it; for subtype 1 the search passes over it, yet the drop
// still reaches it through the last entry, which has no condition. The floating page is a link in
// subtype 18 alone. No entry has a carry, translate or instance bit.
constexpr RefField InputStatRefs[] = {
    {.holds = RefHolds::PictureLow24,
     .offset = rec::field::StatPicture,
     .when = RefWhen::Subtype,
     .subtype = 18,
     .usesCode = 8,
     .passes = PassUses},
    {.holds = RefHolds::Link,
     .offset = rec::field::StatFloatingPage,
     .when = RefWhen::Subtype,
     .subtype = 18,
     .usesCode = 8,
     .pageLinkRule = true,
     .passes = FindCollect},
    {.holds = RefHolds::PictureLow24, .offset = rec::field::StatPicture, .passes = PassDrop},
};

// The picture and the target share usesCode 9 but not their passes: only the target is collected,
// bound into instances, resolved by Auto-import and cleared. Its mask uses CarriedToOther where
// other links use Carried, so a fragment that stays in its document does not carry the target.
constexpr RefField ButtonRefs[] = {
    {.holds = RefHolds::PictureLow24,
     .offset = rec::field::ButtonPicture,
     .usesCode = 9,
     .passes = Find | CarriedToOther},
    {.holds = RefHolds::Link,
     .offset = rec::field::ButtonTarget,
     .usesCode = 9,
     .pageLinkRule = true,
     .passes = FindCollect | PassInstance | PassAutoImport | PassClear | CarriedToOther},
};

// A prototype item (subtype 6) names its prototype, and its properties lead
// further; other media name a file and a picture.
constexpr RefField MediaRefs[] = {
    {.holds = RefHolds::PictureLow24,
     .offset = rec::media::Picture,
     .when = RefWhen::NotSubtype,
     .subtype = 6,
     .usesCode = 7,
     .passes = Find | CarriedToOther},
    {.holds = RefHolds::Link,
     .offset = rec::media::Object,
     .when = RefWhen::NotSubtype,
     .subtype = 6,
     .usesCode = 14,
     .passes = FindCollect | CarriedToOther},
    {.holds = RefHolds::Link,
     .offset = rec::media::Object,
     .when = RefWhen::Subtype,
     .subtype = 6,
     .usesCode = 15,
     .pageLinkRule = true,
     .passes = Find | PassTranslate},
    {.holds = RefHolds::ItemProperties, .when = RefWhen::Subtype, .subtype = 6, .usesCode = 15, .passes = FindCollect},
};

// --- the fields AuxObject resolves ---------------------------------------------------
//
// A button's picture is read here as an index or a whole reference.

constexpr RefField PageAux{.holds = RefHolds::PictureIndex, .offset = rec::page::BackgroundPicture};
// Names the single picture of the record and not the picture list that TableRefs also knows. Like
// the other auxiliary fields it sets no passes, since it is reached through the aux pointer of its
// row and not through a pass.
constexpr RefField TableAux{.holds = RefHolds::TablePicture, .offset = rec::table::Picture};
// Of the three pictures in InstanceRefs only the first is the auxiliary one; Picture5 and Rollover
// are left out.
constexpr RefField InstanceAux{.holds = RefHolds::PictureIndex, .offset = rec::instance::Picture};
// Read as a PageIndex here, although InputStatRefs reads the same offset as a Link. The subtype
// condition is needed because this kind also covers ordinary input fields: for subtype 1, say, the
// field does not apply.
constexpr RefField FloatingFrameAux{.holds = RefHolds::PageIndex,
                                    .offset = rec::field::StatFloatingPage,
                                    .when = RefWhen::Subtype,
                                    .subtype = 18};
// Same offset as the picture in ButtonRefs, where the searches take the low 24 bits instead. A
// change to how the field is stored has to be made in both places.
constexpr RefField ButtonAux{.holds = RefHolds::PictureIndex, .offset = rec::field::ButtonPicture};
// Carries no subtype condition, so one entry serves prototype items and other media alike, where
// MediaRefs needs two for the different passes.
constexpr RefField MediaAux{.holds = RefHolds::Link, .offset = rec::media::Object};

// --- blocks ------------------------------------------------------------------------

constexpr BlockLocation NoBlocks{};
// The members are offsets of fields within the record, not positions of the blocks. A contentPos
// of 0 therefore means that the content position is stored at the very start of the record, not
// that there is no content. Kinds without a content block leave contentPos out.
constexpr BlockLocation PageBlocks{.contentPos = 0,
                                   .contentSize = rec::page::ContentSize,
                                   .attrPos = rec::page::AttrPos,
                                   .attrSize = rec::page::AttrSize};
// Used by both rows with 93-byte records, the older file kind and the one that replaces it, so a
// change here affects both. There is no attribute block.
constexpr BlockLocation FileBlocks{.contentPos = 0, .contentSize = rec::file::DataSize};
// Shared by the two picture kinds with 667-byte records, again without an attribute block.
constexpr BlockLocation PictureBlocks{.contentPos = 0, .contentSize = rec::picture::DataSize};
// The one layout that sets contentSize16 and contentPresent. Code that reads blocks must take both
// from here, because the size of a table's content has another width than in the other kinds and
// its presence has a field of its own.
constexpr BlockLocation TableBlocks{.contentPos = 0,
                                    .contentSize = rec::table::ContentSize,
                                    .contentSize16 = true,
                                    .contentPresent = rec::table::ContentPresent,
                                    .attrPos = rec::table::AttrPos,
                                    .attrSize = rec::table::AttrSize};
// Content only: no attribute offsets are given, so attributes must not be looked for in this kind.
constexpr BlockLocation FrameMapBlocks{.contentPos = 0, .contentSize = rec::framemap::ContentSize};
constexpr BlockLocation SpeclinkBlocks{.contentPos = 0,
                                       .contentSize = rec::speclink::ContentSize,
                                       .attrPos = rec::speclink::AttrPos,
                                       .attrSize = rec::speclink::AttrSize};
constexpr BlockLocation ShortObjBlocks{.contentPos = 0,
                                       .contentSize = rec::shortobj::ContentSize,
                                       .attrPos = rec::shortobj::AttrPos,
                                       .attrSize = rec::shortobj::AttrSize};
constexpr BlockLocation CustomBlocks{.contentPos = 0,
                                     .contentSize = rec::custom::ContentSize,
                                     .attrPos = rec::custom::AttrPos,
                                     .attrSize = rec::custom::AttrSize};
constexpr BlockLocation DblocBlocks{.contentPos = 0,
                                    .contentSize = rec::dbloc::ContentSize,
                                    .attrPos = rec::dbloc::AttrPos,
                                    .attrSize = rec::dbloc::AttrSize};
// Only attributes. With contentPos left at its default, the start of the record is not taken for a
// content position, as an explicit 0 would have it.
constexpr BlockLocation InstanceBlocks{.attrPos = rec::instance::AttrPos, .attrSize = rec::instance::AttrSize};
// Shares the ContentSize offset with InputDinBlocks but not the attribute offsets. The two records
// differ in length, 192 against 460 bytes, so the layouts cannot stand in for each other.
constexpr BlockLocation InputStatBlocks{.contentPos = 0,
                                        .contentSize = rec::field::ContentSize,
                                        .attrPos = rec::field::StatAttrPos,
                                        .attrSize = rec::field::StatAttrSize};
constexpr BlockLocation InputDinBlocks{.contentPos = 0,
                                       .contentSize = rec::field::ContentSize,
                                       .attrPos = rec::field::DinAttrPos,
                                       .attrSize = rec::field::DinAttrSize};
// Buttons and form starts have attributes but no content block, so both layouts leave the content
// members at their defaults.
constexpr BlockLocation ButtonBlocks{.attrPos = rec::field::ButtonAttrPos, .attrSize = rec::field::ButtonAttrSize};
constexpr BlockLocation FormBlocks{.attrPos = rec::field::FormAttrPos, .attrSize = rec::field::FormAttrSize};
// Both blocks are present here, and the row in KindInfoTable uses this layout for prototype items
// as well as other media, whatever the subtype.
constexpr BlockLocation MediaBlocks{.contentPos = 0,
                                    .contentSize = rec::media::ContentSize,
                                    .attrPos = rec::media::AttrPos,
                                    .attrSize = rec::media::AttrSize};

// --- the kinds ------------------------------------------------------------------------

constexpr std::uint32_t InInstance = K::ResolvedThroughInstance | K::LinkRunTarget;
// Bound into page instances as embedded copies, and belonging to their page.
constexpr std::uint32_t Embedded = K::BoundInInstance | K::PageOwned;

} // namespace

// Rows carry no kind of their own: the position is the kind's ordinal, so the order must follow
// TOggettiHel, and the four rows with recordSize 0 hold places that must not be removed. An extra
// row fails to compile, but a missing one shifts its successors silently. Where DeletedTest is
// SubtypeIs, newSubtype differs from deletedSubtype, or a fresh object would count as deleted. An
// offset of -1 means the record lacks that field. Names must fit: offset 5 plus capacity 127 gives
// 132 in a 133-byte record. The rows marked FirstVersionOnly name their successor in replacedBy.
constexpr KindInfo KindInfoTable[KindCountAll] = {
    {.recordSize = 292, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 3, .newSubtype = 0,
     .nameOffset = 5, .nameCapacity = 71, .olderBelow = 243, .blocks = PageBlocks,
     .stampOffset = rec::page::Stamp, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::Content, .viewState = ViewState::None,
     .flags = InInstance | K::LinkedTarget, .refs = PageRefs,
     .aux = &PageAux, .listIcon = ListIcon::Page},
    {.recordSize = 133, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 5, .newSubtype = 4,
     .nameOffset = 5, .nameCapacity = 127, .olderBelow = 0, .blocks = NoBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None,
     .flags = InInstance | K::LinkedTarget | K::PageLocal | K::BoundInInstance | K::BoundAsLocal |
              K::FirstFormatLink | K::CarriedLink,
     .refs = {},
     .listIcon = ListIcon::Address},
    {.recordSize = 93, .deleted = DeletedTest::Never, .deletedSubtype = 0, .newSubtype = -1,
     .nameOffset = 5, .nameCapacity = 78, .olderBelow = 93, .blocks = FileBlocks,
     .stampOffset = rec::file::Stamp, .fileNameOffset = rec::Name, .fileNameCapacity = rec::file::NameCapacity,
     .dataSize = DataSizeRule::ContentField, .viewState = ViewState::None,
     .flags = InInstance | K::CarriedFile | K::FileObject | K::FirstVersionOnly, .refs = {},
     .replacedBy = KindOrdinal(TOggettiHel::genLink)},
    {.recordSize = 93, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 5, .newSubtype = 4,
     .nameOffset = 5, .nameCapacity = 78, .olderBelow = 93, .blocks = FileBlocks,
     .stampOffset = rec::file::Stamp, .fileNameOffset = rec::Name, .fileNameCapacity = rec::file::NameCapacity,
     .dataSize = DataSizeRule::ContentField, .viewState = ViewState::None,
     .flags = InInstance | K::LinkedTarget | K::CarriedFile | K::FileObject | K::ExternalData | K::FirstFormatLink |
              K::FragmentSupport,
     .refs = {},
     .listIcon = ListIcon::FileName},
    {.recordSize = 80, .deleted = DeletedTest::NameIsDash, .deletedSubtype = 0, .newSubtype = -1,
     .nameOffset = 0, .nameCapacity = 79, .olderBelow = 0, .blocks = NoBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None,
     .flags = static_cast<std::uint32_t>(K::ResolvedThroughInstance), .refs = {},
     .listIcon = ListIcon::None},
    {.recordSize = 667, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 3, .newSubtype = 0,
     .nameOffset = 5, .nameCapacity = 71, .olderBelow = 667, .blocks = PictureBlocks,
     .stampOffset = rec::picture::Stamp, .fileNameOffset = rec::picture::FileName,
     .fileNameCapacity = rec::picture::FileNameCapacity,
     .dataSize = DataSizeRule::MemoryElseContentField, .viewState = ViewState::None,
     .flags = K::ResolvedThroughInstance | K::CarriedFile | K::ExternalData | K::ShowsPicture | K::FragmentSupport |
              K::FirstFormatPicture, .refs = {},
     .listIcon = ListIcon::FileName},
    {.recordSize = 667, .deleted = DeletedTest::Never, .deletedSubtype = 0, .newSubtype = -1,
     .nameOffset = -1, .nameCapacity = 0, .olderBelow = 0, .blocks = PictureBlocks,
     .stampOffset = rec::picture::Stamp, .fileNameOffset = rec::picture::FileName,
     .fileNameCapacity = rec::picture::FileNameCapacity,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None,
     .flags = K::ResolvedThroughInstance | K::CarriedFile | K::FirstVersionOnly | K::FragmentSupport |
              K::FirstFormatPicture, .refs = {},
     .replacedBy = KindOrdinal(TOggettiHel::immagine)},
    {.recordSize = 465, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 1, .newSubtype = -1,
     .nameOffset = 5, .nameCapacity = 75, .olderBelow = 0, .blocks = NoBlocks,
     .stampOffset = -1, .fileNameOffset = rec::program::FileName, .fileNameCapacity = rec::program::FileNameCapacity,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None,
     .flags = K::ResolvedThroughInstance | K::FirstFormatLink, .refs = {}},
    {.recordSize = 220, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 2,
     .nameOffset = -1, .nameCapacity = 0, .olderBelow = 220, .blocks = TableBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::CellBackgrounds,
     .flags = Embedded, .refs = TableRefs,
     .aux = &TableAux},
    {.recordSize = 112, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 1, .newSubtype = 2,
     .nameOffset = 5, .nameCapacity = 79, .olderBelow = 0, .blocks = FrameMapBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None,
     .flags = 0, .refs = {}},
    {.recordSize = 47, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = -1, .nameCapacity = 0, .olderBelow = 0, .blocks = SpeclinkBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None,
     .flags = Embedded | K::PageLocal | K::BoundAsLocal | K::AutoImportExamined | K::FirstFormatLink | K::CarriedLink,
     .refs = SpeclinkRefs},
    {.recordSize = 28, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = -1, .nameCapacity = 0, .olderBelow = 0, .blocks = ShortObjBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::Object,
     .flags = Embedded | K::PageLocal | K::AutoImportExamined | K::FirstFormatContent, .refs = ShortObjRefs,
     .markerMenu = MarkerMenu::Comment},
    {.recordSize = 80, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = 17, .nameCapacity = 40, .olderBelow = 0, .blocks = CustomBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::ContentAndAttributes, .viewState = ViewState::None,
     .flags = K::NoAttributeText | K::FragmentSupport, .refs = CustomRefs,
     .listIcon = ListIcon::Prototype},
    {.recordSize = 67, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 7,
     .nameOffset = 17, .nameCapacity = 15, .olderBelow = 0, .blocks = DblocBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::ContentAndAttributes, .viewState = ViewState::Object,
     .flags = Embedded, .refs = DblocRefs,
     .listIcon = ListIcon::DataBlock, .elementName = {ElementNameFrom::LoweredName, "element"}},
    {.recordSize = 0, .deleted = DeletedTest::Never, .deletedSubtype = 0, .newSubtype = -1,
     .nameOffset = -1, .nameCapacity = 0, .olderBelow = 0, .blocks = NoBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None, .flags = 0, .refs = {}},
    {.recordSize = 0, .deleted = DeletedTest::Never, .deletedSubtype = 0, .newSubtype = -1,
     .nameOffset = -1, .nameCapacity = 0, .olderBelow = 0, .blocks = NoBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None, .flags = 0, .refs = {}},
    {.recordSize = 553, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = 28, .nameCapacity = 32, .olderBelow = 0, .blocks = InstanceBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::Object,
     .flags = Embedded | K::AutoImportExamined | K::FirstFormatContent | K::ExternalData | K::ShowsPicture,
     .refs = InstanceRefs,
     .aux = &InstanceAux, .elementName = {ElementNameFrom::NameAttribute, nullptr}},
    {.recordSize = 103, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = 5, .nameCapacity = 32, .olderBelow = 0, .blocks = NoBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None,
     .flags = static_cast<std::uint32_t>(K::FragmentSupport), .refs = {}},
    {.recordSize = 38, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = 5, .nameCapacity = 32, .olderBelow = 0, .blocks = NoBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None, .flags = 0, .refs = {}},
    {.recordSize = 75, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = -1, .nameCapacity = 0, .olderBelow = 0, .blocks = NoBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None, .flags = 0, .refs = {}},
    {.recordSize = 192, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = 17, .nameCapacity = 79, .olderBelow = 0, .blocks = InputStatBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::Object,
     .flags = Embedded | K::AutoImportExamined | K::FirstFormatContent | K::FormField, .refs = InputStatRefs,
     .aux = &FloatingFrameAux, .elementName = {ElementNameFrom::LoweredName, "element"},
     .markerMenu = MarkerMenu::Input, .status = {"Elemento di modulo. ", true}},
    {.recordSize = 460, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = 17, .nameCapacity = 79, .olderBelow = 0, .blocks = InputDinBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::Object,
     .flags = Embedded | K::AutoImportExamined | K::FirstFormatContent | K::FormField, .refs = {},
     .elementName = {ElementNameFrom::LoweredName, "element"}, .markerMenu = MarkerMenu::Input,
     .status = {"Elemento dinamico di modulo. ", false}},
    {.recordSize = 203, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = 17, .nameCapacity = 79, .olderBelow = 195, .blocks = ButtonBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::Object,
     .flags = Embedded | K::AutoImportExamined | K::FirstFormatContent | K::FormField, .refs = ButtonRefs,
     .aux = &ButtonAux, .elementName = {ElementNameFrom::LoweredName, "element"},
     .status = {"Bottone di modulo. ", false}},
    {.recordSize = 364, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = 17, .nameCapacity = 255, .olderBelow = 0, .blocks = FormBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::Object,
     .flags = Embedded | K::AutoImportExamined | K::FirstFormatContent, .refs = {},
     .elementName = {ElementNameFrom::NameAttribute, "formstart"}, .markerMenu = MarkerMenu::FormStart,
     .status = {"Inizio modulo. ", false}},
    {.recordSize = 46, .deleted = DeletedTest::SubtypeIs, .deletedSubtype = 0, .newSubtype = 1,
     .nameOffset = -1, .nameCapacity = 0, .olderBelow = 0, .blocks = MediaBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::Object,
     .flags = Embedded | K::AutoImportExamined | K::FirstFormatContent, .refs = MediaRefs,
     .aux = &MediaAux, .status = {"Oggetto multimediale. ", false}},
    {.recordSize = 0, .deleted = DeletedTest::Never, .deletedSubtype = 0, .newSubtype = -1,
     .nameOffset = -1, .nameCapacity = 0, .olderBelow = 0, .blocks = NoBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None, .flags = 0, .refs = {}},
    {.recordSize = 0, .deleted = DeletedTest::Never, .deletedSubtype = 0, .newSubtype = -1,
     .nameOffset = -1, .nameCapacity = 0, .olderBelow = 0, .blocks = NoBlocks,
     .stampOffset = -1, .fileNameOffset = -1, .fileNameCapacity = 0,
     .dataSize = DataSizeRule::None, .viewState = ViewState::None, .flags = 0, .refs = {}},
};

namespace {

// --- views and printables ----------------------------------------------------------------

struct CounterpartRow {
  // Compared by ordinal in rowOf, so the rows need not follow the order of the enumeration.
  TOggettiHel kind;
  // Both ends are included; a single subtype is written with the same number twice, such as 5, 5.
  int firstSubtype;  // the subtypes firstSubtype..lastSubtype
  int lastSubtype;
  // View and printable stand in one row but are independent: a kind may be visible and have no
  // printable, as dbloc is.
  VisualClass view;
  PrintualClass printable;
};

// Together with AnySubtypeLast this covers 0 to 255 and not every int: a subtype of -1 matches no
// row, even one meant for any subtype.
constexpr int AnySubtypeFirst = 0;
constexpr int AnySubtypeLast = 255;

// The ranges of a kind do not overlap, so the order of rows has no effect here; keep it so when
// adding one. Gaps are meaningful. For shortObj, subtype 12 falls in 10..15 and gives BelPanel and
// Rectangle, 22 falls in 21..28 and gives BelPanel without a printable, and 16 falls between them
// and gives None for both. A kind without rows, such as genLink, likewise has neither view nor
// printable.
constexpr CounterpartRow Counterparts[] = {
    {TOggettiHel::tabellaHtml, AnySubtypeFirst, AnySubtypeLast, VisualClass::Table, PrintualClass::Table},
    {TOggettiHel::shortObj, 5, 5, VisualClass::BelPanel, PrintualClass::Rectangle},
    {TOggettiHel::shortObj, 10, 15, VisualClass::BelPanel, PrintualClass::Rectangle},
    {TOggettiHel::shortObj, 21, 28, VisualClass::BelPanel, PrintualClass::None},
    {TOggettiHel::dbloc, AnySubtypeFirst, AnySubtypeLast, VisualClass::Multimedia, PrintualClass::None},
    {TOggettiHel::multiMedia, AnySubtypeFirst, AnySubtypeLast, VisualClass::Multimedia, PrintualClass::Rectangle},
    {TOggettiHel::immagineNew, AnySubtypeFirst, AnySubtypeLast, VisualClass::Image, PrintualClass::Image},
    {TOggettiHel::inputStat, 1, 3, VisualClass::Edit, PrintualClass::Rectangle},
    {TOggettiHel::inputStat, 4, 4, VisualClass::Memo, PrintualClass::Rectangle},
    {TOggettiHel::inputStat, 5, 5, VisualClass::BelPanel, PrintualClass::None},
    {TOggettiHel::inputStat, 6, 6, VisualClass::RadioButton, PrintualClass::Rectangle},
    {TOggettiHel::inputStat, 7, 7, VisualClass::CheckBox, PrintualClass::Rectangle},
    {TOggettiHel::inputStat, 8, 8, VisualClass::ListBox, PrintualClass::Rectangle},
    {TOggettiHel::inputStat, 9, 9, VisualClass::ComboBox, PrintualClass::Rectangle},
    {TOggettiHel::inputStat, 18, 18, VisualClass::Floating, PrintualClass::Rectangle},
    {TOggettiHel::inputDin, 2, 2, VisualClass::Memo, PrintualClass::Rectangle},
    {TOggettiHel::inputDin, 6, 6, VisualClass::ListBox, PrintualClass::Rectangle},
    {TOggettiHel::inputDin, 7, 7, VisualClass::ComboBox, PrintualClass::Rectangle},
    {TOggettiHel::inputDin, 11, 12, VisualClass::BelPanel, PrintualClass::Rectangle},
    {TOggettiHel::bottoneCGI, AnySubtypeFirst, AnySubtypeLast, VisualClass::Button, PrintualClass::Rectangle},
    {TOggettiHel::inizioForm, AnySubtypeFirst, AnySubtypeLast, VisualClass::InizioForm, PrintualClass::Rectangle},
};

// --- marker icons ---------------------------------------------------------------------

struct MarkerIconRow {
  // Has the same first three members as CounterpartRow, by name, because rowOf reads them from
  // either type.
  TOggettiHel kind;
  int firstSubtype;
  int lastSubtype;
  // Points to a string literal, so it stays valid for the whole run and nobody frees it.
  const char* icon;
};

// The first row that covers kind and subtype gives the icon.
constexpr MarkerIconRow MarkerIcons[] = {
    {TOggettiHel::shortObj, 10, 10, "notepad"},
    {TOggettiHel::shortObj, 11, 11, "html"},
    {TOggettiHel::shortObj, 12, 12, "binary"},
    {TOggettiHel::shortObj, 13, 13, "lancia"},
    {TOggettiHel::shortObj, 14, 14, "ancora"},
    {TOggettiHel::shortObj, 21, 21, "imagelk"},
    {TOggettiHel::shortObj, 22, 22, "fogliolk"},
    {TOggettiHel::shortObj, 23, 23, "foglio"},
    {TOggettiHel::shortObj, 24, 24, "fond"},
    {TOggettiHel::shortObj, 25, 25, "xcoord"},
    {TOggettiHel::shortObj, 26, 26, "ycoord"},
    {TOggettiHel::shortObj, 27, 27, "par"},
    {TOggettiHel::shortObj, 28, 28, "fond"},
    {TOggettiHel::inputStat, AnySubtypeFirst, AnySubtypeLast, "hidden"},
    {TOggettiHel::inputDin, 11, 11, "dinlist"},
    {TOggettiHel::inputDin, AnySubtypeFirst, AnySubtypeLast, "dinhtml"},
    {TOggettiHel::inizioForm, AnySubtypeFirst, AnySubtypeLast, "iniziof"},
};

// Takes the array by reference, so its length N is deduced and a table can grow without a separate
// count. Any row type with kind, firstSubtype and lastSubtype will do. The result points into the
// constant table itself and is null when nothing matches; callers must test it before use.
template <typename Row, std::size_t N>
const Row* rowOf(const Row (&rows)[N], int kind, int subtype) {
  // Scans from the front and stops at the first hit, so a special row must stand before a general
  // one. In MarkerIcons, inputDin 11 gives "dinlist" because its row precedes the any-subtype row,
  // which gives "dinhtml" for the rest; swapped, "dinlist" would never be returned.
  for (const Row& row : rows) {
    // The kind arrives as a plain int, so the row's enumerator is turned into its ordinal for the
    // comparison. A number that belongs to no kind matches nothing and needs no range check.
    if (KindOrdinal(row.kind) == kind && subtype >= row.firstSubtype && subtype <= row.lastSubtype) return &row;
  }
  return nullptr;
}

// The view and printable lookups both go through here, so for the same arguments they read the
// same row and cannot disagree on which subtypes it covers.
const CounterpartRow* counterpartOf(int kind, int subtype) { return rowOf(Counterparts, kind, subtype); }

} // namespace


// A null result is normal, even for an object with a view: shortObj 15 has a BelPanel but no icon
// row. The reverse does not help either, as inputStat 1 gives "hidden" although its view is Edit.
// The caller must therefore decide from something other than the icon whether a marker is wanted.
const char* MarkerIconOfKind(int kind, int subtype) {
  const MarkerIconRow* row = rowOf(MarkerIcons, kind, subtype);
  return row ? row->icon : nullptr;
}

// None covers two cases that the caller cannot tell apart: a kind without any row, and a subtype
// outside the listed ranges, such as inputStat 10.
VisualClass VisualClassOfKind(int kind, int subtype) {
  const CounterpartRow* row = counterpartOf(kind, subtype);
  return row ? row->view : VisualClass::None;
}

// None can also come from a row that was found, as for inputStat 5, which has a BelPanel view.
// Having no printable therefore does not mean having no view, and the two functions have to be
// asked separately.
PrintualClass PrintualClassOfKind(int kind, int subtype) {
  const CounterpartRow* row = counterpartOf(kind, subtype);
  return row ? row->printable : PrintualClass::None;
}
