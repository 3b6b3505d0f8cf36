/*
 * Builds the modal report, error and choice windows and runs the update download inside the report
 * window. A download goes from a show event with DownloadUrl set, through the front hook, into
 * startDownload(); the reply's signals then feed receive() until finishDownload() or
 * failDownload() settles it. state_ ties these steps together: handlers that run late test it, or
 * reply_, and do nothing once the transfer is over. DownloadUrl and TargetFile must therefore be
 * set before the window is shown. Received bytes go through a QSaveFile, so the target is replaced
 * only by the commit at the very end.
 */
#include "dialogs/links/widgets/report_windows.h"

#include "foundation/absorbed_failure.h"
#include "foundation/constant_tables.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/named_buttons.h"
#include "platform/code_page.h"
#include "platform/save_file.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QStringDecoder>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The document signature every hypertext file begins with.
constexpr char Signature[] = "QORV";
// An update file is at least this long.
constexpr qsizetype MinimumUpdateBytes = 80;
// A longer chain of redirects ends the reply with an error, which finishDownload() turns into a
// failed download.
constexpr int MaxRedirects = 10;

// The address to fetch: https when none is named; only http and https pass.
QUrl downloadAddress(const QString& address) {
  const QString trimmed = address.trimmed();
  const QUrl url(trimmed.contains(QLatin1String("://")) ? trimmed : QStringLiteral("https://") + trimmed);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
    return {};
  return url;
}

// A text file's contents: UTF-8 when they are valid UTF-8, else code page 1252.
QString readTextFile(const QString& fileName, bool& ok) {
  QFile file(fileName);
  ok = file.open(QIODevice::ReadOnly);
  if (!ok) return {};
  // Decoding needs the whole file at once, because a single bad sequence sends all of it to code
  // page 1252. For example, the byte E8 followed by a space is not valid UTF-8, and is read as "è"
  // instead.
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  if (utf8.hasError()) text = platform::toUnicode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return text;
}

} // namespace

// --- TFErr ---------------------------------------------------------------------------------------

void TFErr::Show(QWidget* parent, const QString& caption, const QStringList& lines) {
  TFErr report(parent);
  report.setWindowTitle(caption);
  report.SetLines(lines);
  report.exec();
}

TFErr::TFErr(QWidget* parent) : PropertyForm(QStringLiteral("FErr"), QSize(420, 300), parent) {
  KeepSize = true;
  setWindowTitle(QStringLiteral("Report importazione Win Help:"));
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("Pagine importate:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // Callers put names in the heading (a hypertext's title): shown as written.
  Label1->setTextFormat(Qt::PlainText);
  layout->addWidget(Label1);

  // Kept as a member because FormShow() later inserts the transfer bar at index 0, above both
  // memos. The stretches 2 and 1 share the height when MemoPr is visible; hidden, it takes no
  // room.
  memoColumn_ = new QVBoxLayout;
  memoColumn_->setSpacing(2);
  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoColumn_->addWidget(Memo2, 2);
  MemoPr = new QTextEdit(this);
  MemoPr->setObjectName(QStringLiteral("MemoPr"));
  MemoPr->setReadOnly(true);
  MemoPr->setLineWrapMode(QTextEdit::NoWrap);
  MemoPr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoPr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoPr->hide();
  memoColumn_->addWidget(MemoPr, 1);
  layout->addLayout(memoColumn_, 1);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->hide();
  layout->addWidget(ProgressBar1);
  LabelWarn = new QLabel(QStringLiteral("WARNING: to create the EXE you may need to be logged in as \"administrator\" "
                                        "and to lower security settings."),
                         this);
  LabelWarn->setObjectName(QStringLiteral("LabelWarn"));
  LabelWarn->setWordWrap(true);
  LabelWarn->hide();
  layout->addWidget(LabelWarn);

  auto* row = new QHBoxLayout;
  BLoad = NamedButton(this, "BLoad", QStringLiteral("&Apri"));
  Bsave = NamedButton(this, "Bsave", QStringLiteral("&Salva"));
  Bcopy = NamedButton(this, "Bcopy", QStringLiteral("&Copy to clipboard"));
  // A child hidden explicitly stays hidden when its window is shown, so these appear only if a
  // caller shows them.
  for (QPushButton* b : {BLoad, Bsave, Bcopy}) {
    b->hide();
    row->addWidget(b);
  }
  row->addStretch(1);
  Memo1 = new QLabel(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->hide();
  row->addWidget(Memo1);
  Button1 = NamedButton(this, "Button1", QStringLiteral("&Ok"));
  Button1->setDefault(true);
  BAnnullaC = NamedButton(this, "BAnnullaC", QStringLiteral("A&nnulla"));
  row->addWidget(Button1);
  row->addWidget(BAnnullaC);
  layout->addLayout(row);

  OpenDialog1 = new TQoOpenDialog(this);
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
  OpenDialog1->SetFilter(QStringLiteral("Testo (*.txt)|*.txt|Tutti i file (*.*)|*.*"));
  OpenDialog1->SetOwnerWindow(this);
  SaveDialog1 = new TQoSaveDialog(this);
  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1->SetFilter(QStringLiteral("Testo (*.txt)|*.txt|Tutti i file (*.*)|*.*"));
  SaveDialog1->SetDefaultExt(QStringLiteral("txt"));
  SaveDialog1->SetOptions(ofHideReadOnly | ofOverwritePrompt);
  SaveDialog1->SetOwnerWindow(this);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(BAnnullaC, &QPushButton::clicked, this, [this] { BAnnullaCClick(); });
  connect(BLoad, &QPushButton::clicked, this, [this] { BLoadClick(); });
  connect(Bsave, &QPushButton::clicked, this, [this] { BsaveClick(); });
  connect(Bcopy, &QPushButton::clicked, this, [this] { BcopyClick(); });
  // The transfer starts from this hook and not from the show event, which only marks it as
  // pending.
  OnFront = [this] { StartPendingDownload(); };
  resize(480, 340);
}

// Covers a window destroyed without passing through done(). The reply must be disconnected while
// the members its handlers use still exist, since child objects are deleted only after them.
TFErr::~TFErr() { abortDownload(); }

void TFErr::SetLines(const QStringList& lines) { Memo2->setPlainText(lines.join(QLatin1Char('\n'))); }

// The empty text is handled apart because splitting it would give a list with one empty line
// instead of no lines.
QStringList TFErr::Lines() const {
  const QString text = Memo2->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored, and must not run FormShow() again.
void TFErr::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Picks the mode at each show. Without an address, MemoPr appears only if it has content; with
// one, the transfer bar is made once and reused by later shows.
void TFErr::FormShow() {
  if (DownloadUrl.isEmpty()) {
    MemoPr->setVisible(!MemoPr->document()->isEmpty());
    return;
  }
  if (!transferBar_) {
    transferBar_ = new QProgressBar(this);
    transferBar_->setObjectName(QStringLiteral("TxRxBar"));
    transferBar_->setRange(0, 100);
    transferBar_->setValue(0);
    memoColumn_->insertWidget(0, transferBar_);
  }
  MemoPr->hide();
  // Only a window that has never downloaded becomes pending, so showing it again after success or
  // failure does not fetch the file a second time.
  if (state_ == dsNone) state_ = dsPending;
}

void TFErr::StartPendingDownload() {
  if (state_ == dsPending) startDownload();
}

// The address and the target are both tried before any request is sent, so an unusable address or
// a folder that cannot be written fails without touching the network. Failing this early is fine
// because dropTransfer() copes with a missing reply or file.
void TFErr::startDownload() {
  state_ = dsRunning;
  const QUrl url = downloadAddress(DownloadUrl);
  if (!url.isValid() || url.isEmpty() || TargetFile.isEmpty()) {
    failDownload();
    return;
  }
  incoming_ = std::make_unique<QSaveFile>(TargetFile);
  if (!incoming_->open(QIODevice::WriteOnly)) {
    failDownload();
    return;
  }
  head_.clear();
  received_ = 0;
  if (!network_) network_ = new QNetworkAccessManager(this);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillory/") + ProgramVersionText);
  // Redirects stay on https, or on the scheme asked for.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(MaxRedirects);
  // This limit concerns silence: it starts again whenever data moves. A slow but steady server
  // passes it and is stopped by deadline_ instead, which with the defaults means 60 seconds of
  // silence against 30 minutes in all.
  request.setTransferTimeout(StallTimeoutMs);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  reply_ = network_->get(request);
  // With a bounded buffer the reply stops reading from the network until receive() empties it, so
  // a large file is not piled up in memory.
  reply_->setReadBufferSize(256 * 1024);
  // Refuses a file whose declared length is already too great before its body is fetched. A server
  // may declare no length, so receive() counts the bytes as well.
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
    if (!reply_) return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > MaxDownloadBytes) failDownload();
  });
  connect(reply_, &QNetworkReply::readyRead, this, [this] { receive(); });
  // The total is -1 when the server gives no length, and the bar then stays where it is. Otherwise
  // 3,000,000 of 12,000,000 bytes gives 25; the product is 64-bit, so large files do not overflow
  // it.
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 done, qint64 total) {
    if (transferBar_ && total > 0) transferBar_->setValue(static_cast<int>(done * 100 / total));
  });
  connect(reply_, &QNetworkReply::finished, this, [this] { finishDownload(); });
  if (!deadline_) {
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    // The timer is not stopped by abortDownload(), so it may still fire after the transfer has
    // gone; the state test makes that harmless.
    connect(deadline_, &QTimer::timeout, this, [this] {
      if (state_ == dsRunning) failDownload();
    });
  }
  deadline_->start(DownloadTimeLimitMs);
}

// Takes whatever the reply holds, both on readyRead and once more from finishDownload(). It can
// end the download itself, after which reply_ and incoming_ are null, so a caller must look at
// state_ before using them.
void TFErr::receive() {
  if (!reply_ || state_ != dsRunning) return;
  const QByteArray bytes = reply_->readAll();
  received_ += bytes.size();
  // Tested before writing, so a chunk that crosses the limit never reaches the file.
  if (received_ > MaxDownloadBytes) {
    failDownload();
    return;
  }
  // Gathers just the first 80 bytes, however they are cut up: chunks of 50 and 1000 bytes add 50
  // and then 30.
  if (head_.size() < MinimumUpdateBytes) head_ += bytes.left(MinimumUpdateBytes - head_.size());
  if (incoming_->write(bytes) != bytes.size()) failDownload();
}

void TFErr::finishDownload() {
  if (!reply_ || state_ != dsRunning) return;
  if (reply_->error() != QNetworkReply::NoError) {
    failDownload();
    return;
  }
  // Bytes may still be waiting in the reply when it finishes. Reading them can fail the download,
  // and without the state test below the code would go on with a null incoming_.
  receive();
  if (state_ != dsRunning) return;
  // An error page delivered as a successful answer is stopped here, as it lacks the signature. The
  // commit comes second in the condition below, so it is not attempted for a file that fails this
  // test.
  const bool update = head_.size() >= MinimumUpdateBytes && head_.startsWith(Signature);
  if (!update || !platform::commitWhole(*incoming_)) {
    failDownload();
    return;
  }
  incoming_.reset();
  // This runs inside a signal of the reply, so the reply may not be deleted on the spot.
  reply_->deleteLater();
  reply_ = nullptr;
  if (deadline_) deadline_->stop();
  if (transferBar_) transferBar_->setValue(100);
  state_ = dsDone;
  reportOutcome();
}

// The reply is let go and the file received so far thrown away: the target
// stays as it was.
void TFErr::dropTransfer() {
  if (reply_) {
    // reply_ is cleared and the signals cut before abort(), because abort() emits finished() and
    // would otherwise lead back into finishDownload().
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  if (incoming_) {
    // After cancelWriting() the file can no longer be committed, and destroying it removes the
    // temporary file.
    incoming_->cancelWriting();
    incoming_.reset();
  }
}

// The single way out for every failure while the window is in use. The state is set before
// reportOutcome(), which chooses its text by it.
void TFErr::failDownload() {
  dropTransfer();
  if (deadline_) deadline_->stop();
  state_ = dsFailed;
  reportOutcome();
}

// All failures give the same text, whether the address was bad, the server silent or the disk
// full. The signal comes last, so its receivers find the memo and State() already final.
void TFErr::reportOutcome() {
  if (state_ == dsDone) {
    Memo2->setPlainText(QStringLiteral("OK; ") + TargetFile);
  } else {
    Memo2->setPlainText(QStringLiteral("Non c'\u00E8 nessun aggiornamento.\n\n(Non trovo il file: ;") + DownloadUrl +
                        QLatin1Char(')'));
  }
  emit downloadEnded();
}

// Ends a running transfer silently: the memo is not changed and downloadEnded() is not emitted, as
// the window is closing.
void TFErr::abortDownload() {
  if (state_ != dsRunning) return;
  dropTransfer();
  state_ = dsFailed;
}

// closing_ turns away a second Ok that arrives while SleepProcessMessages() is under way. It is
// cleared before accept() so that the same window can be shown and closed again.
void TFErr::Button1Click() {
  if (closing_) return;
  closing_ = true;
  if (state_ != dsPending) {
    Memo1->setText(QStringLiteral("100%"));
    Memo1->show();
  }
  SleepProcessMessages(5, 50);
  closing_ = false;
  accept();
}

void TFErr::BAnnullaCClick() { reject(); }

// Cancelling, or a file that cannot be read, leaves the memo's text as it was.
void TFErr::BLoadClick() {
  QString fileName;
  const bool chosen = OpenFileHook ? OpenFileHook(fileName) : OpenDialog1->Execute();
  if (!chosen) return;
  if (!OpenFileHook) fileName = OpenDialog1->FileName();
  bool ok = false;
  const QString text = readTextFile(fileName, ok);
  if (!ok) {
    MsgError(QStringLiteral("Non posso leggere il file ") + fileName);
    return;
  }
  Memo2->setPlainText(text);
}

void TFErr::BsaveClick() {
  QString fileName;
  const bool chosen = SaveFileHook ? SaveFileHook(fileName) : SaveDialog1->Execute();
  if (!chosen) return;
  if (!SaveFileHook) fileName = SaveDialog1->FileName();
  QSaveFile file(fileName);
  // The memo's text has no line end after its last line, so one is added: the lines "a" and "b"
  // are written as the four bytes "a\nb\n".
  const QByteArray bytes = Memo2->toPlainText().toUtf8() + '\n';
  // The steps run in order and stop at the first that fails; an existing file is replaced only by
  // the commit, so a failed write leaves it intact.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !platform::commitWhole(file))
    MsgError(QStringLiteral("Non posso scrivere il file ") + fileName);
}

// copy() takes only the selection, hence selectAll() first; the text stays selected afterwards.
void TFErr::BcopyClick() {
  Memo2->selectAll();
  Memo2->copy();
}

void TFErr::keyPressEvent(QKeyEvent* event) {
  // Plain F1 is consumed even when ShowHelp is not set; with a modifier it goes on to the base
  // class.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (ShowHelp) ShowHelp(this);
    return;
  }
  PropertyForm::keyPressEvent(event);
}

void TFErr::done(int result) {
  // A download still on its way goes with the window; the target stays.
  abortDownload();
  PropertyForm::done(result);
}

// --- TFlistErr -----------------------------------------------------------------------------------

TFlistErr::TFlistErr(QWidget* parent) : PropertyForm(QStringLiteral("FlistErr"), QSize(320, 220), parent) {
  KeepSize = true;
  setWindowTitle(QStringLiteral("Errori"));
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("Si sono verificati i seguenti errori:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Label1);
  ListaErr = new QListWidget(this);
  ListaErr->setObjectName(QStringLiteral("ListaErr"));
  layout->addWidget(ListaErr, 1);
  // BOk and BAnnulla are null until this call makes them, so the lines that use them must follow
  // it.
  AddOkCancelRow(this, layout, BOk, BAnnulla);
  BAnnulla->hide();
  BAnnulla->setText(QStringLiteral("A&nnulla"));
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  resize(440, 280);
}

// --- TFlist --------------------------------------------------------------------------------------

TFlist::TFlist(QWidget* parent) : PropertyForm(QStringLiteral("Flist"), QSize(220, 200), parent) {
  KeepSize = true;
  setWindowTitle(QStringLiteral("Scegli:"));
  auto* layout = new QVBoxLayout(this);
  ListBox = new QListWidget(this);
  ListBox->setObjectName(QStringLiteral("ListBox"));
  layout->addWidget(ListBox, 1);
  AddOkCancelRow(this, layout, BOk, BAnnulla);
  BAnnulla->setText(QStringLiteral("A&nnulla"));
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  // A double click on a line counts as choosing it and pressing Ok.
  connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { BOkClick(); });
  resize(300, 320);
}

bool ChooseListLine(QWidget* parent, const QStringList& lines, int preselected, int& chosen,
                    const std::function<int(TFlist&)>& run) {
  TFlist chooser(parent);
  // The lines must be in the list before a row can be made current. With three lines, a
  // preselected value of 2 marks the last one, while 3 or -1 marks none.
  chooser.ListBox->addItems(lines);
  if (preselected >= 0 && preselected < lines.size()) chooser.ListBox->setCurrentRow(preselected);
  else chooser.ListBox->setCurrentRow(-1);
  const int result = run ? run(chooser) : chooser.exec();
  // On cancel the caller's chosen keeps its earlier value.
  if (result != QDialog::Accepted) return false;
  // The selection is read and not the current row, because a list that receives the focus can have
  // a current row that nobody selected.
  const QList<QListWidgetItem*> selected = chooser.ListBox->selectedItems();
  chosen = selected.isEmpty() ? -1 : chooser.ListBox->row(selected.first());
  return true;
}
