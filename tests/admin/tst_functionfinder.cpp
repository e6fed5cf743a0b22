// kq-test: odbc
#include "AdminFixture.h"

#include "admin/frmGridConFun.h"
#include "platform/RecordingPrintSurface.h"
#include "services/ReportPage.h"
#include "services/Session.h"

#include <QCheckBox>

using Fixture = kqtest::AdminFixture<admin::frmGridConFun>;

namespace {
// Code length gives the depth: 1 holds 11, which holds 111; 3 holds 33, which holds 331. Entry 9
// stands alone under another module. Stored texts keep their "&". The tests address grid rows by
// this order, so a new row shifts their numbers.
const QString Catalogue = QStringLiteral(
    "INSERT INTO ZUVKQMENUSEL VALUES ('1       ', '1-. &Tabelas', 'mnuTabKQ', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('11      ', '1.1-. &Utilitários', 'mnuTabKQUtl', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('111     ', '1.1.1-. Funções', 'mnuTabKQFun', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('3       ', '3-. &Consultas', 'mnuConKq', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('33      ', '3.3-. &Inventário', 'mnuConInv', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('331     ', '3.3.1-. Compara Contagens no Inventário', 'mnuConKQIvC', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('9       ', '9-. &Outro', 'mnuOutroModulo', 'ZUV/AD')");
}

// The function finder: the tree, restricted variants, double clicks and the report.
class TstFunctionFinder : public QObject
{
    Q_OBJECT

private slots:
    void tree()
    {
        Fixture f(Catalogue);
        QVERIFY(f.w->chkTodos->isChecked());
        QVERIFY(!f.button("cmdGeraArq") || !f.button("cmdGeraArq")->isVisible());
        f.click("cmdConsultar");
        // The number of dashes equals the length of the code, so 331 gets three, and the "&" of
        // the stored text is gone.
        QCOMPARE(f.column(0), (QStringList{"-1-. Tabelas", "--1.1-. Utilitários", "---1.1.1-. Funções", "-3-. Consultas",
                                           "--3.3-. Inventário", "---3.3.1-. Compara Contagens no Inventário", "-9-. Outro"}));
        QVERIFY(f.underlined(1, 0) && f.underlined(2, 0) && !f.underlined(3, 0));
        QCOMPARE(f.grid()->ColWidth(0), 5750);
        // The third column has no width but still holds the bare code, which the later checks read
        // because it is easier to compare than the text.
        QCOMPARE(f.grid()->ColWidth(2), 0);

        // A word, with and without the menus; the check box re-runs the query at once.
        f.w->setText("txtFuncaoInicial", "Contagens");
        f.click("cmdConsultar");
        // Only 331 contains the word; 3 and 33 come along as its menus because the box is checked.
        QCOMPARE(f.column(2), (QStringList{"3", "33", "331"}));
        f.w->chkTodos->click();
        QCOMPARE(f.column(2), QStringList{"331"});
        // The typed text may carry its own "%". "3.3-" fits menu 33 but not 331, whose text starts
        // with "3.3.1-", and menu 3 is not added above a match that is itself a menu.
        f.w->setText("txtFuncaoInicial", "3.3-%");
        f.w->chkTodos->click();
        QCOMPARE(f.column(2), QStringList{"33"});   // a menu matching by itself

        // "&Limpar" checks the box again without running anything.
        f.w->chkTodos->setChecked(false);
        f.click("cmdLimpar");
        QVERIFY(f.w->chkTodos->isChecked());
        // A hidden grid shows that no query ran when the box was checked again.
        QVERIFY(!f.grid()->isVisible());
    }

    // A restricted user sees the authorised entries only, a menu only with an authorised child.
    void restricted_data()
    {
        QTest::addColumn<QStringList>("authorised");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("one function") << QStringList{"111"} << QStringList{"111"};
        QTest::newRow("function and its menus") << QStringList{"1", "11", "111"} << QStringList{"1", "11", "111"};
        // Without a word, authorised menus are listed even with no authorised function below them:
        // 331 is missing here, yet 3 and 33 appear. The order is that of text, so "111" precedes
        // "3".
        QTest::newRow("menus without children") << QStringList{"3", "33", "111"} << QStringList{"111", "3", "33"};
    }

    void restricted()
    {
        QFETCH(QStringList, authorised);
        Fixture f(Catalogue);
        // The rows go in after the window has opened, so the restriction has to be read when the
        // query runs. The tree test adds no such rows and sees the whole catalogue.
        for (const QString &code : authorised)
            f.db.db().execute({QStringLiteral("INSERT INTO AUTORIZAMATKQ VALUES ('01', ?, ?, ' ', NULL, NULL)"),
                              {kqtest::pad("TESTE", 15), kqtest::pad(code, 8)}});
        f.click("cmdConsultar");
        QTEST(f.column(2), "codes");
        // With a word only a matching authorised function brings its authorised menus.
        f.w->setText("txtFuncaoInicial", "Funções");
        f.click("cmdConsultar");
        // In the third data row menus 3 and 33 drop out, since neither matches the word nor leads
        // to 111.
        QCOMPARE(f.column(2), authorised.contains("11") ? (QStringList{"1", "11", "111"}) : QStringList{"111"});
    }

    void doubleClicks()
    {
        Fixture f(Catalogue);
        // The keys are in upper case although the catalogue spells the name "mnuTabKQ"; the pop-up
        // at the end reports the catalogue's spelling.
        f.frame.menuControls.insert("MNUTABKQ", {true, true});
        f.frame.menuControls.insert("MNUTABKQUTL", {false, false});
        f.click("cmdConsultar");
        f.doubleClickRow(3);   // a function
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Selecione uma opção de menu (opção sublinhada)"));
        f.doubleClickRow(2);   // a menu hidden for the user
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Não tem permissão para a opção selecionada"));
        f.doubleClickRow(7);   // a menu of another module
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Opção selecionada pertence ao módulo: ZUV/AD"));
        // The count is taken before the permitted menu is opened, to prove that opening it adds no
        // message.
        const int shown = f.prompts.messages().size();
        f.doubleClickRow(1);
        QCOMPARE(f.frame.poppedUp, QStringList{"mnuTabKQ"});
        QCOMPARE(f.prompts.messages().size(), shown);
    }

    // The report, line by line.
    void report()
    {
        Fixture f(Catalogue);
        platform::RecordingPrintSurface printer;
        f.w->setText("txtFuncaoInicial", "Contagens");
        f.printQuery(printer);
        QCOMPARE(printer.documentsEnded(), 1);
        const QString company = services::session().CurrentCompanyName;
        QCOMPARE(printer.line(0, 1).left(5 + company.size()), QStringLiteral("KQ - ") + company);
        QCOMPARE(printer.textAt(0, 2, 1, 59), QStringLiteral("RELAÇÃO DE FUNÇÕES MOSTRANDO MENUS INDEPENDENTE DA PESQUISA"));
        QCOMPARE(printer.line(0, 4), QStringLiteral("DESCRIÇÃO DA FUNÇÃO: Contagens"));
        // The module starts after 101 characters on each line: 9 of heading plus 92 blanks here,
        // 16 plus 85 for menu 3, and 44 plus 57 for function 331. The star marks the menus.
        QCOMPARE(printer.line(0, 6), QStringLiteral("DESCRIÇÃO") + QString(92, ' ') + QStringLiteral("MÓDULO"));
        QCOMPARE(printer.line(0, 7), QStringLiteral("* -3-. Consultas") + QString(85, ' ') + QStringLiteral("KQ"));
        QCOMPARE(printer.line(0, 8), QStringLiteral("* --3.3-. Inventário") + QString(81, ' ') + QStringLiteral("KQ"));
        QCOMPARE(printer.line(0, 9), QStringLiteral("  ---3.3.1-. Compara Contagens no Inventário") + QString(57, ' ') + QStringLiteral("KQ"));
        QCOMPARE(printer.line(0, 10), QString());
    }
};

// The class with Q_OBJECT lives in this source file, so the moc output has to be included after
// it; without that the meta-object is undefined at link time.
QTEST_MAIN(TstFunctionFinder)
#include "tst_functionfinder.moc"
