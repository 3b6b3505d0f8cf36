// Arbitrary text as what the reader takes from outside at start: its
// command line (one parameter a line), the author's window settings
// ("rdwindow", the first line) and the request of a later start (the whole
// input). The window's layout always stays within the screen's reach when
// centred, the start switches never disagree, and a request read back
// travels again unchanged, on one line.

#include "reader/reader_start.h"
#include "reader/reader_window_settings.h"
#include "reader/second_start.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList lines = text.split(QLatin1Char('\n'));

  const QRect screen(0, 0, 1280, 1024);
  const QSize frame(10, 40);
  for (int mode : {0, 1, 2, 3, 10}) {
    const ReaderWindowLayout layout = readerWindowLayout(mode, lines.value(0), screen, frame, QSize(800, 600));
    check(!layout.Maximized || !layout.Sized);
    if (layout.Sized) check(layout.Size.width() >= 100 && layout.Size.height() >= 100);
    if (layout.Sized) check(layout.Size.width() + frame.width() <= screen.width() &&
                            layout.Size.height() + frame.height() <= screen.height());
    if (mode == 2) check(layout.Position.x() >= 0 && layout.Position.y() >= 0);
  }
  (void)ReaderWindowSettings::Parse(lines.value(0)).Format();

  const ReaderStart start = readReaderStart(lines);
  if (start.Mode == ReaderStartMode::Uninstall) check(lines.last() == QLatin1String("/DEINST"));
  if (start.Mode == ReaderStartMode::AutoDelete) check(lines.first() == QLatin1String("/autodelete"));
  for (const QString& page : startPageParameters(lines)) check(page.size() <= 127 && page == page.toUpper());
  startFileParameter(lines);

  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (const std::optional<SecondStartRequest> request = decodeSecondStart(bytes)) {
    const QByteArray again = encodeSecondStart(*request);
    check(!again.contains('\n'));
    const std::optional<SecondStartRequest> back = decodeSecondStart(again);
    check(back && back->Parameters == request->Parameters && back->Folder == request->Folder);
  }
  if (const std::optional<SecondStartAnswer> answer = readSecondStartAnswer(bytes))
    check(secondStartAnswerText(*answer) == bytes);
  return 0;
}
