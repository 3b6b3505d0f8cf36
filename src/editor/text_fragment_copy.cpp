// Collecting a range of a box's text into a text fragment: the embedded
// objects of the range (those in table cells included), the page-local link
// objects that the text and those objects lead to, and the support objects
// that the receiver needs: the background pictures of tables always, and for
// another document the paragraph styles, the pictures of the objects and the
// prototypes of custom components with their files.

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
#include "platform/code_page.h"

#include <QBuffer>
#include <algorithm>

namespace {

// How far the chain of a special link's targets is followed.
constexpr int MaxTargetDepth = 5;

template <typename List, typename T>
bool listed(const List& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

class Collector {
 public:
  Collector(BoxText& box, const FragmentCopyOptions& options)
      : page_(box.PageInstance()), doc_(box.GetDocument()), options_(options) {}

  std::vector<TAEHoggetto*> objects, tablePictures, targets;
  std::vector<const TAEHoggetto*> supports;
  TAEHoggetto* firstPicture = nullptr;

  // A link object the fragment carries, after the chain of links it leads to
  // (a special link's target).
  void addTarget(ObjectRef ref, int depth) {
    addPageLink(ref);
    if (depth > MaxTargetDepth || !page_) return;
    TAEHoggetto* target = page_->ObjectByRef(ref);
    if (!target || !KindHas(target->KindByte(), KindFlag::CarriedLink)) return;
    addChain(*target, depth + 1);
    if (!listed(targets, target)) targets.push_back(target);
  }

  void addChain(const TAEHoggetto& link, int depth) {
    ForEachRefField(link, PassLinkChain,
                    [&](const RefField&, int offset) { addTarget(link.Record().i32(offset), depth); });
  }

  // A page of this document that the text or a carried object links to.
  // Another document has other pages in those places: the link goes along as
  // the address of the page in this hypertext's file ("oxel://file|page"),
  // which the receiver takes when it is not that file itself. A document
  // never saved has no address to give; its page links stay as they are.
  void addPageLink(ObjectRef ref) {
    if (options_.SameDocument || !options_.PageAddresses || !doc_ || ref < 0 || RefKind(ref) != PageKind) return;
    if (std::any_of(pageLinks.begin(), pageLinks.end(), [&](const auto& link) { return link.first == ref; })) return;
    if (std::unique_ptr<TAEHoggetto> link = PageAddressLink(*doc_, ref)) pageLinks.emplace_back(ref, std::move(link));
  }

  // The links of a stretch of a paragraph's text (to the text's end for -1),
  // those in the cells of its tables included, that lead to pages or to files
  // of the album.
  void addTextLinks(const TAEHparag& p, int from, int to) {
    const int length = CoveredTextLength(p);
    if (to < 0 || to > length) to = length;
    for (int i = std::max(0, from); i < to; ++i) {
      addPageLink(p.Link(i));
      if (!options_.SameDocument) addFile(p.Link(i));
      TAEHoggetto* object = p.ObjectAt(i);
      if (!object || object->Kind() != TOggettiHel::tabellaHtml || !p.Box) continue;
      for (TAEHparag* cell : p.Box->TableCellParagraphs(*object)) {
        if (cell) addTextLinks(*cell, 0, -1);
      }
    }
  }

  // The page links made for another document: the page's reference, the link.
  std::vector<std::pair<ObjectRef, std::unique_ptr<TAEHoggetto>>> pageLinks;

  void addSupport(const TAEHoggetto* object) {
    if (!object || listed(supports, object)) return;
    supports.push_back(object);
  }

  // A file of the document that an embedded object names (the file a media
  // object plays): another document has no such file, so it goes along.
  void addFile(ObjectRef ref) {
    if (!doc_ || ref < 0 || RefKind(ref) == LocalKindByte) return;
    TAEHoggetto* file = aeh::ObjectByRef(*doc_, ref);
    if (!file || file->IsDeleted() || !KindHas(file->KindByte(), KindFlag::FileObject) ||
        !KindHas(file->KindByte(), KindFlag::FragmentSupport))
      return;
    addSupport(file);
  }

  // A picture named by a picture field of an embedded object.
  void addPicture(ObjectRef ref) {
    TAEHoggetto* picture = doc_ ? aeh::ObjectByRef(*doc_, ref) : nullptr;
    if (!picture || picture->Kind() != TOggettiHel::immagine || picture->IsDeleted()) return;
    if (!firstPicture) firstPicture = picture;
    addSupport(picture);
  }

  // The prototype a custom component shows, with the files it uses, and the
  // pictures and album files its values name: the other document keeps its
  // own prototypes and objects, if any, in other places. The pages its values
  // name are this document's and stay behind.
  void addPrototype(const TAEHoggetto& item) {
    if (!doc_ || item.Kind() != TOggettiHel::multiMedia || item.Subtype() != media_subtype::PrototypeItem) return;
    TAEHoggetto* prototype = aeh::ObjectByRef(*doc_, item.Record().i32(rec::media::Object));
    if (!prototype || prototype->IsDeleted() || prototype->Kind() != TOggettiHel::custom) return;
    const QByteArray content = prototype->ContentBytes();
    for (std::int32_t ref : ReadPrototypeFileList(content).refs) addFile(ref);
    addSupport(prototype);
    PropLines values;
    if (!ReadPropLines(item.ContentBytes(), 0, values)) return;
    for (const PrototypeItemRef& value : PrototypeItemRefs(content, values)) {
      if (value.kind == propkind::Immagine)
        addPicture(value.ref);
      else
        addFile(value.ref);
    }
  }

  // What an embedded object's fields name, as the table of kinds marks them
  // carried (in either mode, or into another document only).
  void visitObject(TAEHoggetto& object) {
    const bool other = !options_.SameDocument;
    const ObjectRecord& r = object.Record();
    ForEachRefField(object, other ? PassCarry | PassCarryToOther : PassCarry, [&](const RefField& field, int offset) {
      if (field.holds == RefHolds::Link) {
        if (other) addFile(r.i32(offset));
        addTarget(r.i32(offset), 0);
      } else if (IsPictureField(field.holds)) {
        addPicture(PictureFieldRef(field.holds, r.i32(offset)));
      }
    });
    if (other) {
      addPrototype(object);
      // The page a floating frame shows: the receiver learns by it whether
      // the frame is pasted into the hypertext that holds the page.
      if (object.VisualClassOf() == VisualClass::Floating)
        addPageLink(r.i32(rec::field::StatFloatingPage));
      return;
    }
    if (object.Kind() == TOggettiHel::immagineNew && r.i32(rec::instance::Picture) == -1 && object.OwnPicture()) {
      // The instance shows a picture file of its own: the receiver loads it again.
      const QString file = object.OwnPicture()->ImageNameL();
      object.SetAttribute("externalfile", platform::fromUnicode(file, codePage()));
      NoteHandedOutFile(file);
    }
    if (object.Kind() == TOggettiHel::inputStat && options_.EditFieldText) {
      std::string typed;
      if (options_.EditFieldText(object, typed)) object.SetAttribute("thevaluetoprint", typed);
    }
  }

  int codePage() const { return doc_ ? aeh::CodePage(*doc_) : platform::DefaultCodePage; }

 private:
  TAEHtesto* page_;
  TAEHset* doc_;
  const FragmentCopyOptions& options_;
};

// The entry of an object: its reference within the page for a link target
// (none unless page-local), its view index for an embedded object.
ObjectRef pageLocalRef(const TAEHoggetto& object) {
  const ObjectRef ref = object.LocalRef();
  return ref != NoRef && RefKind(ref) == LocalKindByte ? ref : NoRef;
}

} // namespace

std::unique_ptr<TAEHoggetto> PageAddressLink(TAEHset& document, ObjectRef page) {
  const QString file = aeh::AEHFileName(document);
  if (file.isEmpty() || page < 0 || RefKind(page) != PageKind) return nullptr;
  const TAEHoggetto* shown = aeh::ObjectByRef(document, page);
  if (!shown || shown->IsDeleted()) return nullptr;
  const QString address = HypertextAddressFor(file, RefIndex(page), {});
  return aeh::NewLinkObject(document, platform::fromUnicode(address, aeh::CodePage(document)));
}

TextFragment CollectBoxFragment(BoxText& box, TextPosition start, TextPosition end, const FragmentCopyOptions& options,
                                TAEHoggetto** firstPicture) {
  if (firstPicture) *firstPicture = nullptr;
  TextFragment fragment;
  if (end < start) std::swap(start, end);
  if (!IsOwnParagraph(box, start.paragraph) || !IsOwnParagraph(box, end.paragraph)) return fragment;

  Collector collect(box, options);
  std::vector<std::pair<int, int>> ranges;  // per paragraph: first character, end (-1: the text's end)
  std::vector<const TAEHoggetto*> styles;
  for (int i = start.paragraph; i <= end.paragraph; ++i) {
    const TAEHparag& p = *box.Paragraphs[static_cast<std::size_t>(i)];
    const int from = i == start.paragraph ? std::clamp(start.character, 0, CoveredTextLength(p)) : 0;
    const int to = i == end.paragraph ? std::clamp(end.character, 0, CoveredTextLength(p)) : -1;
    ranges.emplace_back(from, to);
    p.CollectFragmentObjects(collect.objects, collect.tablePictures, collect.targets, to, from);
    if (!options.SameDocument) p.CollectStyles(styles);
  }
  // The links the text leads to bring the links they lead to.
  const std::size_t linked = collect.targets.size();
  for (std::size_t i = 0; i < linked; ++i) collect.addChain(*collect.targets[i], 1);
  // The support objects: the tables' pictures, the styles, the files the text
  // links to, then what the embedded objects need.
  for (const TAEHoggetto* picture : collect.tablePictures) collect.addSupport(picture);
  for (const TAEHoggetto* style : styles) collect.addSupport(style);
  for (int i = start.paragraph; i <= end.paragraph; ++i) {
    const auto [from, to] = ranges[static_cast<std::size_t>(i - start.paragraph)];
    collect.addTextLinks(*box.Paragraphs[static_cast<std::size_t>(i)], from, to);
  }
  for (TAEHoggetto* object : collect.objects) collect.visitObject(*object);

  for (const TAEHoggetto* target : collect.targets)
    fragment.Targets.emplace_back(target->KindByte(), pageLocalRef(*target), target);
  for (auto& [page, link] : collect.pageLinks) fragment.Targets.emplace_back(link->KindByte(), page, std::move(link));
  for (const TAEHoggetto* support : collect.supports) fragment.Supports.emplace_back(support->KindByte(), NoRef, support);
  for (const TAEHoggetto* object : collect.objects)
    fragment.Objects.emplace_back(object->KindByte(), object->VisualIndex(), object);
  // The receiver honours the external paths this run hands out, and no other.
  for (const auto* section : {&fragment.Targets, &fragment.Supports, &fragment.Objects}) {
    for (const FragmentEntry& entry : *section) {
      if (!entry.Object->ExternalPath().isEmpty()) NoteHandedOutFile(entry.Object->ExternalPath());
    }
  }

  QBuffer markup;
  markup.open(QIODevice::WriteOnly);
  for (int i = start.paragraph; i <= end.paragraph; ++i) {
    const auto [from, to] = ranges[static_cast<std::size_t>(i - start.paragraph)];
    box.Paragraphs[static_cast<std::size_t>(i)]->WriteMarkupRange(markup, 0, to, from);
  }
  fragment.ParagraphCount = end.paragraph - start.paragraph + 1;
  fragment.Markup = markup.data().toStdString();
  if (firstPicture && !options.SameDocument) *firstPicture = collect.firstPicture;
  return fragment;
}

TAEHoggetto* WriteBoxFragment(BoxText& box, TextPosition start, TextPosition end, const FragmentCopyOptions& options,
                              QIODevice& stream) {
  TAEHoggetto* firstPicture = nullptr;
  const TextFragment fragment = CollectBoxFragment(box, start, end, options, &firstPicture);
  if (fragment.ParagraphCount == 0) return nullptr;
  WriteTextFragment(stream, fragment);
  return firstPicture;
}
