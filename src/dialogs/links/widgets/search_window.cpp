#include "dialogs/links/widgets/search_window.h"

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/author_bytes.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "document/undo_list.h"
#include "document/widgets/object_list_view.h"
#include "editor/paragraph_walker.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/property_rows.h"
#include "platform/code_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <set>
#include <utility>

namespace {

const QString FormName = QStringLiteral("TFcerca");
const QString FindInPageCaption = QStringLiteral("&Cerca nella pagina  F3");
const QString ContinueInPageCaption = QStringLiteral("&Continua nella pagina  F3");
const QString PageSearchEnded = QStringLiteral("Ricerca nella pagina terminata");
const QString HypertextSearchEnded = QStringLiteral("Ricerca nell'ipertesto terminata");
const QString PageReplaceEnded = QStringLiteral("Sostituzione nella pagina terminata");
const QString HypertextReplaceEnded = QStringLiteral("Sostituzione nell'ipertesto terminata");

// A frame other than the main page's holds edits not stored yet.
bool editedInAnotherFrame(TAEHCustomFrameSet& frameSet) {
  const TAEHbox* mainBox = frameSet.MainPageBox();
  for (TAEHpage* view : frameSet.PageViews()) {
    if (view->Box && view->Box.data() != mainBox && view->HasEditsToStore()) return true;
  }
  return false;
}

template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QPushButton* button(const char* name, const QString& caption) {
  auto* b = named(new QPushButton(caption), name);
  b->setAutoDefault(false);
  return b;
}

QComboBox* historyBox(const char* name) {
  auto* box = named(new QComboBox, name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(18);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return box;
}

// A text used for a search joins its box's list unless the list holds it.
void addHistory(QComboBox* box) {
  const QString text = box->currentText();
  if (text.isEmpty() || box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  const QString kept = text;
  box->addItem(kept);
  box->setEditText(kept);
}

ReplaceAnswer answerOf(int reply) {
  if (reply == platform::ResultYes) return ReplaceAnswer::Yes;
  if (reply == platform::ResultNo) return ReplaceAnswer::No;
  return ReplaceAnswer::Cancel;
}

// Buttons disabled for the time of a command, enabled again however it ends.
struct Disabled {
  explicit Disabled(std::initializer_list<QWidget*> widgets) : widgets_(widgets) {
    for (QWidget* w : widgets_) w->setEnabled(false);
  }
  ~Disabled() {
    for (QWidget* w : widgets_) w->setEnabled(true);
  }
  Disabled(const Disabled&) = delete;
  Disabled& operator=(const Disabled&) = delete;
  std::vector<QWidget*> widgets_;
};

// The save reminder held back for the time of a command in document mode.
struct ReminderHeld {
  ReminderHeld(const SearchWindowHost& host, bool hold) : host_(host), hold_(hold && host.HoldSaveReminder) {
    if (hold_) host_.HoldSaveReminder(true);
  }
  ~ReminderHeld() {
    if (hold_) host_.HoldSaveReminder(false);
  }
  ReminderHeld(const ReminderHeld&) = delete;
  ReminderHeld& operator=(const ReminderHeld&) = delete;
  const SearchWindowHost& host_;
  bool hold_;
};

} // namespace

TFcerca::TFcerca(SearchWindowHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  setObjectName(FormName);
  setWindowTitle(QStringLiteral("Cerca:"));
  setModal(false);
  build();
  bind();
  frontTimer_ = Qo100Timer->AddTimer();
  frontTimer_->SetInterval(600);
  frontTimer_->SetOnTimer([this](TQoSingleTimer* timer) {
    timer->SetEnabled(false);
    raise();
    activateWindow();
  });
}

TFcerca::~TFcerca() {
  Qo100Timer->RemoveTimer(frontTimer_);
  // The lists let go of the document before the window goes.
  for (TAEHListView* list : {AEHListViewKW, AEHListViewPag, AEHListViewPagPar}) list->SetLinkedAEHset(nullptr);
}

// --- building ---------------------------------------------------------------------------------

void TFcerca::build() {
  PanelTit = named(new QWidget, "PanelTit");
  LabelTit = named(new QLabel, "LabelTit");
  auto* titLayout = new QHBoxLayout(PanelTit);
  titLayout->setContentsMargins(4, 2, 4, 2);
  titLayout->addWidget(LabelTit, 1);

  PageControl1 = named(new QTabWidget, "PageControl1");

  // Keyword tab.
  TSkey = named(new QWidget, "TSkey");
  Edit1 = named(new QLineEdit, "Edit1");
  AEHListViewKW = named(new TAEHListView(TSkey), "AEHListViewKW");
  AEHListViewKW->SetObjects(TOggettiHel::keyword);
  AEHListViewKW->SetReadOnly(true);
  // The keywords are listed by name, also after every reload (which leaves
  // a list in the order of its sizes): Enter in Edit1 takes the first name
  // that begins with the text typed.
  AEHListViewKW->OnReload = [](QObject* list) {
    static_cast<TAEHListView*>(list)->SortByColumn(TAEHListView::ColTitle);
  };
  Label3 = named(new QLabel, "Label3");
  AEHListViewPag = named(new TAEHListView(TSkey), "AEHListViewPag");
  AEHListViewPag->SetObjects(TOggettiHel::testoHtml);
  AEHListViewPag->SetReadOnly(true);
  for (TAEHListView* list : {AEHListViewKW, AEHListViewPag}) {
    list->setHeaderHidden(true);
    for (int column = 1; column < list->columnCount(); ++column) list->setColumnHidden(column, true);
  }
  auto* keyLayout = new QGridLayout(TSkey);
  keyLayout->addWidget(new QLabel(QStringLiteral("Cerca parola chiave:")), 0, 0);
  keyLayout->addWidget(Edit1, 1, 0);
  keyLayout->addWidget(AEHListViewKW, 2, 0);
  keyLayout->addWidget(Label3, 0, 1, 2, 1, Qt::AlignBottom);
  keyLayout->addWidget(AEHListViewPag, 2, 1);
  keyLayout->setRowStretch(2, 1);

  // Word tab.
  TSparola = named(new QWidget, "TSparola");
  Edit2 = historyBox("Edit2");
  Bcancel = named(new QToolButton, "Bcancel");
  Bcancel->setText(QStringLiteral("<"));
  Bcancel->setToolTip(QStringLiteral("Azzera"));
  // A button of the mouse only: Tab goes on from the word to its companion,
  // and a blank typed after Tab empties no box.
  Bcancel->setFocusPolicy(Qt::NoFocus);
  PanelOp = named(new QWidget, "PanelOp");
  Edit3 = historyBox("Edit3");
  Edit5 = historyBox("Edit5");
  Edit6 = historyBox("Edit6");
  auto* opLayout = new QGridLayout(PanelOp);
  opLayout->setContentsMargins(0, 0, 0, 0);
  opLayout->addWidget(new QLabel(QStringLiteral("e:")), 0, 0, Qt::AlignRight);
  opLayout->addWidget(Edit3, 0, 1);
  opLayout->addWidget(new QLabel(QStringLiteral("Oppure:")), 1, 0, Qt::AlignRight);
  opLayout->addWidget(Edit5, 1, 1);
  opLayout->addWidget(new QLabel(QStringLiteral("e:")), 2, 0, Qt::AlignRight);
  opLayout->addWidget(Edit6, 2, 1);
  CBcomp1 = named(new QCheckBox(QStringLiteral("solo parole intere")), "CBcomp1");
  CBcaps1 = named(new QCheckBox(QStringLiteral("ignora maiuscole/minuscole")), "CBcaps1");
  CBcaps1->setChecked(true);
  BCNellaPagina = button("BCNellaPagina", QStringLiteral("Cerca nella &pagina..."));
  BContinuaNellIpertesto = button("BContinuaNellIpertesto", QStringLiteral("Nell'&ipertesto  F4"));
  BAllHtml = button("BAllHtml", QStringLiteral("&Tutto F4"));
  BAllHtml->hide();
  SpeedButton1 = button("SpeedButton1", QStringLiteral("Tutte le pagine che rispondono al criterio"));
  AEHListViewPagPar = named(new TAEHListView(TSparola), "AEHListViewPagPar");
  AEHListViewPagPar->SetObjects(TOggettiHel::testoHtml);
  AEHListViewPagPar->SetReadOnly(true);
  AEHListViewPagPar->setHeaderHidden(true);
  for (int column = 1; column < AEHListViewPagPar->columnCount(); ++column)
    AEHListViewPagPar->setColumnHidden(column, true);
  auto* wordRow = new QHBoxLayout;
  wordRow->addWidget(new QLabel(QStringLiteral("Parola:")));
  wordRow->addWidget(Edit2, 1);
  wordRow->addWidget(Bcancel);
  auto* wordButtons = new QHBoxLayout;
  wordButtons->addWidget(BCNellaPagina);
  wordButtons->addWidget(BContinuaNellIpertesto);
  wordButtons->addWidget(BAllHtml);
  wordButtons->addStretch(1);
  auto* wordLayout = new QVBoxLayout(TSparola);
  wordLayout->addLayout(wordRow);
  wordLayout->addWidget(PanelOp);
  wordLayout->addWidget(CBcomp1);
  wordLayout->addWidget(CBcaps1);
  wordLayout->addLayout(wordButtons);
  wordLayout->addWidget(SpeedButton1);
  // The list takes the room; without it (snippet mode) the controls stay at the top.
  wordLayout->addWidget(AEHListViewPagPar, 100);
  wordLayout->addStretch(1);

  // Replace tab.
  TSsost = named(new QWidget, "TSsost");
  EsostSrc = historyBox("EsostSrc");
  EsostDest = historyBox("EsostDest");
  CBcomp = named(new QCheckBox(QStringLiteral("solo parole intere")), "CBcomp");
  CBcaps = named(new QCheckBox(QStringLiteral("ignora maiuscole/minuscole")), "CBcaps");
  CBcaps->setChecked(true);
  CBconferma = named(new QCheckBox(QStringLiteral("chiedi conferma per sostituire una")), "CBconferma");
  CBconfT = named(new QCheckBox(QStringLiteral("chiedi conferma per sostituire tutte")), "CBconfT");
  CBconfT->setChecked(true);
  RGparti = named(new TRadioGroup(QStringLiteral("Parti da:"), {QStringLiteral("Pagina 0"), QStringLiteral("Pagina corrente")}),
                  "RGparti");
  RGparti->SetItemIndex(1);
  Bcerca2 = button("Bcerca2", QStringLiteral("&Cerca"));
  Bsost = button("Bsost", QStringLiteral("Cerca/&Sostituisci  F3"));
  BsostTutte = button("BsostTutte", QStringLiteral("Sostituisci &tutte nella pagina"));
  BSostTutteIpertesto = button("BSostTutteIpertesto", QStringLiteral("Tutte nell'&ipertesto"));
  BSostAllHtml = button("BSostAllHtml", QStringLiteral("&Tutto F4"));
  BSostAllHtml->hide();
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Cerca la parola:")), 0, 0);
  fields->addWidget(EsostSrc, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Sostituisci con:")), 1, 0);
  fields->addWidget(EsostDest, 1, 1);
  fields->setColumnStretch(1, 1);
  auto* checks = new QVBoxLayout;
  for (QCheckBox* box : {CBcomp, CBcaps, CBconferma, CBconfT}) checks->addWidget(box);
  auto* options = new QHBoxLayout;
  options->addLayout(checks, 1);
  options->addWidget(RGparti);
  auto* replaceButtons = new QGridLayout;
  replaceButtons->addWidget(Bcerca2, 0, 0);
  replaceButtons->addWidget(Bsost, 0, 1);
  replaceButtons->addWidget(BsostTutte, 1, 0);
  replaceButtons->addWidget(BSostTutteIpertesto, 1, 1);
  replaceButtons->addWidget(BSostAllHtml, 1, 1);
  auto* replaceLayout = new QVBoxLayout(TSsost);
  replaceLayout->addLayout(fields);
  replaceLayout->addLayout(options);
  replaceLayout->addLayout(replaceButtons);
  replaceLayout->addStretch(1);

  TSdove = named(new QWidget, "TSdove");
  TSlista = named(new QWidget, "TSlista");
  PageControl1->addTab(TSkey, QStringLiteral("Pagina per parola chiave"));
  PageControl1->addTab(TSparola, QStringLiteral("Parola"));
  PageControl1->addTab(TSsost, QStringLiteral("Sostituisci"));
  PageControl1->addTab(TSdove, QStringLiteral("Dove"));
  PageControl1->addTab(TSlista, QStringLiteral("Dove"));
  ShowSheet(PageControl1, TSdove, false);
  ShowSheet(PageControl1, TSlista, false);
  PageControl1->setCurrentWidget(TSparola);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(PanelTit);
  layout->addWidget(PageControl1, 1);
  // The lists were made inside their sheet before the box above them:
  // Tab goes from the box to the keywords and on to their pages.
  setTabOrder(Edit1, AEHListViewKW);
  setTabOrder(AEHListViewKW, AEHListViewPag);
  resize(460, 400);
}

void TFcerca::bind() {
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  Edit1->installEventFilter(this);
  // The keys reach a box (the focus widget), which hands them to its line
  // edit by a direct call that no filter of the line edit sees: the boxes
  // are watched themselves, and their line edits for keys sent there.
  for (QComboBox* box : {Edit2, Edit3, Edit5, Edit6, EsostSrc, EsostDest}) {
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
  }

  AEHListViewKW->OnClick = [this](QObject*) { AEHListViewKWClick(); };
  connect(AEHListViewKW, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!syncing_ && AEHListViewKW->SelectedObject()) AEHListViewKWClick();
  });
  AEHListViewPag->OnFilter = [this](QObject*, TAEHoggetto* page, bool& show) {
    show = show && page && selectedKeyword_ >= 0 && PageHasKeyword(keywordSlotsOf(*page), selectedKeyword_);
  };
  AEHListViewPag->OnClick = [this](QObject*) { AEHListViewPagClick(); };
  connect(AEHListViewPag, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!syncing_) AEHListViewPagClick();
  });
  AEHListViewPagPar->OnFilter = [this](QObject*, TAEHoggetto* page, bool& show) {
    if (!show || !page) {
      show = false;
      return;
    }
    std::string found;
    const SearchTerms terms = wordTerms(Edit2->currentText());
    page->MatchSearch(terms.Word, terms.WordAnd, found, SearchOptionsByte(), terms.OrAnd, terms.OrWord);
    show = !found.empty();
  };
  connect(AEHListViewPagPar, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!syncing_) AEHListViewPagParClick();
  });

  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(BCNellaPagina, &QPushButton::clicked, this, [this] { BCNellaPaginaClick(); });
  // An error inside a command is told to the author; the window's buttons
  // come back all the same.
  auto guarded = [](const std::function<void()>& work) {
    return [work] {
      try {
        work();
      } catch (...) {
        MsgError(caughtFailureText());
      }
    };
  };
  connect(BContinuaNellIpertesto, &QPushButton::clicked, this, guarded([this] { BContinuaNellIpertestoClick(); }));
  connect(BAllHtml, &QPushButton::clicked, this, guarded([this] { BContinuaNellIpertestoClick(); }));
  connect(Bcancel, &QToolButton::clicked, this, [this] { BcancelClick(); });
  connect(Bcerca2, &QPushButton::clicked, this, [this] { Bcerca2Click(); });
  connect(Bsost, &QPushButton::clicked, this, [this] { BsostClick(); });
  connect(BsostTutte, &QPushButton::clicked, this, [this] { BsostTutteClick(); });
  connect(BSostTutteIpertesto, &QPushButton::clicked, this, guarded([this] { BSostTutteIpertestoClick(); }));
  connect(BSostAllHtml, &QPushButton::clicked, this, guarded([this] { BSostTutteIpertestoClick(); }));

  // The word tab's check boxes mirror those of the replace tab.
  auto mirror = [this](QCheckBox* from, QCheckBox* to) {
    connect(from, &QCheckBox::toggled, this, [to](bool checked) {
      if (to->isChecked() != checked) to->setChecked(checked);
    });
  };
  mirror(CBcomp1, CBcomp);
  mirror(CBcaps1, CBcaps);
  mirror(CBcomp, CBcomp1);
  mirror(CBcaps, CBcaps1);

  for (QComboBox* box : {Edit2, Edit3, Edit5, Edit6, EsostSrc, EsostDest}) {
    connect(box, &QComboBox::editTextChanged, this, [this, box](const QString& text) {
      LabelTit->setText(text);
      if (box == Edit2) {
        BCNellaPagina->setEnabled(true);
      } else if (box == Edit3 || box == Edit5 || box == Edit6) {
        companionChanged(box);
      }
    });
  }
}

// --- options ------------------------------------------------------------------------------------

QString TFcerca::optionKey() const { return SnippetMode() ? QStringLiteral("wfinds") : QStringLiteral("finds"); }

void TFcerca::ReadOptions() {
  const QString key = optionKey();
  auto readCheck = [&key](QCheckBox* box, const char* name) {
    const QString value = ReadSubOption(key, QString::fromLatin1(name));
    if (value == QLatin1String("1")) box->setChecked(true);
    else if (value == QLatin1String("0")) box->setChecked(false);
  };
  readCheck(CBcomp, "wholeword");
  readCheck(CBcaps, "ignorecaps");
  readCheck(CBconferma, "conf1");
  readCheck(CBconfT, "confAll");
  bool number = false;
  const int startFrom = ReadSubOption(key, QStringLiteral("startFrom")).toInt(&number);
  if (number && (startFrom == 0 || startFrom == 1)) RGparti->SetItemIndex(startFrom);
  optionsRead_ = true;
}

void TFcerca::ShowOnTab(QWidget* tab) {
  const bool shown = isVisible();
  PageControl1->setCurrentWidget(tab);
  show();
  raise();
  if (!shown) return;
  // Already open, maybe behind the main window: the command brings it to
  // the keyboard too, or the author's typing went into the page, and lists
  // the keywords made or deleted since it showed.
  reloadKeywords();
  activateWindow();
  PageControl1Change();
}

void TFcerca::ShowInFront() {
  show();
  raise();
  activateWindow();
}

void TFcerca::SaveOptions() {
  const QString key = optionKey();
  WriteSubOptionByte(key, QStringLiteral("wholeword"), CBcomp->isChecked() ? 1 : 0);
  WriteSubOptionByte(key, QStringLiteral("ignorecaps"), CBcaps->isChecked() ? 1 : 0);
  WriteSubOptionByte(key, QStringLiteral("conf1"), CBconferma->isChecked() ? 1 : 0);
  WriteSubOptionByte(key, QStringLiteral("confAll"), CBconfT->isChecked() ? 1 : 0);
  WriteSubOption(key, QStringLiteral("startFrom"), QString::number(RGparti->ItemIndex()));
}

int TFcerca::SearchOptionsByte() const {
  return (CBcomp->isChecked() ? stWholeWord : 0) | (CBcaps->isChecked() ? 0 : stMatchCase);
}

void TFcerca::applyOptions() {
  if (TAEHCustomFrameSet* frameSet = SearchFrameSet())
    frameSet->SearchOptions = static_cast<TQoSearchTypes>(SearchOptionsByte());
}

// --- what is searched ------------------------------------------------------------------------------

TAEHCustomFrameSet* TFcerca::SearchFrameSet() const {
  if (WrapperPanel) return WrapperPanel->GetEditor();
  return host_.MainEditor.data();
}

TAEHset* TFcerca::searchedDocument() const {
  const auto* editor = dynamic_cast<const TInsiemeCornici*>(SearchFrameSet());
  return editor ? editor->LinkedAEHset() : host_.Document;
}

int TFcerca::codePage() const {
  const TAEHset* document = searchedDocument();
  return document ? aeh::TextCodePage(*document) : platform::DefaultCodePage;
}

std::optional<std::string> TFcerca::searchBytes(const QString& text) const {
  bool lossy = false;
  std::string bytes = platform::fromUnicode(text, codePage(), &lossy);
  if (lossy) return std::nullopt;
  return bytes;
}

SearchTerms TFcerca::wordTerms(const QString& word) const {
  // A text with a character the document's code page cannot hold is in no
  // page (its "?" would match the question marks of the pages): a pair
  // holding one matches nothing, and the other pair decides alone.
  const auto pair = [this](const QString& first, const QString& second) -> std::pair<std::string, std::string> {
    const std::optional<std::string> a = searchBytes(first), b = searchBytes(second);
    if (!a || !b) return {};
    return {*a, *b};
  };
  auto [word1, word2] = pair(word, Edit3->currentText());
  auto [or1, or2] = pair(Edit5->currentText(), Edit6->currentText());
  return SearchTerms{std::move(word1), std::move(word2), std::move(or1), std::move(or2)};
}

void TFcerca::showStatus(const QString& text) {
  if (!SnippetMode() && host_.ShowStatus) host_.ShowStatus(text);
}

void TFcerca::offerReplaceTab(bool offered) {
  ShowSheet(PageControl1, TSsost, offered);
  if (!offered && PageControl1->currentWidget() == TSsost) PageControl1->setCurrentWidget(TSparola);
}

// --- life cycle ---------------------------------------------------------------------------------------

void TFcerca::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFcerca::FormShow() {
  const int charset = host_.FontCharset ? host_.FontCharset() : 1;
  PanelTit->setVisible(charset != 1);
  const bool snippet = SnippetMode();
  ShowSheet(PageControl1, TSkey, !snippet);
  for (QWidget* w : std::initializer_list<QWidget*>{BSostTutteIpertesto, RGparti, BContinuaNellIpertesto,
                                                    SpeedButton1, AEHListViewPagPar, PanelOp})
    w->setVisible(!snippet);
  BAllHtml->setVisible(snippet);
  BSostAllHtml->setVisible(snippet);
  for (TAEHListView* list : {AEHListViewKW, AEHListViewPag, AEHListViewPagPar})
    list->SetLinkedAEHset(snippet ? nullptr : host_.Document);
  if (snippet) {
    if (PageControl1->currentWidget() == TSsost) {
      EsostSrc->setFocus();
    } else {
      PageControl1->setCurrentWidget(TSparola);
      Edit2->setFocus();
    }
  } else {
    PageControl1Change();
    AEHListViewKW->Reload();
  }
  ReadOptions();
  RestoreFormPlacement(this, FormName, true);
  frontTimer_->Reload();
  frontTimer_->SetEnabled(true);
}

void TFcerca::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow())
    FormActivate();
  else
    FormDeactivate();
}

// The keywords list follows the document: those made or deleted in the
// keywords window while this window stayed open are listed as the author
// comes back to it. The keyword chosen stays chosen, and its pages stay.
void TFcerca::reloadKeywords() {
  if (SnippetMode()) return;
  const ObjectRef chosen = AEHListViewKW->SelectedRef();
  syncing_ = true;
  AEHListViewKW->Reload();
  if (chosen >= 0) AEHListViewKW->SelectRef(chosen);
  syncing_ = false;
}

void TFcerca::FormActivate() {
  if (!SnippetMode()) {
    reloadKeywords();
    if (host_.Activated) host_.Activated(true);
    const TAEHCustomFrameSet* editor = host_.MainEditor.data();
    offerReplaceTab(!(editor && editor->FrameSetReadOnly()));
  }
  BCNellaPagina->setText(FindInPageCaption);
  BCNellaPagina->setEnabled(true);
}

void TFcerca::FormDeactivate() {
  if (!SnippetMode() && host_.Activated) host_.Activated(false);
  BCNellaPagina->setText(FindInPageCaption);
  BCNellaPagina->setEnabled(true);
}

void TFcerca::closeEvent(QCloseEvent* event) {
  // A window on screen closes through reject(), which keeps what it keeps.
  if (!isVisible()) FormClose();
  QDialog::closeEvent(event);
}

// Esc hides the window as its close button does: the options it shows are
// stored, and the next show does not read back those stored before.
void TFcerca::reject() {
  if (isVisible()) FormClose();
  QDialog::reject();
}

void TFcerca::FormClose() {
  frontTimer_->SetEnabled(false);
  SaveOptions();
  if (isVisible()) StoreFormPlacement(this, FormName, true);
}

void TFcerca::ResetPageSearch() {
  BCNellaPagina->setText(FindInPageCaption);
  BCNellaPagina->setEnabled(true);
  if (SnippetMode()) return;
  const TAEHCustomFrameSet* editor = host_.MainEditor.data();
  offerReplaceTab(!(editor && editor->FrameSetReadOnly()));
}

void TFcerca::ResetKeywordLists() {
  if (SnippetMode()) return;
  AEHListViewKW->SetLinkedAEHset(host_.Document);
  AEHListViewPag->SetLinkedAEHset(host_.Document);
  AEHListViewKW->Reload();
  selectedKeyword_ = -1;
  AEHListViewPag->clear();
  // Nor is the keyword forgotten named over the pages' list any more.
  Label3->clear();
  // The pages listed for the words were those of the publication before.
  AEHListViewPagPar->clear();
}

void TFcerca::PageControl1Change() {
  QWidget* tab = PageControl1->currentWidget();
  QWidget* field = tab == TSkey ? static_cast<QWidget*>(Edit1) : tab == TSsost ? EsostSrc : Edit2;
  if (field->isEnabled()) field->setFocus();
}

// --- keys -------------------------------------------------------------------------------------------

bool TFcerca::FormKeyDown(int key, Qt::KeyboardModifiers) {
  const bool replaceTab = PageControl1->currentWidget() == TSsost;
  if (key == Qt::Key_F3) {
    if (replaceTab)
      BsostClick();
    else
      BCNellaPaginaClick();
    return true;
  }
  if (key == Qt::Key_F4) {
    try {
      if (replaceTab)
        BSostTutteIpertestoClick();
      else
        BContinuaNellIpertestoClick();
    } catch (...) {
      return false;
    }
    return true;
  }
  return false;
}

void TFcerca::keyPressEvent(QKeyEvent* event) {
  if (FormKeyDown(event->key(), event->modifiers())) return;
  QDialog::keyPressEvent(event);
}

bool TFcerca::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    // The window sees F3 and F4 before its boxes do: a box would take F4
    // to open its drop-down list, and the search the author asked for
    // would not run.
    if ((key == Qt::Key_F3 || key == Qt::Key_F4) && FormKeyDown(key, keyEvent->modifiers())) return true;
    const auto is = [watched](QComboBox* box) { return watched == box || watched == box->lineEdit(); };
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == Edit1) {
        Edit1KeyPress();
        return true;
      }
      if (is(Edit2)) {
        BCNellaPaginaClick();
        return true;
      }
      if (is(EsostSrc)) {
        EsostDest->setFocus();
        return true;
      }
      if (is(EsostDest)) {
        BsostClick();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- keyword tab ---------------------------------------------------------------------------------------

void TFcerca::Edit1KeyPress() {
  const QString text = Edit1->text();
  if (text.isEmpty()) return;
  if (!host_.Document || aeh::LiveCount(*host_.Document, static_cast<int>(TOggettiHel::keyword)) == 0) {
    MsgInfo(QStringLiteral("Nessuna parola chiave definita. Usare ") + QLatin1Char('"') +
            QStringLiteral("Ipertesto >Parole chiave") + QLatin1Char('"') +
            QStringLiteral(" per definire parole chiave."));
    return;
  }
  QTreeWidgetItem* match = nullptr;
  for (int row = 0; row < AEHListViewKW->topLevelItemCount() && !match; ++row) {
    QTreeWidgetItem* item = AEHListViewKW->topLevelItem(row);
    if (item->text(TAEHListView::ColTitle).startsWith(text, Qt::CaseInsensitive)) match = item;
  }
  syncing_ = true;
  AEHListViewKW->clearSelection();
  if (match) {
    AEHListViewKW->setCurrentItem(match);
    match->setSelected(true);
    AEHListViewKW->scrollToItem(match);
  }
  syncing_ = false;
  if (match) AEHListViewKWClick();
}

void TFcerca::AEHListViewKWClick() {
  TAEHoggetto* keyword = AEHListViewKW->SelectedObject();
  if (!keyword) return;
  const QString name = platform::toUnicode(keyword->GetName(), codePage());
  Label3->setText(QStringLiteral("Pagine che contengono ") + QLatin1Char('"') + name + QLatin1Char('"'));
  selectedKeyword_ = keyword->Index();
  syncing_ = true;
  AEHListViewPag->Reload();
  syncing_ = false;
}

const TAEHoggetto& TFcerca::keywordSlotsOf(const TAEHoggetto& page) const {
  // A page the main editor shows holds its keywords in its instance until
  // it is stored: those given or taken in the keywords window count.
  // A page shown in two frames counts as the frame that edited it holds it.
  if (SnippetMode() || !host_.MainEditor) return page;
  const TAEHoggetto* shown = nullptr;
  for (TAEHpage* view : host_.MainEditor->PageViews()) {
    const TAEHoggetto* instance = view && view->Box ? view->Box->PageInstance() : nullptr;
    if (!instance || instance == &page || instance->Kind() != page.Kind() || instance->Index() != page.Index())
      continue;
    if (view->HasEditsToStore()) return *instance;
    if (!shown) shown = instance;
  }
  return shown ? *shown : page;
}

void TFcerca::AEHListViewPagClick() {
  TAEHoggetto* page = AEHListViewPag->SelectedObject();
  if (page && host_.MainEditor) host_.MainEditor->SetMainPageNumber(page->Index());
}

// --- word tab --------------------------------------------------------------------------------------------

void TFcerca::SpeedButton1Click() {
  for (QComboBox* box : {Edit2, Edit3, Edit5, Edit6}) addHistory(box);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  syncing_ = true;
  try {
    // The pages are matched by their stored text: the page shown counts
    // with what was typed in it since.
    if (host_.RefreshPage) host_.RefreshPage();
    AEHListViewPagPar->SetLinkedAEHset(host_.Document);
    AEHListViewPagPar->Reload();
  } catch (...) {
    absorbFailure("the list shows what it could read; the next search reloads it");
  }
  syncing_ = false;
  QApplication::restoreOverrideCursor();
}

void TFcerca::AEHListViewPagParClick() {
  TAEHoggetto* page = AEHListViewPagPar->SelectedObject();
  TAEHCustomFrameSet* editor = host_.MainEditor.data();
  if (!page || !editor) return;
  editor->SetMainPageNumber(page->Index());
  applyOptions();
  if (editor->FindNext(Edit2->currentText())) return;
  // The page chosen may be the one already shown, its selection past the
  // word's last occurrence: the word is looked for again from the top, so
  // that choosing a listed page always shows an occurrence.
  editor->CaretToPageStart();
  if (editor->FindNext(Edit2->currentText())) return;
  // A search that finds nothing leaves the caret in the page's last
  // paragraph: the alternative is looked for from the top, or a page listed
  // for it alone would show none of its occurrences.
  editor->CaretToPageStart();
  editor->FindNext(Edit5->currentText());
}

bool TFcerca::askNextItem() {
  // The host sets Stop only when it has no further item.
  bool stop = false;
  if (OnNextItem) OnNextItem(this, stop);
  return stop;
}

bool TFcerca::BCNellaPaginaClick() {
  const QString text = Edit2->currentText();
  if (text.isEmpty() || !BCNellaPagina->isEnabled()) return false;
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  if (!frameSet) return false;
  if (SnippetMode() && frameSet->MainPageNumber() < 0 && OnNextItem) {
    askNextItem();
    return false;
  }
  applyOptions();
  addHistory(Edit2);
  ReminderHeld held(host_, !SnippetMode());
  bool found = false;
  {
    Disabled busy{BCNellaPagina};
    showStatus(QString());
    try {
      found = frameSet->FindNext(text);
      if (!found) {
        // The next search starts again from the top of the page.
        frameSet->CaretToPageStart();
        showStatus(PageSearchEnded);
      }
    } catch (...) {
      MsgError(caughtFailureText());
    }
  }
  BCNellaPagina->setText(found ? ContinueInPageCaption : PageSearchEnded);
  return found;
}

bool TFcerca::searchItems(const QString& text) {
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  SnippetSearchSteps steps;
  steps.ShowsItem = [frameSet] { return frameSet->MainPageNumber() >= 0; };
  // An item the host has just shown is searched from the top of its text;
  // the item shown when the search starts, from the end of its selection.
  auto freshItem = std::make_shared<bool>(false);
  steps.FindInItem = [frameSet, text, freshItem] {
    if (*freshItem) {
      *freshItem = false;
      return frameSet->FindTextInMainPage(text);
    }
    return frameSet->FindNext(text);
  };
  if (OnNextItem)
    steps.NextItem = [this, freshItem] {
      *freshItem = true;
      return askNextItem();
    };
  if (CurrentItemId) steps.ItemId = CurrentItemId;
  // The views of the item left go before the next search looks for its box.
  steps.ProcessEvents = [] {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  return RunSnippetSearch(steps);
}

bool TFcerca::BContinuaNellIpertestoClick() {
  const QString text = Edit2->currentText();
  if (text.isEmpty() || !BContinuaNellIpertesto->isEnabled() || !BAllHtml->isEnabled()) return false;
  addHistory(Edit2);
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  if (!frameSet) return false;
  Disabled busy{BContinuaNellIpertesto, BAllHtml};
  applyOptions();
  if (SnippetMode()) return searchItems(text);

  ReminderHeld held(host_, true);
  showStatus(QString());
  for (QComboBox* box : {Edit3, Edit5, Edit6}) addHistory(box);
  bool found = false;
  try {
    // The following pages are matched by their stored text: one edited in
    // another frame of the page shown counts with what was typed in it.
    if (host_.RefreshPage && editedInAnotherFrame(*frameSet)) host_.RefreshPage();
    const SearchTerms terms = wordTerms(text);
    std::string term;
    const int slot =
        host_.Document ? FindNextMatchingPage(*host_.Document, frameSet->MainPageNumber(), terms, SearchOptionsByte(), term)
                       : -1;
    if (slot >= 0) {
      frameSet->SetMainPageNumber(slot);
      const QString shownTerm = platform::toUnicode(term, codePage());
      if (!frameSet->FindTextInMainPage(shownTerm) && host_.ShowFramesView) {
        // The term lies in a part the view shown does not show.
        host_.ShowFramesView();
        frameSet->FindText(shownTerm);
      }
      found = true;
    } else {
      frameSet->SetMainPageNumber(0);
      showStatus(HypertextSearchEnded);
    }
  } catch (...) {
    BCNellaPagina->setText(FindInPageCaption);
    throw;
  }
  BCNellaPagina->setText(FindInPageCaption);
  return found;
}

void TFcerca::BcancelClick() {
  for (QComboBox* box : {Edit2, Edit3, Edit5, Edit6}) box->setEditText(QString());
}

void TFcerca::companionChanged(QComboBox* box) {
  if (syncing_ || box->view()->isVisible()) return;
  const QString text = box->currentText();
  if (text.isEmpty()) return;
  syncing_ = true;
  if (Edit2->currentText().isEmpty()) {
    box->setEditText(QString());
    Edit2->setEditText(text);
    Edit2->lineEdit()->deselect();
    Edit2->lineEdit()->setCursorPosition(static_cast<int>(text.size()));
    Edit2->setFocus();
  }
  if (box == Edit6 && !Edit2->hasFocus() && Edit5->currentText().isEmpty() && !Edit6->currentText().isEmpty()) {
    Edit5->setEditText(Edit6->currentText());
    Edit6->setEditText(QString());
  }
  syncing_ = false;
}

// --- replace tab -------------------------------------------------------------------------------------------

std::optional<FoundPlace> TFcerca::findNextPlace(const QString& text, bool fromPageTop) {
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  if (!frameSet || !(fromPageTop ? frameSet->FindText(text) : frameSet->FindNext(text))) return std::nullopt;
  TAEHbox* box = frameSet->SearchBox();
  if (!box) return std::nullopt;
  const TextPosition start = box->GetSelStart();
  return FoundPlace{box, start.paragraph, start.character};
}

bool TFcerca::replaceSelected() {
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  TAEHbox* box = frameSet ? frameSet->SearchBox() : nullptr;
  TAEHTextAttributes* attributes = box ? box->GetSelAttributes() : nullptr;
  if (!attributes) return false;
  // A character the code page lacks goes in as "?", and the author is told.
  const std::string replacement = AuthorBytes(searchedDocument(), EsostDest->currentText(), codePage());
  if (replacement.empty())
    attributes->DeleteSelection();
  else
    attributes->ReplaceSelection(replacement);
  return true;
}

ReplaceLoopResult TFcerca::replaceAllInPage(const std::function<ReplaceAnswer()>& ask) {
  const QString text = EsostSrc->currentText();
  ReplaceLoopSteps steps;
  // The author's caret stands where the typing stopped, often at the end of
  // the page: the page is gone through from its top.
  bool first = true;
  steps.FindNext = [this, text, &first] { return findNextPlace(text, std::exchange(first, false)); };
  steps.Ask = ask;
  steps.Replace = [this] { replaceSelected(); };
  steps.RemovesText = EsostDest->currentText().isEmpty();
  // One undo step gives back every place changed in the page: undone one by
  // one, the oldest would fall off the end of the undo list.
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  const UndoGroup group(frameSet ? frameSet->UndoChainDocument() : nullptr,
                        QStringLiteral("Sostituzione di tutte le occorrenze di: ") + text);
  return RunReplaceLoop(steps);
}

void TFcerca::Bcerca2Click() {
  const QString text = EsostSrc->currentText();
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  if (text.isEmpty() || !frameSet || frameSet->FrameSetReadOnly()) return;
  addHistory(EsostSrc);
  applyOptions();
  ReminderHeld held(host_, !SnippetMode());
  showStatus(QString());
  frameSet->FindNext(text);
}

void TFcerca::BsostClick() {
  const QString text = EsostSrc->currentText();
  if (!Bsost->isEnabled() || text.isEmpty()) return;
  addHistory(EsostSrc);
  addHistory(EsostDest);
  applyOptions();
  Disabled busy{Bsost};
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  if (!frameSet || frameSet->FrameSetReadOnly()) return;
  ReminderHeld held(host_, !SnippetMode());
  try {
    if (frameSet->FindNext(text)) {
      const QString question = QStringLiteral("Sostituisco ") + text + QStringLiteral(" (-> ") +
                               EsostDest->currentText() + QStringLiteral(") ?");
      if (!CBconferma->isChecked() || MsgYesNo(question) == platform::ResultYes) replaceSelected();
    } else {
      // As the search in the page: the next press starts again from the top.
      frameSet->CaretToPageStart();
      showStatus(PageReplaceEnded);
    }
  } catch (...) {
    MsgError(caughtFailureText());
  }
}

void TFcerca::BsostTutteClick() {
  const QString text = EsostSrc->currentText();
  if (text.isEmpty() || !BsostTutte->isEnabled()) return;
  addHistory(EsostSrc);
  addHistory(EsostDest);
  Disabled busy{BsostTutte};
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  if (!frameSet || frameSet->FrameSetReadOnly()) return;
  applyOptions();
  ReminderHeld held(host_, !SnippetMode());
  std::function<ReplaceAnswer()> ask;
  if (CBconfT->isChecked()) {
    const QString question = QStringLiteral("Sostituisco ") + text + QStringLiteral(" (-> ") +
                             EsostDest->currentText() + QStringLiteral(") ?");
    ask = [question] { return answerOf(MsgYesNoCancel(question)); };
  }
  try {
    if (replaceAllInPage(ask).End == ReplaceEnd::NothingMore) showStatus(PageReplaceEnded);
  } catch (...) {
    MsgError(caughtFailureText());
  }
}

void TFcerca::BSostTutteIpertestoClick() {
  const QString text = EsostSrc->currentText();
  if (text.isEmpty() || !BSostTutteIpertesto->isEnabled() || !BSostAllHtml->isEnabled()) return;
  Disabled busy{BSostTutteIpertesto, BSostAllHtml};
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  if (!frameSet || frameSet->FrameSetReadOnly()) return;
  addHistory(EsostSrc);
  addHistory(EsostDest);
  applyOptions();
  std::function<ReplaceAnswer()> ask;
  if (CBconfT->isChecked()) {
    const QString question = QStringLiteral("Sostituisco ") + text + QStringLiteral("?") + QStringLiteral(" (-> ") +
                             EsostDest->currentText() + QStringLiteral(") ?");
    ask = [question] { return answerOf(MsgYesNoCancel(question)); };
  }
  if (SnippetMode())
    replaceThroughItems(ask);
  else
    replaceThroughDocument(ask);
}

void TFcerca::replaceThroughDocument(const std::function<ReplaceAnswer()>& ask) {
  TAEHCustomFrameSet* editor = host_.MainEditor.data();
  if (!editor || !host_.Document) return;
  ReminderHeld held(host_, true);
  showStatus(QString());
  // As F4: the following pages are matched by their stored text.
  if (host_.RefreshPage && editedInAnotherFrame(*editor)) host_.RefreshPage();
  if (RGparti->ItemIndex() == 0) editor->SetMainPageNumber(0);
  const SearchTerms alone{searchBytes(EsostSrc->currentText()).value_or(std::string()), {}, {}, {}};
  // Pages are taken in rising slot order, so the walk ends at the last slot.
  while (true) {
    if (replaceAllInPage(ask).End == ReplaceEnd::Cancelled) return;
    std::string found;
    const int slot = FindNextMatchingPage(*host_.Document, editor->MainPageNumber(), alone, SearchOptionsByte(), found);
    if (slot < 0 || slot <= editor->MainPageNumber()) break;
    editor->SetMainPageNumber(slot);
    if (editor->MainPageNumber() != slot) break;
  }
  showStatus(HypertextReplaceEnded);
}

void TFcerca::replaceThroughItems(const std::function<ReplaceAnswer()>& ask) {
  TAEHCustomFrameSet* frameSet = SearchFrameSet();
  if (frameSet->MainPageNumber() < 0 && OnNextItem && askNextItem()) return;
  const QString text = EsostSrc->currentText();
  std::set<std::int64_t> handled;
  bool selectedFirst = false;
  // The item shown is gone through from its top, as a page.
  bool fromTop = true;
  while (true) {
    if (CurrentItemId) {
      if (const std::optional<std::int64_t> id = CurrentItemId()) {
        // An item handled before came back: the host went round.
        if (!handled.insert(*id).second) return;
      }
    }
    ReplaceLoopSteps steps;
    steps.FindNext = [this, text, &selectedFirst, &fromTop, frameSet]() -> std::optional<FoundPlace> {
      if (selectedFirst) {
        selectedFirst = false;
        if (TAEHbox* box = frameSet->SearchBox()) {
          const TextPosition start = box->GetSelStart();
          return FoundPlace{box, start.paragraph, start.character};
        }
      }
      return findNextPlace(text, std::exchange(fromTop, false));
    };
    steps.Ask = ask;
    steps.Replace = [this] { replaceSelected(); };
    steps.RemovesText = EsostDest->currentText().isEmpty();
    if (RunReplaceLoop(steps).End == ReplaceEnd::Cancelled || !OnNextItem) return;
    // The host moves on until one of its items holds the text, which the
    // search leaves selected.
    if (!searchItems(text)) return;
    selectedFirst = true;
  }
}

// --- the find window of a dialog's snippet panel ------------------------------------------------------------

void SnippetSearchWindow::Open() {
  if (LowResources(true)) return;
  if (!window_) {
    window_ = new TFcerca({}, owner_);
    window_->WrapperPanel = panel_;
  }
  window_->ShowInFront();
}

bool SnippetSearchWindow::Key(int key, Qt::KeyboardModifiers modifiers) {
  if (window_) return window_->FormKeyDown(key, modifiers);
  if (key != Qt::Key_F3 && key != Qt::Key_F4) return false;
  Open();
  return true;
}
