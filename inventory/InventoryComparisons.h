#pragma once

#include "inventory/InventoryRecords.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

// The two comparisons of an inventory's counts: one count against the stock balances, and one
// count against another. Each runs one statement; rows come back with their quantities exact.
namespace inventory {

// The ranges of both comparisons, padded (locations to 10, items to 16); both ends included.
struct CompareRanges
{
    QString locationFrom;
    QString locationTo = QStringLiteral("ZZZZZZZZZZ");
    QString itemFrom;
    QString itemTo = QStringLiteral("ZZZZZZZZZZZZZZZZ");
};

// What both comparisons read: the entries of an inventory of a company and unit in the ranges.
struct ComparisonScope
{
    QString company;
    QString unit;
    QString number;
    CompareRanges ranges;
};

// ---- count against stock --------------------------------------------------------------------

enum class StockLevel { Item = 0, ItemLocation = 1, ItemLocationLot = 2 };
enum class StockSelection { All = 0, InStock = 1, NotInStock = 2 };

struct StockComparison : ComparisonScope
{
    QString count;
    StockLevel level = StockLevel::Item;
    StockSelection selection = StockSelection::All;
};

struct StockComparisonRow
{
    QString item, description, origin, unitOfMeasure;
    QString location;   // levels 1 and 2
    QString lot;        // level 2
    Quantity counted;
    Quantity stock;     // 0 without a balance row
    Quantity difference() const { return counted - stock; }
};

// The counted quantities grouped at the level, each row joined to the sum of its balances at the
// same level (at level 0 every location and lot of the item in the unit). Columns: COD_ITEM,
// DESCRICAOI, PROCEDENCIA, UNID_MEDIDA, [LOCALIZACAO, [LOTE]], QTDINV, QTDESTQ.
Statement stockComparisonStatement(const StockComparison &c);
// The rows of that statement's result.
std::vector<StockComparisonRow> readStockRows(platform::Recordset &rs, StockLevel level);
// The same rows handed to `take` one by one, their texts written into `blocks`. The row handed
// over is read into again for the next one: `take` copies what it keeps (a text repeated from
// the row before is the same shared string).
void readStockRows(platform::Recordset &rs, StockLevel level, platform::TextBlocks &blocks,
                   const std::function<void(const StockComparisonRow &)> &take);
std::vector<StockComparisonRow> compareWithStock(platform::Database &db, const StockComparison &c);

// ---- count against count --------------------------------------------------------------------

enum class CountGrouping { Location = 0, Item = 1, None = 2 };
enum class CountSelection { All = 0, InBoth = 1, MissingInFirst = 2, MissingInSecond = 3 };

struct CountComparison : ComparisonScope
{
    QString first;    // the two counts, one digit each
    QString second;
    CountGrouping grouping = CountGrouping::Item;
    CountSelection selection = CountSelection::All;
};

// One location, item and lot of either count, with the quantities of both.
struct CountComparisonRow
{
    QString location;
    QString locationDescription;
    QString locationStatus;
    QString locationBlocked;
    QString item;
    QString itemDescription;
    QString itemStatus;
    QString origin;
    QString unitOfMeasure;
    QString lot;
    Quantity first;
    Quantity second;
    Quantity difference() const { return first - second; }
};

// The entries of the two counts with their location and item, ordered by location, item, lot
// and count (item first unless grouped by location), the first count's entry first in each key.
Statement countComparisonStatement(const CountComparison &c);
// The entries of that statement's result merged into one row per location, item and lot, in
// the statement's order; `first` is the count whose quantity goes first.
std::vector<CountComparisonRow> mergeCountRows(platform::Recordset &rs, const QString &first);
// The same rows handed to `take` one by one as they are complete, with the texts that a grid of
// `grouping` shows: ungrouped, neither the location's description, status and blocked mark nor
// the item's status; grouped by item, not the location's status and blocked mark; grouped by
// location, not the item's status. The row handed over is read into again for the next one:
// `take` copies what it keeps (a text repeated from the row before is the same shared string).
// The texts read are written into `blocks`.
void mergeCountRows(platform::Recordset &rs, const QString &first, CountGrouping grouping, platform::TextBlocks &blocks,
                    const std::function<void(const CountComparisonRow &)> &take);
std::vector<CountComparisonRow> compareCounts(platform::Database &db, const CountComparison &c);

} // namespace inventory
