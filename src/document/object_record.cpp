/*
 * Keeps each record as a short stored prefix plus one tail value, and makes reads and writes act
 * as if all Size bytes were there. Reads past the prefix are answered from the tail, while
 * operations that need a different stored length build the new bytes from the old ones and then
 * swap them in through takeBytes. Those bytes are either an array the record owns or a slice of a
 * reference-counted RecordStore, and dropBytes gives back whichever it is.
 */
#include "document/object_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

namespace {

// What a string past the stored part reads, for the two tail values records
// have (a view must point at bytes that stay).
constexpr std::array<std::uint8_t, ObjectRecord::Size> ZeroTail{};
const std::array<std::uint8_t, ObjectRecord::Size>& ffTail() {
  static const std::array<std::uint8_t, ObjectRecord::Size> bytes = [] {
    std::array<std::uint8_t, ObjectRecord::Size> b{};
    b.fill(0xFF);
    return b;
  }();
  return bytes;
}

// Bytes of a record's own (left as they are); none for no bytes.
std::uint8_t* ownBytes(int size) { return size > 0 ? new std::uint8_t[static_cast<std::size_t>(size)] : nullptr; }

std::uint8_t* copiedBytes(const std::uint8_t* from, int size) {
  std::uint8_t* bytes = ownBytes(size);
  if (bytes) std::memcpy(bytes, from, static_cast<std::size_t>(size));
  return bytes;
}

} // namespace

// A document holds a record for every object: one in a store takes no more
// room than one with bytes of its own.
static_assert(sizeof(ObjectRecord) <= 2 * sizeof(void*));

// One allocation holds the RecordStore followed directly by its bytes, which is where bytes() and
// holding() look for them. A negative size counts as 0. The holder count starts at 1, and that
// hold belongs to the returned Held.
RecordStore::Held RecordStore::make(std::int64_t size) {
  void* memory = ::operator new(sizeof(RecordStore) + static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  return Held(new (memory) RecordStore);
}

void RecordStore::release() {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last holder. The
  // memory came from plain operator new, hence the explicit destructor call and matching operator
  // delete.
  if (holders_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  this->~RecordStore();
  ::operator delete(static_cast<void*>(this));
}

ObjectRecord::ObjectRecord(const ObjectRecord& other)
    : bytes_(copiedBytes(other.bytes_, other.size_)), size_(other.size_), tail_(other.tail_) {}

ObjectRecord& ObjectRecord::operator=(const ObjectRecord& other) {
  if (this == &other) return *this;
  if (size_ == other.size_ && size_ > 0) {
    std::memcpy(bytes_, other.bytes_, size_);
  } else {
    takeBytes(copiedBytes(other.bytes_, other.size_), other.size_);
  }
  tail_ = other.tail_;
  return *this;
}

// The new bytes must be complete before this call, since the old ones may be freed here.
void ObjectRecord::takeBytes(std::uint8_t* bytes, int size) const {
  dropBytes();
  bytes_ = bytes;
  size_ = static_cast<std::uint16_t>(size);
}

// Leaves size_ as it was, so a caller must set it along with the new bytes.
void ObjectRecord::dropBytes() const {
  if (inStore_) {
    RecordStore::holding(bytes_, storeOffset_)->release();
    inStore_ = false;
    storeOffset_ = 0;
  } else {
    delete[] bytes_;
  }
  bytes_ = nullptr;
}

void ObjectRecord::pointInto(RecordStore& store, std::uint8_t* bytes, int stored, std::uint8_t tail) {
  stored = std::clamp(stored, 0, Size);
  const std::ptrdiff_t offset = bytes - store.bytes();
  if (offset < 0 || offset > std::numeric_limits<std::uint32_t>::max()) {
    takeBytes(copiedBytes(bytes, stored), stored);
  } else {
    // The new hold comes before the old one is dropped, so a record already pointing into this
    // store cannot free it in between.
    store.hold();
    dropBytes();
    bytes_ = bytes;
    storeOffset_ = static_cast<std::uint32_t>(offset);
    inStore_ = true;
    size_ = static_cast<std::uint16_t>(stored);
  }
  tail_ = tail;
}

// Handles a number that straddles the end of the stored part: with 11 bytes stored, byte 10
// holding 0x34 and a tail of 0xFF, offset 10 reads 0xFF34.
std::uint16_t ObjectRecord::u16PastStored(int offset) const {
  if (!fits(offset, 2)) return 0;
  return static_cast<std::uint16_t>(at(offset) | (at(offset + 1) << 8));
}

std::int32_t ObjectRecord::i32PastStored(int offset) const {
  if (!fits(offset, 4)) return 0;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at(offset + i);
  return static_cast<std::int32_t>(v);
}

void ObjectRecord::fill(std::uint8_t value) {
  if (size_ > 0) std::memset(bytes_, value, size_);
  tail_ = value;
}

void ObjectRecord::fill(int offset, int count, std::uint8_t value) {
  if (std::uint8_t* p = writable(offset, count)) std::memset(p, value, static_cast<std::size_t>(count));
}

void ObjectRecord::reset(int stored, std::uint8_t value) {
  stored = std::clamp(stored, 0, Size);
  if (stored != size_) takeBytes(ownBytes(stored), stored);
  fill(value);
}

void ObjectRecord::setTail(int at, std::uint8_t value) {
  at = std::clamp(at, 0, Size);
  if (at != size_) {
    std::uint8_t* bytes = ownBytes(at);
    // Copied while the old size and tail still apply: growing from 10 to 12 bytes stores the old
    // tail value in bytes 10 and 11.
    if (bytes) copyOut(0, at, bytes);
    takeBytes(bytes, at);
  }
  tail_ = value;
}

void ObjectRecord::shrinkTo(int keep) {
  keep = std::clamp(keep, 0, Size);
  if (keep >= size_) return;
  const std::uint8_t value = at(keep);
  for (int i = keep + 1; i < size_; ++i) {
    if (bytes_[static_cast<std::size_t>(i)] != value) return;
  }
  // The old tail counts only while some bytes lie past the stored part; a whole record shows none
  // of it.
  if (size_ < Size && tail_ != value) return;
  setTail(keep, value);
}

bool ObjectRecord::copyOut(int offset, int count, std::uint8_t* out) const {
  if (!fits(offset, count)) return false;
  // With 10 bytes stored, offset 8 and count 5 give 2 stored bytes and 3 tail bytes; an offset
  // past the stored part gives 0.
  const int fromStored = std::clamp(size_ - offset, 0, count);
  if (fromStored > 0) std::memcpy(out, bytes_ + offset, static_cast<std::size_t>(fromStored));
  if (count > fromStored) std::memset(out + fromStored, tail_, static_cast<std::size_t>(count - fromStored));
  return true;
}

std::string_view ObjectRecord::view(int offset, int capacity) const {
  if (!fits(offset, 1)) return {};
  int len = at(offset);
  if (len > capacity) len = capacity;
  if (offset + 1 + len > Size) len = Size - offset - 1;
  if (len <= 0) return {};
  const std::uint8_t* chars = nullptr;
  if (offset + 1 + len <= size_) {
    chars = bytes_ + offset + 1;
  } else if (offset + 1 >= size_ && (tail_ == 0 || tail_ == 0xFF)) {
    chars = (tail_ == 0 ? ZeroTail.data() : ffTail().data()) + offset + 1;
  } else {
    // The characters straddle the stored end or the tail has no shared array, so they need real
    // bytes. This replaces the buffer, so earlier pointers into it may no longer hold.
    makeWhole();
    chars = bytes_ + offset + 1;
  }
  return std::string_view(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(len));
}

void ObjectRecord::setStr(int offset, int capacity, std::string_view value) {
  if (!fits(offset, 1)) return;
  std::size_t len = value.size();
  if (len > static_cast<std::size_t>(capacity)) len = static_cast<std::size_t>(capacity);
  if (len > 255) len = 255;
  if (offset + 1 + static_cast<int>(len) > Size) len = static_cast<std::size_t>(Size - offset - 1);
  std::uint8_t* p = writable(offset, 1 + static_cast<int>(len));
  if (!p) return;
  p[0] = static_cast<std::uint8_t>(len);
  if (len > 0) std::memcpy(p + 1, value.data(), len);
}

void ObjectRecord::makeWhole() const {
  if (size_ == Size) return;
  std::uint8_t* bytes = ownBytes(Size);
  copyOut(0, Size, bytes);
  takeBytes(bytes, Size);
}

const std::uint8_t* ObjectRecord::data() const {
  makeWhole();
  return bytes_;
}

std::uint8_t* ObjectRecord::data() {
  makeWhole();
  return bytes_;
}

// Compares what the records read as, so a short record equals a whole one with the same contents.
bool ObjectRecord::operator==(const ObjectRecord& other) const {
  for (int i = 0; i < Size; ++i) {
    if (at(i) != other.at(i)) return false;
  }
  return true;
}
