#pragma once

#include <QDate>
#include <QString>

// Clean-up of texts: apostrophes, control characters, accents and access-key marks. Texts are
// changed in place and also returned; one character is replaced by one character wherever the
// length must hold, so positions in fixed-width texts do not move.
namespace ModConverte {

QString &AposToSpace(QString &text);           // every apostrophe becomes a blank
QString &CtrlToSpace(QString &text);           // every character below code 32 becomes a blank
QString &RemoveAccents(QString &text);         // accented letters to plain ones, accent marks to blanks
QString &RemoveAmpersands(QString &text);      // every "&" removed
QString &QuoteToApos(QString &text);           // every double quote becomes an apostrophe
QString &AposToQuote(QString &text);           // every apostrophe becomes a double quote
QString &RemoveDots(QString &text);            // every "." removed
QString &RemoveAccentsAndSymbols(QString &text);  // RemoveAccents, then symbols become blanks

// "Janeiro" ... "Dezembro" for 1 to 12; empty text otherwise.
QString MonthName(int month);
// The last day of the date's month as DD/MM/YYYY.
QString LastDayOfMonthText(const QDate &date);

} // namespace ModConverte
