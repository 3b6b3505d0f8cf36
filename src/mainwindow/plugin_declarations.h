#pragma once
// The outside programs declared as plug-ins, one settings key each:
//
//   \SOFTWARE\BW\oxel\<kind>\<name>\   "effectName"  caption in the menus (none: skipped)
//                                      "effectPath"  the program
//                                      "effectPars"  its fixed parameters
//                                      "Kind"        (HTML post-processing) what it does
//
// The plug-ins of a kind are the user's, or, when the user declared none of
// that kind, the machine's (the user's local-machine hive, then what an
// administrator declared in the system configuration folders). Each value is
// read from the user's key and, when empty there, from the machine's key of
// the same name, so a user can override one value of a shared plug-in.

#include <QString>
#include <vector>

enum class PluginKind { Text, Image, Object, HtmlPost, Link };

// "PluginText", "PluginImage", "PluginObj", "PluginHTMLpost", "PluginLink".
QString PluginKindName(PluginKind kind);

// The value of a plug-in key: kindAndName is "<kind>\<name>". Empty when
// neither scope holds a non-empty string.
QString ReadPluginSetting(const QString& kindAndName, const QString& valueName);

struct PluginDeclaration {
  QString Key;         // the plug-in's key name
  QString Caption;     // "effectName"
  QString Program;     // "effectPath"
  QString Parameters;  // "effectPars"
  QString Kind;        // "Kind", lower-cased
};

// The named plug-ins of a kind, in the order the store lists their keys;
// the position of each is its number in the menus.
std::vector<PluginDeclaration> ReadPluginDeclarations(PluginKind kind);
