/*
 * Shows which sections of a remote server a user may publish to, lists the hypertexts in the
 * chosen one, and deletes hypertexts there. The bar owns the client, and the box and the list
 * reach it through their link to the bar, so without that link they have nothing to ask. Data runs
 * one way: Refresh fetches the rights and fills the box, SelectSection sets the client's section,
 * and the list's Reload then fetches that section's page and builds the rows. While the client
 * works, its callbacks show the bar and run a timer that animates the stop button and the
 * progress. Results reach the user through a status text that the list holds and the box writes to
 * as well.
 */
#include "publishing/widgets/server_controls.h"

#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"
#include "platform/system_image_list.h"
#include "publishing/server_client.h"
#include "publishing/server_protocol.h"

#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <charconv>

namespace sep = ServerExtensionProtocol;

namespace {

// Descriptions and list entries arrive as Windows-1252 bytes. They pass through text() before they
// are shown, so accented letters come out the same whatever the system's locale is.
constexpr int CodePage = 1252;
QString text(const std::string& bytes) { return platform::toUnicode(bytes, CodePage); }

} // namespace

// --- TOxel3TxRxBar ----------------------------------------------------------------------------

TOxel3TxRxBar::TOxel3TxRxBar(QWidget* parent)
    : QWidget(parent),
      comm_(new TOxel3Comm(this)),
      stop_(new QToolButton(this)),
      gauge_(new QProgressBar(this)),
      label_(new QLabel(this)),
      timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("RxBar"));
  setFixedHeight(25);
  stop_->setObjectName(QStringLiteral("BStop"));
  stop_->setAutoRaise(true);
  // The trailing space is part of the animation: it parts the end of the word from its beginning
  // when TimerTick turns the caption round.
  stop_->setText(QStringLiteral("Stop! "));
  stop_->hide();
  gauge_->setRange(0, 100);
  gauge_->setTextVisible(false);
  gauge_->hide();
  label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  timer_->setInterval(150);
  connect(timer_, &QTimer::timeout, this, &TOxel3TxRxBar::TimerTick);
  connect(stop_, &QToolButton::clicked, this, [this] {
    comm_->Stop();
    // The stopped client has forgotten the user's sections and the list
    // page: the box and the list show none either, rather than a section
    // nothing can be published to until the rights are asked again.
    if (combo_) combo_->Forget();
    if (list_) list_->clear();
    if (OnStopClick) OnStopClick(this);
  });
  comm_->OnShowBusy = [this] { ShowBusy(); };
  comm_->OnHideBusy = [this] { HideBusy(); };
  layoutParts();
}

// The client is a child object, so it is destroyed by the base class, after the bar's own members
// are gone. A callback arriving then would touch a half-destroyed bar.
TOxel3TxRxBar::~TOxel3TxRxBar() {
  // The client calls back into the bar while it stops: those calls end here.
  comm_->OnShowBusy = nullptr;
  comm_->OnHideBusy = nullptr;
}

void TOxel3TxRxBar::SetLinkedOxelCombo(TOxel3ComboBox* combo) { combo_ = combo; }
void TOxel3TxRxBar::SetLinkedOxelList(TOxel3ListView* list) { list_ = list; }

// The button and the gauge have fixed places and the label takes what is left from x = 150. A bar
// 400 wide gives it 250; one narrower than 150 gives it 0 rather than a negative width.
void TOxel3TxRxBar::layoutParts() {
  stop_->setGeometry(0, 0, 75, height());
  gauge_->setGeometry(83, 4, 59, 21 - 4);
  label_->setGeometry(150, 4, std::max(0, width() - 150), 21 - 4);
}

void TOxel3TxRxBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutParts();
}

// The gauge is reset before it is shown, so the end value of the previous operation doesn't flash
// up.
void TOxel3TxRxBar::ShowBusy() {
  show();
  stop_->show();
  gauge_->setValue(0);
  gauge_->show();
  timer_->start();
}

void TOxel3TxRxBar::HideBusy() {
  hide();
  stop_->hide();
  gauge_->hide();
  timer_->stop();
}

void TOxel3TxRxBar::TimerTick() {
  const QString caption = stop_->text();
  // Moves the first character to the end: "Stop! " becomes "top! S", then "op! St". With six
  // characters and a tick of 150 ms the text is back at its start after 0.9 seconds.
  if (caption.size() > 1) stop_->setText(caption.mid(1) + caption.front());
  const std::int64_t total = comm_->ReplyTotal();
  // Without a known total no percentage can be worked out, so the client's progress text stands in
  // for the gauge.
  if (total <= 0) {
    gauge_->hide();
    label_->setText(comm_->ProgressText());
  } else {
    label_->clear();
    gauge_->show();
    // Multiplied before dividing, in 64 bits: 3000 of 12000 bytes gives 25, where dividing first
    // would give 0. The clamp matters because QProgressBar ignores a value outside its range.
    gauge_->setValue(static_cast<int>(std::clamp<std::int64_t>(comm_->ReplyReceived() * 100 / total, 0, 100)));
  }
  // repaint() draws at once instead of queueing a paint event for later.
  label_->repaint();
  gauge_->repaint();
}

// --- TOxel3ComboBox ---------------------------------------------------------------------------

TOxel3ComboBox::TOxel3ComboBox(QWidget* parent) : QComboBox(parent) {
  // activated comes from a choice of the user, not from setCurrentIndex, so selections made in
  // code don't come back through userChose.
  connect(this, &QComboBox::activated, this, &TOxel3ComboBox::userChose);
}

void TOxel3ComboBox::SetLinkedOxelBar(TOxel3TxRxBar* bar) { bar_ = bar; }

// selected_ is reset along with the items. Otherwise SelectSection would take the same index in a
// newly filled box for the section already chosen and do nothing.
void TOxel3ComboBox::Forget() {
  selected_ = -1;
  clear();
}

// Returns the client's status, or -1 when no bar is linked. reentry_ stays set until the end so
// that userChose ignores choices made while the box is being refilled; each way out has to clear
// it.
int TOxel3ComboBox::Refresh(int index) {
  reentry_ = true;
  Forget();
  if (!bar_) {
    reentry_ = false;
    return -1;
  }
  TOxel3Comm* comm = bar_->Comm();
  comm->Stop();
  const int status = comm->FetchRights();
  QString message;
  if (status == 200) {
    const std::vector<SectionRight>& rights = comm->Rights();
    message = rights.empty() ? QStringLiteral("Sul sistema remoto l'utente selezionato non ha diritto di accesso. "
                                              "Controllare la configurazione.")
                             : QStringLiteral("Lista diritti ricevuta.");
    const QIcon folder = platform::SystemImageList::instance().icon(platform::SystemImageList::FolderIndex);
    // The items keep the order of Rights(), because SelectSection passes an item's index to the
    // client as the section.
    for (const SectionRight& right : rights) addItem(folder, text(right.Description));
  } else if (status == -6) {
    message = QStringLiteral("Problemi a contattare il server.\n") + comm->StatusText();
  } else if (status >= 1 && status <= 1000) {
    message = QStringLiteral("Problemi nel rintracciare la lista utenti sul server.\n") + comm->StatusText();
  }
  TOxel3ListView* list = bar_ ? bar_->LinkedOxelList() : nullptr;
  // A stop is the author's own, and the bar's owner says so: no empty
  // status is reported over that.
  if (list && status != 0) {
    list->SetStatusText(message);
    list->FireStatus(this);
  }
  // SelectSection reloads the list itself, so the other branch reloads only when nothing is
  // selected. With two rights, index 1 selects the second, while 2 or -1 leaves the box without a
  // chosen section.
  if (status == 200 && index >= 0 && index < count()) SelectSection(index);
  else if (list) list->Reload();
  reentry_ = false;
  return status;
}

// Choosing the current section again does nothing: no reload and no OnSezChange. The section is
// set on the client before the reload, since Reload fetches the page of the client's section, and
// OnSezChange comes last, when the list has been dealt with.
void TOxel3ComboBox::SelectSection(int index) {
  if (index == selected_ || index < 0 || index >= count()) return;
  selected_ = index;
  setCurrentIndex(index);
  markSelected();
  if (bar_) {
    bar_->Comm()->SetSection(index);
    if (TOxel3ListView* list = bar_->LinkedOxelList()) list->Reload();
  }
  if (OnSezChange) OnSezChange(this);
}

void TOxel3ComboBox::markSelected() {
  auto& images = platform::SystemImageList::instance();
  const QIcon closed = images.icon(platform::SystemImageList::FolderIndex);
  const QIcon open = images.icon(images.indexForIconName(QStringLiteral("folder-open")));
  // If the system's icons have no open folder, the chosen section keeps the closed one instead of
  // showing no icon.
  for (int i = 0; i < count(); ++i) setItemIcon(i, i == selected_ && !open.isNull() ? open : closed);
}

void TOxel3ComboBox::userChose(int index) {
  if (reentry_ || !bar_ || !bar_->LinkedOxelList()) return;
  // While the client works in its section (a deletion waiting for the
  // server), that section stays: another one chosen now would take the
  // rest of the work, the file deleted there after the list page here.
  if (bar_->Comm()->Busy()) {
    // The box already shows the new item when activated arrives, so the old one is put back.
    setCurrentIndex(selected_);
    return;
  }
  reentry_ = true;
  SelectSection(index);
  reentry_ = false;
}

// --- TOxel3ListView ---------------------------------------------------------------------------

TOxel3ListView::TOxel3ListView(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(4);
  setHeaderLabels({QStringLiteral("Titolo"), QStringLiteral("Dimensione"), QStringLiteral("Modificato"),
                   QStringLiteral("Versione")});
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Lets the view measure one row and use its height for the rest, which keeps long lists quick.
  setUniformRowHeights(true);
  header()->setSectionsClickable(true);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int c = 0; c < 4; ++c) resizeColumnToContents(c);
  // The column number is passed on as the sort kind, with no mapping between. sortType_ is left
  // alone, so a click's order lasts until the next Reload, which sorts by sortType_ again.
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
}

void TOxel3ListView::SetLinkedOxelBar(TOxel3TxRxBar* bar) { bar_ = bar; }

TOxel3Comm* TOxel3ListView::comm() const { return bar_ ? bar_->Comm() : nullptr; }

void TOxel3ListView::SetFileSortType(TServerFileSortType value) {
  sortType_ = value;
  SortBy(value);
}

void TOxel3ListView::SetViewStyle(TViewStyle style) {
  viewStyle_ = style;
  const bool report = style == vsReport;
  setHeaderHidden(!report);
  // The columns are hidden, not emptied, so sorting by size or date still works in the other
  // styles.
  for (int c = 1; c < 4; ++c) setColumnHidden(c, !report);
  const int side = style == vsIcon ? 32 : 16;
  setIconSize(QSize(side, side));
}

void TOxel3ListView::FireStatus(QObject* sender) {
  if (OnStatus) OnStatus(sender, statusText_);
}

QStringList TOxel3ListView::Captions() const {
  QStringList captions;
  for (int i = 0; i < topLevelItemCount(); ++i) captions << topLevelItem(i)->text(0);
  return captions;
}

// Ends in one of three ways: without a client or valid section the list is emptied silently; on
// 200 it is rebuilt; on another status it is emptied and statusText_ says why. OnReload fires in
// all three.
void TOxel3ListView::Reload() {
  TOxel3Comm* client = comm();
  if (!client || !client->HasValidSection()) {
    clear();
  } else if (const int status = client->FetchListPage(); status == 200) {
    // Kept in a local because SetViewStyle overwrites viewStyle_. The rows are filled in the plain
    // list style, and the user's style is put back at the end.
    const TViewStyle style = viewStyle_;
    SetViewStyle(vsList);
    clear();
    const QIcon icon = platform::SystemImageList::instance().icon(
        platform::SystemImageList::instance().indexForFileName(QStringLiteral("i.aeh")));
    const std::vector<std::string>& entries = client->Entries();
    for (const std::string& entry : entries) {
      auto* row = new QTreeWidgetItem(this);
      // An entry with quotes is split into name, size, date and version. One without is taken
      // whole as the name, and its empty size then sorts as 0.
      if (entry.find('"') != std::string::npos) {
        const SectionEntry fields = sep::SplitEntry(entry);
        row->setText(0, text(fields.Name));
        row->setText(1, text(fields.Size));
        row->setText(2, text(fields.DateTime));
        row->setText(3, text(fields.Version));
      } else {
        row->setText(0, text(entry));
      }
      row->setIcon(0, icon);
    }
    SortBy(sortType_);
    statusText_ = entries.empty()
                      ? QStringLiteral("Non ci sono ipertesti disponibili per questa sezione.\nLista ipertesti ricevuta.")
                      : QStringLiteral("Lista ipertesti ricevuta.");
    // What the last reload told of a list it could not show is not left
    // standing over this one.
    if (unreadTold_) {
      unreadTold_ = false;
      FireStatus(this);
    }
    SetViewStyle(style);
  } else {
    clear();
    // A section nothing was published to has no list page yet: the server
    // says it has none, and that is an empty section, not a failure.
    const bool none = status == -6 && (client->HttpStatus() == 404 || client->HttpStatus() == 410);
    statusText_ = none ? QStringLiteral("Non ci sono ipertesti disponibili per questa sezione.")
                       : QStringLiteral("Problemi a contattare il server.") + client->StatusText();
    // An empty list that could not be read is told from an empty section:
    // the failure is reported, not left behind an earlier success. A stop
    // is the author's own, and the bar says so.
    if (status != 0) {
      FireStatus(this);
      unreadTold_ = true;
    }
  }
  for (int c = 0; c < 4; ++c) resizeColumnToContents(c);
  if (OnReload) OnReload(this);
}

namespace {

// The leading "0" turns an empty cell into a valid number. "1024" is read as "01024" and gives
// 1024; "12 KB" stops at the space, before the end of the text, and gives 0, as does a number too
// large for 64 bits.
std::int64_t sizeOf(const QTreeWidgetItem* row) {
  const std::string digits = "0" + row->text(1).toStdString();
  std::int64_t value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return result.ec == std::errc() && result.ptr == digits.data() + digits.size() ? value : 0;
}

// Tries the system's short date format first, then the fixed day/month/year one. A date neither
// can read counts as now, which puts it among the newest. The caller passes now in, so such rows
// compare equal within one sort.
QDateTime timeOf(const QTreeWidgetItem* row, const QDateTime& now) {
  const QLocale locale = QLocale::system();
  const QString text = row->text(2);
  QDateTime time = locale.toDateTime(text, locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm:ss"));
  if (!time.isValid()) time = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  return time.isValid() ? time : now;
}

// The extension includes its dot and starts at the last one: "guide.v2.aeh" gives ".aeh". A
// caption without a dot gives an empty text, which sorts first.
QString captionExtension(const QString& caption) {
  const qsizetype dot = caption.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : caption.mid(dot);
}

} // namespace

void TOxel3ListView::SortBy(int kind) {
  // The keys are read once a row (a date read at each comparison made a
  // list of thousands of hypertexts take seconds), and the rows are taken
  // out and put back all together.
  struct Row {
    QTreeWidgetItem* item;
    QString caption;
    QString extension;
    std::int64_t size = 0;
    QDateTime time;
  };
  // takeChildren hands the rows over without deleting them. Until addTopLevelItems gives them back
  // the tree doesn't own them, so a return in between would leak them and leave the list empty.
  const QList<QTreeWidgetItem*> taken = invisibleRootItem()->takeChildren();
  const QDateTime now = QDateTime::currentDateTime();
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(taken.size()));
  for (QTreeWidgetItem* item : taken) {
    Row row{item, item->text(0), {}, 0, {}};
    if (kind == fstSize) row.size = sizeOf(item);
    if (kind == fstType) row.extension = captionExtension(row.caption);
    if (kind == fstTime) row.time = timeOf(item, now);
    rows.push_back(std::move(row));
  }
  // A stable sort keeps rows with equal keys in their previous order. Sizes go up, dates run from
  // the newest, and names compare by character code, so "Zoo" comes before "apple".
  std::stable_sort(rows.begin(), rows.end(), [kind](const Row& a, const Row& b) {
    switch (kind) {
      case fstSize: return a.size < b.size;
      case fstType: {
        const int byType = QString::compare(a.extension, b.extension, Qt::CaseSensitive);
        return byType != 0 ? byType < 0 : QString::compare(a.caption, b.caption, Qt::CaseSensitive) < 0;
      }
      case fstTime: return a.time > b.time;
      default: return QString::compare(a.caption, b.caption, Qt::CaseSensitive) < 0;
    }
  });
  QList<QTreeWidgetItem*> sorted;
  sorted.reserve(static_cast<qsizetype>(rows.size()));
  for (const Row& row : rows) sorted.push_back(row.item);
  addTopLevelItems(sorted);
}

// Each caption is deleted on the server by itself and reports its own status, so one failure
// doesn't stop the rest. The password, section and busy checks come before the question, so the
// user isn't asked to confirm something that can't start.
void TOxel3ListView::DeleteSelected() {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  TOxel3Comm* client = comm();
  if (selected.isEmpty() || !client) return;
  if (client->Pass().isEmpty()) {
    MsgInfo(QStringLiteral("Introdurre la password!"));
    return;
  }
  if (!client->HasValidSection() || client->Busy()) return;
  QString names;
  for (const QTreeWidgetItem* row : selected) {
    if (!names.isEmpty()) names += QLatin1Char(',');
    names += row->text(0);
    // Long selections are cut to keep the question readable: collecting stops past 220 characters
    // and the text is trimmed to 220 plus dots. The deletion itself still covers the whole
    // selection.
    if (names.size() > 220) break;
  }
  if (names.size() > 220) names = names.left(220) + QStringLiteral("... ");
  if (MsgYesNo(QStringLiteral("Sto per cancellare: ") + names + QStringLiteral("\n") +
               QStringLiteral("Sei sicuro?\rNon sar\u00E0 possibile annullare.")) != platform::ResultYes)
    return;
  // The rows are named, not held: the list may be refilled while the
  // client waits for the server.
  QStringList captions;
  for (const QTreeWidgetItem* row : selected) captions << row->text(0);
  setUpdatesEnabled(false);
  QStringList removed;
  for (const QString& caption : captions) {
    const int result = client->DeleteHypertext(caption);
    if (result == -5) {
      statusText_ = QStringLiteral("Operazione di aggiornamento file indice ipertesti non riuscita.\n") +
                    client->StatusText();
    } else if (result == 200) {
      statusText_ = QStringLiteral("Cancellazione ultimata.");
      // Just the captions answered with 200 are noted for removal; after -5 or another failure the
      // row stays until the reload.
      removed << caption;
    } else {
      statusText_ = QStringLiteral("Operazione di cancellazione non riuscita.\n") + client->StatusText();
    }
    FireStatus(this);
  }
  // Runs backwards because deleting a row shifts those after it: with row 2 gone, the old row 3
  // would be skipped by a forward loop.
  for (int i = topLevelItemCount() - 1; i >= 0; --i)
    if (removed.contains(topLevelItem(i)->text(0))) delete topLevelItem(i);
  setUpdatesEnabled(true);
  // The server's page has the last word on what is left. A successful reload normally fires no
  // status, so the message of the last deletion stays in view.
  Reload();
}

void TOxel3ListView::mousePressEvent(QMouseEvent* event) {
  // A right click on a row makes it the sole selection, so a command that follows acts on the row
  // under the pointer. On empty space the selection stays as it was. The base class doesn't see
  // this press.
  if (event->button() == Qt::RightButton && rightMouseSelect_) {
    if (QTreeWidgetItem* row = itemAt(event->position().toPoint())) {
      clearSelection();
      setCurrentItem(row);
      row->setSelected(true);
    }
    if (OnClick) OnClick(this);
    return;
  }
  QTreeWidget::mousePressEvent(event);
  if (OnClick) OnClick(this);
}

void TOxel3ListView::keyPressEvent(QKeyEvent* event) {
  // DeleteSelected doesn't look at readOnly_ itself, so that check is made here. Delete with a
  // modifier, or while a caption is being edited, goes on to the base class.
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && !readOnly_ &&
      state() != QAbstractItemView::EditingState) {
    DeleteSelected();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void TOxel3ListView::keyReleaseEvent(QKeyEvent* event) {
  // The base class goes first, so OnKeyUp sees the list after the key has been handled.
  QTreeWidget::keyReleaseEvent(event);
  if (OnKeyUp) OnKeyUp(this);
}
