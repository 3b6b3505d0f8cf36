/*
 * Lets the user pick a hypertext file, tick some of its paragraph styles and copy them into the
 * host's document. The chosen file is loaded into a private document, AEHsetAI, which feeds the
 * list of styles. Nearly every event ends in RefreshSource, which compares the file named in the
 * search box with loaded_, reloads if needed, and then sets the preview and the OK button. Code
 * that changes the widgets itself holds an UpdatingScope, so that the signals it causes do not
 * enter RefreshSource again. OK passes each ticked style to ImportStyle before done empties the
 * list.
 */
#include "dialogs/properties/widgets/style_import_dialog.h"

#include "dialogs/links/widgets/find_file_dialog.h"
#include "dialogs/properties/widgets/dialog_button_row.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/style_view.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The hint serves as both tooltip and text; a caller that wants a shorter text sets it afterwards,
// as BFileGoBack does.
QToolButton* viewButton(const QString& hint, const char* name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(hint);
  b->setText(hint);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

} // namespace

TFimpStili::TFimpStili(PropertyDialogHost host, QWidget* parent, FrameSetClock* clock)
    : PropertyForm(QStringLiteral("TFimpStili"), QSize(640, 520), parent),
      AEHsetAI(aeh::MakeDocument()),
      host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Importa stili:"));
  KeepSize = true;
  aeh::SetMaxCachedPictures(*AEHsetAI, 60);
  aeh::SetUndoDeep(*AEHsetAI, 10);
  // The private document takes over the view factories of the host's document, as the preview's
  // document does further down.
  if (host_.Document) aeh::ViewFactories(*AEHsetAI) = aeh::ViewFactories(*host_.Document);

  auto* main = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("WQoSplit1"));
  splitter->setChildrenCollapsible(false);

  // The file browser.
  auto* files = new QWidget(splitter);
  auto* filesBox = new QVBoxLayout(files);
  filesBox->setContentsMargins(0, 0, 0, 0);
  auto* folderRow = new QHBoxLayout;
  FolderComboAI = new TQoFileComboBox(files);
  FolderComboAI->setObjectName(QStringLiteral("FolderComboAI"));
  BFileGoBack = viewButton(QStringLiteral("Directory precedente"), "BFileGoBack", files);
  BFileGoBack->setText(QStringLiteral(".."));
  folderRow->addWidget(FolderComboAI, 1);
  folderRow->addWidget(BFileGoBack);
  filesBox->addLayout(folderRow);
  auto* viewRow = new QHBoxLayout;
  BiconFAI = viewButton(QStringLiteral("Icone grandi"), "BiconFAI", files);
  BlistFAI = viewButton(QStringLiteral("Icone piccole"), "BlistFAI", files);
  BreportFAI = viewButton(QStringLiteral("Lista"), "BreportFAI", files);
  for (QToolButton* b : {BiconFAI, BlistFAI, BreportFAI}) {
    b->setCheckable(true);
    // Auto-exclusive buttons with the same parent form one group in Qt, so these three must stay
    // children of the same widget for one press to release the others.
    b->setAutoExclusive(true);
    viewRow->addWidget(b);
  }
  BlistFAI->setChecked(true);
  viewRow->addStretch();
  filesBox->addLayout(viewRow);
  FileListAI = new TQoFileListView(files);
  FileListAI->setObjectName(QStringLiteral("FileListAI"));
  // The mask limits only what the browser lists. A path can also be typed, so RefreshSource tests
  // the suffix again.
  FileListAI->SetMask(QStringLiteral("*.aeh;"));
  FileListAI->SetViewStyle(vsList);
  FileListAI->SetLinkedCombo(FolderComboAI);
  FileListAI->setMinimumSize(220, 200);
  filesBox->addWidget(FileListAI, 1);
  filesBox->addWidget(new QLabel(QStringLiteral("Cerca ipertesto:"), files));
  auto* searchRow = new QHBoxLayout;
  EditFileAI = new QLineEdit(files);
  EditFileAI->setObjectName(QStringLiteral("EditFileAI"));
  CercaFileAI = new QPushButton(QStringLiteral("Cerca"), files);
  CercaFileAI->setObjectName(QStringLiteral("CercaFileAI"));
  // Qt makes push buttons in a dialog auto-default, which lets them answer the Enter key. It is
  // switched off for both search buttons; Enter in the search box is handled by keyPressEvent.
  CercaFileAI->setAutoDefault(false);
  BTrovaFile = new QPushButton(QStringLiteral("Trova file..."), files);
  BTrovaFile->setObjectName(QStringLiteral("BTrovaFile"));
  BTrovaFile->setAutoDefault(false);
  searchRow->addWidget(EditFileAI, 1);
  searchRow->addWidget(CercaFileAI);
  searchRow->addWidget(BTrovaFile);
  filesBox->addLayout(searchRow);

  // The styles of the hypertext chosen.
  PanelStiliAI = new QWidget(splitter);
  PanelStiliAI->setObjectName(QStringLiteral("PanelStiliAI"));
  auto* stylesBox = new QVBoxLayout(PanelStiliAI);
  stylesBox->setContentsMargins(0, 0, 0, 0);
  auto* stylesHead = new QHBoxLayout;
  stylesHead->addWidget(new QLabel(QStringLiteral("Stili disponibili:"), PanelStiliAI));
  stylesHead->addStretch();
  Btutti = new QToolButton(PanelStiliAI);
  Btutti->setObjectName(QStringLiteral("Btutti"));
  Btutti->setText(QStringLiteral("Tutti"));
  Btutti->setCheckable(true);
  stylesHead->addWidget(Btutti);
  stylesBox->addLayout(stylesHead);
  AEHListViewAI = new TAEHListView(PanelStiliAI);
  AEHListViewAI->setObjectName(QStringLiteral("AEHListViewAI"));
  AEHListViewAI->SetObjects(TOggettiHel::stileParagrafo);
  AEHListViewAI->SetReadOnly(true);
  AEHListViewAI->setHeaderHidden(true);
  AEHListViewAI->setColumnCount(1);
  AEHListViewAI->SetLinkedAEHset(AEHsetAI.get());
  AEHListViewAI->setMinimumWidth(220);
  stylesBox->addWidget(AEHListViewAI, 1);
  splitter->addWidget(files);
  splitter->addWidget(PanelStiliAI);
  main->addWidget(splitter, 1);

  main->addWidget(new QLabel(QStringLiteral("Esempio:"), this));
  AEHstyleView1 = new TAEHstyleView(this, clock);
  AEHstyleView1->setObjectName(QStringLiteral("AEHstyleView1"));
  AEHstyleView1->NoFocus = true;
  AEHstyleView1->setMinimumHeight(130);
  if (host_.Document) aeh::ViewFactories(*AEHstyleView1->PreviewDocument) = aeh::ViewFactories(*host_.Document);
  main->addWidget(AEHstyleView1);

  main->addLayout(OkCancelRow(this, BOk, BAnnulla));
  // Nothing is ticked yet. From here on only RefreshSource changes this state, and BOkClick relies
  // on it.
  BOk->setEnabled(false);

  const auto follow = [this](QObject*) { RefreshSource(); };
  FileListAI->OnClick = follow;
  FileListAI->OnChange = follow;
  FileListAI->OnDirectoryChanged = follow;
  connect(BiconFAI, &QToolButton::clicked, this, [this] { FileListAI->SetViewStyle(vsIcon); });
  connect(BlistFAI, &QToolButton::clicked, this, [this] { FileListAI->SetViewStyle(vsList); });
  connect(BreportFAI, &QToolButton::clicked, this, [this] { FileListAI->SetViewStyle(vsReport); });
  connect(BFileGoBack, &QToolButton::clicked, this, [this] { FileListAI->GoUp(); });
  connect(CercaFileAI, &QPushButton::clicked, this, [this] { CercaFileAIClick(); });
  connect(BTrovaFile, &QPushButton::clicked, this, [this] { BTrovaFileClick(); });
  // Ticking a box arrives as itemChanged and leads to the OK button being set again. Changes of
  // check state made by the code send the same signal, hence the UpdatingScope around them.
  connect(AEHListViewAI, &QTreeWidget::itemChanged, this, [this] { RefreshSource(); });
  // A click makes the row current before it selects it: the preview follows
  // the selection, not the current row.
  connect(AEHListViewAI, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshSource(); });
  // A double click imports the ticked rows, not the row under the mouse, and does nothing while no
  // row is ticked.
  connect(AEHListViewAI, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (BOk->isEnabled()) BOkClick();
  });
  // The signal is clicked and not toggled, so that RefreshSource can release the button without
  // running BtuttiClick.
  connect(Btutti, &QToolButton::clicked, this, [this] { BtuttiClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { done(2); });
}

// Members are destroyed before the QWidget base deletes its child widgets. Without this the list
// would outlive the document it is linked to.
TFimpStili::~TFimpStili() {
  // The views let go of the private document before it goes.
  AEHListViewAI->SetLinkedAEHset(nullptr);
}

void TFimpStili::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored, and must not start the form afresh.
  if (!event->spontaneous() && !shown_) {
    shown_ = true;
    FormShow();
  }
  PropertyForm::showEvent(event);
}

// Starts with an empty preview and the styles panel hidden until a file is loaded. The browser
// goes to the folder of the host's document only if it has no folder yet and that document has a
// file name.
void TFimpStili::FormShow() {
  AEHstyleView1->NewStyle();
  PanelStiliAI->hide();
  if (FileListAI->Directory().isEmpty() && host_.Document && !aeh::AEHFileName(*host_.Document).isEmpty())
    FileListAI->SetDirectory(QFileInfo(aeh::AEHFileName(*host_.Document)).absolutePath());
}

bool TFimpStili::anyChecked() const {
  for (int i = 0; i < AEHListViewAI->topLevelItemCount(); ++i)
    if (AEHListViewAI->topLevelItem(i)->checkState(0) == Qt::Checked) return true;
  return false;
}

// The scope holds back the refresh that each changed row would cause, so the caller has to call
// RefreshSource once afterwards.
void TFimpStili::setAllChecked(bool checked) {
  UpdatingScope updating(*this);
  for (int i = 0; i < AEHListViewAI->topLevelItemCount(); ++i)
    AEHListViewAI->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Brings the whole form in line with the chosen file and can be called at any time. It loads only
// when the path differs from loaded_, so a call caused by a tick or a new selection keeps the rows
// and their ticks. The preview and the OK button are set again on each call that gets past the
// Updating test.
void TFimpStili::RefreshSource() {
  if (Updating) return;
  UpdatingScope updating(*this);
  // A file selected in the browser takes precedence over typed text. With no selection the index
  // is negative and the text stands as typed.
  const int item = FileListAI->ItemIndex();
  if (item >= 0) {
    const QString path = FileListAI->ItemFilePath(item);
    if (!path.isEmpty()) EditFileAI->setText(path);
  }
  const QFileInfo info(EditFileAI->text());
  const QString path = info.absoluteFilePath();
  // A file that failed to load is remembered with its time of last change, so that it is not tried
  // again at each signal. If it is saved again later, the times differ and it gets another try.
  const bool unreadable = path == unreadable_ && info.lastModified() == unreadableWritten_;
  // Only the part after the last dot counts, in upper or lower case: "a.aeh" and "a.AEH" pass,
  // "a.aeh.bak" does not.
  const bool valid = info.isFile() && info.suffix().toUpper() == QLatin1String("AEH") && !unreadable;
  if (valid && path != loaded_) {
    aeh::SetAEHFileName(*AEHsetAI, path);
    // An empty file name after the call is taken as a failed load. The private document is then
    // started anew, so that the Reload below does not list anything left from the attempt.
    if (aeh::AEHFileName(*AEHsetAI).isEmpty()) {
      aeh::New(*AEHsetAI);
      loaded_.clear();
      unreadable_ = path;
      unreadableWritten_ = info.lastModified();
    } else {
      loaded_ = path;
      unreadable_.clear();
    }
    AEHListViewAI->Reload();
    AEHListViewAI->SortByColumn(0);
    for (int i = 0; i < AEHListViewAI->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = AEHListViewAI->topLevelItem(i);
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      // Qt draws a check box only where a check state has been set, so each row gets one,
      // unticked. anyChecked and BOkClick read it.
      row->setCheckState(0, Qt::Unchecked);
    }
    Btutti->setChecked(false);
  } else if (!valid && !loaded_.isEmpty()) {
    // The search box no longer names a usable file, so the styles of the previous one are dropped
    // and cannot be imported by mistake.
    aeh::New(*AEHsetAI);
    loaded_.clear();
    AEHListViewAI->clear();
  }
  const bool shown = !loaded_.isEmpty();
  PanelStiliAI->setVisible(shown);
  TAEHoggetto* selected = shown ? AEHListViewAI->SelectedObject() : nullptr;
  if (selected) AEHstyleView1->LoadStyle(selected);
  else AEHstyleView1->NewStyle();
  BOk->setEnabled(shown && anyChecked());
}

// The button has already changed when clicked arrives, so its new state is the one to give the
// rows. The refresh is called here because setAllChecked holds it back, and the OK button depends
// on it.
void TFimpStili::BtuttiClick() {
  setAllChecked(Btutti->isChecked());
  RefreshSource();
}

void TFimpStili::BTrovaFileClick() {
  // When FindFileHook is set, it answers in place of the dialog. An empty answer means no choice
  // and leaves the form as it was.
  const QString file = FindFileHook ? FindFileHook() : FindFileDialog(this, 0);
  if (file.isEmpty()) return;
  EditFileAI->setText(file);
  CercaFileAIClick();
}

// Splits the typed text into a folder to show and a part of a name to look for: "/docs/sty" shows
// /docs and looks for "sty". Without a slash the search stays in the folder shown. If nothing
// matches, the selection does not move.
void TFimpStili::CercaFileAIClick() {
  const QString typed = EditFileAI->text();
  const QFileInfo info(typed);
  const QString folder = typed.contains(QLatin1Char('/')) ? info.absolutePath() : QString();
  // The list leaves a folder it shows as it is. (It is no use comparing the
  // folders here: the Computer view, an empty folder name, would pass for the
  // working folder.)
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) FileListAI->SetDirectory(folder);
  const QString part = info.fileName();
  // Count and position are read after the folder change, so they belong to the list now shown.
  const int count = FileListAI->ItemCount();
  const int from = FileListAI->ItemIndex();
  for (int step = 1; step <= count; ++step) {
    // Starts after the current row, wraps round and reaches the current row last: with 5 files and
    // row 3 current the order is 4, 0, 1, 2, 3. With no current row, from is -1 and the search
    // starts at row 0.
    const int i = (from + step) % count;
    if (FileListAI->Item(i).Caption.contains(part, Qt::CaseInsensitive)) {
      FileListAI->SetItemIndex(i);
      break;
    }
  }
  RefreshSource();
}

// Copies a style through a byte buffer into a new object that belongs to the host's document,
// leaving the original in the private one. If the bytes cannot be read back, nothing is added.
void TFimpStili::ImportStyle(const TAEHoggetto& style) {
  TAEHset* doc = host_.Document;
  if (!doc) return;
  QByteArray bytes;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    style.SaveToStream(out);
  }
  auto copy = std::make_unique<TAEHoggetto>();
  copy->SetKind(TOggettiHel::stileParagrafo);
  copy->SetDocument(doc);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  if (!copy->LoadFromStream(in)) return;
  // A style of the same look is not imported twice. The font is part of the
  // look: a style that differs only in its font is imported.
  if (aeh::FindParaStyleByAttributes(*doc, *copy, true)) return;
  // The name is made unique only after the comparison by look, so a style with a new look is still
  // imported when its name is already in use.
  copy->SetName(aeh::UniqueParaStyleName(*doc, copy->GetName()));
  // The document holds a new style, whatever the styles dialog's button:
  // leaving the document asks to save it.
  if (TAEHoggetto::RegisterInSet(std::move(copy), -1)) aeh::SetModified(*doc, true);
}

// Imports the ticked rows from top to bottom. This has to happen before done, which clears the
// rows. The test at the start matters because the method can also be called without the button.
void TFimpStili::BOkClick() {
  if (!BOk->isEnabled()) return;
  for (int i = 0; i < AEHListViewAI->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = AEHListViewAI->topLevelItem(i);
    if (row->checkState(0) != Qt::Checked) continue;
    if (const TAEHoggetto* style = AEHListViewAI->ObjectOfItem(row)) ImportStyle(*style);
  }
  done(1);
}

// F3 and F5 without Shift, and Enter while the search box has the focus, start the search. They
// return before the base class sees the key, so Enter there does not also reach the dialog's own
// handling.
void TFimpStili::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & Qt::ShiftModifier) == 0;
  if (plain && (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F5)) return CercaFileAIClick();
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && focusWidget() == EditFileAI) return CercaFileAIClick();
  PropertyForm::keyPressEvent(event);
}

// Both OK and Cancel end here. Clearing the list can change the selection, and the scope keeps
// that from running RefreshSource while the form closes.
void TFimpStili::done(int result) {
  {
    UpdatingScope updating(*this);
    AEHListViewAI->clear();
  }
  PropertyForm::done(result);
}
