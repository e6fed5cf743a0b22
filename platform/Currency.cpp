/*
 * Turns numbers, database values and text into amounts held as integers scaled by 10,000, and
 * turns them back into text. Text goes through parseFixedPoint, which keeps four decimals; a
 * coarser rounding is then done by roundRaw, which toString uses too. Unreadable input makes parse
 * return false, while the from... conversions turn it into zero.
 */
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

// Adds half a step to the magnitude and cuts off the rest. With two decimals the step is 100, so
// 12350 becomes 12400 and -12350 becomes -12400; negatives are mirrored because integer division
// truncates toward zero.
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

Currency Currency::fromLargeDouble(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    Currency c;
    // Going through text avoids scaling a huge double into an integer directly; a value too large
    // for 64 bits fails to parse and gives zero.
    if (parse(QString::number(value, 'f', 6), &c, 4))
        return c.rounded(decimals);
    return {};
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

bool parseFixedPoint(const QString &text, int scaleDigits, QChar decimalMark, QChar groupMark,
                     std::int64_t *raw)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    // The 128-bit accumulators let a value pass the 64-bit limit before it is tested, without
    // overflowing.
    const __int128 limit = INT64_MAX;
    __int128 whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    int roundDigit = -1;
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit()) {
            digits = true;
            const int d = ch.digitValue();
            if (!point) {
                whole = whole * 10 + d;
                if (whole > limit)
                    return false;
            } else if (fracDigits < scaleDigits) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (roundDigit < 0) {
                // Only the first digit beyond the scale decides the rounding; later ones are
                // checked but ignored. At scale 4, "1.23456" gives 12345, then 12346.
                roundDigit = d;
            }
        } else if (ch == decimalMark && !point) {
            point = true;
        } else if (!groupMark.isNull() && ch == groupMark && !point) {
            continue;
        } else {
            return false;
        }
    }
    // A lone sign or mark is refused, but ".5" and "5." pass.
    if (!digits)
        return false;
    while (fracDigits < scaleDigits) {
        frac *= 10;
        ++fracDigits;
    }
    __int128 value = whole * pow10(scaleDigits) + frac;
    if (roundDigit >= 5)
        ++value;
    if (value > limit)
        return false;
    *raw = negative ? -std::int64_t(value) : std::int64_t(value);
    return true;
}

bool Currency::parse(const QString &text, Currency *out, int decimals)
{
    std::int64_t raw = 0;
    if (!parseFixedPoint(text, 4, QLatin1Char('.'), QChar(), &raw))
        return false;
    *out = fromRaw(raw).rounded(decimals);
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
    const std::uint64_t a = r < 0 ? 0 - std::uint64_t(r) : std::uint64_t(r);
    char buf[32];
    int p = int(sizeof buf);
    if (decimals > 0) {
        // For 1.05 at two decimals this is 500 / 100 = 5; the fixed digit count below writes the
        // leading zero.
        std::uint64_t frac = (a % std::uint64_t(Scale)) / std::uint64_t(pow10(4 - decimals));
        for (int i = 0; i < decimals; ++i) {
            buf[--p] = char('0' + frac % 10);
            frac /= 10;
        }
        buf[--p] = '.';
    }
    std::uint64_t whole = a / std::uint64_t(Scale);
    do {
        buf[--p] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    // Testing the rounded value keeps -0.001 from printing as "-0.00".
    if (r < 0)
        buf[--p] = '-';
    return QString::fromLatin1(buf + p, qsizetype(sizeof buf) - p);
}

} // namespace platform
