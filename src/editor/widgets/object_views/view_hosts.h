#pragma once
// What an object view needs of the page view that made it and of the frame
// set that shows it, beyond what every page control needs (PageViewHost,
// FrameSetServices). The page view and the frame set live in the frames
// folder, above the views: they implement these interfaces, and a view
// reaches them through them only.
//
// A floating frame shows a frame set of its own inside its page, and so
// lives with the frame set: the page view makes its view (MakeFloatingView)
// when the object factory is asked for one.

#include "editor/frame_set_services.h"
#include "editor/widgets/text_box/page_view_host.h"

#include <QPointer>
#include <memory>

class QMenu;
class QString;
class QWidget;
class TAEHbox;
class TAEHoggetto;
class TAEHtesto;
class TMyyVisual;

// What the page view needs of a marker view on its page (an anchor or a launch
// marker): the object it shows, and the widget that stands for the object in
// its box's text. A marker adds itself with AddAnchor or AddLauncher and
// removes itself before it goes.
class PageMarkerView {
 public:
  virtual ~PageMarkerView() = default;
  virtual TAEHoggetto* MarkerObject() const = 0;
  virtual QWidget* MarkerWidget() = 0;
};

// The page view, as the views it made see it (the owner of each).
class ObjectViewPage : public PageViewHost {
 public:
  // The page instance the page's box edits; nullptr while no page is loaded.
  virtual TAEHtesto* ShownInstance() const = 0;
  // The page's text box; nullptr while no page is loaded.
  virtual TAEHbox* PageBox() const = 0;
  // The views of the page show their animations.
  virtual bool ShowsAnimated() const = 0;
  // Each add appends once; each remove deletes when present.
  virtual void AddAnchor(PageMarkerView* Marker) = 0;
  virtual void RemoveAnchor(PageMarkerView* Marker) = 0;
  virtual void AddLauncher(PageMarkerView* Marker) = 0;
  virtual void RemoveLauncher(PageMarkerView* Marker) = 0;
  // The object leaves the page's free objects (it was deleted there).
  virtual void RemoveFreeObject(TAEHoggetto* Object) = 0;
  // Moves the object to the front (or the back) of the page's free objects,
  // when it is there.
  virtual void BringFreeObjectToFront(TAEHoggetto* Object) = 0;
  virtual void SendFreeObjectToBack(TAEHoggetto* Object) = 0;
  // A new floating frame's view, not yet bound to its object.
  virtual std::unique_ptr<TMyyVisual> MakeFloatingView() = 0;
};

// The frame set, as the views on its pages see it.
class ObjectViewFrameSet : public FrameSetServices {
 public:
  // The popup menus; the controls pop them up themselves.
  QPointer<QMenu> PopupSpell, PopupSpecLink, PopupGenLink, PopupComment, PopupJava, PopupImage, PopupMapZone,
      PopupTable, PopupTableChild, PopupFrameChild, PopupFrame, PopupInactive, PopupButton, PopupMultimedia,
      PopupInput, PopupDin, PopupFormStart, PopupFloating;

  // The frame set follows links by itself (a preview).
  virtual bool AutoJump() const = 0;
  // A read-only frame set still shows its anchor markers (AnchorPreview).
  virtual bool PreviewsAnchors() const = 0;
  // A temporary frame set is shown in place of the main page.
  virtual bool ShowingTmpFrameSet() const = 0;
  // Posts the link the control follows; the page view that holds the control
  // keeps a target that the document does not hold.
  virtual void PostLink(QObject* Source, TAEHoggetto* Target) = 0;
  using FrameSetServices::PostLink;
  // OnProperties for the control.
  virtual void DoProperties(QObject* Object) = 0;
  // OnImageFromClip: the image object made from the clipboard's picture for
  // the control; left alone when none is made.
  virtual void DoImageFromClip(QObject* Control, TAEHoggetto*& Object) = 0;
  // OnGetHint for an object a control shows, the control as its sender.
  virtual QString ControlHint(QObject* Control, TAEHoggetto* Object) = 0;
};
