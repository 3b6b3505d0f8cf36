#pragma once
// Small parts the table and form-field dialogs build themselves from: the
// form-field dialogs' OK and "Annulla" row, a named spin edit, and how a
// dialog runs (modally, or through a test's hand after FormShow).

#include <QString>
#include <functional>

class QBoxLayout;
class QPushButton;
class QTabWidget;
class QWidget;
class TAEHset;
class TWrapperPanel;
class PropertyForm;
class TQoSpinEdit;

// Appends the row to the layout: OK (the default button, named BOk) runs
// onOk; "Annulla" (BAnnulla) closes the dialog with result 2.
void AddOkCancelRow(PropertyForm& form, QBoxLayout& layout, QPushButton*& ok, QPushButton*& cancel,
                    const std::function<void()>& onOk);

// The sheets of the form-field dialogs, filling the layout: PageControl2
// with "Proprietà" (PageControl1, the kind sheets) and "Html" (the panel of
// the object's extra HTML parameters, templates "*.mod_txt;").
void AddFormSheets(PropertyForm& form, QBoxLayout& layout, TAEHset* document, QTabWidget*& outer,
                   QTabWidget*& kinds, TWrapperPanel*& html);

// A spin edit named name showing value; high 0: no upper limit.
TQoSpinEdit* NamedSpin(QWidget* parent, const char* name, int value, int low, int high);

// Runs the dialog: through run after FormShow when given (tests), else
// modally. Returns its result.
template <class Dialog>
int RunDialog(Dialog& dialog, const std::function<void(Dialog&)>& run) {
  if (run) {
    dialog.FormShow();
    run(dialog);
  } else {
    dialog.exec();
  }
  return dialog.result();
}
