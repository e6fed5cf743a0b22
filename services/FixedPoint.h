#pragma once

#include "platform/Currency.h"

#include <cstdint>

// Fixed-point quotients of the query windows: the division is done on the
// integers with 128-bit intermediates and rounded half away from zero once, at the end.
namespace services {

// round(n / d) for d != 0, half away from zero.
inline __int128 roundedQuotient(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

// a / b with two decimals (the grids show unit values and percentages with two). b must not be 0.
inline platform::Currency divide2(platform::Currency a, platform::Currency b)
{
    const __int128 cents = roundedQuotient(__int128(a.raw()) * 100, b.raw());
    return platform::Currency::fromRaw(std::int64_t(cents * (platform::Currency::Scale / 100)));
}

} // namespace services

#include <QString>

namespace services {

// "##,###,##0.00" (decimals 2) and "##,###,##0.000" (decimals 3) with the workstation's marks,
// built straight from the integer: the grids write hundreds of thousands of them. The Latin-1
// characters go to the end of `buf`; the first one is returned.
inline const char *formatGroupedInto(platform::Currency value, int decimals, char (&buf)[48])
{
    const std::int64_t div = decimals == 2 ? 100 : 10;   // raw has four decimals
    std::int64_t raw = value.raw();
    const bool negative = raw < 0;
    std::uint64_t mag = negative ? std::uint64_t(-(raw + 1)) + 1 : std::uint64_t(raw);
    mag = (mag + std::uint64_t(div / 2)) / std::uint64_t(div);   // half away from zero
    std::uint64_t scale = decimals == 2 ? 100 : 1000;
    std::uint64_t whole = mag / scale, frac = mag % scale;
    int p = 47;
    buf[p] = 0;
    for (int i = 0; i < decimals; ++i) {
        buf[--p] = char('0' + frac % 10);
        frac /= 10;
    }
    buf[--p] = ',';
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            buf[--p] = '.';
        buf[--p] = char('0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole > 0);
    if (negative && mag != 0)
        buf[--p] = '-';
    return buf + p;
}

inline QString formatGrouped(platform::Currency value, int decimals)
{
    if (value.raw() == 0) {
        // The commonest value of the large results: one text shared by every cell.
        static const QString zero2 = QStringLiteral("0,00");
        static const QString zero3 = QStringLiteral("0,000");
        return decimals == 2 ? zero2 : zero3;
    }
    char buf[48];
    const char *first = formatGroupedInto(value, decimals, buf);
    return QString::fromLatin1(first, buf + 47 - first);
}

} // namespace services
