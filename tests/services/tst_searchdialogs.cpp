// kq-test: odbc
#include "platform/FlexGrid.h"
#include "services/ApplicationSearch.h"
#include "services/ItemSearch.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include "tests/fixtures/EnterSpy.h"

#include <QtTest>

#include <functional>

using platform::FlexGrid;
using services::ApplicationSearch;
using services::ItemSearch;

namespace {


// A calling window with item (or application) fields; `focused` has the focus.
using Caller = kqtest::CallingWindow;

// visualRect() gives viewport coordinates, so the clicks go to g.viewport() and not to the grid
// itself.
QPoint cellCentre(const FlexGrid &g, int row, int col)
{
    return g.visualRect(g.model()->index(row, col)).center();
}
// The last row only supplies x. Row 0 holds the titles, and y = 2 lies just inside the top of the
// viewport.
QPoint headerPoint(const FlexGrid &g, int col)
{
    return QPoint(cellCentre(g, g.Rows() - 1, col).x(), 2);
}

// Loads three items that differ in what the filters look at: AB has neither movements nor
// time-sheets, ABC has a row in ADMATRNS and XYZ one in CSTAAPTP. XYZ is entered for company 02 as
// well, so a search without its company condition would list it twice. The commodity codes C1, C2,
// C0 do not follow the item order, which lets a sort by that column show.
void items(kqtest::TestDb &db)
{
    db.addClockRow();
    db.exec(QStringLiteral(
        "INSERT INTO ENGAITCD VALUES ('AB              ', 'ABRACADEIRA', 'UN  ', 'C1        ', 'A ');"
        "INSERT INTO ENGAITCD VALUES ('ABC             ', 'BUCHA', 'PC  ', 'C2        ', 'B ');"
        "INSERT INTO ENGAITCD VALUES ('XYZ             ', 'CHAPA', 'KG  ', 'C0        ', 'A ');"
        "INSERT INTO ENGAITDT VALUES ('01', 'UNID01  ', 'AB              ', 'F', '  ');"
        "INSERT INTO ENGAITDT VALUES ('01', 'UNID01  ', 'ABC             ', 'X', '  ');"
        "INSERT INTO ENGAITDT VALUES ('01', 'UNID01  ', 'XYZ             ', 'F', '  ');"
        "INSERT INTO ENGAITDT VALUES ('02', 'UNID01  ', 'XYZ             ', 'F', '  ');"
        "INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, "
        "ATRNS_LOCALIZACAO, ATRNS_LOTE) VALUES ('01', 'UNID01  ', 'ABC             ', 'NF   ', '0000000001', "
        "'L1        ', 'LOTE1          ');"
        "INSERT INTO CSTAAPTP VALUES ('01', 'UNID01  ', 'XYZ             ')"));
}

} // namespace

// Tests the item and application searches at three levels: the statement from buildSql(), the grid
// after search(), and the choice made in an open dialog and handed back to a calling window. Each
// test makes its TestDb before the dialog, so the dialog is destroyed first. ScriptedPrompter
// collects the messages, which lets a test check that none came or read the last one.
class TstSearchDialogs : public QObject
{
    Q_OBJECT

private slots:
    void itemFilters_data()
    {
        QTest::addColumn<QString>("commodity");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("origin");
        // Holds only the part between the fixed conditions and ORDER BY; likewise values holds
        // only what follows company and unit.
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("pattern") << "" << "AB%" << "" << " AND AITCD_COD_ITEM LIKE ? " << QVariantList{"AB%"};
        // Without a wildcard the code is compared by equality, so it is padded with blanks like
        // the stored codes; a pattern such as AB% is bound as typed.
        QTest::newRow("equality padded") << "" << "AB" << "" << " AND AITCD_COD_ITEM = ? " << QVariantList{"AB              "};
        // A single character in commodity or item adds no condition, while the origin field below
        // accepts one.
        QTest::newRow("one character ignored") << "C" << "A" << "" << "" << QVariantList{};
        QTest::newRow("one character origin") << "" << "" << "F" << " AND AITDT_PROCEDENCIA = ? " << QVariantList{"F"};
        QTest::newRow("apostrophe bound") << "" << "O'B%" << "" << " AND AITCD_COD_ITEM LIKE ? " << QVariantList{"O'B%"};
    }
    void itemFilters()
    {
        QFETCH(QString, commodity);
        QFETCH(QString, item);
        QFETCH(QString, origin);
        QFETCH(QString, expected);
        QFETCH(QVariantList, values);
        kqtest::TestDb db;
        ItemSearch d;
        d.txtCommodity->setText(commodity);
        d.txtCodigoItem->setText(item);
        d.txtProcedencia->setText(origin);
        const QString head = QStringLiteral(
            "SELECT AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_COMMC_CODE, AITDT_PROCEDENCIA, AITCD_UNID_MEDIDA, "
            "AITCD_STS_DOCUM FROM ENGAITCD, ENGAITDT  WHERE  ENGAITDT.AITDT_EMPRESA  = ?  AND "
            "ENGAITDT.AITDT_UNIDADE  = ?  AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
        const platform::Statement sql = d.buildSql(QStringLiteral("UNID01  "));
        QCOMPARE(sql.sql, head + expected + QStringLiteral(" ORDER BY 1 "));
        // The placeholders are positional: company, unit, then the filters. A new condition must
        // add its value at the matching place.
        QCOMPARE(sql.values, QVariantList({"01", "UNID01  "}) + values);
    }

    void itemExistenceFilters_data()
    {
        QTest::addColumn<bool>("trnsWith");
        QTest::addColumn<bool>("trnsWithout");
        QTest::addColumn<bool>("tsWith");
        QTest::addColumn<bool>("tsWithout");
        QTest::addColumn<QStringList>("codes");
        // Each pair of boxes is one filter. It selects when one box is ticked and does nothing
        // when both or neither are, so the untouched pair leaves the result alone.
        QTest::newRow("with movements") << true << false << false << false << QStringList{QStringLiteral("ABC")};
        QTest::newRow("without movements") << false << true << false << false
                                           << QStringList{QStringLiteral("AB"), QStringLiteral("XYZ")};
        QTest::newRow("both: no filter") << true << true << false << false
                                         << QStringList{QStringLiteral("AB"), QStringLiteral("ABC"), QStringLiteral("XYZ")};
        QTest::newRow("with time-sheet") << false << false << true << false << QStringList{QStringLiteral("XYZ")};
        QTest::newRow("without time-sheet") << false << false << false << true
                                            << QStringList{QStringLiteral("AB"), QStringLiteral("ABC")};
    }
    void itemExistenceFilters()
    {
        QFETCH(bool, trnsWith);
        QFETCH(bool, trnsWithout);
        QFETCH(bool, tsWith);
        QFETCH(bool, tsWithout);
        QFETCH(QStringList, codes);
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        items(db);
        ItemSearch d;
        // Index 0 is the "with" box and index 1 the "without" box. All four are set, so the result
        // does not depend on how the dialog starts.
        d.chkTrns[0]->setChecked(trnsWith);
        d.chkTrns[1]->setChecked(trnsWithout);
        d.chkTimeSheet[0]->setChecked(tsWith);
        d.chkTimeSheet[1]->setChecked(tsWithout);
        d.search();
        QStringList got;
        // A search without hits leaves 2 rows, as itemEmptyResultAndEscape() shows, so it would
        // give one entry here and not an empty list.
        for (int r = 1; r < d.grid()->Rows(); ++r)
            got << d.grid()->TextMatrix(r, 0).trimmed();
        QCOMPARE(got, codes);
        QVERIFY(prompts.messages().isEmpty());
    }

    void itemSearchGrid()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        items(db);
        ItemSearch d;
        d.txtCodigoItem->setText(QStringLiteral("%"));   // a lone % is a pattern of one character: ignored
        d.search();
        FlexGrid *g = d.grid();
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("Descrição"));
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("AB              "));   // as the database returns it
        int sum = 0;
        // A change to one of these widths shows in the sum, but two changes that cancel out do
        // not.
        for (int c = 0; c < 6; ++c)
            sum += g->ColWidth(c);
        QCOMPARE(sum, 13250);
        QVERIFY(d.hasResults());
        // Sorting: column 0 ascending, then column 2 descending.
        d.show();
        // The click points are taken from the laid-out grid, so the window has to be exposed
        // before the first click.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 0));
        QCOMPARE(g->TextMatrix(1, 0).trimmed(), QStringLiteral("AB"));
        // This second header click sorts descending although column 2 was not sorted before: C2,
        // C1, C0, with ABC in row 1 and XYZ in row 3.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 2));
        QCOMPARE(g->TextMatrix(1, 2).trimmed(), QStringLiteral("C2"));
        QCOMPARE(g->TextMatrix(3, 2).trimmed(), QStringLiteral("C0"));
        d.txtDescricao->setFocus();
        QCOMPARE(d.hintLine()->text(),
                 QStringLiteral("Escolha a descrição que deseja consultar. Use % ou _ para definir filtros"));
    }

    void itemChoice_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("target");
        QTest::newRow("transaction list") << "frmMovKQCtr" << "txtCódigoItem" << "txtCódigoItem";
        QTest::newRow("final item of a query") << "frmConKQCtr" << "txtProdutoFinal" << "txtProdutoFinal";
        QTest::newRow("initial item") << "frmConKQAmv" << "txtCodigoItemInicial" << "txtCodigoItemInicial";
        // An empty target makes the test pass nullptr, and then no field may be filled.
        QTest::newRow("other window") << "frmTabKQFun" << "txtCódigoItem" << "";
    }
    void itemChoice()
    {
        QFETCH(QString, window);
        QFETCH(QString, focused);
        QFETCH(QString, target);
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        items(db);
        Caller caller(window, {QStringLiteral("txtCódigoItem"), QStringLiteral("txtProdutoFinal"),
                               QStringLiteral("txtCodigoItemInicial")}, focused);
        // The first lambda works the dialog while the second is still inside ShowItemSearch(). A
        // QVERIFY failing in a lambda would leave only that lambda, so the flag is kept here and
        // checked afterwards.
        bool boxTicked = false;
        // The item fields ask for the item themselves; another window's field does not.
        kqtest::onModal<ItemSearch>([&](ItemSearch *d) {
            boxTicked = d->chkTrns[0]->isChecked() && !d->chkTrns[1]->isChecked();
            QTest::mouseClick(d->cmdConsultar, Qt::LeftButton);
            // The dialog opens with the "with movements" box ticked, so ABC is the only hit and
            // stands in row 1. The double click lands on the description, yet the item code is
            // handed over, padding included.
            QTest::mouseDClick(d->grid()->viewport(), Qt::LeftButton, {}, cellCentre(*d->grid(), 1, 1));
        }, [&] { services::ShowItemSearch(target.isEmpty() ? nullptr : caller.field); });
        QVERIFY(boxTicked);
        for (const QString &name : {QStringLiteral("txtCódigoItem"), QStringLiteral("txtProdutoFinal"),
                                    QStringLiteral("txtCodigoItemInicial")})
            QCOMPARE(caller.text(name), name == target ? QStringLiteral("ABC             ") : QString());
        QTRY_COMPARE(caller.spy.count, 1);   // Enter goes to the calling field in every case
    }

    void itemEmptyResultAndEscape()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        items(db);
        Caller caller(QStringLiteral("frmMovKQCtr"), {QStringLiteral("txtCódigoItem")}, QStringLiteral("txtCódigoItem"));
        int rows = 0;
        bool stillOpen = false, rerun = false;
        kqtest::onModal<ItemSearch>([&](ItemSearch *d) {
            d->txtCodigoItem->setText(QStringLiteral("NADA"));
            d->search();
            // NADA matches nothing, yet 2 rows remain: the titles and one row without an item. A
            // double click on that row must neither choose nor close.
            rows = d->grid()->Rows();
            QTest::mouseDClick(d->grid()->viewport(), Qt::LeftButton, {}, cellCentre(*d->grid(), 1, 0));
            stillOpen = d->isVisible();
            // Without results a box click does not search again.
            d->txtCodigoItem->clear();
            QTest::mouseClick(d->chkTimeSheet[0], Qt::LeftButton);
            rerun = d->grid()->Rows() != 2;
            QTest::keyClick(d->txtStatus, Qt::Key_Escape);
        }, [&] { services::ShowItemSearch(caller.field); });
        QCOMPARE(rows, 2);
        QVERIFY(stillOpen);
        QVERIFY(!rerun);
        // Leaves time for a late Enter to arrive; without the wait a count of 0 could be read too
        // early.
        QTest::qWait(20);
        QCOMPARE(caller.spy.count, 0);
    }

    void applicationSql()
    {
        kqtest::TestDb db;
        ApplicationSearch d;
        // Index 1 stands for AAPDT_PERMITE_CST and index 2 for AAPDT_PERMITE_TS. The steps below
        // build on each other, since the boxes keep their state from one statement to the next.
        QVERIFY(d.CheckTipo[1]->isChecked());
        QVERIFY(!d.CheckTipo[2]->isChecked());
        QVERIFY(d.chkSituacao[0]->isChecked());
        const QString both = [&] {
            d.CheckTipo[2]->setChecked(true);
            return d.buildSql(QStringLiteral("UNID01  ")).sql;
        }();
        // The brackets matter: AND binds tighter than OR, so without them the company join would
        // hold only for the time-sheet side.
        QVERIFY(both.contains(QStringLiteral(" AND  AAPDT_APLICACAO = AAPLC_CODIGO AND (     AAPDT_PERMITE_CST = 'S'  OR  "
                                             "AAPDT_PERMITE_TS = 'S'  ) AND AAPLC_COD_EMPR  = AEMPR_CODIGO ")));
        d.CheckTipo[1]->setChecked(false);
        const QString tsOnly = d.buildSql(QStringLiteral("UNID01  ")).sql;
        QVERIFY(tsOnly.contains(QStringLiteral("AND (     AAPDT_PERMITE_TS = 'S'  ) AND")));
        QVERIFY(tsOnly.contains(QStringLiteral(" AND AAPLC_ENCERRADA = 'N' ")));
        QVERIFY(tsOnly.endsWith(QStringLiteral(" ORDER BY AAPLC_CODIGO")));
        d.txtCodigo->setText(QStringLiteral("%"));
        // The column name still occurs in the join and in ORDER BY, so the check looks for the
        // LIKE after it.
        QVERIFY(!d.buildSql(QStringLiteral("UNID01  ")).sql.contains(QStringLiteral("AAPLC_CODIGO LIKE")));
        d.txtCodigo->setText(QStringLiteral("0'%"));
        const platform::Statement typed = d.buildSql(QStringLiteral("UNID01  "));
        QVERIFY(typed.sql.contains(QStringLiteral(" AND AAPLC_CODIGO LIKE ? ")));
        QCOMPARE(typed.values.last(), QVariant(QStringLiteral("0'%")));
    }

    void applicationSearchAndChoice()
    {
        kqtest::TestDb db;
        kqtest::ScriptedPrompter prompts;
        db.addClockRow();
        // 0100 and 0200 are open and take costs, 1000 is closed (S), and 0300 takes time-sheets
        // only. 0200 has the closing date 20231231 but the flag N and counts as open: the flag
        // decides, not the date.
        db.exec(QStringLiteral(
            "INSERT INTO SUPAEMPR (AEMPR_TIPO, AEMPR_CODIGO, AEMPR_RAZAO_SOCIAL) VALUES ('C', '00001', 'EMPRESA UM  ');"
            "INSERT INTO GRLAAPLC VALUES ('0100           ', 'APLIC UM', 'UM', '20230105', '20230110', '20240101', "
            "'00000000', ' ', 'A', 'N', 'C', '00001');"
            "INSERT INTO GRLAAPLC VALUES ('0200           ', 'APLIC DOIS', 'DOIS', '20220105', '20220110', '20240101', "
            "'20231231', 'JOAO', 'E', 'N', 'C', '00001');"
            "INSERT INTO GRLAAPLC VALUES ('1000           ', 'APLIC FECHADA', 'TRES', '20220105', '20220110', '20240101', "
            "'20220301', 'ANA', 'E', 'S', 'C', '00001');"
            "INSERT INTO GRLAAPLC VALUES ('0300           ', 'SO TIME SHEET', 'TS', '20220105', '20220110', '20240101', "
            "'00000000', ' ', 'A', 'N', 'C', '00001');"
            "INSERT INTO GRLAAPDT VALUES ('01', 'UNID01  ', '0100           ', 'CC1', 'S', 'N', 'S');"
            "INSERT INTO GRLAAPDT VALUES ('01', 'UNID01  ', '0200           ', 'CC2', 'S', 'S', 'S');"
            "INSERT INTO GRLAAPDT VALUES ('01', 'UNID01  ', '1000           ', 'CC1', 'S', 'N', 'S');"
            "INSERT INTO GRLAAPDT VALUES ('01', 'UNID01  ', '0300           ', 'CC3', 'N', 'S', 'S')"));
        Caller caller(QStringLiteral("frmMovKQInc"), {QStringLiteral("txtAplicação")}, QStringLiteral("txtAplicação"));
        QStringList codes;
        QString date, hiddenDate;
        QStringList byClosing;
        QString refused;
        kqtest::onModal<ApplicationSearch>([&](ApplicationSearch *d) {
            // Enter on "&Processar" at once: open cost applications of the company and unit.
            QTest::keyClick(d->cmdConsultar, Qt::Key_Return);
            FlexGrid *g = d->grid();
            for (int r = 1; r < g->Rows(); ++r)
                codes << g->TextMatrix(r, 0).trimmed();
            // Column 3 shows the date for reading, while column 14, with width 0, carries the same
            // date as 20230105.
            date = g->TextMatrix(1, 3);
            hiddenDate = g->TextMatrix(1, 14);
            QCOMPARE(g->ColWidth(14), 0);
            QCOMPARE(g->FixedCols(), 1);
            // Both situations: sort by the closing date as stored numbers.
            d->chkSituacao[1]->setChecked(true);
            d->search();
            // The first header click sorts ascending: 00000000 for 0100, 20220301 for 1000,
            // 20231231 for 0200.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, headerPoint(*g, 6));
            for (int r = 1; r < g->Rows(); ++r)
                byClosing << g->TextMatrix(r, 6);
            // No type: refused.
            d->CheckTipo[1]->setChecked(false);
            // Box 2 is not ticked in this test, so without box 1 no type is left and the search
            // answers with a message.
            d->search();
            refused = prompts.lastMessage();
            // The refused search leaves the sorted rows in place, so row 3 is still 0200.
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(*g, 3, 1));
        }, [&] { services::ShowApplicationSearch(); });
        QCOMPARE(codes, QStringList({QStringLiteral("0100"), QStringLiteral("0200")}));
        QCOMPARE(date, QStringLiteral("05/01/2023"));
        QCOMPARE(hiddenDate, QStringLiteral("20230105"));
        QCOMPARE(byClosing, QStringList({QStringLiteral("00/00/0000"), QStringLiteral("01/03/2022"),
                                         QStringLiteral("31/12/2023")}));
        QCOMPARE(refused, QStringLiteral("Pelo memos uma opção deverá ser selecionada."));
        // ShowApplicationSearch() is given no field, so the code has to find its own way to the
        // focused field of the calling window.
        QCOMPARE(caller.text(QStringLiteral("txtAplicação")), QStringLiteral("0200           "));
        QTRY_COMPARE(caller.spy.count, 1);
    }
};

QTEST_MAIN(TstSearchDialogs)
#include "tst_searchdialogs.moc"
