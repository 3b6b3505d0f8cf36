#pragma once
// Frame maps: a tree of frame records, and the byte formats that carry it.
//
//   frame-map stream, *.frm file:  int32 0x1234 | int32 record size | records
//   frame-map object's content:    records (the record size is in the object's
//                                  record, offset 89)
//
// The records of the whole tree follow one another in preorder: a frame, then
// each child followed by its own subtree, in child order. The tree is rebuilt
// from ParentId: after a record, every following record whose ParentId is the
// record's Id is a child; the first record that belongs elsewhere ends the
// subtree, and the first that belongs to no frame on the way ends the map
// (whatever follows it is not read).
//
// Maps are outside input. A record size of 0 or less is refused; a size above
// 58 reads the first 58 bytes of each record and skips the rest; a size below
// 58 reads an older record and widens it (ApplyShortRecordRule). A frame
// whose Id is that of one of its ancestors (a ParentId cycle) and a tree
// deeper than FrameMapMaxDepth are refused. Bytes after the last whole record
// that are too few for a record are not read.

#include "document/frame_record.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

constexpr std::int32_t FrameMapSignature = 0x1234;
constexpr int FrameMapHeadSize = 8;
// Frames nest at most this deep (the root is at depth 1).
constexpr int FrameMapMaxDepth = 64;

// One frame of a map and its child frames in order (first = top or left).
struct FrameNode {
  TFrameRecord Record;
  std::vector<FrameNode> SubFrames;

  bool HasSubFrames() const { return !SubFrames.empty(); }
  int Count() const;  // frames in the subtree, this one included
  bool operator==(const FrameNode& other) const = default;
};

enum class FrameMapError {
  None,
  Empty,           // no bytes at all
  WrongSignature,  // the stream does not begin with 0x1234
  BadRecordSize,   // 0 or less
  Truncated,       // less than one record
  Cycle,           // a frame is its own ancestor
  TooDeep,         // deeper than FrameMapMaxDepth
  Unreadable,      // the file could not be read
};

// The message shown for a map that was refused.
QString FrameMapErrorText(FrameMapError error);

struct FrameMapResult {
  std::optional<FrameNode> root;
  FrameMapError error = FrameMapError::None;
  // Bytes taken from the input, head included: where whatever follows the map
  // begins.
  std::int64_t consumed = 0;
};

// Records without a head (a frame-map object's content), read from `offset`.
FrameMapResult ReadFrameRecords(const QByteArray& bytes, std::int32_t recordSize, std::int64_t offset = 0);
// A frame-map stream or *.frm file: the head, then the records.
FrameMapResult ReadFrameMapStream(const QByteArray& bytes);

// The tree's records in preorder, 58 bytes each. Each record's ParentId and
// HasSubFrames are taken from the tree (the root's ParentId is -1); every
// other byte is written as held.
QByteArray FrameRecordsBytes(const FrameNode& root);
// The head (0x1234, 58) and the records.
QByteArray FrameMapStreamBytes(const FrameNode& root);
// Both write to a device; false when it did not take every byte.
bool WriteFrameRecords(QIODevice& out, const FrameNode& root);
bool WriteFrameMapStream(QIODevice& out, const FrameNode& root);

// *.frm files: a frame-map stream on disk. Saving replaces the file only once
// the whole stream is written, so a failed save leaves the old file whole.
FrameMapResult LoadFrameMapFile(const QString& path);
bool SaveFrameMapFile(const QString& path, const FrameNode& root);
