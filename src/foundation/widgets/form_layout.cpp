/*
 * Sets minimum sizes from what the form's layout and the field's font metrics report at the time
 * of the call.
 */
#include "foundation/widgets/form_layout.h"

#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QSize>
#include <QWidget>

#include <algorithm>

void SetFormMinimumSize(QWidget* form, const QSize& designMinimum) {
  QSize needed = designMinimum;
  // Width and height grow separately: a 300x200 design minimum with a layout needing 280x240 gives
  // 300x240.
  if (QLayout* layout = form->layout()) needed = needed.expandedTo(layout->totalMinimumSize());
  form->setMinimumSize(needed);
}

void KeepFieldWidth(QLineEdit* field, int characters) {
  const int text = field->fontMetrics().averageCharWidth() * characters;
  // The frame and the text margins come on top of the text.
  const int frame = field->minimumSizeHint().width() - field->fontMetrics().averageCharWidth();
  field->setMinimumWidth(text + std::max(frame, 0));
}
