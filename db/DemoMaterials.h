#pragma once

#include <QDate>

#include <cstdint>

struct sqlite3;

namespace demo {

// The rows that show the materials queries (the stock card and the stock movement) beyond the
// demo's own. Each writer throws std::runtime_error on a failed statement and gives the number of
// stock transactions it wrote.

// The stock transactions that writeMaterialsDemo and writeMovementDemo add.
inline constexpr std::int64_t MaterialsTransactions = 8;
inline constexpr std::int64_t MovementTransactions = 4;

// Items that show the materials queries in every mode (company "01", the default unit): one
// that moved only in the year before `today`, one that moved before and in the current year
// (with a blank-sign row), one that never moved, and one without a sales family; with the
// stock balances and the cost accumulator that match their transactions.
std::int64_t writeMaterialsDemo(sqlite3 *db, const QDate &today);

// An item that shows the stock movement query's last keys and stock kinds (company "01", the
// default unit): destined for internal use (the only destination the other items never take),
// with entries into the quarantine (a blocked location) and the main store (an available one)
// and a requisition from the store in the current year; with the stock balances and the cost
// accumulator that match its transactions.
std::int64_t writeMovementDemo(sqlite3 *db, const QDate &today);

} // namespace demo
