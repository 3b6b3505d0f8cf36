/*
 * Reads and writes the file list that opens a prototype's content block, and uses the definitions
 * behind it to find which values of an item refer to objects. PrototypeItemRefs relies on
 * ReadPrototypeFileList for the place where the definitions start.
 */
#include "document/prototype_files.h"

#include "document/custom_properties.h"
#include "foundation/little_endian.h"

#include <algorithm>
#include <map>
#include <string>

PrototypeFileList ReadPrototypeFileList(const QByteArray& content) {
  PrototypeFileList list;
  ByteReader reader(content);
  std::int32_t n = 0;
  if (!reader.i32(n)) {
    list.definitions = content.size();
    return list;
  }
  list.fits = n >= 0 && n <= reader.remaining();
  list.definitions = list.fits ? reader.pos() + n : content.size();
  // Clamping bounds the loop whatever N says. In a 24-byte block, N = 10 fits and gives 2
  // references with definitions at 14; N = 100 doesn't fit, yet the 5 references present are still
  // read.
  const std::int64_t entries = std::clamp<std::int64_t>(n, 0, reader.remaining()) / 4;
  std::int32_t ref = 0;
  for (std::int64_t i = 0; i < entries && reader.i32(ref); ++i) list.refs.push_back(ref);
  return list;
}

QByteArray WritePrototypeFileList(const std::vector<std::int32_t>& refs) {
  QByteArray out;
  AppendLE32(out, static_cast<std::int32_t>(4 * refs.size()));
  for (const std::int32_t ref : refs) AppendLE32(out, ref);
  return out;
}

std::vector<PrototypeItemRef> PrototypeItemRefs(const QByteArray& prototypeContent, const PropLines& values) {
  std::vector<PrototypeItemRef> found;
  const PrototypeFileList list = ReadPrototypeFileList(prototypeContent);
  std::vector<TProp> definitions;
  if (!list.fits || !ReadPropDefinitions(prototypeContent, list.definitions, definitions)) return found;
  // Names are lowered on both sides to match regardless of case; emplace keeps the first of two
  // equal names.
  std::map<std::string, int> rowKinds;
  for (const TProp& definition : definitions) rowKinds.emplace(LowerPropName(definition.name), definition.kind);
  for (std::size_t p = 0; p < values.PairCount(); ++p) {
    // Lines come in pairs, name at 2p and value at 2p + 1; the value's line is what gets reported.
    const auto row = rowKinds.find(LowerPropName(values.lines[2 * p]));
    if (row == rowKinds.end() || !PropKindIsReference(row->second)) continue;
    if (const std::optional<std::int32_t> ref = ParsePropInt(values.lines[2 * p + 1]))
      found.push_back({2 * p + 1, row->second, *ref});
  }
  return found;
}
