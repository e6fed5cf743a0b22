// kq-test: odbc
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/RecordingPrintSurface.h"
#include "services/GridExport.h"
#include "services/GridFill.h"
#include "services/RowsReport.h"
#include "services/QueryWindow.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using platform::FlexGrid;
using services::QueryWindow;
using services::RowModel;

namespace {

// A minimal query window over a small table: every hook of the kind counted, rows produced
// with group headings, subtotals and a grand total (or plain, sortable by a hidden key).
class GroupedQuery : public QueryWindow
{
public:
    static Options opts()
    {
        Options o;
        o.name = QStringLiteral("frmConTeste");
        o.title = QStringLiteral("Teste");
        o.totalsGrid = true;
        return o;
    }
    GroupedQuery() : QueryWindow(opts())
    {
        finishSetup();
    }
    bool groups = true;
    bool refuseChecks = false;
    bool stopSide = false;
    bool wideSubtotals = false;
    bool roomyHeadings = false;   // headings fitted with forty blanks after their text
    int checks = 0, defines = 0, sides = 0;

protected:
    bool windowChecks() override
    {
        ++checks;
        if (refuseChecks)
            platform::prompter().message(QStringLiteral("recusado"));
        return !refuseChecks;
    }
    void defineColumns() override
    {
        ++defines;
        setColumns({{QStringLiteral("Item"), false, false, {}, {}, Sort::Text},
                    {QStringLiteral("Qtd."), true, false, {}, {}, Sort::Numeric, 2},
                    {QString(), false, true, {}, {}}});
    }
    bool sideQueries() override
    {
        ++sides;
        if (stopSide)
            platform::prompter().message(QStringLiteral("sem dados"));
        return !stopSide;
    }
    platform::Statement queryStatement() override
    {
        return QStringLiteral("SELECT FAM, ITEM, QTD FROM T ORDER BY FAM, ITEM");
    }
    void produceRows(platform::Recordset &rs, RowModel &rows) override
    {
        QString family;
        int sum = 0, total = 0;
        for (; !rs.eof(); rs.moveNext()) {
            if (groups && rs.text(0) != family) {
                if (!family.isEmpty())
                    subtotal(rows, family, sum);
                family = rs.text(0);
                sum = 0;
                if (roomyHeadings)
                    services::textCell(rows.addCells(RowModel::Kind::Heading, 1), 0, family, QString(40, QLatin1Char(' ')));
                else
                    rows.heading({family});
            }
            sum += rs.value(2).toInt();
            total += rs.value(2).toInt();
            rows.detail({rs.text(1), QString::number(rs.value(2).toInt())})
                .setKey(1, QStringLiteral("%1").arg(rs.value(2).toInt(), 5, 10, QLatin1Char('0')));
        }
        if (groups && !family.isEmpty())
            subtotal(rows, family, sum);
        rows.grandTotal({QStringLiteral("Total Geral"), QString::number(total)});
    }
    // A subtotal; a wide one is fitted on its number followed by "999".
    void subtotal(RowModel &rows, const QString &family, int sum)
    {
        RowModel::Row &row = rows.subtotal({QStringLiteral("Total ") + family, QString::number(sum)});
        if (wideSubtotals) {
            row.looks.resize(2);
            row.putNumber(1, QString::number(sum), true);
        }
    }
};

// A report of the rows: each row's kind and first two cells, the grand total at the close.
class KindsReport : public services::RowsReport
{
public:
    using RowsReport::RowsReport;
    int pageHeader(services::ReportPage &page) override
    {
        page.beginHeader(QStringLiteral("Teste"), QStringLiteral("TESTE"));
        page.rule();
        return 4;
    }
    void printRow(services::ReportPage &page, int index) override
    {
        static const char kinds[] = "DHST";
        const RowModel::Row &r = printedRow(index);
        page.ensureRoom(1);
        page.lineAt(1, QString(QLatin1Char(kinds[int(r.kind)])) + QLatin1Char(' ') + r.cell(0) + QLatin1Char(' ') + r.cell(1));
        page.lineCounter += 1;
    }
    void printClosing(services::ReportPage &page) override
    {
        for (const RowModel::Row *r : grandTotals()) {
            page.ensureRoom(1);
            page.lineAt(1, QStringLiteral("T ") + r->cell(0) + QLatin1Char(' ') + r->cell(1));
        }
    }
};

struct Fixture
{
    kqtest::TestDb db;
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;
    GroupedQuery w;
    Fixture()
    {
        db.exec(QStringLiteral("CREATE TABLE T (FAM TEXT, ITEM TEXT, QTD INTEGER);"
                               "INSERT INTO T VALUES ('A', 'A2', 30);"
                               "INSERT INTO T VALUES ('A', 'A1', 5);"
                               "INSERT INTO T VALUES ('B', 'B1', 12)"));
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 1; r < w.grid()->Rows(); ++r)
            out << w.grid()->TextMatrix(r, c);
        return out;
    }
    QStringList modelOrder() const
    {
        QStringList out;
        for (const RowModel::Row *r : w.rowsInGridOrder())
            out << r->cell(0);
        return out;
    }
    void clickTitle(int col)
    {
        FlexGrid *g = w.grid();
        const QPoint p(g->visualRect(g->model()->index(g->Rows() - 1, col)).center().x(), 2);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    }
};

} // namespace

class TstRowModel : public QObject
{
    Q_OBJECT

private slots:
    void hooksRunInOrderAndStop()
    {
        Fixture f;
        f.w.refuseChecks = true;
        f.w.runQuery();
        QCOMPARE(f.prompts.messages(), QStringList({QStringLiteral("recusado")}));
        QCOMPARE(f.w.defines, 0);   // the window's checks come first
        f.w.refuseChecks = false;
        f.w.stopSide = true;
        f.w.runQuery();
        QCOMPARE(f.w.defines, 1);
        QCOMPARE(f.w.sides, 1);
        QVERIFY(f.w.rows().isEmpty());   // the main query did not run
        QVERIFY(f.w.button(QStringLiteral("cmdConsultar"))->isEnabled());
        f.w.stopSide = false;
        f.w.runQuery();
        QCOMPARE(f.w.checks, 3);
        QCOMPARE(f.w.rows().size(), 8);
    }

    void groupsGridAndGrandTotal()
    {
        Fixture f;
        f.w.runQuery();
        // Headings and subtotals in place, bold; the grand total in the totals grid.
        QCOMPARE(f.column(0), QStringList({QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("A2"),
                                           QStringLiteral("Total A"), QStringLiteral("B"), QStringLiteral("B1"),
                                           QStringLiteral("Total B")}));
        QCOMPARE(f.column(1).at(3), QStringLiteral("35"));
        f.w.grid()->setRow(4);
        f.w.grid()->setCol(0);
        QVERIFY(f.w.grid()->CellFontBold());
        f.w.grid()->setRow(2);
        QVERIFY(!f.w.grid()->CellFontBold());
        QCOMPARE(f.w.totalsGrid()->TextMatrix(0, 0), QStringLiteral("Total Geral"));
        QCOMPARE(f.w.totalsGrid()->TextMatrix(0, 1), QStringLiteral("47"));
        QCOMPARE(f.w.rows().count(RowModel::Kind::Subtotal), 2);
        // A result with groups does not sort by its titles.
        f.clickTitle(0);
        QCOMPARE(f.column(0).first(), QStringLiteral("A"));
        // The report and the export read the rows in the grid's order.
        QCOMPARE(f.modelOrder(), QStringList({QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("A2"),
                                              QStringLiteral("Total A"), QStringLiteral("B"), QStringLiteral("B1"),
                                              QStringLiteral("Total B"), QStringLiteral("Total Geral")}));
    }

    // Cells fitted with room after them widen their column to their text followed by it, and
    // their rows keep that fit (as a report reads it): a wide number to its text followed by
    // "999", a heading written with blanks after it to its text followed by those.
    void roomAfterCellsWidensTheirColumn_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("roomy");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("fit");
        const QString blanks(40, QLatin1Char(' '));
        QTest::newRow("wide subtotals") << true << false << 3 << 1 << QStringLiteral("35") << QStringLiteral("35999");
        QTest::newRow("roomy headings") << false << true << 0 << 0 << QStringLiteral("A") << QStringLiteral("A") + blanks;
    }
    void roomAfterCellsWidensTheirColumn()
    {
        QFETCH(bool, wide);
        QFETCH(bool, roomy);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, shown);
        QFETCH(QString, fit);
        for (const bool on : {false, true}) {
            Fixture f;
            f.w.wideSubtotals = wide && on;
            f.w.roomyHeadings = roomy && on;
            f.w.runQuery();
            QCOMPARE(f.column(col).at(row), shown);
            const int fitWidth = services::CellFitter(f.w.grid(), f.w.font()).widthOf(fit);
            QCOMPARE(f.w.grid()->ColWidth(col) >= fitWidth, on);
            if (on)
                QCOMPARE(f.w.rowsInGridOrder().at(row)->fit(col), fit);
        }
    }

    // The report and the export read the rows, in the grid's order, with their kinds: a cell
    // changed in the grid alone shows in neither.
    void reportAndExportReadTheRows_data()
    {
        QTest::addColumn<bool>("groups");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("exported");
        QTest::newRow("headings and subtotals")
            << true << QStringList{"H A", "D A1 5", "D A2 30", "S Total A 35", "H B", "D B1 12", "S Total B 12", "T Total Geral 47"}
            << QStringList{"Item;Qtd.;", "A;;", "A1;5;", "A2;30;", "Total A;35;", "B;;", "B1;12;", "Total B;12;"};
        QTest::newRow("sorted by the key")
            << false << QStringList{"D A1 5", "D B1 12", "D A2 30", "T Total Geral 47"}
            << QStringList{"Item;Qtd.;", "A1;5;", "B1;12;", "A2;30;"};
    }
    void reportAndExportReadTheRows()
    {
        QFETCH(bool, groups);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, exported);
        Fixture f;
        f.w.groups = groups;
        f.w.runQuery();
        if (!groups)
            f.clickTitle(1);
        FlexGrid *g = f.w.grid();
        for (int r = 1; r < g->Rows(); ++r)
            g->setTextMatrix(r, 0, QStringLiteral("XX"));

        auto *printer = new platform::RecordingPrintSurface;
        platform::setPrinter(printer);
        KindsReport report(f.w);
        QVERIFY(services::RunReport(&f.w, report));
        QStringList lines;
        for (int i = 3; i < 3 + printed.size(); ++i)
            lines << printer->line(0, i);
        platform::setPrinter(nullptr);
        delete printer;
        QCOMPARE(lines, printed);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("linhas.txt"));
        services::GridExportWindow w(&f.w, f.w.grid(), f.w.exportLayout());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        f.prompts.fileNames << file;
        w.chooseFile();
        w.chkDelimitar->setChecked(true);
        w.txtDelimitador->setText(QStringLiteral(";"));
        w.generate();
        QFile out(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(out.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), exported);
    }

    void sortKeysAndTheModelOrder()
    {
        Fixture f;
        f.w.groups = false;
        f.w.runQuery();
        QCOMPARE(f.column(0), QStringList({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1")}));
        QCOMPARE(f.column(2), QStringList({QStringLiteral("00005"), QStringLiteral("00030"), QStringLiteral("00012")}));
        f.clickTitle(1);   // by the hidden key, as numbers
        QCOMPARE(f.column(1), QStringList({QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("30")}));
        QCOMPARE(f.modelOrder(), QStringList({QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("A2"),
                                              QStringLiteral("Total Geral")}));
        QCOMPARE(f.w.rowAt(2)->cell(0), QStringLiteral("B1"));
    }

    // A written row keeps the text each cell is fitted on: its own, its own without trailing
    // blanks, or another one; a cell with nothing to fit widens nothing.
    void writtenRowsKeepTheirFits()
    {
        services::CellRow cells(5);
        cells.text(0, QStringLiteral("AB   "));
        cells.text(1, QStringLiteral("AB   "), QStringLiteral("     "));
        cells.number(2, QStringLiteral("1,00"), true);
        cells.text(3, QStringLiteral("CD"));
        cells.text(4, QStringLiteral("   "));
        services::RowModel model;
        const services::RowModel::Row &row = services::appendCellRow(model, services::RowModel::Kind::Detail, std::move(cells));
        QCOMPARE(row.fit(0), QStringLiteral("AB"));
        QCOMPARE(row.fit(1), QStringLiteral("AB     "));
        QCOMPARE(row.fit(2), QStringLiteral("1,00999"));
        QCOMPARE(row.fit(3), QStringLiteral("CD"));
        QVERIFY(!row.looks[4].fit);
        QCOMPARE(row.cell(0), QStringLiteral("AB   "));
    }

    // A grid shows a model's cells where the model holds them: clearing and refilling the model
    // leaves the grid's rows as they were, a write to such a row changes the grid alone, and
    // the grid lets the old cells go when its rows go.
    void gridRowsOutliveTheirModel()
    {
        RowModel model;
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(2);
        const RowModel::Row &shown = model.detail({QStringLiteral("A1"), QStringLiteral("x")});
        grid.showRowTexts(1, shown.cells.data(), shown.cells.size(), model.textStore());
        const std::weak_ptr<const void> old = model.textStore();
        model.clear();
        model.detail({QStringLiteral("B1"), QStringLiteral("y")});
        QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("A1"));
        grid.setTextMatrix(1, 1, QStringLiteral("z"));
        QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("A1"));
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("z"));
        QCOMPARE(model.at(0).cell(1), QStringLiteral("y"));
        QVERIFY(old.expired());   // the row has texts of its own now

        const RowModel::Row &again = model.at(0);
        grid.showRowTexts(1, again.cells.data(), again.cells.size(), model.textStore());
        QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("B1"));
        const std::weak_ptr<const void> current = model.textStore();
        model.clear();
        QVERIFY(!current.expired());
        grid.setRows(1);
        QVERIFY(current.expired());
    }

    // A result larger than one chunk of rows, cells and looks keeps every row where it was
    // written, and the model serves a second fill the same after clear().
    void resultsAcrossChunks()
    {
        RowModel model;
        constexpr int Rows = 40000;
        for (int fill = 0; fill < 2; ++fill) {
            model.clear();
            std::vector<const RowModel::Row *> written;
            for (int i = 0; i < Rows; ++i) {
                RowModel::Row &r = model.addCells(RowModel::Kind::Detail, 6);
                r.putText(0, QString::number(i + fill));
                r.putNumber(5, QString::number(i * 2), i % 3 == 0);
                r.looks[1].fitLength = qint16(i % 30000);   // looks of its own, chunk after chunk
                written.push_back(&r);
            }
            QCOMPARE(model.size(), Rows);
            for (int i : {0, 1, 17000, 21844, 39999}) {
                QCOMPARE(&model.at(i), written[size_t(i)]);
                QCOMPARE(model.indexOf(written[size_t(i)]), i);
                QCOMPARE(model.at(i).cell(0), QString::number(i + fill));
                QCOMPARE(model.at(i).fit(5), QString::number(i * 2) + (i % 3 == 0 ? QStringLiteral("999") : QString()));
                QCOMPARE(std::as_const(model.at(i).looks)[1].fitLength, qint16(i % 30000));
            }
        }
    }

    // Rows that look alike share their looks; changing the looks of one of them later changes
    // that row alone.
    void alikeRowsShareTheirLooks()
    {
        RowModel model;
        RowModel::Row &a = model.addCells(RowModel::Kind::Detail, 2);
        a.putText(0, QStringLiteral("X  "));
        RowModel::Row &b = model.addCells(RowModel::Kind::Detail, 2);
        b.putText(0, QStringLiteral("YY"));
        model.addCells(RowModel::Kind::Detail, 2);
        QCOMPARE(&std::as_const(a.looks)[0], &std::as_const(b.looks)[0]);
        a.looks[0].bold = true;
        QVERIFY(std::as_const(a.looks)[0].bold);
        QVERIFY(!std::as_const(b.looks)[0].bold);
        QCOMPARE(a.fit(0), QStringLiteral("X"));
        QCOMPARE(b.fit(0), QStringLiteral("YY"));
    }

    // A fit of a cell's own that repeats down the column (a date's sample) is one list for the
    // rows; a row that then fits another cell on a sample of its own gets a list of its own, and
    // a row with another sample keeps it.
    void ownFitsDownAColumn()
    {
        RowModel model;
        const QString sample = QStringLiteral("99/99/9999");
        RowModel::Row &a = model.addCells(RowModel::Kind::Detail, 3);
        a.put(1, QStringLiteral("01/02/2024"), services::AlignLeft, sample);
        RowModel::Row &b = model.addCells(RowModel::Kind::Detail, 3);
        b.put(1, QStringLiteral("02/02/2024"), services::AlignLeft, sample);
        QVERIFY(b.fits.isSharedWith(a.fits));
        b.put(2, QStringLiteral("x"), services::AlignLeft, QStringLiteral("a wide sample"));
        RowModel::Row &c = model.addCells(RowModel::Kind::Detail, 3);
        c.put(1, QStringLiteral("03/02/2024"), services::AlignLeft, QStringLiteral("9/9/99"));
        QCOMPARE(a.fit(1), sample);
        QCOMPARE(b.fit(1), sample);
        QCOMPARE(c.fit(1), QStringLiteral("9/9/99"));
        QCOMPARE(b.fit(2), QStringLiteral("a wide sample"));
        QCOMPARE(a.fit(2), QString());
        QCOMPARE(c.fit(2), QString());
    }

    // The length of a text without its trailing blanks, and whether a text cell widens its
    // column (not when blank): every length of text and of blanks after it up to past three
    // eights, blanks inside the text among them.
    void trailingBlanks()
    {
        const QString letters = QStringLiteral("ab cdefghijklmno pqrstuvwxyz");
        RowModel model;
        for (int length = 0; length <= 26; ++length) {
            for (int blanks = 0; blanks <= 26; ++blanks) {
                const QString text = letters.left(length) + QString(blanks, QLatin1Char(' '));
                qsizetype expected = text.size();
                while (expected > 0 && text.at(expected - 1) == QLatin1Char(' '))
                    --expected;
                QCOMPARE(services::trimmedLength(text), expected);
                RowModel::Row &row = model.addCells(RowModel::Kind::Detail, 1);
                row.putText(0, text);
                QCOMPARE(std::as_const(row.looks)[0].fit, expected > 0);
            }
        }
    }
};

QTEST_MAIN(TstRowModel)
#include "tst_rowmodel.moc"
