// Export and import again: every page of the stored test hypertexts is
// exported as a site and each page file read back into the same document.
//
// What the round trip keeps and what it does not:
//
// | kept                                                    | not kept                                   |
// |---------------------------------------------------------|--------------------------------------------|
// | the text of every paragraph (blanks folded)             | empty paragraphs (a page writes none)      |
// | the paragraph style of every paragraph (class "sN")     | list numbers (dropped, the style numbers)  |
// | the styles themselves (no new style is made)            | anchors (they come back as empty links)    |
// | tables with their rows, columns and cell texts          | fonts as the same tags (same look, other   |
// | pictures (a picture instance for each one)              |   tags: the reader writes a tag per change)|
// | links to pages (file links) and to web addresses        | the target page of a link (a file link)    |
// | form fields (their kinds)                               | frames, floating frames, media players,    |
// |                                                         |   notes                                    |
// | the title                                               | a page's own head code                     |
//
// The table below checks the kept column on every page.

#include "converters/html_export.h"
#include "converters/html_reader.h"
#include "converter_fixtures.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "site_documents.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// A markup text reduced to what the round trip keeps: each paragraph that
// has text as "S<style>:" and its text (blanks folded, no-break spaces as
// blanks), then the kinds of the objects it holds in order.
struct Kept {
  std::vector<std::string> paragraphs;
  std::vector<int> objectKinds;
  int cells = 0;
};

Kept keptOf(const std::string& markup, const TAEHset& doc) {
  Kept kept;
  std::string style = "0", text;
  auto flush = [&] {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty()) kept.paragraphs.push_back("S" + style + ":" + text);
    text.clear();
  };
  for (std::size_t i = 0; i < markup.size(); ++i) {
    const char c = markup[i];
    if (c == '\0') break;
    if (c == '<') {
      const std::size_t end = markup.find('>', i);
      if (end == std::string::npos) break;
      const std::string tag = markup.substr(i, end - i + 1);
      if (tag.rfind("<Z S", 0) == 0) {
        flush();
        style = tag.substr(4, tag.find_first_of(" >", 4) - 4);
      } else if (tag == "<T>") {
        flush();
        ++kept.cells;
      } else if (tag.rfind("<$", 0) == 0 && tag.size() == 11) {
        const auto ref = static_cast<ObjectRef>(std::stoul(tag.substr(2, 8), nullptr, 16));
        const int kind = RefKind(ref);
        // Links of any kind count as one kind: a page link comes back as a
        // file link.
        const bool link = kind == LocalKindByte || kind == KindOrdinal(TOggettiHel::testoHtml) ||
                          kind == KindOrdinal(TOggettiHel::speclink) ||
                          kind == KindOrdinal(TOggettiHel::internetLink) || kind == KindOrdinal(TOggettiHel::genLink);
        const bool kept_kind = kind == KindOrdinal(TOggettiHel::tabellaHtml) ||
                               kind == KindOrdinal(TOggettiHel::immagineNew) ||
                               kind == KindOrdinal(TOggettiHel::inputStat);
        const TAEHoggetto* object = aeh::ObjectByRef(doc, ref);
        // A floating frame is not read back.
        const bool frame = kind == KindOrdinal(TOggettiHel::inputStat) && object && object->Subtype() == 18;
        // An anchor comes back as a link without an address.
        const bool anchor = kind == KindOrdinal(TOggettiHel::internetLink) && object &&
                            object->Record().str(5, 127).empty();
        if (link && !anchor) kept.objectKinds.push_back(1);
        else if (kept_kind && !frame) kept.objectKinds.push_back(kind);
      }
      i = end;
      continue;
    }
    if (c == '&') {
      const std::size_t end = markup.find(';', i);
      const std::string ref = markup.substr(i, end - i + 1);
      text += ref == "&lt;" ? "<" : ref == "&gt;" ? ">" : ref == "&#38;" ? "&" : "?";
      i = end;
      continue;
    }
    const char ch = c == '\xA0' ? ' ' : c;
    if (ch == ' ' && (text.empty() || text.back() == ' ')) continue;
    if (static_cast<unsigned char>(ch) < 32) continue;
    text += ch;
  }
  flush();
  return kept;
}

struct Stored {
  const char* name;
  void (*build)(TAEHset&);
};

class HtmlRoundTripTest : public ::testing::TestWithParam<Stored> {};

TEST_P(HtmlRoundTripTest, ExportedPagesReadBackKeepTheirText) {
  const Stored& stored = GetParam();
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  if (stored.build != nullptr) {
    stored.build(doc);
  } else {
    ASSERT_TRUE(aeh::LoadFromFile(doc, QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/") +
                                 QString::fromLatin1(stored.name) + QStringLiteral(".aeh")));
  }
  QTemporaryDir out;
  TAEHtoHtml html;
  CannedAnswers answers;
  html.LinkedAEHset = &doc;
  html.Questions = &answers;
  html.SetExportPath(out.path());
  std::vector<ObjectRef> pages;
  const int pageKind = KindOrdinal(TOggettiHel::testoHtml);
  for (int i = 0; i < aeh::KindCount(doc, pageKind); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(doc, pageKind, i);
    if (page && !page->IsDeleted()) pages.push_back(page->GetRef());
  }
  std::vector<ObjectRef> exported;
  ASSERT_TRUE(html.ExportSite(pages, &exported)) << answers.reported.join('\n').toStdString();
  const int stylesBefore = aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo));
  int compared = 0;
  for (const ObjectRef ref : pages) {
    TAEHoggetto* page = aeh::ObjectByRef(doc, ref);
    const std::string name = html.GetObjectFileName(page, HtmlNameMode::Site);
    const QString file = out.path() + "/" + QString::fromStdString(name);
    if (!QFileInfo::exists(file)) continue;
    const std::string original = ContentText(*page);
    std::string title;
    page->GetPageTitle(title);
    const HtmlReadResult r = ReadHtmlFile(doc, file, {});
    ASSERT_TRUE(r.Completed) << name << r.Error.toStdString();
    EXPECT_TRUE(r.ExportedPage) << name;
    const Kept before = keptOf(original, doc);
    const Kept after = keptOf(r.Markup, doc);
    EXPECT_EQ(after.paragraphs, before.paragraphs) << stored.name << " " << name << "\n" << r.Markup;
    EXPECT_EQ(after.objectKinds, before.objectKinds) << stored.name << " " << name << "\n" << r.Markup;
    EXPECT_EQ(after.cells, before.cells) << stored.name << " " << name;
    EXPECT_EQ(r.Title, title) << name;
    ++compared;
  }
  EXPECT_GT(compared, 0);
  EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo)), stylesBefore);
}

INSTANTIATE_TEST_SUITE_P(StoredHypertexts, HtmlRoundTripTest,
                         ::testing::Values(Stored{"text_styles", sitedocs::buildTextStyles},
                                           Stored{"links", sitedocs::buildLinks}, Stored{"tables", nullptr},
                                           Stored{"form_fields", nullptr}, Stored{"picture_zones", nullptr}),
                         [](const ::testing::TestParamInfo<Stored>& param) { return std::string(param.param.name); });

} // namespace
