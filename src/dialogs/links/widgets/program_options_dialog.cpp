/*
 * Shows the program's options on four tabs and stores them on OK. Each showing fills the controls
 * from the option store, the host, the checker and a few live settings, then keeps a snapshot of
 * the shown values; OK compares with it to decide whether the main editor reloads its page. The
 * extension and browser lists carry their values in their items, while the fields beside them show
 * and edit the current one. Two flags, loading_ and showing_, stop that filling from counting as
 * an edit. Deleting an extension or switching spelling off reaches the store at once, so Cancel
 * does not undo it.
 */
#include "dialogs/links/widgets/program_options_dialog.h"

#include "dialogs/links/widgets/action_links_dialog.h"
#include "editor/private_messages.h"
#include "editor/spell_scan.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "foundation/absorbed_failure.h"
#include "foundation/file_listing.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/path_dialog.h"
#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The first three name keys that hold sub-options, while the last two are plain options read with
// ReadOption. "Browser" and "ext" get one more level, such as "Browser\0" or "ext\.pdf".
const QString Orto = QStringLiteral("orto");
const QString ExtKey = QStringLiteral("ext");
const QString BrowserKey = QStringLiteral("Browser");
const QString SpellDisable = QStringLiteral("SpellDisable");
const QString SpellPath = QStringLiteral("SpellPath");

// The values an extension item carries beside its caption.
constexpr int CompRole = Qt::UserRole;
constexpr int AppPathRole = Qt::UserRole + 1;
constexpr int DescriptionRole = Qt::UserRole + 2;
// The name the extension had before its caption was last edited.
constexpr int NameRole = Qt::UserRole + 3;

// How a stored flag shows: checked when it is "1", or when it is anything
// but "0" (absence included).
enum class Shown { WhenOne, UnlessZero };

// The switches of the "Editor" tab: one plain option each.
struct EditorFlag {
  // A pointer to the form's member, so that the same table row can build, load, compare and store
  // the box of whichever form runs the loop.
  QCheckBox* TFopzProg::*box;
  const char* name;
  // The key in the option store, which is independent of the box's name: CBSugg, for example, is
  // kept as "TipOfTheDay".
  const char* option;
  const char* caption;
  // Decides what an absent option means: without a stored value "Virgolette" shows unchecked,
  // while "Bak" shows checked.
  Shown shown;
  // A hidden box is still loaded and written back, so OK stores a value for it even when the store
  // had none.
  bool hidden;
};
// A row added here is created, loaded, compared and stored by the loops over the table, but
// buildEditorTab must still put its box into one of the two columns.
const EditorFlag EditorFlags[] = {
    {&TFopzProg::cbRegBlank, "cbRegBlank", "AtStartBlank", "Parti con pagina vuota", Shown::WhenOne, false},
    {&TFopzProg::CBVirgolette, "CBVirgolette", "Virgolette", "Virgolette tipografiche", Shown::WhenOne, false},
    {&TFopzProg::CBSugg, "CBSugg", "TipOfTheDay", "Suggerimento del giorno", Shown::UnlessZero, false},
    {&TFopzProg::CBautohide, "CBautohide", "AutoHideTip", "Chiudi automaticamente suggerimento", Shown::WhenOne,
     false},
    {&TFopzProg::CBpromem, "CBpromem", "PromemSave", "Promemoria salvataggio:  ogni", Shown::WhenOne, false},
    {&TFopzProg::CBbordo, "CBbordo", "BordoSx", "Bordo a sinistra", Shown::WhenOne, false},
    {&TFopzProg::CBnotsavetool, "CBnotsavetool", "NotSaveTool", "alla partenza, usa default per la toolbar",
     Shown::UnlessZero, true},
    {&TFopzProg::CBcercaTop, "CBcercaTop", "CercaTop", "finestra \"cerca\" sempre in primo piano", Shown::WhenOne,
     false},
    {&TFopzProg::CBtxt, "CBtxt", "SaveTxtHtml", "Salva .TXT in contemporanea a HTML", Shown::UnlessZero, true},
    {&TFopzProg::CBelstili, "CBelstili", "ElStili", "elimina stili da file", Shown::WhenOne, true},
    {&TFopzProg::CBclipStili, "CBclipStili", "ClipStili", "elimina stili da clipboard", Shown::WhenOne, true},
    {&TFopzProg::CBelForm, "CBelForm", "ElForm", "elimina parte della formattazione da file", Shown::WhenOne, true},
    {&TFopzProg::CBclipForm, "CBclipForm", "ClipForm", "elimina parte della formattazione da clipboard",
     Shown::WhenOne, true},
    {&TFopzProg::CBalt, "CBalt", "Alt", "genera autom. \"alt\" in inserzione immagini", Shown::WhenOne, false},
    {&TFopzProg::CBdbdebug, "CBdbdebug", "dbDebug", "db debug", Shown::WhenOne, true},
    {&TFopzProg::CBdbDebugMap, "CBdbDebugMap", "dbDebugMap", "db debug map", Shown::WhenOne, true},
    {&TFopzProg::CBbak, "CBbak", "Bak", "Crea file .BAK", Shown::UnlessZero, false},
};

// The numbers of the "Editor" tab kept as plain options, shown as stored
// (their default when absent).
struct EditorNumber {
  TQoSpinEdit* TFopzProg::*edit;
  const char* option;
  // The text shown when the option is absent or empty; it reaches the store only when OK writes
  // the field.
  const char* fallback;
};
// EformLim has no row because its value is asked of the host and handed back to it, although OK
// also stores it as "formLim".
const EditorNumber EditorNumbers[] = {
    {&TFopzProg::EmaxCacheImg, "maxCacheImg", "20"},
    {&TFopzProg::EundoDeep, "undoDeep", "20"},
    {&TFopzProg::EditTime, "TimeSave", "5"},
};

// The checker's options shown on the spelling tab, each kept under "orto".
struct SpellFlag {
  QCheckBox* TFopzProg::*box;
  const char* name;
  const char* caption;
  // The checker's own option that the box shows. The box is filled from the checker, not from the
  // stored value.
  TSpellOption option;
  // The name written under "orto" on OK.
  const char* value;
};
// These rows are only read from the checker and written to the store; nothing in this form sets
// the options on the checker itself.
const SpellFlag SpellFlags[] = {
    {&TFopzProg::CBuserDic, "CBuserDic", "Usa il dizionario utente", spoSuggestFromUserDict, "userDic"},
    {&TFopzProg::CBcaps, "CBcaps", "Ignora maiuscole", spoIgnoreAllCaps, "caps"},
    {&TFopzProg::CBroman, "CBroman", "Ignora numeri romani", spoIgnoreRomanNumerals, "roman"},
    {&TFopzProg::CBstart, "CBstart", "Trova frasi con inizio errato", spoFindUncappedSentences, "start"},
    {&TFopzProg::CBrepeat, "CBrepeat", "Trova parole ripetute", spoFindRepeatWord, "repeat"},
    {&TFopzProg::CBpoint, "CBpoint", "Trova punteggiatura errata", spoFindSpacesBeforePunc, "point"},
    {&TFopzProg::CBrate, "CBrate", "Suggerisci frequenza", spoRateSuggestions, "rate"},
};

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

QLineEdit* namedEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

TQoSpinEdit* spin(QWidget* parent, const char* name, int minimum, int maximum) {
  TQoSpinEdit* edit = NamedSpin(parent, name, minimum, maximum);
  edit->setMaximumWidth(70);
  return edit;
}

// A list whose captions the author edits in place, telling while one is.
class CaptionList : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  // The view's state is protected in Qt, so a subclass is needed to ask whether a caption editor
  // is open.
  bool Editing() const { return state() == EditingState; }
};

// Both lists must be made here, because EditingCaption casts them to CaptionList without a check.
QTreeWidget* namedList(QWidget* parent, const char* name) {
  auto* list = new CaptionList(parent);
  list->setObjectName(QLatin1String(name));
  list->setRootIsDecorated(false);
  // A caption opens for editing on the platform's edit key or on a click on the item already
  // selected, not on a double click.
  list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

// A change of choice toggles two buttons, one off and one on. Only the one going on calls the
// handler, so it runs once per change. The buttons are looked up now, so the group must already
// have them.
void onRadioChange(TRadioGroup* group, const std::function<void()>& handler) {
  for (QRadioButton* radio : group->findChildren<QRadioButton*>())
    QObject::connect(radio, &QRadioButton::toggled, group, [handler](bool on) {
      if (on) handler();
    });
}

// The program's folder: where dictionaries are looked for when no folder
// is set.
QString programFolder() { return QCoreApplication::applicationDirPath(); }

} // namespace

// True when at least one readable .aff file in the folder belongs to a dictionary that
// IsSpellDictionary accepts. The empty name is refused first, since QDir would take it for the
// current folder.
bool FolderHoldsDictionaries(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QDir dir(folder);
  const QStringList affixes = dir.entryList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable);
  return std::any_of(affixes.begin(), affixes.end(), [&dir](const QString& aff) {
    // The check takes the path without its extension: "it_IT.aff" loses its last four characters
    // and is asked about as "it_IT" in that folder.
    return IsSpellDictionary(dir.filePath(aff.left(aff.size() - 4)));
  });
}

// --- building ---------------------------------------------------------------------------------

TFopzProg::TFopzProg(ProgramOptionsHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("FopzProg"), QSize(680, 470), parent), host_(std::move(host)) {
  // Only the widgets are built here. Their values arrive with FormShow, each time the form is
  // shown.
  setWindowTitle(QStringLiteral("Opzioni del programma"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->addTab(buildEditorTab(), QStringLiteral("Editor"));
  PageControl1->addTab(buildExtensionsTab(), QStringLiteral("Estensioni/applicazioni"));
  PageControl1->addTab(buildSpellingTab(), QStringLiteral("Ortografia"));
  PageControl1->addTab(buildBrowsersTab(), QStringLiteral("Browser"));
  layout->addWidget(PageControl1);
  AddOkCancelRow(this, layout, BOk, BAnnulla);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] {
    if (host_.ShowHelp) host_.ShowHelp(this);
  });

  try {
    CBtxt->setVisible(false);
  } catch (...) {
    MsgError(QStringLiteral("Error Create!"));
  }
}

QWidget* TFopzProg::buildEditorTab() {
  // Made without a parent: addTab places the page in the tab widget, which then owns it. The other
  // three pages do the same.
  TSeditor = new QWidget;
  TSeditor->setObjectName(QStringLiteral("TSeditor"));
  auto* layout = new QVBoxLayout(TSeditor);
  auto* numbers = new QGridLayout;
  EformLim = spin(TSeditor, "EformLim", 3, 10);
  EmaxCacheImg = spin(TSeditor, "EmaxCacheImg", 10, 200);
  EundoDeep = spin(TSeditor, "EundoDeep", 5, 100);
  EditTime = spin(TSeditor, "EditTime", 1, 999);
  // Empty until loadEditorOptions writes the current count of shell lookups into it.
  LabelSH = namedLabel(TSeditor, "LabelSH", QString());
  numbers->addWidget(new QLabel(QStringLiteral("Cache finestre:"), TSeditor), 0, 0);
  numbers->addWidget(EformLim, 0, 1);
  numbers->addWidget(LabelSH, 0, 2);
  numbers->addWidget(new QLabel(QStringLiteral("Immagini in cache:"), TSeditor), 1, 0);
  numbers->addWidget(EmaxCacheImg, 1, 1);
  numbers->addWidget(new QLabel(QStringLiteral("Profondità undo:"), TSeditor), 2, 0);
  numbers->addWidget(EundoDeep, 2, 1);
  numbers->setColumnStretch(3, 1);

  // This loop must run before the connection and the columns below, which use the boxes it
  // creates.
  for (const EditorFlag& f : EditorFlags) {
    this->*f.box = NamedCheckBox(TSeditor, f.name, QString::fromUtf8(f.caption));
    (this->*f.box)->setVisible(!f.hidden);
  }
  // These two stay out of the table because they show the live values FolderMonitor and
  // SuppressDrive rather than a stored option.
  CBmonitor = NamedCheckBox(TSeditor, "CBmonitor", QStringLiteral("File explorer accurato"));
  CBsuppress = NamedCheckBox(TSeditor, "CBsuppress", QStringLiteral("Non mostrare dimensioni ed errori delle unità"));
  connect(CBSugg, &QCheckBox::toggled, CBautohide, &QWidget::setEnabled);
  RGcursors = new TRadioGroup(QStringLiteral("Puntatori"),
                              {QStringLiteral("Normali"), QStringLiteral("Evidenti"), QStringLiteral("Grandi"),
                               QStringLiteral("Grandi ed evidenti")},
                              TSeditor);
  RGcursors->setObjectName(QStringLiteral("RGcursors"));
  BdelReg = NamedButton(TSeditor, "BdelReg", QStringLiteral("Azzera settaggi memorizzati per finestre..."));
  connect(BdelReg, &QPushButton::clicked, this, [this] { BdelRegClick(); });

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addLayout(numbers);
  for (QCheckBox* box : {cbRegBlank, CBVirgolette, CBSugg}) left->addWidget(box);
  auto* autohide = new QHBoxLayout;
  // The indent sets the box under CBSugg, which enables and disables it.
  autohide->addSpacing(18);
  autohide->addWidget(CBautohide);
  left->addLayout(autohide);
  auto* reminder = new QHBoxLayout;
  reminder->addWidget(CBpromem);
  // The field fills the gap in the sentence that CBpromem begins and the "minuti" label ends.
  reminder->addWidget(EditTime);
  reminder->addWidget(new QLabel(QStringLiteral("minuti"), TSeditor));
  reminder->addStretch();
  left->addLayout(reminder);
  for (QCheckBox* box : {CBbordo, CBcercaTop, CBalt, CBbak, CBmonitor, CBsuppress}) left->addWidget(box);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(RGcursors);
  // The boxes in this column are hidden by their table rows, and a layout gives hidden widgets no
  // room, so only the pointer group shows here.
  for (QCheckBox* box : {CBnotsavetool, CBtxt, CBelstili, CBclipStili, CBelForm, CBclipForm, CBdbdebug,
                         CBdbDebugMap})
    right->addWidget(box);
  right->addStretch();
  columns->addLayout(left, 3);
  columns->addLayout(right, 2);
  layout->addLayout(columns);
  auto* reset = new QHBoxLayout;
  reset->addWidget(BdelReg);
  reset->addStretch();
  layout->addLayout(reset);
  return TSeditor;
}

QWidget* TFopzProg::buildExtensionsTab() {
  TShelper = new QWidget;
  TShelper->setObjectName(QStringLiteral("TShelper"));
  auto* layout = new QVBoxLayout(TShelper);
  LabelExt = namedLabel(TShelper, "LabelExt",
                        QStringLiteral("Cosa fare quando si fa clic su un collegamento a un file, secondo la sua "
                                       "estensione:"));
  LabelExt->setWordWrap(true);
  LabelExt2 = namedLabel(TShelper, "LabelExt2",
                         QStringLiteral("(fai clic sull'estensione selezionata per rinominarla)"));
  LabelExt2->setWordWrap(true);
  layout->addWidget(LabelExt);
  layout->addWidget(LabelExt2);

  ListViewExt = namedList(TShelper, "ListViewExt");
  ListViewExt->setHeaderHidden(true);
  ListViewExt->setColumnCount(1);
  ListViewExt->setFixedWidth(130);
  // The filter gives the list its Delete key; see eventFilter.
  ListViewExt->installEventFilter(this);
  connect(ListViewExt, &QTreeWidget::currentItemChanged, this, [this] { ListViewExtSelect(); });
  // Qt sends this signal for a change of any of the item's data, not only its caption.
  // ListViewExtRenamed therefore also runs when a behaviour, program or description is stored, and
  // leaves as soon as it sees the caption is the same.
  connect(ListViewExt, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int column) { ListViewExtRenamed(item, column); });

  // The position of a choice, 0 to 3, is the number stored as "comp". Reordering the captions
  // would change the meaning of what is already stored.
  RGcomp = new TRadioGroup(QStringLiteral("Comportamento predefinito per selezionata:"),
                           {QStringLiteral("chiedi all'utente"), QStringLiteral("salva"),
                            QStringLiteral("esegui utilizzando l'applicazione corrispondente registrata in Windows"),
                            QStringLiteral("esegui utilizzando:")},
                           TShelper);
  RGcomp->setObjectName(QStringLiteral("RGcomp"));
  RGcomp->SetItemIndex(0);
  onRadioChange(RGcomp, [this] { ExtControlsChange(); });
  EappPath = namedEdit(TShelper, "EappPath");
  Bbrowse = NamedButton(TShelper, "Bbrowse", QStringLiteral("..."));
  Bbrowse->setFixedWidth(30);
  Edescriz = namedEdit(TShelper, "Edescriz");
  // Sent for a text set by the code as well as for a typed one, which is why ListViewExtSelect
  // raises showing_ while it fills the fields.
  connect(EappPath, &QLineEdit::textChanged, this, [this] { ExtControlsChange(); });
  connect(Edescriz, &QLineEdit::textChanged, this, [this] { ExtControlsChange(); });
  connect(Bbrowse, &QPushButton::clicked, this, [this] { BbrowseClick(); });
  BAggiungi = NamedButton(TShelper, "BAggiungi", QStringLiteral("Aggiungi"));
  BcancExt = NamedButton(TShelper, "BcancExt", QStringLiteral("Elimina"));
  BcancExt->setToolTip(QStringLiteral("Elimina selezionata"));
  connect(BAggiungi, &QPushButton::clicked, this, [this] { BAggiungiClick(); });
  connect(BcancExt, &QPushButton::clicked, this, [this] { BcancExtClick(); });

  auto* row = new QHBoxLayout;
  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(ListViewExt, 1);
  listColumn->addWidget(BAggiungi);
  listColumn->addWidget(BcancExt);
  row->addLayout(listColumn);
  auto* values = new QVBoxLayout;
  values->addWidget(RGcomp);
  auto* program = new QHBoxLayout;
  program->addSpacing(18);
  program->addWidget(EappPath, 1);
  program->addWidget(Bbrowse);
  values->addLayout(program);
  values->addWidget(new QLabel(QStringLiteral("Descrizione estensione selezionata:"), TShelper));
  values->addWidget(Edescriz);
  values->addStretch();
  row->addLayout(values, 1);
  layout->addLayout(row, 1);
  return TShelper;
}

QWidget* TFopzProg::buildSpellingTab() {
  TSspell = new QWidget;
  TSspell->setObjectName(QStringLiteral("TSspell"));
  auto* layout = new QVBoxLayout(TSspell);
  // Kept so that placeDisableSwitch can put the switch back on the tab itself when the panel is
  // hidden.
  spellLayoutTab_ = TSspell;
  cbdisable = NamedCheckBox(TSspell, "cbdisable", QStringLiteral("disabilita"));
  // Connected to clicked, which only the user's action sends, so the setChecked calls made while
  // loading do not switch spelling on or off.
  connect(cbdisable, &QCheckBox::clicked, this, [this] { cbdisableClick(); });
  Label1 = namedLabel(TSspell, "Label1",
                      QStringLiteral("Il correttore ortografico è disabilitato, o non è disponibile su questo "
                                     "sistema / in questa versione, o non funziona correttamente."));
  Label1->setWordWrap(true);

  PanelOrto = new QWidget(TSspell);
  PanelOrto->setObjectName(QStringLiteral("PanelOrto"));
  auto* panel = new QVBoxLayout(PanelOrto);
  panel->setContentsMargins(0, 0, 0, 0);
  CBlang = new QComboBox(PanelOrto);
  CBlang->setObjectName(QStringLiteral("CBlang"));
  CBlang->setMinimumWidth(200);
  PanelMS = new QWidget(PanelOrto);
  PanelMS->setObjectName(QStringLiteral("PanelMS"));
  auto* ms = new QHBoxLayout(PanelMS);
  ms->setContentsMargins(0, 0, 0, 0);
  BaddDllLex = NamedButton(PanelMS, "BaddDllLex", QStringLiteral("..."));
  BaddDllLex->setToolTip(QStringLiteral("Add language dictionaries..."));
  BaddDllLex->setFixedWidth(30);
  ms->addWidget(BaddDllLex);
  connect(BaddDllLex, &QPushButton::clicked, this, [this] { BaddDllLexClick(); });
  auto* language = new QHBoxLayout;
  language->addWidget(new QLabel(QStringLiteral("Lingua:"), PanelOrto));
  language->addWidget(CBlang);
  language->addWidget(PanelMS);
  language->addStretch();
  // The switch starts inside the panel: adding it to this layout makes the panel its parent, which
  // is what placeDisableSwitch compares against.
  panel->addWidget(cbdisable);
  panel->addLayout(language);
  CBmatch = NamedCheckBox(PanelOrto, "CBmatch",
                          QStringLiteral("Copia \"Lingua:\" dalla lingua definita per l'ipertesto"));
  CBauto = NamedCheckBox(PanelOrto, "CBauto", QStringLiteral("Evidenzia automaticamente gli errori"));
  panel->addWidget(CBmatch);
  panel->addWidget(CBauto);
  for (const SpellFlag& f : SpellFlags) {
    this->*f.box = NamedCheckBox(PanelOrto, f.name, QString::fromUtf8(f.caption));
    panel->addWidget(this->*f.box);
  }
  CBprogr = NamedCheckBox(PanelOrto, "CBprogr",
                          QStringLiteral("Mostra finestra di progresso ricerca, se non ci sono errori"));
  panel->addWidget(CBprogr);
  // The system's proofing tools do not exist here: the switch stays hidden
  // and keeps the checker's own choice.
  CBusaMS = NamedCheckBox(PanelOrto, "CBusaMS", QStringLiteral("Usa il correttore Microsoft"));
  CBusaMS->setVisible(false);
  connect(CBusaMS, &QCheckBox::clicked, this, [this] { CBusaMSClick(); });
  panel->addWidget(CBusaMS);
  panel->addStretch();

  layout->addWidget(PanelOrto, 1);
  layout->addWidget(Label1);
  layout->addStretch();
  return TSspell;
}

QWidget* TFopzProg::buildBrowsersTab() {
  TSbrowse = new QWidget;
  TSbrowse->setObjectName(QStringLiteral("TSbrowse"));
  auto* layout = new QVBoxLayout(TSbrowse);
  ListViewBrowser = namedList(TSbrowse, "ListViewBrowser");
  ListViewBrowser->setHeaderLabels({QStringLiteral("Browser"), QStringLiteral("Path")});
  ListViewBrowser->setColumnWidth(0, 160);
  ListViewBrowser->setColumnWidth(1, 250);
  ListViewBrowser->installEventFilter(this);
  // No rename handler is needed as for the extensions: a browser is stored under its row number,
  // so two of them may carry the same name.
  connect(ListViewBrowser, &QTreeWidget::currentItemChanged, this, [this] { ListViewBrowserSelect(); });
  EbrowseP = namedEdit(TSbrowse, "EbrowseP");
  connect(EbrowseP, &QLineEdit::textChanged, this, [this] { EbrowsePChange(); });
  BbrowsePath = NamedButton(TSbrowse, "BbrowsePath", QStringLiteral("..."));
  BbrowsePath->setFixedWidth(30);
  connect(BbrowsePath, &QPushButton::clicked, this, [this] { BbrowsePathClick(); });
  BaggiungiB = NamedButton(TSbrowse, "BaggiungiB", QStringLiteral("Aggiungi"));
  BcancBrowser = NamedButton(TSbrowse, "BcancBrowser", QStringLiteral("Elimina"));
  BcancBrowser->setToolTip(QStringLiteral("Elimina selezionato"));
  connect(BaggiungiB, &QPushButton::clicked, this, [this] { BaggiungiBClick(); });
  connect(BcancBrowser, &QPushButton::clicked, this, [this] { BcancBrowserClick(); });
  layout->addWidget(ListViewBrowser, 1);
  auto* path = new QHBoxLayout;
  path->addWidget(new QLabel(QStringLiteral("Path:"), TSbrowse));
  path->addWidget(EbrowseP, 1);
  path->addWidget(BbrowsePath);
  layout->addLayout(path);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BaggiungiB);
  buttons->addWidget(BcancBrowser);
  buttons->addStretch();
  layout->addLayout(buttons);
  return TSbrowse;
}

// --- loading ----------------------------------------------------------------------------------

void TFopzProg::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimized window is
  // restored. Loading again then would throw away what the author has changed so far.
  if (!event->spontaneous()) FormShow();
}

// Fills every tab from the stored state and takes a new snapshot. It runs on showing, and again
// after spelling is enabled or the dictionary folder changes. A failure in the lists or editor
// options is reported and the spelling tab is loaded all the same.
void TFopzProg::FormShow() {
  loading_ = true;
  try {
    loadLists();
    loadEditorOptions();
  } catch (...) {
    MsgError(QStringLiteral("Error LB!"));
  }
  loadSpelling();
  // Lowered before the two calls below, since both return at once while it is set and the fields
  // would stay without the current item's values.
  loading_ = false;
  try {
    ListViewBrowserSelect();
    ListViewExtSelect();
  } catch (...) {
    MsgError(QStringLiteral("Error UPD!"));
  }
  // Taken last, when every control has its loaded value, so that a difference found on OK comes
  // from a later change.
  shownValues_ = shownValues();
}

// Joins the shown values in a fixed order, so that two snapshots can be compared as plain strings.
// The extension and browser lists are not part of it: a change only to them does not make the
// editor reload its page.
QString TFopzProg::shownValues() const {
  QStringList values{EformLim->text(), QString::number(RGcursors->ItemIndex()), CBlang->currentData().toString()};
  for (const EditorNumber& n : EditorNumbers) values << (this->*n.edit)->text();
  for (const EditorFlag& f : EditorFlags) values << OptionFlag((this->*f.box)->isChecked());
  for (const SpellFlag& f : SpellFlags) values << OptionFlag((this->*f.box)->isChecked());
  for (const QCheckBox* box : {cbdisable, CBauto, CBprogr, CBmatch, CBmonitor, CBsuppress})
    values << OptionFlag(box->isChecked());
  return values.join(QLatin1Char('|'));
}

void TFopzProg::loadLists() {
  ListViewBrowser->clear();
  // An absent or unreadable count gives 0 and an empty list. With a count of 2 the keys
  // "Browser\0" and "Browser\1" are read.
  const int count = ReadSubOption(BrowserKey, QStringLiteral("num")).toInt();
  for (int i = 0; i < count; ++i) {
    const QString key = BrowserKey + QLatin1Char('\\') + QString::number(i);
    addBrowserItem(ReadSubOption(key, QStringLiteral("Name")), ReadSubOption(key, QStringLiteral("appPath")));
  }
  ListViewExt->clear();
  // Extensions have no count: each key found under "ext" is one extension, and the key's name is
  // its caption.
  for (const QString& extension : ListSubOptionKeys(ExtKey)) {
    const QString key = ExtKey + QLatin1Char('\\') + extension;
    addExtensionItem(extension, ReadSubOption(key, QStringLiteral("comp")).toInt(),
                     ReadSubOption(key, QStringLiteral("nam")), ReadSubOption(key, QStringLiteral("appPath")));
  }
  // The handlers ignore this selection while loading_ is set; FormShow calls them afterwards to
  // fill the fields.
  for (QTreeWidget* list : {ListViewBrowser, ListViewExt})
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
}

void TFopzProg::loadEditorOptions() {
  // Without a host function the field shows 3, the lowest value it takes.
  EformLim->SetValue(host_.FormLimit ? host_.FormLimit() : 3);
  for (const EditorNumber& n : EditorNumbers) {
    // Set as text, so the stored value is shown as it is; BOkClick converts it to a number.
    const QString stored = ReadOption(QString::fromLatin1(n.option));
    (this->*n.edit)->setText(stored.isEmpty() ? QString::fromLatin1(n.fallback) : stored);
  }
  for (const EditorFlag& f : EditorFlags) {
    const QString stored = ReadOption(QString::fromLatin1(f.option));
    (this->*f.box)->setChecked(f.shown == Shown::WhenOne ? stored == QLatin1String("1")
                                                         : stored != QLatin1String("0"));
  }
  // Set by hand because toggled is sent only when the state changes: a CBSugg that was unchecked
  // and stays so would leave this box enabled.
  CBautohide->setEnabled(CBSugg->isChecked());
  bool isNumber = false;
  const int cursors = ReadOption(QStringLiteral("Cursors")).toInt(&isNumber);
  RGcursors->SetItemIndex(isNumber ? cursors : 0);
  CBmonitor->setChecked(FolderMonitor == 1);
  CBsuppress->setChecked(SuppressDrive);
  LabelSH->setText(QString::number(ShellInfoLookups));
}

// Ends in one of three ways: no checker, so only the notice shows; spelling off, through
// spellingOff; or the panel filled from the checker. The notice also shows when the checker could
// not be made active. A failure on the way switches spelling off with a message, whose number
// tells which half failed.
void TFopzProg::loadSpelling() {
  cbdisable->setChecked(ReadOption(SpellDisable) == QLatin1String("1"));
  TQoSpellChecker* checker = host_.SpellChecker;
  if (!checker) {
    // No checker to set: the tab only says so.
    PanelOrto->setVisible(false);
    placeDisableSwitch(false);
    Label1->setVisible(true);
    return;
  }
  if (cbdisable->isChecked()) {
    // Called even though the option already says so, because it also stops a checker that is still
    // active and hides the panel.
    spellingOff(QString());
    return;
  }
  try {
    SpellerFolder = ReadOption(SpellPath);
    std::vector<SpellLanguageItem> languages;
    // When the stored folder gives no languages, the program's own folder is tried. The checker is
    // closed before the folder changes and opened after it, and the new folder is stored only if
    // the checker becomes active with it.
    if (GetSpellLanguages(languages, 0) == 0) {
      spellerChanged_ = true;
      checker->Close();
      SpellerFolder = programFolder();
      checker->Open();
      GetSpellLanguages(languages, 0);
      if (checker->Active()) WriteOption(SpellPath, SpellerFolder);
    }
    if (!languages.empty()) {
      bool isNumber = false;
      // The language is looked for in this order: the stored one, the document's if the host can
      // tell it, then the checker's present one.
      int wanted = ReadSubOption(Orto, QStringLiteral("lang")).toInt(&isNumber);
      if (!isNumber) wanted = host_.DocumentLanguage ? host_.DocumentLanguage() : checker->Language();
      fillLanguages();
      selectLanguage(wanted);
    }
  } catch (...) {
    spellingOff(QStringLiteral("Qualche problema con il controllo ortografia; 1"));
    return;
  }
  try {
    // An inactive checker is opened with the language just selected. An active one keeps its own,
    // and showSpellerState then moves the selection to it.
    if (CBlang->currentIndex() >= 0 && !checker->Active()) {
      spellerChanged_ = true;
      checker->SetLanguage(CBlang->currentData().toInt());
      checker->Open();
    }
    PanelOrto->setVisible(checker->Active());
    placeDisableSwitch(checker->Active());
    Label1->setVisible(!checker->Active());
    showSpellerState();
  } catch (...) {
    spellingOff(QStringLiteral("Qualche problema con il controllo ortografia; 2"));
  }
}

// The list is sorted by name in the user's locale, so a position says nothing about the language.
// Each entry carries its language number as data, and the code selects and reads by that number.
void TFopzProg::fillLanguages() {
  std::vector<SpellLanguageItem> languages;
  GetSpellLanguages(languages, 0);
  std::sort(languages.begin(), languages.end(), [](const SpellLanguageItem& a, const SpellLanguageItem& b) {
    return QString::localeAwareCompare(a.Name, b.Name) < 0;
  });
  CBlang->clear();
  for (const SpellLanguageItem& language : languages) CBlang->addItem(language.Name, language.Language);
}

// A language not in the list falls back to the first entry; with an empty list the index is -1,
// meaning no selection, which callers test before reading the current data.
void TFopzProg::selectLanguage(int language) {
  const int index = CBlang->findData(language);
  CBlang->setCurrentIndex(index >= 0 ? index : CBlang->count() > 0 ? 0 : -1);
}

// Needs a checker: loadSpelling has already returned when the host gives none.
void TFopzProg::showSpellerState() {
  TQoSpellChecker* checker = host_.SpellChecker;
  CBusaMS->setChecked(checker->UseMS());
  PanelMS->setVisible(checker->UseMS());
  const TSpellOptions options = checker->Options();
  for (const SpellFlag& f : SpellFlags) (this->*f.box)->setChecked(HasSpellOption(options, f.option));
  CBprogr->setChecked(checker->ShowProgressWin);
  // Anything but "0" counts as on, so the box is checked when nothing has been stored yet.
  CBmatch->setChecked(ReadSubOption(Orto, QStringLiteral("matchfilelang")) != QLatin1String("0"));
  // Background spelling is on unless switched off, as the main window reads it.
  CBauto->setChecked(ReadSubOption(Orto, QStringLiteral("auto")) != QLatin1String("0"));
  // Replaces the earlier choice of loadSpelling, so that the list shows the language the checker
  // really has.
  selectLanguage(checker->Language());
}

// Moves the one switch between the panel and the tab, since inside a hidden panel it could not be
// reached to turn spelling on again. Both layouts are box layouts, which the cast relies on.
void TFopzProg::placeDisableSwitch(bool onPanel) {
  QWidget* parent = onPanel ? PanelOrto : spellLayoutTab_;
  if (cbdisable->parentWidget() == parent) return;
  auto* layout = static_cast<QBoxLayout*>(parent->layout());
  // A new parent takes the widget out of its former layout and also hides it, hence the show() at
  // the end.
  cbdisable->setParent(parent);
  layout->insertWidget(0, cbdisable);
  cbdisable->show();
}

// The single way to switch spelling off, whether asked for or after a failure. It stores the
// choice at once, brings the controls in line, stops the checker and ends the editor's automatic
// check. An empty message means that nothing went wrong and nothing is told.
void TFopzProg::spellingOff(const QString& message) {
  // Tested before anything is stopped: afterwards both would read as off, and OK would not know
  // that the page has to be shown again.
  if ((host_.SpellChecker && host_.SpellChecker->Active()) || (host_.MainEditor && host_.MainEditor->AutoSpellCheck))
    spellerChanged_ = true;
  WriteOption(SpellDisable, QStringLiteral("1"));
  cbdisable->setChecked(true);
  placeDisableSwitch(false);
  PanelOrto->setVisible(false);
  Label1->setVisible(true);
  try {
    if (host_.SpellChecker) host_.SpellChecker->SetActive(false);
  } catch (...) {
    absorbFailure("a checker that fails to close is off for the dialog all the same");
  }
  if (host_.MainEditor) host_.MainEditor->AutoSpellCheck = false;
  // Told last, when the controls, the store and the editor already agree that spelling is off.
  if (!message.isEmpty()) MsgError(message);
}

// --- immediate actions ------------------------------------------------------------------------

void TFopzProg::cbdisableClick() {
  if (loading_) return;
  if (cbdisable->isChecked()) {
    spellingOff(QString());
    return;
  }
  // Must be stored before FormShow, which reads this option again and would otherwise switch
  // spelling straight off.
  WriteOption(SpellDisable, QStringLiteral("0"));
  spellerChanged_ = true;
  PanelOrto->setVisible(true);
  FormShow();
}

void TFopzProg::CBusaMSClick() {
  TQoSpellChecker* checker = host_.SpellChecker;
  if (loading_ || !checker) return;
  PanelMS->setVisible(CBusaMS->isChecked());
  spellerChanged_ = true;
  try {
    checker->SetUseMS(CBusaMS->isChecked());
    // The languages are listed again after the change, and the selection starts from the one the
    // checker has; that selection is then what the checker is reopened with.
    fillLanguages();
    selectLanguage(checker->Language());
    checker->Close();
    if (CBlang->currentIndex() >= 0) checker->SetLanguage(CBlang->currentData().toInt());
    checker->Open();
  } catch (...) {
    spellingOff(QStringLiteral("Qualche problema con il controllo ortografia; 2"));
  }
}

// Changes the dictionary folder at once, without waiting for OK. The choice starts from the folder
// in use, or the program's folder when none is set.
void TFopzProg::BaddDllLexClick() {
  const QString start = SpellerFolder.isEmpty() ? programFolder() : SpellerFolder;
  QString folder;
  // The hook replaces the folder dialog and gets the same starting folder; an empty answer counts
  // as a cancelled choice.
  if (host_.ChooseFolderHook) {
    folder = host_.ChooseFolderHook(start);
  } else {
    TPathDialog picker(this);
    picker.SetStatusText(QStringLiteral("Scegli la cartella per i files dizionario (AFF, DIC):"));
    picker.SetDirectory(start);
    if (picker.Execute()) folder = picker.Directory();
  }
  if (folder.isEmpty()) return;
  // Checked before the checker is closed, so that a folder without dictionaries leaves the present
  // one working.
  if (!FolderHoldsDictionaries(folder)) {
    MsgWarning(QStringLiteral("Prova un'altra cartella! Non ho trovato i dizionari (.aff e .dic) in: ") + folder);
    return;
  }
  spellerChanged_ = true;
  try {
    // The folder is changed between Close and Open, so that the checker opens with the new one.
    if (host_.SpellChecker) host_.SpellChecker->Close();
    SpellerFolder = folder;
    WriteOption(SpellPath, folder);
    if (host_.SpellChecker) host_.SpellChecker->Open();
  } catch (...) {
    spellingOff(QStringLiteral("Qualche problema con il controllo ortografia; 2"));
    return;
  }
  // The new folder may hold other languages, so the list and the checker's state are loaded again.
  FormShow();
}

void TFopzProg::BdelRegClick() {
  if (MsgYesNo(QStringLiteral("Occorrerà chiudere il programma immediatamente in modo che l'azzeramento abbia "
                              "luogo. Procedo con l'azzeramento?")) != platform::ResultYes)
    return;
  DeleteSubOptions(QStringLiteral("forms\\"));
  // From here on done() skips the form's own storing, which would otherwise write a placement back
  // right after the reset.
  storePlacement_ = false;
  if (host_.StopPlacementStorage) host_.StopPlacementStorage();
}

// --- the extensions ---------------------------------------------------------------------------

QTreeWidgetItem* TFopzProg::addExtensionItem(const QString& extension, int comp, const QString& description,
                                             const QString& program) {
  auto* item = new QTreeWidgetItem(ListViewExt, {extension});
  // First: every change of the item is checked against the name it has.
  item->setData(0, NameRole, extension);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(0, CompRole, comp);
  item->setData(0, DescriptionRole, description);
  item->setData(0, AppPathRole, program);
  return item;
}

void TFopzProg::ListViewExtRenamed(QTreeWidgetItem* item, int column) {
  // The refusing flag is set while this method writes a caption itself; without this test each
  // setText would start the check again from inside.
  if (!item || column != 0 || refusingName_) return;
  const QString former = item->data(0, NameRole).toString();
  QString name = item->text(0).trimmed();
  // Leaves early for changes of the item's other data. The caption is compared untrimmed, so a
  // name typed with a blank at its end still goes on and is stored trimmed.
  if (item->text(0) == former) return;
  // A linked file's extension is looked up with its dot (".pdf"): a name
  // typed without it ("pdf") gets it, or its settings would never be found.
  if (!name.isEmpty() && !name.startsWith(QLatin1Char('.'))) name.prepend(QLatin1Char('.'));
  QString refused;
  // Two characters are the least a name can have, the dot and one more: a lone "." is refused. The
  // backslash separates keys in the store and would split the name.
  if (name.size() < 2 || name.contains(QLatin1Char('\\'))) {
    refused = QStringLiteral("Il nome di un'estensione non pu\u00F2 essere vuoto n\u00E9 contenere \"\\\".");
  } else {
    // The store keeps one key for a name, whatever its letters' case.
    for (int i = 0; i < ListViewExt->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* other = ListViewExt->topLevelItem(i);
      // Skipping the item itself lets a name change only in its letters' case: ".pdf" may become
      // ".PDF", unless another item already has that name.
      if (other != item && other->text(0).trimmed().compare(name, Qt::CaseInsensitive) == 0)
        refused = QStringLiteral("L'estensione ") + name + QStringLiteral(" \u00E8 gi\u00E0 nell'elenco.");
    }
  }
  if (refused.isEmpty()) {
    if (item->text(0) != name) {
      const bool wasRefusing = std::exchange(refusingName_, true);
      item->setText(0, name);
      refusingName_ = wasRefusing;
    }
    // This write sends itemChanged once more. The caption now equals the kept name, so the nested
    // call returns at once.
    item->setData(0, NameRole, name);
    return;
  }
  // OK would leave it out, or write it over the other one: it keeps the
  // name it had. The editor, still open under the message, may hand its
  // text in again as it loses the focus: the former name is put back after.
  const bool wasRefusing = std::exchange(refusingName_, true);
  item->setText(0, former);
  MsgWarning(refused);
  item->setText(0, former);
  refusingName_ = wasRefusing;
}

// Copies the current item's values into the fields. With no current item the fields stay as they
// are.
void TFopzProg::ListViewExtSelect() {
  if (loading_) return;
  QTreeWidgetItem* item = ListViewExt->currentItem();
  if (!item) return;
  // The former value is put back at the end rather than false, because BAggiungiClick calls in
  // here, through the selection, with the flag already set.
  const bool wasShowing = std::exchange(showing_, true);
  const int comp = item->data(0, CompRole).toInt();
  // The choices are numbered 0 to 3; any other stored number, such as 7, shows as the first
  // choice.
  RGcomp->SetItemIndex(comp >= 0 && comp <= 3 ? comp : 0);
  Edescriz->setText(item->data(0, DescriptionRole).toString());
  EappPath->setText(item->data(0, AppPathRole).toString());
  showing_ = wasShowing;
}

// Writes all three values to the current item, whichever control changed. They stay in the item
// until OK stores them. A group without a choice gives -1, which is kept as 0.
void TFopzProg::ExtControlsChange() {
  if (loading_ || showing_) return;
  QTreeWidgetItem* item = ListViewExt->currentItem();
  if (!item) return;
  item->setData(0, CompRole, std::max(0, RGcomp->ItemIndex()));
  item->setData(0, DescriptionRole, Edescriz->text());
  item->setData(0, AppPathRole, EappPath->text());
}

void TFopzProg::BAggiungiClick() {
  // The new extension takes over the description and program now in the fields, so that a similar
  // one needs only its name changed.
  QTreeWidgetItem* item = addExtensionItem(QStringLiteral(".new"), std::max(0, RGcomp->ItemIndex()),
                                           Edescriz->text(), EappPath->text());
  showing_ = true;
  ListViewExt->setCurrentItem(item);
  showing_ = false;
  // The behaviour goes back to "chiedi all'utente" for the new extension:
  // what the choice shows is what the extension holds and what OK writes.
  RGcomp->SetItemIndex(0);
  // Called directly because the group sends nothing when the first choice was already selected,
  // and the new item would keep what it was created with.
  ExtControlsChange();
  ListViewExt->editItem(item, 0);
}

void TFopzProg::BcancExtClick() {
  QTreeWidgetItem* item = ListViewExt->currentItem();
  if (!item) return;
  // Read before the item is deleted, since the stored key is removed by this name further down.
  const QString extension = item->text(0);
  delete item;
  if (ListViewExt->topLevelItemCount() > 0) ListViewExt->setCurrentItem(ListViewExt->topLevelItem(0));
  // Fills the fields from the item that is now current, also when the selection itself sent no
  // signal.
  ListViewExtSelect();
  // An empty name would be the "ext" key itself, every extension with it.
  if (!extension.isEmpty()) DeleteSubOptions(ExtKey + QLatin1Char('\\') + extension);
}

// Asks for a program, starting from the one given. False leaves that text unchanged, so callers
// write it back only on true.
bool TFopzProg::chooseProgram(QString& program) {
  // The hook answers in place of the file dialog, under the same rule for its result.
  if (host_.ChooseProgramHook) return host_.ChooseProgramHook(program);
  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  const QString executables = QStringLiteral("File eseguibile (*)");
  dialog.setNameFilters({executables, QStringLiteral("Tutti i file (*)")});
  // Starts at the present program, with its folder open.
  if (!program.isEmpty()) dialog.selectFile(program);
  // The first filter lists the programs only: files that may be run.
  const auto filterFor = [&dialog, executables](const QString& filter) {
    // Folders stay in both filters, or the author could not move to another one. Both name
    // patterns are "*", so the permission to run is what tells the first filter from the second.
    const QDir::Filters folders = QDir::AllDirs | QDir::NoDotAndDotDot;
    dialog.setFilter(filter == executables ? folders | QDir::Files | QDir::Executable : folders | QDir::Files);
  };
  // Called once by hand, because the signal comes only when the author picks a filter.
  filterFor(executables);
  connect(&dialog, &QFileDialog::filterSelected, &dialog, filterFor);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  program = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
  return true;
}

// Setting the text is enough to store the choice in the item: it sends textChanged, and
// ExtControlsChange does the rest.
void TFopzProg::BbrowseClick() {
  QString program = EappPath->text();
  if (chooseProgram(program)) EappPath->setText(program);
}

// --- the browsers -----------------------------------------------------------------------------

QTreeWidgetItem* TFopzProg::addBrowserItem(const QString& name, const QString& path) {
  auto* item = new QTreeWidgetItem(ListViewBrowser, {name, path});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

// Fills the path field from the current item; the flag keeps EbrowsePChange from writing the same
// text back.
void TFopzProg::ListViewBrowserSelect() {
  if (loading_) return;
  QTreeWidgetItem* item = ListViewBrowser->currentItem();
  if (!item) return;
  const bool wasShowing = std::exchange(showing_, true);
  EbrowseP->setText(item->text(1));
  showing_ = wasShowing;
}

// A typed path goes straight into the second column of the current browser, and from there to the
// store on OK.
void TFopzProg::EbrowsePChange() {
  if (loading_ || showing_) return;
  if (QTreeWidgetItem* item = ListViewBrowser->currentItem()) item->setText(1, EbrowseP->text());
}

void TFopzProg::BaggiungiBClick() {
  // The new browser starts with the path in the field, so selecting it leaves the field unchanged.
  QTreeWidgetItem* item = addBrowserItem(QStringLiteral("new"), EbrowseP->text());
  ListViewBrowser->setCurrentItem(item);
  ListViewBrowser->editItem(item, 0);
}

// Unlike BcancExtClick this leaves the store alone: OK numbers the remaining rows from 0 and
// writes their count, and Cancel keeps the browser. Deleting with nothing selected does nothing.
void TFopzProg::BcancBrowserClick() {
  delete ListViewBrowser->currentItem();
  ListViewBrowserSelect();
}

void TFopzProg::BbrowsePathClick() {
  QString program = EbrowseP->text();
  if (chooseProgram(program)) EbrowseP->setText(program);
}

// The casts hold because namedList makes both lists as CaptionList.
bool TFopzProg::EditingCaption() const {
  return static_cast<const CaptionList*>(ListViewExt)->Editing() ||
         static_cast<const CaptionList*>(ListViewBrowser)->Editing();
}

bool TFopzProg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == ListViewExt || watched == ListViewBrowser)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Delete removes the current item, except with Shift or while a caption is edited, when the
    // key belongs to the text.
    if (key->key() == Qt::Key_Delete && !(key->modifiers() & Qt::ShiftModifier) && !EditingCaption()) {
      if (watched == ListViewExt) BcancExtClick();
      else BcancBrowserClick();
      // The key ends here, so the list does not handle it a second time.
      return true;
    }
  }
  return PropertyForm::eventFilter(watched, event);
}

// --- OK ---------------------------------------------------------------------------------------

void TFopzProg::BOkClick() {
  // The text of an open caption is not yet in its item, so OK does nothing until the edit is
  // finished.
  if (EditingCaption()) return;
  // A number typed past its field's range and confirmed with Enter never
  // left the field: it is brought within the range as leaving it does.
  for (TQoSpinEdit* edit : {EformLim, EmaxCacheImg, EundoDeep, EditTime}) {
    bool isNumber = false;
    const int value = edit->text().trimmed().toInt(&isNumber);
    // Text that is no number is left as typed, and the loop below that stores the numbers then
    // keeps the former option.
    if (isNumber) edit->SetValue(value);
  }
  // Compared after the numbers are brought within range, so that the text judged is the one that
  // will be stored.
  const bool changed = shownValues() != shownValues_;
  try {
    if (host_.SetFormLimit) host_.SetFormLimit(EformLim->Value());
    for (int i = 0; i < ListViewBrowser->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = ListViewBrowser->topLevelItem(i);
      // The row number is the key, so the order of the list is kept and gaps left by a deleted
      // browser close up.
      const QString key = BrowserKey + QLatin1Char('\\') + QString::number(i);
      WriteSubOption(key, QStringLiteral("Name"), item->text(0));
      WriteSubOption(key, QStringLiteral("appPath"), item->text(1));
    }
    WriteSubOption(BrowserKey, QStringLiteral("Num"), QString::number(ListViewBrowser->topLevelItemCount()));
    for (int i = 0; i < ListViewExt->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = ListViewExt->topLevelItem(i);
      const QString extension = item->text(0).trimmed();
      // A name that is empty or holds the key separator would land outside
      // its own key.
      if (extension.isEmpty() || extension.contains(QLatin1Char('\\'))) continue;
      const QString key = ExtKey + QLatin1Char('\\') + extension;
      WriteSubOption(key, QStringLiteral("appPath"), item->data(0, AppPathRole).toString());
      WriteSubOption(key, QStringLiteral("nam"), item->data(0, DescriptionRole).toString());
      WriteSubOption(key, QStringLiteral("comp"), QString::number(item->data(0, CompRole).toInt()));
    }
    // Emptying the lists may change the current item, and the flag keeps the selection handlers
    // out of it. The next showing fills both lists again from the store.
    loading_ = true;
    ListViewBrowser->clear();
    ListViewExt->clear();
    loading_ = false;
  } catch (...) {
    // Reset here too, since after a failure between the two assignments the handlers would go on
    // ignoring the author's changes.
    loading_ = false;
    MsgError(QStringLiteral("O Error LB!"));
  }

  WriteOption(QStringLiteral("formLim"), QString::number(EformLim->Value()));
  for (const EditorNumber& n : EditorNumbers) {
    bool isNumber = false;
    const int value = (this->*n.edit)->text().trimmed().toInt(&isNumber);
    if (isNumber) WriteOption(QString::fromLatin1(n.option), QString::number(value));
  }
  for (const EditorFlag& f : EditorFlags) WriteOption(QString::fromLatin1(f.option), OptionFlag((this->*f.box)->isChecked()));
  // No choice gives -1, which is stored as 0, the normal pointers.
  WriteOption(QStringLiteral("Cursors"), QString::number(std::max(0, RGcursors->ItemIndex())));

  // Must come before ApplySettings, because the main window takes the spelling language from the
  // options stored here.
  saveSpelling();

  try {
    // The live values take effect at once; the options keep them for later.
    FolderMonitor = CBmonitor->isChecked() ? 1 : 0;
    SuppressDrive = CBsuppress->isChecked();
    WriteOption(QStringLiteral("FolderMonitor"), OptionFlag(CBmonitor->isChecked()));
    WriteOption(QStringLiteral("SuppressDrive"), OptionFlag(CBsuppress->isChecked()));
  } catch (...) {
    MsgError(QStringLiteral("O Error FM!"));
  }

  try {
    if (host_.ApplySettings) host_.ApplySettings();
    // The page is shown again with what changed; unchanged, it stays with
    // its undo steps.
    if (host_.MainEditor && (changed || spellerChanged_)) postPrivateMessage(host_.MainEditor, ACM_RELOADPAGE, -1);
  } catch (...) {
    spellingOff(QStringLiteral("Qualche problema con il controllo ortografia; exit 2"));
  }
  accept();
}

// Stores the spelling tab and moves the checker to the chosen language. When spelling is off or
// there is no checker, only the switch itself is stored and the other options stay as they were.
void TFopzProg::saveSpelling() {
  try {
    WriteOption(SpellDisable, OptionFlag(cbdisable->isChecked()));
    TQoSpellChecker* checker = host_.SpellChecker;
    // isHidden tells only whether the panel was hidden on purpose. isVisible would also be false
    // whenever another tab is in front, and the options would then not be stored.
    if (cbdisable->isChecked() || !checker || PanelOrto->isHidden()) return;
    const int old = checker->Language();
    // An empty list leaves the checker's present language as the choice, so no change follows.
    const int chosen = CBlang->currentIndex() >= 0 ? CBlang->currentData().toInt() : old;
    // The language shown is the one kept, also when the checker has it
    // already (matched to the hypertext's): the main window gives the checker
    // the stored language as it applies the options, and would otherwise
    // switch it to another than the one confirmed here.
    WriteSubOption(Orto, QStringLiteral("lang"), QString::number(chosen));
    if (chosen != old) {
      TAEHCustomFrameSet* editor = host_.MainEditor;
      // Remembers the editor's state, so that it is made editable again only if it was so before.
      // It stays read-only while the checker is closed and reopened.
      const bool readOnly = editor ? editor->ReadOnly : true;
      if (editor) editor->SetReadOnly(true);
      checker->Close();
      checker->SetLanguage(chosen);
      checker->Open();
      // A language that cannot be opened gives way to the former one; if that fails as well,
      // spelling is switched off and the message names both numbers.
      if (!checker->Active()) {
        checker->SetLanguage(old);
        checker->Open();
        if (!checker->Active())
          spellingOff(QStringLiteral("Qualche problema con il controllo ortografia - Languages: old=") +
                      QString::number(old) + QStringLiteral("; new=") + QString::number(chosen));
      }
      if (editor && !readOnly) editor->SetReadOnly(false);
    }
    for (const SpellFlag& f : SpellFlags)
      WriteSubOption(Orto, QString::fromLatin1(f.value), OptionFlag((this->*f.box)->isChecked()));
    WriteSubOption(Orto, QStringLiteral("auto"), OptionFlag(CBauto->isChecked()));
    WriteSubOption(Orto, QStringLiteral("progr"), OptionFlag(CBprogr->isChecked()));
    WriteSubOption(Orto, QStringLiteral("matchfilelang"), OptionFlag(CBmatch->isChecked()));
  } catch (...) {
    spellingOff(QStringLiteral("Qualche problema con il controllo ortografia; exit 1"));
  }
}

void TFopzProg::done(int result) {
  // Any closing passes through here, Cancel and Escape included, and none of them ends the form
  // while a caption is being edited.
  if (EditingCaption()) return;
  if (storePlacement_) {
    PropertyForm::done(result);
    return;
  }
  // The stored placements were reset: this form keeps its own no more.
  FrontTimer()->SetEnabled(false);
  // Goes past PropertyForm::done on purpose, straight to the dialog's own closing.
  QDialog::done(result);
}
