// kq-test: odbc
// The stock movement statement on the embedded store and the rows that its walk writes.
#include "materials/MovementRows.h"
#include "materials/MovementSql.h"
#include "platform/Database.h"
#include "services/Session.h"
#include "tests/fixtures/ShowRows.h"
#include "tests/materials/MovementFixture.h"

#include <QtTest>

using namespace materials;

namespace {

// Gives a query whose ranges are open at both ends, so a test narrows only the fields it is about.
// Fields not set here, such as stock, entries and exits, keep the defaults of MovementQuery. The
// defaults of this function ask for a summary without sub-keys over sales = false.
MovementQuery query(int resumo, int ordD = 0, int ordDD = 0, bool detailed = false, bool sales = false)
{
    MovementQuery q;
    q.resumo = resumo;
    q.ordD = ordD;
    q.ordDD = ordDD;
    q.detailed = detailed;
    q.salesFamily = sales;
    q.company = QStringLiteral("01");
    q.unit = QStringLiteral("UNID01  ");
    // Fills both ends to the full column width, blanks below and Z above. The widths must stay
    // equal to those in openValues(), which texts() compares value by value.
    auto open = [](QString &from, QString &to, int width) {
        from = QString(width, QLatin1Char(' '));
        to = QString(width, QLatin1Char('Z'));
    };
    open(q.itemFrom, q.itemTo, 16);
    open(q.applicationFrom, q.applicationTo, 15);
    open(q.documentFrom, q.documentTo, 5);
    open(q.procedenciaFrom, q.procedenciaTo, 1);
    open(q.familyFrom, q.familyTo, 10);
    open(q.statusFrom, q.statusTo, 2);
    open(q.accountFrom, q.accountTo, 11);
    open(q.destinationFrom, q.destinationTo, 2);
    // Dates go in as day, month, year, the form the window's boxes use, and are bound as year,
    // month, day: 31122024 becomes 20241231.
    q.initialDate = QStringLiteral("01012024");
    q.finalDate = QStringLiteral("31122024");
    return q;
}

// What one walk leaves behind. The grand total is held apart because the walk does not put it
// among the rows.
struct Run
{
    std::vector<Row> rows;
    Row total;
    QStringList described;   // "kind:key" per description asked
};

// Takes a layout through the whole chain: the statement is built and opened, the reader turns the
// recordset into records, and the walk feeds them to MovementRows, which writes the rows. The
// database comes from the session, so initTestCase() must have run first.
Run run(const MovementLayout &layout)
{
    platform::Database &db = services::session().db();
    MovementRows out(layout);
    platform::Recordset rs = db.openRecordset(movementSql(layout.query));
    // The reader gets the same query that built the statement, since the selected columns differ
    // with the shape and the keys; a different query here would read columns that the statement
    // does not have.
    MovementReader reader(rs, layout.query, layout.components);
    Run r;
    // The first callback hands over records until the reader has no more. The second stands in for
    // the description lookup: it logs the kind and key asked for and returns the key in angle
    // brackets, so an expected row such as "<MANUT>" shows which key was described and where it
    // landed.
    walkMovements(out, [&](MovementRecord &rec) { return reader.next(rec); }, [&](MovementKey k, const QString &key) {
        r.described << QString::number(int(k)) + QLatin1Char(':') + services::trimRight(key);
        return QStringLiteral("<") + services::trimRight(key) + QLatin1Char('>');
    });
    // Read only after the walk, when the last key's subtotal has been written and the totals are
    // complete.
    r.rows = out.rows;
    r.total = out.grandTotalRow();
    return r;
}

// Runs a query with a plain layout: the three currency names are set and the remaining options
// keep the defaults of MovementLayout.
Run run(const MovementQuery &q)
{
    MovementLayout l;
    l.query = q;
    l.currencyNames = {QStringLiteral("REAL"), QStringLiteral("DOLAR"), QStringLiteral("UFIR")};
    return run(l);
}

// The values bound by query(): company and unit, the item, application and document ranges,
// the two dates, then the procedência, family, status, account and destination ranges.
QVariantList openValues(bool initialDate = true)
{
    // Gives the two ends of one range as neighbouring values, in the order in which the statement
    // binds them.
    auto open = [](int width) { return QVariantList{QString(width, QLatin1Char(' ')), QString(width, QLatin1Char('Z'))}; };
    QVariantList v{QStringLiteral("01"), QStringLiteral("UNID01  ")};
    v += open(16);
    v += open(15);
    v += open(5);
    // A blank initial date takes no place in the list, so the later values move up by one: 20
    // values with the date, 19 without it.
    if (initialDate)
        v << QStringLiteral("20240101");
    v << QStringLiteral("20241231");
    // Widths of the procedência, family, status, account and destination ranges, in binding order.
    for (int width : {1, 10, 2, 11, 2})
        v += open(width);
    return v;
}

// The word put before each row, as in "sub: A1|PARAFUSO M6". The expected lists spell these words,
// so a new row kind needs its name here in the right place.
const char *const Kinds[] = {"header", "heading", "item", "line", "period", "final", "sub", "blank", "grand"};
QStringList showAll(const std::vector<Row> &rows, std::initializer_list<int> cols)
{
    return kqtest::showRows(rows, Kinds, cols);
}

// The keys that the window's checks let through together.
bool allowed(int resumo, int ordD, int ordDD)
{
    // Gives, for each sub-key number, the main key that groups by the same column; 0 means no
    // sub-key and maps to -1, which equals no main key. Sub-key 6 is the item, as is main key 8,
    // so allowed(8, 6, 0) is false. Main keys 1, 3 and 5 have no sub-key twin.
    static const int subAsResumo[7] = {-1, 0, 2, 4, 6, 7, 8};
    if (ordD == 0 && ordDD > 0)
        return false;
    if (subAsResumo[ordD] == resumo || subAsResumo[ordDD] == resumo)
        return false;
    // Two sub-keys must differ, but two zeros are fine: they mean a plain run by the main key.
    return ordDD == 0 || ordDD != ordD;
}

} // namespace

// Checks the statement at two levels. texts() and valuesAndSigns() look only at the text and bound
// values that movementSql() gives; the other tests send the statement to the store through run()
// and compare the finished rows. All share one database, filled once and only read afterwards, so
// their order does not matter.
class TstMovementSql : public QObject
{
    Q_OBJECT

private slots:
    // Called by Qt Test once, before the other slots. The database must exist before the movement
    // data is added to it.
    void initTestCase()
    {
        m_db = std::make_unique<kqtest::TestDb>();
        kqtest::addMovementData(*m_db);
    }

    // Pieces of the statement as the window builds them, and the values bound to it in the order
    // of its parameters (the keys change the text only).
    void texts_data()
    {
        QTest::addColumn<int>("resumo");
        QTest::addColumn<int>("ordD");
        QTest::addColumn<int>("ordDD");
        QTest::addColumn<bool>("detailed");
        QTest::addColumn<int>("stock");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QVariantList>("values");
        // Pieces are matched character by character, blanks included, so a change of spacing in
        // the statement fails here even though the store would not care. Stock is 0 for available,
        // 1 for blocked and 2 for all.
        QTest::newRow("summary, no sub-key") << 0 << 0 << 0 << false << 2
                                            << "SELECT   ENGAITCD.AITCD_COMMC_CODE  AS PARAM, ATRNS_SINAL             AS SINAL, "
                                               " SUM(ATRNS_QTD_ESTOQUE)  AS QTD_ESTQ,"
                                            << openValues();
        // The sign is part of the grouping, so a key with both entries and exits comes back as two
        // rows, which the walk then merges into one line.
        QTest::newRow("summary group by") << 0 << 0 << 0 << false << 2
                                          << " GROUP BY  ENGAITCD.AITCD_COMMC_CODE  ,  ATRNS_SINAL  ORDER BY   ENGAITCD.AITCD_COMMC_CODE"
                                             "  ,  ATRNS_SINAL "
                                          << openValues();
        // Description and unit join the GROUP BY because standard SQL wants selected columns that
        // are not aggregated to be grouped; the item code alone is enough for the order.
        QTest::newRow("item sub-key") << 2 << 6 << 0 << false << 2
                                      << " GROUP BY  ADMATRNS.ATRNS_DATA  ,  ENGAITCD.AITCD_COD_ITEM  , ENGAITCD.AITCD_DESCRICAO, "
                                         "  ENGAITCD.AITCD_UNID_MEDIDA ,  ATRNS_SINAL  ORDER BY   ADMATRNS.ATRNS_DATA  ,  "
                                         "ENGAITCD.AITCD_COD_ITEM  ,  ATRNS_SINAL "
                                      << openValues();
        QTest::newRow("both sub-keys") << 4 << 4 << 5 << false << 2
                                       << "AS PARAM,  ADMATRNS.ATRNS_APLICACAO  AS PARAM2,  ADMATRNS.ATRNS_DOCUMENTO  AS PARAM3, ATRNS_SINAL"
                                       << openValues();
        QTest::newRow("detailed by item") << 8 << 0 << 0 << true << 2
                                          << "SELECT   ENGAITCD.AITCD_COD_ITEM  AS PARAM, ENGAITCD.AITCD_DESCRICAO   AS DESCITEM,"
                                          << openValues();
        QTest::newRow("detailed companions") << 5 << 0 << 0 << true << 2
                                             << "  ADMATRNS.ATRNS_APLICACAO         AS COL7,  CSTADCIT.ADCIT_CONTA_ESTQ         AS COL8,"
                                             << openValues();
        // The main key is already the date, so ATRNS_DATA is not repeated before the hour. The
        // next row, keyed by document kind, does get it.
        QTest::newRow("detailed order by a date key") << 2 << 3 << 0 << true << 2
                                                      << " ORDER BY   ADMATRNS.ATRNS_DATA  ,  CSTADCIT.ADCIT_CONTA_ESTQ  , ATRNS_HORA, ATRNS_SINAL "
                                                      << openValues();
        QTest::newRow("detailed order by") << 7 << 0 << 0 << true << 2 << ", ATRNS_DATA, ATRNS_HORA, ATRNS_SINAL " << openValues();
        // The blocked condition is a literal in the text and binds nothing, which is why the
        // expected values are the same as without it.
        QTest::newRow("blocked") << 8 << 0 << 0 << false << 1
                                 << "  AND  GRLALOCA.ALOCA_LOCALIZACAO = ADMATRNS.ATRNS_LOCALIZACAO  AND  ALOCA_BLOQUEADO = 'S' "
                                 << openValues();
        QTest::newRow("available from") << 8 << 0 << 0 << false << 0 << " FROM ADMATRNS, ENGAITDT, ENGAITCD, GRLALOCA, CSTADCIT "
                                        << openValues();
        QTest::newRow("company, unit and item range")
            << 8 << 0 << 0 << false << 2
            << " WHERE ADMATRNS.ATRNS_EMPRESA    = ?   AND  ADMATRNS.ATRNS_UNIDADE    = ?   AND  ADMATRNS.ATRNS_COD_ITEM >= ?"
               " AND ADMATRNS.ATRNS_COD_ITEM <= ?  AND  ADMATRNS.ATRNS_APLICACAO >= ?"
            << openValues();
        // With both entries and exits wanted, the sign condition only drops movements whose sign
        // is blank.
        QTest::newRow("dates") << 8 << 0 << 0 << false << 2
                               << "  AND  ADMATRNS.ATRNS_DATA  >= ?   AND  ADMATRNS.ATRNS_DATA  <= ?   AND  "
                                  "ADMATRNS.ATRNS_SINAL      <> ' ' "
                               << openValues();
    }
    void texts()
    {
        QFETCH(int, resumo);
        QFETCH(int, ordD);
        QFETCH(int, ordDD);
        QFETCH(bool, detailed);
        QFETCH(int, stock);
        QFETCH(QString, piece);
        QFETCH(QVariantList, values);
        MovementQuery q = query(resumo, ordD, ordDD, detailed);
        q.stock = stock;
        const platform::Statement st = movementSql(q);
        const QString &sql = st.sql;
        QVERIFY2(sql.contains(piece), qPrintable(sql));
        QCOMPARE(st.values, values);
        // Each placeholder must have its value; one too many or too few would shift every later
        // value to the wrong condition.
        QCOMPARE(sql.count(QLatin1Char('?')), st.values.size());
        // The location table is joined only when stock is split into available and blocked.
        QCOMPARE(sql.contains(QLatin1String("GRLALOCA")), stock != MovementQuery::AllStock);
        // Only the summary names its sub-keys as PARAM2 and PARAM3; the detailed shape uses them
        // for ordering alone.
        QCOMPARE(sql.contains(QLatin1String("PARAM2")), !detailed && ordD > 0);
        // By item, PARAM is already the item code, so the detailed shape adds CODITEM only for the
        // other main keys.
        QCOMPARE(sql.contains(QLatin1String("CODITEM")), detailed && resumo != 8);
    }

    // Typed values are bound as typed, never inside the text; a blank date is no bound; the
    // document kinds choose the sign.
    void valuesAndSigns()
    {
        MovementQuery q = query(8);
        q.itemFrom = QStringLiteral("O'BRIEN");
        q.initialDate.clear();
        q.exits = false;
        const platform::Statement st = movementSql(q);
        QVERIFY(!st.sql.contains(QLatin1String("BRIEN")));
        QVariantList expected = openValues(false);
        // Places 0 and 1 are company and unit, so the start of the item range is at 2. The
        // expected value is not padded: the statement binds what the query holds.
        expected[2] = QStringLiteral("O'BRIEN");
        QCOMPARE(st.values, expected);
        QVERIFY(!st.sql.contains(QLatin1String("ATRNS_DATA  >=")));
        QVERIFY(st.sql.contains(QLatin1String("  AND  ADMATRNS.ATRNS_SINAL    = '+' ")));
        // Exits come back on before entries go off, so exactly one of the two signs is wanted at
        // each check.
        q.exits = true;
        q.entries = false;
        QVERIFY(movementSql(q).sql.contains(QLatin1String("  AND  ADMATRNS.ATRNS_SINAL = '-' ")));
    }

    // A typed apostrophe reaches the store as a value: the statement runs and finds nothing.
    void apostropheRuns()
    {
        MovementQuery q = query(8);
        q.itemFrom = q.itemTo = QStringLiteral("O'BRIEN");
        QVERIFY(run(q).rows.empty());
    }

    // Every key combination the checks allow, in both shapes, both family kinds and the three
    // stock options, runs on the store; the levels add up to the grand total, which is that of
    // the stock option.
    void everyCombination()
    {
        // There are 267 allowed key combinations: 26 for each of the six main keys with a sub-key
        // twin, 37 for each of the other three. Two shapes, two family kinds and three stock
        // options make 3204 runs.
        int runs = 0;
        for (int resumo = 0; resumo <= 8; ++resumo)
            for (int ordD = 0; ordD <= 6; ++ordD)
                for (int ordDD = 0; ordDD <= 6; ++ordDD) {
                    if (!allowed(resumo, ordD, ordDD))
                        continue;
                    for (int shape = 0; shape < 2; ++shape)
                        for (int sales = 0; sales < 2; ++sales)
                            for (int stock = 0; stock < 3; ++stock) {
                                MovementQuery q = query(resumo, ordD, ordDD, shape == 1, sales == 1);
                                q.stock = stock;
                                const Run r = run(q);
                                // Sales families leave B1 out; the locations split B1's entries.
                                static const char *const totals[2][3] = {{"65,00", "30,00", "95,00"}, {"60,00", "0,00", "60,00"}};
                                const QString ctx = QStringLiteral("%1/%2/%3 shape %4 sales %5 stock %6")
                                                        .arg(resumo).arg(ordD).arg(ordDD).arg(shape).arg(sales).arg(stock);
                                // Column 16 holds the value in the first currency. Available and
                                // blocked add up to all: 65,00 + 30,00 = 95,00. With sales
                                // families only A1's 60,00 is left, and all of it is available, so
                                // B1 accounts for 5,00 available and 30,00 blocked.
                                QVERIFY2(r.total.cells[16].text == QLatin1String(totals[sales][stock]),
                                         qPrintable(ctx + QStringLiteral(": ") + r.total.cells[16].text));
                                ++runs;
                            }
                }
        // Guards against a mistake in allowed() that would skip nearly everything and let the
        // loops pass without checking much.
        QVERIFY(runs > 1000);
    }

    // Summary without sub-keys: one line per key, entries and exits merged.
    void summaryByItem()
    {
        const Run r = run(query(8));
        // The unit cost in column 13 is the net value over the net quantity: 60,00 / 5 = 12,00 for
        // A1 and 35,00 / 4 = 8,75 for B1.
        QCOMPARE(showAll(r.rows, {0, 3, 9, 10, 11, 12, 13, 16}),
                 (QStringList{"sub: A1|PARAFUSO M6|PC|10,000|-5,000|5,000|12,00|60,00",
                              "sub: B1|PORCA M6|PC|5,000|-1,000|4,000|8,75|35,00"}));
        QVERIFY(!r.rows[0].cells[0].bold);
        QCOMPARE(r.total.cells[3].text, QStringLiteral("Total Geral"));
        // The grand total leaves the quantity empty, as it would add up different items.
        QCOMPARE(r.total.cells[10].text, QString());
        // The item's description comes with the statement, so no lookup is made for it.
        QVERIFY(r.described.isEmpty());
    }

    // A first sub-key: the bold heading, a grey line per sub-key value and the bold subtotal.
    void firstSubKey()
    {
        const Run r = run(query(4, 4));
        // Application MANUT holds only A1's exit, the blank one all the rest: 155,00 - 60,00 =
        // 95,00. The unit costs divide by net quantities that are not shown: 155,00 / 14 = 11,07
        // and 95,00 / 9 = 10,56.
        QCOMPARE(showAll(r.rows, {0, 3, 10, 13, 16}),
                 (QStringList{"heading: 1.1.01|<1.1.01>|||", "sub: |<>||11,07|155,00", "sub: MANUT|<MANUT>||12,00|-60,00",
                              "sub: 1.1.01|<1.1.01>||10,56|95,00"}));
        QCOMPARE(r.rows[1].background, services::lightGrey());
        QVERIFY(r.rows[1].cells[9].shaded && !r.rows[1].cells[1].shaded);
        QVERIFY(r.rows[3].cells[0].bold && r.rows[3].cells[16].bold);
        // One description per key value and kind.
        QCOMPARE(r.described, (QStringList{"4:1.1.01", "6:", "6:MANUT"}));
    }

    // Both sub-keys: a change of the second alone closes its line; an item sub-key shows the
    // quantities on its rows.
    void bothSubKeys()
    {
        const Run r = run(query(4, 2, 6));
        // A date heading shows the date as stored, its subtotal the date as read by people. The
        // five date subtotals add up to the account: 120,00 - 60,00 + 10,00 - 5,00 + 30,00 =
        // 95,00.
        QCOMPARE(showAll(r.rows, {0, 1, 3, 9, 10, 11, 12, 16}),
                 (QStringList{"heading: 1.1.01||<1.1.01>|||||", "heading: 20240110|||||||",
                              "sub: |A1|PARAFUSO M6|PC|10,000|0,000|10,000|120,00", "sub: 10/01/2024|||||||120,00",
                              "heading: 20240120|||||||", "sub: |A1|PARAFUSO M6|PC|0,000|-5,000|-5,000|-60,00",
                              "sub: 20/01/2024|||||||-60,00", "heading: 20240301|||||||",
                              "sub: |B1|PORCA M6|PC|2,000|0,000|2,000|10,00", "sub: 01/03/2024|||||||10,00",
                              "heading: 20240302|||||||", "sub: |B1|PORCA M6|PC|0,000|-1,000|-1,000|-5,00",
                              "sub: 02/03/2024|||||||-5,00", "heading: 20240305|||||||",
                              "sub: |B1|PORCA M6|PC|3,000|0,000|3,000|30,00", "sub: 05/03/2024|||||||30,00",
                              "sub: 1.1.01||<1.1.01>|||||95,00"}));
        QCOMPARE(r.rows[1].background, services::buttonFace());
        QVERIFY(r.rows.back().cells[0].bold);
    }

    // The detailed listing: a heading per main key, every movement, the main key's subtotal.
    void detailed()
    {
        MovementQuery q = query(7, 0, 0, true);
        // The range starts at blanks, so ending it at A1 leaves that item alone. The value is
        // padded to the column width like the others.
        q.itemTo = kqtest::pad(QStringLiteral("A1"), 16);
        const Run r = run(q);
        QCOMPARE(showAll(r.rows, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 16}),
                 (QStringList{"heading: NF|<NF>||||||||||||",
                              "line: A1|PARAFUSO M6|NF|3|ALMOX01|10/01/2024|FAM1||PC|10,000|0,000|10,000|12,00|120,00",
                              "sub: NF|<NF>|||||||||||12,00|120,00", "heading: REQ|<REQ>||||||||||||",
                              "line: A1|PARAFUSO M6|REQ|5|ALMOX01|20/01/2024|FAM1|MANUT|PC|0,000|-5,000|-5,000|12,00|-60,00",
                              "sub: REQ|<REQ>|||||||||||12,00|-60,00"}));
        QVERIFY(r.rows[2].cells[0].bold && r.rows[2].cells[16].bold && !r.rows[2].cells[10].bold);
        // The detailed listing puts this label in column 1, the summary in column 3.
        QCOMPARE(r.total.cells[1].text, QStringLiteral("Total Geral"));
    }

    // Components under average cost: each component over the net quantity; the totals stay.
    void components()
    {
        MovementLayout l;
        l.query = query(8);
        l.query.itemTo = kqtest::pad(QStringLiteral("A1"), 16);
        l.components = true;
        l.average = true;
        l.currency = {true, true, false};
        l.currencyNames = {QStringLiteral("REAL"), QStringLiteral("DOLAR"), QStringLiteral("UFIR")};
        l.componentNames = {QStringLiteral("MAT"), QStringLiteral("MOD")};
        const Run r = run(l);
        // A1's net quantity is 5, so MAT at 10,00 and MOD at 2,00 per unit give the 60,00 of
        // column 37. Each component takes three columns, one per currency, which places the totals
        // at 13 + 8 * 3 = 37. Column 15 stays blank because the third currency is off.
        QCOMPARE(showAll(r.rows, {13, 14, 15, 16, 37, 38}), QStringList{"sub: 10,00|3,00||2,00|60,00|15,00"});
        // The header depends on the layout alone, so no rows are needed. Column 19 belongs to a
        // third component without a name: its title is blank but its currency heading is still
        // written.
        const std::vector<Row> h = MovementRows(l).header();
        QCOMPARE(showAll(h, {13, 14, 16, 19, 37, 39}),
                 (QStringList{"header: MAT|MAT|MOD||Total|", "header: Unit. em REAL|Unit. em DOLAR|Unit. em REAL|Unit. em REAL|REAL|"}));
    }

    void emptyResult()
    {
        MovementQuery q = query(8);
        q.itemFrom = q.itemTo = kqtest::pad(QStringLiteral("C1"), 16);
        const Run r = run(q);
        QVERIFY(r.rows.empty());
        QCOMPARE(r.total.cells[16].text, QStringLiteral("0,00"));
        // The net quantity is zero here, so the unit cost must come out as zero and not as a
        // division by zero.
        QCOMPARE(r.total.cells[13].text, QStringLiteral("0,00"));
    }

private:
    // Keeps the store alive for all the tests; run() reaches it through the session and not
    // through this pointer.
    std::unique_ptr<kqtest::TestDb> m_db;
};

// The class is declared in a source file, so its generated moc code has to be included below it,
// under this file's own name.
QTEST_MAIN(TstMovementSql)
#include "tst_movementsql.moc"
