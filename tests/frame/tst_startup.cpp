/*
 * Runs the program's start from the command line to its outcome: main window, login window or
 * refusal. Most slots build a test database and a program folder with connection files, hand one
 * fixed-width record to Startup::run, and then read the outcome, the messages caught by the
 * prompter, the session values and the database rows. The session, the login window handler and
 * the environment are shared by the whole process, so slots that replace the handler or the
 * environment put something back. An instance lock is held between runs, which makes the lifetime
 * of each Startup object part of the test.
 */
#include "FrameFixture.h"

#include "frame/AppInfo.h"
#include "frame/Startup.h"
#include "frame/frmSplash.h"
#include "frame/mdiMain.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <unistd.h>

using frame::Startup;
using kqtest::pad;
using kqtest::record;

class TstStartup : public QObject
{
    Q_OBJECT

    static QString scalar(kqtest::TestDb &t, const QString &sql) { return t.firstValue(sql); }

private slots:
    void commandLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("user");
        // The record is cut by position: 20 characters of file name, 2 of company, 8 of module and
        // 15 of user, 45 in all. The fields keep their padding blanks.
        QTest::newRow("45 characters") << record("KQ.INI", "01", "ZUVAD", "JOAO")
                                       << pad("KQ.INI", 20) << "01" << "ZUVAD   " << pad("JOAO", 15);
        // A record that stops after the company is accepted. The module then comes out empty, but
        // the user comes out as 15 blanks.
        QTest::newRow("22 characters") << pad("KQ.INI", 20) + "07" << pad("KQ.INI", 20) << "07" << ""
                                       << QString(15, ' ');
        // The name has 19 letters and the user field 15, so PQRS is lost.
        QTest::newRow("long user is cut") << record("KQ.INI", "01", "ZUVAD", "ABCDEFGHIJKLMNOPQRS")
                                          << pad("KQ.INI", 20) << "01" << "ZUVAD   " << "ABCDEFGHIJKLMNO";
    }

    void commandLine()
    {
        QFETCH(QString, line);
        const frame::CommandLine c = frame::parseCommandLine(line);
        QTEST(c.connectionFileName, "file");
        QTEST(c.company, "company");
        QTEST(c.callingModule, "module");
        QTEST(c.user, "user");
    }

    void connectionFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // Only a plain name with the extension INI, in either case, passes. Separators of both
        // kinds are refused, so the name cannot lead out of the program folder, and so is an
        // extension with nothing before it.
        QTest::newRow("upper") << "KQDEMO.INI" << true;
        QTest::newRow("lower") << "kqdemo.ini" << true;
        QTest::newRow("parent") << "../KQ.INI" << false;
        QTest::newRow("absolute") << "/etc/KQ.INI" << false;
        QTest::newRow("backslash") << "SUB\\KQ.INI" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("other extension") << "KQ.TXT" << false;
        QTest::newRow("extension only") << ".INI" << false;
    }

    void connectionFileNames()
    {
        QFETCH(QString, name);
        QTEST(frame::isBareIniFileName(name), "accepted");
    }

    // A good start: session values, version row, stale locks gone, main window shown.
    void startFromCommandLine()
    {
        kqtest::TestDb t;
        kqtest::seedSuite(t);
        // The rows are chosen to differ in one point each. The authorisation is for company 02
        // while the start uses 01. Of the three locks, ITEM1 has both the starting user and a
        // ZUVKQ program, ITEM2 has another program and ITEM3 another user.
        t.exec(QStringLiteral(
            "INSERT INTO PARAMKQIMP (LOCALANEXO) VALUES ('\\\\servidor\\\\anexos\\\\   ');"
            "INSERT INTO AUTORIZAMATKQ (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO) VALUES ('02', 'TESTE          ', '1       ', ' ');"
            "INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'ITEM1', 'TESTE          ', 'ZUVKQTRNS');"
            "INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'ITEM2', 'TESTE          ', 'ZUVADOUTRO');"
            "INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'ITEM3', 'OUTRO          ', 'ZUVKQINTA')"));
        kqtest::ProgramFolder folder(t);
        kqtest::ScriptedPrompter prompter;

        // The second run meets the rows the first one left, which shows that a repeated start adds
        // no second version row. Startup lives inside the loop, so the first object is gone before
        // the same lock file is taken again.
        for (int run = 0; run < 2; ++run) {
            Startup startup(folder.path(), folder.lockFile());
            QCOMPARE(startup.run({record("KQTEST.INI", "01", "ZUVAD", "TESTE")}), Startup::Outcome::MainWindow);
            QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.messages().join('\n')));
            const auto &s = services::session();
            QCOMPARE(s.ConnectionFileName, pad("KQTEST.INI", 20));
            QCOMPARE(s.CurrentUser, pad("TESTE", 15));
            QCOMPARE(s.CallingModule, QStringLiteral("ZUVAD   "));
            QCOMPARE(s.ServerType, QStringLiteral("SQLSERVER"));
            QCOMPARE(s.CurrentCompanyName, QStringLiteral("EMPRESA DE TESTE LTDA  "));   // as read
            QCOMPARE(s.CurrentCompanyShortName, QStringLiteral("EMP TESTE"));
            QCOMPARE(s.CompanyDefaultCurrency, QStringLiteral("R$"));
            QCOMPARE(s.CompanyUnitCode, QStringLiteral("00001"));
            // The column holds every backslash doubled and three blanks at the end; the session
            // gets single backslashes and no blanks.
            QCOMPARE(s.AttachmentFolder, QStringLiteral("\\servidor\\anexos\\"));
            QVERIFY(!s.RestrictedUser);                   // rows only in another company
            QCOMPARE(s.ArrangeWindows, QStringLiteral("S"));   // no PARAMKQAMB row
            QVERIFY(startup.mainWindow() && startup.mainWindow()->isVisible());
            QVERIFY(startup.mainWindow()->menuItem("mnuVolta")->isEnabled());
        }
        // Still one row after two starts. It is keyed by company and module code, the code filled
        // to 10 characters, and holds the version text.
        QCOMPARE(scalar(t, "SELECT COUNT(*) FROM DOCNUMERO"), QStringLiteral("1"));
        QCOMPARE(scalar(t, "SELECT CODIGOEMP || '|' || CODIGO || '|' || NUMERO FROM DOCNUMERO"),
                 QStringLiteral("01|") + pad(frame::AppInfo::moduleCode(), 10) + '|' + frame::AppInfo::versionText());
        // The default "S" for ArrangeWindows lives in the session only; the start does not write
        // it to the table.
        QCOMPARE(scalar(t, "SELECT COUNT(*) FROM PARAMKQAMB"), QStringLiteral("0"));
        // Only ITEM1 is gone: a start clears the locks its own user left in ZUVKQ programs and
        // leaves those of other users and other programs alone.
        QCOMPARE(scalar(t, "SELECT group_concat(TRIM(ALOCK_CHAVE_ARQ)) FROM GRLALOCK"), QStringLiteral("ITEM2,ITEM3"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // The whole record has to arrive as one argument, so the same values split in two are
        // refused.
        QTest::newRow("two arguments") << QStringList{"KQTEST.INI", "01"} << "A linha de comando deve ser";
        QTest::newRow("path") << QStringList{record("../KQTEST.INI", "01", "ZUVAD", "TESTE")}
                              << "Arquivo de conexão inválido: \"../KQTEST.INI\"";
        QTest::newRow("missing file") << QStringList{record("NADA.INI", "01", "ZUVAD", "TESTE")} << "NADA.INI";
        // Wrong company, inactive user and unknown user share one message, which does not tell the
        // user which of them it was.
        QTest::newRow("no permission") << QStringList{record("KQTEST.INI", "02", "ZUVAD", "TESTE")}
                                       << "Verifique parâmetros de conexão e permissão de acesso.";
        QTest::newRow("inactive user") << QStringList{record("KQTEST.INI", "01", "ZUVAD", "INATIVO")}
                                       << "Verifique parâmetros de conexão e permissão de acesso.";
        QTest::newRow("unknown user") << QStringList{record("KQTEST.INI", "01", "ZUVAD", "NINGUEM")}
                                      << "Verifique parâmetros de conexão e permissão de acesso.";
        // %1 stands for the program folder, which does not exist yet when this table is filled;
        // refusals puts the path in.
        QTest::newRow("database missing") << QStringList{record("NODB.INI", "01", "ZUVAD", "TESTE")}
                                          << "O banco de dados /nonexistent/folder/kq.db não foi encontrado "
                                             "(arquivo de conexão %1/NODB.INI).";
        QTest::newRow("database damaged") << QStringList{record("BADDB.INI", "01", "ZUVAD", "TESTE")}
                                          << "O arquivo %1/ESTRAGADO.db está danificado ou não é um banco de "
                                             "dados do Zuv/KQ (arquivo de conexão %1/BADDB.INI).";
        QTest::newRow("connection file damaged") << QStringList{record("LIXO.INI", "01", "ZUVAD", "TESTE")}
                                                 << "O arquivo de conexão %1/LIXO.INI está danificado";
        // The file is a readable INI file, but with other section and key names, and it gets the
        // same message as one full of noise.
        QTest::newRow("connection file of other keys") << QStringList{record("OUTRO.INI", "01", "ZUVAD", "TESTE")}
                                                       << "O arquivo de conexão %1/OUTRO.INI está danificado";
        QTest::newRow("connection string not valid") << QStringList{record("BADCS.INI", "01", "ZUVAD", "TESTE")}
                                                     << "O arquivo de conexão %1/BADCS.INI não tem uma string "
                                                        "de conexão válida";
    }

    // Each refusal shows its message and ends the start without a main window.
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        kqtest::TestDb t;
        kqtest::seedSuite(t);
        kqtest::ProgramFolder folder(t);
        // The three files differ in the connection string: a database path that does not exist, a
        // relative name that is looked up in the program folder, and a bare file name without the
        // SQLITE;DATABASE= part.
        frame::writeConnectionFile(folder.path() + "/NODB.INI",
                                   {"SQLSERVER", "SQLITE;DATABASE=/nonexistent/folder/kq.db", ".", ""});
        frame::writeConnectionFile(folder.path() + "/BADDB.INI", {"SQLSERVER", "SQLITE;DATABASE=ESTRAGADO.db", ".", ""});
        frame::writeConnectionFile(folder.path() + "/BADCS.INI", {"SQLSERVER", "BANCO.db", ".", ""});
        // The file is closed when the lambda returns, so its bytes are on disk before Startup
        // reads them.
        auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(folder.path() + '/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // The bytes follow a formula so that each run gets the same noise: 13, 252, 235 and so on.
        // As 7919 is odd, all 256 values occur before the pattern repeats. It does not begin with
        // the header of an SQLite file.
        QByteArray noise(4096, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 256);
        write("ESTRAGADO.db", noise);
        write("LIXO.INI", noise);
        write("OUTRO.INI", "[Conexao]\r\nServidor=SQLSERVER\r\n");
        kqtest::ScriptedPrompter prompter;
        Startup startup(folder.path(), folder.lockFile());
        QCOMPARE(startup.run(arguments), Startup::Outcome::Ended);
        QVERIFY(!startup.mainWindow());
        // Exactly one message: a refusal must not be followed by a second complaint from a later
        // step.
        QCOMPARE(prompter.messages().size(), 1);
        // QString::arg prints a warning when the text has no place marker, so it is called only on
        // the rows that have one.
        const QString expected = message.contains("%1") ? message.arg(folder.path()) : message;
        QVERIFY2(prompter.lastMessage().contains(expected), qPrintable(prompter.lastMessage()));
        // The version row is written by a start that succeeds, so an empty table shows that the
        // refused one left no trace here.
        QCOMPARE(scalar(t, "SELECT COUNT(*) FROM DOCNUMERO"), QStringLiteral("0"));
    }

    void restrictedUser()
    {
        kqtest::TestDb t;
        kqtest::seedSuite(t);
        // The authorisation row is the one from startFromCommandLine, with company 01 instead of
        // 02. That alone turns the user into a restricted one. The PARAMKQAMB row replaces the
        // default "S".
        t.exec("INSERT INTO AUTORIZAMATKQ (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO) VALUES ('01', 'TESTE          ', '1       ', ' ');"
               "INSERT INTO PARAMKQAMB VALUES ('TESTE          ', 'N')");
        kqtest::ProgramFolder folder(t);
        kqtest::ScriptedPrompter prompter;
        Startup startup(folder.path(), folder.lockFile());
        QCOMPARE(startup.run({record("KQTEST.INI", "01", "ZUVAD", "TESTE")}), Startup::Outcome::MainWindow);
        QVERIFY(services::session().RestrictedUser);
        QCOMPARE(services::session().ArrangeWindows, QStringLiteral("N"));
    }

    // Whoever cannot be shown to be unrestricted is restricted.
    void authorisationsUnreadable()
    {
        kqtest::TestDb t;
        // With the table gone the query fails. Loading still succeeds, and the failure counts as a
        // restriction instead of as "no rows found", which would mean unrestricted.
        t.exec("DROP TABLE AUTORIZAMATKQ");
        QVERIFY(modGeral::LoadSessionParameters());
        QVERIFY(services::session().RestrictedUser);
        QCOMPARE(services::session().ArrangeWindows, QStringLiteral("S"));
    }

    // A second start of the same user on the same workstation is refused before anything opens.
    void secondInstance()
    {
        kqtest::TestDb t;
        kqtest::seedSuite(t);
        kqtest::ProgramFolder folder(t);
        kqtest::ScriptedPrompter prompter;
        // first has to stay in scope until the second run is over, because its lock is what the
        // second run meets.
        Startup first(folder.path(), folder.lockFile());
        QCOMPARE(first.run({}), Startup::Outcome::Ended);   // no login window yet: ends, lock kept
        Startup second(folder.path(), folder.lockFile());
        // This record is good enough for a main window in startFromCommandLine, so only the lock
        // can be the reason for the refusal.
        QCOMPARE(second.run({record("KQTEST.INI", "01", "ZUVAD", "TESTE")}), Startup::Outcome::Ended);
        QCOMPARE(prompter.lastMessage(), frame::AppInfo::productName() + " já esta sendo executado em outra janela.");
        QCOMPARE(prompter.shown.last().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(scalar(t, "SELECT COUNT(*) FROM DOCNUMERO"), QStringLiteral("0"));
    }

    // An instance lock that cannot be created because of its folder says so, not that another
    // instance runs; the program ends before anything opens.
    void instanceLockNotCreated_data()
    {
        QTest::addColumn<QString>("folder");   // under the program folder
        QTest::addColumn<bool>("fileInItsPlace");
        QTest::newRow("missing folder") << "missing" << false;
        QTest::newRow("a file where the folder should be") << "plain" << true;
    }
    void instanceLockNotCreated()
    {
        QFETCH(QString, folder);
        QFETCH(bool, fileInItsPlace);
        kqtest::TestDb t;
        kqtest::seedSuite(t);
        kqtest::ProgramFolder program(t);
        kqtest::ScriptedPrompter prompter;
        const QString dir = program.path() + "/" + folder;
        // Opening the file for writing creates it, and it stays on disk when plain goes out of
        // scope. The lock path then runs through something that is no folder.
        if (fileInItsPlace) {
            QFile plain(dir);
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        const QString lock = dir + "/instance.lock";
        Startup startup(program.path(), lock);
        QCOMPARE(startup.run({record("KQTEST.INI", "01", "ZUVAD", "TESTE")}), Startup::Outcome::Ended);
        // Both rows expect the same text, naming the lock file and its folder. The whole list is
        // compared, so no message about another running instance may come with it.
        QCOMPARE(prompter.messages(),
                 QStringList {"Não foi possível criar o arquivo de controle de execução do programa (" + lock
                              + "): a pasta " + dir + " não existe."});
        QCOMPARE(prompter.shown.last().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(scalar(t, "SELECT COUNT(*) FROM DOCNUMERO"), QStringLiteral("0"));
    }

    // The instance lock belongs to the user's id, whatever the environment names, and lies in the
    // user's own runtime folder, readable by the user only.
    void instanceLockOfTheUser()
    {
        kqtest::TestDb t;
        kqtest::seedSuite(t);
        kqtest::ProgramFolder folder(t);
        kqtest::ScriptedPrompter prompter;
        QTemporaryDir runtime;
        QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray userBefore = qgetenv("USER");
        // The environment belongs to the whole process. The guard also runs when a failing
        // QCOMPARE returns early from the slot.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtimeBefore);
            qputenv("USER", userBefore);
        });
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // The file name is built from the effective user id, so neither a missing nor a changed
        // USER can lead to a second lock.
        const QString lock = runtime.path() + "/ZUVKQ-" + QString::number(::geteuid()) + ".lock";

        qunsetenv("USER");
        QCOMPARE(frame::instanceLockPath(), lock);
        // Without a second argument Startup takes the path from instanceLockPath, which the check
        // for the file below confirms.
        Startup first(folder.path());
        QCOMPARE(first.run({}), Startup::Outcome::Ended);   // no login window yet: ends, lock kept
        QVERIFY(QFile::exists(lock));
        QCOMPARE(QFileInfo(lock).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        // Another name in the environment is still the same user.
        qputenv("USER", "other");
        // Messages of the first run are dropped, so the last message can only come from the
        // second.
        prompter.clear();
        Startup second(folder.path());
        QCOMPARE(second.run({record("KQTEST.INI", "01", "ZUVAD", "TESTE")}), Startup::Outcome::Ended);
        QCOMPARE(prompter.lastMessage(), frame::AppInfo::productName() + " já esta sendo executado em outra janela.");
    }

    // A connection file without a connection string leads to the login window.
    void noConnectionStringGoesToLogin()
    {
        kqtest::TestDb t;
        kqtest::ProgramFolder folder(t, QStringLiteral(""));
        kqtest::ScriptedPrompter prompter;
        bool loginShown = false;
        bool splashShown = false;
        // The handler is static and holds references to the two local flags, so it must be removed
        // before they go out of scope. Its result true makes run return Login; without a handler
        // the start ends, as in secondInstance.
        Startup::setLoginWindow([&](Startup &) {
            loginShown = true;
            // The splash window is looked for here because it has to be visible at the moment the
            // login window is called, not merely at some point of the start.
            for (QWidget *w : QApplication::topLevelWidgets())
                splashShown |= w->objectName() == "frmSplash" && w->isVisible();
            return true;
        });
        Startup startup(folder.path(), folder.lockFile());
        QCOMPARE(startup.run({record("KQTEST.INI", "01", "ZUVAD", "TESTE")}), Startup::Outcome::Login);
        Startup::setLoginWindow({});
        QVERIFY(loginShown);
        QVERIFY(splashShown);
        // Minor and revision stand together without a point: major 1, minor 2 and revision 3 would
        // read 1.23.
        QCOMPARE(frame::frmSplash::versionLine(), frame::AppInfo::productName() + ' '
                 + QString::number(frame::AppInfo::major()) + '.' + QString::number(frame::AppInfo::minor())
                 + QString::number(frame::AppInfo::revision()));
        QVERIFY(!startup.mainWindow());
        // The server type is taken from the connection file even though the file gives no
        // connection string.
        QCOMPARE(services::session().ServerType, QStringLiteral("SQLSERVER"));
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
