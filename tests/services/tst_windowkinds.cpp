// kq-test: odbc
// What every window of a kind does the same way, one table per behaviour: each row a window,
// opened from its menu item as the frame opens it and driven by keys and clicks.
#include "platform/FlexGrid.h"
#include "services/DateBox.h"
#include "services/QueryWindow.h"
#include "services/WindowDescription.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using kqtest::pad;

namespace {

// Users ANA and BETO active, CARLA inactive; companies 01 and 02; values as a server holds them.
const QString Users = QStringLiteral(
    "INSERT INTO VIEWEMPUNIDS (EMPRESA, NOME, NOMEABREV) VALUES ('01', 'EMPRESA DE TESTE LTDA', 'EMP TESTE');"
    "INSERT INTO VIEWEMPUNIDS (EMPRESA, NOME, NOMEABREV) VALUES ('02', 'OUTRA EMPRESA', 'OUTRA');"
    "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('ANA            ', '%1', 'S');"
    "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('BETO           ', '%2', 'S');"
    "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('CARLA          ', '%3', 'N')")
    .arg(pad(QStringLiteral("ANA PAULA"), 80), pad(QStringLiteral("BETO SILVA"), 80), pad(QStringLiteral("CARLA MENDES"), 80));

const QString Functions = QStringLiteral(
    "INSERT INTO ZUVKQMENUSEL VALUES ('1       ', '1-. &Tabelas', 'mnuTabKQ', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('11      ', '1.1-. &Utilitários', 'mnuTabKQUtl', 'KQ');"
    "INSERT INTO ZUVKQMENUSEL VALUES ('111     ', '1.1.1-. Funções', 'mnuTabKQFun', 'KQ')");

const QString Statuses = QStringLiteral(
    "INSERT INTO STATUSKQINV VALUES ('AB', 'Aberto                        ', 'S');"
    "INSERT INTO STATUSKQINV VALUES ('CO', 'Contando                      ', 'S');"
    "INSERT INTO STATUSKQINV VALUES ('EN', 'Encerrado                     ', 'N')");

const QString Authorisations = QStringLiteral(
    "INSERT INTO AUTORIZAMATKQ VALUES ('01', 'ANA            ', '1', ' ', '2024/05/06', 'ADMIN');"
    "INSERT INTO AUTORIZAMATKQ VALUES ('01', 'BETO           ', '1', ' ', '2024/05/06', 'ADMIN')");

const QString Connections = QStringLiteral(
    "INSERT INTO INFOCONEX VALUES ('ANA', 'ZUV/AD', '10.0.0.1', '2024/05/06 08:00:00');"
    "INSERT INTO INFOCONEX VALUES ('BETO', 'ZUV/KQ', '10.0.0.3', '2024/05/05 17:45:00')");

const QString CostParameters = QStringLiteral(
    "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3) "
    "VALUES ('01', 'UNID01  ', 'REAL ', 'DOLAR', 'UFIR ')");

const QString NoCostParameters = QStringLiteral("Informações insuficientes para consulta. Verifique parâmetros de Custos");
const QString NothingFound = QStringLiteral("Não existe informação para os parâmetros informados.");

// A window of the program opened from its menu item over a database with `seed`.
struct Window : kqtest::WindowDriver<QWidget>
{
    explicit Window(const QString &menuItem, const QString &seed = {})
    {
        db.addClockRow();
        if (!seed.isEmpty())
            db.exec(seed);
        const services::WindowDescription *d = services::windows::byMenuItem(menuItem);
        QVERIFY2(d && d->create, qPrintable(menuItem));
        w.reset(d->create());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        frame.child = w.get();
    }

    quint64 statements() const { return services::session().db().statementCount(); }
    bool enabled(const QString &name) { return widget(name)->isEnabled(); }

    // What a control shows: a box's text (a date box's digits), a list's current entry, a
    // label's text; a check or option box "[x]" or "[ ]".
    QString shows(const QString &name)
    {
        QWidget *c = widget(name);
        if (auto *d = qobject_cast<services::DateBox *>(c))
            return d->digits();
        if (auto *e = qobject_cast<QLineEdit *>(c))
            return e->text();
        if (auto *b = qobject_cast<QComboBox *>(c))
            return b->currentText();
        if (auto *l = qobject_cast<QLabel *>(c))
            return l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(c))
            return b->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
        return QStringLiteral("<no control %1>").arg(name);
    }

    // Each "name=text" of `expected` holds.
    void verifyShown(const QStringList &expected)
    {
        for (const QString &e : expected) {
            const QString name = e.section(QLatin1Char('='), 0, 0);
            QCOMPARE(shows(name), e.section(QLatin1Char('='), 1));
        }
    }

    void paste(const QString &name, const QString &text)
    {
        auto *e = qobject_cast<QLineEdit *>(widget(name));
        QVERIFY2(e, qPrintable(name));
        kqtest::pasteInto(e, text);
    }

    void doubleClickGridRow(int row)
    {
        auto *g = w->findChild<platform::FlexGrid *>(QStringLiteral("grdconsulta"));
        QVERIFY(g);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
    }
};

} // namespace

class TstWindowKinds : public QObject
{
    Q_OBJECT

private slots:
    // Every menu item with a window builds that window: its object name is the name its
    // description gives, and its class that name (or the name's start, for a class behind two items).
    void menuItemBuildsItsWindow_data()
    {
        QTest::addColumn<QString>("menuItem");
        for (const services::WindowDescription &d : services::windows::all())
            if (d.create)
                QTest::newRow(qPrintable(d.menuItem)) << d.menuItem;
    }
    void menuItemBuildsItsWindow()
    {
        QFETCH(QString, menuItem);
        Window f(menuItem, CostParameters);
        const QString name = services::windows::byMenuItem(menuItem)->name;
        QCOMPARE(f.w->objectName(), name);
        const QString className = QString::fromLatin1(f.w->metaObject()->className()).section(QStringLiteral("::"), -1);
        QVERIFY2(name.startsWith(className), qPrintable(className));   // frmTabKQImp is frmTabKQImpEmail too
    }

    // A key or scoping field left blank (or otherwise refused) on Enter: the window's message as a
    // warning, the focus kept in the field. `before` is typed and entered first ("field=text").
    void keyFieldRefused_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("functions: blank code")
            << "mnuTabKQFun" << Functions << QStringList{} << "txtCódigo" << " "
            << "Código de Função do Sistema inválido, verifique e corrija ";
        QTest::newRow("functions: blank code after a found one")
            << "mnuTabKQFun" << Functions << QStringList{"txtCódigo=111"} << "txtCódigo" << "  "
            << "Código de Função do Sistema inválido, verifique e corrija ";
        QTest::newRow("inventory statuses: blank code")
            << "mnuTabKQStInv" << Statuses << QStringList{"txtCódigo=EN"} << "txtCódigo" << "  "
            << "Código de status inválido, verifique e corrija.";
        QTest::newRow("authorisations: blank user")
            << "mnuTabKQPer" << Users + ';' + Functions + ';' + Authorisations << QStringList{} << "txtMatricula" << ""
            << "Matrícula inválida, não pode estar em branco";
        QTest::newRow("company permissions: blank company")
            << "mnuTabKQPerEmp" << Users << QStringList{"txtMatricula=ana"} << "txtCódigoEmpresa" << ""
            << "Código de Empresa inválido. Corrija e tente novamente.";
    }
    void keyFieldRefused()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, seed);
        QFETCH(QStringList, before);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Window f(menuItem, seed);
        for (const QString &b : before) {
            f.type(b.section(QLatin1Char('='), 0, 0), b.section(QLatin1Char('='), 1));
            f.enter(b.section(QLatin1Char('='), 0, 0));
        }
        QVERIFY(f.prompts.messages().isEmpty());
        f.type(field, typed);
        f.enter(field);
        QCOMPARE(f.prompts.messages(), QStringList{message});
        QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(f.focus(), field);
    }

    // "A&nterior" and "&Próximo" of a maintenance window: past the highest key the lowest, before
    // the lowest the highest; an empty table gives the blank or highest possible key; the row
    // shown never enables the edit buttons and the focus stays on the key. `steps` are clicks
    // ("cmdPróximo", or "@r" a double click on grid row r), each followed by what it shows:
    // "click|name=text|name=text".
    void maintenanceNavigation_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<int>("gridRows");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("functions: wraps")
            << "mnuTabKQFun" << Functions << 4 << ""
            << QStringList{"cmdAnterior|txtCódigo=" + pad("111", 8), "cmdPróximo|txtCódigo=" + pad("1", 8),
                           "cmdAnterior|txtCódigo=" + pad("111", 8) + "|txtNome=mnuTabKQFun"};
        QTest::newRow("functions: empty table")
            << "mnuTabKQFun" << "" << 2 << ""
            << QStringList{"@1|txtCódigo=", "cmdAnterior|txtCódigo=ZZZZZZZZ", "cmdPróximo|txtCódigo=" + QString(8, ' ')};
        QTest::newRow("inventory statuses: wraps")
            << "mnuTabKQStInv" << Statuses << 4 << "EN"
            << QStringList{"cmdPróximo|txtCódigo=AB", "cmdAnterior|txtCódigo=EN|chkInativo=[x]",
                           "cmdAnterior|txtCódigo=CO|txtDescrição=Contando|chkInativo=[ ]"};
        QTest::newRow("inventory statuses: empty table")
            << "mnuTabKQStInv" << "" << 2 << "" << QStringList{"cmdPróximo|txtCódigo=  "};
    }
    void maintenanceNavigation()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, seed);
        QFETCH(int, gridRows);
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        Window f(menuItem, seed);
        QCOMPARE(f.w->findChild<platform::FlexGrid *>(QStringLiteral("grdconsulta"))->Rows(), gridRows);
        f.type(QStringLiteral("txtCódigo"), start);
        for (const QString &step : steps) {
            const QString click = step.section(QLatin1Char('|'), 0, 0);
            if (click.startsWith(QLatin1Char('@')))
                f.doubleClickGridRow(click.mid(1).toInt());
            else
                f.click(click);
            f.verifyShown(step.section(QLatin1Char('|'), 1).split(QLatin1Char('|'), Qt::SkipEmptyParts));
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(f.prompts.messages().isEmpty());
        for (const char *b : {"cmdIncluir", "cmdAlterar", "cmdExcluir"})
            QVERIFY2(!f.enabled(QString::fromLatin1(b)), b);
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
    }

    // A window of the cost kind without cost parameters says so once at opening, keeps its plain
    // title and leaves its currency boxes without captions; `shown` is what it shows then
    // ("name=text"); a query after it gives `queryMessage` with the focus on `queryFocus`.
    void costWindowWithoutParameters_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("queryMessage");
        QTest::addColumn<QString>("queryFocus");
        QTest::newRow("stock card") << "mnuConKQAfc" << "Ficha de Estoque Valorizado" << QStringList{"chkMoeda(0)=[x]"}
                                    << "" << "";
        QTest::newRow("stock movement") << "mnuConKQAmv" << "Movimentação de Estoque" << QStringList{}
                                        << "Resumo deverá ser selecionado" << "txtResumo";
        QTest::newRow("production order costs")
            << "mnuConKQOpa" << "Custos da Ordem de Produção" << QStringList{"txtResumo=", "lblOrdenacaoD=Resumo por:"}
            << "Resumo deverá ser selecionado" << "txtResumo";
        QTest::newRow("financial register") << "mnuConKQCtr" << "Registro de Estoque Financeiro" << QStringList{"txtInicial="}
                                            << "" << "";
    }
    void costWindowWithoutParameters()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, title);
        QFETCH(QStringList, shown);
        QFETCH(QString, queryMessage);
        QFETCH(QString, queryFocus);
        Window f(menuItem);
        QCOMPARE(f.prompts.messages(), QStringList{NoCostParameters});
        QCOMPARE(f.w->windowTitle(), title);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.w->findChild<QAbstractButton *>(QStringLiteral("chkMoeda(%1)").arg(i))->text(), QString());
        f.verifyShown(shown);
        if (queryMessage.isEmpty() || QTest::currentTestFailed())
            return;
        f.prompts.clear();
        f.consultar();
        QCOMPARE(f.prompts.messages(), QStringList{queryMessage});
        QCOMPARE(f.focus(), queryFocus);
    }

    // A query of the cost kind with no currency ticked: the warning, the focus on the window and
    // nothing run.
    void costWindowNeedsACurrency_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("window");
        QTest::newRow("stock card") << "mnuConKQAfc" << "frmConKQAfc";
        QTest::newRow("stock movement") << "mnuConKQAmv" << "frmConKQAmv";
        QTest::newRow("production order costs") << "mnuConKQOpa" << "frmConKQOpa";
        QTest::newRow("financial register") << "mnuConKQCtr" << "frmConKQCtr";
    }
    void costWindowNeedsACurrency()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, window);
        Window f(menuItem, CostParameters);
        f.w->findChild<QAbstractButton *>(QStringLiteral("chkMoeda(0)"))->setChecked(false);
        const quint64 before = f.statements();
        f.consultar();
        QCOMPARE(f.prompts.messages(), QStringList{QStringLiteral("Pelo menos uma moeda deverá ser selecionada. Verifique e corrija")});
        QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(f.focus(), window);
        QCOMPARE(f.statements(), before);
        QVERIFY(f.enabled(QStringLiteral("cmdLimpar")) && f.enabled(QStringLiteral("cmdFim")));
        QVERIFY(!f.enabled(QStringLiteral("cmdImprimir")));
    }

    // A query whose parameters match nothing warns and puts the focus on `focus`; a pasted
    // condition is a value like any other. `pasted` goes into the boxes first ("field=text").
    void queryFindsNothing_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QStringList>("pasted");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("shown");
        const QString condition = QStringLiteral("' OR 'a'='a");
        QTest::newRow("authorisation query: a pasted condition")
            << "mnuTabKQConPer" << Users + ';' + Functions + ';' + Authorisations
            << QStringList{"txtMatriculaInicial=" + condition, "txtMatriculaFinal=" + condition} << "txtEmpresaInicial"
            << QStringList{};
        QTest::newRow("function finder: a pasted condition")
            << "mnuGridConFun" << Functions << QStringList{"txtFuncaoInicial=" + condition} << "txtFuncaoInicial"
            << QStringList{};
        QTest::newRow("connections: nothing in the ranges")
            << "mnuConTabCon" << Users + ';' + Connections << QStringList{"txtMatriculaInicial=X", "txtMatriculaFinal=Y"}
            << "txtMatriculaInicial" << QStringList{"lblTotalConexao="};
        QTest::newRow("connections: a pasted condition")
            << "mnuConTabCon" << Users + ';' + Connections
            << QStringList{"txtMatriculaInicial=" + condition, "txtMatriculaFinal=" + condition} << "txtMatriculaInicial"
            << QStringList{"lblTotalConexao="};
    }
    void queryFindsNothing()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, seed);
        QFETCH(QStringList, pasted);
        QFETCH(QString, focus);
        QFETCH(QStringList, shown);
        Window f(menuItem, seed);
        for (const QString &p : pasted)
            f.paste(p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1));
        f.consultar();
        QCOMPARE(f.prompts.messages(), QStringList{NothingFound});
        QCOMPARE(f.focus(), focus);
        QVERIFY(!f.w->findChild<platform::FlexGrid *>(QStringLiteral("grdconsulta"))->isVisible());
        f.verifyShown(shown);
    }

    // "&Gera Arq." of a query window before any query: nothing to write.
    void exportBeforeAnyQuery_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("stock card") << "mnuConKQAfc";
        QTest::newRow("production order costs") << "mnuConKQOpa";
        QTest::newRow("financial register") << "mnuConKQCtr";
        QTest::newRow("acquisition-cost variation") << "mnuConKQCaq";
        QTest::newRow("count reconciliation") << "mnuMovKQIvC";
    }
    void exportBeforeAnyQuery()
    {
        QFETCH(QString, menuItem);
        Window f(menuItem, CostParameters);
        auto *query = qobject_cast<services::QueryWindow *>(f.w.get());
        QVERIFY(query);
        QVERIFY(f.prompts.messages().isEmpty());
        query->exportGrid();
        QCOMPARE(f.prompts.messages(), QStringList{QStringLiteral("Dados insuficientes para gerar arquivo")});
    }
};

QTEST_MAIN(TstWindowKinds)
#include "tst_windowkinds.moc"
