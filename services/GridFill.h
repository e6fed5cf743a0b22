#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>

namespace platform { class FlexGrid; }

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
    // The width in twips that the rule gives a value (one blank before and after it).
    int widthOf(const QString &value) const;

private:
    struct Metrics;
    static Metrics &metricsOf(const QFont &font);
    int measure(QStringView value);

    platform::FlexGrid *m_grid;
    QFontMetrics m_fm;
    Metrics &m_metrics;   // of the font, shared by every fitter of that font
};

} // namespace services
