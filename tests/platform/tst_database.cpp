// kq-test: odbc
#include "platform/Currency.h"
#include "platform/Database.h"
#include "platform/Statement.h"
#include "tests/fixtures/TestDb.h"

#include <cmath>
#include <QRegularExpression>
#include <QtTest>

using platform::Currency;
using platform::DbError;

// Pins down what callers may rely on from the database layer, on the embedded store and, where it
// is used, over ODBC. Each test that needs a store makes its own and creates its tables, so no
// data passes between tests. Rows are read forward with eof() and moveNext(), and failures come as
// DbError with a number that the tests compare. Steps that hold for one store alone are chosen
// through viaOdbc(). Query recognition and the arithmetic of Currency are checked without a store.
class TstDatabase : public QObject
{
    Q_OBJECT

private slots:
    void sqlFunctions()
    {
        kqtest::TestDb t;
        // GETDATE and LEN are functions of SQL Server, which the embedded store has to answer too.
        // LEN ignores trailing blanks, so 'ab  ' gives 2, and counts characters, not bytes, so
        // 'ção' gives 3.
        auto rs = t.db().openRecordset(QStringLiteral("SELECT GETDATE() AS Agora, LEN('ab  ') AS L, LEN('ção') AS C"));
        QVERIFY(!rs.eof());
        // The column was named Agora and is read as agora: names are found whatever their case.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(rs.text(QStringLiteral("agora"))).hasMatch());
        QCOMPARE(rs.value(QStringLiteral("L")).toInt(), 2);
        QCOMPARE(rs.value(QStringLiteral("C")).toInt(), 3);
    }

    void literalsAndParameters()
    {
        kqtest::TestDb t;
        t.exec(QStringLiteral("CREATE TABLE T (K %1 PRIMARY KEY, V NUMERIC(13,2))").arg(kqtest::TestDb::charType(5)));
        const QString nasty = QStringLiteral("a'b");
        // Stored as a server stores it, padded to the width.
        t.db().execute(QStringLiteral("INSERT INTO T (K, V) VALUES (") + platform::sqlLiteral(kqtest::pad(nasty, 5))
                       + QStringLiteral(", 1.5)"));
        // The key is bound without padding here, unlike the first row, for the comparison of
        // trailing blanks at the end.
        t.db().execute({QStringLiteral("INSERT INTO T (K, V) VALUES (?, ?)"), {QStringLiteral("x"), 2.25}});
        // sqlEscape() leaves the surrounding quotes to the caller, while sqlLiteral() above brings
        // its own. The key is given unpadded and still finds the padded row.
        auto rs = t.db().openRecordset(QStringLiteral("SELECT K, V FROM T WHERE K = '") + platform::sqlEscape(nasty) + QStringLiteral("'"));
        QCOMPARE(rs.text(0), kqtest::pad(nasty, 5));
        QCOMPARE(Currency::fromVariant(rs.value(1), 2).toString(2), QStringLiteral("1.50"));
        rs.moveNext();
        QVERIFY(rs.eof());
        // Reading after the last row has to raise 3021 and not hand out an old or empty value.
        try {
            rs.value(0);
            QFAIL("no current record expected");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), 3021);
        }
        // Trailing blanks do not count in fixed-width keys.
        auto rs2 = t.db().openRecordset(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 'x    '"));
        QCOMPARE(rs2.value(0).toInt(), 1);
    }

    // The condition builder: each case gives the text, the values in the order of their marks,
    // and the keys of the rows it keeps (run on the store, with an apostrophe in a value).
    void conditions_data()
    {
        QTest::addColumn<platform::Statement>("where");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("keys");
        using platform::Conditions;
        const QString quote = QStringLiteral("b'");
        // With no condition the text is empty, without even the word WHERE, so that it can be
        // joined to any query.
        QTest::newRow("none") << Conditions().where() << QString() << QVariantList()
                              << QStringList{QStringLiteral("a"), QStringLiteral("b'"), QStringLiteral("c")};
        QTest::newRow("equal") << Conditions().equal(QStringLiteral("K"), quote).where()
                               << QStringLiteral(" WHERE K = ?") << QVariantList{quote} << QStringList{quote};
        // The value b' is longer than b and so lies above the lower bound, which leaves only a
        // outside.
        QTest::newRow("range") << Conditions().range(QStringLiteral("K"), QStringLiteral("b"), QStringLiteral("c")).where()
                               << QStringLiteral(" WHERE K >= ? AND K <= ?")
                               << QVariantList{QStringLiteral("b"), QStringLiteral("c")}
                               << QStringList{quote, QStringLiteral("c")};
        // All three keys lie between a and c; the bound on N then drops c, whose N is 3.
        QTest::newRow("between and bound")
            << Conditions().between(QStringLiteral("K"), QStringLiteral("a"), QStringLiteral("c")).atMost(QStringLiteral("N"), 2).where()
            << QStringLiteral(" WHERE K BETWEEN ? AND ? AND N <= ?")
            << QVariantList{QStringLiteral("a"), QStringLiteral("c"), 2} << QStringList{QStringLiteral("a"), quote};
        QTest::newRow("in")
            << Conditions().in(QStringLiteral("K"), {QStringLiteral("a"), QStringLiteral("c")}).atLeast(QStringLiteral("N"), 1).where()
            << QStringLiteral(" WHERE K IN (?, ?) AND N >= ?")
            << QVariantList{QStringLiteral("a"), QStringLiteral("c"), 1} << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        // An empty list must keep no row. IN () is not standard SQL, so a condition that is false
        // for every row stands in its place.
        QTest::newRow("in nothing") << Conditions().in(QStringLiteral("K"), {}).where() << QStringLiteral(" WHERE 1 = 0")
                                    << QVariantList() << QStringList();
        // The mark inside the quotes is text and takes no value, so the single value 3 has to
        // reach the second condition.
        QTest::newRow("own condition with a mark in a constant")
            << Conditions().add(QStringLiteral("K <> '?'")).add(QStringLiteral("N = ?"), {3}).where()
            << QStringLiteral(" WHERE K <> '?' AND N = ?") << QVariantList{3} << QStringList{QStringLiteral("c")};
    }
    void conditions()
    {
        QFETCH(platform::Statement, where);
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, keys);
        QCOMPARE(where.sql, sql);
        QCOMPARE(where.values, values);

        kqtest::TestDb t;
        t.exec(QStringLiteral("CREATE TABLE T (K %1 PRIMARY KEY, N INTEGER)").arg(kqtest::TestDb::charType(2)));
        int n = 0;
        // N counts up with the keys: a gets 1, b' gets 2 and c gets 3, the numbers that the
        // expected keys were worked out from.
        for (const QString &k : {QStringLiteral("a"), QStringLiteral("b'"), QStringLiteral("c")})
            t.db().execute({QStringLiteral("INSERT INTO T (K, N) VALUES (?, ?)"), {k, ++n}});
        // Joining text to a statement carries its values along, so the ORDER BY can follow without
        // binding anything again.
        const platform::Statement query = QStringLiteral("SELECT K FROM T") + where + QStringLiteral(" ORDER BY K");
        QStringList got;
        for (auto rs = t.db().openRecordset(query); !rs.eof(); rs.moveNext())
            got << rs.text(0).trimmed();
        QCOMPARE(got, keys);
    }

    void errorsAreNumbered()
    {
        kqtest::TestDb t;
        t.exec(QStringLiteral("CREATE TABLE P (K CHAR(2) PRIMARY KEY); CREATE TABLE C (K CHAR(2) REFERENCES P(K))"));
        t.db().execute(QStringLiteral("INSERT INTO P VALUES ('01')"));
        // A repeated key has a number of its own, so that a caller can tell it from other
        // failures, and the error carries the text of the statement that failed.
        try {
            t.db().execute(QStringLiteral("INSERT INTO P VALUES ('01')"));
            QFAIL("duplicate expected");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), int(DbError::DuplicateKey));
            QVERIFY(e.statement().contains(QLatin1String("INSERT INTO P")));
        }
        // An unknown column is reported when the recordset is opened, not at the first read, and
        // under the general driver number.
        try {
            t.db().openRecordset(QStringLiteral("SELECT NOPE FROM P"));
            QFAIL("failure expected");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), int(DbError::DriverFailure));
        }
    }

    void transactionsRollBackUnlessCommitted()
    {
        kqtest::TestDb t;
        t.exec(QStringLiteral("CREATE TABLE T (K INTEGER)"));
        {
            // Leaves its block without commit(), so the destructor has to undo the insert.
            platform::Transaction tx(t.db());
            t.db().execute(QStringLiteral("INSERT INTO T VALUES (1)"));
        }
        {
            platform::Transaction tx(t.db());
            t.db().execute(QStringLiteral("INSERT INTO T VALUES (2)"));
            tx.commit();
        }
        auto rs = t.db().openRecordset(QStringLiteral("SELECT SUM(K) FROM T"));
        // The sum tells the outcomes apart: 2 when only the committed row is there, 3 if the first
        // had stayed.
        QCOMPARE(rs.value(0).toInt(), 2);
    }

    void secondConnectionSeesLock()
    {
        kqtest::TestDb t;
        t.exec(QStringLiteral("CREATE TABLE T (K INTEGER); INSERT INTO T VALUES (1)"));
        auto other = t.openSecond(50);
        // The first connection changes the row and keeps its transaction open, which holds the
        // lock while the second one tries.
        t.db().beginTrans();
        t.db().execute(QStringLiteral("UPDATE T SET K = 2 WHERE K = 1"));
        bool locked = false;
        // The lock may be met at the start of the transaction or at the update, so both stand in
        // the block.
        try {
            other->beginTrans();
            other->execute(QStringLiteral("UPDATE T SET K = 3 WHERE K = 1"));
            other->commitTrans();
        } catch (const DbError &e) {
            locked = e.number() == DbError::RecordLocked;
            other->rollback();
        }
        // Committed before the check, because a failed QVERIFY leaves the function at once and
        // would leave this transaction open.
        t.db().commitTrans();
        QVERIFY(locked);
        QCOMPARE(t.db().openRecordset(QStringLiteral("SELECT K FROM T")).value(0).toInt(), 2);
    }

    // The embedded store brings the planner's statistics up to date when a connection closes:
    // a table that grew and was searched by its index has them afterwards.
    void statisticsFollowTheData()
    {
        // The check reads sqlite_stat1, a table of SQLite itself, which no other server has.
        if (kqtest::TestDb::viaOdbc())
            QSKIP("the embedded store's own step");
        kqtest::TestDb t;
        // The work is done on a second connection, so that it can be closed while the first stays
        // open to look at the result.
        auto other = t.openSecond();
        other->execute(QStringLiteral("CREATE TABLE G (K INTEGER, V TEXT)"));
        other->execute(QStringLiteral("CREATE INDEX IX_G ON G (K)"));
        // Writes 2000 rows with 50 different keys, 40 rows for each, enough for the index to
        // matter to the planner.
        other->execute(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 2000) "
                                      "INSERT INTO G SELECT I % 50, 'X' FROM N"));
        // The search by K goes through the index. The recordset is closed at once so that nothing
        // is still being read when the connection goes.
        other->openRecordset(QStringLiteral("SELECT COUNT(*) FROM G WHERE K = 7")).close();
        other.reset();
        QCOMPARE(t.db().openRecordset(QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl = 'G'")).text(0),
                 QStringLiteral("1"));
    }

    void queryText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("query");
        QTest::newRow("select") << " SELECT A AS CODIGO FROM T ORDER BY 1 " << true;
        QTest::newRow("with") << "WITH X AS (SELECT 1 AS A) SELECT A FROM X" << true;
        QTest::newRow("parenthesised") << "(SELECT 1)" << true;
        // Words inside quotes of either kind do not count, and the doubled quote in 'it''s' does
        // not end the literal.
        QTest::newRow("words in literals") << "SELECT 'DELETE; INTO' AS A, \"UPDATE\" FROM T WHERE B = 'it''s'" << true;
        // The line break ends the first comment; the second one is of the other form.
        QTest::newRow("words in comments") << "SELECT 1 -- DELETE FROM T\n /* DROP */" << true;
        QTest::newRow("trailing semicolon") << "SELECT 1;" << true;
        // A word counts only when it stands alone: INSERTED_AT holds INSERT and is still a column
        // name.
        QTest::newRow("column names that hold a word") << "SELECT DATA_ALTERACAO, INSERTED_AT FROM T" << true;
        QTest::newRow("delete") << "DELETE FROM T" << false;
        QTest::newRow("leading blanks and comment") << "  /* x */ DELETE FROM T" << false;
        QTest::newRow("update") << "update T set A = 1" << false;
        QTest::newRow("second statement") << "SELECT 1; DELETE FROM T" << false;
        // Begins like a query but creates a table, so the first word is not enough to decide.
        QTest::newRow("select into") << "SELECT * INTO COPIA FROM T" << false;
        // After WITH it is the main statement that decides, here a DELETE.
        QTest::newRow("with delete") << "WITH X AS (SELECT 1 AS A) DELETE FROM T" << false;
        QTest::newRow("exec") << "EXEC sp_who" << false;
        // With an open literal it cannot be told where the text ends, so the answer is no.
        QTest::newRow("unclosed literal") << "SELECT 'abc" << false;
        QTest::newRow("empty") << "  " << false;
    }
    void queryText()
    {
        QFETCH(QString, sql);
        QFETCH(bool, query);
        QCOMPARE(platform::isQueryText(sql), query);
    }

    // The read path runs queries only: a statement that writes is refused before it runs.
    void recordsetRefusesStatementsThatWrite()
    {
        kqtest::TestDb t;
        t.exec(QStringLiteral("CREATE TABLE T (K INTEGER); INSERT INTO T VALUES (1)"));
        // The last statement returns rows although it writes, so having a result is no proof of a
        // query. BEGIN changes no data but would leave a transaction open, which is checked after
        // the loop.
        for (const char *sql : {"DELETE FROM T", "UPDATE T SET K = 2", "INSERT INTO T VALUES (3)", "BEGIN",
                                "DROP TABLE T", "INSERT INTO T VALUES (4) RETURNING K"}) {
            bool refused = false;
            try {
                t.db().openRecordset(QString::fromLatin1(sql));
            } catch (const DbError &e) {
                refused = e.number() == DbError::DriverFailure;
            }
            QVERIFY2(refused, sql);
        }
        QVERIFY(!t.db().inTransaction());
        // Count and sum together show that nothing ran: the update would make the sum 2, an insert
        // would raise the count and the delete would empty the table.
        auto rs = t.db().openRecordset(QStringLiteral("SELECT COUNT(*), SUM(K) FROM T"));
        QCOMPARE(rs.value(0).toInt(), 1);
        QCOMPARE(rs.value(1).toInt(), 1);
    }

    // readText gives what text gives on every row; the embedded store keeps the caller's string
    // when an ASCII value repeats, gives the string of a recent equal value of the column, and
    // makes a new one whenever it differs.
    void readTextFollowsEveryRow()
    {
        kqtest::TestDb t;
        t.exec(QStringLiteral("CREATE TABLE T (N INTEGER PRIMARY KEY, S VARCHAR(10), I INTEGER)"));
        // The order matters, as the checks go by row: row 1 repeats row 0, and row 7 repeats row 2
        // after four other values, among them a NULL and an empty text. The repeated 'ação' is not
        // ASCII, so only its content is compared.
        const char *rows[] = {"'abc', 1", "'abc', 1", "'abd', 2", "'ação', NULL", "'ação', 3", "NULL, 3",
                              "'', 4", "'abd', 4"};
        int n = 0;
        for (const char *r : rows)
            t.db().execute(QStringLiteral("INSERT INTO T VALUES (%1, %2)").arg(++n).arg(QString::fromUtf8(r)));
        auto rs = t.db().openRecordset(QStringLiteral("SELECT S, I FROM T ORDER BY N"));
        // Declared outside the loop because readText() can keep a string only if it gets the same
        // one again on the next row.
        QString s;
        QString i;
        const QChar *kept = nullptr;
        QString seen;
        int row = 0;
        for (; !rs.eof(); rs.moveNext(), ++row) {
            rs.readText(0, s);
            rs.readText(1, i);
            QCOMPARE(s, rs.text(0));
            QCOMPARE(i, rs.text(1));
            // Equal addresses mean that no new string was made. constData() is used because it
            // does not detach a shared string.
            if (!kqtest::TestDb::viaOdbc() && row == 1)
                QCOMPARE(s.constData(), kept);
            // A short text seen a few rows before comes back as the same string.
            if (!kqtest::TestDb::viaOdbc() && row == 7)
                QCOMPARE(s.constData(), seen.constData());
            // This copy shares its characters with s, so it keeps them alive and at the same
            // address until row 7.
            if (row == 2)
                seen = s;
            kept = s.constData();
        }
        QCOMPARE(row, n);
        try {
            rs.readText(0, s);
            QFAIL("no current record expected");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), 3021);
        }
    }

    // readCurrency reads what Currency::fromVariant reads of a number (an integer, a real
    // rounded to four decimals or to those asked) and leaves a text or NULL to the caller.
    void readCurrencyReadsNumbersOnly()
    {
        kqtest::TestDb t;
        t.exec(QStringLiteral("CREATE TABLE T (N INTEGER PRIMARY KEY, V NUMERIC(18,4))"));
        // A text in a numeric column only the embedded store keeps.
        QStringList values = {QStringLiteral("12"), QStringLiteral("-3.25"), QStringLiteral("0.00005"), QStringLiteral("2.675"),
                              QStringLiteral("1234567.12345"), QStringLiteral("NULL")};
        // The decimal comma keeps SQLite from turning this text into a number, so it stays a text
        // in the column.
        if (!kqtest::TestDb::viaOdbc())
            values << QStringLiteral("'7,5'");
        int n = 0;
        for (const QString &v : values)
            t.db().execute(QStringLiteral("INSERT INTO T VALUES (%1, %2)").arg(++n).arg(v));
        auto rs = t.db().openRecordset(QStringLiteral("SELECT V FROM T ORDER BY N"));
        int row = 0;
        for (; !rs.eof(); rs.moveNext(), ++row) {
            // The 99 is a marker: when readCurrency() returns false it must still be there, so
            // that the caller can go on with its own value.
            Currency c = Currency::fromInt(99);
            const QVariant v = rs.value(0);
            const bool number = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                || v.typeId() == QMetaType::Double;
            if (rs.readCurrency(0, c)) {
                QVERIFY(number);
                QCOMPARE(c, Currency::fromVariant(v, 4));
                // Rounded to fewer decimals as fromVariant rounds them.
                for (int decimals : {0, 2}) {
                    QVERIFY(rs.readCurrency(0, c, decimals));
                    QCOMPARE(c, Currency::fromVariant(v, decimals));
                }
            } else {
                // The embedded store may decline only what is not a number; over ODBC a number may
                // be declined too.
                QVERIFY(!number || kqtest::TestDb::viaOdbc());
                QCOMPARE(c, Currency::fromInt(99));
            }
        }
        QCOMPARE(row, n);
        if (!kqtest::TestDb::viaOdbc()) {
            // Compared with a written number here, not with fromVariant(), so that both going
            // wrong in the same way would show.
            auto one = t.db().openRecordset(QStringLiteral("SELECT V FROM T WHERE N = 2"));
            Currency c;
            QVERIFY(one.readCurrency(0, c));
            QCOMPARE(c.toString(2), QStringLiteral("-3.25"));
        }
        // The loop has run off the end. That is an error with its number, not the false that
        // stands for a text or NULL.
        try {
            Currency c;
            rs.readCurrency(0, c);
            QFAIL("no current record expected");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), 3021);
        }
    }

    // A number computed by the statement (a sum, an expression) has no declared type; the
    // values the store holds whole and those with decimals both read with their decimals, on
    // every row, whatever the first row holds, and sums beyond 32 bits read whole.
    void computedNumbersKeepTheirDecimals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");   // three decimals; "" for NULL
        // The first group sums to a whole 5 and the second to 3330 + 0.6. If the column took its
        // type from the first row, the .600 would be lost.
        QTest::newRow("sum, whole first") << "SELECT SUM(Q) AS S FROM T GROUP BY G ORDER BY G"
                                          << QStringList{"5.000", "3330.600", "3000000000.250", "-0.125", ""};
        QTest::newRow("expression, whole first") << "SELECT Q * 2 AS E FROM T WHERE Q IS NOT NULL ORDER BY N"
                                                 << QStringList{"4.000", "6.000", "6660.000", "1.200", "6000000000.000",
                                                                "0.500", "-0.250"};
        // Rows 1 and 5 give 2 + 3000000000, above the 2147483647 that a signed 32-bit integer can
        // hold.
        QTest::newRow("sum beyond 32 bits, whole") << "SELECT SUM(Q) AS S FROM T WHERE N IN (1, 5)"
                                                   << QStringList{"3000000002.000"};
        QTest::newRow("second column") << "SELECT G, SUM(Q) AS S FROM T GROUP BY G ORDER BY G"
                                       << QStringList{"5.000", "3330.600", "3000000000.250", "-0.125", ""};
    }
    void computedNumbersKeepTheirDecimals()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        kqtest::TestDb t;
        t.exec(QStringLiteral("CREATE TABLE T (N INTEGER PRIMARY KEY, G INTEGER, Q NUMERIC(13,3))"));
        t.exec(QStringLiteral("INSERT INTO T VALUES (1, 1, 2); INSERT INTO T VALUES (2, 1, 3); "
                              "INSERT INTO T VALUES (3, 2, 3330); INSERT INTO T VALUES (4, 2, 0.6); "
                              "INSERT INTO T VALUES (5, 3, 3000000000); INSERT INTO T VALUES (6, 3, 0.25); "
                              "INSERT INTO T VALUES (7, 4, -0.125); INSERT INTO T VALUES (8, 5, NULL)"));
        // The column is chosen by how the statement begins: a new case starting with "SELECT G" is
        // read from its second column, any other from its first.
        const int column = sql.startsWith(QLatin1String("SELECT G")) ? 1 : 0;
        auto rs = t.db().openRecordset(sql);
        QStringList read;
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant v = rs.value(column);
            // A NULL sum, as of group 5, reads as an empty text and not as zero; the number checks
            // below do not apply to it.
            if (v.isNull()) {
                read << QString();
                QCOMPARE(rs.text(column), QString());
                continue;
            }
            QVERIFY2(v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double,
                     v.typeName());
            const Currency c = Currency::fromVariant(v, 3);
            read << c.toString(3);
            bool number = false;
            const double fromText = rs.text(column).toDouble(&number);
            QVERIFY2(number, qPrintable(rs.text(column)));
            QCOMPARE(Currency::fromDouble(fromText, 3), c);
            Currency direct;
            // readCurrency() may decline and leave the value to the caller; when it does read, it
            // has to agree.
            if (rs.readCurrency(column, direct, 3))
                QCOMPARE(direct, c);
        }
        QCOMPARE(read, expected);
    }

    void statementCounter()
    {
        kqtest::TestDb t;
        // Clears whatever opening the test database has counted, so that one query and one command
        // make exactly 2.
        t.db().resetStatementCount();
        t.db().openRecordset(QStringLiteral("SELECT 1"));
        t.db().execute(QStringLiteral("CREATE TABLE X (A INTEGER)"));
        QCOMPARE(t.db().statementCount(), quint64(2));
    }

    void currencyArithmetic()
    {
        QCOMPARE(Currency::fromDouble(0.005, 2).toString(2), QStringLiteral("0.01"));
        QCOMPARE(Currency::fromDouble(-12.5, 2).toString(2), QStringLiteral("-12.50"));
        Currency c;
        QVERIFY(Currency::parse(QStringLiteral("1234.5678"), &c));
        QCOMPARE(c.toString(3), QStringLiteral("1234.568"));
        // A text with anything after the number is refused as a whole, not read as 12.
        QVERIFY(!Currency::parse(QStringLiteral("12a"), &c));
        QCOMPARE((Currency::fromInt(3) - Currency::fromDouble(0.1)).toString(2), QStringLiteral("2.90"));

        // Read from a double: rounded half away from zero to six decimals, then to four, then to
        // the decimals asked for; exact up to the largest values, and halves at each step.
        auto expected = [](double v, int decimals) {
            const std::int64_t micro = std::llround(v * 1e6);
            const std::int64_t a = micro < 0 ? -micro : micro;
            const std::int64_t raw = (a + 50) / 100;
            return Currency::fromRaw(micro < 0 ? -raw : raw).rounded(decimals);
        };
        // Values just beside a half show the effect of the steps: 0.0049999999 becomes 0.005 at
        // six decimals and so 0.01 at two, while 0.0000004999 falls to zero at once.
        const double values[] = {0.0, -0.0, 0.005, -0.005, 0.0049999999, 1.00005, -1.00005, 0.0000005,
                                 -0.0000005, 0.0000004999, 12.345649999, 2.5e-7, 4503599627.3704995,
                                 8999999999999.9, -8999999999999.99, 123456789.123456, 1e6 + 0.5e-6,
                                 0.0000495, -0.0001495, 1.0000495, -12.3450495};
        for (double v : values)
            for (int decimals : {0, 2, 3, 4})
                QCOMPARE(Currency::fromDouble(v, decimals), expected(v, decimals));
        // What is not a finite number gives the default value.
        QCOMPARE(Currency::fromDouble(std::nan(""), 2), Currency());
        QCOMPARE(Currency::fromDouble(-INFINITY, 2), Currency());
        // Kept out of the list above because 9.5e12 in millionths is 9.5e18, more than a 64-bit
        // integer holds, so the lambda could not work it out.
        QCOMPARE(Currency::fromDouble(9.5e12, 2).toString(2), QStringLiteral("9500000000000.00"));
    }
};

QTEST_MAIN(TstDatabase)
#include "tst_database.moc"
