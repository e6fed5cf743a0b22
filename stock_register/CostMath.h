#pragma once

#include "services/FixedPoint.h"

namespace stock_register {

using services::divide2;
using services::formatGrouped;
using services::roundedQuotient;

} // namespace stock_register
