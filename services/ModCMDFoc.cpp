/*
 * Changes backslashes inside the caller's own string, and takes a remainder on raw fixed-point
 * integers.
 */
#include "services/ModCMDFoc.h"

namespace ModCMDFoc {

QString &DoubleBackslashes(QString &text)
{
    return text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
}

QString &UndoubleBackslashes(QString &text)
{
    return text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

platform::Currency Remainder(platform::Currency a, platform::Currency b)
{
    if (b.isZero())
        return {};
    // Both raw values carry the same scale, so the remainder keeps it.
    return platform::Currency::fromRaw(a.raw() % b.raw());
}

} // namespace ModCMDFoc
