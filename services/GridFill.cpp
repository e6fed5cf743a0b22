#include "services/GridFill.h"

#include "platform/FlexGrid.h"

namespace services {

using platform::FlexGrid;

namespace {
// Room for kerning and rounding between the sum of the advances and the measured width.
constexpr int MarginPixels = 3;

// The characters of numbers, dates and times as the windows write them.
bool numberCharacter(char16_t u)
{
    return (u >= u'0' && u <= u'9') || u == u'.' || u == u',' || u == u'-' || u == u'/' || u == u':' || u == u'('
        || u == u')' || u == u'%' || u == u'+' || u == u' ';
}

// The text with every digit read as "0"; empty when it holds anything but number characters.
QString shapeOf(const QString &value)
{
    QString shape(value.size(), Qt::Uninitialized);
    QChar *out = shape.data();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        if (!numberCharacter(u))
            return QString();
        out[i] = (u >= u'0' && u <= u'9') ? QChar(u'0') : QChar(u);
    }
    return shape;
}
}

CellFitter::CellFitter(FlexGrid *grid, const QFont &font) : m_grid(grid), m_fm(font)
{
    for (int c = 0; c < 256; ++c) {
        m_advance[size_t(c)] = m_fm.horizontalAdvance(QChar(c));
        m_maxAdvance = std::max(m_maxAdvance, m_advance[size_t(c)]);
    }
    m_maxAdvance = std::max(m_maxAdvance, m_fm.maxWidth());
    m_blanks = 2 * m_advance[' '];
    // Shapes stand for their texts only when no digit is wider than another and no pair of
    // characters kerns differently with other digits.
    m_tabularDigits = true;
    for (char16_t d = u'1'; d <= u'9'; ++d)
        m_tabularDigits = m_tabularDigits && m_advance[d] == m_advance['0'];
    for (const char *sample : {"1.234.567,89", "-11/17:47", "(98,76)%", "+4.1-7,1 9"}) {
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
    const int current = m_grid->ColWidth(col);
    int bound = m_blanks + MarginPixels;
    for (const QChar ch : value) {
        const char16_t u = ch.unicode();
        bound += u < 256 ? m_advance[u] : m_maxAdvance;
    }
    if (FlexGrid::pixelsToTwips(bound) > current) {
        const int width = measure(value);
        if (width > current)
            m_grid->setColWidth(col, width);
    }
    m_grid->setCol(col);
    m_grid->setRow(row);
    m_grid->setCellAlignment(alignment);
}

} // namespace services
