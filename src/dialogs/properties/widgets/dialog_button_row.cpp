/*
 * Makes the two buttons and returns their row without a parent, so the caller must add it to a
 * layout and connect both; Enter presses Ok even while Annulla has the focus.
 */
#include "dialogs/properties/widgets/dialog_button_row.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* OkCancelRow(QWidget* form, QPushButton*& ok, QPushButton*& cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  ok = new QPushButton(QStringLiteral("&Ok"), form);
  ok->setObjectName(QStringLiteral("BOk"));
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("&Annulla"), form);
  cancel->setObjectName(QStringLiteral("BAnnulla"));
  cancel->setAutoDefault(false);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}
