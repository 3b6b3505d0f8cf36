// Arbitrary bytes as a property stream of a prototype (definitions) or of an
// item (values), read from a start the first byte chooses: the readers must
// never read past the end nor trust the count, and what they read must come
// back the same through the writers.

#include "document/custom_properties.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const qsizetype from = data[0] % 8;
  QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

  PropLines lines;
  const bool read = ReadPropLines(bytes, from, lines);
  check(read == (from + 4 <= bytes.size()));
  if (!read) {
    TQoPropLoader loader;
    loader.LoadDefinitions(bytes, from);
    check(loader.Count() == 0);
    return 0;
  }
  check(lines.n <= 0 || lines.lines.size() <= static_cast<std::size_t>(lines.n));
  check(2 * lines.PairCount() <= lines.lines.size());
  std::size_t text = 0;
  for (const std::string& line : lines.lines) text += line.size();
  check(text <= static_cast<std::size_t>(bytes.size() - from - 4));

  // The block written again reads back the same.
  PropLines again;
  check(ReadPropLines(WritePropLines(lines), 0, again));
  check(again.n == lines.n && again.lines == lines.lines);

  std::vector<TProp> definitions;
  check(ReadPropDefinitions(bytes, from, definitions));
  check(definitions.size() == lines.PairCount());
  std::vector<TProp> definitionsAgain;
  check(ReadPropDefinitions(WritePropDefinitions(definitions), 0, definitionsAgain));
  check(definitionsAgain.size() == definitions.size());
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    check(definitions[i].kind <= propkind::Count);
    check(definitionsAgain[i].name == definitions[i].name && definitionsAgain[i].kind == definitions[i].kind);
  }

  PropValuePairs values;
  check(ReadPropValues(bytes, from, values));
  std::vector<TProp> props;
  for (const auto& [name, value] : values) props.push_back({1, name, value});
  PropValuePairs valuesAgain;
  check(ReadPropValues(WritePropValues(props), 0, valuesAgain));
  check(valuesAgain.size() == values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    check(valuesAgain[i].first == LowerPropName(values[i].first) && valuesAgain[i].second == values[i].second);
  }

  // The loader through a stream: definitions, then the same bytes as values.
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  stream.seek(from);
  TQoPropLoader loader;
  loader.LoadDefinitions(stream);
  check(stream.atEnd());
  check(loader.Count() == static_cast<int>(definitions.size()));
  loader.LoadValues(bytes, from);
  for (const auto& [name, value] : values) {
    if (const TProp* prop = loader.Find(name)) check(SamePropName(prop->name, name));
  }
  return 0;
}
