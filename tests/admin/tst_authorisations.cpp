// kq-test: odbc
#include "AdminFixture.h"

#include "admin/AccessTables.h"
#include "admin/UserScope.h"
#include "admin/frmTabKQPer.h"
#include "admin/frmTabKQPerCop.h"

#include <QCheckBox>

using kqtest::pad;
using Fixture = kqtest::AdminFixture<admin::frmTabKQPer>;

namespace {

// Drives the authorisations window through its fields, buttons, grid and lookups, then reads the
// table back to see what was really stored. Most tests first type a user and press Enter, because
// the grid and the buttons depend on that user; a function code is then confirmed before a write.
// The copy window is opened from this one and works on the same database. ANA has two rows in
// company 01 and one in company 02, and the latter shows whether an action stays within the
// current company.
const QString Rows = QStringLiteral(
    "INSERT INTO ZUVKQMENUSEL VALUES ('1       ', '1-. &Tabelas', 'mnuTabKQ', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('111     ', '1.1.1-. Funções', 'mnuTabKQFun', 'KQ');"
    "INSERT INTO AUTORIZAMATKQ VALUES ('01', 'ANA            ', '1', 'GRUPO', '2024/03/10', 'ADMIN');"
    "INSERT INTO AUTORIZAMATKQ VALUES ('01', 'ANA            ', '111', ' ', '2023/12/25', 'ADMIN');"
    "INSERT INTO AUTORIZAMATKQ VALUES ('02', 'ANA            ', '111', ' ', '2024/01/01', 'ADMIN');"
    "INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA) VALUES ('01', 'ANA            ')");

// Returns the stored rows as "function:observation:granted by", joined by commas in function
// order, or an empty string when there are none. It reads the table and not the grid, so a stale
// display cannot hide a failed write. A blank observation leaves two colons together, as in
// "111::ADMIN".
QString rowsOf(Fixture &f, const QString &company, const QString &user)
{
    QStringList out;
    // The user is padded to 15 characters to match the stored form, so callers can pass the short
    // code.
    auto rs = f.db.db().openRecordset({QStringLiteral("SELECT FUNCAO, DESCRICAO, MATRATUAL FROM AUTORIZAMATKQ "
                                                     "WHERE CODIGOEMP = ? AND MATRICULA = ? ORDER BY FUNCAO"),
                                      {company, pad(user, 15)}});
    for (; !rs.eof(); rs.moveNext())
        out << rs.text(0).trimmed() + ':' + rs.text(1).trimmed() + ':' + rs.text(2).trimmed();
    return out.join(',');
}

} // namespace

// The authorisations window and its copy window.
class TstAuthorisations : public QObject
{
    Q_OBJECT

private slots:
    void opening()
    {
        Fixture f(Rows);
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Cadastro de Autorizações - TESTE (")));
        QCOMPARE(f.focus(), QStringLiteral("txtMatricula"));
        // The title row counts as one, so 2 means either one real row or none. Tests that expect
        // no rows therefore need a look at the cell text or the table as well.
        QCOMPARE(f.grid()->Rows(), 2);   // the empty user: one empty row
        // The button's name is passed as the failure message, since the loop would otherwise not
        // tell which one was enabled.
        for (const char *b : {"cmdIncluir", "cmdAlterar", "cmdExcluir", "cmdCopia", "cmdExcluirT"})
            QVERIFY2(!f.enabled(b), b);
        QCOMPARE(f.find<QLabel>("lblNota")->text(), QStringLiteral("Usuários com autorização plena ao sistema não deverão ser cadastrados"));
    }

    // The user check: inactive (name shown), unknown, lower case made upper.
    void userCheck()
    {
        Fixture f(Rows);
        f.type("txtMatricula", "carla");
        f.enter("txtMatricula");
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Usuário não possui permissão para acessar o sistema, verifique e corrija"));
        // This refusal is shown without an icon, unlike the warning that deleteAll expects.
        QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::None);
        QCOMPARE(f.find<QLabel>("lblNomeUsuario")->text(), QStringLiteral("CARLA MENDES"));
        QCOMPARE(f.focus(), QStringLiteral("txtMatricula"));
        f.type("txtMatricula", "NINGUEM");
        f.enter("txtMatricula");
        // CARLA's name from the step before must not stay beside an unknown code.
        QVERIFY(f.find<QLabel>("lblNomeUsuario")->text().isEmpty());
        // Emptied so that the check below sees only what the accepted user causes.
        f.prompts.clear();
        f.type("txtMatricula", "ana");
        f.enter("txtMatricula");
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(f.edit("txtMatricula")->text(), pad("ANA", 15));
        QCOMPARE(f.focus(), QStringLiteral("txtFunção"));
        QCOMPARE(f.find<QLabel>("lblMatricula")->palette().color(QPalette::WindowText), QColor(Qt::red));
        // The grid follows the user: this company's rows, a group underlined without its "&".
        QCOMPARE(f.column(0), (QStringList{"1", "111"}));
        QCOMPARE(f.column(1), (QStringList{"1-. Tabelas", "1.1.1-. Funções"}));
        QCOMPARE(f.column(3), (QStringList{"10/03/2024", "25/12/2023"}));
        // Row 1 is the first data row, since row 0 holds the titles.
        QVERIFY(f.underlined(1, 1) && !f.underlined(2, 1));
        QCOMPARE(f.grid()->ColWidth(6), 0);
        QVERIFY(f.enabled("cmdCopia") && f.enabled("cmdExcluirT"));
    }

    // Insert a code the catalogue lacks, change its observation, delete it.
    void writes()
    {
        Fixture f(Rows);
        f.type("txtMatricula", "BETO");
        f.enter("txtMatricula");
        f.type("txtFunção", "77");
        f.enter("txtFunção");
        // BETO has no row for 77, so it can be inserted but not changed, although the catalogue
        // does not know the code.
        QVERIFY(f.enabled("cmdIncluir") && !f.enabled("cmdAlterar"));
        QCOMPARE(f.focus(), QStringLiteral("txtDescrição"));
        f.type("txtDescrição", "acesso d'agua");
        f.enter("txtDescrição");
        QCOMPARE(f.focus(), QStringLiteral("cmdIncluir"));
        f.click("cmdIncluir");
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        // The apostrophe is stored as a blank: "acesso d'agua" becomes "acesso d agua". The last
        // part is TESTE, the user in the window title, and not the ADMIN of the seeded rows.
        QCOMPARE(rowsOf(f, "01", "BETO"), QStringLiteral("77:acesso d'agua:TESTE").replace('\'', ' '));
        // The observation is stored at its full width: 13 characters of text and 17 blanks.
        QCOMPARE(f.scalar("SELECT DESCRICAO FROM AUTORIZAMATKQ WHERE MATRICULA = 'BETO'").size(), 30);
        // The date is read back through the program's own parser, so a value stored in a form it
        // cannot read fails here.
        QVERIFY(admin::access::storedDate(f.db.db().openRecordset("SELECT DATAATUAL FROM AUTORIZAMATKQ WHERE MATRICULA = 'BETO'").value(0)).isValid());
        QCOMPARE(f.focus(), QStringLiteral("txtMatricula"));
        QCOMPARE(f.column(0), QStringList{"77"});
        QCOMPARE(f.column(1), QStringList{""});   // not in the catalogue: no description

        // Double click: the row's function and observation, confirmed.
        f.doubleClickRow(1);
        QCOMPARE(f.edit("txtFunção")->text(), pad("77", 8));
        QVERIFY(f.enabled("cmdAlterar") && f.enabled("cmdExcluir"));
        f.type("txtDescrição", "outra");
        f.click("cmdAlterar");
        QCOMPARE(rowsOf(f, "01", "BETO"), QStringLiteral("77:outra:TESTE"));
        // The code is typed and confirmed again, so the deletion starts from a function looked up
        // after the change.
        f.type("txtFunção", "77");
        f.enter("txtFunção");
        f.click("cmdExcluir");
        QCOMPARE(rowsOf(f, "01", "BETO"), QString());
        QCOMPARE(f.grid()->Rows(), 2);
        QVERIFY(!f.enabled("cmdCopia") && !f.enabled("cmdExcluirT"));

        // The write re-runs the user check: an inactive user refuses it.
        f.type("txtMatricula", "CARLA");
        f.type("txtFunção", "77");
        f.enter("txtFunção");
        f.click("cmdIncluir");
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Usuário não possui permissão para acessar o sistema, verifique e corrija"));
        QCOMPARE(rowsOf(f, "01", "CARLA"), QString());
    }

    // "&Excluir Todas" asks first; Yes deletes the user's rows of this company only.
    void deleteAll()
    {
        Fixture f(Rows);
        f.type("txtMatricula", "ANA");
        f.enter("txtMatricula");
        // The answer is set before the click because the question is asked during it.
        f.prompts.answers = {platform::Prompter::Answer::No};
        f.click("cmdExcluirT");
        const auto q = f.prompts.shown.last();
        QCOMPARE(q.kind, QStringLiteral("question"));
        QCOMPARE(q.title, QStringLiteral("ATENÇÃO!!!"));
        QCOMPARE(q.text, QStringLiteral("Todas as permissões da matrícula serão excluídas.\n\rConfirma a exclusão? "));
        QCOMPARE(q.icon, platform::Prompter::Icon::Warning);
        // One comma means two rows: answering No has left both in place.
        QCOMPARE(rowsOf(f, "01", "ANA").count(','), 1);
        QCOMPARE(f.focus(), QStringLiteral("txtMatricula"));
        f.prompts.answers = {platform::Prompter::Answer::Yes};
        f.click("cmdExcluirT");
        QCOMPARE(rowsOf(f, "01", "ANA"), QString());
        // ANA's row in company 02 keeps its original grantor, so neither the deletion nor a
        // rewrite touched it.
        QCOMPARE(rowsOf(f, "02", "ANA"), QStringLiteral("111::ADMIN"));
        QCOMPARE(f.grid()->Rows(), 2);
        QVERIFY(!f.enabled("cmdExcluirT"));
    }

    // A pasted condition in the user field lists nothing and deletes nothing.
    void pastedCondition()
    {
        Fixture f(Rows);
        // Spliced into the SQL text, this value would turn the condition true for other users'
        // rows. As a plain value it is just a user code that matches nothing.
        f.paste("txtMatricula", "' OR 'a'='a");
        QCOMPARE(f.grid()->Rows(), 2);
        QVERIFY(f.grid()->TextMatrix(1, 0).isEmpty());
        QVERIFY(!f.enabled("cmdExcluirT"));
        // ANA does have function 1, so an enabled delete button would show that the condition had
        // matched her row.
        f.type("txtFunção", "1");
        f.enter("txtFunção");
        QVERIFY(!f.enabled("cmdExcluir"));   // no such row for that user
        // Called directly because the button is disabled. The result is the number of rows
        // deleted, and the count below confirms that the three seeded rows remain.
        QCOMPARE(admin::access::deleteAllAuthorisations("01", f.edit("txtMatricula")->text()), 0);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM AUTORIZAMATKQ"), QStringLiteral("3"));
    }

    // The header sort: text columns descending first, the date by its value ascending first.
    void headerSort()
    {
        Fixture f(Rows);
        f.type("txtMatricula", "ANA");
        f.enter("txtMatricula");
        // The titles are row 0 of the grid's own model, so the click goes to the viewport at that
        // cell and not to a separate header widget.
        auto clickTitle = [&f](int col) {
            const QRect r = f.grid()->visualRect(f.grid()->model()->index(0, col));
            QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, r.center());
        };
        clickTitle(0);
        // The codes compare as text, and "111" sorts after "1", so descending order puts it first.
        QCOMPARE(f.column(0), (QStringList{"111", "1"}));
        clickTitle(3);   // the flag has turned: the date descending
        // The direction is shared by the columns. As text, "25/12/2023" would come first in
        // descending order; by date 10/03/2024 is the later one. The click on the codes had left
        // the rows the other way round, so this one has to move them.
        QCOMPARE(f.column(3), (QStringList{"10/03/2024", "25/12/2023"}));
        clickTitle(3);
        QCOMPARE(f.column(3), (QStringList{"25/12/2023", "10/03/2024"}));
    }

    // A lookup that writes the user does not re-read the grid before the user is confirmed; a
    // cancelled one leaves the next typing re-reading it.
    void userLookups()
    {
        Fixture f(Rows);
        QStringList codes;
        QString title;
        // No row is chosen, so this list closes without writing a user. CARLA is inactive and is
        // not offered.
        f.lookup("txtMatricula", Qt::Key_F2, {}, &codes, &title);
        QCOMPARE(title, QStringLiteral("Selecione uma Matrícula"));
        QCOMPARE(codes, (QStringList{pad("ANA", 15), pad("BETO", 15)}));
        // Pasting writes the field once, so there is a single chance to read the grid again. If
        // the cancelled list had left reading switched off, the grid would stay empty.
        f.paste("txtMatricula", "ANA");   // one write
        QCOMPARE(f.column(0), (QStringList{"1", "111"}));   // the cancelled list left nothing behind
        codes.clear();
        f.lookup("txtMatricula", Qt::Key_F3, [](services::LookupDialog *d) { Fixture::chooseRow(d, 1); }, &codes);
        QCOMPARE(codes, QStringList{pad("ANA", 15)});
        // The Enter that confirms the choice arrives through the event loop, so the text is
        // polled.
        QTRY_COMPARE(f.edit("txtMatricula")->text(), pad("ANA", 15));   // confirmed by the Enter
        QCOMPARE(f.focus(), QStringLiteral("txtFunção"));
    }

    // Merge and replace through the copy window; this window waits disabled meanwhile.
    void copy()
    {
        // The seeded text ends without a semicolon, so the extra statement brings its own.
        // Function 999 belongs to BETO alone and tells merging from replacing.
        Fixture f(Rows + QStringLiteral(";INSERT INTO AUTORIZAMATKQ VALUES ('01', 'BETO', '999', 'PROPRIA', '2024/01/01', 'ADMIN')"));
        f.type("txtMatricula", "ANA");
        f.enter("txtMatricula");
        f.click("cmdCopia");
        QVERIFY(!f.w->isEnabled());
        auto *c = qobject_cast<admin::frmTabKQPerCop *>(f.w->copyWindow());
        // A failed cast ends the test here, before the pointer is used.
        QVERIFY(c);
        QCOMPARE(c->windowTitle(), QStringLiteral("Copiar Autorizações"));
        QCOMPARE(c->txtCodigo->text(), pad("ANA", 15));
        QCOMPARE(c->txtNome->text(), QStringLiteral("ANA PAULA"));
        QCOMPARE(c->txtMatriculaFinal->text(), QStringLiteral("ZZZZZZZZZZZZZZZ"));
        QTRY_COMPARE(QApplication::focusWidget(), c->txtMatriculaInicial);

        // A range holding only the source: nothing to copy.
        c->txtMatriculaInicial->setText("ANA");
        c->txtMatriculaFinal->setText("ANA");
        QTest::mouseClick(c->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Não existem usuários com permissão de acesso ao sistema no intervalo informado."));
        // A reversed range.
        c->txtMatriculaInicial->setText("Z");
        c->txtMatriculaFinal->setText("A");
        QTest::mouseClick(c->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Matrícula inicial deverá ser menor ou igual a final. Verifique e corrija."));
        QCOMPARE(QApplication::focusWidget(), c->txtMatriculaFinal);

        // Merge to every active user but the source.
        f.prompts.clear();
        // Clearing has to restore the full range; Z to A would be refused again.
        QTest::mouseClick(c->cmdLimpar, Qt::LeftButton);
        QTest::mouseClick(c->cmdIncluir, Qt::LeftButton);
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(QApplication::focusWidget(), c->cmdFim);
        // The two copied rows keep ANA's observation but name TESTE as grantor. BETO's own 999
        // stays as it was, still granted by ADMIN.
        QCOMPARE(rowsOf(f, "01", "BETO"), QStringLiteral("1:GRUPO:TESTE,111::TESTE,999:PROPRIA:ADMIN"));
        QCOMPARE(rowsOf(f, "01", "CARLA"), QString());   // inactive

        // Replace: BETO ends with the source's functions only.
        c->txtMatriculaInicial->setText("BETO");
        c->txtMatriculaFinal->setText("BETO");
        c->chkSubstituir->setChecked(true);
        QTest::mouseClick(c->cmdIncluir, Qt::LeftButton);
        QCOMPARE(rowsOf(f, "01", "BETO"), QStringLiteral("1:GRUPO:TESTE,111::TESTE"));

        QTest::mouseClick(c->cmdFim, Qt::LeftButton);
        // Closing the copy window gives this one back through the event loop, hence the wait.
        QTRY_VERIFY(f.w->isEnabled());
    }
};

QTEST_MAIN(TstAuthorisations)
#include "tst_authorisations.moc"
