#include "services/GridFill.h"

#include "platform/FlexGrid.h"
#include "platform/Workstation.h"
#include "services/RowModel.h"
#include "services/TextBlocks.h"

#include <QFontMetricsF>
#include <QVarLengthArray>

#include <cmath>

namespace services {

using platform::FlexGrid;

namespace {
// Room for kerning and the final rounding between the sum of the exact advances and the measured
// width (the advances are summed unrounded, so the error does not grow with the length).
constexpr int MarginPixels = 2;
constexpr int Units = 64;   // advances in 1/64 pixel
constexpr qsizetype MaxShapes = 100000;   // shapes kept per font (free texts are shapes too)

// A character as a shape holds it: a digit as "0".
constexpr char16_t shapeChar(char16_t u)
{
    return (u >= u'0' && u <= u'9') ? u'0' : u;
}

// The text with every digit read as "0" (codes, numbers, dates and times of one shape share a
// width); empty for a text beyond Latin-1.
QString shapeOf(QStringView value)
{
    QString shape(value.size(), Qt::Uninitialized);
    QChar *out = shape.data();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        if (u > 0xff)
            return QString();
        out[i] = QChar(shapeChar(u));
    }
    return shape;
}

// Whether the text has the shape given (one made by shapeOf(); an empty shape is none).
bool hasShape(QStringView value, const QString &shape)
{
    if (value.size() != shape.size() || shape.isEmpty())
        return false;
    const QChar *s = shape.constData();
    for (qsizetype i = 0; i < value.size(); ++i)
        if (s[i].unicode() != shapeChar(value[i].unicode()))
            return false;
    return true;
}
}

// What a font gives every fitter: the exact advances and the widths of the shapes measured so
// far (the same font's fills measure each shape once, whatever window they fill).
struct CellFitter::Metrics
{
    std::array<int, 256> advance{};   // 1/64 pixels, for the Latin-1 characters
    int maxAdvance = 0;
    int numberAdvance = 0;            // the widest of the characters of a grouped number
    int blanks = 0;                   // 1/64 pixels of the two blanks
    bool tabularDigits = false;
    QHash<QString, int> shapeWidths;  // twips by shape
};

CellFitter::Metrics &CellFitter::metricsOf(const QFont &font)
{
    static QHash<QString, std::shared_ptr<Metrics>> cache;
    const QString key = font.key();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return **it;
    auto m = std::make_shared<Metrics>();
    const QFontMetricsF exact(font);
    const QFontMetrics fm(font);
    auto widthOf = [&fm](const QString &value) {
        return FlexGrid::pixelsToTwips(fm.horizontalAdvance(QLatin1Char(' ') + value + QLatin1Char(' ')));
    };
    for (int c = 0; c < 256; ++c) {
        m->advance[size_t(c)] = int(std::ceil(exact.horizontalAdvance(QChar(c)) * Units));
        m->maxAdvance = std::max(m->maxAdvance, m->advance[size_t(c)]);
    }
    m->maxAdvance = std::max(m->maxAdvance, int(std::ceil(exact.maxWidth() * Units)));
    m->blanks = 2 * m->advance[' '];
    using namespace platform::workstation;
    static_assert(DecimalMark < 256 && ThousandsSeparator < 256);
    for (const char16_t c : {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u'-', DecimalMark, ThousandsSeparator})
        m->numberAdvance = std::max(m->numberAdvance, m->advance[c]);
    // Shapes stand for their texts only when no digit is wider than another and digits kern
    // alike with what stands beside them.
    m->tabularDigits = true;
    for (char16_t d = u'1'; d <= u'9'; ++d)
        m->tabularDigits = m->tabularDigits && m->advance[d] == m->advance['0'];
    for (const char *sample : {"1.234.567,89", "-11/17:47", "(98,76)%", "+4.1-7,1 9", "EM000863", "L26-1207 7A1",
                               "T1 V7 Y4 W9 F3 P2 r1 f7 j4 '9 \"1 91 17 77 44"}) {
        const QString text = QString::fromLatin1(sample);
        m->tabularDigits = m->tabularDigits && widthOf(text) == widthOf(shapeOf(text));
    }
    cache.insert(key, m);
    return *m;
}

CellFitter::CellFitter(FlexGrid *grid, const QFont &font) : m_grid(grid), m_fm(font), m_metrics(metricsOf(font))
{
}

int CellFitter::measure(QStringView value)
{
    if (!m_metrics.tabularDigits)
        return widthOf(value.toString());
    const QString shape = shapeOf(value);
    if (shape.isEmpty())
        return widthOf(value.toString());
    QHash<QString, int> &known = m_metrics.shapeWidths;
    auto it = known.constFind(shape);
    if (it == known.constEnd()) {
        if (known.size() >= MaxShapes)
            known.clear();
        it = known.insert(shape, widthOf(shape));
    }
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

void CellFitter::place(int row, int col, int alignment, QStringView value)
{
    widen(col, value);
    m_grid->setCellAlignmentAt(row, col, alignment);
}

void CellFitter::ColumnFit::see(int twips, const Metrics &m)
{
    // The widest whole number of pixels the rule's bound may reach without passing the width.
    int pixels = twips / FlexGrid::pixelsToTwips(1) + 1;
    while (pixels > 0 && FlexGrid::pixelsToTwips(pixels) > twips)
        --pixels;
    width = twips;
    room = qint64(std::max(0, pixels - MarginPixels)) * Units;
    safeLength = room >= m.blanks && m.maxAdvance > 0 ? (room - m.blanks) / m.maxAdvance : -1;
    safeNumberLength = room >= m.blanks && m.numberAdvance > 0 ? (room - m.blanks) / m.numberAdvance : -1;
    last.forget();
    kept.forget();
    keptTrimmed.forget();
    fitShape.clear();
}

void CellFitter::readWidth(int col, ColumnFit &f)
{
    const int current = m_grid->ColWidth(col);
    if (current != f.width)
        f.see(current, m_metrics);
    f.widthsSeen = m_grid->widthChanges();
}

void CellFitter::widen(int col, ColumnFit &f, QStringView value)
{
    if (value.size() <= f.safeLength)
        return;
    qint64 sum = m_metrics.blanks;
    for (const QChar ch : value) {
        const char16_t u = ch.unicode();
        sum += u < 256 ? m_metrics.advance[u] : m_metrics.maxAdvance;
    }
    if (sum <= f.room)
        return;
    // Near the edge: a text measures as its shape does (see measure()).
    if (m_metrics.tabularDigits && hasShape(value, f.fitShape))
        return;
    const int width = measure(value);
    if (width > f.width) {
        m_grid->setColWidth(col, width);
        f.see(m_grid->ColWidth(col), m_metrics);
    } else if (m_metrics.tabularDigits) {
        f.fitShape = shapeOf(value);
    }
}

void CellFitter::widen(int col, QStringView value)
{
    widen(col, column(col), value);
}

void CellFitter::widen(int col, const QString &value)
{
    ColumnFit &f = column(col);
    if (f.known(value))
        return;
    widen(col, f, QStringView(value));
    f.last.remember(value);
    f.held = value;   // its data stays its own while remembered
}

void CellFitter::widenKeptTrimmed(int col, const QString &value)
{
    ColumnFit &f = column(col);
    if (f.keptTrimmed.has(value))
        return;
    widen(col, f, QStringView(value).left(trimmedLength(value)));
    f.keptTrimmed.remember(value);
}

void CellFitter::widenFollowed(int col, QStringView value, int count, QChar fill)
{
    // The text followed by its fill, written apart for the measure.
    QVarLengthArray<QChar, 64> wide(value.size() + count);
    std::copy(value.begin(), value.end(), wide.begin());
    std::fill(wide.begin() + value.size(), wide.end(), fill);
    widen(col, QStringView(wide.constData(), wide.size()));
}

void CellFitter::widenLongNumber(int col, const QString &value, int nines)
{
    if (nines > 0)
        widenFollowed(col, value, nines, QLatin1Char('9'));
    else
        widen(col, QStringView(value));
}

} // namespace services
