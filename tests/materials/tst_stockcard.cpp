// kq-test: odbc
// The valued stock card window driven as a user drives it.
#include "materials/frmConKQAfc.h"
#include "platform/FlexGrid.h"
#include "services/GridExport.h"
#include "services/Session.h"
#include "tests/materials/MaterialsFixture.h"
#include "tests/stock_register/RegisterFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

using materials::frmConKQAfc;
using platform::FlexGrid;

namespace {

// Opens the window on a filled database and gives short names to what the tests do with it. Each
// test builds its own Card, so no typed value or option passes from one test to the next.
struct Card : kqtest::QueryWindowDriver<frmConKQAfc>
{
    Card()
    {
        // Data goes in before open(), so the window finds it from its first statement on.
        kqtest::addMaterialsData(db);
        kqtest::addMaterialsMovements(db);
        open();
    }
    QString cell(int r, int c) const { return g()->TextMatrix(r, c).trimmed(); }
    // Only types the two dates, as day, month, year; nothing runs until consultar().
    void period(const QString &from, const QString &to)
    {
        type(QStringLiteral("txtInicial"), from);
        type(QStringLiteral("txtFinal"), to);
    }
};

} // namespace

// Each test types and clicks through Card, runs consultar(), then reads what the user would see:
// the result grid g(), the totals grid t(), the recorded prompts and the focus. The counter from
// statements() shows whether, and how often, the window went to the database.
class TstStockCard : public QObject
{
    Q_OBJECT

private slots:
    void opening()
    {
        Card f;
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Ficha de Estoque Valorizado - TESTE (EMP TESTE) - ")));
        // Controls of one group share a name and carry their index in brackets, as in chkMoeda(1)
        // for the second currency, whose label is the currency's name.
        QCOMPARE(f.w->checkBox(QStringLiteral("chkMoeda(1)"))->text(), QStringLiteral("DOLAR"));
        QVERIFY(f.checked(QStringLiteral("OptTipoFamilia(0)")));
        QVERIFY(f.checked(QStringLiteral("optResumo(2)")));
        QVERIFY(f.checked(QStringLiteral("optResumof(0)")));
        QVERIFY(f.checked(QStringLiteral("chkMovimento")) && f.checked(QStringLiteral("chkMoeda(0)")));
        QVERIFY(!f.checked(QStringLiteral("chkMoeda(1)")) && !f.checked(QStringLiteral("chkFichaDet")));
        // The final boxes open filled with Z to the width of their column, so an untouched range
        // takes in everything.
        QCOMPARE(f.w->text(QStringLiteral("txtFamiliaFinal")), QString(10, QLatin1Char('Z')));
        QCOMPARE(f.w->text(QStringLiteral("txtProdutoFinal")), QString(16, QLatin1Char('Z')));
        QCOMPARE(f.w->text(QStringLiteral("txtProcedenciaFinal")), QStringLiteral("Z"));
        // Printing and exporting wait for a result.
        QVERIFY(!f.enabled(QStringLiteral("cmdImprimir")) && !f.enabled(QStringLiteral("cmdGeraArq")));
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // Each refusal: its message, its focus, and no query.
    void checks_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // checks() also sets the final family to A for this row and the next, so B is above it.
        QTest::newRow("family") << "txtFamiliaInicial" << "B"
                                << "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"
                                << "txtFamiliaFinal";
        // A lower-case a is above the upper-case A, so the comparison is by character code and
        // typed text is not turned to upper case first.
        QTest::newRow("family in lower case") << "txtFamiliaInicial" << "a"
                                              << "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"
                                              << "txtFamiliaFinal";
        // The final box still holds its Z filling, and a lower-case z is above that too. Here the
        // focus goes to the initial box, while the family check sends it to the final one.
        QTest::newRow("item") << "txtProdutoInicial" << "z" << "Código do Item inicial deverá ser menor que o final. Verifique e corrija"
                              << "txtProdutoInicial";
        QTest::newRow("procedência") << "txtProcedenciaInicial" << "z"
                                     << "O Código da Procedência inicial deverá ser menor que a final. Verifique e corrija"
                                     << "txtProcedenciaInicial";
        // 31 February in the six-digit form; the next row has it with eight digits. A well-formed
        // number is therefore not enough, the day must exist.
        QTest::newRow("initial date") << "txtInicial" << "310224" << "Data inválida, formato incorreto." << "txtInicial";
        QTest::newRow("final date") << "txtFinal" << "31022024" << "Data inválida, formato incorreto." << "txtFinal";
        QTest::newRow("date order") << "txtFinal" << "31122023" << "Data Final deve ser maior ou igual a data inicial"
                                    << "txtFinal";
    }
    void checks()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Card f;
        // Starts from a valid period so that only the field under test can be refused; the date
        // rows then overwrite one of the two.
        f.period(QStringLiteral("01012024"), QStringLiteral("31122024"));
        f.type(fieldName, value);
        if (fieldName == QLatin1String("txtFamiliaInicial"))
            f.type(QStringLiteral("txtFamiliaFinal"), QStringLiteral("A"));
        // Read after the typing, so the comparison below covers the query alone.
        const quint64 before = f.statements();
        f.consultar();
        QCOMPARE(f.prompts.lastMessage(), message);
        QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(f.focus(), focus);
        QCOMPARE(f.statements(), before);
        QVERIFY(!f.enabled(QStringLiteral("cmdImprimir")));
        // A refusal must leave the user able to clear the window or close it.
        QVERIFY(f.enabled(QStringLiteral("cmdLimpar")) && f.enabled(QStringLiteral("cmdFim")));
    }

    // Equal ranges pass; typed apostrophes become blanks and the boxes stay padded.
    void padding()
    {
        Card f;
        // The blank that replaces the apostrophe sorts before A, so "F M1" is still below FAM1 and
        // item A1 stays in the range.
        f.type(QStringLiteral("txtFamiliaInicial"), QStringLiteral("F'M1"));
        f.type(QStringLiteral("txtProdutoInicial"), QStringLiteral("A1"));
        f.type(QStringLiteral("txtProdutoFinal"), QStringLiteral("A1"));
        f.click(QStringLiteral("OptTipoFamilia(1)"));
        f.consultar();
        QCOMPARE(f.prompts.messages(), QStringList());
        QCOMPARE(f.w->text(QStringLiteral("txtFamiliaInicial")), QStringLiteral("F M1      "));
        QCOMPARE(f.w->text(QStringLiteral("txtProdutoInicial")), QStringLiteral("A1              "));
        // The query is filled from the boxes after they were padded, so what is bound has the same
        // width as what is shown.
        QCOMPARE(f.w->cardQuery().familyFrom, QStringLiteral("F M1      "));
        const platform::Statement card = f.w->cardSql();
        // The typed value is bound and the text holds only a placeholder.
        QVERIFY(card.sql.contains(QStringLiteral("AITCD_COMMC_CODE >= ?")));
        QVERIFY(card.values.contains(QStringLiteral("F M1      ")));
        // Rows 0 and 1 are headings, so the first item is on row 2.
        QCOMPARE(f.cell(2, 0), QStringLiteral("A1"));
        QVERIFY(f.enabled(QStringLiteral("cmdImprimir")));
    }

    void dateEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Two-digit years turn at 90: 89 is taken as 2089, and 90 as 1990.
        QTest::newRow("89") << "010189" << "01012089";
        QTest::newRow("90") << "010190" << "01011990";
    }
    void dateEntries()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Card f;
        f.type(QStringLiteral("txtInicial"), typed);
        // Enter both completes the year in the box and moves on to the next field.
        f.enter(QStringLiteral("txtInicial"));
        QCOMPARE(f.w->text(QStringLiteral("txtInicial")), stored);
        QCOMPARE(f.focus(), QStringLiteral("txtFinal"));
        f.enter(QStringLiteral("txtFinal"));
        QCOMPARE(f.focus(), QStringLiteral("cmdConsultar"));
    }

    // The options and check boxes: labels, enabling, focus, and Enter that leaves them as they are.
    void optionsAndChecks()
    {
        Card f;
        f.click(QStringLiteral("OptTipoFamilia(1)"));
        QCOMPARE(f.w->findChild<QLabel *>(QStringLiteral("lblFamilia"))->text(), QStringLiteral("Família de Materiais"));
        QCOMPARE(f.focus(), QStringLiteral("txtFamiliaInicial"));
        f.click(QStringLiteral("optResumo(0)"));
        QCOMPARE(f.focus(), QStringLiteral("cmdConsultar"));
        QCOMPARE(f.w->groupingMode(), 0);
        f.click(QStringLiteral("optResumof(1)"));
        QCOMPARE(f.w->summaryKind(), 1);
        // The detailed card overrides the two summary options and gives kind 2. They are disabled
        // but keep their choice, so unticking returns to kind 1.
        f.click(QStringLiteral("chkFichaDet"));
        QVERIFY(!f.enabled(QStringLiteral("optResumof(0)")) && !f.enabled(QStringLiteral("optResumof(1)")));
        QCOMPARE(f.w->summaryKind(), 2);
        f.click(QStringLiteral("chkFichaDet"));
        QVERIFY(f.enabled(QStringLiteral("optResumof(0)")));
        QCOMPARE(f.w->summaryKind(), 1);
        // Enter on a check box runs its handling without a tick.
        f.w->findChild<QWidget *>(QStringLiteral("chkCusto"))->setFocus();
        f.enter(QStringLiteral("chkCusto"));
        QVERIFY(!f.checked(QStringLiteral("chkCusto")));
        QCOMPARE(f.focus(), QStringLiteral("chkCusto"));
        f.w->findChild<QWidget *>(QStringLiteral("optResumo(0)"))->setFocus();
        f.enter(QStringLiteral("optResumo(0)"));
        QVERIFY(f.checked(QStringLiteral("optResumo(0)")));
        QCOMPARE(f.focus(), QStringLiteral("cmdConsultar"));
        // "&Limpar" sets every option back and runs nothing.
        f.type(QStringLiteral("txtProdutoInicial"), QStringLiteral("B"));
        f.click(QStringLiteral("chkFichaDet"));
        // Read after the changes above, so that only the clearing itself is measured.
        const quint64 before = f.statements();
        f.click(QStringLiteral("cmdLimpar"));
        QCOMPARE(f.statements(), before);
        QVERIFY(f.checked(QStringLiteral("OptTipoFamilia(0)")) && f.checked(QStringLiteral("optResumo(2)")));
        QVERIFY(f.checked(QStringLiteral("optResumof(0)")) && f.enabled(QStringLiteral("optResumof(1)")));
        QVERIFY(!f.checked(QStringLiteral("chkFichaDet")));
        QCOMPARE(f.w->findChild<QLabel *>(QStringLiteral("lblFamilia"))->text(), QStringLiteral("Família de Vendas"));
        QCOMPARE(f.w->text(QStringLiteral("txtProdutoInicial")), QString());
        QCOMPARE(f.focus(), QStringLiteral("OptTipoFamilia(0)"));
    }

    // With results on screen every option or check box runs the query again, once; without,
    // none does.
    void requery_data()
    {
        QTest::addColumn<QString>("control");
        // Each click here makes a real change: the options are the ones not chosen at opening, and
        // a check box flips whatever state it has.
        for (const char *c : {"OptTipoFamilia(1)", "optResumo(0)", "optResumof(1)", "chkMovimento", "chkCusto", "chkComponente",
                              "chkFichaDet", "chkMoeda(1)"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void requery()
    {
        // Clicks the same control in three situations: before any query, with results on screen,
        // and after clearing. Only the second may reach the database.
        QFETCH(QString, control);
        Card f;
        f.period(QStringLiteral("01012024"), QStringLiteral("31122024"));
        quint64 before = f.statements();
        f.click(control);
        QCOMPARE(f.statements(), before);
        // Clearing puts the control back to its opening state, so the next click on it is a change
        // again and not a second click on a chosen option.
        f.click(QStringLiteral("cmdLimpar"));
        f.period(QStringLiteral("01012024"), QStringLiteral("31122024"));
        f.consultar();
        QVERIFY(f.enabled(QStringLiteral("cmdImprimir")));
        before = f.statements();
        f.click(control);
        // Only growth is asked for, because the number of statements depends on the option
        // clicked.
        QVERIFY(f.statements() > before);
        QVERIFY(f.enabled(QStringLiteral("cmdImprimir")));
        // After "&Limpar" the change runs nothing.
        f.click(QStringLiteral("cmdLimpar"));
        before = f.statements();
        f.click(control);
        QCOMPARE(f.statements(), before);
    }

    // The reference example in the grid, then its averages.
    void workedExample()
    {
        Card f;
        f.type(QStringLiteral("txtProdutoFinal"), QStringLiteral("A1"));
        f.period(QStringLiteral("01012024"), QStringLiteral("31122024"));
        f.consultar();
        QCOMPARE(f.row(0, {0, 1, 6, 9, 12}), QStringLiteral("Código|Código de Item|Qtd.|Valor|Saldo"));
        QCOMPARE(f.row(1, {2, 6, 7, 8, 9, 12}), QStringLiteral("|Entrada|Saída|Saldo|Total em REAL|REAL"));
        // The item row opens with 60,000 units worth 600,00. The entry takes that to 70,000 and
        // 720,00, the exit to 65,000 and 660,00. The period total counts the movements only:
        // 10,000 - 5,000 = 5,000 and 120,00 - 60,00 = 60,00. The final row repeats them but closes
        // with the balance of 660,00.
        const QStringList expected{"A1|PARAFUSO M6|V1|F|AT|PC|100,000|-40,000|60,000|600,00|600,00",
                                   "||||||10,000|0,000|70,000|120,00|720,00",
                                   "||||||0,000|-5,000|65,000|-60,00|660,00",
                                   "A1||Total Período|||PC|10,000|-5,000|5,000|60,00|60,00",
                                   "A1||Saldo Final|||PC|10,000|-5,000|5,000|60,00|660,00"};
        QCOMPARE(f.rows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}), expected);
        // The totals grid has two heading rows like the card, so its figures are on row 2; column
        // 6 holds the number of items there.
        QCOMPARE(f.t()->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        QCOMPARE(f.t()->TextMatrix(2, 6), QStringLiteral("1"));
        QCOMPARE(f.t()->TextMatrix(2, 12), QStringLiteral("660,00"));
        QCOMPARE(f.t()->TextMatrix(0, 9), QStringLiteral("Valor"));
        QCOMPARE(f.t()->TextMatrix(1, 9), QStringLiteral("Total em REAL"));
        // Currencies not chosen: hidden columns.
        QCOMPARE(f.g()->ColWidth(10), 0);
        QCOMPARE(f.g()->ColWidth(13), 0);
        QVERIFY(f.g()->ColWidth(9) > 0);
        QCOMPARE(f.g()->FixedRows(), 2);
        QCOMPARE(f.g()->FixedCols(), 1);
        f.click(QStringLiteral("chkCusto"));   // results on screen: runs again
        QCOMPARE(f.row(1, {9}), QStringLiteral("Unit. em REAL"));
        // Column 9 becomes the row's value over its own quantity: 600,00 / 60 = 10,00 for the
        // opening, then 120,00 / 10 and 60,00 / 5 = 12,00. Column 12 stays a balance in money.
        QCOMPARE(f.rows({9, 12}), (QStringList{"10,00|600,00", "12,00|720,00", "12,00|660,00", "12,00|60,00", "12,00|660,00"}));
    }

    // A component without a value counts as zero: the currency totals, the running balances,
    // the opening balance and the grand total stay as they are with zeros.
    void nullComponents_data()
    {
        // Controls clicked before the query; an empty list is the card as it opens.
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("detailed") << QStringList{"chkFichaDet"};
        QTest::newRow("detailed with components") << QStringList{"chkFichaDet", "chkComponente", "chkMoeda(1)"};
        QTest::newRow("by sign") << QStringList{};
        QTest::newRow("by document") << QStringList{"optResumof(1)"};
        QTest::newRow("by family, unit costs") << QStringList{"optResumo(0)", "chkCusto"};
    }
    void nullComponents()
    {
        QFETCH(QStringList, clicks);
        Card f;
        // B sorts before B1, so only items starting with A are left.
        f.type(QStringLiteral("txtProdutoFinal"), QStringLiteral("B"));
        f.period(QStringLiteral("01012024"), QStringLiteral("31122024"));
        for (const QString &c : clicks)
            f.click(c);
        f.consultar();
        // The first run, with the values as zeros, is the reference for the second; no expected
        // figures are needed for each layout.
        const QStringList withZeros = Card::cells(f.g()), totalsWithZeros = Card::cells(f.t());
        // Makes sure the reference is not an empty grid, which would match anything empty. The
        // unit cost layout shows 12,00 where the others show 60,00.
        QVERIFY(withZeros.contains(QStringLiteral("60,00")) || withZeros.contains(QStringLiteral("12,00")));
        // Changes the stored rows under the open window; the second run must read them again.
        kqtest::clearUnusedComponents(f.db);
        f.consultar();
        QCOMPARE(f.prompts.messages(), QStringList());
        QCOMPARE(Card::cells(f.g()), withZeros);
        QCOMPARE(Card::cells(f.t()), totalsWithZeros);
        // Two equal runs could both be wrong, so one layout is also held against the figures of
        // the worked example.
        if (QLatin1String(QTest::currentDataTag()) == QLatin1String("detailed")) {
            QCOMPARE(f.rows({0, 6, 7, 8, 9, 12}).mid(0, 3),
                     (QStringList{"A1|100,000|-40,000|60,000|600,00|600,00", "|10,000|0,000|70,000|120,00|720,00",
                                  "|0,000|-5,000|65,000|-60,00|660,00"}));
        }
    }

    // A grid out of capacity keeps the rows that fit, says so, and totals exactly them: the items
    // whose item row is kept, the values of the lines kept, the final balances kept.
    void capacity_data()
    {
        // Each row kept adds only its own part. The item row counts the item but not its opening
        // 600,00, the first line adds 120,00, and the second brings that to 60,00. The period
        // total adds nothing more, and the balance stays 0,00 until the final row fits.
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("total");   // items, values, final balances
        QTest::newRow("the item row") << 1 << "1|0,00|0,00";
        QTest::newRow("and a line") << 2 << "1|120,00|0,00";
        QTest::newRow("up to the period total") << 4 << "1|60,00|0,00";
    }
    void capacity()
    {
        QFETCH(int, kept);
        QFETCH(QString, total);
        Card f;
        f.type(QStringLiteral("txtProdutoFinal"), QStringLiteral("A1"));
        f.period(QStringLiteral("01012024"), QStringLiteral("31122024"));
        f.consultar();
        // The full card, from which the shortened ones are cut below.
        const QStringList all = f.rows({0, 2, 9, 12});
        QCOMPARE(all.size(), 5);
        QCOMPARE(QStringList({f.t()->TextMatrix(2, 6), f.t()->TextMatrix(2, 9), f.t()->TextMatrix(2, 12)}).join(QLatin1Char('|')),
                 QStringLiteral("1|60,00|660,00"));
        f.g()->setCellCapacity(f.g()->Cols() * (2 + kept));   // the two title rows and `kept` rows
        f.consultar();
        // Put back only after the query has run, as the limit matters while the grid is being
        // filled.
        f.g()->setCellCapacity(FlexGrid::defaultCellCapacity());
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros"));
        // The rows kept are the first ones, unchanged and without a gap.
        QCOMPARE(f.rows({0, 2, 9, 12}), all.mid(0, kept));
        QVERIFY(f.t()->isVisible());
        QCOMPARE(f.t()->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        QCOMPARE(QStringList({f.t()->TextMatrix(2, 6), f.t()->TextMatrix(2, 9), f.t()->TextMatrix(2, 12)}).join(QLatin1Char('|')),
                 total);
    }

    // Grouped by family with the materials family; one description statement per group.
    void groupedRunAndStatements()
    {
        Card f;
        f.click(QStringLiteral("OptTipoFamilia(1)"));
        f.click(QStringLiteral("optResumo(0)"));
        // The box is ticked at opening, so this unticks it. A2 then appears with its opening 5,000
        // although it has no movement lines and no period total.
        f.click(QStringLiteral("chkMovimento"));
        f.period(QStringLiteral("01012024"), QStringLiteral("31122024"));
        const quint64 before = f.statements();
        f.consultar();
        // Opening balances, the card and one description per group (FAM1, FAM2).
        QCOMPARE(f.statements() - before, quint64(2 + 2));
        // In a group's last row column 6 is the number of its items, not a quantity: 2 for FAM1, 1
        // for FAM2.
        QCOMPARE(f.rows({0, 1, 2, 6}),
                 (QStringList{"FAM1|PARAFUSOS||", "A1|PARAFUSO M6|FAM1|100,000", "|||10,000", "|||0,000",
                              "A1||Total Período|10,000", "A1||Saldo Final|10,000", "|||", "A2|PARAFUSO M8|FAM1|5,000",
                              "A2||Saldo Final|0,000", "FAM1|PARAFUSOS|Nº de Itens|2", "FAM2|PORCAS||",
                              "B1|PORCA M6|FAM2|0,000", "|||2,000", "|||0,000", "B1||Total Período|2,000",
                              "B1||Saldo Final|2,000", "FAM2|PORCAS|Nº de Itens|1"}));
        // The cell properties read below are those of the current cell, so row and column are set
        // first. Grid row 11 is place 9 in the list above, after the two headings; row 3 is A1's
        // item row and row 7 its final balance.
        f.g()->setRow(11);
        f.g()->setCol(0);
        QVERIFY(f.g()->CellFontBold());   // the subtotal
        f.g()->setRow(3);
        QCOMPARE(f.g()->CellBackColor(), materials::lightGrey());
        f.g()->setRow(7);
        QCOMPARE(f.g()->CellBackColor(), materials::buttonFace());
        // Both groups together: 2 + 1 items.
        QCOMPARE(f.t()->TextMatrix(2, 6), QStringLiteral("3"));
        QCOMPARE(f.t()->TextMatrix(2, 12), QStringLiteral("715,00"));
        // Components and three currencies: one more statement (the component names).
        f.click(QStringLiteral("chkMoeda(1)"));
        // The currency click has just run the query again, so the count starts after it.
        const quint64 again = f.statements();
        f.click(QStringLiteral("chkComponente"));
        // Opening balances and card, the component names, and one description for each of the two
        // groups.
        QCOMPARE(f.statements() - again, quint64(2 + 1 + 2));
        // Each component has three columns, one per currency, so MAT starts at 9 and MOD at 12.
        // The balances move from column 12 to 9 + 8 * 3 = 33.
        QCOMPARE(f.row(0, {9, 10, 12, 13, 15, 33, 34}), QStringLiteral("MAT|MAT|MOD|MOD||Saldo|Saldo"));
        QCOMPARE(f.row(3, {0, 9, 12}), QStringLiteral("A1|600,00|0,00"));   // the opening balance by component
    }

    void documentSummaryAndDetailed()
    {
        Card f;
        f.click(QStringLiteral("OptTipoFamilia(1)"));   // B1 has no sales family
        f.type(QStringLiteral("txtProdutoInicial"), QStringLiteral("B1"));
        // An empty final date is accepted.
        f.period(QStringLiteral("01012024"), QString());
        f.click(QStringLiteral("optResumof(1)"));
        f.consultar();
        QCOMPARE(f.row(1, {2, 3, 4, 5}), QStringLiteral("||Doc.|"));
        // Notes 8 and 9 are both of kind NF and share one line: 2,000 - 1,000 = 1,000, worth 5,00.
        // AT in the first row is the item's own column 4, not a document.
        QCOMPARE(f.rows({4, 6, 7, 8, 9}), (QStringList{"AT|0,000|0,000|0,000|0,00", "NF|2,000|-1,000|1,000|5,00",
                                                       "|2,000|-1,000|1,000|5,00", "|2,000|-1,000|1,000|5,00"}));
        f.click(QStringLiteral("chkFichaDet"));
        // The option click has already run the query, so the new headings are there without
        // consultar(). The detailed card also names the columns that the summary leaves blank.
        QCOMPARE(f.row(1, {2, 3, 4, 5}), QStringLiteral("Aplicação|Data|Doc.|Número"));
        // Skips the item row and takes the two movements, now on separate lines.
        QCOMPARE(f.rows({3, 4, 5, 6, 7}).mid(1, 2), (QStringList{"01/03/2024|NF|8|2,000|0,000", "02/03/2024|NF|9|0,000|-1,000"}));
    }

    // An empty result: headings, one blank row, "Total Geral" of zero; nothing to print or export.
    void emptyResultAndExport()
    {
        Card f;
        f.type(QStringLiteral("txtProdutoInicial"), QStringLiteral("C1"));
        f.type(QStringLiteral("txtProdutoFinal"), QStringLiteral("C1"));
        f.consultar();
        // Two headings and the blank row.
        QCOMPARE(f.g()->Rows(), 3);
        QCOMPARE(f.row(2, {0, 6, 9}), QStringLiteral("||"));
        QCOMPARE(f.t()->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        QCOMPARE(f.t()->TextMatrix(2, 6), QStringLiteral("0"));
        QCOMPARE(f.t()->TextMatrix(2, 9), QStringLiteral("0,00"));
        QVERIFY(!f.enabled(QStringLiteral("cmdImprimir")) && !f.enabled(QStringLiteral("cmdGeraArq")));
        // Results: "&Imprimir" has no report; the export window opens on the card.
        f.type(QStringLiteral("txtProdutoFinal"), QStringLiteral("A1"));
        f.type(QStringLiteral("txtProdutoInicial"), QString());
        f.consultar();
        f.prompts.clear();
        f.click(QStringLiteral("cmdImprimir"));
        QCOMPARE(f.prompts.messages(), QStringList{QStringLiteral("Opção não disponivel")});
        f.prompts.clear();
        f.click(QStringLiteral("cmdGeraArq"));
        QVERIFY(f.prompts.messages().isEmpty());
        // The export window is a top-level window of its own, so it is looked up by object name
        // among all the windows of the application.
        QWidget *exportWindow = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmTabExpGrid"))
                exportWindow = w;
        QVERIFY(exportWindow);
        QCOMPARE(static_cast<services::GridExportWindow *>(exportWindow)->exportedWindow(), static_cast<QWidget *>(f.w.get()));
        // Deleted before the Card goes away, because it refers to the Card's window; it would also
        // be found by a later search.
        delete exportWindow;
    }

    // "&Gera Arq." wants three rows in the result grid: the two headings and one more.
    void exportMinimum()
    {
        Card f;
        // A normal result enables the button; cutting the grid to its two headings afterwards
        // leaves only the row check to stop the export.
        f.consultar();
        f.g()->setRows(2);
        f.prompts.clear();
        f.click(QStringLiteral("cmdGeraArq"));
        QCOMPARE(f.prompts.messages(), QStringList{QStringLiteral("Dados insuficientes para gerar arquivo")});
    }
};

// Needs the class above complete, with its moc code included after it.
QTEST_MAIN(TstStockCard)
#include "tst_stockcard.moc"
