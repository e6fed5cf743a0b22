#pragma once

#include "platform/Currency.h"
#include "services/ModKQ.h"

#include <QDate>
#include <QString>

// Currency routines of the suite: currencies, the default currency, quotes and conversions.
namespace ModMoeda {

using Quote = ModKQ::Decimal10;

// True when GRLAMOED holds the currency (code padded to 5).
bool CurrencyExists(const QString &currency);
// The first 5 characters of the suite's default-currency parameter; 5 blanks when not found.
QString GetDefaultCurrency();
// The currency's quote on its latest quotation date (on or before `date` when one is given; the
// largest quote of that date). 1 when there is none, and on error; 0 for a blank currency code.
Quote GetQuote(const QString &currency, const QDate &date = {});
// The amount in `currencyFrom` expressed in `currencyTo` through the two quotes of the date
// (amount * quote of from / quote of to). The amount unchanged when the codes are equal, when the
// first quote is not positive, when the quotes are equal, and on error.
platform::Currency Convert(const QString &currencyFrom, const QString &currencyTo,
                           platform::Currency amount, const QDate &date = {});

} // namespace ModMoeda
