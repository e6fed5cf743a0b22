// kq-test: odbc
#include "MailFixture.h"

#include "mail/MailQueue.h"
#include "mail/frmMovEMLEn.h"
#include "platform/TextWidth.h"
#include "services/Session.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

using kqtest::pad;
using mail::frmMovEMLEn;
using Fixture = kqtest::MailFixture<frmMovEMLEn>;
using Icon = platform::Prompter::Icon;

namespace {

const QStringList SendButtons{"cmdAlterar", "cmdPara", "cmdCC", "cmdCCo"};
const QString NoList = QStringLiteral("E-mail para envio inválido, favor informar alguma das opções (Para,Cc,Copia Oculta)");
const QString BadAttachment = QStringLiteral("Anexo não encontrado ou sem permissão de leitura. Verifique e corrija.");

bool sendButtons(const Fixture &f, bool on)
{
    for (const QString &b : SendButtons)
        if (f.enabled(b) != on)
            return false;
    return true;
}

// A mail that passes every check.
void typeMail(Fixture &f)
{
    f.type("txtPara", "ana@kq.com.br");
    f.type("txtAssunto", "Assunto");
    f.type("txtMensagem", "Corpo");
}

} // namespace

// The composition window: the sender, the attachment boxes, the checks and the queued row.
class TstMailCompose : public QObject
{
    Q_OBJECT

private slots:
    // The sender check runs when the window opens and whenever the user enters the To list.
    void senderCheck_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::newRow("registered with address") << "TESTE" << "";
        QTest::newRow("not registered") << "NINGUEM" << "Usuário não esta cadastrado no sistema.";
        QTest::newRow("address NULL") << "SEMMAIL" << "Usuário não possui e-mail cadastrado no sistema.";
        QTest::newRow("address blank") << "BRANCO" << "Usuário não possui e-mail cadastrado no sistema.";
    }
    void senderCheck()
    {
        QFETCH(QString, user);
        QFETCH(QString, message);
        Fixture f([](Fixture &x) {
            x.db.exec("INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_EMAIL) VALUES ('BRANCO', 'B', '   ')");
        });
        services::session().CurrentUser = pad(user, 15);
        f.open();
        QVERIFY2(f.w->windowTitle().startsWith("Envio de E-mails - " + user + " (EMPRESA DE TESTE LTDA) - "), qPrintable(f.w->windowTitle()));
        QCOMPARE(f.focus(), QStringLiteral("txtPara"));
        QCOMPARE(f.prompts.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(sendButtons(f, message.isEmpty()));
        if (!message.isEmpty())
            QCOMPARE(f.prompts.shown.last().icon, Icon::Warning);
        // Back into the To list by the keyboard: the check again.
        QTest::keyClick(f.edit("txtPara"), Qt::Key_Tab);
        QCOMPARE(f.focus(), QStringLiteral("txtCC"));
        QTest::keyClick(f.edit("txtCC"), Qt::Key_Backtab);
        QCOMPARE(f.focus(), QStringLiteral("txtPara"));
        QCOMPARE(f.prompts.messages().size(), message.isEmpty() ? 0 : 2);
    }

    // Enter runs along the boxes; in the body it adds one line feed at the end; leaving a text
    // turns its apostrophes into blanks (the attachment boxes keep theirs).
    void enterAndApostrophes()
    {
        Fixture f;
        f.open();
        QCOMPARE(f.w->hintLine()->text(), QStringLiteral("Informe um ou mais e-mails separados por ; (ponto e virgula) "));
        for (const char *from : {"txtPara", "txtCC", "txtCCo", "txtAssunto"}) {
            f.find<QWidget>(from)->setFocus();
            f.enter(from);
        }
        QCOMPARE(f.focus(), QStringLiteral("txtMensagem"));
        QTest::keyClicks(f.w->txtMensagem, "ab");
        f.w->txtMensagem->moveCursor(QTextCursor::Start);
        f.enter("txtMensagem");
        QTest::keyClick(f.w->txtMensagem, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(f.w->txtMensagem, "c'd");
        QCOMPARE(f.w->txtMensagem->toPlainText(), QStringLiteral("ab\n\nc'd"));
        f.type("txtAssunto", "d'agua");
        const QString attachment = QDir(f.files.path()).filePath(QStringLiteral("o'neil.txt"));
        f.type("txtAnexo", attachment);
        f.w->txtPara->setFocus();
        QCOMPARE(f.w->txtAssunto->text(), QStringLiteral("d agua"));
        QCOMPARE(f.w->txtMensagem->toPlainText(), QStringLiteral("ab\n\nc d"));
        QCOMPARE(f.w->txtAnexo->text(), attachment);
    }

    // Every check of "&Enviar", in order, with its message, its field and nothing stored.
    void sendChecks_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("no list") << "   " << "A" << "B" << "" << NoList << "txtPara";
        QTest::newRow("no subject") << "ana@kq.com.br" << "  " << "B" << "" << "Assunto inválido." << "txtAssunto";
        QTest::newRow("apostrophe subject") << "ana@kq.com.br" << "'" << "B" << "" << "Assunto inválido." << "txtAssunto";
        QTest::newRow("no body") << "ana@kq.com.br" << "A" << "   " << "" << "Mensagem inválida" << "txtMensagem";
        QTest::newRow("missing file") << "ana@kq.com.br" << "A" << "B" << "@/nada.txt" << BadAttachment << "txtAnexo";
        QTest::newRow("a folder") << "ana@kq.com.br" << "A" << "B" << "@/primeiro" << BadAttachment << "txtAnexo";
        QTest::newRow("quoted missing") << "ana@kq.com.br" << "A" << "B" << "\"@/nada.txt\"" << BadAttachment << "txtAnexo";
    }
    void sendChecks()
    {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, attachment);
        QFETCH(QString, message);
        QFETCH(QString, field);
        Fixture f;
        f.open();
        f.type("txtPara", to);
        f.type("txtAssunto", subject);
        f.type("txtMensagem", body);
        f.type("txtAnexo", attachment.replace('@', f.files.path()));
        f.click("cmdAlterar");
        QCOMPARE(f.prompts.messages(), QStringList{message});
        QCOMPARE(f.prompts.shown.last().icon, Icon::Warning);
        QCOMPARE(f.focus(), field);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM GRLAEVML"), QStringLiteral("0"));
        QVERIFY(f.enabled("cmdLimpar") && f.enabled("cmdFim") && sendButtons(f, true));
        if (field == "txtPara")
            QVERIFY(f.w->txtPara->text().isEmpty() && f.w->txtCC->text().isEmpty());
    }

    // The queued row, column by column: padded texts, the stamp to the minute with seconds 00,
    // a chosen attachment between quotes, a typed one as typed, the sender appended to the Cc
    // list by "Com Copia"; then the window is empty again and no message confirms it.
    void storedRow()
    {
        Fixture f([](Fixture &x) { x.folders(x.path("primeiro"), x.path("segundo")); });
        const QString typed = f.writeFile("segundo/d'agua.txt");
        f.open();
        f.type("txtPara", "ana@kq.com.br;joana@kq.com.br");
        f.type("txtCC", "chefe@kq.com.br");
        f.type("txtAssunto", "Custos d'agua");
        f.type("txtMensagem", "linha 1");
        f.enter("txtMensagem");
        QTest::keyClicks(f.w->txtMensagem, "linha 2");
        f.prompts.fileNames << f.path("primeiro/relatorio.txt");
        QTest::mouseClick(f.w->txtAnexo, Qt::LeftButton);
        QCOMPARE(f.w->txtAnexo->text(), '"' + f.path("primeiro/relatorio.txt") + '"');
        f.type("txtAnexo1", typed);
        f.w->chkComCopia->setChecked(true);
        f.prompts.clear();
        f.click("cmdAlterar");
        QVERIFY(f.prompts.messages().isEmpty());

        auto rs = f.db.db().openRecordset(
            "SELECT DE, DENOME, PARA, PARANOME, DATAENVIO, COPIAESC, COPIA, ASSUNTO, MENSAGEM, ANEXO1, ANEXO2, "
            "DOCUMENTO, NUMERO, DATAEFE, COUNT(*) OVER () FROM GRLAEVML");
        QVERIFY(!rs.eof());
        QCOMPARE(rs.text(0), pad(kqtest::TesteAddress, 50));
        QCOMPARE(rs.text(1), pad("TESTE DA SILVA SAURO DE OLIVEIRA E SOUZA", 40));
        QCOMPARE(rs.text(2), pad("ana@kq.com.br;joana@kq.com.br", 250));
        QCOMPARE(rs.text(3), QString(40, ' '));
        QVERIFY2(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:00$").match(rs.text(4)).hasMatch(), qPrintable(rs.text(4)));
        QCOMPARE(rs.text(5), QString(250, ' '));
        QCOMPARE(rs.text(6), pad("chefe@kq.com.br;" + kqtest::TesteAddress, 250));
        QCOMPARE(rs.text(7), pad("Custos d agua", 80));
        QCOMPARE(rs.text(8), pad("linha 1\nlinha 2", 2000));
        QCOMPARE(rs.text(9), pad('"' + f.path("primeiro/relatorio.txt") + '"', 150));
        QCOMPARE(rs.text(10), pad(typed, 150));
        QCOMPARE(rs.text(11), QString(10, ' '));
        QCOMPARE(rs.text(12), QString(10, ' '));
        QVERIFY(rs.value(13).isNull());
        QCOMPARE(rs.text(14), QStringLiteral("1"));

        for (const char *box : {"txtPara", "txtCC", "txtCCo", "txtAssunto", "txtAnexo", "txtAnexo1"})
            QVERIFY2(f.edit(box)->text().isEmpty(), box);
        QVERIFY(f.w->txtMensagem->toPlainText().isEmpty());
        QVERIFY(f.w->chkComCopia->isChecked());
        QCOMPARE(f.focus(), QStringLiteral("txtPara"));
        QVERIFY(sendButtons(f, true) && f.enabled("cmdLimpar") && f.enabled("cmdFim"));

        // Only a blind-copy list, "Com Copia" with an empty Cc list: the sender alone; a body of
        // line feeds passes.
        f.type("txtCCo", "joana@kq.com.br");
        f.type("txtAssunto", "So copia oculta");
        f.w->txtMensagem->setFocus();
        f.enter("txtMensagem");
        f.click("cmdAlterar");
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(f.db.rows("SELECT PARA, COPIA, COPIAESC FROM GRLAEVML WHERE ASSUNTO = 'So copia oculta'"),
                 QStringList{QString(250, ' ') + '|' + pad(kqtest::TesteAddress, 250) + '|' + pad("joana@kq.com.br", 250)});
        QCOMPARE(f.scalar("SELECT MENSAGEM FROM GRLAEVML WHERE ASSUNTO = 'So copia oculta'"), pad("\n", 2000));
    }

    // A list or an attachment path longer than its column is refused, not cut.
    void tooLong()
    {
        Fixture f;
        QString deep = f.path("primeiro");
        while (deep.size() < 150)
            deep += QStringLiteral("/pasta_de_anexos");
        QVERIFY(QDir().mkpath(deep));
        const QString file = f.writeFile(deep.mid(f.files.path().size() + 1) + "/a.txt");
        f.open();
        typeMail(f);
        f.prompts.fileNames << file;
        QTest::mouseClick(f.w->txtAnexo1, Qt::LeftButton);
        QCOMPARE(f.w->txtAnexo1->text(), '"' + file + '"');
        f.prompts.clear();
        f.click("cmdAlterar");
        QCOMPARE(f.prompts.messages(), QStringList{"Caminho do anexo com mais de 150 caracteres. Corrija e tente novamente."});
        QCOMPARE(f.focus(), QStringLiteral("txtAnexo1"));
        QCOMPARE(f.w->txtAnexo1->text(), '"' + file + '"');
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM GRLAEVML"), QStringLiteral("0"));
    }

    // The attachment box's dialog: its folder from the parameters, the warnings, the filter with
    // the text files preselected; cancelling keeps the box's text.
    void attachmentDialog_data()
    {
        QTest::addColumn<QString>("first");      // "": no parameter row; "@": the temporary folder
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("start");
        QTest::newRow("no parameters") << "" << "" << "txtAnexo"
                                       << "Verifique os parâmetros de anexos de Email. Corrija e tente novamente." << "";
        QTest::newRow("both blank") << " " << " " << "txtAnexo" << "" << "";
        QTest::newRow("first folder") << "@/primeiro" << "@/segundo" << "txtAnexo" << "" << "@/primeiro";
        QTest::newRow("second folder") << "@/primeiro" << "@/segundo" << "txtAnexo1" << "" << "@/segundo";
        QTest::newRow("missing folder") << "@/sumiu" << "@/segundo" << "txtAnexo" << "Diretório de anexo inválido. Verifique e corrija" << "";
    }
    void attachmentDialog()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, box);
        QFETCH(QString, message);
        QFETCH(QString, start);
        Fixture f([&](Fixture &x) {
            if (!first.isEmpty())
                x.folders(first.replace('@', x.files.path()), second.replace('@', x.files.path()));
        });
        f.open();
        f.type(box, "anterior");
        for (int round = 0; round < 2; ++round) {
            f.prompts.clear();
            QTest::mouseClick(f.edit(box), Qt::LeftButton);
            QCOMPARE(f.prompts.messages(), message.isEmpty() ? QStringList() : QStringList{message});
            QCOMPARE(f.prompts.shown.last().kind, QStringLiteral("open"));
            QCOMPARE(f.prompts.shown.last().startPath, start.replace('@', f.files.path()));
            QCOMPARE(f.prompts.shown.last().filter, QStringLiteral("Todos os Arquivos (*.*);;Arquivos Texto(*.txt)"));
            QCOMPARE(f.prompts.shown.last().selectedFilter, QStringLiteral("Arquivos Texto(*.txt)"));
            QCOMPARE(f.edit(box)->text(), QStringLiteral("anterior"));
        }
    }

    // The folder lookup of the attachment boxes.
    void getFolder_data()
    {
        QTest::addColumn<QString>("row");      // the VALUES of the parameter row; "" none
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("two");
        QTest::newRow("plain") << "'/dados/anexos   ', '/dados/outros'" << "/dados/anexos" << "/dados/outros";
        QTest::newRow("doubled") << "'C:\\\\KQ\\\\ANEXOS', 'D:\\\\X'" << "C:\\KQ\\ANEXOS" << "D:\\X";
        QTest::newRow("network") << "'\\\\SERVIDOR\\ANEXOS', ' '" << "\\\\SERVIDOR\\ANEXOS" << "";
        QTest::newRow("both blank") << "' ', ' '" << "" << "";
    }
    void getFolder()
    {
        QFETCH(QString, row);
        QFETCH(QString, one);
        QFETCH(QString, two);
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        db.exec("INSERT INTO PARAMKQIMPEMAIL (LOCALEMAIL, LOCALANEXO) VALUES (" + row + ")");
        QCOMPARE(ModAnxEmail::GetFolder("1"), one);
        QCOMPARE(ModAnxEmail::GetFolder("2"), two);
        QVERIFY(prompts.messages().isEmpty());
    }

    // A failed insert keeps the mail as typed and gives the buttons back.
    void failedInsert()
    {
        Fixture f;
        f.open();
        typeMail(f);
        f.w->chkComCopia->setChecked(true);
        // Another program holds a write on the mail table: the whole store on SQLite, the table
        // on a server (where inserts of rows without a key do not wait for each other).
        kqtest::TestDb::setLockWait(f.db.db(), 500);
        auto other = f.db.openSecond();
        other->beginTrans();
        if (kqtest::TestDb::onServer())
            other->execute("LOCK TABLE GRLAEVML IN EXCLUSIVE MODE");
        else
            other->execute("INSERT INTO GRLAEVML (DE) VALUES ('outro')");
        f.click("cmdAlterar");
        other->rollback();
        QCOMPARE(f.prompts.messages(), QStringList{"Impossível gravar dados, Registro está bloqueado por outro usuário"});
        QCOMPARE(f.w->txtPara->text().trimmed(), QStringLiteral("ana@kq.com.br"));
        QCOMPARE(f.w->txtCC->text().trimmed(), QString());
        QCOMPARE(f.w->txtMensagem->toPlainText().trimmed(), QStringLiteral("Corpo"));
        QVERIFY(sendButtons(f, true) && f.enabled("cmdLimpar") && f.enabled("cmdFim"));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM GRLAEVML"), QStringLiteral("0"));
        f.click("cmdAlterar");
        QCOMPARE(f.db.rows("SELECT COPIA FROM GRLAEVML"), QStringList{pad(kqtest::TesteAddress, 250)});
    }

    // The Cc list is checked as it will be stored, the sender that "Com Copia" appends included:
    // a list that does not fit is refused with the list message and nothing is queued.
    void copyWithSenderTooLong_data()
    {
        QTest::addColumn<bool>("withCopy");
        QTest::addColumn<int>("typed");     // the length of the typed Cc list
        QTest::addColumn<bool>("refused");
        const int room = 250 - int(kqtest::TesteAddress.size()) - 1;   // the list, ";" and the sender
        QTest::newRow("fits with the sender") << true << room << false;
        QTest::newRow("one too many with the sender") << true << room + 1 << true;
        QTest::newRow("full list without the sender") << false << 250 << false;
    }
    void copyWithSenderTooLong()
    {
        QFETCH(bool, withCopy);
        QFETCH(int, typed);
        QFETCH(bool, refused);
        Fixture f;
        f.open();
        typeMail(f);
        QString list;
        while (list.size() < typed)
            list += QStringLiteral("bob;");
        list = list.left(typed - 1) + QLatin1Char('x');
        f.type("txtCC", list);
        f.w->chkComCopia->setChecked(withCopy);
        f.prompts.clear();
        f.click("cmdAlterar");
        if (refused) {
            QCOMPARE(f.prompts.messages(), QStringList{"Lista de e-mails com mais de 250 caracteres. Corrija e tente novamente."});
            QCOMPARE(f.focus(), QStringLiteral("txtCC"));
            QCOMPARE(f.w->txtCC->text(), list);
            QCOMPARE(f.scalar("SELECT COUNT(*) FROM GRLAEVML"), QStringLiteral("0"));
        } else {
            QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
            const QString stored = withCopy ? list + ';' + kqtest::TesteAddress : list;
            QCOMPARE(f.db.rows("SELECT COPIA FROM GRLAEVML"), QStringList{pad(stored, 250)});
        }
    }

    // A character outside the basic plane typed at the last place of the subject is refused
    // whole; one that fits is queued whole, on every store.
    void emojiAtTheLastPlace()
    {
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        Fixture f;
        f.open();
        typeMail(f);
        const QString start = QString(79, QLatin1Char('s'));
        f.type("txtAssunto", start);
        f.prompts.clear();
        f.typeChars("txtAssunto", smile);
        QCOMPARE(f.prompts.messages(), QStringList{platform::textwidth::noRoomMessage()});
        QCOMPARE(f.w->txtAssunto->text(), start);
        f.type("txtAssunto", start.left(78));
        f.typeChars("txtAssunto", smile);
        QCOMPARE(f.w->txtAssunto->text(), start.left(78) + smile);
        f.prompts.clear();
        f.click("cmdAlterar");
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        // Without its trailing blanks: a server counts the character as one place of CHAR(80).
        QStringList stored = f.db.rows("SELECT ASSUNTO FROM GRLAEVML");
        QCOMPARE(stored.size(), 1);
        while (stored.first().endsWith(' '))
            stored.first().chop(1);
        QCOMPARE(stored.first(), start.left(78) + smile);
    }

    // A list pasted beyond 250 characters stays whole in its box and is refused, not queued cut.
    void pastedListTooLong()
    {
        Fixture f;
        f.open();
        typeMail(f);
        QString list;
        while (list.size() <= 250)
            list += QStringLiteral("endereco@kq.com.br;");
        QGuiApplication::clipboard()->setText(list);
        f.w->txtCCo->setFocus();
        QTest::keyClick(f.w->txtCCo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.w->txtCCo->text(), list);
        f.click("cmdAlterar");
        QCOMPARE(f.prompts.messages(), QStringList{"Lista de e-mails com mais de 250 caracteres. Corrija e tente novamente."});
        QCOMPARE(f.focus(), QStringLiteral("txtCCo"));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM GRLAEVML"), QStringLiteral("0"));
    }

    // "&Limpar" empties the boxes, keeps "Com Copia" and runs the sender check.
    void clear()
    {
        Fixture f;
        f.open();
        typeMail(f);
        f.type("txtAnexo1", "x");
        f.w->chkComCopia->setChecked(true);
        f.db.exec("UPDATE GRLAMATR SET AMATR_EMAIL = NULL WHERE AMATR_MATRICULA = 'TESTE'");
        f.click("cmdLimpar");
        QCOMPARE(f.prompts.messages(), QStringList{"Usuário não possui e-mail cadastrado no sistema."});
        QVERIFY(f.w->txtPara->text().isEmpty() && f.w->txtAnexo1->text().isEmpty() && f.w->txtMensagem->toPlainText().isEmpty());
        QVERIFY(f.w->chkComCopia->isChecked());
        QVERIFY(sendButtons(f, false));
        QCOMPARE(f.focus(), QStringLiteral("txtPara"));
    }
};

QTEST_MAIN(TstMailCompose)
#include "tst_mailcompose.moc"
