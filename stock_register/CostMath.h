#pragma once

#include "services/FixedPoint.h"

#include <QString>

namespace stock_register {

using services::divide2;
using services::formatGrouped;
using services::roundedQuotient;

// The number patterns of the cost windows: money with two decimals, quantities with three.
inline const QString Money = QStringLiteral("##,###,##0.00");
inline const QString Quantity = QStringLiteral("##,###,##0.000");

} // namespace stock_register
