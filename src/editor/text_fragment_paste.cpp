// Inserting a text fragment into a box: its objects remapped into the box's
// document and page instance, its paragraphs read with every reference
// translated and put into the text at the place, joined with the two halves
// of the paragraph that held the place.
//
// A fragment is read whole before anything changes (ReadTextFragment), so a
// damaged one changes nothing. A fragment made elsewhere may name files of
// this machine: an object's external path and an image instance's
// "externalfile" attribute are honoured only for files this run named in a
// copy it handed out (handed_out_files.h), and "externalfile" only for a file
// that reads as a picture.

#include "editor/text_fragment_transfer.h"

#include "document/custom_properties.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/handed_out_files.h"
#include "document/link_addresses.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/prototype_files.h"
#include "document/record_layout.h"
#include "document/reference_fields.h"
#include "editor/media_rules.h"
#include "foundation/little_endian.h"
#include "foundation/messages_and_shell.h"
#include "foundation/text_case.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

int indexOf(const BoxText& box, const TAEHparag* paragraph) {
  for (std::size_t i = 0; i < box.Paragraphs.size(); ++i) {
    if (box.Paragraphs[i].get() == paragraph) return static_cast<int>(i);
  }
  return -1;
}

std::int16_t toInt16(int value) {
  return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

// Reads one paragraph of the box from markup that `write` produces (a 0 byte
// is added), in the given mode: the paragraph operations rebuild paragraphs
// this way, so that fonts, links and objects come out as a read makes them.
template <typename Write>
std::unique_ptr<TAEHparag> readBack(BoxText& box, int mode, Write write) {
  QByteArray text;
  {
    QBuffer out(&text);
    out.open(QIODevice::WriteOnly);
    write(out);
    out.write("\0", 1);
  }
  QBuffer in(&text);
  in.open(QIODevice::ReadOnly);
  auto paragraph = std::make_unique<TAEHparag>(&box);
  paragraph->ReadMarkup(in, mode);
  return paragraph;
}

// The paragraph at the index takes the style of another, its font changes
// read again as what differs from that style (as text typed in that style
// would be); returns the paragraph that stands there now.
TAEHparag* takeStyleOf(BoxText& box, int index, const TAEHparag& from) {
  TAEHparag& paragraph = *box.Paragraphs[static_cast<std::size_t>(index)];
  paragraph.Style = from.Style;
  std::unique_ptr<TAEHparag> restyled = readBack(box, 1, [&](QIODevice& out) { paragraph.WriteMarkup(out, 1); });
  restyled->Region = paragraph.Region;
  // The objects live in the paragraph read again.
  paragraph.ClearObjects();
  TAEHparag* now = restyled.get();
  box.Paragraphs.Replace(static_cast<std::size_t>(index), std::move(restyled));
  return now;
}

// After characters were erased, the paragraph's object list keeps only the
// objects its characters still hold, in text order.
void compactObjects(TAEHparag& p) {
  std::vector<TAEHoggetto*> kept;
  const int length = CoveredTextLength(p);
  for (int i = 0; i < length; ++i) {
    const int o = p.Object(i);
    if (o < 0) continue;
    if (o >= static_cast<int>(p.Objects().size())) {
      p.SetObject(i, -1);
      continue;
    }
    kept.push_back(p.Objects()[static_cast<std::size_t>(o)]);
    p.SetObject(i, static_cast<int>(kept.size()) - 1);
  }
  p.EditObjects() = std::move(kept);
}

// The translation of the fragment's references and view indices into those
// of the copies made here. The lists (what the markup reader is given) keep
// the pairs in the order they were made; the first pair of a reference wins,
// as in the reader.
class Remapper {
 public:
  MarkupRemap lists;

  void addRef(ObjectRef from, ObjectRef to) {
    if (from == NoRef) return;
    lists.oldRefs.push_back(from);
    lists.newRefs.push_back(to);
    refs_.emplace(from, to);
  }
  void addView(int from, int to) {
    lists.oldViews.push_back(from);
    lists.newViews.push_back(to);
  }

  // A reference field: a page-local reference becomes that of the copy made
  // here, or none when the fragment did not carry its object; a file of the
  // document the fragment carried becomes its copy here; any other reference
  // stays as it is.
  ObjectRef link(ObjectRef ref) const {
    if (ref == NoRef) return ref;
    const auto found = refs_.find(ref);
    if (RefKind(ref) != LocalKindByte) return found != refs_.end() ? found->second : ref;
    return found != refs_.end() ? found->second : NoRef;
  }
  // A picture field names the picture filed here in its own form; unchanged
  // when it names none or one the fragment did not carry.
  std::int32_t picture(RefHolds holds, std::int32_t value) const {
    const ObjectRef named = PictureFieldRef(holds, value);
    if (named == NoRef) return value;
    const auto found = refs_.find(named);
    return found != refs_.end() ? PictureFieldValue(holds, value, found->second) : value;
  }

  // The copy made here of an object the fragment carried, if any.
  std::optional<ObjectRef> carried(ObjectRef ref) const {
    const auto found = refs_.find(ref);
    return found != refs_.end() ? std::optional<ObjectRef>(found->second) : std::nullopt;
  }

  // A field of an embedded object, by what it holds.
  std::int32_t field(RefHolds holds, std::int32_t value) const {
    return holds == RefHolds::Link ? link(value) : IsPictureField(holds) ? picture(holds, value) : value;
  }

 private:
  std::unordered_map<ObjectRef, ObjectRef> refs_;
};

// What an object read from a fragment keeps of its external path.
void dropForeignPath(TAEHoggetto& object) {
  if (!object.ExternalPath().isEmpty() && !IsHandedOutFile(object.ExternalPath())) object.SetExternalPath({});
}

void remapField(TAEHoggetto& object, int offset, std::int32_t value) {
  if (object.Record().i32(offset) != value) object.Record().setI32(offset, value);
}

// An image instance without a picture of the document shows the picture file
// that "externalfile" names: when this run handed that file out and it reads
// as a picture.
void loadExternalPicture(TAEHoggetto& instance, int codePage) {
  const std::string name = instance.GetAttribute("externalfile");
  if (name.empty()) return;
  const QString file = platform::toUnicode(name, codePage);
  if (!IsHandedOutFile(file) || !QFileInfo(file).isFile()) return;
  auto picture = std::make_unique<TAEHpicture>();
  picture->SetImageNameL(file);
  if (picture->empty()) return;
  ObjectRecord& r = instance.Record();
  r.setI16(rec::instance::Width15, toInt16(picture->width()));
  r.setI16(rec::instance::Width19, toInt16(picture->width()));
  r.setI16(rec::instance::Height17, toInt16(picture->height()));
  r.setI16(rec::instance::Height21, toInt16(picture->height()));
  instance.SetOwnPicture(std::move(picture));
}

// The references of an embedded object, translated: the fields and blocks
// that the table of kinds marks translated.
void remapEmbedded(TAEHoggetto& object, const Remapper& remap, int codePage) {
  ForEachRefField(object, PassTranslate, [&](const RefField& field, int offset) {
    remapField(object, offset, remap.field(field.holds, object.Record().i32(offset)));
  });
  for (const RefField& field : KindInfoOf(object.KindByte()).refs) {
    if (!(field.passes & PassTranslate) || field.holds != RefHolds::TablePictureList) continue;
    // A table's content: one picture code per cell.
    QByteArray cells = object.ContentBytes();
    bool changed = false;
    for (qsizetype at = 0; at + 4 <= cells.size(); at += 4) {
      std::int32_t code = 0;
      LE32At(cells, at, code);
      const std::int32_t mapped = remap.picture(RefHolds::TablePicture, code);
      if (mapped != code) changed = PutLE32At(cells, at, mapped) || changed;
    }
    if (changed) object.SetContent(cells);
  }
  if (object.Kind() == TOggettiHel::immagineNew && object.Record().i32(rec::instance::Picture) == -1)
    loadExternalPicture(object, codePage);
  // A floating frame shows a page of its own hypertext only: pasted into
  // another one it shows none rather than the page that one has in the same
  // place.
  if (object.VisualClassOf() == VisualClass::Floating && remap.carried(object.Record().i32(rec::field::StatFloatingPage)))
    object.Record().setI32(rec::field::StatFloatingPage, NoRef);
}

// The values of a custom component that name objects, read against the
// prototype it shows here: a picture or album file the fragment carried
// becomes its copy, as the links of the other objects do; any other
// reference stays as it is.
void remapItemValues(TAEHoggetto& item, const Remapper& remap) {
  const TAEHset* doc = item.Document();
  if (!doc || item.Kind() != TOggettiHel::multiMedia || item.Subtype() != media_subtype::PrototypeItem) return;
  const TAEHoggetto* prototype = aeh::ObjectByRef(*doc, item.Record().i32(rec::media::Object));
  if (!prototype || prototype->IsDeleted() || prototype->Kind() != TOggettiHel::custom) return;
  PropLines values;
  if (!ReadPropLines(item.ContentBytes(), 0, values)) return;
  bool changed = false;
  for (const PrototypeItemRef& value : PrototypeItemRefs(prototype->ContentBytes(), values)) {
    const ObjectRef mapped = value.kind == propkind::Immagine ? remap.carried(value.ref).value_or(value.ref)
                                                               : remap.link(value.ref);
    if (mapped == value.ref) continue;
    values.lines[value.line] = std::to_string(mapped);
    changed = true;
  }
  if (changed) item.SetContent(WritePropLines(values));
}

// Objects a page shows in its text with a view of their own.
bool embeddable(int kind) {
  return kind != KindOrdinal(TOggettiHel::testoHtml) && IsObjectKind(kind) &&
         KindInfoOf(kind).viewState != ViewState::None;
}

// Two fonts that draw text alike.
bool drawAlike(const TAEHFontStyle& a, const TAEHFontStyle& b) {
  return a.GetColor() == b.GetColor() && a.GetFontName() == b.GetFontName() && a.GetSize() == b.GetSize() &&
         a.GetFontStyle() == b.GetFontStyle() && a.GetScriptPosition() == b.GetScriptPosition();
}

bool supportKind(int kind) { return KindHas(kind, KindFlag::FragmentSupport); }

// Files the fragment's objects into the document and the page instance and
// gives the embedded ones their views; the pairs go to the remapper.
class ObjectFiler {
 public:
  ObjectFiler(BoxText& box, const FragmentPasteOptions& options, Remapper& remap)
      : box_(box), doc_(*box.GetDocument()), page_(box.PageInstance()), options_(options), remap_(remap) {}

  bool stylesAdded = false;

  void fileTargets(std::vector<FragmentEntry>& targets) {
    bool failed = false;
    std::vector<TAEHoggetto*> filed;
    for (FragmentEntry& entry : targets) {
      std::unique_ptr<TAEHoggetto> object = std::move(entry.Owned);
      if (!object || !page_) {
        failed = true;
        continue;
      }
      if (options_.KeepPlaces) {
        // The page never lets go of its links before it is stored: the
        // link written is still there.
        const TAEHoggetto* held = page_->ObjectByRef(entry.Key);
        if (held && RefKind(entry.Key) == LocalKindByte && held->Kind() == object->Kind() &&
            held->GetName() == object->GetName()) {
          remap_.addRef(entry.Key, entry.Key);
          continue;
        }
      }
      prepare(*object);
      // A link made for a page of the document copied from leads to that
      // page: here, the page itself; elsewhere, its address from here.
      if (RefKind(entry.Key) == PageKind && !TakePageAddressLink(*object, doc_)) continue;
      TAEHoggetto* held = object.get();
      const ObjectRef local = page_->AddLocalObject(std::move(object));
      if (local == NoRef) {
        failed = true;
        continue;
      }
      remap_.addRef(entry.Key, local);
      filed.push_back(held);
    }
    // Each link leads to the copy of the link it leads to, once all are here.
    for (TAEHoggetto* link : filed) {
      ForEachRefField(*link, PassLinkChain, [&](const RefField&, int offset) {
        remapField(*link, offset, remap_.link(link->Record().i32(offset)));
      });
    }
    if (failed) MsgInfo(FragmentInternalErrorMessage());
  }

  void fileSupports(std::vector<FragmentEntry>& supports) {
    for (FragmentEntry& entry : supports) {
      std::unique_ptr<TAEHoggetto> object = std::move(entry.Owned);
      if (!object) continue;
      if (!supportKind(entry.Kind)) {
        streamError_ = true;
        continue;
      }
      prepare(*object);
      const ObjectRef inFragment = MakeRef(entry.Kind, object->Index());
      if (object->Kind() == TOggettiHel::custom) {
        // A prototype is known by its name: the document's prototype of that
        // name serves; a new one uses the files carried for it.
        if (TAEHoggetto* same = options_.ReuseEqualObjects ? namesakePrototype(*object) : nullptr) {
          remap_.addRef(inFragment, same->GetRef());
          continue;
        }
        takeCarriedFiles(*object);
      }
      if (TAEHoggetto* equal = options_.ReuseEqualObjects ? aeh::FindEqualObject(doc_, *object) : nullptr) {
        remap_.addRef(inFragment, equal->GetRef());
        continue;
      }
      // A carried file whose bytes this document holds already (pasted where
      // it was copied, or pasted again) is that file; another keeps its name
      // unless this document has a file of that name.
      if (KindHas(entry.Kind, KindFlag::FileObject)) {
        if (TAEHoggetto* same = options_.ReuseEqualObjects ? sameFile(*object) : nullptr) {
          remap_.addRef(inFragment, same->GetRef());
          continue;
        }
        const std::string name = object->Record().str(rec::Name, rec::file::NameCapacity);
        object->Record().setStr(rec::Name, rec::file::NameCapacity, aeh::UniqueObjectFileName(doc_, name));
      }
      // The first free slot, whatever slot it had where it was copied.
      object->SetIndex(-1);
      TAEHoggetto* filed = TAEHoggetto::RegisterInSet(std::move(object));
      if (!filed) continue;
      remap_.addRef(inFragment, filed->GetRef());
      if (entry.Kind == StyleKind) stylesAdded = true;
    }
  }

  void fileEmbedded(std::vector<FragmentEntry>& objects) {
    for (FragmentEntry& entry : objects) {
      std::unique_ptr<TAEHoggetto> object = std::move(entry.Owned);
      if (!object || !page_) continue;
      if (!embeddable(entry.Kind)) {
        streamError_ = true;
        continue;
      }
      prepare(*object);
      remapEmbedded(*object, remap_, aeh::CodePage(doc_));
      remapItemValues(*object, remap_);
      TAEHoggetto* copy = page_->AdoptCopy(std::move(object));
      embedded_.push_back(copy);
      copy->CreateVisual(options_.PageView);
      if (options_.KeepPlaces && entry.Key >= 0 && copy->View() && !box_.ViewObjectByIndex(entry.Key))
        box_.PutViewBack(*copy, entry.Key);
      if (const int index = copy->VisualIndex(); index >= 0) remap_.addView(entry.Key, index);
    }
  }

  // The embedded objects filed here that the pasted paragraphs do not show
  // (no tag names them, or they stand in a table the text could not read)
  // go again, with their views: nothing shows or keeps them.
  void releaseUnshown(BoxText& box, const std::vector<std::unique_ptr<TAEHparag>>& paragraphs) {
    std::vector<const TAEHoggetto*> shown;
    std::vector<const TAEHparag*> pending;
    for (const auto& p : paragraphs) pending.push_back(p.get());
    while (!pending.empty()) {
      const TAEHparag* p = pending.back();
      pending.pop_back();
      for (TAEHoggetto* object : p->Objects()) {
        if (!object) continue;
        shown.push_back(object);
        if (object->Kind() != TOggettiHel::tabellaHtml) continue;
        for (const TAEHparag* cell : box.TableCellParagraphs(*object)) pending.push_back(cell);
      }
    }
    for (TAEHoggetto* copy : embedded_) {
      if (std::find(shown.begin(), shown.end(), copy) == shown.end()) box.ReleaseObject(copy);
    }
  }

  // One message however many entries could not be filed.
  void reportStreamErrors() const {
    if (streamError_) MsgError(FragmentStreamErrorMessage());
  }

 private:
  // A live file of the document with the carried file's bytes (the one of
  // its name first).
  TAEHoggetto* sameFile(const TAEHoggetto& carried) const {
    const QByteArray bytes = carried.ContentBytes();
    const std::string name = carried.GetFileName();
    const int codePage = aeh::CodePage(doc_);
    const int kind = carried.KindByte();
    TAEHoggetto* found = nullptr;
    for (int slot = 0; slot < aeh::KindCount(doc_, kind); ++slot) {
      TAEHoggetto* candidate = aeh::ObjectAt(doc_, kind, slot);
      if (!candidate || candidate->IsDeleted() || fileSize(*candidate) != bytes.size() ||
          fileBytes(*candidate) != bytes)
        continue;
      if (SameTextNoCase(candidate->GetFileName(), name, codePage)) return candidate;
      if (!found) found = candidate;
    }
    return found;
  }

  // A live prototype of the document with the carried prototype's name.
  TAEHoggetto* namesakePrototype(const TAEHoggetto& carried) const {
    const std::string name = carried.GetName();
    const int codePage = aeh::CodePage(doc_);
    const int kind = carried.KindByte();
    for (int slot = 0; slot < aeh::KindCount(doc_, kind); ++slot) {
      TAEHoggetto* candidate = aeh::ObjectAt(doc_, kind, slot);
      if (candidate && !candidate->IsDeleted() && SameTextNoCase(candidate->GetName(), name, codePage)) return candidate;
    }
    return nullptr;
  }

  // A carried prototype's file list names the copies filed here of its files;
  // a file the fragment did not bring is no entry (0), and the files after it
  // keep their places.
  void takeCarriedFiles(TAEHoggetto& prototype) const {
    QByteArray content = prototype.ContentBytes();
    const PrototypeFileList list = ReadPrototypeFileList(content);
    bool changed = false;
    for (std::size_t i = 0; i < list.refs.size(); ++i) {
      const std::int32_t ref = list.refs[i];
      if (ref == 0) continue;
      const std::optional<ObjectRef> copy = remap_.carried(ref);
      changed = PutLE32At(content, PrototypeFileEntryAt(i), copy ? *copy : 0) || changed;
    }
    if (changed) prototype.SetContent(content);
  }

  // Where a file's bytes are, without reading them: memory, the document
  // file or the file it was taken out to.
  static std::int64_t fileSize(const TAEHoggetto& file) {
    if (const QByteArray* memory = file.MemoryContent()) return memory->size();
    if (file.ContentInFile()) return file.ContentBlockPos().size;
    return file.ExternalPath().isEmpty() ? -1 : QFileInfo(file.ExternalPath()).size();
  }

  static QByteArray fileBytes(const TAEHoggetto& file) {
    if (file.HasContent()) return file.ContentBytes();
    QFile external(file.ExternalPath());
    return !file.ExternalPath().isEmpty() && external.open(QIODevice::ReadOnly) ? external.readAll() : QByteArray();
  }

  void prepare(TAEHoggetto& object) {
    object.SetDocument(&doc_);
    if (page_) object.Context = page_->Context;
    dropForeignPath(object);
  }

  BoxText& box_;
  TAEHset& doc_;
  TAEHtesto* page_;
  const FragmentPasteOptions& options_;
  Remapper& remap_;
  bool streamError_ = false;
  std::vector<TAEHoggetto*> embedded_;
};

// The fragment's paragraphs, read for the box with the remapping: no more
// than the fragment counts, and none after its text ends.
std::vector<std::unique_ptr<TAEHparag>> readParagraphs(BoxText& box, const TextFragment& fragment,
                                                       const MarkupRemap& remap) {
  std::vector<std::unique_ptr<TAEHparag>> read;
  QByteArray text(fragment.Markup.data(), static_cast<qsizetype>(fragment.Markup.size()));
  text.append('\0');
  QBuffer in(&text);
  in.open(QIODevice::ReadOnly);
  for (std::int32_t i = 0; i < fragment.ParagraphCount; ++i) {
    auto paragraph = std::make_unique<TAEHparag>(&box);
    const qint64 before = in.pos();
    const bool ended = paragraph->ReadMarkup(in, 0, remap);
    read.push_back(std::move(paragraph));
    if (ended || in.pos() <= before) break;
  }
  return read;
}

} // namespace

// --- the paragraph operations ------------------------------------------------------

TAEHFontStyle FontBeforeCharacter(const TAEHparag& paragraph, int character) {
  TAEHFontStyle font;
  font.Assign(paragraph.Style);
  const int last = paragraph.RecordCount() - 1;
  for (int i = std::min(character - 1, last); i >= 0; --i) {
    if (const TAEHFontStyle* run = paragraph.RunFont(i)) {
      font.Assign(*run);
      break;
    }
  }
  font.SetBaseStyle(paragraph.Style->BaseStyle);
  return font;
}

void SplitParagraphAt(BoxText& box, TextPosition at, const TAEHFontStyle& font) {
  if (at.paragraph < 0 || at.paragraph >= static_cast<int>(box.Paragraphs.size())) return;
  TAEHparag& first = *box.Paragraphs[static_cast<std::size_t>(at.paragraph)];
  const int length = CoveredTextLength(first);
  const int c = std::clamp(at.character, 0, length);

  // The second half is read while the first still holds the objects, so that
  // each marker finds its object's view.
  std::unique_ptr<TAEHparag> second =
      readBack(box, 1, [&](QIODevice& out) { first.WriteMarkupRange(out, 1, -1, c); });
  TAEHParaStyle& style = second->Style.Edit();
  const std::int32_t colorBefore = style.GetColor();
  const std::string nameBefore = style.GetFontName();
  const std::int32_t sizeBefore = style.GetSize();
  const std::uint8_t bitsBefore = style.GetFontStyle();
  const std::uint8_t scriptBefore = style.GetScriptPosition();
  style.SetColor(font.GetColor());
  style.SetFontName(font.GetFontName());
  style.SetSize(font.GetSize());
  style.SetFontStyle(font.GetFontStyle());
  style.SetScriptPosition(font.GetScriptPosition());
  const bool fontChanged = colorBefore != style.GetColor() || nameBefore != style.GetFontName() ||
                           sizeBefore != style.GetSize() || bitsBefore != style.GetFontStyle() ||
                           scriptBefore != style.GetScriptPosition();
  if (fontChanged && !second->Text.empty() && !second->RunFont(0)) {
    // Characters without a font of their own are measured in the new one.
    std::unique_ptr<TAEHparag> measured =
        readBack(box, 1, [&](QIODevice& out) { second->WriteMarkup(out, 1); });
    second->ClearObjects();
    second = std::move(measured);
  } else if (fontChanged) {
    // An empty line is as tall as the paragraph's own font, the new one.
    second->MeasureParagraphFont();
  }
  second->Region = first.Region;
  // The second half begins in the font in effect where it was cut, now its
  // paragraph's own: a font change there that says so again is left out.
  if (const TAEHFontStyle* run = second->RunFont(0);
      run && run->BaseStyle == second->Style->BaseStyle && drawAlike(*run, FontBeforeCharacter(*second, 0)))
    second->ClearRunFont(0);

  // The first half keeps what lies before the place; its old end record,
  // now the end record again, starts no font.
  first.EraseChars(c, length);
  first.ClearRunFont(c);
  compactObjects(first);
  first.ClearSpellMarks();
  second->ClearSpellMarks();
  box.Paragraphs.insert(box.Paragraphs.begin() + at.paragraph + 1, std::move(second));
}

bool JoinParagraphWithNext(BoxText& box, int first) {
  if (first < 0 || first + 1 >= static_cast<int>(box.Paragraphs.size())) return false;
  TAEHparag& a = *box.Paragraphs[static_cast<std::size_t>(first)];
  TAEHparag& b = *box.Paragraphs[static_cast<std::size_t>(first + 1)];
  // A paragraph that begins with a table would write a head of its own and
  // be read as a paragraph apart.
  if (b.LeadingTable()) return false;
  const int seam = CoveredTextLength(a);
  const bool secondEmpty = b.Text.empty();
  std::unique_ptr<TAEHparag> joined = readBack(box, 1, [&](QIODevice& out) {
    a.WriteMarkup(out, 1);
    b.WriteMarkup(out, 2);
  });
  // The second paragraph's own font comes in as a font change at the seam;
  // where it draws the text as the font already in effect there does, it is
  // left out, so that joining adds no font change that changes nothing (and
  // a paste into an empty paragraph keeps the pasted text as it was). A
  // font change on the end record, left by an empty second paragraph, starts
  // no character.
  const TAEHFontStyle* run = joined->RunFont(seam);
  if (run && (secondEmpty || drawAlike(*run, FontBeforeCharacter(*joined, seam)))) joined->ClearRunFont(seam);
  joined->Region = a.Region;
  joined->SetTop(a.Top());
  joined->SetBottom(b.Bottom());
  // The objects live in the joined paragraph now.
  a.ClearObjects();
  b.ClearObjects();
  box.Paragraphs.Replace(static_cast<std::size_t>(first), std::move(joined));
  box.Paragraphs.erase(box.Paragraphs.begin() + first + 1);
  return true;
}

// --- inserting ---------------------------------------------------------------------

FragmentPasteResult InsertTextFragment(BoxText& box, TextPosition at, TextFragment& fragment,
                                       const FragmentPasteOptions& options) {
  FragmentPasteResult result;
  if (fragment.ParagraphCount <= 0 || !box.GetDocument() || !IsOwnParagraph(box, at.paragraph)) return result;
  const int p = at.paragraph;
  TAEHparag* caret = box.Paragraphs[static_cast<std::size_t>(p)].get();
  const int c = std::clamp(at.character, 0, CoveredTextLength(*caret));
  const bool caretWasEmpty = caret->Text.empty();
  const int oldTop = caret->Top();
  const int oldNextTop = caret->Bottom() + 1;
  const int oldCount = static_cast<int>(box.Paragraphs.size());
  const TAEHFontStyle font = options.CaretFont ? *options.CaretFont : FontBeforeCharacter(*caret, c);

  box.BeginUpdate();
  Remapper remap;
  ObjectFiler filer(box, options, remap);
  filer.fileTargets(fragment.Targets);
  filer.fileSupports(fragment.Supports);
  filer.fileEmbedded(fragment.Objects);
  filer.reportStreamErrors();
  std::vector<std::unique_ptr<TAEHparag>> inserted = readParagraphs(box, fragment, remap.lists);
  filer.releaseUnshown(box, inserted);

  SplitParagraphAt(box, {p, c}, font);
  TAEHparag* second = box.Paragraphs[static_cast<std::size_t>(p + 1)].get();
  TAEHparag* firstNew = inserted.front().get();
  TAEHparag* lastNew = inserted.back().get();
  for (auto& paragraph : inserted) paragraph->Region = caret->Region;
  box.Paragraphs.insert(box.Paragraphs.begin() + p + 1, std::make_move_iterator(inserted.begin()),
                        std::make_move_iterator(inserted.end()));

  // The style: copies of whole pages, and an empty paragraph pasted into,
  // take the style of the first paragraph pasted (an empty paragraph only
  // when it is not one of the two default styles).
  bool adopted = false;
  if (options.AdoptStyle || caretWasEmpty) {
    const TAEHoggetto* style = firstNew->Style->BaseStyle;
    if (options.AdoptStyle || (style && style->Index() > 1)) {
      // The whole style, its overrides with it: the base alone would lose,
      // say, the alignment of a copied page's centred title.
      caret->Style = firstNew->Style;
      adopted = true;
    }
  }

  // The seam at the start.
  bool caretGone = false;
  bool caretJoined = false;
  if (options.ReplaceParagraph) {
    box.Paragraphs.erase(box.Paragraphs.begin() + p);
    caretGone = true;
  } else if (firstNew->LeadingTable()) {
    if (caret->Text.empty()) {
      box.Paragraphs.erase(box.Paragraphs.begin() + p);
      caretGone = true;
    }
  } else if (!caret->LeadingTable() && options.JoinSeams) {
    const bool lastIsFirst = lastNew == firstNew;
    if (!adopted) {
      // The text joined to the caret paragraph takes its style, formatted
      // words included: the join itself keeps the look text has.
      firstNew = takeStyleOf(box, p + 1, *caret);
      if (lastIsFirst) lastNew = firstNew;
    }
    JoinParagraphWithNext(box, p);
    caretJoined = true;
    caret = box.Paragraphs[static_cast<std::size_t>(p)].get();
    if (lastIsFirst) lastNew = caret;
  }
  if (adopted && !caretGone && !caretJoined) {
    // Measured anew in the style it took.
    box.ReReadParagraphs(p, p);
  }

  // The seam at the end.
  int lastIndex = indexOf(box, lastNew);
  const int lastLength = CoveredTextLength(*lastNew);
  TextPosition end{lastIndex, lastLength};
  if (second->LeadingTable()) {
    if (lastNew->Text.empty()) {
      box.Paragraphs.erase(box.Paragraphs.begin() + lastIndex);
      end = {lastIndex, 0};
    }
  } else if (!lastNew->LeadingTable() && options.JoinSeams) {
    JoinParagraphWithNext(box, lastIndex);
  }

  result.Range.start = caretGone ? TextPosition{p, 0} : TextPosition{p, c};
  result.Range.end = end;
  const int lastLaidOut = p + static_cast<int>(box.Paragraphs.size()) - oldCount;
  box.LayoutParagraphs(p, lastLaidOut, &result.Range, oldNextTop, oldTop);
  box.SetModified();
  box.EndUpdate();
  result.Inserted = true;
  result.StylesAdded = filer.stylesAdded;
  return result;
}

bool TakePageAddressLink(TAEHoggetto& link, TAEHset& document) {
  if (link.Kind() != TOggettiHel::internetLink) return true;
  const int codePage = aeh::CodePage(document);
  const QString address = platform::toUnicode(link.GetName(), codePage);
  const aeh::HypertextLink parsed = aeh::ParseHypertextLink(document, address, -2);
  if (!parsed.isHypertext || parsed.file.isEmpty()) return true;
  const QString here = QFileInfo(aeh::AEHFileName(document)).canonicalFilePath();
  if (parsed.thisDocument || (!here.isEmpty() && QFileInfo(parsed.file).canonicalFilePath() == here)) return false;
  link.SetName(platform::fromUnicode(HypertextAddressFor(parsed.file, parsed.page, aeh::AEHFileName(document)), codePage));
  return true;
}

FragmentPasteResult PasteTextFragment(BoxText& box, TextPosition at, QIODevice& stream,
                                      const FragmentPasteOptions& options) {
  TextFragment fragment;
  switch (ReadTextFragment(stream, fragment)) {
    case FragmentReadResult::Read: return InsertTextFragment(box, at, fragment, options);
    case FragmentReadResult::OtherVersion: return {};
    case FragmentReadResult::Damaged: MsgError(FragmentStreamErrorMessage()); return {};
  }
  return {};
}
