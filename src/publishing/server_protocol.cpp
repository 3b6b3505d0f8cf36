/*
 * Writes the text sent to the command script, and reads and edits the text that comes back. A
 * log-in goes from ChallengeLine through LoginProof into CommandBody. SplitLines cuts a list page
 * into lines, RemoveEntry and InsertEntry edit the caller's lines in place, and JoinLines puts the
 * page together again. ExtractEntries gives the entries whose sizes FreeSpace adds up, with
 * SplitEntry parting their fields. Entry lines and the list's end are known only by the first
 * three characters of a line, so writer and readers must keep the same markers. No state is kept
 * between calls.
 */
#include "publishing/server_protocol.h"

#include "converters/html_escape.h"
#include "foundation/letter_digest.h"
#include "foundation/text_case.h"
#include "publishing/des_cipher.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <charconv>
#include <limits>

namespace ServerExtensionProtocol {
namespace {

constexpr std::size_t ShortTextBytes = 255;
constexpr int DocumentCodePage = 1252;

std::string withoutLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

QByteArray md5(std::string_view text) {
  return QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                  QCryptographicHash::Md5);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::string lowered(std::string_view text) { return CodePageLowered(text, DocumentCodePage); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A word of a rights line: blanks skipped, then up to the next blank or the
// end of the line.
std::string_view nextWord(std::string_view line, std::size_t& at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  const std::size_t start = at;
  while (at < line.size() && !isBlank(line[at])) ++at;
  // The position is left on the blank behind the word, not past it. The next call skips that
  // blank, and a caller that takes the rest of the line instead still has it in front.
  return line.substr(start, at - start);
}

std::string shortText(std::string_view text) { return std::string(text.substr(0, ShortTextBytes)); }

// A plain decimal number, or false (a sign, a blank or an overflow is no number).
bool decimal(std::string_view text, std::int64_t& value) {
  // The last test below reads the first character, so an empty text must leave here.
  if (text.empty()) return false;
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so the end pointer must be checked
  // too: "12KB" is refused although value already holds 12. Callers must not use value after
  // false.
  return result.ec == std::errc() && result.ptr == end && text.front() != '-';
}

bool isEntryLine(std::string_view line) { return startsWith(line, "<!="); }
bool isListEnd(std::string_view line) { return startsWith(line, "<!/"); }

bool isEntryOf(std::string_view line, std::string_view name) {
  const std::string lower = lowered(line);
  const std::string head = "<!=" + lowered(name);
  // The name must be followed at once by the end of the tag or by a quote, or one name would match
  // a longer one: "Doc" matches <!=doc> and <!=doc"120"..., but not <!=doc2"120"....
  return lower == head + ">" || startsWith(lower, head + "\"");
}

} // namespace

std::string CommandBody(std::string_view user, std::string_view proof, std::string_view base,
                        std::string_view action, std::string_view parameter, std::int64_t uploadLength) {
  std::string body;
  body += "user=" + withoutLineBreaks(user) + "\r\n";
  body += "pass=" + withoutLineBreaks(proof) + "\r\n";
  body += "base=" + withoutLineBreaks(base) + "\r\n";
  body += "actn=" + withoutLineBreaks(action) + "\r\n";
  const std::string line = withoutLineBreaks(parameter);
  // Tested after the line breaks are gone, so a parameter made only of them also becomes "dummy".
  // The line is thus present in every command and an upload length is always the sixth line.
  body += (line.empty() ? std::string("dummy") : line) + "\r\n";
  // An upload of no bytes still gets its line, "0"; only a negative length leaves it out.
  if (uploadLength >= 0) body += std::to_string(uploadLength) + "\r\n";
  return body;
}

std::string ReplyExcerpt(std::string_view reply) {
  constexpr std::size_t MaxLines = 12;
  constexpr std::size_t MaxBytes = 1000;
  std::size_t end = 0;
  for (std::size_t lines = 0; end < reply.size() && end < MaxBytes; ++end)
    if (reply[end] == '\n' && ++lines == MaxLines) break;
  // A reply whose remainder is only line breaks has lost nothing worth marking: twelve lines
  // ending in CR LF come back whole, a thirteenth line with text brings the "...".
  if (end >= reply.size() || reply.find_first_not_of("\r\n", end) == std::string_view::npos) return std::string(reply);
  std::string_view kept = reply.substr(0, std::min(end, MaxBytes));
  while (!kept.empty() && (kept.back() == '\r' || kept.back() == '\n')) kept.remove_suffix(1);
  return std::string(kept) + "\n...";
}

std::string ChallengeLine(std::string_view reply) {
  // Without a line feed, find gives npos and the whole reply counts as the first line.
  std::string_view line = reply.substr(0, reply.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return shortText(line);
}

std::string LoginProof(std::string_view challenge, std::string_view password) {
  const std::string joined = shortText(std::string(challenge) + std::string(password));
  const QByteArray digest = md5(joined);
  return BytesToLetters(digest.constData(), static_cast<int>(digest.size()));
}

std::string PasswordChangeParam(std::string_view password, std::string_view newPassword) {
  QByteArray digest = md5(password);
  // Has to run before the key is copied from the digest, since it changes the digest's bytes in
  // place.
  NonZeroBytes(digest.data(), 8);
  TDES::Block key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(digest[static_cast<int>(i)]);
  // The 19 CRs make the text long enough for any password, even an empty one, so the cut gives
  // exactly 16 bytes, two DES blocks: "abc" is followed by 13 CRs.
  const std::string data = (std::string(newPassword) + std::string(19, '\r')).substr(0, 16);
  const std::string enciphered = TDES(key).EncryptECB(data);
  return BytesToLetters(enciphered.data(), static_cast<int>(enciphered.size()));
}

std::vector<SectionRight> ParseRights(std::string_view reply, std::string_view user) {
  std::vector<SectionRight> rights;
  for (const std::string& line : SplitLines(reply)) {
    if (!startsWith(line, user)) continue;
    std::string_view rest(line);
    // Reading starts right behind the user's name. For user "bob", the line "bob docs/ /web
    // Manuals;;500" gives Base "docs/", UrlPath "/web", Description " Manuals" and QuotaKB 500. On
    // a line that ends early the position stops at its length, where substr still gives an empty
    // text, so the missing fields stay empty.
    std::size_t at = user.size();
    SectionRight right;
    right.Base = shortText(nextWord(rest, at));
    right.UrlPath = shortText(nextWord(rest, at));
    // The rest keeps its leading blank.
    const std::string_view tail = rest.substr(at, 254);
    const std::size_t mark = tail.find(";;");
    if (mark == std::string_view::npos) {
      right.Description = std::string(tail);
    } else {
      right.Description = std::string(tail.substr(0, mark));
      std::string_view quota = tail.substr(mark + 2, 10);
      while (!quota.empty() && isBlank(quota.front())) quota.remove_prefix(1);
      while (!quota.empty() && isBlank(quota.back())) quota.remove_suffix(1);
      std::int64_t value = 0;
      // Text that is no number, or a value beyond 32 bits such as 2147483648, leaves QuotaKB at 0,
      // which stands for no quota.
      if (decimal(quota, value) && value <= std::numeric_limits<std::int32_t>::max())
        right.QuotaKB = static_cast<std::int32_t>(value);
    }
    rights.push_back(std::move(right));
  }
  return rights;
}

std::vector<std::string> SplitLines(std::string_view page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    std::size_t end = page.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = page.size();
    std::string_view line = page.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // A line break at the very end adds no empty line: "a\n" gives one line, "a\n\n" gives "a" and
    // an empty one. A last line without a break is kept.
    start = last ? page.size() : end + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string page;
  for (const std::string& line : lines) page += line + "\r\n";
  return page;
}

std::vector<std::string> ExtractEntries(const std::vector<std::string>& lines) {
  std::vector<std::string> entries;
  for (const std::string& line : lines) {
    if (isListEnd(line)) break;
    if (!isEntryLine(line)) continue;
    const std::string_view body = std::string_view(line).substr(3);
    // Without a ">" the entry runs to the end of the line. Names come out lower-cased here, while
    // the page's own lines keep their case.
    entries.push_back(lowered(body.substr(0, body.find('>'))));
  }
  return entries;
}

SectionEntry SplitEntry(std::string_view entry) {
  std::string fields[4];
  std::size_t field = 0;
  for (char c : entry) {
    // Only the first three quotes separate fields; a later one stays in the date text, so the
    // index never leaves the array.
    if (c == '"' && field < 3) ++field;
    else fields[field].push_back(c);
  }
  return {fields[0], fields[1], fields[2], fields[3]};
}

bool HasEntry(const std::vector<std::string>& lines, std::string_view name) {
  return std::any_of(lines.begin(), lines.end(), [name](const std::string& line) { return isEntryOf(line, name); });
}

void RemoveEntry(std::vector<std::string>& lines, std::string_view name) {
  // Only the first match is removed; a second entry of the same name takes another call.
  const auto first =
      std::find_if(lines.begin(), lines.end(), [name](const std::string& line) { return isEntryOf(line, name); });
  if (first == lines.end()) return;
  // The link text is stored as one line with breaks inside, but comes back from SplitLines as
  // several once the page has been joined and read again. Searching for the next marker, rather
  // than counting lines, covers both forms.
  const auto last = std::find_if(first + 1, lines.end(),
                                 [](const std::string& line) { return isEntryLine(line) || isListEnd(line); });
  lines.erase(first, last);
}

std::string EntryLine(std::string_view name, std::int64_t size, std::string_view version,
                      std::string_view dateTime) {
  // The fields are written as they are, so none may hold a quote or ">": a quote would shift the
  // fields in SplitEntry, and a ">" would end the entry early in ExtractEntries.
  return "<!=" + std::string(name) + "\"" + std::to_string(size) + "\"" + std::string(version) + "\"" +
         std::string(dateTime) + ">";
}

void InsertEntry(std::vector<std::string>& lines, std::string_view name, std::string_view linkText,
                 std::string_view version, std::int64_t size, std::string_view dateTime) {
  // No entry of the same name is looked for here. RemoveEntry has to come first when a hypertext
  // is replaced, or the page lists it twice.
  const bool first = startsWith(lowered(name), "homepage");
  auto at = std::find_if(lines.begin(), lines.end(), [first](const std::string& line) {
    return isListEnd(line) || (first && isEntryLine(line));
  });
  if (at == lines.end() && !lines.empty()) at = lines.end() - 1;
  // The link text goes in first and the entry line is then put before it. The iterator must be
  // taken from the first insert, because inserting can move the vector's storage.
  at = lines.insert(at, std::string(linkText));
  lines.insert(at, EntryLine(name, size, version, dateTime));
}

std::string LinkText(std::string_view parseUrl, std::string_view base, std::string_view name,
                     std::string_view title) {
  // The title stands on a line of its own in a page read line by line: as
  // element text it can neither begin an entry ("<!=") or the list's end
  // ("<!/") nor break the line.
  return "<LI><A HREF=\"" + std::string(parseUrl) + "/" + std::string(base) + std::string(name) + "/0/0/Z/\">\r\n" +
         HtmlTextEscape(std::string(title), true) + "</A>\r\n";
}

std::string RedirectPage(std::string_view parseUrl, std::string_view base, std::string_view name,
                         std::string_view title) {
  // Base and name are joined without a separator, so base must bring its own closing slash where
  // one is needed. LinkText builds the same address, and the two have to stay alike.
  const std::string link = std::string(parseUrl) + "/" + std::string(base) + std::string(name);
  return "<HTML>\r\n<HEAD><TITLE>" + HtmlTextEscape(std::string(title), true) + "</TITLE>\r\n" +
         "<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;URL=" + link + "/0/0/Z/\">\r\n" + "</HEAD><BODY>\r\n" +
         "<!H1><A HREF=\"" + link + "/0/0/Z/\">\r\n" + "CLIC!\r\n" + "</A><!/H1></BODY>";
}

std::vector<std::string> BuiltInTemplate() {
  // InsertEntry relies on the closing marker standing at the start of its own line. The mentions
  // of it in the remark do not count, as they begin with blanks and lack the "<".
  return {"<HEAD><TITLE>List</TITLE></HEAD>",
          "<!-- WARNING - ATTENZIONE",
          "     Needed for OXEL server extensions.      Don't remove text between:",
          "     \"!listaipertesti\" and \"!/listaipertesti\".",
          "     You may customize other text.",
          "",
          "     File necessario alle estensioni server di OXEL.",
          "     Non rimuovere la parte compresa tra",
          "     \"!listaipertesti\" e \"!/listaipertesti\"",
          "     Il resto della pagina si puo' modificare",
          "-->",
          "<BODY><UL>",
          "<!listaipertesti>",
          "",
          "<!/listaipertesti>",
          "</UL>",
          "<P>"};
}

std::int64_t FreeSpace(std::int64_t quotaBytes, const std::vector<std::string>& entries) {
  // Half the largest value, so that adding two numbers capped at it cannot overflow.
  constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 2;
  std::int64_t used = 0;
  for (const std::string& entry : entries) {
    std::int64_t size = 0;
    if (!decimal("0" + SplitEntry(entry).Size, size)) continue;
    used = std::min(limit, used + std::min(size, limit));
  }
  // Negative once the entries exceed the quota: 1000 bytes with sizes 300, "abc" and 900 leave
  // -200.
  return quotaBytes - used;
}

bool IsPublishableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // "?" and "#" would end the path of the hypertext's address.
  return name.find_first_of(std::string_view("\r\n\"<>/\\?#\0", 10)) == std::string_view::npos;
}

} // namespace ServerExtensionProtocol
