/*
 * Turns a cell's place into its index in the row-by-row list and steps that index, staying put at
 * the table's edges rather than wrapping round.
 */
#include "editor/table_navigation.h"

int NeighbourCellIndex(int row, int column, int rows, int columns, int direction) {
  if (rows <= 0 || columns <= 0 || row < 0 || row >= rows || column < 0 || column >= columns) return -1;
  const int here = row * columns + column;
  const int last = rows * columns - 1;
  switch (direction) {
    case 1: return here > 0 ? here - 1 : here;
    case 2: return here < last ? here + 1 : here;
    case 3: return row > 0 ? here - columns : here;
    case 4: return row < rows - 1 ? here + columns : here;
    case 5: return last;
    case 6:
    case 8: return 0;
    // With 3 rows of 4 columns this is 2 * 4 = 8.
    case 7: return (rows - 1) * columns;
    default: return here;
  }
}
