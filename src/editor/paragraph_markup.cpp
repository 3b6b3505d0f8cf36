// Reading and writing one paragraph of text markup.
//
// What a stored text is made of (8-bit text in the document's code page):
//
//   text       := paragraph* ( "<T>" | 0 byte | end of the data )
//   paragraph  := head body
//   head       := "<Z S" style " " attribute* ">"      style: kind-17 list index
//   attribute  := letter value " "                     in a fixed order:
//                 c F s y p P A N M L I l r t b C S Y  (F is letter "name")
//   body       := ( character | reference | tag )*     up to the next "<Z",
//                                                      "<T>" or the 0 byte
//   character  := a byte of 32 or above but "<" and "&"
//   reference  := "&#38;" | "&lt;" | "&gt;" | any other HTML reference
//   tag        := "<Y " (c F s i g y p)* ">"          font change (run font)
//               | "<$" 8 hex digits ">"                link start (kind 0-3, 0x6F);
//                                                      exactly that, markup_tags.h
//               | "<$FF" 6 hex digits ">"              embedded object (view index),
//                                                      a table's cells follow in
//                                                      mode 0 text ("<@>": none)
//               | "<%>"                                link end
//               | "<D" ... "<d>", "<F" ... "<f>", "<R" ... "<r>"  skipped
//               | "<" anything ">"                     ignored
//
// Bytes below 32 in the body are dropped. A head attribute that is absent is
// inherited from the style object; an attribute of a font change that is
// absent comes from the style object too (not from the head), except that two
// font changes with no character between them combine. Values are decimal,
// colours RRGGBB, lengths pixels. Continuation text (write mode 2) begins with
// "<Y " and the paragraph's own five font values in place of a head, so that it
// reads as a font change when appended to the preceding paragraph; its font
// changes name all five values too.
//
// The writer and the reader agree byte for byte: what the writer produces
// reads back to the same model, and writing that model again gives the same
// bytes. Malformed text is read as far as it makes sense: a value that runs
// into the end of the text says "Truncated line!", a missing ">" or closing tag
// takes the rest of the text, and the reader never moves past the end.

#include "editor/markup_heads.h"
#include "editor/markup_tokens.h"
#include "editor/paragraph.h"
#include "foundation/absorbed_failure.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/html_entities.h"
#include "foundation/markup_tags.h"
#include "foundation/text_utils.h"

#include <algorithm>
#include <cstdio>

const ObjectRef* MarkupRemap::FindRef(ObjectRef oldRef) const {
  const std::size_t pairs = std::min(oldRefs.size(), newRefs.size());
  RefIndex& index = refIndex_;
  if (index.indexed > pairs) index = RefIndex{};
  for (; index.indexed < pairs; ++index.indexed)
    index.firstPairs.emplace(oldRefs[index.indexed], newRefs[index.indexed]);
  const auto found = index.firstPairs.find(oldRef);
  return found != index.firstPairs.end() ? &found->second : nullptr;
}

namespace {

// Raises the box's update counter for the time of a read.
class UpdateGuard {
 public:
  explicit UpdateGuard(ParagraphBox* box) : box_(box) {
    if (box_) box_->BeginUpdate();
  }
  ~UpdateGuard() {
    if (box_) box_->EndUpdate();
  }
  UpdateGuard(const UpdateGuard&) = delete;
  UpdateGuard& operator=(const UpdateGuard&) = delete;

 private:
  ParagraphBox* box_;
};

// ---------------------------------------------------------------------------
// Reading

class MarkupReader {
 public:
  MarkupReader(TAEHparag& paragraph, QBuffer& stream, int mode, const MarkupRemap* remap)
      : p_(paragraph),
        stream_(stream),
        data_(stream.data()),
        cursor_(data_.constData(), data_.size(), stream.pos()),
        mode_(mode),
        remap_(remap) {}

  bool Read();

 private:
  bool readHead();
  void MarkupReadFontTag();
  void MarkupReadObject();
  void MarkupStartLink(ObjectRef link);
  void MarkupApplyFont(const CharacterFont& font);
  void applyRunFont();
  void applyLinkFont();
  void skipSection(char letter);
  void skipTag();
  void addCharacter(char c);
  void addObject(TAEHoggetto& object);
  // The record of the next character: the paragraph's end record while reading.
  int pending() const { return static_cast<int>(p_.Text.size()); }
  bool inLink() const { return link_ != NoRef; }
  int remapStyle(int n) const;
  ObjectRef remapLink(ObjectRef ref) const;
  int remapView(int index) const;
  void finish();

  TAEHparag& p_;
  QBuffer& stream_;
  // The stream's bytes are shared, not copied: the buffer is not written while
  // it is read.
  const QByteArray data_;
  MarkupCursor cursor_;
  int mode_;
  const MarkupRemap* remap_;  // none: stored text, read as written

  TAEHFontStyle baseFont_;  // the style object's font: what absent font values take
  TAEHFontStyle runFont_;   // the run-font accumulator: the font in effect
  ObjectRef link_ = NoRef;
  TextMetrics metrics_;
  int previous_ = -1;       // previous character, for kerning pairs
};

bool MarkupReader::Read() {
  UpdateGuard guard(p_.Box);
  // A paragraph is read into an empty model.
  p_.Style = SharedParaStyle{};
  p_.ClearChars();
  p_.ClearSpellMarks();
  p_.Lines.clear();

  const std::int64_t head = cursor_.find('<');
  if (head < 0) return false;
  cursor_.skip(head);
  if (!readHead()) {
    stream_.seek(cursor_.pos());
    return false;
  }

  bool ended = true;
  while (true) {
    const char c = cursor_.at();
    if (c == '\0') break;  // the 0 byte, or the end of the data
    if (c == '&') {
      const char* start = cursor_.data() + cursor_.pos();
      // A reference is a few characters long; it never reaches past the end.
      const std::int64_t limit = std::min<std::int64_t>(16, cursor_.size() - cursor_.pos());
      std::int64_t n = 0;
      while (n < limit && start[n] != '\0') ++n;
      const char* q = start;
      const char decoded = DecodeEntityAt(q, start + n);
      cursor_.skip(std::max<std::int64_t>(1, q - start));
      addCharacter(decoded);
      continue;
    }
    if (c != '<') {
      cursor_.skip(1);
      addCharacter(c);
      continue;
    }
    const char tag = cursor_.at(1);
    if (tag == 'Z') {
      ended = false;
      break;
    }
    if (cursor_.startsWith("<T>")) {
      cursor_.skip(3);
      break;
    }
    switch (tag) {
      case 'Y': MarkupReadFontTag(); break;
      case '$': MarkupReadObject(); break;
      case '%':
        MarkupStartLink(NoRef);
        skipTag();
        break;
      case 'D':
      case 'F':
      case 'R': skipSection(tag); break;
      default: skipTag();
    }
  }
  finish();
  stream_.seek(cursor_.pos());
  return ended;
}

bool MarkupReader::readHead() {
  MarkupCursor tagStart = cursor_;
  tagStart.skip(1);
  // The head letter and its blank are passed over unread, but never the ">".
  cursor_.skipUntil(3, '>');
  int style = MarkupReadInt(cursor_, 'S');
  if (style == MarkupAbsent || style < 0) {
    // Refused: the stream stands at the head's ">", where the next read finds
    // the following head.
    const std::int64_t close = tagStart.find('>');
    if (close < 0) {
      cursor_.toEnd();
    } else {
      cursor_ = tagStart;
      cursor_.skip(close);
    }
    return false;
  }
  style = remapStyle(style);
  TAEHset* doc = p_.Box ? p_.Box->Document() : nullptr;
  const TAEHoggetto* styleObject = doc ? aeh::ObjectAt(*doc, StyleKind, style) : nullptr;
  if (!styleObject && doc) styleObject = aeh::ObjectAt(*doc, StyleKind, 0);
  // The head gives the whole style: the box's paragraphs of an equal one
  // share it.
  TAEHParaStyle read;
  read.SetBaseStyle(styleObject);
  baseFont_.SetBaseStyle(styleObject);
  MarkupReadHeadAttributes(cursor_, read);
  if (p_.Box)
    p_.Box->RunFonts().ShareStyle(p_.Style, read);
  else
    p_.Style = read;
  runFont_.Assign(p_.Style);
  p_.AddLine();
  const std::int64_t close = cursor_.find('>');
  if (close < 0)
    cursor_.toEnd();
  else
    cursor_.skip(close + 1);
  applyRunFont();
  return true;
}

void MarkupReader::MarkupReadFontTag() {
  cursor_.skipUntil(3, '>');  // "<Y "
  // A second font change before any character changes only what it names.
  const bool combine = p_.RunFont(pending()) != nullptr;
  const MarkupFontValues f = MarkupReadFontValues(cursor_);
  if (f.hasColor)
    runFont_.SetColor(f.color);
  else if (!combine)
    runFont_.SetColor(baseFont_.GetColor());
  if (f.hasName)
    runFont_.SetFontName(f.name);
  else if (!combine)
    runFont_.SetFontName(baseFont_.GetFontName());
  if (f.size != MarkupAbsent)
    runFont_.SetSize(f.size);
  else if (!combine)
    runFont_.SetSize(baseFont_.GetSize());
  if (f.italic == MarkupAbsent && f.bold == MarkupAbsent && f.bits == MarkupAbsent) {
    if (!combine) runFont_.SetFontStyle(baseFont_.GetFontStyle());
  } else {
    runFont_.SetFontStyle(static_cast<std::uint8_t>(MarkupFontStyleBits(f, runFont_.GetFontStyle())));
  }
  if (f.script != MarkupAbsent)
    runFont_.SetScriptPosition(MarkupSevenBits(f.script));
  else if (!combine)
    runFont_.SetScriptPosition(baseFont_.GetScriptPosition());

  // The next character starts the font (the second of two changes replaces
  // the first one's).
  TAEHFontStyle font;
  font.Assign(runFont_);
  p_.SetRunFont(pending(), font);

  // Measured in the font the painter draws it in: the new run font, with the
  // link's look on top inside a link.
  MarkupApplyFont(p_.fontOfRun(&runFont_, inLink()));
  skipTag();
}

void MarkupReader::MarkupReadObject() {
  std::uint32_t value = 0;
  if (!ReadObjectMarker(std::string_view(cursor_.data(), static_cast<std::size_t>(cursor_.size())),
                        static_cast<std::size_t>(cursor_.pos()), value)) {
    skipTag();  // "<$" without eight hex digits and ">" is no marker: an ordinary tag
    return;
  }
  const auto ref = static_cast<ObjectRef>(value);
  const int kind = RefKind(ref);
  const int index = RefIndex(ref);
  cursor_.skip(static_cast<std::int64_t>(ObjectMarkerLength));
  if (kind == EmbeddedKindByte) {
    TAEHoggetto* object = p_.Box ? p_.Box->ViewObjectByIndex(remapView(index)) : nullptr;
    // An object shows in one place: a second marker of the same view is
    // dropped like an unresolved one (the paragraph would free it twice).
    if (object && std::find(p_.Objects().begin(), p_.Objects().end(), object) == p_.Objects().end()) {
      bool shown = true;
      if (mode_ == 0 && object->Kind() == TOggettiHel::tabellaHtml) {
        if (cursor_.startsWith("<@>")) {
          cursor_.skip(3);
        } else {
          const std::int64_t before = cursor_.pos();
          stream_.seek(before);
          // A table the box refuses (one nested too deep, or one already
          // reading its cells) is dropped like an unresolved marker; what
          // follows is read as this paragraph's text.
          shown = p_.Box->ReadTableCells(*object, stream_, mode_, remap_);
          // The table reads on from the marker; the paragraph goes on where it stopped.
          cursor_.setPos(std::max<std::int64_t>(before, stream_.pos()));
        }
      }
      if (shown) addObject(*object);
    }
  } else if (kind == LocalKindByte || KindHas(kind, KindFlag::LinkRunTarget)) {
    MarkupStartLink(remapLink(ref));
  }
  p_.SetLink(pending(), link_);
}

void MarkupReader::MarkupStartLink(ObjectRef link) {
  link_ = link;
  p_.SetLink(pending(), link_);
  if (inLink())
    applyLinkFont();
  else
    applyRunFont();
}

void MarkupReader::MarkupApplyFont(const CharacterFont& font) {
  if (!p_.Box) return;
  try {
    metrics_ = measureRunFont(p_.Box->Measurer(), font);
  } catch (...) {
    absorbFailure("the previous metrics stay");
  }
  previous_ = -1;
}

void MarkupReader::applyRunFont() { MarkupApplyFont(p_.fontOfRun(&runFont_, false)); }

void MarkupReader::applyLinkFont() { MarkupApplyFont(p_.fontOfRun(&runFont_, true)); }

void MarkupReader::skipSection(char letter) {
  skipTag();
  const char closing[4] = {'<', static_cast<char>(letter - 'A' + 'a'), '>', '\0'};
  const std::int64_t at = cursor_.find(closing);
  if (at < 0)
    cursor_.toEnd();  // without its closing tag the rest of the text is skipped
  else
    cursor_.skip(at + 3);
}

void MarkupReader::skipTag() {
  const std::int64_t close = cursor_.find('>');
  if (close < 0)
    cursor_.toEnd();
  else
    cursor_.skip(close + 1);
}

void MarkupReader::addCharacter(char c) {
  // A reference may decode to a control character; like the bytes below 32 in
  // the body, it is no character of the text.
  if (static_cast<unsigned char>(c) < 32) return;
  int width = 0;
  if (p_.Box) {
    try {
      width = p_.Box->Measurer().CharWidth(static_cast<unsigned char>(c), previous_);
    } catch (...) {
      absorbFailure("a character that cannot be measured takes no width");
      width = 0;
    }
  }
  p_.AppendChar(c, width, {metrics_.height, metrics_.ascent}, link_);
  previous_ = static_cast<unsigned char>(c);
}

void MarkupReader::addObject(TAEHoggetto& object) {
  const int at = pending();
  const int mode = p_.Box && p_.Box->ReadOnly() ? 1 : 0;
  const TAEHoggetto::Extent extent = p_.Box ? p_.Box->ObjectExtent(object, mode) : object.VisualExtent(mode);
  p_.AppendChar(' ', extent.width, {metrics_.height, metrics_.ascent}, link_);
  p_.SetObject(at, static_cast<int>(p_.Objects().size()));
  p_.EditObjects().push_back(&object);
  // Standing on the baseline until layout places it.
  p_.SetHeight(at, extent.height);
  p_.SetAscent(at, extent.height);
  previous_ = -1;
}

int MarkupReader::remapStyle(int n) const {
  if (!remap_) return n;
  const ObjectRef* found = remap_->FindRef(MakeRef(StyleKind, n));
  return found ? RefIndex(*found) : n;
}

// A page-local link names the copy made of its object, or nothing when none
// was made; a link to an object of the document (a page, a file) names what
// the paste made for it, if anything, and else stays as it is.
ObjectRef MarkupReader::remapLink(ObjectRef ref) const {
  if (!remap_ || ref == NoRef) return ref;
  const ObjectRef* found = remap_->FindRef(ref);
  if (RefKind(ref) != LocalKindByte) return found ? *found : ref;
  return found ? *found : NoRef;
}

// A pasted text embeds only the objects its fragment carried: an index the
// fragment did not make (an object its writer left out, or one made up) names
// no object, as an unmatched page-local link names no target. Taken as it
// stands, it would name whatever view has that index on the page pasted
// into, and that object would then show in two places. A view the text names
// a second time names none either.
int MarkupReader::remapView(int index) const {
  if (!remap_) return index;
  for (std::size_t i = 0; i < remap_->oldViews.size() && i < remap_->newViews.size(); ++i) {
    if (remap_->oldViews[i] == index) return remap_->TakeView(remap_->newViews[i]) ? remap_->newViews[i] : -1;
  }
  return -1;
}

void MarkupReader::finish() {
  // Layout replaces this provisional height.
  const TextMetrics m = p_.MeasureParagraphFont();
  if (!p_.Lines.empty()) p_.Lines.front().Height = m.height > 0 ? m.height : 20;
}

// ---------------------------------------------------------------------------
// Writing

void writeFontValues(std::string& out, std::int32_t color, const std::string& name, std::int32_t size, int bits,
                     int script) {
  MarkupWriteColor(out, 'c', color);
  MarkupWriteString(out, 'F', name);
  MarkupWriteInt(out, 's', size);
  MarkupWriteInt(out, 'y', bits & 0x0F);
  MarkupWriteInt(out, 'p', script & 0x7F);
}

// The attributes in which a font differs from its style object.
void writeFontOverrides(std::string& out, const TAEHFontStyle& f) {
  if (f.HasColor) MarkupWriteColor(out, 'c', f.Color);
  if (f.HasFontName) MarkupWriteString(out, 'F', f.FontName);
  if (f.HasSize) MarkupWriteInt(out, 's', f.Size);
  if (f.HasFontStyle) MarkupWriteInt(out, 'y', f.FontStyle & 0x0F);
  if (f.HasScriptPosition) MarkupWriteInt(out, 'p', f.ScriptPosition & 0x7F);
}

void writeHead(std::string& out, const TAEHparag& p, bool continuation) {
  const TAEHParaStyle& s = p.Style;
  if (continuation) {
    out += "<Y ";
    writeFontValues(out, s.GetColor(), s.GetFontName(), s.GetSize(), s.GetFontStyle(), s.GetScriptPosition());
    out += '>';
    return;
  }
  out += "<Z ";
  MarkupWriteInt(out, 'S', s.BaseStyle ? s.BaseStyle->Index() : 0);
  writeFontOverrides(out, s.Font);
  if (s.HasAttributeP) MarkupWriteInt(out, 'P', s.AttributeP & 0x7F);
  if (s.HasAlignment) MarkupWriteInt(out, 'A', s.Alignment & 0x7F);
  if (s.HasNumbering) MarkupWriteInt(out, 'N', s.Numbering & 0x7F);
  if (s.HasUnit) MarkupWriteInt(out, 'M', s.Unit & 0x7F);
  if (s.HasLineHeight) MarkupWriteInt(out, 'L', s.LineHeight);
  if (s.HasFirstIndent) MarkupWriteInt(out, 'I', s.FirstIndent);
  if (s.HasLeftMargin) MarkupWriteInt(out, 'l', s.LeftMargin);
  if (s.HasRightMargin) MarkupWriteInt(out, 'r', s.RightMargin);
  if (s.HasTopMargin) MarkupWriteInt(out, 't', s.TopMargin);
  if (s.HasBottomMargin) MarkupWriteInt(out, 'b', s.BottomMargin);
  if (s.HasLinkColor) MarkupWriteColor(out, 'C', s.LinkColor);
  if (s.HasLinkSize) MarkupWriteInt(out, 'S', s.LinkSize);
  if (s.HasLinkStyle) MarkupWriteInt(out, 'Y', s.LinkStyle & 0x0F);
  out += '>';
}

void writeLinkTag(std::string& out, ObjectRef link) {
  if (link == NoRef) {
    out += "<%>";
    return;
  }
  out += ObjectMarker(static_cast<std::uint32_t>(link));
}

} // namespace

// ---------------------------------------------------------------------------

namespace {

bool readParagraph(TAEHparag& paragraph, QBuffer& stream, int mode, const MarkupRemap* remap) {
  if (!stream.isOpen() || !stream.isReadable()) return false;
  MarkupReader reader(paragraph, stream, mode, remap);
  return reader.Read();
}

} // namespace

bool TAEHparag::ReadMarkup(QBuffer& stream, int mode) { return readParagraph(*this, stream, mode, nullptr); }

bool TAEHparag::ReadMarkup(QBuffer& stream, int mode, const MarkupRemap& remap) {
  return readParagraph(*this, stream, mode, &remap);
}

void TAEHparag::WriteMarkupRange(QIODevice& stream, int mode, int end, int start) {
  // Only characters that have their record can be written.
  const int length = std::min(static_cast<int>(Text.size()), RecordCount() - 1);
  if (end < 0 || end > length) end = length;
  start = std::clamp(start, 0, length);
  const int rangeStart = start, rangeEnd = end;
  if (mode == 3) {
    start = 0;
    end = length;
  }

  std::string out;
  const bool continuation = mode == 2 && LeadingTable() == nullptr;
  writeHead(out, *this, continuation);

  // The font in effect: the last run font, or the paragraph's own font.
  const TAEHFontStyle* font = nullptr;
  std::size_t lastFontTag = std::string::npos;  // where the last font change begins in out
  ObjectRef writtenLink = NoRef;
  const auto beginFontChange = [&]() {
    if (lastFontTag != std::string::npos) out.resize(lastFontTag);
    lastFontTag = out.size();
    out += "<Y ";
  };
  const auto flush = [&]() {
    if (!out.empty()) stream.write(out.data(), static_cast<qint64>(out.size()));
    out.clear();
    lastFontTag = std::string::npos;
  };
  // The continuation head is a font change too: a font change of the first
  // character replaces it. Read after it, the character's own font would
  // only change what it names and keep the rest of the paragraph's font.
  if (continuation) lastFontTag = 0;

  ParagraphRecordReader records(*this);
  for (int i = 0; i < end; ++i) {
    const bool written = i >= start;
    const TAEHFontStyle* run = records.StartsRunFont(i) ? RunFont(i) : nullptr;
    if (run) {
      if (written) {
        // Continuation text carries each font whole (the first one in place
        // of the continuation head): what a run font leaves to its style
        // object would be read from the style of the paragraph this text is
        // appended to, and the words after a bold one would take that style's
        // face and size.
        beginFontChange();
        if (continuation)
          writeFontValues(out, run->GetColor(), run->GetFontName(), run->GetSize(), run->GetFontStyle(),
                          run->GetScriptPosition());
        else
          writeFontOverrides(out, *run);
        out += '>';
      }
      font = run;
    } else if (i == start && i > 0) {
      // A range that starts inside a run carries the whole font in effect.
      beginFontChange();
      if (font)
        writeFontValues(out, font->GetColor(), font->GetFontName(), font->GetSize(), font->GetFontStyle(),
                        font->GetScriptPosition());
      else
        writeFontValues(out, Style->GetColor(), Style->GetFontName(), Style->GetSize(), Style->GetFontStyle(),
                        Style->GetScriptPosition());
      out += '>';
    }
    if (!written) continue;
    if (const ObjectRef link = records.Link(i); link != writtenLink) {
      writeLinkTag(out, link);
      writtenLink = link;
    }
    lastFontTag = std::string::npos;  // a character follows every font change written so far
    if (const int o = records.Object(i); o >= 0 && o < static_cast<int>(Objects().size())) {
      TAEHoggetto* object = Objects()[static_cast<std::size_t>(o)];
      flush();
      if (object && Box) Box->WriteObjectMarkup(*object, stream, mode, i >= rangeStart && i < rangeEnd);
      continue;
    }
    MarkupWriteChar(out, Text[static_cast<std::size_t>(i)]);
  }
  if (writtenLink != NoRef) writeLinkTag(out, NoRef);
  flush();
}

TextMetrics TAEHparag::MeasureParagraphFont() {
  if (!Box) return {};
  TextMetrics m;
  try {
    TextMeasurer& measurer = Box->Measurer();
    measurer.SetFont(fontOfRun(nullptr, false).measure);
    m = measurer.Metrics();
  } catch (...) {
    absorbFailure("a font that cannot be measured gives empty metrics");
    return {};
  }
  FontHeight = m.height;
  return m;
}

int TAEHparag::MeasureChar(unsigned char character, int previous) {
  if (!Box) return 0;
  return Box->Measurer().CharWidth(character, previous);
}
