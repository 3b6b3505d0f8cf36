/*
 * Runs the modal form for one picture placed on a page: its sizes, border, alternative text,
 * placement and companion pictures, plus swapping the picture throughout the document. FormShow
 * fills the controls from Instance, or from a picture handed over beforehand when there is none.
 * The edits gather in size_ and in the PendingObject holders, which either own a new object or
 * borrow one already in the document, and BOkClick registers the holders and writes their indexes
 * into the instance record. Transparency and replacement are different: on a registered picture
 * they change the shared object at once, and PicturesChanged records it.
 */
#include "dialogs/properties/widgets/image_properties_dialog.h"

#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/picture.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "foundation/messages_and_shell.h"
#include "foundation/picture_resampling.h"
#include "foundation/picture_saving.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/property_rows.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// The instance record's fields.
const Int32Field PictureIndex{rec::instance::Picture};
// In this field and the next a negative index stands for no picture: imageAt refuses it on reading
// and BOkClick writes -1 for an empty holder.
const Int32Field LowResIndex{rec::instance::Picture5};
const Int32Field OverIndex{rec::instance::Rollover};
const ByteField Placement{rec::instance::Placement};
const ByteField Border{rec::instance::Byte14};
const Int16Field PictureWidth{rec::instance::Width15};
const Int16Field PictureHeight{rec::instance::Height17};
const Int16Field ShownWidth{rec::instance::Width19};
const Int16Field ShownHeight{rec::instance::Height21};
// Only the value 1 means percent. The shown width and height stay in pixels either way, so the
// flag decides just how the form displays them.
const ByteField Percent{rec::instance::Byte23};
const TextField AltText{rec::instance::Name, 32};
// A floating picture's place.
const Int32Field FloatLeft{rec::instance::Left};
const Int32Field FloatTop{rec::instance::Top};
const ByteField FloatLeftPercent{rec::instance::LeftPercent};
const ByteField FloatTopPercent{rec::instance::TopPercent};
// The image object's size.
const Int16Field ImageWidth{rec::picture::Width};
const Int16Field ImageHeight{rec::picture::Height};

// Moves what one holder has into another.
void take(PendingObject& to, PendingObject& from) {
  // Ownership moves along with the object; a borrowed pointer is passed on as borrowed, so exactly
  // one holder is ever responsible for deleting.
  if (from.IsOwned())
    to.SetOwned(from.Release());
  else
    to.SetBorrowed(from.get());
  // Emptied after both branches, so that a borrowed object is not left in two holders and later
  // tests of the source see it as used up.
  from.Reset();
}

// Turns a stored index into a live picture. A negative index, an index with no object behind it
// and a deleted object all give nullptr, so callers can leave their holder empty without further
// tests.
TAEHoggetto* imageAt(TAEHset* document, std::int32_t index) {
  if (!document || index < 0) return nullptr;
  TAEHoggetto* image = aeh::ObjectAt(*document, static_cast<int>(TOggettiHel::immagine), index);
  return image && !image->IsDeleted() ? image : nullptr;
}

// A picture the chooser has just made is owned by the slot; one it found in the document is only
// borrowed.
void hold(PendingObject& slot, ImageChoice& choice) {
  if (choice.Fresh)
    slot.SetOwned(std::move(choice.Fresh));
  else
    slot.SetBorrowed(choice.Chosen);
}

} // namespace

// Integer division drops the fraction: 100 pixels of 300 give 33. With no size to divide by, the
// pixel value is returned unchanged.
int PercentOfSize(int pixels, int size) { return size > 0 ? pixels * 100 / size : pixels; }
int PixelsOfPercent(int percent, int size) { return size > 0 ? percent * size / 100 : percent; }
// Undoes the rounding loss of the two functions above. 100 of 300 pixels shows as 33 percent, and
// 33 percent back would be 99; since 100 still yields 33, the known 100 is returned. Once the
// percent is edited to 50 the match fails and 150 is computed.
int PixelsOfPercentFrom(int percent, int size, int knownPixels) {
  return PercentOfSize(knownPixels, size) == percent ? knownPixels : PixelsOfPercent(percent, size);
}

// Builds the four sheets and wires them, but loads no data: Instance and the handed-over pictures
// are read in FormShow, on the first show.
TFPropImm::TFPropImm(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFPropImm"), QSize(500, 350), parent), host_(std::move(host)),
      document_(host_.Document) {
  setWindowTitle(QStringLiteral("Proprietà immagine"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = AddTabs(layout, this, "PageControl1");
  // The dialog is as wide as its tabs: the fourth, "Sostituisci immagine
  // dentro tutto l'ipertesto", would otherwise stand cut behind the tab
  // bar's scroll arrows.
  PageControl1->setUsesScrollButtons(false);
  TSprop = AddSheet(PageControl1, "TSprop", QStringLiteral("Proprietà immagine selezionata"));
  TSrollover = AddSheet(PageControl1, "TSrollover", QStringLiteral("Bassa risoluzione, rollover mouse"));
  TShtml = AddSheet(PageControl1, "TShtml", QStringLiteral("Html"));
  TSsost = AddSheet(PageControl1, "TSsost", QStringLiteral("Sostituisci immagine dentro tutto l'ipertesto"));

  // The picture's own sheet.
  auto* grid = new QGridLayout(TSprop);
  EditAlt = new QLineEdit(TSprop);
  EditAlt->setObjectName(QStringLiteral("EditAlt"));
  // The same length as the record's AltText field, so typed text is limited before it is stored.
  EditAlt->setMaxLength(32);
  Eborder = NamedSpin(TSprop, "Eborder", 0, 254);
  EditXX = new QLineEdit(TSprop);
  EditXX->setObjectName(QStringLiteral("EditXX"));
  EditYY = new QLineEdit(TSprop);
  EditYY->setObjectName(QStringLiteral("EditYY"));
  for (QLineEdit* e : {EditXX, EditYY}) e->setReadOnly(true);
  // Both fields hold pixels or percents depending on CBpercent, so their values mean nothing
  // without it. BOkClick checks the limit again on the pixels, because a percent within this range
  // can still give too many.
  EditX = NamedSpin(TSprop, "EditX", 0, MaxShownLength);
  EditY = NamedSpin(TSprop, "EditY", 0, MaxShownLength);
  CBpercent = NamedCheckBox(TSprop, "CBpercent", QStringLiteral("Percentuale"));
  BResample = NamedButton(TSprop, "BResample", QStringLiteral("> Resample!"));
  // Made after the size controls: Tab goes through the sheet as it reads,
  // the placement last.
  Rallinea = new TRadioGroup(QStringLiteral("Posizione:"),
                             {QStringLiteral("Basso"), QStringLiteral("Centro"), QStringLiteral("Alto")}, TSprop);
  Rallinea->setObjectName(QStringLiteral("Rallinea"));
  LpositionAbs = new QLabel(TSprop);
  LpositionAbs->setObjectName(QStringLiteral("LpositionAbs"));
  EditLeft = NamedSpin(TSprop, "EditLeft", -MaxShownLength, MaxShownLength);
  EditTop = NamedSpin(TSprop, "EditTop", -MaxShownLength, MaxShownLength);
  CBpercentL = NamedCheckBox(TSprop, "CBpercentL", CBpercent->text());
  CBpercentT = NamedCheckBox(TSprop, "CBpercentT", CBpercent->text());
  // The position of a floating picture is displayed here but not edited, and BOkClick writes none
  // of these four values back.
  for (TQoSpinEdit* edit : {EditLeft, EditTop}) edit->SetReadOnly(true);
  for (QCheckBox* box : {CBpercentL, CBpercentT}) box->setEnabled(false);
  CBstretch = NamedCheckBox(TSprop, "CBstretch", QStringLiteral("stretch"));
  CBtrans = NamedCheckBox(TSprop, "CBtrans", QStringLiteral("Trasparente in tutto l'ipertesto"));
  DisplayImg = NamedDisplay(TSprop, "DisplayImg", QSize(200, 150));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Testo alternativo:"), EditAlt);
  form->addRow(QStringLiteral("Bordo"), Eborder);
  auto* original = new QHBoxLayout;
  original->addWidget(EditXX);
  original->addWidget(EditYY);
  form->addRow(QStringLiteral("Dimensioni originali (X,Y):"), original);
  auto* shown = new QHBoxLayout;
  shown->addWidget(EditX);
  shown->addWidget(EditY);
  form->addRow(QStringLiteral("Dimensioni da assumere (X,Y):"), shown);
  auto* sizeButtons = new QHBoxLayout;
  sizeButtons->addWidget(CBpercent);
  sizeButtons->addWidget(BResample);
  form->addRow(sizeButtons);
  form->addRow(Rallinea);
  auto* position = new QGridLayout;
  position->addWidget(LpositionAbs, 0, 0, 1, 2);
  position->addWidget(EditLeft, 1, 0);
  position->addWidget(EditTop, 1, 1);
  position->addWidget(CBpercentL, 2, 0);
  position->addWidget(CBpercentT, 2, 1);
  form->addRow(position);
  // Hidden until FormShow finds a floating picture, when they take the place of Rallinea.
  for (QWidget* w : std::initializer_list<QWidget*>{LpositionAbs, EditLeft, EditTop, CBpercentL, CBpercentT}) w->hide();
  grid->addLayout(form, 0, 0);
  auto* right = new QVBoxLayout;
  right->addWidget(DisplayImg, 1);
  right->addWidget(CBstretch);
  right->addWidget(CBtrans);
  grid->addLayout(right, 0, 1);
  grid->setColumnStretch(1, 1);

  // Low resolution and mouse-over pictures.
  auto* rollover = new QGridLayout(TSrollover);
  BlowRes = NamedButton(TSrollover, "BlowRes", QStringLiteral("Immagine a bassa risoluzione..."));
  BcancLowRes = NamedButton(TSrollover, "BcancLowRes", QStringLiteral("Nessuna"));
  Bover = NamedButton(TSrollover, "Bover", QStringLiteral("Immagine al passaggio cursore..."));
  Bover->setToolTip(QStringLiteral("Aggiungi cambio immagine al passaggio cursore"));
  BcancOver = NamedButton(TSrollover, "BcancOver", QStringLiteral("Nessuna"));
  DisplayLow = NamedDisplay(TSrollover, "DisplayLow", QSize(160, 120));
  DisplayOver = NamedDisplay(TSrollover, "DisplayOver", QSize(160, 120));
  LOver = new QLabel(Bover->toolTip(), TSrollover);
  LOver->setObjectName(QStringLiteral("LOver"));
  rollover->addWidget(BlowRes, 0, 0);
  rollover->addWidget(BcancLowRes, 1, 0);
  rollover->addWidget(DisplayLow, 0, 1, 3, 1);
  rollover->addWidget(Bover, 3, 0);
  rollover->addWidget(BcancOver, 4, 0);
  rollover->addWidget(LOver, 5, 0);
  rollover->addWidget(DisplayOver, 3, 1, 3, 1);
  rollover->setColumnStretch(1, 1);
  // The label and the pictures' boxes are clicked as the buttons beside them.
  LOver->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the mouse events are caught in eventFilter.
  for (QWidget* clicked : {static_cast<QWidget*>(LOver), static_cast<QWidget*>(DisplayLow),
                           static_cast<QWidget*>(DisplayOver)})
    clicked->installEventFilter(this);

  auto* html = new QVBoxLayout(TShtml);
  WrapperPanel1 = new TWrapperPanel(TShtml);
  WrapperPanel1->SetMask(QStringLiteral("*.img_txt;"));
  WrapperPanel1->Confirm = true;
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;
  WrapperPanel1->SetMainAEHset(document_);
  WrapperPanel1->SetPromptText(
      QStringLiteral("E' possibile inserire  parametri HTML che saranno inseriti nel tag <IMG>, senza alcun controllo."));
  html->addWidget(WrapperPanel1);

  auto* replace = new QGridLayout(TSsost);
  DisplayImg1 = NamedDisplay(TSsost, "DisplayImg1", QSize(160, 120));
  DisplayDop = NamedDisplay(TSsost, "DisplayDop", QSize(160, 120));
  BVisImmagineRimpiazzante = NamedButton(TSsost, "BVisImmagineRimpiazzante", QStringLiteral("Cerca immagine"));
  BRImpiazza = NamedButton(TSsost, "BRImpiazza", QStringLiteral("Rimpiazza"));
  // The enabled state also serves as a flag: it means a replacement has been chosen and not yet
  // applied, which BOkClick asks about.
  BRImpiazza->setEnabled(false);
  replace->addWidget(DisplayImg1, 0, 0);
  replace->addWidget(DisplayDop, 0, 1);
  replace->addWidget(BVisImmagineRimpiazzante, 1, 1);
  replace->addWidget(BRImpiazza, 2, 1);
  replace->setRowStretch(3, 1);
  DisplayDop->installEventFilter(this);

  AddOkCancelRow(this, layout, BOk, BAnnulla);
  resize(640, 430);

  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  // The clicked signal comes from the user's action and not from setChecked, so filling the form
  // does not convert the sizes.
  connect(CBpercent, &QCheckBox::clicked, this, [this] { CBpercentClick(); });
  connect(CBstretch, &QCheckBox::clicked, this, [this] { CBstretchClick(); });
  connect(BResample, &QPushButton::clicked, this, [this] { BResampleClick(); });
  connect(BlowRes, &QPushButton::clicked, this, [this] { BLowResClick(); });
  connect(BcancLowRes, &QPushButton::clicked, this, [this] { BCancLowResClick(); });
  connect(Bover, &QPushButton::clicked, this, [this] { BoverClick(); });
  connect(BcancOver, &QPushButton::clicked, this, [this] { BcancOverClick(); });
  connect(BVisImmagineRimpiazzante, &QPushButton::clicked, this, [this] { BVisImmagineRimpiazzanteClick(); });
  connect(BRImpiazza, &QPushButton::clicked, this, [this] { BRImpiazzaClick(); });
  // Acts on the picture object immediately, without waiting for OK. For a registered picture that
  // object is shared by its placements, so the images in the open editor are repainted too; a
  // picture not yet registered needs just the previews.
  connect(CBtrans, &QCheckBox::clicked, this, [this](bool on) {
    if (Updating || !image_) return;
    if (TAEHpicture* picture = image_->GetPicture()) {
      picture->SetGifTransparent(on);
      if (image_.IsRegistered()) {
        PicturesChanged = true;
        // The pictures on the pages shown paint the change at once: where the
        // picture became transparent the page shows through.
        if (host_.MainEditor) {
          for (TMyyImage* onPage : host_.MainEditor->findChildren<TMyyImage*>()) {
            onPage->UpdateOpaqueness();
            onPage->update();
          }
        }
      }
    }
    refreshPreviews();
  });

  // Makes the replace button blink by adding and removing a final "!" every 500 ms while
  // setBlinking has the timer enabled.
  blinker_ = Qo100Timer->AddTimer();
  blinker_->SetInterval(500);
  blinker_->SetOnTimer([this](TQoSingleTimer*) {
    QString caption = BRImpiazza->text();
    if (caption.endsWith(QLatin1Char('!')))
      caption.chop(1);
    else
      caption += QLatin1Char('!');
    BRImpiazza->setText(caption);
  });
}

// The shared timer outlives the form and its callback captures this, so the entry has to go before
// the form does.
TFPropImm::~TFPropImm() { Qo100Timer->RemoveTimer(blinker_); }

// Call before the form is shown, since FormShow consumes the picture. A fresh object wins over the
// registered one, which is then ignored.
void TFPropImm::SetClipboardPicture(TAEHoggetto* registered, std::unique_ptr<TAEHoggetto> fresh) {
  if (fresh)
    clip_.SetOwned(std::move(fresh));
  else
    clip_.SetBorrowed(registered);
}

// Used only for a new picture: FormShow ignores it when there is an Instance or a clipboard
// picture.
void TFPropImm::SetChosenImage(TAEHoggetto* registered, std::unique_ptr<TAEHoggetto> fresh) {
  if (fresh)
    chosen_.SetOwned(std::move(fresh));
  else
    chosen_.SetBorrowed(registered);
}

void TFPropImm::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  // Loading happens once. Shows caused by the window system, such as restoring a minimized window,
  // and repeated shows must not overwrite what the user has edited.
  if (event->spontaneous() || shown_) return;
  // Without a picture there is nothing to edit. The rejection is queued so that the dialog closes
  // after the show event has finished rather than from within it.
  if (!FormShow()) QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
}

// Loads the form and returns false when no usable picture was found. The order matters: image_ and
// size_ must be settled before fillSizeControls and refreshPreviews use them.
bool TFPropImm::FormShow() {
  shown_ = true;
  UpdatingScope updating(*this);
  PageControl1->setCurrentWidget(TSprop);
  if (Instance) {
    const ObjectRecord& r = std::as_const(*Instance).Record();
    WrapperPanel1->LoadFromStream(Instance);
    EditAlt->setText(AltText.Get(r, document_));
    const int code = Placement.Get(r);
    // Codes 3, 4 and 5 are the three radio items 0, 1 and 2; other codes below 253 fall back to
    // the middle one. From 253 up the picture is floating and has no place in the line.
    if (code < 253) {
      const int item = code - 3;
      Rallinea->SetItemIndex(item >= 0 && item <= 2 ? item : 1);
    } else {
      floating_ = true;
    }
    Eborder->SetValue(Border.Get(r));
    size_ = {PictureWidth.Get(r), PictureHeight.Get(r), ShownWidth.Get(r), ShownHeight.Get(r), Percent.Get(r) == 1};
    if (TAEHoggetto* image = imageAt(document_, PictureIndex.Get(r))) image_.SetBorrowed(image);
    // A clipboard picture takes over from the one in the record. The original size becomes its
    // own, while the shown size remains that of the instance, so the new picture fills the same
    // space.
    if (clip_) {
      take(image_, clip_);
      const ObjectRecord& ir = std::as_const(*image_.get()).Record();
      size_.Width = ImageWidth.Get(ir);
      size_.Height = ImageHeight.Get(ir);
    }
    if (TAEHoggetto* low = imageAt(document_, LowResIndex.Get(r))) lowRes_.SetBorrowed(low);
    if (TAEHoggetto* over = imageAt(document_, OverIndex.Get(r))) over_.SetBorrowed(over);
  } else {
    if (clip_)
      take(image_, clip_);
    else if (chosen_)
      take(image_, chosen_);
    Rallinea->SetItemIndex(1);
    Eborder->SetValue(0);
    // A new picture starts at its natural size, in pixels.
    if (image_) {
      const ObjectRecord& ir = std::as_const(*image_.get()).Record();
      size_ = {ImageWidth.Get(ir), ImageHeight.Get(ir), ImageWidth.Get(ir), ImageHeight.Get(ir), false};
    } else {
      MsgInfo(QStringLiteral("error"));
    }
  }
  LOver->setVisible(!over_);
  if (OpenOnRollover) PageControl1->setCurrentWidget(TSrollover);
  if (!image_) return false;
  // Replacing throughout the document makes sense only for a picture the document already holds,
  // so the sheet is offered on that condition.
  ShowSheet(PageControl1, TSsost, image_.IsRegistered());
  fillSizeControls();
  refreshPreviews();
  // floating_ is set only in the branch that has an Instance, so the record can be read here
  // without another test.
  if (floating_) {
    Rallinea->hide();
    const ObjectRecord& r = std::as_const(*Instance).Record();
    LpositionAbs->setText(Rallinea->title());
    EditLeft->SetValue(FloatLeft.Get(r));
    EditTop->SetValue(FloatTop.Get(r));
    CBpercentL->setChecked(FloatLeftPercent.Get(r) != 0);
    CBpercentT->setChecked(FloatTopPercent.Get(r) != 0);
    for (QWidget* w : std::initializer_list<QWidget*>{LpositionAbs, EditLeft, EditTop, CBpercentL, CBpercentT})
      w->show();
    setWindowTitle(windowTitle() + QStringLiteral(" (") + QStringLiteral("libera - flottante") + QStringLiteral(")"));
  }
  return true;
}

// Writes size_ into the controls. It also resets the known pixel sizes, against which
// readSizeControls later checks whether a percent was edited.
void TFPropImm::fillSizeControls() {
  UpdatingScope updating(*this);
  // A picture without a size has no percent.
  CBpercent->setEnabled(size_.Width > 0 && size_.Height > 0);
  CBpercent->setChecked(size_.Percent && CBpercent->isEnabled());
  knownWidth_ = size_.ShownWidth;
  knownHeight_ = size_.ShownHeight;
  // Tests the box and not size_.Percent, because a picture without a size has just had its percent
  // switched off.
  if (CBpercent->isChecked()) {
    EditX->SetValue(PercentOfSize(size_.ShownWidth, size_.Width));
    EditY->SetValue(PercentOfSize(size_.ShownHeight, size_.Height));
  } else {
    EditX->SetValue(size_.ShownWidth);
    EditY->SetValue(size_.ShownHeight);
  }
  EditXX->setText(QString::number(size_.Width));
  EditYY->setText(QString::number(size_.Height));
}

// The reverse of fillSizeControls: controls to size_, with the shown size turned into pixels. The
// original size is read again from the picture, as image_ may have been exchanged since the last
// call.
void TFPropImm::readSizeControls() {
  if (image_) {
    const ObjectRecord& ir = std::as_const(*image_.get()).Record();
    size_.Width = ImageWidth.Get(ir);
    size_.Height = ImageHeight.Get(ir);
  }
  size_.Percent = CBpercent->isChecked();
  if (size_.Percent) {
    size_.ShownWidth = PixelsOfPercentFrom(EditX->Value(), size_.Width, knownWidth_);
    size_.ShownHeight = PixelsOfPercentFrom(EditY->Value(), size_.Height, knownHeight_);
  } else {
    size_.ShownWidth = EditX->Value();
    size_.ShownHeight = EditY->Value();
  }
}

// The box has already changed when this runs, so the fields still hold the previous unit. With a
// width of 300, ticking turns 100 into 33 and remembers 100; unticking gives 100 again, or 150 if
// the user typed 50 meanwhile.
void TFPropImm::CBpercentClick() {
  if (Updating) return;
  if (CBpercent->isChecked()) {
    knownWidth_ = EditX->Value();
    knownHeight_ = EditY->Value();
    EditX->SetValue(PercentOfSize(knownWidth_, size_.Width));
    EditY->SetValue(PercentOfSize(knownHeight_, size_.Height));
  } else {
    knownWidth_ = PixelsOfPercentFrom(EditX->Value(), size_.Width, knownWidth_);
    knownHeight_ = PixelsOfPercentFrom(EditY->Value(), size_.Height, knownHeight_);
    EditX->SetValue(knownWidth_);
    EditY->SetValue(knownHeight_);
  }
}

// Redraws all the picture boxes from the holders and brings the transparency box in line. Call it
// after any change to a holder.
void TFPropImm::refreshPreviews() {
  const bool stretch = CBstretch->isChecked();
  auto show = [stretch](QLabel* label, TAEHoggetto* image) {
    QPixmap pixmap = PreviewOf(image, label->size());
    // Stretching fills the whole box and gives up the proportions, so this preview may look
    // distorted.
    if (stretch && !pixmap.isNull()) pixmap = pixmap.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(pixmap);
  };
  show(DisplayImg, image_.get());
  show(DisplayImg1, image_.get());
  show(DisplayLow, lowRes_.get());
  show(DisplayOver, over_.get());
  show(DisplayDop, replacement_.get());
  TAEHpicture* picture = image_ ? image_->GetPicture() : nullptr;
  UpdatingScope updating(*this);
  // Transparency can be set only on a GIF; for other pictures, or none, the box is disabled and
  // unticked.
  CBtrans->setEnabled(picture && picture->isGif());
  CBtrans->setChecked(picture && picture->isGif() && !picture->IsOpaque());
}

// Fills the low-resolution or the mouse-over slot. Cancelling the chooser leaves the slot as it
// was, and a picture still owned by the form is not offered as preselected because the document
// does not list it.
void TFPropImm::chooseExtra(PendingObject& slot) {
  ImageRequest request;
  request.Preselected = slot.IsRegistered() ? slot.get() : nullptr;
  ImageChoice choice = ChooseImageWith(host_, request, this);
  if (!choice.Ok || !choice.Chosen) return;
  hold(slot, choice);
  // The label invites the user to add a mouse-over picture, so it goes once there is one. The
  // slots are told apart by address.
  if (&slot == &over_) LOver->hide();
  refreshPreviews();
}

bool TFPropImm::eventFilter(QObject* watched, QEvent* event) {
  const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
  const bool click = event->type() == QEvent::MouseButtonRelease &&
                     static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  // A double click on a picture's box chooses it; a click on the mouse-over
  // box changes the picture it already shows.
  if (watched == LOver && click) {
    LOverClick();
    // Returning true stops the event here, so the label does not handle it as well.
    return true;
  }
  if (watched == DisplayLow && doubleClick) {
    BLowResClick();
    return true;
  }
  if (watched == DisplayOver && (doubleClick || (click && over_))) {
    BoverClick();
    return true;
  }
  if (watched == DisplayDop && doubleClick) {
    BVisImmagineRimpiazzanteClick();
    return true;
  }
  return PropertyForm::eventFilter(watched, event);
}

void TFPropImm::BCancLowResClick() {
  // An empty holder becomes -1 in the record at OK; the picture object itself stays in the
  // document.
  lowRes_.Reset();
  refreshPreviews();
}

void TFPropImm::BcancOverClick() {
  over_.Reset();
  LOver->show();
  refreshPreviews();
}

// --- resampling --------------------------------------------------------------------------------

void TFPropImm::BResampleClick() {
  // Replaces the picture with one whose real size is the shown size. From 400 x 300 at 50 percent
  // it makes a 200 x 150 file in the same format and puts the resulting object in image_. The
  // instance record is untouched until OK.
  if (!image_ || !document_) return;
  const ObjectRecord& ir = std::as_const(*image_.get()).Record();
  const int w0 = ImageWidth.Get(ir), h0 = ImageHeight.Get(ir);
  readSizeControls();
  const int w = size_.ShownWidth, h = size_.ShownHeight;
  // Nothing is written when the size is already right or has a zero side.
  if ((w == w0 && h == h0) || w <= 0 || h <= 0) return;
  TAEHpicture* picture = image_->GetPicture();
  const TGraphic* graphic = picture ? picture->graphic() : nullptr;
  if (!graphic || graphic->image().isNull()) return;
  const bool gif = graphic->kind() == GraphicKind::Gif;
  // Other formats are left alone, since only these two have a way of being saved below.
  if (!gif && graphic->kind() != GraphicKind::Jpeg) return;
  const bool transparent = gif && !picture->IsOpaque();
  // A JPEG keeps its own quality when that is known; 80 is used otherwise.
  const int quality = gif ? 80 : (graphic->jpegQuality() > 0 ? graphic->jpegQuality() : 80);

  const QImage scaled = ScalePicture(graphic->image(), QSize(w, h));
  if (scaled.isNull()) return;
  const QString target =
      aeh::UniqueTempFileName(*document_, gif ? QStringLiteral("tmpresample.gif") : QStringLiteral("tmpresample.jpg"));
  QString written;
  QString error;
  // A transparent GIF is converted as the chooser converts a picture with
  // transparent pixels: they take a palette entry of their own, and the
  // picture's colours stay opaque.
  const bool saved =
      gif ? ConvertPicture(TGraphic::fromImage(scaled), true, quality, transparent, target, &error)
          : SaveGraphicAs(TGraphic::fromJpeg(scaled, {}, quality), nullptr, false, written, quality, target, 0, false,
                          &error);
  if (!saved) {
    MsgError(error);
    return;
  }
  // The height comes before the width in this call. The result is either a fresh object or one
  // that exists already, and the code below handles both.
  aeh::FactoryResult made = aeh::MakeImageObject(*document_, target, transparent, h, w);
  if (!made) return;
  // The picture resampled is the author's picture at another size: it takes
  // that picture's name, not the temporary file's ("tmpresample").
  if (made.fresh) made.fresh->SetName(std::as_const(*image_.get()).GetName());
  // The zones are copied while image_ still holds the old picture: ir refers to that picture's
  // record and must not be used after the holder changes. An owned picture is likewise taken out
  // of the document's cache first, because replacing it in the holder gives up the object.
  if (image_.IsRegistered() && made.fresh)
    std::memcpy(made.fresh->Record().data() + rec::picture::Zones, ir.data() + rec::picture::Zones,
                rec::picture::ZoneBytes);
  else if (image_.IsOwned())
    aeh::UncacheObject(*document_, image_.get());
  if (made.fresh)
    image_.SetOwned(std::move(made.fresh));
  else
    image_.SetBorrowed(made.existing);
  // The new picture is already at the wanted size. Leaving 50 in the fields would shrink it twice,
  // from 200 to 100 pixels, so the percent restarts at 100.
  if (CBpercent->isChecked()) {
    EditX->SetValue(100);
    EditY->SetValue(100);
  }
  // Reading first picks up the new picture's original size; filling then shows it and renews the
  // known pixel sizes.
  readSizeControls();
  fillSizeControls();
  refreshPreviews();
}

// --- replacing everywhere ----------------------------------------------------------------------

void TFPropImm::setBlinking(bool on) {
  blinker_->SetEnabled(on);
  // The timer may stop while the "!" is showing, so it is removed here to leave the plain caption.
  if (!on && BRImpiazza->text().endsWith(QLatin1Char('!'))) BRImpiazza->setText(BRImpiazza->text().chopped(1));
}

void TFPropImm::BVisImmagineRimpiazzanteClick() {
  ImageRequest request;
  request.Mode = 2;
  ImageChoice choice = ChooseImageWith(host_, request, this);
  if (!choice.Ok || !choice.Chosen) return;
  hold(replacement_, choice);
  // From here the choice is pending: BRImpiazzaClick applies it, or BOkClick asks first.
  BRImpiazza->setEnabled(true);
  setBlinking(true);
  refreshPreviews();
}

void TFPropImm::BRImpiazzaClick() {
  BRImpiazza->setEnabled(false);
  setBlinking(false);
  // With no replacement at hand the chooser is opened. A successful choice enables the button and
  // starts the blinking again, which is why both are switched off a second time below.
  if (!replacement_ || !image_) BVisImmagineRimpiazzanteClick();
  BRImpiazza->setEnabled(false);
  setBlinking(false);
  if (!replacement_ || !image_) return;
  // A registered picture keeps its object and index and receives new content, so every placement
  // that refers to it changes. A picture not yet registered has no such references, and the holder
  // is simply exchanged.
  if (image_.IsRegistered()) {
    // An owned replacement is handed over for good; a borrowed one belongs to the document and is
    // passed by reference.
    if (replacement_.IsOwned())
      image_->ReplaceContent(replacement_.Release());
    else
      image_->ReplaceContent(*replacement_.get());
    replacement_.Reset();
    PicturesChanged = true;
  } else {
    take(image_, replacement_);
  }
  const ObjectRecord& ir = std::as_const(*image_.get()).Record();
  // The shown size restarts at the natural size of the new content, in pixels, so earlier size
  // edits in the form are dropped.
  size_ = {ImageWidth.Get(ir), ImageHeight.Get(ir), ImageWidth.Get(ir), ImageHeight.Get(ir), false};
  fillSizeControls();
  // The new content may have another size, so the open pages are laid out again.
  if (host_.MainEditor) host_.MainEditor->ReformatPages();
  refreshPreviews();
}

// --- OK ----------------------------------------------------------------------------------------

void TFPropImm::BOkClick() {
  // An enabled button means a replacement was chosen but not applied. Any answer but yes continues
  // without it.
  if (BRImpiazza->isEnabled() && MsgYesNo(BRImpiazza->text() + QStringLiteral("?")) == platform::ResultYes) BRImpiazzaClick();
  if (!image_ || !document_) {
    reject();
    return;
  }
  // A picture shown at no size vanishes from the page and from the site; a
  // size past what the record holds would be cut and lose its proportions.
  readSizeControls();
  // Checked on pixels, after conversion: 1 percent of a 50 pixel side gives 0 and is refused.
  // Returning before anything is written keeps the form open and the record intact.
  if (size_.ShownWidth < 1 || size_.ShownHeight < 1 || size_.ShownWidth > MaxShownLength ||
      size_.ShownHeight > MaxShownLength) {
    PageControl1->setCurrentWidget(TSprop);
    MsgError(QStringLiteral("Le dimensioni da assumere devono essere tra 1 e %1 pixel (ora %2 x %3).")
                 .arg(MaxShownLength)
                 .arg(size_.ShownWidth)
                 .arg(size_.ShownHeight));
    EditX->setFocus();
    return;
  }
  TAEHoggetto* instance = Instance;
  if (instance) {
    // The view saves its state before the first write to the record; done later, it would save
    // values already changed.
    if (auto* view = dynamic_cast<TMyyVisual*>(instance->View())) view->BackupState();
  } else {
    // A new object is set up completely before the common code below writes to it, and stays owned
    // by NewInstance when the form closes.
    NewInstance = std::make_unique<TAEHoggetto>();
    NewInstance->SetKind(TOggettiHel::immagineNew);
    NewInstance->SetDocument(document_);
    NewInstance->Clear();
    NewInstance->InitDefaults();
    instance = NewInstance.get();
  }
  WrapperPanel1->SaveToStream(*instance);
  ObjectRecord& r = instance->Record();
  AltText.Set(r, document_, EditAlt->text());
  // A free-placed picture stays where it is on the page: it is no character
  // of the text, so placed in the line it would stand nowhere.
  if (!floating_) Placement.Set(r, std::max(0, Rallinea->ItemIndex()) + 3);
  // The field holds what was typed until it loses the focus: a border past
  // its range confirmed with Enter is taken at the range's end (255 would
  // be read as no border).
  Border.Set(r, std::clamp(Eborder->Value(), Eborder->MinValue(), Eborder->MaxValue()));
  PictureWidth.Set(r, size_.Width);
  PictureHeight.Set(r, size_.Height);
  ShownWidth.Set(r, size_.ShownWidth);
  ShownHeight.Set(r, size_.ShownHeight);
  Percent.Set(r, size_.Percent ? 1 : 0);
  // The instance takes a copy of the zones from a picture that was in the document already. The
  // test comes before Register, so it reflects the picture's state when OK was pressed.
  if (image_.IsRegistered())
    std::memcpy(r.data() + rec::instance::Zones, std::as_const(*image_.get()).Record().data() + rec::picture::Zones,
                rec::picture::ZoneBytes);
  // An index exists only for an object in the document, so each holder is registered before its
  // index is stored.
  TAEHoggetto* image = image_.Register();
  PictureIndex.Set(r, image ? image->Index() : 0);
  TAEHoggetto* low = lowRes_.Register();
  LowResIndex.Set(r, low ? low->Index() : -1);
  TAEHoggetto* over = over_.Register();
  OverIndex.Set(r, over ? over->Index() : -1);
  // An edited picture is already on a page, so its view is refreshed from the finished record and
  // then anchored again, as its size may have changed.
  if (Instance) {
    if (auto* view = dynamic_cast<TMyyVisual*>(Instance->View())) {
      view->Refresh();
      view->Reanchor();
    }
  }
  accept();
}

void TFPropImm::done(int result) {
  // Accepting and rejecting both end in done, so the blinking stops however the dialog is closed.
  setBlinking(false);
  PropertyForm::done(result);
}
