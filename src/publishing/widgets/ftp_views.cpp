/*
 * Shows one folder of an FTP server as a list, with a bar that reports transfers and a box that
 * gives the path. The bar creates the connection; the list reaches it through its linked bar, and
 * the box through the list. A folder change goes through SetDirectory, which moves the connection
 * and then has Reload list the folder and refill the box. The model behind both views repeats
 * rows_ in the same order, so one row number serves for both and a change to rows_ must reach the
 * model too. NeedsFullReload marks a folder to be read afresh; session_ is the log-in the shown
 * one belongs to.
 */
#include "publishing/widgets/ftp_views.h"

#include "foundation/messages_and_shell.h"
#include "publishing/ftp_connection.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

constexpr int BarHeight = 25;
// Also the unit of the bar's layout: placeParts gives the gauge the second and third widths and
// starts the status text after them.
constexpr int ButtonWidth = 40;

// Integer division keeps the first digit of the reply: 226 gives 2 and passes, while 550 gives 5
// and the client's own 0 and -1 give 0.
bool isOk(int reply) { return reply / 100 == 2; }

// The three type texts are data as well as display: sorting, opening and deleting compare them,
// and the publishing dialog compares the same literals, so a translated text would change
// behaviour.
const QString& typeDirectory() {
  static const QString text = QStringLiteral("Directory");
  return text;
}
const QString& typeFile() {
  static const QString text = QStringLiteral("File");
  return text;
}
const QString& typeLink() {
  static const QString text = QStringLiteral("Link");
  return text;
}

// "Directory" before "File" before "Link": by character codes, as the type
// texts happen to sort that way.
int compareText(const QString& a, const QString& b) {
  // Case counts: "Zeta" comes before "alpha", since capitals have the lower codes.
  const int c = QString::compare(a, b, Qt::CaseSensitive);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QString extensionOf(const QString& name) {
  // The last dot decides and stays in the result: "a.tar.gz" gives ".gz", ".htaccess" gives the
  // whole name, and "README" gives an empty text, which sorts first.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

// The stored date-time of a listing entry (days since 30 December 1899) as
// local time; invalid for 0, the empty record's date.
QDateTime delphiDateTime(double days) {
  if (days == 0) return QDateTime();
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  // The cast drops the fraction, so half a millisecond is added away from zero to round to the
  // nearest one. For example, 1.5 days is 129,600,000 ms, noon on 31 December 1899.
  return base.addMSecs(static_cast<qint64>(days * 86400000.0 + (days >= 0 ? 0.5 : -0.5)));
}

} // namespace

// --- the transfer bar ------------------------------------------------------------------------

TQoFtpTxRxBar::TQoFtpTxRxBar(QWidget* parent) : TXPPanel(parent) {
  setFixedHeight(BarHeight);
  setFrameShape(QFrame::NoFrame);
  StopButton = new TXPspeedButton(this);
  StopButton->setObjectName(QStringLiteral("StopButton"));
  StopButton->setText(QStringLiteral("Stop! "));
  StopButton->setAutoRaise(true);
  StopButton->setCursor(Qt::PointingHandCursor);
  StopButton->hide();
  connect(StopButton, &QToolButton::clicked, this, [this] { StopClick(); });

  Comm = new TQoFtpComm(this);
  Comm->SetBar(this);

  Gauge = new QProgressBar(this);
  Gauge->setObjectName(QStringLiteral("Gauge"));
  Gauge->setRange(0, 100);
  Gauge->setTextVisible(false);
  Gauge->hide();

  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));

  timer_ = new QTimer(this);
  timer_->setInterval(150);
  connect(timer_, &QTimer::timeout, this, [this] { TimerTick(); });
  // Positions the button, the gauge and the label, so all three must exist by now.
  placeParts();
}

TQoFtpTxRxBar::~TQoFtpTxRxBar() {
  // Stopped first, so that no tick reads the connection while the bar is being taken apart.
  timer_->stop();
  // The connection reaches the bar while it runs; it goes first.
  Comm->SetBar(nullptr);
}

// At the fixed height of 25 the button takes x 0 to 40, the gauge starts at 48 with a size of 64
// by 17, and the text starts at 120. The lower bound of 1 keeps the sizes positive when the bar is
// narrower than that.
void TQoFtpTxRxBar::placeParts() {
  const int h = height();
  StopButton->setGeometry(0, 0, ButtonWidth, h);
  Gauge->setGeometry(ButtonWidth + 8, 4, 2 * ButtonWidth - 16, std::max(1, h - 8));
  StatusLabel->setGeometry(3 * ButtonWidth, 4, std::max(1, width() - 3 * ButtonWidth), std::max(1, h - 4));
}

void TQoFtpTxRxBar::resizeEvent(QResizeEvent* event) {
  TXPPanel::resizeEvent(event);
  placeParts();
}

void TQoFtpTxRxBar::ShowTransfer() {
  show();
  StopButton->show();
  Gauge->show();
  StatusLabel->clear();
  timer_->start();
  // TimerTick leaves the gauge alone while the total is unknown, so without this the fill of the
  // previous transfer would stay on show.
  Gauge->setValue(0);
}

void TQoFtpTxRxBar::HideTransfer() {
  StopButton->hide();
  Gauge->hide();
  timer_->stop();
  // The closing status stays readable after the button and the gauge have gone; the next
  // ShowTransfer clears it.
  StatusLabel->setText(Comm->StatusText());
}

void TQoFtpTxRxBar::StopClick() {
  // The abort comes before the hook, so a handler already runs with the transfer told to stop.
  Comm->Abort();
  if (OnStopClick) OnStopClick(this);
}

void TQoFtpTxRxBar::TimerTick() {
  QString caption = StopButton->text();
  // Turns the caption by one character: "Stop! " becomes "top! S", and after six ticks of 150 ms
  // it reads as before. The closing space keeps the turns apart.
  if (caption.size() > 1) caption = caption.mid(1) + caption.at(0);
  StopButton->setText(caption);
  if (Comm->BytesTotal() <= 0) {
    StatusLabel->setText(Comm->StatusText());
  } else {
    StatusLabel->clear();
    // The count may pass a total that was given too low; the clamp keeps the percentage between 0
    // and 100. With 50 of 200 bytes done the gauge shows 25. The product is 64-bit, so large files
    // do not overflow it.
    const qint64 done = std::clamp<qint64>(Comm->BytesDone(), 0, Comm->BytesTotal());
    Gauge->setValue(static_cast<int>(done * 100 / Comm->BytesTotal()));
  }
  // Painted at once instead of waiting for the event loop to get round to it.
  StatusLabel->repaint();
  Gauge->repaint();
}

// --- the remote list -------------------------------------------------------------------------

TQoFTPlistView::TQoFTPlistView(QWidget* parent) : QWidget(parent) {
  GetShellImageLists(smallImages_, largeImages_, this);
  // The column numbers double as the sort keys of CompareItems, so the two must keep the same
  // order.
  model_ = new QStandardItemModel(0, 4, this);
  model_->setHorizontalHeaderLabels(
      {QStringLiteral("Nome"), QStringLiteral("Dimensione"), QStringLiteral("Tipo"), QStringLiteral("Modificato")});
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  reportView_ = new QTreeView(this);
  reportView_->setObjectName(QStringLiteral("ReportView"));
  reportView_->setRootIsDecorated(false);
  reportView_->setUniformRowHeights(true);
  reportView_->setModel(model_);
  // The view must not sort by itself: it would reorder the model and leave rows_ behind, and row
  // numbers would then point at the wrong entries. Header clicks go to ColumnClicked instead.
  reportView_->setSortingEnabled(false);
  reportView_->header()->setSectionsClickable(true);
  reportView_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // No click or key opens an editor; a rename starts from RenameSelected, which calls edit()
  // itself.
  reportView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(reportView_->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClicked(column); });
  iconView_ = new QListView(this);
  iconView_->setObjectName(QStringLiteral("IconView"));
  iconView_->setModel(model_);
  // Both views share one selection, so the selected rows survive a change of style and ItemIndex
  // may ask the report view whichever is shown. It comes after setModel, which gives a view a new
  // selection model.
  iconView_->setSelectionModel(reportView_->selectionModel());
  iconView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stack_->addWidget(reportView_);
  stack_->addWidget(iconView_);
  // The filter goes on the view for its keys and on the viewport for the mouse, since Qt delivers
  // the two to different widgets.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(reportView_), static_cast<QAbstractItemView*>(iconView_)}) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { DoubleClick(); });
  }
  // The editor's text is committed to the model before it closes, so the item holds the new name
  // here. After Escape it still holds the old one, and EndRename then sends nothing.
  connect(reportView_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint) {
            if (editingRow_ < 0) return;
            const int row = editingRow_;
            EndRename(row, model_->item(row, 0)->text());
          });
  // Each view has its own delegate, so a rename in the icon view is heard through this one.
  connect(iconView_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint) {
            if (editingRow_ < 0) return;
            const int row = editingRow_;
            EndRename(row, model_->item(row, 0)->text());
          });
  for (int c = 0; c < 4; ++c) reportView_->resizeColumnToContents(c);
  SetViewStyle(vsReport);
}

TQoFTPlistView::~TQoFTPlistView() = default;

TQoFtpComm* TQoFTPlistView::Comm() const { return linkedBar_ ? linkedBar_->Comm : nullptr; }

// Also false when no bar is linked, so callers that pass this test may use Comm() without a null
// check.
bool TQoFTPlistView::ConnectionIdle() const {
  TQoFtpComm* comm = Comm();
  return comm && !comm->Busy();
}

// An empty text is passed on as well: that is how a reload or a deletion without refusals takes
// down an earlier message.
void TQoFTPlistView::fireStatus(const QString& text) {
  statusText_ = text;
  if (OnStatus) OnStatus(this, statusText_);
}

// Moves the connection to a folder and shows it. The rows are read again when the server accepts
// the change or when NeedsFullReload is set; asking for the folder already shown costs no traffic.
// OnDirectoryChange fires after a refusal too.
void TQoFTPlistView::SetDirectory(const QString& value) {
  TQoFtpComm* comm = Comm();
  if (!comm) return;
  bool changed = false;
  // The server's word on a folder it would not open: the list goes on
  // showing another folder, and the author must know it is not the one asked.
  QString refusal;
  const bool asked = value != directory_;
  if (asked) {
    // Folders are kept with a closing "/", since paths are built by appending a name: "/www"
    // becomes "/www/", and an empty value means "/".
    QString d = value.isEmpty() ? QStringLiteral("/") : value;
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    const QString old = directory_;
    directory_ = d;
    const int reply = comm->ChangeDir(d);
    changed = isOk(reply);
    // The folder now belongs to this session, so the Reload below does not enter it a second time.
    if (changed) session_ = comm->Sessions();
    else directory_ = old;
    // 0: the author stopped it, and knows.
    if (!changed && reply != 0) refusal = comm->StatusText();
  }
  if (changed || NeedsFullReload) {
    // Emptied so that nothing of an unread folder is kept: Reload takes the name from the
    // connection.
    if (NeedsFullReload) directory_.clear();
    if (asked && !changed && !comm->Client()->IsConnected()) {
      // The change found no session and could not open one (refused,
      // no server, stopped): a reload would only log in once more, with
      // the same name and password, a second refusal the server counts.
      // What a failed reload leaves is shown instead.
      if (linkedCombo_) linkedCombo_->ShowHostOnly(comm->Client()->HostName());
      // NeedsFullReload stays set here, so a later request for "/" still reads the server although
      // the text equals directory_.
      directory_ = QStringLiteral("/");
      clearRows();
    } else {
      Reload();
    }
  }
  // Must follow the reload, which ends by sending an empty status and would wipe the refusal.
  if (!refusal.isEmpty()) fireStatus(refusal);
  if (OnDirectoryChange) OnDirectoryChange(this);
}

// Reads the folder again, in four steps: connect if there is no session, enter the shown folder
// again if the session is a new one, ask the server where it stands, then list that. With no bar
// or no host name nothing happens.
void TQoFTPlistView::Reload() {
  TQoFtpComm* comm = Comm();
  if (!comm || comm->Client()->HostName().isEmpty()) return;
  // The folder the list shows, entered in an earlier session.
  const QString shown = NeedsFullReload ? QString() : directory_;
  if (!comm->Client()->IsConnected()) {
    if (linkedCombo_) linkedCombo_->ShowHostOnly(comm->Client()->HostName());
    directory_ = QStringLiteral("/");
    if (!isOk(comm->Connect())) {
      // The rows of a server left behind (another configuration, a closed
      // connection) are not this one's folder: the box shows only the host,
      // and the list no folder.
      clearRows();
      // The "/" set above is only a placeholder. The flag tells the publishing dialog not to take
      // it for a folder that was read, and to enter the configured one before it uploads.
      if (!shown.isEmpty()) NeedsFullReload = 1;
      return;
    }
  }
  if (!shown.isEmpty() && comm->Sessions() != session_) {
    // The session the folder was entered in has gone (the server closed it,
    // the author stopped a transfer, a publication opened another): the new
    // one starts in the log-in folder, and listing that in place of the
    // folder shown would send the next publication there. The folder is
    // entered again; when the new session refuses it, the list shows the
    // server's folder, as always.
    comm->ChangeDir(shown);
  }
  // The connection's own answer replaces the name asked for, as a refused change leaves the
  // session elsewhere. LastReply must be read before another command is sent.
  directory_ = comm->CurrentDir();
  bool show = isOk(comm->LastReply());
  if (show) {
    // The box builds its entries from Directory(), so directory_ has to be set first.
    if (linkedCombo_) linkedCombo_->Refill();
  } else {
    directory_.clear();
  }
  // The second way of listing is tried only when the first fails. If both fail the old rows go, as
  // they may belong to another folder.
  if (!isOk(comm->ListCurrent(QString())) && !isOk(comm->RelistFolder(directory_))) {
    clearRows();
    show = false;
  }
  if (show) {
    clearRows();
    // Cleared once both the folder's name and its listing have come. The session number is what a
    // later Reload compares to see whether the folder has to be entered again.
    NeedsFullReload = 0;
    session_ = comm->Sessions();
    filling_ = true;
    T_Filedata entry;
    // The listing is drawn from the client entry by entry, and a record of kind 0 ends it.
    for (comm->Client()->NextEntry(entry); entry.Kind != 0; comm->Client()->NextEntry(entry)) {
      FtpListRow row;
      row.Caption = entry.Name;
      // A size of 0 is left blank, as is an unknown one. CompareItems counts the blank as 0, and a
      // download of such a file falls back on the configured limit.
      row.Size = entry.Size > 0 ? QString::number(entry.Size) : QString();
      row.Type = entry.Kind == 1 ? typeDirectory() : entry.Kind == 3 ? typeLink() : typeFile();
      row.Date = DateText(delphiDateTime(entry.Date));
      row.ImageIndex = 1;
      if (entry.Kind == 1 || entry.Kind == 3) row.ImageIndex = FolderIconIndex();
      else if (entry.Name.contains(QLatin1Char('.'))) row.ImageIndex = ShellIconIndex(entry.Name);
      rows_.push_back(row);
    }
    filling_ = false;
    // Up to here the new rows are in rows_ alone; sorting also rebuilds the model, so it is needed
    // even for a listing that came in order.
    sortRows(static_cast<int>(sortType_));
  }
  if (OnReload) OnReload(this);
  fireStatus(QString());
}

void TQoFTPlistView::Disconnect() {
  directory_.clear();
  NeedsFullReload = 1;
  // No folder is shown without a session: rows left standing would be
  // taken for the folder of whichever server comes next.
  clearRows();
  if (linkedCombo_) linkedCombo_->clear();
  TQoFtpComm* comm = Comm();
  if (!comm) return;
  // Ends whatever transfer is running before the session is closed.
  comm->Abort();
  comm->Quit();
}

// From "/a/b/" the closing slash is dropped and the text cut after the last one left, giving
// "/a/"; "/a/" gives "/". An unknown, empty folder leads to "/" as well.
void TQoFTPlistView::GoUp() {
  if (!ConnectionIdle() || directory_ == QLatin1String("/")) return;
  QString d = directory_;
  if (d.endsWith(QLatin1Char('/'))) d.chop(1);
  const int slash = d.lastIndexOf(QLatin1Char('/'));
  SetDirectory(slash < 0 ? QStringLiteral("/") : d.left(slash + 1));
}

void TQoFTPlistView::OpenSelected() {
  if (!ConnectionIdle() || directory_ == QLatin1String("/")) return;
  DoubleClick();
}

void TQoFTPlistView::DoubleClick() {
  const int row = ItemIndex();
  if (row < 0 || !ConnectionIdle()) return;
  const FtpListRow& item = rows_[static_cast<std::size_t>(row)];
  // A copy, because SetDirectory refills rows_ and the reference to the row is no longer valid
  // after that.
  QString name = item.Caption;
  if (item.Type == typeLink()) {
    // A link is listed with its target: "site -> /var/www" opens "site". The server then decides
    // whether it leads to a folder.
    const int arrow = name.indexOf(QStringLiteral(" ->"));
    if (arrow >= 0) name = name.left(arrow);
  } else if (item.Type != typeDirectory()) {
    return;
  }
  SetDirectory(directory_ + name + QLatin1Char('/'));
}

// Creates the folder and adds its row without listing again, then opens the name for editing.
// Returns the server's reply, or -1 when there is no bar or the connection is busy.
int TQoFTPlistView::MakeDir(const QString& name) {
  TQoFtpComm* comm = Comm();
  if (!comm || comm->Busy()) return -1;
  const int reply = comm->MakeDir(directory_ + name);
  if (!isOk(reply)) return reply;
  FtpListRow row;
  row.Caption = name;
  row.Type = typeDirectory();
  row.Date = DateText(QDateTime::currentDateTime());
  row.ImageIndex = FolderIconIndex();
  rows_.push_back(row);
  sortRows(static_cast<int>(sortType_));
  // Sorting has moved the new row, so it is looked up by name and type; a file may bear the same
  // caption in another row.
  for (int i = 0; i < ItemCount(); ++i) {
    if (rows_[static_cast<std::size_t>(i)].Caption == name &&
        rows_[static_cast<std::size_t>(i)].Type == typeDirectory()) {
      SetItemIndex(i);
      RenameSelected();
      break;
    }
  }
  return reply;
}

void TQoFTPlistView::DeleteSelected() {
  TQoFtpComm* comm = Comm();
  if (!comm || comm->Busy()) return;
  std::vector<int> gone;
  // The first entry the server would not delete, and why: with several
  // selected, the bar shows only the last reply, often a success.
  QString refusal;
  // Rows are only noted here and erased after the loop: erasing at once would shift the numbers
  // still to come.
  for (int row : SelectedItems()) {
    const FtpListRow& item = rows_[static_cast<std::size_t>(row)];
    const QString path = directory_ + item.Caption;
    const int reply = item.Type == typeFile() ? comm->DeleteFile(path) : comm->RemoveDir(path);
    if (isOk(reply)) gone.push_back(row);
    else if (refusal.isEmpty() && reply != 0)
      refusal = QStringLiteral("Impossibile eliminare \"%1\": %2").arg(item.Caption, comm->StatusText());
  }
  // From the highest row down, so that an erasure leaves the lower numbers valid: with rows 1 and
  // 3 gone, 3 is erased first and 1 still means the same entry.
  std::sort(gone.rbegin(), gone.rend());
  for (int row : gone) rows_.erase(rows_.begin() + row);
  if (!gone.empty()) rebuildModel();
  fireStatus(refusal);
}

void TQoFTPlistView::RenameSelected() {
  const int row = ItemIndex();
  if (row < 0 || ReadOnly) return;
  // Both fields are set before the editor opens, since its closing is what leads to EndRename. The
  // old name is kept apart because the editor overwrites the item's text.
  editingRow_ = row;
  editingOld_ = rows_[static_cast<std::size_t>(row)].Caption;
  QStandardItem* item = model_->item(row, 0);
  // Items are read-only by default and edit() needs an editable one; EndRename takes the right
  // away again.
  item->setEditable(true);
  CurrentView()->edit(model_->index(row, 0));
}

void TQoFTPlistView::EndRename(int row, const QString& newText) {
  if (row != editingRow_) return;
  // Closed before anything else, so a second closing signal finds no rename under way.
  editingRow_ = -1;
  if (row < 0 || row >= ItemCount()) return;
  QStandardItem* item = model_->item(row, 0);
  item->setEditable(false);
  const QString old = editingOld_;
  // Covers a cancelled edit as well as an emptied name; the old text goes back and the server is
  // not asked.
  if (ReadOnly || newText == old || newText.isEmpty()) {
    item->setText(old);
    return;
  }
  // Servers rename over an entry of the new name without a word (the file
  // there is lost): a name the folder already lists is refused here.
  for (int other = 0; other < ItemCount(); ++other) {
    if (other != row && rows_[static_cast<std::size_t>(other)].Caption == newText) {
      item->setText(old);
      fireStatus(
          QStringLiteral("Impossibile rinominare \"%1\": \"%2\" esiste già in questa cartella").arg(old, newText));
      return;
    }
  }
  TQoFtpComm* comm = Comm();
  int reply = -1;
  // Without a free connection the reply stays -1, which is treated like a refusal and restores the
  // old name.
  if (comm && !comm->Busy()) reply = comm->Rename(directory_ + old, directory_ + newText);
  if (isOk(reply)) {
    // rows_ and the item are changed together, without a new sort: the row keeps its place until
    // the next one.
    rows_[static_cast<std::size_t>(row)].Caption = newText;
    item->setText(newText);
  } else {
    item->setText(old);
  }
}

// The order chosen by a click is not stored in sortType_, so the next Reload returns to the
// configured one.
void TQoFTPlistView::ColumnClicked(int column) { sortRows(column); }

void TQoFTPlistView::SortByKey(int key) { sortRows(key); }

void TQoFTPlistView::SetFileSortType(TFtpFileSortType value) {
  if (value == sortType_) return;
  sortType_ = value;
  sortRows(static_cast<int>(value));
}

// The type outranks the key, so folders stay ahead of files whichever column is chosen.
int TQoFTPlistView::CompareItems(const FtpListRow& a, const FtpListRow& b, int key) {
  const int byType = compareText(a.Type, b.Type);
  if (byType != 0) return byType;
  switch (key) {
    case 0: return compareText(a.Caption, b.Caption);
    case 1: {
      // The leading zero turns a blank size into 0 and leaves others as they are: "1500" is read
      // as "01500", still 1500. Compared as texts, "900" would follow "1500".
      const qint64 x = (QLatin1Char('0') + a.Size).toLongLong();
      const qint64 y = (QLatin1Char('0') + b.Size).toLongLong();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2: {
      // Equal extensions fall back on the name: "b.css" comes before "a.html", and "a.html" before
      // "c.html".
      const int byExt = compareText(extensionOf(a.Caption), extensionOf(b.Caption));
      return byExt != 0 ? byExt : compareText(a.Caption, b.Caption);
    }
    case 3: {
      // Newer first; a text that does not convert counts as older than any
      // date, and two such rows keep their order.
      const QDateTime x = QDateTime::fromString(a.Date, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
      const QDateTime y = QDateTime::fromString(b.Date, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
      if (!x.isValid() && !y.isValid()) return 0;
      if (!x.isValid()) return 1;
      if (!y.isValid()) return -1;
      return x > y ? -1 : x < y ? 1 : 0;
    }
    default: return 0;
  }
}

void TQoFTPlistView::sortRows(int key) {
  // Stable, so rows that tie keep their former order: entries sorted by name and then by size stay
  // in name order where the sizes agree.
  std::stable_sort(rows_.begin(), rows_.end(),
                   [key](const FtpListRow& a, const FtpListRow& b) { return CompareItems(a, b, key) < 0; });
  rebuildModel();
}

QString TQoFTPlistView::DateText(const QDateTime& time) {
  // CompareItems parses this text back with the same pattern; if one changes, so must the other,
  // or every date counts as invalid.
  return time.isValid() ? time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString TQoFTPlistView::SelectedType() const {
  const int row = ItemIndex();
  return row < 0 ? QString() : rows_[static_cast<std::size_t>(row)].Type;
}

QString TQoFTPlistView::ItemFileName(int row) const {
  if (row < 0 || row >= ItemCount()) return QString();
  const FtpListRow& item = rows_[static_cast<std::size_t>(row)];
  // Folders and links give an empty name, which the download loop skips.
  return item.Type == typeFile() ? item.Caption : QString();
}

// Looks only through the rows on show and puts "/" before the name, so the result is a true path
// only while the list shows the root.
QString TQoFTPlistView::FindFolder(const QString& name) const {
  for (const FtpListRow& row : rows_)
    if (row.Type == typeDirectory() && row.Caption == name) return QLatin1Char('/') + name;
  return QString();
}

void TQoFTPlistView::clearRows() {
  rows_.clear();
  // Drops a rename in progress, as its row is about to go; a late closing signal is then ignored.
  editingRow_ = -1;
  model_->removeRows(0, model_->rowCount());
}

void TQoFTPlistView::rebuildModel() {
  const int selected = ItemIndex();
  // Read from the model, which still has the old order here, while rows_ has already been sorted
  // or shortened and may hold another entry at this number.
  const QString selectedCaption = selected >= 0 && selected < model_->rowCount() ? model_->item(selected, 0)->text() : QString();
  model_->removeRows(0, model_->rowCount());
  for (const FtpListRow& row : rows_) {
    auto* name = new QStandardItem(smallImages_->icon(row.ImageIndex), row.Caption);
    name->setEditable(false);
    QList<QStandardItem*> items{name, new QStandardItem(row.Size), new QStandardItem(row.Type),
                                new QStandardItem(row.Date)};
    for (int c = 1; c < 4; ++c) items[c]->setEditable(false);
    model_->appendRow(items);
  }
  for (int c = 0; c < 4; ++c) reportView_->resizeColumnToContents(c);
  // The selection returns by name, as the row may have moved. One row is restored, even if several
  // were selected, and none if the entry is gone.
  if (!selectedCaption.isEmpty())
    for (int i = 0; i < ItemCount(); ++i)
      if (rows_[static_cast<std::size_t>(i)].Caption == selectedCaption) {
        SetItemIndex(i);
        break;
      }
}

int TQoFTPlistView::ItemIndex() const {
  const QModelIndex current = reportView_->selectionModel()->currentIndex();
  // The current row can be left unselected, for instance after clearSelection; the first selected
  // row then counts, or -1 when there is none.
  if (!current.isValid() || !reportView_->selectionModel()->isRowSelected(current.row(), QModelIndex())) {
    const QModelIndexList rows = reportView_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }
  return current.row();
}

void TQoFTPlistView::SetItemIndex(int row) {
  auto* selection = reportView_->selectionModel();
  if (row < 0 || row >= model_->rowCount()) {
    selection->clearSelection();
    return;
  }
  selection->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> TQoFTPlistView::SelectedItems() const {
  std::vector<int> result;
  for (const QModelIndex& index : reportView_->selectionModel()->selectedRows()) result.push_back(index.row());
  // Qt gives the selected rows in no promised order; callers get them ascending.
  std::sort(result.begin(), result.end());
  return result;
}

void TQoFTPlistView::SetMultiSelect(bool on) {
  const auto mode = on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  reportView_->setSelectionMode(mode);
  iconView_->setSelectionMode(mode);
}

void TQoFTPlistView::SetViewStyle(TViewStyle style) {
  viewStyle_ = style;
  if (style == vsReport) {
    stack_->setCurrentWidget(reportView_);
    return;
  }
  iconView_->setViewMode(style == vsIcon ? QListView::IconMode : QListView::ListMode);
  // The list style fills columns from top to bottom, the two icon styles fill rows from left to
  // right.
  iconView_->setFlow(style == vsList ? QListView::TopToBottom : QListView::LeftToRight);
  iconView_->setWrapping(true);
  iconView_->setResizeMode(QListView::Adjust);
  const int size = style == vsIcon ? largeImages_->iconSize() : smallImages_->iconSize();
  iconView_->setIconSize(QSize(size, size));
  stack_->setCurrentWidget(iconView_);
}

QAbstractItemView* TQoFTPlistView::CurrentView() const {
  return viewStyle_ == vsReport ? static_cast<QAbstractItemView*>(reportView_) : iconView_;
}

int TQoFTPlistView::rowOfIndex(const QModelIndex& index) const { return index.isValid() ? index.row() : -1; }

bool TQoFTPlistView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // While a name is being edited Delete belongs to the text, so the entry on the server is left
    // alone.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && !ReadOnly && !IsEditing()) {
      DeleteSelected();
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonPress && RightMouseSelect) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      const int row = rowOfIndex(CurrentView()->indexAt(mouse->position().toPoint()));
      // Selects the row under the pointer before the view handles the press, which still goes on
      // to it.
      if (row >= 0) SetItemIndex(row);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- the path box ----------------------------------------------------------------------------

class TQoFTPComboBox::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(TQoFTPComboBox* box) : QStyledItemDelegate(box), box_(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty() || !box_->LinkedFTPList()) return;
    // In the open list each level is set 8 pixels further in: the host at 0, its first folder at
    // 8, the next at 16.
    const int indent = box_->DroppedDown() ? 8 * index.row() : 0;
    // Refill adds the folders from the host downwards, so the last entry is the current one and
    // gets the open folder icon.
    const int last = box_->count() - 1;
    const QIcon icon = QIcon::fromTheme(index.row() == last ? QStringLiteral("folder-open") : QStringLiteral("folder"),
                                        QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    icon.paint(painter, QRect(option.rect.left() + indent + 2, option.rect.top() + (option.rect.height() - 16) / 2, 16, 16),
               Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(indent + 20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Leaves room for the 16-pixel icon when the font is small.
    size.setHeight(std::max(size.height(), 20));
    return size;
  }

 private:
  TQoFTPComboBox* box_;
};

TQoFTPComboBox::TQoFTPComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new Delegate(this));
  // activated comes from a choice of the user, not from setCurrentIndex.
  connect(this, &QComboBox::activated, this, [this] { Change(); });
}

void TQoFTPComboBox::Refill() {
  if (!linkedList_ || !linkedList_->Comm()) return;
  Updating = 1;
  clear();
  // "/a/b/" splits into an empty part, "a", "b" and an empty part: the first becomes the host name
  // and the last is skipped, leaving three entries.
  const QStringList parts = linkedList_->Directory().split(QLatin1Char('/'));
  for (int i = 0; i < parts.size(); ++i) {
    if (i == 0) addItem(linkedList_->Comm()->Client()->HostName());
    else if (!parts[i].isEmpty()) addItem(parts[i]);
  }
  if (count() == 0) addItem(linkedList_->Comm()->Client()->HostName());
  setCurrentIndex(count() - 1);
  Updating = 0;
}

void TQoFTPComboBox::ShowHostOnly(const QString& host) {
  Updating = 1;
  clear();
  addItem(host);
  setCurrentIndex(0);
  Updating = 0;
}

void TQoFTPComboBox::Change() {
  if (Updating || !linkedList_ || droppedDown_ || currentIndex() < 0) return;
  const int index = currentIndex();
  const QString directory = linkedList_->Directory();
  // Up to and including the (index + 1)-th "/".
  int seen = 0;
  int cut = -1;
  for (int i = 0; i < directory.size(); ++i) {
    if (directory.at(i) != QLatin1Char('/')) continue;
    if (++seen == index + 1) {
      cut = i;
      break;
    }
  }
  // In "/a/b/" the entry at index 1 is "a": the second slash is at position 2, and the first three
  // characters give "/a/". Index 0, the host, gives "/".
  linkedList_->SetDirectory(cut < 0 ? directory : directory.left(cut + 1));
  // The change may have been refused or made no difference; the box is rebuilt so that it shows
  // the folder the list really holds.
  Refill();
}

void TQoFTPComboBox::showPopup() {
  // Set before the popup opens, so that its rows are indented from the first painting.
  droppedDown_ = true;
  QComboBox::showPopup();
}

void TQoFTPComboBox::hidePopup() {
  QComboBox::hidePopup();
  droppedDown_ = false;
}
