#pragma once
// TNonVisCornice: a frame map as a tree without windows, for writing it as
// the HTML FRAMESET of a page (the HTML exporter) and as the frameset text
// that the document file keeps in front of a frame-map object's content.
//
//   <FRAMESET [NAME="name" ]COLS=30%,* BORDER=3 FRAMESPACING=3 >CR LF
//   <FRAME NAME="name" SRC="source" SCROLLING=auto [FRAMEBORDER=no ]>CR LF
//   </FRAMESET>CR LF
//
// A frame set lays its children out in rows when its own Position is 1, 4 or
// 5 and in columns when it is 0, 2 or 3. Names are escaped for a quoted
// attribute ("&", the double quote, "<" and ">").

#include "document/frame_map.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QIODevice;
class TAEHoggetto;
class TAEHset;

// What the HTML exporter tells the frameset writer: the file name under which
// it writes a page (mode 1 of its object file names). The exporter implements
// it; a nil page object asks for whatever the exporter gives for none.
class FramesetConverter {
 public:
  virtual ~FramesetConverter() = default;
  virtual std::string GetObjectFileName(TAEHoggetto* object, int mode) = 0;
};

class TNonVisCornice {
 public:
  TNonVisCornice() = default;
  TNonVisCornice(const TNonVisCornice&) = delete;
  TNonVisCornice& operator=(const TNonVisCornice&) = delete;
  // Children go last to first, as they were made.
  ~TNonVisCornice();

  // A new child node owned by this one, with the same document.
  TNonVisCornice& AddChild();

  // Reads one record from the stream's position and, recursively, its
  // subtree (see frame_map.h); the stream is left after the last record
  // taken. A refused map leaves the node as it was and the stream where it was.
  FrameMapError LoadFromStream(QIODevice& stream, std::int32_t recordSize);
  // The same over a tree already read; a child takes its parent's Id as
  // its ParentId.
  void LoadFromNode(const FrameNode& node);

  // Writes the FRAMESET text of the subtree, each piece as soon as it is
  // complete; byteCount grows by every byte written. With a converter the
  // source of a leaf is the exported file name of its page, and pageList
  // (when given) receives each such page; without one it is "$" and the 8
  // lower-case hex digits of PageRef. False when the stream took less than
  // was written to it.
  bool WriteFrameset(QIODevice& stream, FramesetConverter* converter, std::int64_t& byteCount,
                     std::vector<TAEHoggetto*>* pageList);

  TNonVisCornice* ParentNode = nullptr;
  std::vector<std::unique_ptr<TNonVisCornice>> Children;
  TFrameRecord Record;
  TAEHset* Document = nullptr;
};

// The frameset text of a frame-map object's records, as the document file
// keeps it (no converter); empty when the records do not make a map.
QByteArray FramesetTextOfRecords(const QByteArray& records, std::int32_t recordSize);

// "&", the double quote, "<" and ">" as character references.
std::string EscapeAttributeValue(const std::string& text);
