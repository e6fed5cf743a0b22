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
// built straight from the integer, two digits at a time: the grids write hundreds of thousands
// of them. The characters (Latin-1 or UTF-16) go to the end of `buf`; the first one is returned.
template <class Ch>
inline const Ch *formatGroupedInto(platform::Currency value, int decimals, Ch (&buf)[48])
{
    static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    const std::int64_t div = decimals == 2 ? 100 : 10;   // raw has four decimals
    const std::int64_t raw = value.raw();
    const bool negative = raw < 0;
    std::uint64_t mag = negative ? std::uint64_t(-(raw + 1)) + 1 : std::uint64_t(raw);
    mag = (mag + std::uint64_t(div / 2)) / std::uint64_t(div);   // half away from zero
    const std::uint64_t scale = decimals == 2 ? 100 : 1000;
    std::uint64_t whole = mag / scale;
    unsigned frac = unsigned(mag % scale);
    Ch *p = buf + 47;
    *p = 0;
    auto pair = [&p](unsigned n) {   // n < 100, two digits
        *--p = Ch(Pairs[2 * n + 1]);
        *--p = Ch(Pairs[2 * n]);
    };
    if (decimals != 2) {
        *--p = Ch('0' + frac % 10);
        frac /= 10;
    }
    pair(frac);
    *--p = Ch(',');
    while (whole >= 1000) {
        unsigned group = unsigned(whole % 1000);
        whole /= 1000;
        *--p = Ch('0' + group % 10);
        pair(group / 10);
        *--p = Ch('.');
    }
    const unsigned lead = unsigned(whole);   // one to three digits, no leading zero
    if (lead >= 100) {
        *--p = Ch('0' + lead % 10);
        pair(lead / 10);
    } else if (lead >= 10) {
        pair(lead);
    } else {
        *--p = Ch('0' + lead);
    }
    if (negative && mag != 0)
        *--p = Ch('-');
    return p;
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
