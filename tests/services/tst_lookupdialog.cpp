// kq-test: odbc
#include "platform/FlexGrid.h"
#include "services/LookupDialog.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include "tests/fixtures/EnterSpy.h"

#include <QtTest>

#include <functional>

using platform::FlexGrid;
using services::LookupDialog;

using kqtest::pad;

namespace {


// A calling window with one code field that has the focus.
struct Caller : kqtest::CallingWindow
{
    // The one field name is given both as the list of fields and as the chosen field; the tests
    // then follow the outcome through the inherited `field`, `spy` and `frame`.
    Caller() : CallingWindow(QStringLiteral("frmTabTeste"), {QStringLiteral("txtCódigo")}, QStringLiteral("txtCódigo")) {}
};

// Rows are counted with the title row as 0, so row 1 is the first data row. visualRect answers in
// viewport coordinates, which is why the tests send their mouse events to viewport() and not to
// the grid itself.
QPoint cellCentre(const FlexGrid &g, int row, int col)
{
    return g.visualRect(g.model()->index(row, col)).center();
}
QPoint headerPoint(const FlexGrid &g, int col)
{
    // A column has the same centre x in any row, so the last row serves for it. The y is fixed at
    // 2 pixels below the top edge of the viewport, where the title row is drawn.
    return QPoint(g.visualRect(g.model()->index(g.Rows() - 1, col)).center().x(), 2);
}

// Runs the lookup modally; `act` drives the open dialog (as soon as it is the modal window).
void runLookup(const QString &caption, const QString &sql, std::function<void(LookupDialog *)> act)
{
    // ShowLookup is given no target field, so the tests build their Caller first and let its
    // focused field receive the choice. The call comes back after the dialog has closed, so `act`
    // may capture locals of the test by reference.
    kqtest::onModal<LookupDialog>(act, [&] { services::ShowLookup(caption, sql); });
}

} // namespace

// Qt Test runs the private slots as test cases, and the slot whose name ends in _data supplies the
// rows for its namesake. The slots build their own TestDb, so the rows inserted by one test are
// not counted on by another.
class TstLookupDialog : public QObject
{
    Q_OBJECT

private slots:
    void chooseWritesTheCodeAndSendsOneEnter()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        // Descriptions as a server holds them: padded to their 55 characters.
        db.db().execute({QStringLiteral("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_DESCRICAO) VALUES ('B', ?)"),
                        {pad(QStringLiteral("BENEFICIADO"), 55)}});
        // Inserted after B, yet expected in row 1 because the query orders by code. The NULL
        // description has to show as one blank, "A| ", and not stop the list from filling.
        db.exec(QStringLiteral("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_DESCRICAO) VALUES ('A', NULL)"));
        db.db().execute({QStringLiteral("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_DESCRICAO) VALUES ('C', ?)"),
                        {pad(QStringLiteral("COMPRADO"), 55)}});
        Caller caller;
        // Title, cells and widths are copied out while the dialog is open, because it has gone by
        // the time they are compared.
        QString title;
        QStringList cells;
        int widthSum = 0;
        runLookup(QStringLiteral("Selecione uma Procedência"),
                  QStringLiteral("SELECT APROC_CODIGO AS codigo, APROC_DESCRICAO AS Nome FROM GRLAPROC ORDER BY 1 "),
                  [&](LookupDialog *d) {
                      title = d->windowTitle();
                      FlexGrid *g = d->grid();
                      // One title row plus three data rows. A failed check in here leaves the
                      // lambda and not the test slot: the failure is recorded, but the checks
                      // after runLookup still run on whatever was collected so far.
                      QCOMPARE(g->Rows(), 4);
                      QCOMPARE(g->FixedRows(), 1);
                      QVERIFY(g->isVisible());
                      // Starts at row 0 to take in the titles: the aliases codigo and Nome appear
                      // there as "Código" and "Descricão". An entry is the code, a bar and the
                      // description.
                      for (int r = 0; r < 4; ++r)
                          cells << g->TextMatrix(r, 0) + QLatin1Char('|') + g->TextMatrix(r, 1);
                      widthSum = g->ColWidth(0) + g->ColWidth(1);
                      // A double click on the title row chooses nothing.
                      QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 0));
                      QVERIFY(d->isVisible());
                      // The click lands in the description column, yet the code of that row, "A",
                      // is what the field receives.
                      QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(*g, 1, 1));
                      QVERIFY(!d->isVisible());
                  });
        QCOMPARE(title, QStringLiteral("Selecione uma Procedência"));
        // The cells show the values as read.
        QCOMPARE(cells, QStringList({QStringLiteral("Código|Descricão"), QStringLiteral("A| "),
                                     "B|" + pad(QStringLiteral("BENEFICIADO"), 55), "C|" + pad(QStringLiteral("COMPRADO"), 55)}));
        // Widths are in twips. With texts this narrow the two columns share exactly 6500;
        // paddedCodesAndWideDescriptions covers the case where the sum grows beyond that.
        QCOMPARE(widthSum, 6500);
        QCOMPARE(caller.field->text(), QStringLiteral("A"));
        QCOMPARE(caller.spy.count, 0);   // the Enter arrives after the dialog has gone
        // QTRY_COMPARE keeps the event loop running until the posted Enter is delivered. The spy's
        // text then shows that the code was already in the field when the key arrived.
        QTRY_COMPARE(caller.spy.count, 1);
        QCOMPARE(caller.spy.text, QStringLiteral("A"));
        // Leaves time for a second Enter to arrive, so that the count of 1 below means exactly
        // one.
        QTest::qWait(20);
        QCOMPARE(caller.spy.count, 1);
        QVERIFY(prompts.messages().isEmpty());
    }

    void paddedCodesAndWideDescriptions()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        const QString longName = QString(80, QLatin1Char('W'));   // the column's whole width
        db.db().execute({QStringLiteral("INSERT INTO ZUVKQMENUSEL (FUNCAO, DESCRICAO, NOME, MODULO) VALUES (?, ?, ' ', ' ')"),
                        {QStringLiteral("11      "), longName}});
        Caller caller;
        int col1 = 0, col0 = 0;
        runLookup(QStringLiteral("Selecione um Código"),
                  QStringLiteral("SELECT FUNCAO as Codigo, DESCRICAO as Nome FROM ZUVKQMENUSEL ORDER BY FUNCAO "),
                  [&](LookupDialog *d) {
                      // The widths are read before the double click, since that click closes the
                      // dialog.
                      col0 = d->grid()->ColWidth(0);
                      col1 = d->grid()->ColWidth(1);
                      QTest::mouseDClick(d->grid()->viewport(), Qt::LeftButton, {}, cellCentre(*d->grid(), 1, 0));
                  });
        // The expected width is the description with one blank on either side, measured in the
        // application font and converted from pixels to twips.
        const int textWidth = FlexGrid::pixelsToTwips(QFontMetrics(QApplication::font()).horizontalAdvance(
            QLatin1Char(' ') + longName + QLatin1Char(' ')));
        QCOMPARE(col1, textWidth);
        // 6500 is therefore a lower bound for the sum and not a limit: a long description widens
        // its column instead of being cut.
        QVERIFY(col0 + col1 > 6500);
        QCOMPARE(caller.field->text(), QStringLiteral("11      "));   // as the list shows it
        QTRY_COMPARE(caller.spy.count, 1);
    }

    void emptyResultShowsOneBlankRow()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        Caller caller;
        // A value already in the field makes an unwanted write visible: after an empty lookup it
        // must still read "X".
        caller.field->setText(QStringLiteral("X"));
        int rows = 0;
        bool stillOpen = false;
        runLookup(QStringLiteral("Vazio"), QStringLiteral("SELECT APROC_CODIGO AS CODIGO, APROC_DESCRICAO AS NOME FROM GRLAPROC"),
                  [&](LookupDialog *d) {
                      rows = d->grid()->Rows();
                      // The blank row is a data row by position but holds no code, so a double
                      // click on it must leave the dialog open. Escape, sent to the grid, then
                      // closes it.
                      QTest::mouseDClick(d->grid()->viewport(), Qt::LeftButton, {}, cellCentre(*d->grid(), 1, 0));
                      stillOpen = d->isVisible();
                      QTest::keyClick(d->grid(), Qt::Key_Escape);
                      QVERIFY(!d->isVisible());
                  });
        QCOMPARE(rows, 2);
        QVERIFY(stillOpen);
        // A chosen code sends its Enter after the dialog has closed, so a count of 0 proves
        // something only once the event loop has had time to deliver one.
        QTest::qWait(20);
        QCOMPARE(caller.spy.count, 0);
        QCOMPARE(caller.field->text(), QStringLiteral("X"));
    }

    void enterPressesCancel()
    {
        kqtest::TestDb db;
        Caller caller;
        bool closed = false;
        runLookup(QStringLiteral("T"), QStringLiteral("SELECT APROC_CODIGO AS CODIGO, APROC_DESCRICAO AS NOME FROM GRLAPROC"),
                  [&](LookupDialog *d) {
                      // Return goes to the focused button and has to end the lookup without a
                      // choice, so no Enter may reach the calling field afterwards.
                      d->cmdFim->setFocus();
                      QTest::keyClick(d->cmdFim, Qt::Key_Return);
                      // Recorded straight after the key, so it shows that this key closed the
                      // dialog.
                      closed = !d->isVisible();
                  });
        QVERIFY(closed);
        QTest::qWait(20);
        QCOMPARE(caller.spy.count, 0);
    }

    // One direction flag for both columns: description ascending, then code descending.
    void headerSort()
    {
        kqtest::TestDb db;
        // The mixed case tells two orders apart: ignoring case gives alfa, Beta, ZETA, while
        // comparing character codes would give Beta, ZETA, alfa.
        for (const auto &[code, name] : {std::pair{"1", "ZETA"}, std::pair{"2", "alfa"}, std::pair{"3", "Beta"}})
            db.db().execute({QStringLiteral("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_DESCRICAO) VALUES (?, ?)"),
                            {QString::fromLatin1(code), pad(QString::fromLatin1(name), 55)}});
        Caller caller;
        QStringList byName, byCodeDesc;
        runLookup(QStringLiteral("T"), QStringLiteral("SELECT APROC_CODIGO AS CODIGO, APROC_DESCRICAO AS NOME FROM GRLAPROC ORDER BY 1"),
                  [&](LookupDialog *d) {
                      FlexGrid *g = d->grid();
                      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 1));
                      for (int r = 1; r < 4; ++r)
                          byName << g->TextMatrix(r, 1);
                      // The click on the description column has already turned the shared flag, so
                      // this first click on the code column sorts descending: 3, 2, 1.
                      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 0));
                      for (int r = 1; r < 4; ++r)
                          byCodeDesc << g->TextMatrix(r, 0);
                      // A click on a data row does not sort.
                      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(*g, 2, 1));
                      QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("3"));
                  });
        QCOMPARE(byName, QStringList({pad(QStringLiteral("alfa"), 55), pad(QStringLiteral("Beta"), 55),
                                      pad(QStringLiteral("ZETA"), 55)}));
        QCOMPARE(byCodeDesc, QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    }

    void invalidRequestIsReportedAndTheProgramGoesOn()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        Caller caller;
        // Starts as true, so the check below passes only if the action ran and found the grid
        // hidden.
        bool gridVisible = true;
        runLookup(QStringLiteral("T"), QStringLiteral("SELECT NADA FROM TABELA_INEXISTENTE"),
                  [&](LookupDialog *d) { gridVisible = d->grid()->isVisible(); });
        QVERIFY(!gridVisible);
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.lastMessage().startsWith(QStringLiteral("Error #  ")));
        // The error is reported without asking the main window to close.
        QCOMPARE(caller.frame.closeCount, 0);
    }

    // The list reads through the query path: a statement that would write is refused before it
    // runs, reported like any invalid request, and changes nothing.
    void statementThatWritesIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("delete") << "DELETE FROM GRLATABS";
        QTest::newRow("update") << "UPDATE GRLATABS SET ATABS_DESCRICAO = 'X'";
        QTest::newRow("insert from a select") << "INSERT INTO GRLATABS SELECT * FROM GRLATABS";
        QTest::newRow("drop") << "DROP TABLE GRLATABS";
        // Begins as a proper query with the two usual aliases; the write is in the second
        // statement, so looking at the first word alone would let it through.
        QTest::newRow("query then delete") << "SELECT 1 AS CODIGO, 'A' AS NOME; DELETE FROM GRLATABS";
    }
    void statementThatWritesIsRefused()
    {
        QFETCH(QString, sql);
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        // This row is the witness: a delete would remove it, an update would change its text, and
        // a drop would make the reading below fail.
        db.exec(QStringLiteral("INSERT INTO GRLATABS (ATABS_TABELA, ATABS_CODIGO_ALFA, ATABS_DESCRICAO) VALUES ('TAB', 'A', 'ALFA')"));
        Caller caller;
        bool gridVisible = true;
        runLookup(QStringLiteral("T"), sql, [&](LookupDialog *d) { gridVisible = d->grid()->isVisible(); });
        QVERIFY(!gridVisible);
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.lastMessage().startsWith(QStringLiteral("Error #  ")));
        QCOMPARE(caller.frame.closeCount, 0);
        auto rs = db.db().openRecordset(QStringLiteral("SELECT ATABS_DESCRICAO FROM GRLATABS"));
        QVERIFY(!rs.eof());
        QCOMPARE(rs.text(0).trimmed(), QStringLiteral("ALFA"));
        // The refusal must not leave a transaction open on the connection, where later work would
        // join it.
        QVERIFY(!db.db().inTransaction());
    }

    void capacityKeepsWhatWasFilled()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        for (int i = 0; i < 10; ++i)
            db.db().execute({QStringLiteral("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_DESCRICAO) VALUES (?, 'X')"),
                            {QString::number(i)}});
        Caller caller;
        const qint64 old = FlexGrid::defaultCellCapacity();
        // The title row counts too: 10 cells over 2 columns give 5 rows, so 4 of the 10 records
        // fit and the rest are left out.
        FlexGrid::setDefaultCellCapacity(10);   // five rows of two columns
        int rows = 0;
        bool visible = false;
        runLookup(QStringLiteral("T"), QStringLiteral("SELECT APROC_CODIGO AS CODIGO, APROC_DESCRICAO AS NOME FROM GRLAPROC ORDER BY 1"),
                  [&](LookupDialog *d) {
                      rows = d->grid()->Rows();
                      visible = d->grid()->isVisible();
                  });
        // The default capacity is shared by grids created later, so it is put back before the
        // checks; a failing check leaves the slot at once and would otherwise pass the small limit
        // on to the next test.
        FlexGrid::setDefaultCellCapacity(old);
        QCOMPARE(rows, 5);
        // Unlike a failed query, a cut list stays visible and usable, with one message to say that
        // it is incomplete.
        QVERIFY(visible);
        QCOMPARE(prompts.messages(), QStringList({QStringLiteral(
            "Informação selecionada excede a capacidade da consulta, não será mostrada toda a informação")}));
        QCOMPARE(prompts.shown.last().icon, platform::Prompter::Icon::None);
    }

    void itemLogViewer()
    {
        kqtest::TestDb db;
        // Dates are stored as year, month, day and times as six digits followed by four zeros, so
        // 20240105 and 1010000000 are shown as 05/01/2024 and 10:10:00. The insertion order
        // differs from the order expected in the grid.
        db.exec(QStringLiteral(
            "INSERT INTO LOGALOGI VALUES ('01','UNID01  ','JOAO','20240105','0930000000','INCLUSAO','IT1');"
            "INSERT INTO LOGALOGI VALUES ('01','UNID01  ','ANA','20231231','1500000000','ALTERACAO','IT1');"
            "INSERT INTO LOGALOGI VALUES ('01','UNID01  ','BIA','20240105','1010000000','EXCLUSAO','IT1')"));
        // The viewer's constructor takes no arguments; caption and query travel through the shared
        // session, so they are set before it is created.
        services::session().LookupCaption = QStringLiteral("Log do Item IT1");
        services::session().LookupSql = QStringLiteral(
            "SELECT ALOGI_DATA, ALOGI_HORA, ALOGI_OPERACAO, ALOGI_MATRICULA FROM LOGALOGI WHERE ALOGI_COD_ITEM = 'IT1'");
        services::ItemLogViewer v;
        v.show();
        FlexGrid *g = v.grid();
        // The query has no ORDER BY, yet the newest entry comes first: BIA at 10:10, then JOAO at
        // 09:30 on the same day, and ANA of 2023 last.
        QCOMPARE(g->TextMatrix(1, 0) + QLatin1Char(' ') + g->TextMatrix(1, 1), QStringLiteral("05/01/2024 10:10:00"));
        QCOMPARE(g->TextMatrix(3, 0), QStringLiteral("31/12/2023"));
        // The query returns four fields; the grid has a fifth column, kept out of sight by a width
        // of 0.
        QCOMPARE(g->ColWidth(4), 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 0));   // date, ascending
        // The order follows the date and not the text shown: as text, "05/01/2024" would come
        // before "31/12/2023".
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("ALTERACAO"));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 3));   // user, descending
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("JOAO"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here for
// its meta-object to be compiled.
QTEST_MAIN(TstLookupDialog)
#include "tst_lookupdialog.moc"
