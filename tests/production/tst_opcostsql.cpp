// kq-test: odbc
// The production-order cost statement on the embedded store, the value sets and the rows that
// its control break writes.
#include "platform/Database.h"
#include "production/OpCostReader.h"
#include "production/OpCostRows.h"
#include "production/OpCostSql.h"
#include "services/Session.h"
#include "tests/production/ProductionFixture.h"
#include "tests/fixtures/ShowRows.h"

#include <QtTest>

using namespace production;
using services::trimRight;

namespace {

// Builds a query with wide ranges, both status flags on and the date boxes left alone, so a test
// narrows just the field it is about. Lower and upper bounds of a pair share one width: 10 for the
// family, 16 for the item, 15 for the application.
OpCostQuery query(int resumo = Order, int ordD = 0, int ordDD = 0)
{
    OpCostQuery q;
    q.resumo = resumo;
    q.ordD = ordD;
    q.ordDD = ordDD;
    q.company = QStringLiteral("01");
    q.unit = QStringLiteral("UNID01  ");
    q.familyFrom = kqtest::pad(QString(), 10);
    q.familyTo = QString(10, QLatin1Char('Z'));
    q.itemFrom = kqtest::pad(QString(), 16);
    q.itemTo = QString(16, QLatin1Char('Z'));
    q.applicationFrom = kqtest::pad(QString(), 15);
    q.applicationTo = QString(15, QLatin1Char('Z'));
    q.orderFrom = QStringLiteral("0000000000");
    q.orderTo = QStringLiteral("9999999999");
    // With both flags on, the statement joins the open and the closed condition with OR. A test
    // that wants one status has to clear the other flag.
    q.inProcess = true;
    q.closed = true;
    return q;
}

// What run() copies out of its local OpCostRows: the detail rows, the grand total as rows and as
// plain sums, and the number of statements the run cost.
struct Run
{
    std::vector<Row> rows;
    std::vector<Row> grand;
    OpCostTotals grandSet;
    int statements = 0;
};

// Sends one query through the whole path: statement, recordset, reader, control break, rows. The
// layout comes by value because its query is overwritten here, so the SQL and the row layout
// cannot disagree on the grouping; a query that the caller put in the layout is lost.
Run run(const OpCostQuery &q, OpCostLayout layout = {})
{
    platform::Database &db = services::session().db();
    layout.query = q;
    OpCostRows rows(layout);
    // Read before the recordset is opened, so the main statement is counted along with the
    // description lookups.
    const quint64 before = db.statementCount();
    platform::Recordset rs = db.openRecordset(opCostSql(q));
    OpCostReader reader(rs);
    KeyDescriptions describe;
    // The lambda passes on the result of next() after filling the record. std::ref hands over this
    // one describe object instead of a copy; being local, it starts each run without descriptions
    // from an earlier one.
    walkOpCosts(rows, [&](OpCostRecord &r) { return reader.next(r); }, std::ref(describe));
    // Braced initialisers are evaluated from left to right: grandTotalRows() runs before the sums
    // are copied, and the statement count is taken last.
    return Run{rows.rows, rows.grandTotalRows(), rows.grand, int(db.statementCount() - before)};
}

// The order numbers of an order list.
QStringList orders(const Run &r)
{
    // Keeps only the last digit of the order number in cell 1, so 0000000003 becomes "3". Headings
    // and totals are skipped and the row order is kept. Orders compared this way must differ in
    // their last digit.
    QStringList out;
    for (const Row &row : r.rows)
        if (row.kind == RowKind::Order)
            out << row.cells[1].text.right(1);
    return out;
}

// A row as "kind: cell|cell|..." over the given columns, texts right-trimmed.
const char *const Kinds[] = {"header", "op", "h1", "t1", "h2", "t2", "t3", "empty", "grand"};
// Kinds supplies the word before the colon, so its sequence has to follow RowKind. An empty cell
// still leaves its bar: cells 0, 1, 3 and 11 of an order row give "op: |0000000011|MESA|10,00".
QString show(const Row &r, std::initializer_list<int> cols)
{
    return kqtest::showRow(r, Kinds, cols);
}

QStringList showAll(const std::vector<Row> &rows, std::initializer_list<int> cols)
{
    return kqtest::showRows(rows, Kinds, cols);
}

Currency money(const char *text)
{
    Currency c;
    Currency::parse(QLatin1String(text), &c);
    return c;
}

} // namespace

// Tests the statement text, its bound values and the resulting rows against a store that is filled
// afresh for each case. The expectations rest on three fixture orders: 2 is P1 in FAM1 and APL1
// and costs 120, 3 is P2 in FAM2 and APL2 and costs 100, 4 is P2 in FAM2 and APL1 and costs 50. A
// change to that data moves nearly all the expected values here.
class TstOpCostSql : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so tests may
    // delete or update rows without disturbing the next case.
    void init()
    {
        m_db = std::make_unique<kqtest::TestDb>();
        kqtest::addProductionData(*m_db);
    }
    // Destroys the store before the next init() builds another. Assigning over a live pointer
    // there would construct the new store while the old one still existed.
    void cleanup() { m_db.reset(); }

    // The status boxes and the closing-date bounds: open orders are effective and not closed;
    // closed orders may be bounded by their closing date, which never hides an open order.
    void status_data()
    {
        QTest::addColumn<bool>("inProcess");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("closingFrom");
        QTest::addColumn<QString>("closingTo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in process") << true << false << "" << "" << "2";
        // Order 4 has no effective date, yet it counts as closed, since the closed condition looks
        // at the closing date alone.
        QTest::newRow("closed, also never effective") << false << true << "" << "" << "34";
        QTest::newRow("both: the union") << true << true << "" << "" << "234";
        // The boxes take day, month, year: 1 to 5 March 2024. Order 3 closed within that range and
        // order 4 after it.
        QTest::newRow("closed, bounded") << false << true << "01032024" << "05032024" << "3";
        // The lower bound of 5 March drops order 3. Order 2 has no closing date at all and stays,
        // because the bound applies to the closed side of the OR only.
        QTest::newRow("both, bounded from: open kept") << true << true << "05032024" << "" << "24";
        QTest::newRow("both, bounded to") << true << true << "" << "05032024" << "23";
    }
    void status()
    {
        QFETCH(bool, inProcess);
        QFETCH(bool, closed);
        QFETCH(QString, closingFrom);
        QFETCH(QString, closingTo);
        QFETCH(QString, expected);
        OpCostQuery q = query();
        q.inProcess = inProcess;
        q.closed = closed;
        q.closingFrom = closingFrom;
        q.closingTo = closingTo;
        QCOMPARE(orders(run(q)).join(QString()), expected);
    }

    // The statement's filter as text and bound values: the values follow the '?' of the text,
    // the date boxes as stored dates, the closing dates inside the closed orders' condition.
    void filterStatement_data()
    {
        QTest::addColumn<int>("status");          // 1 in process, 2 closed, 3 both
        QTest::addColumn<QStringList>("dates");   // start from, effective to, closing from, closing to
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QVariantList>("dateValues");
        // The common start of the WHERE clause. Its columns stand in the sequence of the first
        // eight bound values: company, unit, then the order, item and application ranges. It ends
        // in "AND " so that a status or date condition can follow directly.
        const QString ranges = QStringLiteral(
            " WHERE CPRAOPSF.AOPSF_EMPRESA = ? AND CPRAOPSF.AOPSF_UNIDADE = ? AND CPRAOPSF.AOPSF_NUM_OP >= ?"
            " AND CPRAOPSF.AOPSF_NUM_OP <= ? AND CPRAOPSF.AOPSF_COD_ITEM >= ? AND CPRAOPSF.AOPSF_COD_ITEM <= ?"
            " AND CPRAOPSF.AOPSF_APLICACAO >= ? AND CPRAOPSF.AOPSF_APLICACAO <= ? AND ");
        // An absent date is stored as '00000000', so an open order needs a real effective date and
        // an absent closing date. These are literals in the text and add no bound values.
        const QString open = QStringLiteral("(CPRAOPSF.AOPSF_DATA_EFET <> '00000000' AND CPRAOPSF.AOPSF_DATA_TER = '00000000')");
        QTest::newRow("both, no dates") << 3 << QStringList{"", "", "", ""}
                                        << ranges + "(" + open + " OR (CPRAOPSF.AOPSF_DATA_TER <> '00000000')) AND "
                                        << QVariantList();
        // With one status there is no outer OR bracket, and the closing bounds sit inside the
        // closed condition. The piece runs on into the table join to pin what follows the filter,
        // so even the blanks before '=' matter.
        QTest::newRow("closed, closing range")
            << 2 << QStringList{"", "", "01032024", "05032024"}
            << ranges + "(CPRAOPSF.AOPSF_DATA_TER <> '00000000' AND CPRAOPSF.AOPSF_DATA_TER >= ? AND CPRAOPSF.AOPSF_DATA_TER <= ?)"
                        " AND CPRAOPSF.AOPSF_EMPRESA   = CSTACOPS.ACOPS_EMPRESA"
            << QVariantList{QStringLiteral("20240301"), QStringLiteral("20240305")};
        // Start and effective dates come before the status condition and restrict both statuses.
        // The closing date given here adds neither text nor value, because closed orders are not
        // asked for: two values are expected from three filled boxes.
        QTest::newRow("in process, start and effective dates")
            << 1 << QStringList{"01022024", "30062024", "01032024", ""}
            << " AND CPRAOPSF.AOPSF_DATA_INI >= ? AND CPRAOPSF.AOPSF_DATA_EFET <= ? AND " + open + " AND "
            << QVariantList{QStringLiteral("20240201"), QStringLiteral("20240630")};
        QTest::newRow("both, closing from") << 3 << QStringList{"", "", "05032024", ""}
                                            << "(" + open + " OR (CPRAOPSF.AOPSF_DATA_TER <> '00000000'"
                                               " AND CPRAOPSF.AOPSF_DATA_TER >= ?)) AND "
                                            << QVariantList{QStringLiteral("20240305")};
    }
    void filterStatement()
    {
        QFETCH(int, status);
        QFETCH(QStringList, dates);
        QFETCH(QString, piece);
        QFETCH(QVariantList, dateValues);
        OpCostQuery q = query();
        // The status is a pair of bits: 3 & 1 and 3 & 2 are both non-zero, which turns both flags
        // on.
        q.inProcess = status & 1;
        q.closed = status & 2;
        // Same sequence as the "dates" column, which must hold exactly these four entries.
        QString *boxes[] = {&q.startFrom, &q.effectiveTo, &q.closingFrom, &q.closingTo};
        for (int i = 0; i < 4; ++i)
            *boxes[i] = dates[i];
        const platform::Statement st = opCostSql(q);
        // Only a piece of the text is compared; on failure the message shows the statement from
        // its WHERE on.
        QVERIFY2(st.sql.contains(piece), qPrintable(st.sql.mid(st.sql.indexOf(QLatin1String(" WHERE ")))));
        // The date values stand between the application range and the family range. Placeholders
        // are bound by position, so a condition moved in the text has to move its value as well.
        const QVariantList expected = QVariantList{QStringLiteral("01"), QStringLiteral("UNID01  "), q.orderFrom, q.orderTo,
                                                   q.itemFrom, q.itemTo, q.applicationFrom, q.applicationTo}
            + dateValues + QVariantList{q.familyFrom, q.familyTo};
        QCOMPARE(st.values, expected);
        // Catches a placeholder without a value and a value without a placeholder, wherever the
        // compared piece lies.
        QCOMPARE(st.sql.count(QLatin1Char('?')), st.values.size());
        run(q);   // and it runs on the store
    }

    // The range and date filters; typed apostrophes never break the statement.
    void filters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("family") << "family" << "FAM2      " << "FAM2      " << "34";
        QTest::newRow("item") << "item" << kqtest::pad(QStringLiteral("P1"), 16) << kqtest::pad(QStringLiteral("P1"), 16) << "2";
        QTest::newRow("application") << "application" << kqtest::pad(QStringLiteral("APL1"), 15)
                                     << kqtest::pad(QStringLiteral("APL1"), 15) << "24";
        QTest::newRow("order") << "order" << "0000000003" << "0000000004" << "34";
        QTest::newRow("start") << "start" << "01022024" << "" << "34";
        // The absent effective date of order 4, '00000000', sorts below 20240201, so an upper
        // bound keeps it. Order 3 became effective on 2 February and falls out.
        QTest::newRow("effective: never effective kept") << "effective" << "" << "01022024" << "24";
        // The apostrophe sorts before the digit 1, so P'1 lies below P1 and the range still takes
        // in both items.
        QTest::newRow("apostrophe") << "item" << kqtest::pad(QStringLiteral("P'1"), 16) << QString(16, QLatin1Char('Z')) << "234";
    }
    void filters()
    {
        QFETCH(QString, field);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        OpCostQuery q = query();
        // The pairs stand in the same sequence as the names below, which turn the field of a data
        // row into an index here. The four text ranges come first and the dates after them.
        QString *bounds[][2] = {{&q.familyFrom, &q.familyTo}, {&q.itemFrom, &q.itemTo},
                                {&q.applicationFrom, &q.applicationTo}, {&q.orderFrom, &q.orderTo},
                                {&q.startFrom, &q.startTo}, {&q.effectiveFrom, &q.effectiveTo}};
        const QStringList names = {QStringLiteral("family"), QStringLiteral("item"), QStringLiteral("application"),
                                   QStringLiteral("order"), QStringLiteral("start"), QStringLiteral("effective")};
        const int i = int(names.indexOf(field));
        *bounds[i][0] = from;
        // For a text range an empty upper bound keeps the wide default from query(). For dates,
        // from index 4 on, an empty box is itself a valid value meaning no bound.
        if (!to.isEmpty() || i >= 4)
            *bounds[i][1] = to;
        QCOMPARE(orders(run(q)).join(QString()), expected);
    }

    // Average costs: paid over the quantity made, in process over the rest, total over the
    // quantity to make; a zero divisor counts as 1, a negative one is used as it is.
    void averages_data()
    {
        QTest::addColumn<QString>("toMake");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("inProcess");
        // 100 / 10 to make, 40 / 4 made and 60 / 6 still open all give 10.00.
        QTest::newRow("partly made") << "10" << "4" << "10.00" << "10.00" << "10.00";
        // Nothing made, so the paid cost is divided by 1 and stays 40.00, while 60 / 10 gives
        // 6.00.
        QTest::newRow("nothing made") << "10" << "0" << "10.00" << "40.00" << "6.00";
        // Nothing is left open, so 60 is divided by 1.
        QTest::newRow("fully made") << "10" << "10" << "10.00" << "4.00" << "60.00";
        QTest::newRow("nothing to make") << "0" << "0" << "100.00" << "40.00" << "60.00";
        // The rest is 10 - 12 = -2, which gives 60 / -2 = -30.00; 40 / 12 is rounded to 3.33.
        QTest::newRow("made beyond") << "10" << "12" << "10.00" << "3.33" << "-30.00";
    }
    void averages()
    {
        QFETCH(QString, toMake);
        QFETCH(QString, made);
        QFETCH(QString, total);
        QFETCH(QString, paid);
        QFETCH(QString, inProcess);
        OpCostTotals t;
        Currency::parse(toMake, &t.qtyToMake);
        Currency::parse(made, &t.qtyMade);
        // The single cost and the sum get the same amount, so both must come out of makeAverages()
        // with the same average.
        t.total[0][0] = t.totalSum[0] = money("100");
        t.paid[0][0] = t.paidSum[0] = money("40");
        t.inProcess[0][0] = t.inProcessSum[0] = money("60");
        t.makeAverages();
        QCOMPARE(t.total[0][0].toString(2), total);
        QCOMPARE(t.totalSum[0].toString(2), total);
        QCOMPARE(t.paid[0][0].toString(2), paid);
        QCOMPARE(t.paidSum[0].toString(2), paid);
        QCOMPARE(t.inProcess[0][0].toString(2), inProcess);
        QCOMPARE(t.inProcessSum[0].toString(2), inProcess);
        // Replacing a zero divisor by 1 must not reach the quantity itself: in the row with
        // nothing to make it still reads 0.
        QCOMPARE(t.qtyToMake.toString(0), toMake);
    }

    // A subtotal's average is the group's summed cost over its summed quantity.
    void subtotalAverage()
    {
        // Removes the fixture's orders and costs, so the group holds only the two orders added
        // below.
        m_db->exec(QStringLiteral("DELETE FROM CPRAOPSF; DELETE FROM CSTACOPS"));
        kqtest::addOrder(*m_db, QStringLiteral("0000000011"), QStringLiteral("P1"), QStringLiteral("APL1"), QStringLiteral("20240101"),
                         QStringLiteral("20240102"), QStringLiteral("00000000"), QStringLiteral("10"), QStringLiteral("0"), "T_MAP_01=100");
        kqtest::addOrder(*m_db, QStringLiteral("0000000012"), QStringLiteral("P1"), QStringLiteral("APL1"), QStringLiteral("20240101"),
                         QStringLiteral("20240102"), QStringLiteral("00000000"), QStringLiteral("40"), QStringLiteral("0"), "T_MAP_01=100");
        OpCostLayout l;
        l.average = true;
        // Grouped by family with the orders listed beneath.
        const Run r = run(query(Family, 7), l);
        // The orders average 100 / 10 = 10,00 and 100 / 40 = 2,50. The subtotal is 200 / 50 =
        // 4,00, not the mean of the two averages, 6,25; averaging has to wait until the group is
        // summed.
        QCOMPARE(showAll(r.rows, {0, 1, 3, 11}),
                 QStringList({"h1: FAM1||MOVEIS|", "op: |0000000011|MESA|10,00", "op: |0000000012|MESA|2,50",
                              "t1: FAM1||MOVEIS|4,00"}));
        QCOMPARE(show(r.grand.at(0), {1, 11}), QStringLiteral("grand: Total Geral|4,00"));
    }

    // The shapes of the control break.
    void shapes_data()
    {
        // The three numbers are the nested levels from the outside in. In these rows 1 is the
        // family, 2 the application, 3 the item, 7 the single orders and 0 no further level; under
        // the order list, ordD only sorts.
        QTest::addColumn<int>("resumo");
        QTest::addColumn<int>("ordD");
        QTest::addColumn<int>("ordDD");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("order list") << int(Order) << 0 << 0
                                    << QStringList({"op: |0000000002|P1|MESA|11/01/2024|PC|10,000|4,000|6,000|120,00",
                                                    "op: |0000000003|P2|CADEIRA|02/02/2024|KG|40,000|40,000|0,000|100,00",
                                                    "op: |0000000004|P2|CADEIRA|00/00/0000|KG|5,000|5,000|0,000|50,00"});
        // APL1 comes before APL2, so order 4 moves ahead of order 3. No headings or subtotals
        // appear.
        QTest::newRow("ordered by application") << int(Order) << 2 << 0
                                    << QStringList({"op: |0000000002|P1|MESA|11/01/2024|PC|10,000|4,000|6,000|120,00",
                                                    "op: |0000000004|P2|CADEIRA|00/00/0000|KG|5,000|5,000|0,000|50,00",
                                                    "op: |0000000003|P2|CADEIRA|02/02/2024|KG|40,000|40,000|0,000|100,00"});
        // Family totals carry cost only; the unit and quantity cells stay empty.
        QTest::newRow("summary by family") << int(Family) << 0 << 0
                                    << QStringList({"t1: FAM1|||MOVEIS||||||120,00", "t1: FAM2|||ASSENTOS||||||150,00"});
        // An item has one unit, so its total can add quantities: 40 + 5 = 45 for P2.
        QTest::newRow("summary by item") << int(Item) << 0 << 0
                                    << QStringList({"t1: P1|||MESA||PC|10,000|4,000|6,000|120,00",
                                                    "t1: P2|||CADEIRA||KG|45,000|45,000|0,000|150,00"});
        QTest::newRow("family, application") << int(Family) << 2 << 0
                                    << QStringList({"h1: FAM1|||MOVEIS||||||", "t2: APL1|||LINHA UM||||||120,00",
                                                    "t1: FAM1|||MOVEIS||||||120,00",
                                                    "h1: FAM2|||ASSENTOS||||||", "t2: APL1|||LINHA UM||||||50,00",
                                                    "t2: APL2|||LINHA DOIS||||||100,00", "t1: FAM2|||ASSENTOS||||||150,00"});
        // A middle level gets a heading and a subtotal, the innermost one a single t3 row with the
        // item code in cell 1. Subtotals close from the inside out.
        QTest::newRow("family, application, item") << int(Family) << 2 << 3
                                    << QStringList({"h1: FAM1|||MOVEIS||||||", "h2: APL1|||LINHA UM||||||",
                                                    "t3: |P1||MESA||PC|10,000|4,000|6,000|120,00",
                                                    "t2: APL1|||LINHA UM||||||120,00", "t1: FAM1|||MOVEIS||||||120,00",
                                                    "h1: FAM2|||ASSENTOS||||||", "h2: APL1|||LINHA UM||||||",
                                                    "t3: |P2||CADEIRA||KG|5,000|5,000|0,000|50,00",
                                                    "t2: APL1|||LINHA UM||||||50,00", "h2: APL2|||LINHA DOIS||||||",
                                                    "t3: |P2||CADEIRA||KG|40,000|40,000|0,000|100,00",
                                                    "t2: APL2|||LINHA DOIS||||||100,00", "t1: FAM2|||ASSENTOS||||||150,00"});
        QTest::newRow("family, orders") << int(Family) << 7 << 0
                                    << QStringList({"h1: FAM1|||MOVEIS||||||",
                                                    "op: |0000000002|P1|MESA|11/01/2024|PC|10,000|4,000|6,000|120,00",
                                                    "t1: FAM1|||MOVEIS||||||120,00", "h1: FAM2|||ASSENTOS||||||",
                                                    "op: |0000000003|P2|CADEIRA|02/02/2024|KG|40,000|40,000|0,000|100,00",
                                                    "op: |0000000004|P2|CADEIRA|00/00/0000|KG|5,000|5,000|0,000|50,00",
                                                    "t1: FAM2|||ASSENTOS||||||150,00"});
        // The heading already names the item, so the order rows show the application in cells 2
        // and 3 instead.
        QTest::newRow("item, orders: application beside") << int(Item) << 7 << 0
                                    << QStringList({"h1: P1|||MESA||||||",
                                                    "op: |0000000002|APL1|LINHA UM|11/01/2024|PC|10,000|4,000|6,000|120,00",
                                                    "t1: P1|||MESA||PC|10,000|4,000|6,000|120,00", "h1: P2|||CADEIRA||||||",
                                                    "op: |0000000003|APL2|LINHA DOIS|02/02/2024|KG|40,000|40,000|0,000|100,00",
                                                    "op: |0000000004|APL1|LINHA UM|00/00/0000|KG|5,000|5,000|0,000|50,00",
                                                    "t1: P2|||CADEIRA||KG|45,000|45,000|0,000|150,00"});
        // Dates group by their stored year-first form: the absent date comes first, and 11/01/2024
        // precedes 02/02/2024, although the displayed texts would sort the other way.
        QTest::newRow("effective date, family, orders") << int(EffectiveDate) << 1 << 7
                                    << QStringList({"h1: 00/00/0000|||||||||", "h2: FAM2|||ASSENTOS||||||",
                                                    "op: |0000000004|P2|CADEIRA|00/00/0000|KG|5,000|5,000|0,000|50,00",
                                                    "t2: FAM2|||ASSENTOS||||||50,00", "t1: 00/00/0000|||||||||50,00",
                                                    "h1: 11/01/2024|||||||||", "h2: FAM1|||MOVEIS||||||",
                                                    "op: |0000000002|P1|MESA|11/01/2024|PC|10,000|4,000|6,000|120,00",
                                                    "t2: FAM1|||MOVEIS||||||120,00", "t1: 11/01/2024|||||||||120,00",
                                                    "h1: 02/02/2024|||||||||", "h2: FAM2|||ASSENTOS||||||",
                                                    "op: |0000000003|P2|CADEIRA|02/02/2024|KG|40,000|40,000|0,000|100,00",
                                                    "t2: FAM2|||ASSENTOS||||||100,00", "t1: 02/02/2024|||||||||100,00"});
    }
    void shapes()
    {
        QFETCH(int, resumo);
        QFETCH(int, ordD);
        QFETCH(int, ordDD);
        QFETCH(QStringList, expected);
        const Run r = run(query(resumo, ordD, ordDD));
        // Setting KQ_DUMP prints the actual rows, which helps when an expected list has to be
        // rewritten.
        if (qEnvironmentVariableIsSet("KQ_DUMP")) qDebug().noquote() << showAll(r.rows, {0, 1, 2, 3, 5, 7, 8, 9, 10, 11}).join(QLatin1Char(10));
        QCOMPARE(showAll(r.rows, {0, 1, 2, 3, 5, 7, 8, 9, 10, 11}), expected);
        // However the orders are grouped, 120 + 100 + 50 must come to 270, so no level may drop an
        // order or count it twice.
        QCOMPARE(r.grandSet.totalSum[0].toString(2), QStringLiteral("270.00"));
    }

    // Bold and colours of the level rows.
    void looks()
    {
        // Family, application, item: rows 0 to 4 are the family heading, the application heading,
        // the item row, the application subtotal and the family total. The indexes below depend on
        // that sequence.
        const Run r = run(query(Family, 2, 3));
        QVERIFY(r.rows.at(0).cells[0].bold && r.rows.at(0).cells[3].bold);                // level-1 heading
        QCOMPARE(r.rows.at(1).background, services::buttonFace());                         // level-2 heading
        QVERIFY(r.rows.at(1).cells[1].shaded && !r.rows.at(1).cells[2].shaded);
        const Row &t2 = r.rows.at(3);
        QCOMPARE(t2.background, services::lightGrey());
        QVERIFY(t2.cells[5].shaded && t2.cells[11].shaded && !t2.cells[12].shaded && !t2.cells[11].bold);
        const Row &t1 = r.rows.at(4);
        QVERIFY(t1.cells[0].bold && t1.cells[3].bold && t1.cells[11].bold && !t1.background.isValid());
        // The fit text differs from the shown one: an amount gets "999" appended, and a key keeps
        // trailing blanks.
        QCOMPARE(t1.cells[11].fit, QStringLiteral("120,00999"));
        QCOMPARE(t1.cells[0].fit, QStringLiteral("FAM1     "));
        // Without sub-keys the level-1 rows are plain.
        const Run plain = run(query(Family));
        QVERIFY(!plain.rows.at(0).cells[0].bold && !plain.rows.at(0).cells[11].bold);
    }

    // The component layout: one grid row per ticked kind, the first with the order's cells;
    // an unticked currency leaves its columns empty.
    void components()
    {
        OpCostLayout l;
        l.components = true;
        // The flags stand for total, paid and in process, in that order.
        l.kinds = {true, true, true};
        l.currency = {true, false, true};
        OpCostQuery q = query();
        q.orderTo = QStringLiteral("0000000002");
        const Run r = run(q, l);
        // A component takes three cells, one per currency, from cell 12 on, and the sums start at
        // cell 36. The second currency is off, so cells 13 and 37 are empty, not zero. In process
        // is total less paid: 100 - 40 = 60, 20 - 0 = 20, and 120 - 40 = 80 in the sum.
        QCOMPARE(showAll(r.rows, {1, 8, 11, 12, 13, 14, 15, 36, 37}),
                 QStringList({"op: 0000000002|10,000|TOTAL|100,00||0,00|20,00|120,00|",
                              "op: ||PAGO|40,00||0,00|0,00|40,00|",
                              "op: ||EM PROCESSO|60,00||0,00|20,00|80,00|"}));
        QCOMPARE(r.grand.size(), size_t(3));
        QCOMPARE(show(r.grand.at(0), {1, 11, 36}), QStringLiteral("grand: Total Geral|TOTAL|120,00"));
        // As with the order cells, the label stands on the first grand row only.
        QCOMPARE(show(r.grand.at(2), {1, 11, 36}), QStringLiteral("grand: |EM PROCESSO|80,00"));
        // Only "Processo": one row.
        l.kinds = {false, false, true};
        QCOMPARE(run(q, l).rows.size(), size_t(1));
    }

    // The headings of both layouts.
    void header()
    {
        OpCostLayout l;
        l.query = query(Item, 7);
        l.kinds = {true, false, true};
        l.currency = {true, true, false};
        l.currencyNames = {QStringLiteral("REAL"), QStringLiteral("DOLAR"), QStringLiteral("UFIR")};
        OpCostRows rows(l);
        const std::vector<Row> h = rows.header();
        // The first heading line names the kind over three currency cells each: total from 11,
        // paid from 14, in process from 17. The paid kind and the third currency are off, so cells
        // 13 and 14 stay empty.
        QCOMPARE(show(h.at(0), {0, 1, 7, 8, 11, 12, 13, 14, 17}), QStringLiteral("header: Código|Código de Item/OP||Qtd.|Total|Total|||Processo"));
        // The second line names the currencies. Cell 2 reads as application because the grouping
        // is already by item.
        QCOMPARE(show(h.at(1), {2, 3, 4, 7, 10, 11, 12, 13, 17}),
                 QStringLiteral("header: Aplicação|Descrição|Ínicio|U/M|Saldo|REAL|DOLAR||REAL"));
        l.query = query(Family, 2, 3);
        l.components = true;
        l.componentNames = {QStringLiteral("MAT"), QStringLiteral("MOD")};
        const std::vector<Row> c = OpCostRows(l).header();
        QCOMPARE(show(c.at(0), {0, 1, 7, 11, 12, 13, 14, 15, 36}), QStringLiteral("header: Familía|Código de Item|U/M||MAT|MAT||MOD|Total"));
        // Cell 33 has its currency name although only two components were given names, so this
        // line does not depend on the component names.
        QCOMPARE(show(c.at(1), {0, 8, 12, 13, 14, 33, 36, 37, 38}), QStringLiteral("header: Aplicação|Fabricar|REAL|DOLAR||REAL|REAL|DOLAR|"));
        const std::vector<Row> t = OpCostRows::totalsHeader(c);
        // The heading for the totals is made from the component heading: the columns on the left
        // are blanked and the component names stay.
        QCOMPARE(show(t.at(0), {0, 7, 12}), QStringLiteral("header: ||MAT"));
    }

    // Nothing found: no rows, and a grand total of zeros also with averages.
    void empty()
    {
        OpCostQuery q = query();
        q.orderFrom = QStringLiteral("0000000100");
        OpCostLayout l;
        l.average = true;
        l.kinds = {true, true, true};
        const Run r = run(q, l);
        QVERIFY(r.rows.empty());
        // With no orders the quantities are zero too, so the averages divide by 1 and give 0,00
        // instead of failing.
        QCOMPARE(show(r.grand.at(0), {1, 11, 14, 17}), QStringLiteral("grand: Total Geral|0,00|0,00|0,00"));
    }

    // The order list with the family beside each order reads each family's description once:
    // no statement per order.
    void statementsPerRun()
    {
        // Twenty more orders, odd numbers for P1 and even ones for P2, so both families and items
        // recur many times.
        for (int i = 20; i < 40; ++i)
            kqtest::addOrder(*m_db, QStringLiteral("00000000") + QString::number(i), i % 2 ? QStringLiteral("P1") : QStringLiteral("P2"),
                             QStringLiteral("APL1"), QStringLiteral("20240101"), QStringLiteral("20240102"),
                             QStringLiteral("00000000"), QStringLiteral("1"), QStringLiteral("0"), "T_MAP_01=1");
        const Run r = run(query(Item, 2, 7));   // item, application, orders: the family beside
        // The 20 added orders plus the three of the fixture.
        QCOMPARE(int(std::count_if(r.rows.begin(), r.rows.end(), [](const Row &x) { return x.kind == RowKind::Order; })), 23);
        // Rows 0 and 1 are the item and application headings, so row 2 is the first order.
        QCOMPARE(r.rows.at(2).cells[2].text.trimmed(), QStringLiteral("FAM1"));
        QCOMPARE(r.rows.at(2).cells[3].text.trimmed(), QStringLiteral("MOVEIS"));
        // The count must not grow with the 23 orders. Item descriptions add nothing to it.
        QCOMPARE(r.statements, 1 + 2 + 2);   // the statement, two families, two applications
    }

    // A NULL cost reads as zero in the sums and in the difference.
    void nullCosts()
    {
        // Clears the paid amount of 40 in one component and the total of 20 in another.
        m_db->exec(QStringLiteral("UPDATE CSTACOPS SET ACOPS_VALOR_MAP_01 = NULL, ACOPS_TOT_MOD_01 = NULL "
                                  "WHERE ACOPS_NUM_OP = '0000000002'"));
        OpCostLayout l;
        l.kinds = {true, true, true};
        OpCostQuery q = query();
        q.orderTo = QStringLiteral("0000000002");
        // The total falls from 120 to 100 and paid from 40 to 0, so in process is 100 - 0 = 100. A
        // NULL that spread through the subtraction would spoil the last cell.
        QCOMPARE(show(run(q, l).rows.at(0), {11, 14, 17}), QStringLiteral("op: 100,00|0,00|100,00"));
    }

private:
    // Set only between init() and cleanup(); a test may use it without a check.
    std::unique_ptr<kqtest::TestDb> m_db;
};

// The moc output is included after this line because the Q_OBJECT class is declared in a .cpp file
// and not in a header.
QTEST_MAIN(TstOpCostSql)
#include "tst_opcostsql.moc"
