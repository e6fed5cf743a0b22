/*
 * Checks the text scrambler and the key it depends on. The key is process-wide state: init() puts
 * a fixture key in memory before each test and cleanup() empties it, so a test that needs another
 * state has to set it itself. ScrambleText takes a text, a length and a mode, where 1 scrambles
 * and 2 turns the result back. The last test works with keys stored in settings files in temporary
 * directories instead.
 */
#include "services/ProgramSettings.h"
#include "services/Scrambler.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using modCode::ScramblerAlphabets;
using modCode::ScrambleText;

namespace {
// scrambledTextIsStable() compares with a literal that belongs to this key, so a new key needs a
// new literal there.
const QString kFixtureKey = QStringLiteral("chave-de-teste-0001");

// Owner, group and other bits only (QFile also reports the current user's).
QFileDevice::Permissions modeBits(const QString &path)
{
    // The mask leaves out the 0x0700 digit with the current user's bits. A file that only its
    // owner may read and write gives 0x6000.
    return QFile::permissions(path) & QFileDevice::Permissions(0x7077);
}

QString printable()
{
    QString s;
    for (int c = 32; c <= 126; ++c)
        s += QChar(c);
    return s;
}
} // namespace

class TstScrambler : public QObject
{
    Q_OBJECT

private slots:
    void init() { services::setScramblerKeyInMemory(kFixtureKey); }
    void cleanup() { services::setScramblerKeyInMemory({}); }

    void alphabetsAreSoundAndFixedByTheKey()
    {
        const auto a = ScramblerAlphabets::fromKey(kFixtureKey);
        QSet<QChar> base(a.base.begin(), a.base.end());
        QCOMPARE(base.size(), 95);
        for (const QChar c : printable())
            QVERIFY(base.contains(c));
        // The set above drops repeats, so 95 distinct characters plus an entry at index 95 mean
        // that at least one character stands in the base twice.
        QCOMPARE(a.base[95], QLatin1Char('\''));
        for (const auto *sub : {&a.first, &a.second}) {
            QSet<QChar> chars(sub->begin(), sub->end());
            QCOMPARE(chars.size(), ScramblerAlphabets::Size);
            QVERIFY(!chars.contains(QLatin1Char(',')));
            QVERIFY(!chars.contains(QLatin1Char('"')));
            QVERIFY(!chars.contains(QLatin1Char(' ')));
        }
        QVERIFY(a.first != a.second);
        const auto again = ScramblerAlphabets::fromKey(kFixtureKey);
        QVERIFY(again.base == a.base && again.first == a.first && again.second == a.second);
        const auto other = ScramblerAlphabets::fromKey(QStringLiteral("outra chave"));
        QVERIFY(other.first != a.first);
    }

    // The same key gives the same scrambled text on every platform and standard library, so
    // connection files stay readable after the program is rebuilt elsewhere.
    void scrambledTextIsStable()
    {
        QCOMPARE(ScrambleText(QStringLiteral("SQLITE;DATABASE=kq.db"), 21, 1),
                 QStringLiteral(";NA}+3RTP+qZP;~{?f_2>"));
    }

    void counterSwitchesAlphabet_data()
    {
        QTest::addColumn<QString>("plain");
        // Each character is written as base letter + alphabet (1 first, 2 second) expected.
        QTest::addColumn<QString>("plan");
        // In these rows the alphabet changes after a character comes up for the second time. In
        // abab the third letter repeats a and still uses the first alphabet; the b after it takes
        // the second.
        QTest::newRow("same letter four times") << "aaaa" << "a1a1a2a2";
        QTest::newRow("interleaved") << "abab" << "a1b1a1b2";
        QTest::newRow("second switch returns") << "aabbc" << "a1a1b2b2c1";
        QTest::newRow("outside base passes unchanged") << QStringLiteral("aéab") << QStringLiteral("a1é-a1b2");
        QTest::newRow("apostrophe") << "''x" << "'1'1x2";
    }
    void counterSwitchesAlphabet()
    {
        QFETCH(QString, plain);
        QFETCH(QString, plan);
        const auto a = ScramblerAlphabets::fromKey(kFixtureKey);
        QString expected;
        // The plan is read in pairs of character and digit. For é the search stops at base.end(),
        // but k is then unused because the last branch takes c itself. For a repeated character
        // std::find gives the lower index.
        for (int i = 0; i < plan.size(); i += 2) {
            const QChar c = plan[i];
            const int k = int(std::find(a.base.begin(), a.base.end(), c) - a.base.begin());
            expected += plan[i + 1] == QLatin1Char('1') ? a.first[k]
                        : plan[i + 1] == QLatin1Char('2') ? a.second[k] : c;
        }
        const QString scrambled = ScrambleText(plain, int(plain.size()), 1);
        QCOMPARE(scrambled, expected);
        QCOMPARE(ScrambleText(scrambled, int(scrambled.size()), 2), plain);
    }

    void roundTrip()
    {
        QStringList texts {printable(), printable() + printable(), QStringLiteral("''''''''")};
        QString reversed = printable();
        std::reverse(reversed.begin(), reversed.end());
        texts << reversed;
        // The fixed seed gives the same 500 texts on each run. Upper bounds are exclusive: lengths
        // run from 0 to 59, characters from 32 to 126.
        QRandomGenerator random(20240101);
        for (int n = 0; n < 500; ++n) {
            QString t;
            const int len = random.bounded(0, 60);
            for (int i = 0; i < len; ++i)
                t += QChar(random.bounded(32, 127));
            texts << t;
        }
        for (const QString &t : texts) {
            const QString s = ScrambleText(t, int(t.size()), 1);
            QCOMPARE(s.size(), t.size());
            QString body = s;
            // Blanks at the end stay blanks, as in the reversed text, so they are cut off first; a
            // blank further in must have been replaced.
            while (body.endsWith(QLatin1Char(' ')))
                body.chop(1);
            QVERIFY2(!body.contains(QLatin1Char(',')) && !body.contains(QLatin1Char('"'))
                         && !body.contains(QLatin1Char(' ')),
                     qPrintable(s));
            QCOMPARE(ScrambleText(s, int(s.size()), 2), t);
        }
    }

    void lengthAndBlanks()
    {
        const QString s = ScrambleText(QStringLiteral("ab   "), 5, 1);
        QCOMPARE(s.size(), 5);
        QVERIFY(s.endsWith(QLatin1String("   ")));
        QCOMPARE(ScrambleText(s, 5, 2), QStringLiteral("ab   "));

        // A value of blanks keeps a mark of itself and its length.
        const QString blanks = ScrambleText(QStringLiteral("    "), 4, 1);
        QCOMPARE(blanks.size(), 4);
        QVERIFY(blanks[0] != QLatin1Char(' '));
        QCOMPARE(ScrambleText(blanks, 4, 2), QStringLiteral("    "));

        QCOMPARE(ScrambleText(QString(), 0, 1), QString());
        // A length below the text's own cuts the result, a greater one fills it up with blanks.
        QCOMPARE(ScrambleText(QStringLiteral("abcdef"), 3, 1),
                 ScrambleText(QStringLiteral("abcdef"), 6, 1).left(3));
        QCOMPARE(ScrambleText(QStringLiteral("ab"), 5, 1),
                 ScrambleText(QStringLiteral("ab"), 2, 1) + QLatin1String("   "));
    }

    void missingKeyIsAnError()
    {
        // init() has already set a key, so it is emptied here. The test also relies on there being
        // no settings file in the default place.
        services::setScramblerKeyInMemory({});
        QVERIFY(!QFile::exists(services::settingsFilePath()));
        QVERIFY_THROWS_EXCEPTION(modCode::ScramblerKeyMissing, ScrambleText(QStringLiteral("x"), 1, 1));
    }

    void settingsFileKeepsItsKey()
    {
        QTemporaryDir dir;
        const QString path = services::settingsFilePath(dir.path());
        QCOMPARE(path, dir.filePath(QStringLiteral("ZUVKQ.CFG")));
        // The fixture key is in memory at this point, yet the result is empty: this call reports
        // the directory's own key.
        QVERIFY(services::readScramblerKey(dir.path()).isEmpty());
        QVERIFY(services::ensureScramblerKey(dir.path()));
        const QString key = services::readScramblerKey(dir.path());
        QCOMPARE(key.size(), 64);
        QCOMPARE(modeBits(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Another setting in the same file leaves the key alone; a second call never replaces it.
        QVERIFY(services::writeSetting(dir.path(), QStringLiteral("Login"), QStringLiteral("Alfabeto"),
                                       QStringLiteral("xyz")));
        QVERIFY(services::ensureScramblerKey(dir.path()));
        QCOMPARE(services::readScramblerKey(dir.path()), key);
        QCOMPARE(services::readSetting(dir.path(), QStringLiteral("Login"), QStringLiteral("Alfabeto")),
                 QStringLiteral("xyz"));
        // Checked again because writeSetting() has changed the file since, and the owner-only mode
        // has to survive that.
        QCOMPARE(modeBits(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        QTemporaryDir other;
        QVERIFY(services::ensureScramblerKey(other.path()));
        QVERIFY(services::readScramblerKey(other.path()) != key);
    }
};

QTEST_MAIN(TstScrambler)
#include "tst_scrambler.moc"
