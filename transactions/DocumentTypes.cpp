/*
 * Looks up one document type by company, unit and code, each padded to a fixed width for the
 * comparison.
 */
#include "transactions/DocumentTypes.h"

#include "platform/Database.h"
#include "services/Session.h"
#include "services/modCode.h"

namespace transactions {

std::optional<DocumentType> readDocumentType(const QString &company, const QString &unit, const QString &code)
{
    auto rs = services::session().db().openRecordset(
        QStringLiteral("SELECT ADOCU_DESCRICAO, ADOCU_SINAL, ADOCU_GENERICO FROM GRLADOCU")
        + platform::Conditions()
              .equal(QStringLiteral("ADOCU_EMPRESA"), modCode::PadKey(company, 2))
              .equal(QStringLiteral("ADOCU_UNIDADE"), modCode::PadKey(unit, 8))
              .equal(QStringLiteral("ADOCU_CODIGO"), modCode::PadKey(code, 5))
              .where());
    if (rs.eof())
        return std::nullopt;
    DocumentType d;
    d.description = rs.text(0);
    // Padding turns an empty sign into one blank, so callers have a single form to compare with.
    d.sign = modCode::PadKey(rs.text(1), 1);
    // Only an exact S sets the flag; a blank or a lower-case s leaves it false.
    d.generic = rs.text(2) == QLatin1String("S");
    return d;
}

} // namespace transactions
