#pragma once
// The text fragment: a stretch of formatted text carried together with every
// document object that it embeds or that those objects refer to, so that it
// can be inserted into the same or another document. It is what the private
// clipboard formats hold (objects, and the picture copy of an image), what
// drag and drop carries from one text box to another, what the converters
// make of pasted text and RTF, and how whole pages are copied for templates,
// previews and printing. This file is the one definition of its layout, with
// its one reader and its one writer; collecting a box's selection into a
// fragment and inserting one into a box are text_fragment_transfer.h.
//
// Layout, little-endian, fields one after another; "object" is one document
// object in the object copy format (TAEHoggetto::SaveToStream):
//
//   int32  version          1; 3 for the picture copy of an image
//   int32  T                link targets, then T times:
//            int32  kind      internet link, special link or marker object
//            int32  ref       the object's page-local reference (kind byte
//                             0x6F) where it was copied; -1 when it had none
//            object
//   int32  S                support objects, then S times:
//            int32  kind      3 file, 5 picture, 6 picture map, 12 prototype,
//                             17 paragraph style
//            object
//   int32  O                embedded objects, then O times:
//            int32  kind
//            int32  index     the view index that the markup's "<$FF" tag
//                             of the object carries
//            object
//   int32  P                the number of paragraphs
//          P paragraphs of text markup written in mode 0
//   byte   0
//
// References inside the objects and the markup are those of the source; the
// receiver remaps them through the pairs (reference or index in the
// fragment, reference or index where the copy landed).
//
// A fragment is outside input: other programs can put the private clipboard
// formats on the clipboard. The reader weighs every count and size against
// what is left of the stream before it reads or allocates, and refuses a
// fragment that does not hold together as a whole.

#include "document/document_object.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QIODevice;

constexpr std::int32_t TextFragmentVersion = 1;
constexpr std::int32_t PictureFragmentVersion = 3;

// One entry of the three object sections.
struct FragmentEntry {
  std::int32_t Kind = 0;
  // Link targets: the object's page-local reference where it was copied.
  // Embedded objects: the view index its "<$FF" tag carries. Support objects
  // store none (-1).
  std::int32_t Key = NoRef;
  // The object written, or the one read (then it is Owned).
  const TAEHoggetto* Object = nullptr;
  // Set by the reader: the object as read, in no document yet; whoever
  // inserts the fragment takes it over.
  std::unique_ptr<TAEHoggetto> Owned;

  FragmentEntry() = default;
  FragmentEntry(std::int32_t kind, std::int32_t key, const TAEHoggetto* object)
      : Kind(kind), Key(key), Object(object) {}
  FragmentEntry(std::int32_t kind, std::int32_t key, std::unique_ptr<TAEHoggetto> owned)
      : Kind(kind), Key(key), Object(owned.get()), Owned(std::move(owned)) {}
};

struct TextFragment {
  std::int32_t Version = TextFragmentVersion;
  std::vector<FragmentEntry> Targets;
  std::vector<FragmentEntry> Supports;
  std::vector<FragmentEntry> Objects;
  std::int32_t ParagraphCount = 0;
  // The paragraphs' markup, without the closing 0 byte (bytes in the source
  // document's code page).
  std::string Markup;
};

// Writes the fragment at the stream's position. Entries without an object are
// left out (the counts say so); the markup ends at its first 0 byte, if any,
// because that byte ends the text for every reader.
void WriteTextFragment(QIODevice& stream, const TextFragment& fragment);
QByteArray TextFragmentBytes(const TextFragment& fragment);

enum class FragmentReadResult {
  Read,          // the whole fragment; the stream stands after its closing 0 byte
  OtherVersion,  // a version other than 1 or 3: only the version was read
  Damaged,       // truncated or not a fragment: nothing of it is kept
};

// Reads a fragment from the stream's position. Besides the sizes, a fragment
// holds together when each entry's object is of the kind the entry states,
// the markup ends in its 0 byte, and the paragraph count is not negative and
// not above the markup's bytes with that 0 byte.
FragmentReadResult ReadTextFragment(QIODevice& stream, TextFragment& fragment);
FragmentReadResult ReadTextFragment(const QByteArray& bytes, TextFragment& fragment);

// The messages of a fragment that cannot be inserted whole.
// "Errore leggendo dati da stream!": a damaged fragment, or a support object
// of a kind a fragment cannot carry.
QString FragmentStreamErrorMessage();
// "#12: Errore interno." and what the user should do, with the support
// address: a link target that could not be carried over.
QString FragmentInternalErrorMessage();
