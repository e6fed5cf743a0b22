#pragma once

#include <QTableView>

#include <memory>
#include <vector>

namespace platform {

class FlexGridModel;
class FlexGridOverlay;

// The grid control of the windows: rows and columns numbered from 0, fixed (header) rows and
// columns first, a current cell (Row, Col) and a selection that runs from it to (RowSel, ColSel),
// texts and per-cell formatting, sizes in twips, merges, sorts and a cell capacity.
//
// Members keep the names of the grid control the windows were written against. Sizes are in
// twips at the fixed rate of 15 twips per pixel, whatever the font. Setting a size or index out
// of range raises DbError 381 (380 for an invalid property value); growing the grid beyond its
// cell capacity raises DbError 7 and leaves the grid as it was.
//
// Fixed rows and columns stay in place while the rest scrolls; they are painted like headers and
// cannot be selected as data. A click on a fixed row selects the column under it (a click on a
// fixed column selects the row), as the windows' header clicks expect.
class FlexGrid : public QTableView
{
    Q_OBJECT

public:
    static constexpr int TwipsPerPixel = 15;
    static constexpr int DefaultColumnPixels = 64;
    static int twipsToPixels(int twips);
    static int pixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

    // Cells (Rows × Cols) a new grid may hold; each grid can change its own limit.
    static constexpr qint64 StandardCellCapacity = 5'000'000;
    static void setDefaultCellCapacity(qint64 cells);
    static qint64 defaultCellCapacity();

    // Alignment codes: 0-2 left (top, centre, bottom), 3-5 centre, 6-8 right, 9 general (numbers
    // right, texts left).
    enum Alignment { AlignLeftTop, AlignLeftCenter, AlignLeftBottom, AlignCenterTop,
                     AlignCenterCenter, AlignCenterBottom, AlignRightTop, AlignRightCenter,
                     AlignRightBottom, AlignGeneral };
    // Sort codes. Generic compares texts that read as numbers as numbers (before all other
    // texts) and the others without regard to case; numeric reads every cell as a number, a
    // text that is not one counting as 0; string compares by character codes. Numbers are read
    // as the workstation writes them: "," decimal mark, "." thousands separator.
    enum SortCode { SortNone = 0, SortGenericAscending = 1, SortGenericDescending = 2,
                    SortNumericAscending = 3, SortNumericDescending = 4,
                    SortStringAscending = 7, SortStringDescending = 8 };
    enum FillStyleCode { FillSingle = 0, FillRepeat = 1 };
    // Merge modes: a cell merges with its equal neighbours in marked rows (side by side) and
    // marked columns (one above the other). Restricted modes merge side by side only where the
    // cells above are merged too, and one above the other only where the cells to the left are.
    enum MergeMode { MergeNever = 0, MergeFree = 1, MergeRestrictRows = 2,
                     MergeRestrictColumns = 3, MergeRestrictAll = 4 };

    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    int Rows() const;
    void setRows(int rows);
    // Room for `rows` rows (never beyond the cell capacity), so that a fill adding its rows one
    // by one moves none of them; Rows is unchanged. Asked again and again with one more row
    // each time, the room grows in steps that double it.
    void reserveRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const;
    void setFixedRows(int rows);       // at most Rows; shrinking Rows shrinks it too
    int FixedCols() const;
    void setFixedCols(int cols);

    // The current cell; setting Row or Col collapses the selection onto the new current cell.
    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int row);
    int ColSel() const { return m_colSel; }
    void setColSel(int col);

    // Twips; 0 for a hidden column. Inline: the fills ask for it on every cell.
    int ColWidth(int col) const
    {
        if (col < 0 || size_t(col) >= m_colWidths.size())
            checkCol(col);   // fails
        const int tw = m_colWidths[size_t(col)];
        return tw < 0 ? pixelsToTwips(DefaultColumnPixels) : tw;
    }
    void setColWidth(int col, int twips);      // 0 hides (texts stay), -1 gives the default
    // Counts the changes of the column widths (and of the column count): what a fill last saw
    // of a width stands while the count stays.
    quint64 widthChanges() const { return m_widthChanges; }
    int RowHeight(int row) const;
    // Twips; 0 hides the row, -1 gives the default. (Hides QTableView's pixel setter.)
    void setRowHeight(int row, int twips);
    // The current cell's size and position in the grid, in twips.
    int CellWidth() const;
    int CellHeight() const;
    int CellLeft() const;
    int CellTop() const;

    int ColAlignment(int col) const;
    void setColAlignment(int col, int code);

    // Current cell (Text and the Cell* members): reading reads the current cell; writing writes
    // the current cell, or every selected cell when FillStyle is FillRepeat.
    QString Text() const;
    void setText(const QString &text);
    QString TextMatrix(int row, int col) const;
    // A number kept with a row (it moves with the row when the grid sorts); 0 until set.
    qint64 RowData(int row) const;
    void setRowData(int row, qint64 value);
    void setTextMatrix(int row, int col, const QString &text);
    // The texts of a whole row from column 0 on (at most Cols of them; the cells after them
    // become empty). The grid shares the list with the caller, copying no text: fills of many
    // rows hand over rows they also keep.
    void setRowTexts(int row, const QStringList &texts);
    // The same with texts a fill holds in `store`: the grid shows them where they are (no copy)
    // and holds the store while any row shows them; writing a cell of such a row gives the row
    // texts of its own first. The texts must not change while the grid shows them.
    void showRowTexts(int row, const QString *texts, int count, const std::shared_ptr<const void> &store);
    int CellAlignment() const;                  // 0 when never set
    void setCellAlignment(int code);
    // The look of one cell, the current cell left where it is and no signal raised (fills of
    // many rows).
    void setCellAlignmentAt(int row, int col, int code);
    // The alignments of the first `count` cells of a row at once (a negative code leaves the
    // cell's own), as setCellAlignmentAt does cell by cell.
    void setRowAlignments(int row, const qint8 *codes, int count);
    // Row `to` takes the look of row `from`: the alignment, colours and fonts of every cell (a
    // fill's rows that look alike, formatted once).
    void copyRowLook(int from, int to);
    void setCellFontBoldAt(int row, int col, bool bold);
    void setCellFontUnderlineAt(int row, int col, bool underline);
    void setCellForeColorAt(int row, int col, const QColor &color);
    void setCellBackColorAt(int row, int col, const QColor &color);
    // The same for the cells col0..col1 of a row.
    void setCellBackColorAt(int row, int col0, int col1, const QColor &color);
    QColor CellForeColor() const;               // invalid colour when never set
    void setCellForeColor(const QColor &color); // an invalid colour gives back the default
    QColor CellBackColor() const;
    void setCellBackColor(const QColor &color);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    bool CellFontUnderline() const;
    void setCellFontUnderline(bool underline);
    int FillStyle() const { return m_fillStyle; }
    void setFillStyle(int style);
    QColor BackColorFixed() const;

    // "<Title|>Title|^Title;|Row 1|Row 2": titles of row 0 with their column alignments ("<"
    // left, ">" right, "^" centre), and after ";" the texts of column 0 from row 0 on. Grows
    // Rows and Cols to fit (never shrinks them) and sets each titled column's width to its title.
    QString FormatString() const { return m_formatString; }
    void setFormatString(const QString &format);

    // Sorts the non-fixed rows, stably, by the columns Col..ColSel (left to right). A row keeps
    // its formatting. Codes other than those of SortCode do nothing.
    void setSort(int code);

    int MouseRow() const { return m_mouseRow; }   // -1 when not over a cell
    int MouseCol() const { return m_mouseCol; }
    int LeftCol() const;               // first scrollable column in view
    void setLeftCol(int col);
    int TopRow() const;                // first scrollable row in view
    void setTopRow(int row);

    int MergeCells() const { return m_mergeMode; }
    void setMergeCells(int mode);
    bool MergeRow(int row) const;
    void setMergeRow(int row, bool merge);
    bool MergeCol(int col) const;
    void setMergeCol(int col, bool merge);

    void Clear();                                  // texts and formatting of every cell
    void AddItem(const QString &item, int index = -1);  // tab-separated cells; -1 appends
    void RemoveItem(int index);

    // With Redraw off the grid neither repaints nor tells its views about changes; turning it
    // on again brings the display up to date in one step.
    bool Redraw() const;
    void setRedraw(bool redraw);
    // Brings the display up to date now (merged cells are otherwise laid out after the caller
    // returns to the event loop).
    void Refresh();

    qint64 cellCapacity() const { return m_capacity; }
    void setCellCapacity(qint64 cells) { m_capacity = cells; }

signals:
    void Click();
    void DblClick();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void EnterCell();
    void LeaveCell();
    void RowColChange();
    void SelChange();
    void Scroll();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setStyleFonts();
    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkCapacity(qint64 rows, qint64 cols) const;
    void setCurrent(int row, int col);             // collapses the selection
    void setSelection(int row, int col, int rowSel, int colSel);
    template <typename F> void forTarget(F &&apply);
    void putForeColor(int row, int col, const QColor &color);
    void putBackColor(int row, int col, const QColor &color);
    void putFlag(int row, int col, quint8 flag, bool on);
    void cellsChanged(int row0, int col0, int row1, int col1);
    void fixedRowsOrColsChanged();
    void clampAfterShrink();

    // Display.
    std::vector<QTableView *> views() const;
    void applyColumn(int col);
    void applyAllColumns();
    void applyRow(int row);
    void applyAllRows();
    void scheduleSelection();
    void applySelection();
    void applySpans();
    void spansMayChange();
    void fullSync();
    void layoutOverlays();
    void onScrolled();
    void updateDefaultSizes();
    void ensureCellVisible(int row, int col);

    int defaultRowPixels() const;
    int colPixels(int col) const;
    int rowPixels(int row) const;
    int fixedWidthPixels() const;
    int fixedHeightPixels() const;
    int rowAtY(int y) const;
    int colAtX(int x) const;
    void trackMouse(const QPoint &pos);
    QRect cellRect(int row, int col) const;        // in the grid's own coordinates

    FlexGridModel *m_model;
    FlexGridOverlay *m_top = nullptr;      // fixed rows
    FlexGridOverlay *m_left = nullptr;     // fixed columns
    FlexGridOverlay *m_corner = nullptr;   // where both meet

    std::vector<int> m_colWidths;   // twips, -1 = default
    quint64 m_widthChanges = 1;
    int m_row = 0, m_col = 0, m_rowSel = 0, m_colSel = 0;
    int m_fillStyle = FillSingle;
    int m_mouseRow = -1, m_mouseCol = -1;
    int m_mergeMode = MergeNever;
    std::vector<int> m_mergeRows;   // sorted row numbers
    std::vector<bool> m_mergeCols;
    // The vertical runs of a column and of the column before it, while spans are found: kept
    // from one finding to the next (a large grid's are large).
    std::vector<int> m_runStart, m_runLeft;
    QString m_formatString;
    qint64 m_capacity;

    bool m_rowHeightsUsed = false;  // some row has (or had) its own height
    bool m_hasSpans = false;
    bool m_spansDirty = false;
    bool m_spanSyncQueued = false;
    bool m_selectionQueued = false;
    bool m_dragging = false;
    bool m_suppressScroll = false;
    int m_pendingLeftCol = -1;
    int m_pendingTopRow = -1;
    int m_lastLeftCol = -1;
    int m_lastTopRow = -1;
};

} // namespace platform
