/*
 * Drives the grid widget through its public properties and checks the result from three sides: the
 * properties read back, the item model's roles, and the geometry, spans and signals of the view.
 * Each test slot builds its own grid, normally sizing it first, then filling, formatting or
 * sorting it, so the slots share no grid and can run in any order. Sizes set through the grid's
 * own properties are 15 units to the pixel, while the inherited view methods answer in pixels.
 * Rejected calls are recognised by the number carried in the thrown error.
 */
#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "tests/fixtures/PaintCount.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using platform::DbError;
using platform::FlexGrid;

namespace {

// The data rows of one column, top to bottom.
QStringList column(const FlexGrid &g, int col)
{
    QStringList out;
    // Starting below the fixed rows keeps the header out of the list, so a sort result can be
    // compared without it.
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        out << g.TextMatrix(r, col);
    return out;
}

// Runs the callable and turns a thrown DbError into its number. 0 means that it returned normally,
// so an expected error number has to be non-zero. Exceptions of other types pass through.
template <typename F>
int errorNumber(F &&f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.number();
    }
    return 0;
}

// Gives the position in viewport coordinates, which is why the mouse tests send their events to
// g.viewport() and not to the grid itself. The cell must be scrolled into view for the point to be
// usable.
QPoint cellCentre(const FlexGrid &g, int row, int col)
{
    return g.visualRect(g.model()->index(row, col)).center();
}

} // namespace

// QtTest runs the private slots as tests; a slot whose name ends in _data supplies the rows for
// the slot of the same name without that ending.
class TstFlexGrid : public QObject
{
    Q_OBJECT

private slots:
    void fillAndRead()
    {
        FlexGrid g;
        g.setCols(2);
        g.setRows(3);
        g.setTextMatrix(1, 1, QStringLiteral("b"));
        // Row and Col choose the cell that setText writes, here (2, 0), whereas setTextMatrix
        // names its cell directly.
        g.setRow(2);
        g.setCol(0);
        g.setText(QStringLiteral("c"));
        QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("c"));
        QCOMPARE(g.model()->data(g.model()->index(1, 1)).toString(), QStringLiteral("b"));

        g.AddItem(QStringLiteral("x\ty\tignored"));          // appended, extra cells dropped
        // An index inserts before that row: the grid grows from 4 to 5 rows and "x" moves from row
        // 3 to row 4. Removing row 0 below brings it back to row 3.
        g.AddItem(QStringLiteral("first"), 0);
        QCOMPARE(g.Rows(), 5);
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("first"));
        QCOMPARE(g.TextMatrix(4, 1), QStringLiteral("y"));
        g.RemoveItem(0);
        QCOMPARE(g.TextMatrix(3, 0), QStringLiteral("x"));
        QCOMPARE(g.model()->rowCount(), 4);

        // Columns dropped and added again come back empty.
        g.setCols(1);
        g.setCols(2);
        QCOMPARE(g.TextMatrix(3, 1), QString());

        // With 4 rows and 2 columns the last valid indexes are 3 and 1, so both calls go exactly
        // one past the end.
        QCOMPARE(errorNumber([&] { g.TextMatrix(4, 0); }), 381);
        QCOMPARE(errorNumber([&] { g.setCol(2); }), 381);

        // Clear empties the cells but keeps the dimensions.
        g.Clear();
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(g.TextMatrix(3, 0), QString());

        // Row and Col collapse the selection; the selection end alone is no cell change.
        QSignalSpy rowCol(&g, &FlexGrid::RowColChange);
        QSignalSpy sel(&g, &FlexGrid::SelChange);
        // Of the three calls, the first moves the current cell and the other two move just the far
        // end of the selection. That gives one RowColChange but three SelChange signals.
        g.setRow(1);
        g.setColSel(1);
        g.setRowSel(3);
        QCOMPARE(rowCol.count(), 1);
        QCOMPARE(sel.count(), 3);
        // Column 0 was already the last one chosen, yet assigning it again still pulls both
        // selection ends back from (3, 1) to the current cell (1, 0).
        g.setCol(0);
        QCOMPARE(g.RowSel(), 1);
        QCOMPARE(g.ColSel(), 0);
    }

    void fixedRowsAndCols()
    {
        FlexGrid g;
        g.setCols(3);
        g.setRows(4);
        g.setFixedRows(1);
        g.setFixedCols(1);
        const QAbstractItemModel *m = g.model();
        // One fixed row and one fixed column make (0, 1) and (2, 0) headers and (1, 1) the first
        // data cell.
        QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsSelectable));
        QVERIFY(!(m->flags(m->index(2, 0)) & Qt::ItemIsSelectable));
        QVERIFY(m->flags(m->index(1, 1)) & Qt::ItemIsSelectable);
        QCOMPARE(m->data(m->index(0, 2), Qt::BackgroundRole).value<QColor>(), g.BackColorFixed());
        // An invalid value means that the model has no colour of its own for the cell, so the view
        // falls back to its default background.
        QVERIFY(!m->data(m->index(1, 1), Qt::BackgroundRole).isValid());

        // More fixed rows than the 4 that exist is an error when asked for directly; shrinking the
        // grid below its fixed count, as done next, lowers the count instead.
        QCOMPARE(errorNumber([&] { g.setFixedRows(5); }), 381);
        g.setFixedRows(2);
        g.setRows(1);                  // emptying the grid keeps the header row fixed
        QCOMPARE(g.FixedRows(), 1);
        QCOMPARE(g.Row(), 0);
    }

    void widthZeroHidesAndKeepsText()
    {
        FlexGrid g;
        g.setCols(4);
        g.setRows(2);
        g.setTextMatrix(1, 2, QStringLiteral("key"));
        g.setColWidth(2, 0);
        QVERIFY(g.isColumnHidden(2));
        QCOMPARE(g.ColWidth(2), 0);
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("key"));
        // A hidden column can still hold the current cell, which then measures 0 wide.
        g.setCol(2);
        QCOMPARE(g.CellWidth(), 0);

        g.setColWidth(1, 1500);
        // 1500 units at 15 to the pixel are 100 pixels; the row height of 300 further down becomes
        // 20 pixels in the same way.
        QCOMPARE(g.columnWidth(1), 100);
        QCOMPARE(g.ColWidth(1), 1500);
        // -1 restores the default width and so also shows the column again. 960 units are 64
        // pixels.
        g.setColWidth(2, -1);
        QVERIFY(!g.isColumnHidden(2));
        QCOMPARE(g.ColWidth(2), 960);

        g.setRowHeight(1, 0);
        QVERIFY(g.isRowHidden(1));
        QCOMPARE(g.RowHeight(1), 0);
        g.setRowHeight(1, 300);
        QVERIFY(!g.isRowHidden(1));
        QCOMPARE(g.rowHeight(1), 20);
    }

    void alignmentAndFormatting()
    {
        FlexGrid g;
        g.setCols(3);
        g.setRows(4);
        const QAbstractItemModel *m = g.model();
        g.setRow(1);
        g.setCol(1);
        QCOMPARE(g.CellAlignment(), 0);   // never set
        g.setCellAlignment(FlexGrid::AlignRightCenter);
        QCOMPARE(g.CellAlignment(), 7);
        QCOMPARE(m->data(m->index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
        // Unset cells follow the column; the general alignment puts numbers to the right.
        g.setTextMatrix(2, 0, QStringLiteral("1.234,50"));
        g.setTextMatrix(3, 0, QStringLiteral("Parafuso"));
        // The mask removes the vertical part, which is not under test here.
        QCOMPARE(m->data(m->index(2, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QCOMPARE(m->data(m->index(3, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        // A value outside the alignments raises 380, distinct from the 381 raised for a row or
        // column out of range.
        QCOMPARE(errorNumber([&] { g.setCellAlignment(10); }), 380);

        // Repeat fill formats the whole selection; single fill only the current cell.
        QVERIFY(!g.CellForeColor().isValid());
        g.setFillStyle(FlexGrid::FillRepeat);
        // The current cell is still (1, 1), so moving the far end to (2, 2) selects a block of
        // four cells for the setters below to fill, text included.
        g.setRowSel(2);
        g.setColSel(2);
        g.setCellFontBold(true);
        g.setCellBackColor(Qt::yellow);
        g.setText(QStringLiteral("r"));
        g.setFillStyle(FlexGrid::FillSingle);
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) {
                QCOMPARE(m->data(m->index(r, c), Qt::FontRole).value<QFont>().bold(), true);
                QCOMPARE(m->data(m->index(r, c), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
                QCOMPARE(g.TextMatrix(r, c), QStringLiteral("r"));
            }
        // Row 3 lies just outside the filled block and must have gained no font.
        QVERIFY(!m->data(m->index(3, 1), Qt::FontRole).isValid());
        g.setRow(2);
        g.setCol(2);
        QVERIFY(g.CellFontBold());
        // Under single fill this changes (2, 2) alone. Its neighbour (1, 2), formatted by the same
        // fill, is read afterwards to show that it stayed bold and got no fore colour.
        g.setCellFontBold(false);
        g.setCellForeColor(Qt::red);
        QVERIFY(!g.CellFontBold());
        QCOMPARE(g.CellForeColor(), QColor(Qt::red));
        g.setRow(1);
        QVERIFY(g.CellFontBold());
        QVERIFY(!g.CellForeColor().isValid());
    }

    // Rows that look alike share their look; every structural change keeps each cell's look
    // with its row, and a cell changed in one row of a shared look changes in that row alone.
    // Row i holds "i" in column 0, aligned by i; one of `colours` fore colours in column 1;
    // column 2 bold when i is a multiple of 3; row 5 underlined in column 1 after the fill.
    void looksTravelWithTheirRows_data()
    {
        // The change is matched by keyword, so "sort shrink" does both in that order. With 7
        // colours many of the 299 data rows look alike; with 1000 the colour never repeats, so
        // each row has a look of its own.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("colours");
        QTest::newRow("none") << "none" << 7;
        QTest::newRow("sort descending") << "sort" << 7;
        QTest::newRow("rows removed and inserted") << "items" << 7;
        QTest::newRow("a column dropped and back") << "cols" << 7;
        QTest::newRow("most rows dropped") << "shrink" << 7;
        QTest::newRow("a look per row, sorted") << "sort" << 1000;
        QTest::newRow("a look per row, most dropped") << "shrink" << 1000;
        QTest::newRow("a look per row, sorted, most dropped") << "sort shrink" << 1000;
    }

    void looksTravelWithTheirRows()
    {
        QFETCH(QString, change);
        QFETCH(int, colours);
        constexpr int rows = 300;
        FlexGrid g;
        g.setCols(4);
        g.setRows(1);
        g.setFixedRows(1);
        auto colour = [&](int i) {
            // The green part keeps colours apart once k passes 255: row 299 of 1000 colours has k
            // = 300 and gives (44, 50, 90), while row 43 has k = 44 and gives (44, 0, 90).
            const int k = 1 + i % colours;
            return QColor(k % 256, k / 256 * 50, 90);
        };
        for (int i = 1; i < rows; ++i) {
            g.setRows(i + 1);
            g.setRowTexts(i, {QString::number(i), QStringLiteral("x")});
            const qint8 aligns[] = {qint8(i % 9), -1, 1};
            g.setRowAlignments(i, aligns, 3);
            g.setCellForeColorAt(i, 1, colour(i));
            if (i % 3 == 0)
                g.setCellFontBoldAt(i, 2, true);
        }
        // With 7 colours, row 68 has the same look as row 5 until now: both have remainder 5 by 9,
        // 5 by 7 and 2 by 3. The underline must reach row 5 and leave row 68 as it was.
        g.setCellFontUnderlineAt(5, 1, true);

        const bool shrink = change.contains(QLatin1String("shrink"));
        if (change.startsWith(QLatin1String("sort"))) {
            // The current column is the sort key. Afterwards row r holds the number 300 - r.
            g.setCol(0);
            g.setSort(FlexGrid::SortNumericDescending);
            QCOMPARE(g.TextMatrix(1, 0), QString::number(rows - 1));
        } else if (change == QLatin1String("items")) {
            // After row 4 goes and an empty row enters at 2, the rows from 5 on hold their own
            // numbers again, so the last call removes the row numbered 10. The new row must show
            // its yellow and nothing inherited from the row it displaced.
            g.RemoveItem(4);
            g.AddItem(QString(), 2);
            g.setCellBackColorAt(2, 0, 3, Qt::yellow);
            g.RemoveItem(10);
        } else if (change == QLatin1String("cols")) {
            g.setCols(2);   // column 2 comes back unformatted
            g.setCols(4);
        }
        if (shrink) {
            // Leaves data rows 1 to 39. Row 39 is then recoloured, and a fresh row 40 is added to
            // prove that new rows start unformatted even after many were dropped.
            g.setRows(40);
            g.setCellForeColorAt(39, 1, Qt::red);
            g.setRows(41);
        }

        // Each row is identified by its text in column 0 and not by its position, so the same
        // expectations hold whatever order the change left.
        for (int r = 1; r < g.Rows(); ++r) {
            const QString id = g.TextMatrix(r, 0);
            g.setRow(r);
            g.setCol(1);
            // An empty text marks a row added by the change: row 2 after "items", or row 40 after
            // a shrink.
            if (id.isEmpty()) {
                const bool added = change == QLatin1String("items") && r == 2;
                QCOMPARE(g.CellBackColor(), added ? QColor(Qt::yellow) : QColor());
                QVERIFY(!g.CellForeColor().isValid());
                continue;
            }
            const int i = id.toInt();
            // The red row is known by position, since it holds number 39 when unsorted but 261
            // after the descending sort.
            QCOMPARE(g.CellForeColor(), r == 39 && shrink ? QColor(Qt::red) : colour(i));
            QCOMPARE(g.CellFontUnderline(), i == 5);
            QVERIFY(!g.CellBackColor().isValid());
            const bool dropped = change == QLatin1String("cols");
            g.setCol(2);
            QCOMPARE(g.CellFontBold(), !dropped && i % 3 == 0);
            QCOMPARE(g.CellAlignment(), dropped ? 0 : 1);
            g.setCol(0);
            QCOMPARE(g.CellAlignment(), i % 9);
            QVERIFY(!g.CellFontBold());
        }
        // Clear removes formatting as well as texts.
        g.Clear();
        g.setRow(6);
        g.setCol(1);
        QVERIFY(!g.CellForeColor().isValid());
        QVERIFY(!g.CellFontUnderline());
    }

    void formatString()
    {
        FlexGrid g;
        g.setCols(18);
        // Bars separate the titles, and a leading <, ^ or > aligns the column left, centred or
        // right. Three titles fill the first three of the 18 columns.
        g.setFormatString(QStringLiteral("<Código|^Data|>Valor"));
        QCOMPARE(g.Cols(), 18);        // never shrinks the grid
        QCOMPARE(g.Rows(), 1);
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("Código"));
        QCOMPARE(g.TextMatrix(0, 2), QStringLiteral("Valor"));
        QCOMPARE(g.ColAlignment(0), int(FlexGrid::AlignLeftCenter));
        QCOMPARE(g.ColAlignment(1), int(FlexGrid::AlignCenterCenter));
        QCOMPARE(g.ColAlignment(2), int(FlexGrid::AlignRightCenter));
        const QFontMetrics fm(g.font());
        // A column is made as wide as its title with one space on either side, measured in pixels
        // and converted at 15 units each.
        QCOMPARE(g.ColWidth(0), fm.horizontalAdvance(QStringLiteral(" Código ")) * 15);
        QCOMPARE(g.FormatString(), QStringLiteral("<Código|^Data|>Valor"));

        FlexGrid h;
        // The part after the semicolon titles the rows, going down column 0. Both parts begin with
        // an empty title, so "A" lands in column 1 and "Linha 1" in row 1, and the grid grows to 3
        // by 3.
        h.setFormatString(QStringLiteral("|A|B;|Linha 1|Linha 2"));
        QCOMPARE(h.Cols(), 3);
        QCOMPARE(h.Rows(), 3);
        QCOMPARE(h.TextMatrix(0, 0), QString());
        QCOMPARE(h.TextMatrix(0, 1), QStringLiteral("A"));
        QCOMPARE(h.TextMatrix(2, 0), QStringLiteral("Linha 2"));
        QVERIFY(h.ColWidth(0) >= fm.horizontalAdvance(QStringLiteral(" Linha 2 ")) * 15);
    }

    void sort_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        const QStringList generic{"b", "10", "a", "9", "B", "-1"};
        QTest::newRow("generic asc: numbers first, texts ignore case, stable")
            << 1 << generic << QStringList{"-1", "9", "10", "a", "b", "B"};
        // Equal texts keep their input order in descending sorts too: "b" stays ahead of "B", so
        // the result is not the ascending list reversed.
        QTest::newRow("generic desc")
            << 2 << generic << QStringList{"b", "B", "a", "10", "9", "-1"};
        const QStringList numbers{"1.234,50", "-5", "abc", "2,5", "1234,5", "0,1", ""};
        // "abc" and the empty text both count as 0 and fall between -5 and 0,1. "1.234,50" and
        // "1234,5" are equal and keep their input order.
        QTest::newRow("numeric asc: workstation numbers, texts as 0, stable")
            << 3 << numbers << QStringList{"-5", "abc", "", "0,1", "2,5", "1.234,50", "1234,5"};
        QTest::newRow("numeric desc")
            << 4 << numbers << QStringList{"1.234,50", "1234,5", "2,5", "0,1", "abc", "", "-5"};
        // As doubles both values would round to 123456789012345680, and a stable sort would then
        // leave them in the wrong order.
        QTest::newRow("numeric exact beyond double precision")
            << 3 << QStringList{"123456789012345678", "123456789012345677"}
            << QStringList{"123456789012345677", "123456789012345678"};
        // "12.5" lands between -0,5 and 3, where texts counted as 0 belong. Read as 12.5 or as 125
        // it would come last.
        QTest::newRow("numeric: a dot is no decimal mark")
            << 3 << QStringList{"12.5", "3", "-0,5"} << QStringList{"-0,5", "12.5", "3"};
        QTest::newRow("numeric yyyymmdd keys")
            << 3 << QStringList{"20240131", "20231231", "20240101"}
            << QStringList{"20231231", "20240101", "20240131"};
        const QStringList texts{"b", "B", "a", "10", "9"};
        QTest::newRow("string asc by character codes")
            << 7 << texts << QStringList{"10", "9", "B", "a", "b"};
        QTest::newRow("string desc") << 8 << texts << QStringList{"b", "a", "B", "9", "10"};
        // An unsupported code is ignored without an error.
        QTest::newRow("unsupported code leaves the order")
            << 5 << texts << texts;
    }

    void sort()
    {
        QFETCH(int, code);
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        FlexGrid g;
        g.setCols(1);
        g.setRows(1);
        g.setTextMatrix(0, 0, QStringLiteral("zz header"));
        for (const QString &s : input)
            g.AddItem(s);
        // Fixing row 0 before the sort is what holds the header in place; an ascending text sort
        // would otherwise carry it to the bottom.
        g.setFixedRows(1);
        g.setCol(0);
        g.setSort(code);
        QCOMPARE(column(g, 0), expected);
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("zz header"));
    }

    void sortByKeysMovesWholeRows()
    {
        FlexGrid g;
        g.setCols(3);
        g.setRows(1);
        g.setFixedRows(1);
        g.AddItem(QStringLiteral("31/01/2024\tb\t20240131"));
        g.AddItem(QStringLiteral("01/02/2023\ta\t20230201"));
        g.AddItem(QStringLiteral("15/06/2023\tb\t20230615"));
        g.setColWidth(2, 0);
        g.setRow(1);
        g.setCol(0);
        g.setCellFontBold(true);
        // The hidden key column sorts the shown dates chronologically; formatting moves along.
        g.setCol(2);
        g.setSort(FlexGrid::SortNumericAscending);
        QCOMPARE(column(g, 0), (QStringList{"01/02/2023", "15/06/2023", "31/01/2024"}));
        // The bold row began as row 1 and has the latest date, so it must now be row 3.
        g.setRow(3);
        g.setCol(0);
        QVERIFY(g.CellFontBold());
        // Several key columns, left to right: the letter, then the hidden key.
        g.setCol(1);
        // The selected columns 1 to 2 become the keys. Two rows share the letter "b", and the
        // second key puts 20240131 before 20230615; without it their previous order would remain.
        g.setColSel(2);
        g.setSort(FlexGrid::SortStringDescending);
        QCOMPARE(column(g, 0), (QStringList{"31/01/2024", "15/06/2023", "01/02/2023"}));
    }

    void mergeSpans()
    {
        FlexGrid g;
        g.setCols(5);
        g.setRows(4);
        g.setFixedRows(1);
        const QStringList titles{"Valor", "Valor", "Valor", "Qtd", "Qtd"};
        for (int c = 0; c < 5; ++c)
            g.setTextMatrix(0, c, titles[c]);
        const QStringList c0{"Valor", "A", "B", "B"};
        const QStringList c1{"Valor", "x", "x", "y"};
        for (int r = 1; r < 4; ++r) {
            g.setTextMatrix(r, 0, c0[r]);
            g.setTextMatrix(r, 1, c1[r]);
        }
        g.setMergeRow(0, true);
        g.setMergeCol(0, true);
        g.setMergeCol(1, true);
        g.setMergeCells(FlexGrid::MergeFree);
        // Spans are worked out later, from the event loop; Refresh applies them at once so that
        // they can be read on the next line.
        g.Refresh();
        QCOMPARE(g.columnSpan(0, 0), 3);
        QCOMPARE(g.columnSpan(0, 3), 2);
        QCOMPARE(g.rowSpan(0, 0), 1);     // the fixed title never merges with data below
        QCOMPARE(g.rowSpan(2, 0), 2);
        QCOMPARE(g.rowSpan(1, 1), 2);

        // Restricted: column 1 merges only where column 0 merges too.
        g.setMergeCells(FlexGrid::MergeRestrictAll);
        g.Refresh();
        // Rows 1 and 2 both hold "x", but column 0 has "A" and "B" there, which now splits them.
        QCOMPARE(g.rowSpan(1, 1), 1);
        QCOMPARE(g.rowSpan(2, 0), 2);
        QCOMPARE(g.columnSpan(0, 0), 3);

        // Texts written later merge once the event loop runs, without an explicit refresh.
        g.setTextMatrix(3, 1, QStringLiteral("x"));
        QTRY_COMPARE(g.rowSpan(2, 1), 2);
        g.setMergeCells(FlexGrid::MergeNever);
        // The mode overrides the row and column merge flags, which are still set.
        g.Refresh();
        QCOMPARE(g.columnSpan(0, 0), 1);
    }

    void capacityErrorKeepsTheGrid()
    {
        FlexGrid g;
        // 10 by 10 cells use the capacity up exactly, so one more row or column would need 110 and
        // must fail with error 7, leaving size, texts and format string untouched.
        g.setCellCapacity(100);
        g.setCols(10);
        g.setRows(10);
        g.setTextMatrix(9, 9, QStringLiteral("last"));
        g.setFormatString(QStringLiteral("<A|<B"));
        QCOMPARE(errorNumber([&] { g.setRows(11); }), 7);
        QCOMPARE(errorNumber([&] { g.AddItem(QStringLiteral("x")); }), 7);
        QCOMPARE(errorNumber([&] { g.setCols(11); }), 7);
        QCOMPARE(errorNumber([&] { g.setFormatString(QStringLiteral("1|2|3|4|5|6|7|8|9|10|11")); }), 7);
        QCOMPARE(g.Rows(), 10);
        QCOMPARE(g.Cols(), 10);
        QCOMPARE(g.model()->rowCount(), 10);
        QCOMPARE(g.TextMatrix(9, 9), QStringLiteral("last"));
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("A"));
        QCOMPARE(g.FormatString(), QStringLiteral("<A|<B"));
        // The rows have to shrink first: 20 columns with 10 rows would need 200 cells.
        g.setRows(5);
        g.setCols(20);                  // 5 × 20 fits

        const qint64 standard = FlexGrid::defaultCellCapacity();
        // The default is shared by the class and taken when a grid is constructed. It is put back
        // before any check, because a failed QCOMPARE leaves the function at once and would hand
        // the small limit to later tests. The grid keeps its 6 cells: 2 by 3 fits, 2 by 4 does
        // not.
        FlexGrid::setDefaultCellCapacity(6);
        FlexGrid small;
        FlexGrid::setDefaultCellCapacity(standard);
        small.setCols(2);
        small.setRows(3);
        QCOMPARE(errorNumber([&] { small.setRows(4); }), 7);
    }

    void redrawOffDefersDisplay()
    {
        FlexGrid g;
        g.setCols(3);
        g.setRows(1);
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Counting starts after the window is exposed, so that the first display is not mistaken
        // for a repaint.
        kqtest::PaintCount paints {g.viewport()};
        QSignalSpy inserted(g.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(g.model(), &QAbstractItemModel::dataChanged);

        g.setRedraw(false);
        for (int r = 1; r <= 1000; ++r) {
            g.AddItem(QString());
            g.setTextMatrix(r, 0, QString::number(r));
            g.setTextMatrix(r, 1, QStringLiteral("k%1").arg(r));
        }
        g.setColWidth(1, 0);
        g.setRowHeight(5, 0);
        // Lets the event loop run, so that an update merely queued by the changes would show up in
        // the counts.
        QTest::qWait(50);
        QCOMPARE(paints.of(g.viewport()), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(changed.count(), 0);
        // The texts written above went into rows that the model does not report yet.
        QCOMPARE(g.model()->rowCount(), 1);

        g.setRedraw(true);
        // All 1000 rows arrive in one insertion, announced before setRedraw returns. Painting
        // comes later through the event loop, hence the retrying check at the end.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(g.model()->rowCount(), 1001);
        QVERIFY(g.isColumnHidden(1));
        QVERIFY(g.isRowHidden(5));
        QCOMPARE(g.model()->data(g.model()->index(1000, 1)).toString(), QStringLiteral("k1000"));
        QTRY_VERIFY(paints.of(g.viewport()) > 0);
    }

    void leftColScrolls()
    {
        FlexGrid g;
        g.setCols(30);
        g.setRows(5);
        g.setFixedCols(1);
        g.setFixedRows(1);
        g.resize(400, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The fixed column does not count as scrollable, so the leftmost column starts at 1.
        QCOMPARE(g.LeftCol(), 1);
        QSignalSpy scroll(&g, &FlexGrid::Scroll);
        g.setLeftCol(10);
        QCOMPARE(g.LeftCol(), 10);
        QCOMPARE(scroll.count(), 1);
        // The fixed column stays at the left edge while the others scroll.
        g.setRow(1);
        g.setCol(0);
        // Measured from the grid's own edge and not the viewport's, in 15 units to the pixel.
        // Column 10 then starts right after the fixed column, which is 64 pixels wide by default.
        QCOMPARE(g.CellLeft(), g.viewport()->x() * 15);
        g.setCol(10);
        QCOMPARE(g.CellLeft(), (g.viewport()->x() + 64) * 15);

        // Moving the scroll bar directly must be reported just like setLeftCol.
        g.horizontalScrollBar()->setValue(0);
        QCOMPARE(g.LeftCol(), 1);
        QCOMPARE(scroll.count(), 2);
    }

    void mouseAndKeys()
    {
        FlexGrid g;
        g.setCols(3);
        g.setRows(50);
        g.setFixedRows(1);
        for (int r = 0; r < 50; ++r)
            g.setTextMatrix(r, 0, QString::number(r));
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy click(&g, &FlexGrid::Click);
        QSignalSpy dbl(&g, &FlexGrid::DblClick);
        QSignalSpy rowCol(&g, &FlexGrid::RowColChange);
        QSignalSpy keys(&g, &FlexGrid::KeyDown);

        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cellCentre(g, 2, 1));
        QCOMPARE(click.count(), 1);
        // The click sets row and column together and still gives a single signal.
        QCOMPARE(rowCol.count(), 1);
        QCOMPARE(g.Row(), 2);
        QCOMPARE(g.Col(), 1);
        QCOMPARE(g.MouseRow(), 2);

        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cellCentre(g, 3, 2));
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(g.MouseRow(), 3);
        QCOMPARE(g.MouseCol(), 2);
        QCOMPARE(g.Row(), 3);

        // Scrolled down, the title row still answers clicks and selects its column.
        g.setTopRow(20);
        QCOMPARE(g.TopRow(), 20);
        // Taken as a base because the double click may have added clicks of its own.
        const int before = click.count();
        // The x comes from a visible row, and y = 2 falls in the title row, which stays drawn at
        // the top of the viewport while the data scrolls.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(cellCentre(g, 20, 2).x(), 2));
        QCOMPARE(click.count(), before + 1);
        QCOMPARE(g.MouseRow(), 0);
        QCOMPARE(g.MouseCol(), 2);
        QCOMPARE(g.Row(), 1);
        QCOMPARE(g.RowSel(), 49);
        QCOMPARE(g.Col(), 2);

        g.setFocus();
        g.setRow(1);
        g.setCol(0);
        QTest::keyClick(&g, Qt::Key_Down);
        QCOMPARE(g.Row(), 2);
        // Shift moves the selection end and leaves the current cell where it was.
        QTest::keyClick(&g, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(g.Row(), 2);
        QCOMPARE(g.Col(), 0);
        QCOMPARE(g.ColSel(), 1);
        QTest::keyClick(&g, Qt::Key_Up);
        QTest::keyClick(&g, Qt::Key_Up);   // never onto the title row
        QCOMPARE(g.Row(), 1);
        const int row = g.Row();
        // A key that does not navigate is still reported through KeyDown and moves nothing.
        QTest::keyClick(&g, Qt::Key_F2);
        QCOMPARE(keys.last().at(0).toInt(), int(Qt::Key_F2));
        QCOMPARE(g.Row(), row);
    }
};

// Supplies main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstFlexGrid)
#include "tst_flexgrid.moc"
