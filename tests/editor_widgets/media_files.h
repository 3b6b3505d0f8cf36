#pragma once
// Short media files made by the tests: a WAV tone written here, and a small
// video made by GStreamer's test source when gst-launch-1.0 is installed; and
// the audio output the tests' desktop offers.

#include "editor/widgets/media/media_notices.h"
#include "editor/widgets/media/media_player.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstdint>

namespace mediafx {

// While it lives the desktop offers an audio output when Present says so
// (the test machine may have none), and nothing was told of media before:
// each test starts as a program does.
struct ScopedAudioOutput {
  ScopedAudioOutput() {
    TMyMediaPlayer::AudioOutputProbe = [this] { return Present; };
    ForgetToldMedia();
  }
  ~ScopedAudioOutput() {
    TMyMediaPlayer::AudioOutputProbe = nullptr;
    SetMediaTeller(nullptr);
    ForgetToldMedia();
  }
  ScopedAudioOutput(const ScopedAudioOutput&) = delete;
  ScopedAudioOutput& operator=(const ScopedAudioOutput&) = delete;
  bool Present = true;
};

// The bytes of a mono 16-bit PCM tone of that length.
inline QByteArray wavBytes(int milliseconds, int rate = 22050) {
  const int samples = rate * milliseconds / 1000;
  QByteArray data(samples * 2, '\0');
  for (int i = 0; i < samples; ++i) {
    const auto value = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
    qToLittleEndian<std::int16_t>(value, data.data() + 2 * i);
  }
  QByteArray head(44, '\0');
  auto put32 = [&](int at, std::uint32_t v) { qToLittleEndian<std::uint32_t>(v, head.data() + at); };
  auto put16 = [&](int at, std::uint16_t v) { qToLittleEndian<std::uint16_t>(v, head.data() + at); };
  head.replace(0, 4, "RIFF");
  put32(4, static_cast<std::uint32_t>(36 + data.size()));
  head.replace(8, 8, "WAVEfmt ");
  put32(16, 16);
  put16(20, 1);  // PCM
  put16(22, 1);  // mono
  put32(24, static_cast<std::uint32_t>(rate));
  put32(28, static_cast<std::uint32_t>(rate * 2));
  put16(32, 2);
  put16(34, 16);
  head.replace(36, 4, "data");
  put32(40, static_cast<std::uint32_t>(data.size()));
  return head + data;
}

inline bool writeWav(const QString& path, int milliseconds, int rate = 22050) {
  const QByteArray bytes = wavBytes(milliseconds, rate);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(bytes) == bytes.size();
}

// A Motion-JPEG AVI of the test pattern: frames at 10 per second. Empty
// error: made; otherwise why it could not be.
inline QString makeVideo(const QString& path, int width, int height, int frames) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
  if (tool.isEmpty()) return QStringLiteral("gst-launch-1.0 is not installed");
  QProcess gst;
  gst.start(tool, {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=%1").arg(frames),
                   QStringLiteral("!"),
                   QStringLiteral("video/x-raw,width=%1,height=%2,framerate=10/1").arg(width).arg(height),
                   QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"), QStringLiteral("avimux"),
                   QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + path});
  if (!gst.waitForFinished(20000) || gst.exitCode() != 0 || !QFile::exists(path))
    return QStringLiteral("gst-launch-1.0 made no video: ") + QString::fromLocal8Bit(gst.readAllStandardError());
  return {};
}

} // namespace mediafx
