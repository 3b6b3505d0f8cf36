/*
 * Fills an empty-handed document set with one page, so that the look test and the fixture writer
 * work from the same description. The two helpers each make one object and hand back a pointer to
 * it; build sets up the base style, creates the page and its objects, and only then joins them
 * into the page text. An object shows on the page through its place in that text.
 */
#pragma once
// The document of tests/fixtures/form_buttons.aeh: a page with markers (a
// note, HTML code, an anchor, placeholders of a prototype) and a form whose
// start, hidden field and server-side list show as markers, with text
// buttons that submit and reset it. The fixture is written by our own writer
// from this description; set QUILLORY_WRITE_FIXTURES=1 when running
// FormButtonsFixture.* to write it again.

#include "form_fields_document.h"

namespace buttondoc {

using formdoc::embed;
using formdoc::field;

// The set takes ownership through the move, so the returned pointer is only for further edits.
// Subtype and number are written after Clear and InitDefaults, so that neither can overwrite them.
inline TAEHoggetto* shortObj(TAEHset& doc, int subtype, std::int32_t number = 0) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(TOggettiHel::shortObj);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  object->SetSubtype(subtype);
  object->Record().setI32(rec::shortobj::Number, number);
  return TAEHoggetto::RegisterInSet(std::move(object));
}

// The caption goes into StatValue, the slot that holds the value sent by the hidden field and the
// check box in build.
inline TAEHoggetto* button(TAEHset& doc, int subtype, const std::string& name, const std::string& caption) {
  TAEHoggetto* b = field(doc, subtype, name, TOggettiHel::bottoneCGI);
  b->Record().setStr(rec::field::StatValue, 79, caption);
  b->Record().setI32(rec::field::ButtonPicture, -1);
  b->Record().setI32(rec::field::ButtonTarget, -1);
  return b;
}

// Needs a set that already holds a paragraph style at index 0, since its record is changed in
// place.
inline void build(TAEHset& doc) {
  auto& style = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::stileParagrafo), 0)->Record();
  style.setStr(rec::style::FontName, rec::style::FontNameCapacity, "Arial");
  style.setI16(rec::style::FontSize, 10);
  style.setI16(rec::style::TopMargin, 4);
  style.setI16(rec::style::BottomMargin, 4);

  TAEHoggetto* page = boxwfx::addPage(doc, "<Z S0 >");
  page->SetName("Pulsanti");
  // The look test expects nine markers: these five, the two form starts, the hidden field and the
  // server-side list.
  TAEHoggetto* note = shortObj(doc, 10);
  note->SetContent(QByteArray("Ricordarsi di aggiornare i prezzi."));
  TAEHoggetto* html = shortObj(doc, 11);
  TAEHoggetto* anchor = shortObj(doc, 14, 1);
  TAEHoggetto* picture = shortObj(doc, 21);
  TAEHoggetto* parameters = shortObj(doc, 27);

  TAEHoggetto* form = field(doc, 1, "http://www.example.it/cerca", TOggettiHel::inizioForm);
  TAEHoggetto* hidden = field(doc, 5, "origine");
  hidden->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "catalogo");
  TAEHoggetto* words = field(doc, 1, "parole");
  words->Record().setU8(rec::field::StatSize, 24);
  TAEHoggetto* exact = field(doc, 7, "esatte");
  exact->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "si");
  TAEHoggetto* server = field(doc, 11, "risultati", TOggettiHel::inputDin);
  TAEHoggetto* search = button(doc, 1, "go", "Cerca");
  TAEHoggetto* reset = button(doc, 4, "", "Cancella");

  // A subtype counts only together with its kind: 4 is a form start here, a memo on the next line
  // and a button in reset.
  TAEHoggetto* mail = field(doc, 4, "mailto:ufficio@example.it", TOggettiHel::inizioForm);
  TAEHoggetto* message = field(doc, 4, "messaggio");
  message->Record().setU8(rec::field::StatMemoColumns, 30);
  message->Record().setU8(rec::field::StatMemoRows, 3);
  TAEHoggetto* send = button(doc, 2, "", "Invia per email");

  // Page order comes from this text, not from creation: the anchor is made third but embedded
  // first.
  const std::string text =
      "<Z S0 ><Y c802040 s14 y1 >Pulsanti e segnaposto" + embed(anchor) +
      "<Z S0 >Una nota " + embed(note) + " e del codice HTML " + embed(html) +
      " restano nel testo mentre si scrive." +
      "<Z S0 >Segnaposto del prototipo: " + embed(picture) + " " + embed(parameters) +
      "<Z S0 >" + embed(form) + embed(hidden) + "Cerca: " + embed(words) + "  " + embed(exact) +
      " parole esatte " + embed(server) +
      "<Z S0 >" + embed(search) + "  " + embed(reset) +
      "<Z S0 >" + embed(mail) + "Scriveteci:<Z S0 >" + embed(message) +
      "<Z S0 >" + embed(send);
  // The added zero byte counts in the stored length, so 100 bytes of text are stored as 101.
  page->SetContent(QByteArray::fromStdString(text) + QByteArray(1, '\0'));
}

} // namespace buttondoc
