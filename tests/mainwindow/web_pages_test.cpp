/*
 * Checks that a page's web address follows the built-in table, the site option and the page's own
 * option, and that opening a page hands that same address to a recording launcher hook.
 */
#include "mainwindow/web_pages.h"

#include "foundation/constant_tables.h"
#include "foundation/option_store.h"
#include "platform/process.h"

#include <gtest/gtest.h>

namespace {

TEST(WebPagesTest, AddressesComeFromTheTableTheSiteOptionAndThePageValue) {
  // Values left in the option store would change the addresses expected below, so both are cleared
  // first.
  WriteOption(QStringLiteral("WebSite"), QString());
  WriteSubOption(QStringLiteral("web"), QStringLiteral("forum"), QString());
  EXPECT_EQ(WebPageAddress(WebPage::Forum), QStringLiteral("https://quillory.org/forum/?v=") + ProgramVersionText);
  EXPECT_EQ(WebPageAddress(WebPage::Plugins), QStringLiteral("https://quillory.org/plugins/"));
  // The FTP dialog's "? soluzione problemi" and "Plugin" pages.
  EXPECT_EQ(WebPageAddress(WebPage::FtpTroubleshooting), QStringLiteral("https://quillory.org/help/ftp/"));
  EXPECT_EQ(WebPageAddress(WebPage::HtmlPlugins), QStringLiteral("https://quillory.org/plugins/html/"));
  // The image chooser's clip art to download.
  EXPECT_EQ(WebPageAddress(WebPage::Clipart), QStringLiteral("https://quillory.org/clipart/"));

  // Only the site part is replaced; the page's own path still follows it.
  WriteOption(QStringLiteral("WebSite"), QStringLiteral("https://intranet.local/q"));
  EXPECT_EQ(WebPageAddress(WebPage::Plugins), QStringLiteral("https://intranet.local/q/plugins/"));

  // One page of its own; the version still follows where the page carries it.
  WriteSubOption(QStringLiteral("web"), QStringLiteral("forum"), QStringLiteral("https://forum.local/?v="));
  // The site option is still set here, so this also shows that the page's own address wins over
  // it.
  EXPECT_EQ(WebPageAddress(WebPage::Forum), QStringLiteral("https://forum.local/?v=") + ProgramVersionText);
  WriteOption(QStringLiteral("WebSite"), QString());
  WriteSubOption(QStringLiteral("web"), QStringLiteral("forum"), QString());
}

TEST(WebPagesTest, OpeningHandsTheAddressToTheDesktop) {
  QString opened;
  platform::setLauncherHooks({[](const QString&, const QStringList&) { return true; },
                              [&opened](const QString& url) {
                                opened = url;
                                return true;
                              }});
  EXPECT_TRUE(OpenWebPage(WebPage::ImageEditors));
  // The hook refers to the local string, so it is replaced before that string goes out of scope.
  platform::setLauncherHooks({});
  // Both sides use the same function, so this checks the hand-over, not the address's wording.
  EXPECT_EQ(opened, WebPageAddress(WebPage::ImageEditors));
}

} // namespace
