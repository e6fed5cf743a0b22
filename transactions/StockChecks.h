#pragma once

#include "platform/Database.h"
#include "services/ModKQ.h"
#include "services/StockTransaction.h"

#include <QString>

class QLabel;

#include <functional>
#include <optional>

namespace transactions {

// The item a check or an accumulator change is about.
struct ItemRef
{
    QString company;   // 2
    QString unit;      // 8
    QString item;      // 16
};

// The item's rows of a table whose columns carry `prefix` ("ATRNS_", "ACITM_"): company, unit
// and item, each padded to its width.
platform::Conditions itemConditions(const ItemRef &item, const QString &prefix);

// A number read from the database as money or quantity, rounded to `decimals`: numbers convert
// directly, texts go through the database-number reading of modCode::DbCurrency.
platform::Currency readNumber(const QVariant &value, int decimals);
// The same of a column of the current record, read without a variant where the store holds a
// number.
platform::Currency readNumber(const platform::Recordset &rs, int index, int decimals);

// A money value as a statement binds it for a value column.
QVariant boundMoney(platform::Currency value);

// True when a signed money value fits its column (13 characters with 2 decimals, the sign
// included): 9999999999.99 and -999999999.99 are the extremes.
bool fitsValueColumn(platform::Currency value);
// True when the 24 values and the three per-currency totals of a posting all fit.
bool postingFits(const services::CostValues &values);
// The per-currency totals (sum of the eight components), currency 1-3 at index 0-2.
std::array<platform::Currency, services::CostCurrencyCount> currencyTotals(const services::CostValues &values);

// The running-balance check of an item's stock card: true = refuse (its message shown).
// mode "DEL" checks the card without the transaction; any other mode adds `values` (signed)
// at the transaction's place. `key` is the transaction's identity, `dateField` its date as
// DDMMYYYY, `time` the stored ten characters. The other rows at the same date and time count
// as standing before it; only the transaction itself (an altered or deleted row, found by its
// identity) is left out. Rows with a blank sign are ignored.
// With `deferred`, the refusal's message (or the error report) is not shown but handed back
// to be shown by the caller, after it has released what it holds.
bool CheckStockCardNegative(const QString &mode, const services::TransactionKey &key, const QString &dateField,
                            const QString &time, const services::CostValues &values,
                            std::function<void()> *deferred = nullptr);
// The two statements of the check: the balances up to the transaction's instant without the
// transaction itself (one aggregate row) and the later rows in stock-card order.
platform::Statement balanceBeforeStatement(const services::TransactionKey &key, const QString &dateColumn,
                                           const QString &time);
platform::Statement laterRowsStatement(const ItemRef &item, const QString &dateColumn, const QString &time);

// The application lock that every posting of an item's values takes (file "ADMAESTQ", the item
// code, program "ZUVKQTRNS"). LockItem: true when somebody holds it (do not post).
bool LockItem(const QString &item);
// Releases it, never giving up (ModKQ::ReleaseLock): while the database keeps it, the hourglass
// shows and `hint`, when given, says what the window waits for.
void ReleaseItem(const QString &item, QLabel *hint = nullptr);
// The release after the posting was committed (ModKQ::ReleaseItemAfterCommit): what the window
// shows meanwhile says that the posting was saved.
void ReleaseItemAfterCommit(const QString &item, QLabel *hint = nullptr);
using ModKQ::ItemLockWaitText;               // the hint shown while the release waits
extern const QString ItemInUseMessage;       // "Código de Item em uso, tente mais tarde"
extern const QString TransactionGoneMessage; // "Registro não encontrado, verifique e corrija."
extern const QString RecordLockedMessage;    // "Impossível gravar dados, Registro está bloqueado por outro usuário"

// The item cost accumulator (CSTACITM) takes `delta` (the 24 signed values to add; the caller
// gives the new values of an insert, new minus stored of an alteration and minus the stored
// values of a deletion). Runs inside the caller's transaction: creates the row when the item has
// none, else adds to every value and total column, and stamps the server date. False after a
// failure, which has shown the common error report, or when a resulting value would not fit its
// column ("Valor excede o permitido. Verifique e corrija"); the caller rolls back.
bool UpdateItemCostAccumulator(const ItemRef &item, const services::CostValues &delta);
// The accumulator row as stored; nothing when the item has none.
std::optional<services::CostValues> readAccumulator(const ItemRef &item);

extern const QString NegativeCardMessage;    // "Foi verificado valor negativo na ficha, ..."
extern const QString ValueTooLargeMessage;   // "Valor excede o permitido. Verifique e corrija"

} // namespace transactions
