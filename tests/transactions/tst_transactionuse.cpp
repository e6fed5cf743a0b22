// kq-test: odbc
// The transaction list and its editors driven as a user would: the header sort, F2 in the
// editor's fields, "&Limpar", the report's page breaks, missing cost parameters and the
// deletions that the database refuses.
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/RecordingPrintSurface.h"
#include "services/ApplicationSearch.h"
#include "services/LookupDialog.h"
#include "services/QueryWindow.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"
#include "tests/transactions/TransFixture.h"
#include "transactions/StockChecks.h"
#include "transactions/TransactionEditor.h"
#include "transactions/frmMovKQCtr.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace services;
using namespace transactions;
using platform::FlexGrid;
using transtest::enter;
using transtest::money;
using transtest::settle;
using transtest::type;

namespace {

// Gives a point in viewport coordinates, two pixels below the top edge, where the title row is
// drawn. The x comes from the last row, since a column has the same horizontal centre in each row.
QPoint headerPoint(const FlexGrid &g, int col)
{
    return QPoint(g.visualRect(g.model()->index(g.Rows() - 1, col)).center().x(), 2);
}
// `row` counts as the grid does: 0 is the title row and data starts at 1. The point is relative to
// the viewport, so the mouse events must be sent there and not to the grid itself.
QPoint cellCentre(const FlexGrid &g, int row, int col)
{
    return g.visualRect(g.model()->index(row, col)).center();
}

// A prompter that lets a test act when a given text is shown (the other user finishing while
// our message box is up).
struct ReactingPrompter : kqtest::ScriptedPrompter
{
    // May stay empty: message() tests it first, because calling an empty std::function throws.
    std::function<void(const QString &)> onMessage;
    void message(const QString &text, Icon icon, const QString &title) override
    {
        // The base class goes first, so the text is already recorded when the callback changes the
        // state of the database.
        ScriptedPrompter::message(text, icon, title);
        if (onMessage)
            onMessage(text);
    }
};

// Rows of ITEM1: E0 before the default start date; E1, S1 and the blank-sign B1 after it, at
// times that order differently from their dates.
struct Fixture : transtest::ListFixture<ReactingPrompter>
{
    // With `rows` false the list holds only what `before` inserts, which lets a test fix the exact
    // number of rows.
    explicit Fixture(bool rows = true, const std::function<void(kqtest::TestDb &)> &before = {})
    {
        // The application search lists applications with their owning company.
        db.exec(QStringLiteral("INSERT INTO SUPAEMPR (AEMPR_TIPO, AEMPR_CODIGO, AEMPR_RAZAO_SOCIAL) VALUES ('C', '00001', 'EMPRESA UM');"
                               "UPDATE GRLAAPLC SET AAPLC_TIPO_EMPR = 'C', AAPLC_COD_EMPR = '00001'"));
        // The values are 20, 100, -60 and -5, and the times 08:00, 15:00, 09:00 and 10:00. No two
        // rows share a date, time, number or value, so each sort has exactly one right order.
        if (rows) {
            transtest::addTransaction(db, QStringLiteral("E0"), QStringLiteral("20231231"), QStringLiteral("0800000000"), QStringLiteral("+"), "20", "2");
            transtest::addTransaction(db, QStringLiteral("E1"), QStringLiteral("20240110"), QStringLiteral("1500000000"), QStringLiteral("+"), "100");
            transtest::addTransaction(db, QStringLiteral("S1"), QStringLiteral("20240120"), QStringLiteral("0900000000"), QStringLiteral("-"), "-60", "-1");
            transtest::addTransaction(db, QStringLiteral("B1"), QStringLiteral("20240125"), QStringLiteral("1000000000"), QStringLiteral(" "), "-5");
        }
        // Runs after the standard rows are in and before the window exists. missingParameters()
        // needs this order, as the list reads the cost parameters while it opens.
        if (before)
            before(db);
        open(QSize(1100, 700));
    }
    // The default is 1 February 2023, earlier than the four standard rows, so a plain query lists
    // them all: five grid rows with the title.
    void query(const QString &date = QStringLiteral("01022023")) { ListFixture::query(QStringLiteral("ITEM1"), date); }
    // Reads the cells in the order now on screen, without the title row and the padding, so the
    // result follows each sort.
    QStringList column(int col)
    {
        QStringList out;
        for (int r = 1; r < list->grid()->Rows(); ++r)
            out << list->grid()->TextMatrix(r, col).trimmed();
        return out;
    }
    // The index counts from 0 and grid rows from 1: a number found at index 1 is opened as row 2.
    // A number that is not listed gives -1 + 1 = 0, the title row, so pass only one that the query
    // shows.
    TransactionEditor *openAlter(const QString &number) { return openRow(column(3).indexOf(number) + 1); }
};

// Presses F2 in `field` and lets `act` drive the picker it opens (once it is the modal window).
void pressF2In(QWidget *field, std::function<void(services::PickerDialog *)> act)
{
    // Callers compare what `act` stored as soon as this returns, so `act` must have run to its end
    // by then.
    kqtest::pressForModal<services::PickerDialog>(field, act);
}

// Double-clicks the row of `code` in a picker's list; the codes seen before the choice.
QStringList choose(services::PickerDialog *d, const QString &code)
{
    // The codes are gathered before the double-click, because the choice ends the picker and its
    // grid should not be read afterwards.
    FlexGrid *g = d->grid();
    QStringList codes;
    int row = -1;
    for (int r = 1; r < g->Rows(); ++r) {
        codes << g->TextMatrix(r, 0).trimmed();
        if (codes.last() == code)
            row = r;
    }
    // When `code` is not in the list, `row` is still -1 and nothing is clicked; the codes returned
    // then show what was there. With duplicates the last matching row is chosen.
    if (row > 0)
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(*g, row, 0));
    return codes;
}

const QString ParamsMissing =
    QStringLiteral("Informações insuficientes para cadastramento. Verifique Componentes de Custo e parâmetros de Custos");

} // namespace

// Each test builds its own Fixture, and with it its own database and list window, so the tests can
// run alone or in any order. The printer is shared by the whole program, so the report tests must
// take theirs away again.
class TstTransactionUse : public QObject
{
    Q_OBJECT

private slots:
    // A click on a title: ascending first, the next click descending; dates and times by their
    // hidden keys, values as numbers.
    void headerSort_data()
    {
        // The rows are chosen so that sorting the shown text would fail. As day-first text
        // 31/12/2023 (E0) would come last, not first; as text "100" sorts before "20" and "-5"
        // before "-60", while the numeric order is -60, -5, 20, 100.
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("ascending");
        QTest::newRow("Data") << 0 << QStringList {"E0", "E1", "S1", "B1"};
        QTest::newRow("Hora") << 1 << QStringList {"E0", "S1", "B1", "E1"};
        QTest::newRow("Número") << 3 << QStringList {"B1", "E0", "E1", "S1"};
        QTest::newRow("Valor em REAL") << 8 << QStringList {"S1", "B1", "E0", "E1"};
    }
    void headerSort()
    {
        QFETCH(int, col);
        QFETCH(QStringList, ascending);
        Fixture f;
        f.query();
        FlexGrid *g = f.list->grid();
        QCOMPARE(g->Rows(), 5);
        // Computed once and used for both clicks: sorting moves rows, not columns.
        const QPoint title = headerPoint(*g, col);
        // A column scrolled out of view would put the point outside the viewport, and the click
        // would not reach the title.
        QVERIFY(g->viewport()->rect().contains(title));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(f.column(3), ascending);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, title);
        QStringList descending = ascending;
        // Plain reversal is a valid expectation only because no two rows have equal keys in the
        // sorted columns.
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(f.column(3), descending);
        // A click on a data row sorts nothing.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(*g, 2, col));
        QCOMPARE(f.column(3), descending);
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // F2 in a field opens its list; the chosen code comes back into the field with an Enter,
    // which runs the field's check (description shown, focus to the next field).
    void editorLookups_data()
    {
        // `field` and `next` are Qt object names, which carry accents that the C++ member names
        // lack (txtNúmero against txtNumero). `listed` must match the picker's codes exactly,
        // order included.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("next");
        QTest::newRow("document") << "txtDocumento" << "SAI" << QStringList {"ENT", "SAI"} << "SAIDA DE VALOR" << "txtNúmero";
        QTest::newRow("location") << "txtLocalização" << "LOC2" << QStringList {"LOC1", "LOC2"} << "EXPEDICAO" << "txtLote";
        QTest::newRow("application") << "txtAplicação" << "APL1" << QStringList {"APL1"} << "APLICACAO UM" << "grdCadOrca";
    }
    void editorLookups()
    {
        QFETCH(QString, field);
        QFETCH(QString, code);
        QFETCH(QStringList, listed);
        QFETCH(QString, description);
        QFETCH(QString, next);
        // LOC2 belongs to the session's company and must be offered next to LOC1. LOCX is in the
        // same unit but under company 02, so its absence from `listed` proves that the picker
        // filters by company.
        Fixture f(true, [](kqtest::TestDb &db) {
            db.exec(QStringLiteral("INSERT INTO GRLALOCA (ALOCA_EMPRESA, ALOCA_UNIDADE, ALOCA_LOCALIZACAO, ALOCA_DESCRICAO) "
                                   "VALUES ('01', 'UNID01', 'LOC2', 'EXPEDICAO');"
                                   "INSERT INTO GRLALOCA (ALOCA_EMPRESA, ALOCA_UNIDADE, ALOCA_LOCALIZACAO, ALOCA_DESCRICAO) "
                                   "VALUES ('02', 'UNID01', 'LOCX', 'OUTRA EMPRESA')"));
        });
        f.query();
        TransactionEditor *e = f.openInsert();
        QVERIFY(e);
        auto *box = e->findChild<QLineEdit *>(field);
        QVERIFY(box);
        QStringList seen;
        pressF2In(box, [&](services::PickerDialog *d) {
            // The application search is first queried with its own button; the other pickers are
            // read just as they open.
            if (auto *search = qobject_cast<services::ApplicationSearch *>(d))
                QTest::mouseClick(search->cmdConsultar, Qt::LeftButton);
            seen = choose(d, code);
        });
        QCOMPARE(seen, listed);
        // Polls, because the Enter and the focus change may be handled only once the event loop
        // runs. With no focus widget the name is empty and the comparison goes on waiting.
        QTRY_COMPARE(e->focusWidget() ? e->focusWidget()->objectName() : QString(), next);
        QCOMPARE(box->text().trimmed(), code);
        const QList<QLabel *> descriptions {e->lblDescDocumento, e->lblDescLocal, e->lblDescAplicacao};
        // Collects the filled descriptions of all three fields, so the check also fails when the
        // choice fills a label of another field.
        QStringList shown;
        for (QLabel *l : descriptions)
            if (!l->text().trimmed().isEmpty())
                shown << l->text().trimmed();
        QCOMPARE(shown, QStringList {description});
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
    }

    // In the alter editor, the application search handing back reloads nothing: an unsaved
    // edit stays.
    void applicationSearchDoesNotReload()
    {
        Fixture f;
        f.query();
        TransactionEditor *e = f.openAlter(QStringLiteral("E1"));
        QVERIFY(e);
        QCOMPARE(e->focusWidget(), static_cast<QWidget *>(e->txtAplicacao));
        // Written straight into the grid, so the database still holds 100 for E1. A reload would
        // put 100 back, and the check for 80 further down would catch it.
        e->grdCadOrca->setTextMatrix(1, 2, QStringLiteral("80"));   // an edit not yet saved
        pressF2In(e->txtAplicacao, [&](services::PickerDialog *d) {
            QTest::mouseClick(static_cast<services::ApplicationSearch *>(d)->cmdConsultar, Qt::LeftButton);
            choose(d, QStringLiteral("APL1"));
        });
        QTRY_COMPARE(e->focusWidget(), static_cast<QWidget *>(e->grdCadOrca));
        // Activating the editor is the moment at which it could load its row again; settle() lets
        // the events this causes run before the grid is read.
        QApplication::setActiveWindow(e);   // the window manager gives the editor back
        settle();
        QCOMPARE(e->grdCadOrca->TextMatrix(1, 2), QStringLiteral("80"));
        QCOMPARE(e->lblDescAplicacao->text().trimmed(), QStringLiteral("APLICACAO UM"));
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // The query comes first so that there is something to clear, and the insert button is checked
    // as enabled beforehand; otherwise finding it disabled afterwards would prove nothing.
    void clearList()
    {
        Fixture f;
        f.query();
        QVERIFY(f.list->cmdIncluir->isEnabled());
        QTest::mouseClick(f.list->button(QStringLiteral("cmdLimpar")), Qt::LeftButton);
        QCOMPARE(f.list->text(QStringLiteral("txtCódigoItem")).trimmed(), QString());
        QVERIFY(f.list->dateBox(QStringLiteral("txtDataOrc"))->isBlank());
        for (QLabel *l : {f.list->lblDescricao, f.list->lblDescProcedencia, f.list->lblDescUnidMedida})
            QCOMPARE(l->text(), QString());
        for (QLabel *l : f.list->openingLabels)
            QCOMPARE(l->text(), QString());
        for (QLabel *l : f.list->closingLabels)
            QCOMPARE(l->text(), QString());
        QVERIFY(!f.list->grid()->isVisible());
        QVERIFY(!f.list->cmdIncluir->isEnabled());
        QVERIFY(!f.list->button(QStringLiteral("cmdImprimir"))->isEnabled());
        QVERIFY(f.list->button(QStringLiteral("cmdConsultar"))->isEnabled());
        QCOMPARE(f.list->focusWidget()->objectName(), QStringLiteral("txtCódigoItem"));
        QCOMPARE(f.list->lblMoeda[0]->text(), QStringLiteral("REAL"));   // read at opening, kept
        // The next query runs as the first did.
        f.query();
        // Five rows again and not nine: the second query does not add to rows left from the first.
        QCOMPARE(f.list->grid()->Rows(), 5);
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // "&Limpar" in the insert editor empties the keys and the values, the item stays; in the
    // alter editor only the values go, the keys and the application stay.
    void clearEditor_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("insert") << true;
        QTest::newRow("alter") << false;
    }
    void clearEditor()
    {
        QFETCH(bool, insert);
        Fixture f;
        f.query();
        TransactionEditor *e = insert ? f.openInsert() : f.openAlter(QStringLiteral("E1"));
        QVERIFY(e);
        // The insert button comes on only after the keys have been entered one by one, each
        // confirmed with Enter. The empty lot is a valid key, and ENT/N9 is not among the
        // fixture's rows.
        if (insert) {
            for (auto [box, text] : {std::pair {e->txtDocumento, "ENT"}, {e->txtNumero, "N9"}, {e->txtLocalizacao, "LOC1"},
                                     {e->txtLote, ""}}) {
                type(box, QString::fromLatin1(text));
                enter(box);
            }
            QVERIFY(e->cmdIncluir->isEnabled());
        }
        f.typeValue(e, 2, 3, QStringLiteral("7,5"));
        // Confirms that the value reached the grid, so that the zeros found after the clearing are
        // a real change.
        QCOMPARE(e->grdCadOrca->TextMatrix(2, 3), QStringLiteral("7,5"));
        // Taken before the click, to be compared unchanged in the alter case.
        const QString application = e->txtAplicacao->text();
        QTest::mouseClick(e->cmdLimpar, Qt::LeftButton);
        settle();
        QCOMPARE(e->txtCodigoItem->text().trimmed(), QStringLiteral("ITEM1"));
        // Compared with its padding to 55 characters, so the label must be left exactly as it was,
        // not merely look the same.
        QCOMPARE(e->lblDescricao->text(), kqtest::pad(QStringLiteral("PARAFUSO"), 55));   // as read
        // Cleared value cells hold "0", not an empty text, in each component row; the totals below
        // must follow them.
        for (int r = 1; r <= e->componentRows(); ++r)
            for (int c = 2; c <= 4; ++c)
                QCOMPARE(e->grdCadOrca->TextMatrix(r, c), QStringLiteral("0"));
        for (QLabel *l : e->lblTotalMoeda)
            QCOMPARE(l->text(), QStringLiteral("0"));
        if (insert) {
            for (QLineEdit *box : {e->txtDocumento, e->txtNumero, e->txtLocalizacao, e->txtLote, e->txtHora, e->txtAplicacao})
                QCOMPARE(box->text().trimmed(), QString());
            QVERIFY(e->txtDataOrc->isBlank());
            for (QLabel *l : {e->lblDescDocumento, e->lblDescLocal, e->lblDescAplicacao})
                QCOMPARE(l->text().trimmed(), QString());
            QVERIFY(!e->cmdIncluir->isEnabled());
            QVERIFY(!e->cmdObservacao->isEnabled());
            QCOMPARE(e->focusWidget(), static_cast<QWidget *>(e->txtDocumento));
        } else {
            QCOMPARE(e->txtNumero->text().trimmed(), QStringLiteral("E1"));
            QCOMPARE(e->txtAplicacao->text(), application);
            QCOMPARE(e->focusWidget(), static_cast<QWidget *>(e->grdCadOrca));
            // The cursor returns to the first value cell, row 1 and column 2, from wherever the
            // typing had left it (here row 2, column 3).
            QCOMPARE(e->grdCadOrca->Row(), 1);
            QCOMPARE(e->grdCadOrca->Col(), 2);
        }
        // Clearing touches only the screen: in both cases the stored value of E1 is still 100.
        QCOMPARE(f.count(QStringLiteral("SELECT SUM(ATRNS_VALOR_MAP_01) FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'E1'")), 100);
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // Pages of 20 lines: the first page's header counts 12 lines (with the opening balance), the
    // others' 10; a row needs one free line, the closing balance two. The header prints 10 and 8
    // lines, so the rows start on lines 10 and 8.
    void reportPageBreaks_data()
    {
        // The count must end at 19 or less on a page of 20. On the first page five rows and the
        // closing give 12 + 5 + 2 = 19 and fit; with six it is 20, so the closing goes to a second
        // page without rows. Seven rows alone reach 12 + 7 = 19, so an eighth moves on.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("closing fits") << 5 << QList<int> {5};
        QTest::newRow("closing to a new page") << 6 << QList<int> {6, 0};
        QTest::newRow("first page full") << 7 << QList<int> {7, 0};
        QTest::newRow("one row over") << 8 << QList<int> {7, 1};
        // Seven rows fill the first page and nine the second (10 + 9 = 19), so the closing balance
        // needs a third page of its own, shown by the final 0.
        QTest::newRow("second page full") << 16 << QList<int> {7, 9, 0};
    }
    void reportPageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, rowsPerPage);
        Fixture f(false, [rows](kqtest::TestDb &db) {
            // Row i is Nii, dated i + 1 January 2024, so the order by date is also the order by
            // number that `expected` lists. Up to 31 rows give real dates.
            for (int i = 0; i < rows; ++i)
                transtest::addTransaction(db, QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("202401%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("1000000000"), QStringLiteral("+"), "1");
        });
        f.query();
        QCOMPARE(f.list->grid()->Rows(), rows + 1);
        platform::RecordingPrintSurface printer(163, 20);
        // The global printer points to a local object, so it is reset right after the click and
        // before any check: a failing check returns at once and would leave the pointer dangling.
        platform::setPrinter(&printer);
        QTest::mouseClick(f.list->button(QStringLiteral("cmdImprimir")), Qt::LeftButton);
        platform::setPrinter(nullptr);
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QCOMPARE(printer.pageCount(), int(rowsPerPage.size()));
        QStringList printed;
        for (int p = 0; p < printer.pageCount(); ++p) {
            const QStringList &lines = printer.pages().at(p);
            QVERIFY2(lines.size() <= 20, qPrintable(QString::number(lines.size())));
            QVERIFY(printer.line(p, 2).startsWith(QStringLiteral("ATUALIZA VALOR DAS TRANSAÇÕES")));
            // An equality of two conditions: the opening balance must stand on the first page and
            // must be missing from the others.
            QCOMPARE(printer.textAt(p, 8, 43, 14) == QStringLiteral("SALDO ANTERIOR"), p == 0);
            const int first = p == 0 ? 10 : 8;
            for (int i = 0; i < rowsPerPage[p]; ++i) {
                // The third character of a date such as 01/01/2024 is a slash, which shows that a
                // transaction was printed on this line and not a heading or a blank.
                QCOMPARE(printer.textAt(p, first + i, 1, 10).mid(2, 1), QStringLiteral("/"));
                printed << printer.textAt(p, first + i, 32, 3);
            }
            const bool last = p == printer.pageCount() - 1;
            const int closing = first + rowsPerPage[p] + 1;
            QCOMPARE(printer.textAt(p, closing, 43, 11) == QStringLiteral("SALDO FINAL"), last);
            if (last)
                QCOMPARE(printer.textAt(p, closing, 87, 15).trimmed(), QStringLiteral("0,000"));
        }
        QStringList expected;
        for (int i = 0; i < rows; ++i)
            expected << QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'));
        // `printed` runs over all pages, so a row lost, repeated or moved at a page break shows up
        // here.
        QCOMPARE(printed, expected);
    }

    // A currency name longer than five characters is shown whole: in the balance heads, the
    // grid's titles and the report's heads (which keep 18 columns each).
    void longCurrencyNamesShownAsRead()
    {
        // Comes before the fixture, whose UPDATE writes twelve characters into the column.
        if (kqtest::TestDb::onServer())
            QSKIP("a server holds at most the column's five characters");
        Fixture f(true, [](kqtest::TestDb &db) {
            db.exec(QStringLiteral("UPDATE GRLAPCST SET MOEDA_CUSTO2 = 'DOLARAMERICA'"));
        });
        QCOMPARE(f.list->lblMoeda[1]->text(), QStringLiteral("DOLARAMERICA"));
        f.query();
        // REAL keeps the blank that pads it to five characters, hence the space at the end; the
        // longer name has no padding.
        QCOMPARE(f.list->grid()->TextMatrix(0, 8), QStringLiteral("Valor em REAL "));
        QCOMPARE(f.list->grid()->TextMatrix(0, 9), QStringLiteral("Valor em DOLARAMERICA"));
        platform::RecordingPrintSurface printer;
        platform::setPrinter(&printer);
        QTest::mouseClick(f.list->button(QStringLiteral("cmdImprimir")), Qt::LeftButton);
        platform::setPrinter(nullptr);
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QString heads;
        // value(0) gives an empty page when nothing was printed, so `heads` stays empty and the
        // comparison fails instead of reading past the end.
        for (const QString &line : printer.pages().value(0))
            if (line.startsWith(QLatin1String("DATA       HORA")))
                heads = line.mid(101);
        // Each head is set to the right in 18 columns and loses its beginning when too long.
        // "VALOR EM DOLARAMERICA" has 21 characters, so "VAL" is cut and "OR EM DOLARAMERICA"
        // follows REAL without a space.
        QCOMPARE(heads, QStringLiteral("     VALOR EM REALOR EM DOLARAMERICA     VALOR EM UFIR"));
    }

    // Without the cost parameters the list says so at opening and keeps its plain caption;
    // without them or without the cost components, either editor says so and closes.
    void missingParameters_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QStringList>("listMessages");
        // Expected only when GRLAPCST is emptied. Without the components (GRLACMPC) the list opens
        // with no message, and just the editors complain.
        const QStringList listMissing {QStringLiteral("Informações insuficientes para consulta. Verifique parâmetros de Custos")};
        QTest::newRow("no cost parameters, insert") << "GRLAPCST" << true << listMissing;
        QTest::newRow("no cost parameters, alter") << "GRLAPCST" << false << listMissing;
        QTest::newRow("no components, insert") << "GRLACMPC" << true << QStringList {};
        QTest::newRow("no components, alter") << "GRLACMPC" << false << QStringList {};
    }
    void missingParameters()
    {
        QFETCH(QString, drop);
        QFETCH(bool, insert);
        QFETCH(QStringList, listMessages);
        Fixture f(true, [drop](kqtest::TestDb &db) { db.exec(QStringLiteral("DELETE FROM ") + drop); });
        QCOMPARE(f.prompts.messages(), listMessages);
        if (!listMessages.isEmpty()) {
            QCOMPARE(f.list->windowTitle(), QStringLiteral("Atualiza Valor de Transação"));
            for (QLabel *l : f.list->lblMoeda)
                QCOMPARE(l->text(), QString());
        } else {
            // Only the beginning is compared, up to the opening bracket.
            QVERIFY(f.list->windowTitle().startsWith(QStringLiteral("Atualiza Valor de Transação - TESTE (")));
        }
        // Drops the message shown at opening, so that the later check sees the editor's alone.
        f.prompts.clear();
        f.query();
        QCOMPARE(f.list->grid()->Rows(), 5);
        // The editor closes itself during the test and may be deleted. QPointer then turns null,
        // which the wait below accepts as closed; a plain pointer would dangle.
        QPointer<TransactionEditor> e;
        if (insert) {
            e = f.openInsert();
            QVERIFY(e);
            // The user clicks into the document field.
            e->txtNumero->setFocus();
            // The focus was put on another field first, so that this click really moves it into
            // the document field.
            QTest::mouseClick(e->txtDocumento, Qt::LeftButton);
        } else {
            e = f.openAlter(QStringLiteral("E1"));   // loads at once
        }
        settle();
        // An exact list: the message must come once and not be repeated as the focus moves or the
        // editor closes.
        QCOMPARE(f.prompts.messages(), QStringList {ParamsMissing});
        QTRY_VERIFY(!e || !e->isVisible());
        settle();
        QVERIFY(f.list->isEnabled());
        QVERIFY(!f.list->editor() || !f.list->editor()->isVisible());
        // The four standard rows are all there and no item lock is left behind by the editor that
        // gave up.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), 4);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    // A deletion the database refuses: rows of another table referring to the transaction
    // (3146), or another program holding the database's write lock (3158). The deletion is
    // abandoned whole: the row, its observation line and the accumulator stay, the item lock
    // goes, the program goes on.
    void deleteRefused_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("message");
        QTest::newRow("referenced") << false << "Informações não podem ser excluídas, há registros associados a elas.";
        QTest::newRow("locked") << true << "Impossível gravar dados, Registro está bloqueado por outro usuário.";
    }
    void deleteRefused()
    {
        QFETCH(bool, locked);
        QFETCH(QString, message);
        // Gives E1 all that its deletion touches: the transaction, one observation line and an
        // accumulator of 100. The checks at the end look for each of them unchanged.
        Fixture f(false, [](kqtest::TestDb &db) {
            transtest::addTransaction(db, QStringLiteral("E1"), QStringLiteral("20240110"), QStringLiteral("1000000000"),
                                      QStringLiteral("+"), "100");
            db.exec(QStringLiteral(
                "INSERT INTO ADMATROB VALUES ('01', 'UNID01', 'ITEM1', 'ENT', 'E1', 'LOC1', ' ', '01', 'NOTA');"
                "INSERT INTO CSTACITM (ACITM_EMPRESA, ACITM_UNIDADE, ACITM_COD_ITEM, ACITM_VALOR_MAP_01, ACITM_VALOR_TOT_01) "
                "VALUES ('01', 'UNID01', 'ITEM1', 100, 100)"));
        });
        std::unique_ptr<platform::Database> other;
        // Declared after `other`, so it is destroyed first and cannot fire on a closed connection.
        QTimer grabber;
        if (locked) {
            // Shortens the wait for a lock, so that the refusal comes soon.
            kqtest::TestDb::setLockWait(f.db.db(), 100);
            // The other program starts writing the transaction once our item lock is in, and
            // finishes while our message is on screen.
            other = f.db.openSecond();
            // A zero interval fires whenever the event loop has nothing else to do, so the other
            // connection looks for the lock row again and again while the deletion runs.
            grabber.setInterval(0);
            QObject::connect(&grabber, &QTimer::timeout, [&] {
                // Does nothing while no item lock is visible or once its own transaction is open,
                // so beginTrans() is called only once and only after our program has locked the
                // item.
                if (other->inTransaction()
                    || other->openRecordset(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")).value(0).toInt() == 0)
                    return;
                other->beginTrans();
                // Sets the column to its own value: no data changes, but the write lock on the
                // transaction is taken.
                other->execute(QStringLiteral("UPDATE ADMATRNS SET ATRNS_FLAG_CTB = ATRNS_FLAG_CTB "
                                              "WHERE ATRNS_NUM_DOCUM = 'E1'"));
                // Without this the timer could open a second transaction after the message
                // callback has rolled back the first.
                grabber.stop();
            });
            // Frees the database while the message is up, so that the editor can show the row
            // again afterwards.
            f.prompts.onMessage = [&](const QString &) {
                if (other->inTransaction())
                    other->rollback();
            };
        } else {
            // The foreign key names the seven key columns of ADMATRNS, and the copied row refers
            // to E1, so deleting E1 would break the reference and the database refuses it.
            f.db.exec(QStringLiteral(
                "CREATE TABLE REFTRNS (EMP CHAR(2), UNI CHAR(8), ITEM CHAR(16), DOC CHAR(5), NUM CHAR(10), LOC CHAR(10), LOTE CHAR(15), "
                "FOREIGN KEY (EMP, UNI, ITEM, DOC, NUM, LOC, LOTE) REFERENCES ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, "
                "ATRNS_COD_ITEM, ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, ATRNS_LOCALIZACAO, ATRNS_LOTE));"
                "INSERT INTO REFTRNS SELECT ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, "
                "ATRNS_LOCALIZACAO, ATRNS_LOTE FROM ADMATRNS"));
        }
        f.query();
        TransactionEditor *e = f.openAlter(QStringLiteral("E1"));
        QVERIFY(e);
        QVERIFY(e->cmdExcluir->isEnabled());
        // Started only now, so that the query and the opening of the editor run undisturbed.
        if (locked)
            grabber.start();
        QTest::mouseClick(e->cmdExcluir, Qt::LeftButton);
        settle();
        grabber.stop();
        QCOMPARE(f.prompts.messages(), QStringList {message});
        // first() is valid here because the check above has proved that exactly one message was
        // shown.
        QCOMPARE(f.prompts.shown.first().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(f.frame.closeCount, 0);
        if (other)
            QVERIFY(!other->inTransaction());
        // The row, its observation line and the accumulator are checked together: a deletion
        // undone only in part would leave them disagreeing.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = 'E1'")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATROB")), 1);
        QCOMPARE(readAccumulator({"01", "UNID01", "ITEM1"})->at(1, 1), money("100"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        // A transaction still open on our own connection would hold its locks and draw later work
        // into it.
        QVERIFY(!f.db.db().inTransaction());
        // The editor goes on: the row is shown again and can still be deleted.
        QVERIFY(e->cmdLimpar->isEnabled() && e->cmdFim->isEnabled());
        QVERIFY(e->cmdExcluir->isEnabled());
        QCOMPARE(e->grdCadOrca->TextMatrix(1, 2), QStringLiteral("100"));
    }
};

QTEST_MAIN(TstTransactionUse)
#include "tst_transactionuse.moc"
