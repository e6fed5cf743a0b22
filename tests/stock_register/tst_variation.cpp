// kq-test: odbc
#include "platform/FlexGrid.h"
#include "platform/RecordingPrintSurface.h"
#include "platform/Workstation.h"
#include "services/RowModel.h"
#include "stock_register/CostMath.h"
#include "stock_register/frmConKQCaq.h"
#include "tests/stock_register/RegisterFixture.h"

using platform::Currency;
using platform::FlexGrid;
using stock_register::frmConKQCaq;

namespace {

// A receipt and its stock transaction (same key, date and time); the money is currency 1.
void addReceipt(kqtest::TestDb &db, const QString &item, const QString &num, const QString &date, const QString &qty,
                const QString &value, bool withTransaction = true)
{
    // The value goes into the stock transaction and the quantity into both records, so a receipt
    // added with withTransaction false has a quantity but no money anywhere. withoutMovement
    // relies on that.
    if (withTransaction)
        kqtest::addTransaction(db, item, num, date, qty, QStringLiteral("MAP_01=") + value);
    // The quantity is spliced in without quotes, so it must be written as an SQL number with a
    // decimal point, such as 12512772.368. Date and time are quoted texts, the date as year, month
    // and day without separators.
    db.exec(QStringLiteral("INSERT INTO ADMANRTR VALUES ('01', 'UNID01', '%1', 'NF', '%2', 'L1', '', '%3', '10:00:00', %4)")
                .arg(item, num, date, qty));
}

// A1 in January: 200 then 150 (a fall of 25%); A2 in February: 150 then 200 (a rise of 33,33%);
// A1 in April: unit costs 9,50 and 10,00; B1 bought in the first year only.
struct Variation : kqtest::QueryWindowDriver<frmConKQCaq>
{
    // With data false the receipts below are left out and the test inserts its own. Such a test
    // adds them after the window is open, which works because the query reads the database when
    // consultar runs.
    explicit Variation(bool data = true)
    {
        kqtest::addStockData(db);
        if (data) {
            // The expected totals in the tests derive from these rows. A1 costs 200 + 19 = 219 for
            // 12 units in 2023 and 150 + 30 = 180 for 13 units in 2024. With A2 (150, then 200)
            // and B1 (40, then nothing) the years come to 409 and 380. Changing a row here means
            // recomputing the grid, capacity and report expectations.
            addReceipt(db, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("20230110"), QStringLiteral("10"), QStringLiteral("200"));
            addReceipt(db, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("20240110"), QStringLiteral("10"), QStringLiteral("150"));
            addReceipt(db, QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("20230405"), QStringLiteral("2"), QStringLiteral("19"));
            addReceipt(db, QStringLiteral("A1"), QStringLiteral("4"), QStringLiteral("20240405"), QStringLiteral("3"), QStringLiteral("30"));
            addReceipt(db, QStringLiteral("A2"), QStringLiteral("5"), QStringLiteral("20230201"), QStringLiteral("2"), QStringLiteral("150"));
            addReceipt(db, QStringLiteral("A2"), QStringLiteral("6"), QStringLiteral("20240201"), QStringLiteral("2"), QStringLiteral("200"));
            addReceipt(db, QStringLiteral("B1"), QStringLiteral("7"), QStringLiteral("20230301"), QStringLiteral("4"), QStringLiteral("40"));
            // This receipt lies outside both compared years. Were it read, B1 would show 80,00 in
            // its first-year row or 40,00 in its second, where the tests expect 40,00 and 0,00.
            addReceipt(db, QStringLiteral("B1"), QStringLiteral("8"), QStringLiteral("20220301"), QStringLiteral("4"), QStringLiteral("40"));
        }
        open();
    }
    // Fills in the two years without pressing Enter or starting the query. A test calls consultar
    // afterwards, and may set other fields or options in between.
    void years(const QString &first, const QString &second)
    {
        type(QStringLiteral("txtAnoOrigem"), first);
        type(QStringLiteral("txtAnoDest"), second);
    }
    // Rows 0 and 1 hold the titles. From row 2 on, a key takes three rows: the first year, the
    // second year and the variation between them.
    QString cell(int r, int c) const { return g()->TextMatrix(r, c); }
};

// Takes a decimal point, as in 9999.9999, unlike the texts the window shows, which have a decimal
// comma and points between thousands.
Currency money(const char *text)
{
    Currency c;
    Currency::parse(QString::fromLatin1(text), &c);
    return c;
}

} // namespace

// The first tests call the calculation and formatting functions directly. The later ones each
// build a new Variation, with its own database rows and window, and follow a query through the
// grid to the export or the printed lines.
class TstVariation : public QObject
{
    Q_OBJECT

private slots:
    void variationRules_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        // The change is measured against the first value: (150 - 200) / 200 is -25%, shown in
        // parentheses instead of with a minus sign, and (200 - 150) / 150 is 33,33%.
        QTest::newRow("fall") << "200" << "150" << "(25,00)";
        QTest::newRow("rise") << "150" << "200" << "33,33";
        QTest::newRow("equal") << "150" << "150" << "0,00";
        // A zero on either side gives 0,00. With a zero first value there is nothing to divide by,
        // and a zero second value is deliberately not expected as a fall of 100%.
        QTest::newRow("first zero") << "0" << "150" << "0,00";
        QTest::newRow("second zero") << "150" << "0" << "0,00";
    }
    void variationRules()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        // The byte arrays behind qPrintable are temporaries that last until the end of the full
        // expression, long enough for money to read them.
        QCOMPARE(frmConKQCaq::variation(money(qPrintable(a)), money(qPrintable(b))), expected);
    }

    void unitCostVariation_data()
    {
        QTest::addColumn<QString>("v1");
        QTest::addColumn<QString>("q1");
        QTest::addColumn<QString>("v2");
        QTest::addColumn<QString>("q2");
        QTest::addColumn<QString>("expected");
        // A unit cost is value divided by quantity: 19 / 2 = 9,50 and 30 / 3 = 10,00, so the rise
        // is 0,50 / 9,50 = 5,26%. The reverse row divides the same 0,50 by 10,00 and gives a fall
        // of 5,00%.
        QTest::newRow("9,50 to 10,00") << "19" << "2" << "30" << "3" << "5,26";
        QTest::newRow("10,00 to 9,50") << "30" << "3" << "19" << "2" << "(5,00)";
        // The unit costs are 10,001 and 10,002. Both show as 10,00, so the variation has to be
        // 0,00, although the unrounded costs differ by about 0,01%.
        QTest::newRow("same at two decimals") << "10.001" << "1" << "20.004" << "2" << "0,00";
        // A zero quantity gives no unit cost to compare with, so the result is 0,00 instead of a
        // division by zero.
        QTest::newRow("no quantity") << "10" << "0" << "20" << "2" << "0,00";
    }
    void unitCostVariation()
    {
        QFETCH(QString, v1);
        QFETCH(QString, q1);
        QFETCH(QString, v2);
        QFETCH(QString, q2);
        QFETCH(QString, expected);
        QCOMPARE(frmConKQCaq::unitVariation(money(qPrintable(v1)), money(qPrintable(q1)), money(qPrintable(v2)),
                                            money(qPrintable(q2))),
                 expected);
    }

    void groupedFormat()
    {
        for (const char *t : {"0", "-0.004", "0.005", "-0.005", "1234.5", "-1234567.891", "999999999.995", "12.3456"})
            for (int d : {2, 3})
                QCOMPARE(stock_register::formatGrouped(money(t), d),
                         platform::workstation::format(money(t), d == 2 ? QStringLiteral("##,###,##0.00")
                                                                        : QStringLiteral("##,###,##0.000")));
    }

    // The grid's money and quantity texts, written into the result's blocks, read as the
    // window's patterns give them: tiny negatives that round to zero lose their sign, halves
    // round away from zero.
    void numberTexts_data()
    {
        QTest::addColumn<QString>("value");
        // Neighbouring values sit on both sides of a rounding limit. At two decimals -0.0049
        // becomes zero and loses its sign while -0.005 becomes -0,01; -0.0004 and -0.0005 do the
        // same at three decimals. The long negative number carries through all its nines at three
        // decimals.
        for (const char *v : {"0", "-0.004", "-0.0049", "-0.005", "0.005", "-0.0004", "-0.0005", "0.0005", "1234.5",
                              "-1234567.891", "999999999.995", "-999999999.9995", "12.3456", "-12.3455"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    void numberTexts()
    {
        QFETCH(QString, value);
        const Currency v = money(qPrintable(value));
        // One set of blocks takes the money text and then the quantity text, so the second call
        // writes into blocks that are already in use.
        services::TextBlocks blocks;
        QCOMPARE(services::formatMoney(v, blocks), platform::workstation::format(v, stock_register::Money));
        QCOMPARE(services::formatQuantity(v, blocks), platform::workstation::format(v, stock_register::Quantity));
    }

    // The variation texts written into the result's blocks read as the plain ones: falls in
    // parentheses, rises, changes too small to show, halves of a hundredth.
    void variationTextsInBlocks_data()
    {
        // There is no column for the expected text, because the overload without blocks supplies
        // it. These rows show that the two forms agree; the actual values are pinned by
        // variationRules and unitCostVariation.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("fall") << "200" << "150";
        QTest::newRow("rise") << "150" << "200";
        // This fall is 0,000001%, which rounds to zero, so a sign taken before rounding would
        // wrongly bring parentheses around 0,00.
        QTest::newRow("tiny fall") << "10000" << "9999.9999";
        QTest::newRow("tiny rise") << "10000" << "10000.0001";
        // A change of 0,01 on 200 is exactly 0,005%, the half at which rounding to two decimals is
        // decided. The next row is the same step upwards.
        QTest::newRow("half a hundredth down") << "200" << "199.99";
        QTest::newRow("half a hundredth up") << "200" << "200.01";
        QTest::newRow("large rise") << "0.0001" << "999999.9999";
        QTest::newRow("equal") << "150" << "150";
        QTest::newRow("zero") << "0" << "150";
    }
    void variationTextsInBlocks()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const Currency x = money(qPrintable(a));
        const Currency y = money(qPrintable(b));
        services::TextBlocks blocks;
        QCOMPARE(frmConKQCaq::variation(x, y, &blocks), frmConKQCaq::variation(x, y));
        // Swapping value and quantity makes the two unit costs x / y and y / x. For 200 and 150
        // these are 1,3333 and 0,75, a fall of 43,75%; the next line reverses them into a rise of
        // 77,78%. One pair of inputs thus covers both directions, and the zero row puts a zero
        // quantity on each side in turn.
        QCOMPARE(frmConKQCaq::unitVariation(x, y, y, x, &blocks), frmConKQCaq::unitVariation(x, y, y, x));
        QCOMPARE(frmConKQCaq::unitVariation(y, x, x, y, &blocks), frmConKQCaq::unitVariation(y, x, x, y));
    }

    // A rise beyond what a money value holds shows as the largest one, not as an overflow.
    void hugeVariationShowsTheLargest()
    {
        const Currency tiny = money("0.0001"), large = money("999999.9999");
        QCOMPARE(frmConKQCaq::unitVariation(tiny, large, large, tiny), QStringLiteral("922.337.203.685.477,58"));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // An empty fieldName means that nothing but the years is typed.
        QTest::newRow("no first year") << "" << "2024" << "" << "" << "Ano inválido, formato incorreto." << "txtAnoOrigem";
        QTest::newRow("equal years") << "2024" << "2024" << "" << "" << "Anos a comparar iguais, verifique e corrija."
                                     << "txtAnoDest";
        // The final code keeps its initial content, a run of capital Z as the printed heading
        // shows, and a lower-case z sorts after it. Focus is expected on the final field, not on
        // the one that was typed into.
        QTest::newRow("family") << "2023" << "2024" << "txtFamiliaInicial" << "z"
                                << "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"
                                << "txtFamiliaFinal";
        QTest::newRow("item") << "2023" << "2024" << "txtProdutoInicial" << "z"
                              << "O código do Item inicial deverá ser menor ou igual ao final. Verifique e corrija"
                              << "txtProdutoFinal";
        // This row passes the input checks and fails only once the query finds no receipts, so the
        // focus goes back to the first year.
        QTest::newRow("no receipts") << "2020" << "2021" << "" << "" << "Não existe informação para os parâmetros informados."
                                     << "txtAnoOrigem";
    }
    void checks()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, fieldName);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Variation f;
        f.years(first, second);
        if (!fieldName.isEmpty())
            f.type(fieldName, value);
        f.consultar();
        // A failed QCOMPARE leaves the function, so with no message shown the test ends here,
        // before the next line takes the last element of the list.
        QCOMPARE(f.prompts.lastMessage(), message);
        QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(f.focus(), focus);
        // A refused query leaves nothing to print, hence the hidden grid and disabled print
        // button, but the user must still be able to clear the parameters.
        QVERIFY(!f.g()->isVisible());
        QVERIFY(!f.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
        QVERIFY(f.w->button(QStringLiteral("cmdLimpar"))->isEnabled());
    }

    void enterOnTheYears()
    {
        Variation f;
        f.type(QStringLiteral("txtAnoOrigem"), QStringLiteral("23"));
        // After Enter the two digits 23 must read as the full year 2023, and focus moves on to the
        // second year.
        f.enter(QStringLiteral("txtAnoOrigem"));
        QCOMPARE(f.w->text(QStringLiteral("txtAnoOrigem")), QStringLiteral("2023"));
        QCOMPARE(f.focus(), QStringLiteral("txtAnoDest"));
        f.type(QStringLiteral("txtAnoDest"), QStringLiteral("2022"));   // either order
        f.enter(QStringLiteral("txtAnoDest"));
        QCOMPARE(f.focus(), QStringLiteral("txtFamiliaInicial"));
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // A grid out of capacity keeps the rows that fit, says so, and totals exactly the keys whose
    // three rows are kept.
    void capacity_data()
    {
        QTest::addColumn<int>("kept");
        QTest::addColumn<QStringList>("keys");    // column 0 of the rows kept, trimmed
        QTest::addColumn<QString>("first");       // the year totals
        QTest::addColumn<QString>("second");
        // Three kept rows are one whole key, so the totals are those of A1 alone.
        QTest::newRow("one item") << 3 << QStringList{"A1", "", ""} << "219,00" << "180,00";
        // A2 keeps both year rows but loses its variation row. Its 150 and 200 therefore stay out
        // of the totals, which remain 219 and 180.
        QTest::newRow("an item cut") << 5 << QStringList{"A1", "", "", "A2", ""} << "219,00" << "180,00";
        // Now A2 is whole: 219 + 150 = 369 and 180 + 200 = 380. The family row that would follow
        // is cut.
        QTest::newRow("two items") << 6 << QStringList{"A1", "", "", "A2", "", ""} << "369,00" << "380,00";
    }
    void capacity()
    {
        QFETCH(int, kept);
        QFETCH(QStringList, keys);
        QFETCH(QString, first);
        QFETCH(QString, second);
        Variation f;
        f.years(QStringLiteral("2023"), QStringLiteral("2024"));
        f.consultar();
        FlexGrid *t = f.w->totalsGrid();
        // The first, unrestricted query fills the totals with 409,00. The smaller figures expected
        // later thus prove that the second query computes them anew.
        QCOMPARE(t->TextMatrix(2, 39), QStringLiteral("409,00"));
        f.g()->setCellCapacity(f.g()->Cols() * (2 + kept));   // the two title rows and `kept` rows
        f.consultar();
        // The limit is put back before the comparisons, because a failing one returns at once and
        // would skip a later reset.
        f.g()->setCellCapacity(FlexGrid::defaultCellCapacity());
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros"));
        QStringList got;
        for (int r = 2; r < f.g()->Rows(); ++r)
            got << f.cell(r, 0).trimmed();
        QCOMPARE(got, keys);
        QVERIFY(t->isVisible());
        QCOMPARE(t->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        QCOMPARE(t->TextMatrix(2, 39), first);
        QCOMPARE(t->TextMatrix(3, 39), second);
    }

    // A component without a value counts as zero in the cost of a month.
    void nullComponents()
    {
        Variation f;
        f.years(QStringLiteral("2023"), QStringLiteral("2024"));
        f.consultar();
        FlexGrid *t = f.w->totalsGrid();
        // Both grids are captured as texts before the components are cleared, so the second query
        // can be compared cell by cell with the first.
        const QStringList withZeros = kqtest::gridCells(f.g()), totalsWithZeros = kqtest::gridCells(t);
        QCOMPARE(t->TextMatrix(2, 39), QStringLiteral("409,00"));
        kqtest::clearUnusedComponents(f.db);
        f.consultar();
        QCOMPARE(f.prompts.messages(), QStringList());
        QCOMPARE(kqtest::gridCells(f.g()), withZeros);
        QCOMPARE(kqtest::gridCells(t), totalsWithZeros);
    }

    void itemsWithinFamilies()
    {
        Variation f;
        f.years(QStringLiteral("2023"), QStringLiteral("2024"));
        f.consultar();
        QVERIFY(f.prompts.messages().isEmpty());
        // Two title rows and five keys of three rows make 17. A family row comes after the items
        // it sums, which is why FAM1 stands third.
        QCOMPARE(f.g()->Rows(), 17);   // A1, A2, FAM1, B1, FAM2: three rows each
        QStringList keys;
        for (int r = 2; r < 17; r += 3)
            keys << f.cell(r, 0).trimmed();
        QCOMPARE(keys, (QStringList{"A1", "A2", "FAM1", "B1", "FAM2"}));
        QCOMPARE(f.cell(0, 1), QStringLiteral("Família/Código de Item"));
        // A period takes three columns: cost, quantity and unit cost. January starts at column 3
        // and month m at 3 + 3 * (m - 1), so February starts at 6, April's unit cost is 12 + 2 =
        // 14, and the year totals begin at 3 + 36 = 39.
        QCOMPARE(f.cell(0, 3), QStringLiteral("Janeiro"));
        QCOMPARE(f.cell(1, 41), QStringLiteral("Custo Unit."));
        // A1: January 200 → 150, April unit cost 9,50 → 10,00.
        QCOMPARE(f.cell(2, 1).trimmed(), QStringLiteral("PARAFUSO M6"));
        QCOMPARE(f.cell(2, 2), QStringLiteral("2023"));
        QCOMPARE(f.cell(2, 3), QStringLiteral("200,00"));
        QCOMPARE(f.cell(2, 39), QStringLiteral("219,00"));
        QCOMPARE(f.cell(2, 40), QStringLiteral("12,000"));
        QCOMPARE(f.cell(3, 0), QString());
        QCOMPARE(f.cell(3, 2), QStringLiteral("2024"));
        QCOMPARE(f.cell(4, 2), QStringLiteral("Var.(%)"));
        QCOMPARE(f.cell(4, 3), QStringLiteral("(25,00)"));
        // Column 4 is January's quantity, 10 in both years, so it shows no change although the
        // cost fell.
        QCOMPARE(f.cell(4, 4), QStringLiteral("0,00"));
        QCOMPARE(f.cell(4, 14), QStringLiteral("5,26"));
        // A2: February 150 → 200.
        QCOMPARE(f.cell(7, 6), QStringLiteral("33,33"));
        // FAM1 sums its items, bold.
        QCOMPARE(f.cell(8, 39), QStringLiteral("369,00"));
        // CellFontBold reports on the current cell, so row and column have to be set first.
        f.g()->setRow(8);
        f.g()->setCol(39);
        QVERIFY(f.g()->CellFontBold());
        // B1, bought in the first year only (2022 is read by no row).
        QCOMPARE(f.cell(11, 39), QStringLiteral("40,00"));
        QCOMPARE(f.cell(12, 39), QStringLiteral("0,00"));
        QCOMPARE(f.cell(12, 40), QStringLiteral("0,000"));
        QCOMPARE(f.cell(12, 41), QStringLiteral("0,00"));
        // Going from 40,00 to nothing shows 0,00, by the rule that a zero on either side gives no
        // variation.
        QCOMPARE(f.cell(13, 39), QStringLiteral("0,00"));
        // "Ano" hides the months.
        QCOMPARE(f.g()->ColWidth(3), 0);
        QVERIFY(f.g()->ColWidth(39) > 0);
        // Totals grid.
        FlexGrid *t = f.w->totalsGrid();
        QCOMPARE(t->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        // 219 + 150 + 40 = 409. The family rows repeat their items' amounts and must not be added
        // again. The variation is (380 - 409) / 409 = -7,09%.
        QCOMPARE(t->TextMatrix(2, 39), QStringLiteral("409,00"));
        QCOMPARE(t->TextMatrix(3, 39), QStringLiteral("380,00"));
        QCOMPARE(t->TextMatrix(4, 2), QStringLiteral("Var.(%)"));
        QCOMPARE(t->TextMatrix(4, 39), QStringLiteral("(7,09)"));
        // The totals stand in a grid of their own, so equal column widths are what keeps them
        // under the columns they sum.
        QCOMPARE(t->ColWidth(39), f.g()->ColWidth(39));
        // Every row of the totals grid is in its view, whole.
        QCOMPARE(t->Rows(), 5);
        for (int r = 0; r < t->Rows(); ++r)
            QVERIFY2(t->rowViewportPosition(r) >= 0
                         && t->rowViewportPosition(r) + t->rowHeight(r) <= t->viewport()->height(),
                     qPrintable(QStringLiteral("row %1").arg(r)));
        QVERIFY(f.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
        // "Mensal" runs the query again with the months shown.
        f.click(QStringLiteral("optOpçãoEmp(1)"));
        QVERIFY(f.g()->ColWidth(3) > 0);
        // Grouped by item: no family rows.
        f.click(QStringLiteral("optResumo(1)"));
        // Two title rows and three items of three rows make 11.
        QCOMPARE(f.g()->Rows(), 11);
        QCOMPARE(f.cell(0, 1), QStringLiteral("Código de Item"));
    }

    void withoutMovement()
    {
        Variation f(false);
        // A1 has money but a quantity of zero, and A2 has a quantity but no transaction to give it
        // a cost. Neither counts as movement, yet receipts do exist, so the window shows a line
        // saying so instead of the warning that checks expects.
        addReceipt(f.db, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("20230110"), QStringLiteral("0"), QStringLiteral("10"));
        addReceipt(f.db, QStringLiteral("A2"), QStringLiteral("2"), QStringLiteral("20240110"), QStringLiteral("5"), QStringLiteral("10"), false);
        f.years(QStringLiteral("2023"), QStringLiteral("2024"));
        f.consultar();
        QCOMPARE(f.g()->Rows(), 3);
        QCOMPARE(f.cell(2, 1), QStringLiteral("Sem movimento"));
        QVERIFY(!f.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
        QVERIFY(!f.w->button(QStringLiteral("cmdGeraArq"))->isEnabled());
        // Called directly because the export button is disabled in this state. The empty last
        // message also shows that the query itself raised no prompt.
        f.w->exportGrid();
        QCOMPARE(f.prompts.lastMessage(), QString());   // three rows are enough to export
    }

    void report()
    {
        auto *printer = new platform::RecordingPrintSurface;
        // The test keeps ownership of the surface: at the end it is unregistered first and deleted
        // afterwards. The inner blocks destroy each window while the surface still exists.
        platform::setPrinter(printer);
        {
            Variation f;
            f.years(QStringLiteral("2023"), QStringLiteral("2024"));
            f.consultar();
            f.click(QStringLiteral("cmdImprimir"));
            QCOMPARE(printer->documentsEnded(), 1);
            QVERIFY(printer->line(0, 2).startsWith(QStringLiteral(
                "VARIAÇÃO NO CUSTO DE AQUISIÇÃO ENTRE ANO: 2023 E ANO: 2024 - RESUMO POR : FAMÍLIA/PRODUTO- EM REAL ")));
            // One line per row under "Ano": key and description on the first-year row, the year or
            // "Var.(%)" at column 102, the year totals to column 155; the totals follow at once
            // under the item-within-family grouping.
            const QStringList expected = {
                QStringLiteral(""),
                QStringLiteral("FAMÍLIA DE MATERIAIS DE:            ATÉ ZZZZZZZZZZ         CÓDIGO DE ITEM DE:                  ATÉ ZZZZZZZZZZZZZZZZ"),
                QStringLiteral(""),
                QStringLiteral("FAMÍLIA/CÓDIGO DE ITEM                                                                                      TOTAL   CUSTO TOTAL    QTD. TOTAL   CUSTO UNIT."),
                QStringLiteral("A1               - PARAFUSO M6                                                                       2023                219,00        12,000         18,25"),
                QStringLiteral("                                                                                                     2024                180,00        13,000         13,85"),
                QStringLiteral("                                                                                                     Var.(%)            (17,81)          8,33       (24,13)"),
                QStringLiteral("A2               - PARAFUSO M8                                                                       2023                150,00         2,000         75,00"),
                QStringLiteral("                                                                                                     2024                200,00         2,000        100,00"),
                QStringLiteral("                                                                                                     Var.(%)              33,33          0,00         33,33"),
                QStringLiteral("FAM1             - PARAFUSOS                                                                         2023                369,00        14,000         26,36"),
                QStringLiteral("                                                                                                     2024                380,00        15,000         25,33"),
                QStringLiteral("                                                                                                     Var.(%)               2,98          7,14        (3,88)"),
                QStringLiteral("B1               - PORCA M6                                                                          2023                 40,00         4,000         10,00"),
                QStringLiteral("                                                                                                     2024                  0,00         0,000          0,00"),
                QStringLiteral("                                                                                                     Var.(%)               0,00          0,00          0,00"),
                QStringLiteral("FAM2             - PORCAS                                                                            2023                 40,00         4,000         10,00"),
                QStringLiteral("                                                                                                     2024                  0,00         0,000          0,00"),
                QStringLiteral("                                                                                                     Var.(%)               0,00          0,00          0,00"),
                QStringLiteral("TOTAL GERAL                                                                                          2023                409,00        18,000         22,72"),
                QStringLiteral("                                                                                                     2024                380,00        15,000         25,33"),
                QStringLiteral("                                                                                                     Var.(%)             (7,09)       (16,67)         11,49"),
            };
            for (int i = 0; i < expected.size(); ++i)
                QCOMPARE(printer->line(0, i + 3), expected.at(i));
            QVERIFY(!printer->isBold(0, 7, 1));
            QVERIFY(printer->isBold(0, 13, 1));     // the family rows
            QVERIFY(printer->isBold(0, 15, 102));
            QVERIFY(!printer->isBold(0, 16, 1));
            QVERIFY(printer->isBold(0, 22, 1));     // the totals
        }
        // "Mensal": a key line, four lines of three months and the year line.
        {
            Variation f;
            f.years(QStringLiteral("2023"), QStringLiteral("2024"));
            f.click(QStringLiteral("optOpçãoEmp(1)"));
            f.consultar();
            f.click(QStringLiteral("cmdImprimir"));
            QCOMPARE(printer->line(0, 6).left(29), QStringLiteral("FAMÍLIA/CÓDIGO DE ITEM       "));
            // A month covers three fields of 14, or 42 columns. January's name ends at column 71,
            // February's at 113 and the third at 155, the full line width.
            QCOMPARE(printer->line(0, 6).mid(64, 7), QStringLiteral("JANEIRO"));   // ends over its unit cost
            QCOMPARE(printer->line(0, 6).mid(104, 9), QStringLiteral("FEVEREIRO"));
            QCOMPARE(printer->line(0, 9).right(8), QStringLiteral("DEZEMBRO"));
            QVERIFY(printer->line(0, 10).endsWith(QStringLiteral("TOTAL")));
            QCOMPARE(printer->line(0, 10).size(), 155);
            QVERIFY(printer->line(0, 11).endsWith(QStringLiteral("CUSTO          QTD.   CUSTO UNIT.")));
            QCOMPARE(printer->line(0, 12), QStringLiteral("A1               - PARAFUSO M6"));
            QCOMPARE(printer->line(0, 13).left(40), QStringLiteral("                 2023                200"));
            QVERIFY(printer->line(0, 17).endsWith(QStringLiteral("219,00        12,000         18,25")));
            QCOMPARE(printer->line(0, 18).mid(17, 12), QStringLiteral("2024        "));
        }
        platform::setPrinter(nullptr);
        delete printer;
    }

    // A number that fills its whole field of 14 still leaves a blank before it: it drops its
    // thousands separators, under "Ano" and under "Mensal".
    void reportFieldsNeverTouch()
    {
        auto *printer = new platform::RecordingPrintSurface;
        platform::setPrinter(printer);
        // Both layouts print to one surface, which is why the count of ended documents goes from 1
        // to 2.
        for (const bool monthly : {false, true}) {
            Variation f(false);
            // The quantity reads 12.512.772,368, exactly 14 characters, and would touch the number
            // before it. Without separators it has 12. The cost 95.861.570,88 has 13 characters,
            // so it keeps its separators and one blank.
            addReceipt(f.db, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("20230110"), QStringLiteral("12512772.368"),
                       QStringLiteral("95861570.88"));
            addReceipt(f.db, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("20240110"), QStringLiteral("1"),
                       QStringLiteral("1"));
            f.years(QStringLiteral("2023"), QStringLiteral("2024"));
            if (monthly)
                f.click(QStringLiteral("optOpçãoEmp(1)"));
            f.consultar();
            QCOMPARE(f.cell(2, 40), QStringLiteral("12.512.772,368"));   // as the grid shows it
            f.click(QStringLiteral("cmdImprimir"));
            QCOMPARE(printer->documentsEnded(), monthly ? 2 : 1);
            // The first-year row: its year line under "Ano"; under "Mensal" its January line
            // and its year line.
            QStringList lines;
            // January holds the only 2023 receipt, so its line and the year line must end up with
            // the same three numbers.
            if (monthly)
                lines << printer->line(0, 13) << printer->line(0, 17);
            else
                lines << printer->line(0, 7);
            for (const QString &line : lines) {
                QCOMPARE(line.size(), 155);
                // The text searched for is three fields of 14 side by side: cost, quantity and the
                // unit cost 95861570,88 / 12512772,368 = 7,66. The length of 155 shows that
                // shortening one number did not shift the columns.
                QVERIFY2(line.contains(QStringLiteral(" 95.861.570,88  12512772,368          7,66")), qPrintable(line));
            }
        }
        platform::setPrinter(nullptr);
        delete printer;
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated code has to be included at
// the end, after the definition it refers to.
QTEST_MAIN(TstVariation)
#include "tst_variation.moc"
