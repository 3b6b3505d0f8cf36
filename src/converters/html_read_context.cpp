// The shared part of the HTML reader: the attribute parser, references to
// files, and the markup heads every tag handler writes.

#include "converters/html_read_context.h"
#include "converters/html_source_encoding.h"
#include "foundation/html_entities.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Malformed UTF-8 decodes with replacement characters, and that is the sign to read the bytes as
// Latin-1 instead, where each byte is a character: a lone byte E0 becomes "à". Text that holds a
// genuine replacement character also takes the Latin-1 way.
QString referenceText(const std::string& bytes) {
  const QString utf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (!utf8.contains(QChar::ReplacementCharacter)) return utf8;
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

// --- positions ------------------------------------------------------------------------------

std::size_t NextOccurrence::Find(const std::string& Source, std::size_t From, std::size_t End) {
  // The last answer still holds when From lies between the start of that search and its match:
  // after a search from 10 that found 40, a call from 25 answers 40 without scanning, and one from
  // 41 searches anew. This needs the same Source and an End that does not grow between calls,
  // because a match past End is remembered as none.
  if (from_ != std::string::npos && from_ <= From && (found_ == std::string::npos || found_ >= From))
    return found_ != std::string::npos && found_ + needle_.size() <= End ? found_ : std::string::npos;
  from_ = From;
  found_ = From >= Source.size() ? std::string::npos : Source.find(needle_, From);
  if (found_ != std::string::npos && found_ + needle_.size() > End) found_ = std::string::npos;
  return found_;
}

// lowerWord must already be in lower case, since only the source side is folded. The limit is the
// end of Source, not EndPos.
bool HtmlReadContext::StartsWith(std::size_t i, std::string_view lowerWord) const {
  if (i + lowerWord.size() > Source.size()) return false;
  for (std::size_t k = 0; k < lowerWord.size(); ++k)
    if (lowerAscii(Source[i + k]) != lowerWord[k]) return false;
  return true;
}

// The character after the word must be able to end a tag name, so that asking for "b" does not
// match the start of "body".
bool HtmlReadContext::StartsDelimited(std::size_t i, std::string_view lowerWord) const {
  if (!StartsWith(i, lowerWord)) return false;
  const char next = At(i + lowerWord.size());
  return next == '>' || next == '/' || (next >= 9 && next <= 32);
}

// Gives the position of the ">" that closes the comment. The first two tests take a comment that
// closes at once, with ">" or "->" directly at its text.
std::size_t HtmlReadContext::CommentClose(std::size_t TextStart) {
  if (At(TextStart) == '>') return TextStart;
  if (At(TextStart) == '-' && At(TextStart + 1) == '>') return TextStart + 1;
  const std::size_t close = CommentEnd().Find(Source, TextStart, EndPos);
  // The match begins two characters before its ">". npos is passed on as it is, since adding 2
  // would wrap it round to position 1.
  return close == std::string::npos ? close : close + 2;
}

std::size_t HtmlReadContext::NextGreater(std::size_t i) {
  // At a "<" the tag is scanned with its quotes, so a ">" inside a value does not end it: in <a
  // title="x>y"> the answer is 14, not 11. When that scan finds no end, the plain next ">" serves.
  if (i < EndPos && Source[i] == '<') {
    const std::size_t end = HtmlTagEnd(Source, i + 1, EndPos, tagEnds_);
    if (end != std::string::npos) return end;
  }
  return tagEnds_.Greater.Find(Source, i, EndPos);
}

// --- attributes -----------------------------------------------------------------------------

namespace {

bool isTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Reads the tag whose name starts at At; the attributes go to the lists when
// they are given. The position of the ">" that ends it, npos when none does.
std::size_t scanHtmlTag(const std::string& Source, std::size_t At, std::size_t End, HtmlTagEnds& Ends,
                        std::vector<std::string>* Names, std::vector<std::string>* Values) {
  std::size_t p = At;
  while (p < End && !isTagSpace(Source[p]) && Source[p] != '>' && Source[p] != '\0') ++p;
  // Every successful end is a ">" at or after p, so without one ahead the scan can stop here
  // instead of reading attributes to the end of the page.
  if (Ends.Greater.Find(Source, p, End) == std::string::npos) return std::string::npos;
  // Control characters are dropped from names and values, not turned into blanks: a value broken
  // over two lines is joined, "a", line feed, "b" giving "ab".
  auto keep = [](std::string& to, char c) {
    if (static_cast<unsigned char>(c) >= 32) to += c;
  };
  while (true) {
    // Slashes between attributes count as blanks, so a self-closing tag ends like any other. A NUL
    // is not skipped: it makes the scan fail on the next line.
    while (p < End && (isTagSpace(Source[p]) || Source[p] == '/' || static_cast<unsigned char>(Source[p]) < 32) &&
           Source[p] != '\0')
      ++p;
    if (p >= End || Source[p] == '\0') return std::string::npos;
    if (Source[p] == '>') return p;
    std::string name;
    // A name's first character may be "="; after it, "=" starts the value.
    do {
      // Taking the first character without a test also guarantees that each round of the outer
      // loop moves forward.
      keep(name, Source[p]);
      ++p;
    } while (p < End && !isTagSpace(Source[p]) && Source[p] != '/' && Source[p] != '>' && Source[p] != '=' &&
             Source[p] != '\0');
    // q looks ahead for "=" past blanks while p stays at the end of the name. "a = b" is thus one
    // attribute, and in "checked value=1" the first simply has no value.
    std::size_t q = p;
    while (q < End && isTagSpace(Source[q])) ++q;
    std::string value;
    if (q < End && Source[q] == '=') {
      p = q + 1;
      while (p < End && isTagSpace(Source[p])) ++p;
      // A value without quotes runs to the next blank or ">", slashes included, so an address such
      // as a/b/ is kept whole.
      const char quote = p < End ? Source[p] : '\0';
      if (quote == '"' || quote == '\'') {
        std::size_t close = (quote == '"' ? Ends.DoubleQuote : Ends.SingleQuote).Find(Source, p + 1, End);
        bool open = close == std::string::npos;
        if (open) {
          // Never closed: what a forgiving reader can do is end it at the
          // next ">", which then ends the tag.
          close = Ends.Greater.Find(Source, p + 1, End);
          if (close == std::string::npos) return std::string::npos;
        }
        for (std::size_t k = p + 1; k < close; ++k) keep(value, Source[k]);
        // After a closed value p steps over the quote. After an unclosed one it stays on the ">",
        // which the next round returns as the end of the tag.
        p = close + (open ? 0 : 1);
      } else {
        while (p < End && !isTagSpace(Source[p]) && Source[p] != '>' && Source[p] != '\0') keep(value, Source[p++]);
      }
    }
    // The two lists grow together, so one index serves both. Names are stored in upper case for
    // the lookups; a repeated name is stored again, and an attribute without a value gets an empty
    // one.
    if (Names && Values) {
      Names->push_back(AsciiUppered(name));
      Values->push_back(std::move(value));
    }
  }
}

} // namespace

std::size_t ParseHtmlAttributes(const std::string& Source, std::size_t At, std::size_t End, HtmlTagEnds& Ends,
                                std::vector<std::string>& Names, std::vector<std::string>& Values) {
  Names.clear();
  Values.clear();
  const std::size_t end = scanHtmlTag(Source, At, End, Ends, &Names, &Values);
  // A scan can fail after it has already stored some attributes, so the lists are emptied again
  // below and At is returned. At also comes back for a tag that ends right there, again with empty
  // lists.
  if (end != std::string::npos) return end;
  Names.clear();
  Values.clear();
  return At;
}

// Uses the same scan as ParseHtmlAttributes without collecting anything, so both agree on where a
// tag ends.
std::size_t HtmlTagEnd(const std::string& Source, std::size_t At, std::size_t End, HtmlTagEnds& Ends) {
  return scanHtmlTag(Source, At, End, Ends, nullptr, nullptr);
}

// Characters the decoding could not keep are added to LostChars, which runs on over all calls.
std::string HtmlReadContext::DecodeText(const std::string& Text) {
  int lost = 0;
  std::string out = HtmlDecodedText(Text, CodePage, &lost, false);
  LostChars += lost;
  return out;
}

// Replaces the attribute lists that the GetTag methods and HasTagAttr read, so a handler must take
// what it needs before the next tag is parsed.
std::size_t HtmlReadContext::ParseTagAttributes(std::size_t At) {
  return ParseHtmlAttributes(Source, At, EndPos, tagEnds_, AttrNames, AttrValues);
}

// Values are stored as written and decoded only here. Of repeated attributes the first wins. An
// absent attribute and an empty one both give an empty string; HasTagAttr tells them apart.
std::string HtmlReadContext::GetTagAttr(std::string_view Name) const {
  const std::string upper = AsciiUppered(Name);
  for (std::size_t i = 0; i < AttrNames.size(); ++i)
    if (AttrNames[i] == upper) return HtmlAttributeText(AttrValues[i], CodePage);
  return {};
}

// For lists such as "Arial, Helvetica", which gives "Arial". Blanks before the separator are
// trimmed, those in front of the value are not.
std::string HtmlReadContext::GetTagAttrFirst(std::string_view Name) const {
  std::string value = GetTagAttr(Name);
  const std::size_t cut = value.find_first_of(",;");
  if (cut != std::string::npos) value.resize(cut);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

bool HtmlReadContext::HasTagAttr(std::string_view Name) const {
  const std::string upper = AsciiUppered(Name);
  return std::find(AttrNames.begin(), AttrNames.end(), upper) != AttrNames.end();
}

int HtmlReadContext::GetTagIntAttr(std::string_view Name, int Default) const {
  const std::string value = GetTagAttr(Name);
  // The whole value must be a number that fits an int: "50%" and "99999999999" both give Default.
  if (IsNotInteger(value)) return Default;
  int n = 0;
  const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || ptr != value.data() + value.size()) return Default;
  return n;
}

// Color is written only when the result is true, so a caller may keep its own default in it.
bool HtmlNamedOrHexColor(const std::string& Value, std::int32_t& Color) {
  std::string text = AsciiLowered(Value);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
  // For a text trimmed to nothing the search gives npos, which min turns into 0, so that erase
  // stays within the string.
  text.erase(0, std::min(text.size(), text.find_first_not_of(" \t\r\n")));
  // The sixteen colours HTML names, and orange, red in the low byte.
  static const std::pair<std::string_view, std::int32_t> names[] = {
      {"black", 0x000000}, {"silver", 0xC0C0C0}, {"gray", 0x808080},  {"grey", 0x808080},  {"white", 0xFFFFFF},
      {"maroon", 0x000080}, {"red", 0x0000FF},    {"purple", 0x800080}, {"fuchsia", 0xFF00FF}, {"green", 0x008000},
      {"lime", 0x00FF00},  {"olive", 0x008080},  {"yellow", 0x00FFFF}, {"navy", 0x800000},  {"blue", 0xFF0000},
      {"teal", 0x808000},  {"aqua", 0xFFFF00},   {"orange", 0x00A5FF}};
  for (const auto& [name, color] : names) {
    if (text == name) {
      Color = color;
      return true;
    }
  }
  // Six hex digits with or without the hash sign, or three after it
  // ("#f00" is "#ff0000").
  if (!text.empty() && text.front() == '#') text.erase(0, 1);
  else if (text.size() != 6) return false;
  // The list is built from the old characters before the assignment replaces them. A hash sign
  // alone leaves an empty text, which the length test below refuses.
  if (text.size() == 3) text = {text[0], text[0], text[1], text[1], text[2], text[2]};
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  Color = static_cast<std::int32_t>(HtmlToColor("#" + text));
  return true;
}

// The forgiving reading goes first; only a value it refuses is tried as a hex code, and Default is
// left for a missing attribute or one neither can read.
std::int32_t HtmlReadContext::GetTagColorAttr(std::string_view Name, std::int32_t Default) const {
  if (!HasTagAttr(Name)) return Default;
  const std::string value = GetTagAttr(Name);
  // A colour named or written as browsers read it ("red", "ff0000", "#f00").
  if (std::int32_t color = 0; HtmlNamedOrHexColor(value, color)) return color;
  if (IsNotHexCode(value)) return Default;
  return static_cast<std::int32_t>(HtmlToColor(value));
}

// --- references to files ------------------------------------------------------------------

const QString& LocalReferenceCache::CanonicalRoot(const QString& Root) {
  // Following links asks the file system, so each root is resolved once. A root that does not
  // exist gives an empty path, and that is kept too.
  auto found = roots_.find(Root);
  if (found == roots_.end()) found = roots_.insert(Root, QFileInfo(Root).canonicalFilePath());
  return *found;
}

// Null means the path was never looked up; a pointer to an empty string means it was looked up and
// refused.
const QString* LocalReferenceCache::Find(const QString& Root, const QString& Path) const {
  // The NUL between root and path, which no file name can hold, keeps pairs apart that would
  // otherwise join to the same text, such as "a" with "bc" and "ab" with "c".
  const auto found = answers_.constFind(Root + QChar(0) + Path);
  return found == answers_.constEnd() ? nullptr : &*found;
}

void LocalReferenceCache::Keep(const QString& Root, const QString& Path, const QString& Answer) {
  answers_.insert(Root + QChar(0) + Path, Answer);
}

namespace {

// Whether text begins with a URL scheme and its colon (a drive letter reads
// as one).
bool startsWithScheme(const QString& text) {
  const auto isAsciiLetter = [](QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
  };
  if (text.isEmpty() || !isAsciiLetter(text[0])) return false;
  // The colon must come before any character a scheme cannot hold: "mailto:x" and "C:/x" count,
  // while "img/a:b.png" does not, since its slash comes first.
  for (qsizetype i = 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char(':')) return true;
    if (!isAsciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('+') &&
        c != QLatin1Char('.') && c != QLatin1Char('-'))
      return false;
  }
  return false;
}

// The answer for a path under root that lies under it as written: the path
// (found without regard to case), or empty when the file, with every link on
// its way followed, leaves the root as the root itself is reached.
QString resolvedUnderRoot(QString path, const QString& root, LocalReferenceCache& cache) {
  // The exact spelling is preferred; the search without regard to case is for pages whose links
  // are cased differently from the files, where the file system tells them apart.
  if (!QFileInfo::exists(path)) {
    const QString found = platform::findFileNoCase(path);
    if (!found.isEmpty()) path = found;
  }
  const QFileInfo info(path);
  // A link whose target is missing does not count as existing, hence the second test; its
  // canonical path is empty and it is refused. A path where nothing stands at all is returned
  // unchecked, so callers must test that the file exists.
  if (info.exists() || info.isSymLink()) {
    const QString real = info.canonicalFilePath();
    const QString& realRoot = cache.CanonicalRoot(root);
    if (real.isEmpty() || realRoot.isEmpty() || !platform::isInsideFolder(real, realRoot)) return {};
  }
  return path;
}

// The file a reference's text names under the page's folder (empty when
// it names none of the imported site).
QString resolveReferenceText(QString text, const QString& FileName, const QString& Root, LocalReferenceCache& cache) {
  // Backslashes are turned first so that the tests below see them: a network path with two leading
  // backslashes is then refused as an absolute one.
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A URL scheme (and a drive letter, which reads as one) or an absolute
  // path: not a file of the imported site.
  if (startsWithScheme(text) || text.startsWith(QLatin1Char('/'))) return {};
  const QString folder = QFileInfo(FileName).absolutePath();
  // Without a root the page's own folder is the limit, so a reference that climbs out of it is
  // refused.
  const QString root = Root.isEmpty() ? folder : QFileInfo(Root).absoluteFilePath();
  // ".." must be worked out before the folder test. From a page in /site/a, "../img/x.png" becomes
  // /site/img/x.png, which is inside the root /site but outside /site/a. The cleaned path is also
  // the cache key, so different spellings of one file share an answer.
  const QString path = QDir::cleanPath(folder + QLatin1Char('/') + text);
  if (!platform::isInsideFolder(path, root)) return {};
  if (const QString* known = cache.Find(root, path)) return *known;
  const QString answer = resolvedUnderRoot(path, root, cache);
  cache.Keep(root, path, answer);
  return answer;
}

} // namespace

QString ResolveLocalReference(const std::string& Reference, const QString& FileName, const QString& Root,
                              LocalReferenceCache* Cache) {
  std::string ref = Reference;
  const std::size_t first = ref.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  ref.erase(0, first);
  while (!ref.empty() && static_cast<unsigned char>(ref.back()) <= 32) ref.pop_back();
  // A fragment or query names no other file.
  const std::size_t cut = ref.find_first_of("#?");
  // The cut comes before percent decoding, so "a%23b.png" can still name a file "a#b.png".
  if (cut != std::string::npos) ref.resize(cut);
  // A reference such as "#top" has nothing left here and points within the page itself.
  if (ref.empty()) return {};
  if (FileName.isEmpty()) return {};
  // Without a cache from the caller this one lasts for the call and serves both attempts below.
  LocalReferenceCache ownCache;
  LocalReferenceCache& cache = Cache ? *Cache : ownCache;
  const QString answer = resolveReferenceText(referenceText(ref), FileName, Root, cache);
  // Pages write a blank or a letter beyond ASCII in a file's address as
  // "%20", "%C3%A0", as browsers read them; a file named with the "%" itself
  // is found first.
  if (ref.find('%') == std::string::npos || (!answer.isEmpty() && QFileInfo::exists(answer))) return answer;
  const QByteArray decoded = QByteArray::fromPercentEncoding(QByteArray::fromStdString(ref));
  // The decoded text goes through all the tests again, since decoding can bring out a slash, a
  // colon or "..".
  const QString unescaped = resolveReferenceText(referenceText(decoded.toStdString()), FileName, Root, cache);
  // The decoded name wins only if its file exists. Otherwise the path as written is returned,
  // which may be empty or name a missing file.
  return !unescaped.isEmpty() && QFileInfo::exists(unescaped) ? unescaped : answer;
}

QString HtmlReadContext::ExpandLinkedPath(const std::string& Reference) const {
  const std::string ref = HtmlBasedReference(BaseFolder, Reference);
  // A cache given in the options can be shared by several pages of one import; otherwise this
  // reader keeps its own.
  return ResolveLocalReference(ref, FileName, Options.RootFolder, Options.References ? Options.References : &references_);
}

namespace {

// The largest picture a "data:" address may carry (its base64 text is a
// third longer).
constexpr qsizetype MaxDataPictureBytes = 64 * 1024 * 1024;

// The picture bytes and file extension of a "data:image/...;base64," address;
// false when it is no such address.
bool dataPicture(const std::string& reference, QByteArray& bytes, QString& extension) {
  const std::size_t start = reference.find_first_not_of(" \t\r\n");
  if (start == std::string::npos || AsciiLowered(std::string_view(reference).substr(start, 5)) != "data:") return false;
  const std::size_t comma = reference.find(',', start);
  if (comma == std::string::npos) return false;
  // The header is what stands between "data:" and the comma. In "data:image/png;base64,AAAA" the
  // comma is at 21, so 16 characters from 5 give "image/png;base64".
  const std::string header = AsciiLowered(std::string_view(reference).substr(start + 5, comma - start - 5));
  static const std::pair<const char*, const char*> types[] = {
      {"image/png", "png"}, {"image/jpeg", "jpg"}, {"image/jpg", "jpg"}, {"image/gif", "gif"}, {"image/bmp", "bmp"}};
  extension.clear();
  for (const auto& [type, ext] : types)
    if (header.rfind(type, 0) == 0) extension = QString::fromLatin1(ext);
  if (extension.isEmpty() || header.find(";base64") == std::string::npos) return false;
  QByteArray text;
  text.reserve(static_cast<qsizetype>(reference.size() - comma));
  // Addresses are often broken over lines, and the strict decoding below would refuse the blanks.
  for (std::size_t i = comma + 1; i < reference.size(); ++i) {
    const char c = reference[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') text += c;
  }
  // Four characters carry three bytes, so the size is judged before any decoding memory is taken.
  if (text.size() / 4 * 3 > MaxDataPictureBytes) return false;
  // One wrong character refuses the whole picture instead of giving damaged bytes to the import.
  const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty()) return false;
  bytes = decoded.decoded;
  return true;
}

} // namespace

// Gives null when the picture cannot be had: no temporary folder, a failed write, a reference
// outside the site or one that names no file.
TAEHoggetto* HtmlReadContext::ImportPicture(const std::string& Reference) {
  QByteArray bytes;
  QString extension;
  if (dataPicture(Reference, bytes, extension)) {
    // The picture the address carries becomes a picture of the hypertext as a
    // file beside the page would: through a file of the document's own
    // temporary folder, removed after.
    const QString folder = aeh::TempFolder(Document);
    if (folder.isEmpty()) return nullptr;
    // The counter gives each carried picture of this reader its own file name.
    const QString file = QDir(folder).filePath(QStringLiteral("immagine") + QString::number(++dataPictures_) +
                                               QLatin1Char('.') + extension);
    QFile out(file);
    // A short write, as on a full disk, counts as a failure, and the partial file is removed.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
      out.remove();
      return nullptr;
    }
    // Closing writes out what is still buffered, so the import finds the complete file.
    out.close();
    TAEHoggetto* picture = aeh::ImportImage(Document, file);
    QFile::remove(file);
    return picture;
  }
  const QString path = ExpandLinkedPath(Reference);
  // A resolved path may name a folder or a file that is missing, so this is tested here.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
  TAEHoggetto* picture = aeh::ImportImage(Document, path);
  return picture;
}

// --- paragraph style values ------------------------------------------------------------------

void HtmlReadContext::TakeStyleValues(HtmlParaValues& Para, const TAEHoggetto& Style) {
  namespace s = rec::style;
  const ObjectRecord& r = Style.Record();
  Para.Name = r.str(rec::Name, 32);
  Para.FontName = r.str(s::FontName, 31);
  Para.FontSize = r.i16(s::FontSize);
  Para.Color = r.i32(s::Color);
  Para.StyleBits = r.u8(s::StyleBits);
  Para.LinkSize = r.i16(s::LinkSize);
  Para.LinkColor = r.i32(s::LinkColor);
  Para.LinkStyleBits = r.u8(s::LinkStyle);
  Para.LeftMargin = r.i16(s::LeftMargin);
  Para.RightMargin = r.i16(s::RightMargin);
  Para.TopMargin = r.i16(s::TopMargin);
  Para.BottomMargin = r.i16(s::BottomMargin);
  Para.LineHeight = r.i16(s::LineHeight);
  Para.FirstIndent = r.i16(s::FirstIndent);
  Para.Unit = r.u8(s::Unit);
  Para.Alignment = r.u8(s::Alignment);
  Para.Numbering = r.u8(s::Numbering);
  Para.AttributeP = r.u8(s::AttributeP);
  Para.ScriptPosition = r.u8(s::ScriptPosition);
}

// Writes back what TakeStyleValues reads, except Name: the style keeps the name it has.
void HtmlReadContext::PutStyleValues(TAEHoggetto& Style, const HtmlParaValues& Para) {
  namespace s = rec::style;
  ObjectRecord& r = Style.Record();
  // Values are held at the limits of the record's fields, since a plain cast would wrap: 40000 is
  // stored as 32767, not -25536.
  auto i16 = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
  auto u8 = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  r.setStr(s::FontName, s::FontNameCapacity, Para.FontName);
  r.setI16(s::FontSize, i16(Para.FontSize));
  r.setI32(s::Color, Para.Color);
  r.setU8(s::StyleBits, u8(Para.StyleBits));
  r.setI16(s::LinkSize, i16(Para.LinkSize));
  r.setI32(s::LinkColor, Para.LinkColor);
  r.setU8(s::LinkStyle, u8(Para.LinkStyleBits));
  r.setI16(s::LeftMargin, i16(Para.LeftMargin));
  r.setI16(s::RightMargin, i16(Para.RightMargin));
  r.setI16(s::TopMargin, i16(Para.TopMargin));
  r.setI16(s::BottomMargin, i16(Para.BottomMargin));
  r.setI16(s::LineHeight, i16(Para.LineHeight));
  r.setI16(s::FirstIndent, i16(Para.FirstIndent));
  r.setU8(s::Unit, u8(Para.Unit));
  r.setU8(s::Alignment, u8(Para.Alignment));
  r.setU8(s::Numbering, u8(Para.Numbering));
  r.setU8(s::AttributeP, u8(Para.AttributeP));
  r.setU8(s::ScriptPosition, u8(Para.ScriptPosition));
}

// --- markup heads ---------------------------------------------------------------------------

void HtmlReadContext::EmitFontTag() {
  // Writes the complete font of the current state, not the difference from the last tag, so a font
  // tag can be dropped or repeated without upsetting those after it.
  const HtmlParaValues& p = State().Para;
  Markup += "<Y c";
  Markup += ColorToHex(static_cast<std::uint32_t>(p.Color));
  Markup += ' ';
  if (!p.FontName.empty()) {
    Markup += "F\"";
    Markup += p.FontName;
    Markup += "\" ";
  }
  Markup += 's' + std::to_string(p.FontSize) + " y" + std::to_string(p.StyleBits) + " p" +
            std::to_string(p.ScriptPosition) + " >";
}

void HtmlReadContext::StartParagraph() {
  Markup += "<Z S" + std::to_string(State().StyleIndex) + " A" + std::to_string(State().Para.Alignment) + " " +
            State().OwnHead + ">";
  EmitFontTag();
  // Zero means a head is written and has no text yet; the methods that leave the markup without a
  // head set -1.
  ParaChars = 0;
  NbspToggle = true;
  BlankPending = false;
}

void HtmlReadContext::SplitLongParagraph() {
  // The word after the last blank moves only when it is plain characters
  // of this paragraph: no tag, reference or escaped character among them.
  const std::size_t blank = Markup.rfind(' ');
  // Inside a tag the last blank is followed by a ">", so this test also keeps a tag from being cut
  // in two.
  if (blank != std::string::npos && Markup.find_first_of("<>&", blank + 1) == std::string::npos) {
    std::string word = Markup.substr(blank + 1);
    // The blank stays with the old paragraph. "one two" leaves "one " there and puts "two" after
    // the new head.
    Markup.erase(blank + 1);
    StartParagraph();
    Markup += word;
    // Set after StartParagraph, which resets the count to zero, because the moved word already
    // belongs to the new paragraph.
    ParaChars = static_cast<int>(word.size());
    return;
  }
  StartParagraph();
}

void HtmlReadContext::StartCellParagraph() {
  // Sets the state to paragraph style 1 and writes nothing. If the document lacks that style, the
  // state keeps its previous style values.
  ParaStyle = aeh::ObjectAt(Document, KindOrdinal(TOggettiHel::stileParagrafo), 1);
  THt2State& s = State();
  s.StyleIndex = 1;
  s.FromClass = false;
  s.OwnHead.clear();
  if (ParaStyle != nullptr) TakeStyleValues(s.Para, *ParaStyle);
  // Must follow TakeStyleValues, which overwrites the colour.
  TakePageTextColor(s.Para);
  ParaChars = -1;
  Preformatted = false;
  NbspToggle = true;
  BlankPending = false;
}

void HtmlReadContext::ResetParagraphStyle() {
  // Like StartCellParagraph but with style 0, and it leaves Preformatted, NbspToggle and
  // BlankPending as they are.
  ParaStyle = aeh::ObjectAt(Document, KindOrdinal(TOggettiHel::stileParagrafo), 0);
  THt2State& s = State();
  s.StyleIndex = 0;
  s.FromClass = false;
  s.OwnHead.clear();
  if (ParaStyle != nullptr) TakeStyleValues(s.Para, *ParaStyle);
  TakePageTextColor(s.Para);
  ParaChars = -1;
}

void HtmlReadContext::TakePageTextColor(HtmlParaValues& Para) const {
  // Only a style whose colour is 0, black, takes the page's text colour; one with a colour of its
  // own keeps it.
  if (PageTextColor > 0 && Para.Color == 0) Para.Color = PageTextColor;
}

void HtmlReadContext::EnsureParagraphHead() {
  // Line breaks and other control characters at the end are passed over. A new head is written
  // unless the last tag before them is itself a paragraph head.
  std::size_t end = Markup.size();
  while (end > 0 && static_cast<unsigned char>(Markup[end - 1]) < 32) --end;
  if (end > 0 && Markup[end - 1] == '>') {
    const std::size_t open = Markup.rfind('<', end - 1);
    if (open != std::string::npos && Markup.compare(open, 4, "<Z S") == 0) return;
  }
  StartParagraph();
}

void HtmlReadContext::TakeBackWhiteParagraph() {
  // The noted paragraph is removed only if the markup still ends where it ended; once anything has
  // been written after it, it stays. Either way the note is used up.
  if (WhiteParagraphTo == Markup.size() && WhiteParagraphFrom < Markup.size()) {
    Markup.resize(WhiteParagraphFrom);
    ParaChars = -1;
  }
  WhiteParagraphFrom = WhiteParagraphTo = std::string::npos;
}

void HtmlReadContext::NoteDivisionHead(std::size_t From) {
  DivisionHeadFrom = From;
  DivisionHeadTo = Markup.size();
}

namespace {

// Nothing but font tags from From to the end of the markup.
bool onlyFontTagsFrom(const std::string& Markup, std::size_t From) {
  // An end of markup right at From counts as nothing but font tags, so the result is then true.
  for (std::size_t p = From; p < Markup.size();) {
    if (Markup.compare(p, 3, "<Y ") != 0) return false;
    const std::size_t end = Markup.find('>', p);
    if (end == std::string::npos) return false;
    p = end + 1;
  }
  return true;
}

} // namespace

void HtmlReadContext::TakeBackEmptyDivision() {
  // The note is copied and cleared first, so it is forgotten whichever way the method ends.
  const std::size_t from = DivisionHeadFrom;
  const std::size_t to = DivisionHeadTo;
  DivisionHeadFrom = DivisionHeadTo = std::string::npos;
  // The markup may have been shortened or rewritten since the note. The length test must come
  // before the comparison, which throws when its start is past the end.
  if (from == std::string::npos || to > Markup.size() || Markup.compare(from, 4, "<Z S") != 0) return;
  // Only font tags ("<b>", "<font>") after the head: their font is the
  // state's, which the next head's font tag writes again.
  if (!onlyFontTagsFrom(Markup, to)) return;
  Markup.resize(from);
  ParaChars = -1;
}

bool HtmlReadContext::EndsWithEmptyParagraph() const {
  const std::size_t head = Markup.rfind("<Z S");
  if (head == std::string::npos) return false;
  const std::size_t end = Markup.find('>', head);
  return end != std::string::npos && onlyFontTagsFrom(Markup, end + 1);
}

bool HtmlReadContext::ApplyAlign(const std::string& Value) {
  // The order is the stored number: "center" is 2. The result is true only for a value not in this
  // list, and the alignment then stays as it was. Styles from 2 on keep their own alignment.
  static const char* const names[] = {"left", "right", "center", "justify"};
  // A block without ALIGN stands as the division or cell around it puts it
  // ("<div align=center><p>...": centred, as in a browser).
  if (Value.empty()) {
    if (State().StyleIndex < 2) State().Para.Alignment = State().BlockAlign;
    return false;
  }
  const std::string v = AsciiLowered(Value);
  for (int i = 0; i < 4; ++i) {
    if (v == names[i]) {
      if (State().StyleIndex < 2) State().Para.Alignment = i;
      return false;
    }
  }
  return true;
}

void HtmlReadContext::BeginPreformatted(bool Listing) {
  Preformatted = true;
  StartParagraph();
  // The font change is made after the push, so it belongs to the new level and EndPreformatted
  // drops it with the pop. The reference to the values must be taken after the push too.
  States.PushTag(THtmlTagKind::htFont);
  HtmlParaValues& p = State().Para;
  p.FontName = "Courier New";
  p.FontSize = SmallerFontSize(p.FontSize);
  if (Listing) p.FontSize = SmallerFontSize(p.FontSize);
  EmitFontTag();
}

void HtmlReadContext::EndPreformatted() {
  Preformatted = false;
  // Popped before the new paragraph starts, so that its head and font tag use the state around the
  // block.
  States.PopTag(THtmlTagKind::htFont);
  if (State().Para.FontSize > 0) EmitFontTag();
  StartParagraph();
}

// --- objects --------------------------------------------------------------------------------

void HtmlReadContext::WriteRef(const TAEHoggetto& Object) {
  Markup += "<$" + IntToHexLower(static_cast<std::uint32_t>(Object.GetRef()), 8) + ">";
}

void HtmlReadContext::WriteChar(char c) {
  // These three have a meaning in the markup. The methods that look back for tags rely on a raw
  // angle bracket belonging to a tag and not to text.
  switch (c) {
    case '&': Markup += "&#38;"; break;
    case '<': Markup += "&lt;"; break;
    case '>': Markup += "&gt;"; break;
    default: Markup += c; break;
  }
}

std::unique_ptr<TAEHoggetto> HtmlReadContext::NewObject(int Kind, int Subtype) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(static_cast<TOggettiHel>(Kind));
  object->SetDocument(&Document);
  object->Clear();
  object->InitDefaults();
  // Set after InitDefaults so that the defaults do not replace it; a negative Subtype leaves what
  // they gave.
  if (Subtype >= 0) object->SetSubtype(Subtype);
  return object;
}

// Ownership of the object passes on here, so the caller must use the returned pointer afterwards
// and not free it.
TAEHoggetto* HtmlReadContext::Register(std::unique_ptr<TAEHoggetto> Object, int WishedIndex) {
  return TAEHoggetto::RegisterInSet(std::move(Object), WishedIndex);
}
