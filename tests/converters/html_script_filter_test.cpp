// Markup from outside made safe to publish: what would run goes, the rest stays.

#include "converters/html_script_filter.h"

#include <gtest/gtest.h>

namespace {

// Runs DropScriptsFromHtml over a table of small markups and compares the returned text and three
// counters with the expected values. A run script element goes with its content, while event
// attributes and script addresses go alone and leave their tag in place.
TEST(HtmlScriptFilter, DropsWhatRunsAndKeepsTheMarkup) {
  struct Case {
    const char* name;
    const char* html;
    const char* kept;
    // Three separate counts, in the order the loop checks them. A stray end tag is removed without
    // counting as a script, and a style with an expression counts under addresses, so that row
    // reads 0, 0, 1.
    int scripts, events, addresses;
  };
  const Case cases[] = {
      {"plain markup stays", "<p class=\"a\">Testo <b>forte</b> &amp; <a href='http://x.it/?a=1&b=2'>x</a></p>",
       "<p class=\"a\">Testo <b>forte</b> &amp; <a href='http://x.it/?a=1&b=2'>x</a></p>", 0, 0, 0},
      {"a script element with its content", "a<SCRIPT type=x>if (a<b) x()</Script >b", "ab", 1, 0, 0},
      {"a script never closed takes the rest", "a<script>x()<p>b", "a", 1, 0, 0},
      {"a stray end tag", "a</script>b", "ab", 0, 0, 0},
      {"event attributes in any spelling", "<img src=a.jpg ONerror=\"x()\" onload=y>", "<img src=a.jpg>", 0, 2, 0},
      {"script addresses, hidden or not", "<a href=\" JaVa&#x09;script:x()\">a</a><a href=vbscript:y>b</a>",
       "<a>a</a><a>b</a>", 0, 0, 2},
      {"a reference for the colon", "<iframe src=\"javascript&colon;x()\"></iframe>", "<iframe></iframe>", 0, 0, 1},
      {"style expressions", "<div style=\"width:expression(x())\">d</div>", "<div>d</div>", 0, 0, 1},
      {"a comment hiding a script", "a<!--<script>x()</script>-->b<!-- nota -->", "ab<!-- nota -->", 1, 0, 0},
      {"a lone less-than sign", "1 < 2 <3", "1 < 2 <3", 0, 0, 0},
      {"a word that only begins like script", "<scripta>x</scripta>", "<scripta>x</scripta>", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new counter object for each row, so no count carries over from the row before.
    ScriptsDropped dropped;
    EXPECT_EQ(DropScriptsFromHtml(c.html, dropped), c.kept) << c.name;
    EXPECT_EQ(dropped.Scripts, c.scripts) << c.name;
    EXPECT_EQ(dropped.Events, c.events) << c.name;
    EXPECT_EQ(dropped.Addresses, c.addresses) << c.name;
  }
}

} // namespace
