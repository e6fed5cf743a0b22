// kq-test: odbc
#include "tests/frame/FrameFixture.h"

#include "admin/AccessTables.h"
#include "frame/Startup.h"
#include "frame/mdiMain.h"
#include "services/FolderParameters.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"

#include <QAction>

using kqtest::pad;
namespace at = admin::access;

// The access tables as the frame applies them at the session start and in the menu filter, the
// copy and deletion of authorisations, and the one-row folder parameter tables.
class TstAccessTables : public QObject
{
    Q_OBJECT

    static QString scalar(kqtest::TestDb &t, const QString &sql) { return t.firstValue(sql); }

    // Rows written here carry the date 2024/01/02 and the author ANTIGO, which lets the copy tests
    // tell a row that was left alone from one that was copied. User, code and observation are
    // padded to 15, 8 and 30.
    static void authorise(kqtest::TestDb &t, const QString &company, const QString &user, const QStringList &codes,
                          const QString &observation = QStringLiteral(" "))
    {
        for (const QString &code : codes)
            t.db().execute({QStringLiteral("INSERT INTO AUTORIZAMATKQ (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO, DATAATUAL, MATRATUAL) "
                                          "VALUES (?, ?, ?, ?, '2024/01/02', 'ANTIGO')"),
                           {company, pad(user, 15), pad(code, 8), pad(observation, 30)}});
    }

    // User's rows of the company as "code:observation:date:author", in code order.
    static QString rowsOf(kqtest::TestDb &t, const QString &company, const QString &user)
    {
        // Padding is trimmed away so that expectations stay readable, as in
        // "11:PROPRIA:2024/01/02:ANTIGO". The order is that of text: 1, 11, 111, 999. Rows are
        // joined by commas, so the number of commas is one less than the number of rows, which the
        // copy test uses to count.
        QStringList rows;
        auto rs = t.db().openRecordset({QStringLiteral("SELECT FUNCAO, DESCRICAO, DATAATUAL, MATRATUAL FROM AUTORIZAMATKQ "
                                                      "WHERE CODIGOEMP = ? AND MATRICULA = ? ORDER BY FUNCAO"),
                                       {company, pad(user, 15)}});
        for (; !rs.eof(); rs.moveNext())
            rows << rs.text(0).trimmed() + ':' + rs.text(1).trimmed() + ':' + at::storedDate(rs.value(2)).toString("yyyy/MM/dd") + ':'
                        + rs.text(3).trimmed();
        return rows.join(',');
    }

    // The coded menu items visible after the session load of `company` and one activation.
    static QStringList sessionMenu(const QString &company, bool *loaded)
    {
        // Company and user must be in the session before the load, which takes no arguments and
        // works from them.
        auto &s = services::session();
        s.CurrentCompany = company;
        s.CurrentUser = pad("TESTE", 15);
        *loaded = modGeral::LoadSession();
        // A refused load gives an empty list, the same as a session where no item is visible; the
        // caller has to look at the flag to tell them apart.
        if (!*loaded)
            return {};
        // The window is made after the load because its menu filter depends on the restriction the
        // load has set; the activation is the step that applies it.
        frame::mdiMain main;
        main.activate();
        QStringList codes;
        for (const auto &item : main.codedItems())
            if (main.menuItem(item.name)->isVisible())
                codes << QString::number(item.code);
        return codes;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so every case
    // starts with the key set.
    void init() { services::setScramblerKeyInMemory(QStringLiteral("chave-de-teste")); }

    // Entry into a company needs the permission row; the restriction comes from the company's
    // authorisation rows, groups included; rows of another company never count.
    void sessionRule_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("in01");
        QTest::addColumn<QStringList>("in02");
        QTest::addColumn<bool>("permitted02");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QStringList>("visible");
        const QStringList none;
        // An authorised function stays hidden when its groups 1 and 11 have no rows of their own,
        // so a user with this single row gets an empty menu.
        QTest::newRow("function without its groups") << "01" << QStringList{"111"} << none << false << true << none;
        QTest::newRow("groups and function") << "01" << QStringList{"1", "11", "111"} << none << false << true
                                             << QStringList{"1", "11", "111"};
        // The asterisk stands for the whole menu. The three rows belong to 01, so the user enters
        // 02 unrestricted.
        QTest::newRow("rows in the other company only") << "02" << QStringList{"1", "11", "111"} << none << true
                                                        << false << QStringList{"*"};
        QTest::newRow("rows in both, second company") << "02" << QStringList{"1"} << QStringList{"3", "33", "331"}
                                                      << true << true << QStringList{"3", "33", "331"};
        // An authorisation row does not replace the permission row: the load fails, and the last
        // two columns of this case are never compared.
        QTest::newRow("authorised but not permitted") << "02" << none << QStringList{"1"} << false << false << none;
    }

    void sessionRule()
    {
        QFETCH(QString, company);
        QFETCH(QStringList, in01);
        QFETCH(QStringList, in02);
        QFETCH(bool, permitted02);
        QFETCH(QStringList, visible);
        kqtest::TestDb t;
        kqtest::seedSuite(t);
        // The suite's own data already lets TESTE into company 01, so only the permission for 02
        // varies between the cases.
        if (permitted02)
            t.exec(QStringLiteral("INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA) VALUES ('02', 'TESTE          ')"));
        authorise(t, "01", "TESTE", in01);
        authorise(t, "02", "TESTE", in02);
        kqtest::ScriptedPrompter prompter;
        bool loaded = false;
        const QStringList shown = sessionMenu(company, &loaded);
        // A refusal must give exactly one message, and the session has no restriction or menu
        // worth checking afterwards, so the case ends here.
        if (company == "02" && !permitted02) {
            QVERIFY(!loaded);
            QCOMPARE(prompter.messages(), QStringList{"Verifique parâmetros de conexão e permissão de acesso."});
            return;
        }
        QVERIFY(loaded);
        QTEST(services::session().RestrictedUser, "restricted");
        // The full menu is checked by its number of visible coded items, so adding or removing a
        // coded item means changing this figure.
        if (visible == QStringList{"*"})
            QCOMPARE(shown.size(), 34);
        else
            QCOMPARE(shown, visible);
        QVERIFY(prompter.messages().isEmpty());
    }

    // Withdrawing a permission keeps the user's authorisations: granting it again brings the
    // former restriction back. A code that the catalogue lacks still opens its menu item.
    void permissionAndAuthorisationsAreIndependent()
    {
        kqtest::TestDb t;
        kqtest::seedSuite(t);
        authorise(t, "01", "TESTE", {"1", "12"});
        // The catalogue is empty throughout this test, which shows that the menu filter goes by
        // the codes in the authorisation rows and does not look them up.
        QCOMPARE(scalar(t, "SELECT COUNT(*) FROM ZUVKQMENUSEL"), QStringLiteral("0"));
        t.exec("DELETE FROM PERMISSAOKQ WHERE MATRICULA = 'TESTE'");
        // With the permission row gone, the company can no longer be entered and also drops out of
        // the list of companies offered to the user.
        QVERIFY(!at::companyEntry("01", "TESTE"));
        QCOMPARE(at::companiesOfUser("TESTE"), QStringList{});
        t.exec("INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA) VALUES ('01', 'TESTE          ')");
        QCOMPARE(at::companiesOfUser("TESTE"), QStringList{"01"});
        kqtest::ScriptedPrompter prompter;
        bool loaded = false;
        // The rows for 1 and 12 were not written again: they outlived the lost permission and
        // restrict the user as before.
        QCOMPARE(sessionMenu("01", &loaded), (QStringList{"1", "12"}));
        QVERIFY(services::session().RestrictedUser);
    }

    // Each user, function and company value is bound: a pasted condition matches nothing.
    void typedTextCannotWidenTheConditions()
    {
        kqtest::TestDb t;
        kqtest::seedSuite(t);
        authorise(t, "01", "TESTE", {"1", "11"});
        authorise(t, "02", "TESTE", {"1"});
        const QString pasted = QStringLiteral("' OR 'a'='a");
        QVERIFY(!at::hasAuthorisations("01", pasted));
        QVERIFY(!at::isAuthorised("01", "TESTE", pasted));
        QVERIFY(!at::companyEntry(pasted, "TESTE"));
        // The deletion reports how many rows it removed. Had the pasted text become part of the
        // condition, these calls would have emptied the table; the count of 3 below is the two
        // rows of company 01 and the one of 02.
        QCOMPARE(at::deleteAllAuthorisations("01", pasted), 0);
        QCOMPARE(at::deleteAllAuthorisations(pasted, "TESTE"), 0);
        QCOMPARE(scalar(t, "SELECT COUNT(*) FROM AUTORIZAMATKQ"), QStringLiteral("3"));
    }

    // "&Excluir Todas" deletes the rows whose user equals the text as given, in the company only.
    void deleteAllOfAUser()
    {
        kqtest::TestDb t;
        authorise(t, "01", "TESTE", {"1", "11"});
        authorise(t, "01", "OUTRO", {"1"});
        authorise(t, "02", "TESTE", {"1"});
        QCOMPARE(at::deleteAllAuthorisations("01", "teste"), 0);   // not upper-cased
        QCOMPARE(at::deleteAllAuthorisations("01", "TESTE"), 2);
        // What remains shows both limits of the deletion: another user in the same company, and
        // the same user in another company.
        QCOMPARE(t.rows("SELECT CODIGOEMP, MATRICULA FROM AUTORIZAMATKQ ORDER BY CODIGOEMP, MATRICULA"),
                 QStringList({"01|" + pad("OUTRO", 15), "02|" + pad("TESTE", 15)}));
    }

    void catalogueNeighboursWrapAround()
    {
        kqtest::TestDb t;
        // An empty catalogue has nothing to wrap to, so both directions give no entry and the
        // result must be tested before use.
        QVERIFY(!at::neighbourEntry("11", true));
        QVERIFY(!at::neighbourEntry("11", false));
        t.exec("INSERT INTO ZUVKQMENUSEL VALUES ('1       ', '1-. &Tabelas', 'mnuTabKQ', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('11      ', '1.1-. &Utilitários', 'mnuTabKQUtl', 'KQ');"
               "INSERT INTO ZUVKQMENUSEL VALUES ('111     ', '1.1.1-. Funções', 'mnuTabKQFun', 'KQ')");
        // True asks for the next lower code and false for the next higher one. The entry's code
        // comes back at its stored width of 8, hence the padding in the comparison.
        QCOMPARE(at::neighbourEntry("11", true)->code, pad("1", 8));
        QCOMPARE(at::neighbourEntry("11", false)->code, pad("111", 8));
        QCOMPARE(at::neighbourEntry("1", true)->code, pad("111", 8));     // below the lowest: the highest
        QCOMPARE(at::neighbourEntry("111", false)->code, pad("1", 8));    // above the highest: the lowest
        const auto e = at::catalogueEntry("11");
        // A catalogue entry keeps the ampersand of the menu text, which the query lists strip.
        QCOMPARE(e->description, QStringLiteral("1.1-. &Utilitários"));
        QCOMPARE(e->name, QStringLiteral("mnuTabKQUtl"));
        authorise(t, "02", "OUTRO", {"11"});
        // The count takes no company or user: a row of OUTRO in 02 is enough for function 11.
        // Codes are compared whole, so this row does not count for 111.
        QCOMPARE(at::authorisationsOfFunction("11"), 1);
        QCOMPARE(at::authorisationsOfFunction("111"), 0);
    }

    // The loader writes a code's row once, refreshes it on a second run and leaves other codes.
    void catalogueLoaderRunTwice()
    {
        kqtest::TestDb t;
        t.exec("INSERT INTO ZUVKQMENUSEL VALUES ('999     ', 'ANTIGA', 'mnuAntigo', 'X')");
        for (int run = 0; run < 2; ++run) {
            // The blanks before the name and after the description are trimmed before the values
            // are padded to 80; otherwise the comparison below would find the name shifted by one.
            at::storeMenuFunction({111, QStringLiteral(" mnuTabKQFun"), QStringLiteral("1.1.1-. Funções ")},
                                      run == 0 ? QStringLiteral("Primeiro") : QStringLiteral("Segundo"));
            // A menu item with code 0 has no function to authorise and is not stored. The total of
            // 2 is therefore 999 and 111.
            at::storeMenuFunction({0, QStringLiteral("mnuSai"), QStringLiteral("&Sair")}, QStringLiteral("X"));
        }
        QCOMPARE(scalar(t, "SELECT COUNT(*) FROM ZUVKQMENUSEL"), QStringLiteral("2"));
        // The module reads "Segundo", so the second run changed the existing row instead of
        // skipping it.
        QCOMPARE(t.rows("SELECT FUNCAO, NOME, DESCRICAO, MODULO FROM ZUVKQMENUSEL WHERE FUNCAO = '111'").value(0),
                 pad("111", 8) + '|' + pad("mnuTabKQFun", 80) + '|' + pad("1.1.1-. Funções", 80) + '|' + pad("Segundo", 80));
        QCOMPARE(scalar(t, "SELECT TRIM(NOME) FROM ZUVKQMENUSEL WHERE FUNCAO = '999'"), QStringLiteral("mnuAntigo"));
    }

    // The targets of a copy: active users of the range as typed, the source left out.
    void copyTargets_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("targets");
        QTest::newRow("every active user but the source") << "" << "ZZZZZZZZZZZZZZZ" << QStringList{"ALFA", "BETA"};
        QTest::newRow("one user") << "BETA" << "BETA" << QStringList{"BETA"};
        // Leaving out the source can empty the range; the result is then an empty list, not an
        // error.
        QTest::newRow("only the source") << "FONTE" << "FONTE" << QStringList{};
        QTest::newRow("only an inactive user") << "GAMA" << "GAMA" << QStringList{};
        // The bounds are not upper-cased. In code point order "ALFA" comes before "a", so no user
        // falls between them.
        QTest::newRow("lower case stays below") << "a" << "z" << QStringList{};
        // The text is only a lower bound here: an apostrophe sorts before the letters, so the
        // range covers the same users as the first case.
        QTest::newRow("pasted condition") << "' OR 'a'='a" << "ZZZZZZZZZZZZZZZ" << QStringList{"ALFA", "BETA"};
    }

    void copyTargets()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, targets);
        kqtest::TestDb t;
        t.exec("INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('ALFA', 'A', 'S');"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('BETA', 'B', 'S');"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('FONTE', 'F', 'S');"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('GAMA', 'G', 'N')");
        QStringList got;
        for (const QString &u : at::copyTargets(first, last, "FONTE"))
            got << u.trimmed();
        QCOMPARE(got, targets);
    }

    // Merge adds the functions the target lacks and leaves its own rows; replace leaves exactly
    // the source's functions. Copied rows keep the observation and take the copy's date and
    // author; only the current company is touched.
    void copy_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("target");
        // The target starts with 11 and 999. Functions 1 and 111 are missing and get inserted,
        // which makes 2; 11 keeps its own observation, date and author although the source has it
        // too.
        QTest::newRow("merge") << false
                               << "1:FONTE 1:2025/03/04:TESTE,11:PROPRIA:2024/01/02:ANTIGO,111:FONTE 111:2025/03/04:TESTE,"
                                  "999:PROPRIA:2024/01/02:ANTIGO";
        // The target's 11 is replaced by the source's and 999 disappears, since the source lacks
        // it; 3 rows are inserted.
        QTest::newRow("replace") << true
                                 << "1:FONTE 1:2025/03/04:TESTE,11:FONTE 11:2025/03/04:TESTE,111:FONTE 111:2025/03/04:TESTE";
    }

    void copy()
    {
        QFETCH(bool, replace);
        kqtest::TestDb t;
        for (const char *code : {"1", "11", "111"})
            authorise(t, "01", "FONTE", {code}, QStringLiteral("FONTE ") + code);
        authorise(t, "01", "ALVO", {"11", "999"}, "PROPRIA");
        // Both users also have a row in company 02. A copy that forgot the company would bring
        // function 7 to the target or, when replacing, remove its 5.
        authorise(t, "02", "ALVO", {"5"}, "OUTRA EMPRESA");
        authorise(t, "02", "FONTE", {"7"}, "OUTRA EMPRESA");
        // The date is handed over as an SQL literal with its quotes, unlike the other arguments,
        // which are plain text.
        const QString date = QStringLiteral("'2025/03/04'");
        const int inserted = at::copyAuthorisations("01", "FONTE", "ALVO", replace, date, "TESTE");
        QCOMPARE(inserted, replace ? 3 : 2);
        QTEST(rowsOf(t, "01", "ALVO"), "target");
        QCOMPARE(rowsOf(t, "02", "ALVO"), QStringLiteral("5:OUTRA EMPRESA:2024/01/02:ANTIGO"));
        QCOMPARE(rowsOf(t, "01", "FONTE").count(','), 2);
        // A second merge adds nothing; a source copied onto itself changes nothing.
        QCOMPARE(at::copyAuthorisations("01", "FONTE", "ALVO", false, date, "TESTE"), 0);
        // Replacing a user's rows by the same user's rows must stop before the deletion, or the
        // source would be gone before it was read. The three rows, seen as two commas, are still
        // there.
        QCOMPARE(at::copyAuthorisations("01", "FONTE", "FONTE", true, date, "TESTE"), 0);
        QCOMPARE(rowsOf(t, "01", "FONTE").count(','), 2);
    }

    // A replacement whose insertion fails leaves the target's rows as they were.
    void failedReplaceKeepsTheTarget()
    {
        kqtest::TestDb t;
        authorise(t, "01", "FONTE", {"1", "11"});
        authorise(t, "01", "ALVO", {"999"}, "PROPRIA");
        // Function 1 could be inserted and 11 cannot, so the replacement fails partway, when the
        // old row 999 may already have been deleted.
        t.refuseInserts(QStringLiteral("AUTORIZAMATKQ"), QStringLiteral("FUNCAO"), pad("11", 8));
        const QString before = rowsOf(t, "01", "ALVO");
        QVERIFY_THROWS_EXCEPTION(platform::DbError,
                                 at::copyAuthorisations("01", "FONTE", "ALVO", true, "'2025/03/04'", "TESTE"));
        // The error reaches the caller, but the transaction must be closed by then: left open, it
        // would swallow later work on this connection. Reading the rows afterwards shows that it
        // was rolled back.
        QVERIFY(!t.db().inTransaction());
        QCOMPARE(rowsOf(t, "01", "ALVO"), before);
    }

    // How stored folders read back.
    void storedFolders_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("single") << "C:\\KQ\\ANEXOS\\  " << "C:\\KQ\\ANEXOS\\  ";
        // When the separators are stored doubled, each pair is read as one. The literals here are
        // escaped, so four backslashes in the source are two in the text.
        QTest::newRow("doubled") << "C:\\\\KQ\\\\ANEXOS\\\\" << "C:\\KQ\\ANEXOS\\";
        // The two leading backslashes belong to a network path and are no sign of doubling, as the
        // later separator is single; halving them would break the path. In the next case four
        // leading ones become two.
        QTest::newRow("network path") << "\\\\SERVIDOR\\ANEXOS\\" << "\\\\SERVIDOR\\ANEXOS\\";
        QTest::newRow("doubled network path") << "\\\\\\\\SERVIDOR\\\\ANEXOS" << "\\\\SERVIDOR\\ANEXOS";
        QTest::newRow("no backslash") << "kq/anexos" << "kq/anexos";
    }

    void storedFolders()
    {
        QFETCH(QString, stored);
        QTEST(services::ReadStoredFolder(stored), "read");
    }

    // Two users who both found the table empty: the second insertion adds no second row. Folders
    // are stored cut to 80 with apostrophes as blanks, and change and delete act on the row.
    void oneRowUnderTwoUsers()
    {
        kqtest::TestDb t;
        // A second connection to the same database plays the other user, so the two insertions do
        // not share a connection.
        auto second = t.openSecond();
        const auto table = services::MailFolderTable();
        QVERIFY(!table.read());
        // Seven characters and ninety make 97, well over the 80 of the column, so the insertion
        // has to cut the path.
        const QString longPath = QStringLiteral("anexos/") + QString(90, QLatin1Char('a'));
        QVERIFY(table.insert({QStringLiteral("anexos/it's"), longPath}));
        auto &s = services::session();
        platform::Database *mine = s.CurrentDatabase;
        // The parameter table works on the session's current database, so swapping this pointer is
        // what sends the insertion through the second connection.
        s.CurrentDatabase = second.get();
        const bool again = table.insert({QStringLiteral("outro"), QStringLiteral("outro")});
        // The pointer is put back before the result is checked: a failing QVERIFY returns at once,
        // and the session would keep pointing to a connection destroyed with this function.
        s.CurrentDatabase = mine;
        QVERIFY(!again);
        QCOMPARE(scalar(t, "SELECT COUNT(*) FROM PARAMKQIMPEMAIL"), QStringLiteral("1"));
        const auto row = table.read();
        QCOMPARE(row->value(0), pad("anexos/it's", 80));   // a path keeps its apostrophes
        QCOMPARE(row->value(1), longPath.left(80));
        // Change and deletion take no key because the table has at most one row; each reports 1
        // for the row it touched.
        QCOMPARE(table.update({QStringLiteral("a"), QStringLiteral("b")}), 1);
        QCOMPARE(table.read()->value(1), pad("b", 80));
        QCOMPARE(table.remove(), 1);
        QVERIFY(!table.read());
    }
};

QTEST_MAIN(TstAccessTables)
#include "tst_accesstables.moc"
