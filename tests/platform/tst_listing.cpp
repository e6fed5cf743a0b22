// kq-test: odbc
// Listings: a statement read to its end through openListing gives what openRecordset gives. On
// the embedded store a second connection reads the rows ahead on a thread of its own; where it
// cannot (a transaction, a temporary table, another listing open) the program's connection
// reads them. Through ODBC a listing is a recordset, and these tests hold there too.
#include "platform/Currency.h"
#include "platform/Database.h"
#include "platform/Statement.h"
#include "platform/TextBlocks.h"
#include "services/modCode.h"
#include "tests/fixtures/TestDb.h"

#include <QtTest>

#include <array>
#include <functional>
#include <stdexcept>

using platform::Currency;
using platform::DbError;
using platform::Recordset;

namespace {

// More rows than several batches of the reading thread.
constexpr int Rows = 5000;

// Every value of every row, as each reading gives it: value(), text(), readText into blocks and
// readCurrency where the column holds a number; and whether the texts of all the columns read at
// once, one index left out after each (a null text), are those readText gave.
QStringList everything(Recordset &rs)
{
    QStringList out;
    platform::TextBlocks blocks;
    std::vector<QString> one(size_t(rs.fieldCount()));
    std::vector<int> columns;
    for (int c = 0; c < rs.fieldCount(); ++c)
        columns.insert(columns.end(), {c, -1});
    std::vector<QString> all(columns.size(), QStringLiteral("not read"));
    std::vector<QString *> allInto;
    for (QString &t : all)
        allInto.push_back(&t);
    for (; !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int c = 0; c < rs.fieldCount(); ++c) {
            const QVariant v = rs.value(c);
            QString &into = one[size_t(c)];
            rs.readText(c, into, blocks);
            Currency money;
            const bool number = rs.readCurrency(c, money, 2);
            row << (v.isNull() ? QStringLiteral("<null>") : v.toString()) << rs.text(c) << into
                << (number ? money.toString(2) : QStringLiteral("-"));
        }
        rs.readTexts(columns, allInto.data(), blocks);
        for (size_t c = 0; c < one.size(); ++c) {
            const QString &read = all[2 * c], &leftOut = all[2 * c + 1];
            if (read != one[c] || read.isNull() != one[c].isNull() || !leftOut.isNull())
                row << QStringLiteral("<read at once: %1, left out: %2>").arg(read, leftOut);
        }
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

bool embedded()
{
    return kqtest::TestDb::backend() == kqtest::Backend::Embedded;
}

} // namespace

class TstListing : public QObject
{
    Q_OBJECT

private:
    // T holds Rows rows: a key, a whole number, a real with decimals, a text with accents that
    // repeats (and one long one), and NULLs here and there.
    static void fill(kqtest::TestDb &t)
    {
        t.exec(QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, N INTEGER, R NUMERIC(15,4), S %1)")
                   .arg(kqtest::TestDb::charType(60)));
        t.db().beginTrans();
        for (int k = 1; k <= Rows; ++k) {
            const QVariant n = k % 97 == 0 ? QVariant() : QVariant(k * 7);
            const QVariant r = k % 89 == 0 ? QVariant() : QVariant(k * 1.25 - 300.5);
            const QVariant s = k % 83 == 0 ? QVariant()
                : k % 500 == 0             ? QVariant(QStringLiteral("descrição longa do item %1, além de trinta e dois").arg(k))
                                           : QVariant(QStringLiteral("ação %1").arg(k % 7));
            t.db().execute({QStringLiteral("INSERT INTO T (K, N, R, S) VALUES (?, ?, ?, ?)"), {k, n, r, s}});
        }
        t.db().commitTrans();
    }

private slots:
    // The same values in the same order, each reading of them; twice, the second time on the
    // statement the first left behind.
    void readsWhatARecordsetReads()
    {
        kqtest::TestDb t;
        fill(t);
        const platform::Statement st {QStringLiteral("SELECT K, N, R, S FROM T WHERE K >= ? ORDER BY K"), {1}};
        Recordset plain = t.db().openRecordset(st);
        const QStringList expected = everything(plain);
        QCOMPARE(expected.size(), Rows);
        QVERIFY2(!expected.join(QLatin1Char('\n')).contains(QLatin1String("<read at once")), "texts read at once differ");
        for (int run = 0; run < 2; ++run) {
            Recordset listing = t.db().openListing(st);
            QCOMPARE(listing.fieldCount(), 4);
            QCOMPARE(listing.fieldName(3), plain.fieldName(3));
            QCOMPARE(everything(listing), expected);
            try {
                listing.value(0);
                QFAIL("no current record expected");
            } catch (const DbError &e) {
                QCOMPARE(e.number(), int(DbError::NoCurrentRecord));
            }
        }
        // An empty result, and a statement that writes, as a recordset has them.
        QVERIFY(t.db().openListing({QStringLiteral("SELECT K FROM T WHERE K < 0")}).eof());
        try {
            t.db().openListing({QStringLiteral("DELETE FROM T")});
            QFAIL("a statement that writes ran as a listing");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), int(DbError::DriverFailure));
        }
        QCOMPARE(t.firstValue(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), Rows);
    }

    // A column past the last is refused by every reading, one value or several at once; a
    // negative index is refused by the one-value readings and reads as nothing among several.
    void columnsOutOfRangeRefused()
    {
        kqtest::TestDb t;
        fill(t);
        const platform::Statement st {QStringLiteral("SELECT K, S FROM T ORDER BY K")};
        for (const bool ahead : {false, true}) {
            Recordset rs = ahead ? t.db().openListing(st) : t.db().openRecordset(st);
            platform::TextBlocks blocks;
            QString text;
            Currency money;
            const std::function<void(int)> reads[] = {
                [&](int c) { rs.value(c); },
                [&](int c) { rs.text(c); },
                [&](int c) { rs.readText(c, text, blocks); },
                [&](int c) { rs.readCurrency(c, money); },
                [&](int c) {
                    QString *const into[] = {&text};
                    const int columns[] = {c};
                    rs.readTexts(columns, into, blocks);
                },
                [&](int c) {
                    const int columns[] = {c};
                    rs.readCurrencies(columns, &money);
                },
            };
            for (size_t r = 0; r < std::size(reads); ++r) {
                const bool several = r >= 4;
                for (const int c : {-1, 2}) {
                    bool refused = false;
                    try {
                        reads[r](c);
                    } catch (const DbError &e) {
                        refused = e.number() == DbError::DriverFailure;
                    }
                    QVERIFY2(refused == (c >= 0 || !several), qPrintable(QStringLiteral("reading %1, column %2").arg(r).arg(c)));
                }
                reads[r](1);   // a column there reads
            }
        }
    }

    // A text read into the string that holds the row before's text stays that string only when
    // it is the same text: rows that differ from the row before at one place, before, at and
    // after each eighth character, of lengths about eight, sixteen and past what a column keeps,
    // and texts whose bytes read one by one as characters would equal the string held ("Ã©"
    // held, "é" read, whose two bytes are those two characters).
    void textsReadIntoTheOneHeld()
    {
        kqtest::TestDb t;
        t.exec(QStringLiteral("CREATE TABLE U (K INTEGER PRIMARY KEY, S VARCHAR(60))"));
        QStringList texts;
        for (const int length : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40}) {
            const QString base = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD").left(length);
            texts << base;
            for (const int at : {0, 6, 7, 8, 9, 15, 16, 31, 32, 39}) {
                if (at >= length)
                    continue;
                QString other = base;
                other[at] = QLatin1Char('_');
                texts << other << base << other;
            }
        }
        const QString eight = QStringLiteral("xxxxxxxx");
        for (const QString &ahead : {QString(), eight, eight + eight})
            for (const QString &after : {QString(), eight})
                texts << ahead + QStringLiteral("Ã©") + after << ahead + QStringLiteral("é") + after
                      << ahead + QStringLiteral("Ã©") + after;
        t.db().beginTrans();
        for (int k = 0; k < texts.size(); ++k)
            t.db().execute({QStringLiteral("INSERT INTO U (K, S) VALUES (?, ?)"), {k, texts.at(k)}});
        t.db().commitTrans();
        const platform::Statement st {QStringLiteral("SELECT S FROM U ORDER BY K")};
        for (const bool ahead : {false, true}) {
            Recordset rs = ahead ? t.db().openListing(st) : t.db().openRecordset(st);
            platform::TextBlocks blocks;
            QString into;
            QStringList read;
            for (; !rs.eof(); rs.moveNext()) {
                rs.readText(0, into, blocks);
                read << into;
            }
            QCOMPARE(read, texts);
        }
    }

    // Money columns read at once give what each gives read alone (a negative index reads as
    // zero), up to the first that the store does not hold as a number (a NULL, a text); read
    // through DbCurrencies, those read under the rule of one value and the rest go on at once.
    void moneyColumnsAtOnce()
    {
        kqtest::TestDb t;
        fill(t);
        const platform::Statement st {QStringLiteral("SELECT K, N, R, '12.5' AS X, R FROM T ORDER BY K")};
        const int columns[] = {0, -1, 1, 2, 3, 4};
        constexpr size_t Count = std::size(columns);
        for (const bool ahead : {false, true}) {
            Recordset rs = ahead ? t.db().openListing(st) : t.db().openRecordset(st);
            for (; !rs.eof(); rs.moveNext()) {
                std::array<Currency, Count> once;
                once.fill(Currency::fromInt(-1));
                const size_t read = rs.readCurrencies(columns, once.data(), 2);
                size_t alone = 0;
                for (; alone < Count; ++alone) {
                    Currency one;
                    if (columns[alone] >= 0 && !rs.readCurrency(columns[alone], one, 2))
                        break;
                    QCOMPARE(once[alone].raw(), columns[alone] < 0 ? qint64(0) : one.raw());
                }
                QCOMPARE(read, alone);
                std::array<Currency, Count> all;
                all.fill(Currency::fromInt(-1));
                modCode::DbCurrencies(rs, columns, all.data());
                for (size_t i = 0; i < Count; ++i)
                    QCOMPARE(all[i].raw(), columns[i] < 0 ? qint64(0) : modCode::DbCurrency(rs, columns[i]).raw());
            }
        }
    }

    // Columns the caller leaves unread: the others read as before, on every row; a row read
    // ahead after the call does not hold them, and reading one there is refused.
    void leftUnread()
    {
        kqtest::TestDb t;
        fill(t);
        const platform::Statement st {QStringLiteral("SELECT K, N, R, S FROM T ORDER BY K")};
        auto keyAndReal = [](Recordset &rs, bool leave) {
            QStringList out;
            if (leave) {
                const int unread[] = {1, 3, -1};
                rs.leaveUnread(unread);
            }
            for (; !rs.eof(); rs.moveNext())
                out << rs.text(0) + QLatin1Char('|') + rs.text(2);
            return out;
        };
        Recordset plain = t.db().openRecordset(st);
        const QStringList expected = keyAndReal(plain, false);
        Recordset listing = t.db().openListing(st);
        QCOMPARE(keyAndReal(listing, true), expected);
        listing.close();
        if (!embedded())
            return;
        Recordset last = t.db().openListing(st);
        const int unread[] = {3};
        last.leaveUnread(unread);
        while (last.text(0).toInt() < Rows)
            last.moveNext();
        QCOMPARE(last.text(2), expected.last().section(QLatin1Char('|'), 1));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, last.text(3));
    }

    // A listing sees what the program's connection sees: rows written in its open transaction,
    // rows of its temporary tables; and the program's connection runs statements between the
    // rows of a listing, as the windows read descriptions, with a second listing open meanwhile.
    void seesWhatTheProgramSees()
    {
        kqtest::TestDb t;
        fill(t);
        const platform::Statement count {QStringLiteral("SELECT COUNT(*) FROM T")};
        t.db().beginTrans();
        t.db().execute({QStringLiteral("INSERT INTO T (K, N) VALUES (?, ?)"), {Rows + 1, 1}});
        QCOMPARE(t.db().openListing(count).value(0).toInt(), Rows + 1);
        t.db().rollback();
        QCOMPARE(t.db().openListing(count).value(0).toInt(), Rows);

        if (embedded()) {
            t.exec(QStringLiteral("CREATE TEMP TABLE W (K INTEGER)"));
            t.exec(QStringLiteral("INSERT INTO W (K) VALUES (7)"));
            QCOMPARE(t.db().openListing({QStringLiteral("SELECT K FROM W")}).value(0).toInt(), 7);
        }

        Recordset outer = t.db().openListing({QStringLiteral("SELECT K, N FROM T ORDER BY K")});
        int rows = 0;
        qint64 sum = 0;
        for (; !outer.eof(); outer.moveNext(), ++rows) {
            if (rows % 1000 == 0) {
                Recordset inner = t.db().openListing(
                    {QStringLiteral("SELECT N FROM T WHERE K = ?"), {outer.value(0)}});
                QCOMPARE(inner.value(0), outer.value(1));
                const Recordset one = t.db().openRecordset({QStringLiteral("SELECT COUNT(*) FROM T")});
                QCOMPARE(one.value(0).toInt(), Rows);
            }
            sum += outer.value(0).toLongLong();
        }
        QCOMPARE(rows, Rows);
        QCOMPARE(sum, qint64(Rows) * (Rows + 1) / 2);
    }

    // What runs meanwhile runs on the program's connection while the listing starts; when it
    // gives the listing up, an empty recordset comes back.
    void meanwhile()
    {
        kqtest::TestDb t;
        fill(t);
        int counted = 0;
        Recordset rs = t.db().openListing({QStringLiteral("SELECT K FROM T ORDER BY K")}, [&] {
            counted = t.db().openRecordset(QStringLiteral("SELECT COUNT(*) FROM T")).value(0).toInt();
            return true;
        });
        QCOMPARE(counted, Rows);
        QCOMPARE(rs.value(0).toInt(), 1);
        rs.close();
        QVERIFY(t.db().openListing({QStringLiteral("SELECT K FROM T")}, [] { return false; }).eof());
        QCOMPARE(t.db().openListing({QStringLiteral("SELECT MAX(K) FROM T")}).value(0).toInt(), Rows);
    }

    // A listing closed before its end lets its statement go at once, and the next listing reads
    // from the start. The statements here never end: a reading that did not stop would hang.
    void closedEarly()
    {
        if (!embedded())
            QSKIP("an endless statement is the embedded store's; a server's driver fetches the whole result");
        kqtest::TestDb t;
        const QString endless = QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c)"
                                               " SELECT n FROM c WHERE n >= ?");
        for (int run = 0; run < 3; ++run) {
            Recordset rs = t.db().openListing({endless, {1}});
            for (int i = 1; i <= 3000; ++i, rs.moveNext())
                QCOMPARE(rs.value(0).toInt(), i);
        }
        // A sort that never gives its first row stops when the wait for it fails: what the
        // task run meanwhile throws comes out of the listing.
        platform::Database::setWhileStatementRuns([] { throw std::runtime_error("given up"); });
        try {
            t.db().openListing({endless + QStringLiteral(" ORDER BY -n"), {1}});
            platform::Database::setWhileStatementRuns(nullptr);
            QFAIL("the endless sort gave a row");
        } catch (const std::runtime_error &e) {
            platform::Database::setWhileStatementRuns(nullptr);
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("given up"));
        }
        QCOMPARE(t.db().openListing({endless, {5}}).value(0).toInt(), 5);
    }

    // A statement that fails half-way gives the rows before the failure, then the failure.
    void failsHalfWay()
    {
        if (!embedded())
            QSKIP("the failing expression is the embedded store's");
        kqtest::TestDb t;
        Recordset rs = t.db().openListing(
            {QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 5000)"
                            " SELECT n, CASE WHEN n = ? THEN abs(-9223372036854775807 - 1) ELSE n END FROM c"),
             {3000}});
        int read = 0;
        try {
            for (; !rs.eof(); rs.moveNext())
                QCOMPARE(rs.value(1).toInt(), ++read);
            QFAIL("the failure did not come out");
        } catch (const DbError &e) {
            QCOMPARE(read, 2999);
            QVERIFY2(e.description().contains(QStringLiteral("overflow")), qPrintable(e.description()));
        }
        QCOMPARE(t.db().openListing({QStringLiteral("SELECT 1")}).value(0).toInt(), 1);
    }
};

QTEST_MAIN(TstListing)
#include "tst_listing.moc"
