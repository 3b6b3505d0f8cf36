// The main window's page navigation: the toolbar of the visited pages (back,
// forward, the page number box, the history combo), the history's items and
// the "Vai a pagina" menu of the hypertext menu, the menus of recent pages,
// and the page commands' items outside the layouts. The page history
// (history_commands.h) and the page commands (page_commands.h) do the work; they
// are made here with what they need of the window.

#include "dialogs/links/widgets/search_window.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/widgets/navigation_icons.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/main_form.h"

#include <QComboBox>
#include <QMenu>
#include <QToolBar>

namespace {

// An item of the command that menus outside the layouts hold, with its own
// caption.
QAction* captioned(QAction* item, const char* caption) {
  item->setText(QString::fromUtf8(caption));
  return item;
}

} // namespace

void TMainForm::buildPages() {
  ToolbarHistory = new TQoToolBar97(QStringLiteral("Pagine visitate"), this);
  ToolbarHistory->setObjectName(QStringLiteral("ToolbarHistory"));
  BPrecedente =
      ToolbarHistory->addAction(navigationIcon(NavigationArrow::Back), QStringLiteral("Precedente"));
  BPrecedente->setObjectName(QStringLiteral("BPrecedente"));
  Bseguente = ToolbarHistory->addAction(navigationIcon(NavigationArrow::Forward), QStringLiteral("Seguente"));
  Bseguente->setObjectName(QStringLiteral("Bseguente"));
  // The page number box beside back and forward, before the visited pages.
  PageNumber = new TQoSpinEdit(ToolbarHistory);
  PageNumber->setObjectName(QStringLiteral("PageNumber"));
  PageNumber->setToolTip(QStringLiteral("Sfoglia pagine sequenzialmente"));
  PageNumber->setStatusTip(
      QStringLiteral("Sfoglia pagine sequenzialmente; la pagina master corrente ha il numero mostrato"));
  PageNumber->setFixedWidth(PageNumber->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 30);
  PageNumber->SetValue(0);
  ToolbarHistory->addWidget(PageNumber);
  HistoryCombo = new QComboBox(ToolbarHistory);
  HistoryCombo->setObjectName(QStringLiteral("HistoryCombo"));
  HistoryCombo->setToolTip(QStringLiteral("URL"));
  HistoryCombo->setStatusTip(HistoryCombo->toolTip());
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
  N37 = separator(Vaiapagina1, "N37", false);
  N38 = separator(Collegamentospecialevelocea1, "N38", true);
  N50 = separator(Collegamentospecialevelocea5, "N50", true);
  N39 = separator(PopupMenuChPag, "N39", false);

  // The choice of a page from the "Vai a pagina" menu and the box's menu,
  // before their recent pages.
  auto& choose = commands_.at(static_cast<std::size_t>(MainCommand::ChoosePage));
  Sceglidaanteprima1 = captioned(
      makeCommandItem(commandEntry(MainCommand::ChoosePage), Vaiapagina1, "Sceglidaanteprima1"),
      "&Scegli da anteprima...");
  Vaiapagina1->insertAction(N37, Sceglidaanteprima1);
  MenuItem1 = captioned(makeCommandItem(commandEntry(MainCommand::ChoosePage), PopupMenuChPag, "MenuItem1"),
                        "&Vai a pagina...");
  PopupMenuChPag->insertAction(N39, MenuItem1);
  choose.Items << Sceglidaanteprima1 << MenuItem1;
  Nuovapagina2 = Ipertesto1->findChild<QAction*>(QStringLiteral("Nuovapagina2"), Qt::FindDirectChildrenOnly);
  if (Nuovapagina2) captioned(Nuovapagina2, "Aggiungi nuova pagina");

  Pages = std::make_unique<PageCommands>(*this, *Editor, *mainAEHset, PageCommandsWindow{PageNumber});

  HistoryWindow history;
  history.Combo = HistoryCombo;
  history.Back = BPrecedente;
  history.Forward = Bseguente;
  history.BackItem = Indietro1;
  history.ForwardItem = Avanti1;
  history.RecentMenus = {{Vaiapagina1, N37, true},
                         {Collegamentospecialevelocea1, N38, false},
                         {Collegamentospecialevelocea5, N50, false},
                         {PopupMenuChPag, N39, true}};
  history.PageChanging = &FPageChanging;
  history.FollowingLink = &FFollowingLink;
  History = std::make_unique<HistoryCommands>(*this, *Editor, *mainAEHset, std::move(history));

  PageNumber->OnReturn = [this](QObject*) { Pages->GoToPageNumber(); };
  PageNumber->OnBtnClick = [this](QObject*) { Pages->PageNumberButtons(); };
  PageNumber->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PageNumber, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuChPag->popup(PageNumber->mapToGlobal(at)); });
  connect(BPrecedente, &QAction::triggered, this, [this] { History->Back(); });
  connect(Bseguente, &QAction::triggered, this, [this] { History->Forward(); });
  connect(Indietro1, &QAction::triggered, this, [this] { History->Back(); });
  connect(Avanti1, &QAction::triggered, this, [this] { History->Forward(); });
  connect(HistoryCombo, &QComboBox::activated, this, [this] { History->ComboChosen(); });
  connect(Ipertesto1, &QMenu::aboutToShow, this, [this] { History->RefreshRecentPageCaptions(); });
  // The other menus of recent pages open without the hypertext menu.
  for (QMenu* menu : {Collegamentospecialevelocea1, Collegamentospecialevelocea5, PopupMenuChPag})
    connect(menu, &QMenu::aboutToShow, this, [this] { History->DropDeletedRecentPages(); });
  for (QAction* item : {BPrecedente, Bseguente, Indietro1, Avanti1}) item->setEnabled(false);
}
