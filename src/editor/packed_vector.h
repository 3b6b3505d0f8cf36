#pragma once
// A vector of plain values for the records that every paragraph holds, a
// hundred thousand of them on a page: its size and capacity are 32-bit, so
// that it takes 16 bytes of the paragraph where std::vector takes 24. The
// values are copied as bytes (trivially copyable), iterators are pointers, and
// it holds fewer than 2^32 values. What it offers is std::vector's, by the
// same names: the paragraph's callers read it as they would a vector.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class PackedVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "the values are moved as bytes");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  PackedVector() = default;
  PackedVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  PackedVector(const PackedVector& other) { assign(other.begin(), other.end()); }
  PackedVector(PackedVector&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  PackedVector& operator=(const PackedVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  PackedVector& operator=(PackedVector&& other) noexcept {
    if (this != &other) {
      std::free(data_);
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
    }
    return *this;
  }
  ~PackedVector() { std::free(data_); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  T& operator[](std::size_t index) { return data_[index]; }
  const T& operator[](std::size_t index) const { return data_[index]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  bool operator==(const PackedVector& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

  void clear() { size_ = 0; }
  void reserve(std::size_t count) {
    if (count > capacity_) reallocate(count);
  }
  // The capacity becomes the size (no memory at all when empty).
  void shrink_to_fit() {
    if (capacity_ > size_) reallocate(size_);
  }

  void push_back(const T& value) {
    const T copy = value;  // the value may be one of ours
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = copy;
  }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    push_back(T{std::forward<Args>(args)...});
    return back();
  }
  void pop_back() { --size_; }
  void resize(std::size_t count, const T& value = T{}) {
    const T copy = value;
    if (count > capacity_) grow(count);
    for (std::size_t i = size_; i < count; ++i) data_[i] = copy;
    size_ = static_cast<std::uint32_t>(count);
  }

  iterator insert(const_iterator at, const T& value) { return insert(at, 1, value); }
  iterator insert(const_iterator at, std::size_t count, const T& value) {
    const std::size_t index = static_cast<std::size_t>(at - data_);
    if (count == 0) return data_ + index;
    const T copy = value;
    if (size_ + count > capacity_) grow(size_ + count);
    T* const place = data_ + index;
    std::memmove(static_cast<void*>(place + count), place, (size_ - index) * sizeof(T));
    std::fill_n(place, count, copy);
    size_ += static_cast<std::uint32_t>(count);
    return place;
  }
  iterator erase(const_iterator at) { return erase(at, at + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    T* const place = data_ + (first - data_);
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (count == 0) return place;
    std::memmove(static_cast<void*>(place), last, static_cast<std::size_t>(end() - last) * sizeof(T));
    size_ -= static_cast<std::uint32_t>(count);
    return place;
  }

 private:
  template <typename Iterator>
  void assign(Iterator first, Iterator last) {
    const auto count = static_cast<std::size_t>(std::distance(first, last));
    size_ = 0;
    if (count > capacity_) reallocate(count);
    std::copy(first, last, data_);
    size_ = static_cast<std::uint32_t>(count);
  }
  // Room for at least `count`, doubling as std::vector does.
  void grow(std::size_t count) { reallocate(std::max<std::size_t>({count, std::size_t{capacity_} * 2, 4})); }
  // The values move to a block of the new capacity, as std::vector moves
  // them. Not realloc: it grows a block where it lies and keeps it whole when
  // it shrinks a little, and a paragraph read a character at a time would
  // hold the difference.
  void reallocate(std::size_t count) {
    T* memory = nullptr;
    if (count > 0) {
      memory = static_cast<T*>(std::malloc(count * sizeof(T)));
      if (!memory) throw std::bad_alloc();
      if (size_ > 0) std::memcpy(static_cast<void*>(memory), data_, std::min<std::size_t>(size_, count) * sizeof(T));
    }
    std::free(data_);
    data_ = memory;
    capacity_ = static_cast<std::uint32_t>(count);
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};
