/*
 * Steps shared by the dialogs that edit an object embedded in page text: making the object, and
 * backing up and refreshing its editor view. The view helpers all go through ObjectViewOf and do
 * nothing, or answer -1, when the object has no such view.
 */
#include "dialogs/properties/widgets/object_dialog_steps.h"

#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/widgets/object_views/object_view.h"
#include "foundation/absorbed_failure.h"
#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

#include <exception>

std::unique_ptr<TAEHoggetto> NewDialogObject(TAEHset* document, TOggettiHel kind) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(kind);
  object->SetDocument(document);
  // Kind and document are already set when the object is cleared and given its defaults.
  object->Clear();
  object->InitDefaults();
  return object;
}

TMyyVisual* ObjectViewOf(TAEHoggetto* object) {
  // A view of another class counts as no view, as does a null object.
  return object ? dynamic_cast<TMyyVisual*>(object->View()) : nullptr;
}

void BackupObjectView(TAEHoggetto* object) {
  TMyyVisual* view = ObjectViewOf(object);
  if (!view) return;
  try {
    view->BackupState();
  } catch (const std::exception&) {
    absorbFailure("the edit goes on without its undo step");
  }
}

void RefreshObjectView(TAEHoggetto* object, bool reanchor) {
  TMyyVisual* view = ObjectViewOf(object);
  if (!view) return;
  view->Refresh();
  if (reanchor) view->Reanchor(false);
}

int HoldingPageOf(TAEHoggetto* object) {
  TMyyVisual* view = ObjectViewOf(object);
  TAEHtesto* page = view ? view->PageInstance() : nullptr;
  return page ? page->Index() : -1;
}

QRadioButton* NamedRadio(QWidget* parent, QLayout* layout, const char* name, const QString& caption) {
  auto* button = new QRadioButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  layout->addWidget(button);
  return button;
}

void DisconnectControls(QWidget* dialog) {
  // Lambdas connected with the dialog as context go too; connections between the controls
  // themselves stay.
  for (QObject* child : dialog->findChildren<QObject*>()) QObject::disconnect(child, nullptr, dialog, nullptr);
}
