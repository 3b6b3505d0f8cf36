/*
 * Fixed strings that callers pick by position, so the order of the entries is the data: inserting
 * or moving one changes the meaning of the indexes after it. The bounds are repeated in the header
 * and must change with the tables; an array given fewer strings than its bound would end in null
 * pointers.
 */
#include "foundation/constant_tables.h"

const char* const ParagraphAlignmentNames[4] = {"left", "right", "center", "justify"};
const char* const UnitNames[6] = {"cm", "mm", "in", "pt", "pc", "px"};
const char* const LinkTargetNames[4] = {"_top ", "_self ", "_parent ", "_blank "};
const char* const FormButtonInputTypes[5] = {"", "submit", "image", "reset", "clear"};
// The last three entries are empty strings, so indexes 3 to 5 still give a valid pointer.
const char* const FormMethodNames[6] = {"", "GET", "POST", "", "", ""};
const char* const SizeSuffixes[2] = {"", "%"};
const char* const NoYesNames[2] = {"no", "yes"};
const char* const FalseTrueNames[2] = {"false", "true"};
const char* const WebPageExtensions[6] = {".htm", ".html", ".asp", ".shtml", ".php", ".cfm"};
const char* const TemplateFieldPlaceholders[6] = {
    "Riferimento a immagine:",
    "Riferimento a pagina o link:",
    "Qui verrà riportato tutto il testo della pagina:",
    "Riferimento a oggetto fondamentale:",
    "Qui verrà riportata la dimensione X",
    "Qui verrà riportata la dimensione Y",
};
// Entry 1 ends with an opening quote, so whatever text follows it has to supply the name and the
// closing quote.
const char* const LinkTargetActions[8] = {
    "sostituisci la cornice corrente con",
    "sostituisci la cornice \"",
    "crea in finestra separata",
    "crea nuovo browser",
    "crea in popup",
    "salta al",
    " ",
    "crea in mouseover popup",
};
const char* const LinkTargetScopes[2] = {"la pagina singola", "l'insieme cornici"};
const char* const SpellingMenuItems[4] = {"&Ignora tutti", "&Aggiungi", "-", "&Controllo ortografia"};
const char* const ScriptPositionNames[3] = {"Normale", "Pedice", "Apice"};
const char* const AllNoneNames[2] = {"Tutte", "Nessuna"};
const char* const ObjectUseNames[17] = {
    "Nessun riferimento",
    "nel testo",
    "nello sfondo testo",
    "nello sfondo di una tabella",
    "come intestazione o piè di pagina",
    "come diapositiva successiva",
    "come script/html",
    "come immagine alternativa a multimedia",
    "come/in cornice libera",
    "come/in pulsante",
    "in collegamento speciale",
    "in mappa cliccabile",
    "in oggetto \"lancia finestra\"",
    "in prototipo",
    "in multimedia",
    "in oggetto personalizzato - istanza di prototipo",
    "in oggetto DB locale",
};

// Unlike the tables this is a writable object, so its text should be read when it is needed and
// not copied early.
QString ProgramVersionText = QStringLiteral("3.0");
