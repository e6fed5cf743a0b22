/*
 * Turns the main window's menu and its window table into flat lists of text lines and compares
 * them with lists written out here. The menu is checked twice against the same list: once from the
 * actions of a constructed main window, once from the entries of frame::menuTree(), so the two
 * have to agree with each other as well. The window table has its own list. Each test builds its
 * lines from scratch and hands them to one comparison helper, so the tests share no results and do
 * not depend on each other's order.
 */
#include "frame/ChildWindows.h"
#include "frame/MenuTree.h"
#include "frame/mdiMain.h"
#include "services/ProgramSettings.h"
#include "tests/fixtures/ScriptedPrompter.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

// The whole menu of the main window, as the user meets it: every menu, item and separator in
// its place and order, with its name, caption and function code, and the window table behind
// the items (the window each item opens, its title and company-name flag). The menu is built
// from the windows' own descriptions, so this pins what the registrations together produce.
class TstMenuTree : public QObject
{
    Q_OBJECT

    // One line per entry, indented by its depth: "name|caption|code" for a menu or an item
    // ("+" in front of a menu, "*" in front of an item that opens a window), "-" for a separator.
    static void walk(const QList<QAction *> &actions, int depth, QStringList &out)
    {
        // Two spaces per level: an item at depth 2, such as mnuTabKQFun, starts with four spaces.
        // The indent is part of the compared text, so an entry hung under the wrong menu fails
        // even when its name, caption and code are right.
        const QString indent(depth * 2, QLatin1Char(' '));
        for (QAction *a : actions) {
            // Separators are handled first and skip the rest, because they are written without
            // name, caption or code.
            if (a->isSeparator()) {
                out << indent + QLatin1Char('-');
                continue;
            }
            // The submenu test comes before the checkable test, so an action with a menu gets "+"
            // whatever its checkable state. For a plain action, being checkable is what stands for
            // "opens a window" here; mnuCalculadora is not checkable and gets no mark.
            const QString mark = a->menu() ? QStringLiteral("+") : a->isCheckable() ? QStringLiteral("*") : QString();
            // The code is read from a dynamic property. An action without that property gives an
            // invalid QVariant, which toInt() turns into 0, so a missing code and a code of 0 look
            // the same in the line.
            out << indent + mark + a->objectName() + QLatin1Char('|') + a->text() + QLatin1Char('|')
                       + QString::number(a->property("HelpContextID").toInt());
            if (a->menu()) {
                // The action and its QMenu are separate objects, each with its own object name.
                // When the names differ, an extra line is written; the expected list has no such
                // line, so the mismatch fails the comparison at that place.
                if (a->menu()->objectName() != a->objectName())
                    out << indent + QStringLiteral("!menu named ") + a->menu()->objectName();
                walk(a->menu()->actions(), depth + 1, out);
            }
        }
    }

    static QStringList expectedMenu()
    {
        // Serves both menu tests, so an edit here changes what the built menu bar and the menu
        // tree must produce. Text has to match exactly: the "&" mnemonic markers count, and so
        // does the space before the bar in "Compara Contagens no Inventário ". A menu without
        // items, such as mnuConTax, still holds a separator one level deeper.
        return {
            QStringLiteral("+mnuTabKQ|1-. &Tabelas|1"),
            QStringLiteral("  +mnuTabKQUtl|1.1-. &Utilitários|11"),
            QStringLiteral("    *mnuTabKQFun|1.1.1-. Funções|111"),
            QStringLiteral("    *mnuTabKQPer|1.1.2-. Permissões a Funções|112"),
            QStringLiteral("    *mnuTabKQPerEmp|1.1.3-. Permissões a Empresas|113"),
            QStringLiteral("    *mnuTabKQConPer|1.1.4-. Consulta Permissões a Funções|114"),
            QStringLiteral("    *mnuConTabCon|1.1.5-. Consulta conexões ativas|115"),
            QStringLiteral("    -"),
            QStringLiteral("  *mnuTabKQImp|1.2-. Parâmetros para Impressão|12"),
            QStringLiteral("  *mnuTabKQImpEmail|1.3-. Parâmetros para anexos de Emails|13"),
            QStringLiteral("  *mnuTabKQStInv|1.4-. Status de Inventário|14"),
            QStringLiteral("  -"),
            QStringLiteral("+mnuMovKq|2-. &Movimento|2"),
            QStringLiteral("  +mnuMovKqT|2.1-. &Custos Industriais|21"),
            QStringLiteral("    *mnuMovKQCtr|2.1.1-. Atualiza Valor de Transação|211"),
            QStringLiteral("    -"),
            QStringLiteral("  +mnuMovKQI|2.2-. &Inventário|22"),
            QStringLiteral("    *mnuMovKQInv|2.2.1-. Ficha de Inventário|221"),
            QStringLiteral("    *mnuMovKQInvI|2.2.2-. Informações do Inventário|222"),
            QStringLiteral("    *mnuMovKQIvC|2.2.3-. Conciliação de Contagem de Inventário|223"),
            QStringLiteral("    *mnuMovKQInT|2.2.4-. Atualiza Saldos por Anomalia|224"),
            QStringLiteral("    -"),
            QStringLiteral("  -"),
            QStringLiteral("+mnuConKq|3-. &Consultas|3"),
            QStringLiteral("  +mnuConKqT|3.1-. &Custos Industriais|31"),
            QStringLiteral("    *mnuConKQCtr|3.1.1-. Registro de Estoque Financeiro|311"),
            QStringLiteral("    *mnuConKQCaq|3.1.2-. Variação no Custo de Aquisição|312"),
            QStringLiteral("    -"),
            QStringLiteral("  +mnuConAnM|3.2-. &Analise de Materiais|32"),
            QStringLiteral("    *mnuConKQAfc|3.2.1-. Ficha de Estoque Valorizado|321"),
            QStringLiteral("    *mnuConKQAmv|3.2.2-. Movimentação de Estoque|322"),
            QStringLiteral("    -"),
            QStringLiteral("  +mnuConInv|3.3-. &Inventário|33"),
            QStringLiteral("    *mnuConKQIvC|3.3.1-. Compara Contagens no Inventário |331"),
            QStringLiteral("    *mnuConKQIxE|3.3.2-. Compara Contagem de Inventário x Estoque|332"),
            QStringLiteral("    -"),
            QStringLiteral("  +mnuConPro|3.4-. &Processo|34"),
            QStringLiteral("    *mnuConKQOpa|3.4.1-. Custos da Ordem de Produção|341"),
            QStringLiteral("    -"),
            QStringLiteral("  +mnuConTax|3.5-. &Taxas|35"),
            QStringLiteral("    -"),
            QStringLiteral("  +mnuConAnT|3.6-. A&nalise de Tempos|36"),
            QStringLiteral("    -"),
            QStringLiteral("  +mnuConCtb|3.7-. Ana&lise de Contabilidade|37"),
            QStringLiteral("    -"),
            QStringLiteral("  +mnuConAnG|3.8-. Analise &Gerencial|38"),
            QStringLiteral("    -"),
            QStringLiteral("  -"),
            QStringLiteral("mnuCalculadora|C&alculadora|0"),
            QStringLiteral("+mnuEml|&EMail|0"),
            QStringLiteral("  *mnuMovEmlEn|Novo|0"),
            QStringLiteral("  *mnuConEMLGer|Consulta|0"),
            QStringLiteral("+mnuJan|&Janela|0"),
            QStringLiteral("  mnuJanCas|&Cascata|0"),
            QStringLiteral("  *mnuTabAmb|Parâmetros de Telas|0"),
            QStringLiteral("+mnuAjuda|&?|0"),
            QStringLiteral("  mnuAjudaAjuda|Ajuda|0"),
            QStringLiteral("  mnuAjudaSobre|Sobre|0"),
            QStringLiteral("  *mnuGridConFun|Consulta Funções|0"),
            QStringLiteral("  -"),
            QStringLiteral("mnuVolta|&Volta|0"),
            QStringLiteral("mnuSai|&Sair|0"),
        };
    }

    // "menu item|window|title|function code|long company name|built"
    static QStringList expectedWindows()
    {
        // Same order as the "*" lines of expectedMenu(). The title is the window's own and may
        // differ from the menu caption: mnuTabKQPer has the caption "1.1.2-. Permissões a Funções"
        // but opens "Cadastro de Autorizações". Window names cannot be derived from item names
        // either, since mnuMovEmlEn goes with frmMovEMLEn.
        return {
            QStringLiteral("mnuTabKQFun|frmTabKQFun|Códigos de Funções do Sistema|111|1|1"),
            QStringLiteral("mnuTabKQPer|frmTabKQPer|Cadastro de Autorizações|112|1|1"),
            QStringLiteral("mnuTabKQPerEmp|frmTabKQPerEmp|Permissão de Acesso a Empresas|113|1|1"),
            QStringLiteral("mnuTabKQConPer|frmTabKQConPer|Consulta Autorizações a Funções|114|1|1"),
            QStringLiteral("mnuConTabCon|frmConTabCon|Consulta Conexões Ativas|115|0|1"),
            QStringLiteral("mnuTabKQImp|frmTabKQImp|Parâmetros para Impressão|12|0|1"),
            QStringLiteral("mnuTabKQImpEmail|frmTabKQImpEmail|Parâmetros para anexos de Emails|13|0|1"),
            QStringLiteral("mnuTabKQStInv|frmTabKQStInv|Status de Inventário|14|0|1"),
            QStringLiteral("mnuMovKQCtr|frmMovKQCtr|Atualiza Valor de Transação|211|0|1"),
            QStringLiteral("mnuMovKQInv|frmMovKQInv|Ficha de Inventário|221|0|1"),
            QStringLiteral("mnuMovKQInvI|frmMovKQInvI|Informações do Inventário|222|0|1"),
            QStringLiteral("mnuMovKQIvC|frmMovKQIvC|Conciliação de Contagem de Inventário|223|0|1"),
            QStringLiteral("mnuMovKQInT|frmMovKQInT|Atualiza Saldos por Anomalia|224|0|1"),
            QStringLiteral("mnuConKQCtr|frmConKQCtr|Registro de Estoque Financeiro|311|0|1"),
            QStringLiteral("mnuConKQCaq|frmConKQCaq|Variação no Custo de Aquisição|312|1|1"),
            QStringLiteral("mnuConKQAfc|frmConKQAfc|Ficha de Estoque Valorizado|321|0|1"),
            QStringLiteral("mnuConKQAmv|frmConKQAmv|Movimentação de Estoque|322|0|1"),
            QStringLiteral("mnuConKQIvC|frmConKQIvC|Compara Contagens de Inventário|331|0|1"),
            QStringLiteral("mnuConKQIxE|frmConKQIxE|Compara Contagem de Inventário x Estoque|332|0|1"),
            QStringLiteral("mnuConKQOpa|frmConKQOpa|Custos da Ordem de Produção|341|0|1"),
            QStringLiteral("mnuMovEmlEn|frmMovEMLEn|Envio de E-mails|0|0|1"),
            QStringLiteral("mnuConEMLGer|frmConEMLGer|Consulta e-mails Enviados/Recebidos|0|0|1"),
            QStringLiteral("mnuTabAmb|frmTabAmb|Parâmetros para Telas|0|1|1"),
            QStringLiteral("mnuGridConFun|frmGridConFun|Consulta Funções|0|1|1"),
        };
    }

    // Compares line by line, so that a failure names the first entry that differs.
    static void compareLines(const QStringList &actual, const QStringList &expected)
    {
        // The shorter length bounds the loop, which keeps at() in range for both lists. The
        // reported index counts from 0. The two texts go into one arg() call, so a "%" sequence
        // inside the first is not taken for a placeholder when the second is inserted.
        for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
            QVERIFY2(actual.at(i) == expected.at(i),
                     qPrintable(QStringLiteral("line %1: \"%2\", expected \"%3\"").arg(i).arg(actual.at(i), expected.at(i))));
        // Catches what the loop cannot see: entries missing from, or added at, the end of an
        // otherwise equal list. A failed check returns from this helper only, and the calling test
        // goes on with its next statement.
        QCOMPARE(actual.size(), expected.size());
    }

private slots:
    // Qt Test calls this slot once before the test functions, so the key is in place before
    // menuBar() constructs the main window.
    void initTestCase() { services::setScramblerKeyInMemory(QStringLiteral("chave-de-teste")); }

    // The menu bar the main window builds.
    void menuBar()
    {
        // Declared before the window, so it exists while the window is constructed and is
        // destroyed after it.
        kqtest::ScriptedPrompter prompter;
        frame::mdiMain main;
        QStringList lines;
        walk(main.menuBar()->actions(), 0, lines);
        compareLines(lines, expectedMenu());
        // Constructing the window and reading its menus must leave no message with the prompter.
        // This check still runs when the comparison above has failed.
        QVERIFY(prompter.messages().isEmpty());
    }

    // The menu tree the main window, the permission walk and the demo's catalogue read: every
    // entry under its parent, in tree order.
    void menuTreeEntries()
    {
        QStringList lines;
        // Depth of each group met so far, by name. The entries come as a flat list that names
        // parents, so the nesting has to be worked out on the way.
        QHash<QString, int> depth;
        for (const frame::MenuEntry &e : frame::menuTree()) {
            // A parent must be a group listed earlier. Without this check, value() would return 0
            // for an unknown parent and the entry would pass for the child of a top-level menu.
            QVERIFY2(e.parent.isEmpty() || depth.contains(e.parent), qPrintable(e.parent));
            // For example, mnuTabKQ has no parent and gets 0, mnuTabKQUtl under it gets 1, and
            // mnuTabKQFun under that gets 2.
            const int d = e.parent.isEmpty() ? 0 : depth.value(e.parent) + 1;
            const QString indent(d * 2, QLatin1Char(' '));
            if (e.kind == frame::MenuEntry::Separator) {
                lines << indent + QLatin1Char('-');
                continue;
            }
            // Groups alone are recorded, so an entry that names a plain item or a separator as its
            // parent fails the check above.
            if (e.kind == frame::MenuEntry::Group)
                depth.insert(e.name, d);
            // Here "*" comes from a lookup in the window table, while walk() takes it from the
            // checkable flag. Since both results must equal the same list, an item is checkable in
            // the menu bar exactly when a window is found for it.
            const QString mark = e.kind == frame::MenuEntry::Group ? QStringLiteral("+")
                                 : frame::childWindowForMenu(e.name) ? QStringLiteral("*")
                                                                     : QString();
            lines << indent + mark + e.name + QLatin1Char('|') + e.caption + QLatin1Char('|') + QString::number(e.code);
        }
        compareLines(lines, expectedMenu());
    }

    // The window table: in menu order, each item's window as its description gives it.
    void windowTable()
    {
        QStringList lines;
        // The conversion of create to bool records whether it is set and opens no window. The
        // flags are written as 1 or 0.
        for (const frame::ChildWindowInfo &w : frame::childWindows())
            lines << w.menuItem + QLatin1Char('|') + w.windowName + QLatin1Char('|') + w.title + QLatin1Char('|')
                         + QString::number(w.functionCode) + QLatin1Char('|') + QString::number(int(w.longCompanyName))
                         + QLatin1Char('|') + QString::number(int(bool(w.create)));
        compareLines(lines, expectedWindows());
    }
};

// Supplies main() with the application object that widgets need before they can be constructed.
// The .moc include below it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstMenuTree)
#include "tst_menutree.moc"
