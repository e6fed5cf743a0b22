#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <array>

namespace platform { class FlexGrid; }

namespace services {

// The fit of cells while a grid is filled (the rule of ModAjuG::FitCellIn: the column widens to
// the value's width with one blank before and after it, measured in the window's font, and never
// shrinks; the cell becomes the current cell and takes the alignment), made for fills of many
// rows: the grid and the font metrics are taken once, and a value that clearly fits its column
// (by a bound from the advances of its characters) is not measured again. Numbers, dates and
// times share their widths: when the font's digits all advance alike and measure alike in any
// order, a text of digits and marks is measured once per shape (its digits read as "0").
class CellFitter
{
public:
    CellFitter(platform::FlexGrid *grid, const QFont &font);

    void fit(int row, int col, int alignment, const QString &value);
    // The width in twips that the rule gives a value (one blank before and after it).
    int widthOf(const QString &value) const;

private:
    int measure(const QString &value);

    platform::FlexGrid *m_grid;
    QFontMetrics m_fm;
    std::array<int, 256> m_advance{};   // pixels, for the Latin-1 characters
    int m_maxAdvance = 0;
    int m_blanks = 0;                   // pixels of the two blanks
    bool m_tabularDigits = false;
    QHash<QString, int> m_shapeWidths;  // twips by shape
};

} // namespace services
