#pragma once

#include <QDate>

#include <string>

struct sqlite3;

namespace demo {

// The demo inventories of company "01", built from the stock balances already written: a closed
// inventory of last year, and an open one with two counts over several locations that differ
// from the stock and from each other, with lots and with items counted where they have no
// balance; their information rows. Deterministic for a given database content and date.
void writeInventories(sqlite3 *db, const std::string &unit, const QDate &today);

} // namespace demo
