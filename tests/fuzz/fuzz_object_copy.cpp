// Arbitrary bytes as one object in the copy format (what undo steps, other
// documents and the clipboard hand over): the reader must refuse what it
// cannot take without crashing or allocating beyond the input, and an object
// it takes must come back the same through a second copy.

#include "document/document_object.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool sameBlock(const QByteArray* a, const QByteArray* b) { return (!a && !b) || (a && b && *a == *b); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  TAEHoggetto object;
  if (!object.LoadFromStream(in)) {
    check(!object.HasContent() && !object.HasAttrBlock());
    return 0;
  }
  check(in.pos() <= static_cast<qint64>(size));

  // The path is kept aside: written again, a path of an existing file would
  // bring that file's bytes in as the content.
  const QString path = object.ExternalPath();
  object.SetExternalPath(QString());
  QBuffer out;
  out.open(QIODevice::ReadWrite);
  object.SaveToStream(out);
  out.seek(0);
  TAEHoggetto again;
  check(again.LoadFromStream(out));
  check(out.atEnd());
  check(again.KindByte() == object.KindByte() && again.Index() == object.Index());
  check(again.Record() == object.Record());
  check(sameBlock(again.AttrBlock(), object.AttrBlock()));
  check(sameBlock(again.MemoryContent(), object.MemoryContent()));
  check(QString::fromUtf8(path.toUtf8()) == path);
  return 0;
}
