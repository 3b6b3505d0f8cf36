/*
 * Answers two questions about the window's modes: which named buttons and menu items are shown,
 * and whether a password lets the user into editing. A constant table pairs names with rules; it
 * is turned once into a hash, which modeRuleOf looks up and shownInMode turns into yes or no for a
 * mode. The password functions work on a stored digest and share no state with the table.
 */
#include "mainwindow/mode_items.h"

#include "foundation/letter_digest.h"

#include <QHash>

namespace {

constexpr ModeRule Edit = ModeRule::EditOnly;

// The names are matched exactly, case included, so "BFileExport" and "BfileSave" must stay spelled
// as they are. If a name stood here twice, the later row would win.
const ModeItem Items[] = {
    {"Ricaricapagina1", ModeRule::PreviewOnly},
    {"Taglia9", ModeRule::Never},
    // Buttons, toolbars and menus of the window.
    {"Mostracornici1", Edit}, {"Pagina11", Edit}, {"Pagina12", Edit}, {"NewButton", Edit},
    {"BFileExport", Edit}, {"ToolbarEdit", Edit}, {"BfileSave", Edit}, {"BInternet", Edit}, {"BCDROM", Edit},
    {"Formato1", Edit}, {"Internet1", Edit}, {"Opzioni1", Edit}, {"Inserisci1", Edit}, {"Vaiapagina1", Edit},
    // Items of the main menu.
    {"EditCutItem", Edit}, {"EditPasteItem", Edit}, {"EditUndoItem", Edit}, {"FileSaveItem", Edit},
    {"FileSaveAsItem", Edit}, {"Salvacomemodello1", Edit}, {"Importa1", Edit}, {"ImportfromdatabaseCSV1", Edit},
    {"Listapagine1", Edit}, {"Cancellapagine1", Edit}, {"Nuovapagina2", Edit}, {"Proprietaipertesto1", Edit},
    {"CercaSostituisci2", Edit}, {"Collegamentospecialevelocea1", Edit}, {"Incollapaginada1", Edit},
    {"Pastefromtemplate1", Edit}, {"Paginedellipertesto1", Edit}, {"Albumimmaginiefiles1", Edit},
    {"Ordinepredefinitopagine1", Edit}, {"Slides1", Edit}, {"Parolechiave1", Edit},
    {"Ricercheipertestualiecancellazioni1", Edit}, {"Diagrammadeicollegamenti1", Edit},
    // Property, frame, picture, table, paste and cut items of the context menus.
    {"Proprietpagina1", Edit}, {"Editacornicedasola1", Edit}, {"PscegliPag1", Edit}, {"SalvaDispCornici", Edit},
    {"Caricadisposizionecornici1", Edit}, {"ProprietPagina2", Edit}, {"Inserisci2", Edit},
    {"Caricadisposizionecornici2", Edit}, {"Collegamentospecialevelocea5", Edit}, {"ProprietImmag1", Edit},
    {"Edita1", Edit}, {"Rollover1", Edit}, {"PluginImg2", Edit}, {"AggiungiZona2", Edit}, {"DefCollImage", Edit},
    {"DefCollSpecImage", Edit}, {"Img50perc", Edit}, {"Img100perc", Edit}, {"ProprietaTabella", Edit},
    {"Selezionatabella1", Edit}, {"Colonne1", Edit}, {"Righe1", Edit}, {"Aggiungi1", Edit},
    {"Proprietpagina4", Edit}, {"ProprietaOggettoIn", Edit}, {"ProprietaSemplice", Edit},
    {"ProprietaFloating", Edit}, {"EditaFloating", Edit}, {"ProprietaBottoni", Edit},
    {"Vaiapaginariferita1", Edit}, {"Vaiapaginariferita2", Edit}, {"Incolla1", Edit}, {"Incolla2", Edit},
    {"Incolla3", Edit}, {"Incolla4", Edit}, {"Incolla6", Edit}, {"Incolla11", Edit}, {"Incolla12", Edit},
    {"Taglia1", Edit}, {"Taglia2", Edit}, {"Taglia3", Edit}, {"Taglia4", Edit}, {"Taglia5", Edit},
    {"Taglia6", Edit}, {"Taglia8", Edit}, {"Taglia10", Edit}, {"Taglia11", Edit}, {"Taglia12", Edit},
    // The object menus: in edit mode the next edit start leaves only the menu
    // of the edited control.
    {"Immagine2", ModeRule::EditStartDecides}, {"Bottone2", ModeRule::EditStartDecides},
    {"Tabella2", ModeRule::EditStartDecides}, {"Cornicelibera1", ModeRule::EditStartDecides},
    {"Oggetto1", ModeRule::EditStartDecides},
};

const QHash<QString, ModeRule>& rules() {
  static const QHash<QString, ModeRule> byName = [] {
    QHash<QString, ModeRule> map;
    for (const ModeItem& item : Items) map.insert(QString::fromLatin1(item.Name), item.Rule);
    return map;
  }();
  return byName;
}

} // namespace

std::span<const ModeItem> modeItems() { return Items; }

// A name without a row is shown in both modes, so a new item needs a row just when it must be
// hidden somewhere.
ModeRule modeRuleOf(const QString& name) { return rules().value(name, ModeRule::Both); }

bool shownInMode(const QString& name, WindowMode mode) {
  switch (modeRuleOf(name)) {
    case ModeRule::Both: return true;
    case ModeRule::EditOnly:
    case ModeRule::EditStartDecides: return mode == WindowMode::Edit;
    case ModeRule::PreviewOnly: return mode != WindowMode::Edit;
    case ModeRule::Never: return false;
  }
  // No listed rule gets here; a value outside the enumeration counts as shown.
  return true;
}

// Both an empty digest and "." mean that no password is set.
bool editPasswordAsked(const std::string& digest) { return !digest.empty() && digest != "."; }

// A null answer means none was given and is refused, unless no password is asked, in which case
// the answer is not looked at.
bool editPasswordAgrees(const std::string& digest, const std::string* answer) {
  if (!editPasswordAsked(digest)) return true;
  if (!answer) return false;
  // The stored digest is compared with at most 14 letters from index 2 on, so whatever stores a
  // digest has to cut it the same way.
  return Md5Letters(*answer, 16).substr(2, 14) == digest;
}
