/*
 * Checks the helpers that copy a grid's selection to the clipboard and those that size grid
 * columns to their text. Both tests build a QueryWindow, whose cell texts name their own row and
 * column, so a wrong cell shows up in the compared string. The copy test is driven by its data
 * table, while the width test is one sequence whose later checks rest on widths left by earlier
 * calls, so its steps cannot be reordered freely.
 */
#include "platform/FlexGrid.h"
#include "services/GridHelpers.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using platform::FlexGrid;

namespace {

// A query window with its result grid and totals grid; cells hold "r<row>c<col>".
struct QueryWindow
{
    QWidget w;
    FlexGrid *grid;
    FlexGrid *totals;
    QueryWindow(int fixedCols)
    {
        grid = new FlexGrid(&w);
        grid->setObjectName("grdconsulta");
        totals = new FlexGrid(&w);
        totals->setObjectName("grdConsultaT");
        for (FlexGrid *g : {grid, totals}) {
            g->setRows(5);
            g->setCols(8);
            g->setFixedRows(1);
            g->setFixedCols(fixedCols);
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 8; ++c)
                    g->setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        }
    }
    void select(int row, int col, int rowSel, int colSel)
    {
        grid->setRow(row);
        grid->setCol(col);
        grid->setRowSel(rowSel);
        grid->setColSel(colSel);
    }
};

} // namespace

class TstGridHelpers : public QObject
{
    Q_OBJECT

private slots:
    void copy_data()
    {
        QTest::addColumn<int>("fixedCols");
        QTest::addColumn<QList<int>>("selection");   // row, col, rowSel, colSel
        QTest::addColumn<int>("hiddenCol");
        QTest::addColumn<QString>("text");
        // A tab follows each copied cell and a carriage return each row, so even a single cell
        // ends in both.
        QTest::newRow("one cell") << 0 << QList<int>{2, 3, 2, 3} << -1 << "r2c3\t\r";
        QTest::newRow("dragged down-right") << 0 << QList<int>{1, 2, 2, 3} << -1 << "r1c2\tr1c3\t\rr2c2\tr2c3\t\r";
        QTest::newRow("dragged up-left") << 0 << QList<int>{2, 3, 1, 2} << -1 << "r1c2\tr1c3\t\rr2c2\tr2c3\t\r";
        QTest::newRow("hidden key column left out") << 0 << QList<int>{1, 1, 1, 3} << 2 << "r1c1\tr1c3\t\r";
        // With one fixed column the text starts at column 0: only columns 2 and 3 are selected,
        // yet r3c1, neither fixed nor selected, comes along too.
        QTest::newRow("fixed column brings the row headers") << 1 << QList<int>{3, 2, 3, 3} << -1
                                                             << "r3c0\tr3c1\tr3c2\tr3c3\t\r";
    }

    void copy()
    {
        QFETCH(int, fixedCols);
        QFETCH(QList<int>, selection);
        QFETCH(int, hiddenCol);
        QueryWindow win(fixedCols);
        if (hiddenCol >= 0)
            win.grid->setColWidth(hiddenCol, 0);
        win.select(selection[0], selection[1], selection[2], selection[3]);
        // Known text goes in first, so a copy that does nothing cannot pass on what an earlier
        // data row left behind.
        QGuiApplication::clipboard()->setText("antes");
        ModAjuG::CopySelection(win.grid);
        QTEST(QGuiApplication::clipboard()->text(), "text");
    }

    // Widths grow to the widest value (never shrink); the cell becomes current with its alignment.
    void fitAndClear()
    {
        kqtest::TestMainFrame frame;
        QueryWindow win(0);
        frame.child = &win.w;
        win.grid->setColWidth(1, 20000);
        ModAjuG::FitCell(2, 1, 7, "12,50");
        QCOMPARE(win.grid->ColWidth(1), 20000);
        QCOMPARE(win.grid->Row(), 2);
        QCOMPARE(win.grid->Col(), 1);
        QCOMPARE(win.grid->CellAlignment(), 7);

        ModAjuG::ClearColWidths(5);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(win.grid->ColWidth(c), 0);
        for (int c = 5; c < 8; ++c)
            QVERIFY(win.grid->ColWidth(c) > 0);
        const QFontMetrics fm(win.w.font());
        // The expected width includes one space on either side of the value, converted from pixels
        // to twips.
        const int wide = FlexGrid::pixelsToTwips(fm.horizontalAdvance(" 1.234.567,89 "));
        ModAjuG::FitCell(1, 3, 1, "12");
        ModAjuG::FitCell(2, 3, 1, "1.234.567,89");
        // The narrower "7" comes after the widest value to show that a later short text does not
        // shrink the column.
        ModAjuG::FitCell(3, 3, 1, "7");
        QCOMPARE(win.grid->ColWidth(3), wide);

        // The totals grid, and a dialog's grid named by its window.
        ModAjuG::ClearColWidthsT(2);
        QCOMPARE(win.totals->ColWidth(1), 0);
        QVERIFY(win.grid->ColWidth(1) == 0 && win.grid->ColWidth(5) > 0);
        // The leading 2 selects the totals grid; in the dialog calls below, 1 selects the main
        // one.
        ModAjuG::FitCellIn(2, 1, 1, 6, "TOTAL");
        QCOMPARE(win.totals->ColWidth(1), FlexGrid::pixelsToTwips(fm.horizontalAdvance(" TOTAL ")));
        QueryWindow dialog(0);
        ModAjuG::ClearFormColWidths(1, &dialog.w, 1);
        ModAjuG::FitFormCell(1, &dialog.w, 4, 0, 1, "x");
        QCOMPARE(dialog.grid->ColWidth(0), FlexGrid::pixelsToTwips(fm.horizontalAdvance(" x ")));
        QCOMPARE(dialog.grid->Row(), 4);
    }
};

QTEST_MAIN(TstGridHelpers)
#include "tst_gridhelpers.moc"
