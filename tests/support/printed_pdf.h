// What a printout into a PDF file holds, as poppler reads it back: the text
// of each sheet (pdftotext) and a sheet rendered as a picture (pdftoppm).
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace printed_pdf {

// The text of each sheet (pdftotext splits sheets with a form feed).
inline QStringList sheetTexts(const QString& pdf) {
  QProcess run;
  run.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
  if (!run.waitForFinished(60000)) return {};
  QStringList sheets = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty()) sheets.removeLast();
  return sheets;
}

// The words of a text, in order.
inline QStringList wordsOf(const QString& text) {
  static const QRegularExpression nonWord(QStringLiteral("[^\\p{L}\\p{N}]+"));
  return text.split(nonWord, Qt::SkipEmptyParts);
}

inline QStringList wordsOfPdf(const QString& pdf) { return wordsOf(sheetTexts(pdf).join(QLatin1Char(' '))); }

// Sheet n (from 1) rendered at the resolution into the folder.
inline QImage renderSheet(const QString& pdf, int sheet, int dpi, const QString& folder) {
  const QString prefix = folder + QStringLiteral("/sheet");
  QProcess run;
  run.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(sheet), QStringLiteral("-l"),
                                         QString::number(sheet), QStringLiteral("-singlefile"), pdf, prefix});
  if (!run.waitForFinished(60000)) return {};
  return QImage(prefix + QStringLiteral(".png"));
}

} // namespace printed_pdf
