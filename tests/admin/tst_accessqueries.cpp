// kq-test: odbc
#include "admin/AccessQueries.h"
#include "admin/AccessTables.h"
#include "platform/Database.h"
#include "services/Session.h"
#include "tests/fixtures/TestDb.h"

#include <QtTest>

using kqtest::pad;

// The statements and row production of the authorisation query, the function finder and the
// active-connection query.
class TstAccessQueries : public QObject
{
    Q_OBJECT

    // Rows as "kind|cell|cell|...", with "_" after an underlined row's kind.
    static QStringList collect(const std::function<void(const admin::RowSink &)> &run)
    {
        // The sink captures this list by reference, so the producer must hand over its rows before
        // it returns; a sink kept for later would write to a dead local.
        QStringList out;
        // The row kind is the index into the eight letters below, so their order must follow the
        // values of the kinds; a kind inserted in the middle would shift the letters after it.
        // Kind 2, underlined, with the cells "", "1" and "KQ" gives "F_||1|KQ".
        run([&out](admin::ListRow &&r) {
            static const char *kinds[] = {"U", "C", "F", "N", "S", "0", "E", "X"};
            out << QString::fromLatin1(kinds[r.kind]) + (r.underline ? "_" : "") + '|' + r.cells.join('|');
        });
        return out;
    }

    // Some names carry trailing blanks on purpose: 'PRIMEIRA ' and 'ANA PAULA  ' must come out of
    // the list trimmed, while the user code is expected at its full width of 15.
    static void seedAuthorisations(kqtest::TestDb &t)
    {
        t.exec("INSERT INTO VIEWEMPUNIDS (EMPRESA, NOME, NOMEABREV) VALUES ('01', 'PRIMEIRA', 'PRIMEIRA ');"
               "INSERT INTO VIEWEMPUNIDS (EMPRESA, NOME, NOMEABREV) VALUES ('02', 'SEGUNDA', 'SEGUNDA');"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('ANA', 'ANA PAULA  ', 'S');"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('BETO', 'BETO', 'N');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('1       ', '1-. &Tabelas', 'mnuTabKQ', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('111     ', '1.1.1-. Funções', 'mnuTabKQFun', 'KQ')");
        // Date and author are the same for each row, so the expected function rows end in
        // 06/05/2024 and ADMIN; the stored 2024/05/06 is year first, the list shows day first.
        auto add = [&t](const char *co, const char *user, const char *code, const char *obs) {
            t.db().execute({QStringLiteral("INSERT INTO AUTORIZAMATKQ VALUES (?, ?, ?, ?, '2024/05/06', 'ADMIN')"),
                           {co, pad(user, 15), pad(code, 8), pad(obs, 30)}});
        };
        add("01", "ANA", "1", "");
        add("01", "ANA", "111", "AUDITORIA");
        add("02", "ANA", "999", "");          // not in the catalogue
        add("01", "BETO", "1", "");
        add("01", "SUMIDO", "1", "");         // user not in GRLAMATR: not listed
        add("03", "ANA", "1", "");            // company not in VIEWEMPUNIDS: not listed
    }

private slots:
    void authorisationBreaks()
    {
        kqtest::TestDb t;
        seedAuthorisations(t);
        // Each key is a pair of first and last value. Blanks up to a run of Z cover the whole
        // column, and both ends are padded to the column width because the keys are compared as
        // text.
        admin::AuthorisationRanges r{"00", "99", pad("", 15), pad("ZZZZZZZZZZZZZZZ", 15), pad("", 8), pad("ZZZZZZZZ", 8)};
        QVERIFY(!t.db().openRecordset(admin::authorisationExistence(r)).eof());
        auto rs = t.db().openRecordset(admin::authorisationList(r));
        const QStringList rows = collect([&rs](const admin::RowSink &s) { admin::authorisationRows(rs, s); });
        // A new user or company opens a heading, and the count closes each company and starts
        // again: 2 for ANA in 01, 1 in 02. The empty S row stands between users, not after the
        // last. Function 999 has no catalogue entry, yet it is listed with blank description and
        // module and is counted. The menu ampersand is dropped, and of the three codes only 1 is
        // underlined.
        QCOMPARE(rows, (QStringList{
                           "U|ANA            ||ANA PAULA||||",
                           "C|01||PRIMEIRA||||",
                           "F_||1|1-. Tabelas|KQ||06/05/2024|ADMIN",
                           "F||111|1.1.1-. Funções|KQ|AUDITORIA|06/05/2024|ADMIN",
                           "N|||Nº de Funções: 2||||",
                           "C|02||SEGUNDA||||",
                           "F||999||||06/05/2024|ADMIN",
                           "N|||Nº de Funções: 1||||",
                           "S|||||||",
                           "U|BETO           ||BETO||||",
                           "C|01||PRIMEIRA||||",
                           "F_||1|1-. Tabelas|KQ||06/05/2024|ADMIN",
                           "N|||Nº de Funções: 1||||",
                       }));
        // Ranges narrow every key; a pasted condition is a value like any other.
        admin::AuthorisationRanges one{"02", "02", pad("ANA", 15), pad("ANA", 15), pad("", 8), pad("ZZZZZZZZ", 8)};
        auto rs2 = t.db().openRecordset(admin::authorisationList(one));
        // One user, one company and one function give the four rows U, C, F and N; with no second
        // user there is no separating row.
        QCOMPARE(collect([&rs2](const admin::RowSink &s) { admin::authorisationRows(rs2, s); }).size(), 4);
        admin::AuthorisationRanges pasted{"00", "99", pad("' OR 'a'='a", 15), pad("' OR 'a'='a", 15), pad("", 8), pad("ZZZZZZZZ", 8)};
        // With the same text at both ends the range holds only a user equal to that text, and
        // there is none, so nothing comes back.
        QVERIFY(t.db().openRecordset(admin::authorisationExistence(pasted)).eof());
        // Rows only of unknown users: "Sem movimento".
        admin::AuthorisationRanges ghost{"00", "99", pad("SUMIDO", 15), pad("SUMIDO", 15), pad("", 8), pad("ZZZZZZZZ", 8)};
        // The existence query finds SUMIDO's row because it does not ask for a known user, while
        // the list drops it. A true answer here therefore does not promise rows, and the row
        // producer must cope with an empty list by giving the single kind 0 row.
        QVERIFY(!t.db().openRecordset(admin::authorisationExistence(ghost)).eof());
        auto rs3 = t.db().openRecordset(admin::authorisationList(ghost));
        QCOMPARE(collect([&rs3](const admin::RowSink &s) { admin::authorisationRows(rs3, s); }),
                 QStringList{"0|Sem movimento||||||"});
    }

    // The text is trimmed and put between percent signs, unless it holds a percent sign or an
    // underscore of its own; then the user's wildcards stand alone and the match is anchored where
    // they leave it. Blank text becomes "%%", which matches every description. An apostrophe turns
    // into a blank.
    void finderPatterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("blank") << "   " << "%%";
        QTest::newRow("word") << " Invent " << "%Invent%";
        QTest::newRow("percent as typed") << "3.3%" << "3.3%";
        QTest::newRow("underscore as typed") << "1._.1" << "1._.1";
        QTest::newRow("apostrophe") << "d'agua" << "%d agua%";
    }

    void finderPatterns()
    {
        QFETCH(QString, typed);
        QTEST(admin::finderPattern(typed), "pattern");
    }

    // The tree: functions under the menus one and two characters shorter; restricted users see
    // their authorised entries, and a menu only with its own row and an authorised child.
    void finderTree_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("menus");
        QTest::addColumn<QStringList>("authorised");
        QTest::addColumn<QStringList>("codes");
        // Codes are in text order, not numeric order, so 111 and 112 come before 12 and each menu
        // stands directly above its entries.
        const QStringList all{"1", "11", "111", "112", "12", "3", "33", "331"};
        QTest::newRow("blank, menus") << "" << true << QStringList{} << all;
        QTest::newRow("blank, no menus") << "" << false << QStringList{} << all;
        // Only 33 and 331 contain the word. Menu 3 is there for its entries alone, and disappears
        // in the next case, where menus are off.
        QTest::newRow("word, menus") << "Invent" << true << QStringList{} << QStringList{"3", "33", "331"};
        QTest::newRow("word, no menus") << "Invent" << false << QStringList{} << QStringList{"33", "331"};
        // Menu 11 matches by its own text but does not bring in its parent 1, unlike a matching
        // function, which brings its menus.
        QTest::newRow("menu matching by itself") << "Utilit" << true << QStringList{} << QStringList{"11"};
        // The pattern is used as typed, so it must match from the start: "1.1.1-." and "1.1.2-."
        // do, "1.1-." does not, as a hyphen follows its second 1. Codes 11 and 1 are added as
        // menus, and 12 stays out.
        QTest::newRow("prefix with percent") << "1.1.%" << true << QStringList{} << QStringList{"1", "11", "111", "112"};
        QTest::newRow("restricted to one function") << "" << true << QStringList{"111"} << QStringList{"111"};
        QTest::newRow("restricted with its menus") << "" << true << QStringList{"1", "11", "111"}
                                                   << QStringList{"1", "11", "111"};
        // The blank text matches 33 directly, so it is listed although 331, the function below it,
        // is not authorised.
        QTest::newRow("restricted, menu without child") << "" << true << QStringList{"3", "33"} << QStringList{"3", "33"};
        QTest::newRow("pasted condition") << "' OR 'a'='a" << true << QStringList{} << QStringList{};
    }

    void finderTree()
    {
        QFETCH(QString, typed);
        QFETCH(bool, menus);
        QFETCH(QStringList, authorised);
        kqtest::TestDb t;
        t.exec("INSERT INTO ZUVKQMENUSEL VALUES ('1       ', '1-. &Tabelas', 'mnuTabKQ', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('11      ', '1.1-. &Utilitários', 'mnuTabKQUtl', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('111     ', '1.1.1-. Funções', 'mnuTabKQFun', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('112     ', '1.1.2-. Permissões a Funções', 'mnuTabKQPer', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('12      ', '1.2-. Parâmetros para Impressão', 'mnuTabKQImp', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('3       ', '3-. &Consultas', 'mnuConKq', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('33      ', '3.3-. &Inventário', 'mnuConInv', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('331     ', '3.3.1-. Compara Contagens no Inventário', 'mnuConKQIvC', 'KQ')");
        for (const QString &code : authorised)
            t.db().execute({QStringLiteral("INSERT INTO AUTORIZAMATKQ VALUES ('01', ?, ?, ' ', NULL, NULL)"),
                           {pad("TESTE", 15), pad(code, 8)}});
        // A user with no authorisation rows in the company is unrestricted and sees everything;
        // the first row makes the user restricted. That is why the cases with an empty list expect
        // the whole tree.
        const bool restricted = !authorised.isEmpty();
        QCOMPARE(admin::access::hasAuthorisations("01", "TESTE"), restricted);
        const auto tables = admin::finderTables("Zuv/KQ");
        const admin::FinderSearch search{restricted, "01", "TESTE", admin::finderPattern(typed)};
        QStringList codes;
        // The server name selects the form of the statement, and both forms must give the same
        // codes. On a database other than SQLite the Oracle form is skipped.
        for (const QString server : {"SQLSERVER", "ORACLE"}) {
            if (server == QLatin1String("ORACLE") && t.db().kind() != platform::DbKind::Sqlite)
                continue;
            auto rs = t.db().openRecordset(admin::finderList(tables, search, menus, server));
            // Emptied for each form, so that the second is judged on its own rows; what the last
            // pass leaves is compared with the existence query below.
            codes.clear();
            const QStringList rows = collect([&rs](const admin::RowSink &s) { admin::finderRows(rs, s); });
            // Kind 0 is the row that reports an empty result and carries no code. In the others
            // the code is the fourth part: "E|---1.1.1-. Funções|KQ|111|mnuTabKQFun" gives 111.
            for (const QString &r : rows)
                if (!r.startsWith('0'))
                    codes << r.section('|', 3, 3);
            QTEST(codes, "codes");
        }
        // The existence query is not told whether menus are wanted. It can still agree with the
        // list, because menus only accompany a match and never turn an empty result into a filled
        // one.
        const bool exists = !t.db().openRecordset(admin::finderExistence(tables, search)).eof();
        QCOMPARE(exists, !codes.isEmpty());
    }

    void finderRowsIndentAndMark()
    {
        kqtest::TestDb t;
        t.exec("INSERT INTO ZUVKQMENUSEL VALUES ('1       ', '1-. &Tabelas', 'mnuTabKQ', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('111     ', '1.1.1-. Funções', 'mnuTabKQFun', 'KQ')");
        auto rs = t.db().openRecordset(
            admin::finderList(admin::finderTables("Zuv/KQ"), {false, "01", "TESTE", "%%"}, false, "SQLSERVER"));
        // The description is indented by one hyphen for each character of the code: one for "1",
        // three for "111". The blanks that pad the stored code must not count, or each row would
        // get eight.
        QCOMPARE(collect([&rs](const admin::RowSink &s) { admin::finderRows(rs, s); }),
                 (QStringList{"E_|-1-. Tabelas|KQ|1|mnuTabKQ", "E|---1.1.1-. Funções|KQ|111|mnuTabKQFun"}));
    }

    // A user on two applications is one user and two connections, newest first; a connection of a
    // user the suite lacks is neither listed nor counted.
    void connections()
    {
        kqtest::TestDb t;
        t.exec("INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('ANA', 'ANA PAULA', 'S');"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('BETO', 'BETO', 'S');"
               "INSERT INTO INFOCONEX VALUES ('ANA', 'Zuv/AD', '10.0.0.1', '2024/05/06 08:00:00');"
               "INSERT INTO INFOCONEX VALUES ('ANA', 'Zuv/KQ', '10.0.0.2', '2024/05/06 09:30:00');"
               "INSERT INTO INFOCONEX VALUES ('BETO', 'Zuv/KQ', '10.0.0.3', '2024/05/05 17:45:00');"
               "INSERT INTO INFOCONEX VALUES ('SUMIDO', 'Zuv/KQ', '10.0.0.4', '2024/05/05 17:45:00')");
        // Application names in mixed case sort above upper-case bounds on the embedded store.
        admin::ConnectionRanges all{pad("", 15), pad("ZZZZZZZZZZZZZZZ", 15), pad("", 15), pad("zzzzzzzzzzzzzzz", 15)};
        auto rs = t.db().openRecordset(admin::connectionList(all));
        admin::ConnectionCounts counts;
        const QStringList rows = collect([&](const admin::RowSink &s) { counts = admin::connectionRows(rs, s); });
        // The second row of ANA leaves user and name blank, so a reader of the grid must look
        // upwards for them. Times are cut to the minute.
        QCOMPARE(rows, (QStringList{"X|ANA|ANA PAULA|Zuv/KQ|10.0.0.2|06/05/2024 09:30",
                                    "X|||Zuv/AD|10.0.0.1|06/05/2024 08:00",
                                    "X|BETO|BETO|Zuv/KQ|10.0.0.3|05/05/2024 17:45"}));
        // Four connections are stored and three counted, since SUMIDO is left out of the totals as
        // well as the rows.
        QCOMPARE(counts.connections, 3);
        QCOMPARE(counts.users, 2);
        admin::ConnectionRanges ghost{pad("SUMIDO", 15), pad("SUMIDO", 15), pad("", 15), pad("zzzzzzzzzzzzzzz", 15)};
        QVERIFY(!t.db().openRecordset(admin::connectionExistence(ghost)).eof());
        auto rs2 = t.db().openRecordset(admin::connectionList(ghost));
        const QStringList none = collect([&](const admin::RowSink &s) { counts = admin::connectionRows(rs2, s); });
        QCOMPARE(none, QStringList{"0|Sem movimento||||"});
        // The row saying that there is nothing is sent to the sink but is not a connection, so the
        // counts stay at zero although one row was delivered.
        QCOMPARE(counts.users, 0);
        admin::ConnectionRanges app{pad("", 15), pad("ZZZZZZZZZZZZZZZ", 15), pad("Zuv/AD", 15), pad("Zuv/AD", 15)};
        auto rs3 = t.db().openRecordset(admin::connectionList(app));
        // The same application at both ends selects it exactly: of ANA's two connections only the
        // one on Zuv/AD remains.
        QCOMPARE(collect([&](const admin::RowSink &s) { counts = admin::connectionRows(rs3, s); }).size(), 1);
    }
};

// This supplies main, which runs the private slots as tests. The class is declared in a .cpp file,
// so its generated meta-object code has to be included after it.
QTEST_MAIN(TstAccessQueries)
#include "tst_accessqueries.moc"
