// The project files of a compiled HTML help (contents .HHC, index .HHK,
// project .HHP) and of a JavaHelp help set (helpset, Map.jhm, Index.xml,
// TOC.xml), written from the page tree, the keywords and the pages an HTML
// export wrote. Every page is named by its exported file names (N0 site
// page, N1 secondary page).
//
// Lists and items of the tree are kept well formed: a drop of any number of
// levels closes every list (or chapter item) it leaves, and whatever is
// still open at the end is closed. Texts go out escaped for their place;
// the XML files declare ISO-8859-1, so characters that are not the same
// Latin-1 byte go out as numeric references.

#include "converters/html_export.h"
#include "converters/html_escape.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/page_tree_order.h"
#include "document/record_layout.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const char* const Generator = "Quillory";

std::string indentOf(int level) { return std::string(static_cast<std::size_t>(4 + 2 * std::max(level, 0)), ' '); }

std::string withoutExtension(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

std::string oneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

// The lines of the document's page tree; none when it has no tree (none is
// made for the asking).
std::vector<PageTreeLine> treeLines(TAEHset* doc) {
  std::vector<PageTreeLine> lines;
  const ObjectRef treeRef = doc ? aeh::Header(*doc).i32(hdr::PageTree) : NoRef;
  const TAEHoggetto* tree = treeRef > 0 ? aeh::ObjectByRef(*doc, treeRef) : nullptr;
  if (!tree || tree->IsDeleted() || tree->Kind() != TOggettiHel::shortObj) return lines;
  const QByteArray text = tree->ContentBytes();
  const qsizetype zero = text.indexOf('\0');
  for (const QByteArray& raw : text.left(zero < 0 ? text.size() : zero).split('\n')) {
    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    if (line.isEmpty()) continue;
    if (auto parsed = ParsePageTreeLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size()))))
      lines.push_back(*parsed);
  }
  return lines;
}

bool listed(const std::vector<ObjectRef>& pages, ObjectRef ref) {
  return std::find(pages.begin(), pages.end(), ref) != pages.end();
}

// The live keywords, sorted by name without regard to case.
std::vector<const TAEHoggetto*> sortedKeywords(TAEHset* doc) {
  std::vector<const TAEHoggetto*> keywords;
  for (int i = 0; doc && i < aeh::KindCount(*doc, KeywordKind); ++i) {
    const TAEHoggetto* keyword = aeh::ObjectAt(*doc, KeywordKind, i);
    if (keyword && !keyword->IsDeleted()) keywords.push_back(keyword);
  }
  std::stable_sort(keywords.begin(), keywords.end(), [](const TAEHoggetto* a, const TAEHoggetto* b) {
    return AsciiLowered(a->GetName()) < AsciiLowered(b->GetName());
  });
  return keywords;
}

bool holdsKeyword(const TAEHoggetto& page, int keywordIndex) {
  for (int k = 0; k < rec::page::KeywordCount; ++k) {
    if (page.Record().i32(rec::page::Keywords + 4 * k) == keywordIndex) return true;
  }
  return false;
}

std::string xmlHead(const char* type, const char* publicId, const char* dtd) {
  return std::string("<?xml version='1.0' encoding='ISO-8859-1' ?>\n<!DOCTYPE ") + type + "\n  PUBLIC \"" + publicId +
         "\"\n         \"http://java.sun.com/products/javahelp/" + dtd + "\">\n\n";
}

} // namespace

// The pages of a list that still exist, in list order.
static std::vector<TAEHoggetto*> livePages(TAEHset* doc, const std::vector<ObjectRef>& pages) {
  std::vector<TAEHoggetto*> live;
  for (const ObjectRef ref : pages) {
    if (RefKind(ref) != PageKind || !doc) continue;
    TAEHoggetto* page = aeh::ObjectByRef(*doc, ref);
    if (page && !page->IsDeleted()) live.push_back(page);
  }
  return live;
}

// Whether a file named as the export names it stands in the folder.
static bool fileInFolder(const QString& folder, const std::string& name, int codePage) {
  const QString path = platform::confinedPath(folder, platform::toUnicode(name, codePage));
  return !name.empty() && !path.isEmpty() && QFileInfo(path).isFile();
}

// The file that shows a page in the folder: its site page, else the page
// written for the windows other pages open (a page reached only from those
// has no site page); empty when the folder holds neither. An index entry,
// a map id or a contents item that named a file the export did not write
// would lead nowhere.
static std::string shownFile(TAEHtoHtml& conv, const TAEHoggetto* page, const QString& folder, int codePage) {
  for (const HtmlNameMode mode : {HtmlNameMode::Site, HtmlNameMode::Secondary}) {
    const std::string file = conv.GetObjectFileName(page, mode);
    if (fileInFolder(folder, file, codePage)) return file;
  }
  return {};
}

// The file a help viewer opens first: the start page's where this export
// wrote it, else the first exported page's. Empty when no page was written.
static std::string homeFile(TAEHtoHtml& conv, TAEHset* doc, const std::vector<ObjectRef>& pages,
                            const QString& folder, int codePage) {
  if (!doc) return {};
  std::vector<TAEHoggetto*> candidates = livePages(doc, pages);
  TAEHoggetto* start = aeh::ObjectAt(*doc, PageKind, aeh::StartPageIndex(*doc));
  if (start && !start->IsDeleted() && listed(pages, start->GetRef())) candidates.insert(candidates.begin(), start);
  for (const TAEHoggetto* page : candidates) {
    const std::string file = conv.GetObjectFileName(page, HtmlNameMode::Site);
    if (fileInFolder(folder, file, codePage)) return file;
  }
  return {};
}

bool TAEHtoHtml::WriteHhc(const QString& FileName, const std::vector<ObjectRef>& Pages) {
  TAEHset* doc = LinkedAEHset;
  const std::vector<PageTreeLine> lines = treeLines(doc);
  if (lines.empty()) return false;
  const QString folder = QFileInfo(FileName).absolutePath();
  const int codePage = CodePage();
  auto existsInFolder = [&](const std::string& name) { return fileInFolder(folder, name, codePage); };

  std::string title = aeh::Header(*doc).str(hdr::Title, 79);
  title.erase(std::remove_if(title.begin(), title.end(), [](char c) { return c == '"' || c == '=' || c == '>'; }),
              title.end());
  std::string out = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<html>\r\n  <head>\r\n";
  out += std::string("    <meta name=\"GENERATOR\" content=\"") + Generator + "\">\r\n";
  out += "    <!-- Sitemap 1.0 -->\r\n  </head>\r\n<body>\r\n  <object type=\"text/site properties\">\r\n";
  out += "    <param name=\"FrameName\" value=\"right\">\r\n    <param name=\"Window Styles\" value=\"0x800025\">\r\n";
  out += "    <param name=\"comment\" value=\"title:" + HtmlAttrEscape(oneLine(title), true) + "\">\r\n";
  out += "    <param name=\"comment\" value=\"base:" + HtmlAttrEscape(homeFile(*this, doc, Pages, folder, codePage), true) +
         "\">\r\n";
  out += "  </object>\r\n  <ul>\r\n";

  // The levels of the lists opened below the first, innermost last.
  std::vector<int> open;
  for (const PageTreeLine& line : lines) {
    TAEHoggetto* page = nullptr;
    if (line.Number == OrderChapterNumber) {
    } else if (line.Number >= 0 && listed(Pages, MakeRef(PageKind, line.Number))) {
      page = aeh::ObjectAt(*doc, PageKind, line.Number);
      if (!page || page->IsDeleted()) continue;
    } else {
      continue;
    }
    const int level = line.Level;
    while (!open.empty() && level < open.back()) {
      out += indentOf(open.back() - 1) + "</ul>\r\n";
      open.pop_back();
    }
    const int top = open.empty() ? 1 : open.back();
    if (level > top) {
      out += indentOf(top) + "<ul>\r\n";
      open.push_back(level);
    }
    const std::string indent = indentOf(level);
    const std::string name = page ? page->GetName() : line.Caption;
    out += indent + "<li><object type=\"text/sitemap\">\r\n" + indent + "      <param name=\"Name\" value=\"" +
           HtmlAttrEscape(oneLine(name), true) + "\">\r\n";
    if (page) {
      for (const HtmlNameMode mode : {HtmlNameMode::Site, HtmlNameMode::Secondary}) {
        const std::string file = GetObjectFileName(page, mode);
        if (existsInFolder(file))
          out += indent + "      <param name=\"Local\" value=\"" + HtmlAttrEscape(file, true) + "\">\r\n";
      }
    }
    out += indent + "    </object>\r\n";
  }
  while (!open.empty()) {
    out += indentOf(open.back() - 1) + "</ul>\r\n";
    open.pop_back();
  }
  out += "  </ul></body>\r\n</html>\r\n";
  return WriteOutputFile(FileName, [&](QIODevice& file) {
    return file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
  });
}

bool TAEHtoHtml::WriteHhk(const QString& FileName, const std::vector<ObjectRef>& Pages, bool TitlesAsKeywords) {
  TAEHset* doc = LinkedAEHset;
  if (!doc) return false;
  std::string out = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<html>\r\n  <head>\r\n";
  out += std::string("    <meta name=\"GENERATOR\" content=\"") + Generator + "\">\r\n";
  out += "    <!-- Sitemap 1.0 -->\r\n  </head>\r\n<body>\r\n  <object type=\"text/site properties\">\r\n";
  out += "    <param name=\"FrameName\" value=\"right\">\r\n  </OBJECT>\r\n  <UL>\r\n";

  const QString folder = QFileInfo(FileName).absolutePath();
  const int codePage = CodePage();
  const std::vector<TAEHoggetto*> pages = livePages(doc, Pages);
  std::vector<TAEHoggetto*> inSlotOrder = pages;
  std::sort(inSlotOrder.begin(), inSlotOrder.end(),
            [](const TAEHoggetto* a, const TAEHoggetto* b) { return a->Index() < b->Index(); });
  inSlotOrder.erase(std::unique(inSlotOrder.begin(), inSlotOrder.end()), inSlotOrder.end());
  for (const TAEHoggetto* keyword : sortedKeywords(doc)) {
    out += "\t<LI> <OBJECT type=\"text/sitemap\">\r\n\t\t<param name=\"Name\" value=\"" +
           HtmlAttrEscape(oneLine(keyword->GetName()), true) + "\">\r\n";
    for (const TAEHoggetto* page : inSlotOrder) {
      if (!holdsKeyword(*page, keyword->Index())) continue;
      const std::string file = shownFile(*this, page, folder, codePage);
      if (file.empty()) continue;
      out += "\t\t<param name=\"Name\" value=\"" + HtmlAttrEscape(oneLine(page->GetName()), true) + "\">\r\n";
      out += "\t\t<param name=\"Local\" value=\"" + HtmlAttrEscape(file, true) + "\">\r\n";
    }
    out += "\t</OBJECT>\r\n";
  }
  if (TitlesAsKeywords) {
    std::vector<TAEHoggetto*> all;
    for (int i = 0; i < aeh::KindCount(*doc, PageKind); ++i) {
      TAEHoggetto* page = aeh::ObjectAt(*doc, PageKind, i);
      if (page && !page->IsDeleted()) all.push_back(page);
    }
    std::stable_sort(all.begin(), all.end(), [](const TAEHoggetto* a, const TAEHoggetto* b) {
      return AsciiLowered(a->GetName()) < AsciiLowered(b->GetName());
    });
    // Every page the folder shows, exported now or before.
    for (const TAEHoggetto* page : all) {
      const std::string file = shownFile(*this, page, folder, codePage);
      if (file.empty()) continue;
      const std::string name = HtmlAttrEscape(oneLine(page->GetName()), true);
      out += "\t<LI> <OBJECT type=\"text/sitemap\">\r\n\t\t<param name=\"Name\" value=\"" + name + "\">\r\n";
      out += "\t\t<param name=\"Name\" value=\"" + name + "\">\r\n";
      out += "\t\t<param name=\"Local\" value=\"" + HtmlAttrEscape(file, true) + "\">\r\n\t</OBJECT>\r\n";
    }
  }
  out += "  </ul></body>\r\n</html>\r\n";
  return WriteOutputFile(FileName, [&](QIODevice& file) {
    return file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
  });
}

bool TAEHtoHtml::WriteHhp(const QString& FileName, const std::vector<ObjectRef>& Pages) {
  TAEHset* doc = LinkedAEHset;
  if (!doc) return false;
  const int codePage = CodePage();
  const QFileInfo project(FileName);
  const QString folder = project.absolutePath();
  const QString stem = project.completeBaseName();
  // The help compiler finds the project's files from the project's folder,
  // wherever the project was copied: each is named relative to that folder,
  // never by a path of the machine that wrote it. A contents or index file
  // that stands in the folder is named as it stands there (NAME.HHC is not
  // NAME.hhc to every file system).
  auto path = [&](const QString& text) { return platform::fromUnicode(text, codePage); };
  auto standing = [&](const QString& extension) {
    return platform::findFileNoCase(folder + QLatin1Char('/') + stem + extension);
  };
  auto beside = [&](const QString& extension) {
    const QString found = standing(extension);
    return path(found.isEmpty() ? stem + extension : QFileInfo(found).fileName());
  };
  auto existsInFolder = [&](const std::string& name) { return fileInFolder(folder, name, codePage); };
  char language[8];
  std::snprintf(language, sizeof language, "%04X", static_cast<unsigned>(aeh::Header(*doc).u16(hdr::Language)));

  std::string out = std::string("; ") + Generator + " HTML Help project\r\n";
  out += "; written by the HTML export of the hypertext\r\n";
  out += "; compile it with an HTML Help compiler\r\n\r\n";
  out += "[OPTIONS]\r\nAuto Index=Yes\r\nCompatibility=1.0\r\n";
  out += "Compiled file=" + path(stem + QStringLiteral(".chm")) + "\r\n";
  // A hypertext without a page tree has no contents file (one left by an
  // earlier export is not its contents): a project that named one would
  // not compile.
  if (!treeLines(doc).empty() && !standing(QStringLiteral(".hhc")).isEmpty())
    out += "Contents file=" + beside(QStringLiteral(".hhc")) + "\r\n";
  out += "Default topic=" + homeFile(*this, doc, Pages, folder, codePage) + "\r\n";
  out += "Display compile progress=No\r\n";
  out += "Error log file=" + path(stem) + "LOGFILE.txt\r\n";
  out += "Full-text search=Yes\r\n";
  out += "Index file=" + beside(QStringLiteral(".hhk")) + "\r\n";
  out += std::string("Language=0x") + language + "\r\n";
  out += "Title=" + oneLine(aeh::Header(*doc).str(hdr::Title, 79)) + "\r\n";
  out += "Binary TOC=No\r\nBinary Index=Yes\r\nDefault Font=\r\nCreate CHI file=No\r\n\r\n[FILES]\r\n";

  const std::vector<TAEHoggetto*> pages = livePages(doc, Pages);
  for (const TAEHoggetto* page : pages) {
    for (const HtmlNameMode mode : {HtmlNameMode::Site, HtmlNameMode::Secondary}) {
      const std::string file = GetObjectFileName(page, mode);
      if (existsInFolder(file)) out += file + "\r\n";
    }
  }
  out += "\r\n\r\n;use the Context Identifiers below (the numbers) to call\r\n;a page for Context-Sensitive Help\r\n[MAP]\r\n";
  // Files only where the export wrote them: a context id that names no
  // topic would be a broken call (a page reached only from other windows
  // has no site page).
  for (const TAEHoggetto* page : pages) {
    const std::string file = GetObjectFileName(page, HtmlNameMode::Site);
    if (existsInFolder(file))
      out += "#define " + withoutExtension(file) + " " + std::to_string(page->GetRef()) + "\r\n";
  }
  for (const TAEHoggetto* page : pages) {
    const std::string file = GetObjectFileName(page, HtmlNameMode::Secondary);
    if (existsInFolder(file))
      out += "#define " + withoutExtension(file) + " " + std::to_string(page->GetRef()) + "\r\n";
  }
  return WriteOutputFile(FileName, [&](QIODevice& file) {
    return file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
  });
}

bool TAEHtoHtml::WriteHelpSet(const QString& FileName, const std::vector<ObjectRef>& Pages) {
  TAEHset* doc = LinkedAEHset;
  if (!doc) return false;
  const int codePage = CodePage();
  const std::string home =
      withoutExtension(homeFile(*this, doc, Pages, QFileInfo(FileName).absolutePath(), codePage));
  std::string out = xmlHead("helpset", "-//Sun Microsystems Inc.//DTD JavaHelp HelpSet Version 1.0//EN",
                            "helpset_1_0.dtd");
  out += "<helpset version=\"1.0\">\r\n";
  out += "<title>" + XmlLatin1Escape(oneLine(aeh::Header(*doc).str(hdr::Title, 79)), codePage) + "</title>\r\n";
  out += "  <maps>\r\n    <mapref location=\"Map.jhm\"/>\r\n    <homeID>" + XmlLatin1Escape(home, codePage) +
         "</homeID>\r\n  </maps>\r\n";
  // The contents view only where there are contents: without a page tree
  // no TOC.xml is written, and the help set names no file it lacks.
  if (!treeLines(doc).empty())
    out += "  <view>\r\n    <name>TOC</name>\r\n    <label>TOC</label>\r\n    <type>javax.help.TOCView</type>\r\n"
         "    <data>TOC.xml</data>\r\n  </view>\r\n";
  out += "       <view>\r\n            <name>Index</name>\r\n            <label>Index</label>\r\n"
         "            <type>javax.help.IndexView</type>\r\n            <data>Index.xml</data>\r\n       </view>\r\n";
  out += "</helpset>";
  return WriteOutputFile(FileName, [&](QIODevice& file) {
    return file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
  });
}

bool TAEHtoHtml::WriteJavaHelpMap(const QString& FileName, const std::vector<ObjectRef>& Pages) {
  TAEHset* doc = LinkedAEHset;
  if (!doc) return false;
  const int codePage = CodePage();
  const QString folder = QFileInfo(FileName).absolutePath();
  auto existsInFolder = [&](const std::string& name) { return fileInFolder(folder, name, codePage); };
  std::string out = xmlHead("map", "-//Sun Microsystems Inc.//DTD JavaHelp Map Version 1.0//EN", "map_1_0.dtd");
  out += "<map version=\"1.0\">\r\n\r\n";
  auto mapId = [&](const std::string& file) {
    out += "  <mapID target=\"" + XmlLatin1Escape(withoutExtension(file), codePage) + "\" url=\"" +
           XmlLatin1Escape(file, codePage) + "\" />\r\n";
  };
  for (const TAEHoggetto* page : livePages(doc, Pages)) {
    const std::string secondary = GetObjectFileName(page, HtmlNameMode::Secondary);
    if (existsInFolder(secondary)) mapId(secondary);
    const std::string site = GetObjectFileName(page, HtmlNameMode::Site);
    if (existsInFolder(site)) mapId(site);
  }
  out += "</map>";
  return WriteOutputFile(folder + QStringLiteral("/Map.jhm"), [&](QIODevice& file) {
    return file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
  });
}

bool TAEHtoHtml::WriteJavaHelpIndex(const QString& FileName, const std::vector<ObjectRef>& Pages) {
  TAEHset* doc = LinkedAEHset;
  if (!doc) return false;
  const int codePage = CodePage();
  std::string out =
      xmlHead("index", "-//Sun Microsystems Inc.//DTD JavaHelp Index Version 1.0//EN", "index_1_0.dtd");
  out += "<index version=\"1.0\">\r\n\r\n";
  const QString folder = QFileInfo(FileName).absolutePath();
  const std::vector<TAEHoggetto*> pages = livePages(doc, Pages);
  for (const TAEHoggetto* keyword : sortedKeywords(doc)) {
    for (const TAEHoggetto* page : pages) {
      if (!holdsKeyword(*page, keyword->Index())) continue;
      const std::string file = shownFile(*this, page, folder, codePage);
      if (file.empty()) continue;
      out += "  <indexitem target=\"" + XmlLatin1Escape(withoutExtension(file), codePage) + "\" text=\"" +
             XmlLatin1Escape(oneLine(keyword->GetName()), codePage) + "\"/>\r\n";
    }
  }
  out += "</index>";
  return WriteOutputFile(QFileInfo(FileName).absolutePath() + QStringLiteral("/Index.xml"), [&](QIODevice& file) {
    return file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
  });
}

bool TAEHtoHtml::WriteJavaHelpToc(const QString& FileName, const std::vector<ObjectRef>& Pages) {
  TAEHset* doc = LinkedAEHset;
  const std::vector<PageTreeLine> lines = treeLines(doc);
  if (lines.empty()) return false;
  const int codePage = CodePage();
  const QString folder = QFileInfo(FileName).absolutePath();
  std::string out = xmlHead("toc", "-//Sun Microsystems Inc.//DTD JavaHelp TOC Version 1.0//EN", "toc_1_0.dtd");
  out += "<toc version=\"1.0\">\r\n\r\n";
  // The levels of the chapter items still open, innermost last: a line
  // closes every one at its level or deeper.
  std::vector<int> open;
  for (const PageTreeLine& line : lines) {
    const TAEHoggetto* page = nullptr;
    std::string file;
    if (line.Number == OrderChapterNumber) {
    } else if (line.Number >= 0 && listed(Pages, MakeRef(PageKind, line.Number))) {
      page = aeh::ObjectAt(*doc, PageKind, line.Number);
      if (!page || page->IsDeleted()) continue;
      file = shownFile(*this, page, folder, codePage);
      if (file.empty()) continue;
    } else {
      continue;
    }
    while (!open.empty() && line.Level <= open.back()) {
      out += indentOf(open.back()) + "</tocitem>\r\n";
      open.pop_back();
    }
    if (page) {
      out += indentOf(line.Level) + "<tocitem target=\"" + XmlLatin1Escape(withoutExtension(file), codePage) +
             "\" text=\"" + XmlLatin1Escape(oneLine(page->GetName()), codePage) + "\"/>\r\n";
    } else {
      out += indentOf(line.Level) + "<tocitem text=\"" + XmlLatin1Escape(oneLine(line.Caption), codePage) +
             "\">\r\n";
      open.push_back(line.Level);
    }
  }
  while (!open.empty()) {
    out += indentOf(open.back()) + "</tocitem>\r\n";
    open.pop_back();
  }
  out += "</toc>";
  return WriteOutputFile(QFileInfo(FileName).absolutePath() + QStringLiteral("/TOC.xml"), [&](QIODevice& file) {
    return file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
  });
}
