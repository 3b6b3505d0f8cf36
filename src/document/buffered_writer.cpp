/*
 * Writes a file in pieces on a background thread while the caller prepares the next piece. send
 * hands over the full buffer under the mutex and run writes it; pending_ stays set until the write
 * ends, and that is what send and finish wait for. A failure is kept for good and stops further
 * sends.
 */
#include "document/buffered_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

void startWriteBack(int descriptor, std::int64_t from, std::int64_t size) {
  if (descriptor >= 0 && size > 0) (void)::sync_file_range(descriptor, from, size, SYNC_FILE_RANGE_WRITE);
}

namespace {

bool writeWhole(int descriptor, const char* bytes, std::int64_t size, std::int64_t at) {
  for (std::int64_t done = 0; done < size;) {
    const ssize_t n = ::pwrite(descriptor, bytes + done, static_cast<std::size_t>(size - done), at + done);
    // A signal is no failure, and a short write goes on from where it stopped: 300 of 1000 bytes
    // written leaves 700 at offset 300.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

} // namespace

PieceWriter::PieceWriter(int descriptor) : descriptor_(descriptor) {
  for (auto& buffer : buffers_) buffer.reset(new char[PieceBytes]);
}

PieceWriter::~PieceWriter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool PieceWriter::waitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return pending_ == nullptr; });
  return !failed_;
}

bool PieceWriter::send(std::int64_t at, std::int64_t size) {
  // An empty piece just waits, so the last send of a front with nothing left still reports
  // failures.
  if (size <= 0) return finish();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!waitIdle(lock)) return false;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
        failed_ = true;
        return false;
      }
    }
    pending_ = buffers_[current_].get();
    pendingSize_ = size;
    pendingAt_ = at;
  }
  changed_.notify_all();
  // Needs no lock, as the thread does not read current_. The buffer now chosen is free, because
  // waitIdle saw the piece before it written.
  current_ = 1 - current_;
  return true;
}

bool PieceWriter::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  return waitIdle(lock);
}

void PieceWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ != nullptr || stopping_; });
    // Tested before stopping_ matters, so a piece handed over before the destructor is still
    // written.
    if (pending_ == nullptr) return;
    const char* bytes = pending_;
    const std::int64_t size = pendingSize_;
    const std::int64_t at = pendingAt_;
    // Released for the slow write, so the caller can fill the other buffer and wait on the
    // condition.
    lock.unlock();
    const bool whole = writeWhole(descriptor_, bytes, size, at);
    if (whole) startWriteBack(descriptor_, at, size);
    lock.lock();
    if (!whole) failed_ = true;
    pending_ = nullptr;
    changed_.notify_all();
  }
}
