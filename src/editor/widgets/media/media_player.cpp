#include "editor/widgets/media/media_player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVideoWidget>

namespace {

constexpr int RefreshIntervalMs = 200;
constexpr int ButtonCount = 7;

// The button icons, drawn as the symbols of today's players: flat, in the
// palette's text colour, so that they follow a dark or light theme.
QIcon buttonIcon(TMyMediaPlayer::Button button, const QColor& color) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  auto triangle = [&](qreal left, qreal right, bool pointsRight) {
    QPainterPath path;
    if (pointsRight) {
      path.moveTo(left, 7);
      path.lineTo(right, 16);
      path.lineTo(left, 25);
    } else {
      path.moveTo(right, 7);
      path.lineTo(left, 16);
      path.lineTo(right, 25);
    }
    path.closeSubpath();
    p.drawPath(path);
  };
  using B = TMyMediaPlayer::Button;
  switch (button) {
    case B::Play: triangle(9, 25, true); break;
    case B::Pause:
      p.drawRoundedRect(QRectF(8, 7, 6, 18), 1.5, 1.5);
      p.drawRoundedRect(QRectF(18, 7, 6, 18), 1.5, 1.5);
      break;
    case B::Stop: p.drawRoundedRect(QRectF(8, 8, 16, 16), 2, 2); break;
    case B::Prev:
      p.drawRect(QRectF(6, 7, 3, 18));
      triangle(9, 24, false);
      break;
    case B::Next:
      triangle(8, 23, true);
      p.drawRect(QRectF(23, 7, 3, 18));
      break;
    case B::Back:
      triangle(3, 16, false);
      triangle(15, 28, false);
      break;
    case B::Step:
      triangle(4, 17, true);
      triangle(16, 29, true);
      break;
  }
  return QIcon(pixmap);
}

const char* buttonTip(TMyMediaPlayer::Button button) {
  using B = TMyMediaPlayer::Button;
  switch (button) {
    case B::Play: return "Riproduci";
    case B::Pause: return "Pausa";
    case B::Stop: return "Ferma";
    case B::Prev: return "Inizio";
    case B::Back: return "Indietro";
    case B::Step: return "Avanti";
    case B::Next: return "Fine";
  }
  return "";
}

// A step back or forward moves a twentieth of the media, at least a second.
qint64 stepOf(qint64 length) { return std::max<qint64>(1000, length / 20); }

} // namespace

TMyMediaPlayer::TMyMediaPlayer(QWidget* parent)
    : QWidget(parent), player_(std::make_unique<QMediaPlayer>()), audio_(new QAudioOutput(player_.get())) {
  player_->setAudioOutput(audio_);
  resize(MediaPlayerWidth, MediaPlayerHeight);
  setFocusPolicy(Qt::TabFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(0);
  for (int i = 0; i < ButtonCount; ++i) {
    const auto button = static_cast<Button>(i);
    auto* b = new QToolButton(this);
    b->setAutoRaise(true);
    b->setIcon(buttonIcon(button, palette().color(QPalette::ButtonText)));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(26, 26);
    b->setToolTip(QString::fromUtf8(buttonTip(button)));
    b->setFocusPolicy(Qt::NoFocus);
    b->installEventFilter(this);
    connect(b, &QToolButton::clicked, this, [this, button] { buttonClicked(button); });
    row->addWidget(b);
    buttons_[i] = b;
  }
  row->addStretch(1);
  setButtonsEnabled(false);
  connect(player_.get(), &QMediaPlayer::playbackStateChanged, this, [this] { playerStateChanged(); });
  connect(player_.get(), &QMediaPlayer::positionChanged, this, [this](qint64 at) { positionChanged(at); });
  connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::EndOfMedia) ended();
  });
  connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
    if (error == QMediaPlayer::NoError) return;
    error_ = static_cast<int>(error);
    errorText_ = text;
    starting_ = false;
    setTimerOn(false);
    if (OnError) OnError(error_, errorText_);
  });
}

TMyMediaPlayer::~TMyMediaPlayer() { Shutdown(); }

void TMyMediaPlayer::Shutdown() {
  // The player stops before its outputs go.
  delete RefreshTimer;
  RefreshTimer = nullptr;
  OnNotify = nullptr;
  OnLoop = nullptr;
  OnError = nullptr;
  player_->stop();
  player_->setVideoOutput(nullptr);
}

QToolButton* TMyMediaPlayer::ButtonOf(Button button) const { return buttons_[static_cast<int>(button)]; }

std::function<bool()> TMyMediaPlayer::AudioOutputProbe;

bool TMyMediaPlayer::AudioOutputAvailable() {
  if (AudioOutputProbe) return AudioOutputProbe();
  return !QMediaDevices::audioOutputs().isEmpty();
}

void TMyMediaPlayer::SetDisplay(QVideoWidget* display) {
  display_ = display;
  player_->setVideoOutput(display);
}

TMyMediaPlayer::Mode TMyMediaPlayer::mode() const {
  if (!opened_) return Mode::NotReady;
  switch (player_->playbackState()) {
    case QMediaPlayer::PlayingState: return Mode::Playing;
    case QMediaPlayer::PausedState: return Mode::Paused;
    case QMediaPlayer::StoppedState: break;
  }
  // A start asked for and not yet answered counts as playing.
  if (starting_) return Mode::Playing;
  return played_ ? Mode::Stopped : Mode::Open;
}

bool TMyMediaPlayer::UsesWindow() const { return display_ && player_->hasVideo(); }

qint64 TMyMediaPlayer::Position() const { return player_->position(); }

qint64 TMyMediaPlayer::Length() const { return player_->duration(); }

void TMyMediaPlayer::setTimerOn(bool on) {
  if (!RefreshTimer) return;
  if (on) {
    RefreshTimer->start(RefreshIntervalMs);
  } else {
    RefreshTimer->stop();
  }
}

void TMyMediaPlayer::OpenMedia() {
  // Opening shared or not is the same file here; only a missing file fails.
  if (FileName.isEmpty() || !QFileInfo(FileName).isFile()) {
    throw MediaOpenError{static_cast<int>(QMediaPlayer::ResourceError),
                         QStringLiteral("Impossibile aprire il file: ") + FileName};
  }
  error_ = 0;
  errorText_.clear();
  playsDone_ = 0;
  played_ = false;
  player_->setSource(QUrl::fromLocalFile(FileName));
  opened_ = true;
  setButtonsEnabled(true);
  if (TimeDisplay && TimeDisplay->isVisibleTo(TimeDisplay->parentWidget())) {
    if (!RefreshTimer) {
      RefreshTimer = new QTimer(this);
      RefreshTimer->setInterval(RefreshIntervalMs);
      connect(RefreshTimer, &QTimer::timeout, this, [this] { TimerTick(); });
    }
    player_->setPosition(0);
  }
  UpdateDisplay();
}

void TMyMediaPlayer::StartPlay() {
  if (!opened_) return;
  setTimerOn(true);
  UpdateDisplay();
  starting_ = true;
  played_ = true;
  player_->play();
}

void TMyMediaPlayer::StopAndRewind() {
  setTimerOn(false);
  starting_ = false;
  player_->setPosition(0);
  UpdateDisplay();
  player_->stop();
}

void TMyMediaPlayer::ResumeTimer() {
  setTimerOn(true);
  UpdateDisplay();
}

void TMyMediaPlayer::Pause() {
  starting_ = false;
  player_->pause();
}

void TMyMediaPlayer::Seek(qint64 position) { player_->setPosition(std::max<qint64>(0, position)); }

void TMyMediaPlayer::CloseMedia() {
  delete RefreshTimer;
  RefreshTimer = nullptr;
  UpdateDisplay();
  starting_ = false;
  player_->stop();
  player_->setSource(QUrl());
  opened_ = false;
  setButtonsEnabled(false);
}

void TMyMediaPlayer::setButtonsEnabled(bool enabled) {
  // Like the media layer's player: the buttons work while media is open.
  for (QToolButton* button : buttons_) button->setEnabled(enabled);
}

void TMyMediaPlayer::TimerTick() {
  setTimerOn(false);
  UpdateDisplay();
  const Mode now = mode();
  if (now == Mode::Playing || now == Mode::Seeking) setTimerOn(true);
}

void TMyMediaPlayer::UpdateDisplay() {
  const Mode now = mode();
  if (now != Mode::Playing && now != Mode::Seeking && now != Mode::Paused && now != Mode::Open) return;
  if (!TimeDisplay) return;
  const auto position = static_cast<std::uint32_t>(std::max<qint64>(0, Position()));
  TimeDisplay->setText(QString::fromStdString(TimeDisplayText(position, TimeFormat())));
  TimeDisplay->repaint();
}

void TMyMediaPlayer::buttonClicked(Button button) {
  bool doDefault = true;
  if (OnClick) OnClick(button, doDefault);
  if (!doDefault || !opened_) return;
  switch (button) {
    case Button::Play: player_->play(); break;
    case Button::Pause:
      if (player_->playbackState() == QMediaPlayer::PausedState) {
        player_->play();
      } else {
        player_->pause();
      }
      break;
    case Button::Stop: player_->stop(); break;
    case Button::Prev: Seek(0); break;
    case Button::Next: Seek(Length()); break;
    case Button::Back: Seek(Position() - stepOf(Length())); break;
    case Button::Step: Seek(Position() + stepOf(Length())); break;
  }
  UpdateDisplay();
}

void TMyMediaPlayer::playerStateChanged() {
  if (player_->playbackState() != QMediaPlayer::StoppedState) starting_ = false;
  const bool playing = player_->playbackState() == QMediaPlayer::PlayingState;
  ButtonOf(Button::Play)->setEnabled(opened_ && !playing);
  UpdateDisplay();
}

void TMyMediaPlayer::positionChanged(qint64 position) { lastPosition_ = position; }

void TMyMediaPlayer::ended() {
  ++playsDone_;
  starting_ = false;
  // The count of plays is the loops of one start: the next loop starts from
  // the beginning until every one has played.
  if (Loops < 0 || playsDone_ < Loops) {
    if (OnLoop) OnLoop();
    player_->setPosition(0);
    player_->play();
    return;
  }
  setTimerOn(false);
  UpdateDisplay();
  if (!Notify) return;
  Notify = false;
  if (OnNotify) OnNotify();
}

void TMyMediaPlayer::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && OnMouseUp) OnMouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}

bool TMyMediaPlayer::eventFilter(QObject* watched, QEvent* event) {
  // A release on a button is a release on the bar too.
  if (event->type() == QEvent::MouseButtonRelease && OnMouseUp) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* button = qobject_cast<QWidget*>(watched);
    if (button && mouse->button() == Qt::LeftButton) {
      const QPoint at = button->mapTo(this, mouse->position().toPoint());
      QTimer::singleShot(0, this, [this, at] {
        if (OnMouseUp) OnMouseUp(at.x(), at.y());
      });
    }
  }
  return QWidget::eventFilter(watched, event);
}
