// The reader window's commands at work: the actions, menus, toolbar and the
// page editor's context menu built from the command table
// (reader_commands.cpp), every command run under the rules of its entry, and
// the one status pass that sets what each command's items show (enabled,
// down, shown); the status bar and the remarks pane. The window carries only
// what a reader uses: nothing that edits or saves a document is built.

#include "reader/widgets/reader_window.h"

#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/page_control_globals.h"
#include "editor/widgets/text_box/popup_component.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/splitters.h"
#include "foundation/widgets/tool_bar.h"
#include "reader/publication_update.h"
#include "reader/reader_window_settings.h"
#include "reader/widgets/reader_history.h"
#include "reader/widgets/reader_page_commands.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>

namespace {

// Without a desktop that names its icon theme, the distribution's own.
void chooseIconTheme() {
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                         QStandardPaths::LocateDirectory))
    if (!paths.contains(folder)) paths << folder;
  // Setting the paths drops what Qt read of the themes.
  if (paths != QIcon::themeSearchPaths()) QIcon::setThemeSearchPaths(paths);
  if (!QIcon::hasThemeIcon(QStringLiteral("document-open")) &&
      !QIcon::hasThemeIcon(QStringLiteral("document-open-symbolic")))
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

} // namespace

void TMainForm::buildMenus() {
  commands_ = std::make_unique<CommandTable<ReaderCommandEntry>>(*this, readerCommands(), [this](const ReaderCommandEntry& entry) {
    command(entry.Rules, [this, &entry] { entry.Work(*this); });
  });
  commands_->buildActions(this);
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));
  for (const ReaderMenuLayout& layout : readerMenus()) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(layout.Caption));
    menu->setObjectName(QString::fromLatin1(layout.Name));
    commands_->fill(menu, layout.Items);
    this->*layout.Member = menu;
  }
  Nrecent = FileMenu->findChild<QAction*>(QStringLiteral("Nrecent"), Qt::FindDirectChildrenOnly);
}

void TMainForm::buildToolbars() {
  chooseIconTheme();
  const ReaderToolbarLayout& layout = readerToolbar();
  ToolbarFile = new TQoToolBar97(QString::fromUtf8(layout.Caption), this);
  ToolbarFile->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolbarFile->setObjectName(QString::fromLatin1(layout.Name));
  addToolBar(Qt::TopToolBarArea, ToolbarFile);
  commands_->fill(ToolbarFile, layout.Items);
  // The buttons' own items.
  BPrecedente = commands_->actions(ReaderCommand::Back).Items.front();
  Bseguente = commands_->actions(ReaderCommand::Forward).Items.front();
  BFileOpen = commands_->actions(ReaderCommand::FileOpen).Items.front();
  PrintButton = commands_->actions(ReaderCommand::Print).Items.front();
  CoverButton = commands_->actions(ReaderCommand::CoverPage).Items.front();
  SummaryButton = commands_->actions(ReaderCommand::SummaryPage).Items.front();

  ToolbarHistory = new TQoToolBar97(QStringLiteral("Pagine visitate"), this);
  ToolbarHistory->setObjectName(QStringLiteral("ToolbarHistory"));
  addToolBar(Qt::TopToolBarArea, ToolbarHistory);
  HistoryCombo = new QComboBox(ToolbarHistory);
  HistoryCombo->setObjectName(QStringLiteral("HistoryCombo"));
  HistoryCombo->setToolTip(QStringLiteral("URL"));
  HistoryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The addresses get 30 characters where the row has room; in a narrow
  // window they give way (down to 12) before the buttons and the quick
  // search box, which come first in the row.
  HistoryCombo->setMinimumContentsLength(12);
  HistoryCombo->setMinimumWidth(HistoryCombo->minimumSizeHint().width());
  HistoryCombo->setMinimumContentsLength(30);
  ToolbarHistory->addWidget(HistoryCombo);
  connect(HistoryCombo, &QComboBox::activated, this, [this](int index) {
    if (!Services.History->PageChanging())
      command(readerCommandEntry(ReaderCommand::Back).Rules, [this, index] { Services.History->Choose(index); });
  });
  updateCommandStatus();
}

void TMainForm::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  const int widths[3] = {75, 250, 50};
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(bar);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels[i]->setMinimumWidth(widths[i]);
    StatusPanels[i]->setFrameShape(QFrame::StyledPanel);
    if (i == 1) StatusPanels[i]->setAlignment(Qt::AlignCenter);
    bar->addWidget(StatusPanels[i], i == 1 ? 1 : 0);
  }
}

void TMainForm::buildRemarksPane() {
  RemarksPane = new QPlainTextEdit(PanelSottoInsiemeCornici);
  RemarksPane->setObjectName(QStringLiteral("RemarksPane"));
  RemarksPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RemarksPane->setReadOnly(true);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->size().width() : 1024;
  const int stored = ReadOption(QStringLiteral("WRemark")).toInt();
  const int width = stored > 10 && stored < screenWidth - 100 ? stored : 200;
  RemarksPane->setGeometry(0, 0, width, 100);
  SetControlAlign(RemarksPane, TAlign::alLeft);
  RemarksPane->hide();
  // The reader drags the bar to widen or narrow the pane; the width it
  // leaves is the one stored for the next start.
  auto* splitter = new TWQoSplit(PanelSottoInsiemeCornici);
  splitter->setObjectName(QStringLiteral("RemarksSplitter"));
  splitter->setGeometry(width, 0, 3, 100);
  splitter->SetTargetControl(RemarksPane);
  splitter->hide();
  RemarksSplitter = splitter;
  PanelSottoInsiemeCornici->layout()->addWidget(RemarksPane);
  PanelSottoInsiemeCornici->layout()->addWidget(RemarksSplitter);
}

void TMainForm::buildContextMenu() {
  const ReaderMenuLayout& layout = readerPageMenu();
  PopupReader = new QMenu(this);
  PopupReader->setObjectName(QString::fromLatin1(layout.Name));
  commands_->fill(PopupReader, layout.Items);
  // "&Salva come..." is offered on pictures only: the status pass knows
  // where the menu opens.
  connect(PopupReader, &QMenu::aboutToShow, this, [this] { updateCommandStatus(); });
  // Every box and view of the page offers the same reader's menu; the
  // special-link and file-link menus of the boxes keep their follow entries.
  for (QPointer<QMenu>* menu : {&Editor->PopupInactive, &Editor->PopupTable, &Editor->PopupTableChild,
                                &Editor->PopupFrameChild, &Editor->PopupFrame, &Editor->PopupImage,
                                &Editor->PopupMapZone, &Editor->PopupButton, &Editor->PopupMultimedia,
                                &Editor->PopupInput, &Editor->PopupDin, &Editor->PopupFormStart,
                                &Editor->PopupFloating, &Editor->PopupComment, &Editor->PopupJava})
    *menu = PopupReader;
}

void TMainForm::rebuildRecentMenu() {
  for (QAction* recent : RecentItems) {
    FileMenu->removeAction(recent);
    delete recent;
  }
  RecentItems.clear();
  for (const QString& file : RecentFiles) {
    auto* recent = new QAction(file, FileMenu);
    connect(recent, &QAction::triggered, this, [this, file] {
      command(readerCommandEntry(ReaderCommand::FileOpen).Rules, [this, file] { OpenPublication(file); });
    });
    FileMenu->addAction(recent);
    RecentItems.push_back(recent);
  }
  Nrecent->setVisible(!RecentFiles.isEmpty());
}

// --- running ----------------------------------------------------------------------------------

void TMainForm::command(const CommandRules& rules, const std::function<void()>& work) {
  if (!runUnderRules(rules, {FReady, FIdle, false}, work)) return;
  updateCommandStatus();
  tellSettingsProblems();
}

void TMainForm::tellSettingsProblems() {
  if (!SettingsApplied || Closing) return;
  const QStringList problems = TakeOptionStoreProblems();
  if (!problems.isEmpty()) MsgWarning(problems.join(QLatin1Char('\n')));
}

QAction* TMainForm::commandAction(ReaderCommand id) const { return commands_ ? commands_->action(id) : nullptr; }

bool TMainForm::dispatch(ReaderCommand id) {
  updateCommandStatus();
  QAction* action = commandAction(id);
  if (!action || !action->isEnabled()) return false;
  // A toggle turns over as a click turns it, and its handler reads it.
  action->trigger();
  return true;
}

// --- the status pass --------------------------------------------------------------------------

ReaderCommandContext TMainForm::commandContext() const {
  ReaderCommandContext context;
  context.PageShown = Editor->MainPageNumber() >= 0;
  // Back and forward go past the entries of a deleted page.
  context.CanGoBack = Services.History && Services.History->NextEntry(-1) >= 0;
  context.CanGoForward = Services.History && Services.History->NextEntry(+1) >= 0;
  context.UpdatesOffered = HasUpgradeLink(*mainAEHset);
  context.FramesShown = Editor->ShowNested();
  context.RemarksShown = !RemarksPane->isHidden();
  context.Zoom = ReaderZoom;
  context.WindowNormal = windowState() == Qt::WindowNoState;
  if (PopupReader) {
    QObject* control = PopupComponent(PopupReader);
    context.MenuOnPicture = qobject_cast<TMyyImage*>(control) || qobject_cast<TMyyZona*>(control);
    context.MenuOnLink = ReaderPageCommands::MenuOpensOnLink(PopupReader);
    context.MenuOnFloating = ReaderPageCommands::FloatingOfMenu(PopupReader) != nullptr;
  }
  return context;
}

void TMainForm::updateCommandStatus() {
  if (!commands_ || !Editor || !HistoryCombo || !mainAEHset) return;
  const ReaderCommandContext context = commandContext();
  commands_->showStatus([&context](const ReaderCommandEntry& entry) { return statusOf(entry, context); });
}
