#pragma once

#include <QString>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <compare>

namespace platform {

// Reads a plain decimal text (optional sign, digits, `decimalMark` and decimals; `groupMark`, when
// not null, may group the integer digits) into an integer scaled by 10^scaleDigits, rounded half
// away from zero at the last kept digit. False when the text is no such number or does not fit.
bool parseFixedPoint(const QString &text, int scaleDigits, QChar decimalMark, QChar groupMark,
                     std::int64_t *raw);

// Money and quantities: a 64-bit integer scaled by 10,000 (four decimals), like the platform's
// currency type. Values read from the database are converted once, rounded to the column's
// decimals; all arithmetic and comparisons stay in fixed point.
class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(units * Scale); }
    // Rounds half away from zero to `decimals` (0..4), through six decimals first, as the
    // decimal text of the value reads: 0.005 stored as 0.00499999... still reaches 0.01 as the
    // written figure says. Inline: a listing converts every money cell it reads.
    static Currency fromDouble(double value, int decimals = 4)
    {
        if (!(std::fabs(value) < 9.0e12))
            return fromLargeDouble(value, decimals);   // huge, infinite or not a number
        const double scaled = value * 1e6;
        std::int64_t micro = std::int64_t(scaled);   // toward zero; exact at this size
        const double rest = scaled - double(micro);   // exact too
        micro += std::int64_t(rest >= 0.5) - std::int64_t(rest <= -0.5);   // half away from zero
        const std::int64_t a = micro < 0 ? -micro : micro;
        const std::int64_t raw = (a + 50) / 100;   // four decimals, half away from zero
        const Currency c = fromRaw(micro < 0 ? -raw : raw);
        return decimals >= 4 ? c : c.rounded(decimals);
    }
    // A database value (number or text with "." as the decimal mark); NULL and junk read as 0.
    static Currency fromVariant(const QVariant &value, int decimals = 4);
    // Text with "." as the decimal mark and no grouping; false when it is not a number.
    static bool parse(const QString &text, Currency *out, int decimals = 4);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    Currency rounded(int decimals) const;
    // Plain text with "." as the decimal mark and exactly `decimals` decimals (rounded).
    QString toString(int decimals = 2) const;

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    constexpr Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    constexpr Currency operator*(std::int64_t k) const { return fromRaw(m_raw * k); }
    constexpr auto operator<=>(const Currency &) const = default;
    constexpr bool isZero() const { return m_raw == 0; }

private:
    static Currency fromLargeDouble(double value, int decimals);

    std::int64_t m_raw = 0;
};

} // namespace platform
