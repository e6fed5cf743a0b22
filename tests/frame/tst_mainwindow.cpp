// kq-test: odbc
#include "FrameFixture.h"

#include "frame/ChildWindows.h"
#include "frame/MenuTree.h"
#include "frame/ModConec.h"
#include "frame/frmSobre.h"
#include "frame/frmTabAmb.h"
#include "frame/mdiMain.h"
#include "services/ProgramSettings.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using frame::mdiMain;
using kqtest::pad;

// Tests the main window against a test database: menu rights, child windows, the registry row, the
// return to a calling program and the menu catalogue. Tests build a TestDb, set the session fields
// they need and only then create mdiMain, which reads them on activation or when an item is
// chosen. Declared later, the window is also destroyed before the database. The session is shared
// by the whole program, so a test must set the values its result depends on.
class TstMainWindow : public QObject
{
    Q_OBJECT

    static QString scalar(platform::Database &db, const QString &sql)
    {
        auto rs = db.openRecordset(sql);
        return rs.eof() ? QStringLiteral("<none>") : rs.text(0);
    }

    // The coded items a user sees, in walk order.
    static QStringList visibleCodes(const mdiMain &main)
    {
        QStringList codes;
        for (const auto &item : main.codedItems()) {
            QAction *a = main.menuItem(item.name);
            // Visible and enabled must agree for each item. A mismatch returns a one-line text
            // that can equal no expected list of codes and names the item in the report.
            if (a->isVisible() != a->isEnabled())
                return {QStringLiteral("visible and enabled differ at ") + item.name};
            if (a->isVisible())
                codes << QString::number(item.code);
        }
        return codes;
    }

    // A row of TestDb::rows() with the trailing blanks of each value dropped (a server gives
    // CHAR values padded).
    static QString rightTrimmed(const QString &row)
    {
        // "mnuTabKQFun   |ZUVKQ  " becomes "mnuTabKQFun|ZUVKQ". Each value is trimmed separately,
        // and a value of blanks ends as an empty one.
        QStringList values = row.split(QLatin1Char('|'));
        for (QString &v : values)
            while (v.endsWith(QLatin1Char(' ')))
                v.chop(1);
        return values.join(QLatin1Char('|'));
    }

    // QMdiArea puts each child into a QMdiSubWindow, which becomes its parent. The cast gives null
    // for a window that has not been added to the area.
    static QMdiSubWindow *subOf(QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

    // The rows the real child windows read when they open: the clock row naming the default
    // unit, the cost parameters and the cost components of company 01 in that unit.
    static void seedCostParameters(kqtest::TestDb &t)
    {
        t.addClockRow();
        t.exec(QStringLiteral(
            "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3, DATA_FECHAMENTO) "
            "VALUES ('01', 'UNID01', 'REAL', 'DOLAR', 'UFIR', '20230131');"
            "INSERT INTO GRLACMPC VALUES ('01', 'UNID01', '01', 'MAT');"
            "INSERT INTO GRLACMPC VALUES ('01', 'UNID01', '02', 'MOD');"
            // The user has an e-mail address: the mail composition opens without a warning.
            "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA, AMATR_EMAIL) "
            "VALUES ('TESTE', 'USUARIO DE TESTE', 'S', 'teste@kq.com.br')"));
    }

    // Every test runs with a scripted prompter underneath its own, so that no message box ever
    // waits on a human; a test that scripts none must show none.
    std::unique_ptr<kqtest::ScriptedPrompter> m_unscripted;

private slots:
    void init()
    {
        services::setScramblerKeyInMemory(QStringLiteral("chave-de-teste"));
        // Made before the test's own prompter, so it receives just the messages that no inner
        // prompter takes.
        m_unscripted = std::make_unique<kqtest::ScriptedPrompter>();
    }

    void cleanup()
    {
        const QStringList shown = m_unscripted->messages();
        // The messages are copied first and the prompter is removed before the check, because a
        // failed QVERIFY2 would return and leave it in place for the next test.
        m_unscripted.reset();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('|'))));
    }

    void menuWalk_data()
    {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QStringList>("authorised");
        QTest::addColumn<QStringList>("visible");
        QStringList all;
        // The expected list comes from the program's own code table, in its order, which must
        // match the order of the menu walk.
        for (int code : frame::codedMenuCodes())
            all << QString::number(code);
        QTest::newRow("unrestricted sees all 34") << false << QStringList{} << all;
        // Code 111 sits under 11, which is not authorised, so the item stays hidden although its
        // own code is.
        QTest::newRow("function without its group") << true << QStringList{"1", "111"} << QStringList{"1"};
        // The same rule one level up: 12 needs its menu 1.
        QTest::newRow("item without its menu") << true << QStringList{"12"} << QStringList{};
        QTest::newRow("menu and item") << true << QStringList{"1", "12"} << QStringList{"1", "12"};
        // Menu 3 appears with a single item, 35, while its other groups stay hidden.
        QTest::newRow("group with a separator only") << true << QStringList{"3", "35"} << QStringList{"3", "35"};
        QTest::newRow("whole branch") << true << QStringList{"2", "21", "211", "3", "31", "311", "312", "32"}
                                      << QStringList{"2", "21", "211", "3", "31", "311", "312", "32"};
        QTest::newRow("restricted, nothing authorised here") << true << QStringList{} << QStringList{};
    }

    void menuWalk()
    {
        QFETCH(bool, restricted);
        QFETCH(QStringList, authorised);
        kqtest::TestDb t;
        // User and code are padded to 15 and 8 characters, as the columns hold them.
        for (const QString &code : authorised)
            t.exec(QStringLiteral("INSERT INTO AUTORIZAMATKQ (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO) VALUES ('01', '%1', '%2', ' ')")
                       .arg(pad("TESTE", 15), pad(code, 8)));
        // Another company's authorisations never count here.
        t.exec("INSERT INTO AUTORIZAMATKQ (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO) VALUES ('02', 'TESTE          ', '11      ', ' ')");
        // Set before activate, which is the call that reads it and walks the menu.
        services::session().RestrictedUser = restricted;
        // A module that is not blank keeps "&Volta" enabled; the list of items that are always
        // available below needs it.
        services::session().CallingModule = QStringLiteral("ZUVAD   ");
        kqtest::ScriptedPrompter prompter;
        mdiMain main;
        main.activate();
        QTEST(visibleCodes(main), "visible");
        // These items carry no function code, so they stay available even when nothing is
        // authorised.
        for (const char *always : {"mnuJan", "mnuEml", "mnuCalculadora", "mnuAjuda", "mnuSai", "mnuVolta"}) {
            QVERIFY2(main.menuItem(always)->isVisible() && main.menuItem(always)->isEnabled(), always);
        }
        QVERIFY(prompter.messages().isEmpty());
    }

    // A failed permission check is reported and closes the active window (here the main window).
    void menuWalkFailure()
    {
        kqtest::TestDb t;
        // Without its table the permission query must fail, which is the error wanted here.
        t.exec("DROP TABLE AUTORIZAMATKQ");
        services::session().RestrictedUser = true;
        kqtest::ScriptedPrompter prompter;
        mdiMain main;
        // The window is shown first, so that there is an active window for the error handling to
        // close.
        main.show();
        main.activate();
        QCOMPARE(prompter.messages().size(), 1);
        QVERIFY(prompter.lastMessage().contains("Erro verificando permissão de acesso a funções."));
        QVERIFY(main.isClosing());
        QVERIFY(!main.isVisible());
        // After the failure no coded item is left open to the user, not even those handled before
        // the error.
        QVERIFY(visibleCodes(main).isEmpty());
    }

    void voltaFollowsCallingModule_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("calling program") << "ZUVAD   " << true;
        QTest::newRow("after a login") << "ChamadaModulo" << true;
        // Eight blanks count as no module, the same as an empty text.
        QTest::newRow("blanks") << "        " << false;
        QTest::newRow("empty") << "" << false;
    }

    void voltaFollowsCallingModule()
    {
        kqtest::TestDb t;
        QFETCH(QString, module);
        services::session().CallingModule = module;
        mdiMain main;
        main.activate();
        QTEST(main.menuItem("mnuVolta")->isEnabled(), "enabled");
    }

    // The activation writes the registry row once per user and module; closing deletes it.
    void registryRow()
    {
        kqtest::TestDb t;
        t.addClockRow();
        kqtest::ScriptedPrompter prompter;
        auto main = std::make_unique<mdiMain>();
        main->activate();
        // The second activation must find the row already written and add none.
        main->activate();
        QCOMPARE(scalar(t.db(), "SELECT COUNT(*) FROM INFOCONEX"), QStringLiteral("1"));
        QCOMPARE(t.rows("SELECT CODIGOMATRICULA, APLICACAO FROM INFOCONEX"),
                 QStringList{pad("TESTE", 15) + '|' + pad("Zuv/KQ", 15)});
        // The time is stored to the minute, with the seconds as 00.
        QVERIFY(scalar(t.db(), "SELECT DATAATUAL FROM INFOCONEX").endsWith(":00"));
        QCOMPARE(scalar(t.db(), "SELECT CONEXAO FROM INFOCONEX").size(), 15);
        QVERIFY(main->windowTitle().endsWith(" - EMPRESA DE TESTE LTDA"));
        QCOMPARE(main->printDialogFlags(), 1311236);
        // An open child shows that closing the main window also closes its children and clears
        // their check marks.
        main->openChild("mnuTabKQFun");
        main->close();
        QCOMPARE(scalar(t.db(), "SELECT COUNT(*) FROM INFOCONEX"), QStringLiteral("0"));
        QVERIFY(main->area()->subWindowList().isEmpty());
        // The check mark goes only when the child is really destroyed, which may happen after
        // close has returned.
        QTRY_VERIFY(!main->menuItem("mnuTabKQFun")->isChecked());
        QVERIFY(prompter.messages().isEmpty());
    }

    void loopbackGivesEmptyAddress()
    {
        // The first address other than loopback wins, in list order; a list with loopback alone
        // gives an empty text and not 127.0.0.1.
        QCOMPARE(ModIP::FirstNonLoopback({"127.0.0.1"}), QString());
        QCOMPARE(ModIP::FirstNonLoopback({"127.0.0.1", "10.1.2.3", "192.168.0.9"}), QStringLiteral("10.1.2.3"));
    }

    // Every registered window opens from its menu item as a child window with its name, title,
    // check mark and function code, and activation hands its name and title to the session.
    void everyItemOpensItsWindow()
    {
        kqtest::TestDb t;
        // Some windows read cost parameters while opening and would show a message without these
        // rows.
        seedCostParameters(t);
        kqtest::ScriptedPrompter prompter;
        mdiMain main;
        main.show();
        // Runs over the program's own table, so a window added there is tested without a change
        // here. It needs a menu item, an object name, a title and a function code that agree.
        for (const frame::ChildWindowInfo &info : frame::childWindows()) {
            QAction *item = main.menuItem(info.menuItem);
            QVERIFY2(item, qPrintable(info.menuItem));
            // Goes through the menu action itself, so the link from item to window is tested as
            // well.
            item->trigger();
            QWidget *w = main.openWindow(info.menuItem);
            QVERIFY2(w, qPrintable(info.menuItem));
            QCOMPARE(w->objectName(), info.windowName);
            QVERIFY(item->isChecked());
            QVERIFY2(w->windowTitle().startsWith(info.title + " - TESTE ("), qPrintable(w->windowTitle()));
            QCOMPARE(w->property("HelpContextID").toInt(), info.functionCode);
            QCOMPARE(main.activeChild(), w);
            // The session always names the window activated last; the about box takes its texts
            // from there.
            QCOMPARE(services::session().ActiveFormName, info.windowName);
            QCOMPARE(services::session().ActiveFormCaption, w->windowTitle());
        }
        // The windows stay open side by side, one for each table entry, so none has replaced
        // another.
        QCOMPARE(main.area()->subWindowList().size(), int(frame::childWindows().size()));
        QVERIFY(prompter.messages().isEmpty());
    }

    // Choosing an open window's item brings it to the front; closing it removes the check mark.
    void reopenAndClose()
    {
        kqtest::TestDb t;
        seedCostParameters(t);
        mdiMain main;
        main.show();
        main.openChild("mnuTabKQFun");
        QWidget *fun = main.openWindow("mnuTabKQFun");
        main.openChild("mnuConKQAfc");
        QCOMPARE(main.activeChild(), main.openWindow("mnuConKQAfc"));
        main.openChild("mnuTabKQFun");
        // The same pointer shows that the second choice reused the window; a new one would lose
        // what the user had entered.
        QCOMPARE(main.openWindow("mnuTabKQFun"), fun);
        QCOMPARE(main.activeChild(), fun);
        QCOMPARE(main.area()->subWindowList().size(), 2);
        QVERIFY(main.menuItem("mnuTabKQFun")->isChecked());
        QTest::mouseClick(fun->findChild<QPushButton *>("cmdFim"), Qt::LeftButton);
        // The window leaves the main window's list after the event loop has run, so the check mark
        // is tested only after this wait.
        QTRY_VERIFY(!main.openWindow("mnuTabKQFun"));
        QVERIFY(!main.menuItem("mnuTabKQFun")->isChecked());
        QVERIFY(main.menuItem("mnuConKQAfc")->isChecked());
    }

    // The counting and correction windows open without close box, minimise or maximise button and
    // keep their size; the other windows keep theirs.
    void fixedFrame_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("balance correction") << "mnuMovKQInT" << true;
        QTest::newRow("counting sheet") << "mnuMovKQInv" << true;
        QTest::newRow("function table") << "mnuTabKQFun" << false;
    }

    void fixedFrame()
    {
        QFETCH(QString, item);
        QFETCH(bool, fixed);
        kqtest::TestDb t;
        seedCostParameters(t);
        mdiMain main;
        main.show();
        main.openChild(item);
        QWidget *window = main.openWindow(item);
        QVERIFY(window);
        // The frame buttons belong to the surrounding sub-window, not to the form inside it.
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(sub);
        QCOMPARE(bool(sub->windowFlags() & Qt::WindowCloseButtonHint), !fixed);
        QCOMPARE(bool(sub->windowFlags() & Qt::WindowMinimizeButtonHint), !fixed);
        QCOMPARE(bool(sub->windowFlags() & Qt::WindowMaximizeButtonHint), !fixed);
        // Equal minimum and maximum sizes make a window that cannot be resized; for the ordinary
        // window the two must differ.
        QCOMPARE(sub->minimumSize() == sub->maximumSize(), fixed);
    }

    // A window that no menu item opens (the export window) also becomes a child window.
    void windowWithoutMenuItem()
    {
        kqtest::TestDb t;
        mdiMain main;
        main.show();
        // Created without a parent and not deleted here: once shown as a child, it belongs to its
        // sub-window.
        auto *w = new QWidget;
        w->setObjectName("frmTabExpGrid");
        w->setWindowTitle("Gera Arquivo da Consulta");
        // Called through the services interface, the way code that does not know mdiMain reaches
        // the main window.
        services::mainFrame()->showChildWindow(w);
        QCOMPARE(main.activeChild(), w);
        QCOMPARE(services::session().ActiveFormName, QStringLiteral("frmTabExpGrid"));
        QVERIFY(subOf(w));
    }

    void arrangement_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("top left") << "N";
        QTest::newRow("cascade") << "S";
    }

    void arrangement()
    {
        QFETCH(QString, setting);
        kqtest::TestDb t;
        seedCostParameters(t);
        // The setting must be in the session before the first child opens, because it decides
        // where each one is placed.
        services::session().ArrangeWindows = setting;
        mdiMain main;
        main.resize(1000, 800);
        main.show();
        QList<QWidget *> windows;
        for (const char *item : {"mnuTabKQFun", "mnuTabKQPer", "mnuConKQAfc"}) {
            main.openChild(item);
            windows << main.openWindow(item);
        }
        QList<QPoint> positions;
        for (QWidget *w : windows)
            positions << subOf(w)->pos();
        if (setting == "N") {
            // With "N" each window opens in the top left corner, one over the other.
            for (const QPoint &p : positions)
                QCOMPARE(p, QPoint(0, 0));
        } else {
            // With "S" neighbouring windows must not share a position, and arranging them must
            // leave the last one opened active.
            QVERIFY(positions[0] != positions[1] && positions[1] != positions[2]);
            QCOMPARE(main.activeChild(), windows.last());
        }
    }

    void windowArrangementWindow()
    {
        kqtest::TestDb t;
        kqtest::ScriptedPrompter prompter;
        mdiMain main;
        main.show();
        main.openChild("mnuTabAmb");
        auto *w = qobject_cast<frame::frmTabAmb *>(main.openWindow("mnuTabAmb"));
        QVERIFY(w);
        // The company name is cut to 15 characters in the title: "EMPRESA DE TESTE LTDA" becomes
        // "EMPRESA DE TEST".
        QVERIFY(w->windowTitle().startsWith("Parâmetros para Telas - TESTE (EMPRESA DE TEST) - "));
        QCOMPARE(scalar(t.db(), "SELECT AMBTELAS FROM PARAMKQAMB WHERE USUARIO = 'TESTE'"), QStringLiteral("S"));
        QVERIFY(w->chkAmbTelas->isChecked());
        QVERIFY(w->cmdAlterar->isEnabled());
        // Clicks near the left edge at half height, where the box itself is. The middle of a wide
        // check box may lie beyond its text, and a click there does nothing.
        QTest::mouseClick(w->chkAmbTelas, Qt::LeftButton, {}, QPoint(5, w->chkAmbTelas->height() / 2));
        QVERIFY(!w->chkAmbTelas->isChecked());
        QTest::mouseClick(w->cmdAlterar, Qt::LeftButton);
        // One click on the button changes the running session and the stored row together, then
        // closes the window.
        QCOMPARE(services::session().ArrangeWindows, QStringLiteral("N"));
        QCOMPARE(scalar(t.db(), "SELECT AMBTELAS FROM PARAMKQAMB WHERE USUARIO = 'TESTE'"), QStringLiteral("N"));
        QTRY_VERIFY(!main.openWindow("mnuTabAmb"));
        QVERIFY(!main.menuItem("mnuTabAmb")->isChecked());
        // Opened again, it shows the stored setting.
        main.openChild("mnuTabAmb");
        QVERIFY(!qobject_cast<frame::frmTabAmb *>(main.openWindow("mnuTabAmb"))->chkAmbTelas->isChecked());
        QVERIFY(prompter.messages().isEmpty());
    }

    void returnParameter_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("expected");
        // The last four fields take 15 + 15 + 1 + 8 = 39 characters. With 60 for the connection,
        // 15 for the file name and 2 for the company, the string is 116 long in every row.
        const QString tail = pad("TESTE", 15) + pad("SQLSERVER", 15) + "." + pad("ZUVAD", 8);
        // The session holds the file name padded to 20 characters; the string takes the first 15.
        QTest::newRow("plain") << "SQLITE;DATABASE=kq.db" << pad("KQ.INI", 20) << "01"
                               << pad("SQLITE;DATABASE=kq.db", 60) + pad("KQ.INI", 15) + "01" + tail;
        // Values that are too long are cut from the right, 70 to 60 and 20 to 15, so the later
        // fields keep their places.
        QTest::newRow("long values cut") << QString(70, 'x') << "ABCDEFGHIJKLMNOPQRST" << "01"
                                         << QString(60, 'x') + "ABCDEFGHIJKLMNO" + "01" + tail;
        // The company is filled with zeros on the left: "5" gives "05" and an empty one gives
        // "00".
        QTest::newRow("one-digit company") << "C" << "F.INI" << "5" << pad("C", 60) + pad("F.INI", 15) + "05" + tail;
        QTest::newRow("empty company") << "C" << "F.INI" << "" << pad("C", 60) + pad("F.INI", 15) + "00" + tail;
        // The PWD part goes together with its semicolon, and the parts on either side close up.
        QTest::newRow("password left out") << "ODBC;DSN=kq;UID=u;PWD=segredo;APP=x" << "F.INI" << "01"
                                           << pad("ODBC;DSN=kq;UID=u;APP=x", 60) + pad("F.INI", 15) + "01" + tail;
    }

    void returnParameter()
    {
        kqtest::TestDb t;
        auto &s = services::session();
        QFETCH(QString, connection);
        QFETCH(QString, file);
        QFETCH(QString, company);
        s.ConnectionString = connection;
        s.ConnectionFileName = file;
        s.CurrentCompany = company;
        s.CallingModule = QStringLiteral("ZUVAD   ");
        mdiMain main;
        // SetParam does two things: it builds the string from the session and closes the database.
        // The order of calls in a caller therefore matters.
        const QString param = main.SetParam();
        QTEST(param, "expected");
        QCOMPARE(param.size(), 116);
        QVERIFY(!s.CurrentDatabase);   // the database is closed
    }

    // "&Volta" of a start by another program: registry row gone, database closed, the calling
    // program started with the parameter string as its one argument, main window closed.
    void voltaStartsTheCallingProgram()
    {
        kqtest::TestDb t;
        // "&Volta" closes the program's own connection, so the registry table has to be read
        // through a second one.
        auto second = t.openSecond();
        QTemporaryDir folder;
        // An empty file is enough: the program is looked for in this folder, and the prompter
        // records the start instead of running anything.
        QFile peer(folder.path() + "/ZUVKQ");
        QVERIFY(peer.open(QIODevice::WriteOnly));
        peer.close();
        services::session().CallingModule = QStringLiteral("ZUVAD   ");
        services::session().ConnectionFileName = pad("KQ.INI", 20);
        kqtest::ScriptedPrompter prompter;
        mdiMain main(folder.path());
        main.show();
        main.activate();
        // Proves that the row existed, since otherwise the count of 0 after "&Volta" would say
        // nothing.
        QCOMPARE(scalar(*second, "SELECT COUNT(*) FROM INFOCONEX"), QStringLiteral("1"));
        main.menuItem("mnuVolta")->trigger();
        QCOMPARE(prompter.startedPrograms.size(), 1);
        QCOMPARE(prompter.startedPrograms[0].first, folder.path() + "/ZUVKQ");
        // The string contains blanks and must still arrive as a single argument.
        QCOMPARE(prompter.startedPrograms[0].second, QStringList{main.returnParameter()});
        // The connection takes positions 0 to 59, so the file name starts at 60.
        QCOMPARE(main.returnParameter().mid(60, 15), pad("KQ.INI", 15));
        QCOMPARE(scalar(*second, "SELECT COUNT(*) FROM INFOCONEX"), QStringLiteral("0"));
        QVERIFY(!services::session().CurrentDatabase);
        QVERIFY(!main.isVisible());
        QVERIFY(prompter.messages().isEmpty());
    }

    void voltaWithoutTheCallingProgram()
    {
        kqtest::TestDb t;
        // The folder stays empty, so there is no program to start.
        QTemporaryDir folder;
        services::session().CallingModule = QStringLiteral("ZUVAD   ");
        kqtest::ScriptedPrompter prompter;
        mdiMain main(folder.path());
        main.show();
        main.menuItem("mnuVolta")->trigger();
        QVERIFY(prompter.startedPrograms.isEmpty());
        QVERIFY(prompter.lastMessage().contains(
            "Função não está instalada corretamente, verifique e corrija antes de tentar novamente"));
        // The main window closes even though nothing could be started.
        QVERIFY(!main.isVisible());
    }

    void voltaAfterLoginShowsTheLogin()
    {
        kqtest::TestDb t;
        services::session().CallingModule = QStringLiteral("ChamadaModulo");
        mdiMain main;
        main.show();
        int shown = 0;
        // Stands in for the login window and only counts the calls.
        main.showLoginWindow = [&] { ++shown; };
        main.menuItem("mnuVolta")->trigger();
        QCOMPARE(shown, 1);
        // Going back to the login ends nothing yet: the main window stays and the database remains
        // open, unlike the return to a calling program.
        QVERIFY(main.isVisible());
        QVERIFY(services::session().CurrentDatabase);
    }

    void calculatorAndHelp()
    {
        kqtest::TestDb t;
        QTemporaryDir folder;
        // The calculator's path comes from the settings file in the program's folder, written
        // before the main window is created.
        services::writeSetting(folder.path(), "Programas", "Calculadora", "/opt/calc/bin/calculadora");
        QDir(folder.path()).mkdir("HELP");
        QFile doc(folder.path() + "/HELP/ZuvKQ.PDF");
        QVERIFY(doc.open(QIODevice::WriteOnly));
        doc.close();
        kqtest::ScriptedPrompter prompter;
        mdiMain main(folder.path());
        main.menuItem("mnuCalculadora")->trigger();
        // value(0) gives an empty pair when nothing was started, so the test fails with a
        // comparison instead of reading past the end.
        QCOMPARE(prompter.startedPrograms.value(0).first, QStringLiteral("/opt/calc/bin/calculadora"));
        QVERIFY(prompter.startedPrograms.value(0).second.isEmpty());
        // From here on the prompter reports each start as failed, which has to lead to the
        // installation message.
        prompter.startResult = false;
        main.menuItem("mnuCalculadora")->trigger();
        QVERIFY(prompter.lastMessage().contains("Erro na Instalação do Aplicativo"));
        main.menuItem("mnuAjudaAjuda")->trigger();
        QCOMPARE(prompter.openedDocuments, QStringList{QDir::toNativeSeparators(folder.path() + "/HELP/ZuvKQ.PDF")});
    }

    // The loader writes one row per coded menu item, and running it again changes nothing.
    void catalogueLoader()
    {
        kqtest::TestDb t;
        // Code 999 belongs to no menu item; the loader must leave such a row alone.
        t.exec("INSERT INTO ZUVKQMENUSEL VALUES ('999     ', '" + pad("ANTIGA", 80) + "', '" + pad("mnuAntigo", 80) + "', '"
               + pad("X", 80) + "')");
        // Code 111 is a real item with outdated texts; the loader must replace them and not add a
        // second row.
        t.exec("INSERT INTO ZUVKQMENUSEL VALUES ('111     ', '" + pad("VELHA", 80) + "', '" + pad("mnuVelho", 80) + "', '"
               + pad("X", 80) + "')");
        kqtest::ScriptedPrompter prompter;
        // The session outlives each test, and the about box would otherwise show the last window
        // of an earlier one.
        services::session().ActiveFormName.clear();   // no child window activated in this run
        services::session().ActiveFormCaption.clear();
        mdiMain main;
        QCOMPARE(main.codedItems().size(), size_t(34));
        frame::frmSobre box(&main);
        QVERIFY(box.txtPrograma->text().isEmpty());
        QVERIFY(box.txtDescricao->text().isEmpty());
        for (int run = 0; run < 2; ++run) {
            QTest::mouseClick(box.cmdCarga, Qt::LeftButton);
            // The 34 coded items plus the row for 999 make 35, after the first run and again after
            // the second.
            QCOMPARE(scalar(t.db(), "SELECT COUNT(*) FROM ZUVKQMENUSEL"), QStringLiteral("35"));
        }
        // The description puts dots between the digits of the code, then "-. " and the menu text:
        // 111 becomes "1.1.1-. Funções".
        QCOMPARE(rightTrimmed(t.rows("SELECT NOME, DESCRICAO, MODULO FROM ZUVKQMENUSEL WHERE FUNCAO = '111'").value(0)),
                 QStringLiteral("mnuTabKQFun|1.1.1-. Funções|ZUVKQ"));
        QCOMPARE(t.rows("SELECT FUNCAO, DESCRICAO FROM ZUVKQMENUSEL WHERE NOME = 'mnuConKQIvC'"),
                 QStringList{pad("331", 8) + "|" + pad("3.3.1-. Compara Contagens no Inventário", 80)});
        // The ampersand of the menu text is stored as it stands.
        QCOMPARE(rightTrimmed(scalar(t.db(), "SELECT DESCRICAO FROM ZUVKQMENUSEL WHERE FUNCAO = '1'")),
                 QStringLiteral("1-. &Tabelas"));
        QCOMPARE(rightTrimmed(scalar(t.db(), "SELECT NOME FROM ZUVKQMENUSEL WHERE FUNCAO = '999'")),
                 QStringLiteral("mnuAntigo"));
        QVERIFY(prompter.messages().isEmpty());
    }

    void aboutBoxShowsTheLastWindow()
    {
        kqtest::TestDb t;
        seedCostParameters(t);
        kqtest::ScriptedPrompter prompter;
        mdiMain main;
        main.show();
        main.openChild("mnuConKQCtr");
        // The about box uses this caption for its own title, while its two text boxes describe the
        // last active window.
        services::session().LookupCaption = QStringLiteral("Itens");
        frame::frmSobre box(&main);
        QCOMPARE(box.txtPrograma->text(), QStringLiteral("frmConKQCtr"));
        QVERIFY(box.txtDescricao->text().startsWith("Registro de Estoque Financeiro - TESTE (EMP TESTE) - "));
        box.show();
        // A long text would otherwise be scrolled to its end and hide the window's name.
        QCOMPARE(box.txtDescricao->cursorPosition(), 0);   // shown from its beginning
        QVERIFY(box.windowTitle().startsWith("Itens - TESTE (EMP TESTE) - "));
        QVERIFY(prompter.messages().isEmpty());
    }

    // The main window runs its activation again when it comes back from another window of the
    // program.
    void activationWhenComingBack()
    {
        kqtest::TestDb t;
        mdiMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Being shown for the first time does not run the activation by itself, so there is no
        // registry row yet.
        QCOMPARE(scalar(t.db(), "SELECT COUNT(*) FROM INFOCONEX"), QStringLiteral("0"));
        QWidget other;
        other.setObjectName("frmOutra");
        other.show();
        other.activateWindow();
        // Waiting here makes sure that the main window has really lost the activation before it is
        // brought back.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // The activation may be handled after the window has become active, so the row is polled
        // for.
        QTRY_COMPARE(scalar(t.db(), "SELECT COUNT(*) FROM INFOCONEX"), QStringLiteral("1"));
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
