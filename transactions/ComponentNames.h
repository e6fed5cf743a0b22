#pragma once

#include <QString>
#include <QStringList>

namespace transactions {

// GRLACMPC: the cost component names of a company and unit in ACMPC_CODIGO order, the n-th
// naming the n-th component (at most eight).
QStringList readComponentNames(const QString &company, const QString &unit);

} // namespace transactions
