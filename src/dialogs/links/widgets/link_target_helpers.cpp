#include "dialogs/links/widgets/link_target_helpers.h"

#include "document/document_container.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/text_fragment_transfer.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"

#include "document/widgets/object_list_view.h"

#include <QBuffer>
#include <QPushButton>
#include <QTabWidget>

namespace link_chooser {

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

QWidget* tab(QTabWidget* tabs, const char* name, const QString& caption) {
  auto* page = new QWidget(tabs);
  page->setObjectName(QString::fromLatin1(name));
  tabs->addTab(page, caption);
  return page;
}

TAEHListView* objectList(QWidget* parent, const char* name, TOggettiHel kind) {
  auto* list = new TAEHListView(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->SetObjects(kind);
  return list;
}

TInsiemeCornici* makePreview(QWidget* parent, const char* name) {
  auto* p = new TInsiemeCornici(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->NoFocus = true;
  p->SetSaveOnExit(false);
  p->SetReadOnly(true);
  p->SetAutoJump(true);
  p->setFocusPolicy(Qt::NoFocus);
  p->setMinimumSize(240, 180);
  return p;
}

TAEHbox* boxShowing(TAEHCustomFrameSet* frameSet, int page) {
  if (!frameSet) return nullptr;
  for (const QPointer<TAEHpage>& view : frameSet->PageViewRegistry) {
    if (!view || !view->Box) continue;
    if (page < 0 || (view->StoredPage && view->StoredPage->Index() == page)) return view->Box;
  }
  return nullptr;
}

bool copyBox(TAEHbox& box, bool sameDocument, QBuffer& fragment, QBuffer& background) {
  fragment.open(QIODevice::ReadWrite);
  background.open(QIODevice::ReadWrite);
  FragmentCopyOptions options;
  options.SameDocument = sameDocument;
  WriteBoxFragment(box, box.TextStartPos(), box.TextEndPos(), options, fragment);
  box.SaveBackground(background);
  fragment.seek(0);
  background.seek(0);
  return fragment.size() > 0;
}

TAEHoggetto* addEmptyPage(TAEHset& document) {
  std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&document);
  page->Clear();
  page->InitDefaults();
  page->SetContent(QByteArray("<Z S0 >", 7) + QByteArray(1, '\0'));
  return TAEHoggetto::RegisterInSet(std::move(page), -1);
}

} // namespace link_chooser
