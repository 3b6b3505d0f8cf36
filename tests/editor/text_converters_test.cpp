// The converters a box copies and pastes plain text and RTF through: the ones
// its frame set was given, reached through its page; a box whose page has
// none keeps the built-in plain text.

#include "box_fixtures.h"
#include "document/document_access.h"
#include "editor/plain_text_exchange.h"
#include "editor/text_attributes.h"
#include "editor/text_converter.h"
#include "editor/text_fragment.h"
#include "test_support.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace boxfx;

// Copies the markup it is given inside brackets; pastes what it reads in
// capitals as a paragraph of the caret paragraph's style. Notes its calls.
struct Log {
  std::vector<std::string> calls;
};

class BracketConverter : public TextConverter {
 public:
  BracketConverter(Log& log, const char* name) : log_(log), name_(name) {}
  void CopyOperation(QBuffer& markup, QIODevice& out) override {
    QByteArray text = markup.readAll();
    if (text.endsWith('\0')) text.chop(1);
    out.write("[" + text + "]");
    log_.calls.push_back(name_ + " copy");
  }
  void PasteOperation(QIODevice& in, QIODevice& fragment, bool wrapper, int styleIndex) override {
    TextFragment made;
    made.Markup = "<Z S" + std::to_string(styleIndex) + " >" + in.readAll().toUpper().toStdString();
    made.ParagraphCount = 1;
    WriteTextFragment(fragment, made);
    log_.calls.push_back(name_ + " paste" + (wrapper ? " wrapper" : ""));
  }

 private:
  Log& log_;
  std::string name_;
};

// The markup of "bc" and "de" in two paragraphs, as the bracket converter
// copies it.
bool isBracketedSelection(const QByteArray& copied) {
  const qsizetype second = copied.indexOf("<Z S0 >", 2);
  return copied.startsWith("[<Z S0 >") && copied.endsWith("de]") && second > 0 &&
         copied.left(second).endsWith("bc") && copied.count("<Z ") == 2;
}

class TextConvertersTest : public ::testing::Test {
 protected:
  TextConvertersTest() {
    plainStyleZero(doc);
    converters.Text = [this](TAEHset* document, TAEHtesto* page) {
      EXPECT_EQ(document, &doc);
      EXPECT_EQ(page, instance.get());
      return std::make_unique<BracketConverter>(log, "text");
    };
    converters.Rtf = [this](TAEHset*, TAEHtesto*) { return std::make_unique<BracketConverter>(log, "rtf"); };
    page.doc = &doc;
    box.SetPage(&page);
    box.SetBounds(0, 0, page.clientWidth, page.clientHeight);
    instance = addPage(doc, "<Z S0 >abc<Z S0 >def")->NewTesto(0, nullptr, nullptr);
    box.LoadText(*instance);
  }

  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  FixedWidthMeasurer measurer;
  FakePage page;
  BoxText box{measurer};
  std::unique_ptr<TAEHtesto> instance;
  TextConverters converters;
  Log log;
};

TEST_F(TextConvertersTest, APageWithConvertersCopiesAndPastesThroughThem) {
  page.converters = &converters;
  box.SetSelection({0, 1}, {1, 2});
  const QString text = CopyPlainText(box.SelAttributes());
  EXPECT_TRUE(isBracketedSelection(text.toLatin1())) << text.toStdString();
  QBuffer rtf;
  rtf.open(QIODevice::WriteOnly);
  box.SelAttributes().CopyAsRtf(rtf);
  EXPECT_EQ(rtf.data(), text.toLatin1());

  box.SetSelection({1, 3}, {1, 3});
  PastePlainText(box.SelAttributes(), QStringLiteral("xy"));
  EXPECT_EQ(box.Paragraphs[1]->Text, "defXY");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"text copy", "rtf copy", "text paste"}));
}

TEST_F(TextConvertersTest, APageWithoutConvertersKeepsTheBuiltInPlainText) {
  box.SetSelection({0, 1}, {1, 2});
  EXPECT_EQ(CopyPlainText(box.SelAttributes()), QStringLiteral("bc\nde"));
  QBuffer rtf;
  rtf.open(QIODevice::WriteOnly);
  box.SelAttributes().CopyAsRtf(rtf);
  box.SelAttributes().PasteRtf(rtf);
  EXPECT_TRUE(rtf.data().isEmpty());

  // Converters with only a text factory: RTF stays unconverted.
  TextConverters textOnly;
  textOnly.Text = converters.Text;
  page.converters = &textOnly;
  box.SelAttributes().CopyAsRtf(rtf);
  EXPECT_TRUE(rtf.data().isEmpty());
  EXPECT_TRUE(isBracketedSelection(CopyPlainText(box.SelAttributes()).toLatin1()));
  EXPECT_EQ(log.calls, std::vector<std::string>{"text copy"});
}

} // namespace
