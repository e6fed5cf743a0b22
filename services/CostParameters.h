#pragma once

#include <QString>

#include <array>
#include <optional>

namespace services {

// The cost parameters of a company and unit (GRLAPCST, read only): the names of the three cost
// currencies and the costs closing date.
struct CostParameters
{
    std::array<QString, 3> currencyNames;   // right-trimmed, for column titles
    QString closingDate;                    // 'YYYYMMDD'; "" or "00000000": not closed
};

// GRLAPCST of the company and unit (padded to their widths here); nothing when there is no row.
std::optional<CostParameters> readCostParameters(const QString &company, const QString &unit);

// "" or "00000000" means the period is not closed.
bool isClosingDateSet(const QString &date);

} // namespace services
