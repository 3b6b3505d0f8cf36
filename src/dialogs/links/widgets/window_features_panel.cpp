/*
 * Builds the controls for a window-features record and moves values between them and Features, the
 * record that the load, show and save steps share. LoadFromStream replaces Features and lets
 * ShowFeatures copy it into the controls; SaveToStream goes the other way, updating Features from
 * the controls before serialising it. Edits therefore reach Features only on a save. The window
 * name lives in its edit alone and takes no part in either path, so a caller has to carry it
 * separately.
 */
#include "dialogs/links/widgets/window_features_panel.h"

#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Without bounds: minimum and maximum both 0.
TQoSpinEdit* spinEdit(QWidget* parent, const char* name) {
  auto* edit = new TQoSpinEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMinimumWidth(70);
  return edit;
}

} // namespace

// Every control is created with the panel as its parent, so Qt deletes them along with it and no
// destructor is needed.
TDatiFinPanel::TDatiFinPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("DatiFinPanel"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);

  auto* nameLabel = new QLabel(QStringLiteral("Nome:"), this);
  Enome = new QLineEdit(this);
  Enome->setObjectName(QStringLiteral("Enome"));
  nameLabel->setBuddy(Enome);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(Enome, 0, 1, 1, 4);

  // One row per pair: "includi", then the two values with their labels.
  auto pairRow = [&](int row, QCheckBox*& box, const char* boxName, TQoSpinEdit*& first, const char* firstName,
                     const QString& firstLabel, TQoSpinEdit*& second, const char* secondName,
                     const QString& secondLabel) {
    // box, first and second are references to the member pointers, so these assignments are what
    // fill CBlt, Eleft, Etop and the others.
    box = checkBox(this, boxName, QStringLiteral("includi"));
    first = spinEdit(this, firstName);
    second = spinEdit(this, secondName);
    grid->addWidget(box, row, 0);
    grid->addWidget(new QLabel(firstLabel, this), row, 1);
    grid->addWidget(first, row, 2);
    grid->addWidget(new QLabel(secondLabel, this), row, 3);
    grid->addWidget(second, row, 4);
  };
  pairRow(1, CBlt, "CBlt", Eleft, "Eleft", QStringLiteral("Sinistra:"), Etop, "Etop", QStringLiteral("Alto:"));
  pairRow(2, CBwh, "CBwh", Ewidth, "Ewidth", QStringLiteral("Larghezza:"), Eheight, "Eheight",
          QStringLiteral("Altezza:"));
  pairRow(3, CBxy, "CBxy", Ex, "Ex", QStringLiteral("Screen X"), Ey, "Ey", QStringLiteral("Screen Y"));

  grid->addWidget(new QLabel(QStringLiteral("Visualizza:"), this), 4, 0, 1, 5);
  CBdepen = checkBox(this, "CBdepen", QStringLiteral("dipendente"));
  CBfulls = checkBox(this, "CBfulls", QStringLiteral("schermo pieno"));
  CBlocat = checkBox(this, "CBlocat", QStringLiteral("barra indirizzo"));
  CBmenub = checkBox(this, "CBmenub", QStringLiteral("menu"));
  CBresiz = checkBox(this, "CBresiz", QStringLiteral("ridimensionabile"));
  CBscroll = checkBox(this, "CBscroll", QStringLiteral("con scroll bar"));
  CBstatu = checkBox(this, "CBstatu", QStringLiteral("barra di stato"));
  CBtoolb = checkBox(this, "CBtoolb", QStringLiteral("toolbar pulsanti"));
  QCheckBox* const bars[] = {CBdepen, CBfulls, CBlocat, CBmenub, CBresiz, CBscroll, CBstatu, CBtoolb};
  // Two boxes to a row, each spanning two columns: k = 3 (CBmenub) lands in row 6, column 2, and
  // the last, k = 7, in row 8. The stretches below go to column 5 and row 9, which hold nothing,
  // so spare space gathers there.
  for (int k = 0; k < 8; ++k) grid->addWidget(bars[k], 5 + k / 2, k % 2 == 0 ? 0 : 2, 1, 2);
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(9, 1);

  // Has to come last: it ends in ShowFeatures, which dereferences the pair and flag controls made
  // above.
  SetDefaults();
}

// Saving and showing both go through this table, so a box cannot be read from one byte and written
// to another. Byte 14 has no box.
std::vector<TDatiFinPanel::FlagBox> TDatiFinPanel::flagBoxes() const {
  return {{CBdepen, 13}, {CBfulls, 15}, {CBlocat, 16}, {CBmenub, 17},
          {CBresiz, 18}, {CBscroll, 19}, {CBstatu, 20}, {CBtoolb, 21}};
}

QString TDatiFinPanel::Nome() const { return Enome->text(); }

void TDatiFinPanel::SetNome(const QString& name) { Enome->setText(name); }

int TDatiFinPanel::SaveToStream(QByteArray& stream) {
  TWindowFeatures& f = Features;
  // The second field of a pair that is not given keeps what the record held.
  if (CBlt->isChecked()) {
    f.Left = TWindowFeatures::Clamp16(Eleft->Value());
    f.Top = TWindowFeatures::Clamp16(Etop->Value());
  } else {
    // Only the first field carries the "not given" mark. With Left 10 and Top 20 loaded and the
    // box then cleared, the record is written with Left as NotGiven and Top still 20.
    f.Left = TWindowFeatures::NotGiven;
  }
  if (CBwh->isChecked()) {
    f.Width = TWindowFeatures::Clamp16(Ewidth->Value());
    f.Height = TWindowFeatures::Clamp16(Eheight->Value());
  } else {
    f.Width = TWindowFeatures::NotGiven;
  }
  if (CBxy->isChecked()) {
    f.ScreenX = TWindowFeatures::Clamp16(Ex->Value());
    f.ScreenY = TWindowFeatures::Clamp16(Ey->Value());
  } else {
    f.ScreenX = TWindowFeatures::NotGiven;
  }
  // Clears the entries without a box too, such as Flags[2] for byte 14, so a value loaded there
  // does not survive a save.
  f.Flags.fill(0);
  // Flags starts at record byte 12: CBfulls, byte 15, goes to Flags[3], as 1 or 0.
  for (const FlagBox& flag : flagBoxes()) f.Flags[static_cast<std::size_t>(flag.byte - 12)] = flag.box->isChecked();
  stream = f.Write();
  return static_cast<int>(stream.size());
}

void TDatiFinPanel::LoadFromStream(const QByteArray* stream) {
  Features = stream ? TWindowFeatures::FromStream(*stream) : TWindowFeatures{};
  ShowFeatures();
}

void TDatiFinPanel::SetDefaults() { LoadFromStream(nullptr); }

void TDatiFinPanel::ShowFeatures() {
  const TWindowFeatures& f = Features;
  // A spin edit whose pair is not given keeps the value it showed.
  CBlt->setChecked(f.Left != TWindowFeatures::NotGiven);
  if (CBlt->isChecked()) {
    Eleft->SetValue(f.Left);
    Etop->SetValue(f.Top);
  }
  CBwh->setChecked(f.Width != TWindowFeatures::NotGiven);
  if (CBwh->isChecked()) {
    Ewidth->SetValue(f.Width);
    Eheight->SetValue(f.Height);
  }
  CBxy->setChecked(f.ScreenX != TWindowFeatures::NotGiven);
  if (CBxy->isChecked()) {
    Ex->SetValue(f.ScreenX);
    Ey->SetValue(f.ScreenY);
  }
  // Any nonzero flag ticks its box, so a loaded 2 would be saved back as 1.
  for (const FlagBox& flag : flagBoxes()) flag.box->setChecked(f.Flags[static_cast<std::size_t>(flag.byte - 12)] != 0);
}
