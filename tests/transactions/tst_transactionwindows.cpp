// kq-test: odbc
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/RecordingPrintSurface.h"
#include "services/BusyWork.h"
#include "services/ModKQ.h"
#include "services/QueryWindow.h"
#include "services/Session.h"
#include "tests/fixtures/CostColumns.h"
#include "tests/fixtures/LockTableGrab.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/transactions/TransFixture.h"
#include "transactions/StockChecks.h"
#include "transactions/TransactionEditor.h"
#include "transactions/frmMovKQCtr.h"
#include "transactions/frmMovKQCtrDetObs.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace services;
using namespace transactions;
using platform::FlexGrid;
using transtest::enter;
using transtest::money;
using transtest::settle;
using transtest::type;

namespace {

// Drives the transaction list and its editor against a test database, with the scripted prompter
// collecting messages instead of a user answering them. The database, list, frame and prompts come
// from the base fixture. Each test builds its own instance, so rows, locks and messages do not
// carry over from one test to the next.
struct Fixture : transtest::ListFixture<kqtest::ScriptedPrompter>
{
    Fixture(bool rows = true)
    {
        // The four rows are chosen around a start date of 01/01/2024. E0 lies before it and makes
        // the opening balance of 20. E1 and S1 lie after it and give 20 + 100 - 60 = 60 at
        // closing. B1 has a blank sign, so it is listed but its -5 enters no balance. Many
        // expected numbers below depend on these values, so a change here moves them all.
        if (rows) {
            transtest::addTransaction(db, QStringLiteral("E0"), QStringLiteral("20231231"), QStringLiteral("0800000000"), QStringLiteral("+"), "20", "2");
            transtest::addTransaction(db, QStringLiteral("E1"), QStringLiteral("20240110"), QStringLiteral("1000000000"), QStringLiteral("+"), "100");
            // An exit is stored with negative amounts as well as the minus sign. The quantity of
            // -1 also matters: it is what later keeps this row from being deleted.
            transtest::addTransaction(db, QStringLiteral("S1"), QStringLiteral("20240120"), QStringLiteral("1000000000"), QStringLiteral("-"), "-60", "-1");
            transtest::addTransaction(db, QStringLiteral("B1"), QStringLiteral("20240125"), QStringLiteral("1000000000"), QStringLiteral(" "), "-5");
        }
        open();
    }
    // Returns null when no label has that object name, so a misspelt name crashes the test at the
    // first use of the result.
    QLabel *label(const QString &name) { return list->findChild<QLabel *>(name); }
    void query(const QString &item = QStringLiteral("ITEM1"), const QString &date = QStringLiteral("01012024"))
    {
        // The base class must be named here: this overload hides the inherited one, and an
        // unqualified call with the same two strings would call itself without end. The date is
        // typed as day, month, year without separators.
        ListFixture::query(item, date);
    }
    // Gives the texts of one balance line in label order: the quantity with three decimals comes
    // first, then the values with two. Comparing the formatted texts checks the arithmetic and the
    // formatting together.
    QStringList balances(bool opening)
    {
        QStringList out;
        for (QLabel *l : opening ? list->openingLabels : list->closingLabels)
            out << l->text();
        return out;
    }
    // The row is a grid row, where 0 is the heading. With the standard rows and a start of
    // 01/01/2024, row 1 is the entry E1 and row 2 the exit S1.
    TransactionEditor *openAlter(int row) { return openRow(row); }
    // The insert editor's keys typed with Enter after each, up to the values.
    void typeKeys(TransactionEditor *e, const QString &doc, const QString &number, const QString &date = QStringLiteral("15012024"))
    {
        // Each Enter hands the field to the editor's own checks before the next one is typed, as a
        // user would do it. Tests also call this again on an open editor to replace the keys of a
        // refused posting.
        type(e->txtDocumento, doc);
        enter(e->txtDocumento);
        type(e->txtNumero, number);
        enter(e->txtNumero);
        type(e->txtLocalizacao, QStringLiteral("LOC1"));
        enter(e->txtLocalizacao);
        // The lot is emptied and left blank on purpose; a blank lot is accepted, and the
        // hand-written rows of other tests store it as a single space.
        type(e->txtLote, QString());
        enter(e->txtLote);
        type(e->txtDataOrc, date);
        enter(e->txtDataOrc);
        type(e->txtHora, QStringLiteral("1030"));
        enter(e->txtHora);
        type(e->txtAplicacao, QStringLiteral("APL1"));
        enter(e->txtAplicacao);
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. A failed QCOMPARE or QVERIFY returns from the slot at once, so
// global hooks such as the printer or the pause hook have to be reset before the first check that
// follows their use.
class TstTransactionWindows : public QObject
{
    Q_OBJECT

private slots:
    void listQueryAndBalances()
    {
        Fixture f;
        QCOMPARE(f.list->windowTitle().left(30), QStringLiteral("Atualiza Valor de Transação - "));
        QCOMPARE(f.list->lblMoeda[1]->text(), QStringLiteral("DOLAR"));
        // Inserting stays locked until a query has succeeded; the same button is checked again as
        // enabled after the query below.
        QVERIFY(!f.list->cmdIncluir->isEnabled());
        type(f.w(QStringLiteral("txtCódigoItem")), QStringLiteral("ITEM1"));
        enter(f.w(QStringLiteral("txtCódigoItem")));
        // Enter pads the item code with blanks to 16 characters, and the padded text is what the
        // insert editor later receives.
        QCOMPARE(f.list->text(QStringLiteral("txtCódigoItem")), QStringLiteral("ITEM1           "));
        QCOMPARE(f.list->lblDescricao->text(), kqtest::pad(QStringLiteral("PARAFUSO"), 55));   // as read
        QCOMPARE(f.list->focusWidget()->objectName(), QStringLiteral("txtDataOrc"));
        QVERIFY(f.label(QStringLiteral("lblCódigoItem"))->property("kqRed").toBool());
        f.query();
        FlexGrid *g = f.list->grid();
        // One heading row plus E1, S1 and B1. E0 is older than the start date and shows up only in
        // the opening balance.
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->Cols(), 19);
        QCOMPARE(g->TextMatrix(0, 8), QStringLiteral("Valor em REAL "));
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("10/01/2024"));
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("10:00:00.0000"));
        QCOMPARE(g->TextMatrix(2, 7), QStringLiteral("-1,000"));
        QCOMPARE(g->TextMatrix(2, 8), QStringLiteral("-60,00"));
        QCOMPARE(g->TextMatrix(3, 8), QStringLiteral("-5,00"));   // listed, not counted
        QCOMPARE(g->ColWidth(12), 0);
        QVERIFY(g->ColWidth(8) >= 1620);
        // The widths of columns 0 to 10 must add up to an exact total, so widening one of them
        // means narrowing another or changing this number.
        int visible = 0;
        for (int c = 0; c <= 10; ++c)
            visible += g->ColWidth(c);
        QCOMPARE(visible, 14495);
        // Only E0 precedes the start date: quantity 2 and value 20. The closing line adds the
        // signed rows of the period: 2 - 1 = 1 for the quantity and 20 + 100 - 60 = 60 for the
        // value.
        QCOMPARE(f.balances(true), (QStringList {"2,000", "20,00", "0,00", "0,00"}));
        QCOMPARE(f.balances(false), (QStringList {"1,000", "60,00", "0,00", "0,00"}));
        QVERIFY(f.list->cmdIncluir->isEnabled());
        // "Qtd." sorts as numbers, ascending first.
        g->setCol(15);
        // The exit has the quantity -1, the smallest one, so a numeric ascending sort must bring
        // it up to row 1.
        f.list->grid()->setSort(FlexGrid::SortNumericAscending);
        QCOMPARE(g->TextMatrix(1, 2).trimmed(), QStringLiteral("SAI"));
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // A component without a value counts as zero in the opening and closing balances.
    void nullComponents()
    {
        Fixture f;
        // Has to run before the query, since the list computes its balances from the rows as it
        // reads them. The expected figures are the same as with all components filled.
        kqtest::clearUnusedComponents(f.db);
        f.query();
        QCOMPARE(f.prompts.messages(), QStringList());
        QCOMPARE(f.balances(true), (QStringList {"2,000", "20,00", "0,00", "0,00"}));
        QCOMPARE(f.list->grid()->TextMatrix(2, 8), QStringLiteral("-60,00"));
        QCOMPARE(f.balances(false), (QStringList {"1,000", "60,00", "0,00", "0,00"}));
    }

    void emptyAndLaterStart()
    {
        Fixture f;
        // The start date lies after all four rows, so the period is empty and everything signed
        // falls into the opening balance: 2 - 1 = 1 for the quantity.
        f.query(QStringLiteral("ITEM1"), QStringLiteral("01032024"));
        // An empty result still leaves one blank row under the heading, so a row count of 2 alone
        // does not mean that a transaction was found. The blank text in the next check tells the
        // two cases apart.
        QCOMPARE(f.list->grid()->Rows(), 2);
        QCOMPARE(f.list->grid()->TextMatrix(1, 0), QString());
        QCOMPARE(f.balances(true), f.balances(false));
        QCOMPARE(f.balances(true).first(), QStringLiteral("1,000"));
        // An empty period still allows inserting, as the item and date are valid, but there is
        // nothing to print.
        QVERIFY(f.list->cmdIncluir->isEnabled());
        QVERIFY(!f.list->button(QStringLiteral("cmdImprimir"))->isEnabled());
        f.list->grid()->setRow(1);
        // The signal is emitted directly on the blank row. No editor may open, because there is no
        // transaction behind that row.
        emit f.list->grid()->DblClick();
        QVERIFY(!f.list->editor());
    }

    void listMessages_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("messages");
        // An empty date makes the test stop after the item, so these two rows check the item field
        // alone.
        QTest::newRow("blank item") << "  " << "" << QStringList {"Código de item inválido, não pode estar em branco."};
        QTest::newRow("unknown item") << "NADA" << "" << QStringList {"Código de item não cadastrado, verifique e corrija"};
        QTest::newRow("not a date") << "ITEM1" << "31022024" << QStringList {"Data inválida. Corrija e tente novamente."};
        // The closing day itself counts as closed: 31/01/2023 is refused and 01/02/2023 is the
        // first date accepted.
        QTest::newRow("on the costs closing date") << "ITEM1" << "31012023"
                                                   << QStringList {"Custos encerrados para esta data, data de encerramento 31/01/2023. Verifique e corrija"};
        QTest::newRow("the day after") << "ITEM1" << "01022023" << QStringList {};
        // 10/01/2023 lies before both the costs closing of 31/01 and the accounting closing of
        // 15/01. Both messages are expected, costs first, so the first refusal does not cut off
        // the second check.
        QTest::newRow("before both") << "ITEM1" << "10012023"
                                     << QStringList {"Custos encerrados para esta data, data de encerramento 31/01/2023. Verifique e corrija",
                                                     "Contabilidade encerrada para esta data, data de encerramento 15/01/2023. Verifique e corrija"};
    }
    void listMessages()
    {
        QFETCH(QString, item);
        QFETCH(QString, date);
        QFETCH(QStringList, messages);
        // No transactions are needed, since these messages depend only on the typed item and date.
        Fixture f(false);
        // The fields are typed one by one rather than through the fixture's query, so the run ends
        // at the field under test.
        type(f.w(QStringLiteral("txtCódigoItem")), item);
        enter(f.w(QStringLiteral("txtCódigoItem")));
        if (!date.isEmpty()) {
            type(f.w(QStringLiteral("txtDataOrc")), date);
            enter(f.w(QStringLiteral("txtDataOrc")));
        }
        QCOMPARE(f.prompts.messages(), messages);
    }

    void insertPostsUnderTheLock()
    {
        Fixture f;
        f.query();
        TransactionEditor *e = f.openInsert();
        QVERIFY(e);
        // While the editor is open the list is disabled and its menu entry is blocked, which keeps
        // a second editor from being started. Both are undone when the editor closes, as checked
        // near the end.
        QVERIFY(!f.list->isEnabled());
        QCOMPARE(f.frame.disabledMenuItems, QStringList{QStringLiteral("mnuMovKQCtr")});
        QCOMPARE(e->windowTitle(), QStringLiteral("Incluir Valor de Transação"));
        QCOMPARE(e->txtCodigoItem->text(), QStringLiteral("ITEM1           "));
        QCOMPARE(e->componentRows(), 8);
        f.typeKeys(e, QStringLiteral("SAI"), QStringLiteral("S9"));
        QVERIFY(f.prompts.messages().isEmpty());
        // The time is filled up with zeros on the right to ten digits, so a typed 1030 is stored
        // and compared as 1030000000.
        QCOMPARE(e->txtHora->text(), QStringLiteral("1030000000"));
        QVERIFY(e->cmdIncluir->isEnabled());
        // With the last key accepted, the grid is ready at its first value column. Entering a
        // value moves on to the next column, which is the check on column 3 below.
        QCOMPARE(e->grdCadOrca->Col(), 2);
        f.typeValue(e, 1, 2, QStringLiteral("30,5"));
        QCOMPARE(e->grdCadOrca->TextMatrix(1, 2), QStringLiteral("30,5"));
        QCOMPARE(e->grdCadOrca->Col(), 3);
        // Counts the statements of one whole posting, including checks, lock, writes and release.
        // The limit catches a change that starts to query once per row or per component.
        const quint64 before = f.db.db().statementCount();
        QTest::mouseClick(e->cmdIncluir, Qt::LeftButton);
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QVERIFY(f.db.db().statementCount() - before < 60);
        // The user types 30,5 without a sign; the document SAI supplies the minus, so the stored
        // value is -30.5.
        QCOMPARE(transtest::scalar(f.db, QStringLiteral("SELECT ATRNS_VALOR_MAP_01 FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'S9'")).toDouble(), -30.5);
        QCOMPARE(transtest::scalar(f.db, QStringLiteral("SELECT ATRNS_SINAL || ATRNS_HORA || ATRNS_MATRICULA FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'S9'")).toString().trimmed(),
                 QStringLiteral("-1030000000TESTE"));
        // The accumulator had no row for this item before, so it holds just this posting. It moves
        // by the posted amount and is not recomputed from the transactions, which would have given
        // another figure.
        QCOMPARE(readAccumulator({"01", "UNID01", "ITEM1"})->at(1, 1), money("-30.5"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        QVERIFY(!e->cmdIncluir->isEnabled());   // the saved row is shown
        // The editor's total shows the amount as typed, without the minus sign of the exit.
        QCOMPARE(e->lblTotalMoeda[0]->text(), QStringLiteral("30,500"));
        // Closing hands back: the list refreshes with the new balances.
        QTest::mouseClick(e->cmdFim, Qt::LeftButton);
        settle();
        QVERIFY(f.list->isEnabled());
        QVERIFY(f.frame.disabledMenuItems.isEmpty());
        // Keyboard focus only takes effect in the active window, so the list has to be activated
        // before its query button can receive it.
        QApplication::setActiveWindow(f.list);
        f.list->button(QStringLiteral("cmdConsultar"))->setFocus();
        settle();
        // The heading, the three earlier rows and S9 make five. The closing value drops from 60,00
        // by 30,50 to 29,50.
        QCOMPARE(f.list->grid()->Rows(), 5);
        QCOMPARE(f.balances(false).at(1), QStringLiteral("29,50"));
    }

    void editorMessages_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("message");
        // Each row breaks one field and keeps the others valid, so the single expected message can
        // only come from that field. An empty message at the end of a row means that all fields
        // are accepted.
        QTest::newRow("blank document") << "" << "15012024" << "10" << "APL1" << "Código de Documento inválido, não pode estar em branco.";
        QTest::newRow("unknown document") << "XX" << "15012024" << "10" << "APL1" << "Código de Documento não cadastrado ou inválido, verifique e corrija.";
        QTest::newRow("not generic") << "NGEN" << "15012024" << "10" << "APL1" << "O Documento deverá ser generico para este tipo de operação, verifique e corrija.";
        QTest::newRow("no sign") << "NSIN" << "15012024" << "10" << "APL1" << "Documento deverá ter sinal para este tipo de operação, verifique e corrija.";
        QTest::newRow("future date") << "ENT" << "01012099" << "10" << "APL1" << "Data a futuro. Corrija e tente novamente.";
        QTest::newRow("closed costs") << "ENT" << "31012023" << "10" << "APL1" << "Custos encerrados para esta data, data de encerramento 31/01/2023. Verifique e corrija";
        QTest::newRow("letters in time") << "ENT" << "15012024" << "1a" << "APL1" << "Hora inválida, verifique e corrija.";
        // Hours run to 23 and minutes to 59. A short time such as 10 is valid, so 24 and 1060 are
        // refused for their range and not for their length.
        QTest::newRow("hour 24") << "ENT" << "15012024" << "24" << "APL1" << "Hora inválida, verifique e corrija.";
        QTest::newRow("minute 60") << "ENT" << "15012024" << "1060" << "APL1" << "Hora inválida, verifique e corrija.";
        QTest::newRow("blank application") << "ENT" << "15012024" << "10" << "" << "Aplicação inválida, Não pode estar em branco";
        QTest::newRow("unknown application") << "ENT" << "15012024" << "10" << "NADA" << "Aplicação não cadastrada ou sem permissão. Verifique e corrija";
        // An application closes in the other direction from costs: APLF, closed on 10/01/2024,
        // refuses the later date 15/01. The next row shows that the closing day itself is still
        // accepted, whereas the costs closing day is refused.
        QTest::newRow("application closed before") << "ENT" << "15012024" << "10" << "APLF" << "Aplicação já encerrada para esta data, data de encerramento 10/01/2024. Verifique e corrija";
        QTest::newRow("application closed that day") << "ENT" << "10012024" << "09" << "APLF" << "";
    }
    void editorMessages()
    {
        QFETCH(QString, doc);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, app);
        QFETCH(QString, message);
        Fixture f;
        f.query();
        TransactionEditor *e = f.openInsert();
        type(e->txtDocumento, doc);
        enter(e->txtDocumento);
        // Typing stops at the first message. Going on after a refusal could raise further messages
        // and hide which field was the cause.
        if (f.prompts.messages().isEmpty()) {
            type(e->txtNumero, QStringLiteral("N1"));
            enter(e->txtNumero);
            type(e->txtLocalizacao, QStringLiteral("LOC1"));
            enter(e->txtLocalizacao);
            // Only Enter is sent here, which leaves the lot blank and moves on.
            enter(e->txtLote);
            type(e->txtDataOrc, date);
            enter(e->txtDataOrc);
        }
        if (f.prompts.messages().isEmpty()) {
            type(e->txtHora, time);
            enter(e->txtHora);
        }
        if (f.prompts.messages().isEmpty()) {
            type(e->txtAplicacao, app);
            enter(e->txtAplicacao);
        }
        QCOMPARE(f.prompts.messages(), message.isEmpty() ? QStringList {} : QStringList {message});
    }

    void cellValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cell");
        // The limit is ten digits before the decimals and two after. A single typed dot is taken
        // as the decimal mark and the cell shows a comma instead.
        QTest::newRow("largest") << "9999999999.99" << "" << "9999999999,99";
        // One above the limit in the whole part is refused and the cell falls back to 0, so a
        // refused number is never left standing in the grid.
        QTest::newRow("beyond") << "10000000000" << "Valor excede o permitido. Verifique e corrija" << "0";
        QTest::newRow("negative") << "-1" << "Valor inválido. Verifique e corrija" << "0";
        QTest::newRow("letters") << "abc" << "Valor inválido. Verifique e corrija" << "0";
        // Nineteen nines exceed the largest signed 64-bit number, 9223372036854775807. The input
        // must still end in the size message and not wrap around to a value that looks acceptable.
        QTest::newRow("nineteen digits") << "9999999999999999999" << "Valor excede o permitido. Verifique e corrija" << "0";
        // With several dots they count as thousands separators, so the text is a readable number
        // and fails for its size, not as invalid.
        QTest::newRow("nineteen digits grouped") << "9.999.999.999.999.999.999,99" << "Valor excede o permitido. Verifique e corrija" << "0";
        // The minus sign decides before the size does: a negative number gets the invalid message
        // however long it is.
        QTest::newRow("nineteen digits negative") << "-9999999999999999999" << "Valor inválido. Verifique e corrija" << "0";
    }
    void cellValues()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, cell);
        Fixture f;
        f.query();
        TransactionEditor *e = f.openInsert();
        // The value goes in without any keys typed, so the cell check does not depend on the
        // document or its sign.
        f.typeValue(e, 2, 3, typed);
        QCOMPARE(f.prompts.messages(), message.isEmpty() ? QStringList {} : QStringList {message});
        QCOMPARE(e->grdCadOrca->TextMatrix(2, 3), cell);
    }

    void exitTooWideIsRefused()
    {
        // 9999999999.99 fits as an entry but not as an exit (the sign takes a place).
        Fixture f;
        f.query();
        TransactionEditor *e = f.openInsert();
        f.typeKeys(e, QStringLiteral("SAI"), QStringLiteral("S9"));
        // The cell accepts this amount, because the sign is applied only when posting. The refusal
        // therefore comes from the insert button, and neither a row nor an item lock may remain
        // after it.
        f.typeValue(e, 1, 2, QStringLiteral("9999999999.99"));
        QTest::mouseClick(e->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.prompts.messages(), QStringList {QStringLiteral("Valor excede o permitido. Verifique e corrija")});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'S9'")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    void negativeCardAndLockHeldElsewhere()
    {
        Fixture f;
        f.query();
        TransactionEditor *e = f.openInsert();
        // The date is what makes this fail. On 05/01 only E0 counts, so 20 - 30 = -10, although
        // the closing balance would still be 60 - 30 = 30. The card must stay at or above zero
        // after every transaction, not just at the end.
        f.typeKeys(e, QStringLiteral("SAI"), QStringLiteral("S9"), QStringLiteral("05012024"));
        f.typeValue(e, 1, 2, QStringLiteral("30"));
        QTest::mouseClick(e->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.prompts.messages(), QStringList {QStringLiteral("Foi verificado valor negativo na ficha, verifique e corrija")});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        // Another user holds the item: nothing is written.
        f.prompts.clear();
        auto other = f.db.openSecond();
        // A row in the lock table is what marks an item as in use. Inserting it through a second
        // connection stands for another user who is in the middle of a posting.
        other->execute(QStringLiteral("INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'ITEM1', 'OUTRO', 'ZUVKQTRNS')"));
        // An entry can't push the card below zero, so the lock is the only thing left that can
        // refuse this posting.
        f.typeKeys(e, QStringLiteral("ENT"), QStringLiteral("E9"));
        f.typeValue(e, 1, 2, QStringLiteral("30"));
        QTest::mouseClick(e->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.prompts.messages(), QStringList {QStringLiteral("Código de Item em uso, tente mais tarde")});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'E9'")), 0);
        // A refusal must leave a way on: the user can clear the form or close it.
        QVERIFY(e->cmdLimpar->isEnabled() && e->cmdFim->isEnabled());
    }

    void twoConnectionsPostOnTheSameItem()
    {
        // The second program takes the item lock in the middle of our posting's window (between
        // our check and our lock): one of the two gets the lock message, nothing is written twice,
        // no lock row stays and the accumulator equals the sum of the stored values.
        Fixture f(false);
        // Starting without transactions makes the later counts and sums exact: every row found was
        // written in this test.
        f.query(QStringLiteral("ITEM1"), QStringLiteral("01012024"));
        TransactionEditor *e = f.openInsert();
        f.typeKeys(e, QStringLiteral("ENT"), QStringLiteral("E1"));
        f.typeValue(e, 1, 2, QStringLiteral("10"));
        auto other = f.db.openSecond();
        // The other user posts first under its own lock (as its editor would).
        other->execute(QStringLiteral("INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'ITEM1', 'OUTRO', 'ZUVKQTRNS')"));
        QTest::mouseClick(e->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.prompts.messages(), QStringList {QStringLiteral("Código de Item em uso, tente mais tarde")});
        {
            platform::Database &o = *other;
            // The other user's posting is written by hand with the same key as ours, so its
            // accumulator row has to be inserted as well. Both go into one transaction, and the
            // lock row is removed only after the commit, so that our next try sees the complete
            // posting.
            o.beginTrans();
            o.execute(QStringLiteral("INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, "
                                     "ATRNS_LOCALIZACAO, ATRNS_LOTE, ATRNS_DATA, ATRNS_HORA, ATRNS_SINAL, ATRNS_VALOR_MAP_01) VALUES "
                                     "('01', 'UNID01', 'ITEM1', 'ENT', 'E1', 'LOC1', ' ', '20240115', '1030000000', '+', 10)"));
            o.execute(QStringLiteral("INSERT INTO CSTACITM (ACITM_EMPRESA, ACITM_UNIDADE, ACITM_COD_ITEM, ACITM_VALOR_MAP_01, ACITM_VALOR_TOT_01) "
                                     "VALUES ('01', 'UNID01', 'ITEM1', 10, 10)"));
            o.commitTrans();
            o.execute(QStringLiteral("DELETE FROM GRLALOCK"));
        }
        // Ours again: the key exists now, found under the lock and refused with its message;
        // nothing written twice and the program goes on.
        f.prompts.clear();
        QTest::mouseClick(e->cmdIncluir, Qt::LeftButton);
        // The form still holds the keys of the first try. Had the duplicate been posted, the
        // accumulator would show 20; it stays at 10 with a single row stored.
        QCOMPARE(f.prompts.messages(), QStringList {QStringLiteral("Registro já cadastrado, verifique e corrija.")});
        QCOMPARE(f.prompts.shown.first().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(f.frame.closeCount, 0);
        QVERIFY(e->isVisible() && e->cmdLimpar->isEnabled() && e->cmdFim->isEnabled());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        QCOMPARE(readAccumulator({"01", "UNID01", "ITEM1"})->at(1, 1), money("10"));
        // A new key posts normally and the accumulator follows the sum.
        f.prompts.clear();
        f.typeKeys(e, QStringLiteral("ENT"), QStringLiteral("E2"));
        f.typeValue(e, 1, 2, QStringLiteral("5"));
        QTest::mouseClick(e->cmdIncluir, Qt::LeftButton);
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QCOMPARE(f.frame.closeCount, 0);
        QCOMPARE(transtest::scalar(f.db, QStringLiteral("SELECT SUM(ATRNS_VALOR_MAP_01) FROM ADMATRNS")).toDouble(), 15.0);
        // The accumulator row now exists, so this posting adds to it: 10 + 5 = 15, equal to the
        // sum over the stored rows.
        QCOMPARE(readAccumulator({"01", "UNID01", "ITEM1"})->at(1, 1), money("15"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    // Another program holds the database from the moment our item lock is in until after our
    // posting failed: the posting rolls back, and the release of the item lock waits for the
    // database (the hint line says so) instead of leaving the lock behind.
    void releaseWaitsForTheDatabase()
    {
        Fixture f;
        // Both connections run in this one thread. While our statement waits for a lock the other
        // side cannot let go, so the wait has to run out and return control.
        kqtest::TestDb::setLockWait(f.db.db(), 100);
        f.query();
        TransactionEditor *e = f.openInsert();
        f.typeKeys(e, QStringLiteral("ENT"), QStringLiteral("E9"));
        f.typeValue(e, 1, 2, QStringLiteral("10"));
        auto other = f.db.openSecond();
        bool grabbed = false;
        QString hintWhileWaiting;
        QTimer grabber;
        grabber.setInterval(0);
        // Works in two phases. Until it has grabbed, it looks for our committed lock row and then
        // blocks both that row and the transaction's key. After that it waits for the hint text,
        // keeps it for the checks and rolls back, which frees the database. It is called
        // repeatedly and does nothing in between.
        const auto look = [&] {
            if (!grabbed) {
                if (other->openRecordset(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")).value(0).toInt() == 0)
                    return;
                // Another program writes the same transaction and holds our item lock's row.
                other->beginTrans();
                // Setting the column to itself changes no data, but the open transaction now holds
                // the row, so our release cannot delete it.
                other->execute(QStringLiteral("UPDATE GRLALOCK SET ALOCK_PROGRAMA = ALOCK_PROGRAMA"));
                // The uncommitted insert uses the same key as our posting, so our own insert runs
                // into it and fails as locked.
                other->execute(QStringLiteral("INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, "
                                              "ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, ATRNS_LOCALIZACAO, ATRNS_LOTE) "
                                              "VALUES ('01', 'UNID01', 'ITEM1', 'ENT', 'E9', 'LOC1', ' ')"));
                grabbed = true;
            } else if (e->lblComentario->text() == ItemLockWaitText) {
                hintWhileWaiting = e->lblComentario->text();
                other->rollback();
                grabber.stop();
            }
        };
        QObject::connect(&grabber, &QTimer::timeout, look);
        grabber.start();
        // The same function hangs on the timer and on this hook because the two cover different
        // stretches: the timer while the event loop turns, the hook while long work pauses.
        services::BusyWork::setPauseHook(look);   // the release waits in long work: no timer runs there
        QTest::mouseClick(e->cmdIncluir, Qt::LeftButton);
        grabber.stop();
        // The function refers to local variables of this test, so it must be unhooked before the
        // test can return, including a return through a failed check.
        services::BusyWork::setPauseHook(nullptr);
        const QString locked = QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");
        QCOMPARE(f.prompts.messages(), (QStringList {locked, locked}));   // the posting's, then the release's
        QCOMPARE(hintWhileWaiting, ItemLockWaitText);
        // The rollback happens only in the second phase, so an ended transaction shows that the
        // waiting was really reached.
        QVERIFY(!other->inTransaction());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        // Neither posting survives: ours was rolled back after the failure and the other one was
        // never committed.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'E9'")), 0);
        QCOMPARE(f.frame.closeCount, 0);
        QVERIFY(e->lblComentario->text() != ItemLockWaitText);
        QVERIFY(e->cmdLimpar->isEnabled() && e->cmdFim->isEnabled());
    }

    // Another program takes the lock table between the commit of a posting and the release of
    // its item: the posting stays done, the hint line says that it was saved while the release
    // waits, and no message says or suggests that it was not.
    void committedPostingReleaseWaits_data()
    {
        QTest::addColumn<int>("kind");   // 0 "&Incluir", 1 "&Alterar", 2 "&Excluir"
        QTest::newRow("include") << 0;
        QTest::newRow("alter") << 1;
        QTest::newRow("delete") << 2;
    }
    void committedPostingReleaseWaits()
    {
        QFETCH(int, kind);
        Fixture f;
        kqtest::TestDb::setLockWait(f.db.db(), 100);
        // S1 must lose its quantity before the list reads it, because a posting with a quantity
        // cannot be deleted and the delete case would find its button disabled.
        f.db.exec(QStringLiteral("UPDATE ADMATRNS SET ATRNS_QTD_ESTOQUE = 0 WHERE ATRNS_NUM_DOCUM = 'S1'"));
        f.query();
        TransactionEditor *e = nullptr;
        QPushButton *action = nullptr;
        if (kind == 0) {
            e = f.openInsert();
            f.typeKeys(e, QStringLiteral("ENT"), QStringLiteral("E9"));
            f.typeValue(e, 1, 2, QStringLiteral("10"));
            action = e->cmdIncluir;
        } else if (kind == 1) {
            e = f.openAlter(1);   // the entry of 100 on the 10th
            // 80 keeps the card at or above zero, 20 + 80 - 60 = 40, so the change commits and the
            // test reaches the release.
            f.typeValue(e, 1, 2, QStringLiteral("80"));
            action = e->cmdAlterar;
        } else {
            e = f.openAlter(2);   // the exit, without quantity
            action = e->cmdExcluir;
        }
        QVERIFY(e && action->isEnabled());
        auto other = f.db.openSecond();
        kqtest::LockTableGrab grab(*other, *e->lblComentario, ModKQ::ItemSavedReleasingText, ModKQ::ItemSavedWaitText);
        QTest::mouseClick(action, Qt::LeftButton);
        grab.stop();
        settle();

        // Without this check the test could pass with no conflict at all, since an undisturbed
        // posting gives the same stored result.
        QVERIFY(grab.grabbed);
        QCOMPARE(grab.hintWhileWaiting, ModKQ::ItemSavedWaitText);
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QCOMPARE(f.frame.closeCount, 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        // The waiting text must be gone once the lock is released, or the user would go on waiting
        // for something that is finished.
        QVERIFY(e->lblComentario->text() != ModKQ::ItemSavedWaitText);
        if (kind == 0)
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'E9'")), 1);
        else if (kind == 1)
            QCOMPARE(transtest::scalar(f.db, QStringLiteral("SELECT ATRNS_VALOR_MAP_01 FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'E1'")).toDouble(), 80.0);
        else
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'S1'")), 0);
    }

    // Another program keeps the transactions while the editor reads the one it is to change:
    // the record-locked warning, the window stays open and nothing is written.
    void lockedReadKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("alter") << false;
        QTest::newRow("delete") << true;
    }
    void lockedReadKeepsTheWindow()
    {
        QFETCH(bool, remove);
        Fixture f;
        f.query();
        TransactionEditor *e = f.openAlter(1);   // the entry of 100 on the 10th
        QVERIFY(e);
        f.typeValue(e, 1, 2, QStringLiteral("80"));
        {
            // The table is held only inside this block. The checks after it read the same table
            // and would otherwise be blocked too.
            auto holder = f.db.holdTable(QStringLiteral("ADMATRNS"), 100);
            QTest::mouseClick(remove ? e->cmdExcluir : e->cmdAlterar, Qt::LeftButton);
            settle();
        }
        QCOMPARE(f.prompts.messages(), QStringList {QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário")});
        QCOMPARE(f.prompts.shown.first().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(f.frame.closeCount, 0);
        QVERIFY(f.list->editor() == e && e->isVisible());
        QVERIFY(e->cmdLimpar->isEnabled() && e->cmdFim->isEnabled());
        // The failed read comes during a change that works under the item lock, so the error path
        // has to release it as well. The stored value below is still 100, not the typed 80.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        QCOMPARE(transtest::scalar(f.db, QStringLiteral("SELECT ATRNS_VALOR_MAP_01 FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'E1'")).toDouble(), 100.0);
    }

    void accumulatorFailureRollsBack()
    {
        Fixture f;
        f.query();
        TransactionEditor *e = f.openInsert();
        f.typeKeys(e, QStringLiteral("ENT"), QStringLiteral("E9"));
        f.typeValue(e, 1, 2, QStringLiteral("10"));
        // The table is dropped only after the form is filled in, so the failure falls inside the
        // posting itself. The transaction row and the accumulator belong to one database
        // transaction, and neither may stay without the other.
        f.db.exec(QStringLiteral("DROP TABLE CSTACITM"));
        QTest::mouseClick(e->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.prompts.messages().size(), 1);   // the common error report
        QCOMPARE(f.frame.closeCount, 0);            // the program goes on
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'E9'")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    void alterAndDelete()
    {
        Fixture f;
        f.query();
        // The accumulator starts at 60, the card's closing value. The fixture's rows are not
        // posted through the editor, so this row has to be set by hand.
        f.db.exec(QStringLiteral("INSERT INTO CSTACITM (ACITM_EMPRESA, ACITM_UNIDADE, ACITM_COD_ITEM, ACITM_VALOR_MAP_01, ACITM_VALOR_TOT_01) "
                                 "VALUES ('01', 'UNID01', 'ITEM1', 60, 60)"));
        // A note on E1 shows later that a refused deletion leaves the observations alone too.
        f.db.exec(QStringLiteral("INSERT INTO ADMATROB VALUES ('01', 'UNID01', 'ITEM1', 'ENT', 'E1', 'LOC1', ' ', '01', 'NOTA')"));
        TransactionEditor *e = f.openAlter(1);   // the entry of 100 on the 10th
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QStringLiteral("Alterar/Excluir Valor de Transação"));
        QCOMPARE(e->grdCadOrca->TextMatrix(1, 2), QStringLiteral("100"));
        QVERIFY(e->cmdAlterar->isEnabled());
        QVERIFY(e->cmdExcluir->isEnabled());
        QVERIFY(!e->txtDocumento->isEnabled());
        // 50 would take the later exit below zero.
        f.typeValue(e, 1, 2, QStringLiteral("30"));   // 20 + 30 - 60 would go below zero
        QTest::mouseClick(e->cmdAlterar, Qt::LeftButton);
        QCOMPARE(f.prompts.messages(), QStringList {QStringLiteral("Foi verificado valor negativo na ficha, verifique e corrija")});
        f.prompts.clear();
        // Now 20 + 80 - 60 = 40, so the card holds. The accumulator moves by new minus old: 60 +
        // (80 - 100) = 40.
        f.typeValue(e, 1, 2, QStringLiteral("80"));
        QTest::mouseClick(e->cmdAlterar, Qt::LeftButton);
        settle();
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(transtest::scalar(f.db, QStringLiteral("SELECT ATRNS_VALOR_MAP_01 FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'E1'")).toDouble(), 80.0);
        QCOMPARE(readAccumulator({"01", "UNID01", "ITEM1"})->at(1, 1), money("40"));   // by the difference
        // Deleting it would uncover the exit; delete the exit instead.
        QTest::mouseClick(e->cmdExcluir, Qt::LeftButton);
        QCOMPARE(f.prompts.messages(), QStringList {QStringLiteral("Foi verificado valor negativo na ficha, verifique e corrija")});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATROB")), 1);
        QTest::mouseClick(e->cmdFim, Qt::LeftButton);
        settle();
        QApplication::setActiveWindow(f.list);
        f.query();
        TransactionEditor *a = f.openAlter(2);   // the exit: a quantity posting, not deletable
        QVERIFY(!a->cmdExcluir->isEnabled());
        QTest::mouseClick(a->cmdFim, Qt::LeftButton);
        settle();
        // The quantity is taken off directly in the database. The list must query again
        // afterwards, because the editor opens from what the list has read.
        f.db.exec(QStringLiteral("UPDATE ADMATRNS SET ATRNS_QTD_ESTOQUE = 0 WHERE ATRNS_NUM_DOCUM = 'S1'"));
        f.db.exec(QStringLiteral("INSERT INTO ADMATROB VALUES ('01', 'UNID01', 'ITEM1', 'SAI', 'S1', 'LOC1', ' ', '01', 'NOTA')"));
        QApplication::setActiveWindow(f.list);
        f.query();
        f.prompts.clear();
        TransactionEditor *d = f.openAlter(2);
        // The stored value is -60; the grid shows the amount without its sign, as it is also
        // typed.
        QCOMPARE(d->grdCadOrca->TextMatrix(1, 2), QStringLiteral("60"));
        QTest::mouseClick(d->cmdExcluir, Qt::LeftButton);
        settle();
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'S1'")), 0);
        // The observations of a transaction go with it, so none are left pointing to a key that no
        // longer exists.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATROB WHERE ATROB_NUM_DOCUM = 'S1'")), 0);
        // Removing an exit raises the accumulator: 40 - (-60) = 100.
        QCOMPARE(readAccumulator({"01", "UNID01", "ITEM1"})->at(1, 1), money("100"));   // the stored -60 taken back
        QVERIFY(!d->cmdAlterar->isEnabled());
        QVERIFY(!d->cmdExcluir->isEnabled());
        QCOMPARE(d->lblQuantidade->text(), QStringLiteral("0"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    // A deletion takes back what is stored, whatever the user typed into the grid meanwhile.
    void deleteTakesBackTheStoredValues()
    {
        Fixture f(false);
        transtest::addTransaction(f.db, QStringLiteral("E1"), QStringLiteral("20240110"), QStringLiteral("1000000000"),
                                  QStringLiteral("+"), "100");
        // The accumulator equals the one stored transaction, so a correct deletion brings it to
        // exactly zero.
        f.db.exec(QStringLiteral("INSERT INTO CSTACITM (ACITM_EMPRESA, ACITM_UNIDADE, ACITM_COD_ITEM, ACITM_VALOR_MAP_01, "
                                 "ACITM_VALOR_TOT_01) VALUES ('01', 'UNID01', 'ITEM1', 100, 100)"));
        f.query();
        TransactionEditor *e = f.openAlter(1);
        QVERIFY(e);
        QVERIFY(e->cmdExcluir->isEnabled());
        // These edits are never saved. If the deletion worked from the grid, it would leave 100 -
        // 30 = 70 in the first cell and -7 in the second.
        f.typeValue(e, 1, 2, QStringLiteral("30"));
        f.typeValue(e, 2, 3, QStringLiteral("7"));
        QCOMPARE(e->grdCadOrca->TextMatrix(1, 2), QStringLiteral("30"));
        QTest::mouseClick(e->cmdExcluir, Qt::LeftButton);
        settle();
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), 0);
        const auto acc = readAccumulator({"01", "UNID01", "ITEM1"});
        QCOMPARE(acc->at(1, 1), platform::Currency());
        // Grid columns run one ahead of the accumulator's index, so the 7 typed in row 2, column 3
        // would show up at (2, 2).
        QCOMPARE(acc->at(2, 2), platform::Currency());
        QCOMPARE(transtest::scalar(f.db, QStringLiteral("SELECT ACITM_VALOR_TOT_01 + ACITM_VALOR_TOT_02 FROM CSTACITM")).toDouble(), 0.0);
    }

    void postedToAccountingIsFrozen()
    {
        Fixture f(false);
        // The last argument marks the row as posted to accounting. The message comes as soon as
        // the editor opens, and changing, deleting and observations are all blocked.
        transtest::addTransaction(f.db, QStringLiteral("E1"), QStringLiteral("20240110"), QStringLiteral("1000000000"),
                                  QStringLiteral("+"), "100", "0", QStringLiteral("C"));
        f.query();
        TransactionEditor *e = f.openAlter(1);
        QCOMPARE(f.prompts.messages(), QStringList {QStringLiteral("Lançamento Contabilizado, verifique e corrija.")});
        QVERIFY(!e->cmdAlterar->isEnabled());
        QVERIFY(!e->cmdExcluir->isEnabled());
        QVERIFY(!e->cmdObservacao->isEnabled());
    }

    void observationWindow()
    {
        Fixture f;
        f.query();
        TransactionEditor *e = f.openAlter(1);
        QTest::mouseClick(e->cmdObservacao, Qt::LeftButton);
        QVERIFY(!e->isEnabled());
        // The observation window is a window of its own, so it is searched for among the
        // application's top-level widgets by type. The result is null if it did not open, which
        // the next check catches.
        auto *o = QApplication::topLevelWidgets().isEmpty() ? nullptr : [&]() -> frmMovKQCtrDetObs * {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *x = qobject_cast<frmMovKQCtrDetObs *>(w))
                    return x;
            return nullptr;
        }();
        QVERIFY(o);
        QCOMPARE(o->XFormulario->text(), QStringLiteral("frmMovKQCtrDetA"));
        o->LoadObservationLines();
        // With no lines stored only inserting is offered. After the first save this turns round
        // and changing becomes possible.
        QVERIFY(o->cmdIncluir->isEnabled());
        QVERIFY(!o->cmdAlterar->isEnabled());
        o->txtObservacoes->setFocus();
        QTest::keyClicks(o->txtObservacoes, QStringLiteral("abc"));
        // Return ends a line and each line is stored as its own row with a two-digit number, so
        // abc becomes 01 and def becomes 02.
        QTest::keyClick(o->txtObservacoes, Qt::Key_Return);
        QTest::keyClicks(o->txtObservacoes, QStringLiteral("def"));
        QTest::mouseClick(o->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATROB")), 2);
        QCOMPARE(transtest::scalar(f.db, QStringLiteral("SELECT ATROB_OBSERVACAO FROM ADMATROB WHERE ATROB_LINHA = '02'")).toString().trimmed(),
                 QStringLiteral("def"));
        QVERIFY(o->cmdAlterar->isEnabled());
        o->txtObservacoes->setPlainText(QStringLiteral("x"));
        QTest::mouseClick(o->cmdAlterar, Qt::LeftButton);
        // Changing replaces the whole set of lines. A shorter text must not leave old rows behind,
        // so two lines become one.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATROB")), 1);
        // The box takes no text beyond 99 lines of 55 characters, and says why: a key, or a paste
        // that does not fit (nothing of it is taken).
        const QString full = QStringLiteral(
            "A observação comporta no máximo 99 linhas de 55 caracteres; o texto além disso não foi incluído.");
        f.prompts.clear();
        // 99 * 55 = 5445 characters fill the box exactly without a line break. The cursor is moved
        // to the end, so the next key would be character 5446.
        o->txtObservacoes->setPlainText(QString(99 * 55, QLatin1Char('z')));
        o->txtObservacoes->moveCursor(QTextCursor::End);
        QTest::keyClicks(o->txtObservacoes, QStringLiteral("y"));
        QCOMPARE(o->txtObservacoes->toPlainText().size(), 99 * 55);
        QCOMPARE(f.prompts.messages(), QStringList {full});
        QCOMPARE(f.prompts.shown.first().icon, platform::Prompter::Icon::Warning);
        f.prompts.clear();
        o->txtObservacoes->setPlainText(QString(98 * 55, QLatin1Char('z')));
        o->txtObservacoes->moveCursor(QTextCursor::End);
        // 98 * 55 = 5390 characters are there already, so 56 more would make 5446, one too many.
        // The paste is refused as a whole and not cut to fit; the 55 characters tried next reach
        // 5445 and go in.
        QApplication::clipboard()->setText(QString(56, QLatin1Char('p')));
        o->txtObservacoes->paste();
        QCOMPARE(o->txtObservacoes->toPlainText(), QString(98 * 55, QLatin1Char('z')));
        QCOMPARE(f.prompts.messages(), QStringList {full});
        QApplication::clipboard()->setText(QString(55, QLatin1Char('p')));
        o->txtObservacoes->paste();   // what fits is taken without a word
        QCOMPARE(o->txtObservacoes->toPlainText().size(), 99 * 55);
        QCOMPARE(f.prompts.messages().size(), 1);
        QTest::mouseClick(o->cmdExcluir, Qt::LeftButton);
        // Deleting removes all lines of the transaction, not just the one at the cursor.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATROB")), 0);
        QTest::mouseClick(o->cmdFim, Qt::LeftButton);
        settle();
        // The editor was disabled while this window was open and has to be usable again after it
        // closes.
        QVERIFY(e->isEnabled());
        QCOMPARE(e->PChave->text(), QStringLiteral("Voltar"));
    }

    // Another user deletes the transaction while its observation window is open: saving the
    // lines finds it gone under the item lock and writes nothing.
    void observationsOfADeletedTransaction()
    {
        Fixture f;
        f.query();
        TransactionEditor *e = f.openAlter(1);
        QTest::mouseClick(e->cmdObservacao, Qt::LeftButton);
        frmMovKQCtrDetObs *o = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<frmMovKQCtrDetObs *>(w))
                o = x;
        QVERIFY(o);
        o->LoadObservationLines();
        QVERIFY(o->cmdIncluir->isEnabled());
        // The deletion comes after the lines were loaded, so the window still offers to insert.
        // Only a new look at the transaction when saving can notice that it is gone.
        f.db.openSecond()->execute(QStringLiteral("DELETE FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'E1'"));
        o->txtObservacoes->setFocus();
        QTest::keyClicks(o->txtObservacoes, QStringLiteral("nota"));
        QTest::mouseClick(o->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.prompts.messages(), QStringList {QStringLiteral("Registro não encontrado, verifique e corrija.")});
        // Writing the note anyway would leave an observation without a transaction.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATROB")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        QCOMPARE(f.frame.closeCount, 0);
        QVERIFY(o->cmdLimpar->isEnabled() && o->cmdFim->isEnabled());
        QTest::mouseClick(o->cmdFim, Qt::LeftButton);
        settle();
    }

    void report()
    {
        Fixture f;
        f.query();
        platform::RecordingPrintSurface printer;
        // The recording surface takes the printer's place so that the text can be read back by
        // page, line and column. It is a local object, so the global pointer is reset right after
        // printing and before any check can leave the test.
        platform::setPrinter(&printer);
        QTest::mouseClick(f.list->button(QStringLiteral("cmdImprimir")), Qt::LeftButton);
        platform::setPrinter(nullptr);
        QCOMPARE(printer.pageCount(), 1);
        QStringList lines;
        for (int i = 0; i < 20; ++i)
            lines << printer.line(0, i);
        const QString all = lines.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("ATUALIZA VALOR DAS TRANSAÇÕES")), qPrintable(all));
        // A search with a regular expression in a string list needs the whole line to match, hence
        // the trailing wildcard here and the ones on both sides of the balance searches below. A
        // line that is not found gives -1.
        int item = lines.indexOf(QRegularExpression(QStringLiteral("^ITEM1 .*")));
        QVERIFY2(item > 0, qPrintable(all));
        QCOMPARE(printer.textAt(0, item, 18, 8), QStringLiteral("PARAFUSO"));
        QCOMPARE(printer.textAt(0, item, 86, 10), QStringLiteral("01/01/2024"));
        QCOMPARE(printer.textAt(0, item + 2, 102, 18), QStringLiteral("     VALOR EM REAL"));
        int opening = lines.indexOf(QRegularExpression(QStringLiteral(".*SALDO ANTERIOR.*")));
        QCOMPARE(printer.textAt(0, opening, 43, 14), QStringLiteral("SALDO ANTERIOR"));
        // Amounts are right-aligned in fields of fixed width, so the leading blanks are part of
        // the check and a shift by one column fails.
        QCOMPARE(printer.textAt(0, opening, 87, 15), QStringLiteral("          2,000"));
        QCOMPARE(printer.textAt(0, opening, 103, 17), QStringLiteral("            20,00"));
        QCOMPARE(printer.textAt(0, opening + 2, 1, 10), QStringLiteral("10/01/2024"));
        QCOMPARE(printer.textAt(0, opening + 3, 103, 17), QStringLiteral("           -60,00"));
        int closing = lines.indexOf(QRegularExpression(QStringLiteral(".*SALDO FINAL.*")));
        // The distance is fixed by the three rows listed in this period, which start two lines
        // below the opening balance. Another transaction in the fixture would move the closing
        // line down.
        QCOMPARE(closing, opening + 6);
        QCOMPARE(printer.textAt(0, closing, 103, 17), QStringLiteral("            60,00"));
    }
};

// Supplies the main function with an application object and runs the slots in the order of their
// declaration. The generated file included after it is needed because the class with Q_OBJECT is
// declared in a source file and not in a header.
QTEST_MAIN(TstTransactionWindows)
#include "tst_transactionwindows.moc"
