#pragma once
// The rows the export and import dialogs share besides their folder panel
// (folder_browser.h): the format box across the top, and the foot with the
// status line, the progress bar of a run and the dialog's buttons.

#include <initializer_list>

class QBoxLayout;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// "Scegli formato:" and the format box (CBformato), which takes the row.
QComboBox* AddFormatRow(QWidget* dialog, QBoxLayout* layout);

// The status line (LabelStatus), which takes the room the buttons leave,
// the progress bar (ProgressBar1, 0 to 100, hidden until a run) and then
// the buttons, in their order.
void AddStatusRow(QWidget* dialog, QBoxLayout* layout, QLabel*& status, QProgressBar*& progress,
                  std::initializer_list<QPushButton*> buttons);
