// The site side of the HTML converter: the names of exported files, the
// files of an export besides the pages (style sheet, search page and its
// index, cart script, redirect pages), and the three passes that write the
// pages and copy their media.
//
// Names come from the document (own page names, stored file names, the
// "index" setting, the media folder, the export prefix) and are reduced to a
// single path component before they are used; every file written is checked
// to lie inside the export folder as well (ExportTarget).

#include "converters/html_export.h"
#include "converters/html_escape.h"
#include "converters/html_source_encoding.h"
#include "converters/html_writer_context.h"
#include "converters/site_pictures.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "foundation/folder_paths.h"
#include "foundation/html_entities.h"
#include "foundation/measure_units.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "editor/text_styles.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const char* const PageExtensions[] = {".htm", ".html", ".asp", ".shtml", ".php", ".cfm"};

// The site address the search page names when ExpDomain gives none.
const char* const DefaultSiteAddress = "http://www.example.com/";
// The cart's address when the document names none: the author sees it and
// sets the address in the hypertext's properties.
const char* const CartAddressPlaceholder = "mailto:indirizzo-da-impostare-nelle-proprieta-dell-ipertesto@example.com";

bool writeAll(QIODevice& out, const std::string& text) {
  return out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

char modeLetter(HtmlNameMode mode) {
  switch (mode) {
    case HtmlNameMode::Secondary: return '-';
    case HtmlNameMode::Media: return '=';
    case HtmlNameMode::Site:
    case HtmlNameMode::EBook: return '_';
  }
  return '_';
}

// A name as the file part of the addresses that name it: "#" and "?" would
// end that part, and "%" starts an escape there (the address of
// "foto%20mare.jpg" names "foto mare.jpg"; "50%.jpg" is refused by many
// servers); each becomes "_".
void keepAddressable(std::string& name) {
  for (char& c : name)
    if (c == '#' || c == '?' || c == '%') c = '_';
}

// One path component of a name from the document, as bytes; empty when
// nothing usable is left ("", ".", "..").
std::string singleComponent(const std::string& name, int codePage) {
  const QString safe = platform::safeBaseName(platform::toUnicode(name, codePage));
  return platform::fromUnicode(safe, codePage);
}

// The lower-case extension of a stored file name ("" when it has none).
std::string lowerExtension(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return {};
  return AsciiLowered(fileName.substr(dot));
}

// The name a picture or file keeps when it is exported under its own name
// (before the media folder), such that its addresses reach it; empty when it
// takes a generated name.
std::string originalName(const TAEHoggetto& object, bool expOrigName, int codePage) {
  std::string stored;
  if (object.Kind() == TOggettiHel::immagine) {
    if (!expOrigName) return {};
    stored = SiteFileName(singleComponent(object.GetFileName(), codePage));
  } else if (object.Kind() == TOggettiHel::genLink) {
    stored = singleComponent(object.GetFileName(), codePage);
    const std::string ext = lowerExtension(stored);
    if (!expOrigName && ext.find(".cla") == std::string::npos && ext.find(".mov") == std::string::npos) return {};
  } else {
    return {};
  }
  keepAddressable(stored);
  return stored;
}

// The site address of ExpDomain: from its first "www." on, else from just
// after its scheme ("http://", "ftp://"; "https://" too: a secure site's
// address gave none, and its search page named the stand-in site); one
// trailing "/" dropped.
std::string siteAddressOf(const std::string& domain) {
  std::string site;
  const std::string lowered = AsciiLowered(domain);
  if (const std::size_t www = domain.find("www."); www != std::string::npos) {
    site = domain.substr(www);
  } else if (const std::size_t scheme = lowered.find("p://"); scheme != std::string::npos) {
    site = domain.substr(scheme + 4);
  } else if (const std::size_t secure = lowered.find("ps://"); secure != std::string::npos) {
    site = domain.substr(secure + 5);
  }
  if (!site.empty() && site.back() == '/') site.pop_back();
  return site;
}

std::string withCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A colour setting: an integer colour, or the default when it is none.
std::uint32_t colorSetting(const std::string& value, std::uint32_t fallback) {
  if (IsNotInteger(TrimBlanks(value))) return fallback;
  return static_cast<std::uint32_t>(StrToIntDigits(value, static_cast<int>(fallback))) & 0xFFFFFF;
}

// A text as a script string in double quotes holding only ASCII: the
// characters past it as \u escapes, so that the index reads the same under
// any character set the pages declare.
void appendJsonString(std::string& out, const QString& text) {
  out += '"';
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u == '"' || u == '\\') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u < 32 || u == '<' || u >= 127) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(u));
      out += esc;
    } else {
      out += static_cast<char>(u);
    }
  }
  out += '"';
}

QString describe(const TAEHoggetto& object, int codePage) {
  return platform::toUnicode(object.GetName(), codePage) + QStringLiteral(" (") +
         platform::toUnicode(object.Describe(), codePage) + QLatin1Char(')');
}

} // namespace

bool HtmlExportLists::AddOnce(std::vector<ObjectRef>& list, ObjectRef ref) {
  if (ref == NoRef || std::find(list.begin(), list.end(), ref) != list.end()) return false;
  list.push_back(ref);
  return true;
}

QString HtmlTemplatePath(const QString& relativeName) {
  const QString own = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                             QStringLiteral("quillory/") + relativeName);
  if (!own.isEmpty()) return own;
#ifdef QUILLORY_RESOURCE_DIR
  const QString source = QStringLiteral(QUILLORY_RESOURCE_DIR "/") + relativeName;
  if (QFileInfo(source).isFile()) return source;
#endif
  return {};
}

TAEHtoHtml::TAEHtoHtml() = default;
TAEHtoHtml::~TAEHtoHtml() = default;

void TAEHtoHtml::ExportStream(QIODevice& Source, QIODevice& Dest) {}
void TAEHtoHtml::ImportStream(QIODevice& Source, QIODevice& Dest, bool Wrapper, int StyleIndex) {}

QString TAEHtoHtml::PageExtension() const {
  if (ExpTipoExt < 0 || ExpTipoExt > 5) return QStringLiteral(".html");
  return QLatin1String(PageExtensions[ExpTipoExt]);
}

QString TAEHtoHtml::templateFile(const QString& relativeName) const {
  if (TemplateFolders.isEmpty()) return HtmlTemplatePath(relativeName);
  for (const QString& folder : TemplateFolders) {
    const QString path = QDir(folder).filePath(relativeName);
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

// --- names ---------------------------------------------------------------------

std::string TAEHtoHtml::GetCustomPageName(const TAEHoggetto* Page) {
  if (!Page || Page->Kind() != TOggettiHel::testoHtml) return {};
  const std::string stored = Page->Record().str(rec::page::HtmlName, rec::page::HtmlNameCapacity);
  if (stored.empty() || static_cast<unsigned char>(stored[0]) == 0xFF) return {};
  return singleComponent(SafeFileChars(stored), CodePage());
}

std::string TAEHtoHtml::GetObjectFileName(const TAEHoggetto* Object, HtmlNameMode Mode) {
  return objectFileName(Object, Mode, 0);
}

std::string TAEHtoHtml::MediaFolder() const {
  if (!ExpSepImage) return {};
  const int codePage = CodePage();
  std::string images = singleComponent(platform::fromUnicode(ExpImages, codePage), codePage);
  // Every address into the folder names it.
  keepAddressable(images);
  if (images.empty()) images = "images";
  return images + "/";
}

QString TAEHtoHtml::MediaFolderName() const { return platform::toUnicode(MediaFolder(), CodePage()); }

TAEHtoHtml::NameTable::NameTable(TAEHtoHtml& html) : html_(html), owner_(!html.originalNames_.active) {
  if (owner_) html_.originalNames_ = OriginalNames{true, false, false, 0, {}, {}, {}};
}

TAEHtoHtml::NameTable::~NameTable() {
  if (owner_) html_.originalNames_ = OriginalNames{};
}

// Two pictures or files of one name (logo.png taken from two folders, the
// photos of two cameras) would be one file of the site, the later written
// over the earlier: the first object of the name (pictures first, then
// files, each in slot order) keeps it, and another one is exported under its
// generated name unless it is a picture with the same data (the same file).
// Names differing in case only are one file on many disks and servers.
// Beside the pages (no media folder), a name the site gives one of its own
// files (a file "index.htm" beside the home page "index.htm") is left to
// that file: copied after the pages, the object would replace it.
bool TAEHtoHtml::originalNameTaken(const TAEHoggetto& Object, const std::string& Name) {
  TAEHset* doc = LinkedAEHset;
  if (!doc) return false;
  const int codePage = CodePage();
  const TAEHoggetto* first = nullptr;
  const QString wanted = platform::toUnicode(Name, codePage);
  if (MediaFolder().empty()) {
    OriginalNames& names = originalNames_;
    const std::string key = GetExpPrefix() + '|' + PageExtension().toStdString() + (ExpOrigHtml ? "|1" : "|0");
    if (!names.active) {
      if (siteFileNames().count(wanted.toCaseFolded()) != 0) return true;
    } else {
      if (names.siteKey != key || names.siteFiles.empty()) {
        names.siteFiles = siteFileNames();
        names.siteKey = key;
      }
      if (names.siteFiles.count(wanted.toCaseFolded()) != 0) return true;
    }
  }
  const auto holders = [&](const std::function<bool(const TAEHoggetto&)>& visit) {
    for (const TOggettiHel kind : {TOggettiHel::immagine, TOggettiHel::genLink}) {
      const int ordinal = KindOrdinal(kind);
      for (int i = 0; i < aeh::KindCount(*doc, ordinal); ++i) {
        const TAEHoggetto* holder = aeh::ObjectAt(*doc, ordinal, i);
        if (holder && !visit(*holder)) return;
      }
    }
  };
  OriginalNames& table = originalNames_;
  if (table.active && !Object.IsDeleted()) {
    if (!table.built || table.expOrigName != ExpOrigName || table.codePage != codePage) {
      table.first.clear();
      holders([&](const TAEHoggetto& holder) {
        if (holder.IsDeleted()) return true;
        const std::string held = originalName(holder, ExpOrigName, codePage);
        if (!held.empty()) table.first.emplace(platform::toUnicode(held, codePage).toCaseFolded(), &holder);
        return true;
      });
      table.built = true;
      table.expOrigName = ExpOrigName;
      table.codePage = codePage;
    }
    const auto found = table.first.find(wanted.toCaseFolded());
    if (found != table.first.end()) first = found->second;
  } else {
    holders([&](const TAEHoggetto& holder) {
      if (&holder == &Object) return false;
      if (holder.IsDeleted()) return true;
      const std::string held = originalName(holder, ExpOrigName, codePage);
      if (held.empty() || platform::toUnicode(held, codePage).toCaseFolded() != wanted.toCaseFolded()) return true;
      first = &holder;
      return false;
    });
  }
  if (!first || first == &Object) return false;
  return !(first->Kind() == TOggettiHel::immagine && Object.Kind() == first->Kind() &&
           originalName(*first, ExpOrigName, codePage) == Name && first->ContentBytes() == Object.ContentBytes());
}

std::set<QString> TAEHtoHtml::siteFileNames() {
  std::set<QString> names;
  TAEHset* doc = LinkedAEHset;
  if (!doc) return names;
  const int codePage = CodePage();
  const auto add = [&](const std::string& name) {
    if (!name.empty()) names.insert(platform::toUnicode(name, codePage).toCaseFolded());
  };
  const std::string prefix = GetExpPrefix();
  for (const std::string& file : {prefix + "_style.css", std::string("search-oxel.htm"), std::string("search-oxel.js"),
                                  prefix + "_js.js", prefix + "_index" + PageExtension().toStdString()})
    add(file);
  for (int i = 0; i < aeh::KindCount(*doc, PageKind); ++i) {
    const TAEHoggetto* page = aeh::ObjectAt(*doc, PageKind, i);
    if (!page || page->IsDeleted()) continue;
    add(objectFileName(page, HtmlNameMode::Site, 0));
    add(objectFileName(page, HtmlNameMode::Secondary, 0));
    add(GetCustomPageName(page));
  }
  return names;
}

std::string TAEHtoHtml::objectFileName(const TAEHoggetto* Object, HtmlNameMode Mode, int depth) {
  if (!Object) return {};
  TAEHset* doc = LinkedAEHset;
  const int codePage = CodePage();
  const std::string prefix = GetExpPrefix();
  const std::string extension = PageExtension().toStdString();
  const std::string hex = IntToHexLower(static_cast<std::uint32_t>(Object->Index()), 6);
  const std::string mediaFolder = MediaFolder();

  switch (Object->Kind()) {
    case TOggettiHel::testoHtml: {
      const bool start = doc && Object->Index() == aeh::StartPageIndex(*doc);
      if (start && aeh::Header(*doc).u8(hdr::IndexPage) != 0 && Mode != HtmlNameMode::Secondary) {
        TAEHoggetto* settings = aeh::SettingsObject(*doc);
        return singleComponent(settings ? settings->GetSetting("index") : std::string(), codePage);
      }
      if (ExpOrigHtml && Mode != HtmlNameMode::Secondary) {
        const std::string own = GetCustomPageName(Object);
        if (!own.empty()) return own;
      }
      return prefix + modeLetter(Mode) + (start ? std::string("index") : hex) + extension;
    }
    case TOggettiHel::internetLink: {
      const std::string address = Object->GetName();
      std::string name = address;
      if (doc) {
        const aeh::HypertextLink link = aeh::ParseHypertextLink(*doc, platform::toUnicode(address, codePage), 0);
        if (link.isHypertext) {
          QString folder;
          const QString here = aeh::AEHFileName(*doc);
          if (!here.isEmpty() && !link.file.isEmpty()) {
            // The other site lies where its document lies, as seen from this
            // document; but a site exported into the folder proposed beside
            // its document finds the other in the folder proposed beside that
            // one, not among its own files.
            const bool proposed = QDir::cleanPath(ExportPath()) == QDir::cleanPath(ProposedSiteFolder(here));
            folder = proposed ? QDir(ExportPath()).relativeFilePath(ProposedSiteFolder(link.file))
                              : QDir(QFileInfo(here).absolutePath()).relativeFilePath(QFileInfo(link.file).absolutePath());
            if (folder == QLatin1String(".")) folder.clear();
            if (!folder.isEmpty()) folder += QLatin1Char('/');
          }
          const QString page = ForeignPageFileName(link.file, link.page, PageExtension());
          QString joined = folder + page;
          name = platform::fromUnicode(joined.replace(QLatin1Char('\\'), QLatin1Char('/')), codePage);
        }
      }
      return EscapeAmpersands(name);
    }
    case TOggettiHel::genLink:
    case TOggettiHel::immagine: {
      const bool picture = Object->Kind() == TOggettiHel::immagine;
      const std::string own = originalName(*Object, ExpOrigName, codePage);
      if (!own.empty() && !(doc && originalNameTaken(*Object, own)))
        return mediaFolder + own;
      const std::string stored = singleComponent(Object->GetFileName(), codePage);
      return mediaFolder + prefix + (picture ? "_i" : "_g") + hex +
             lowerExtension(picture ? SiteFileName(stored) : stored);
    }
    case TOggettiHel::immagineNew: {
      const TAEHoggetto* picture = Object->AuxObject();
      if (!picture || picture == Object || depth > 2) return {};
      return objectFileName(picture, Mode, depth + 1);
    }
    default: return {};
  }
}

QString TAEHtoHtml::ExportTarget(const std::string& Name) {
  const QString relative = platform::toUnicode(Name, CodePage());
  const QString target = platform::confinedPath(ExportPath(), relative);
  if (target.isEmpty() || !platform::isInsideFolder(target, ExportPath())) {
    ReportError(QStringLiteral("Nome file non valido: ") + relative);
    return {};
  }
  return target;
}

// --- files of an export ---------------------------------------------------------------

std::string TAEHtoHtml::GenerateCss() {
  std::string css = "/* Brenwick Oxel CSS */\n\n";
  TAEHset* doc = LinkedAEHset;
  if (!doc) return css;
  for (int n = 0; n < aeh::KindCount(*doc, StyleKind); ++n) {
    const TAEHoggetto* object = aeh::ObjectAt(*doc, StyleKind, n);
    if (!object || object->IsDeleted()) continue;
    TAEHParaStyle style;
    style.SetBaseStyle(object);
    const int unit = style.GetUnit() <= umPixel ? static_cast<int>(style.GetUnit()) : static_cast<int>(umPixel);
    auto length = [&](std::int32_t pixels) { return HtmlMeasure(pixels, unit); };
    std::string name = object->GetName().substr(0, 32);
    ReplaceAll(name, "*/", "* /");
    std::string face = style.GetFontName();
    std::string quotedFace;
    for (const char c : face) {
      if (c == '"' || c == '\\') quotedFace += '\\';
      if (static_cast<unsigned char>(c) >= 32) quotedFace += c;
    }
    const std::string n_ = std::to_string(n);
    css += "/* " + name + " */\ndiv.s" + n_ + " {\n";
    css += "\tfont-family:\"" + quotedFace + "\";\n";
    css += "\tfont-size:" + std::to_string(style.GetSize()) + "pt;\n";
    css += "\tcolor:#" + ColorToHex(static_cast<std::uint32_t>(style.GetColor())) + ";\n";
    const int bits = style.GetFontStyle();
    if (bits & 2) css += "\tfont-style:italic;\n";
    if (bits & 1) css += "\tfont-weight:bold;\n";
    if (bits & 4) {
      css += "\ttext-decoration:underline;\n";
    } else if (bits & 8) {
      css += "\ttext-decoration:line-through;\n";
    }
    // The editor fixes the height of lines only for a height above 0 (-32000
    // is "not set", 0 and below lay lines out by their fonts): so does the page.
    if (style.GetLineHeight() > 0) css += "\tline-height:" + length(style.GetLineHeight()) + ";\n";
    css += "\tmargin-left:" + length(style.GetLeftMargin()) + ";\n";
    css += "\tmargin-right:" + length(style.GetRightMargin()) + ";\n";
    css += "\tmargin-top:" + length(style.GetTopMargin()) + ";\n";
    css += "\tmargin-bottom:" + length(style.GetBottomMargin()) + ";\n";
    css += "\ttext-indent:" + length(style.GetFirstIndent()) + ";\n";
    static const char* const aligns[] = {"left", "right", "center", "justify"};
    const int align = style.GetAlignment();
    css += std::string("\ttext-align:") + aligns[align <= 3 ? align : 0] + ";\n";
    switch (style.GetNumbering()) {
      case 6: css += "\tlist-style-type:decimal;"; break;
      case 10: css += "\tlist-style-type:disc;"; break;
      default: css += "\tlist-style-type:none;"; break;
    }
    css += "\t}\n";
    css += "a.s" + n_ + " {\n\tcolor:#" + ColorToHex(static_cast<std::uint32_t>(style.GetLinkColor())) + ";\n";
    if (style.GetLinkSize() > 0) css += "\tfont-size:" + std::to_string(style.GetLinkSize()) + "pt;\n";
    const int link = style.GetLinkStyle();
    if (link & 2) css += "\tfont-style:italic;\n";
    if (link & 1) css += "\tfont-weight:bold;\n";
    if (!(link & 4)) {
      css += "\ttext-decoration:none;\n";
    } else if (link & 8) {
      css += "\ttext-decoration:line-through;\n";
    }
    css += "\t}\n";
  }
  return css;
}

bool TAEHtoHtml::WriteStyleSheet() {
  const QString target = ExportTarget(GetExpPrefix() + "_style.css");
  if (target.isEmpty()) return false;
  std::string css;
  if (LinkedAEHset) {
    TAEHoggetto* settings = aeh::SettingsObject(*LinkedAEHset);
    const std::string added = settings ? settings->GetSetting("css-add") : std::string();
    if (!added.empty()) css = ExpandPlaceholders(nullptr, added, &templateMedia_) + "\n";
  }
  css += GenerateCss();
  return WriteOutputFile(target, [&](QIODevice& out) { return writeAll(out, css); });
}

bool TAEHtoHtml::WriteSearchPage() {
  const QString source = templateFile(QStringLiteral("Utils/search-oxel.htm"));
  QFile in(source);
  if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) {
    // The site gets no page that says so: the author is told instead.
    ReportError(QStringLiteral("File non trovato: ") +
                (source.isEmpty() ? QStringLiteral("Utils/search-oxel.htm") : source));
    return false;
  }
  std::string text = in.readAll().toStdString();
  const int codePage = CodePage();
  std::string site = siteAddressOf(platform::fromUnicode(ExpDomain, codePage));
  if (site.empty()) site = siteAddressOf(DefaultSiteAddress);
  // The template is written in UTF-8 and says so: what goes into it is
  // spelled in UTF-8 too (an accented prefix named a style sheet that did
  // not exist, and the page showed unstyled).
  const auto utf8 = [codePage](const std::string& bytes) {
    return platform::toUnicode(HtmlAttrEscape(bytes, true), codePage).toUtf8().toStdString();
  };
  ReplaceAll(text, "!RefD", utf8(site));
  ReplaceAll(text, "!RefL", utf8(GetExpPrefix() + "_style.css"));
  const QString target = ExportTarget("search-oxel.htm");
  if (target.isEmpty()) return false;
  return WriteOutputFile(target, [&](QIODevice& out) { return writeAll(out, text); });
}

bool TAEHtoHtml::WriteSearchIndex(const std::vector<ObjectRef>& Pages) {
  TAEHset* doc = LinkedAEHset;
  if (!doc) return false;
  const QString target = ExportTarget("search-oxel.js");
  if (target.isEmpty()) return false;
  const int codePage = CodePage();
  return WriteOutputFile(target, [&](QIODevice& out) {
    if (!writeAll(out, "var oxelSearchPages = [\n")) return false;
    for (const ObjectRef ref : Pages) {
      TAEHoggetto* page = aeh::ObjectByRef(*doc, ref);
      if (!page || page->IsDeleted() || page->Kind() != TOggettiHel::testoHtml) continue;
      const std::string name = GetObjectFileName(page, HtmlNameMode::Site);
      if (name.empty()) continue;
      std::string title;
      page->GetPageTitle(title);
      std::string text;
      if (page->CheckPageAccess(true)) page->PlainText(2, text);
      std::string line = "[";
      appendJsonString(line, platform::toUnicode(name, codePage));
      line += ",";
      appendJsonString(line, platform::toUnicode(StripBraceTag(title), codePage));
      line += ",";
      appendJsonString(line, platform::toUnicode(text, codePage).simplified());
      line += "],\n";
      if (!writeAll(out, line)) return false;
    }
    return writeAll(out, "];\n");
  });
}

bool TAEHtoHtml::WriteCartScript() {
  TAEHset* doc = LinkedAEHset;
  if (!doc) {
    ReportError(QStringLiteral("LinkedAEHset NIL in ExportJS"));
    return false;
  }
  TAEHoggetto* settings = aeh::SettingsObject(*doc);
  auto setting = [&](const char* name) { return settings ? settings->GetSetting(name) : std::string(); };
  const int codePage = CodePage();

  std::string named = setting("cart");
  if (named.empty()) named = "js.js";
  const QString namedPath = platform::nativePath(platform::toUnicode(named, codePage));
  const bool hasFolder = namedPath.contains(QLatin1Char('/'));
  const QString templatePath =
      hasFolder ? namedPath : templateFile(QStringLiteral("ModelliHtml/") + namedPath);
  const QString defaultPath = templateFile(QStringLiteral("ModelliHtml/js.js"));

  std::string script;
  QString used;
  if (!templatePath.isEmpty() && QFileInfo(templatePath).isFile()) {
    used = templatePath;
  } else if (!defaultPath.isEmpty()) {
    const QString shown = templatePath.isEmpty() ? namedPath : templatePath;
    if (Ask(QStringLiteral("File non trovato: ") + shown + QStringLiteral(" Sostituisci con: ") + defaultPath +
            QLatin1Char('?'))) {
      used = defaultPath;
      if (settings) settings->SetSetting("cart", platform::fromUnicode(defaultPath, codePage));
    } else {
      script = "{}";
    }
  } else {
    ReportError(QStringLiteral("File non trovato: ") + (templatePath.isEmpty() ? namedPath : templatePath) +
                QStringLiteral("\nFile non trovato: ") + QStringLiteral("ModelliHtml/js.js"));
  }

  if (!used.isEmpty()) {
    QFile in(used);
    const std::string templateText = in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string();
    // The cart's settings keep their apostrophes as "&#180;", which a script
    // file would show as written.
    const auto typed = [&](const char* name) { return ApostropheFromEntity(setting(name)); };
    std::string email = typed("cartemail");
    if (email.empty()) email = CartAddressPlaceholder;
    const bool isMail = AsciiLowered(email).rfind("mailto:", 0) == 0;
    script = "var sendto='" + ScriptStringEscape(email) + "';\n";
    script += "var faxto='" + ScriptStringEscape(typed("cartfax")) + "';\n";
    script += "var colpari='#" + ColorToHex(colorSetting(setting("cartcolp"), 0xFFF080)) + "';\n";
    script += "var coldisp='#" + ColorToHex(colorSetting(setting("cartcold"), 0xFFE080)) + "';\n";
    script += std::string("var ismail=") + (isMail ? "true;\n" : "false;\n");
    script += "var rmk='" + ScriptStringEscape(typed("cartRemark")) + "';\n";
    std::string body = ExpandPlaceholders(nullptr, templateText, &templateMedia_);
    const std::string marker = "//###custom###";
    if (const std::size_t at = body.find(marker); at != std::string::npos) {
      std::string custom;
      for (const std::string& line : splitLines(setting("cartCustom"))) {
        custom += "    write(\"" + ScriptStringEscape(HtmlAttrEscape(line, true)) + " <input name=idcustom_" +
                  AlnumOrUnderscore(line) + " ><br>\")\n";
      }
      body.replace(at, marker.size(), custom);
    }
    script += body;
  }

  const QString target = ExportTarget(GetExpPrefix() + "_js.js");
  if (target.isEmpty()) return false;
  const std::string lines = withCrLf(script);
  return WriteOutputFile(target, [&](QIODevice& out) { return writeAll(out, lines); });
}

QString TAEHtoHtml::WriteRedirectPage(TAEHoggetto& Page, const QString& Folder) {
  TAEHset* doc = LinkedAEHset;
  if (ExpOrigHtml || !doc || Page.Kind() != TOggettiHel::testoHtml) return {};
  std::string name = GetCustomPageName(&Page);
  if (name.empty()) {
    if (Page.Index() != aeh::StartPageIndex(*doc) || aeh::Header(*doc).u8(hdr::IndexPage) == 0) return {};
    name = GetExpPrefix() + "_index" + PageExtension().toStdString();
  }
  const int codePage = CodePage();
  // A redirect never takes the place of a page of the site: the start page
  // named as the index file would become a page that loads itself for ever,
  // another page's file would be lost. Names differing in case only are the
  // same file on many disks and servers.
  const QString wanted = platform::toUnicode(name, codePage);
  for (int i = 0; i < aeh::KindCount(*doc, PageKind); ++i) {
    const TAEHoggetto* holder = aeh::ObjectAt(*doc, PageKind, i);
    if (!holder || holder->IsDeleted()) continue;
    const QString taken = platform::toUnicode(GetObjectFileName(holder, HtmlNameMode::Site), codePage);
    if (taken.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    if (holder != &Page)
      ReportError(QStringLiteral("Il nome file \"%1\" della pagina \"%2\" è già quello della pagina \"%3\": "
                                 "la pagina resta solo sotto il nome %4.")
                      .arg(wanted, platform::toUnicode(Page.GetName(), codePage),
                           platform::toUnicode(holder->GetName(), codePage),
                           platform::toUnicode(GetObjectFileName(&Page, HtmlNameMode::Site), codePage)));
    return {};
  }
  const QString target = platform::confinedPath(Folder, wanted);
  if (target.isEmpty()) {
    ReportError(QStringLiteral("Nome file non valido: ") + wanted);
    return {};
  }
  const std::string pageName = HtmlAttrEscape(GetObjectFileName(&Page, HtmlNameMode::Site), true);
  TAEHoggetto* settings = aeh::SettingsObject(*doc);

  std::string html = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head>\n";
  std::string title;
  Page.GetPageTitle(title);
  title = StripBraceTag(title);
  if (!title.empty()) {
    const std::string prefix = settings ? settings->GetSetting("titleprefix") : std::string();
    html += "<title>" + HtmlAttrEscape(prefix + title, true) + "\n</title>\n";
  }
  // The marker names the document by its base name: a published page must
  // not tell where the author keeps his files.
  std::string base = platform::fromUnicode(QFileInfo(aeh::AEHFileName(*doc)).fileName(), codePage);
  ReplaceAll(base, "-->", "--&gt;");
  html += "<!-- pagOxel=\"" + std::to_string(Page.Index()) + ";" + base + "\" REDIR -->\n";
  html += "<META http-equiv=\"Content-Type\" content=\"text/html; charset=" +
          HtmlAttrEscape(PageCharsetName(aeh::GetCharSet(*doc), codePage), true) + "\">\n";
  html += "<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;URL=" + pageName + "\">\n</HEAD>\n<BODY";
  const TAEHoggetto* background = Page.AuxObject();
  if (background && !background->IsDeleted()) {
    const std::string picture = GetObjectFileName(background, HtmlNameMode::Media);
    if (!picture.empty()) html += " BACKGROUND=\"" + HtmlAttrEscape(picture, true) + "\"";
  }
  auto color = [&](int offset) { return ColorToHex(static_cast<std::uint32_t>(Page.Record().i32(offset))); };
  html += " TEXT=#" + color(rec::page::TextColor) + " LINK=#" + color(rec::page::LinkColor) + " VLINK=#" +
          color(rec::page::VisitedColor) + " BGCOLOR=#" + color(rec::page::BackgroundColor) + ">\n";
  html += "<p><p><p><p><center><A HREF=\"" + pageName + "\">Caricamento in corso...</A></center>\n</BODY></HTML>\n";
  if (!WriteOutputFile(target, [&](QIODevice& out) { return writeAll(out, html); })) return {};
  return target;
}

// --- the passes ----------------------------------------------------------------------

void TAEHtoHtml::NoteShownSize(const TAEHoggetto& picture, QSize size) {
  if (size.isEmpty()) return;
  QSize& kept = shownSizes_[picture.GetRef()];
  kept = kept.expandedTo(size);
}

QSize TAEHtoHtml::ShownSize(const TAEHoggetto& picture) const {
  const auto found = shownSizes_.find(picture.GetRef());
  return found == shownSizes_.end() ? QSize() : found->second;
}

void TAEHtoHtml::beginExport() {
  BeginRun();
  QDir().mkpath(ExportPath());
  ExpMode = HtmlNameMode::Site;
  templateMedia_.clear();
  shownSizes_.clear();
  pageWriteFailed_ = false;
  WriteStyleSheet();
  WriteSearchPage();
}

bool TAEHtoHtml::writePageFile(TAEHoggetto& Page, const std::string& Name, std::vector<ObjectRef>* Secondary,
                               std::vector<ObjectRef>& Media, HtmlNameMode Mode) {
  const QString target = ExportTarget(Name);
  if (target.isEmpty()) return false;
  return WriteOutputFile(target, [&](QIODevice& out) {
    WritePage(Page, out, Secondary, Media, Mode);
    return true;
  });
}

bool TAEHtoHtml::runPasses(const std::vector<TAEHoggetto*>& Pages, int Total, int FirstPosition, bool Redirects,
                           bool CopyMedia, std::vector<ObjectRef>* Exported, std::vector<ObjectRef>& Media) {
  TAEHset* doc = LinkedAEHset;
  if (!doc) return false;
  const NameTable names(*this);
  const int codePage = CodePage();
  bool ok = true;
  std::vector<ObjectRef> secondary;
  for (const ObjectRef ref : templateMedia_) HtmlExportLists::AddOnce(Media, ref);

  // Pass 1: the chosen pages.
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    TAEHoggetto* page = Pages[i];
    if (!page || page->IsDeleted() || page->Kind() != TOggettiHel::testoHtml) continue;
    if (!Progress(FirstPosition + static_cast<int>(i), Total, 1)) return false;
    try {
      const std::string name = GetObjectFileName(page, HtmlNameMode::Site);
      if (name.empty()) {
        // Only the cover page goes without a name: written as the index file
        // whose name the hypertext lacks (a file cut short loses it). The
        // page, and whatever only it shows, is missing from the site.
        ReportError(QStringLiteral("La pagina \"%1\" non è stata esportata: manca il nome file della "
                                   "copertina (Ipertesto > Proprietà dell'ipertesto corrente, \"nome file "
                                   "copertina (Html)\").")
                        .arg(platform::toUnicode(page->GetName(), codePage)));
        ok = false;
        continue;
      }
      // A page that cannot be written ends the run: on a full disk every
      // later file would fail too, each told on its own.
      if (!writePageFile(*page, name, &secondary, Media, HtmlNameMode::Site)) {
        pageWriteFailed_ = true;
        return false;
      }
      if (Exported) HtmlExportLists::AddOnce(*Exported, page->GetRef());
      if (Redirects) WriteRedirectPage(*page, ExportPath());
    } catch (const std::exception&) {
      ReportError(QStringLiteral("Warning: ") + describe(*page, codePage));
      ok = false;
    }
  }
  if (Cancelled()) return false;

  // Pass 2: the pages those pages open in other windows (the list no longer
  // grows: no secondary list is handed on).
  const int secondaryCount = static_cast<int>(secondary.size());
  for (int i = 0; i < secondaryCount; ++i) {
    TAEHoggetto* object = aeh::ObjectByRef(*doc, secondary[static_cast<std::size_t>(i)]);
    if (!object || object->IsDeleted() || object->Kind() == TOggettiHel::internetLink ||
        object->Kind() == TOggettiHel::speclink)
      continue;
    if (!Progress(i, secondaryCount, 2)) return false;
    try {
      const std::string name = GetObjectFileName(object, HtmlNameMode::Secondary);
      if (name.empty()) continue;
      if (!writePageFile(*object, name, nullptr, Media, HtmlNameMode::Secondary)) {
        ReportError(QStringLiteral("Errore (") + ExportPath() + platform::toUnicode(name, codePage) +
                    QStringLiteral(") - Pag.") + QString::number(object->Index()));
        ok = false;
        continue;
      }
      if (Exported) HtmlExportLists::AddOnce(*Exported, object->GetRef());
    } catch (const std::exception&) {
      ReportError(QStringLiteral("Warning: ") + describe(*object, codePage));
      ok = false;
    }
  }
  if (Cancelled()) return false;
  if (!CopyMedia) return ok;

  // Pass 3: copies of the pictures and files, each in pieces from wherever
  // the document keeps it.
  const int mediaCount = static_cast<int>(Media.size());
  for (int i = 0; i < mediaCount; ++i) {
    if (!Progress(i, mediaCount, 3)) return false;
    TAEHoggetto* object = aeh::ObjectByRef(*doc, Media[static_cast<std::size_t>(i)]);
    if (!object || object->IsDeleted() || object->Kind() == TOggettiHel::internetLink ||
        object->Kind() == TOggettiHel::speclink)
      continue;
    const std::string name = GetObjectFileName(object, HtmlNameMode::Media);
    if (name.empty()) continue;
    const QString target = ExportTarget(name);
    if (target.isEmpty()) {
      ok = false;
      continue;
    }
    if (!SaveSiteFile(*object, target, ShownSize(*object))) {
      ReportError(QStringLiteral("Errore nella scrittura file ") + target);
      ok = false;
    }
  }
  return ok && !Cancelled();
}

// Some pages exported into the folder of an earlier export join the pages
// already there: the search index goes on listing those (the pages of the
// document whose site files the folder holds), after the pages written now.
std::vector<ObjectRef> TAEHtoHtml::pagesOfTheFolder(const std::vector<ObjectRef>& Written) {
  std::vector<ObjectRef> pages = Written;
  TAEHset* doc = LinkedAEHset;
  if (!doc) return pages;
  const int codePage = CodePage();
  for (int i = 0; i < aeh::KindCount(*doc, PageKind); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(*doc, PageKind, i);
    if (!page || page->IsDeleted() || std::find(pages.begin(), pages.end(), page->GetRef()) != pages.end()) continue;
    const std::string name = GetObjectFileName(page, HtmlNameMode::Site);
    if (name.empty()) continue;
    const QString file = platform::confinedPath(ExportPath(), platform::toUnicode(name, codePage));
    if (!file.isEmpty() && QFileInfo(file).isFile()) pages.push_back(page->GetRef());
  }
  return pages;
}

bool TAEHtoHtml::ExportSite(const std::vector<ObjectRef>& Pages, std::vector<ObjectRef>* Exported) {
  beginExport();
  std::vector<TAEHoggetto*> pages;
  pages.reserve(Pages.size());
  for (const ObjectRef ref : Pages) {
    TAEHoggetto* page = LinkedAEHset ? aeh::ObjectByRef(*LinkedAEHset, ref) : nullptr;
    pages.push_back(page && RefKind(ref) == PageKind ? page : nullptr);
  }
  std::vector<ObjectRef> written;
  std::vector<ObjectRef> media;
  bool ok = runPasses(pages, static_cast<int>(pages.size()), 0, true, true, &written, media);
  if (Cancelled() || pageWriteFailed_) return false;
  ok = WriteCartScript() && ok;
  WriteSearchIndex(pagesOfTheFolder(written));
  if (Exported) {
    for (const ObjectRef ref : written) HtmlExportLists::AddOnce(*Exported, ref);
  }
  return ok && !Cancelled();
}

bool TAEHtoHtml::ExportPages(const std::vector<int>& Pages) {
  std::vector<ObjectRef> refs;
  refs.reserve(Pages.size());
  for (const int index : Pages) refs.push_back(index >= 0 ? MakeRef(PageKind, index) : NoRef);
  return ExportSite(refs, nullptr);
}

bool TAEHtoHtml::ExportAllPages(std::vector<ObjectRef>& Media) {
  beginExport();
  std::vector<TAEHoggetto*> pages;
  const int slotCount = LinkedAEHset ? aeh::KindCount(*LinkedAEHset, PageKind) : 0;
  for (int i = 0; i < slotCount; ++i) pages.push_back(aeh::ObjectAt(*LinkedAEHset, PageKind, i));
  std::vector<ObjectRef> written;
  bool ok = runPasses(pages, slotCount, 0, false, false, &written, Media);
  if (Cancelled() || pageWriteFailed_) return false;
  ok = WriteCartScript() && ok;
  WriteSearchIndex(written);
  return ok && !Cancelled();
}

bool TAEHtoHtml::ExportPage(std::vector<int>* Media, std::vector<int>* Written, int PageIndex) {
  beginExport();
  TAEHoggetto* page = LinkedAEHset ? aeh::ObjectAt(*LinkedAEHset, PageKind, PageIndex) : nullptr;
  if (!page || page->IsDeleted()) return false;
  // Reported as 1 of 1: the only entry of its pass.
  std::vector<TAEHoggetto*> pages;
  std::vector<ObjectRef> written;
  std::vector<ObjectRef> media;
  pages.push_back(page);
  bool ok = runPasses(pages, 1, 1, false, false, &written, media);
  if (Cancelled() || pageWriteFailed_) return false;
  ok = WriteCartScript() && ok;
  if (Media) {
    for (const ObjectRef ref : media) {
      if (std::find(Media->begin(), Media->end(), ref) == Media->end()) Media->push_back(ref);
    }
  }
  if (Written) {
    for (const ObjectRef ref : written) {
      if (std::find(Written->begin(), Written->end(), ref) == Written->end()) Written->push_back(ref);
    }
  }
  return ok && !Cancelled();
}
