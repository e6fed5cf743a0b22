/*
 * Builds the column names and SQL terms for the cost values and reads the component headings from
 * the database. The names nest: valueAlias gives the tail, valueColumnName puts the prefix before
 * it, valueTerm wraps the column in COALESCE and componentSum joins one such term per component.
 * Component and currency numbers start at 1 in these functions, while the enum and the single
 * array index start at 0.
 */
#include "services/CostComponents.h"

#include "platform/Database.h"
#include "platform/Statement.h"
#include "services/RowModel.h"
#include "services/Session.h"

namespace services {

namespace {

// The order must match CostComponent, whose value indexes this table directly.
constexpr const char *kComponents[ComponentCount] = {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"};

} // namespace

QString componentCode(CostComponent component)
{
    return QLatin1String(kComponents[int(component)]);
}

QString valueAlias(int component, int currency)
{
    // Component 1 is entry 0, and the currency is zero-padded to two digits: (2, 3) gives
    // "MOD_03".
    return QStringLiteral("%1_%2").arg(QLatin1String(kComponents[component - 1])).arg(currency, 2, 10, QLatin1Char('0'));
}

QString valueColumnName(int component, int currency)
{
    return QStringLiteral("ATRNS_VALOR_") + valueAlias(component, currency);
}

QString valueColumnName(int index)
{
    // With three currencies per component, index 5 gives 5 / 3 + 1 = 2 and 5 % 3 + 1 = 3, so
    // "ATRNS_VALOR_MOD_03".
    return valueColumnName(index / CostCurrencyCount + 1, index % CostCurrencyCount + 1);
}

QString valueTerm(int component, int currency, const QString &table)
{
    return QStringLiteral("COALESCE(") + table + valueColumnName(component, currency) + QStringLiteral(",0)");
}

QString componentSum(int currency, const QString &plus, const QString &table)
{
    QString sum;
    for (int c = 1; c <= ComponentCount; ++c) {
        if (c > 1)
            sum += plus;
        sum += valueTerm(c, currency, table);
    }
    return sum;
}

QStringList readComponentNames(const QString &company, const QString &unit)
{
    platform::Conditions where;
    where.equal(QStringLiteral("ACMPC_EMPRESA"), company).equal(QStringLiteral("ACMPC_UNIDADE"), unit);
    platform::Recordset rs = session().db().openRecordset(
        QStringLiteral("SELECT ACMPC_CODIGO AS CODIGOCMPC, ACMPC_ABREVIADA AS DESCRICAO FROM GRLACMPC")
        + where.where() + QStringLiteral(" ORDER BY 1"));
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << trimRight(rs.text(1));
    return names;
}

} // namespace services
