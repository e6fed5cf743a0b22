#pragma once

#include "services/CostComponents.h"
#include "services/DateBox.h"

#include "platform/Currency.h"
#include "platform/Statement.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QTime;
namespace platform { class Recordset; }

namespace services {

// The 24 money values of a movement, component-major: MAP_01, MAP_02, MAP_03, MOD_01, ... DBD_03.
// Components run 1-8 and currencies 1-3.
struct CostValues
{
    std::array<platform::Currency, CostValueCount> values {};

    static constexpr int index(int component, int currency) { return (component - 1) * CostCurrencyCount + currency - 1; }
    platform::Currency &at(int component, int currency) { return values[index(component, currency)]; }
    platform::Currency at(int component, int currency) const { return values[index(component, currency)]; }
    platform::Currency &at(CostComponent c, int currency) { return at(int(c) + 1, currency); }
    platform::Currency at(CostComponent c, int currency) const { return at(int(c) + 1, currency); }
    bool isZero() const;
    bool operator==(const CostValues &) const = default;
};

// The 39 columns of ADMATRNS in the order of every INSERT, and the same joined by ", ".
const QStringList &transactionColumns();
QString transactionColumnList();

// The identity of a transaction: the seven fixed-width key texts.
struct TransactionKey
{
    QString company;         // 2
    QString unit;            // 8
    QString item;            // 16
    QString documentType;    // 5
    QString documentNumber;  // 10
    QString location;        // 10
    QString lot;             // 15, blanks when the movement has no lot

    // Every field padded with blanks (or cut) to its width.
    TransactionKey padded() const;
    bool operator==(const TransactionKey &) const = default;
};

// One row of ADMATRNS. Quantity and values are held as stored: with the sign of the movement.
struct StockTransaction
{
    TransactionKey key;
    QString date;                  // 'YYYYMMDD', as stored
    QString time;                  // ten characters 'HHMMSS' + four more
    platform::Currency quantity;   // three decimals, negative on exits
    QString sign;                  // "+", "-" or " "
    QString application;           // 15, blanks for none
    QString user;                  // ATRNS_MATRICULA as read (an insert writes CurrentUser)
    QString accountingFlag;        // ATRNS_FLAG_CTB as read: " " not yet posted to accounting
    CostValues values;             // two decimals, negative on exits
};

// The conditions that find a transaction by its identity, every value padded and bound:
// "ATRNS_EMPRESA = ? AND ... AND ATRNS_LOTE = ?". The prefix serves the tables that hang on the
// same seven values ("ATROB_" for the observation lines).
platform::Conditions identityCondition(const TransactionKey &key, const QString &prefix = QStringLiteral("ATRNS_"));

// INSERT INTO ADMATRNS with every column in the fixed order. ATRNS_MATRICULA is the session's
// CurrentUser, ATRNS_FLAG_CTB one blank and ATRNS_COD_PROJETO 50 blanks, whatever `t` holds;
// the texts are bound, the numbers go through the signed SQL number texts of their columns.
platform::Statement insertSql(const StockTransaction &t);
// SELECT of every column of the transaction with this identity.
platform::Statement selectSql(const TransactionKey &key);
// The current row of a recordset opened with the columns of transactionColumns(); money is
// rounded to two decimals, the quantity to three.
StockTransaction fromRecord(const platform::Recordset &rs);
// The transaction with this identity on the session's connection; nothing when there is none.
std::optional<StockTransaction> findTransaction(const TransactionKey &key);

// Sign rule: an exit ("-") is stored multiplied by -1, an entry or a blank sign as it is. The
// same rule turns a stored value back into the value a window shows.
platform::Currency applySign(platform::Currency value, const QString &sign);
CostValues applySign(const CostValues &values, const QString &sign);
// Rows with a blank sign are listed but counted by no sum or balance.
bool isCounted(const QString &sign);
// The SQL condition that keeps only counted rows.
QString countedCondition(const QString &column = QStringLiteral("ATRNS_SINAL"));

// A typed time as stored: completed with zeros on the right to ten characters (or cut).
QString timeText(const QString &typed);
// A clock time as stored: 'HHMMSS' followed by "0000".
QString timeText(const QTime &time);

// The quantity-only row of an inventory posting: every value 0, sign "+" or "-" by the
// direction, the quantity rounded to three decimals and negative for an exit (the sign of
// `quantity` itself is ignored), time 'HHMMSS' + "0000".
StockTransaction quantityPosting(const TransactionKey &key, const QString &dateColumn, const QTime &time,
                                 platform::Currency quantity, bool exit, const QString &application);

// ---- Observation lines (ADMATROB) ----------------------------------------------------------
// Numbered lines "01" to "99" of 55 characters under the identity of a transaction.
constexpr int ObservationLineWidth = 55;
constexpr int ObservationMaxLines = 99;

// The text as it is stored: trailing blanks removed, apostrophes and characters below code 32
// turned into blanks; then cut into pieces of 55 characters (at most 99, the last may be shorter).
QString CleanObservationText(QString text);
QStringList ObservationLines(const QString &cleanText);
// INSERT INTO ADMATROB of line `number` (1-99, written "01"-"99") of the transaction.
platform::Statement observationInsertSql(const TransactionKey &key, int number, const QString &line);

} // namespace services
