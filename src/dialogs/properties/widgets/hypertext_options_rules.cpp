/*
 * Turns what the hypertext options hold into what gets stored or written: character set rows, the
 * upgrade link, the export prefix, the cart template and the passwords file. For the cart
 * template, one function resolves the stored name to a path to load, and its counterpart turns a
 * path back into the name to store and, if edited, the path to write. Both rest on the same two
 * folders, the user's and the installed one, with the user's tried first.
 */
#include "dialogs/properties/widgets/hypertext_options_rules.h"

#include "foundation/text_utils.h"
#include "platform/ini_file.h"
#include "platform/save_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

// Row order matters: WebCharsetRow returns indexes into this table and falls back to index 1. A
// null web name must be checked for before use.
const std::array<WebCharset, 17> WebCharsetTable{{
    {"Ansi", 0, "iso-8859-1"},
    {"Default", 1, "iso-8859-1"},
    {"Simboli", 2, nullptr},
    {"Giapponese", 128, "windows-932"},
    {"Korea Wansung", 129, nullptr},
    {"Korea Johab", 130, nullptr},
    {"Cinese semplificato", 134, "windows-936"},
    {"Cinese tradizionale", 136, "windows-950"},
    {"Greco", 161, "windows-1253"},
    {"Turco", 162, "windows-1254"},
    {"Vietnamita", 163, "windows-1258"},
    {"Ebraico", 177, "windows-1255"},
    {"Arabico", 178, "windows-1256"},
    {"Baltico", 186, "windows-1257"},
    {"Cirillico", 204, "windows-1251"},
    {"Thai", 222, "windows-874"},
    {"Est Europa", 238, "windows-1250"},
}};

// Only the low byte is compared, so 204 gives row 14 and so does 460 (256 + 204). A value with no
// row gives row 1, so the result is a valid index.
int WebCharsetRow(int fontCharset) {
  for (std::size_t row = 0; row < WebCharsetTable.size(); ++row)
    if (WebCharsetTable[row].FontCharset == (fontCharset & 0xFF)) return static_cast<int>(row);
  return 1;
}

// Blank input or a bare scheme yields nullopt. Otherwise the whole text is lower-cased and ends in
// a slash: " Docs/Up " becomes "docs/up/".
std::optional<QString> UpgradeLinkValue(const QString& typed) {
  QString link = typed.trimmed().toLower();
  if (link.isEmpty() || link == QLatin1String("http://") || link == QLatin1String("https://")) return std::nullopt;
  if (!link.endsWith(QLatin1Char('/'))) link += QLatin1Char('/');
  return link;
}

std::string SafeExportPrefix(const std::string& prefix) { return SafeLinkedFileChars(prefix); }

QString UserHtmlTemplateFolder() {
  // Where the exporter and the script panels look first for "ModelliHtml".
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("quillory/ModelliHtml"));
}

QString InstalledHtmlTemplateFolder() {
  const QString user = UserHtmlTemplateFolder();
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString folder = QDir(data).filePath(QStringLiteral("quillory/ModelliHtml"));
    // The standard locations normally include the writable one, so the user folder has to be
    // skipped here.
    if (folder != user && QFileInfo(folder).isDir()) return folder;
  }
#ifdef QUILLORY_RESOURCE_DIR
  // A build that is not installed reads the source tree's resources.
  return QStringLiteral(QUILLORY_RESOURCE_DIR "/ModelliHtml");
#else
  return {};
#endif
}

QString CartTemplateFile(const QString& stored) {
  QString name = stored.isEmpty() ? QStringLiteral("js.js") : stored;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A name with a folder part is returned without checking that it exists.
  if (name.contains(QLatin1Char('/'))) return name;
  const QString user = QDir(UserHtmlTemplateFolder()).filePath(name);
  if (QFileInfo(user).isFile()) return user;
  const QString installed = InstalledHtmlTemplateFolder();
  if (!installed.isEmpty() && QFileInfo(QDir(installed).filePath(name)).isFile()) return QDir(installed).filePath(name);
  // With no file in either folder the user path is still returned, so the result may name a
  // missing file.
  return user;
}

namespace {

bool inFolder(const QString& file, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString dir = QFileInfo(file).absolutePath();
  const QString a = QFileInfo(dir).canonicalFilePath();
  const QString b = QFileInfo(folder).canonicalFilePath();
  // canonicalFilePath is empty for a missing path; without the first test two missing folders
  // would count as equal.
  return !a.isEmpty() && a == b;
}

} // namespace

CartTemplateSave CartTemplateTarget(const QString& templateFile, bool changed) {
  CartTemplateSave save;
  if (templateFile.isEmpty()) return save;
  const QString name = QFileInfo(templateFile).fileName();
  const QString user = UserHtmlTemplateFolder();
  if (inFolder(templateFile, user)) {
    save.Stored = name;
    if (changed) save.WriteTo = templateFile;
    return save;
  }
  const bool installed = inFolder(templateFile, InstalledHtmlTemplateFolder());
  // Unchanged, a.js from the installed folder is stored as "a.js", while one from elsewhere keeps
  // its full path.
  if (!changed) {
    save.Stored = installed ? name : templateFile;
    return save;
  }
  // An edited template from outside the user folder is redirected there under its bare name, which
  // CartTemplateFile then finds before the installed one.
  save.Stored = name;
  save.WriteTo = QDir(user).filePath(name);
  return save;
}

bool WriteGlobalPasswordsFile(const QString& fileName, const std::vector<std::pair<int, QString>>& entries,
                              QString* error) {
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  // The content is built in memory first, so a rejected entry returns before the target file is
  // opened.
  platform::IniFile ini;
  for (const auto& [number, password] : entries)
    if (!ini.writeString(QStringLiteral("globalpasswords"), QStringLiteral("pass") + QString::number(number), password))
      return fail(QStringLiteral("Password non valida: numero ") + QString::number(number));
  const QByteArray bytes = ini.toBytes();
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  // The passwords are in clear: only the owner may read the file, also when
  // it replaces one that others could read.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(bytes) != bytes.size() || !platform::commitWhole(file)) return fail(file.errorString());
  return true;
}
