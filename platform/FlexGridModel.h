#pragma once

// The cell store of FlexGrid and the table model that shows it. Internal to the grid: windows
// talk to FlexGrid, never to this model.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace platform {

// Formatting of one cell beyond its alignment; allocated per row only when a row gets any.
struct FlexCellStyle
{
    enum : quint8 { HasFore = 1, HasBack = 2, Bold = 4, Underline = 8 };
    QRgb fore = 0;
    QRgb back = 0;
    quint8 flags = 0;
};

// One grid row. The vectors are empty until a cell of the row is written, and may be shorter
// than the column count: a missing entry is an empty, unformatted cell.
struct FlexRow
{
    QStringList text;                 // implicitly shared: a row filled whole may share its list
    std::vector<quint8> align;        // alignment code + 1; 0 = never set
    std::vector<FlexCellStyle> style;
    int heightTwips = -1;             // -1 = the default height
    qint64 data = 0;                  // RowData: travels with the row through sorts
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
    std::vector<FlexRow> rows;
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
    int alignCode(int row, int col) const;       // -1 when never set
    const FlexCellStyle *style(int row, int col) const;
    FlexCellStyle &styleRef(int row, int col);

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
    int m_pubRows = 0;   // the counts the views know
    int m_pubCols = 0;
    int m_lowRows = 0;   // rows below this index are unchanged in position since the last publish
    int m_lowCols = 0;
    bool m_live = true;
};

} // namespace platform
