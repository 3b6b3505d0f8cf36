#pragma once
// What the hypertext options dialog reads and writes besides the header
// fields, without a widget:
//
// - WebCharsetTable: the character sets offered for the document's fonts and
//   the web charset name that goes with each (none for three of them).
// - The upgrade folder ("upgradelink"): lower case, ending in "/"; an address
//   that is only a scheme counts as none.
// - The export prefix: a file-name prefix, so nothing in it may name a folder.
// - The cart script template ("cart"): a bare name is looked for in the
//   user's "ModelliHtml" folder, then in the installed one (read-only). The
//   dialog writes a template only into the user's folder.
// - GlobalPasswordsFile (".erp"): section "globalpasswords", "pass<n>=" and
//   the reader password in clear, so the file is readable by its owner only.

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct WebCharset {
  const char* Name;
  int FontCharset;
  const char* WebName;  // nullptr: no web charset
};
extern const std::array<WebCharset, 17> WebCharsetTable;
// The row of a font charset (its low byte); 1 ("Default") when none matches.
int WebCharsetRow(int fontCharset);

// The value stored for the upgrade folder typed; nothing when it is to be
// deleted (empty, or only "http://" or "https://").
std::optional<QString> UpgradeLinkValue(const QString& typed);

// The export prefix as the exporter names files with it (SafeLinkedFileChars):
// what the author typed, made safe for a file that pages link to.
std::string SafeExportPrefix(const std::string& prefix);

// The user's template folder "ModelliHtml" (written by the program), and the
// installed one (read-only; empty when there is none).
QString UserHtmlTemplateFolder();
QString InstalledHtmlTemplateFolder();
// The file a "cart" value names: "js.js" when empty; a bare name in the
// user's folder when it is there, else in the installed folder, else the
// user's folder (a path that does not exist); a path as it stands.
QString CartTemplateFile(const QString& stored);

// What OK does with the cart template shown in the script editor.
struct CartTemplateSave {
  // The new "cart" value; nothing: the stored value stays.
  std::optional<QString> Stored;
  // Where the script is written; empty: nowhere.
  QString WriteTo;
};
// templateFile: the file loaded into the script editor (empty when none was);
// changed: the script differs from what was loaded. A template of the user's
// folder is written in place; one of the installed folder or of any other
// folder gets a copy under the same name in the user's folder, and is then
// named by its bare name; an unchanged template is never written.
CartTemplateSave CartTemplateTarget(const QString& templateFile, bool changed);

// Writes the passwords file (number, reader password) with permissions for
// its owner only, replacing an existing file in one step. False, with the
// reason in error, when it could not be written (a password that cannot be
// an INI value, a folder that cannot be written).
bool WriteGlobalPasswordsFile(const QString& fileName, const std::vector<std::pair<int, QString>>& entries,
                              QString* error = nullptr);
