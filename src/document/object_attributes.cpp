// Attribute text and document settings of objects.
//
// An attribute block is an int32 N, N bytes that belong to the kind, then text:
// name="value" pairs, names in lower case, CR and LF inside values stored as the
// bytes 2 and 3. A settings object (dbloc) keeps its settings as the lines of its
// content block: a name line (lower case), then its value line.

#include "document/document_object.h"

#include "document/attr_block.h"
#include "foundation/little_endian.h"
#include "foundation/text_case.h"


namespace {

std::string encodeBreaks(const std::string& v) {
  std::string out = v;
  for (char& c : out) {
    if (c == '\r') c = '\x02';
    else if (c == '\n') c = '\x03';
  }
  return out;
}

std::string decodeBreaks(const std::string& v) {
  std::string out = v;
  for (char& c : out) {
    if (c == '\x02') c = '\r';
    else if (c == '\x03') c = '\n';
  }
  return out;
}

// Lines as a string list splits them: at CR LF, a lone CR or a lone LF.
std::vector<std::string> splitLines(const char* data, std::size_t size) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != '\r' && data[i] != '\n') continue;
    lines.emplace_back(data + start, i - start);
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < size) lines.emplace_back(data + start, size - start);
  return lines;
}


// The attribute scanner: tokens separated by blanks, CR, LF and zero bytes; the
// first "=" outside quotes ends the name; a value may be quoted with either
// quote character; characters below 32 are dropped. Each pair is visited with
// where its text begins (its name) and ends (past its value).
template <typename Visit>
void scanAttributes(const char* p, const char* end, Visit visit) {
  auto separator = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\0'; };
  std::string name;
  const char* pairBegin = p;
  while (p < end) {
    const char c = *p;
    if (separator(c)) {
      ++p;
      continue;
    }
    if (c != '=') {
      // A new name starts; one without "=" is dropped.
      name.clear();
      pairBegin = p;
      while (p < end && !separator(*p) && *p != '=') {
        if (static_cast<unsigned char>(*p) >= 32) name.push_back(*p);
        ++p;
      }
      while (p < end && separator(*p)) ++p;
      if (p >= end || *p != '=') continue;
    }
    ++p;  // past "="
    while (p < end && separator(*p)) ++p;
    std::string value;
    if (p < end && (*p == '"' || *p == '\'')) {
      const char quote = *p++;
      while (p < end && *p != quote) {
        if (static_cast<unsigned char>(*p) >= 32) value.push_back(*p);
        ++p;
      }
      if (p < end) ++p;
    } else {
      while (p < end && !separator(*p)) {
        if (static_cast<unsigned char>(*p) >= 32) value.push_back(*p);
        ++p;
      }
    }
    visit(AsciiLowered(name), value, pairBegin, p);
    name.clear();
    pairBegin = p;
  }
}

} // namespace

// The attribute is found as the reader finds it, by the scanner, so that
// attributes written one after another on a line (as earlier versions appended
// them) are told apart: its first pair takes the new text, later pairs of the
// same name (which the reader would take instead) go, and every other byte of
// the block stays. A new attribute goes on a line of its own at the end.
bool TAEHoggetto::SetAttribute(const std::string& name, const std::string& value) {
  if (KindHas(KindByte(), KindFlag::NoAttributeText)) return false;
  const std::string key = AsciiLowered(name);
  // A value is quoted with the quote character it does not hold, so that the
  // scanner reads it back whole (a file name or a title may hold double quotes).
  const bool singleQuoted = value.find('"') != std::string::npos && value.find('\'') == std::string::npos;
  const char quote = singleQuoted ? '\'' : '"';
  const std::string line = key + "=" + quote + encodeBreaks(value) + quote;
  if (!attrBlock_) {
    attrBlock_.emplace(QByteArray(4, '\0'));
    attrBlock_->append(line.data(), static_cast<qsizetype>(line.size()));
    return true;
  }
  const qsizetype start = AttrTextStart(*attrBlock_);
  const char* begin = attrBlock_->constData();
  std::vector<std::pair<qsizetype, qsizetype>> spans;  // offsets in the block, begin and end
  scanAttributes(begin + start, begin + attrBlock_->size(),
                 [&](const std::string& n, const std::string&, const char* from, const char* to) {
                   if (n == key) spans.emplace_back(from - begin, to - begin);
                 });
  if (spans.empty()) {
    const qsizetype size = attrBlock_->size();
    if (size > start && attrBlock_->at(size - 1) != '\n' && attrBlock_->at(size - 1) != '\r') {
      attrBlock_->append("\r\n");
    }
    attrBlock_->append(line.data(), static_cast<qsizetype>(line.size()));
    return true;
  }
  for (std::size_t i = spans.size(); i-- > 1;) {
    attrBlock_->remove(spans[i].first, spans[i].second - spans[i].first);
  }
  attrBlock_->replace(spans[0].first, spans[0].second - spans[0].first,
                      QByteArray(line.data(), static_cast<qsizetype>(line.size())));
  return true;
}

bool TAEHoggetto::FindAttribute(const std::string& name, std::string& value) const {
  value.clear();
  if (KindHas(KindByte(), KindFlag::NoAttributeText) || !attrBlock_) return false;
  const std::string wanted = AsciiLowered(name);
  const qsizetype start = AttrTextStart(*attrBlock_);
  const char* begin = attrBlock_->constData() + start;
  const char* end = attrBlock_->constData() + attrBlock_->size();
  if (wanted == "allfields") {
    value.assign(begin, static_cast<std::size_t>(end - begin));
    return true;
  }
  bool found = false;
  scanAttributes(begin, end, [&](const std::string& n, const std::string& v, const char*, const char*) {
    if (n == wanted) {
      value = v;
      found = true;
    }
  });
  return found;
}

std::string TAEHoggetto::GetAttribute(const std::string& name) const {
  std::string value;
  FindAttribute(name, value);
  return value;
}

std::vector<std::pair<std::string, std::string>> TAEHoggetto::AttributePairs() const {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (KindHas(KindByte(), KindFlag::NoAttributeText) || !attrBlock_) return pairs;
  const qsizetype start = AttrTextStart(*attrBlock_);
  scanAttributes(attrBlock_->constData() + start, attrBlock_->constData() + attrBlock_->size(),
                 [&](const std::string& n, const std::string& v, const char*, const char*) {
                   pairs.emplace_back(n, v);
                 });
  return pairs;
}

QByteArray TAEHoggetto::WriteAttributes() const {
  QByteArray out;
  if (kind_ == TOggettiHel::dbloc) {
    LoadSettings();
    for (std::size_t i = 0; i + 1 < settings_->size(); i += 2) {
      out += QByteArray::fromStdString((*settings_)[i] + "=\"" + (*settings_)[i + 1] + "\"\r\n");
    }
    out += QByteArray::fromStdString("_idname=\"" + HtmlElementName() + "\"\r\n");
  }
  if (attrBlock_) out += attrBlock_->mid(AttrTextStart(*attrBlock_));
  return out;
}

void TAEHoggetto::LoadSettings() const {
  if (settings_) return;
  settings_ = std::make_unique<std::vector<std::string>>();
  const QByteArray bytes = ContentBytes();
  *settings_ = splitLines(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string TAEHoggetto::GetSetting(const std::string& name) const {
  if (kind_ != TOggettiHel::dbloc) return {};
  LoadSettings();
  const std::string key = AsciiLowered(name);
  for (std::size_t i = 0; i + 1 < settings_->size(); i += 2) {
    if ((*settings_)[i] == key) return decodeBreaks((*settings_)[i + 1]);
  }
  return {};
}

bool TAEHoggetto::SetSetting(const std::string& name, const std::string& value) {
  if (kind_ != TOggettiHel::dbloc) return false;
  LoadSettings();
  const std::string key = AsciiLowered(name);
  auto& lines = *settings_;
  bool present = false;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    if (lines[i] != key) continue;
    present = true;
    if (value.empty()) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i),
                  lines.begin() + static_cast<std::ptrdiff_t>(std::min(i + 2, lines.size())));
    } else if (i + 1 < lines.size()) {
      lines[i + 1] = encodeBreaks(value);
    } else {
      lines.push_back(encodeBreaks(value));
    }
    break;
  }
  if (!present && !value.empty()) {
    lines.push_back(key);
    lines.push_back(encodeBreaks(value));
  }
  StoreSettings();
  return true;
}

void TAEHoggetto::StoreSettings() {
  if (!settings_) return;
  QByteArray bytes;
  for (const std::string& line : *settings_) {
    bytes.append(line.data(), static_cast<qsizetype>(line.size()));
    bytes.append("\r\n");
  }
  auto keep = std::move(settings_);
  SetContent(bytes);
  settings_ = std::move(keep);
}

std::int64_t AttrLeadLength(const QByteArray& block) {
  std::int32_t lead = 0;
  return LE32At(block, 0, lead) ? lead : -1;
}

qsizetype AttrTextStart(const QByteArray& block) {
  const std::int64_t lead = AttrLeadLength(block);
  if (lead < 0 || lead > block.size() - 4) return block.size();
  return static_cast<qsizetype>(4 + lead);
}
