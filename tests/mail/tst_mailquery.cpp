// kq-test: odbc
#include "MailFixture.h"

#include "mail/frmConEMLGer.h"
#include "mail/MailQueue.h"
#include "mail/frmConsTextoVarEm.h"
#include "platform/FlexGrid.h"
#include "services/Session.h"

#include <QCheckBox>

using kqtest::pad;
using mail::frmConEMLGer;
using Fixture = kqtest::MailFixture<frmConEMLGer>;
using kqtest::mailRow;
using kqtest::Me;

namespace {

// Starts at row 1 because row 0 holds the titles. After a query that finds nothing the grid still
// has one blank row, so the tests expect {""} for "no mails", not an empty list.
QStringList column(platform::FlexGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

// Reads just the ten shown columns, 0 to 9. From column 10 on the grid carries hidden values,
// which the tests read one by one through column().
QStringList titles(platform::FlexGrid *g)
{
    QStringList out;
    for (int c = 0; c < 10; ++c)
        out << g->TextMatrix(0, c);
    return out;
}

// The titles are row 0 of the model itself, so a title click is an ordinary cell click.
// visualRect() gives viewport coordinates, which is why the event goes to the viewport and not to
// the grid.
void clickHeader(platform::FlexGrid *g, int col)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, col)).center());
}

void doubleClickCell(platform::FlexGrid *g, int row, int col)
{
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, col)).center());
}

// Finds a row by what it shows, so the callers do not depend on the sort order. The kind is needed
// next to the subject because a mail to oneself has an EN and an RE row with the same subject. The
// first match from the top wins, and -1 means none; the callers pass the result on without testing
// it.
int rowOf(platform::FlexGrid *g, const QString &kind, const QString &subject)
{
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == kind && g->TextMatrix(r, 2) == subject)
            return r;
    return -1;
}

} // namespace

// The mail query: checks, the union of sent and received mails, the whole-address match, the
// sort and the double click.
class TstMailQuery : public QObject
{
    Q_OBJECT

private slots:
    // Both boxes: sent and received mails in both states, newest first; a mail to oneself twice.
    void unionAndOrder()
    {
        Fixture f([](Fixture &x) { kqtest::seedMails(x); });
        f.open();
        QVERIFY(f.w->windowTitle().startsWith("Consulta e-mails Enviados/Recebidos - TESTE (EMPRESA DE TESTE LTDA) - "));
        QCOMPARE(f.focus(), QStringLiteral("txtInicial"));
        // Before the first query there is nothing to print, so the grid is hidden and the print
        // button disabled. The query switches both together, and the tests below use that pair as
        // the sign of a result.
        QVERIFY(!f.w->grid()->isVisible() && !f.enabled("cmdImprimir"));
        QVERIFY(!f.find<QWidget>("cmdGeraArq")->isVisible());
        f.click("cmdConsultar");
        platform::FlexGrid *g = f.w->grid();
        QVERIFY(g->isVisible() && f.enabled("cmdImprimir"));
        QCOMPARE(f.focus(), QStringLiteral("grdconsulta"));
        QCOMPARE(titles(g), (QStringList{"", "De/Para", "Assunto", "Enviado/Recebido em", "Documento", "Número",
                                         "Copia Oculta/Para", "Copia", "Anexo", "Anexo"}));
        QCOMPARE(g->Cols(), 23);
        // EN marks a sent mail and RE a received one. Five subjects give six rows: "Para mim" was
        // sent by the user to the user, so each half of the union lists it, and at the same
        // minute, 04/05/2024 12:30, EN comes before RE.
        QCOMPARE(column(g, 0), (QStringList{"RE", "EN", "EN", "RE", "EN", "RE"}));
        QCOMPARE(column(g, 2), (QStringList{"Recebido na fila", "Na fila", "Enviado e despachado", "Recebido despachado",
                                            "Para mim", "Para mim"}));
        QCOMPARE(column(g, 3), (QStringList{"08/05/2024 11:00", "07/05/2024 10:00", "06/05/2024 09:05", "05/05/2024 08:00",
                                            "04/05/2024 12:30", "04/05/2024 12:30"}));
        // Column 1 is the other party: the sender on an RE row, the To list on an EN row. Column 6
        // changes its meaning in the same way: the To list on RE (ana in the first row), the Bcc
        // list on EN (chefe in the second, blank in the third).
        QCOMPARE(column(g, 1).mid(0, 3), (QStringList{"joana@kq.com.br", "ana@kq.com.br", "ana@kq.com.br"}));
        QCOMPARE(column(g, 6).mid(0, 3), (QStringList{"ana@kq.com.br", "chefe@kq.com.br", ""}));
        QCOMPARE(column(g, 4).at(2) + "/" + column(g, 5).at(2), QStringLiteral("NF/123"));
        QCOMPARE(column(g, 8).at(2), "\"" + f.path("primeiro/relatorio.txt") + "\"");
        // Column 10 is the shown time as year, month, day, hour, minute, so comparing it as text
        // follows time: 06/05/2024 09:05 becomes 202405060905. Column 22 puts the day first and
        // has seconds; the two queued mails hold fourteen zeros there, the dispatched one
        // 06052024090517.
        QCOMPARE(column(g, 10).mid(0, 3), (QStringList{"202405081100", "202405071000", "202405060905"}));
        QCOMPARE(column(g, 22).mid(0, 3), (QStringList{"00000000000000", "00000000000000", "06052024090517"}));
        // The hidden columns keep values at their full padded width, 50 here and 250 in column 19,
        // while the shown columns have the blanks trimmed. A hidden column stays in the grid with
        // width 0.
        QCOMPARE(column(g, 11).at(0), pad("joana@kq.com.br", 50));
        QCOMPARE(column(g, 19).at(0), pad(Me, 250));
        QCOMPARE(g->ColWidth(12), 0);

        // One box: its titles and its rows.
        f.w->checkBox("chkConcluido(1)")->click();
        // Box 1 stands for the received mails. Unticking it leaves only EN rows, and the list is
        // refreshed by the click itself, without cmdConsultar.
        QCOMPARE(column(g, 0), (QStringList{"EN", "EN", "EN"}));
        QCOMPARE(titles(g).mid(1, 6), (QStringList{"Para", "Assunto", "Enviado em", "Documento", "Número", "Copia Oculta"}));
        // Box 1 goes back on before box 0 goes off, so at least one box stays ticked. The case
        // with both off is provoked on purpose a few lines below.
        f.w->checkBox("chkConcluido(1)")->click();
        f.w->checkBox("chkConcluido(0)")->click();
        QCOMPARE(column(g, 0), (QStringList{"RE", "RE", "RE"}));
        QCOMPARE(titles(g).mid(1, 6), (QStringList{"De", "Assunto", "Recebido em", "Documento", "Número", "Para"}));
        // Emptied first so that the list compared next holds only the message raised by unticking
        // the last box.
        f.prompts.clear();
        f.w->checkBox("chkConcluido(1)")->click();
        QCOMPARE(f.prompts.messages(), QStringList{"Pelo menos um status de email deverá ser escolhido"});
        QCOMPARE(f.focus(), QStringLiteral("chkConcluido(0)"));

        // "&Limpar": both boxes again, no query, the grid hidden.
        f.click("cmdLimpar");
        QVERIFY(f.w->checkBox("chkConcluido(0)")->isChecked() && f.w->checkBox("chkConcluido(1)")->isChecked());
        QVERIFY(!g->isVisible() && !f.enabled("cmdImprimir") && f.enabled("cmdConsultar"));
        QCOMPARE(f.focus(), QStringLiteral("txtInicial"));
        // A box clicked while idle runs the query.
        f.w->checkBox("chkConcluido(0)")->click();
        // "&Limpar" had ticked both boxes, so this click unticks box 0 and the query it starts
        // returns the received mails alone.
        QVERIFY(g->isVisible());
        QCOMPARE(column(g, 0), (QStringList{"RE", "RE", "RE"}));
    }

    // A received mail is listed only when a list holds the user's whole address (case aside);
    // part of another address, "%" and "_" never match.
    void wholeAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("listed");
        QTest::newRow("alone") << "ana@kq.com.br" << "ana@kq.com.br" << true;
        QTest::newRow("other case, among others") << "ana@kq.com.br" << "x@kq.com.br; ANA@KQ.COM.BR ;y@kq.com.br" << true;
        // The address ends in the user's whole address, so a search that only looks for the text
        // inside the list would wrongly find it. The next row does the same at the other end, with
        // text after the address.
        QTest::newRow("inside another") << "ana@kq.com.br" << "joana@kq.com.br" << false;
        QTest::newRow("longer domain") << "ana@kq.com.br" << "ana@kq.com.br.x" << false;
        // Here the wildcard stands in the user's own registered address, not in a filter. It has
        // to be compared as a plain character, so "an_" must not find "ana".
        QTest::newRow("underscore") << "an_@kq.com.br" << "ana@kq.com.br" << false;
        QTest::newRow("percent") << "%@kq.com.br" << "ana@kq.com.br" << false;
    }
    void wholeAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, list);
        QFETCH(bool, listed);
        Fixture f([&](Fixture &x) {
            // The address under test becomes the registered one of the user TESTE, which the query
            // looks up to decide which mails are theirs.
            x.db.exec("UPDATE GRLAMATR SET AMATR_EMAIL = " + platform::sqlLiteral(address) + " WHERE AMATR_MATRICULA = 'TESTE'");
            for (int i = 0; i < 3; ++i) {
                QStringList lists{"outro@kq.com.br", "outro@kq.com.br", "outro@kq.com.br"};
                // Each of the three mails carries the tested list in another place: To, then Cc,
                // then Bcc, with a stranger in the other two. So either all three are listed or
                // none.
                lists[i] = list;
                // The last argument is the dispatch time, and a blank one leaves the mail queued.
                // Only the Cc mail (i = 1) is queued, so the match is tried on mails in both
                // states.
                x.db.db().execute(mailRow("remetente@kq.com.br", lists[0], lists[1], lists[2], QString("Lista %1").arg(i), "c", "", "",
                                  "2024/05/06 09:00:00", i == 1 ? "" : "2024/05/06 09:01:00"));
            }
        });
        f.open();
        f.click("cmdConsultar");
        QCOMPARE(column(f.w->grid(), 0), listed ? QStringList({"RE", "RE", "RE"}) : QStringList({""}));
        // Finding nothing is no error: the print button stays disabled and no message is shown.
        QCOMPARE(f.enabled("cmdImprimir"), listed);
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // The filters: "Para/Cc/Cco" tests the To list alone on a dispatched mail and all three on
    // a queued one; "De" only the received mails; dates and hours bound the period.
    void filters_data()
    {
        QTest::addColumn<QStringList>("fields");   // name=value
        QTest::addColumn<QStringList>("subjects");
        // "Para/Cc/Cco" narrows only the sent half of the union, so these three received mails
        // stay in the result whatever is typed there.
        const QStringList received{"Recebido na fila", "Recebido despachado", "Para mim"};
        // "Na fila" is queued and has chefe in Bcc, so it is found. In the next row joana is in
        // the Cc of "Enviado e despachado", but that mail is dispatched, only its To list counts,
        // and it drops out. Case does not matter: %CHEFE% finds chefe.
        QTest::newRow("Para/Cc/Cco in Bcc, queued") << QStringList{"txtPara=%CHEFE%"}
                                                    << QStringList{"Recebido na fila", "Na fila", "Recebido despachado", "Para mim"};
        QTest::newRow("Para/Cc/Cco in Cc, dispatched") << QStringList{"txtPara=%joana%"} << received;
        // The three sent mails pass untouched, "Para mim" by its EN row. Of the received ones only
        // "Recebido despachado" comes from ana.
        QTest::newRow("De") << QStringList{"txtDe=ANA%"}
                            << QStringList{"Na fila", "Enviado e despachado", "Recebido despachado", "Para mim"};
        QTest::newRow("Assunto") << QStringList{"txtAssunto=%FILA%"} << QStringList{"Recebido na fila", "Na fila"};
        QTest::newRow("Mensagem") << QStringList{"txtMensagem=%SEGUNDA%"} << QStringList{"Enviado e despachado"};
        // Without hours the final date includes its whole day: the mail of 09:05 is found although
        // both dates are the same.
        QTest::newRow("one day") << QStringList{"txtInicial=06052024", "txtFinal=06052024"} << QStringList{"Enviado e despachado"};
        // Both bounds are inclusive to the minute. The mails at 09:05 and 10:00 stand exactly on
        // them and are listed; with the start at 09:06, in the next row, the first one falls out
        // even though it was dispatched at 09:05:17.
        QTest::newRow("minute bounds") << QStringList{"txtInicial=06052024", "txtHoraInicio=0905", "txtFinal=07052024", "txtHoraFinal=1000"}
                                       << QStringList{"Na fila", "Enviado e despachado"};
        QTest::newRow("minute after") << QStringList{"txtInicial=06052024", "txtHoraInicio=0906"} << QStringList{"Recebido na fila", "Na fila"};
        QTest::newRow("nothing") << QStringList{"txtAssunto=NADA"} << QStringList{""};
        // A pattern matches the stored text without its trailing blanks, on every store.
        QTest::newRow("Assunto, no wildcard") << QStringList{"txtAssunto=Na fila"} << QStringList{"Na fila"};
        // Without "%" the pattern has to cover the whole subject, so neither "Na fila" nor "_a
        // fila" brings up "Recebido na fila".
        QTest::newRow("Assunto, one-letter wildcard") << QStringList{"txtAssunto=_a fila"} << QStringList{"Na fila"};
        QTest::newRow("De, no wildcard") << QStringList{"txtDe=joana@kq.com.br"}
                                         << QStringList{"Recebido na fila", "Na fila", "Enviado e despachado", "Para mim"};
        QTest::newRow("Para/Cc/Cco, no wildcard") << QStringList{"txtPara=chefe@kq.com.br"}
                                                  << QStringList{"Recebido na fila", "Na fila", "Recebido despachado", "Para mim"};
    }
    void filters()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, subjects);
        Fixture f([](Fixture &x) { kqtest::seedMails(x); });
        f.open();
        for (const QString &nv : fields) {
            // Splits at the first "=" only; the value keeps whatever follows, further "=" signs
            // included. Dates go through typeDate(), the other fields through type().
            const QString name = nv.section('=', 0, 0), value = nv.section('=', 1);
            if (name.startsWith("txtInicial") || name.startsWith("txtFinal"))
                f.typeDate(name, value);
            else
                f.type(name, value);
        }
        f.click("cmdConsultar");
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QCOMPARE(column(f.w->grid(), 2), subjects.isEmpty() ? QStringList{""} : subjects);
        QCOMPARE(f.enabled("cmdImprimir"), !subjects.isEmpty() && subjects != QStringList{""});
    }

    // The sender condition holds on every store: the user's sent mails are listed also when
    // the address is typed in another case, and another sender with the same beginning is not.
    void sentByTheUser()
    {
        Fixture f([](Fixture &x) {
            // The registered address is in mixed case, and the two mails that must be found have
            // senders written in two other ways. The comparison therefore has to ignore case on
            // both sides.
            x.db.exec("UPDATE GRLAMATR SET AMATR_EMAIL = 'Teste@KQ.com.br' WHERE AMATR_MATRICULA = 'TESTE'");
            x.db.db().execute(mailRow("TESTE@kq.com.br", "ana@kq.com.br", "", "", "Meu", "c", "", "", "2024/05/06 09:00:00",
                                      "2024/05/06 09:01:00"));
            x.db.db().execute(mailRow("teste@kq.com.br", "ana@kq.com.br", "", "", "Meu na fila", "c", "", "", "2024/05/06 08:00:00", ""));
            // The newest of the three mails: if a sender were accepted by its beginning alone,
            // this one would show up as the first row.
            x.db.db().execute(mailRow("teste@kq.com.br.x", "ana@kq.com.br", "", "", "Outro", "c", "", "", "2024/05/06 10:00:00", ""));
        });
        f.open();
        // Unticks the received mails, so the rows compared below can come from the sender
        // condition only.
        f.w->checkBox("chkConcluido(1)")->click();
        f.click("cmdConsultar");
        QCOMPARE(column(f.w->grid(), 0), (QStringList{"EN", "EN"}));
        QCOMPARE(column(f.w->grid(), 2), (QStringList{"Meu", "Meu na fila"}));
    }

    // A filter with a character outside the basic plane is a bound value: the query runs on
    // every store and finds the mail whose subject holds it.
    void filterWithEmoji()
    {
        // One character, but two QChar units in a QString. Code that handles text unit by unit
        // could split it.
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        Fixture f([&](Fixture &x) {
            kqtest::seedMails(x);
            mail::OutgoingMail m;
            m.from = Me;
            m.to = QStringLiteral("ana@kq.com.br");
            m.subject = QStringLiteral("Oi ") + smile;
            m.body = QStringLiteral("corpo ") + smile;
            // Queued through mail::QueueMail() instead of a raw row, so the character passes
            // through the code that stores outgoing mails before the query looks for it.
            mail::QueueMail(m);
        });
        f.open();
        f.typeChars("txtAssunto", QStringLiteral("%") + smile);
        // Checks that the field holds the character intact before the query is judged; otherwise
        // an empty result would not tell whether typing or searching went wrong.
        QCOMPARE(f.edit("txtAssunto")->text(), QStringLiteral("%") + smile);
        f.typeChars("txtMensagem", QStringLiteral("%") + smile + QStringLiteral("%"));
        f.click("cmdConsultar");
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        // An unexpected error closes the main window, so a count of 0 shows that the statement ran
        // on the store without failing.
        QCOMPARE(f.frame.closeCount, 0);
        QCOMPARE(column(f.w->grid(), 2), QStringList{QStringLiteral("Oi ") + smile});
        f.type("txtAssunto", "Na fila");
        // Both filters must hold at once. The subject fits "Na fila", but its body is not the
        // character alone, so the grid is left with its one blank row and still no message.
        f.typeChars("txtMensagem", smile);
        f.click("cmdConsultar");
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QCOMPARE(column(f.w->grid(), 2), QStringList{""});
    }

    // A network attachment path is shown and opened as stored, with its two leading backslashes.
    void networkAttachment()
    {
        // The doubled backslashes are C++ escapes; the stored text is \\srv\share\f.txt, with two
        // backslashes in front.
        const QString stored = QStringLiteral("\\\\srv\\share\\f.txt");
        QString file;
        Fixture f([&](Fixture &x) {
            // The first attachment is the path writeFile() returns, the second the bare network
            // text. They land in columns 8 and 9 in that order. The variable lives outside the
            // lambda because the checks below compare with it.
            file = x.writeFile(stored);
            x.db.db().execute(mailRow(Me, "ana@kq.com.br", "", "", "Anexo de rede", "c", file, stored, "2024/05/06 09:00:00", ""));
        });
        f.open();
        f.click("cmdConsultar");
        platform::FlexGrid *g = f.w->grid();
        const int row = rowOf(g, "EN", "Anexo de rede");
        QCOMPARE(g->TextMatrix(row, 8), file);
        QCOMPARE(g->TextMatrix(row, 9), stored);
        doubleClickCell(g, row, 8);
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QCOMPARE(f.prompts.openedDocuments, QStringList{file});
    }

    // The field checks, each with its message and field.
    void checks_data()
    {
        // An empty message means that the input is valid and the query runs; an empty focus means
        // that the focus is not compared.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString hourNoDate = "Para informar a hora deverá ser informada a data. Corrija e tente novamente.";
        const QString badHour = "Hora inválida. Corrija e tente novamente.";
        QTest::newRow("bad date") << QStringList{"txtInicial=31022024"} << "Data inválida, formato incorreto" << "txtInicial";
        QTest::newRow("final before") << QStringList{"txtInicial=02052024", "txtFinal=01052024"}
                                      << "Data final deve ser maior ou igual a data inicial" << "txtFinal";
        QTest::newRow("hour without date") << QStringList{"txtHoraInicio=0900"} << hourNoDate << "txtHoraInicio";
        // Each hour needs the date of its own side: the initial date is filled in, but the final
        // hour is refused because the final date is blank.
        QTest::newRow("final hour without date") << QStringList{"txtInicial=01052024", "txtHoraFinal=0900"} << hourNoDate << "txtHoraFinal";
        // 24:00 is refused as an hour and 12:60 as a minute. The "23:59" row further down is the
        // last valid time and must pass.
        QTest::newRow("24:00") << QStringList{"txtInicial=01052024", "txtHoraInicio=2400"} << badHour << "txtHoraInicio";
        QTest::newRow("12:60") << QStringList{"txtInicial=01052024", "txtHoraInicio=1260"} << badHour << "txtHoraInicio";
        QTest::newRow("23:60") << QStringList{"txtFinal=01052024", "txtHoraFinal=2360"} << badHour << "txtHoraFinal";
        // The hours are compared with each other only when both dates are the same day. The next
        // row has the same hours, 09:00 and 08:00, over two days, and passes.
        QTest::newRow("same day, hours reversed")
            << QStringList{"txtInicial=01052024", "txtFinal=01052024", "txtHoraInicio=0900", "txtHoraFinal=0800"}
            << "Hora inicial maior que hora final. Corrija e tente novamente." << "txtHoraFinal";
        QTest::newRow("other days, hours reversed")
            << QStringList{"txtInicial=01052024", "txtFinal=02052024", "txtHoraInicio=0900", "txtHoraFinal=0800"} << "" << "";
        QTest::newRow("23:59") << QStringList{"txtInicial=01052024", "txtHoraInicio=2359"} << "" << "";
        QTest::newRow("no address") << QStringList{"user=SEMMAIL"} << "Não existe e-mail cadastrado para o usuário" << "";
    }
    void checks()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture f([](Fixture &x) { kqtest::seedMails(x); });
        f.open();
        for (const QString &nv : fields) {
            const QString name = nv.section('=', 0, 0), value = nv.section('=', 1);
            // The user is switched after the window has opened, so the message is expected from an
            // address lookup made when the query is started. The name is padded to 15, the width
            // the session uses for it.
            if (name == "user")
                services::session().CurrentUser = pad(value, 15);
            else if (name.startsWith("txtInicial") || name.startsWith("txtFinal"))
                f.typeDate(name, value);
            else
                f.type(name, value);
        }
        f.click("cmdConsultar");
        // Exactly one message: a failed check ends the query before the next check can speak.
        QCOMPARE(f.prompts.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!focus.isEmpty())
            QCOMPARE(f.focus(), focus);
        // The grid appears only when every check passed, and the buttons must be usable again
        // after either outcome, so that the user can correct the field and retry.
        QCOMPARE(f.w->grid()->isVisible(), message.isEmpty());
        QVERIFY(f.enabled("cmdLimpar") && f.enabled("cmdFim") && f.enabled("cmdConsultar"));
    }

    // A single typed digit is the minutes: 9 becomes 00:09; Enter runs along the chain.
    void hourAndChain()
    {
        Fixture f;
        f.open();
        f.typeDate("txtInicial", "01052024");
        f.enter("txtInicial");
        QCOMPARE(f.focus(), QStringLiteral("txtFinal"));
        f.enter("txtFinal");
        // The typed digits are filled with zeros on the left up to four: 9 becomes 0009, shown as
        // 00:09. To get nine o'clock the user has to type 0900.
        f.type("txtHoraInicio", "9");
        f.enter("txtHoraInicio");
        QCOMPARE(f.edit("txtHoraInicio")->text(), QStringLiteral("00:09"));
        QCOMPARE(f.focus(), QStringLiteral("txtHoraFinal"));
        f.enter("txtHoraFinal");
        QCOMPARE(f.focus(), QStringLiteral("chkConcluido(0)"));
        f.type("txtPara", "x");
        f.enter("txtPara");
        QCOMPARE(f.focus(), QStringLiteral("cmdConsultar"));
    }

    // A title click sorts (column 3 by its hidden key), ascending first and alternating with
    // every click whatever the column.
    void sort()
    {
        Fixture f([](Fixture &x) { kqtest::seedMails(x); });
        f.open();
        f.click("cmdConsultar");
        platform::FlexGrid *g = f.w->grid();
        // Column 3 shows the day first, so sorting its text would put 01/06/2024 before
        // 04/05/2024. The sort uses column 10 instead, whose first and last values are checked
        // here.
        clickHeader(g, 3);
        QCOMPARE(column(g, 10).first(), QStringLiteral("202405041230"));
        QCOMPARE(column(g, 10).last(), QStringLiteral("202405081100"));
        QCOMPARE(column(g, 2).first(), QStringLiteral("Para mim"));
        clickHeader(g, 3);
        QCOMPARE(column(g, 2).first(), QStringLiteral("Recebido na fila"));
        // The third click in all: ascending, descending, and now ascending again although the
        // column is new. The direction belongs to the grid, not to the column.
        clickHeader(g, 2);
        QCOMPARE(column(g, 2), (QStringList{"Enviado e despachado", "Na fila", "Para mim", "Para mim", "Recebido despachado",
                                            "Recebido na fila"}));
        // The hidden columns move with their rows.
        QCOMPARE(column(g, 10).first(), QStringLiteral("202405060905"));
    }

    // A double click: the body in the viewer (found through the row's own values), an
    // attachment through the document opener, nothing on the titles or a blank attachment.
    void doubleClick()
    {
        Fixture f([](Fixture &x) {
            kqtest::seedMails(x);
            // Two identical queued mails: the same body.
            for (int i = 0; i < 2; ++i)
                x.db.db().execute(
                    mailRow("joana@kq.com.br", Me, "", "", "Duplicado", "igual\r\ntexto\ttab", "", "", "2024/05/01 08:00:00", ""));
        });
        f.open();
        f.click("cmdConsultar");
        platform::FlexGrid *g = f.w->grid();
        // The viewer is modal, so the double click in the second lambda returns only once the
        // viewer is closed. The first lambda runs while it is open, copies caption and text out,
        // and closes it with Escape.
        auto viewed = [&](int row, int col) {
            QString caption, text;
            kqtest::expectModal<mail::frmConsTextoVarEm>(
                [&](mail::frmConsTextoVarEm *v) {
                    caption = v->windowTitle();
                    text = v->txtObservacoes->toPlainText();
                    QVERIFY(v->txtObservacoes->isReadOnly());
                    QTest::keyClick(v->txtObservacoes, Qt::Key_Escape);
                },
                [&] { doubleClickCell(g, row, col); });
            return caption + "|" + text;
        };
        // The four calls click columns 2, 0, 5 and 1: outside the attachment columns 8 and 9, the
        // clicked column makes no difference.
        QCOMPARE(viewed(rowOf(g, "EN", "Enviado e despachado"), 2), QStringLiteral("Consulte o corpo da mensagem|corpo 1 segunda linha"));
        QCOMPARE(viewed(rowOf(g, "RE", "Recebido na fila"), 0), QStringLiteral("Consulte o corpo da mensagem|corpo 4"));
        // Carriage return, line feed and tab each turn into one blank, which is why "igual" and
        // "texto" are two blanks apart. The two mails are equal in every value, so the lookup
        // matches both and must still open the viewer.
        QCOMPARE(viewed(rowOf(g, "RE", "Duplicado"), 5), QStringLiteral("Consulte o corpo da mensagem|igual  texto tab"));
        QCOMPARE(viewed(rowOf(g, "RE", "Para mim"), 1), QStringLiteral("Consulte o corpo da mensagem|corpo 5"));

        QVERIFY2(f.frame.closeCount == 0, qPrintable(f.prompts.messages().join("|")));
        // Attachments: the chosen path without its quotes; a missing file, the message.
        doubleClickCell(g, rowOf(g, "EN", "Enviado e despachado"), 8);
        // The cell shows the path in quotes; the opener must get it without them.
        QCOMPARE(f.prompts.openedDocuments, QStringList{f.path("primeiro/relatorio.txt")});
        // Column 9 of this mail names a file that does not exist. The path is checked before the
        // opener is called, so openedDocuments does not grow.
        doubleClickCell(g, rowOf(g, "EN", "Na fila"), 9);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Anexo do email se encontra em local inválido, verifique e corrija."));
        QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::Information);
        f.prompts.clear();
        doubleClickCell(g, rowOf(g, "EN", "Na fila"), 8);        // the blank one of the two
        doubleClickCell(g, rowOf(g, "RE", "Recebido na fila"), 9);   // no attachment at all
        doubleClickCell(g, 0, 2);                                   // the titles
        QVERIFY(f.prompts.shown.isEmpty());
        // prompts.clear() leaves openedDocuments alone. The single entry is the file opened
        // earlier, which proves that the three double clicks above opened nothing.
        QCOMPARE(f.prompts.openedDocuments.size(), 1);
        // The opener that does not start: the common report, the window stays.
        f.prompts.openResult = false;
        // The file exists, so the path check passes and the failure comes from the opener itself.
        // This is reported without closing the main window.
        doubleClickCell(g, rowOf(g, "EN", "Enviado e despachado"), 8);
        QVERIFY(f.prompts.lastMessage().contains("Erro na Instalação do Aplicativo"));
        QVERIFY2(f.frame.closeCount == 0, qPrintable(f.prompts.messages().join("|")));
    }
};

// Supplies main() with the application object the widgets need and runs the private slots; a slot
// ending in _data feeds its rows to the slot of the same name. The .moc include has to follow
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstMailQuery)
#include "tst_mailquery.moc"
