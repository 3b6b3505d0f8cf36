#include "document/object_views.h"

#include "document/aeh_oggetto.h"
#include "document/aeh_set.h"

DocumentObjectView::~DocumentObjectView() {
  if (object_) object_->ForgetView(this);
}

DocumentObjectPrintable::~DocumentObjectPrintable() {
  if (object_) object_->ForgetPrintable(this);
}

DocumentImageView::~DocumentImageView() {
  if (cache_) cache_->UnregisterImageView(this);
}
