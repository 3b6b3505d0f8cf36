/*
 * Holds the Italian texts of the help and of the presentation and turns them into linked
 * hypertexts on disk. Each builder walks a static table in two passes, first creating a page for
 * each entry and then filling the pages, because links need the references of pages that come
 * later. Table position ties an entry to its page, so reordering a table also changes the chain
 * from page to page. WriteHelpDocuments runs the builders one after the other, each on a document
 * of its own.
 */
#include "mainwindow/help_documents.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "mainwindow/built_documents.h"

#include <QDir>
#include <string>
#include <vector>

namespace {

using namespace built_documents;

// A topic: its title and its paragraphs (Italian, as the reader reads them).
struct Topic {
  // Used as the page's name, as its heading and as the text of the links that lead to it, so one
  // change here reaches all three.
  const char* title;
  // Each string becomes one paragraph of the page. Only the pointers are kept, so the entries
  // should be string literals, which live as long as the program.
  std::vector<const char*> paragraphs;
};

// Built on the first call and then shared by reference, so repeated calls inside the loops below
// copy nothing. The keys and menu names in the texts are plain words, not read from the commands:
// when a shortcut changes, its mention here has to be changed by hand.
const std::vector<Topic>& helpTopics() {
  // The first topic is the tutorial that the first start's word points to
  // ("Premi F1 quindi fai clic su Tutorial..."): a first hypertext in a few
  // steps, each with the keys that do it.
  static const std::vector<Topic> topics{
      {TutorialTopicTitle,
       {"Il tuo primo ipertesto in pochi passi. Avviato senza documento, il programma apre un ipertesto nuovo "
        "con una pagina vuota, \"Senza titolo 1\".",
        "1. Scrivi il testo della prima pagina come in un elaboratore di testi. Ctrl+T inserisce una tabella "
        "(scegli stile, righe e colonne, poi OK): il cursore va nella prima cella, Tab e Maiusc+Tab passano da "
        "una cella all'altra, Tab nell'ultima cella aggiunge una riga.",
        "2. Ctrl+Maiusc+N aggiunge una pagina (\"Nuova pagina vuota\", OK); Ctrl+- e Ctrl++ vanno alla pagina "
        "precedente e alla seguente.",
        "3. Un collegamento: seleziona una parola, premi Ctrl+F5, scegli nell'elenco la pagina di destinazione "
        "e premi OK. Nel lettore e in sola lettura (F11) un clic segue il collegamento; mentre scrivi lo segue F9.",
        "4. Un'immagine: Ctrl+G, \"Sfoglia...\", poi scegli un file GIF, JPEG, PNG o BMP.",
        "5. Ctrl+S salva l'ipertesto come NOME.aeh.",
        "6. Ctrl+E esporta: \"HTML\" scrive un sito nella cartella NOME-sito accanto all'ipertesto (apri "
        "index.htm nel browser); RTF, testo e progetti di guida vanno in cartelle accanto con il nome del formato.",
        "7. \"File > Stampa...\" stampa le pagine elencate (all'inizio quella corrente); la stampa su file "
        "propone NOME.pdf accanto all'ipertesto.",
        "8. \"File > Cd-Rom...\", \"Includi ipertesto corrente\", \"Crea\": l'immagine del CD va nella cartella "
        "NOME-cd accanto all'ipertesto. Il suo install.exe installa la pubblicazione, che poi si apre nel lettore "
        "dal menu dei programmi; lo stesso menu contiene la voce per disinstallarla."}},
      {"Scrivere le pagine",
       {"Un ipertesto è fatto di pagine. Per aggiungerne una scegli \"Nuova pagina...\" dal menu Inserisci "
        "(Ctrl+Maiusc+N) e scrivi il testo direttamente nella pagina.",
        "Il menu Formato cambia il carattere, l'allineamento e gli elenchi; gli stili di paragrafo tengono "
        "uguale l'aspetto di tutte le pagine.",
        "Con il pulsante Edita / Anteprima passi dalla scrittura alla lettura della pagina così come la vedrà "
        "il lettore."}},
      {"Collegamenti",
       {"Seleziona una parola e scegli \"Collegamento...\" (Ctrl+F5) per collegarla a un'altra pagina, a un "
        "indirizzo internet o a un file.",
        "Il collegamento speciale (F5) apre la pagina in una cornice, in una finestra separata o in una "
        "finestra popup, e può anche chiudere finestre, stampare o cercare.",
        "In anteprima un clic sul collegamento lo segue; in modifica lo segue F9, mentre il doppio clic "
        "seleziona la parola per cambiarne il collegamento."}},
      {"Immagini",
       {"\"Immagine/mappa...\" (Ctrl+G) inserisce un'immagine nel punto del cursore; l'album raccoglie tutte "
        "le immagini dell'ipertesto, che così sono salvate una sola volta.",
        "Le zone cliccabili trasformano parti di un'immagine in collegamenti: aggiungile dal menu Immagine.",
        "Le proprietà dell'immagine regolano testo alternativo, bordo, dimensioni e posizione."}},
      {"Esportare",
       {"\"Salva altri formati / esporta pagine...\" (Ctrl+E) trasforma l'ipertesto in un sito HTML, in un "
        "documento RTF, in testo o in un progetto di guida.",
        "Le opzioni di esportazione scelgono i nomi delle pagine, i modelli e il trattamento delle immagini.",
        "Dal menu Anteprima puoi vedere la pagina corrente o tutto l'ipertesto nel browser."}},
      {"Pubblicare",
       {"Un ipertesto esportato come sito si pubblica copiandone la cartella sul server, per esempio via FTP.",
        "Prima di pubblicare controlla l'ortografia (F7) e i collegamenti con l'esplorazione dei collegamenti "
        "del menu Cerca.",
        "Per distribuire l'ipertesto su disco il lettore lo mostra in sola lettura, con le stesse pagine e "
        "gli stessi collegamenti."}},
  };
  return topics;
}

// One slide has a single block of text, where a help topic has a list of paragraphs.
struct Slide {
  const char* title;
  const char* text;
};

// The order here is the order of the show. The closing slide tells the reader to press Stop, so
// new slides belong before it. The list must not become empty, because the presentation takes its
// first page as the start page.
const std::vector<Slide>& slides() {
  static const std::vector<Slide> list{
      {"Benvenuto in Quillory",
       "Con Quillory scrivi ipertesti: pagine collegate tra loro, con testo, immagini, tabelle e suoni."},
      {"Pagine e collegamenti",
       "Scrivi nella pagina come in un elaboratore di testi; seleziona una parola e collegala a un'altra "
       "pagina con Ctrl+F5."},
      {"Immagini e multimedia",
       "Inserisci immagini con Ctrl+G, aggiungi zone cliccabili, suoni e filmati dal menu Inserisci."},
      {"Esporta e pubblica",
       "Quando l'ipertesto è pronto, esportalo come sito HTML o come documento e pubblicalo in rete."},
      {"Buon lavoro!",
       "Premi Stop per chiudere la presentazione; poi F1 apre la guida in qualunque momento."},
  };
  return list;
}

} // namespace

void BuildHelpDocument(TAEHset& document) {
  setTitle(document, "Guida di Quillory");
  TAEHoggetto* contents = addPage(document, "Indice della guida");
  std::vector<TAEHoggetto*> pages;
  // From here on pages[i] belongs to helpTopics()[i]; the loops below rely on the two having the
  // same length and order.
  for (const Topic& topic : helpTopics()) pages.push_back(addPage(document, topic.title));

  // The text is gathered in one string and handed over once, after the loop has added a link for
  // each topic.
  std::string index = heading(document, "Guida di Quillory") +
                      paragraph(document, "Scegli un argomento: ogni pagina riporta qui con il collegamento "
                                          "\"Torna all'indice\".");
  for (std::size_t i = 0; i < pages.size(); ++i)
    index += linkParagraph(document, pages[i]->GetRef(), helpTopics()[i].title);
  setText(*contents, index);

  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Topic& topic = helpTopics()[i];
    std::string text = heading(document, topic.title);
    for (const char* line : topic.paragraphs) text += paragraph(document, line);
    // The last topic has no successor, and the test also keeps pages[i + 1] within range. Of the
    // six topics, "Tutorial" links on to "Scrivere le pagine", while "Pubblicare" gets only the
    // way back.
    if (i + 1 < pages.size())
      text += linkParagraph(document, pages[i + 1]->GetRef(), helpTopics()[i + 1].title);
    // Added to every topic page, the last included, because the contents page promises this link
    // by the same words.
    text += linkParagraph(document, contents->GetRef(), "Torna all'indice");
    setText(*pages[i], text);
  }
  // The reader begins at the contents, not at the first topic.
  setStartPage(document, *contents);
}

void BuildPresentationDocument(TAEHset& document) {
  setTitle(document, "Presentazione veloce");
  std::vector<TAEHoggetto*> pages;
  for (const Slide& slide : slides()) pages.push_back(addPage(document, slide.title));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The paragraph and character tags are joined on as they are, while the slide's words go
    // through bytesOf and escaped. Keep the tags outside that call, or they would be treated as
    // text too.
    setText(*pages[i], heading(document, slides()[i].title) + "<Z S0 A2 ><Y s14 >" +
                           escaped(bytesOf(document, slides()[i].text)));
    // Each slide moves on to the next after its delay; the last stays.
    pages[i]->Record().setI16(rec::page::SlideDelay, PresentationSlideDelay);
    // -1 marks the end of the chain. With five slides, the first four carry the reference of the
    // slide after them and the fifth gets -1; at 3 seconds each, the last one appears after about
    // 12 seconds.
    pages[i]->Record().setI32(rec::page::NextSlide, i + 1 < pages.size() ? pages[i + 1]->GetRef() : -1);
  }
  setStartPage(document, *pages.front());
}

bool WriteHelpDocuments(const QString& folder, QString* error) {
  // Pairs each file name with the function that fills it; another shipped document needs only
  // another row here.
  const struct {
    const char* name;
    void (*build)(TAEHset&);
  } documents[] = {{HelpDocumentName, BuildHelpDocument}, {PresentationDocumentName, BuildPresentationDocument}};
  for (const auto& entry : documents) {
    // A new document for each turn, since the builders expect an empty one. The reference below
    // points into what the handle holds, so the handle has to stay in scope until writeInto is
    // done.
    const aeh::DocumentHandle documentHandle = aeh::MakeDocument();
    TAEHset& document = *documentHandle;
    entry.build(document);
    // Stops at the first failure and leaves the reason to writeInto. If the presentation fails,
    // the help file has already been written, and nothing here removes it.
    if (!writeInto(document, folder, QString::fromLatin1(entry.name), error)) return false;
  }
  return true;
}
