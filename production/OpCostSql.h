#pragma once

#include "platform/Statement.h"

#include <QString>

// The statement of the production-order cost query and its lookups.
namespace production {

// The keys of the three key boxes, by their position in "Resumo por:" (the two other boxes hold
// the same key one position further, position 0 being "Nenhuma").
enum Key { Family = 0, Application = 1, Item = 2, StartDate = 3, EffectiveDate = 4, ClosingDate = 5, Order = 6,
           NoKey = -1 };

// "Familía" ... "OP".
QString keyCaption(int key);
// " ENGAITCD.AITCD_COMMC_CODE " ... " CPRAOPSF.AOPSF_NUM_OP ".
QString keyColumn(int key);

// What the statement depends on, as the window holds it after its parameter check (ranges
// padded, dates as eight digits DDMMYYYY or blank, closing dates blank unless closed orders are
// asked for).
struct OpCostQuery
{
    int resumo = Order;      // position in "Resumo por:" (0..6)
    int ordD = 0;            // position in the second box (0 "Nenhuma", 1..7)
    int ordDD = 0;           // position in the third box
    QString company, unit;
    QString familyFrom, familyTo;
    QString itemFrom, itemTo;
    QString applicationFrom, applicationTo;
    QString orderFrom, orderTo;
    QString startFrom, startTo;          // DDMMYYYY or blank
    QString effectiveFrom, effectiveTo;
    QString closingFrom, closingTo;
    bool inProcess = true;   // "Em Processo": effective and open
    bool closed = false;     // "Encerradas"

    // The keys of the three boxes (NoKey for "Nenhuma").
    int key1() const { return resumo; }
    int key2() const { return ordD > 0 ? ordD - 1 : NoKey; }
    int key3() const { return ordDD > 0 ? ordDD - 1 : NoKey; }
    // The box on "OP": 1, 2 or 3; 0 in a summary.
    int orderBox() const { return resumo == Order ? 1 : ordD == 7 ? 2 : ordDD == 7 ? 3 : 0; }
    bool orderList() const { return orderBox() != 0; }
    bool isKey(int key) const { return key1() == key || key2() == key || key3() == key; }
    // The key shown beside each order: the item, else the application, else the family.
    int companion() const;
};

// The statement: one row per order (an order list) or sums under the chosen keys; the values
// of its parameters in the order of the '?' in its text.
platform::Statement opCostSql(const OpCostQuery &q);

// The lookup lists of the range boxes: families, items, applications and orders of the
// company's and unit's production orders.
platform::Statement familyLookupSql(const QString &company, const QString &unit);
platform::Statement itemLookupSql(const QString &company, const QString &unit);
platform::Statement applicationLookupSql(const QString &company, const QString &unit);
platform::Statement orderLookupSql(const QString &company, const QString &unit);

} // namespace production
