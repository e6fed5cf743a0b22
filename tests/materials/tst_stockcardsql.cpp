// kq-test: odbc
// The valued stock card's statements on the embedded store and the rows that its walk writes.
#include "materials/StockCardRows.h"
#include "materials/StockCardSql.h"
#include "platform/Database.h"
#include "services/Session.h"
#include "tests/materials/MaterialsFixture.h"
#include "tests/fixtures/ShowRows.h"

#include <QtTest>

using namespace materials;

namespace {

// Checks the SQL text, the bound values and the printed rows of the stock card against a small
// fixed set of movements. query() builds a wide filter that a test then narrows. run() sends it
// down the real path: opening balances first, then the card's statement, then the walk that turns
// records into rows. run() works on the session's database, so a test sets up a TestDb and its
// data before calling it. The statement tests and the heading test need no store.
StockCardQuery query(int grouping, int kind, bool sales = false, bool onlyMoved = true)
{
    StockCardQuery q;
    q.grouping = grouping;
    q.kind = kind;
    q.salesFamily = sales;
    q.onlyMoved = onlyMoved;
    q.company = QStringLiteral("01");
    q.unit = QStringLiteral("UNID01  ");
    q.itemFrom = kqtest::pad(QString(), 16);
    q.itemTo = QString(16, QLatin1Char('Z'));
    q.procedenciaFrom = QStringLiteral(" ");
    q.procedenciaTo = QStringLiteral("Z");
    q.familyFrom = kqtest::pad(QString(), 10);
    q.familyTo = QString(10, QLatin1Char('Z'));
    q.initialDate = QStringLiteral("01012024");
    q.finalDate = QStringLiteral("31122024");
    return q;
}

// The grand total is kept apart because it is asked for after the walk and is not among the rows.
struct Run
{
    std::vector<Row> rows;
    Row total;
    int statements = 0;
};

// Grouping and kind of the given layout are overwritten from the query, so that statement and rows
// agree; a test sets only the other layout fields.
Run run(const StockCardQuery &q, StockCardLayout layout = {})
{
    platform::Database &db = services::session().db();
    layout.grouping = q.grouping;
    layout.kind = q.kind;
    StockCardRows card(layout);
    // Taken before the opening balances are read, so that the difference covers their statement as
    // well as the card's.
    const quint64 before = db.statementCount();
    const OpeningBalances opening = readOpeningBalances(db, q);
    platform::Recordset rs = db.openRecordset(stockCardSql(q));
    StockCardReader reader(rs);
    QHash<QString, QString> described;
    // The walk pulls records through the first callback and asks the second for a group's
    // description. The angle brackets make a described text differ from its key, so FAM1 shows as
    // <FAM1> in the rows.
    walkStockCard(card, [&](StockCardRecord &r) { return reader.next(r); }, opening,
                  [&](const QString &key) { return described[key] = QStringLiteral("<") + trimRight(key) + QLatin1Char('>'); });
    Run out{card.rows, card.grandTotalRow(), int(db.statementCount() - before)};
    return out;
}

// The values bound to the card's statement for query(): company, unit, the item, procedência and
// family ranges and the filled dates, once more for the part of the unmoved items.
QVariantList cardValues(const QString &initial, const QString &final, bool unionPart)
{
    // The order is that of the marks in the statement; boundValues() relies on it when it looks
    // for the lower family bound at index 6.
    QVariantList part{QStringLiteral("01"),         QStringLiteral("UNID01  "), kqtest::pad(QString(), 16),
                      QString(16, QLatin1Char('Z')), QStringLiteral(" "),        QStringLiteral("Z"),
                      kqtest::pad(QString(), 10),   QString(10, QLatin1Char('Z'))};
    // The argument only tells whether the date is bound. Its value is fixed, so a test row has to
    // use 01012024 and 31122024 or leave the date empty. With both dates and the second part the
    // list holds (8 + 2) * 2 = 20 values.
    if (!initial.isEmpty())
        part << QStringLiteral("20240101");
    if (!final.isEmpty())
        part << QStringLiteral("20241231");
    return unionPart ? part + part : part;
}

// A row as "kind: cell|cell|..." over the given columns, texts right-trimmed.
const char *const Kinds[] = {"header", "heading", "item", "line", "period", "final", "group", "blank", "grand"};
QString show(const Row &r, std::initializer_list<int> cols)
{
    return kqtest::showRow(r, Kinds, cols);
}

QStringList showAll(const std::vector<Row> &rows, std::initializer_list<int> cols)
{
    return kqtest::showRows(rows, Kinds, cols);
}

} // namespace

class TstStockCardSql : public QObject
{
    Q_OBJECT

private slots:
    // The ends of the statement and its second part, as the window builds them, and the values
    // bound to it in the order of its parameters across the UNION.
    void texts_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("onlyMoved");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("unionPart");
        QTest::addColumn<QVariantList>("values");
        // The endings are compared with their exact blanks. Groupings 0 and 1 sort by columns 1
        // and 3 first, grouping 2 by column 1 alone; the kind then decides the rest: 7 by sign, 7
        // and 8 by document, 8 and 9 detailed.
        QTest::newRow("procedência, by sign") << 1 << 0 << true << "01012024" << "" << " ORDER BY  1, 3,  7 " << false
                                              << cardValues("01012024", "", false);
        QTest::newRow("no grouping, detailed") << 2 << 2 << false << "" << "31122024" << " ORDER BY   1,  8, 9 " << true
                                               << cardValues("", "31122024", true);
        QTest::newRow("family, by document") << 0 << 1 << false << "01012024" << "31122024" << " ORDER BY  1, 3,   7, 8 "
                                             << true << cardValues("01012024", "31122024", true);
        QTest::newRow("procedência, by document") << 1 << 1 << true << "" << "" << " ORDER BY  1, 3,  7, 8 " << false
                                                  << cardValues("", "", false);
        // Unmoved items are asked for, yet no second part is expected: without a date limit there
        // is no period for an item to be unmoved in.
        QTest::newRow("no dates, unmoved asked") << 2 << 0 << false << "" << "" << " ORDER BY   1,  7 " << false
                                                 << cardValues("", "", false);
    }
    void texts()
    {
        QFETCH(int, grouping);
        QFETCH(int, kind);
        QFETCH(bool, onlyMoved);
        QFETCH(QString, initial);
        QFETCH(QString, final);
        QFETCH(QString, ending);
        QFETCH(bool, unionPart);
        QFETCH(QVariantList, values);
        StockCardQuery q = query(grouping, kind, false, onlyMoved);
        q.initialDate = initial;
        q.finalDate = final;
        const platform::Statement st = stockCardSql(q);
        const QString &sql = st.sql;
        QVERIFY2(sql.endsWith(ending), qPrintable(sql.right(40)));
        QCOMPARE(st.values, values);
        // One value for each mark, counted over both parts; a date condition added to one part
        // without its value would show here.
        QCOMPARE(sql.count(QLatin1Char('?')), st.values.size());
        QCOMPARE(sql.contains(QStringLiteral(" UNION ALL SELECT ")), unionPart);
        QCOMPARE(sql.contains(QStringLiteral("ATRNS_DATA >= ?")), !initial.isEmpty());
        QCOMPARE(sql.contains(QStringLiteral("ATRNS_DATA <= ?")), !final.isEmpty());
        // By sign and by document the values are summed over the movements; the detailed card
        // takes them from each movement as they are. The blanks inside the texts count in both
        // searches.
        QVERIFY(sql.contains(QStringLiteral(" SUM(COALESCE(ATRNS_VALOR_MAP_02,0)+      COALESCE(ATRNS_VALOR_MOD_02,0)+ ")) == (kind != 2));
        QVERIFY(sql.contains(QStringLiteral("    (COALESCE(ATRNS_VALOR_MAP_01,0)+     COALESCE(ATRNS_VALOR_MOD_01,0)+")) == (kind == 2));
        QVERIFY(sql.contains(QStringLiteral("     COALESCE(ATRNS_VALOR_DBD_03,0)) AS TOTAL3 ")));
    }

    // Typed values arrive padded and with their apostrophes blanked; a quote that is still there
    // is a bound value, never part of the text.
    void boundValues()
    {
        kqtest::TestDb db;
        kqtest::addMaterialsData(db);
        kqtest::addMaterialsMovements(db);
        StockCardQuery q = query(2, 0);
        // The apostrophe sorts before the letters, so FAM1 and FAM2 still lie above this bound and
        // both items stay in the result counted below.
        q.familyFrom = QStringLiteral("F'M1      ");
        const platform::Statement st = stockCardSql(q);
        QVERIFY(st.sql.contains(QStringLiteral("AITCD_COMMC_CODE >= ?")));
        QVERIFY(!st.sql.contains(QStringLiteral("F'M1")));
        QCOMPARE(st.values.at(6), QVariant(QStringLiteral("F'M1      ")));
        QCOMPARE(run(q).rows.size(), size_t(11));   // A1 and B1 (five rows each and a blank row)
    }

    // The opening balances' statement: the movements before the initial date, none without one.
    void openingStatement_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("values");
        // The limit is strictly below the initial date, since a movement on that day already
        // belongs to the period. Movements with a blank sign are left out. Neither procedência nor
        // family is among the five values, so the opening is narrowed by item range alone.
        QTest::newRow("initial date") << "01012024"
                                      << " WHERE ATRNS_EMPRESA = ? AND ATRNS_UNIDADE = ? AND ATRNS_COD_ITEM >= ? AND ATRNS_COD_ITEM <= ?"
                                         " AND ATRNS_SINAL    <> ' ' AND ATRNS_DATA     < ?  GROUP BY ATRNS_COD_ITEM,"
                                      << QVariantList{QStringLiteral("01"), QStringLiteral("UNID01  "), kqtest::pad(QString(), 16),
                                                      QString(16, QLatin1Char('Z')), QStringLiteral("20240101")};
        // A date field left blank arrives as eight blanks, not as an empty text, and has to count
        // as no date.
        QTest::newRow("blank initial date") << "        " << QString() << QVariantList();
    }
    void openingStatement()
    {
        QFETCH(QString, initial);
        QFETCH(QString, where);
        QFETCH(QVariantList, values);
        StockCardQuery q = query(2, 0);
        q.initialDate = initial;
        const platform::Statement st = openingBalancesSql(q);
        // An empty search text is found in any string, so for the blank date this line proves
        // nothing and the comparison of the two isEmpty() results does the work.
        QVERIFY2(st.sql.contains(where), qPrintable(st.sql));
        QCOMPARE(st.sql.isEmpty(), where.isEmpty());
        QCOMPARE(st.values, values);
    }

    // Every variant of the statement runs on the store: which items and how many lines.
    void variants_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("onlyMoved");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QStringList>("items");   // item code and its number of lines
        // Materials family: A1 (2 lines), B1 (2 lines by sign and detailed, 1 by document).
        for (int g = 0; g < 3; ++g) {
            // The grouping number leads each name to tell the three rounds apart; the expected
            // items are the same in each, as grouping changes the order and the extra rows but not
            // the selection.
            const QString gname = QString::number(g);
            QTest::newRow(qPrintable(gname + QStringLiteral(" by sign"))) << g << 0 << false << true << "01012024"
                                                                         << QStringList{"A1:2", "B1:2"};
            // The two movements of A1 are of different document types and stay two lines, while
            // those of B1 share one type and merge.
            QTest::newRow(qPrintable(gname + QStringLiteral(" by document"))) << g << 1 << false << true << "01012024"
                                                                             << QStringList{"A1:2", "B1:1"};
            QTest::newRow(qPrintable(gname + QStringLiteral(" detailed"))) << g << 2 << false << true << "01012024"
                                                                          << QStringList{"A1:2", "B1:2"};
            // A2 moved only before 2024, so it brings an item row without lines.
            QTest::newRow(qPrintable(gname + QStringLiteral(" with unmoved"))) << g << 0 << false << false << "01012024"
                                                                              << QStringList{"A1:2", "A2:0", "B1:2"};
            QTest::newRow(qPrintable(gname + QStringLiteral(" detailed with unmoved"))) << g << 2 << false << false << "01012024"
                                                                                       << QStringList{"A1:2", "A2:0", "B1:2"};
            QTest::newRow(qPrintable(gname + QStringLiteral(" by document with unmoved"))) << g << 1 << false << false << "01012024"
                                                                                          << QStringList{"A1:2", "A2:0", "B1:1"};
            // Sales family: B1 has none and is left out of both parts.
            QTest::newRow(qPrintable(gname + QStringLiteral(" sales, unmoved"))) << g << 0 << true << false << "01012024"
                                                                                << QStringList{"A1:2", "A2:0"};
            QTest::newRow(qPrintable(gname + QStringLiteral(" sales, detailed"))) << g << 2 << true << true << "01012024"
                                                                                 << QStringList{"A1:2"};
        }
        // Only the final date: A2 moved on or before it and is in the period.
        QTest::newRow("final date only") << 2 << 0 << false << false << "" << QStringList{"A1:2", "A2:1", "B1:2"};
        // Without an initial date the movements of 2023 join those of 2024. The detailed card
        // shows the four of A1 one by one; by sign the two entries make one line and the two exits
        // another, hence 2 in the row above.
        QTest::newRow("final date only, detailed") << 2 << 2 << false << false << "" << QStringList{"A1:4", "A2:1", "B1:2"};
    }
    void variants()
    {
        QFETCH(int, grouping);
        QFETCH(int, kind);
        QFETCH(bool, sales);
        QFETCH(bool, onlyMoved);
        QFETCH(QString, initial);
        QFETCH(QStringList, items);
        kqtest::TestDb db;
        kqtest::addMaterialsData(db);
        kqtest::addMaterialsMovements(db);
        StockCardQuery q = query(grouping, kind, sales, onlyMoved);
        q.initialDate = initial;
        const Run r = run(q);
        QStringList seen;
        QString item;
        int lines = 0;
        // An item's lines follow its item row, so its count is complete only when the next item
        // row arrives. The empty start value keeps the first item row from writing a count for
        // nothing.
        for (const Row &row : r.rows) {
            if (row.kind == RowKind::Item) {
                if (!item.isEmpty())
                    seen << item + QLatin1Char(':') + QString::number(lines);
                item = trimRight(row.cells[0].text);
                lines = 0;
            } else if (row.kind == RowKind::Line) {
                ++lines;
            }
        }
        // No item row follows the last item, so its count is added here.
        seen << item + QLatin1Char(':') + QString::number(lines);
        seen.sort();   // grouped by procedência, A2 (C) comes first
        QCOMPARE(seen, items);
        // Items without lines count too: A1:2, A2:0 and B1:2 make 3.
        QCOMPARE(r.total.cells[6].text, QString::number(items.size()));
    }

    // The reference example: opening 100 in, -40 out, 600; an entry of 10 for 120 and an exit of
    // -5 for -60 in the period; plain totals and averages.
    void workedExample_data()
    {
        QTest::addColumn<bool>("average");
        QTest::addColumn<QStringList>("expected");
        // Balances run on from the opening: 60 + 10 = 70 and 600 + 120 = 720, then 70 - 5 = 65 and
        // 720 - 60 = 660. The final row repeats the period's quantities, 10 - 5 = 5, and only its
        // last cell carries the running value 660.
        QTest::newRow("totals") << false << QStringList{
            "item: 100,000|-40,000|60,000|600,00|600,00", "line: 10,000|0,000|70,000|120,00|720,00",
            "line: 0,000|-5,000|65,000|-60,00|660,00", "period: 10,000|-5,000|5,000|60,00|60,00",
            "final: 10,000|-5,000|5,000|60,00|660,00"};
        // Only the value cell changes, to value divided by quantity: 600 / 60 = 10 for the
        // opening, 120 / 10 = 12 and -60 / -5 = 12 for the lines, 60 / 5 = 12 for the period. The
        // balance stays a total.
        QTest::newRow("Custo Médio") << true << QStringList{
            "item: 100,000|-40,000|60,000|10,00|600,00", "line: 10,000|0,000|70,000|12,00|720,00",
            "line: 0,000|-5,000|65,000|12,00|660,00", "period: 10,000|-5,000|5,000|12,00|60,00",
            "final: 10,000|-5,000|5,000|12,00|660,00"};
    }
    void workedExample()
    {
        QFETCH(bool, average);
        QFETCH(QStringList, expected);
        kqtest::TestDb db;
        kqtest::addMaterialsData(db);
        kqtest::addMaterialsMovements(db);
        StockCardQuery q = query(2, 0);
        // The lower bound stays blank, so the range ends at A1 and leaves the other items out.
        q.itemTo = kqtest::pad(QStringLiteral("A1"), 16);
        StockCardLayout layout;
        layout.average = average;
        const Run r = run(q, layout);
        QCOMPARE(showAll(r.rows, {6, 7, 8, 9, 12}), expected);
        QCOMPARE(show(r.total, {1, 2, 6, 9, 12}), QStringLiteral("grand: Total Geral|Nº de Itens|1|%1|660,00")
                                                      .arg(average ? QStringLiteral("12,00") : QStringLiteral("60,00")));
        // Currencies not chosen stay empty; the item row is grey, the item totals button-face.
        QVERIFY(r.rows[0].cells[10].text.isEmpty() && r.rows[0].cells[10].fit.isEmpty());
        QCOMPARE(r.rows[0].background, lightGrey());
        QCOMPARE(r.rows[3].background, buttonFace());
        QCOMPARE(r.rows[3].cells[2].text, QStringLiteral("Total Período"));
        QCOMPARE(r.rows[4].cells[2].text, QStringLiteral("Saldo Final"));
        // In a totals row the fit text is the shown text with three more digits, 60,00 giving
        // 60,00999; in an ordinary line it is the shown text itself.
        QCOMPARE(r.rows[3].cells[9].fit, r.rows[3].cells[9].text + QStringLiteral("999"));
        QCOMPARE(r.rows[1].cells[9].fit, r.rows[1].cells[9].text);
        // Two statements: the opening balances and the card.
        QCOMPARE(r.statements, 2);
    }

    // Component cells, currency 2 alone, and no initial date (no opening statement).
    void componentsAndCurrencies()
    {
        kqtest::TestDb db;
        kqtest::addMaterialsData(db);
        kqtest::addMaterialsMovements(db);
        StockCardQuery q = query(2, 2);
        q.itemTo = kqtest::pad(QStringLiteral("A1"), 16);
        // With no initial date the opening query is skipped, which the count of one statement
        // confirms, and the movements of 2023 turn into lines instead of an opening balance.
        q.initialDate.clear();
        StockCardLayout layout;
        layout.components = true;
        // With components each one takes three cells from cell 9 on, one per currency, and the
        // balances start at cell 33. Currency 2 is thus cell 9 + 1 = 10 for the first component, 9
        // + 3 + 1 = 13 for the second and 33 + 1 = 34 for the balance.
        layout.currency = {{false, true, false}};
        const Run r = run(q, layout);
        QCOMPARE(r.statements, 1);
        // Item row: zero opening; lines of 2023 and 2024 in date order (cells MAP 2, MOD 2, balance 2).
        QCOMPARE(showAll(r.rows, {3, 6, 8, 10, 13, 34}),
                 (QStringList{"item: F|0,000|0,000|0,00|0,00|0,00", "line: 05/01/2023|100,000|100,000|0,00|0,00|0,00",
                              "line: 01/06/2023|0,000|60,000|0,00|0,00|0,00", "line: 10/01/2024|10,000|70,000|30,00|0,00|30,00",
                              "line: 20/01/2024|0,000|65,000|-15,00|0,00|15,00", "period: |110,000|65,000|15,00|0,00|15,00",
                              "final: |110,000|65,000|15,00|0,00|15,00"}));
        for (int c : {9, 11, 12, 33, 35})
            QVERIFY(r.rows[1].cells[size_t(c)].text.isEmpty());
        // These texts keep the padding of their columns, so they are compared at full width and
        // not trimmed.
        QCOMPARE(r.rows[1].cells[2].text, kqtest::pad(QString(), 15));
        QCOMPARE(r.rows[2].cells[2].text, kqtest::pad(QStringLiteral("MANUT"), 15));
        QCOMPARE(r.rows[2].cells[5].text, kqtest::pad(QStringLiteral("2"), 10));
    }

    // An item that moved only before the period: its item row, no lines, no "Total Período", and
    // a "Saldo Final" with zero quantities and its opening value; it counts as an item.
    void unmovedItem()
    {
        kqtest::TestDb db;
        kqtest::addMaterialsData(db);
        kqtest::addMaterialsMovements(db);
        // The last argument asks for unmoved items; with the default the statement would leave A2
        // out and there would be no rows to look at.
        StockCardQuery q = query(2, 0, false, false);
        q.itemFrom = kqtest::pad(QStringLiteral("A2"), 16);
        q.itemTo = kqtest::pad(QStringLiteral("A2"), 16);
        const Run r = run(q);
        QCOMPARE(showAll(r.rows, {0, 2, 6, 7, 8, 9, 12}),
                 (QStringList{"item: A2|FAM1|5,000|0,000|5,000|50,00|50,00", "final: A2|Saldo Final|0,000|0,000|0,000|0,00|50,00"}));
        QCOMPARE(show(r.total, {6, 9, 12}), QStringLiteral("grand: 1|0,00|50,00"));
    }

    // By document type: the entry and the exit of one type make one line.
    void byDocument()
    {
        kqtest::TestDb db;
        kqtest::addMaterialsData(db);
        kqtest::addMaterialsMovements(db);
        // The two movements of B1, 2 for 10,00 and -1 for -5,00, end in one NF line: 2 in, -1 out,
        // a balance of 1 and a value of 10 - 5 = 5.
        StockCardQuery q = query(2, 1);
        q.itemFrom = kqtest::pad(QStringLiteral("B1"), 16);
        const Run r = run(q);
        QCOMPARE(showAll(r.rows, {4, 6, 7, 8, 9, 12}),
                 (QStringList{"item: AT|0,000|0,000|0,000|0,00|0,00", "line: NF|2,000|-1,000|1,000|5,00|5,00",
                              "period: |2,000|-1,000|1,000|5,00|5,00", "final: |2,000|-1,000|1,000|5,00|5,00"}));
    }

    // Grouped by family of materials: heading, items separated by a blank row, subtotal; the
    // next group's heading follows directly.
    void grouped()
    {
        kqtest::TestDb db;
        kqtest::addMaterialsData(db);
        kqtest::addMaterialsMovements(db);
        StockCardQuery q = query(0, 0, false, false);
        const Run r = run(q);
        // The blank row stands between two items of one group, not before a subtotal or a heading.
        // The subtotal of FAM1 adds the period values 60 + 0 and the final values 660 + 50 = 710,
        // and counts A2 although it did not move.
        QCOMPARE(showAll(r.rows, {0, 1, 2, 6, 9, 12}),
                 (QStringList{"heading: FAM1|<FAM1>||||", "item: A1|PARAFUSO M6|FAM1|100,000|600,00|600,00",
                              "line: |||10,000|120,00|720,00", "line: |||0,000|-60,00|660,00",
                              "period: A1||Total Período|10,000|60,00|60,00", "final: A1||Saldo Final|10,000|60,00|660,00",
                              "blank: |||||", "item: A2|PARAFUSO M8|FAM1|5,000|50,00|50,00",
                              "final: A2||Saldo Final|0,000|0,00|50,00", "group: FAM1|<FAM1>|Nº de Itens|2|60,00|710,00",
                              "heading: FAM2|<FAM2>||||", "item: B1|PORCA M6|FAM2|0,000|0,00|0,00",
                              "line: |||2,000|10,00|10,00", "line: |||0,000|-5,00|5,00",
                              "period: B1||Total Período|2,000|5,00|5,00", "final: B1||Saldo Final|2,000|5,00|5,00",
                              "group: FAM2|<FAM2>|Nº de Itens|1|5,00|5,00"}));
        // Row 9 is the subtotal of FAM1, counted from the heading at 0. The description, the item
        // count and both value cells are checked for weight, with an unused quantity cell as the
        // contrast.
        QVERIFY(r.rows[9].cells[0].bold && r.rows[9].cells[6].bold && r.rows[9].cells[12].bold);
        QVERIFY(!r.rows[9].cells[7].bold);
        QCOMPARE(r.rows[9].cells[0].fit, QStringLiteral("FAM1     "));
        // The grand total adds the subtotals of both groups: 2 + 1 items, 60 + 5 and 710 + 5.
        QCOMPARE(show(r.total, {6, 9, 12}), QStringLiteral("grand: 3|65,00|715,00"));
        // One description per group, one statement each would be the window's.
    }

    // A NULL quantity or value reads as zero (a total over a NULL component is NULL too).
    void nullsReadAsZero()
    {
        kqtest::TestDb db;
        kqtest::addMaterialsData(db);
        // The sole movement in the store, so the row's zeros can come from nothing else. The NULL
        // component must not wipe out the total of currency 1, and the 4 in currency 2 must come
        // through beside it.
        kqtest::addMovement(db, QStringLiteral("B1"), QStringLiteral("NF"), QStringLiteral("20"), QStringLiteral("20240105"),
                            QStringLiteral("NULL"), QStringLiteral("MAP_01=NULL,MAP_02=4"), QStringLiteral("+"));
        StockCardQuery q = query(2, 2);
        StockCardLayout layout;
        layout.currency = {{true, true, false}};
        const Run r = run(q, layout);
        QCOMPARE(showAll(r.rows, {6, 8, 9, 10, 12, 13}),
                 (QStringList{"item: 0,000|0,000|0,00|0,00|0,00|0,00", "line: 0,000|0,000|0,00|4,00|0,00|4,00",
                              "period: 0,000|0,000|0,00|4,00|0,00|4,00", "final: 0,000|0,000|0,00|4,00|0,00|4,00"}));
    }

    void emptyResult()
    {
        kqtest::TestDb db;
        kqtest::addMaterialsData(db);
        StockCardQuery q = query(0, 2);
        const Run r = run(q);
        // Even without records the walk leaves one blank row, and the grand total still prints its
        // zeros.
        QCOMPARE(r.rows.size(), size_t(1));
        QCOMPARE(r.rows[0].kind, RowKind::Blank);
        QCOMPARE(show(r.total, {1, 6, 9, 12}), QStringLiteral("grand: Total Geral|0|0,00|0,00"));
    }

    // The heading rows of each kind and layout.
    void header()
    {
        StockCardLayout l;
        l.kind = 2;
        l.grouping = 0;
        l.average = true;
        // Currencies 1 and 3 are chosen, so cell 10, the place of currency 2, has to stay empty in
        // both heading rows.
        l.currency = {{true, false, true}};
        l.currencyNames = {QStringLiteral("REAL"), QStringLiteral("DOLAR"), QStringLiteral("UFIR")};
        std::vector<Row> h = StockCardRows(l).header();
        QCOMPARE(showAll(h, {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 14}),
                 (QStringList{"header: Código|Família/Código de Item|Família|Proc.|Status|U/M|Qtd.|Valor||Valor|Saldo|Saldo",
                              "header: ||Aplicação|Data|Doc.|Número|Entrada|Unit. em REAL||Unit. em UFIR|REAL|UFIR"}));
        // The same layout goes on with its grouping and currencies. Leaving the detailed kind
        // empties the movement headings of the second row, and leaving the average turns "Unit.
        // em" into "Total em".
        l.kind = 0;
        l.average = false;
        l.components = true;
        l.componentNames = {QStringLiteral("MAT"), QStringLiteral("MOD")};
        h = StockCardRows(l).header();
        // Two component names are given but the card has room for more. Cell 15 belongs to the
        // third component, in currency 1: its name is empty while its currency heading is still
        // written. Cell 34 is the balance of currency 2, which is not chosen.
        QCOMPARE(showAll(h, {1, 2, 4, 9, 11, 12, 15, 33, 34}),
                 (QStringList{"header: Família/Código de Item|Família|Status|MAT|MAT|MOD||Saldo|",
                              "header: |||Total em REAL|Total em UFIR|Total em REAL|Total em REAL|REAL|"}));
        // The heading over the totals comes from the finished heading rows: the item column is
        // emptied and the value columns keep their names.
        const std::vector<Row> t = StockCardRows::totalsHeader(h);
        QVERIFY(t[0].cells[1].text.isEmpty());
        QCOMPARE(t[0].cells[9].text, QStringLiteral("MAT"));
    }
};

// The macro supplies main() and runs each slot, once for every row of its _data function where it
// has one. The class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TstStockCardSql)
#include "tst_stockcardsql.moc"
