// kq-test: odbc
#include "services/Session.h"
#include "services/modCode.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"

#include <QtTest>

// The server's clock has whole seconds; the workstation's clock carries milliseconds. A result
// with milliseconds in one of a few calls therefore came from the workstation.
class TstServerClock : public QObject
{
    Q_OBJECT

    static bool fromWorkstation()
    {
        // A workstation reading can itself fall on millisecond 0, so one zero proves nothing. The
        // 3 ms wait moves the clock on, and up to 20 readings are tried before the answer is no.
        for (int i = 0; i < 20; ++i) {
            const QDateTime t = modCode::ServerNow();
            // A time more than 5 seconds away from this machine's clock ends the search, even if
            // it carries milliseconds.
            if (qAbs(t.secsTo(QDateTime::currentDateTime())) > 5)
                return false;
            if (t.time().msec() != 0)
                return true;
            QTest::qWait(3);
        }
        return false;
    }

private slots:
    void serverClockThroughTheClockRow()
    {
        kqtest::TestDb t;
        t.addClockRow();
        // Counted after the clock row is in, so the difference at the end belongs to the three
        // calls alone.
        const quint64 before = t.db().statementCount();
        for (int i = 0; i < 3; ++i) {
            const QDateTime now = modCode::ServerNow();
            QVERIFY(now.isValid());
            QCOMPARE(now.time().msec(), 0);
            QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) <= 2);
            // With the readings at least 7 ms apart, a workstation clock would hardly show
            // millisecond 0 three times running.
            QTest::qWait(7);
        }
        // One statement per call: the time is asked for anew rather than kept.
        QCOMPARE(t.db().statementCount(), before + 3);
    }

    void workstationClockWithoutTheRowOrOnFailure_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("clockRow");
        QTest::addColumn<bool>("queries");
        QTest::newRow("no clock row") << "SQLSERVER" << false << true;
        QTest::newRow("SYBASESRV without row") << "SYBASESRV" << false << true;
        // The clock row is present here, so the fallback comes from the failed query and not from
        // an empty result.
        QTest::newRow("query fails (ORACLE)") << "ORACLE" << true << true;
        QTest::newRow("query fails (SYBASEANY)") << "SYBASEANY" << true << true;
        QTest::newRow("SQLBASE runs no query") << "SQLBASE" << true << false;
        QTest::newRow("ACCESS runs no query") << "ACCESS" << true << false;
        // Types are matched by exact case: this spelling counts as unknown and runs no query.
        QTest::newRow("unknown type") << "Sqlserver" << true << false;
    }

    void workstationClockWithoutTheRowOrOnFailure()
    {
        QFETCH(QString, type);
        QFETCH(bool, clockRow);
        QFETCH(bool, queries);
        kqtest::TestDb t;
        kqtest::ScriptedPrompter prompter;
        if (clockRow)
            t.addClockRow();
        services::session().ServerType = type;
        const quint64 before = t.db().statementCount();
        QVERIFY(fromWorkstation());
        // fromWorkstation may call ServerNow several times, so this asks whether any statement
        // ran, not how many.
        QCOMPARE(t.db().statementCount() > before, queries);
        QVERIFY(prompter.shown.isEmpty());
    }

    void workstationClockWithoutConnection()
    {
        kqtest::TestDb t;
        t.addClockRow();
        services::session().CurrentDatabase = nullptr;
        QVERIFY(fromWorkstation());
    }

    void random3FallsBackToOne()
    {
        kqtest::TestDb t;
        kqtest::ScriptedPrompter prompter;
        services::session().ServerType = QStringLiteral("SQLBASE");
        QCOMPARE(modCode::ServerRandom3(), QStringLiteral("001"));
        services::session().ServerType = QStringLiteral("SQLSERVER");
        QCOMPARE(modCode::ServerRandom3(), QStringLiteral("001"));   // no clock row
        // With the row in place, the ORACLE case no longer falls back for want of one.
        t.addClockRow();
        services::session().ServerType = QStringLiteral("ORACLE");
        QCOMPARE(modCode::ServerRandom3(), QStringLiteral("001"));   // the store has no DBMS_RANDOM
        QVERIFY(prompter.shown.isEmpty());
    }
};

QTEST_MAIN(TstServerClock)
#include "tst_serverclock.moc"
