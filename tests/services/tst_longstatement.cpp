// A statement that works for a long time before its first row, run in long work: the windows
// repaint while it runs, the user's input does not reach them, and the statement runs to its
// end; the connection refuses a statement started meanwhile.
//
// The embedded store only: what lets the windows repaint meanwhile is the SQLite engine's
// progress handler on the program's own connection. Through ODBC the statement runs inside the
// driver, which offers no such handler.
#include "platform/DbError.h"
#include "services/BusyWork.h"
#include "tests/fixtures/PaintCount.h"
#include "tests/fixtures/TestDb.h"

#include <QLineEdit>
#include <QtTest>

using services::BusyWork;

namespace {

constexpr qint64 Steps = 2000000;

// Counts to Steps before it gives its one row.
const QString LongCount = QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1)"
                                         " SELECT COUNT(*) FROM c")
                              .arg(Steps);

} // namespace

class TstLongStatement : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { BusyWork::setLetThroughHook(nullptr); }

    // Both ways of running a statement: on the program's connection, and as a listing, whose
    // rows a second connection reads ahead while the program waits for them.
    static void ways()
    {
        QTest::addColumn<bool>("listing");
        QTest::newRow("recordset") << false;
        QTest::newRow("listing") << true;
    }
    static platform::Recordset open(kqtest::TestDb &db, const QString &sql, bool listing)
    {
        return listing ? db.db().openListing({sql}) : db.db().openRecordset(sql);
    }

    // A repaint asked for before the statement starts is done while it runs; a key typed while
    // it runs (at the work's first let-through, the barrier) never reaches the field.
    void repaintsWhileItRuns_data() { ways(); }
    void repaintsWhileItRuns()
    {
        QFETCH(bool, listing);
        kqtest::TestDb db;
        QLineEdit field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        kqtest::PaintCount paints {&field};
        paints.counting = false;   // only while the statement runs
        int letThroughs = 0;
        BusyWork::setLetThroughHook([&] {
            if (paints.counting && ++letThroughs == 1)
                QTest::keyClicks(&field, QStringLiteral("Z"));
        });
        qint64 counted = 0;
        {
            BusyWork work;
            field.update();
            paints.counting = true;
            platform::Recordset rs = open(db, LongCount, listing);
            paints.counting = false;
            counted = rs.value(0).toLongLong();
        }
        QCoreApplication::processEvents();
        QVERIFY(letThroughs > 0);
        QVERIFY(paints.of(&field) > 0);
        QCOMPARE(counted, Steps);   // not interrupted
        QCOMPARE(field.text(), QString());
    }

    // Whatever runs while the statement works may not use the connection: a statement started
    // there is refused, and the refusal comes out of the running statement.
    void refusesAStatementMeanwhile_data() { ways(); }
    void refusesAStatementMeanwhile()
    {
        QFETCH(bool, listing);
        kqtest::TestDb db;
        BusyWork::setLetThroughHook([&] { db.db().openRecordset(QStringLiteral("SELECT 1")); });
        BusyWork work;
        try {
            open(db, LongCount, listing);
            QFAIL("the statement started meanwhile was not refused");
        } catch (const platform::DbError &e) {
            QCOMPARE(e.number(), int(platform::DbError::DriverFailure));
            QCOMPARE(e.statement(), QStringLiteral("SELECT 1"));
        }
    }
};

QTEST_MAIN(TstLongStatement)
#include "tst_longstatement.moc"
