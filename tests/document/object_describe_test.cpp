// The descriptions that lists and hints show for objects.

#include "document/document_access.h"
#include "document/page_object.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture for the descriptions. The tests build objects in one small document and compare the
// result of Describe with the full text. Many descriptions have two parts split by "|", a short
// one and a longer one; where there is no bar, one text stands for both. The document is made anew
// for each test, so indexes start from 0 again.
class Describe : public ::testing::Test {
 protected:
  // "Indice" is the second page on purpose. Its index is 1, which appears as "(1)" and "@1" in the
  // expected texts; with index 0 a number that was never filled in could pass unnoticed.
  void SetUp() override {
    add(TOggettiHel::testoHtml, -1, "Copertina");
    index = add(TOggettiHel::testoHtml, -1, "Indice");
  }

  // Pages need the derived class, other kinds the base class. A negative subtype keeps the one the
  // defaults give; otherwise it is set after InitDefaults, which could overwrite it. The object
  // passes to the document and the pointer stays usable as long as the document lives.
  TAEHoggetto* add(TOggettiHel kind, int subtype = -1, const std::string& name = {}) {
    std::unique_ptr<TAEHoggetto> o(kind == TOggettiHel::testoHtml ? new TAEHtesto : new TAEHoggetto);
    o->SetKind(kind);
    o->SetDocument(&doc);
    o->Clear();
    o->InitDefaults();
    if (subtype >= 0) o->SetSubtype(subtype);
    // A fresh record leaves some name fields unset (0xFF): give every object its name.
    o->SetName(name);
    return TAEHoggetto::RegisterInSet(std::move(o));
  }

  // An empty window name leaves the record field as it is. For content the test is isNull, not
  // isEmpty: the default argument is a null array and leaves the object without content, while an
  // empty but non-null array would still be set.
  TAEHoggetto* link(int subtype, const std::string& windowName = {}, const QByteArray& content = {}) {
    TAEHoggetto* o = add(TOggettiHel::speclink, subtype);
    if (!windowName.empty()) o->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, windowName);
    if (!content.isNull()) o->SetContent(content);
    return o;
  }

  // A page link to "Indice" (page 1) in the given mode.
  TAEHoggetto* pageLink(int mode, int scope = 0, const std::string& windowName = {}, int anchor = -1) {
    TAEHoggetto* o = link(1, windowName);
    // Stores the page's reference, not its index. A test that wants a broken link overwrites this
    // field afterwards.
    o->Record().setI32(rec::speclink::Target, index->GetRef());
    o->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
    // Scope 0 reads as "la pagina singola" and 1 as "l'insieme cornici" in the expected texts. An
    // anchor of -1 means none; 2 shows up as "#a2".
    o->Record().setU8(rec::speclink::WindowTarget, static_cast<std::uint8_t>(scope));
    o->Record().setI32(rec::speclink::Anchor, anchor);
    return o;
  }

  // The value is stored whether or not it is to be shown. For text and file boxes the flag
  // decides: "Mario" appears as "(Mario)" only with it. Invisible elements and radio buttons show
  // their value without the flag.
  TAEHoggetto* field(TOggettiHel kind, int subtype, const std::string& name, const std::string& value = {},
                     bool initial = false) {
    TAEHoggetto* o = add(kind, subtype, name);
    o->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, value);
    o->Record().setU8(rec::field::StatInitial, initial ? 1 : 0);
    return o;
  }

  struct Case {
    const char* name;
    // A function and not a finished object, so the object is built when its case is checked.
    // References taken inside it are then read after the setup is complete.
    std::function<TAEHoggetto*()> build;
    std::string expected;
  };

  // Uses EXPECT, so one wrong text does not hide the cases after it. The objects stay in the
  // document from case to case, which means later ones get higher indexes; expected texts with a
  // number must refer to objects made before the table.
  void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.build()->Describe(), c.expected) << c.name;
  }

  // Must come before the reference below: members are initialised in the order they are declared,
  // and the reference is bound to what this handle owns.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* index = nullptr;
};

} // namespace

TEST_F(Describe, SpecialLinks) {
  // The mode picks the wording for page links, the subtype for the others. A few results are not
  // obvious: a mode above 7 gives the bare error word, the window name "_ShowPrint" is left out of
  // the text, and in the plug-in case the part from the first "$$" to the last is removed, so
  // "a$$qorv-heads$$b" reads "ab".
  const std::vector<Case> cases = {
      {"replace the current frame", [&] { return pageLink(0); },
       "Indice|Qui si sostituisci la cornice corrente con la pagina singola: Indice @1"},
      {"replace a named frame", [&] { return pageLink(1, 1, "main"); },
       "Indice|Qui si sostituisci la cornice \"main\" con l'insieme cornici: Indice @1"},
      {"separate window", [&] { return pageLink(2, 0, "w"); },
       "Indice|Qui si crea in finestra separata \"w\"  la pagina singola: Indice @1"},
      {"mouse-over popup", [&] { return pageLink(7, 0, "pop"); },
       "Indice|Qui si crea in mouseover popup \"pop\"  la pagina singola: Indice @1"},
      {"jump to", [&] { return pageLink(5, 1, {}, 2); },
       "Indice|Qui si salta al l'insieme cornici: Indice #a2 @1"},
      {"anchor of the current page", [&] { return pageLink(6, 0, {}, 3); },
       "Indice|Qui si salta all'interno della pagina corrente, all'ancora:  #a3 @1"},
      {"target that cannot be found", [&] {
         TAEHoggetto* o = pageLink(4, 0, "p");
         // No object in this document has this reference. The rest of the sentence is still built,
         // with the error word standing where the title would be in both parts.
         o->Record().setI32(rec::speclink::Target, 0x00000055);
         return o;
       }, "Errore|Qui si crea in popup \"p\"  la pagina singola: Errore"},
      {"mode above 7", [&] { return pageLink(8); }, "Errore"},
      {"close a window", [&] { return link(2, "aiuto"); }, "Chiudi finestra: aiuto|Chiudi finestra: aiuto"},
      {"keywords window", [&] { return link(3); }, "Parole chiave|Collegamento a: finestra parole chiave"},
      {"previous page", [&] { return link(4); }, "pagina precedente|Collegamento a: pagina precedente"},
      {"next page", [&] { return link(5); }, "pagina successiva|Collegamento a: pagina successiva"},
      {"auto import", [&] { return link(6, {}, "cap2.htm"); }, "cap2.htm|Auto import:cap2.htm"},
      {"auto import without content", [&] { return link(6); }, "Auto import"},
      {"shopping cart", [&] { return link(7, {}, "art 12"); },
       "Aggiungi nel carrello della spesa: art 12|Aggiungi nel carrello della spesa: art 12"},
      {"print the frame", [&] { return link(8); },
       "Stampa la corrente cornice/frame/finestra.|Stampa la corrente cornice/frame/finestra."},
      {"print a named frame", [&] { return link(9, "corpo"); },
       "Stampa la cornice/frame: corpo|Stampa la cornice/frame: corpo"},
      {"print preview", [&] { return link(9, "_ShowPrint"); }, "Stampa la cornice/frame: "},
      {"plug-in", [&] { return link(10, {}, "a$$qorv-heads$$b"); },
       "Collegamento \"plugin\": ab|Collegamento \"plugin\": ab"},
      {"attribute text appended", [&] {
         TAEHoggetto* o = link(4);
         // The text of an attribute block begins after four bytes. It is appended below a dashed
         // line, here 13 characters of it.
         o->SetAttrBlock(QByteArray(4, '\0') + "target=\"_top\"");
         return o;
       }, "pagina precedente|Collegamento a: pagina precedente\r\n----------\r\ntarget=\"_top\""},
      {"attribute block of five bytes is not shown", [&] {
         TAEHoggetto* o = link(4);
         // Four bytes and a single character make five, which counts as no text: the dashed line
         // is left out too.
         o->SetAttrBlock(QByteArray(4, '\0') + "x");
         return o;
       }, "pagina precedente|Collegamento a: pagina precedente"},
      {"deleted", [&] { return link(0); }, "Non definito."},
  };
  check(cases);
}

// A page-local reference means something only within its page instance. The same record is
// described twice, once as an object of the instance and once as an object of the document, and
// only the first finds the target.
TEST_F(Describe, PageLinkResolvesItsTargetInItsPageInstance) {
  TAEHtesto instance;
  instance.SetDocument(&doc);
  auto web = std::make_unique<TAEHoggetto>();
  web->SetKind(TOggettiHel::internetLink);
  web->SetDocument(&doc);
  web->Clear();
  web->InitDefaults();
  web->SetName("http://example.org");
  const ObjectRef local = instance.AddLocalObject(std::move(web));
  // The first local object gets number 0 under the kind byte 0x6F, which fills the top byte of the
  // reference. The "@0" in the text below comes from the same number.
  ASSERT_EQ(local, 0x6F000000);

  auto owned = std::make_unique<TAEHoggetto>();
  // Kept before the ownership moves to the page instance, which then holds the object for the rest
  // of the test.
  TAEHoggetto* spec = owned.get();
  spec->SetKind(TOggettiHel::speclink);
  spec->SetDocument(&doc);
  spec->Clear();
  spec->InitDefaults();
  spec->Record().setI32(rec::speclink::Target, local);
  spec->Record().setU8(rec::speclink::Mode, 3);
  spec->Record().setU8(rec::speclink::WindowTarget, 1);
  // Has to happen before Describe: belonging to the instance is what lets the link look up its
  // local target.
  instance.AddLocalObject(std::move(owned));
  EXPECT_EQ(spec->Describe(),
            "http://example.org|Qui si crea nuovo browser \"Qo\"  l'insieme cornici: http://example.org @0");
  // The document alone does not know page-local references.
  TAEHoggetto* registered = add(TOggettiHel::speclink, 1);
  // Copies the whole record, target included, so the two links differ just in where they live.
  registered->Record() = spec->Record();
  EXPECT_EQ(registered->Describe(), "Errore|Qui si crea nuovo browser \"Qo\"  l'insieme cornici: Errore");
}

TEST_F(Describe, LinksFilesAndMarkers) {
  TAEHoggetto* picture = add(TOggettiHel::immagine, -1, "logo");
  QTemporaryDir dir;
  // The document needs a file name for the hypertext links. A link to this same name is recognised
  // as pointing into the document, so page 1 is shown by its title, "Indice". For "altro.aeh" the
  // page stays a number, and the bare file name is completed with the folder set here.
  aeh::SetAEHFileNameField(doc, dir.filePath("guida.aeh"));
  const std::vector<Case> cases = {
      {"page", [&] { return index; }, "Indice|Collegamento a: Indice (1)"},
      {"e-mail", [&] { return add(TOggettiHel::internetLink, 8, "mailto:info@esempio.it"); },
       "info@esempio.it|Collegamento a e-mail: info@esempio.it"},
      {"program", [&] { return add(TOggettiHel::internetLink, 4, "prog:calc.exe"); }, "prog:calc.exe"},
      {"program to run", [&] { return add(TOggettiHel::internetLink, 4, "RUN:x.exe"); }, "RUN:x.exe"},
      {"web address", [&] { return add(TOggettiHel::internetLink, 7, "http://esempio.it"); },
       "http://esempio.it|Collegamento a: http://esempio.it"},
      {"page of this hypertext shows its title",
       [&] { return add(TOggettiHel::internetLink, 6, "oxel://" + dir.filePath("guida.aeh").toStdString() + "|1"); },
       "guida.aeh Pag.:Indice|Collegamento a ipertesto: " + dir.filePath("guida.aeh").toStdString() + " Pag.:Indice"},
      {"page of another hypertext shows its number", [&] { return add(TOggettiHel::internetLink, 6, "oxel://altro.aeh|7"); },
       "altro.aeh Pag.:7|Collegamento a ipertesto: " + dir.filePath("altro.aeh").toStdString() + " Pag.:7"},
      {"file", [&] { return add(TOggettiHel::genLink, -1, "docs\\manuale.pdf"); },
       "manuale.pdf|Collegamento a file: manuale.pdf"},
      {"picture", [&] { return picture; }, "logo"},
      {"prototype", [&] { return add(TOggettiHel::custom, -1, "Menu"); }, "Menu|Custom  Menu"},
      {"frame layout keeps its name", [&] { return add(TOggettiHel::mappaFrame, -1, "Tre colonne"); }, "Tre colonne"},
      {"anchor", [&] {
         TAEHoggetto* o = add(TOggettiHel::shortObj, 14);
         // A plain number for anchors and catalogue pages, but a reference for the subtypes that
         // stand for another object. The same record field serves both, and the subtype decides
         // how it is read.
         o->Record().setI32(rec::shortobj::Number, 7);
         return o;
       }, "Ancora: a7"},
      {"catalogue page", [&] {
         TAEHoggetto* o = add(TOggettiHel::shortObj, 15);
         o->Record().setI32(rec::shortobj::Number, 3);
         return o;
       }, "Collegamento a pagina di catalogo: 3"},
      {"reference to a page", [&] {
         TAEHoggetto* o = add(TOggettiHel::shortObj, 13);
         o->Record().setI32(rec::shortobj::Number, index->GetRef());
         return o;
       }, "Indice|Collegamento a: Indice (1)"},
      {"reference to itself", [&] {
         TAEHoggetto* o = add(TOggettiHel::shortObj, 13);
         // An object that refers to itself must not describe itself without end. It gives an empty
         // text.
         o->Record().setI32(rec::shortobj::Number, o->GetRef());
         return o;
       }, ""},
      {"picture placeholder", [&] {
         TAEHoggetto* o = add(TOggettiHel::shortObj, 21);
         o->Record().setI32(rec::shortobj::Number, picture->GetRef());
         return o;
       }, "Riferimento a immagine: logo"},
      {"page text placeholder in the code page", [&] {
         TAEHoggetto* o = add(TOggettiHel::shortObj, 23);
         // The expected text has the single byte E0 for the accented letter. Descriptions are in
         // the document's code page, where UTF-8 would take two bytes.
         o->Record().setI32(rec::shortobj::Number, index->GetRef());
         return o;
       }, "Qui verr\xE0 riportato tutto il testo della pagina: Indice"},
      {"parameters", [&] {
         TAEHoggetto* o = add(TOggettiHel::shortObj, 27);
         o->SetContent("a=1");
         return o;
       }, "Parametri: a=1"},
      {"file marker without content", [&] {
         TAEHoggetto* o = add(TOggettiHel::shortObj, 28);
         // Without content there is no file name to show, so the number is given with a "#" in
         // front.
         o->Record().setI32(rec::shortobj::Number, 5);
         return o;
       }, "File: #5"},
  };
  check(cases);
}

// Two objects that refer to each other form a loop that a check for self-reference does not catch.
// Describe has to limit how deep it follows references, or this test would run out of stack.
TEST_F(Describe, ReferencesThatPointAtEachOtherEnd) {
  TAEHoggetto* a = add(TOggettiHel::shortObj, 13);
  TAEHoggetto* b = add(TOggettiHel::bottoneCGI, 1);
  // The loop can be closed only once both objects are registered, because each needs the reference
  // of the other.
  a->Record().setI32(rec::shortobj::Number, b->GetRef());
  b->Record().setI32(rec::field::ButtonTarget, a->GetRef());
  // Each description follows the other a few steps, then stops.
  const std::string text = a->Describe();
  // rfind with position 0 looks at the start of the text alone. The button has a target, so its
  // text begins with the target's description and not with its own word.
  EXPECT_EQ(text.rfind("Pulsante", 0), std::string::npos);
  // A pass through the button adds " di immissione" at the end. Two in a row show that the loop
  // was followed more than once before it stopped, so the limit is on depth and does not cut at
  // the first repeat.
  EXPECT_NE(text.find(" di immissione di immissione"), std::string::npos);
}

TEST_F(Describe, FormFieldsButtonsAndMedia) {
  // The sound and the prototype are registered before the table because media objects name them by
  // reference. The description takes the last part of the path, "sigla.wav", even with a backslash
  // as separator.
  TAEHoggetto* sound = add(TOggettiHel::genLink, -1, "audio\\sigla.wav");
  TAEHoggetto* proto = add(TOggettiHel::custom, -1, "Galleria");
  const std::vector<Case> cases = {
      {"text box", [&] { return field(TOggettiHel::inputStat, 1, "nome", "Mario"); }, "Casella: nome"},
      {"text box with initial value", [&] { return field(TOggettiHel::inputStat, 1, "nome", "Mario", true); },
       "Casella: nome\r\n(Mario)"},
      {"password box", [&] { return field(TOggettiHel::inputStat, 2, "pw"); }, "Casella password: pw"},
      {"file box", [&] { return field(TOggettiHel::inputStat, 3, "f", "c:\\x", true); }, "Casella file: f\r\n(c:\\x)"},
      {"memo", [&] { return field(TOggettiHel::inputStat, 4, "note"); }, "Box di testo: note"},
      // The value runs to the memo fields at 177: a long one is described whole.
      {"hidden field with a long value",
       [&] { return field(TOggettiHel::inputStat, 5, "k", "https://www.esempio.it/ordini/conferma"); },
       "Elemento invisibile: k\r\n(https://www.esempio.it/ordini/conferma)"},
      {"invisible element", [&] { return field(TOggettiHel::inputStat, 5, "id", "42"); },
       "Elemento invisibile: id\r\n(42)"},
      {"radio button", [&] { return field(TOggettiHel::inputStat, 6, "scelta", "si"); },
       "Pulsante radio: scelta\r\n(si)"},
      {"check box", [&] { return field(TOggettiHel::inputStat, 7, "ok"); }, "Check box: ok"},
      {"list", [&] { return field(TOggettiHel::inputStat, 8, "l"); }, "Lista: l"},
      {"combo box", [&] { return field(TOggettiHel::inputStat, 9, "c"); }, "Combo box: c"},
      {"field with attributes", [&] {
         TAEHoggetto* o = field(TOggettiHel::inputStat, 7, "ok");
         // Set by name here, not as a raw block, and shown as checked="1" below the dashed line.
         o->SetAttribute("checked", "1");
         return o;
       }, "Check box: ok\r\n----------\r\nchecked=\"1\""},
      {"dynamic box", [&] { return field(TOggettiHel::inputDin, 1, "d"); }, "Casella din: d"},
      {"live list", [&] { return field(TOggettiHel::inputDin, 11, "v"); }, "Lista viva server side"},
      {"server HTML", [&] { return field(TOggettiHel::inputDin, 12, "h"); }, "HTML server side"},
      {"submit button", [&] { return add(TOggettiHel::bottoneCGI, 1, "invia"); }, "Pulsante di immissione: invia"},
      {"reset button", [&] { return add(TOggettiHel::bottoneCGI, 3); }, "Pulsante di cancellazione dati"},
      {"reset button with mark", [&] { return add(TOggettiHel::bottoneCGI, 4); },
       "Pulsante di cancellazione dati [C]"},
      {"button with a target", [&] {
         TAEHoggetto* o = add(TOggettiHel::bottoneCGI, 1, "vai");
         // With a target the button takes over the target's whole description, bar included, and
         // puts its own wording behind it. Without one it starts with "Pulsante".
         o->Record().setI32(rec::field::ButtonTarget, index->GetRef());
         return o;
       }, "Indice|Collegamento a: Indice (1) di immissione: vai"},
      {"form start", [&] { return add(TOggettiHel::inizioForm, 1, "ordine"); }, "Inizio form: ordine"},
      {"sound", [&] {
         TAEHoggetto* o = add(TOggettiHel::multiMedia, 2);
         o->Record().setI32(rec::media::Object, sound->GetRef());
         return o;
       }, "Suono: \r\n(sigla.wav)"},
      {"video without its file", [&] { return add(TOggettiHel::multiMedia, 3); }, "Video: "},
      {"embedded object", [&] {
         TAEHoggetto* o = add(TOggettiHel::multiMedia, 5);
         // For embedded objects the attribute text is the main thing to show, so it follows on the
         // next line without the dashed line used elsewhere.
         o->SetAttrBlock(QByteArray(4, '\0') + "<applet>");
         return o;
       }, "Java / ActiveX / Embed: \r\n<applet>"},
      {"prototype item", [&] {
         TAEHoggetto* o = add(TOggettiHel::multiMedia, 6);
         o->Record().setI32(rec::media::Object, proto->GetRef());
         return o;
       }, "Custom \r\n(Galleria)"},
  };
  check(cases);
}
