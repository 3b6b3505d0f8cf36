/*
 * Turns a tree of frame records into nested frameset text. ReadFrameRecords parses the bytes,
 * LoadFromNode copies the resulting tree into nodes linked to their parents, and WriteFrameset
 * walks these depth first, writing a node with children as a set and one without as a single
 * frame. If a converter is to look up pages, the root's Document must be set before loading, since
 * children copy the pointer when they are made.
 */
#include "document/frameset_writer.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"

#include <QBuffer>
#include <QIODevice>

#include <cstdio>

// Popping by hand fixes the order, which the vector's own destructor does not promise; each child
// empties its own list the same way.
TNonVisCornice::~TNonVisCornice() {
  while (!Children.empty()) Children.pop_back();
}

TNonVisCornice& TNonVisCornice::AddChild() {
  auto child = std::make_unique<TNonVisCornice>();
  child->ParentNode = this;
  child->Document = Document;
  Children.push_back(std::move(child));
  return *Children.back();
}

// Appends to whatever children the node already has, so load into a node without any.
void TNonVisCornice::LoadFromNode(const FrameNode& node) {
  Record = node.Record;
  // The parent's Record is set before its children load, so its Id is final here; the root keeps
  // the ParentId it was read with.
  if (ParentNode) Record.SetParentId(ParentNode->Record.Id());
  for (const FrameNode& sub : node.SubFrames) AddChild().LoadFromNode(sub);
}

FrameMapError TNonVisCornice::LoadFromStream(QIODevice& stream, std::int32_t recordSize) {
  const std::int64_t start = stream.pos();
  // Takes all the remaining bytes and seeks back afterwards, so the device must be seekable: from
  // position 100, three 58-byte records leave it at 274.
  const QByteArray rest = stream.readAll();
  const FrameMapResult map = ReadFrameRecords(rest, recordSize);
  if (!map.root) {
    stream.seek(start);
    return map.error;
  }
  stream.seek(start + map.consumed);
  LoadFromNode(*map.root);
  return FrameMapError::None;
}

std::string EscapeAttributeValue(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Each character is looked at once, so the ampersand of an added reference is not escaped again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

std::string sizeOf(const TFrameRecord& r) {
  switch (r.SizeKind()) {
    case 0: return std::to_string(r.SizePercent()) + "%";
    case 1: return std::to_string(r.SizePixels());
    case 2: return "*";
    default: return {};
  }
}

std::string hex8(std::int32_t value) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(value));
  return digits;
}

} // namespace

bool TNonVisCornice::WriteFrameset(QIODevice& stream, FramesetConverter* converter, std::int64_t& byteCount,
                                   std::vector<TAEHoggetto*>* pageList) {
  // A short write still counts the bytes that were taken, and its false result ends the whole
  // recursion.
  auto put = [&](const std::string& piece) {
    const qint64 written = stream.write(piece.data(), static_cast<qint64>(piece.size()));
    if (written > 0) byteCount += written;
    return written == static_cast<qint64>(piece.size());
  };

  if (!Children.empty()) {
    std::string line = "<FRAMESET ";
    if (Record.ParentId() != -1) line += "NAME=\"" + EscapeAttributeValue(Record.Name()) + "\" ";
    switch (Record.Position()) {
      case 1: case 4: case 5: line += "ROWS="; break;
      case 0: case 2: case 3: line += "COLS="; break;
      default: break;
    }
    for (std::size_t i = 0; i < Children.size(); ++i) {
      if (i > 0) line += ",";
      line += sizeOf(Children[i]->Record);
    }
    const std::string border = std::to_string(Record.BarWidth());
    line += " BORDER=" + border + " FRAMESPACING=" + border + " >\r\n";
    if (!put(line)) return false;
    for (const auto& child : Children) {
      if (!child->WriteFrameset(stream, converter, byteCount, pageList)) return false;
    }
    return put("</FRAMESET>\r\n");
  }

  std::string source;
  if (converter) {
    // Only the low 24 bits of PageRef serve as the ordinal: 0x01000005 looks up 5. Without a page
    // the converter is still asked for a name, but nothing is added to pageList.
    TAEHoggetto* page =
        Document ? aeh::ObjectAt(*Document, KindOrdinal(TOggettiHel::testoHtml), Record.PageRef() & 0xFFFFFF) : nullptr;
    source = converter->GetObjectFileName(page, 1);
    if (pageList && page) pageList->push_back(page);
  } else {
    // PageRef 5 gives "$00000005" and -1 gives "$ffffffff".
    source = "$";
    source += hex8(Record.PageRef());
  }
  std::string line = "<FRAME NAME=\"" + EscapeAttributeValue(Record.Name()) + "\" SRC=\"" +
                     EscapeAttributeValue(source) + "\" SCROLLING=";
  line += Record.Scrolling() != 0 ? "auto " : "no ";
  if (Record.Border() == 0) line += "FRAMEBORDER=no ";
  line += Record.Resizable() != 0 ? ">\r\n" : "NORESIZE>\r\n";
  return put(line);
}

QByteArray FramesetTextOfRecords(const QByteArray& records, std::int32_t recordSize) {
  const FrameMapResult map = ReadFrameRecords(records, recordSize);
  if (!map.root) return {};
  TNonVisCornice root;
  root.LoadFromNode(*map.root);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  std::int64_t count = 0;
  root.WriteFrameset(out, nullptr, count, nullptr);
  return out.data();
}
