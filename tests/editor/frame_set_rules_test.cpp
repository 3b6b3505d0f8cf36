// The frame set's rules that need no window: which page a special link leads
// to, the name of the whole frame set, and the page shown for an object that
// is no page.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/frame_set_rules.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A registered page in a browse sequence (group 1) at the given position;
// -1: in none.
TAEHoggetto* addPage(TAEHset& doc, int browsePosition) {
  std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&doc);
  page->Clear();
  page->InitDefaults();
  // The 12 counts the visible characters only, so the closing zero byte is appended explicitly and
  // is part of the content, 13 bytes in all.
  page->SetContent(QByteArray("<Z S0 >testo", 12) + QByteArray(1, '\0'));
  page->Record().setI16(rec::page::BrowseGroup, 1);
  page->Record().setI16(rec::page::BrowsePosition, static_cast<std::int16_t>(browsePosition));
  // Ownership passes on with the move; the returned plain pointer is for use by the test and must
  // not be deleted.
  return TAEHoggetto::RegisterInSet(std::move(page));
}

// The target matters for subtype 1 only; previous, next and close links are made here without one.
TAEHoggetto* addSpecialLink(TAEHset& doc, int subtype, ObjectRef target = NoRef) {
  auto link = std::make_unique<TAEHoggetto>();
  link->SetKind(TOggettiHel::speclink);
  link->SetDocument(&doc);
  link->Clear();
  link->InitDefaults();
  link->SetSubtype(subtype);
  link->Record().setI32(rec::speclink::Target, target);
  return TAEHoggetto::RegisterInSet(std::move(link));
}

TEST(FrameSetRules, ThePageASpecialLinkLeadsTo) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QObject context;
  // Added first to an empty document, this page has index 0, which the row for page 0 relies on: 0
  // is a valid answer and only -1 means no page.
  TAEHoggetto* first = addPage(doc, 0);
  TAEHoggetto* second = addPage(doc, 1);
  TAEHoggetto* third = addPage(doc, 2);
  TAEHoggetto* alone = addPage(doc, -1);
  // The instance of the middle page plays the page on show, so previous and next have distinct
  // answers, the first and the third page.
  std::unique_ptr<TAEHtesto> shown = second->NewTesto(0, nullptr, &context);
  ASSERT_NE(shown, nullptr);

  struct Case {
    const char* name;
    TAEHoggetto* link;
    int expected;
  } cases[] = {
      {"page", addSpecialLink(doc, 1, third->GetRef()), third->Index()},
      {"page 0", addSpecialLink(doc, 1, first->GetRef()), 0},
      {"a target that is no page", addSpecialLink(doc, 1, addSpecialLink(doc, 4)->GetRef()), -1},
      {"previous page", addSpecialLink(doc, 4), first->Index()},
      {"next page", addSpecialLink(doc, 5), third->Index()},
      {"close window", addSpecialLink(doc, 2), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(SpecialLinkPage(*c.link, shown.get()), c.expected) << c.name;
  // Without the page its source box shows, nothing.
  EXPECT_EQ(SpecialLinkPage(*cases[0].link, nullptr), -1);
  // A page in no browse sequence is its own neighbour.
  std::unique_ptr<TAEHtesto> single = alone->NewTesto(0, nullptr, &context);
  // The same next-page link as in the table; only the page shown has changed, and with it the
  // answer.
  EXPECT_EQ(SpecialLinkPage(*cases[4].link, single.get()), alone->Index());

  // A page link counts from 1 up to and including 0xFFFFFF.
  EXPECT_FALSE(LinkShowsPage(0));
  EXPECT_TRUE(LinkShowsPage(1));
  EXPECT_TRUE(LinkShowsPage(0xFFFFFF));
  EXPECT_FALSE(LinkShowsPage(0x1000000));
  EXPECT_FALSE(LinkShowsPage(-1));
}

TEST(FrameSetRules, RootIsTheFrameSetInAnyCase) {
  for (const char* name : {"_root", "_ROOT", "_Root", "_rOoT"}) EXPECT_TRUE(IsRootFrameName(QString::fromLatin1(name))) << name;
  // The name must match whole: a trailing blank is not trimmed, and a longer name that merely
  // begins with _root does not count.
  for (const char* name : {"root", "_root ", "_roots", ""}) EXPECT_FALSE(IsRootFrameName(QString::fromLatin1(name))) << name;
}

TEST(FrameSetRules, ThePlaceholderPageLinksToTheObjectUnderItsEscapedName) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::internetLink);
  picture->SetDocument(&doc);
  picture->Clear();
  picture->InitDefaults();
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(std::move(picture));
  // The name holds the characters that need replacing: angle brackets, an ampersand and a tab.
  link->SetName("<b>A & B</b>\tC");
  // Eight hex digits and the closing zero. The reference is padded with zeros to the full eight.
  char ref[9];
  std::snprintf(ref, sizeof ref, "%08x", static_cast<unsigned>(link->GetRef()));
  // The name stands between the link's opening tag, which carries the reference, and the closing
  // <%>. Brackets become &lt; and &gt;, the ampersand &#38; and the tab eight blanks, so nothing
  // in the name is read as a tag.
  EXPECT_EQ(ObjectPlaceholderPage(*link), "<Z S0 >QUI APPARE UN OGGETTO. PER VEDERLO CLICCA SOTTO.<Z S0 ><$" +
                                              std::string(ref) + ">&lt;b&gt;A &#38; B&lt;/b&gt;        C<%>");
}

} // namespace
