/*
 * Shows the document's shared objects, one tab for each group, with a list beside a picture, page
 * or snippet preview, and lets the author find, rename, add, replace, delete and edit them. Tab
 * and selection changes meet in selectionChanged, whose SyncSnippet writes the edited snippet back
 * before loading another; deleting and closing call it first too. BeditaClick hands a temporary
 * copy to an outside program and setIdle locks the tools until Finish takes the copy back or
 * BAnnullaClick gives it up. Pages on show are put aside, as page -1, around changes that touch
 * them.
 */
#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/album_cleanup.h"
#include "dialogs/links/widgets/external_editor.h"

#include "foundation/widgets/dialog_placement.h"
#include "dialogs/links/widgets/link_target_helpers.h"
#include "dialogs/links/widgets/search_window.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/picture.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/form_layout.h"
#include "foundation/widgets/named_buttons.h"
#include "platform/code_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString AlbumDialogPlacement = QStringLiteral("Falbum");
const QString FileFilter = QStringLiteral(
    "Tutti i files (*.*)|*.*;|Files audio|*.wav;*.mid;*.wma;*.mp3;*.au;|Files video|*.mov;*.avi;*.dat;*.mpg;*.mpeg;"
    "*.wmv;|Files compressi|*.zip;*.arj;*.lzh;*.tgz;*.rar;|Applet java (*.class)|*.class;|Files di testo|*.txt;*.doc;"
    "*.rtf;");
// The address a new external link starts with; the author renames it in place.
const char* const NewLinkAddress = "http://www.";
// On the TabHtml tab the list's OnFilter lets through only objects of this subtype.
constexpr int HtmlCodeSubtype = 11;

// What each tab lists.
constexpr TOggettiHel TabKinds[TFalbum::TabCount] = {
    TOggettiHel::immagine, TOggettiHel::genLink,      TOggettiHel::custom,   TOggettiHel::testoHtml,
    TOggettiHel::internetLink, TOggettiHel::immagineNew, TOggettiHel::shortObj, TOggettiHel::testoHtml,
};

// The tools each tab shows.
enum Tool : unsigned { Edit = 1, Replace = 2, Add = 4, DelUnused = 8, Delete = 16 };
// Indexed by tab like TabKinds and the captions given to TabControl1, so the three must keep the
// same order. The second entry, for "Files", is 1 + 2 + 4 + 16 = 23: every tool but DelUnused.
constexpr unsigned TabTools[TFalbum::TabCount] = {
    Edit | Replace | Add | DelUnused | Delete, Edit | Replace | Add | Delete, Delete, Edit | Add | Delete,
    Add | Delete, Delete, 0, 0,
};

bool isHtmlTab(int tab) { return tab == TFalbum::TabHtml || tab == TFalbum::TabHtmlHead; }

// The pictures the document holds.
std::vector<const TAEHoggetto*> livePictures(const TAEHset& document) {
  std::vector<const TAEHoggetto*> list;
  const int kind = KindOrdinal(TOggettiHel::immagine);
  for (int i = 0; i < aeh::KindCount(document, kind); ++i) {
    const TAEHoggetto* picture = aeh::ObjectAt(document, kind, i);
    // Slots without an object and deleted pictures are passed over. BReplaceClick compares
    // pointers from this list to tell whether a picture was already there before the chooser
    // opened.
    if (picture && !picture->IsDeleted()) list.push_back(picture);
  }
  return list;
}

// The preview pane asks only for the room of what it shows: the snippet
// editor's wide tools do not take width from the list on the other tabs.
class AlbumPreviewStack : public QStackedWidget {
 public:
  AlbumPreviewStack() {
    // The hints depend on the current page, so the layout has to be told to ask again whenever the
    // page changes.
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
  }
  QSize minimumSizeHint() const override { return shown(&QWidget::minimumSizeHint); }
  QSize sizeHint() const override { return shown(&QWidget::sizeHint); }

 private:
  // QStackedWidget would ask for the room of its largest page; this asks for the current one,
  // through whichever hint is passed. With a hint of 100 x 200, a minimum of 160 x 120 and a frame
  // 1 wide, the result is 162 x 202.
  QSize shown(QSize (QWidget::*hint)() const) const {
    const QWidget* page = currentWidget();
    if (!page) return QStackedWidget::minimumSizeHint();
    const int frame = 2 * frameWidth();
    return (page->*hint)().expandedTo(page->minimumSize()) + QSize(frame, frame);
  }
};

} // namespace

TFalbum::TFalbum(AlbumHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  document_ = host_.Links.Document;
  setObjectName(QStringLiteral("Falbum"));
  setWindowTitle(QStringLiteral("Album immagini e files"));
  resize(960, 600);

  TabControl1 = new QTabBar(this);
  TabControl1->setObjectName(QStringLiteral("TabControl1"));
  // A caption's position is the tab index that TabKinds and TabTools are read with.
  for (const char* caption : {"Immagini", "Files", "Prototipi", "Pagine", "Collegamenti esterni", "Alt", "Html",
                              "Html HEAD"})
    TabControl1->addTab(QString::fromUtf8(caption));
  TabControl1->setExpanding(false);

  // Left: the search row and the list.
  auto* left = new QWidget;
  Label1 = new QLabel(QStringLiteral("Cerca (F5/F4):"), left);
  Label1->setObjectName(QStringLiteral("Label1"));
  Edit1 = new QLineEdit(left);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  KeepFieldWidth(Edit1);
  BCerca = QuietButton(left, "BCerca", QStringLiteral("Cerca"), QStringLiteral("Cerca"));
  BreportFAI = new QToolButton(left);
  BreportFAI->setObjectName(QStringLiteral("BreportFAI"));
  BreportFAI->setText(QStringLiteral("List"));
  BreportFAI->setToolTip(QStringLiteral("List"));
  BreportFAI->setCheckable(true);
  BreportFAI->setChecked(true);
  AEHListViewImg = new TAEHListView(left);
  AEHListViewImg->setObjectName(QStringLiteral("AEHListViewImg"));
  AEHListViewImg->setSelectionMode(QAbstractItemView::ExtendedSelection);
  AEHListViewImg->setSortingEnabled(true);
  AEHListViewImg->sortByColumn(TAEHListView::ColTitle, Qt::AscendingOrder);
  AEHListViewImg->setDragEnabled(true);
  AEHListViewImg->SetLinkedAEHset(document_);
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(Label1);
  searchRow->addWidget(Edit1, 1);
  searchRow->addWidget(BCerca);
  searchRow->addWidget(BreportFAI);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addLayout(searchRow);
  leftLayout->addWidget(AEHListViewImg, 1);

  // Right: the picture, the page preview or the snippet panel.
  Area = new AlbumPreviewStack;
  Area->setObjectName(QStringLiteral("Area"));
  // The preview reads as a pane of its own while it shows nothing.
  Area->setFrameShape(QFrame::StyledPanel);
  DisplayImg = new QLabel;
  DisplayImg->setObjectName(QStringLiteral("DisplayImg"));
  DisplayImg->setAlignment(Qt::AlignCenter);
  DisplayImg->setMinimumSize(160, 120);
  // The order of the addWidget calls fixes the numbers TabControl1Change uses: 0 the picture, 1
  // the page preview, 2 the snippet.
  Area->addWidget(DisplayImg);
  PanelPW = new QWidget;
  PanelPW->setObjectName(QStringLiteral("PanelPW"));
  cbpreview = new QCheckBox(QStringLiteral("anteprima"), PanelPW);
  cbpreview->setObjectName(QStringLiteral("cbpreview"));
  cbpreview->setChecked(true);
  AEHframeSet1 = new TInsiemeCornici(PanelPW);
  AEHframeSet1->setObjectName(QStringLiteral("AEHframeSet1"));
  AEHframeSet1->NoFocus = true;
  AEHframeSet1->SetReadOnly(true);
  AEHframeSet1->setFocusPolicy(Qt::NoFocus);
  auto* previewLayout = new QVBoxLayout(PanelPW);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  previewLayout->addWidget(cbpreview);
  previewLayout->addWidget(AEHframeSet1, 1);
  Area->addWidget(PanelPW);
  auto* snippet = new QWidget;
  CBfastedit = new QCheckBox(QStringLiteral("edit veloce"), snippet);
  CBfastedit->setObjectName(QStringLiteral("CBfastedit"));
  WrapperPanel1 = new TWrapperPanel(snippet);
  WrapperPanel1->setObjectName(QStringLiteral("WrapperPanel1"));
  WrapperPanel1->SetPromptText(QStringLiteral(
      "L' HTML non sarà controllato. E' possibile inserire riferimenti ad oggetti interni all'ipertesto."));
  WrapperPanel1->SetKind(TWrapperKind::wkNormal);
  WrapperPanel1->SetMainAEHset(document_);
  WrapperPanel1->SetMask(QStringLiteral("*.*;"));
  WrapperPanel1->SetCanInsText(true);
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;
  WrapperPanel1->SetOnSearchButton([this](QObject*) { SearchInSnippet(); });
  auto* snippetLayout = new QVBoxLayout(snippet);
  snippetLayout->setContentsMargins(0, 0, 0, 0);
  snippetLayout->addWidget(CBfastedit);
  snippetLayout->addWidget(WrapperPanel1, 1);
  Area->addWidget(snippet);

  // The list takes the larger share: its columns are what the author reads.
  Splitter = new QSplitter(Qt::Horizontal);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setChildrenCollapsible(false);
  Splitter->addWidget(left);
  Splitter->addWidget(Area);
  Splitter->setStretchFactor(0, 3);
  Splitter->setStretchFactor(1, 2);
  Splitter->setSizes({580, 360});
  AEHListViewImg->setColumnWidth(TAEHListView::ColTitle, 170);

  // The tools and the window's own buttons.
  Bedita = QuietButton(this, "Bedita", QStringLiteral("&Edita..."));
  BReplace = QuietButton(this, "BReplace", QStringLiteral("&Sostituisci con..."));
  BAdd = QuietButton(this, "BAdd", QStringLiteral("&Aggiungi..."));
  BDelUnused = QuietButton(this, "BDelUnused", QStringLiteral("Canc. inutilizzati"),
                      QStringLiteral("Tra gli oggetti selezionati, cancella quelli apparentemente inutilizzati"));
  BCanc = QuietButton(this, "BCanc", QStringLiteral("Cancella"), QStringLiteral("Cancella selezione"));
  Buso = QuietButton(this, "Buso", QStringLiteral("&Uso..."));
  Buso->hide();
  LabelE = new QLabel(this);
  LabelE->setObjectName(QStringLiteral("LabelE"));
  BOk = QuietButton(this, "BOk", QStringLiteral("&Ok"));
  BOk->setDefault(true);
  BAnnulla = QuietButton(this, "BAnnulla", QStringLiteral("&Chiudi"));
  Bapplica = QuietButton(this, "Bapplica", QStringLiteral("A&pplica"));
  Bapplica->setEnabled(false);
  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {Bedita, BReplace, BAdd, BDelUnused, BCanc, Buso}) tools->addWidget(b);
  tools->addWidget(LabelE, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {Bapplica, BOk, BAnnulla}) buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TabControl1);
  layout->addWidget(Splitter, 1);
  layout->addLayout(tools);
  layout->addLayout(buttons);

  AEHframeSet1->SetLinkedAEHset(document_);
  // The filter can only narrow what the list would show, since it keeps a false it is given. It
  // reads tab_, which must therefore be set before the list reloads.
  AEHListViewImg->OnFilter = [this](QObject*, TAEHoggetto* object, bool& show) {
    if (tab_ == TabHtml) show = show && object && object->Subtype() == HtmlCodeSubtype;
  };
  AEHListViewImg->OnClick = [this](QObject*) { AEHListViewImgClick(); };
  AEHListViewImg->OnReload = [this](QObject*) { selectionChanged(false); };
  AEHListViewImg->OnEditStart = [this](QObject*) { editStart(); };
  AEHListViewImg->OnEditStop = [this](QObject*) { editStop(); };
  // The list may not remove the row by itself: BcancClick has the host delete the object and then
  // reloads the list.
  AEHListViewImg->OnDel = [this](QObject*, QTreeWidgetItem*, bool& allow) {
    allow = false;
    BcancClick(false);
  };
  BCanc->setAcceptDrops(true);
  BCanc->installEventFilter(this);
  // While a caption is being edited the previews stay as they are; editStop refreshes the page
  // preview afterwards.
  connect(AEHListViewImg, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!AEHListViewImg->IsEditing()) selectionChanged(false);
  });
  // Connected after the tabs were added, because adding the first one already changes the current
  // index; the constructor calls the handler itself once everything exists.
  connect(TabControl1, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });
  connect(BCerca, &QPushButton::clicked, this, [this] { BCercaClick(); });
  // Enter in the search field searches; it never closes the album.
  link_chooser::onEnter(Edit1, [this] { BCercaClick(); });
  connect(Bedita, &QPushButton::clicked, this, [this] { BeditaClick(); });
  connect(BReplace, &QPushButton::clicked, this, [this] { BReplaceClick(); });
  connect(BAdd, &QPushButton::clicked, this, [this] { BAddClick(); });
  connect(BCanc, &QPushButton::clicked, this, [this] { BcancClick(false); });
  connect(BDelUnused, &QPushButton::clicked, this, [this] { BcancClick(true); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  connect(Bapplica, &QPushButton::clicked, this, [this] { BapplicaClick(); });
  connect(BreportFAI, &QToolButton::clicked, this, [this] { BreportFAIClick(); });
  connect(cbpreview, &QCheckBox::clicked, this, [this] { cbpreviewClick(); });
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { BCercaClick(); });
  // Typed on the HTML tab, the text is the open find window's too.
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (tab_ == TabHtml && searchWindow_ && searchWindow_->isVisible()) searchWindow_->Edit2->setEditText(text);
  });

  SetFormMinimumSize(this, QSize(640, 400));
  RestoreFormPlacement(this, AlbumDialogPlacement, true);
  RestoreSplitterSizes(Splitter, AlbumDialogPlacement);
  // TabControl1Change starts with SyncSnippet, which already looks at tab_, so it gets a valid
  // value first.
  tab_ = TabControl1->currentIndex();
  TabControl1Change();
}

// The preview lets go of the document while its widgets still exist; an exception must not leave
// the destructor.
TFalbum::~TFalbum() {
  try {
    AEHframeSet1->SetLinkedAEHset(nullptr);
  } catch (...) {
    absorbFailure("an album that goes unlinks its preview as far as it can");
  }
}

// Numbers outside the tabs are ignored. QTabBar sends no signal when the index stays the same, so
// in that case the handler is called directly and the tab is listed afresh.
void TFalbum::SetTab(int tab) {
  if (tab < 0 || tab >= TabCount) return;
  if (TabControl1->currentIndex() == tab)
    TabControl1Change();
  else
    TabControl1->setCurrentIndex(tab);
}

int TFalbum::CurrentTab() const { return TabControl1->currentIndex(); }

// The object is looked up by reference at each call, so one deleted in the meantime gives null
// instead of a stale pointer. A negative reference means that no snippet is being edited.
TAEHoggetto* TFalbum::SnippetObject() const {
  TAEHoggetto* object = snippetRef_ >= 0 && document_ ? aeh::ObjectByRef(*document_, snippetRef_) : nullptr;
  return object && !object->IsDeleted() ? object : nullptr;
}

TAEHoggetto* TFalbum::selectedObject() const { return AEHListViewImg->SelectedObject(); }

// --- showing ------------------------------------------------------------------------------------

void TFalbum::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show resets the state; later ones keep the tab, the selection and an edit in
  // progress.
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
  // The preset is selected 600 ms after the first show, when the list is already filled. With the
  // album as the timer's context, the call is dropped if the album is destroyed earlier.
  QTimer::singleShot(600, this, [this] {
    raise();
    activateWindow();
    SelectPreset();
  });
}

// Forgets any former outside edit and lists the current tab again. Bapplica is switched off here
// because setIdle(true) does not touch it.
void TFalbum::FormShow() {
  okPressed_ = false;
  cancelled_ = false;
  Bapplica->setEnabled(false);
  editFile_.clear();
  setIdle(true);
  TabControl1Change();
  if (host_.CloseSearchWindow) host_.CloseSearchWindow();
}

// A registered object is found by its reference. Any other is matched by title, and of several
// rows with the same title the first in the current sort order is taken.
void TFalbum::SelectPreset() {
  if (PresetObject) {
    if (PresetObject->Registered()) {
      AEHListViewImg->SelectRef(PresetObject->GetRef());
    } else if (document_) {
      const QString name = platform::toUnicode(PresetObject->GetName(), aeh::TextCodePage(*document_));
      for (int i = 0; i < AEHListViewImg->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = AEHListViewImg->topLevelItem(i);
        if (item->text(TAEHListView::ColTitle) != name) continue;
        AEHListViewImg->clearSelection();
        item->setSelected(true);
        AEHListViewImg->setCurrentItem(item);
        AEHListViewImg->scrollToItem(item);
        break;
      }
    }
    selectionChanged(false);
  }
  Edit1->setFocus();
}

// --- tabs and selection -----------------------------------------------------------------------

void TFalbum::TabControl1Change() {
  // The snippet is written back before tab_ moves on, while the list still shows the tab it came
  // from.
  SyncSnippet(false);
  WrapperPanel1->LoadFromStream(static_cast<const TAEHoggetto*>(nullptr));
  tab_ = TabControl1->currentIndex();
  // The index is -1 when no tab is current; the tables below may only be read with a valid one.
  if (tab_ < 0 || tab_ >= TabCount) return;
  AEHListViewImg->SetObjects(TabKinds[tab_]);
  const unsigned shown = TabTools[tab_];
  Bedita->setVisible(shown & Edit);
  BReplace->setVisible(shown & Replace);
  BAdd->setVisible(shown & Add);
  BDelUnused->setVisible(shown & DelUnused);
  // The Html tabs show no delete button whatever their entry in TabTools says.
  BCanc->setVisible(!isHtmlTab(tab_) && (shown & Delete));
  CBfastedit->setVisible(isHtmlTab(tab_));
  // Apply belongs to an external edit of an image or a file; once another
  // tab hid it, it stays hidden.
  if (tab_ != TabImages && tab_ != TabFiles) Bapplica->hide();
  if (isHtmlTab(tab_))
    Area->setCurrentIndex(2);
  else if (tab_ == TabPages)
    Area->setCurrentIndex(1);
  else
    Area->setCurrentIndex(0);
  // The snippet editor needs more room than a picture: the window grows to
  // hold it when it is smaller.
  Splitter->updateGeometry();
  SetFormMinimumSize(this, QSize(640, 400));
  // The reload has to follow the change of tab_ and SetObjects, since OnFilter judges each object
  // by the new tab.
  AEHListViewImg->Reload();
  selectionChanged(false);
}

// A click passes focus on, so with "edit veloce" checked the cursor goes into the snippet editor;
// selection changes made by keyboard or by code leave the focus alone.
void TFalbum::AEHListViewImgClick() { selectionChanged(true); }

// Each of the three steps checks for itself whether the selected object concerns it and otherwise
// empties its part, so no preview of the former selection remains.
void TFalbum::selectionChanged(bool focus) {
  ShowPreview();
  ShowPagePreview();
  SyncSnippet(focus);
}

// Pictures larger than the label are shrunk in proportion and smaller ones keep their size: 800 x
// 400 in a label of 400 x 300 is shown as 400 x 200. The label is cleared first, so an object
// without a readable picture shows nothing.
void TFalbum::ShowPreview() {
  DisplayImg->clear();
  TAEHoggetto* object = selectedObject();
  if (!object || (object->Kind() != TOggettiHel::immagine && object->Kind() != TOggettiHel::immagineNew)) return;
  try {
    if (TAEHpicture* picture = object->GetPicture(); picture && picture->graphic()) {
      QPixmap pixmap = QPixmap::fromImage(picture->graphic()->image());
      const QSize room = DisplayImg->size();
      if (pixmap.width() > room.width() || pixmap.height() > room.height())
        pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      DisplayImg->setPixmap(pixmap);
    }
  } catch (...) {
    absorbFailure("a picture that cannot be read shows nothing");
  }
}

// Only a page selected on the pages tab with "anteprima" checked is shown. In all other cases a
// page still on show is put away, so no page stays open in the preview while others work on it.
void TFalbum::ShowPagePreview() {
  TAEHoggetto* object = selectedObject();
  if (tab_ == TabPages && cbpreview->isChecked() && object && object->Kind() == TOggettiHel::testoHtml) {
    AEHframeSet1->SetMainPageNumber(object->Index());
    return;
  }
  if (AEHframeSet1->MainPageNumber() >= 0) AEHframeSet1->SetMainPageNumber(-1);
}

void TFalbum::cbpreviewClick() { ShowPagePreview(); }

// Works in two halves: the panel's text goes back to the object it was loaded from, then the panel
// takes the object now selected, or is emptied. The first half goes by snippetRef_ because the
// list's selection may already be another one.
void TFalbum::SyncSnippet(bool focus) {
  if (TAEHoggetto* edited = SnippetObject()) {
    try {
      if (edited->Kind() != TOggettiHel::testoHtml) edited->DropContent();
      if (WrapperPanel1->SaveToStream(*edited)) {
        // The document counts as modified only when SaveToStream returns true; merely walking
        // through the snippets does not mark it.
        snippetsWritten_ = true;
        if (host_.SetModified) host_.SetModified();
      }
    } catch (...) {
      absorbFailure("a snippet that cannot be written back leaves its object as it was");
    }
  }
  // Reset before the new selection is read: without one, the next call must not write the emptied
  // panel into the former object.
  snippetRef_ = NoRef;
  TAEHoggetto* selected = isHtmlTab(tab_) ? selectedObject() : nullptr;
  if (!selected) {
    WrapperPanel1->LoadFromStream(static_cast<const TAEHoggetto*>(nullptr));
    return;
  }
  snippetRef_ = selected->GetRef();
  WrapperPanel1->LoadFromStream(selected);
  if (!focus) return;
  if (CBfastedit->isChecked())
    WrapperPanel1->GetEditor()->setFocus();
  else
    AEHListViewImg->setFocus();
}

// --- searching --------------------------------------------------------------------------------

void TFalbum::BCercaClick() {
  ListViewFindNext(AEHListViewImg, Edit1->text());
  selectionChanged(false);
}

// Without a selection the "Html HEAD" tab asks for one, while the other tab first searches the
// list with the text of Edit1 and goes on only if that selects an object.
void TFalbum::SearchInSnippet() {
  if (LowResources(true)) return;
  if (!selectedObject()) {
    if (tab_ == TabHtmlHead) {
      MsgWarning(QStringLiteral("Seleziona oggetto da editare"));
      return;
    }
    BCercaClick();
    if (!selectedObject()) return;
  }
  // The find window is made at the first use and reused. Its callbacks capture the album, which is
  // also its parent, so it is destroyed along with the album.
  if (!searchWindow_) {
    searchWindow_ = new TFcerca({}, this);
    searchWindow_->WrapperPanel = WrapperPanel1;
    searchWindow_->OnNextItem = [this](QObject*, bool& Stop) { NextSnippetObject(Stop); };
    searchWindow_->CurrentItemId = [this]() -> std::optional<std::int64_t> {
      if (TAEHoggetto* object = SnippetObject()) return object->GetRef();
      return std::nullopt;
    };
  }
  // An empty search field leaves the text the find window already has.
  if (!Edit1->text().isEmpty()) searchWindow_->Edit2->setEditText(Edit1->text());
  searchWindow_->ShowInFront();
}

TFcerca* TFalbum::SearchWindow() const { return searchWindow_.data(); }

// Selects the row after the current one, or the first when none is selected. In a list of three
// rows the search goes from row 1 to row 2, and from row 2 it sets Stop; it does not start again
// from the top.
void TFalbum::NextSnippetObject(bool& Stop) {
  QTreeWidgetItem* current = AEHListViewImg->SelectedItem();
  const int row = current ? AEHListViewImg->indexOfTopLevelItem(current) + 1 : 0;
  if (row >= AEHListViewImg->topLevelItemCount()) {
    Stop = true;
    return;
  }
  QTreeWidgetItem* next = AEHListViewImg->topLevelItem(row);
  AEHListViewImg->clearSelection();
  QCoreApplication::processEvents();
  AEHListViewImg->setCurrentItem(next);
  next->setSelected(true);
  AEHListViewImg->scrollToItem(next);
  // Loads the new row's snippet without taking the focus, so the keyboard stays with the find
  // window.
  SyncSnippet(false);
}

bool TFalbum::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_F1) {
    if (host_.ShowHelp) host_.ShowHelp(this);
    return true;
  }
  // Only F1 is accepted together with modifiers; the other keys count only when pressed alone.
  if (modifiers != Qt::NoModifier) return false;
  if (key == Qt::Key_F5) {
    BCercaClick();
    return true;
  }
  // Once the find window exists it decides about the remaining keys on the Html tabs. Before that,
  // F3 and F4 fall through and open it by way of SearchInSnippet.
  if (isHtmlTab(tab_) && searchWindow_) return searchWindow_->FormKeyDown(key, modifiers);
  if (key == Qt::Key_F3 || key == Qt::Key_F4) {
    if (isHtmlTab(tab_))
      SearchInSnippet();
    else
      BCercaClick();
    return true;
  }
  return false;
}

void TFalbum::keyPressEvent(QKeyEvent* event) {
  // True means that the key was used up; the rest, Escape among them, get QDialog's usual
  // handling.
  if (FormKeyDown(event->key(), event->modifiers())) return;
  QDialog::keyPressEvent(event);
}

void TFalbum::BreportFAIClick() {
  // Report: every column with its header; list: the names only.
  const bool report = BreportFAI->isChecked();
  AEHListViewImg->setHeaderHidden(!report);
  // Starts at 1 because column 0 stays visible in both forms.
  for (int column = 1; column < AEHListViewImg->columnCount(); ++column)
    AEHListViewImg->setColumnHidden(column, !report);
}

// --- renaming in place ----------------------------------------------------------------------------

void TFalbum::editStart() {
  TAEHCustomFrameSet* editor = host_.Links.MainEditor;
  // A value of -1 tells editStop that no page has to be shown again.
  renamedPage_ = -1;
  if (!editor) return;
  TAEHoggetto* object = selectedObject();
  // On the pages tab the editor gives up its page only if that very page is renamed: with page 4
  // shown, renaming page 7 leaves the editor alone.
  const bool shownPage = tab_ == TabPages && object && object->Index() == editor->MainPageNumber();
  // A page shown holds copies of its links and of its pictures' uses, which
  // it writes back when it is stored: it is put aside while one is renamed.
  if (shownPage || tab_ == TabLinks || tab_ == TabInstances) {
    renamedPage_ = editor->MainPageNumber();
    if (renamedPage_ >= 0) editor->SetMainPageNumber(-1);
  }
}

void TFalbum::editStop() {
  TAEHCustomFrameSet* editor = host_.Links.MainEditor;
  // Showing the page again only now makes the editor load it with the new name in place.
  if (editor && renamedPage_ >= 0) editor->SetMainPageNumber(renamedPage_);
  renamedPage_ = -1;
  if (host_.SetModified) host_.SetModified();
  ShowPagePreview();
}

// --- deleting -----------------------------------------------------------------------------------

void TFalbum::BcancClick(bool onlyUnused) {
  // Nothing is deleted during an outside edit, since Finish still has to write into the object
  // being edited.
  if (!idle_ || !host_.DeleteAlbumObjects) return;
  // The snippet is written back while its object still exists.
  SyncSnippet(false);
  std::vector<TAEHoggetto*> list;
  AEHListViewImg->GetSelectedObjects(list);
  // The offer to select everything comes only when no row is selected. A list that is empty
  // although a row is selected, as with the first page alone, goes on to the check below.
  if (list.empty() && AEHListViewImg->SelectedObject() == nullptr) {
    if (MsgYesNo(QStringLiteral("Seleziona tutto?")) != platform::ResultYes) return;
    AEHListViewImg->SelectAllObjects(list, false);
  }
  if (list.empty()) {
    if (AEHListViewImg->FirstPageSelected()) TellFirstPageIsKept();
    return;
  }
  // The preview lets go of its page, which may be among those deleted.
  if (AEHframeSet1->MainPageNumber() >= 0) AEHframeSet1->SetMainPageNumber(-1);
  host_.DeleteAlbumObjects(list, onlyUnused);
  if (host_.SetModified) host_.SetModified();
  AEHListViewImg->Reload();
  selectionChanged(false);
}

// Makes the delete button a drop target for rows of this album's own list. Drags from any other
// source are not accepted.
bool TFalbum::eventFilter(QObject* watched, QEvent* event) {
  if (watched != BCanc) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    auto* drag = static_cast<QDropEvent*>(event);
    if (drag->source() != AEHListViewImg) return false;
    drag->acceptProposedAction();
    return true;
  }
  if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (drop->source() != AEHListViewImg) return false;
    drop->acceptProposedAction();
    // The list's own drop handling must not move the rows: only the objects go.
    drop->setDropAction(Qt::IgnoreAction);
    // The deletion waits for the event loop, so its questions open after the drop has been handled
    // and not in the middle of it.
    QTimer::singleShot(0, this, [this] { BcancClick(false); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// --- adding and replacing -------------------------------------------------------------------------

bool TFalbum::pickFile(QString& fileName) {
  // When the host supplies a hook it replaces the file dialog entirely, and its answer is returned
  // as it is.
  if (host_.OpenFileHook) return host_.OpenFileHook(fileName);
  TQoOpenDialog dialog(this);
  dialog.SetOwnerWindow(this);
  dialog.SetFilter(FileFilter);
  if (!dialog.Execute()) return false;
  fileName = dialog.FileName();
  return !fileName.isEmpty();
}

void TFalbum::layOutMainEditorPages() {
  if (TAEHCustomFrameSet* editor = host_.Links.MainEditor) editor->ReformatPages();
  if (host_.SetModified) host_.SetModified();
}

// Reloading makes the rows anew, so the object is selected again by its reference, which does not
// depend on its row or its name.
void TFalbum::relist(const TAEHoggetto& object) {
  AEHListViewImg->Reload();
  AEHListViewImg->SelectRef(object.GetRef());
}

// The selected object is refilled and not exchanged for another, so whatever refers to it keeps
// its reference and shows the new content. Exactly one object must be selected; custom objects are
// left out.
void TFalbum::BReplaceClick() {
  if (!idle_ || !document_) return;
  std::vector<TAEHoggetto*> list;
  AEHListViewImg->GetSelectedObjects(list);
  TAEHoggetto* object = selectedObject();
  if (!object) {
    MsgInfo(QStringLiteral("Seleziona oggetto da sostituire"));
    return;
  }
  if (list.size() > 1) {
    MsgInfo(QStringLiteral("Seleziona un solo oggetto"));
    return;
  }
  if (object->Kind() == TOggettiHel::custom) return;
  std::vector<TAEHoggetto*> users;
  // Use by a custom object needs the author's consent first; other uses are not asked about.
  aeh::FindCustomUsers(*document_, *object, users);
  if (!users.empty() &&
      MsgYesNo(QStringLiteral("Risulta usato da almeno un oggetto personalizzato. Vuoi sostituire comunque?")) != platform::ResultYes)
    return;
  if (object->Kind() == TOggettiHel::genLink) {
    QString fileName;
    if (!pickFile(fileName)) return;
    if (!aeh::AddFileObject(*document_, fileName, object)) return;
    relist(*object);
  } else if (object->Kind() == TOggettiHel::immagine) {
    if (!host_.ChooseImage) return;
    TAEHoggetto* registered = nullptr;
    // Taken before the chooser opens, because the chooser may itself add a picture to the
    // document.
    const std::vector<const TAEHoggetto*> before = livePictures(*document_);
    // The choice comes back in one of two ways: as a new picture owned by chosen, or as one
    // already in the document through registered. With neither, or with the very picture being
    // replaced, nothing changes.
    std::unique_ptr<TAEHoggetto> chosen = host_.ChooseImage(this, registered);
    if (chosen) {
      object->ReplaceContent(std::move(chosen));
    } else if (registered && registered != object) {
      object->ReplaceContent(*registered);
      // A file browsed to comes back already in the album; it was taken only
      // to fill the picture replaced, and would stay as an unused twin.
      if (std::find(before.begin(), before.end(), registered) == before.end()) registered->Clear();
    } else {
      return;
    }
    relist(*object);
    // The same object is selected as before, so the preview is redrawn explicitly to show its new
    // content.
    ShowPreview();
  } else {
    return;
  }
  layOutMainEditorPages();
}

void TFalbum::BAddClick() {
  if (!idle_ || !document_) return;
  switch (tab_) {
    case TabPages: addPage(); break;
    case TabLinks: addLink(); break;
    case TabFiles: addFile(); break;
    case TabImages: addImage(); break;
    default: break;
  }
}

void TFalbum::addPage() {
  if (host_.RefreshPage) host_.RefreshPage();
  LinkTargetRequest request;
  request.Mode = ChooserMode::NewPage;
  const LinkTargetChoice choice = ChooseLinkTarget(host_.Links, request, this, host_.ChooserRun);
  if (!choice.Ok) return;
  if (AEHframeSet1->MainPageNumber() >= 0) AEHframeSet1->SetMainPageNumber(-1);
  if (host_.RefreshPage) host_.RefreshPage();
  AEHListViewImg->Reload();
  TAEHCustomFrameSet* editor = host_.Links.MainEditor;
  // The chooser's page number is preferred: a NewPage of 12 selects page 12. When it is negative,
  // the page the main editor now shows is taken, and without one nothing is selected.
  const int page = choice.NewPage >= 0 ? choice.NewPage : (editor ? editor->MainPageNumber() : -1);
  if (page < 0) return;
  AEHListViewImg->SelectRef(MakeRef(KindOrdinal(TOggettiHel::testoHtml), page));
  selectionChanged(false);
  // The title opens for editing at once, so the author can name the new page in place.
  if (QTreeWidgetItem* item = AEHListViewImg->SelectedItem()) AEHListViewImg->editItem(item, TAEHListView::ColTitle);
}

void TFalbum::addLink() {
  // RegisterInSet takes over the new object and returns the pointer used from here on; null means
  // that no link was added.
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(*document_, NewLinkAddress));
  if (!link) return;
  if (host_.SetModified) host_.SetModified();
  AEHListViewImg->Reload();
  AEHListViewImg->SelectRef(link->GetRef());
  if (QTreeWidgetItem* item = AEHListViewImg->SelectedItem()) AEHListViewImg->editItem(item, TAEHListView::ColTitle);
}

void TFalbum::addFile() {
  QString fileName;
  if (!pickFile(fileName)) return;
  TAEHoggetto* object = aeh::AddFileObject(*document_, fileName);
  if (!object) return;
  if (host_.SetModified) host_.SetModified();
  AEHListViewImg->Reload();
  AEHListViewImg->SelectRef(object->GetRef());
}

void TFalbum::addImage() {
  if (!host_.ChooseImage) return;
  TAEHoggetto* registered = nullptr;
  std::unique_ptr<TAEHoggetto> chosen = host_.ChooseImage(this, registered);
  // A new picture still has to be registered with the document, whereas one returned through
  // registered already belongs to it.
  if (chosen) registered = TAEHoggetto::RegisterInSet(std::move(chosen));
  if (!registered) return;
  if (host_.SetModified) host_.SetModified();
  AEHListViewImg->Reload();
  AEHListViewImg->SelectRef(registered->GetRef());
  ShowPreview();
}

// --- external editing ---------------------------------------------------------------------------

void TFalbum::setIdle(bool idle) {
  // While idle_ is false the tabs and tools are locked, but the list and "Chiudi" stay usable. The
  // selection may thus change during an outside edit, which is why Finish goes by editRef_. This
  // method only ever switches Bapplica on; enableTools switches it off.
  idle_ = idle;
  for (QWidget* w : std::initializer_list<QWidget*>{TabControl1, BOk, Bedita, BReplace, BAdd, BCanc, BDelUnused})
    w->setEnabled(idle);
  if (!idle) Bapplica->setEnabled(true);
}

void TFalbum::enableTools() {
  setIdle(true);
  Bapplica->setEnabled(false);
}

void TFalbum::BeditaClick() {
  if (!idle_ || !document_) return;
  TAEHoggetto* object = selectedObject();
  if (!object) {
    MsgInfo(QStringLiteral("Seleziona oggetto da editare"));
    return;
  }
  // Pages are edited in the main editor and not in an outside program: the page is shown there and
  // the album closes with 1.
  if (tab_ == TabPages) {
    if (host_.Links.ShowPage) host_.Links.ShowPage(object->Index());
    done(1);
    return;
  }
  if (object->Kind() != TOggettiHel::immagine && object->Kind() != TOggettiHel::genLink) return;
  // Only the file's own name is used, without its folder, or "album" when the object has none.
  const QString base = QFileInfo(platform::toUnicode(object->GetFileName(), aeh::TextCodePage(*document_))).fileName();
  editFile_ = aeh::UniqueTempFileName(*document_, base.isEmpty() ? QStringLiteral("album") : base);
  if (editFile_.isEmpty() || !object->SaveDataToFile(editFile_)) {
    editFile_.clear();
    return;
  }
  // The reference and the lock are set before the program starts, since ProcessDone relies on
  // both.
  editRef_ = object->GetRef();
  setIdle(false);
  cancelled_ = false;
  QString program;
  // Without a StartEditor hook the program counts as not started, and the steps below undo the
  // preparation: the copy is removed, editFile_ is emptied and the tools are unlocked.
  const bool started = host_.StartEditor && host_.StartEditor(editFile_, [this] { ProcessDone(); }, program);
  if (started) {
    LabelE->setText(QStringLiteral("Immagine in corso di edit..."));
    Bapplica->setEnabled(true);
    return;
  }
  LabelE->clear();
  QFile::remove(editFile_);
  editFile_.clear();
  enableTools();
  ReportProgramNotStarted(program);
}

void TFalbum::ProcessDone() {
  // After a cancel the end of the program only unlocks the tools; the copy is not taken back.
  if (cancelled_) {
    enableTools();
    return;
  }
  Finish();
}

void TFalbum::BapplicaClick() { Finish(); }

// Called both by "Applica" and when the program ends. Applying keeps editFile_, so a later save by
// the program that still runs is taken back when it ends.
void TFalbum::Finish() {
  if (cancelled_) return;
  try {
    TAEHoggetto* object = editRef_ >= 0 ? aeh::ObjectByRef(*document_, editRef_) : nullptr;
    // The object may have been deleted and the copy may be gone by now; then nothing is taken back
    // and only the tools are unlocked.
    if (object && !object->IsDeleted() && !editFile_.isEmpty() && QFileInfo::exists(editFile_)) {
      if (object->Kind() == TOggettiHel::genLink) {
        TAEHCustomFrameSet* editor = host_.Links.MainEditor;
        const int page = editor ? editor->MainPageNumber() : -1;
        // The main editor puts its page aside while the file is replaced and shows it again
        // afterwards.
        if (editor && page >= 0) editor->SetMainPageNumber(-1);
        // The file takes the edited copy's bytes and keeps its name: the copy
        // lives under a temporary name, which is no name of the author's.
        const std::string name = object->GetName();
        if (aeh::AddFileObject(*document_, editFile_, object))
          object->SetName(name);
        relist(*object);
        if (editor && page >= 0) editor->SetMainPageNumber(page);
        if (host_.SetModified) host_.SetModified();
      } else if (object->Kind() == TOggettiHel::immagine) {
        QImage image(editFile_);
        const bool transparent = image.hasAlphaChannel();
        aeh::FactoryResult made = aeh::MakeImageObject(*document_, editFile_, transparent, image.height(), image.width());
        // MakeImageObject may answer with a fresh picture or with one the document already has, so
        // both are handed on.
        TakeEditedPicture(*object, std::move(made.fresh), made.existing);
        relist(*object);
        layOutMainEditorPages();
      }
    }
  } catch (...) {
    absorbFailure("an edited file that cannot be taken back leaves the object as it was");
  }
  // These steps also follow a failure, so the window never stays locked after an edit that could
  // not be taken back.
  LabelE->clear();
  ShowPreview();
  cancelled_ = false;
  enableTools();
  if (TAEHCustomFrameSet* editor = host_.Links.MainEditor) editor->update();
}

// --- closing --------------------------------------------------------------------------------------

void TFalbum::BOkClick() {
  // OK with the focus in the search field searches (the dialog's own focus
  // child, whether or not the system holds its window active).
  if (focusWidget() == Edit1) {
    BCercaClick();
    return;
  }
  // Tells done to end a running caption edit differently than a cancel would. In that case the
  // window stays open, and OK has to be pressed again to close it.
  okPressed_ = true;
  if (idle_) done(1);
}

void TFalbum::BAnnullaClick() {
  if (!idle_) {
    // Set before the waiting stops, so that a ProcessDone arriving through it takes nothing back.
    cancelled_ = true;
    if (host_.StopWaiting) host_.StopWaiting();
    LabelE->clear();
    enableTools();
  }
  done(2);
}

void TFalbum::closeEvent(QCloseEvent* event) {
  // Closing during a caption edit ends only that edit; the event is ignored and the window stays.
  if (AEHListViewImg->IsEditing()) {
    AEHListViewImg->EndLabelEdit(!okPressed_);
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// OK, "Chiudi" and QDialog's own reject, which Escape triggers, all end here, so the clean-up
// below stands in this one place.
void TFalbum::done(int result) {
  if (AEHListViewImg->IsEditing()) {
    // The caption edit ends first; the window stays.
    AEHListViewImg->EndLabelEdit(!okPressed_);
    // Reset so that a later close without OK is not mistaken for one with it.
    okPressed_ = false;
    return;
  }
  // Every way out writes the snippet being edited back.
  SyncSnippet(false);
  // The outside editor may outlive the window (still running, or left open
  // after "A&pplica"): its end must not call back into a window gone.
  if (host_.StopWaiting) host_.StopWaiting();
  if (AEHframeSet1->MainPageNumber() >= 0) AEHframeSet1->SetMainPageNumber(-1);
  // The temporary copy goes only after the waiting has stopped, so no late call of Finish looks
  // for it.
  if (!editFile_.isEmpty()) {
    QFile::remove(editFile_);
    editFile_.clear();
  }
  StoreFormPlacement(this, AlbumDialogPlacement, true);
  StoreSplitterSizes(Splitter, AlbumDialogPlacement);
  QDialog::done(result);
}
