// kq-test: odbc
#include "inventory/frmConKQIvC.h"
#include "inventory/frmConKQIxE.h"
#include "platform/FlexGrid.h"
#include "platform/RecordingPrintSurface.h"
#include "services/GridFill.h"
#include "services/RowModel.h"
#include "services/Session.h"
#include "services/WindowDescription.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/inventory/InventoryFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace inventory;
using kqtest::Inv;
using kqtest::pad;
using kqtest::placed;
using platform::Prompter;

namespace {

// Aligns a quantity as the reports print it. Fields of 14 places start at columns 112, 127 and
// 142, so the first ends at 125 and one blank separates it from the next. A longer text is not
// cut.
QString right14(const QString &t)
{
    return t.rightJustified(14, u' ');
}

// Opens one comparison window over the counts of inventory 7 and drives it through its named
// fields, buttons and option groups. The base class depends on the template parameter, which is
// why its members are reached through the using line or this->.
template <class Window> struct Compare : kqtest::OpenWindow<Window>
{
    using kqtest::OpenWindow<Window>::w;

    Compare()
    {
        kqtest::addComparisonCounts(this->db, Inv);
        this->show(new Window);
    }
    // The window of the menu item, over the counts of inventory 7, the closed inventory 9 and
    // inventory 11 whose count 1 is closed.
    explicit Compare(const QString &menuItem)
    {
        // A date in the header closes the whole inventory, as for 9. For 11 the header stays open
        // and the date is on the entry, which closes count 1 alone.
        kqtest::addComparisonCounts(this->db, Inv);
        kqtest::addHeader(this->db, QStringLiteral("0000000009"), QStringLiteral("ALMOX01"), QStringLiteral("20250310"));
        kqtest::addHeader(this->db, QStringLiteral("0000000011"), QStringLiteral("ALMOX01"));
        kqtest::addEntry(this->db, QStringLiteral("0000000011"), QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), {},
                         QStringLiteral("1"), "1", QStringLiteral("20250310"));
        // Takes the window from the registered descriptions, as the menu item does, so the test
        // also covers that the item is registered and can create its window.
        const services::WindowDescription *d = services::windows::byMenuItem(menuItem);
        QVERIFY2(d && d->create, qPrintable(menuItem));
        // The description returns a more general pointer; the cast gives null when the window
        // created is not of the type asked for.
        this->show(qobject_cast<Window *>(d->create()));
    }
    QLineEdit *f(const char *name) { return w->field(QString::fromUtf8(name))->edit(); }
    void typeEnter(const char *name, const QString &text) { kqtest::typeEnter(f(name), text); }
    // Inventory 7 and the counts given, each with Enter.
    void counts(const QString &first, const QString &second = QString())
    {
        // The number goes first because a count is looked up within its inventory.
        typeEnter("txtNumInventario", QStringLiteral("7"));
        typeEnter("txtContagem1", first);
        // Null means that no second count was given, as for the stock comparison. An empty but
        // non-null text would still be typed.
        if (!second.isNull())
            typeEnter("txtContagem2", second);
    }
    void click(const char *name) { QTest::mouseClick(w->button(QString::fromUtf8(name)), Qt::LeftButton); }
    // The index is the option's place in its group, counted from 0; clicking the button runs what
    // a user's choice would run.
    void option(const char *group, int index) { QTest::mouseClick(w->group(QString::fromUtf8(group))->button(index), Qt::LeftButton); }
    // Nine columns are the visible layout. A caller that also wants the hidden ones behind them
    // passes a larger count.
    QStringList row(int r, int cols = 9)
    {
        QStringList out;
        for (int c = 0; c < cols; ++c)
            out << w->grid()->TextMatrix(r, c).trimmed();
        return out;
    }
};

// The widest of a column's texts without their trailing blanks, as the grid's fit measures it.
int widestTrimmed(platform::FlexGrid *g, const QFont &font, int col)
{
    // The measure uses the same fitter as the application, with the font given, so the expected
    // width follows the font of the machine running the test.
    services::CellFitter fitter(g, font);
    int widest = 0;
    // Starts at row 0, so the titles count too and a column of short texts is still as wide as its
    // title.
    for (int r = 0; r < g->Rows(); ++r)
        widest = std::max(widest, fitter.widthOf(services::trimRight(g->TextMatrix(r, col))));
    return widest;
}

} // namespace

// Covers the comparison of a count with stock, the comparison of two counts, and the number and
// count checks they share with the reconciliation. Each test builds its own window and data, and
// the expected rows rest on the counts of inventory 7, so a change to those moves figures in
// nearly all the tests here.
class TstInventoryCompareWindows : public QObject
{
    Q_OBJECT

private slots:
    // The inventory number and the first count of every comparison window, typed with Enter:
    // refused with the message and the focus kept, or accepted (the number padded) with the focus
    // moved on. The reconciliation takes open inventories and counts only.
    void numberAndCountChecks_data()
    {
        // An empty count means that the count field is not typed into, and an empty message that
        // the input is accepted. The focus column names the widget that must have the focus
        // afterwards.
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString invalid = QStringLiteral("Número inválido. Verique e corrija");
        const QString noInventory = QStringLiteral("Número de inventário não cadastrado. Verique e corrija");
        const QString noCount = QStringLiteral("Contagem de inventário não cadastrada. Verique e corrija");
        const QString stock = QStringLiteral("mnuConKQIxE"), counts = QStringLiteral("mnuConKQIvC"),
                      reconciliation = QStringLiteral("mnuMovKQIvC");
        QTest::newRow("stock: number not numeric") << stock << "x" << "" << invalid << "txtNumInventario";
        QTest::newRow("stock: inventory unknown") << stock << "8" << "" << noInventory << "txtNumInventario";
        QTest::newRow("stock: number") << stock << "7" << "" << "" << "txtContagem1";
        QTest::newRow("stock: count unknown") << stock << "7" << "5" << noCount << "txtContagem1";
        // The stock window goes on to its range fields after the count, whereas the reconciliation
        // goes straight to the query button.
        QTest::newRow("stock: count") << stock << "7" << "1" << "" << "txtLocalInicial";
        QTest::newRow("counts: count unknown") << counts << "7" << "6" << noCount << "txtContagem1";
        QTest::newRow("reconciliation: number not numeric") << reconciliation << "x" << "" << invalid << "txtNumInventario";
        // A blank number is refused as invalid, with the same message as letters, and is not
        // looked up as an inventory.
        QTest::newRow("reconciliation: number empty") << reconciliation << " " << "" << invalid << "txtNumInventario";
        QTest::newRow("reconciliation: inventory unknown") << reconciliation << "8" << "" << noInventory << "txtNumInventario";
        QTest::newRow("reconciliation: inventory closed")
            << reconciliation << "9" << "" << "Inventário encerrado." << "txtNumInventario";
        // The count has no message of its own for text that is not a number; it shares the one of
        // the inventory number.
        QTest::newRow("reconciliation: count not numeric") << reconciliation << "7" << "a" << invalid << "txtContagem1";
        QTest::newRow("reconciliation: count unknown") << reconciliation << "7" << "5" << noCount << "txtContagem1";
        // Inventory 11 itself is open, so its number passes and the refusal comes at the count.
        QTest::newRow("reconciliation: count closed")
            << reconciliation << "11" << "1" << "Contagem de Inventário encerrado." << "txtContagem1";
        QTest::newRow("reconciliation: open count") << reconciliation << "7" << "1" << "" << "cmdConsultar";
    }
    void numberAndCountChecks()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, number);
        QFETCH(QString, count);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The common base type lets one test body serve the three windows, whichever the menu item
        // creates.
        Compare<ComparisonWindow> c(menuItem);
        c.typeEnter("txtNumInventario", number);
        if (!count.isEmpty())
            c.typeEnter("txtContagem1", count);
        QCOMPARE(c.prompts.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(c.prompts.shown.last().icon, Prompter::Icon::Warning);
        // Compared by object name, so that the table can name a field or a button alike.
        QCOMPARE(c.focus()->objectName(), focus);
        if (message.isEmpty()) {
            // The typed 7 has become the ten-digit key 0000000007. The count, by contrast, stays
            // as it was typed.
            QCOMPARE(c.f("txtNumInventario")->text(), Inv);
            QCOMPARE(c.f("txtContagem1")->text(), count);
        }
    }

    void stockChecks()
    {
        Compare<frmConKQIxE> c;
        c.counts(QStringLiteral("1"));
        c.typeEnter("txtLocalInicial", QStringLiteral("B"));
        c.typeEnter("txtLocalFinal", QStringLiteral("A"));
        // The order of the limits is checked by the query action; up to here both values were
        // typed without being compared.
        c.click("cmdConsultar");
        QCOMPARE(c.prompts.lastMessage(),
                 QStringLiteral("A localização inicial deverá ser menor ou igual a final. Verifique e corrija"));
        QCOMPARE(c.focus(), c.f("txtLocalFinal"));
        // Equal limits are allowed: with B to B the location check passes and the next query gets
        // as far as the item limits.
        c.typeEnter("txtLocalFinal", QStringLiteral("B"));
        c.typeEnter("txtProdutoInicial", QStringLiteral("Z"));
        c.typeEnter("txtProdutoFinal", QStringLiteral("A"));
        c.click("cmdConsultar");
        QCOMPARE(c.prompts.lastMessage(),
                 QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
        // For the items the focus goes to the initial field, while the location check sends it to
        // the final one.
        QCOMPARE(c.focus(), c.f("txtProdutoInicial"));
    }

    // Each level and selection, the columns the level leaves empty hidden, re-query on an option.
    void stockLevels()
    {
        Compare<frmConKQIxE> c;
        // Only the first count is given, since this window compares it with the stock.
        c.counts(QStringLiteral("1"));
        c.click("cmdConsultar");
        platform::FlexGrid *g = c.w->grid();
        QCOMPARE(g->Rows(), 3);
        // At the item level columns 2 and 3 keep their place with an empty title and a width of
        // zero, so a quantity has the same column number at each level.
        QCOMPARE(c.row(0), (QStringList{"Código de Item", "Proc.", "", "", "U/M", "Qtd. em Cont. 1", "Qtd. em Estq.",
                                        "Diferença", "Descrição"}));
        // The counted 18,500 is the sum of 10, 5,5 and 3 over locations and lots, and the
        // difference is count minus stock: 18,5 - 4 = 14,5.
        QCOMPARE(c.row(1), (QStringList{"CHAPA-AC", "C", "", "", "KG", "18,500", "4,000", "14,500", "CHAPA DE ACO"}));
        // 98 and 1 were counted. The stock of 150 is more than the 100 the lot level shows for
        // this item, because the item level also takes in stock at places without a count.
        QCOMPARE(c.row(2), (QStringList{"PARAFUSO-10", "C", "", "", "UN", "99,000", "150,000", "-51,000", "PARAFUSO M10"}));
        QCOMPARE(g->ColWidth(2), 0);
        QCOMPARE(g->ColWidth(3), 0);
        QCOMPARE(g->ColWidth(9), 0);
        QVERIFY(c.w->button(QStringLiteral("cmdImprimir"))->isEnabled());

        c.option("optResumo", 2);   // results on screen: the query runs again at once
        // One title row and five combinations of item, location and lot, with no second click on
        // the query button.
        QCOMPARE(g->Rows(), 6);
        QCOMPARE(c.row(0)[3], QStringLiteral("Lote"));
        QCOMPARE(c.row(1), (QStringList{"CHAPA-AC", "C", "ALMOX01", "L1", "KG", "10,000", "0,000", "10,000", "CHAPA DE ACO"}));
        QVERIFY(g->ColWidth(3) > 0);
        // The location that GRLALOCA does not know is compared all the same.
        QCOMPARE(c.row(5), (QStringList{"PARAFUSO-10", "C", "SEMCADASTR", "", "UN", "1,000", "0,000", "1,000", "PARAFUSO M10"}));
        c.option("optItens", 2);
        QCOMPARE(g->Rows(), 3);
        // The figures alone do not decide this selection: lot L1 shows 0,000 in stock as well, yet
        // the first row is now L2.
        QCOMPARE(c.row(1), (QStringList{"CHAPA-AC", "C", "ALMOX01", "L2", "KG", "5,500", "0,000", "5,500", "CHAPA DE ACO"}));
        c.option("optResumo", 1);
        // The same selection gives another result one level up. CHAPA-AC no longer comes first,
        // and the row is now the location that is not registered.
        QCOMPARE(c.row(1)[2], QStringLiteral("SEMCADASTR"));
        QCOMPARE(g->ColWidth(3), 0);

        // An empty result: one empty row, no printing or export.
        c.typeEnter("txtProdutoInicial", QStringLiteral("TINTA"));
        // No item of the count lies at or after TINTA, so the query finds nothing; the blank row
        // must not enable printing or export.
        c.click("cmdConsultar");
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(c.row(1).join(QString()), QString());
        QVERIFY(!c.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
        QVERIFY(!c.w->button(QStringLiteral("cmdGeraArq"))->isEnabled());
    }

    void stockSortAndExport()
    {
        Compare<frmConKQIxE> c;
        c.counts(QStringLiteral("1"));
        c.option("optResumo", 2);
        // SEMCADASTR sorts after ALMOX02 and drops out, which leaves four rows.
        c.typeEnter("txtLocalFinal", QStringLiteral("ALMOX02"));
        c.click("cmdConsultar");
        platform::FlexGrid *g = c.w->grid();
        // Clicks the middle of a title cell. The titles are row 0 of the model, so the click goes
        // to the viewport like one on any other cell.
        auto clickTitle = [&](int col) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, col)).center());
        };
        clickTitle(7);   // the first click sorts descending, by number
        QStringList diffs;
        for (int r = 1; r < g->Rows(); ++r)
            diffs << g->TextMatrix(r, 7);
        // The differences are 10 - 0, 5,5 - 0, 3 - 4 and 98 - 100. In descending text order
        // "5,500" would come before "10,000".
        QCOMPARE(diffs, (QStringList{"10,000", "5,500", "-1,000", "-2,000"}));
        clickTitle(7);
        diffs.clear();
        for (int r = 1; r < g->Rows(); ++r)
            diffs << g->TextMatrix(r, 7);
        QCOMPARE(diffs, (QStringList{"-2,000", "-1,000", "5,500", "10,000"}));

        // Rows on screen: the export window opens on the grid.
        c.w->exportGrid();
        // An empty last message shows that the export was not refused for want of rows.
        QCOMPARE(c.prompts.lastMessage(), QString());
        // The export window is a top-level window of its own and would stay open into the next
        // test. It is found by class name, so its header is not needed here.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("services::GridExportWindow"))
                top->close();
    }

    void stockReport()
    {
        // Declared before the window, so the recorder is destroyed after it and outlives whatever
        // the window prints.
        kqtest::RecordingPrinter printer;
        Compare<frmConKQIxE> c;
        c.counts(QStringLiteral("1"));
        c.option("optResumo", 2);
        c.click("cmdConsultar");
        c.click("cmdImprimir");
        QCOMPARE(printer.documentsEnded(), 1);
        QVERIFY(printer.line(0, 1).startsWith(QStringLiteral("KQ -3.3.2- ")));
        // The title names inventory, count and level, so it changes with the option chosen above.
        QVERIFY(printer.line(0, 2).startsWith(QStringLiteral(
            "COMPARAÇÃO CONTAGEM DE INVENTÁRIO 0000000007/1 X ESTOQUE   POR CÓDIGO DE ITEM/LOCALIZAÇÃO/LOTE ")));
        // Limits left empty print as a blank start and a final value filled with Z, 10 for the
        // location and 16 for the item. The titles end where their quantities end: DIFERENÇA
        // starts at 147 and ends at 155, as does the field of 14 from 142.
        const QStringList expected = {
            QString(),
            placed({{1, "LOCALIZAÇÃO DE:            ATÉ ZZZZZZZZZZ"}, {47, "CÓDIGO DE ITEM DE:                  ATÉ ZZZZZZZZZZZZZZZZ"},
                    {107, "- TODOS OS ITENS NO INVENTÁRIO/CONTAGEM"}}),
            QString(),
            placed({{1, "CÓDIGO DE ITEM"}, {74, "P"}, {76, "LOCALIZAÇÃO"}, {88, "LOTE"}, {107, "U/M"}, {116, "QTDE. EM 1"},
                    {130, "QTDE. ESTQ."}, {147, "DIFERENÇA"}}),
            placed({{1, "CHAPA-AC"}, {18, "CHAPA DE ACO"}, {74, "C"}, {76, "ALMOX01"}, {88, "L1"}, {107, "KG"},
                    {112, right14("10,000")}, {127, right14("0,000")}, {142, right14("10,000")}}),
            placed({{1, "CHAPA-AC"}, {18, "CHAPA DE ACO"}, {74, "C"}, {76, "ALMOX01"}, {88, "L2"}, {107, "KG"},
                    {112, right14("5,500")}, {127, right14("0,000")}, {142, right14("5,500")}}),
            placed({{1, "CHAPA-AC"}, {18, "CHAPA DE ACO"}, {74, "C"}, {76, "ALMOX02"}, {88, "L1"}, {107, "KG"},
                    {112, right14("3,000")}, {127, right14("4,000")}, {142, right14("-1,000")}}),
            placed({{1, "PARAFUSO-10"}, {18, "PARAFUSO M10"}, {74, "C"}, {76, "ALMOX01"}, {107, "UN"},
                    {112, right14("98,000")}, {127, right14("100,000")}, {142, right14("-2,000")}}),
            placed({{1, "PARAFUSO-10"}, {18, "PARAFUSO M10"}, {74, "C"}, {76, "SEMCADASTR"}, {107, "UN"},
                    {112, right14("1,000")}, {127, right14("0,000")}, {142, right14("1,000")}}),
        };
        QStringList got;
        for (int i = 3; i < 3 + expected.size(); ++i)
            got << printer.line(0, i);
        QCOMPARE(got, expected);
        platform::setPrinter(nullptr);
    }

    // The item, location and lot columns widen to their texts without the blanks the keys are
    // padded with, in both comparisons.
    void keyColumnsFitTrimmedTexts()
    {
        // The lot level is chosen in both windows because it is there that item, location and lot
        // are all shown; a hidden column would have the width 0.
        Compare<frmConKQIxE> stock;
        stock.counts(QStringLiteral("1"));
        stock.option("optResumo", 2);
        stock.click("cmdConsultar");
        Compare<frmConKQIvC> counts;
        counts.counts(QStringLiteral("1"), QStringLiteral("2"));
        counts.option("optResumo", 2);
        counts.click("cmdConsultar");
        // The two windows have different types, so both are cast to their common base to stand in
        // one list.
        for (services::QueryWindow *w : {static_cast<services::QueryWindow *>(stock.w), static_cast<services::QueryWindow *>(counts.w)}) {
            platform::FlexGrid *g = w->grid();
            // More than two rows means at least two rows of data, which rules out the single blank
            // row of an empty result.
            QVERIFY(g->Rows() > 2);
            // The comparison is exact: a fit made on the padded keys would come out wider than the
            // trimmed texts and fail here.
            for (int col : {0, 2, 3})
                QCOMPARE(g->ColWidth(col), widestTrimmed(g, w->font(), col));
        }
    }

    void countChecks()
    {
        Compare<frmConKQIvC> c;
        c.counts(QStringLiteral("1"));
        // The caption of the option carries the count number just typed, so it is checked after
        // each count is accepted.
        QCOMPARE(c.w->group(QStringLiteral("optItens"))->button(2)->text(), QStringLiteral("Itens que faltam na Contagem 1"));
        c.typeEnter("txtContagem2", QStringLiteral("1"));
        QCOMPARE(c.prompts.lastMessage(), QStringLiteral("Contagens de inventário iguais. Verique e corrija"));
        // The focus stays on the second count, the one whose check compares the two.
        QCOMPARE(c.focus(), c.f("txtContagem2"));
        c.typeEnter("txtContagem2", QStringLiteral("2"));
        QCOMPARE(c.w->group(QStringLiteral("optItens"))->button(3)->text(), QStringLiteral("Itens que faltam na Contagem 2"));
        // Changing only the first count: the second's check, run by the action, finds them equal.
        c.typeEnter("txtContagem1", QStringLiteral("2"));
        c.click("cmdConsultar");
        QCOMPARE(c.prompts.lastMessage(), QStringLiteral("Contagens de inventário iguais. Verique e corrija"));
    }

    // Grouped by item: a bold group line per item, the two counts merged per location and lot,
    // the third count never seen.
    void countGroupedByItem()
    {
        Compare<frmConKQIvC> c;
        c.counts(QStringLiteral("1"), QStringLiteral("2"));
        c.click("cmdConsultar");
        platform::FlexGrid *g = c.w->grid();
        // Grouping takes two title rows, one for the group line and one for the lines below it.
        // Data therefore start at row 2, not 1.
        QCOMPARE(g->FixedRows(), 2);
        QCOMPARE(c.row(0), (QStringList{"Código de Item", "Status", "Proc.", "", "", "", "", "", ""}));
        QCOMPARE(c.row(1), (QStringList{"", "", "Localização", "Lote", "U/M", "Qtd. em Cont. 1", "Qtd. em Cont. 2",
                                        "Diferença", "Descrição"}));
        // The difference is first count minus second: 98 - 100 = -2. A side without a count shows
        // 0,000, as for TINTA-AZ, 0 - 7,25 = -7,25. The last column has the item's description on
        // a group line and the location's on the lines below it.
        const QList<QStringList> expected = {
            {"CHAPA-AC", "A", "C", "", "", "", "", "", "CHAPA DE ACO"},
            {"", "", "ALMOX01", "L1", "KG", "10,000", "0,000", "10,000", "ALMOXARIFADO UM"},
            {"", "", "ALMOX01", "L2", "KG", "5,500", "0,000", "5,500", "ALMOXARIFADO UM"},
            {"", "", "ALMOX02", "L1", "KG", "3,000", "0,000", "3,000", "ALMOXARIFADO DOIS"},
            {"PARAFUSO-10", "A", "C", "", "", "", "", "", "PARAFUSO M10"},
            {"", "", "ALMOX01", "", "UN", "98,000", "100,000", "-2,000", "ALMOXARIFADO UM"},
            {"TINTA-AZ", "B", "F", "", "", "", "", "", "TINTA AZUL"},
            {"", "", "ALMOX02", "", "L", "0,000", "7,250", "-7,250", "ALMOXARIFADO DOIS"},
        };
        QCOMPARE(g->Rows(), 2 + expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(c.row(2 + i), expected[i]);
        // CellFontBold reads the current cell, so the grid is first moved to the group line.
        g->setRow(2);
        g->setCol(0);
        QVERIFY(g->CellFontBold());
        // No sort while grouped.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 5)).center());
        // The click on the second title row has left the rows in place: L1 is still the first line
        // under its group.
        QCOMPARE(c.row(3)[3], QStringLiteral("L1"));

        c.option("optItens", 1);   // items in both counts
        // Two title rows, one group and one line: PARAFUSO-10 at ALMOX01 is the one combination
        // found in both counts.
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(c.row(2)[0], QStringLiteral("PARAFUSO-10"));
        // Location and item change roles. The group line now describes the location and its
        // blocking, and the lines below carry the item code and description. The selection made
        // before stays in force.
        c.option("optResumo", 0);  // by location
        QCOMPARE(c.row(0), (QStringList{"Localização", "Status", "Bloqueado", "", "", "", "", "", ""}));
        QCOMPARE(c.row(2), (QStringList{"ALMOX01", "A", "N", "", "", "", "", "", "ALMOXARIFADO UM"}));
        QCOMPARE(c.row(3), (QStringList{"", "", "PARAFUSO-10", "", "UN", "98,000", "100,000", "-2,000", "PARAFUSO M10"}));
    }

    // Ungrouped: one row per location, item and lot with the item's own columns and its
    // description, the quantities' hidden keys, and a sort by a quantity as a number.
    void countUngrouped()
    {
        Compare<frmConKQIvC> c;
        c.counts(QStringLiteral("1"), QStringLiteral("2"));
        c.option("optResumo", 2);
        c.click("cmdConsultar");
        platform::FlexGrid *g = c.w->grid();
        // Without groups one title row is enough, so rows start at 1 and the titles can sort.
        QCOMPARE(g->FixedRows(), 1);
        QCOMPARE(c.row(0), (QStringList{"Código de Item", "Proc.", "Localização", "Lote", "U/M", "Qtd. em Cont. 1",
                                        "Qtd. em Cont. 2", "Diferença", "Descrição"}));
        // The last three values of each row are the hidden columns 9 to 11, which repeat the
        // quantities in columns 5 to 7.
        const QList<QStringList> expected = {
            {"CHAPA-AC", "C", "ALMOX01", "L1", "KG", "10,000", "0,000", "10,000", "CHAPA DE ACO", "10,000", "0,000", "10,000"},
            {"CHAPA-AC", "C", "ALMOX01", "L2", "KG", "5,500", "0,000", "5,500", "CHAPA DE ACO", "5,500", "0,000", "5,500"},
            {"CHAPA-AC", "C", "ALMOX02", "L1", "KG", "3,000", "0,000", "3,000", "CHAPA DE ACO", "3,000", "0,000", "3,000"},
            {"PARAFUSO-10", "C", "ALMOX01", "", "UN", "98,000", "100,000", "-2,000", "PARAFUSO M10", "98,000", "100,000",
             "-2,000"},
            {"TINTA-AZ", "F", "ALMOX02", "", "L", "0,000", "7,250", "-7,250", "TINTA AZUL", "0,000", "7,250", "-7,250"},
        };
        QCOMPARE(g->Rows(), 1 + expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(c.row(1 + i, 12), expected[i]);
        // The first click on a title sorts descending, by the number.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 7)).center());
        QStringList diffs;
        for (int r = 1; r < g->Rows(); ++r)
            diffs << g->TextMatrix(r, 7);
        // -7,250 comes last as the smallest number; in descending text order it would stand before
        // -2,000.
        QCOMPARE(diffs, (QStringList{"10,000", "5,500", "3,000", "-2,000", "-7,250"}));
    }

    void countReportAndExport()
    {
        kqtest::RecordingPrinter printer;
        Compare<frmConKQIvC> c;
        // The counts are given in reverse, which turns the signs round: 10 in count 1 and nothing
        // in count 2 now give 0 - 10 = -10.
        c.counts(QStringLiteral("2"), QStringLiteral("1"));
        c.option("optResumo", 0);
        // The limit leaves out ALMOX02 and with it a lot of CHAPA-AC and the whole of TINTA-AZ, so
        // the report has a single group.
        c.typeEnter("txtLocalFinal", QStringLiteral("ALMOX01"));
        c.click("cmdConsultar");
        c.click("cmdImprimir");
        QCOMPARE(printer.documentsEnded(), 1);
        QVERIFY(printer.line(0, 2).startsWith(QStringLiteral(
            "COMPARAÇÃO DE CONTAGENS 2 E 1 DE INVENTÁRIO 0000000007 AGRUPADO POR LOCALIZAÇÃO - TODOS OS ITENS DAS CONTAGENS")));
        // Grouped by location, the report prints a group line with description, status and
        // blocking, then the item lines with code, lot, unit and quantities but no item
        // description. The quantities keep the columns 112, 127 and 142 of the stock report.
        const QStringList expected = {
            QString(),
            placed({{1, "LOCALIZAÇÃO DE:            ATÉ ALMOX01"}, {47, "CÓDIGO DE ITEM DE:                  ATÉ ZZZZZZZZZZZZZZZZ"}}),
            QString(),
            placed({{1, "LOCALIZAÇÃO"}, {91, "ST. BLOQ."}}),
            placed({{18, "CÓDIGO DE ITEM"}, {91, "LOTE"}, {107, "U/M"}, {116, "QTDE. EM 2     QTDE. EM 1      DIFERENÇA"}}),
            placed({{1, "ALMOX01"}, {12, "ALMOXARIFADO UM"}, {93, "A"}, {96, "N"}}),
            placed({{18, "CHAPA-AC"}, {91, "L1"}, {107, "KG"}, {112, right14("0,000")}, {127, right14("10,000")},
                    {142, right14("-10,000")}}),
            placed({{18, "CHAPA-AC"}, {91, "L2"}, {107, "KG"}, {112, right14("0,000")}, {127, right14("5,500")},
                    {142, right14("-5,500")}}),
            placed({{18, "PARAFUSO-10"}, {107, "UN"}, {112, right14("100,000")}, {127, right14("98,000")},
                    {142, right14("2,000")}}),
        };
        QStringList got;
        for (int i = 3; i < 3 + expected.size(); ++i)
            got << printer.line(0, i);
        QCOMPARE(got, expected);
        // The printing is done, so the recorder is taken off here; the steps that follow only
        // query.
        platform::setPrinter(nullptr);

        // An empty result leaves one blank row under the two title rows; nothing to export.
        c.typeEnter("txtProdutoInicial", QStringLiteral("ZZ"));
        // Both limits lie behind the last item code, and they are in ascending order so that the
        // range check lets the query run.
        c.typeEnter("txtProdutoFinal", QStringLiteral("ZZZ"));
        c.click("cmdConsultar");
        QCOMPARE(c.w->grid()->Rows(), 3);
        QVERIFY(!c.w->button(QStringLiteral("cmdGeraArq"))->isEnabled());
        QVERIFY(!c.w->button(QStringLiteral("cmdImprimir"))->isEnabled());
    }
};

// The generated main makes a QApplication, which has to exist before the first window is built.
QTEST_MAIN(TstInventoryCompareWindows)
#include "tst_inventorycomparewindows.moc"
