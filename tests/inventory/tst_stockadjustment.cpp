// kq-test: odbc
// The stock adjustment posting: its parameter checks, document numbering, the transaction and
// balance written together (or neither), its balance variants and the wait for a held item lock.
#include "inventory/StockAdjustment.h"
#include "services/Session.h"
#include "tests/inventory/InventoryFixture.h"

#include <QTimer>

using namespace inventory;
using kqtest::pad;

namespace {

// The item and place that the helpers below use by default. Their row starts at a balance of
// 100.000, and the expected balances in this suite are worked out from that figure.
const QString Item = kqtest::PostedItem;
const QString Loc = kqtest::PostedLocation;

struct Fixture : kqtest::PostingFixture
{
    // Reads the posting parameters from the database at each call, so a test that alters the
    // parameter tables must do so before calling this. The parameters have to pass the checks,
    // because the optional is dereferenced without a test. The date is fixed so that the stored
    // row can be compared exactly.
    PostingRun run(DocumentPair pair = DocumentPair::Divergence)
    {
        PostingRun r;
        r.parameters = *CheckPostingParameters(pair, kqtest::Unit);
        r.unit = kqtest::Unit;
        r.date = QStringLiteral("20250315");
        r.programId = ReconciliationProgram;
        return r;
    }
    // The balance of the item at a location and lot, as text with three decimals; "-" without a row.
    QString balance(const QString &location = Loc, const QString &lot = {}, const QString &item = Item)
    {
        return kqtest::balanceOf(db, item, location, lot);
    }
    // "document/number/quantity/sign" of every stock transaction, in number order.
    QStringList transactions()
    {
        QStringList out;
        // Sorting is by document first and number second, so DVE rows come before DVS rows
        // whatever the order of posting. The expected lists must follow that order.
        auto rs = db.db().openRecordset(QStringLiteral("SELECT ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, ATRNS_QTD_ESTOQUE, ATRNS_SINAL"
                                                       " FROM ADMATRNS ORDER BY ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM"));
        for (; !rs.eof(); rs.moveNext())
            out << rs.text(0).trimmed() + u'/' + rs.text(1) + u'/' + quantityFromDb(rs.value(2)).toString(3) + u'/'
                    + rs.text(3);
        return out;
    }
};

// Builds the posting input with item, location and lot padded to 16, 10 and 15 characters, the
// widths the stored columns are compared with. The quantity is given unsigned for both directions;
// `exit` decides whether the posting subtracts it, so 12.5 with `exit` set ends up stored as
// -12.500.
StockAdjustment adjustment(bool exit, const QString &quantity, const QString &location = Loc, const QString &lot = {})
{
    StockAdjustment a;
    a.item = pad(Item, 16);
    a.location = pad(location, 10);
    a.lot = pad(lot, 15);
    a.exit = exit;
    Quantity::parse(quantity, &a.quantity, 3);
    return a;
}

} // namespace

// Each test function, and each data row, builds its own Fixture, so no stock data passes from one
// to the next. The usual path is to alter the seeded tables, post through PostStockAdjustment,
// then compare the result code, the prompts, the rows written and the lock table. The lock table
// is checked on refusals as well as on successes, because a row left in GRLALOCK would hold the
// item for later postings.
class TstStockAdjustment : public QObject
{
    Q_OBJECT

private slots:
    // `change` is the SQL run before the check and `message` the one warning expected; an empty
    // message means the check must pass.
    void parameterChecks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no materials parameters") << "DELETE FROM GRLAPADM"
                                                 << "Verifique parâmetros de Materiais para documentos de inventário.";
        QTest::newRow("no cost parameters") << "DELETE FROM GRLAPCST" << "Verifique parâmetros de Custos para Empresa/Unidade.";
        QTest::newRow("application unknown") << "DELETE FROM GRLAAPLC"
                                             << "Aplicação informada para padrão de Custos não cadastrada.";
        QTest::newRow("application closed") << "UPDATE GRLAAPLC SET AAPLC_ENCERRADA = 'S'"
                                            << "Aplicação informada para padrão de Custos encerrada.";
        // The row is moved to another unit instead of deleted, so the application itself still
        // exists and only the lookup for the tested unit comes back empty. That separates this
        // message from the one for an unknown application.
        QTest::newRow("no data for the unit") << "UPDATE GRLAAPDT SET AAPDT_UNIDADE = 'UNID02'"
                                              << "Aplicação informada para padrão de Custos não cadastrada para a Empresa/Unidade.";
        QTest::newRow("postings not allowed") << "UPDATE GRLAAPDT SET AAPDT_PERMITE_TRN = 'N'"
                                              << "Aplicação informada para padrão de Custos não permite lançamentos.";
        // A NULL closed flag counts as open and a blank permission flag as allowed. Refusing on
        // anything other than an explicit value would block units whose flags were never filled
        // in.
        QTest::newRow("empty flags pass") << "UPDATE GRLAAPLC SET AAPLC_ENCERRADA = NULL; UPDATE GRLAAPDT SET AAPDT_PERMITE_TRN = ' '"
                                          << "";
    }

    void parameterChecks()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        Fixture f;
        f.db.exec(change);
        const auto p = CheckPostingParameters(DocumentPair::Anomaly, kqtest::Unit);
        QCOMPARE(p.has_value(), message.isEmpty());
        QCOMPARE(f.prompts.messages(), message.isEmpty() ? QStringList() : QStringList {message});
        if (!message.isEmpty())
            QCOMPARE(f.prompts.shown.at(0).icon, platform::Prompter::Icon::Warning);
        // The check takes no item lock, and a refusal is only a warning: the program stays open,
        // unlike after a fatal error.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        QCOMPARE(f.frame.closeCount, 0);
        if (p) {
            // The Anomaly pair gives IVE and IVS, padded to five characters; the other tests
            // mostly run with Divergence, which gives DVE and DVS.
            QCOMPARE(p->entryDocument, QStringLiteral("IVE  "));
            QCOMPARE(p->exitDocument, QStringLiteral("IVS  "));
            QCOMPARE(p->application.trimmed(), QStringLiteral("APL-INV"));
        }
    }

    // A NULL document code is read as five blanks and does not stop the posting. The expected text
    // starts with a slash because transactions() trims the blank document away.
    void emptyDocumentColumnPostsUnderBlanks()
    {
        Fixture f;
        f.db.exec(QStringLiteral("UPDATE GRLAPADM SET DOCUMENTO_DIV_SAI = NULL"));
        const PostingRun run = f.run();
        QCOMPARE(run.parameters.exitDocument, QStringLiteral("     "));
        QCOMPARE(PostStockAdjustment(adjustment(true, QStringLiteral("1")), run), Posted::Done);
        QCOMPARE(f.transactions(), QStringList {QStringLiteral("/0000000002/-1.000/-")});
    }

    // Entries add and exits subtract, each with its own transaction: the quantity signed, the
    // document of its direction, the date of the run, the clock's time, the user and the cost
    // parameters' application, no money values.
    void entriesAndExits()
    {
        Fixture f;
        const PostingRun run = f.run();
        QString number;
        // Starting from 100.000, the exit of 12.5 leaves 87.500, the entry of 12.5 restores
        // 100.000 and the entry of 0.001 gives 100.001, which shows that the third decimal
        // survives the round trip.
        QCOMPARE(PostStockAdjustment(adjustment(true, QStringLiteral("12.5")), run, {}, &number), Posted::Done);
        QCOMPARE(number, QStringLiteral("0000000002"));
        QCOMPARE(f.balance(), QStringLiteral("87.500"));
        QCOMPARE(PostStockAdjustment(adjustment(false, QStringLiteral("12.5")), run), Posted::Done);
        QCOMPARE(f.balance(), QStringLiteral("100.000"));
        QCOMPARE(PostStockAdjustment(adjustment(false, QStringLiteral("0.001")), run), Posted::Done);
        QCOMPARE(f.balance(), QStringLiteral("100.001"));
        // Each document type has its own number sequence: the exit took DVS 2, and the first entry
        // still gets DVE 2 and the second DVE 3.
        QCOMPARE(f.transactions(), (QStringList {QStringLiteral("DVE/0000000002/12.500/+"),
                                                 QStringLiteral("DVE/0000000003/0.001/+"),
                                                 QStringLiteral("DVS/0000000002/-12.500/-")}));
        QVERIFY(f.prompts.shown.isEmpty());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);

        // Only one exit was posted, so the filter on DVS picks exactly one row, whose columns are
        // then compared with their padding included.
        auto rs = f.db.db().openRecordset(QStringLiteral(
            "SELECT ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_LOCALIZACAO, ATRNS_LOTE, ATRNS_DATA, ATRNS_HORA,"
            " ATRNS_MATRICULA, ATRNS_APLICACAO, ATRNS_FLAG_CTB, ATRNS_COD_PROJETO, ATRNS_VALOR_MAP_01, ATRNS_VALOR_DBD_03"
            " FROM ADMATRNS WHERE ATRNS_DOCUMENTO = 'DVS'"));
        QVERIFY(!rs.eof());
        QCOMPARE(rs.text(0), QStringLiteral("01"));
        QCOMPARE(rs.text(1), kqtest::Unit);
        QCOMPARE(rs.text(2), pad(Item, 16));
        QCOMPARE(rs.text(3), pad(Loc, 10));
        QCOMPARE(rs.text(4), pad({}, 15));
        QCOMPARE(rs.text(5), QStringLiteral("20250315"));
        // The time comes from the clock, so only its shape can be checked: ten characters, of
        // which the last four are zeros.
        QCOMPARE(rs.text(6).size(), 10);
        QVERIFY(rs.text(6).endsWith(QStringLiteral("0000")));
        QCOMPARE(rs.text(7), pad(QStringLiteral("TESTE"), 15));
        QCOMPARE(rs.text(8), pad(QStringLiteral("APL-INV"), 15));
        QCOMPARE(rs.text(9), QStringLiteral(" "));
        QCOMPARE(rs.text(10), pad({}, 50));
        QCOMPARE(Quantity::fromVariant(rs.value(11)), Quantity());
        QCOMPARE(Quantity::fromVariant(rs.value(12)), Quantity());
    }

    // The number follows the highest ten-digit number of the document type; numbers of another
    // length or with letters are passed over; an exhausted type is refused without a write.
    void numbering_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("next");
        // Numbering starts at 2, not 1, when the type has no usable number yet.
        QTest::newRow("none yet") << QStringList() << "0000000002";
        QTest::newRow("after the highest") << QStringList {"0000000041", "0000000007"} << "0000000042";
        // The highest valid number is 41, so 42 follows. The last entry is ten characters long but
        // begins with a blank, so a check on length alone would let it through; likewise the ones
        // with letters must not win as a text maximum.
        QTest::newRow("invalid numbers skipped")
            << QStringList {"0000000041", "00000009X1", "12345", "ABCDEFGHIJ", " 999999999"} << "0000000042";
        QTest::newRow("only invalid ones") << QStringList {"NF-1", "77"} << "0000000002";
        // The prefix is a convention of this test: it makes numbering() store the row under
        // another document type. If types shared a sequence, the result would be 901.
        QTest::newRow("other document ignored") << QStringList {"OTHER:0000000900"} << "0000000002";
        // The successor of 9999999999 would need eleven digits and no longer fit the ten-digit
        // number, so an empty `next` stands for a refusal.
        QTest::newRow("exhausted") << QStringList {"9999999999"} << "";
    }

    void numbering()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, next);
        Fixture f;
        int n = 0;
        for (const QString &s : stored) {
            const bool other = s.startsWith(QStringLiteral("OTHER:"));
            // Each stored row gets an item of its own, OUTRO0, OUTRO1 and so on, so these rows
            // supply numbers without touching the item being posted. The mid(6) call drops the six
            // characters of the prefix.
            f.db.db().execute({QStringLiteral("INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM,"
                                             " ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, ATRNS_LOCALIZACAO, ATRNS_LOTE, ATRNS_SINAL)"
                                             " VALUES ('01', 'UNID01  ', ?, ?, ?, 'X', ' ', ' ')"),
                              {pad(QStringLiteral("OUTRO%1").arg(n++), 16), other ? QStringLiteral("OTHER") : QStringLiteral("DVS  "),
                               pad(other ? s.mid(6) : s, 10)}});
        }
        // Counted before posting because the exhausted case already has its stored row; nothing
        // written means the count is unchanged, not zero.
        const qint64 before = f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS"));
        QString number;
        const Posted result = PostStockAdjustment(adjustment(true, QStringLiteral("3")), f.run(), {}, &number);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        if (next.isEmpty()) {
            QCOMPARE(result, Posted::Stopped);
            QCOMPARE(f.prompts.messages(), QStringList {numberingFailedMessage(QStringLiteral("DVS"))});
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), before);
            QCOMPARE(f.balance(), QStringLiteral("100.000"));
            QCOMPARE(f.frame.closeCount, 0);
            return;
        }
        QCOMPARE(result, Posted::Done);
        QCOMPARE(number, next);
        // A run numbers its rows one after the other.
        QCOMPARE(PostStockAdjustment(adjustment(true, QStringLiteral("3")), f.run(), {}, &number), Posted::Done);
        // The second posting must see the row written by the first: after 0000000042 comes
        // 0000000043, again filled with zeros to ten digits.
        QCOMPARE(number, QString::number(next.toLongLong() + 1).rightJustified(10, u'0'));
    }

    // A balance update that changes no row writes nothing, releases the lock and says so.
    void missingBalanceWritesNothing()
    {
        Fixture f;
        // Without a BalanceStep the posting updates an existing balance row. The item has none at
        // ALMOX02, and even an entry must not create one silently; that takes the Insert step.
        QCOMPARE(PostStockAdjustment(adjustment(false, QStringLiteral("5"), QStringLiteral("ALMOX02")), f.run()),
                 Posted::Stopped);
        QCOMPARE(f.prompts.messages(), QStringList {BalanceMissingMessage});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        QCOMPARE(f.balance(QStringLiteral("ALMOX02")), QStringLiteral("-"));
    }

    // The transaction insert fails after the balance changed: both are rolled back, the lock is
    // released before the error report closes the program.
    void failureRollsBackBoth()
    {
        Fixture f;
        // Makes the insert into the transaction table fail, so the posting breaks after the
        // balance has already gone from 100 to 95 inside the database transaction. Reading 100.000
        // afterwards proves the rollback.
        f.db.refuseInserts(QStringLiteral("ADMATRNS"));
        QCOMPARE(PostStockAdjustment(adjustment(true, QStringLiteral("5")), f.run()), Posted::Fatal);
        QCOMPARE(f.frame.closeCount, 1);
        QCOMPARE(f.balance(), QStringLiteral("100.000"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    // The deletion posts an exit of the balance shown and deletes the row, only while the row
    // still holds that balance.
    void deletion_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("transaction");
        QTest::newRow("balance as shown") << "100" << "100" << "DVS/0000000002/-100.000/-";
        // An exit stores the negated quantity, so removing a balance of -3 is recorded as 3.000
        // while the sign column still says exit.
        QTest::newRow("negative balance") << "-3" << "-3" << "DVS/0000000002/3.000/-";
        // A zero balance still leaves a transaction behind, so the deletion of the row is on
        // record.
        QTest::newRow("zero balance") << "0" << "0" << "DVS/0000000002/0.000/-";
        // The row holds 100 but the user saw 90, so the deletion must be refused.
        QTest::newRow("changed meanwhile") << "100" << "90" << "";
    }

    void deletion()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, transaction);
        Fixture f;
        f.db.exec(QStringLiteral("UPDATE ADMAESTQ SET AESTQ_QTD_ESTOQUE = ") + stored);
        // The balance shown goes in twice: as the quantity of the exit, and as `expected`, which
        // the stored balance must still equal for the row to be deleted.
        BalanceStep step;
        step.change = BalanceChange::Delete;
        Quantity::parse(shown, &step.expected, 3);
        const Posted result = PostStockAdjustment(adjustment(true, shown), f.run(), step);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        if (transaction.isEmpty()) {
            QCOMPARE(result, Posted::Stopped);
            QCOMPARE(f.prompts.messages(), QStringList {BalanceChangedMessage});
            QVERIFY(f.transactions().isEmpty());
            // The literal fits because the only refused case stores 100. In the successful cases
            // the row is gone, which balance() reports as a dash.
            QCOMPARE(f.balance(), QStringLiteral("100.000"));
            return;
        }
        QCOMPARE(result, Posted::Done);
        QCOMPARE(f.transactions(), QStringList {transaction});
        QCOMPARE(f.balance(), QStringLiteral("-"));
    }

    // The new location and lot: the balance row is inserted with the lot's entry date and the
    // observation lines go with the transaction; a row that exists by then refuses it all.
    void insertion()
    {
        Fixture f;
        BalanceStep step;
        step.change = BalanceChange::Insert;
        step.entryDate = QStringLiteral("20240102");
        // 65 characters in all, to force a split. Lines hold 55, so the first is all letter a and
        // the second gets the remaining five plus the tail, where the apostrophe is stored as a
        // blank: "aaaaao k".
        step.observation = QString(60, u'a') + QStringLiteral("o'k  ");
        const PostingRun run = f.run(DocumentPair::Anomaly);
        QCOMPARE(PostStockAdjustment(adjustment(false, QStringLiteral("7"), QStringLiteral("ALMOX02"), QStringLiteral("L9")), run, step),
                 Posted::Done);
        QCOMPARE(f.balance(QStringLiteral("ALMOX02"), QStringLiteral("L9")), QStringLiteral("7.000"));
        QCOMPARE(kqtest::countRows(f.db, QStringLiteral("SELECT COUNT(*) FROM ADMAESTQ WHERE AESTQ_DATA_ENTRADA = '20240102'")), 1);
        QCOMPARE(f.transactions(), QStringList {QStringLiteral("IVE/0000000002/7.000/+")});
        QStringList lines;
        auto rs = f.db.db().openRecordset(QStringLiteral("SELECT ATROB_LINHA, ATROB_OBSERVACAO, ATROB_DOCUMENTO, ATROB_NUM_DOCUM,"
                                                         " ATROB_LOTE FROM ADMATROB ORDER BY ATROB_LINHA"));
        for (; !rs.eof(); rs.moveNext())
            lines << rs.text(0) + u'|' + rs.text(1).trimmed() + u'|' + rs.text(2).trimmed() + u'|' + rs.text(3) + u'|'
                    + rs.text(4).trimmed();
        QCOMPARE(lines, (QStringList {QStringLiteral("01|") + QString(55, u'a') + QStringLiteral("|IVE|0000000002|L9"),
                                      QStringLiteral("02|aaaaao k|IVE|0000000002|L9")}));

        f.prompts.clear();
        // The same place again, with the row now present. The refusal must cover everything: still
        // one transaction, two observation lines and a balance of 7.000, not 8.000.
        QCOMPARE(PostStockAdjustment(adjustment(false, QStringLiteral("1"), QStringLiteral("ALMOX02"), QStringLiteral("L9")), run, step),
                 Posted::Stopped);
        QCOMPARE(f.prompts.messages(), QStringList {LocationLotExistsMessage});
        QCOMPARE(f.transactions().size(), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATROB")), 2);
        QCOMPARE(f.balance(QStringLiteral("ALMOX02"), QStringLiteral("L9")), QStringLiteral("7.000"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    // An item held by another posting: the posting waits and asks, naming the holder; No stops
    // with nothing written and the holder's lock kept.
    void heldItemAsksAndCancels()
    {
        Fixture f;
        f.db.exec(QStringLiteral("INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'PARAFUSO-10', 'MARIA          ', 'ZUVKQTRNS')"));
        const int saved = lockWaitMilliseconds();
        // A short wait keeps the test quick. Yes to the first question starts another wait and No
        // to the second gives up, so two waits of 60 ms must pass, hence the check for at least
        // 120.
        setLockWaitMilliseconds(60);
        f.prompts.answers = {platform::Prompter::Answer::Yes, platform::Prompter::Answer::No};
        QElapsedTimer t;
        t.start();
        const Posted result = PostStockAdjustment(adjustment(true, QStringLiteral("5")), f.run());
        // Restored before the first comparison, because a failing QCOMPARE returns from the
        // function at once and would leave the short wait in force for the tests that follow.
        setLockWaitMilliseconds(saved);
        QCOMPARE(result, Posted::Stopped);
        QVERIFY(t.elapsed() >= 120);
        QCOMPARE(f.prompts.shown.size(), 2);
        for (const auto &s : f.prompts.shown) {
            QCOMPARE(s.kind, QStringLiteral("question"));
            QCOMPARE(s.text, itemLockedQuestion(pad(Item, 16), QStringLiteral("MARIA")));
            QCOMPARE(s.title, QStringLiteral("ATENÇÃO!"));
        }
        // The comparison above builds its expected text with the same function as the posting, so
        // this line makes sure on its own that the holder's name really appears.
        QVERIFY(f.prompts.shown.at(0).text.contains(QStringLiteral("MARIA")));
        QVERIFY(f.transactions().isEmpty());
        QCOMPARE(f.balance(), QStringLiteral("100.000"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK WHERE ALOCK_MATRICULA = 'MARIA'")), 1);
    }

    // A lock released during the wait lets the posting go on without a question.
    void heldItemReleasedMeanwhile()
    {
        Fixture f;
        f.db.exec(QStringLiteral("INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'PARAFUSO-10', 'MARIA          ', 'ZUVKQTRNS')"));
        // The timer runs on this same thread, so it can fire only if the posting keeps processing
        // events while it waits. The lock wait in force must also be longer than 80 ms, or a
        // question would come up first.
        QTimer::singleShot(80, [&] { f.db.exec(QStringLiteral("DELETE FROM GRLALOCK")); });
        QCOMPARE(PostStockAdjustment(adjustment(true, QStringLiteral("5")), f.run()), Posted::Done);
        QVERIFY(f.prompts.shown.isEmpty());
        QCOMPARE(f.balance(), QStringLiteral("95.000"));
        // The timer removed the other user's lock, so an empty table here shows that the posting
        // also released the one it took afterwards.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }
};

// Generates the main function with an application object, which the timer and the event processing
// during the lock wait depend on. The moc include after it is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(TstStockAdjustment)
#include "tst_stockadjustment.moc"
