// kq-test: odbc
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/RecordingPrintSurface.h"
#include "platform/Workstation.h"
#include "services/Calendar.h"
#include "services/FieldBehaviour.h"
#include "services/GridExport.h"
#include "services/LookupDialog.h"
#include "services/QueryWindow.h"
#include "services/ReportPage.h"
#include "services/Session.h"
#include "services/modCode.h"
#include "tests/fixtures/PaintCount.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using platform::FlexGrid;
using services::QueryWindow;

namespace {

// A minimal query window over the item master: an item range, an origin code checked against
// its table, a date pair, an option group, a check box, a hidden numeric sort key, a totals
// grid and a report.
class ItemQuery : public QueryWindow, public services::Report
{
public:
    // Goes up by one whenever queryStatement() is asked for its SQL, so the tests read it as the
    // number of queries run. A query stopped by the validation leaves it unchanged.
    int queries = 0;
    // Counts the calls of checkBoxClicked(), which also come from Enter on the box. It can
    // therefore reach 1 while the box stays unchecked.
    int checkBoxClicks = 0;

    // Static because the options go to the QueryWindow constructor, before the members of
    // ItemQuery exist.
    static Options opts()
    {
        Options o;
        o.name = QStringLiteral("frmConKQTeste");
        o.title = QStringLiteral("Consulta de Teste");
        // The same 999 is expected back as the window's HelpContextID, and keys() names its help
        // document 999.TXT after it.
        o.functionCode = 999;
        o.menuCaption = QStringLiteral("9.9.9-. Consulta de Teste");
        o.totalsGrid = true;
        // Column 1, the description, takes up the width the other visible columns leave over.
        // queryFillsBothGrids() checks this through the sum of the three widths, 14495.
        o.fillerColumn = 1;
        // Makes "&Imprimir" check the parameters again before printing. printAndExport() relies on
        // it when it turns the range round after a successful query.
        o.printValidates = true;
        // The menu item that has to be disabled while the export window is open and enabled again
        // once that window is gone.
        o.exportLocksMenuItem = QStringLiteral("mnuConKQTeste");
        o.gridHint = QStringLiteral("Consultando itens. F2-Copia seleção");
        return o;
    }

    // Declares the parameters in the order in which Enter walks through them: item range, origin,
    // date pair. Columns come after the fields, and finishSetup() closes the set-up, as it does in
    // the other two windows here.
    ItemQuery() : QueryWindow(opts())
    {
        addRange(QStringLiteral("txtProdutoInicial"), QStringLiteral("txtProdutoFinal"), QStringLiteral("Código do Item"),
                 16, QStringLiteral("Item inicial"), QStringLiteral("Item final"),
                 QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
        // addRange() has already created both fields, so their F2 behaviour is set afterwards
        // through field(), by name.
        field(QStringLiteral("txtProdutoInicial"))->f2 = F2Kind::Item;
        field(QStringLiteral("txtProdutoFinal"))->f2 = F2Kind::Item;
        Field origin;
        origin.name = QStringLiteral("txtProcedencia");
        origin.caption = QStringLiteral("Procedência");
        origin.width = 1;
        origin.hint = QStringLiteral("Informe a procedência. F2 - Consulta");
        // Has the code padded to its width on Enter. With a width of 1, a typed "F" is already
        // full and stays "F".
        origin.padOnEnter = true;
        origin.f2 = F2Kind::Lookup;
        origin.lookupCaption = QStringLiteral("Selecione uma Procedência");
        origin.lookupSql = [] { return QStringLiteral("SELECT APROC_CODIGO AS CODIGO, APROC_DESCRICAO AS NOME FROM GRLAPROC ORDER BY 1 "); };
        // Returns true to let the focus move on and false to hold it. The same check serves Enter
        // in the field and the validation before a query, so a bad code set by program is refused
        // as well.
        origin.validate = [this] {
            const QString code = text(QStringLiteral("txtProcedencia"));
            // The origin is optional: an empty or blank code passes without a look at the table.
            // An apostrophe typed by the user arrives here as a blank and so passes too.
            if (code.trimmed().isEmpty())
                return true;
            // The code is user input placed inside a quoted SQL literal, hence the escaping. No
            // row in the result means that the code is not registered.
            auto rs = services::session().db().openRecordset(
                QStringLiteral("SELECT APROC_CODIGO FROM GRLAPROC WHERE APROC_CODIGO = '") + platform::sqlEscape(code)
                + QStringLiteral("'"));
            if (rs.eof()) {
                // Shows the message and names the field that is to get the focus. The false
                // returned next is what stops the Enter or the query.
                refuse(QStringLiteral("txtProcedencia"), QStringLiteral("Procedência não cadastrada"));
                return false;
            }
            return true;
        };
        addField(origin);
        addDatePair(QStringLiteral("txtInicial"), QStringLiteral("txtFinal"), QStringLiteral("Data"),
                    QStringLiteral("Data inicial"), QStringLiteral("Data final"));
        OptionGroup order;
        order.name = QStringLiteral("optOrdem");
        order.caption = QStringLiteral("Ordem");
        order.captions = {QStringLiteral("Código"), QStringLiteral("Descrição")};
        order.hints = {QStringLiteral("Por código"), QStringLiteral("Por descrição")};
        addOptionGroup(order);
        // The last argument is the unchecked starting state, to which "&Limpar" brings the box
        // back.
        addCheckBox(QStringLiteral("chkCusto"), QStringLiteral("Custo Médio"), false);
        // The two text columns name a field of the recordset, while the quantity and the key below
        // leave the name empty and compute their text from the row with a function.
        Column code{QStringLiteral("Código"), false, false, QStringLiteral("AITCD_COD_ITEM"), {}};
        Column desc{QStringLiteral("Descrição"), false, false, QStringLiteral("AITCD_DESCRICAO"), {}};
        // value(2) is the third selected expression, QTD. It is formatted for reading, with
        // grouping and three decimals: 12 letters times 1.5 gives "18,000".
        Column qty{QStringLiteral("Quantidade"), true, false, {}, [](const platform::Recordset &rs) {
                       return platform::workstation::format(platform::Currency::fromVariant(rs.value(2), 3),
                                                            QStringLiteral("##,###,##0.000"));
                   }};
        // A hidden numeric column holding the quantity again without digit grouping and with a
        // decimal comma. sortRule() sends a click on the quantity here, so that the order follows
        // the value and not the formatted text.
        Column key{QString(), true, true, {}, [](const platform::Recordset &rs) {
                       return platform::Currency::fromVariant(rs.value(2), 3).toString(3).replace(QLatin1Char('.'), QLatin1Char(','));
                   }};
        setColumns({code, desc, qty, key});
        finishSetup();
    }

    // Builds the SQL from the current parameter texts. The validation has padded both ends of the
    // range by then, so they compare with codes stored at their full 16 characters.
    platform::Statement queryStatement() override
    {
        ++queries;
        // The quantity is derived from the description so that the expected figures can be worked
        // out by hand: PARAFUSO has 8 letters and gives 12, ARRUELA LISA 12 and gives 18, PORCA 5
        // and gives 7.5. RTRIM is needed because descriptions are stored padded to 55.
        QString sql = QStringLiteral("SELECT AITCD_COD_ITEM, AITCD_DESCRICAO, LENGTH(RTRIM(AITCD_DESCRICAO)) * 1.5 AS QTD "
                                     "FROM ENGAITCD WHERE AITCD_COD_ITEM >= '")
            + platform::sqlEscape(text(QStringLiteral("txtProdutoInicial"))) + QStringLiteral("' AND AITCD_COD_ITEM <= '")
            + platform::sqlEscape(text(QStringLiteral("txtProdutoFinal"))) + QStringLiteral("' ORDER BY ");
        // The order is given as a select-list position: option 0 sorts by position 1, the code,
        // and option 1 by position 2, the description.
        return sql + (mode(QStringLiteral("optOrdem")) == 0 ? QStringLiteral("1") : QStringLiteral("2"));
    }

    // Running sum of QTD over the rows put in the grid. It has to be cleared for a new query, or a
    // second run would add to the first one's total.
    platform::Currency total;
    void clearTotals() override { total = {}; }
    // Adds the same value(2) that the quantity column shows. When the grid fills up early the sum
    // covers the filled rows alone: 12 + 18 = 30 in capacity().
    void accumulate(const platform::Recordset &rs) override { total += platform::Currency::fromVariant(rs.value(2), 3); }
    // Writes one line into the totals grid. The caption sits in column 1 and the sum in column 2,
    // under the quantities; the hidden key has no counterpart, so three columns are enough.
    void writeTotals() override
    {
        FlexGrid *t = totalsGrid();
        t->setRows(1);
        t->setCols(3);
        fitAndWriteTotals(0, 1, 1, QStringLiteral("Total Geral"));
        fitAndWriteTotals(0, 2, 7, platform::workstation::format(total, QStringLiteral("##,###,##0.000")));
    }
    // Tells the window which column to sort by after a click on a heading. Returning false means
    // that the column has no sort and leaves the outputs unset.
    bool sortRule(int col, int *key, bool *numeric) override
    {
        // The quantity is sorted by its hidden twin, column 3, as numbers. Compared as text,
        // "7,500" would come after "18,000".
        if (col == 2) {
            *key = 3;
            *numeric = true;
            return true;
        }
        if (col < 2) {
            *key = col;
            *numeric = false;
            return true;
        }
        return false;
    }
    // Counts the click and then hands it to the base class, so that counting does not replace the
    // window's own reaction to it: moving the focus, or running the query again when a result is
    // on screen.
    void checkBoxClicked(const QString &name) override
    {
        ++checkBoxClicks;
        QueryWindow::checkBoxClicked(name);
    }

    // The report: one line per grid row.
    Report *report() override { return this; }
    // Starts a page with the menu caption and the first item of the range. The text is taken from
    // the field at printing time, not from the query that filled the grid.
    int pageHeader(services::ReportPage &page) override
    {
        page.beginHeader(options().menuCaption, QStringLiteral("ITENS DE ") + text(QStringLiteral("txtProdutoInicial")));
        page.rule();
        return 4;
    }
    // Leaves out the single heading row, so printRow() gets indexes from 0 to Rows() - 2.
    int rowCount() const override { return grid()->Rows() - 1; }
    void printRow(services::ReportPage &page, int index) override
    {
        // Asks for room before anything is placed, so that a possible page change happens ahead of
        // the row and does not split it.
        page.ensureRoom(2);
        // Index 0 is grid row 1, below the heading. The code starts at column 1 and takes 16
        // characters, which leaves columns 17 to 19 blank before the description at column 20.
        page.at(1, grid()->TextMatrix(index + 1, 0));
        page.lineAt(20, grid()->TextMatrix(index + 1, 1));
        page.lineCounter += 1;
    }
};

// Two heading rows (a group title over the value columns, merged), no report, no sorting, an
// export minimum of 3 and the date messages of its own.
class TwoRowQuery : public QueryWindow
{
public:
    // Chooses the settings in which this window departs from ItemQuery: two title rows, a higher
    // export minimum, no report and no print button.
    static Options opts()
    {
        Options o;
        o.name = QStringLiteral("frmConKQDuas");
        o.title = QStringLiteral("Duas Linhas");
        o.titleRows = 2;
        // Counts title rows as well: two titles plus one row below them make the 3. A grid cut
        // down to its titles is refused.
        o.exportMinimum = 3;
        o.hasReport = false;
        // Replaces the window's standard text. It differs from the one expected in dates_data() by
        // little more than the capital in "Final", so the test has to compare the complete
        // message.
        o.dateOrderMessage = QStringLiteral("Data Final deve ser maior ou igual a data inicial");
        o.absentButtons = {QStringLiteral("cmdImprimir")};
        return o;
    }
    TwoRowQuery() : QueryWindow(opts())
    {
        addDatePair(QStringLiteral("txtInicial"), QStringLiteral("txtFinal"), QStringLiteral("Data"), {}, {});
        // The two value columns return constants and ignore the recordset, which leaves the code
        // as the one column that depends on the data.
        setColumns({{QStringLiteral("Código"), false, false, QStringLiteral("AITCD_COD_ITEM"), {}},
                    {QStringLiteral("Um"), true, false, {}, [](const platform::Recordset &) { return QStringLiteral("1,00"); }},
                    {QStringLiteral("Dois"), true, false, {}, [](const platform::Recordset &) { return QStringLiteral("2,00"); }}});
        finishSetup();
    }
    // The filter decides how many rows come back: "%" matches every item, "NADA" none of those
    // inserted by the test.
    platform::Statement queryStatement() override
    {
        return QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD WHERE AITCD_COD_ITEM LIKE '") +
            platform::sqlEscape(filter) + QStringLiteral("' ORDER BY 1");
    }
    // Public so that a test can change it between two runs of the same window.
    QString filter = QStringLiteral("%");
    // Writes both title rows itself in place of the single heading made from the column captions.
    void writeHeader() override
    {
        grid()->setRows(2);
        fitAndWrite(0, 0, 1, QString());
        // The same text goes into columns 1 and 2, because equal neighbours are what the grid
        // merges into one group title.
        fitAndWrite(0, 1, 1, QStringLiteral("Valor"));
        fitAndWrite(0, 2, 1, QStringLiteral("Valor"));
        fitAndWrite(1, 0, 1, QStringLiteral("Código"));
        fitAndWrite(1, 1, 6, QStringLiteral("Um"));
        fitAndWrite(1, 2, 6, QStringLiteral("Dois"));
        // Data starts at row 2, below both titles. Left at a lower value, the first item would be
        // written over a title.
        rowCounter = 2;
    }
};

// Rows of a handful of looks, repeated once per item: rows that differ only in their background,
// their colour, one cell's alignment, boldness or underline, between rows that look alike.
class LookQuery : public QueryWindow
{
public:
    static Options opts()
    {
        Options o;
        o.name = QStringLiteral("frmConKQLooks");
        o.title = QStringLiteral("Aparências");
        o.hasReport = false;
        return o;
    }
    LookQuery() : QueryWindow(opts())
    {
        // These columns name no field and carry no function, as produceRows() supplies the texts
        // itself.
        setColumns({{QStringLiteral("Código"), false, false, {}, {}},
                    {QStringLiteral("Um"), true, false, {}, {}},
                    {QStringLiteral("Dois"), true, false, {}, {}}});
        finishSetup();
    }
    platform::Statement queryStatement() override
    {
        return QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD ORDER BY 1");
    }
    // Shared by produceRows() and the expectations of rowsKeepTheirOwnLooks(), so both sides
    // compare the same colour.
    static const QColor &yellow()
    {
        static const QColor c(255, 255, 0);
        return c;
    }
    static const QColor &blue()
    {
        static const QColor c(0, 0, 255);
        return c;
    }
    static const QColor &red()
    {
        static const QColor c(255, 0, 0);
        return c;
    }
    // Takes over the production of rows from the columns and adds ten lines for each record.
    // rowsKeepTheirOwnLooks() finds the expected look by a line's position, so adding, removing or
    // moving a line here means changing its table too.
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override
    {
        using Kind = services::RowModel::Kind;
        // Starts with the record the recordset is already on, and an empty result adds nothing.
        for (; !rs.eof(); rs.moveNext()) {
            const QString code = rs.text(0);
            // Adds a line with identical texts and returns it by reference, so the caller can
            // change one property. Since the texts are equal, the looks can be told apart by that
            // property alone.
            auto line = [&](Kind kind) -> services::RowModel::Row & {
                services::RowModel::Row &row = rows.addCells(kind, 3);
                row.putText(0, code);
                row.putNumber(1, QStringLiteral("1,00"));
                row.putNumber(2, QStringLiteral("2,00"));
                return row;
            };
            line(Kind::Detail);                                   // plain
            line(Kind::Detail).background = yellow();             // shaded yellow
            line(Kind::Detail).background = services::lightGrey();
            line(Kind::Detail).colour = blue();
            line(Kind::Detail).colour = red();
            line(Kind::Detail).bold = true;
            line(Kind::Detail).setUnderline(0);                 // looks as the plain one
            // Repeats the text of the plain line but aligned left, so alignment is the only
            // difference.
            line(Kind::Detail).put(2, QStringLiteral("2,00"), services::AlignLeft, QStringLiteral("2,00"));
            // Column 1 is written a second time, now bold. The other two cells keep what the
            // helper wrote, which tests boldness of one cell against that of a whole row.
            line(Kind::Subtotal).putNumber(1, QStringLiteral("1,00"), false, true);   // bold cell
            // The reference is kept because this line needs two changes. Both are made before
            // flushRows(), which hands over the lines gathered so far.
            services::RowModel::Row &u = line(Kind::Detail);
            u.put(1, QString(), services::AlignRight, QString());   // an empty cell fitted on nothing
            // Underlines the empty cell and its neighbour. The test expects the underline in
            // column 2 alone, since an empty cell that is not fitted takes no look of its own.
            u.setUnderline(1).setUnderline(2);
            // Flushing inside the loop sends the lines on ten at a time, so the same looks come
            // back in a later batch and have to be recognised or built again correctly there.
            flushRows();
        }
    }
};

// Gives a test its own database, scripted answers, main frame and shown window. The window is the
// last member: it is constructed after the others and destroyed before them, so they are there for
// its whole life.
struct Fixture
{
    kqtest::TestDb db;
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;
    ItemQuery w;
    Fixture()
    {
        db.addClockRow();
        // Values as a server holds them: padded to their columns' widths.
        for (const char *row : {"A1|PARAFUSO", "B2|ARRUELA LISA", "C3|PORCA"}) {
            const QStringList v = QString::fromLatin1(row).split(QLatin1Char('|'));
            // Bound parameters carry the padding unchanged: 16 characters for a code and 55 for a
            // description. The tests therefore compare with padded texts or trim first.
            db.db().execute({QStringLiteral("INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO) VALUES (?, ?)"),
                            {kqtest::pad(v[0], 16), kqtest::pad(v[1], 55)}});
        }
        db.db().execute({QStringLiteral("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_DESCRICAO) VALUES ('F', ?)"),
                        {kqtest::pad(QStringLiteral("FABRICADO"), 55)}});
        // The window is shown, exposed and made active before a test starts, because focus and
        // simulated keys depend on it.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
    }
    QWidget *widget(const QString &name) { return w.findChild<QWidget *>(name); }
    QPushButton *button(const QString &name) { return w.button(name); }
    void type(const QString &name, const QString &text)
    {
        kqtest::typeInto(widget(name), text);
    }
    // Sends the key straight to the named widget, whether or not it has the focus. A test can thus
    // check where the focus goes without first moving it there.
    void enter(const QString &name) { QTest::keyClick(widget(name), Qt::Key_Return); }
    // Asks the window and not the application, so the answer is the window's own focus child even
    // when another window is active.
    QWidget *focus() const { return w.focusWidget(); }
};

// Finds a point in the heading of a column: x is the centre of that column in the last row, y lies
// 2 pixels below the top edge and so falls in the first title row.
QPoint headerPoint(const FlexGrid &g, int col)
{
    return QPoint(g.visualRect(g.model()->index(g.Rows() - 1, col)).center().x(), 2);
}

} // namespace

// Drives the query windows through real clicks and keys and checks texts, focus, messages and
// query counts. Most tests build a fresh Fixture, so no window state passes from one to the next;
// the two about looks and title rows set up the same helpers around a window of their own.
class TstQueryWindow : public QObject
{
    Q_OBJECT

private slots:
    void opening()
    {
        Fixture f;
        QVERIFY(f.w.windowTitle().startsWith(QStringLiteral("Consulta de Teste - TESTE (EMP TESTE) - ")));
        // Printing and exporting need a result, so both buttons start disabled, while "&Consultar"
        // is ready from the start.
        QVERIFY(!f.button(QStringLiteral("cmdImprimir"))->isEnabled());
        QVERIFY(!f.button(QStringLiteral("cmdGeraArq"))->isEnabled());
        QVERIFY(f.button(QStringLiteral("cmdConsultar"))->isEnabled());
        // The upper end starts as sixteen Zs and the lower end empty, so an untouched range covers
        // the three items of the fixture.
        QCOMPARE(f.w.text(QStringLiteral("txtProdutoFinal")), QString(16, QLatin1Char('Z')));
        QCOMPARE(f.w.property("HelpContextID").toInt(), 999);
        f.w.findChild<QWidget *>(QStringLiteral("txtProcedencia"))->setFocus();
        QCOMPARE(f.w.hintLine()->text(), QStringLiteral("Informe a procedência. F2 - Consulta"));
    }

    void queryFillsBothGrids()
    {
        Fixture f;
        QTest::mouseClick(f.button(QStringLiteral("cmdConsultar")), Qt::LeftButton);
        FlexGrid *g = f.w.grid();
        // One heading row and three items. The current row is then expected to be 1, the first
        // item and not the heading.
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->FixedRows(), 1);
        QCOMPARE(g->Row(), 1);
        QCOMPARE(g->TextMatrix(0, 0), QStringLiteral("Código"));
        QCOMPARE(g->TextMatrix(0, 3), QString());
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("A1              "));
        // Row 2 is ARRUELA LISA: 12 letters times 1.5. The hidden key next to it shows the same
        // text, because 18 is too small to need grouping.
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("18,000"));
        QCOMPARE(g->TextMatrix(2, 3), QStringLiteral("18,000"));
        QCOMPARE(g->ColWidth(3), 0);
        // CellAlignment() describes the current cell, so row and column have to be set before it
        // is read.
        g->setRow(1);
        g->setCol(2);
        QCOMPARE(g->CellAlignment(), int(FlexGrid::AlignRightCenter));
        QCOMPARE(g->ColWidth(0) + g->ColWidth(1) + g->ColWidth(2), 14495);   // the filler column
        QVERIFY(g->isVisible());
        QCOMPARE(f.focus(), static_cast<QWidget *>(g));
        // 12 + 18 + 7.5, the sum over the three items.
        QCOMPARE(f.w.totalsGrid()->TextMatrix(0, 2), QStringLiteral("37,500"));
        QVERIFY(f.w.totalsGrid()->isVisible());
        for (const char *b : {"cmdImprimir", "cmdGeraArq", "cmdConsultar", "cmdLimpar", "cmdFim"})
            QVERIFY2(f.button(QString::fromLatin1(b))->isEnabled(), b);
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // A query repaints its grids; the parameters it checked and padded, the labels and the
    // options stay as they were, and so are not painted again.
    void queryRepaintsItsGridsOnly()
    {
        Fixture f;
        f.w.setText(QStringLiteral("txtProdutoInicial"), QStringLiteral("A"));
        // This first run has to come before the counting: it changes the text from "A" to "A" and
        // 15 blanks, which rightly repaints the field. The second run finds the text already
        // padded and has nothing to change.
        f.w.runQuery();   // pads the item range
        QCOMPARE(f.w.text(QStringLiteral("txtProdutoInicial")), QStringLiteral("A               "));
        kqtest::PaintCount paints {f.w.grid()->viewport()};
        QWidget *unchanged[] = {f.widget(QStringLiteral("txtProdutoInicial")), f.widget(QStringLiteral("txtInicial")),
                                f.w.findChild<QLabel *>(), f.w.findChild<QCheckBox *>()};
        for (QWidget *w : unchanged) {
            // A hidden widget receives no paint events, so without this check a count of zero
            // would prove nothing.
            QVERIFY(w && w->isVisible());
            paints.watch(w);
        }
        f.w.runQuery();
        // Painting is done from the event loop; the counts are read after the pending events have
        // been handled.
        QApplication::processEvents();
        QVERIFY(paints.of(f.w.grid()->viewport()) > 0);
        for (QWidget *w : unchanged)
            QVERIFY2(paints.of(w) == 0, qPrintable(w->objectName()));
    }

    void emptyResult()
    {
        Fixture f;
        // "X" lies above the highest code, C3, so the range is valid but matches no item.
        f.w.setText(QStringLiteral("txtProdutoInicial"), QStringLiteral("X"));
        f.w.runQuery();
        // The heading and one blank row: the grid keeps a row below its titles even without data.
        QCOMPARE(f.w.grid()->Rows(), 2);
        QCOMPARE(f.w.grid()->TextMatrix(1, 0), QString());
        QVERIFY(!f.button(QStringLiteral("cmdImprimir"))->isEnabled());
        QVERIFY(!f.button(QStringLiteral("cmdGeraArq"))->isEnabled());
        QVERIFY(f.button(QStringLiteral("cmdLimpar"))->isEnabled());
    }

    void enterChain()
    {
        Fixture f;
        f.type(QStringLiteral("txtProdutoInicial"), QStringLiteral("A"));
        f.enter(QStringLiteral("txtProdutoInicial"));
        QCOMPARE(f.focus()->objectName(), QStringLiteral("txtProdutoFinal"));
        f.enter(QStringLiteral("txtProdutoFinal"));
        QCOMPARE(f.focus()->objectName(), QStringLiteral("txtProcedencia"));
        // A refused code keeps the focus; an apostrophe becomes a blank before the check.
        f.type(QStringLiteral("txtProcedencia"), QStringLiteral("'"));
        f.enter(QStringLiteral("txtProcedencia"));
        QCOMPARE(f.w.text(QStringLiteral("txtProcedencia")), QStringLiteral(" "));
        // The blank left by the apostrophe counts as no code, so the check passes and the focus
        // moves on to the dates.
        QCOMPARE(f.focus()->objectName(), QStringLiteral("txtInicial"));
        f.type(QStringLiteral("txtProcedencia"), QStringLiteral("X"));
        f.enter(QStringLiteral("txtProcedencia"));
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Procedência não cadastrada"));
        QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::Warning);
        // The focus was moved to the dates by the blank code above; here it has to stay on the
        // refused field.
        QCOMPARE(f.focus()->objectName(), QStringLiteral("txtProcedencia"));
        f.type(QStringLiteral("txtProcedencia"), QStringLiteral("F"));
        f.enter(QStringLiteral("txtProcedencia"));
        QCOMPARE(f.focus()->objectName(), QStringLiteral("txtInicial"));
        // A padded value is shown from its beginning.
        QCOMPARE(f.w.field(QStringLiteral("txtProcedencia"))->edit()->cursorPosition(), 0);
        // Both dates are empty, which is allowed, so two Enters lead past them to the button.
        f.enter(QStringLiteral("txtInicial"));
        f.enter(QStringLiteral("txtFinal"));
        QCOMPARE(f.focus()->objectName(), QStringLiteral("cmdConsultar"));
        // Enter on an option or check box acts as a click without changing the choice.
        f.widget(QStringLiteral("optOrdem(1)"))->setFocus();
        f.enter(QStringLiteral("optOrdem(1)"));
        // Option 1 had the focus when Enter was pressed, yet the choice stays at 0. With no result
        // on screen the simulated click just moves the focus to "&Consultar".
        QCOMPARE(f.w.mode(QStringLiteral("optOrdem")), 0);
        QCOMPARE(f.focus()->objectName(), QStringLiteral("cmdConsultar"));
        f.widget(QStringLiteral("chkCusto"))->setFocus();
        f.enter(QStringLiteral("chkCusto"));
        QCOMPARE(f.w.checkBoxClicks, 1);
        QVERIFY(!f.w.checkBox(QStringLiteral("chkCusto"))->isChecked());
        // Enter on "&Consultar" runs the query.
        f.button(QStringLiteral("cmdConsultar"))->setFocus();
        f.enter(QStringLiteral("cmdConsultar"));
        // One query in the whole walk: the earlier Enters validated fields and moved the focus
        // without running anything.
        QCOMPARE(f.w.queries, 1);
    }

    // Each row gives the two typed dates, the expected message, the widget that ends up with the
    // focus and the text left in the initial date. An empty message means that nothing is shown.
    void dates_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("initialAfter");
        // The two rows mark the border between the centuries: year 90 becomes 1990, year 89
        // becomes 2089.
        QTest::newRow("century 19") << "010390" << "" << "" << "cmdConsultar" << "01031990";
        QTest::newRow("century 20") << "010389" << "" << "" << "cmdConsultar" << "01032089";
        // The year is widened before the date is checked, so the refused field already shows eight
        // digits: 310289 becomes 31022089.
        QTest::newRow("31 February") << "310289" << "" << "Data inválida, formato incorreto." << "txtInicial" << "31022089";
        QTest::newRow("final before initial") << "02012024" << "01012024" << "Data final deve ser maior ou igual a data inicial"
                                              << "txtFinal" << "02012024";
        // The order check refuses a final date that is earlier, not one that is the same day.
        QTest::newRow("equal dates") << "01012024" << "01012024" << "" << "cmdConsultar" << "01012024";
        QTest::newRow("final only") << "" << "05052024" << "" << "cmdConsultar" << "";
    }
    void dates()
    {
        QFETCH(QString, initial);
        QFETCH(QString, final);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, initialAfter);
        Fixture f;
        f.type(QStringLiteral("txtInicial"), initial);
        f.enter(QStringLiteral("txtInicial"));
        // After a refused initial date the test stops typing. Going on to the final date would
        // move the focus and hide where the refusal left it.
        if (f.prompts.messages().isEmpty()) {
            f.type(QStringLiteral("txtFinal"), final);
            f.enter(QStringLiteral("txtFinal"));
        }
        QCOMPARE(f.prompts.lastMessage(), message);
        QCOMPARE(f.focus()->objectName(), focus);
        QCOMPARE(f.w.text(QStringLiteral("txtInicial")), initialAfter);
    }

    // Leaving with Tab widens the year just as Enter does, 150389 to 15032089, and shows no
    // message.
    void sixDigitsWidenedOnLeaving()
    {
        Fixture f;
        f.type(QStringLiteral("txtInicial"), QStringLiteral("150389"));
        QTest::keyClick(f.widget(QStringLiteral("txtInicial")), Qt::Key_Tab);
        QCOMPARE(f.w.text(QStringLiteral("txtInicial")), QStringLiteral("15032089"));
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // The names give the case; runs tells whether the query may start. The texts are set by
    // program and not typed, so the validation before the query is the first to see them.
    void silentValidationBeforeTheQuery_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<bool>("runs");
        QTest::newRow("untouched") << "" << QString(16, QLatin1Char('Z')) << true;
        QTest::newRow("equal") << "B2" << "B2" << true;
        QTest::newRow("initial above final") << "C" << "B" << false;
        // The comparison goes by character code: "a" is 97 and "Z" is 90, so the range is the
        // wrong way round. A comparison that ignores case would let it through.
        QTest::newRow("lower case above Z") << "a" << QString(16, QLatin1Char('Z')) << false;
    }
    void silentValidationBeforeTheQuery()
    {
        QFETCH(QString, initial);
        QFETCH(QString, final);
        QFETCH(bool, runs);
        Fixture f;
        f.w.setText(QStringLiteral("txtProdutoInicial"), initial);
        f.w.setText(QStringLiteral("txtProdutoFinal"), final);
        // Moves the focus away from the item field first, so that finding it there after a refusal
        // shows that the validation put it there.
        f.button(QStringLiteral("cmdFim"))->setFocus();
        QTest::mouseClick(f.button(QStringLiteral("cmdConsultar")), Qt::LeftButton);
        QCOMPARE(f.w.queries, runs ? 1 : 0);
        // The final code is padded even when the range is refused, whereas the length of the
        // initial one is checked just for the runs that go through.
        QCOMPARE(f.w.text(QStringLiteral("txtProdutoFinal")).size(), 16);   // padded by the validation
        if (runs)
            QCOMPARE(f.w.text(QStringLiteral("txtProdutoInicial")).size(), 16);
        if (!runs) {
            QCOMPARE(f.prompts.lastMessage(),
                     QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
            QCOMPARE(f.focus()->objectName(), QStringLiteral("txtProdutoInicial"));
            // A refusal must leave the window usable, with the way to clear it and the way out
            // still enabled.
            QVERIFY(f.button(QStringLiteral("cmdLimpar"))->isEnabled());
            QVERIFY(f.button(QStringLiteral("cmdFim"))->isEnabled());
        } else {
            QVERIFY(f.prompts.messages().isEmpty());
        }
    }

    // The code is set without Enter, so the field's own check has not run. The query has to call
    // it, and stops before asking for the statement.
    void refusedFieldInTheSilentValidation()
    {
        Fixture f;
        f.w.setText(QStringLiteral("txtProcedencia"), QStringLiteral("Q"));
        f.w.runQuery();
        QCOMPARE(f.w.queries, 0);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Procedência não cadastrada"));
        QCOMPARE(f.focus()->objectName(), QStringLiteral("txtProcedencia"));
    }

    void optionChanges()
    {
        Fixture f;
        // No result on screen: the focus goes to "&Consultar" and nothing runs.
        QTest::mouseClick(f.widget(QStringLiteral("optOrdem(1)")), Qt::LeftButton);
        QCOMPARE(f.w.mode(QStringLiteral("optOrdem")), 1);
        QCOMPARE(f.w.queries, 0);
        QCOMPARE(f.focus()->objectName(), QStringLiteral("cmdConsultar"));
        f.w.runQuery();
        // Option 1 orders by description, which puts ARRUELA LISA ahead of PARAFUSO although its
        // code B2 comes later.
        QCOMPARE(f.w.grid()->TextMatrix(1, 1), kqtest::pad(QStringLiteral("ARRUELA LISA"), 55));   // as read
        // With results on screen a change re-runs the query at once.
        QTest::mouseClick(f.widget(QStringLiteral("optOrdem(0)")), Qt::LeftButton);
        QCOMPARE(f.w.queries, 2);
        QCOMPARE(f.w.grid()->TextMatrix(1, 1), kqtest::pad(QStringLiteral("PARAFUSO"), 55));
        QTest::mouseClick(f.widget(QStringLiteral("chkCusto")), Qt::LeftButton);
        QCOMPARE(f.w.queries, 3);

        // "&Limpar" resets the options without a query.
        QTest::mouseClick(f.widget(QStringLiteral("optOrdem(1)")), Qt::LeftButton);
        // The running count is 1 for the direct call and one more for each of the three changes
        // made with a result on screen.
        QCOMPARE(f.w.queries, 4);
        f.w.setText(QStringLiteral("txtProdutoInicial"), QStringLiteral("B"));
        QTest::mouseClick(f.button(QStringLiteral("cmdLimpar")), Qt::LeftButton);
        // "&Limpar" puts back an option and a check box that would each run the query if changed
        // by the user. The count staying at 4 shows that this reset does not.
        QCOMPARE(f.w.queries, 4);
        QCOMPARE(f.w.mode(QStringLiteral("optOrdem")), 0);
        QVERIFY(qobject_cast<QRadioButton *>(f.widget(QStringLiteral("optOrdem(0)")))->isChecked());
        QVERIFY(!f.w.checkBox(QStringLiteral("chkCusto"))->isChecked());
        QCOMPARE(f.w.text(QStringLiteral("txtProdutoInicial")), QString());
        QCOMPARE(f.w.text(QStringLiteral("txtProdutoFinal")), QString(16, QLatin1Char('Z')));
        // With the grid hidden there is no result on screen, which is why the later click on the
        // check box runs nothing.
        QVERIFY(!f.w.grid()->isVisible());
        QVERIFY(!f.button(QStringLiteral("cmdImprimir"))->isEnabled());
        QVERIFY(!f.button(QStringLiteral("cmdGeraArq"))->isEnabled());
        QVERIFY(f.button(QStringLiteral("cmdConsultar"))->isEnabled());
        QCOMPARE(f.focus()->objectName(), QStringLiteral("txtProdutoInicial"));
        // After "&Limpar" a change moves the focus only.
        QTest::mouseClick(f.widget(QStringLiteral("chkCusto")), Qt::LeftButton);
        QCOMPARE(f.w.queries, 4);
    }

    void headerSortAlternates()
    {
        Fixture f;
        f.w.runQuery();
        FlexGrid *g = f.w.grid();
        // Reads a column from top to bottom without the heading. Trimming removes the padding, so
        // the lists can be written with plain names.
        auto column = [g](int c) {
            QStringList out;
            for (int r = 1; r < g->Rows(); ++r)
                out << g->TextMatrix(r, c).trimmed();
            return out;
        };
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 1));
        QCOMPARE(column(1), QStringList({QStringLiteral("ARRUELA LISA"), QStringLiteral("PARAFUSO"), QStringLiteral("PORCA")}));
        // The same heading again turns the order round. The direction belongs to the grid as a
        // whole, not to a column, as the click on column 2 that follows shows.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 1));
        QCOMPARE(column(1), QStringList({QStringLiteral("PORCA"), QStringLiteral("PARAFUSO"), QStringLiteral("ARRUELA LISA")}));
        // Another column continues the alternation: ascending, by the hidden numeric key.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 2));
        // The column clicked is 2, but the sort leaves the current column on 3, the key named by
        // sortRule().
        QCOMPARE(g->Col(), 3);
        // As text the order would be 12,000, 18,000, 7,500. Having 7,500 first shows that values
        // were compared.
        QCOMPARE(column(2), QStringList({QStringLiteral("7,500"), QStringLiteral("12,000"), QStringLiteral("18,000")}));
        // A click on a data row does not sort.
        const QPoint cell = g->visualRect(g->model()->index(2, 1)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(column(2), QStringList({QStringLiteral("7,500"), QStringLiteral("12,000"), QStringLiteral("18,000")}));
    }

    void capacity()
    {
        Fixture f;
        const qint64 old = FlexGrid::defaultCellCapacity();
        // The heading and two items use up the 12 cells; the third item would need 16 and triggers
        // the message.
        f.w.grid()->setCellCapacity(12);   // three rows of four columns
        f.w.runQuery();
        f.w.grid()->setCellCapacity(old);
        QCOMPARE(f.prompts.messages(), QStringList({QStringLiteral(
            "Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros")}));
        QCOMPARE(f.w.grid()->Rows(), 3);
        QVERIFY(f.w.grid()->isVisible());
        // Totals are still written for a truncated result: 12 + 18, without the 7.5 of the third
        // item.
        QCOMPARE(f.w.totalsGrid()->TextMatrix(0, 2), QStringLiteral("30,000"));   // what was filled
        for (const char *b : {"cmdImprimir", "cmdGeraArq", "cmdConsultar", "cmdLimpar", "cmdFim"})
            QVERIFY2(f.button(QString::fromLatin1(b))->isEnabled(), b);
        // Running out of room is an expected outcome and must not end the program, unlike the
        // database error in the next test.
        QCOMPARE(f.frame.closeCount, 0);
    }

    void unexpectedErrorEndsTheProgram()
    {
        Fixture f;
        // Removing the table makes the query itself fail, after the validation has passed.
        f.db.exec(QStringLiteral("DROP TABLE ENGAITCD"));
        f.w.runQuery();
        QCOMPARE(f.prompts.messages().size(), 1);
        QVERIFY(f.prompts.lastMessage().startsWith(QStringLiteral("Error #  3146\r")));
        // One message and one request to close the main frame: the error is not reported twice and
        // the program does not carry on.
        QCOMPARE(f.frame.closeCount, 1);
    }

    void keys()
    {
        Fixture f;
        QTemporaryDir dir;
        // The directory has to exist before the file can be created in it. An empty file is
        // enough, as the test looks at what was opened and not at its content.
        QDir(dir.path()).mkdir(QStringLiteral("HELP"));
        QFile doc(dir.filePath(QStringLiteral("HELP/999.TXT")));
        QVERIFY(doc.open(QIODevice::WriteOnly));
        doc.close();
        ModHelp::setHelpRoot(dir.path());
        QTest::keyClick(f.widget(QStringLiteral("txtProdutoInicial")), Qt::Key_F1);
        // The sum accepts both ways of showing the help, as a document or through a started
        // program, but exactly one of them.
        QCOMPARE(f.prompts.openedDocuments.size() + f.prompts.startedPrograms.size(), 1);

        // F2 on a button does nothing and does not reach it.
        QSignalSpy clicked(f.button(QStringLiteral("cmdLimpar")), &QPushButton::clicked);
        f.button(QStringLiteral("cmdLimpar"))->setFocus();
        QTest::keyClick(f.button(QStringLiteral("cmdLimpar")), Qt::Key_F2);
        QCOMPARE(clicked.count(), 0);

        // F2 in the result grid copies its selection.
        f.w.runQuery();
        FlexGrid *g = f.w.grid();
        // Row and column set one corner of the selection, the Sel pair the opposite one: rows 1 to
        // 2, columns 0 to 1.
        g->setRow(1);
        g->setCol(0);
        g->setRowSel(2);
        g->setColSel(1);
        QTest::keyClick(g, Qt::Key_F2);
        // A tab follows every cell, the last of a row included, and a carriage return ends every
        // row. The padding is copied as well.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "A1              \t" + kqtest::pad(QStringLiteral("PARAFUSO"), 55) + "\t\rB2              \t"
                     + kqtest::pad(QStringLiteral("ARRUELA LISA"), 55) + "\t\r");
    }

    void lookupF2WritesAndValidates()
    {
        Fixture f;
        // The function passed in works on the dialog while it is open; the lines after this call
        // run once the dialog has closed.
        kqtest::pressForModal<services::LookupDialog>(f.widget(QStringLiteral("txtProcedencia")), [](services::LookupDialog *d) {
            FlexGrid *g = d->grid();
            // Row 1 is the first row below the heading, and F is the only origin that the fixture
            // inserts.
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 0)).center());
        });
        QCOMPARE(f.w.text(QStringLiteral("txtProcedencia")), QStringLiteral("F"));
        // The posted Enter validates the code and moves the focus on.
        QTRY_COMPARE(f.focus()->objectName(), QStringLiteral("txtInicial"));
        QCOMPARE(services::session().LookupCaption, QStringLiteral("Selecione uma Procedência"));
    }

    void calendarF2OnABlankDate()
    {
        Fixture f;
        QDate shown;
        kqtest::pressForModal<services::Calendar>(f.widget(QStringLiteral("txtFinal")), [&shown](services::Calendar *c) {
            // Noted before the keys are sent, as they move the date. A blank field has to open the
            // calendar on the server's date.
            shown = c->currentDate();
            QTest::keyClick(c->findChild<QWidget *>(QStringLiteral("picMonth")), Qt::Key_Right);
            QTest::keyClick(c->findChild<QWidget *>(QStringLiteral("picMonth")), Qt::Key_Return);
        });
        const QDate today = modCode::ServerNow().date();
        QCOMPARE(shown, today);
        // Right moves one day on and Return takes it, so the field gets the day after today as
        // eight digits.
        QCOMPARE(f.w.text(QStringLiteral("txtFinal")), today.addDays(1).toString(QStringLiteral("ddMMyyyy")));
        // The calendar's Enter runs the date's check, which moves on to "&Consultar".
        QTRY_COMPARE(f.focus()->objectName(), QStringLiteral("cmdConsultar"));
    }

    void printAndExport()
    {
        Fixture f;
        platform::RecordingPrintSurface printer;
        platform::setPrinter(&printer);
        // The settings are held outside the window and handed out by reference, so they are put
        // back to their defaults to make the print independent of earlier use.
        services::printDialogSettings() = platform::PrintSettings();
        f.w.runQuery();
        QTest::mouseClick(f.button(QStringLiteral("cmdImprimir")), Qt::LeftButton);
        QCOMPARE(printer.documentsEnded(), 1);
        QCOMPARE(printer.textAt(0, 1, 1, 11), QStringLiteral("KQ -9.9.9- "));
        QCOMPARE(printer.line(0, 2).left(8), QStringLiteral("ITENS DE"));
        QCOMPARE(printer.line(0, 3), QStringLiteral("A1                 PARAFUSO"));
        QCOMPARE(f.focus()->objectName(), QStringLiteral("cmdFim"));

        // The print re-validates the parameters: a refused range prints nothing.
        f.w.setText(QStringLiteral("txtProdutoInicial"), QStringLiteral("Z"));
        f.w.setText(QStringLiteral("txtProdutoFinal"), QStringLiteral("A"));
        QTest::mouseClick(f.button(QStringLiteral("cmdImprimir")), Qt::LeftButton);
        // Still 1: the refused print ended no second document. The grid keeps the rows of the
        // earlier query throughout.
        QCOMPARE(printer.documentsEnded(), 1);
        QCOMPARE(f.prompts.lastMessage(),
                 QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
        // The printer is a local object, so the pointer to it is withdrawn once the printing part
        // is over.
        platform::setPrinter(nullptr);

        // The range is still the wrong way round here, yet the export opens: it works from the
        // rows in the grid and does not check the parameters.
        QTest::mouseClick(f.button(QStringLiteral("cmdGeraArq")), Qt::LeftButton);
        // The export window is not returned by anything, so it is looked up by object name among
        // the top-level windows. The cast in the last return gives both returns of the lambda the
        // same type.
        auto *exportWindow = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmTabExpGrid"))
                    return w;
            return static_cast<QWidget *>(nullptr);
        }();
        QVERIFY(exportWindow);
        QCOMPARE(static_cast<services::GridExportWindow *>(exportWindow)->exportedWindow(), static_cast<QWidget *>(&f.w));
        // While the export window is open, the window and its menu item are off.
        QVERIFY(!f.w.isEnabled());
        QCOMPARE(f.frame.disabledMenuItems, QStringList{QStringLiteral("mnuConKQTeste")});
        // The spy is connected before the window is deleted, because the signal comes during the
        // deletion.
        QSignalSpy closed(&f.w, &QueryWindow::exportClosed);
        delete exportWindow;
        QCOMPARE(closed.count(), 1);
        QVERIFY(f.w.isEnabled());
        QVERIFY(f.frame.disabledMenuItems.isEmpty());
    }

    // The case in which nothing is asked matters as much as the other: closing alone must not cost
    // a query.
    void openedEditorRequeries_data()
    {
        QTest::addColumn<bool>("asks");
        QTest::newRow("editor asks for a new query") << true;
        QTest::newRow("editor closes without asking") << false;
    }

    // A window opened from the list: the list and its menu item are off while it is open; when
    // it closes the list is back, and queries again only when the window asked for it.
    void openedEditorRequeries()
    {
        QFETCH(bool, asks);
        Fixture f;
        services::WindowIdentity id;
        id.name = QStringLiteral("frmMovKQTeste");
        // A QPointer turns null when its object is destroyed, which lets the test see that the
        // closed editor is really gone.
        QPointer<services::ChildWindow> editor = new services::ChildWindow(id);
        f.w.openEditor(editor, QStringLiteral("mnuConKQTeste"));
        QCOMPARE(f.w.openedEditor(), editor.data());
        QVERIFY(!f.w.isEnabled());
        QCOMPARE(f.frame.disabledMenuItems, QStringList{QStringLiteral("mnuConKQTeste")});
        // The request is made while the editor is open; the query it leads to is expected only
        // after the closing.
        if (asks)
            editor->requestRefresh();
        QSignalSpy closed(&f.w, &QueryWindow::editorClosed);
        editor->closeWindow();
        QCOMPARE(closed.count(), 1);
        QVERIFY(f.w.isEnabled());
        QVERIFY(f.frame.disabledMenuItems.isEmpty());
        QTRY_VERIFY(!editor);
        // Leaves time for a query still waiting in the event loop. Without it the case that
        // expects none could pass too early.
        QTest::qWait(20);
        QCOMPARE(f.w.queries, asks ? 1 : 0);
        // A refresh asked of an earlier window does not carry over to the next one.
        QPointer<services::ChildWindow> next = new services::ChildWindow(id);
        f.w.openEditor(next);
        next->closeWindow();
        QTRY_VERIFY(!next);
        QTest::qWait(20);
        // The count is unchanged in both cases: with a request it stays at 1, without one at 0. A
        // request left over from the first editor would add one here.
        QCOMPARE(f.w.queries, asks ? 1 : 0);
    }

    void totalsFollowTheScroll()
    {
        Fixture f;
        f.w.runQuery();
        FlexGrid *g = f.w.grid();
        for (int c = 0; c < 3; ++c) {
            // Columns this wide do not fit the window, so there is something to scroll. Both grids
            // get the same widths, as they have to be able to show the same left column.
            g->setColWidth(c, 20000);
            f.w.totalsGrid()->setColWidth(c, 20000);
        }
        QCOMPARE(f.w.totalsGrid()->LeftCol(), 0);
        g->setLeftCol(2);
        QCOMPARE(g->LeftCol(), 2);
        QTRY_COMPARE(f.w.totalsGrid()->LeftCol(), 2);
    }

    // Rows that look alike look alike in the grid, and a row that differs from them in one
    // thing only (its background, its colour, a cell's alignment, boldness or underline) keeps
    // its own look, however the looks repeat.
    void rowsKeepTheirOwnLooks()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        kqtest::TestMainFrame frame;
        for (const char *code : {"A1", "B2", "C3"})
            db.db().execute({QStringLiteral("INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO) VALUES (?, 'X')"),
                            {kqtest::pad(QString::fromLatin1(code), 16)}});
        LookQuery w;
        w.show();
        w.runQuery();
        FlexGrid *g = w.grid();
        constexpr int Lines = 10;   // per item
        // The heading and ten lines for each of three items, 31 rows.
        QCOMPARE(g->Rows(), 1 + 3 * Lines);
        // A default QColor is invalid and stands for a cell without a colour of its own.
        const QColor none, grey = services::lightGrey(), yellow = LookQuery::yellow(), blue = LookQuery::blue(),
                     red = LookQuery::red();
        const int L = FlexGrid::AlignLeftCenter, R = FlexGrid::AlignRightCenter;
        // Per line of an item: the background, colour, alignment, bold and underline of cells 0..2.
        struct Look
        {
            QColor back, fore;
            std::array<int, 3> align;
            std::array<bool, 3> bold, underline;
        };
        // One entry per line, in the order in which produceRows() adds them. The seventh differs
        // from the plain first one by the underline of cell 0; the 0 in the last is the alignment
        // of a cell that was never fitted.
        const std::array<Look, Lines> looks {{
            {none, none, {L, R, R}, {false, false, false}, {false, false, false}},
            {yellow, none, {L, R, R}, {false, false, false}, {false, false, false}},
            {grey, none, {L, R, R}, {false, false, false}, {false, false, false}},
            {none, blue, {L, R, R}, {false, false, false}, {false, false, false}},
            {none, red, {L, R, R}, {false, false, false}, {false, false, false}},
            {none, none, {L, R, R}, {true, true, true}, {false, false, false}},
            {none, none, {L, R, R}, {false, false, false}, {true, false, false}},
            {none, none, {L, R, L}, {false, false, false}, {false, false, false}},
            {none, none, {L, R, R}, {false, true, false}, {false, false, false}},
            {none, none, {L, 0, R}, {false, false, false}, {false, false, true}},
        }};
        for (int r = 1; r < g->Rows(); ++r) {
            const int line = (r - 1) % Lines;
            const Look &want = looks[size_t(line)];
            g->setRow(r);
            for (int c = 0; c < 3; ++c) {
                g->setCol(c);
                const QString at = QStringLiteral("row %1, column %2").arg(r).arg(c);
                // The empty cell of the last line is neither fitted nor shaded.
                const bool shaded = !(line == Lines - 1 && c == 1);
                QVERIFY2(g->CellBackColor() == (shaded ? want.back : none), qPrintable(at));
                QVERIFY2(g->CellForeColor() == want.fore, qPrintable(at));
                QVERIFY2(g->CellAlignment() == want.align[size_t(c)], qPrintable(at));
                QVERIFY2(g->CellFontBold() == want.bold[size_t(c)], qPrintable(at));
                QVERIFY2(g->CellFontUnderline() == want.underline[size_t(c)], qPrintable(at));
            }
        }
    }

    void twoTitleRows()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        kqtest::TestMainFrame frame;
        db.exec(QStringLiteral("INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO) VALUES ('A1              ', 'X')"));
        TwoRowQuery w;
        w.show();
        QVERIFY(!w.button(QStringLiteral("cmdImprimir"))->isVisible());
        w.runQuery();
        FlexGrid *g = w.grid();
        // Two titles and one item; the current row is 2, the first one below the titles.
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->FixedRows(), 2);
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->MergeCells(), int(FlexGrid::MergeRestrictAll));
        // Merging is switched on for the group title's row, where "Valor" stands twice side by
        // side.
        QVERIFY(g->MergeRow(0));
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("2,00"));
        // A click on a title row does nothing without a sort rule.
        const QPoint title(g->visualRect(g->model()->index(2, 0)).center().x(), 2);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(g->TextMatrix(2, 0), QStringLiteral("A1              "));
        // "&Imprimir" of a window without a report.
        w.print();
        QCOMPARE(prompts.lastMessage(), QStringLiteral("Opção não disponivel"));
        // The export needs three rows: the titles and one data row.
        w.filter = QStringLiteral("NADA");
        w.runQuery();
        // The blank row counts towards the minimum of 3, so the export below opens although no
        // item was found.
        QCOMPARE(g->Rows(), 3);   // one blank row under the titles
        w.exportGrid();
        QVERIFY(!QApplication::topLevelWidgets().isEmpty());
        bool opened = false;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String("frmTabExpGrid")) {
                opened = true;
                // The loop runs over the list returned by topLevelWidgets(), which is a copy, so
                // deleting a window does not change the list being walked.
                delete t;
            }
        QVERIFY(opened);
        // Cuts the grid down to its titles, one row short of the minimum, which gives the refusal.
        g->setRows(2);
        w.exportGrid();
        QCOMPARE(prompts.lastMessage(), QStringLiteral("Dados insuficientes para gerar arquivo"));
        // The window's own date message.
        w.setText(QStringLiteral("txtInicial"), QStringLiteral("02012024"));
        w.setText(QStringLiteral("txtFinal"), QStringLiteral("01012024"));
        // enterField() runs the same check as Enter and returns false when the field is refused: 2
        // January cannot be followed by 1 January.
        QVERIFY(!w.enterField(QStringLiteral("txtFinal")));
        QCOMPARE(prompts.lastMessage(), QStringLiteral("Data Final deve ser maior ou igual a data inicial"));
    }
};

QTEST_MAIN(TstQueryWindow)
#include "tst_querywindow.moc"
