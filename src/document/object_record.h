#pragma once
// The fixed record of a document object: RecordMemorySize bytes read and
// written field by field, little-endian, as FixedBytes reads its block.
//
// Only the bytes a kind uses are kept: the stored part (the kind's record
// size, given when the record is reset or read) and one tail value that every
// byte past it holds (0xFF after a reset or a read, 0 for a record never
// reset). A field past the stored part reads as those tail bytes, exactly as
// it read when every record kept all its bytes; the first write there (or a
// look at the bytes through data()) makes the record whole. A document of
// many small objects (links, markers) so keeps a few dozen bytes for each
// record instead of 668.
//
// A record read by a load points into the records of that load, read from
// the file in one piece (RecordStore), instead of holding bytes of its own:
// a load of many objects then makes one allocation for all their records
// rather than one each. The record keeps the store alive while it points
// into it; the first change that needs other bytes (a record made whole, cut
// or given another size) gives it bytes of its own.

#include "document/object_kinds.h"
#include "foundation/little_endian.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// The records of one load, read from the file in one piece: held by the
// load while it reads, and by every record that points into it.
class RecordStore {
 public:
  struct Release {
    void operator()(RecordStore* store) const { store->release(); }
  };
  using Held = std::unique_ptr<RecordStore, Release>;

  // A store of `size` bytes (left as they are), held by the caller.
  static Held make(std::int64_t size);
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(this + 1); }
  // The store whose bytes() lie `offset` bytes before `bytes`.
  static RecordStore* holding(std::uint8_t* bytes, std::uint32_t offset) {
    return reinterpret_cast<RecordStore*>(bytes - offset) - 1;
  }
  void hold() {
    if (heldAhead_ > 0) {
      --heldAhead_;
      return;
    }
    holders_.fetch_add(1, std::memory_order_relaxed);
  }
  void release();
  // The load that fills the store takes the holds of the records it is about
  // to point into it at once, and lets go of those it did not use when it
  // ends: only that thread points records into the store meanwhile.
  void holdAhead(std::int64_t count) {
    holders_.fetch_add(count, std::memory_order_relaxed);
    heldAhead_ += count;
  }
  void dropHoldsAhead() { holders_.fetch_sub(std::exchange(heldAhead_, 0), std::memory_order_relaxed); }

 private:
  RecordStore() = default;
  std::atomic<std::int64_t> holders_{1};
  std::int64_t heldAhead_ = 0;
};

class ObjectRecord {
 public:
  static constexpr int Size = RecordMemorySize;

  // Reads as Size bytes of 0.
  ObjectRecord() = default;
  ObjectRecord(const ObjectRecord& other);
  ObjectRecord& operator=(const ObjectRecord& other);
  // A record moved from reads as a new one.
  ObjectRecord(ObjectRecord&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)),
        storeOffset_(std::exchange(other.storeOffset_, 0)),
        size_(std::exchange(other.size_, 0)),
        tail_(std::exchange(other.tail_, 0)),
        inStore_(std::exchange(other.inStore_, false)) {}
  ObjectRecord& operator=(ObjectRecord&& other) noexcept {
    if (this == &other) return *this;
    dropBytes();
    bytes_ = std::exchange(other.bytes_, nullptr);
    storeOffset_ = std::exchange(other.storeOffset_, 0);
    size_ = std::exchange(other.size_, 0);
    tail_ = std::exchange(other.tail_, 0);
    inStore_ = std::exchange(other.inStore_, false);
    return *this;
  }
  ~ObjectRecord() { dropBytes(); }

  // Every byte becomes `value`; the record keeps the bytes it stores.
  void fill(std::uint8_t value);
  void fill(int offset, int count, std::uint8_t value);
  // Every byte becomes `value`, and the record stores the first `stored`
  // bytes (the rest are its tail).
  void reset(int stored, std::uint8_t value);
  // The bytes from `at` on become `value`; the first `at` keep what they hold
  // and are what the record stores.
  void setTail(int at, std::uint8_t value);
  // Stores only the first `keep` bytes when the bytes past them are all
  // alike (they become the tail).
  void shrinkTo(int keep);
  // The record stores the `stored` bytes at `bytes`, which lie in `store`
  // and stay there (copied into bytes of its own when they lie too far into
  // it), and every byte past them reads as `tail`.
  void pointInto(RecordStore& store, std::uint8_t* bytes, int stored, std::uint8_t tail);
  // The bytes the record stores (the rest read as its tail value).
  int storedSize() const { return size_; }
  std::uint8_t tailValue() const { return tail_; }
  std::uint8_t* storedBytes() { return bytes_; }
  // Copies `count` bytes from `offset` (tail bytes included); false when they
  // do not lie inside the record.
  bool copyOut(int offset, int count, std::uint8_t* out) const;

  std::uint8_t u8(int offset) const { return fits(offset, 1) ? at(offset) : 0; }
  void setU8(int offset, std::uint8_t v) {
    if (std::uint8_t* p = writable(offset, 1)) *p = v;
  }
  std::int16_t i16(int offset) const { return static_cast<std::int16_t>(u16(offset)); }
  std::uint16_t u16(int offset) const {
    if (offset >= 0 && offset + 2 <= size_) return le::load16(bytes_ + offset);
    return u16PastStored(offset);
  }
  void setI16(int offset, std::int16_t v) { setU16(offset, static_cast<std::uint16_t>(v)); }
  void setU16(int offset, std::uint16_t v) {
    if (std::uint8_t* p = writable(offset, 2)) le::store16(p, v);
  }
  std::int32_t i32(int offset) const {
    if (offset >= 0 && offset + 4 <= size_) return static_cast<std::int32_t>(le::load32(bytes_ + offset));
    return i32PastStored(offset);
  }
  void setI32(int offset, std::int32_t value) {
    if (std::uint8_t* p = writable(offset, 4)) le::store32(p, static_cast<std::uint32_t>(value));
  }

  // string[capacity]: the length byte (never taken beyond the capacity nor the
  // end of the record) and that many characters.
  std::string str(int offset, int capacity) const { return std::string(view(offset, capacity)); }
  std::string_view view(int offset, int capacity) const;
  // The same field as a text to show: empty when its length byte passes the
  // capacity, which no write ever stores (a field never written keeps the
  // 0xFF of the empty record), and when it holds nothing but 0xFF bytes (a
  // picture placed before it took its name as a text copied such a field
  // whole, and documents saved then keep it).
  std::string text(int offset, int capacity) const {
    if (fits(offset, 1) && at(offset) > capacity) return {};
    std::string value = str(offset, capacity);
    if (value.find_first_not_of('\xFF') == std::string::npos) value.clear();
    return value;
  }
  // Stores at most capacity characters; the bytes after them keep what they held.
  void setStr(int offset, int capacity, std::string_view value);

  // All Size bytes, made whole first: a pointer holds until the record is
  // next reset, filled whole or assigned.
  const std::uint8_t* data() const;
  std::uint8_t* data();
  bool operator==(const ObjectRecord& other) const;

 private:
  static constexpr bool fits(int offset, int count) { return offset >= 0 && count >= 0 && offset + count <= Size; }
  std::uint8_t at(int offset) const { return offset < size_ ? bytes_[static_cast<std::size_t>(offset)] : tail_; }
  std::uint8_t* writable(int offset, int count) {
    if (!fits(offset, count)) return nullptr;
    if (offset + count > size_) makeWhole();
    return bytes_ + offset;
  }
  // The numbers that do not lie within the stored bytes (out of the way of
  // the inline look at the stored ones).
  std::uint16_t u16PastStored(int offset) const;
  std::int32_t i32PastStored(int offset) const;
  // Stores all Size bytes (a const look through data() or view() may ask it).
  void makeWhole() const;
  // The record stores `bytes` (its own, or none) of `size` bytes from now on.
  void takeBytes(std::uint8_t* bytes, int size) const;
  // Lets go of the bytes the record stores.
  void dropBytes() const;

  // Bytes of its own, or storeOffset_ bytes into a store's bytes when
  // inStore_ (the store found from them: a record takes no more room than
  // one of its own bytes).
  mutable std::uint8_t* bytes_ = nullptr;
  mutable std::uint32_t storeOffset_ = 0;
  mutable std::uint16_t size_ = 0;
  std::uint8_t tail_ = 0;
  mutable bool inStore_ = false;
};
