/*
 * Runs two dialogs that each work on a snapshot of live widgets, taken when the dialog is shown.
 * Both keep a list widget and a vector of QPointers in step, so a row number finds its window or
 * toolbar, and a widget destroyed meanwhile reads as null instead of dangling. In the first, the
 * buttons close or raise the window of the selected row, or close the listed ones in turn. In the
 * second, DockedToolbars supplies the rows, and the radio groups set the visibility mode on one
 * toolbar or on the listed ones. Code that adds or removes a row must do so in both places.
 */
#include "mainwindow/widgets/window_list_dialogs.h"

#include "dialogs/links/widgets/action_links_dialog.h"
#include "foundation/absorbed_failure.h"
#include "foundation/widgets/tool_bar.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The row the author chose in a list, -1 for none: the current row without a
// selection (the first one, which the list takes with the focus as its
// dialog opens) is none.
int selectedRow(const QListWidget& list) {
  const QListWidgetItem* current = list.currentItem();
  return current && current->isSelected() ? list.currentRow() : -1;
}

} // namespace

// --- TFFinestre --------------------------------------------------------------------------------

TFFinestre::TFFinestre(QWidget* mainWindow, QWidget* parent)
    : PropertyForm(QStringLiteral("FFinestre"), QSize(360, 240), parent), mainWindow_(mainWindow) {
  KeepSize = true;
  setWindowTitle(QStringLiteral("Finestre"));
  auto* layout = new QHBoxLayout(this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  layout->addWidget(ListBox1, 1);
  auto* buttons = new QVBoxLayout;
  Bchiudi = NamedButton(this, "Bchiudi", QStringLiteral("&Chiudi"));
  BMostra = NamedButton(this, "BMostra", QStringLiteral("&Mostra"));
  BchiudiTutto = NamedButton(this, "BchiudiTutto", QStringLiteral("Chiudi &tutte"));
  BOk = NamedButton(this, "BOk", QStringLiteral("&Ok"));
  BAnnulla = NamedButton(this, "BAnnulla", QStringLiteral("A&nnulla"));
  BOk->setDefault(true);
  for (QPushButton* b : {Bchiudi, BMostra, BchiudiTutto}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(BOk);
  buttons->addWidget(BAnnulla);
  layout->addLayout(buttons);
  connect(Bchiudi, &QPushButton::clicked, this, [this] { BchiudiClick(); });
  connect(BMostra, &QPushButton::clicked, this, [this] { BMostraClick(); });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { BMostraClick(); });
  connect(BchiudiTutto, &QPushButton::clicked, this, [this] { BchiudiTuttoClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  // Enabling follows the selection rather than the current row, because a list can have a current
  // row that nobody selected.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { enableButtons(); });
  resize(420, 280);
  // Runs last because it uses the list and the three buttons made above; with the list still
  // empty, it disables all three.
  enableButtons();
}

// Closing or showing one window needs a selected row whose window still exists, while closing all
// needs only a row in the list.
void TFFinestre::enableButtons() {
  // With no other window open the list is empty, and the buttons say so.
  const bool chosen = WindowAt(selectedRow(*ListBox1)) != nullptr;
  Bchiudi->setEnabled(chosen);
  BMostra->setEnabled(chosen);
  BchiudiTutto->setEnabled(ListBox1->count() > 0);
}

void TFFinestre::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  // A spontaneous show event comes from the window system, for instance when a minimized dialog is
  // restored; the list is then left as it is, with its selection.
  if (!event->spontaneous()) FormShow();
}

void TFFinestre::FormShow() {
  ListBox1->clear();
  windows_.clear();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    try {
      const Qt::WindowType type = window->windowType();
      // Forms only: menus, tool tips, floating toolbars and the splash are none.
      if (type != Qt::Window && type != Qt::Dialog) continue;
      if (!window->isVisible() || window == this || window == mainWindow_.data()) continue;
      // The title is read before either container grows, so a window that throws while being
      // looked at leaves no row without its pointer.
      ListBox1->addItem(window->windowTitle());
      windows_.emplace_back(window);
    } catch (...) {
      absorbFailure("a window that cannot be looked at is not listed");
    }
  }
  // Filling the list selects nothing and so sends no selection signal; without this call "Chiudi
  // tutte" would stay disabled beside a filled list.
  enableButtons();
}

// Answers null for -1, for a row past the end and for a window destroyed since the list was
// filled, so callers need only one test.
QWidget* TFFinestre::WindowAt(int row) const {
  return row >= 0 && row < static_cast<int>(windows_.size()) ? windows_[static_cast<std::size_t>(row)].data() : nullptr;
}

void TFFinestre::BchiudiClick() {
  const int row = selectedRow(*ListBox1);
  // Checks the range itself instead of relying on WindowAt, so the row of a window already
  // destroyed is still removed.
  if (row < 0 || row >= static_cast<int>(windows_.size())) return;
  if (QWidget* window = WindowAt(row)) window->close();
  windows_.erase(windows_.begin() + row);
  delete ListBox1->takeItem(row);
  // Asks again once the row is gone, since both the selection and the row count may have changed.
  enableButtons();
}

void TFFinestre::BMostraClick() {
  QWidget* window = WindowAt(selectedRow(*ListBox1));
  if (!window) return;
  // show() alone would leave a minimized window minimized.
  if (window->isMinimized()) window->showNormal();
  else window->show();
  // The chosen window goes up first and the dialog after it, so the window ends up just beneath
  // the dialog.
  window->raise();
  // The dialog stays the window the author works in.
  raise();
  activateWindow();
}

void TFFinestre::BchiudiTuttoClick() {
  bool failed = false;
  // The row advances only when close() returns without throwing; after an exception the next
  // window slides into the same row. With A, B and C where B throws, A is row 0, B is erased at
  // row 1, C is then closed at row 1, and the dialog stays open listing A and C.
  for (int row = 0; row < static_cast<int>(windows_.size());) {
    try {
      if (QWidget* window = WindowAt(row)) window->close();
      ++row;
    } catch (...) {
      absorbFailure("the window that did not close leaves the list and the dialog stays");
      windows_.erase(windows_.begin() + row);
      delete ListBox1->takeItem(row);
      failed = true;
    }
  }
  if (!failed) accept();
}

// --- TFtoolbar ---------------------------------------------------------------------------------

std::vector<TQoToolBar97*> DockedToolbars(QMainWindow& window) {
  std::vector<TQoToolBar97*> result;
  // The search goes through all descendants, so the parent test below is what drops toolbars
  // nested inside other widgets.
  const QList<TQoToolBar97*> bars = window.findChildren<TQoToolBar97*>();
  // The outer loop over the areas sets the order of the result: with A on the left and B and C on
  // top, found as A, B, C, the answer is B, C, A.
  for (const Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea,
                                     Qt::RightToolBarArea}) {
    std::vector<TQoToolBar97*> docked;
    for (TQoToolBar97* bar : bars)
      if (bar->parentWidget() == &window && !bar->isFloating() && window.toolBarArea(bar) == area) docked.push_back(bar);
    result.insert(result.end(), docked.begin(), docked.end());
  }
  return result;
}

TFtoolbar::TFtoolbar(QMainWindow* mainWindow, QWidget* parent)
    : PropertyForm(QStringLiteral("Ftoolbar"), QSize(420, 280), parent), mainWindow_(mainWindow) {
  setWindowTitle(QStringLiteral("Toolbars"));
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* listColumn = new QVBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Toolbar disponibili:"), this);
  caption->setObjectName(QStringLiteral("Label1"));
  listColumn->addWidget(caption);
  ListaTool = new QListWidget(this);
  ListaTool->setObjectName(QStringLiteral("ListaTool"));
  listColumn->addWidget(ListaTool, 1);
  columns->addLayout(listColumn, 1);
  auto* choices = new QVBoxLayout;
  // The button index is used directly as a TVisibleMode, here and in the global group, so the
  // captions must stay in the order of that enum.
  RGsel = new TRadioGroup(QStringLiteral("Toolbar selezionata:"),
                          {QStringLiteral("Nascondi"), QStringLiteral("Visualizza"), QStringLiteral("Automatica")}, this);
  RGsel->setObjectName(QStringLiteral("RGsel"));
  RGsel->SetItemIndex(vmAuto);
  RGglob = new TRadioGroup(QStringLiteral("Globale:"),
                           {QStringLiteral("Nascondi tutte"), QStringLiteral("Visualizza tutte"),
                            QStringLiteral("Automatica")},
                           this);
  RGglob->setObjectName(QStringLiteral("RGglob"));
  RGglob->SetItemIndex(vmAuto);
  BapplicaGlob = NamedButton(this, "BapplicaGlob", QStringLiteral("Applica globale"));
  choices->addWidget(RGsel);
  choices->addWidget(RGglob);
  choices->addWidget(BapplicaGlob);
  choices->addStretch(1);
  columns->addLayout(choices);
  layout->addLayout(columns, 1);
  AddOkCancelRow(this, layout, BOk, BAnnulla);
  BAnnulla->setText(QStringLiteral("A&nnulla"));
  // A click on the toolbar already chosen shows its mode too (a global
  // choice may have changed it since).
  connect(ListaTool, &QListWidget::currentRowChanged, this, [this] { ListaToolClick(); });
  connect(ListaTool, &QListWidget::itemClicked, this, [this] { ListaToolClick(); });
  // Qt sends clicked for a user's click but not for setChecked, so a mode merely displayed is not
  // applied back to the toolbar.
  for (QRadioButton* radio : RGsel->findChildren<QRadioButton*>())
    connect(radio, &QRadioButton::clicked, this, [this] { RGselClick(); });
  connect(BapplicaGlob, &QPushButton::clicked, this, [this] { BapplicaGlobClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
}

void TFtoolbar::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFtoolbar::FormShow() {
  // Keeps currentRowChanged from reaching ListaToolClick while the rows and toolbars_ are out of
  // step.
  const QSignalBlocker blocker(ListaTool);
  ListaTool->clear();
  toolbars_.clear();
  if (!mainWindow_) return;
  for (TQoToolBar97* bar : DockedToolbars(*mainWindow_)) {
    ListaTool->addItem(bar->windowTitle());
    toolbars_.emplace_back(bar);
  }
}

TQoToolBar97* TFtoolbar::ToolbarAt(int row) const {
  return row >= 0 && row < static_cast<int>(toolbars_.size()) ? toolbars_[static_cast<std::size_t>(row)].data()
                                                                : nullptr;
}

// Goes by the current row, selected or not, because it only displays a mode; without a live
// toolbar the group keeps what it showed.
void TFtoolbar::ListaToolClick() {
  if (TQoToolBar97* bar = ToolbarAt(ListaTool->currentRow())) RGsel->SetItemIndex(bar->VisibleMode());
}

void TFtoolbar::RGselClick() {
  // Only a toolbar the author chose.
  TQoToolBar97* bar = ToolbarAt(selectedRow(*ListaTool));
  const int mode = RGsel->ItemIndex();
  // The range test comes before the cast, so an index outside the enum never reaches a toolbar.
  if (!bar || mode < vmEverInvisible || mode > vmAuto) return;
  bar->SetVisibleMode(static_cast<TVisibleMode>(mode));
}

void TFtoolbar::BapplicaGlobClick() {
  const int mode = RGglob->ItemIndex();
  if (mode < vmEverInvisible || mode > vmAuto) return;
  // Reaches the toolbars listed when the dialog was shown, passing over those destroyed since.
  for (const QPointer<TQoToolBar97>& bar : toolbars_)
    if (bar) bar->SetVisibleMode(static_cast<TVisibleMode>(mode));
  // The toolbar chosen has the global mode now: its group says so.
  ListaToolClick();
}
