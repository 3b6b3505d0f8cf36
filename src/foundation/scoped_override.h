#pragma once
// Gives a process-wide slot a value for as long as it lives and puts the value
// it had back when it goes, also when an exception leaves the scope. Scopes
// nest: each gives back what it found. The one way the program and its tests
// change such a slot for a while.

#include <utility>

template <class T>
class ScopedOverride {
 public:
  ScopedOverride(T& slot, T value) : slot_(slot), saved_(std::exchange(slot, std::move(value))) {}
  ~ScopedOverride() { slot_ = std::move(saved_); }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 private:
  T& slot_;
  T saved_;
};
