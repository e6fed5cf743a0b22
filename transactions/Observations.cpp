/*
 * Reads, writes and deletes the observation lines stored under a transaction's identity. Loading
 * and the existence test share one SELECT, rewriting and deleting share one DELETE. A write takes
 * the item lock, checks that the transaction exists, changes the lines in one database transaction
 * and gives the lock back last. Database errors in writes and deletes go through classify, which
 * turns two of them into results and throws the others on.
 */
#include "transactions/Observations.h"

#include "platform/Database.h"
#include "services/Session.h"
#include "services/modCode.h"
#include "transactions/StockChecks.h"

using platform::DbError;
using services::TransactionKey;

namespace transactions {

namespace {

platform::Statement linesStatement(const TransactionKey &key)
{
    return platform::Statement(QStringLiteral("SELECT ATROB_OBSERVACAO FROM ADMATROB  WHERE "))
           + services::identityCondition(key, QStringLiteral("ATROB_")).joined() + QStringLiteral(" ORDER BY ATROB_LINHA ");
}

ObservationResult classify(const DbError &e)
{
    if (e.number() == DbError::RecordLocked)
        return ObservationResult::Locked;
    if (e.number() == DbError::DriverFailure)
        return ObservationResult::Referenced;
    throw e;
}

} // namespace

QString LoadObservationText(const TransactionKey &key)
{
    QString text;
    auto rs = services::session().db().openRecordset(linesStatement(key));
    // Padding gives each line a fixed place in the text: at 55 characters a line, the second
    // starts at index 55.
    for (; !rs.eof(); rs.moveNext())
        text += modCode::PadKey(rs.text(0), services::ObservationLineWidth);
    return text;
}

bool ObservationExists(const TransactionKey &key)
{
    auto rs = services::session().db().openRecordset(linesStatement(key));
    return !rs.eof();
}

platform::Statement deleteObservationStatement(const TransactionKey &key)
{
    return platform::Statement(QStringLiteral(" DELETE FROM ADMATROB  WHERE "))
           + services::identityCondition(key, QStringLiteral("ATROB_")).joined();
}

ObservationResult WriteObservationLines(const TransactionKey &key, const QString &text, bool deleteFirst,
                                        QLabel *hint)
{
    const TransactionKey k = key.padded();
    const QStringList lines = services::ObservationLines(services::CleanObservationText(text));
    auto &db = services::session().db();
    // True means the lock was not obtained. This return comes before the guard below exists, so it
    // cannot release a lock that somebody else holds.
    if (LockItem(k.item))
        return ObservationResult::ItemInUse;
    // After the commit the release only tells that the lines were saved while it waits.
    struct Release
    {
        QString item;
        QLabel *hint;
        bool committed = false;
        // The guard lives outside the try block, so it runs after tx is gone, on each return and
        // on a rethrow alike: the lock outlasts the database transaction.
        ~Release() { committed ? ReleaseItemAfterCommit(item, hint) : ReleaseItem(item, hint); }
    } release {k.item, hint};
    try {
        if (!services::findTransaction(k))
            return ObservationResult::NotFound;
        platform::Transaction tx(db);
        // Without this, a rewrite with fewer lines would leave the old higher-numbered ones
        // behind.
        if (deleteFirst)
            db.execute(deleteObservationStatement(k));
        int n = 0;
        for (const QString &line : lines) {
            ++n;
            db.execute(services::observationInsertSql(k, n, line));
        }
        tx.commit();
        // Reached only when commit has returned; if it throws, the plain release is used.
        release.committed = true;
    } catch (const DbError &e) {
        return classify(e);
    }
    return ObservationResult::Done;
}

ObservationResult DeleteObservationLines(const TransactionKey &key)
{
    auto &db = services::session().db();
    try {
        platform::Transaction tx(db);
        db.execute(deleteObservationStatement(key));
        tx.commit();
    } catch (const DbError &e) {
        return classify(e);
    }
    return ObservationResult::Done;
}

} // namespace transactions
