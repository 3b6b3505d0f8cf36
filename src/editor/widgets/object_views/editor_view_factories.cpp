/*
 * Gives a document the functions that make the views of its objects. InstallEditorViewFactories
 * sets a page box factory and a visual factory; the second sends tables to MakeTableView and other
 * classes to newView, which picks the type, and then SetUpObjectView, which ties the new view to
 * its page and object. A null view means that the page is of the wrong kind or that the class has
 * no view here.
 */
#include "editor/widgets/object_views/editor_view_factories.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "editor/widgets/object_views/form_field_views.h"
#include "editor/widgets/object_views/multimedia_view.h"
#include "editor/widgets/object_views/marker_views.h"
#include "editor/widgets/text_box/page_view_host.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "editor/widgets/text_box/text_box.h"

namespace {

std::unique_ptr<TMyyVisual> newView(VisualClass cls, QObject* pageView) {
  switch (cls) {
    case VisualClass::Edit: return std::make_unique<TMyyEdit>();
    case VisualClass::Memo: return std::make_unique<TMyyMemo>();
    case VisualClass::RadioButton: return std::make_unique<TMyyRadioButton>();
    case VisualClass::CheckBox: return std::make_unique<TMyyCheckBox>();
    case VisualClass::ListBox: return std::make_unique<TMyyListBox>();
    case VisualClass::ComboBox: return std::make_unique<TMyyComboBox>();
    // A floating frame holds a frame set of its own: its page view makes it.
    case VisualClass::Floating: {
      // Only a page that is an ObjectViewPage can make this view; with another one the result is
      // null, as for an unknown class.
      auto* page = dynamic_cast<ObjectViewPage*>(pageView);
      return page ? page->MakeFloatingView() : nullptr;
    }
    // Pictures and their clickable zones.
    case VisualClass::Image: return std::make_unique<TMyyImage>();
    // Media items (kind 24) and data blocks in text (kind 13).
    case VisualClass::Multimedia: return std::make_unique<TMyyMultimedia>();
    // Markers and form buttons.
    case VisualClass::BelPanel: return std::make_unique<TMyyBelPanel>();
    case VisualClass::InizioForm: return std::make_unique<TMyyInizioForm>();
    case VisualClass::Button: return std::make_unique<TMyyButton>();
    // Table ends here too, but the factory set by InstallEditorViewFactories takes tables out
    // before they reach this switch.
    default: return nullptr;
  }
}

} // namespace

// Accepts a page that is no PageViewHost: the view then gets no undo index or frame set and is not
// read-only. Owner, index and frame set are in place before SetObject is called.
void SetUpObjectView(TMyyVisual& view, TAEHoggetto& object, QObject* pageView) {
  auto* page = dynamic_cast<PageViewHost*>(pageView);
  view.SetOwner(pageView);
  if (page) {
    // The page is given the view's address while a unique_ptr still holds it; passing that pointer
    // on does not move the view, so the address stays good.
    view.SetUndoIndex(page->RegisterControl(&view));
    view.FrameSetCache = page->GetFrameSet();
  }
  view.SetObject(&object);
  view.SetReadOnly(page && page->PageReadOnly());
  if (auto* pageViewWidget = dynamic_cast<ObjectViewPage*>(pageView)) view.SetAnimated(pageViewWidget->ShowsAnimated());
  view.SetLocked(object.ViewLock() != 0);
  // Kept hidden while NeedsPlacement is set, so that it does not show at a position nobody has
  // worked out yet.
  view.hide();
  view.NeedsPlacement = true;
}

VisualFactory MakeObjectViewFactory() {
  return [](TAEHoggetto& object, VisualClass cls, QObject* pageView) -> std::unique_ptr<DocumentObjectView> {
    // Tested before a view is made, so that none is built for a page it cannot be registered with.
    if (!dynamic_cast<PageViewHost*>(pageView)) return nullptr;
    std::unique_ptr<TMyyVisual> view = newView(cls, pageView);
    if (!view) return nullptr;
    SetUpObjectView(*view, object, pageView);
    return view;
  };
}

void InstallEditorViewFactories(TAEHset& document, TextMeasurer* measurer) {
  aeh::ViewFactories(document).PageBox = MakePageBoxFactory(measurer);
  aeh::ViewFactories(document).Visual = MakeObjectViewFactory();

  // Tables (kind 8): a text box of cells, made with the page's measurer.
  VisualFactory objectViews = std::move(aeh::ViewFactories(document).Visual);
  // The lambda keeps its own copy of the factory made above; looking it up in the document when
  // called would find this lambda again and never end. measurer is kept as a bare pointer, so it
  // must stay valid for as long as the document can make tables.
  aeh::ViewFactories(document).Visual = [objectViews, measurer](TAEHoggetto& object, VisualClass cls,
                                                          QObject* pageView) -> std::unique_ptr<DocumentObjectView> {
    if (cls == VisualClass::Table) return MakeTableView(object, pageView, measurer);
    // Calling an empty std::function throws, hence the test.
    return objectViews ? objectViews(object, cls, pageView) : nullptr;
  };
}
