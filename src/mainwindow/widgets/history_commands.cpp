#include "mainwindow/widgets/history_commands.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/widgets/command_table.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/link_editing.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/page_commands.h"
#include "mainwindow/widgets/page_remarks.h"
#include "mainwindow/widgets/page_view_commands.h"
#include "mainwindow/widgets/search_commands.h"
#include "mainwindow/widgets/tool_windows.h"
#include "platform/code_page.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QScopedValueRollback>
#include <algorithm>
#include <map>
#include <string>

namespace {

// The recent items of a menu: those after its separator.
QList<QAction*> recentItemsOf(QMenu* menu, QAction* separator) {
  const QList<QAction*> all = menu->actions();
  const qsizetype at = all.indexOf(separator);
  return at < 0 ? QList<QAction*>() : all.mid(at + 1);
}

// The title of a live page as the author sees it: a page shown that was
// renamed in its properties goes by its new title before it is stored.
QString titleOf(const TAEHoggetto& page, int index, const std::map<ObjectRef, std::string>& edited,
                const TAEHset& document) {
  const auto given = edited.find(MakeRef(PageKind, index));
  return platform::toUnicode(given != edited.end() ? given->second : page.GetName(), aeh::TextCodePage(document));
}

} // namespace

HistoryCommands::HistoryCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                                 HistoryWindow window)
    : services_(services), editor_(editor), document_(document), window_(std::move(window)) {}

// --- history ------------------------------------------------------------------------------------

void HistoryCommands::PageShown() {
  QScopedValueRollback<bool> changing(*window_.PageChanging, true);
  if (services_.Search) services_.Search->ResetPageSearch();
  if (services_.Tools) services_.Tools->ShowKeywordsOfPageShown();
  const int page = editor_.MainPageNumber();
  if (page < 0) return;
  if (services_.Remarks) services_.Remarks->Load();
  services_.Pages->ShowPageNumber(page);
  const QString address = VisitedPages::AddressOf(documentFile(), page);
  if (!recording_ || editor_.IsShowingTmpFrameSet) return;
  if (address == visited_.SelectedAddress()) {
    // The page shown again (after pages were deleted, say): back and forward
    // learn whether a page is still left their way.
    showEntries();
    return;
  }
  visited_.Visit(address);
  AddRecentPage(page);
  goToEntry(visited_.Selected());
}

QString HistoryCommands::documentFile() const {
  return services_.Session ? services_.Session->DocumentFile() : aeh::AEHFileName(document_);
}

void HistoryCommands::RunUnrecorded(const std::function<void()>& work) {
  {
    QScopedValueRollback<bool> recording(recording_, false);
    work();
  }
  PageShown();
}

void HistoryCommands::goToEntry(int index) {
  const int previous = visited_.Selected();
  // No entry to go to: back and forward learn that there is none.
  if (!visited_.Select(index)) return showEntries();
  {
    QScopedValueRollback<bool> recording(recording_, false);
    services_.Following->OpenHypertextAddress(visited_.SelectedAddress());
  }
  // An entry that showed nothing (a page deleted since, a hypertext that was
  // not opened) leaves the window on its page and the history on that page's
  // entry, so that back and forward go on from the page the author sees.
  const QString shown = VisitedPages::AddressOf(documentFile(), editor_.MainPageNumber());
  if (previous >= 0 && visited_.SelectedAddress() != shown && visited_.Entries().value(previous) == shown)
    visited_.Select(previous);
  showEntries();
}

void HistoryCommands::showEntries() {
  QScopedValueRollback<bool> changing(*window_.PageChanging, true);
  window_.Combo->clear();
  window_.Combo->addItems(visited_.Entries());
  window_.Combo->setCurrentIndex(visited_.Selected());
  const bool back = nextEntry(-1) >= 0;
  const bool forward = nextEntry(+1) >= 0;
  window_.Back->setEnabled(back);
  window_.Forward->setEnabled(forward);
  window_.BackItem->setEnabled(back);
  window_.ForwardItem->setEnabled(forward);
}

void HistoryCommands::DocumentRenamed(const QString& formerFile, const QString& newFile) {
  if (visited_.RenameDocument(formerFile, newFile)) showEntries();
}

void HistoryCommands::DocumentReplaced() {
  if (visited_.ForgetUnnamedDocument()) showEntries();
}

void HistoryCommands::stepTo(int index) {
  if (!navigation_) return;
  QScopedValueRollback<bool> navigation(navigation_, false);
  goToEntry(index);
}

int HistoryCommands::nextEntry(int direction) const {
  // The editor shows no deleted page, so such an entry would lead nowhere:
  // back and forward go past it. Where no other entry is left they stay.
  return visited_.NextLive(direction, document_);
}

void HistoryCommands::Back() {
  if (!*window_.FollowingLink) stepTo(nextEntry(-1));
}

void HistoryCommands::Forward() {
  if (!*window_.FollowingLink) stepTo(nextEntry(+1));
}

void HistoryCommands::ComboChosen() {
  if (*window_.PageChanging || *window_.FollowingLink) return;
  stepTo(window_.Combo->currentIndex());
}

// --- recent pages -------------------------------------------------------------------------------

void HistoryCommands::AddRecentPage(int page) {
  TAEHoggetto* object = aeh::ObjectAt(document_, PageKind, page);
  if (!object || object->IsDeleted()) return;
  const QString caption = menuItemText(titleOf(*object, page, TitlesBeingEdited(editor_, document_), document_)) +
                          QStringLiteral(" (@") + QString::number(page) + QLatin1Char(')');
  for (const HistoryWindow::RecentMenu& m : window_.RecentMenus) {
    QList<QAction*> items = recentItemsOf(m.Menu, m.Separator);
    QAction* item = nullptr;
    for (QAction* candidate : items)
      if (candidate->data().toInt() == page) item = candidate;
    if (!item) {
      // Only the recent items are capped: the oldest goes, never an item of
      // the menu's own.
      while (items.size() >= MaxRecentPages) delete items.takeLast();
      item = new QAction(m.Menu);
      m.Menu->insertAction(items.isEmpty() ? nullptr : items.first(), item);
      if (m.ShowsPage) {
        QObject::connect(item, &QAction::triggered, item, [this, page] { ShowRecentPage(page); });
      } else {
        QObject::connect(item, &QAction::triggered, item, [this, page] {
          services_.Window->RunCommand(rulesOf(MainCommand::QuickLinkCover),
                                       [this, page] { services_.Links->LinkToSpecialPage(page); });
        });
      }
    }
    item->setData(page);
    item->setText(caption);
    if (m.ShowsPage) m.Separator->setVisible(true);
  }
}

void HistoryCommands::ClearRecentPages() {
  for (const HistoryWindow::RecentMenu& m : window_.RecentMenus) {
    qDeleteAll(recentItemsOf(m.Menu, m.Separator));
    if (m.ShowsPage) m.Separator->setVisible(false);
  }
}

void HistoryCommands::FillRecentPages() {
  const int last = std::min(aeh::KindCount(document_, PageKind) - 1, MaxRecentPages - 1);
  for (int page = 0; page <= last; ++page) AddRecentPage(page);
}

void HistoryCommands::RefreshRecentPageCaptions() {
  DropDeletedRecentPages();
  const std::map<ObjectRef, std::string> edited = TitlesBeingEdited(editor_, document_);
  for (const HistoryWindow::RecentMenu& m : window_.RecentMenus) {
    if (!m.ShowsPage) continue;
    for (QAction* item : recentItemsOf(m.Menu, m.Separator)) {
      const int page = item->data().toInt();
      const TAEHoggetto* object = aeh::ObjectAt(document_, PageKind, page);
      item->setText(menuItemText(titleOf(*object, page, edited, document_)));
    }
  }
}

void HistoryCommands::DropDeletedRecentPages() {
  for (const HistoryWindow::RecentMenu& m : window_.RecentMenus) {
    for (QAction* item : recentItemsOf(m.Menu, m.Separator))
      if (!pageIsLive(item->data().toInt())) delete item;
    if (m.ShowsPage && recentItemsOf(m.Menu, m.Separator).isEmpty()) m.Separator->setVisible(false);
  }
}

void HistoryCommands::ShowRecentPage(int page) {
  if (editor_.InPageChanged) return;
  if (!pageIsLive(page)) {
    dropRecentPage(page);
    return;
  }
  services_.Pages->ShowPageNumber(page);
  editor_.SetMainPageNumber(page);
}

bool HistoryCommands::pageIsLive(int page) const {
  const TAEHoggetto* object = aeh::ObjectAt(document_, PageKind, page);
  return object && !object->IsDeleted();
}

void HistoryCommands::dropRecentPage(int page) {
  for (const HistoryWindow::RecentMenu& m : window_.RecentMenus) {
    for (QAction* item : recentItemsOf(m.Menu, m.Separator)) {
      if (item->data().toInt() != page) continue;
      // The item may be the one whose click runs this: it goes once the click is over.
      m.Menu->removeAction(item);
      item->deleteLater();
    }
    if (m.ShowsPage && recentItemsOf(m.Menu, m.Separator).isEmpty()) m.Separator->setVisible(false);
  }
}
