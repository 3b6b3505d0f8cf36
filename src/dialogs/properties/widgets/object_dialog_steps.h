#pragma once
// What the dialogs that edit an object embedded in page text do around their
// OK: a new object is made in the main document (unregistered: the opener
// inserts it at the caret), an existing object's view records an undo step
// first and shows the object again afterwards.

#include "dialogs/properties/widgets/property_kit.h"
#include "document/object_kinds.h"

#include <QString>
#include <memory>

class TAEHoggetto;
class TAEHset;
class TMyyVisual;
class QCheckBox;
class QLayout;
class QPushButton;
class QRadioButton;
class QWidget;
class TQoSpinEdit;

// A new object of the kind for the document, cleared, with its defaults.
std::unique_ptr<TAEHoggetto> NewDialogObject(TAEHset* document, TOggettiHel kind);
// The editor's view of the object; nullptr when it has none.
TMyyVisual* ObjectViewOf(TAEHoggetto* object);
// The view records an undo step of the object; an error there is ignored.
void BackupObjectView(TAEHoggetto* object);
// The view reads its object again and, for an existing object, is placed
// again in its text.
void RefreshObjectView(TAEHoggetto* object, bool reanchor);
// The page instance that holds the object's view; nullptr without one.
int HoldingPageOf(TAEHoggetto* object);

// A radio button named as the member that holds it, added to the layout
// (the kit's Named* make the other controls).
QRadioButton* NamedRadio(QWidget* parent, QLayout* layout, const char* name, const QString& caption);

// Before a dialog's members go: no signal of its controls reaches the
// dialog any more (a tree's or tab's last change while it is destroyed).
void DisconnectControls(QWidget* dialog);
