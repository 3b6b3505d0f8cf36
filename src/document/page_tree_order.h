#pragma once
// The stored order of the page tree (and of the prototype tree): the content
// block of the document's tree object, one line per node in tree order (depth
// first, parents before their children), each ended by CR LF:
//
//   a<level>,<reference>,x      a page (or prototype): its reference in decimal
//   a<level>,-3,<caption>       a chapter
//   a<level>,-2,<caption>       the root, which stands for the document
//   a<level>,-1,<caption>       any other node
//
// The level is the number of the node's ancestors. Captions are bytes in the
// document's code page. Reading is forgiving: a field that is not a number
// counts as 1, a line that does not start with "a" cannot be decoded, and a
// line more than one level below the node before it cannot be placed; either
// is reported and skipped, and reading goes on with the next line.

#include "document/object_kinds.h"

#include <QByteArray>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The numbers of the nodes that are no object.
constexpr std::int32_t OrderOtherNumber = -1;
constexpr std::int32_t OrderRootNumber = -2;
constexpr std::int32_t OrderChapterNumber = -3;

enum class OrderNodeKind { Other, Root, Chapter, Object };

OrderNodeKind OrderNodeKindOf(std::int32_t number);

struct PageTreeLine {
  int Level = 0;
  std::int32_t Number = OrderOtherNumber;
  std::string Caption;
  bool operator==(const PageTreeLine&) const = default;
};

// "a" + level + "," + number + "," + caption (an object's caption is "x"),
// then CR LF. Line breaks inside a caption become blanks, so that a caption
// can never end its line early.
std::string PageTreeLineText(const PageTreeLine& line);
// Nothing for a line that does not start with "a".
std::optional<PageTreeLine> ParsePageTreeLine(std::string_view line);

// One line of a stored order, read and placed.
struct OrderEntry {
  enum class Problem {
    None,
    NotDecoded,    // "error decoding nodes"
    LevelSkipped,  // "error loading nodes": more than one level below the node before
    TooDeep,       // "error loading nodes": below MaxOrderDepth ancestors
  };
  Problem problem = Problem::None;
  PageTreeLine line;
  // The entry of the parent node; -1 for a top node. Only for placed entries.
  int parent = -1;
  int depth = 0;  // the number of the node's ancestors
};

// No tree of chapters comes near it; a stored order that does cannot make the
// tree nest without bound.
constexpr int MaxOrderDepth = 1000;

// Reads the lines and places each against the node placed before it: the same
// level makes a sibling, one level deeper a child, a smaller level a sibling of
// the nearest ancestor whose level is not above it (a top node when there is
// none). The first line placed is a top node whatever its level. A node that
// would have more than MaxOrderDepth ancestors is not placed either.
std::vector<OrderEntry> ReadOrderEntries(const QByteArray& text);

// The lines of an order, each with its CR LF.
QByteArray WriteOrderLines(const std::vector<PageTreeLine>& lines);

// The order without the nodes of one object (a page or prototype that is
// deleted): every line that names it goes, with the lines of the nodes placed
// below it; every other line stays as it was.
QByteArray OrderWithoutObject(const QByteArray& text, std::int32_t ref);
