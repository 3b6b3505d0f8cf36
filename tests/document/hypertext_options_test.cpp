// The hypertext options as one value: read from the document's header and
// settings and applied back through the same list of header fields, as one
// undo step that puts the header and the settings back whole.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/hypertext_options.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Each test starts from a header whose fields were set by hand at their raw offsets, so reading
// and applying options are checked against bytes they did not write themselves. SetUp fills a new
// document, ReadHypertextOptions turns its header into one value, and ApplyHypertextOptions takes
// such a value back, cutting or clamping what does not fit. The fixture is built anew for every
// test, so a changed header or a new undo step never reaches the next one.
class HypertextOptionsInTheDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    aeh::New(doc);
    // A header filled by hand, field by field.
    AEHHeader& h = header();
    h.setStr(hdr::Title, 79, "Guida");
    h.setStr(hdr::Authors, 79, "Anna");
    h.setStr(hdr::Company, 79, "Ditta");
    h.setStr(hdr::Copyright, 79, "2026");
    const std::string description = "Una guida";
    // Only the nine characters are copied, with no terminator, unlike the setStr fields above.
    std::copy(description.begin(), description.end(), h.data() + hdr::Description);
    h.setI32(hdr::MainPage, 2);
    h.setI32(hdr::StartPage, 1);
    h.setI32(hdr::DefaultHeader, 3);
    h.setI32(hdr::DefaultFooter, -1);
    h.setI32(hdr::BackgroundColor, 0x112233);
    h.setI32(hdr::TextColor, 0x445566);
    h.setI32(hdr::LinkColor, 0x778899);
    h.setI32(hdr::VisitedColor, 0xAABBCC);
    h.setI32(hdr::BackgroundPicture, 4);
    h.setU8(hdr::WindowSize, 3);    // at a position
    h.setU8(hdr::PageTreeShown, 1);
    // Stored the other way round: 1 here reads as CoverButton false, and applying CoverButton true
    // writes 0.
    h.setU8(hdr::NoCoverButton, 1);  // the cover button hidden
    h.setU8(hdr::ButtonSearch, 1);
    // Cleared explicitly, so the flags expected to be false do not depend on what New leaves in
    // the header.
    for (int off : {hdr::ButtonSummary, hdr::ButtonHelp, hdr::NoButtons, hdr::FullScreen, hdr::ReadOnly, hdr::IndexPage})
      h.setU8(off, 0);
    h.setU8(hdr::FixedBackground, 1);
    h.setU16(hdr::Language, 1040);
    // A marker other than zero: a description one byte too long, or a terminator written after a
    // full one, would change it.
    h.setU8(hdr::PageTree, 0xAB);   // the field after the description
  }

  AEHHeader& header() { return aeh::Header(doc); }

  testing_support::MessageScript script;
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  // Must stay below docHandle: members are initialised in the order they are declared, and this
  // reference is taken through the handle.
  TAEHset& doc = *docHandle;
};

TEST_F(HypertextOptionsInTheDocumentTest, ReadsEveryFieldOfTheHeader) {
  const HypertextOptions o = ReadHypertextOptions(doc);
  EXPECT_EQ(o.Title, "Guida");
  EXPECT_EQ(o.Authors, "Anna");
  EXPECT_EQ(o.Company, "Ditta");
  EXPECT_EQ(o.Copyright, "2026");
  EXPECT_EQ(o.Description, "Una guida");
  EXPECT_EQ(o.ContentsPage, 2);
  EXPECT_EQ(o.CoverPage, 1);
  EXPECT_EQ(o.HeaderPage, 3);
  EXPECT_EQ(o.FooterPage, -1);
  EXPECT_EQ(o.BackgroundColor, 0x112233u);
  EXPECT_EQ(o.TextColor, 0x445566u);
  EXPECT_EQ(o.LinkColor, 0x778899u);
  EXPECT_EQ(o.VisitedColor, 0xAABBCCu);
  EXPECT_EQ(o.BackgroundPicture, 4);
  EXPECT_EQ(o.WindowMode, 3);
  EXPECT_TRUE(o.TocShown);
  EXPECT_FALSE(o.CoverButton);
  EXPECT_TRUE(o.ButtonSearch);
  EXPECT_FALSE(o.ButtonSummary || o.ButtonHelp || o.NoButtons || o.ForceFullScreen || o.ReadOnly || o.IndexPage);
  EXPECT_TRUE(o.CellImages);
  EXPECT_EQ(o.Language, 1040);
}

// Reading and applying agree on every field: what was read goes back
// byte for byte.
TEST_F(HypertextOptionsInTheDocumentTest, WhatIsReadIsAppliedBackByteForByte) {
  // A copy, not a reference: header() gives the live header, which would always compare equal to
  // itself.
  const AEHHeader before = header();
  ApplyHypertextOptions(doc, ReadHypertextOptions(doc));
  EXPECT_TRUE(std::equal(before.data(), before.data() + hdr::Size, header().data()));
}

TEST_F(HypertextOptionsInTheDocumentTest, AppliedOptionsAreOneStepThatUndoPutsBack) {
  const AEHHeader before = header();
  const int steps = aeh::UndoList(doc).UndoCount();
  HypertextOptions o = ReadHypertextOptions(doc);
  o.Title = std::string(100, 't');
  o.Description = std::string(1300, 'd');
  o.CoverButton = true;
  o.NoButtons = true;
  // Colours keep their low 24 bits, so 0xFF123456 is stored as 0x123456.
  o.LinkColor = 0xFF123456;
  // Too large for the one-byte field: it is held at 255, where plain truncation would give 44.
  o.WindowMode = 300;
  o.Language.reset();
  o.Settings.emplace_back("rdwindow", "1,0,0,0,640,480,0,0,0,");
  ApplyHypertextOptions(doc, o);

  // Asks for up to 255 characters, more than the 79 expected, so a title running on past its field
  // would show here.
  EXPECT_EQ(header().str(hdr::Title, 255), std::string(79, 't'));
  EXPECT_EQ(ReadHypertextOptions(doc).Description, std::string(hdr::DescriptionCapacity, 'd'));
  EXPECT_EQ(header().u8(hdr::PageTree), 0xAB) << "the description never runs into the next field";
  EXPECT_EQ(header().u8(hdr::NoCoverButton), 0);
  EXPECT_EQ(header().u8(hdr::NoButtons), 1);
  EXPECT_EQ(header().i32(hdr::LinkColor), 0x123456);
  EXPECT_EQ(header().u8(hdr::WindowSize), 255);
  EXPECT_EQ(header().u16(hdr::Language), 1040) << "no language: left as it was";
  EXPECT_EQ(aeh::SettingsObject(doc)->GetSetting("rdwindow"), "1,0,0,0,640,480,0,0,0,");

  // The header and the setting changed together, yet the count grows by one. The checks below need
  // this: the new step's caption is at index steps, and a single Undo must take back both.
  ASSERT_EQ(aeh::UndoList(doc).UndoCount(), steps + 1);
  EXPECT_EQ(aeh::UndoList(doc).UndoCaptions().value(steps), QStringLiteral("Opzioni dell'ipertesto"));
  aeh::UndoList(doc).Undo();
  EXPECT_TRUE(std::equal(before.data(), before.data() + hdr::Size, header().data()));
  // The setting did not exist before, and a missing one reads as empty.
  EXPECT_EQ(aeh::SettingsObject(doc)->GetSetting("rdwindow"), "");
}

} // namespace
