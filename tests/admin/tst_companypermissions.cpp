// kq-test: odbc
#include "AdminFixture.h"

#include "admin/AccessTables.h"
#include "admin/frmTabKQPerEmp.h"

using kqtest::pad;
using Fixture = kqtest::AdminFixture<admin::frmTabKQPerEmp>;

namespace {
// Checks the window that grants and withdraws a user's access to companies, through the grid, the
// buttons and the stored permissions. A user is typed first and fills the grid; a company is then
// confirmed, and whether the user already has it decides between insert and delete. Each test
// starts from these rows, so changes do not carry over. BETO has an authorisation in company 02
// but no permission, which lets a test grant and withdraw one and see that the authorisation
// stays.
const QString Rows = QStringLiteral(
    "INSERT INTO VIEWEMPUNIDS (EMPRESA, NOME, NOMEABREV) VALUES ('05', 'QUINTA', 'QUINTA');"
    "INSERT INTO PERMISSAOKQ VALUES ('01', 'ANA', '2024/02/01', 'ADMIN');"
    "INSERT INTO PERMISSAOKQ VALUES ('05', 'ANA', '2023/06/30', 'ADMIN');"
    "INSERT INTO PERMISSAOKQ VALUES ('09', 'ANA', '2023/06/30', 'ADMIN');"   // no such company: not listed
    "INSERT INTO PERMISSAOKQ VALUES ('01', 'CARLA', '2024/02/01', 'ADMIN');"
    "INSERT INTO AUTORIZAMATKQ VALUES ('02', 'BETO', '1', ' ', '2024/01/01', 'ADMIN')");

// The user's permissions as "company:granted by", in company order.
QString permissions(Fixture &f, const QString &user)
{
    QStringList out;
    // Each result row comes back as one string with its columns parted by "|", which is why the
    // loop cuts it into sections.
    const QStringList rows = f.db.rows(QStringLiteral("SELECT CODIGOEMP, MATRATUAL FROM PERMISSAOKQ WHERE MATRICULA = ? "
                                                      "ORDER BY CODIGOEMP"),
                                       {pad(user, 15)});
    for (const QString &row : rows)
        out << row.section(QLatin1Char('|'), 0, 0) + QLatin1Char(':') + row.section(QLatin1Char('|'), 1).trimmed();
    return out.join(QLatin1Char(','));
}
} // namespace

// The company permissions window.
class TstCompanyPermissions : public QObject
{
    Q_OBJECT

private slots:
    void gridAndChecks()
    {
        Fixture f(Rows);
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Permissão de Acesso a Empresas - TESTE (")));
        // This window has no change step: a permission is either inserted or deleted.
        QVERIFY(!f.button("cmdAlterar")->isVisible());
        QCOMPARE(f.focus(), QStringLiteral("txtMatricula"));
        f.type("txtMatricula", "ana");
        f.enter("txtMatricula");
        QCOMPARE(f.focus(), QStringLiteral("txtCódigoEmpresa"));
        // Of ANA's three stored permissions, 09 is missing here because the list needs a company
        // that exists.
        QCOMPARE(f.column(0), (QStringList{"01", "05"}));
        QCOMPARE(f.column(1), (QStringList{"EMP TESTE", "QUINTA"}));
        QCOMPARE(f.column(2), (QStringList{"01/02/2024", "30/06/2023"}));
        QCOMPARE(f.grid()->ColWidth(4), 0);

        // Company check: one character padded and unknown, a third character dropped.
        f.type("txtCódigoEmpresa", "7");
        f.enter("txtCódigoEmpresa");
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Empresa não cadastrada, verifique e corrija"));
        QCOMPARE(f.focus(), QStringLiteral("txtCódigoEmpresa"));
        // Without this the refusal of company 7 would still be in the list checked below.
        f.prompts.clear();
        f.type("txtCódigoEmpresa", "05X");
        f.enter("txtCódigoEmpresa");
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(f.edit("txtCódigoEmpresa")->text(), QStringLiteral("05"));
        QCOMPARE(f.find<QLabel>("lblDescrição")->text(), QStringLiteral("QUINTA"));
        // ANA already has company 05, so only withdrawing is possible and the focus goes straight
        // to that button.
        QVERIFY(!f.enabled("cmdIncluir") && f.enabled("cmdExcluir"));
        QCOMPARE(f.focus(), QStringLiteral("cmdExcluir"));

        // Sorting by the date orders by date, ascending on the first click.
        const QRect r = f.grid()->visualRect(f.grid()->model()->index(0, 2));
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, r.center());
        // As text, "01/02/2024" would stay first in ascending order. The 2023 date moving up shows
        // that the values are compared as dates.
        QCOMPARE(f.column(2), (QStringList{"30/06/2023", "01/02/2024"}));
    }

    // Granting a company other than the current one, withdrawing one: the authorisations stay.
    void grantAndWithdraw()
    {
        Fixture f(Rows);
        f.type("txtMatricula", "BETO");
        f.enter("txtMatricula");
        QCOMPARE(f.grid()->Rows(), 2);   // no permission: one empty row
        // Row 1 exists even when the user has no permissions, so a double click there must not
        // copy a blank code or start a check.
        f.doubleClickRow(1);             // on the empty row: nothing
        QVERIFY(f.edit("txtCódigoEmpresa")->text().isEmpty());
        f.type("txtCódigoEmpresa", "02");
        f.enter("txtCódigoEmpresa");
        QVERIFY(f.enabled("cmdIncluir") && !f.enabled("cmdExcluir"));
        QCOMPARE(f.focus(), QStringLiteral("cmdIncluir"));
        f.click("cmdIncluir");
        QVERIFY(f.prompts.messages().isEmpty());
        // TESTE, the user in the window title, is recorded as grantor.
        QCOMPARE(permissions(f, "BETO"), QStringLiteral("02:TESTE"));
        QCOMPARE(f.column(0), QStringList{"02"});
        // The focus returns to the company and not to the user, ready for another grant to the
        // same user.
        QCOMPARE(f.focus(), QStringLiteral("txtCódigoEmpresa"));
        // The entry lookup that the program itself uses must find the new permission too, here
        // with the unpadded user code.
        QVERIFY(admin::access::companyEntry("02", "BETO").has_value());

        f.doubleClickRow(1);
        QCOMPARE(f.edit("txtCódigoEmpresa")->text(), QStringLiteral("02"));
        QVERIFY(f.enabled("cmdExcluir"));
        f.click("cmdExcluir");
        QCOMPARE(permissions(f, "BETO"), QString());
        // The authorisation in company 02 outlives the permission for that company.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM AUTORIZAMATKQ WHERE MATRICULA = 'BETO'"), QStringLiteral("1"));
        QCOMPARE(f.grid()->Rows(), 2);
    }

    // An inactive user is refused on Enter and "&Incluir" but its permissions are listed and can
    // be withdrawn.
    void inactiveUser()
    {
        Fixture f(Rows);
        f.type("txtMatricula", "CARLA");
        // Typing alone fills the grid. The user check waits for Enter, so an inactive user's
        // permissions can be seen before the refusal.
        QCOMPARE(f.column(0), QStringList{"01"});
        f.enter("txtMatricula");
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Usuário não possui permissão para acessar o sistema, verifique e corrija"));
        f.type("txtCódigoEmpresa", "02");
        f.enter("txtCódigoEmpresa");
        // The refusal from Enter is dropped, so the exact list below proves that the insert button
        // repeats the check, and only once.
        f.prompts.clear();
        f.click("cmdIncluir");
        QCOMPARE(f.prompts.messages(), QStringList{"Usuário não possui permissão para acessar o sistema, verifique e corrija"});
        // Still only the seeded row: the refused insert for company 02 wrote nothing.
        QCOMPARE(permissions(f, "CARLA"), QStringLiteral("01:ADMIN"));
        f.type("txtMatricula", "CARLA");
        f.type("txtCódigoEmpresa", "01");
        f.enter("txtCódigoEmpresa");
        // Deleting has no such user check; otherwise a permission could not be taken from someone
        // already made inactive.
        f.click("cmdExcluir");
        QCOMPARE(permissions(f, "CARLA"), QString());
    }

    // A pasted condition lists nothing and deletes nothing.
    void pastedCondition()
    {
        Fixture f(Rows);
        f.paste("txtMatricula", "' OR 'a'='a");
        QCOMPARE(f.grid()->Rows(), 2);
        QVERIFY(f.grid()->TextMatrix(1, 0).isEmpty());
        // ANA and CARLA both have company 01, so an enabled delete button would mean that the
        // pasted text had matched their rows.
        f.type("txtCódigoEmpresa", "01");
        f.enter("txtCódigoEmpresa");
        QVERIFY(!f.enabled("cmdExcluir"));
        f.paste("txtCódigoEmpresa", "' OR 'a'='a");
        f.enter("txtCódigoEmpresa");
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Empresa não cadastrada, verifique e corrija"));
        // The four seeded permissions include the one for company 09, which the grid would not
        // show if it were lost.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PERMISSAOKQ"), QStringLiteral("4"));
    }

    // Starts from a filled grid and a confirmed company, so that there is something to reset.
    // Clearing must empty both fields and the company name, disable both buttons and bring the
    // grid back to its title and one blank row.
    void clear()
    {
        Fixture f(Rows);
        f.type("txtMatricula", "ANA");
        f.enter("txtMatricula");
        f.type("txtCódigoEmpresa", "01");
        f.enter("txtCódigoEmpresa");
        f.click("cmdLimpar");
        QVERIFY(f.edit("txtMatricula")->text().isEmpty());
        QVERIFY(f.edit("txtCódigoEmpresa")->text().isEmpty());
        QVERIFY(f.find<QLabel>("lblDescrição")->text().isEmpty());
        QCOMPARE(f.focus(), QStringLiteral("txtMatricula"));
        QVERIFY(!f.enabled("cmdIncluir") && !f.enabled("cmdExcluir"));
        QCOMPARE(f.grid()->Rows(), 2);
    }
};

QTEST_MAIN(TstCompanyPermissions)
#include "tst_companypermissions.moc"
