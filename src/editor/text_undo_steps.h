#pragma once
// The undo steps of edits inside one text box. Both keep whole paragraphs in
// markup and put them back in place of what the edit left; the objects
// embedded in the text are named by the index of their view in the page's
// control registry, as the markup itself names them.
//
// TboBackup: any edit. The paragraphs of the selection as they were, and the
// range of paragraphs the edit produced (the replace range), which the saved
// ones replace. Objects that came in with the edit go with their views.
//
// TcancelBackup: the deletion of a selection. The deleted objects themselves
// are kept as copies (their views are gone with them), with the paragraphs
// whole: undoing makes the objects and their views again, each view at its
// old registry index, so that older steps naming it still find it.

#include "document/undo_list.h"
#include "editor/text_pos.h"

#include <QByteArray>
#include <memory>
#include <vector>

class BoxText;

// Copies of embedded objects that an edit takes out of the text, each with
// the registry index of its view, so that undoing can make them again.
class SavedObjects {
 public:
  // The objects of the views at these indexes.
  void Save(BoxText& box, const std::vector<int>& views);
  // Makes again, each with its view at its old index, the objects whose
  // views are gone (a view still there keeps its object).
  void Restore(BoxText& box) const;
  void Clear() { objects_.clear(); }

 private:
  struct SavedObject {
    int viewIndex = -1;
    int kind = 0;
    QByteArray copy;         // the copy format
    QByteArray cellIndexes;  // a table's cell index list
  };
  std::vector<SavedObject> objects_;
};

class TboBackup : public TAEHbackup {
 public:
  // Saves the paragraphs from the selection start's to the selection end's.
  TboBackup(BoxText& box, int mode, const QString& caption);
  // The paragraphs the edit produced, which undoing replaces.
  void SetSelection(TextPosition start, TextPosition end);
  // The edit takes the objects of the selection out of the text (by their
  // views' indexes): undoing makes them again, a table with its cells' text.
  void SaveObjects(BoxText& box, const std::vector<int>& views);
  QObject* Restore() override;

  TextPosition RangeStart, RangeEnd;
  TextPosition ReplaceStart, ReplaceEnd;

 private:
  QByteArray saved_;  // ending with a 0 byte; read back in readMode_
  int readMode_ = 1;
  SavedObjects objects_;
};

class TcancelBackup : public TAEHbackup {
 public:
  TcancelBackup(BoxText& box, int mode, const QString& caption);
  // The last paragraph the deletion left of the range (the start paragraph
  // unless the two ends stayed apart).
  void SetLastLeft(int paragraph) { lastLeft_ = paragraph; }
  QObject* Restore() override;

  TextPosition RangeStart, RangeEnd;

 private:
  SavedObjects objects_;
  QByteArray saved_;  // the paragraphs whole, ending with a 0 byte
  int lastLeft_ = -1;
  // One character inside a paragraph, or a paragraph end joined from the end
  // of the first: undoing leaves the caret at the start instead of the range
  // selected.
  bool collapse_ = false;
};
