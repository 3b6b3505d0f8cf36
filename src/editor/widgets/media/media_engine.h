#pragma once
// The media layer the players play through, as a module of its own: Qt
// Multimedia and the sound and video libraries it brings (GStreamer, the
// sound server's client) live in quillory_media.so, which the first player
// to open a medium loads. A start that shows no media links none of them.
//
// Where it is looked for: foundation/media_module_path.h. The CD image and
// the installer carry it beside the reader.
//
// A program that cannot load it still runs: opening a medium fails with the
// reason (MediaOpenError), and a video shows an empty black display.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QWidget;

// The media layer's errors, with the values of QMediaPlayer::Error (the
// module checks that they agree).
enum class MediaError { None = 0, Resource = 1, Format = 2, Network = 3, AccessDenied = 4 };

// One player: a medium opened, played and reported on. Qt opens and plays
// asynchronously; the events arrive on the GUI thread.
class MediaEngine {
 public:
  enum class State { Stopped, Playing, Paused };
  struct Events {
    std::function<void()> StateChanged;
    std::function<void(qint64 position)> PositionChanged;
    std::function<void()> EndOfMedia;
    // Code is a MediaError's value.
    std::function<void(int code, const QString& text)> Error;
  };

  virtual ~MediaEngine() = default;
  virtual void SetEvents(Events events) = 0;
  // A native path; empty: no medium.
  virtual void SetSource(const QString& file) = 0;
  // A display from the module's NewVideoDisplay, or none.
  virtual void SetVideoOutput(QWidget* display) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void SetPosition(qint64 position) = 0;
  virtual State PlaybackState() const = 0;
  virtual qint64 Position() const = 0;
  virtual qint64 Duration() const = 0;
  virtual bool HasVideo() const = 0;
  // A picture of the medium has reached the video display.
  virtual bool ShowsPicture() const = 0;
};

// What the module gives: its players, the widget that shows a video, and
// what the desktop offers.
class MediaModule {
 public:
  virtual ~MediaModule() = default;
  virtual std::unique_ptr<MediaEngine> NewPlayer() = 0;
  // A widget that shows a video keeping its aspect ratio.
  virtual QWidget* NewVideoDisplay(QWidget* parent) = 0;
  virtual bool AudioOutputAvailable() = 0;
  // Qt Multimedia found a backend that plays on this desktop.
  virtual bool BackendAvailable() = 0;
};

// The function the module exports, returning its one MediaModule.
#define QUILLORY_MEDIA_MODULE_ENTRY quillory_media_module
inline constexpr char MediaModuleEntry[] = "quillory_media_module";

// The module, loaded at the first call and kept to the program's end; null
// when it is not found or does not load, why then in *error (each call
// tells it again).
MediaModule* LoadedMediaModule(QString* error = nullptr);
// The module was loaded (tests of the start: nothing loads it early).
bool MediaModuleLoaded();
