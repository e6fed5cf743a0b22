// kq-test: odbc
#include "AdminFixture.h"

#include "admin/frmTabKQConPer.h"
#include "platform/RecordingPrintSurface.h"
#include "services/ReportPage.h"
#include "services/Session.h"

using Fixture = kqtest::AdminFixture<admin::frmTabKQConPer>;
using kqtest::pad;

namespace {
// Runs the authorisation query window on seeded rows and compares its grid, its range message and
// its printed report with literal text. Each test builds a fresh fixture from these rows, then
// clicks the query button or prints to a recording surface. ANA has two functions in company 01
// and one in 02, BETO has one, and SUMIDO is there to be left out. Function 999 has no catalogue
// row, so its description has to stay blank.
const QString Rows = QStringLiteral(
    "INSERT INTO ZUVKQMENUSEL VALUES ('1       ', '1-. &Tabelas', 'mnuTabKQ', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('111     ', '1.1.1-. Funções', 'mnuTabKQFun', 'KQ');"
    "INSERT INTO AUTORIZAMATKQ VALUES ('01', 'ANA            ', '1', ' ', '2024/05/06', 'ADMIN');"
    "INSERT INTO AUTORIZAMATKQ VALUES ('01', 'ANA            ', '111', 'AUDITORIA', '2024/05/06', 'ADMIN');"
    "INSERT INTO AUTORIZAMATKQ VALUES ('02', 'ANA            ', '999', ' ', '2024/05/07', 'ADMIN');"
    "INSERT INTO AUTORIZAMATKQ VALUES ('01', 'BETO           ', '1', ' ', '2024/05/06', 'ADMIN');"
    "INSERT INTO AUTORIZAMATKQ VALUES ('01', 'SUMIDO         ', '1', ' ', '2024/05/06', 'ADMIN')");
}

// The authorisation query: ranges, control break and counts, the report.
class TstAuthorisationQuery : public QObject
{
    Q_OBJECT

private slots:
    void controlBreak()
    {
        Fixture f(Rows);
        QCOMPARE(f.w->text("txtEmpresaInicial"), QStringLiteral("00"));
        QCOMPARE(f.w->text("txtEmpresaFinal"), QStringLiteral("99"));
        // A button that is absent and one that is merely hidden both pass.
        QVERIFY(!f.button("cmdGeraArq") || !f.button("cmdGeraArq")->isVisible());
        f.click("cmdConsultar");
        // Thirteen grid rows: user ANA, company 01, functions 1 and 111, their count, company 02,
        // function 999, its count, a blank separator, then BETO with one company, one function and
        // one count. A code stands only on the row that opens its group, and no separator follows
        // the last user.
        QCOMPARE(f.column(0), (QStringList{pad("ANA", 15), "01", "", "", "", "02", "", "", "", pad("BETO", 15), "01", "", ""}));
        QCOMPARE(f.column(1), (QStringList{"", "", "1", "111", "", "", "999", "", "", "", "", "1", ""}));
        QCOMPARE(f.column(2), (QStringList{"ANA PAULA", "EMP TESTE", "1-. Tabelas", "1.1.1-. Funções", "Nº de Funções: 2", "OUTRA",
                                           "", "Nº de Funções: 1", "", "BETO SILVA", "EMP TESTE", "1-. Tabelas",
                                           "Nº de Funções: 1"}));
        // The lists returned by column() start at 0 below the title row, so entry 3 is function
        // 111.
        QCOMPARE(f.column(4)[3], QStringLiteral("AUDITORIA"));
        QCOMPARE(f.column(5)[2], QStringLiteral("06/05/2024"));
        // Grid rows count from 1 here: row 3 is the menu "1-. Tabelas" and row 4 the plain
        // function 111, one less in the column lists above.
        QVERIFY(f.underlined(3, 2) && !f.underlined(4, 2));
        QVERIFY(f.enabled("cmdImprimir"));

        // Company ranges compared first: the message and the focus on the final company.
        f.w->setText("txtEmpresaInicial", "05");
        f.w->setText("txtEmpresaFinal", "03");
        f.w->setText("txtMatriculaInicial", "Z");
        f.click("cmdConsultar");
        QCOMPARE(f.prompts.lastMessage(),
                 QStringLiteral("O Código da Empresa inicial deverá ser menor ou igual a final. Verifique e corrija."));
        QCOMPARE(f.focus(), QStringLiteral("txtEmpresaFinal"));

        // Only rows of a user the suite lacks: "Sem movimento", still printable.
        f.click("cmdLimpar");
        // Clearing must also drop the reversed range 05 to 03, or the next query would be refused
        // again instead of finding nothing.
        QVERIFY(!f.enabled("cmdImprimir"));
        f.w->setText("txtMatriculaInicial", "SUMIDO");
        f.w->setText("txtMatriculaFinal", "SUMIDO");
        f.click("cmdConsultar");
        QCOMPARE(f.column(0), QStringList{"Sem movimento"});
        QVERIFY(f.enabled("cmdImprimir"));
    }

    // The report, line by line: user and company rows at 1 and 17, functions with "* " for a menu,
    // observations on a line of their own, counts and separators.
    void report()
    {
        Fixture f(Rows);
        platform::RecordingPrintSurface printer;
        // No query click comes first: printQuery by itself has to bring the window to one finished
        // document.
        f.printQuery(printer);
        QCOMPARE(printer.documentsEnded(), 1);
        const QString company = services::session().CurrentCompanyName;
        // The program number "KQ -1.1.4- " takes 11 characters, so the cut leaves out whatever
        // follows the company name.
        QCOMPARE(printer.line(0, 1).left(11 + company.size()), QStringLiteral("KQ -1.1.4- ") + company);
        QCOMPARE(printer.textAt(0, 2, 1, 45), QStringLiteral("RELAÇÃO DE AUTORIZAÇÕES POR MATRÍCULA/EMPRESA"));
        QCOMPARE(printer.line(0, 4), QStringLiteral("EMPRESA DE: 00 ATÉ 99   MATRÍCULA DE:                 ATÉ ZZZZZZZZZZZZZZZ   "
                                                    "FUNÇÃO DE:          ATÉ ZZZZZZZZ"));
        QCOMPARE(printer.line(0, 6), QStringLiteral("MATR./EMPRESA   FUNÇÃO   DESCRIÇÃO") + QString(57, ' ') + QStringLiteral("MÓDULO")
                                         + QString(31, ' ') + QStringLiteral("DATA ATUAL. MATR. ATUAL."));
        QCOMPARE(printer.line(0, 7), QString(25, ' ') + QStringLiteral("OBSERVAÇÃO"));
        // The gaps keep the module in column 92: 25 characters come before the description, then
        // 13 + 53 or 15 + 51. Function 999 has neither description nor module, so 16 + 3 + 110
        // blanks and digits bring its date to column 130, as on the rows above.
        const QStringList expected{
            QStringLiteral("ANA             ANA PAULA"),
            QStringLiteral("01              EMP TESTE"),
            QString(16, ' ') + QStringLiteral("1        * 1-. Tabelas") + QString(53, ' ') + QStringLiteral("KQ") + QString(36, ' ')
                + QStringLiteral("06/05/2024 ADMIN"),
            QString(16, ' ') + QStringLiteral("111      1.1.1-. Funções") + QString(51, ' ') + QStringLiteral("KQ") + QString(36, ' ')
                + QStringLiteral("06/05/2024 ADMIN"),
            QString(25, ' ') + QStringLiteral("AUDITORIA"),
            QString(25, ' ') + QStringLiteral("Nº de Funções: 2"),
            QStringLiteral("02              OUTRA"),
            QString(16, ' ') + QStringLiteral("999") + QString(110, ' ') + QStringLiteral("07/05/2024 ADMIN"),
            QString(25, ' ') + QStringLiteral("Nº de Funções: 1"),
            QString(),
            QStringLiteral("BETO            BETO SILVA"),
        };
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(printer.line(0, 8 + i), expected.at(i));
        QCOMPARE(printer.ruleLines(0).size(), 2);
    }
};

QTEST_MAIN(TstAuthorisationQuery)
#include "tst_authorisationquery.moc"
