// Kinds, references, slots and the objects' own data.

#include "document/document_access.h"
#include "document/object_list_rows.h"
#include "document/record_layout.h"
#include "document/page_object.h"
#include "document/plain_font.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <set>

namespace {

using fixtures::made;

TAEHoggetto* registered(TAEHset& doc, TOggettiHel kind, int wished = -1) {
  return TAEHoggetto::RegisterInSet(made(doc, kind), wished);
}

} // namespace

TEST(ObjectKinds, TableOfKinds) {
  EXPECT_EQ(RecordSizeOfKind(0), 292);
  EXPECT_EQ(RecordSizeOfKind(2), RecordSizeOfKind(3));
  EXPECT_EQ(RecordSizeOfKind(5), 667);
  EXPECT_EQ(RecordSizeOfKind(10), 47);
  EXPECT_EQ(RecordSizeOfKind(24), 46);
  EXPECT_EQ(RecordSizeOfKind(25), 0);
  EXPECT_EQ(RecordSizeOfKind(26), 0);
  EXPECT_EQ(RecordSizeOfKind(200), 0);
  EXPECT_EQ(MakeRef(5, 18), 0x05000012);
  EXPECT_EQ(RefKind(0x6F000002), 0x6F);
  EXPECT_EQ(RefIndex(0x6F000002), 2);
  EXPECT_EQ(RefKind(-1), 0xFF);
}

// The sets of kinds the document treats alike, as the kinds' rules state them.
TEST(ObjectKinds, KindSets) {
  struct Set {
    const char* name;
    KindFlag flag;
    std::set<int> kinds;
  };
  const Set sets[] = {
      {"resolved through a page instance", KindFlag::ResolvedThroughInstance, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"named by link runs", KindFlag::LinkRunTarget, {0, 1, 2, 3}},
      {"where links lead", KindFlag::LinkedTarget, {0, 1, 3}},
      {"page-local", KindFlag::PageLocal, {1, 10, 11}},
      {"bound by page instances", KindFlag::BoundInInstance, {1, 8, 10, 11, 13, 16, 20, 21, 22, 23, 24}},
      {"bound as page-local links", KindFlag::BoundAsLocal, {1, 10}},
      {"belonging to their page", KindFlag::PageOwned, {8, 10, 11, 13, 16, 20, 21, 22, 23, 24}},
      {"examined for Auto import", KindFlag::AutoImportExamined, {10, 11, 16, 20, 21, 22, 23, 24}},
      {"content in the first markup", KindFlag::FirstFormatContent, {11, 16, 20, 21, 22, 23, 24}},
      {"links in the first markup", KindFlag::FirstFormatLink, {1, 3, 7, 10}},
      {"carried files", KindFlag::CarriedFile, {2, 3, 5, 6}},
      {"first version only", KindFlag::FirstVersionOnly, {2, 6}},
      {"form fields", KindFlag::FormField, {20, 21, 22}},
  };
  for (const Set& set : sets) {
    for (int kind = 0; kind < KindCountAll; ++kind)
      EXPECT_EQ(KindHas(kind, set.flag), set.kinds.count(kind) == 1) << set.name << ", kind " << kind;
  }
}

// Every field the table names for a kind lies inside the record that is saved
// for it: what a kind keeps where survives a save.
TEST(ObjectKinds, FieldsLieInsideTheSavedRecord) {
  for (int kind = 0; kind < KindCountAll; ++kind) {
    const KindInfo& info = KindInfoOf(kind);
    const int size = info.recordSize;
    auto inside = [&](int offset, int bytes, const char* what) {
      if (offset >= 0) {
        EXPECT_LE(offset + bytes, size) << "kind " << kind << ", " << what;
      }
    };
    inside(info.blocks.contentPos, 4, "content position");
    inside(info.blocks.contentSize, info.blocks.contentSize16 ? 2 : 4, "content size");
    inside(info.blocks.contentPresent, 4, "content present");
    inside(info.blocks.attrPos, 4, "attribute position");
    inside(info.blocks.attrSize, 4, "attribute size");
    inside(info.stampOffset, 4, "stamp");
    inside(info.fileNameOffset, 1 + info.fileNameCapacity, "file name");
    inside(info.nameOffset, 1 + info.nameCapacity, "name");
    for (const RefField& field : info.refs) {
      if (IsBlockRef(field.holds)) continue;
      inside(field.offset + (field.count - 1) * field.stride, 4, "reference field");
    }
  }
}

// The view and the printable each kind and subtype asks for.
TEST(ObjectKinds, ViewAndPrintableClasses) {
  struct Case {
    TOggettiHel kind;
    int subtype;
    VisualClass view;
    PrintualClass printable;
  };
  const Case cases[] = {
      {TOggettiHel::tabellaHtml, 2, VisualClass::Table, PrintualClass::Table},
      {TOggettiHel::shortObj, 5, VisualClass::BelPanel, PrintualClass::Rectangle},
      {TOggettiHel::shortObj, 15, VisualClass::BelPanel, PrintualClass::Rectangle},
      {TOggettiHel::shortObj, 21, VisualClass::BelPanel, PrintualClass::None},
      {TOggettiHel::shortObj, 13, VisualClass::BelPanel, PrintualClass::Rectangle},
      {TOggettiHel::shortObj, 1, VisualClass::None, PrintualClass::None},
      {TOggettiHel::dbloc, 7, VisualClass::Multimedia, PrintualClass::None},
      {TOggettiHel::multiMedia, 6, VisualClass::Multimedia, PrintualClass::Rectangle},
      {TOggettiHel::immagineNew, 1, VisualClass::Image, PrintualClass::Image},
      {TOggettiHel::inputStat, 3, VisualClass::Edit, PrintualClass::Rectangle},
      {TOggettiHel::inputStat, 5, VisualClass::BelPanel, PrintualClass::None},
      {TOggettiHel::inputStat, 18, VisualClass::Floating, PrintualClass::Rectangle},
      {TOggettiHel::inputStat, 10, VisualClass::None, PrintualClass::None},
      {TOggettiHel::inputDin, 1, VisualClass::None, PrintualClass::None},
      {TOggettiHel::inputDin, 12, VisualClass::BelPanel, PrintualClass::Rectangle},
      {TOggettiHel::bottoneCGI, 4, VisualClass::Button, PrintualClass::Rectangle},
      {TOggettiHel::inizioForm, 1, VisualClass::InizioForm, PrintualClass::Rectangle},
      {TOggettiHel::speclink, 1, VisualClass::None, PrintualClass::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisualClassOfKind(KindOrdinal(c.kind), c.subtype), c.view) << KindOrdinal(c.kind) << "/" << c.subtype;
    EXPECT_EQ(PrintualClassOfKind(KindOrdinal(c.kind), c.subtype), c.printable) << KindOrdinal(c.kind) << "/" << c.subtype;
  }
}

TEST(ObjectModel, LookupRefusesWhatCannotBeThere) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  EXPECT_EQ(aeh::ObjectByRef(doc, -1), nullptr);
  EXPECT_EQ(aeh::ObjectByRef(doc, MakeRef(25, 0)), nullptr);
  EXPECT_EQ(aeh::ObjectByRef(doc, MakeRef(26, 0)), nullptr);
  EXPECT_EQ(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), 0x1000000), nullptr);
  EXPECT_EQ(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), -3), nullptr);
  EXPECT_NE(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), 0), nullptr);
  EXPECT_EQ(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), 7), nullptr);
  EXPECT_EQ(aeh::KindCount(doc, 26), 0);
}

TEST(ObjectModel, SlotsReuseTheLowestDeletedSlotAndReplaceOccupants) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* a = registered(doc, TOggettiHel::internetLink);
  TAEHoggetto* b = registered(doc, TOggettiHel::internetLink);
  TAEHoggetto* c = registered(doc, TOggettiHel::internetLink);
  ASSERT_EQ(a->Index(), 0);
  ASSERT_EQ(c->Index(), 2);
  EXPECT_EQ(c->GetRef(), 0x01000002);

  a->Clear();  // deleted in place: subtype 5
  c->Clear();
  EXPECT_TRUE(a->IsDeleted());
  EXPECT_EQ(aeh::KindCount(doc, 1), 3);
  EXPECT_EQ(aeh::LiveCount(doc, 1), 1);
  EXPECT_EQ(aeh::ObjectAt(doc, 1, 0), a);  // a deleted object still resolves

  aeh::SetModified(doc, false);
  TAEHoggetto* d = registered(doc, TOggettiHel::internetLink);
  EXPECT_EQ(d->Index(), 0);          // lowest deleted slot; the old occupant is gone
  EXPECT_EQ(aeh::ObjectAt(doc, 1, 0), d);
  EXPECT_TRUE(aeh::Modified(doc));

  // An unregistered object that names a slot holding a deleted object takes it.
  auto e = made(doc, TOggettiHel::internetLink);
  e->SetIndex(2);
  TAEHoggetto* eRaw = TAEHoggetto::RegisterInSet(std::move(e));
  ASSERT_NE(eRaw, nullptr);
  EXPECT_EQ(eRaw->Index(), 2);
  EXPECT_EQ(aeh::ObjectAt(doc, 1, 2), eRaw);

  // No deleted slot left: appended, and the modified flag is left alone.
  aeh::SetModified(doc, false);
  TAEHoggetto* f = registered(doc, TOggettiHel::internetLink);
  EXPECT_EQ(f->Index(), 3);
  EXPECT_FALSE(aeh::Modified(doc));

  // A wished index replaces the occupant.
  TAEHoggetto* g = registered(doc, TOggettiHel::internetLink, 1);
  EXPECT_EQ(aeh::ObjectAt(doc, 1, 1), g);
  EXPECT_EQ(aeh::KindCount(doc, 1), 4);
  (void)b;
}

TEST(ObjectModel, RegistrationFindsASlotHoweverItWasFreed) {
  // Four live objects fill slots 0 to 3; slot 1 then becomes free in one of
  // the ways below. The next registration takes slot 1, the one after that
  // goes to the end.
  struct Way {
    const char* name;
    TOggettiHel kind;
    std::function<void(TAEHset&, TAEHoggetto*)> free;
  };
  auto deletedLink = [](TAEHset& doc) {
    auto gone = made(doc, TOggettiHel::internetLink);
    gone->Clear();
    return gone;
  };
  const std::vector<Way> ways = {
      {"cleared", TOggettiHel::internetLink, [](TAEHset&, TAEHoggetto* o) { o->Clear(); }},
      {"subtype", TOggettiHel::internetLink, [](TAEHset&, TAEHoggetto* o) { o->SetSubtype(5); }},
      {"record written", TOggettiHel::internetLink,
       [](TAEHset&, TAEHoggetto* o) { o->Record().setU8(rec::Subtype, 5); }},
      {"keyword named -", TOggettiHel::keyword, [](TAEHset&, TAEHoggetto* o) { o->SetName("-"); }},
      {"kind changed", TOggettiHel::internetLink,
       [](TAEHset&, TAEHoggetto* o) { std::unique_ptr<TAEHoggetto> left = o->SetKind(TOggettiHel::speclink); }},
      {"assigned a deleted one", TOggettiHel::internetLink,
       [&](TAEHset& doc, TAEHoggetto* o) { o->Assign(*deletedLink(doc)); }},
      {"loaded a deleted copy", TOggettiHel::internetLink,
       [&](TAEHset& doc, TAEHoggetto* o) {
         QBuffer stream;
         stream.open(QIODevice::ReadWrite);
         deletedLink(doc)->SaveToStream(stream);
         stream.seek(0);
         o->LoadFromStream(stream);
       }},
      {"replaced by a deleted one", TOggettiHel::keyword,
       [](TAEHset& doc, TAEHoggetto*) { TAEHoggetto::RegisterInSet(made(doc, TOggettiHel::keyword), 1); }},
  };
  // A live object (a keyword lives once it has a name other than "-").
  auto live = [](TAEHset& doc, TOggettiHel kind) {
    std::unique_ptr<TAEHoggetto> o = made(doc, kind);
    if (kind == TOggettiHel::keyword) o->SetName("parola");
    return TAEHoggetto::RegisterInSet(std::move(o));
  };
  for (const Way& way : ways) {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    std::vector<TAEHoggetto*> objects;
    for (int i = 0; i < 4; ++i) objects.push_back(live(doc, way.kind));
    way.free(doc, objects[1]);
    const TAEHoggetto* freed = aeh::ObjectAt(doc, KindOrdinal(way.kind), 1);
    ASSERT_TRUE(!freed || freed->IsDeleted()) << way.name;
    EXPECT_EQ(live(doc, way.kind)->Index(), 1) << way.name;
    EXPECT_EQ(live(doc, way.kind)->Index(), 4) << way.name;
  }
}

// The slots a registration may take follow the records: a slot found free
// whose object lives again is passed over, and the deleted objects of a file
// just read leave their slots free.
TEST(ObjectModel, RegistrationFollowsSlotsThatLiveAgainAndFilesThatWereRead) {
  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::vector<TAEHoggetto*> links;
  for (int i = 0; i < 4; ++i) links.push_back(registered(doc, TOggettiHel::internetLink));
  links[1]->Clear();
  links[2]->Clear();
  EXPECT_EQ(registered(doc, TOggettiHel::internetLink)->Index(), 1);
  links[2]->SetSubtype(4);  // lives again
  ASSERT_FALSE(links[2]->IsDeleted());
  EXPECT_EQ(registered(doc, TOggettiHel::internetLink)->Index(), 4);
  links[3]->Clear();
  links[0]->Clear();

  QTemporaryDir dir;
  ASSERT_TRUE(aeh::SaveToFile(doc, dir.filePath("collegamenti.aeh")));
  aeh::DocumentHandle readHandle = aeh::MakeDocument();
  TAEHset& read = *readHandle;
  ASSERT_TRUE(aeh::LoadFromFile(read, dir.filePath("collegamenti.aeh")));
  EXPECT_EQ(registered(read, TOggettiHel::internetLink)->Index(), 0);
  EXPECT_EQ(registered(read, TOggettiHel::internetLink)->Index(), 3);
  EXPECT_EQ(registered(read, TOggettiHel::internetLink)->Index(), 5);
}

TEST(ObjectModel, SetKindGivesUpTheSlotAndAnEmptySlotIsReused) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* link = registered(doc, TOggettiHel::internetLink);
  std::unique_ptr<TAEHoggetto> owned = link->SetKind(TOggettiHel::speclink);  // leaves its slot
  EXPECT_EQ(owned.get(), link);
  EXPECT_FALSE(link->Registered());
  EXPECT_EQ(aeh::ObjectAt(doc, 1, 0), nullptr);
  EXPECT_EQ(aeh::KindCount(doc, 1), 1);
  EXPECT_EQ(aeh::LiveCount(doc, 1), 0);
  TAEHoggetto* next = registered(doc, TOggettiHel::internetLink);
  EXPECT_EQ(next->Index(), 0);
}

TEST(ObjectModel, RegistrationTakesTheObjectOverOrFreesIt) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  // What cannot be filed is freed, not leaked (the leak checker would see it).
  auto loose = std::make_unique<TAEHoggetto>();
  loose->SetKind(TOggettiHel::internetLink);
  EXPECT_EQ(TAEHoggetto::RegisterInSet(std::move(loose)), nullptr);  // no document
  EXPECT_EQ(aeh::AllocSlot(doc, KindCountAll, -1, made(doc, TOggettiHel::internetLink)), -1);
  EXPECT_EQ(aeh::AllocSlot(doc, KindOrdinal(TOggettiHel::internetLink), -1, nullptr), -1);
  EXPECT_EQ(aeh::KindCount(doc, 1), 0);

  // A slot given up hands its object back, which can be filed again.
  TAEHoggetto* link = registered(doc, TOggettiHel::internetLink);
  std::unique_ptr<TAEHoggetto> back = aeh::FreeSlot(doc, *link);
  EXPECT_EQ(back.get(), link);
  EXPECT_FALSE(link->Registered());
  EXPECT_EQ(aeh::ObjectAt(doc, 1, 0), nullptr);
  EXPECT_EQ(aeh::FreeSlot(doc, *link), nullptr);  // it holds no slot now
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  TAEHoggetto* elsewhere = registered(other, TOggettiHel::internetLink);
  EXPECT_EQ(aeh::FreeSlot(doc, *elsewhere), nullptr);  // nor one of this document
  EXPECT_EQ(TAEHoggetto::RegisterInSet(std::move(back)), link);
  EXPECT_EQ(aeh::ObjectAt(doc, 1, 0), link);
}

TEST(ObjectModel, VersionOneReferencesAreRemapped) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* picture = registered(doc, TOggettiHel::immagine);
  aeh::AddRemap(doc, 0x06000004, picture->GetRef());
  EXPECT_EQ(aeh::ObjectByRef(doc, 0x06000004), picture);
  EXPECT_EQ(aeh::ObjectByRef(doc, 0x06000005), nullptr);
  aeh::New(doc);
  EXPECT_EQ(aeh::ObjectByRef(doc, 0x06000004), nullptr);
}

TEST(ObjectModel, PageInstanceResolvesLocalObjectsOnly) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* page = registered(doc, TOggettiHel::testoHtml);
  TAEHtesto instance;
  instance.SetDocument(&doc);
  std::vector<TAEHoggetto*> locals;
  for (int i = 0; i < 3; ++i) {
    auto link = made(doc, TOggettiHel::internetLink);
    TAEHoggetto* handed = link.get();
    EXPECT_EQ(instance.AddLocalObject(std::move(link)), MakeRef(0x6F, i));
    EXPECT_EQ(handed->IsContainedIn(&instance), MakeRef(0x6F, i));  // once only
    EXPECT_EQ(handed->PageInstance(), &instance);
    locals.push_back(handed);
  }
  EXPECT_EQ(instance.ObjectByRef(0x6F000002), locals[2]);
  EXPECT_EQ(instance.ObjectByRef(0x6F000003), nullptr);
  EXPECT_EQ(instance.ObjectByRef(page->GetRef()), page);
  TAEHoggetto* spec = registered(doc, TOggettiHel::speclink);
  EXPECT_EQ(spec->GetRef(), 0x0A000000);
  EXPECT_EQ(instance.ObjectByRef(0x0A000000), nullptr);
  EXPECT_EQ(instance.ObjectByRef(-5), nullptr);
  EXPECT_EQ(spec->IsContainedIn(&instance), spec->GetRef());

  testing_support::MessageScript script;
  EXPECT_EQ(spec->IsContainedIn(nullptr), -1);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Bug calling IsContainedIn :( !");

  // Only a link handed to the instance is page-local there; a loose one is a
  // caller's mistake, and what cannot be page-local is refused.
  script.clear();
  auto loose = made(doc, TOggettiHel::speclink);
  EXPECT_EQ(loose->IsContainedIn(&instance), -1);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Bug calling IsContainedIn :( !");
  EXPECT_EQ(instance.LocalObjects().size(), 3u);
  EXPECT_EQ(instance.AddLocalObject(made(doc, TOggettiHel::immagineNew)), -1);
  EXPECT_EQ(instance.LocalObjects().size(), 3u);
}

// An untitled page takes the number after the highest of its document's
// untitled pages: pages made in another document, or reset on deletion, do
// not make the numbers jump.
TEST(ObjectModel, UntitledPagesOfADocumentAreNumberedOneAfterTheOther) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::DocumentHandle scratchHandle = aeh::MakeDocument();
  TAEHset& scratch = *scratchHandle;
  aeh::New(doc);
  aeh::New(scratch);
  auto newPage = [](TAEHset& in) {
    auto page = std::unique_ptr<TAEHoggetto>(new TAEHtesto);
    page->SetKind(TOggettiHel::testoHtml);
    page->SetDocument(&in);
    page->Clear();
    page->InitDefaults();
    return TAEHoggetto::RegisterInSet(std::move(page));
  };
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    newPage(scratch);
    newPage(scratch)->Clear();
    names.push_back(newPage(doc)->GetName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Senza titolo 1", "Senza titolo 2", "Senza titolo 3"}));
  // A page renamed, or deleted, gives its number back only when it was the last.
  aeh::ObjectAt(doc, PageKind, 2)->Clear();
  EXPECT_EQ(newPage(doc)->GetName(), "Senza titolo 3");
  aeh::ObjectAt(doc, PageKind, 0)->SetName("Indice");
  EXPECT_EQ(newPage(doc)->GetName(), "Senza titolo 4");
  // A title written into the record counts from the next page on; a page
  // reset leaves its own number out.
  aeh::ObjectAt(doc, PageKind, 1)->Record().setStr(rec::page::Title, 71, "Senza titolo 40");
  TAEHoggetto* after = newPage(doc);
  EXPECT_EQ(after->GetName(), "Senza titolo 41");
  after->Clear();
  EXPECT_EQ(after->GetName(), "Senza titolo 41");
  EXPECT_EQ(newPage(doc)->GetName(), "Senza titolo 41");
}

TEST(ObjectModel, NewObjectsStartDeletedUntilTheirDefaults) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  auto page = std::unique_ptr<TAEHoggetto>(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&doc);
  page->Clear();
  EXPECT_TRUE(page->IsDeleted());
  EXPECT_EQ(page->Subtype(), 3);
  EXPECT_EQ(page->GetName().rfind("Senza titolo ", 0), 0u);
  EXPECT_GT(page->GetName().size(), std::string("Senza titolo ").size());
  page->InitDefaults();
  EXPECT_FALSE(page->IsDeleted());
  EXPECT_EQ(page->Subtype(), 0);
  EXPECT_EQ(page->ContentBytes(), QByteArray("<Z S0 >\0", 8));
  EXPECT_EQ(page->GetStamp(), aeh::SaveCounter(doc));
  EXPECT_EQ(page->Record().i32(rec::page::BackgroundColor), 0xF0F0F0);
  EXPECT_EQ(page->Record().i32(rec::page::LinkColor), 0xFF0000);

  auto keyword = made(doc, TOggettiHel::keyword);
  EXPECT_TRUE(keyword->IsDeleted());
  keyword->SetName("mare");
  EXPECT_FALSE(keyword->IsDeleted());

  struct Case { TOggettiHel kind; int subtype; };
  const Case cases[] = {{TOggettiHel::internetLink, 4}, {TOggettiHel::genLink, 4}, {TOggettiHel::immagine, 0},
                        {TOggettiHel::tabellaHtml, 2}, {TOggettiHel::mappaFrame, 2}, {TOggettiHel::speclink, 1},
                        {TOggettiHel::dbloc, 7},      {TOggettiHel::immagineNew, 1}, {TOggettiHel::multiMedia, 1},
                        {TOggettiHel::programma, 1}};
  for (const auto& c : cases) {
    auto o = made(doc, c.kind);
    EXPECT_EQ(o->Subtype(), c.subtype) << static_cast<int>(c.kind);
  }
  EXPECT_TRUE(made(doc, TOggettiHel::programma)->IsDeleted());  // stays deleted until its editor sets it
  EXPECT_EQ(made(doc, TOggettiHel::speclink)->Record().str(rec::speclink::WindowName, 27), "Qo");
  EXPECT_EQ(made(doc, TOggettiHel::mappaFrame)->GetName(), "Map");
  EXPECT_EQ(made(doc, TOggettiHel::custom)->GetName(), "Nuovo prototipo");
}

// A cleared object is a deleted object, so that its slot is taken again: for
// every kind that tells deletion by its subtype, whatever subtype it held.
TEST(ObjectModel, EveryClearedObjectIsDeletedAndFreesItsSlot) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  for (int k = 0; k < KindCountAll; ++k) {
    const KindInfo& info = KindInfoOf(k);
    if (info.deleted != DeletedTest::SubtypeIs) continue;
    const auto kind = static_cast<TOggettiHel>(k);
    auto o = made(doc, kind);
    o->SetSubtype(info.deletedSubtype == 1 ? 2 : 1);
    ASSERT_FALSE(o->IsDeleted()) << k;
    TAEHoggetto* live = TAEHoggetto::RegisterInSet(std::move(o));
    const int slotCount = aeh::KindCount(doc, k);
    const int index = live->Index();
    live->Clear();
    EXPECT_TRUE(live->IsDeleted()) << k;
    EXPECT_EQ(live->Subtype(), info.deletedSubtype) << k;
    EXPECT_EQ(TAEHoggetto::RegisterInSet(made(doc, kind))->Index(), index) << k;
    EXPECT_EQ(aeh::KindCount(doc, k), slotCount) << k;
  }
}

TEST(ObjectModel, NamesAreCutToTheirFieldAndSpecialLinksNameThemselves) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  auto link = made(doc, TOggettiHel::internetLink);
  link->SetName(std::string(200, 'x'));
  EXPECT_EQ(link->GetName().size(), 127u);
  link->SetName("oxel://guida.aeh|3");
  EXPECT_TRUE(link->IsHypertextLink());

  auto spec = made(doc, TOggettiHel::speclink);
  const struct { int subtype; const char* name; } names[] = {
      {3, "finestra parole chiave"}, {4, "pagina precedente"}, {5, "pagina successiva"}, {6, "Auto import"},
      {8, "Stampa la corrente cornice/frame/finestra."}, {10, "Collegamento \"plugin\": "}};
  for (const auto& n : names) {
    spec->SetSubtype(n.subtype);
    EXPECT_EQ(spec->GetName(), n.name);
  }
  spec->SetSubtype(9);
  spec->Record().setStr(rec::speclink::WindowName, 27, "_showprint");
  EXPECT_EQ(spec->GetName(), "Stampa la cornice/frame: _showprint");
  spec->SetSubtype(1);
  TAEHoggetto* page = registered(doc, TOggettiHel::testoHtml);
  page->SetName("Indice");
  spec->Record().setI32(rec::speclink::Target, page->GetRef());
  spec->Record().setU8(rec::speclink::Mode, 0);
  EXPECT_EQ(spec->GetName(), "Indice");
  spec->Record().setU8(rec::speclink::Mode, 6);
  EXPECT_EQ(spec->GetName(), "--");

  auto anchor = made(doc, TOggettiHel::shortObj);
  anchor->SetSubtype(14);
  anchor->Record().setI32(rec::shortobj::Number, 7);
  EXPECT_EQ(anchor->GetName(), "Ancora: a7");
  anchor->SetSubtype(10);
  anchor->SetContent("a&lt;b");
  EXPECT_EQ(anchor->GetName(), "a<b");
}

// A name field never written keeps the 0xFF bytes of the empty record; its
// length byte passes the field's capacity, which no write stores: it reads
// as no name wherever names are shown, and the record keeps its bytes.
TEST(ObjectModel, ANameNeverWrittenIsNoName) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  for (const TOggettiHel kind : {TOggettiHel::immagine, TOggettiHel::immagineNew, TOggettiHel::programma}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TAEHoggetto* object = registered(doc, kind);
    const int at = KindInfoOf(object->KindByte()).nameOffset;
    object->Record().setU8(at, 0xFF);
    EXPECT_EQ(object->GetName(), "");
    EXPECT_EQ(ObjectListRowOf(*object, false).Caption, "");
    EXPECT_EQ(object->Record().u8(at), 0xFF);
    object->SetName("mare");
    EXPECT_EQ(object->GetName(), "mare");
  }
  // A name as long as its field is a name.
  TAEHoggetto* picture = registered(doc, TOggettiHel::immagine);
  picture->SetName(std::string(80, 'x'));
  EXPECT_EQ(picture->GetName(), std::string(71, 'x'));
  EXPECT_EQ(picture->Describe(), std::string(71, 'x'));
  picture->Record().setU8(rec::Name, 72);
  EXPECT_EQ(picture->GetName(), "");
  EXPECT_EQ(picture->Describe(), "");
  // A keyword's empty state is its name "-".
  EXPECT_EQ(made(doc, TOggettiHel::keyword)->GetName(), "-");
}

TEST(ObjectModel, AttributesAreWrittenAndScannedAsStored) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  auto o = made(doc, TOggettiHel::inputStat);
  EXPECT_TRUE(o->SetAttribute("Name", "campo"));
  ASSERT_TRUE(o->AttrBlock());
  EXPECT_EQ(*o->AttrBlock(), QByteArray("\0\0\0\0name=\"campo\"", 16));
  o->SetAttribute("size", "a\r\nb");
  EXPECT_EQ(o->AttrBlock()->mid(4), QByteArray("name=\"campo\"\r\nsize=\"a\x02\x03" "b\""));
  EXPECT_EQ(o->GetAttribute("NAME"), "campo");
  EXPECT_EQ(o->GetAttribute("size"), "ab");  // control characters are dropped by the scanner
  o->SetAttribute("name", "altro");
  EXPECT_EQ(o->GetAttribute("name"), "altro");
  EXPECT_EQ(o->GetAttribute("size"), "ab");
  // A value with double quotes is read back whole.
  o->SetAttribute("title", "Sedia \"Luigi\" 24\"");
  EXPECT_EQ(o->GetAttribute("title"), "Sedia \"Luigi\" 24\"");

  auto p = made(doc, TOggettiHel::speclink);
  QByteArray block("\x02\0\0\0XY", 6);
  block += "a='x \"y\"' b = \"z\"\r\nc=plain a=\"last\"";
  p->SetAttrBlock(block);
  EXPECT_EQ(p->GetAttribute("a"), "last");
  EXPECT_EQ(p->GetAttribute("b"), "z");
  EXPECT_EQ(p->GetAttribute("c"), "plain");
  EXPECT_EQ(p->GetAttribute("allfields").substr(0, 3), "a='");
  std::string missing;
  EXPECT_FALSE(p->FindAttribute("d", missing));

  // A leading length that does not fit leaves no text, and nothing breaks.
  p->SetAttrBlock(QByteArray("\xff\xff\xff\x7fname=\"x\"", 12));
  EXPECT_EQ(p->GetAttribute("name"), "");
  p->SetAttrBlock(QByteArray("\x01", 1));
  EXPECT_EQ(p->GetAttribute("name"), "");

  auto custom = made(doc, TOggettiHel::custom);
  EXPECT_FALSE(custom->SetAttribute("a", "b"));
}

// Setting an attribute changes that attribute alone, also in blocks whose
// attributes earlier versions stored one after another on a line, and in those
// that hold a name twice (the reader takes the last one).
TEST(ObjectModel, SettingAnAttributeKeepsEveryOther) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  auto page = made(doc, TOggettiHel::testoHtml);
  page->SetAttribute("$$id$$", "A1");
  page->SetAttribute("$$short$$", "breve");
  page->SetAttribute("$$title$$", "Lampada");
  page->SetAttribute("$$id$$", "A2");
  page->SetAttribute("$$short$$", "nuovo");
  page->SetAttribute("$$title$$", "Lampada grande");
  page->SetAttribute("$$price$$", "10");
  EXPECT_EQ(page->AttributePairs(),
            (std::vector<std::pair<std::string, std::string>>{
                {"$$id$$", "A2"}, {"$$short$$", "nuovo"}, {"$$title$$", "Lampada grande"}, {"$$price$$", "10"}}));

  struct Case {
    const char* stored;
    const char* name;
    const char* value;
    std::vector<std::pair<std::string, std::string>> after;
  };
  const Case cases[] = {
      {"a=\"1\"b=\"2\"c=\"3\"", "a", "9", {{"a", "9"}, {"b", "2"}, {"c", "3"}}},
      {"a=\"1\"b=\"2\"c=\"3\"", "b", "9", {{"a", "1"}, {"b", "9"}, {"c", "3"}}},
      {"a=\"1\"b=\"2\"b=\"old\"\r\nc='x y'", "B", "9", {{"a", "1"}, {"b", "9"}, {"c", "x y"}}},
      {"a = 'q \"1\"' b=plain", "a", "9", {{"a", "9"}, {"b", "plain"}}},
      {"a=\"1\"b=\"2\"", "c", "3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"a=\"1\"\r\n", "c", "3", {{"a", "1"}, {"c", "3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " " + c.name);
    auto o = made(doc, TOggettiHel::speclink);
    o->SetAttrBlock(QByteArray("\x02\0\0\0XY", 6) + c.stored);
    EXPECT_TRUE(o->SetAttribute(c.name, c.value));
    EXPECT_EQ(o->AttributePairs(), c.after);
    EXPECT_EQ(o->AttrBlock()->left(6), QByteArray("\x02\0\0\0XY", 6));
  }
}

TEST(ObjectModel, SettingsKeepLineBreaksAsBytesTwoAndThree) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* settings = aeh::SettingsObject(doc);
  ASSERT_TRUE(settings->SetSetting("Note", "riga 1\r\nriga 2"));
  EXPECT_EQ(settings->GetSetting("note"), "riga 1\r\nriga 2");
  EXPECT_TRUE(settings->ContentBytes().contains("note\r\nriga 1\x02\x03riga 2\r\n"));
  settings->SetSetting("index", "");
  EXPECT_EQ(settings->GetSetting("index"), "");
  EXPECT_FALSE(settings->ContentBytes().contains("index"));
  EXPECT_FALSE(made(doc, TOggettiHel::shortObj)->SetSetting("a", "b"));
  EXPECT_TRUE(settings->WriteAttributes().contains("cart=\"js.js\"\r\n"));
  EXPECT_TRUE(settings->WriteAttributes().contains("_idname=\"db\"\r\n"));
}

TEST(ObjectModel, FloatingPlacementTravelsAtTheHeadOfTheAttributeBlock) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  auto inst = made(doc, TOggettiHel::immagineNew);
  inst->SetFloating(true);
  EXPECT_TRUE(inst->IsFloatingImage());
  for (int i = 0; i < 20; ++i) inst->Record().setU8(rec::instance::FloatBlock + i, static_cast<std::uint8_t>(i + 1));
  inst->SetAttribute("name", "foto");
  inst->PutFloatBlock();
  ASSERT_EQ(inst->AttrBlock()->size(), 24 + 11);
  EXPECT_EQ(inst->AttrBlock()->at(0), 20);
  EXPECT_EQ(inst->GetAttribute("name"), "foto");

  inst->Record().fill(rec::instance::FloatBlock, 20, 0);
  inst->TakeFloatBlock();
  EXPECT_EQ(inst->Record().u8(rec::instance::FloatBlock + 19), 20);
  EXPECT_EQ(inst->AttrBlock()->left(4), QByteArray(4, '\0'));
  EXPECT_EQ(inst->GetAttribute("name"), "foto");

  inst->SetFloating(false);
  EXPECT_EQ(inst->PlacementCode(), 4);
  inst->SetAttrBlock(QByteArray("\x14\0\0\0short", 9));  // says 20 bytes, holds 5: left alone
  inst->SetFloating(true);
  inst->TakeFloatBlock();
  EXPECT_EQ(inst->AttrBlock()->size(), 9);
}

TEST(ObjectModel, FontDescriptionsAssign) {
  TMyFont f;
  EXPECT_EQ(f.Size, 10);
  f.Name = "Arial";
  f.Size = 12;
  f.Style = FontStyle::Bold | FontStyle::Underline;
  f.Color = 0x0000FF;
  f.Charset = 2;
  TMyFont g;
  f.AssignTo(g);
  EXPECT_EQ(g, f);
  // To a device font: the one device font of those values (as the text is
  // measured in), over what else the font says.
  QFont font;
  font.setCapitalization(QFont::SmallCaps);
  QColor color;
  f.AssignTo(font, &color);
  EXPECT_EQ(font.family(), "Arial");
  EXPECT_EQ(font.pixelSize(), 16);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.underline());
  EXPECT_FALSE(font.italic());
  EXPECT_EQ(font.capitalization(), QFont::SmallCaps);
  QFont device = DeviceFont("Arial", 12, 1 | 4);
  device.setCapitalization(QFont::SmallCaps);
  EXPECT_EQ(font, device);
  EXPECT_EQ(color, QColor(255, 0, 0));
}

TEST(ObjectModel, ReferenceMarkersNamingEachOtherDoNotLoop) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* a = registered(doc, TOggettiHel::shortObj);
  TAEHoggetto* b = registered(doc, TOggettiHel::shortObj);
  a->SetSubtype(13);
  b->SetSubtype(13);
  a->Record().setI32(rec::shortobj::Number, b->GetRef());
  b->Record().setI32(rec::shortobj::Number, a->GetRef());
  EXPECT_EQ(a->GetName(), "");
  (void)a->Describe();  // returns at all
}

// A record keeps the bytes its kind saves; every field past them reads as the
// whole 668-byte record read before (0xFF after a reset, 0 never reset), and a
// write there keeps what it wrote.
TEST(ObjectRecordBytes, FieldsPastTheKindsBytesReadAsAWholeRecord) {
  ObjectRecord never;
  EXPECT_EQ(never.i32(600), 0);
  EXPECT_EQ(never.str(5, 20), "");

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::unique_ptr<TAEHoggetto> link = fixtures::made(doc, TOggettiHel::speclink);
  const ObjectRecord& r = std::as_const(*link).Record();
  EXPECT_EQ(r.storedSize(), RecordSizeOfKind(KindOrdinal(TOggettiHel::speclink)));
  EXPECT_EQ(r.u8(47), 0xFF);
  EXPECT_EQ(r.i16(46), -1);  // straddles the end of the stored bytes
  EXPECT_EQ(r.i32(600), -1);
  EXPECT_EQ(r.str(100, 300), std::string(255, '\xFF'));
  EXPECT_EQ(r.str(45, 10), std::string(10, '\xFF'));
  EXPECT_EQ(r.i32(ObjectRecord::Size - 2), 0);  // past the record: nothing

  ObjectRecord whole = r;
  whole.data();  // made whole: the same bytes
  EXPECT_TRUE(whole == r);
  link->Record().setI32(600, 77);
  EXPECT_EQ(r.i32(600), 77);
  EXPECT_EQ(r.u8(604), 0xFF);
  EXPECT_FALSE(whole == r);
  link->Record().setTail(RecordSizeOfKind(KindOrdinal(TOggettiHel::speclink)), 0xFF);
  EXPECT_TRUE(whole == r);
  ObjectRecord taken = std::move(whole);
  EXPECT_TRUE(taken == r);
  EXPECT_TRUE(whole == never);  // a record moved from reads as a new one
}

// Records a load made point into the records it read in one piece: each
// reads and writes its own bytes there, and every change that needs other
// bytes (a record made whole, cut, reset to another size, assigned, moved)
// leaves the others as they were. The store goes with the last record that
// points into it (a leak shows in the sanitizers' build).
TEST(ObjectRecordBytes, RecordsOfALoadPointIntoTheRecordsItRead) {
  constexpr int Stored = 47;
  RecordStore::Held store = RecordStore::make(3 * Stored);
  for (int i = 0; i < 3 * Stored; ++i) store->bytes()[i] = static_cast<std::uint8_t>(i);
  std::vector<ObjectRecord> records(3);
  for (int i = 0; i < 3; ++i) records[static_cast<std::size_t>(i)].pointInto(*store, store->bytes() + i * Stored, Stored, 0xFF);
  store.reset();  // the load is over: the records hold the store

  ObjectRecord& first = records[0];
  ObjectRecord& second = records[1];
  ObjectRecord& third = records[2];
  EXPECT_EQ(first.storedSize(), Stored);
  EXPECT_EQ(second.u8(0), Stored);
  EXPECT_EQ(third.u8(Stored - 1), 3 * Stored - 1);
  EXPECT_EQ(third.u8(Stored), 0xFF);
  second.setI32(4, 0x01020304);  // in place
  EXPECT_EQ(second.i32(4), 0x01020304);
  EXPECT_EQ(first.u8(Stored - 1), Stored - 1);
  EXPECT_EQ(third.u8(0), 2 * Stored);

  const ObjectRecord before = second;  // a copy has bytes of its own
  first.setI32(600, 9);                // made whole
  EXPECT_EQ(first.i32(600), 9);
  EXPECT_EQ(first.u8(5), 5);
  EXPECT_TRUE(second == before);
  second.setTail(10, 0);  // cut
  EXPECT_EQ(second.u8(9), Stored + 9);
  EXPECT_EQ(second.u8(10), 0);
  EXPECT_EQ(third.u8(0), 2 * Stored);
  third = before;  // the same size: copied into its own place
  EXPECT_TRUE(third == before);
  ObjectRecord moved = std::move(third);
  EXPECT_TRUE(moved == before);
  moved.reset(20, 0x11);
  EXPECT_EQ(moved.u8(19), 0x11);
  records.clear();
}
