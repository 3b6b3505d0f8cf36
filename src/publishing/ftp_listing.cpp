#include "publishing/ftp_listing.h"

#include <QDate>
#include <QRegularExpression>
#include <limits>

const char* const EnglishMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

const QDate DelphiEpoch(1899, 12, 30);

// Characters from..to of text, counted from 1 as the layouts are described;
// the parts outside the text are left out.
QString chars(const QString& text, int from, int to) {
  if (from < 1) from = 1;
  if (to > text.size()) to = int(text.size());
  if (to < from) return QString();
  return text.mid(from - 1, to - from + 1);
}

QChar charAt(const QString& text, int position) {
  if (position < 1 || position > text.size()) return QChar();
  return text.at(position - 1);
}

bool readInt(const QString& text, int& value) {
  bool ok = false;
  const int v = text.toInt(&ok);
  if (ok) value = v;
  return ok;
}

// A size as the field holds it: sizes beyond its range are held at its maximum
// rather than dropping the entry.
bool readSize(const QString& text, std::int32_t& size) {
  bool ok = false;
  const qlonglong v = text.toLongLong(&ok);
  if (!ok) {
    // A number too long even for 64 bits is still a number of digits.
    static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+$"));
    if (!digits.match(text).hasMatch()) return false;
    size = std::numeric_limits<std::int32_t>::max();
    return true;
  }
  if (v < 0) return false;
  size = v > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max() : std::int32_t(v);
  return true;
}

} // namespace

int MonthNumber(const QString& abbreviation) {
  for (int i = 0; i < 12; ++i)
    if (abbreviation == QLatin1String(EnglishMonthNames[i])) return i + 1;
  return 0;
}

int BlankPosition(QChar c, const QString& text, int n) {
  if (n > 0) {
    int seen = 0;
    for (int i = 0; i < text.size(); ++i)
      if (text.at(i) == c && ++seen == n) return i + 1;
  } else if (n < 0) {
    int seen = 0;
    for (int i = int(text.size()) - 1; i >= 0; --i)
      if (text.at(i) == c && ++seen == -n) return i + 1;
  }
  return 0;
}

bool EncodeDelphiDateTime(int year, int month, int day, int hour, int minute, double& result) {
  const QDate date(year, month, day);
  if (!date.isValid() || year < 1) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  result = double(DelphiEpoch.daysTo(date)) + (hour * 60 + minute) / 1440.0;
  return true;
}

double CurrentDelphiDate() { return double(DelphiEpoch.daysTo(QDate::currentDate())); }

void ParseListLine(const QString& line, T_Filedata& record, double today) {
  if (line.isEmpty() || line.startsWith(QLatin1String("total"))) {
    record = T_Filedata();
    return;
  }
  const QChar first = line.at(0);
  if (first == QLatin1Char('-') || first == QLatin1Char('d') || first == QLatin1Char('l') ||
      first == QLatin1Char('s'))
    ParseUnixListLine(line, record, today);
  else if (first >= QLatin1Char('0') && first <= QLatin1Char('9'))
    ParseDosListLine(line, record);
}

void ParseUnixListLine(const QString& line, T_Filedata& record, double today) {
  switch (line.isEmpty() ? QChar().unicode() : line.at(0).unicode()) {
    case '-': record.Kind = FileKindFile; break;
    case 'd': record.Kind = FileKindFolder; break;
    case 'l': record.Kind = FileKindLink; break;
    default: break;  // "s" (and anything else) sets no kind
  }

  // The name starts after the date field ("Mmm dd hh:mm" or "Mmm dd  yyyy")
  // and the one blank after it. Where no such field is found, after the
  // blank whose word before it ends in a time or a year: the character three
  // places before the name is then a digit or ":". The field is looked for
  // first because that second rule, taken from the right, would cut a name
  // such as "Capitolo 12 bozza.htm" to its last word, and a delete or rename
  // would then act on another file.
  static const QRegularExpression dateField(
      QStringLiteral(" ([A-Z][a-z]{2}) +([0-9]{1,2}) +([0-9]{1,2}:[0-9]{2}|[0-9]{4}) "));
  int a = 0;
  QRegularExpressionMatch field;
  for (QRegularExpressionMatchIterator it = dateField.globalMatch(line, 10); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (MonthNumber(m.captured(1)) == 0) continue;
    a = int(m.capturedEnd()) + 1;
    field = m;
    break;
  }
  if (a == 0) {
    a = BlankPosition(QLatin1Char(' '), line, -1) + 1;
    for (int n = 2; a > 1; ++n) {
      const QChar c = charAt(line, a - 3);
      if (c.isDigit() || c == QLatin1Char(':')) break;
      a = BlankPosition(QLatin1Char(' '), line, -n) + 1;
    }
  }
  const QString middle = chars(line, 12, a - 2);
  if (a <= 1 || middle.size() < 13) {
    record = T_Filedata();
    return;
  }
  record.Name = line.mid(a - 1);
  // A link is listed as "name -> target": the entry is its name, which is
  // what opening, renaming or deleting it must send to the server.
  if (record.Kind == FileKindLink) {
    const qsizetype arrow = record.Name.indexOf(QLatin1String(" -> "));
    if (arrow > 0) record.Name.truncate(arrow);
  }

  // The date field found is read from its own parts, laid out in the twelve
  // columns below: servers that do not pad a day or an hour to two places
  // write a shorter field, and twelve columns counted back from the name
  // would then take the last digit of the size for the month.
  QString dateText = middle.right(12);
  QString sizePart = middle.left(middle.size() - 13);
  if (field.hasMatch()) {
    dateText = QStringLiteral("%1 %2 %3").arg(field.captured(1)).arg(field.captured(2), 2).arg(field.captured(3), 5);
    sizePart = chars(line, 12, int(field.capturedStart()));
  }
  const QDate now = DelphiEpoch.addDays(qint64(today));
  int year = now.year();
  int hour = 0;
  int minute = 0;
  if (!dateText.contains(QLatin1Char(':'))) {
    if (!readInt(chars(dateText, 9, 12).trimmed(), year)) year = now.year();
  } else {
    if (!readInt(chars(dateText, 8, 9).trimmed(), hour)) hour = 0;
    if (!readInt(chars(dateText, 11, 12).trimmed(), minute)) minute = 0;
  }
  int day = 1;
  if (!readInt(chars(dateText, 5, 6).remove(QLatin1Char(' ')), day)) day = 1;
  const int month = MonthNumber(chars(dateText, 1, 3));

  const QString sizeWord = sizePart.mid(BlankPosition(QLatin1Char(' '), sizePart, -1));
  if (!readSize(sizeWord, record.Size)) record.Size = 1;

  double date = 0;
  if (EncodeDelphiDateTime(year, month, day, hour, minute, date)) record.Date = date;
}

void ParseDosListLine(const QString& line, T_Filedata& record) {
  // date, time (AM/PM, with or without a blank before it), "<DIR>" or the
  // size, then the name to the end of the line, blanks included.
  static const QRegularExpression layout(
      QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{2}|\\d{4}) +(\\d{1,2}):(\\d{1,2}) *([AP]M?)? +(\\S+) +(.*)$"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = layout.match(line);
  if (!m.hasMatch() || m.captured(8).isEmpty()) {
    record = T_Filedata();
    return;
  }
  const QString field = m.captured(7);
  if (field.compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0) {
    record.Kind = FileKindFolder;
    record.Size = 0;
  } else if (readSize(field, record.Size)) {
    record.Kind = FileKindFile;
  } else {
    record = T_Filedata();
    return;
  }
  record.Name = m.captured(8);

  const int month = m.captured(1).toInt();
  const int day = m.captured(2).toInt();
  int year = m.captured(3).toInt();
  if (m.captured(3).size() == 2) {
    // Two-digit years fall within fifty years either side of this one.
    const int thisYear = QDate::currentDate().year();
    year += thisYear / 100 * 100;
    if (year > thisYear + 49) year -= 100;
    else if (year < thisYear - 50) year += 100;
  }
  int hour = m.captured(4).toInt();
  const int minute = m.captured(5).toInt();
  const QString half = m.captured(6).toUpper();
  if (!half.isEmpty()) {
    if (hour < 1 || hour > 12) return;  // the date stays as it was
    if (hour == 12) hour = 0;
    if (half.startsWith(QLatin1Char('P'))) hour += 12;
  }
  double date = 0;
  if (EncodeDelphiDateTime(year, month, day, hour, minute, date)) record.Date = date;
}
