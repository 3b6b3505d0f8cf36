#pragma once
// The 27 kinds of document objects and the 32-bit references between them.
//
// A reference keeps the kind byte in bits 24..31 and the slot index in bits
// 0..23; -1 is no object. Kind byte 0x6F addresses a page-local object of a page
// instance, 0xFF an object embedded in a page (its view's index). A dropped
// reference is written as ffffffff.

#include <cstdint>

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

// How an object of a kind counts as deleted.
enum class DeletedTest : std::uint8_t { Never, SubtypeIs, NameIsDash };

struct KindInfo {
  int recordSize;        // bytes saved per slot in the record area
  DeletedTest deleted;
  int deletedSubtype;    // for DeletedTest::SubtypeIs
  int newSubtype;        // subtype a new object gets from its defaults; -1 keeps the empty state
  int nameOffset;        // -1: no name field of its own
  int nameCapacity;      // characters
};

// The table of kinds; kinds outside 0..26 get the entry of `none`.
const KindInfo& KindInfoOf(int kind);

// Bytes saved for every slot of the kind (0 for kinds above 24).
int RecordSizeOfKind(int kind);

// Every object keeps this many record bytes in memory, whatever its kind.
constexpr int RecordMemorySize = 668;
