#include "mainwindow/help_documents.h"

#include "document/document_access.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/code_page.h"

#include <QByteArray>
#include <QDir>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A topic: its title and its paragraphs (Italian, as the reader reads them).
struct Topic {
  const char* title;
  std::vector<const char*> paragraphs;
};

std::string bytesOf(TAEHset& document, const char* text) {
  return platform::fromUnicode(QString::fromUtf8(text), aeh::CodePage(document));
}

// The markup's reserved characters as references.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&#38;";
    else out += c;
  }
  return out;
}

std::string linkStart(ObjectRef target) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(target));
  return std::string("<$") + digits + ">";
}

// The page's title, centred and large, with an empty line below it.
std::string heading(TAEHset& document, const char* title) {
  return "<Z S0 A2 ><Y s18 g1 >" + escaped(bytesOf(document, title)) + "<Z S0 >";
}

std::string paragraph(TAEHset& document, const char* text) {
  return "<Z S0 >" + escaped(bytesOf(document, text));
}

std::string linkParagraph(TAEHset& document, ObjectRef target, const char* text) {
  return "<Z S0 >" + linkStart(target) + escaped(bytesOf(document, text)) + "<%>";
}

// A new page of the document with its title; its text is set afterwards,
// once the pages it links to exist.
TAEHoggetto* addPage(TAEHset& document, const char* title) {
  std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&document);
  page->Clear();
  page->InitDefaults();
  page->Record().setI32(rec::page::HeaderPage, -1);
  page->Record().setI32(rec::page::FooterPage, -1);
  page->SetName(bytesOf(document, title));
  return TAEHoggetto::RegisterInSet(std::move(page));
}

void setText(TAEHoggetto& page, const std::string& markup) {
  page.SetContent(QByteArray(markup.data(), static_cast<qsizetype>(markup.size())) + QByteArray(1, '\0'));
}

// The document's title, its authors, its language (Italian) and its white
// pages.
void setTitle(TAEHset& document, const char* title) {
  aeh::Header(document).setStr(hdr::Title, 79, bytesOf(document, title));
  aeh::Header(document).setStr(hdr::Authors, 79, "Quillory");
  aeh::Header(document).setU16(hdr::Language, 1040);
  aeh::Header(document).setI32(hdr::BackgroundColor, 0xFFFFFF);
}

const std::vector<Topic>& helpTopics() {
  static const std::vector<Topic> topics{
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

struct Slide {
  const char* title;
  const char* text;
};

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
  for (const Topic& topic : helpTopics()) pages.push_back(addPage(document, topic.title));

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
    if (i + 1 < pages.size())
      text += linkParagraph(document, pages[i + 1]->GetRef(), helpTopics()[i + 1].title);
    text += linkParagraph(document, contents->GetRef(), "Torna all'indice");
    setText(*pages[i], text);
  }
  aeh::Header(document).setI32(hdr::StartPage, contents->Index());
  aeh::Header(document).setI32(hdr::MainPage, contents->Index());
}

void BuildPresentationDocument(TAEHset& document) {
  setTitle(document, "Presentazione veloce");
  std::vector<TAEHoggetto*> pages;
  for (const Slide& slide : slides()) pages.push_back(addPage(document, slide.title));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    setText(*pages[i], heading(document, slides()[i].title) + "<Z S0 A2 ><Y s14 >" +
                           escaped(bytesOf(document, slides()[i].text)));
    // Each slide moves on to the next after its delay; the last stays.
    pages[i]->Record().setI16(rec::page::SlideDelay, PresentationSlideDelay);
    pages[i]->Record().setI32(rec::page::NextSlide, i + 1 < pages.size() ? pages[i + 1]->GetRef() : -1);
  }
  aeh::Header(document).setI32(hdr::StartPage, pages.front()->Index());
  aeh::Header(document).setI32(hdr::MainPage, pages.front()->Index());
}

bool WriteHelpDocuments(const QString& folder, QString* error) {
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("cannot make the folder ") + folder;
    return false;
  }
  const struct {
    const char* name;
    void (*build)(TAEHset&);
  } documents[] = {{HelpDocumentName, BuildHelpDocument}, {PresentationDocumentName, BuildPresentationDocument}};
  for (const auto& entry : documents) {
    const aeh::DocumentHandle documentHandle = aeh::MakeDocument();
    TAEHset& document = *documentHandle;
    entry.build(document);
    const QString path = QDir(folder).filePath(QString::fromLatin1(entry.name));
    if (!aeh::SaveToFile(document, path)) {
      if (error) *error = QStringLiteral("cannot write ") + path;
      return false;
    }
  }
  return true;
}
