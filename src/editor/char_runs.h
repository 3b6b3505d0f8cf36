#pragma once
// Facts of a paragraph's character records that most records share, kept only
// where they change. Records are numbered from 0; the containers know nothing
// of how many there are but what the caller tells them.
//
// CharRuns: a value that holds over runs of records (a link, a font's height
// and ascent). Stored as the sorted places where the value changes: record i
// has the value of the last change at or before i, or Default before the
// first. No change repeats the value before it, and none lies at or past the
// record count.
//
// CharPoints: a value that only some records have (the run font that starts
// at a character, an embedded object, an extent too large for a byte). Stored
// as sorted (record, value) pairs; a record without a pair has none.
//
// Inserting records moves the later ones up and erasing records moves them
// down, exactly as in an array of records.

#include "editor/packed_vector.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

template <typename T, T Default>
class CharRuns {
 public:
  struct Change {
    std::int32_t start;
    T value;
  };

  T at(int index) const {
    const auto it = after(index);
    return it == changes_.begin() ? Default : std::prev(it)->value;
  }

  // The run of equal values that holds a record: its first record and the
  // first record after it, within 0..count.
  void runAt(int index, int count, int& first, int& next) const {
    const auto it = after(index);
    first = it == changes_.begin() ? 0 : std::prev(it)->start;
    next = it == changes_.end() ? count : std::min<int>(it->start, count);
  }

  // Records first..next-1 (of count) take the value; the others keep theirs.
  void assign(int first, int next, T value, int count) {
    next = std::min(next, count);
    if (first < 0 || first >= next) return;
    if (next == count) {
      assignFrom(first, value);
      return;
    }
    // The record at next keeps its value.
    const T following = at(next);
    auto lo = before(first);
    const auto hi = after(next);
    lo = changes_.erase(lo, hi);
    const T previous = lo == changes_.begin() ? Default : std::prev(lo)->value;
    if (!(following == value)) lo = changes_.insert(lo, {next, following});
    if (!(value == previous)) changes_.insert(lo, {first, value});
  }

  // The records from first on take the value, whatever their number: what
  // reading does, record by record, at a constant cost.
  void assignFrom(int first, T value) {
    while (!changes_.empty() && changes_.back().start > first) changes_.pop_back();
    if (!changes_.empty() && changes_.back().start == first) {
      changes_.back().value = value;
      const T previous = changes_.size() > 1 ? changes_[changes_.size() - 2].value : Default;
      if (previous == value) changes_.pop_back();
      return;
    }
    const T last = changes_.empty() ? Default : changes_.back().value;
    if (!(last == value)) changes_.push_back({first, value});
  }

  // n new records of the value at index; count is the number of records
  // before the insertion.
  void insert(int index, int n, T value, int count) {
    if (n <= 0) return;
    index = std::clamp(index, 0, count);
    for (auto it = before(index); it != changes_.end(); ++it) it->start += n;
    assign(index, index + n, value, count + n);
  }

  // Records first..next-1 go; count is the number of records before.
  void erase(int first, int next, int count) {
    first = std::max(first, 0);
    next = std::min(next, count);
    if (first >= next) return;
    const bool follows = next < count;
    const T following = follows ? at(next) : Default;
    auto lo = before(first);
    const auto hi = after(next);
    lo = changes_.erase(lo, hi);
    for (auto it = lo; it != changes_.end(); ++it) it->start -= next - first;
    const T previous = lo == changes_.begin() ? Default : std::prev(lo)->value;
    if (follows && !(following == previous)) changes_.insert(lo, {first, following});
  }

  // Only the first count records stay.
  void truncate(int count) { changes_.erase(before(count), changes_.end()); }

  void clear() { changes_.clear(); }
  void shrink() { changes_.shrink_to_fit(); }
  bool empty() const { return changes_.empty(); }
  const PackedVector<Change>& changes() const { return changes_; }

  // Reads records in increasing order at a constant cost each (a record
  // before the last one read costs a search).
  class Cursor {
   public:
    explicit Cursor(const CharRuns& runs)
        : begin_(runs.changes_.data()), end_(begin_ + runs.changes_.size()), next_(begin_) {}
    T at(int index) {
      if (index < last_)
        next_ = std::upper_bound(begin_, end_, index, [](int i, const Change& c) { return i < c.start; });
      last_ = index;
      while (next_ != end_ && next_->start <= index) ++next_;
      return next_ == begin_ ? Default : (next_ - 1)->value;
    }
    // The first record after the last one read where the value changes
    // (a large number when it never does).
    int nextChange() const { return next_ != end_ ? next_->start : INT32_MAX; }

   private:
    const Change* begin_;
    const Change* end_;
    const Change* next_;  // the first change after the last record read
    int last_ = -1;
  };

 private:
  // The first change at or after the index, and the first after it.
  Change* before(int index) {
    return std::lower_bound(changes_.begin(), changes_.end(), index,
                            [](const Change& c, int i) { return c.start < i; });
  }
  const Change* after(int index) const {
    return std::upper_bound(changes_.begin(), changes_.end(), index,
                            [](int i, const Change& c) { return i < c.start; });
  }
  Change* after(int index) {
    return std::upper_bound(changes_.begin(), changes_.end(), index,
                            [](int i, const Change& c) { return i < c.start; });
  }

  PackedVector<Change> changes_;
};

template <typename T>
class CharPoints {
 public:
  struct Point {
    std::int32_t index;
    T value;
  };

  const T* find(int index) const {
    const auto it = lowerBound(index);
    return it != points_.end() && it->index == index ? &it->value : nullptr;
  }
  T* find(int index) {
    const auto it = lowerBound(index);
    return it != points_.end() && it->index == index ? &it->value : nullptr;
  }

  // The point of the nearest record at or before the index; nullptr when none.
  const Point* atOrBefore(int index) const {
    const auto it = std::upper_bound(points_.begin(), points_.end(), index,
                                     [](int i, const Point& p) { return i < p.index; });
    return it == points_.begin() ? nullptr : &*std::prev(it);
  }

  // The record's point takes the value (a new point when it had none).
  void set(int index, const T& value) {
    const auto it = lowerBound(index);
    if (it != points_.end() && it->index == index)
      it->value = value;
    else
      points_.insert(it, {index, value});
  }

  // Removes the point of a record; false when it had none.
  bool remove(int index, T* old = nullptr) {
    const auto it = lowerBound(index);
    if (it == points_.end() || it->index != index) return false;
    if (old) *old = it->value;
    points_.erase(it);
    return true;
  }

  // n new records (without points) at index.
  void insert(int index, int n) {
    for (auto it = lowerBound(index); it != points_.end(); ++it) it->index += n;
  }

  // Records first..next-1 go with their points; each removed value is passed
  // to `gone` first.
  template <typename Gone>
  void erase(int first, int next, Gone gone) {
    if (first >= next) return;
    const auto lo = lowerBound(first);
    auto hi = lo;
    for (; hi != points_.end() && hi->index < next; ++hi) gone(hi->value);
    const auto rest = points_.erase(lo, hi);
    for (auto it = rest; it != points_.end(); ++it) it->index -= next - first;
  }
  void erase(int first, int next) {
    erase(first, next, [](const T&) {});
  }

  // Points of records first..next-1, in order.
  template <typename Visit>
  void forEach(int first, int next, Visit visit) const {
    for (auto it = lowerBound(first); it != points_.end() && it->index < next; ++it) visit(it->index, it->value);
  }

  // Reads records in increasing order at a constant cost each (a record
  // before the last one read costs a search). The points' values may change
  // meanwhile, but no point may come or go.
  class Cursor {
   public:
    explicit Cursor(const CharPoints& points)
        : begin_(points.points_.data()), end_(begin_ + points.points_.size()), next_(begin_) {}
    const T* at(int index) {
      if (index < last_)
        next_ = std::lower_bound(begin_, end_, index, [](const Point& p, int i) { return p.index < i; });
      last_ = index;
      while (next_ != end_ && next_->index < index) ++next_;
      return next_ != end_ && next_->index == index ? &next_->value : nullptr;
    }
    // The first record after the last one read that has a point (a large
    // number when none does).
    int nextPoint() const {
      const Point* p = next_ != end_ && next_->index == last_ ? next_ + 1 : next_;
      return p != end_ ? p->index : INT32_MAX;
    }

   private:
    const Point* begin_;
    const Point* end_;
    const Point* next_;  // the first point not before the last record read
    int last_ = -1;
  };

  void clear() { points_.clear(); }
  void shrink() { points_.shrink_to_fit(); }
  bool empty() const { return points_.empty(); }
  std::size_t size() const { return points_.size(); }
  const PackedVector<Point>& points() const { return points_; }
  PackedVector<Point>& points() { return points_; }

 private:
  Point* lowerBound(int index) {
    return std::lower_bound(points_.begin(), points_.end(), index, [](const Point& p, int i) { return p.index < i; });
  }
  const Point* lowerBound(int index) const {
    return std::lower_bound(points_.begin(), points_.end(), index, [](const Point& p, int i) { return p.index < i; });
  }

  PackedVector<Point> points_;
};
