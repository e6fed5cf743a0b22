// kq-test: odbc
#include "AdminFixture.h"

#include "admin/frmTabKQStInv.h"

#include <QCheckBox>

using Fixture = kqtest::AdminFixture<admin::frmTabKQStInv>;

namespace {

// Kept in one place because the delete test compares it twice, the second time to show that no
// other message followed.
const QString InUse = QStringLiteral("Status não pode ser excluído, há registros associados a ele.");
// Descriptions are padded to the column's 30 characters. EN is the one inactive status, and the
// inserts are positional, so they depend on the column order code, description, state.
const QString Statuses = QStringLiteral("INSERT INTO STATUSKQINV VALUES ('AB', 'Aberto                        ', 'S');"
                                        "INSERT INTO STATUSKQINV VALUES ('CO', 'Contando                      ', 'S');"
                                        "INSERT INTO STATUSKQINV VALUES ('EN', 'Encerrado                     ', 'N')");

// Adds the status window's own shortcuts to the shared fixture. The three rows are handed to the
// base constructor, so they are in the table when the grid is first checked.
struct Status : Fixture
{
    Status() : Fixture(Statuses) {}
    QCheckBox *inactive() { return find<QCheckBox>(QStringLiteral("chkInativo")); }
    // Typing alone does not confirm a code; the Enter that follows runs the check that loads the
    // row and enables the buttons.
    void code(const QString &c)
    {
        type(QStringLiteral("txtCódigo"), c);
        enter(QStringLiteral("txtCódigo"));
    }
    QString stored(const QString &code)
    {
        auto rs = db.db().openRecordset({
            QStringLiteral("SELECT Codigo, Descricao, ATIVO FROM STATUSKQINV WHERE Codigo = ?"), {code}});
        return rs.eof() ? QStringLiteral("<none>")
                        : QLatin1Char('[') + rs.text(0) + QStringLiteral("|") + rs.text(1) + QStringLiteral("|")
                + rs.text(2) + QLatin1Char(']');
    }
    QStringList gridRow(int r)
    {
        return {grid()->TextMatrix(r, 0), grid()->TextMatrix(r, 1), grid()->TextMatrix(r, 2)};
    }
};

} // namespace

class TstInventoryStatus : public QObject
{
    Q_OBJECT

private slots:
    void openingGridAndCodeCheck()
    {
        Status f;
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Status de Inventário - TESTE (")));
        QCOMPARE(f.w->property("HelpContextID").toInt(), 14);
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        QCOMPARE(f.w->hintLine()->text(), QStringLiteral("Sigla do Status. F2 - Consulta Status"));
        // The heading plus the three stored statuses.
        QCOMPARE(f.w->grid()->Rows(), 4);
        QCOMPARE(f.gridRow(0), QStringList({QStringLiteral("Status"), QStringLiteral("Descrição"), QStringLiteral("Ativo")}));
        QCOMPARE(f.gridRow(3), QStringList({QStringLiteral("EN"), QStringLiteral("Encerrado"), QStringLiteral("N")}));
        QVERIFY(f.w->grid()->ColWidth(0) + f.w->grid()->ColWidth(1) + f.w->grid()->ColWidth(2) >= 7885);

        // An existing code shows its row, the inactive box checked unless 'S'.
        f.code(QStringLiteral("EN"));
        QCOMPARE(f.edit("txtDescrição")->text(), QStringLiteral("Encerrado"));
        // The box has the opposite sense of the column: ATIVO 'N' checks it, 'S' leaves it clear.
        QVERIFY(f.inactive()->isChecked());
        QVERIFY(!f.button("cmdIncluir")->isEnabled() && f.button("cmdAlterar")->isEnabled());
        QCOMPARE(f.focus(), QStringLiteral("txtDescrição"));
        f.enter("txtDescrição");
        QCOMPARE(f.focus(), QStringLiteral("chkInativo"));
        QTest::keyClick(f.inactive(), Qt::Key_Return);   // Enter does not change the box
        QVERIFY(f.inactive()->isChecked());
        // For an existing code "&Incluir" is disabled, so the focus lands on "&Alterar".
        QCOMPARE(f.focus(), QStringLiteral("cmdAlterar"));
    }

    void includeAlterAndTheWarnings()
    {
        Status f;
        // A one-character code is stored padded; a blank description as 30 blanks.
        f.code(QStringLiteral("X"));
        QVERIFY(f.button("cmdIncluir")->isEnabled());
        // A mouse click both checks the box, which makes the stored state 'N', and moves the
        // focus, whereas Enter only moves it.
        QTest::mouseClick(f.inactive(), Qt::LeftButton);
        QCOMPARE(f.focus(), QStringLiteral("cmdIncluir"));   // the user's change moves on
        f.click("cmdIncluir");
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(f.stored(QStringLiteral("X ")), QStringLiteral("[X |") + QString(30, QLatin1Char(' ')) + QStringLiteral("|N]"));
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        QCOMPARE(f.w->grid()->Rows(), 5);   // the grid re-read

        // "&Alterar" rewrites description and state.
        f.code(QStringLiteral("CO"));
        f.type("txtDescrição", QStringLiteral("Em contagem"));
        // CO was loaded as active with the box clear, so this one click turns its state into 'N'.
        QTest::mouseClick(f.inactive(), Qt::LeftButton);
        f.click("cmdAlterar");
        QCOMPARE(f.stored(QStringLiteral("CO")), QStringLiteral("[CO|Em contagem                   |N]"));

        // Another user deleted the status meanwhile: "&Alterar" says that nothing changed.
        f.code(QStringLiteral("AB"));
        // The row must vanish after the code check: by then "&Alterar" is enabled, and the update
        // itself has to notice that it met no row.
        f.db.exec(QStringLiteral("DELETE FROM STATUSKQINV WHERE CODIGO = 'AB'"));
        f.click("cmdAlterar");
        QCOMPARE(f.prompts.lastMessage(),
                 QStringLiteral("Status não encontrado, pode ter sido excluído por outro usuário. Nada foi alterado."));
        QCOMPARE(f.stored(QStringLiteral("AB")), QStringLiteral("<none>"));

        // Another user included the code first: a warning, the window stays open.
        f.code(QStringLiteral("NV"));
        // NV was free when its code was checked, so "&Incluir" is enabled and the clash appears
        // only at the insert.
        f.db.db().execute({QStringLiteral("INSERT INTO STATUSKQINV VALUES ('NV', ?, 'S')"),
                          {kqtest::pad(QStringLiteral("Do outro"), 30)}});   // as a server holds it
        f.click("cmdIncluir");
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Status já incluído por outro usuário. Verifique e corrija."));
        QCOMPARE(f.frame.closeCount, 0);
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.stored(QStringLiteral("NV")), "[NV|" + kqtest::pad(QStringLiteral("Do outro"), 30) + "|S]");   // the other user's row stays
    }

    void deleteChecksEveryCompany()
    {
        Status f;
        // The one reference to CO is filed under company '99', so a search limited to the user's
        // company would miss it and let the delete through. AB has no reference at all.
        f.db.exec(QStringLiteral("INSERT INTO INFOKQINVE (EMPRESA, UNIDADE, INVENTARIO, STATUS) "
                                 "VALUES ('99', 'OUTRA   ', '0000000001', 'CO')"));
        f.code(QStringLiteral("CO"));
        f.click("cmdExcluir");
        QCOMPARE(f.prompts.lastMessage(), InUse);
        QVERIFY(f.stored(QStringLiteral("CO")) != QStringLiteral("<none>"));
        f.code(QStringLiteral("AB"));
        f.click("cmdExcluir");
        QCOMPARE(f.stored(QStringLiteral("AB")), QStringLiteral("<none>"));
        // Still a single message, so deleting AB neither asked for confirmation nor reported
        // anything.
        QCOMPARE(f.prompts.messages(), QStringList({InUse}));
    }
};

QTEST_MAIN(TstInventoryStatus)
#include "tst_inventorystatus.moc"
