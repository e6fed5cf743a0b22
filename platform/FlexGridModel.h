#pragma once

// The cell store of FlexGrid and the table model that shows it. Internal to the grid: windows
// talk to FlexGrid, never to this model.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>

#include "platform/LargeMemory.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// The look of one cell: its alignment and formatting. All zero for a cell never formatted; a
// colour not set is 0, so that cells that look alike compare equal.
struct FlexCellStyle
{
    enum : quint8 { HasFore = 1, HasBack = 2, Bold = 4, Underline = 8 };
    QRgb fore = 0;
    QRgb back = 0;
    quint8 flags = 0;
    quint8 align = 0;                 // alignment code + 1; 0 = never set

    bool operator==(const FlexCellStyle &) const = default;
};

// One grid row. Its cells' looks are one entry of the grid's looks, shared by every row that
// looks the same. The text list may be shorter than the column count: a missing entry is an
// empty cell.
struct FlexRow
{
    QStringList text;                 // the row's own texts
    // Or the texts of a fill, shown where the fill holds them (the grid holds their store): a
    // write to such a row gives it texts of its own first.
    const QString *shown = nullptr;
    qint64 data = 0;                  // RowData: travels with the row through sorts
    int heightTwips = -1;             // -1 = the default height
    quint32 look = 0;                 // into FlexLooks; 0 = no cell formatted
    quint32 shownCount = 0;
};

// A grid's rows: in large memory once they are many.
using FlexRows = std::vector<FlexRow, large::Allocator<FlexRow>>;

// The distinct looks of a grid's rows, each the styles of all its columns, held once however
// many rows share it (a listing has a handful: detail rows, headings, subtotals). Look 0 is
// the plain one.
class FlexLooks
{
public:
    FlexLooks() { clear(); }

    int width() const { return m_width; }
    quint32 count() const { return m_count; }
    const FlexCellStyle *cells(quint32 look) const { return m_cells.data() + size_t(look) * size_t(m_width); }
    // The look with these `width()` cells, added when new.
    quint32 intern(const FlexCellStyle *cells);
    // Only the plain look left (every row's look must be 0 again).
    void clear();
    // The looks `rows` use, at a new width (cells beyond it dropped, new ones plain), renumbered
    // in the rows.
    void rebuild(int width, FlexRows &rows);

private:
    size_t hashOf(const FlexCellStyle *cells) const;
    bool same(const FlexCellStyle *a, quint32 look) const;
    void grow();

    int m_width = 0;
    std::vector<FlexCellStyle> m_cells;   // look k: [k * width, (k + 1) * width)
    std::vector<quint32> m_table;         // open addressing by hash: look + 1, 0 = free
    quint32 m_count = 0;
    quint32 m_last = 0;                   // the last look asked for: the next row often repeats it
};

// A number as the workstation writes it ("-1.234,50": "," decimal mark, "." thousands), kept
// exactly as sign, integer part and the first 18 decimals, so comparisons need no floating point.
struct FlexNumber
{
    int sign = 0;                     // -1, 0, 1
    std::uint64_t whole = 0;          // saturates beyond 19 digits
    std::uint64_t frac = 0;           // decimals scaled to 18 digits

    static bool parse(QStringView text, FlexNumber *out);
    static int compare(const FlexNumber &a, const FlexNumber &b);
};

class FlexGridModel : public QAbstractTableModel
{
public:
    explicit FlexGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The store.
    FlexRows rows;
    int cols = 0;
    int fixedRows = 0;
    int fixedCols = 0;
    std::vector<quint8> colAlign;     // per column, alignment code
    QColor fixedBack;
    QFont boldFont;
    QFont underlineFont;
    QFont boldUnderlineFont;

    const QString &text(int row, int col) const;
    QString &textRef(int row, int col);          // grows the row's text vector
    // The row shows `count` texts held in `store` (no copy made); its own texts go.
    void showTexts(int row, const QString *texts, int count, const std::shared_ptr<const void> &store);
    // The row's texts cleared.
    void clearTexts(FlexRow &row);
    int alignCode(int row, int col) const;       // -1 when never set
    // The look of a cell; null outside the grid.
    const FlexCellStyle *style(int row, int col) const
    {
        if (row < 0 || size_t(row) >= rows.size() || col < 0 || col >= cols)
            return nullptr;
        if (row == m_openRow)
            return &m_open[size_t(col)];
        return m_looks.cells(rows[size_t(row)].look) + col;
    }
    // The look of a cell to change. The row's looks are changed in a copy of their own, which
    // becomes a shared look when another row is changed or the rows move (settleLooks).
    FlexCellStyle &styleRef(int row, int col)
    {
        if (row != m_openRow)
            openRow(row);
        return m_open[size_t(col)];
    }
    void settleLooks();
    // Row `to` takes the look of row `from` (what was changed of its own look is dropped).
    void copyLook(int from, int to);
    // Every cell unformatted.
    void clearLooks();
    quint32 lookCount() const { return m_looks.count(); }

    // Structure changes of the store. While the model is live they are announced to the views
    // at once; otherwise they are collected and announced in one go by publish().
    void setRowCount(int n);
    void insertRow(int at);
    void removeRow(int at);
    void setColCount(int n);

    bool isLive() const { return m_live; }
    void setLive(bool live);
    void publish();
    // Tells the views that cells of the rectangle changed (only while live).
    void cellsChanged(int row0, int col0, int row1, int col1);
    void allChanged();

private:
    void openRow(int row);
    // The rows from `first` on are about to go.
    void rowsGo(size_t first, size_t end);
    void stopShowing(FlexRow &row);

    // The stores of the texts rows show, held while any row shows them.
    std::vector<std::shared_ptr<const void>> m_stores;
    size_t m_showingRows = 0;

    FlexLooks m_looks;
    int m_openRow = -1;                   // the row whose looks are being changed, in m_open
    std::vector<FlexCellStyle> m_open;
    quint32 m_compactAt = 64;             // the count of looks that has the unused ones dropped

    int m_pubRows = 0;   // the counts the views know
    int m_pubCols = 0;
    int m_lowRows = 0;   // rows below this index are unchanged in position since the last publish
    int m_lowCols = 0;
    bool m_live = true;
};

} // namespace platform
