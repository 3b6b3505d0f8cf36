/*
 * Builds a page's address and hands it to the desktop. WebPageAddress prefers an address set for
 * that one page, then the table's path on the author's site, then the same path on the built-in
 * site.
 */
#include "mainwindow/web_pages.h"

#include "foundation/constant_tables.h"
#include "foundation/option_store.h"
#include "platform/process.h"

namespace {

constexpr char DefaultSite[] = "https://quillory.org/";

struct PageRow {
  WebPage page;
  const char* name;
  const char* path;
  bool withVersion;
};

constexpr PageRow Pages[] = {
    {WebPage::OnlineHelp, "help", "help/?v=", true},
    {WebPage::Forum, "forum", "forum/?v=", true},
    {WebPage::Contact, "contact", "contact/?v=", true},
    {WebPage::OtherPrograms, "programs", "programs/1040/", false},
    {WebPage::ImageEditors, "imageeditors", "imageeditors/", false},
    {WebPage::Plugins, "plugins", "plugins/", false},
    {WebPage::FtpTroubleshooting, "ftphelp", "help/ftp/", false},
    {WebPage::HtmlPlugins, "htmlplugins", "plugins/html/", false},
    {WebPage::Clipart, "clipart", "clipart/", false},
};

const PageRow& rowOf(WebPage page) {
  for (const PageRow& row : Pages)
    if (row.page == page) return row;
  // A page without a row falls back to the first one, online help, so the order of the table
  // matters here.
  return Pages[0];
}

} // namespace

QString WebPageName(WebPage page) { return QString::fromLatin1(rowOf(page).name); }

QString WebPageAddress(WebPage page) {
  const PageRow& row = rowOf(page);
  QString address = ReadSubOption(QStringLiteral("web"), WebPageName(page)).trimmed();
  if (address.isEmpty()) {
    QString site = ReadOption(QStringLiteral("WebSite")).trimmed();
    if (site.isEmpty()) site = QString::fromLatin1(DefaultSite);
    // The table's paths have no leading slash; without this a site ending in "docs" would give
    // "docsforum/".
    if (!site.endsWith(QLatin1Char('/'))) site += QLatin1Char('/');
    address = site + QString::fromLatin1(row.path);
  }
  // This also applies to an address set for a single page, so one for help, forum or contact must
  // end where a version can follow, for example in "?v=".
  if (row.withVersion) address += ProgramVersionText;
  return address;
}

bool OpenWebPage(WebPage page) { return platform::openWithDesktop(WebPageAddress(page)); }
