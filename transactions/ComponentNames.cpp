/*
 * Reads the cost component names of a company and unit into a list.
 */
#include "transactions/ComponentNames.h"

#include "platform/Database.h"
#include "services/Session.h"
#include "services/StockTransaction.h"
#include "services/modCode.h"

namespace transactions {

QStringList readComponentNames(const QString &company, const QString &unit)
{
    auto rs = services::session().db().openRecordset(
        QStringLiteral("SELECT ACMPC_ABREVIADA FROM GRLACMPC")
        + platform::Conditions()
              .equal(QStringLiteral("ACMPC_EMPRESA"), modCode::PadKey(company, 2))
              .equal(QStringLiteral("ACMPC_UNIDADE"), modCode::PadKey(unit, 8))
              .where()
        + QStringLiteral(" ORDER BY ACMPC_CODIGO"));
    QStringList names;
    // A name's place in the list comes from the row order alone. Reading stops at ComponentCount,
    // and fewer rows give a shorter list, so check its size before indexing.
    for (; !rs.eof() && names.size() < services::ComponentCount; rs.moveNext())
        names << rs.text(0);
    return names;
}

} // namespace transactions
