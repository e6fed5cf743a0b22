#include "platform/Currency.h"

#include <cmath>

namespace platform {

namespace {
constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

std::int64_t roundRaw(std::int64_t raw, int decimals)
{
    if (decimals >= 4)
        return raw;
    const std::int64_t step = pow10(4 - (decimals < 0 ? 0 : decimals));
    const std::int64_t half = step / 2;
    if (raw >= 0)
        return ((raw + half) / step) * step;
    return -(((-raw + half) / step) * step);
}
} // namespace

Currency Currency::fromDouble(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    // Round through the decimal text of the value, so that 0.005 stored as 0.00499999... still
    // reaches 0.01 as the written figure says.
    Currency c;
    if (parse(QString::number(value, 'f', 6), &c, 4))
        return c.rounded(decimals);
    return fromRaw(std::llround(value * Scale)).rounded(decimals);
}

Currency Currency::fromVariant(const QVariant &value, int decimals)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble(), decimals);
    default: {
        Currency c;
        if (parse(value.toString().trimmed(), &c, 4))
            return c.rounded(decimals);
        return {};
    }
    }
}

bool Currency::parse(const QString &text, Currency *out, int decimals)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool digits = false;
    bool point = false;
    int roundDigit = -1;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit()) {
            digits = true;
            const int d = ch.digitValue();
            if (!point) {
                if (whole > (INT64_MAX / Scale) / 10)
                    return false;
                whole = whole * 10 + d;
            } else if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (roundDigit < 0) {
                roundDigit = d;
            }
        } else if (ch == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    std::int64_t raw = whole * Scale + frac;
    if (roundDigit >= 5)
        ++raw;
    *out = fromRaw(negative ? -raw : raw).rounded(decimals);
    return true;
}

Currency Currency::rounded(int decimals) const
{
    return fromRaw(roundRaw(m_raw, decimals));
}

QString Currency::toString(int decimals) const
{
    if (decimals > 4)
        decimals = 4;
    if (decimals < 0)
        decimals = 0;
    const std::int64_t r = roundRaw(m_raw, decimals);
    const std::int64_t a = r < 0 ? -r : r;
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        const std::int64_t frac = (a % Scale) / pow10(4 - decimals);
        s += QLatin1Char('.') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    }
    return r < 0 ? QLatin1Char('-') + s : s;
}

} // namespace platform
