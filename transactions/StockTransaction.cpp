/*
 * Reads the parameter rows that the value editors need for one company and unit: accounting
 * closing date, cost component names and a document type. Each reader builds its condition with
 * companyUnit, which pads and quotes the keys through lit, opens a recordset on the session's
 * database and copies out the columns. Nothing is caught here, so a database error reaches the
 * caller as an exception.
 */
#include "transactions/StockTransaction.h"

#include "platform/Database.h"
#include "services/Session.h"
#include "services/modCode.h"

namespace transactions {

namespace {

// Pads before quoting, so the literal has the full key width: "AB" at width 5 is compared as "AB"
// and three blanks.
QString lit(const QString &value, int width)
{
    return platform::sqlLiteral(modCode::PadKey(value, width));
}

// The company and unit condition of a parameter table.
QString companyUnit(const QString &companyColumn, const QString &company, const QString &unitColumn,
                    const QString &unit)
{
    return companyColumn + QStringLiteral(" = ") + lit(company, 2) + QStringLiteral(" AND ") + unitColumn
           + QStringLiteral(" = ") + lit(unit, 8);
}

} // namespace

std::optional<QString> readAccountingClosingDate(const QString &company, const QString &unit)
{
    auto rs = services::session().db().openRecordset(
        QStringLiteral("SELECT DATA_LIMITE_TRN FROM GRLAPCTI WHERE ")
        + companyUnit(QStringLiteral("EMPRESA"), company, QStringLiteral("UNIDADE"), unit));
    // No row gives nothing, which the caller can tell apart from a row whose date is blank.
    if (rs.eof())
        return std::nullopt;
    return rs.text(0);
}

QStringList readComponentNames(const QString &company, const QString &unit)
{
    auto rs = services::session().db().openRecordset(
        QStringLiteral("SELECT ACMPC_ABREVIADA FROM GRLACMPC WHERE ")
        + companyUnit(QStringLiteral("ACMPC_EMPRESA"), company, QStringLiteral("ACMPC_UNIDADE"), unit)
        + QStringLiteral(" ORDER BY ACMPC_CODIGO"));
    QStringList names;
    // The size test stops at the eighth component even when the table has more rows; fewer rows
    // give a shorter list.
    for (; !rs.eof() && names.size() < ComponentCount; rs.moveNext())
        names << rs.text(0);
    return names;
}

std::optional<DocumentType> readDocumentType(const QString &company, const QString &unit, const QString &code)
{
    auto rs = services::session().db().openRecordset(
        QStringLiteral("SELECT ADOCU_DESCRICAO, ADOCU_SINAL, ADOCU_GENERICO FROM GRLADOCU WHERE ")
        + companyUnit(QStringLiteral("ADOCU_EMPRESA"), company, QStringLiteral("ADOCU_UNIDADE"), unit)
        + QStringLiteral(" AND ADOCU_CODIGO = ") + lit(code, 5));
    if (rs.eof())
        return std::nullopt;
    DocumentType d;
    d.description = rs.text(0);
    // Padding turns an empty sign into one blank, so the sign is one character long in each case.
    d.sign = modCode::PadKey(rs.text(1), 1);
    d.generic = rs.text(2) == QLatin1String("S");
    return d;
}

} // namespace transactions
