#pragma once
// TAEHtoHtml: the HTML converter's export side. Turns the linked document into
// a static web site: one HTML file per page (html_page_writer.cpp, with the
// objects of html_object_writer.cpp), a style sheet made from the paragraph
// styles, a search page and a shopping-cart script made from templates, small
// redirect pages for pages that carry their own file name, and copies of the
// pictures and files the pages use (html_site.cpp). The same converter writes
// the project files of a compiled HTML help and of a JavaHelp help set from
// the exported pages (html_help_projects.cpp).
//
// GetObjectFileName is the one source of exported file names: the page
// writer, the help projects, the exported-files list and publishing all take
// their names from it. Every name it gives stays inside the export folder:
// names taken from the document (own page names, stored file names, the
// "index" setting, the media folder) are reduced to one path component.
//
// An export runs in three passes: 1 the chosen pages (site pages, mode 0),
// 2 the secondary pages those pages open in pop-up or framed windows
// (mode 1), 3 the copies of the media they use. Progress goes through
// OnExpProgress (position, entries of the pass, pass); a handler that calls
// RequestCancel stops the run at the next entry, and no file is left
// half-written under its finished name.

#include "converters/converter_base.h"
#include "document/object_kinds.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QIODevice;
class TAEHoggetto;

// The kind of a page file name: 0 site page, 1 secondary page (opened in a
// pop-up or framed window), 2 media copy, 3 e-book page (named as 0).
enum class HtmlNameMode : int { Site = 0, Secondary = 1, Media = 2, EBook = 3 };

enum class TExpCSS : std::uint8_t { ecUseCSS, ecEmulateFF };

// Lists that travel through an export, each entry an object reference, each
// object at most once (AddOnce).
struct HtmlExportLists {
  std::vector<ObjectRef> Secondary;  // pages to write in pass 2
  std::vector<ObjectRef> Media;      // pictures and files to copy in pass 3
  static bool AddOnce(std::vector<ObjectRef>& list, ObjectRef ref);
};

class TAEHtoHtml : public TAEHconv {
 public:
  TAEHtoHtml();
  ~TAEHtoHtml() override;

  // --- the converter operations ----------------------------------------------
  // Stream operations do nothing for HTML.
  void ExportStream(QIODevice& Source, QIODevice& Dest) override;
  void ImportStream(QIODevice& Source, QIODevice& Dest, bool Wrapper, int StyleIndex) override;
  // The chosen pages (page indices) with all three passes, redirect pages and
  // the cart script.
  bool ExportPages(const std::vector<int>& Pages) override;
  // One page and the secondary pages it reaches; media are collected into
  // Media (slot references as ints) and not copied; every page written goes
  // once into Written.
  bool ExportPage(std::vector<int>* Media, std::vector<int>* Written, int PageIndex) override;
  // ImportHtml with the files; Split is not used.
  int ImportFiles(const QStringList& Files, bool Split) override;
  // Every page slot, passes 1 and 2; the media are only collected into Media.
  bool ExportAllPages(std::vector<ObjectRef>& Media);
  // The chosen pages (page references, in order) with all three passes and
  // the redirect pages: what ExportPages and the export driver run. Every
  // page written (passes 1 and 2) goes once into Exported when given. False
  // when the run was cancelled or a file could not be written (reported).
  bool ExportSite(const std::vector<ObjectRef>& Pages, std::vector<ObjectRef>* Exported);

  // --- files of an export (html_site.cpp) --------------------------------------
  bool WriteStyleSheet();
  bool WriteSearchPage();
  bool WriteCartScript();
  std::string GenerateCss();
  // Writes the redirect page of a page into Folder; the path written, empty
  // when none is written.
  QString WriteRedirectPage(TAEHoggetto& Page, const QString& Folder);
  // The index the search page reads ("search-oxel.js": file name, title and
  // text of every page given), so that the search works from the folder
  // without a server.
  bool WriteSearchIndex(const std::vector<ObjectRef>& Pages);
  // The place in the export folder of an exported name; empty (and
  // reported) when the name would lead out of the folder.
  QString ExportTarget(const std::string& Name);

  // --- names (html_site.cpp) -----------------------------------------------------
  // The exported name of an object, relative to the export folder, "/" between
  // folder and file; empty when the object is not written.
  std::string GetObjectFileName(const TAEHoggetto* Object, HtmlNameMode Mode);
  // A page's own file name, reduced to a safe single component; empty when
  // it has none.
  std::string GetCustomPageName(const TAEHoggetto* Page);
  // The folder that takes pictures and media when they are kept apart
  // (ExpImages reduced to one safe component, "images" when nothing is left),
  // with its "/"; empty when they stand beside the pages. Publishing puts
  // them where the pages point.
  std::string MediaFolder() const;
  QString MediaFolderName() const;

  // While one lives, the original names of pictures and files are looked up
  // in a table made once from the document, instead of a pass over all of
  // them for each name asked: for a run that names many objects, while the
  // document does not change. Scopes may nest.
  class NameTable {
   public:
    explicit NameTable(TAEHtoHtml& html);
    ~NameTable();
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

   private:
    TAEHtoHtml& html_;
    bool owner_;
  };

  // A page shows the picture at this size (the site's PNG of a metafile is
  // drawn at the largest); an invalid size when no page shows it.
  void NoteShownSize(const TAEHoggetto& picture, QSize size);
  QSize ShownSize(const TAEHoggetto& picture) const;

  // --- one page (html_page_writer.cpp, html_object_writer.cpp) -------------------
  // Writes the page as one HTML file into Dest. Secondary may be nullptr (no
  // secondary pages are collected then).
  void WritePage(TAEHoggetto& Page, QIODevice& Dest, std::vector<ObjectRef>* Secondary,
                 std::vector<ObjectRef>& Media, HtmlNameMode Mode);

  // The object placeholders of a text ("!RefI:", "!RefL:", "!RefP:",
  // "!RefF:", "!RefX:", "!RefY:" + 8 hex digits) expanded to HTML. Owner is
  // the object whose code the text is (nullptr: none); Media, when given,
  // takes the pictures and files named (html_page_writer.cpp).
  std::string ExpandPlaceholders(const TAEHoggetto* Owner, const std::string& Text,
                                 std::vector<ObjectRef>* Media);

  // --- help projects (html_help_projects.cpp) ------------------------------------
  // Pages: the references of the pages exported (passes 1 and 2).
  bool WriteHhc(const QString& FileName, const std::vector<ObjectRef>& Pages);
  bool WriteHhk(const QString& FileName, const std::vector<ObjectRef>& Pages, bool TitlesAsKeywords);
  bool WriteHhp(const QString& FileName, const std::vector<ObjectRef>& Pages);
  bool WriteHelpSet(const QString& FileName, const std::vector<ObjectRef>& Pages);
  bool WriteJavaHelpMap(const QString& FileName, const std::vector<ObjectRef>& Pages);
  bool WriteJavaHelpIndex(const QString& FileName, const std::vector<ObjectRef>& Pages);
  bool WriteJavaHelpToc(const QString& FileName, const std::vector<ObjectRef>& Pages);

  // --- options ---------------------------------------------------------------------
  bool ImpPreview = false;
  bool ExpSepImage = false;
  bool ExpOrigName = false;
  bool ExpMetaTitle = true;
  int ExpTipoExt = 1;  // 0 .htm, 1 .html, 2 .asp, 3 .shtml, 4 .php, 5 .cfm
  TExpCSS ExpCSS = TExpCSS::ecUseCSS;
  bool ExpOrigHtml = false;
  bool ExpMetaKey = true;
  bool ExpCompatibleOB = false;
  bool ExpAlt = false;
  QString ExpImages = QStringLiteral("images");
  QString ExpDomain;
  QString ExpDocType;
  // The kind of the page being written (set by WritePage).
  HtmlNameMode ExpMode = HtmlNameMode::Site;
  // Where the templates are looked for; empty: HtmlTemplatePath's folders.
  QStringList TemplateFolders;

  // The extension of page files chosen by ExpTipoExt (".html" when out of range).
  QString PageExtension() const;

  // --- import (html_import.cpp) ----------------------------------------------------
  // Whether FileName is a page exported by this program: the page index and
  // the hypertext file (its name as the marker gives it, an ".aeh" name or
  // empty) that the page marker of its first 100 lines names; 0 and empty
  // when it has none.
  static void ReadPageMarker(const QString& FileName, int& PageId, QString& DocumentFile);
  // With Files: every file becomes one new page of the linked document
  // (NewImportPage), made whole before it is registered; the index of the
  // first page made, -1 when none. A file that is missing or cannot be read
  // is skipped, and the files skipped are reported together at the end; a
  // cancel stops before the next file (the file under way makes no page).
  // Without Files: the HTML text of Stream becomes the markup of Result.
  // Progress: phase 1 as each file starts (its position, the number of
  // files), phase 10 after every 401 tokens read.
  int ImportHtml(const QStringList* Files, QIODevice* Stream, std::string& Result);
  // The HTML and text files that StartFile reaches through its links within
  // Levels rounds (StartFile itself not included; Levels 2 gives the files
  // it links to), each once and in the order found, missing files too. Only
  // files under StartFile's folder are followed. Step runs after each file
  // examined; files that could not be read are reported together at the end.
  void CollectLinks(const QString& StartFile, QStringList& Found, const std::function<void()>& Step, int Levels);

  // Options of the import.
  bool SkipTables = false;
  // The encoding the user chose for pages that declare none ("utf-8",
  // "windows-1251", ...); empty: UTF-8 when the bytes are valid UTF-8, else
  // windows-1252 (html_source_encoding.h).
  QByteArray ImpEncoding;
  // The folder under which the references of imported files are followed;
  // empty: each file's own folder.
  QString ImportRoot;

 private:
  // The page and object writers report through the converter.
  friend struct HtmlPageContext;
  // The passes over pages already resolved (nullptr entries are skipped
  // without a progress event); pass 1 reports FirstPosition + its position
  // of Total.
  bool runPasses(const std::vector<TAEHoggetto*>& Pages, int Total, int FirstPosition, bool Redirects,
                 bool CopyMedia, std::vector<ObjectRef>* Exported, std::vector<ObjectRef>& Media);
  bool writePageFile(TAEHoggetto& Page, const std::string& Name, std::vector<ObjectRef>* Secondary,
                     std::vector<ObjectRef>& Media, HtmlNameMode Mode);
  void beginExport();
  // The pages the search index lists after an export that wrote Written.
  std::vector<ObjectRef> pagesOfTheFolder(const std::vector<ObjectRef>& Written);
  QString templateFile(const QString& relativeName) const;
  std::string objectFileName(const TAEHoggetto* Object, HtmlNameMode Mode, int depth);
  // Whether a picture or file whose original name is Name leaves it to
  // another one (html_site.cpp).
  bool originalNameTaken(const TAEHoggetto& Object, const std::string& Name);
  // Within a NameTable scope: the first picture or file of each original
  // name (case folded), made at the first name asked, for the options it
  // was made with.
  struct OriginalNames {
    bool active = false;
    bool built = false;
    bool expOrigName = false;
    int codePage = 0;
    std::map<QString, const TAEHoggetto*> first;
    // The files the export writes beside the media (pages, redirect pages,
    // style sheet, search page and index, cart script), case folded, for
    // the options in siteKey.
    std::string siteKey;
    std::set<QString> siteFiles;
  };
  // The files of the site other than its media, case folded.
  std::set<QString> siteFileNames();
  OriginalNames originalNames_;
  // Pictures and files named by the style sheet's and the cart script's
  // placeholders, copied with the pages' media.
  std::vector<ObjectRef> templateMedia_;
  // The largest size the pages show each picture at: a metafile's PNG is
  // drawn at it.
  std::map<ObjectRef, QSize> shownSizes_;
  // Set when a page of pass 1 could not be written (a full disk, a folder
  // that takes no files): the run ends there, told once.
  bool pageWriteFailed_ = false;
};

// The hypertext an exported HTML page names in its marker (markedName: the
// name the marker gives, empty when the page has none), as a path of this
// machine: a full path that exists, else the file of that name (without
// regard to case) in the page's folder or the nearest folder above it; when
// none is found, the name in the page's folder (a path that does not exist).
// Empty for a page without marker.
QString markedHypertextFile(const QString& htmlFile, const QString& markedName);

// The folders where the export templates are found ("Utils/search-oxel.htm",
// "ModelliHtml/js.js"): the XDG data folders of the program, then the
// source tree's resources for a build that is not installed.
QString HtmlTemplatePath(const QString& relativeName);
