/*
 * Destructors that unlink a dying view from its object or cache, if still bound.
 */
#include "document/object_views.h"

#include "document/document_object.h"
#include "document/document_container.h"

// The derived part is already destroyed here, so ForgetView must not call the view's pure virtual
// methods.
DocumentObjectView::~DocumentObjectView() {
  if (object_) object_->ForgetView(this);
}

DocumentObjectPrintable::~DocumentObjectPrintable() {
  if (object_) object_->ForgetPrintable(this);
}

DocumentImageView::~DocumentImageView() {
  if (cache_) cache_->UnregisterImageView(this);
}
