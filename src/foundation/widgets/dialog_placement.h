#pragma once
// Where the programs' platform dialogs (file dialogs, page setup, folder
// picker) appear: centred across the screen with a third of the room left
// above them.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QDialog;
class QScreen;
class QSplitter;
class QString;
class QWidget;

QPoint CenteredDialogPosition(const QRect& screen, const QSize& window);
// Moves the window there on its screen.
void CenterDialogWindow(QWidget* window);

// Runs the dialog modally for the whole program, centred when it appears,
// and brought to the front a second after it opened (another program may
// have had the front). shown, when given, is called once as it appears.
// Returns the dialog's result code.
int ExecCentered(QDialog& dialog, const std::function<void()>& shown = {});

// Where a form's position is kept: the subkey "forms\" + its name. Position
// only; the size is kept too when keepSize is set. A position that would put
// the form off every screen is not restored, and a size larger than the
// screen the form goes to is cut to it, frame included (InsideRoomOn), so
// that the buttons at its foot stay on the screen; a place that would have
// it reach past that screen's right or bottom edge (kept on a larger screen)
// is moved back until the form and its frame lie whole on it.
//
// The position kept is that of the form's inside, below its title bar: a
// window's frame is not known before the window manager has framed it, and
// on X11 a window placed by its frame's corner and then resized by its layout
// while being shown lands with its inside at that corner, a title bar lower
// than asked, so a frame's place would creep up each time it is kept again.
// A window that keeps its frame's place itself (the main window) restores it
// with FormPlace::Frame.
enum class FormPlace { Inside, Frame };
void RestoreFormPlacement(QWidget* form, const QString& name, bool keepSize = false,
                          FormPlace place = FormPlace::Inside);
void StoreFormPlacement(const QWidget* form, const QString& name, bool keepSize = false);
// The largest inside a framed window can have on the screen: its room less
// what the window manager's frame (title bar, borders) takes round it.
QSize InsideRoomOn(const QScreen& screen);
// What a window manager's frame adds round a window's inside: measured on a
// window of the program already framed, else what a title bar and borders
// commonly take (as Qt allows for when it keeps a dialog on its screen).
QSize WindowFrameExtra();

// A splitter's pane sizes kept under its form's key, as the value named
// after the splitter (its objectName): the sizes joined by ",". Stored sizes
// that do not fit the splitter's panes (another count, a pane at nothing)
// are not restored.
void RestoreSplitterSizes(QSplitter* splitter, const QString& formName);
void StoreSplitterSizes(const QSplitter* splitter, const QString& formName);
