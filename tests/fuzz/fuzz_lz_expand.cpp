// Arbitrary bytes as a file of an installation image: expansion must end, never
// put out more than the stated size, and copy a file that is not compressed as
// it stands.

#include "foundation/little_endian.h"
#include "installer/lz_expand.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer in;
  in.setData(input);
  in.open(QIODevice::ReadOnly);
  QByteArray output;
  QBuffer out(&output);
  out.open(QIODevice::WriteOnly);
  const LzExpansion result = LzExpand(in, out);
  check(result.written == output.size());
  if (!result.compressed) {
    check(result.ok);
    check(output == input);
  } else if (input.size() >= 14) {
    const std::int64_t stated = le::load32(input.constData() + 10);
    check(result.written <= stated);
    check(result.ok == (result.written == stated));
    // Every reference puts out at most 18 bytes for two bytes of input.
    check(result.written <= 18 * std::int64_t(input.size()));
  } else {
    check(!result.ok);
  }
  return 0;
}
