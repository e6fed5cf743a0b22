#pragma once

#include "materials/MaterialsValues.h"
#include "materials/MovementSql.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace platform { class Recordset; }

// The stock movement query's value sets, its row writers and the walk of its result: records in,
// rows out, nothing read from the database or written to a grid here.
namespace materials {

// What the writers read of the window when they write.
struct MovementLayout
{
    MovementQuery query;       // keys, shape, document kinds
    bool average = false;      // "Custo Médio por Componente"
    bool components = false;   // "Custo detalhado por Componente"
    std::array<bool, Currencies> currency{{true, false, false}};
    std::array<QString, Currencies> currencyNames;   // right-trimmed
    QStringList componentNames;                      // abbreviations in code order, right-trimmed
    QString resumoText, ordDText, ordDDText;         // the chosen entries of the key lists

    bool detailed() const { return query.detailed; }
    bool firstSubKey() const { return !query.detailed && query.ordD > 0; }
    bool secondSubKey() const { return !query.detailed && query.ordDD > 0; }
    // Columns of the result grid: 0..8 texts, 9 unit, 10..12 quantities, 13.. values (the plain
    // layout ends with the currency totals 16..18, the component layout with 37..39).
    int columns() const { return components ? 40 : 19; }
    // The summary with no sub-key and no components: the layout whose header click sorts.
    bool sortable() const { return !query.detailed && query.ordD == 0 && query.ordDD == 0 && !components; }
};

// One record of the statement.
struct MovementRecord
{
    QString param, param2, param3, codItem, descItem, unidMed, col7, col8;
    QString sinal, dataMov, documento, numero, localizacao, lote;
    CostFigures figures;

    QChar sign() const { return sinal.isEmpty() ? QLatin1Char(' ') : sinal.at(0); }
};

// Reads the records of the statement, columns found once by name.
class MovementReader
{
public:
    // Without `values` the 24 cost values are not read (a layout that shows only the totals).
    MovementReader(platform::Recordset &rs, const MovementQuery &q, bool values);
    bool next(MovementRecord &out);

private:
    platform::Recordset &m_rs;
    CostColumns m_costs;
    bool m_values;
    int m_param, m_param2, m_param3, m_codItem, m_desc, m_unit, m_col7, m_col8, m_sign, m_date, m_doc, m_number,
        m_location, m_lot;
    int m_itemColumn;                        // the item's key column
    bool m_itemRead = false;
    QString m_item, m_descItem, m_unidMed;   // the last item read
    platform::TextBlocks m_texts;            // the texts read
};

class MovementRows : public RowWriter
{
public:
    explicit MovementRows(const MovementLayout &layout) : m_layout(layout) {}
    const MovementLayout &layout() const { return m_layout; }

    // The two heading rows of the result grid.
    std::vector<Row> header() const;

    // The sets: the current record, the open main-key, first and second sub-key groups, all.
    CostTotals row, level1, level2, level3, grand;
    // The record into `row`, and `row` into the three levels (the walk adds the grand set once the
    // row that shows it is kept).
    void addRecord(const MovementRecord &r);

    // The writers (into the model given to writeInto, else to `rows`).
    void writeResumoHeading(const QString &key, const QString &description);
    void writeLevel2Heading(const QString &key, const QString &description);
    void writeDetailRow(const MovementRecord &r, const QString &itemCode);
    void writeLevel3TotalRow(const QString &key, const QString &description, const QString &unit);
    void writeLevel2TotalRow(const QString &key, const QString &description, const QString &unit);
    void writeLevel1TotalRow(const QString &key, const QString &description, const QString &unit);
    // "Total Geral" from the grand set (the totals grid's third row): appended to `model`, or
    // as a written row.
    void writeGrandTotal(services::RowModel &model) const;
    Row grandTotalRow() const;

private:
    // A row of blank cells of a kind in the layout's columns; `finish` completes it.
    ModelRow &begin(RowKind kind) { return RowWriter::begin(kind, m_layout.columns()); }
    // The unit and the quantities of a set (9..12), or their empty cells.
    void quantityCells(ModelRow &row, const CostTotals &set, const QString &unit, bool shown, bool bold);
    // The unit value (or component) and total cells of a set, wide on subtotals.
    void valueCells(ModelRow &row, CostTotals set, bool wide, bool bold, bool shaded) const;
    QString keyText(const QString &key, MovementKey kind) const;
    // A text of a detail line: the text of the line before in that column when equal (the
    // item's, the place's, the kind's repeat), so that the lines share it.
    void sharedText(ModelRow &row, int col, const QString &text);
    // A detail line's date, its text kept once per date, fitted on "99/99/9999".
    void dateCell(ModelRow &row, int col, const QString &yyyymmdd);

    MovementLayout m_layout;
    std::array<QString, 10> m_lastTexts;   // columns 0..9 of the detail lines
    services::ShownDates m_dates;          // the detail lines' dates as shown
};

// A key's description: the key kind and its value as fetched.
using DescribeKey = std::function<QString(MovementKey, const QString &)>;

// The walk of the result, ordered by the keys: heading rows, detail rows and the subtotals of the
// three levels. `next` gives the records in order (false at the end); `describe` gives a key's
// description (the item's is the record's). Clears the sets first. With no record it writes no row.
// The grand set takes a detail line, or a summary's innermost subtotal, once `kept` says its row
// is in the grid; a row that is not ends the walk.
void walkMovements(MovementRows &out, const std::function<bool(MovementRecord &)> &next, const DescribeKey &describe,
                   const services::RowsKept &kept = {});

} // namespace materials
