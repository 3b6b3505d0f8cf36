#pragma once
// The layout of an attribute block (AttrBlock): int32 N, N bytes of a leading
// part that belongs to the kind (a page keeps its key there, a floating picture
// instance its 20 bytes of placement), then the attribute text, name="value"
// pairs. N comes from a file and is not trusted.

#include <QByteArray>
#include <cstdint>

// N, or -1 when the block is too short to hold it.
std::int64_t AttrLeadLength(const QByteArray& block);
// Where the attribute text begins: after N and the leading part; the end of the
// block when N is negative or runs past it (there is no text then).
qsizetype AttrTextStart(const QByteArray& block);
