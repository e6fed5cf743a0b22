/*
 * Finds a result grid inside a window by its object name and then hides, widens, copies, sorts or
 * edits its cells. The fitting and clearing calls take either the active window or one passed in,
 * and quietly do nothing when no grid is found. Column widths are in twips and fitting only ever
 * widens, so clear the widths before a fill if the columns are to shrink to the new values.
 */
#include "services/GridHelpers.h"

#include <QLineEdit>

#include "platform/FlexGrid.h"
#include "services/FieldBehaviour.h"
#include "services/MainFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>

using platform::FlexGrid;

namespace {

// Selector 1 picks the first name and any other value the second; findChild matches the case
// exactly and searches nested children too.
FlexGrid *gridOf(QWidget *window, int selector)
{
    if (!window)
        return nullptr;
    return window->findChild<FlexGrid *>(selector == 1 ? QStringLiteral("grdconsulta") : QStringLiteral("grdConsultaT"));
}

void clearWidths(FlexGrid *grid, int n)
{
    if (!grid)
        return;
    for (int c = 0; c < n; ++c)
        grid->setColWidth(c, 0);
}

void fit(FlexGrid *grid, const QWidget *window, int row, int col, int alignment, const QString &value)
{
    // A null window also gives a null grid, so this test has to come before window->font().
    if (!grid)
        return;
    const QFontMetrics fm(window->font());
    const int width = FlexGrid::pixelsToTwips(fm.horizontalAdvance(QLatin1Char(' ') + value + QLatin1Char(' ')));
    if (width > grid->ColWidth(col))
        grid->setColWidth(col, width);
    // The alignment applies to the current cell, so the cell is selected first and stays current
    // afterwards.
    grid->setCol(col);
    grid->setRow(row);
    grid->setCellAlignment(alignment);
}

} // namespace

namespace ModAjuG {

QWidget *ActiveWindow()
{
    // A modal window blocks the others, so it wins over the frame's active child.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (auto *frame = services::mainFrame())
        if (QWidget *child = frame->activeChild())
            return child;
    if (QWidget *focus = QApplication::focusWidget())
        return ModCMDFoc::OwnerWindow(focus);
    return QApplication::activeWindow();
}

// The anchor may lie after the selection's end: Row 5 with RowSel 3 copies rows 3 to 5. Each cell
// ends with a tab, the last one included, so visible cells A and B give "A", tab, "B", tab, CR.
QString SelectionText(const FlexGrid *grid)
{
    const int firstRow = std::min(grid->Row(), grid->RowSel());
    const int lastRow = std::max(grid->Row(), grid->RowSel());
    // With fixed columns, the copy starts at column 0 so that they are included.
    const int firstCol = grid->FixedCols() > 0 ? 0 : std::min(grid->Col(), grid->ColSel());
    const int lastCol = std::max(grid->Col(), grid->ColSel());
    QString text;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            if (grid->ColWidth(c) == 0)
                continue;
            text += grid->TextMatrix(r, c);
            text += QLatin1Char('\t');
        }
        text += QLatin1Char('\r');
    }
    return text;
}

void CopySelection(FlexGrid *grid)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Without a grid the clipboard is left empty.
    clipboard->clear();
    if (grid)
        clipboard->setText(SelectionText(grid));
}

void ClearColWidths(int n)
{
    clearWidths(gridOf(ActiveWindow(), 1), n);
}

void ClearColWidthsT(int n)
{
    clearWidths(gridOf(ActiveWindow(), 2), n);
}

void FitCell(int row, int col, int alignment, const QString &value)
{
    FitCellIn(1, row, col, alignment, value);
}

void FitCellIn(int grid, int row, int col, int alignment, const QString &value)
{
    QWidget *window = ActiveWindow();
    fit(gridOf(window, grid), window, row, col, alignment, value);
}

void FitFormCell(int grid, QWidget *window, int row, int col, int alignment, const QString &value)
{
    fit(gridOf(window, grid), window, row, col, alignment, value);
}

void ClearFormColWidths(int grid, QWidget *window, int n)
{
    clearWidths(gridOf(window, grid), n);
}

void SortByHeader(platform::FlexGrid *grid, int keyCol, SortKind kind, bool &descending)
{
    using platform::FlexGrid;
    grid->setCol(keyCol);
    switch (kind) {
    case SortKind::Generic:
        grid->setSort(descending ? FlexGrid::SortGenericDescending : FlexGrid::SortGenericAscending);
        break;
    case SortKind::Numeric:
        grid->setSort(descending ? FlexGrid::SortNumericDescending : FlexGrid::SortNumericAscending);
        break;
    case SortKind::Text:
        grid->setSort(descending ? FlexGrid::SortStringDescending : FlexGrid::SortStringAscending);
        break;
    }
    // The caller keeps the flag between calls: starting from false, the first sort ascends and the
    // next descends, even on another column.
    descending = !descending;
}

void SortByClickedHeader(platform::FlexGrid *grid, const HeaderSortRule &rule, bool &descending)
{
    int keyCol = 0;
    bool numeric = false;
    // When the rule returns false, neither the grid nor the direction changes.
    if (rule(grid->MouseCol(), &keyCol, &numeric))
        SortByHeader(grid, keyCol, numeric ? SortKind::Numeric : SortKind::Text, descending);
}

void OpenCellEditor(platform::FlexGrid *g, QLineEdit *editor)
{
    using platform::FlexGrid;
    editor->setGeometry(FlexGrid::twipsToPixels(g->CellLeft()), FlexGrid::twipsToPixels(g->CellTop()),
                        FlexGrid::twipsToPixels(g->CellWidth()), FlexGrid::twipsToPixels(g->CellHeight()));
    editor->setText(g->Text());
    // Shown before setFocus, since a hidden widget cannot take the focus at once.
    editor->setVisible(true);
    editor->raise();
    editor->setFocus();
    editor->selectAll();
}

} // namespace ModAjuG
