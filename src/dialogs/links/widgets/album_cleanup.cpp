/*
 * Lists the shared objects it is given, searches on a worker thread for their uses, and on
 * confirmation deletes them along with the references to them. SetObjects has to run before the
 * window shows, because FormShow hands Objects to the search. ShowReport and SearchDone then fill
 * the report and UnusedObjects in the window's thread. BOkClick stops the search, takes the main
 * editor off its page, lets deleteObjects work on Objects or UnusedObjects as OnlyUnused says, and
 * brings the page back.
 */
#include "dialogs/links/widgets/album_cleanup.h"

#include "dialogs/links/widgets/album_usage_search.h"
#include "foundation/widgets/dialog_placement.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/reference_holders.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString AlbumCleanupPlacement = QStringLiteral("FCancella");

// A line of the report, taken as it is written: QTextEdit::append would read a
// line that begins like markup (a page titled "Il tag <p>") as HTML.
void appendLine(QTextEdit* memo, const QString& line) {
  QTextCursor cursor(memo->document());
  cursor.movePosition(QTextCursor::End);
  // An empty document already holds one empty block, so a block inserted before the first line
  // would leave a blank line on top.
  if (!memo->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(line);
}

} // namespace

void TellFirstPageIsKept() {
  MsgInfo(QStringLiteral("La prima pagina dell'ipertesto non può essere cancellata: è la pagina da cui l'ipertesto "
                         "comincia. Puoi cambiarne il contenuto o il titolo."));
}

TFCancella::TFCancella(TAEHset* document, TAEHCustomFrameSet* mainEditor, QWidget* parent)
    : QDialog(parent), document_(document), mainEditor_(mainEditor) {
  setObjectName(QStringLiteral("FCancella"));
  setWindowTitle(QStringLiteral("Cancella oggetti dagli album interni"));
  resize(560, 420);

  Cancellazione = new QTabWidget(this);
  Cancellazione->setObjectName(QStringLiteral("Cancellazione"));
  Riferimenti = new QWidget;
  Riferimenti->setObjectName(QStringLiteral("Riferimenti"));
  Cancellazione->addTab(Riferimenti, QStringLiteral("Riferimenti"));
  TScomp = new QWidget;
  TScomp->setObjectName(QStringLiteral("TScomp"));
  Cancellazione->addTab(TScomp, QStringLiteral("Selezionati"));

  Label1 = new QLabel(QStringLiteral("Il/i componente/i selezionati sono presenti in:"), Riferimenti);
  Label1->setObjectName(QStringLiteral("Label1"));
  MemoList = new QTextEdit(Riferimenti);
  MemoList->setObjectName(QStringLiteral("MemoList"));
  MemoList->setReadOnly(true);
  MemoList->setLineWrapMode(QTextEdit::NoWrap);
  ProgressBar1 = new QProgressBar(Riferimenti);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  Label2 = new QLabel(QStringLiteral("Se vuoi cancellare i componenti selezionati e tutti i riferimenti ad essi scegli "
                                     "Ok, altrimenti scegli Annulla."),
                      Riferimenti);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  Label3 = new QLabel(QStringLiteral("Scegli OK per cancellare gli oggetti che sembrano inutilizzati."), Riferimenti);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setWordWrap(true);
  auto* refs = new QVBoxLayout(Riferimenti);
  refs->addWidget(Label1);
  refs->addWidget(MemoList, 1);
  refs->addWidget(ProgressBar1);
  refs->addWidget(Label2);
  refs->addWidget(Label3);

  MemoSel = new QPlainTextEdit(TScomp);
  MemoSel->setObjectName(QStringLiteral("MemoSel"));
  MemoSel->setReadOnly(true);
  MemoSel->setLineWrapMode(QPlainTextEdit::NoWrap);
  (new QVBoxLayout(TScomp))->addWidget(MemoSel);

  ProgressBar2 = new QProgressBar(this);
  ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
  ProgressBar2->setTextVisible(false);
  ProgressBar2->hide();
  BOk = new QPushButton(QStringLiteral("&Ok"), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setDefault(true);
  BAnnulla = new QPushButton(QStringLiteral("A&nnulla"), this);
  BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ProgressBar2, 1);
  buttons->addStretch(0);
  buttons->addWidget(BOk);
  buttons->addWidget(BAnnulla);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Cancellazione, 1);
  layout->addLayout(buttons);

  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });

  Cancellazione->setCurrentWidget(Riferimenti);
  // SearchDone may rename this tab to "Inutilizzati"; the caption is kept so that FormShow can put
  // it back for a new search.
  selectedCaption_ = Cancellazione->tabText(1);
  RestoreFormPlacement(this, AlbumCleanupPlacement);
}

// An exception leaving a destructor would end the program, so it is absorbed here. The thread is a
// child of the window, and destroying a QThread that still runs is fatal, so it is stopped first.
TFCancella::~TFCancella() {
  try {
    stopSearch();
  } catch (...) {
    absorbFailure("a clean-up window that goes stops its search as far as it can");
  }
}

// Gives an empty string without a document or when the reference leads to no object; names are
// stored in the document's text code page and converted here.
QString TFCancella::nameOf(ObjectRef ref) const {
  const TAEHoggetto* object = document_ ? aeh::ObjectByRef(*document_, ref) : nullptr;
  return object ? platform::toUnicode(object->GetName(), aeh::TextCodePage(*document_)) : QString();
}

// Keeps references instead of pointers and skips nulls. Each object kept adds one name to MemoSel,
// so a list of A, null, B gives two references and two lines; markDeleted relies on that pairing
// of index and line.
void TFCancella::SetObjects(const std::vector<TAEHoggetto*>& list) {
  Objects.clear();
  UnusedObjects.clear();
  MemoSel->clear();
  for (TAEHoggetto* object : list) {
    if (!object) continue;
    Objects.push_back(object->GetRef());
    MemoSel->appendPlainText(nameOf(object->GetRef()));
  }
}

// A finished thread stays in thread_ until stopSearch deletes it, so the pointer alone does not
// tell whether a search runs.
bool TFCancella::Searching() const { return thread_ && !thread_->isFinished(); }

void TFCancella::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show starts the search; hiding the window and showing it again keeps the
  // results.
  if (!started_) FormShow();
}

void TFCancella::FormShow() {
  started_ = true;
  ProgressBar1->show();
  // A Qt progress bar whose range is 0 to 0 turns into a busy indicator, hence a maximum of at
  // least 1 for an empty list.
  ProgressBar1->setRange(0, std::max<int>(1, static_cast<int>(Objects.size())));
  ProgressBar1->setValue(0);
  MemoList->clear();
  Label2->setVisible(!OnlyUnused);
  Label3->setVisible(OnlyUnused);
  Cancellazione->setTabText(1, selectedCaption_);
  // An earlier search is joined and deleted before thread_ is given a new thread below.
  stopSearch();
  UnusedObjects.clear();
  searchFinished_ = false;
  if (!document_) return;
  // The snapshot is taken here, in the window's thread, before the search thread starts.
  thread_ = new TQoSearchThread(UsageSnapshot::Take(*document_, Objects), this);
  thread_->BeforeObject = SearchPause;
  // Queued: the thread's reports and its end run here, in the window's thread.
  connect(thread_, &TQoSearchThread::Report, this, &TFCancella::ShowReport, Qt::QueuedConnection);
  // Reports and the end are queued from the same thread and arrive in the order sent, so
  // SearchDone runs after the last report.
  connect(thread_, &QThread::finished, this, &TFCancella::SearchDone, Qt::QueuedConnection);
  thread_->start();
}

// Each call moves the bar one step, held at the maximum; only references reported as unused are
// collected for deletion.
void TFCancella::ShowReport(const QStringList& lines, ObjectRef ref, bool unused) {
  for (const QString& line : lines) appendLine(MemoList, line);
  if (unused) UnusedObjects.push_back(ref);
  ProgressBar1->setValue(std::min(ProgressBar1->maximum(), ProgressBar1->value() + 1));
}

void TFCancella::SearchDone() {
  searchFinished_ = true;
  if (!UnusedObjects.empty()) {
    appendLine(MemoList, QStringLiteral("---"));
    appendLine(MemoList, QString::number(UnusedObjects.size()));
  }
  // From here on line i of MemoSel names UnusedObjects[i], the order deleteObjects uses. The
  // separator and the totals come after the names so that they do not shift those lines.
  if (OnlyUnused && document_) {
    MemoSel->clear();
    Cancellazione->setTabText(1, QStringLiteral("Inutilizzati"));
    for (ObjectRef ref : UnusedObjects) MemoSel->appendPlainText(nameOf(ref));
    auto sizeOf = [this](const std::vector<ObjectRef>& refs) {
      std::int64_t total = 0;
      for (ObjectRef ref : refs) {
        if (const TAEHoggetto* object = aeh::ObjectByRef(*document_, ref)) total += object->DataSize();
      }
      return total;
    };
    MemoSel->appendPlainText(QStringLiteral("--"));
    // Five objects of 1200 in all, two of them unused with 300, read "5(1200) -2(300)". A
    // reference that no longer leads to an object adds nothing to the sum.
    MemoSel->appendPlainText(QString::number(Objects.size()) + QLatin1Char('(') + QString::number(sizeOf(Objects)) +
                             QStringLiteral(") -") + QString::number(UnusedObjects.size()) + QLatin1Char('(') +
                             QString::number(sizeOf(UnusedObjects)) + QLatin1Char(')'));
  }
  ProgressBar1->hide();
}

// requestInterruption only sets a flag, so wait blocks until the thread's run has returned; only
// then may the thread be deleted. With thread_ null the call returns at once, so the ways out can
// all call it.
void TFCancella::stopSearch() {
  if (!thread_) return;
  thread_->requestInterruption();
  thread_->wait();
  // Reports already queued for the window are dropped with the connection.
  thread_->disconnect(this);
  delete thread_;
  thread_ = nullptr;
}

// The line is the object's index in the list being deleted; a number past the end gives an invalid
// block and is ignored. deleteObjects marks a line once after the pages and again after the custom
// objects.
void TFCancella::markDeleted(int line) {
  QTextBlock block = MemoSel->document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText(QStringLiteral(" [X] Cancellato"));
  MemoSel->viewport()->update();
}

void TFCancella::deleteObjects() {
  const std::vector<ObjectRef> doomed = OnlyUnused ? UnusedObjects : Objects;
  // MemoSel lists the unused objects once the search has ended; stopped
  // earlier it still lists every object given, so it is refilled with those
  // to delete, line for line.
  if (OnlyUnused && !searchFinished_) {
    MemoSel->clear();
    for (ObjectRef ref : doomed) MemoSel->appendPlainText(nameOf(ref));
  }
  // The range is objects times possible holders: 3 objects with 40 pages and 10 custom objects
  // make 3 * 50 = 150 steps.
  ProgressBar2->setRange(0, std::max(1, static_cast<int>(doomed.size()) *
                                            (aeh::KindCount(*document_, PageKind) + aeh::KindCount(*document_, CustomKind))));
  ProgressBar2->setValue(0);
  ProgressBar2->show();
  Cancellazione->setCurrentWidget(TScomp);

  // Who may hold each object is found in one pass over the pages and the
  // custom objects; each object is then dropped from those only, in the
  // same order as asking every page and custom object would.
  const RefHolders pageHolders(*document_, PageKind, doomed);
  const RefHolders customHolders(*document_, CustomKind, doomed);
  auto dropFrom = [this](const RefHolders& holders, ObjectRef ref) {
    DropRefFromHolders(*document_, holders, ref);
    ProgressBar2->setValue(std::min(ProgressBar2->maximum(), ProgressBar2->value() + holders.SlotCount()));
  };
  for (std::size_t line = 0; line < doomed.size(); ++line) {
    const ObjectRef ref = doomed[line];
    // Reference 0, the first page, keeps its references and gets no mark.
    if (ref == 0) continue;
    dropFrom(pageHolders, ref);
    markDeleted(static_cast<int>(line));
    dropFrom(customHolders, ref);
    markDeleted(static_cast<int>(line));
  }
  ProgressBar2->hide();

  // Objects are cleared in a second pass, once the references to all of them have been dropped.
  // The try stands inside the loop so that one failure does not stop the others.
  for (ObjectRef ref : doomed) {
    try {
      TAEHoggetto* object = aeh::ObjectByRef(*document_, ref);
      if (!object || object->IsDeleted()) continue;
      // The editor cannot return to a page that is about to go, so BOkClick will show page 0
      // instead.
      if (object->Kind() == TOggettiHel::testoHtml && object->Index() == rememberedPage_) rememberedPage_ = 0;
      if (ref == 0) continue;
      if (object->Kind() == TOggettiHel::genLink) {
        // Only the file the document unpacked into its own temporary folder
        // goes; a path that leads anywhere else is none of ours.
        const QString file = object->ExternalPath();
        if (!file.isEmpty() && platform::isInsideFolder(file, aeh::TempFolder(*document_))) QFile::remove(file);
      }
      // The page tree and the prototype tree refer to it too: a node left
      // there would name whatever page or prototype takes its slot next.
      aeh::DropFromStoredOrders(*document_, ref);
      // So does its remark, which the next page of that slot would show.
      if (object->Kind() == TOggettiHel::testoHtml) aeh::DropPageRemark(*document_, object->Index());
      // Clearing comes last because the steps above still read the object's kind, index and path.
      object->Clear();
    } catch (...) {
      absorbFailure("an object that cannot be deleted is left as it is");
    }
  }
}

void TFCancella::BOkClick() {
  stopSearch();
  BOk->setEnabled(false);
  // Page -1 means that no page is shown. Without an editor or a page the number stays negative,
  // and both SetMainPageNumber calls are skipped.
  rememberedPage_ = mainEditor_ ? mainEditor_->MainPageNumber() : -1;
  if (mainEditor_ && rememberedPage_ >= 0) mainEditor_->SetMainPageNumber(-1);
  try {
    if (document_) deleteObjects();
  } catch (...) {
    absorbFailure("a clean-up that fails part-way still shows the editor's page again");
  }
  if (mainEditor_ && rememberedPage_ >= 0) mainEditor_->SetMainPageNumber(rememberedPage_);
  BOk->setEnabled(true);
  StoreFormPlacement(this, AlbumCleanupPlacement);
  done(1);
}

void TFCancella::BAnnullaClick() {
  stopSearch();
  StoreFormPlacement(this, AlbumCleanupPlacement);
  // The result 2 is neither QDialog::Accepted (1) nor QDialog::Rejected (0), so a caller has to
  // compare with 1 to know that OK was chosen.
  done(2);
}

void TFCancella::FormClose() { stopSearch(); }

// Escape arrives here, and so does QDialog::closeEvent while the window is visible; both thus stop
// the search, store the placement and end with 2.
void TFCancella::reject() { BAnnullaClick(); }

void TFCancella::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}

void TFCancella::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && ShowHelp) {
    ShowHelp(this);
    return;
  }
  QDialog::keyPressEvent(event);
}
