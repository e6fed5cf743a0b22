/*
 * Keeps application-level record locks as rows of the table GRLALOCK and answers small reference
 * questions with single queries. A lock is taken by inserting a row for a file and record key and
 * given up by deleting it; a delete that fails goes into a process-wide list and is tried again
 * before the next LockRecord, on ReleaseDueLocks and when its connection closes. The lookups turn
 * a missing row into a neutral value and mostly go through shared helpers that report a failure
 * before returning a fallback. The stock checks answer "blocked" once a failure has been reported.
 */
#include "services/ModKQ.h"

#include "platform/Currency.h"

#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Statement.h"
#include "services/BusyWork.h"
#include "services/ErrorReport.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>

#include <functional>
#include <optional>
#include <vector>

using platform::Conditions;
using platform::DbError;
using platform::Statement;
using services::BusyWork;

namespace ModKQ {

namespace {

// One wording for a write that the database refuses because of a lock, shared by the unlocking
// functions and the item log.
const QString kLockedMessage =
    QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");

// Cuts blanks at the end only: leading blanks and other white space such as tabs stay, unlike with
// QString::trimmed. Used where padded keys go into messages.
QString rtrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// The neutral result of lookups whose callers get a fixed-width text even when nothing is found.
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Asks the session at each call instead of keeping a reference, so a query runs on the connection
// that is current at that moment.
platform::Database &db()
{
    return services::session().db();
}

// Runs `body`; a missing current record is ignored (the body's own code treats it as nothing
// found), any other failure is shown in the common error report with the context. False when a
// failure was reported.
bool guarded(const std::function<void()> &body, const std::function<QString()> &context)
{
    try {
        body();
    } catch (const DbError &e) {
        // The context is a function, so its text is built only when there is something to report,
        // and with the values its captured variables have by then.
        if (e.number() != DbError::NoCurrentRecord) {
            modCode::ShowError(e, context());
            return false;
        }
    }
    // Also reached after a missing current record, so true does not prove that a row was found;
    // callers preset their result variables and let the body overwrite them.
    return true;
}

// The lookup pattern: the first column of the first row, as the database gives it; `notFound`
// when the query finds nothing; `onError` after the report on any other failure.
QString lookupText(const Statement &statement, const QString &notFound, const QString &onError,
                   const QString &context)
{
    try {
        auto rs = db().openRecordset(statement);
        // An empty result and the error for a missing current record both end in `notFound`; which
        // of the two occurs makes no difference to the caller.
        if (rs.eof())
            return notFound;
        return rs.text(0);
    } catch (const DbError &e) {
        if (e.number() == DbError::NoCurrentRecord)
            return notFound;
        modCode::ShowError(e, context);
        return onError;
    }
}

// For callers that need not tell "not found" from "failed": both give the same neutral text,
// though only the failure is reported.
QString lookupText(const Statement &statement, const QString &neutral, const QString &context)
{
    return lookupText(statement, neutral, neutral, context);
}

// True when the query finds a row; `onError` after the report on a failure.
bool lookupExists(const Statement &statement, bool onError, const QString &context)
{
    try {
        auto rs = db().openRecordset(statement);
        // Only the presence of a row counts, so the column that the query selects is irrelevant.
        return !rs.eof();
    } catch (const DbError &e) {
        if (e.number() == DbError::NoCurrentRecord)
            return false;
        modCode::ShowError(e, context);
        return onError;
    }
}

// The lookup of one code's text: `select` names the column and the table, `where` the column
// that holds the code; the text stays as the database gives it, empty when not found.
QString codeText(const QString &select, const QString &where, const QString &code, const QString &order,
                 const QString &context)
{
    // The code is bound as a parameter, while `select`, `where` and `order` become part of the SQL
    // text and are therefore fixed texts in the callers. The code is also appended to the error
    // context, which is why those contexts end in a colon and a blank.
    return lookupText(Statement(select + QStringLiteral(" WHERE ") + where + QStringLiteral(" = ?") + order, {code}),
                      {}, context + code);
}

// Reads a decimal text with "." as the decimal mark (or "," when `comma`, with "." then grouping
// the thousands) into ten-decimal fixed point.
bool parseDecimal10(const QString &text, bool comma, Decimal10 *out)
{
    // The output is written only after a successful parse, so on false the caller's value is
    // unchanged.
    std::int64_t raw = 0;
    if (!platform::parseFixedPoint(text, 10, comma ? QLatin1Char(',') : QLatin1Char('.'),
                                   comma ? QLatin1Char('.') : QChar(), &raw))
        return false;
    *out = Decimal10::fromRaw(raw);
    return true;
}

} // namespace

// ================================================================ Decimal10

bool Decimal10::fromVariant(const QVariant &value, Decimal10 *out)
{
    // An invalid or null value is no number: false, with the output untouched, rather than zero.
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qlonglong v = value.toLongLong();
        // The value is about to be multiplied by the scale, so its size is checked first by
        // division, which cannot overflow. With ten decimals the largest whole number that fits is
        // 922337203.
        if (v > INT64_MAX / Scale || v < -(INT64_MAX / Scale))
            return false;
        *out = fromInt(v);
        return true;
    }
    // Fixed notation with ten decimals avoids an exponent in the text and rounds away binary
    // noise: 0.1 becomes "0.1000000000" and is read as exactly one tenth.
    case QMetaType::Double:
    case QMetaType::Float:
        // The column's ten decimals, read from the decimal text of the value.
        return parseDecimal10(QString::number(value.toDouble(), 'f', 10), false, out);
    // Other types are read through their text with "." as the decimal mark and no grouping. A text
    // with a decimal comma needs parseDecimal10 with `comma` set, as GetUnitConversionFactor does.
    default:
        return parseDecimal10(value.toString(), false, out);
    }
}

// Writes the shortest decimal text with "." whatever the locale. The sign is set aside first, so
// that a value such as -0.5, whose whole part is zero, keeps its minus.
QString Decimal10::toString() const
{
    const std::int64_t a = m_raw < 0 ? -m_raw : m_raw;
    QString s = QString::number(a / Scale);
    // The remainder loses its leading zeros as a number, so they are put back before the trailing
    // ones are cut: 0.05 has the remainder 500000000, which becomes "0500000000" and then "05". A
    // whole number ends with an empty fraction and gets no point.
    QString frac = QString::number(a % Scale).rightJustified(10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    return m_raw < 0 ? QLatin1Char('-') + s : s;
}

// ================================================================ application record locks

namespace {

// A release that failed, to be tried again on the connection that holds the lock.
struct DueRelease
{
    // Not owned. It is compared by address to find the releases of one connection, and the entries
    // are dropped when that connection closes, so the pointer does not outlive it.
    platform::Database *db;
    Statement statement;
};

// One list for the whole process, created at first use. It is shared by tryRelease,
// ReleaseDueLocks and the close hook, and has no guard for use from several threads.
std::vector<DueRelease> &dueReleases()
{
    static std::vector<DueRelease> due;
    return due;
}

// The conditions that find the lock row of a record: its file and key padded to the table's widths.
Conditions lockRow(const QString &fileName, const QString &recordKey)
{
    // The padding must be the same as in lockInsert and unlockStatement; a key padded otherwise
    // could miss the row that the insert wrote.
    Conditions row;
    row.equal(QStringLiteral("ALOCK_ARQUIVO"), modCode::PadKey(fileName, 8));
    row.equal(QStringLiteral("ALOCK_CHAVE_ARQ"), modCode::PadKey(recordKey, 80));
    return row;
}

// The holder of the record's lock row as stored; nothing when there is no such row. Fails with
// DbError.
std::optional<QString> storedHolder(platform::Database &database, const QString &fileName, const QString &recordKey)
{
    auto rs = database.openRecordset(QStringLiteral("SELECT ALOCK_MATRICULA FROM GRLALOCK")
                                     + lockRow(fileName, recordKey).where());
    // No row and a row with an empty holder are different answers: the first means free, the
    // second still counts as held in LockRecord and HeldWhileWriting.
    if (rs.eof())
        return std::nullopt;
    const QString holder = rs.text(0);
    rs.close();
    return holder;
}

// The values follow the order of the column list. No test for an existing row is made here: the
// callers rely on the database's duplicate-key error to learn that the record is already held.
Statement lockInsert(const QString &fileName, const QString &recordKey, const QString &user, const QString &programId)
{
    return {QStringLiteral("INSERT INTO GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_MATRICULA, ALOCK_PROGRAMA)"
                           " VALUES (?, ?, ?, ?)"),
            {modCode::PadKey(fileName, 8), modCode::PadKey(recordKey, 80), user, modCode::PadKey(programId, 40)}};
}

// The delete names the user and the program as well as the record, so it removes only locks that
// this user took through this program. When no such row exists, the delete affects nothing and the
// release still counts as done.
Statement unlockStatement(const QString &fileName, const QString &recordKey, const QString &programId)
{
    Conditions row;
    row.equal(QStringLiteral("ALOCK_ARQUIVO"), modCode::PadKey(fileName, 8));
    // With a blank record key the key condition is left out, and the statement releases all locks
    // that the user and program hold on the file. A caller that passes an empty key by mistake
    // thus gives up more than one record.
    if (!recordKey.trimmed().isEmpty())
        row.equal(QStringLiteral("ALOCK_CHAVE_ARQ"), modCode::PadKey(recordKey, 80));
    row.equal(QStringLiteral("ALOCK_MATRICULA"), services::session().CurrentUser);
    row.equal(QStringLiteral("ALOCK_PROGRAMA"), modCode::PadKey(programId, 40));
    return QStringLiteral("DELETE FROM GRLALOCK") + row.where();
}

// The delete in a transaction of its own; fails with DbError.
void runUnlock(platform::Database &database, const Statement &unlock)
{
    // If the delete or the commit throws, the scope of the transaction rolls it back, and the
    // error goes on to the caller, which decides whether to try again.
    platform::Transaction tx(database);
    database.execute(unlock);
    tx.commit();
}

// Tries every due release of the connection once; `attempts` times each when it is closing.
void retryDue(platform::Database &database, int attempts)
{
    auto &due = dueReleases();
    for (auto it = due.begin(); it != due.end();) {
        // A lock is released on the connection for which the release was noted, so entries of
        // other connections are passed over and stay in the list.
        if (it->db != &database) {
            ++it;
            continue;
        }
        bool released = false;
        // Errors are swallowed on purpose: the first failure was already handled in tryRelease,
        // and a retry in the background should not bring up the same message again.
        for (int a = 0; a < attempts && !released; ++a) {
            try {
                runUnlock(database, it->statement);
                released = true;
            } catch (const DbError &) {
            }
        }
        // With one attempt a failed entry stays for the next occasion. With several attempts the
        // connection is closing, and the entry must go even when it failed, because its database
        // pointer is about to become invalid.
        if (released || attempts > 1)
            it = due.erase(it);   // released, or the connection is gone: its locks go at the next start
        else
            ++it;
    }
}

// Notes a failed release for later. The same statement is kept once per connection, so the
// repeated attempts of releaseUntilDone do not make the list grow.
void makeDue(const Statement &unlock)
{
    platform::Database *database = &db();
    auto &due = dueReleases();
    bool hooked = false;
    for (const DueRelease &d : due) {
        if (d.db != database)
            continue;
        // An entry for this connection shows that its close hook was already registered when that
        // entry was added, so no further hook is needed now.
        hooked = true;
        if (d.statement == unlock)
            return;
    }
    due.push_back({database, unlock});
    // The hook tries the remaining releases three times each while the connection can still run
    // statements. It is registered after the entry is in the list, and finds the entries by the
    // address of the closing database.
    if (!hooked)
        database->beforeClose([](platform::Database &closing) { retryDue(closing, 3); });
}

// Called after a successful release. A leftover entry would be dangerous: if the same user and
// program locked the record again, the old statement would match the new row, and the next retry
// would delete a lock that is in use.
void forgetDue(const Statement &unlock)
{
    auto &due = dueReleases();
    platform::Database *database = &db();
    std::erase_if(due, [&](const DueRelease &d) { return d.db == database && d.statement == unlock; });
}

// Locked is worth another attempt, because the other user's lock will end. Failed is final for the
// caller: the error has been reported and the program is being closed.
enum class Release { Done, Locked, Failed };

// One attempt; a failure leaves the release due. Other errors than a lock are reported (with
// `failureContext`, and the program is closed) here.
Release tryRelease(const Statement &unlock, const QString &failureContext = {})
{
    // The delete is committed before the due entry is forgotten; if the commit fails, the entry is
    // kept or added below.
    try {
        runUnlock(db(), unlock);
        forgetDue(unlock);
        return Release::Done;
    } catch (const DbError &e) {
        // Noted before the kind of error is examined, so that the release is not lost even when
        // the error report closes the program: the close hook of the connection then tries it
        // again.
        makeDue(unlock);
        if (e.number() == DbError::RecordLocked)
            return Release::Locked;
        modCode::ReportAndClose(e, failureContext);
        return Release::Failed;
    }
}

// The release that never gives up: while the database is locked, `firstWait` runs once and
// `waiting` before every further attempt. True when released.
bool releaseUntilDone(const Statement &unlock, const std::function<void()> &firstWait,
                      const std::function<void()> &waiting, const QString &failureContext = {})
{
    // `told` turns true after the first round, so `firstWait` runs at most once however long the
    // wait lasts.
    for (bool told = false;; told = true) {
        switch (tryRelease(unlock, failureContext)) {
        case Release::Done:
            return true;
        case Release::Failed:
            return false;
        case Release::Locked:
            break;
        }
        if (!told && firstWait)
            firstWait();
        // Tested after `firstWait`, since the application may have begun to shut down while a
        // message box was open. Without this test the loop could keep a closing program alive.
        if (QCoreApplication::closingDown())
            return false;   // released when the connection closes
        // Runs before the pause, so the text or cursor that it sets can be painted during the
        // pause.
        if (waiting)
            waiting();
        // Paint the wait, take no input, and give the other program a moment.
        BusyWork::pause(100);
    }
}

} // namespace

// True means the record is not available: somebody holds it, the database is locked, or an error
// was reported. False means that the current user now holds it. The holder must later release it
// with the same file, key and program, as the delete compares all three.
bool LockRecord(const QString &fileName, const QString &recordKey, const QString &programId)
{
    // An earlier release of this very record may still be due. Its row would look like somebody's
    // lock in the test below, so the due releases are tried first.
    ReleaseDueLocks();
    try {
        // Any stored row counts as held, even one of the current user: a second LockRecord on the
        // same record answers true.
        if (storedHolder(db(), fileName, recordKey))
            return true;
    } catch (const DbError &e) {
        // The lock table itself cannot be read at the moment, so nobody can tell whether the
        // record is free; it is treated as held, without a message.
        if (e.number() == DbError::RecordLocked)
            return true;
        if (e.number() != DbError::NoCurrentRecord) {
            modCode::ReportAndClose(e);
            return true;
        }
    }
    // Between the test above and this insert another program may take the lock. The insert then
    // fails with a duplicate key, and InsertLock gives the final answer.
    return InsertLock(fileName, recordKey, programId);
}

// Uses the same answer as LockRecord: false when the lock was taken, true when it was not. The row
// is committed at once in its own transaction, which makes the lock visible to other programs
// while the user is still editing.
bool InsertLock(const QString &fileName, const QString &recordKey, const QString &programId)
{
    try {
        platform::Transaction tx(db());
        db().execute(lockInsert(fileName, recordKey, services::session().CurrentUser, programId));
        tx.commit();
        return false;
    } catch (const DbError &e) {
        // The transaction has been rolled back by its scope.
        if (e.number() == DbError::RecordLocked || e.number() == DbError::DuplicateKey)
            return true;   // somebody holds the record, or took the lock since the existence test
        modCode::ReportAndClose(e);
        return true;
    }
}

// The answer is the reverse of LockRecord: true means held. The row is neither committed nor
// rolled back here, so the lock lasts as the caller's transaction decides, and a rollback there
// removes it.
bool HoldInTransaction(platform::Database &db, const QString &fileName, const QString &recordKey,
                       const QString &user, const QString &programId)
{
    try {
        // The user is padded here to 15 characters; the file, key and program get their padding in
        // lockInsert.
        db.execute(lockInsert(fileName, recordKey, modCode::PadKey(user, 15), programId));
        return true;
    } catch (const DbError &e) {
        // A committed row of that key (somebody holds the record), or one that another
        // transaction wrote and committed while this one waited for it.
        if (e.number() == DbError::DuplicateKey)
            return false;
        // Errors other than a duplicate key, a locked database included, go to the caller, whose
        // transaction has to be given up or repeated as a whole.
        throw;
    }
}

// Deletes by file and key alone, without comparing user or program. It is meant for a row that the
// same transaction inserted; called for any other record it would remove somebody else's lock.
void DropInTransaction(platform::Database &db, const QString &fileName, const QString &recordKey)
{
    db.execute(QStringLiteral("DELETE FROM GRLALOCK") + lockRow(fileName, recordKey).where());
}

// Asks whether somebody holds the record by trying to take it for a moment inside the caller's
// transaction. DbError from any of the steps goes on to the caller.
bool HeldWhileWriting(platform::Database &db, const QString &fileName, const QString &recordKey,
                      const QString &user, const QString &programId)
{
    // The read comes first and spares the insert when a holder is already visible. The insert then
    // catches a row that was committed after the read. Both ways of finding a holder leave before
    // the delete below, so only the trial row can be deleted.
    if (storedHolder(db, fileName, recordKey) || !HoldInTransaction(db, fileName, recordKey, user, programId))
        return true;
    DropInTransaction(db, fileName, recordKey);
    return false;
}

// A single attempt that does not wait. False means that the lock row may still exist, but the
// release stays due and is tried again later, so the caller need not repeat it.
bool UnlockRecord(const QString &fileName, const QString &recordKey, const QString &programId)
{
    switch (tryRelease(unlockStatement(fileName, recordKey, programId))) {
    case Release::Done:
        return true;
    case Release::Locked:
        platform::prompter().message(kLockedMessage, platform::Prompter::Icon::Warning);
        return false;
    case Release::Failed:
        break;
    }
    return false;
}

// Waits until the release succeeds. The warning appears once, at the first refusal, and `waiting`
// runs before each further attempt. False comes after a reported error or when the application is
// shutting down.
bool ReleaseLock(const QString &fileName, const QString &recordKey, const QString &programId,
                 const std::function<void()> &waiting)
{
    return releaseUntilDone(
        unlockStatement(fileName, recordKey, programId),
        [] { platform::prompter().message(kLockedMessage, platform::Prompter::Icon::Warning); }, waiting);
}

bool ReleaseDueLocks()
{
    auto &due = dueReleases();
    if (due.empty())
        return true;
    // Without a current database there is no connection to ask for, and the entries simply stay in
    // the list.
    if (services::session().CurrentDatabase)
        retryDue(db(), 1);
    // The answer covers the whole list: releases due on another connection also make it false,
    // although they were not tried here.
    return due.empty();
}

// Counts the due releases of all connections together.
int dueLockCount()
{
    return int(dueReleases().size());
}

const QString ItemLockWaitText =
    QStringLiteral("Aguardando a liberação do código de item: o banco de dados está bloqueado por outro usuário");

// An item lock is an ordinary record lock under the file name ADMAESTQ. Locking, releasing and
// asking for the holder must use this same name, or they would work on different rows. The answer
// is that of LockRecord: false when the lock was taken.
bool LockItem(const QString &item, const QString &programId)
{
    return LockRecord(QStringLiteral("ADMAESTQ"), item, programId);
}

// Only for showing who holds a record. An empty text may mean that the record is free, that the
// table could not be read, or that the query failed, so it must not be used to decide whether a
// record may be changed.
QString LockHolder(const QString &fileName, const QString &recordKey)
{
    try {
        return storedHolder(db(), fileName, recordKey).value_or(QString());
    } catch (const DbError &e) {
        // A lock table kept by another program leaves the holder unknown; that is no failure.
        if (e.number() != DbError::NoCurrentRecord && e.number() != DbError::RecordLocked)
            modCode::ShowError(e, QStringLiteral("Erro obtendo o usuário que bloqueia o registro: ")
                                      + recordKey.trimmed());
        return {};
    }
}

QString ItemLockHolder(const QString &item)
{
    return LockHolder(QStringLiteral("ADMAESTQ"), item);
}

namespace {

// A lock's release with the hourglass and `waitText` in the hint line while it waits; the hint
// is cleared afterwards when the release or its caller wrote it.
void releaseShowingWait(const QString &fileName, const QString &recordKey, const QString &programId, QLabel *hint,
                        const QString &waitText, const std::function<void()> &firstWait,
                        const QString &failureContext, bool hintWritten)
{
    bool waited = false;
    releaseUntilDone(unlockStatement(fileName, recordKey, programId), firstWait,
                     [&] {
                         // Qt stacks override cursors, and one restore takes off only one of them.
                         // The cursor is therefore set at the first wait only, however often this
                         // function runs.
                         if (!waited)
                             QApplication::setOverrideCursor(Qt::WaitCursor);
                         waited = true;
                         if (hint)
                             hint->setText(waitText);
                     },
                     failureContext);
    if (waited)
        QApplication::restoreOverrideCursor();
    // A hint that neither this release nor its caller wrote stays as it is, so a release without a
    // wait does not wipe out an unrelated text.
    if ((waited || hintWritten) && hint)
        hint->clear();
}

// The release after a commit: `releasing` in the hint before the first attempt, `waitText` while
// it waits; without a hint line, `waitMessage` once in an information box.
void releaseAfterCommit(const QString &fileName, const QString &recordKey, const QString &programId, QLabel *hint,
                        const QString &releasing, const QString &waitText, const QString &waitMessage,
                        const QString &failureContext)
{
    if (hint) {
        hint->setText(releasing);
        // The first attempt may block inside the database call, so the text is painted now;
        // otherwise the user would not see it until the attempt had ended.
        BusyWork::paintNow();
    }
    std::function<void()> firstWait;
    // The user is told in one place: in the hint line if there is one, else in the box. An empty
    // `firstWait` is allowed, as releaseUntilDone tests it before the call.
    if (!hint)
        firstWait = [&] { platform::prompter().message(waitMessage, platform::Prompter::Icon::Information); };
    releaseShowingWait(fileName, recordKey, programId, hint, waitText, firstWait, failureContext, hint != nullptr);
}

} // namespace

// The item is given up without any saving having gone before: the first refusal shows the warning
// box even when there is a hint line. The last argument says that the caller wrote nothing into
// the hint, so it is cleared only after a wait.
void ReleaseItem(const QString &item, const QString &programId, QLabel *hint)
{
    releaseShowingWait(
        QStringLiteral("ADMAESTQ"), item, programId, hint, ItemLockWaitText,
        [] { platform::prompter().message(kLockedMessage, platform::Prompter::Icon::Warning); }, {}, false);
}

const QString ItemSavedReleasingText = QStringLiteral("Dados gravados. Liberando o código de item...");
const QString ItemSavedWaitText = QStringLiteral(
    "Dados gravados. Aguardando a liberação do código de item: o banco de dados está em uso por outro usuário");

// Says first that the data are saved, because a user who sees only a wait might enter them again.
QString itemSavedWaitMessage(const QString &item)
{
    return QStringLiteral("Os dados foram gravados. O código de item ") + rtrim(item)
        + QStringLiteral(" será liberado assim que o banco de dados, em uso por outro usuário, permitir.");
}

// Put into the error report when the release fails for a reason other than a lock, so that the
// user does not take it for a failed save.
QString itemSavedReleaseFailedContext(const QString &item)
{
    return QStringLiteral("Os dados foram gravados; erro liberando o código de item ") + rtrim(item);
}

// To be called once the data are committed, as its texts tell the user that they are saved. The
// lock goes only afterwards, so no other program can take the item between the change and its
// commit.
void ReleaseItemAfterCommit(const QString &item, const QString &programId, QLabel *hint)
{
    releaseAfterCommit(QStringLiteral("ADMAESTQ"), item, programId, hint, ItemSavedReleasingText, ItemSavedWaitText,
                       itemSavedWaitMessage(item), itemSavedReleaseFailedContext(item));
}

const QString SavedWaitText = QStringLiteral(
    "Dados gravados. Aguardando a liberação do registro: o banco de dados está em uso por outro usuário");

// The same course as ReleaseItemAfterCommit for any file and key, with texts that speak of a
// record instead of an item code.
void ReleaseLockAfterCommit(const QString &fileName, const QString &recordKey, const QString &programId, QLabel *hint)
{
    releaseAfterCommit(fileName, recordKey, programId, hint, QStringLiteral("Dados gravados. Liberando o registro..."),
                       SavedWaitText,
                       QStringLiteral("Os dados foram gravados. O registro será liberado assim que o banco de dados, "
                                      "em uso por outro usuário, permitir."),
                       QStringLiteral("Os dados foram gravados; erro liberando o registro ") + rtrim(recordKey));
}

// ================================================================ reference lookups

QString DefaultUnitSql()
{
    // The unit is a part of a longer parameter text: eight characters from position 9, thus
    // positions 9 to 16. The name of the substring function comes from modCode, and the column
    // alias is the name under which GetDefaultUnit reads the value.
    return QStringLiteral("SELECT  ") + QLatin1Char(' ') + modCode::SubstringFunction()
        + QStringLiteral("(GRLATABS.ATABS_DESC_ABREV, 9, 8) As UNIDADE ")
        + QStringLiteral(" FROM GRLATABS ") + QStringLiteral(" WHERE ATABS_TABELA = 'PDRA' ")
        + QStringLiteral("  AND  ATABS_CODIGO_ALFA = 'PARAM-SIS      ' ");
}

QString GetDefaultUnit()
{
    try {
        auto rs = db().openRecordset(DefaultUnitSql());
        // The text is returned as stored, so trailing blanks of the eight characters may be
        // included.
        if (!rs.eof())
            return rs.text(QStringLiteral("UNIDADE"));
    } catch (const DbError &e) {
        if (e.number() != DbError::NoCurrentRecord) {
            // After this report the function leaves at once, so that the user does not also get
            // the message about a missing parameter.
            modCode::ShowError(e, QStringLiteral("Erro obtendo unidade padrão no aplicativo ZUVZD"));
            return {};
        }
    }
    // Reached when no row was found, in either form. The caller gets an empty text and cannot tell
    // this from a failure, but the user has been told which.
    platform::prompter().message(QStringLiteral("Verifique parâmetro de Unidade no aplicativo ZUVZD."),
                                 platform::Prompter::Icon::None);
    return {};
}

// The code is compared as the caller gives it, without padding; this holds for the other lookups
// that go through codeText as well.
QString GetCommodityDesc(const QString &commodityCode)
{
    return codeText(QStringLiteral("SELECT ACOMC_DESCR_COMC FROM GRLACOMC"), QStringLiteral("ACOMC_COD_COMC"),
                    commodityCode, QStringLiteral(" ORDER BY 1 "), QStringLiteral("Erro obtendo commodity code: "));
}

QString GetSalesFamilyAbbrev(const QString &familyCode)
{
    return codeText(QStringLiteral("SELECT AFAVE_ABREVIADA FROM GRLAFAVE"), QStringLiteral("AFAVE_CODIGO"), familyCode,
                    QStringLiteral(" ORDER BY 1 "), QStringLiteral("Erro obtendo família de vendas: "));
}

QString GetDestinationDesc(const QString &destinationCode)
{
    return codeText(QStringLiteral("SELECT ADEST_DESCRICAO FROM GRLADEST"), QStringLiteral("ADEST_CODIGO"),
                    destinationCode, QStringLiteral(" ORDER BY 1 "), QStringLiteral("Erro obtendo Destino: "));
}

QString GetProcedenciaAbbrev(const QString &originCode)
{
    return codeText(QStringLiteral("SELECT APROC_ABREVIADA FROM GRLAPROC"), QStringLiteral("APROC_CODIGO"), originCode,
                    {}, QStringLiteral("Erro obtendo procedência do item: "));
}

QString GetItemStatusAbbrev(const QString &statusCode)
{
    return codeText(QStringLiteral("SELECT ASTDC_DESC_ABREV FROM GRLASTDC"), QStringLiteral("ASTDC_CODIGO"), statusCode,
                    {}, QStringLiteral("Erro obtendo status do item: "));
}

// An account code is looked up within its company, so both conditions must match. The error
// context joins them with a slash.
QString GetAccountDesc(const QString &company, const QString &account)
{
    Conditions where;
    where.equal(QStringLiteral("APLCO_EMPRESA"), company).equal(QStringLiteral("APLCO_CODIGO"), account);
    return lookupText(QStringLiteral("SELECT APLCO_DESCRICAO FROM GRLAPLCO") + where.where() + QStringLiteral(" ORDER BY 1 "),
                      {}, QStringLiteral("Erro obtendo Empresa/Conta contábil: ") + company + QLatin1Char('/') + account);
}

// The document is looked up by company, unit and code together. Only the unit is trimmed for the
// error context; the query uses it as given.
QString GetDocumentDesc(const QString &company, const QString &unit, const QString &document)
{
    Conditions where;
    where.equal(QStringLiteral("ADOCU_EMPRESA"), company).equal(QStringLiteral("ADOCU_UNIDADE"), unit);
    where.equal(QStringLiteral("ADOCU_CODIGO"), document);
    return lookupText(QStringLiteral("SELECT ADOCU_DESCRICAO FROM GRLADOCU") + where.where() + QStringLiteral(" ORDER BY 1 "),
                      {}, QStringLiteral("Erro obtendo Empresa/Unidade/Documento: ") + company
                              + QLatin1Char('/') + rtrim(unit) + QLatin1Char('/') + document);
}

QString GetItemField(const QString &item, const QString &kind)
{
    // Only the exact kind "UM" selects AITCD_UNID_MEDIDA; any other kind, an empty one included,
    // gives the description.
    const QString select = kind == QLatin1String("UM")
        ? QStringLiteral(" SELECT AITCD_UNID_MEDIDA as DESCR FROM ENGAITCD ")
        : QStringLiteral(" SELECT AITCD_DESCRICAO as DESCR FROM ENGAITCD ");
    return codeText(select, QStringLiteral("AITCD_COD_ITEM"), item, QStringLiteral(" ORDER BY 1 "),
                    QStringLiteral("Erro obtendo informações do código de item: "));
}

// Kind "N" reads the description, anything else the abbreviation. When nothing is found or the
// query fails, the result is 80 or 20 blanks rather than an empty text, so a test with isEmpty
// does not recognise it.
QString GetApplicationDesc(const QString &application, const QString &kind)
{
    const bool full = kind == QLatin1String("N");
    const QString select = full ? QStringLiteral("SELECT AAPLC_DESCRICAO AS DescAplicacao ")
                                : QStringLiteral("SELECT AAPLC_ABREVIADA AS DescAplicacao ");
    return lookupText({select + QStringLiteral(" FROM GRLAAPLC WHERE AAPLC_CODIGO = ? ORDER BY AAPLC_CODIGO "),
                       {application}},
                      blanks(full ? 80 : 20), QStringLiteral("Erro obtendo aplicação: ") + application);
}

// The user must exist and be marked active with "S". A failed query gives false after its report,
// so in doubt the user counts as inactive.
bool IsActiveUser(const QString &userId)
{
    return lookupExists({QStringLiteral("SELECT AMATR_NOME FROM GRLAMATR WHERE AMATR_MATRICULA = ?"
                                        "  AND  AMATR_STS_ATIVA = 'S' "),
                         {modCode::PadKey(userId, 15)}},
                        false, QStringLiteral("Erro na verificação da matrícula do usuário"));
}

// ---------------------------------------------------------------- lookups no window calls

QString GetCompanyShortName(const QString &company)
{
    return lookupText({QStringLiteral("SELECT NOMEABREV FROM VIEWEMPUNIDS WHERE EMPRESA = ? "), {modCode::PadKey(company, 2)}},
                      {}, QStringLiteral("Erro obtendo nome da empresa: ") + company);
}

// Nothing found gives a single blank and a failure an empty text, so here a caller can tell the
// two apart.
QString GetTabsText(const QString &table, const QString &code, const QString &kind)
{
    const QString column = kind == QLatin1String("N") ? QStringLiteral("ATABS_DESCRICAO")
                                                       : QStringLiteral("ATABS_DESC_ABREV");
    Conditions where;
    where.equal(QStringLiteral("ATABS_TABELA"), table).equal(QStringLiteral("ATABS_CODIGO_ALFA"), code);
    return lookupText(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM GRLATABS") + where.where(),
                      QStringLiteral(" "), {}, QStringLiteral("Erro obtendo informações para tabela: ") + table);
}

// The factor is 1 when the pair is not in the table, when the query fails and when the stored
// value cannot be read, so a result of 1 does not prove that a conversion exists. Only the given
// direction is looked up; the reverse pair is not tried or inverted.
Decimal10 GetUnitConversionFactor(const QString &unitFrom, const QString &unitTo)
{
    const Decimal10 one = Decimal10::fromInt(1);
    Decimal10 factor = one;
    guarded(
        [&] {
            auto rs = db().openRecordset({QStringLiteral("SELECT AFCNV_FATOR FROM GRLAFCNV"
                                                        " WHERE AFCNV_UM_ORIGEM = ? AND AFCNV_UM_DESTINO = ?"),
                                         {unitFrom, unitTo}});
            if (rs.eof())
                return;
            // A database number: a number, or a text that stays in the workstation form
            // ("," as the decimal mark, "." grouping the thousands).
            const QVariant v = modCode::DbNumber(rs.value(0));
            const bool workstationText = v.typeId() == QMetaType::QString;
            Decimal10 d;
            // A text such as "1.234,5" is read with the comma as decimal mark and gives 1234.5; a
            // numeric value goes through fromVariant. If either fails, the preset factor stays.
            if (workstationText ? parseDecimal10(v.toString(), true, &d) : Decimal10::fromVariant(v, &d))
                factor = d;
        },
        [&] { return QStringLiteral("Erro obtendo fator de conversão de: ") + unitFrom
                     + QStringLiteral(" para ") + unitTo; });
    return factor;
}

// Found texts come back as stored; nothing found and a failure both give 80 blanks, the failure
// after a report.
QString GetLocationDesc(const QString &company, const QString &unit, const QString &location)
{
    return lookupText({QStringLiteral("SELECT ALOCA_DESCRICAO FROM GRLALOCA"
                                      " WHERE ALOCA_EMPRESA = ? AND ALOCA_UNIDADE = ? AND ALOCA_LOCALIZACAO = ?"),
                       {company, unit, location}},
                      blanks(80), QStringLiteral("Erro obtendo Empresa/Unidade/Localização: ") + company
                                      + QLatin1Char('/') + unit + QLatin1Char('/') + location);
}

QString GetCompanyName(const QString &companyType, const QString &companyCode, const QString &kind)
{
    const QString column = kind == QLatin1String("R") ? QStringLiteral("AEMPR_RAZAO_SOCIAL")
                                                       : QStringLiteral("AEMPR_NOME_ABREV");
    Conditions where;
    where.equal(QStringLiteral("AEMPR_TIPO"), companyType);
    // For the kind "AC" the code is the beginning of a CGC and not a company code. The pattern
    // sets a zero in front: "12345678" looks for numbers that begin with "012345678". Several
    // companies may match; the first row that the database delivers is used.
    if (kind == QLatin1String("AC"))
        where.add(QStringLiteral("AEMPR_CGC LIKE ?"), {QLatin1Char('0') + companyCode + QLatin1Char('%')});
    else
        where.equal(QStringLiteral("AEMPR_CODIGO"), companyCode);
    try {
        auto rs = db().openRecordset(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM SUPAEMPR") + where.where());
        // Unlike most texts here, the name is trimmed on both sides.
        return rs.eof() ? QString() : rs.text(0).trimmed();
    } catch (const DbError &) {
        return {};   // this lookup reports nothing
    }
}

QString GetPlanningUnits()
{
    const QString company = services::session().CurrentCompany;
    // Fetched before the query because it is one of its keys. GetDefaultUnit shows its own message
    // when there is no unit; the query then runs with an empty one.
    const QString unit = GetDefaultUnit();
    QString result = blanks(8);
    guarded(
        [&] {
            auto rs = db().openRecordset(
                {QStringLiteral("SELECT UM_ORIGEM, UM_DESTINO FROM GRLAPPLN WHERE EMPRESA = ? AND UNIDADE = ?"),
                 {company, unit}});
            // Both units are padded to four characters and joined without a separator, so a caller
            // finds the second one at index 4. The preset of eight blanks has the same layout with
            // both units empty.
            if (!rs.eof())
                result = modCode::PadKey(rs.text(0), 4) + modCode::PadKey(rs.text(1), 4);
        },
        [&] {
            return QStringLiteral("Erro obtendo unidades de conversão dos parâmetros de planejamento para Empresa/Unidade: ")
                + company + QLatin1Char('/') + unit;
        });
    return result;
}

// Finds the smallest calendar day, from the given one on, whose sequence number for the kind is
// not '000'. The given day itself may be the answer.
QString NextWorkingDay(const QString &kind, const QString &date)
{
    const QString none = QStringLiteral("VERIFICA CALENDARIO");
    bool ok = false;
    const qlonglong first = date.trimmed().toLongLong(&ok);
    // An empty, non-numeric or negative date gives the text that asks to check the calendar,
    // without a query.
    if (!ok || first < 0)
        return none;
    // The limit is a plain sum on the number, not a count of days. With padding, the input 123 is
    // searched from 00000123 to 00001123.
    const qlonglong last = first + 1000;
    const QString column = kind == QLatin1String("A") ? QStringLiteral("ACALE_SEQ_ADM")
                                                      : QStringLiteral("ACALE_SEQ_PROD");
    // The day numbers run as the calendar stores them: eight digits.
    const auto text = [](qlonglong n) { return QString::number(n).rightJustified(8, QLatin1Char('0')); };
    QString result = none;
    guarded(
        [&] {
            Conditions where;
            where.range(QStringLiteral("ACALE_DATA"), text(first), text(last));
            where.add(column + QStringLiteral(" <> '000'"));
            auto rs = db().openRecordset(QStringLiteral("SELECT MIN(ACALE_DATA) AS DIA FROM CPRACALE") + where.where());
            // MIN delivers one row even when no day matches, with a null in it, so the end-of-rows
            // test alone is not enough. The conversion to a number drops leading zeros: "00000125"
            // is returned as "125".
            if (!rs.eof() && !rs.value(0).isNull())
                result = QString::number(rs.text(0).trimmed().toLongLong());
        },
        [] { return QStringLiteral("Erro obtendo dia útil"); });
    return result;
}

QString GetApplicationCompany(const QString &application, const QString &kind)
{
    const bool full = kind == QLatin1String("N");
    // Blanks in the width that belongs to the kind, kept when nothing is found or the query fails.
    QString result = blanks(full ? 63 : 28);
    guarded(
        [&] {
            auto rs = db().openRecordset(Statement(
                QStringLiteral("SELECT AAPLC_TIPO_EMPR, AAPLC_COD_EMPR, ")
                + (full ? QStringLiteral("AEMPR_RAZAO_SOCIAL") : QStringLiteral("AEMPR_NOME_ABREV"))
                + QStringLiteral(" FROM GRLAAPLC, SUPAEMPR ")
                + QStringLiteral(" WHERE AAPLC_CODIGO = ? AND AEMPR_TIPO = AAPLC_TIPO_EMPR"
                                 " AND AEMPR_CODIGO = AAPLC_COD_EMPR"),
                {application}));
            // Type, code and name are joined as "1 234-NAME". The query joins both tables, so an
            // application whose company has no row in SUPAEMPR also ends in blanks.
            if (!rs.eof())
                result = rs.text(0) + QLatin1Char(' ') + rs.text(1) + QLatin1Char('-') + rs.text(2).trimmed();
        },
        [&] { return QStringLiteral("Erro obtendo empresa da aplicação: ") + application; });
    return result;
}

namespace {

// Whether the item origin exists with the type.
bool isOriginOfType(const QString &originCode, const QString &type)
{
    // Code and type must match in the same row. A failed query gives false after the report, like
    // an origin of another type.
    return lookupExists({QStringLiteral("SELECT APROC_CODIGO FROM GRLAPROC WHERE APROC_CODIGO = ? AND APROC_TIPO = ?"),
                         {originCode, type}},
                        false, QStringLiteral("Erro na verificação de procedência do item: ") + originCode);
}

} // namespace

bool CheckProcedenciaX(const QString &originCode)
{
    return isOriginOfType(originCode, QStringLiteral("X"));
}

// One set of values for the whole process: each LoadCompanyAddress overwrites it, and references
// obtained earlier show the new address. Copy what is needed before loading another company.
CompanyAddress &companyAddress()
{
    static CompanyAddress values;
    return values;
}

namespace {

// Fills the address values from a row whose columns are named as the query names them.
void fillAddress(const platform::Recordset &rs)
{
    CompanyAddress &a = companyAddress();
    // Keeps the last 14 characters, so a number stored with 15 digits loses its first:
    // "012345678901234" becomes "12345678901234". A shorter text stays whole.
    a.cgc = rs.text(QStringLiteral("CGC")).right(14);
    a.cpf = rs.text(QStringLiteral("CPF"));
    a.street = rs.text(QStringLiteral("ENDERECO"));
    a.number = rs.text(QStringLiteral("NUMERO"));
    a.complement = rs.text(QStringLiteral("COMPLEMENTO"));
    a.district = rs.text(QStringLiteral("BAIRRO"));
    // Restores leading zeros: "1234567" becomes "01234567". An empty postcode becomes eight zeros,
    // so it cannot be recognised by an empty text.
    a.postcode = rs.text(QStringLiteral("CEP")).trimmed().rightJustified(8, QLatin1Char('0'));
    a.city = rs.text(QStringLiteral("CIDADE"));
    a.state = rs.text(QStringLiteral("ESTADO"));
}

} // namespace

bool LoadCompanyAddress(const QString &companyType, const QString &companyCode, const QString &addressNumber)
{
    // Cleared first, so that after a company that is not found the values of the previous one are
    // not taken for its address.
    companyAddress() = CompanyAddress();
    bool found = false;
    guarded(
        [&] {
            // "00" stands for the address in the company's own row and skips the table of further
            // addresses. Any other number is looked up there first, and when it is missing the
            // company's own address is used instead, with no sign of this in the result.
            if (addressNumber != QLatin1String("00")) {
                auto rs = db().openRecordset(
                    {QStringLiteral("SELECT AENDR_CGC AS CGC, AENDR_CPF AS CPF, AENDR_ENDERECO AS ENDERECO,"
                                    " AENDR_NUMERO AS NUMERO, AENDR_COMPLEMENTO AS COMPLEMENTO,"
                                    " AENDR_BAIRRO AS BAIRRO, AENDR_CEP AS CEP, AENDR_CIDADE AS CIDADE,"
                                    " AENDR_ESTADO AS ESTADO FROM SUPAENDR, SUPAEMPR"
                                    " WHERE AENDR_TIPO = ? AND AENDR_CODIGO = ? AND AENDR_NUM_END = ?"
                                    " AND AEMPR_TIPO = AENDR_TIPO AND AEMPR_CODIGO = AENDR_CODIGO"),
                     {companyType, companyCode, addressNumber}});
                if (!rs.eof()) {
                    fillAddress(rs);
                    found = true;
                    // Leaves only the function passed to `guarded`; the result is returned at the
                    // end through `found`.
                    return;
                }
            }
            // The column aliases are the same as in the query above, which lets fillAddress read
            // either row.
            auto rs = db().openRecordset(
                {QStringLiteral("SELECT AEMPR_CGC AS CGC, AEMPR_CPF AS CPF, AEMPR_ENDERECO AS ENDERECO,"
                                " AEMPR_NUMERO AS NUMERO, AEMPR_COMPLEMENTO AS COMPLEMENTO,"
                                " AEMPR_BAIRRO AS BAIRRO, AEMPR_CEP AS CEP, AEMPR_CIDADE AS CIDADE,"
                                " AEMPR_ESTADO AS ESTADO FROM SUPAEMPR WHERE AEMPR_TIPO = ? AND AEMPR_CODIGO = ?"),
                 {companyType, companyCode}});
            if (!rs.eof()) {
                fillAddress(rs);
                found = true;
            }
        },
        [&] { return QStringLiteral("Erro obtendo endereço da empresa: ") + companyType + QLatin1Char('-') + companyCode; });
    return found;
}

void WriteItemLog(const QString &unit, const QString &item, const QString &operation)
{
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = modCode::ServerNow();
    const auto &s = services::session();
    // The time is stored with ten characters: 14:05:09 becomes "1405090000".
    const Statement insert {QStringLiteral("INSERT INTO LOGALOGI (ALOGI_EMPRESA, ALOGI_UNIDADE, ALOGI_MATRICULA,"
                                           " ALOGI_DATA, ALOGI_HORA, ALOGI_OPERACAO, ALOGI_COD_ITEM)"
                                           " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            {s.CurrentCompany, unit, s.CurrentUser, now.toString(QStringLiteral("yyyyMMdd")),
                             now.toString(QStringLiteral("hhmmss")) + QStringLiteral("0000"), operation, item}};
    try {
        // The entry has a transaction of its own. Nothing is returned, so a caller does not learn
        // of a failure: a lock only shows the warning and the entry is not tried again, other
        // errors go to the closing report.
        platform::Transaction tx(db());
        db().execute(insert);
        tx.commit();
    } catch (const DbError &e) {
        if (e.number() == DbError::RecordLocked)
            platform::prompter().message(kLockedMessage, platform::Prompter::Icon::Warning);
        else
            modCode::ReportAndClose(e);
    }
}

// ================================================================ stock posting checks

bool IsItemBlockedAtLocation(const QString &company, const QString &unit, const QString &item,
                             const QString &location)
{
    // Failures of both queries are collected here. True blocks the posting, so after a failure the
    // answer is "blocked" even when the second query finds a match.
    bool failed = false;
    const auto context = [&] {
        return QStringLiteral("Erro obtendo Permissão para Comc. Code do Item/Localização: ") + company
            + QLatin1Char('/') + unit + QLatin1Char('/') + rtrim(item) + QLatin1Char('/') + location;
    };
    // Does the location keep a list of commodity codes at all?
    bool hasList = true;
    failed |= !guarded(
        [&] {
            auto rs = db().openRecordset({QStringLiteral("SELECT ALOCO_LOCALIZACAO FROM GRLALOCO WHERE ALOCO_EMPRESA = ?"
                                                        " AND ALOCO_UNIDADE = ? AND ALOCO_LOCALIZACAO = ?"),
                                         {company, unit, location}});
            hasList = !rs.eof();
        },
        context);
    // A location without a list accepts every item. After a failed query `hasList` is still true,
    // so this exit is not taken by mistake.
    if (!hasList)
        return failed;
    bool listed = true;
    failed |= !guarded(
        [&] {
            // The item's own commodity code is compared with the codes that the location lists. An
            // item that does not exist finds no row and is therefore blocked.
            auto rs = db().openRecordset({QStringLiteral("SELECT ALOCO_LOCALIZACAO FROM ENGAITCD, GRLALOCO"
                                                        " WHERE AITCD_COD_ITEM = ? AND ALOCO_EMPRESA = ?"
                                                        " AND ALOCO_UNIDADE = ? AND ALOCO_LOCALIZACAO = ?"
                                                        " AND ALOCO_COMMC_CODE = AITCD_COMMC_CODE"),
                                         {item, company, unit, location}});
            listed = !rs.eof();
        },
        context);
    // Blocked unless both queries ran and the item's code is in the list.
    return failed || !listed;
}

bool IsLocationBlockedForUser(const QString &company, const QString &unit, const QString &location,
                              const QString &direction)
{
    bool failed = false;
    QString department;
    // Captures by reference, so a report from the last query shows the department that was read in
    // the meantime; in earlier reports that part is still empty.
    const auto context = [&] {
        return QStringLiteral("Erro obtendo Permissão para Orgão/Localização: ") + company + QLatin1Char('/')
            + unit + QLatin1Char('/') + rtrim(department) + QLatin1Char('/') + location;
    };
    QString entryFlag, exitFlag;
    failed |= !guarded(
        [&] {
            auto rs = db().openRecordset({QStringLiteral("SELECT FLAG_CRIT_LOCAL,CRIT_MATR_ENTLO,CRIT_MATR_SAILO"
                                                        " FROM GRLAPADM WHERE EMPRESA = ? AND UNIDADE = ?"),
                                         {company, unit}});
            if (!rs.eof()) {
                entryFlag = rs.text(QStringLiteral("CRIT_MATR_ENTLO"));
                exitFlag = rs.text(QStringLiteral("CRIT_MATR_SAILO"));
            }
        },
        context);
    const QString yes = QStringLiteral("S");
    // With neither direction under control, or no parameter row for the company and unit, the
    // location is open to everyone. If the query failed, both flags are empty too, and `failed`
    // then makes the answer "blocked".
    if (entryFlag != yes && exitFlag != yes)
        return failed;

    bool userFound = false;
    failed |= !guarded(
        [&] {
            auto rs = db().openRecordset({QStringLiteral("SELECT AMATR_ORGAO FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
                                         {services::session().CurrentUser}});
            if (!rs.eof()) {
                userFound = true;
                department = rs.text(0);
            }
        },
        context);
    // A user without a row is not restricted. A failed query looks the same in `userFound`, so
    // `failed` is tested as well, and a failure does not open the location.
    if (!userFound && !failed)
        return false;

    QString table;
    // "E" is checked against GRLALOOE and "S" against GRLALOOR, and only when the flag of that
    // direction is set. With entry controlled and exit not, an "S" leaves the table empty and is
    // not restricted.
    if (direction == QLatin1String("E") && entryFlag == yes)
        table = QStringLiteral("GRLALOOE");
    else if (direction == QLatin1String("S") && exitFlag == yes)
        table = QStringLiteral("GRLALOOR");
    if (table.isEmpty())
        return failed;

    bool listed = true;
    failed |= !guarded(
        [&] {
            // The table name cannot be a bound value and is joined into the text; it is one of the
            // two fixed names chosen above.
            auto rs = db().openRecordset({QStringLiteral("SELECT LOCAL_ESTOQUE FROM ") + table
                                              + QStringLiteral(" WHERE EMPRESA = ? AND UNIDADE = ?"
                                                               " AND LOCAL_ESTOQUE = ? AND ORGAO = ?"),
                                          {company, unit, location, department}});
            listed = !rs.eof();
        },
        context);
    // A list of permissions, not of prohibitions: the department must have a row for the location,
    // otherwise the user is blocked.
    return failed || !listed;
}

bool IsValidApplication(const QString &application, const QString &company,
                        const ApplicationDataCondition &condition)
{
    // Padded once and used in both queries, so that both compare the same key.
    const QString app = modCode::PadKey(application, 15);
    const QString context = QStringLiteral("Erro na verificação da Aplicação: ") + application;
    // The application must exist before its data for the company are examined. A missing one and a
    // failed query both end here with false, the failure after its report.
    if (!lookupExists({QStringLiteral("SELECT AAPLC_CODIGO FROM GRLAAPLC WHERE AAPLC_CODIGO = ?"), {app}}, false, context))
        return false;
    Conditions data;
    data.equal(QStringLiteral("AAPDT_EMPRESA"), modCode::PadKey(company, 2)).equal(QStringLiteral("AAPDT_APLICACAO"), app);
    // The optional conditions only narrow the search: an empty unit accepts a row of any unit, and
    // the permission for costs is asked for only on request. With neither, one row for the company
    // and application is enough.
    if (!condition.unit.isEmpty())
        data.equal(QStringLiteral("AAPDT_UNIDADE"), condition.unit);
    if (condition.mayReceiveCosts)
        data.add(QStringLiteral("AAPDT_PERMITE_CST = 'S'"));
    return lookupExists(QStringLiteral("SELECT AAPDT_APLICACAO FROM GRLAAPDT") + data.where(), false, context);
}

// The result is a text with two meanings: the stored closing date, or "FALSE" when the application
// is not closed, does not exist or could not be read. Callers must compare with "FALSE" before
// using it as a date.
QString GetApplicationCloseDate(const QString &application)
{
    try {
        auto rs = db().openRecordset({QStringLiteral("SELECT AAPLC_ENCERRADA AS ENCERRADA, AAPLC_DATA_ENC AS DATA_ENCERRADA"
                                                    " FROM GRLAAPLC WHERE AAPLC_CODIGO = ? AND AAPLC_ENCERRADA = 'S'"),
                                     {modCode::PadKey(application, 15)}});
        // The query itself asks for the closed mark, so a row is proof enough. The date is
        // returned as stored, even when it is empty.
        if (!rs.eof())
            return rs.text(QStringLiteral("DATA_ENCERRADA"));
    } catch (const DbError &e) {
        if (e.number() != DbError::NoCurrentRecord)
            modCode::ShowError(e, QStringLiteral("Erro verificando encerramento da Aplicação: ") + application);
    }
    return QStringLiteral("FALSE");
}

// The counterpart of CheckProcedenciaX for the type "F". False for one type does not imply the
// other, since the code may be missing or the query may have failed.
bool CheckProcedenciaF(const QString &originCode)
{
    return isOriginOfType(originCode, QStringLiteral("F"));
}

} // namespace ModKQ
