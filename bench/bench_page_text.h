/*
 * Builds one reproducible page of random words and renders it in two notations, so that both text
 * boxes can be given the same content. makePage produces paragraphs as lists of segments, and
 * markupOf and htmlOf each walk that list in the same order without changing it. page() keeps a
 * single shared page for the whole run, so callers pass its result to either renderer.
 */
#pragma once
// The page the text box benchmarks measure: paragraphs of ordinary words,
// each with a few font changes and links, as the box's markup and as the
// HTML that QTextEdit shows beside it in the same run.

#include "platform/code_page.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

namespace benchpage {

constexpr int Paragraphs = 1000;
constexpr int ParagraphLength = 100;

// A run of text with one look. face points at a string literal, so copies need no ownership.
struct Segment {
  std::string text;
  const char* face = nullptr;  // nullptr: the paragraph font
  int size = 0;                // 0: the paragraph font's
  bool bold = false;
  bool link = false;
};
using Paragraph = std::vector<Segment>;

// Paragraphs of ordinary words, each with a few font changes and links,
// `length` characters each.
inline std::vector<Paragraph> makePage(int count, int length, quint32 seed) {
  static const char* words[] = {"testo", "di", "prova", "con", "parole", "brevi", "e", "lunghe",
                                "ipertesto", "pagina", "collegamento", "stile", "carattere", "la", "una"};
  static const char* faces[] = {"Times New Roman", "Courier New"};
  QRandomGenerator random(seed);
  std::vector<Paragraph> out;
  for (int n = 0; n < count; ++n) {
    Paragraph p;
    int written = 0;
    while (written < length) {
      Segment s;
      // One draw picks at most one change per segment; 0 and 5 leave it plain. Adding or
      // reordering draws changes the page a seed gives.
      const int kind = random.bounded(6);
      if (kind == 1) s.face = faces[random.bounded(2)];
      if (kind == 2) s.size = 8 + 2 * random.bounded(6);
      s.bold = kind == 3;
      s.link = kind == 4;
      const int count2 = 1 + random.bounded(4);
      for (int w = 0; w < count2 && written + static_cast<int>(s.text.size()) < length; ++w)
        s.text += std::string(words[random.bounded(15)]) + " ";
      // Cuts the last word so the paragraph ends at exactly length characters: with 95 of 100
      // written, "ipertesto " keeps only "ipert". Each segment adds at least one character, so the
      // outer loop ends.
      s.text.resize(std::min<std::size_t>(s.text.size(), static_cast<std::size_t>(length - written)));
      written += static_cast<int>(s.text.size());
      p.push_back(std::move(s));
    }
    out.push_back(std::move(p));
  }
  return out;
}

inline QByteArray markupOf(const std::vector<Paragraph>& page) {
  QByteArray out;
  for (const Paragraph& p : page) {
    out += "<Z S0 >";
    for (const Segment& s : p) {
      QByteArray tag = "<Y ";
      if (s.face) tag += QByteArray("F\"") + s.face + "\" ";
      if (s.size) tag += "s" + QByteArray::number(s.size) + " ";
      tag += s.bold ? "y1 " : "y0 ";
      out += tag + ">";
      if (s.link) out += "<$00000003>";
      out += QByteArray::fromStdString(s.text);
      if (s.link) out += "<%>";
    }
  }
  // Appended as a char, so the terminating zero counts in the array's size.
  out += '\0';
  return out;
}

inline QString htmlOf(const std::vector<Paragraph>& page) {
  QString out = QStringLiteral("<html><body style=\"font-family:Arial; font-size:10pt\">");
  for (const Paragraph& p : page) {
    out += QStringLiteral("<p style=\"margin:0\">");
    for (const Segment& s : p) {
      QString style;
      if (s.face) style += QStringLiteral("font-family:'%1';").arg(QLatin1String(s.face));
      if (s.size) style += QStringLiteral("font-size:%1pt;").arg(s.size);
      if (s.bold) style += QStringLiteral("font-weight:bold;");
      // Escaped before the tags are wrapped round it, so only the text is affected.
      const QString text = platform::toUnicode(s.text, 1252).toHtmlEscaped();
      QString span = style.isEmpty() ? text : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
      if (s.link) span = QStringLiteral("<a href=\"pagina3\">%1</a>").arg(span);
      out += span;
    }
    out += QStringLiteral("</p>");
  }
  return out + QStringLiteral("</body></html>");
}

inline const std::vector<Paragraph>& page() {
  // Built on the first call, which therefore bears the cost of generation.
  static const std::vector<Paragraph> p = makePage(Paragraphs, ParagraphLength, 1);
  return p;
}

} // namespace benchpage
