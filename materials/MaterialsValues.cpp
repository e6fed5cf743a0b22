#include "materials/MaterialsValues.h"

#include "services/FixedPoint.h"

#include <QApplication>
#include <QPalette>

namespace materials {

void CostTotals::addRecord(QChar sign, const CostFigures &record)
{
    if (sign == QLatin1Char('+'))
        qtyIn += record.qty;
    else if (sign == QLatin1Char('-'))
        qtyOut += record.qty;
    for (int k = 0; k < Values; ++k)
        values[size_t(k)] += record.values[size_t(k)];
    for (int m = 0; m < Currencies; ++m)
        totals[size_t(m)] += record.totals[size_t(m)];
}

void CostTotals::addMovement(const CostTotals &other)
{
    qtyIn += other.qtyIn;
    qtyOut += other.qtyOut;
    for (int k = 0; k < Values; ++k)
        values[size_t(k)] += other.values[size_t(k)];
    for (int m = 0; m < Currencies; ++m)
        totals[size_t(m)] += other.totals[size_t(m)];
}

Currency CostTotals::divisor() const
{
    const Currency n = net();
    return n.isZero() ? Currency::fromInt(1) : n;
}

Currency average(Currency value, Currency divisor)
{
    return services::divide2(value, divisor);
}

QString formatQuantity(Currency value)
{
    return services::formatGrouped(value, 3);
}

QString formatMoney(Currency value)
{
    return services::formatGrouped(value, 2);
}

QString formatCount(int count, bool zeroAsDigit)
{
    if (count == 0 && !zeroAsDigit)
        return QString();
    const QString t = services::formatGrouped(Currency::fromInt(count), 2);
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

void Row::text(int col, const QString &t, const QString &after)
{
    Cell &c = cells[size_t(col)];
    c.text = t;
    c.fit = trimRight(t) + after;
    c.align = AlignLeft;
    c.shaded = true;
}

void Row::number(int col, const QString &formatted, bool wide)
{
    Cell &c = cells[size_t(col)];
    c.text = formatted;
    c.fit = wide ? formatted + QStringLiteral("999") : formatted;
    c.align = AlignRight;
    c.shaded = true;
}

QColor lightGrey()
{
    return QColor(0xC0, 0xC0, 0xC0);
}

QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace materials
