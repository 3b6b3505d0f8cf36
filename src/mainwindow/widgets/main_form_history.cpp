// The main window's page history (back, forward and the visited pages) and
// the recent-page lists of its menus.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/search_window.h"
#include "platform/code_page.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// Keeps the page history and the menus of recent pages in step with the page the editor shows.
// EditorPageChanged records the address of a newly shown page, and GoToHistoryEntry selects an
// entry, opens it and refreshes the combo box and the back and forward items. The buttons and the
// combo box reach that same method through StepHistory. Opening an entry can itself change the
// page, so bools set through Flag, and put back when its scope ends, keep that change from being
// recorded or from starting another step.
struct Flag {
  bool& flag;
  bool was;
  Flag(bool& f, bool value) : flag(f), was(f) { flag = value; }
  ~Flag() { flag = was; }
};

// The recent items of a menu: those after its separator.
QList<QAction*> recentItems(QMenu* menu, QAction* separator) {
  // Everything after the separator counts as a recent page and can be deleted by the callers, so a
  // menu's own items have to stay before it. With the separator at index 2 of 5 items, mid(3)
  // gives the last two; a separator that is not in the menu gives an empty list.
  const QList<QAction*> all = menu->actions();
  const qsizetype at = all.indexOf(separator);
  return at < 0 ? QList<QAction*>() : all.mid(at + 1);
}

} // namespace

void TMainForm::buildPageNavigation() {
  ToolbarHistory = new TQoToolBar97(QStringLiteral("Pagine visitate"), this);
  ToolbarHistory->setObjectName(QStringLiteral("ToolbarHistory"));
  BPrecedente =
      ToolbarHistory->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("Precedente"));
  BPrecedente->setObjectName(QStringLiteral("BPrecedente"));
  Bseguente = ToolbarHistory->addAction(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral("Seguente"));
  Bseguente->setObjectName(QStringLiteral("Bseguente"));
  HistoryCombo = new QComboBox(ToolbarHistory);
  HistoryCombo->setObjectName(QStringLiteral("HistoryCombo"));
  HistoryCombo->setToolTip(QStringLiteral("URL"));
  HistoryCombo->setMinimumContentsLength(40);
  ToolbarHistory->addWidget(HistoryCombo);
  addToolBar(Qt::TopToolBarArea, ToolbarHistory);

  // The hypertext menu (made with the menu bar) opens with the history's
  // items, before the commands its layout gives it.
  QAction* const firstCommand = Ipertesto1->actions().value(0);
  Indietro1 = new QAction(QStringLiteral("P&agina precedente"), Ipertesto1);
  Indietro1->setObjectName(QStringLiteral("Indietro1"));
  Avanti1 = new QAction(QStringLiteral("Pagi&na seguente"), Ipertesto1);
  Avanti1->setObjectName(QStringLiteral("Avanti1"));
  Vaiapagina1 = new QMenu(QStringLiteral("&Vai a pagina"), Ipertesto1);
  Vaiapagina1->setObjectName(QStringLiteral("Vaiapagina1"));
  // In an empty menu firstCommand is null: the items are then appended, and no separator is added
  // after them.
  Ipertesto1->insertActions(firstCommand, {Indietro1, Avanti1, Vaiapagina1->menuAction()});
  if (firstCommand) Ipertesto1->insertSeparator(firstCommand);
  PopupMenuChPag = new QMenu(this);
  PopupMenuChPag->setObjectName(QStringLiteral("PopupMenuChPag"));
  Collegamentospecialevelocea1 = new QMenu(QStringLiteral("Collegamento speciale &veloce a"), this);
  Collegamentospecialevelocea1->setObjectName(QStringLiteral("Collegamentospecialevelocea1"));
  Collegamentospecialevelocea5 = new QMenu(QStringLiteral("Collegamento speciale &veloce a"), this);
  Collegamentospecialevelocea5->setObjectName(QStringLiteral("Collegamentospecialevelocea5"));
  auto separator = [](QMenu* menu, const char* name, bool visible) {
    QAction* item = menu->addSeparator();
    item->setObjectName(QString::fromLatin1(name));
    item->setVisible(visible);
    return item;
  };
  // N37 and N39 stay hidden until AddRecentPage puts a page below them. N38 and N50 are visible
  // from the start and are never hidden here.
  N37 = separator(Vaiapagina1, "N37", false);
  N38 = separator(Collegamentospecialevelocea1, "N38", true);
  N50 = separator(Collegamentospecialevelocea5, "N50", true);
  N39 = separator(PopupMenuChPag, "N39", false);

  connect(BPrecedente, &QAction::triggered, this, [this] { BPrecedenteClick(); });
  connect(Bseguente, &QAction::triggered, this, [this] { BseguenteClick(); });
  connect(Indietro1, &QAction::triggered, this, [this] { BPrecedenteClick(); });
  connect(Avanti1, &QAction::triggered, this, [this] { BseguenteClick(); });
  // The activated signal comes only from the user's choice, so refilling the box in
  // GoToHistoryEntry does not navigate.
  connect(HistoryCombo, &QComboBox::activated, this, [this] { HistoryComboClick(); });
  connect(Ipertesto1, &QMenu::aboutToShow, this, [this] { RefreshRecentPageCaptions(); });
  for (QAction* item : {BPrecedente, Bseguente, Indietro1, Avanti1}) item->setEnabled(false);
}

// --- history ------------------------------------------------------------------------------------

void TMainForm::EditorPageChanged() {
  Flag changing(FPageChanging, true);
  // An open find window starts its page search afresh.
  if (Fcerca) Fcerca->ResetPageSearch();
  const int page = Editor->MainPageNumber();
  if (page < 0) return;
  LoadPageRemark();
  ShowPageNumber(page);
  const QString address = VisitedPages::AddressOf(aeh::AEHFileName(*mainAEHset), page);
  // Nothing is recorded while GoToHistoryEntry opens an address, while a temporary frame set is
  // shown, or when the page is already the selected entry. Without the last test, showing the same
  // page again would add it twice in a row.
  if (!FHistoryRecording || Editor->IsShowingTmpFrameSet || address == FHistory.SelectedAddress()) return;
  FHistory.Visit(address);
  AddRecentPage(page);
  GoToHistoryEntry(FHistory.Selected());
}

// The index is not checked here: Select decides, and when it refuses, neither the page nor the
// controls change. StepHistory relies on this when a step would go past either end of the history.
void TMainForm::GoToHistoryEntry(int index) {
  if (!FHistory.Select(index)) return;
  {
    // Recording is off only while the address opens, so the page change this causes leaves the
    // history's entries as they are. The block's end turns it back to what it was, also when the
    // opening throws.
    Flag recording(FHistoryRecording, false);
    Following->OpenHypertextAddress(FHistory.SelectedAddress());
  }
  Flag changing(FPageChanging, true);
  HistoryCombo->clear();
  HistoryCombo->addItems(FHistory.Entries());
  HistoryCombo->setCurrentIndex(FHistory.Selected());
  BPrecedente->setEnabled(FHistory.CanGoBack());
  Bseguente->setEnabled(FHistory.CanGoForward());
  Indietro1->setEnabled(BPrecedente->isEnabled());
  Avanti1->setEnabled(Bseguente->isEnabled());
}

// FHistoryNavigation is true when a step may start and false during one, so a second click that
// arrives while a page is still opening is dropped.
void TMainForm::StepHistory(int index) {
  if (!FHistoryNavigation) return;
  Flag navigation(FHistoryNavigation, false);
  GoToHistoryEntry(index);
}

void TMainForm::BPrecedenteClick() {
  if (!FFollowingLink) StepHistory(FHistory.Selected() - 1);
}

void TMainForm::BseguenteClick() {
  if (!FFollowingLink) StepHistory(FHistory.Selected() + 1);
}

void TMainForm::HistoryComboClick() {
  if (FPageChanging || FFollowingLink) return;
  StepHistory(HistoryCombo->currentIndex());
}

// --- recent pages -------------------------------------------------------------------------------

void TMainForm::AddRecentPage(int page) {
  // Numbers with no page, or with a deleted one, get no item, so callers can pass a number without
  // testing it.
  TAEHoggetto* object = aeh::ObjectAt(*mainAEHset, PageKind, page);
  if (!object || object->IsDeleted()) return;
  // The number after the name tells pages of the same name apart: page 3 named Home reads "Home
  // (@3)".
  const QString caption = platform::toUnicode(object->GetName(), aeh::TextCodePage(*mainAEHset)) +
                          QStringLiteral(" (@") + QString::number(page) + QLatin1Char(')');
  const struct {
    QMenu* menu;
    QAction* separator;
    bool showsPage;
  } menus[] = {{Vaiapagina1, N37, true},
               {Collegamentospecialevelocea1, N38, false},
               {Collegamentospecialevelocea5, N50, false},
               {PopupMenuChPag, N39, true}};
  for (const auto& m : menus) {
    QList<QAction*> items = recentItems(m.menu, m.separator);
    QAction* item = nullptr;
    // A page already listed keeps its item and its place; only its caption is renewed below. The
    // order is therefore that of first insertion, not of the latest visit.
    for (QAction* candidate : items)
      if (candidate->data().toInt() == page) item = candidate;
    if (!item) {
      // Only the recent items are capped: the oldest goes, never an item of
      // the menu's own.
      while (items.size() >= MaxRecentPages) delete items.takeLast();
      item = new QAction(m.menu);
      // New items go to the top, which is why the last one is the oldest. With no recent items the
      // null position appends, and that lands just after the separator.
      m.menu->insertAction(items.isEmpty() ? nullptr : items.first(), item);
      if (m.showsPage) {
        connect(item, &QAction::triggered, this, [this, page] { RecentPageClick(page); });
      } else {
        connect(item, &QAction::triggered, this, [this, page] {
          // The handler is looked up at the click, so it can be set after the items were made.
          if (OnQuickSpecialLink) OnQuickSpecialLink(page);
        });
      }
    }
    item->setData(page);
    item->setText(caption);
  }
  N37->setVisible(true);
  N39->setVisible(true);
}

void TMainForm::ClearRecentPages() {
  for (auto [menu, separator] : {std::pair{Vaiapagina1, N37}, std::pair{Collegamentospecialevelocea1, N38},
                                 std::pair{Collegamentospecialevelocea5, N50}, std::pair{PopupMenuChPag, N39}}) {
    // The menus may not have been built yet. Deleting an action also takes it out of its menu, and
    // recentItems returned a list of its own, so the deletion does not disturb the walk.
    if (!menu) continue;
    qDeleteAll(recentItems(menu, separator));
  }
  if (N37) N37->setVisible(false);
  if (N39) N39->setVisible(false);
}

void TMainForm::FillRecentPages() {
  if (!Vaiapagina1) return;
  // For 3 pages and a larger cap, last is 2 and pages 0 to 2 are added; for no pages it is -1 and
  // the loop does not run. As each new item goes on top, cleared menus end up listing 2, 1, 0.
  const int last = std::min(aeh::KindCount(*mainAEHset, PageKind) - 1, MaxRecentPages - 1);
  for (int page = 0; page <= last; ++page) AddRecentPage(page);
}

void TMainForm::RefreshRecentPageCaptions() {
  for (auto [menu, separator] : {std::pair{Vaiapagina1, N37}, std::pair{PopupMenuChPag, N39}}) {
    for (QAction* item : recentItems(menu, separator)) {
      const TAEHoggetto* object = aeh::ObjectAt(*mainAEHset, PageKind, item->data().toInt());
      // The item of a deleted page keeps its last caption.
      if (!object || object->IsDeleted()) continue;
      item->setText(platform::toUnicode(object->GetName(), aeh::TextCodePage(*mainAEHset)));
    }
  }
}

void TMainForm::RecentPageClick(int page) {
  if (Editor->InPageChanged) return;
  ShowPageNumber(page);
  Editor->SetMainPageNumber(page);
}
