#pragma once
// Parts of a large file read by a thread of their own, ahead of the load
// that uses them.
//
// A load reads the records of most kinds into one store (RecordStore), in
// the order of the kinds, and makes an object for each record in the same
// order, reading its blocks from the data area, which a save writes in the
// same order too. For a large file, the reading of the file is as long as
// the making of the objects: one helper thread reads the records into their
// store, another the data area into memory, each a step at a time, telling
// how far it has come; the loading thread waits only for bytes a helper has
// not reached yet. A helper only reads the file into its memory (at
// positions, without moving the file's position), which the loading thread
// reads only below what the helper has told: the document and its objects
// stay the loading thread's, and the load makes the document a load without
// helpers makes.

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
