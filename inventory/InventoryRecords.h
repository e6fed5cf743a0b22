#pragma once

#include "platform/Currency.h"
#include "platform/Database.h"
#include "platform/Statement.h"
#include "platform/Workstation.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

// The inventory tables of the shared database: headers per location (ADMAINVH), count entries
// (ADMAINVE) and the information row (INFOKQINVE). Every writer of those tables goes through
// InventoryRecords, which keeps the invariants between them:
//   1. every entry's location has a header in the same inventory, and a location loses its header
//      with its last entry (of any count);
//   2. the last header of an inventory goes together with its information row;
//   5. an inventory is closed as soon as one of its headers carries a closing date.
// Each action of the counting sheet is one database transaction, which writes nothing once the
// inventory is closed, nor while the reconciliation confirms it (holds its lock, below).
namespace inventory {

inline constexpr int NumberWidth = 10;
inline constexpr int LocationWidth = 10;
inline constexpr int ItemWidth = 16;
inline constexpr int LotWidth = 15;
inline constexpr int UserWidth = 15;
inline constexpr int TypedItemsWidth = 5;
inline constexpr int ObjectiveWidth = 2000;
inline constexpr int HistoryWidth = 5000;

// The closing date of an open header or entry.
QString openDate();

// The lock (GRLALOCK) that the reconciliation holds on an inventory while it confirms it: this
// file, and the key InventoryRecords::inventoryLockKey gives.
inline const QString InventoryLockFile = QStringLiteral("ADMAINVH");
// What the sheet says when the reconciliation holds the inventory; `holder` as stored (empty:
// somebody who has just let it go).
QString reconcilingMessage(const QString &holder);

// The inventory number field as the inventory windows show it: its hint, and the refusals of a
// number that is none and of an inventory that is closed.
inline const QString NumberHint = QStringLiteral("Informe o número do inventário. F2- Consulta Inventários ");
inline const QString BadNumberMessage = QStringLiteral("Número inválido. Verique e corrija");
inline const QString ClosedMessage = QStringLiteral("Inventário encerrado.");

// Quantities of the inventory tables: three decimals, held exactly in fixed point.
using Quantity = platform::Currency;
// The largest quantity the tables' number text carries: 14 integer digits and 3 decimals.
inline constexpr Quantity MaxQuantity = Quantity::fromRaw(999'999'999'999'999'990LL);
// A quantity as the inventory grids show it, and as their hidden sort key (the workstation's
// forms); a typed quantity refused.
inline const QString ShownQuantity = QStringLiteral("##,###,##0.000");
inline const QString PlainQuantity = QStringLiteral("#######0.000");
inline const QString BadQuantityMessage = QStringLiteral("Quantidade inválida, verifique e corrija");

// ---- key texts ------------------------------------------------------------------------------

// An inventory number as typed: apostrophes become blanks, the text is trimmed and must then be
// digits only; it is padded on the left with zeros and keeps its last 10 characters. Empty text
// when the typed text is no number.
QString inventoryNumber(const QString &typed);
// A count as typed: trimmed, digits only; its last digit. Empty text when it is no number.
QString countDigit(const QString &typed);
// A key text as typed: apostrophes become blanks, padded with blanks (or cut) to the width.
QString keyText(const QString &typed, int width);
// True when the text is not empty and holds the digits 0-9 only.
using platform::workstation::allDigits;
// The text without its trailing blanks (leading blanks stay).
QString rightTrimmed(const QString &s);

// A quantity as "#######0.000" in the workstation's form (the grids' numeric sort keys).
QString plain(Quantity q);
// The same, written into `blocks`.
QString plain(Quantity q, platform::TextBlocks &blocks);

// A quantity as the database gives it (a number, or its text in the database's form).
Quantity quantityFromDb(const QVariant &value);

// A date column of the information row as the server gives it (a date value or its text).
QDate dateFromDb(const QVariant &value);
QDateTime dateTimeFromDb(const QVariant &value);

// ---- what the tables hold -------------------------------------------------------------------

// The key of a count entry: inventory, location, item, lot and count, each padded to its width.
struct EntryKey
{
    QString number, location, item, lot, count;
};

// An item as the counting sheet shows it.
struct ItemInfo
{
    QString code;
    QString description;
    QString unitOfMeasure;
    QString origin;
};

// The headers of an inventory: whether there are any and whether one of them is closed.
struct InventoryState
{
    bool hasHeaders = false;
    bool closed = false;
};

// The entries of one count of an inventory: whether there are any and whether one is closed.
struct CountState
{
    bool exists = false;
    bool closed = false;
};

// An entry read with its location's header.
struct EntryState
{
    bool found = false;
    bool headerClosed = false;
    bool entryClosed = false;
    Quantity quantity;
};

// One row of the totals panel: typed totals from the headers, counted totals from the entries.
struct ControlTotals
{
    bool hasHeader = false;          // the scope has headers whose typed totals are set
    qint64 typedItems = 0;
    Quantity typedSum;
    qint64 countedItems = 0;
    Quantity countedSum;

    qint64 itemsDifference() const { return countedItems - typedItems; }
    Quantity sumDifference() const { return countedSum - typedSum; }
};

// The typed totals of a location, as the sheet stores them with every write for the location.
struct TypedTotals
{
    QString items = QStringLiteral("00000");   // five digits
    Quantity sum;
};

// Who writes, and the server's date of the write ('YYYYMMDD').
struct Stamp
{
    QString date;
    QString user;
};

using platform::Statement;

// An entry as the counting sheet's grid lists it.
struct EntryRow
{
    QString location;
    QString item;
    QString description;
    QString unitOfMeasure;
    QString origin;
    QString lot;
    Quantity quantity;
    QString created;      // 'YYYYMMDD'
    QString createdBy;
    QString closed;       // 'YYYYMMDD', '00000000' while open
    QString closedBy;
};

// The information row of an inventory.
struct InformationRow
{
    QString number;
    QDate registration;
    QString status;
    QString responsible;
    QString objective;       // without trailing blanks when read
    QString history;
    bool concluded = false;
    QDate conclusion;        // null: none
    QDateTime lastChange;
    QString user;
};

enum class Outcome {
    Done,
    Locked,       // the database holds the rows locked: nothing was written
    KeyTaken,     // an insert found its key already there (another user wrote it meanwhile)
    NotFound,     // the row to change is gone
    Closed,       // the inventory was closed meanwhile: nothing was deleted
    Referenced,   // the database refused a deletion because other rows refer to the record
    Reconciling,  // the reconciliation holds the inventory: nothing was written
};

struct DeleteResult
{
    Outcome outcome = Outcome::Done;
    bool headerDeleted = false;        // the location had no entry left
    bool informationDeleted = false;   // the inventory had no header left
};

// The inventory tables of one company and unit, on one connection. Reads and writes fail with
// platform::DbError on anything the outcomes do not name.
class InventoryRecords
{
public:
    InventoryRecords(platform::Database &db, QString company, QString unit);

    const QString &company() const { return m_company; }
    const QString &unit() const { return m_unit; }
    // The key of the inventory's lock: company, unit and number.
    QString inventoryLockKey(const QString &number) const;

    // ---- numbering

    // The greatest inventory number of the headers plus one, 10 digits ("0000000001" without
    // headers; 9999999999 is followed by 0000000000). Reserves nothing.
    QString proposeNumber();
    // The greatest count of the inventory's entries plus one, last digit only ("1" without
    // entries). Reserves nothing.
    QString proposeCount(const QString &number);

    // ---- what may be counted

    std::optional<ItemInfo> countableItem(const QString &item);
    bool isCountableLocation(const QString &location);

    // ---- state

    InventoryState state(const QString &number);
    // Whether the inventory has entries of the count.
    bool hasCount(const QString &number, const QString &count);
    // Whether the count has entries and, with `closedToo`, whether any of them is closed (without
    // it `closed` stays false and only the first entry of the count's index is read).
    CountState countState(const QString &number, const QString &count, bool closedToo = true);
    bool hasInformation(const QString &number);
    EntryState entry(const EntryKey &key);

    // ---- control totals

    ControlTotals locationTotals(const QString &number, const QString &count, const QString &location);
    ControlTotals inventoryTotals(const QString &number, const QString &count);

    // ---- the counting sheet's grid

    // The entries of one count of the inventory with their items, by location, item and lot.
    // Columns: DATAENCH, LOCALIZACAO, CodigoItem, NOME, UNIDMEDIDA, PROCEDENCIA, LOTE, QTD,
    // DATACAD, DATAENC, MATRCAD, MATRENC.
    Statement entryGridStatement(const QString &number, const QString &count) const;
    std::deque<EntryRow> entryRows(const QString &number, const QString &count);

    // ---- the counting sheet's writes, each one transaction

    // Each write below first makes sure, inside its transaction, that the reconciliation does
    // not hold the inventory (Reconciling) and that no header of the inventory is closed
    // (Closed); the change and the deletion also that the entry itself is open (Closed).
    // The header's counted totals are stored as the entries of the location and count stand
    // after the write, in the same transaction.

    // Inserts the entry, and the location's header first when the location has none at the
    // moment of the write; then stores the typed and the counted totals into the header.
    // KeyTaken: the entry existed already, nothing written.
    Outcome insertEntry(const EntryKey &key, Quantity quantity, const TypedTotals &typed, const Stamp &stamp);
    // Changes the entry's quantity and stores the header's totals. NotFound: no such entry (the
    // header's totals are stored all the same, as the sheet always did).
    Outcome changeEntry(const EntryKey &key, Quantity quantity, const TypedTotals &typed, const Stamp &stamp);
    // Deletes the entry; then stores the header's totals when the location keeps entries, or
    // deletes the header when it does not, and the information row when no header is left.
    DeleteResult deleteEntry(const EntryKey &key, const TypedTotals &typed);
    // Deletes every entry, the information row and every header of an open inventory.
    // Closed: a header is closed; Reconciling: the reconciliation holds it (nothing deleted).
    Outcome deleteInventory(const QString &number);

    // Closes every entry and every header of the inventory (all counts and locations) with the
    // date and user, in one transaction.
    Outcome closeInventory(const QString &number, const Stamp &stamp);

    // ---- the information row

    std::optional<InformationRow> information(const QString &number);
    // The statements of the information row's writes (what the writes below run), for a window
    // that runs them itself.
    Statement informationInsert(const InformationRow &row, const QDateTime &now, const QString &user) const;
    Statement informationUpdate(const InformationRow &row, const QDateTime &now, const QString &user) const;
    Statement informationDelete(const QString &number) const;
    // Writes the row stamped with the server's date and time and the user; the objective and
    // the history are padded with blanks to their widths. KeyTaken: the row exists already.
    Outcome insertInformation(const InformationRow &row, const QDateTime &now, const QString &user);
    // Changes the row; a null conclusion date leaves the stored one. NotFound: no row changed.
    Outcome updateInformation(const InformationRow &row, const QDateTime &now, const QString &user);
    Outcome deleteInformation(const QString &number);

private:
    QVariantList keyOf(const QString &number) const;
    QVariantList keyOf(const QString &number, const QString &location) const;
    QVariantList keyOf(const EntryKey &key) const;
    ControlTotals controlTotals(const QString &number, const QString &count, const QString *location);
    // The counted totals of the location and count inside the open transaction.
    void countedTotals(const EntryKey &key, qint64 *items, Quantity *sum);
    // The typed totals and the location's counted totals as they stand now, into its header.
    void storeHeaderTotals(const EntryKey &key, const TypedTotals &typed);
    // Whether the count a COUNT(*) statement selects is above zero (its recordset closed at once).
    bool counted(const platform::Statement &count);
    // Whether a header of the inventory is closed, inside the open transaction.
    bool hasClosedHeader(const QString &number);
    // The checks that open every write of the sheet (see above); Done when it may write.
    Outcome writable(const QString &number, const EntryKey *entry);
    template <typename F> Outcome write(F &&body);

    platform::Database &m_db;
    QString m_company;
    QString m_unit;
};

} // namespace inventory
