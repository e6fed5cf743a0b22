// kq-test: odbc
#include "services/ModKQ.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QtTest>

namespace {

// The unit and the item carry trailing blanks while the fixtures insert them bare, as 'UNID01' and
// 'ITEM01'. The tests therefore also depend on comparisons that ignore trailing blanks.
const QString kCompany = QStringLiteral("01");
const QString kUnit = QStringLiteral("UNID01  ");
const QString kItem = QStringLiteral("ITEM01          ");

// Runs fixture statements in one transaction.
void seed(kqtest::TestDb &t, const QString &sql)
{
    // An empty fixture means that there is nothing to prepare, so no transaction is opened.
    if (sql.isEmpty())
        return;
    // commit() is reached after exec() has returned, so a statement that throws leaves the
    // transaction uncommitted.
    platform::Transaction tx(t.db());
    t.exec(sql);
    tx.commit();
}

} // namespace

// Most tests come in pairs: the slot ending in _data supplies named rows, and its partner runs
// once per row with a new TestDb and prompter. The expected results sit in the tables, so a new
// case usually needs just a new row.
class TstPostingChecks : public QObject
{
    Q_OBJECT

private slots:
    // A location without commodity rows takes anything. Once it has rows, the item's commodity
    // code must be among them.
    void itemAtLocation_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("blocked");

        // Gives ITEM01 the commodity COMC01. Rows that leave this out test an item that does not
        // exist.
        const QString item = QStringLiteral(
            "INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_COMMC_CODE) VALUES ('ITEM01', 'PARAFUSO', 'COMC01');");
        // ALMOX lists COMC02 alone, while EXPED in UNID01 lists both codes. The UNID02 row has the
        // right commodity in the wrong unit, and PATIO has no row at all.
        const QString list = QStringLiteral(
            "INSERT INTO GRLALOCO VALUES ('01', 'UNID01', 'ALMOX', 'COMC02');"
            "INSERT INTO GRLALOCO VALUES ('01', 'UNID02', 'EXPED', 'COMC01');"
            "INSERT INTO GRLALOCO VALUES ('01', 'UNID01', 'EXPED', 'COMC02');"
            "INSERT INTO GRLALOCO VALUES ('01', 'UNID01', 'EXPED', 'COMC01');");
        QTest::newRow("location without a list accepts any item") << item + list << "PATIO     " << false;
        // Without a list the item is never needed, so its absence does not block.
        QTest::newRow("even an item that does not exist") << list << "PATIO     " << false;
        QTest::newRow("list holds the item's commodity") << item + list << "EXPED     " << false;
        QTest::newRow("list lacks the item's commodity") << item + list << "ALMOX     " << true;
        // Here the list does exist, and a missing item has no commodity that could match it, so
        // the answer is blocked.
        QTest::newRow("item missing at a listed location") << list << "EXPED     " << true;
    }

    void itemAtLocation()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, location);
        QFETCH(bool, blocked);
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        seed(t, fixture);
        QCOMPARE(ModKQ::IsItemBlockedAtLocation(kCompany, kUnit, kItem, location), blocked);
        // A plain yes or no must not show a message; the prompter is created before the call so
        // that it would catch one.
        QVERIFY(p.shown.isEmpty());
    }

    // A department is checked when the flag for that direction is set: GRLALOOE holds the
    // departments for entry (E), GRLALOOR those for exit (S).
    void locationForUser_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("blocked");

        // User TESTE belongs to COMPRAS. Each of the list rows misses the tested combination of
        // 01, UNID01, ALMOX and COMPRAS in one part, so a query that forgot a condition would
        // wrongly find a permission.
        const QString user = QStringLiteral(
            "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_STS_ATIVA, AMATR_ORGAO) VALUES ('TESTE', 'S', 'COMPRAS');"
            "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_STS_ATIVA, AMATR_ORGAO) VALUES ('OUTRO', 'S', 'VENDAS');"
            // Departments listed for other locations, units and departments only.
            "INSERT INTO GRLALOOE VALUES ('01', 'UNID01', 'PATIO', 'COMPRAS');"
            "INSERT INTO GRLALOOE VALUES ('01', 'UNID02', 'ALMOX', 'COMPRAS');"
            "INSERT INTO GRLALOOE VALUES ('01', 'UNID01', 'ALMOX', 'VENDAS');"
            "INSERT INTO GRLALOOR VALUES ('01', 'UNID01', 'PATIO', 'COMPRAS');");
        // The first argument is the entry flag, the second the exit flag.
        const auto params = [](const char *entry, const char *exit) {
            return QStringLiteral("INSERT INTO GRLAPADM (EMPRESA, UNIDADE, CRIT_MATR_ENTLO, CRIT_MATR_SAILO, "
                                  "FLAG_CRIT_LOCAL) VALUES ('01', 'UNID01', '%1', '%2', 'S');")
                .arg(QLatin1String(entry), QLatin1String(exit));
        };
        // The one row that matches in every part. It differs from listedOut in the table alone.
        const QString listedIn = QStringLiteral("INSERT INTO GRLALOOE VALUES ('01', 'UNID01', 'ALMOX', 'COMPRAS');");
        const QString listedOut = QStringLiteral("INSERT INTO GRLALOOR VALUES ('01', 'UNID01', 'ALMOX', 'COMPRAS');");

        QTest::newRow("no parameters, entry") << user << "E" << false;
        QTest::newRow("no parameters, exit") << user << "S" << false;
        QTest::newRow("neither flag, entry") << user + params("N", "N") << "E" << false;
        QTest::newRow("neither flag, exit") << user + params("N", "N") << "S" << false;
        QTest::newRow("entry flag: exit free") << user + params("S", "N") << "S" << false;
        QTest::newRow("entry flag: department not listed") << user + params("S", "N") << "E" << true;
        QTest::newRow("entry flag: department listed") << user + params("S", "N") + listedIn << "E" << false;
        QTest::newRow("exit flag: entry free") << user + params("N", "S") << "E" << false;
        // The entry permission is added on purpose: it must not count for an exit.
        QTest::newRow("exit flag: department not listed") << user + params("N", "S") + listedIn << "S" << true;
        QTest::newRow("exit flag: department listed") << user + params("N", "S") + listedOut << "S" << false;
        // Both flags are set but the user has no GRLAMATR row, hence no department to check, and
        // the answer is free.
        QTest::newRow("user unknown is never blocked") << params("S", "S") << "E" << false;
        QTest::newRow("other direction codes are free") << user + params("S", "S") << "X" << false;
    }

    void locationForUser()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, direction);
        QFETCH(bool, blocked);
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        seed(t, fixture);
        // The location is always ALMOX; the data rows vary the lists, the flags and the direction.
        QCOMPARE(ModKQ::IsLocationBlockedForUser(kCompany, kUnit, QStringLiteral("ALMOX     "), direction), blocked);
        QVERIFY(p.shown.isEmpty());
    }

    // An application needs its own row and a data row for the company. With costs set, that data
    // row must also permit costs in the given unit.
    void validApplication_data()
    {
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("costs");
        QTest::addColumn<bool>("valid");

        QTest::newRow("open to costs in the unit") << "APL01" << "01" << "UNID01  " << true << true;
        // APL01 has data rows for 01/UNID01 and 02/UNID03. This case and the next mix the two
        // pairs, 02/UNID01 and 01/UNID03, so company and unit must match within the same row.
        QTest::newRow("no data row for the company") << "APL01" << "02" << "UNID01  " << true << false;
        QTest::newRow("data row of another unit only") << "APL01" << "01" << "UNID03  " << true << false;
        QTest::newRow("not open to costs") << "APL02" << "01" << "UNID01  " << true << false;
        // The same application as above, but without the costs condition its 'N' no longer
        // matters.
        QTest::newRow("not open to costs, no condition") << "APL02" << "01" << "" << false << true;
        // APL03 is registered but has no data row, which is enough to make it invalid.
        QTest::newRow("without data row") << "APL03" << "01" << "" << false << false;
        QTest::newRow("unknown application") << "APL09" << "01" << "" << false << false;
        // Joined into the SQL text, these values would turn the condition into one that is true
        // for any row. As bound values they match no code, so the result is false.
        QTest::newRow("apostrophes stay values") << "APL01' OR 'X'='X" << "01" << "UNID01' OR 'X'='X" << false << false;
    }

    void validApplication()
    {
        QFETCH(QString, application);
        QFETCH(QString, company);
        QFETCH(QString, unit);
        QFETCH(bool, costs);
        QFETCH(bool, valid);
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        seed(t, QStringLiteral(
            "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_ENCERRADA) VALUES ('APL01', 'N');"
            "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_ENCERRADA) VALUES ('APL02', 'N');"
            "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_ENCERRADA) VALUES ('APL03', 'N');"
            "INSERT INTO GRLAAPDT (AAPDT_EMPRESA, AAPDT_UNIDADE, AAPDT_APLICACAO, AAPDT_PERMITE_CST) VALUES ('01', 'UNID01', 'APL01', 'S');"
            "INSERT INTO GRLAAPDT (AAPDT_EMPRESA, AAPDT_UNIDADE, AAPDT_APLICACAO, AAPDT_PERMITE_CST) VALUES ('02', 'UNID03', 'APL01', 'S');"
            "INSERT INTO GRLAAPDT (AAPDT_EMPRESA, AAPDT_UNIDADE, AAPDT_APLICACAO, AAPDT_PERMITE_CST) VALUES ('01', 'UNID01', 'APL02', 'N')"));
        QCOMPARE(ModKQ::IsValidApplication(application, company, {unit, costs}), valid);
        QVERIFY(p.shown.isEmpty());
    }

    // The closing date is returned as stored when the application is marked 'S'. Otherwise the
    // result is the text "FALSE", not a bool, and callers have to compare strings.
    void closeDateAndOrigin()
    {
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        seed(t, QStringLiteral(
            "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_ENCERRADA, AAPLC_DATA_ENC) VALUES ('APL01', 'S', '20240131');"
            "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_ENCERRADA, AAPLC_DATA_ENC) VALUES ('APL02', 'S', '00000000');"
            "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_ENCERRADA, AAPLC_DATA_ENC) VALUES ('APL03', 'N', '20240131');"
            "INSERT INTO GRLAPROC (APROC_CODIGO, APROC_ABREVIADA, APROC_TIPO) VALUES ('F', 'FABR', 'F');"
            "INSERT INTO GRLAPROC (APROC_CODIGO, APROC_ABREVIADA, APROC_TIPO) VALUES ('X', 'EXT', 'X')"));
        QCOMPARE(ModKQ::GetApplicationCloseDate(QStringLiteral("APL01")), QStringLiteral("20240131"));
        // Closed but with a date of zeros: the zeros are returned unchanged and not treated as
        // open.
        QCOMPARE(ModKQ::GetApplicationCloseDate(QStringLiteral("APL02")), QStringLiteral("00000000"));
        // The mark decides, not the date: APL03 has a date but is marked 'N'. The unknown APL09
        // gives the same answer.
        QCOMPARE(ModKQ::GetApplicationCloseDate(QStringLiteral("APL03")), QStringLiteral("FALSE"));
        QCOMPARE(ModKQ::GetApplicationCloseDate(QStringLiteral("APL09")), QStringLiteral("FALSE"));
        QCOMPARE(ModKQ::CheckProcedenciaF(QStringLiteral("F")), true);
        QCOMPARE(ModKQ::CheckProcedenciaF(QStringLiteral("X")), false);
        // An unregistered code counts as false, just like a code of another type.
        QCOMPARE(ModKQ::CheckProcedenciaF(QStringLiteral("Z")), false);
        QVERIFY(p.shown.isEmpty());
    }

    // When a query fails, the answer is the restrictive one: the two location checks report
    // blocked (true), the others false. The contexts list the expected messages in order.
    void failures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("check");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("contexts");

        const QString item = QStringLiteral("Erro obtendo Permissão para Comc. Code do Item/Localização: 01/UNID01  /ITEM01/ALMOX     ");
        // Ends before the department, which each row adds. If the failure comes before the
        // department is read, that part stays empty and two slashes meet.
        const QString dept = QStringLiteral("Erro obtendo Permissão para Orgão/Localização: 01/UNID01  /");
        // A failed step is followed by the next one, which may report again.
        QTest::newRow("commodity list missing") << "DROP TABLE GRLALOCO" << "item" << true << QStringList{item, item};
        // The list row is needed to reach the item at all; a location without a list would be
        // accepted before ENGAITCD was read.
        QTest::newRow("item master missing")
            << "INSERT INTO GRLALOCO VALUES ('01', 'UNID01', 'ALMOX', 'COMC01'); DROP TABLE ENGAITCD"
            << "item" << true << QStringList{item};
        QTest::newRow("parameters missing") << "DROP TABLE GRLAPADM" << "department" << true
                                            << QStringList{dept + QStringLiteral("/ALMOX     ")};
        // The parameters and the user are readable here, so the message already names the
        // department, trimmed from 'COMPRAS   ' to COMPRAS.
        QTest::newRow("department list missing")
            << "INSERT INTO GRLAPADM (EMPRESA, UNIDADE, CRIT_MATR_ENTLO, CRIT_MATR_SAILO) VALUES ('01', 'UNID01', 'S', 'N');"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_ORGAO) VALUES ('TESTE', 'COMPRAS   ');"
               "DROP TABLE GRLALOOE"
            << "department" << true << QStringList{dept + QStringLiteral("COMPRAS/ALMOX     ")};
        QTest::newRow("applications missing") << "DROP TABLE GRLAAPLC" << "application" << false
                                              << QStringList{QStringLiteral("Erro na verificação da Aplicação: APL01")};
        // APL01 has to exist, so that the failure comes from the data table and not from an
        // unknown application.
        QTest::newRow("application data missing")
            << "INSERT INTO GRLAAPLC (AAPLC_CODIGO) VALUES ('APL01'); DROP TABLE GRLAAPDT" << "application" << false
            << QStringList{QStringLiteral("Erro na verificação da Aplicação: APL01")};
        // False here means that the function returned the text "FALSE"; failures() converts it.
        QTest::newRow("closing date") << "DROP TABLE GRLAAPLC" << "close" << false
                                      << QStringList{QStringLiteral("Erro verificando encerramento da Aplicação: APL01")};
        QTest::newRow("origin") << "DROP TABLE GRLAPROC" << "origin" << false
                                << QStringList{QStringLiteral("Erro na verificação de procedência do item: F")};
    }

    void failures()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, check);
        QFETCH(bool, result);
        QFETCH(QStringList, contexts);
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        t.exec(fixture);
        const QString location = QStringLiteral("ALMOX     ");
        // Also the result for a check name that matches no branch, so a misspelt name in the table
        // would not be noticed here but by the number of messages.
        bool got = false;
        if (check == QLatin1String("item"))
            got = ModKQ::IsItemBlockedAtLocation(kCompany, kUnit, kItem, location);
        else if (check == QLatin1String("department"))
            got = ModKQ::IsLocationBlockedForUser(kCompany, kUnit, location, QStringLiteral("E"));
        else if (check == QLatin1String("application"))
            got = ModKQ::IsValidApplication(QStringLiteral("APL01"), kCompany, {kUnit, true});
        else if (check == QLatin1String("close"))
            got = ModKQ::GetApplicationCloseDate(QStringLiteral("APL01")) != QLatin1String("FALSE");
        else if (check == QLatin1String("origin"))
            got = ModKQ::CheckProcedenciaF(QStringLiteral("F"));
        QCOMPARE(got, result);
        const QStringList shown = p.messages();
        // Comes before the loop so that contexts[i] cannot run past its end.
        QCOMPARE(shown.size(), contexts.size());
        // Just the end of each message is compared, since the error text in front of it is not
        // fixed by the test.
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(shown[i].endsWith(QStringLiteral("  ") + contexts[i] + QStringLiteral(" \r")), qPrintable(shown[i]));
        // A failed check reports its error but must not close the main frame.
        QCOMPARE(frame.closeCount, 0);
    }
};

QTEST_MAIN(TstPostingChecks)
#include "tst_postingchecks.moc"
