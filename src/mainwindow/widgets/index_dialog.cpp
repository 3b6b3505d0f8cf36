/*
 * Builds the dialog that collects the lines of an index and keeps the user's choices as plain
 * results. The constructor sets up two tabs over the same document, a flat page list and a chapter
 * tree, with the choice of link target below them, and fills both views last. OK reads whichever
 * tab is in front, stores IndexLines and LinkMode and closes; the Cancel button and reject() close
 * without touching either. The document itself is not written here.
 */
#include "mainwindow/widgets/index_dialog.h"

#include "dialogs/links/widgets/action_links_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/widgets/object_list_view.h"
#include "document/widgets/ordered_tree.h"
#include "mainwindow/index_lines.h"
#include "platform/code_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The host is moved into host_, so the body must read host_.Document and not the emptied
// parameter.
TFindice::TFindice(PageChoiceHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("Findice"), QSize(420, 420), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Inserisci indice"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1, 1);

  // The pages in list order.
  TSlineare = new QWidget(PageControl1);
  TSlineare->setObjectName(QStringLiteral("TSlineare"));
  auto* linear = new QVBoxLayout(TSlineare);
  Label1 = new QLabel(QStringLiteral("Lista di tutte le pagine dell'ipertesto (per cambiare l'ordinamento, fare clic "
                                     "sui bottoni in alto)"),
                      TSlineare);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  linear->addWidget(Label1);
  AEHListViewPag = new TAEHListView(TSlineare);
  AEHListViewPag->setObjectName(QStringLiteral("AEHListViewPag"));
  AEHListViewPag->SetObjects(TOggettiHel::testoHtml);
  AEHListViewPag->SetLinkedAEHset(host_.Document);
  AEHListViewPag->SetReadOnly(true);
  // Several rows can be selected at once; BokClick reads the state of each row.
  AEHListViewPag->setSelectionMode(QAbstractItemView::ExtendedSelection);
  AEHListViewPag->header()->resizeSection(TAEHListView::ColTitle, 200);
  linear->addWidget(AEHListViewPag, 1);
  CBsel = NamedCheckBox(TSlineare, "CBsel", QStringLiteral("prendi solo le pagine selezionate"));
  linear->addWidget(CBsel);
  PageControl1->addTab(TSlineare, QStringLiteral("Lineare"));

  // The ordered page tree with its chapters.
  TSordine = new QWidget(PageControl1);
  TSordine->setObjectName(QStringLiteral("TSordine"));
  auto* ordered = new QVBoxLayout(TSordine);
  AEHorderedTree1 = new TAEHorderedTree(TSordine);
  AEHorderedTree1->setObjectName(QStringLiteral("AEHorderedTree1"));
  AEHorderedTree1->SetObjects(TOggettiHel::testoHtml);
  AEHorderedTree1->SetEditable(false);
  AEHorderedTree1->SetReadOnly(true);
  AEHorderedTree1->SetLinkedAEHset(host_.Document);
  ordered->addWidget(AEHorderedTree1, 1);
  Label2 = new QLabel(QStringLiteral("Per editare questa lista, usare il menù \"Ipertesto\""), TSordine);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  ordered->addWidget(Label2);
  PageControl1->addTab(TSordine, QStringLiteral("Ordine predefinito"));

  // The position of an item is the value stored in LinkMode, so reordering these texts changes
  // what a choice means.
  RGcoll = new TRadioGroup(QStringLiteral("Un clic sulle voci dell'indice sostituisce"),
                           {QStringLiteral("l'intera pagina"), QStringLiteral("la cornice corrente"),
                            QStringLiteral("la cornice")},
                           this);
  RGcoll->setObjectName(QStringLiteral("RGcoll"));
  RGcoll->SetItemIndex(1);
  auto* linkRow = new QHBoxLayout;
  linkRow->addWidget(RGcoll, 1);
  Eframe = new QLineEdit(this);
  Eframe->setObjectName(QStringLiteral("Eframe"));
  auto* frameColumn = new QVBoxLayout;
  frameColumn->addStretch(1);
  frameColumn->addWidget(Eframe);
  linkRow->addLayout(frameColumn);
  layout->addLayout(linkRow);

  // Bok and BAnnulla are null until this call fills them, so the names and connections have to
  // follow it.
  AddOkCancelRow(this, layout, Bok, BAnnulla);
  Bok->setObjectName(QStringLiteral("Bok"));
  connect(Bok, &QPushButton::clicked, this, [this] { BokClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  resize(480, 520);

  // An empty tree has no item 0; the pointer is then null and nothing is expanded.
  AEHorderedTree1->Reload();
  if (QTreeWidgetItem* first = AEHorderedTree1->topLevelItem(0)) {
    first->setExpanded(true);
    AEHorderedTree1->setCurrentItem(first);
  }
  AEHListViewPag->Reload();
}

TFindice::~TFindice() = default;

void TFindice::BokClick() {
  // With no choice made the index is -1 and LinkMode becomes 1, the current frame; a choice of 2
  // stays 2.
  LinkMode = RGcoll->ItemIndex() < 0 ? 1 : RGcoll->ItemIndex();
  IndexLines.clear();
  // The tab is recognised by its widget, not its number, so moving the tabs does not disturb the
  // choice.
  if (PageControl1->currentWidget() == TSordine) {
    std::vector<std::pair<QString, TAEHoggetto*>> names;
    AEHorderedTree1->GetOrderedNames(names);
    IndexLines = treeIndexLines(names, host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage);
  } else {
    std::vector<IndexListRow> rows;
    // Rows are read from top to bottom as displayed, so the user's sorting carries over to the
    // index. Selection travels as a flag: with the second of three rows selected, the flags are
    // false, true, false.
    for (int i = 0; i < AEHListViewPag->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = AEHListViewPag->topLevelItem(i);
      rows.push_back({AEHListViewPag->ObjectOfItem(item), item->isSelected()});
    }
    IndexLines = linearIndexLines(rows, CBsel->isChecked());
  }
  done(ResultOk);
}

void TFindice::BAnnullaClick() { done(ResultCancel); }

// Escape and the window's close button arrive here in a QDialog; the override makes them return 2
// instead of Qt's usual 0.
void TFindice::reject() { done(ResultCancel); }
