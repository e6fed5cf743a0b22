// kq-test: odbc
#include "services/ModKQ.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

using kqtest::pad;

namespace {

// Exactly 8 characters, the width of ALOCK_ARQUIVO, so tests can compare it with the stored column
// without padding it.
const QString kFile = QStringLiteral("ADMAESTQ");
const QString kProgram = QStringLiteral("ZUVKQTRNS");

// Writes a lock row directly, without going through ModKQ, so a test can set up locks of any user
// or program. The values are padded to 8, 80, 15 and 40 characters, the same form LockRecord is
// expected to store; an unpadded row might not be matched by the functions under test.
void addLock(kqtest::TestDb &t, const QString &file, const QString &key, const QString &user,
             const QString &program)
{
    t.db().execute({QStringLiteral("INSERT INTO GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_MATRICULA, "
                                  "ALOCK_PROGRAMA) VALUES (?, ?, ?, ?)"),
                   {pad(file, 8), pad(key, 80), pad(user, 15), pad(program, 40)}});
}

// "file/key/user/program" of every lock, trimmed, sorted.
QStringList locks(platform::Database &db)
{
    QStringList out;
    // Sorting by key and then file gives a fixed order, so whole lists can be compared whatever
    // order the rows were inserted in.
    auto rs = db.openRecordset(QStringLiteral("SELECT ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_MATRICULA, "
                                              "ALOCK_PROGRAMA FROM GRLALOCK ORDER BY 2, 1"));
    for (; !rs.eof(); rs.moveNext())
        out << rs.text(0).trimmed() + QLatin1Char('/') + rs.text(1).trimmed() + QLatin1Char('/')
                + rs.text(2).trimmed() + QLatin1Char('/') + rs.text(3).trimmed();
    return out;
}

// Runs `body` with the session's connection switched to `db` (another user's program).
template <typename F>
auto as(platform::Database &db, F body)
{
    // The session is shared state that the ModKQ calls work from, so both the connection and the
    // user are switched together and put back before returning. The result is held in a variable
    // meanwhile, which means `body` must return a value.
    auto &s = services::session();
    platform::Database *previous = s.CurrentDatabase;
    const QString user = s.CurrentUser;
    s.CurrentDatabase = &db;
    s.CurrentUser = pad(QStringLiteral("OUTRO"), 15);
    auto result = body();
    s.CurrentDatabase = previous;
    s.CurrentUser = user;
    return result;
}

// This program's own connection to the test database, waiting only `ms` for a lock another
// connection holds, made the session's connection.
std::unique_ptr<platform::Database> openAsSession(const kqtest::TestDb &t, int ms)
{
    // The session keeps only a raw pointer, so the caller must hold the returned object for as
    // long as the session uses it. Tests point the session back at the fixture's connection before
    // this one is destroyed.
    auto db = t.openSecond(ms);
    services::session().CurrentDatabase = db.get();
    return db;
}

} // namespace

// Each test builds its own TestDb and a ScriptedPrompter that records messages, so a test can also
// demand that nothing was shown. The two main results read in opposite directions: LockRecord
// returns false when the lock was obtained and true when the record counts as locked, while
// UnlockRecord returns true when the release ran without failure, even if it removed no row. Where
// a TestMainFrame is present, its closeCount tells whether a failure asked the program to end.
class TstLocks : public QObject
{
    Q_OBJECT

private slots:
    void lockWritesPaddedRowAndCountsOwnLock()
    {
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        QCOMPARE(ModKQ::LockRecord(kFile, QStringLiteral("ITEM01"), kProgram), false);
        auto rs = t.db().openRecordset(QStringLiteral("SELECT ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_MATRICULA, "
                                                      "ALOCK_PROGRAMA FROM GRLALOCK"));
        QVERIFY(!rs.eof());
        QCOMPARE(rs.text(0), kFile);
        QCOMPARE(rs.text(1), pad(QStringLiteral("ITEM01"), 80));
        // No user is passed to LockRecord; TESTE comes from the session the test runs under.
        QCOMPARE(rs.text(2), pad(QStringLiteral("TESTE"), 15));
        QCOMPARE(rs.text(3), pad(kProgram, 40));
        rs.close();

        // The user's own lock counts as locked, whatever the program.
        QCOMPARE(ModKQ::LockRecord(kFile, QStringLiteral("ITEM01"), QStringLiteral("ZUVKQINVC")), true);
        // The same key under another file name does not block.
        QCOMPARE(ModKQ::LockRecord(QStringLiteral("ADMATRNS"), QStringLiteral("ITEM01"), kProgram), false);
        // The refused second attempt must not add a row: the two locks are ITEM01 under ADMAESTQ
        // and ITEM01 under ADMATRNS.
        QCOMPARE(locks(t.db()).size(), 2);
        QVERIFY(p.shown.isEmpty());
    }

    void unlock_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("removed");

        QTest::newRow("one key") << kFile << "ITEM01" << kProgram << QStringList{"ADMAESTQ/ITEM01/TESTE/ZUVKQTRNS"};
        // Of the five rows that unlock() inserts, ITEM03 stays because of its program, ITEM04
        // because of its user and ITEM05 because of its file, which leaves ITEM01 and ITEM02 to be
        // removed.
        QTest::newRow("blank key: all of the user's for file and program")
            << kFile << "    " << kProgram
            << QStringList{"ADMAESTQ/ITEM01/TESTE/ZUVKQTRNS", "ADMAESTQ/ITEM02/TESTE/ZUVKQTRNS"};
        QTest::newRow("another user's lock stays") << kFile << "ITEM04" << kProgram << QStringList{};
        QTest::newRow("another program's lock stays") << kFile << "ITEM03" << kProgram << QStringList{};
        QTest::newRow("not locked") << kFile << "ITEM99" << kProgram << QStringList{};
        // The quote must reach the database as part of the key. If it broke the statement, the
        // call would fail instead of returning true with nothing removed.
        QTest::newRow("apostrophe in the key") << kFile << "IT'EM" << kProgram << QStringList{};
    }

    void unlock()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QString, program);
        QFETCH(QStringList, removed);
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        addLock(t, kFile, QStringLiteral("ITEM01"), QStringLiteral("TESTE"), kProgram);
        addLock(t, kFile, QStringLiteral("ITEM02"), QStringLiteral("TESTE"), kProgram);
        addLock(t, kFile, QStringLiteral("ITEM03"), QStringLiteral("TESTE"), QStringLiteral("ZUVKQINVC"));
        addLock(t, kFile, QStringLiteral("ITEM04"), QStringLiteral("OUTRO"), kProgram);
        addLock(t, QStringLiteral("ADMATRNS"), QStringLiteral("ITEM05"), QStringLiteral("TESTE"), kProgram);
        // The expectation starts from the rows really stored and takes away only those named by
        // the data row, so a release that removes too much fails as surely as one that removes too
        // little.
        QStringList expected = locks(t.db());
        for (const QString &r : removed)
            expected.removeOne(r);

        QCOMPARE(ModKQ::UnlockRecord(file, key, program), true);
        QCOMPARE(locks(t.db()), expected);
        QVERIFY(p.shown.isEmpty());
    }

    void lockSeenByAnotherConnection()
    {
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        auto second = t.openSecond();
        // Taken as OUTRO on the second connection. The attempt that follows runs as TESTE on the
        // first one and must find that row.
        QCOMPARE(as(*second, [] { return ModKQ::LockRecord(kFile, QStringLiteral("ITEM01"), kProgram); }), false);
        QCOMPARE(ModKQ::LockRecord(kFile, QStringLiteral("ITEM01"), kProgram), true);
        // This user cannot release the other's lock; the other can.
        QCOMPARE(ModKQ::UnlockRecord(kFile, QStringLiteral("ITEM01"), kProgram), true);
        QCOMPARE(locks(t.db()), QStringList{"ADMAESTQ/ITEM01/OUTRO/ZUVKQTRNS"});
        QCOMPARE(as(*second, [] { return ModKQ::UnlockRecord(kFile, QStringLiteral("ITEM01"), kProgram); }), true);
        QCOMPARE(ModKQ::LockRecord(kFile, QStringLiteral("ITEM01"), kProgram), false);
        QVERIFY(p.shown.isEmpty());
        QCOMPARE(frame.closeCount, 0);
    }

    void raceLostToAnotherConnectionIsLocked()
    {
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        auto second = t.openSecond();
        // Both programs found no lock; the other one writes its row first.
        QCOMPARE(as(*second, [] { return ModKQ::InsertLock(kFile, QStringLiteral("ITEM01"), kProgram); }), false);
        // InsertLock is called directly to recreate the moment after both searches came up empty.
        // The row already written makes this insert fail, and that failure must come back as
        // "locked" rather than as an error message or a request to close.
        QCOMPARE(ModKQ::InsertLock(kFile, QStringLiteral("ITEM01"), kProgram), true);
        QVERIFY(p.shown.isEmpty());
        QCOMPARE(frame.closeCount, 0);
        QCOMPARE(locks(t.db()), QStringList{"ADMAESTQ/ITEM01/OUTRO/ZUVKQTRNS"});
        // A failed insert must not leave its transaction open, or later work on this connection
        // would run inside it.
        QVERIFY(!t.db().inTransaction());
        // The connection is usable afterwards.
        QCOMPARE(ModKQ::LockRecord(kFile, QStringLiteral("ITEM02"), kProgram), false);
    }

    void recordLockedByTheDatabase()
    {
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        addLock(t, kFile, QStringLiteral("ITEM01"), QStringLiteral("TESTE"), kProgram);
        // This program's connection waits a short while only for the database's lock.
        auto mine = openAsSession(t, 200);
        // Another program holds the rows in its transaction: ITEM01's lock row, and the lock row
        // of ITEM02 that it is inserting.
        auto second = t.openSecond();
        second->beginTrans();
        // Setting the column to itself changes no data, but it makes this transaction hold the
        // existing rows until it ends.
        second->execute(QStringLiteral("UPDATE GRLALOCK SET ALOCK_PROGRAMA = ALOCK_PROGRAMA"));
        second->execute({QStringLiteral("INSERT INTO GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_MATRICULA, "
                                       "ALOCK_PROGRAMA) VALUES (?, ?, ?, ?)"),
                        {pad(kFile, 8), pad(QStringLiteral("ITEM02"), 80), pad(QStringLiteral("OUTRO"), 15),
                         pad(kProgram, 40)}});

        // Taking a lock and releasing one treat a busy database differently. LockRecord answers
        // true and stays silent, as for any locked record, while UnlockRecord returns false and
        // shows a warning. Neither may close the program.
        QCOMPARE(ModKQ::LockRecord(kFile, QStringLiteral("ITEM02"), kProgram), true);
        QVERIFY(p.shown.isEmpty());
        QCOMPARE(ModKQ::UnlockRecord(kFile, QStringLiteral("ITEM01"), kProgram), false);
        QCOMPARE(p.messages(), QStringList{"Impossível gravar dados, Registro está bloqueado por outro usuário"});
        QCOMPARE(p.shown.first().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(frame.closeCount, 0);
        QVERIFY(!mine->inTransaction());

        // The rollback also discards the uncommitted ITEM02 row, so only ITEM01 is left, still
        // held by TESTE because its release failed.
        second->rollback();
        services::session().CurrentDatabase = &t.db();
        QCOMPARE(locks(t.db()), QStringList{"ADMAESTQ/ITEM01/TESTE/ZUVKQTRNS"});
    }

    // A posting's release never gives up: while another program holds the database, the release
    // is tried again (the message once, then the wait shown) until it goes through.
    void releaseWaitsForTheDatabase()
    {
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        addLock(t, kFile, QStringLiteral("ITEM01"), QStringLiteral("TESTE"), kProgram);
        auto mine = openAsSession(t, 100);
        auto second = t.openSecond();
        second->beginTrans();
        second->execute(QStringLiteral("UPDATE GRLALOCK SET ALOCK_PROGRAMA = ALOCK_PROGRAMA"));

        int waits = 0;
        QStringList shownWhileWaiting;
        // ReleaseLock runs the callback while it waits between attempts. The first two calls leave
        // the other transaction open, so the release has to keep trying; the third ends it and
        // lets the loop finish. Without that rollback the call would not return.
        const bool released = ModKQ::ReleaseLock(kFile, QStringLiteral("ITEM01"), kProgram, [&] {
            ++waits;
            shownWhileWaiting = p.messages();
            if (waits == 3)
                second->rollback();   // the other program finishes
        });
        QVERIFY(released);
        QVERIFY(waits >= 3);
        // The messages were copied on every wait, so this is the state at the last one: several
        // failed attempts, but still a single message.
        QCOMPARE(shownWhileWaiting, QStringList{"Impossível gravar dados, Registro está bloqueado por outro usuário"});
        QCOMPARE(p.messages().size(), 1);
        QCOMPARE(frame.closeCount, 0);
        // Attempts that failed before the successful one must not stay queued as releases still to
        // be done.
        QCOMPARE(ModKQ::dueLockCount(), 0);
        services::session().CurrentDatabase = &t.db();
        QCOMPARE(locks(t.db()), QStringList{});
    }

    // The release after a posting was committed never says that something was not saved: the
    // hint line (or, without one, one information box) says that the data were saved and the
    // item waits for its release, until the other program lets it go.
    void releaseAfterCommitSaysSaved_data()
    {
        QTest::addColumn<bool>("withHint");
        QTest::newRow("hint line") << true;
        QTest::newRow("no hint line") << false;
    }
    void releaseAfterCommitSaysSaved()
    {
        QFETCH(bool, withHint);
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        addLock(t, kFile, QStringLiteral("ITEM01"), QStringLiteral("TESTE"), kProgram);
        auto mine = openAsSession(t, 100);
        auto second = t.openSecond();
        second->beginTrans();
        second->execute(QStringLiteral("UPDATE GRLALOCK SET ALOCK_PROGRAMA = ALOCK_PROGRAMA"));

        QLabel hint;
        QString shownWhileWaiting;
        // The other program lets go once the wait has been shown (hint line or box).
        QTimer watcher;
        // A zero interval fires whenever the event loop has nothing else to do. The release below
        // blocks this function, so the watcher can act only because events are processed during
        // the wait.
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            const bool shown = withHint ? hint.text() == ModKQ::ItemSavedWaitText : !p.shown.isEmpty();
            // After the rollback the second connection is no longer in a transaction, so later
            // ticks stop here. They neither roll back again nor overwrite the captured text once
            // the hint has been cleared.
            if (!shown || !second->inTransaction())
                return;
            shownWhileWaiting = withHint ? hint.text() : p.lastMessage();
            second->rollback();
        });
        watcher.start();
        // No file name is passed, yet the lock was stored under ADMAESTQ, so the function itself
        // supplies that file.
        ModKQ::ReleaseItemAfterCommit(QStringLiteral("ITEM01"), kProgram, withHint ? &hint : nullptr);
        watcher.stop();

        QCOMPARE(shownWhileWaiting, withHint ? ModKQ::ItemSavedWaitText : ModKQ::itemSavedWaitMessage(QStringLiteral("ITEM01")));
        if (withHint) {
            QVERIFY2(p.shown.isEmpty(), qPrintable(p.messages().join('|')));
        } else {
            QCOMPARE(p.messages(), QStringList{"Os dados foram gravados. O código de item ITEM01 será liberado assim que "
                                               "o banco de dados, em uso por outro usuário, permitir."});
            QCOMPARE(p.shown.first().icon, platform::Prompter::Icon::Information);
        }
        // The wait text must be gone once the item is released. Without a hint line the label was
        // never handed over and is empty anyway.
        QCOMPARE(hint.text(), QString());
        QCOMPARE(frame.closeCount, 0);
        QCOMPARE(ModKQ::dueLockCount(), 0);
        services::session().CurrentDatabase = &t.db();
        QCOMPARE(locks(t.db()), QStringList{});
    }

    // The holder of a lock cannot be read while another program keeps the lock table: nobody is
    // named, and nothing is shown.
    void holderOfAKeptLockTable()
    {
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        addLock(t, kFile, QStringLiteral("ITEM01"), QStringLiteral("MARIA"), kProgram);
        QCOMPARE(ModKQ::ItemLockHolder(QStringLiteral("ITEM01")), pad(QStringLiteral("MARIA"), 15));
        {
            // The table is kept only while `holder` lives. Leaving the block lets it go, and the
            // last check then reads MARIA again, which shows that the failed read left the
            // connection usable.
            auto holder = t.holdTable(QStringLiteral("GRLALOCK"), 100);
            QCOMPARE(ModKQ::ItemLockHolder(QStringLiteral("ITEM01")), QString());
        }
        QVERIFY2(p.shown.isEmpty(), qPrintable(p.messages().join('|')));
        QCOMPARE(frame.closeCount, 0);
        QCOMPARE(ModKQ::ItemLockHolder(QStringLiteral("ITEM01")), pad(QStringLiteral("MARIA"), 15));
    }

    // A release that failed is due: it goes through before the next lock is taken, or when the
    // connection closes at the end of the program.
    void failedReleaseIsDue_data()
    {
        QTest::addColumn<bool>("atClose");
        QTest::newRow("before the next lock") << false;
        QTest::newRow("when the program ends") << true;
    }
    void failedReleaseIsDue()
    {
        QFETCH(bool, atClose);
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        addLock(t, kFile, QStringLiteral("ITEM01"), QStringLiteral("TESTE"), kProgram);
        // Another user's row serves as a control: carrying out the due release must delete ITEM01
        // alone.
        addLock(t, kFile, QStringLiteral("ITEM09"), QStringLiteral("OUTRO"), kProgram);
        auto mine = openAsSession(t, 100);
        {
            auto second = t.openSecond();
            second->beginTrans();
            second->execute(QStringLiteral("UPDATE GRLALOCK SET ALOCK_PROGRAMA = ALOCK_PROGRAMA"));
            QCOMPARE(ModKQ::UnlockRecord(kFile, QStringLiteral("ITEM01"), kProgram), false);
            // The failed release is remembered as one due entry, which the rest of the test
            // expects to be worked off.
            QCOMPARE(ModKQ::dueLockCount(), 1);
            second->rollback();
        }
        // The other program has let go, but that alone releases nothing. Both rows are still there
        // until one of the two occasions below comes.
        QCOMPARE(locks(t.db()).size(), 2);
        if (atClose) {
            mine->close();
        } else {
            // Taking ITEM02 first carries out the due release of ITEM01. ITEM02 is then released
            // again so that both data rows end with the same single lock.
            QCOMPARE(ModKQ::LockRecord(kFile, QStringLiteral("ITEM02"), kProgram), false);
            QVERIFY(ModKQ::UnlockRecord(kFile, QStringLiteral("ITEM02"), kProgram));
        }
        // The session must leave `mine` here: in one case it is already closed, and in both it is
        // destroyed when the test returns.
        services::session().CurrentDatabase = &t.db();
        QCOMPARE(ModKQ::dueLockCount(), 0);
        QCOMPARE(locks(t.db()), QStringList{"ADMAESTQ/ITEM09/OUTRO/ZUVKQTRNS"});
        QCOMPARE(frame.closeCount, 0);
    }

    void otherFailuresEndTheProgram()
    {
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        // A missing table is an error that waiting cannot cure, unlike a busy database, so each
        // call must report it and ask the program to close.
        t.exec(QStringLiteral("DROP TABLE GRLALOCK"));
        // A failure counts as locked, so the caller does not go on to change a record it holds no
        // lock for.
        QCOMPARE(ModKQ::LockRecord(kFile, QStringLiteral("ITEM01"), kProgram), true);
        QCOMPARE(frame.closeCount, 1);
        QCOMPARE(ModKQ::UnlockRecord(kFile, QStringLiteral("ITEM01"), kProgram), false);
        // The frame only counts the requests, so the test keeps running and can see that the
        // second failure asks again.
        QCOMPARE(frame.closeCount, 2);
        QCOMPARE(p.messages().size(), 2);
        for (const QString &m : p.messages()) {
            QVERIFY2(m.startsWith(QLatin1String("Error #  3146")), qPrintable(m));
            // Character 13 is the carriage return that separates the lines of the report; four of
            // them are expected here.
            QCOMPARE(m.count(QChar(13)), 4);   // the report without a context line
        }
    }
};

QTEST_MAIN(TstLocks)
#include "tst_locks.moc"
