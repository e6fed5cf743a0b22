#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace platform {
class FlexGrid;
}

// Grid helpers: F2's copy of the selected cells, and the column widths of a result grid, which
// are cleared before a fill and grow to the widest text written into them.
namespace ModAjuG {

// The selected cells (from the current cell to the selection end, either way round; from
// column 0 when the grid has fixed columns) to the clipboard as plain text: a tab after every
// cell, a carriage return after every row; columns of width 0 are left out.
void CopySelection(platform::FlexGrid *grid);
// The text that CopySelection puts on the clipboard.
QString SelectionText(const platform::FlexGrid *grid);

// Widths of columns 0 to n - 1 of the active window's grdconsulta (grdConsultaT) set to 0.
void ClearColWidths(int n);
void ClearColWidthsT(int n);

// The fit of one cell: the column widens to the value's width with one blank before and after
// it, measured in the window's font, when that is wider (it never shrinks); the cell becomes the
// current cell and gets the alignment. The text itself is the caller's to write.
// `grid` 1 selects grdconsulta, any other value grdConsultaT.
void FitCell(int row, int col, int alignment, const QString &value);
void FitCellIn(int grid, int row, int col, int alignment, const QString &value);
// The same on the grid of a given window (the modal dialogs, which are not the active child).
void FitFormCell(int grid, QWidget *window, int row, int col, int alignment, const QString &value);
void ClearFormColWidths(int grid, QWidget *window, int n);

// The window that has the focus: a modal dialog when one is up, otherwise the main window's
// active child window.
QWidget *ActiveWindow();

// How a header click compares the rows: the grid's generic comparison, numbers, or text by
// character codes.
enum class SortKind { Generic, Numeric, Text };
// The header sort of the result grids: sorts the data rows by column keyCol in the given
// direction, then flips `descending`, so that the next click sorts the other way.
void SortByHeader(platform::FlexGrid *grid, int keyCol, SortKind kind, bool &descending);
// A click on the grid's title row sorts by the rule of the clicked column: the column whose
// values sort and whether they sort as numbers (else as text); a column the rule refuses does
// not sort.
using HeaderSortRule = std::function<bool(int clickedCol, int *keyCol, bool *numeric)>;
void SortByClickedHeader(platform::FlexGrid *grid, const HeaderSortRule &rule, bool &descending);

// The in-cell editor of a grid (a line edit on the grid's viewport): takes the size and place of
// the current cell and its text, all of it selected, and the focus.
void OpenCellEditor(platform::FlexGrid *grid, QLineEdit *editor);

} // namespace ModAjuG
