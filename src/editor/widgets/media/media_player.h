#pragma once
// The media player of a multimedia view: a bar of player buttons over the
// media module (media_engine.h: Qt Multimedia's player and audio output, and
// its video widget as the display of a video), with a running time display
// beside it. The module is loaded when the first player opens a medium.
//
// The player stands in for the old media control layer: it keeps that
// layer's modes (not ready, open, playing, paused, stopped) and its calls
// (open, play, stop and rewind, close), but plays a count of times as the
// loops of one play, and reports the end of playing and errors as they
// arrive (Qt opens and plays asynchronously). Positions are milliseconds.

#include "editor/media_rules.h"
#include "editor/widgets/media/media_engine.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QTimer;
class QToolButton;

class TMyMediaPlayer : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { NotReady, Open, Playing, Paused, Stopped, Seeking };
  enum class Button { Play, Pause, Stop, Prev, Back, Step, Next };

  explicit TMyMediaPlayer(QWidget* parent = nullptr);
  ~TMyMediaPlayer() override;

  // The media file (a native path); empty: none.
  QString FileName;
  // Kept for the callers that set it; the player never shares a device.
  bool Shareable = true;
  // Notification on: OnNotify runs when playing ends.
  bool Notify = false;
  bool Wait = false;
  // How many times a start plays the media through; -1 endlessly.
  int Loops = 1;
  // The label showing the running time; none: no display.
  QPointer<QLabel> TimeDisplay;
  // Runs every 200 ms while the media is open with a visible time display.
  QTimer* RefreshTimer = nullptr;

  // Playing ended (every loop played, or an error stopped it). Notify is
  // turned off before it runs.
  std::function<void()> OnNotify;
  // A loop ended and the next one started.
  std::function<void()> OnLoop;
  // The medium is being played: its position moved for the first time
  // since it was opened (a file the media layer cannot read never gets
  // there, whatever state it reported on the way to its error).
  std::function<void()> OnPlaying;
  // An error arrived: its code (a MediaError's value) and text.
  std::function<void(int code, const QString& text)> OnError;
  // A button was clicked; doDefault false skips the player's own action.
  std::function<void(Button button, bool& doDefault)> OnClick;
  // A left-button release on the bar, after the player's own handling.
  std::function<void(int x, int y)> OnMouseUp;

  // The widget that shows the video picture (NewVideoDisplay); none for
  // sound.
  void SetDisplay(QWidget* display);
  QWidget* Display() const { return display_; }
  // A widget that shows a video: the module's, or a plain black one when the
  // module cannot be loaded (opening the medium then says why).
  static QWidget* NewVideoDisplay(QWidget* parent);

  Mode mode() const;
  bool IsPlaying() const { return mode() == Mode::Playing; }
  // A video was found in the media opened (the device uses a window).
  bool UsesWindow() const;
  qint64 Position() const;
  qint64 Length() const;
  MediaTimeFormat TimeFormat() const { return MediaTimeFormat::Milliseconds; }
  // The last error: 0 when none, else its code, and its text.
  int Error() const { return error_; }
  QString ErrorMessage() const { return errorText_; }
  // How many times the media was played through since it was opened.
  int PlaysDone() const { return playsDone_; }

  // --- the player's calls -------------------------------------------------------------------------
  // Opens FileName; a file that does not exist, or a media module that
  // cannot be loaded, throws (the media layer's open failure). The time display, when shown, starts refreshing.
  void OpenMedia();
  void StartPlay();
  void StopAndRewind();
  void ResumeTimer();
  void CloseMedia();
  void TimerTick();
  void UpdateDisplay();
  void Pause();
  void Seek(qint64 position);
  // A video opened and not playing shows its first picture, as the old
  // layer's open device did: the medium waits paused at its start, and the
  // player still counts as open (or stopped) until it is played.
  void ShowFirstPicture();
  // A picture of the medium is on the display.
  bool ShowsPicture() const;

  QToolButton* ButtonOf(Button button) const;
  // True when the desktop offers an audio output (without one a medium
  // plays unheard); AudioOutputProbe, when set, answers instead (tests).
  static bool AudioOutputAvailable();
  static std::function<bool()> AudioOutputProbe;
  // Stops for good: nothing plays or reports any more.
  void Shutdown();

 // The button the keyboard works: Space or Enter presses it, the arrows
  // move to the next button that can be pressed.
  Button KeyButton() const { return static_cast<Button>(keyButton_); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void buttonClicked(Button button);
  void playerStateChanged();
  void positionChanged(qint64 position);
  void ended();
  void setTimerOn(bool on);
  void setButtonsEnabled(bool enabled);
  // Shows which button the keyboard works while the bar has the focus.
  void showKeyButton();
  void moveKeyButton(int step);
  // The engine, made (and the module loaded) at the first need; null when
  // the module cannot be loaded.
  MediaEngine* engine();
  MediaEngine::State playbackState() const;

  std::unique_ptr<MediaEngine> player_;
  QPointer<QWidget> display_;
  QToolButton* buttons_[7] = {};
  bool opened_ = false;
  bool played_ = false;
  bool starting_ = false;
  // Paused at the start only to show the first picture (ShowFirstPicture).
  bool cued_ = false;
  qint64 lastPosition_ = 0;
  int error_ = 0;
  QString errorText_;
  int playsDone_ = 0;
  bool progressed_ = false;
  int keyButton_ = 0;
};

// The error thrown when the media cannot be opened: a code and its text.
struct MediaOpenError {
  int code = 0;
  QString text;
};
