#include "dialogs/links/widgets/word_count_dialog.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "document/page_text_services.h"
#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/option_store.h"
#include "foundation/widgets/named_buttons.h"
#include "platform/code_page.h"

#include <QCheckBox>
#include <algorithm>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString NumbersOption = QStringLiteral("WordCountNumbers");
const QString SpacesOption = QStringLiteral("WordCountSpaces");

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// The selection counts as the page does (below): its text as the page keeps
// it, every paragraph it holds one line, those in table cells too. Its plain
// copy would join a table's cells with tabs, so that a whole page selected
// counted other paragraphs and characters than the page. A paragraph the
// selection ends at the start of, holding nothing of it, does not count.
WordTotals countSelection(TAEHTextAttributes& attributes, int options, int codePage) {
  WordTotals totals;
  const QByteArray markup = attributes.SelectionMarkup();
  if (markup.isEmpty()) return totals;
  const std::string text = MarkupPlainText(StoredPageText(markup), MarkupFormat::Current);
  totals.Words = CountWords(text, options, totals.Paragraphs, totals.Characters, codePage);
  const TextPosition start = attributes.Box.GetSelStart();
  const TextPosition end = attributes.Box.GetSelEnd();
  if (end.paragraph > start.paragraph && end.character == 0 && totals.Paragraphs > 0) --totals.Paragraphs;
  return totals;
}

// The page being edited counts as the same page stored does: its text as the
// page keeps it, every paragraph (an empty last one, those in table cells)
// one line. The plain text of a copy would join a table's cells with tabs and
// a cell's paragraphs with blanks, so that the hypertext's totals changed
// with the page shown.
WordTotals countPageText(const QByteArray& stored, int options, int codePage) {
  WordTotals totals;
  const std::string text = MarkupPlainText(StoredPageText(stored), MarkupFormat::Current);
  totals.Words = CountWords(text, options, totals.Paragraphs, totals.Characters, codePage);
  return totals;
}

// The box of the page that holds the box: a table cell's text is part of its
// page, so that the page (and the hypertext with it) counts whole while the
// caret is in a cell.
TAEHbox* pageBoxOf(TAEHbox* box) {
  constexpr int MaxDepth = 64;  // tables nest far less deeply than this
  for (int depth = 0; box && depth < MaxDepth; ++depth) {
    auto* outer = dynamic_cast<TAEHbox*>(box->OuterBox());
    if (!outer) break;
    box = outer;
  }
  return box;
}

} // namespace

TFwordcount::TFwordcount(WordCountHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("Fwordcount"), QSize(400, 230), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Conteggio parole"));
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(18);
  Label8 = namedLabel(this, "Label8", QStringLiteral("Parole"));
  Label3 = namedLabel(this, "Label3", QStringLiteral("Paragrafi"));
  Label5 = namedLabel(this, "Label5", QStringLiteral("Caratteri"));
  Label4 = namedLabel(this, "Label4", QStringLiteral("Testo selezionato:"));
  Label1 = namedLabel(this, "Label1", QStringLiteral("Questa pagina:"));
  Label2 = namedLabel(this, "Label2", QStringLiteral("Tutto l'ipertesto:"));
  LSelText = namedLabel(this, "LSelText", QStringLiteral("0"));
  LselTextPar = namedLabel(this, "LselTextPar", QStringLiteral("0"));
  LselTextChar = namedLabel(this, "LselTextChar", QStringLiteral("0"));
  Lpage = namedLabel(this, "Lpage", QStringLiteral("0"));
  LpagePar = namedLabel(this, "LpagePar", QStringLiteral("0"));
  LpageChar = namedLabel(this, "LpageChar", QStringLiteral("0"));
  Lhypertext = namedLabel(this, "Lhypertext", QStringLiteral("???"));
  LhypertextPar = namedLabel(this, "LhypertextPar", QStringLiteral("0"));
  LhypertextChar = namedLabel(this, "LhypertextChar", QStringLiteral("0"));
  QFont heading = Label8->font();
  heading.setBold(true);
  for (QLabel* label : {Label8, Label3, Label5}) {
    label->setFont(heading);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  grid->addWidget(Label8, 0, 1);
  grid->addWidget(Label3, 0, 2);
  grid->addWidget(Label5, 0, 3);
  QLabel* const rows[3][4] = {{Label4, LSelText, LselTextPar, LselTextChar},
                               {Label1, Lpage, LpagePar, LpageChar},
                               {Label2, Lhypertext, LhypertextPar, LhypertextChar}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (c > 0) {
        rows[r][c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows[r][c]->setMinimumWidth(70);
      }
      grid->addWidget(rows[r][c], r + 1, c);
    }
  }
  grid->setColumnStretch(0, 1);
  layout->addLayout(grid);

  auto* countRow = new QHBoxLayout;
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->hide();
  countRow->addWidget(ProgressBar1, 1);
  countRow->addStretch(0);
  BCalcHyp = NamedButton(this, "BCalcHyp", QStringLiteral("Conta!"));
  BCalcHyp->hide();
  countRow->addWidget(BCalcHyp);
  layout->addLayout(countRow);

  CBnumbers = NamedCheckBox(this, "CBnumbers", QStringLiteral("conta anche i numeri come parole"));
  CBspaces = NamedCheckBox(this, "CBspaces", QStringLiteral("includi spazi nel conteggio caratteri"));
  layout->addWidget(CBnumbers);
  layout->addWidget(CBspaces);

  auto* okRow = new QHBoxLayout;
  okRow->addStretch(1);
  Button1 = NamedButton(this, "Button1", QStringLiteral("&Ok"));
  Button1->setDefault(true);
  okRow->addWidget(Button1);
  layout->addLayout(okRow);

  // FormCreate: busy until the first count has run.
  busy_ = true;
  readOptions();
  connect(BCalcHyp, &QPushButton::clicked, this, [this] { BCalcHypClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(CBnumbers, &QCheckBox::toggled, this, [this] { CBChange(); });
  connect(CBspaces, &QCheckBox::toggled, this, [this] { CBChange(); });
}

TFwordcount::~TFwordcount() = default;

void TFwordcount::readOptions() {
  const QSignalBlocker numbers(CBnumbers);
  const QSignalBlocker spaces(CBspaces);
  CBnumbers->setChecked(ReadOption(NumbersOption) == QLatin1String("1"));
  CBspaces->setChecked(ReadOption(SpacesOption) == QLatin1String("1"));
  options_ = (CBnumbers->isChecked() ? 1 : 0) | (CBspaces->isChecked() ? 2 : 0);
}

int TFwordcount::codePage() const {
  return host_.Document ? aeh::CodePage(*host_.Document) : platform::DefaultCodePage;
}

void TFwordcount::showTotals(const WordTotals& totals, QLabel* words, QLabel* paragraphs, QLabel* characters) {
  words->setText(QString::number(totals.Words));
  paragraphs->setText(QString::number(totals.Paragraphs));
  characters->setText(QString::number(totals.Characters));
}

void TFwordcount::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFwordcount::FormShow() {
  busy_ = true;
  try {
    CountCurrent();
    if (host_.Document && aeh::LiveCount(*host_.Document, KindOrdinal(TOggettiHel::testoHtml)) <= AutoCountLimit) {
      busy_ = false;
      CountHypertext();
    } else {
      BCalcHyp->show();
    }
  } catch (...) {
    absorbFailure("the word count shows the totals reached");
  }
  busy_ = false;
}

void TFwordcount::CountCurrent() {
  selection_ = WordTotals();
  page_ = WordTotals();
  livePage_ = -1;
  otherLivePages_.clear();
  TAEHCustomFrameSet* editor = host_.MainEditor.data();
  const int cp = codePage();
  if (editor) {
    if (TAEHTextAttributes* attributes = editor->ActiveSelAttributes())
      selection_ = countSelection(*attributes, options_, cp);
    TAEHbox* box = pageBoxOf(editor->CurrentBox());
    TAEHtesto* instance = box ? box->PageInstance() : nullptr;
    if (box && box->TextLoaded) {
      page_ = countPageText(box->TextAsStored(), options_, cp);
      if (instance) livePage_ = instance->Index();
    } else if (instance) {
      // A box that holds no text of its page counts the page as stored.
      page_.Words = instance->CountWords(options_, page_.Paragraphs, page_.Characters);
    }
    // The pages the other frames show count as edited too: an edit there is
    // stored only when the frame's page is left.
    for (TAEHpage* view : editor->PageViews()) {
      TAEHbox* shown = view->Box.data();
      TAEHtesto* page = shown ? shown->PageInstance() : nullptr;
      if (!page || !shown->TextLoaded || page->Index() == livePage_ || !view->HasEditsToStore()) continue;
      otherLivePages_.emplace(page->Index(), countPageText(shown->TextAsStored(), options_, cp));
    }
  }
  showTotals(selection_, LSelText, LselTextPar, LselTextChar);
  showTotals(page_, Lpage, LpagePar, LpageChar);
}

void TFwordcount::CountHypertext() {
  if (busy_ || !host_.Document) return;
  busy_ = true;
  hypertext_ = WordTotals();
  BCalcHyp->setEnabled(false);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  try {
    // A check box changed while the pages are counted (the window takes
    // clicks between pages) makes the count start again with the options as
    // they are then: the totals never mix pages counted two ways.
    for (bool again = true; again && host_.Document;) {
      const int options = options_;
      hypertext_ = WordTotals();
      TAEHset& document = *host_.Document;
      const int kind = KindOrdinal(TOggettiHel::testoHtml);
      const int slotCount = aeh::KindCount(document, kind);
      ProgressBar1->setRange(0, std::max(slotCount, 1));
      for (int slot = 0; slot < slotCount; ++slot) {
        ProgressBar1->setValue(slot + 1);
        const auto otherLive = otherLivePages_.find(slot);
        if (slot == livePage_ || otherLive != otherLivePages_.end()) {
          const WordTotals& live = slot == livePage_ ? page_ : otherLive->second;
          hypertext_.Words += live.Words;
          hypertext_.Paragraphs += live.Paragraphs;
          hypertext_.Characters += live.Characters;
        } else if (TAEHoggetto* page = aeh::ObjectAt(document, kind, slot)) {
          hypertext_.Words += page->CountWords(options, hypertext_.Paragraphs, hypertext_.Characters);
        }
        showTotals(hypertext_, Lhypertext, LhypertextPar, LhypertextChar);
        for (QLabel* label : {Lhypertext, LhypertextPar, LhypertextChar}) label->repaint();
        if (OnPageCounted) OnPageCounted(slot);
        QCoreApplication::processEvents();
        // The document may have gone while the window repainted.
        if (!host_.Document || options_ != options) break;
      }
      again = options_ != options;
      if (again) CountCurrent();
    }
    hypertextCounted_ = true;
    BCalcHyp->hide();
  } catch (...) {
    absorbFailure("the word count shows the totals reached");
  }
  ProgressBar1->hide();
  BCalcHyp->setEnabled(true);
  busy_ = false;
}

void TFwordcount::BCalcHypClick() { CountHypertext(); }

void TFwordcount::CBChange() {
  options_ = (CBnumbers->isChecked() ? 1 : 0) | (CBspaces->isChecked() ? 2 : 0);
  if (busy_) return;
  try {
    CountCurrent();
  } catch (...) {
    absorbFailure("the word count shows the totals reached");
  }
  // A hypertext that waits for "Conta!" goes on waiting.
  if (hypertextCounted_ || !BCalcHyp->isVisible()) CountHypertext();
}

void TFwordcount::Button1Click() {
  if (busy_ && busyOkPresses_ < 6) {
    ++busyOkPresses_;
    return;
  }
  WriteOption(NumbersOption, CBnumbers->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  WriteOption(SpacesOption, CBspaces->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  accept();
}

void TFwordcount::done(int result) {
  if (!FormCloseQuery()) return;
  PropertyForm::done(result);
}

void TFwordcount::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (host_.ShowHelp) host_.ShowHelp(this);
    return;
  }
  PropertyForm::keyPressEvent(event);
}
