#pragma once

#include "platform/FlexGrid.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

namespace services {

// The fit of cells while a grid is filled (the rule of ModAjuG::FitCellIn: the column widens to
// the value's width with one blank before and after it, measured in the window's font, and never
// shrinks; the cell becomes the current cell and takes the alignment), made for fills of many
// rows: the grid and the font metrics are taken once, and a value that clearly fits its column
// (by a bound from the exact advances of its characters) is not measured again. Texts that
// differ only in their digits (codes, numbers, dates, times) share their width: when the
// font's digits all advance and kern alike, a text is measured once per shape (digits as "0").
class CellFitter
{
public:
    CellFitter(platform::FlexGrid *grid, const QFont &font);

    void fit(int row, int col, int alignment, const QString &value);
    // The same fit, the current cell left where it is (the cell only takes the alignment).
    void place(int row, int col, int alignment, QStringView value);
    // Only the widening of the column, the alignment left to the caller.
    void widen(int col, QStringView value);
    // The same for a whole text: a text that shares its data with the last one widened for in
    // the column (a value repeated down a column) is not looked at again.
    void widen(int col, const QString &value);
    // The same for a text that stays alive and unchanged as long as this fitter (the cells of a
    // fill): the texts widened for are remembered without a reference of their own, so that
    // texts that come back down the column in turn (the descriptions of a few items) are
    // looked at once per width.
    void widenKept(int col, const QString &value);
    // The same for such a text fitted on itself without its trailing blanks.
    void widenKeptTrimmed(int col, const QString &value);
    // The same for a text followed by `count` times `fill` (the nines of a wide number, the
    // blanks after a heading).
    void widenFollowed(int col, QStringView value, int count, QChar fill);
    // The same for a number in a grouped pattern ("##,###,##0.00" and the like: digits, the
    // workstation's marks and a sign) followed by `nines` nines: one short enough to fit
    // whatever its digits is not looked at.
    void widenNumber(int col, const QString &value, int nines);
    // The width in twips that the rule gives a value (one blank before and after it).
    int widthOf(const QString &value) const;

private:
    struct Metrics;
    static Metrics &metricsOf(const QFont &font);
    int measure(QStringView value);
    // What the fitter knows of a column at its width as last seen.
    // A text widened for, by its characters and length (not kept alive by this).
    struct Seen
    {
        const QChar *data = nullptr;
        qsizetype size = -1;
        bool is(const QString &value) const { return value.constData() == data && value.size() == size; }
        void remember(const QString &value)
        {
            data = value.constData();
            size = value.size();
        }
        void forget() { *this = Seen(); }
    };
    // Texts that stay alive while the fitter lives (a fill's), widened for at a column's width:
    // a few, each in the entry its address gives (a later one takes it over).
    struct SeenKept
    {
        std::array<Seen, 16> entries;
        Seen &slotOf(const QString &value)
        {
            return entries[(quintptr(value.constData()) * 0x9e3779b97f4a7c15ull) >> 60];
        }
        bool has(const QString &value) { return slotOf(value).is(value); }
        void remember(const QString &value) { slotOf(value).remember(value); }
        void forget() { entries.fill(Seen()); }
    };
    struct ColumnFit
    {
        int width = -1;            // twips
        quint64 widthsSeen = 0;    // the grid's count of width changes when the width was read
        qint64 room = 0;           // the largest sum of advances (1/64 pixel) that needs no widening
        qsizetype safeLength = -1; // texts up to this length fit whatever their characters
        qsizetype safeNumberLength = -1;   // the same for grouped numbers
        // The last text widened for; `held` keeps it alive where its caller does not.
        Seen last;
        QString held;
        // The kept texts widened for, whole and without their trailing blanks.
        SeenKept kept, keptTrimmed;
        // The shape of the last text measured that fits the width (none: empty): texts of that
        // shape fit without a measure.
        QString fitShape;
        // The text fits whatever its characters, or was fitted already at this width.
        bool known(const QString &value) const { return value.size() <= safeLength || last.is(value); }
        void see(int twips, const Metrics &m);
    };
    // The fit of a column, its width read again once the grid's widths changed.
    ColumnFit &column(int col);
    void readWidth(int col, ColumnFit &f);
    void widen(int col, ColumnFit &f, QStringView value);
    // widenNumber for a number too long to fit whatever its digits.
    void widenLongNumber(int col, const QString &value, int nines);

    platform::FlexGrid *m_grid;
    QFontMetrics m_fm;
    Metrics &m_metrics;   // of the font, shared by every fitter of that font
    std::vector<ColumnFit> m_columns;
};

// The cells of a fill pass here one by one: the common case (a text that fits, or one
// fitted before) stays in the caller.
inline CellFitter::ColumnFit &CellFitter::column(int col)
{
    if (size_t(col) >= m_columns.size())
        m_columns.resize(size_t(col) + 1);
    ColumnFit &f = m_columns[size_t(col)];
    if (f.widthsSeen != m_grid->widthChanges())
        readWidth(col, f);
    return f;
}

inline void CellFitter::widenKept(int col, const QString &value)
{
    ColumnFit &f = column(col);
    if (value.size() <= f.safeLength || f.kept.has(value))
        return;
    widen(col, f, QStringView(value));
    f.kept.remember(value);
}

inline void CellFitter::widenNumber(int col, const QString &value, int nines)
{
    if (value.size() + nines > column(col).safeNumberLength)
        widenLongNumber(col, value, nines);
}

} // namespace services
