// Services on the markup text of pages.

#include "document/aeh_oggetto.h"
#include "document/aeh_set.h"
#include "document/record_layout.h"
#include "foundation/msg_dir.h"

#include <cstdlib>

bool TAEHoggetto::ReplaceParaStyleInPage(int oldStyle, int newStyle) {
  if (kind_ != TOggettiHel::testoHtml) return true;
  const QByteArray text = ContentBytes();
  QByteArray out;
  out.reserve(text.size() + 16);
  bool changed = false;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype head = text.indexOf("<Z ", i);
    if (head < 0) {
      out.append(text.mid(i));
      break;
    }
    out.append(text.mid(i, head - i));
    // The style number runs from after "S" to the next blank, within 12 characters.
    const qsizetype s = head + 3;
    long style = -10000000;
    qsizetype afterNumber = -1;
    if (s < text.size() && text[s] == 'S') {
      const qsizetype blank = text.indexOf(' ', s + 1);
      if (blank >= 0 && blank - (s + 1) <= 12) {
        style = std::strtol(text.mid(s + 1, blank - s - 1).constData(), nullptr, 10);
        afterNumber = blank + 1;
      } else {
        MsgError(QStringLiteral("Truncated line!"));
      }
    }
    if (style == oldStyle && afterNumber >= 0) {
      const qsizetype close = text.indexOf('>', afterNumber);
      const qsizetype end = close < 0 ? text.size() : close + 1;
      out.append("<Z S").append(QByteArray::number(newStyle)).append(' ');
      out.append(text.mid(afterNumber, end - afterNumber));
      i = end;
      changed = true;
    } else {
      out.append("<Z ");
      i = head + 3;
    }
  }
  if (changed) {
    SetContent(out);
    if (document_) SetStamp(document_->SaveCounter());
  }
  return true;
}
