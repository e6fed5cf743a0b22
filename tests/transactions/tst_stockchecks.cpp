// kq-test: odbc
#include "platform/Database.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "tests/fixtures/LockTableGrab.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/transactions/TransFixture.h"
#include "transactions/Observations.h"
#include "transactions/StockChecks.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace services;
using namespace transactions;
using transtest::money;

namespace {
// The key parts shared by the stock card and accumulator tests. They match the company, unit and
// item that `transtest::addTransaction` writes, so the checks find the rows added through it.
const ItemRef Item {QStringLiteral("01"), QStringLiteral("UNID01"), QStringLiteral("ITEM1")};

// Builds values with one amount, in component 1 and currency 1, and leaves the other cells at
// zero. The sign of `v` is kept, so an exit has to be passed with its minus.
CostValues map01(const char *v)
{
    CostValues c;
    c.at(1, 1) = money(v);
    return c;
}

// The key that `addTransaction` builds for a "+" row numbered N1: document ENT, location LOC1 and
// an empty lot. The observation tests need this match, because lines are refused with `NotFound`
// when the key has no transaction.
TransactionKey obsKey()
{
    return {QStringLiteral("01"), QStringLiteral("UNID01"), QStringLiteral("ITEM1"), QStringLiteral("ENT"),
            QStringLiteral("N1"), QStringLiteral("LOC1"), QString()};
}
} // namespace

// Tests the checks and writes around a stock posting: the running balance of the stock card, the
// cost accumulator and its column limits, the observation lines and the item lock. Each test that
// needs rows builds its own `TestDb`, so no row passes from one test to another. The functions
// tested take no database argument and work on the session's current one, while a
// `ScriptedPrompter` collects the messages they show. Contention is played by a second connection
// that changes rows or holds the lock table.
class TstStockChecks : public QObject
{
    Q_OBJECT

private slots:
    // The stock card: an entry of 100 on the 10th, an exit of 60 on the 20th, a blank-sign row
    // of -1000 on the 30th and, on 1 February at the same instant, an exit and an entry of 30.
    // The transaction checked is `number` (ENT or SAI by the sign of its value; an existing row
    // for ALT and DEL).
    void runningBalance_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");   // DDMMYYYY
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        // The balance starts at zero, so 10 out on the 5th gives -10 at once, although the entry
        // of the 10th would cover it later.
        QTest::newRow("exit before any entry") << "INC" << "N1" << "05012024" << "1000000000" << "-10" << true;
        // An insert has to hold for later rows too: 100 - 40 leaves 60, and the exit of the 20th
        // brings it to exactly 0, which is allowed.
        QTest::newRow("exit leaving later exit covered") << "INC" << "N1" << "15012024" << "1000000000" << "-40" << false;
        // One cent more leaves 59.99 before the exit of 60, so the balance falls to -0.01 on a row
        // other than the one being inserted.
        QTest::newRow("exit uncovering later exit") << "INC" << "N1" << "15012024" << "1000000000" << "-40.01" << true;
        // 100 - 60 - 40 is 0 before February. The pair of 1 February passes only if its entry is
        // counted first (30, then 0); the other order would dip to -30. The blank-sign row of
        // -1000 must not count either.
        QTest::newRow("exit to exactly zero, plus before minus later") << "INC" << "N1" << "25012024" << "1000000000" << "-40" << false;
        QTest::newRow("exit beyond balance") << "INC" << "N1" << "25012024" << "1000000000" << "-40.01" << true;
        // With an equal date and time the stored entry comes before the new exit: 100 - 40 - 60
        // ends at 0.
        QTest::newRow("same instant as the entry counts it") << "INC" << "N1" << "10012024" << "1000000000" << "-40" << false;
        QTest::newRow("same instant as the entry, beyond it") << "INC" << "N1" << "10012024" << "1000000000" << "-40.01" << true;
        // The exit of 60 at the same instant is counted as well, so 40.01 more gives -0.01.
        QTest::newRow("same instant as the exit counts it") << "INC" << "N1" << "20012024" << "1000000000" << "-40.01" << true;
        // The balance of 40 before the instant gains 30 and loses 30 and 40, which ends at 0 when
        // the entry goes first.
        QTest::newRow("same instant as the exit and entry pair") << "INC" << "N1" << "01022024" << "1200000000" << "-40" << false;
        QTest::newRow("entry") << "INC" << "N1" << "05012024" << "1000000000" << "5" << false;
        // For ALT the new value replaces the stored one instead of adding to it: 50 - 60 gives
        // -10. If both were counted, 150 would hide the shortage.
        QTest::newRow("alter entry smaller") << "ALT" << "E1" << "10012024" << "1000000000" << "50" << true;
        QTest::newRow("alter entry to cover") << "ALT" << "E1" << "10012024" << "1000000000" << "60" << false;
        QTest::newRow("alter exit larger") << "ALT" << "S1" << "20012024" << "1000000000" << "-100.01" << true;
        // The old 60 is taken out before the new 100 is applied, so the balance is 0 on the 20th,
        // and the later pair goes to 30 and back to 0.
        QTest::newRow("alter exit to the balance") << "ALT" << "S1" << "20012024" << "1000000000" << "-100" << false;
        // For DEL the stored row is left out and the value passed is zero. Without the entry, the
        // exit of the 20th stands at -60.
        QTest::newRow("delete the entry") << "DEL" << "E1" << "10012024" << "1000000000" << "0" << true;
        QTest::newRow("delete the exit") << "DEL" << "S1" << "20012024" << "1000000000" << "0" << false;
        // The balance is 40 before the pair, so the exit of 30 is still covered without its entry
        // and leaves 10.
        QTest::newRow("delete the entry of the pair") << "DEL" << "E2" << "01022024" << "1200000000" << "0" << false;
    }
    // Builds the same five-row card for each data row and asks for a verdict on one change to it.
    // The check returns true when the change must be refused.
    void runningBalance()
    {
        QFETCH(QString, mode);
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        transtest::addParameters(db);
        transtest::addTransaction(db, QStringLiteral("E1"), QStringLiteral("20240110"), QStringLiteral("1000000000"), QStringLiteral("+"), "100");
        transtest::addTransaction(db, QStringLiteral("S1"), QStringLiteral("20240120"), QStringLiteral("1000000000"), QStringLiteral("-"), "-60");
        transtest::addTransaction(db, QStringLiteral("B1"), QStringLiteral("20240130"), QStringLiteral("1000000000"), QStringLiteral(" "), "-1000");
        transtest::addTransaction(db, QStringLiteral("S2"), QStringLiteral("20240201"), QStringLiteral("1200000000"), QStringLiteral("-"), "-30");
        transtest::addTransaction(db, QStringLiteral("E2"), QStringLiteral("20240201"), QStringLiteral("1200000000"), QStringLiteral("+"), "30");
        // The document code is part of the key, so it has to agree with the one `addTransaction`
        // stored. The number decides for S1, whose value is "0" in the delete case; the minus
        // decides for the new exits named N1.
        const QString doc = number.startsWith(QLatin1Char('S')) || value.startsWith(QLatin1Char('-')) ? QStringLiteral("SAI")
                                                                                                    : QStringLiteral("ENT");
        const TransactionKey key {Item.company, Item.unit, Item.item, doc, number, QStringLiteral("LOC1"), QString()};
        // Counted after the setup, so that just the statements of the check are measured. Its
        // limit of two is below the five stored rows, so a query per row would fail here.
        const quint64 before = db.db().statementCount();
        QCOMPARE(CheckStockCardNegative(mode, key, date, time, map01(value.toLatin1().constData())), refused);
        QVERIFY(db.db().statementCount() - before <= 2);
        // The whole list is compared: a refusal shows this one message and an accepted change
        // shows none.
        QCOMPARE(prompts.messages(),
                 refused ? QStringList {QStringLiteral("Foi verificado valor negativo na ficha, verifique e corrija")} : QStringList {});
    }

    // Two exits of the same item at the same date and time: the second sees the first.
    void twoExitsAtTheSameInstant()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        transtest::addParameters(db);
        transtest::addTransaction(db, QStringLiteral("E1"), QStringLiteral("20240110"), QStringLiteral("1000000000"), QStringLiteral("+"), "100");
        transtest::addTransaction(db, QStringLiteral("S1"), QStringLiteral("20240115"), QStringLiteral("1030000000"), QStringLiteral("-"), "-70");
        const TransactionKey second {Item.company, Item.unit, Item.item, QStringLiteral("SAI"), QStringLiteral("S2"),
                                     QStringLiteral("LOC1"), QString()};
        // 100 - 70 leaves 30 at that instant, so a second exit of 70 would end at -40.
        QVERIFY(CheckStockCardNegative(QStringLiteral("INC"), second, QStringLiteral("15012024"), QStringLiteral("1030000000"),
                                       map01("-70")));
        // An exit of 30 ends at exactly 0. It also shows that the refused call before it left
        // nothing in the card, since another 70 stored would make this one fail.
        QVERIFY(!CheckStockCardNegative(QStringLiteral("INC"), second, QStringLiteral("15012024"), QStringLiteral("1030000000"),
                                        map01("-30")));
    }

    // When the card can't be read, the answer is the same true as for a negative balance, so a
    // caller that tests only the result doesn't post on an unknown card.
    void checkFailureRefusesWithReport()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        db.exec(QStringLiteral("DROP TABLE ADMATRNS"));
        // The values are zero and could not make a balance negative, so the refusal comes from the
        // failed read alone.
        QVERIFY(CheckStockCardNegative(QStringLiteral("INC"), obsKey(), QStringLiteral("01012024"), QStringLiteral("0000000000"), {}));
        QVERIFY(prompts.lastMessage().contains(QStringLiteral("Erro verificando a ficha do item")));
    }

    // Follows one accumulator row through creation, subtraction, a zero posting and an overflow.
    // The steps build on each other: the balance of 90 left by the second posting is the base of
    // the last one.
    void accumulator()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        // `addParameters` adds this row in other tests; it is not called here, so the row is added
        // directly before the postings that stamp a date.
        db.addClockRow();
        CostValues v = map01("100");
        v.at(2, 3) = money("7.5");
        QVERIFY(UpdateItemCostAccumulator(Item, v));   // creates the row
        auto acc = readAccumulator(Item);
        QVERIFY(acc);
        QCOMPARE(acc->at(1, 1), money("100"));
        QCOMPARE(acc->at(2, 3), money("7.5"));
        // Besides the cell of its component, an amount goes into the total of its currency:
        // component 2 in currency 3 raises total 03.
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT ACITM_VALOR_TOT_03 FROM CSTACITM")).toDouble(), 7.5);
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT ACITM_DT_ULT_CUSTO FROM CSTACITM")).toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QVERIFY(UpdateItemCostAccumulator(Item, map01("-10")));   // the number's own minus as the operator
        QCOMPARE(readAccumulator(Item)->at(1, 1), money("90"));
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT ACITM_VALOR_TOT_01 FROM CSTACITM")).toDouble(), 90.0);
        // An old date is put in first, because the earlier postings already stamped today and a
        // missing stamp would not show.
        db.exec(QStringLiteral("UPDATE CSTACITM SET ACITM_DT_ULT_CUSTO = '20000101'"));
        QVERIFY(UpdateItemCostAccumulator(Item, {}));   // all zero still stamps the date
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT ACITM_DT_ULT_CUSTO FROM CSTACITM")).toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        // A result that does not fit its column is refused before writing.
        QVERIFY(!UpdateItemCostAccumulator(Item, map01("9999999999.99")));
        QCOMPARE(prompts.lastMessage(), QStringLiteral("Valor excede o permitido. Verifique e corrija"));
        QCOMPARE(readAccumulator(Item)->at(1, 1), money("90"));
        // The one message is the refusal above, so the postings that succeeded were silent.
        QVERIFY(prompts.messages().size() == 1);
    }

    // The limits are not symmetric. Both accepted extremes are 13 characters long with the decimal
    // point, and the minus takes the place of one digit.
    void widths_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fits");
        QTest::newRow("largest") << "9999999999.99" << true;
        QTest::newRow("beyond") << "10000000000.00" << false;
        QTest::newRow("negative largest") << "-999999999.99" << true;
        QTest::newRow("negative beyond") << "-1000000000.00" << false;
    }
    void widths()
    {
        QFETCH(QString, value);
        QFETCH(bool, fits);
        QCOMPARE(fitsValueColumn(money(value.toLatin1().constData())), fits);
    }

    // Each cell can fit while the total of its currency does not. Here 9999999999.99 and 0.01 pass
    // alone but add up to 10000000000.00.
    void totalsMustFit()
    {
        CostValues v = map01("9999999999.99");
        QVERIFY(postingFits(v));
        v.at(2, 1) = money("0.01");   // total of currency 1 beyond the column
        QVERIFY(!postingFits(v));
    }

    // Takes one transaction through write, rewrite, failed rewrite and delete. The last argument
    // of `WriteObservationLines` is false for a first write and true for a rewrite that replaces
    // the stored lines.
    void observationLines()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        const TransactionKey k = obsKey();
        transtest::addTransaction(db, k.documentNumber, QStringLiteral("20240110"), QStringLiteral("1000000000"),
                                  QStringLiteral("+"), "10");
        // Lines are 55 characters wide. The three letters and 52 blanks fill the first, and the
        // remaining five characters go to the second.
        QCOMPARE(WriteObservationLines(k, QStringLiteral("abc") + QString(52, QLatin1Char(' ')) + QStringLiteral("d'e\tf"), false),
                 ObservationResult::Done);
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATROB")).toInt(), 2);
        // The text comes back with its full line widths: the quote and the tab have become blanks,
        // and the second line is filled up with 50 blanks after its five characters.
        QCOMPARE(LoadObservationText(k), QStringLiteral("abc") + QString(52, QLatin1Char(' ')) + QStringLiteral("d e f")
                                             + QString(50, QLatin1Char(' ')));
        QVERIFY(ObservationExists(k));
        // A rewrite with a shorter text leaves no old line behind.
        QCOMPARE(WriteObservationLines(k, QStringLiteral("x"), true), ObservationResult::Done);
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATROB")).toInt(), 1);
        // 100 lines keep the first 99.
        QCOMPARE(WriteObservationLines(k, QString(100 * 55, QLatin1Char('z')), true), ObservationResult::Done);
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT MAX(ATROB_LINHA) FROM ADMATROB")).toString(), QStringLiteral("99"));
        // A failing insert rolls the whole rewrite back: the old lines stay.
        db.refuseInserts(QStringLiteral("ADMATROB"));
        QCOMPARE(WriteObservationLines(k, QStringLiteral("new"), true), ObservationResult::Referenced);
        // The old 99 lines are counted, not zero: removing them and inserting the new one share a
        // transaction, so the failed insert undoes the removal.
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATROB")).toInt(), 99);
        QCOMPARE(DeleteObservationLines(k), ObservationResult::Done);
        QVERIFY(!ObservationExists(k));
        // A text of blanks alone is a success that stores no line, so `ObservationExists` stays
        // false.
        QCOMPARE(WriteObservationLines(k, QStringLiteral("   "), false), ObservationResult::Done);
        QVERIFY(!ObservationExists(k));
        // The item lock taken for the writes must be gone after every outcome above, including the
        // failed rewrite.
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")).toInt(), 0);
        QVERIFY(prompts.messages().isEmpty());
    }

    // The release of the item's lock waits for a database that another program holds, and the
    // window's hint line says so meanwhile.
    void releaseOfTheItemShowsTheWait()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        QString connect = db.connectString();
        // A short wait makes an attempt on the held table give up after about 100 ms, well before
        // the other program lets go at 400 ms, so the release has to wait and try again.
        connect.replace(QLatin1String("Timeout=5000"), QLatin1String("Timeout=100"));
        auto mine = platform::Database::open(connect, kqtest::TestDb::binDir());
        if (!kqtest::TestDb::viaOdbc())
            mine->execute(QStringLiteral("PRAGMA busy_timeout = 100"));
        // `LockItem` and `ReleaseItem` take the session's database, so the short-wait connection
        // has to be the current one before they are called.
        services::session().CurrentDatabase = mine.get();
        // The result is false when the lock is obtained; the row it leaves is what the release has
        // to remove.
        QVERIFY(!LockItem(QStringLiteral("ITEM1")));
        auto other = db.openSecond();
        other->beginTrans();
        // Setting the column to its own value changes nothing but holds the table for writing
        // until the rollback.
        other->execute(QStringLiteral("UPDATE GRLALOCK SET ALOCK_PROGRAMA = ALOCK_PROGRAMA"));
        QLabel hint;
        QString shownWhileWaiting;
        // The timer runs only if `ReleaseItem` keeps handling events while it waits. It is also
        // what ends the wait, since the rollback frees the table.
        QTimer::singleShot(400, [&] {
            shownWhileWaiting = hint.text();
            other->rollback();
        });
        ReleaseItem(QStringLiteral("ITEM1"), &hint);
        QCOMPARE(shownWhileWaiting, ItemLockWaitText);
        QCOMPARE(hint.text(), QString());
        QCOMPARE(prompts.messages(), QStringList {QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário")});
        // `mine` is closed when this function ends, so the session must point to the fixture's own
        // database again before that.
        services::session().CurrentDatabase = &db.db();
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")).toInt(), 0);
    }

    // Lines are written under the item's posting lock, and only for a transaction that exists.
    void observationLinesNeedTheTransaction()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        const TransactionKey k = obsKey();
        transtest::addTransaction(db, k.documentNumber, QStringLiteral("20240110"), QStringLiteral("1000000000"),
                                  QStringLiteral("+"), "10");
        QCOMPARE(WriteObservationLines(k, QStringLiteral("nota"), false), ObservationResult::Done);
        // Another user deletes the transaction and its lines meanwhile.
        auto other = db.openSecond();
        other->execute(QStringLiteral("DELETE FROM ADMATRNS"));
        other->execute(QStringLiteral("DELETE FROM ADMATROB"));
        // The earlier write succeeded with the same key, so the existence of the transaction is
        // looked up anew for each write. The rewrite mode below is refused in the same way.
        QCOMPARE(WriteObservationLines(k, QStringLiteral("orfã"), false), ObservationResult::NotFound);
        QCOMPARE(WriteObservationLines(k, QStringLiteral("orfã"), true), ObservationResult::NotFound);
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATROB")).toInt(), 0);
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")).toInt(), 0);
        // While another user posts on the item, nothing is written.
        transtest::addTransaction(db, k.documentNumber, QStringLiteral("20240110"), QStringLiteral("1000000000"),
                                  QStringLiteral("+"), "10");
        // The lock is an ordinary row naming the table, the item, the user and the program, so
        // inserting one by hand is enough to play another user at work on ITEM1.
        other->execute(QStringLiteral("INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'ITEM1', 'OUTRO', 'ZUVKQTRNS')"));
        QCOMPARE(WriteObservationLines(k, QStringLiteral("nota"), false), ObservationResult::ItemInUse);
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATROB")).toInt(), 0);
        // The one remaining row is the other user's: a write that was refused must not remove a
        // lock it did not take.
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")).toInt(), 1);
        // The refusals are told through the result alone, which leaves the message to the caller.
        QVERIFY(prompts.messages().isEmpty());
    }

    // Lines that were committed while another program keeps the lock table at the release: the
    // hint says they were saved while the release waits, and nothing says otherwise.
    void observationReleaseWaitSaysSaved()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        // Keeps the attempts on the held table short, so the wait becomes visible in the hint
        // quickly.
        kqtest::TestDb::setLockWait(db.db(), 100);
        const TransactionKey k = obsKey();
        transtest::addTransaction(db, k.documentNumber, QStringLiteral("20240110"), QStringLiteral("1000000000"),
                                  QStringLiteral("+"), "10");
        QLabel hint;
        auto other = db.openSecond();
        kqtest::LockTableGrab grab(*other, hint, ModKQ::ItemSavedReleasingText, ModKQ::ItemSavedWaitText);
        // The result is `Done` although the release had to wait, because the lines were already
        // committed by then.
        QCOMPARE(WriteObservationLines(k, QStringLiteral("nota"), false, &hint), ObservationResult::Done);
        grab.stop();
        // Without this check the test could pass with no contention at all, and the hint text
        // would prove nothing.
        QVERIFY(grab.grabbed);
        QCOMPARE(grab.hintWhileWaiting, ModKQ::ItemSavedWaitText);
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('|')));
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATROB")).toInt(), 1);
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")).toInt(), 0);
    }
};

// The tests create a `QLabel`, which needs a running `QApplication`; the macro provides one in a
// program linked with the widgets module.
QTEST_MAIN(TstStockChecks)
#include "tst_stockchecks.moc"
