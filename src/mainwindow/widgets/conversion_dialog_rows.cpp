/*
 * Builds two rows of widgets and appends each to the end of the layout it is given, so the order
 * of the calls is the order in the dialog.
 */
#include "mainwindow/widgets/conversion_dialog_rows.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

QComboBox* AddFormatRow(QWidget* dialog, QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Scegli formato:"), dialog);
  auto* formats = new QComboBox(dialog);
  formats->setObjectName(QStringLiteral("CBformato"));
  caption->setBuddy(formats);
  row->addWidget(caption);
  row->addWidget(formats, 1);
  // The row has no parent until here, where the layout takes ownership of it.
  layout->addLayout(row);
  // Still empty: the formats are the caller's to add.
  return formats;
}

// Whatever the two pointers held is overwritten; the dialog owns the new widgets and deletes them.
void AddStatusRow(QWidget* dialog, QBoxLayout* layout, QLabel*& status, QProgressBar*& progress,
                  std::initializer_list<QPushButton*> buttons) {
  status = new QLabel(dialog);
  status->setObjectName(QStringLiteral("LabelStatus"));
  progress = new QProgressBar(dialog);
  progress->setObjectName(QStringLiteral("ProgressBar1"));
  progress->setRange(0, 100);
  progress->setVisible(false);
  auto* row = new QHBoxLayout;
  row->addWidget(status, 1);
  row->addWidget(progress);
  for (QPushButton* button : buttons) row->addWidget(button);
  layout->addLayout(row);
}
