#pragma once
// Which of the main window's items each mode shows, by component name. The
// rule is data: an item made later under one of these names follows it
// without more code, and a name the window has not made (yet) is skipped.
// Help-viewer mode shows what preview mode shows.

#include "mainwindow/command_status.h"

#include <QString>
#include <span>
#include <string>

enum class ModeRule {
  Both,         // the mode does not decide
  EditOnly,     // shown only in edit mode
  PreviewOnly,  // shown only outside edit mode
  Never,        // always hidden
  // Hidden outside edit mode; in edit mode the edit start shows the one its
  // control needs (the object menus).
  EditStartDecides,
};

// The names the rule names, with their rule.
struct ModeItem {
  const char* Name;
  ModeRule Rule;
};
std::span<const ModeItem> modeItems();

ModeRule modeRuleOf(const QString& name);
// False when the item of that name is hidden in the mode.
bool shownInMode(const QString& name, WindowMode mode);

// The answer to the edit-password question agrees with the document's
// digest ("." or empty: no password). A cancelled question (no answer) never
// agrees with a password.
bool editPasswordAgrees(const std::string& digest, const std::string* answer);
// Whether entering edit mode asks for the password at all.
bool editPasswordAsked(const std::string& digest);
