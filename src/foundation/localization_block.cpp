#include "foundation/localization_block.h"

#include "foundation/text_utils.h"
#include "platform/code_page.h"

QStringList SplitBlockLines(const QString& block) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < block.size(); ++i) {
    const QChar c = block.at(i);
    if (c != u'\r' && c != u'\n') continue;
    lines.append(block.mid(start, i - start));
    if (c == u'\r' && i + 1 < block.size() && block.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  // As the string-list split has it: a text that ends with a line break has
  // no empty last line.
  if (start < block.size()) lines.append(block.mid(start));
  return lines;
}

std::optional<QString> FindLocalizedValue(const QStringList& lines, const QString& section, const QString& item) {
  const QString key = u'*' + section.toLower() + u'*' + item.toLower();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines.at(i).compare(key, Qt::CaseInsensitive) != 0) continue;
    if (i + 1 >= lines.size()) return std::nullopt;
    return DecodeLocalizedText(lines.at(i + 1).mid(1));
  }
  return std::nullopt;
}

QString LocalizedItemName(const QString& component, const QString& property) {
  return component + u'_' + property;
}

std::optional<QStringList> FindLocalizedList(const QStringList& lines, const QString& component,
                                             const QString& property, const QStringList& current) {
  const QString section = QLatin1String(LocalizationSection) + u'.' + LocalizedItemName(component, property);
  const std::optional<QString> countText = FindLocalizedValue(lines, section, QStringLiteral("count"));
  if (!countText) return std::nullopt;
  bool ok = false;
  const int count = countText->trimmed().toInt(&ok);
  if (!ok || count < 0) return std::nullopt;
  QStringList list;
  for (int i = 0; i < count; ++i) {
    const std::optional<QString> entry = FindLocalizedValue(lines, section, QStringLiteral("item%1").arg(i));
    list.append(entry ? *entry : current.value(i));
  }
  return list;
}

QString DecodeLocalizedText(const QString& text) {
  // The one-line decoder works on the bytes of the 8-bit code page. A
  // character that page cannot hold is never part of an escape, and the
  // decoder reads a run that ends just before it as it would read the whole
  // text (a "§" at the end of a run is dropped, as before any other
  // character), so each run is decoded on its own and such characters are
  // kept between them.
  QString decoded;
  qsizetype runStart = 0;
  const auto flushRun = [&](qsizetype end) {
    const QString run = text.mid(runStart, end - runStart);
    decoded += platform::toUnicode(DecodeOneLine(platform::fromUnicode(run)));
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (platform::charToByte(text.at(i)) >= 0) continue;
    flushRun(i);
    decoded += text.at(i);
    runStart = i + 1;
  }
  flushRun(text.size());
  return decoded;
}

const QStringList& FormPropertyNames() {
  static const QStringList names = {QStringLiteral("caption"), QStringLiteral("text"), QStringLiteral("hint")};
  return names;
}

const QStringList& ComponentPropertyNames() {
  static const QStringList names = {
      QStringLiteral("caption"), QStringLiteral("text"),    QStringLiteral("hint"),
      QStringLiteral("strings"), QStringLiteral("items"),   QStringLiteral("lines"),
      QStringLiteral("filter"),  QStringLiteral("columns"), QStringLiteral("title"),
      QStringLiteral("tabs"),    QStringLiteral("imageindexes")};
  return names;
}

bool IsListProperty(const QString& property) {
  static const QStringList lists = {QStringLiteral("strings"), QStringLiteral("items"), QStringLiteral("lines"),
                                    QStringLiteral("columns"), QStringLiteral("tabs")};
  return lists.contains(property.toLower());
}
