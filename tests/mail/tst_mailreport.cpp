// kq-test: odbc
#include "MailFixture.h"

#include "mail/frmConEMLGer.h"
#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "platform/RecordingPrintSurface.h"
#include "services/ReportPage.h"

#include <QCheckBox>

using kqtest::mailRow;
using kqtest::Me;
using kqtest::pad;
using mail::frmConEMLGer;
using Fixture = kqtest::MailFixture<frmConEMLGer>;
using platform::RecordingPrintSurface;

namespace {

// A printer that fails once, at its n-th text: an unexpected error in the middle of the report.
class FailingPrinter : public RecordingPrintSurface
{
public:
    // failAt counts from 1. The counter runs on after the failure, so later texts print normally;
    // interrupted() needs that for the line printed when the window closes.
    explicit FailingPrinter(int failAt) : m_failAt(failAt) {}
    void print(const QString &text) override
    {
        // Throws before the base class records anything, so the failing text is missing from the
        // page while everything before it stays.
        if (++m_count == m_failAt)
            throw platform::DbError(platform::DbError::DriverFailure, QStringLiteral("Falha da impressora"));
        RecordingPrintSurface::print(text);
    }

private:
    int m_failAt;
    int m_count = 0;
};

// Runs the query first because the print button is enabled only with a result. The print settings
// are shared, so they are reset to keep one test from influencing the next. The printer is a local
// of the calling test, so the global pointer is cleared before that object goes away.
void printQuery(Fixture &f, platform::PrintSurface &printer)
{
    platform::setPrinter(&printer);
    services::printDialogSettings() = platform::PrintSettings();
    f.click("cmdConsultar");
    f.click("cmdImprimir");
    platform::setPrinter(nullptr);
}

// A line of a row block: texts at columns.
QString at(std::initializer_list<std::pair<int, QString>> items)
{
    // Columns count from 1, so the line is padded to col - 1 before each text: {1, "RE"}, {4,
    // "joana"} gives "RE joana". The items must come in ascending columns, as leftJustified()
    // never shortens a line that is already longer.
    QString line;
    for (const auto &[col, text] : items) {
        line = line.leftJustified(col - 1, ' ');
        line += text;
    }
    return line;
}

} // namespace

// The mail report on the recording printer, line by line, and its interruption.
class TstMailReport : public QObject
{
    Q_OBJECT

private slots:
    // The page header and the row blocks of the seeded mails, in the grid's order.
    void blocks()
    {
        Fixture f([](Fixture &x) { kqtest::seedMails(x); });
        f.open();
        RecordingPrintSurface printer;
        printQuery(f, printer);
        QCOMPARE(printer.documentsEnded(), 1);
        QCOMPARE(printer.pageCount(), 1);
        QCOMPARE(printer.line(0, 1).left(26), QStringLiteral("KQ - EMPRESA DE TESTE LTDA"));
        // Pages are counted from 0, but lines and columns from 1. The arguments are page, line,
        // column and length: 17 characters from column 139.
        QCOMPARE(printer.textAt(0, 1, 139, 17), QStringLiteral("PÁGINA :        1"));
        QCOMPARE(printer.textAt(0, 2, 1, 28), QStringLiteral("E-MAILS ENVIADOS E RECEBIDOS"));
        QCOMPARE(printer.textAt(0, 2, 133, 6), QStringLiteral("DATA :"));
        QCOMPARE(printer.line(0, 3), QString());
        QCOMPARE(printer.line(0, 4), at({{1, "TODOS OS REGISTRO"}, {78, "SELECIONADO POR"}}));
        QCOMPARE(printer.line(0, 5), QString());
        QCOMPARE(printer.line(0, 6), at({{4, "DE/PARA"}, {75, "ASSUNTO"}}));
        QCOMPARE(printer.line(0, 7), at({{12, "COPIA OCULTA/PARA"}, {138, "RECEBIDO/ENVIADO"}}));
        QCOMPARE(printer.ruleLines(0), (QList<int>{1, 8}));
        // A block has kind, other party and subject on its first line, and the Bcc or To list with
        // the time on its second. The second line is printed even when that list is blank, as for
        // "Enviado e despachado". Copy, document and attachment lines appear only when filled, and
        // a blank line ends the block. The list stops before the two "Para mim" blocks.
        const QStringList expected{
            at({{1, "RE"}, {4, "joana@kq.com.br"}, {75, "Recebido na fila"}}),
            at({{12, "ana@kq.com.br"}, {138, "08/05/2024 11:00"}}),
            "",
            at({{1, "EN"}, {4, "ana@kq.com.br"}, {75, "Na fila"}}),
            at({{12, "chefe@kq.com.br"}, {138, "07/05/2024 10:00"}}),
            at({{1, "    ANEXO"}, {12, f.path("primeiro/sumiu.txt")}}),
            "",
            at({{1, "EN"}, {4, "ana@kq.com.br"}, {75, "Enviado e despachado"}}),
            at({{138, "06/05/2024 09:05"}}),
            at({{1, "    COPIA"}, {12, "joana@kq.com.br"}}),
            at({{12, "DOCUMENTO: NF NÚMERO: 123"}}),
            at({{1, "    ANEXO"}, {12, "\"" + f.path("primeiro/relatorio.txt") + "\""}}),
            "",
            at({{1, "RE"}, {4, "ana@kq.com.br"}, {75, "Recebido despachado"}}),
            at({{12, "joana@kq.com.br"}, {138, "05/05/2024 08:00"}}),
            at({{1, "    COPIA"}, {12, "chefe@kq.com.br;TESTE@KQ.COM.BR"}}),
            ""};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(printer.line(0, 8 + i), expected.at(i));
        QVERIFY(f.enabled("cmdImprimir") && f.enabled("cmdConsultar") && f.enabled("cmdLimpar") && f.enabled("cmdFim"));
        QCOMPARE(f.focus(), QStringLiteral("cmdFim"));
        // Closing the window after a finished report adds nothing.
        f.w->close();
        // Closing the window ends a document only when one was left open, as in interrupted();
        // here it was already ended, so the count stays 1.
        QCOMPARE(printer.documentsEnded(), 1);
        QCOMPARE(printer.pageCount(), 1);
    }

    // The header follows the status boxes and the filters as they stand when printing.
    void header_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("received");
        QTest::addColumn<QStringList>("lines");   // title, period line, the two title lines
        // A blank hour is printed as 00:00, also for the final date.
        QTest::newRow("received, final date only")
            << QStringList{"txtFinal=31052024"} << false << true
            << QStringList{"E-MAILS RECEBIDOS", at({{1, "REGISTRO ATÉ: 31/05/2024 00:00"}, {78, "SELECIONADO POR"}}),
                           at({{4, "DE"}, {75, "ASSUNTO"}}), at({{12, "PARA"}, {138, "RECEBIDO"}})};
        QTest::newRow("sent, both dates, hours, filters")
            << QStringList{"txtInicial=01052024", "txtHoraInicio=0800", "txtFinal=31052024", "txtHoraFinal=1830",
                           "txtDe=%", "txtAssunto=%"}
            << true << false
            << QStringList{"E-MAILS ENVIADOS",
                           at({{1, "REGISTRO DE: 01/05/2024 08:00 ATÉ 31/05/2024 18:30"}, {78, "SELECIONADO POR DE  ASSUNTO"}}),
                           at({{4, "PARA"}, {75, "ASSUNTO"}}), at({{12, "COPIA OCULTA"}, {138, "ENVIADO"}})};
        // The filters are named in the form's own order, not in the order of typing: the message
        // is filled in first here, yet PARA is printed before MENSAGEM. The value "%" matches
        // everything, so there are still rows to print.
        QTest::newRow("initial date, message and to")
            << QStringList{"txtInicial=01052024", "txtMensagem=%", "txtPara=%"} << true << true
            << QStringList{"E-MAILS ENVIADOS E RECEBIDOS",
                           at({{1, "REGISTRO A PARTIR DE: 01/05/2024 00:00"}, {78, "SELECIONADO POR PARA  MENSAGEM"}}),
                           at({{4, "DE/PARA"}, {75, "ASSUNTO"}}), at({{12, "COPIA OCULTA/PARA"}, {138, "RECEBIDO/ENVIADO"}})};
    }
    void header()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, sent);
        QFETCH(bool, received);
        QFETCH(QStringList, lines);
        Fixture f([](Fixture &x) { kqtest::seedMails(x); });
        f.open();
        for (const QString &nv : fields) {
            const QString name = nv.section('=', 0, 0), value = nv.section('=', 1);
            if (name == "txtInicial" || name == "txtFinal")
                f.typeDate(name, value);
            else
                f.type(name, value);
        }
        // Box 0 is sent, box 1 received. No data row turns both off, since the query would refuse
        // to run and nothing would be printed.
        f.w->checkBox("chkConcluido(0)")->setChecked(sent);
        f.w->checkBox("chkConcluido(1)")->setChecked(received);
        RecordingPrintSurface printer;
        printQuery(f, printer);
        // Compares only as many characters as the title has, because the date follows on the same
        // line from column 133.
        QCOMPARE(printer.textAt(0, 2, 1, lines[0].size()), lines[0]);
        QCOMPARE(printer.line(0, 4), lines[1]);
        QCOMPARE(printer.line(0, 6), lines[2]);
        QCOMPARE(printer.line(0, 7), lines[3]);
    }

    // Long lists: the To list in pieces of 70 at column 4, the Bcc and Cc lists in two lines of
    // 125, an attachment cut at 144; a block that does not fit starts a new page with the header.
    void longListsAndPages()
    {
        // Three groups of 69 letters and a semicolon, then 39 letters: 249 in all. Each printed
        // piece of 70 is one letter and its semicolon, with the rest from position 210, so a cut
        // at the wrong place shows at once.
        const QString to = QString("a").repeated(69) + ";" + QString("b").repeated(69) + ";" + QString("c").repeated(69) + ";"
            + QString("d").repeated(39);
        const QString bcc = QString("x").repeated(124) + ";" + QString("y").repeated(125);
        const QString cc = QString("k").repeated(124) + ";" + QString("m").repeated(125);
        // 150 characters, six more than the report prints.
        const QString path = "/" + QString("p").repeated(149);
        Fixture f([&](Fixture &x) {
            // The newest mail, so its block comes first and the positions of all the short blocks
            // follow from its length.
            x.db.db().execute(mailRow(Me, to, cc, bcc, "Listas longas", "c", path, "", "2024/05/20 10:00:00", ""));
            // Two mails per day, from 19 May (i = 0 and 1) down to 10 May (i = 18 and 19), so all
            // twenty come after the long one.
            for (int i = 0; i < 20; ++i)
                x.db.db().execute(mailRow(Me, "ana@kq.com.br", "", "", QString("Curto %1").arg(i, 2, 10, QChar('0')), "c", "", "",
                                  QString("2024/05/%1 09:00:00").arg(19 - i / 2, 2, 10, QChar('0')), ""));
        });
        f.open();
        RecordingPrintSurface printer;
        printQuery(f, printer);
        // The widths keep the columns apart: 70 characters from column 4 end at 73, before the
        // subject at 75, and 125 from column 12 end at 136, before the time at 138.
        QCOMPARE(printer.line(0, 8), at({{1, "EN"}, {4, to.left(70)}, {75, "Listas longas"}}));
        QCOMPARE(printer.line(0, 9), at({{4, to.mid(70, 70)}}));
        QCOMPARE(printer.line(0, 10), at({{4, to.mid(140, 70)}}));
        QCOMPARE(printer.line(0, 11), at({{4, to.mid(210)}}));
        QCOMPARE(printer.line(0, 12), at({{12, bcc.left(125)}, {138, "20/05/2024 10:00"}}));
        QCOMPARE(printer.line(0, 13), at({{12, bcc.mid(125)}}));
        QCOMPARE(printer.line(0, 14), at({{1, "    COPIA"}, {12, cc.left(125)}}));
        QCOMPARE(printer.line(0, 15), at({{12, cc.mid(125)}}));
        QCOMPARE(printer.line(0, 16), at({{1, "    ANEXO"}, {12, path.left(144)}}));
        QCOMPARE(printer.line(0, 17), QString());
        // Counter: 10 + 10 for the long block, then blocks of three; a block starts a new page
        // when the counter plus 7 reaches the 59 lines: the twelfth short block (counter 53).
        QCOMPARE(printer.line(0, 18).left(2), QStringLiteral("EN"));
        QCOMPARE(printer.line(0, 18 + 3 * 10).left(2), QStringLiteral("EN"));
        QCOMPARE(printer.line(0, 18 + 3 * 11), QString());
        QCOMPARE(printer.pageCount(), 2);
        QCOMPARE(printer.textAt(1, 1, 139, 17), QStringLiteral("PÁGINA :        2"));
        QCOMPARE(printer.line(1, 6), at({{4, "DE/PARA"}, {75, "ASSUNTO"}}));
        QCOMPARE(printer.line(1, 8).left(2), QStringLiteral("EN"));
        QCOMPARE(printer.line(1, 8 + 3 * 8).left(2), QStringLiteral("EN"));
        QCOMPARE(printer.line(1, 8 + 3 * 9), QString());
    }

    // Re-sorting the grid changes the order of the blocks.
    void sortedOrder()
    {
        Fixture f([](Fixture &x) { kqtest::seedMails(x); });
        f.open();
        f.click("cmdConsultar");
        platform::FlexGrid *g = f.w->grid();
        // Sorts between query and print, which is why printQuery() is not used: it would run the
        // query again and bring back the newest-first order. The first title click sorts
        // ascending, so the oldest mail leads the report.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 3)).center());
        RecordingPrintSurface printer;
        platform::setPrinter(&printer);
        f.click("cmdImprimir");
        platform::setPrinter(nullptr);
        QCOMPARE(printer.textAt(0, 8, 75, 8), QStringLiteral("Para mim"));
        QCOMPARE(printer.textAt(0, 9, 138, 16), QStringLiteral("04/05/2024 12:30"));
    }

    // An unexpected error in the middle of the report: the common report, the main window
    // closes; the window going then ends the document with the interruption line.
    void interrupted()
    {
        Fixture f([](Fixture &x) { kqtest::seedMails(x); });
        f.open();
        // The fortieth text lies beyond the header and among the row blocks, so the error strikes
        // while a page is partly filled and the document is open.
        FailingPrinter printer(40);
        printQuery(f, printer);
        QCOMPARE(f.frame.closeCount, 1);
        QVERIFY(f.prompts.lastMessage().contains("Falha da impressora"));
        // The error alone does not end the document; that is left to the closing of the query
        // window, which is still open here.
        QCOMPARE(printer.documentsEnded(), 0);
        // printQuery() has cleared the global printer, so it is set again for the closing window
        // to write its last line. The printer's counter is already past 40 and it does not fail a
        // second time.
        platform::setPrinter(&printer);
        f.w->close();
        platform::setPrinter(nullptr);
        QCOMPARE(printer.documentsEnded(), 1);
        int last = 0;
        for (int i = 0; i < 59; ++i)
            if (!printer.line(0, i).isEmpty())
                last = i;
        QVERIFY(printer.line(0, last).endsWith(frmConEMLGer::InterruptedLine));
        QVERIFY(last > 8);
    }

    // A cancelled print dialog and a declined portrait printer print nothing and give the
    // buttons back.
    void cancelled()
    {
        Fixture f([](Fixture &x) { kqtest::seedMails(x); });
        f.open();
        RecordingPrintSurface printer;
        // First round: the print dialog is cancelled.
        f.prompts.printAnswers << false;
        printQuery(f, printer);
        // Second round: the dialog is accepted, but with a portrait printer, and the question that
        // follows is answered No. The query result is still there, so the print button is clicked
        // directly.
        f.prompts.printResult.landscape = false;
        f.prompts.answers << platform::Prompter::Answer::No;
        platform::setPrinter(&printer);
        f.click("cmdImprimir");
        platform::setPrinter(nullptr);
        // Checked once for both rounds, as they share the printer. Closing the window afterwards
        // must not end a document that was never begun.
        QCOMPARE(printer.pageCount(), 0);
        QVERIFY(f.enabled("cmdLimpar") && f.enabled("cmdFim") && f.enabled("cmdImprimir"));
        f.w->close();
        QCOMPARE(printer.documentsEnded(), 0);
    }
};

QTEST_MAIN(TstMailReport)
#include "tst_mailreport.moc"
