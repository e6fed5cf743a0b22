// kq-test: odbc
#include "inventory/InventoryRecords.h"
#include "services/Session.h"
#include "tests/fixtures/TestDb.h"
#include "tests/inventory/InventoryFixture.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <random>

using inventory::EntryKey;
using inventory::InventoryRecords;
using inventory::Outcome;
using inventory::Quantity;
using kqtest::Inv;
using kqtest::pad;

namespace {

// Builds a key as the tables hold it: location padded to 10, item to 16 and lot to 15. An empty
// lot becomes 15 blanks, which is a value like any other. The number and the count are taken as
// given, so callers pass the full ten digits and the single digit.
EntryKey key(const QString &location, const QString &item, const QString &lot, const QString &count,
             const QString &number = Inv)
{
    return {number, pad(location, 10), pad(item, 16), pad(lot, 15), count};
}

Quantity qty(const char *text)
{
    // A text that does not parse stops the whole program through qFatal, so a mistyped number in a
    // test cannot pass for a quantity.
    Quantity q;
    if (!Quantity::parse(QString::fromLatin1(text), &q, 3))
        qFatal("bad quantity %s", text);
    return q;
}

// The date is fixed, so the tests can compare the stored dates with 20250315 on whatever day they
// run.
inventory::Stamp stamp(const QString &user = QStringLiteral("TESTE"))
{
    return {QStringLiteral("20250315"), user};
}

// The number of items stays a text and is stored as written, zeros in front included: "00002" is
// read back as 00002.
inventory::TypedTotals typed(const QString &items, const char *sum)
{
    return {items, qty(sum)};
}

// "typed items/typed sum/counted items/counted sum" stored in a header.
QString headerTotals(kqtest::TestDb &t, const QString &location, const QString &number = Inv)
{
    // Reads the first matching header only, so it cannot tell one header from two. The tests use
    // kqtest::headers for that. The location is padded because it is compared with the stored,
    // padded code.
    auto rs = t.db().openRecordset({QStringLiteral("SELECT AINVH_QTD_ITEN_INF, AINVH_SOMA_QTD_INF, AINVH_QTD_ITENS_LT,"
                                                  " AINVH_SOMA_QTD_LT FROM ADMAINVH WHERE AINVH_INVENTARIO = ?"
                                                  " AND AINVH_LOCALIZACAO = ?"),
                                   {number, pad(location, 10)}});
    // A missing header gives a text that no stored totals can produce, so the comparison fails
    // with a readable message.
    if (rs.eof())
        return QStringLiteral("none");
    // The counts are CHAR(5) texts: a server pads them, the embedded store keeps them as written.
    return rs.text(0).trimmed() + u'/' + inventory::quantityFromDb(rs.value(1)).toString(3) + u'/'
        + rs.text(2).trimmed() + u'/' + inventory::quantityFromDb(rs.value(3)).toString(3);
}

} // namespace

// Each test opens its own TestDb and checks a write by reading the rows back, often with its own
// SQL or the fixture's helpers, so that a wrong write is not hidden by a matching wrong read.
class TstInventoryRecords : public QObject
{
    Q_OBJECT

private slots:
    // One typed text goes through two functions: the inventory number fills up to ten digits with
    // zeros, and the count keeps only the last digit. Both answer with an empty text when the
    // input is refused.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("count");
        // 42 gets eight zeros in front to make ten digits. As a count only its last digit, 2, is
        // kept.
        QTest::newRow("short") << "42" << "0000000042" << "2";
        QTest::newRow("blanks around") << " 42 " << "0000000042" << "2";
        // The apostrophe is dropped and the digits after it are used, where a letter or a sign
        // makes the whole text invalid.
        QTest::newRow("apostrophe") << "'7" << "0000000007" << "7";
        // Eleven digits are typed and the last ten are kept, so the leading 1 goes. The last
        // digit, 1, is the count.
        QTest::newRow("too long keeps the tail") << "12345678901" << "2345678901" << "1";
        // Zero is a value of its own: it must come back as digits and not as the empty text that
        // stands for a refusal.
        QTest::newRow("zero") << "0" << "0000000000" << "0";
        QTest::newRow("letters") << "4a" << "" << "";
        QTest::newRow("sign") << "-4" << "" << "";
        // A text that a general number parser would read as 1000 is refused, as only digits will
        // do.
        QTest::newRow("exponent") << "1e3" << "" << "";
        QTest::newRow("decimal") << "1,5" << "" << "";
        QTest::newRow("empty") << "  " << "" << "";
    }
    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QFETCH(QString, count);
        QCOMPARE(inventory::inventoryNumber(typed), number);
        QCOMPARE(inventory::countDigit(typed), count);
    }

    // A typed value travels bound with the statement, never inside its text.
    void typedValuesAreBound()
    {
        kqtest::TestDb t;
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        const QString typed = QStringLiteral("D'AGUA");
        // The statement is taken without being run, so that its text and its values can be looked
        // at separately.
        const inventory::Statement s = r.entryGridStatement(typed, QStringLiteral("1"));
        QVERIFY(!s.sql.contains(typed));
        // The first two bound values are passed over. The typed number and the count must follow
        // them in this order, unchanged, with nothing after them.
        QCOMPARE(s.values.mid(2), (QVariantList {typed, QStringLiteral("1")}));
        // Run for real, the apostrophe causes no error in the SQL. The number simply matches no
        // row.
        QVERIFY(r.entryRows(typed, QStringLiteral("1")).empty());
    }

    void proposals()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        // With no header at all the first number is 1, filled to ten digits, and the first count
        // of an inventory without entries is 1.
        QCOMPARE(r.proposeNumber(), QStringLiteral("0000000001"));
        QCOMPARE(r.proposeCount(Inv), QStringLiteral("1"));

        // Only headers count: an inventory that has only its information row is not seen.
        kqtest::addInformation(t, QStringLiteral("0000000090"));
        // Header 41 leads to 42 although an information row with the higher number 90 exists.
        kqtest::addHeader(t, QStringLiteral("0000000041"), QStringLiteral("ALMOX01"));
        QCOMPARE(r.proposeNumber(), QStringLiteral("0000000042"));
        // Other companies and units do not count.
        t.exec(QStringLiteral("INSERT INTO ADMAINVH (AINVH_EMPRESA, AINVH_UNIDADE, AINVH_INVENTARIO, AINVH_LOCALIZACAO)"
                              " VALUES ('02', 'UNID01  ', '0000000500', 'ALMOX01   '),"
                              " ('01', 'UNID02  ', '0000000600', 'ALMOX01   ')"));
        // Still 42: the numbers 500 and 600 just stored belong to another company and to another
        // unit.
        QCOMPARE(r.proposeNumber(), QStringLiteral("0000000042"));
        kqtest::addHeader(t, QStringLiteral("9999999999"), QStringLiteral("ALMOX01"));
        // The number after 9999999999 has eleven digits, 10000000000, and its last ten are zeros.
        // The proposal wraps around to them and gives no eleventh digit.
        QCOMPARE(r.proposeNumber(), QStringLiteral("0000000000"));

        kqtest::addHeader(t, Inv, QStringLiteral("ALMOX01"));
        // An entry in count 0 does not move the proposal past 1: the next count after 0 is 1, the
        // same as with no entries.
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("0"), "1");
        QCOMPARE(r.proposeCount(Inv), QStringLiteral("1"));
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("2"), "1");
        // One more than the highest count used, even though count 1 was skipped.
        QCOMPARE(r.proposeCount(Inv), QStringLiteral("3"));
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("9"), "1");
        // After 9 comes 10, of which the single digit of a count keeps the 0.
        QCOMPARE(r.proposeCount(Inv), QStringLiteral("0"));
    }

    void countableItemsAndLocations()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        const auto item = r.countableItem(QStringLiteral("TINTA-AZ"));
        // A failing QVERIFY leaves the test, so the item is not dereferenced when it is missing.
        QVERIFY(item.has_value());
        QCOMPARE(item->description.trimmed(), QStringLiteral("TINTA AZUL"));
        QCOMPARE(item->unitOfMeasure.trimmed(), QStringLiteral("L"));
        QCOMPARE(item->origin, QStringLiteral("F"));
        // An item needs both its stock parameters and its data in the unit to be countable. Each
        // of these two lacks one, and the third does not exist.
        QVERIFY(!r.countableItem(QStringLiteral("SEMPARAM")));   // no stock parameters
        QVERIFY(!r.countableItem(QStringLiteral("SEMDADOS")));   // no data in the unit
        QVERIFY(!r.countableItem(QStringLiteral("NAOEXISTE")));
        QVERIFY(r.isCountableLocation(QStringLiteral("ALMOX01")));
        // No header names this location or the one before. Being countable does not depend on an
        // inventory.
        QVERIFY(r.isCountableLocation(QStringLiteral("QUARENTENA")));
        QVERIFY(!r.isCountableLocation(QStringLiteral("EXPEDICAO")));
        QVERIFY(!r.isCountableLocation(QStringLiteral("NENHUMA")));
    }

    // An inventory is closed as soon as any of its headers is, whichever the database reads first.
    void stateOfAnInventory()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        // An inventory without any header is open, not closed: both flags are false.
        QVERIFY(!r.state(Inv).hasHeaders);
        QVERIFY(!r.state(Inv).closed);
        kqtest::addHeader(t, Inv, QStringLiteral("ALMOX01"));
        QVERIFY(r.state(Inv).hasHeaders);
        QVERIFY(!r.state(Inv).closed);
        // The last argument is the closing date. ALMOX01 is still open, and this one closed header
        // is enough to close the inventory.
        kqtest::addHeader(t, Inv, QStringLiteral("ALMOX02"), QStringLiteral("20250310"));
        QVERIFY(r.state(Inv).closed);
        // An open header stored after the closed one. With open rows on both sides of it, reading
        // only the first or only the last header would give the wrong answer.
        kqtest::addHeader(t, Inv, QStringLiteral("QUARENTENA"));
        QVERIFY(r.state(Inv).closed);
        // The information row is a separate matter: the inventory already has headers, and even a
        // closed one, without it.
        QVERIFY(!r.hasInformation(Inv));
        kqtest::addInformation(t, Inv);
        QVERIFY(r.hasInformation(Inv));
    }

    void entryStates()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        kqtest::addHeader(t, Inv, QStringLiteral("ALMOX01"));
        // A closed header beside an open one in the same inventory, so that the state reported
        // must be that of the entry's own location.
        kqtest::addHeader(t, Inv, QStringLiteral("ALMOX02"), QStringLiteral("20250310"));
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"), "12.5");
        // This entry is closed under an open header, so the two flags have to be read from
        // different rows.
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), QStringLiteral("L1"),
                         QStringLiteral("1"), "3", QStringLiteral("20250310"));
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX02"), QStringLiteral("CHAPA-AC"), QStringLiteral("L1"),
                         QStringLiteral("1"), "4", QStringLiteral("20250310"));

        auto open = r.entry(key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1")));
        QVERIFY(open.found);
        QVERIFY(!open.headerClosed);
        QVERIFY(!open.entryClosed);
        QCOMPARE(open.quantity, qty("12.5"));
        // The blank lot is a lot of its own; another count is another entry.
        QVERIFY(!r.entry(key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), QStringLiteral("X"),
                             QStringLiteral("1"))).found);
        // The same key with count 2 must not find the entry of count 1.
        QVERIFY(!r.entry(key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("2"))).found);
        auto entryClosed = r.entry(key(QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), QStringLiteral("L1"),
                                       QStringLiteral("1")));
        // The header is open and the entry is not. The caller can tell the two cases apart.
        QVERIFY(entryClosed.found && !entryClosed.headerClosed && entryClosed.entryClosed);
        auto headerClosed = r.entry(key(QStringLiteral("ALMOX02"), QStringLiteral("CHAPA-AC"), QStringLiteral("L1"),
                                        QStringLiteral("1")));
        // Only the header's flag is claimed here. The entry stored under it carries a closing date
        // too.
        QVERIFY(headerClosed.found && headerClosed.headerClosed);
    }

    // The sheet's grid: one count, by location, item and lot, items without data left out.
    void entryGridRows()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        // The headers are stored in reverse, and below them lot L2 comes before L1, so the
        // expected order cannot come from the order of storing.
        for (const QString &l : {QStringLiteral("ALMOX02"), QStringLiteral("ALMOX01")})
            kqtest::addHeader(t, Inv, l);
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX02"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("1"), "1");
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), QStringLiteral("L2"),
                         QStringLiteral("1"), "2.5", QStringLiteral("20250320"));
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), QStringLiteral("L1"),
                         QStringLiteral("1"), "3");
        // The same location, item and lot in count 2, with quantity 4, which must not show up
        // among the rows of count 1.
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), QStringLiteral("L1"),
                         QStringLiteral("2"), "4");
        // This item has no data in the unit. The entry is in the right count and is still left out
        // of the grid.
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("SEMDADOS"), {}, QStringLiteral("1"), "5");
        QStringList got;
        // Each row is flattened to one text: location, item and lot, then quantity, origin, unit,
        // date of registration and date of closing. One comparison then covers both contents and
        // order.
        for (const auto &e : r.entryRows(Inv, QStringLiteral("1")))
            got << e.location.trimmed() + u'/' + e.item.trimmed() + u'/' + e.lot.trimmed() + u' ' + e.quantity.toString(3)
                    + u' ' + e.origin + u' ' + e.unitOfMeasure.trimmed() + u' ' + e.created + u' ' + e.closed;
        // A closing date of 00000000 marks an open entry. Only lot L2 was stored with a real one,
        // 20250320.
        QCOMPARE(got, (QStringList{QStringLiteral("ALMOX01/TINTA-AZ/L1 3.000 F L 20250301 00000000"),
                                   QStringLiteral("ALMOX01/TINTA-AZ/L2 2.500 F L 20250301 20250320"),
                                   QStringLiteral("ALMOX02/CHAPA-AC/ 1.000 C KG 20250301 00000000")}));
        QVERIFY(r.entryRows(Inv, QStringLiteral("5")).empty());
    }

    void controlTotals()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        // Nothing yet: no header, zeros.
        auto none = r.locationTotals(Inv, QStringLiteral("1"), pad(QStringLiteral("ALMOX01"), 10));
        // No header and no entries is not an error: the result says that there is no header and
        // holds zeros.
        QVERIFY(!none.hasHeader);
        QCOMPARE(none.countedItems, 0);
        QCOMPARE(none.countedSum, Quantity());

        // The last two arguments are the typed totals, 3 items and a sum of 100.5, chosen so that
        // they differ from what is counted below.
        kqtest::addHeader(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("00000000"), QStringLiteral("00003"),
                          QStringLiteral("100.5"));
        kqtest::addHeader(t, Inv, QStringLiteral("ALMOX02"), QStringLiteral("00000000"), QStringLiteral("00012"),
                          QStringLiteral("0.25"));
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"), "60.125");
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("1"), "40.25");
        // Large enough that adding the small quantities to it would lose thousandths in a number
        // type of low precision.
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX02"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("1"), "1234567890.123");
        // Belongs to count 2 and must stay out of the totals of count 1.
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("2"), "7");

        auto loc = r.locationTotals(Inv, QStringLiteral("1"), pad(QStringLiteral("ALMOX01"), 10));
        QVERIFY(loc.hasHeader);
        QCOMPARE(loc.typedItems, 3);
        QCOMPARE(loc.typedSum, qty("100.5"));
        // Two entries of count 1 lie at ALMOX01, and 60.125 + 40.25 = 100.375.
        QCOMPARE(loc.countedItems, 2);
        QCOMPARE(loc.countedSum, qty("100.375"));
        // The differences are counted minus typed: 2 - 3 = -1 item, and 100.375 - 100.5 = -0.125.
        // A negative value means that less was counted than typed.
        QCOMPARE(loc.itemsDifference(), -1);
        QCOMPARE(loc.sumDifference(), qty("-0.125"));

        auto inv = r.inventoryTotals(Inv, QStringLiteral("1"));
        QVERIFY(inv.hasHeader);
        // The typed totals add up over the headers: 3 + 12 = 15 items, and 100.5 + 0.25 = 100.75.
        QCOMPARE(inv.typedItems, 15);
        QCOMPARE(inv.typedSum, qty("100.75"));
        QCOMPARE(inv.countedItems, 3);
        // 100.375 at ALMOX01 plus 1234567890.123 at ALMOX02, kept to the last thousandth.
        QCOMPARE(inv.countedSum, qty("1234567990.498"));

        // A count without entries counts zero against the typed totals.
        auto empty = r.inventoryTotals(Inv, QStringLiteral("5"));
        QCOMPARE(empty.countedItems, 0);
        // The typed totals belong to the header and not to a count, so they remain: 0 - 100.75 =
        // -100.75.
        QCOMPARE(empty.sumDifference(), qty("-100.75"));

        // A header whose typed sums are NULL counts as no header.
        t.exec(QStringLiteral("UPDATE ADMAINVH SET AINVH_SOMA_QTD_INF = NULL WHERE AINVH_LOCALIZACAO = 'ALMOX02'"));
        QVERIFY(!r.locationTotals(Inv, QStringLiteral("1"), pad(QStringLiteral("ALMOX02"), 10)).hasHeader);
    }

    // The first entry of a location brings its header, with the typed totals and the counted
    // totals of the location and count with the new entry; the next entries keep the one header
    // up to date.
    void insertEntries()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        const auto first = key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"));
        // The location has no header yet, so this one call has to write two rows, the entry and
        // its header.
        QCOMPARE(r.insertEntry(first, qty("10.5"), typed(QStringLiteral("00002"), "30"), stamp()), Outcome::Done);
        // The first pair is what was typed, 2 items and 30. The second is what has been entered so
        // far, 1 item and 10.5.
        QCOMPARE(headerTotals(t, QStringLiteral("ALMOX01")), QStringLiteral("00002/30.000/1/10.500"));
        auto rs = t.db().openRecordset(QStringLiteral("SELECT AINVH_DATA_BASE, AINVH_DATA_CAD, AINVH_MATR_CAD, AINVH_DATA_ENC,"
                                                      " AINVH_MATR_ENC FROM ADMAINVH"));
        // The columns not given a value of their own are stored as zeros or blanks, not as NULL. A
        // closing date of zeros with a blank user is what an open header looks like.
        QCOMPARE(rs.text(0), QStringLiteral("00000000"));
        QCOMPARE(rs.text(1), QStringLiteral("20250315"));
        QCOMPARE(rs.text(2), pad(QStringLiteral("TESTE"), 15));
        QCOMPARE(rs.text(3), QStringLiteral("00000000"));
        QCOMPARE(rs.text(4), QString(15, u' '));
        rs.close();
        rs = t.db().openRecordset(QStringLiteral("SELECT AINVE_LOTE, AINVE_DATA_CAD, AINVE_MATR_CAD, AINVE_DATA_ENC,"
                                                 " AINVE_MATR_ENC FROM ADMAINVE"));
        // An empty lot is stored as 15 blanks, the form that key() also gives it, so the entry can
        // be found again.
        QCOMPARE(rs.text(0), QString(15, u' '));
        QCOMPARE(rs.text(1), QStringLiteral("20250315"));
        QCOMPARE(rs.text(2), pad(QStringLiteral("TESTE"), 15));
        QCOMPARE(rs.text(3), QStringLiteral("00000000"));
        QCOMPARE(rs.text(4), QString(15, u' '));
        rs.close();

        const auto second = key(QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), QStringLiteral("L-01"),
                                QStringLiteral("1"));
        QCOMPARE(r.insertEntry(second, qty("19.5"), typed(QStringLiteral("00002"), "30"), stamp()), Outcome::Done);
        // The counted totals now cover both entries: 2 items, and 10.5 + 19.5 = 30.
        QCOMPARE(headerTotals(t, QStringLiteral("ALMOX01")), QStringLiteral("00002/30.000/2/30.000"));
        QCOMPARE(kqtest::headers(t, Inv), QStringList{QStringLiteral("ALMOX01")});

        // The same key again: refused, nothing changed.
        QCOMPARE(r.insertEntry(first, qty("99"), typed(QStringLiteral("00009"), "99"), stamp()), Outcome::KeyTaken);
        QCOMPARE(kqtest::entries(t, Inv), (QStringList{QStringLiteral("ALMOX01/CHAPA-AC/L-01/1=19.500"),
                                                       QStringLiteral("ALMOX01/PARAFUSO-10//1=10.500")}));
        QCOMPARE(headerTotals(t, QStringLiteral("ALMOX01")), QStringLiteral("00002/30.000/2/30.000"));

        // The widest quantity the tables take goes in; exact thousandths come back exact.
        const auto wide = key(QStringLiteral("ALMOX02"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("1"));
        // Ten digits before the point and three after it. Read back through entry(), the value
        // must be equal and not merely close.
        QCOMPARE(r.insertEntry(wide, qty("8765432109.876"), typed(QStringLiteral("00000"), "0"), stamp()), Outcome::Done);
        QCOMPARE(r.entry(wide).quantity, qty("8765432109.876"));
        QVERIFY(kqtest::invariantBreaches(t, t.db()).isEmpty());
    }

    // Once the inventory is closed (one header is) and while the reconciliation holds it, no
    // write of the sheet goes in: each one checks inside its transaction and leaves every row as
    // it was.
    void writesRefused_data()
    {
        QTest::addColumn<QString>("change");
        // The outcome travels as an int, so the enumeration needs no registration with Qt's type
        // system. The results are cast to int for the comparison.
        QTest::addColumn<int>("outcome");
        // ALMOX02 is closed while the entries written below belong to ALMOX01, so checking only
        // the header of the entry's own location would let them through.
        QTest::newRow("closed") << "UPDATE ADMAINVH SET AINVH_DATA_ENC = '20250310', AINVH_MATR_ENC = 'ADMIN'"
                                   " WHERE AINVH_LOCALIZACAO = 'ALMOX02'"
                                << int(Outcome::Closed);
        // Here no header is closed, only the entry at ALMOX01 that the test then tries to change
        // and delete.
        QTest::newRow("entry closed") << "UPDATE ADMAINVE SET AINVE_DATA_ENC = '20250310' WHERE AINVE_LOCALIZACAO = 'ALMOX01'"
                                      << int(Outcome::Closed);
        QTest::newRow("being reconciled")
            << "INSERT INTO GRLALOCK VALUES ('ADMAINVH', '01UNID01  0000000007', 'MARIA          ', 'ZUVKQINVC')"
            << int(Outcome::Reconciling);
    }
    void writesRefused()
    {
        QFETCH(QString, change);
        QFETCH(int, outcome);
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        kqtest::addInformation(t, Inv);
        kqtest::addHeader(t, Inv, QStringLiteral("ALMOX01"));
        kqtest::addHeader(t, Inv, QStringLiteral("ALMOX02"));
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"), "5");
        kqtest::addEntry(t, Inv, QStringLiteral("ALMOX02"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("1"), "2");
        // The change comes after the records object exists and the rows are stored, as if another
        // program had made it while a sheet was open.
        t.exec(change);
        // A closed entry alone refuses its change and deletion; new keys still go in then.
        const bool wholeInventory = QByteArray(QTest::currentDataTag()) != "entry closed";
        const auto stored = key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"));
        const auto fresh = key(QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("1"));
        // The entries and the header's totals are remembered here and compared again after the
        // refused writes.
        const QStringList before = kqtest::entries(t, Inv);
        const QString totals = headerTotals(t, QStringLiteral("ALMOX01"));
        // Inserting a new key and deleting the whole inventory are tried only where the state
        // concerns the whole inventory. A single closed entry does not refuse the insert.
        if (wholeInventory) {
            QCOMPARE(int(r.insertEntry(fresh, qty("2"), typed(QStringLiteral("00009"), "9"), stamp())), outcome);
            QCOMPARE(int(r.deleteInventory(Inv)), outcome);
        }
        // The quantity 99 and the typed totals 9 and 9 occur nowhere in the stored rows, so a
        // write that went in partly would be seen.
        QCOMPARE(int(r.changeEntry(stored, qty("99"), typed(QStringLiteral("00009"), "9"), stamp())), outcome);
        const auto d = r.deleteEntry(stored, typed(QStringLiteral("00009"), "9"));
        QCOMPARE(int(d.outcome), outcome);
        // The flags must be false as well, so that a caller reading them after a refusal does not
        // believe that the header or the information row is gone.
        QVERIFY(!d.headerDeleted && !d.informationDeleted);
        QCOMPARE(kqtest::entries(t, Inv), before);
        QCOMPARE(kqtest::headers(t, Inv), (QStringList{QStringLiteral("ALMOX01"), QStringLiteral("ALMOX02")}));
        QCOMPARE(headerTotals(t, QStringLiteral("ALMOX01")), totals);
        QVERIFY(r.hasInformation(Inv));
        // No lock row is left behind, and the reconciliation's stays.
        QCOMPARE(kqtest::countRows(t, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")),
                 qint64(outcome == int(Outcome::Reconciling) ? 1 : 0));
        // Once it is let go, the sheet writes again.
        if (outcome == int(Outcome::Reconciling)) {
            // Removing the row stands for the end of the reconciliation. Nothing else is reset,
            // and the same records object is used again.
            t.exec(QStringLiteral("DELETE FROM GRLALOCK"));
            QCOMPARE(r.changeEntry(stored, qty("6"), typed(QStringLiteral("00001"), "6"), stamp()), Outcome::Done);
            // The quantity 6 has replaced the earlier 5 and is not added to it, so the counted sum
            // is 6 with 1 item.
            QCOMPARE(headerTotals(t, QStringLiteral("ALMOX01")), QStringLiteral("00001/6.000/1/6.000"));
            // The write that went through has left no lock row either.
            QCOMPARE(kqtest::countRows(t, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), qint64(0));
        }
    }

    void changeEntries()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        const auto k = key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"));
        QCOMPARE(r.insertEntry(k, qty("10"), typed(QStringLiteral("00001"), "10"), stamp()), Outcome::Done);
        // The change brings new typed totals as well, 4 items and 11, and another user, so each
        // part can be recognised in what is stored.
        QCOMPARE(r.changeEntry(k, qty("12.345"), typed(QStringLiteral("00004"), "11"), stamp(QStringLiteral("MARIA"))),
                 Outcome::Done);
        QCOMPARE(kqtest::entries(t, Inv), QStringList{QStringLiteral("ALMOX01/PARAFUSO-10//1=12.345")});
        // The user who changed the entry replaces the one who registered it: the column that held
        // TESTE now holds MARIA.
        QCOMPARE(kqtest::countRows(t, QStringLiteral("SELECT COUNT(*) FROM ADMAINVE WHERE AINVE_MATR_CAD = 'MARIA'")), 1);
        QCOMPARE(headerTotals(t, QStringLiteral("ALMOX01")), QStringLiteral("00004/11.000/1/12.345"));
        // A key that is gone changes nothing but still stores the header's totals.
        const auto gone = key(QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("1"));
        // The outcome NotFound thus does not mean that nothing was written. The typed items go
        // from 4 to 5 while the counted totals stay as they were.
        QCOMPARE(r.changeEntry(gone, qty("1"), typed(QStringLiteral("00005"), "11"), stamp()), Outcome::NotFound);
        QCOMPARE(headerTotals(t, QStringLiteral("ALMOX01")), QStringLiteral("00005/11.000/1/12.345"));
        QCOMPARE(kqtest::entries(t, Inv), QStringList{QStringLiteral("ALMOX01/PARAFUSO-10//1=12.345")});
    }

    // Deleting entries keeps the header while the location has entries of any count, and takes
    // the information row with the last header.
    void deleteEntries()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        kqtest::addInformation(t, Inv);
        const auto a1 = key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"));
        const auto a2 = key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("2"));
        const auto b1 = key(QStringLiteral("ALMOX02"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("1"));
        const auto b1bis = key(QStringLiteral("ALMOX02"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("1"));
        // Afterwards ALMOX01 has one item in counts 1 and 2, and ALMOX02 has two items in count 1.
        // The deletions below empty one location after the other.
        for (const auto &k : {a1, a2, b1, b1bis})
            QCOMPARE(r.insertEntry(k, qty("3"), typed(QStringLiteral("00002"), "6"), stamp()), Outcome::Done);

        // The typed totals passed with a deletion are stored too, provided the header stays: 7
        // items here instead of 2.
        auto d = r.deleteEntry(b1, typed(QStringLiteral("00007"), "6"));
        QCOMPARE(d.outcome, Outcome::Done);
        QVERIFY(!d.headerDeleted);
        // One of the two entries is left at ALMOX02, so the counted part is 1 item with a quantity
        // of 3.
        QCOMPARE(headerTotals(t, QStringLiteral("ALMOX02")), QStringLiteral("00007/6.000/1/3.000"));

        // The last entry of count 2 leaves the header of a location that has count 1.
        d = r.deleteEntry(a2, typed(QStringLiteral("00002"), "6"));
        QVERIFY(!d.headerDeleted);
        QCOMPARE(kqtest::headers(t, Inv), (QStringList{QStringLiteral("ALMOX01"), QStringLiteral("ALMOX02")}));

        d = r.deleteEntry(b1bis, typed(QStringLiteral("00002"), "6"));
        // That was the last entry at ALMOX02, so its header goes. The information row stays
        // because ALMOX01 still has a header.
        QVERIFY(d.headerDeleted);
        QVERIFY(!d.informationDeleted);
        QCOMPARE(kqtest::headers(t, Inv), QStringList{QStringLiteral("ALMOX01")});
        QVERIFY(r.hasInformation(Inv));

        d = r.deleteEntry(a1, typed(QStringLiteral("00002"), "6"));
        // With the last entry of the inventory the header and the information row go in the same
        // call, and the result reports both.
        QVERIFY(d.headerDeleted);
        QVERIFY(d.informationDeleted);
        QVERIFY(kqtest::headers(t, Inv).isEmpty());
        QVERIFY(!r.hasInformation(Inv));
    }

    void deleteWholeInventory()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        const QString other = QStringLiteral("0000000008");
        // Both inventories get the same locations, items and counts, so only the number tells
        // their rows apart. A deletion that left out the number would empty both.
        for (const QString &n : {Inv, other}) {
            kqtest::addInformation(t, n);
            QCOMPARE(r.insertEntry(key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"), n),
                                   qty("1"), {}, stamp()),
                     Outcome::Done);
            QCOMPARE(r.insertEntry(key(QStringLiteral("ALMOX02"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("2"), n),
                                   qty("1"), {}, stamp()),
                     Outcome::Done);
        }
        QCOMPARE(r.deleteInventory(Inv), Outcome::Done);
        QVERIFY(kqtest::entries(t, Inv).isEmpty());
        QVERIFY(kqtest::headers(t, Inv).isEmpty());
        QVERIFY(!r.hasInformation(Inv));
        // Both entries and the information row of the other inventory are still there.
        QCOMPARE(kqtest::entries(t, other).size(), 2);
        QVERIFY(r.hasInformation(other));

        // Closed meanwhile: nothing goes.
        t.exec(QStringLiteral("UPDATE ADMAINVH SET AINVH_DATA_ENC = '20250320' WHERE AINVH_LOCALIZACAO = 'ALMOX02'"));
        // Only the header at ALMOX02 is closed, and still nothing is deleted at ALMOX01. The
        // inventory is deleted as a whole or not at all.
        QCOMPARE(r.deleteInventory(other), Outcome::Closed);
        QCOMPARE(kqtest::entries(t, other).size(), 2);
        QCOMPARE(kqtest::headers(t, other).size(), 2);
        QVERIFY(r.hasInformation(other));
    }

    // A database lock held by another connection is reported, and nothing is half written.
    void lockedDatabase()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        const auto k = key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"));
        QCOMPARE(r.insertEntry(k, qty("1"), {}, stamp()), Outcome::Done);
        // A second connection to the same database, needed because a connection is not held up by
        // its own locks.
        auto other = t.openSecond();
        // Set on the first connection, the one whose writes run into the locks held below.
        kqtest::TestDb::setLockWait(t.db(), 100);
        // Another program holds the inventory's headers and is adding the header that the
        // insert below would add.
        other->beginTrans();
        // There is no WHERE, so every header is touched. The locks last until the rollback, since
        // the transaction stays open across the three writes that follow.
        other->execute(QStringLiteral("UPDATE ADMAINVH SET AINVH_MATR_CAD = 'OUTRO'"));
        other->execute({QStringLiteral("INSERT INTO ADMAINVH (AINVH_EMPRESA, AINVH_UNIDADE, AINVH_INVENTARIO, "
                                      "AINVH_LOCALIZACAO) VALUES (?, ?, ?, ?)"),
                       {kqtest::Company, kqtest::Unit, Inv, kqtest::pad(QStringLiteral("ALMOX02"), 10)}});
        // The three kinds of write have to report Locked as an outcome. An exception would end the
        // test here.
        QCOMPARE(r.deleteEntry(k, {}).outcome, Outcome::Locked);
        QCOMPARE(r.deleteInventory(Inv), Outcome::Locked);
        QCOMPARE(r.insertEntry(key(QStringLiteral("ALMOX02"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("1")),
                               qty("1"), {}, stamp()),
                 Outcome::Locked);
        // Takes back the other program's header for ALMOX02 as well, so a header found there
        // afterwards could only come from the refused insert.
        other->rollback();
        // The one entry from the start is left with its quantity of 1, and below it the one
        // header.
        QCOMPARE(kqtest::entries(t, Inv), QStringList{QStringLiteral("ALMOX01/PARAFUSO-10//1=1.000")});
        QCOMPARE(kqtest::headers(t, Inv), QStringList{QStringLiteral("ALMOX01")});
    }

    void informationRow()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        InventoryRecords r(t.db(), kqtest::Company, kqtest::Unit);
        inventory::InformationRow row;
        row.number = Inv;
        row.registration = QDate(2025, 3, 1);
        row.status = QStringLiteral("01");
        row.responsible = QStringLiteral("MARIA");
        // The apostrophe is there on purpose: it is stored as a blank, and the text read back
        // below is "Contagem anual d agua".
        row.objective = QStringLiteral("Contagem anual d'agua");
        row.history = QStringLiteral("Primeira contagem");
        const QDateTime now(QDate(2025, 3, 15), QTime(10, 20, 30));
        QCOMPARE(r.insertInformation(row, now, QStringLiteral("TESTE")), Outcome::Done);
        // The number is the key of the row: a second insert with the same content is refused and
        // does not overwrite.
        QCOMPARE(r.insertInformation(row, now, QStringLiteral("TESTE")), Outcome::KeyTaken);
        // countRows returns the number that the query yields, here a length. The objective has 21
        // characters and is stored padded to 2000, and the history to 5000.
        QCOMPARE(kqtest::countRows(t, QStringLiteral("SELECT LENGTH(OBJETIVO) FROM INFOKQINVE")), 2000);
        QCOMPARE(kqtest::countRows(t, QStringLiteral("SELECT LENGTH(HISTORICO) FROM INFOKQINVE")), 5000);
        QCOMPARE(kqtest::countRows(t, QStringLiteral("SELECT COUNT(*) FROM INFOKQINVE WHERE DATACONC IS NULL")), 1);

        auto read = r.information(Inv);
        QVERIFY(read.has_value());
        QCOMPARE(read->registration, QDate(2025, 3, 1));
        // The long texts come back without their padding, where the user further down keeps its 15
        // characters.
        QCOMPARE(read->objective, QStringLiteral("Contagem anual d agua"));
        QCOMPARE(read->history, QStringLiteral("Primeira contagem"));
        QVERIFY(!read->concluded);
        // The NULL stored for an inventory not concluded is read back as an invalid date.
        QVERIFY(!read->conclusion.isValid());
        QCOMPARE(read->lastChange, now);
        QCOMPARE(read->user, pad(QStringLiteral("TESTE"), 15));

        row.concluded = true;
        row.conclusion = QDate(2025, 3, 14);
        row.history = QStringLiteral("Encerrado");
        // The same row object is used again with a later time and another user. Only the fields
        // set since then differ from the first insert.
        QCOMPARE(r.updateInformation(row, now.addDays(1), QStringLiteral("MARIA")), Outcome::Done);
        read = r.information(Inv);
        QVERIFY(read->concluded);
        QCOMPARE(read->conclusion, QDate(2025, 3, 14));
        QCOMPARE(read->history, QStringLiteral("Encerrado"));
        QCOMPARE(read->user, pad(QStringLiteral("MARIA"), 15));
        // A blank conclusion date leaves the stored one.
        row.conclusion = QDate();
        QCOMPARE(r.updateInformation(row, now.addDays(2), QStringLiteral("MARIA")), Outcome::Done);
        // The invalid date passed to the update did not reach the column: the date of 14 March is
        // kept.
        QCOMPARE(r.information(Inv)->conclusion, QDate(2025, 3, 14));

        QCOMPARE(r.deleteInformation(Inv), Outcome::Done);
        // A number without a row gives an empty optional, which is not an error.
        QVERIFY(!r.information(Inv));
        // A row deleted meanwhile is not changed silently.
        QCOMPARE(r.updateInformation(row, now, QStringLiteral("MARIA")), Outcome::NotFound);
    }

    // Two users add and delete entries of the same inventory and locations, interleaved action
    // by action, then at the same time from two threads: afterwards every entry has its header,
    // no header is left without entries or doubled, and the information row went with the last
    // header.
    void interleavedUsers()
    {
        kqtest::TestDb t;
        kqtest::addInventoryReferences(t);
        // Each records object works on its own connection, so one user sees of the other only what
        // has been committed to the database.
        auto second = t.openSecond();
        InventoryRecords a(t.db(), kqtest::Company, kqtest::Unit);
        InventoryRecords b(*second, kqtest::Company, kqtest::Unit);
        kqtest::addInformation(t, Inv);

        // The first two keys share count 1 at ALMOX01. The third has the item of the second in
        // count 2, so it alone keeps the header when the other two are gone.
        const auto a1 = key(QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"));
        const auto b1 = key(QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("1"));
        const auto b2 = key(QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), {}, QStringLiteral("2"));
        // Both users see the location without a header when they check their keys; the header is
        // decided at the write, so the location ends with one.
        QVERIFY(!a.locationTotals(Inv, a1.count, a1.location).hasHeader);
        // These reads come before either write, so both objects have learnt that there is no
        // header. If the write relied on that, two headers would result.
        QVERIFY(!b.locationTotals(Inv, b1.count, b1.location).hasHeader);
        QCOMPARE(a.insertEntry(a1, qty("1"), typed(QStringLiteral("00002"), "3"), stamp()), Outcome::Done);
        QCOMPARE(b.insertEntry(b1, qty("2"), typed(QStringLiteral("00002"), "3"), stamp(QStringLiteral("MARIA"))), Outcome::Done);
        // The first insert created the header and the second found it there, so the location is
        // listed once.
        QCOMPARE(kqtest::headers(t, Inv), QStringList{QStringLiteral("ALMOX01")});
        // Both type the same key: the second insert is told that the key is taken.
        QCOMPARE(b.insertEntry(b2, qty("2"), {}, stamp()), Outcome::Done);
        // The quantity differs, yet the key alone decides. The entry of the first insert is kept.
        QCOMPARE(a.insertEntry(b2, qty("5"), {}, stamp()), Outcome::KeyTaken);
        // One deletes the entry the other is about to delete.
        QCOMPARE(a.deleteEntry(a1, {}).outcome, Outcome::Done);
        // Deleting an entry that is already gone answers Done, as the result is what was asked
        // for. Changing one that is gone answers NotFound instead.
        QCOMPARE(b.deleteEntry(a1, {}).outcome, Outcome::Done);
        QCOMPARE(b.deleteEntry(b1, {}).outcome, Outcome::Done);
        QCOMPARE(kqtest::headers(t, Inv), QStringList{QStringLiteral("ALMOX01")});   // count 2 is left
        // The last entry goes while the other adds a new location.
        QCOMPARE(a.insertEntry(key(QStringLiteral("ALMOX02"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("1")),
                               qty("1"), {}, stamp()),
                 Outcome::Done);
        // This was the last entry at ALMOX01, so its header goes. The header just added for
        // ALMOX02 is what saves the information row.
        QCOMPARE(b.deleteEntry(b2, {}).outcome, Outcome::Done);
        QCOMPARE(kqtest::headers(t, Inv), QStringList{QStringLiteral("ALMOX02")});
        QVERIFY(a.hasInformation(Inv));
        QCOMPARE(kqtest::invariantBreaches(t, t.db()), QStringList());

        // Leaves the test early: on ODBC neither the two threads nor the clearing at the end is
        // run.
        if (kqtest::TestDb::viaOdbc())
            return;   // two threads on the ODBC driver's connections are not part of what it offers
        // Two threads, each with its own connection, add and delete at random over two locations.
        std::atomic<int> failures{0};
        // Runs inside each thread and opens its connection there, so no connection is shared. It
        // refers to `t` and `failures` by reference, so both threads must have ended before those
        // go out of scope.
        auto poster = [&](unsigned seed, const QString &user) {
            auto db = platform::Database::open(t.connectString(), kqtest::TestDb::binDir());
            InventoryRecords r(*db, kqtest::Company, kqtest::Unit);
            // A fixed seed repeats the sequence of actions of each thread. How the two sequences
            // interleave still varies from run to run.
            std::mt19937 rng(seed);
            const QStringList locations{QStringLiteral("ALMOX01"), QStringLiteral("ALMOX02")};
            const QStringList items{QStringLiteral("PARAFUSO-10"), QStringLiteral("CHAPA-AC"), QStringLiteral("TINTA-AZ")};
            for (int i = 0; i < 300; ++i) {
                // 2 locations, 3 items and 2 counts make only 12 different keys for 600 actions,
                // so the threads often meet on the same entry or empty a location that the other
                // is filling.
                const auto k = key(locations[int(rng() % 2)], items[int(rng() % 3)], {}, QString::number(1 + rng() % 2));
                try {
                    // An odd draw inserts and an even one deletes. Neither looks first whether the
                    // entry exists.
                    Outcome o = rng() % 2 ? r.insertEntry(k, qty("1"), {}, stamp(user)) : r.deleteEntry(k, {}).outcome;
                    // A key already taken and a lock not obtained are normal when two users work
                    // at once. Any other outcome counts as a failure.
                    if (o != Outcome::Done && o != Outcome::KeyTaken && o != Outcome::Locked)
                        ++failures;
                } catch (const platform::DbError &) {
                    // The exception is caught inside the thread because one that escaped the
                    // thread's function would end the program. It is counted and the loop goes on.
                    ++failures;
                }
            }
        };
        // create copies the seed and the user into the thread, and the two different seeds give
        // two different sequences.
        QThread *one = QThread::create(poster, 11u, QStringLiteral("TESTE"));
        QThread *two = QThread::create(poster, 29u, QStringLiteral("MARIA"));
        one->start();
        two->start();
        // Waits up to 120000 milliseconds, two minutes, for the thread to end, so a deadlock fails
        // the test and does not hang it.
        QVERIFY(one->wait(120000));
        QVERIFY(two->wait(120000));
        // The caller owns a thread made with create, and a QThread may be deleted only once it has
        // finished, which the waits above made sure of.
        delete one;
        delete two;
        // The threads only count their failures. The comparison is made here, on the test's own
        // thread.
        QCOMPARE(failures.load(), 0);
        // Whatever order the actions fell in, no entry may lack its header and no header may be
        // empty or doubled.
        QCOMPARE(kqtest::invariantBreaches(t, t.db()), QStringList());
        // Clearing what is left takes the information row with the last header.
        auto rs = t.db().openRecordset(QStringLiteral("SELECT AINVE_LOCALIZACAO, AINVE_COD_ITEM, AINVE_LOTE, AINVE_CONTAGEM"
                                                      " FROM ADMAINVE"));
        // The keys are collected first and the recordset is closed before the deletions, so no row
        // is deleted from the table while it is being read.
        std::vector<EntryKey> left;
        // The texts are taken as stored, already padded, so they form a key without going through
        // key().
        for (; !rs.eof(); rs.moveNext())
            left.push_back({Inv, rs.text(0), rs.text(1), rs.text(2), rs.text(3)});
        rs.close();
        for (const auto &k : left)
            QCOMPARE(a.deleteEntry(k, {}).outcome, Outcome::Done);
        // Only one connection writes by now, so each deletion had to be Done, and with the last
        // entry the headers and the information row are gone.
        QVERIFY(kqtest::headers(t, Inv).isEmpty());
        QVERIFY(!a.hasInformation(Inv));
    }
};

// No window is opened by these tests, so the macro that creates only a QCoreApplication is enough
// and no display is needed.
QTEST_GUILESS_MAIN(TstInventoryRecords)
#include "tst_inventoryrecords.moc"
