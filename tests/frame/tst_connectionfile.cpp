/*
 * Checks how a connection file with four keys is read and written: which lines count, how
 * scrambled values come back, which status each kind of file gives, and what stays untouched on
 * failure. The reading tests write raw bytes into a shared temporary folder, call the reader on
 * preset settings and compare the fields. Values are scrambled while the content is built, so a
 * scrambler key must be in memory first; it is set before the first test and cleared after the
 * last.
 */
#include "frame/ConnectionFile.h"
#include "services/ProgramSettings.h"
#include "services/Scrambler.h"
#include "tests/fixtures/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using frame::ConnectionFileStatus;
using frame::ConnectionSettings;

// QTest holds its data columns in QVariant, so addColumn and QFETCH need this declaration for the
// type.
Q_DECLARE_METATYPE(ConnectionSettings)

namespace {
// Each key carries its equals sign, so key plus scrambled value makes a complete line. Case and
// accents are part of the key.
const QString kServer = QStringLiteral("Servidor de Dados SQL=");
const QString kConnection = QStringLiteral("String de Conexão=");
const QString kSeparator = QStringLiteral("Separador Decimal=");
const QString kRoutines = QStringLiteral("Rotinas Específicas=");

// Uses the key in memory, so it works as intended only while one is set. The length passed is the
// text's own, 9 for "SQLSERVER".
QString S(const QString &plain)
{
    return modCode::ScrambleText(plain, int(plain.size()), 1);
}

ConnectionSettings settings(const QString &server, const QString &connection, const QString &separator,
                            const QString &routines)
{
    // The values fill the members by position, so the declaration order of ConnectionSettings
    // matters here.
    return {server, connection, separator, routines};
}

bool operator==(const ConnectionSettings &a, const ConnectionSettings &b)
{
    return a.serverType == b.serverType && a.connectionString == b.connectionString
           && a.decimalSeparator == b.decimalSeparator && a.specificRoutines == b.specificRoutines;
}

QByteArray describe(const ConnectionSettings &s)
{
    // An empty field still leaves its separator, so a failure message shows which of the four
    // values differs.
    return QStringList {s.serverType, s.connectionString, s.decimalSeparator, s.specificRoutines}
        .join(QLatin1Char('|'))
        .toUtf8();
}

// Owner, group and other bits only (QFile also reports the current user's).
QFileDevice::Permissions modeBits(const QString &path)
{
    // The mask drops the current user's bits 0x0700: a file the owner may read and write, reported
    // as 0x6600, becomes 0x6000.
    return QFile::permissions(path) & QFileDevice::Permissions(0x7077);
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY returns from this helper alone; the failure is recorded, but the calling test goes
    // on. The file is flushed and closed when f leaves scope, before the reader opens it.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

class TstConnectionFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Builds a path only. The folder lives as long as the test object, so files written by one
    // test are still there in the next.
    QString file(const QString &name = QStringLiteral("CONEXAO.INI")) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { services::setScramblerKeyInMemory(QStringLiteral("chave-de-teste-0001")); }
    void cleanupTestCase() { services::setScramblerKeyInMemory({}); }

    void readingRules_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<ConnectionSettings>("before");
        QTest::addColumn<ConnectionSettings>("expected");
        QTest::addColumn<ConnectionFileStatus>("status");   // Damaged: none of the four keys
        const auto none = ConnectionSettings {};
        // Starting from filled values shows the difference between a key that is absent and one
        // that is present but empty.
        const auto kept = settings("ORACLE", "antes", ",", "r");

        QTest::newRow("other order, extra lines, line without =")
            << QString("[Conexao]\r\n" + kRoutines + S("rotina 1") + "\r\nOutra Chave=" + S("x") + "\r\n"
                       + kSeparator + S(".") + "\r\n" + kConnection + S("SQLITE;DATABASE=kq.db") + "\r\n"
                       + kServer + S("SQLSERVER") + "\r\n")
            << none << settings("SQLSERVER", "SQLITE;DATABASE=kq.db", ".", "rotina 1") << ConnectionFileStatus::Read;
        QTest::newRow("repeated key: last wins")
            << QString(kServer + S("ORACLE") + "\r\n" + kServer + S("SYBASESRV") + "\r\n")
            << none << settings("SYBASESRV", "", "", "") << ConnectionFileStatus::Read;
        // A file that carries none of the four keys is a damaged file: nothing is set.
        QTest::newRow("other case or no accent is not the key")
            << QString("string de Conexão=" + S("a") + "\r\nString de Conexao=" + S("b") + "\r\n"
                       + kSeparator.toUpper() + S(",") + "\r\n")
            << kept << kept << ConnectionFileStatus::Damaged;
        QTest::newRow("missing keys keep their values")
            << QString(kRoutines + S("novo") + "\r\n") << kept << settings("ORACLE", "antes", ",", "novo")
            << ConnectionFileStatus::Read;
        // A quoted item ends at its closing quote and the rest of that line is dropped; a comma
        // separates two items on one line.
        QTest::newRow("comma-separated and quoted items, LF endings")
            << QString("\"" + kServer + S("ACCESS") + "\"," + kSeparator + S(",") + "\n\"" + kConnection
                       + S("DSN=x;UID=y") + "\" resto ignorado\n")
            << none << settings("ACCESS", "DSN=x;UID=y", ",", "") << ConnectionFileStatus::Read;
        // The key is present with nothing after it, so "r" is replaced by an empty text instead of
        // being kept.
        QTest::newRow("empty value") << QString(kRoutines + "\r\n") << kept << settings("ORACLE", "antes", ",", "")
                                     << ConnectionFileStatus::Read;
        QTest::newRow("value keeps its blanks")
            << QString(kConnection + S("  ZUVKQ  ") + "\r\n") << none << settings("", "  ZUVKQ  ", "", "")
            << ConnectionFileStatus::Read;
    }
    void readingRules()
    {
        QFETCH(QString, content);
        QFETCH(ConnectionSettings, before);
        QFETCH(ConnectionSettings, expected);
        kqtest::ScriptedPrompter prompter;
        // The keys hold accented letters, so the bytes must be UTF-8 for the reader to find them.
        writeRaw(file(), content.toUtf8());
        ConnectionSettings s = before;
        // QTEST compares the returned status with the column of that name in the current row.
        QTEST(frame::readConnectionFile(file(), s), "status");
        QVERIFY2(s == expected, describe(s).constData());
        // Even the damaged file gives only a status here; the empty file is the case that shows a
        // message.
        QVERIFY(prompter.shown.isEmpty());
    }

    void emptyFileIsInvalid()
    {
        kqtest::ScriptedPrompter prompter;
        writeRaw(file(), {});
        ConnectionSettings s = settings("ORACLE", "antes", ",", "r");
        QCOMPARE(frame::readConnectionFile(file(), s), ConnectionFileStatus::Empty);
        QVERIFY(s == settings("ORACLE", "antes", ",", "r"));
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown[0].kind, QStringLiteral("message"));
        QCOMPARE(prompter.shown[0].text, QStringLiteral("Arquivo inválido"));
        QCOMPARE(prompter.shown[0].icon, platform::Prompter::Icon::None);
    }

    void failuresSetNothing()
    {
        kqtest::ScriptedPrompter prompter;
        ConnectionSettings s = settings("ORACLE", "antes", ",", "r");
        QCOMPARE(frame::readConnectionFile(file(QStringLiteral("FALTA.INI")), s), ConnectionFileStatus::Unreadable);

        // The value has to be scrambled before the key is cleared on the next line.
        writeRaw(file(), QString(kServer + S("SQLSERVER") + "\r\n").toUtf8());
        services::setScramblerKeyInMemory({});
        // The missing-key case needs both sources gone: the key in memory and the settings file.
        QVERIFY(!QFile::exists(services::settingsFilePath()));
        const auto status = frame::readConnectionFile(file(), s);
        QString error;
        const bool written = frame::writeConnectionFile(file(QStringLiteral("NOVO.INI")), s, &error);
        // The key is put back before any result is checked, because a failed QCOMPARE returns at
        // once and would leave the later tests without a key.
        services::setScramblerKeyInMemory(QStringLiteral("chave-de-teste-0001"));
        QCOMPARE(status, ConnectionFileStatus::NoScramblerKey);
        QVERIFY(frame::connectionFileProblem(status, file()).contains(QLatin1String("ZUVKQ.CFG")));
        QVERIFY(!written);
        QVERIFY(error.contains(QLatin1String("ZUVKQ.CFG")));
        QVERIFY(!QFile::exists(file(QStringLiteral("NOVO.INI"))));
        QVERIFY(s == settings("ORACLE", "antes", ",", "r"));
        QVERIFY(prompter.shown.isEmpty());
    }

    void configurationFile_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("configuration");
        QTest::newRow("exact") << "ZUVKQ" << true;
        QTest::newRow("blanks around") << "  ZUVKQ   " << true;
        QTest::newRow("lower case") << "zuvkq" << false;
        QTest::newRow("longer") << "ZUVKQ1" << false;
        QTest::newRow("database") << "DSN=ZUVKQ" << false;
    }
    void configurationFile()
    {
        QFETCH(QString, connection);
        QFETCH(bool, configuration);
        writeRaw(file(), QString(kConnection + S(connection) + "\r\n").toUtf8());
        ConnectionSettings s;
        // The read must succeed even for a configuration file; telling the two kinds apart is a
        // separate question, answered from the settings. Blanks around the name are ignored there,
        // case is not.
        QCOMPARE(frame::readConnectionFile(file(), s), ConnectionFileStatus::Read);
        QCOMPARE(frame::isConfigurationFile(s), configuration);
    }

    void writeThenRead()
    {
        const QString path = file(QStringLiteral("GRAVADO.INI"));
        // The longer old content would show up as leftover text if the writer did not replace the
        // whole file.
        writeRaw(path, "old content that is longer than the new one ......................................");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        // The accent, quotes and commas would upset the splitting into items if the writer did not
        // protect them.
        const ConnectionSettings s = settings("SQLSERVER", "ODBC;DRIVER=SQLite3;DATABASE=São Paulo/kq.db;x=\"1\",2", ",", "");
        QVERIFY(frame::writeConnectionFile(path, s));
        // The old file could be read by others; after writing, only the owner's two rights remain.
        QCOMPARE(modeBits(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Four lines, each ended by CR LF, split into five pieces, the last one empty.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[4].isEmpty());
        QVERIFY(lines[0].startsWith(kServer));
        QVERIFY(lines[1].startsWith(kConnection));
        QVERIFY(lines[2].startsWith(kSeparator));
        QCOMPARE(lines[3], kRoutines);
        // Scrambling keeps the number of characters, so the line is exactly key plus value long.
        QCOMPARE(lines[1].size(), kConnection.size() + s.connectionString.size());
        QVERIFY(!lines[1].contains(QLatin1String("SQLite3")));

        // Filled with other values so that each field has to be overwritten, the empty routines
        // included.
        ConnectionSettings back = settings("x", "y", "z", "w");
        QCOMPARE(frame::readConnectionFile(path, back), ConnectionFileStatus::Read);
        QVERIFY2(back == s, describe(back).constData());

        // Blank routines: a scrambled value of the same length, read back as blanks.
        const ConnectionSettings blanks = settings("ORACLE", "DSN=x", ".", "   ");
        QVERIFY(frame::writeConnectionFile(path, blanks));
        QCOMPARE(frame::readConnectionFile(path, back), ConnectionFileStatus::Read);
        QVERIFY2(back == blanks, describe(back).constData());
    }
};

QTEST_MAIN(TstConnectionFile)
#include "tst_connectionfile.moc"
