#include "document/prototype_files.h"

#include "foundation/little_endian.h"

#include <algorithm>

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
