#include "services/GridFill.h"

#include "platform/FlexGrid.h"

#include <QFontMetricsF>

#include <cmath>

namespace services {

using platform::FlexGrid;

namespace {
// Room for kerning and the final rounding between the sum of the exact advances and the measured
// width (the advances are summed unrounded, so the error does not grow with the length).
constexpr int MarginPixels = 2;
constexpr int Units = 64;   // advances in 1/64 pixel

// The text with every digit read as "0" (codes, numbers, dates and times of one shape share a
// width); empty for a text beyond Latin-1.
QString shapeOf(const QString &value)
{
    QString shape(value.size(), Qt::Uninitialized);
    QChar *out = shape.data();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        if (u > 0xff)
            return QString();
        out[i] = (u >= u'0' && u <= u'9') ? QChar(u'0') : QChar(u);
    }
    return shape;
}
}

CellFitter::CellFitter(FlexGrid *grid, const QFont &font) : m_grid(grid), m_fm(font)
{
    const QFontMetricsF exact(font);
    for (int c = 0; c < 256; ++c) {
        m_advance[size_t(c)] = int(std::ceil(exact.horizontalAdvance(QChar(c)) * Units));
        m_maxAdvance = std::max(m_maxAdvance, m_advance[size_t(c)]);
    }
    m_maxAdvance = std::max(m_maxAdvance, int(std::ceil(exact.maxWidth() * Units)));
    m_blanks = 2 * m_advance[' '];
    // Shapes stand for their texts only when no digit is wider than another and digits kern
    // alike with what stands beside them.
    m_tabularDigits = true;
    for (char16_t d = u'1'; d <= u'9'; ++d)
        m_tabularDigits = m_tabularDigits && m_advance[d] == m_advance['0'];
    for (const char *sample : {"1.234.567,89", "-11/17:47", "(98,76)%", "+4.1-7,1 9", "EM000863", "L26-1207 7A1",
                               "T1 V7 Y4 W9 F3 P2 r1 f7 j4 '9 \"1 91 17 77 44"}) {
        const QString text = QString::fromLatin1(sample);
        m_tabularDigits = m_tabularDigits && widthOf(text) == widthOf(shapeOf(text));
    }
}

int CellFitter::measure(const QString &value)
{
    if (!m_tabularDigits)
        return widthOf(value);
    const QString shape = shapeOf(value);
    if (shape.isEmpty())
        return widthOf(value);
    auto it = m_shapeWidths.constFind(shape);
    if (it == m_shapeWidths.constEnd())
        it = m_shapeWidths.insert(shape, widthOf(shape));
    return *it;
}

int CellFitter::widthOf(const QString &value) const
{
    return FlexGrid::pixelsToTwips(m_fm.horizontalAdvance(QLatin1Char(' ') + value + QLatin1Char(' ')));
}

void CellFitter::fit(int row, int col, int alignment, const QString &value)
{
    widen(col, value);
    m_grid->setCol(col);
    m_grid->setRow(row);
    m_grid->setCellAlignment(alignment);
}

void CellFitter::place(int row, int col, int alignment, const QString &value)
{
    widen(col, value);
    m_grid->setCellAlignmentAt(row, col, alignment);
}

void CellFitter::widen(int col, const QString &value)
{
    const int current = m_grid->ColWidth(col);
    qint64 sum = m_blanks;
    for (const QChar ch : value) {
        const char16_t u = ch.unicode();
        sum += u < 256 ? m_advance[u] : m_maxAdvance;
    }
    const int bound = int((sum + Units - 1) / Units) + MarginPixels;
    if (FlexGrid::pixelsToTwips(bound) > current) {
        const int width = measure(value);
        if (width > current)
            m_grid->setColWidth(col, width);
    }
}

} // namespace services
