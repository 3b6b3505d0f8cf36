#include "document/read_ahead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

ReadAhead::~ReadAhead() { stopHelpers(); }

void ReadAhead::stopHelpers() {
  stop_ = true;
  for (std::thread& helper : helpers_) {
    if (helper.joinable()) helper.join();
  }
  helpers_.clear();
}

bool ReadAhead::start(int descriptor, std::vector<Piece> pieces, int helpers) {
  if (started_) return false;
  descriptor_ = descriptor;
  pieces_ = std::move(pieces);
  size_ = 0;
  for (const Piece& piece : pieces_) size_ = std::max(size_, piece.memoryOffset + piece.size);
  steps_ = (size_ + stepBytes_ - 1) / stepBytes_;
  states_ = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(steps_));
  try {
    // The buffers are made here, where the load's memory comes from: a
    // helper's own would be new memory for the first load of a process.
    buffers_.resize(static_cast<std::size_t>(helpers) + 1);
    for (auto& buffer : buffers_) buffer.reset(new char[BufferBytes]);
    helpers_.reserve(static_cast<std::size_t>(helpers));
    for (int h = 0; h < helpers; ++h) helpers_.emplace_back([this, h] { readSteps(buffers_[static_cast<std::size_t>(h) + 1].get()); });
  } catch (const std::exception&) {
    // All the helpers or none.
    stopHelpers();
    return false;
  }
  started_ = true;
  knownBytes_ = 0;
  return true;
}

bool ReadAhead::readStep(std::int64_t step, char* buffer) const {
  const std::int64_t from = step * stepBytes_;
  const std::int64_t to = std::min(from + stepBytes_, size_);
  for (const Piece& piece : pieces_) {
    const std::int64_t start = std::max(from, piece.memoryOffset);
    const std::int64_t end = std::min(to, piece.memoryOffset + piece.size);
    for (std::int64_t at = start; at < end;) {
      const std::int64_t wanted = std::min(end - at, BufferBytes);
      const ssize_t n = ::pread(descriptor_, buffer, static_cast<std::size_t>(wanted),
                                static_cast<off_t>(piece.filePos + (at - piece.memoryOffset)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      std::memcpy(memory_ + at, buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }
  return true;
}

void ReadAhead::readSteps(char* buffer) {
  while (!stop_.load(std::memory_order_relaxed)) {
    const std::int64_t step = nextStep_.fetch_add(1, std::memory_order_relaxed);
    if (step >= steps_) return;
    const bool read = readStep(step, buffer);
    states_[step].store(read ? Read : Failed, std::memory_order_release);
    states_[step].notify_all();
    if (!read) return;
  }
}

bool ReadAhead::waitForSteps(std::int64_t end) {
  if (!started_) return true;
  // Bytes past the pieces are never read.
  if (end > size_) return false;
  // The steps up to the one that holds the last byte asked for, in order:
  // every step before the one looked at has been taken, so that step is
  // either the first no one has taken, taken here, or a helper's.
  const std::int64_t lastStep = (end - 1) / stepBytes_;
  for (; known_ <= lastStep; ++known_) {
    std::atomic<int>& state = states_[known_];
    std::int64_t untaken = known_;
    if (nextStep_.compare_exchange_strong(untaken, known_ + 1, std::memory_order_relaxed)) {
      const bool read = readStep(known_, buffers_.front().get());
      state.store(read ? Read : Failed, std::memory_order_relaxed);
      if (!read) return false;
      continue;
    }
    for (int seen = state.load(std::memory_order_acquire); seen != Read;
         seen = state.load(std::memory_order_acquire)) {
      if (seen == Failed) return false;
      state.wait(seen, std::memory_order_acquire);
    }
  }
  knownBytes_ = std::min(known_ * stepBytes_, size_);
  return true;
}
