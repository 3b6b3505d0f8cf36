#pragma once
// Pieces of a file written at their places on one thread of their own while
// the caller fills the next piece: two buffers take turns, one filled while
// the other goes to the file. A saved document's front (header, kind table,
// records) and its data area each go to the file this way.
//
// The thread is started with the first piece sent and lives until the writer
// goes: the writer waits for the piece on its way when it goes, whatever way
// the caller leaves. Each piece written has its writing to the disk started
// at once (startWriteBack), so that the sync before the file is committed
// finds little left to write.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// The disk starts writing the size bytes at `from`, just written to the file
// open as `descriptor`. Only a hint: the sync reports whatever fails.
void startWriteBack(int descriptor, std::int64_t from, std::int64_t size);

class PieceWriter {
 public:
  static constexpr std::int64_t PieceBytes = 1 << 20;

  explicit PieceWriter(int descriptor);
  ~PieceWriter();
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  // The buffer being filled, of PieceBytes bytes.
  char* filling() { return buffers_[current_].get(); }
  // The first `size` bytes of the buffer being filled go to the file at `at`,
  // on the thread; the other buffer is filled next, once the piece it held
  // is written. False when a piece sent before did not go whole (or the
  // thread could not be started): nothing more is sent then.
  bool send(std::int64_t at, std::int64_t size);
  // Every piece sent is in the file; false when one did not go whole.
  bool finish();

 private:
  void run();
  // Waits for the piece on its way; false when a piece did not go whole.
  bool waitIdle(std::unique_lock<std::mutex>& lock);

  const int descriptor_;
  std::unique_ptr<char[]> buffers_[2];
  int current_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  // The piece on its way (null: none), and whether one did not go whole.
  const char* pending_ = nullptr;
  std::int64_t pendingSize_ = 0;
  std::int64_t pendingAt_ = 0;
  bool failed_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// The front of a file being saved (header, kind table, area size, records),
// made in memory a piece at a time and written at its place by a PieceWriter,
// beside the data blocks that go through the DataAreaWriter: each object is
// visited once, its record made as soon as its blocks are placed.
class FrontWriter {
 public:
  explicit FrontWriter(int descriptor) : pieces_(descriptor) {}
  // Room for `size` bytes (at most a piece) at the end of the front, to be
  // filled at once; nullptr when a piece written before did not go whole.
  char* room(std::int64_t size) {
    if (used_ + size > PieceWriter::PieceBytes && !send()) return nullptr;
    char* at = pieces_.filling() + used_;
    used_ += size;
    return at;
  }
  // Everything made is in the file; false when a piece did not go whole.
  bool finish() { return send() && pieces_.finish(); }
  // Where the front made so far ends in the file.
  std::int64_t end() const { return sent_ + used_; }

 private:
  bool send() {
    if (!pieces_.send(sent_, used_)) return false;
    sent_ += used_;
    used_ = 0;
    return true;
  }

  PieceWriter pieces_;
  std::int64_t sent_ = 0;
  std::int64_t used_ = 0;
};
