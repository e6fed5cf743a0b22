/*
 * Checks how the login window gets from the connection files in the program folder to an open
 * database. With no file the program ends, with one it connects by itself, and with several the
 * list flConexao waits for a key. The tests arrange the folder through LoginRig before open(),
 * which resets the shared session, builds the window and shows it. They then send keys to the list
 * and compare the prompter's messages, the enabled controls and services::session(). A failed
 * choice has to leave the list usable, so several tests go on to try again.
 */
#include "LoginFixture.h"

#include "frame/ConnectionFile.h"
#include "frame/frmConfiguracao.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QtTest>

using platform::Prompter;

class TstConnectionChoice : public QObject
{
    Q_OBJECT

    static void writeIni(kqtest::LoginRig &r, const QString &name, const QString &connection,
                         const QString &server = QStringLiteral("SQLSERVER"))
    {
        // Adds to the folder, where the rig has already put KQTEST.INI. One call therefore makes
        // two files, enough to stop the window from connecting by itself.
        QVERIFY(frame::writeConnectionFile(r.file(name), {server, connection, ".", ""}));
    }

    // Needs an opened window, since find() searches in r.w. Gives a null string when no row is
    // current.
    static QString currentFile(kqtest::LoginRig &r)
    {
        auto *item = r.find<QListWidget>("flConexao")->currentItem();
        return item ? item->text() : QString();
    }

    // A red caption goes with a choice that was accepted and a list that is locked; after a failed
    // connection it must not be red.
    static bool isRed(QLabel *label) { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }

private slots:
    // No connection file: the critical message and the end of the program.
    void noFile()
    {
        kqtest::LoginRig r;
        // Must come before open(), because the rig's constructor always writes this file.
        QFile::remove(r.file("KQTEST.INI"));
        r.open();
        // QTRY_VERIFY keeps the event loop running while it waits, as the end may come only after
        // open() has returned.
        QTRY_VERIFY(r.w->programEnded());
        QCOMPARE(r.prompter.messages(), QStringList{"Não existem opções de Conexão. Contacte o Suporte do Aplicativo"});
        QCOMPARE(r.prompter.shown.first().icon, Prompter::Icon::Critical);
        QVERIFY(!r.w->isVisible());
    }

    // One file: connected at once, the database opened and the login boxes enabled.
    void oneFileConnectsAtOnce()
    {
        kqtest::LoginRig r;
        QFile::rename(r.file("KQTEST.INI"), r.file("kqtest.ini"));   // any letter case
        r.open();
        // The connection may be made after the window is shown, so this waits for its last visible
        // effect before the plain checks below.
        QTRY_VERIFY(r.box("txtNome")->isEnabled());
        QVERIFY(r.prompter.shown.isEmpty());
        QVERIFY(r.w->openedDatabase());
        QVERIFY(services::session().CurrentDatabase);
        QCOMPARE(services::session().ConnectionFileName, QStringLiteral("kqtest.ini"));
        QCOMPARE(services::session().ServerType, QStringLiteral("SQLSERVER"));
        // Once connected, the choice cannot be changed from the list.
        QVERIFY(!r.find("flConexao")->isEnabled());
        QVERIFY(isRed(r.find<QLabel>("lblConexao")));
        for (const char *name : {"txtSenha", "cboEmpresa", "cmdAlterarSenha"})
            QVERIFY2(r.find(name)->isEnabled(), name);
        QCOMPARE(r.focused(), r.find("txtNome"));
        // Black again means that the list has dropped the colour it has while it holds the focus.
        QCOMPARE(r.find("flConexao")->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(r.find<QLabel>("lblComentário")->text(), QStringLiteral("Informe o seu nome/matrícula (até 15 caracteres)"));
        // The editor is offered only in configuration mode, not after a normal connection.
        QVERIFY(!r.w->findChild<QAction *>("mnuConfig")->isEnabled());
    }

    // A file chosen from several with Enter: the list and the hint line look as after the
    // connection to a single file (no focus colour left on the list, the user box's hint).
    void choiceFromSeveralFiles()
    {
        kqtest::LoginRig r;
        // The second file only keeps the window from connecting at once. It is not chosen, so its
        // database need not exist.
        writeIni(r, "ZZ.INI", "SQLITE;DATABASE=nada.db");
        r.open();
        auto *list = r.find<QListWidget>("flConexao");
        QCOMPARE(r.focused(), list);
        // The list starts on its first file, and K comes before Z, so Enter below takes the file
        // of the test database.
        QCOMPARE(currentFile(r), QStringLiteral("KQTEST.INI"));
        // The choice made while another window is active (the desktop's pointer or dialog): the
        // focus events come only when the login window is active again.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // keyClick sends the event straight to the list, so it arrives although another window is
        // active.
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(r.box("txtNome")->isEnabled());
        // Handing the activation back brings the delayed focus events, and only after them do the
        // focus, the colour and the hint below have their final state.
        other.hide();
        r.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
        QCOMPARE(r.focused(), r.find("txtNome"));
        QVERIFY(!list->isEnabled());
        QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(r.find<QLabel>("lblComentário")->text(), QStringLiteral("Informe o seu nome/matrícula (até 15 caracteres)"));
    }

    // Letter keys select a file (and are swallowed); no other key was pressed, so nothing connects.
    void letterKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("selected");
        // Two files start with M; the first in the list, MEIO.Ini, is taken and not meta.INI.
        QTest::newRow("m, either case") << "m" << "MEIO.Ini";
        QTest::newRow("M") << "M" << "MEIO.Ini";
        QTest::newRow("b") << "b" << "beta.INI";
        // No file starts with c, and the next letter that has one is m.
        QTest::newRow("c goes on to the next letter found") << "c" << "MEIO.Ini";
        QTest::newRow("y: no y or z, the last file") << "y" << "zz.ini";
        QTest::newRow("Y: past Z, the last file") << "Y" << "zz.ini";
        // The underscore is character 95 and "a" is 97, so counting upwards from it reaches
        // Alfa.ini.
        QTest::newRow("underscore goes on to a") << "_" << "Alfa.ini";
        // "m" goes down to MEIO.Ini and "b" then goes back up to beta.INI, so the search is not
        // limited to the rows below the current one.
        QTest::newRow("one key after another") << "mb" << "beta.INI";
    }

    void letterKeys()
    {
        QFETCH(QString, keys);
        kqtest::LoginRig r;
        // Left in place, KQTEST.INI would change the rows: "c" would stop at k before it reached
        // m.
        QFile::remove(r.file("KQTEST.INI"));
        for (const char *name : {"Alfa.ini", "beta.INI", "MEIO.Ini", "meta.INI", "zz.ini"})
            writeIni(r, name, "SQLITE;DATABASE=nada.db");
        QFile other(r.file("nota.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        r.open();
        auto *list = r.find<QListWidget>("flConexao");
        QStringList listed;
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // The order ignores letter case: by character code MEIO.Ini would come before beta.INI.
        // nota.txt is not listed.
        QCOMPARE(listed, (QStringList{"Alfa.ini", "beta.INI", "MEIO.Ini", "meta.INI", "zz.ini"}));
        QCOMPARE(r.focused(), list);
        QTest::keyClicks(list, keys);
        // QTEST compares with the "selected" column of the current row.
        QTEST(currentFile(r), "selected");
        // A connection attempt would have locked the list or left a message, so these two checks
        // show that the letters only moved the selection.
        QVERIFY(list->isEnabled());
        QVERIFY(r.prompter.shown.isEmpty());
    }

    // Any other key connects with the selected file; a configuration file only enables the editor.
    void configurationMode_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("digit") << int(Qt::Key_5);
        QTest::newRow("blank") << int(Qt::Key_Space);
    }

    void configurationMode()
    {
        QFETCH(int, key);
        kqtest::LoginRig r;
        // This connection text is what makes the file a configuration file; the blanks around it
        // do not prevent that.
        writeIni(r, "CONFIG.INI", "  ZUVKQ ");
        r.open();
        auto *list = r.find<QListWidget>("flConexao");
        QTest::keyClick(list, 'c');
        QCOMPARE(currentFile(r), QStringLiteral("CONFIG.INI"));
        QTest::keyClick(list, Qt::Key(key));
        QVERIFY(r.prompter.shown.isEmpty());
        // The list is locked and the caption red as after a real connection, but the login boxes
        // stay disabled and no database is opened.
        QVERIFY(!list->isEnabled());
        QVERIFY(isRed(r.find<QLabel>("lblConexao")));
        QVERIFY(r.w->findChild<QAction *>("mnuConfig")->isEnabled());
        QVERIFY(r.w->findChild<QAction *>("mnuSai")->isEnabled());
        for (const char *name : {"txtNome", "txtSenha", "cboEmpresa", "cmdAlterarSenha"})
            QVERIFY2(!r.find(name)->isEnabled(), name);
        QVERIFY(!r.w->openedDatabase());
        QVERIFY(!services::session().CurrentDatabase);

        r.w->findChild<QAction *>("mnuConfig")->trigger();
        // trigger() has returned while the editor is still open, so the dialog is modal without
        // blocking the caller. It is looked up by its object name, ç and ã included.
        auto *editor = r.w->findChild<QDialog *>("frmConfiguração");
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->windowTitle(), QStringLiteral("Configurações"));
        QVERIFY(editor->isModal());
        // The editor starts in the program folder, where the connection files are.
        QCOMPARE(static_cast<frame::frmConfiguracao *>(editor)->folder(), QDir::cleanPath(r.folder.path()));
    }

    // Files that give no connection string: "Arquivo inválido", back in the list, still usable.
    void invalidFiles_data()
    {
        QTest::addColumn<QString>("content");   // "-" for a file that is gone when it is read
        QTest::addColumn<QStringList>("messages");   // %1: the file
        QTest::addColumn<Prompter::Icon>("icon");
        const QString invalid = QStringLiteral("Arquivo inválido");
        const QString damaged = QStringLiteral("O arquivo de conexão %1 está danificado: não contém as configurações "
                                               "da conexão (servidor, string de conexão, separador decimal).");
        // Two outcomes are told apart. A file with no content, or one that cannot be read, gives
        // the short message twice; one that has a known key but no connection string gives it
        // once. A file with none of the keys gives the longer warning with its path.
        QTest::newRow("empty file") << "" << QStringList{invalid, invalid} << Prompter::Icon::None;
        QTest::newRow("no connection key") << "Servidor de Dados SQL=x\r\n" << QStringList{invalid}
                                           << Prompter::Icon::None;
        QTest::newRow("unreadable") << "-" << QStringList{invalid, invalid} << Prompter::Icon::None;
        // The text holds a line in key=value form, but the key is not one of those looked for.
        QTest::newRow("none of the keys") << "Outra Chave=x\r\n" << QStringList{damaged} << Prompter::Icon::Warning;
        QTest::newRow("not text") << QString::fromLatin1("\x01\x02Servidor de Dados SQL=\xff\xfe\x00")
                                  << QStringList{damaged} << Prompter::Icon::Warning;
    }

    void invalidFiles()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, messages);
        QFETCH(Prompter::Icon, icon);
        kqtest::LoginRig r;
        QFile f(r.file("RUIM.INI"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Latin-1 maps characters 0 to 255 to single bytes, so "\xff" in a row becomes the byte FF
        // in the file.
        f.write(content.toLatin1());
        f.close();
        r.open();
        auto *list = r.find<QListWidget>("flConexao");
        QTest::keyClick(list, 'r');
        QCOMPARE(currentFile(r), QStringLiteral("RUIM.INI"));
        // Removed only now, when the file is already listed and selected; removed before open() it
        // would not be in the list at all.
        if (content == "-")
            QVERIFY(f.remove());
        r.enter(list);
        // The path is filled in here because the rig's temporary folder is not known when the rows
        // are made.
        for (QString &m : messages)
            m = m.arg(r.file("RUIM.INI"));
        QCOMPARE(r.prompter.messages(), messages);
        QCOMPARE(r.prompter.shown.last().icon, icon);
        QVERIFY(list->isEnabled());
        // The focus has to be back in the list, or the user could not press another letter without
        // the mouse.
        QCOMPARE(r.focused(), list);
        QVERIFY(!r.box("txtNome")->isEnabled());

        // The list goes on working: the good file connects.
        QTest::keyClick(list, 'k');
        r.enter(list);
        // Checked without waiting: a connection made with a key is complete when the key event
        // returns.
        QVERIFY(r.box("txtNome")->isEnabled());
        QCOMPARE(services::session().ConnectionFileName, QStringLiteral("KQTEST.INI"));
    }

    // A database that cannot be opened: the report, and the list is usable again.
    void databaseMissing()
    {
        kqtest::LoginRig r;
        // The folder does not exist either, so opening cannot create an empty database there.
        writeIni(r, "NODB.INI", "SQLITE;DATABASE=/nonexistent/folder/kq.db");
        r.open();
        auto *list = r.find<QListWidget>("flConexao");
        QTest::keyClick(list, 'n');
        r.enter(list);
        QCOMPARE(r.prompter.messages(), QStringList{"O banco de dados /nonexistent/folder/kq.db não foi encontrado "
                                                    "(arquivo de conexão " + r.file("NODB.INI") + ")."});
        QVERIFY(list->isEnabled());
        // The failed attempt is undone completely: list enabled, caption not red, login boxes
        // disabled and no database kept.
        QVERIFY(!isRed(r.find<QLabel>("lblConexao")));
        QVERIFY(!r.box("txtNome")->isEnabled());
        QVERIFY(!r.w->openedDatabase());
        QTest::keyClick(list, 'k');
        r.enter(list);
        QVERIFY(r.box("txtNome")->isEnabled());
    }

    // After a command-line start whose file named no database, the window reads no file: every
    // attempt is "Arquivo inválido".
    void commandLineStartReadsNothing()
    {
        kqtest::LoginRig r;
        writeIni(r, "OUTRO.INI", "SQLITE;DATABASE=nada.db");
        // The name is padded to 20 characters, the width of the file field in the command-line
        // record.
        r.open(kqtest::pad("VAZIO.INI", 20));
        auto *list = r.find<QListWidget>("flConexao");
        // KQTEST.INI is current and would connect in a normal start, so the message shows that the
        // file is not even read.
        r.enter(list);
        QTest::keyClick(list, 'o');
        r.enter(list);
        QCOMPARE(r.prompter.messages(), (QStringList{"Arquivo inválido", "Arquivo inválido"}));
        // The name from the command line stays in the session, blanks included; the failed choices
        // do not replace it.
        QCOMPARE(services::session().ConnectionFileName, kqtest::pad("VAZIO.INI", 20));
        QVERIFY(list->isEnabled());
    }

    // "&Sair" after a connection closes the database and ends the program.
    void sair()
    {
        kqtest::LoginRig r;
        r.open();
        // Only one file is present, so the window connects by itself; the wait makes sure there is
        // an open database for the menu command to close.
        QTRY_VERIFY(r.w->openedDatabase());
        r.w->findChild<QAction *>("mnuSai")->trigger();
        QVERIFY(r.w->programEnded());
        // The session must not keep a pointer to the database after the program has ended.
        QVERIFY(!services::session().CurrentDatabase);
    }
};

QTEST_MAIN(TstConnectionChoice)
#include "tst_connectionchoice.moc"
