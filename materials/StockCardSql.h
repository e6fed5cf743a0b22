#pragma once

#include "materials/StockCardRows.h"
#include "platform/Statement.h"
#include "platform/TextBlocks.h"

#include <QString>

namespace platform { class Database; class Recordset; }

namespace materials {

// What the valued stock card's statement depends on, as the window holds it after its
// parameter check (ranges padded, dates as eight digits DDMMYYYY or blank).
struct StockCardQuery
{
    enum Grouping { ByFamily = 0, ByProcedencia = 1, NoGrouping = 2 };
    enum Kind { BySign = 0, ByDocument = 1, Detailed = 2 };

    int grouping = NoGrouping;
    int kind = BySign;
    bool salesFamily = true;        // "de Vendas": VNDADFIT; otherwise ENGAITCD.AITCD_COMMC_CODE
    bool onlyMoved = true;          // "Itens com Movimento no período"
    QString company;
    QString unit;
    QString itemFrom, itemTo;
    QString procedenciaFrom, procedenciaTo;
    QString familyFrom, familyTo;
    QString initialDate, finalDate; // DDMMYYYY or blank

    bool hasInitialDate() const { return !initialDate.trimmed().isEmpty(); }
    bool hasFinalDate() const { return !finalDate.trimmed().isEmpty(); }
    // The items without movement in the period follow the movements.
    bool withUnmovedItems() const { return !onlyMoved && (hasInitialDate() || hasFinalDate()); }
};

// The one statement of the card: the movements of the period (summed per item and sign, per
// item, document type and sign, or one by one), then, when asked, the items of the ranges that
// moved only outside the period, ordered by group, item and line. The values of its parameters
// follow the order of the '?' in the text, across the UNION.
platform::Statement stockCardSql(const StockCardQuery &q);

// The opening balances of every item of the item range in one statement: per item and sign, the
// quantity, the 24 values and the three totals of the movements before the initial date. Empty
// statement when the initial date is blank (every opening balance is zero).
platform::Statement openingBalancesSql(const StockCardQuery &q);

// Reads the records of the card's statement, columns found once by name.
class StockCardReader
{
public:
    // Without `values` the 24 cost values are not read (a layout that shows only the totals).
    // `itemFirst`: the first column is the item (no grouping), and the item's other keys are
    // read once per item.
    explicit StockCardReader(platform::Recordset &rs, bool values = true, bool itemFirst = false);
    // The current record into `out` and a move to the next; false when the result is exhausted.
    bool next(StockCardRecord &out);

private:
    platform::Recordset &m_rs;
    CostColumns m_costs;
    bool m_values;
    bool m_itemFirst;
    int m_param, m_param1, m_param2, m_desc, m_unit, m_status, m_sign, m_doc, m_date, m_number, m_application;
    StockCardRecord m_last;   // the item columns of the last record (read again only for another item)
    platform::TextBlocks m_texts;   // the texts read that no record held already
};

// Runs the opening-balance statement and sums it per item (a "+" row into quantity in, any
// other into quantity out); nothing when the initial date is blank. Without `values` the 24
// cost values are not read (they stay zero: a layout that shows only the totals).
OpeningBalances readOpeningBalances(platform::Database &db, const StockCardQuery &q, bool values = true);

} // namespace materials
