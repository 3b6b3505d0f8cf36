// The main window's commands at work: the actions, menus, toolbars and
// context menus built from the command table, every command run under the
// rules of its entry, and the one status pass that sets what each command's
// items show (enabled, down, shown).

#include "mainwindow/widgets/main_form.h"

#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/mode_items.h"

#include <QActionGroup>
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
const char* const SlaveButtons[] = {"FontButton", "StyleParButton"};

bool isSlaveButton(const char* name) {
  return std::any_of(std::begin(SlaveButtons), std::end(SlaveButtons),
                     [name](const char* button) { return std::strcmp(button, name) == 0; });
}

std::size_t indexOf(MainCommand id) { return static_cast<std::size_t>(id); }

} // namespace

// --- building -------------------------------------------------------------------------------------

QAction* TMainForm::makeCommandItem(const MainCommandEntry& entry, QObject* parent, const char* name) {
  return newCommandItem(entry.Caption, parent, name, entry.Toggles != Toggle::No, [this, &entry] {
    if (entry.Work) command(entry.Rules, [this, &entry] { entry.Work(*this); });
    else entry.Run(*this);
  });
}

void TMainForm::buildCommands() {
  auto* alignments = new QActionGroup(this);
  auto* lists = new QActionGroup(this);
  lists->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const MainCommandEntry& entry : mainCommands()) {
    if (!entry.Name) continue;
    QAction* action = makeCommandItem(entry, this, entry.Name);
    // A key the window takes before its controls (FormKeyDown) is shown in
    // the menus but acts only through the window.
    dressCommandAction(action, entry.Icon, entry.OwnIcon, entry.Hint, entry.Keys, entry.WindowKey);
    if (entry.Toggles == Toggle::Alignment) alignments->addAction(action);
    if (entry.Toggles == Toggle::List) lists->addAction(action);
    commands_.at(indexOf(entry.Id)).Own = action;
    if (entry.Member) this->*entry.Member = action;
  }
}

void TMainForm::fillFromLayout(QWidget* target, const std::vector<CommandItem>& items) {
  CommandLayoutFill<TMainForm, MainCommand> fill;
  fill.Action = [this](const CommandItem& item, QWidget* into) {
    auto* bar = qobject_cast<QToolBar*>(into);
    CommandActions& actions = commands_.at(indexOf(item.Command));
    QAction* action = actions.Own;
    // A toolbar shows the command's own action when it has one; a button
    // that gives way to boxes, one that the mode shows or hides apart from
    // the menus' item, or a command without one, has its own item.
    if (item.Name && (!bar || !action || isSlaveButton(item.Name) ||
                      modeRuleOf(QString::fromLatin1(item.Name)) != ModeRule::Both)) {
      const MainCommandEntry& entry = commandEntry(item.Command);
      action = makeCommandItem(entry, into, item.Name);
      if (bar) {
        action->setIcon(commandIcon(entry.Icon, entry.OwnIcon));
        action->setToolTip(commandTooltip(entry.Hint ? entry.Hint : entry.Caption));
      }
      actions.Items << action;
    }
    return action;
  };
  fill.Box = [this](const char* name) {
    return findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  };
  fillCommandLayout(target, items, fill);
}

void TMainForm::buildMenus() {
  for (const MenuLayout& layout : mainMenus()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(layout.Caption));
    menu->setObjectName(QString::fromLatin1(layout.Name));
    fillFromLayout(menu, layout.Items);
    this->*layout.Member = menu;
  }
  Nrecent = FileMenu->findChild<QAction*>(QStringLiteral("Nrecent"), Qt::FindDirectChildrenOnly);
  Nrecent->setVisible(false);
}

void TMainForm::buildToolbars() {
  buildToolbarBoxes();
  for (const ToolbarLayout& layout : mainToolbars()) {
    auto* bar = new TQoToolBar97(QString::fromUtf8(layout.Caption), this);
    bar->setObjectName(QString::fromLatin1(layout.Name));
    fillFromLayout(bar, layout.Items);
    this->*layout.Member = bar;
    addToolBar(Qt::TopToolBarArea, bar);
    placeSlaveControls(bar, bar->orientation());
    connect(bar, &QToolBar::orientationChanged, this,
            [this, bar](Qt::Orientation orientation) { placeSlaveControls(bar, orientation); });
  }
}

void TMainForm::placeSlaveControls(QToolBar* bar, Qt::Orientation orientation) {
  const bool across = orientation == Qt::Horizontal;
  for (QAction* action : bar->actions()) {
    const QWidget* widget = bar->widgetForAction(action);
    for (const char* box : SlaveBoxes)
      if (widget && widget->objectName() == QLatin1String(box)) action->setVisible(across);
    for (const char* button : SlaveButtons)
      if (action->objectName() == QLatin1String(button)) {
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
    this->*layout.Member = menu;
  }
  Editor->PopupFrame = PopupMenuCorniceUnica;
  Editor->PopupFrameChild = PopupMenuCorniceFiglia;
  Editor->PopupTable = PopupMenuTabella;
  Editor->PopupTableChild = PopupMenuTabella;
  Editor->PopupSpecLink = PopupSpecLink;
  Editor->PopupGenLink = PopupGenLink;
  Editor->PopupSpell = PopupMenuSpell;
  Editor->PopupInactive = PopupHeader;

  buildObjectMenus();
}

QAction* TMainForm::commandAction(MainCommand id) const {
  const CommandActions& actions = commands_[indexOf(id)];
  if (actions.Own) return actions.Own;
  return actions.Items.isEmpty() ? nullptr : actions.Items.front();
}

// --- running --------------------------------------------------------------------------------------

void TMainForm::command(MainCommand id, const std::function<void()>& work) { command(rulesOf(id), work); }

void TMainForm::command(const CommandRules& rules, const std::function<void()>& work) {
  if (!runUnderRules(rules, {FReady, FIdle, FHelpMode != 0}, work)) return;
  updateCommandStatus();
}

bool TMainForm::dispatch(MainCommand id) {
  updateCommandStatus();
  QAction* action = commandAction(id);
  if (!action || !action->isEnabled()) return false;
  // A toggle turns over as a click turns it, and its handler reads it.
  action->trigger();
  return true;
}

// --- the status pass ------------------------------------------------------------------------------

void TMainForm::updateCommandStatus() {
  if (destroyed_ || !Editor || !mainAEHset) return;
  const CommandContext context = commandContext();
  for (const MainCommandEntry& entry : mainCommands()) {
    const CommandStatus status = statusOf(entry, context);
    const CommandActions& actions = commands_[indexOf(entry.Id)];
    auto show = [&status, &context](QAction* action) {
      showCommandStatus(action, status,
                        !action->property(GivenWay).toBool() && shownInMode(action->objectName(), context.Mode));
    };
    if (actions.Own) show(actions.Own);
    for (QAction* item : actions.Items) show(item);
  }
}
