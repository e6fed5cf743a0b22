/*
 * Builds, as text, the SELECT pieces for the quantity, the cost values and the currency totals,
 * and reads the same columns back by their aliases. A value list ends with a comma, so that a
 * total list can follow it in the same SELECT. CostColumns looks the positions up once per result
 * and then reads row after row with them, so the aliases written by the lists and those sought by
 * its constructor must stay the same.
 */
#include "materials/CostValueLists.h"

#include "platform/Database.h"
#include "services/RowModel.h"
#include "services/StockTransaction.h"
#include "services/modCode.h"

namespace materials {

namespace {

// A component inside a total: a NULL value counts as zero, so that it cannot void the row's sum.
QString totalTerm(int component, int currency)
{
    return services::valueTerm(component + 1, currency);
}

// The three totals: currency 1's pieces end in "+", those of currencies 2 and 3 in "+ ".
QString totalList(const QString &opening)
{
    // `opening` brings the opening parenthesis, which is closed after the last term; that term
    // stands outside the inner loop because no plus may follow it.
    QString sql;
    for (int m = 1; m <= Currencies; ++m) {
        const QString plus = m == 1 ? QStringLiteral("+") : QStringLiteral("+ ");
        sql += QLatin1Char(' ') + opening + totalTerm(0, m) + plus;
        for (int c = 1; c < Components - 1; ++c)
            sql += QStringLiteral("     ") + totalTerm(c, m) + plus;
        sql += QStringLiteral("     ") + totalTerm(Components - 1, m) + QStringLiteral(") AS TOTAL")
            + QString::number(m) + (m < Currencies ? QStringLiteral(", ") : QStringLiteral(" "));
    }
    return sql;
}

} // namespace

QString valueAlias(int k)
{
    // k = 5 gives component 5 / 3 + 1 = 2 and currency 5 % 3 + 1 = 3, which is MOD_03.
    return services::valueAlias(k / Currencies + 1, k % Currencies + 1);
}

QString summedValueList()
{
    QString sql = QStringLiteral(" SUM(ATRNS_QTD_ESTOQUE)  AS QTD_ESTQ, ");
    for (int k = 0; k < Values; ++k)
        sql += QStringLiteral(" SUM(") + services::valueColumnName(k) + QStringLiteral(") AS ")
            + valueAlias(k) + QStringLiteral(", ");
    return sql;
}

QString plainValueList()
{
    QString sql;
    for (int k = 0; k < Values; ++k)
        sql += QStringLiteral("    (") + services::valueColumnName(k) + QStringLiteral(") AS ")
            + valueAlias(k) + QStringLiteral(", ");
    return sql;
}

QString summedTotalList()
{
    return totalList(QStringLiteral("SUM("));
}

QString plainTotalList()
{
    return totalList(QStringLiteral("   ("));
}

void readTexts(const platform::Recordset &rs, platform::TextBlocks &blocks,
               std::initializer_list<std::pair<int, QString *>> columns)
{
    for (const auto &[index, into] : columns) {
        if (index < 0)
            *into = QString();
        else
            rs.readText(index, *into, blocks);
    }
}

CostColumns::CostColumns(const platform::Recordset &rs)
{
    m_qty = rs.indexOf(QStringLiteral("QTD_ESTQ"));
    for (int k = 0; k < Values; ++k)
        m_values[size_t(k)] = rs.indexOf(valueAlias(k));
    for (int m = 0; m < Currencies; ++m)
        m_totals[size_t(m)] = rs.indexOf(QStringLiteral("TOTAL") + QString::number(m + 1));
}

void CostColumns::read(const platform::Recordset &rs, CostFigures *out, bool values) const
{
    modCode::DbCurrencies(rs, std::span(&m_qty, 1), &out->qty);
    // When this is skipped, a reused record keeps the values of its earlier use, so the caller
    // must not take them for this row's.
    if (values)
        modCode::DbCurrencies(rs, m_values, out->values.data());
    modCode::DbCurrencies(rs, m_totals, out->totals.data());
}

void CostColumns::leaveValuesUnread(platform::Recordset &rs) const
{
    rs.leaveUnread(m_values);
}

} // namespace materials
