// The text a form button sends for each method, and where a submission goes.

#include "editor/form_submission.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using Role = FormValueRole;
using Action = FormDispatch::Action;

// The role is what sets these three builders apart. FormText drops a Checked field whose value is
// empty but still sends an Other field as its bare name, and mail ends Hidden and Checked pairs in
// %0d where an Other pair ends in CR LF.
FormFieldValue text(const std::string& name, const std::string& value) { return {Role::Other, name, value}; }
FormFieldValue hidden(const std::string& name, const std::string& value) { return {Role::Hidden, name, value}; }
FormFieldValue checked(const std::string& name, const std::string& value) { return {Role::Checked, name, value}; }

TEST(FormSubmission, TextOfEachMethod) {
  struct Case {
    const char* what;
    // The rows use 1 for GET, 2 for POST, 3 for no sending, 4 for mail and 5 for a text file.
    // FormText and DispatchForm read the same numbers.
    int method;
    std::vector<FormFieldValue> fields;
    // An empty buttonName means the button adds nothing. Otherwise its pair comes last, after the
    // fields: with GET, q=a%20b& is followed by go=Vai and no further ampersand.
    std::string buttonName, buttonValue;
    std::string expected;
  };
  // The encoding depends on the method. A blank is %20 in GET, + in POST and stays a blank in a
  // text file; mail writes its hex digits in lower case (x=y becomes x%3dy), POST in upper case
  // (\xE8 becomes %E8). In mail only the fields are encoded: the button's value x=y goes out as it
  // is.
  const std::vector<Case> cases = {
      {"GET keeps its trailing ampersand", 1, {text("q", "a b")}, "", "", "q=a%20b&"},
      {"a named submit adds its own pair", 1, {text("q", "a b")}, "go", "Vai", "q=a%20b&go=Vai"},
      {"mail: hidden and checked end in %0d, others in CR LF", 4, {hidden("h", "1"), text("t", "x=y")}, "", "",
       "h=1%0dt=x%3dy\r\n"},
      {"mail keeps the breaks of a memo encoded", 4, {text("m", "a\r\nb&c")}, "", "", "m=a%0d%0ab%26c\r\n"},
      {"an unchecked box sends nothing, an empty field its name", 1,
       {checked("c", ""), text("e", ""), checked("r", "si")}, "", "", "e=&r=si&"},
      {"POST pairs joined by & with nothing after the last", 2, {text("a", "1 2"), hidden("h", "\xE8")}, "ok",
       "s\xEC", "a=1+2&h=%E8&ok=s%EC"},
      {"POST: an unchecked box sends nothing, names are encoded too", 2,
       {checked("c", ""), text("citt\xE0", "a&b=c"), checked("r", "si")}, "", "", "citt%E0=a%26b%3Dc&r=si"},
      {"POST of a form without fields", 2, {}, "", "", ""},
      {"text file takes the values as they are", 5, {text("a", "x y"), checked("c", "on")}, "b", "B",
       "a=x y\r\nc=on\r\nb=B\r\n"},
      {"mail: a named submit ends in CR LF", 4, {checked("c", "on")}, "b", "x=y", "c=on%0db=x=y\r\n"},
      {"no sending: names only", 3, {text("a", "1"), checked("c", "")}, "b", "2", "a=b="},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormText(c.method, c.fields, c.buttonName, c.buttonValue), c.expected) << c.what;
}

// FormValueRoleOfSubtype answers false for a subtype that has no value to send, and otherwise
// fills in the role through its second argument.
TEST(FormSubmission, RolesBySubtype) {
  FormValueRole role{};
  // 18: a floating frame, which a browser never sends with its form.
  for (int subtype : {10, 11, 12, 13, 14, 18}) EXPECT_FALSE(FormValueRoleOfSubtype(subtype, role)) << subtype;
  // An ASSERT, because the role means something only after a true result; going on would compare
  // whatever it held before.
  ASSERT_TRUE(FormValueRoleOfSubtype(5, role));
  EXPECT_EQ(role, Role::Hidden);
  for (int subtype : {6, 7}) {
    ASSERT_TRUE(FormValueRoleOfSubtype(subtype, role));
    EXPECT_EQ(role, Role::Checked);
  }
  // The role still holds Checked from the loop above, so the first round also shows that Other is
  // really written and not just left in place.
  for (int subtype : {1, 2, 3, 4, 8, 9, 15}) {
    ASSERT_TRUE(FormValueRoleOfSubtype(subtype, role));
    EXPECT_EQ(role, Role::Other);
  }
}

TEST(FormSubmission, DispatchByMethodModeAndAction) {
  struct Case {
    const char* what;
    int method;
    // In edit mode DispatchForm gives Nothing with an empty address and body, even when method and
    // action are complete.
    bool readMode;
    std::string action, text;
    Action expected;
    // For OpenAddress the body stays empty, since the text has already become part of the address.
    // Post, Mail and TextFile keep the two apart. A refused address is still returned in full, as
    // it would have been opened.
    std::string address, body;
  };
  const std::vector<Case> cases = {
      {"edit mode sends nothing", 1, false, "http://a/b", "q=1&", Action::Nothing, "", ""},
      {"edit mode mail sends nothing", 4, false, "x@y.it", "q=1", Action::Nothing, "", ""},
      {"GET opens action?text", 1, true, "http://a/b", "q=a%20b&", Action::OpenAddress, "http://a/b?q=a%20b&", ""},
      {"GET without scheme gets http", 1, true, "www.a.it/cgi", "q=1&", Action::OpenAddress,
       "http://www.a.it/cgi?q=1&", ""},
      {"a host with a port is no scheme", 1, true, "localhost:8080/x", "", Action::OpenAddress,
       "http://localhost:8080/x?", ""},
      {"https opens", 1, true, "HTTPS://a", "", Action::OpenAddress, "HTTPS://a?", ""},
      {"an action's own query keeps its value", 1, true, "http://a/cgi?lang=it", "q=1&", Action::OpenAddress,
       "http://a/cgi?lang=it&q=1&", ""},
      {"an action ending in ? takes the fields", 1, true, "http://a/cgi?", "q=1&", Action::OpenAddress,
       "http://a/cgi?q=1&", ""},
      {"an action ending in & takes the fields", 1, true, "http://a/cgi?x=1&", "q=1&", Action::OpenAddress,
       "http://a/cgi?x=1&q=1&", ""},
      {"mailto opens", 1, true, "mailto:a@b.it", "body=1&", Action::OpenAddress, "mailto:a@b.it?body=1&", ""},
      {"a file address is refused", 1, true, "file:///bin/sh", "", Action::RefusedAddress, "file:///bin/sh?", ""},
      {"another scheme is refused", 1, true, "javascript:alert(1)", "", Action::RefusedAddress,
       "javascript:alert(1)?", ""},
      {"no action: the text is not handed on", 1, true, "", "q=1&", Action::NoAction, "", ""},
      {"no action, no sending", 3, true, "", "q=1", Action::Nothing, "", ""},
      {"POST posts the text as it stands", 2, true, "a.it/p", "a=1&b=2", Action::Post, "http://a.it/p", "a=1&b=2"},
      {"mail to the action", 4, true, "x@y.it", "h=1%0d", Action::Mail, "x@y.it", "h=1%0d"},
      {"text file titled by the action", 5, true, "Salva", "a=1\r\n", Action::TextFile, "Salva", "a=1\r\n"},
      {"a text file needs no action", 5, true, "", "a=1\r\n", Action::TextFile, "", "a=1\r\n"},
      {"no sending with an action", 3, true, "http://a", "a=", Action::Nothing, "", ""},
      {"an unknown method", 9, true, "http://a", "a=", Action::Nothing, "", ""},
      // What a browser drops around the exported form's action.
      {"blanks around a GET action", 1, true, " http://a/b \t", "q=1&", Action::OpenAddress, "http://a/b?q=1&", ""},
      {"blanks around a POST action", 2, true, "  a.it/p\r\n", "a=1", Action::Post, "http://a.it/p", "a=1"},
      {"an action of blanks is none", 1, true, "   ", "q=1&", Action::NoAction, "", ""},
  };
  for (const Case& c : cases) {
    // All three results are compared in each row, so a Nothing or NoAction that still carried an
    // address or a body would fail too.
    const FormDispatch d = DispatchForm(c.method, c.readMode, c.action, c.text);
    EXPECT_EQ(d.action, c.expected) << c.what;
    EXPECT_EQ(d.address, c.address) << c.what;
    EXPECT_EQ(d.body, c.body) << c.what;
  }
}

// What Chromium posted for these fields of a page in windows-1252:
// nome=Niccol%F2&segni=a+b%2Bc%26d%3De*-._%7E%21%27%28%29%24%40&citt%E0=%80+%A7
TEST(FormSubmission, PostedNamesAndValuesAreEncodedAsABrowserEncodesThem) {
  // The escapes are single windows-1252 bytes, not UTF-8, which is why each one gives exactly one
  // %XX group. A hex escape runs on over any hex digits after it, so each one here is followed by
  // a blank or the end of its literal.
  const std::vector<FormFieldValue> fields = {text("nome", "Niccol\xF2"), text("segni", "a b+c&d=e*-._~!'()$@"),
                                              text("citt\xE0", "\x80 \xA7")};
  // Besides letters and digits only * - . and _ pass unchanged here. A blank becomes +, so a real
  // + has to become %2B to stay distinct from it.
  EXPECT_EQ(FormText(2, fields, "", ""),
            "nome=Niccol%F2&segni=a+b%2Bc%26d%3De*-._%7E%21%27%28%29%24%40&citt%E0=%80+%A7");
  // Line breaks and the bytes at both ends of the range.
  EXPECT_EQ(FormUrlEncode(std::string("a\r\nb\0\x7F\xFF", 7)), "a%0D%0Ab%00%7F%FF");
  EXPECT_EQ(FormUrlEncode("AZaz09"), "AZaz09");
}

TEST(FormSubmission, MailHeadersAndAddresses) {
  EXPECT_EQ(FormMailSubject("modulo.aeh"), "Email from: (modulo.aeh)");
  // CR and LF each become one blank, hence the two blanks before Bcc. The subject stays a single
  // line, and the rest of the name cannot begin a header of its own.
  EXPECT_EQ(FormMailSubject("a\r\nBcc: x@y.it.aeh"), "Email from: (a  Bcc: x@y.it.aeh)");
  for (const char* good : {"a@b.it", "mario.rossi+x@posta.example.com", "mailto:a@b.it", "MAILTO:a@b"})
    EXPECT_TRUE(IsMailAddress(good)) << good;
  // An address needs exactly one @, something before it, and a domain without empty parts between
  // its dots. Blanks, line breaks, angle brackets, commas and bytes outside ASCII rule it out, so
  // one string can neither name two recipients nor add a line to the mail dialogue.
  for (const char* bad : {"", "a", "@b.it", "a@", "a@@b", "a@b@c", "a b@c.it", "a@b.it\r\nRCPT TO:<x@y>",
                          "<a@b.it>", "a@b.it,c@d.it", "a@.b", "a@b..it", "a@b.", "\xE8@b.it"})
    EXPECT_FALSE(IsMailAddress(bad)) << bad;
  // Only the prefix is taken off; an address without one comes back as it was.
  EXPECT_EQ(MailAddress("mailto:a@b.it"), "a@b.it");
  EXPECT_EQ(MailAddress("a@b.it"), "a@b.it");
}

// Schemes are told apart by their ASCII letters, whatever the process locale:
// under a Turkish one the C library's tolower leaves "I" as it is, and
// "MAILTO:" and "HTTP://" were refused or kept as they stood.
TEST(FormSubmission, SchemesFoldTheSameUnderATurkishLocale) {
  testing_support::ProcessLocale turkish("tr_TR.UTF-8");
  // Skipped rather than passed: without the locale the checks below would run under another one
  // and say nothing about the folding of I.
  if (!turkish.active()) GTEST_SKIP() << "the tr_TR.UTF-8 locale is not installed (tools/setup generates it)";
  EXPECT_TRUE(IsOpenableAddress("MAILTO:a@b.it"));
  EXPECT_TRUE(IsOpenableAddress("HTTP://WWW.A.IT"));
  EXPECT_FALSE(IsOpenableAddress("JAVASCRIPT:alert(1)"));
  EXPECT_EQ(MailAddress("MAILTO:a@b.it"), "a@b.it");
  EXPECT_EQ(MailAddress("MaIlTo:a@b.it"), "a@b.it");
  const FormDispatch get = DispatchForm(1, true, "MAILTO:a@b.it", "body=1&");
  EXPECT_EQ(get.action, FormDispatch::Action::OpenAddress);
  EXPECT_EQ(get.address, "MAILTO:a@b.it?body=1&");
}

TEST(FormSubmission, SavedFormText) {
  // A line with the document's name, a separator line with two \xA7 bytes, then the form text
  // unchanged. Both added lines end in CR LF.
  EXPECT_EQ(FormFileText("doc.aeh", "a=1\r\n"), "Form from: (doc.aeh)\r\n--\xA7\xA7--\r\na=1\r\n");
}

} // namespace
