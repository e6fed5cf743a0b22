#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace demo {

// One coded menu item of the main window, for the function catalogue.
struct CatalogueEntry
{
    QString code;     // the function code
    QString caption;
    QString name;     // the menu item's name
};

// What the demo database holds: the suite's parameter tables for two companies ("01", "02") of
// the default unit, the users, permissions and function catalogue, the item tables and the stock
// transactions of the year before `today` and of the current year up to `today`, with the item
// cost accumulator and the stock balances that match them. The content depends only on the
// options (the seed, the sizes and the date).
struct Options
{
    QString outFile;              // the database file to create (must not exist)
    QString schemaFile;           // schema.sql
    int items = 300;
    std::int64_t transactions = 50000;
    std::uint64_t seed = 1;
    QDate today = QDate::currentDate();
    std::vector<CatalogueEntry> catalogue;  // ZUVKQMENUSEL rows
    QString programTitle;                   // written to ZUVKQMENUSEL.MODULO
    // The stored (scrambled) passwords of the demo users; blank: no password yet.
    QString adminPassword;
    QString demoPassword;
};

struct Summary
{
    std::int64_t transactions = 0;  // rows of ADMATRNS
    std::int64_t receipts = 0;      // rows of ADMANRTR
    std::int64_t balances = 0;      // rows of ADMAESTQ
};

// The default unit of the demo installation (the clock row's characters 9-16).
inline const char *const DefaultUnit = "UNID01  ";

// Writes the database. False with `error` set on failure (a partial file is removed).
bool generate(const Options &options, Summary *summary, QString *error);

} // namespace demo
