#include "document/read_ahead.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <unistd.h>
#include <utility>

ReadAhead::~ReadAhead() { stopHelpers(); }

void ReadAhead::stopHelpers() {
  stop_ = true;
  for (std::thread& helper : helpers_) {
    if (helper.joinable()) helper.join();
  }
}

bool ReadAhead::start(int descriptor, std::vector<Piece> pieces) {
  if (started_) return false;
  pieces_ = std::move(pieces);
  size_ = 0;
  for (const Piece& piece : pieces_) size_ = std::max(size_, piece.memoryOffset + piece.size);
  try {
    for (int h = 0; h < Helpers; ++h) helpers_[h] = std::thread([this, h, descriptor] { readSteps(h, descriptor); });
  } catch (const std::system_error&) {
    // All the helpers or none.
    stopHelpers();
    return false;
  }
  started_ = true;
  return true;
}

void ReadAhead::readSteps(int helper, int descriptor) {
  std::atomic<std::int64_t>& ready = ready_[helper];
  auto tell = [&ready](std::int64_t value) {
    ready.store(value, std::memory_order_release);
    ready.notify_all();
  };
  std::int64_t stepsRead = 0;
  std::size_t first = 0;  // the first piece that may hold the step
  for (std::int64_t from = helper * StepBytes; from < size_; from += Helpers * StepBytes) {
    if (stop_) return;
    const std::int64_t to = std::min(from + StepBytes, size_);
    while (first < pieces_.size() && pieces_[first].memoryOffset + pieces_[first].size <= from) ++first;
    for (std::size_t i = first; i < pieces_.size() && pieces_[i].memoryOffset < to; ++i) {
      const Piece& piece = pieces_[i];
      const std::int64_t start = std::max(from, piece.memoryOffset);
      const std::int64_t end = std::min(to, piece.memoryOffset + piece.size);
      for (std::int64_t at = start; at < end;) {
        const ssize_t n = ::pread(descriptor, memory_ + at, static_cast<std::size_t>(end - at),
                                  static_cast<off_t>(piece.filePos + (at - piece.memoryOffset)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return tell(-stepsRead - 1);
        at += n;
      }
    }
    tell(++stepsRead);
  }
}

bool ReadAhead::waitFor(std::int64_t end) {
  if (end <= known_ || !started_) return true;
  // Bytes past the pieces are never read.
  if (end > size_) return false;
  // The steps up to the one that holds the last byte asked for.
  const std::int64_t lastStep = (end - 1) / StepBytes;
  std::int64_t firstUnread = std::numeric_limits<std::int64_t>::max();
  for (int h = 0; h < Helpers; ++h) {
    const std::int64_t needed = lastStep >= h ? (lastStep - h) / Helpers + 1 : 0;
    for (;;) {
      const std::int64_t ready = ready_[h].load(std::memory_order_acquire);
      const std::int64_t done = ready >= 0 ? ready : -ready - 1;
      if (done >= needed) {
        firstUnread = std::min(firstUnread, h + done * Helpers);
        break;
      }
      if (ready < 0) return false;
      ready_[h].wait(ready, std::memory_order_acquire);
    }
  }
  // The memory is read up to the first step a helper has not read.
  known_ = std::min(firstUnread * StepBytes, size_);
  return true;
}
