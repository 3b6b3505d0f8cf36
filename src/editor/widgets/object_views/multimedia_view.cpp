// The multimedia view: building its parts from the record, sizes, starting
// and stopping the media through the posted steps, and painting.

#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/object_views/multimedia_view.h"
#include "foundation/absorbed_failure.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "editor/media_rules.h"
#include "editor/object_undo_steps.h"
#include "editor/object_view_rules.h"
#include "editor/private_messages.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "editor/widgets/media/media_notices.h"
#include "editor/widgets/media/media_player.h"
#include "editor/widgets/text_box/text_box.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int DataBlockKind = static_cast<int>(TOggettiHel::dbloc);

// A view parked out of sight (left below this) is not placed yet.
constexpr int UnplacedLeft = -19900;
constexpr int StepRetryMs = 50;
constexpr int StepRetries = 20;

const QString EditHintWithPlayer = QStringLiteral("F11 per vedere Multimedia.\r\nTasto destro mouse per l'edit.");
const QString EditHintFlash =
    QStringLiteral("F11 per vedere Macromedia Flash\u2122.\r\nTasto destro mouse per l'edit.");
const QString NotFound = QStringLiteral("File non trovato: ");

// The kinds of a prototype's items (the prototype object's subtype).
enum ItemKinds { ItemIcon = 1, ItemBox = 2, ItemEdit = 3, ItemMemo = 4, ItemRadio = 5, ItemCheck = 6,
                 ItemList = 7, ItemCombo = 8, ItemIcon9 = 9 };

// A label (and a box) shows CR LF as one line break, and an error without
// the "." that marks it as one.
QString labelText(QString text) {
  if (text.startsWith(QLatin1Char('.'))) text.remove(0, 1);
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString screenText(const TAEHoggetto* object, const std::string& bytes) {
  const TAEHset* document = object ? object->Document() : nullptr;
  return platform::toUnicode(bytes, document ? aeh::TextCodePage(*document) : platform::DefaultCodePage);
}

std::string documentText(const TAEHoggetto* object, const QString& text) {
  const TAEHset* document = object ? object->Document() : nullptr;
  return platform::fromUnicode(text, document ? aeh::TextCodePage(*document) : platform::DefaultCodePage);
}

void paintNote(QPainter& p, const QRect& r, const QColor& color) {
  // A pair of eighth notes on a beam.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.6));
  p.setBrush(color);
  const qreal s = r.width() / 18.0;
  const QPointF o = r.topLeft();
  p.drawEllipse(QRectF(o.x() + 2 * s, o.y() + 11 * s, 5 * s, 4 * s));
  p.drawEllipse(QRectF(o.x() + 10 * s, o.y() + 9 * s, 5 * s, 4 * s));
  p.drawLine(QPointF(o.x() + 6.5 * s, o.y() + 13 * s), QPointF(o.x() + 6.5 * s, o.y() + 4 * s));
  p.drawLine(QPointF(o.x() + 14.5 * s, o.y() + 11 * s), QPointF(o.x() + 14.5 * s, o.y() + 2 * s));
  p.setPen(QPen(color, 2.4));
  p.drawLine(QPointF(o.x() + 6.5 * s, o.y() + 4 * s), QPointF(o.x() + 14.5 * s, o.y() + 2 * s));
  p.restore();
}

void paintFlashMark(QPainter& p, const QRect& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xC6, 0x28, 0x28));
  p.drawRoundedRect(r, 6, 6);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(r.height() * 3 / 4);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, QStringLiteral("f"));
  p.restore();
}

} // namespace

TMyyMultimedia::TMyyMultimedia(QWidget* parent) : TMyyVisual(parent) {
  setFocusPolicy(Qt::TabFocus);
  ActivateOnFocus = false;
  HandleGroup->SetHandleMode(2);
  UndoCaption = QStringLiteral("Modifica multimedia");
  HasKindMenu = true;
}

TMyyMultimedia::~TMyyMultimedia() {
  // The player stops before the panel it plays on goes; the widgets go with
  // the view, as Qt frees children.
  if (Player) Player->Shutdown();
}

// --- what the record says ------------------------------------------------------------------------

bool TMyyMultimedia::isDataBlock() const { return DocObject && DocObject->KindByte() == DataBlockKind; }

int TMyyMultimedia::subtype() const {
  if (!DocObject) return 0;
  return isDataBlock() ? media_subtype::DataBlock : DocObject->Subtype();
}

bool TMyyMultimedia::autoStart() const {
  return DocObject && !isDataBlock() && DocObject->Record().u8(rec::media::AutoStart) == 1;
}

bool TMyyMultimedia::inTableCell() const {
  const TAEHbox* box = ParentBox();
  return box && box->IsTableCell();
}

int TMyyMultimedia::roomHeight() const {
  const TAEHbox* box = ParentBox();
  if (!box) return 0;
  if (box->IsTableCell()) return box->height();
  return box->Page() ? box->Page()->ClientHeight() : 0;
}

bool TMyyMultimedia::autoJumping() {
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  return frameSet && frameSet->AutoJump();
}

int TMyyMultimedia::PlayMode() {
  if (PlayModeCache >= 0) return PlayModeCache;
  PlayModeCache = 0;
  TAEHset* document = DocObject ? DocObject->Document() : nullptr;
  TAEHoggetto* settings = document ? aeh::SettingsObject(*document) : nullptr;
  if (settings) {
    bool ok = false;
    const int mode = QString::fromStdString(settings->GetSetting("mmode")).trimmed().toInt(&ok);
    if (ok && mode >= 0 && mode <= 15) PlayModeCache = mode;
  }
  return PlayModeCache;
}

QString TMyyMultimedia::filePath(bool& exists) const {
  exists = false;
  TAEHset* document = DocObject ? DocObject->Document() : nullptr;
  TAEHoggetto* file = document ? aeh::ObjectByRef(*document, DocObject->Record().i32(rec::media::Object)) : nullptr;
  if (!file || file->KindByte() != static_cast<int>(TOggettiHel::genLink)) return {};
  const QString path = file->GetDataFile();
  // No data (the document lost the file's bytes): the file is named for the
  // message, never looked up by its bare name, which would find whatever
  // file of that name the program's working folder holds.
  if (path.isEmpty()) return screenText(DocObject, file->GetFileName());
  exists = QFileInfo(path).isFile();
  return path;
}

bool TMyyMultimedia::takeFile() {
  bool exists = false;
  const QString path = filePath(exists);
  mediaShown_ = exists;
  if (!exists) {
    Player->FileName.clear();
    MessageText = NotFound + path;
  } else if (Player->FileName != path) {
    Player->Notify = false;
    Player->FileName = path;
  }
  return exists;
}

QString TMyyMultimedia::knownFileName() const {
  const QString path = Player ? Player->FileName : QString();
  TAEHset* document = DocObject ? DocObject->Document() : nullptr;
  // A carried file plays from its copy in the document's own folder below
  // the temporary folder (asked only then: asking makes one when missing).
  if (!document || path.isEmpty() || !platform::isInsideFolder(path, QDir::tempPath()) ||
      !platform::isInsideFolder(path, aeh::TempFolder(*document)))
    return path;
  const TAEHoggetto* file = aeh::ObjectByRef(*document, DocObject->Record().i32(rec::media::Object));
  const QString name = file ? platform::safeBaseName(screenText(DocObject, file->GetFileName())) : QString();
  return name.isEmpty() ? QFileInfo(path).fileName() : name;
}

// --- building --------------------------------------------------------------------------------------

void TMyyMultimedia::ApplyObject() {
  Refresh();
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  KindMenu = frameSet ? frameSet->PopupMultimedia.data() : nullptr;
  HasKindMenu = true;
  UpdateKindMenu();
}

void TMyyMultimedia::forwardEvents(QWidget* widget) {
  widget->installEventFilter(this);
  widget->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TMyyMultimedia::freePlayer() {
  delete Player;
  Player = nullptr;
  delete TimeLabel;
  TimeLabel = nullptr;
  freeDisplayPanel();
  mediaShown_ = false;
}

void TMyyMultimedia::freeDisplayPanel() {
  if (!DisplayPanel) return;
  // A video's message lies on its display: it stays with the view.
  if (MessageLabel && MessageLabel->parentWidget() == DisplayPanel) MessageLabel->setParent(this);
  delete DisplayPanel;
  DisplayPanel = nullptr;
  VideoDisplay = nullptr;
}

void TMyyMultimedia::makeMessageLabel(QWidget* on) {
  if (!MessageLabel) {
    MessageLabel = new QLabel(on);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    // A label paints no background of its own: what it lies on shows through.
    // It must not ask for a translucent window: over a video's display it
    // becomes a native window, and a translucent child window is never drawn
    // on X11 (it keeps whatever the screen showed there).
    MessageLabel->setWordWrap(true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    MessageLabel->setFont(font);
    forwardEvents(MessageLabel);
  } else if (MessageLabel->parentWidget() != on) {
    MessageLabel->setParent(on);
  }
  placeMessageLabel();
}

void TMyyMultimedia::placeMessageLabel() {
  if (!MessageLabel || !MessageLabel->parentWidget()) return;
  const int width = std::max(0, MessageLabel->parentWidget()->width() - 56 - 4);
  MessageLabel->setGeometry(56, 8, width, 48);
}

void TMyyMultimedia::makePlayer(bool video) {
  if (video && !DisplayPanel) {
    DisplayPanel = new TMedPanel(this);
    DisplayPanel->setObjectName(QStringLiteral("DisplayPanel"));
    DisplayPanel->setAutoFillBackground(true);
    QPalette panel = DisplayPanel->palette();
    panel.setColor(QPalette::Window, Qt::black);
    panel.setColor(QPalette::WindowText, Qt::white);
    DisplayPanel->setPalette(panel);
    VideoDisplay = TMyMediaPlayer::NewVideoDisplay(DisplayPanel);
    forwardEvents(DisplayPanel);
    forwardEvents(VideoDisplay);
    DisplayPanel->show();
  }
  if (!video) freeDisplayPanel();
  if (!Player) {
    Player = new TMyMediaPlayer(this);
    Player->setObjectName(QStringLiteral("Player"));
    Player->hide();
    Player->setGeometry(0, 0, MediaPlayerWidth, MediaPlayerHeight);
    forwardEvents(Player);
    Player->OnClick = [this](TMyMediaPlayer::Button button, bool& doDefault) {
      playerClicked(static_cast<int>(button), doDefault);
    };
    Player->OnMouseUp = [this](int, int) { playerReleased(); };
    Player->OnError = [this](int code, const QString& text) {
      // What the media layer reports once the file is read: a format it
      // has no plug-in for, or a file it cannot read.
      startFailed(QStringLiteral(".") + MediaFailureText(knownFileName(), code, text));
    };
    Player->OnPlaying = [this] {
      // Without an audio output the medium plays unheard: said once, when it
      // plays (a file that cannot be read is told as that, and only that).
      if (!TMyMediaPlayer::AudioOutputAvailable())
        TellMediaOnce(NoAudioDeviceKey, NoAudioDeviceText(knownFileName()), false);
    };
    Player->OnLoop = [this] {
      if (!DocObject) return;
      ObjectRecord& r = DocObject->Record();
      const int left = r.i16(rec::media::PlaysLeft);
      if (left != -1 && left >= 2) r.setI16(rec::media::PlaysLeft, static_cast<std::int16_t>(left - 1));
    };
  }
  Player->SetDisplay(VideoDisplay);
  if (video) {
    makeMessageLabel(DisplayPanel);
    if (!TimeLabel) {
      TimeLabel = new QLabel(QStringLiteral("0:00:00"), this);
      TimeLabel->setObjectName(QStringLiteral("TimeLabel"));
      QFont font(QStringLiteral("Arial"));
      font.setPixelSize(12);
      TimeLabel->setFont(font);
      TimeLabel->move(MediaPlayerWidth + 8, 8);
      TimeLabel->adjustSize();
      TimeLabel->hide();
    }
    Player->TimeDisplay = TimeLabel;
  } else {
    delete TimeLabel;
    TimeLabel = nullptr;
    Player->TimeDisplay = nullptr;
    makeMessageLabel(this);
  }
}

void TMyyMultimedia::makeItemControl() {
  if (ItemControl) return;
  QWidget* control = nullptr;
  QSize size;
  switch (ItemKind) {
    case ItemEdit: control = new QLineEdit(this); size = {200, 21}; break;
    case ItemMemo: control = new QPlainTextEdit(this); size = {400, 164}; break;
    case ItemRadio: control = new QRadioButton(this); size = {13, 13}; break;
    case ItemCheck: control = new QCheckBox(this); size = {13, 13}; break;
    case ItemList: control = new QListWidget(this); size = {170, 164}; break;
    case ItemCombo: control = new QComboBox(this); size = {170, 21}; break;
    default: return;
  }
  ItemControl = control;
  ItemControl->setObjectName(QStringLiteral("ItemControl"));
  resize(size);
  ItemControl->setGeometry(rect());
  forwardEvents(ItemControl);
  ItemControl->show();
}

void TMyyMultimedia::Refresh() {
  if (!DocObject || !parentWidget()) return;
  Icon = IconKind::None;
  PictureObject = nullptr;
  const int kind = subtype();
  const ObjectRecord& r = DocObject->Record();
  TAEHset* document = DocObject->Document();

  if (!isDataBlock() && (IsSoundSubtype(kind) || IsVideoSubtype(kind))) {
    makePlayer(IsVideoSubtype(kind));
  } else if (kind == media_subtype::Embedded) {
    freePlayer();
    bool exists = false;
    const QString path = filePath(exists);
    const QString name = QFileInfo(path).fileName();
    MessageText = name;
    if (path.isEmpty()) {
      // Code alone (an applet, a plug-in) names no file: its box tells
      // nothing, and no Flash hint comes over it.
      delete MessageLabel;
      MessageLabel = nullptr;
    } else {
      makeMessageLabel(this);
    }
    if (name.toLower().endsWith(QStringLiteral(".swf"))) {
      // No player for Flash movies exists here: the mark and the name.
      Icon = IconKind::Flash;
      MessageText = QStringLiteral("Macromedia Flash\u2122 non disponibile.\r\n") + name;
    }
    if (!path.isEmpty() && !exists) MessageText = NotFound + path;
  } else if (kind == media_subtype::PrototypeItem) {
    freePlayer();
    TAEHoggetto* prototype = document ? aeh::ObjectByRef(*document, r.i32(rec::media::Object)) : nullptr;
    if (prototype && prototype->KindByte() == CustomKind) {
      if (prototype->Subtype() != ItemKind) {
        delete ItemControl;
        ItemControl = nullptr;
      }
      ItemKind = prototype->Subtype();
    } else {
      delete ItemControl;
      ItemControl = nullptr;
      ItemKind = 0;
    }
  } else {
    freePlayer();
  }

  if (Player) {
    if (takeFile()) {
      if (autoStart()) {
        Player->OnNotify = [this] { MediaNotify(); };
        Player->Wait = false;
        DocObject->Record().setI16(rec::media::PlaysLeft, r.i16(rec::media::Plays));
      } else {
        Player->OnNotify = nullptr;
      }
      MessageText.clear();
    }
  }

  if (MessageLabel) {
    const QString hint = Player ? EditHintWithPlayer : EditHintFlash;
    MessageLabel->setText(labelText(MessageText.isEmpty() ? hint : MessageText));
  }

  // Size.
  MediaSizeInput in;
  in.subtype = kind;
  in.autoStart = autoStart();
  if (!isDataBlock()) {
    in.width = r.i16(rec::media::Width);
    in.height = r.i16(rec::media::Height);
    in.percent = r.u8(rec::media::Percent) != 0;
  }
  in.availableWidth = AvailableWidth;
  in.roomHeight = roomHeight();
  in.inCell = inTableCell();
  if (IsSoundSubtype(kind) || IsVideoSubtype(kind) || kind == media_subtype::Embedded) {
    const MediaViewSize size = MediaViewSizeFor(in);
    if (IsSoundSubtype(kind) && autoStart()) Icon = IconKind::Note;
    if (Player) Player->setVisible(size.playerShown);
    if (TimeLabel) TimeLabel->setVisible(size.playerShown);
    HandleGroup->SetHandleMode(size.handleMode);
    resize(size.width, size.height);
    if (Player) SizeDisplay(width(), height(), false);
  } else {
    HandleGroup->SetHandleMode(1);
    int w = MediaIconSize, h = MediaIconSize;
    if (ItemKind == ItemBox) {
      MediaRecordSize(in, w, h);
      HandleGroup->SetHandleMode(2);
    }
    if (ItemKind == ItemIcon || ItemKind == ItemIcon9) {
      Icon = IconKind::Item;
      ObjectViewFrameSet* frameSet = FrameSetWidget();
      if (HiddenInMode(1) && frameSet && frameSet->ShowingTmpFrameSet()) w = 1;
    }
    if (isDataBlock()) {
      switch (r.u8(rec::dbloc::Role)) {
        case 9: case 21: w = 36; break;
        case 19: w = 27; break;
        case 18:
          PictureObject = document ? aeh::ObjectByRef(*document, r.i32(rec::dbloc::Picture)) : nullptr;
          if (PictureObject && PictureObject->GetPicture() && !PictureObject->GetPicture()->empty()) {
            w = PictureObject->GetPicture()->width();
            h = PictureObject->GetPicture()->height();
          }
          break;
        default: break;
      }
    }
    resize(w, h);
    makeItemControl();
    if (ItemControl) ItemControl->setGeometry(rect());
  }

  const QString hint = screenText(DocObject, DocObject->Describe());
  setToolTip(hint);
  if (Player) {
    Player->setToolTip(hint);
    StartStop(ReadOnly);
    if (MessageLabel) MessageLabel->setVisible(MessageShown());
  } else if (MessageLabel) {
    MessageLabel->setVisible(true);
  }
  update();
}

bool TMyyMultimedia::MessageShown() const {
  if (!MessageLabel) return false;
  if (!Player) return true;
  // A sound's bar has no room for the message: it is the bar's hint instead.
  if (!DisplayPanel && Player->isVisibleTo(this)) return false;
  // Edit mode, an error (its text begins with "."), or nothing to show.
  return !ReadOnly || MessageText.startsWith('.') || !mediaShown_;
}

void TMyyMultimedia::SizeDisplay(int width, int height, bool apply) {
  if (!DisplayPanel) return;
  const int panelHeight = std::max(0, autoStart() ? height : height - MediaPlayerHeight);
  DisplayPanel->setGeometry(0, height - panelHeight, width, panelHeight);
  DisplayRect = QRect(0, 0, width, panelHeight);
  // With no medium open the video's display has nothing to draw: being a
  // window of its own, it would keep on screen whatever covered it (a dialog
  // closed over the page, the page before a resize). It shrinks to a point,
  // and the panel under it paints itself black.
  const bool mediumOpen = Player && Player->mode() != TMyMediaPlayer::Mode::NotReady;
  if (VideoDisplay) VideoDisplay->setGeometry(mediumOpen ? DisplayRect : QRect(0, 0, 1, 1));
  placeMessageLabel();
}

// --- the modes and sizes -------------------------------------------------------------------------

void TMyyMultimedia::SetReadOnly(bool b) {
  if (b == ReadOnly) return;
  TMyyVisual::SetReadOnly(b);
  if (Player) StartStop(b);
  if (MessageLabel) MessageLabel->setVisible(MessageShown());
  update();
}

void TMyyMultimedia::SetAvailableWidth(int width) {
  TMyyVisual::SetAvailableWidth(width);
  const int kind = subtype();
  if (!DocObject || isDataBlock() || !parentWidget() || kind < media_subtype::VideoFirst) return;
  const ObjectRecord& r = DocObject->Record();
  if (r.u8(rec::media::Percent) == 0) return;
  MediaSizeInput in;
  in.subtype = kind;
  in.autoStart = autoStart();
  in.width = r.i16(rec::media::Width);
  in.height = r.i16(rec::media::Height);
  in.percent = true;
  in.availableWidth = AvailableWidth;
  in.roomHeight = roomHeight();
  MediaViewSize size = MediaViewSizeFor(in);
  // Inside a cell the view only grows.
  if (inTableCell() && this->height() >= size.height) size.height = this->height();
  resize(size.width, size.height);
  if (Player) SizeDisplay(this->width(), this->height(), false);
}

void TMyyMultimedia::SetBounds(int left, int top, int width, int height) {
  TMyyVisual::SetBounds(left, top, width, height);
  if (DisplayPanel) SizeDisplay(width, height, true);
}

void TMyyMultimedia::resizeEvent(QResizeEvent* event) {
  TMyyVisual::resizeEvent(event);
  if (DisplayPanel) SizeDisplay(width(), height(), true);
  if (ItemControl) ItemControl->setGeometry(rect());
  placeMessageLabel();
}

void TMyyMultimedia::BeforeResize() {
  TAEHbackup::Push(std::make_unique<TimBackup>(this, 0, QStringLiteral("Dimensiona multimedia")));
  TMyyVisual::BeforeResize();
}

void TMyyMultimedia::AfterResize() {
  if (DocObject && !isDataBlock()) {
    ObjectRecord& r = DocObject->Record();
    const int kind = subtype();
    int w = width();
    int h = height();
    if (IsSoundSubtype(kind) || IsVideoSubtype(kind)) {
      if (!autoStart()) {
        h -= MediaPlayerHeight;
        if (w < MediaPlayerWidth) {
          w = MediaPlayerWidth;
          resize(w, height());
        }
      }
    }
    if (r.u8(rec::media::Percent) == 0) {
      r.setI16(rec::media::Width, StoredLength(w));
      r.setI16(rec::media::Height, StoredLength(std::max(0, h)));
    } else if (ParentBox()) {
      // A side the resize left alone keeps its percentage.
      if (const auto percent = KeptPercentOf(w, AvailableWidth, r.i16(rec::media::Width)))
        r.setI16(rec::media::Width, *percent);
      if (inTableCell()) {
        r.setI16(rec::media::Height, StoredLength(std::max(0, h)));
      } else if (const auto percent = KeptPercentOf(h, roomHeight(), r.i16(rec::media::Height))) {
        r.setI16(rec::media::Height, *percent);
      }
    }
  }
  TMyyVisual::AfterResize();
}

bool TMyyMultimedia::HiddenInMode(int mode) const {
  if (!DocObject) return false;
  const bool readOnly = mode != 0;
  const int kind = isDataBlock() ? media_subtype::DataBlock : DocObject->Subtype();
  if (kind == media_subtype::PrototypeItem) {
    const TAEHset* document = DocObject->Document();
    const TAEHoggetto* prototype = document ? aeh::ObjectByRef(*document, DocObject->Record().i32(rec::media::Object)) : nullptr;
    return readOnly && prototype && prototype->KindByte() == CustomKind && prototype->Subtype() == 1;
  }
  if (kind == media_subtype::DataBlock) {
    const int role = DocObject->Record().u8(rec::dbloc::Role);
    return readOnly && (role == 1 || (role >= 9 && role <= 19));
  }
  return false;
}

// --- values of prototype items ----------------------------------------------------------------------

std::string TMyyMultimedia::GetValue() {
  if (!ItemControl) return {};
  switch (ItemKind) {
    case ItemEdit: return documentText(DocObject, static_cast<QLineEdit*>(ItemControl)->text());
    case ItemMemo: return documentText(DocObject, static_cast<QPlainTextEdit*>(ItemControl)->toPlainText());
    case ItemRadio: return static_cast<QRadioButton*>(ItemControl)->isChecked() ? "checked" : "";
    case ItemCheck: return static_cast<QCheckBox*>(ItemControl)->isChecked() ? "checked" : "";
    case ItemList: {
      const QListWidgetItem* item = static_cast<QListWidget*>(ItemControl)->currentItem();
      return item ? documentText(DocObject, item->text()) : std::string();
    }
    case ItemCombo: return documentText(DocObject, static_cast<QComboBox*>(ItemControl)->currentText());
    default: return {};
  }
}

void TMyyMultimedia::SetValue(const std::string& text) {
  if (!ItemControl) return;
  const bool checked = QString::fromStdString(text).toLower() == QStringLiteral("checked");
  switch (ItemKind) {
    case ItemEdit: static_cast<QLineEdit*>(ItemControl)->setText(screenText(DocObject, text)); break;
    case ItemMemo: static_cast<QPlainTextEdit*>(ItemControl)->setPlainText(screenText(DocObject, text)); break;
    case ItemRadio: static_cast<QRadioButton*>(ItemControl)->setChecked(checked); break;
    case ItemCheck: static_cast<QCheckBox*>(ItemControl)->setChecked(checked); break;
    default: break;
  }
}

// --- the mouse --------------------------------------------------------------------------------------

void TMyyMultimedia::DblClick() {
  if (ObjectViewFrameSet* frameSet = FrameSetWidget()) frameSet->DoProperties(this);
  TMyyVisual::DblClick();
}

void TMyyMultimedia::playerReleased() {
  if (ReadOnly && Player && autoStart() && !Player->IsPlaying()) StartStop(true);
}

bool TMyyMultimedia::eventFilter(QObject* watched, QEvent* event) {
  const bool inner = watched != this && qobject_cast<QWidget*>(watched) && watched->parent() &&
                     (watched == Player || watched == DisplayPanel || watched == VideoDisplay ||
                      watched == ItemControl || watched == MessageLabel);
  if (inner) {
    switch (event->type()) {
      case QEvent::MouseButtonDblClick: DoDblClick(); return watched != ItemControl;
      case QEvent::MouseButtonPress:
        if (!ReadOnly && !Locked && CanFocus()) setFocus(Qt::MouseFocusReason);
        break;
      case QEvent::MouseButtonRelease:
        if (watched != Player && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) playerReleased();
        break;
      case QEvent::ContextMenu:
        if (PopupMenu) {
          PopupAt(PopupMenu, mapFromGlobal(static_cast<QContextMenuEvent*>(event)->globalPos()));
          return true;
        }
        break;
      default: break;
    }
  }
  return TMyyVisual::eventFilter(watched, event);
}

void TMyyMultimedia::playerClicked(int button, bool& doDefault) {
  if (!Player) return;
  switch (static_cast<TMyMediaPlayer::Button>(button)) {
    case TMyMediaPlayer::Button::Play:
      doDefault = false;
      Player->Loops = 1;
      Player->StartPlay();
      break;
    case TMyMediaPlayer::Button::Stop:
      doDefault = false;
      Player->StopAndRewind();
      break;
    case TMyMediaPlayer::Button::Pause: Player->ResumeTimer(); break;
    default: break;
  }
}

// --- starting and stopping ---------------------------------------------------------------------------

void TMyyMultimedia::startFailed(const QString& text) {
  // A start fails once: the media layer may report more errors of it.
  if (failed_) return;
  MessageText = text;
  if (DocObject && !isDataBlock()) DocObject->Record().setI16(rec::media::PlaysLeft, 0);
  failed_ = true;
  FirstPlayPending = false;
  const QString file = Player ? Player->FileName : QString();
  // Closed first: nothing more of it arrives while the user is told.
  if (Player) Player->CloseMedia();
  if (DisplayPanel) SizeDisplay(width(), height(), true);
  showMessageState(true);
  // Asked to play, the user is told too, once for the file (the reader
  // tells it as its window chooses, never in a box).
  if (ReadOnly) TellMediaOnce(file.isEmpty() ? MessageText : file, labelText(MessageText), true);
}

void TMyyMultimedia::showMessageState(bool failed) {
  if (!MessageLabel) return;
  if (!MessageText.isEmpty()) MessageLabel->setText(labelText(MessageText));
  const bool barOnly = Player && !DisplayPanel && Player->isVisibleTo(this);
  if (barOnly) {
    Player->setToolTip(labelText(MessageText));
    MessageLabel->hide();
    return;
  }
  MessageLabel->setVisible(MessageShown() || failed || !(Player && Player->IsPlaying()));
  if (failed) MessageLabel->raise();
}

void TMyyMultimedia::StartStop(bool play) {
  if (!Player) return;
  if (!GetFrameSet() || !DocObject) {
    showMessageState(false);
    return;
  }
  if (play && autoJumping()) {
    // A preview that follows links by itself never plays.
    MessageText = QStringLiteral("Multimedia");
    showMessageState(false);
    return;
  }
  Player->Notify = false;
  if (!play) {
    const TMyMediaPlayer::Mode mode = Player->mode();
    if (mode != TMyMediaPlayer::Mode::NotReady && mode != TMyMediaPlayer::Mode::Stopped) Player->StopAndRewind();
    Player->CloseMedia();
    if (DisplayPanel) SizeDisplay(width(), height(), true);
    FirstPlayPending = false;
    failed_ = false;
    playsFinished_ = false;
    if (!MessageText.startsWith(NotFound)) MessageText = EditHintWithPlayer;
    showMessageState(false);
    return;
  }
  // The file is looked up again: replaced since the view was built (the
  // album's "Sostituisci con..."), the player's copy of the old one is gone.
  if (!takeFile() || Player->FileName.isEmpty()) {
    // A file that is not there: told once when playing is asked for.
    if (MessageText.startsWith(NotFound) && MessageText.size() > NotFound.size())
      TellMediaOnce(MessageText.mid(NotFound.size()), MessageText, true);
    showMessageState(false);
    return;
  }
  if (MessageText.startsWith(NotFound)) MessageText.clear();  // there again
  failed_ = false;
  playsFinished_ = false;
  try {
    Player->OpenMedia();
  } catch (const MediaOpenError& error) {
    startFailed(QStringLiteral(".") + error.text);
    return;
  }
  if (DisplayPanel) SizeDisplay(width(), height(), true);
  ObjectRecord& r = DocObject->Record();
  if (!autoStart()) {
    Player->OnNotify = nullptr;
    // The first picture shows once the view is on screen.
    if (VideoDisplay) postStep(1, 0);
  } else {
    r.setI16(rec::media::PlaysLeft, r.i16(rec::media::Plays));
    if (r.i16(rec::media::Plays) != 0 && !Player->IsPlaying()) {
      // Every play mode starts the same way: the first play waits for the
      // view to be placed and in read mode.
      FirstPlayPending = true;
      postStep(0, 0);
    }
  }
  showMessageState(false);
}

void TMyyMultimedia::postStep(int step, int retries) {
  postPrivateMessage(this, ACM_MEDIASTEP, step, retries);
}

bool TMyyMultimedia::event(QEvent* event) {
  if (dispatchPrivateMessage(event, [this](const TPrivateMessage& message) {
        if (message.Message() == ACM_MEDIASTEP)
          MediaStep(static_cast<int>(message.WParam.number()), static_cast<int>(message.LParam.number()));
      }))
    return true;
  return TMyyVisual::event(event);
}

void TMyyMultimedia::MediaStep(int step, int retries) {
  if (!Player) return;
  if (x() < UnplacedLeft || !ReadOnly || !isVisible()) {
    // Not on screen yet: the step waits (a timer, not a sleep) and tries again.
    if (retries < StepRetries) {
      QPointer<TMyyMultimedia> self(this);
      QTimer::singleShot(StepRetryMs, this, [self, step, retries] {
        if (self) self->postStep(step, retries + 1);
      });
    }
    return;
  }
  try {
    switch (step) {
      case 0: {
        if (!FirstPlayPending) return;
        FirstPlayPending = false;
        if (Player->mode() == TMyMediaPlayer::Mode::NotReady) Player->OpenMedia();
        if (VideoDisplay) SizeDisplay(width(), height(), true);
        Player->Notify = true;
        Player->Loops = PlayCountToLoops(DocObject->Record().i16(rec::media::Plays));
        Player->StartPlay();
        showMessageState(false);
        break;
      }
      case 1:
        // A video waiting for its Play button shows its first picture.
        if (VideoDisplay) {
          SizeDisplay(width(), height(), true);
          Player->ShowFirstPicture();
        }
        update();
        break;
      default: update(); break;
    }
  } catch (const MediaOpenError& error) {
    startFailed(QStringLiteral(".") + error.text);
  }
}

void TMyyMultimedia::MediaNotify() {
  // Every loop has played: the count is used up until the item starts again.
  if (FirstPlayPending || !Player) return;
  playsFinished_ = true;
  Player->StopAndRewind();
  // Ended, the item shows what it showed while playing: in read mode no
  // editing hint comes over its picture.
  if (MessageLabel) MessageLabel->setVisible(MessageShown());
}

void TMyyMultimedia::VideoNudge() {
  if (!DocObject || !IsVideoSubtype(subtype()) || !DisplayPanel) return;
  DisplayPanel->update();
  if (VideoDisplay) VideoDisplay->update();
  // A video waiting for its Play button shows its first picture: the
  // reader opens its page before its window shows.
  if (Player && Player->mode() == TMyMediaPlayer::Mode::Open && !Player->ShowsPicture()) Player->ShowFirstPicture();
}

// --- painting -----------------------------------------------------------------------------------------

void TMyyMultimedia::paintFileBox(QPainter& p) const {
  p.fillRect(rect(), palette().color(QPalette::Base));
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TMyyMultimedia::paintEvent(QPaintEvent*) {
  if (!DocObject) return;
  try {
    QPainter p(this);
    const int kind = subtype();
    if (Player && Player->isVisibleTo(this)) {
      // The button bar runs across the view, the running time on it.
      const QRect bar(0, 0, width(), MediaPlayerHeight);
      p.fillRect(bar, palette().color(QPalette::Window));
      p.setPen(palette().color(QPalette::Mid));
      p.drawLine(bar.bottomLeft(), bar.bottomRight());
      if (!ReadOnly) return;
    }
    if (Icon == IconKind::Flash) {
      // A Flash movie (no player exists): a box like an embedded file's, with
      // the mark. The box is painted whole, under the caption's label too:
      // the label is transparent and would otherwise be drawn over what the
      // view showed before.
      paintFileBox(p);
      if (!ReadOnly || (MessageLabel && MessageLabel->isVisible())) paintFlashMark(p, QRect(8, 8, 40, 40));
      return;
    }
    if (kind == media_subtype::Embedded) {
      // An embedded file: a labelled box.
      paintFileBox(p);
      QRect doc(12, 10, 32, 40);
      p.setPen(QPen(palette().color(QPalette::Text), 1.2));
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath page;
      page.moveTo(doc.left(), doc.top());
      page.lineTo(doc.right() - 10, doc.top());
      page.lineTo(doc.right(), doc.top() + 10);
      page.lineTo(doc.right(), doc.bottom());
      page.lineTo(doc.left(), doc.bottom());
      page.closeSubpath();
      p.drawPath(page);
      return;
    }
    if (ReadOnly) {
      // An item that starts by itself and was not started yet starts now;
      // once it has played its count it waits for a click.
      if (Player && autoStart() && !FirstPlayPending && !failed_ && !playsFinished_ &&
          Player->mode() == TMyMediaPlayer::Mode::NotReady && !Player->FileName.isEmpty() && GetFrameSet() &&
          !autoJumping()) {
        QTimer::singleShot(0, this, [self = QPointer<TMyyMultimedia>(this)] {
          if (self) self->StartStop(true);
        });
      }
      return;
    }
    switch (Icon) {
      case IconKind::Note:
        p.fillRect(rect(), palette().color(QPalette::Base));
        paintNote(p, rect(), palette().color(QPalette::Text));
        return;
      case IconKind::Flash: return;  // painted above
      case IconKind::Item:
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
      case IconKind::None: break;
    }
    if (PictureObject) {
      if (TAEHpicture* picture = PictureObject->GetPicture(); picture && !picture->empty()) {
        p.drawImage(QPoint(0, 0), picture->graphic()->image());
        return;
      }
    }
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  } catch (...) {
    absorbFailure("a view that cannot be painted shows what it showed");
  }
}
