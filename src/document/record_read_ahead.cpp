/*
 * Reads pieces of a file into a store on a helper thread while the loading thread consumes what
 * has arrived. The two meet in one atomic count: the helper raises it after each step, and waitFor
 * sleeps until it covers the bytes asked for or turns to -1.
 */
#include "document/record_read_ahead.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <unistd.h>
#include <utility>

RecordReadAhead::~RecordReadAhead() {
  if (!helper_.joinable()) return;
  // Must be set before the join; the helper looks at it between steps, so the wait lasts one step
  // at most.
  stop_ = true;
  helper_.join();
}

bool RecordReadAhead::start(int descriptor, std::vector<Piece> pieces) {
  if (helper_.joinable()) return false;
  try {
    helper_ = std::thread([this, descriptor, pieces = std::move(pieces)] { readPieces(descriptor, pieces); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void RecordReadAhead::readPieces(int descriptor, const std::vector<Piece>& pieces) {
  auto failed = [this] {
    ready_.store(-1, std::memory_order_release);
    ready_.notify_all();
  };
  for (const Piece& piece : pieces) {
    // A piece of 2.5 MiB is announced in three steps: 1, 1 and 0.5 MiB.
    for (std::int64_t done = 0; done < piece.size;) {
      if (stop_) return;
      const std::int64_t step = std::min(StepBytes, piece.size - done);
      for (std::int64_t got = 0; got < step;) {
        const ssize_t n = ::pread(descriptor, store_ + piece.storeOffset + done + got, static_cast<std::size_t>(step - got),
                                  static_cast<off_t>(piece.filePos + done + got));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the piece was full, which counts as a failure like an
        // error does.
        if (n <= 0) return failed();
        got += n;
      }
      done += step;
      ready_.store(piece.storeOffset + done, std::memory_order_release);
      ready_.notify_all();
    }
  }
}

bool RecordReadAhead::waitFor(std::int64_t storeEnd) {
  if (storeEnd <= known_ || !helper_.joinable()) return true;
  for (;;) {
    const std::int64_t ready = ready_.load(std::memory_order_acquire);
    if (ready < 0) return false;
    if (ready >= storeEnd) {
      known_ = ready;
      return true;
    }
    // Sleeps only while the count still equals the value just tested, so an announcement made in
    // between is not missed.
    ready_.wait(ready, std::memory_order_acquire);
  }
}
