#pragma once

#include "materials/CostValueLists.h"
#include "platform/Currency.h"
#include "services/RowModel.h"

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

// The number and date texts and the cells of a row are the query windows' shared ones.
using services::formatQuantity;
using services::formatMoney;
using services::formatCount;
using services::showDate;
using services::trimRight;
using services::Cell;
using services::AlignLeft;
using services::AlignRightTop;
using services::AlignRight;
using services::lightGrey;
using services::buttonFace;

enum class RowKind { Header, Heading, Item, Line, PeriodTotal, FinalBalance, GroupTotal, Blank, GrandTotal };

struct Row : services::CellRow
{
    RowKind kind = RowKind::Blank;

    explicit Row(RowKind k = RowKind::Blank, int columns = 0) : CellRow(columns), kind(k) {}
    Row(RowKind k, const services::RowModel::Row &row) : CellRow(row), kind(k) {}
};

// The row model's kind of a written row: headings as headings, group totals as subtotals, the
// grand total as the grand total, every other row as a detail.
services::RowModel::Kind modelKind(RowKind kind);

// A written row into a query window's row model, as a row of its kind.
services::RowModel::Row &appendRow(services::RowModel &model, Row &&row);

using services::textCell;

// A row written into a row model as a written row of `kind`: its cells with their look and fit.
Row toRow(RowKind kind, const services::RowModel::Row &row);

// Where a window's row writers write: straight into a row model (a query window's), each row
// as a row of its kind; without one, into `rows` as written rows.
class RowWriter
{
public:
    void writeInto(services::RowModel *model) { m_target = model; }
    std::vector<Row> rows;

protected:
    using ModelRow = services::RowModel::Row;

    // A row of `columns` blank cells of a kind in the model written into; `finish` completes it.
    ModelRow &begin(RowKind kind, int columns);
    void finish(const ModelRow &row);
    // The kind of the row being written.
    RowKind kind() const { return m_kind; }

private:
    services::RowModel *m_target = nullptr;
    services::RowModel m_own;   // the row being written when there is no model to write into
    RowKind m_kind = RowKind::Blank;
};

} // namespace materials
