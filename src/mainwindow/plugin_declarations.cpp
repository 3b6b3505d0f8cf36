/*
 * Reads plug-in declarations from two scopes, the user's registry first and the machine's settings
 * second. ReadPluginDeclarations takes the list of names from one scope, then fetches the values
 * through ReadPluginSetting, which chooses the scope again for each value. Both build the path
 * with keyOf, so the two scopes are searched under the same key.
 */
#include "mainwindow/plugin_declarations.h"

#include "foundation/absorbed_failure.h"
#include "platform/machine_settings.h"
#include "platform/registry.h"

namespace {

QString keyOf(const QString& kindAndName) {
  return QStringLiteral("\\SOFTWARE\\BW\\oxel\\") + kindAndName + QLatin1Char('\\');
}

} // namespace

QString PluginKindName(PluginKind kind) {
  switch (kind) {
    case PluginKind::Text: return QStringLiteral("PluginText");
    case PluginKind::Image: return QStringLiteral("PluginImage");
    case PluginKind::Object: return QStringLiteral("PluginObj");
    case PluginKind::HtmlPost: return QStringLiteral("PluginHTMLpost");
    case PluginKind::Link: return QStringLiteral("PluginLink");
  }
  return {};
}

QString ReadPluginSetting(const QString& kindAndName, const QString& valueName) {
  const QString key = keyOf(kindAndName);
  platform::Registry user(platform::RegistryHive::CurrentUser);
  if (user.openKey(key, false)) {
    try {
      // An empty string counts as missing and falls through to the machine's key, so a user cannot
      // blank out a shared value by storing an empty one.
      if (QString text = user.readString(valueName); !text.isEmpty()) return text;
    } catch (const platform::RegistryError&) {
      absorbFailure("a plug-in setting that is not a string counts as empty");
    }
  }
  return platform::MachineSettings().readString(key, valueName);
}

std::vector<PluginDeclaration> ReadPluginDeclarations(PluginKind kind) {
  const QString kindName = PluginKindName(kind);
  const QString key = keyOf(kindName);
  QStringList names;
  platform::Registry user(platform::RegistryHive::CurrentUser);
  if (user.openKey(key, false)) names = user.getKeyNames();
  // The lists are not merged: a single subkey of the user's is enough to keep the machine's names
  // from being read.
  if (names.isEmpty()) names = platform::MachineSettings().subkeyNames(key);

  std::vector<PluginDeclaration> plugins;
  for (const QString& name : names) {
    const QString kindAndName = kindName + QLatin1Char('\\') + name;
    PluginDeclaration plugin;
    plugin.Caption = ReadPluginSetting(kindAndName, QStringLiteral("effectName"));
    // A skipped entry leaves no gap, so positions in the result can differ from those in the key
    // list.
    if (plugin.Caption.isEmpty()) continue;
    plugin.Key = name;
    plugin.Program = ReadPluginSetting(kindAndName, QStringLiteral("effectPath"));
    plugin.Parameters = ReadPluginSetting(kindAndName, QStringLiteral("effectPars"));
    if (kind == PluginKind::HtmlPost) plugin.Kind = ReadPluginSetting(kindAndName, QStringLiteral("Kind")).toLower();
    plugins.push_back(std::move(plugin));
  }
  return plugins;
}
