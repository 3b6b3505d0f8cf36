/*
 * Keeps the dialog in step with SourceHypertext: whether that string is empty decides which radio
 * group is shown, which choices are offered and how OK computes Choice. FormShow is the one place
 * that brings the widgets up to date; it runs at the end of the constructor, at each show event
 * and after a search has replaced the path. Radio items, their texts and the choice numbers are
 * tied together by position alone.
 */
#include "mainwindow/widgets/open_html_chooser.h"

#include "dialogs/links/widgets/find_file_dialog.h"
#include "foundation/messages_and_shell.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The index is the value stored in Choice (0 to 2), so reordering these lines changes what the
// caller is told.
const char* const KindTexts[] = {
    "inserire la pagina nel corrente ipertesto, importandola",
    "aprire un nuovo ipertesto di cui questa sarà la prima pagina",
    "editare un insieme di pagine (ipertesto) di cui questa pagina è l'indice",
};
// The index plus 3 is the value stored in Choice: the second text, index 1, gives 4.
const char* const AehTexts[] = {
    "editare questa pagina nel corrispondente ipertesto in formato nativo",
    "aprire una copia del corrispondente ipertesto",
    "aprire un nuovo ipertesto in cui la pagina scelta sarà copiata come prima pagina",
    "inserire la pagina scelta nel corrente ipertesto",
};

// Appends the new buttons to items, which must come in empty, and count must be at least 1 and no
// more than the texts given. Each button is named after the group and its index, such as "RGaeh2".
QGroupBox* radioGroup(QWidget* parent, const char* name, const char* const* texts, int count,
                      QList<QRadioButton*>& items) {
  auto* group = new QGroupBox(QStringLiteral("Desideri:"), parent);
  group->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(group);
  for (int i = 0; i < count; ++i) {
    auto* item = new QRadioButton(QString::fromUtf8(texts[i]), group);
    item->setObjectName(QString::fromLatin1(name) + QString::number(i));
    layout->addWidget(item);
    items.append(item);
  }
  items.front()->setChecked(true);
  return group;
}

// Falls back to 0 when nothing is checked, so the result stays usable as an index.
int checkedIndex(const QList<QRadioButton*>& items) {
  for (int i = 0; i < items.size(); ++i) {
    if (items[i]->isChecked()) return i;
  }
  return 0;
}

} // namespace

TFScegliApriHtml::TFScegliApriHtml(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FScegliApriHtml"));
  setWindowTitle(QStringLiteral("Apri"));
  auto* layout = new QVBoxLayout(this);
  LText = new QLabel(this);
  LText->setObjectName(QStringLiteral("LText"));
  LText->setWordWrap(true);
  // The text names the hypertext's file as it is written.
  LText->setTextFormat(Qt::PlainText);
  layout->addWidget(LText);
  RGkind = radioGroup(this, "RGkind", KindTexts, 3, KindItems);
  RGaeh = radioGroup(this, "RGaeh", AehTexts, 4, AehItems);
  layout->addWidget(RGkind);
  layout->addWidget(RGaeh);
  LNote = new QLabel(QStringLiteral("Eventuali perdite di formato potranno essere corrette nell'editor"), this);
  LNote->setObjectName(QStringLiteral("LNote"));
  layout->addWidget(LNote);
  auto* buttons = new QHBoxLayout;
  BCerca = new QPushButton(QStringLiteral("Cerca..."), this);
  BCerca->setObjectName(QStringLiteral("BCerca"));
  // An auto-default button would become the default while it has the focus, and Enter would press
  // it instead of OK.
  BCerca->setAutoDefault(false);
  BOk = new QPushButton(QStringLiteral("OK"), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setDefault(true);
  BAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
  BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
  BAnnulla->setAutoDefault(false);
  connect(BCerca, &QPushButton::clicked, this, [this] { BCercaClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { reject(); });
  buttons->addWidget(BCerca);
  buttons->addStretch(1);
  buttons->addWidget(BOk);
  buttons->addWidget(BAnnulla);
  layout->addLayout(buttons);
  // Brought to the front once, after the window that opened it settled.
  front_ = new QTimer(this);
  front_->setSingleShot(true);
  front_->setInterval(600);
  connect(front_, &QTimer::timeout, this, [this] {
    raise();
    activateWindow();
  });
  FormShow();
}

bool TFScegliApriHtml::SourceExists() const {
  // A folder of that name does not count. The disk is asked at each call, so the answer may differ
  // between FormShow and OK.
  return !SourceHypertext.isEmpty() && QFileInfo(SourceHypertext).isFile();
}

bool TFScegliApriHtml::ChoiceOffered(int choice) const {
  if (choice < 0 || choice > 6) return false;
  if (choice <= 2) return SourceHypertext.isEmpty();
  return !SourceHypertext.isEmpty();
}

void TFScegliApriHtml::FormShow() {
  const bool source = !SourceHypertext.isEmpty();
  RGkind->setVisible(!source);
  RGaeh->setVisible(source);
  BCerca->setVisible(false);
  if (!source) {
    LText->clear();
    LText->setVisible(false);
    RGkind->setFocus();
  } else {
    QString text = QStringLiteral("Questa pagina html deriva dall'ipertesto  \"") + SourceHypertext + QLatin1Char('"');
    if (SourceExists()) {
      text += QStringLiteral(": Quillory utilizzerà la pagina in formato nativo, prelevandola dall'ipertesto. ");
    } else {
      text += QStringLiteral(
          ", che Quillory non riesce a trovare: è consigliabile scegliere Cerca per cercarlo. Editando l'Html per "
          "conto suo vanno perse alcune caratteristiche di formattazione.");
      BCerca->setVisible(true);
    }
    LText->setText(text);
    LText->setVisible(true);
    // Item i stands for choice i + 3, so the four items ask about 3 to 6.
    for (int i = 0; i < AehItems.size(); ++i) AehItems[i]->setEnabled(ChoiceOffered(i + 3));
    if (!AehItems[checkedIndex(AehItems)]->isEnabled()) AehItems.front()->setChecked(true);
    RGaeh->setFocus();
  }
  // The groups, the text and the search button come and go above, so the size is worked out again
  // last.
  adjustSize();
}

void TFScegliApriHtml::showEvent(QShowEvent* event) {
  // SourceHypertext may have been set since the constructor ran, so the widgets are refreshed
  // before the window appears.
  FormShow();
  front_->start();
  QDialog::showEvent(event);
}

void TFScegliApriHtml::BCercaClick() {
  QString file;
  bool chosen = false;
  if (FindHook) {
    chosen = FindHook(file);
  } else {
    // The source hypertext sought by its name, from the folder it was in.
    file = FindFileDialog(this, 0, SourceHypertext);
    chosen = !file.isEmpty();
  }
  // A hook may answer true and leave the name empty; the old path then stays.
  if (!chosen || file.isEmpty()) return;
  // Made absolute so that later checks do not depend on the working folder.
  SourceHypertext = QFileInfo(file).absoluteFilePath();
  FormShow();
}

void TFScegliApriHtml::BOkClick() {
  // With no hypertext the third item gives 2; with one, the third item gives 2 + 3 = 5.
  Choice = SourceHypertext.isEmpty() ? checkedIndex(KindItems) : checkedIndex(AehItems) + 3;
  // The file is looked for only for choices 3 and 4, and the question comes only when it is
  // missing. Any answer but 6 leaves the dialog open with Choice already written, so Choice counts
  // only once the dialog is accepted.
  if ((Choice == 3 || Choice == 4) && !SourceExists() &&
      MsgYesNo(QStringLiteral(
          "L'ipertesto Quillory corrispondente alla pagina Html non è stato trovato. Per cercare l'ipertesto, "
          "scegliere No e poi Cerca. Per cercare di importare in qualche modo l'ipertesto dall'Html, scegliere Sì.")) !=
          6)
    return;
  accept();
}
