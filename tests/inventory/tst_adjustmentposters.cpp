// Stock adjustments posted by several programs at once, each a process of this test program with
// its own connection and user: they post on the same items, so they meet on the item locks and
// on the document numbers. And a program that ends abruptly in the middle of its postings.
// Runs on every store; PostgreSQL's row locks let postings of different items truly overlap.
// kq-test: odbc
#include "frame/ModConec.h"
#include "inventory/StockAdjustment.h"
#include "inventory/frmMovKQIvC.h"
#include "services/Session.h"
#include "tests/inventory/ConfirmerProcess.h"
#include "tests/inventory/InventoryFixture.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cstdio>

using namespace inventory;
using kqtest::pad;

namespace {

const QStringList Items {QStringLiteral("PARAFUSO-10"), QStringLiteral("CHAPA-AC"), QStringLiteral("TINTA-AZ")};
const QStringList Locations {QStringLiteral("ALMOX01"), QStringLiteral("ALMOX02")};
constexpr int RowsPerPoster = 40;

// Six balances of 1000 each: three items at two locations.
void addOpeningBalances(kqtest::TestDb &t)
{
    for (const QString &item : Items)
        for (const QString &loc : Locations)
            kqtest::addBalance(t, item, loc, {}, QStringLiteral("1000"));
}

// The row a poster posts as its i-th: items and locations in turn from the poster's own start,
// entries and exits alternating, quantities 1 to 7 with decimals.
StockAdjustment rowOf(int poster, int i)
{
    StockAdjustment a;
    a.item = pad(Items.at((poster + i) % Items.size()), 16);
    a.location = pad(Locations.at((poster + i / 3) % Locations.size()), 10);
    a.lot = pad({}, 15);
    a.exit = (i + poster) % 2 == 0;
    a.quantity = Quantity::fromRaw(((i % 7) + 1) * 10000 + 250 * (poster + 1));
    return a;
}

// A poster: rows one after the other as a reconciliation posts them. `rows` < 0: until killed.
// Prints "done stopped fatal" counts.
int runPoster(const QString &connect, const QString &user, int poster, int rows)
{
    kqtest::ProcessSession session(connect, user);
    kqtest::ScriptedPrompter prompts;   // a question about a held item answers "wait again"
    kqtest::TestMainFrame frame;
    const auto parameters = CheckPostingParameters(DocumentPair::Divergence, kqtest::Unit);
    if (!parameters)
        return 3;
    PostingRun run;
    run.parameters = *parameters;
    run.unit = kqtest::Unit;
    run.date = QStringLiteral("20250315");
    run.programId = ReconciliationProgram;
    int done = 0, stopped = 0, fatal = 0;
    for (int i = 0; rows < 0 || i < rows; ++i) {
        switch (PostStockAdjustment(rowOf(poster, i), run)) {
        case Posted::Done: ++done; break;
        case Posted::Stopped: ++stopped; break;
        case Posted::Fatal: ++fatal; break;
        }
    }
    std::fputs(qPrintable(QStringLiteral("%1 %2 %3|%4\n").arg(done).arg(stopped).arg(fatal)
                              .arg(prompts.messages().join(u'|'))),
               stdout);
    std::fflush(stdout);
    return 0;
}

// A poster of `rows` rows (< 0: until killed); none: a confirmer (runConfirmer).
QProcess *startPoster(QObject *parent, const QString &connect, const QString &user, int poster, int rows)
{
    QList<QPair<QString, QString>> env {{QStringLiteral("KQ_POSTER_CONNECT"), connect},
                                        {QStringLiteral("KQ_POSTER_USER"), user},
                                        {QStringLiteral("KQ_POSTER_INDEX"), QString::number(poster)},
                                        {QStringLiteral("KQ_POSTER_ROWS"), QString::number(rows)}};
    if (rows == 0)
        env.append({QStringLiteral("KQ_POSTER_CONFIRM"), QStringLiteral("1")});
    return kqtest::startThisProgram(parent, env);
}

qint64 scalar(kqtest::TestDb &t, const QString &sql)
{
    return kqtest::countRows(t, sql);
}

// Balances that differ from their opening 1000 plus the sum of their transactions, as texts.
QStringList unbalanced(kqtest::TestDb &t)
{
    QStringList out;
    auto rs = t.db().openRecordset(QStringLiteral(
        "SELECT E.AESTQ_COD_ITEM, E.AESTQ_LOCALIZACAO, E.AESTQ_QTD_ESTOQUE,"
        " (SELECT SUM(T.ATRNS_QTD_ESTOQUE) FROM ADMATRNS T WHERE T.ATRNS_EMPRESA = E.AESTQ_EMPRESA"
        "   AND T.ATRNS_UNIDADE = E.AESTQ_UNIDADE AND T.ATRNS_COD_ITEM = E.AESTQ_COD_ITEM"
        "   AND T.ATRNS_LOCALIZACAO = E.AESTQ_LOCALIZACAO AND T.ATRNS_LOTE = E.AESTQ_LOTE)"
        " FROM ADMAESTQ E ORDER BY 1, 2"));
    for (; !rs.eof(); rs.moveNext()) {
        const Quantity balance = quantityFromDb(rs.value(2));
        const Quantity posted = rs.value(3).isNull() ? Quantity() : quantityFromDb(rs.value(3));
        if (balance != Quantity::fromInt(1000) + posted)
            out << rs.text(0).trimmed() + u'/' + rs.text(1).trimmed() + QStringLiteral(": ") + balance.toString(3)
                    + QStringLiteral(" <> 1000 + ") + posted.toString(3);
    }
    return out;
}

qint64 reusedNumbers(kqtest::TestDb &t)
{
    return scalar(t, QStringLiteral("SELECT COUNT(*) FROM (SELECT ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM FROM ADMATRNS"
                                    " GROUP BY ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM HAVING COUNT(*) > 1) D"));
}

} // namespace

class TstAdjustmentPosters : public QObject
{
    Q_OBJECT

private slots:
    void fourPostersOnTheSameItems()
    {
        kqtest::TestDb db;
        kqtest::addInventoryReferences(db);
        addPostingParameters(db);
        addOpeningBalances(db);
        QList<QProcess *> posters;
        const QStringList users {QStringLiteral("UM"), QStringLiteral("DOIS"), QStringLiteral("TRES"), QStringLiteral("QUATRO")};
        for (int i = 0; i < users.size(); ++i)
            posters << startPoster(this, db.connectString(), users.at(i), i, RowsPerPoster);
        QStringList outcomes;
        for (QProcess *p : posters) {
            QVERIFY(p->waitForFinished(300000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
            outcomes << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        }
        for (const QString &o : outcomes)
            QCOMPARE(o, QStringLiteral("%1 0 0|").arg(RowsPerPoster));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), qint64(RowsPerPoster) * users.size());
        // Every user's rows are there, interleaved with the others' on the same items.
        for (const QString &u : users)
            QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_MATRICULA = '") + u + u'\''),
                     qint64(RowsPerPoster));
        QCOMPARE(unbalanced(db), QStringList());
        QCOMPARE(reusedNumbers(db), 0);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        qDeleteAll(posters);
    }

    // Two postings of different items under one document type overlap: the second one numbers
    // only after the first has committed its number. The first is held, numbered and uncommitted,
    // by another program's uncommitted transaction of the number it is about to store; the
    // second starts meanwhile. Only a server lets two postings be in their transactions at once.
    void overlappingPostingsNumberInTurn()
    {
        if (!kqtest::TestDb::onServer())
            QSKIP("the embedded store lets one posting at a time into its transaction");
        kqtest::TestDb db;
        kqtest::addInventoryReferences(db);
        addPostingParameters(db);
        addOpeningBalances(db);
        const StockAdjustment first = rowOf(0, 0), second = rowOf(2, 0);
        QVERIFY(first.item != second.item);
        QCOMPARE(first.exit, true);
        QCOMPARE(second.exit, true);
        auto other = db.openSecond();
        std::optional<platform::Transaction> holding(std::in_place, *other);
        other->execute({QStringLiteral("INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DOCUMENTO,"
                                      " ATRNS_NUM_DOCUM, ATRNS_LOCALIZACAO, ATRNS_LOTE, ATRNS_SINAL)"
                                      " VALUES ('01', 'UNID01  ', ?, 'DVS  ', '0000000002', ?, ?, ' ')"),
                       {first.item, first.location, first.lot}});
        // Connections that wait for a row lock as long as the test may take.
        const QString connect = db.connectString(300000);
        auto waiting = [&] {
            return scalar(db, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity"
                                             " WHERE datname = current_database() AND wait_event_type = 'Lock'"));
        };
        QElapsedTimer t;
        t.start();
        QScopedPointer<QProcess> a(startPoster(nullptr, connect, QStringLiteral("UM"), 0, 1));
        while (waiting() < 1) {
            QVERIFY2(t.elapsed() < 120000, "the first posting never reached its number");
            QVERIFY(!a->waitForFinished(20));
        }
        QScopedPointer<QProcess> b(startPoster(nullptr, connect, QStringLiteral("DOIS"), 2, 1));
        // The second posting either waits for the first one's numbering or has stored a number.
        while (waiting() < 2 && !b->waitForFinished(20))
            QVERIFY2(t.elapsed() < 120000, "the second posting neither waited nor ended");
        holding.reset();   // rolled back: the first posting stores its number
        for (QProcess *p : {a.data(), b.data()}) {
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            QCOMPARE(QString::fromUtf8(p->readAllStandardOutput()).trimmed(), QStringLiteral("1 0 0|"));
        }
        QCOMPARE(db.rows(QStringLiteral("SELECT ATRNS_MATRICULA, ATRNS_NUM_DOCUM FROM ADMATRNS ORDER BY ATRNS_NUM_DOCUM, ATRNS_MATRICULA")),
                 (QStringList {pad(QStringLiteral("UM"), 15) + QStringLiteral("|0000000002"),
                               pad(QStringLiteral("DOIS"), 15) + QStringLiteral("|0000000003")}));
        QCOMPARE(unbalanced(db), QStringList());
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    // A poster killed in the middle of its run: every row is posted whole or not at all, and the
    // lock it held is cleared by the same user's next start, after which the item posts again.
    void posterEndedAbruptly()
    {
        kqtest::TestDb db;
        kqtest::addInventoryReferences(db);
        addPostingParameters(db);
        addOpeningBalances(db);
        kqtest::ScriptedPrompter prompts;
        bool leftALock = false;
        for (int attempt = 0; attempt < 8 && !leftALock; ++attempt) {
            QProcess *p = startPoster(this, db.connectString(), QStringLiteral("INTERROMPE"), attempt, -1);
            QVERIFY(p->waitForStarted());
            const qint64 before = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATRNS"));
            // Let it post a while, then kill it as soon as it holds an item.
            QElapsedTimer t;
            t.start();
            while (scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")) < before + 20 && t.elapsed() < 60000)
                QThread::msleep(5);
            while (scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")) == 0 && t.elapsed() < 60000) {
            }
            p->kill();
            QVERIFY(p->waitForFinished(10000));
            QCOMPARE(p->exitStatus(), QProcess::CrashExit);
            delete p;
            QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")) >= before + 20);
            QCOMPARE(unbalanced(db), QStringList());
            QCOMPARE(reusedNumbers(db), 0);
            const qint64 locks = scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK"));
            QVERIFY(locks <= 1);
            leftALock = locks == 1;
        }
        QVERIFY2(leftALock, "the poster was never killed while it held an item");
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK WHERE ALOCK_MATRICULA = 'INTERROMPE'"
                                           " AND ALOCK_PROGRAMA = 'ZUVKQINVC'")),
                 1);
        auto rs = db.db().openRecordset(QStringLiteral("SELECT ALOCK_CHAVE_ARQ FROM GRLALOCK"));
        const QString held = rs.text(0).left(16);
        rs.close();

        // Another user's posting of that item waits for it and gives up when told to.
        const int saved = lockWaitMilliseconds();
        setLockWaitMilliseconds(50);
        prompts.answers = {platform::Prompter::Answer::No};
        PostingRun run;
        run.parameters = *CheckPostingParameters(DocumentPair::Divergence, kqtest::Unit);
        run.unit = kqtest::Unit;
        run.date = QStringLiteral("20250316");
        run.programId = ReconciliationProgram;
        StockAdjustment a;
        a.item = held;
        a.location = pad(Locations.at(0), 10);
        a.lot = pad({}, 15);
        a.quantity = Quantity::fromInt(1);
        QCOMPARE(PostStockAdjustment(a, run), Posted::Stopped);
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(prompts.shown.at(0).text.contains(QStringLiteral("INTERROMPE")));
        setLockWaitMilliseconds(saved);

        // The same user starts again: the stale lock goes, and the item posts.
        services::session().CurrentUser = pad(QStringLiteral("INTERROMPE"), 15);
        QVERIFY(ModConec::ReleaseUserLocks());
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        prompts.clear();
        QCOMPARE(PostStockAdjustment(a, run), Posted::Done);
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(unbalanced(db), QStringList());
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    // Two users confirm the same inventory at the same moment: one posts each difference once and
    // closes it; the other is told that the inventory is being reconciled.
    void twoUsersConfirmOneInventory()
    {
        kqtest::TestDb db;
        kqtest::addInventoryReferences(db);
        addPostingParameters(db);
        addOpeningBalances(db);
        for (const QString &loc : Locations)
            kqtest::addHeader(db, kqtest::Inv, loc);
        for (const QString &item : Items)
            for (const QString &loc : Locations)
                kqtest::addEntry(db, kqtest::Inv, loc, item, {}, QStringLiteral("1"), "990");
        // Whoever takes the inventory first cannot finish it: a third user holds the last item.
        db.exec(QStringLiteral("INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'TINTA-AZ', 'MARIA          ', 'ZUVKQTRNS')"));
        QList<QProcess *> users {startPoster(this, db.connectString(), QStringLiteral("UM"), 0, 0),
                                 startPoster(this, db.connectString(), QStringLiteral("DOIS"), 1, 0)};
        // Both have queried the open inventory; then both confirm at once.
        for (QProcess *p : users)
            QCOMPARE(kqtest::nextLine(p), QStringLiteral("queried"));
        for (QProcess *p : users) {
            p->write("confirm\n");
            p->closeWriteChannel();
        }
        // One of them is refused and ends while the other waits for the held item. (Should both
        // post, the other user's postings of the first items show it.)
        const qint64 oneUsersRows = 4;
        QElapsedTimer waited;
        waited.start();
        while (users.at(0)->state() != QProcess::NotRunning && users.at(1)->state() != QProcess::NotRunning
               && scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")) <= oneUsersRows) {
            QVERIFY2(waited.elapsed() < 120000, "neither user ended nor did both post");
            for (QProcess *p : users)
                p->waitForFinished(20);
        }
        db.exec(QStringLiteral("DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = 'MARIA'"));
        QStringList shown;
        for (QProcess *p : users) {
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(120000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
            shown << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        }
        shown.sort();
        QVERIFY2(shown.at(0).isEmpty(), qPrintable(shown.join(u'/')));
        QVERIFY2(shown.at(1) == QStringLiteral("Inventário em conciliação por UM. Tente mais tarde.")
                     || shown.at(1) == QStringLiteral("Inventário em conciliação por DOIS. Tente mais tarde."),
                 qPrintable(shown.join(u'/')));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), 6);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMAESTQ WHERE AESTQ_QTD_ESTOQUE = 990")), 6);
        QCOMPARE(unbalanced(db), QStringList());
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMAINVE WHERE AINVE_DATA_ENC = '00000000'")), 0);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        qDeleteAll(users);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString connect = qEnvironmentVariable("KQ_POSTER_CONNECT");
    if (!connect.isEmpty() && qEnvironmentVariableIsSet("KQ_POSTER_CONFIRM"))
        return kqtest::runConfirmer(connect, qEnvironmentVariable("KQ_POSTER_USER"));
    if (!connect.isEmpty())
        return runPoster(connect, qEnvironmentVariable("KQ_POSTER_USER"), qEnvironmentVariableIntValue("KQ_POSTER_INDEX"),
                         qEnvironmentVariableIntValue("KQ_POSTER_ROWS"));
    TstAdjustmentPosters test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_adjustmentposters.moc"
