#pragma once
// The content block of a prototype (custom): int32 byte length N, then N / 4
// references of the file objects (genLink) it uses, 0 for none, then its
// property definitions (custom_properties.h). N comes from a file and is not
// trusted.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

struct PropLines;

struct PrototypeFileList {
  bool fits = false;              // N is not negative and lies inside the block
  std::vector<std::int32_t> refs;  // the entries that lie inside the block
  qsizetype definitions = 0;      // where the definitions start; the end of the block unless it fits
};

// The list of a content block; an empty list (not fitting) for a block shorter than 4 bytes.
PrototypeFileList ReadPrototypeFileList(const QByteArray& content);
// N and the references, as a content block begins.
QByteArray WritePrototypeFileList(const std::vector<std::int32_t>& refs);
// Where entry i stands in the content block.
constexpr qsizetype PrototypeFileEntryAt(std::size_t i) { return static_cast<qsizetype>(4 + 4 * i); }

// A value of an item of the prototype that names an object: its line in the
// item's PropValues block, the kind of its row (page, picture or album file)
// and the reference it holds.
struct PrototypeItemRef {
  std::size_t line = 0;
  int kind = 0;
  std::int32_t ref = 0;
};

// The values of `values` that name objects, read against the definitions of
// the prototype's content block: a row of a reference kind whose value is a
// number. None when the block's file list does not fit.
std::vector<PrototypeItemRef> PrototypeItemRefs(const QByteArray& prototypeContent, const PropLines& values);
