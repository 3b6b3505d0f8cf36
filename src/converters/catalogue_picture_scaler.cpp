/*
 * Turns picture files into JPEG bytes ahead of need. Start puts a task on the pool and files its
 * future under the job's key; Take waits for that future and drops it, or scales on the calling
 * thread when no such job was started. The job map has no lock, so Start and Take must be called
 * from one thread; a worker touches only its own promise and copy of the job.
 */
#include "converters/catalogue_picture_scaler.h"

#include "converters/csv_catalogue.h"
#include "foundation/graphic.h"
#include "foundation/jpeg_codec.h"

#include <QThread>
#include <algorithm>
#include <memory>

QString CatalogueScaleJob::Key() const {
  // The path goes in last: a "%1" inside it would otherwise be filled by a later argument.
  return QStringLiteral("%1|%2|%3|%4|%5").arg(Width).arg(Antialias).arg(Quality).arg(Filter).arg(Path);
}

std::optional<QByteArray> ScaleCatalogueJpeg(const CatalogueScaleJob& job) {
  std::optional<TGraphic> graphic = TGraphic::loadFromFile(job.Path);
  if (!graphic || graphic->empty()) return std::nullopt;
  const QImage source = graphic->image();
  graphic.reset();
  const int width = job.Width > 0 ? std::min(job.Width, 10000) : source.width();
  if (width <= 0 || source.width() <= 0 || source.height() <= 0) return std::nullopt;
  // A picture far wider than high (a banner, a rule) keeps one row at least.
  const int height = std::max(1, static_cast<int>(static_cast<long long>(source.height()) * width / source.width()));
  const QSize target(width, height);
  const QImage scaled = job.Antialias ? ScalePicture(source, target, CatalogueFilter(job.Filter))
                                      : source.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return encodeJpeg(scaled, std::clamp(job.Quality, 0, 100));
}

CatalogueScaler::CatalogueScaler() { pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount())); }

CatalogueScaler::~CatalogueScaler() { pool_.waitForDone(); }

void CatalogueScaler::Start(const CatalogueScaleJob& job) {
  const QString key = job.Key();
  if (jobs_.count(key)) return;
  auto promise = std::make_shared<std::promise<std::optional<QByteArray>>>();
  jobs_.emplace(key, promise->get_future().share());
  pool_.start([promise, job] {
    // An exception becomes an empty result, the same as an unreadable picture, so Take never waits
    // for a promise left unset.
    try {
      promise->set_value(ScaleCatalogueJpeg(job));
    } catch (...) {
      promise->set_value(std::nullopt);
    }
  });
}

std::optional<QByteArray> CatalogueScaler::Take(const CatalogueScaleJob& job) {
  const QString key = job.Key();
  auto at = jobs_.find(key);
  if (at == jobs_.end()) return ScaleCatalogueJpeg(job);  // nothing ahead: scaled here
  std::optional<QByteArray> result = at->second.get();
  jobs_.erase(at);
  return result;
}
