// Arbitrary bytes as a frame-map stream (*.frm files, frame maps handed
// between frame sets, and, without the head, frame-map objects of a
// document): a refused map is refused with a reason; a map taken writes back
// to records that read as the same tree, writes its FRAMESET text, and every
// frame's children are arranged inside their room.

#include "document/frame_map.h"
#include "document/frameset_writer.h"
#include "editor/frame_arrangement.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkArrangement(const FrameNode& node) {
  if (node.SubFrames.empty()) return;
  std::vector<FrameSize> sizes;
  for (const FrameNode& child : node.SubFrames) sizes.push_back(FrameSize::Of(child.Record));
  for (int room : {0, 37, 1000}) {
    std::int64_t total = 0;
    for (const ArrangedFrame& f : ArrangeFrames(sizes, room)) {
      check(!f.extent || *f.extent >= 0);
      total += f.extent.value_or(0);
    }
    check(total <= room);
  }
  for (const FrameNode& child : node.SubFrames) checkArrangement(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const FrameMapResult map = ReadFrameMapStream(bytes);
  if (!map.root) {
    check(map.error != FrameMapError::None && !FrameMapErrorText(map.error).isEmpty());
    return 0;
  }
  check(map.consumed >= FrameMapHeadSize + 1 && map.consumed <= bytes.size());

  const QByteArray written = FrameMapStreamBytes(*map.root);
  check(written.size() == FrameMapHeadSize + map.root->Count() * 58);
  const FrameMapResult again = ReadFrameMapStream(written);
  check(again.root && again.consumed == written.size());
  check(FrameMapStreamBytes(*again.root) == written);

  // The text of the tree as written (where the root is a root: ParentId -1)
  // is the text of the records written.
  TNonVisCornice root;
  root.LoadFromNode(*again.root);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  std::int64_t count = 0;
  check(root.WriteFrameset(out, nullptr, count, nullptr));
  check(count == out.data().size());
  check(FramesetTextOfRecords(written.mid(FrameMapHeadSize), 58) == out.data());

  checkArrangement(*map.root);
  return 0;
}
