/*
 * Holds the grid's texts and cell looks and serves them to the Qt views, which may know fewer or
 * more rows than the store does. A change to a cell's look gathers in one open row (m_open) and
 * becomes a shared, numbered look in settleLooks(), which has to run before row numbers shift or
 * the width changes. Structure changes either go to the views at once or, while the model is not
 * live, only lower m_lowRows and m_lowCols, from which publish() later announces one removal and
 * one insertion for rows and for columns. Texts shown in place stay valid through m_stores,
 * released when m_showingRows falls to 0. FlexNumber decides which texts count as numbers, which
 * drives the general alignment.
 */
#include "platform/FlexGridModel.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {
// text() returns a reference, so a cell without text needs an object that outlives the call.
const QString kEmpty;
}

// Accepts an optional sign, an integer part either plain ("1234") or grouped by "." in threes
// ("1.234.567"), and optional decimals after ","; blanks around are ignored. Anything else,
// the empty text included, is not a number.
bool FlexNumber::parse(QStringView text, FlexNumber *out)
{
    QStringView s = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = s.size();
    int sign = 1;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        sign = s[i] == u'-' ? -1 : 1;
        ++i;
    }
    std::uint64_t whole = 0;
    bool saturated = false;
    int digits = 0;
    int groupLen = 0;
    bool grouped = false;
    for (; i < n; ++i) {
        const QChar ch = s[i];
        if (ch.isDigit() && ch.unicode() < 128) {
            const unsigned d = ch.unicode() - u'0';
            if (!saturated) {
                // Tests whole * 10 + d > max without overflowing. Once saturated, further digits
                // are still counted and checked for grouping but no longer change the value, so
                // two such integers compare equal.
                if (whole > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
                    whole = std::numeric_limits<std::uint64_t>::max();
                    saturated = true;
                } else {
                    whole = whole * 10 + d;
                }
            }
            ++digits;
            ++groupLen;
        } else if (ch == u'.') {
            // A thousands mark: the group before it holds 1 to 3 digits (3 after the first mark).
            if (groupLen == 0 || groupLen > 3 || (grouped && groupLen != 3))
                return false;
            grouped = true;
            groupLen = 0;
        } else {
            break;
        }
    }
    // The last group is closed by no mark, so it is checked here: "1.234" gives 1234, while "1.5"
    // is not a number.
    if (grouped && groupLen != 3)
        return false;
    std::uint64_t frac = 0;
    int fracDigits = 0;
    if (i < n && s[i] == u',') {
        ++i;
        // "1,5" gives frac = 5 * 10^17 and "1,05" gives 5 * 10^16, so decimals of different length
        // compare directly. After 18 decimals scale is 0 and the rest are accepted but dropped.
        std::uint64_t scale = 100000000000000000ULL; // 10^17: the first decimal's weight
        for (; i < n && s[i].isDigit() && s[i].unicode() < 128; ++i) {
            if (scale > 0) {
                frac += (s[i].unicode() - u'0') * scale;
                scale /= 10;
            }
            ++fracDigits;
        }
        if (fracDigits == 0)
            return false;
    }
    // Refuses leftover characters and a lone sign; ",5" passes with an integer part of 0. Until
    // this point *out is untouched, so a failed parse leaves it as it was.
    if (i != n || digits + fracDigits == 0)
        return false;
    // Zero has sign 0 however it is written, so "-0" and "0" compare equal.
    out->sign = (whole == 0 && frac == 0) ? 0 : sign;
    out->whole = whole;
    out->frac = frac;
    return true;
}

int FlexNumber::compare(const FlexNumber &a, const FlexNumber &b)
{
    if (a.sign != b.sign)
        return a.sign < b.sign ? -1 : 1;
    int c = 0;
    if (a.whole != b.whole)
        c = a.whole < b.whole ? -1 : 1;
    else if (a.frac != b.frac)
        c = a.frac < b.frac ? -1 : 1;
    // With equal signs the magnitudes decide, reversed for negatives: for -2 against -1, c is 1
    // and the result -1.
    return a.sign < 0 ? -c : c;
}

// ---- looks -----------------------------------------------------------------------------------

size_t FlexLooks::hashOf(const FlexCellStyle *cells) const
{
    size_t h = 14695981039346656037ull;
    for (int i = 0; i < m_width; ++i) {
        const FlexCellStyle &c = cells[i];
        h = (h ^ c.fore) * 1099511628211ull;
        h = (h ^ c.back) * 1099511628211ull;
        h = (h ^ (c.flags | unsigned(c.align) << 8)) * 1099511628211ull;
    }
    // Multiplication carries only upwards, so the high bits are folded into the low ones, which
    // are the ones the table mask keeps.
    return h ^ (h >> 29);
}

bool FlexLooks::same(const FlexCellStyle *a, quint32 look) const
{
    return std::equal(a, a + m_width, cells(look));
}

// The cells must not lie inside m_cells, since the insert below may move that storage. A look
// number stays valid until the next clear() or rebuild().
quint32 FlexLooks::intern(const FlexCellStyle *cells)
{
    if (same(cells, m_last))
        return m_last;
    // The table size is a power of two (16, then doubled), so the mask replaces a modulo. The
    // probe ends because at least half of the entries are kept free.
    const size_t mask = m_table.size() - 1;
    for (size_t i = hashOf(cells) & mask;; i = (i + 1) & mask) {
        const quint32 entry = m_table[i];
        if (entry == 0) {
            const quint32 look = m_count++;
            m_cells.insert(m_cells.end(), cells, cells + m_width);
            m_table[i] = look + 1;
            if (size_t(m_count) * 2 > m_table.size())
                grow();
            return m_last = look;
        }
        if (same(cells, entry - 1))
            return m_last = entry - 1;
    }
}

void FlexLooks::grow()
{
    m_table.assign(m_table.size() * 2, 0);
    const size_t mask = m_table.size() - 1;
    // The looks are already distinct, so each one takes the first free entry without comparing
    // cells.
    for (quint32 look = 0; look < m_count; ++look) {
        size_t i = hashOf(this->cells(look)) & mask;
        while (m_table[i] != 0)
            i = (i + 1) & mask;
        m_table[i] = look + 1;
    }
}

void FlexLooks::clear()
{
    m_cells.assign(size_t(m_width), FlexCellStyle{});
    m_table.assign(16, 0);
    // The plain look is entered in the table too, so that interning an unformatted row finds look
    // 0 instead of adding a second plain one.
    m_table[hashOf(m_cells.data()) & 15] = 1;
    m_count = 1;
    m_last = 0;
}

void FlexLooks::rebuild(int width, FlexRows &rows)
{
    const std::vector<FlexCellStyle> old = std::move(m_cells);
    const int oldWidth = m_width;
    const quint32 oldCount = m_count;
    m_width = width;
    clear();
    // With only the plain look there was nothing to renumber: the rows already hold 0.
    if (oldCount == 1)
        return;
    constexpr quint32 unused = std::numeric_limits<quint32>::max();
    // Looks are carried over when the first row using them is met, so unused ones drop out and the
    // cells of a look are copied once, not per row. Looks that differed only in dropped columns
    // become one in intern().
    std::vector<quint32> renumber(oldCount, unused);
    renumber[0] = 0;
    std::vector<FlexCellStyle> look(static_cast<size_t>(width));
    const int kept = std::min(width, oldWidth);
    for (FlexRow &row : rows) {
        quint32 &to = renumber[row.look];
        if (to == unused) {
            const FlexCellStyle *from = old.data() + size_t(row.look) * size_t(oldWidth);
            // Only the first `kept` cells are ever overwritten; the ones after them stay plain for
            // new columns.
            std::copy(from, from + kept, look.begin());
            to = intern(look.data());
        }
        row.look = to;
    }
}

// ---- the model ---------------------------------------------------------------------------------

FlexGridModel::FlexGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
    // The published count, not rows.size(): between a change and its announcement the views must
    // keep seeing the count they were told.
    return parent.isValid() ? 0 : m_pubRows;
}

int FlexGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_pubCols;
}

const QString &FlexGridModel::text(int row, int col) const
{
    // While the model is not live the views may still ask for rows the store has already lost;
    // they get an empty text.
    if (row < 0 || size_t(row) >= rows.size() || col < 0)
        return kEmpty;
    const FlexRow &r = rows[size_t(row)];
    if (r.shown)
        return quint32(col) < r.shownCount ? r.shown[col] : kEmpty;
    return col < r.text.size() ? r.text.at(col) : kEmpty;
}

// The row must exist and col must be below cols, as neither is checked. The reference holds only
// until the row's texts change again.
QString &FlexGridModel::textRef(int row, int col)
{
    FlexRow &r = rows[size_t(row)];
    if (r.shown) {
        // The texts are copied before stopShowing(), which may release the store they live in.
        QStringList own(r.shown, r.shown + r.shownCount);
        stopShowing(r);
        r.text = std::move(own);
    }
    QStringList &t = r.text;
    if (t.size() <= col)
        t.resize(cols);
    // Non-const access detaches a list still shared with the caller that handed it over, so a
    // write here does not reach the caller's copy.
    return t[col];
}

void FlexGridModel::showTexts(int row, const QString *texts, int count, const std::shared_ptr<const void> &store)
{
    FlexRow &r = rows[size_t(row)];
    r.text = QStringList();
    // The count is of rows, not of calls: a row that already shows texts only switches to the new
    // ones.
    if (!r.shown)
        ++m_showingRows;
    r.shown = texts;
    r.shownCount = quint32(std::min(count, cols));
    // Rows filled one after another from the same store add a single entry. A store no row shows
    // any more is still held until the last showing row stops.
    if (m_stores.empty() || m_stores.back() != store)
        m_stores.push_back(store);
}

void FlexGridModel::clearTexts(FlexRow &row)
{
    stopShowing(row);
    row.text.clear();
}

void FlexGridModel::stopShowing(FlexRow &row)
{
    if (!row.shown)
        return;
    row.shown = nullptr;
    row.shownCount = 0;
    if (--m_showingRows == 0)
        m_stores.clear();
}

// Has to run before the rows are destroyed: dropping a FlexRow does not lower m_showingRows, and
// the stores would then never be released.
void FlexGridModel::rowsGo(size_t first, size_t end)
{
    for (size_t i = first; i < end && m_showingRows > 0; ++i)
        stopShowing(rows[i]);
}

int FlexGridModel::alignCode(int row, int col) const
{
    const FlexCellStyle *s = style(row, col);
    return s ? int(s->align) - 1 : -1;
}

void FlexGridModel::openRow(int row)
{
    // Settling comes first because it may renumber the looks, and the row's look is read right
    // after.
    settleLooks();
    const FlexCellStyle *from = m_looks.cells(rows[size_t(row)].look);
    m_open.assign(from, from + m_looks.width());
    m_openRow = row;
}

void FlexGridModel::settleLooks()
{
    if (m_openRow < 0)
        return;
    rows[size_t(m_openRow)].look = m_looks.intern(m_open.data());
    m_openRow = -1;
    // Looks no row uses any more are dropped once they are as many again as when last dropped.
    if (m_looks.count() >= m_compactAt) {
        m_looks.rebuild(cols, rows);
        // Keeps the walk over all rows rare: if 50 looks remain, the next one comes at 100; if 10
        // remain, at 64.
        m_compactAt = std::max<quint32>(64, m_looks.count() * 2);
    }
}

void FlexGridModel::copyLook(int from, int to)
{
    // Changes pending for the target would be replaced anyway, so they are not interned. An open
    // source row is settled below, so its latest changes are copied too.
    if (m_openRow == to && from != to)
        m_openRow = -1;
    settleLooks();
    rows[size_t(to)].look = rows[size_t(from)].look;
}

void FlexGridModel::clearLooks()
{
    // Forgets the open row without interning it; otherwise its old look would come back at the
    // next settle.
    m_openRow = -1;
    for (FlexRow &row : rows)
        row.look = 0;
    m_looks.clear();
    m_compactAt = 64;
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row();
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(r, c);
    case Qt::TextAlignmentRole: {
        int code = alignCode(r, c);
        // The cell's own code wins over the column's, and a column without one counts as general.
        if (code < 0)
            code = size_t(c) < colAlign.size() ? colAlign[size_t(c)] : 9;
        Qt::Alignment h;
        Qt::Alignment v;
        if (code == 9) {
            // General: numbers to the right, texts to the left.
            FlexNumber num;
            h = FlexNumber::parse(text(r, c), &num) ? Qt::AlignRight : Qt::AlignLeft;
            v = Qt::AlignVCenter;
        } else {
            // Codes run in threes: 7 is right by its range, and 7 % 3 = 1 makes it vertically
            // centred.
            h = code < 3 ? Qt::AlignLeft : code < 6 ? Qt::AlignHCenter : Qt::AlignRight;
            v = code % 3 == 0 ? Qt::AlignTop : code % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
        }
        return QVariant::fromValue(h | v);
    }
    case Qt::ForegroundRole:
        // The flag decides, not the value, because 0 can also be a colour that was set.
        if (const FlexCellStyle *s = style(r, c); s && (s->flags & FlexCellStyle::HasFore))
            return QColor::fromRgb(s->fore);
        return {};
    case Qt::BackgroundRole:
        if (const FlexCellStyle *s = style(r, c); s && (s->flags & FlexCellStyle::HasBack))
            return QColor::fromRgb(s->back);
        // Reached only without a colour of the cell's own, so a formatted header cell keeps its
        // colour.
        if (r < fixedRows || c < fixedCols)
            return fixedBack;
        return {};
    case Qt::FontRole:
        if (const FlexCellStyle *s = style(r, c)) {
            const bool bold = s->flags & FlexCellStyle::Bold;
            const bool underline = s->flags & FlexCellStyle::Underline;
            if (bold || underline)
                return bold ? (underline ? boldUnderlineFont : boldFont) : underlineFont;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() < fixedRows || index.column() < fixedCols)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void FlexGridModel::setRowCount(int n)
{
    const int old = int(rows.size());
    if (n == old)
        return;
    // An open row that stays keeps its number and may remain open; one that goes must not be
    // settled into a row that no longer exists.
    if (m_openRow >= n)
        m_openRow = -1;   // its row goes
    if (n < old)
        rowsGo(size_t(n), size_t(old));
    if (!m_live) {
        rows.resize(size_t(n));
        // Growing leaves this as it is, since new rows only follow the old ones.
        m_lowRows = std::min(m_lowRows, n);
    } else if (n < old) {
        beginRemoveRows({}, n, old - 1);
        rows.resize(size_t(n));
        // Set between begin and end, so that views asking for the count when the removal is
        // reported get the new one.
        m_pubRows = n;
        endRemoveRows();
        m_lowRows = m_pubRows;
    } else {
        beginInsertRows({}, old, n - 1);
        rows.resize(size_t(n));
        m_pubRows = n;
        endInsertRows();
        m_lowRows = m_pubRows;
    }
    // Most of the rows gone: the looks only they had go too.
    if (n < old / 2 && m_looks.count() > 1)
        m_looks.rebuild(cols, rows);
}

void FlexGridModel::insertRow(int at)
{
    // The open row is remembered by number, which the insertion may shift.
    settleLooks();
    if (!m_live) {
        rows.insert(rows.begin() + at, FlexRow{});
        // Rows from `at` on have moved, so publish() has to announce them anew.
        m_lowRows = std::min(m_lowRows, at);
        return;
    }
    beginInsertRows({}, at, at);
    rows.insert(rows.begin() + at, FlexRow{});
    m_pubRows = int(rows.size());
    endInsertRows();
    m_lowRows = m_pubRows;
}

void FlexGridModel::removeRow(int at)
{
    settleLooks();
    rowsGo(size_t(at), size_t(at) + 1);
    if (!m_live) {
        rows.erase(rows.begin() + at);
        m_lowRows = std::min(m_lowRows, at);
        return;
    }
    beginRemoveRows({}, at, at);
    rows.erase(rows.begin() + at);
    m_pubRows = int(rows.size());
    endRemoveRows();
    m_lowRows = m_pubRows;
}

void FlexGridModel::setColCount(int n)
{
    const int old = cols;
    if (n == old)
        return;
    // The open copy has the old width and must be interned before the looks change theirs.
    settleLooks();
    auto apply = [&] {
        cols = n;
        colAlign.resize(size_t(n), 9);
        // Cells beyond the new count are gone: growing again gives empty columns.
        if (n < old)
            for (FlexRow &row : rows) {
                if (row.text.size() > n)
                    row.text.resize(n);
                // The shown texts themselves stay untouched; only the number of them the row uses
                // shrinks.
                row.shownCount = std::min(row.shownCount, quint32(n));
            }
        m_looks.rebuild(n, rows);
    };
    if (!m_live) {
        apply();
        m_lowCols = std::min(m_lowCols, n);
        return;
    }
    if (n < old) {
        beginRemoveColumns({}, n, old - 1);
        apply();
        m_pubCols = n;
        endRemoveColumns();
    } else {
        beginInsertColumns({}, old, n - 1);
        apply();
        m_pubCols = n;
        endInsertColumns();
    }
    m_lowCols = m_pubCols;
}

void FlexGridModel::setLive(bool live)
{
    if (live == m_live)
        return;
    // Set before publishing, because allChanged() emits nothing while the model is not live.
    m_live = live;
    if (live)
        publish();
}

void FlexGridModel::publish()
{
    const int nRows = int(rows.size());
    // With 10 published rows, removing row 4 and appending two leaves 11 rows and m_lowRows 4:
    // rows 4 to 9 are announced as removed, then 4 to 10 as inserted.
    if (m_lowRows < m_pubRows) {
        beginRemoveRows({}, m_lowRows, m_pubRows - 1);
        m_pubRows = m_lowRows;
        endRemoveRows();
    }
    if (m_pubRows < nRows) {
        beginInsertRows({}, m_pubRows, nRows - 1);
        m_pubRows = nRows;
        endInsertRows();
    }
    if (m_lowCols < m_pubCols) {
        beginRemoveColumns({}, m_lowCols, m_pubCols - 1);
        m_pubCols = m_lowCols;
        endRemoveColumns();
    }
    if (m_pubCols < cols) {
        beginInsertColumns({}, m_pubCols, cols - 1);
        m_pubCols = cols;
        endInsertColumns();
    }
    m_lowRows = m_pubRows;
    m_lowCols = m_pubCols;
    // Texts and looks written while not live were not recorded cell by cell, so the whole table is
    // reported as changed.
    allChanged();
}

void FlexGridModel::cellsChanged(int row0, int col0, int row1, int col1)
{
    // A rectangle that is empty or ends beyond the published counts is dropped whole, not clipped.
    if (m_live && row0 <= row1 && col0 <= col1 && row1 < m_pubRows && col1 < m_pubCols)
        emit dataChanged(index(row0, col0), index(row1, col1));
}

void FlexGridModel::allChanged()
{
    if (m_live && m_pubRows > 0 && m_pubCols > 0)
        emit dataChanged(index(0, 0), index(m_pubRows - 1, m_pubCols - 1));
}

} // namespace platform
