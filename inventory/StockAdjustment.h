#pragma once

#include "inventory/InventoryRecords.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;

// The stock adjustment posting of the inventory windows: a quantity difference of an item at a
// location and lot becomes one quantity-only stock transaction (ADMATRNS) and the matching change
// of the balance (ADMAESTQ), under the item's posting lock and in one database transaction.
namespace inventory {

// The pair of document columns of GRLAPADM a run posts under.
enum class DocumentPair {
    Divergence,   // DOCUMENTO_DIV_ENT / DOCUMENTO_DIV_SAI: the count reconciliation
    Anomaly,      // DOCUMENTO_IVA_ENT / DOCUMENTO_IVA_SAI: the balance correction
};

// Program identifiers of the lock rows.
inline const QString ReconciliationProgram = QStringLiteral("ZUVKQINVC");
inline const QString CorrectionProgram = QStringLiteral("ZUVKQINTA");

struct PostingParameters
{
    QString entryDocument;   // five characters (blanks when the column is empty)
    QString exitDocument;
    QString application;     // APLICACAO_CST as read
};

// The parameter checks of a run, once before its first row. Nothing when one fails: its
// warning has been shown (or the error report, which closes the main window), nothing is
// locked or written.
std::optional<PostingParameters> CheckPostingParameters(DocumentPair pair, const QString &unit);

// One row handed to the posting.
struct StockAdjustment
{
    QString item;            // 16
    QString location;        // 10
    QString lot;             // 15
    bool exit = false;
    Quantity quantity;       // what is added (entry) or taken away (exit); three decimals
};

// How the balance row changes with the transaction.
enum class BalanceChange {
    Add,      // the quantity is added (entry) or subtracted (exit); exactly one row must change
    Delete,   // the row is deleted after an exit of `expected` (which must still be its balance)
    Insert,   // a new row with `entryDate` and the quantity (a new location and lot)
};

// What a run carries besides its rows.
struct PostingRun
{
    PostingParameters parameters;
    QString unit;
    QString date;            // the posting date, 'YYYYMMDD', read once before the first row
    QString programId;       // the lock's program identifier
    QLabel *hint = nullptr;  // says what the posting waits for, while it waits
};

// A run that starts now: the posting date is read once from the server clock.
PostingRun startPostingRun(const PostingParameters &parameters, const QString &unit, const QString &programId,
                           QLabel *hint);

struct BalanceStep
{
    BalanceChange change = BalanceChange::Add;
    Quantity expected;       // Delete: the balance the window showed
    QString entryDate;       // Insert: AESTQ_DATA_ENTRADA
    QString observation;     // Insert: the text of the observation lines of the transaction
};

enum class Posted {
    Done,      // committed
    Stopped,   // nothing written for the row, its message shown: the run stops here
    Fatal,     // the error report was shown and the main window closed
};

// Posts one row: the item's lock (waiting while another posting holds it, see below), the
// time, one database transaction with the balance change, the document number (one posting of
// the document type at a time, up to its commit) and the stock transaction, then the release of
// the lock on every path. `documentNumber`, when given,
// receives the number used.
//
// While the item is locked the posting tries again for lockWaitMilliseconds(); then it names
// the user who holds the lock and asks whether to wait again; No stops the run.
Posted PostStockAdjustment(const StockAdjustment &row, const PostingRun &run, const BalanceStep &step = {},
                           QString *documentNumber = nullptr);

// How long a posting tries to take a held lock before it asks (10 seconds unless changed).
int lockWaitMilliseconds();
void setLockWaitMilliseconds(int ms);

// The document number that follows the highest valid one (ten digits) stored under the document
// type: "0000000002" for a type without one. Nothing when the type is exhausted. Fails with
// platform::DbError.
std::optional<QString> nextDocumentNumber(platform::Database &db, const QString &company, const QString &unit,
                                          const QString &documentType);

// The messages of the posting.
extern const QString LockedRecordMessage;   // "Impossível gravar dados, Registro está bloqueado..."
extern const QString BalanceMissingMessage;
extern const QString BalanceChangedMessage;
extern const QString LocationLotExistsMessage;
QString itemLockedQuestion(const QString &item, const QString &holder);
QString numberingFailedMessage(const QString &documentType);

} // namespace inventory
