/*
 * Reads and writes the uninstall lists as lines of text and keeps the reference counts and folder
 * records in them. The list classes hold plain lines and share the two load and save functions; a
 * "file=" line is taken apart anew each time it is needed. Installing counts a file in through
 * DeinstList, which finds its line by a case-folded index, while uninstalling works on one line at
 * a time and hands back its replacement. Folders are handled apart, and only there is anything
 * removed from disk.
 */
#include "foundation/deinst_list.h"

#include "platform/code_page.h"
#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString FilePrefix = QStringLiteral("file=");

// A count that is not a number reads as 1. A count below 0 holds no
// installation and reads as 0; counts are kept clear of the end of int, so
// that counting a line in stays a plain sum.
int countOf(const QString& text) {
  // "-3" gives 0 and "5000000000" gives 1000000000, but a number too long for 64 bits fails to
  // parse and gives 1, like "abc" or an empty text.
  constexpr qlonglong Limit = 1'000'000'000;
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  return ok ? static_cast<int>(std::clamp(value, 0LL, Limit)) : 1;
}

bool samePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

QStringList ListLinesFromBytes(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end of the bytes count as an error, instead of being
  // held back for a next call. The decoding happens on the conversion to QString, so hasError has
  // to be asked after it.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError())
    text = platform::toUnicode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (text.isEmpty())
    return {};
  // Only the one empty piece after the final line break goes: "a\r\n\r\nb\r\n" gives "a", "" and
  // "b", so blank lines keep their positions.
  QStringList lines = text.split(QLatin1Char('\n'));
  // A last line ended by its line break leaves nothing after it.
  if (lines.back().isEmpty())
    lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  return lines;
}

bool LoadListLines(const QString& fileName, QStringList& lines) {
  lines.clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray bytes = file.readAll();
  // readAll has no failure result of its own, so a read that broke off would otherwise pass for a
  // short or empty list. An empty file is a success with no lines.
  if (file.error() != QFileDevice::NoError)
    return false;
  lines = ListLinesFromBytes(bytes);
  return true;
}

bool SaveListLines(const QString& fileName, const QStringList& lines) {
  QString text;
  for (const QString& line : lines)
    text += line + QStringLiteral("\r\n");
  bool lossy = false;
  const std::string ansi = platform::fromUnicode(text, platform::DefaultCodePage, &lossy);
  const QByteArray bytes = lossy ? text.toUtf8() : QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
  // Until the commit the bytes are in a temporary file, so both early returns leave the existing
  // list as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (file.write(bytes) != bytes.size())
    return false;
  return platform::commitWhole(file);
}

bool ParseDeinstLine(const QString& line, DeinstLine& out) {
  out = DeinstLine{};
  if (!line.startsWith(FilePrefix))
    return false;
  const QString rest = line.mid(FilePrefix.size());
  // For "file=/a;b,c;ID,2" the last semicolon gives the path "/a;b,c" and the tail "ID,2", which
  // the first comma then splits. Lines without an identifier or without a count are accepted too;
  // hasComma tells a missing count from a written 0.
  const qsizetype semicolon = rest.lastIndexOf(QLatin1Char(';'));
  if (semicolon < 0) {
    out.path = rest;
    return true;
  }
  out.path = rest.left(semicolon);
  const QString tail = rest.mid(semicolon + 1);
  const qsizetype comma = tail.indexOf(QLatin1Char(','));
  if (comma < 0) {
    out.identifier = tail;
    return true;
  }
  out.hasComma = true;
  out.identifier = tail.left(comma);
  out.count = countOf(tail.mid(comma + 1));
  return true;
}

// Only the result is changed, no list. With "file=p;A,3", three calls give "file=p;,2", then
// "file=p;,1", then count 0 and an empty line, whoever the last caller is, because the owner is
// empty by then.
UncountedFile UncountInstalledFile(const QString& line, const QString& identifier) {
  UncountedFile result;
  DeinstLine parsed;
  if (!ParseDeinstLine(line, parsed)) {
    // Not a line of a file: nothing to count out, and nothing to delete.
    result.line = line;
    // -1 keeps this case apart from 0, which would mean that a file is to be deleted.
    result.count = -1;
    return result;
  }
  result.path = parsed.path;
  // A line without a count is used up by the first removal, and its identifier is not compared.
  if (!parsed.hasComma) {
    result.count = 0;
    return result;
  }
  int count = parsed.count;
  QString owner = parsed.identifier;
  // The count is 0 or 1 here. A 1 held by another identifier stays as it is, with its owner, and a
  // 0 stays 0.
  if (count < 2) {
    if (count > 0 && (owner.isEmpty() || owner == identifier))
      --count;
  } else {
    --count;
    owner.clear();
  }
  result.count = count;
  if (count != 0)
    result.line = FilePrefix + parsed.path + QLatin1Char(';') + owner + QLatin1Char(',') + QString::number(count);
  return result;
}

// Looks the path up in the index and rebuilds the index when it may be out of date. The index
// counts as current while indexed_ is set and the number of lines is unchanged.
qsizetype DeinstList::lineOf(const QString& path) const {
  const QString key = path.toCaseFolded();
  if (indexed_ && indexedLines_ == lines_.size()) {
    const auto found = index_.constFind(key);
    if (found == index_.constEnd())
      return -1;
    // A hit is checked against the line itself, since a line changed through a kept reference
    // leaves the number of lines the same. A mismatch falls through to the rebuild; a miss is not
    // checked.
    DeinstLine parsed;
    if (*found < lines_.size() && ParseDeinstLine(lines_[*found], parsed) && samePath(parsed.path, path))
      return *found;
  }
  index_.clear();
  index_.reserve(lines_.size());
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    DeinstLine parsed;
    if (!ParseDeinstLine(lines_[i], parsed))
      continue;
    const QString folded = parsed.path.toCaseFolded();
    if (!index_.contains(folded))  // the first line of a path counts
      index_.insert(folded, i);
  }
  indexed_ = true;
  indexedLines_ = lines_.size();
  return index_.value(key, -1);
}

void DeinstList::CountInstalledFile(const QString& path, const QString& identifier) {
  const qsizetype at = lineOf(path);
  if (at >= 0) {
    DeinstLine parsed;
    ParseDeinstLine(lines_[at], parsed);
    // A line without a count stands for one installation, so "file=p;A" becomes "file=p;A,2". The
    // path keeps the spelling already in the list, whatever case the new one has.
    const int count = (parsed.hasComma ? parsed.count : 1) + 1;
    lines_[at] = FilePrefix + parsed.path + QLatin1Char(';') + parsed.identifier + QLatin1Char(',') + QString::number(count);
    return;
  }
  lines_ << FilePrefix + path + QLatin1Char(';') + identifier + QStringLiteral(",1");
  // lineOf has just left the index current, so adding the new line to it keeps it valid. Without
  // this the changed line count would force a full rebuild at the next look-up, for every new
  // file.
  index_.insert(path.toCaseFolded(), lines_.size() - 1);
  indexedLines_ = lines_.size();
}

int DeinstList::CountOf(const QString& path) const {
  const qsizetype at = lineOf(path);
  if (at < 0)
    return 0;
  DeinstLine parsed;
  ParseDeinstLine(lines_[at], parsed);
  return parsed.hasComma ? parsed.count : 0;
}

namespace {
// Adding, removing and looking up all pass through this, so "/a/b/" and "/a/./b" are the same
// entry. These comparisons do respect case, unlike those of DeinstList.
QString installedFolderLine(const QString& folder) { return folder.isEmpty() ? QString() : QDir::cleanPath(folder); }
} // namespace

void InstalledFolders::Add(const QString& folder) {
  const QString line = installedFolderLine(folder);
  if (!line.isEmpty() && !lines_.contains(line)) lines_ << line;
}

// The prefix also keeps these entries out of RemoveEmpty, which skips any line that is not an
// absolute path.
void InstalledFolders::AddDesktopPath(const QString& path) {
  const QString line = QStringLiteral("desktop=") + installedFolderLine(path);
  if (!path.isEmpty() && !lines_.contains(line)) lines_ << line;
}

QStringList InstalledFolders::DesktopPaths() const {
  QStringList paths;
  for (const QString& line : lines_)
    if (line.startsWith(QLatin1String("desktop="))) paths << line.mid(8);
  return paths;
}

// This only forgets the entry; the folder on disk is untouched.
void InstalledFolders::Remove(const QString& folder) { lines_.removeAll(installedFolderLine(folder)); }

bool InstalledFolders::Contains(const QString& folder) const { return lines_.contains(installedFolderLine(folder)); }

void InstalledFolders::RemoveEmpty(const QString& installFolder) {
  const QString root = installedFolderLine(installFolder);
  if (root.isEmpty()) return;
  // The installation names its folders by the path the user chose, which
  // may run through a link (a home folder reached by one), while the reader
  // knows its own folder by its real path: a folder is related to the
  // install folder when either way of naming them says so.
  const auto real = [](const QString& path) {
    // canonicalFilePath is empty for a path that does not exist, so such a path is compared as
    // written.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
  };
  const QString realRoot = real(root);
  const auto related = [&root, &realRoot, &real](const QString& folder) {
    const auto below = [](const QString& inner, const QString& outer) {
      // The added slash keeps "/opt/app2" from counting as below "/opt/app". The root "/" already
      // ends in one, and "//" would match nothing.
      return inner == outer || inner.startsWith(outer == QLatin1String("/") ? outer : outer + QLatin1Char('/'));
    };
    const QString realFolder = real(folder);
    return below(folder, root) || below(root, folder) || below(realFolder, realRoot) || below(realRoot, realFolder);
  };
  // The loop runs over a sorted copy, because lines_ loses entries on the way. A child's path has
  // more slashes than its parent's, so children go first and a parent left empty by that can go in
  // the same pass.
  QStringList deepestFirst = lines_;
  std::sort(deepestFirst.begin(), deepestFirst.end(),
            [](const QString& a, const QString& b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
  for (const QString& folder : deepestFirst) {
    if (!QDir::isAbsolutePath(folder) || !related(folder)) continue;
    const QFileInfo info(folder);
    // isDir follows links, so a link to a folder has to be caught by isSymLink.
    if (info.isSymLink() || !info.isDir()) {
      // A folder already gone leaves the list. A dangling link also reports that it does not
      // exist, hence the second test, which keeps it listed.
      if (!info.exists() && !info.isSymLink()) lines_.removeAll(folder);
      continue;
    }
    // rmdir removes only an empty folder.
    if (QDir().rmdir(folder)) lines_.removeAll(folder);
  }
}

QString PublicationDeinstList::FileNameFor(const QString& identifier) {
  return QStringLiteral("deinst") + identifier + QStringLiteral(".lst");
}

// The three lines are appended together, so the values of the three keys at the same position
// belong to one file type as long as they are added through here.
void PublicationDeinstList::AddFileType(const QString& programFile, const QString& extension,
                                        const QString& programPath, const QString& listFileName) {
  lines_ << QStringLiteral("extkey=") + programFile;
  lines_ << QStringLiteral("extapp=") + extension + QLatin1Char(',') + programPath;
  lines_ << QStringLiteral("instfl=") + listFileName;
}

QStringList PublicationDeinstList::Values(const QString& key) const {
  // With the equals sign in the prefix a key has to match whole: "ext" does not find "extkey="
  // lines. Equals signs later in the line stay in the value.
  const QString prefix = key + QLatin1Char('=');
  QStringList values;
  for (const QString& line : lines_)
    if (line.startsWith(prefix))
      values << line.mid(prefix.size());
  return values;
}
