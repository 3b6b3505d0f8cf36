#pragma once
// The stored hypertexts of the site-export tests that the older fixtures do
// not cover, each built here from its description and kept in
// tests/fixtures: formatted text in several paragraph styles
// (text_styles.aeh), every kind of link (links.aeh) and a page shown in a
// frame layout (frames.aeh). Set QUILLORY_WRITE_FIXTURES=1 when running
// SiteDocuments.* to write them again.

#include "converter_fixtures.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/frame_map.h"
#include "document/record_layout.h"

#include <string>

namespace sitedocs {

using namespace convfx;

// A paragraph style registered under the name, with its font and look.
inline int addStyle(TAEHset& doc, const std::string& name, const char* face, int size, int bits, int alignment,
                    int numbering, std::int32_t color) {
  TAEHoggetto* style = addObject(doc, TOggettiHel::stileParagrafo);
  style->SetName(name);
  auto& r = style->Record();
  r.setStr(rec::style::FontName, rec::style::FontNameCapacity, face);
  r.setI16(rec::style::FontSize, static_cast<std::int16_t>(size));
  r.setU8(rec::style::StyleBits, static_cast<std::uint8_t>(bits));
  r.setU8(rec::style::Alignment, static_cast<std::uint8_t>(alignment));
  r.setU8(rec::style::Numbering, static_cast<std::uint8_t>(numbering));
  r.setI32(rec::style::Color, color);
  r.setI16(rec::style::LeftMargin, 10);
  r.setI16(rec::style::TopMargin, 4);
  r.setI16(rec::style::BottomMargin, 4);
  r.setI16(rec::style::LineHeight, -32000);
  return style->Index();
}

inline std::string head(int style) { return "<Z S" + std::to_string(style) + " >"; }

// Formatted text: a title, justified body text with font changes, special
// characters and double blanks, a bullet list and a numbered list, and a
// second page linked from the first.
inline void buildTextStyles(TAEHset& doc) {
  plainStyleZero(doc, "Arial");
  const int title = addStyle(doc, "Titolo", "Arial", 20, 1, 2, 0, 0x804020);
  const int body = addStyle(doc, "Corpo", "Times New Roman", 12, 0, 3, 0, 0);
  const int bullet = addStyle(doc, "Elenco", "Arial", 11, 0, 0, 10, 0);
  const int numbered = addStyle(doc, "Numerato", "Arial", 11, 0, 0, 6, 0x202020);
  TAEHoggetto* second = addPage(doc, head(title) + "Seconda pagina" + head(body) +
                                         "Un testo breve con la parola ornitorinco.");
  second->SetName("Seconda");
  TAEHoggetto* first = addPage(
      doc, head(title) + "Testo e stili" + head(body) +
               "Un paragrafo giustificato con <Y y1 >grassetto<Y y0 >, <Y y2 >corsivo<Y y0 >, "
               "<Y y4 >sottolineato<Y y0 >, <Y c0000ff >rosso<Y c000000 > e <Y F\"Courier New\" s14 >un altro "
               "carattere<Y F\"Times New Roman\" s12 >. Caratteri speciali: caff\xE8, citt\xE0, 5 < 7 & 9 > 3, "
               "\"virgolette\"  e due  spazi." +
               head(bullet) + "Primo punto" + head(bullet) + "Secondo punto" + head(numbered) + "Uno" +
               head(numbered) + "Due" + head(body) + "Vai alla " + marker(second->GetRef()) + "seconda pagina<%>.");
  first->SetName("Testo e stili");
}

// A special link of the subtype, to the page when one is given, opened in
// the window mode with the window name.
inline TAEHoggetto* addSpecialLink(TAEHset& doc, int subtype, const TAEHoggetto* target, int mode,
                                   const char* window = "") {
  TAEHoggetto* link = addObject(doc, TOggettiHel::speclink, subtype);
  auto& r = link->Record();
  r.setI32(rec::speclink::Anchor, -1);
  r.setI32(rec::speclink::Target, target ? target->GetRef() : -1);
  r.setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
  r.setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, window);
  return link;
}

// Every kind of link: to a page, to a web address, to a file carried in the
// document, and the special links (same window, named window, pop-up, new
// window, anchor, close window, keyword search, previous and next page,
// add to cart, print).
inline void buildLinks(TAEHset& doc) {
  plainStyleZero(doc, "Arial");
  TAEHoggetto* target = addPage(doc, "<Z S0 >Pagina di arrivo con la parola destinazione.");
  target->SetName("Arrivo");
  TAEHoggetto* popup = addPage(doc, "<Z S0 >Una finestra a comparsa.");
  popup->SetName("Comparsa");

  TAEHoggetto* web = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "https://example.org/percorso?a=1&b=2"));
  TAEHoggetto* file = addObject(doc, TOggettiHel::genLink);
  file->SetName("Listino");
  file->SetFileName("Listino Prezzi.txt");
  file->SetContent(QByteArray("Listino dei prezzi\n"));

  std::string text = "<Z S0 >Collegamenti di ogni tipo." + std::string("<Z S0 >") + marker(target->GetRef()) +
                     "Alla pagina di arrivo<%>" + "<Z S0 >" + marker(web->GetRef()) + "A un indirizzo web<%>" +
                     "<Z S0 >" + marker(file->GetRef()) + "A un file<%>";
  const struct {
    int subtype;
    const TAEHoggetto* target;
    int mode;
    const char* window;
    const char* caption;
  } specials[] = {
      {1, target, 0, "", "Stessa finestra"},      {1, popup, 1, "laterale", "Finestra con nome"},
      {1, popup, 2, "comparsa", "Finestra a comparsa"}, {1, target, 3, "", "Nuova finestra"},
      {1, target, 5, "", "Collegamento semplice"}, {2, nullptr, 0, "comparsa", "Chiudi finestra"},
      {3, nullptr, 0, "", "Cerca"},                {4, nullptr, 0, "", "Pagina precedente"},
      {5, nullptr, 0, "", "Pagina successiva"},    {7, nullptr, 0, "", "Aggiungi al carrello"},
      {8, nullptr, 0, "", "Stampa"},
  };
  for (const auto& special : specials) {
    TAEHoggetto* link = addSpecialLink(doc, special.subtype, special.target, special.mode, special.window);
    text += "<Z S0 >" + marker(link->GetRef()) + special.caption + "<%>";
  }
  TAEHoggetto* home = addPage(doc, text);
  home->SetName("Collegamenti");
}

// A page shown in a layout of two frames: an index on the left, the page on
// the right.
inline void buildFrames(TAEHset& doc) {
  plainStyleZero(doc, "Arial");
  TAEHoggetto* main = addPage(doc, "<Z S0 >La pagina principale dentro la cornice destra.");
  main->SetName("Principale");
  TAEHoggetto* index = addPage(doc, "<Z S0 >Indice" + std::string("<Z S0 >") + marker(main->GetRef()) +
                                        "Principale<%>");
  index->SetName("Indice");

  TFrameRecord rootRecord = NewFrameRecord(1);
  rootRecord.SetName("Pag0");
  rootRecord.SetPosition(0);
  TFrameRecord leftRecord = NewFrameRecord(2);
  leftRecord.SetName("sinistra");
  leftRecord.SetPosition(1);
  leftRecord.SetSizePercent(30);
  leftRecord.SetPageRef(index->GetRef());
  TFrameRecord rightRecord = NewFrameRecord(3);
  rightRecord.SetName("destra");
  rightRecord.SetPosition(5);
  rightRecord.SetSizeKind(FrameSizeKind::Rest);
  rightRecord.SetPageRef(main->GetRef());
  FrameNode root{rootRecord, {}};
  root.SubFrames = {FrameNode{leftRecord, {}}, FrameNode{rightRecord, {}}};

  TAEHoggetto* map = addObject(doc, TOggettiHel::mappaFrame);
  map->SetName("Due colonne");
  map->Record().setI32(rec::framemap::FrameRecordSize, 58);
  map->SetContent(FrameRecordsBytes(root));
  main->Record().setI32(rec::page::FrameMap, map->Index());
}

} // namespace sitedocs
