#pragma once

#include "materials/MaterialsValues.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// The valued stock card's value sets, its row writers and the walk of its result: records in,
// rows out, nothing read from the database or written to a grid here.
namespace materials {

// A set of the card. The group and grand sets also count the items and add up their final
// balance values.
struct StockCardTotals : CostTotals
{
    int itemCount = 0;
    std::array<Currency, Currencies> finalBalances{};

    void clear() { *this = StockCardTotals(); }
};

// What the writers read of the window when they write.
struct StockCardLayout
{
    int grouping = 2;          // 0 family, 1 procedência, 2 none
    int kind = 0;              // 0 per sign, 1 per document type, 2 every movement
    bool average = false;      // "Custo Médio"
    bool components = false;   // "Custo detalhado por Componente"
    std::array<bool, Currencies> currency{{true, false, false}};
    std::array<QString, Currencies> currencyNames;   // right-trimmed
    QStringList componentNames;                      // abbreviations in code order, right-trimmed

    int columns() const { return components ? 36 : 15; }
    // The balance cell of currency m (0..2).
    int balanceColumn(int m) const { return (components ? 33 : 12) + m; }
};

// One record of the card's statement.
struct StockCardRecord
{
    QString param, param1, param2;
    QString descItem, unidMed, status;
    QString sinal, documento, dataMov, numero, aplicacao;
    CostFigures figures;

    const QString &itemCode(int grouping) const { return grouping == 2 ? param : param2; }
    const QString &family(int grouping) const { return grouping == 0 ? param : param1; }
    const QString &procedencia(int grouping) const { return grouping == 0 ? param1 : grouping == 1 ? param : param2; }
    QChar sign() const { return sinal.isEmpty() ? QLatin1Char(' ') : sinal.at(0); }
};

// The opening balances of the items, by item code without its trailing blanks.
using OpeningBalances = QHash<QString, CostTotals>;

class StockCardRows : public RowWriter
{
public:
    explicit StockCardRows(const StockCardLayout &layout) : m_layout(layout) {}
    const StockCardLayout &layout() const { return m_layout; }

    // The two heading rows of the result grid, and those of the totals grid copied from them.
    std::vector<Row> header() const;
    static std::vector<Row> totalsHeader(const std::vector<Row> &header);

    // The sets.
    StockCardTotals line, period, finalSums, balance, group, grand;

    // Start of an item: the item's opening balance into `balance` (zero when it has none);
    // under "Custo Médio" its 24 values become averages over the opening quantity.
    void loadOpeningBalance(const OpeningBalances &opening, const QString &item);
    void countItem() { ++group.itemCount; }
    // A record's quantity and values into `line` and its quantity and totals into `balance`.
    void addRecord(const StockCardRecord &r);
    // A complete line reaches the period, final and group sets.
    void addLineToSets();
    // What the grand set takes once the row that shows it is kept: an item (its item row), a
    // line, an item's final balance.
    void keepItem() { ++grand.itemCount; }
    void keepLine() { grand.addMovement(line); }
    void keepFinalBalance();

    // The writers.
    void writeGroupHeading(const QString &code, const QString &description);
    void writeItemRow(const QString &item, const QString &description, const QString &family,
                      const QString &procedencia, const QString &status, const QString &unit);
    void writeLineRow(const QString &application, const QString &document, const QString &number,
                      const QString &date);
    void writePeriodTotalRow(const QString &item, const QString &unit);
    void writeFinalBalanceRow(const QString &item, const QString &unit);
    void writeGroupTotalRow(const QString &key, const QString &description);
    void addBlankRow();
    // "Total Geral" from the grand set (the totals grid's third row): appended to `model`, or
    // as a written row.
    void writeGrandTotal(services::RowModel &model) const;
    Row grandTotalRow() const;

private:
    // A row of blank cells of a kind in the layout's columns; `finish` completes it.
    ModelRow &begin(RowKind kind) { return RowWriter::begin(kind, m_layout.columns()); }
    // A line's text that repeats from line to line (a document type, an application): kept
    // once, and every line that shows it shares it.
    void sharedText(ModelRow &row, int col, const QString &text);
    // A line's movement date, its text kept once per date, fitted on "99/99/9999".
    void dateCell(ModelRow &row, int col, const QString &yyyymmdd);

    // Value or component cells from a set (averaged over its divisor under "Custo Médio").
    void valueCells(ModelRow &row, const CostTotals &set, bool wide, bool bold) const;
    void balanceCells(ModelRow &row, const std::array<Currency, Currencies> &values, bool wide, bool bold) const;
    void itemTotalRow(RowKind kind, const QString &label, const QString &item, const QString &unit,
                      const StockCardTotals &set, const std::array<Currency, Currencies> &balances);

    StockCardLayout m_layout;
    std::array<QSet<QString>, 6> m_texts;   // by column: the line texts kept
    services::ShownDates m_dates;           // the lines' dates as shown
};

// The walk of the result, ordered by group, item and line: group headings, item rows, lines,
// item totals, blank rows and group subtotals. `next` gives the records in order (false at the
// end); `describe` gives a group key's description (modes 0 and 1). Clears the group and grand
// sets first. The grand set takes an item, a line or a final balance once `kept` says its row is
// in the grid; a row that is not ends the walk.
void walkStockCard(StockCardRows &card, const std::function<bool(StockCardRecord &)> &next,
                   const OpeningBalances &opening, const std::function<QString(const QString &)> &describe,
                   const services::RowsKept &kept = {});

} // namespace materials
