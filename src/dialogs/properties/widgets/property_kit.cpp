/*
 * Supplies the helpers the property dialogs share: text behind a lead in an attribute block,
 * ownership of an object until it is registered, choosers, colour swatches and lengths. Each
 * chooser tries the host's callback first and falls back to a built-in one. Lengths are held as
 * whole pixels; units matter only when a number is typed or shown, so a change of unit leaves the
 * stored value alone.
 */
#include "dialogs/properties/widgets/property_kit.h"

#include "document/attr_block.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/picture.h"
#include "editor/plain_text_exchange.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/code_page.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include <cmath>

// --- text --------------------------------------------------------------------------------------

QByteArray AttrBlockText(const QByteArray* block) {
  if (!block) return {};
  return block->mid(AttrTextStart(*block));
}

QByteArray AttrBlockWithText(const QByteArray* old, const QByteArray& text) {
  QByteArray block;
  // The old lead is kept only when its length is readable and the text starts right behind it: a
  // lead of 16 bytes must give a text start of 20.
  if (old && AttrLeadLength(*old) >= 0 && AttrTextStart(*old) == 4 + AttrLeadLength(*old)) {
    block = old->left(AttrTextStart(*old));
  } else {
    block = QByteArray(4, '\0');
  }
  block.append(text);
  return block;
}

// --- objects not yet in the document --------------------------------------------------------

void PendingObject::SetBorrowed(TAEHoggetto* registered) {
  // At most one of the two pointers is set, which get() and IsRegistered() rely on. The reset
  // frees an owned object, so the argument must not be that same object.
  owned_.reset();
  borrowed_ = registered;
}

void PendingObject::SetOwned(std::unique_ptr<TAEHoggetto> fresh) {
  borrowed_ = nullptr;
  owned_ = std::move(fresh);
}

void PendingObject::Reset() {
  borrowed_ = nullptr;
  owned_.reset();
}

TAEHoggetto* PendingObject::Register() {
  // A second call finds owned_ empty after the move and returns the same registered object, so
  // nothing is registered twice.
  if (!owned_) return borrowed_;
  borrowed_ = TAEHoggetto::RegisterInSet(std::move(owned_));
  return borrowed_;
}

std::unique_ptr<TAEHoggetto> PendingObject::Release() { return std::move(owned_); }

// --- choosers --------------------------------------------------------------------------------

bool PickColorWith(const PropertyDialogHost& host, std::uint32_t& color, QWidget* parent) {
  if (host.PickColor) return host.PickColor(color, parent);
  // A cancelled dialog yields an invalid colour; color is then left as the caller passed it.
  const QColor chosen = QColorDialog::getColor(QColorOf(color), parent);
  if (!chosen.isValid()) return false;
  color = ColorValueOf(chosen);
  return true;
}

ImageChoice ImageFromFile(TAEHset* document, const QString& file) {
  ImageChoice choice;
  if (!document) return choice;
  QImageReader reader(file);
  // The size is asked of the reader without loading the picture. A format that cannot tell its
  // size ends in the same message as an unreadable file.
  const QSize size = reader.size();
  if (!reader.canRead() || !size.isValid()) {
    MsgError(QStringLiteral("File non trovato: ") + file);
    return choice;
  }
  aeh::FactoryResult made = aeh::MakeImageObject(*document, file, false, size.height(), size.width());
  if (!made) return choice;
  choice.Ok = true;
  // Chosen is read while made still holds fresh, because the move on the next line empties that
  // member.
  choice.Chosen = made.get();
  choice.Fresh = std::move(made.fresh);
  return choice;
}

ImageChoice ChooseImageWith(const PropertyDialogHost& host, const ImageRequest& request, QWidget* parent) {
  if (host.ChooseImage) return host.ChooseImage(request, parent);
  // The default chooser uses only DroppedFile of the request: a dropped file skips the dialog and
  // goes straight to ImageFromFile.
  QString file = request.DroppedFile;
  if (file.isEmpty()) {
    TQoOpenDialog dialog;
    dialog.SetOwnerWindow(parent);
    dialog.SetTitle(QStringLiteral("Inserisci immagine:"));
    dialog.SetFilter(QStringLiteral("Immagini|*.gif;*.jpg;*.jpeg;*.bmp;*.png|Tutti i file|*"));
    dialog.SetOptions(dialog.Options() | ofFileMustExist);
    if (!dialog.Execute()) return {};
    file = dialog.FileName();
  }
  return ImageFromFile(host.Document, file);
}

LinkTargetChoice ChooseTargetWith(const PropertyDialogHost& host, const LinkTargetRequest& request,
                                  QWidget* parent) {
  if (host.ChooseTarget) return host.ChooseTarget(request, parent);
  return ChooseLinkTarget(host.Links, request, parent);
}

QPixmap PreviewOf(TAEHoggetto* image, QSize box) {
  TAEHpicture* picture = image ? image->GetPicture() : nullptr;
  const TGraphic* graphic = picture ? picture->graphic() : nullptr;
  if (!graphic || graphic->image().isNull()) return {};
  QImage shown = graphic->image();
  // Only a picture larger than the box is scaled: 400 x 200 in a box of 100 x 100 becomes 100 x
  // 50, while 50 x 50 stays as it is.
  if (shown.width() > box.width() || shown.height() > box.height())
    shown = shown.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return QPixmap::fromImage(shown);
}

// --- colour shapes ---------------------------------------------------------------------------

TColorShape::TColorShape(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMinimumSize(32, 20);
  setCursor(Qt::PointingHandCursor);
}

void TColorShape::SetColorValue(std::uint32_t color) {
  color_ = color;
  update();
}

void TColorShape::paintEvent(QPaintEvent* event) {
  {
    // The inner block ends this painter before QFrame::paintEvent opens its own, since Qt allows
    // one active painter on a widget at a time.
    QPainter painter(this);
    painter.fillRect(contentsRect(), QColorOf(color_, palette()));
  }
  QFrame::paintEvent(event);
}

void TColorShape::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  // Letting go outside the swatch cancels the click, as on a button.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

bool PickShapeColor(const PropertyDialogHost& host, TColorShape* shape, QWidget* parent) {
  std::uint32_t color = shape->ColorValue();
  if (!PickColorWith(host, color, parent)) return false;
  // The top byte is dropped, so 0x02112233 is stored as 0x112233.
  shape->SetColorValue(color & 0xFFFFFF);
  return true;
}

TColorShape* NamedShape(QWidget* parent, const char* name) {
  auto* shape = new TColorShape(parent);
  shape->setObjectName(QLatin1String(name));
  shape->setFixedSize(40, 22);
  return shape;
}

void ConnectColorPick(TColorShape* shape, QPushButton* button, const std::function<void()>& pick) {
  // The lambda copies pick, because the reference passed in may be gone by the time of a click.
  QObject::connect(button, &QPushButton::clicked, button, [pick] { pick(); });
  shape->OnClick = pick;
}

TColorShape* AddColorRow(QGridLayout* grid, int row, const char* shapeName, const char* buttonName,
                         const QString& caption, QPushButton*& button, const std::function<void()>& pick) {
  // The grid must already be installed on a widget, which becomes the parent of both controls.
  QWidget* parent = grid->parentWidget();
  TColorShape* shape = NamedShape(parent, shapeName);
  button = NamedButton(parent, buttonName, caption);
  grid->addWidget(shape, row, 0);
  grid->addWidget(button, row, 1);
  ConnectColorPick(shape, button, pick);
  return shape;
}

// --- measures --------------------------------------------------------------------------------

int MeasureToPixels(double value, int unit) {
  const double pixels = unit == umPixel ? value : ConvertMeasure(unit, umPixel, static_cast<float>(value));
  // NaN and infinity become 0, and the limits below keep the rounded value within an int. Halves
  // round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (!std::isfinite(pixels)) return 0;
  if (pixels > 1e9) return 1000000000;
  if (pixels < -1e9) return -1000000000;
  return static_cast<int>(std::lround(pixels));
}

QString PixelsToMeasureText(int pixels, int unit) {
  if (unit == umPixel) return QString::number(pixels);
  const double value = ConvertMeasure(umPixel, unit, static_cast<float>(pixels));
  // Two decimals are always written, so the loop that drops zeros stops at the point at the
  // latest: "100.00" ends as "100" and "2.50" as "2.5". A tiny negative value would end as "-0",
  // which the last line turns into "0".
  QString text = QString::number(std::round(value * 100.0) / 100.0, 'f', 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

bool ParseMeasure(const QString& text, double& value) {
  QString typed = text.trimmed();
  typed.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double parsed = typed.toDouble(&ok);
  if (!ok || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

QString UnitName(int unit) {
  switch (unit) {
    case umCentimetres: return QStringLiteral("cm");
    case umMillimeters: return QStringLiteral("mm");
    case umInches: return QStringLiteral("in");
    case umPoints: return QStringLiteral("pt");
    case umPica: return QStringLiteral("pica");
    default: return QStringLiteral("px");
  }
}

TMeasureEdit::TMeasureEdit(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)), units_(new QComboBox(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_, 1);
  layout->addWidget(units_);
  // The index in the box is used directly as the unit code, so the entries must follow the order
  // of the codes.
  for (int unit = umCentimetres; unit <= umPixel; ++unit) units_->addItem(UnitName(unit));
  units_->setCurrentIndex(unit_);
  edit_->setText(QStringLiteral("0"));
  // textEdited fires for typing but not for setText, so SetPixels and a unit change do not call
  // OnChange. Text that is no number leaves pixels_ at its last good value, yet OnChange still
  // runs.
  connect(edit_, &QLineEdit::textEdited, this, [this] {
    double value = 0;
    if (ParseMeasure(edit_->text(), value)) pixels_ = MeasureToPixels(value, unit_);
    if (OnChange) OnChange();
  });
  connect(units_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0 || index == unit_) return;
    unit_ = index;
    // The new text comes from pixels_, not from the old text: 1 cm typed is held as 38 pixels and
    // shows as 38 in px.
    edit_->setText(PixelsToMeasureText(pixels_, unit_));
  });
}

int TMeasureEdit::Pixels() const { return pixels_; }

void TMeasureEdit::SetPixels(int pixels) {
  pixels_ = pixels;
  edit_->setText(PixelsToMeasureText(pixels_, unit_));
}

void TMeasureEdit::SetUnit(int unit) {
  if (unit < umCentimetres || unit > umPixel) unit = umPixel;
  units_->setCurrentIndex(unit);
  // The box's handler has already done this when the index changed; these lines cover an index
  // that stayed the same.
  unit_ = unit;
  edit_->setText(PixelsToMeasureText(pixels_, unit_));
}
