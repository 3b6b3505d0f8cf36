#pragma once
// Pieces the link-target chooser's two source files share: its previews, the
// text box a frame set shows a page in, the copy of a whole page's text and
// background, and a new empty page.

#include "document/object_kinds.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/view_style.h"

#include <QString>
#include <functional>

class QBoxLayout;
class QBuffer;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTabWidget;
class QWidget;
class TAEHListView;
class TAEHbox;
class TAEHCustomFrameSet;
class TAEHoggetto;
class TAEHset;
class TInsiemeCornici;
class TQoFileListView;

namespace link_chooser {

// A list of the objects of one kind.
TAEHListView* objectList(QWidget* parent, const char* name, TOggettiHel kind);

// The three view buttons of a list (large icons, small icons, report: hints
// "Icone grandi", "Icone piccole", "Lista"), added to a row; each hands its
// style to apply.
void viewButtons(QWidget* parent, QBoxLayout* row, const char* const names[3],
                 const std::function<void(TViewStyle)>& apply, QToolButton* buttons[3]);

// An object list with its search: a label, the search field with "Cerca"
// and the view buttons, then the list; the pane is returned, its parts go
// to the given members. Names: the field, "Cerca", the list, the three view
// buttons (large icons, small icons, report).
struct ObjectListParts {
  QLineEdit*& edit;
  QPushButton*& search;
  TAEHListView*& list;
  QToolButton*& large;
  QToolButton*& small;
  QToolButton*& report;
};
QWidget* objectListPane(QWidget* parent, const QString& label, const char* const names[6], TOggettiHel kind,
                        int titleWidth, const ObjectListParts& parts);

// A filter box filled from "description|patterns|..." pairs: each entry
// shows the description and holds the patterns.
QComboBox* filterCombo(QWidget* parent, const char* name, const QString& filter);

// The search of a file list: a folder in the typed text (when it exists and
// differs) becomes the list's folder; then the next entry whose name holds
// the rest of the text is selected (after the selected one; from the top in
// a new folder), none when none.
void searchFileList(TQoFileListView& list, const QString& typed);

// Refills a list of pages in the order of their indexes, whatever their
// sizes, so that the same page stands at the same place from one use of the
// chooser to the next. A page that the editor shows (when one is given) gives
// its size as its text stands there, committed or not.
void reloadPages(TAEHListView& list, TAEHCustomFrameSet* editor);

// Enter in a chooser's text field runs the field's own action (its search,
// or taking the file whose path was typed) and goes no further: the
// dialog's default button never takes the list's highlighted item for it.
// The key is caught on the field itself, whichever window the system holds
// active.
void onEnter(QLineEdit* field, std::function<void()> action);

// The text of a field as the full path of an existing file; empty when it
// names none (a name, a partial or relative path, a folder).
QString typedFilePath(const QString& typed);

// A read-only preview that follows links itself and never takes the focus.
TInsiemeCornici* makePreview(QWidget* parent, const char* name);

// The text box of the first page view of a frame set that shows the page
// (any page: -1); nullptr when none.
TAEHbox* boxShowing(TAEHCustomFrameSet* frameSet, int page);

// The whole editable text of a box as a fragment, and its background, both
// rewound. With sameDocument the fragment refers to the document's own
// pictures and styles (it goes back into the box's document); otherwise it
// carries them. True when the fragment holds anything.
bool copyBox(TAEHbox& box, bool sameDocument, QBuffer& fragment, QBuffer& background);

// A new empty page of the document, registered at the end.
TAEHoggetto* addEmptyPage(TAEHset& document);

} // namespace link_chooser
