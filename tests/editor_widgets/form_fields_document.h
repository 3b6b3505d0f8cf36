/*
 * Fills a document with one form page holding form fields, and a second page shown by the form's
 * floating frame. Pages and fields are added to the document first, and their references are then
 * written into text and records. This fixes the order: the form page starts almost empty, the
 * inner page links back to it, the fields follow, and the form's real text, which embeds them all,
 * is set last.
 */
#pragma once
// The document of tests/fixtures/form_fields.aeh: a form page with every kind
// of form field and a floating frame that shows a second page. The fixture
// is written by our own writer from this description; set
// QUILLORY_WRITE_FIXTURES=1 when running FormFieldsFixture.* to write it
// again.

#include "box_widget_fixtures.h"
#include "document/record_layout.h"

#include <string>

namespace formdoc {

using boxwfx::addPage;
using boxwfx::marker;

// A registered field of that kind and subtype, its record zeroed past the
// subtype.
inline TAEHoggetto* field(TAEHset& doc, int subtype, const std::string& name,
                          TOggettiHel kind = TOggettiHel::inputStat) {
  return pagefixtures::addFormObject(doc, kind, subtype, name);
}

inline std::string embed(const TAEHoggetto* object) { return marker(object->GetRef()); }

inline void build(TAEHset& doc) {
  // Changes the record of paragraph style 0 in place, so the document must already hold that
  // style.
  auto& style = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::stileParagrafo), 0)->Record();
  style.setStr(rec::style::FontName, rec::style::FontNameCapacity, "Arial");
  style.setI16(rec::style::FontSize, 10);
  style.setI16(rec::style::TopMargin, 4);
  style.setI16(rec::style::BottomMargin, 4);

  TAEHoggetto* form = addPage(doc, "<Z S0 >");
  form->SetName("Modulo");
  // Needs the form's reference for its link, so the form page must exist by now. The accented
  // letter is a single byte, and the space after it ends the hex escape, which would otherwise
  // take in a following hex digit.
  TAEHoggetto* inside = addPage(
      doc, "<Z S0 ><Y c802040 s12 y1 >Pagina nella cornice<Z S0 >Questa pagina \xE8 mostrata dentro il modulo, "
           "con un " + embed(form) + "collegamento<%> che torna al modulo.");
  inside->SetName("Interna");

  TAEHoggetto* name = field(doc, 1, "nome");
  name->Record().setU8(rec::field::StatSize, 20);
  name->Record().setU8(rec::field::StatInitial, 1);
  name->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "Mario Rossi");
  TAEHoggetto* password = field(doc, 2, "chiave");
  password->Record().setU8(rec::field::StatSize, 12);
  TAEHoggetto* file = field(doc, 3, "allegato");
  file->Record().setU8(rec::field::StatSize, 24);
  TAEHoggetto* male = field(doc, 6, "sesso");
  male->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "M");
  male->Record().setU8(rec::field::StatChecked, 1);
  // Shares its name with the field before it and differs by value, F against M; only M is set
  // checked.
  TAEHoggetto* female = field(doc, 6, "sesso");
  female->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "F");
  TAEHoggetto* news = field(doc, 7, "notizie");
  news->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "si");
  news->Record().setU8(rec::field::StatChecked, 1);
  TAEHoggetto* notes = field(doc, 4, "note");
  notes->Record().setU8(rec::field::StatMemoColumns, 36);
  notes->Record().setU8(rec::field::StatMemoRows, 4);
  notes->Record().setU8(rec::field::StatInitial, 1);
  notes->SetContent(QByteArray("Scrivete qui le vostre note.\r\nAnche su pi\xF9 righe."));
  TAEHoggetto* colour = field(doc, 9, "colore");
  colour->Record().setU8(rec::field::StatSize, 14);
  // Each item takes three lines: text, value, then s or n. Verde, with value v, is the one marked
  // s here.
  colour->SetContent(QByteArray("Rosso\nr\nn\nVerde\nv\ns\nBlu\nb\nn\n"));
  TAEHoggetto* town = field(doc, 8, "citta");
  town->Record().setU8(rec::field::StatSize, 4);
  town->Record().setU8(rec::field::StatMultiple, 1);
  // Same three-line items, five of them against a StatSize of 4. Roma and Napoli both carry s,
  // which goes with StatMultiple set to 1.
  town->SetContent(QByteArray("Roma\nRM\ns\nMilano\nMI\nn\nNapoli\nNA\ns\nTorino\nTO\nn\nBari\nBA\nn\n"));
  // Subtype 2 again, as for the password, but under another kind: the number has to be read
  // together with the kind.
  TAEHoggetto* server = field(doc, 2, "risposta", TOggettiHel::inputDin);
  server->Record().setU8(rec::field::StatMemoColumns, 36);
  server->Record().setU8(rec::field::StatMemoRows, 2);
  TAEHoggetto* floating = field(doc, 18, "cornice");
  // Holds the inner page's reference, not its index, so that page must be in the document first.
  floating->Record().setI32(rec::field::StatFloatingPage, inside->GetRef());
  floating->Record().setI16(rec::field::FloatWidth, 340);
  floating->Record().setI16(rec::field::FloatHeight, 110);
  floating->Record().setU8(rec::field::FloatScrolling, 1);
  floating->Record().setU8(rec::field::FloatMarginHeight, 2);
  floating->Record().setU8(rec::field::FloatMarginWidth, 2);
  floating->Record().setI32(rec::field::FloatMarginColor, 0x808080);

  const std::string text =
      "<Z S0 ><Y c802040 s14 y1 >Modulo di iscrizione"
      "<Z S0 >Nome: " + embed(name) + "  Password: " + embed(password) +
      "<Z S0 >Allegato: " + embed(file) +
      "<Z S0 >Sesso: " + embed(male) + " M   " + embed(female) + " F     " + embed(news) +
      " Iscrivetemi alle notizie"
      "<Z S0 >Note:<Z S0 >" + embed(notes) +
      "<Z S0 >Colore: " + embed(colour) + "   Citt\xE0: " + embed(town) +
      "<Z S0 >Risposta del server:<Z S0 >" + embed(server) +
      "<Z S0 >Un'altra pagina in una cornice libera:<Z S0 >" + embed(floating);
  // Replaces the form's starting text and ends it with one explicit zero byte.
  form->SetContent(QByteArray::fromStdString(text) + QByteArray(1, '\0'));
}

} // namespace formdoc
