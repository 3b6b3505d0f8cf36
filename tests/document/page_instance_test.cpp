// Page instances: building binds every marker of a page to a private copy in
// the right reference space, committing through a text box writes back markup
// that resolves to document objects again, and a page kept closed by its
// password is never stored over.

#include "document/document_access.h"
#include "document/document_container.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "foundation/program_role.h"
#include "foundation/support_address.h"
#include "foundation/text_utils.h"
#include "document_fakes.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using fixtures::add;
using fixtures::marker;
using fixtures::setMarkup;

std::string textOf(const TAEHoggetto& o) {
  const QByteArray bytes = o.ContentBytes();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Every "<$" marker of a text, in order.
std::vector<ObjectRef> markersOf(const std::string& text) {
  std::vector<ObjectRef> refs;
  for (std::size_t at = text.find("<$"); at != std::string::npos && at + 11 <= text.size(); at = text.find("<$", at + 1)) {
    int kind = 0;
    int index = 0;
    refs.push_back(static_cast<ObjectRef>(ParseObjectRef(text.c_str() + at + 1, kind, index)));
  }
  return refs;
}

// --- fakes of the editor ------------------------------------------------------------

// A page view: its control registry, where a view's position is its index.
class FakePage : public QObject {
 public:
  // Its controls go while the registry they clear is still there.
  ~FakePage() override { qDeleteAll(children()); }
  fakes::ViewRegistry registry;
};

class FakeBox : public QObject, public DocumentPageBox {
 public:
  explicit FakeBox(FakePage* page) : QObject(page), page_(page) {
    page->registry.push_back(nullptr);  // the box itself takes index 0
  }
  void StoreText(TAEHtesto& instance) override {
    QByteArray text = loaded;
    if (text.endsWith('\0')) text.chop(1);
    instance.SetContent(text + typed + QByteArray(1, '\0'));
  }
  void LoadText(TAEHtesto& instance) override {
    loaded = instance.ContentBytes();
    header = instance.HeaderPage() ? instance.HeaderPage()->ContentBytes() : QByteArray();
  }
  TAEHoggetto* ViewObjectByIndex(int index) override {
    return index >= 0 && static_cast<std::size_t>(index) < page_->registry.size() ? page_->registry[index] : nullptr;
  }
  void SetReadOnly(bool value) override { readOnly = value; }
  int ViewWidth() const override { return 600; }
  int ViewHeight() const override { return 400; }
  bool HiddenInMode(int) const override { return false; }
  int UndoIndex() const override { return 0; }
  void SetLocked(int) override {}

  QByteArray loaded;
  QByteArray header;
  QByteArray typed;  // what the user added at the end of the text
  bool readOnly = false;

 private:
  FakePage* page_;
};

class FakePrintBox : public DocumentPagePrintable {
 public:
  void ReadText(TAEHtesto& instance) override { read = instance.ContentBytes(); }
  PrintualClass Class() const override { return PrintualClass::None; }
  int PrintWidth() const override { return 0; }
  int PrintHeight() const override { return 0; }
  int ScaleX() const override { return 100; }
  int ScaleY() const override { return 100; }
  QByteArray read;
};

class FakePrintable : public DocumentObjectPrintable {
 public:
  PrintualClass Class() const override { return PrintualClass::Image; }
  int PrintWidth() const override { return 0; }
  int PrintHeight() const override { return 0; }
  int ScaleX() const override { return 100; }
  int ScaleY() const override { return 100; }
};

// A home page with a link used twice, a picture instance whose first zone is a
// page link, a deleted picture instance and a page link; its header page has a
// link and a picture of its own.
class PageInstanceTest : public ::testing::Test {
 protected:
  PageInstanceTest() {
    home = add(doc, TOggettiHel::testoHtml, "Casa");
    second = add(doc, TOggettiHel::testoHtml, "Seconda");
    header = add(doc, TOggettiHel::testoHtml, "Testata");
    web = TAEHoggetto::RegisterInSet(doc.NewLinkObject("http://www.esempio.invalid/"));
    mail = TAEHoggetto::RegisterInSet(doc.NewLinkObject("mailto:autore@esempio.invalid"));
    picture = add(doc, TOggettiHel::immagine, "onda");
    pageLink = add(doc, TOggettiHel::speclink);
    pageLink->Record().setI32(rec::speclink::Target, second->GetRef());
    picInstance = newInstance();
    picInstance->Record().setI32(rec::instance::Zones, pageLink->GetRef());
    goneInstance = newInstance();
    headerPic = newInstance();
    goneInstance->SetSubtype(0);  // deleted (after the last registration, which would reuse its slot)

    setMarkup(home, "Vai " + marker(web->GetRef()) + "sito<%> e " + marker(web->GetRef()) + "ancora<%> " +
                        marker(picInstance->GetRef()) + marker(goneInstance->GetRef()) + " " +
                        marker(second->GetRef()) + "avanti<%>");
    home->Record().setI32(rec::page::HeaderPage, header->Index());
    home->Record().setI32(rec::page::FooterPage, -1);
    doc.Header().setI32(hdr::DefaultFooter, -1);
    setMarkup(header, marker(mail->GetRef()) + "scrivi<%>" + marker(headerPic->GetRef()));

    // A control of the page view that shows an object; it leaves the registry
    // when it goes.
    doc.ViewFactories.Visual = [](TAEHoggetto& object, VisualClass, QObject* owner) {
      auto* page = dynamic_cast<FakePage*>(owner);
      return std::unique_ptr<DocumentObjectView>(page ? new fakes::ObjectView(page->registry, object, 10, 10, page)
                                                      : nullptr);
    };
    doc.ViewFactories.PageBox = [this](TAEHtesto&, QObject* owner, const PageBoxSettings& settings) {
      auto* page = dynamic_cast<FakePage*>(owner);
      if (page) lastSettings = settings;
      return std::unique_ptr<DocumentPageBox>(page ? new FakeBox(page) : nullptr);
    };
  }

  TAEHoggetto* newInstance() {
    return TAEHoggetto::RegisterInSet(doc.AddImmagineNew(picture));
  }

  // The page's instance shown on the fake page view.
  std::unique_ptr<TAEHtesto> show(TAEHoggetto* page) {
    std::unique_ptr<TAEHtesto> instance = page->NewTesto(0, nullptr, &context);
    box = instance ? dynamic_cast<FakeBox*>(instance->CreateVisual(&view)) : nullptr;
    return instance;
  }

  // Commits as the page view does; the document takes the instance.
  bool commit(std::unique_ptr<TAEHtesto>& instance, int index) {
    return TAEHoggetto::CommitPage(instance, index, true);
  }

  testing_support::MessageScript script;
  TAEHset doc;
  QObject context;
  FakePage view;  // after the document: views go before the objects they show
  FakeBox* box = nullptr;
  PageBoxSettings lastSettings;
  TAEHoggetto* home = nullptr;
  TAEHoggetto* second = nullptr;
  TAEHoggetto* header = nullptr;
  TAEHoggetto* web = nullptr;
  TAEHoggetto* mail = nullptr;
  TAEHoggetto* picture = nullptr;
  TAEHoggetto* pageLink = nullptr;
  TAEHoggetto* picInstance = nullptr;
  TAEHoggetto* goneInstance = nullptr;
  TAEHoggetto* headerPic = nullptr;
};

// Tables nested without end (a generated hypertext of thousands): the
// instance binds those the text box can show, MaxShownTableNesting deep, and
// no deeper one (no copy, no view), and tells the author once; tables side by
// side, each with one nested in it, are all bound.
TEST(PageInstanceTables, TablesNestedTooDeepAreNotBoundAndTheAuthorIsTold) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    int chains;  // tables side by side, each the top of a nesting
    int depth;   // tables in each nesting
    std::size_t bound;
    bool told;
  };
  const int limit = TAEHtesto::MaxShownTableNesting;
  const Case cases[] = {
      {"as deep as shown", 1, limit, std::size_t(limit), false},
      {"one deeper", 1, limit + 1, std::size_t(limit), true},
      {"two thousand deep", 1, 2000, std::size_t(limit), true},
      {"thirty side by side, two deep each", 30, 2, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("tabelle.aeh"));
    {
      aeh::DocumentHandle handle = aeh::MakeDocument();
      TAEHset& doc = *handle;
      aeh::New(doc);
      std::string text;
      for (int chain = 0; chain < c.chains; ++chain) {
        for (int level = 0; level < c.depth; ++level) {
          TAEHoggetto* table = add(doc, TOggettiHel::tabellaHtml);
          table->Record().setU8(rec::table::Rows, 1);
          table->Record().setU8(rec::table::Columns, 1);
          text += marker(table->GetRef()) + "<Z S0 >";
        }
        text += "x" + std::string(3 * static_cast<std::size_t>(c.depth), ' ');
        for (int level = 0; level < c.depth; ++level) text.replace(text.size() - 3 * (level + 1), 3, "<T>");
        text += "<Z S0 >";
      }
      TAEHoggetto* page = add(doc, TOggettiHel::testoHtml, "Annidate");
      setMarkup(page, text);
      ASSERT_TRUE(aeh::SaveToFile(doc, path));
    }
    aeh::DocumentHandle handle = aeh::MakeDocument();
    TAEHset& doc = *handle;
    ASSERT_TRUE(aeh::LoadFromFile(doc, path));
    testing_support::MessageScript boxes;
    TAEHoggetto* page = nullptr;
    for (int i = 0; i < aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml)); ++i)
      if (TAEHoggetto* p = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), i); p && p->GetName() == "Annidate") page = p;
    ASSERT_NE(page, nullptr);
    std::unique_ptr<TAEHtesto> instance = page->NewTesto(0, nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->EmbeddedCopies().size(), c.bound);
    if (c.told) {
      ASSERT_EQ(boxes.boxes().size(), 1u);
      EXPECT_EQ(boxes.boxes()[0].text,
                QStringLiteral("La pagina \"Annidate\" contiene tabelle annidate in più di %1 livelli: quelle più "
                               "interne non sono mostrate.")
                    .arg(limit));
    } else {
      EXPECT_TRUE(boxes.boxes().empty());
    }
    QFile::remove(path);
  }
}

} // namespace

// --- building ------------------------------------------------------------------------

TEST_F(PageInstanceTest, BuildingBindsEveryMarkerToItsSpace) {
  const std::string stored = textOf(*home);
  std::unique_ptr<TAEHtesto> instance = home->NewTesto(0, nullptr, &context);
  ASSERT_NE(instance, nullptr);
  EXPECT_FALSE(instance->Registered());
  EXPECT_EQ(instance->Context, &context);
  EXPECT_EQ(home->Context, &context);

  // Each run of the link gets its own local copy; the picture instance an
  // embedded copy; the deleted one is blanked; the page link stays.
  const std::string text = textOf(*instance);
  EXPECT_EQ(text, "<Z S0 >Vai <$6f000000>sito<%> e <$6f000001>ancora<%> <$ff000000>!!!!!!!!!!! " +
                      marker(second->GetRef()) + "avanti<%>" + std::string(1, '\0'));
  ASSERT_GE(instance->LocalObjects().size(), 3u);
  for (int i : {0, 1}) {
    TAEHoggetto* copy = instance->LocalObjects()[static_cast<std::size_t>(i)].get();
    EXPECT_NE(copy, web);
    EXPECT_FALSE(copy->Registered());
    EXPECT_TRUE(copy->SameAs(*web));
    EXPECT_EQ(copy->LocalRef(), MakeRef(LocalKindByte, i));
    EXPECT_EQ(instance->ObjectByRef(MakeRef(LocalKindByte, i)), copy);
  }
  ASSERT_EQ(instance->EmbeddedCopies().size(), 2u);  // the page's picture, then the header's
  TAEHoggetto* picCopy = instance->EmbeddedCopies()[0];
  EXPECT_NE(picCopy, picInstance);
  EXPECT_EQ(picCopy->Kind(), TOggettiHel::immagineNew);
  EXPECT_EQ(picCopy->Context, &context);
  // Its zone now names a private copy of the page link; the document's keeps its own.
  const ObjectRef zone = picCopy->Record().i32(rec::instance::Zones);
  EXPECT_EQ(RefKind(zone), LocalKindByte);
  TAEHoggetto* zoneLink = instance->ObjectByRef(zone);
  ASSERT_NE(zoneLink, nullptr);
  EXPECT_EQ(zoneLink->Kind(), TOggettiHel::speclink);
  EXPECT_NE(zoneLink, pageLink);
  EXPECT_EQ(zoneLink->Record().i32(rec::speclink::Target), second->GetRef());
  EXPECT_EQ(picInstance->Record().i32(rec::instance::Zones), pageLink->GetRef());
  EXPECT_EQ(textOf(*home), stored);

  // The header's link and picture are numbered in the shown page's lists.
  ASSERT_NE(instance->HeaderPage(), nullptr);
  EXPECT_EQ(instance->FooterPage(), nullptr);
  const std::string headerText = textOf(*instance->HeaderPage());
  const auto headerRefs = markersOf(headerText);
  ASSERT_EQ(headerRefs.size(), 2u);
  EXPECT_EQ(headerRefs[1], MakeRef(EmbeddedKindByte, 1));
  TAEHoggetto* mailCopy = instance->ObjectByRef(headerRefs[0]);
  ASSERT_NE(mailCopy, nullptr);
  EXPECT_TRUE(mailCopy->SameAs(*mail));
  EXPECT_TRUE(mailCopy->HeaderFooterCopy);
  EXPECT_TRUE(instance->EmbeddedCopies()[1]->HeaderFooterCopy);
  EXPECT_FALSE(picCopy->HeaderFooterCopy);
  EXPECT_TRUE(instance->HeaderPage()->LocalObjects().empty());
  EXPECT_TRUE(instance->HeaderPage()->EmbeddedCopies().empty());
  EXPECT_EQ(instance->HeaderPage()->HeaderPage(), nullptr);

  // Resolution inside the instance.
  EXPECT_EQ(instance->ObjectByRef(second->GetRef()), second);
  EXPECT_EQ(instance->ObjectByRef(MakeRef(LocalKindByte, 999)), nullptr);
  EXPECT_EQ(instance->ObjectByRef(pageLink->GetRef()), nullptr);  // kinds 8 and above: never
  EXPECT_EQ(instance->ObjectByRef(NoRef), nullptr);
}

// A page is never its own header or footer: the page the hypertext uses as
// its header, or a page that names itself, shows and prints its text once.
TEST_F(PageInstanceTest, APageIsNeitherItsOwnHeaderNorItsOwnFooter) {
  doc.Header().setI32(hdr::DefaultHeader, header->Index());
  doc.Header().setI32(hdr::DefaultFooter, second->Index());
  struct Case {
    const char* name;
    TAEHoggetto* page;
    std::int32_t ownHeader, ownFooter;
    TAEHoggetto *shownHeader, *shownFooter;
  };
  const Case cases[] = {
      {"the hypertext's header", header, -1, -1, nullptr, second},
      {"the hypertext's footer", second, -1, -1, header, nullptr},
      {"naming itself", second, second->Index(), second->Index(), nullptr, nullptr},
      {"another page", home, header->Index(), -1, header, second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.page->Record().setI32(rec::page::HeaderPage, c.ownHeader);
    c.page->Record().setI32(rec::page::FooterPage, c.ownFooter);
    std::unique_ptr<TAEHtesto> instance = c.page->NewTesto(0, nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    auto nameOf = [](const TAEHtesto* part) { return part ? part->GetName() : std::string("-"); };
    EXPECT_EQ(nameOf(instance->HeaderPage()), c.shownHeader ? c.shownHeader->GetName() : "-");
    EXPECT_EQ(nameOf(instance->FooterPage()), c.shownFooter ? c.shownFooter->GetName() : "-");
  }
}

TEST_F(PageInstanceTest, TheStoredTextIsMadeWholeAndScannedOnlyInsideIt) {
  struct Case {
    const char* name;
    QByteArray stored;  // empty name: no content block at all
    bool hasBlock;
    QByteArray expected;
  };
  const QByteArray pic = QByteArray::fromStdString(marker(picInstance->GetRef()));
  const Case cases[] = {
      {"no terminator", "<Z S0 >ciao", true, QByteArray("<Z S0 >ciao") + '\0'},
      {"empty block", "", true, QByteArray("<Z S0 >") + '\0'},
      {"no block", "", false, QByteArray("<Z S0 >") + '\0'},
      {"marker cut off by the end", "<Z S0 >a" + pic.left(7), true, "<Z S0 >a" + pic.left(7) + '\0'},
      {"marker after the terminator", QByteArray("<Z S0 >a") + '\0' + pic, true,
       QByteArray("<Z S0 >a") + '\0' + pic + '\0'},
  };
  for (const Case& c : cases) {
    if (c.hasBlock) {
      second->SetContent(c.stored);
    } else {
      second->DropContent();
    }
    std::unique_ptr<TAEHtesto> instance = second->NewTesto(1, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << c.name;
    EXPECT_EQ(instance->ContentBytes(), c.expected) << c.name;
    EXPECT_TRUE(instance->EmbeddedCopies().empty()) << c.name;
  }
  EXPECT_EQ(picture->NewTesto(0, nullptr, nullptr), nullptr);  // no page, no instance

  // A text that stands in the file but cannot be read shows empty, and must
  // not be stored over the page.
  second->DropContent();
  second->SetContentInFile(true);
  second->Record().setI32(rec::page::ContentSize, 20);
  std::unique_ptr<TAEHtesto> unreadable = second->NewTesto(1, nullptr, nullptr);
  EXPECT_EQ(unreadable->ContentBytes(), QByteArray("<Z S0 >") + '\0');
  EXPECT_TRUE(unreadable->IsReadOnlyInstance());
}

// One rule decides what an object marker is ("<$", eight hex digits of either
// case, ">", read among the tags as the text engine reads them), and every
// path follows it: the reference search, building and committing an
// instance, and the Auto-import resolution. Each odd text below is either a
// marker of the Auto-import link for all of them or for none.
TEST_F(PageInstanceTest, EveryPathAgreesOnWhatIsAMarker) {
  struct Case {
    const char* name;
    std::function<QByteArray(const QByteArray& digits)> text;  // digits: the link's, lower case
    bool marker;
  };
  const QByteArray end(1, '\0');
  const Case cases[] = {
      {"lower-case digits", [&](const QByteArray& d) { return "<Z S0 >vai <$" + d + ">qui<%>" + end; }, true},
      {"upper-case digits", [&](const QByteArray& d) { return "<Z S0 >vai <$" + d.toUpper() + ">qui<%>" + end; },
       true},
      {"a digit that is no hex digit",
       [&](const QByteArray& d) { return "<Z S0 >vai <$" + d.left(7) + "z>qui<%>" + end; }, false},
      {"seven digits", [&](const QByteArray& d) { return "<Z S0 >vai <$" + d.left(7) + ">qui" + end; }, false},
      {"nine digits", [&](const QByteArray& d) { return "<Z S0 >vai <$" + d + "0>qui" + end; }, false},
      {"cut off by the end of the text", [&](const QByteArray& d) { return "<Z S0 >vai <$" + d.left(5) + end; },
       false},
      {"\"<$\" at the very end", [&](const QByteArray&) { return "<Z S0 >vai <$" + end; }, false},
      {"after the 0 byte", [&](const QByteArray& d) { return "<Z S0 >vai" + end + "<$" + d + ">" + end; }, false},
      {"inside a skipped section",
       [&](const QByteArray& d) { return "<Z S0 ><D x><$" + d + "><d>vai" + end; }, false},
      {"inside another tag", [&](const QByteArray& d) { return "<Z S0 ><X <$" + d + ">>vai" + end; }, false},
  };
  // Link indexes past 9 put a hex letter into the digits besides the kind's "a".
  while (doc.KindCount(KindOrdinal(TOggettiHel::speclink)) < 10) add(doc, TOggettiHel::speclink);
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string key = "cap" + std::to_string(++row);
    auto* target = static_cast<TAEHtesto*>(add(doc, TOggettiHel::testoHtml, "Capitolo"));
    QByteArray lead(8, '\0');
    lead[0] = static_cast<char>(4 + key.size());
    lead[4] = static_cast<char>(key.size());
    target->SetAttrBlock(lead + QByteArray::fromStdString(key));
    TAEHoggetto* autoLink = add(doc, TOggettiHel::speclink);
    autoLink->SetSubtype(6);
    autoLink->SetContent(QByteArray::fromStdString(key));
    const ObjectRef linkRef = autoLink->GetRef();
    const int speclinks = doc.KindCount(KindOrdinal(TOggettiHel::speclink));
    const QByteArray digits = QByteArray::number(static_cast<quint32>(linkRef), 16).rightJustified(8, '0');
    const QByteArray text = c.text(digits);
    // What a marker becomes: the same place, written in lower case.
    const QByteArray written = c.marker ? text.toLower().replace("<z s0 >", "<Z S0 >") : text;
    TAEHoggetto* shown = add(doc, TOggettiHel::testoHtml, "Mostrata");
    shown->SetContent(text);
    TAEHoggetto* imported = add(doc, TOggettiHel::testoHtml, "Importata");
    imported->SetContent(text);

    EXPECT_EQ(shown->UsesRef(linkRef), c.marker ? 1 : 0);

    imported->ResolveAutoImportLinks();
    QByteArray resolved = text;
    if (c.marker) resolved.replace(text.indexOf("<$"), 11, QByteArray::fromStdString(marker(target->GetRef())));
    EXPECT_EQ(imported->ContentBytes(), resolved);

    std::unique_ptr<TAEHtesto> instance = show(shown);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(instance->LocalObjects().size(), c.marker ? 1u : 0u);
    const int index = shown->Index();
    ASSERT_TRUE(commit(instance, index));
    TAEHoggetto* committed = doc.ObjectAt(0, index);
    EXPECT_EQ(committed->ContentBytes(), written);
    // The link lives on: in its own slot again when the page held it, untouched when not.
    TAEHoggetto* link = doc.ObjectByRef(linkRef);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->IsDeleted());
    EXPECT_EQ(link->Subtype(), 6);
    EXPECT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::speclink)), speclinks);
    EXPECT_EQ(committed->UsesRef(linkRef), c.marker ? 1 : 0);
    // No other special link was taken for the one the text seems to name.
    for (int i = 0; i < speclinks; ++i) EXPECT_FALSE(doc.ObjectAt(KindOrdinal(TOggettiHel::speclink), i)->IsDeleted()) << i;
  }
}

TEST_F(PageInstanceTest, NestedReferencesStopAtDepthFive) {
  // A reference marker naming a chain of seven special links.
  std::vector<TAEHoggetto*> chain;
  for (int i = 0; i < 7; ++i) chain.push_back(add(doc, TOggettiHel::speclink));
  for (int i = 0; i + 1 < 7; ++i) chain[i]->Record().setI32(rec::speclink::Target, chain[i + 1]->GetRef());
  chain[6]->Record().setI32(rec::speclink::Target, second->GetRef());
  TAEHoggetto* reference = add(doc, TOggettiHel::shortObj);
  reference->SetSubtype(13);
  reference->Record().setI32(rec::shortobj::Number, chain[0]->GetRef());
  TAEHoggetto* page = add(doc, TOggettiHel::testoHtml, "Catena");
  setMarkup(page, std::string("x").append(marker(reference->GetRef())));
  const int pageIndex = page->Index();

  std::unique_ptr<TAEHtesto> instance = show(page);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(instance->LocalObjects().size(), 6u);  // links copied at depths 0 to 5
  EXPECT_EQ(chain[0]->Record().i32(rec::speclink::Target), chain[1]->GetRef());
  ASSERT_TRUE(commit(instance, pageIndex));

  const auto refs = markersOf(textOf(*doc.ObjectAt(0, pageIndex)));
  ASSERT_EQ(refs.size(), 1u);
  TAEHoggetto* committed = doc.ObjectByRef(refs[0]);
  ASSERT_NE(committed, nullptr);
  ASSERT_EQ(committed->Kind(), TOggettiHel::shortObj);
  ObjectRef next = committed->Record().i32(rec::shortobj::Number);
  int links = 0;
  while (next != NoRef && links < 10) {
    TAEHoggetto* link = doc.ObjectByRef(next);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->Kind(), TOggettiHel::speclink);
    EXPECT_TRUE(link->Registered());
    EXPECT_FALSE(link->IsDeleted());
    next = link->Record().i32(rec::speclink::Target);
    ++links;
  }
  EXPECT_EQ(links, 5);
}

// --- showing and committing ------------------------------------------------------------

// New pages made before any of them is filed (each frame of a new frame
// layout shows one) are numbered alike: each is filed under a title of its
// own, and a page filed again keeps its title.
TEST_F(PageInstanceTest, NewPagesMadeTogetherAreFiledUnderTitlesOfTheirOwn) {
  auto fresh = [this] {
    auto page = std::make_unique<TAEHtesto>();
    page->SetKind(TOggettiHel::testoHtml);
    page->SetDocument(&doc);
    page->Clear();
    page->InitDefaults();
    box = dynamic_cast<FakeBox*>(page->CreateVisual(&view));
    return page;
  };
  std::unique_ptr<TAEHtesto> upper = fresh();
  std::unique_ptr<TAEHtesto> lower = fresh();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(upper->GetName(), "Senza titolo 1");
  ASSERT_EQ(lower->GetName(), "Senza titolo 1");
  TAEHtesto* first = upper.get();
  TAEHtesto* second = lower.get();
  ASSERT_TRUE(commit(upper, -1));
  ASSERT_TRUE(commit(lower, -1));
  EXPECT_EQ(first->GetName(), "Senza titolo 1");
  EXPECT_EQ(second->GetName(), "Senza titolo 2");

  // Filed again, the page takes the slot of the one it was shown from (which
  // goes).
  const int slot = second->Index();
  std::unique_ptr<TAEHtesto> again = show(second);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(commit(again, slot));
  EXPECT_EQ(doc.ObjectAt(0, slot)->GetName(), "Senza titolo 2");
}

TEST_F(PageInstanceTest, CommittingWritesBackMarkupThatResolvesToTheSameObjects) {
  const int homeIndex = home->Index();
  const int links = doc.LiveCount(KindOrdinal(TOggettiHel::internetLink));
  const int specs = doc.LiveCount(KindOrdinal(TOggettiHel::speclink));
  const ObjectRef picRef = picInstance->GetRef();
  const ObjectRef pageLinkRef = pageLink->GetRef();
  doc.Header().setI32(hdr::SaveCounter, home->GetStamp() + 7);
  home->Record().setU8(rec::page::Format, 2);
  home->Record().setI32(rec::page::BackgroundColor, 0x123456);
  home->Record().setI32(rec::page::BackgroundMode, 2);

  std::unique_ptr<TAEHtesto> instance = show(home);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(instance->View(), box);
  EXPECT_EQ(instance->Box(), box);
  EXPECT_EQ(lastSettings.backgroundColor, 0x123456);
  EXPECT_EQ(lastSettings.backgroundMode, 2);
  EXPECT_FALSE(box->readOnly);
  EXPECT_TRUE(instance->EmbeddedCopies().empty());
  EXPECT_TRUE(instance->MarkerPositions().empty());
  // Markers now carry view indexes: the box is 0, the page's picture 1, the header's 2.
  EXPECT_TRUE(box->loaded.contains("<$ff000001>"));
  EXPECT_FALSE(box->loaded.contains("<$ff000000>"));
  EXPECT_TRUE(box->header.contains("<$ff000002>"));
  ASSERT_EQ(view.registry.size(), 3u);

  // The user gives the second run a new address, and types a paragraph whose
  // font tags repeat, and an object whose view went away.
  instance->LocalObjects()[1]->SetName("http://www.nuovo.invalid/");
  box->typed = "<Z S0 ><Ya>uno<Ya>due<Yb>tre<Z S0 ><Yb>quattro<$ff000063>";

  ASSERT_TRUE(commit(instance, homeIndex));
  TAEHoggetto* page = doc.ObjectAt(0, homeIndex);
  EXPECT_TRUE(page->Registered());
  EXPECT_EQ(page->Record().u8(rec::page::Format), 2);
  EXPECT_EQ(page->GetStamp(), doc.SaveCounter());

  const std::string text = textOf(*page);
  const auto refs = markersOf(text);
  ASSERT_EQ(refs.size(), 4u) << text;
  EXPECT_EQ(refs[0], web->GetRef());  // equal to the document's link: reused
  TAEHoggetto* newLink = doc.ObjectByRef(refs[1]);
  ASSERT_NE(newLink, nullptr);
  EXPECT_NE(newLink, web);
  EXPECT_EQ(newLink->GetName(), "http://www.nuovo.invalid/");
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::internetLink)), links + 1);

  // The copies are filed in the slots of the objects they replace, which the
  // replaced page gave up.
  EXPECT_EQ(refs[2], picRef);
  TAEHoggetto* pic = doc.ObjectByRef(refs[2]);
  ASSERT_NE(pic, nullptr);
  EXPECT_TRUE(pic->Registered());
  EXPECT_EQ(pic->AuxObject(), picture);
  TAEHoggetto* zoneLink = doc.ObjectByRef(pic->Record().i32(rec::instance::Zones));
  ASSERT_NE(zoneLink, nullptr);
  EXPECT_EQ(zoneLink->Kind(), TOggettiHel::speclink);
  EXPECT_TRUE(zoneLink->Registered());
  EXPECT_EQ(zoneLink->Record().i32(rec::speclink::Target), second->GetRef());
  EXPECT_EQ(pic->Record().i32(rec::instance::Zones), pageLinkRef);
  EXPECT_EQ(refs[3], second->GetRef());
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::speclink)), specs);
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::immagineNew)), 2);  // the page's and the header's
  EXPECT_FALSE(web->IsDeleted());

  EXPECT_NE(text.find("!!!!!!!!!!!"), std::string::npos);  // the deleted marker stays text
  EXPECT_NE(text.find("###########"), std::string::npos);  // the vanished view
  const std::string three(4, '\3');
  EXPECT_NE(text.find("<Ya>uno" + three + "due<Yb>tre<Z S0 ><Yb>quattro"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\0');

}

TEST_F(PageInstanceTest, ViewsAndTheirObjectsTellEachOtherWhenTheyGo) {
  // The objects of a committed page stay in the document: when the page view
  // that showed them goes, they hold no view.
  const int homeIndex = home->Index();
  const ObjectRef picRef = picInstance->GetRef();
  auto page = std::make_unique<FakePage>();
  std::unique_ptr<TAEHtesto> instance = home->NewTesto(0, nullptr, nullptr);
  ASSERT_NE(instance->CreateVisual(page.get()), nullptr);
  ASSERT_TRUE(commit(instance, homeIndex));
  TAEHoggetto* committed = doc.ObjectAt(0, homeIndex);
  TAEHoggetto* pic = doc.ObjectByRef(picRef);
  ASSERT_NE(committed->View(), nullptr);
  ASSERT_NE(pic->View(), nullptr);
  EXPECT_EQ(pic->View()->Object(), pic);
  page.reset();
  EXPECT_EQ(committed->View(), nullptr);
  EXPECT_EQ(pic->View(), nullptr);

  // An instance that goes uncommitted takes its box and the views of its
  // copies along; they leave the page view and its registry.
  std::unique_ptr<TAEHtesto> again = show(committed);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(view.registry.size(), 3u);
  EXPECT_EQ(view.children().size(), 3);
  again.reset();
  EXPECT_TRUE(view.children().isEmpty());
  EXPECT_EQ(std::count(view.registry.begin(), view.registry.end(), nullptr), 3);
}

TEST_F(PageInstanceTest, TwoRunsOfOneLinkEndAtThatOneLink) {
  const int homeIndex = home->Index();
  const int links = doc.LiveCount(KindOrdinal(TOggettiHel::internetLink));
  std::unique_ptr<TAEHtesto> instance = show(home);
  ASSERT_TRUE(commit(instance, homeIndex));
  const auto refs = markersOf(textOf(*doc.ObjectAt(0, homeIndex)));
  ASSERT_GE(refs.size(), 2u);
  EXPECT_EQ(refs[0], web->GetRef());
  EXPECT_EQ(refs[1], web->GetRef());
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::internetLink)), links);
}

TEST_F(PageInstanceTest, LinksAreFiledAtTheLowestEqualOrFreeSlot) {
  // Three links of one address: the first deleted (its slot free, its address
  // kept), the other two live.
  auto link = [&](const char* address) {
    return TAEHoggetto::RegisterInSet(doc.NewLinkObject(address));
  };
  TAEHoggetto* gone = link("http://uno.invalid/");
  TAEHoggetto* first = link("http://uno.invalid/");
  TAEHoggetto* twin = link("http://uno.invalid/");
  gone->SetSubtype(5);
  const ObjectRef freeSlot = gone->GetRef();
  TAEHoggetto* page = add(doc, TOggettiHel::testoHtml, "Collegamenti");
  const int pageIndex = page->Index();
  setMarkup(page, marker(twin->GetRef()) + "a<%>" + marker(twin->GetRef()) + "b<%>");

  // The user adds two links to a new address, the first used twice, and one
  // to the old address.
  std::unique_ptr<TAEHtesto> instance = show(page);
  ASSERT_NE(box, nullptr);
  std::vector<ObjectRef> typed;
  for (const char* address : {"http://due.invalid/", "http://due.invalid/", "http://uno.invalid/"})
    typed.push_back(instance->AddLocalObject(doc.NewLinkObject(address)));
  box->typed = QByteArray::fromStdString(marker(typed[0]) + "c<%>" + marker(typed[0]) + "d<%>" + marker(typed[1]) +
                                         "e<%>" + marker(typed[2]) + "f<%>");
  ASSERT_TRUE(commit(instance, pageIndex));

  const auto refs = markersOf(textOf(*doc.ObjectAt(0, pageIndex)));
  ASSERT_EQ(refs.size(), 6u);
  EXPECT_EQ(refs[0], first->GetRef());  // the lowest live link of that address
  EXPECT_EQ(refs[1], first->GetRef());
  EXPECT_EQ(refs[2], freeSlot);         // a new address takes the lowest free slot,
  EXPECT_EQ(refs[3], freeSlot);         // the same local link the same object,
  EXPECT_EQ(refs[4], freeSlot);         // and an equal link the one just filed
  EXPECT_EQ(refs[5], first->GetRef());
  EXPECT_EQ(doc.ObjectByRef(freeSlot)->GetName(), "http://due.invalid/");
  EXPECT_FALSE(doc.ObjectByRef(freeSlot)->IsDeleted());
}

TEST_F(PageInstanceTest, AVeryLargeCommitIsBusyWorkThatRunsNothingElse) {
  std::vector<bool> busy;
  doc.OnBusy = [&](bool on) { busy.push_back(on); };
  const int secondIndex = second->Index();
  std::unique_ptr<TAEHtesto> small = show(second);
  ASSERT_TRUE(commit(small, secondIndex));
  EXPECT_TRUE(busy.empty());

  // A text of more than a million bytes: the program is told, and nothing
  // waiting in the event loop runs against the half-committed page.
  setMarkup(doc.ObjectAt(0, secondIndex), std::string(1000001, 'a'));
  std::unique_ptr<TAEHtesto> large = show(doc.ObjectAt(0, secondIndex));
  bool timerRan = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  ASSERT_TRUE(commit(large, secondIndex));
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_FALSE(timerRan);
  QCoreApplication::processEvents();
  EXPECT_TRUE(timerRan);
}

TEST_F(PageInstanceTest, CommitWithoutABoxReportsAndStoresTheTextAsItIs) {
  const int secondIndex = second->Index();
  setMarkup(second, "solo testo");
  std::unique_ptr<TAEHtesto> instance = second->NewTesto(0, nullptr, nullptr);
  ASSERT_TRUE(commit(instance, secondIndex));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith("Errore interno.\r"));
  EXPECT_TRUE(script.boxes()[0].text.endsWith(ErrorReportRequest()));
  EXPECT_EQ(textOf(*doc.ObjectAt(0, secondIndex)), "<Z S0 >solo testo" + std::string(1, '\0'));
}

TEST_F(PageInstanceTest, ClearingAPageClearsTheObjectsOnlyItHolds) {
  home->Clear();
  EXPECT_TRUE(picInstance->IsDeleted());
  EXPECT_TRUE(pageLink->IsDeleted());  // through the picture's zone
  EXPECT_FALSE(web->IsDeleted());
  EXPECT_FALSE(second->IsDeleted());
  EXPECT_FALSE(home->HasContent());
}

TEST_F(PageInstanceTest, PrintingNumbersCopiesByTheirPlaceInPrintObjects) {
  doc.ViewFactories.Printual = [](TAEHoggetto&, PrintualClass, QObject*) {
    return std::unique_ptr<DocumentObjectPrintable>(new FakePrintable);
  };
  FakePrintBox* printBox = nullptr;
  doc.ViewFactories.PagePrintable = [&](TAEHtesto&, QObject*, const PageBoxSettings&) {
    auto made = std::make_unique<FakePrintBox>();
    printBox = made.get();
    return std::unique_ptr<DocumentPagePrintable>(std::move(made));
  };
  QObject printer;
  std::unique_ptr<TAEHtesto> instance = home->NewTesto(0, nullptr, nullptr);
  ASSERT_NE(instance->CreatePrintual(&printer), nullptr);
  ASSERT_NE(printBox, nullptr);
  ASSERT_EQ(instance->PrintObjects().size(), 2u);
  EXPECT_EQ(instance->PrintObject(0)->Kind(), TOggettiHel::immagineNew);
  EXPECT_EQ(instance->PrintObject(-1), nullptr);
  EXPECT_EQ(instance->PrintObject(2), nullptr);
  EXPECT_TRUE(printBox->read.contains("<$ff000000>"));
  EXPECT_TRUE(instance->HeaderPage()->ContentBytes().contains("<$ff000001>"));
  // Printing again keeps the copies and their places.
  ASSERT_NE(instance->CreatePrintual(&printer), nullptr);
  EXPECT_EQ(instance->PrintObjects().size(), 2u);
  EXPECT_NE(instance->PrintObject(1)->Printable(), nullptr);
  EXPECT_EQ(instance->PrintBox(), printBox);
}

TEST_F(PageInstanceTest, EmbeddedMarkerIsTheViewIndexAndATableCarriesItsCells) {
  TAEHoggetto* table = add(doc, TOggettiHel::tabellaHtml);
  std::unique_ptr<TAEHoggetto> copy = std::make_unique<TAEHoggetto>();
  copy->Assign(*table);
  view.registry.resize(5);
  auto* tableView = dynamic_cast<fakes::ObjectView*>(copy->CreateVisual(&view));
  ASSERT_NE(tableView, nullptr);
  const TAEHoggetto* shown = copy.get();
  tableView->rows = 1;
  tableView->columns = 2;
  struct Case {
    int mode;
    bool withCells;
    QByteArray expected;
  };
  const QByteArray cells = "<$FF000005><Z S0 >cella00<T><Z S0 >cella01<T>";
  const Case cases[] = {
      {0, false, cells}, {3, true, cells}, {3, false, "<$FF000005><@>"}, {1, false, "<$FF000005>"}, {2, true, "<$FF000005>"},
  };
  for (const Case& c : cases) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    shown->WriteMarkup(out, c.mode, c.withCells);
    EXPECT_EQ(out.data(), c.expected) << c.mode << c.withCells;
  }
  // Without a view the index is none.
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  second->WriteMarkup(out, 0, true);
  EXPECT_EQ(out.data(), "<$FFffffff>");
}

// --- passwords ---------------------------------------------------------------------------

TEST_F(PageInstanceTest, PasswordNumbersOneTo128CloseThePage) {
  const struct {
    int byte;
    bool readable;
  } cases[] = {{0, true}, {1, false}, {64, false}, {128, false}, {129, true}, {255, true}};
  for (const auto& c : cases) {
    script.clear();
    second->Record().setU8(rec::page::Password, static_cast<std::uint8_t>(c.byte));
    EXPECT_EQ(second->CheckPageAccess(), c.readable) << c.byte;
    ASSERT_EQ(script.boxes().size(), c.readable ? 0u : 1u) << c.byte;
    if (!c.readable) {
      EXPECT_EQ(script.boxes()[0].text, "Non posso leggere! Per favore disabilita le password nel file!");
    }
  }
  // The reference scans ask quietly.
  script.clear();
  setMarkup(second, marker(web->GetRef()) + "x<%>");
  second->Record().setU8(rec::page::Password, 7);
  EXPECT_EQ(second->UsesRef(web->GetRef()), 0);
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_TRUE(picture->CheckPageAccess(true));
}

TEST_F(PageInstanceTest, AnInstanceOfARefusedPageIsNeverCommitted) {
  home->Record().setU8(rec::page::Password, 3);
  const std::string stored = textOf(*home);
  const int homeIndex = home->Index();
  std::unique_ptr<TAEHtesto> instance = show(home);
  ASSERT_NE(instance, nullptr);
  EXPECT_TRUE(instance->IsReadOnlyInstance());
  EXPECT_EQ(textOf(*instance).rfind("<Z S0 >PASSWORD ERRATA! Se sei l'autore del documento", 0), 0u);
  EXPECT_NE(textOf(*instance).find("<Z S0 >[globalpasswords]<Z S0 >pass1="), std::string::npos);
  EXPECT_EQ(textOf(*instance).back(), '\0');
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->readOnly);
  EXPECT_TRUE(lastSettings.readOnly);
  script.clear();

  box->typed = "<Z S0 >modificato";
  EXPECT_FALSE(TAEHoggetto::CommitPage(instance, homeIndex, true));
  ASSERT_NE(instance, nullptr);  // the caller keeps it
  EXPECT_FALSE(instance->Registered());
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(doc.ObjectAt(0, homeIndex), home);
  EXPECT_EQ(textOf(*home), stored);
  EXPECT_FALSE(picInstance->IsDeleted());
}

// --- copies ------------------------------------------------------------------------------

TEST_F(PageInstanceTest, CopyingAFirstFormatPageUpgradesItInTheDocument) {
  const struct {
    int format;
    bool registered;
    bool upgraded;
  } cases[] = {{1, true, true}, {1, false, false}, {0, true, false}, {2, true, false}};
  for (const auto& c : cases) {
    auto made = fixtures::made(doc, TOggettiHel::testoHtml);
    TAEHoggetto* page = made.get();
    if (c.registered) TAEHoggetto::RegisterInSet(std::move(made));
    const QByteArray old = QByteArray("<B>uno</B> due") + QByteArray(1, '\0');
    page->SetContent(old);
    page->Record().setU8(rec::page::Format, static_cast<std::uint8_t>(c.format));

    TAEHtesto copy;
    ASSERT_TRUE(copy.Assign(*page));
    const std::string text = textOf(copy);
    EXPECT_EQ(text.find("y1 p0 >uno") != std::string::npos, c.upgraded) << c.format << c.registered;
    EXPECT_EQ(page->ContentBytes() == old, !c.upgraded) << c.format << c.registered;
    EXPECT_EQ(page->Record().u8(rec::page::Format), c.upgraded ? 2 : c.format) << c.format << c.registered;
    EXPECT_EQ(copy.Record().u8(rec::page::Format), page->Record().u8(rec::page::Format));
  }
}

TEST_F(PageInstanceTest, AssigningAnImageMakesAnInstanceOfIt) {
  picture->Record().setI16(rec::picture::Width, 120);
  picture->Record().setI16(rec::picture::Height, 80);
  picture->Record().setU8(rec::picture::Placement, 4);
  picture->SetContent("GIF89a");
  picture->SetAttrBlock(QByteArray(8, '\0'));
  // Zones are taken from an image that carries them (it replaced a clickable picture).
  picture->Record().setI32(rec::picture::Zones, second->GetRef());
  picture->Record().setI32(rec::picture::OldIndex, 4);

  TAEHoggetto copy;
  ASSERT_TRUE(copy.Assign(*picture));
  const ObjectRecord& r = copy.Record();
  EXPECT_EQ(copy.Kind(), TOggettiHel::immagineNew);
  EXPECT_FALSE(copy.Registered());
  EXPECT_FALSE(copy.HasContent());
  EXPECT_FALSE(copy.HasAttrBlock());
  EXPECT_EQ(copy.AuxObject(), picture);
  EXPECT_EQ(r.i32(rec::instance::Picture), picture->Index());
  EXPECT_EQ(copy.Subtype(), 1);
  EXPECT_EQ(r.u8(rec::instance::Placement), 4);
  EXPECT_EQ(r.i16(rec::instance::Width15), 120);
  EXPECT_EQ(r.i16(rec::instance::Height17), 80);
  EXPECT_EQ(r.i16(rec::instance::Width19), 120);
  EXPECT_EQ(r.i16(rec::instance::Height21), 80);
  EXPECT_EQ(r.i32(rec::instance::Color24), 0xFF0000);
  EXPECT_EQ(copy.GetName(), "onda");
  EXPECT_EQ(r.i32(rec::instance::Picture5), -1);
  EXPECT_EQ(r.i32(rec::instance::Rollover), -1);
  EXPECT_EQ(r.i32(rec::instance::FloatingLink), -1);
  EXPECT_EQ(r.i32(rec::instance::Zones), second->GetRef());

  // Without such an origin the zones are empty.
  picture->Record().setI32(rec::picture::OldIndex, -1);
  picture->Record().setU8(rec::picture::Byte666, 0);
  ASSERT_TRUE(copy.Assign(*picture));
  EXPECT_EQ(copy.Record().i32(rec::instance::Zones), -1);

  // A picture whose name was never written (the empty record's 0xFF) gives
  // an instance without a name, which the site writes with no alt text.
  picture->Record().fill(rec::Name, 72, 0xFF);
  ASSERT_TRUE(copy.Assign(*picture));
  EXPECT_EQ(copy.GetName(), "");
  EXPECT_EQ(copy.Record().text(rec::instance::Name, 32), "");
  // A document saved while the instance copied such a field whole keeps a
  // name of 32 bytes 0xFF: no text either.
  copy.Record().setStr(rec::instance::Name, 32, std::string(32, '\xFF'));
  EXPECT_EQ(copy.Record().text(rec::instance::Name, 32), "");
  copy.Record().setStr(rec::instance::Name, 32, "mappa \xFF");
  EXPECT_EQ(copy.Record().text(rec::instance::Name, 32), "mappa \xFF");

  // Any other object is copied whole, unregistered.
  TAEHoggetto linkCopy;
  ASSERT_TRUE(linkCopy.Assign(*web));
  EXPECT_TRUE(linkCopy.SameAs(*web));
  EXPECT_FALSE(linkCopy.Registered());
  EXPECT_EQ(linkCopy.Index(), web->Index());
}

// --- the reader's instances ---------------------------------------------------------------

TEST_F(PageInstanceTest, TheReaderBindsDeletedObjectsAndLeavesMissingOnesAsTheyStand) {
  const std::string missing = marker(MakeRef(KindOrdinal(TOggettiHel::immagineNew), 50));
  setMarkup(home, marker(picInstance->GetRef()) + marker(goneInstance->GetRef()) + missing + "fine");
  for (const ProgramRole role : {ProgramRole::Author, ProgramRole::Reader}) {
    SCOPED_TRACE(role == ProgramRole::Reader ? "reader" : "author");
    ScopedProgramRole scope(role);
    std::unique_ptr<TAEHtesto> instance = home->NewTesto(0, nullptr, &context);
    ASSERT_NE(instance, nullptr);
    const std::string text = textOf(*instance);
    if (role == ProgramRole::Reader) {
      EXPECT_NE(text.find("<$ff000000><$ff000001>" + missing + "fine"), std::string::npos) << text;
      ASSERT_GE(instance->EmbeddedCopies().size(), 2u);
      EXPECT_TRUE(instance->EmbeddedCopies()[1]->IsDeleted());
      EXPECT_EQ(instance->EmbeddedCopies()[1]->AuxObject(), picture);
    } else {
      EXPECT_NE(text.find("<$ff000000>" + std::string(22, '!') + "fine"), std::string::npos) << text;
    }
  }
}

TEST_F(PageInstanceTest, TheReaderCommitsWithoutViewStatesTitlesOrBlanking) {
  home->SetName("Senza titolo");
  for (const ProgramRole role : {ProgramRole::Reader, ProgramRole::Author}) {
    SCOPED_TRACE(role == ProgramRole::Reader ? "reader" : "author");
    ScopedProgramRole scope(role);
    const int homeIndex = home->Index();
    std::unique_ptr<TAEHtesto> instance = show(home);
    ASSERT_NE(box, nullptr);
    ASSERT_GE(view.registry.size(), 2u);
    ASSERT_NE(view.registry[1], nullptr);
    QPointer<QObject> pictureView = dynamic_cast<QObject*>(view.registry[1]->View());
    ASSERT_FALSE(pictureView.isNull());
    box->typed = "<Z S0 >poi<$ff000063>";  // an object whose view went away

    ASSERT_TRUE(commit(instance, homeIndex));
    const TAEHoggetto* page = doc.ObjectAt(0, homeIndex);
    const std::string text = textOf(*page);
    const int stores = pictureView ? dynamic_cast<fakes::ObjectView*>(pictureView.data())->stores : -1;
    if (role == ProgramRole::Reader) {
      EXPECT_EQ(stores, 0);
      EXPECT_EQ(page->GetName(), "Senza titolo");
      EXPECT_NE(text.find("poi<$ff000063>"), std::string::npos) << text;
      // The deleted picture instance is filed again, not blanked.
      EXPECT_EQ(text.find_first_of("#!"), std::string::npos) << text;
      EXPECT_EQ(markersOf(text).size(), 6u) << text;
    } else {
      EXPECT_GT(stores, 0);
      EXPECT_NE(page->GetName(), "Senza titolo");
      EXPECT_NE(text.find("poi###########"), std::string::npos) << text;
    }
    home = doc.ObjectAt(0, homeIndex);
    home->SetName("Senza titolo");
    view.registry.clear();
  }
}
