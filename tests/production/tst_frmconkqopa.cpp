// kq-test: odbc
// The production-order cost window driven as a user drives it.
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "production/frmConKQOpa.h"
#include "services/Session.h"
#include "tests/fixtures/WindowDriver.h"
#include "tests/production/ProductionFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using platform::FlexGrid;
using production::frmConKQOpa;

namespace {

// Drives the production-order cost window over the fixture's orders and checks its messages,
// focus, grids, button states and statement counts. A test builds its own Opa, so no ticks, ranges
// or results carry over from another test. It then sets boxes through the driver, runs the query
// with consultar() and reads back the main grid g(), the totals grid t() and the recorded prompts.
// Data rows start at row 2 in both grids, below two title rows. With the boxes as they open, order
// 2 is the fixture's only match, which is why many tests first tick "chkTipoRec(2)" to bring in
// closed orders 3 and 4.
struct Opa : kqtest::QueryWindowDriver<frmConKQOpa>
{
    Opa()
    {
        // The rows go in before open(), so that whatever the window reads while opening already
        // finds them.
        kqtest::addProductionData(db);
        open();
    }
    QString cell(int r, int c) const { return g()->TextMatrix(r, c); }
    // The cast gives null for a name that is not a check box, and the callers use the result
    // directly, so pass check box names only.
    QCheckBox *box(const QString &name) { return qobject_cast<QCheckBox *>(widget(name)); }
    // Brings a box to the wanted state with a real click, so that the window reacts as it would to
    // a user. A click toggles, so a box already in that state is left alone and no reaction runs.
    void tick(const QString &name, bool on)
    {
        if (box(name)->isChecked() != on)
            click(name);
    }
    // The order numbers of the grid's rows (column 1), last digit each.
    QString orders() const
    {
        // Row 2 is the first below the titles. In the three-row component layout the second and
        // third rows of an order have an empty column 1 and add nothing, so an order still counts
        // once. An empty result gives an empty string.
        QString out;
        for (int r = 2; r < g()->Rows(); ++r)
            out += cell(r, 1).right(1);
        return out;
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row and reads its values with QFETCH.
class TstFrmConKQOpa : public QObject
{
    Q_OBJECT

private slots:
    // Pins the state before the first query. Other tests build on it: summary key "OP", open
    // orders ticked, closed orders not, and printing disabled until there is a result.
    void opening()
    {
        Opa f;
        QCOMPARE(f.w->objectName(), QStringLiteral("frmConKQOpa"));
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Custos da Ordem de Produção - TESTE (")));
        QCOMPARE(f.box(QStringLiteral("chkMoeda(1)"))->text(), QStringLiteral("DOLAR"));
        QCOMPARE(f.w->txtResumo->currentText(), QStringLiteral("OP"));
        QCOMPARE(f.w->txtOrdenacaoD->currentText(), QStringLiteral("Nenhuma"));
        QCOMPARE(f.w->lblOrdenacaoD->text(), QStringLiteral("Ordenado por:"));
        QVERIFY(f.box(QStringLiteral("chkTipoRec(1)"))->isChecked() && !f.box(QStringLiteral("chkTipoRec(2)"))->isChecked());
        // The highest ten-digit number, so the untouched order range has no upper limit in
        // practice.
        QCOMPARE(f.w->text(QStringLiteral("txtOPFinal")), QStringLiteral("9999999999"));
        QVERIFY(!f.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
        f.click(QStringLiteral("cmdImprimir"));   // disabled: nothing
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // A row breaks one rule. The value goes into fieldName, checks() prepares the opposite bound
    // or box where the rule needs one, and focus names the box that must end up with the cursor,
    // which is not always the one typed into.
    void checks_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Initial "B" against final "A". The cursor goes to the final box although the initial one
        // was typed last.
        QTest::newRow("family") << "txtFamiliaInicial" << "B" << "O código da família inicial deverá ser menor ou igual ao final. Verifique e corrija" << "txtFamiliaFinal";
        QTest::newRow("item") << "txtCódigoItemFinal" << "A" << "O código do Item inicial deverá ser menor ou igual ao final. Verifique e corrija" << "txtCódigoItemFinal";
        QTest::newRow("application") << "txtAplicacaoFinal" << "A" << "O Código da Aplicação inicial deverá ser menor ou igual a final. Verifique e corrija" << "txtAplicacaoFinal";
        // Final 12 against initial 13. Unlike the other ranges, this one sends the cursor back to
        // the initial box.
        QTest::newRow("order") << "txtOPFinal" << "12" << "Número de OP final deve ser maior ou igual ao inicial" << "txtOPInicial";
        // Dates are typed day, month, year, so this is 31 February: well formed but not in the
        // calendar.
        QTest::newRow("start date") << "txtEntregaInicial" << "31022021" << "Data inválida, formato incorreto." << "txtEntregaInicial";
        QTest::newRow("effective dates") << "txtEfetivacaoFinal" << "01012000" << "Data final deve ser maior ou igual a data inicial" << "txtEfetivacaoFinal";
        // The closing date is checked only while closed orders are ticked. Without that tick the
        // same value is dropped silently, as padding() shows.
        QTest::newRow("closing date with closed orders") << "txtEncerramentoInicial" << "99999999" << "Data inválida, formato incorreto." << "txtEncerramentoInicial";
        QTest::newRow("no cost kind") << "chkCusto(0)" << "" << "Pelo menos uma opção deverá ser escolhida" << "chkCusto(0)";
    }
    // Shows that a bad entry stops the query with one warning, puts the cursor in the right box
    // and sends nothing to the database.
    void checks()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Opa f;
        // From here to the tick below, the other half of the broken rule is set up first, such as
        // initial item "B" before final item "A".
        if (fieldName == QLatin1String("txtFamiliaInicial"))
            f.type(QStringLiteral("txtFamiliaFinal"), QStringLiteral("A"));
        if (fieldName == QStringLiteral("txtCódigoItemFinal"))
            f.type(QStringLiteral("txtCódigoItemInicial"), QStringLiteral("B"));
        if (fieldName == QLatin1String("txtAplicacaoFinal"))
            f.type(QStringLiteral("txtAplicacaoInicial"), QStringLiteral("B"));
        if (fieldName == QLatin1String("txtOPFinal"))
            f.type(QStringLiteral("txtOPInicial"), QStringLiteral("13"));
        if (fieldName == QLatin1String("txtEfetivacaoFinal"))
            f.type(QStringLiteral("txtEfetivacaoInicial"), QStringLiteral("01012024"));
        if (fieldName == QLatin1String("txtEncerramentoInicial"))
            f.tick(QStringLiteral("chkTipoRec(2)"), true);
        // setChecked() emits no clicked signal, whereas a user's click on the last ticked box is
        // refused at once, as status() shows. This way the refusal comes from the query's own
        // check.
        if (fieldName.startsWith(QLatin1String("chk"))) {
            f.box(fieldName)->setChecked(false);   // cleared quietly, so that the check finds it
        } else {
            f.type(fieldName, value);
        }
        // Drops whatever the set-up prompted, so that the last message can only come from the
        // query.
        f.prompts.clear();
        const quint64 before = services::session().db().statementCount();
        f.consultar();
        QCOMPARE(f.prompts.lastMessage(), message);
        QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::Warning);
        if (!focus.isEmpty())
            QCOMPARE(f.focus(), focus);
        // An unchanged count proves that the refusal comes before the first statement, not after a
        // query whose result is thrown away.
        QCOMPARE(services::session().db().statementCount(), before);
        QVERIFY(f.w->button(QStringLiteral("cmdLimpar"))->isEnabled());
    }

    // The order range: a blank initial box runs from the first order, a blank final box up to
    // the last one; typed numbers are zero-padded.
    void orderRange_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("orders");
        QTest::addColumn<QString>("initialShown");
        QTest::addColumn<QString>("finalShown");
        // The widest range still gives only 2, 3 and 4. Order 1 is neither effective nor closed, 5
        // has no cost row, 6 has an item missing from the master, and 7 belongs to company 02.
        QTest::newRow("both blank") << "" << "" << "234" << "0000000000" << "9999999999";
        QTest::newRow("final blank") << "3" << "" << "34" << "0000000003" << "9999999999";
        QTest::newRow("initial blank") << "" << "3" << "23" << "0000000000" << "0000000003";
        // A box holding only blanks counts as empty. It becomes the highest number, not a padded
        // blank or zero.
        QTest::newRow("final blanks only") << "2" << "   " << "234" << "0000000002" << "9999999999";
        QTest::newRow("one order") << "4" << "4" << "4" << "0000000004" << "0000000004";
    }
    void orderRange()
    {
        QFETCH(QString, initial);
        QFETCH(QString, final);
        QFETCH(QString, orders);
        QFETCH(QString, initialShown);
        QFETCH(QString, finalShown);
        Opa f;
        // Closed orders 3 and 4 must be selectable, otherwise the upper end of the ranges could
        // not be told apart.
        f.tick(QStringLiteral("chkTipoRec(2)"), true);
        f.type(QStringLiteral("txtOPInicial"), initial);
        f.type(QStringLiteral("txtOPFinal"), final);
        f.consultar();
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(f.orders(), orders);
        // The boxes themselves are rewritten, so the user sees the limits the query used.
        QCOMPARE(f.w->text(QStringLiteral("txtOPInicial")), initialShown);
        QCOMPARE(f.w->text(QStringLiteral("txtOPFinal")), finalShown);
    }

    // Order numbers are zero-padded, ranges blank-padded with apostrophes blanked; an invalid
    // closing date is dropped without "Encerradas".
    void padding()
    {
        Opa f;
        f.type(QStringLiteral("txtOPInicial"), QStringLiteral("2"));
        // The apostrophe becomes a blank and the code is filled to ten characters. "F" followed by
        // blanks sorts before "FAM1", so order 2 stays in the range.
        f.type(QStringLiteral("txtFamiliaInicial"), QStringLiteral("F'"));
        f.type(QStringLiteral("txtEncerramentoInicial"), QStringLiteral("99999999"));
        // A six-digit date is accepted and its year completed: 010124 becomes 01012024.
        f.type(QStringLiteral("txtEntregaInicial"), QStringLiteral("010124"));
        f.consultar();
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(f.w->text(QStringLiteral("txtOPInicial")), QStringLiteral("0000000002"));
        QCOMPARE(f.w->text(QStringLiteral("txtFamiliaInicial")), QStringLiteral("F         "));
        QCOMPARE(f.w->text(QStringLiteral("txtEncerramentoInicial")), QString());
        QCOMPARE(f.w->text(QStringLiteral("txtEntregaInicial")), QStringLiteral("01012024"));
        QCOMPARE(f.orders(), QStringLiteral("2"));
        QCOMPARE(qobject_cast<QLineEdit *>(f.widget(QStringLiteral("txtOPFinal")))->maxLength(), 10);
    }

    // The status boxes: the last one cleared is refused at once and stays cleared; the filters
    // with closing dates on the fixture's orders of every state.
    void status()
    {
        Opa f;
        // This is the only status box ticked at the start, so the click leaves none. The box is
        // not ticked again for the user, and the query below is therefore refused for the same
        // reason.
        f.click(QStringLiteral("chkTipoRec(1)"));
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Pelo menos uma opção deverá ser escolhida"));
        QCOMPARE(f.focus(), QStringLiteral("chkTipoRec(1)"));
        QVERIFY(!f.box(QStringLiteral("chkTipoRec(1)"))->isChecked());
        f.prompts.clear();
        f.consultar();
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Pelo menos uma opção deverá ser escolhida"));
        f.prompts.clear();
        f.tick(QStringLiteral("chkTipoRec(2)"), true);
        f.consultar();
        // Closed orders only. Order 4 counts although it never became effective.
        QCOMPARE(f.orders(), QStringLiteral("34"));
        f.tick(QStringLiteral("chkTipoRec(1)"), true);   // re-queries at once
        QCOMPARE(f.orders(), QStringLiteral("234"));
        f.type(QStringLiteral("txtEncerramentoInicial"), QStringLiteral("05032024"));
        f.consultar();
        // From 05/03/2024 on, order 3, closed on 01/03, drops out and order 4, closed on 10/03,
        // stays. Open order 2 has no closing date and is not held to the range.
        QCOMPARE(f.orders(), QStringLiteral("24"));
        // Unticking closed orders empties the closing date and queries again without a call to
        // consultar().
        f.tick(QStringLiteral("chkTipoRec(2)"), false);   // the closing dates drop out
        QCOMPARE(f.orders(), QStringLiteral("2"));
        QCOMPARE(f.w->text(QStringLiteral("txtEncerramentoInicial")), QString());
        // The cost kinds: the last one cleared is refused at once.
        f.prompts.clear();
        f.click(QStringLiteral("chkCusto(0)"));
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Pelo menos uma opção deverá ser escolhida"));
        QCOMPARE(f.focus(), QStringLiteral("chkCusto(0)"));
        // Enter on a check box leaves it as it is.
        f.tick(QStringLiteral("chkCusto(1)"), true);
        f.enter(QStringLiteral("chkCusto(1)"));
        QVERIFY(f.box(QStringLiteral("chkCusto(1)"))->isChecked());
    }

    // The key boxes: their clashes and what a second box on "Nenhuma" does to the third.
    void keys_data()
    {
        // The numbers are list positions. The second and third boxes start with "Nenhuma" at 0, so
        // a key sits one place later there than in txtResumo: family is 0 in the first box and 1
        // in the others, the order 6 and 7.
        QTest::addColumn<int>("resumo");
        QTest::addColumn<int>("ordD");
        QTest::addColumn<int>("ordDD");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("family twice") << 0 << 1 << 0 << "Sub resumo não pode ser igual a resumo, verifique e corrija" << "txtOrdenacaoD";
        QTest::newRow("order twice") << 6 << 7 << 0 << "Ordenação não pode ser igual a resumo, verifique e corrija" << "txtOrdenacaoD";
        // Both lower boxes hold family. The clash is between them, not with the order key, so the
        // cursor goes to the third box.
        QTest::newRow("orders, family twice") << 6 << 1 << 1 << "Ordenação não pode ser igual a resumo, verifique e corrija" << "txtOrdenacaoDD";
        QTest::newRow("summary, third as second") << 0 << 2 << 2 << "Sub resumo não pode ser igual a resumo, verifique e corrija" << "txtOrdenacaoDD";
        // Position -1 means nothing selected, which is refused, while "Nenhuma" at 0 is a valid
        // choice.
        QTest::newRow("no second key") << 0 << -1 << 0 << "Um resumo deverá ser selecionado" << "txtOrdenacaoD";
    }
    void keys()
    {
        QFETCH(int, resumo);
        QFETCH(int, ordD);
        QFETCH(int, ordDD);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Opa f;
        // The positions are set directly instead of through key(), leaving the clash for
        // consultar() to find.
        f.w->txtResumo->setCurrentIndex(resumo);
        f.w->txtOrdenacaoD->setCurrentIndex(ordD);
        f.w->txtOrdenacaoDD->setCurrentIndex(ordDD);
        f.consultar();
        QCOMPARE(f.prompts.lastMessage(), message);
        QCOMPARE(f.focus(), focus);
    }

    // A key chosen through key() changes the caption between summing and sorting. Before a result
    // the cursor moves on to the query button; with a result on screen the query runs again.
    void keyEnter()
    {
        Opa f;
        f.key(f.w->txtResumo, 0);   // "Familía": the other boxes sum
        QCOMPARE(f.w->lblOrdenacaoD->text(), QStringLiteral("Resumo por:"));
        QCOMPARE(f.focus(), QStringLiteral("cmdConsultar"));
        // "Nenhuma" in the second box sets the third back to "Nenhuma" before the query.
        f.w->txtOrdenacaoDD->setCurrentIndex(2);
        f.consultar();
        QVERIFY(f.prompts.messages().isEmpty());
        // A third key without a second has no meaning, so it is reset instead of being refused.
        QCOMPARE(f.w->txtOrdenacaoDD->currentIndex(), 0);
        QCOMPARE(f.cell(2, 0).trimmed(), QStringLiteral("FAM1"));
        // With a result on screen a checked key re-queries at once.
        f.key(f.w->txtResumo, 6);
        QCOMPARE(f.w->lblOrdenacaoD->text(), QStringLiteral("Ordenado por:"));
        QCOMPARE(f.orders(), QStringLiteral("2"));
        // Position 7 is the order number again, the same as the first box, so the immediate query
        // ends in the clash message.
        f.key(f.w->txtOrdenacaoD, 7);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Ordenação não pode ser igual a resumo, verifique e corrija"));
    }

    // The order list with components: three rows per order, headings over both grids, the
    // totals grid under its headings; an unticked currency stays hidden.
    void componentLayout()
    {
        Opa f;
        f.tick(QStringLiteral("chkTipoRec(2)"), true);
        f.tick(QStringLiteral("chkCusto(1)"), true);
        f.tick(QStringLiteral("chkCusto(2)"), true);
        f.tick(QStringLiteral("chkComponente"), true);
        // Leaves orders 2 and 3, one partly paid and one fully paid.
        f.type(QStringLiteral("txtOPFinal"), QStringLiteral("3"));
        f.consultar();
        // Two title rows, then a total, a paid and an in-process row for both orders: 8 rows.
        QCOMPARE(f.g()->Rows(), 2 + 3 * 2);
        QCOMPARE(f.cell(0, 12), QStringLiteral("MAT"));
        QCOMPARE(f.cell(0, 15), QStringLiteral("MOD"));
        // Component groups are three columns apart, from 12 and 15 up to the total at 36, with a
        // group's currencies side by side.
        QCOMPARE(f.cell(0, 36), QStringLiteral("Total"));
        QCOMPARE(f.cell(1, 12), QStringLiteral("REAL"));
        QCOMPARE(f.cell(1, 2), QStringLiteral("Código de Item"));
        QCOMPARE(f.cell(2, 1), QStringLiteral("0000000002"));
        QCOMPARE(f.cell(2, 11), QStringLiteral("TOTAL"));
        // 100 + 20 of order 2. The 30 stored under T_MAP_02 is not part of this column.
        QCOMPARE(f.cell(2, 36), QStringLiteral("120,00"));
        // Quantities with three decimals, costs with two, written as the workstation writes them.
        QCOMPARE(f.cell(2, 8), QStringLiteral("10,000"));
        QCOMPARE(f.cell(2, 9), QStringLiteral("4,000"));
        // To make less made: 10 - 4.
        QCOMPARE(f.cell(2, 10), QStringLiteral("6,000"));
        QCOMPARE(f.cell(2, 12), QStringLiteral("100,00"));
        QCOMPARE(f.cell(3, 12), QStringLiteral("40,00"));
        // Total less paid: 100 - 40. The Total column follows the same rule, 120 - 40 = 80.
        QCOMPARE(f.cell(4, 12), QStringLiteral("60,00"));
        // The order number stands only on the first of the three rows; orders() relies on this.
        QCOMPARE(f.cell(3, 1), QString());
        QCOMPARE(f.cell(3, 11), QStringLiteral("PAGO"));
        QCOMPARE(f.cell(4, 11), QStringLiteral("EM PROCESSO"));
        QCOMPARE(f.cell(4, 36), QStringLiteral("80,00"));
        // An unticked currency keeps its column at width 0, so the column numbers used here do not
        // shift with the ticks.
        QCOMPARE(f.g()->ColWidth(13), 0);   // the second currency, not ticked
        QVERIFY(f.g()->ColWidth(12) > 0);
        QCOMPARE(f.g()->FixedRows(), 2);
        QCOMPARE(f.g()->FixedCols(), 1);
        QCOMPARE(f.t()->TextMatrix(0, 12), QStringLiteral("MAT"));
        QCOMPARE(f.t()->TextMatrix(1, 36), QStringLiteral("REAL"));
        QCOMPARE(f.t()->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        // 120 of order 2 and 100 of order 3. In process, order 3 adds nothing because it is fully
        // paid, which leaves 80.
        QCOMPARE(f.t()->TextMatrix(2, 36), QStringLiteral("220,00"));
        QCOMPARE(f.t()->TextMatrix(4, 36), QStringLiteral("80,00"));
        QCOMPARE(f.t()->ColWidth(36), f.g()->ColWidth(36));
        QVERIFY(f.w->button(QStringLiteral("cmdGeraArq"))->isEnabled());
    }

    // A summary with sub-keys: bold level-1 heading, shaded level-2 subtotal, two fixed columns.
    void summary()
    {
        Opa f;
        f.tick(QStringLiteral("chkTipoRec(2)"), true);
        f.w->txtResumo->setCurrentIndex(0);
        f.w->txtOrdenacaoD->setCurrentIndex(2);
        f.w->txtOrdenacaoDD->setCurrentIndex(3);
        f.consultar();
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(f.cell(0, 0), QStringLiteral("Familía"));
        QCOMPARE(f.cell(0, 1), QStringLiteral("Código de Item"));
        QCOMPARE(f.cell(1, 0), QStringLiteral("Aplicação"));
        QCOMPARE(f.cell(2, 0).trimmed(), QStringLiteral("FAM1"));
        // The cell format properties describe the current cell, so row and column must be set
        // before they are read.
        f.g()->setRow(2);
        f.g()->setCol(0);
        QVERIFY(f.g()->CellFontBold());
        QCOMPARE(f.cell(5, 0).trimmed(), QStringLiteral("APL1"));   // heading, item, subtotal
        f.g()->setRow(5);
        f.g()->setCol(11);
        QCOMPARE(f.g()->CellBackColor(), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(f.g()->FixedCols(), 2);
        // In a summary the label stands in column 3, in the order list in column 1. Column 11 is
        // the total while components are off: 120 + 100 + 50 = 270.
        QCOMPARE(f.t()->TextMatrix(2, 3), QStringLiteral("Total Geral"));
        QCOMPARE(f.t()->TextMatrix(2, 11), QStringLiteral("270,00"));
    }

    void empty()
    {
        Opa f;
        // No fixture order reaches number 100.
        f.type(QStringLiteral("txtOPInicial"), QStringLiteral("100"));
        f.consultar();
        // The two title rows and one blank row. The totals grid still shows, with zeros.
        QCOMPARE(f.g()->Rows(), 3);
        QCOMPARE(f.cell(2, 1), QString());
        QCOMPARE(f.t()->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        QCOMPARE(f.t()->TextMatrix(2, 11), QStringLiteral("0,00"));
        QVERIFY(!f.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
        QVERIFY(!f.w->button(QStringLiteral("cmdGeraArq"))->isEnabled());
        // A check box changed now does not run the query again.
        const quint64 before = services::session().db().statementCount();
        // With no result on screen a changed box waits for the next query, unlike the status boxes
        // in status(), which act on a result.
        f.click(QStringLiteral("chkCustoMedio"));
        QCOMPARE(services::session().db().statementCount(), before);
    }

    // The header sort of the order list sorts the clicked column, dates in date order; one
    // toggle serves every column; a summary does not sort.
    void sort()
    {
        Opa f;
        f.tick(QStringLiteral("chkTipoRec(2)"), true);
        f.consultar();
        QCOMPARE(f.orders(), QStringLiteral("234"));
        FlexGrid *g = f.g();
        auto clickHeader = [&](int col) {
            // The last row supplies the horizontal middle of the column, and a height of 2 pixels
            // puts the click in the top title row.
            const QPoint title(g->visualRect(g->model()->index(g->Rows() - 1, col)).center().x(), 2);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, title);
        };
        clickHeader(1);                 // the order number, descending first
        QCOMPARE(f.orders(), QStringLiteral("432"));
        clickHeader(4);                 // the start date, in date order, ascending next
        // The start dates are 10/01, 01/02 and 05/02/2024. Sorted as day-first text they would
        // give 342, so 234 proves date order.
        QCOMPARE(f.orders(), QStringLiteral("234"));
        clickHeader(3);                 // the description, descending
        QCOMPARE(f.cell(2, 3).trimmed(), QStringLiteral("MESA"));
        // A summary does not sort.
        f.key(f.w->txtResumo, 0);
        const QString first = f.cell(2, 0);
        // Two clicks cover both directions. If the summary did sort, one of them would bring FAM2
        // to the top.
        clickHeader(0);
        clickHeader(0);
        QCOMPARE(f.cell(2, 0), first);
    }

    // A grid out of capacity keeps the rows that fit, says so, and totals exactly them: the orders
    // kept, or the summary's groups kept.
    void capacity_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("orders");
        QTest::addColumn<QString>("total");
        // Order 2 alone is worth 120, orders 2 and 3 together 220, and all three 270. FAM1 holds
        // only order 2, so the summary row also expects 120.
        QTest::newRow("one order") << false << 1 << "2" << "120,00";
        QTest::newRow("two orders") << false << 2 << "23" << "220,00";
        QTest::newRow("one family") << true << 1 << "" << "120,00";
    }
    void capacity()
    {
        QFETCH(bool, summary);
        QFETCH(int, kept);
        QFETCH(QString, orders);
        QFETCH(QString, total);
        Opa f;
        f.tick(QStringLiteral("chkTipoRec(2)"), true);
        if (summary)
            f.key(f.w->txtResumo, 0);
        f.consultar();
        QCOMPARE(f.t()->TextMatrix(2, 11), QStringLiteral("270,00"));
        // Capacity counts cells, so it needs the column count of the layout already on screen,
        // which the first query provides.
        f.g()->setCellCapacity(f.g()->Cols() * (2 + kept));   // the two title rows and `kept` rows
        f.consultar();
        // Restored before the comparisons, because a failing QCOMPARE returns from the test at
        // once and would skip this line.
        f.g()->setCellCapacity(FlexGrid::defaultCellCapacity());
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros"));
        QCOMPARE(f.g()->Rows(), 2 + kept);
        if (summary)
            QCOMPARE(f.cell(2, 11), total);
        else
            QCOMPARE(f.orders(), orders);
        QVERIFY(f.t()->isVisible());
        QCOMPARE(f.t()->TextMatrix(2, summary ? 3 : 1), QStringLiteral("Total Geral"));
        // The total must match the rows kept. The full 270 under a shortened list would mislead
        // the user.
        QCOMPARE(f.t()->TextMatrix(2, 11), total);
    }

    // "&Imprimir" is not available.
    void printNotAvailable()
    {
        Opa f;
        // The button is enabled only once there is a result, so a query must come first.
        f.consultar();
        f.prompts.clear();
        f.click(QStringLiteral("cmdImprimir"));
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Opção não disponivel"));
    }

    // A whole query runs the statement and one description statement per distinct family or
    // application; nothing per order.
    void statementCounter()
    {
        Opa f;
        // Adds 40 open orders that alternate between two items and mix two applications, so the
        // same families and applications come up many times.
        for (int i = 20; i < 60; ++i)
            kqtest::addOrder(f.db, QStringLiteral("00000000") + QString::number(i), i % 2 ? QStringLiteral("P1") : QStringLiteral("P2"),
                             i % 3 ? QStringLiteral("APL1") : QStringLiteral("APL2"), QStringLiteral("20240101"),
                             QStringLiteral("20240102"), QStringLiteral("00000000"), QStringLiteral("1"), QStringLiteral("0"), "T_MAP_01=1");
        f.w->txtResumo->setCurrentIndex(2);   // item, application, orders: the family beside each
        f.w->txtOrdenacaoD->setCurrentIndex(2);
        f.w->txtOrdenacaoDD->setCurrentIndex(7);
        f.tick(QStringLiteral("chkComponente"), true);
        // Read after the inserts and ticks, so that the difference covers the query alone.
        const quint64 before = services::session().db().statementCount();
        f.consultar();
        QVERIFY(f.prompts.messages().isEmpty());
        // Guards the count below: a small or empty result would also need few statements.
        QVERIFY(f.g()->Rows() > 40);
        // Component names, the statement, two families and two applications.
        QCOMPARE(int(services::session().db().statementCount() - before), 1 + 1 + 2 + 2);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TstFrmConKQOpa)
#include "tst_frmconkqopa.moc"
