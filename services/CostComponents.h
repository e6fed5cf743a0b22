#pragma once

#include <QString>
#include <QStringList>

namespace services {

// The cost components and the cost currencies: the one list of their codes, counts and column
// names that every statement, array and heading of the program follows.

// The cost components, in the fixed order of every statement and array.
enum class CostComponent { MAP, MOD, CIF, BEN, CEP, CEI, CGQ, DBD };
constexpr int ComponentCount = 8;
constexpr int CostCurrencyCount = 3;
constexpr int CostValueCount = ComponentCount * CostCurrencyCount;

// "MAP", "MOD", ... "DBD".
QString componentCode(CostComponent component);

// "MAP_01" ... "DBD_03" by component (1-8) and currency (1-3): the tail of every value column
// and the alias of a value in a result.
QString valueAlias(int component, int currency);
// "ATRNS_VALOR_MAP_01" ... by component (1-8) and currency (1-3), or by array index (0-23,
// component-major).
QString valueColumnName(int component, int currency);
QString valueColumnName(int index);
// A cost value inside a sum: "COALESCE(ATRNS_VALOR_MAP_01,0)" (with `table`, "ADMATRNS.", in front of
// the column when given), so that a value never written counts as zero instead of voiding the sum.
QString valueTerm(int component, int currency, const QString &table = {});
// The eight components of a currency (1-3) added up, each as valueTerm, joined by `plus`.
QString componentSum(int currency, const QString &plus = QStringLiteral("+"), const QString &table = {});

// The component abbreviations of a company and unit (GRLACMPC, the keys as given),
// every row in code order, right-trimmed: the headings of the component columns. A caller that
// heads only the eight components takes the first ComponentCount of them.
QStringList readComponentNames(const QString &company, const QString &unit);

} // namespace services
