// kq-test: odbc
// The balance correction by anomaly: the item check, the balances and totals, the in-cell editor
// of the new quantities, "&Alterar" and "&Excluir" with their questions and checks, the report.
#include "inventory/StockAdjustment.h"
#include "inventory/frmMovKQInT.h"
#include "platform/FlexGrid.h"
#include "platform/RecordingPrintSurface.h"
#include "services/Session.h"
#include "tests/inventory/InventoryFixture.h"

#include <QLabel>
#include <QPushButton>

using namespace inventory;
using kqtest::pad;
using kqtest::placed;
using platform::Prompter;

namespace {

// Tests type this code without padding. Once the item check accepts it, the field holds 16
// characters, the 11 of the code and five blanks.
const QString Screw = QStringLiteral("PARAFUSO-10");

// Builds the stock the expected figures below rest on. The rows are chosen so that grid, total and
// expedition total each take a different set of them; a row added or changed here shifts the
// totals, row numbers and report lines of several tests.
void addBalances(kqtest::TestDb &t)
{
    kqtest::addInventoryReferences(t);
    kqtest::addPostingParameters(t);
    // A registered location whose ALOCA_GENERICO is NULL: its balance of 2 is missing from the
    // grid but counts in the total quantity.
    t.exec(QStringLiteral(
        "INSERT INTO GRLALOCA (ALOCA_EMPRESA, ALOCA_UNIDADE, ALOCA_LOCALIZACAO, ALOCA_DESCRICAO, ALOCA_GENERICO)"
        " VALUES ('01', 'UNID01  ', 'SEMTIPO   ', 'SEM TIPO', NULL)"));
    kqtest::addBalance(t, Screw, QStringLiteral("ALMOX01"), {}, QStringLiteral("100"));
    // The quantities 9.5, 10 and 100 tell a sort by number from a sort by text, since as text
    // "9,500" would come after "100,000".
    kqtest::addBalance(t, Screw, QStringLiteral("ALMOX02"), QStringLiteral("L1"), QStringLiteral("9.5"));
    kqtest::addBalance(t, Screw, QStringLiteral("ALMOX02"), QStringLiteral("L2"), QStringLiteral("10"));
    kqtest::addBalance(t, Screw, QStringLiteral("EXPEDICAO"), {}, QStringLiteral("30"));
    kqtest::addBalance(t, Screw, QStringLiteral("SEMTIPO"), {}, QStringLiteral("2"));        // total only
    kqtest::addBalance(t, Screw, QStringLiteral("SEMCADASTR"), {}, QStringLiteral("7"));     // not read
    // The one balance of this second item lies in expedition, which gives the case of an empty
    // grid with totals that are not zero.
    kqtest::addBalance(t, QStringLiteral("CHAPA-AC"), QStringLiteral("EXPEDICAO"), {}, QStringLiteral("5"));
}

// Opens the window over the balances above and drives it as a user would, with keys and clicks.
// Tests normally call query() first, because the grid, the editor and the actions work on the rows
// it loads; the database helpers then read what was really posted, apart from what the grid shows.
struct Window : kqtest::OpenWindow<frmMovKQInT>
{
    Window()
    {
        addBalances(db);
        show(new frmMovKQInT);
    }
    QLineEdit *itemField() { return w->field(QStringLiteral("txtCódigoItem"))->edit(); }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Enter in the field runs the item check, and the button then loads the grid. Calling it again
    // in the same test replaces the rows on screen.
    void query(const QString &item = Screw)
    {
        kqtest::typeEnter(itemField(), item);
        click(w->button(QStringLiteral("cmdConsultar")));
    }
    platform::FlexGrid *g() { return w->grid(); }
    // Reads six columns: location, lot, quantity, new quantity, and the hidden copies of the two
    // quantities. The texts are trimmed because the keys keep the blanks they are stored with.
    QStringList row(int r)
    {
        QStringList out;
        for (int c = 0; c < 6; ++c)
            out << g()->TextMatrix(r, c).trimmed();
        return out;
    }
    // Types a new quantity into row r with the cell editor.
    void typeQuantity(int r, const QString &text)
    {
        // Return opens the editor on the current cell of the grid, so focus, row and column have
        // to be in place before the key is sent.
        g()->setFocus();
        g()->setRow(r);
        g()->setCol(3);
        QTest::keyClick(g(), Qt::Key_Return);
        QVERIFY(w->txtValor1->isVisible());
        // With everything selected, the typing replaces the text the editor holds instead of being
        // added to it.
        w->txtValor1->selectAll();
        QTest::keyClicks(w->txtValor1, text);
        QTest::keyClick(w->txtValor1, Qt::Key_Return);
    }
    // CellForeColor reads the current cell, so the call moves the grid to column 3 of row r and
    // leaves it there. A test that checks the current row must allow for that.
    QColor colour(int r)
    {
        g()->setRow(r);
        g()->setCol(3);
        return g()->CellForeColor();
    }
    // Reads the stored balance, not the grid: the text has a decimal point, as in "98.000", and is
    // "-" once the row is gone.
    QString balance(const QString &location, const QString &lot = {})
    {
        return kqtest::balanceOf(db, Screw, location, lot);
    }
    // Gives each posting as location/lot/document/number/quantity/sign. The order is by document
    // and then number, so an IVE comes before an IVS whatever the order of posting; two rows with
    // the same document and number would have no fixed order.
    QStringList transactions()
    {
        QStringList out;
        auto rs = db.db().openRecordset(QStringLiteral("SELECT ATRNS_LOCALIZACAO, ATRNS_LOTE, ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM,"
                                                       " ATRNS_QTD_ESTOQUE, ATRNS_SINAL FROM ADMATRNS ORDER BY 3, 4"));
        for (; !rs.eof(); rs.moveNext())
            out << QStringList {rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3),
                                quantityFromDb(rs.value(4)).toString(3), rs.text(5)}
                       .join(u'/');
        return out;
    }
};

} // namespace

class TstAnomaly : public QObject
{
    Q_OBJECT

private slots:
    // An empty message stands for an accepted item. An item without stock parameters gets the same
    // message as one that does not exist.
    void itemCheck_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "  " << "Código de item inválido, não pode estar em branco.";
        QTest::newRow("unknown") << "NADA" << "Código de item não cadastrado, verifique e corrija";
        QTest::newRow("without stock parameters") << "SEMPARAM" << "Código de item não cadastrado, verifique e corrija";
        QTest::newRow("registered") << "PARAFUSO-10" << "";
    }

    void itemCheck()
    {
        QFETCH(QString, item);
        QFETCH(QString, message);
        Window t;
        // Enter alone triggers the check; the query button is not pressed in this test.
        kqtest::typeEnter(t.itemField(), item);
        QCOMPARE(t.prompts.messages(), message.isEmpty() ? QStringList() : QStringList {message});
        if (!message.isEmpty()) {
            // A refusal keeps the focus in the field and shows no description. The checks after
            // the return apply to an accepted item alone.
            QCOMPARE(t.focus(), t.itemField());
            QVERIFY(t.w->lblDescricao->text().isEmpty());
            return;
        }
        QCOMPARE(t.itemField()->text(), pad(Screw, 16));
        QCOMPARE(t.w->lblDescricao->text().trimmed(), QStringLiteral("PARAFUSO M10"));
        QCOMPARE(t.w->lblDescProcedencia->text(), QStringLiteral("C"));
        QCOMPARE(t.w->lblDescUnidMedida->text().trimmed(), QStringLiteral("UN"));
        QCOMPARE(t.focus(), t.w->button(QStringLiteral("cmdConsultar")));
    }

    // The balances outside expedition in the grid; the totals with and of the expedition.
    void balancesAndTotals()
    {
        Window t;
        t.query();
        // One title row and three balances. EXPEDICAO, SEMTIPO and SEMCADASTR have balances of the
        // item too, but get no row.
        QCOMPARE(t.g()->Rows(), 4);
        QCOMPARE(t.row(0).mid(0, 4), (QStringList {"Localização", "Lote", "Qtd.", "Qtd. Nova"}));
        // Right after a query all four quantities are equal: columns 4 and 5 repeat columns 2 and
        // 3, and it is by their parting later that a change shows.
        QCOMPARE(t.row(1), (QStringList {"ALMOX01", "", "100,000", "100,000", "100,000", "100,000"}));
        QCOMPARE(t.row(2), (QStringList {"ALMOX02", "L1", "9,500", "9,500", "9,500", "9,500"}));
        QCOMPARE(t.row(3), (QStringList {"ALMOX02", "L2", "10,000", "10,000", "10,000", "10,000"}));
        QCOMPARE(t.g()->TextMatrix(1, 0), pad(QStringLiteral("ALMOX01"), 10));   // as stored
        // 100 + 9.5 + 10 + 30 + 2 = 151.5. Expedition and the location without a type are counted
        // in, while the 7 of SEMCADASTR is left out.
        QCOMPARE(t.w->lblTotalQtdI->text(), QStringLiteral("151,500"));
        QCOMPARE(t.w->lblTotalQtdE->text(), QStringLiteral("30,000"));
        // The two working columns are hidden by a width of zero; their texts stay readable through
        // TextMatrix.
        QCOMPARE(t.g()->ColWidth(4), 0);
        QCOMPARE(t.g()->ColWidth(5), 0);
        QVERIFY(t.g()->ColWidth(2) >= 1620);
        QCOMPARE(t.g()->FixedCols(), 3);
        // The query leaves the grid on the first new quantity, the first column after the three
        // fixed ones, so Return can open the editor at once.
        QCOMPARE(t.g()->Row(), 1);
        QCOMPARE(t.g()->Col(), 3);
        for (QPushButton *b : {t.w->cmdIncluir, t.w->cmdAlterar, t.w->cmdExcluir, t.w->button(QStringLiteral("cmdImprimir")),
                               t.w->button(QStringLiteral("cmdGeraArq"))})
            QVERIFY(b->isEnabled());

        // The first click on "Qtd." sorts by number, smallest first.
        QTest::mouseClick(t.g()->viewport(), Qt::LeftButton, {}, t.g()->visualRect(t.g()->model()->index(0, 2)).center());
        // Sorted as text, "10,000" would be in row 1 and "9,500" in row 3.
        QCOMPARE(t.row(1)[2], QStringLiteral("9,500"));
        QCOMPARE(t.row(3)[2], QStringLiteral("100,000"));

        // An item whose balances all lie in expedition: one empty row, "&Incluir" only.
        t.query(QStringLiteral("CHAPA-AC"));
        // An empty result still has one row under the title, with blank cells, so a row count of 2
        // does not by itself mean that a balance was found.
        QCOMPARE(t.g()->Rows(), 2);
        QCOMPARE(t.row(1).join(QString()), QString());
        // Both totals are 5 because the expedition quantity is part of the overall total as well.
        QCOMPARE(t.w->lblTotalQtdI->text(), QStringLiteral("5,000"));
        QCOMPARE(t.w->lblTotalQtdE->text(), QStringLiteral("5,000"));
        QVERIFY(t.w->cmdIncluir->isEnabled());
        for (QPushButton *b : {t.w->cmdAlterar, t.w->cmdExcluir, t.w->button(QStringLiteral("cmdImprimir")),
                               t.w->button(QStringLiteral("cmdGeraArq"))})
            QVERIFY(!b->isEnabled());

        // Editing the item takes the actions away.
        t.query();
        t.itemField()->setFocus();
        // End puts the cursor behind the padding, so Backspace removes one trailing blank. Even an
        // edit that leaves the code itself the same disables the actions until the next query.
        QTest::keyClick(t.itemField(), Qt::Key_End);
        QTest::keyClick(t.itemField(), Qt::Key_Backspace);
        QVERIFY(!t.w->cmdAlterar->isEnabled());
        QVERIFY(!t.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
    }

    // Zero is refused with the same message as a negative number, so the editor cannot be used to
    // bring a balance down to nothing.
    void editorRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << "abc" << "Valor inválido. Verifique e corrija";
        QTest::newRow("zero") << "0" << "Valor tem que ser maior que zero(0). Verifique e corrija";
        QTest::newRow("negative") << "-3" << "Valor tem que ser maior que zero(0). Verifique e corrija";
        QTest::newRow("too large") << "10000000000" << "Valor excede o permitido. Verifique e corrija";
    }

    void editorRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Window t;
        t.query();
        t.typeQuantity(1, typed);
        QCOMPARE(t.prompts.messages(), QStringList {message});
        QCOMPARE(t.prompts.shown.at(0).icon, Prompter::Icon::Warning);
        // After a refusal the editor is reset to "0" and hidden, so the rejected text does not
        // stay in it.
        QCOMPARE(t.w->txtValor1->text(), QStringLiteral("0"));
        QVERIFY(!t.w->txtValor1->isVisible());
        // Neither the visible new quantity nor its hidden copy in column 5 has taken the refused
        // value, so the row still counts as unchanged.
        QCOMPARE(t.row(1), (QStringList {"ALMOX01", "", "100,000", "100,000", "100,000", "100,000"}));
    }

    // The editor's keys: Enter takes the value (red when it differs) and moves down; the arrows
    // leave it without taking the text; the last row hands the focus to the actions.
    void editorKeys()
    {
        Window t;
        t.query();
        t.typeQuantity(1, QStringLiteral("12,3456"));
        // 12,3456 is rounded to three decimals, 12,346. Columns 3 and 5 take the new value, while
        // column 4 keeps the 100,000 that was loaded.
        QCOMPARE(t.row(1), (QStringList {"ALMOX01", "", "100,000", "12,346", "100,000", "12,346"}));
        QCOMPARE(t.colour(1), QColor(frmMovKQInT::ChangedColour));
        QCOMPARE(t.g()->Row(), 1);   // colour() moved it; the Enter had gone to row 2
        // Typing the loaded quantity again removes the colour: the mark depends on the difference
        // from the loaded value, not on whether the cell was edited.
        t.typeQuantity(1, QStringLiteral("100"));
        QCOMPARE(t.row(1)[3], QStringLiteral("100,000"));
        QVERIFY(t.colour(1) != QColor(frmMovKQInT::ChangedColour));

        // Up on the first row keeps it; Down on the last keeps it; neither takes the text.
        t.g()->setFocus();
        t.g()->setRow(1);
        t.g()->setCol(3);
        QTest::keyClick(t.g(), Qt::Key_Return);
        // The 5 is typed without Enter. Up then closes the editor, and the cell still shows
        // 100,000.
        QTest::keyClicks(t.w->txtValor1, QStringLiteral("5"));
        QTest::keyClick(t.w->txtValor1, Qt::Key_Up);
        QCOMPARE(t.g()->Row(), 1);
        QVERIFY(!t.w->txtValor1->isVisible());
        QCOMPARE(t.row(1)[3], QStringLiteral("100,000"));
        t.g()->setRow(3);
        QTest::keyClick(t.g(), Qt::Key_Return);
        QTest::keyClick(t.w->txtValor1, Qt::Key_Down);
        QCOMPARE(t.g()->Row(), 3);
        QTest::keyClick(t.g(), Qt::Key_Return);
        // Left closes the editor as well and gives the focus back to the grid, so the keyboard can
        // go on from the same cell.
        QTest::keyClick(t.w->txtValor1, Qt::Key_Left);
        QVERIFY(!t.w->txtValor1->isVisible());
        QCOMPARE(t.focus(), t.g());

        // Enter on the last row: the focus goes to the first enabled action.
        t.typeQuantity(3, QStringLiteral("11"));
        QCOMPARE(t.focus(), t.w->cmdIncluir);
        QVERIFY(!t.w->txtValor1->isVisible());

        // Only column 3 opens the editor.
        t.g()->setFocus();
        // The column is set by code, as 2 is one of the fixed columns; Return there has to leave
        // the editor closed.
        t.g()->setCol(2);
        QTest::keyClick(t.g(), Qt::Key_Return);
        QVERIFY(!t.w->txtValor1->isVisible());
        // Delete blanks the cell on screen, not its hidden quantity.
        QTest::keyClick(t.g(), Qt::Key_Delete);
        QCOMPARE(t.g()->TextMatrix(t.g()->Row(), 2), QString());
        // Column 4 still holds the loaded quantity after the visible cell was blanked, so what is
        // on screen and what was loaded can differ.
        QCOMPARE(t.g()->TextMatrix(t.g()->Row(), 4).trimmed().isEmpty(), false);
    }

    // "&Alterar" asks first; No reloads the grid and discards the typing; Yes posts every changed
    // row as the difference in its direction and reloads.
    void alter()
    {
        Window t;
        t.query();
        // The two rows go in opposite directions: 98 against 100 is an exit of 2, and 12,5 against
        // 10 an entry of 2,5. Row 2 stays untouched and must post nothing.
        t.typeQuantity(1, QStringLiteral("98"));
        t.typeQuantity(3, QStringLiteral("12,5"));
        // The answer is set before the click because the question comes up, and is answered, while
        // the click is being handled.
        t.prompts.answers = {Prompter::Answer::No};
        t.click(t.w->cmdAlterar);
        QCOMPARE(t.prompts.shown.size(), 1);
        QCOMPARE(t.prompts.shown.at(0).text, QStringLiteral("Todos os registros que sofreram alteração na quantidade serão "
                                                            "alterados.\n\rDeseja prosseguir?"));
        QCOMPARE(t.prompts.shown.at(0).title, QStringLiteral("ATENÇÃO!"));
        QVERIFY(t.transactions().isEmpty());
        QCOMPARE(t.row(1)[3], QStringLiteral("100,000"));   // reloaded

        // Both quantities are typed again since the reload after No threw the first typing away.
        t.typeQuantity(1, QStringLiteral("98"));
        t.typeQuantity(3, QStringLiteral("12,5"));
        t.prompts.clear();
        t.prompts.answers = {Prompter::Answer::Yes};
        t.click(t.w->cmdAlterar);
        // The question was asked and answered with Yes, yet the list is empty: messages() does not
        // count it, while shown does.
        QCOMPARE(t.prompts.messages(), QStringList());
        // What is posted is the difference and not the new balance: +2.500 as IVE and -2.000 as
        // IVS, the quantity signed like the sign column. Both documents carry the same number.
        QCOMPARE(t.transactions(), (QStringList {"ALMOX02/L2/IVE/0000000002/2.500/+", "ALMOX01//IVS/0000000002/-2.000/-"}));
        QCOMPARE(t.balance(QStringLiteral("ALMOX01")), QStringLiteral("98.000"));
        QCOMPARE(t.balance(QStringLiteral("ALMOX02"), QStringLiteral("L2")), QStringLiteral("12.500"));
        QCOMPARE(t.balance(QStringLiteral("ALMOX02"), QStringLiteral("L1")), QStringLiteral("9.500"));
        QCOMPARE(t.row(1)[2], QStringLiteral("98,000"));
        // 98 + 9.5 + 12.5 + 30 + 2 = 152, so the totals are read again along with the rows.
        QCOMPARE(t.w->lblTotalQtdI->text(), QStringLiteral("152,000"));
        // No lock row may be left behind once the posting has ended.
        QCOMPARE(kqtest::countRows(t.db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);

        // A parameter refusal posts nothing and reloads.
        t.db.exec(QStringLiteral("DELETE FROM GRLAPCST"));
        t.typeQuantity(2, QStringLiteral("1"));
        t.prompts.clear();
        t.prompts.answers = {Prompter::Answer::Yes};
        t.click(t.w->cmdAlterar);
        QCOMPARE(t.prompts.messages(), QStringList {"Verifique parâmetros de Custos para Empresa/Unidade."});
        // The two transactions are those of the first posting; the refused one added none.
        QCOMPARE(t.transactions().size(), 2);
        QCOMPARE(t.row(2)[3], QStringLiteral("9,500"));
    }

    // An empty change leaves the data as they are. An empty message marks the case in which the
    // question itself is reached and answered with No.
    void removeRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // The item gets code C1 while the location is given C2 alone, so the two do not match.
        QTest::newRow("commodity not kept at the location")
            << "UPDATE ENGAITCD SET AITCD_COMMC_CODE = 'C1' WHERE AITCD_COD_ITEM = 'PARAFUSO-10';"
               "INSERT INTO GRLALOCO VALUES ('01', 'UNID01  ', 'ALMOX01   ', 'C2')"
            << "Permissão não existe para Comc. Code do Item/Localização";
        QTest::newRow("department may not take out")
            << "UPDATE GRLAPADM SET CRIT_MATR_SAILO = 'S'; UPDATE GRLAMATR SET AMATR_ORGAO = 'COMPRAS' WHERE AMATR_MATRICULA = 'TESTE'"
            << "Permissão não existe para Orgão/Localização";
        QTest::newRow("answer no") << "" << "";
    }

    void removeRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        Window t;
        // The change is made before the query, so the window works on the altered data from the
        // start.
        if (!change.isEmpty())
            t.db.exec(change);
        t.query();
        t.g()->setRow(1);
        // The No is set for the refusals too. Had the question come first, that answer would have
        // ended the removal without a message; getting the message shows that the checks run
        // before the question.
        t.prompts.answers = {Prompter::Answer::No};
        t.click(t.w->cmdExcluir);
        if (message.isEmpty()) {
            QCOMPARE(t.prompts.shown.size(), 1);
            // The lot is empty, hence nothing after the slash.
            QCOMPARE(t.prompts.shown.at(0).text, QStringLiteral("O registro Local/Lote:ALMOX01/ sera excluido.\n\rDeseja prosseguir?"));
        } else {
            QCOMPARE(t.prompts.messages(), QStringList {message});
            QCOMPARE(t.prompts.shown.at(0).icon, Prompter::Icon::None);
        }
        QVERIFY(t.transactions().isEmpty());
        QCOMPARE(t.balance(QStringLiteral("ALMOX01")), QStringLiteral("100.000"));
    }

    // "&Excluir" posts the exit of the balance loaded and deletes the row, unless the balance
    // changed since the query.
    void remove()
    {
        Window t;
        t.query();
        t.typeQuantity(1, QStringLiteral("50"));   // typing elsewhere does not matter
        t.g()->setRow(2);
        t.prompts.answers = {Prompter::Answer::Yes};
        t.click(t.w->cmdExcluir);
        QCOMPARE(t.prompts.messages(), QStringList());
        // The exit is for the whole loaded balance, 9.500, and belongs to the selected row alone.
        // The 50 typed in row 1 is not posted.
        QCOMPARE(t.transactions(), QStringList {"ALMOX02/L1/IVS/0000000002/-9.500/-"});
        QCOMPARE(t.balance(QStringLiteral("ALMOX02"), QStringLiteral("L1")), QStringLiteral("-"));
        QCOMPARE(t.balance(QStringLiteral("ALMOX01")), QStringLiteral("100.000"));
        QCOMPARE(t.g()->Rows(), 3);

        // Changes the stored balance behind the window's back: the grid still has 10 for this lot.
        // With L1 deleted, L2 has moved up to row 2.
        t.db.exec(QStringLiteral("UPDATE ADMAESTQ SET AESTQ_QTD_ESTOQUE = 11 WHERE AESTQ_LOTE = 'L2'"));
        t.g()->setRow(2);
        t.prompts.clear();
        t.prompts.answers = {Prompter::Answer::Yes};
        t.click(t.w->cmdExcluir);
        QCOMPARE(t.prompts.messages(), QStringList {BalanceChangedMessage});
        // The balance keeps the 11 written from outside; neither the loaded 10 nor any part of it
        // was taken out.
        QCOMPARE(t.balance(QStringLiteral("ALMOX02"), QStringLiteral("L2")), QStringLiteral("11.000"));
        QCOMPARE(t.transactions().size(), 1);
        QCOMPARE(t.row(2)[2], QStringLiteral("11,000"));   // queried again
    }

    void report()
    {
        kqtest::RecordingPrinter printer;
        Window t;
        t.query();
        // The new quantity is typed but not posted, so the report has to show 9,500 and 8,000 side
        // by side.
        t.typeQuantity(2, QStringLiteral("8"));
        t.click(t.w->button(QStringLiteral("cmdImprimir")));
        QCOMPARE(printer.documentsEnded(), 1);
        QVERIFY(printer.line(0, 1).startsWith(QStringLiteral("KQ -2.2.4- EMPRESA DE TESTE LTDA")));
        QVERIFY(printer.line(0, 2).startsWith(QStringLiteral("ATUALIZA SALDOS POR ANOMALIA")));
        // Each pair is a print column and its text. A quantity of 15 places from column 29 ends in
        // column 43, which leaves one blank before the next one at 45.
        const QStringList expected = {
            QString(),
            QStringLiteral("CÓDIGO DO ITEM   DESCRIÇÃO                                               PROC. U/M             "
                           "QTD. TOTAL        EM EXPEDIÇÃO"),
            placed({{1, "PARAFUSO-10      PARAFUSO M10"}, {74, "C"}, {80, "UN"}, {87, QStringLiteral("151,500").rightJustified(19)},
                    {107, QStringLiteral("30,000").rightJustified(19)}}),
            QString(),
            QStringLiteral("LOCALIZAÇÃO LOTE                       QTD.       QTD. NOVA"),
            placed({{1, "ALMOX01"}, {29, QStringLiteral("100,000").rightJustified(15)}, {45, QStringLiteral("100,000").rightJustified(15)}}),
            placed({{1, "ALMOX02"}, {12, "L1"}, {29, QStringLiteral("9,500").rightJustified(15)}, {45, QStringLiteral("8,000").rightJustified(15)}}),
            placed({{1, "ALMOX02"}, {12, "L2"}, {29, QStringLiteral("10,000").rightJustified(15)}, {45, QStringLiteral("10,000").rightJustified(15)}}),
        };
        QStringList got;
        for (int i = 3; i < 3 + expected.size(); ++i)
            got << printer.line(0, i);
        QCOMPARE(got, expected);
        // The recorder is local to this test, so the printer is taken off before it goes out of
        // scope.
        platform::setPrinter(nullptr);
    }
};

// QTEST_MAIN creates the QApplication the widgets need. The moc file is included below it because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstAnomaly)
#include "tst_anomaly.moc"
