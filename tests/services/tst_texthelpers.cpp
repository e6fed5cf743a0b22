/*
 * Checks the helpers that clean, pad, parse and format text, numbers, dates, document numbers and
 * paths under Brazilian conventions. Most cases are tables: a _data slot fills the rows and the
 * slot of the same name runs once per row. Numbers are read into a Decimal or a Currency and
 * formatted back, and the two formatting paths are held against each other. The text box test also
 * needs a shown widget, the clipboard and a prompter that records messages, and the locale test
 * changes a process-wide default that it puts back.
 */
#include "platform/Workstation.h"
#include "services/ModCMDFoc.h"
#include "services/ModConverte.h"
#include "platform/TextWidth.h"
#include "services/ReportPage.h"
#include "services/modCode.h"
#include "tests/fixtures/ScriptedPrompter.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using platform::Currency;
namespace ws = platform::workstation;

using InPlace = QString &(*)(QString &);
// Lets a function pointer travel through addColumn and QFETCH like any other column type, so one
// test body serves all the in-place operations.
Q_DECLARE_METATYPE(InPlace)

class TstTextHelpers : public QObject
{
    Q_OBJECT

private slots:
    // ---- In-place text clean-up ----

    void inPlace_data()
    {
        QTest::addColumn<InPlace>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("apostrophe") << InPlace(&ModConverte::AposToSpace) << "O'Brien" << "O Brien";
        // Tab, 0x1F, CR and LF each become one space, so the length stays the same. The blank
        // after \x1f also ends the escape; without it the c would be read as another hex digit.
        QTest::newRow("control characters") << InPlace(&ModConverte::CtrlToSpace) << "a\tb\x1f c\r\n" << "a b  c  ";
        QTest::newRow("accents") << InPlace(&ModConverte::RemoveAccents) << "Açúcar & Cia" << "Acucar & Cia";
        // An accent mark standing alone becomes a space, while an accented letter becomes its
        // plain letter. One place in gives one place out.
        QTest::newRow("accent table")
            << InPlace(&ModConverte::RemoveAccents)
            << QStringLiteral("~ãõñÃÕÑ´áéíóúÁÉÍÓÚ^âêîôûÂÊÎÔÛ`àèìòùÀÈÌÒÙ¨äëïöüÄËÏÖÜçÇ")
            << QStringLiteral(" aonAON aeiouAEIOU aeiouAEIOU aeiouAEIOU aeiouAEIOUcC");
        QTest::newRow("other symbols stay") << InPlace(&ModConverte::RemoveAccents)
                                            << QStringLiteral("1ª 2º ý € ÿ") << QStringLiteral("1ª 2º ý € ÿ");
        // Each symbol turns into one space, including ª and º, which RemoveAccents leaves alone.
        // The full stop stays.
        QTest::newRow("accents and symbols")
            << InPlace(&ModConverte::RemoveAccentsAndSymbols)
            << QStringLiteral("São Paulo #1 !@$%&*\\|?{}[]£¢§ªº°.")
            << QStringLiteral("Sao Paulo  1                    .");
        QTest::newRow("ampersands") << InPlace(&ModConverte::RemoveAmpersands) << "&Consultar" << "Consultar";
        // A doubled ampersand is not kept as a literal one: both go, and the two spaces around
        // them remain.
        QTest::newRow("double ampersand") << InPlace(&ModConverte::RemoveAmpersands) << "A && B" << "A  B";
        QTest::newRow("quote to apostrophe") << InPlace(&ModConverte::QuoteToApos) << "a\"b\"" << "a'b'";
        QTest::newRow("apostrophe to quote") << InPlace(&ModConverte::AposToQuote) << "a'b'" << "a\"b\"";
        QTest::newRow("dots") << InPlace(&ModConverte::RemoveDots) << "1.234.567,8" << "1234567,8";
        QTest::newRow("double backslashes") << InPlace(&ModCMDFoc::DoubleBackslashes) << "C:\\A\\B\\" << "C:\\\\A\\\\B\\\\";
        QTest::newRow("undouble backslashes") << InPlace(&ModCMDFoc::UndoubleBackslashes) << "C:\\\\A\\\\B\\\\" << "C:\\A\\B\\";
        QTest::newRow("four become two") << InPlace(&ModCMDFoc::UndoubleBackslashes) << "\\\\\\\\" << "\\\\";
        // Pairs are taken from left to right and a result is not paired again: of three
        // backslashes the first two become one and the third stays, which leaves two.
        QTest::newRow("three become two") << InPlace(&ModCMDFoc::UndoubleBackslashes) << "a\\\\\\b" << "a\\\\b";
        QTest::newRow("single stays") << InPlace(&ModCMDFoc::UndoubleBackslashes) << "a\\b" << "a\\b";
    }

    void inPlace()
    {
        QFETCH(InPlace, op);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString t = text;
        QString &r = op(t);
        // The operation must return the very string it was given, not a copy, so that calls can be
        // nested as in backslashRoundTrip.
        QCOMPARE(&r, &t);
        QCOMPARE(t, expected);
    }

    // A width never cuts a character in half: one outside the basic plane (two places of the
    // text) that would be cut is left out whole.
    void widthsKeepWholeCharacters_data()
    {
        // One character that takes two places of a QString, so widths and maximum lengths count it
        // as 2.
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("numeric");
        QTest::addColumn<QString>("report");
        QTest::newRow("fits") << "a" + smile << 3 << "a" + smile << "a" + smile << "a" + smile;
        // The text has 4 places and the width is 3. After "ab" one place is left, too small for
        // the character, so it is filled instead: with a space on the right, or with a zero on the
        // left for the numeric key.
        QTest::newRow("room for half") << "ab" + smile << 3 << "ab " << "0ab" << "ab ";
        QTest::newRow("padded") << smile << 4 << smile + "  " << "00" + smile << smile + "  ";
        QTest::newRow("cut after it") << smile + "xyz" << 3 << smile + "x" << smile + "x" << smile + "x";
    }
    void widthsKeepWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, key);
        QFETCH(QString, numeric);
        QFETCH(QString, report);
        QCOMPARE(modCode::PadKey(text, width), key);
        QCOMPARE(modCode::PadNumericKey(text, width), numeric);
        QCOMPARE(services::ReportPage::padCut(text, width), report);
    }

    // Every text box of the application refuses a character that its maximum length would cut
    // in half, typed or pasted, with a message; one that fits goes in whole.
    void boxesRefuseHalfCharacters()
    {
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        kqtest::ScriptedPrompter prompts;
        QLineEdit box;
        box.setMaxLength(4);
        box.show();
        // Sends the character as the text of a single key press, with no key code of its own.
        auto typeChar = [&](const QString &c) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c);
            QApplication::sendEvent(&box, &press);
        };
        box.setText("ab");
        box.end(false);
        // Two places used and two needed: exactly the maximum of 4.
        typeChar(smile);
        QCOMPARE(box.text(), "ab" + smile);
        QVERIFY(prompts.messages().isEmpty());
        box.setText("abc");
        box.end(false);
        // Now 3 + 2 places would exceed 4, so the text must stay as it was, with one message.
        typeChar(smile);
        QCOMPARE(box.text(), QStringLiteral("abc"));
        QCOMPARE(prompts.messages(), QStringList{platform::textwidth::noRoomMessage()});
        // Its first half alone, as a keyboard driver may send it.
        typeChar(smile.left(1));
        typeChar(smile.mid(1));
        QCOMPARE(box.text(), QStringLiteral("abc"));
        QGuiApplication::clipboard()->setText("x" + smile);
        box.setText("ab");
        box.end(false);
        // The clipboard holds 3 places and the box has room for 2. The x alone would fit, yet
        // nothing of the paste goes in.
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.text(), QStringLiteral("ab"));
        // The count runs on from the first refusal: two more for the halves and the paste, so a
        // character sent in two halves is reported once, not twice.
        QCOMPARE(prompts.messages().size(), 3);
        box.setText("a");
        box.end(false);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.text(), "ax" + smile);
    }

    void backslashRoundTrip()
    {
        // Doubling turns each backslash into a pair, so undoubling restores even a path that
        // already starts with two: two become four, then two again. Texts without a backslash pass
        // unchanged.
        for (const char *p : {"C:\\A\\B\\", "\\\\server\\share\\", "\\", "sem barra", ""}) {
            QString path = QString::fromLatin1(p);
            QString copy = path;
            ModCMDFoc::UndoubleBackslashes(ModCMDFoc::DoubleBackslashes(copy));
            QCOMPARE(copy, path);
        }
    }

    void monthNames()
    {
        const QStringList names = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                   "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(ModConverte::MonthName(m), names[m - 1]);
        // Months outside 1 to 12 give an empty text rather than an error.
        QCOMPARE(ModConverte::MonthName(0), QString());
        QCOMPARE(ModConverte::MonthName(13), QString());
    }

    void lastDayOfMonth_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leap February") << QDate(2024, 2, 10) << "29/02/2024";
        QTest::newRow("February") << QDate(2023, 2, 1) << "28/02/2023";
        // Divisible by 100 but not by 400, so February has 28 days; 2000 is divisible by 400 and
        // has 29.
        QTest::newRow("1900 is no leap year") << QDate(1900, 2, 28) << "28/02/1900";
        QTest::newRow("2000 is") << QDate(2000, 2, 3) << "29/02/2000";
        QTest::newRow("30 days") << QDate(2023, 9, 30) << "30/09/2023";
        QTest::newRow("31 days") << QDate(2023, 12, 1) << "31/12/2023";
    }

    void lastDayOfMonth()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(ModConverte::LastDayOfMonthText(date), expected);
        // The text and the date version must agree, so both are checked against the same expected
        // day.
        QCOMPARE(modCode::LastDayOfMonth(date), QDate::fromString(expected, QStringLiteral("dd/MM/yyyy")));
    }

    void posInStr()
    {
        // The text sought comes first and positions count from 1: the first "b" of "abcb" is at 2.
        // 0 means not found, and case matters.
        QCOMPARE(modCode::PosInStr(QStringLiteral("b"), QStringLiteral("abcb")), 2);
        QCOMPARE(modCode::PosInStr(QStringLiteral("B"), QStringLiteral("abc")), 0);
        // An empty search text is found at position 1.
        QCOMPARE(modCode::PosInStr(QString(), QStringLiteral("abc")), 1);
        QCOMPARE(modCode::PosInStr(QStringLiteral("x"), QString()), 0);
    }

    void remainder()
    {
        // Raw values count ten-thousandths, so 75000 is 7.5. Two goes into it 3 times, which
        // leaves 1.5, or raw 15000.
        QCOMPARE(ModCMDFoc::Remainder(Currency::fromRaw(75000), Currency::fromInt(2)), Currency::fromRaw(15000));
        // The remainder takes the sign of the dividend: -7 is -3 times 2 with -1 left over.
        // Rounding the quotient down would give 1 instead.
        QCOMPARE(ModCMDFoc::Remainder(Currency::fromInt(-7), Currency::fromInt(2)), Currency::fromInt(-1));
        QCOMPARE(ModCMDFoc::Remainder(Currency::fromInt(6), Currency::fromInt(3)), Currency());
        // A zero divisor gives zero instead of failing.
        QCOMPARE(ModCMDFoc::Remainder(Currency::fromInt(7), Currency()), Currency());
    }

    // ---- Paths ----

    void paths()
    {
        QTemporaryDir dir;
        // An empty folder must count as existing too, with or without a closing slash.
        const QString empty = dir.path() + QStringLiteral("/vazia");
        QVERIFY(QDir().mkdir(empty));
        QFile file(dir.path() + QStringLiteral("/arquivo.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        for (const QString &p : {empty, empty + u'/', file.fileName(), dir.path()}) {
            QVERIFY2(modCode::PathExists(p), qPrintable(p));
            QVERIFY2(!modCode::PathMissing(p), qPrintable(p));
        }
        // A file name with a slash after it asks for a folder, so the existing file does not
        // satisfy it. An empty path counts as missing.
        for (const QString &p : {dir.path() + QStringLiteral("/falta"), dir.path() + QStringLiteral("/falta/sub/"),
                                 QStringLiteral("/nao/existe/unidade"), file.fileName() + u'/', QString()}) {
            QVERIFY2(!modCode::PathExists(p), qPrintable(p));
            QVERIFY2(modCode::PathMissing(p), qPrintable(p));
        }
    }

    // ---- Formatters and check digits ----

    void documentNumbers()
    {
        QCOMPARE(modCode::FormatCpf(QStringLiteral("52998224725")), QStringLiteral("529982247-25"));
        // The number is held in 15 places; the formatters drop the first and group the other 14 as
        // 8, 4 and 2.
        QCOMPARE(modCode::FormatCnpjPlain(QStringLiteral("011222333000181")), QStringLiteral("11222333/0001-81"));
        QCOMPARE(modCode::FormatCnpj(QStringLiteral("011222333000181")), QStringLiteral("11.222.333/0001-81"));

        // For 52998224725 the weights 10 to 2 give 295, remainder 9 by 11, so the first check
        // digit is 11 - 9 = 2. The weights 11 to 2 give 347, remainder 6, so the second is 5.
        // Eleven zeros pass because both sums are 0.
        for (const char *ok : {"52998224725", "12345678909", "00000000000"})
            QVERIFY2(modCode::IsValidCpf(QString::fromLatin1(ok)), ok);
        // In turn: second check digit wrong, first one wrong, both digits not matching, a letter,
        // ten digits, nothing.
        for (const char *bad : {"52998224724", "52998224715", "12345678900", "5299822472a", "5299822472", ""})
            QVERIFY2(!modCode::IsValidCpf(QString::fromLatin1(bad)), bad);
        // The first of the 15 places takes no part in the check, so even an X there is accepted.
        for (const char *ok : {"011222333000181", "011444777000161", "X11444777000161"})
            QVERIFY2(modCode::IsValidCnpj(QString::fromLatin1(ok)), ok);
        // The third has only 14 places: the leading one may hold anything but must be present.
        for (const char *bad : {"011222333000182", "011222333000191", "11222333000181", "0112223330001a1"})
            QVERIFY2(!modCode::IsValidCnpj(QString::fromLatin1(bad)), bad);
    }

    void address()
    {
        // The stored address has fixed fields: street 40, number 5, complement 10, district 30.
        const QString stored = kqPad("RUA DAS FLORES", 40) + QStringLiteral("123  ") + kqPad("APTO 4", 10)
                               + kqPad("CENTRO", 30);
        QCOMPARE(stored.size(), 85);
        // Street and complement lose their padding, but the number and the district keep theirs.
        // The three blanks after 123 are two of padding and one separator.
        QCOMPARE(modCode::FormatAddress(stored),
                 QStringLiteral("RUA DAS FLORES,123   APTO 4 - ") + kqPad("CENTRO", 30));
    }

    // ---- Workstation conventions ----

    void formatPatterns_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // Patterns use a comma for groups and a point for decimals; the result swaps them to the
        // Brazilian marks.
        QTest::newRow("money") << "1234567.891" << "##,###,##0.00" << "1.234.567,89";
        QTest::newRow("money zero") << "0" << "##,###,##0.00" << "0,00";
        QTest::newRow("money negative") << "-0.5" << "##,###,##0.00" << "-0,50";
        // Digits beyond the pattern's places are kept and still grouped, never cut off. The half
        // in .125 rounds up to 13.
        QTest::newRow("money beyond the pattern") << "1234567890.125" << "##,###,##0.00" << "1.234.567.890,13";
        QTest::newRow("quantity") << "12.3456" << "##,###,##0.000" << "12,346";
        QTest::newRow("quantity wide") << "123456789.1" << "###,###,##0.000" << "123.456.789,100";
        QTest::newRow("no grouping") << "1234567.5" << "########0.000" << "1234567,500";
        QTest::newRow("rounds away from zero") << "-2.5" << "0" << "-3";
        // The sign is decided after rounding: -0.004 becomes zero and loses its minus.
        QTest::newRow("rounds to zero without sign") << "-0.004" << "0.00" << "0,00";
        QTest::newRow("optional decimals") << "1.5" << "0.##" << "1,5";
        // Rounding carries through every nine into a new digit, and the grouping has to follow:
        // 999.9996 becomes 1000.000.
        QTest::newRow("carry") << "999.9996" << "#,##0.000" << "1.000,000";
    }

    void formatPatterns()
    {
        QFETCH(QString, plain);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        ws::Decimal d;
        QVERIFY(ws::readPlainNumber(plain, &d));
        QCOMPARE(ws::format(d, pattern), expected);
        // Money formats the same through its own integer path.
        Currency c;
        // Money holds four decimals. A longer fraction would be rounded twice, first to four
        // places and then to the pattern, and could differ from the digit path, so such rows skip
        // this check.
        if (Currency::parse(d.rounded(4).toPlain(), &c, 4) && d.fraction.size() <= 4)
            QCOMPARE(ws::format(c, pattern), expected);
    }

    // The integer path of money gives the digit path's text for every pattern the windows use.
    void moneyFormatsAsDecimals()
    {
        const QStringList patterns = {QStringLiteral("##,###,##0.00"), QStringLiteral("##,###,##0.000"),
                                      QStringLiteral("#######0.00"),   QStringLiteral("#######0.000"),
                                      QStringLiteral("##,###,###"),    QStringLiteral("0.####"),
                                      QStringLiteral("#,##0.0000000"), QStringLiteral("000"), QStringLiteral("#.#")};
        // A fixed start gives the same 20000 amounts on each run, so a failure can be repeated.
        quint64 seed = 7;
        for (int i = 0; i < 20000; ++i) {
            // The unsigned product is meant to overflow: it wraps modulo 2 to the 64th, which is
            // well defined.
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            // The top four bits give 0 to 15, hence 1 to 16 here.
            const int digits = int(seed >> 60) + 1;
            std::int64_t raw = std::int64_t((seed >> 8) % 1000000000000000ull);
            // Divides the amount down so that small ones turn up as often as large ones. With
            // digits at 4 it is divided by ten 12 times, which leaves a raw value below 1000, less
            // than 0.1 in money.
            for (int k = digits; k < 16; ++k)
                raw /= 10;
            // Factor and addend are both odd, so the lowest bit flips each round and the signs
            // alternate.
            if (seed & 1)
                raw = -raw;
            const Currency c = Currency::fromRaw(raw);
            for (const QString &p : patterns)
                QCOMPARE(ws::format(c, p), ws::format(ws::Decimal::fromCurrency(c), p));
        }
    }

    void readNumbers()
    {
        ws::Decimal d;
        QVERIFY(ws::readNumber(QStringLiteral(" 1.234,56 "), &d));
        QCOMPARE(d.toPlain(), QStringLiteral("1234.56"));
        QVERIFY(ws::readNumber(QStringLiteral("-12,5"), &d));
        QCOMPARE(d.toPlain(), QStringLiteral("-12.5"));
        QVERIFY(ws::readNumber(QStringLiteral(",5"), &d));
        QCOMPARE(d.toPlain(), QStringLiteral("0.5"));
        // A number needs at least one digit and at most one decimal comma, and no group point may
        // follow that comma.
        for (const char *bad : {"", "-", ",", "1,2,3", "12a", "1,2.3"})
            QVERIFY2(!ws::readNumber(QString::fromLatin1(bad), &d), bad);

        Currency c;
        QVERIFY(ws::toCurrency(QStringLiteral("1.234,56789"), &c));
        // The fifth decimal is rounded into the fourth: 1234.56789 becomes 1234.5679.
        QCOMPARE(c, Currency::fromRaw(12345679));
        // Twenty digits in ten-thousandths do not fit the 64-bit raw value, so the conversion
        // reports failure.
        QVERIFY(!ws::toCurrency(QStringLiteral("99999999999999999999"), &c));
        // Plain text has no grouping and drops the closing zeros of -1234.5000.
        QCOMPARE(ws::toText(Currency::fromRaw(-12345000)), QStringLiteral("-1234,5"));
        QCOMPARE(ws::format(Currency::fromRaw(12345678), QStringLiteral("##,###,##0.00")), QStringLiteral("1.234,57"));
    }

    void readDates()
    {
        QCOMPARE(ws::readDate(QStringLiteral("25/12/2023")), QDate(2023, 12, 25));
        QCOMPARE(ws::readDate(QStringLiteral("5/1/2024")), QDate(2024, 1, 5));
        // Eight digits without slashes are read as day, month and year.
        QCOMPARE(ws::readDate(QStringLiteral("25122023")), QDate(2023, 12, 25));
        // A day the month lacks is refused rather than rolled into March. Year-first order,
        // two-digit years, seven digits and an unfilled mask are refused too.
        for (const char *bad : {"31/02/2023", "2023-12-25", "25/12/23", "2512202", "__/__/____"})
            QVERIFY2(!ws::readDate(QString::fromLatin1(bad)).isValid(), bad);
        QCOMPARE(ws::readDateTime(QStringLiteral("25122023143005")), QDateTime(QDate(2023, 12, 25), QTime(14, 30, 5)));
        QCOMPARE(ws::dateText(QDate(2024, 1, 5)), QStringLiteral("05/01/2024"));
    }

    void applyInsideTheProgramOnly()
    {
        // Holds the default locale in force now. The default belongs to the whole process, so it
        // is put back at the end for the sake of the other tests.
        const QLocale before;
        const QString systemName = QLocale::system().name();
        ws::apply();
        // Made after apply, because a QLocale keeps the settings that were the default when it was
        // built.
        const QLocale l;
        QCOMPARE(l.dateFormat(QLocale::ShortFormat), ws::shortDateFormat());
        QCOMPARE(l.decimalPoint(), QStringLiteral(","));
        QCOMPARE(l.groupSeparator(), QStringLiteral("."));
        QCOMPARE(l.toString(1234567.5, 'f', 2), QStringLiteral("1.234.567,50"));
        QCOMPARE(QLocale::system().name(), systemName);
        QLocale::setDefault(before);
    }

private:
    static QString kqPad(const char *s, int width)
    {
        // The last argument also cuts a longer text, so the result has exactly the given width.
        return QString::fromUtf8(s).leftJustified(width, u' ', true);
    }
};

// The text box and the clipboard need a running application object, which this macro creates
// before the tests start.
QTEST_MAIN(TstTextHelpers)
#include "tst_texthelpers.moc"
