// kq-test: odbc
#include "services/ModKQ.h"
#include "services/ModMoeda.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QtTest>

#include <functional>

using kqtest::pad;

namespace {

// Compared as a whole with what GetDefaultUnit shows, so it has to match that message letter for
// letter.
const QString kNoUnit = QStringLiteral("Verifique parâmetro de Unidade no aplicativo ZUVZD.");

// Works on its own copy and cuts blanks at the end only, where trimmed() would also remove leading
// ones. An empty text comes back unchanged.
QString withoutTrailingBlanks(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Rows of the reference tables that the lookups read.
void seed(kqtest::TestDb &t)
{
    // The inserts form one transaction that lasts until the commit at the end, so the lookups
    // start after the whole set is stored.
    platform::Transaction tx(t.db());
    // Supplies the default unit "UNID01  ", which GetPlanningUnits needs because it receives no
    // company or unit from its caller.
    t.addClockRow(QStringLiteral("UNID01  "));
    // Keys are stored padded to a fixed length, such as 'COMC01    ' with ten characters. The
    // SUPAEMPR row carries a CGC with a leading zero and a CEP of seven digits; companyAddress
    // checks how these are brought into their usual form.
    t.exec(QStringLiteral(
        "INSERT INTO GRLACOMC (ACOMC_COD_COMC, ACOMC_DESCR_COMC) VALUES ('COMC01    ', 'CHAPAS DE ACO');"
        "INSERT INTO GRLAFAVE (AFAVE_CODIGO, AFAVE_DESCRICAO, AFAVE_ABREVIADA) VALUES ('FAM01     ', 'FAMILIA UM', 'FAM UM');"
        "INSERT INTO GRLADEST (ADEST_CODIGO, ADEST_DESCRICAO) VALUES ('01', 'MERCADO INTERNO');"
        "INSERT INTO GRLAPROC (APROC_CODIGO, APROC_DESCRICAO, APROC_ABREVIADA, APROC_TIPO) VALUES ('F', 'FABRICADO', 'FABR', 'F');"
        "INSERT INTO GRLAPROC (APROC_CODIGO, APROC_DESCRICAO, APROC_ABREVIADA, APROC_TIPO) VALUES ('X', 'EXTERNO', 'EXT', 'X');"
        "INSERT INTO GRLASTDC (ASTDC_CODIGO, ASTDC_DESCRICAO, ASTDC_DESC_ABREV) VALUES ('LB', 'LIBERADO', 'LIB');"
        "INSERT INTO GRLAPLCO (APLCO_EMPRESA, APLCO_CODIGO, APLCO_DESCRICAO) VALUES ('01', '11101      ', 'ESTOQUES');"
        "INSERT INTO GRLADOCU (ADOCU_EMPRESA, ADOCU_UNIDADE, ADOCU_CODIGO, ADOCU_DESCRICAO, ADOCU_SINAL, ADOCU_GENERICO) "
        "  VALUES ('01', 'UNID01  ', 'ENT  ', 'ENTRADA', '+', 'S');"
        "INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA, AITCD_COMMC_CODE, AITCD_STS_DOCUM) "
        "  VALUES ('ITEM01          ', 'PARAFUSO', 'PC  ', 'COMC01    ', 'LB');"
        "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_ABREVIADA, AAPLC_ENCERRADA, AAPLC_TIPO_EMPR, AAPLC_COD_EMPR) "
        "  VALUES ('APL01          ', 'APLICACAO UM', 'APL UM', 'N', 'C', '00012');"
        "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('ATIVO          ', 'FULANO', 'S');"
        "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('PARADO         ', 'BELTRANO', 'N');"
        "INSERT INTO VIEWEMPUNIDS (EMPRESA, NOME, NOMEABREV) VALUES ('01', 'EMPRESA UM LTDA', 'EMP UM');"
        "INSERT INTO GRLATABS (ATABS_TABELA, ATABS_CODIGO_ALFA, ATABS_DESC_ABREV, ATABS_DESCRICAO) "
        "  VALUES ('UNMD', 'PC             ', 'PECA', 'PECA UNITARIA');"
        "INSERT INTO GRLALOCA (ALOCA_EMPRESA, ALOCA_UNIDADE, ALOCA_LOCALIZACAO, ALOCA_DESCRICAO) "
        "  VALUES ('01', 'UNID01  ', 'ALMOX     ', 'ALMOXARIFADO');"
        "INSERT INTO SUPAEMPR (AEMPR_TIPO, AEMPR_CODIGO, AEMPR_RAZAO_SOCIAL, AEMPR_NOME_ABREV, AEMPR_CGC, AEMPR_CEP) "
        "  VALUES ('C', '00012', 'CLIENTE DOZE S A   ', 'CLI DOZE  ', '012345678000195', '1310100')"));
    // A server refuses a value wider than its column; the embedded store keeps it, and the
    // reader cuts it.
    t.db().execute({QStringLiteral("INSERT INTO GRLAPPLN (EMPRESA, UNIDADE, UM_ORIGEM, UM_DESTINO) "
                                  "VALUES ('01', 'UNID01  ', 'KG', ?)"),
                   {kqtest::TestDb::onServer() ? QStringLiteral("TONE") : QStringLiteral("TONELADA")}});
    tx.commit();
}

using Lookup = std::function<QString(const QStringList &)>;

// Gives the Boolean routines the text result that the common Lookup signature asks for, so they
// can share one table with the others.
QString yesNo(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The routines under test, by name; Boolean results read "True" / "False".
const QMap<QString, Lookup> &lookups()
{
    // Built once, at the first call. The keys are the routine names in the data rows: a name that
    // is not here yields an empty function, and calling that throws. The arguments are taken by
    // position without a check, so a row has to list as many as its routine reads.
    static const QMap<QString, Lookup> m{
        {"GetCommodityDesc", [](const QStringList &a) { return ModKQ::GetCommodityDesc(a[0]); }},
        {"GetSalesFamilyAbbrev", [](const QStringList &a) { return ModKQ::GetSalesFamilyAbbrev(a[0]); }},
        {"GetDestinationDesc", [](const QStringList &a) { return ModKQ::GetDestinationDesc(a[0]); }},
        {"GetProcedenciaAbbrev", [](const QStringList &a) { return ModKQ::GetProcedenciaAbbrev(a[0]); }},
        {"GetItemStatusAbbrev", [](const QStringList &a) { return ModKQ::GetItemStatusAbbrev(a[0]); }},
        {"GetAccountDesc", [](const QStringList &a) { return ModKQ::GetAccountDesc(a[0], a[1]); }},
        {"GetDocumentDesc", [](const QStringList &a) { return ModKQ::GetDocumentDesc(a[0], a[1], a[2]); }},
        {"GetItemField", [](const QStringList &a) { return ModKQ::GetItemField(a[0], a[1]); }},
        {"GetApplicationDesc", [](const QStringList &a) { return ModKQ::GetApplicationDesc(a[0], a[1]); }},
        {"IsActiveUser", [](const QStringList &a) { return yesNo(ModKQ::IsActiveUser(a[0])); }},
        {"GetCompanyShortName", [](const QStringList &a) { return ModKQ::GetCompanyShortName(a[0]); }},
        {"GetTabsText", [](const QStringList &a) { return ModKQ::GetTabsText(a[0], a[1], a[2]); }},
        {"GetLocationDesc", [](const QStringList &a) { return ModKQ::GetLocationDesc(a[0], a[1], a[2]); }},
        {"GetCompanyName", [](const QStringList &a) { return ModKQ::GetCompanyName(a[0], a[1], a[2]); }},
        {"GetApplicationCompany", [](const QStringList &a) { return ModKQ::GetApplicationCompany(a[0], a[1]); }},
        {"GetPlanningUnits", [](const QStringList &) { return ModKQ::GetPlanningUnits(); }},
        {"CheckProcedenciaX", [](const QStringList &a) { return yesNo(ModKQ::CheckProcedenciaX(a[0])); }},
        {"CurrencyExists", [](const QStringList &a) { return yesNo(ModMoeda::CurrencyExists(a[0])); }},
        {"GetDefaultCurrency", [](const QStringList &) { return ModMoeda::GetDefaultCurrency(); }},
    };
    return m;
}

} // namespace

// Routines of the same shape are tested from data tables, by name through lookups(); those with
// side effects or shared results have a slot of their own. Several slots drop a table, so the
// tests rely on a new TestDb bringing the full set of tables again.
class TstLookups : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");

        // Stands for "not found". QString comparison treats null and empty as equal, so a routine
        // may return either.
        const QString none;
        QTest::newRow("commodity") << "GetCommodityDesc" << QStringList{"COMC01    "} << "CHAPAS DE ACO";
        QTest::newRow("commodity missing") << "GetCommodityDesc" << QStringList{"NADA      "} << none;
        // An apostrophe would end a text literal if it were pasted into the SQL as it is. The
        // value has to count as an ordinary unknown code: empty result and, as lookup() checks, no
        // message.
        QTest::newRow("commodity with apostrophe") << "GetCommodityDesc" << QStringList{"D'AGUA"} << none;
        QTest::newRow("family") << "GetSalesFamilyAbbrev" << QStringList{"FAM01     "} << "FAM UM";
        QTest::newRow("family missing") << "GetSalesFamilyAbbrev" << QStringList{"FAM02     "} << none;
        QTest::newRow("destination") << "GetDestinationDesc" << QStringList{"01"} << "MERCADO INTERNO";
        QTest::newRow("destination missing") << "GetDestinationDesc" << QStringList{"02"} << none;
        QTest::newRow("origin") << "GetProcedenciaAbbrev" << QStringList{"F"} << "FABR";
        QTest::newRow("origin missing") << "GetProcedenciaAbbrev" << QStringList{"Z"} << none;
        QTest::newRow("status") << "GetItemStatusAbbrev" << QStringList{"LB"} << "LIB";
        QTest::newRow("status missing") << "GetItemStatusAbbrev" << QStringList{"BL"} << none;
        QTest::newRow("account") << "GetAccountDesc" << QStringList{"01", "11101      "} << "ESTOQUES";
        // The account exists under company 01 only; the code alone must not find it.
        QTest::newRow("account of another company") << "GetAccountDesc" << QStringList{"02", "11101      "} << none;
        QTest::newRow("document") << "GetDocumentDesc" << QStringList{"01", "UNID01  ", "ENT  "} << "ENTRADA";
        // The unit is part of the key as well: the same company and document under UNID02 give
        // nothing.
        QTest::newRow("document of another unit") << "GetDocumentDesc" << QStringList{"01", "UNID02  ", "ENT  "} << none;
        QTest::newRow("item description") << "GetItemField" << QStringList{"ITEM01          ", ""} << "PARAFUSO";
        // The second argument picks the field: "UM" gives the unit of measure, empty gives the
        // description. The expected text ends in blanks, so this result is compared with its
        // padding.
        QTest::newRow("item unit of measure") << "GetItemField" << QStringList{"ITEM01          ", "UM"} << "PC  ";
        QTest::newRow("item missing") << "GetItemField" << QStringList{"ITEM02          ", "UM"} << none;
        // "N" asks for the full description and "A" for the abbreviation.
        QTest::newRow("application N") << "GetApplicationDesc" << QStringList{"APL01          ", "N"} << "APLICACAO UM";
        QTest::newRow("application A") << "GetApplicationDesc" << QStringList{"APL01          ", "A"} << "APL UM";
        // Here a missing row does not give empty text but a run of blanks, 80 for the description
        // and 20 for the abbreviation, so callers cannot test for emptiness.
        QTest::newRow("application N missing") << "GetApplicationDesc" << QStringList{"APL02", "N"} << QString(80, ' ');
        QTest::newRow("application A missing") << "GetApplicationDesc" << QStringList{"APL02", "A"} << QString(20, ' ');
        // The id is passed without its padding and still has to match the stored 'ATIVO
        // '.
        QTest::newRow("active user") << "IsActiveUser" << QStringList{"ATIVO"} << "True";
        // The row is there but AMATR_STS_ATIVA is 'N'; finding the user is not enough.
        QTest::newRow("inactive user") << "IsActiveUser" << QStringList{"PARADO"} << "False";
        QTest::newRow("unknown user") << "IsActiveUser" << QStringList{"NINGUEM"} << "False";
        // "ATIVO" and ten blanks make 15 characters, exactly the stored id; the "XYZ" behind them
        // is dropped before the search.
        QTest::newRow("user id cut to 15") << "IsActiveUser" << QStringList{"ATIVO          XYZ"} << "True";

        QTest::newRow("company short name") << "GetCompanyShortName" << QStringList{"01"} << "EMP UM";
        QTest::newRow("company short name missing") << "GetCompanyShortName" << QStringList{"09"} << none;
        // "A" reads ATABS_DESC_ABREV and "N" reads ATABS_DESCRICAO.
        QTest::newRow("tabs abbreviation") << "GetTabsText" << QStringList{"UNMD", "PC             ", "A"} << "PECA";
        QTest::newRow("tabs description") << "GetTabsText" << QStringList{"UNMD", "PC             ", "N"} << "PECA UNITARIA";
        // One blank means that the code was not found; after a database error the same routine
        // returns empty text, as unexpectedError_data shows.
        QTest::newRow("tabs missing: one blank") << "GetTabsText" << QStringList{"UNMD", "KG", "N"} << " ";
        QTest::newRow("location") << "GetLocationDesc" << QStringList{"01", "UNID01  ", "ALMOX     "} << "ALMOXARIFADO";
        QTest::newRow("location missing") << "GetLocationDesc" << QStringList{"01", "UNID01  ", "EXPED"} << QString(80, ' ');
        // "R" gives the legal name and an empty option the short one.
        QTest::newRow("company legal name") << "GetCompanyName" << QStringList{"C", "00012", "R"} << "CLIENTE DOZE S A";
        QTest::newRow("company short") << "GetCompanyName" << QStringList{"C", "00012", ""} << "CLI DOZE";
        // With "AC" the second argument is searched in the CGC and not in the code: 12345678 are
        // the digits that follow the leading zero of 012345678000195.
        QTest::newRow("company by CGC") << "GetCompanyName" << QStringList{"C", "12345678", "AC"} << "CLI DOZE";
        QTest::newRow("company missing") << "GetCompanyName" << QStringList{"F", "00012", "R"} << none;
        // The result joins two tables: type and code come from the application row, the name from
        // the company they point to, put together as type, blank, code, hyphen, name.
        QTest::newRow("application company N") << "GetApplicationCompany" << QStringList{"APL01", "N"} << "C 00012-CLIENTE DOZE S A";
        QTest::newRow("application company A") << "GetApplicationCompany" << QStringList{"APL01", "A"} << "C 00012-CLI DOZE";
        // Without the application the whole text is blank at a fixed length, 63 for "N" and 28 for
        // "A"; not even the hyphen remains.
        QTest::newRow("application company missing N") << "GetApplicationCompany" << QStringList{"APL02", "N"} << QString(63, ' ');
        QTest::newRow("application company missing A") << "GetApplicationCompany" << QStringList{"APL02", "A"} << QString(28, ' ');
        // Origin and destination take four characters apiece in one text of eight: "KG" is filled
        // up to "KG  " and the longer destination is cut to "TONE".
        QTest::newRow("planning units cut and padded to 4") << "GetPlanningUnits" << QStringList{} << "KG  TONE";
        QTest::newRow("origin X") << "CheckProcedenciaX" << QStringList{"X"} << "True";
        QTest::newRow("origin F is not X") << "CheckProcedenciaX" << QStringList{"F"} << "False";
        QTest::newRow("currency missing") << "CurrencyExists" << QStringList{"USD"} << "False";
        // Without its parameter row the default currency is five blanks, the same length as a
        // currency that is found.
        QTest::newRow("default currency missing") << "GetDefaultCurrency" << QStringList{} << "     ";
    }

    void lookup()
    {
        QFETCH(QString, routine);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        seed(t);
        // A found description is compared without the blanks that a server pads it with; an
        // expected value that ends in blanks is compared as it is.
        const QString actual = lookups().value(routine)(args);
        // Empty expectations are compared exactly too; otherwise a routine that returned blanks
        // for a missing row would pass as if it had returned nothing.
        if (expected.endsWith(QLatin1Char(' ')) || expected.isEmpty())
            QCOMPARE(actual, expected);
        else
            QCOMPARE(withoutTrailingBlanks(actual), expected);
        // A row that is not found is a normal answer, so none of these cases may show a message.
        QCOMPARE(p.messages(), QStringList{});
    }

    void unexpectedError_data()
    {
        QTest::addColumn<QString>("dropTable");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("context");

        // The table named first is the one the routine reads; with it dropped, the query fails
        // instead of finding nothing. The last value is the text that must close the message.
        QTest::newRow("commodity") << "GRLACOMC" << "GetCommodityDesc" << QStringList{"COMC01    "} << ""
                                   << "Erro obtendo commodity code: COMC01    ";
        // The unit appears here without its blanks while the document keeps them; the location
        // message further down shows its unit with blanks. The comparison is exact, so these
        // differences matter.
        QTest::newRow("document") << "GRLADOCU" << "GetDocumentDesc" << QStringList{"01", "UNID01  ", "ENT  "} << ""
                                  << "Erro obtendo Empresa/Unidade/Documento: 01/UNID01/ENT  ";
        // The result is the same 80 blanks as for a missing row; only the message tells the two
        // apart.
        QTest::newRow("application") << "GRLAAPLC" << "GetApplicationDesc" << QStringList{"APL01", "N"}
                                     << QString(80, ' ') << "Erro obtendo aplicação: APL01";
        QTest::newRow("active user") << "GRLAMATR" << "IsActiveUser" << QStringList{"ATIVO"} << "False"
                                     << "Erro na verificação da matrícula do usuário";
        QTest::newRow("tabs: empty on error") << "GRLATABS" << "GetTabsText" << QStringList{"UNMD", "PC", "N"} << ""
                                              << "Erro obtendo informações para tabela: UNMD";
        QTest::newRow("location") << "GRLALOCA" << "GetLocationDesc" << QStringList{"01", "UNID01  ", "ALMOX"}
                                  << QString(80, ' ') << "Erro obtendo Empresa/Unidade/Localização: 01/UNID01  /ALMOX";
        // Both units come back blank, so the text keeps its length of eight and can still be split
        // at four.
        QTest::newRow("planning units") << "GRLAPPLN" << "GetPlanningUnits" << QStringList{} << QString(8, ' ')
                                        << "Erro obtendo unidades de conversão dos parâmetros de planejamento para Empresa/Unidade: 01/UNID01  ";
        QTest::newRow("currency") << "GRLAMOED" << "CurrencyExists" << QStringList{"USD"} << "False"
                                  << "Erro na verificação da Moeda: USD";
    }

    void unexpectedError()
    {
        QFETCH(QString, dropTable);
        QFETCH(QString, routine);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QFETCH(QString, context);
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        // Seeding has to come before the drop, because it inserts into the tables that the data
        // rows name.
        seed(t);
        t.exec(QStringLiteral("DROP TABLE ") + dropTable);
        QCOMPARE(lookups().value(routine)(args), expected);
        QCOMPARE(p.messages().size(), 1);
        // The start and the end of the message are fixed, and what lies between is left open. The
        // end is two blanks, the context, one blank and a carriage return.
        QVERIFY2(p.lastMessage().startsWith(QLatin1String("Error #  3146")), qPrintable(p.lastMessage()));
        QVERIFY2(p.lastMessage().endsWith(QLatin1String("  ") + context + QLatin1String(" \r")),
                 qPrintable(p.lastMessage()));
        // A failed lookup leaves the program running, in contrast to a failed WriteItemLog, which
        // asks the main window to close.
        QCOMPARE(frame.closeCount, 0);
    }

    void companyNameReportsNothing()
    {
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        t.exec(QStringLiteral("DROP TABLE SUPAEMPR"));
        // A failed query and an unknown company look alike to the caller here: empty text and
        // nothing shown.
        QCOMPARE(ModKQ::GetCompanyName(QStringLiteral("C"), QStringLiteral("00012"), QStringLiteral("R")), QString());
        QVERIFY(p.shown.isEmpty());
    }

    void defaultUnit()
    {
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        // Without the clock row: the message at every call, and empty text.
        QCOMPARE(ModKQ::GetDefaultUnit(), QString());
        QCOMPARE(ModKQ::GetDefaultUnit(), QString());
        // The inner parentheses are needed: the preprocessor would take the comma between the
        // braces as a separator of macro arguments.
        QCOMPARE(p.messages(), (QStringList{kNoUnit, kNoUnit}));
        p.clear();
        // Read anew at every call.
        t.addClockRow(QStringLiteral("UNID01  "));
        QCOMPARE(ModKQ::GetDefaultUnit(), QStringLiteral("UNID01  "));
        // The unit sits in characters 9 to 16 of the text, after the eight of "PARAMSIS". No WHERE
        // is needed, as the clock row is the one row this test has put in the table.
        t.exec(QStringLiteral("UPDATE GRLATABS SET ATABS_DESC_ABREV = 'PARAMSISUNID02  '"));
        QCOMPARE(ModKQ::GetDefaultUnit(), QStringLiteral("UNID02  "));
        QVERIFY(p.shown.isEmpty());
        // A failure reports, without the parameter message.
        t.exec(QStringLiteral("DROP TABLE GRLATABS"));
        QCOMPARE(ModKQ::GetDefaultUnit(), QString());
        // Exactly one message, so the failure is not followed by the parameter message that a
        // missing row brings.
        QCOMPARE(p.messages().size(), 1);
        QVERIFY(p.lastMessage().contains(QStringLiteral("  Erro obtendo unidade padrão no aplicativo ZUVZD \r")));
    }

    void defaultUnitDialect_data()
    {
        QTest::addColumn<QString>("serverType");
        QTest::addColumn<QString>("function");
        // SQLSERVER and SYBASESRV get SUBSTRING; the other four types, SYBASEANY among them, get
        // SUBSTR.
        QTest::newRow("SQLSERVER") << "SQLSERVER" << "SUBSTRING";
        QTest::newRow("SYBASESRV") << "SYBASESRV" << "SUBSTRING";
        QTest::newRow("SYBASEANY") << "SYBASEANY" << "SUBSTR";
        QTest::newRow("ORACLE") << "ORACLE" << "SUBSTR";
        QTest::newRow("ACCESS") << "ACCESS" << "SUBSTR";
        QTest::newRow("SQLBASE") << "SQLBASE" << "SUBSTR";
    }

    void defaultUnitDialect()
    {
        QFETCH(QString, serverType);
        QFETCH(QString, function);
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        t.addClockRow(QStringLiteral("UNID07  "));
        // The server type is read from the shared session when the statement is built, so it is
        // set before the call.
        services::session().ServerType = serverType;
        // The whole text is compared, down to its double blanks. The start 9 and length 8 cut out
        // the unit, and the key 'PARAM-SIS' is padded to 15 characters.
        QCOMPARE(ModKQ::DefaultUnitSql(),
                 QStringLiteral("SELECT   ") + function
                     + QStringLiteral("(GRLATABS.ATABS_DESC_ABREV, 9, 8) As UNIDADE  FROM GRLATABS  WHERE "
                                      "ATABS_TABELA = 'PDRA'   AND  ATABS_CODIGO_ALFA = 'PARAM-SIS      ' "));
        // Whatever the server type says, the unit still has to be read from the test database.
        QCOMPARE(ModKQ::GetDefaultUnit(), QStringLiteral("UNID07  "));
    }

    void conversionFactor()
    {
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        // The two directions are separate rows with their own factors.
        t.exec(QStringLiteral("INSERT INTO GRLAFCNV (AFCNV_UM_ORIGEM, AFCNV_UM_DESTINO, AFCNV_FATOR) "
                              "VALUES ('KG  ', 'G   ', 1000); "
                              "INSERT INTO GRLAFCNV (AFCNV_UM_ORIGEM, AFCNV_UM_DESTINO, AFCNV_FATOR) "
                              "VALUES ('G   ', 'KG  ', 0.001)"));
        QCOMPARE(ModKQ::GetUnitConversionFactor(QStringLiteral("KG  "), QStringLiteral("G   ")).toString(), QStringLiteral("1000"));
        // raw() shows the scaled integer behind the value: 0.001 times 10 to the power of 10 is
        // 10000000, so ten decimal places are kept.
        QCOMPARE(ModKQ::GetUnitConversionFactor(QStringLiteral("G   "), QStringLiteral("KG  ")).raw(), 10000000LL);
        // A pair without a row gives 1, which leaves a quantity as it is, and no message: the
        // single one counted at the end comes from the dropped table.
        QCOMPARE(ModKQ::GetUnitConversionFactor(QStringLiteral("G   "), QStringLiteral("T   ")).toString(), QStringLiteral("1"));
        // A database that writes "," as its decimal mark gives the number text in that form. (The
        // SQLite ODBC driver reads a NUMERIC column as a number itself, so only the embedded
        // connection hands the text over.)
        if (!kqtest::TestDb::viaOdbc()) {
            t.exec(QStringLiteral("INSERT INTO GRLAFCNV (AFCNV_UM_ORIGEM, AFCNV_UM_DESTINO, AFCNV_FATOR) "
                                  "VALUES ('CX  ', 'PC  ', '1.234,5')"));
            // With "," as the decimal mark the point in '1.234,5' separates thousands, so the text
            // reads as 1234.5.
            services::session().DbDecimalSeparator = QStringLiteral(",");
            QCOMPARE(ModKQ::GetUnitConversionFactor(QStringLiteral("CX  "), QStringLiteral("PC  ")).toString(), QStringLiteral("1234.5"));
            // The factor 0.001 was stored as a number. The comma setting must not turn its point
            // into a thousands mark.
            QCOMPARE(ModKQ::GetUnitConversionFactor(QStringLiteral("G   "), QStringLiteral("KG  ")).toString(), QStringLiteral("0.001"));
            // The session is shared, so the mark is set back before the remaining checks.
            services::session().DbDecimalSeparator = QStringLiteral(".");
        }
        t.exec(QStringLiteral("DROP TABLE GRLAFCNV"));
        // An error gives the same 1 as a missing pair, but this time with a report.
        QCOMPARE(ModKQ::GetUnitConversionFactor(QStringLiteral("KG  "), QStringLiteral("G   ")).toString(), QStringLiteral("1"));
        QCOMPARE(p.messages().size(), 1);
        QVERIFY(p.lastMessage().contains(QStringLiteral("Erro obtendo fator de conversão de: KG   para G   ")));
    }

    void nextWorkingDay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");
        // The search includes the starting date: a day that is already a working day is returned
        // as it is.
        QTest::newRow("the day itself") << "A" << "20240102" << "20240102";
        QTest::newRow("administrative skips its '000' days") << "A" << "20240103" << "20240105";
        QTest::newRow("production sequence") << "P" << "20240103" << "20240104";
        // When no working day follows, a text takes the place of the date, so callers have to
        // check the result before using it as one.
        QTest::newRow("none ahead") << "A" << "20240106" << "VERIFICA CALENDARIO";
        // The date counts as a number: 1000 values before 20240102 is 20239102.
        QTest::newRow("the 1001st value still counts") << "A" << "20239102" << "20240102";
        // Counting the start as the first value, 20240102 is the 1002nd from 20239101 and lies
        // just outside the search.
        QTest::newRow("1002 values ahead") << "A" << "20239101" << "VERIFICA CALENDARIO";
    }

    void nextWorkingDay()
    {
        QFETCH(QString, kind);
        QFETCH(QString, date);
        QFETCH(QString, expected);
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        // After the date come the administrative and the production number, with '000' for a day
        // off. From 20240103, kind A passes over the 4th, whose first number is '000', and stops
        // at the 5th; kind P stops at the 4th, numbered '002'.
        t.exec(QStringLiteral(
            "INSERT INTO CPRACALE VALUES ('20240102', '001', '001');"
            "INSERT INTO CPRACALE VALUES ('20240103', '000', '000');"
            "INSERT INTO CPRACALE VALUES ('20240104', '000', '002');"
            "INSERT INTO CPRACALE VALUES ('20240105', '002', '003')"));
        QCOMPARE(ModKQ::NextWorkingDay(kind, date), expected);
        QVERIFY(p.shown.isEmpty());
    }

    void companyAddress()
    {
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        seed(t);
        // The update needs no WHERE because seed() adds a single company. The further address '01'
        // belongs to that company and differs from it in the fields compared.
        t.exec(QStringLiteral(
            "UPDATE SUPAEMPR SET AEMPR_ENDERECO = 'RUA UM', AEMPR_CIDADE = 'SAO PAULO', AEMPR_ESTADO = 'SP';"
            "INSERT INTO SUPAENDR (AENDR_TIPO, AENDR_CODIGO, AENDR_NUM_END, AENDR_CGC, AENDR_ENDERECO, AENDR_CEP, "
            "  AENDR_CIDADE, AENDR_ESTADO) VALUES ('C', '00012', '01', '012345678000276', 'AVENIDA DOIS', '20040002', "
            "  'RIO DE JANEIRO', 'RJ')"));
        // LoadCompanyAddress returns only success or failure; the data goes to one shared record.
        // This reference is taken once and has to show the result of each later load.
        const auto &a = ModKQ::companyAddress();
        QVERIFY(ModKQ::LoadCompanyAddress(QStringLiteral("C"), QStringLiteral("00012"), QStringLiteral("01")));
        // The stored 012345678000276 has 15 digits; the leading zero is dropped to give 14.
        QCOMPARE(withoutTrailingBlanks(a.cgc), QStringLiteral("12345678000276"));
        QCOMPARE(withoutTrailingBlanks(a.street), QStringLiteral("AVENIDA DOIS"));
        QCOMPARE(withoutTrailingBlanks(a.postcode), QStringLiteral("20040002"));
        QCOMPARE(withoutTrailingBlanks(a.state), QStringLiteral("RJ"));
        // "00", and a further address that does not exist, give the company's own address.
        for (const QString &number : {QStringLiteral("00"), QStringLiteral("02")}) {
            QVERIFY(ModKQ::LoadCompanyAddress(QStringLiteral("C"), QStringLiteral("00012"), number));
            QCOMPARE(withoutTrailingBlanks(a.cgc), QStringLiteral("12345678000195"));
            QCOMPARE(withoutTrailingBlanks(a.street), QStringLiteral("RUA UM"));
            // The stored 1310100 has seven digits and is filled up with a zero on the left to give
            // eight.
            QCOMPARE(withoutTrailingBlanks(a.postcode), QStringLiteral("01310100"));
            QCOMPARE(withoutTrailingBlanks(a.city), QStringLiteral("SAO PAULO"));
        }
        QVERIFY(!ModKQ::LoadCompanyAddress(QStringLiteral("F"), QStringLiteral("00012"), QStringLiteral("00")));
        // A failed load clears the record, so the address of the company loaded before cannot be
        // taken for this one.
        QCOMPARE(a.street, QString());
        QVERIFY(p.shown.isEmpty());
    }

    void itemLog()
    {
        kqtest::TestDb t;
        kqtest::TestMainFrame frame;
        kqtest::ScriptedPrompter p;
        t.addClockRow();
        ModKQ::WriteItemLog(QStringLiteral("UNID01  "), QStringLiteral("ITEM01          "), QStringLiteral("ALTERACAO"));
        auto rs = t.db().openRecordset(QStringLiteral("SELECT ALOGI_EMPRESA, ALOGI_UNIDADE, ALOGI_MATRICULA, ALOGI_DATA, "
                                                      "ALOGI_HORA, ALOGI_OPERACAO, ALOGI_COD_ITEM FROM LOGALOGI"));
        QVERIFY(!rs.eof());
        QCOMPARE(rs.text(0), QStringLiteral("01"));
        QCOMPARE(rs.text(1), QStringLiteral("UNID01  "));
        // The user is not an argument of WriteItemLog; it is stored padded to 15 characters.
        QCOMPARE(rs.text(2), pad(QStringLiteral("TESTE"), 15));
        // Date and time depend on when the test runs, so only their form is checked: eight digits
        // beginning with 20, then six digits of time followed by four zeros, the form that the
        // item log viewer reads.
        QVERIFY(QRegularExpression(QStringLiteral("^20\\d{6}$")).match(rs.text(3)).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}0000$")).match(rs.text(4)).hasMatch());
        QCOMPARE(rs.text(5).trimmed(), QStringLiteral("ALTERACAO"));   // a server pads it to 20
        QCOMPARE(rs.text(6), QStringLiteral("ITEM01          "));
        // Closed before the DROP below, since a recordset still open on the table could keep it
        // locked.
        rs.close();
        QVERIFY(p.shown.isEmpty());
        t.exec(QStringLiteral("DROP TABLE LOGALOGI"));
        ModKQ::WriteItemLog(QStringLiteral("UNID01  "), QStringLiteral("ITEM01"), QStringLiteral("ALTERACAO"));
        QCOMPARE(p.messages().size(), 1);
        // A log entry that cannot be written is treated as serious: one message, and then the main
        // window is asked to close.
        QCOMPARE(frame.closeCount, 1);
        // The failed write must also end its transaction, or later statements would run inside it.
        QVERIFY(!t.db().inTransaction());
    }

    void currencies()
    {
        kqtest::TestDb t;
        kqtest::ScriptedPrompter p;
        // USD has two quotes on the same day and an older one, EUR has one quote, and XYZ has a
        // quote of 0 for the divisions below. GBP and JPY have none.
        t.exec(QStringLiteral(
            "INSERT INTO GRLAMOED VALUES ('USD  ');"
            "INSERT INTO GRLATABS (ATABS_TABELA, ATABS_CODIGO_ALFA, ATABS_DESC_ABREV) VALUES ('PDRA', 'MOEDA          ', 'REAL DO BRASIL');"
            "INSERT INTO GRLACOTA VALUES ('USD  ', 5.0, '20240101');"
            "INSERT INTO GRLACOTA VALUES ('USD  ', 4.8, '20240110');"
            "INSERT INTO GRLACOTA VALUES ('USD  ', 4.9, '20240110');"
            "INSERT INTO GRLACOTA VALUES ('EUR  ', 5.5, '20240105');"
            "INSERT INTO GRLACOTA VALUES ('XYZ  ', 0, '20240105')"));
        QVERIFY(ModMoeda::CurrencyExists(QStringLiteral("USD")));
        // The abbreviation 'REAL DO BRASIL' is cut to the five characters of a currency code,
        // which leaves "REAL " with its blank.
        QCOMPARE(ModMoeda::GetDefaultCurrency(), QStringLiteral("REAL "));
        // The largest quote of the latest date, on or before the date when one is given.
        QCOMPARE(ModMoeda::GetQuote(QStringLiteral("USD")).toString(), QStringLiteral("4.9"));
        // On 9 January the quotes of the 10th do not count yet, so the 5.0 of 1 January applies.
        QCOMPARE(ModMoeda::GetQuote(QStringLiteral("USD"), QDate(2024, 1, 9)).toString(), QStringLiteral("5"));
        // A date before the first quote counts like a currency without quotes: the result is 1 and
        // nothing is reported.
        QCOMPARE(ModMoeda::GetQuote(QStringLiteral("USD"), QDate(2023, 12, 31)).toString(), QStringLiteral("1"));
        QCOMPARE(ModMoeda::GetQuote(QStringLiteral("GBP")).toString(), QStringLiteral("1"));
        // A blank currency gives 0 and not the 1 of an unknown one.
        QCOMPARE(ModMoeda::GetQuote(QStringLiteral("  ")).toString(), QStringLiteral("0"));

        using platform::Currency;
        // The amount for the conversions below. It is multiplied by the source quote and divided
        // by the target quote: 100 times 5 is 500, and 500 by 5.5 is 90.90909, shown with four
        // places as 90.9091.
        const Currency amount = Currency::fromInt(100);
        // 100 USD at 5.0 in EUR at 5.5 on 2024-01-09.
        QCOMPARE(ModMoeda::Convert(QStringLiteral("USD"), QStringLiteral("EUR"), amount, QDate(2024, 1, 9)).toString(4),
                 QStringLiteral("90.9091"));
        // The codes count as the same currency although one is padded, and the amount comes back
        // unchanged.
        QCOMPARE(ModMoeda::Convert(QStringLiteral("USD"), QStringLiteral("USD  "), amount), amount);
        // A source quote of 0 leaves the amount as it is, without a message, instead of turning it
        // into 0.
        QCOMPARE(ModMoeda::Convert(QStringLiteral("XYZ"), QStringLiteral("EUR"), amount), amount);    // quote 0
        QCOMPARE(ModMoeda::Convert(QStringLiteral("GBP"), QStringLiteral("JPY"), amount), amount);    // both 1
        QVERIFY(p.shown.isEmpty());
        // A quote that cannot divide: the amount unchanged, after the report.
        QCOMPARE(ModMoeda::Convert(QStringLiteral("EUR"), QStringLiteral("XYZ"), amount), amount);
        QCOMPARE(p.messages().size(), 1);
        QVERIFY(p.lastMessage().contains(QStringLiteral("Erro na conversão de Moeda: EUR para XYZ")));
        p.clear();
        t.exec(QStringLiteral("DROP TABLE GRLACOTA"));
        // With the table gone the quote falls back to 1, as for an unknown currency, but the
        // failure is reported.
        QCOMPARE(ModMoeda::GetQuote(QStringLiteral("USD")).toString(), QStringLiteral("1"));
        QVERIFY(p.lastMessage().contains(QStringLiteral("Erro na obtenção da cotação da moeda: USD")));
    }
};

QTEST_MAIN(TstLookups)
#include "tst_lookups.moc"
