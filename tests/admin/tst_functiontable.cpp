// kq-test: odbc
#include "AdminFixture.h"

#include "admin/frmTabKQFun.h"

using kqtest::pad;
using Fixture = kqtest::AdminFixture<admin::frmTabKQFun>;

namespace {
const QString Rows = QStringLiteral(
    "INSERT INTO ZUVKQMENUSEL VALUES ('1       ', '1-. &Tabelas', 'mnuTabKQ', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('11      ', '1.1-. &Utilitários', 'mnuTabKQUtl', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('111     ', '1.1.1-. Funções', 'mnuTabKQFun', 'KQ');"
    "INSERT INTO AUTORIZAMATKQ (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO) VALUES ('02', 'BETO', '11', ' ')");
}

// The function table window: checks, writes, reference check and grid.
class TstFunctionTable : public QObject
{
    Q_OBJECT

private slots:
    void opening()
    {
        Fixture f(Rows);
        QCOMPARE(f.w->objectName(), QStringLiteral("frmTabKQFun"));
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Códigos de Funções do Sistema - TESTE (")));
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        QVERIFY(!f.enabled("cmdIncluir") && !f.enabled("cmdAlterar") && !f.enabled("cmdExcluir"));
        QVERIFY(f.enabled("cmdAnterior") && f.enabled("cmdPróximo"));
        QCOMPARE(f.column(0), (QStringList{"1", "11", "111"}));
        // A group is shown underlined and without its "&".
        QCOMPARE(f.column(1), (QStringList{"1-. Tabelas", "1.1-. Utilitários", "1.1.1-. Funções"}));
        QVERIFY(f.underlined(1, 1) && f.underlined(2, 1) && !f.underlined(3, 1));
        QVERIFY(f.find<QLabel>(QStringLiteral("lblNota"))->text().contains(
            QStringLiteral("\"Incluir/Atualizar Funções\" na opção do menu \"? - Sobre\".  Deverá")));
    }

    // A one-character code names the same function with or without its blanks; Enter on a
    // group shows its description with the "&"; a blank description refuses.
    void checksAndWrites()
    {
        Fixture f(Rows);
        f.type("txtCódigo", "1");
        f.enter("txtCódigo");
        QCOMPARE(f.edit("txtCódigo")->text(), pad("1", 8));
        QCOMPARE(f.edit("txtDescrição")->text(), QStringLiteral("1-. &Tabelas"));
        QVERIFY(!f.enabled("cmdIncluir") && f.enabled("cmdAlterar") && f.enabled("cmdExcluir"));
        QCOMPARE(f.focus(), QStringLiteral("txtDescrição"));

        // A new code over the function on screen keeps its texts: "&Incluir" stores a copy.
        f.type("txtCódigo", "9");
        f.enter("txtCódigo");
        QVERIFY(f.enabled("cmdIncluir") && !f.enabled("cmdAlterar"));
        QCOMPARE(f.edit("txtNome")->text(), QStringLiteral("mnuTabKQ"));
        f.type("txtModulo", "");
        f.click("cmdIncluir");
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(f.db.rows("SELECT FUNCAO, DESCRICAO, MODULO FROM ZUVKQMENUSEL WHERE FUNCAO = '9'"),
                 QStringList{pad("9", 8) + '|' + pad("1-. &Tabelas", 80) + '|' + QString(80, ' ')});
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        QVERIFY(f.column(0).contains("9"));

        // Blank description: refused with the focus on the code.
        f.enter("txtCódigo");
        f.type("txtDescrição", "   ");
        f.click("cmdAlterar");
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Descrição inválida, não pode estar em branco"));
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));

        // "&Alterar" of a code deleted meanwhile warns instead of reporting success.
        f.type("txtCódigo", "9");
        f.enter("txtCódigo");
        f.db.exec(QStringLiteral("DELETE FROM ZUVKQMENUSEL WHERE FUNCAO = '9'"));
        f.prompts.clear();
        f.click("cmdAlterar");
        QCOMPARE(f.prompts.messages().size(), 1);
        QVERIFY(f.prompts.lastMessage().startsWith(QStringLiteral("Registro não encontrado")));
    }

    // A code named by an authorisation of any company is not deleted; another is, even when the
    // menu has it.
    void deletion()
    {
        Fixture f(Rows);
        f.type("txtCódigo", "11");
        f.enter("txtCódigo");
        f.click("cmdExcluir");
        QCOMPARE(f.prompts.lastMessage(),
                 QStringLiteral("Código de Função do Sistema não pode ser excluído, há registros associados a ele"));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM ZUVKQMENUSEL"), QStringLiteral("3"));
        f.type("txtCódigo", "111");
        f.enter("txtCódigo");
        f.prompts.clear();
        f.click("cmdExcluir");
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM ZUVKQMENUSEL"), QStringLiteral("2"));
        QCOMPARE(f.edit("txtDescrição")->text(), QStringLiteral("1.1.1-. Funções"));   // the fields keep it
        QCOMPARE(f.column(0), (QStringList{"1", "11"}));
    }

    // A double click puts the row into the fields and confirms the code.
    void doubleClick()
    {
        Fixture f(Rows);
        f.doubleClickRow(2);
        QCOMPARE(f.edit("txtCódigo")->text(), pad("11", 8));
        QCOMPARE(f.edit("txtDescrição")->text(), QStringLiteral("1.1-. &Utilitários"));
        QVERIFY(f.enabled("cmdAlterar"));
        QCOMPARE(f.focus(), QStringLiteral("txtDescrição"));
    }
};

QTEST_MAIN(TstFunctionTable)
#include "tst_functiontable.moc"
