#pragma once

#include "materials/CostValueLists.h"
#include "platform/Currency.h"

#include <QColor>
#include <QString>

#include <array>
#include <vector>

// What the materials queries share when they turn sums into rows: the accumulator of quantities
// and cost values, the average-cost rule, the number and date formats, and the cells of a row.
namespace materials {

using platform::Currency;

// Quantity in ("+" records), quantity out ("-" records, stored negative), the 24 cost values
// and the three currency totals.
struct CostTotals
{
    Currency qtyIn, qtyOut;
    std::array<Currency, Values> values{};
    std::array<Currency, Currencies> totals{};

    void clearMovement() { qtyIn = qtyOut = {}; values = {}; totals = {}; }
    // Adds the quantity by its sign (a blank sign adds none), the values and the totals.
    void addRecord(QChar sign, const CostFigures &record);
    // Adds every movement field of another set.
    void addMovement(const CostTotals &other);
    Currency net() const { return qtyIn + qtyOut; }
    // The average-cost divisor: the net quantity, 1 when it is exactly 0.
    Currency divisor() const;
};

// value ÷ divisor, rounded to the two decimals that the grids show (the divisor is never 0).
Currency average(Currency value, Currency divisor);

// "##,###,##0.000", "##,###,##0.00" with the workstation's marks.
QString formatQuantity(Currency value);
QString formatMoney(Currency value);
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

enum class RowKind { Header, Heading, Item, Line, PeriodTotal, FinalBalance, GroupTotal, Blank, GrandTotal };

struct Row
{
    RowKind kind = RowKind::Blank;
    std::vector<Cell> cells;
    QColor background;      // of the shaded cells; invalid: none

    explicit Row(RowKind k = RowKind::Blank, int columns = 0) : kind(k), cells(size_t(columns)) {}
    // A text written as given and fitted on its right-trimmed text (plus `after`), left.
    void text(int col, const QString &t, const QString &after = {});
    // A number written as its formatted text, right; fitted on the text, or on the text
    // followed by "999" when wide.
    void number(int col, const QString &formatted, bool wide);
};

// The light grey of the opening-balance rows and the window system's button face.
QColor lightGrey();
QColor buttonFace();

} // namespace materials
