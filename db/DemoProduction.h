#pragma once

#include <QDate>

#include <cstdint>

struct sqlite3;

namespace demo {

// Production orders of both companies for the manufactured items already written (procedência
// 'F' or 'B' of company 01; any item when there is none), `orders` per company, numbered in
// the order of their start dates from January 1 of the year before `today` up to `today`: orders
// not yet effective, effective and open, closed, closed without ever being effective, and some
// without a cost row; every cost row has values in all 24 component-currency columns of its
// total and of its paid part. The content depends only on the arguments. Throws
// std::runtime_error on a failed statement; gives the number of orders written.
std::int64_t writeProductionDemo(sqlite3 *db, const QDate &today, int orders, std::uint64_t seed);

} // namespace demo
