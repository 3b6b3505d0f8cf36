#pragma once
// The main window's commands as data: one entry per command (its identity,
// component name, caption, icon, keys, the rules it runs by, its status
// function and its handler), and the menus, toolbars and context menus as
// lists of identities. The window builds its actions, menus and toolbars
// from these lists, runs every command through its entry and asks every
// entry's status function in one pass after each selection change, mode
// change and command (TMainForm::updateCommandStatus). How to add a command
// is written at the head of main_commands.cpp.

#include "foundation/widgets/command_table.h"
#include "mainwindow/command_status.h"
#include "mainwindow/widgets/main_command_rules.h"

#include <span>
#include <vector>

struct MainServices;

// An entry of the table: its identity, component name (the action's
// objectName, or nullptr for a command that has only the items the context
// menus give names of their own; the window fills its member of that name),
// caption, hint, icons, keys (and the Ctrl key the window takes before its
// controls, TMainForm::FormKeyDown), rules, toggle, status function, and its
// handler, given the window's services: a call that applies the rules
// itself as Run, or the work of a service (EditingCommands, LinkEditing...),
// which the window runs under the rules (TMainForm::command), as Work. The
// entries name no member of the window: it finds its items by their
// component names.
using MainCommandEntry = CommandEntry<MainServices, MainCommand, CommandContext>;

std::span<const MainCommandEntry> mainCommands();
const MainCommandEntry& commandEntry(MainCommand id);
// The entry's status under its rules.
CommandStatus statusOf(const MainCommandEntry& entry, const CommandContext& context);

// An item of a menu or toolbar, a menu and a toolbar (command_table.h). A
// menu or toolbar names no member of the window either (its Member is
// nullptr): the window holds it by its component name.
using CommandItem = CommandLayoutItem<MainServices, MainCommand>;
using MenuLayout = CommandMenuLayout<MainServices, MainCommand>;
using ToolbarLayout = CommandToolbarLayout<MainServices, MainCommand>;

// The menu bar, left to right.
const std::vector<MenuLayout>& mainMenus();
// The toolbars of the top dock, in order.
const std::vector<ToolbarLayout>& mainToolbars();
// The editor's context menus.
const std::vector<MenuLayout>& contextMenus();
