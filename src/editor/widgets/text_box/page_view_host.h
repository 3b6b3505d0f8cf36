#pragma once
// What a page box needs of the page view it sits on, beyond what its text
// needs (BoxHost): the scroll box whose content it is, the page's control
// registry and the page view's read-only state. The page view implements it
// on a QScrollArea; the text box factory finds it behind the owner it is
// given.
//
// The scroll box's content is the page box itself, sized to its text: a
// scroll range (BoxHost::SetVertRange, SetHorzRange) is the extent the box
// must at least have in that direction, and the page view keeps the box that
// large (never smaller than its client area).

#include "editor/box_host.h"
#include "editor/frame_set_services.h"

class QObject;
class QScrollArea;

class PageViewHost : public BoxHost, public FrameSetProvider {
 public:
  // The scroll box the page box is the content of.
  virtual QScrollArea* ScrollBox() = 0;
  // The page's control registry: undo steps and the markers of embedded
  // objects name a control by its index there. Registering returns the index.
  virtual int RegisterControl(QObject* control) = 0;
  virtual void UnregisterControl(int index) = 0;
  // Puts a control at an index of the registry (an undo step makes a control
  // again where older steps look for it).
  virtual void PutControlAt(QObject* control, int index) = 0;
  virtual bool PageReadOnly() const = 0;
  // The object that keeps the page instance (and with it the page-local
  // objects) alive: posted messages naming such an object hold on to it.
  virtual QObject* InstanceKeeper() = 0;
};
