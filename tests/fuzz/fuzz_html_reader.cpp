// Feeds arbitrary bytes to the HTML reader as a page read from memory: it
// may not crash, read outside its input, hang, or write markup out of all
// proportion to the page (filler cells and declared tables are bounded by the
// page's size). The first byte chooses the options (bit 0 skip tables, bit 1
// preview); the rest is the page.

#include "converters/html_reader.h"
#include "document/document_access.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "fuzz_html_reader";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  application();
  if (size == 0) return 0;
  HtmlReadOptions options;
  options.SkipTables = (data[0] & 1) != 0;
  options.ImpPreview = (data[0] & 2) != 0;
  const std::string_view page(reinterpret_cast<const char*>(data + 1), size - 1);
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  const HtmlReadResult result = ReadHtmlText(doc, page, options);
  // Each byte of a page writes a bounded amount of markup (a paragraph head
  // and its font tag, or a row's filler cells within the page's cell budget).
  const std::size_t bound = 2048 * (page.size() + 16) + 2 * 1024 * 1024;
  if (result.Markup.size() > bound) {
    std::fprintf(stderr, "markup of %zu bytes for a page of %zu bytes\n", result.Markup.size(), page.size());
    std::abort();
  }
  ReadHtmlText(doc, page, options, QStringLiteral("/nonexistent/page.htm"));
  HtmlLinkedFiles(page, QStringLiteral("/nonexistent/page.htm"));
  return 0;
}
