// kq-test: odbc
#include "LoginFixture.h"

#include "frame/AppInfo.h"
#include "frame/frmAltSen.h"
#include "frame/mdiMain.h"
#include "services/FieldBehaviour.h"

#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

using kqtest::pad;
using platform::Prompter;

// Drives the login window through LoginRig, a fresh one in each test. The usual path is connect,
// signOn, which enters user and password and fills the company list, then confirmCompany, which
// runs the actual login check. Passwords and company are judged only in that last step, so a wrong
// password still reaches the company box. Outcomes are read from the boxes, the prompter's
// messages, the session and the database.
class TstLogin : public QObject
{
    Q_OBJECT

    static QString scalar(kqtest::TestDb &t, const QString &sql) { return t.firstValue(sql); }

    // Gives the text form the renewal column uses. Where the day does not exist in the target
    // month, addMonths takes that month's last day: on 31 October, monthsAgo(4) ends in 0630.
    static QString monthsAgo(int months, int days = 0)
    {
        return QDate::currentDate().addMonths(-months).addDays(-days).toString("yyyyMMdd");
    }

    // A connected login window (the single connection file opens the test database).
    static void connect(kqtest::LoginRig &r)
    {
        r.open();
        // The user box is enabled once the database is open, so the wait polls for that instead of
        // assuming it has happened when open returns.
        QTRY_VERIFY(r.box("txtNome")->isEnabled());
    }

    // Returns the codes in list order. The list is empty until a sign-on has been accepted, which
    // the refusal tests use as their sign.
    static QStringList companies(kqtest::LoginRig &r)
    {
        auto *c = r.find<QComboBox>("cboEmpresa");
        QStringList codes;
        for (int i = 0; i < c->count(); ++i)
            codes << c->itemText(i);
        return codes;
    }

    // Waits until the dialog is the active window, since the focus checks that follow depend on
    // it. The result is null when no dialog was opened, so callers test it first.
    static frame::frmAltSen *openPasswordChange(kqtest::LoginRig &r)
    {
        QTest::mouseClick(r.find<QPushButton>("cmdAlterarSenha"), Qt::LeftButton);
        frame::frmAltSen *d = r.w->passwordDialog();
        if (d && !QTest::qWaitForWindowActive(d))
            qWarning("the password dialog did not become active");
        return d;
    }

    // Looks the box up by object name and gives null for an unknown name.
    static QLineEdit *dialogBox(frame::frmAltSen *d, const char *name) { return d->findChild<QLineEdit *>(name); }


private slots:
    // A good login: the session values, the version row, the stale locks, the main window; the
    // login window hides and comes back through the main window.
    void success()
    {
        kqtest::LoginRig r;
        // The lock row belongs to the user who logs in and must be gone afterwards. The permission
        // adds company 02 to the list; users are stored padded to 15 characters.
        r.t.exec("INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'ITEM1', 'TESTE          ', 'ZUVKQTRNS');"
                 "INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA) VALUES ('02', 'TESTE          ')");
        connect(r);
        // Kept from before the window is hidden, to compare with the width after it comes back.
        const int passwordWidth = r.box("txtSenha")->width();
        r.signOn("TESTE", "senha1");   // the password in lower case is the same password
        // Leaving the boxes pads their content: the user to 15 characters, the password to 8 in
        // upper case, so "senha1" becomes "SENHA1" and two blanks.
        QCOMPARE(r.box("txtNome")->text(), pad("TESTE", 15));
        QCOMPARE(r.box("txtSenha")->text(), QStringLiteral("SENHA1  "));
        QCOMPARE(companies(r), (QStringList{"01", "02"}));
        QCOMPARE(r.focused(), r.find("cboEmpresa"));
        QCOMPARE(r.find<QComboBox>("cboEmpresa")->currentText(), QStringLiteral("01"));
        QCOMPARE(r.w->windowTitle(), frame::AppInfo::productName() + " " + frame::AppInfo::versionText());
        // This value marks a start through the login. With it, "&Volta" returns to the login
        // window instead of starting another program.
        QCOMPARE(services::session().CallingModule, QStringLiteral("ChamadaModulo"));

        // Any key moves the company box on, and round to the first entry again.
        QTest::keyClick(r.find("cboEmpresa"), 'x');
        QCOMPARE(r.find<QComboBox>("cboEmpresa")->currentText(), QStringLiteral("02"));
        // The typed character is not taken as text: from 02, the last entry, the box goes round to
        // 01.
        QTest::keyClick(r.find("cboEmpresa"), '9');
        QCOMPARE(r.find<QComboBox>("cboEmpresa")->currentText(), QStringLiteral("01"));

        r.find<QComboBox>("cboEmpresa")->setEditText("1");   // checked as 01
        r.confirmCompany();
        // Joining the messages puts the unexpected text itself into the failure report.
        QVERIFY2(r.prompter.shown.isEmpty(), qPrintable(r.prompter.messages().join('\n')));
        const auto &s = services::session();
        QCOMPARE(s.CurrentUser, pad("TESTE", 15));
        QCOMPARE(s.CurrentCompany, QStringLiteral("01"));
        QCOMPARE(s.CurrentCompanyShortName, QStringLiteral("EMP TESTE"));
        QCOMPARE(r.find<QLabel>("lblNomeEmpresa")->text(), s.CurrentCompanyName);
        QCOMPARE(s.ArrangeWindows, QStringLiteral("S"));
        QCOMPARE(scalar(r.t, "SELECT COUNT(*) FROM DOCNUMERO WHERE CODIGOEMP = '01'"), QStringLiteral("1"));
        // Counts the whole table, so the one lock inserted above must have been removed by the
        // login.
        QCOMPARE(scalar(r.t, "SELECT COUNT(*) FROM GRLALOCK"), QStringLiteral("0"));
        frame::mdiMain *main = r.startup.mainWindow();
        QVERIFY(main && main->isVisible());
        QVERIFY(!r.w->isVisible());
        QCOMPARE(r.w->failedCount(), 0);

        // "&Volta" of the main window shows the login window again; a new login replaces the company.
        QVERIFY(main->showLoginWindow);
        main->showLoginWindow();
        QVERIFY(r.w->isVisible());
        QCOMPARE(r.box("txtSenha")->width(), passwordWidth);   // laid out as on first showing
        // The connection cannot be changed on the way back; the database opened before stays in
        // use.
        QVERIFY(!r.find("flConexao")->isEnabled());
        QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
        // The user name is not typed again, only the password.
        r.type("txtSenha", "senha1");
        r.enter("txtSenha");
        // One key press moves from the first entry, 01, to 02, so the checks below prove that the
        // session took the new company.
        QTest::keyClick(r.find("cboEmpresa"), 'x');
        r.confirmCompany();
        QCOMPARE(services::session().CurrentCompany, QStringLiteral("02"));
        QCOMPARE(services::session().CurrentCompanyShortName, QStringLiteral("OUTRA"));
        QVERIFY(!r.w->isVisible());
    }

    // A sign-on as another user after "&Volta" ends the first user's session first: its windows
    // close and its registry row goes; the main window comes back with the new user's row only.
    void signOnAsAnotherUser()
    {
        kqtest::LoginRig r;
        // The second user gets today's renewal date, so the password is not expired, and a
        // permission for company 01, so the sign-on gets as far as the login check.
        r.t.exec(QStringLiteral("INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA, AMATR_SENHA, "
                                "AMATR_RENOVA) VALUES ('OUTRO          ', 'OUTRO USUARIO', 'S', '%1', '%2');"
                                "INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA) VALUES ('01', 'OUTRO          ')")
                     .arg(kqtest::stored(QStringLiteral("SENHA2")), kqtest::today()));
        connect(r);
        r.signOn("TESTE", "SENHA1");
        r.confirmCompany();
        frame::mdiMain *main = r.startup.mainWindow();
        QVERIFY(main && main->isVisible());
        main->openChild(QStringLiteral("mnuTabAmb"));
        // A QPointer turns null when its window is destroyed, which makes it the proof that the
        // first user's window is really gone and not merely hidden.
        QPointer<QWidget> child = main->openWindow(QStringLiteral("mnuTabAmb"));
        QVERIFY(child);
        QVERIFY(child->windowTitle().contains(QStringLiteral("TESTE")));
        QCOMPARE(r.t.rows("SELECT CODIGOMATRICULA FROM INFOCONEX"), QStringList{pad("TESTE", 15)});

        main->showLoginWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
        // A refused sign-on leaves the first session as it was.
        r.signOn("OUTRO", "SENHA9");
        // The wrong password is refused here, in the login check, and not when the password box is
        // left.
        r.confirmCompany();
        QCOMPARE(r.prompter.lastMessage(), QStringLiteral("Senha inválida do usuário "));
        QVERIFY(child);
        QCOMPARE(r.t.rows("SELECT CODIGOMATRICULA FROM INFOCONEX"), QStringList{pad("TESTE", 15)});

        // Drops the refusal's message so that the next check sees only what the accepted sign-on
        // shows.
        r.prompter.clear();
        r.signOn("OUTRO", "SENHA2");
        r.confirmCompany();
        QVERIFY2(r.prompter.shown.isEmpty(), qPrintable(r.prompter.messages().join('\n')));
        QCOMPARE(services::session().CurrentUser, pad("OUTRO", 15));
        // Destroying a closed window may take a turn of the event loop, hence the polling.
        QTRY_VERIFY(!child);
        QVERIFY(main->area()->subWindowList().isEmpty());
        QVERIFY(main->isVisible());
        QVERIFY(!r.w->isVisible());
        // One row in all: the first user's is gone and the new user's is there.
        QCOMPARE(r.t.rows("SELECT CODIGOMATRICULA FROM INFOCONEX"), QStringList{pad("OUTRO", 15)});
    }

    // The login window's variant of the return parameter string: the database closed, the user
    // and company of its own boxes in the layout of "&Volta".
    void returnParameterOfTheLoginWindow()
    {
        kqtest::LoginRig r;
        connect(r);
        r.signOn("TESTE", "SENHA1");
        // Typed with one digit; the parameter string carries it as "02".
        r.find<QComboBox>("cboEmpresa")->setEditText("2");
        auto &s = services::session();
        // The session is given another user and company on purpose. Only a string built from the
        // window's own boxes can then hold TESTE and 02.
        s.CurrentUser = pad("OUTRO", 15);
        s.CurrentCompany = QStringLiteral("01");
        // The password part must not reach the parameter string, which is handed to other
        // programs.
        s.ConnectionString = QStringLiteral("ODBC;DSN=kq;UID=u;PWD=segredo");
        s.ServerType = QStringLiteral("SQLSERVER");
        s.DbDecimalSeparator = QStringLiteral(".");
        QVERIFY(s.CurrentDatabase);
        const QString param = r.w->SetParam();
        // Fixed widths: connection 60, file name 15, company 2, user 15, server type 15, decimal
        // separator 1, module 8, together 116. "ChamadaModulo" is cut to "ChamadaM".
        QCOMPARE(param, pad("ODBC;DSN=kq;UID=u", 60) + pad(s.ConnectionFileName, 15).left(15) + "02" + pad("TESTE", 15)
                            + pad("SQLSERVER", 15) + "." + pad("ChamadaModulo", 8).left(8));
        QCOMPARE(param.size(), 116);
        QCOMPARE(r.w->returnParameter(), param);
        // Building the string also closes the database, so nothing that needs it may follow.
        QVERIFY(!s.CurrentDatabase);
        QVERIFY(!r.w->openedDatabase());
    }

    // Every refusal of the login check: its message, the boxes it clears, the focus in the user
    // box, one failed check.
    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("userAfter");      // "-": leave; otherwise the user box is set to it
        QTest::addColumn<QString>("company");        // "-": the list's first entry
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("keepsUser");
        // keepsUser is true although the box ends up empty: the check leaves the box alone, and
        // the test itself had emptied it.
        QTest::newRow("user emptied") << "TESTE" << "SENHA1" << "" << "-" << "Nome não pode estar em branco" << true;
        // 0 and 100 lie just outside the accepted range of 1 to 99.
        QTest::newRow("company 0") << "TESTE" << "SENHA1" << "-" << "0"
                                   << "Código da empresa inválido, deve ser > 0 e < 100" << false;
        QTest::newRow("company 100") << "TESTE" << "SENHA1" << "-" << "100"
                                     << "Código da empresa inválido, deve ser > 0 e < 100" << false;
        QTest::newRow("company not a number") << "TESTE" << "SENHA1" << "-" << "AB"
                                              << "Código da empresa inválido, deve ser > 0 e < 100" << false;
        // Three blanks are not an empty name: they pass the first rule and fail at the user
        // lookup.
        QTest::newRow("user of blanks") << "TESTE" << "SENHA1" << "   " << "-" << "Usuário não cadastrado" << false;
        // FANTASMA has a permission row, which gets the sign-on as far as the company box, but no
        // user row for the login check to find.
        QTest::newRow("permission but no user row") << "FANTASMA" << "SENHA1" << "-" << "-"
                                                    << "Usuário não cadastrado" << false;
        QTest::newRow("inactive user") << "INATIVO" << "SENHA1" << "-" << "-" << "Usuário não cadastrado" << false;
        // The message ends with a blank, and the comparison is exact.
        QTest::newRow("wrong password") << "TESTE" << "SENHA2" << "-" << "-" << "Senha inválida do usuário " << false;
        // The renewal date lies four months back. An expired password keeps the user name, so that
        // the user can go on to change it.
        QTest::newRow("expired") << "VELHO" << "SENHA1" << "-" << "-" << "Senha expirou e deverá ser alterada " << true;
        QTest::newRow("renewal zeros") << "ZERADO" << "SENHA1" << "-" << "-" << "Senha expirou e deverá ser alterada "
                                       << true;
        // The number 2 is within range; the login is refused because the user has no permission
        // for that company.
        QTest::newRow("company without permission") << "TESTE" << "SENHA1" << "-" << "2" << "Empresa não cadastrada"
                                                    << false;
    }

    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, userAfter);
        QFETCH(QString, company);
        QFETCH(QString, message);
        QFETCH(bool, keepsUser);
        kqtest::LoginRig r;
        // The same scrambled password serves both inserted users, so their rows differ in the
        // renewal date alone.
        const QString pw = kqtest::stored("SENHA1");
        r.t.exec(QString("INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA) VALUES ('01', 'FANTASMA       ');"
                         "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_SENHA, AMATR_RENOVA, AMATR_STS_ATIVA) "
                         "VALUES ('VELHO          ', '%1', '%2', 'S');"
                         "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_SENHA, AMATR_RENOVA, AMATR_STS_ATIVA) "
                         "VALUES ('ZERADO         ', '%1', '00000000', 'S');"
                         "INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA) VALUES ('01', 'VELHO          ');"
                         "INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA) VALUES ('01', 'ZERADO         ')")
                     .arg(pw, monthsAgo(4)));
        connect(r);
        r.signOn(user, password);
        // Confirms that the sign-on was accepted in every row, so the refusal below comes from the
        // login check. The row's changes to user and company are made only after this point.
        QCOMPARE(r.focused(), r.find("cboEmpresa"));
        // The dash means no change, which leaves the empty text free to be a real value: the "user
        // emptied" row sets the box to it.
        if (userAfter != "-")
            r.box("txtNome")->setText(userAfter);
        if (company != "-")
            r.find<QComboBox>("cboEmpresa")->setEditText(company);
        r.confirmCompany();

        QCOMPARE(r.prompter.messages(), QStringList{message});
        QCOMPARE(r.prompter.shown.first().icon, Prompter::Icon::Warning);
        QCOMPARE(r.focused(), r.find("txtNome"));
        // For "expired" the right side is false, so the name must still be there. For "wrong
        // password" and for "user emptied" it is true, by the first and the second half of the
        // condition.
        QCOMPARE(r.box("txtNome")->text().isEmpty(), !keepsUser || userAfter == "");
        QVERIFY(r.box("txtSenha")->text().isEmpty());
        QVERIFY(r.find<QComboBox>("cboEmpresa")->currentText().isEmpty());
        QCOMPARE(r.w->failedCount(), 1);
        QVERIFY(!r.startup.mainWindow());
        QVERIFY(!r.w->programEnded());
    }

    // Refusals before the login check: they show their message and count nothing.
    void passwordEnterRefusals()
    {
        kqtest::LoginRig r;
        // An active user without a row in PERMISSAOKQ, so the refusal is for the permission and
        // not for the name.
        r.t.exec("INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_STS_ATIVA) VALUES ('SEMPERM        ', 'S')");
        connect(r);
        // The blank inside the password breaks the password rules, so it is refused when the box
        // is left.
        r.signOn("TESTE", "SEN HA");
        QCOMPARE(r.prompter.messages(), QStringList{"Verifique a senha digitada."});
        QCOMPARE(r.focused(), r.find("txtSenha"));
        // The box still has the look of a focused box: focus colour, hint and asterisks must
        // survive the refusal.
        QCOMPARE(r.box("txtSenha")->palette().color(QPalette::Text), QColor::fromRgb(ModCMDFoc::FocusColorRgb));
        QCOMPARE(r.find<QLabel>("lblComentário")->text(), QStringLiteral("Informe a sua senha (até 8 caracteres)"));
        QCOMPARE(r.box("txtSenha")->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, r.box("txtSenha")),
                 int('*'));
        QVERIFY(companies(r).isEmpty());

        r.prompter.clear();
        r.signOn("SEMPERM", "SENHA1");
        QCOMPARE(r.prompter.messages(), QStringList{"Usuário não possui permissão de acesso cadastrada."});
        QCOMPARE(r.prompter.shown.first().icon, Prompter::Icon::Warning);
        // A missing permission sends the focus back to the user name, while a badly formed
        // password keeps it in the password box.
        QCOMPARE(r.focused(), r.find("txtNome"));
        QVERIFY(r.box("txtSenha")->text().isEmpty());
        QVERIFY(companies(r).isEmpty());
        QCOMPARE(r.w->failedCount(), 0);
    }

    // The third failed check ends the program, whichever rule refused it; a wrong old password
    // in the password change counts too.
    void thirdFailureEnds_data()
    {
        QTest::addColumn<bool>("viaPasswordChange");
        QTest::newRow("three logins") << false;
        QTest::newRow("two logins and a wrong old password") << true;
    }

    void thirdFailureEnds()
    {
        QFETCH(bool, viaPasswordChange);
        kqtest::LoginRig r;
        connect(r);
        // The two failures before the last break different rules, password first and company
        // second, to show that they share one counter.
        r.signOn("TESTE", "ERRADA");
        r.confirmCompany();
        r.signOn("TESTE", "SENHA1");
        r.find<QComboBox>("cboEmpresa")->setEditText("0");
        r.confirmCompany();
        QCOMPARE(r.w->failedCount(), 2);
        QVERIFY(!r.w->programEnded());
        r.prompter.clear();
        if (viaPasswordChange) {
            // The wrong password is not judged yet, and the dialog takes it over as the old
            // password. Enter in that box then makes the third failed check.
            r.signOn("TESTE", "ERRADA");
            frame::frmAltSen *d = openPasswordChange(r);
            QVERIFY(d);
            r.enter(dialogBox(d, "txtSenhaAnterior"));
            QCOMPARE(r.prompter.messages().first(), QStringLiteral("Senha anterior não confere"));
        } else {
            // User and password are right this time; the company number 100 alone causes the
            // failure.
            r.signOn("TESTE", "SENHA1");
            r.find<QComboBox>("cboEmpresa")->setEditText("100");
            r.confirmCompany();
        }
        // The refusal's own message comes first and this one last, so the test looks at the end of
        // the list.
        QCOMPARE(r.prompter.lastMessage(), QStringLiteral("Usuário não autorizado, número de tentativas excedido."));
        QCOMPARE(r.prompter.shown.last().icon, Prompter::Icon::Critical);
        QCOMPARE(r.prompter.shown.last().title, QStringLiteral("Sinto muito!!!"));
        QVERIFY(r.w->programEnded());
        QVERIFY(!r.w->isVisible());
        QVERIFY(!services::session().CurrentDatabase);
        // The dialog may be open when the program ends, and it has to go as well.
        QTRY_VERIFY(!r.w->passwordDialog());
    }

    // The password change writes the scrambled new password and today's renewal date; the login
    // window then holds the new password and logs in with it.
    void passwordChange()
    {
        kqtest::LoginRig r;
        // Five months back makes the password expired, which must not prevent the user from
        // changing it.
        r.t.exec(QString("UPDATE GRLAMATR SET AMATR_RENOVA = '%1' WHERE AMATR_MATRICULA = 'TESTE'").arg(monthsAgo(5)));
        connect(r);
        r.signOn("TESTE", "senha1");
        frame::frmAltSen *d = openPasswordChange(r);
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("Alterar Senha"));
        // The login window is locked for as long as the dialog is open.
        QVERIFY(!r.w->isEnabled());
        QLineEdit *oldBox = dialogBox(d, "txtSenhaAnterior");
        QLineEdit *newBox = dialogBox(d, "txtSenhaAtual");
        auto *confirma = d->findChild<QPushButton *>("cmdConfirma");
        // The old password comes over from the login window, already padded to 8 characters.
        QCOMPARE(oldBox->text(), QStringLiteral("SENHA1  "));
        QVERIFY(!confirma->isEnabled());
        QVERIFY(!newBox->isEnabled());
        QCOMPARE(QApplication::focusWidget(), oldBox);

        // The dialog opens up step by step: an accepted old password enables the new-password box,
        // and an accepted new one enables "&Confirma".
        r.enter(oldBox);
        QVERIFY(newBox->isEnabled());
        QCOMPARE(QApplication::focusWidget(), newBox);
        // The new password's hint, with the whole alphabet, fits its line.
        auto *hint = d->findChild<QLabel *>("lblComentário");
        QVERIFY(hint->text().endsWith(kqtest::testPasswordSettings().alphabet + ")"));
        // Compares the width of the drawn text with the room inside the label, so a longer
        // alphabet in the settings can make this fail.
        QVERIFY(hint->contentsRect().width() >= hint->fontMetrics().horizontalAdvance(hint->text()));
        QTest::keyClicks(newBox, "nova22");
        r.enter(newBox);
        QVERIFY(confirma->isEnabled());
        QCOMPARE(QApplication::focusWidget(), confirma);
        // Saving needs no further question: no message may appear, and the dialog closes by
        // itself.
        r.enter(confirma);
        QVERIFY2(r.prompter.shown.isEmpty(), qPrintable(r.prompter.messages().join('\n')));
        // The password was typed in lower case but is stored scrambled from its upper-case form.
        QCOMPARE(scalar(r.t, "SELECT AMATR_SENHA FROM GRLAMATR WHERE AMATR_MATRICULA = 'TESTE'"), kqtest::stored("NOVA22"));
        QCOMPARE(scalar(r.t, "SELECT AMATR_RENOVA FROM GRLAMATR WHERE AMATR_MATRICULA = 'TESTE'"), kqtest::today());
        QTRY_VERIFY(!r.w->passwordDialog());
        QVERIFY(r.w->isEnabled());
        QVERIFY(r.find("cmdAlterarSenha")->isEnabled());
        QCOMPARE(r.box("txtSenha")->text(), QStringLiteral("NOVA22  "));
        // Focus can be checked only once the login window is active again.
        QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
        QCOMPARE(r.focused(), r.find("cboEmpresa"));

        r.confirmCompany();   // was expired; logs in with the new password
        QVERIFY(r.prompter.shown.isEmpty());
        QVERIFY(r.startup.mainWindow() && r.startup.mainWindow()->isVisible());
    }

    // The dialog's refusals: message, focus, "&Confirma" disabled.
    void passwordChangeRefusals_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        // The messages are listed in the order shown; a refusal by the password rules gives two,
        // the reason and then the rules.
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        const QString rules = "Senha inválida, favor informe a senha até oito(8) posições usando ("
                              + kqtest::testPasswordSettings().alphabet + ")";
        // The new password is never typed here, because its box opens only after the old one is
        // accepted.
        QTest::newRow("wrong old password") << "OUTRA1" << "" << QStringList{"Senha anterior não confere"}
                                            << "txtSenhaAnterior";
        QTest::newRow("new breaks the rules") << "SENHA1" << "NO VA"
                                              << QStringList{"Verifique a senha digitada.", rules} << "txtSenhaAtual";
        QTest::newRow("new is blank") << "SENHA1" << ""
                                      << QStringList{"Senha não cadastrada. Favor cadastrar a sua senha.", rules}
                                      << "txtSenhaAtual";
        // Case does not count, so "senha1" is the same password as "SENHA1".
        QTest::newRow("new equals old") << "SENHA1" << "senha1"
                                        << QStringList{"A nova senha deverá ser diferente a anterior, verifique e corrija"}
                                        << "txtSenhaAtual";
    }

    void passwordChangeRefusals()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        kqtest::LoginRig r;
        connect(r);
        r.signOn("TESTE", "SENHA1");
        frame::frmAltSen *d = openPasswordChange(r);
        QVERIFY(d);
        kqtest::typeInto(dialogBox(d, "txtSenhaAnterior"), oldPassword);
        r.enter(dialogBox(d, "txtSenhaAnterior"));
        // The focus column also tells how far the row gets: only rows that end in the new-password
        // box have passed the old password.
        if (focus == "txtSenhaAtual") {
            kqtest::typeInto(dialogBox(d, "txtSenhaAtual"), newPassword);
            r.enter(dialogBox(d, "txtSenhaAtual"));
        }
        QCOMPARE(r.prompter.messages(), messages);
        QCOMPARE(QApplication::focusWidget(), dialogBox(d, qPrintable(focus)));
        QVERIFY(!d->findChild<QPushButton *>("cmdConfirma")->isEnabled());
        // Only a new password equal to the old one is wiped; after the other refusals the box is
        // not checked for being empty.
        if (messages.last().startsWith("A nova senha"))
            QVERIFY(dialogBox(d, "txtSenhaAtual")->text().isEmpty());
        // A direct call gives the same answer as the disabled button, and the stored password
        // stays as it was.
        QVERIFY(!d->ValidatePasswordChange());
        QCOMPARE(scalar(r.t, "SELECT AMATR_SENHA FROM GRLAMATR WHERE AMATR_MATRICULA = 'TESTE'"), kqtest::stored("SENHA1"));

        // "&Fim" gives the login window back with whatever the new-password box holds.
        const QString handed = dialogBox(d, "txtSenhaAtual")->text();
        // The box is read before this click, because the dialog and its boxes are destroyed once
        // it closes.
        QTest::mouseClick(d->findChild<QPushButton *>("cmdFim"), Qt::LeftButton);
        QTRY_VERIFY(!r.w->passwordDialog());
        QVERIFY(r.w->isEnabled());
        // When the new password equalled the old one, the box was wiped, so the login window gets
        // an empty password back.
        QCOMPARE(r.box("txtSenha")->text(), handed);
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
