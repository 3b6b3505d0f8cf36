#pragma once
// Part of a large file read by a thread of its own, ahead of the load that
// uses it.
//
// A load reads the records of most kinds into one store (RecordStore), in
// the order of the kinds, and makes an object for each record in the same
// order. For a large file, the reading of the records (more than half of
// the file) is as long as the making of the objects: helper threads read
// them into their store a step at a time, taking the steps in turn, each
// telling how far it has come; the loading thread waits only for bytes the
// helpers have not reached yet. The helpers only read the file into the
// store (at positions, without moving the file's position), which the
// loading thread reads only below what they have told: the document and its
// objects stay the loading thread's, and the load makes the document a load
// without helpers makes.
//
// The blocks of the data area are read by the loading thread itself, through
// a small window that stays in memory: a helper reading them ahead needs
// memory as large as the area, new memory that costs more to fill than the
// copy it saves.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class ReadAhead {
 public:
  // Bytes of the file read into the memory at one position of it.
  struct Piece {
    std::int64_t filePos = 0;
    std::int64_t memoryOffset = 0;
    std::int64_t size = 0;
  };
  // The memory is read a step at a time, each helper telling how far it has
  // come after each of its steps.
  static constexpr std::int64_t StepBytes = 1 << 20;
  // The helpers take the steps in turn: one helper alone copies the records
  // out of the file little faster than the loader makes objects of them.
  static constexpr int Helpers = 2;
  // Parts from this size on are read by helpers (tests change it to
  // compare the two ways of reading).
  static inline std::atomic<std::int64_t> leastBytes{4 << 20};

  explicit ReadAhead(std::uint8_t* memory) : memory_(memory) {}
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  // The helpers, if still reading, stop after their step.
  ~ReadAhead();

  // Starts the helpers on the open file `descriptor`: they read the pieces,
  // which lie one after the other in the memory from its start. False (and
  // nothing started) when the threads cannot be had.
  bool start(int descriptor, std::vector<Piece> pieces);
  bool started() const { return started_; }
  // Waits until the first `end` bytes of the memory are read; false when the
  // helpers could not read them (the file ends before them, or the pieces
  // do). Without helpers, true at once.
  bool waitFor(std::int64_t end);

 private:
  // Helper `helper` reads steps helper, helper + Helpers, ...
  void readSteps(int helper, int descriptor);
  void stopHelpers();

  std::uint8_t* memory_;
  std::vector<Piece> pieces_;
  std::int64_t size_ = 0;
  // For each helper, the steps it has read so far (n); -(n + 1) once the
  // read of its next step failed.
  std::atomic<std::int64_t> ready_[Helpers] = {};
  std::atomic<bool> stop_{false};
  bool started_ = false;
  // What the loading thread knows is ready, without asking again.
  std::int64_t known_ = 0;
  std::thread helpers_[Helpers];
};
