// kq-test: odbc
#include "inventory/InventoryComparisons.h"
#include "services/RowModel.h"
#include "tests/fixtures/TestDb.h"
#include "tests/inventory/InventoryFixture.h"

#include <QtTest>

using namespace inventory;
using kqtest::Inv;
using kqtest::pad;

namespace {

// Item, then location, then lot, joined by slashes. The location goes in when it is not empty but
// the lot when it is not null, so a blank lot that is not null still leaves its slash:
// PARAFUSO-10/ALMOX01/ at lot level, PARAFUSO-10/ALMOX01 at location level.
QString text(const StockComparisonRow &r)
{
    QStringList parts{r.item.trimmed()};
    if (!r.location.isEmpty())
        parts << r.location.trimmed();
    if (!r.lot.isNull())
        parts << r.lot.trimmed();
    return parts.join(u'/') + u' ' + r.counted.toString(3) + u' ' + r.stock.toString(3) + u' '
        + r.difference().toString(3);
}

// Location comes first here and all three parts are written unconditionally, so a blank lot shows
// as a trailing slash, as in ALMOX01/PARAFUSO-10/ 98.000 100.000 -2.000.
QString text(const CountComparisonRow &r)
{
    return r.location.trimmed() + u'/' + r.item.trimmed() + u'/' + r.lot.trimmed() + u' ' + r.first.toString(3) + u' '
        + r.second.toString(3) + u' ' + r.difference().toString(3);
}

// The row type picks the text overload. Both overloads must stand above this template: they live
// in the unnamed namespace, which lookup by argument type at instantiation does not search for a
// type from inventory.
template <class Row>
QStringList texts(const std::vector<Row> &rows)
{
    QStringList got;
    for (const Row &r : rows)
        got << text(r);
    // Row order is kept, so matching against the expected list checks sorting as well as content.
    return got;
}

// A comparison of the fixture's inventory in its company and unit.
template <class Comparison>
Comparison comparisonOfInv()
{
    // Whatever else the type holds keeps its default; a test sets just the options it is about.
    Comparison c;
    c.company = kqtest::Company;
    c.unit = kqtest::Unit;
    c.number = Inv;
    return c;
}

} // namespace

// Comparisons are checked as text: a data row names the options and the expected lines, and the
// test fills a new TestDb through addComparisonCounts, runs one comparison and matches the lines
// in order. The quantities follow from that fixture, so a change to it moves many rows together.
// quantityTexts needs no database.
class TstInventoryComparisons : public QObject
{
    Q_OBJECT

private slots:
    // A quantity's grid text and sort key, written into a result's blocks, read as the grid's
    // patterns give them: tiny negatives that round to zero lose their sign, halves round away
    // from zero.
    void quantityTexts_data()
    {
        QTest::addColumn<QString>("value");
        // The values double as row names. No expected text is listed, since quantityTexts takes it
        // from the formatting patterns at run time.
        for (const char *v : {"0", "-0.0004", "-0.0005", "0.0005", "0.0004", "1.5", "-2.25", "1234.5", "-1234567.8915",
                              "99999999.9995", "12.3456"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    void quantityTexts()
    {
        QFETCH(QString, value);
        const Quantity q = Quantity::fromDouble(value.toDouble(), 4);
        platform::TextBlocks blocks;
        QCOMPARE(plain(q, blocks), platform::workstation::format(q, PlainQuantity));
        QCOMPARE(plain(q), platform::workstation::format(q, PlainQuantity));
        QCOMPARE(services::formatQuantity(q, blocks), platform::workstation::format(q, ShownQuantity));
    }

    void countAgainstStock_data()
    {
        // Level 0 compares by item, 1 by item and location, 2 by lot as well. Selection 0 takes
        // every row, 1 those registered in stock, 2 those that are not. The test casts both to
        // their enums, so these numbers depend on the enum values.
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("locationTo");
        QTest::addColumn<QStringList>("rows");
        // The whole balance of the item in the unit at level 0, whatever the location range.
        QTest::newRow("item, all") << "1" << 0 << 0 << "ZZZZZZZZZZ"
                                   << QStringList{"CHAPA-AC 18.500 4.000 14.500", "PARAFUSO-10 99.000 150.000 -51.000"};
        // The location range cuts the count but not the stock: CHAPA-AC loses the 3.000 counted at
        // ALMOX02, 18.500 to 15.500, and PARAFUSO-10 the 1.000 at SEMCADASTR, while their stock
        // stays at 4.000 and 150.000.
        QTest::newRow("item, one location") << "1" << 0 << 0 << "ALMOX01"
                                            << QStringList{"CHAPA-AC 15.500 4.000 11.500",
                                                           "PARAFUSO-10 98.000 150.000 -52.000"};
        QTest::newRow("item, in stock") << "1" << 0 << 1 << "ZZZZZZZZZZ"
                                        << QStringList{"CHAPA-AC 18.500 4.000 14.500",
                                                       "PARAFUSO-10 99.000 150.000 -51.000"};
        QTest::newRow("item, new") << "1" << 0 << 2 << "ZZZZZZZZZZ" << QStringList{};
        // The second count also holds PARAFUSO-10, but that item has stock and so is not new.
        QTest::newRow("item, second count, new") << "2" << 0 << 2 << "ZZZZZZZZZZ"
                                                 << QStringList{"TINTA-AZ 7.250 0.000 7.250"};
        QTest::newRow("location, all") << "1" << 1 << 0 << "ZZZZZZZZZZ"
                                       << QStringList{"CHAPA-AC/ALMOX01 15.500 0.000 15.500",
                                                      "CHAPA-AC/ALMOX02 3.000 4.000 -1.000",
                                                      "PARAFUSO-10/ALMOX01 98.000 100.000 -2.000",
                                                      "PARAFUSO-10/SEMCADASTR 1.000 0.000 1.000"};
        // CHAPA-AC at ALMOX01 shows 0.000 in stock too, yet it is left out: a balance of zero is
        // still a balance.
        QTest::newRow("location, new") << "1" << 1 << 2 << "ZZZZZZZZZZ"
                                       << QStringList{"PARAFUSO-10/SEMCADASTR 1.000 0.000 1.000"};
        // A balance of zero makes its lot registered.
        QTest::newRow("lot, in stock") << "1" << 2 << 1 << "ALMOX99"
                                       << QStringList{"CHAPA-AC/ALMOX01/L1 10.000 0.000 10.000",
                                                      "CHAPA-AC/ALMOX02/L1 3.000 4.000 -1.000",
                                                      "PARAFUSO-10/ALMOX01/ 98.000 100.000 -2.000"};
        // L2 is new at this level only. By location its 5.500 joins the 10.000 of L1, which is
        // registered. The bound ALMOX99 sorts before SEMCADASTR and keeps that location out.
        QTest::newRow("lot, new") << "1" << 2 << 2 << "ALMOX99" << QStringList{"CHAPA-AC/ALMOX01/L2 5.500 0.000 5.500"};
    }
    void countAgainstStock()
    {
        QFETCH(QString, count);
        QFETCH(int, level);
        QFETCH(int, selection);
        QFETCH(QString, locationTo);
        QFETCH(QStringList, rows);
        kqtest::TestDb t;
        kqtest::addComparisonCounts(t, Inv);
        auto c = comparisonOfInv<StockComparison>();
        c.count = count;
        c.ranges.locationTo = pad(locationTo, 10);
        c.level = StockLevel(level);
        c.selection = StockSelection(selection);
        // Filling the fixture runs statements too; the reset leaves just those of the comparison
        // to be counted.
        t.db().resetStatementCount();
        QCOMPARE(texts(compareWithStock(t.db(), c)), rows);
        // One statement whatever the level and selection; a lookup for each row would break this.
        QCOMPARE(t.db().statementCount(), quint64(1));
    }

    void countAgainstCount_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("itemTo");
        QTest::addColumn<QStringList>("rows");
        // Sorted by item, then location, then lot, although the text starts with the location. A
        // side with nothing counted reads 0.000, and the difference is the first count minus the
        // second.
        const QStringList all{"ALMOX01/CHAPA-AC/L1 10.000 0.000 10.000", "ALMOX01/CHAPA-AC/L2 5.500 0.000 5.500",
                              "ALMOX02/CHAPA-AC/L1 3.000 0.000 3.000", "ALMOX01/PARAFUSO-10/ 98.000 100.000 -2.000",
                              "ALMOX02/TINTA-AZ/ 0.000 7.250 -7.250"};
        QTest::newRow("by item") << "1" << "2" << 1 << 0 << "ZZZZZZZZZZZZZZZZ" << all;
        QTest::newRow("ungrouped") << "1" << "2" << 2 << 0 << "ZZZZZZZZZZZZZZZZ" << all;
        // Sorting by location first moves PARAFUSO-10 at ALMOX01 ahead of CHAPA-AC at ALMOX02; the
        // quantities stay the same.
        QTest::newRow("by location") << "1" << "2" << 0 << 0 << "ZZZZZZZZZZZZZZZZ"
                                     << QStringList{"ALMOX01/CHAPA-AC/L1 10.000 0.000 10.000",
                                                    "ALMOX01/CHAPA-AC/L2 5.500 0.000 5.500",
                                                    "ALMOX01/PARAFUSO-10/ 98.000 100.000 -2.000",
                                                    "ALMOX02/CHAPA-AC/L1 3.000 0.000 3.000",
                                                    "ALMOX02/TINTA-AZ/ 0.000 7.250 -7.250"};
        // The first count greater than the second: the columns follow the order typed.
        QTest::newRow("reversed") << "2" << "1" << 1 << 0 << "PARAFUSO-10"
                                  << QStringList{"ALMOX01/CHAPA-AC/L1 0.000 10.000 -10.000",
                                                 "ALMOX01/CHAPA-AC/L2 0.000 5.500 -5.500",
                                                 "ALMOX02/CHAPA-AC/L1 0.000 3.000 -3.000",
                                                 "ALMOX01/PARAFUSO-10/ 100.000 98.000 2.000"};
        // Selections 1, 2 and 3 split the five rows of the full list: one counted in both, one
        // only in the second, three only in the first.
        QTest::newRow("in both") << "1" << "2" << 1 << 1 << "ZZZZZZZZZZZZZZZZ"
                                 << QStringList{"ALMOX01/PARAFUSO-10/ 98.000 100.000 -2.000"};
        QTest::newRow("missing in the first") << "1" << "2" << 1 << 2 << "ZZZZZZZZZZZZZZZZ"
                                              << QStringList{"ALMOX02/TINTA-AZ/ 0.000 7.250 -7.250"};
        QTest::newRow("missing in the second") << "1" << "2" << 1 << 3 << "ZZZZZZZZZZZZZZZZ"
                                               << QStringList{all[0], all[1], all[2]};
        // Any two counts compare; a count not named (here the second) never enters a quantity.
        QTest::newRow("third and first") << "3" << "1" << 1 << 1 << "ZZZZZZZZZZZZZZZZ"
                                             << QStringList{"ALMOX01/PARAFUSO-10/ 999.000 98.000 901.000"};
    }
    void countAgainstCount()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, grouping);
        QFETCH(int, selection);
        QFETCH(QString, itemTo);
        QFETCH(QStringList, rows);
        kqtest::TestDb t;
        kqtest::addComparisonCounts(t, Inv);
        auto c = comparisonOfInv<CountComparison>();
        c.first = first;
        c.second = second;
        // In the reversed case this bound is PARAFUSO-10, the last item let in, which drops
        // TINTA-AZ.
        c.ranges.itemTo = pad(itemTo, 16);
        c.grouping = CountGrouping(grouping);
        c.selection = CountSelection(selection);
        t.db().resetStatementCount();
        QCOMPARE(texts(compareCounts(t.db(), c)), rows);
        QCOMPARE(t.db().statementCount(), quint64(1));
    }

    void countRowsCarryTheirNames()
    {
        kqtest::TestDb t;
        kqtest::addComparisonCounts(t, Inv);
        auto c = comparisonOfInv<CountComparison>();
        c.first = QStringLiteral("1");
        c.second = QStringLiteral("2");
        const auto rows = compareCounts(t.db(), c);
        // QVERIFY leaves the test on failure, so front() is not reached with an empty vector.
        QVERIFY(!rows.empty());
        // Both orders listed in countAgainstCount_data start with CHAPA-AC at ALMOX01, so the
        // names below belong to that pair whichever grouping is the default.
        const auto &r = rows.front();
        QCOMPARE(r.locationDescription.trimmed(), QStringLiteral("ALMOXARIFADO UM"));
        QCOMPARE(r.locationStatus, QStringLiteral("A"));
        QCOMPARE(r.locationBlocked, QStringLiteral("N"));
        QCOMPARE(r.itemDescription.trimmed(), QStringLiteral("CHAPA DE ACO"));
        QCOMPARE(r.itemStatus.trimmed(), QStringLiteral("A"));
        QCOMPARE(r.origin, QStringLiteral("C"));
        QCOMPARE(r.unitOfMeasure.trimmed(), QStringLiteral("KG"));
    }
};

QTEST_GUILESS_MAIN(TstInventoryComparisons)
#include "tst_inventorycomparisons.moc"
