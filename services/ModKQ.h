#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <functional>
#include <cstdint>

class QLabel;

namespace platform { class Database; }

// The shared module of KQ: application record locks, the lookups of the suite's reference tables
// and the permission checks that the stock postings ask before they write.
namespace ModKQ {

// ---------------------------------------------------------------- application record locks
//
// GRLALOCK holds at most one lock per file and record key, whoever holds it. A posting takes the
// lock, runs its own transaction and releases the lock afterwards; the lock's insert and delete
// each commit in a transaction of their own.

// Takes the lock of a record for CurrentUser. False: the lock was taken and the caller may post.
// True: the record is locked (by anybody, the current user included), another program took it a
// moment ago, or writing the lock failed; the caller must not post.
bool LockRecord(const QString &fileName, const QString &recordKey, const QString &programId);

// The second step of LockRecord: writes the lock row in a transaction of its own, without looking
// for an existing one first. Same result as LockRecord; a row that another connection wrote
// after the existence test is refused by the table's key and reads as "locked".
bool InsertLock(const QString &fileName, const QString &recordKey, const QString &programId);

// A lock row written inside a writer's own open transaction on `db`, never committed: the writer
// deletes it (DropInTransaction) before it commits, and a rollback takes it away too. While it
// stands, whoever writes or takes the same lock on another connection waits for the transaction's
// end. True when written; false when the key is taken: a committed row (somebody holds the
// record), or the row of another transaction that committed while this one waited for it. Fails
// with platform::DbError on anything else (a lock wait that ran out: "record locked").
bool HoldInTransaction(platform::Database &db, const QString &fileName, const QString &recordKey,
                       const QString &user, const QString &programId);
void DropInTransaction(platform::Database &db, const QString &fileName, const QString &recordKey);

// For a writer that must not run while somebody holds a record's lock, inside the writer's own
// open transaction on `db`: true when the lock row exists (the writer must roll back and write
// nothing). Otherwise the lock row is held and dropped again within that transaction, so that
// nobody can take the lock before the transaction ends: a LockRecord of another connection waits
// for it, and then sees what the writer committed. Fails with platform::DbError on anything but
// the lock being held.
bool HeldWhileWriting(platform::Database &db, const QString &fileName, const QString &recordKey,
                      const QString &user, const QString &programId);

// Releases CurrentUser's lock of the record under the program; a blank key releases every lock of
// CurrentUser for that file and program. True when the delete was committed (also when there was
// nothing to delete); False after a failure: the lock row stays, and its release is due (below).
bool UnlockRecord(const QString &fileName, const QString &recordKey, const QString &programId);

// The release of a posting's lock, which is never given up: while the database refuses the delete
// because another program holds it locked, the release is tried again and again until it
// succeeds; the locked message is shown once, then `waiting` runs before every further attempt
// so that the window shows the wait. True when released. False only after another failure
// (reported as UnlockRecord does) or when the program is ending: the release is then due.
bool ReleaseLock(const QString &fileName, const QString &recordKey, const QString &programId,
                 const std::function<void()> &waiting = {});

// A release that failed stays due: it is tried again, silently, before the next lock is taken,
// and when its connection closes, at the latest when the program ends. True when none is due
// any more.
bool ReleaseDueLocks();
int dueLockCount();

// The lock of an item's stock postings: file "ADMAESTQ", key the item code, under the posting's
// program identifier. Every stock posting of the program takes it, so one lock row blocks them
// all. LockItem: true when somebody holds it (do not post).
bool LockItem(const QString &item, const QString &programId);
// The user who holds the lock of a record (as stored); empty when nobody does, and empty, with
// nothing shown, when another program keeps the lock table so that it cannot be read (the
// caller then speaks of "another user"). Other failures get the common error report.
QString LockHolder(const QString &fileName, const QString &recordKey);
// The same for an item's posting lock.
QString ItemLockHolder(const QString &item);
// Releases it, never giving up (ReleaseLock): while the database keeps it, the hourglass shows
// and `hint`, when given, says what the window waits for.
void ReleaseItem(const QString &item, const QString &programId, QLabel *hint = nullptr);
extern const QString ItemLockWaitText;

// The release of the item's lock after the posting's transaction was committed. The posting is
// saved whatever the release meets, and nothing shown here says otherwise: before the first
// attempt `hint` says that the data were saved and the item is being released (the window is
// painted once); while another program keeps the database, the hourglass shows and the hint
// says that the saved posting waits for the item's release (without a hint line, one
// information box says it). A failure other than a lock gets the common error report with a
// context line that says the data were saved, and the main window closes; the release is due.
void ReleaseItemAfterCommit(const QString &item, const QString &programId, QLabel *hint = nullptr);
// The same for any lock whose work was committed (a run that posted under it): the hint (or the
// one information box) says that the data were saved while the record's release waits.
void ReleaseLockAfterCommit(const QString &fileName, const QString &recordKey, const QString &programId,
                            QLabel *hint = nullptr);
extern const QString SavedWaitText;   // the hint while such a release waits
extern const QString ItemSavedReleasingText;   // the hint before the first attempt
extern const QString ItemSavedWaitText;        // the hint while the release waits
QString itemSavedWaitMessage(const QString &item);
QString itemSavedReleaseFailedContext(const QString &item);

// ---------------------------------------------------------------- reference lookups
//
// Each lookup runs one small read-only query; a code that is not found gives the routine's neutral
// value, and an unexpected database failure gives it too, after the common error report.

// The installation's default unit: characters 9-16 of the PDRA / PARAM-SIS row of GRLATABS, read
// anew at every call. Empty text (after a message) when the row is missing.
QString GetDefaultUnit();
// The query that GetDefaultUnit runs for the session's server type.
QString DefaultUnitSql();

QString GetCommodityDesc(const QString &commodityCode);
QString GetSalesFamilyAbbrev(const QString &familyCode);
QString GetDestinationDesc(const QString &destinationCode);
QString GetProcedenciaAbbrev(const QString &originCode);
QString GetItemStatusAbbrev(const QString &statusCode);
QString GetAccountDesc(const QString &company, const QString &account);
QString GetDocumentDesc(const QString &company, const QString &unit, const QString &document);
// kind "" gives the item's description, "UM" its unit of measure.
QString GetItemField(const QString &item, const QString &kind);
// kind "N" gives the description (80 blanks when not found), any other kind the abbreviation
// (20 blanks when not found).
QString GetApplicationDesc(const QString &application, const QString &kind);
// True when the user exists and is marked active.
bool IsActiveUser(const QString &userId);

// A decimal with ten decimals (the NUMERIC(19,10) factor and quote columns), held as a 64-bit
// integer scaled by 10^10 so that it never passes through binary floating point arithmetic.
class Decimal10
{
public:
    static constexpr std::int64_t Scale = 10000000000LL;

    constexpr Decimal10() = default;
    static constexpr Decimal10 fromRaw(std::int64_t raw) { Decimal10 d; d.m_raw = raw; return d; }
    static constexpr Decimal10 fromInt(std::int64_t units) { return fromRaw(units * Scale); }
    // A database value (number, or text with "." as the decimal mark), rounded to ten decimals;
    // false when it is not a number that fits.
    static bool fromVariant(const QVariant &value, Decimal10 *out);

    constexpr std::int64_t raw() const { return m_raw; }
    // Plain text with "." as the decimal mark and the trailing zeros of the decimals removed.
    QString toString() const;
    constexpr auto operator<=>(const Decimal10 &) const = default;

private:
    std::int64_t m_raw = 0;
};

// Lookups that the modules offer and no window calls yet.

QString GetCompanyShortName(const QString &company);
// kind "N": ATABS_DESCRICAO, other kinds ATABS_DESC_ABREV; one blank when not found.
QString GetTabsText(const QString &table, const QString &code, const QString &kind);
// 1 when there is no factor for the pair, and on error.
Decimal10 GetUnitConversionFactor(const QString &unitFrom, const QString &unitTo);
QString GetLocationDesc(const QString &company, const QString &unit, const QString &location);
// kind "R": the company's legal name, other kinds its short name, trimmed; kind "AC" finds the
// company by the beginning of its CGC ('0' followed by the code) instead of its code.
QString GetCompanyName(const QString &companyType, const QString &companyCode, const QString &kind);
// The planning units of CurrentCompany and the default unit: origin and destination, 4 each.
QString GetPlanningUnits();
// The first working day from a date (YYYYMMDD) on, in the calendar's administrative (kind "A")
// or production sequence; "VERIFICA CALENDARIO" when none is found within 1001 days.
QString NextWorkingDay(const QString &kind, const QString &date);
// The company that owns an application: type, a blank, code, "-" and the legal name (kind "N")
// or the short name; 63 resp. 28 blanks when not found.
QString GetApplicationCompany(const QString &application, const QString &kind);
bool CheckProcedenciaX(const QString &originCode);

// The values that LoadCompanyAddress fills.
struct CompanyAddress
{
    QString cgc;          // last 14 characters
    QString cpf;
    QString street;
    QString number;
    QString complement;
    QString district;
    QString postcode;     // 8 digits, zero-filled on the left
    QString city;
    QString state;
};
// Fills companyAddress() from the further address of the given number ("00": the company's own
// address, also used when that further address is missing); true when found.
bool LoadCompanyAddress(const QString &companyType, const QString &companyCode, const QString &addressNumber);
// The values of the last LoadCompanyAddress that found the company.
CompanyAddress &companyAddress();

// Writes a row of the item log (LOGALOGI) with the server's date and time.
void WriteItemLog(const QString &unit, const QString &item, const QString &operation);

// ---------------------------------------------------------------- stock posting checks

// True when the location limits the commodity codes it holds and the item's is not among them;
// True on error.
bool IsItemBlockedAtLocation(const QString &company, const QString &unit, const QString &item,
                             const QString &location);
// direction "E" (entries) or "S" (exits). True when the company and unit limit that direction to
// listed departments and CurrentUser's department is not listed for the location; True on error.
bool IsLocationBlockedForUser(const QString &company, const QString &unit, const QString &location,
                              const QString &direction);

// What an application's data row for the company must further satisfy. The check writes the
// SQL of these conditions itself.
struct ApplicationDataCondition
{
    QString unit;                  // not empty: the row of this unit (as the caller holds it)
    bool mayReceiveCosts = false;  // the application accepts cost records (AAPDT_PERMITE_CST 'S')
};
// True when the application exists and has a data row for the company that satisfies the
// condition; False otherwise or on error.
bool IsValidApplication(const QString &application, const QString &company,
                        const ApplicationDataCondition &condition = {});
// The closing date of a closed application, as stored; "FALSE" when it is open, not found, or
// on error.
QString GetApplicationCloseDate(const QString &application);
// True when the item origin exists with type 'F'.
bool CheckProcedenciaF(const QString &originCode);

} // namespace ModKQ
