#pragma once

#include "platform/Currency.h"

#include <cstdint>

// Fixed-point quotients of the register and the variation: the division is done on the
// integers with 128-bit intermediates and rounded half away from zero once, at the end.
namespace stock_register {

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

} // namespace stock_register
