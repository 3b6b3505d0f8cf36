#pragma once
// A registry of the controls of one page: undo steps and the markers of
// embedded objects name a control by its index here. Indices are handed out
// in order and never reused; a control that goes leaves its entry empty, and a
// control made again may be put back at its old index.

#include <QObject>
#include <QPointer>
#include <vector>

class ControlRegistry {
 public:
  // Appends the control; returns its index.
  int Add(QObject* control) {
    entries_.emplace_back(control);
    return static_cast<int>(entries_.size()) - 1;
  }
  // The control at the index; nullptr outside the list or once it is gone.
  QObject* Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return entries_[static_cast<std::size_t>(index)].data();
  }
  // Puts a control at an index, growing the list with empty entries first.
  void PutAt(QObject* control, int index) {
    if (index < 0) return;
    if (index >= Count()) entries_.resize(static_cast<std::size_t>(index) + 1);
    entries_[static_cast<std::size_t>(index)] = control;
  }
  void Remove(int index) { PutAt(nullptr, index < Count() ? index : -1); }
  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<QPointer<QObject>> entries_;
};
