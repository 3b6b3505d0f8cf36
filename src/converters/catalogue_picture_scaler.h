#pragma once
// The catalogue's pictures scaled on every core: each job reads a picture,
// resamples it to a width and encodes it as JPEG, on a pool of threads,
// while the generator goes on making pages. The generator starts the jobs
// of the products ahead of the one it makes and takes each result when the
// page needs it; the document itself is touched only by the generator.

#include <QString>
#include <QThreadPool>

#include <future>
#include <optional>
#include <unordered_map>

struct CatalogueScaleJob {
  QString Path;
  int Width = 0;  // 0: the picture's own width
  bool Antialias = true;
  int Quality = 75;
  int Filter = 3;
  QString Key() const;
};

// The picture of the job as JPEG bytes; nothing when it cannot be read or
// has no size. Safe to run on any thread.
std::optional<QByteArray> ScaleCatalogueJpeg(const CatalogueScaleJob& job);

class CatalogueScaler {
 public:
  CatalogueScaler();
  ~CatalogueScaler();  // waits for the jobs under way
  CatalogueScaler(const CatalogueScaler&) = delete;
  CatalogueScaler& operator=(const CatalogueScaler&) = delete;

  // Starts the job unless it is under way or done and not yet taken.
  void Start(const CatalogueScaleJob& job);
  // The job's result, waiting for it (started now when it was not); the
  // job is then forgotten.
  std::optional<QByteArray> Take(const CatalogueScaleJob& job);
  // Jobs started and not yet taken.
  std::size_t Pending() const { return jobs_.size(); }
  int Threads() const { return pool_.maxThreadCount(); }

 private:
  QThreadPool pool_;
  std::unordered_map<QString, std::shared_future<std::optional<QByteArray>>> jobs_;
};
