#include "document/object_views.h"

#include "document/aeh_oggetto.h"

DocumentObjectView::~DocumentObjectView() {
  if (object_) object_->ForgetView(this);
}

DocumentObjectPrintable::~DocumentObjectPrintable() {
  if (object_) object_->ForgetPrintable(this);
}
