// The media module over Qt Multimedia: a QMediaPlayer with a QAudioOutput
// for each player, a QVideoWidget as the display of a video.

#include "editor/widgets/media/media_engine.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// Error codes cross the module's border as plain integers and are compared with MediaError on the
// other side, so a difference in numbering must stop the build.
static_assert(int(MediaError::Resource) == QMediaPlayer::ResourceError &&
              int(MediaError::Format) == QMediaPlayer::FormatError &&
              int(MediaError::Network) == QMediaPlayer::NetworkError &&
              int(MediaError::AccessDenied) == QMediaPlayer::AccessDeniedError);

// Forwards each call to its QMediaPlayer and turns four of the player's signals into calls of
// events_. Each handler is tested before use, so a partly filled or empty Events is accepted.
class QtMediaEngine final : public MediaEngine {
 public:
  // The audio output is a child of player_, which deletes it. player_ must stay declared before
  // audio_, as its address is used here as the parent.
  QtMediaEngine() : audio_(new QAudioOutput(&player_)) {
    player_.setAudioOutput(audio_);
    QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, &player_, [this] {
      if (events_.StateChanged) events_.StateChanged();
    });
    QObject::connect(&player_, &QMediaPlayer::positionChanged, &player_, [this](qint64 at) {
      if (events_.PositionChanged) events_.PositionChanged(at);
    });
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, [this](QMediaPlayer::MediaStatus status) {
      // Of the media statuses only the end is passed on; loading and buffering are not reported.
      if (status == QMediaPlayer::EndOfMedia && events_.EndOfMedia) events_.EndOfMedia();
    });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                     [this](QMediaPlayer::Error error, const QString& text) {
                       if (error != QMediaPlayer::NoError && events_.Error) events_.Error(int(error), text);
                     });
  }
  ~QtMediaEngine() override {
    // The player stops before its outputs go, and tells nobody.
    events_ = {};
    player_.stop();
    player_.setVideoOutput(nullptr);
  }

  void SetEvents(Events events) override { events_ = std::move(events); }
  void SetSource(const QString& file) override {
    // An empty name becomes an empty URL, which unloads the medium. fromLocalFile keeps characters
    // such as # in a file name from being read as parts of a URL.
    player_.setSource(file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file));
  }
  // Any widget that is not a QVideoWidget, a plain one for instance, casts to null, and the player
  // then has no video output.
  void SetVideoOutput(QWidget* display) override { player_.setVideoOutput(qobject_cast<QVideoWidget*>(display)); }
  void Play() override { player_.play(); }
  void Pause() override { player_.pause(); }
  void Stop() override { player_.stop(); }
  void SetPosition(qint64 position) override { player_.setPosition(position); }
  State PlaybackState() const override {
    switch (player_.playbackState()) {
      case QMediaPlayer::PlayingState: return State::Playing;
      case QMediaPlayer::PausedState: return State::Paused;
      case QMediaPlayer::StoppedState: break;
    }
    return State::Stopped;
  }
  qint64 Position() const override { return player_.position(); }
  qint64 Duration() const override { return player_.duration(); }
  bool HasVideo() const override { return player_.hasVideo(); }
  bool ShowsPicture() const override {
    // The sink is null while no video output is set, and its frame is not valid until a picture
    // has arrived.
    const QVideoSink* sink = player_.videoSink();
    return sink && sink->videoFrame().isValid();
  }

 private:
  // The events outlive the player, which may still report as it goes.
  Events events_;
  QMediaPlayer player_;
  QAudioOutput* audio_;
};

// Makes players and displays but keeps none: the caller owns a player through its unique_ptr, and
// a display belongs to its parent widget.
class QtMediaModule final : public MediaModule {
 public:
  std::unique_ptr<MediaEngine> NewPlayer() override { return std::make_unique<QtMediaEngine>(); }
  QWidget* NewVideoDisplay(QWidget* parent) override {
    // Returned as a plain QWidget, but it must be a QVideoWidget for SetVideoOutput to accept it.
    auto* display = new QVideoWidget(parent);
    display->setAspectRatioMode(Qt::KeepAspectRatio);
    return display;
  }
  bool AudioOutputAvailable() override { return !QMediaDevices::audioOutputs().isEmpty(); }
  // A temporary player is made only to ask whether a backend answers.
  bool BackendAvailable() override { return QMediaPlayer().isAvailable(); }
};

} // namespace

// C linkage gives the entry an undecorated name that a loader can look up. The module is a static,
// made at the first call; callers share it and must not delete it.
extern "C" Q_DECL_EXPORT MediaModule* QUILLORY_MEDIA_MODULE_ENTRY() {
  static QtMediaModule module;
  return &module;
}
