#pragma once
// What the object list shows of an object: which objects it lists, the texts
// of its columns, its icon, and the order of a column when the user sorts by
// it. The columns are 0 the name, 1 the data size, 2 the file name, 3 the page
// index and 4 the page index in six hexadecimal digits (pages only).

#include "document/object_kinds.h"

#include <QString>
#include <cstdint>
#include <string>

class TAEHoggetto;

struct ObjectListRow {
  ObjectRef Ref = NoRef;
  std::string Caption;   // bytes in the document's code page
  std::int64_t Size = 0;
  std::string FileName;
  int PageIndex = -1;    // -1: no page-index columns
  int Icon = -1;         // index into the program's file-type icons; -1: none
};

// A live object of the list's kind is listed unless it is a hypertext link;
// of the dbloc objects only those whose role is 11.
bool ObjectListShows(const TAEHoggetto& object);

// The row of an object as a reload makes it (with the page index of a page),
// or as one added on its own: without the page index, dbloc objects with the
// plain icon, a hypertext link under the title of its description.
ObjectListRow ObjectListRowOf(const TAEHoggetto& object, bool addedOnItsOwn);

// How two texts of a column compare when the list is sorted by it: names and
// file names lower-cased character by character, sizes and page indexes as
// numbers (a text that is no number counts as 0). 0 for the other columns.
int CompareObjectListTexts(int column, const QString& a, const QString& b);
