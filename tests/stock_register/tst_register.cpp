// kq-test: odbc
#include "platform/FlexGrid.h"
#include "platform/RecordingPrintSurface.h"
#include "stock_register/frmConKQCtr.h"
#include "tests/stock_register/RegisterFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

using platform::FlexGrid;
using stock_register::frmConKQCtr;

namespace {

// A1: 6 in stock, 60 + 30 in currency 1 (unit 15); A2: nothing left, 20 of value (unit = total);
// B1: 2 in stock, 10 in currency 1 and 3 in currency 2. A blank sign and a date after the
// limit never count.
struct Register : kqtest::QueryWindowDriver<frmConKQCtr>
{
    // The order matters: the rows are stored before the window opens, and the date limit is typed
    // once its field exists. A test therefore starts with the limit already at 31 December 2024
    // and no query run.
    Register(bool withComponents = false)
    {
        kqtest::addStockData(db);
        kqtest::addTransaction(db, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("20240110"), QStringLiteral("10"),
                               QStringLiteral("MAP_01=100,MOD_01=50"));
        // An issue carries negative quantity and values as well as the minus sign. A1 ends at 10 -
        // 4 = 6 pieces, 100 - 40 = 60 of MAP and 50 - 20 = 30 of MOD.
        kqtest::addTransaction(db, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("20240201"), QStringLiteral("-4"),
                               QStringLiteral("MAP_01=-40,MOD_01=-20"), QStringLiteral("-"));
        kqtest::addTransaction(db, QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("20240301"), QStringLiteral("100"),
                               QStringLiteral("MAP_01=999"), QStringLiteral(" "));
        kqtest::addTransaction(db, QStringLiteral("A1"), QStringLiteral("4"), QStringLiteral("20250101"), QStringLiteral("100"),
                               QStringLiteral("MAP_01=999"));
        kqtest::addTransaction(db, QStringLiteral("A2"), QStringLiteral("5"), QStringLiteral("20240105"), QStringLiteral("5"),
                               QStringLiteral("MAP_01=50"));
        // Dated on the limit itself, which shows that the limit day is included: without this row
        // A2 would keep 5 in stock and 50 of value instead of 0 and 20.
        kqtest::addTransaction(db, QStringLiteral("A2"), QStringLiteral("6"), QStringLiteral("20241231"), QStringLiteral("-5"),
                               QStringLiteral("MAP_01=-30"), QStringLiteral("-"));
        kqtest::addTransaction(db, QStringLiteral("B1"), QStringLiteral("7"), QStringLiteral("20240301"), QStringLiteral("2"),
                               QStringLiteral("MAP_01=10,MAP_02=3"));
        // Only three component names are stored for eight components, so the detailed layout also
        // meets components that have no title.
        if (withComponents)
            db.exec(QStringLiteral("INSERT INTO GRLACMPC VALUES ('01', 'UNID01', '01', 'MAT');"
                                   "INSERT INTO GRLACMPC VALUES ('01', 'UNID01', '02', 'MOD');"
                                   "INSERT INTO GRLACMPC VALUES ('01', 'UNID01', '03', 'CIF')"));
        open();
        type(QStringLiteral("txtInicial"), QStringLiteral("31122024"));
    }
    QString cell(int r, int c) const { return g()->TextMatrix(r, c); }
    void choose(const QString &name) { click(name); }
    // Each data row as a letter: H heading, I item, S subtotal.
    QString kinds() const
    {
        QString k;
        // Rows 0 and 1 hold the titles, so the first letter stands for grid row 2.
        for (int r = 2; r < g()->Rows(); ++r) {
            // Column 8 holds the last cost date, which items alone have. Column 5 holds an item's
            // account but also the "Nº de Itens" label of a subtotal, so column 8 has to be tested
            // first. A row with both blank counts as a heading.
            const bool c5 = !cell(r, 5).trimmed().isEmpty(), c8 = !cell(r, 8).trimmed().isEmpty();
            k += c8 ? QLatin1Char('I') : c5 ? QLatin1Char('S') : QLatin1Char('H');
        }
        return k;
    }
};

} // namespace

// Each test builds its own Register, so it gets fresh rows and a fresh window and the tests don't
// depend on their order. Qt Test pairs a slot with the slot of the same name ending in _data and
// runs it once for each row given there.
class TstRegister : public QObject
{
    Q_OBJECT

private slots:
    void opening()
    {
        Register f;
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Registro de Estoque Financeiro - TESTE (")));
        // The caption comes from MOEDA_CUSTO2 in the cost parameters; box indexes start at 0, so
        // chkMoeda(1) is currency 2.
        QCOMPARE(f.w->checkBox(QStringLiteral("chkMoeda(1)"))->text(), QStringLiteral("DOLAR"));
        // At opening neither family type is chosen, unlike after cmdLimpar, which selects the
        // first one.
        QVERIFY(!f.w->findChild<QRadioButton *>(QStringLiteral("OptTipoFamilia(0)"))->isChecked());
        QVERIFY(!f.w->findChild<QRadioButton *>(QStringLiteral("OptTipoFamilia(1)"))->isChecked());
        // Mode 4 is the register without grouping, the one that shows items alone.
        QCOMPARE(f.w->grouping(), 4);
        QVERIFY(!f.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("untick");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The range cases fill the lower bound alone. The report prints a blank upper bound as a
        // run of Z, and a lower-case z comes after Z in character code order. The family check
        // differs from the other ranges in sending the focus to the upper field.
        QTest::newRow("family") << "txtFamiliaInicial" << "z" << ""
                                << "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"
                                << "txtFamiliaFinal";
        QTest::newRow("item") << "txtProdutoInicial" << "z" << "" << "Código do Item inicial deverá ser menor que o final. Verifique e corrija"
                              << "txtProdutoInicial";
        // An empty message marks the case that must pass; checks() then expects printing to be
        // enabled and ignores the focus column.
        QTest::newRow("ranges pass") << "txtProdutoInicial" << "A1" << "" << "" << "";
        QTest::newRow("origin reversed") << "txtProcedenciaInicial" << "z" << ""
                                         << "O Código da Procedência inicial deverá ser menor que a final. Verifique e corrija"
                                         << "txtProcedenciaInicial";
        QTest::newRow("status") << "txtStatusInicial" << "zz" << ""
                                << "O Código do Status inicial deverá ser menor que a final. Verifique e corrija" << "txtStatusInicial";
        QTest::newRow("account") << "txtContaContabilInicial" << "z" << ""
                                 << "Conta Contábil inicial deverá ser menor que a final. Verifique e corrija"
                                 << "txtContaContabilInicial";
        // Eight digits are not enough: 31 February has the right form but is no calendar date.
        QTest::newRow("date") << "txtInicial" << "31022024" << "" << "Data inválida, formato incorreto." << "txtInicial";
        // The average box is the one value type ticked at opening, so unticking it leaves none.
        // The focus expected is the name of the window itself, as no single field is to blame.
        QTest::newRow("value type") << "txtProdutoInicial" << "" << "chkCusto(0)"
                                    << "Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija" << "frmConKQCtr";
    }
    void checks()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, value);
        QFETCH(QString, untick);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Register f;
        f.type(fieldName, value);
        // setChecked gives the wanted state whatever the box held before, where a click would
        // toggle it.
        if (!untick.isEmpty())
            f.w->checkBox(untick)->setChecked(false);
        f.consultar();
        // This also covers the passing case, where no message at all is expected.
        QCOMPARE(f.prompts.lastMessage(), message);
        if (!message.isEmpty()) {
            QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::Warning);
            QCOMPARE(f.focus(), focus);
            // A refused query must leave the user a way on: clearing and closing stay possible,
            // while printing is disabled because there is no result.
            QVERIFY(f.w->button(QStringLiteral("cmdLimpar"))->isEnabled());
            QVERIFY(f.w->button(QStringLiteral("cmdFim"))->isEnabled());
            QVERIFY(!f.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
        } else {
            QVERIFY(f.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
        }
    }

    void emptyDateBecomesToday()
    {
        Register f;
        // Register has already typed a limit, so the field must be emptied before Enter can put
        // today's date in it.
        f.type(QStringLiteral("txtInicial"), QString());
        f.enter(QStringLiteral("txtInicial"));
        QCOMPARE(f.w->text(QStringLiteral("txtInicial")), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        QCOMPARE(f.focus(), QStringLiteral("cmdConsultar"));
    }

    void plainLayout()
    {
        Register f;
        f.consultar();
        // Columns 0 to 8 describe the item, 9 to 11 hold unit values in the three currencies, 12
        // to 14 the totals, and the sort keys start at 15. The five rows are two titles and three
        // items.
        QCOMPARE(f.g()->Cols(), 23);
        QCOMPARE(f.g()->Rows(), 5);
        QCOMPARE(f.kinds(), QStringLiteral("III"));
        QCOMPARE(f.cell(0, 6), QStringLiteral("Qtd. Estoque"));
        QCOMPARE(f.cell(0, 9), QStringLiteral("Valor"));
        // The title takes two rows: the upper one names the group of columns, the lower one the
        // kind of value and the currency.
        QCOMPARE(f.cell(1, 9), QStringLiteral("Unit. em REAL"));
        QCOMPARE(f.cell(1, 0), QString());
        // Item, quantity, last date, unit cost and sort keys.
        QCOMPARE(f.cell(2, 0).trimmed(), QStringLiteral("A1"));
        QCOMPARE(f.cell(2, 1).trimmed(), QStringLiteral("PARAFUSO M6"));
        QCOMPARE(f.cell(2, 2).trimmed(), QStringLiteral("FAM1"));
        QCOMPARE(f.cell(2, 3), QStringLiteral("F"));
        QCOMPARE(f.cell(2, 5).trimmed(), QStringLiteral("1.1"));
        // 10 received less 4 issued. The movements of 100 with a blank sign or a 2025 date would
        // have shown up here.
        QCOMPARE(f.cell(2, 6), QStringLiteral("6,000"));
        // The date of the last counted movement. The blank-sign row of 1 March 2024 is later but
        // must not move it.
        QCOMPARE(f.cell(2, 8), QStringLiteral("01/02/2024"));
        // MAP and MOD are added before dividing: (60 + 30) / 6 = 15.
        QCOMPARE(f.cell(2, 9), QStringLiteral("15,00"));
        QCOMPARE(f.cell(2, 15), QStringLiteral("6,000"));
        // Year first, so that sorting by this key gives date order, which the displayed day-first
        // text would not give in general.
        QCOMPARE(f.cell(2, 16), QStringLiteral("20240201"));
        QCOMPARE(f.cell(2, 17), QStringLiteral("15,00"));
        // Quantity 0: the unit value is the total.
        QCOMPARE(f.cell(3, 6), QStringLiteral("0,000"));
        QCOMPARE(f.cell(3, 9), QStringLiteral("20,00"));
        // B1: 10 / 2 = 5. Its 3 in currency 2 is not mixed in.
        QCOMPARE(f.cell(4, 9), QStringLiteral("5,00"));
        // Only what is ticked is shown.
        QVERIFY(f.g()->ColWidth(9) > 0);
        // Hidden columns are still filled, as the key checks above show; only their width is 0.
        // Here they are the other currencies, the total in REAL and the first sort keys.
        for (int c : {10, 11, 12, 15, 16, 17})
            QCOMPARE(f.g()->ColWidth(c), 0);
        // The grand total: 120 over 8.
        QCOMPARE(f.t()->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        QCOMPARE(f.t()->TextMatrix(2, 5), QStringLiteral("Nº de Itens"));
        QCOMPARE(f.t()->TextMatrix(2, 6), QStringLiteral("3"));
        // Values and quantities are summed first, then divided: 90 + 20 + 10 = 120 and 6 + 0 + 2 =
        // 8. Adding the unit values would give 40 instead.
        QCOMPARE(f.t()->TextMatrix(2, 9), QStringLiteral("15,00"));
        QCOMPARE(f.t()->TextMatrix(1, 9), QStringLiteral("Unit. em REAL"));
        QVERIFY(f.w->button(QStringLiteral("cmdGeraArq"))->isEnabled());
    }

    void currenciesAndTotals()
    {
        Register f;
        // REAL is ticked from the start, so this leaves currencies 1 and 3 on and 2 off. Columns
        // keep fixed places: DOLAR's two, 10 and 13, are blanked and hidden rather than closed up.
        f.click(QStringLiteral("chkMoeda(2)"));
        f.click(QStringLiteral("chkCusto(1)"));
        f.consultar();
        QCOMPARE(f.cell(0, 10), QString());
        QCOMPARE(f.cell(1, 11), QStringLiteral("Unit. em UFIR"));
        QCOMPARE(f.cell(1, 12), QStringLiteral("Total em REAL"));
        QCOMPARE(f.g()->ColWidth(10), 0);
        QCOMPARE(f.g()->ColWidth(13), 0);
        QCOMPARE(f.cell(2, 12), QStringLiteral("90,00"));
        // A ticked currency with no cost shows a formatted zero, while an unticked one shows
        // nothing.
        QCOMPARE(f.cell(2, 14), QStringLiteral("0,00"));
        QCOMPARE(f.cell(4, 12), QStringLiteral("10,00"));
        // A change of a box while results are on screen runs the query again.
        f.click(QStringLiteral("chkMoeda(1)"));
        // B1 has 3 in DOLAR for 2 pieces, so the unit value is 1,50 and the total 3,00.
        QCOMPARE(f.cell(4, 10), QStringLiteral("1,50"));
        QCOMPARE(f.cell(4, 13), QStringLiteral("3,00"));
    }

    void detailedLayout()
    {
        Register f(true);
        f.click(QStringLiteral("chkComponente"));
        f.click(QStringLiteral("chkCusto(1)"));
        f.consultar();
        // Eight components with six value columns each follow the nine item columns, so the
        // visible part ends at column 56. The rest stays hidden, and the totals grid has just the
        // 57 visible ones.
        QCOMPARE(f.g()->Cols(), 106);
        QCOMPARE(f.cell(0, 9), QStringLiteral("MAT"));
        // Component k starts at column 9 + 6k, so the second one starts at 15 and the third at 21.
        QCOMPARE(f.cell(0, 15), QStringLiteral("MOD"));
        QCOMPARE(f.cell(0, 21), QStringLiteral("CIF"));
        QCOMPARE(f.cell(0, 27), QString());       // fewer component rows than components
        QCOMPARE(f.cell(1, 15), QStringLiteral("Unit. em REAL"));
        QCOMPARE(f.cell(1, 18), QStringLiteral("Total em REAL"));
        QCOMPARE(f.cell(2, 9), QStringLiteral("10,00"));    // MAP unit of A1
        QCOMPARE(f.cell(2, 12), QStringLiteral("60,00"));
        // Each component is divided by the whole stock quantity: MAP 60 / 6 = 10 and MOD 30 / 6 =
        // 5, which together make the 15 of the plain layout.
        QCOMPARE(f.cell(2, 15), QStringLiteral("5,00"));    // MOD unit of A1
        QCOMPARE(f.cell(2, 18), QStringLiteral("30,00"));
        QCOMPARE(f.t()->Cols(), 57);
        // A1 is the only item with MOD cost, so the grand total equals its own 30.
        QCOMPARE(f.t()->TextMatrix(2, 18), QStringLiteral("30,00"));
        // No header sort with "Detalhado".
        f.g()->setRow(2);
        // The column's middle is taken from a data row, but the click lands 2 pixels from the top,
        // in the title.
        QTest::mouseClick(f.g()->viewport(), Qt::LeftButton, {}, QPoint(f.g()->visualRect(f.g()->model()->index(2, 0)).center().x(), 2));
        QCOMPARE(f.cell(2, 0).trimmed(), QStringLiteral("A1"));
    }

    // Every column of the detailed layout holds its own value: B1 is given 4 in stock and, for
    // component k and currency c, a unit value of 10 (k + 1) + c (so a total of four times that).
    void detailedLayoutEveryColumn_data()
    {
        QTest::addColumn<bool>("average");
        QTest::addColumn<bool>("total");
        // Currencies are numbered from 1 here, while the boxes that tick them count from 0.
        QTest::addColumn<QList<int>>("currencies");
        QTest::addColumn<bool>("grouped");
        const QList<int> all = {1, 2, 3};
        QTest::newRow("both kinds, all currencies") << true << true << all << false;
        QTest::newRow("average only") << true << false << all << false;
        QTest::newRow("total only") << false << true << all << false;
        QTest::newRow("both kinds, grouped") << true << true << all << true;
        QTest::newRow("currencies 1 and 3") << true << true << QList<int>{1, 3} << false;
        QTest::newRow("currency 2, total only") << false << true << QList<int>{2} << true;
    }
    void detailedLayoutEveryColumn()
    {
        QFETCH(bool, average);
        QFETCH(bool, total);
        QFETCH(QList<int>, currencies);
        QFETCH(bool, grouped);
        Register f(true);
        // B1 already holds 2 with MAP_01 = 10 and MAP_02 = 3.
        QStringList values;
        // The order is that of the grid's component columns, so the index k gives both the value
        // stored and the place where it must show.
        const char *comps[8] = {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"};
        for (int k = 0; k < 8; ++k)
            for (int c = 1; c <= 3; ++c) {
                // The total for 4 pieces at the wanted unit value: MOD in currency 2 has k = 1 and
                // c = 2, so 4 * 22 = 88.
                int v = 4 * (10 * (k + 1) + c);
                // What B1 already holds is taken off, so that old and new add up to the target:
                // MAP_01 gets 44 - 10 = 34 and MAP_02 gets 48 - 3 = 45.
                if (k == 0 && c == 1)
                    v -= 10;
                if (k == 0 && c == 2)
                    v -= 3;
                values << QStringLiteral("%1_0%2=%3").arg(QLatin1String(comps[k])).arg(c).arg(v);
            }
        // The window is already open, but the query reads the table when it runs, so the row still
        // counts. It raises the stock from 2 to 4 and moves the last date to 2 March 2024.
        kqtest::addTransaction(f.db, QStringLiteral("B1"), QStringLiteral("8"), QStringLiteral("20240302"),
                               QStringLiteral("2"), values.join(QLatin1Char(',')));
        // With B1 as both bounds there is one item, so its row, its subtotal and the grand total
        // must all hold the same values.
        f.type(QStringLiteral("txtProdutoInicial"), QStringLiteral("B1"));
        f.type(QStringLiteral("txtProdutoFinal"), QStringLiteral("B1"));
        f.click(QStringLiteral("chkComponente"));
        // The average box starts ticked and the total box unticked, so each is clicked only when
        // the case wants the other state.
        if (!average)
            f.click(QStringLiteral("chkCusto(0)"));
        if (total)
            f.click(QStringLiteral("chkCusto(1)"));
        // Just the boxes whose wanted state differs from the opening one are clicked. For {2} that
        // is the first, to untick it, and the second; for {1, 3} only the third.
        for (int c = 1; c <= 3; ++c)
            if (currencies.contains(c) != (c == 1))
                f.click(QStringLiteral("chkMoeda(%1)").arg(c - 1));
        if (grouped)
            f.choose(QStringLiteral("optResumo(0)"));
        f.consultar();
        QCOMPARE(f.kinds(), grouped ? QStringLiteral("HIS") : QStringLiteral("I"));

        // What column `col` of the value columns holds for a row: unit and total texts, or empty.
        auto expected = [&](int col, bool title, int titleRow) -> QString {
            // Splits a column into component, kind and currency. Column 18 is 9 past the start: k
            // = 9 / 6 = 1 is MOD, 9 % 6 / 3 = 1 is a total, and 9 % 3 + 1 = 1 is REAL.
            const int k = (col - 9) / 6, type = (col - 9) % 6 / 3, c = (col - 9) % 3 + 1;
            if (!(type == 0 ? average : total) || !currencies.contains(c))
                return QString();
            if (title) {
                // The component name is expected above each of its shown columns, not just the
                // first, and stays empty from the fourth component on.
                if (titleRow == 0)
                    return k < 3 ? QStringList{QStringLiteral("MAT"), QStringLiteral("MOD"), QStringLiteral("CIF")}.at(k) : QString();
                return (type == 0 ? QStringLiteral("Unit. em ") : QStringLiteral("Total em "))
                    + QStringList{QStringLiteral("REAL"), QStringLiteral("DOLAR"), QStringLiteral("UFIR")}.at(c - 1);
            }
            const int unit = 10 * (k + 1) + c;
            // Every stored value is 4 times a whole number and the stock is 4, so the division is
            // exact and the decimals are 00.
            return QStringLiteral("%1,00").arg(type == 0 ? unit : 4 * unit);
        };
        // With grouping the family heading takes row 2, the item moves to row 3 and the subtotal
        // follows in row 4.
        const int item = grouped ? 3 : 2;
        const QStringList fixedCells = {QStringLiteral("B1"), QStringLiteral("PORCA M6"), QStringLiteral("FAM2"),
                                        QStringLiteral("F"), QStringLiteral("01"), QStringLiteral("1.1"),
                                        QStringLiteral("4,000"), QStringLiteral("PC"), QStringLiteral("02/03/2024")};
        for (int col = 0; col < 9; ++col)
            QCOMPARE(f.cell(item, col).trimmed(), fixedCells.at(col));
        for (int col = 9; col <= 56; ++col) {
            QCOMPARE(f.cell(0, col), expected(col, true, 0));
            QCOMPARE(f.cell(1, col), expected(col, true, 1));
            QCOMPARE(f.cell(item, col), expected(col, false, 0));
            // Width and content must agree: a column is visible exactly when something is expected
            // in it.
            QCOMPARE(f.g()->ColWidth(col) > 0, !expected(col, false, 0).isEmpty());
            QCOMPARE(f.t()->TextMatrix(2, col), expected(col, false, 0));
            if (grouped)
                QCOMPARE(f.cell(item + 1, col), expected(col, false, 0));
        }
        // Nothing beyond the visible columns.
        for (int col = 57; col < 106; ++col) {
            QCOMPARE(f.g()->ColWidth(col), 0);
            for (int r = 0; r < f.g()->Rows(); ++r)
                QCOMPARE(f.cell(r, col), QString());
        }
    }

    void groupings_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QStringList>("keys");    // column 0 of every data row, trimmed
        QTest::addColumn<QString>("firstDescription");
        QTest::addColumn<QString>("firstSubtotalUnit");
        // The first subtotal is (90 + 20) / (6 + 0) = 18,33. A2 adds value but no quantity, so it
        // raises the family's unit value.
        QTest::newRow("family") << 0 << false << "HIISHIS" << QStringList{"FAM1", "A1", "A2", "FAM1", "FAM2", "B1", "FAM2"}
                                << "PARAFUSOS" << "18,33";
        // B1 has no sales family and drops out. The heading shows VND1, the last column of the
        // family's row, not its long name.
        QTest::newRow("sales family") << 0 << true << "HIIS" << QStringList{"V1", "A1", "A2", "V1"} << "VND1" << "18,33";
        // A2 stands alone under origin C with quantity 0, so the subtotal follows the same rule as
        // an item and shows the total, 20.
        QTest::newRow("procedência") << 1 << false << "HISHIIS" << QStringList{"C", "A2", "C", "F", "A1", "B1", "F"} << "COMPR"
                                     << "20,00";
        // A1 and B1 together give (90 + 10) / (6 + 2) = 12,50. The account case below groups the
        // same two items.
        QTest::newRow("status") << 2 << false << "HIISHIS" << QStringList{"01", "A1", "B1", "01", "02", "A2", "02"} << "ATV"
                                << "12,50";
        QTest::newRow("account") << 3 << false << "HIISHIS" << QStringList{"1.1", "A1", "B1", "1.1", "1.2", "A2", "1.2"}
                                 << "ESTOQUE MP" << "12,50";
        // Without groups the first description is the item's own, and the empty subtotal text is
        // not checked.
        QTest::newRow("none") << 4 << false << "III" << QStringList{"A1", "A2", "B1"} << "PARAFUSO M6" << "";
    }
    void groupings()
    {
        QFETCH(int, mode);
        QFETCH(bool, sales);
        QFETCH(QString, kinds);
        QFETCH(QStringList, keys);
        QFETCH(QString, firstDescription);
        QFETCH(QString, firstSubtotalUnit);
        Register f;
        if (sales)
            f.click(QStringLiteral("OptTipoFamilia(0)"));
        f.click(QStringLiteral("optResumo(%1)").arg(mode));
        // Choosing a grouping moves the focus on to the query button, also for mode 4, which is
        // already in force.
        QCOMPARE(f.focus(), QStringLiteral("cmdConsultar"));
        f.consultar();
        QCOMPARE(f.kinds(), kinds);
        QStringList got;
        for (int r = 2; r < f.g()->Rows(); ++r)
            got << f.cell(r, 0).trimmed();
        QCOMPARE(got, keys);
        QCOMPARE(f.cell(2, 1).trimmed(), firstDescription);
        if (mode != 4) {
            // Letter 0 is grid row 2, hence the + 2: in HIIS the S is at index 3, so the subtotal
            // is in row 5.
            const int sub = kinds.indexOf(QLatin1Char('S')) + 2;
            QCOMPARE(f.cell(sub, 5), QStringLiteral("Nº de Itens"));
            // The heading comes before the items, so the index of the first S less one is the
            // number of items: 3 - 1 = 2 for HIIS.
            QCOMPARE(f.cell(sub, 6), QString::number(kinds.indexOf(QLatin1Char('S')) - 1));
            QCOMPARE(f.cell(sub, 9), firstSubtotalUnit);
            QCOMPARE(f.cell(sub, 1).trimmed(), firstDescription);
            // CellFontBold tells about the current cell, so the row and column have to be set
            // first.
            f.g()->setRow(sub);
            f.g()->setCol(9);
            QVERIFY(f.g()->CellFontBold());
            // With grouping the item title moves down to the second title row and the first one
            // names the group.
            QCOMPARE(f.cell(1, 1), QStringLiteral("Código de Item"));
            QVERIFY(!f.cell(0, 1).isEmpty());
        } else {
            QCOMPARE(f.cell(0, 1), QStringLiteral("Código de Item"));
        }
        // Counts the items shown, so the sales family case expects 2 although three items are in
        // stock.
        QCOMPARE(f.t()->TextMatrix(2, 6), QString::number(kinds.count(QLatin1Char('I'))));
    }

    // A grid out of capacity keeps the rows that fit, says so, and totals exactly the items kept.
    void capacity_data()
    {
        QTest::addColumn<int>("mode");
        // The number of rows below the titles that fit, with headings and subtotals counted as
        // well as items.
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("total");
        QTest::newRow("one item") << 4 << 1 << "I" << "1" << "90,00";
        QTest::newRow("two items") << 4 << 2 << "II" << "2" << "110,00";
        // The cut falls inside the family: its heading and A1 fit, A2 and the subtotal do not, and
        // the total is A1's 90 alone.
        QTest::newRow("heading and item") << 0 << 2 << "HI" << "1" << "90,00";
        // The cut falls between families, so FAM1 is complete with its subtotal and FAM2 is left
        // out whole.
        QTest::newRow("a family") << 0 << 4 << "HIIS" << "2" << "110,00";
    }
    void capacity()
    {
        QFETCH(int, mode);
        QFETCH(int, kept);
        QFETCH(QString, kinds);
        QFETCH(QString, count);
        QFETCH(QString, total);
        Register f;
        f.click(QStringLiteral("chkCusto(1)"));
        f.click(QStringLiteral("optResumo(%1)").arg(mode));
        f.consultar();
        // The full run comes first, to show the uncut total of 120 and to give the grid the column
        // count used for the capacity.
        QCOMPARE(f.t()->TextMatrix(2, 12), QStringLiteral("120,00"));
        f.g()->setCellCapacity(f.g()->Cols() * (2 + kept));   // the two title rows and `kept` rows
        f.consultar();
        // Put back before the checks, because a failing QCOMPARE leaves the function at once.
        f.g()->setCellCapacity(FlexGrid::defaultCellCapacity());
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros"));
        QCOMPARE(f.kinds(), kinds);
        QVERIFY(f.t()->isVisible());
        QCOMPARE(f.t()->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        QCOMPARE(f.t()->TextMatrix(2, 6), count);
        QCOMPARE(f.t()->TextMatrix(2, 12), total);
        // A cut result is still a result and can be printed.
        QVERIFY(f.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
    }

    // A component without a value counts as zero in the currency totals.
    void nullComponents()
    {
        Register f;
        // Both kinds of value and all three currencies are shown, so a null that spoiled any of
        // these sums would be visible.
        f.click(QStringLiteral("chkCusto(1)"));
        f.click(QStringLiteral("chkMoeda(1)"));
        f.click(QStringLiteral("chkMoeda(2)"));
        f.consultar();
        // Snapshots of both grids with zeros stored, taken before the rows change, for comparison
        // with the second run.
        const QStringList withZeros = kqtest::gridCells(f.g()), totalsWithZeros = kqtest::gridCells(f.t());
        // Ties the snapshot to a known figure, so the two runs can't agree merely by both being
        // empty.
        QCOMPARE(f.cell(2, 12), QStringLiteral("90,00"));
        kqtest::clearUnusedComponents(f.db);
        f.consultar();
        // Covers both queries: neither may have raised a message.
        QCOMPARE(f.prompts.messages(), QStringList());
        QCOMPARE(kqtest::gridCells(f.g()), withZeros);
        QCOMPARE(kqtest::gridCells(f.t()), totalsWithZeros);
    }

    void sortOnlyWithoutGrouping()
    {
        Register f;
        f.consultar();
        auto clickTitle = [&](int col) {
            // Only the horizontal position is taken from the data row; the click itself goes into
            // the top title row.
            const QRect r = f.g()->visualRect(f.g()->model()->index(2, col));
            QTest::mouseClick(f.g()->viewport(), Qt::LeftButton, {}, QPoint(r.center().x(), 2));
        };
        // The dates run A1 in February, B1 in March and A2 in December, so ascending order puts A1
        // first and A2 last.
        clickTitle(8);   // "Ult. Custo" by the hidden YYYYMMDD key: ascending first
        QCOMPARE(f.cell(2, 0).trimmed(), QStringLiteral("A1"));
        QCOMPARE(f.cell(4, 0).trimmed(), QStringLiteral("A2"));
        clickTitle(8);
        QCOMPARE(f.cell(2, 0).trimmed(), QStringLiteral("A2"));
        f.consultar();   // the alternation goes on across queries
        // The direction belongs to the grid as a whole, not to a column: the third click is
        // ascending although it is the first on this column. The quantities 0, 2 and 6 give A2,
        // B1, A1.
        clickTitle(6);   // quantity, ascending again
        QCOMPARE(f.cell(2, 0).trimmed(), QStringLiteral("A2"));
        QCOMPARE(f.cell(4, 0).trimmed(), QStringLiteral("A1"));
        // No query is called here: with results on screen the click itself groups them again, as
        // FAM1's heading in row 2 shows.
        f.click(QStringLiteral("optResumo(0)"));   // grouped: titles no longer sort
        clickTitle(6);
        QCOMPARE(f.cell(2, 0).trimmed(), QStringLiteral("FAM1"));
    }

    void emptyResultAndExportMinimum()
    {
        Register f;
        // A lower bound above every item code, so nothing matches.
        f.type(QStringLiteral("txtProdutoInicial"), QStringLiteral("X"));
        f.consultar();
        // One blank row stays below the two title rows, so the row count alone does not tell an
        // empty result from a single item.
        QCOMPARE(f.g()->Rows(), 3);
        QCOMPARE(f.cell(2, 0), QString());
        QCOMPARE(f.t()->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        QCOMPARE(f.t()->TextMatrix(2, 6), QStringLiteral("0"));
        // The totals row is still filled, and a quantity of 0 gives the total value, 0, instead of
        // a division by zero.
        QCOMPARE(f.t()->TextMatrix(2, 9), QStringLiteral("0,00"));
        // With no items there is nothing to print or export, so both buttons are off.
        QVERIFY(!f.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
        QVERIFY(!f.w->button(QStringLiteral("cmdGeraArq"))->isEnabled());
    }

    void clearKeepsTheAccountRange()
    {
        Register f;
        // A value goes into the account range and another into the item range, to show that
        // clearing keeps the first and empties the second.
        f.type(QStringLiteral("txtContaContabilInicial"), QStringLiteral("1.1"));
        f.type(QStringLiteral("txtProdutoInicial"), QStringLiteral("A"));
        f.w->checkBox(QStringLiteral("chkComponente"))->setChecked(true);
        f.click(QStringLiteral("cmdLimpar"));
        QCOMPARE(f.w->text(QStringLiteral("txtContaContabilInicial")), QStringLiteral("1.1"));
        QCOMPARE(f.w->text(QStringLiteral("txtProdutoInicial")), QString());
        // Clearing does not return to the opening state: it selects a family type, where the new
        // window had none.
        QVERIFY(f.w->findChild<QRadioButton *>(QStringLiteral("OptTipoFamilia(0)"))->isChecked());
        QVERIFY(!f.w->checkBox(QStringLiteral("chkComponente"))->isChecked());
        // The limit typed by Register gives way to today's date.
        QCOMPARE(f.w->text(QStringLiteral("txtInicial")), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        QCOMPARE(f.focus(), QStringLiteral("OptTipoFamilia(0)"));
        // Picking the other type changes the label of the family range and moves the focus to its
        // first field.
        f.click(QStringLiteral("OptTipoFamilia(1)"));
        QCOMPARE(f.w->findChild<QLabel *>(QStringLiteral("lblFamilia"))->text(), QStringLiteral("Família de Materiais"));
        QCOMPARE(f.focus(), QStringLiteral("txtFamiliaInicial"));
    }

    void report()
    {
        auto *printer = new platform::RecordingPrintSurface;
        // The report goes to whatever printer is set here, so the recorder must be in place before
        // cmdImprimir is clicked.
        platform::setPrinter(printer);
        {
            // The inner block destroys the window before the printer is taken away and deleted
            // below.
            Register f;
            f.click(QStringLiteral("optResumo(0)"));
            // With the total ticked too, each item and subtotal prints a second line with its unit
            // and total values.
            f.click(QStringLiteral("chkCusto(1)"));
            f.consultar();
            f.click(QStringLiteral("cmdImprimir"));
            QCOMPARE(printer->documentsEnded(), 1);
            // Only the fixed start of the header line is compared; the title line below is
            // likewise checked by its beginning.
            QCOMPARE(printer->line(0, 1).left(33), QStringLiteral("KQ -3.1.1- EMPRESA DE TESTE LTDA "));
            QVERIFY(printer->line(0, 2).startsWith(
                QStringLiteral("REGISTRO DE ESTOQUE FINANCEIRO AGRUPADO POR FAMÍLIA ATÉ 31/12/2024 ")));
            // From the empty line under the title to the grand total's value line: the heading,
            // items with their value lines, the subtotal, its empty line and a second one before the
            // next heading, and the grand total after an empty line.
            const QStringList expected = {
            QStringLiteral(""),
            QStringLiteral("FAMÍLIA DE:            ATÉ ZZZZZZZZZZ     CÓDIGO DE ITEM DE:                  ATÉ ZZZZZZZZZZZZZZZZ     PROCEDÊNCIA DE:   ATÉ Z     STATUS DE:    ATÉ ZZ"),
            QStringLiteral("                                          C. CONTÁBIL    DE:             ATÉ ZZZZZZZZZZZ"),
            QStringLiteral(""),
            QStringLiteral("FAMÍLIA/CÓDIGO DE ITEM                                                   FAMÍLIA    P ST C. CONTÁBIL ULT. CUSTO                              QUANTIDADEU/M"),
            QStringLiteral("                                                                                                                       VLR.UNIT. EM REAL  VLR.TOTAL EM REAL"),
            QStringLiteral("FAM1             PARAFUSOS"),
            QStringLiteral("A1               PARAFUSO M6                                             FAM1       F 01 1.1         01/02/2024                                  6,000 PC"),
            QStringLiteral("                                                                                                                                   15,00              90,00"),
            QStringLiteral("A2               PARAFUSO M8                                             FAM1       C 02 1.2         31/12/2024                                  0,000 KG"),
            QStringLiteral("                                                                                                                                   20,00              20,00"),
            QStringLiteral("FAM1             PARAFUSOS                                                                                                          Nº de Itens           2"),
            QStringLiteral("                                                                                                                                   18,33             110,00"),
            QStringLiteral(""),
            QStringLiteral(""),
            QStringLiteral("FAM2             PORCAS"),
            QStringLiteral("B1               PORCA M6                                                FAM2       F 01 1.1         01/03/2024                                  2,000 PC"),
            QStringLiteral("                                                                                                                                    5,00              10,00"),
            QStringLiteral("FAM2             PORCAS                                                                                                             Nº de Itens           1"),
            QStringLiteral("                                                                                                                                    5,00              10,00"),
            QStringLiteral(""),
            QStringLiteral(""),
            QStringLiteral("            TOTAL GERAL                                                                                                             Nº de Itens           3"),
            QStringLiteral("                                                                                                                                   15,00             120,00"),
            };
            for (int i = 0; i < expected.size(); ++i)
                QCOMPARE(printer->line(0, i + 3), expected.at(i));
            QCOMPARE(printer->ruleLines(0).size(), 2);
        }
        // The test owns the recorder: it is first unset, so nothing can still print to it, and
        // then deleted.
        platform::setPrinter(nullptr);
        delete printer;
    }
};

// QTEST_MAIN supplies main() with an application object, which widgets need. As the Q_OBJECT class
// is declared in a .cpp, its generated moc code has to be included after the class.
QTEST_MAIN(TstRegister)
#include "tst_register.moc"
