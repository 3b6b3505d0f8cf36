// The table of kinds against the record layouts: the fields that text
// fragments and picture clips carry and translate, the picture fields' one
// encoding, the fields AuxObject resolves, and what the program shows of each
// kind (status text, element name, list icon, marker menu and icon), and a
// special link's subtype and target mode as its record stores them.

#include "document/document_access.h"
#include "document/record_layout.h"
#include "document/reference_fields.h"
#include "document/link_kinds.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

using fixtures::add;
using fixtures::made;

constexpr ObjectRef PictureRef(int index) { return MakeRef(KindOrdinal(TOggettiHel::immagine), index); }

// One record field as a pass reads it: what it holds, where, and when.
using Field = std::tuple<RefHolds, int, RefWhen, int>;

Field link(int offset, RefWhen when = RefWhen::Always, int subtype = 0) {
  return {RefHolds::Link, offset, when, subtype};
}

// The fields of a kind that one of the passes reads, repeated fields entry by entry.
std::set<Field> fieldsOf(int kind, std::uint16_t pass) {
  std::set<Field> fields;
  for (const RefField& field : KindInfoOf(kind).refs) {
    if (!(field.passes & pass)) continue;
    if (IsBlockRef(field.holds)) {
      fields.emplace(field.holds, -1, field.when, field.subtype);
      continue;
    }
    for (int i = 0; i < field.count; ++i)
      fields.emplace(field.holds, field.offset + i * field.stride, field.when, field.subtype);
  }
  return fields;
}

std::set<Field> zonesAndFloatingLink() {
  std::set<Field> fields;
  for (int i = 0; i < rec::instance::ZoneCount; ++i) fields.insert(link(rec::instance::Zones + 16 * i));
  fields.insert(link(rec::instance::FloatingLink, RefWhen::Floating));
  return fields;
}

std::set<Field> unite(std::set<Field> a, const std::set<Field>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

} // namespace

// Where the fragment code and the picture clip read links and pictures, kind
// by kind, as the record layouts place them; every other kind has none.
TEST(ObjectKinds, FragmentFieldsAreWhereTheRecordLayoutsPutThem) {
  const std::set<Field> dblocLinks = {link(51), link(55), link(59), link(63)};
  const std::set<Field> instancePictures = {
      {RefHolds::PictureIndex, rec::instance::Picture, RefWhen::Always, 0},
      {RefHolds::PictureIndex, rec::instance::Picture5, RefWhen::Always, 0},
      {RefHolds::PictureIndex, rec::instance::Rollover, RefWhen::Always, 0}};
  const Field dblocPicture{RefHolds::PictureIndex, rec::dbloc::Picture, RefWhen::Always, 0};
  const Field buttonPicture{RefHolds::PictureLow24, rec::field::ButtonPicture, RefWhen::Always, 0};
  const Field buttonTarget = link(rec::field::ButtonTarget);
  const Field referenceMarker = link(rec::shortobj::Number, RefWhen::Subtype, 13);

  struct Expected {
    std::set<Field> carried;         // in either mode
    std::set<Field> carriedToOther;  // into another document only
    std::set<Field> translated;      // by a paste
    std::set<Field> chain;           // the link a carried link brings along
  };
  std::map<TOggettiHel, Expected> expected;
  expected[TOggettiHel::shortObj] = {{referenceMarker}, {}, {referenceMarker}, {}};
  expected[TOggettiHel::dbloc] = {dblocLinks, {dblocPicture}, unite(dblocLinks, {dblocPicture}), {}};
  expected[TOggettiHel::immagineNew] = {zonesAndFloatingLink(), instancePictures,
                                        unite(zonesAndFloatingLink(), instancePictures), {}};
  expected[TOggettiHel::bottoneCGI] = {{}, {buttonPicture, buttonTarget}, {buttonPicture, buttonTarget}, {}};
  expected[TOggettiHel::tabellaHtml] = {
      {},
      {},
      {{RefHolds::TablePicture, rec::table::Picture, RefWhen::Always, 0},
       {RefHolds::TablePictureList, -1, RefWhen::Always, 0}},
      {}};
  expected[TOggettiHel::speclink] = {{}, {}, {}, {link(rec::speclink::Target)}};
  // A media object's file and the picture shown in its place (not a prototype item's).
  const std::set<Field> mediaFields = {link(rec::media::Object, RefWhen::NotSubtype, 6),
                                       {RefHolds::PictureLow24, rec::media::Picture, RefWhen::NotSubtype, 6}};
  // A prototype item's prototype is carried to another document as a support
  // object, and the item then names the copy.
  const Field prototype = link(rec::media::Object, RefWhen::Subtype, 6);
  expected[TOggettiHel::multiMedia] = {{}, mediaFields, unite(mediaFields, {prototype}), {}};

  for (int kind = 0; kind < KindCountAll; ++kind) {
    const Expected& e = expected[static_cast<TOggettiHel>(kind)];
    EXPECT_EQ(fieldsOf(kind, PassCarry), e.carried) << "kind " << kind;
    EXPECT_EQ(fieldsOf(kind, PassCarryToOther), e.carriedToOther) << "kind " << kind;
    EXPECT_EQ(fieldsOf(kind, PassTranslate), e.translated) << "kind " << kind;
    EXPECT_EQ(fieldsOf(kind, PassLinkChain), e.chain) << "kind " << kind;
  }
}

// The sets of kinds that fragments and the first version's files treat alike.
TEST(ObjectKinds, KindSetsOfFragmentsAndTheFirstVersion) {
  struct Set {
    const char* name;
    KindFlag flag;
    std::set<int> kinds;
  };
  const Set sets[] = {
      {"links carried", KindFlag::CarriedLink, {1, 10}},
      {"support objects", KindFlag::FragmentSupport, {3, 5, 6, 12, 17}},
      {"pictures in the first markup", KindFlag::FirstFormatPicture, {5, 6}},
  };
  for (const Set& set : sets) {
    for (int kind = 0; kind < KindCountAll; ++kind)
      EXPECT_EQ(KindHas(kind, set.flag), set.kinds.count(kind) == 1) << set.name << ", kind " << kind;
  }
  // The kinds of first-version files name the kinds that replace them.
  const std::map<TOggettiHel, TOggettiHel> replaced = {{TOggettiHel::zipLink, TOggettiHel::genLink},
                                                       {TOggettiHel::mappaClic, TOggettiHel::immagine}};
  for (int kind = 0; kind < KindCountAll; ++kind) {
    const auto found = replaced.find(static_cast<TOggettiHel>(kind));
    EXPECT_EQ(KindInfoOf(kind).replacedBy, found == replaced.end() ? -1 : KindOrdinal(found->second)) << "kind " << kind;
  }
}

// One encoding of picture fields: which picture a value names, and the value
// rewritten for another picture in the same form.
TEST(ObjectKinds, PictureFieldsAreReadAndRewrittenOneWay) {
  const int file = KindOrdinal(TOggettiHel::genLink);
  struct Case {
    const char* name;
    RefHolds holds;
    std::int32_t value;
    ObjectRef names;
    std::int32_t namingPicture9;
  };
  const Case cases[] = {
      {"an index", RefHolds::PictureIndex, 4, PictureRef(4), 9},
      {"the largest index", RefHolds::PictureIndex, 0xFFFFFF, PictureRef(0xFFFFFF), 9},
      {"a whole reference", RefHolds::PictureIndex, PictureRef(4), PictureRef(4), PictureRef(9)},
      {"a reference of another kind", RefHolds::PictureIndex, MakeRef(file, 4), MakeRef(file, 4), PictureRef(9)},
      {"none", RefHolds::PictureIndex, -1, NoRef, -1},
      {"low bits of an index", RefHolds::PictureLow24, 4, PictureRef(4), 9},
      {"low bits under a byte", RefHolds::PictureLow24, MakeRef(0x40, 4), PictureRef(4), MakeRef(0x40, 9)},
      {"low bits of none", RefHolds::PictureLow24, -1, NoRef, -1},
      {"a slot", RefHolds::PictureSlot, 4, PictureRef(4), 9},
      {"a slot beyond the indices", RefHolds::PictureSlot, PictureRef(4), NoRef, PictureRef(4)},
      {"a table's picture", RefHolds::TablePicture, MakeRef(file, 4), PictureRef(4), MakeRef(file, 9)},
      {"a table's colour", RefHolds::TablePicture, 0x00FF00, NoRef, 0x00FF00},
      {"a table without picture", RefHolds::TablePicture, -1, NoRef, -1},
      {"not a picture field", RefHolds::Link, 4, NoRef, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureFieldRef(c.holds, c.value), c.names) << c.name;
    const std::int32_t rewritten =
        c.names == NoRef ? c.value : PictureFieldValue(c.holds, c.value, PictureRef(9));
    EXPECT_EQ(rewritten, c.namingPicture9) << c.name;
  }
}

// AuxObject follows the field the table names for the kind, read as that
// field holds it.
TEST(ObjectKinds, TheAssociatedObjectIsWhatTheKindsFieldNames) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  testing_support::MessageScript script;
  TAEHoggetto* pictures[3];
  for (TAEHoggetto*& picture : pictures) picture = add(doc, TOggettiHel::immagine, "p");
  TAEHoggetto* page1 = add(doc, TOggettiHel::testoHtml, "uno");
  TAEHoggetto* fileObject = add(doc, TOggettiHel::genLink, "f");

  struct Case {
    const char* name;
    TOggettiHel kind;
    int subtype;  // -1: as made
    int offset;
    std::int32_t value;
    const TAEHoggetto* expected;
  };
  const Case cases[] = {
      {"page background by index", TOggettiHel::testoHtml, -1, rec::page::BackgroundPicture, 1, pictures[1]},
      {"page background by reference", TOggettiHel::testoHtml, -1, rec::page::BackgroundPicture, PictureRef(2),
       pictures[2]},
      {"page without background", TOggettiHel::testoHtml, -1, rec::page::BackgroundPicture, -1, nullptr},
      {"table picture", TOggettiHel::tabellaHtml, -1, rec::table::Picture, MakeRef(KindOrdinal(TOggettiHel::genLink), 2),
       pictures[2]},
      {"table colour", TOggettiHel::tabellaHtml, -1, rec::table::Picture, 0x0000FF, nullptr},
      {"instance picture", TOggettiHel::immagineNew, -1, rec::instance::Picture, 0, pictures[0]},
      {"floating frame page", TOggettiHel::inputStat, 18, rec::field::StatFloatingPage, page1->Index(), page1},
      {"floating frame, a reference", TOggettiHel::inputStat, 18, rec::field::StatFloatingPage,
       MakeRef(KindOrdinal(TOggettiHel::genLink), 0), nullptr},
      {"text box", TOggettiHel::inputStat, 1, rec::field::StatFloatingPage, page1->Index(), nullptr},
      {"button picture", TOggettiHel::bottoneCGI, -1, rec::field::ButtonPicture, 2, pictures[2]},
      {"media file", TOggettiHel::multiMedia, -1, rec::media::Object, fileObject->GetRef(), fileObject},
      {"marker", TOggettiHel::shortObj, 13, rec::shortobj::Number, fileObject->GetRef(), nullptr},
      {"data block", TOggettiHel::dbloc, -1, rec::dbloc::Picture, 1, nullptr},
  };
  for (const Case& c : cases) {
    auto object = made(doc, c.kind);
    if (c.subtype >= 0) object->SetSubtype(c.subtype);
    object->Record().setI32(c.offset, c.value);
    EXPECT_EQ(object->AuxObject(), c.expected) << c.name;
  }
  EXPECT_TRUE(script.boxes().empty());

  // A media item's object without its kind byte is named, then resolved all the same.
  auto media = made(doc, TOggettiHel::multiMedia);
  media->Record().setI32(rec::media::Object, page1->Index());
  EXPECT_EQ(media->AuxObject(), page1);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes().front().text, "bug in aux");
}

// What the program shows of each kind, as the table gives it.
TEST(ObjectKinds, WhatTheProgramShowsOfEachKind) {
  const std::map<TOggettiHel, std::string> statusTexts = {
      {TOggettiHel::inputStat, "Elemento di modulo. "},
      {TOggettiHel::inputDin, "Elemento dinamico di modulo. "},
      {TOggettiHel::bottoneCGI, "Bottone di modulo. "},
      {TOggettiHel::inizioForm, "Inizio modulo. "},
      {TOggettiHel::multiMedia, "Oggetto multimediale. "},
  };
  const std::map<TOggettiHel, ListIcon> listIcons = {
      {TOggettiHel::testoHtml, ListIcon::Page},       {TOggettiHel::internetLink, ListIcon::Address},
      {TOggettiHel::genLink, ListIcon::FileName},     {TOggettiHel::immagine, ListIcon::FileName},
      {TOggettiHel::keyword, ListIcon::None},         {TOggettiHel::custom, ListIcon::Prototype},
      {TOggettiHel::dbloc, ListIcon::DataBlock},
  };
  const std::map<TOggettiHel, MarkerMenu> markerMenus = {
      {TOggettiHel::shortObj, MarkerMenu::Comment},
      {TOggettiHel::inputStat, MarkerMenu::Input},
      {TOggettiHel::inputDin, MarkerMenu::Input},
      {TOggettiHel::inizioForm, MarkerMenu::FormStart},
  };
  for (int kind = 0; kind < KindCountAll; ++kind) {
    const KindInfo& info = KindInfoOf(kind);
    const auto k = static_cast<TOggettiHel>(kind);
    const auto status = statusTexts.find(k);
    if (status == statusTexts.end()) {
      EXPECT_EQ(info.status.text, nullptr) << "kind " << kind;
    } else {
      ASSERT_NE(info.status.text, nullptr) << "kind " << kind;
      EXPECT_EQ(info.status.text, status->second) << "kind " << kind;
    }
    // Only an invisible form element shows as a marker, and says nothing then.
    EXPECT_EQ(info.status.notOnMarker, k == TOggettiHel::inputStat) << "kind " << kind;
    const auto icon = listIcons.find(k);
    EXPECT_EQ(info.listIcon, icon == listIcons.end() ? ListIcon::Plain : icon->second) << "kind " << kind;
    const auto menu = markerMenus.find(k);
    EXPECT_EQ(info.markerMenu, menu == markerMenus.end() ? MarkerMenu::None : menu->second) << "kind " << kind;
  }

  struct Icon {
    TOggettiHel kind;
    int subtype;
    const char* icon;  // nullptr: none
  };
  const Icon icons[] = {
      {TOggettiHel::shortObj, 10, "notepad"}, {TOggettiHel::shortObj, 13, "lancia"},
      {TOggettiHel::shortObj, 14, "ancora"},  {TOggettiHel::shortObj, 24, "fond"},
      {TOggettiHel::shortObj, 28, "fond"},    {TOggettiHel::shortObj, 5, nullptr},
      {TOggettiHel::shortObj, 15, nullptr},   {TOggettiHel::inputStat, 5, "hidden"},
      {TOggettiHel::inputDin, 11, "dinlist"}, {TOggettiHel::inputDin, 12, "dinhtml"},
      {TOggettiHel::inizioForm, 1, "iniziof"}, {TOggettiHel::bottoneCGI, 1, nullptr},
      {TOggettiHel::multiMedia, 5, nullptr},
  };
  for (const Icon& c : icons) {
    const char* icon = MarkerIconOfKind(KindOrdinal(c.kind), c.subtype);
    if (!c.icon) {
      EXPECT_EQ(icon, nullptr) << KindOrdinal(c.kind) << "/" << c.subtype;
    } else {
      ASSERT_NE(icon, nullptr) << KindOrdinal(c.kind) << "/" << c.subtype;
      EXPECT_STREQ(icon, c.icon) << KindOrdinal(c.kind) << "/" << c.subtype;
    }
  }
}

// The element name of exported pages: the lowered name, the name attribute,
// or for an empty one the kind's fallback with the view's undo index (-1
// without a view).
TEST(ObjectKinds, ElementNamesFollowTheKindsRule) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  struct Case {
    TOggettiHel kind;
    const char* name;       // the object's name, or its attribute "name"
    const char* expected;
  };
  const Case cases[] = {
      {TOggettiHel::inputStat, "Campo", "campo"},   {TOggettiHel::inputStat, "", "element-1"},
      {TOggettiHel::inputDin, "DIN", "din"},         {TOggettiHel::bottoneCGI, "", "element-1"},
      {TOggettiHel::dbloc, "Db", "db"},              {TOggettiHel::immagineNew, "Foto", "Foto"},
      {TOggettiHel::immagineNew, "", ""},            {TOggettiHel::inizioForm, "Modulo", "Modulo"},
      {TOggettiHel::inizioForm, "", "formstart-1"},  {TOggettiHel::multiMedia, "suono", ""},
      {TOggettiHel::shortObj, "x", ""},
  };
  for (const Case& c : cases) {
    auto object = made(doc, c.kind);
    const ElementNameFrom from = KindInfoOf(KindOrdinal(c.kind)).elementName.from;
    if (from == ElementNameFrom::NameAttribute) {
      if (*c.name) object->SetAttribute("name", c.name);
    } else {
      object->SetName(c.name);
    }
    EXPECT_EQ(object->HtmlElementName(), c.expected) << KindOrdinal(c.kind) << " " << c.name;
  }
}

TEST(ObjectKinds, ASpecialLinksSubtypeAndTargetModeAreItsRecordBytes) {
  aeh::DocumentHandle handle = aeh::MakeDocument();
  std::unique_ptr<TAEHoggetto> link = made(*handle, TOggettiHel::speclink);
  link->Record().setU8(4, 9);
  link->Record().setU8(18, 6);
  EXPECT_EQ(SpecialSubtype(*link), SpecialLinkSubtype::PrintNamedFrame);
  EXPECT_EQ(LinkTargetMode(*link), TargetMode::AnchorOfCurrentPage);
  SetSpecialSubtype(*link, SpecialLinkSubtype::PageLink);
  SetLinkTargetMode(*link, TargetMode::MouseOverPopup);
  EXPECT_EQ(link->Record().u8(4), 1);
  EXPECT_EQ(link->Record().u8(18), 7);
  EXPECT_TRUE(IsSpecialLink(link.get(), SpecialLinkSubtype::PageLink));
  EXPECT_FALSE(IsSpecialLink(link.get(), SpecialLinkSubtype::CloseWindow));
  std::unique_ptr<TAEHoggetto> marker = made(*handle, TOggettiHel::shortObj);
  EXPECT_FALSE(IsSpecialLink(marker.get(), SpecialLinkSubtype::PageLink));
  EXPECT_FALSE(IsSpecialLink(nullptr));

  // Separate windows, pop-ups and mouse-over pop-ups take the link's window
  // features; they and named frames need the link's name.
  std::string features, named;
  for (int mode = 0; mode <= 8; ++mode) {
    features += OpensWindowWithFeatures(static_cast<TargetMode>(mode)) ? '1' : '0';
    named += NamesItsWindow(static_cast<TargetMode>(mode)) ? '1' : '0';
  }
  EXPECT_EQ(features, "001010010");
  EXPECT_EQ(named, "011010010");
}
