#pragma once
// Bytes of a large file read by threads of their own, ahead of the load that
// uses them.
//
// A load reads the records of most kinds into one store (RecordStore), in
// the order of the kinds, and makes an object for each record in the same
// order. For a large file, the reading of the records (more than half of
// the file) is as long as the making of the objects: helper threads read
// them into their store a step at a time, each taking the first step no one
// has taken yet and telling when it has read it. The loading thread waits
// only for a step a helper is reading; a step no one has taken yet when it
// needs it (the first, while the helpers start, or any they fall behind on)
// it reads itself. The helpers only read the file into the store (at
// positions, without moving the file's position), in steps the loading
// thread reads only once they have told: the document and its objects stay
// the loading thread's, and the load makes the document a load without
// helpers makes.
//
// Every step goes through a small buffer of its reader's, copied from there
// into the store: the first write of the system to a page of a process costs
// here about as much as the page's first fault, where the process's own
// writes to memory it has used cost nothing more, so the file is read into
// memory the system has written before, and the store is filled by the
// process.
//
// The blocks of the data area are read by the loading thread itself, through
// a small window that stays in memory: a helper reading them ahead needs
// memory as large as the area, new memory that costs more to fill than the
// copy it saves.

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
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
  // The memory is read a step at a time, each reader telling when it has
  // read a step (tests take smaller ones).
  static constexpr std::int64_t StepBytes = 1 << 20;
  // Each reader's buffer, through which it reads its steps.
  static constexpr std::int64_t BufferBytes = 64 << 10;
  // One helper alone copies the records out of the file little faster than
  // the loader makes objects of them.
  static constexpr int Helpers = 2;
  // Parts from this size on are read by helpers (tests change it to
  // compare the two ways of reading).
  static inline std::atomic<std::int64_t> leastBytes{4 << 20};

  explicit ReadAhead(std::uint8_t* memory, std::int64_t stepBytes = StepBytes)
      : memory_(memory), stepBytes_(stepBytes) {}
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  // The helpers, if still reading, stop after their step.
  ~ReadAhead();

  // Starts `helpers` helpers on the open file `descriptor`: they read the
  // pieces, which lie one after the other in the memory from its start.
  // False (and nothing started) when the threads cannot be had.
  bool start(int descriptor, std::vector<Piece> pieces, int helpers = Helpers);
  bool started() const { return started_; }
  // Returns once the first `end` bytes of the memory are read, the steps no
  // helper has taken read here; false when they could not be read (the file
  // ends before them, or the pieces do). Without helpers, true at once.
  // Inline where they are known to be read: a load asks for every record.
  bool waitFor(std::int64_t end) { return end <= knownBytes_ || waitForSteps(end); }

 private:
  // What is known of a step.
  enum StepState : int { Unread = 0, Read = 1, Failed = -1 };

  // Reads step `step` of the memory through `buffer` (BufferBytes).
  bool readStep(std::int64_t step, char* buffer) const;
  bool waitForSteps(std::int64_t end);
  // A helper: reads the first step not taken, through `buffer`, until none
  // is left.
  void readSteps(char* buffer);
  void stopHelpers();

  std::uint8_t* memory_;
  const std::int64_t stepBytes_;
  int descriptor_ = -1;
  std::vector<Piece> pieces_;
  std::int64_t size_ = 0;
  std::int64_t steps_ = 0;
  // The first step no reader has taken.
  std::atomic<std::int64_t> nextStep_{0};
  // A StepState for each step.
  std::unique_ptr<std::atomic<int>[]> states_;
  std::atomic<bool> stop_{false};
  bool started_ = false;
  // The steps the loading thread knows are read, from the first, and the
  // bytes they hold (all, before the helpers start).
  std::int64_t known_ = 0;
  std::int64_t knownBytes_ = std::numeric_limits<std::int64_t>::max();
  // The readers' buffers: the loading thread's, then the helpers'.
  std::vector<std::unique_ptr<char[]>> buffers_;
  std::vector<std::thread> helpers_;
};
