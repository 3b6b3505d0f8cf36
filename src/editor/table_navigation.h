#pragma once
// Moving between the cells of a table, which lists its cells row by row and,
// within a row, column by column.

// The index of the cell reached from (row, column) of a table of rows x
// columns cells: direction 1 the previous cell (at the first column the last
// cell of the previous row; at the first cell the same cell), 2 the next cell
// (at the last column the first cell of the next row; at the last cell the
// same cell), 3 the cell above (the same at the first row), 4 the cell below
// (the same at the last row), 5 the last cell of the table, 6 and 8 the first
// cell, 7 the first cell of the last row; any other direction the same cell.
// -1 for a table without cells or a place outside it.
int NeighbourCellIndex(int row, int column, int rows, int columns, int direction);
