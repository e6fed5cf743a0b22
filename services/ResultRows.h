#pragma once

#include "platform/Currency.h"
#include "services/RowModel.h"

#include <QColor>
#include <QString>

#include <vector>

// What the query windows with their own row writers share when they turn sums into rows: the
// number and date texts, and the cells of a row before it reaches a grid.
namespace services {

// "##,###,##0.000", "##,###,##0.00" with the workstation's marks.
QString formatQuantity(platform::Currency value);
QString formatMoney(platform::Currency value);
// A count: "##,###,###" (0 shows as empty text) or "##,###,##0".
QString formatCount(int count, bool zeroAsDigit);
// 'YYYYMMDD' as "DD/MM/YYYY" (no validity check).
QString showDate(const QString &yyyymmdd);
QString trimRight(const QString &text);

// The cell of a result row as the writers give it: its text, the sample its column is fitted on
// (no fit when empty), its alignment code (-1: left as it is), bold and whether the row's
// background applies to it.
struct Cell
{
    QString text;
    QString fit;
    int align = -1;
    bool bold = false;
    bool shaded = false;
};

// Grid alignment codes the writers use.
inline constexpr int AlignLeft = 1;    // left, centred vertically
inline constexpr int AlignRightTop = 6;
inline constexpr int AlignRight = 7;   // right, centred vertically

// The cells of one result row and the background of its shaded cells.
struct CellRow
{
    std::vector<Cell> cells;
    QColor background;      // of the shaded cells; invalid: none

    explicit CellRow(int columns = 0) : cells(size_t(columns)) {}
    // A text written as given and fitted on its right-trimmed text (plus `after`), left.
    void text(int col, const QString &t, const QString &after = {});
    // A number written as its formatted text, right; fitted on the text, or on the text
    // followed by "999" when wide.
    void number(int col, const QString &formatted, bool wide);
    // A heading: its text, fitted on itself with the given alignment; an empty text is only
    // written.
    void heading(int col, const QString &text, int align);
};

// Appends a written row to a row model as a row of `kind`, cell by cell with its look (its
// alignment, bold and shading; a cell without a fit widens nothing), not bold as a whole.
RowModel::Row &appendCellRow(RowModel &model, RowModel::Kind kind, CellRow &&row);

// The light grey of subtotal rows and the window system's button face.
QColor lightGrey();
QColor buttonFace();

} // namespace services
