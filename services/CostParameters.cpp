/*
 * Reads the cost parameters row of one company and unit, and tells from a closing date whether the
 * period is closed.
 */
#include "services/CostParameters.h"

#include "platform/Database.h"
#include "platform/Statement.h"
#include "services/RowModel.h"
#include "services/Session.h"
#include "services/modCode.h"

namespace services {

std::optional<CostParameters> readCostParameters(const QString &company, const QString &unit)
{
    platform::Conditions where;
    where.equal(QStringLiteral("EMPRESA"), modCode::PadKey(company, 2)).equal(QStringLiteral("UNIDADE"), modCode::PadKey(unit, 8));
    auto rs = session().db().openRecordset(
        QStringLiteral("SELECT MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3, DATA_FECHAMENTO FROM GRLAPCST") + where.where());
    if (rs.eof())
        return std::nullopt;
    CostParameters p;
    // Columns 0 to 2 follow the SELECT order. The date in column 3 is stored as read, without
    // trimming, so isClosingDateSet trims it itself.
    for (int i = 0; i < 3; ++i)
        p.currencyNames[size_t(i)] = trimRight(rs.text(i));
    p.closingDate = rs.text(3);
    return p;
}

bool isClosingDateSet(const QString &date)
{
    // After the trim, a date made of blanks counts as not set too.
    const QString d = trimRight(date);
    return !d.isEmpty() && d != QLatin1String("00000000");
}

} // namespace services
