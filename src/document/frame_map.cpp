/*
 * Converts a frame map between its bytes and a tree of FrameNode. The records stand depth first,
 * each naming its parent by Id; the reader rebuilds the nesting by recursion, and the writer walks
 * the tree in the same order and derives the parent links anew. The stream form puts a signature
 * and the record size before the records, and the file functions add opening and saving around
 * that form.
 */
#include "document/frame_map.h"

#include "foundation/little_endian.h"
#include "platform/save_file.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

// Counts the node itself too: a leaf gives 1, a root with two leaves 3. FrameRecordsBytes sizes
// its buffer by it.
int FrameNode::Count() const {
  int n = 1;
  for (const FrameNode& child : SubFrames) n += child.Count();
  return n;
}

QString FrameMapErrorText(FrameMapError error) {
  switch (error) {
    case FrameMapError::None: return {};
    case FrameMapError::Empty: return QStringLiteral("Mappa cornici vuota.");
    case FrameMapError::WrongSignature: return QStringLiteral("Formato file errato!");
    case FrameMapError::BadRecordSize: return QStringLiteral("Mappa cornici non valida: dimensione dei record errata.");
    case FrameMapError::Truncated: return QStringLiteral("Mappa cornici non valida: record incompleto.");
    case FrameMapError::Cycle:
      return QStringLiteral("Mappa cornici non valida: una cornice risulta contenuta in se stessa.");
    case FrameMapError::TooDeep: return QStringLiteral("Mappa cornici non valida: troppi livelli di cornici.");
    case FrameMapError::Unreadable: return QStringLiteral("Impossibile leggere la mappa cornici.");
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new error lacks its text.
  return {};
}

namespace {

// Reads the records of one map. Recursion is bounded by FrameMapMaxDepth.
class RecordReader {
 public:
  // The bytes are held by reference and must outlive the reader. The record size must be positive,
  // as ReadFrameRecords ensures: with 0 the position would never advance.
  RecordReader(const QByteArray& bytes, std::int64_t offset, std::int32_t recordSize)
      : bytes_(bytes), pos_(offset), recordSize_(recordSize) {}

  // The first record becomes the root whatever parent it names. Reading ends at the first record
  // that belongs to no open frame, and pos() then tells where the tree stopped.
  FrameMapError readTree(FrameNode& root) {
    if (!next(root.Record)) return FrameMapError::Truncated;
    std::vector<std::int32_t> path{root.Record.Id()};
    return readChildren(root, path);
  }
  std::int64_t pos() const { return pos_; }

 private:
  bool wholeRecordLeft() const { return bytes_.size() - pos_ >= recordSize_; }

  // The record at the position, without moving past it.
  bool peek(TFrameRecord& record) const {
    if (!wholeRecordLeft()) return false;
    // A record shorter than framerec::Size keeps the values of a new record in the part it lacks.
    // Of a longer one only the first framerec::Size bytes are taken, though the position still
    // moves by the full recordSize_.
    record = NewFrameRecord(0);
    const int taken = std::min<std::int32_t>(recordSize_, framerec::Size);
    std::copy_n(bytes_.constData() + pos_, taken, reinterpret_cast<char*>(record.bytes().data()));
    if (recordSize_ < framerec::Size) ApplyShortRecordRule(record);
    return true;
  }
  bool next(TFrameRecord& record) {
    if (!peek(record)) return false;
    pos_ += recordSize_;
    return true;
  }

  // `path` holds the Ids from the root down to `node`.
  FrameMapError readChildren(FrameNode& node, std::vector<std::int32_t>& path) {
    // A record with another parent ends the loop unconsumed, and the callers up the path test it
    // in turn. With Ids 1, 2, 3, 4 and parents -1, 1, 2, 1, record 4 ends the loops of 3 and 2 and
    // is then taken by 1. A remainder too short for a record also ends the loop, without an error.
    TFrameRecord record;
    while (peek(record) && record.ParentId() == node.Record.Id()) {
      // Only the ancestors are compared, so an Id repeated in another branch passes. A record with
      // Id 5 and parent 5 below frame 5 is refused.
      if (std::find(path.begin(), path.end(), record.Id()) != path.end()) return FrameMapError::Cycle;
      // The path includes the root, so the root counts as the first level.
      if (static_cast<int>(path.size()) >= FrameMapMaxDepth) return FrameMapError::TooDeep;
      pos_ += recordSize_;
      // The reference stays valid during the recursion, which adds to the child's own SubFrames
      // and not to this vector.
      FrameNode& child = node.SubFrames.emplace_back();
      child.Record = record;
      path.push_back(record.Id());
      const FrameMapError error = readChildren(child, path);
      path.pop_back();
      if (error != FrameMapError::None) return error;
    }
    return FrameMapError::None;
  }

  const QByteArray& bytes_;
  std::int64_t pos_;
  std::int32_t recordSize_;
};

// Works on a copy of the record, so the parent and the sub-frame flag come from the tree's shape
// while the node keeps its own. The Ids are written as they stand: two frames with one Id on the
// same path would be refused as a cycle on reading.
void appendRecords(QByteArray& out, const FrameNode& node, std::int32_t parentId) {
  TFrameRecord record = node.Record;
  record.SetParentId(parentId);
  record.SetHasSubFrames(node.HasSubFrames() ? 1 : 0);
  out.append(reinterpret_cast<const char*>(record.bytes().data()), framerec::Size);
  for (const FrameNode& child : node.SubFrames) appendRecords(out, child, record.Id());
}

// A short write and the -1 of a failed one both compare unequal.
bool writeAll(QIODevice& out, const QByteArray& bytes) { return out.write(bytes) == bytes.size(); }

} // namespace

FrameMapResult ReadFrameRecords(const QByteArray& bytes, std::int32_t recordSize, std::int64_t offset) {
  FrameMapResult result;
  // An offset outside the bytes counts as their end and so gives Empty, unless the record size is
  // bad, which is reported first.
  if (offset < 0 || offset > bytes.size()) offset = bytes.size();
  if (recordSize <= 0) {
    result.error = FrameMapError::BadRecordSize;
    return result;
  }
  if (offset == bytes.size()) {
    result.error = FrameMapError::Empty;
    return result;
  }
  RecordReader reader(bytes, offset, recordSize);
  FrameNode root;
  result.error = reader.readTree(root);
  // A tree read only in part is dropped: on an error root stays unset.
  if (result.error == FrameMapError::None) {
    result.root = std::move(root);
    result.consumed = reader.pos() - offset;
  }
  return result;
}

FrameMapResult ReadFrameMapStream(const QByteArray& bytes) {
  FrameMapResult result;
  if (bytes.isEmpty()) {
    result.error = FrameMapError::Empty;
    return result;
  }
  std::int32_t signature = 0, recordSize = 0;
  if (!LE32At(bytes, 0, signature) || signature != FrameMapSignature) {
    result.error = FrameMapError::WrongSignature;
    return result;
  }
  if (!LE32At(bytes, 4, recordSize)) {
    result.error = FrameMapError::Truncated;
    return result;
  }
  result = ReadFrameRecords(bytes, recordSize, FrameMapHeadSize);
  // Empty is kept for a stream of no bytes at all; a head with no record after it is a truncated
  // map.
  if (result.error == FrameMapError::Empty) result.error = FrameMapError::Truncated;
  // The records were counted from the end of the head, while the caller's count starts at the
  // signature.
  if (result.root) result.consumed += FrameMapHeadSize;
  return result;
}

QByteArray FrameRecordsBytes(const FrameNode& root) {
  QByteArray out;
  out.reserve(root.Count() * framerec::Size);
  appendRecords(out, root, -1);
  return out;
}

// States the full record size, so a map read from shorter records is written back with full ones.
QByteArray FrameMapStreamBytes(const FrameNode& root) {
  QByteArray out;
  AppendLE32(out, FrameMapSignature);
  AppendLE32(out, framerec::Size);
  out.append(FrameRecordsBytes(root));
  return out;
}

bool WriteFrameRecords(QIODevice& out, const FrameNode& root) { return writeAll(out, FrameRecordsBytes(root)); }

bool WriteFrameMapStream(QIODevice& out, const FrameNode& root) { return writeAll(out, FrameMapStreamBytes(root)); }

FrameMapResult LoadFrameMapFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    FrameMapResult result;
    result.error = FrameMapError::Unreadable;
    return result;
  }
  return ReadFrameMapStream(file.readAll());
}

// QSaveFile writes to a temporary file, so a failure before the commit leaves the file at the path
// as it was.
bool SaveFrameMapFile(const QString& path, const FrameNode& root) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!WriteFrameMapStream(file, root)) {
    file.cancelWriting();
    return false;
  }
  return platform::commitWhole(file);
}
