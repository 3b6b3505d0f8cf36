/*
 * Lets the author edit a multimedia object, or make a new one, as one of three things: a media
 * file, a generic piece of code, or a custom component built from a library prototype. FormShow
 * fills the controls from Oggetto or with defaults. While the dialog is open the handlers keep the
 * choices in mediaFile_, altImage_ and prototype_. BOkClick reads the current sheet into one
 * MultimediaValue and applies it to the object. Each way out that goes through done() closes the
 * previews first and then settles whether a file browsed to from disk stays in the album.
 */
#include "dialogs/properties/widgets/multimedia_dialog.h"

#include "dialogs/links/widgets/link_target_helpers.h"
#include "dialogs/links/widgets/search_window.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "dialogs/properties/widgets/object_dialog_steps.h"
#include "document/author_bytes.h"
#include "document/custom_properties.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/multimedia_value.h"
#include "document/picture.h"
#include "document/prototype_files.h"
#include "document/widgets/ordered_tree.h"
#include "document/widgets/property_grid.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/media/media_player.h"
#include "foundation/absorbed_failure.h"
#include "foundation/graphic.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/property_rows.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/paths.h"

#include <QKeyEvent>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int CustomType = 4;         // prototype record: its type byte
// ChoosePrototype and FormShow compare the prototype's type byte with this value; the size row
// PDimensioni is shown only when they match.
constexpr int Resizable = 2;          // "Oggetto ridimensionabile"





// Null counts as not live, so the result of a reference lookup can be passed in without a check of
// its own.
bool live(const TAEHoggetto* object) { return object && !object->IsDeleted(); }

// The file objects the document holds.
std::vector<const TAEHoggetto*> liveFiles(const TAEHset& document) {
  std::vector<const TAEHoggetto*> list;
  const int kind = KindOrdinal(TOggettiHel::genLink);
  // The count can take in deleted objects, so each one is tested before it enters the list.
  for (int i = 0; i < aeh::KindCount(document, kind); ++i) {
    const TAEHoggetto* file = aeh::ObjectAt(document, kind, i);
    if (live(file)) list.push_back(file);
  }
  return list;
}

// A missing image, a deleted one, or one without a picture or graphic gives a null QImage; callers
// test isNull() and show nothing.
QImage pictureImage(TAEHoggetto* image) {
  TAEHpicture* picture = image && !image->IsDeleted() ? image->GetPicture() : nullptr;
  const TGraphic* graphic = picture ? picture->graphic() : nullptr;
  return graphic ? graphic->image() : QImage();
}

} // namespace

// Only the part after the last dot counts, in either case: "song.live.mp3" gives "MP3" and is
// audio. A name without an extension, or with one not listed, is not audio, and the dialog then
// treats it as video.
bool IsAudioFileName(const QString& name) {
  const QString ext = QFileInfo(name).suffix().toUpper();
  for (const char* audio : {"WAV", "MID", "MP3", "WMA", "AU", "MPA"})
    if (ext == QLatin1String(audio)) return true;
  return false;
}

// The prefix marks the file as a preview copy: loadPreview deletes whatever already has this name
// in the temporary folder before it copies, so the name has to differ from a plain file name
// there.
QString PreviewCopyName(const QString& documentName) {
  return QStringLiteral("_tmp_") + platform::safeBaseName(documentName);
}

// Builds the three sheets first and connects the signals at the end, when every control the
// handlers touch exists. Nothing is read from the object here; that waits for FormShow, after the
// caller has set the inputs.
TFmultimedia::TFmultimedia(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFmultimedia"), QSize(627, 447), parent), host_(std::move(host)) {
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1, 1);

  // --- media ---
  TSmulti = new QWidget;
  TSmulti->setObjectName(QStringLiteral("TSmulti"));
  auto* multi = new QGridLayout(TSmulti);
  Bname = NamedButton(TSmulti, "Bname", QStringLiteral("scegli file..."));
  multi->addWidget(Bname, 0, 0, 1, 2);
  auto* tipo = new QGroupBox(QStringLiteral("Tipo del media:"), TSmulti);
  tipo->setObjectName(QStringLiteral("RGtipo"));
  auto* tipoLayout = new QHBoxLayout(tipo);
  RBaudio = NamedRadio(tipo, tipoLayout, "RBaudio", QStringLiteral("Audio"));
  RBvideo = NamedRadio(tipo, tipoLayout, "RBvideo", QStringLiteral("Video"));
  multi->addWidget(tipo, 1, 0);
  auto* azione = new QGroupBox(QStringLiteral("Azione:"), TSmulti);
  azione->setObjectName(QStringLiteral("RGazione"));
  auto* azioneLayout = new QHBoxLayout(azione);
  RBpulsanti = NamedRadio(azione, azioneLayout, "RBpulsanti", QStringLiteral("Visualizza pulsanti"));
  RBciclica = NamedRadio(azione, azioneLayout, "RBciclica", QStringLiteral("Azione ciclica"));
  multi->addWidget(azione, 1, 1);
  auto* loops = new QHBoxLayout;
  loops->addWidget(new QLabel(QStringLiteral("Ripetizioni:")));
  // The range starts at -1 because that is the stored value for endless play, which FormShow puts
  // in this box as it stands.
  Eloop = NamedSpin(TSmulti, "Eloop", -1, 30000);
  loops->addWidget(Eloop);
  CInfiniti = NamedCheckBox(TSmulti, "CInfiniti", QStringLiteral("Infiniti"));
  loops->addWidget(CInfiniti);
  loops->addStretch();
  multi->addLayout(loops, 2, 0);
  PanelSize = new QWidget(TSmulti);
  PanelSize->setObjectName(QStringLiteral("PanelSize"));
  auto* size = new QHBoxLayout(PanelSize);
  size->setContentsMargins(0, 0, 0, 0);
  size->addWidget(new QLabel(QStringLiteral("Dimensioni (X,Y):")));
  EditX = NamedSpin(PanelSize, "EditX", 0, 10000);
  EditY = NamedSpin(PanelSize, "EditY", 0, 10000);
  CBpercent = NamedCheckBox(PanelSize, "CBpercent", QStringLiteral("%"));
  size->addWidget(EditX);
  size->addWidget(EditY);
  size->addWidget(CBpercent);
  size->addStretch();
  multi->addWidget(PanelSize, 2, 1);
  auto* image = new QGroupBox(QStringLiteral("Immagine alternativa:"), TSmulti);
  auto* imageLayout = new QGridLayout(image);
  BscegliImg = NamedButton(image, "BscegliImg", QStringLiteral("scegli immagine..."));
  BNoImg = NamedButton(image, "BNoImg", QStringLiteral("Nessuna immagine"));
  DisplayImg = new QLabel(image);
  DisplayImg->setObjectName(QStringLiteral("DisplayImg"));
  DisplayImg->setMinimumSize(120, 90);
  DisplayImg->setAlignment(Qt::AlignCenter);
  DisplayImg->setFrameShape(QFrame::StyledPanel);
  imageLayout->addWidget(BscegliImg, 0, 0);
  imageLayout->addWidget(BNoImg, 1, 0);
  imageLayout->setRowStretch(2, 1);
  imageLayout->addWidget(DisplayImg, 0, 1, 3, 1);
  multi->addWidget(image, 3, 0);
  // The preview: its buttons, and under them the picture of a video.
  auto* preview = new QVBoxLayout;
  MediaPlayer1 = new TMyMediaPlayer(TSmulti);
  MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
  preview->addWidget(MediaPlayer1);
  PanelMulti = new QWidget(TSmulti);
  PanelMulti->setObjectName(QStringLiteral("PanelMulti"));
  PanelMulti->setAutoFillBackground(true);
  QPalette black = PanelMulti->palette();
  black.setColor(QPalette::Window, Qt::black);
  PanelMulti->setPalette(black);
  PanelMulti->setMinimumSize(160, 120);
  auto* panelLayout = new QVBoxLayout(PanelMulti);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  // Hidden until loadPreview opens a video; audio needs the player's buttons only.
  PanelMulti->hide();
  preview->addWidget(PanelMulti, 1);
  multi->addLayout(preview, 3, 1);
  multi->setRowStretch(4, 1);
  PageControl1->addTab(TSmulti, QStringLiteral("Oggetto multimediale"));

  // --- generic ---
  TSgen = new QWidget;
  TSgen->setObjectName(QStringLiteral("TSgen"));
  auto* gen = new QVBoxLayout(TSgen);
  WrapperPanel1 = new TWrapperPanel(TSgen);
  WrapperPanel1->SetPromptText(QStringLiteral("Inserire il codice completo per l'oggetto. E' possibile usare "
                                              "riferimenti ad oggetti interni all'ipertesto."));
  WrapperPanel1->SetMask(QStringLiteral("*.ogg_txt;*.jav_txt;*.ocx_txt"));
  WrapperPanel1->Confirm = true;
  WrapperPanel1->SetCanInsObj(true);
  WrapperPanel1->SetCanInsDim(true);
  WrapperPanel1->SetCanInsText(true);
  // Read from host_, not from the parameter host, which the initializer list has already moved
  // from.
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;
  WrapperPanel1->SetMainAEHset(host_.Document);
  gen->addWidget(WrapperPanel1, 1);
  // The search window works on this sheet's panel; keyPressEvent offers it the keys while the
  // sheet is in front.
  genericSearch_ = std::make_unique<SnippetSearchWindow>(this, WrapperPanel1);
  WrapperPanel1->SetOnSearchButton([this](QObject*) { genericSearch_->Open(); });
  PageControl1->addTab(TSgen, QStringLiteral("Oggetto generico (Java / ActiveX)"));

  // --- custom ---
  TScustom = new QWidget;
  TScustom->setObjectName(QStringLiteral("TScustom"));
  auto* custom = new QHBoxLayout(TScustom);
  auto* left = new QVBoxLayout;
  auto* protRow = new QHBoxLayout;
  LabelProt = new QLabel(QStringLiteral("Scegli prototipo da usare:"), TScustom);
  BProt = NamedButton(TScustom, "BProt", QStringLiteral("..."));
  BProt->setToolTip(QStringLiteral("Libreria"));
  BProt->setMaximumWidth(32);
  protRow->addWidget(LabelProt);
  protRow->addStretch();
  protRow->addWidget(BProt);
  left->addLayout(protRow);
  AEHorderedTree1 = new TAEHorderedTree(TScustom);
  AEHorderedTree1->setObjectName(QStringLiteral("AEHorderedTree1"));
  AEHorderedTree1->SetObjects(TOggettiHel::custom);
  AEHorderedTree1->SetEditable(false);
  left->addWidget(AEHorderedTree1, 1);
  custom->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  PDimensioni = new QWidget(TScustom);
  PDimensioni->setObjectName(QStringLiteral("PDimensioni"));
  auto* dims = new QHBoxLayout(PDimensioni);
  dims->setContentsMargins(0, 0, 0, 0);
  dims->addWidget(new QLabel(QStringLiteral("Dimensioni:")));
  EDimX = NamedSpin(PDimensioni, "EDimX", 1, 10000);
  EDimY = NamedSpin(PDimensioni, "EDimY", 1, 10000);
  CBpercentCus = NamedCheckBox(PDimensioni, "CBpercentCus", QStringLiteral("%"));
  dims->addWidget(EDimX);
  dims->addWidget(EDimY);
  dims->addWidget(CBpercentCus);
  dims->addStretch();
  right->addWidget(PDimensioni);
  QoPropList1 = new TQoPropList(TScustom);
  QoPropList1->setObjectName(QStringLiteral("QoPropList1"));
  QoPropList1->SetKind(pgPropEdit);
  QoPropList1->SetDisplayColorNames(true);
  right->addWidget(QoPropList1, 1);
  CBante = NamedCheckBox(TScustom, "CBante", QStringLiteral("Anteprima"));
  right->addWidget(CBante);
  AImageDisplay1 = new QLabel(TScustom);
  AImageDisplay1->setObjectName(QStringLiteral("AImageDisplay1"));
  AImageDisplay1->setAlignment(Qt::AlignCenter);
  AImageDisplay1->setMinimumHeight(90);
  right->addWidget(AImageDisplay1);
  AEHframeSet1 = link_chooser::makePreview(TScustom, "AEHframeSet1");
  AEHframeSet1->setMinimumSize(200, 150);
  right->addWidget(AEHframeSet1, 1);
  BEditaFile = NamedButton(TScustom, "BEditaFile", QStringLiteral("Edita file..."));
  right->addWidget(BEditaFile);
  custom->addLayout(right, 1);
  PageControl1->addTab(TScustom, QStringLiteral("Custom"));

  AddOkCancelRow(this, layout, BOk, BAnnulla);

  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  connect(Bname, &QPushButton::clicked, this, [this] { BnameClick(); });
  connect(BscegliImg, &QPushButton::clicked, this, [this] { BScegliImgClick(); });
  connect(BNoImg, &QPushButton::clicked, this, [this] { BNoImgClick(); });
  // clicked comes from the user only, not from setChecked. Code that sets these radios, as
  // FormShow and TakeMediaFile do, must call RGtipoClick itself or the size row would not follow.
  connect(RBaudio, &QRadioButton::clicked, this, [this] { RGtipoClick(); });
  connect(RBvideo, &QRadioButton::clicked, this, [this] { RGtipoClick(); });
  connect(BProt, &QPushButton::clicked, this, [this] { BProtClick(); });
  connect(BEditaFile, &QPushButton::clicked, this, [this] { BEditaFileClick(); });
  // The handler is reached both by the tree's own click hook and by a change of the current item,
  // so moving with the keyboard chooses a prototype too. One click may run it twice, which just
  // loads the same definitions again.
  AEHorderedTree1->OnClick = [this](QObject*) { AEHorderedTree1Click(); };
  connect(AEHorderedTree1, &QTreeWidget::currentItemChanged, this, [this] { AEHorderedTree1Click(); });
  QoPropList1->OnEdit = [this](QObject*, TProp& prop) { QoPropList1Edit(prop); };
  QoPropList1->OnShowObj = [this](QObject*, TProp& prop) { QoPropList1ShowObj(prop); };
  QoPropList1->OnGetName = [this](QObject*, const std::string& value, std::string& text) {
    QoPropList1GetName(value, text);
  };
  OnFront = [this] {
    // EditX is not visible on the other sheets or when audio is chosen, and the focus is then left
    // where it is.
    if (EditX->isVisible() && EditX->isEnabled()) EditX->setFocus();
    // The preview opened before the dialog showed: its first picture is
    // asked for again when it has not reached the panel.
    if (MediaPlayer1->mode() == TMyMediaPlayer::Mode::Open && !MediaPlayer1->ShowsPicture())
      MediaPlayer1->ShowFirstPicture();
  };
}

// Controls are disconnected first so that signals sent during the teardown reach no handler.
// OnClick is a plain callback rather than a Qt connection, so it is cleared by hand. The previews
// are dropped again for a dialog destroyed without passing through done(); after done() this finds
// nothing left to remove.
TFmultimedia::~TFmultimedia() {
  DisconnectControls(this);
  AEHorderedTree1->OnClick = nullptr;
  dropPreview();
  hideObjectPreviews();
}

// Used for an existing object, whose subtype fixes the sheet: the other two are hidden, so it
// cannot be turned into another type. The sheet must also be made current, because BOkClick
// decides from the current sheet what to store.
void TFmultimedia::showOnlySheet(QWidget* sheet) {
  for (QWidget* each : {TSmulti, TSgen, TScustom}) ShowSheet(PageControl1, each, each == sheet);
  PageControl1->setCurrentWidget(sheet);
}

void TFmultimedia::FormShow() {
  // While Updating is set AEHorderedTree1Click returns at once, so filling the tree chooses
  // nothing by accident. For the same reason this method calls ChoosePrototype itself wherever a
  // prototype is to be selected.
  UpdatingScope updating(*this);
  // An option never stored differs from "0" too, so the preview is on by default. FormClose writes
  // the box back as 1 or 0.
  CBante->setChecked(ReadOption(QStringLiteral("MMAnte")) != QStringLiteral("0"));
  hideObjectPreviews();
  if (host_.Document) QoPropList1->SetCodePage(DocumentCodePage(host_.Document));
  if (Oggetto) {
    setWindowTitle(QStringLiteral("Proprietà oggetto multimediale"));
    const ObjectRecord& r = std::as_const(*Oggetto).Record();
    const int subtype = Oggetto->Subtype();
    if (subtype == Generic) {
      showOnlySheet(TSgen);
      // The size and the main object are the snippet panel's own: its "X"
      // and "Y" placeholders and "oggetto fondamentale..." work on them.
      WrapperPanel1->SetSizeX(r.i16(rec::media::Width));
      WrapperPanel1->SetSizeY(r.i16(rec::media::Height));
      WrapperPanel1->SetIsPercent(r.u8(rec::media::Percent) != 0);
      WrapperPanel1->MainObjectRef = r.i32(rec::media::Object);
      WrapperPanel1->LoadFromStream(Oggetto);
    } else if (subtype == Custom) {
      showOnlySheet(TScustom);
      // The prototype of a placed component does not change.
      AEHorderedTree1->hide();
      LabelProt->hide();
      BProt->hide();
      // The values and previews take the room of the tree column, which
      // would stay as an empty half of the sheet.
      if (auto* columns = qobject_cast<QBoxLayout*>(TScustom->layout())) columns->setStretch(0, 0);
      EDimX->SetValue(r.i16(rec::media::Width));
      EDimY->SetValue(r.i16(rec::media::Height));
      CBpercentCus->setChecked(r.u8(rec::media::Percent) != 0);
      TAEHoggetto* prototype = document() ? aeh::ObjectByRef(*document(), r.i32(rec::media::Object)) : nullptr;
      // A reference that leads to nothing live, or to an object of another kind, leaves prototype_
      // null. BOkClick accepts that for an existing object.
      if (live(prototype) && prototype->Kind() == TOggettiHel::custom) {
        // The definitions must be in the grid before the values: ChoosePrototype clears the grid,
        // so values loaded earlier would be lost.
        ChoosePrototype(prototype);
        if (Oggetto->HasContent()) {
          QByteArray values = Oggetto->ContentBytes();
          QBuffer buffer(&values);
          buffer.open(QIODevice::ReadOnly);
          QoPropList1->LoadValues(buffer);
        }
      }
    } else {
      showOnlySheet(TSmulti);
      (r.u8(rec::media::AutoStart) == 1 ? RBciclica : RBpulsanti)->setChecked(true);
      (subtype == 1 || subtype == 2 ? RBaudio : RBvideo)->setChecked(true);
      Eloop->SetValue(r.i16(rec::media::Plays));
      // Plays of -1 ticks this box as well as showing in Eloop; a stored 3 shows 3 and leaves it
      // clear.
      CInfiniti->setChecked(r.i16(rec::media::Plays) == -1);
      EditX->SetValue(r.i16(rec::media::Width));
      EditY->SetValue(r.i16(rec::media::Height));
      CBpercent->setChecked(r.u8(rec::media::Percent) != 0);
      TAEHoggetto* file = document() ? aeh::ObjectByRef(*document(), r.i32(rec::media::Object)) : nullptr;
      // A file deleted meanwhile counts as none chosen: the button asks for a file again, and so
      // does OK.
      mediaFile_ = live(file) ? file : nullptr;
      showMediaName();
      loadPreview();
      const ObjectRef picture = r.i32(rec::media::Picture);
      TAEHoggetto* image = picture != NoRef && document() ? aeh::ObjectByRef(*document(), picture) : nullptr;
      // Borrowed, because this picture already belongs to the document and must outlive the
      // dialog.
      if (live(image) && image->Kind() == TOggettiHel::immagine) altImage_.SetBorrowed(image);
    }
  } else {
    setWindowTitle(QStringLiteral("Inserisci oggetto multimediale"));
    // Starting values for a new object: 100 by 100, endless, audio with its buttons shown. All
    // three sheets stay reachable here, and InitialSheet only picks the one in front.
    EditX->SetValue(100);
    EditY->SetValue(100);
    Eloop->SetValue(-1);
    CInfiniti->setChecked(true);
    RBaudio->setChecked(true);
    RBpulsanti->setChecked(true);
    EDimX->SetValue(15);
    EDimY->SetValue(15);
    PageControl1->setCurrentWidget(InitialSheet == GenericSheet  ? TSgen
                                   : InitialSheet == CustomSheet ? TScustom
                                                                 : TSmulti);
    reloadPrototypes();
    // A negative PrototypeRef means that none was asked for. The tree has to be loaded first,
    // since SelectRef looks the reference up in it.
    if (PrototypeRef >= 0 && Library) {
      if (TAEHoggetto* prototype = AEHorderedTree1->SelectRef(PrototypeRef)) ChoosePrototype(prototype);
    }
  }
  // Repeated for both branches because ChoosePrototype sets this only when given a prototype;
  // without one the row must be hidden here.
  PDimensioni->setVisible(prototype_ && std::as_const(*prototype_).Record().u8(CustomType) == Resizable);
  showAltImage();
  RGtipoClick();
}

// Only the row is hidden for audio. The numbers stay in the boxes, so switching back to video
// shows them again, and BOkClick stores them in both cases.
void TFmultimedia::RGtipoClick() { PanelSize->setVisible(RBvideo->isChecked()); }

void TFmultimedia::showMediaName() {
  Bname->setText(mediaFile_ ? DocumentText(document(), ShortenMiddle(mediaFile_->GetName(), 30))
                            : QStringLiteral("scegli file..."));
}

// Takes the file over unless it is a GIF or a Flash movie. Those end the dialog with a result code
// that names the other insertion, and mediaFile_ keeps its old value; BnameClick recognises the
// refusal by that.
void TFmultimedia::TakeMediaFile(TAEHoggetto* file) {
  if (!file) return;
  const QString name = DocumentText(document(), file->GetName());
  if (name.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive)) {
    MsgInfo(QStringLiteral("Usa Inserisci >Immagine per inserire GIF animate."));
    done(InsertPicture);
    return;
  }
  if (name.endsWith(QStringLiteral(".swf"), Qt::CaseInsensitive)) {
    MsgInfo(QStringLiteral("Usa Inserisci >Flash per inserire Flash."));
    done(InsertFlash);
    return;
  }
  mediaFile_ = file;
  showMediaName();
  loadPreview();
  (IsAudioFileName(name) ? RBaudio : RBvideo)->setChecked(true);
  RGtipoClick();
}

// Compares the album before and after the chooser to learn whether the file is new. With A and B
// in the album, choosing A changes nothing there, while a C that was not in the list was browsed
// to and must be taken out again if the dialog is cancelled.
void TFmultimedia::BnameClick() {
  LinkTargetRequest request;
  request.Mode = ChooserMode::EmbeddedFile;
  request.InitialObject = mediaFile_;
  // A file browsed to on disk comes back already in the album.
  const std::vector<const TAEHoggetto*> before = document() ? liveFiles(*document()) : std::vector<const TAEHoggetto*>{};
  const LinkTargetChoice choice = ChooseTargetWith(host_, request, this);
  if (!choice.Ok || !choice.Chosen) return;
  TAEHoggetto* file = choice.Chosen;
  const bool browsed = std::find(before.begin(), before.end(), file) == before.end();
  TakeMediaFile(file);
  // TakeMediaFile may already have closed the dialog at this point, so only the leftover file is
  // dealt with.
  if (mediaFile_ != file) {
    // A GIF or a Flash movie is inserted another way: nothing uses it here.
    if (browsed) file->Clear();
    return;
  }
  // One browsed to before is given up for this one.
  if (browsedFile_ != file->GetRef()) dropBrowsedFile();
  // Choosing the same browsed file a second time finds it already in the album, so browsed is
  // false. The references match, though, so it is neither dropped nor forgotten and a cancel still
  // removes it.
  if (browsed) browsedFile_ = file->GetRef();
}

// The file is remembered by reference and looked up again, so one that has gone meanwhile gives
// null and not a stale pointer. The reference is reset before the file is cleared, and a second
// call does nothing.
void TFmultimedia::dropBrowsedFile() {
  TAEHoggetto* file = browsedFile_ != NoRef && document() ? aeh::ObjectByRef(*document(), browsedFile_) : nullptr;
  browsedFile_ = NoRef;
  if (file && !file->IsDeleted()) file->Clear();
}

void TFmultimedia::dropPreview() {
  // The player must let go of the file before it is removed, since a file still open cannot be
  // deleted on every platform.
  if (MediaPlayer1) MediaPlayer1->CloseMedia();
  if (PanelMulti) PanelMulti->hide();
  if (!previewCopy_.isEmpty()) QFile::remove(previewCopy_);
  previewCopy_.clear();
}

void TFmultimedia::loadPreview() {
  // The player works on a copy in the document's temporary folder; whatever
  // fails here leaves the dialog without a preview.
  dropPreview();
  if (!mediaFile_ || !document()) return;
  const QString data = mediaFile_->GetDataFile();
  if (data.isEmpty()) return;
  const QString folder = aeh::TempFolder(*document());
  const QString target = folder + QLatin1Char('/') + PreviewCopyName(DocumentText(document(), mediaFile_->GetName()));
  // The name comes from the document. The remove and the copy below act on this path, so a name
  // leading out of the temporary folder ends the preview here.
  if (!platform::isInsideFolder(target, folder)) return;
  // QFile::copy does not overwrite: a copy left from an earlier preview would make it fail.
  QFile::remove(target);
  if (!QFile::copy(data, target)) return;
  // Recorded as soon as the copy exists, so dropPreview deletes it even when the player then fails
  // to open it.
  previewCopy_ = target;
  // A video shows its picture on the panel below the buttons.
  const bool video = !IsAudioFileName(target);
  // Made at the first video and used again for later ones.
  if (video && !previewDisplay_) {
    previewDisplay_ = TMyMediaPlayer::NewVideoDisplay(PanelMulti);
    previewDisplay_->setObjectName(QStringLiteral("PreviewDisplay"));
    PanelMulti->layout()->addWidget(previewDisplay_);
  }
  // For audio the display is taken away, or the player would keep the one from a video previewed
  // before.
  MediaPlayer1->SetDisplay(video ? previewDisplay_ : nullptr);
  PanelMulti->setVisible(video);
  try {
    MediaPlayer1->FileName = target;
    MediaPlayer1->OpenMedia();
    MediaPlayer1->ShowFirstPicture();
  } catch (...) {
    absorbFailure("a media file the player cannot open shows no preview");
  }
}

// The picture is fitted to the label's current size with its proportions kept: 400 by 200 in a
// label of 120 by 90 becomes 120 by 60. No usable picture empties the label.
void TFmultimedia::showAltImage() {
  const QImage shown = pictureImage(altImage_.get());
  if (!shown.isNull())
    DisplayImg->setPixmap(QPixmap::fromImage(shown.scaled(DisplayImg->size(), Qt::KeepAspectRatio)));
  else
    DisplayImg->clear();
}

// A picture not yet in the document arrives in Fresh and is owned by altImage_ until OK registers
// it; one already registered is only borrowed. Cancelling the chooser keeps the earlier picture.
void TFmultimedia::BScegliImgClick() {
  ImageRequest request;
  request.Mode = 0;
  ImageChoice choice = ChooseImageWith(host_, request, this);
  if (!choice.Ok || !choice.Chosen) return;
  if (choice.Fresh)
    altImage_.SetOwned(std::move(choice.Fresh));
  else
    altImage_.SetBorrowed(choice.Chosen);
  showAltImage();
}

// With altImage_ empty, BOkClick stores NoRef as the picture.
void TFmultimedia::BNoImgClick() {
  altImage_.Reset();
  showAltImage();
}

// Makes this the prototype OK will use and rebuilds the value grid from its definitions. Values
// already typed are lost, so stored ones must be loaded after this call. The prototype stays
// chosen even when its content cannot be read; the grid is then empty.
void TFmultimedia::ChoosePrototype(TAEHoggetto* prototype) {
  prototype_ = prototype;
  QoPropList1->Clear();
  if (!prototype) return;
  PDimensioni->setVisible(std::as_const(*prototype).Record().u8(CustomType) == Resizable);
  const QByteArray content = prototype->ContentBytes();
  const PrototypeFileList files = ReadPrototypeFileList(content);
  if (!files.fits) return;
  // The prototype's content begins with its file list, and the definitions run from the given
  // offset to the end: with offset 40 in 100 bytes, the last 60 are read. The buffer reads from
  // this array, which must therefore outlive it.
  QByteArray definitions = content.mid(files.definitions);
  QBuffer buffer(&definitions);
  buffer.open(QIODevice::ReadOnly);
  // Fewer than 4 bytes are not offered to the grid, which then stays empty.
  if (definitions.size() >= 4) QoPropList1->LoadDefinitions(buffer);
}

void TFmultimedia::AEHorderedTree1Click() {
  if (Updating || AEHorderedTree1->IsEditing()) return;
  // Selecting nothing, or a node that is not a prototype, keeps the prototype chosen before.
  TAEHoggetto* object = AEHorderedTree1->SelectedObject();
  if (object && object->Kind() == TOggettiHel::custom) ChoosePrototype(object);
}

void TFmultimedia::reloadPrototypes() {
  AEHorderedTree1->SetLinkedAEHset(Library);
  AEHorderedTree1->Reload();
  // The tree's only top node is the library's file: closed, it hid every
  // prototype, and the library looked empty.
  for (int i = 0; i < AEHorderedTree1->topLevelItemCount(); ++i) AEHorderedTree1->topLevelItem(i)->setExpanded(true);
}

void TFmultimedia::BProtClick() {
  // The library dialog may read the library again ("Carica...", a save):
  // the prototype chosen is known by its reference only, taken before.
  const ObjectRef chosen = prototype_ && prototype_->Document() == Library ? prototype_->GetRef() : NoRef;
  // Cleared before the library dialog opens, because the object may no longer exist when it
  // returns. If the reference is not found afterwards, no old pointer remains, and OK asks for a
  // prototype until one is selected.
  prototype_ = nullptr;
  if (OpenLibrary) OpenLibrary();
  reloadPrototypes();
  if (chosen != NoRef)
    if (TAEHoggetto* again = AEHorderedTree1->SelectRef(chosen)) ChoosePrototype(again);
}

// The grid keeps references as decimal text; this supplies the object's name in their place. When
// the value is no number or leads to nothing live, text is left as it came.
void TFmultimedia::QoPropList1GetName(const std::string& value, std::string& text) {
  const std::optional<std::int32_t> ref = ParsePropInt(value);
  const TAEHoggetto* object = ref && document() ? aeh::ObjectByRef(*document(), *ref) : nullptr;
  if (live(object)) text = object->GetName();
}

// Opens the chooser that suits the kind of value and writes the chosen object's reference back as
// text, so reference 12 becomes "12". A cancelled choice leaves the value alone.
void TFmultimedia::QoPropList1Edit(TProp& prop) {
  const std::optional<std::int32_t> ref = ParsePropInt(prop.value);
  TAEHoggetto* current = ref && document() ? aeh::ObjectByRef(*document(), *ref) : nullptr;
  if (prop.kind == propkind::Pagina || prop.kind == propkind::FileAlbum) {
    LinkTargetRequest request;
    request.Mode = ChooserMode::PlaceholderObject;
    request.InitialObject = current;
    const LinkTargetChoice choice = ChooseTargetWith(host_, request, this);
    if (choice.Ok && choice.Chosen) prop.value = std::to_string(choice.Chosen->GetRef());
  } else if (prop.kind == propkind::Immagine) {
    ImageRequest request;
    request.Mode = 1;
    request.Preselected = current;
    ImageChoice choice = ChooseImageWith(host_, request, this);
    if (!choice.Ok || !choice.Chosen) return;
    TAEHoggetto* image = choice.Chosen;
    // The value can hold only a reference, so a new picture is registered right here and not at OK
    // like the alternative image.
    if (choice.Fresh) image = TAEHoggetto::RegisterInSet(std::move(choice.Fresh));
    if (image) prop.value = std::to_string(image->GetRef());
  }
  QoPropList1ShowObj(prop);
}

// Returns the sheet to showing no object. The frame view closes its page before it is unlinked
// from the document, and previewedFile_ is cleared so that the edit button has no file left to
// open.
void TFmultimedia::hideObjectPreviews() {
  AImageDisplay1->hide();
  AImageDisplay1->clear();
  AEHframeSet1->hide();
  if (AEHframeSet1->LinkedAEHset()) {
    AEHframeSet1->ClosePage();
    AEHframeSet1->SetLinkedAEHset(nullptr);
  }
  BEditaFile->hide();
  previewedFile_ = nullptr;
}

// Hides the last preview before anything else, so at most one shows and a value without a live
// object leaves none. After FormClose has set closed_ nothing is opened again. The option box is
// read here, so a change to it counts from the next value shown.
void TFmultimedia::QoPropList1ShowObj(TProp& prop) {
  hideObjectPreviews();
  if (!CBante->isChecked() || closed_) return;
  const std::optional<std::int32_t> ref = ParsePropInt(prop.value);
  TAEHoggetto* object = ref && document() ? aeh::ObjectByRef(*document(), *ref) : nullptr;
  if (!live(object)) return;
  if (prop.kind == propkind::Pagina || prop.kind == propkind::FileAlbum) {
    if (object->Kind() == TOggettiHel::testoHtml) {
      AEHframeSet1->SetLinkedAEHset(document());
      // The frame view takes the page's index among the pages, not the reference held in the
      // value.
      AEHframeSet1->SetMainPageNumber(object->Index());
      AEHframeSet1->show();
    } else if (object->Kind() == TOggettiHel::genLink && EditAlbumFile) {
      previewedFile_ = object;
      BEditaFile->show();
    }
  } else if (prop.kind == propkind::Immagine) {
    const QImage shown = pictureImage(object);
    if (shown.isNull()) return;
    // The height is fixed and the width follows: 400 by 300 becomes 120 by 90. Smaller pictures
    // are enlarged.
    AImageDisplay1->setPixmap(QPixmap::fromImage(shown.scaledToHeight(90)));
    AImageDisplay1->show();
  }
}

void TFmultimedia::BEditaFileClick() {
  if (previewedFile_ && EditAlbumFile) EditAlbumFile(previewedFile_);
}

// Checks what is missing, then gathers the current sheet's values and applies them. The checks
// come before NewObject is made, so an OK that is turned back creates nothing.
void TFmultimedia::BOkClick() {
  QWidget* sheet = PageControl1->currentWidget();
  // A new component needs a prototype; a placed one whose prototype is gone
  // still takes its size, and no prototype.
  if (sheet == TScustom && !prototype_ && !Oggetto) {
    // The tree shows the library's file even when it holds no prototype:
    // the author is told what is missing rather than left with an OK that
    // does nothing.
    const bool empty = !Library || aeh::LiveCount(*Library, static_cast<int>(TOggettiHel::custom)) == 0;
    MsgInfo(empty ? QStringLiteral("La libreria non contiene prototipi: creane uno con il pulsante \"...\" e poi "
                                   "sceglilo nell'elenco.")
                  : QStringLiteral("Scegli prima nell'elenco il prototipo da usare."));
    return;
  }
  if (sheet == TSmulti && !mediaFile_) {
    // OK without a file works as the file button. The dialog may close in there when a GIF or a
    // Flash movie is chosen, which is why the result is tested next.
    BnameClick();
    if (!mediaFile_ || result() == InsertPicture || result() == InsertFlash) return;
  }
  TAEHoggetto* object = Oggetto;
  if (!object) {
    NewObject = NewDialogObject(document(), TOggettiHel::multiMedia);
    object = NewObject.get();
  }
  MultimediaValue media;
  const auto setSize = [&media](int x, int y, bool percent) {
    media.Width = x;
    media.Height = y;
    media.Percent = percent;
  };
  if (sheet == TSmulti) {
    media.Kind = RBaudio->isChecked() ? Audio : Video;
    media.AutoStart = RBciclica->isChecked();
    // Infiniti wins over the number. Without it, 3 stays 3, and a -1 left in the box becomes 0 so
    // that it is not stored as endless.
    media.Plays = CInfiniti->isChecked() ? -1 : std::max(Eloop->Value(), 0);
    setSize(EditX->Value(), EditY->Value(), CBpercent->isChecked());
    media.Object = mediaFile_->GetRef();
    // An owned picture enters the document only now, because it has no reference to store until it
    // is registered.
    TAEHoggetto* image = altImage_.IsOwned() ? altImage_.Register() : altImage_.get();
    media.Picture = image ? image->GetRef() : NoRef;
  } else if (sheet == TScustom) {
    TAEHoggetto* copy = prototype_;
    if (prototype_ && prototype_->Document() != document() && document()) {
      // A library prototype is imported, since the component can refer only to objects of its own
      // document. The pointer is null beforehand, so an import that yields nothing stores NoRef
      // rather than a reference from the library. A prototype already in the document is used as
      // it is.
      copy = nullptr;
      aeh::ImportCustomObject(*document(), *prototype_, true, copy);
    }
    media.Kind = Custom;
    setSize(EDimX->Value(), EDimY->Value(), CBpercentCus->isChecked());
    media.Object = copy ? copy->GetRef() : NoRef;
    // Without a prototype the grid holds no values: those stored stay.
    if (prototype_) {
      QByteArray values;
      QBuffer buffer(&values);
      buffer.open(QIODevice::WriteOnly);
      QoPropList1->SaveValues(buffer);
      media.Content = values;
      // A value typed with characters the document's code page lacks went
      // in with "?" in their place.
      if (QoPropList1->LostCharacters()) TellCharactersReplaced(document());
    }
    AImageDisplay1->clear();
  } else {
    media.Kind = Generic;
    setSize(WrapperPanel1->GetSizeX(), WrapperPanel1->GetSizeY(), WrapperPanel1->GetIsPercent());
    media.Object = WrapperPanel1->MainObjectRef;
    media.Html = WrapperPanel1->AttrBlockFor(*object);
  }
  // The object receives all values in one step, after the last early return. accept() then leads
  // to done(), which keeps the browsed file.
  ApplyMultimedia(*object, media);
  accept();
}

void TFmultimedia::BAnnullaClick() { reject(); }

// Runs its work once, guarded by closed_, however the dialog ends. It must come after BOkClick has
// read the controls and altImage_, since it empties them.
void TFmultimedia::FormClose() {
  if (closed_) return;
  closed_ = true;
  WriteOptionByte(QStringLiteral("MMAnte"), CBante->isChecked() ? 1 : 0);
  dropPreview();
  DisplayImg->clear();
  hideObjectPreviews();
  altImage_.Reset();
}

// The previews are closed before the browsed file is cleared, so nothing still shows or plays it
// at that moment.
void TFmultimedia::done(int result) {
  FormClose();
  // OK places the file browsed to; any other way out leaves the album as it was.
  if (result == QDialog::Accepted) {
    // Forgetting the reference is what keeps the file: dropBrowsedFile then has nothing to remove.
    browsedFile_ = NoRef;
  } else {
    // The pointer is dropped first so that mediaFile_ does not go on naming an object about to be
    // cleared. A file that was in the album before is left alone.
    if (mediaFile_ && mediaFile_->GetRef() == browsedFile_) mediaFile_ = nullptr;
    dropBrowsedFile();
  }
  PropertyForm::done(result);
}

void TFmultimedia::keyPressEvent(QKeyEvent* event) {
  // The search gets the key first, but only on its own sheet; a key it does not use goes on to the
  // form's normal handling.
  if (PageControl1->currentWidget() == TSgen && genericSearch_->Key(event->key(), event->modifiers())) return;
  PropertyForm::keyPressEvent(event);
}
