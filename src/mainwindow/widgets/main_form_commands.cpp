// The main window's commands at work: the actions, menus, toolbars and
// context menus built from the command table, every command run under the
// rules of its entry, and the one status pass that sets what each command's
// items show (enabled, down, shown).

#include "mainwindow/widgets/main_form.h"

#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/mode_items.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Set on a toolbar button that gives way to its boxes while the toolbar lies
// across the window.
const char GivenWay[] = "quilloryGivenWay";
// Docked at a side, a toolbar's boxes give way to the button of the dialog
// that sets the same: the font boxes to "Font", the style box to "Stile".
const char* const SlaveBoxes[] = {"FontName", "FontSize", "FontColor", "ParStyle"};
// These buttons and SlaveBoxes are shown in turn by placeSlaveControls; fillFromLayout also gives
// each button listed here an item of its own, so that hiding it leaves the command's shared action
// alone.
const char* const SlaveButtons[] = {"FontButton", "StyleParButton"};

// Compares the characters, not the pointers. The name must not be null, which fillFromLayout
// checks first.
bool isSlaveButton(const char* name) {
  return std::any_of(std::begin(SlaveButtons), std::end(SlaveButtons),
                     [name](const char* button) { return std::strcmp(button, name) == 0; });
}

// The enum value serves directly as the index into commands_, so that container needs a slot for
// each command id.
std::size_t indexOf(MainCommand id) { return static_cast<std::size_t>(id); }

// --- the members holding the items ----------------------------------------------------------------

// Each member bears its item's component name.
#define MEMBER(name) {#name, &TMainForm::name}

// A named command in the command table needs a row here, or holdByName throws while the window is
// built. The order of rows does not matter, as the lookup goes by name.
const TMainForm::NamedMember<QAction> ActionMembers[] = {
  MEMBER(FileNewItem), MEMBER(FileOpenItem), MEMBER(FileSaveItem), MEMBER(FileSaveAsItem),
  MEMBER(Salvacomemodello1), MEMBER(FileExitItem), MEMBER(Trovafile1), MEMBER(Nuovoda1), MEMBER(Esporta1),
  MEMBER(EsportaHtml1), MEMBER(EsportaWinHelp1), MEMBER(EsportaHtmlHelp1), MEMBER(EsportaJavaHelp1),
  MEMBER(Correntepagina1), MEMBER(Tuttolipertesto1), MEMBER(CdRom1), MEMBER(CreateCDintemporaryfolder1),
  MEMBER(Pubblicaipertestoinrete1), MEMBER(Prendiipertestodallarete1), MEMBER(Configurazione1),
  MEMBER(Cambiapassword1), MEMBER(FilePrintItem), MEMBER(Stampatutte1), MEMBER(Ordinepredefinitopagine1),
  MEMBER(Impostastampante1), MEMBER(Impostamargini1), MEMBER(Importa1), MEMBER(Filesditesto1),
  MEMBER(ImportfromdatabaseCSV1), MEMBER(EditUndoItem), MEMBER(UndoDrop), MEMBER(EditCutItem),
  MEMBER(EditCopyItem), MEMBER(EditPasteItem), MEMBER(Selezionabrano1), MEMBER(Carattere1),
  MEMBER(BoldButton), MEMBER(ItalicButton), MEMBER(Normale1), MEMBER(Apice1), MEMBER(Pedice1),
  MEMBER(LeftAlign), MEMBER(CenterAlign), MEMBER(RightAlign), MEMBER(Justify), MEMBER(BulletsButton),
  MEMBER(NumberButton), MEMBER(RiduciRientroButton), MEMBER(AumentaRientroButton), MEMBER(Riformatta1),
  MEMBER(LinkButton), MEMBER(Collegamento1), MEMBER(Emaillink1), MEMBER(Linktoexternalfile1),
  MEMBER(Linktoembeddedfile1), MEMBER(Collegamentospeciale1), MEMBER(Linktoshoppingcart1),
  MEMBER(Collegamentoautoreferente1), MEMBER(Linktofollowingpage1), MEMBER(Copertina2),
  MEMBER(Proprietcollegamento2), MEMBER(Seguicollegamentodoppioclic1), MEMBER(Removelink4),
  MEMBER(Proprietpaginasfondo1), MEMBER(AdinizioPagina1), MEMBER(Intestazioneepi1), MEMBER(Diapositive1),
  MEMBER(Immagine1), MEMBER(Stili1), MEMBER(Stileparagrafo1), MEMBER(Nuovostile1),
  MEMBER(Gestionecorniciavanzata1), MEMBER(ProprietaTabella), MEMBER(Aggiungi1), MEMBER(AddClickZone),
  MEMBER(CancelClickZone), MEMBER(SecondoPiano), MEMBER(PrimoPiano), MEMBER(AddCol), MEMBER(AddRow),
  MEMBER(CancRiga), MEMBER(CancColonna), MEMBER(PrecFloating), MEMBER(FloatProp), MEMBER(ToolbarButton974),
  MEMBER(Albumimmaginiefiles1), MEMBER(Listapagine1), MEMBER(Cancellapagine1), MEMBER(Tabella1),
  MEMBER(Marcatorediiniziomodulo1), MEMBER(Elementodimodulo1), MEMBER(Animazione1),
  MEMBER(EmbedpluginactiveX1), MEMBER(Componentepersonalizzato1), MEMBER(Flash1), MEMBER(Inmezzoaltesto1),
  MEMBER(Annotazioni1), MEMBER(Lanciafinestre1), MEMBER(Corniceindipendente1), MEMBER(Ancora1),
  MEMBER(Simbolo1), MEMBER(Imagegalleryphotoalbum1), MEMBER(Bottone1), MEMBER(CercaKeyButton),
  MEMBER(Cercaperparolachiave1), MEMBER(Cercaconoperatori1), MEMBER(Cercasostituisci1),
  MEMBER(CercaSostituisci2), MEMBER(Ripetiultimaricerca1), MEMBER(Ripetinellipertesto1), MEMBER(EditButton),
  MEMBER(Sololettura1), MEMBER(CoverButton), MEMBER(SummaryButton), MEMBER(NestedButton),
  MEMBER(Mostracornici1), MEMBER(PropCorn), MEMBER(Editacornicedasola1), MEMBER(Stampacorrentecornice1),
  MEMBER(Seetree1), MEMBER(Ricaricapagina1), MEMBER(VaiATestata1), MEMBER(VaiAPie1),
  MEMBER(Nessunaintestazione1), MEMBER(Nessunpidipagina1), MEMBER(Vaiaprossimaslide1),
  MEMBER(Paginedellipertesto1), MEMBER(Pagina11), MEMBER(Pagina12), MEMBER(Nuovapagina1),
  MEMBER(Incollapaginada1), MEMBER(Pastefromtemplate1), MEMBER(Copytotemplate1), MEMBER(Wordcount1),
  MEMBER(Toolbars1), MEMBER(Finestre1), MEMBER(HelpAboutItem), MEMBER(Opzionidelprogramma1),
  MEMBER(Controlloortografia1), MEMBER(Controlloortografiaipertesto1),
  MEMBER(Ricercheipertestualiecancellazioni1), MEMBER(Diagrammadeicollegamenti1), MEMBER(Parolechiave1),
  MEMBER(Slides1), MEMBER(Indice1), MEMBER(Proprietaipertesto1), MEMBER(Passwords1), MEMBER(Skin1),
  MEMBER(AddShowremarks1), MEMBER(Caricadisposizionecornici3), MEMBER(HTMLoptions1), MEMBER(Html3),
  MEMBER(Opzioni2), MEMBER(Pubblicaipertestoinrete2), MEMBER(Pubblicapaginacorrenteinrete1),
  MEMBER(FTPgenerico1), MEMBER(PubblicaAEHtramiteFTP1), MEMBER(Configurazioni1), MEMBER(Debugger1),
  MEMBER(Emailoptions1), MEMBER(HelpContentsItem), MEMBER(HelpSearchItem), MEMBER(Mostrademo1),
  MEMBER(Esempi1), MEMBER(Support1), MEMBER(Esempiineditor1), MEMBER(Help1), MEMBER(Helponline1),
  MEMBER(LealtreversionidiOxel1), MEMBER(Contactus1), MEMBER(DownloadImageEditingSoftware1),
};

// Holds the menu bar's menus and the context menus alike, since buildMenus and buildContextMenus
// both store through it.
const TMainForm::NamedMember<QMenu> MenuMembers[] = {
  MEMBER(FileMenu), MEMBER(EditMenu), MEMBER(Inserisci1), MEMBER(Formato1), MEMBER(Pagina1),
  MEMBER(Ipertesto1), MEMBER(Cerca1), MEMBER(Anteprima1), MEMBER(Internet1), MEMBER(Immagine2),
  MEMBER(Tabella2), MEMBER(Cornicelibera1), MEMBER(Bottone2), MEMBER(Oggetto1), MEMBER(Internet2),
  MEMBER(Strumenti1), MEMBER(HelpMenu), MEMBER(PopupMenuCorniceUnica), MEMBER(PopupMenuCorniceFiglia),
  MEMBER(PopupMenuTabella), MEMBER(PopupSpecLink), MEMBER(PopupGenLink), MEMBER(PopupMenuImmagine),
  MEMBER(PopupMenuZona), MEMBER(PopupMenuInput), MEMBER(PopupMenuSemplice), MEMBER(PopupMenuButton),
  MEMBER(PopupMenuFloating), MEMBER(PopupMenuSpell), MEMBER(PopupHeader),
};

const TMainForm::NamedMember<TQoToolBar97> ToolbarMembers[] = {
  MEMBER(ToolbarFile), MEMBER(ToolbarFormato), MEMBER(ToolbarParag), MEMBER(ToolBarImage),
  MEMBER(ToolbarTable), MEMBER(ToolbarFloating), MEMBER(ToolbarInserimenti),
};

#undef MEMBER

} // namespace

// The spans look into static tables, so they stay valid for as long as the program runs.
std::span<const TMainForm::NamedMember<QAction>> TMainForm::actionMembers() { return ActionMembers; }
std::span<const TMainForm::NamedMember<QMenu>> TMainForm::menuMembers() { return MenuMembers; }
std::span<const TMainForm::NamedMember<TQoToolBar97>> TMainForm::toolbarMembers() { return ToolbarMembers; }

namespace {

// Returns a pointer to the member rather than its value, so that holdByName can write through it
// and menuNamed can read through it. The result is null if no row bears that name; the comparison
// is case-sensitive.
template <class T>
T* TMainForm::*memberNamed(std::span<const TMainForm::NamedMember<T>> members, const QString& name) {
  for (const TMainForm::NamedMember<T>& member : members)
    if (name == QLatin1String(member.Name)) return member.Member;
  return nullptr;
}

} // namespace

// Stores an item in the window member that bears its object name, so the name must be set before
// the call. A name without a member throws at once, which shows a mismatch between layout and
// tables while the window is being built rather than when the member is first used.
template <class T>
void TMainForm::holdByName(T* item, std::span<const NamedMember<T>> members) {
  T* TMainForm::*member = memberNamed(members, item->objectName());
  if (!member) throw std::logic_error("the window holds no item of that component name");
  this->*member = item;
}

QMenu* TMainForm::menuNamed(const char* name) const {
  QMenu* TMainForm::*member = memberNamed(menuMembers(), QString::fromLatin1(name));
  return member ? this->*member : nullptr;
}

// --- building -------------------------------------------------------------------------------------

QAction* TMainForm::makeCommandItem(const MainCommandEntry& entry, QObject* parent, const char* name) {
  // The handler keeps a reference to the entry, so the entry must live as long as the action. An
  // entry with Work runs through command(), with its rules and the status pass afterwards;
  // otherwise Run is called directly and gets neither from here.
  return newCommandItem(entry.Caption, parent, name, entry.Toggles != Toggle::No, [this, &entry] {
    if (entry.Work) command(entry.Rules, [this, &entry] { entry.Work(*this); });
    else entry.Run(*this);
  });
}

// Has to run before the menus and toolbars are filled: fillFromLayout looks for the shared action
// stored here as Own, and a command without one gets separate items instead.
void TMainForm::buildCommands() {
  auto* alignments = new QActionGroup(this);
  auto* lists = new QActionGroup(this);
  // Unlike an alignment, a list can be switched off by clicking it again, so this group allows
  // none of its actions to be checked. The alignment group keeps Qt's default, where one stays
  // checked.
  lists->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const MainCommandEntry& entry : mainCommands()) {
    // A command without a name has no action of its own; its items are made where a layout places
    // it.
    if (!entry.Name) continue;
    QAction* action = makeCommandItem(entry, this, entry.Name);
    // A key the window takes before its controls (FormKeyDown) is shown in
    // the menus but acts only through the window.
    dressCommandAction(action, entry.Icon, entry.OwnIcon, entry.Hint, entry.Keys, entry.WindowKey);
    if (entry.Toggles == Toggle::Alignment) alignments->addAction(action);
    if (entry.Toggles == Toggle::List) lists->addAction(action);
    // at() checks the range, so an id beyond the container throws here instead of writing past its
    // end.
    commands_.at(indexOf(entry.Id)).Own = action;
    holdByName(action, actionMembers());
  }
}

// Fills a menu or toolbar from its layout. The Action callback decides for each item whether the
// command's shared action is placed or a new one is made; the Box callback supplies the widgets
// that stand among the buttons.
void TMainForm::fillFromLayout(QWidget* target, const std::vector<CommandItem>& items) {
  CommandLayoutFill<MainServices, MainCommand> fill;
  fill.Action = [this](const CommandItem& item, QWidget* into) {
    // Null when the target is a menu, which is how the code below tells menus from toolbars.
    auto* bar = qobject_cast<QToolBar*>(into);
    CommandActions& actions = commands_.at(indexOf(item.Command));
    QAction* action = actions.Own;
    // A toolbar shows the command's own action when it has one; a button
    // that gives way to boxes, one that the mode shows or hides apart from
    // the menus' item (either way: the undo button stays in preview, where
    // the Edit menu's undo goes), or a command without one, has its own item.
    const auto modeApart = [&item, action] {
      const ModeRule rule = modeRuleOf(QString::fromLatin1(item.Name));
      return rule != ModeRule::Both || rule != modeRuleOf(action->objectName());
    };
    // The order of the tests matters: modeApart reads the shared action's name and may run only
    // once that action is known to exist. In a menu a named item always gets an action of its own,
    // while an unnamed item uses the shared one.
    if (item.Name && (!bar || !action || isSlaveButton(item.Name) || modeApart())) {
      const MainCommandEntry& entry = commandEntry(item.Command);
      action = makeCommandItem(entry, into, item.Name);
      // A button needs an icon and a tooltip, for which the caption stands in if there is no hint;
      // a menu item is left with its caption.
      if (bar) {
        action->setIcon(commandIcon(entry.Icon, entry.OwnIcon));
        action->setToolTip(commandTooltip(entry.Hint ? entry.Hint : entry.Caption));
        // A hint goes to the status bar too while the mouse is on the button.
        if (entry.Hint) action->setStatusTip(action->toolTip());
      }
      // Recorded so that updateCommandStatus keeps the extra item in step with the command and
      // dispatch can find it.
      actions.Items << action;
    }
    return action;
  };
  // Boxes are looked up among the window's direct children, so they must already exist under the
  // layout's names when a toolbar is filled.
  fill.Box = [this](const char* name) {
    return findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  };
  fillCommandLayout(target, items, fill);
}

// Each menu is named and filled before it is stored, because holdByName finds the member by the
// object name.
void TMainForm::buildMenus() {
  for (const MenuLayout& layout : mainMenus()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(layout.Caption));
    menu->setObjectName(QString::fromLatin1(layout.Name));
    fillFromLayout(menu, layout.Items);
    holdByName(menu, menuMembers());
  }
  // FileMenu is set by the loop above, so this cannot move before it. The layout of that menu must
  // provide a direct child named Nrecent, as the pointer is used on the next line.
  Nrecent = FileMenu->findChild<QAction*>(QStringLiteral("Nrecent"), Qt::FindDirectChildrenOnly);
  Nrecent->setVisible(false);
}

void TMainForm::buildToolbars() {
  // Comes first because fillFromLayout finds the boxes by name while it fills the bars.
  buildToolbarBoxes();
  for (const ToolbarLayout& layout : mainToolbars()) {
    auto* bar = new TQoToolBar97(QString::fromUtf8(layout.Caption), this);
    bar->setObjectName(QString::fromLatin1(layout.Name));
    fillFromLayout(bar, layout.Items);
    holdByName(bar, toolbarMembers());
    addToolBar(Qt::TopToolBarArea, bar);
    // Called once by hand, since the signal connected below reports only later changes of
    // orientation.
    placeSlaveControls(bar, bar->orientation());
    connect(bar, &QToolBar::orientationChanged, this,
            [this, bar](Qt::Orientation orientation) { placeSlaveControls(bar, orientation); });
  }
}

// Shows either the boxes or the buttons that replace them. On a horizontal bar FontName, FontSize,
// FontColor and ParStyle are visible and FontButton and StyleParButton hidden; on a vertical bar
// it is the other way round.
void TMainForm::placeSlaveControls(QToolBar* bar, Qt::Orientation orientation) {
  const bool across = orientation == Qt::Horizontal;
  for (QAction* action : bar->actions()) {
    // A box in a toolbar is shown or hidden through the action that holds it, not through the
    // widget, because the toolbar's layout follows the action.
    const QWidget* widget = bar->widgetForAction(action);
    for (const char* box : SlaveBoxes)
      if (widget && widget->objectName() == QLatin1String(box)) action->setVisible(across);
    for (const char* button : SlaveButtons)
      if (action->objectName() == QLatin1String(button)) {
        // The status pass sets visibility again after each command. This mark tells it that the
        // button has given way; without it the button would reappear beside its boxes.
        action->setProperty(GivenWay, across);
        action->setVisible(!across);
      }
  }
}

void TMainForm::buildContextMenus() {
  for (const MenuLayout& layout : contextMenus()) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(layout.Name));
    fillFromLayout(menu, layout.Items);
    holdByName(menu, menuMembers());
  }
  // The editor gets its menus only after the loop, because holdByName fills these members there.
  // Editor itself must exist by then.
  Editor->PopupFrame = PopupMenuCorniceUnica;
  Editor->PopupFrameChild = PopupMenuCorniceFiglia;
  // A table and a child table share one menu.
  Editor->PopupTable = PopupMenuTabella;
  Editor->PopupTableChild = PopupMenuTabella;
  Editor->PopupSpecLink = PopupSpecLink;
  Editor->PopupGenLink = PopupGenLink;
  Editor->PopupSpell = PopupMenuSpell;
  Editor->PopupInactive = PopupHeader;

  buildObjectMenus();
}

QString TMainForm::ParagraphStyleShown() const { return ParStyle->currentText(); }

// Prefers the shared action and falls back to the first item made for the command. The result is
// null if the command has neither, so callers must allow for that.
QAction* TMainForm::commandAction(MainCommand id) const {
  const CommandActions& actions = commands_[indexOf(id)];
  if (actions.Own) return actions.Own;
  return actions.Items.isEmpty() ? nullptr : actions.Items.front();
}

// --- running --------------------------------------------------------------------------------------

void TMainForm::command(MainCommand id, const std::function<void()>& work) { command(rulesOf(id), work); }

// Commands with Work and the window's own handlers come through here. If runUnderRules returns
// false, none of the follow-up is done. The three flags are read before the work starts, so
// changes the work makes to them do not affect that decision.
void TMainForm::command(const CommandRules& rules, const std::function<void()>& work) {
  if (!runUnderRules(rules, {FReady, FIdle, FHelpMode != 0}, work)) return;
  // A command may have made, deleted or renamed pages.
  refreshPageTree();
  // Follows the page tree refresh and precedes the warning, so that a message box appears over a
  // window that already shows the new state.
  updateCommandStatus();
  tellSettingsProblems();
}

// Gathers the pending problems into one warning with a line for each, and stays silent if there
// are none.
void TMainForm::tellSettingsProblems() {
  const QStringList problems = TakeOptionStoreProblems();
  if (!problems.isEmpty()) MsgWarning(problems.join(QLatin1Char('\n')));
}

// Runs a command as if its item had been clicked. The result says that an enabled item was found
// and triggered, not that the work was done, since the command's rules may still refuse it.
bool TMainForm::dispatch(MainCommand id) {
  // Enabled states date from the last pass and may be stale, so they are renewed before an item is
  // chosen.
  updateCommandStatus();
  // The command acts when any of its items could: a menu item the mode hides
  // may have a button the mode keeps.
  const CommandActions& actions = commands_[indexOf(id)];
  QAction* action = actions.Own && actions.Own->isEnabled() ? actions.Own : nullptr;
  // Keeps the first enabled item, and is passed over in effect if the shared action already
  // qualified. With the shared action disabled and two items of which only the second is enabled,
  // the second is triggered.
  for (QAction* item : actions.Items)
    if (!action && item->isEnabled()) action = item;
  if (!action) return false;
  // A toggle turns over as a click turns it, and its handler reads it.
  action->trigger();
  return true;
}

// --- the status pass ------------------------------------------------------------------------------

void TMainForm::updateCommandStatus() {
  // Guards calls that come while the window is being built or taken down, when there may be no
  // editor or document to read the state from.
  if (destroyed_ || !Editor || !mainAEHset) return;
  // Taken once for the whole pass, so that all items are judged against the same state.
  const CommandContext context = commandContext();
  for (const MainCommandEntry& entry : mainCommands()) {
    const CommandStatus status = statusOf(entry, context);
    const CommandActions& actions = commands_[indexOf(entry.Id)];
    // Enabled and checked states come from the command, but visibility is worked out for each item
    // by its own name, so a menu item can vanish in a mode where its button stays. An item never
    // marked with GivenWay reads as false, which leaves the mode alone to decide.
    auto show = [&status, &context](QAction* action) {
      showCommandStatus(action, status,
                        !action->property(GivenWay).toBool() && shownInMode(action->objectName(), context.Mode));
    };
    // Own is null for commands without a name; their items are still reached by the loop below.
    if (actions.Own) show(actions.Own);
    for (QAction* item : actions.Items) show(item);
  }
}
