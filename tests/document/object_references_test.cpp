// References between objects: who uses an object, dropping the references to a
// deleted one, link targets and the equality tests.

#include "document/document_access.h"
#include "document/link_kinds.h"
#include "document/page_object.h"
#include "foundation/text_utils.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <unordered_set>

namespace {

// Writes the value low byte first, so 4000 (0x0FA0) becomes A0 0F 00 00. The cast to unsigned
// comes before the shift, which lets -1 come out as four FF bytes without shifting a negative
// number.
void appendInt32(QByteArray& bytes, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// A prototype's content: int32 byte length, the file references, then the
// property definitions (int32 line count, name and kind lines).
QByteArray prototypeContent(const std::vector<std::int32_t>& refs,
                            const std::vector<std::pair<std::string, int>>& definitions) {
  // The two counts use different units: the list is measured in bytes, the definitions in lines.
  // One reference and one definition {"Foto", 7} give 4, the reference, 2, then "Foto" and "7",
  // each ended by CR LF. An empty list still writes its length of 0, because the definitions are
  // found after it.
  QByteArray bytes;
  appendInt32(bytes, static_cast<std::int32_t>(4 * refs.size()));
  for (std::int32_t ref : refs) appendInt32(bytes, ref);
  appendInt32(bytes, static_cast<std::int32_t>(2 * definitions.size()));
  for (const auto& [name, kind] : definitions) bytes += QByteArray::fromStdString(name + "\r\n" + std::to_string(kind) + "\r\n");
  return bytes;
}

// A prototype item's values: int32 line count, then name and value lines.
QByteArray valuesContent(const std::vector<std::pair<std::string, std::string>>& values) {
  // The count is of lines, two for each pair. The tests write these names in lower case against
  // capitalised definitions ("foto" for "Foto") and expect the two to match.
  QByteArray bytes;
  appendInt32(bytes, static_cast<std::int32_t>(2 * values.size()));
  for (const auto& [name, value] : values) bytes += QByteArray::fromStdString(name + "\r\n" + value + "\r\n");
  return bytes;
}

// Gtest builds a new fixture for each test, so indexes start afresh and a test can rely on the
// cover being page 0 and on pictures[4] having index 4. The helpers add objects to the document
// and hand back plain pointers to them.
class References : public ::testing::Test {
 protected:
  // The cover has to be the first page registered, since that gives it reference 0. Zero also
  // stands for "none" in a prototype's file list and in a marked zone, so a page under test with
  // that reference would blur the two meanings.
  void SetUp() override {
    cover = page("<Z S0 >Copertina");  // page 0: keeps the pages under test away from reference 0
    for (int i = 0; i < 5; ++i) pictures.push_back(add(TOggettiHel::immagine));
  }

  // The subtype is set before registration, and -1 leaves the one the object was made with.
  // Ownership leaves with the move into RegisterInSet, so the returned pointer is borrowed and
  // must not be deleted by a test.
  TAEHoggetto* add(TOggettiHel kind, int subtype = -1) {
    std::unique_ptr<TAEHoggetto> o = fixtures::made(doc, kind);
    if (subtype >= 0) o->SetSubtype(subtype);
    return TAEHoggetto::RegisterInSet(std::move(o));
  }

  // The zero byte ends the markup, and what stands behind it is not searched for markers.
  // Comparisons with ContentBytes must therefore append the same byte to the expected text.
  TAEHoggetto* page(const std::string& markup = "<Z S0 >") {
    TAEHoggetto* p = add(TOggettiHel::testoHtml);
    p->SetContent(QByteArray::fromStdString(markup) + QByteArray(1, '\0'));
    return p;
  }

  // Makes a new link at each call, so two calls for one target give two separate users of that
  // page. The target is stored as a full reference, kind and index together, not as a bare index.
  TAEHoggetto* pageLink(const TAEHoggetto* target) {
    TAEHoggetto* link = add(TOggettiHel::speclink, 1);
    link->Record().setI32(rec::speclink::Target, target->GetRef());
    return link;
  }

  // The item stores values by name, while the kinds of those values stand in the prototype's
  // definitions. A number in the item therefore counts as a reference only through the prototype
  // that rec::media::Object names.
  TAEHoggetto* prototypeItem(TAEHoggetto* prototype, const std::vector<std::pair<std::string, std::string>>& values) {
    TAEHoggetto* item = add(TOggettiHel::multiMedia, 6);
    item->Record().setI32(rec::media::Object, prototype->GetRef());
    item->SetContent(valuesContent(values));
    return item;
  }

  // Walks kinds 0 to 24 and the indexes within each, skipping empty slots. The count is read again
  // at each step, and the visitor gets the object itself, so it may change it during the walk.
  template <typename Visit>
  void forEachObject(Visit visit) {
    for (int kind = 0; kind < 25; ++kind) {
      for (int i = 0; i < aeh::KindCount(doc, kind); ++i) {
        if (TAEHoggetto* o = aeh::ObjectAt(doc, kind, i)) visit(*o);
      }
    }
  }

  // "kind/index:code" for every object that uses the reference.
  std::vector<std::string> usersOf(ObjectRef ref) {
    // The order is that of forEachObject. Tests compare the result with an empty list after a
    // drop, so a failure prints which objects still use the reference and with what code.
    std::vector<std::string> users;
    forEachObject([&](TAEHoggetto& o) {
      const int code = o.UsesRef(ref);
      if (!code) return;
      users.push_back(std::to_string(o.KindByte()) + "/" + std::to_string(o.Index()) + ":" + std::to_string(code));
      // The holders of a reference, which the album clean-up alone asks,
      // include every user.
      EXPECT_TRUE(holds(o, ref)) << users.back();
    });
    return users;
  }

  // Holding is the wider notion: whatever UsesRef reports must be in this set, while an object may
  // hold a reference it does not count as using. The set is built anew for each question, so
  // earlier answers cannot leak in.
  static bool holds(const TAEHoggetto& o, ObjectRef ref) {
    std::unordered_set<ObjectRef> held;
    o.CollectHeldRefs(held);
    return held.count(ref) != 0;
  }

  // Every object's record, content and attribute block.
  QByteArray objectBytes() {
    // The separators keep bytes that move from one part to the next from giving the same total. A
    // missing attribute block and an empty one look alike here, and the document header is not
    // part of the snapshot.
    QByteArray bytes;
    forEachObject([&](TAEHoggetto& o) {
      QByteArray record(o.Record().storedSize(), '\0');
      o.Record().copyOut(0, static_cast<int>(record.size()), reinterpret_cast<std::uint8_t*>(record.data()));
      bytes += record + '|' + o.ContentBytes() + '|';
      if (const QByteArray* attributes = o.AttrBlock()) bytes += *attributes;
      bytes += '|';
    });
    return bytes;
  }

  // What the document does when an object is deleted: every object, kind by
  // kind. An object that does not hold the reference changes nothing.
  void dropEverywhere(ObjectRef ref) {
    // Whether the object holds the reference must be asked before DropRef, which may remove it.
    // For an object that does not, the whole document is compared, not just that object, because a
    // drop can also write elsewhere, as an instance does when it empties the page link of its
    // zone.
    forEachObject([&](TAEHoggetto& o) {
      const bool held = holds(o, ref);
      const QByteArray before = held ? QByteArray() : objectBytes();
      o.DropRef(ref);
      if (!held) {
        EXPECT_EQ(objectBytes(), before) << "kind " << o.KindByte() << ", index " << o.Index();
      }
    });
  }

  // Must stay above doc, which is bound to the document behind this handle: members are
  // initialised in the order they are declared.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* cover = nullptr;
  std::vector<TAEHoggetto*> pictures;
};

// The builder runs when its case is checked, not when the table is written. The cases of one table
// share a document, so objects from earlier cases are still there when a later one is asked.
struct UseCase {
  const char* name;
  // Builds the holder and gives it with the reference to ask about.
  std::function<std::pair<TAEHoggetto*, ObjectRef>()> build;
  // What UsesRef should return, with 0 for "not used". A code tells the sort of use, not the exact
  // field: a zone link and a floating link both give 11, a header and a footer page both 4.
  int code;
};

// Uses EXPECT, so one wrong case does not hide the ones after it. The held set is checked for
// users alone, since a code of 0 does not rule out that the object holds the reference, as a
// deleted page with its old record may.
void check(const std::vector<UseCase>& cases) {
  for (const UseCase& c : cases) {
    const auto [holder, ref] = c.build();
    EXPECT_EQ(holder->UsesRef(ref), c.code) << c.name;
    if (c.code) {
      std::unordered_set<ObjectRef> held;
      holder->CollectHeldRefs(held);
      EXPECT_TRUE(held.count(ref)) << c.name;
    }
  }
}

} // namespace

// Places name a picture in different ways: as the bare index 4, as the full reference 05000004, or
// under the genLink kind with index 4. Each case fixes which form its field takes, and the zero
// cases show that a wrong form does not match.
TEST_F(References, UsesOfAPicture) {
  const ObjectRef pic4 = pictures[4]->GetRef();
  const std::vector<UseCase> cases = {
      {"page background", [&] {
         // The background field holds the bare index 4, yet the question is put with the full
         // reference 05000004, so UsesRef has to compare kind and index separately.
         TAEHoggetto* p = page();
         p->Record().setI32(rec::page::BackgroundPicture, 4);
         return std::make_pair(p, pic4);
       }, 2},
      {"page background, another picture", [&] {
         TAEHoggetto* p = page();
         p->Record().setI32(rec::page::BackgroundPicture, 4);
         return std::make_pair(p, pictures[3]->GetRef());
       }, 0},
      {"instance embedded in a page", [&] {
         // The page names the instance and the instance names the picture, so the page uses the
         // picture at one remove. The answer is 1, the same as for a marker of the picture itself.
         TAEHoggetto* instance = add(TOggettiHel::immagineNew);
         instance->Record().setI32(rec::instance::Picture, 4);
         return std::make_pair(page("<Z S0 >a" + fixtures::marker(instance->GetRef()) + "b"), pic4);
       }, 1},
      {"marker of the picture itself", [&] {
         return std::make_pair(page("<Z S0 >" + fixtures::marker(pic4)), pic4);
       }, 1},
      {"marker after the end of the markup", [&] {
         TAEHoggetto* p = page();
         // The explicit length is needed: the markup is 7 characters and the eighth is the zero
         // that ends it. Without the length the literal would stop before the zero, and the marker
         // would join the markup and be found.
         p->SetContent(QByteArray("<Z S0 >\0", 8) + QByteArray::fromStdString(fixtures::marker(pic4)));
         return std::make_pair(p, pic4);
       }, 0},
      {"table picture field", [&] {
         TAEHoggetto* t = add(TOggettiHel::tabellaHtml);
         // Tables file a picture under the genLink kind with the picture's index, and UsesRef must
         // still recognise it when asked for the picture's own reference.
         t->Record().setI32(rec::table::Picture, MakeRef(KindOrdinal(TOggettiHel::genLink), 4));
         return std::make_pair(t, pic4);
       }, 3},
      {"table content list", [&] {
         TAEHoggetto* t = add(TOggettiHel::tabellaHtml);
         QByteArray list;
         // An empty entry ahead of the match shows that the search goes on past -1 instead of
         // ending there.
         appendInt32(list, -1);
         appendInt32(list, MakeRef(KindOrdinal(TOggettiHel::genLink), 4));
         t->SetContent(list);
         return std::make_pair(t, pic4);
       }, 3},
      {"table list holds the bare index", [&] {
         TAEHoggetto* t = add(TOggettiHel::tabellaHtml);
         QByteArray list;
         appendInt32(list, 4);
         t->SetContent(list);
         return std::make_pair(t, pic4);
       }, 0},
      {"data block picture", [&] {
         TAEHoggetto* d = add(TOggettiHel::dbloc);
         d->Record().setI32(rec::dbloc::Picture, 4);
         return std::make_pair(d, pic4);
       }, 16},
      {"instance rollover picture", [&] {
         TAEHoggetto* instance = add(TOggettiHel::immagineNew);
         instance->Record().setI32(rec::instance::Rollover, 4);
         return std::make_pair(instance, pic4);
       }, 1},
      {"floating frame picture by its low bits", [&] {
         TAEHoggetto* f = add(TOggettiHel::inputStat, 18);
         // This field is given the full reference, where the page background and the button get
         // the bare index. Both forms must lead to picture 4.
         f->Record().setI32(rec::field::StatPicture, pic4);
         return std::make_pair(f, pic4);
       }, 8},
      {"text box picture is not asked", [&] {
         TAEHoggetto* f = add(TOggettiHel::inputStat, 1);
         f->Record().setI32(rec::field::StatPicture, 4);
         return std::make_pair(f, pic4);
       }, 0},
      {"button picture", [&] {
         TAEHoggetto* b = add(TOggettiHel::bottoneCGI);
         b->Record().setI32(rec::field::ButtonPicture, 4);
         return std::make_pair(b, pic4);
       }, 9},
      {"sound picture", [&] {
         TAEHoggetto* m = add(TOggettiHel::multiMedia, 1);
         m->Record().setI32(rec::media::Picture, 4);
         return std::make_pair(m, pic4);
       }, 7},
      {"prototype item picture property", [&] {
         TAEHoggetto* proto = add(TOggettiHel::custom);
         // In these definitions kind 7 marks a picture property and kind 1 a text. The item then
         // stores 83886084, which is 05000004 in decimal, and it counts because "foto" is defined
         // with kind 7.
         proto->SetContent(prototypeContent({}, {{"Foto", 7}, {"Testo", 1}}));
         TAEHoggetto* item = prototypeItem(proto, {{"foto", std::to_string(pic4)}, {"testo", "x"}});
         return std::make_pair(item, pic4);
       }, 15},
      {"prototype item string property holding the number", [&] {
         TAEHoggetto* proto = add(TOggettiHel::custom);
         proto->SetContent(prototypeContent({}, {{"Testo", 1}}));
         // The same number as in the case before, now under a kind 1 property: it is text that
         // happens to look like a reference, and must not count.
         TAEHoggetto* item = prototypeItem(proto, {{"testo", std::to_string(pic4)}});
         return std::make_pair(item, pic4);
       }, 0},
      {"attribute text tag", [&] {
         TAEHoggetto* s = add(TOggettiHel::speclink, 4);
         // The attribute text starts after four leading bytes, here zeros. A reference in it is a
         // tag such as !RefI: followed by eight hex digits, kind first: 05 and then 000004.
         s->SetAttrBlock(QByteArray(4, '\0') + "onclick=\"!RefI:05000004 \"");
         return std::make_pair(s, pic4);
       }, 6},
      // The snippet editor writes a reference as its tag and 8 digits, followed
      // by whatever the author typed: a picture used only there is used.
      {"attribute tag ended by a quote", [&] {
         TAEHoggetto* s = add(TOggettiHel::speclink, 4);
         s->SetAttrBlock(QByteArray(4, '\0') + "onclick=\"!RefI:05000004\"");
         return std::make_pair(s, pic4);
       }, 6},
      {"attribute tag at the end of the text", [&] {
         TAEHoggetto* s = add(TOggettiHel::speclink, 4);
         s->SetAttrBlock(QByteArray(4, '\0') + "<img src=!RefI:05000004");
         return std::make_pair(s, pic4);
       }, 6},
      {"attribute tag of another reference that begins alike", [&] {
         TAEHoggetto* s = add(TOggettiHel::speclink, 4);
         // 05000040 shares its first six digits with 05000004, so all eight must be compared
         // before the tag counts as a use.
         s->SetAttrBlock(QByteArray(4, '\0') + "<img src=\"!RefI:05000040\">");
         return std::make_pair(s, pic4);
       }, 0},
      {"deleted holder", [&] {
         TAEHoggetto* p = page();
         p->Record().setI32(rec::page::BackgroundPicture, 4);
         // Subtype 3 alone turns the answer to 0 while the background field still holds 4: the
         // state of the holder is looked at before its fields.
         p->SetSubtype(3);
         return std::make_pair(p, pic4);
       }, 0},
      {"page closed by its password", [&] {
         TAEHoggetto* p = page();
         p->Record().setI32(rec::page::BackgroundPicture, 4);
         p->Record().setU8(rec::page::Password, 128);
         return std::make_pair(p, pic4);
       }, 0},
      {"password byte 129 does not close it", [&] {
         TAEHoggetto* p = page();
         p->Record().setI32(rec::page::BackgroundPicture, 4);
         // 128 and 129 both have the high bit set, but the page with 128 answers 0 and this one
         // answers 2. A test of that bit alone would therefore get one of the two cases wrong.
         p->Record().setU8(rec::page::Password, 129);
         return std::make_pair(p, pic4);
       }, 2},
  };
  check(cases);
}

// Covers direct uses and uses through one more object, such as page link, data block or prototype.
// The code returned belongs to the place found, so a page that reaches the target through an
// embedded data block answers 16, not the 1 of a plain link.
TEST_F(References, UsesOfPagesKeywordsFilesAndLinks) {
  TAEHoggetto* target = page("<Z S0 >Destinazione");
  const ObjectRef t = target->GetRef();
  TAEHoggetto* file = add(TOggettiHel::genLink);
  const std::vector<UseCase> cases = {
      {"keyword in the page's list", [&] {
         TAEHoggetto* keyword = add(TOggettiHel::keyword);
         keyword->SetName("mare");
         TAEHoggetto* p = page();
         // The keyword goes into the twentieth four-byte slot, 76 bytes into the list, as a bare
         // index. A search that stops at the first empty slot would miss it.
         p->Record().setI32(rec::page::Keywords + 4 * 19, keyword->Index());
         return std::make_pair(p, keyword->GetRef());
       }, 1},
      {"header page", [&] {
         TAEHoggetto* p = page();
         p->Record().setI32(rec::page::HeaderPage, t);
         return std::make_pair(p, t);
       }, 4},
      {"footer page", [&] {
         TAEHoggetto* p = page();
         p->Record().setI32(rec::page::FooterPage, t);
         return std::make_pair(p, t);
       }, 4},
      {"next slide before the markup", [&] {
         TAEHoggetto* p = page("<Z S0 >" + fixtures::marker(t) + "x<%>");
         // The page leads to the target twice, by this field and by the marker in its text. The
         // expected 5 instead of 1 fixes that the next slide is looked at before the markup.
         p->Record().setI32(rec::page::NextSlide, t);
         return std::make_pair(p, t);
       }, 5},
      {"link in the markup", [&] {
         return std::make_pair(page("<Z S0 >vai " + fixtures::marker(t) + "qui<%>"), t);
       }, 1},
      {"truncated marker", [&] {
         // The marker has seven digits and no closing bracket. The question is about reference 0
         // because those zeros, if read as a number, would give exactly that and make the page a
         // false user of the cover.
         return std::make_pair(page("<Z S0 ><$0000000"), MakeRef(0, 0));
       }, 0},
      {"data block embedded in a page", [&] {
         TAEHoggetto* d = add(TOggettiHel::dbloc);
         // The fourth reference of the data block, 12 bytes in. The page names the block and the
         // block names the target, and the answer is the block's 16.
         d->Record().setI32(rec::dbloc::Refs + 12, t);
         return std::make_pair(page("<Z S0 >" + fixtures::marker(d->GetRef())), t);
       }, 16},
      {"page link target", [&] { return std::make_pair(pageLink(target), t); }, 10},
      {"reference marker through a page link", [&] {
         TAEHoggetto* m = add(TOggettiHel::shortObj, 13);
         m->Record().setI32(rec::shortobj::Number, pageLink(target)->GetRef());
         return std::make_pair(m, t);
       }, 12},
      {"reference marker through a link that is no page link", [&] {
         TAEHoggetto* link = add(TOggettiHel::speclink, 4);
         // The target field is filled just as in a page link, but the subtype is 4 instead of 1,
         // so what it holds is not followed.
         link->Record().setI32(rec::speclink::Target, t);
         TAEHoggetto* m = add(TOggettiHel::shortObj, 13);
         m->Record().setI32(rec::shortobj::Number, link->GetRef());
         return std::make_pair(m, t);
       }, 0},
      {"prototype file list", [&] {
         TAEHoggetto* proto = add(TOggettiHel::custom);
         proto->SetContent(prototypeContent({0, file->GetRef()}, {}));
         return std::make_pair(proto, file->GetRef());
       }, 13},
      {"prototype list longer than its block", [&] {
         TAEHoggetto* proto = add(TOggettiHel::custom);
         QByteArray bytes;
         // The length claims 4000 bytes while four follow. UsesRef must stay within the block and
         // still find the one reference there; DropRef treats such a list differently and refuses
         // to rewrite it.
         appendInt32(bytes, 4000);
         appendInt32(bytes, file->GetRef());
         proto->SetContent(bytes);
         return std::make_pair(proto, file->GetRef());
       }, 13},
      {"data block reference", [&] {
         TAEHoggetto* d = add(TOggettiHel::dbloc);
         d->Record().setI32(rec::dbloc::Refs + 8, pageLink(target)->GetRef());
         return std::make_pair(d, t);
       }, 16},
      {"last zone link", [&] {
         TAEHoggetto* instance = add(TOggettiHel::immagineNew);
         // Zone 29 is the thirtieth, counting from 0, so the search has to run to the end of the
         // zones. The zone holds a page link, and the answer is given for the page behind it.
         instance->Record().setI32(rec::instance::Zones + 29 * rec::instance::ZoneStride, pageLink(target)->GetRef());
         return std::make_pair(instance, t);
       }, 11},
      {"floating link", [&] {
         TAEHoggetto* instance = add(TOggettiHel::immagineNew);
         instance->Record().setI32(rec::instance::FloatingLink, t);
         return std::make_pair(instance, t);
       }, 11},
      {"floating frame page", [&] {
         TAEHoggetto* f = add(TOggettiHel::inputStat, 18);
         f->Record().setI32(rec::field::StatFloatingPage, t);
         return std::make_pair(f, t);
       }, 8},
      {"button target", [&] {
         TAEHoggetto* b = add(TOggettiHel::bottoneCGI);
         b->Record().setI32(rec::field::ButtonTarget, pageLink(target)->GetRef());
         return std::make_pair(b, t);
       }, 9},
      {"embedded media file", [&] {
         TAEHoggetto* m = add(TOggettiHel::multiMedia, 5);
         m->Record().setI32(rec::media::Object, file->GetRef());
         return std::make_pair(m, file->GetRef());
       }, 14},
      {"prototype of an item", [&] {
         TAEHoggetto* proto = add(TOggettiHel::custom);
         return std::make_pair(prototypeItem(proto, {}), proto->GetRef());
       }, 15},
      {"item page property", [&] {
         TAEHoggetto* proto = add(TOggettiHel::custom);
         proto->SetContent(prototypeContent({}, {{"Destinazione", 6}}));
         return std::make_pair(prototypeItem(proto, {{"destinazione", std::to_string(t)}}), t);
       }, 15},
      {"item file property in hex", [&] {
         TAEHoggetto* proto = add(TOggettiHel::custom);
         proto->SetContent(prototypeContent({}, {{"Allegato", 8}}));
         // A property value may be written in decimal or as "$" and hex digits, and both must be
         // read as the same reference.
         return std::make_pair(prototypeItem(proto, {{"allegato", std::string("$").append(IntToHexLower(file->GetRef(), 8))}}),
                               file->GetRef());
       }, 15},
      {"item picture property does not hold pages", [&] {
         // Kind 7 properties are asked about pictures alone, so a page's number stored in one is
         // no use of that page, though the number itself matches.
         TAEHoggetto* proto = add(TOggettiHel::custom);
         proto->SetContent(prototypeContent({}, {{"Foto", 7}}));
         return std::make_pair(prototypeItem(proto, {{"foto", std::to_string(t)}}), t);
       }, 0},
  };
  check(cases);
  // Emptied fields hold -1. If -1 could be matched, each object with an empty field would count as
  // its user.
  EXPECT_EQ(target->UsesRef(-1), 0);
}

// One picture is put into many kinds of holder and then dropped from all of them at once. The
// neighbours that name picture 3, and the text property with the same number, show that nothing
// else is rewritten.
TEST_F(References, DroppingPictureFourLeavesNoReferenceToIt) {
  TAEHoggetto* pic4 = pictures[4];
  const ObjectRef ref = pic4->GetRef();
  TAEHoggetto* instance4 = add(TOggettiHel::immagineNew);
  instance4->Record().setI32(rec::instance::Picture, 4);
  TAEHoggetto* instance3 = add(TOggettiHel::immagineNew);
  instance3->Record().setI32(rec::instance::Picture, 3);
  // Here the dropped picture is just the rollover, so the instance should lose that field and live
  // on. instance4 shows it as its main picture and should be deleted.
  instance3->Record().setI32(rec::instance::Rollover, 4);
  const std::string text = "<Z S0 >a" + fixtures::marker(ref) + "b" + fixtures::marker(instance4->GetRef()) + fixtures::marker(instance3->GetRef());
  TAEHoggetto* p = page(text);
  p->Record().setI32(rec::page::BackgroundPicture, 4);
  // Two tags name picture 4 and one names picture 3. The last has another letter, !RefL, with the
  // same digits, and is expected to be masked too: the drop goes by the number, not by the letter
  // of the tag.
  p->SetAttrBlock(QByteArray(4, '\0') + "x=\"!RefI:05000004 !RefI:05000003 !RefI:05000004\" y=!RefL:05000004");
  // forEachObject does not visit the header, so this field can become -1 only if the DropRef of
  // some object also clears it there.
  aeh::Header(doc).setI32(hdr::BackgroundPicture, 4);

  TAEHoggetto* table = add(TOggettiHel::tabellaHtml);
  table->Record().setI32(rec::table::Picture, MakeRef(KindOrdinal(TOggettiHel::genLink), 4));
  QByteArray list;
  appendInt32(list, MakeRef(KindOrdinal(TOggettiHel::genLink), 3));
  appendInt32(list, MakeRef(KindOrdinal(TOggettiHel::genLink), 4));
  table->SetContent(list);
  TAEHoggetto* data = add(TOggettiHel::dbloc);
  data->Record().setI32(rec::dbloc::Picture, 4);
  TAEHoggetto* field = add(TOggettiHel::inputStat, 18);
  field->Record().setI32(rec::field::StatPicture, ref);
  TAEHoggetto* button = add(TOggettiHel::bottoneCGI);
  button->Record().setI32(rec::field::ButtonPicture, 4);
  TAEHoggetto* sound = add(TOggettiHel::multiMedia, 2);
  sound->Record().setI32(rec::media::Picture, 4);
  TAEHoggetto* proto = add(TOggettiHel::custom);
  proto->SetContent(prototypeContent({}, {{"Foto", 7}, {"Titolo", 1}}));
  TAEHoggetto* item = prototypeItem(proto, {{"foto", std::to_string(ref)}, {"titolo", std::to_string(ref)}});

  // The nine are the page, both instances, the table, the data block, the field, the button, the
  // sound and the prototype item. The prototype is not among them, as it defines the property but
  // holds no value.
  ASSERT_EQ(usersOf(ref).size(), 9u);
  const std::int32_t stampBefore = p->GetStamp();
  // The counter is moved ahead of the page's stamp before the drop. Had both been equal, a page
  // that was stamped again could not be told from one left alone.
  aeh::Header(doc).setI32(hdr::SaveCounter, stampBefore + 5);
  dropEverywhere(ref);

  EXPECT_EQ(usersOf(ref), std::vector<std::string>{});
  // Masking overwrites the eight digits in place and keeps the marker's length. The marker of
  // instance4 is masked as well, because that instance is deleted, while the one of instance3
  // stays.
  const std::string masked = "<Z S0 >a<$ffffffff>b<$ffffffff>" + fixtures::marker(instance3->GetRef());
  EXPECT_EQ(p->ContentBytes(), QByteArray::fromStdString(masked) + QByteArray(1, '\0'));
  EXPECT_EQ(p->GetStamp(), stampBefore + 5);  // the page changed
  EXPECT_EQ(p->Record().i32(rec::page::BackgroundPicture), -1);
  EXPECT_EQ(p->AttrBlock()->mid(4), QByteArray("x=\"!RefI:ffffffff !RefI:05000003 !RefI:ffffffff\" y=!RefL:ffffffff"));
  EXPECT_EQ(aeh::Header(doc).i32(hdr::BackgroundPicture), -1);
  EXPECT_TRUE(instance4->IsDeleted());  // lost its picture: taken out of the page
  EXPECT_FALSE(instance3->IsDeleted());
  EXPECT_EQ(instance3->Record().i32(rec::instance::Picture), 3);
  EXPECT_EQ(instance3->Record().i32(rec::instance::Rollover), -1);
  EXPECT_EQ(table->Record().i32(rec::table::Picture), -1);
  QByteArray listAfter;
  appendInt32(listAfter, MakeRef(KindOrdinal(TOggettiHel::genLink), 3));
  // The entry becomes -1 and is not taken out, so the list keeps its length and the other entries
  // their positions.
  appendInt32(listAfter, -1);
  EXPECT_EQ(table->ContentBytes(), listAfter);
  EXPECT_EQ(data->Record().i32(rec::dbloc::Picture), -1);
  EXPECT_EQ(field->Record().i32(rec::field::StatPicture), -1);
  EXPECT_EQ(button->Record().i32(rec::field::ButtonPicture), -1);
  EXPECT_EQ(sound->Record().i32(rec::media::Picture), -1);
  // Only the picture property is rewritten; the text property keeps its number.
  EXPECT_EQ(item->ContentBytes(), valuesContent({{"foto", "-1"}, {"titolo", std::to_string(ref)}}));
}

// Besides the objects, four header fields lead to the page. The default header and footer fall
// back to -1, the main and start page to 0, the cover, so the document still has a page to open.
TEST_F(References, DroppingAPageEmptiesEveryPlaceThatLeadsThere) {
  TAEHoggetto* target = page("<Z S0 >Destinazione");
  const ObjectRef t = target->GetRef();
  aeh::Header(doc).setI32(hdr::DefaultHeader, t);
  aeh::Header(doc).setI32(hdr::DefaultFooter, t);
  aeh::Header(doc).setI32(hdr::MainPage, t);
  aeh::Header(doc).setI32(hdr::StartPage, t);
  // The link to the cover and the byte E0, which is not ASCII, must come through unchanged: the
  // text is handled as bytes, not converted.
  TAEHoggetto* p = page("<Z S0 >vai " + fixtures::marker(t) + "qui<%> e " + fixtures::marker(cover->GetRef()) + "l\xE0<%>");
  p->Record().setI32(rec::page::NextSlide, t);
  p->Record().setI32(rec::page::HeaderPage, t);
  p->Record().setI32(rec::page::FooterPage, t);
  p->Record().setI32(rec::page::BackgroundPicture, RefIndex(t));  // a picture index that happens to match
  TAEHoggetto* link = pageLink(target);
  TAEHoggetto* zoneLink = pageLink(target);
  TAEHoggetto* instance = add(TOggettiHel::immagineNew);
  instance->Record().setI32(rec::instance::Zones + 3 * rec::instance::ZoneStride, zoneLink->GetRef());
  instance->Record().setI32(rec::instance::FloatingLink, t);
  TAEHoggetto* reference = add(TOggettiHel::shortObj, 13);
  reference->Record().setI32(rec::shortobj::Number, t);
  TAEHoggetto* data = add(TOggettiHel::dbloc);
  data->Record().setI32(rec::dbloc::Refs, t);
  TAEHoggetto* frame = add(TOggettiHel::inputStat, 18);
  frame->Record().setI32(rec::field::StatFloatingPage, t);
  TAEHoggetto* button = add(TOggettiHel::bottoneCGI);
  button->Record().setI32(rec::field::ButtonTarget, t);
  TAEHoggetto* proto = add(TOggettiHel::custom);
  proto->SetContent(prototypeContent({}, {{"Pagina", 6}}));
  TAEHoggetto* item = prototypeItem(proto, {{"pagina", std::to_string(t)}});
  TAEHoggetto* note = add(TOggettiHel::speclink, 8);
  note->SetAttrBlock(QByteArray(4, '\0') + "a=\"!RefP:" + QByteArray::fromStdString(IntToHexLower(t, 8)) + " \"");

  // The ten are the page, the two page links, the instance, the reference marker, the data block,
  // the frame, the button, the prototype item and the object with the attribute tag.
  ASSERT_EQ(usersOf(t).size(), 10u);
  // Called on its own before the walk. During the walk the page link's own DropRef would empty the
  // target anyway and hide whether the instance had done it.
  instance->DropRef(t);  // a holder empties the page link it leads through
  EXPECT_EQ(zoneLink->Record().i32(rec::speclink::Target), -1);
  dropEverywhere(t);
  EXPECT_EQ(usersOf(t), std::vector<std::string>{});

  EXPECT_EQ(aeh::Header(doc).i32(hdr::DefaultHeader), -1);
  EXPECT_EQ(aeh::Header(doc).i32(hdr::DefaultFooter), -1);
  EXPECT_EQ(aeh::Header(doc).i32(hdr::MainPage), 0);
  EXPECT_EQ(aeh::Header(doc).i32(hdr::StartPage), 0);
  const std::string masked = "<Z S0 >vai <$ffffffff>qui<%> e " + fixtures::marker(cover->GetRef()) + "l\xE0<%>";
  EXPECT_EQ(p->ContentBytes(), QByteArray::fromStdString(masked) + QByteArray(1, '\0'));
  for (int offset : {rec::page::NextSlide, rec::page::HeaderPage, rec::page::FooterPage})
    EXPECT_EQ(p->Record().i32(offset), -1) << offset;
  EXPECT_EQ(p->Record().i32(rec::page::BackgroundPicture), RefIndex(t));
  EXPECT_EQ(link->Record().i32(rec::speclink::Target), -1);
  EXPECT_EQ(zoneLink->Record().i32(rec::speclink::Target), -1);  // the page link is emptied...
  EXPECT_EQ(instance->Record().i32(rec::instance::Zones + 3 * rec::instance::ZoneStride), zoneLink->GetRef());  // ...not unhooked
  EXPECT_EQ(instance->Record().i32(rec::instance::FloatingLink), -1);
  EXPECT_EQ(reference->Record().i32(rec::shortobj::Number), -1);
  EXPECT_EQ(data->Record().i32(rec::dbloc::Refs), -1);
  EXPECT_EQ(frame->Record().i32(rec::field::StatFloatingPage), -1);
  EXPECT_EQ(button->Record().i32(rec::field::ButtonTarget), -1);
  EXPECT_EQ(item->ContentBytes(), valuesContent({{"pagina", "-1"}}));
  EXPECT_TRUE(note->AttrBlock()->contains("!RefP:ffffffff "));
}

// A dropped link that started right after another link's run must not join
// that run: the run is closed before the masked marker, so its text leads
// nowhere instead of to the page the link before it leads to. A masked
// picture inside a link leaves the link going.
TEST_F(References, ADroppedLinkRightAfterAnotherLinkLeadsNowhere) {
  // A run of link text lasts from its marker to the next <%>, paragraph, cell or link marker.
  // Masking a marker removes the start of its own run, so without a closing <%> the text after it
  // would be taken over by the run before.
  TAEHoggetto* target = page("<Z S0 >Destinazione");
  TAEHoggetto* picture = pictures[2];
  TAEHoggetto* instance = add(TOggettiHel::immagineNew);
  instance->Record().setI32(rec::instance::Picture, RefIndex(picture->GetRef()));
  // This name hides the fixture's cover page, hence the this-> for the page itself. The string
  // opens a link to the cover, so each case begins inside a run.
  const std::string cover = "<Z S0 >" + fixtures::marker(this->cover->GetRef());
  const std::string t = fixtures::marker(target->GetRef());
  const std::string i = fixtures::marker(instance->GetRef());
  const std::string dropped = "<$ffffffff>";
  struct Case {
    const char* name;
    std::string before, after;
  };
  // In the first case the cover's run is still open at the dropped marker, so <%> goes in before
  // it. In the last three a <%>, a paragraph or a cell has already ended that run, and adding
  // another would change the text for nothing. Twice in a row gets one for each marker.
  const std::vector<Case> cases = {
      {"right after a link", cover + "Pagina " + t + "quattro<%>", cover + "Pagina <%>" + dropped + "quattro<%>"},
      {"twice in a row", cover + "a" + t + "b" + t + "c<%>", cover + "a<%>" + dropped + "b<%>" + dropped + "c<%>"},
      {"after a closed link", cover + "a<%> " + t + "b<%>", cover + "a<%> " + dropped + "b<%>"},
      {"first in its paragraph", cover + "a<Z S0 >" + t + "b<%>", cover + "a<Z S0 >" + dropped + "b<%>"},
      {"first in its cell", cover + "a<T>" + t + "b<%>", cover + "a<T>" + dropped + "b<%>"},
  };
  // All pages are built before the drop, so that one walk changes them together. Their order
  // matches that of cases, and the loop below pairs the two by index.
  std::vector<TAEHoggetto*> pages;
  for (const Case& c : cases) pages.push_back(page(c.before));
  // The instance stands inside the cover's run and has no run of its own. Its marker is masked
  // without a <%>, which leaves "b" part of the link to the cover.
  TAEHoggetto* pictured = page(cover + "a" + i + "b<%>");
  dropEverywhere(target->GetRef());
  dropEverywhere(picture->GetRef());
  for (std::size_t n = 0; n < cases.size(); ++n)
    EXPECT_EQ(pages[n]->ContentBytes(), QByteArray::fromStdString(cases[n].after) + QByteArray(1, '\0')) << cases[n].name;
  EXPECT_EQ(pictured->ContentBytes(), QByteArray::fromStdString(cover + "a" + dropped + "b<%>") + QByteArray(1, '\0'));
}

// A special link in the text that leads to a dropped page is taken out as a
// link straight to the page is: its text becomes plain text and the link
// itself is deleted. Special links that lead elsewhere, or nowhere by
// design (an anchor of the page itself), stay.
TEST_F(References, ASpecialLinkToADroppedPageLeavesPlainText) {
  // The pages name special links here, not the dropped page. Each page must find out through the
  // link that its text leads to the target, and mask the link's marker as it would the page's.
  TAEHoggetto* target = page("<Z S0 >Destinazione");
  const ObjectRef t = target->GetRef();
  TAEHoggetto* quick = pageLink(target);
  TAEHoggetto* after = pageLink(target);
  // Named by two markers of the same page. The second must be masked as well, even though the link
  // may already be deleted by the time it is reached.
  TAEHoggetto* twice = pageLink(target);
  TAEHoggetto* elsewhere = pageLink(cover);
  TAEHoggetto* anchor = add(TOggettiHel::speclink, 1);
  // The link has the same subtype as the others but leads to a place in its own page. It has no
  // target page to lose, so dropping one must neither delete it nor mask its marker.
  SetLinkTargetMode(*anchor, TargetMode::AnchorOfCurrentPage);
  const std::string c = fixtures::marker(cover->GetRef());
  const std::string dropped = "<$ffffffff>";
  auto m = [](const TAEHoggetto* o) { return fixtures::marker(o->GetRef()); };
  struct Case {
    const char* name;
    std::string before, after;
  };
  // The first page mixes a dropped link, one to the cover and an anchor, and just the first is
  // masked. The other two repeat the closing rule: a run still open at a dropped special link gets
  // its <%> first.
  const std::vector<Case> cases = {
      {"alone", "<Z S0 >vai " + m(quick) + "qui<%> e " + m(elsewhere) + "l\xE0<%>" + m(anchor) + "su<%>",
       "<Z S0 >vai " + dropped + "qui<%> e " + m(elsewhere) + "l\xE0<%>" + m(anchor) + "su<%>"},
      {"right after a link", "<Z S0 >" + c + "a" + m(after) + "b<%>", "<Z S0 >" + c + "a<%>" + dropped + "b<%>"},
      {"twice in a row", "<Z S0 >" + c + "a" + m(twice) + "b" + m(twice) + "c<%>",
       "<Z S0 >" + c + "a<%>" + dropped + "b<%>" + dropped + "c<%>"},
  };
  std::vector<TAEHoggetto*> pages;
  for (const Case& k : cases) pages.push_back(page(k.before));
  dropEverywhere(t);
  for (std::size_t n = 0; n < cases.size(); ++n)
    EXPECT_EQ(pages[n]->ContentBytes(), QByteArray::fromStdString(cases[n].after) + QByteArray(1, '\0')) << cases[n].name;
  for (const TAEHoggetto* link : {quick, after, twice}) EXPECT_TRUE(link->IsDeleted());
  EXPECT_FALSE(elsewhere->IsDeleted());
  EXPECT_EQ(elsewhere->Record().i32(rec::speclink::Target), cover->GetRef());
  EXPECT_FALSE(anchor->IsDeleted());
  EXPECT_EQ(usersOf(t), std::vector<std::string>{});
}

TEST_F(References, DroppingAFileFromPrototypes) {
  TAEHoggetto* file = add(TOggettiHel::genLink);
  TAEHoggetto* other = add(TOggettiHel::genLink);
  TAEHoggetto* proto = add(TOggettiHel::custom);
  // The file stands twice in the list, so the drop has to go on after its first match. Entry 0 and
  // the other file keep their places around the two -1 entries.
  QByteArray content = prototypeContent({0, file->GetRef(), other->GetRef(), file->GetRef()}, {{"Allegato", 8}});
  proto->SetContent(content);
  TAEHoggetto* video = add(TOggettiHel::multiMedia, 3);
  video->Record().setI32(rec::media::Object, file->GetRef());
  TAEHoggetto* item = prototypeItem(proto, {{"allegato", std::to_string(file->GetRef())}});

  testing_support::MessageScript script;
  dropEverywhere(file->GetRef());
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(proto->ContentBytes(), prototypeContent({0, -1, other->GetRef(), -1}, {{"Allegato", 8}}));
  EXPECT_EQ(video->Record().i32(rec::media::Object), -1);
  EXPECT_EQ(item->ContentBytes(), valuesContent({{"allegato", "-1"}}));
  EXPECT_EQ(usersOf(file->GetRef()), std::vector<std::string>{});

  // Dropping page 0 leaves the "none" entries (0) of the list alone.
  proto->SetContent(prototypeContent({0}, {}));
  // The cover's reference is 0, the same number as an empty entry. A plain comparison would match
  // and turn the 0 into -1.
  dropEverywhere(cover->GetRef());
  EXPECT_EQ(proto->ContentBytes(), prototypeContent({0}, {}));

  // A list length that does not fit its block is reported and nothing is rewritten.
  QByteArray broken;
  // The length says 400 bytes and four follow. The drop rewrites in place, so it checks the length
  // against the block before it touches any entry, even though a matching reference is there.
  appendInt32(broken, 400);
  appendInt32(broken, other->GetRef());
  proto->SetContent(broken);
  // Called on the prototype alone, so that the one message box counted below can come from this
  // call and nothing else.
  proto->DropRef(other->GetRef());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Error in custom comp.");
  EXPECT_EQ(proto->ContentBytes(), broken);
}

// A drop passes over two sorts of objects even when their fields hold the reference: pages closed
// by their password byte and deleted objects. Afterwards the old numbers are expected to be still
// there.
TEST_F(References, ClosedAndDeletedObjectsAreLeftAlone) {
  TAEHoggetto* target = page();
  TAEHoggetto* closed = page("<Z S0 >" + fixtures::marker(target->GetRef()));
  closed->Record().setU8(rec::page::Password, 1);
  closed->Record().setI32(rec::page::HeaderPage, target->GetRef());
  TAEHoggetto* gone = pageLink(target);
  // Clear comes first and the target is written after it, so that the link is already deleted when
  // it gets a value that matches the dropped page.
  gone->Clear();
  gone->Record().setI32(rec::speclink::Target, target->GetRef());  // a deleted record may hold anything

  dropEverywhere(target->GetRef());
  EXPECT_EQ(closed->Record().i32(rec::page::HeaderPage), target->GetRef());
  EXPECT_TRUE(closed->ContentBytes().contains(QByteArray::fromStdString(fixtures::marker(target->GetRef()))));
  EXPECT_EQ(gone->Record().i32(rec::speclink::Target), target->GetRef());
  std::vector<ObjectRef> linked;
  closed->CollectLinkedRefs(linked);
  EXPECT_TRUE(linked.empty());
}

// Linked references are the places a reader can get to: pages, web addresses and files. Page links
// are replaced by their target, and pictures, the keyword link and tags that cannot be read add
// nothing.
TEST_F(References, LinkedReferencesFollowPageLinksOnceEach) {
  TAEHoggetto* a = page("<Z S0 >A");
  TAEHoggetto* b = page("<Z S0 >B");
  TAEHoggetto* c = page("<Z S0 >C");
  TAEHoggetto* web = add(TOggettiHel::internetLink);
  web->SetName("http://example.org");
  TAEHoggetto* file = add(TOggettiHel::genLink);
  TAEHoggetto* instance = add(TOggettiHel::immagineNew);
  instance->Record().setI32(rec::instance::Zones, pageLink(c)->GetRef());
  instance->Record().setI32(rec::instance::Rollover, 4);
  TAEHoggetto* keywords = add(TOggettiHel::speclink, 3);
  TAEHoggetto* p = page("<Z S0 >" + fixtures::marker(a->GetRef()) + "a<%>" + fixtures::marker(web->GetRef()) + "w<%>" +
                        fixtures::marker(a->GetRef()) + "again<%>" + fixtures::marker(instance->GetRef()) + fixtures::marker(keywords->GetRef()) +
                        fixtures::marker(pictures[2]->GetRef()));
  // The page b is reached twice, by this field and by the !RefL tag below through a page link. It
  // must be listed once, as must a, which the markup names twice.
  p->Record().setI32(rec::page::NextSlide, b->GetRef());
  // The !RefI tag carries the cover's reference but is a picture tag, so the cover must not be
  // listed. The last tag has "zz" where digits belong and is passed over without upsetting the
  // ones before it.
  p->SetAttrBlock(QByteArray(4, '\0') + "x=\"!RefF:" + QByteArray::fromStdString(IntToHexLower(file->GetRef(), 8)) +
                  " !RefI:" + QByteArray::fromStdString(IntToHexLower(cover->GetRef(), 8)) + " !RefL:" +
                  QByteArray::fromStdString(IntToHexLower(pageLink(b)->GetRef(), 8)) + " !RefL:zz\"");

  std::vector<ObjectRef> linked;
  p->CollectLinkedRefs(linked);
  std::vector<ObjectRef> expected = {a->GetRef(), web->GetRef(), c->GetRef(), b->GetRef(), file->GetRef()};
  // Both lists are sorted because this part checks which references are found, not their order. A
  // duplicate would still show, as the lengths would differ.
  std::sort(linked.begin(), linked.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(linked, expected);

  // A prototype item leads to the prototype's files and to its page and file properties.
  TAEHoggetto* proto = add(TOggettiHel::custom);
  TAEHoggetto* other = add(TOggettiHel::genLink);
  proto->SetContent(prototypeContent({0, other->GetRef()}, {{"Pagina", 6}, {"Foto", 7}, {"Allegato", 8}}));
  TAEHoggetto* item = prototypeItem(proto, {{"allegato", std::to_string(file->GetRef())},
                                            {"foto", std::to_string(pictures[1]->GetRef())},
                                            {"pagina", std::to_string(pageLink(c)->GetRef())}});
  // Emptied so that the comparison sees what the item alone gives.
  linked.clear();
  item->CollectLinkedRefs(linked);
  // The order counts here: first the prototype's files, without the 0 entry, then the properties
  // in the order of the item's values. "allegato" stands before "pagina" in the values, so the
  // file comes before page c, though the definitions have them the other way round. The picture
  // property is left out.
  EXPECT_EQ(linked, (std::vector<ObjectRef>{other->GetRef(), file->GetRef(), c->GetRef()}));
}

// A zone without a link keeps 0, the first page's reference, beside its
// mark: it leads nowhere and uses nothing. A zone of an older file, without
// the mark, leads to the first page as the editor follows it.
TEST_F(References, AZoneWithoutALinkLeadsNowhere) {
  // The test rests on this: if the cover had another reference, a zone holding 0 would not point
  // at it, and the checks below would pass without proving anything.
  ASSERT_EQ(cover->GetRef(), 0);
  TAEHoggetto* target = page("<Z S0 >Nord");
  TAEHoggetto* instance = add(TOggettiHel::immagineNew);
  // Each zone keeps its link in the first four bytes and the mark in the next four. The two are
  // written together, because a link of 0 can be read only with the mark beside it.
  const auto zone = [&](int slot, ObjectRef link, std::int32_t mark) {
    const int at = rec::instance::Zones + slot * rec::instance::ZoneStride;
    instance->Record().setI32(at, link);
    instance->Record().setI32(at + 4, mark);
  };
  zone(0, target->GetRef(), 0);
  zone(1, 0, NoLinkMark);
  TAEHoggetto* p = page("<Z S0 >" + fixtures::marker(instance->GetRef()));

  EXPECT_EQ(usersOf(cover->GetRef()), std::vector<std::string>{});
  EXPECT_NE(p->UsesRef(target->GetRef()), 0);
  std::vector<ObjectRef> linked;
  p->CollectLinkedRefs(linked);
  EXPECT_EQ(linked, std::vector<ObjectRef>{target->GetRef()});

  // The same link value as in zone 1, but with a mark of 0 instead of NoLinkMark. That alone turns
  // "no link" into a link to the cover.
  zone(2, 0, 0);
  EXPECT_NE(p->UsesRef(cover->GetRef()), 0);
  linked.clear();
  p->CollectLinkedRefs(linked);
  EXPECT_EQ(linked, (std::vector<ObjectRef>{target->GetRef(), cover->GetRef()}));
}

// SameAs compares by kind: links by name, pictures by size and bytes, styles by attributes and,
// except for a default style, font. Different kinds and deleted objects never match in these
// cases.
TEST_F(References, EqualityOfLinksPicturesAndStyles) {
  TAEHoggetto* web1 = add(TOggettiHel::internetLink);
  TAEHoggetto* web2 = add(TOggettiHel::internetLink);
  web1->SetName("http://a.it");
  web2->SetName("http://a.it");
  TAEHoggetto* keyword = add(TOggettiHel::keyword);
  keyword->SetName("http://a.it");
  EXPECT_TRUE(web1->SameAs(*web2));
  EXPECT_FALSE(web1->SameAs(*keyword));
  web2->SetName("http://A.it");
  EXPECT_FALSE(web1->SameAs(*web2));
  web2->SetName("http://a.it");
  web2->Clear();  // deleted objects equal nothing
  // The name is set again after Clear, so the two links have equal names and the deleted state is
  // what must make them differ.
  web2->SetName("http://a.it");
  EXPECT_FALSE(web1->SameAs(*web2));

  TAEHoggetto* p1 = pictures[1];
  TAEHoggetto* p2 = pictures[2];
  const QByteArray gif("GIF89a-bytes");
  p1->SetContent(gif);
  p1->Record().setI32(rec::picture::DataSize, gif.size());
  p2->SetContent(gif);
  p2->Record().setI32(rec::picture::DataSize, gif.size());
  EXPECT_TRUE(p1->SameAs(*p2));
  // The contents are still equal. A differing size in the record is enough to tell the pictures
  // apart.
  p2->Record().setI32(rec::picture::DataSize, gif.size() + 1);
  EXPECT_FALSE(p1->SameAs(*p2));
  QByteArray changed = gif;
  // Turns GIF89a into GIF79a: the length stays the same, so the difference can be found only by
  // comparing the bytes.
  changed[3] = '7';
  p2->SetContent(changed);
  p2->Record().setI32(rec::picture::DataSize, gif.size());
  EXPECT_FALSE(p1->SameAs(*p2));
  // A picture kept in a disk file compares by that file's bytes.
  QTemporaryDir dir;
  QFile disk(dir.filePath("p.gif"));
  ASSERT_TRUE(disk.open(QIODevice::WriteOnly));
  disk.write(gif);
  // Closing writes out what is still buffered. Compared earlier, the file could be shorter than
  // the picture it stands for.
  disk.close();
  p2->DropContent();
  p2->SetExternalPath(disk.fileName());
  EXPECT_TRUE(p1->SameAs(*p2));
  p2->SetExternalPath({});
  EXPECT_FALSE(p1->SameAs(*p2));  // no data at all is no match

  TAEHoggetto* s1 = add(TOggettiHel::stileParagrafo);
  TAEHoggetto* s2 = add(TOggettiHel::stileParagrafo);
  EXPECT_TRUE(s1->SameAs(*s2));
  // The font name lies outside the attribute bytes, so SameAs sees the change and
  // SameStyleAttributes does not.
  s2->Record().setStr(rec::style::FontName, rec::style::FontNameCapacity, "Verdana");
  EXPECT_FALSE(s1->SameAs(*s2));
  EXPECT_TRUE(s1->SameStyleAttributes(*s2));
  TAEHoggetto* defaultStyle = aeh::DefaultStyle(doc, 0);
  ASSERT_NE(defaultStyle, nullptr);
  // Gives s2 the default style's attributes and leaves its font alone. The two comparisons that
  // follow then differ by which side is asked: the default style skips the font and matches, s2
  // compares it and does not.
  std::copy_n(defaultStyle->Record().data() + rec::style::Attributes, rec::style::AttributeBytes,
              s2->Record().data() + rec::style::Attributes);
  EXPECT_TRUE(defaultStyle->SameAs(*s2));  // a default style does not compare fonts
  EXPECT_FALSE(s2->SameAs(*defaultStyle));
  // Changes the last attribute byte, so a comparison that stops one byte short would still call
  // the styles equal.
  s2->Record().setU8(rec::style::Attributes + rec::style::AttributeBytes - 1, 99);
  EXPECT_FALSE(defaultStyle->SameAs(*s2));
  EXPECT_FALSE(defaultStyle->SameStyleAttributes(*s2));
  s1->Clear();
  // The style is compared with itself, so its attributes are certainly equal and the deletion
  // alone decides.
  EXPECT_FALSE(s1->SameStyleAttributes(*s1));

  // Two tables made in the same way still do not match: SameAs answers false for this kind
  // whatever the contents.
  EXPECT_FALSE(add(TOggettiHel::tabellaHtml)->SameAs(*add(TOggettiHel::tabellaHtml)));
}
