// Page instances: the private copy of a page that is shown, printed or
// exported, and its way back into the document.
//
// The text of a page is markup ending in a 0 byte. Objects stand in it as
// "<$" + 8 hexadecimal digits + ">" (kind byte, then slot index). In an
// instance the kind byte 0x6F addresses the instance's page-local links
// (LocalObjects()) and 0xFF an embedded copy: its place in EmbeddedCopies()
// while the instance is built, then its view's index in the page's control
// registry (or its place in PrintObjects() when printing). Committing turns both back
// into document references, registering the copies.
//
// Every scan below meets the markers and tags as the markup readers do
// (markup_tags.h): it ends at the first 0 byte, passes over skipped sections,
// and leaves a marker or tag cut off by that end as it stands.

#include "document/document_object.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/page_text_services.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "document/reference_fields.h"
#include "foundation/absorbed_failure.h"
#include "foundation/markup_tags.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "foundation/support_address.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <QIODevice>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int MaxReferenceDepth = 5;
constexpr qsizetype LargeText = 1000000;

const char* const RefusedPageMessage = "Non posso leggere! Per favore disabilita le password nel file!";

// What a copy of a page that its password keeps closed shows instead of its text.
QByteArray passwordText() {
  QByteArray text(
      "<Z S0 >PASSWORD ERRATA! Se sei l'autore del documento, potresti aver cancellato o rinominato il file di "
      "testo .ewp . Uscire immediatamente dal programma senza salvare, e ripristinare il file. Esempio di file: ");
  text += "<Z S0 >[globalpasswords]";
  text += "<Z S0 >pass1=segreto";
  text += "<Z S0 >pass2=parola";
  text += '\0';
  return text;
}

QString internalErrorText() {
  return QStringLiteral(
             "Errore interno.\rPotrebbe ancora essere possibile l'uso della funzione \"Salva come...\" per salvare "
             "il lavoro. Salvare ed uscire dal programma.\r") +
         ErrorReportRequest();
}

QByteArray emptyPageText() { return QByteArray("<Z S0 >", 7) + QByteArray(1, '\0'); }

bool has(const TAEHoggetto& object, KindFlag flag) { return KindHas(object.KindByte(), flag); }

// The markers of a page text: where each begins and what it holds.
struct TextMarker {
  std::size_t at;
  int kind;
  int index;
};

std::vector<TextMarker> markersIn(const QByteArray& text, MarkupFormat format) {
  std::vector<TextMarker> markers;
  ForEachObjectMarker(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), format,
                      [&](std::size_t at, std::uint32_t ref) {
                        markers.push_back({at, RefKind(static_cast<ObjectRef>(ref)), RefIndex(static_cast<ObjectRef>(ref))});
                      });
  return markers;
}

void rewriteMarker(QByteArray& text, std::size_t at, int kind, int index) {
  RewriteObjectMarker(text.data() + at, static_cast<std::uint32_t>(MakeRef(kind, index)));
}

// The table nesting depth of each marker of the text (1 for a table in the
// page itself, 0 for any other object, and for a table nested past
// MaxShownTableNesting that depth): a table's cells follow its marker, each
// up to its "<T>" (none when "<@>" follows), as many as its rows and columns.
std::vector<int> tableDepths(const QByteArray& text, const std::vector<TextMarker>& markers, const TAEHset* doc) {
  std::vector<int> depths(markers.size(), 0);
  std::vector<int> open;  // the cells still to come of each table around
  qsizetype nextCell = text.indexOf("<T>");  // the first cell end not yet counted
  const auto closeCellsBefore = [&](qsizetype end) {
    for (; nextCell >= 0 && nextCell < end; nextCell = text.indexOf("<T>", nextCell + 3))
      if (!open.empty() && --open.back() <= 0) open.pop_back();
  };
  const int tableKind = KindOrdinal(TOggettiHel::tabellaHtml);
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const auto& [at, kind, index] = markers[i];
    closeCellsBefore(static_cast<qsizetype>(at));
    const TAEHoggetto* table = kind == tableKind && doc ? aeh::ObjectAt(*doc, kind, index) : nullptr;
    if (!table) continue;
    depths[i] = static_cast<int>(open.size()) + 1;
    const int cells = table->Record().u8(rec::table::Rows) * table->Record().u8(rec::table::Columns);
    if (cells > 0 && !text.mid(static_cast<qsizetype>(at + ObjectMarkerLength), 3).startsWith("<@>"))
      open.push_back(cells);
  }
  return depths;
}

void blankMarker(QByteArray& text, std::size_t at, char filler) {
  std::memset(text.data() + at, filler, ObjectMarkerLength);
}

// --- building ----------------------------------------------------------------------

struct Binder {
  TAEHtesto& top;
  bool headerFooter;
  QObject* context;
  bool reader = IsReaderRole();

  std::unique_ptr<TAEHoggetto> copyOf(const TAEHoggetto& original) {
    auto copy = std::make_unique<TAEHoggetto>();
    copy->Assign(original);
    copy->Context = context;
    copy->HeaderFooterCopy = headerFooter;
    return copy;
  }

  // The references of a copy that lead to links become references to private
  // copies of those links; the document's objects keep theirs.
  void rewriteNested(TAEHoggetto& copy, int depth) {
    if (depth > MaxReferenceDepth) return;
    TAEHset* doc = copy.Document();
    if (!doc) return;
    for (const int offset : RefFieldOffsets(copy, PassInstance)) {
      const ObjectRef ref = copy.Record().i32(offset);
      if (ref == NoRef) continue;
      TAEHoggetto* target = aeh::ObjectByRef(*doc, ref);
      if (!target || target->IsDeleted()) {
        copy.Record().setI32(offset, NoRef);
        continue;
      }
      if (!has(*target, KindFlag::PageLocal)) continue;
      std::unique_ptr<TAEHoggetto> linked = copyOf(*target);
      rewriteNested(*linked, depth + 1);
      copy.Record().setI32(offset, top.AddLocalObject(std::move(linked)));
    }
  }

  void bindMarkers(TAEHtesto& instance) {
    QByteArray* text = instance.MemoryContent();
    if (!text) return;
    TAEHset* doc = instance.Document();
    const std::vector<TextMarker> markers = markersIn(*text, PageTextFormat(instance));
    const std::vector<int> depths = tableDepths(*text, markers, doc);
    bool tooDeep = false;
    for (std::size_t i = 0; i < markers.size(); ++i) {
      const auto& [at, kind, index] = markers[i];
      if (!KindHas(kind, KindFlag::BoundInInstance)) continue;
      // A table nested too deep is left unbound, as the text box would
      // drop it: no copy and no view is made for it, however many there are.
      if (depths[i] > TAEHtesto::MaxShownTableNesting) {
        tooDeep = true;
        continue;
      }
      TAEHoggetto* original = doc ? aeh::ObjectAt(*doc, kind, index) : nullptr;
      // The reader binds every object it finds, deleted ones too, and leaves
      // the marker of one it cannot find as it stands.
      if (!original && reader) continue;
      if (!original || (original->IsDeleted() && !reader)) {
        blankMarker(*text, at, '!');
        continue;
      }
      std::unique_ptr<TAEHoggetto> copy = copyOf(*original);
      rewriteNested(*copy, 0);
      if (KindHas(kind, KindFlag::BoundAsLocal)) {
        const ObjectRef local = top.AddLocalObject(std::move(copy));
        rewriteMarker(*text, at, LocalKindByte, RefIndex(local));
      } else {
        const std::size_t place = top.AddEmbeddedCopy(std::move(copy), instance, static_cast<qsizetype>(at + 1));
        rewriteMarker(*text, at, EmbeddedKindByte, static_cast<int>(place));
      }
    }
    if (tooDeep)
      MsgWarning(QStringLiteral("La pagina \"%1\" contiene tabelle annidate in più di %2 livelli: quelle più "
                                "interne non sono mostrate.")
                     .arg(platform::toUnicode(instance.GetName(), doc ? aeh::CodePage(*doc) : 1252))
                     .arg(TAEHtesto::MaxShownTableNesting));
  }
};

// --- committing ----------------------------------------------------------------------

// A page may hold as many markers as it likes: everything a marker looks up
// while the text is resolved is found through an index made once per commit,
// never by going through every local object or every link of the document.
struct Committer {
  explicit Committer(TAEHtesto& page) : instance(page) {}

  // The reader stores a page without asking the views for their state, keeps
  // deleted objects and leaves a marker it cannot resolve as it stands.
  const bool reader = IsReaderRole();

  TAEHtesto& instance;
  // Local reference -> the document object it became in this pass, by the
  // reference's index (nullptr: none yet).
  std::vector<TAEHoggetto*> remembered;

  TAEHoggetto* rememberedFor(ObjectRef ref) const {
    const auto i = static_cast<std::size_t>(RefIndex(ref));
    return i < remembered.size() ? remembered[i] : nullptr;
  }
  void remember(ObjectRef ref, TAEHoggetto* registered) {
    const auto i = static_cast<std::size_t>(RefIndex(ref));
    if (i >= remembered.size()) remembered.resize(i + 1, nullptr);
    remembered[i] = registered;
  }

  // Where each object stands in LocalObjects(), for an object that is no longer
  // where its local reference says. Entries are only appended (the index
  // learns them when next asked) or emptied while the text is resolved; a
  // place counts only while it still holds the object.
  std::unordered_map<const TAEHoggetto*, std::size_t> localPlace;
  std::size_t localsIndexed = 0;

  // The document's live web links by address, each at its lowest slot (the
  // one TAEHset::FindEqualObject finds): an open table of the addresses'
  // hashes and slots, whose addresses are read where they stand in the
  // records. Made at the first link filed, and told of the links the pass
  // registers.
  struct LinkEntry {
    std::uint64_t hash = 0;  // 0: empty (an address's hash has its lowest bit set)
    int slot = -1;
  };
  std::vector<LinkEntry> linkTable;  // a power of two long, at most half full
  std::size_t linkCount = 0;
  const TAEHset* linksOf = nullptr;  // the document they were learnt from; none yet

  // Takes a local object out of LocalObjects(), leaving its entry empty;
  // nullptr when it is none.
  std::unique_ptr<TAEHoggetto> takeLocal(const TAEHoggetto* object) {
    const auto& locals = instance.LocalObjects();
    const ObjectRef ref = object->LocalRef();
    const auto at = static_cast<std::size_t>(RefIndex(ref));
    if (ref != NoRef && RefKind(ref) == LocalKindByte && at < locals.size() && locals[at].get() == object)
      return instance.TakeLocalObject(at);
    if (localPlace.empty()) localPlace.reserve(locals.size());
    for (; localsIndexed < locals.size(); ++localsIndexed) {
      if (const TAEHoggetto* entry = locals[localsIndexed].get()) localPlace.emplace(entry, localsIndexed);
    }
    const auto place = localPlace.find(object);
    if (place == localPlace.end() || place->second >= locals.size() || locals[place->second].get() != object)
      return nullptr;
    return instance.TakeLocalObject(place->second);
  }

  // Takes an object the instance holds (a local object or a copy) out of its
  // hands, to be filed in the document; nullptr when it holds no such object.
  std::unique_ptr<TAEHoggetto> takeOwned(const TAEHoggetto* object) {
    std::unique_ptr<TAEHoggetto> taken = takeLocal(object);
    return taken ? std::move(taken) : instance.TakeCopy(object);
  }

  static constexpr int LinkKind = KindOrdinal(TOggettiHel::internetLink);

  // A web link's address: its name, where it stands in its record.
  static std::string_view addressOf(const TAEHoggetto& link) {
    const KindInfo& info = KindInfoOf(LinkKind);
    return link.Record().view(info.nameOffset, info.nameCapacity);
  }
  static std::uint64_t hashOf(std::string_view address) { return std::hash<std::string_view>{}(address) | 1; }

  // The entry of the table that names a link of that address, or the empty
  // one where it would go; *stale when an entry's link no longer has the
  // address it was filed under.
  std::size_t linkEntry(const TAEHset& doc, std::string_view address, std::uint64_t hash, bool* stale) const {
    const std::size_t mask = linkTable.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const LinkEntry& e = linkTable[i];
      if (e.hash == 0) return i;
      if (e.hash != hash) continue;
      const TAEHoggetto* filed = aeh::ObjectAt(doc, LinkKind, e.slot);
      if (filed && addressOf(*filed) == address) return i;
      if (stale) *stale = true;
    }
  }

  // Files a link's slot under its address, unless a lower slot has it.
  void fileLink(const TAEHset& doc, std::string_view address, int slot) {
    if (2 * (linkCount + 1) > linkTable.size()) {
      std::vector<LinkEntry> old = std::move(linkTable);
      std::size_t size = 16;
      while (size < 4 * (linkCount + 1)) size *= 2;
      linkTable.assign(size, LinkEntry{});
      for (const LinkEntry& e : old) {
        if (e.hash == 0) continue;
        std::size_t i = e.hash & (size - 1);
        while (linkTable[i].hash != 0) i = (i + 1) & (size - 1);
        linkTable[i] = e;
      }
    }
    const std::uint64_t hash = hashOf(address);
    LinkEntry& e = linkTable[linkEntry(doc, address, hash, nullptr)];
    if (e.hash == 0) {
      e = {hash, slot};
      ++linkCount;
    } else if (slot < e.slot) {
      e.slot = slot;
    }
  }

  // The live link of the document equal to this one (same address), as
  // TAEHset::FindEqualObject gives it.
  TAEHoggetto* equalLink(TAEHset& doc, const TAEHoggetto& link) {
    if (link.IsDeleted()) return nullptr;
    if (linksOf != &doc) {
      linkTable.clear();
      linkCount = 0;
      for (int slot = 0; slot < aeh::KindCount(doc, LinkKind); ++slot) {
        const TAEHoggetto* candidate = aeh::ObjectAt(doc, LinkKind, slot);
        if (candidate && !candidate->IsDeleted()) fileLink(doc, addressOf(*candidate), slot);
      }
      linksOf = &doc;
    }
    if (linkTable.empty()) return nullptr;
    const std::string_view address = addressOf(link);
    bool stale = false;
    const LinkEntry& found = linkTable[linkEntry(doc, address, hashOf(address), &stale)];
    if (found.hash != 0) {
      // What SameAs asks of two links: both live, the same address.
      TAEHoggetto* candidate = aeh::ObjectAt(doc, LinkKind, found.slot);
      if (candidate && candidate->Kind() == link.Kind() && !candidate->IsDeleted()) return candidate;
      stale = true;
    }
    if (!stale) return nullptr;
    // The document's links changed behind the index: ask the document, and
    // make the index again when next needed.
    linksOf = nullptr;
    return aeh::FindEqualObject(doc, link);
  }

  void linkFiled(const TAEHoggetto& link) {
    if (!linksOf || linksOf != link.Document()) return;
    fileLink(*linksOf, addressOf(link), link.Index());
  }

  // Registers an object of the instance; an internet link equal to a live one
  // of the document becomes that one (and a local copy of it is freed).
  TAEHoggetto* registerObject(TAEHoggetto* object) {
    if (object->Registered()) return object;
    TAEHset* doc = object->Document() ? object->Document() : instance.Document();
    if (!doc) return nullptr;
    const bool link = object->Kind() == TOggettiHel::internetLink;
    if (link) {
      if (TAEHoggetto* equal = equalLink(*doc, *object)) {
        (void)takeLocal(object);
        return equal;
      }
    }
    std::unique_ptr<TAEHoggetto> owned = takeOwned(object);
    if (!owned) {
      // An object the instance was never given stays with its holder; the
      // document files a copy of it.
      owned = std::make_unique<TAEHoggetto>();
      owned->Assign(*object);
    }
    owned->SetDocument(doc);
    TAEHoggetto* filed = TAEHoggetto::RegisterInSet(std::move(owned));
    if (filed && link) linkFiled(*filed);
    return filed;
  }

  ObjectRef commitRef(ObjectRef ref, int depth) {
    if (depth > MaxReferenceDepth || ref == NoRef) return NoRef;
    TAEHoggetto* object = instance.ObjectByRef(ref);
    if (!object) {
      if (RefKind(ref) == LocalKindByte) {
        const TAEHoggetto* known = rememberedFor(ref);
        return known ? known->GetRef() : NoRef;
      }
      // A reference the build left to the document (an object that is no
      // link) stays while its object lives.
      TAEHset* doc = instance.Document();
      const int kind = RefKind(ref);
      if (doc && IsObjectKind(kind) && !KindHas(kind, KindFlag::ResolvedThroughInstance)) {
        const TAEHoggetto* target = aeh::ObjectByRef(*doc, ref);
        if (target && !target->IsDeleted()) return ref;
      }
      return NoRef;
    }
    if (!has(*object, KindFlag::BoundAsLocal)) return object->GetRef();
    commitNested(*object, depth + 1);  // a special link's own target first
    TAEHoggetto* registered = registerObject(object);
    if (!registered) return NoRef;
    if (RefKind(ref) == LocalKindByte) remember(ref, registered);
    return registered->GetRef();
  }

  void commitNested(TAEHoggetto& object, int depth) {
    for (const int offset : RefFieldOffsets(object, PassInstance)) {
      object.Record().setI32(offset, commitRef(object.Record().i32(offset), depth));
    }
  }

  static void storeViewState(TAEHoggetto& object) {
    DocumentObjectView* view = object.View();
    if (!view) return;
    switch (KindInfoOf(object.KindByte()).viewState) {
      case ViewState::CellBackgrounds: view->StoreCellBackgrounds(); break;
      case ViewState::Object: view->StoreToObject(); break;
      case ViewState::None: break;
    }
  }


  // The document object a marker stands for once committed; nullptr when its
  // object is missing or deleted.
  TAEHoggetto* commitMarker(int kind, int index) {
    const ObjectRef ref = MakeRef(kind, index);
    TAEHoggetto* object = nullptr;
    if (kind == LocalKindByte) {
      object = instance.ObjectByRef(ref);
      if (!object) return rememberedFor(ref);
    } else if (DocumentPageBox* box = instance.Box()) {
      object = box->ViewObjectByIndex(index);
    }
    if (!object || (object->IsDeleted() && !reader)) return nullptr;
    if (!reader) storeViewState(*object);
    commitNested(*object, 1);
    TAEHoggetto* registered = registerObject(object);
    if (registered && kind == LocalKindByte) remember(ref, registered);
    return registered;
  }

  void resolve() {
    QByteArray* text = instance.MemoryContent();
    if (!text) return;
    remembered.assign(instance.LocalObjects().size(), nullptr);
    // The box has just written the text in the current markup. The tags are
    // rewritten in place, each keeping its length, behind the walk.
    char* bytes = text->data();
    MarkupTags tags(std::string_view(bytes, static_cast<std::size_t>(text->size())), MarkupFormat::Current);
    MarkupTag tag;
    std::string lastFontBytes;
    bool fontSeen = false;
    while (tags.next(tag)) {
      if (tag.marker) {
        const int kind = RefKind(static_cast<ObjectRef>(tag.ref));
        if (kind != LocalKindByte && kind != EmbeddedKindByte) continue;
        TAEHoggetto* registered = commitMarker(kind, RefIndex(static_cast<ObjectRef>(tag.ref)));
        if (!registered) {
          if (!reader) blankMarker(*text, tag.at, '#');
          continue;
        }
        rewriteMarker(*text, tag.at, registered->KindByte(), registered->Index());
        if (registered->Kind() == TOggettiHel::tabellaHtml) fontSeen = false;
      } else if (tag.letter == 'Y') {
        const std::string_view font(bytes + tag.at, tag.length);
        if (font.back() != '>') break;  // a font change cut off by the end of the text
        if (fontSeen && font == lastFontBytes) {
          std::memset(bytes + tag.at, 3, tag.length);
        } else {
          lastFontBytes.assign(font);
          fontSeen = true;
        }
      } else if (tag.letter == 'Z' || tag.section || tag.letter == 'T') {
        fontSeen = false;
      }
    }
    // Local objects the text no longer names go with the list.
    instance.ClearLocalObjects();
  }
};

} // namespace

// --- TAEHoggetto: access, copies, instances ------------------------------------------

bool TAEHoggetto::CheckPageAccess(bool quiet) const {
  if (kind_ != TOggettiHel::testoHtml) return true;
  const int password = record_.u8(rec::page::Password);
  if (password < 1 || password > 128) return true;
  if (!quiet) MsgWarning(QString::fromLatin1(RefusedPageMessage));
  return false;
}

bool TAEHoggetto::Assign(const TAEHoggetto& source) {
  if (&source == this) return true;
  bool readable = true;
  if (source.kind_ == TOggettiHel::testoHtml) {
    // Bringing an old text to the current markup changes the document's page
    // itself, as every reader of it would. Only the first format counts as
    // old here, as it does when the document is saved.
    if (source.registered_ && source.record_.u8(rec::page::Format) == 1 && source.HasContent())
      const_cast<TAEHoggetto&>(source).UpgradePageFormat();
    readable = source.CheckPageAccess();
  }
  const bool image = source.kind_ == TOggettiHel::immagine;
  recordMayChange();
  kind_ = image ? TOggettiHel::immagineNew : source.kind_;
  if (image) {
    content_.reset();
    contentInFile_ = false;
    attrBlock_.reset();
    SetExternalPath(QString());
  } else {
    content_ = source.content_;
    contentInFile_ = source.contentInFile_;
    attrBlock_ = source.attrBlock_;
    SetExternalPath(source.ExternalPath());
  }
  index_ = source.index_;
  record_ = source.record_;
  document_ = source.document_;
  settings_.reset();
  if (auto* page = dynamic_cast<TAEHtesto*>(this)) {
    page->pageKey_.reset();
    page->pageKeyRead_ = false;
  }
  if (image) {
    // An image instance of that image, shown at the image's own size.
    const ObjectRecord& s = source.record_;
    ObjectRecord& r = record_;
    r.setI32(rec::instance::Picture, source.index_);
    r.setU8(rec::Subtype, 1);
    r.setU8(rec::instance::Placement, s.u8(rec::picture::Placement));
    r.setU8(rec::instance::Byte14, 0);
    r.setI16(rec::instance::Width15, s.i16(rec::picture::Width));
    r.setI16(rec::instance::Height17, s.i16(rec::picture::Height));
    r.setI16(rec::instance::Width19, s.i16(rec::picture::Width));
    r.setI16(rec::instance::Height21, s.i16(rec::picture::Height));
    r.setU8(rec::instance::Byte23, 0);
    r.setI32(rec::instance::Color24, 0xFF0000);
    // A picture whose name was never written holds the empty record's 0xFF
    // there: its instance gets no name rather than 32 of those bytes.
    r.setStr(rec::instance::Name, 32, s.text(rec::Name, 71));
    r.setI32(rec::instance::Picture5, NoRef);
    r.setI32(rec::instance::Rollover, NoRef);
    if (s.i32(rec::picture::OldIndex) != -1 || s.u8(rec::picture::Byte666) != 0) {
      std::memcpy(r.data() + rec::instance::Zones, s.data() + rec::picture::Zones, rec::picture::ZoneBytes);
    } else {
      r.fill(rec::instance::Zones, rec::picture::ZoneBytes, 0xFF);
    }
    r.setI32(rec::instance::FloatingLink, NoRef);
  }
  if (!readable) SetContent(passwordText());
  return readable;
}

std::unique_ptr<TAEHtesto> TAEHoggetto::NewTesto(int AsHeaderFooter, TAEHtesto* TopInstance, QObject* ContextObject) {
  if (kind_ != TOggettiHel::testoHtml) return nullptr;
  Context = ContextObject;
  auto instance = std::make_unique<TAEHtesto>();
  const bool readable = instance->Assign(*this);
  instance->Context = ContextObject;
  instance->readOnlyInstance_ = !readable;
  TAEHtesto& top = TopInstance ? *TopInstance : *instance;

  if (!instance->HasContent()) {
    instance->InitDefaults();
  } else {
    QByteArray text = instance->ContentBytes();
    // A text that stands in the file but cannot be read shows empty; storing
    // that over the page would lose it, so the instance is read-only.
    if (text.isEmpty() && instance->ContentInFile() && instance->ContentBlockPos().size > 0)
      instance->readOnlyInstance_ = true;
    if (text.isEmpty()) {
      text = emptyPageText();
    } else if (text.back() != '\0') {
      text.append('\0');
    }
    instance->SetContent(text);
  }

  Binder binder{top, AsHeaderFooter > 0, ContextObject};
  binder.bindMarkers(*instance);

  TAEHset* doc = document_;
  if (AsHeaderFooter == 0 && doc) {
    auto partPage = [&](int field, int defaultField) -> std::unique_ptr<TAEHtesto> {
      std::int32_t index = instance->Record().i32(field);
      if (index == -1) index = aeh::Header(*doc).i32(defaultField);
      if (index < 0) return nullptr;
      TAEHoggetto* page = aeh::ObjectAt(*doc, KindOrdinal(TOggettiHel::testoHtml), index);
      // A page is not its own header or footer (the page the hypertext uses
      // as its header shows its text once, as its exported file does).
      if (!page || page->IsDeleted() || page == this) return nullptr;
      return page->NewTesto(1, instance.get(), nullptr);
    };
    instance->SetHeaderPage(partPage(rec::page::HeaderPage, hdr::DefaultHeader));
    instance->SetFooterPage(partPage(rec::page::FooterPage, hdr::DefaultFooter));
  }
  return instance;
}

bool TAEHoggetto::CommitPage(std::unique_ptr<TAEHtesto>& instance, int Index, bool RaiseStamp) {
  // The copy of a page its password keeps closed holds the password text, not
  // the page's: the page stays as it is.
  if (!instance || !instance->document_ || instance->readOnlyInstance_) return false;
  TAEHtesto& page = *instance;
  TAEHset* document = page.document_;
  DocumentPageBox* box = page.Box();
  if (!box) {
    MsgError(internalErrorText());
    try {
      return RegisterInSet(std::move(instance), Index) != nullptr;
    } catch (...) {
      absorbFailure("the author was told of the internal error; the page is not stored");
      return false;
    }
  }
  box->StoreText(page);
  // The page replaced gives up the objects only it held before the copies are
  // filed: they then return to those slots, and no marker of the old text can
  // name a slot that a copy has just taken.
  if (Index >= 0) {
    TAEHoggetto* replaced = aeh::ObjectAt(*document, KindOrdinal(TOggettiHel::testoHtml), Index);
    if (replaced && replaced != &page) replaced->Clear();
  }
  if (page.kind_ == TOggettiHel::testoHtml) {
    if (!page.content_ && page.contentInFile_) page.SetContent(page.ContentBytes());
    // A very large text takes a while: the program may show that it is busy.
    aeh::BusyScope busy(document, page.content_ && page.content_->size() > LargeText);
    Committer committer{page};
    committer.resolve();
  }
  page.record_.setU8(rec::page::Format, 2);
  if (RaiseStamp && page.GetStamp() < aeh::SaveCounter(*document)) page.SetStamp(aeh::SaveCounter(*document));
  if (!IsReaderRole() && page.record_.str(rec::page::Title, 71) == "Senza titolo") page.AutoTitle();
  if (!IsReaderRole() && Index < 0) aeh::RenumberUntitledIfTaken(*document, page);
  return RegisterInSet(std::move(instance), Index) != nullptr;
}

void TAEHoggetto::WriteMarkup(QIODevice& Stream, int Mode, bool WithCells) const {
  const std::string marker = EmbeddedObjectMarker(VisualIndex());
  Stream.write(marker.data(), static_cast<qint64>(marker.size()));
  if (kind_ != TOggettiHel::tabellaHtml) return;
  if (Mode == 0 || (Mode == 3 && WithCells)) {
    const DocumentObjectView* view = View();
    if (!view) return;
    for (int row = 0; row < view->CellRowCount(); ++row) {
      for (int column = 0; column < view->CellColumnCount(); ++column) {
        view->WriteCellParagraphs(row, column, Stream);
        Stream.write("<T>", 3);
      }
    }
  } else if (Mode == 3) {
    Stream.write("<@>", 3);
  }
}

// --- TAEHtesto ---------------------------------------------------------------------

void TAEHtesto::Clear() {
  // The objects of kinds that live in one page go with a page of the document.
  const bool inDocument =
      registered_ || (document_ && aeh::ObjectAt(*document_, KindOrdinal(TOggettiHel::testoHtml), index_) == this);
  if (inDocument && document_ && HasContent()) {
    for (const auto& [at, kind, index] : markersIn(ContentBytes(), PageTextFormat(*this))) {
      if (!KindHas(kind, KindFlag::PageOwned)) continue;
      TAEHoggetto* object = aeh::ObjectAt(*document_, kind, index);
      if (!object || object == this) continue;
      try {
        object->Clear();
      } catch (...) {
        absorbFailure("an object that cannot be cleared does not stop the others");
      }
    }
  }
  pageKey_.reset();
  pageKeyRead_ = false;
  if (instanceState_) {
    instanceState_->shownPictures.clear();
    instanceState_->shownPictureBytes = 0;
  }
  TAEHoggetto::Clear();
}

namespace {
PageBoxSettings settingsOf(const TAEHtesto& page) {
  PageBoxSettings settings;
  settings.readOnly = page.IsReadOnlyInstance();
  settings.backgroundImage = page.AuxObject();
  settings.backgroundColor = page.Record().i32(rec::page::BackgroundColor);
  const std::int32_t mode = page.Record().i32(rec::page::BackgroundMode);
  settings.backgroundMode = mode >= 0 && mode <= 3 ? mode : -1;
  return settings;
}
} // namespace

DocumentObjectView* TAEHtesto::CreateVisual(QObject* Owner) {
  const ObjectViewFactories* factories = viewFactories();
  if (!Owner || !factories || !factories->PageBox) return nullptr;
  std::unique_ptr<DocumentPageBox> made = factories->PageBox(*this, Owner, settingsOf(*this));
  if (!made) return nullptr;
  DocumentPageBox* box = made.get();
  adoptView(std::move(made));  // a box made before goes
  if (readOnlyInstance_) box->SetReadOnly(true);
  const std::vector<TAEHoggetto*>& copies = EmbeddedCopies();
  for (std::size_t i = 0; i < copies.size(); ++i) {
    TAEHoggetto* copy = copies[i];
    if (!copy) continue;
    const int viewIndex = copy->CreateVisual(Owner) ? copy->VisualIndex() : -1;
    SetMarkerRef(static_cast<int>(i), viewIndex, EmbeddedKindByte);
  }
  ClearWaitingCopies();
  box->LoadText(*this);
  return box;
}

DocumentObjectPrintable* TAEHtesto::CreatePrintual(QObject* Owner) {
  FreePrintable();
  if (instanceState_) {
    InstanceState& state = *instanceState_;
    // Copies printed before keep their places, which the text already names.
    for (TAEHoggetto* copy : state.printObjects) {
      if (copy) copy->CreatePrintual(Owner);
    }
    for (std::size_t i = 0; i < state.embeddedCopies.size(); ++i) {
      TAEHoggetto* copy = state.embeddedCopies[i];
      if (!copy) continue;
      state.printObjects.push_back(copy);
      copy->CreatePrintual(Owner);
      SetMarkerRef(static_cast<int>(i), static_cast<int>(state.printObjects.size() - 1), EmbeddedKindByte);
    }
  }
  ClearWaitingCopies();
  const ObjectViewFactories* factories = viewFactories();
  std::unique_ptr<DocumentPagePrintable> made;
  if (factories && factories->PagePrintable) made = factories->PagePrintable(*this, Owner, settingsOf(*this));
  if (!made) return nullptr;
  DocumentPagePrintable* printBox = made.get();
  adoptPrintable(std::move(made));
  printBox->ReadText(*this);
  return printBox;
}

TAEHoggetto* TAEHtesto::PrintObject(int Index) const {
  const std::vector<TAEHoggetto*>& printed = PrintObjects();
  if (Index < 0 || static_cast<std::size_t>(Index) >= printed.size()) return nullptr;
  return printed[static_cast<std::size_t>(Index)];
}

void TAEHtesto::SetMarkerRef(int Index, int RefIndex, int KindByte) {
  const std::vector<MarkerPosition>& positions = MarkerPositions();
  if (Index < 0 || static_cast<std::size_t>(Index) >= positions.size()) return;
  const MarkerPosition& at = positions[static_cast<std::size_t>(Index)];
  QByteArray* text = at.Text ? at.Text->MemoryContent() : nullptr;
  // The marker must still stand where it was.
  std::uint32_t current = 0;
  if (!text || at.Position < 1 ||
      !ReadObjectMarker(std::string_view(text->constData(), static_cast<std::size_t>(text->size())),
                        static_cast<std::size_t>(at.Position - 1), current))
    return;
  rewriteMarker(*text, static_cast<std::size_t>(at.Position - 1), KindByte, RefIndex);
}

