/*
 * Shows a grid of texts with fixed rows and columns on top of QTableView. Setters write to the
 * shared FlexGridModel or to the widget's own lists of widths and merge marks, then tell the
 * views. Three overlay views on the same model paint the fixed cells above the main view and copy
 * its scroll position. While the model is live, selection and merged ranges are brought up to date
 * once per return to the event loop; with redraw off, changes are only recorded and fullSync
 * applies them together. Row, column and selection are plain numbers kept here, and Qt's selection
 * model just mirrors them.
 */
#include "platform/FlexGrid.h"

#include "platform/DbError.h"
#include "platform/FlexGridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <numeric>
#include <utility>

namespace platform {

namespace {

constexpr int kInvalidPropertyValue = 380;
constexpr int kInvalidIndex = 381;

// Each grid copies this at construction, so a later change reaches grids built afterwards and
// leaves the limit of existing ones as it was.
qint64 g_defaultCapacity = FlexGrid::StandardCellCapacity;

[[noreturn]] void fail(int number, const QString &description)
{
    throw DbError(number, description, QStringLiteral("FlexGrid"));
}

// Shared by the main view and the overlays. Both must scroll per pixel, because followBar copies
// raw scroll bar values from one to the other; a view scrolling per item would read the same
// number as a row or column count.
void setUpView(QTableView *v)
{
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideNone);
    v->setTabKeyNavigation(false);
    v->setCornerButtonEnabled(false);
}

} // namespace

// A view over the same model that shows the fixed rows and/or columns in place over the main
// view: it follows the main view's scrolling along the free direction only and lets every mouse
// event through to the main view.
class FlexGridOverlay : public QTableView
{
public:
    // The master needs its model before this runs, since the overlay takes it from there. The
    // overlay starts hidden and is shown by layoutOverlays once there is a fixed area to cover.
    FlexGridOverlay(QTableView *master, bool followH, bool followV)
        : QTableView(master), m_master(master), m_followH(followH), m_followV(followV)
    {
        setUpView(this);
        setModel(master->model());
        setSelectionMode(QAbstractItemView::NoSelection);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // A direction that is not followed is pinned to zero. The overlay of the fixed rows, for
    // example, follows sideways but stays at the top vertically, which keeps row 0 in sight
    // however far the main view has scrolled down.
    void follow()
    {
        followBar(horizontalScrollBar(), m_followH ? m_master->horizontalScrollBar() : nullptr);
        followBar(verticalScrollBar(), m_followV ? m_master->verticalScrollBar() : nullptr);
    }

protected:
    // The base class works out scroll ranges from the overlay's own small size and may move its
    // position, so the master's range and value are copied again afterwards.
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        follow();
    }

private:
    static void followBar(QScrollBar *mine, const QScrollBar *theirs)
    {
        if (!theirs) {
            mine->setValue(0);
            return;
        }
        // The range has to go first because a scroll bar clamps its value: with an old maximum of
        // 100, a master value of 250 would end up as 100 and the overlay would stand out of line
        // with the main view.
        mine->setRange(theirs->minimum(), theirs->maximum());
        mine->setValue(theirs->value());
    }

    // The master is also the parent widget, so it owns the overlay and this pointer needs no
    // separate care.
    QTableView *m_master;
    bool m_followH;
    bool m_followV;
};

// Rounds to the nearest pixel, halves upwards, in whole numbers. If a pixel were 15 twips, 22
// would give 59 / 30 = 1 and 23 would give 61 / 30 = 2. A small positive size can therefore come
// out as 0, which applyColumn and applyRow treat as hidden, just like a size of 0.
int FlexGrid::twipsToPixels(int twips)
{
    return twips <= 0 ? 0 : (twips * 2 + TwipsPerPixel) / (2 * TwipsPerPixel);
}

void FlexGrid::setDefaultCellCapacity(qint64 cells)
{
    g_defaultCapacity = cells;
}

qint64 FlexGrid::defaultCellCapacity()
{
    return g_defaultCapacity;
}

// The order matters: the model is attached before the overlays are made, because they read it from
// this view, and updateDefaultSizes comes after them because it walks all four views.
FlexGrid::FlexGrid(QWidget *parent)
    : QTableView(parent), m_model(new FlexGridModel(this)), m_capacity(g_defaultCapacity)
{
    m_model->fixedBack = palette().color(QPalette::Button);
    setStyleFonts();

    setUpView(this);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The views' own headers are never shown; left on the shared selection they would work out
    // section positions at every change of the current cell, which after each added row costs
    // a pass over all rows.
    auto *detached = new QItemSelectionModel(m_model, this);
    horizontalHeader()->setSelectionModel(detached);
    verticalHeader()->setSelectionModel(detached);
    m_top = new FlexGridOverlay(this, true, false);
    m_left = new FlexGridOverlay(this, false, true);
    // Made last, since layoutOverlays takes a non-null m_corner as the sign that all three
    // overlays exist. Qt may ask for a new geometry before that point.
    m_corner = new FlexGridOverlay(this, false, false);
    updateDefaultSizes();

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_top->follow();
        onScrolled();
    });
    // A new range is copied without raising Scroll, as the position itself has not moved. Without
    // this the overlay would keep clamping to the old range.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { m_top->follow(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_left->follow();
        onScrolled();
    });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { m_left->follow(); });
}

FlexGrid::~FlexGrid() = default;

// ---- checks -------------------------------------------------------------------------------

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= Rows())
        fail(kInvalidIndex, QStringLiteral("Linha inválida: %1").arg(row));
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= Cols())
        fail(kInvalidIndex, QStringLiteral("Coluna inválida: %1").arg(col));
}

// The product is taken in 64 bits: 70,000 rows by 70,000 columns is 4,900,000,000 cells, more than
// an int holds. A grid that exactly fills its capacity is accepted. Callers check before they
// change the model, so a refusal leaves the grid as it was.
void FlexGrid::checkCapacity(qint64 rows, qint64 cols) const
{
    if (rows * cols > m_capacity)
        throw DbError(DbError::OutOfMemory, QStringLiteral("Memória insuficiente"),
                      QStringLiteral("FlexGrid"));
}

// ---- size and structure --------------------------------------------------------------------

int FlexGrid::Rows() const
{
    return int(m_model->rows.size());
}

// Capacity is checked for growth alone, so shrinking is not refused for size. After the model
// changes, the fixed count and then the current cell are pulled back into range. Merge marks of
// removed rows stay in m_mergeRows; applySpans passes over them, and they count again if the rows
// return.
void FlexGrid::setRows(int rows)
{
    if (rows < 0)
        fail(kInvalidPropertyValue, QStringLiteral("Número de linhas inválido"));
    if (rows == Rows())
        return;
    if (rows > Rows())
        checkCapacity(rows, Cols());
    m_model->setRowCount(rows);
    if (m_model->fixedRows > rows) {
        m_model->fixedRows = rows;
        fixedRowsOrColsChanged();
    }
    clampAfterShrink();
    spansMayChange();
}

// Makes room ahead of a fill without changing the row count. Room at least doubles, so repeated
// calls that each ask for one more row do not move the rows every time. With room for 1,000 rows,
// asking for 1,001 aims at 2,000, but a capacity of 300,000 cells over 200 columns cuts that to
// 1,500. A request beyond the cap is no error here: less is reserved, and adding the rows is what
// fails.
void FlexGrid::reserveRows(int rows)
{
    FlexRows &store = m_model->rows;
    if (rows <= int(store.capacity()))
        return;
    qint64 room = std::max<qint64>(rows, qint64(store.capacity()) * 2);
    if (Cols() > 0) {
        // The rows already present set a lower bound, so the cap cannot fall below what the grid
        // holds now.
        const qint64 most = std::max<qint64>(m_capacity / Cols(), Rows());
        // Room past the heap's sizes is address space whose pages are taken only as rows fill
        // it: a grid that grows that far at once gets room for all the rows its capacity
        // allows, and its rows are not moved (and their pages not taken twice) as it grows.
        constexpr qint64 MostMapped = qint64(1) << 30;
        if (room * qint64(sizeof(FlexRow)) >= qint64(large::MappedFrom) && most * qint64(sizeof(FlexRow)) <= MostMapped)
            room = most;
        room = std::min(room, most);
    }
    if (room > qint64(store.capacity()))
        store.reserve(size_t(room));
}

int FlexGrid::Cols() const
{
    return m_model->cols;
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        fail(kInvalidPropertyValue, QStringLiteral("Número de colunas inválido"));
    if (cols == Cols())
        return;
    if (cols > Cols())
        checkCapacity(Rows(), cols);
    // Both lists are sized before the model announces its new column count, so whatever reacts to
    // that finds an entry for each column. A new column gets -1, the default width, and no merge
    // mark.
    m_colWidths.resize(size_t(cols), -1);
    ++m_widthChanges;
    m_mergeCols.resize(size_t(cols), false);
    m_model->setColCount(cols);
    if (m_model->fixedCols > cols) {
        m_model->fixedCols = cols;
        fixedRowsOrColsChanged();
    }
    clampAfterShrink();
    spansMayChange();
}

int FlexGrid::FixedRows() const
{
    return m_model->fixedRows;
}

void FlexGrid::setFixedRows(int rows)
{
    if (rows < 0 || rows > Rows())
        fail(kInvalidIndex, QStringLiteral("Número de linhas fixas inválido"));
    if (rows == m_model->fixedRows)
        return;
    m_model->fixedRows = rows;
    fixedRowsOrColsChanged();
}

int FlexGrid::FixedCols() const
{
    return m_model->fixedCols;
}

void FlexGrid::setFixedCols(int cols)
{
    if (cols < 0 || cols > Cols())
        fail(kInvalidIndex, QStringLiteral("Número de colunas fixas inválido"));
    if (cols == m_model->fixedCols)
        return;
    m_model->fixedCols = cols;
    fixedRowsOrColsChanged();
}

// A hidden grid is painted whole when it is shown, so only a visible one hears of each cell.
void FlexGrid::cellsChanged(int row0, int col0, int row1, int col1)
{
    if (isVisible())
        m_model->cellsChanged(row0, col0, row1, col1);
}

// The fixed bounds affect the painting of the cells, the size of the overlays, the part of the
// selection that can be shown and the places where merged runs must break, so all four are
// renewed. When the model is not live the overlays wait for fullSync, which lays them out through
// updateGeometries.
void FlexGrid::fixedRowsOrColsChanged()
{
    m_model->allChanged();
    if (m_model->isLive())
        layoutOverlays();
    scheduleSelection();
    spansMayChange();
}

// Brings all four selection numbers inside the grid. Going from 10 rows to 4 with row 8 current
// makes row 3 current and raises the usual cell signals; if nothing was out of range, setSelection
// returns silently. An empty grid keeps 0, 0 although no such cell exists, so calls that need a
// current cell fail in checkRow or checkCol.
void FlexGrid::clampAfterShrink()
{
    const int lastRow = std::max(0, Rows() - 1);
    const int lastCol = std::max(0, Cols() - 1);
    setSelection(std::min(m_row, lastRow), std::min(m_col, lastCol), std::min(m_rowSel, lastRow),
                 std::min(m_colSel, lastCol));
}

// An index of -1 or of Rows() appends; any other inserts before that row. The text is split at
// tabs and surplus parts are dropped: "a", "b" and "c" in a grid of two columns store "a" and "b".
// The current cell keeps its numbers, so after an insertion above it those numbers refer to a
// different row.
void FlexGrid::AddItem(const QString &item, int index)
{
    const int rows = Rows();
    if (index < -1 || index > rows)
        fail(kInvalidIndex, QStringLiteral("Linha inválida: %1").arg(index));
    checkCapacity(rows + 1, Cols());
    const int at = index < 0 ? rows : index;
    m_model->insertRow(at);
    if (!item.isEmpty()) {
        const QStringList parts = item.split(QLatin1Char('\t'));
        const int n = std::min(int(parts.size()), Cols());
        for (int c = 0; c < n; ++c)
            m_model->textRef(at, c) = parts[c];
    }
    cellsChanged(at, 0, at, Cols() - 1);
    spansMayChange();
}

void FlexGrid::RemoveItem(int index)
{
    checkRow(index);
    m_model->removeRow(index);
    if (m_model->fixedRows > Rows()) {
        m_model->fixedRows = Rows();
        fixedRowsOrColsChanged();
    }
    clampAfterShrink();
    spansMayChange();
}

// Empties texts and looks while the row and column counts, column widths, merge marks and current
// cell stay. Since the texts change, merged ranges have to be worked out again.
void FlexGrid::Clear()
{
    for (FlexRow &row : m_model->rows)
        m_model->clearTexts(row);
    m_model->clearLooks();
    m_model->allChanged();
    spansMayChange();
}

// ---- current cell and selection ------------------------------------------------------------

void FlexGrid::setRow(int row)
{
    checkRow(row);
    // Setting the row (or the column, in setCol) collapses the selection to one cell. A caller
    // that wants a range therefore sets Row and Col first and RowSel and ColSel afterwards.
    setSelection(row, m_col, row, m_col);
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    setSelection(m_row, col, m_row, col);
}

void FlexGrid::setRowSel(int row)
{
    checkRow(row);
    setSelection(m_row, m_col, row, m_colSel);
}

void FlexGrid::setColSel(int col)
{
    checkCol(col);
    setSelection(m_row, m_col, m_rowSel, col);
}

// Makes no range check, unlike setRow and setCol. The mouse and key handlers pass numbers they
// have already brought into the scrollable area; other callers have to do the same.
void FlexGrid::setCurrent(int row, int col)
{
    setSelection(row, col, row, col);
}

// The single place where the current cell and the selection ends change. LeaveCell is raised while
// the old cell is still current, so a handler can read or store its text; EnterCell and
// RowColChange follow with the new one in place. Moving just a selection end raises SelChange
// alone, and setting the same four numbers again raises nothing. The ranges are the caller's duty.
void FlexGrid::setSelection(int row, int col, int rowSel, int colSel)
{
    const bool cellChanged = row != m_row || col != m_col;
    if (!cellChanged && rowSel == m_rowSel && colSel == m_colSel)
        return;
    if (cellChanged)
        emit LeaveCell();
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    scheduleSelection();
    if (cellChanged) {
        emit EnterCell();
        emit RowColChange();
    }
    emit SelChange();
}

// Applies a change to the current cell or, under FillRepeat, to the whole selected rectangle, then
// sends one notice for the range. The selection ends may lie in either direction: row 5 with
// RowSel 2 covers rows 2 to 5. Only the current cell is checked here; the ends rely on setRowSel,
// setColSel and clampAfterShrink having kept them in range.
template <typename F>
void FlexGrid::forTarget(F &&apply)
{
    checkRow(m_row);
    checkCol(m_col);
    int r0 = m_row, r1 = m_row, c0 = m_col, c1 = m_col;
    if (m_fillStyle == FillRepeat) {
        r0 = std::min(m_row, m_rowSel);
        r1 = std::max(m_row, m_rowSel);
        c0 = std::min(m_col, m_colSel);
        c1 = std::max(m_col, m_colSel);
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            apply(r, c);
    cellsChanged(r0, c0, r1, c1);
}

void FlexGrid::setFillStyle(int style)
{
    if (style != FillSingle && style != FillRepeat)
        fail(kInvalidPropertyValue, QStringLiteral("FillStyle inválido"));
    m_fillStyle = style;
}

// ---- texts and formatting ------------------------------------------------------------------

QString FlexGrid::Text() const
{
    return TextMatrix(m_row, m_col);
}

void FlexGrid::setText(const QString &text)
{
    forTarget([&](int r, int c) { m_model->textRef(r, c) = text; });
    spansMayChange();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    return m_model->text(row, col);
}

// The number is part of the row's own record, so it travels with the row when setSort reorders the
// grid and can tie a row to its source data.
qint64 FlexGrid::RowData(int row) const
{
    checkRow(row);
    return m_model->rows[size_t(row)].data;
}

void FlexGrid::setRowData(int row, qint64 value)
{
    checkRow(row);
    m_model->rows[size_t(row)].data = value;
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    checkRow(row);
    checkCol(col);
    m_model->textRef(row, col) = text;
    cellsChanged(row, col, row, col);
    spansMayChange();
}

// Replaces the texts of the whole row. A list longer than the columns is refused before anything
// changes; a shorter one is stored as it comes.
void FlexGrid::setRowTexts(int row, const QStringList &texts)
{
    checkRow(row);
    if (texts.size() > Cols())
        fail(kInvalidIndex, QStringLiteral("Colunas demais: %1").arg(texts.size()));
    m_model->clearTexts(m_model->rows[size_t(row)]);
    m_model->rows[size_t(row)].text = texts;
    if (Cols() > 0)
        cellsChanged(row, 0, row, Cols() - 1);
    spansMayChange();
}

// Does for a row what setRowTexts does, but hands the model the address of `count` texts together
// with a shared pointer, without building a list. Fewer texts than columns are accepted here too.
void FlexGrid::showRowTexts(int row, const QString *texts, int count, const std::shared_ptr<const void> &store)
{
    checkRow(row);
    if (count > Cols())
        fail(kInvalidIndex, QStringLiteral("Colunas demais: %1").arg(count));
    m_model->showTexts(row, texts, count, store);
    if (Cols() > 0)
        cellsChanged(row, 0, row, Cols() - 1);
    spansMayChange();
}

// The model can answer with a negative code where no alignment applies; that reads as 0 here.
int FlexGrid::CellAlignment() const
{
    checkRow(m_row);
    checkCol(m_col);
    return std::max(0, m_model->alignCode(m_row, m_col));
}

void FlexGrid::setCellAlignment(int code)
{
    if (code < 0 || code > AlignGeneral)
        fail(kInvalidPropertyValue, QStringLiteral("Alinhamento inválido: %1").arg(code));
    // The cell keeps the code plus one, so code 0 is stored as 1 and a stored 0 does not stand for
    // any code. Each writer of `align` must add the same one.
    forTarget([&](int r, int c) { m_model->styleRef(r, c).align = quint8(code + 1); });
}

void FlexGrid::setCellAlignmentAt(int row, int col, int code)
{
    if (code < 0 || code > AlignGeneral)
        fail(kInvalidPropertyValue, QStringLiteral("Alinhamento inválido: %1").arg(code));
    checkRow(row);
    checkCol(col);
    m_model->styleRef(row, col).align = quint8(code + 1);
    cellsChanged(row, col, row, col);
}

// A negative code leaves its column alone: codes -1 and 0 keep the alignment of column 0 and store
// 1 for column 1. Checking the last column covers those before it, and the codes are all checked
// before the first is written, so a bad one leaves the row unchanged.
void FlexGrid::setRowAlignments(int row, const qint8 *codes, int count)
{
    checkRow(row);
    if (count <= 0)
        return;
    checkCol(count - 1);
    for (int c = 0; c < count; ++c)
        if (codes[c] > AlignGeneral)
            fail(kInvalidPropertyValue, QStringLiteral("Alinhamento inválido: %1").arg(codes[c]));
    for (int c = 0; c < count; ++c)
        if (codes[c] >= 0)
            m_model->styleRef(row, c).align = quint8(codes[c] + 1);
    cellsChanged(row, 0, row, count - 1);
}

void FlexGrid::copyRowLook(int from, int to)
{
    checkRow(from);
    checkRow(to);
    m_model->copyLook(from, to);
    if (Cols() > 0)
        cellsChanged(to, 0, to, Cols() - 1);
}

int FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return m_model->colAlign[size_t(col)];
}

// The column's code is stored as it is, without the extra one that cells use. Mixing the two forms
// would shift every alignment by one.
void FlexGrid::setColAlignment(int col, int code)
{
    checkCol(col);
    if (code < 0 || code > AlignGeneral)
        fail(kInvalidPropertyValue, QStringLiteral("Alinhamento inválido: %1").arg(code));
    m_model->colAlign[size_t(col)] = quint8(code);
    cellsChanged(0, col, Rows() - 1, col);
}

// An invalid QColor means that the cell has no text colour of its own, which is also the value
// that setCellForeColor takes to remove one.
QColor FlexGrid::CellForeColor() const
{
    checkRow(m_row);
    checkCol(m_col);
    const FlexCellStyle *s = m_model->style(m_row, m_col);
    return s && (s->flags & FlexCellStyle::HasFore) ? QColor::fromRgb(s->fore) : QColor();
}

void FlexGrid::setCellForeColor(const QColor &color)
{
    forTarget([&](int r, int c) { putForeColor(r, c, color); });
}

void FlexGrid::setCellForeColorAt(int row, int col, const QColor &color)
{
    checkRow(row);
    checkCol(col);
    putForeColor(row, col, color);
    cellsChanged(row, col, row, col);
}

// An invalid colour removes the cell's own. The flag, not the stored value, says whether a colour
// is set. Removal first looks through the read-only style() and opens the style for writing just
// when there is something to clear, so resetting plain cells does not touch their styles.
void FlexGrid::putForeColor(int r, int c, const QColor &color)
{
    if (color.isValid()) {
        FlexCellStyle &s = m_model->styleRef(r, c);
        s.fore = color.rgb();
        s.flags |= FlexCellStyle::HasFore;
    } else if (m_model->style(r, c)->flags & FlexCellStyle::HasFore) {
        FlexCellStyle &s = m_model->styleRef(r, c);
        s.fore = 0;
        s.flags &= quint8(~FlexCellStyle::HasFore);
    }
}

QColor FlexGrid::CellBackColor() const
{
    checkRow(m_row);
    checkCol(m_col);
    const FlexCellStyle *s = m_model->style(m_row, m_col);
    return s && (s->flags & FlexCellStyle::HasBack) ? QColor::fromRgb(s->back) : QColor();
}

void FlexGrid::setCellBackColor(const QColor &color)
{
    forTarget([&](int r, int c) { putBackColor(r, c, color); });
}

void FlexGrid::setCellBackColorAt(int row, int col, const QColor &color)
{
    checkRow(row);
    checkCol(col);
    putBackColor(row, col, color);
    cellsChanged(row, col, row, col);
}

// Both ends are checked before the first cell is coloured, and a single notice covers the whole
// stretch instead of one for each cell.
void FlexGrid::setCellBackColorAt(int row, int col0, int col1, const QColor &color)
{
    checkRow(row);
    checkCol(col0);
    checkCol(col1);
    for (int c = col0; c <= col1; ++c)
        putBackColor(row, c, color);
    cellsChanged(row, col0, row, col1);
}

void FlexGrid::putBackColor(int r, int c, const QColor &color)
{
    if (color.isValid()) {
        FlexCellStyle &s = m_model->styleRef(r, c);
        s.back = color.rgb();
        s.flags |= FlexCellStyle::HasBack;
    } else if (m_model->style(r, c)->flags & FlexCellStyle::HasBack) {
        FlexCellStyle &s = m_model->styleRef(r, c);
        s.back = 0;
        s.flags &= quint8(~FlexCellStyle::HasBack);
    }
}

// Prepares the three variants of the grid's font once, so that painting need not derive a font per
// cell. It has to run again whenever the font changes, which changeEvent sees to.
void FlexGrid::setStyleFonts()
{
    QFont bold = font();
    bold.setBold(true);
    m_model->boldFont = bold;
    QFont underline = font();
    underline.setUnderline(true);
    m_model->underlineFont = underline;
    // The model already has its copy of the bold font; QFont copies separate on writing, so adding
    // the underline here does not reach it.
    bold.setUnderline(true);
    m_model->boldUnderlineFont = bold;
}

bool FlexGrid::CellFontUnderline() const
{
    checkRow(m_row);
    checkCol(m_col);
    const FlexCellStyle *s = m_model->style(m_row, m_col);
    return s && (s->flags & FlexCellStyle::Underline);
}

void FlexGrid::setCellFontUnderline(bool underline)
{
    forTarget([&](int r, int c) { putFlag(r, c, FlexCellStyle::Underline, underline); });
}

void FlexGrid::setCellFontUnderlineAt(int row, int col, bool underline)
{
    checkRow(row);
    checkCol(col);
    putFlag(row, col, FlexCellStyle::Underline, underline);
    cellsChanged(row, col, row, col);
}

// As with the colours, switching off writes just where the flag is set.
void FlexGrid::putFlag(int r, int c, quint8 flag, bool on)
{
    if (on)
        m_model->styleRef(r, c).flags |= flag;
    else if (m_model->style(r, c)->flags & flag)
        m_model->styleRef(r, c).flags &= quint8(~flag);
}

bool FlexGrid::CellFontBold() const
{
    checkRow(m_row);
    checkCol(m_col);
    const FlexCellStyle *s = m_model->style(m_row, m_col);
    return s && (s->flags & FlexCellStyle::Bold);
}

void FlexGrid::setCellFontBold(bool bold)
{
    forTarget([&](int r, int c) { putFlag(r, c, FlexCellStyle::Bold, bold); });
}

void FlexGrid::setCellFontBoldAt(int row, int col, bool bold)
{
    checkRow(row);
    checkCol(col);
    putFlag(row, col, FlexCellStyle::Bold, bold);
    cellsChanged(row, col, row, col);
}

QColor FlexGrid::BackColorFixed() const
{
    return m_model->fixedBack;
}

// Reads column titles, then after a semicolon row titles, each list separated by bars.
// "<Name|>Total;|A|B" asks for at least 2 columns and 3 rows, aligns "Name" left and "Total" right
// in row 0, and puts "A" and "B" into column 0 of rows 1 and 2. The grid is enlarged where needed
// but not cut down to the lists.
void FlexGrid::setFormatString(const QString &format)
{
    const qsizetype semi = format.indexOf(QLatin1Char(';'));
    const QString colPart = semi < 0 ? format : format.left(semi);
    QStringList colEntries;
    QStringList rowEntries;
    if (!colPart.isEmpty())
        colEntries = colPart.split(QLatin1Char('|'));
    if (semi >= 0)
        rowEntries = format.mid(semi + 1).split(QLatin1Char('|'));

    int rows = Rows();
    int cols = Cols();
    if (!colEntries.isEmpty()) {
        cols = std::max(cols, int(colEntries.size()));
        rows = std::max(rows, 1);
    }
    if (!rowEntries.isEmpty()) {
        rows = std::max(rows, int(rowEntries.size()));
        cols = std::max(cols, 1);
    }
    // The final size is checked as a whole before either count changes. Otherwise setCols could
    // succeed and setRows then fail, leaving the grid half enlarged.
    checkCapacity(std::max(rows, Rows()), std::max(cols, Cols()));
    setCols(cols);
    setRows(rows);

    const QFontMetrics fm(font());
    // The width leaves a space on either side of the title and is given in twips, the unit of
    // setColWidth.
    auto widthOf = [&](const QString &t) {
        return pixelsToTwips(fm.horizontalAdvance(QLatin1Char(' ') + t + QLatin1Char(' ')));
    };
    for (int c = 0; c < colEntries.size(); ++c) {
        QString title = colEntries[c];
        // Stays -1 for a title without a mark; the column then keeps the alignment it had, and the
        // title loses no character.
        int code = -1;
        if (title.startsWith(QLatin1Char('<')))
            code = AlignLeftCenter;
        else if (title.startsWith(QLatin1Char('^')))
            code = AlignCenterCenter;
        else if (title.startsWith(QLatin1Char('>')))
            code = AlignRightCenter;
        if (code >= 0) {
            title.remove(0, 1);
            setColAlignment(c, code);
        }
        setTextMatrix(0, c, title);
        setColWidth(c, widthOf(title));
    }
    int widest = -1;
    for (int r = 0; r < rowEntries.size(); ++r) {
        // An empty first row title is skipped because its cell, row 0 of column 0, may have just
        // received a column title that would be erased.
        if (r == 0 && rowEntries[r].isEmpty())
            continue;
        setTextMatrix(r, 0, rowEntries[r]);
        widest = std::max(widest, widthOf(rowEntries[r]));
    }
    // Row titles may widen column 0 but not narrow it, so the width found for its column title
    // stays sufficient.
    if (widest > ColWidth(0))
        setColWidth(0, widest);
    m_formatString = format;
}

// ---- sizes ---------------------------------------------------------------------------------

int FlexGrid::defaultRowPixels() const
{
    return verticalHeader()->defaultSectionSize();
}

// A stored -1 stands for the default width, while 0 is a real width that hides the column. The
// index is not checked here, so callers pass a valid one.
int FlexGrid::colPixels(int col) const
{
    const int tw = m_colWidths[size_t(col)];
    return tw < 0 ? DefaultColumnPixels : twipsToPixels(tw);
}

// The default height comes from the vertical header, where updateDefaultSizes puts it according to
// the font; a row left at -1 thus follows a font change.
int FlexGrid::rowPixels(int row) const
{
    const int tw = m_model->rows[size_t(row)].heightTwips;
    return tw < 0 ? defaultRowPixels() : twipsToPixels(tw);
}


void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    if (twips < -1)
        fail(kInvalidPropertyValue, QStringLiteral("Largura inválida: %1").arg(twips));
    m_colWidths[size_t(col)] = twips;
    ++m_widthChanges;
    // With redraw off the width is just recorded and reaches the views in fullSync. A fixed column
    // also changes the size of the overlays, so they are laid out again.
    if (m_model->isLive()) {
        applyColumn(col);
        if (col < FixedCols())
            layoutOverlays();
    }
}

int FlexGrid::RowHeight(int row) const
{
    checkRow(row);
    const int tw = m_model->rows[size_t(row)].heightTwips;
    return tw < 0 ? pixelsToTwips(defaultRowPixels()) : tw;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    checkRow(row);
    if (twips < -1)
        fail(kInvalidPropertyValue, QStringLiteral("Altura inválida: %1").arg(twips));
    m_model->rows[size_t(row)].heightTwips = twips;
    // Stays false in a grid where no height has been set, which lets applyAllRows skip its walk
    // over all rows.
    m_rowHeightsUsed = true;
    if (m_model->isLive()) {
        applyRow(row);
        if (row < FixedRows())
            layoutOverlays();
    }
}

int FlexGrid::CellWidth() const
{
    checkRow(m_row);
    return ColWidth(m_col);
}

int FlexGrid::CellHeight() const
{
    checkCol(m_col);
    return RowHeight(m_row);
}

int FlexGrid::CellLeft() const
{
    checkRow(m_row);
    checkCol(m_col);
    return pixelsToTwips(cellRect(m_row, m_col).left());
}

int FlexGrid::CellTop() const
{
    checkRow(m_row);
    checkCol(m_col);
    return pixelsToTwips(cellRect(m_row, m_col).top());
}

int FlexGrid::fixedWidthPixels() const
{
    int w = 0;
    for (int c = 0, n = std::min(FixedCols(), Cols()); c < n; ++c)
        w += colPixels(c);
    return w;
}

int FlexGrid::fixedHeightPixels() const
{
    int h = 0;
    for (int r = 0, n = std::min(FixedRows(), Rows()); r < n; ++r)
        h += rowPixels(r);
    return h;
}

// Fixed cells are measured by adding up sizes from the edge, because the overlays show them in
// place while the header's positions move with the scrolling. With fixed columns of 40 and 60
// pixels, column 1 starts at 40 however far the grid is scrolled. The other cells take their
// scrolled position from the header. The result is relative to the grid widget, hence the
// viewport's origin.
QRect FlexGrid::cellRect(int row, int col) const
{
    int x = 0;
    if (col < FixedCols()) {
        for (int c = 0; c < col; ++c)
            x += colPixels(c);
    } else {
        x = horizontalHeader()->sectionViewportPosition(col);
    }
    int y = 0;
    if (row < FixedRows()) {
        for (int r = 0; r < row; ++r)
            y += rowPixels(r);
    } else {
        y = verticalHeader()->sectionViewportPosition(row);
    }
    return QRect(viewport()->geometry().topLeft() + QPoint(x, y),
                 QSize(colPixels(col), rowPixels(row)));
}

// ---- merges --------------------------------------------------------------------------------

void FlexGrid::setMergeCells(int mode)
{
    if (mode < MergeNever || mode > MergeRestrictAll)
        fail(kInvalidPropertyValue, QStringLiteral("MergeCells inválido: %1").arg(mode));
    if (mode == m_mergeMode)
        return;
    m_mergeMode = mode;
    // Set here as well, because spansMayChange returns early, without setting it, when the new
    // mode is MergeNever and no span exists.
    m_spansDirty = true;
    spansMayChange();
}

bool FlexGrid::MergeRow(int row) const
{
    checkRow(row);
    return std::binary_search(m_mergeRows.begin(), m_mergeRows.end(), row);
}

// Keeps m_mergeRows sorted and free of duplicates, which the binary searches and the early exit in
// applySpans depend on. A mark belongs to a row number: setSort moves the rows but not the marks.
void FlexGrid::setMergeRow(int row, bool merge)
{
    checkRow(row);
    auto it = std::lower_bound(m_mergeRows.begin(), m_mergeRows.end(), row);
    const bool present = it != m_mergeRows.end() && *it == row;
    if (merge == present)
        return;
    if (merge)
        m_mergeRows.insert(it, row);
    else
        m_mergeRows.erase(it);
    spansMayChange();
}

bool FlexGrid::MergeCol(int col) const
{
    checkCol(col);
    return m_mergeCols[size_t(col)];
}

void FlexGrid::setMergeCol(int col, bool merge)
{
    checkCol(col);
    if (m_mergeCols[size_t(col)] == merge)
        return;
    m_mergeCols[size_t(col)] = merge;
    spansMayChange();
}

// Marks the merged ranges as out of date and queues one recalculation for the next return to the
// event loop, so a thousand setTextMatrix calls cost one pass. Existing spans count even under
// MergeNever, because they still have to be removed. When the model is not live the mark is
// enough: fullSync acts on it.
void FlexGrid::spansMayChange()
{
    if (m_mergeMode == MergeNever && !m_hasSpans)
        return;
    m_spansDirty = true;
    if (!m_model->isLive() || m_spanSyncQueued)
        return;
    m_spanSyncQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag falls first so that changes made from here on can queue again. The
            // conditions are tested anew because fullSync may have done the work, or redraw may
            // have been switched off, since the call was queued.
            m_spanSyncQueued = false;
            if (m_spansDirty && m_model->isLive())
                applySpans();
        },
        Qt::QueuedConnection);
}

// Lays out the merged ranges: first the side-by-side runs of equal texts in the marked rows,
// then the runs one above the other in the marked columns among cells not merged side by side.
// Fixed and scrollable cells never merge with each other.
void FlexGrid::applySpans()
{
    m_spansDirty = false;
    const auto all = views();
    if (m_hasSpans) {
        for (QTableView *v : all)
            v->clearSpans();
        m_hasSpans = false;
    }
    if (m_mergeMode == MergeNever)
        return;
    const int rows = Rows();
    const int cols = Cols();
    const int fixedRows = FixedRows();
    const int fixedCols = FixedCols();
    const bool restrictRows = m_mergeMode == MergeRestrictRows || m_mergeMode == MergeRestrictAll;
    const bool restrictCols = m_mergeMode == MergeRestrictColumns || m_mergeMode == MergeRestrictAll;
    // All four views receive the span, since a merged range in the fixed area is painted by an
    // overlay and must match the main view beneath it.
    auto addSpan = [&](int r, int c, int rs, int cs) {
        for (QTableView *v : all)
            v->setSpan(r, c, rs, cs);
        m_hasSpans = true;
    };

    // Side by side: start[c] is the first column of the run that holds column c.
    std::vector<std::pair<int, std::vector<int>>> rowRuns;
    for (int r : m_mergeRows) {
        // The marks are in ascending order, so the first one past the last row ends the work.
        if (r >= rows)
            break;
        // Points to the runs of the row directly above, and stays null when that row is not
        // marked. The pointer is last used before rowRuns grows at the end of this pass, which
        // could move its elements.
        const std::vector<int> *above = nullptr;
        if (!rowRuns.empty() && rowRuns.back().first == r - 1)
            above = &rowRuns.back().second;
        std::vector<int> start(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            start[size_t(c)] = c;
            if (c == 0 || (c == fixedCols) || m_model->text(r, c) != m_model->text(r, c - 1))
                continue;
            // In the restricted modes two neighbours merge only if the cells above them share a
            // run. With no fixed columns, row 0 holding X X Y Y has the starts 0 0 2 2; row 1
            // holding P P P P then breaks at column 2 and gives two spans of two, not one of four.
            // Row 0 has nothing above it and is free.
            if (restrictRows && r > 0
                && (!above || (*above)[size_t(c)] != (*above)[size_t(c - 1)]))
                continue;
            start[size_t(c)] = start[size_t(c - 1)];
        }
        // Turns the starts into spans: 0 0 2 3 yields one span of two at column 0, and the single
        // cells are left alone.
        for (int c = 0; c < cols;) {
            int e = c + 1;
            while (e < cols && start[size_t(e)] == c)
                ++e;
            if (e - c > 1)
                addSpan(r, c, 1, e - c);
            c = e;
        }
        rowRuns.emplace_back(r, std::move(start));
    }
    // Tells whether a cell already belongs to a sideways run: either its run starts further left,
    // or its right neighbour's run starts at this cell. Such cells are kept out of the vertical
    // runs so that spans do not overlap.
    auto inRowRun = [&](int r, int c) {
        auto it = std::lower_bound(rowRuns.begin(), rowRuns.end(), r,
                                   [](const auto &p, int row) { return p.first < row; });
        if (it == rowRuns.end() || it->first != r)
            return false;
        const std::vector<int> &s = it->second;
        return s[size_t(c)] != c || (c + 1 < cols && s[size_t(c + 1)] == c);
    };

    // One above the other, column by column from the left: start[r] is the run's first row.
    std::vector<int> &start = m_runStart;
    std::vector<int> &left = m_runLeft;   // runs of the column before, when it has them
    bool haveLeft = false;
    for (int c = 0; c < cols; ++c) {
        if (!m_mergeCols[size_t(c)]) {
            // An unmarked column breaks the chain: in the restricted modes the next marked column
            // finds no runs to its left and so merges nothing.
            haveLeft = false;
            continue;
        }
        start.resize(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            start[size_t(r)] = r;
            // The cheap conditions first: the texts are compared only where a merge may follow.
            if (r == 0 || r == fixedRows)
                continue;
            // The same rule as for rows, turned sideways: two cells merge downwards only if their
            // left neighbours share a run. Column 0 is free.
            if (restrictCols && c > 0
                && (!haveLeft || left[size_t(r)] != left[size_t(r - 1)]))
                continue;
            if (m_model->text(r, c) != m_model->text(r - 1, c))
                continue;
            if (inRowRun(r, c) || inRowRun(r - 1, c))
                continue;
            start[size_t(r)] = start[size_t(r - 1)];
        }
        for (int r = 0; r < rows;) {
            int e = r + 1;
            while (e < rows && start[size_t(e)] == r)
                ++e;
            if (e - r > 1)
                addSpan(r, c, e - r, 1);
            r = e;
        }
        // The runs just found become the left-hand runs of the next column without being copied.
        std::swap(start, left);
        haveLeft = true;
    }
}

// ---- sort ----------------------------------------------------------------------------------

void FlexGrid::setSort(int code)
{
    enum Kind { Generic, Numeric, String } kind;
    bool descending = false;
    switch (code) {
    case SortGenericAscending: kind = Generic; break;
    case SortGenericDescending: kind = Generic; descending = true; break;
    case SortNumericAscending: kind = Numeric; break;
    case SortNumericDescending: kind = Numeric; descending = true; break;
    case SortStringAscending: kind = String; break;
    case SortStringDescending: kind = String; descending = true; break;
    default: return;
    }
    // Fixed rows stay where they are; the indexes in the keys and in `order` count from the first
    // scrollable row. With fewer than two such rows there is nothing to sort.
    const int first = FixedRows();
    const int n = Rows() - first;
    if (n < 2 || Cols() == 0)
        return;
    // The selected columns are the sort keys, from left to right, whichever end of the selection
    // is the current cell.
    const int c0 = std::clamp(std::min(m_col, m_colSel), 0, Cols() - 1);
    const int c1 = std::clamp(std::max(m_col, m_colSel), 0, Cols() - 1);

    // One key per column, prepared before sorting so that no text is parsed again at each
    // comparison. The texts are pointers into the model; they hold as long as the rows stay put
    // and are not used once the rows start to move.
    struct Key
    {
        std::vector<FlexNumber> numbers;
        std::vector<char> isNumber;
        std::vector<const QString *> texts;
    };
    std::vector<Key> keys(static_cast<size_t>(c1 - c0 + 1));
    for (int c = c0; c <= c1; ++c) {
        Key &k = keys[size_t(c - c0)];
        if (kind != Numeric) {
            k.texts.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                k.texts[size_t(i)] = &m_model->text(first + i, c);
        }
        if (kind != String) {
            k.numbers.resize(size_t(n));
            k.isNumber.resize(size_t(n));
            for (int i = 0; i < n; ++i) {
                FlexNumber num;
                const bool ok = FlexNumber::parse(m_model->text(first + i, c), &num);
                // A text that is no number gets the default FlexNumber. A numeric sort compares it
                // by that value, while a generic sort looks at isNumber first.
                k.numbers[size_t(i)] = ok ? num : FlexNumber{};
                k.isNumber[size_t(i)] = ok;
            }
        }
    }
    // Generic order puts numbers by value before texts, which compare without regard to case: 9,
    // 10, A, b. String order compares character by character with case: 10, 9, A, b. Descending
    // turns the result round, so a generic sort then begins with the texts.
    auto compare = [&](const Key &k, int a, int b) -> int {
        switch (kind) {
        case Numeric:
            return FlexNumber::compare(k.numbers[size_t(a)], k.numbers[size_t(b)]);
        case String:
            return k.texts[size_t(a)]->compare(*k.texts[size_t(b)]);
        case Generic:
            break;
        }
        const bool na = k.isNumber[size_t(a)];
        const bool nb = k.isNumber[size_t(b)];
        if (na && nb)
            return FlexNumber::compare(k.numbers[size_t(a)], k.numbers[size_t(b)]);
        if (na != nb)
            return na ? -1 : 1;   // numbers before texts
        return k.texts[size_t(a)]->compare(*k.texts[size_t(b)], Qt::CaseInsensitive);
    };
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // The next column decides where the previous one ties. Rows equal in all keys keep their
    // present order in both directions, because descending order tests for c > 0 instead of
    // reversing the finished list.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const Key &k : keys) {
            const int c = compare(k, a, b);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });

    m_model->settleLooks();   // the looks move with their rows
    // Each row is moved out once, in its new order, and the whole block is moved back behind the
    // fixed rows. An order of 2, 0, 1 puts the third row first. Moving takes the row's data and
    // height along without copying its texts.
    FlexRows sorted;
    sorted.reserve(size_t(n));
    for (int i : order)
        sorted.push_back(std::move(m_model->rows[size_t(first + i)]));
    std::move(sorted.begin(), sorted.end(), m_model->rows.begin() + first);

    m_model->allChanged();
    // Heights are part of the rows and have moved with them, but the views keep theirs by
    // position, so they are set again.
    if (m_rowHeightsUsed && m_model->isLive())
        applyAllRows();
    spansMayChange();
}

// ---- redraw and display --------------------------------------------------------------------

bool FlexGrid::Redraw() const
{
    return m_model->isLive();
}

// Switching off stops both the model's notices and the painting. Switching on makes the model live
// first, since applySelection does nothing otherwise, and allows painting last, so the
// intermediate states are not shown. Calls do not nest: after two calls with false, one with true
// turns the display on.
void FlexGrid::setRedraw(bool redraw)
{
    if (redraw == m_model->isLive())
        return;
    if (!redraw) {
        m_model->setLive(false);
        setUpdatesEnabled(false);
        return;
    }
    m_model->setLive(true);
    fullSync();
    setUpdatesEnabled(true);
}

void FlexGrid::Refresh()
{
    if (!m_model->isLive())
        return;
    fullSync();
    viewport()->update();
}

// The main view comes first, then the overlays. Sizes and spans have to be given to all of them,
// or the fixed cells would not line up with the rest.
std::vector<QTableView *> FlexGrid::views() const
{
    return {const_cast<FlexGrid *>(this), m_top, m_left, m_corner};
}

// The views' sections have a minimum size of 1, so a width of 0 is shown by hiding the column; a
// positive width unhides it and then sizes it. The column count tested is the one the model
// reports to the views.
void FlexGrid::applyColumn(int col)
{
    if (col >= m_model->columnCount())
        return;
    const int px = colPixels(col);
    for (QTableView *v : views()) {
        v->setColumnHidden(col, px == 0);
        if (px > 0)
            v->setColumnWidth(col, px);
    }
}

void FlexGrid::applyAllColumns()
{
    for (int c = 0, n = m_model->columnCount(); c < n; ++c)
        applyColumn(c);
}

void FlexGrid::applyRow(int row)
{
    if (row >= m_model->rowCount())
        return;
    const int px = rowPixels(row);
    for (QTableView *v : views()) {
        v->setRowHidden(row, px == 0);
        if (px > 0)
            v->setRowHeight(row, px);
    }
}

void FlexGrid::applyAllRows()
{
    if (!m_rowHeightsUsed)
        return;
    for (int r = 0, n = m_model->rowCount(); r < n; ++r)
        applyRow(r);
}

// The current cell and the selection are shown once control returns to the event loop, so a
// fill that moves the current cell from cell to cell does not redraw it each time.
void FlexGrid::scheduleSelection()
{
    if (!m_model->isLive() || m_selectionQueued)
        return;
    m_selectionQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_selectionQueued = false;
            applySelection();
        },
        Qt::QueuedConnection);
}

// Copies the grid's own numbers into Qt's selection model. A current cell in the fixed area, or
// outside the grid, has no valid index there and is shown as none.
void FlexGrid::applySelection()
{
    if (!m_model->isLive())
        return;
    QItemSelectionModel *sm = selectionModel();
    // Changing Qt's current cell can make the view call scrollTo; this holds it back, so that
    // setting the current cell from code does not scroll the grid.
    const QScopedValueRollback<bool> noScroll(m_suppressScroll, true);
    const int rows = m_model->rowCount();
    const int cols = m_model->columnCount();
    const int fr = FixedRows();
    const int fc = FixedCols();
    QModelIndex current;
    if (m_row >= fr && m_col >= fc && m_row < rows && m_col < cols)
        current = m_model->index(m_row, m_col);
    sm->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    // Cuts the highlight down to the scrollable cells: with one fixed row, a selection from row 0
    // to row 3 is shown from row 1 to row 3. If nothing remains, the start lies past the end and
    // the highlight is cleared.
    const int r0 = std::max(std::min(m_row, m_rowSel), fr);
    const int r1 = std::min(std::max(m_row, m_rowSel), rows - 1);
    const int c0 = std::max(std::min(m_col, m_colSel), fc);
    const int c1 = std::min(std::max(m_col, m_colSel), cols - 1);
    // A selection of the current cell alone is shown by the focus frame, not highlighted.
    const bool single = r0 == r1 && c0 == c1 && current.isValid() && current.row() == r0
        && current.column() == c0;
    if (r0 <= r1 && c0 <= c1 && !single)
        sm->select(QItemSelection(m_model->index(r0, c0), m_model->index(r1, c1)),
                   QItemSelectionModel::ClearAndSelect);
    else
        sm->clearSelection();
}

// Brings the views up to date in dependent steps: the model is published first so that they know
// the rows and columns, then come sizes, spans and selection. Scroll positions asked for while
// redraw was off come last, because they need the scroll ranges that follow from the sizes.
void FlexGrid::fullSync()
{
    m_model->publish();
    applyAllColumns();
    applyAllRows();
    if (m_spansDirty || m_hasSpans || m_mergeMode != MergeNever)
        applySpans();
    applySelection();
    updateGeometries();
    if (m_pendingLeftCol >= 0) {
        // The request is cleared before it is used, and dropped if the column has been removed
        // since, as setLeftCol would otherwise raise an error.
        const int c = std::exchange(m_pendingLeftCol, -1);
        if (c < Cols())
            setLeftCol(c);
    }
    if (m_pendingTopRow >= 0) {
        const int r = std::exchange(m_pendingTopRow, -1);
        if (r < Rows())
            setTopRow(r);
    }
}

void FlexGrid::updateDefaultSizes()
{
    const int rowPx = fontMetrics().height() + 4;
    for (QTableView *v : views()) {
        // The minimum of one pixel lets narrow columns and low rows take the exact size asked for.
        v->horizontalHeader()->setMinimumSectionSize(1);
        v->horizontalHeader()->setDefaultSectionSize(DefaultColumnPixels);
        v->verticalHeader()->setMinimumSectionSize(1);
        v->verticalHeader()->setDefaultSectionSize(rowPx);
    }
    if (m_model->isLive()) {
        applyAllColumns();
        applyAllRows();
        layoutOverlays();
    }
}

// Places the overlays over the viewport: with fixed cells 50 wide and 20 high in a viewport of 400
// by 300, the top one is 400 by 20, the left one 50 by 300 and the corner 50 by 20. The corner is
// raised last because the other two both cover that spot, each scrolled in one direction.
void FlexGrid::layoutOverlays()
{
    if (!m_corner)
        return;   // still being built
    const QRect vp = viewport()->geometry();
    const int fh = std::min(fixedHeightPixels(), vp.height());
    const int fw = std::min(fixedWidthPixels(), vp.width());
    m_top->setGeometry(vp.x(), vp.y(), vp.width(), fh);
    m_left->setGeometry(vp.x(), vp.y(), fw, vp.height());
    m_corner->setGeometry(vp.x(), vp.y(), fw, fh);
    m_top->setVisible(fh > 0);
    m_left->setVisible(fw > 0);
    m_corner->setVisible(fh > 0 && fw > 0);
    m_top->raise();
    m_left->raise();
    m_corner->raise();
    m_top->follow();
    m_left->follow();
}

void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    layoutOverlays();
}

void FlexGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    layoutOverlays();
}

void FlexGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    layoutOverlays();
}

void FlexGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        setStyleFonts();
        updateDefaultSizes();
    } else if (event->type() == QEvent::PaletteChange) {
        m_model->fixedBack = palette().color(QPalette::Button);
    }
}

// ---- scrolling -----------------------------------------------------------------------------

int FlexGrid::LeftCol() const
{
    // Asks the header for the column at the first pixel right of the fixed ones. It may be partly
    // scrolled out, and where no column is found the first scrollable one is given.
    const int c = horizontalHeader()->logicalIndexAt(fixedWidthPixels());
    return c < 0 ? FixedCols() : std::max(c, FixedCols());
}

// With redraw off the request waits for fullSync, and a later one replaces it. Otherwise the base
// class first renews the scroll ranges, without laying out the overlays, so that the bar does not
// clamp to an old range.
void FlexGrid::setLeftCol(int col)
{
    checkCol(col);
    if (!m_model->isLive()) {
        m_pendingLeftCol = col;
        return;
    }
    QTableView::updateGeometries();
    // Header positions include the fixed columns, so their width is taken off. With a fixed column
    // of 50 and others of 60 pixels, column 3 lies at 170; scrolling to 120 brings it to 50, right
    // beside the fixed one. Near the end the scroll bar's maximum may stop it short.
    const int target = horizontalHeader()->sectionPosition(std::max(col, FixedCols()));
    horizontalScrollBar()->setValue(std::max(0, target - fixedWidthPixels()));
}

int FlexGrid::TopRow() const
{
    const int r = verticalHeader()->logicalIndexAt(fixedHeightPixels());
    return r < 0 ? FixedRows() : std::max(r, FixedRows());
}

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    if (!m_model->isLive()) {
        m_pendingTopRow = row;
        return;
    }
    QTableView::updateGeometries();
    const int target = verticalHeader()->sectionPosition(std::max(row, FixedRows()));
    verticalScrollBar()->setValue(std::max(0, target - fixedHeightPixels()));
}

// Scrolling goes by pixels, but Scroll is raised just when the first column or row in sight
// changes.
void FlexGrid::onScrolled()
{
    const int left = LeftCol();
    const int top = TopRow();
    if (left == m_lastLeftCol && top == m_lastTopRow)
        return;
    m_lastLeftCol = left;
    m_lastTopRow = top;
    emit Scroll();
}

// Scrolls by the least amount that shows the cell; fixed cells need none. With 20 pixels of fixed
// rows in a viewport 200 high, a row of 30 at 190 scrolls by 20. A row of 300 at 100 overflows by
// 200 but scrolls by 80, since going further would push its top under the fixed rows. Columns
// follow the same rule.
void FlexGrid::ensureCellVisible(int row, int col)
{
    if (!m_model->isLive())
        return;
    const QRect vp = viewport()->rect();
    if (row >= FixedRows() && row < m_model->rowCount()) {
        const int fh = fixedHeightPixels();
        const int y = verticalHeader()->sectionViewportPosition(row);
        const int h = rowPixels(row);
        QScrollBar *sb = verticalScrollBar();
        if (y < fh)
            sb->setValue(sb->value() - (fh - y));
        else if (y + h > vp.height())
            sb->setValue(sb->value() + std::min(y + h - vp.height(), y - fh));
    }
    if (col >= FixedCols() && col < m_model->columnCount()) {
        const int fw = fixedWidthPixels();
        const int x = horizontalHeader()->sectionViewportPosition(col);
        const int w = colPixels(col);
        QScrollBar *sb = horizontalScrollBar();
        if (x < fw)
            sb->setValue(sb->value() - (fw - x));
        else if (x + w > vp.width())
            sb->setValue(sb->value() + std::min(x + w - vp.width(), x - fw));
    }
}

// Replaces the view's own scrolling, which knows nothing of the overlays and could leave a cell
// behind them. The hint is not used.
void FlexGrid::scrollTo(const QModelIndex &index, ScrollHint)
{
    if (m_suppressScroll || !index.isValid())
        return;
    ensureCellVisible(index.row(), index.column());
}

QModelIndex FlexGrid::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    // Keys are handled in keyPressEvent; the view only asks this when it takes the focus.
    if (m_row >= FixedRows() && m_col >= FixedCols() && m_row < m_model->rowCount()
        && m_col < m_model->columnCount())
        return m_model->index(m_row, m_col);
    return {};
}

// ---- mouse and keys ------------------------------------------------------------------------

int FlexGrid::rowAtY(int y) const
{
    if (y < 0)
        return -1;
    // Fixed rows are looked up by adding their heights from the top, as the overlays show them
    // there whatever the scroll position; below them the header answers, with -1 past the last
    // row.
    const int fixed = std::min(FixedRows(), m_model->rowCount());
    int acc = 0;
    for (int r = 0; r < fixed; ++r) {
        acc += rowPixels(r);
        if (y < acc)
            return r;
    }
    if (y < acc)
        return -1;
    return verticalHeader()->logicalIndexAt(y);
}

int FlexGrid::colAtX(int x) const
{
    if (x < 0)
        return -1;
    const int fixed = std::min(FixedCols(), m_model->columnCount());
    int acc = 0;
    for (int c = 0; c < fixed; ++c) {
        acc += colPixels(c);
        if (x < acc)
            return c;
    }
    return horizontalHeader()->logicalIndexAt(x);
}

void FlexGrid::trackMouse(const QPoint &pos)
{
    m_mouseRow = rowAtY(pos.y());
    m_mouseCol = colAtX(pos.x());
    // Both become -1 when either misses, so the handlers need to test just the row.
    if (m_mouseRow < 0 || m_mouseCol < 0)
        m_mouseRow = m_mouseCol = -1;
}

// The base class is not called: the grid sets its own selection and Qt's follows later. A plain
// click moves the current cell, Shift keeps it and moves the selection's far end, and a click on
// the fixed corner selects nothing. Dragging starts from scrollable cells alone.
void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    trackMouse(event->position().toPoint());
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || m_mouseRow < 0)
        return;
    const int r = m_mouseRow;
    const int c = m_mouseCol;
    const int fr = FixedRows();
    const int fc = FixedCols();
    if (r >= fr && c >= fc) {
        if (event->modifiers() & Qt::ShiftModifier)
            setSelection(m_row, m_col, r, c);
        else
            setCurrent(r, c);
        m_dragging = true;
    } else if (r < fr && c >= fc && Rows() > fr) {
        setSelection(fr, c, Rows() - 1, c);     // a column title selects its column
    } else if (c < fc && r >= fr && Cols() > fc) {
        setSelection(r, fc, r, Cols() - 1);     // a row title selects its row
    }
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    trackMouse(event->position().toPoint());
    if (!m_dragging || !(event->buttons() & Qt::LeftButton) || m_mouseRow < 0)
        return;
    // A drag over the titles counts as the first scrollable row or column, so the selection can
    // reach the edge but does not enter the fixed cells.
    const int r = std::max(m_mouseRow, FixedRows());
    const int c = std::max(m_mouseCol, FixedCols());
    if (r < Rows() && c < Cols()) {
        setSelection(m_row, m_col, r, c);
        ensureCellVisible(r, c);
    }
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    trackMouse(event->position().toPoint());
    m_dragging = false;
    // Raised for each release of the left button, also where no cell lies under the mouse; the
    // mouse row and column are then -1.
    if (event->button() == Qt::LeftButton)
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click selects like the first, so the cell double-clicked is
    // the current one when DblClick is raised.
    mousePressEvent(event);
    // Raised at the second press, so one double click gives Click, DblClick and, at the final
    // release, Click again.
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    // Goes out for each key before the grid acts on it. The counts are read afterwards, because a
    // handler may have changed the grid.
    emit KeyDown(event->key(), event->modifiers());
    const int fr = FixedRows();
    const int fc = FixedCols();
    const int rows = Rows();
    const int cols = Cols();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
        break;
    default:
        event->ignore();   // left to the window (Enter reaches its default button)
        return;
    }
    if (rows <= fr || cols <= fc)
        return;
    // Rows and columns of zero size are stepped over, so the current cell does not vanish into a
    // hidden one.
    auto rowShown = [&](int r) { return rowPixels(r) > 0; };
    auto colShown = [&](int c) { return colPixels(c) > 0; };
    // Steps `count` shown rows (columns) from `from` towards `dir`, stopping at the last one.
    auto stepRow = [&](int from, int dir, int count) {
        int r = from;
        for (int i = from + dir; i >= fr && i < rows && count > 0; i += dir)
            if (rowShown(i)) {
                r = i;
                --count;
            }
        return r;
    };
    auto stepCol = [&](int from, int dir, int count) {
        int c = from;
        for (int i = from + dir; i >= fc && i < cols && count > 0; i += dir)
            if (colShown(i)) {
                c = i;
                --count;
            }
        return c;
    };
    // Shift moves the far end of the selection and leaves the current cell in place; without it
    // the current cell itself moves. A start in the fixed area is first brought to the edge of the
    // scrollable one.
    int r = std::clamp(shift ? m_rowSel : m_row, fr, rows - 1);
    int c = std::clamp(shift ? m_colSel : m_col, fc, cols - 1);
    // A page is the number of default-height rows that fit below the fixed ones, and at least one:
    // 300 pixels less 20 fixed, at 20 a row, makes 14.
    const int page = std::max(1, (viewport()->height() - fixedHeightPixels()) / defaultRowPixels());
    switch (event->key()) {
    case Qt::Key_Up: r = stepRow(r, -1, 1); break;
    case Qt::Key_Down: r = stepRow(r, 1, 1); break;
    case Qt::Key_Left: c = stepCol(c, -1, 1); break;
    case Qt::Key_Right: c = stepCol(c, 1, 1); break;
    case Qt::Key_PageUp: r = stepRow(r, -1, page); break;
    case Qt::Key_PageDown: r = stepRow(r, 1, page); break;
    case Qt::Key_Home:
        // Starts one past the last column and steps back as far as it can, which ends at the first
        // shown column. End does the reverse, starting just before the first scrollable column.
        c = stepCol(cols, -1, cols);
        if (ctrl)
            r = stepRow(rows, -1, rows);
        break;
    case Qt::Key_End:
        c = stepCol(fc - 1, 1, cols);
        if (ctrl)
            r = stepRow(fr - 1, 1, rows);
        break;
    }
    // If all columns or rows are hidden, Home and End return their starting point outside the
    // grid; this brings it back into range, since setSelection does not check.
    r = std::clamp(r, fr, rows - 1);
    c = std::clamp(c, fc, cols - 1);
    if (shift)
        setSelection(m_row, m_col, r, c);
    else
        setCurrent(r, c);
    ensureCellVisible(r, c);
    event->accept();
}

} // namespace platform
