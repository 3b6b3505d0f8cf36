#pragma once
// The records of a large load read by a thread of their own, ahead of the
// objects made from them.
//
// A load reads the records of most kinds into one store (RecordStore), in
// the order of the kinds, and makes an object for each record in the same
// order. For a large file the reading of the records, more than half of the
// file, is as long as the making of the objects: a helper thread reads the
// store a step at a time, and tells how far it has come; the loading thread
// waits only for records the helper has not reached yet. The helper only
// reads the file into the store (at positions, without moving the file's
// position), which the loading thread leaves alone past what the helper has
// told: the document and the objects stay the loading thread's, and the load
// makes the document a load without the helper makes.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class RecordReadAhead {
 public:
  // Bytes of the file read into the store at one position of it.
  struct Piece {
    std::int64_t filePos = 0;
    std::int64_t storeOffset = 0;
    std::int64_t size = 0;
  };
  // The helper reads this much before it tells how far it has come.
  static constexpr std::int64_t StepBytes = 1 << 20;
  // Stores from this size on are read by a helper (tests change it to
  // compare the two ways of reading).
  static inline std::atomic<std::int64_t> leastBytes{4 << 20};

  explicit RecordReadAhead(std::uint8_t* store) : store_(store) {}
  RecordReadAhead(const RecordReadAhead&) = delete;
  RecordReadAhead& operator=(const RecordReadAhead&) = delete;
  // The helper, if still reading, stops after its step.
  ~RecordReadAhead();

  // Starts the helper on the open file `descriptor`: it reads the pieces,
  // which lie one after the other in the store from its start. False (and
  // nothing started) when no thread can be had.
  bool start(int descriptor, std::vector<Piece> pieces);
  bool started() const { return helper_.joinable(); }
  // Waits until the first storeEnd bytes of the store are read; false when
  // the helper could not read them. Without a helper, true at once.
  bool waitFor(std::int64_t storeEnd);

 private:
  void readPieces(int descriptor, const std::vector<Piece>& pieces);

  std::uint8_t* store_;
  // The bytes of the store read so far, from its start; -1: a read failed.
  std::atomic<std::int64_t> ready_{0};
  std::atomic<bool> stop_{false};
  // What the loading thread knows is ready, without asking again.
  std::int64_t known_ = 0;
  std::thread helper_;
};
