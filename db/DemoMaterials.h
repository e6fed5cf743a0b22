#pragma once

#include <QDate>

#include <cstdint>

struct sqlite3;

namespace demo {

// The stock transactions that writeMaterialsDemo adds to the demo's own.
inline constexpr std::int64_t MaterialsTransactions = 8;

// Items that show the materials queries in every mode (company "01", the default unit): one
// that moved only in the year before `today`, one that moved before and in the current year
// (with a blank-sign row), one that never moved, and one without a sales family; with the
// stock balances and the cost accumulator that match their transactions. Throws
// std::runtime_error on a failed statement. Gives the number of stock transactions written.
std::int64_t writeMaterialsDemo(sqlite3 *db, const QDate &today);

} // namespace demo
