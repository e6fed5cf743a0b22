/*
 * Checks the login password code: which passwords may be chosen, how one is scrambled and turned
 * back, the settings file with alphabet and key, and when a password has expired. Each slot ending
 * in _data fills a table; Qt Test then runs the slot of the same name once per row, and QTEST
 * compares a result with the named column. The rule and scramble tables use a fixed alphabet and
 * key, so their results can be worked out by hand. settingsFile works on the process-wide settings
 * folder instead and resets it at its end.
 */
#include "LoginFixture.h"

#include "frame/MDIMainLog.h"
#include "frame/ModConecPassword.h"
#include "services/ProgramSettings.h"
#include "tests/fixtures/ScriptedPrompter.h"

#include <QTemporaryDir>
#include <QtTest>

using ModConec::PasswordSettings;
using platform::Prompter;

class TstPasswordRules : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        // broken is the expected return value of CheckPasswordRules, true for a refused password.
        // An empty message means that nothing may be shown.
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<QString>("message");
        const QString none = QStringLiteral("Senha não cadastrada. Favor cadastrar a sua senha.");
        const QString wrong = QStringLiteral("Verifique a senha digitada.");
        QTest::newRow("empty") << "" << true << none;
        // Blanks alone count as no password, not as wrong characters. Trailing blanks pass too,
        // but a blank before or between characters is refused.
        QTest::newRow("blanks") << "        " << true << none;
        QTest::newRow("letters and digits") << "AB12CD34" << false << "";
        QTest::newRow("lower case") << "senha1" << false << "";
        QTest::newRow("trailing blanks") << "AB1     " << false << "";
        QTest::newRow("inner blank") << "AB 1" << true << wrong;
        QTest::newRow("leading blank") << " AB1" << true << wrong;
        QTest::newRow("symbol") << "AB-1" << true << wrong;
        QTest::newRow("accent") << "AÇO1" << true << wrong;
    }

    void rules()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        // The prompter is not passed to the check, yet it records what the check shows, so it must
        // exist before the call.
        kqtest::ScriptedPrompter p;
        QTEST(ModConec::CheckPasswordRules(password, kqtest::testPasswordSettings()), "broken");
        if (message.isEmpty()) {
            QVERIFY(p.shown.isEmpty());
        } else {
            QCOMPARE(p.messages(), QStringList{message});
            QCOMPARE(p.shown.first().icon, Prompter::Icon::Warning);
        }
    }

    // Hand-computed with the test alphabet "ZYX...A98...0" (Z is 0, A is 25, 9 is 26, 0 is 35)
    // and the key "ABCDEFGH" (A 25, B 24, C 23, ...).
    void scramble_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("scrambled");
        QTest::newRow("Z gives the key") << "ZZZ" << "ABC     ";
        // Positions of character and key letter are added modulo 36: 0 with A is 35 + 25 - 36 =
        // 24, B; a counts as A, and 25 + 24 - 36 = 13, M; 9 with C is 26 + 23 - 36 = 13, M again.
        QTest::newRow("wraps around") << "0a9" << "BMM     ";
        // Without the leading blank two characters remain, so only key letters A and B take part:
        // the A meets B and gives M, and the third place has no key letter and turns blank.
        QTest::newRow("leading blank cuts the key short") << " AB" << " M      ";
        // The hyphen turns blank but still uses up its key letter, so B meets C: 24 + 23 - 36 =
        // 11, O.
        QTest::newRow("outside the alphabet") << "A-B" << "L O     ";
        QTest::newRow("cut to eight") << "ZZZZZZZZZ" << "ABCDEFGH";
        QTest::newRow("blank") << "" << "        ";
    }

    void scramble()
    {
        QFETCH(QString, plain);
        QFETCH(QString, scrambled);
        const PasswordSettings s = kqtest::testPasswordSettings();
        QCOMPARE(ModConec::ScramblePassword(plain, "1", s), scrambled);
    }

    void roundTripEveryCharacter()
    {
        const PasswordSettings s = kqtest::testPasswordSettings();
        for (QChar c : s.alphabet) {
            // Every length is tried because the key is cut to the password's length and the result
            // is filled up to eight.
            for (int length = 1; length <= 8; ++length) {
                const QString password = QString(length, c.toLower());
                const QString stored = ModConec::ScramblePassword(password, "1", s);
                QCOMPARE(stored.size(), 8);
                QCOMPARE(ModConec::ScramblePassword(stored, "X", s), ModConec::NormalisePassword(password));
            }
        }
        QCOMPARE(ModConec::ScramblePassword("SENHA1", "1", s), ModConec::ScramblePassword("senha1", "1", s));
        // Mode "2" turns back as "X" does: this is the "wraps around" row read in reverse.
        QCOMPARE(ModConec::ScramblePassword("BMM", "2", s), QStringLiteral("0A9     "));
    }

    void settingsFile()
    {
        QTemporaryDir dir;
        QVERIFY(!ModConec::readPasswordSettings(dir.path()).isValid());
        ModConec::setPasswordSettingsFolder(dir.path());
        // Without a third argument the settings come from the folder set above, which has no file
        // yet.
        QVERIFY_THROWS_EXCEPTION(ModConec::PasswordSettingsMissing, ModConec::ScramblePassword("A", "1"));
        QVERIFY_THROWS_EXCEPTION(ModConec::PasswordSettingsMissing, ModConec::CheckPasswordRules("A"));

        // Fresh random settings, never replaced once they are there.
        QVERIFY(ModConec::ensurePasswordSettings(dir.path()));
        const PasswordSettings made = ModConec::readPasswordSettings(dir.path());
        QVERIFY(made.isValid());
        QVERIFY(ModConec::ensurePasswordSettings(dir.path()));
        QCOMPARE(ModConec::readPasswordSettings(dir.path()).alphabet, made.alphabet);
        QCOMPARE(ModConec::readPasswordSettings(dir.path()).key, made.key);
        QCOMPARE(ModConec::ScramblePassword("SENHA1", "1"), ModConec::ScramblePassword("SENHA1", "1", made));
        // In QFile::Permissions the mask 0x0077 covers read, write and execute for group and
        // others, so only the owner may have access.
        QCOMPARE(QFile::permissions(services::settingsFilePath(dir.path())) & 0x0077, QFile::Permissions());
        // The folder setting outlives this slot, while the temporary folder is deleted with dir.
        ModConec::setPasswordSettingsFolder(QString());
    }

    void settingsValidity_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        const QString a = kqtest::testPasswordSettings().alphabet;
        QTest::newRow("good") << a << "ABCDEFGH" << true;
        // Still 36 characters, but Y occurs twice and Z is gone, so Z could not be looked up.
        QTest::newRow("letter twice") << QString(a).replace('Z', 'Y') << "ABCDEFGH" << false;
        QTest::newRow("short alphabet") << a.left(35) << "ABCDEFGH" << false;
        QTest::newRow("lower-case key") << a << "abcdefgh" << false;
        QTest::newRow("digit in key") << a << "ABCDEFG1" << false;
        QTest::newRow("short key") << a << "ABCDEFG" << false;
    }

    void settingsValidity()
    {
        QFETCH(QString, alphabet);
        QFETCH(QString, key);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QTEST((PasswordSettings{alphabet, key}.isValid()), "valid");
    }

    void expiry_data()
    {
        QTest::addColumn<QString>("renewal");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("expired");
        QTest::newRow("exactly three months") << "20240415" << QDate(2024, 7, 15) << false;
        QTest::newRow("the day after") << "20240415" << QDate(2024, 7, 16) << true;
        // Three calendar months are counted, not 90 days; a day the target month lacks becomes its
        // last day, so 31 January lasts through 30 April.
        QTest::newRow("31st to a 30-day month") << "20240131" << QDate(2024, 4, 30) << false;
        QTest::newRow("31st, the day after") << "20240131" << QDate(2024, 5, 1) << true;
        QTest::newRow("to a leap February") << "20231130" << QDate(2024, 2, 29) << false;
        QTest::newRow("leap February, day after") << "20231130" << QDate(2024, 3, 1) << true;
        QTest::newRow("to a short February") << "20221130" << QDate(2023, 2, 28) << false;
        QTest::newRow("short February, day after") << "20221130" << QDate(2023, 3, 1) << true;
        QTest::newRow("over the year end") << "20241031" << QDate(2025, 1, 31) << false;
        QTest::newRow("changed today") << "20240601" << QDate(2024, 6, 1) << false;
        // A renewal date that cannot be read as a real day counts as expired.
        QTest::newRow("blank") << "        " << QDate(2024, 6, 1) << true;
        QTest::newRow("empty") << "" << QDate(2024, 6, 1) << true;
        QTest::newRow("zeros") << "00000000" << QDate(2024, 6, 1) << true;
        QTest::newRow("no such day") << "20240230" << QDate(2024, 3, 1) << true;
        QTest::newRow("not digits") << "2024AB01" << QDate(2024, 3, 1) << true;
    }

    void expiry()
    {
        QFETCH(QString, renewal);
        QFETCH(QDate, today);
        QTEST(frame::MDIMainLog::PasswordExpired(renewal, today), "expired");
    }
};

QTEST_MAIN(TstPasswordRules)
#include "tst_passwordrules.moc"
