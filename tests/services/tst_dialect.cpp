/*
 * Checks the texts modCode puts into SQL for numbers, dates and function names, the reading of
 * numbers that come back, and the expansion of short dates and keys. The code under test depends
 * on ServerType and DbDecimalSeparator in the shared session, so init() resets both and single
 * tests overwrite them. Number rows name a function that member() turns into a pointer, and
 * numberTexts() calls it under both decimal marks. Dialect rows hold the SQL expected for one
 * server type. Bad input gives a zero text in some functions and a DbError in others, and the rows
 * fix which.
 */
#include "platform/DbError.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QtTest>

using platform::Currency;
using platform::DbError;

namespace {

const char *const kTypes[] = {"SQLSERVER", "SYBASESRV", "SYBASEANY", "ORACLE", "ACCESS", "SQLBASE", "sqlserver"};

using NumberText = QString (*)(const QVariant &);

// Data rows can carry a name more readably than a function pointer, so this table links the two.
// An unknown name gives a null pointer, which numberTexts() checks before calling; a new function
// needs an entry here before a row can use it.
NumberText member(const QString &name)
{
    static const QHash<QString, NumberText> members = {
        {QStringLiteral("18d3"), &modCode::SqlNum18d3},     {QStringLiteral("S18d3"), &modCode::SqlSignedNum18d3},
        {QStringLiteral("13d2"), &modCode::SqlNum13d2},     {QStringLiteral("S13d2"), &modCode::SqlSignedNum13d2},
        {QStringLiteral("18d2"), &modCode::SqlNum18d2},     {QStringLiteral("18d4"), &modCode::SqlNum18d4},
        {QStringLiteral("10d4"), &modCode::SqlNum10d4},     {QStringLiteral("19d10"), &modCode::SqlNum19d10},
        {QStringLiteral("16d7"), &modCode::SqlNum16d7},     {QStringLiteral("16d5"), &modCode::SqlNum16d5},
        {QStringLiteral("12d3Alt"), &modCode::SqlNum12d3Alt}, {QStringLiteral("12d3"), &modCode::SqlNum12d3},
    };
    return members.value(name);
}

} // namespace

class TstDialect : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and again before each data row. Without it, a
    // comma mark or server type left in the session by one test would change the results of the
    // next.
    void init()
    {
        services::session().ServerType = QStringLiteral("SQLSERVER");
        services::session().DbDecimalSeparator = QStringLiteral(".");
    }

    // ---- SQL number texts: every row runs with the database's "." and with "," ----

    void numberTexts_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");   // with "." as the database's mark; "" = refused

        // Keeps the value in its own QVariant type, so rows can pass text, int or double and
        // exercise the different ways of reading them.
        const auto row = [](const char *name, const char *m, const QVariant &v, const char *e) {
            QTest::newRow(name) << QString::fromLatin1(m) << v << QString::fromLatin1(e);
        };
        // Workstation form and "."-decimal form with the member's decimals.
        row("workstation form", "18d3", QStringLiteral("1.234,567"), "1234.567");
        row("point form", "18d3", QStringLiteral("1234.567"), "1234.567");
        // A single point with no comma is a decimal mark even when three digits follow it, so this
        // is 1.234 and not one thousand two hundred and thirty-four.
        row("point form, D decimals", "18d3", QStringLiteral("1.234"), "1.234");
        row("blanks around", "18d3", QStringLiteral("  1.234,567 "), "1234.567");
        row("number value", "18d3", 1234.5, "1234.500");
        row("integer value", "18d3", 42, "42.000");
        // Zero text: empty, junk, negatives in unsigned members, unreadable marks.
        row("negative unsigned", "18d3", -5, "0.000");
        // An unsigned function turns a negative value into zero and raises no error; only the
        // signed ones keep the minus.
        row("negative text unsigned", "13d2", QStringLiteral("-12,50"), "0.00");
        row("empty", "18d3", QString(), "0.000");
        row("null", "13d2", QVariant(), "0.00");
        // The whole text counts as unreadable, so the leading 12 is not kept.
        row("letters", "18d3", QStringLiteral("12a"), "0.000");
        row("two commas", "18d3", QStringLiteral("1,2,3"), "0.000");
        // This uses a signed function, so the zero comes from the position of the minus and not
        // from a ban on negatives.
        row("sign inside", "S13d2", QStringLiteral("1-2"), "0.00");
        // NaN has no decimal text, so it must end as zero and never reach the SQL as a word.
        row("not a number", "18d3", std::numeric_limits<double>::quiet_NaN(), "0.000");
        // Signed members.
        row("signed negative", "S13d2", -12.5, "-12.50");
        row("signed point text", "S13d2", QStringLiteral("12.5"), "12.50");
        row("signed negative point text", "S13d2", QStringLiteral("-12.5"), "-12.50");
        row("signed 18d3", "S18d3", QStringLiteral("-1.234,5"), "-1234.500");
        // Rounding half away from zero.
        row("rounds up", "13d2", 0.005, "0.01");
        row("rounds up text", "13d2", QStringLiteral("0,005"), "0.01");
        row("rounds down", "13d2", QStringLiteral("0,004"), "0.00");
        // Half away from zero gives -0.13; rounding half to even would give -0.12.
        row("signed rounds away", "S13d2", QStringLiteral("-0,125"), "-0.13");
        // The sign goes when the rounded value is zero, so no "-0.00" is produced.
        row("negative rounds to zero", "S13d2", QStringLiteral("-0,001"), "0.00");
        // "."-decimal texts with fewer or more decimals than the member read as that number.
        row("one decimal of three", "18d3", QStringLiteral("12.5"), "12.500");
        row("two decimals of three", "18d3", QStringLiteral("12.25"), "12.250");
        // A point with no digits on one side is still a number: here the decimals are missing, and
        // in the next row the integer part is.
        row("no decimal after the point", "18d3", QStringLiteral("7."), "7.000");
        row("point first", "S18d3", QStringLiteral("-.5"), "-0.500");
        // The fourth decimal is a 5, so the third goes up from 4 to 5.
        row("more decimals", "18d3", QStringLiteral("1.2345"), "1.235");
        row("one decimal of ten", "19d10", QStringLiteral("3.1"), "3.1000000000");
        // Workstation form with other decimal counts is read as it stands.
        row("workstation fewer decimals", "18d3", QStringLiteral("1.234,5"), "1234.500");
        // With a comma present the point only groups thousands, and the extra decimal is rounded:
        // 1234,5678 becomes 1234.568.
        row("workstation more decimals", "18d3", QStringLiteral("1.234,5678"), "1234.568");
        // A grouped text longer than the first stage is never cut.
        row("longer than W1", "18d3", QStringLiteral("123.456.789.012,345"), "123456789012.345");
        row("longer than W1 money", "13d2", QStringLiteral("123.456.789,12"), "123456789.12");
        // Limits: the integer part has at most W - D - 1 characters, sign included.
        row("18d3 widest", "18d3", QStringLiteral("99999999999999"), "99999999999999.000");
        row("18d3 too wide", "18d3", QStringLiteral("100000000000000"), "");
        // The minus uses one of the 14 places, which leaves 13 digits. The next row has 14 digits
        // plus the sign and is refused.
        row("S18d3 widest negative", "S18d3", QStringLiteral("-9999999999999,999"), "-9999999999999.999");
        row("S18d3 too wide negative", "S18d3", QStringLiteral("-99999999999999"), "");
        row("13d2 widest", "13d2", QStringLiteral("9.999.999.999,99"), "9999999999.99");
        // The limit applies after rounding: the input has 10 integer digits, which fit 13 - 2 - 1
        // = 10, but it rounds to 10000000000.00, which has 11.
        row("13d2 rounds over", "13d2", QStringLiteral("9999999999,995"), "");
        // A number value has the same limit as a text; 1e20 has 21 integer digits.
        row("huge number value", "18d3", 1e20, "");
        row("18d2", "18d2", QStringLiteral("1,5"), "1.50");
        row("18d4", "18d4", QStringLiteral("1234,56789"), "1234.5679");
        // Here 10 - 4 - 1 = 5 integer digits fit, so six are refused in the next row.
        row("10d4 widest", "10d4", QStringLiteral("12345,6789"), "12345.6789");
        row("10d4 too wide", "10d4", QStringLiteral("123456"), "");
        row("19d10", "19d10", QStringLiteral("3,14159265358979"), "3.1415926536");
        // The value must be written out in full, because a double this small is easily formatted
        // with an exponent.
        row("19d10 small number", "19d10", 0.00001, "0.0000100000");
        // Ten decimals leave 19 - 10 - 1 = 8 integer digits, so the nine digits of the next row
        // are refused.
        row("19d10 widest", "19d10", QStringLiteral("12345678"), "12345678.0000000000");
        row("19d10 too wide", "19d10", QStringLiteral("123456789"), "");
        row("16d7", "16d7", QStringLiteral("0,1"), "0.1000000");
        // Here 16 - 5 - 1 = 10 integer digits fit, and the next row has 11.
        row("16d5 widest", "16d5", QStringLiteral("1234567890,12345"), "1234567890.12345");
        row("16d5 too wide", "16d5", QStringLiteral("12345678901"), "");
        row("16d5 point form", "16d5", QStringLiteral("12.5"), "12.50000");
        row("12d3Alt", "12d3Alt", QStringLiteral("1234.567"), "1234.567");
        // Here 12 - 3 - 1 = 8 integer digits fit; the same limit holds for 12d3 below.
        row("12d3Alt widest", "12d3Alt", QStringLiteral("12345678,9"), "12345678.900");
        row("12d3Alt too wide", "12d3Alt", QStringLiteral("123456789"), "");
        row("12d3", "12d3", QStringLiteral("0"), "0.000");
        row("12d3 too wide", "12d3", QStringLiteral("123456789"), "");
    }

    void numberTexts()
    {
        QFETCH(QString, member);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        // The leading colons are needed because the fetched column is a local variable, also
        // called member, that hides the function.
        const NumberText f = ::member(member);
        QVERIFY(f);
        for (const char *sep : {".", ","}) {
            services::session().DbDecimalSeparator = QString::fromLatin1(sep);
            // The expected text has no thousands marks, so replacing the point can only touch the
            // decimal mark. The input stays the same for both marks: how a value is read must not
            // depend on the database's mark.
            const QString want = QString(expected).replace(u'.', QLatin1Char(*sep));
            // An empty expectation means the call has to throw. QFAIL reports the text it got if
            // it returns instead, and the handler accepts only error 6.
            if (expected.isEmpty()) {
                try {
                    const QString got = f(value);
                    QFAIL(qPrintable(QStringLiteral("refusal expected, got ") + got));
                } catch (const DbError &e) {
                    QCOMPARE(e.number(), 6);
                    QCOMPARE(e.description(), QStringLiteral("Overflow"));
                }
            } else {
                QCOMPARE(f(value), want);
            }
        }
    }

    // fromRaw takes ten-thousandths: 12345678 is 1234.5678 and rounds to 1234.57, and -15000 is
    // -1.5. The unsigned function still turns that into zero. The last call has 11 integer digits
    // where 10 fit, so it throws.
    void numberTextsOfMoney()
    {
        QCOMPARE(modCode::SqlNum13d2(Currency::fromRaw(12345678)), QStringLiteral("1234.57"));
        QCOMPARE(modCode::SqlSignedNum18d3(Currency::fromRaw(-15000)), QStringLiteral("-1.500"));
        QCOMPARE(modCode::SqlNum18d3(Currency::fromRaw(-15000)), QStringLiteral("0.000"));
        QCOMPARE(modCode::SqlNum18d4(Currency::fromRaw(1)), QStringLiteral("0.0001"));
        services::session().DbDecimalSeparator = QStringLiteral(",");
        QCOMPARE(modCode::SqlSignedNum13d2(Currency::fromInt(-7)), QStringLiteral("-7,00"));
        QVERIFY_THROWS_EXCEPTION(DbError, modCode::SqlNum13d2(Currency::fromInt(10000000000LL)));
    }

    // ---- Numbers returned by the database ----

    void dbNumber_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("point text") << "." << QVariant(QStringLiteral("12.345")) << QVariant(12.345);
        // A comma after the point marks workstation form, which comes back as the same text and
        // not as a number.
        QTest::newRow("workstation text unchanged") << "." << QVariant(QStringLiteral("1.234,5")) << QVariant(QStringLiteral("1.234,5"));
        // Reading stops at the comma, so only the 1 in front of it counts and the result is 1.0,
        // not 1234.5.
        QTest::newRow("comma before the point ends it") << "." << QVariant(QStringLiteral("1,234.5")) << QVariant(1.0);
        // Blanks are dropped inside the number too, so "-12 .5" reads as -12.5.
        QTest::newRow("blanks skipped") << "." << QVariant(QStringLiteral(" -12 .5 ")) << QVariant(-12.5);
        QTest::newRow("no mark") << "." << QVariant(QStringLiteral("7")) << QVariant(7.0);
        QTest::newRow("exponent") << "." << QVariant(QStringLiteral("1.5E3")) << QVariant(1500.0);
        // Text with no leading number gives 0.0 here and no error.
        QTest::newRow("junk reads zero") << "." << QVariant(QStringLiteral("abc")) << QVariant(0.0);
        QTest::newRow("number stays") << "." << QVariant(2.5) << QVariant(2.5);
        // With a comma as the database's mark the value comes back untouched, even a text that
        // looks like a point number.
        QTest::newRow("comma database") << "," << QVariant(QStringLiteral("12.345")) << QVariant(QStringLiteral("12.345"));
        QTest::newRow("comma database number") << "," << QVariant(3) << QVariant(3);
    }

    void dbNumber()
    {
        QFETCH(QString, separator);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        services::session().DbDecimalSeparator = separator;
        const QVariant got = modCode::DbNumber(value);
        // The types are compared first because QVariant treats int 3 and double 3.0 as equal, so a
        // changed type would slip through the value check alone.
        QCOMPARE(got.typeId(), expected.typeId());
        QCOMPARE(got, expected);
    }

    // Expected values are in ten-thousandths: 12.345 is 123450. A null gives zero. A fifth decimal
    // is rounded, so 12,34567 becomes 12.3457, or 123457. The text "abc" is refused with error 13
    // under the comma mark.
    void dbCurrency()
    {
        QCOMPARE(modCode::DbCurrency(QStringLiteral("12.345")), Currency::fromRaw(123450));
        QCOMPARE(modCode::DbCurrency(QStringLiteral("1.234,5")), Currency::fromRaw(12345000));
        QCOMPARE(modCode::DbCurrency(QVariant()), Currency());
        QCOMPARE(modCode::DbCurrency(-0.125), Currency::fromRaw(-1250));
        services::session().DbDecimalSeparator = QStringLiteral(",");
        QCOMPARE(modCode::DbCurrency(QStringLiteral("1.234,56")), Currency::fromRaw(12345600));
        QCOMPARE(modCode::DbCurrency(QStringLiteral("12,34567")), Currency::fromRaw(123457));
        try {
            modCode::DbCurrency(QStringLiteral("abc"));
            QFAIL("type mismatch expected");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), 13);
        }
    }

    // ---- Date literals and the dialect pieces, over the six server types and an unknown one ----

    void dialect_data()
    {
        // The columns must stay in the order in which the rows stream their values. An empty text
        // means the function returns nothing for that server type, and "<time>" means the result
        // is a clock time that has to be checked by range.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("dateTimeMs");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("pieces");   // substring, upper, sum, finder substring/length/trim, folder
        QTest::newRow("SQLSERVER") << "SQLSERVER" << "'2023/12/25'" << "'2023/12/25 14:30:05'"
                                   << "'2023/12/25 14:30:05'" << "GETDATE()"
                                   << QStringList{"SUBSTRING", "UPPER", "SUM(CAST(Q AS INTEGER))", "SUBSTRING", "LEN", "RTRIM", "C:\\A\\"};
        QTest::newRow("SYBASESRV") << "SYBASESRV" << "'2023/12/25'" << "'2023/12/25 14:30:05'"
                                   << "'2023/12/25 14:30:05'" << "GETDATE()"
                                   << QStringList{"SUBSTRING", "UPPER", "SUM(CAST(Q AS INTEGER))", "SUBSTR", "LENGTH", "TRIM", "C:\\A\\"};
        // The one type here that keeps the milliseconds and doubles the backslashes of a folder
        // path; the other rows drop the .789 or give no date-time at all.
        QTest::newRow("SYBASEANY") << "SYBASEANY" << "DATE ('2023/12/25')" << "DATETIME ('2023/12/25 14:30:05')"
                                   << "DATETIME ('2023/12/25 14:30:05.789')" << "NOW(*)"
                                   << QStringList{"SUBSTR", "UCASE", "SUM(Q)", "SUBSTR", "LENGTH", "TRIM", "C:\\\\A\\\\"};
        QTest::newRow("ORACLE") << "ORACLE" << "TO_DATE('25122023','DDMMYYYY')"
                                << "TO_DATE('25122023 143005','DDMMYYYY HH24MISS')"
                                << "TO_DATE('25122023 143005','DDMMYYYY HH24MISS')" << "SYSDATE"
                                << QStringList{"SUBSTR", "UPPER", "SUM(Q)", "SUBSTR", "LENGTH", "TRIM", "C:\\A\\"};
        // Month comes before day here and for SQLBASE, unlike the year-first and day-first forms
        // above.
        QTest::newRow("ACCESS") << "ACCESS" << "#12/25/2023#" << "" << "" << ""
                                << QStringList{"SUBSTR", "UPPER", "SUM(Q)", "SUBSTR", "LENGTH", "TRIM", "C:\\A\\"};
        QTest::newRow("SQLBASE") << "SQLBASE" << "12/25/2023" << "" << "" << "<time>"
                                 << QStringList{"SUBSTR", "UPPER", "SUM(Q)", "SUBSTR", "LENGTH", "TRIM", "C:\\A\\"};
        // The lower-case name matches no server type, so the comparison is case-sensitive. The
        // date functions then give empty texts, while the function names fall back to the same
        // values as for ORACLE.
        QTest::newRow("unknown") << "sqlserver" << "" << "" << "" << ""
                                 << QStringList{"SUBSTR", "UPPER", "SUM(Q)", "SUBSTR", "LENGTH", "TRIM", "C:\\A\\"};
    }

    void dialect()
    {
        QFETCH(QString, type);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        QFETCH(QString, dateTimeMs);
        QFETCH(QString, now);
        QFETCH(QStringList, pieces);
        services::session().ServerType = type;

        // Eight digits and the form with slashes must give the same literal. The slashed form may
        // also leave out a leading zero, which the third check covers with 5 December.
        QCOMPARE(modCode::SqlDate(QStringLiteral("25122023")), date);
        QCOMPARE(modCode::SqlDate(QStringLiteral("25/12/2023")), date);
        QCOMPARE(modCode::SqlDate(QStringLiteral("05122023")), modCode::SqlDate(QStringLiteral("5/12/2023")));
        QCOMPARE(modCode::SqlDateTime(QStringLiteral("25122023143005")), dateTime);
        QCOMPARE(modCode::SqlDateTime(QStringLiteral("25/12/2023 14:30:05")), dateTime);
        QCOMPARE(modCode::SqlDateTimeMs(QStringLiteral("25122023143005789")), dateTimeMs);

        // A clock time can't be compared exactly, so it is parsed and must lie within five seconds
        // of the local time.
        if (now == QLatin1String("<time>")) {
            const QTime t = QTime::fromString(modCode::SqlNowExpr(), QStringLiteral("HH:mm:ss"));
            QVERIFY(t.isValid());
            QVERIFY(qAbs(t.secsTo(QTime::currentTime())) < 5);
        } else {
            QCOMPARE(modCode::SqlNowExpr(), now);
        }
        const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        // SQLBASE and ACCESS get today's date as a literal from the local clock. The other types
        // use the same expression as for now, which is empty for the unknown type.
        const QString todayExpr = type == QLatin1String("SQLBASE") ? today
                                  : type == QLatin1String("ACCESS") ? u'#' + today + u'#'
                                                                    : now;
        QCOMPARE(modCode::SqlTodayExpr(), todayExpr);

        QCOMPARE(modCode::SubstringFunction(), pieces[0]);
        QCOMPARE(modCode::UpperFunction(), pieces[1]);
        QCOMPARE(modCode::SumOfTextColumn(QStringLiteral("Q")), pieces[2]);
        QCOMPARE(modCode::FinderSubstringFunction(), pieces[3]);
        QCOMPARE(modCode::FinderLengthFunction(), pieces[4]);
        QCOMPARE(modCode::FinderTrimFunction(), pieces[5]);
        QCOMPARE(modCode::FolderPathForSql(QStringLiteral("C:\\A\\")), pieces[6]);

        // A text that is no date is refused whatever the server type.
        for (const char *bad : {"31022023", "2023-12-25", "251220", "25/13/2023", "", "abcdefgh"}) {
            // The texts fail for different reasons: 31 February, dashes, only six digits, month
            // 13, nothing at all, and letters. They are tried for the unknown type too, so the
            // check can't depend on finding a dialect.
            QVERIFY_THROWS_EXCEPTION(DbError, modCode::SqlDate(QString::fromLatin1(bad)));
        }
        // Hour 25, minute 60 and a text of 13 digits where 14 are needed.
        for (const char *bad : {"25122023250000", "25/12/2023 14:60", "2512202314300"}) {
            QVERIFY_THROWS_EXCEPTION(DbError, modCode::SqlDateTime(QString::fromLatin1(bad)));
        }
        try {
            // Sixteen digits: the milliseconds have two instead of three, and a short text is
            // refused, not padded.
            modCode::SqlDateTimeMs(QStringLiteral("2512202314300578"));
            QFAIL("type mismatch expected");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), 13);
            QCOMPARE(e.description(), QStringLiteral("Type mismatch"));
        }
    }

    // Midnight must still be written out, and a date without a time gets 00:00:00. The server type
    // is SQLSERVER, as set by init().
    void dateTimeAtMidnightAndDateAlone()
    {
        QCOMPARE(modCode::SqlDateTime(QStringLiteral("01/01/2024 00:00:00")), QStringLiteral("'2024/01/01 00:00:00'"));
        QCOMPARE(modCode::SqlDateTime(QStringLiteral("01/01/2024")), QStringLiteral("'2024/01/01 00:00:00'"));
        QCOMPARE(modCode::SqlDateTime(QStringLiteral("31122023235959")), QStringLiteral("'2023/12/31 23:59:59'"));
    }

    // ---- Six-digit dates and years ----

    void expandDate6_data()
    {
        // The rows place the change of century between 89 and 90: 150389 becomes 15032089, while
        // 010190 becomes 01011990. Only texts of six characters are expanded.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("89") << "150389" << "15032089";
        QTest::newRow("89 in December") << "311289" << "31122089";
        QTest::newRow("99") << "311299" << "31121999";
        QTest::newRow("90") << "010190" << "01011990";
        QTest::newRow("00") << "291200" << "29122000";
        // The digits are not checked as a date, so day 32 of month 13 passes through with just its
        // year widened.
        QTest::newRow("not checked") << "321389" << "32132089";
        QTest::newRow("seven characters") << "3112899" << "3112899";
        QTest::newRow("eight digits") << "31121989" << "31121989";
        QTest::newRow("empty") << "" << "";
    }

    void expandDate6()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString t = text;
        QString &r = modCode::ExpandDate6(t);
        // Compares addresses: the function has to change its argument and return that same object,
        // not a copy.
        QCOMPARE(&r, &t);
        QCOMPARE(t, expected);
    }

    // The length decides the reading: four characters are month and year, two are a year alone,
    // and others stay as they are. 95 becomes 1995 and 07 becomes 2007. The argument itself
    // changes, as the second check shows.
    void expandYear()
    {
        QString mmyy = QStringLiteral("1295"), yy = QStringLiteral("07"), other = QStringLiteral("123");
        QCOMPARE(modCode::ExpandYear(mmyy), QStringLiteral("121995"));
        QCOMPARE(mmyy, QStringLiteral("121995"));
        QCOMPARE(modCode::ExpandYear(yy), QStringLiteral("2007"));
        QCOMPARE(modCode::ExpandYear(other), QStringLiteral("123"));
    }

    // Text keys are filled with blanks on the right, numeric keys with zeros on the left. Both cut
    // a longer text at the end, so "123" at width 2 gives "12" and loses its last digit.
    void keyTexts()
    {
        QCOMPARE(modCode::PadKey(QStringLiteral("AB"), 5), QStringLiteral("AB   "));
        QCOMPARE(modCode::PadKey(QStringLiteral("ABCDEFG"), 5), QStringLiteral("ABCDE"));
        QCOMPARE(modCode::PadNumericKey(QStringLiteral("1"), 2), QStringLiteral("01"));
        QCOMPARE(modCode::PadNumericKey(QStringLiteral("12"), 2), QStringLiteral("12"));
        QCOMPARE(modCode::PadNumericKey(QStringLiteral("123"), 2), QStringLiteral("12"));
    }
};

QTEST_MAIN(TstDialect)
#include "tst_dialect.moc"
