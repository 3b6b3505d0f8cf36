// Edit and preview modes, the page tree's panel and the next-slide item of
// the page number box's menu. The commands that look at the page shown
// (cover and summary, frames, reloading, header and footer, the next slide)
// work in PageViewCommands (page_view_commands.h), made here.
//
// The mode is the editor's: writable in edit mode, read-only in preview (and
// in the help viewer). Which items each mode shows is data (mode_items.h):
// the status pass applies it to the commands' items, ApplyItemsByMode to the
// menus, toolbars and other items of the window by their names.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/widgets/ordered_tree.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/shared_timer.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/command_table.h"
#include "foundation/widgets/input_boxes.h"
#include "foundation/widgets/splitters.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/mode_items.h"
#include "mainwindow/widgets/main_form.h"
#include "mainwindow/widgets/page_view_commands.h"
#include "platform/code_page.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <map>
#include <string>
#include <vector>

namespace {

// Key releases of a control, handed to a function.
class KeyUpFilter : public QObject {
 public:
  KeyUpFilter(QObject* parent, std::function<void(int key)> onKeyUp) : QObject(parent), onKeyUp_(std::move(onKeyUp)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
      onKeyUp_(static_cast<QKeyEvent*>(event)->key());
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(int key)> onKeyUp_;
};

} // namespace

// --- building --------------------------------------------------------------------------------

void TMainForm::buildModes() {
  PageView = std::make_unique<PageViewCommands>(*this, *Editor, *mainAEHset, PageViewWindow{NestedButton});

  // The page tree left of the editor, with its bar: the editor moves into an
  // area of aligned controls.
  auto* area = new QWidget(PanelSottoInsiemeCornici);
  area->setObjectName(QStringLiteral("EditorArea"));
  area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  new AlignLayout(area);
  if (QLayout* panel = PanelSottoInsiemeCornici->layout()) delete panel->replaceWidget(Editor, area);
  Editor->setParent(area);
  // The settings are read in full later on; the tree's width is wanted now.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int treeWidth = readMainSettings(screen ? screen->geometry().width() : 1024).TreeWidth;
  auto* tree = new TAEHorderedTree(area);
  tree->setObjectName(QStringLiteral("FTocTree"));
  tree->setGeometry(0, 0, treeWidth, 100);
  SetControlAlign(tree, TAlign::alLeft);
  tree->SetLinkedAEHset(mainAEHset);
  tree->SetEditable(false);
  tree->SetReadOnly(true);
  tree->setDragDropMode(QAbstractItemView::NoDragDrop);
  tree->LeftMouseSelect = false;
  tree->OnClick = [this](QObject*) { TocTreeClick(); };
  tree->installEventFilter(new KeyUpFilter(tree, [this](int key) { TocTreeKeyUp(key); }));
  tree->hide();
  FTocTree = tree;
  auto* bar = new TWQoSplit(area);
  bar->setObjectName(QStringLiteral("FTocSplitter"));
  bar->setGeometry(treeWidth, 0, 3, 100);
  bar->SetTargetControl(tree);
  bar->hide();
  FTocSplitter = bar;
  SetControlAlign(Editor, TAlign::alClient);
  for (QWidget* control : {static_cast<QWidget*>(tree), static_cast<QWidget*>(bar), static_cast<QWidget*>(Editor)})
    area->layout()->addWidget(control);
  Editor->show();

  // The header and footer menu: the insertion submenu first, then the
  // header and footer items.
  if (PopupHeader->actions().contains(Inserisci2->menuAction())) {
    const QList<QAction*> items = PopupHeader->actions();
    PopupHeader->removeAction(Inserisci2->menuAction());
    QAction* first = items.value(0) == Inserisci2->menuAction() ? items.value(1) : items.value(0);
    PopupHeader->insertAction(first, Inserisci2->menuAction());
    PopupHeader->insertSeparator(first);
  }
  // The next slide in the page number box's menu, before its recent pages.
  PopupMenuChPag->insertAction(N39, Vaiaprossimaslide1);
  connect(PopupMenuChPag, &QMenu::aboutToShow, this, [this] { PopupMenuChPagPopup(); });
  connect(Ipertesto1, &QMenu::aboutToShow, this, [this] {
    if (!FHelpMode) PopupMenuChPagPopup();
  });
  // A frame alone only for a page that is stored.
  connect(PopupMenuCorniceFiglia, &QMenu::aboutToShow, this, [this] {
    const TAEHpage* view = Feedback->GetCurrentPageView();
    Editacornicedasola1->setEnabled(!view || !view->NewPage);
  });
  // The hidden commands answer their keys.
  const std::pair<QKeyCombination, QAction*> keys[] = {{Qt::SHIFT | Qt::Key_F3, Nessunaintestazione1},
                                                       {Qt::SHIFT | Qt::Key_F4, Nessunpidipagina1}};
  for (const auto& [key, action] : keys) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
  }
}

// --- the modes -------------------------------------------------------------------------------

void TMainForm::EditButtonClick() {
  command(MainCommand::EditMode, [this] {
    const bool edit = EditButton->isChecked();
    if (edit == !Editor->ReadOnly) return;
    if (edit) {
      const std::string digest = aeh::EditPasswordDigest(*mainAEHset);
      if (editPasswordAsked(digest)) {
        QString answer;
        const bool given = EditPasswordHook
                               ? EditPasswordHook(answer)
                               : InputPassword(QStringLiteral("Modo editor"),
                                               QStringLiteral("Introduci la password per l'edit"), QString(), answer);
        bool lossy = false;
        const std::string bytes = platform::fromUnicode(answer, aeh::CodePage(*mainAEHset), &lossy);
        // A cancelled question counts as a wrong answer.
        bool agrees = editPasswordAgrees(digest, given ? &bytes : nullptr);
        // A password given before the hypertext took another character set
        // was kept in that set's code page: letters the present one lacks
        // are read in each code page that holds them all.
        for (int codePage = 1250; given && lossy && !agrees && codePage <= 1258; ++codePage) {
          bool other = false;
          const std::string inOther = platform::fromUnicode(answer, codePage, &other);
          agrees = !other && editPasswordAgrees(digest, &inOther);
        }
        if (!agrees) {
          MsgError(QStringLiteral("Password errata!"));
          return;
        }
      }
    }
    Editor->DefocusActiveControl();
    if (edit) {
      FEditUsed = 1;
      // The pages edited are stored when they are left, also after a later
      // switch to preview.
      Editor->SetSaveOnExit(true);
      try {
        Editor->SetReadOnly(false);
      } catch (...) {
        absorbFailure("the switch goes on; the editor stays as it could be set");
      }
      showEditingToolbars();
    } else {
      // A spelling pass with the marks off takes the misspellings away.
      Editor->SetSpellMarksOff(true);
      try {
        Editor->RecheckSpelling();
        Editor->SetReadOnly(true);
      } catch (...) {
        absorbFailure("the switch goes on; the editor stays as it could be set");
      }
      Editor->SetSpellMarksOff(false);
      HideEditingToolbars();
    }
    ApplyItemsByMode();
    if (edit) {
      // The panels come back in place of the preview's simple text.
      statusBar()->clearMessage();
      Editor->DefocusActiveControl();
      Editor->RefocusActiveControl();
      if (auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data())) {
        box->FocusAtStart();
        Feedback->RefreshTextControls();
      }
      return;
    }
    for (QLabel* panel : StatusPanels) panel->clear();
    Editor->DefocusActiveControl();
    // A page with a next slide is built again read-only, which starts its
    // slide show; that also shows a page changed meanwhile.
    bool shownAgain = PageView->RestartSlideShow();
    if (shownAgain) FRefreshOnPreview = 0;
    if (FRefreshOnPreview) {
      Session->RefreshPage();
      shownAgain = true;
    }
    FRefreshOnPreview = 0;
    // The reader sees the page start its launch objects (the windows it
    // opens); a page shown again has started them itself.
    if (!shownAgain && Editor->ActivePreview) {
      for (TAEHpage* view : Editor->PageViews()) {
        for (PageMarkerView* marker : std::vector<PageMarkerView*>(view->Launchers)) {
          if (TAEHoggetto* object = marker ? marker->MarkerObject() : nullptr) Editor->PostLink(view, object, view);
        }
      }
    }
  });
}

void TMainForm::Sololettura1Click() {
  EditButton->setChecked(Editor->ReadOnly);
  EditButtonClick();
}

void TMainForm::ApplyItemsByMode() {
  const WindowMode mode = commandContext().Mode;
  for (QObject* object : findChildren<QObject*>()) {
    const QString name = object->objectName();
    const ModeRule rule = name.isEmpty() ? ModeRule::Both : modeRuleOf(name);
    if (rule == ModeRule::Both || (rule == ModeRule::EditStartDecides && mode == WindowMode::Edit)) continue;
    const bool shown = shownInMode(name, mode);
    if (auto* menu = qobject_cast<QMenu*>(object)) {
      menu->menuAction()->setVisible(shown);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
      action->setVisible(shown);
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
      // A toolbar's button shows its action: the action decides.
      auto* bar = qobject_cast<QToolBar*>(widget->parentWidget());
      QAction* item = nullptr;
      if (bar)
        for (QAction* candidate : bar->actions())
          if (bar->widgetForAction(candidate) == widget) item = candidate;
      if (item) item->setVisible(shown);
      else widget->setVisible(shown);
    }
  }
  if (auto* pageBar = findChild<TQoToolBar97*>(QStringLiteral("ToolbarEdit")))
    pageBar->SetDisabled(mode != WindowMode::Edit);
  updateCommandStatus();
}

// --- the page tree ---------------------------------------------------------------------------

void TMainForm::Seetree1Click() {
  command(MainCommand::PageTree, [this] {
    if (FTocTree) showPageTree(FTocTree->isHidden());
  });
}

void TMainForm::showPageTree(bool show) {
  if (!FTocTree) return;
  FTocTree->setVisible(show);
  if (FTocSplitter) {
    FTocSplitter->move(FTocTree->x() + FTocTree->width(), FTocSplitter->y());
    FTocSplitter->setVisible(show);
  }
  try {
    FTocTree->Reload();
    if (QTreeWidgetItem* first = FTocTree->topLevelItem(0)) {
      first->setExpanded(true);
      FTocTree->setCurrentItem(first);
    }
    FTocTree->ShowPageNames(TitlesBeingEdited(*Editor, *mainAEHset));
  } catch (...) {
    absorbFailure("the page tree shows the pages when it is next reloaded");
  }
  if (QLayout* layout = FTocTree->parentWidget()->layout()) layout->activate();
}

void TMainForm::refreshPageTree() {
  // A hidden tree is loaded again when it is shown.
  if (!FTocTree || FTocTree->isHidden()) return;
  const OrderNodeData selected = TAEHorderedTree::NodeData(FTocTree->currentItem());
  try {
    if (FTocTree->Refresh()) {
      if (QTreeWidgetItem* first = FTocTree->topLevelItem(0)) {
        first->setExpanded(true);
        const auto* page = std::get_if<TAEHpageOgg>(&selected);
        if (!page || !FTocTree->SelectRef(page->Ref)) FTocTree->setCurrentItem(first);
      }
    }
    FTocTree->ShowPageNames(TitlesBeingEdited(*Editor, *mainAEHset));
  } catch (...) {
    absorbFailure("the page tree shows the pages when it is next reloaded");
  }
}

void TMainForm::TocTreeClick() {
  QCoreApplication::processEvents();
  FPendingAction = paTreeClick;
  FPendingTimer->SetEnabled(true);
}

void TMainForm::TocTreeKeyUp(int Key) {
  if (Key != Qt::Key_Delete) TocTreeClick();
}

// --- slides ----------------------------------------------------------------------------------

void TMainForm::PopupMenuChPagPopup() {
  if (FHelpMode) return;
  Vaiaprossimaslide1->setEnabled(false);
  Vaiaprossimaslide1->setText(QStringLiteral("Vai a prossima &diapositiva"));
  Vaiaprossimaslide1->setData(QVariant());
  if (!Editor->CurrentBox()) return;
  const TAEHoggetto* slide = PageView->NextSlide();
  if (!slide) return;
  const ObjectRef ref = MakeRef(PageKind, slide->Index());
  Vaiaprossimaslide1->setEnabled(true);
  Vaiaprossimaslide1->setText(QStringLiteral("Vai a prossima &diapositiva (") + menuItemText(documentText(slide->GetName())) +
                              QStringLiteral(" @") + QString::number(ref) + QLatin1Char(')'));
  Vaiaprossimaslide1->setData(ref);
}
