// A box's text copied into a fragment and pasted into a box of the same or
// another document: the objects and link targets that go with it, the seams
// where the pasted paragraphs meet the paragraph pasted into, the style an
// empty paragraph takes, pictures reused, tables kept apart, the picture copy
// of an image, and fragments that are refused or trimmed because they were
// made elsewhere.

#include "box_fixtures.h"
#include "document/custom_properties.h"
#include "document/document_access.h"
#include "document/handed_out_files.h"
#include "document/link_addresses.h"
#include "document/picture.h"
#include "document/prototype_files.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment_transfer.h"
#include "foundation/little_endian.h"
#include "foundation/markup_tags.h"
#include "test_support.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace boxfx;

// One document with a page shown in a box. Style 0 is plain 10 points; a
// character is 10 pixels wide.
struct Side {
  FakePage page;  // outlives the views it lists
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  FixedWidthMeasurer measurer;
  std::unique_ptr<TAEHtesto> instance;
  BoxText* box = nullptr;
  int shownPage = -1;

  Side() {
    page.doc = &doc;
    page.clientWidth = 400;
    aeh::SetGlobalMargin(doc, 8);
    aeh::Header(doc).setI32(hdr::DefaultHeader, -1);
    aeh::Header(doc).setI32(hdr::DefaultFooter, -1);
    plainStyleZero(doc);
    objectViewsOn(doc, page);
    aeh::ViewFactories(doc).PageBox = [this](TAEHtesto&, QObject*, const PageBoxSettings&) {
      return std::unique_ptr<DocumentPageBox>(new TestPageBox(page, measurer));
    };
  }

  // Shows a page of the document holding the text.
  void show(const std::string& text) {
    TAEHoggetto* stored = addPage(doc, text);
    shownPage = stored->Index();
    instance = stored->NewTesto(0, nullptr, nullptr);
    box = dynamic_cast<TestPageBox*>(instance->CreateVisual(&page.view));
    ASSERT_NE(box, nullptr);
  }

  // The box's paragraphs as the page stores them.
  std::string text() const {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    box->WriteParagraphs(out);
    return out.data().toStdString();
  }

  TAEHoggetto* style(const std::string& font, int size) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(TOggettiHel::stileParagrafo);
    made->SetDocument(&doc);
    made->InitDefaults();
    made->Record().setStr(rec::style::FontName, rec::style::FontNameCapacity, font);
    made->Record().setI16(rec::style::FontSize, static_cast<std::int16_t>(size));
    return TAEHoggetto::RegisterInSet(std::move(made));
  }

  // A new object of the kind with its defaults, not registered yet.
  std::unique_ptr<TAEHoggetto> blank(TOggettiHel kind) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(kind);
    made->SetDocument(&doc);
    made->Clear();
    made->InitDefaults();
    return made;
  }

  // A file of the album (an external file kept in the document).
  TAEHoggetto* file(const std::string& name, const QByteArray& bytes) {
    auto made = blank(TOggettiHel::genLink);
    made->SetSubtype(4);
    made->Record().setStr(rec::Name, rec::file::NameCapacity, name);
    made->SetContent(bytes);
    return TAEHoggetto::RegisterInSet(std::move(made));
  }

  // A prototype of custom components: its file list, then its rows.
  TAEHoggetto* prototype(const std::string& name, const std::vector<std::int32_t>& files,
                         const std::vector<TProp>& rows) {
    auto made = blank(TOggettiHel::custom);
    made->SetName(name);
    QByteArray content = WritePrototypeFileList(files);
    content.append(WritePropDefinitions(rows));
    made->SetContent(content);
    made->Record().setI32(rec::custom::ContentSize, static_cast<std::int32_t>(4 * files.size()));
    return TAEHoggetto::RegisterInSet(std::move(made));
  }

  // A custom component showing the prototype, with its values.
  TAEHoggetto* component(const TAEHoggetto& prototype, const std::vector<TProp>& values) {
    auto made = blank(TOggettiHel::multiMedia);
    made->SetSubtype(6);
    made->Record().setI32(rec::media::Object, prototype.GetRef());
    made->SetContent(WritePropValues(values));
    return TAEHoggetto::RegisterInSet(std::move(made));
  }

  TAEHoggetto* picture(const QByteArray& bytes) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(TOggettiHel::immagine);
    made->SetDocument(&doc);
    made->Clear();
    made->InitDefaults();
    made->SetContent(bytes);
    made->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
    return TAEHoggetto::RegisterInSet(std::move(made));
  }

  TAEHoggetto* imageOf(TAEHoggetto* picture) { return TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture)); }

  int live(int kind) const { return aeh::LiveCount(doc, kind); }

  // A fragment of the box's text.
  QByteArray copy(TextPosition start, TextPosition end, bool sameDocument = false) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    FragmentCopyOptions options;
    options.SameDocument = sameDocument;
    options.PageAddresses = !sameDocument;  // as the clipboard copies
    WriteBoxFragment(*box, start, end, options, out);
    return out.data();
  }
  QByteArray copyAll(bool sameDocument = false) {
    const int last = static_cast<int>(box->Paragraphs.size()) - 1;
    return copy({0, 0}, {last, static_cast<int>(box->Paragraphs[static_cast<std::size_t>(last)]->Text.size())},
                sameDocument);
  }

  FragmentPasteResult paste(const QByteArray& fragment, TextPosition at, FragmentPasteOptions options = {}) {
    QBuffer in;
    in.setData(fragment);
    in.open(QIODevice::ReadOnly);
    options.PageView = &page.view;
    return PasteTextFragment(*box, at, in, options);
  }

  // The object at a character of a paragraph.
  TAEHoggetto* objectAt(int paragraph, int character) const {
    return box->Paragraphs[static_cast<std::size_t>(paragraph)]->ObjectAt(character);
  }
};

class TextFragmentTransfer : public ::testing::Test {
 protected:
  void TearDown() override { ForgetHandedOutFiles(); }

  testing_support::MessageScript script;
  Side source, target;
};

std::string embedded(const TAEHoggetto* object) { return EmbeddedObjectMarker(object->VisualIndex()); }

// --- seams ------------------------------------------------------------------------------

TEST_F(TextFragmentTransfer, MidParagraphPasteJoinsBothEnds) {
  source.show("<Z S0 >uno XY due");
  const QByteArray xy = source.copy({0, 4}, {0, 6});
  target.show("<Z S0 >abcdef<Z S0 >altro");
  const FragmentPasteResult result = target.paste(xy, {0, 3});
  ASSERT_TRUE(result.Inserted);
  EXPECT_EQ(target.text(), "<Z S0 >abcXYdef<Z S0 >altro");
  EXPECT_EQ(result.Range.start, (TextPosition{0, 3}));
  EXPECT_EQ(result.Range.end, (TextPosition{0, 5}));
  EXPECT_EQ(target.box->GetSelStart(), (TextPosition{0, 3}));
  EXPECT_EQ(target.box->GetSelEnd(), (TextPosition{0, 5}));
  // Laid out where it stands, the next paragraph right below it.
  EXPECT_EQ(target.box->Paragraphs[1]->Top(), target.box->Paragraphs[0]->Bottom() + 1);
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(TextFragmentTransfer, PastedParagraphsKeepTheirFontsAndLinksAtTheSeams) {
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(source.doc, "http://www.esempio.invalid/"));
  source.show("<Z S0 >a" + marker(link->GetRef()) + "<Y y1 >bc<%>d<Z S0 >ef<Y s14 >g");
  const QByteArray fragment = source.copyAll();
  target.show("<Z S0 >12<Y c0000FF >34");
  ASSERT_TRUE(target.paste(fragment, {0, 3}).Inserted);
  // The pasted text keeps its fonts (the paragraph's own font returns after
  // the blue run), and the text after the place goes on in blue.
  const std::string text = target.text();
  ASSERT_EQ(target.box->Paragraphs.size(), 2u);
  EXPECT_EQ(text.substr(0, text.find("<Z", 1)), "<Z S0 >12<Y c0000FF >3<Y >a<Y y1 ><$6f000000>bc<%>d");
  EXPECT_EQ(text.substr(text.find("<Z", 1)), "<Z S0 >ef<Y s14 >g<Y c0000FF >4");
  // The link leads to the copy of the link made for this page.
  TAEHoggetto* copied = target.instance->ObjectByRef(MakeRef(LocalKindByte, 0));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Kind(), TOggettiHel::internetLink);
  EXPECT_EQ(copied->GetName(), "http://www.esempio.invalid/");
}

// Pasted between paragraphs of another style, each side keeps its look after
// its first bold word: the first pasted paragraph takes the style of the one
// pasted into (its bold word only bold), and the text after the place keeps
// its own face and size in the last pasted paragraph's style.
TEST_F(TextFragmentTransfer, TextOfAnotherStyleKeepsItsLookPastItsFontChangesAtBothSeams) {
  TAEHoggetto* times = source.style("Times", 12);
  const std::string timesHead = "<Z S" + std::to_string(times->Index()) + " >";
  source.show(timesHead + "uno <Y y1 >due<Y > tre" + timesHead + "quattro");
  const QByteArray fragment = source.copyAll();
  target.show("<Z S0 >ab<Y y2 >cd<Y >ef");
  const std::string face = target.box->Paragraphs[0]->Style->GetFontName();
  ASSERT_NE(face, "Times");
  ASSERT_TRUE(target.paste(fragment, {0, 1}).Inserted);
  const std::string own = "F\"" + face + "\" s10 ";
  EXPECT_EQ(target.text(), "<Z S0 >auno <Y y1 >due<Y > tre<Z S2 >quattro<Y " + own + ">b<Y " + own + "y2 >cd<Y " + own +
                               ">ef");
}

TEST_F(TextFragmentTransfer, CopyThenPasteIntoAnEmptyDocumentGivesTheSameMarkup) {
  // A page with a style of its own, font changes, a link, an image, character
  // references, overrides and a numbered paragraph.
  const auto page = [](Side& side, bool titled) {
    const TAEHoggetto* times = side.style("Times", 12);
    const TAEHoggetto* image = side.imageOf(side.picture("GIF89a-one"));
    const TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(side.doc, "http://www.esempio.invalid/"));
    const std::string s = "<Z S" + std::to_string(times->Index()) + " ";
    return std::string(titled ? s + "A2 >titolo" : "") + "<Z S0 >uno <Y y1 >due<Y c00FF00 >tre" +
           marker(link->GetRef()) + "sito<%> e " + marker(image->GetRef()) + " fine" + s +
           "A2 l12 >centrato &#38; &lt;x&gt;<Z S0 N6 I-20 >lista";
  };
  for (const bool titled : {false, true}) {
    const char* name = titled ? "first paragraph of another style" : "plain first paragraph";
    Side from, to;
    from.show(page(from, titled));
    to.show("<Z S0 >");
    const FragmentPasteResult result = to.paste(from.copyAll(), {0, 0});
    ASSERT_TRUE(result.Inserted) << name;
    EXPECT_EQ(to.text(), from.text()) << name;
    EXPECT_TRUE(result.StylesAdded) << name;
    // The style, the picture and a copy of the link came along.
    EXPECT_EQ(to.live(KindOrdinal(TOggettiHel::stileParagrafo)), 3) << name;
    EXPECT_EQ(to.live(PictureKind), 1) << name;
    EXPECT_EQ(to.instance->LocalObjects().size(), 1u) << name;
    // Committed, the page names objects of its own document.
    const int shown = to.shownPage;
    ASSERT_TRUE(TAEHoggetto::CommitPage(to.instance, shown, false)) << name;
    TAEHoggetto* committed = aeh::ObjectAt(to.doc, 0, shown);
    const QByteArray stored = committed->ContentBytes();
    EXPECT_TRUE(stored.contains("<$01000000>")) << name;  // the link, filed in the document
    EXPECT_TRUE(stored.contains("<$10000000>")) << name;  // the image
    EXPECT_EQ(aeh::ObjectAt(to.doc, KindOrdinal(TOggettiHel::immagineNew), 0)->Record().i32(rec::instance::Picture), 0)
        << name;
    // The page's box goes before the objects it shows.
    committed->FreeView();
  }
}

TEST_F(TextFragmentTransfer, EmptyParagraphAdoptsAStyleOtherThanTheDefaults) {
  TAEHoggetto* times = source.style("Times", 12);
  source.show("<Z S" + std::to_string(times->Index()) + " >titolo");
  const QByteArray fragment = source.copyAll();
  target.style("Arial", 9);  // slot 2 taken: the style comes in as style 3
  target.show("<Z S0 >prima<Z S0 ><Z S0 >dopo");

  const FragmentPasteResult intoEmpty = target.paste(fragment, {1, 0});
  ASSERT_TRUE(intoEmpty.Inserted);
  EXPECT_TRUE(intoEmpty.StylesAdded);
  EXPECT_EQ(target.text(), "<Z S0 >prima<Z S3 >titolo<Z S0 >dopo");

  // Into a paragraph with text the pasted text takes that paragraph's style.
  const FragmentPasteResult intoText = target.paste(fragment, {0, 5});
  EXPECT_FALSE(intoText.StylesAdded);  // the same style again: found, not added
  EXPECT_EQ(target.text(), "<Z S0 >primatitolo<Z S3 >titolo<Z S0 >dopo");
  EXPECT_EQ(target.live(KindOrdinal(TOggettiHel::stileParagrafo)), 4);

  // A default style does not replace the empty paragraph's own.
  Side plain;
  plain.show("<Z S1 >testo");
  target.show("<Z S3 >");
  target.paste(plain.copyAll(), {0, 0});
  EXPECT_EQ(target.text(), "<Z S3 >testo");
}

TEST_F(TextFragmentTransfer, TableKeepsAParagraphOfItsOwn) {
  auto table = std::make_unique<TAEHoggetto>();
  table->SetKind(TOggettiHel::tabellaHtml);
  table->SetDocument(&source.doc);
  table->Clear();
  table->InitDefaults();
  TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(table));
  source.show("<Z S0 >" + marker(registered->GetRef()));
  const QByteArray fragment = source.copyAll();

  struct Case {
    const char* name;
    std::string text;
    TextPosition at;
    std::vector<std::string> texts;  // the paragraphs afterwards; "T" the table
  };
  const Case cases[] = {
      {"in the middle of a paragraph", "<Z S0 >abcdef", {0, 3}, {"abc", "T", "def"}},
      {"into an empty paragraph", "<Z S0 >", {0, 0}, {"T", ""}},
      {"at the end of a paragraph", "<Z S0 >abc<Z S0 >x", {0, 3}, {"abc", "T", "", "x"}},
  };
  for (const Case& c : cases) {
    target.show(c.text);
    ASSERT_TRUE(target.paste(fragment, c.at).Inserted) << c.name;
    ASSERT_EQ(target.box->Paragraphs.size(), c.texts.size()) << c.name << ": " << target.text();
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      const TAEHparag& p = *target.box->Paragraphs[i];
      if (c.texts[i] == "T") {
        EXPECT_NE(p.LeadingTable(), nullptr) << c.name << " " << i;
        EXPECT_EQ(p.Text, " ") << c.name << " " << i;
      } else {
        EXPECT_EQ(p.Text, c.texts[i]) << c.name << " " << i;
      }
    }
    // The place is split as the Enter key splits it: the text after it
    // begins in its paragraph's own font, with no font change that says so
    // again.
    EXPECT_EQ(target.text().find("<Y"), std::string::npos) << c.name << ": " << target.text();
  }
}

TEST_F(TextFragmentTransfer, ReplaceParagraphDropsTheTextBeforeThePlace) {
  source.show("<Z S0 >nuovo");
  target.show("<Z S0 >vecchio|resto");
  FragmentPasteOptions options;
  options.ReplaceParagraph = true;
  const FragmentPasteResult result = target.paste(source.copyAll(), {0, 8}, options);
  EXPECT_EQ(target.text(), "<Z S0 >nuovoresto");
  EXPECT_EQ(result.Range.start, (TextPosition{0, 0}));
  EXPECT_EQ(result.Range.end, (TextPosition{0, 5}));
}

// --- objects ----------------------------------------------------------------------------

TEST_F(TextFragmentTransfer, PictureAlreadyInTheDocumentIsReused) {
  TAEHoggetto* same = source.picture("GIF89a-same");
  TAEHoggetto* other = source.picture("GIF89a-other");
  source.show("<Z S0 >" + marker(source.imageOf(same)->GetRef()) + marker(source.imageOf(other)->GetRef()));
  const QByteArray fragment = source.copyAll();

  target.picture("GIF89a-unrelated");
  TAEHoggetto* present = target.picture("GIF89a-same");
  target.show("<Z S0 >");
  ASSERT_TRUE(target.paste(fragment, {0, 0}).Inserted);
  EXPECT_EQ(target.live(PictureKind), 3);  // only the other picture was added
  TAEHoggetto* first = target.objectAt(0, 0);
  TAEHoggetto* second = target.objectAt(0, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Record().i32(rec::instance::Picture), present->Index());
  const TAEHoggetto* added = aeh::ObjectAt(target.doc, PictureKind, second->Record().i32(rec::instance::Picture));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->ContentBytes(), QByteArray("GIF89a-other"));
  EXPECT_EQ(target.text(), "<Z S0 >" + embedded(first) + embedded(second));
}

// A media object pasted into another document plays its own file there: the
// file and the picture shown in its place go along, the file under a name of
// its own when the document has a file of that name already. Within one
// document the object keeps naming the same file.
TEST_F(TextFragmentTransfer, AMediaObjectTakesItsFileAndPictureToAnotherDocument) {
  constexpr int FileKind = KindOrdinal(TOggettiHel::genLink);
  TAEHoggetto* video = source.file("clip.mpg", "video-bytes");
  TAEHoggetto* poster = source.picture("GIF89a-poster");
  auto made = source.blank(TOggettiHel::multiMedia);
  made->SetSubtype(3);
  made->Record().setI32(rec::media::Object, video->GetRef());
  made->Record().setI32(rec::media::Picture, poster->GetRef());
  TAEHoggetto* media = TAEHoggetto::RegisterInSet(std::move(made));
  ASSERT_NE(media, nullptr);
  source.show("<Z S0 >" + marker(media->GetRef()));

  target.file("unrelated.wav", "sound");
  TAEHoggetto* namesake = target.file("CLIP.mpg", "another video");
  target.show("<Z S0 >");
  ASSERT_TRUE(target.paste(source.copyAll(), {0, 0}).Inserted);
  const TAEHoggetto* pasted = target.objectAt(0, 0);
  ASSERT_NE(pasted, nullptr);
  ASSERT_EQ(pasted->Kind(), TOggettiHel::multiMedia);
  const TAEHoggetto* played = aeh::ObjectByRef(target.doc, pasted->Record().i32(rec::media::Object));
  ASSERT_NE(played, nullptr);
  EXPECT_NE(played, namesake);
  EXPECT_EQ(played->Kind(), TOggettiHel::genLink);
  EXPECT_EQ(played->ContentBytes(), QByteArray("video-bytes"));
  const std::string name = played->Record().str(rec::Name, rec::file::NameCapacity);
  EXPECT_NE(QString::fromStdString(name).toLower(), QStringLiteral("clip.mpg"));
  EXPECT_TRUE(name.ends_with(".mpg")) << name;
  EXPECT_EQ(target.live(FileKind), 3);
  const TAEHoggetto* shownInstead = aeh::ObjectByRef(
      target.doc, PictureFieldRef(RefHolds::PictureLow24, pasted->Record().i32(rec::media::Picture)));
  ASSERT_NE(shownInstead, nullptr);
  EXPECT_EQ(shownInstead->ContentBytes(), QByteArray("GIF89a-poster"));

  // Pasted where it was copied, through the clipboard's copy for any document
  // or dragged within the page: the same file, nothing added.
  const int files = source.live(FileKind);
  for (const bool sameDocument : {false, true}) {
    ASSERT_TRUE(source.paste(source.copyAll(sameDocument), {0, 0}).Inserted) << sameDocument;
    EXPECT_EQ(source.live(FileKind), files) << sameDocument;
    EXPECT_EQ(source.objectAt(0, 0)->Record().i32(rec::media::Object), video->GetRef()) << sameDocument;
  }
  // Pasted again into the other document: the copy made there is reused.
  ASSERT_TRUE(target.paste(source.copyAll(), {0, 0}).Inserted);
  EXPECT_EQ(target.live(FileKind), 3);
  EXPECT_EQ(target.objectAt(0, 0)->Record().i32(rec::media::Object), played->GetRef());
}

// A custom component pasted into another document shows its own prototype
// there: the prototype goes along with the files it uses, or the document's
// prototype of that name is taken; it is never the prototype that happens to
// hold the same place in the other document.
TEST_F(TextFragmentTransfer, AComponentTakesItsPrototypeToAnotherDocument) {
  constexpr int FileKind = KindOrdinal(TOggettiHel::genLink);
  constexpr int PrototypeKind = KindOrdinal(TOggettiHel::custom);
  const auto prototype = [](Side& side, const std::string& name, const std::vector<std::int32_t>& files) {
    return side.prototype(name, files, {TProp{propkind::Stringa, "Titolo", ""}});
  };
  const TAEHoggetto* css = source.file("stile.css", "css-bytes");
  ASSERT_NE(css, nullptr);
  const TAEHoggetto* box = prototype(source, "Riquadro", {css->GetRef()});
  TAEHoggetto* item = source.component(*box, {TProp{propkind::Stringa, "Titolo", "Ciao"}});
  ASSERT_NE(item, nullptr);
  source.show("<Z S0 >" + marker(item->GetRef()));

  // The other document has a prototype of its own where the source has hers.
  const TAEHoggetto* other = prototype(target, "Altro", {});
  ASSERT_EQ(other->GetRef(), box->GetRef());
  target.show("<Z S0 >");
  const auto prototypeOf = [](Side& side) {
    const TAEHoggetto* pasted = side.objectAt(0, 0);
    EXPECT_NE(pasted, nullptr);
    return pasted ? aeh::ObjectByRef(side.doc, pasted->Record().i32(rec::media::Object)) : nullptr;
  };
  ASSERT_TRUE(target.paste(source.copyAll(), {0, 0}).Inserted);
  const TAEHoggetto* carried = prototypeOf(target);
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->Kind(), TOggettiHel::custom);
  EXPECT_EQ(carried->GetName(), "Riquadro");
  EXPECT_EQ(target.objectAt(0, 0)->ContentBytes(), item->ContentBytes());
  const PrototypeFileList files = ReadPrototypeFileList(carried->ContentBytes());
  ASSERT_EQ(files.refs.size(), 1u);
  const TAEHoggetto* usedFile = aeh::ObjectByRef(target.doc, files.refs[0]);
  ASSERT_NE(usedFile, nullptr);
  EXPECT_EQ(usedFile->ContentBytes(), QByteArray("css-bytes"));
  std::vector<TProp> definitions;
  ASSERT_TRUE(ReadPropDefinitions(carried->ContentBytes(), files.definitions, definitions));
  ASSERT_EQ(definitions.size(), 1u);
  EXPECT_EQ(definitions[0].name, "Titolo");

  // Pasted again there: the prototype and its file are those of the first paste.
  ASSERT_TRUE(target.paste(source.copyAll(), {0, 0}).Inserted);
  EXPECT_EQ(prototypeOf(target), carried);
  EXPECT_EQ(target.live(PrototypeKind), 2);
  EXPECT_EQ(target.live(FileKind), 1);

  // Pasted where it was copied, in either mode: the same prototype, nothing added.
  for (const bool sameDocument : {false, true}) {
    ASSERT_TRUE(source.paste(source.copyAll(sameDocument), {0, 0}).Inserted) << sameDocument;
    EXPECT_EQ(prototypeOf(source), box) << sameDocument;
    EXPECT_EQ(source.live(PrototypeKind), 1) << sameDocument;
    EXPECT_EQ(source.live(FileKind), 1) << sameDocument;
  }
}

// The values of a custom component pasted into another document name what
// they named where it was copied: the picture and the album file go along
// (the other document's objects in the same places are not shown instead);
// a page, as the pages links lead to, is kept as it is, and so is a text
// value that reads as a number. Within one document nothing changes.
TEST_F(TextFragmentTransfer, AComponentsValuesNameWhatTheyNamedInAnotherDocument) {
  const TAEHoggetto* photo = source.picture("GIF89a-photo");
  const TAEHoggetto* sheet = source.file("scheda.pdf", "pdf-bytes");
  const ObjectRef page = addPage(source.doc, "<Z S0 >altro")->GetRef();
  const std::vector<TProp> definitions = {{propkind::Immagine, "Foto", ""},
                                          {propkind::FileAlbum, "Allegato", ""},
                                          {propkind::Pagina, "Dove", ""},
                                          {propkind::Numero, "Conto", ""}};
  const TAEHoggetto* prototype = source.prototype("Scheda", {}, definitions);
  ASSERT_NE(prototype, nullptr);
  const std::vector<TProp> values = {{propkind::Immagine, "Foto", std::to_string(photo->GetRef())},
                                     {propkind::FileAlbum, "Allegato", std::to_string(sheet->GetRef())},
                                     {propkind::Pagina, "Dove", std::to_string(page)},
                                     {propkind::Numero, "Conto", std::to_string(photo->GetRef())}};
  TAEHoggetto* item = source.component(*prototype, values);
  ASSERT_NE(item, nullptr);
  source.show("<Z S0 >" + marker(item->GetRef()));

  // The other document has a picture and a file of its own in those places.
  ASSERT_EQ(target.picture("GIF89a-unrelated")->GetRef(), photo->GetRef());
  ASSERT_EQ(target.file("altro.pdf", "other-bytes")->GetRef(), sheet->GetRef());
  target.show("<Z S0 >");
  const auto valuesOf = [&definitions](Side& side) {
    const TAEHoggetto* pasted = side.objectAt(0, 0);
    TQoPropLoader loader;
    if (!pasted) return loader;
    loader.LoadDefinitions(WritePropDefinitions(definitions));
    loader.LoadValues(pasted->ContentBytes());
    return loader;
  };
  const auto named = [](Side& side, const TQoPropLoader& loader, const char* name) {
    const std::optional<std::int32_t> ref = ParsePropInt(loader.Find(name)->value);
    return ref ? aeh::ObjectByRef(side.doc, *ref) : nullptr;
  };
  ASSERT_TRUE(target.paste(source.copyAll(), {0, 0}).Inserted);
  const TQoPropLoader pasted = valuesOf(target);
  ASSERT_EQ(pasted.Count(), 4);
  const TAEHoggetto* shownPhoto = named(target, pasted, "Foto");
  ASSERT_NE(shownPhoto, nullptr);
  EXPECT_EQ(shownPhoto->ContentBytes(), QByteArray("GIF89a-photo"));
  const TAEHoggetto* attached = named(target, pasted, "Allegato");
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached->ContentBytes(), QByteArray("pdf-bytes"));
  EXPECT_EQ(pasted.Find("Dove")->value, std::to_string(page));
  EXPECT_EQ(pasted.Find("Conto")->value, std::to_string(photo->GetRef()));

  // Pasted where it was copied, in either mode: the values as they were.
  for (const bool sameDocument : {false, true}) {
    ASSERT_TRUE(source.paste(source.copyAll(sameDocument), {0, 0}).Inserted) << sameDocument;
    const TQoPropLoader back = valuesOf(source);
    ASSERT_EQ(back.Count(), 4) << sameDocument;
    for (const TProp& value : values) EXPECT_EQ(back.Find(value.name)->value, value.value) << sameDocument;
  }
}

// Every reference field of the embedded objects is translated: page-local
// links to the copies made here (none when not carried), pictures to those
// filed here, anything else kept.
TEST_F(TextFragmentTransfer, ReferencesOfEmbeddedObjectsAreTranslated) {
  const ObjectRef carriedLink = MakeRef(LocalKindByte, 3);
  const ObjectRef missingLink = MakeRef(LocalKindByte, 9);
  const ObjectRef pageRef = MakeRef(0, 2);
  const ObjectRef documentLink = MakeRef(KindOrdinal(TOggettiHel::internetLink), 4);
  const ObjectRef tablePicture = MakeRef(KindOrdinal(TOggettiHel::genLink), 7);
  auto make = [](TOggettiHel kind, int subtype = -1) {
    auto o = std::make_unique<TAEHoggetto>();
    o->SetKind(kind);
    o->Clear();
    o->InitDefaults();
    if (subtype >= 0) o->SetSubtype(subtype);
    return o;
  };
  auto link = make(TOggettiHel::internetLink);
  link->SetName("http://www.esempio.invalid/");
  auto picture = make(TOggettiHel::immagine);
  picture->SetIndex(7);
  picture->SetContent("GIF89a-seven");
  auto table = make(TOggettiHel::tabellaHtml);
  table->Record().setI32(rec::table::Picture, tablePicture);
  QByteArray cells;
  for (std::int32_t code : {tablePicture, 0x00FF0000, -1}) AppendLE32(cells, code);
  table->SetContent(cells);
  auto button = make(TOggettiHel::bottoneCGI);
  button->Record().setI32(rec::field::ButtonPicture, 0x05000007);
  button->Record().setI32(rec::field::ButtonTarget, carriedLink);
  auto db = make(TOggettiHel::dbloc);
  db->Record().setI32(rec::dbloc::Picture, 7);
  const ObjectRef dbRefs[] = {carriedLink, missingLink, pageRef, NoRef};
  for (int i = 0; i < 4; ++i) db->Record().setI32(rec::dbloc::Refs + 4 * i, dbRefs[i]);
  auto image = make(TOggettiHel::immagineNew);
  image->SetFloating(true);
  image->Record().setI32(rec::instance::Picture, 7);
  image->Record().setI32(rec::instance::Picture5, 7);
  image->Record().setI32(rec::instance::Rollover, -1);
  image->Record().setI32(rec::instance::Zones, carriedLink);
  image->Record().setI32(rec::instance::Zones + rec::instance::ZoneStride, documentLink);
  image->Record().setI32(rec::instance::FloatingLink, carriedLink);
  auto marker13 = make(TOggettiHel::shortObj, 13);
  marker13->Record().setI32(rec::shortobj::Number, carriedLink);

  TextFragment fragment;
  fragment.Targets.emplace_back(1, carriedLink, link.get());
  fragment.Supports.emplace_back(5, NoRef, picture.get());
  int view = 0;
  for (const TAEHoggetto* o : {table.get(), button.get(), db.get(), image.get(), marker13.get()})
    fragment.Objects.emplace_back(o->KindByte(), ++view, o);
  fragment.ParagraphCount = 2;
  fragment.Markup = "<Z S0 ><$FF000001><Z S0 >a<$FF000002><$FF000003><$FF000004><$FF000005>";

  target.picture("GIF89a-other");
  target.show("<Z S0 >");
  ASSERT_TRUE(target.paste(TextFragmentBytes(fragment), {0, 0}).Inserted);
  ASSERT_EQ(target.box->Paragraphs.size(), 2u);
  const ObjectRef localLink = MakeRef(LocalKindByte, 0);
  ASSERT_NE(target.instance->ObjectByRef(localLink), nullptr);
  const ObjectRef filedPicture = MakeRef(KindOrdinal(TOggettiHel::genLink), 1);  // picture 7 filed at slot 1
  EXPECT_EQ(aeh::ObjectAt(target.doc, PictureKind, 1)->ContentBytes(), QByteArray("GIF89a-seven"));

  const TAEHoggetto* t = target.objectAt(0, 0);
  ASSERT_TRUE(t && t->Kind() == TOggettiHel::tabellaHtml);
  EXPECT_EQ(t->Record().i32(rec::table::Picture), filedPicture);
  std::int32_t code = 0;
  const QByteArray pastedCells = t->ContentBytes();
  const std::int32_t expectedCells[] = {filedPicture, 0x00FF0000, -1};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(LE32At(pastedCells, 4 * i, code));
    EXPECT_EQ(code, expectedCells[i]) << "cell " << i;
  }
  const TAEHoggetto* b = target.objectAt(1, 1);
  ASSERT_TRUE(b && b->Kind() == TOggettiHel::bottoneCGI);
  EXPECT_EQ(b->Record().i32(rec::field::ButtonPicture), 0x05000001);
  EXPECT_EQ(b->Record().i32(rec::field::ButtonTarget), localLink);
  const TAEHoggetto* d = target.objectAt(1, 2);
  ASSERT_TRUE(d && d->Kind() == TOggettiHel::dbloc);
  EXPECT_EQ(d->Record().i32(rec::dbloc::Picture), 1);
  const ObjectRef dbExpected[] = {localLink, NoRef, pageRef, NoRef};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d->Record().i32(rec::dbloc::Refs + 4 * i), dbExpected[i]) << i;
  const TAEHoggetto* im = target.objectAt(1, 3);
  ASSERT_TRUE(im && im->Kind() == TOggettiHel::immagineNew);
  EXPECT_EQ(im->Record().i32(rec::instance::Picture), 1);
  EXPECT_EQ(im->Record().i32(rec::instance::Picture5), 1);
  EXPECT_EQ(im->Record().i32(rec::instance::Rollover), -1);
  EXPECT_EQ(im->Record().i32(rec::instance::Zones), localLink);
  EXPECT_EQ(im->Record().i32(rec::instance::Zones + rec::instance::ZoneStride), documentLink);
  EXPECT_EQ(im->Record().i32(rec::instance::FloatingLink), localLink);
  const TAEHoggetto* m = target.objectAt(1, 4);
  ASSERT_TRUE(m && m->Kind() == TOggettiHel::shortObj);
  EXPECT_EQ(m->Record().i32(rec::shortobj::Number), localLink);
}

TEST_F(TextFragmentTransfer, SameDocumentCarriesNoPicturesOrStyles) {
  TAEHoggetto* times = source.style("Times", 12);
  TAEHoggetto* picture = source.picture("GIF89a");
  source.show("<Z S" + std::to_string(times->Index()) + " >a" + marker(source.imageOf(picture)->GetRef()));
  TextFragment same = CollectBoxFragment(*source.box, {0, 0}, {0, 2}, {true, {}, false});
  EXPECT_TRUE(same.Supports.empty());
  ASSERT_EQ(same.Objects.size(), 1u);
  TAEHoggetto* firstPicture = nullptr;
  FragmentCopyOptions other;
  TextFragment carried = CollectBoxFragment(*source.box, {0, 0}, {0, 2}, other, &firstPicture);
  ASSERT_EQ(carried.Supports.size(), 2u);
  EXPECT_EQ(carried.Supports[0].Object, times);
  EXPECT_EQ(carried.Supports[1].Object, picture);
  EXPECT_EQ(firstPicture, picture);

  // Dragged within the page: the image keeps its picture, nothing is added.
  const int pictures = source.live(PictureKind);
  ASSERT_TRUE(source.paste(TextFragmentBytes(same), {0, 1}).Inserted);
  EXPECT_EQ(source.live(PictureKind), pictures);
  EXPECT_EQ(source.box->Paragraphs[0]->Text, "aa  ");
  EXPECT_NE(source.objectAt(0, 2), source.objectAt(0, 3));
  EXPECT_EQ(source.objectAt(0, 2)->Record().i32(rec::instance::Picture), picture->Index());
}

TEST_F(TextFragmentTransfer, SpecialLinkChainIsCopiedFiveLevelsDeep) {
  source.show("<Z S0 >x<$6f000000>vai<%>");
  // Page-local special links 0 -> 1 -> ... -> 7.
  std::vector<TAEHoggetto*> chain;
  for (int i = 0; i < 8; ++i) {
    auto link = std::make_unique<TAEHoggetto>();
    link->SetKind(TOggettiHel::speclink);
    link->SetDocument(&source.doc);
    link->Clear();
    link->InitDefaults();
    link->Record().setI32(rec::speclink::Anchor, i);  // which link of the chain
    chain.push_back(link.get());
    source.instance->AddLocalObject(std::move(link));
  }
  for (int i = 0; i < 8; ++i)
    chain[static_cast<std::size_t>(i)]->Record().setI32(rec::speclink::Target,
                                                       i < 7 ? MakeRef(LocalKindByte, i + 1) : NoRef);
  const TextFragment fragment = CollectBoxFragment(*source.box, {0, 0}, {0, 4}, {});
  std::vector<int> carried;
  for (const FragmentEntry& entry : fragment.Targets) carried.push_back(entry.Object->Record().i32(rec::speclink::Anchor));
  std::sort(carried.begin(), carried.end());
  EXPECT_EQ(carried, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  target.show("<Z S0 >");
  target.paste(TextFragmentBytes(fragment), {0, 0});
  // The text links to the copy of link 0, each copy to the copy of the next,
  // and the last copy to nothing: its target was not carried.
  TAEHoggetto* at = target.instance->ObjectByRef(target.box->Paragraphs[0]->Link(1));
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(at, nullptr) << i;
    EXPECT_EQ(at->Record().i32(rec::speclink::Anchor), i);
    EXPECT_EQ(RefKind(at->LocalRef()), LocalKindByte);
    const ObjectRef next = at->Record().i32(rec::speclink::Target);
    if (i == 5) {
      EXPECT_EQ(next, NoRef);
    }
    at = target.instance->ObjectByRef(next);
  }
  EXPECT_EQ(target.instance->LocalObjects().size(), 6u);
}

// A link to a page pasted into another hypertext leads to that page of the
// hypertext it was copied from, not to whatever page the other hypertext has
// in the same place; pasted back into its own hypertext (or another window
// of the same file) it is the link to the page it was.
TEST_F(TextFragmentTransfer, PageLinksLeadToThePageOfTheHypertextCopiedFrom) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString sourceFile = dir.filePath(QStringLiteral("fonte/fonte.aeh"));
  aeh::SetAEHFileNameField(source.doc, sourceFile);
  aeh::SetAEHFileNameField(target.doc, dir.filePath(QStringLiteral("altro/altro.aeh")));
  TAEHoggetto* arrival = addPage(source.doc, "<Z S0 >Arrivo");
  source.show("<Z S0 >a" + marker(arrival->GetRef()) + "vai<%>b<$6f000000>salta<%>");
  auto special = source.blank(TOggettiHel::speclink);
  special->SetSubtype(1);
  special->Record().setI32(rec::speclink::Target, arrival->GetRef());
  source.instance->AddLocalObject(std::move(special));
  // The other hypertext has a page of its own in the same place.
  const TAEHoggetto* samePlace = addPage(target.doc, "<Z S0 >Altra");
  ASSERT_EQ(samePlace->GetRef(), arrival->GetRef());

  target.show("<Z S0 >");
  ASSERT_TRUE(target.paste(source.copyAll(), {0, 0}).Inserted);
  const TAEHparag& pasted = *target.box->Paragraphs[0];
  const auto leadsToArrival = [&](ObjectRef ref) {
    ASSERT_EQ(RefKind(ref), LocalKindByte);
    const TAEHoggetto* link = target.instance->ObjectByRef(ref);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->Kind(), TOggettiHel::internetLink);
    const HypertextAddressParts parts = SplitHypertextAddress(QString::fromStdString(link->GetName()));
    EXPECT_TRUE(parts.IsHypertext) << link->GetName();
    EXPECT_EQ(MapStoredPath(parts.File, dir.filePath(QStringLiteral("altro"))), QDir::cleanPath(sourceFile));
    EXPECT_EQ(HypertextPageIndex(parts.PageText), arrival->Index());
  };
  leadsToArrival(pasted.Link(1));
  const TAEHoggetto* pastedSpecial = target.instance->ObjectByRef(pasted.Link(5));
  ASSERT_NE(pastedSpecial, nullptr);
  ASSERT_EQ(pastedSpecial->Kind(), TOggettiHel::speclink);
  leadsToArrival(pastedSpecial->Record().i32(rec::speclink::Target));
  EXPECT_EQ(pasted.Link(1), pastedSpecial->Record().i32(rec::speclink::Target));

  // A copy for a document of the program's own keeps the page's reference.
  for (const FragmentEntry& entry : CollectBoxFragment(*source.box, {0, 0}, {0, 10}, {}).Targets)
    EXPECT_NE(RefKind(entry.Key), PageKind);

  // Back into its own hypertext: the page itself, and no address is added.
  const std::size_t locals = source.instance->LocalObjects().size();
  ASSERT_TRUE(source.paste(source.copyAll(), {0, 0}).Inserted);
  EXPECT_EQ(source.box->Paragraphs[0]->Link(1), arrival->GetRef());
  const TAEHoggetto* ownSpecial = source.instance->ObjectByRef(source.box->Paragraphs[0]->Link(5));
  ASSERT_NE(ownSpecial, nullptr);
  EXPECT_EQ(ownSpecial->Record().i32(rec::speclink::Target), arrival->GetRef());
  EXPECT_EQ(source.instance->LocalObjects().size(), locals + 1);
}

// A link to a file of the album pasted into another hypertext leads to a copy
// of that file there, not to the file the other hypertext has in the same
// place; pasted back where it was copied it leads to the same file.
TEST_F(TextFragmentTransfer, AFileTheTextLinksToGoesAlong) {
  constexpr int FileKind = KindOrdinal(TOggettiHel::genLink);
  const TAEHoggetto* price = source.file("Listino.txt", "prezzi");
  source.show("<Z S0 >a" + marker(price->GetRef()) + "listino<%>");
  const TAEHoggetto* samePlace = target.file("Altro.txt", "altro");
  ASSERT_EQ(samePlace->GetRef(), price->GetRef());
  target.show("<Z S0 >");

  ASSERT_TRUE(target.paste(source.copyAll(), {0, 0}).Inserted);
  const TAEHoggetto* linked = aeh::ObjectByRef(target.doc, target.box->Paragraphs[0]->Link(1));
  ASSERT_NE(linked, nullptr);
  EXPECT_NE(linked, samePlace);
  EXPECT_EQ(linked->Kind(), TOggettiHel::genLink);
  EXPECT_EQ(linked->ContentBytes(), QByteArray("prezzi"));
  EXPECT_EQ(target.live(FileKind), 2);

  ASSERT_TRUE(source.paste(source.copyAll(), {0, 0}).Inserted);
  EXPECT_EQ(source.box->Paragraphs[0]->Link(1), price->GetRef());
  EXPECT_EQ(source.live(FileKind), 1);
}

// A floating frame pasted into another hypertext shows no page rather than
// the page that hypertext has where the frame's page was; pasted back into
// its own hypertext it shows its page.
TEST_F(TextFragmentTransfer, AFloatingFrameShowsNoPageOfAnotherHypertext) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  aeh::SetAEHFileNameField(source.doc, dir.filePath(QStringLiteral("fonte.aeh")));
  aeh::SetAEHFileNameField(target.doc, dir.filePath(QStringLiteral("altro.aeh")));
  const TAEHoggetto* inside = addPage(source.doc, "<Z S0 >Dentro");
  auto made = source.blank(TOggettiHel::inputStat);
  made->SetSubtype(18);
  made->Record().setI32(rec::field::StatFloatingPage, inside->GetRef());
  TAEHoggetto* frame = TAEHoggetto::RegisterInSet(std::move(made));
  ASSERT_NE(frame, nullptr);
  source.show("<Z S0 >" + marker(frame->GetRef()));
  const TAEHoggetto* samePlace = addPage(target.doc, "<Z S0 >Altra");
  ASSERT_EQ(samePlace->GetRef(), inside->GetRef());
  target.show("<Z S0 >");

  const auto shownBy = [](const Side& side) {
    const TAEHoggetto* pasted = side.objectAt(0, 0);
    EXPECT_NE(pasted, nullptr);
    EXPECT_EQ(pasted ? pasted->Kind() : TOggettiHel::testoHtml, TOggettiHel::inputStat);
    return pasted ? pasted->Record().i32(rec::field::StatFloatingPage) : NoRef;
  };
  ASSERT_TRUE(target.paste(source.copyAll(), {0, 0}).Inserted);
  EXPECT_EQ(shownBy(target), NoRef);
  ASSERT_TRUE(source.paste(source.copyAll(), {0, 0}).Inserted);
  EXPECT_EQ(shownBy(source), inside->GetRef());
}

TEST_F(TextFragmentTransfer, PictureCopyOfVersionThreePastesAtTheCaret) {
  TAEHoggetto* picture = source.picture("GIF89a-clip");
  QBuffer clip;
  clip.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture->WritePictureClip(clip));
  target.picture("GIF89a-before");
  target.show("<Z S0 >abcd");
  const FragmentPasteResult result = target.paste(clip.data(), {0, 2});
  ASSERT_TRUE(result.Inserted);
  TAEHoggetto* image = target.objectAt(0, 2);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Kind(), TOggettiHel::immagineNew);
  EXPECT_EQ(target.text(), "<Z S0 >ab" + embedded(image) + "cd");
  const TAEHoggetto* shown = aeh::ObjectAt(target.doc, PictureKind, image->Record().i32(rec::instance::Picture));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->ContentBytes(), QByteArray("GIF89a-clip"));
  EXPECT_EQ(result.Range.end, (TextPosition{0, 3}));
}

// --- what is refused -------------------------------------------------------------------

TEST_F(TextFragmentTransfer, DamagedFragmentChangesNothing) {
  TAEHoggetto* times = source.style("Times", 12);
  source.show("<Z S" + std::to_string(times->Index()) + " >uno" + marker(source.imageOf(source.picture("GIF"))->GetRef()) +
              "<Z S0 >due");
  const QByteArray fragment = source.copyAll();
  target.show("<Z S0 >abc");
  const std::string before = target.text();
  const int styles = target.live(KindOrdinal(TOggettiHel::stileParagrafo));
  for (qsizetype size = 0; size < fragment.size(); size += 7) {
    script.clear();
    EXPECT_FALSE(target.paste(fragment.left(size), {0, 1}).Inserted) << size;
    ASSERT_EQ(script.boxes().size(), 1u) << size;
    EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Errore leggendo dati da stream!"));
  }
  EXPECT_EQ(target.text(), before);
  EXPECT_EQ(target.live(KindOrdinal(TOggettiHel::stileParagrafo)), styles);
  EXPECT_EQ(target.live(PictureKind), 0);
  EXPECT_TRUE(target.instance->LocalObjects().empty());

  // Another version: nothing at all, not even a message.
  script.clear();
  QByteArray other = fragment;
  other[0] = 2;
  EXPECT_FALSE(target.paste(other, {0, 1}).Inserted);
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(target.text(), before);
}

TEST_F(TextFragmentTransfer, EntriesThatCannotBeFiledAreReportedAndSkipped) {
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagine);
  picture->Clear();
  auto instance = std::make_unique<TAEHoggetto>();
  instance->SetKind(TOggettiHel::immagineNew);
  instance->Clear();
  instance->InitDefaults();
  TextFragment fragment;
  fragment.Targets.emplace_back(5, MakeRef(LocalKindByte, 0), picture.get());  // a picture is no link
  fragment.Supports.emplace_back(16, NoRef, instance.get());                   // nor an instance support
  fragment.ParagraphCount = 1;
  fragment.Markup = "<Z S0 >testo";
  target.show("<Z S0 >");
  ASSERT_TRUE(target.paste(TextFragmentBytes(fragment), {0, 0}).Inserted);
  EXPECT_EQ(target.text(), "<Z S0 >testo");
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("#12: Errore interno.")));
  EXPECT_EQ(script.boxes()[1].text, QStringLiteral("Errore leggendo dati da stream!"));
  EXPECT_TRUE(target.instance->LocalObjects().empty());
  EXPECT_EQ(target.live(KindOrdinal(TOggettiHel::immagineNew)), 0);
}

// The embedding tags of a fragment name the objects it carries; a tag that
// names no object of its own (one the fragment left out, or one made up) is
// dropped with its character. Taking it as the view of that index on the
// page pasted into would show one object in two places, and deleting either
// would leave the other painting a freed object.
TEST_F(TextFragmentTransfer, AnEmbeddingTagTheFragmentDidNotMakeIsDropped) {
  target.show("<Z S0 >ab" + marker(target.imageOf(target.picture("GIF"))->GetRef()) + "cd");
  TAEHoggetto* shown = target.objectAt(0, 2);
  ASSERT_NE(shown, nullptr);
  const std::string shownTag = embedded(shown);
  auto carried = std::make_unique<TAEHoggetto>();
  carried->SetKind(TOggettiHel::immagineNew);
  carried->Clear();
  carried->InitDefaults();
  TextFragment fragment;
  fragment.Objects.emplace_back(16, 9, carried.get());
  fragment.Objects.emplace_back(16, 10, nullptr);  // left out by its writer
  fragment.ParagraphCount = 2;
  // The second paragraph names the carried object again: it shows once.
  fragment.Markup = "<Z S0 >x" + shownTag + "y<$FF000009>z<$FF00000a><Z S0 >" + shownTag + "<$FF000009>w";
  ASSERT_TRUE(target.paste(TextFragmentBytes(fragment), {0, 0}).Inserted);
  // The first paragraph holds the carried object and nothing else.
  const std::vector<TAEHoggetto*>& objects = target.box->Paragraphs[0]->Objects();
  ASSERT_EQ(objects.size(), 1u);
  TAEHoggetto* pasted = objects[0];
  ASSERT_NE(pasted, shown);
  EXPECT_EQ(target.text(), "<Z S0 >xy" + embedded(pasted) + "z<Z S0 >wab" + shownTag + "cd");
  // Deleting the object that was there before leaves the pasted text whole.
  target.box->SetSelection({1, 3}, {1, 4});
  target.box->SelAttributes().DeleteSelection();
  EXPECT_EQ(target.text(), "<Z S0 >xy" + embedded(pasted) + "z<Z S0 >wabcd");
}

// A fragment made by another program can name any file of this machine: as
// an image's picture file, or as an object's external data.
TEST_F(TextFragmentTransfer, FilesNamedByAForeignFragmentAreNotRead) {
  QTemporaryDir dir;
  const QString photo = dir.filePath("foto.bmp");
  ASSERT_TRUE(QImage(6, 4, QImage::Format_RGB32).save(photo, "BMP"));
  const QString secret = dir.filePath("segreto.bmp");
  {
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
  }
  auto fragmentNaming = [](const QString& file) {
    auto image = std::make_unique<TAEHoggetto>();
    image->SetKind(TOggettiHel::immagineNew);
    image->Clear();
    image->InitDefaults();
    image->Record().setI32(rec::instance::Picture, -1);
    image->SetAttribute("externalfile", file.toStdString());
    image->SetExternalPath(file);
    TextFragment fragment;
    fragment.Objects.emplace_back(16, 4, std::move(image));
    fragment.ParagraphCount = 1;
    fragment.Markup = "<Z S0 ><$FF000004>";
    return TextFragmentBytes(fragment);
  };
  struct Case {
    const char* name;
    QString file;
    bool handedOut;
    bool loads;
  };
  const Case cases[] = {
      {"a picture this run never handed out", photo, false, false},
      {"a picture this run handed out", photo, true, true},
      {"a handed-out file that is no picture", secret, true, false},
  };
  for (const Case& c : cases) {
    ForgetHandedOutFiles();
    if (c.handedOut) NoteHandedOutFile(c.file);
    target.show("<Z S0 >");
    ASSERT_TRUE(target.paste(fragmentNaming(c.file), {0, 0}).Inserted) << c.name;
    TAEHoggetto* image = target.objectAt(0, 0);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->OwnPicture() != nullptr, c.loads) << c.name;
    EXPECT_EQ(image->Record().i16(rec::instance::Width15) == 6, c.loads) << c.name;
    EXPECT_EQ(image->Record().i16(rec::instance::Height21) == 4, c.loads) << c.name;
    EXPECT_EQ(image->ExternalPath().isEmpty(), !c.handedOut) << c.name;
  }
}

TEST_F(TextFragmentTransfer, ImageWithAPictureFileOfItsOwnIsDraggedWithIt) {
  QTemporaryDir dir;
  const QString photo = dir.filePath("propria.bmp");
  ASSERT_TRUE(QImage(5, 3, QImage::Format_RGB32).save(photo, "BMP"));
  source.show("<Z S0 >ab");
  // An image without a picture of the document that shows a file of its own.
  auto made = std::make_unique<TAEHoggetto>();
  made->SetKind(TOggettiHel::immagineNew);
  made->SetDocument(&source.doc);
  made->Clear();
  made->InitDefaults();
  made->Record().setI32(rec::instance::Picture, -1);
  auto own = std::make_unique<TAEHpicture>();
  own->SetImageNameL(photo);
  made->SetOwnPicture(std::move(own));
  TAEHoggetto* image = source.instance->AdoptCopy(std::move(made));
  image->CreateVisual(&source.page.view);
  source.box->Paragraphs[0]->InsertChars(1, " ", NoRef);
  source.box->Paragraphs[0]->SetObject(1, 0);
  source.box->Paragraphs[0]->EditObjects().push_back(image);

  const QByteArray dragged = source.copy({0, 1}, {0, 2}, true);
  EXPECT_EQ(image->GetAttribute("externalfile"), photo.toStdString());
  target.show("<Z S0 >");
  ASSERT_TRUE(target.paste(dragged, {0, 0}).Inserted);
  TAEHoggetto* pasted = target.objectAt(0, 0);
  ASSERT_NE(pasted, nullptr);
  ASSERT_NE(pasted->OwnPicture(), nullptr);
  EXPECT_EQ(pasted->Record().i16(rec::instance::Width19), 5);
  EXPECT_EQ(pasted->Record().i16(rec::instance::Height17), 3);

  // Its picture copy names the file as well, and pastes with it.
  ForgetHandedOutFiles();
  QBuffer clip;
  clip.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image->WritePictureClip(clip));
  target.show("<Z S0 >");
  ASSERT_TRUE(target.paste(clip.data(), {0, 0}).Inserted);
  ASSERT_NE(target.objectAt(0, 0), nullptr);
  EXPECT_NE(target.objectAt(0, 0)->OwnPicture(), nullptr);
}

} // namespace
