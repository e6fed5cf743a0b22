#pragma once

#include "inventory/InventoryRecords.h"

#include <QString>

#include <vector>

namespace platform { class Recordset; }

// The reconciliation of one count of an open inventory with the stock balances: each counted item,
// location and lot beside its stock, its difference and accepted margin, and its class.
namespace inventory {

enum class ReconcileClass {
    Accepted,        // within the margin; posted when the difference is not 0
    WithoutCount,    // registered in stock, counted 0
    Exceeds,         // the difference is beyond the margin
    NotRegistered,   // no balance row for the item, location and lot
};

struct ReconcileRow
{
    QString item;
    QString description;
    QString origin;
    QString unitOfMeasure;
    QString location;
    QString lot;
    Quantity percent {};  // accepted difference in percent of the stock (two decimals)
    Quantity counted {};
    Quantity stock {};    // 0 when not registered
    bool registered = false;
    Quantity margin {};   // percent of the stock
    ReconcileClass kind = ReconcileClass::Accepted;

    Quantity difference() const { return stock - counted; }
    // The "Informativo" text: empty for an accepted row.
    QString informative() const;
    // Whether "Co&nfirma" posts it: accepted, counted above 0 and a difference other than 0.
    bool posted() const;
    // The adjustment that brings the stock to the count: an entry when the count is not less than
    // the stock, an exit otherwise.
    bool isExit() const { return counted < stock; }
    Quantity adjustment() const { return isExit() ? stock - counted : counted - stock; }
};

// The five counters of the window. Every row is in exactly one of the last four.
struct ReconcileCounters
{
    qint64 total = 0;
    qint64 withoutCount = 0;
    qint64 equal = 0;          // accepted, difference 0
    qint64 toAlter = 0;        // accepted, difference other than 0
    qint64 notConforming = 0;  // not registered or beyond the margin

    void add(const ReconcileRow &row);
    // Whether "Co&nfirma" has work: a row to alter, or rows that all agree with the stock (an
    // inventory whose differences were posted before, still to be closed).
    bool confirmable() const { return toAlter > 0 || (total > 0 && equal == total); }
};

// The open entries of the count with their item data and the stock of their item, location and
// lot, by item, location and lot. Columns: COD_ITEM, DESCRICAOI, PROCEDENCIA, UNID_MEDIDA,
// LOCALIZACAO, LOTE, PERC_DIF_INV, QTDINV, QTDESTQ (NULL: not registered).
Statement reconciliationStatement(const QString &company, const QString &unit, const QString &number,
                                  const QString &count);
// The current record, classified.
ReconcileRow readReconcileRow(const platform::Recordset &rs);
// The margin and class of a row from its counted quantity, stock and percentage.
void classify(ReconcileRow &row);
// Whether a fresh read of reconciliationStatement gives the entries of `shown`: the same items,
// locations and lots, in the same order, with the same counted quantities.
bool sameCount(const std::vector<ReconcileRow> &shown, platform::Recordset &rs);
// What "Co&nfirma" says when the count changed after the query.
extern const QString CountChangedMessage;

} // namespace inventory
