#include "services/modCode.h"

#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/TextWidth.h"
#include "platform/Workstation.h"
#include "services/ModCMDFoc.h"
#include "services/Session.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace ws = platform::workstation;

namespace modCode {

namespace {

bool serverIs(const char *type)
{
    return services::session().ServerType == QLatin1String(type);
}

bool dbUsesPoint()
{
    return services::session().DbDecimalSeparator == QLatin1String(".");
}

[[noreturn]] void typeMismatch()
{
    throw platform::DbError(13, QStringLiteral("Type mismatch"));
}

QDate dateOrMismatch(const QString &text)
{
    const QDate d = ws::readDate(text);
    if (!d.isValid())
        typeMismatch();
    return d;
}

QDateTime dateTimeOrMismatch(const QString &text)
{
    const QDateTime dt = ws::readDateTime(text);
    if (!dt.isValid())
        typeMismatch();
    return dt;
}

// The clock query's column expression of the session's server type (ORACLE, SYBASESRV or
// SQLSERVER, SYBASEANY); empty for a server type without a clock expression.
QString clockExpression(const char *oracle, const char *sqlServer, const char *sybaseAny)
{
    if (serverIs("ORACLE"))
        return QString::fromLatin1(oracle);
    if (serverIs("SYBASESRV") || serverIs("SQLSERVER"))
        return QString::fromLatin1(sqlServer);
    if (serverIs("SYBASEANY"))
        return QString::fromLatin1(sybaseAny);
    return {};
}

// Runs the clock query with the given column expression over the suite's clock row and gives
// the column "Agora" of its first row; an invalid value without a row or on any failure.
QVariant readClockRow(const QString &expression)
{
    const QString sql = QStringLiteral("SELECT ") + expression + QStringLiteral("  FROM GRLATABS ")
                        + QStringLiteral(" WHERE ATABS_TABELA = 'PDRA' ")
                        + QStringLiteral("  AND  ATABS_CODIGO_ALFA = 'PARAM-SIS      ' ");
    try {
        platform::Recordset rs = services::session().db().openRecordset(sql);
        if (rs.eof())
            return {};
        return rs.value(QStringLiteral("Agora"));
    } catch (...) {
        return {};
    }
}

// A date and time as a server gives it: a date-time value, or its text in the forms that the
// servers and the embedded store use.
QDateTime serverDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString t = v.toString().trimmed();
    static const char *const forms[] = {"yyyy/MM/dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss",
                                        "yyyy/MM/dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss.zzz",
                                        "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz"};
    for (const char *f : forms) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// ---- SQL number texts ----------------------------------------------------------------------

struct Member
{
    int w1;
    int w;
    int d;
    bool isSigned;
};

// A value as the text of a number in the workstation form ("," as the decimal mark).
QString workstationText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest)
            .replace(u'.', QChar(ws::DecimalMark));
    default:
        return v.toString();
    }
}

QString sqlNumber(const QString &value, const Member &m)
{
    const int D = m.d;
    // 1. The text without its surrounding blanks.
    QString t = value.trimmed();

    // 2. Anything that is not made of digits and marks (and the sign of a signed member)
    //    becomes zero; a negative value of an unsigned member so becomes zero too.
    const QString allowed = m.isSigned ? QStringLiteral("0123456789,.-") : QStringLiteral("0123456789,.");
    bool valid = !t.isEmpty();
    for (QChar c : t)
        if (!allowed.contains(c))
            valid = false;
    if (!valid)
        t = QStringLiteral("0.") + QString(D, u'0');

    // 3. A text holding "." and no ",": "." marks its decimals. The character D + 1 places from
    //    the right end of the first-stage field becomes ",", which turns a text with D decimals
    //    into the workstation form. Fewer decimals are completed with zeros first; a single "."
    //    followed by more than D decimals is taken as that number. A text holding "," is in the
    //    workstation form already and is read as it stands.
    if (t.contains(u'.') && !t.contains(QChar(ws::DecimalMark))) {
        const qsizetype dot = t.indexOf(u'.');
        const qsizetype decimals = t.size() - dot - 1;
        if (decimals < D) {
            t += QString(D - decimals, u'0');
        } else if (decimals > D && t.count(u'.') == 1) {
            t[dot] = QChar(ws::DecimalMark);
        }
        if (t.contains(u'.')) {
            // Right-aligned in W1 characters; a longer text is kept whole (never cut), the
            // position still counting from its right end.
            const qsizetype width = std::max<qsizetype>(m.w1, t.size());
            QString field = t.rightJustified(width, u' ');
            field[width - D - 1] = QChar(ws::DecimalMark);
            t = field.trimmed();
        }
    }

    // 4. Read with the workstation conventions, written with D decimals and no grouping,
    //    right-aligned in W characters. A number that does not fit is refused.
    ws::Decimal number;
    if (!ws::readNumber(t, &number))
        ws::readNumber(QStringLiteral("0"), &number);
    QString text = ws::format(number, QStringLiteral("0.") + QString(D, u'0'));
    if (text.size() > m.w)
        throw platform::DbError(6, QStringLiteral("Overflow"));

    // 5. The database's decimal mark; the text loses its leading blanks.
    if (dbUsesPoint())
        text[text.size() - D - 1] = u'.';
    return text;
}

QString sqlNumber(const QVariant &v, const Member &m)
{
    return sqlNumber(workstationText(v), m);
}

QString sqlNumber(platform::Currency v, const Member &m)
{
    return sqlNumber(ws::toText(v), m);
}

// The century of a two-digit year: "20" below "90", "19" from "90" on (compared as text).
QString century(const QString &yy)
{
    return yy < QLatin1String("90") ? QStringLiteral("20") : QStringLiteral("19");
}

QString rtrimBlanks(QString s)
{
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

bool digitsOnly(const QString &s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Modulo-11 check digit over the digits with the given weights.
int checkDigit(const QString &digits, const int *weights)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

// ---- Server clock ---------------------------------------------------------------------------

QDateTime ServerNow()
{
    const QString expression =
        clockExpression(" DISTINCT SYSDATE as Agora ", " DISTINCT GETDATE() as Agora ", " DISTINCT NOW(*) as Agora ");
    if (expression.isEmpty())
        return QDateTime::currentDateTime();
    const QDateTime now = serverDateTime(readClockRow(expression));
    return now.isValid() ? now : QDateTime::currentDateTime();
}

QString ServerRandom3()
{
    const QString expression = clockExpression(" DISTINCT SUBSTR(ABS(DBMS_RANDOM.RANDOM),3,3) as Agora ",
                                               " DISTINCT datePART(ms,getdate()) as Agora ",
                                               " DISTINCT substr(dateformat(NOW(*), 'ss.SSS'), 4,3) as Agora ");
    if (expression.isEmpty())
        return QStringLiteral("001");
    const QString t = readClockRow(expression).toString().trimmed();
    if (t.isEmpty() || !digitsOnly(t))
        return QStringLiteral("001");
    return t.rightJustified(3, u'0').right(3);
}

// ---- Date literals --------------------------------------------------------------------------

QString SqlDate(const QString &dateText)
{
    const QDate d = dateOrMismatch(dateText);
    if (serverIs("ORACLE"))
        return QStringLiteral("TO_DATE('") + d.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("','DDMMYYYY')");
    if (serverIs("SQLBASE"))
        return d.toString(QStringLiteral("MM/dd/yyyy"));
    if (serverIs("ACCESS"))
        return u'#' + d.toString(QStringLiteral("MM/dd/yyyy")) + u'#';
    if (serverIs("SYBASEANY"))
        return QStringLiteral("DATE ('") + d.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("')");
    if (serverIs("SYBASESRV") || serverIs("SQLSERVER"))
        return u'\'' + d.toString(QStringLiteral("yyyy/MM/dd")) + u'\'';
    return {};
}

namespace {
QString dateTimeLiteral(const QDateTime &dt, const QString &milliseconds)
{
    const QString iso = dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (serverIs("ORACLE"))
        return QStringLiteral("TO_DATE('") + dt.toString(QStringLiteral("ddMMyyyy HHmmss"))
               + QStringLiteral("','DDMMYYYY HH24MISS')");
    if (serverIs("SYBASEANY"))
        return QStringLiteral("DATETIME ('") + iso + (milliseconds.isEmpty() ? QString() : u'.' + milliseconds)
               + QStringLiteral("')");
    if (serverIs("SYBASESRV") || serverIs("SQLSERVER"))
        return u'\'' + iso + u'\'';
    return {};
}
} // namespace

QString SqlDateTime(const QString &dateTimeText)
{
    return dateTimeLiteral(dateTimeOrMismatch(dateTimeText), {});
}

QString SqlDateTimeMs(const QString &digits17)
{
    const QString t = digits17.trimmed();
    if (t.size() != 17 || !digitsOnly(t))
        typeMismatch();
    return dateTimeLiteral(dateTimeOrMismatch(t.left(14)), t.right(3));
}

QString SqlNowExpr()
{
    if (serverIs("ORACLE"))
        return QStringLiteral("SYSDATE");
    if (serverIs("SYBASESRV") || serverIs("SQLSERVER"))
        return QStringLiteral("GETDATE()");
    if (serverIs("SYBASEANY"))
        return QStringLiteral("NOW(*)");
    if (serverIs("SQLBASE"))
        return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    return {};
}

QString SqlTodayExpr()
{
    if (serverIs("SQLBASE"))
        return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    if (serverIs("ACCESS"))
        return u'#' + QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) + u'#';
    return SqlNowExpr();
}

QString &ExpandDate6(QString &text)
{
    if (text.size() == 6)
        text = text.left(4) + century(text.mid(4, 2)) + text.mid(4, 2);
    return text;
}

QString &ExpandYear(QString &text)
{
    if (text.size() == 4)
        text = text.left(2) + century(text.mid(2, 2)) + text.mid(2, 2);
    else if (text.size() == 2)
        text = century(text) + text;
    return text;
}

// ---- Numbers --------------------------------------------------------------------------------

bool IsNumberValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QVariant DbNumber(const QVariant &value)
{
    if (!dbUsesPoint() || value.isNull() || !value.isValid())
        return value;
    const QString t = workstationText(value);
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (t[i] == QChar(ws::DecimalMark))
            return value;   // in the workstation form already
        if (t[i] == u'.')
            break;
    }
    // Read as the leading number of the text with "." as the decimal mark, blanks skipped.
    QString plain;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < t.size() && (t[i] == u' ' || t[i] == u'\t' || t[i] == u'\n' || t[i] == u'\r'))
            ++i;
    };
    skipBlanks();
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        plain += t[i++];
    bool point = false, digits = false;
    for (;; ++i) {
        skipBlanks();
        if (i >= t.size())
            break;
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            plain += c;
            digits = true;
        } else if (c == u'.' && !point) {
            plain += c;
            point = true;
        } else {
            break;
        }
    }
    // An exponent after the digits, as a number text may carry one.
    if (digits && i < t.size() && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == u'-' || t[j] == u'+'))
            exponent += t[j++];
        bool expDigits = false;
        while (j < t.size() && t[j] >= u'0' && t[j] <= u'9') {
            exponent += t[j++];
            expDigits = true;
        }
        if (expDigits)
            plain += exponent;
    }
    if (!digits)
        return 0.0;
    return plain.toDouble();
}

platform::Currency DbCurrency(const platform::Recordset &rs, int index)
{
    platform::Currency c;
    if (rs.readCurrency(index, c))
        return c;
    return DbCurrency(rs.value(index));
}

void DbCurrencies(const platform::Recordset &rs, std::span<const int> indexes, platform::Currency *into)
{
    size_t i = 0;
    while (i < indexes.size()) {
        i += rs.readCurrencies(indexes.subspan(i), into + i);
        if (i < indexes.size()) {   // a text or NULL, under the rule of one value
            into[i] = DbCurrency(rs.value(indexes[i]));
            ++i;
        }
    }
}

platform::Currency DbCurrency(const QVariant &value)
{
    // A number the driver gives as a number needs no decimal-separator rule (DbNumber gives it
    // back unchanged).
    if (IsNumberValue(value))
        return platform::Currency::fromVariant(value, 4);
    const QVariant v = DbNumber(value);
    if (v.isNull() || !v.isValid())
        return {};
    if (IsNumberValue(v) || v.typeId() == QMetaType::Float)
        return platform::Currency::fromVariant(v, 4);
    platform::Currency c;
    if (!ws::toCurrency(v.toString(), &c))
        typeMismatch();
    return c;
}

#define KQ_SQL_NUMBER_DEFINE(name, firstStageWidth, width, decimals, isSigned)                      \
    QString name(const QVariant &v) { return sqlNumber(v, Member{firstStageWidth, width, decimals, isSigned}); } \
    QString name(platform::Currency v) { return sqlNumber(v, Member{firstStageWidth, width, decimals, isSigned}); }
KQ_SQL_NUMBER_MEMBERS(KQ_SQL_NUMBER_DEFINE)
#undef KQ_SQL_NUMBER_DEFINE

// ---- Other dialect pieces -------------------------------------------------------------------

QString SubstringFunction()
{
    return serverIs("SQLSERVER") || serverIs("SYBASESRV") ? QStringLiteral("SUBSTRING") : QStringLiteral("SUBSTR");
}

QString UpperFunction()
{
    return serverIs("SYBASEANY") ? QStringLiteral("UCASE") : QStringLiteral("UPPER");
}

QString SumOfTextColumn(const QString &column)
{
    if (serverIs("SQLSERVER") || serverIs("SYBASESRV"))
        return QStringLiteral("SUM(CAST(") + column + QStringLiteral(" AS INTEGER))");
    return QStringLiteral("SUM(") + column + u')';
}

QString FinderSubstringFunction()
{
    return serverIs("SQLSERVER") ? QStringLiteral("SUBSTRING") : QStringLiteral("SUBSTR");
}

QString FinderLengthFunction()
{
    return serverIs("SQLSERVER") ? QStringLiteral("LEN") : QStringLiteral("LENGTH");
}

QString FinderTrimFunction()
{
    return serverIs("SQLSERVER") ? QStringLiteral("RTRIM") : QStringLiteral("TRIM");
}

QString FolderPathForSql(const QString &path)
{
    QString p = path;
    if (serverIs("SYBASEANY"))
        ModCMDFoc::DoubleBackslashes(p);
    return p;
}

// ---- Key texts ------------------------------------------------------------------------------

QString PadKey(const QString &value, int width)
{
    return platform::textwidth::padCut(value, width);
}

QString PadNumericKey(const QString &value, int width)
{
    return platform::textwidth::cut(value, width).rightJustified(width, u'0');
}

// ---- Text, path and check helpers -----------------------------------------------------------

QDateTime DbDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    QString text = value.toString().left(19);
    text.replace(QLatin1Char('-'), QLatin1Char('/'));
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (text.size() == 16)
        text += QStringLiteral(":00");
    return QDateTime::fromString(text, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QDate DbDate(const QVariant &value)
{
    const int type = value.typeId();
    if (value.isNull() || type == QMetaType::QDate || type == QMetaType::QDateTime)
        return DbDateTime(value).date();
    return QDate::fromString(value.toString().left(10).replace(QLatin1Char('-'), QLatin1Char('/')),
                             QStringLiteral("yyyy/MM/dd"));
}

bool PathExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(path);
}

bool PathMissing(const QString &path)
{
    return !PathExists(path);
}

int PosInStr(const QString &find, const QString &text)
{
    return int(text.indexOf(find)) + 1;
}

QDate LastDayOfMonth(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QString FormatCpf(const QString &cpf11)
{
    return cpf11.left(9) + u'-' + cpf11.mid(9, 2);
}

QString FormatCnpjPlain(const QString &cnpj15)
{
    return cnpj15.mid(1, 8) + u'/' + cnpj15.mid(9, 4) + u'-' + cnpj15.mid(13, 2);
}

QString FormatCnpj(const QString &cnpj15)
{
    return cnpj15.mid(1, 2) + u'.' + cnpj15.mid(3, 3) + u'.' + cnpj15.mid(6, 3) + u'/'
           + cnpj15.mid(9, 4) + u'-' + cnpj15.mid(13, 2);
}

bool IsValidCpf(const QString &cpf11)
{
    if (cpf11.size() != 11 || !digitsOnly(cpf11))
        return false;
    static const int w1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return checkDigit(cpf11.left(9), w1) == cpf11[9].digitValue()
           && checkDigit(cpf11.left(10), w2) == cpf11[10].digitValue();
}

bool IsValidCnpj(const QString &cnpj15)
{
    if (cnpj15.size() != 15 || !digitsOnly(cnpj15.mid(1)))
        return false;
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return checkDigit(cnpj15.mid(1, 12), w1) == cnpj15[13].digitValue()
           && checkDigit(cnpj15.mid(1, 13), w2) == cnpj15[14].digitValue();
}

QString FormatAddress(const QString &address85)
{
    return rtrimBlanks(address85.left(40)) + u',' + address85.mid(40, 5) + u' '
           + rtrimBlanks(address85.mid(45, 10)) + QStringLiteral(" - ") + address85.mid(55, 30);
}

} // namespace modCode
