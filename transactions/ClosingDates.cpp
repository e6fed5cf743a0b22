/*
 * Checks a movement's day against two closing dates of its company and unit, one for costs and one
 * for accounting. closedPeriodMessages reads the dates first and builds the messages afterwards,
 * so up to two can come back together. A date that is absent or not set adds no message.
 */
#include "transactions/ClosingDates.h"

#include "platform/Database.h"
#include "services/CostParameters.h"
#include "services/RowModel.h"
#include "services/Session.h"
#include "services/modCode.h"

namespace transactions {

std::optional<QString> readAccountingClosingDate(const QString &company, const QString &unit)
{
    auto rs = services::session().db().openRecordset(
        QStringLiteral("SELECT DATA_LIMITE_TRN FROM GRLAPCTI")
        + platform::Conditions()
              .equal(QStringLiteral("EMPRESA"), modCode::PadKey(company, 2))
              .equal(QStringLiteral("UNIDADE"), modCode::PadKey(unit, 8))
              .where());
    // No row is kept apart from a row whose date is not set; closedPeriodMessages tests for the
    // second with isClosingDateSet.
    if (rs.eof())
        return std::nullopt;
    return rs.text(0);
}

QStringList closedPeriodMessages(const QString &company, const QString &unit, const QString &d)
{
    std::optional<services::CostParameters> params;
    std::optional<QString> accounting;
    try {
        params = services::readCostParameters(company, unit);
        accounting = readAccountingClosingDate(company, unit);
    } catch (const platform::DbError &e) {
        if (e.number() != platform::DbError::NoCurrentRecord)
            throw;
    }
    QStringList messages;
    // The dates compare as yyyymmdd text, which sorts in calendar order, and the closing day
    // itself is closed: with 20240131 stored, 20240131 gives the message and 20240201 does not.
    if (params && services::isClosingDateSet(params->closingDate) && d <= params->closingDate.trimmed())
        messages << QStringLiteral("Custos encerrados para esta data, data de encerramento ")
                        + services::showDate(params->closingDate) + QStringLiteral(". Verifique e corrija");
    if (accounting && services::isClosingDateSet(*accounting) && d <= accounting->trimmed())
        messages << QStringLiteral("Contabilidade encerrada para esta data, data de encerramento ")
                        + services::showDate(*accounting) + QStringLiteral(". Verifique e corrija");
    return messages;
}

} // namespace transactions
