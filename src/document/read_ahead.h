#pragma once
// Part of a large file read by a thread of its own, ahead of the load that
// uses it.
//
// A load reads the records of most kinds into one store (RecordStore), in
// the order of the kinds, and makes an object for each record in the same
// order. For a large file, the reading of the records (more than half of
// the file) is as long as the making of the objects: a helper thread reads
// them into their store a step at a time, telling how far it has come; the
// loading thread waits only for bytes the helper has not reached yet. The
// helper only reads the file into the store (at positions, without moving
// the file's position), which the loading thread reads only below what the
// helper has told: the document and its objects stay the loading thread's,
// and the load makes the document a load without the helper makes.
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
  // The helper reads this much before it tells how far it has come.
  static constexpr std::int64_t StepBytes = 1 << 20;
  // Parts from this size on are read by a helper (tests change it to
  // compare the two ways of reading).
  static inline std::atomic<std::int64_t> leastBytes{4 << 20};

  explicit ReadAhead(std::uint8_t* memory) : memory_(memory) {}
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  // The helper, if still reading, stops after its step.
  ~ReadAhead();

  // Starts the helper on the open file `descriptor`: it reads the pieces,
  // which lie one after the other in the memory from its start. False (and
  // nothing started) when no thread can be had.
  bool start(int descriptor, std::vector<Piece> pieces);
  bool started() const { return helper_.joinable(); }
  // Waits until the first `end` bytes of the memory are read; false when the
  // helper could not read them (the file ends before them). Without a
  // helper, true at once.
  bool waitFor(std::int64_t end);

 private:
  void readPieces(int descriptor, const std::vector<Piece>& pieces);

  std::uint8_t* memory_;
  // The bytes of the memory read so far, from its start (n); -(n + 1) once
  // a read failed after n bytes.
  std::atomic<std::int64_t> ready_{0};
  std::atomic<bool> stop_{false};
  // What the loading thread knows is ready, without asking again.
  std::int64_t known_ = 0;
  std::thread helper_;
};
