#include "services/GridFill.h"

#include "platform/FlexGrid.h"

namespace services {

using platform::FlexGrid;

namespace {
// Room for kerning and rounding between the sum of the advances and the measured width.
constexpr int MarginPixels = 3;
}

CellFitter::CellFitter(FlexGrid *grid, const QFont &font) : m_grid(grid), m_fm(font)
{
    for (int c = 0; c < 256; ++c) {
        m_advance[size_t(c)] = m_fm.horizontalAdvance(QChar(c));
        m_maxAdvance = std::max(m_maxAdvance, m_advance[size_t(c)]);
    }
    m_maxAdvance = std::max(m_maxAdvance, m_fm.maxWidth());
    m_blanks = 2 * m_advance[' '];
}

int CellFitter::widthOf(const QString &value) const
{
    return FlexGrid::pixelsToTwips(m_fm.horizontalAdvance(QLatin1Char(' ') + value + QLatin1Char(' ')));
}

void CellFitter::fit(int row, int col, int alignment, const QString &value)
{
    const int current = m_grid->ColWidth(col);
    int bound = m_blanks + MarginPixels;
    for (const QChar ch : value) {
        const char16_t u = ch.unicode();
        bound += u < 256 ? m_advance[u] : m_maxAdvance;
    }
    if (FlexGrid::pixelsToTwips(bound) > current) {
        const int width = widthOf(value);
        if (width > current)
            m_grid->setColWidth(col, width);
    }
    m_grid->setCol(col);
    m_grid->setRow(row);
    m_grid->setCellAlignment(alignment);
}

} // namespace services
