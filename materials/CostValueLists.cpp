#include "materials/CostValueLists.h"

#include "platform/Database.h"
#include "services/RowModel.h"
#include "services/StockTransaction.h"
#include "services/modCode.h"

namespace materials {

namespace {

const char *const Codes[Components] = {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"};

QString valueColumn(int component, int currency)
{
    return QStringLiteral("ATRNS_VALOR_%1_0%2").arg(QLatin1String(Codes[component])).arg(currency);
}

// A component inside a total: a NULL value counts as zero, so that it cannot void the row's sum.
QString totalTerm(int component, int currency)
{
    return services::valueTerm(component + 1, currency);
}

// The three totals: currency 1's pieces end in "+", those of currencies 2 and 3 in "+ ".
QString totalList(const QString &opening)
{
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

platform::Statement componentNamesSql(const QString &company, const QString &unit)
{
    return platform::Statement(QStringLiteral("SELECT ACMPC_CODIGO AS CODIGOCMPC, ACMPC_ABREVIADA AS DESCRICAO ")
                                   + QStringLiteral(" FROM GRLACMPC ") + QStringLiteral(" WHERE ACMPC_EMPRESA = ? ")
                                   + QStringLiteral("  AND  ACMPC_UNIDADE = ? ") + QStringLiteral(" ORDER BY 1 "),
                               {company, unit});
}

QStringList readComponentNames(platform::Database &db, const QString &company, const QString &unit)
{
    QStringList names;
    platform::Recordset rs = db.openRecordset(componentNamesSql(company, unit));
    for (; !rs.eof() && names.size() < Components; rs.moveNext())
        names << services::trimRight(rs.text(1));
    return names;
}

const char *componentCode(int component)
{
    return Codes[component];
}

QString valueAlias(int k)
{
    return QStringLiteral("%1_0%2").arg(QLatin1String(Codes[k / Currencies])).arg(k % Currencies + 1);
}

QString summedValueList()
{
    QString sql = QStringLiteral(" SUM(ATRNS_QTD_ESTOQUE)  AS QTD_ESTQ, ");
    for (int k = 0; k < Values; ++k)
        sql += QStringLiteral(" SUM(") + valueColumn(k / Currencies, k % Currencies + 1) + QStringLiteral(") AS ")
            + valueAlias(k) + QStringLiteral(", ");
    return sql;
}

QString plainValueList()
{
    QString sql;
    for (int k = 0; k < Values; ++k)
        sql += QStringLiteral("    (") + valueColumn(k / Currencies, k % Currencies + 1) + QStringLiteral(") AS ")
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

void readTexts(const platform::Recordset &rs, std::initializer_list<std::pair<int, QString *>> columns)
{
    for (const auto &[index, into] : columns)
        rs.readOptionalText(index, *into);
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
    auto number = [&](int index) { return index < 0 ? platform::Currency() : modCode::DbCurrency(rs, index); };
    out->qty = number(m_qty);
    if (values)
        for (int k = 0; k < Values; ++k)
            out->values[size_t(k)] = number(m_values[size_t(k)]);
    for (int m = 0; m < Currencies; ++m)
        out->totals[size_t(m)] = number(m_totals[size_t(m)]);
}

} // namespace materials
