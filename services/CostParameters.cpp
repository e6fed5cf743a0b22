#include "services/CostParameters.h"

#include "services/Session.h"
#include "services/modCode.h"

namespace services {

namespace {
QString rightTrimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}
} // namespace

std::optional<CostParameters> readCostParameters(const QString &company, const QString &unit)
{
    auto rs = session().db().openRecordset(
        QStringLiteral("SELECT MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3, DATA_FECHAMENTO FROM GRLAPCST WHERE EMPRESA = ")
        + platform::sqlLiteral(modCode::PadKey(company, 2)) + QStringLiteral(" AND UNIDADE = ")
        + platform::sqlLiteral(modCode::PadKey(unit, 8)));
    if (rs.eof())
        return std::nullopt;
    CostParameters p;
    for (int i = 0; i < 3; ++i)
        p.currencyNames[size_t(i)] = rightTrimmed(rs.text(i));
    p.closingDate = rs.text(3);
    return p;
}

bool isClosingDateSet(const QString &date)
{
    const QString d = rightTrimmed(date);
    return !d.isEmpty() && d != QLatin1String("00000000");
}

} // namespace services
