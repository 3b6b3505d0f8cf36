/*
 * Drives one media engine from a bar of buttons, the keyboard and its callers' calls, and turns
 * the engine's later reports into callbacks. OpenMedia makes the engine and gives it the file,
 * StartPlay or a click asks it to play, and the answers come back through playerStateChanged,
 * positionChanged and ended. The flags opened_, played_, starting_ and cued_ are shared by these
 * paths, and mode() reads them together with the engine's own state. StartPlay and
 * ShowFirstPicture therefore set their flags before they call the engine, which may report at
 * once.
 */
#include "editor/widgets/media/media_player.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int RefreshIntervalMs = 200;
// Equals the number of Button values and the size of buttons_. The constructor casts 0 to 6 to
// Button, so the enum must stay contiguous from zero, and its order is the order on the bar.
constexpr int ButtonCount = 7;

// The button icons, drawn as the symbols of today's players: flat, in the
// palette's text colour, so that they follow a dark or light theme.
QIcon buttonIcon(TMyMediaPlayer::Button button, const QColor& color) {
  // Shapes are laid out on a 32 by 32 canvas, twice the icon size the bar asks for, and centred on
  // y = 16.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // left comes before right whichever way it points: (9, 25, true) puts the tip at x = 25, (9, 24,
  // false) puts it at x = 9.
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

// The switch has no default, so a compiler can warn of a Button without a tip; the empty text
// after it answers a value outside the enum.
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

TMyMediaPlayer::TMyMediaPlayer(QWidget* parent) : QWidget(parent) {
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
  // Comes after the loop, because it walks buttons_, whose entries are null until the loop has
  // filled them.
  setButtonsEnabled(false);
}

// The engine is made once and kept. A failure is not remembered: with no module, the next call
// asks for it again.
MediaEngine* TMyMediaPlayer::engine() {
  if (player_) return player_.get();
  MediaModule* module = LoadedMediaModule();
  if (!module) return nullptr;
  player_ = module->NewPlayer();
  // The engine's events come from its player's signals, on this thread;
  // the engine goes with this widget.
  MediaEngine::Events events;
  events.StateChanged = [this] { playerStateChanged(); };
  events.PositionChanged = [this](qint64 at) { positionChanged(at); };
  events.EndOfMedia = [this] { ended(); };
  // The error is stored before OnError runs, so the handler can read Error() and ErrorMessage().
  // With starting_ left on, mode() would go on answering Playing for a start that failed.
  events.Error = [this](int code, const QString& text) {
    error_ = code;
    errorText_ = text;
    starting_ = false;
    setTimerOn(false);
    if (OnError) OnError(error_, errorText_);
  };
  player_->SetEvents(std::move(events));
  // SetDisplay may have come before there was an engine; the display it kept is handed over here.
  if (display_) player_->SetVideoOutput(display_);
  return player_.get();
}

MediaEngine::State TMyMediaPlayer::playbackState() const {
  return player_ ? player_->PlaybackState() : MediaEngine::State::Stopped;
}

QWidget* TMyMediaPlayer::NewVideoDisplay(QWidget* parent) {
  if (MediaModule* module = LoadedMediaModule()) return module->NewVideoDisplay(parent);
  auto* display = new QWidget(parent);
  display->setAutoFillBackground(true);
  QPalette black = display->palette();
  black.setColor(QPalette::Window, Qt::black);
  display->setPalette(black);
  return display;
}

TMyMediaPlayer::~TMyMediaPlayer() { Shutdown(); }

void TMyMediaPlayer::Shutdown() {
  // The player stops before its outputs go.
  delete RefreshTimer;
  // setTimerOn tests this pointer, so it must not keep the address of the deleted timer. A second
  // Shutdown, such as the destructor's after an explicit one, finds null and deletes nothing.
  RefreshTimer = nullptr;
  OnNotify = nullptr;
  OnLoop = nullptr;
  OnPlaying = nullptr;
  OnError = nullptr;
  if (!player_) return;
  // The events are emptied before Stop(), so that the state change it causes no longer comes back
  // to this widget.
  player_->SetEvents({});
  player_->Stop();
  player_->SetVideoOutput(nullptr);
}

QToolButton* TMyMediaPlayer::ButtonOf(Button button) const { return buttons_[static_cast<int>(button)]; }

std::function<bool()> TMyMediaPlayer::AudioOutputProbe;

bool TMyMediaPlayer::AudioOutputAvailable() {
  if (AudioOutputProbe) return AudioOutputProbe();
  // Without the module nothing plays, and opening says so.
  MediaModule* module = LoadedMediaModule();
  return !module || module->AudioOutputAvailable();
}

void TMyMediaPlayer::SetDisplay(QWidget* display) {
  display_ = display;
  if (player_) player_->SetVideoOutput(display);
}

// The order of the tests matters: without an open medium the engine's state is not even asked. A
// pause with cued_ set leaves the switch as a stop does, so a medium waiting on its first picture
// is Open if played_ is false and Stopped if it is true. No path returns Seeking.
TMyMediaPlayer::Mode TMyMediaPlayer::mode() const {
  if (!opened_) return Mode::NotReady;
  switch (playbackState()) {
    case MediaEngine::State::Playing: return Mode::Playing;
    case MediaEngine::State::Paused:
      if (!cued_) return Mode::Paused;
      break;
    case MediaEngine::State::Stopped: break;
  }
  // A start asked for and not yet answered counts as playing.
  if (starting_) return Mode::Playing;
  return played_ ? Mode::Stopped : Mode::Open;
}

bool TMyMediaPlayer::UsesWindow() const { return display_ && player_ && player_->HasVideo(); }

bool TMyMediaPlayer::ShowsPicture() const { return display_ && player_ && player_->ShowsPicture(); }

qint64 TMyMediaPlayer::Position() const { return player_ ? player_->Position() : 0; }

qint64 TMyMediaPlayer::Length() const { return player_ ? player_->Duration() : 0; }

void TMyMediaPlayer::setTimerOn(bool on) {
  // There is a timer only if OpenMedia found a time display to refresh, so callers may switch it
  // without asking first.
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
    throw MediaOpenError{static_cast<int>(MediaError::Resource),
                         QStringLiteral("Impossibile aprire il file: ") + FileName};
  }
  // engine() gives no reason for a null, so the module is asked for once more with a string that
  // receives it. Both throws come before the flags are reset, which leaves the state of an earlier
  // medium as it was.
  if (!engine()) {
    QString why;
    LoadedMediaModule(&why);
    throw MediaOpenError{static_cast<int>(MediaError::Resource), why};
  }
  // Cleared before SetSource, so that an error reported while the engine takes the file is not
  // wiped out.
  error_ = 0;
  errorText_.clear();
  playsDone_ = 0;
  played_ = false;
  progressed_ = false;
  cued_ = false;
  player_->SetSource(FileName);
  opened_ = true;
  setButtonsEnabled(true);
  // isVisibleTo asks whether the label itself is hidden, not whether its window is already on
  // screen, so a page still being built gets its timer too. The timer is only made here;
  // setTimerOn starts it.
  if (TimeDisplay && TimeDisplay->isVisibleTo(TimeDisplay->parentWidget())) {
    if (!RefreshTimer) {
      RefreshTimer = new QTimer(this);
      RefreshTimer->setInterval(RefreshIntervalMs);
      connect(RefreshTimer, &QTimer::timeout, this, [this] { TimerTick(); });
    }
    player_->SetPosition(0);
  }
  UpdateDisplay();
}

void TMyMediaPlayer::StartPlay() {
  if (!opened_) return;
  setTimerOn(true);
  UpdateDisplay();
  // Set before Play(), because playerStateChanged may run inside that call and clear it; set
  // afterwards, it would stay on after the start was answered.
  starting_ = true;
  played_ = true;
  cued_ = false;
  player_->Play();
}

void TMyMediaPlayer::StopAndRewind() {
  setTimerOn(false);
  starting_ = false;
  cued_ = false;
  if (!player_) return;
  player_->SetPosition(0);
  // Written before Stop(): once the mode is Stopped, UpdateDisplay leaves the label alone and the
  // old time would remain.
  UpdateDisplay();
  player_->Stop();
  // Rewound, a video shows its first picture again.
  ShowFirstPicture();
}

void TMyMediaPlayer::ResumeTimer() {
  setTimerOn(true);
  UpdateDisplay();
}

void TMyMediaPlayer::Pause() {
  starting_ = false;
  // Turns a wait on the first picture into a real pause: with cued_ off, mode() answers Paused for
  // the same engine state.
  cued_ = false;
  if (player_) player_->Pause();
}

void TMyMediaPlayer::ShowFirstPicture() {
  // A start still waiting for its answer is left alone, since the Pause() below would cancel it.
  if (!opened_ || !player_ || !display_ || starting_) return;
  const MediaEngine::State state = playbackState();
  // Paused without cued_ is a pause somebody asked for, and its position must not be lost to a
  // rewind.
  if (state == MediaEngine::State::Playing || (state == MediaEngine::State::Paused && !cued_)) return;
  // Set before the engine is paused, so that a state report arriving on the way is not taken for a
  // real pause.
  cued_ = true;
  // Asked again while waiting (its display was hidden when the medium
  // opened, and the picture never reached it), the medium is stopped and
  // paused afresh, which hands the display the picture again.
  if (state == MediaEngine::State::Paused) player_->Stop();
  player_->SetPosition(0);
  player_->Pause();
}

void TMyMediaPlayer::Seek(qint64 position) {
  if (player_) player_->SetPosition(std::max<qint64>(0, position));
}

void TMyMediaPlayer::CloseMedia() {
  delete RefreshTimer;
  RefreshTimer = nullptr;
  // Runs while opened_ is still true; afterwards the mode is NotReady and the label would not be
  // written.
  UpdateDisplay();
  starting_ = false;
  cued_ = false;
  if (player_) {
    player_->Stop();
    // The empty source lets go of the file. The engine is kept, and the next OpenMedia only gives
    // it another source.
    player_->SetSource(QString());
  }
  opened_ = false;
  setButtonsEnabled(false);
}

void TMyMediaPlayer::setButtonsEnabled(bool enabled) {
  // Like the media layer's player: the buttons work while media is open.
  for (QToolButton* button : buttons_) button->setEnabled(enabled);
  showKeyButton();
}

// --- the keyboard ------------------------------------------------------------------------------------
// The bar takes the focus as one control (its buttons never do): the arrows
// choose a button, Space or Enter presses it, as a click would.

void TMyMediaPlayer::showKeyButton() {
  const bool focused = hasFocus();
  // With auto-raise off a button keeps its frame, which marks the keyboard's choice; without the
  // focus all are flat.
  for (int i = 0; i < ButtonCount; ++i) buttons_[i]->setAutoRaise(!(focused && i == keyButton_));
}

void TMyMediaPlayer::moveKeyButton(int step) {
  // Skips disabled buttons and does not wrap round. From Pause (1) with step -1 while Play (0) is
  // disabled, at goes to 0 and then -1, the loop ends and keyButton_ stays 1. A step of 0 on a
  // disabled button would never end.
  for (int at = keyButton_ + step; at >= 0 && at < ButtonCount; at += step) {
    if (buttons_[at]->isEnabled()) {
      keyButton_ = at;
      break;
    }
  }
  showKeyButton();
}

void TMyMediaPlayer::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: moveKeyButton(-1); break;
    case Qt::Key_Right:
    case Qt::Key_Down: moveKeyButton(1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The chosen button may have been disabled since it was chosen, as Play is once playing
      // starts.
      if (buttons_[keyButton_]->isEnabled()) buttonClicked(static_cast<Button>(keyButton_));
      break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void TMyMediaPlayer::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  showKeyButton();
}

void TMyMediaPlayer::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  showKeyButton();
}

void TMyMediaPlayer::TimerTick() {
  // Each tick stops the timer and starts it again only while playing, so refreshing ends by itself
  // at the first tick after a pause or stop. StartPlay or ResumeTimer sets it going again.
  setTimerOn(false);
  UpdateDisplay();
  const Mode now = mode();
  if (now == Mode::Playing || now == Mode::Seeking) setTimerOn(true);
}

void TMyMediaPlayer::UpdateDisplay() {
  const Mode now = mode();
  if (now != Mode::Playing && now != Mode::Seeking && now != Mode::Paused && now != Mode::Open) return;
  if (!TimeDisplay) return;
  // A negative position is raised to 0 before the cast; -1 would otherwise become 4294967295 ms.
  const auto position = static_cast<std::uint32_t>(std::max<qint64>(0, Position()));
  TimeDisplay->setText(QString::fromStdString(TimeDisplayText(position, TimeFormat())));
  TimeDisplay->repaint();
}

void TMyMediaPlayer::buttonClicked(Button button) {
  bool doDefault = true;
  if (OnClick) OnClick(button, doDefault);
  // opened_ is tested after OnClick, which may have closed the medium. It is set only once
  // engine() has succeeded, so player_ is not null below.
  if (!doDefault || !opened_) return;
  switch (button) {
    case Button::Play:
      cued_ = false;
      player_->Play();
      break;
    case Button::Pause:
      // A medium only showing its first picture is not playing: nothing to
      // pause or to resume.
      if (cued_) break;
      if (playbackState() == MediaEngine::State::Paused) {
        player_->Play();
      } else {
        player_->Pause();
      }
      break;
    case Button::Stop:
      cued_ = false;
      player_->Stop();
      ShowFirstPicture();
      break;
    case Button::Prev: Seek(0); break;
    case Button::Next: Seek(Length()); break;
    // A medium of 60000 ms steps by 3000, one of 10000 ms by 1000 rather than 500. Back from 2000
    // in the first gives -1000, which Seek raises to 0.
    case Button::Back: Seek(Position() - stepOf(Length())); break;
    case Button::Step: Seek(Position() + stepOf(Length())); break;
  }
  UpdateDisplay();
}

void TMyMediaPlayer::playerStateChanged() {
  // A Stopped report does not answer a start, so mode() stays Playing until the engine plays or
  // pauses; an error or the end clears the flag otherwise.
  if (playbackState() != MediaEngine::State::Stopped) starting_ = false;
  if (playbackState() == MediaEngine::State::Playing) cued_ = false;
  const bool playing = playbackState() == MediaEngine::State::Playing;
  ButtonOf(Button::Play)->setEnabled(opened_ && !playing);
  UpdateDisplay();
}

void TMyMediaPlayer::positionChanged(qint64 position) {
  lastPosition_ = position;
  // Reports of position 0, as after a rewind, are no sign of playing. progressed_ lets OnPlaying
  // run once for each opening.
  if (progressed_ || position <= 0 || !opened_) return;
  progressed_ = true;
  if (OnPlaying) OnPlaying();
}

void TMyMediaPlayer::ended() {
  ++playsDone_;
  starting_ = false;
  // The count of plays is the loops of one start: the next loop starts from
  // the beginning until every one has played.
  if (Loops < 0 || playsDone_ < Loops) {
    if (OnLoop) OnLoop();
    player_->SetPosition(0);
    player_->Play();
    return;
  }
  setTimerOn(false);
  UpdateDisplay();
  if (!Notify) return;
  // Turned off before the callback, so that OnNotify may turn it on again for another play.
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
      // The filter sees the release before the button does; the zero timer lets the button handle
      // its click first. With this as context, the call is dropped if the bar is destroyed
      // meanwhile, and OnMouseUp is tested again because it may have been cleared.
      QTimer::singleShot(0, this, [this, at] {
        if (OnMouseUp) OnMouseUp(at.x(), at.y());
      });
    }
  }
  return QWidget::eventFilter(watched, event);
}
