#pragma once
// The exchange with the server extension (ServerExtensionProtocol): the text
// of the commands posted to the command script, the log-in proof, the
// password change, the user's rights and the list page "lista.html" of a
// section. Everything here works on bytes (the server's text and the
// document's titles are 8-bit text) and is free of any network code, so that
// what the server sends can be read and fuzzed without a connection.
//
// Command body, lines ended by CR LF, then the uploaded bytes if any:
//   user=<user> / pass=<proof> / base=<section base> / actn=<action> /
//   <parameter or "dummy"> / [MPUT only: upload length in decimal]
//
// List page: an entry line per published hypertext,
//   <!=name"size"version"date time>
// followed by its link text; the first line beginning "<!/" ends the list.
//
// Replies are untrusted: a line, a count or a size in them is never used to
// index or allocate beyond what the reply itself holds.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One section the user may publish to.
struct SectionRight {
  std::string UrlPath;      // at most 255 bytes
  std::string Base;         // at most 255 bytes
  std::string Description;  // at most 255 bytes
  std::int32_t QuotaKB = 0; // 0 = no quota
};

// The fields of an entry of the list page ("name\"size\"version\"date").
struct SectionEntry {
  std::string Name;
  std::string Size;
  std::string Version;
  std::string DateTime;
};

namespace ServerExtensionProtocol {

inline constexpr char UserAgent[] = "Oxel3.0";
inline constexpr char ContentType[] = "application/octet-stream";
inline constexpr char ListPageName[] = "lista.html";
inline constexpr char ActionAuthIni[] = "AUTHINI";
inline constexpr char ActionGetMyRights[] = "GETMYRIGHTS";
inline constexpr char ActionPut[] = "MPUT";
inline constexpr char ActionDelete[] = "DEL";
inline constexpr char ActionChangePassword[] = "CHPASS";

// The text lines of a command. A field never carries a line break into the
// body: CR and LF are dropped from user, proof, base and parameter, so that
// no text typed or received can add a line of its own. uploadLength < 0
// writes no length line (every action but MPUT).
std::string CommandBody(std::string_view user, std::string_view proof, std::string_view base,
                        std::string_view action, std::string_view parameter, std::int64_t uploadLength = -1);

// What is told of a reply the command script gave instead of "Y": the reply
// as it is, or, when it is longer than a message can show (an error page),
// its first 12 lines within 1000 bytes followed by a line "...".
std::string ReplyExcerpt(std::string_view reply);

// The challenge in an AUTHINI reply: its first line, cut to 255 bytes.
std::string ChallengeLine(std::string_view reply);
// The log-in proof: the letter form of MD5(challenge + password), the joined
// text cut to 255 bytes (32 letters).
std::string LoginProof(std::string_view challenge, std::string_view password);
// The CHPASS parameter: the new password followed by 19 CRs, cut to 16
// bytes, enciphered with DES in ECB mode under the first 8 bytes of
// MD5(password) (zeros made 1), in letter form (32 letters).
std::string PasswordChangeParam(std::string_view password, std::string_view newPassword);

// The sections of the user in a GETMYRIGHTS reply: each line beginning with
// the user's name (an exact prefix).
std::vector<SectionRight> ParseRights(std::string_view reply, std::string_view user);

// A page's lines (CR LF or LF ends a line), and the page made of lines again.
std::vector<std::string> SplitLines(std::string_view page);
std::string JoinLines(const std::vector<std::string>& lines);

// The entries of the list page in page order: the text of each entry line
// between "<!=" and the first ">", lower-cased; reading stops at the first
// line beginning "<!/".
std::vector<std::string> ExtractEntries(const std::vector<std::string>& lines);
// An entry split at its double quotes; a field the entry lacks is empty.
SectionEntry SplitEntry(std::string_view entry);

bool HasEntry(const std::vector<std::string>& lines, std::string_view name);
// Removes the entry line of the name and what follows it up to the next line
// beginning "<!=" or "<!/".
void RemoveEntry(std::vector<std::string>& lines, std::string_view name);
std::string EntryLine(std::string_view name, std::int64_t size, std::string_view version,
                      std::string_view dateTime);
// Inserts the entry line and its link text before the first line beginning
// "<!/" (for a name beginning "homepage", before the first entry or that
// line); before the last line when there is none.
void InsertEntry(std::vector<std::string>& lines, std::string_view name, std::string_view linkText,
                 std::string_view version, std::int64_t size, std::string_view dateTime);

// The link text of an entry: one stored line that holds two line breaks.
std::string LinkText(std::string_view parseUrl, std::string_view base, std::string_view name,
                     std::string_view title);
// The page stored beside a hypertext that sends the reader to the parse script.
std::string RedirectPage(std::string_view parseUrl, std::string_view base, std::string_view name,
                         std::string_view title);
// The list page used when a section has none and no template is given.
std::vector<std::string> BuiltInTemplate();

// Quota in bytes minus the sizes of the entries (a size that is not a plain
// decimal number is skipped); the sum saturates instead of wrapping.
std::int64_t FreeSpace(std::int64_t quotaBytes, const std::vector<std::string>& entries);

// Whether a name can stand in a command and an entry line: not empty, no
// folder part, and none of the characters that end a line, a field or a tag,
// nor the path of an address ("?", "#").
bool IsPublishableName(std::string_view name);

} // namespace ServerExtensionProtocol
