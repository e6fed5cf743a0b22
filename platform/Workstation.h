#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The workstation conventions that every conversion between text and number or date assumes:
// short date "dd/MM/yyyy", decimal mark ",", thousands separator ".". They hold inside the
// program only; the system's regional settings are never changed.
namespace platform::workstation {

inline constexpr char16_t DecimalMark = u',';
inline constexpr char16_t ThousandsSeparator = u'.';
inline QString shortDateFormat() { return QStringLiteral("dd/MM/yyyy"); }

// Makes the conventions the program's default locale (Portuguese, Brazil), so that Qt's own
// conversions and widgets follow them too.
void apply();

// A decimal number held as its digits, so that any number of decimals stays exact.
struct Decimal
{
    bool negative = false;
    QString integer = QStringLiteral("0");   // digits, no leading zeros ("0" for zero)
    QString fraction;                        // digits after the decimal mark

    bool isZero() const;
    // Rounded half away from zero to `decimals` digits after the mark.
    Decimal rounded(int decimals) const;
    // Plain text with "." as the decimal mark and no grouping ("-1234.5").
    QString toPlain() const;
    static Decimal fromCurrency(Currency value);
};

// True when the text is not empty and holds the digits 0-9 only.
bool allDigits(QStringView text);

// Reads a number in the workstation form: an optional sign, digits grouped by "." and an
// optional "," followed by the decimals ("1.234,56", "-12,5", "7", ",5"); blanks around it are
// ignored. False when the text is no such number.
bool readNumber(const QString &text, Decimal *out);
// Reads a number with "." as the decimal mark and no grouping ("-1234.56").
bool readPlainNumber(const QString &text, Decimal *out);
// A workstation-form text as money (rounded to four decimals); false when it is no number or
// too large.
bool toCurrency(const QString &text, Currency *out);

// Formats a number by a pattern of "#", "0", "," and "." ("##,###,##0.00", "########0.000"):
// "0" is a digit always shown, "#" a digit shown when significant, a "," in the integer part
// groups thousands, the places after "." give the decimals (rounded half away from zero). The
// output uses the workstation's marks.
QString format(const Decimal &value, const QString &pattern);
QString format(Currency value, const QString &pattern);
// A number as plain workstation text with no grouping and no trailing zeros ("1234,5").
QString toText(Currency value);

// Reads a date typed as "DD/MM/YYYY" (day and month may have one digit) or as 8 digits
// DDMMYYYY; an invalid QDate when the text is no valid date.
QDate readDate(const QString &text);
// Reads a date and time: 14 digits DDMMYYYYHHMMSS, or a date as readDate followed by a blank
// and HH:MM or HH:MM:SS (hours 00 to 23), or a date alone (midnight). Invalid when it is none.
QDateTime readDateTime(const QString &text);
// The date in the short date format.
QString dateText(const QDate &date);

} // namespace platform::workstation
