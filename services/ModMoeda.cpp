/*
 * Looks up currencies and their quotes in the session's database and converts money amounts by the
 * ratio of two quotes. Convert asks GetQuote for the source and then the target, and does the
 * arithmetic on raw integers. Database errors are shown here and replaced by a neutral result, so
 * a caller cannot tell a failed lookup or conversion from a normal one.
 */
#include "services/ModMoeda.h"

#include "platform/Database.h"
#include "services/ErrorReport.h"
#include "services/Session.h"
#include "services/modCode.h"

using platform::Currency;
using platform::DbError;

namespace ModMoeda {

bool CurrencyExists(const QString &currency)
{
    try {
        auto rs = services::session().db().openRecordset(
            {QStringLiteral("SELECT AMOED_CODIGO FROM GRLAMOED WHERE AMOED_CODIGO = ? "), {modCode::PadKey(currency, 5)}});
        return !rs.eof();
    } catch (const DbError &e) {
        // NoCurrentRecord counts as "not found" and stays silent; other database errors are shown,
        // and both give false.
        if (e.number() != DbError::NoCurrentRecord)
            modCode::ShowError(e, QStringLiteral("Erro na verificação da Moeda: ") + currency);
        return false;
    }
}

QString GetDefaultCurrency()
{
    const QString none(5, QLatin1Char(' '));
    try {
        auto rs = services::session().db().openRecordset(
            QStringLiteral("SELECT ATABS_DESC_ABREV FROM GRLATABS ")
            + QStringLiteral(" WHERE ATABS_TABELA = 'PDRA' ")
            + QStringLiteral("  AND  ATABS_CODIGO_ALFA = 'MOEDA          ' "));
        if (!rs.eof())
            return rs.text(0).left(5);
    } catch (const DbError &e) {
        if (e.number() != DbError::NoCurrentRecord)
            modCode::ShowError(e, QStringLiteral("Erro obtendo moeda padrão"));
    }
    return none;
}

// A blank currency gives the default Quote without a query; a currency with no usable quote, or a
// failed query, gives 1.
Quote GetQuote(const QString &currency, const QDate &date)
{
    if (currency.trimmed().isEmpty())
        return Quote();
    const Quote one = Quote::fromInt(1);
    const QString code = modCode::PadKey(currency, 5);
    platform::Statement latest(QStringLiteral("SELECT MAX(ACOTA_DATA_COTA) FROM GRLACOTA WHERE ACOTA_MOEDA = ? "), {code});
    // An invalid date leaves the newest quote of all, even a future one. The yyyyMMdd text sorts
    // in date order, so <= works on it.
    if (date.isValid())
        latest.bind(QStringLiteral(" AND ACOTA_DATA_COTA <= ? "), date.toString(QStringLiteral("yyyyMMdd")));
    const platform::Statement sql =
        platform::Statement(QStringLiteral("SELECT MAX(ACOTA_VALOR_COTA) AS COTACAO FROM GRLACOTA "
                                           " WHERE ACOTA_MOEDA = ?   AND  ACOTA_DATA_COTA = ("),
                            {code})
        + latest + QStringLiteral(") ");
    try {
        auto rs = services::session().db().openRecordset(sql);
        Quote quote;
        // MAX yields a row even when nothing matches, so the null value must be caught by
        // fromVariant, not by eof.
        if (!rs.eof() && Quote::fromVariant(rs.value(0), &quote))
            return quote;
    } catch (const DbError &e) {
        if (e.number() != DbError::NoCurrentRecord)
            modCode::ShowError(e, QStringLiteral("Erro na obtenção da cotação da moeda: ") + currency);
    }
    return one;
}

Currency Convert(const QString &currencyFrom, const QString &currencyTo, Currency amount, const QDate &date)
{
    if (modCode::PadKey(currencyFrom, 5) == modCode::PadKey(currencyTo, 5))
        return amount;
    const Quote from = GetQuote(currencyFrom, date);
    // Covers a blank source currency too: the amount comes back unchanged, with no message.
    if (from <= Quote())
        return amount;
    const Quote to = GetQuote(currencyTo, date);
    if (from == to)
        return amount;
    const auto failed = [&](int number, const QString &description) {
        modCode::ShowError(DbError(number, description),
                           QStringLiteral("Erro na conversão de Moeda: ") + currencyFrom
                               + QStringLiteral(" para ") + currencyTo);
        return amount;
    };
    if (to.raw() == 0)
        return failed(11, QStringLiteral("Division by zero"));
    // amount * from / to, rounded half away from zero to the money type's four decimals.
    const __int128 num = static_cast<__int128>(amount.raw()) * from.raw();
    // Both quotes have the same scale, so it cancels out and the quotient is already in the
    // amount's raw units.
    const __int128 den = to.raw();
    __int128 q = num / den;
    const __int128 r = num % den;
    // With raw amount 1 and quotes 1 and 2, q is 0 and the doubled remainder equals den, so q
    // becomes 1. The sign comes from num and den because q may be 0.
    if ((r < 0 ? -r : r) * 2 >= (den < 0 ? -den : den))
        q += (num < 0) != (den < 0) ? -1 : 1;
    if (q > INT64_MAX || q < -INT64_MAX)
        return failed(6, QStringLiteral("Overflow"));
    return Currency::fromRaw(static_cast<std::int64_t>(q));
}

} // namespace ModMoeda
