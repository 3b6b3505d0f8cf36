// The table and form-field commands of the main window: the table
// properties and the rows or columns added at the current cell (on the
// table's context menu), and the dialogs of form fields, server-side fields
// and form starts that a double click on their views opens
// (EditObjectProperties).

#include "mainwindow/widgets/main_form.h"

#include "dialogs/properties/widgets/add_rows_dialog.h"
#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/properties/widgets/form_start_dialog.h"
#include "dialogs/properties/widgets/server_field_dialog.h"
#include "dialogs/properties/widgets/table_properties_dialog.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/spin_edit.h"


namespace {

// Runs a dialog through the window's hook (tests), else modally.
template <class Dialog>
std::function<void(Dialog&)> runner(const std::function<int(QDialog&)>& hook) {
  if (!hook) return {};
  return [hook](Dialog& dialog) { hook(dialog); };
}

// The table of a control: the view itself, or the table whose cell it is.
TMyyTable* tableOfControl(QObject* control, TAEHbox*& cell) {
  cell = nullptr;
  if (auto* table = qobject_cast<TMyyTable*>(control)) return table;
  auto* box = qobject_cast<TAEHbox*>(control);
  if (!box) return nullptr;
  auto* table = qobject_cast<TMyyTable*>(box->parentWidget());
  if (table) cell = box;
  return table;
}

} // namespace

bool TMainForm::FindTableTarget(TMyyTable*& Table, TAEHbox*& Cell) {
  Table = tableOfControl(Editor->ActiveControl.data(), Cell);
  if (!Table && !Editor->ActiveControl && PopupMenuTabella) {
    Table = tableOfControl(PopupComponent(PopupMenuTabella), Cell);
    SetPopupComponent(PopupMenuTabella, nullptr);
  }
  return Table && Table->TableObject();
}

void TMainForm::ProprietaTabellaClick() {
  command(MainCommand::TableProperties, [this] {
    TMyyTable* table = nullptr;
    TAEHbox* cell = nullptr;
    if (!FindTableTarget(table, cell)) return;
    if (EditTableProperties(propertyDialogHost(), table->TableObject(), cell, this, runner<TFtabelle>(RunPropertyDialog)) == 1)
      SetModified(true);
    refocus();
  });
}

void TMainForm::Aggiungi1Click() {
  command(MainCommand::TableAddRowsColumns, [this] {
    TMyyTable* table = nullptr;
    TAEHbox* cell = nullptr;
    if (!FindTableTarget(table, cell)) return;
    // Rows and columns go in beside a cell: a table selected as a whole
    // has none to insert at.
    if (!cell) {
      MsgInfo(QStringLiteral("Posiziona il cursore in una casella della tabella."));
      return;
    }
    const QPointer<TMyyTable> alive(table);
    const QPointer<TAEHbox> aliveCell(cell);
    TFaggInTab dialog(propertyDialogHost(), this);
    if (RunPropertyDialog)
      RunPropertyDialog(dialog);
    else
      dialog.exec();
    if (dialog.result() != 1 || !alive || !aliveCell) return;
    InsertRowsOrColumns(*alive, aliveCell, dialog.RGtipo->ItemIndex() == 1, dialog.RGposiz->ItemIndex(),
                        dialog.Enum->Value());
    refocus();
  });
}

bool TMainForm::EditFormObjectProperties(TAEHoggetto* Object) {
  std::unique_ptr<TAEHoggetto> made;
  std::function<int()> run;
  switch (Object->Kind()) {
    case TOggettiHel::inputStat:
      // Subtypes 1 to 9 are the fields of the dialog; the floating frame
      // and the other inputStat objects have dialogs of their own.
      if (Object->Subtype() < 1 || Object->Subtype() > 9) return false;
      run = [&] { return EditFormField(propertyDialogHost(), Object, made, this, runner<TFmoduli>(RunPropertyDialog)); };
      break;
    case TOggettiHel::inputDin:
      run = [&] { return EditServerField(propertyDialogHost(), Object, made, this, runner<TFdin>(RunPropertyDialog)); };
      break;
    case TOggettiHel::inizioForm:
      run = [&] {
        return EditFormStart(propertyDialogHost(), Object, made, this, runner<TFinizioForm>(RunPropertyDialog));
      };
      break;
    default: return false;
  }
  if (run() == 1) SetModified(true);
  return true;
}
