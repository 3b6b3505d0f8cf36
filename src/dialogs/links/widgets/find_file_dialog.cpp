/*
 * Builds a window that looks for files on a background thread and hands back the path the user
 * accepts. FormShow turns the mode's texts into the type list and button captions, and the folder
 * and filter handlers keep FindFile1 up to date as the standing settings. BCercaClick copies those
 * settings into a fresh finder for the worker, whose results return as queued calls that carry a
 * generation number. Selecting a row feeds preview, which reuses one private document and one
 * image control for each file. Closing by whatever button goes through done, which stops the timer
 * and the worker before the dialog ends.
 */
#include "dialogs/links/widgets/find_file_dialog.h"

#include "dialogs/links/widgets/link_target_helpers.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "foundation/absorbed_failure.h"
#include "foundation/find_file.h"
#include "foundation/picture_saving.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_image_control.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/form_layout.h"
#include "foundation/widgets/named_buttons.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct ModeTexts {
  const char* filter;
  const char* open;
  const char* close;
};

// By TFTrovaFile::Mode: the type list ("description|mask|...") and the
// captions of the two closing buttons. A mask names every extension it means:
// "*.htm" matches no "page.html" here, so the web pages' mask names both.
constexpr ModeTexts Modes[] = {
    {"documento Quillory (*.AEH)|*.AEH|Tutti i files (*.*)|*.*", "&Apri", "C&hiudi"},
    {"Immagini GIF|*.GIF|Immagini JPEG|*.JPG;*.JPEG|Immagini PNG|*.PNG|Immagini BMP|*.BMP|Immagini PCX|*.PCX|Immagini TIF|*.TIF|"
     "Immagini WMF|*.WMF|Immagini EMF|*.EMF|Tutti i files (*.*)|*.*",
     "&Ok", "&Annulla"},
    {"Librerie Prototipi (*.cus)|*.CUS|Ipertesti Quillory (*.aeh)|*.AEH", "&Ok", "&Annulla"},
    {"Html pages (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*", "&Ok", "&Annulla"},
};

// A mode outside 0 to 3 falls back to the first entry, so -1 or 4 gives the hypertext list instead
// of reading past the table.
const ModeTexts& modeTexts(int mode) { return Modes[mode >= 0 && mode < 4 ? mode : 0]; }

// Rows draw their path shortened, filled edge to edge, text at the top left.
class PathDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    // The row is painted by hand rather than by the style, so the selection colour covers the
    // whole rectangle and no focus frame is drawn.
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter->setFont(option.font);
    // The 2 pixels of left margin are the same 2 that sizeHint adds to the text width; change both
    // together or the end of the path is cut.
    const QRect text = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      TFTrovaFile::ShownPath(index.data(Qt::UserRole).toString()));
  }
  // As wide as the shortened path drawn, so that the list scrolls sideways only
  // as far as there is text to see.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width is measured on the same shortened text that paint draws, taken from the full path
    // in Qt::UserRole.
    const QString shown = TFTrovaFile::ShownPath(index.data(Qt::UserRole).toString());
    return {QFontMetrics(option.font).horizontalAdvance(shown) + 2, TFTrovaFile::ItemHeight};
  }
};

// A preview that cannot be read shows nothing and says nothing.
class QuietMessages {
 public:
  // Installing the quiet responder returns the one in force before, which is kept for the
  // destructor. While this object lives a question gets the cautious answer at once and no window
  // opens.
  QuietMessages()
      : previous_(platform::setMessageResponder(
            [](const platform::MessageBoxRequest& request) { return platform::cautiousAnswer(request.buttons); })) {}
  // Putting the responder back in the destructor covers the exception path of a failed load too.
  ~QuietMessages() { platform::setMessageResponder(previous_); }
  // A copy would put the old responder back a second time, possibly over one installed since, so
  // copying is ruled out.
  QuietMessages(const QuietMessages&) = delete;
  QuietMessages& operator=(const QuietMessages&) = delete;

 private:
  platform::MessageHandler previous_;
};

} // namespace

TFTrovaFile::TFTrovaFile(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Trova file"));

  FindFile1 = new TFindFile(this);
  FindFile1->setObjectName(QStringLiteral("FindFile1"));
  FindFile1->SetRecurse(true);
  FindFile1->SetFilter(QStringLiteral("*.*"));

  RBtutti = new QRadioButton(QStringLiteral("Cerca tutti i files di tipo:"), this);
  RBtutti->setObjectName(QStringLiteral("RBtutti"));
  RBtutti->setChecked(true);
  // Mode is still 0 while the constructor runs, so this list is provisional; FormShow fills it
  // again once the opener has set Mode.
  FilterComboBox1 = link_chooser::filterCombo(this, "FilterComboBox1", QString::fromUtf8(Modes[0].filter));
  RBuno = new QRadioButton(QStringLiteral("Cerca solo il file:"), this);
  RBuno->setObjectName(QStringLiteral("RBuno"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  KeepFieldWidth(Edit1);

  // Where to search: the folder box over the folders, and the subfolders box.
  auto* left = new QWidget;
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  QoFileComboBox1 = new TQoFileComboBox(left);
  QoFileComboBox1->setObjectName(QStringLiteral("QoFileComboBox1"));
  QoFileListView1 = new TQoFileListView(left);
  QoFileListView1->setObjectName(QStringLiteral("QoFileListView1"));
  // The folders only: the search, not the list, finds the files.
  QoFileListView1->SetOptions(flSeeDir | flSeeHidden | flSeeReadOnly);
  QoFileListView1->SetReadOnly(true);
  QoFileListView1->SetViewStyle(vsReport);
  QoFileComboBox1->SetLinkedFileList(QoFileListView1);
  CheckBox1 = new QCheckBox(QStringLiteral("cerca in tutte le sottodirectory"), left);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  lv->addWidget(QoFileComboBox1);
  lv->addWidget(QoFileListView1, 1);
  lv->addWidget(CheckBox1);
  left->setMinimumWidth(240);

  BCerca = QuietButton(this, "BCerca", QStringLiteral("&Cerca..."));
  BCerca->setDefault(true);
  // The tag is the search state itself: 0 idle, 1 running. Searching reads it and setRunning
  // writes it together with the caption.
  BCerca->setProperty("tag", 0);
  BApri = QuietButton(this, "BApri", QStringLiteral("&Apri"));
  BApri->setEnabled(false);
  BChiudi = QuietButton(this, "BChiudi", QStringLiteral("C&hiudi"));

  // The files found, in the middle.
  ListBox1 = new QListWidget;
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setUniformItemSizes(true);
  ListBox1->setItemDelegate(new PathDelegate(ListBox1));
  ListBox1->setMinimumWidth(200);

  // The preview of the file selected, framed so that its place shows while
  // it shows nothing.
  auto* right = new QFrame;
  right->setObjectName(QStringLiteral("PreviewPanel"));
  right->setFrameShape(QFrame::StyledPanel);
  auto* rv = new QVBoxLayout(right);
  LabelFN = new QLabel(right);
  LabelFN->setObjectName(QStringLiteral("LabelFN"));
  LabelFN->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A path is shown as written, whatever characters its names hold.
  LabelFN->setTextFormat(Qt::PlainText);
  // A long path is cut at the pane's edge rather than widening the window.
  LabelFN->setMinimumWidth(1);
  rv->addWidget(LabelFN);
  AEHset1 = aeh::MakeDocument();
  aeh::SetMaxCachedPictures(*AEHset1, 60);
  aeh::SetUndoDeep(*AEHset1, 10);
  InstallEditorViewFactories(*AEHset1);
  InsiemeCornici1 = link_chooser::makePreview(right, "InsiemeCornici1");
  // The frame set only borrows the document, which AEHset1 owns; the destructor has to undo this
  // link.
  InsiemeCornici1->SetLinkedAEHset(AEHset1.get());
  rv->addWidget(InsiemeCornici1, 1);
  // Nothing is previewed before a file is selected.
  InsiemeCornici1->hide();
  Image1 = new TAImage;
  Image1->setObjectName(QStringLiteral("Image1"));
  auto* scroll = new QScrollArea(right);
  scroll->setObjectName(QStringLiteral("Image1Area"));
  scroll->setWidget(Image1);
  scroll->setBackgroundRole(QPalette::Base);
  rv->addWidget(scroll, 1);
  // While both previews are hidden this spacer takes the free height, which keeps the path label
  // at the top of the pane.
  rv->addStretch(0);
  imageArea_ = scroll;
  imageArea_->hide();
  Image1->hide();
  right->setMinimumWidth(220);

  Splitter = new QSplitter(Qt::Horizontal, this);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setChildrenCollapsible(false);
  Splitter->addWidget(left);
  Splitter->addWidget(ListBox1);
  Splitter->addWidget(right);
  Splitter->setStretchFactor(0, 3);
  Splitter->setStretchFactor(1, 3);
  Splitter->setStretchFactor(2, 3);
  Splitter->setSizes({330, 300, 310});

  // What to search across the top, the panes below, the buttons at the foot.
  auto* layout = new QVBoxLayout(this);
  auto* what = new QGridLayout;
  what->addWidget(RBtutti, 0, 0);
  what->addWidget(FilterComboBox1, 0, 1);
  what->addWidget(RBuno, 1, 0);
  what->addWidget(Edit1, 1, 1);
  what->setColumnStretch(1, 1);
  layout->addLayout(what);
  layout->addWidget(Splitter, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {BCerca, BApri, BChiudi}) buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(960, 600);
  SetFormMinimumSize(this, QSize(720, 440));

  // Each FormShow starts this one-shot timer; 600 ms later the window is brought to the front and
  // the folder is read again from the list. FormClose stops it so that a closed dialog is not
  // raised.
  front_ = new QTimer(this);
  front_->setSingleShot(true);
  front_->setInterval(600);
  connect(front_, &QTimer::timeout, this, [this] {
    raise();
    activateWindow();
    DriveComboBox1Change();
  });

  connect(BCerca, &QPushButton::clicked, this, [this] { BCercaClick(); });
  connect(BApri, &QPushButton::clicked, this, [this] { BApriClick(); });
  connect(BChiudi, &QPushButton::clicked, this, [this] { BChiudiClick(); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
  connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this] { FilterChange(); });
  // The two radio buttons exclude each other, so choosing either one toggles RBtutti and this
  // single connection serves both.
  connect(RBtutti, &QRadioButton::toggled, this, [this] { FilterChange(); });
  connect(Edit1, &QLineEdit::editingFinished, this, [this] { FilterChange(); });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
  // A double click does what the open button does, and only while that button is enabled.
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
    if (BApri->isEnabled()) BApriClick();
  });
  QoFileComboBox1->OnChange = [this](QObject*) { DriveComboBox1Change(); };
  QoFileListView1->OnDirectoryChanged = [this](QObject*) { DriveComboBox1Change(); };

  // Placement and pane widths are restored last, over the default size and shares set above.
  RestoreFormPlacement(this, QStringLiteral("TFTrovaFile"), true);
  RestoreSplitterSizes(Splitter, QStringLiteral("TFTrovaFile"));
}

TFTrovaFile::~TFTrovaFile() {
  // The worker's results name this dialog: it ends before anything goes.
  stopWorker();
  // The child widgets are deleted by the base class after this body has run. Callbacks left in
  // place could then call into a dialog whose own part is already gone.
  QoFileComboBox1->OnChange = nullptr;
  QoFileListView1->OnDirectoryChanged = nullptr;
  // AEHset1 is released before the base class deletes the frame set, so the link is cut here, or
  // the frame set would hold a dangling document.
  InsiemeCornici1->SetLinkedAEHset(nullptr);
}

QString TFTrovaFile::ShownPath(const QString& path) {
  if (path.size() <= ShownPathLength) return path;
  // The start keeps the drive or root and the end keeps the file name. A path of 50 characters
  // becomes its first 3, three dots and its last 26, 32 in all; one of 30 is returned whole.
  return path.left(3) + QStringLiteral("...") + path.right(ShownPathLength - 4);
}

QString TFTrovaFile::ItemPath(int row) const {
  // A row outside the list gives a null item and so an empty path.
  const QListWidgetItem* item = ListBox1->item(row);
  return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFTrovaFile::PresetFile(const QString& fileName) {
  const QFileInfo info(fileName);
  RBuno->setChecked(true);
  Edit1->setText(info.fileName());
  // A bare name leaves the folder alone. "/home/docs/a.aeh" puts "a.aeh" in the field and starts
  // in "/home/docs"; if that folder does not exist, only the name is used.
  if (fileName.contains(QLatin1Char('/')) && info.dir().exists()) SetFolder(info.absolutePath());
  // Setting the field's text by code does not emit editingFinished, and the radio button changed
  // before the text did, so the filter is read again here.
  FilterChange();
}

void TFTrovaFile::SetFolder(const QString& folder) {
  presetFolder_ = folder;
  {
    // The guard makes DriveComboBox1Change return at once if the list reports the change while it
    // is being set; the single call after the block then does the work.
    folderGuard_ = true;
    QoFileListView1->SetDirectory(folder);
    folderGuard_ = false;
  }
  DriveComboBox1Change();
}

void TFTrovaFile::FormShow() {
  const ModeTexts& texts = modeTexts(Mode);
  {
    // Clearing and refilling would emit currentIndexChanged on a half-built list; the signals are
    // held back and FilterChange runs once afterwards.
    const QSignalBlocker quiet(FilterComboBox1);
    FilterComboBox1->clear();
    const QStringList parts = QString::fromUtf8(texts.filter).split(QLatin1Char('|'));
    // Descriptions and masks alternate, so each step takes two parts: the four parts of mode 0
    // give two entries, the first with "*.AEH" as its data. A last part without a partner would be
    // left out.
    for (int i = 0; i + 1 < parts.size(); i += 2) FilterComboBox1->addItem(parts[i], parts[i + 1]);
    FilterComboBox1->setCurrentIndex(0);
  }
  BApri->setText(QString::fromUtf8(texts.open));
  BChiudi->setText(QString::fromUtf8(texts.close));
  // This respects a file preset before showing: with RBuno checked the filter comes from Edit1,
  // which this method does not touch.
  FilterChange();
  // The dialog may be shown again, so the earlier choice is dropped and the open button waits for
  // a new selection.
  FileName.clear();
  ListBox1->setCurrentRow(-1);
  ListBox1->clearSelection();
  BApri->setEnabled(false);
  if (!Searching()) BCerca->setProperty("tag", 0);
  FindFile1->SetRecurse(CheckBox1->isChecked());
  if (QoFileListView1->Directory().isEmpty()) SetFolder(presetFolder_.isEmpty() ? QDir::homePath() : presetFolder_);
  front_->start();
}

void TFTrovaFile::DriveComboBox1Change() {
  if (folderGuard_) return;
  // The folder is read back from the list, so the search goes where the list actually stands and
  // not where a caller asked it to go.
  QString folder = QoFileListView1->Directory();
  if (folder.isEmpty()) {
    // The Computer view is no folder: the home folder stands in for it.
    folder = QDir::homePath();
    folderGuard_ = true;
    QoFileListView1->SetDirectory(folder);
    folderGuard_ = false;
  }
  FindFile1->SetDirectory(folder);
}

void TFTrovaFile::FilterChange() {
  // Only FindFile1 changes here; a search already running keeps the filter it was started with.
  if (RBtutti->isChecked()) FindFile1->SetFilter(FilterComboBox1->currentData().toString());
  else FindFile1->SetFilter(Edit1->text().trimmed());
}

void TFTrovaFile::CheckBox1Click() { FindFile1->SetRecurse(CheckBox1->isChecked()); }

bool TFTrovaFile::Searching() const { return BCerca->property("tag").toInt() == 1; }

void TFTrovaFile::setRunning(bool running) {
  BCerca->setProperty("tag", running ? 1 : 0);
  BCerca->setText(running ? QStringLiteral("&Interrompi") : QStringLiteral("&Cerca..."));
}

void TFTrovaFile::BCercaClick() {
  if (Searching()) {
    // This blocks the dialog's thread until the worker has ended. The generation stays the same,
    // so paths still queued are added afterwards.
    stopWorker();
    ListBox1Click();
    setRunning(false);
    return;
  }
  setRunning(true);
  ListBox1->clear();
  // Folder and filter are read once more before the start, because a change in the window may not
  // have reached FindFile1 through a signal.
  DriveComboBox1Change();
  FilterChange();
  startWorker();
}

void TFTrovaFile::startWorker() {
  stopWorker();
  // The number is raised only after the old worker has been joined. Calls it left in the queue
  // carry the lower number and are ignored when they arrive.
  const std::uint64_t generation = ++generation_;
  // The worker searches with its own copy of the settings: the dialog may
  // change FindFile1 while it runs.
  auto find = std::make_shared<TFindFile>();
  find->SetDirectory(FindFile1->Directory());
  find->SetFilter(FindFile1->Filter());
  find->SetRecurse(FindFile1->Recurse());
  find->SetAttributes(FindFile1->Attributes());
  // This runs in the worker's thread, where widgets must not be touched. Path and generation are
  // captured by value and the row is added later, in the dialog's thread.
  find->OnFind = [this, generation](QObject*, const QString& path) {
    QMetaObject::invokeMethod(
        this, [this, generation, path] { WinThreadFindSafeExecCode(generation, path); }, Qt::QueuedConnection);
  };
  // Both the dialog and the thread's function hold the finder, so Stop can be called on it for as
  // long as the worker runs.
  running_ = find;
  worker_.reset(QThread::create([find] {
    // An exception leaving the thread's function would end the whole program. Caught here, it lets
    // the thread finish normally and the button return to idle.
    try {
      find->Execute();
    } catch (...) {
      absorbFailure("a search that fails ends with what it found");
    }
  }));
  // Connected before the start so that a very short search is not missed. The end is queued behind
  // the paths already posted, so the list is complete when it is handled.
  connect(worker_.get(), &QThread::finished, this, [this, generation] { WinThreadFindThreadTerminate(generation); },
          Qt::QueuedConnection);
  worker_->start();
}

void TFTrovaFile::stopWorker() {
  // A worker that ended by itself is still held until the next call here; for it the wait returns
  // at once and only the cleanup remains.
  if (!worker_) return;
  if (running_) running_->Stop();
  // The thread must have ended before its object is deleted, so the order is stop, wait, release.
  worker_->wait();
  worker_.reset();
  running_.reset();
}

void TFTrovaFile::WaitForSearch() {
  if (worker_) worker_->wait();
  // The joined worker's calls are still queued; delivering them here means the rows and the end of
  // the search are in place on return, without an event loop.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TFTrovaFile::WinThreadFindSafeExecCode(std::uint64_t generation, const QString& path) {
  // What an earlier search posted after a new one started is not for this list.
  if (generation != generation_) return;
  auto* item = new QListWidgetItem(path);
  item->setData(Qt::UserRole, path);
  item->setToolTip(path);
  ListBox1->addItem(item);
}

void TFTrovaFile::WinThreadFindThreadTerminate(std::uint64_t generation) {
  // Without this test the late end of an old search would set the button back to idle while a new
  // one is running.
  if (generation != generation_) return;
  ListBox1Click();
  setRunning(false);
}

void TFTrovaFile::ListBox1Click() {
  const QListWidgetItem* item = ListBox1->currentItem();
  // A current row need not be a selected one, so both are checked before the button is enabled.
  if (!item || !item->isSelected()) {
    BApri->setEnabled(false);
    return;
  }
  BApri->setEnabled(true);
  preview(item->data(Qt::UserRole).toString());
}

void TFTrovaFile::preview(const QString& path) {
  // The page is closed first, so the frame set is not showing content that the next line empties.
  InsiemeCornici1->ClosePage();
  aeh::New(*AEHset1);
  LabelFN->setText(path);
  const QString ext = QFileInfo(path).suffix().toUpper();
  // The picture shows in its scroll area; both go together.
  auto showImage = [this](bool on) {
    Image1->setVisible(on);
    imageArea_->setVisible(on);
    // The empty name takes the previous picture out of the control, so it does not come back with
    // the next one shown.
    if (!on) Image1->SetImageNameL(QString());
  };
  if (ext == QLatin1String("AEH")) {
    showImage(false);
    InsiemeCornici1->show();
    const QuietMessages quiet;
    try {
      // When loading answers false the frame set stays visible but without a page.
      if (aeh::LoadFromFile(*AEHset1, path)) InsiemeCornici1->ShowCoverPage();
    } catch (...) {
      absorbFailure("a hypertext that cannot be read shows no preview");
      // The load may have stopped halfway, so the document is emptied again.
      aeh::New(*AEHset1);
    }
    return;
  }
  InsiemeCornici1->hide();
  // Every picture type the pictures' list offers is previewed, PNG among them.
  static const QStringList pictures{QStringLiteral("GIF"), QStringLiteral("JPG"), QStringLiteral("JPEG"),
                                    QStringLiteral("PNG"), QStringLiteral("BMP"), QStringLiteral("WMF")};
  if (!pictures.contains(ext)) {
    // For any other suffix only the path label remains in the pane.
    showImage(false);
    return;
  }
  showImage(true);
  Image1->SetImageNameL(path);
}

void TFTrovaFile::BApriClick() {
  const QListWidgetItem* item = ListBox1->currentItem();
  if (!item || !item->isSelected()) return;
  BApri->setEnabled(false);
  // The path is stored before the dialog ends, since FindFileDialog reads it as soon as the modal
  // run returns.
  FileName = item->data(Qt::UserRole).toString();
  accept();
}

void TFTrovaFile::BChiudiClick() { reject(); }

void TFTrovaFile::showEvent(QShowEvent* event) {
  // The form is set up before the base class handles the event, and again at each later showing.
  FormShow();
  QDialog::showEvent(event);
}

void TFTrovaFile::changeEvent(QEvent* event) {
  // Activation changes arrive on losing focus too; the repaint is asked for only when this window
  // is the active one.
  if (event->type() == QEvent::ActivationChange && LowColorDisplay && isActiveWindow()) update();
  QDialog::changeEvent(event);
}

void TFTrovaFile::FormClose() {
  front_->stop();
  stopWorker();
  // Placement is stored at the first close only; a later call still stops the timer and the
  // worker.
  if (!closed_) {
    StoreFormPlacement(this, QStringLiteral("TFTrovaFile"), true);
    StoreSplitterSizes(Splitter, QStringLiteral("TFTrovaFile"));
  }
  closed_ = true;
}

void TFTrovaFile::done(int result) {
  // This comes before the base class hides the window, so position and pane widths are stored as
  // the user left them.
  FormClose();
  QDialog::done(result);
}

QString FindFileDialog(QWidget* parent, int mode, const QString& fileName, const QString& caption,
                       const FindFileRun& run) {
  TFTrovaFile dialog(parent);
  // Mode, caption and file name are set before the form is shown, because FormShow reads the mode
  // and the preset filter.
  dialog.Mode = mode;
  if (!caption.isEmpty()) dialog.setWindowTitle(caption);
  if (!fileName.isEmpty()) dialog.PresetFile(fileName);
  int result = QDialog::Rejected;
  if (run) {
    // A caller's own run may never show the window, so the set-up that showEvent would do is
    // called directly.
    dialog.FormShow();
    result = run(dialog);
  } else {
    result = dialog.exec();
  }
  return result == QDialog::Accepted ? dialog.FileName : QString();
}
