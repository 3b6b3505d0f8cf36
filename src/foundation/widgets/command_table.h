#pragma once
// A window's commands as data, for both programs: one entry per command (its
// identity, component name, caption, icon, keys, the rules it runs by, its
// status function and its handler), and the menus and toolbars as lists of
// identities. The window builds its actions, menus and toolbars from these
// lists, runs every command through its entry under its rules
// (foundation/command_rules.h), and asks every entry's status function in
// one status pass, from the facts it gathers once (its command context).
//
// CommandTable holds the items a window built for its table and does all of
// that for it; the pieces it is made of (the item, its icon and keys, the
// filling of a menu or toolbar, what a status shows on an item) serve a
// window that keeps its items itself.

#include "foundation/command_rules.h"

#include <QAction>
#include <QIcon>
#include <QKeyCombination>
#include <QList>
#include <QMenu>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

class TQoToolBar97;

// A command whose action is a toggle: on its own, or one of a group.
enum class Toggle {
  No,
  Own,
  Alignment,  // one of the four alignments is down
  List,       // bullets or numbering, or neither
};

// Enabled and shown, whatever the context.
template <class TContext>
CommandStatus enabledAlways(const TContext&) {
  return {};
}

// One command of a window, named by a value of TId (whose last value is
// Count), its status a function of the window's TContext. Its handlers are
// given a TWindow: the window itself, or what the window gives its commands
// (the authoring window's services).
template <class TWindow, class TId, class TContext>
struct CommandEntry {
  using WindowType = TWindow;
  using IdType = TId;
  using ContextType = TContext;

  TId Id = TId::Count;
  // The component name (the action's objectName); nullptr for a command that
  // has only the items that menus give names of their own.
  const char* Name = nullptr;
  // The window's member that holds the action, where code reaches it by
  // name and TWindow is the window; a window that gives its handlers
  // something else fills its members from the component names itself.
  QAction* TWindow::*Member = nullptr;
  const char* Caption = nullptr;
  // The tool tip where it is not the caption (a toolbar button's text).
  const char* Hint = nullptr;
  // The desktop theme's icon, and our own drawing where the theme has none.
  const char* Icon = nullptr;
  const char* OwnIcon = nullptr;
  // The shortcuts shown in the menus.
  QKeyCombination Keys[2] = {QKeyCombination(Qt::Key_unknown), QKeyCombination(Qt::Key_unknown)};
  // Ctrl and this key: the window takes it before its controls. A shortcut
  // equal to it is only shown.
  Qt::Key WindowKey = Qt::Key_unknown;
  CommandRules Rules = {};
  Toggle Toggles = Toggle::No;
  CommandStatus (*Status)(const TContext&) = enabledAlways<TContext>;
  // The handler: a member of the window that applies the rules itself, or
  // the work that the window runs under the rules.
  void (*Run)(TWindow&) = nullptr;
  void (*Work)(TWindow&) = nullptr;
};

template <class TWindow, class TId>
struct CommandMenuLayout;

// An item of a menu or toolbar.
template <class TWindow, class TId>
struct CommandLayoutItem {
  enum class Kind { Command, Separator, Submenu, Box };
  Kind What = Kind::Command;
  TId Command = TId::Count;
  // Command: an item of its own with this component name, else the
  // command's own action; in a toolbar the name is that of the button
  // showing the action. Separator: its component name, if it has one. Box:
  // the component name of the window's box.
  const char* Name = nullptr;
  const CommandMenuLayout<TWindow, TId>* Submenu = nullptr;
};

// A menu (a toolbar): the window's member that holds it, when TWindow is
// the window (else nullptr, as for a submenu), its component name, caption
// and items.
template <class TWindow, class TId>
struct CommandMenuLayout {
  QMenu* TWindow::*Member = nullptr;
  const char* Name = nullptr;
  const char* Caption = nullptr;
  bool HiddenInHelp = false;
  std::vector<CommandLayoutItem<TWindow, TId>> Items;
};

template <class TWindow, class TId>
struct CommandToolbarLayout {
  TQoToolBar97* TWindow::*Member = nullptr;
  const char* Name = nullptr;
  const char* Caption = nullptr;
  std::vector<CommandLayoutItem<TWindow, TId>> Items;
};

// The items of one command: its own action, and the items of its own that
// menus and toolbars give it.
struct CommandActions {
  QAction* Own = nullptr;
  QList<QAction*> Items;
};

// An icon of the desktop's theme (or its symbolic variant, which is all the
// themes of recent desktops draw); our own drawing (":/icons/<own>.svg")
// where the theme has none; the back and forward arrows are always the
// program's own (navigation_icons.h). It is looked up when first drawn or
// asked about.
QIcon commandIcon(const char* theme, const char* own);
// How many command icons have been looked up so far (tests).
int CommandIconsLookedUp();
// A caption as a tooltip shows it: its mnemonic marks taken out ("&&" stays
// one "&").
QString commandTooltip(const char* caption);
// A text of the author's (a page title, a file's path, a name) as a menu item
// shows it: each "&" doubled, so that none is taken for a mnemonic mark.
QString menuItemText(const QString& text);
// An item that runs a command: its caption, its component name, a toggle
// when checkable; a click runs run.
QAction* newCommandItem(const char* caption, QObject* parent, const char* name, bool checkable,
                        std::function<void()> run);
// A command's own action: its icon, its tool tip and status bar hint where it
// is not the caption, and its shortcuts. A shortcut equal to Ctrl and windowKey is shown in the
// menus but acts only through the window.
void dressCommandAction(QAction* action, const char* icon, const char* ownIcon, const char* hint,
                        std::span<const QKeyCombination> keys, Qt::Key windowKey);
// What a status pass sets on one item: enabled, down (a toggle), and shown
// where the window also lets it be shown.
void showCommandStatus(QAction* action, const CommandStatus& status, bool shown = true);

// How a menu or toolbar is filled from a layout: the action that a command
// item adds, and the window's box that a toolbar item names.
template <class TWindow, class TId>
struct CommandLayoutFill {
  std::function<QAction*(const CommandLayoutItem<TWindow, TId>& item, QWidget* target)> Action;
  std::function<QWidget*(const char* name)> Box;
};

// Fills a menu or toolbar with the layout's items; a submenu is filled the
// same way. A named item in a toolbar names the button showing it.
template <class TWindow, class TId>
void fillCommandLayout(QWidget* target, const std::vector<CommandLayoutItem<TWindow, TId>>& items,
                       const CommandLayoutFill<TWindow, TId>& fill) {
  using Item = CommandLayoutItem<TWindow, TId>;
  auto* menu = qobject_cast<QMenu*>(target);
  auto* bar = qobject_cast<QToolBar*>(target);
  for (const Item& item : items) {
    switch (item.What) {
      case Item::Kind::Command: {
        QAction* action = fill.Action(item, target);
        if (!action) throw std::logic_error("a menu names a command that has no action of its own");
        target->addAction(action);
        if (item.Name && bar) bar->widgetForAction(action)->setObjectName(QString::fromLatin1(item.Name));
        break;
      }
      case Item::Kind::Separator: {
        QAction* separator = menu ? menu->addSeparator() : bar->addSeparator();
        if (item.Name) separator->setObjectName(QString::fromLatin1(item.Name));
        break;
      }
      case Item::Kind::Submenu: {
        QMenu* sub = menu->addMenu(QString::fromUtf8(item.Submenu->Caption));
        sub->setObjectName(QString::fromLatin1(item.Submenu->Name));
        fillCommandLayout(sub, item.Submenu->Items, fill);
        break;
      }
      case Item::Kind::Box: {
        QWidget* box = fill.Box ? fill.Box(item.Name) : nullptr;
        if (!box) throw std::logic_error("a toolbar names a box the window has not made");
        bar->addWidget(box);
        break;
      }
    }
  }
}

// The items a window built from its command table, with the building, the
// running and the status pass. The window gives how a command runs (its
// command guard, and its status pass afterwards) and what its status pass
// answers for each entry.
template <class Entry>
class CommandTable {
 public:
  using Window = typename Entry::WindowType;
  using Id = typename Entry::IdType;
  using Context = typename Entry::ContextType;
  using Item = CommandLayoutItem<Window, Id>;
  using Menu = CommandMenuLayout<Window, Id>;
  using Toolbar = CommandToolbarLayout<Window, Id>;

  // run: runs the entry as a click on its items does.
  CommandTable(Window& window, std::span<const Entry> entries, std::function<void(const Entry&)> run)
      : window_(window), entries_(entries), run_(std::move(run)), actions_(static_cast<std::size_t>(Id::Count)) {}

  std::span<const Entry> entries() const { return entries_; }
  const Entry& entry(Id id) const {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.Id == id; });
    if (found == entries_.end()) throw std::logic_error("a command without an entry in the command table");
    return *found;
  }

  // An item that runs the entry, named name.
  QAction* makeItem(const Entry& entry, QObject* parent, const char* name) {
    return newCommandItem(entry.Caption, parent, name, entry.Toggles != Toggle::No, [this, &entry] { run_(entry); });
  }

  // The own action of every entry with a component name, a child of parent,
  // held by its member.
  void buildActions(QObject* parent) {
    for (const Entry& entry : entries_) {
      if (!entry.Name) continue;
      QAction* action = makeItem(entry, parent, entry.Name);
      dressCommandAction(action, entry.Icon, entry.OwnIcon, entry.Hint, entry.Keys, entry.WindowKey);
      at(entry.Id).Own = action;
      if (entry.Member) window_.*entry.Member = action;
    }
  }

  // A menu or toolbar from a layout. A named item has an item of its own; in
  // a toolbar it shows the icon and, as text and tool tip, the hint (else the
  // caption), and gives the hint to the status bar.
  void fill(QWidget* target, const std::vector<Item>& items, std::function<QWidget*(const char*)> box = {}) {
    CommandLayoutFill<Window, Id> how;
    how.Action = [this](const Item& item, QWidget* into) {
      CommandActions& actions = at(item.Command);
      if (!item.Name) return actions.Own;
      const Entry& e = entry(item.Command);
      QAction* action = makeItem(e, into, item.Name);
      if (qobject_cast<QToolBar*>(into)) {
        action->setIcon(commandIcon(e.Icon, e.OwnIcon));
        const char* text = e.Hint ? e.Hint : e.Caption;
        action->setText(QString::fromUtf8(text));
        action->setToolTip(commandTooltip(text));
        // A hint goes to the status bar too while the mouse is on the button.
        if (e.Hint) action->setStatusTip(action->toolTip());
      }
      actions.Items << action;
      return action;
    };
    how.Box = std::move(box);
    fillCommandLayout(target, items, how);
  }

  // The command's own action (its first item when it has none).
  QAction* action(Id id) const {
    const CommandActions& actions = actions_.at(static_cast<std::size_t>(id));
    if (actions.Own) return actions.Own;
    return actions.Items.isEmpty() ? nullptr : actions.Items.front();
  }
  const CommandActions& actions(Id id) const { return actions_.at(static_cast<std::size_t>(id)); }

  // The status pass: every entry's items set from statusOf.
  void showStatus(const std::function<CommandStatus(const Entry&)>& statusOf) const {
    for (const Entry& e : entries_) {
      const CommandStatus status = statusOf(e);
      const CommandActions& items = actions(e.Id);
      if (items.Own) showCommandStatus(items.Own, status);
      for (QAction* item : items.Items) showCommandStatus(item, status);
    }
  }

 private:
  CommandActions& at(Id id) { return actions_.at(static_cast<std::size_t>(id)); }

  Window& window_;
  std::span<const Entry> entries_;
  std::function<void(const Entry&)> run_;
  std::vector<CommandActions> actions_;
};
