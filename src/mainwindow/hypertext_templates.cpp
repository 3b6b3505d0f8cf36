/*
 * Builds a few ready-made Italian hypertexts and saves each one as a document in a folder the
 * caller names. Their titles, paragraphs and way of linking sit in a constant table; buildTemplate
 * turns one row of it into pages of a fresh document, and writeInto stores the result. The page
 * text is markup put together as a string: heading, paragraphs, then a line of links. Since a link
 * needs its target's reference, the pages of a document must all exist before the text of the
 * first is composed.
 */
#include "mainwindow/hypertext_templates.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "mainwindow/built_documents.h"

#include <string>
#include <vector>

namespace {

using namespace built_documents;

// A page of a template: its title and its paragraphs.
struct TemplatePage {
  const char* title;
  std::vector<const char*> paragraphs;
};

struct Template {
  const char* fileName;
  const char* title;
  // How each page reaches the others: a bar of links to every page (a site),
  // or the next page and the first (a presentation, a manual).
  bool linkBar;
  std::vector<TemplatePage> pages;
};

const std::vector<Template>& templates() {
  static const std::vector<Template> list{
      {"Sito personale.aeh",
       "Il mio sito",
       true,
       {{"Benvenuti",
         {"Questa è la pagina iniziale del sito: scrivi qui chi sei e che cosa troverà chi legge.",
          "Le altre pagine si raggiungono dalla barra dei collegamenti in fondo a ogni pagina."}},
        {"Chi sono",
         {"Racconta qualcosa di te: il tuo lavoro, i tuoi interessi, dove ti si può trovare.",
          "Con Ctrl+G puoi aggiungere una tua fotografia."}},
        {"Lavori",
         {"Elenca qui i tuoi lavori o i tuoi progetti, uno per paragrafo.",
          "Una tabella (Ctrl+T) tiene in ordine date, titoli e descrizioni."}},
        {"Contatti",
         {"Scrivi qui come ti si può contattare: indirizzo di posta elettronica, telefono, indirizzo.",
          "Seleziona l'indirizzo di posta e collegalo con Ctrl+F5 perché un clic apra il programma di posta."}}}},
      {"Presentazione.aeh",
       "Presentazione",
       false,
       {{"Titolo della presentazione",
         {"Il sottotitolo o il nome di chi presenta.", "Un clic su \"Avanti\" porta alla pagina seguente."}},
        {"Il problema", {"Di che cosa si parla e perché è importante.", "Un punto per paragrafo si legge meglio."}},
        {"La proposta", {"Che cosa proponi, in poche frasi.", "Un'immagine (Ctrl+G) vale più di molte parole."}},
        {"Conclusioni", {"Che cosa deve ricordare chi ha ascoltato.", "Grazie per l'attenzione."}}}},
      {"Manuale.aeh",
       "Manuale",
       false,
       {{"Indice",
         {"Questo manuale è diviso in capitoli: ognuno porta al seguente e all'indice.",
          "Aggiungi un capitolo con Ctrl+Maiusc+N e collegalo da questa pagina con Ctrl+F5."}},
        {"Capitolo 1: per cominciare", {"Che cosa serve prima di cominciare.", "I primi passi, uno alla volta."}},
        {"Capitolo 2: l'uso quotidiano", {"Le operazioni di tutti i giorni.", "Consigli e scorciatoie."}},
        {"Capitolo 3: domande frequenti",
         {"Le domande che si fanno più spesso, ognuna con la sua risposta."}}}},
  };
  return list;
}

// The label is first turned into the document's bytes and then escaped, so characters with a
// meaning in the markup show as text; "<%>" ends the run that linkStart opened.
std::string linkRun(TAEHset& document, ObjectRef target, const char* text) {
  return linkStart(target) + escaped(bytesOf(document, text)) + "<%>";
}

void buildTemplate(TAEHset& document, const Template& model) {
  setTitle(document, model.title);
  std::vector<TAEHoggetto*> pages;
  // pages[i] belongs to model.pages[i] from here on, which both loops below rely on.
  for (const TemplatePage& page : model.pages) pages.push_back(addPage(document, page.title));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string text = heading(document, model.pages[i].title);
    // The text a size larger than the style's, the links below it after an
    // empty line.
    for (const char* line : model.pages[i].paragraphs)
      text += "<Z S0 ><Y s12 >" + escaped(bytesOf(document, line));
    text += "<Z S0 ><Z S0 A2 ><Y s12 >";
    if (model.linkBar) {
      // The bar also holds the page it stands on, so it is the same everywhere: Benvenuti | Chi
      // sono | Lavori | Contatti.
      for (std::size_t j = 0; j < pages.size(); ++j) {
        if (j > 0) text += " | ";
        text += linkRun(document, pages[j]->GetRef(), model.pages[j].title);
      }
    } else {
      // With four pages, page 0 gets just "Avanti", pages 1 and 2 get the first page's title, " |
      // " and "Avanti", and page 3 gets the title alone.
      if (i > 0) text += linkRun(document, pages.front()->GetRef(), model.pages.front().title);
      if (i > 0 && i + 1 < pages.size()) text += " | ";
      if (i + 1 < pages.size()) text += linkRun(document, pages[i + 1]->GetRef(), "Avanti");
    }
    setText(*pages[i], text);
  }
  // front() needs at least one page; a model added to the table without pages would break here.
  setStartPage(document, *pages.front());
}

} // namespace

bool WriteHypertextTemplates(const QString& folder, QString* error) {
  for (const Template& model : templates()) {
    const aeh::DocumentHandle documentHandle = aeh::MakeDocument();
    TAEHset& document = *documentHandle;
    buildTemplate(document, model);
    // The first failure ends the run; templates written before it stay in the folder.
    if (!writeInto(document, folder, QString::fromUtf8(model.fileName), error)) return false;
  }
  return true;
}
