// A 30-frame 640 x 480 GIF animating on a page in read mode: the CPU time of
// one frame step (the next frame composed on the GIF's logical screen, the
// picture view repainted in the frame set's window), and what that costs of
// one core at the GIF's own frame rate (10 frames a second: 10 hundredths
// each), as the counter core_percent (the process's CPU time per step, times
// the frame rate, in percent).
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_picture_animation

#include "bench_support.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "document/record_layout.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/gif_codec.h"
#include "foundation/gif_playback.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <ctime>
#include <memory>

namespace {

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr int Frames = 30;
constexpr int Width = 640;
constexpr int Height = 480;
constexpr int DelayCs = 10;

// Each frame a full screen of 256 colours: a band of stripes moving across a
// still background, so that every step changes a good part of the picture.
QByteArray animatedGif() {
  GifImage gif;
  gif.screenWidth = Width;
  gif.screenHeight = Height;
  for (int i = 0; i < 256; ++i) gif.globalPalette.push_back(qRgb(i, 255 - i, (i * 7) & 255));
  gif.loopCount = 0;
  for (int f = 0; f < Frames; ++f) {
    GifFrame frame;
    frame.width = Width;
    frame.height = Height;
    frame.indices.resize(static_cast<std::size_t>(Width) * Height);
    for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x) {
        const bool band = ((x + f * Width / Frames) % Width) < Width / 3;
        frame.indices[static_cast<std::size_t>(y * Width + x)] =
            static_cast<std::uint8_t>(band ? (x + y + f * 8) & 255 : (y / 2) & 255);
      }
    }
    GifGraphicControl control;
    control.delayCs = DelayCs;
    frame.control = control;
    gif.frames.push_back(std::move(frame));
  }
  return encodeGif(gif).value_or(QByteArray());
}

// The markup marker of a reference: "<$" and eight hex digits.
QByteArray objectMarker(ObjectRef ref) {
  return "<$" + QByteArray::number(static_cast<unsigned>(ref), 16).rightJustified(8, '0') + ">";
}

TAEHoggetto* gifInstance(TAEHset& doc) {
  const QByteArray bytes = animatedGif();
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagine);
  picture->SetDocument(&doc);
  picture->Clear();
  picture->InitDefaults();
  picture->SetFileName("animata.gif");
  picture->SetContent(bytes);
  picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
  picture->Record().setI16(rec::picture::Width, Width);
  picture->Record().setI16(rec::picture::Height, Height);
  TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(picture));
  TAEHoggetto* instance = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, registered));
  for (int slot = 0; slot < rec::instance::ZoneCount; ++slot)
    instance->Record().setI32(rec::instance::Zones + slot * rec::instance::ZoneStride, -1);
  return instance;
}

void BM_GifFrameStep(benchmark::State& state) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  benchsupport::arialStyleZero(doc);
  InstallEditorViewFactories(doc);
  TAEHoggetto* instance = gifInstance(doc);
  TAEHoggetto* page = benchsupport::addPage(doc, "<Z S0 >Animazione: " + objectMarker(instance->GetRef()));
  auto frameSet = std::make_unique<TInsiemeCornici>();
  frameSet->SetReadOnly(true);
  frameSet->resize(800, 600);
  frameSet->show();
  frameSet->SetLinkedAEHset(&doc);
  frameSet->SetMainPageNumber(page->Index());
  QCoreApplication::sendPostedEvents();
  frameSet->repaint();
  QCoreApplication::processEvents();
  // The page shows a copy of the instance; its view is the box's child.
  TMyyImage* shown = nullptr;
  if (TAEHbox* box = frameSet->MainPageBox()) shown = box->findChild<TMyyImage*>();
  if (!shown || !shown->Painter()) {
    state.SkipWithError("the picture does not animate");
    return;
  }
  // The timer is not waited for: each step is made at once.
  shown->Painter()->stop();
  const double cpuBefore = processCpuSeconds();
  for (auto _ : state) {
    shown->Painter()->step();
    shown->repaint();
  }
  const double cpuPerStep = (processCpuSeconds() - cpuBefore) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double framesPerSecond = 100.0 / DelayCs;
  state.counters["core_percent"] = cpuPerStep * framesPerSecond * 100.0;
}
BENCHMARK(BM_GifFrameStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
