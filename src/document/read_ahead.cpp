#include "document/read_ahead.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <unistd.h>
#include <utility>

ReadAhead::~ReadAhead() {
  if (!helper_.joinable()) return;
  stop_ = true;
  helper_.join();
}

bool ReadAhead::start(int descriptor, std::vector<Piece> pieces) {
  if (helper_.joinable()) return false;
  try {
    helper_ = std::thread([this, descriptor, pieces = std::move(pieces)] { readPieces(descriptor, pieces); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void ReadAhead::readPieces(int descriptor, const std::vector<Piece>& pieces) {
  auto tell = [this](std::int64_t value) {
    ready_.store(value, std::memory_order_release);
    ready_.notify_all();
  };
  for (const Piece& piece : pieces) {
    for (std::int64_t done = 0; done < piece.size;) {
      if (stop_) return;
      const std::int64_t step = std::min(StepBytes, piece.size - done);
      for (std::int64_t got = 0; got < step;) {
        const ssize_t n = ::pread(descriptor, memory_ + piece.memoryOffset + done + got,
                                  static_cast<std::size_t>(step - got), static_cast<off_t>(piece.filePos + done + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return tell(-(piece.memoryOffset + done) - 1);
        got += n;
      }
      done += step;
      tell(piece.memoryOffset + done);
    }
  }
}

bool ReadAhead::waitFor(std::int64_t end) {
  if (end <= known_ || !helper_.joinable()) return true;
  for (;;) {
    const std::int64_t ready = ready_.load(std::memory_order_acquire);
    const std::int64_t done = ready >= 0 ? ready : -ready - 1;
    if (done >= end) {
      known_ = done;
      return true;
    }
    if (ready < 0) return false;
    ready_.wait(ready, std::memory_order_acquire);
  }
}
