// kq-test: odbc
#include "AdminFixture.h"

#include "admin/frmConTabCon.h"
#include "platform/RecordingPrintSurface.h"
#include "services/GridExport.h"
#include "services/ReportPage.h"
#include "services/Session.h"

using kqtest::pad;
using Fixture = kqtest::AdminFixture<admin::frmConTabCon>;

namespace {
// Runs the query of active connections and compares its grid, its two counters, its printed report
// and its export window with fixed values. The range fields pick the users and applications, and
// the outcome of the query decides whether printing and exporting are allowed. The first test goes
// on using one window, so each step has to undo the ranges left by the one before. ANA's older
// connection is inserted first to show that the query sorts, and SUMIDO is there to be left out.
const QString Rows = QStringLiteral(
    "INSERT INTO INFOCONEX VALUES ('ANA', 'ZUV/AD', '10.0.0.1', '2024/05/06 08:00:00');"
    "INSERT INTO INFOCONEX VALUES ('ANA', 'ZUV/KQ', '10.0.0.2', '2024/05/06 09:30:00');"
    "INSERT INTO INFOCONEX VALUES ('BETO', 'ZUV/KQ', '10.0.0.3', '2024/05/05 17:45:00');"
    "INSERT INTO INFOCONEX VALUES ('SUMIDO', 'ZUV/KQ', '10.0.0.4', '2024/05/05 17:45:00')");
}

// The active-connection query, its report and export.
class TstConnections : public QObject
{
    Q_OBJECT

private slots:
    void queryAndCounters()
    {
        Fixture f(Rows);
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Consulta Conexões Ativas - TESTE (")));
        QVERIFY(!f.enabled("cmdImprimir") && !f.enabled("cmdGeraArq"));
        f.click("cmdConsultar");
        // The user's code and name stand on the first of that user's rows only, so ANA's second
        // connection is blank in both columns.
        QCOMPARE(f.column(0), (QStringList{"ANA", "", "BETO"}));
        QCOMPARE(f.column(1), (QStringList{"ANA PAULA", "", "BETO SILVA"}));
        QCOMPARE(f.column(2), (QStringList{"ZUV/KQ", "ZUV/AD", "ZUV/KQ"}));
        // Within a user the newest connection comes first: 09:30 before 08:00.
        QCOMPARE(f.column(4), (QStringList{"06/05/2024 09:30", "06/05/2024 08:00", "05/05/2024 17:45"}));
        // Four connections are stored, but SUMIDO's enters neither counter: three connections of
        // two users.
        QCOMPARE(f.w->lblTotalConexao->text(), QStringLiteral("3"));
        QCOMPARE(f.w->lblTotalUsuario->text(), QStringLiteral("2"));
        QVERIFY(f.enabled("cmdImprimir") && f.enabled("cmdGeraArq") && f.enabled("cmdConsultar"));
        QVERIFY(f.grid()->isVisible());

        // Equal bounds select one application.
        f.w->setText("txtFuncaoInicial", "ZUV/AD");
        f.w->setText("txtFuncaoFinal", "ZUV/AD");
        f.click("cmdConsultar");
        QCOMPARE(f.column(2), QStringList{"ZUV/AD"});
        QCOMPARE(f.w->lblTotalUsuario->text(), QStringLiteral("1"));

        // Only a connection of a user the suite lacks: "Sem movimento", counters 0, no print.
        f.w->setText("txtMatriculaInicial", "SUMIDO");
        f.w->setText("txtMatriculaFinal", "SUMIDO");
        // The application range is opened again first. Left at "ZUV/AD" it would exclude SUMIDO's
        // "ZUV/KQ" by itself, and the missing user would not be tested.
        f.w->setText("txtFuncaoInicial", "");
        f.w->setText("txtFuncaoFinal", "ZZZZZZZZZZZZZZZ");
        f.click("cmdConsultar");
        QCOMPARE(f.column(0), QStringList{"Sem movimento"});
        QCOMPARE(f.w->lblTotalConexao->text(), QStringLiteral("0"));
        // With nothing found this query turns printing off, unlike the authorisation query, which
        // still prints "Sem movimento".
        QVERIFY(!f.enabled("cmdImprimir") && !f.enabled("cmdGeraArq"));

        // A final bound below the initial one is refused before any query.
        f.w->setText("txtFuncaoInicial", "B");
        f.w->setText("txtFuncaoFinal", "A");
        // The user range is made valid so that only the application range can cause the refusal.
        f.w->setText("txtMatriculaInicial", "");
        f.w->setText("txtMatriculaFinal", "Z");
        f.click("cmdConsultar");
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Aplicativo inicial deverá ser menor ou igual a final. Verifique e corrija."));
        QCOMPARE(f.focus(), QStringLiteral("txtFuncaoFinal"));

        f.click("cmdLimpar");
        QCOMPARE(f.w->text("txtMatriculaFinal"), QStringLiteral("ZZZZZZZZZZZZZZZ"));
        // Clearing blanks the counters. The "0" above is kept for a query that ran and found
        // nothing.
        QVERIFY(f.w->lblTotalUsuario->text().isEmpty());
    }

    // The default ranges list every connection, whatever the case of the stored ids.
    void defaultRangesListEveryCase()
    {
        Fixture f(QStringLiteral(
            "INSERT INTO INFOCONEX VALUES ('ANA', 'Zuv/KQ', '10.0.0.2', '2024/05/06 09:30:00');"
            "INSERT INTO INFOCONEX VALUES ('BETO', 'ZUV/AD', '10.0.0.3', '2024/05/05 17:45:00');"
            "INSERT INTO INFOCONEX VALUES ('BETO', 'zuv/kq', '10.0.0.3', '2024/05/05 17:40:00')"));
        f.click("cmdConsultar");
        QCOMPARE(f.prompts.messages(), QStringList());
        // Lower case letters sort after upper case ones, so "zuv/kq" and "Zuv/KQ" both lie beyond
        // a final bound of Zs. They are listed only because the untouched default does not act as
        // a limit. BETO's rows again run from newest to oldest, 17:45 before 17:40.
        QCOMPARE(f.column(2), (QStringList{"Zuv/KQ", "ZUV/AD", "zuv/kq"}));
        QCOMPARE(f.w->lblTotalConexao->text(), QStringLiteral("3"));
        // The field goes on showing the Zs, so the wider range is not visible to the user.
        QCOMPARE(f.w->text("txtFuncaoFinal"), QStringLiteral("ZZZZZZZZZZZZZZZ"));
        // A final bound typed by the user still bounds.
        f.w->setText("txtFuncaoFinal", "ZUV/KQ");
        f.click("cmdConsultar");
        // Compared with case, "ZUV/AD" is below "ZUV/KQ", while "Zuv/KQ" and "zuv/kq" are above
        // it.
        QCOMPARE(f.column(2), QStringList{"ZUV/AD"});
    }

    // The report, line by line.
    void report()
    {
        Fixture f(Rows);
        platform::RecordingPrintSurface printer;
        f.printQuery(printer);
        QCOMPARE(printer.documentsEnded(), 1);
        const QString company = services::session().CurrentCompanyName;
        QCOMPARE(printer.line(0, 1).left(11 + company.size()), QStringLiteral("KQ -1.1.5- ") + company);
        // The page number is set to the right in a fixed width, so label and number fill 17
        // characters from column 139.
        QCOMPARE(printer.textAt(0, 1, 139, 17), QStringLiteral("PÁGINA :        1"));
        QCOMPARE(printer.textAt(0, 2, 1, 40), QStringLiteral("RELAÇÃO DE CONEXÕES ATIVAS POR MATRÍCULA"));
        // Only the label is compared, because the date changes with the day of the run.
        QCOMPARE(printer.textAt(0, 2, 133, 6), QStringLiteral("DATA :"));
        QCOMPARE(printer.line(0, 3), QString());
        QCOMPARE(printer.line(0, 4), QStringLiteral("MATRÍCULA DE:                 ATÉ ZZZZZZZZZZZZZZZ   APLICATIVO DE:                 ATÉ ZZZZZZZZZZZZZZZ"));
        QCOMPARE(printer.line(0, 5), QString());
        QCOMPARE(printer.line(0, 6), QStringLiteral("MATRÍCULA       NOME                                                                             "
                                                    "APLICATIVO      IP DA CONEXÃO   DATA ATUAL."));
        // The application starts in column 98: code and name take 25 characters for ANA and 26 for
        // BETO, so the gaps are 72 and 71. ANA's second line has no name and begins with 97
        // blanks.
        const QString gap(72, ' ');
        QCOMPARE(printer.line(0, 7), QStringLiteral("ANA             ANA PAULA") + gap + QStringLiteral("ZUV/KQ          10.0.0.2        06/05/2024 09:30"));
        QCOMPARE(printer.line(0, 8), QString(97, ' ') + QStringLiteral("ZUV/AD          10.0.0.1        06/05/2024 08:00"));
        QCOMPARE(printer.line(0, 9), QStringLiteral("BETO            BETO SILVA") + QString(71, ' ') + QStringLiteral("ZUV/KQ          10.0.0.3        05/05/2024 17:45"));
        // An empty line after BETO shows that SUMIDO's connection is not printed either.
        QCOMPARE(printer.line(0, 10), QString());
        QCOMPARE(printer.ruleLines(0).size(), 2);
    }

    // While the export window is open the window and its menu item are off.
    void exportLocksTheMenuItem()
    {
        Fixture f(Rows);
        // The export button is enabled only once a query has found rows.
        f.click("cmdConsultar");
        f.click("cmdGeraArq");
        QWidget *exportWindow = nullptr;
        // The export window is found by object name among the application's top-level windows,
        // because this window offers no pointer to it here.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmTabExpGrid"))
                exportWindow = w;
        QVERIFY(exportWindow);
        QCOMPARE(f.frame.disabledMenuItems, QStringList{"mnuConTabCon"});
        QVERIFY(!f.w->isEnabled());
        // Destroying the window is itself what must release the lock. The checks follow without
        // waiting, so the menu item and this window have to be back before the delete returns.
        delete exportWindow;
        QVERIFY(f.frame.disabledMenuItems.isEmpty());
        QVERIFY(f.w->isEnabled());
    }
};

QTEST_MAIN(TstConnections)
#include "tst_connections.moc"
