/*
 * Shows the properties of one HTML form field on nine sheets, one for each kind of field, and
 * writes the front sheet back to the field's record at OK. EditFormField hands the field over
 * before the dialog runs; the first show then loads it, or sets up blank grids when there is none.
 * While the dialog is open, the total-rows boxes of the list and the combo box drive the size of
 * their grids, and rows cut off wait in memory in case the total rises again. OK gathers the sheet
 * into a FormFieldValue and applies it in one call, making the object first if none was given.
 */
#include "dialogs/properties/widgets/form_field_dialog.h"

#include "dialogs/properties/widgets/dialog_parts.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/form_object_values.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QCursor>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The limit of 79 counts characters, and QLineEdit also cuts text set by code to it. The limit in
// bytes is a separate one, applied at OK when the text has been converted for the document.
QLineEdit* edit(QWidget* parent, const char* name, const QString& text, int maxLength = 79) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(maxLength);
  return e;
}

TQoSpinEdit* spin(QWidget* parent, const char* name, int value) {
  return NamedSpin(parent, name, value, 0, 0);  // no upper limit: what is stored is clamped to a byte
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

// Ten rows match the starting value of 10 in the total-rows boxes. The headings belong to the
// header view, so the table's own row count covers items alone.
QTableWidget* grid(QWidget* parent, const char* name) {
  auto* g = new QTableWidget(10, 3, parent);
  g->setObjectName(QString::fromLatin1(name));
  g->setHorizontalHeaderLabels({QStringLiteral("Testo della casella"), QStringLiteral("Id linea"),
                                QStringLiteral("X=selez.")});
  g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  g->verticalHeader()->setDefaultSectionSize(20);
  return g;
}

// A QTableWidget has no item object for a cell that was never filled, so a null item reads as
// empty text.
QString cellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

// The sheets, in the order of their tabs: kind = index + 1.
const char* const SheetCaptions[] = {"Casella",       "Casella password", "Casella file",
                                     "Box testo",     "Invisibile",       "Bottone radio",
                                     "Check box",     "Lista",            "Combo box"};

} // namespace

// The capacity is in bytes of the converted text, so the cut has to come after both conversions;
// cutting the typed characters first would not guarantee that the result fits.
std::string FormFieldText(TAEHset* document, const QString& text, int capacity) {
  std::string bytes = TypographicText(DocumentBytes(document, text));
  if (static_cast<int>(bytes.size()) > capacity) bytes.resize(static_cast<std::size_t>(capacity));
  return bytes;
}

TFmoduli::TFmoduli(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFmoduli"), QSize(700, 460), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Inserisci elementi di modulo"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  Ename = edit(this, "Ename", QStringLiteral("identificatore"));
  const QString idCaption = QStringLiteral("Identificatore (per script/cgi):");
  top->addRow(idCaption, Ename);
  layout->addLayout(top);
  LabelScegli = new QLabel(QStringLiteral("(scegli una linguetta:)"), this);
  LabelScegli->setObjectName(QStringLiteral("LabelScegli"));
  layout->addWidget(LabelScegli);

  // This call has to come first: the lines below use PageControl1 as the parent of the sheets and
  // set a callback on WrapperPanel1.
  AddFormSheets(*this, *layout, host_.Document, PageControl2, PageControl1, WrapperPanel1);
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;

  // Index i stands for kind i + 1 throughout, in step with SheetCaptions: the list, kind 8, is
  // sheets[7] and TabSheet8.
  QWidget* sheets[9];
  QFormLayout* forms[9];
  for (int i = 0; i < 9; ++i) {
    sheets[i] = new QWidget(PageControl1);
    sheets[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
    forms[i] = new QFormLayout(sheets[i]);
    // Each sheet repeats what the identifier is for.
    auto* id = new QLabel(QStringLiteral("id...: ") + idCaption, sheets[i]);
    id->setEnabled(false);
    forms[i]->addRow(id);
    PageControl1->addTab(sheets[i], QString::fromUtf8(SheetCaptions[i]));
  }
  HintTimer = new QTimer(this);
  HintTimer->setObjectName(QStringLiteral("HintTimer"));
  HintTimer->setSingleShot(true);
  HintTimer->setInterval(500);
  // Each newly hovered tab restarts this single-shot timer, so the tip goes half a second after
  // the last tab entered, not after the first.
  connect(HintTimer, &QTimer::timeout, this, [] { QToolTip::hideText(); });
  // Without mouse tracking the tab bar gets move events only while a button is held down, and
  // hovering would go unnoticed.
  PageControl1->tabBar()->setMouseTracking(true);
  PageControl1->tabBar()->installEventFilter(this);
  const QString initial = QStringLiteral("eventuale contenuto iniziale");
  const QString show = QStringLiteral("Visualizza contenuto iniziale");
  const QString width = QStringLiteral("Larghezza casella:");
  Ecasella = edit(sheets[0], "Ecasella", {});
  EsizeCasella = spin(sheets[0], "EsizeCasella", 20);
  CBputvCasella = check(sheets[0], "CBputvCasella", show);
  forms[0]->addRow(initial, Ecasella);
  forms[0]->addRow(width, EsizeCasella);
  forms[0]->addRow(CBputvCasella);
  EPass = edit(sheets[1], "EPass", {});
  EsizePass = spin(sheets[1], "EsizePass", 20);
  CBPutVPass = check(sheets[1], "CBPutVPass", show);
  forms[1]->addRow(initial, EPass);
  forms[1]->addRow(width, EsizePass);
  forms[1]->addRow(CBPutVPass);
  Efile = edit(sheets[2], "Efile", {});
  EsizeFile = spin(sheets[2], "EsizeFile", 20);
  CBputvFile = check(sheets[2], "CBputvFile", show);
  forms[2]->addRow(initial, Efile);
  forms[2]->addRow(width, EsizeFile);
  forms[2]->addRow(CBputvFile);
  MemoMemo = new QPlainTextEdit(sheets[3]);
  MemoMemo->setObjectName(QStringLiteral("MemoMemo"));
  Erows = spin(sheets[3], "Erows", 10);
  Ecols = spin(sheets[3], "Ecols", 40);
  CBPutVbox = check(sheets[3], "CBPutVbox", show);
  forms[3]->addRow(MemoMemo);
  forms[3]->addRow(QStringLiteral("Righe:"), Erows);
  forms[3]->addRow(QStringLiteral("Colonne:"), Ecols);
  forms[3]->addRow(CBPutVbox);
  Einvisibile = edit(sheets[4], "Einvisibile", QStringLiteral("testo"));
  forms[4]->addRow(QStringLiteral("Contenuto:"), Einvisibile);
  Eradio = edit(sheets[5], "Eradio", QStringLiteral("identificatorebottone"));
  CBCheckRadio = check(sheets[5], "CBCheckRadio", QStringLiteral("Inizialmente segnato"));
  forms[5]->addRow(QStringLiteral("Nome del bottone:"), Eradio);
  forms[5]->addRow(CBCheckRadio);
  Echeck = edit(sheets[6], "Echeck", QStringLiteral("on"));
  CBCheckBox = check(sheets[6], "CBCheckBox", QStringLiteral("Inizialmente segnato"));
  forms[6]->addRow(QStringLiteral("Valore ON del bottone"), Echeck);
  forms[6]->addRow(CBCheckBox);
  StringGrid1 = grid(sheets[7], "StringGrid1");
  ElistROws = spin(sheets[7], "ElistROws", 10);
  ElistTotRows = spin(sheets[7], "ElistTotRows", 10);
  CBmultiple = check(sheets[7], "CBmultiple", QStringLiteral("Abilita scelta di più voci in contemporanea"));
  // Hidden, but not idle: it carries the list's stored Value from fillFrom to BOkClick, which
  // writes it back. EparCombo does the same for the combo box, and CBsize carries the combo box's
  // Size.
  EParList = edit(sheets[7], "EParList", {});
  EParList->hide();
  forms[7]->addRow(StringGrid1);
  forms[7]->addRow(QStringLiteral("Righe visualizzate:"), ElistROws);
  forms[7]->addRow(QStringLiteral("Righe totali:"), ElistTotRows);
  forms[7]->addRow(CBmultiple);
  StringGrid2 = grid(sheets[8], "StringGrid2");
  EcomboTotRows = spin(sheets[8], "EcomboTotRows", 10);
  CBsize = spin(sheets[8], "CBsize", 0);
  CBsize->hide();
  EparCombo = edit(sheets[8], "EparCombo", {});
  EparCombo->hide();
  forms[8]->addRow(StringGrid2);
  forms[8]->addRow(QStringLiteral("Righe totali:"), EcomboTotRows);

  AddOkCancelRow(*this, *layout, BOk, BAnnulla, [this] { BOkClick(); });

  // The handlers are attached once the boxes have their starting values, so building the dialog
  // cannot set off a grid resize.
  ElistTotRows->OnChange = [this](QObject*) { ElistTotRowsChange(); };
  // A change that does not come from setListShownRows is a new choice by the user, so the number
  // remembered from a lower total is dropped and will not overwrite it.
  ElistROws->OnChange = [this](QObject*) {
    if (!settingShownRows_) listShownAside_ = -1;
  };
  EcomboTotRows->OnChange = [this](QObject*) { EcomboTotRowsChange(); };
  // Connected after the tabs are added, because adding the first tab already emits currentChanged.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { Ename->setFocus(); });
  StringGrid1->installEventFilter(this);
  StringGrid2->installEventFilter(this);
}

TFmoduli::~TFmoduli() = default;

// Row counts here include the heading row, so a table with 10 item rows gives 11. SetGridRows
// takes the same kind of count, and 0 or 1 both leave the table without items.
int TFmoduli::GridRows(const QTableWidget* grid) { return grid->rowCount() + 1; }

void TFmoduli::SetGridRows(QTableWidget* grid, int rows) { grid->setRowCount(std::max(rows - 1, 0)); }

int TFmoduli::SheetKind() const { return PageControl1->currentIndex() + 1; }

// A kind outside 1 to 9 leaves the current sheet in front.
void TFmoduli::SetSheetKind(int kind) {
  if (kind >= 1 && kind <= 9) PageControl1->setCurrentIndex(kind - 1);
}

// Resizes a grid without losing what was typed. The rows argument counts the heading, and each
// grid has its own store of removed rows, so list and combo box texts do not mix.
void TFmoduli::resizeGridKeeping(QTableWidget* grid, int rows) {
  std::vector<std::array<QString, 3>>& aside = grid == StringGrid1 ? listRowsAside_ : comboRowsAside_;
  const int shown = grid->rowCount();
  const int wanted = std::max(rows - 1, 0);
  if (wanted < shown) {
    std::vector<std::array<QString, 3>> taken;
    for (int row = wanted; row < shown; ++row)
      taken.push_back({cellText(grid, row, 0), cellText(grid, row, 1), cellText(grid, row, 2)});
    // Removed rows go to the front of the store, which therefore begins with the row that follows
    // the last one shown. Going from 10 rows to 3 stores rows 3 to 9; going on to 5 brings back
    // the first two as rows 3 and 4 and leaves five stored.
    aside.insert(aside.begin(), taken.begin(), taken.end());
    grid->setRowCount(wanted);
    return;
  }
  if (wanted == shown) return;
  grid->setRowCount(wanted);
  // The store may hold fewer rows than the grid gains; the remaining new rows stay blank.
  const int back = std::min(wanted - shown, static_cast<int>(aside.size()));
  for (int i = 0; i < back; ++i) {
    for (int column = 0; column < 3; ++column) {
      const QString& text = aside[static_cast<std::size_t>(i)][static_cast<std::size_t>(column)];
      if (!text.isEmpty()) grid->setItem(shown + i, column, new QTableWidgetItem(text));
    }
  }
  // Rows put back leave the store, otherwise a later growth would insert them a second time.
  aside.erase(aside.begin(), aside.begin() + back);
}

// Sets the shown rows from code. The flag tells the box's change handler that this is not the
// user's choice, so listShownAside_ survives the change.
void TFmoduli::setListShownRows(int rows) {
  if (ElistROws->Value() == rows) return;
  settingShownRows_ = true;
  ElistROws->SetValue(rows);
  settingShownRows_ = false;
}

void TFmoduli::ElistTotRowsChange() {
  // While FormShow fills the dialog, fillGrid sizes the grid itself; reacting here as well would
  // also cap the stored number of shown rows.
  if (Updating) return;
  const int total = ElistTotRows->Value();
  resizeGridKeeping(StringGrid1, total + 1);
  // The shown rows never exceed the total; those a passing lower total held
  // down come back with it.
  const int wanted = listShownAside_ >= 0 ? listShownAside_ : ElistROws->Value();
  // With 8 rows shown, lowering the total from 10 to 3 remembers 8 and shows 3; raising it to 10
  // again shows 8 and resets the memory to -1, which means nothing is held.
  listShownAside_ = wanted > total ? wanted : -1;
  setListShownRows(std::min(wanted, total));
}

void TFmoduli::EcomboTotRowsChange() {
  if (Updating) return;
  resizeGridKeeping(StringGrid2, EcomboTotRows->Value() + 1);
}

// Mouse moves within one tab end at the first test, so the tip is not shown again at each move. An
// index of -1, no tab under the mouse, is recorded too, so coming back to the same tab counts as a
// new hover.
void TFmoduli::KindTabHovered(int index) {
  if (index == hoveredTab_) return;
  hoveredTab_ = index;
  if (index < 0) return;
  QString caption = PageControl1->tabText(index);
  while (caption.startsWith(QLatin1Char(' '))) caption.remove(0, 1);
  // The & marks a keyboard shortcut in a tab's caption and would show as a plain character in the
  // tip.
  caption.remove(QLatin1Char('&'));
  LabelScegli->setText(QStringLiteral("(") + caption + QStringLiteral(")"));
  QToolTip::showText(QCursor::pos(), caption, PageControl1->tabBar());
  HintTimer->start();
}

bool TFmoduli::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PageControl1->tabBar()) {
    if (event->type() == QEvent::MouseMove)
      KindTabHovered(PageControl1->tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    else if (event->type() == QEvent::Leave)
      hoveredTab_ = -1;
  }
  // Down on a grid's last row adds a row.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
    auto* g = qobject_cast<QTableWidget*>(watched);
    // An empty grid passes this test as well: its current row is -1, equal to 0 - 1, so Down gives
    // it a first row.
    if (g && g->currentRow() == g->rowCount() - 1) {
      // One row more, and the total says so: the total's change handler
      // gives the grid its rows.
      const int rows = g->rowCount() + 1;
      TQoSpinEdit* total = g == StringGrid1 ? ElistTotRows : EcomboTotRows;
      total->SetValue(rows);
      // Covers the case where setting the total did not enlarge the grid. When the total's handler
      // does the work, the new row may bring back text stored by an earlier reduction instead of
      // being blank.
      if (g->rowCount() < rows) g->setRowCount(rows);
    }
  }
  return PropertyForm::eventFilter(watched, event);
}

// A dialog can be shown more than once; filling it again would overwrite what the user has typed.
void TFmoduli::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  if (!shownOnce_) FormShow();
}

void TFmoduli::FormShow() {
  shownOnce_ = true;
  UpdatingScope updating(*this);
  PageControl2->setCurrentIndex(0);
  const bool editing = FieldObject && FieldObject->Kind() == TOggettiHel::inputStat;
  CanChangeKind = !editing;
  if (editing) {
    setWindowTitle(QStringLiteral("Proprietà elementi di modulo"));
    LabelScegli->hide();
    fillFrom(*FieldObject);
  } else {
    setWindowTitle(QStringLiteral("Inserisci elementi di modulo"));
    LabelScegli->show();
    SetSheetKind(1);
    SetGridRows(StringGrid1, 11);
    SetGridRows(StringGrid2, 11);
  }
  // Runs after the sheet has been chosen, because an existing field keeps its kind: just the tab
  // that is current at this point stays enabled. A new field leaves the whole row of tabs open.
  for (int i = 0; i < PageControl1->count(); ++i)
    PageControl1->setTabEnabled(i, CanChangeKind || i == PageControl1->currentIndex());
}

// Text is decoded with the field's own document, not the host's. An unknown kind still loads the
// identifier and the HTML attributes but fills no sheet.
void TFmoduli::fillFrom(const TAEHoggetto& field) {
  TAEHset* document = field.Document();
  const ObjectRecord& r = field.Record();
  Ename->setText(DocumentText(document, r.view(formrec::Identifier, formrec::IdentifierCapacity)));
  WrapperPanel1->LoadFromStream(&field);
  const int kind = r.u8(formrec::Kind);
  SetSheetKind(kind);
  const QString value = DocumentText(document, r.view(formrec::Value, formrec::ValueCapacity));
  const bool showInitial = r.u8(formrec::ShowInitial) != 0;
  const QByteArray block = field.ContentBytes();
  // The grid shows every item the field holds: the rows byte stops at 255,
  // a longer list keeps its items beyond it, and OK writes back what the
  // grid shows. The total rows say how many the grid has.
  const auto fillGrid = [&block](QTableWidget* grid, TQoSpinEdit* total, int rows, TAEHset* doc) {
    const std::vector<FormGridRow> items = FormGridRowsOf(block);
    // A rows byte of 5 with 8 items gives 8 rows; a byte of 12 with 8 items gives 12, the last
    // four blank.
    rows = std::max(rows, static_cast<int>(items.size()));
    total->SetValue(rows);
    SetGridRows(grid, rows + 1);
    for (int row = 0; row < grid->rowCount() && row < static_cast<int>(items.size()); ++row) {
      for (int column = 0; column < 3; ++column)
        grid->setItem(row, column, new QTableWidgetItem(DocumentText(doc, items[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])));
    }
  };
  switch (kind) {
    case 1:
    case 2:
    case 3: {
      QLineEdit* const edits[] = {Ecasella, EPass, Efile};
      TQoSpinEdit* const sizes[] = {EsizeCasella, EsizePass, EsizeFile};
      QCheckBox* const shows[] = {CBputvCasella, CBPutVPass, CBputvFile};
      edits[kind - 1]->setText(value);
      sizes[kind - 1]->SetValue(r.u8(formrec::Size));
      shows[kind - 1]->setChecked(showInitial);
      break;
    }
    case 4: {
      // The memo shows the stored text whether or not the page shows it
      // first: OK writes the memo back, and an empty memo would lose it.
      {
        QString text = DocumentText(document, std::string_view(block.constData(), static_cast<std::size_t>(block.size())));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Just one final line break is dropped, as it ends the last line and does not start
        // another: "a\r\nb\r\n" becomes two lines, while blank lines stored before that break are
        // kept.
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
        MemoMemo->setPlainText(text);
      }
      Erows->SetValue(r.u8(formrec::Rows));
      Ecols->SetValue(r.u8(formrec::Columns));
      CBPutVbox->setChecked(showInitial);
      break;
    }
    case 5: Einvisibile->setText(value); break;
    case 6:
      Eradio->setText(value);
      CBCheckRadio->setChecked(r.u8(formrec::Checked) != 0);
      break;
    case 7:
      Echeck->setText(value);
      CBCheckBox->setChecked(r.u8(formrec::Checked) != 0);
      break;
    case 8:
      ElistROws->SetValue(r.u8(formrec::Size));
      CBmultiple->setChecked(r.u8(formrec::Multiple) != 0);
      fillGrid(StringGrid1, ElistTotRows, r.u8(formrec::Rows), document);
      EParList->setText(value);
      break;
    case 9:
      CBsize->SetValue(r.u8(formrec::Size));
      fillGrid(StringGrid2, EcomboTotRows, r.u8(formrec::Rows), document);
      EparCombo->setText(value);
      break;
    default: break;
  }
}

void TFmoduli::BOkClick() {
  TAEHset* document = host_.Document;
  // A new field comes into being only here, so Cancel leaves nothing behind. Without a document
  // the dialog stays open. Made owns the object and FieldObject merely points to it.
  if (!FieldObject) {
    if (!document) return;
    Made = std::make_unique<TAEHoggetto>();
    Made->SetKind(TOggettiHel::inputStat);
    Made->SetDocument(document);
    FieldObject = Made.get();
  }
  // An existing field may name its own document, and its texts must be encoded for that one; the
  // host's serves when it has none.
  if (FieldObject->Document()) document = FieldObject->Document();
  const int kind = SheetKind();
  FormFieldValue field;
  field.Kind = kind;
  // Typed values get the typographic conversion; the hidden list and combo box values skip it, so
  // that carrying them through the dialog does not convert them.
  const auto text = [&](const QString& typed, bool typographic) {
    return typographic ? FormFieldText(document, typed, formrec::ValueCapacity)
                       : DocumentBytes(document, typed, formrec::ValueCapacity);
  };
  // Takes each row of the grid, blank ones included, so the number of items agrees with the Rows
  // value stored beside them.
  const auto gridBlock = [document](const QTableWidget* grid) {
    std::vector<FormGridRow> rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
      FormGridRow items;
      for (int column = 0; column < 3; ++column)
        items[static_cast<std::size_t>(column)] = DocumentBytes(document, cellText(grid, row, column));
      rows.push_back(std::move(items));
    }
    return FormGridItemsBlock(rows);
  };
  switch (kind) {
    case 1:
    case 2:
    case 3: {
      QLineEdit* const edits[] = {Ecasella, EPass, Efile};
      TQoSpinEdit* const sizes[] = {EsizeCasella, EsizePass, EsizeFile};
      QCheckBox* const shows[] = {CBputvCasella, CBPutVPass, CBputvFile};
      field.Value = text(edits[kind - 1]->text(), true);
      field.Size = sizes[kind - 1]->Value();
      field.ShowInitial = shows[kind - 1]->isChecked();
      break;
    }
    case 4: {
      field.Columns = Ecols->Value();
      field.Rows = Erows->Value();
      field.ShowInitial = CBPutVbox->isChecked();
      std::vector<std::string> lines;
      const QString memo = MemoMemo->toPlainText();
      // Splitting an empty string yields one empty line, so an empty memo is tested first and
      // gives no lines at all.
      if (!memo.isEmpty()) {
        for (const QString& line : memo.split(QLatin1Char('\n'))) lines.push_back(DocumentBytes(document, line));
      }
      field.Content = FormMemoBlock(lines);
      break;
    }
    case 5:
    case 6:
    case 7: {
      QLineEdit* const edits[] = {Einvisibile, Eradio, Echeck};
      field.Value = text(edits[kind - 5]->text(), true);
      // These three sheets have no box for showing the initial value, so it is set to true for
      // them.
      field.ShowInitial = true;
      if (kind == 6) field.Checked = CBCheckRadio->isChecked();
      if (kind == 7) field.Checked = CBCheckBox->isChecked();
      break;
    }
    case 8:
      field.Multiple = CBmultiple->isChecked();
      field.Size = ElistROws->Value();
      // GridRows counts the heading, hence the 1 taken off: 10 item rows give 11, then 10. The
      // number comes from the grid, whose rows are the ones written, and not from the total box.
      field.Rows = GridRows(StringGrid1) - 1;
      field.Content = gridBlock(StringGrid1);
      field.Value = text(EParList->text(), false);
      break;
    case 9:
      field.Multiple = false;
      field.Rows = GridRows(StringGrid2) - 1;
      field.Size = CBsize->Value();
      field.Content = gridBlock(StringGrid2);
      field.Value = text(EparCombo->text(), false);
      break;
    default: break;
  }
  // The panel needs the object itself, which is why a new one is created at the top and not after
  // the values are gathered.
  field.Html = WrapperPanel1->AttrBlockFor(*FieldObject);
  field.Identifier = FormFieldText(document, Ename->text(), formrec::IdentifierCapacity);
  ApplyFormField(*FieldObject, field);
  done(1);
}

// The dialog only borrows the field. A new object must be moved out before the local dialog is
// destroyed, as Made would go with it. Any result other than 1 leaves made as it was; after OK on
// an existing field it is empty.
int EditFormField(PropertyDialogHost host, TAEHoggetto* field, std::unique_ptr<TAEHoggetto>& made, QWidget* parent,
                  const std::function<void(TFmoduli&)>& run) {
  TFmoduli dialog(std::move(host), parent);
  dialog.FieldObject = field;
  const int result = RunDialog(dialog, run);
  if (result == 1) made = std::move(dialog.Made);
  return result;
}
