/*
 * Decides what the toolbars, menus and size text show and what the formatting commands apply. The
 * functions depend on their arguments alone and share no state, so they can be called in any
 * order.
 */
#include "mainwindow/selection_rules.h"

#include <algorithm>

// The rows are filled by position, in the order of EditStartRow's fields. The six bar states share
// one type, so two swapped values would still compile.
EditStartRow editStartRow(SelectionClass edited) {
  using B = BarState;
  switch (edited) {
    case SelectionClass::Picture:
    case SelectionClass::Zone:
      return {B::Off, B::Off, B::Off, B::Off, B::On, B::Off, false, false, ObjectMenu::Immagine, RefreshKind::Image};
    case SelectionClass::Table:
      // Unlike a cell's text box, the table itself leaves the first three bars as the previous
      // selection set them.
      return {B::Unchanged, B::Unchanged, B::Unchanged, B::On, B::Off, B::Off, true, true, ObjectMenu::Tabella,
              RefreshKind::Text};
    case SelectionClass::Floating:
      return {B::Off, B::Off, B::Off, B::Off, B::Off, B::On, false, false, ObjectMenu::CorniceLibera,
              RefreshKind::Floating};
    case SelectionClass::TextBox:
      return {B::On, B::On, B::On, B::Off, B::Off, B::Off, true, true, ObjectMenu::None, RefreshKind::Text};
    case SelectionClass::TableCellBox:
      return {B::On, B::On, B::On, B::On, B::Off, B::Off, true, true, ObjectMenu::Tabella, RefreshKind::Text};
    case SelectionClass::FormButton:
      return {B::Off, B::Off, B::Off, B::Off, B::Off, B::Off, false, false, ObjectMenu::Bottone, RefreshKind::Object};
    case SelectionClass::OtherObject:
      return {B::Off, B::Off, B::Off, B::Off, B::Off, B::Off, false, false, ObjectMenu::Oggetto, RefreshKind::Object};
    case SelectionClass::None:
      break;
  }
  return {B::Off, B::Off, B::Off, B::Off, B::Off, B::Off, false, false, ObjectMenu::None, RefreshKind::Object};
}

bool isTextClass(SelectionClass selection) {
  return selection == SelectionClass::TextBox || selection == SelectionClass::TableCellBox ||
         selection == SelectionClass::Table;
}

bool isDocumentModified(bool helpMode, bool editUsed, bool editorModified, bool documentModified) {
  return !helpMode && editUsed && (editorModified || documentModified);
}

QString pictureSizeText(int W, int H, int w, int h, bool percent) {
  QString text;
  // Each side gets its own percentage, cut to a whole number: 200x100 shown from a natural 300x300
  // gives "66x33 % (300x300)". The test for sizes above 0 also keeps the divisions from dividing
  // by zero.
  if (percent && w > 0 && h > 0)
    text = QString::number(W * 100 / w) + QLatin1Char('x') + QString::number(H * 100 / h) + QStringLiteral(" %");
  else
    text = QString::number(W) + QLatin1Char('x') + QString::number(H);
  if (W != w || H != h)
    text += QStringLiteral(" (") + QString::number(w) + QLatin1Char('x') + QString::number(h) + QLatin1Char(')');
  return text;
}

int parseFontSize(const QString& text) {
  bool ok = false;
  const int size = text.trimmed().toInt(&ok);
  // toInt also fails on a fraction such as "12.5" and on a number too large for an int, so these
  // give 10 as well.
  if (!ok) return 10;
  return size <= 0 ? 1 : size;
}

int fontSizeToApply(const QString& text, int minValue, int maxValue) {
  const int size = parseFontSize(text);
  // std::clamp needs a lower bound that is not above the upper one; the test keeps reversed bounds
  // away from it.
  return minValue < maxValue ? std::clamp(size, minValue, maxValue) : size;
}

Indents decreasedIndent(float left, float first, float step) {
  Indents r{left - step > 0 ? left - step : 0.0f, first};
  // A hanging first line (a bullet or a number) keeps its room: the margin
  // stops where the first line reaches the page's edge, where its mark would
  // no longer be seen.
  if (first < 0) r.left = std::max(r.left, std::min(left, -first));
  if (r.left < r.first) r.first = 0;
  return r;
}
