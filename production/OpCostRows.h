#pragma once

#include "production/OpCostSql.h"
#include "services/CostComponents.h"
#include "services/RowModel.h"
#include "services/TextBlocks.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// The production-order cost query's value sets, its row writers and the control break of its
// result: records in, rows out; nothing read from the database or written to a grid here.
namespace production {

using platform::Currency;

inline constexpr int Components = services::ComponentCount;
inline constexpr int Currencies = services::CostCurrencyCount;
inline constexpr int WidestGrid = 39;   // the grid's columns with components

using PerComponent = std::array<std::array<Currency, Components>, Currencies>;   // [currency][component]
using PerCurrency = std::array<Currency, Currencies>;

// Quantities and costs of one order, a group or the whole result.
struct OpCostTotals
{
    Currency qtyToMake, qtyMade;
    PerComponent paid{}, inProcess{}, total{};
    PerCurrency paidSum{}, inProcessSum{}, totalSum{};

    void clear() { *this = OpCostTotals(); }
    void add(const OpCostTotals &o);
    // Costs per unit, in place: paid over the quantity made, in process over the quantity still
    // to make, total over the quantity to make; a divisor of 0 counts as 1. Quantities stay.
    void makeAverages();
};

// One record of the statement.
struct OpCostRecord
{
    QString param, param2, param3, param4;
    QString codItem, descItem, unidMed;
    QString dataIni, dataEfe, dataTer;
    OpCostTotals values;
};

// What the writers read of the window when they write.
struct OpCostLayout
{
    OpCostQuery query;                                  // the keys (positions of the three boxes)
    std::array<bool, 3> kinds{{true, false, false}};    // "Total", "Pago", "Processo"
    std::array<bool, Currencies> currency{{true, false, false}};
    bool components = false;                            // "Detalhado por Componente"
    bool average = false;                               // "Custo Médio"
    std::array<QString, Currencies> currencyNames;      // right-trimmed
    QStringList componentNames;                         // abbreviations in code order, right-trimmed

    int gridColumns() const { return components ? WidestGrid : 35; }
    int columnCount() const { return components ? 39 : 20; }
    // Caption of the companion column of an order list.
    QString companionCaption() const { return keyCaption(query.companion()); }
};

enum class RowKind { Header, Order, Level1Heading, Level1Total, Level2Heading, Level2Total, Level3Total, Empty, GrandTotal };

struct Row : services::CellRow
{
    RowKind kind = RowKind::Empty;
    explicit Row(RowKind k = RowKind::Empty, int columns = 0) : CellRow(columns), kind(k) {}
};

class OpCostRows
{
public:
    using ModelRow = services::RowModel::Row;

    explicit OpCostRows(const OpCostLayout &layout) : m_layout(layout) {}
    const OpCostLayout &layout() const { return m_layout; }
    // The rows are written straight into `model` instead of into `rows`; `written` is called
    // with each one once it is complete.
    void writeInto(services::RowModel &model, std::function<void(ModelRow &, RowKind)> written = {})
    {
        m_model = &model;
        m_written = std::move(written);
    }

    // The two heading rows of the result grid, and those of the totals grid taken from them.
    std::vector<Row> header() const;
    static std::vector<Row> totalsHeader(const std::vector<Row> &header);

    // The sets.
    OpCostTotals row, level1, level2, level3, grand;
    // The row into the three levels (the walk adds the grand set once the row that shows it is kept).
    void addRowToSets() { level3.add(row); level2.add(row); level1.add(row); }

    // The writers append to `rows` (or to the model written into).
    void writeOrderRow(const QString &order, const QString &companion, const QString &description,
                       const QString &unit, const QString &start, const QString &effective, const QString &closing);
    void writeLevel1Heading(const QString &key, const QString &description);
    void writeLevel1TotalRow(const QString &key, const QString &description, const QString &unit);
    void writeLevel2Heading(const QString &key, const QString &description);
    void writeLevel2TotalRow(const QString &key, const QString &description, const QString &unit);
    void writeLevel3TotalRow(const QString &key, const QString &description, const QString &unit);
    void writeEmptyRow();
    // The first row of a writer and the further rows of the component layout, with the cost
    // blocks of the (averaged) set; `firstRow` writes columns 0 to 10 of the first one.
    void writeRows(RowKind kind, const OpCostTotals &set, bool bold, const QColor &background, bool wide,
                   const std::function<void(ModelRow &)> &firstRow);
    // "Total Geral" from the grand set: one row, or one per ticked kind with components.
    void writeGrandTotalRows();
    // The same rows, apart.
    std::vector<Row> grandTotalRows();

    std::vector<Row> rows;

private:
    // A new blank row of the grid's columns, and its end.
    ModelRow &open(RowKind kind, const QColor &background = QColor());
    void close(RowKind kind);
    // The unit and the three quantities.
    void quantities(ModelRow &r, const QString &unit, const OpCostTotals &set, bool bold);
    void keyCell(ModelRow &r, int col, int key, const QString &text, const QString &after) const;
    // The text of a money value written into a column.
    const QString &moneyText(int col, Currency v);

    OpCostLayout m_layout;
    services::RowModel *m_model = nullptr;
    std::function<void(ModelRow &, RowKind)> m_written;
    services::RowModel m_own;   // the row being written when there is no model to write into
    // The value last written in each column and its text: a value repeated down a column (the
    // paid cost of a closed order is its total) shares that text instead of a new one.
    struct Written
    {
        Currency value;
        QString text;
    };
    std::array<Written, WidestGrid> m_lastWritten;
    services::TextBlocks m_texts;   // the numbers' texts
    // The dates of the latest order row as read and as shown: orders of a day follow each other.
    std::array<services::ShownDates, 3> m_lastDates;
};

// Where the control break gets what it does not read from the records: the description of a
// key value by its key (family or application; the item's comes with the record).
using Describe = std::function<QString(int key, const QString &code)>;

// The control break: order rows, level headings and subtotals, under the keys of the layout.
// `next` gives the records in the statement's order (false at the end). Clears every set first;
// the grand set holds the result's sums afterwards. Nothing is written for an empty result.
// The grand set takes an order row, or a summary's innermost subtotal, once `kept` says its rows
// are in the grid; rows that are not end the walk.
void walkOpCosts(OpCostRows &rows, const std::function<bool(OpCostRecord &)> &next, const Describe &describe,
                 const services::RowsKept &kept = {});

} // namespace production
