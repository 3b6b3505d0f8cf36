// The private copy of a document for the reference scans in threads, and the
// link exploration's two scans over it: who refers to a page, where it leads.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/reference_snapshot.h"
#include "foundation/text_utils.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using fixtures::marker;

// Small documents of linked pages are built here and put to the referrer scan and the link target
// scan, on the live document or on a copy. Links go in as markers in a page's text, as references
// in record fields or in an attribute block, and an object must be filed before anything can link
// to it, since its reference comes from there. The batches helper gathers what the referrer scan
// delivers, so that tests can compare batch sizes and order. A copy has to be taken after the
// document is complete, because later edits do not reach it.
class Exploration : public ::testing::Test {
 protected:
  void SetUp() override { cover = page(""); }  // page 0 keeps the pages under test away from reference 0

  // The document owns the object once it is registered; tests keep plain pointers to it.
  TAEHoggetto* add(TOggettiHel kind, int subtype = -1) {
    std::unique_ptr<TAEHoggetto> o = fixtures::made(doc, kind);
    if (subtype >= 0) o->SetSubtype(subtype);
    return TAEHoggetto::RegisterInSet(std::move(o));
  }

  TAEHoggetto* page(const std::string& body) {
    TAEHoggetto* p = add(TOggettiHel::testoHtml);
    fixtures::setMarkup(p, body);
    return p;
  }

  // Every batch the scan delivers, in order.
  std::vector<std::vector<ObjectRef>> batches(const TAEHset& document, ObjectRef target, std::size_t size,
                                              const std::function<bool()>& stopped = {}) {
    std::vector<std::vector<ObjectRef>> delivered;
    // Each batch is moved out of the scan as it arrives. An empty stopped function lets the scan
    // run to the end.
    FindPagesReferringTo(document, target, size, stopped,
                         [&](std::vector<ObjectRef>&& batch) { delivered.push_back(std::move(batch)); });
    return delivered;
  }

  // Works on its own copy of the list, for results whose order is not under test.
  static std::vector<ObjectRef> sorted(std::vector<ObjectRef> refs) {
    std::sort(refs.begin(), refs.end());
    return refs;
  }

  // Must stay above doc: members are initialised in the order they are declared, and doc binds to
  // what this handle holds.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* cover = nullptr;
};

TEST_F(Exploration, TheCopyAnswersAsTheDocumentAndStaysAsItWasTaken) {
  TAEHoggetto* target = page("target");
  TAEHoggetto* byText = page("go " + marker(target->GetRef()) + "there<%>");
  TAEHoggetto* bySlide = page("next");
  // A link with no marker in the text, so the scan has to read the record as well.
  bySlide->Record().setI32(rec::page::NextSlide, target->GetRef());
  TAEHoggetto* web = add(TOggettiHel::internetLink);
  web->SetName("http://example.org");
  // A third way to link: the reference stands in the attributes as hexadecimal at width 8, after
  // "!RefL:".
  byText->SetAttrBlock(QByteArray(4, '\0') + "x=\"!RefL:" +
                       QByteArray::fromStdString(IntToHexLower(static_cast<std::uint32_t>(web->GetRef()), 8)) + " \"");
  TAEHoggetto* gone = page(marker(target->GetRef()));
  // The page keeps its slot but counts as deleted, so its marker to the target must not make it a
  // referrer.
  gone->Clear();

  aeh::DocumentHandle copy = TakeReferenceSnapshot(doc);
  // The counts must agree before slots are compared, as the loop below uses the document's count
  // to index the copy.
  for (int kind = 0; kind < KindCountAll; ++kind)
    ASSERT_EQ(aeh::KindCount(*copy, kind), aeh::KindCount(doc, kind)) << kind;
  for (int i = 0; i < aeh::KindCount(doc, 0); ++i) {
    const TAEHoggetto* original = aeh::ObjectAt(doc, 0, i);
    const TAEHoggetto* copied = aeh::ObjectAt(*copy, 0, i);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->IsDeleted(), original->IsDeleted()) << i;
    EXPECT_EQ(copied->UsesRef(target->GetRef()), original->UsesRef(target->GetRef())) << i;
  }
  std::vector<ObjectRef> live, copied;
  byText->CollectLinkedRefs(live);
  aeh::ObjectByRef(*copy, byText->GetRef())->CollectLinkedRefs(copied);
  // Compared unsorted: the copy must give the references in the same order too.
  EXPECT_EQ(copied, live);

  // The author goes on working; the copy does not follow.
  fixtures::setMarkup(byText, "no link now");
  // With the text link gone as well, the live document has no page left that refers to the target.
  bySlide->Record().setI32(rec::page::NextSlide, NoRef);
  // Size 0 puts both referrers into one batch. If nothing were delivered, at(0) would throw and
  // fail the test.
  EXPECT_EQ(sorted(batches(*copy, target->GetRef(), 0).at(0)),
            sorted({byText->GetRef(), bySlide->GetRef()}));
  // No referrers means no delivery at all, not one empty batch.
  EXPECT_TRUE(batches(doc, target->GetRef(), 0).empty());
}

TEST_F(Exploration, ReferringPagesComeInSlotOrderInBatchesOfTheSizeAskedAndTheRestAtTheEnd) {
  TAEHoggetto* target = page("target");
  std::vector<ObjectRef> referring;
  for (int i = 0; i < 12; ++i) {
    TAEHoggetto* p = page(i % 2 ? "plain" : marker(target->GetRef()) + "link<%>");
    // The even i, 0 to 10, give six referrers; the pages between them must be passed over without
    // upsetting the order.
    if (i % 2 == 0) referring.push_back(p->GetRef());
  }
  // A page that refers to itself is one of its own referrers.
  TAEHoggetto* self = page("");
  // Set in a second step because the page's own reference exists only once it is filed.
  fixtures::setMarkup(self, marker(self->GetRef()) + "me<%>" + marker(target->GetRef()) + "t<%>");
  referring.push_back(self->GetRef());

  const auto delivered = batches(doc, target->GetRef(), 5);
  // Seven referrers at size 5: a full batch of five, then the remaining two.
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0], std::vector<ObjectRef>(referring.begin(), referring.begin() + 5));
  EXPECT_EQ(delivered[1], std::vector<ObjectRef>(referring.begin() + 5, referring.end()));

  // A page nobody refers to, a reference that is no live page: nothing.
  EXPECT_TRUE(batches(doc, page("alone")->GetRef(), 5).empty());
  EXPECT_TRUE(batches(doc, MakeRef(0, 999), 5).empty());
  EXPECT_TRUE(batches(doc, NoRef, 5).empty());
}

TEST_F(Exploration, AStoppedScanEndsAtOnceAndHandsOnWhatItFound) {
  TAEHoggetto* target = page("target");
  std::vector<ObjectRef> referring;
  for (int i = 0; i < 8; ++i) referring.push_back(page(marker(target->GetRef()) + "l<%>")->GetRef());

  int asked = 0;
  // Answers true at the sixth question. The scan asks once before each slot, so five slots are
  // looked at and the sixth is not.
  const auto delivered = batches(doc, target->GetRef(), 5, [&] { return ++asked > 5; });
  // Slots 0 and 1 (the cover and the target) and three referring pages were asked.
  EXPECT_EQ(asked, 6);
  // Three pages are fewer than the size of 5, yet they are still delivered when the scan stops.
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], std::vector<ObjectRef>(referring.begin(), referring.begin() + 3));
}

TEST_F(Exploration, WhereAPageLeadsByItsTextItsObjectsAndItsSettingsEachOnce) {
  TAEHoggetto* a = page("A");
  TAEHoggetto* b = page("B");
  TAEHoggetto* header = page("H");
  TAEHoggetto* web = add(TOggettiHel::internetLink);
  web->SetName("http://example.org");
  TAEHoggetto* file = add(TOggettiHel::genLink);
  TAEHoggetto* toB = add(TOggettiHel::speclink, 1);
  // A link object that stands for page B: the result must hold B and not this object.
  toB->Record().setI32(rec::speclink::Target, b->GetRef());
  TAEHoggetto* instance = add(TOggettiHel::immagineNew);
  // The instance leads to the file through its zones field; the instance itself is not listed.
  instance->Record().setI32(rec::instance::Zones, file->GetRef());
  // Page A is marked twice but may appear once in the result.
  TAEHoggetto* p = page(marker(a->GetRef()) + "a<%>" + marker(web->GetRef()) + "w<%>" + marker(a->GetRef()) +
                        "again<%>" + marker(toB->GetRef()) + "b<%>" + marker(instance->GetRef()));
  p->Record().setI32(rec::page::HeaderPage, header->GetRef());
  // B is now reached both through the link object and as the next slide, and again counts once.
  p->Record().setI32(rec::page::NextSlide, b->GetRef());

  aeh::DocumentHandle copy = TakeReferenceSnapshot(doc);
  // Five targets remain from the seven links: A, the web link, B, the file and the header page.
  EXPECT_EQ(sorted(PageLinkTargets(*copy, p->GetRef())),
            sorted({a->GetRef(), web->GetRef(), b->GetRef(), file->GetRef(), header->GetRef()}));
  // A page without links leads nowhere; only live pages are asked.
  EXPECT_TRUE(PageLinkTargets(*copy, a->GetRef()).empty());
  // The web link is a live object but not a page, so it has no targets.
  EXPECT_TRUE(PageLinkTargets(*copy, web->GetRef()).empty());
  EXPECT_TRUE(PageLinkTargets(*copy, NoRef).empty());
}

} // namespace
