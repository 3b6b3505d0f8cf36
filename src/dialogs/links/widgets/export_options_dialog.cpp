/*
 * Lets the user edit the HTML export options held by a converter and choose whether they are
 * stored globally or in the current document. FormShow picks the place and showConverter fills the
 * controls; a click on a place stores it at once, reloads the converter and fills the controls
 * again. OK copies the controls into the converter and writes its values to the chosen place,
 * while cancelling puts the earlier place back. Without a converter the controls are neither
 * filled nor stored.
 */
#include "dialogs/links/widgets/export_options_dialog.h"

#include "converters/export_options.h"
#include "converters/html_export.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/document_text.h"
#include "foundation/option_store.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString GlobalKey = QStringLiteral("htmlexp");
// Holds the chosen place as a flag: "0" stands for the current document, and FormShow takes other
// text as global.
const QString PlaceValue = QStringLiteral("expGlobal");

} // namespace

TFopzExp::TFopzExp(ExportOptionsHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFopzExp"), QSize(430, 400), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Opzioni"));
  auto* main = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  TSexp = new QWidget;
  TSexp->setObjectName(QStringLiteral("TSexp"));
  PageControl1->addTab(TSexp, QStringLiteral("Esportazione HTML"));
  main->addWidget(PageControl1);

  auto* sheet = new QVBoxLayout(TSexp);
  auto* place = new QGroupBox(QStringLiteral("Opzioni memorizzate"), TSexp);
  auto* placeRow = new QHBoxLayout(place);
  RBsetGlobal = new QRadioButton(QStringLiteral("globale"), place);
  RBsetGlobal->setObjectName(QStringLiteral("RBsetGlobal"));
  RBsetCurrent = new QRadioButton(QStringLiteral("corrente file AEH"), place);
  RBsetCurrent->setObjectName(QStringLiteral("RBsetCurrent"));
  placeRow->addWidget(RBsetGlobal);
  placeRow->addWidget(RBsetCurrent);
  placeRow->addStretch();
  sheet->addWidget(place);

  auto* columns = new QHBoxLayout;
  auto* checks = new QVBoxLayout;
  CBnomi = NamedCheckBox(TSexp, "CBnomi", QStringLiteral("nomi originali per img e files"));
  CBhtm = NamedCheckBox(TSexp, "CBhtm", QStringLiteral("file html / no auto"));
  CBdir = NamedCheckBox(TSexp, "CBdir", QStringLiteral("Immagini in dir separata"));
  CBmeta = NamedCheckBox(TSexp, "CBmeta", QStringLiteral("Meta title"));
  CBkey = NamedCheckBox(TSexp, "CBkey", QStringLiteral("Meta keywords"));
  CBExpCompatibleOB = NamedCheckBox(TSexp, "CBExpCompatibleOB", QStringLiteral("Compatibile con NS2, NS3, IE2"));
  CBaltExp = NamedCheckBox(TSexp, "CBaltExp", QStringLiteral("genera autom. \"alt\" per zone"));
  for (QCheckBox* box : {CBnomi, CBhtm, CBdir, CBmeta, CBkey, CBExpCompatibleOB, CBaltExp}) checks->addWidget(box);
  checks->addStretch();
  columns->addLayout(checks, 1);
  // The order matters: the item's index is what ExpTipoExt stores, from 0 for ".htm" to 5 for
  // ".cfm".
  RGext = new TRadioGroup(QStringLiteral("Estensione per files di pagina:"),
                          {QStringLiteral(".htm"), QStringLiteral(".html"), QStringLiteral(".asp"),
                           QStringLiteral(".shtml"), QStringLiteral(".php"), QStringLiteral(".cfm")},
                          TSexp);
  RGext->setObjectName(QStringLiteral("RGext"));
  columns->addWidget(RGext);
  sheet->addLayout(columns);

  auto* fields = new QFormLayout;
  Eimages = new QLineEdit(TSexp);
  Eimages->setObjectName(QStringLiteral("Eimages"));
  Edomain = new QLineEdit(TSexp);
  Edomain->setObjectName(QStringLiteral("Edomain"));
  fields->addRow(QStringLiteral("Cartella immagini:"), Eimages);
  fields->addRow(QStringLiteral("Dominio:"), Edomain);
  sheet->addLayout(fields);
  sheet->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BOk = NamedButton(this, "BOk", QStringLiteral("OK"));
  BOk->setDefault(true);
  BAnnulla = NamedButton(this, "BAnnulla", QStringLiteral("Annulla"));
  buttons->addWidget(BOk);
  buttons->addWidget(BAnnulla);
  main->addLayout(buttons);

  // The page files' names are the converter's own choice.
  CBhtm->setEnabled(false);
  // The signal is clicked and not toggled, so the setChecked calls in FormShow do not run the
  // handler.
  connect(RBsetGlobal, &QRadioButton::clicked, this, [this] { RBsetClick(); });
  connect(RBsetCurrent, &QRadioButton::clicked, this, [this] { RBsetClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TFopzExp::~TFopzExp() = default;

void TFopzExp::showEvent(QShowEvent* event) {
  // Filled on the first showing only, so hiding and showing the dialog again keeps what was
  // entered.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  PropertyForm::showEvent(event);
}

void TFopzExp::keyPressEvent(QKeyEvent* event) {
  // Without a help callback F1 goes on to the base class like other keys.
  if (event->key() == Qt::Key_F1 && host_.ShowHelp) {
    host_.ShowHelp(this);
    return;
  }
  PropertyForm::keyPressEvent(event);
}

void TFopzExp::FormShow() {
  shown_ = true;
  UpdatingScope updating(*this);
  TAEHoggetto* settings = host_.Document ? aeh::SettingsObject(*host_.Document) : nullptr;
  // One setting answers for the whole group, because BOkClick writes or clears all of them
  // together.
  const bool own = settings && !settings->GetSetting("expOrigName").empty();
  placeAtShow_ = ReadSubOption(GlobalKey, PlaceValue);
  // Options in the document win over the stored place. Without them, a stored "0" selects the
  // current document and anything else selects global.
  const bool global = !own && placeAtShow_ != QLatin1String("0");
  RBsetGlobal->setChecked(global);
  RBsetCurrent->setChecked(!global);
  showConverter();
}

void TFopzExp::showConverter() {
  TAEHtoHtml* c = host_.Converter;
  if (!c) return;
  UpdatingScope updating(*this);
  // The defaults go into the converter itself and not just into the fields, so it has them before
  // OK is pressed.
  if (c->ExpImages.isEmpty()) c->ExpImages = QStringLiteral("images");
  if (c->ExpDomain.isEmpty()) c->ExpDomain = QString::fromLatin1(DefaultDomain);
  CBnomi->setChecked(c->ExpOrigName);
  CBhtm->setChecked(c->ExpOrigHtml);
  CBdir->setChecked(c->ExpSepImage);
  CBmeta->setChecked(c->ExpMetaTitle);
  CBkey->setChecked(c->ExpMetaKey);
  CBExpCompatibleOB->setChecked(c->ExpCompatibleOB);
  CBaltExp->setChecked(c->ExpAlt);
  // A stored value outside 0 to 5 selects item 1, ".html"; 6 or -1 does so, for example.
  RGext->SetItemIndex(c->ExpTipoExt >= 0 && c->ExpTipoExt <= 5 ? c->ExpTipoExt : 1);
  Eimages->setText(c->ExpImages);
  Edomain->setText(c->ExpDomain);
}

void TFopzExp::RBsetClick() {
  if (Updating) return;
  // Stored before the reload, so that a reload that reads the place finds the new one.
  WriteSubOption(GlobalKey, PlaceValue, OptionFlag(RBsetGlobal->isChecked()));
  placeClicked_ = true;
  if (host_.Reload) host_.Reload();
  // A document with options of its own is loaded with them whatever the
  // stored place says: chosen "globale", the global options are shown (and
  // OK makes the document follow them).
  if (RBsetGlobal->isChecked() && host_.Converter && host_.Document && HasOwnExportOptions(*host_.Document))
    LoadExportOptionsFrom(*host_.Converter, *host_.Document, true);
  // The controls now take the converter's values, so edits made before the click and not confirmed
  // with OK are lost.
  showConverter();
}

void TFopzExp::reject() {
  // A place only looked at is not kept: the stored place is the one the
  // dialog was shown with, and the converter goes back to its options.
  if (placeClicked_) {
    // The place goes back first and the reload follows, so the converter is loaded under the
    // restored place. Without a click neither is needed, since the converter is changed from the
    // controls only on OK.
    WriteSubOption(GlobalKey, PlaceValue, placeAtShow_);
    if (host_.Reload) host_.Reload();
  }
  PropertyForm::reject();
}

void TFopzExp::storeControls() {
  TAEHtoHtml* c = host_.Converter;
  if (!c) return;
  c->ExpOrigName = CBnomi->isChecked();
  c->ExpOrigHtml = CBhtm->isChecked();
  c->ExpSepImage = CBdir->isChecked();
  c->ExpMetaTitle = CBmeta->isChecked();
  c->ExpMetaKey = CBkey->isChecked();
  c->ExpCompatibleOB = CBExpCompatibleOB->isChecked();
  c->ExpAlt = CBaltExp->isChecked();
  // With no extension selected the index is negative and becomes 0, ".htm".
  c->ExpTipoExt = std::max(RGext->ItemIndex(), 0);
  // A field left blank is stored blank; showConverter puts the default in when the dialog is next
  // filled.
  c->ExpImages = Eimages->text().trimmed();
  c->ExpDomain = Edomain->text().trimmed();
}

void TFopzExp::BOkClick() {
  // Has to come first: the values written below are read from the converter, not from the
  // controls.
  storeControls();
  const TAEHtoHtml* c = host_.Converter;
  const bool global = RBsetGlobal->isChecked();
  WriteSubOption(GlobalKey, PlaceValue, OptionFlag(global));
  if (c) {
    // Each name serves both places, as a sub-option of the global key and as a setting of the
    // document, and each value is already text.
    const std::pair<const char*, QString> values[] = {
        {"expOrigName", OptionFlag(c->ExpOrigName)},
        {"expOrigHtml", OptionFlag(c->ExpOrigHtml)},
        {"expSepImage", OptionFlag(c->ExpSepImage)},
        {"expMetaTitle", OptionFlag(c->ExpMetaTitle)},
        {"expMetaKey", OptionFlag(c->ExpMetaKey)},
        {"expCompatibleOB", OptionFlag(c->ExpCompatibleOB)},
        {"expAlt", OptionFlag(c->ExpAlt)},
        {"expTipoExt", QString::number(c->ExpTipoExt)},
        {"expImages", c->ExpImages},
        {"expDomain", c->ExpDomain},
    };
    TAEHoggetto* settings = host_.Document ? aeh::SettingsObject(*host_.Document) : nullptr;
    // Chosen "globale", a document that had options of its own gives them
    // up and follows the global ones: kept, they would go on overriding them.
    const bool dropOwn = global && settings && HasOwnExportOptions(*host_.Document);
    bool changed = false;
    for (const auto& [name, value] : values) {
      if (global) {
        WriteSubOption(GlobalKey, QLatin1String(name), value);
        // Only a setting that holds something is cleared, so changed turns true only when the
        // document really loses a value.
        if (dropOwn && !settings->GetSetting(name).empty()) {
          settings->SetSetting(name, std::string());
          changed = true;
        }
      } else if (settings) {
        // The document stores bytes, so the value is converted first and compared in the form in
        // which it is stored.
        const std::string bytes = DocumentBytes(host_.Document, value);
        // Compared before the new value is written, as afterwards both would be equal. Once true,
        // changed stays true for the remaining values.
        changed = changed || settings->GetSetting(name) != bytes;
        settings->SetSetting(name, bytes);
      }
    }
    // Options kept in the document are saved with it: a change asks for a save.
    if (changed) aeh::SetModified(*host_.Document, true);
  }
  // Also reached without a converter, when only the place has been stored.
  accept();
}
