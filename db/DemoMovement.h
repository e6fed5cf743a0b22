#pragma once

#include <QDate>

#include <cstdint>

struct sqlite3;

namespace demo {

// The stock transactions that writeMovementDemo adds to the demo's own.
inline constexpr std::int64_t MovementTransactions = 4;

// An item that shows the stock movement query's last keys and stock kinds (company "01", the
// default unit): destined for internal use (the only destination the other items never take),
// with entries into the quarantine (a blocked location) and the main store (an available one)
// and a requisition from the store in the current year; with the stock balances and the cost
// accumulator that match its transactions. Throws std::runtime_error on a failed statement.
// Gives the number of stock transactions written.
std::int64_t writeMovementDemo(sqlite3 *db, const QDate &today);

} // namespace demo
