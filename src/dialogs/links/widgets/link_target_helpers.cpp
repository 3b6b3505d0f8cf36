/*
 * Builds the chooser's lists, search panes and previews, and finds, copies and creates pages for
 * it. objectListPane joins a list from objectList with buttons from viewButtons and hands the
 * widgets back through references, while Qt's parent ownership keeps them alive. boxShowing turns
 * a page index into the text box that displays it: reloadPages uses it for the size column, and a
 * box found that way can serve as the source of copyBox. The functions keep no state between
 * calls, so buffers, pointers and the current selection belong to the caller or its widgets.
 */
#include "dialogs/links/widgets/link_target_helpers.h"

#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/text_fragment_transfer.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"

#include "document/widgets/object_list_view.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/form_layout.h"
#include "foundation/widgets/named_buttons.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFileInfo>

#include <QBuffer>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace link_chooser {

TAEHListView* objectList(QWidget* parent, const char* name, TOggettiHel kind) {
  auto* list = new TAEHListView(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->SetObjects(kind);
  return list;
}

void viewButtons(QWidget* parent, QBoxLayout* row, const char* const names[3],
                 const std::function<void(TViewStyle)>& apply, QToolButton* buttons[3]) {
  static const struct {
    const char* hint;
    QStyle::StandardPixmap icon;
    TViewStyle style;
  } views[] = {
      {"Icone grandi", QStyle::SP_FileDialogContentsView, vsIcon},
      {"Icone piccole", QStyle::SP_FileDialogListView, vsSmallIcon},
      {"Lista", QStyle::SP_FileDialogDetailedView, vsReport},
  };
  for (int i = 0; i < 3; ++i) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(names[i]));
    b->setToolTip(QString::fromUtf8(views[i].hint));
    b->setIcon(parent->style()->standardIcon(views[i].icon));
    b->setAutoRaise(true);
    const TViewStyle style = views[i].style;
    // The slot holds its own copies of apply and style, because it runs long after this call has
    // returned. With parent as context, the connection ends when parent is destroyed.
    QObject::connect(b, &QToolButton::clicked, parent, [apply, style] { apply(style); });
    row->addWidget(b);
    buttons[i] = b;
  }
}

QWidget* objectListPane(QWidget* parent, const QString& label, const char* const names[6], TOggettiHel kind,
                        int titleWidth, const ObjectListParts& parts) {
  auto* pane = new QWidget(parent);
  auto* grid = new QGridLayout(pane);
  grid->setContentsMargins(0, 0, 0, 0);
  // The caption and the view buttons over the field and "Cerca".
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(label, pane));
  top->addStretch(1);
  grid->addLayout(top, 0, 0, 1, 2);
  // The struct is const but its members are references, so these assignments set the caller's own
  // pointers.
  parts.edit = new QLineEdit(pane);
  parts.edit->setObjectName(QString::fromLatin1(names[0]));
  KeepFieldWidth(parts.edit);
  parts.search = QuietButton(pane, names[1], QStringLiteral("Cerca"));
  TAEHListView* list = objectList(pane, names[2], kind);
  parts.list = list;
  list->header()->resizeSection(TAEHListView::ColTitle, titleWidth);
  auto* row = new QHBoxLayout;
  row->addWidget(parts.edit, 1);
  row->addWidget(parts.search);
  QToolButton* views[3];
  // names + 3 steps over the names of the field, "Cerca" and the list. The lambda captures the
  // local pointer and not parts, which need not outlive this call.
  viewButtons(pane, top, names + 3, [list](TViewStyle style) { list->SetViewStyle(style); }, views);
  parts.large = views[0];
  parts.small = views[1];
  parts.report = views[2];
  grid->addLayout(row, 1, 0, 1, 2);
  grid->addWidget(list, 2, 0, 1, 2);
  grid->setRowStretch(2, 1);
  return pane;
}

QComboBox* filterCombo(QWidget* parent, const char* name, const QString& filter) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  const QStringList parts = filter.split(QLatin1Char('|'));
  // "A|*.a|B|*.b|" splits into five parts, the last one empty: i takes 0 and 2, and stops at 4
  // because 5 < 5 fails. A description without patterns is dropped in the same way.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() || parts[i + 1].isEmpty()) break;
    combo->addItem(parts[i], parts[i + 1]);
  }
  return combo;
}

void searchFileList(TQoFileListView& list, const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return;
  // Both separators count, whichever comes last. In "C:\dati\foto" cut is 7, so the folder is
  // "C:/dati/" and the name "foto"; without a separator cut is -1 and mid(0) keeps the whole text.
  const int cut = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
  const QString name = text.mid(cut + 1);
  // Starting after the selected entry makes a repeated search step to the next match; an index of
  // -1 starts at 0.
  int from = list.ItemIndex() + 1;
  if (cut >= 0) {
    const QString folder = QDir::fromNativeSeparators(text.left(cut + 1));
    if (QFileInfo(folder).isDir() &&
        QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) != QDir::cleanPath(list.Directory())) {
      list.SetDirectory(folder);
      // A new folder is searched from its first entry.
      from = 0;
    }
  }
  for (int i = from; i < list.ItemCount(); ++i) {
    if (list.Item(i).Caption.contains(name, Qt::CaseInsensitive)) {
      list.SetItemIndex(i);
      return;
    }
  }
  // The search does not wrap round: past the last match the selection is cleared.
  list.SetItemIndex(-1);
}

namespace {

// Event filter owned by the field it watches, so it is destroyed with it. Only key presses of the
// two Enter keys are taken; other events go on to the field.
class EnterCatcher : public QObject {
 public:
  EnterCatcher(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (action_) action_();
        // Returning true stops the key here, even when action_ is empty.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

} // namespace

void onEnter(QLineEdit* field, std::function<void()> action) {
  field->installEventFilter(new EnterCatcher(field, std::move(action)));
}

QString typedFilePath(const QString& typed) {
  const QFileInfo file(QDir::fromNativeSeparators(typed.trimmed()));
  // QFileInfo would resolve a relative name against the process's current folder, so such names
  // are refused before the disk is asked about them.
  if (typed.trimmed().isEmpty() || !file.isAbsolute() || !file.isFile()) return {};
  return QDir::cleanPath(file.absoluteFilePath());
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

void reloadPages(TAEHListView& list, TAEHCustomFrameSet* editor) {
  list.Reload();
  list.SortByColumn(TAEHListView::ColPage);
  if (!editor) return;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list.topLevelItem(i);
    const TAEHoggetto* page = list.ObjectOfItem(row);
    const TAEHbox* box = page ? boxShowing(editor, page->Index()) : nullptr;
    // Written after the sort, so the replaced sizes cannot change the row order. A box whose text
    // is not loaded leaves the size that Reload gave.
    if (box && box->TextLoaded) row->setText(TAEHListView::ColSize, QString::number(box->TextAsStored().size()));
  }
}

TAEHbox* boxShowing(TAEHCustomFrameSet* frameSet, int page) {
  if (!frameSet) return nullptr;
  for (const QPointer<TAEHpage>& view : frameSet->PageViewRegistry) {
    // The registry holds QPointers, which become null when a view is destroyed, so dead entries
    // are passed over.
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
  // Writing leaves both positions at the end; without the rewind a reader would get nothing.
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
  // The content is eight bytes, the seven of the tag and a closing NUL, which has to be added
  // explicitly because the length given stops before it.
  page->SetContent(QByteArray("<Z S0 >", 7) + QByteArray(1, '\0'));
  return TAEHoggetto::RegisterInSet(std::move(page), -1);
}

} // namespace link_chooser
