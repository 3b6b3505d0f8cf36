#pragma once
// The editor's views of a document's objects: the page box of every page
// instance and the object views of what a text embeds. A program (and every
// test) gives a document its factories with one call, which grows as more
// kinds of views are built.
//
// Views made now: form fields (text, password and file boxes, memos, radio
// buttons, check boxes, lists, combo boxes), floating frames, and the
// multimedia views of media items and data blocks. Other
// objects get no view yet; their character still takes its place in the text.

#include "document/object_views.h"

class QObject;
class TAEHoggetto;
class TAEHset;
class TextMeasurer;
class TMyyVisual;

// The object view factory: the view of the object's class on the page view
// the owner is; nullptr when the owner is no page view or the class has no
// view yet.
VisualFactory MakeObjectViewFactory();

// Gives the document the editor's page boxes (measured by the measurer; none:
// the screen's) and object views.
void InstallEditorViewFactories(TAEHset& document, TextMeasurer* measurer = nullptr);

// What every object view goes through when its object makes it on a page
// view: registered in the page's control registry, given the page's frame
// set, bound to the object, given the page's modes and the object's lock,
// hidden and waiting to be placed.
void SetUpObjectView(TMyyVisual& view, TAEHoggetto& object, QObject* pageView);
