#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <span>

namespace platform { class Recordset; }

// The SQL dialect of the session's server type, the literals of dates and numbers, the server
// clock, and the small text and path helpers shared by every window. ServerType and
// DbDecimalSeparator are read from services::session() at each call.
namespace modCode {

// ---- Server clock -------------------------------------------------------------------------

// The database server's current date and time, read through the suite's clock row
// (GRLATABS 'PDRA' / 'PARAM-SIS'); the workstation's clock for a server type without a clock
// expression, without the row, or on any failure (no message is shown).
QDateTime ServerNow();
// A three-digit text from the server's clock; "001" without the row, for other server types
// and on any failure.
QString ServerRandom3();

// ---- Date literals ------------------------------------------------------------------------

// The SQL literal of a date given as 8 digits DDMMYYYY or as DD/MM/YYYY; empty text for a
// server type without a rule. Throws platform::DbError(13, "Type mismatch") for a text that
// is not a date.
QString SqlDate(const QString &dateText);
// The same for a date and time: 14 digits DDMMYYYYHHMMSS or DD/MM/YYYY HH:MM:SS.
QString SqlDateTime(const QString &dateTimeText);
// A date-time literal from 17 digits DDMMYYYYHHMMSS + milliseconds (the milliseconds only
// reach SYBASEANY). Throws DbError 13 when the text is not such a date and time.
QString SqlDateTimeMs(const QString &digits17);
// The SQL expression of the current date and time / of the current date.
QString SqlNowExpr();
QString SqlTodayExpr();

// A date-time column as the driver gives it (a date and time, a date, or the embedded store's
// 'YYYY/MM/DD HH:MM:SS' text, seconds optional); invalid for NULL.
QDateTime DbDateTime(const QVariant &value);
// A date column as the driver gives it (a date, a date and time, or text 'YYYY/MM/DD' or
// 'YYYY-MM-DD' with or without a time); invalid for NULL or anything else.
QDate DbDate(const QVariant &value);

// Six-digit dates DDMMYY become DDMMYYYY (century "20" below YY "90", else "19"); other
// lengths are left alone. Changed in place and returned.
QString &ExpandDate6(QString &text);
// MMYY becomes MMYYYY and YY becomes YYYY, with the same century rule.
QString &ExpandYear(QString &text);

// ---- Numbers ------------------------------------------------------------------------------

// Whether the driver gave the value as a number (an integer or a double) rather than a text.
bool IsNumberValue(const QVariant &value);
// A number that the database returned, as a number when the database uses "." and the text
// uses it too; otherwise the value unchanged.
QVariant DbNumber(const QVariant &value);
// The same, as money (four decimals). NULL reads as zero; a text that is no number throws
// DbError(13, "Type mismatch").
platform::Currency DbCurrency(const QVariant &value);
// The same of a column of the current row, without the variant where the store holds a number.
platform::Currency DbCurrency(const platform::Recordset &rs, int index);
// The same of the columns `indexes` (a negative index reads as zero) into `into`, the numbers read
// at once.
void DbCurrencies(const platform::Recordset &rs, std::span<const int> indexes, platform::Currency *into);

// SQL number texts: the value (a number, a text in the workstation form, or a text with "."
// as its decimal mark) with the member's decimals and the database's decimal mark. A text
// that is no number gives zero; unsigned members give zero for negatives. A value too wide
// for the member's column throws platform::DbError(6, "Overflow").
//
// The members, one row each: the function's name, the width of the first-stage field (where a
// text with "." gets its decimal mark), the column's width, its decimals and whether it takes a
// sign. Each member is a function of a variant and of a currency value.
#define KQ_SQL_NUMBER_MEMBERS(X)                                                                    \
    X(SqlNum18d3, 18, 18, 3, false)                                                                 \
    X(SqlSignedNum18d3, 18, 18, 3, true)                                                            \
    X(SqlNum13d2, 13, 13, 2, false)                                                                 \
    X(SqlSignedNum13d2, 13, 13, 2, true)                                                            \
    X(SqlNum18d2, 18, 18, 2, false)                                                                 \
    X(SqlNum18d4, 18, 18, 4, false)                                                                 \
    X(SqlNum10d4, 10, 10, 4, false)                                                                 \
    X(SqlNum19d10, 19, 19, 10, false)                                                               \
    X(SqlNum16d7, 16, 16, 7, false)                                                                 \
    X(SqlNum16d5, 19, 16, 5, false)                                                                 \
    X(SqlNum12d3Alt, 14, 12, 3, false)                                                              \
    X(SqlNum12d3, 12, 12, 3, false)

#define KQ_SQL_NUMBER_DECLARE(name, firstStageWidth, width, decimals, isSigned)                     \
    QString name(const QVariant &v);                                                                \
    QString name(platform::Currency v);
KQ_SQL_NUMBER_MEMBERS(KQ_SQL_NUMBER_DECLARE)
#undef KQ_SQL_NUMBER_DECLARE

// ---- Other dialect pieces -----------------------------------------------------------------

QString SubstringFunction();                          // SUBSTRING / SUBSTR
QString UpperFunction();                              // UPPER / UCASE
QString SumOfTextColumn(const QString &column);       // sum of a text column of whole numbers
// The substring, length and trim functions of the function finder's hierarchy test.
QString FinderSubstringFunction();
QString FinderLengthFunction();
QString FinderTrimFunction();
// A folder path as it goes into a parameter table's literal (before the apostrophes are
// escaped): every backslash doubled for SYBASEANY, as typed otherwise.
QString FolderPathForSql(const QString &path);

// ---- Key texts ----------------------------------------------------------------------------

// Pads on the right with blanks to width, or cuts to it (never through a character: one that
// would be cut in half is left out whole, platform/TextWidth.h).
QString PadKey(const QString &value, int width);
// Pads on the left with zeros to width (a numeric code typed shorter, the company), or cuts.
QString PadNumericKey(const QString &value, int width);

// ---- Text, path and check helpers ---------------------------------------------------------

// True when the path names an existing folder or file; False when it does not or on a failure.
bool PathExists(const QString &path);
// True when nothing is found at the path (or on a failure); False otherwise.
bool PathMissing(const QString &path);
// Position (1 = first character) of the first occurrence of `find` in `text`, 0 when absent;
// case-sensitive; an empty `find` gives 1.
int PosInStr(const QString &find, const QString &text);
// The last day of the date's month.
QDate LastDayOfMonth(const QDate &date);
// CPF "123456789-09" from 11 characters.
QString FormatCpf(const QString &cpf11);
// CNPJ "12345678/0001-95" / "12.345.678/0001-95" from 15 characters (the first is not shown).
QString FormatCnpjPlain(const QString &cnpj15);
QString FormatCnpj(const QString &cnpj15);
// Check digits of the individual (11 digits) and company (15 characters, 2..15 used) numbers.
bool IsValidCpf(const QString &cpf11);
bool IsValidCnpj(const QString &cnpj15);
// "street,number complement - district" from the 85-character stored address
// (street 40, number 5, complement 10, district 30).
QString FormatAddress(const QString &address85);

} // namespace modCode
