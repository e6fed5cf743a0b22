#pragma once

#include "platform/Currency.h"
#include "platform/Statement.h"
#include "services/CostComponents.h"

#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <utility>

namespace platform { class Recordset; class TextBlocks; }

// The pieces that the materials queries share: the select lists of the quantity, the 24 cost
// values and the three currency totals of the stock transactions, and the reading of those
// columns from a result.
namespace materials {

inline constexpr int Components = services::ComponentCount;
inline constexpr int Currencies = services::CostCurrencyCount;
inline constexpr int Values = services::CostValueCount;   // component-major: MAP_01, MAP_02, MAP_03, MOD_01...

// "MAP_01" ... "DBD_03": the alias of value k (component k / 3, currency k % 3 + 1).
QString valueAlias(int k);

// " SUM(ATRNS_QTD_ESTOQUE)  AS QTD_ESTQ, " and the 24 sums " SUM(ATRNS_VALOR_MAP_01) AS MAP_01, "...
QString summedValueList();
// The 24 plain values "    (ATRNS_VALOR_MAP_01) AS MAP_01, "... (without the quantity).
QString plainValueList();
// TOTAL1 to TOTAL3, the sums of the eight components per currency (a NULL component counts as
// zero), summed or plain; the list ends with "AS TOTAL3 " (no comma).
QString summedTotalList();
QString plainTotalList();

// Reads each column of the current row into its string (a value equal to the one the string holds
// makes no new one, another is written into `blocks`); a column not in the result (-1) reads as
// empty.
void readTexts(const platform::Recordset &rs, platform::TextBlocks &blocks,
               std::initializer_list<std::pair<int, QString *>> columns);

// The quantity, values and totals of one result row.
struct CostFigures
{
    platform::Currency qty;
    std::array<platform::Currency, Values> values{};
    std::array<platform::Currency, Currencies> totals{};
};

// The positions of QTD_ESTQ, MAP_01 ... DBD_03 and TOTAL1 ... TOTAL3 in a result, found once.
class CostColumns
{
public:
    explicit CostColumns(const platform::Recordset &rs);
    // Reads the current row (numbers through the database's decimal separator; NULL reads as 0).
    // Without `values` the 24 values are left as they are (a layout that shows only totals).
    void read(const platform::Recordset &rs, CostFigures *out, bool values = true) const;
    // Tells the result that the 24 values will not be read (they are then not kept).
    void leaveValuesUnread(platform::Recordset &rs) const;

private:
    int m_qty = -1;
    std::array<int, Values> m_values{};
    std::array<int, Currencies> m_totals{};
};

} // namespace materials
