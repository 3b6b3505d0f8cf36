#pragma once
// Pieces the link-target chooser's two source files share: its previews, the
// text box a frame set shows a page in, the copy of a whole page's text and
// background, and a new empty page.

#include "document/object_kinds.h"

#include <QString>

class QBuffer;
class QPushButton;
class QTabWidget;
class QWidget;
class TAEHListView;
class TAEHbox;
class TAEHCustomFrameSet;
class TAEHoggetto;
class TAEHset;
class TInsiemeCornici;

namespace link_chooser {

constexpr int PageKind = static_cast<int>(TOggettiHel::testoHtml);

// A push button that Enter does not press (Enter in a search field searches).
QPushButton* button(QWidget* parent, const char* name, const QString& caption);
// A new tab at the end.
QWidget* tab(QTabWidget* tabs, const char* name, const QString& caption);
// A list of the objects of one kind.
TAEHListView* objectList(QWidget* parent, const char* name, TOggettiHel kind);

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
