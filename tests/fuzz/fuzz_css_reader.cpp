// Feeds arbitrary bytes to the style-sheet reader of the HTML import (as a
// sheet, and as an inline STYLE attribute) and to its value rules: none may
// crash, read outside its input or hang.

#include "converters/html_read_context.h"
#include "document/document_access.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "fuzz_css_reader";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  application();
  const std::string text(reinterpret_cast<const char*>(data), size);
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  HtmlReadContext context(doc, {}, QString());
  context.ReadStyleSheetText(text);
  context.ReadStyleSheetText(text);  // a second reading takes the styles made
  context.ApplyInlineParagraphCss(text);
  context.ApplyInlineFontCss(text);
  HtmlParaValues para;
  ApplyCssDeclarations(text, para, true);
  CssFontSize(text);
  CssLength(text);
  return 0;
}
