/*
 * Turns amounts, counts and yyyymmdd dates into display strings, and fills the cells of a CellRow
 * with a text, an alignment and the sample its column is fitted on.
 */
#include "services/ResultRows.h"

#include "services/FixedPoint.h"

#include <QApplication>
#include <QPalette>

namespace services {

using platform::Currency;

QString formatQuantity(Currency value)
{
    return formatGrouped(value, 3);
}

QString formatMoney(Currency value)
{
    return formatGrouped(value, 2);
}

QString formatCount(int count, bool zeroAsDigit)
{
    if (count == 0 && !zeroAsDigit)
        return QString();
    // With comma and point as the marks, 1234 becomes "1,234.00"; dropping the last three
    // characters, the decimal mark and two digits, leaves "1,234".
    const QString t = formatGrouped(Currency::fromInt(count), 2);
    return t.left(t.size() - 3);
}

QString showDate(const QString &d)
{
    return d.mid(6, 2) + QLatin1Char('/') + d.mid(4, 2) + QLatin1Char('/') + d.left(4);
}

QString trimRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == text.size() ? text : text.left(n);
}

void CellRow::text(int col, const QString &t, const QString &after)
{
    Cell &c = cells[size_t(col)];
    c.text = t;
    c.fit = trimRight(t) + after;
    c.align = AlignLeft;
    c.shaded = true;
}

void CellRow::number(int col, const QString &formatted, bool wide)
{
    Cell &c = cells[size_t(col)];
    c.text = formatted;
    c.fit = wide ? formatted + QStringLiteral("999") : formatted;
    c.align = AlignRight;
    c.shaded = true;
}

void CellRow::heading(int col, const QString &text, int align)
{
    Cell &c = cells[size_t(col)];
    c.text = text;
    // An empty heading keeps the cell's earlier fit and alignment, so in a fresh row it widens
    // nothing.
    if (!text.isEmpty()) {
        c.fit = text;
        c.align = align;
    }
}

QColor lightGrey()
{
    return QColor(0xC0, 0xC0, 0xC0);
}

QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace services
