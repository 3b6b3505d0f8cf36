#include "document/page_tree_order.h"

#include <charconv>

namespace {

// The class library's conversion with a default: an optional sign and digits,
// nothing else; 1 otherwise (also for a number that does not fit).
std::int32_t numberOr1(std::string_view text) {
  std::int32_t value = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 1;
  return value;
}

// The text up to the next comma (all of it when there is none); the rest after it.
std::string_view field(std::string_view& rest) {
  const std::size_t comma = rest.find(',');
  const std::string_view value = rest.substr(0, comma);
  rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  return value;
}

} // namespace

OrderNodeKind OrderNodeKindOf(std::int32_t number) {
  switch (number) {
    case OrderOtherNumber: return OrderNodeKind::Other;
    case OrderRootNumber: return OrderNodeKind::Root;
    case OrderChapterNumber: return OrderNodeKind::Chapter;
    default: return OrderNodeKind::Object;
  }
}

std::string PageTreeLineText(const PageTreeLine& line) {
  std::string caption = OrderNodeKindOf(line.Number) == OrderNodeKind::Object ? std::string("x") : line.Caption;
  for (char& c : caption)
    if (c == '\r' || c == '\n') c = ' ';
  std::string text = "a";
  text += std::to_string(line.Level);
  text += ',';
  text += std::to_string(line.Number);
  text += ',';
  text += caption;
  text += "\r\n";
  return text;
}

std::optional<PageTreeLine> ParsePageTreeLine(std::string_view text) {
  if (text.empty() || text.front() != 'a') return std::nullopt;
  std::string_view rest = text.substr(1);
  PageTreeLine line;
  line.Level = numberOr1(field(rest));
  line.Number = numberOr1(field(rest));
  line.Caption = std::string(rest);
  return line;
}

std::vector<OrderEntry> ReadOrderEntries(const QByteArray& text) {
  std::vector<OrderEntry> entries;
  int previous = -1;  // the entry placed last
  std::string_view rest(text.constData(), static_cast<std::size_t>(text.size()));
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view raw = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    OrderEntry entry;
    const std::optional<PageTreeLine> line = ParsePageTreeLine(raw);
    if (!line) {
      entry.problem = OrderEntry::Problem::NotDecoded;
      entries.push_back(entry);
      continue;
    }
    entry.line = *line;
    if (previous >= 0) {
      // A stored level is any 32-bit number: one level below the largest is
      // counted in 64 bits, so that it never wraps round to the smallest.
      const std::int64_t level = line->Level;
      const std::int64_t before = entries[static_cast<std::size_t>(previous)].line.Level;
      if (level > before + 1) {
        entry.problem = OrderEntry::Problem::LevelSkipped;
      } else if (level == before + 1) {
        entry.parent = previous;
      } else {
        int sibling = previous;
        while (sibling >= 0 && entries[static_cast<std::size_t>(sibling)].line.Level > level)
          sibling = entries[static_cast<std::size_t>(sibling)].parent;
        entry.parent = sibling >= 0 ? entries[static_cast<std::size_t>(sibling)].parent : -1;
      }
    }
    if (entry.parent >= 0) entry.depth = entries[static_cast<std::size_t>(entry.parent)].depth + 1;
    if (entry.problem == OrderEntry::Problem::None && entry.depth > MaxOrderDepth)
      entry.problem = OrderEntry::Problem::TooDeep;
    entries.push_back(entry);
    if (entry.problem == OrderEntry::Problem::None) previous = static_cast<int>(entries.size()) - 1;
  }
  return entries;
}

QByteArray WriteOrderLines(const std::vector<PageTreeLine>& lines) {
  QByteArray text;
  for (const PageTreeLine& line : lines) text += QByteArray::fromStdString(PageTreeLineText(line));
  return text;
}

QByteArray OrderWithoutObject(const QByteArray& text, std::int32_t ref) {
  const std::vector<OrderEntry> entries = ReadOrderEntries(text);
  // Entries come before the entries placed below them.
  std::vector<bool> dropped(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const OrderEntry& entry = entries[i];
    if (entry.problem != OrderEntry::Problem::None) continue;
    dropped[i] = (OrderNodeKindOf(entry.line.Number) == OrderNodeKind::Object && entry.line.Number == ref) ||
                 (entry.parent >= 0 && dropped[static_cast<std::size_t>(entry.parent)]);
  }
  // The lines split as ReadOrderEntries splits them, one for each entry.
  QByteArray kept;
  qsizetype start = 0;
  for (std::size_t i = 0; i < entries.size() && start < text.size(); ++i) {
    const qsizetype end = text.indexOf('\n', start);
    const qsizetype next = end < 0 ? text.size() : end + 1;
    if (!dropped[i]) kept += text.mid(start, next - start);
    start = next;
  }
  return kept;
}
