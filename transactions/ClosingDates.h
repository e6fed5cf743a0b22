#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace transactions {

// GRLAPCTI: the accounting closing date of a company and unit; nothing when there is no row.
std::optional<QString> readAccountingClosingDate(const QString &company, const QString &unit);

// Why a movement dated `yyyymmdd` may not be posted: the costs closing date (GRLAPCST) and the
// accounting closing date (GRLAPCTI) at or after it, each as its message, costs first; empty
// when the date is open. A parameter row missing (no current record) closes nothing; any other
// database failure is thrown.
QStringList closedPeriodMessages(const QString &company, const QString &unit, const QString &yyyymmdd);

} // namespace transactions
