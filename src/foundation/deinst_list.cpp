#include "foundation/deinst_list.h"

#include "platform/code_page.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QString FilePrefix = QStringLiteral("file=");

// A count that is not a number reads as 1.
int countOf(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 1;
}

bool samePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

bool LoadListLines(const QString& fileName, QStringList& lines) {
  lines.clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return false;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError())
    text = platform::toUnicode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (text.isEmpty())
    return true;
  lines = text.split(QLatin1Char('\n'));
  // A last line ended by its line break leaves nothing after it.
  if (lines.back().isEmpty())
    lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  return true;
}

bool SaveListLines(const QString& fileName, const QStringList& lines) {
  QString text;
  for (const QString& line : lines)
    text += line + QStringLiteral("\r\n");
  bool lossy = false;
  const std::string ansi = platform::fromUnicode(text, platform::DefaultCodePage, &lossy);
  const QByteArray bytes = lossy ? text.toUtf8() : QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (file.write(bytes) != bytes.size())
    return false;
  return file.commit();
}

bool ParseDeinstLine(const QString& line, DeinstLine& out) {
  out = DeinstLine{};
  if (!line.startsWith(FilePrefix))
    return false;
  const QString rest = line.mid(FilePrefix.size());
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

UncountedFile UncountInstalledFile(const QString& line, const QString& identifier) {
  UncountedFile result;
  DeinstLine parsed;
  if (!ParseDeinstLine(line, parsed)) {
    // Not a line of a file: nothing to count out, and nothing to delete.
    result.line = line;
    result.count = -1;
    return result;
  }
  result.path = parsed.path;
  if (!parsed.hasComma) {
    result.count = 0;
    return result;
  }
  int count = parsed.count;
  QString owner = parsed.identifier;
  if (count < 2) {
    if (owner.isEmpty() || owner == identifier)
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

void DeinstList::CountInstalledFile(const QString& path, const QString& identifier) {
  for (QString& line : lines_) {
    DeinstLine parsed;
    if (!ParseDeinstLine(line, parsed) || !samePath(parsed.path, path))
      continue;
    const int count = (parsed.hasComma ? parsed.count : 1) + 1;
    line = FilePrefix + parsed.path + QLatin1Char(';') + parsed.identifier + QLatin1Char(',') + QString::number(count);
    return;
  }
  lines_ << FilePrefix + path + QLatin1Char(';') + identifier + QStringLiteral(",1");
}

int DeinstList::CountOf(const QString& path) const {
  for (const QString& line : lines_) {
    DeinstLine parsed;
    if (ParseDeinstLine(line, parsed) && samePath(parsed.path, path))
      return parsed.hasComma ? parsed.count : 0;
  }
  return 0;
}

QString PublicationDeinstList::FileNameFor(const QString& identifier) {
  return QStringLiteral("deinst") + identifier + QStringLiteral(".lst");
}

void PublicationDeinstList::AddFileType(const QString& programFile, const QString& extension,
                                        const QString& programPath, const QString& listFileName) {
  lines_ << QStringLiteral("extkey=") + programFile;
  lines_ << QStringLiteral("extapp=") + extension + QLatin1Char(',') + programPath;
  lines_ << QStringLiteral("instfl=") + listFileName;
}

QStringList PublicationDeinstList::Values(const QString& key) const {
  const QString prefix = key + QLatin1Char('=');
  QStringList values;
  for (const QString& line : lines_)
    if (line.startsWith(prefix))
      values << line.mid(prefix.size());
  return values;
}
