// kq-test: odbc
// The stock movement window driven as a user drives it.
#include "materials/frmConKQAmv.h"
#include "platform/FlexGrid.h"
#include "services/LookupDialog.h"
#include "services/Session.h"
#include "tests/fixtures/WindowDriver.h"
#include "tests/materials/MovementFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

using materials::frmConKQAmv;
using platform::FlexGrid;

namespace {

// One database with its seeded rows and one open window per instance. The helpers address controls
// by object name, and results are read back from the main grid g() and the totals grid t().
struct Movement : kqtest::QueryWindowDriver<frmConKQAmv>
{
    Movement()
    {
        // The rows go in before the window opens, so anything it reads while opening already finds
        // them.
        kqtest::addMovementData(db);
        open();
    }
    // Codes are stored padded with blanks, so the text is trimmed before it is compared with a
    // plain code such as "A1".
    QString cell(int r, int c) const { return g()->TextMatrix(r, c).trimmed(); }
    // The date boxes take ddmmyyyy digits, unlike the yyyymmdd text stored by the fixture.
    void year2024()
    {
        type(QStringLiteral("txtInicial"), QStringLiteral("01012024"));
        type(QStringLiteral("txtFinal"), QStringLiteral("31122024"));
    }
    // The grid is scrolled first so that the column is on screen: column 16 puts 15 at the left
    // edge, while column 0 is fixed and leaves the scroll at 1. The x is the centre of the
    // column's cell in the last row, and y = 2 lands in the top title row.
    void clickHeader(int col)
    {
        g()->setLeftCol(std::max(1, col - 1));
        const QPoint title(g()->visualRect(g()->model()->index(g()->Rows() - 1, col)).center().x(), 2);
        QTest::mouseClick(g()->viewport(), Qt::LeftButton, {}, title);
    }
    // Materials families (B1 has no sales family) over 2024.
    void materials2024()
    {
        click(QStringLiteral("OptTipoFamilia(1)"));
        year2024();
    }
};

} // namespace

// Every test builds its own Movement, so neither rows nor window state carry over between tests or
// between data rows. Qt Test runs a slot ending in _data first and then calls its partner once per
// row.
class TstMovement : public QObject
{
    Q_OBJECT

private slots:
    void opening()
    {
        Movement f;
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Movimentação de Estoque - TESTE (EMP TESTE) - ")));
        QCOMPARE(f.w->txtResumo->currentText(), QStringLiteral("Código de Item"));
        QCOMPARE(f.w->txtOrdenacaoD->currentText(), QStringLiteral("Nenhuma"));
        QVERIFY(f.checked(QStringLiteral("chkOpçãoEstq(2)")) && f.checked(QStringLiteral("OptTipoFamilia(0)")));
        // Both document kinds start ticked, so in the later tests a click on one of them switches
        // that kind off.
        QVERIFY(f.checked(QStringLiteral("chkTipoDoc(0)")) && f.checked(QStringLiteral("chkTipoDoc(1)")));
        QCOMPARE(f.w->checkBox(QStringLiteral("chkMoeda(1)"))->text(), QStringLiteral("DOLAR"));
        // Eleven is the width of the stored account codes, so the untouched final bound lies above
        // all the seeded accounts.
        QCOMPARE(f.w->text(QStringLiteral("txtContaContabilFinal")), QString(11, QLatin1Char('Z')));
        QVERIFY(!f.enabled(QStringLiteral("cmdImprimir")) && !f.enabled(QStringLiteral("cmdGeraArq")));
    }

    // Each refusal of the parameter check: its message, its focus, and no query.
    void checks_data()
    {
        QTest::addColumn<QStringList>("typed");    // field=value, or a box to click
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // A lone lower-case z in the initial box is enough to break a range that ends in capitals,
        // since z comes after Z in character code. The final account box, for one, opens filled
        // with Z.
        QTest::newRow("family") << QStringList{"txtFamiliaInicial=z"}
                                << "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"
                                << "txtFamiliaFinal";
        QTest::newRow("item") << QStringList{"txtProdutoInicial=z"}
                              << "Código do Item inicial deverá ser menor que o final. Verifique e corrija" << "txtProdutoInicial";
        QTest::newRow("procedência") << QStringList{"txtProcedenciaInicial=z"}
                                     << "O Código da Procedência inicial deverá ser menor que a final. Verifique e corrija"
                                     << "txtProcedenciaInicial";
        QTest::newRow("date") << QStringList{"txtInicial=32012024"} << "Data inválida, formato incorreto." << "txtInicial";
        // Only one day apart, so the refusal depends on the order of the dates and not on their
        // format.
        QTest::newRow("date order") << QStringList{"txtInicial=02012024", "txtFinal=01012024"}
                                    << "Data Final deve ser maior ou igual a data inicial" << "txtFinal";
        QTest::newRow("status") << QStringList{"txtStatusInicial=ZZ", "txtStatusFinal=AA"}
                                << "O Código do Status inicial deverá ser menor que a final. Verifique e corrija"
                                << "txtStatusInicial";
        QTest::newRow("account") << QStringList{"txtContaContabilInicial=z"}
                                 << "Conta Contábil inicial deverá ser menor que a final. Verifique e corrija"
                                 << "txtContaContabilInicial";
        QTest::newRow("destination") << QStringList{"txtDestinoInicial=z"} << "Código do Destino inicial deverá ser menor que o final"
                                     << "txtDestinoInicial";
        QTest::newRow("application") << QStringList{"txtAplicacaoInicial=B", "txtAplicacaoFinal=A"}
                                     << "O Código da Aplicação inicial deverá ser menor ou igual a final. Verifique e corrija"
                                     << "txtAplicacaoFinal";
        QTest::newRow("document") << QStringList{"txtDocumentoInicial=z"}
                                  << "O Código do Documento inicial deverá ser menor ou igual a final. Verifique e corrija"
                                  << "txtDocumentoFinal";
        // Entries without "=" are clicked. Both boxes start ticked, so the two clicks leave none
        // selected. The empty focus means that the focus is not compared for this row.
        QTest::newRow("document kinds") << QStringList{"chkTipoDoc(0)", "chkTipoDoc(1)"}
                                        << "Pelo menos um tipo de documento deverá ser selecionado. Verifique e corrija" << "";
    }
    void checks()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Movement f;
        for (const QString &t : typed) {
            // Splits at the first "=": "txtInicial=32012024" types 32012024 into txtInicial, and
            // text without one is taken as the name of a box to click.
            const int eq = t.indexOf(QLatin1Char('='));
            if (eq < 0)
                f.click(t);
            else
                f.type(t.left(eq), t.mid(eq + 1));
        }
        // Typing may already have raised prompts, so the list is emptied to leave only what the
        // parameter check says. Comparing the whole list below also proves that the check stops at
        // its first refusal.
        f.prompts.clear();
        // The statement counter must not move: a refused parameter is caught before anything
        // reaches the database.
        const quint64 before = f.statements();
        f.consultar();
        QCOMPARE(f.prompts.messages(), QStringList{message});
        if (!focus.isEmpty())
            QCOMPARE(f.focus(), focus);
        QCOMPARE(f.statements(), before);
        // A refusal must hand the window back in a usable state, with clearing and leaving still
        // possible.
        QVERIFY(f.enabled(QStringLiteral("cmdLimpar")) && f.enabled(QStringLiteral("cmdFim")));
    }

    // F2 on the ranges read from the item cost data opens the lookup of the codes in use there.
    void lookups_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("codes");
        // Four items share these two accounts, A1 and B1 one, A2 and C1 the other, so the list
        // must show each code once.
        QTest::newRow("account") << "txtContaContabilFinal" << "Selecione uma Conta Contábil de Estoque"
                                 << QStringList{"1.1.01", "1.1.02"};
        QTest::newRow("destination") << "txtDestinoInicial" << "Selecione um Destino" << QStringList{"D1", "D2"};
        QTest::newRow("document") << "txtDocumentoFinal" << "Selecione um Tipo de Documento" << QStringList{"NF", "REQ"};
        QTest::newRow("status") << "txtStatusInicial" << "Selecione um Status de Item" << QStringList{"AT"};
    }
    void lookups()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, caption);
        QFETCH(QStringList, codes);
        Movement f;
        // The dialog is read inside the callback, while it is open, and compared afterwards: a
        // failed QCOMPARE inside the lambda would leave only the lambda and let the test carry on.
        QStringList listed;
        QString title;
        kqtest::pressForModal<services::LookupDialog>(f.widget(fieldName), [&](services::LookupDialog *d) {
            // Row 0 holds the headings, so the codes start at row 1.
            for (int r = 1; r < d->grid()->Rows(); ++r)
                listed << d->grid()->TextMatrix(r, 0).trimmed();
            title = d->windowTitle();
        });
        QCOMPARE(listed, codes);
        QCOMPARE(title, caption);
    }

    // Equal codes pass in every range; a six-digit date widens to 20xx below 90.
    void equalRangesAndDates()
    {
        Movement f;
        for (const char *name : {"txtFamiliaInicial", "txtFamiliaFinal", "txtProdutoInicial", "txtProdutoFinal"})
            f.type(QString::fromLatin1(name), QStringLiteral("X"));
        f.type(QStringLiteral("txtInicial"), QStringLiteral("010189"));
        f.enter(QStringLiteral("txtInicial"));
        QCOMPARE(f.w->dateBox(QStringLiteral("txtInicial"))->digits(), QStringLiteral("01012089"));
        QCOMPARE(f.focus(), QStringLiteral("txtFinal"));
        // The initial date is emptied because 01/01/2089 would lie after the final date typed
        // next, and the query would be refused for the order of its dates.
        f.type(QStringLiteral("txtInicial"), QString());
        f.type(QStringLiteral("txtFinal"), QStringLiteral("31122024"));
        f.enter(QStringLiteral("txtFinal"));
        QCOMPARE(f.focus(), QStringLiteral("txtStatusInicial"));
        f.prompts.clear();
        f.consultar();
        // No seeded family or item has the code X, so this also shows that a query finding nothing
        // raises no message.
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // The key boxes: equal keys refused with the summary's or the listing's text, "Nenhuma"
    // cascading, an accepted sub-key handing the focus to "&Consultar".
    void keyBoxes()
    {
        // The number given to key() is a position in that box's own list, and the lists differ:
        // "C.Contábil" is 4 in txtResumo but 3 in txtOrdenacaoD. The fourth argument, when false,
        // picks without pressing Enter.
        Movement f;
        f.key(f.w->txtResumo, 2);   // "Data"
        QCOMPARE(f.focus(), QStringLiteral("cmdConsultar"));
        f.key(f.w->txtOrdenacaoD, 2);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Sub resumo não pode ser igual a resumo, verifique e corrija"));
        QCOMPARE(f.focus(), QStringLiteral("txtOrdenacaoD"));
        // Ticking the detailed listing turns the first sub-key into a sort order, which changes
        // its label and the wording of the refusal. The second click further down goes back to the
        // summary.
        f.click(QStringLiteral("chkFichaDet"));
        QCOMPARE(f.w->findChild<QLabel *>(QStringLiteral("lblOrdenacaoD"))->text(), QStringLiteral("Ordenado por:"));
        f.key(f.w->txtOrdenacaoD, 2);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Ordenação não pode ser igual a resumo, verifique e corrija"));
        f.click(QStringLiteral("chkFichaDet"));
        f.key(f.w->txtOrdenacaoD, 4);   // "Aplicação"
        QCOMPARE(f.focus(), QStringLiteral("cmdConsultar"));
        f.prompts.clear();
        // Here the clash is with the first sub-key, "Aplicação", and not with the summary, yet the
        // same text is expected.
        f.key(f.w->txtOrdenacaoDD, 4);
        QCOMPARE(f.prompts.messages(), QStringList{QStringLiteral("Sub resumo não pode ser igual a resumo, verifique e corrija")});
        f.key(f.w->txtOrdenacaoDD, 3);
        QCOMPARE(f.w->ordenacaoDDIndex(), 3);
        // Both the box and the stored index of the second sub-key must return to 0, since a second
        // level cannot stand without a first.
        f.key(f.w->txtOrdenacaoD, 0);   // "Nenhuma" clears the second
        QCOMPARE(f.w->txtOrdenacaoDD->currentIndex(), 0);
        QCOMPARE(f.w->ordenacaoDDIndex(), 0);
        // A refused box stops the parameter check.
        f.key(f.w->txtOrdenacaoD, 2, false);
        // Cleared after the pick, so the single message compared below can come only from the
        // check that the query makes itself.
        f.prompts.clear();
        f.consultar();
        QCOMPARE(f.prompts.messages(), QStringList{QStringLiteral("Sub resumo não pode ser igual a resumo, verifique e corrija")});
        QCOMPARE(f.focus(), QStringLiteral("txtOrdenacaoD"));
    }

    // A pick from a key box's list runs nothing; Enter there runs the query again.
    void pickRunsNothing()
    {
        Movement f;
        f.materials2024();
        f.consultar();
        // Rows 0 and 1 are titles, so the first result line is row 2.
        QCOMPARE(f.cell(2, 0), QStringLiteral("A1"));
        const quint64 before = f.statements();
        f.key(f.w->txtResumo, 4, false);   // "C.Contábil"
        QCOMPARE(f.statements(), before);
        QCOMPARE(f.cell(2, 0), QStringLiteral("A1"));
        f.key(f.w->txtResumo, 4);
        // A1 and B1 both belong to account 1.1.01, so the first line changes from an item to their
        // common account.
        QCOMPARE(f.cell(2, 0), QStringLiteral("1.1.01"));
        QCOMPARE(f.cell(2, 3), QStringLiteral("ESTOQUE MATERIA PRIMA"));
    }

    // The stock kinds and the document signs.
    void stockAndSigns_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("expected");   // rows: item|in|out|balance|unit value|total
        QTest::addColumn<QString>("total");
        // For B1, 2 + 3 - 1 = 4 units and 10 + 30 - 5 = 35, so the unit value is 35 / 4 = 8,75.
        // The grand total adds A1's 60.
        QTest::newRow("all") << QStringList{} << QStringList{"A1|10,000|-5,000|5,000|12,00|60,00", "B1|5,000|-1,000|4,000|8,75|35,00"}
                             << "95,00";
        // Leaves out the three units in QUAR01: B1 falls to 2 - 1 = 1 unit worth 10 - 5 = 5, while
        // A1, which is only in ALMOX01, stays the same.
        QTest::newRow("available") << QStringList{"chkOpçãoEstq(0)"}
                                   << QStringList{"A1|10,000|-5,000|5,000|12,00|60,00", "B1|2,000|-1,000|1,000|5,00|5,00"} << "65,00";
        QTest::newRow("blocked") << QStringList{"chkOpçãoEstq(1)"} << QStringList{"B1|3,000|0,000|3,000|10,00|30,00"} << "30,00";
        // Clicking kind 1 unticks the exits. B1 keeps 2 + 3 = 5 units worth 40, so 8,00 each, and
        // the exit and balance cells are blank rather than zero.
        QTest::newRow("entries") << QStringList{"chkTipoDoc(1)"} << QStringList{"A1|10,000|||12,00|120,00", "B1|5,000|||8,00|40,00"}
                                 << "160,00";
        // Quantity and total are both negative, so the unit value comes out positive: -60 / -5 =
        // 12,00.
        QTest::newRow("exits") << QStringList{"chkTipoDoc(0)"} << QStringList{"A1||-5,000||12,00|-60,00", "B1||-1,000||5,00|-5,00"}
                               << "-65,00";
    }
    void stockAndSigns()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, expected);
        QFETCH(QString, total);
        Movement f;
        f.materials2024();
        for (const QString &c : clicks)
            f.click(c);
        f.consultar();
        // The columns are the item, entries, exits, balance, unit value and total, in the order of
        // the expected strings.
        QCOMPARE(f.rows({0, 10, 11, 12, 13, 16}), expected);
        QCOMPARE(f.t()->TextMatrix(2, 16), total);
        QCOMPARE(f.t()->TextMatrix(2, 3), QStringLiteral("Total Geral"));
    }

    // A component without a value counts as zero in the currency totals, the subtotals and
    // the grand total.
    void nullComponents_data()
    {
        QTest::addColumn<bool>("detailed");
        QTest::addColumn<int>("subKey");
        QTest::newRow("summary") << false << 0;
        // Position 3 of the first sub-key is "C.Contábil", which brings subtotals into the
        // comparison.
        QTest::newRow("summary under accounts") << false << 3;
        QTest::newRow("detailed") << true << 0;
    }
    void nullComponents()
    {
        QFETCH(bool, detailed);
        QFETCH(int, subKey);
        Movement f;
        f.materials2024();
        if (subKey)
            f.key(f.w->txtOrdenacaoD, subKey);
        if (detailed)
            f.click(QStringLiteral("chkFichaDet"));
        f.consultar();
        // Both grids are copied while the unused components still hold zeros, then compared cell
        // by cell with a second run after those components are cleared. In SQL a sum of columns
        // turns null as soon as one of them is null, so a missing value must not swallow the
        // others.
        const QStringList withZeros = Movement::cells(f.g()), totalsWithZeros = Movement::cells(f.t());
        // Ties the first run to a known total, so that two runs wrong in the same way cannot pass.
        QCOMPARE(f.t()->TextMatrix(2, 16), QStringLiteral("95,00"));
        kqtest::clearUnusedComponents(f.db);
        f.consultar();
        QCOMPARE(f.prompts.messages(), QStringList());
        QCOMPARE(Movement::cells(f.g()), withZeros);
        QCOMPARE(Movement::cells(f.t()), totalsWithZeros);
    }

    // A grid out of capacity keeps the rows that fit, says so, and its totals grid holds the
    // "Total Geral" of the rows kept, never an earlier query's, on the first run as on a later one.
    void capacity_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("first run") << true;
        QTest::newRow("after another query") << false;
    }
    void capacity()
    {
        QFETCH(bool, firstRun);
        Movement f;
        f.materials2024();
        if (!firstRun) {
            // Leaves only B1 and a grand total of 35,00 on screen, a figure that would be
            // recognised if the cut-off query below failed to replace it.
            f.type(QStringLiteral("txtProdutoInicial"), QStringLiteral("B1"));
            f.consultar();
            QCOMPARE(f.t()->TextMatrix(2, 16), QStringLiteral("35,00"));
            f.type(QStringLiteral("txtProdutoInicial"), QString());
        }
        f.g()->setCellCapacity(19 * 3);   // the two title rows and one row of the 19 columns
        f.consultar();
        // The default is put back before the first comparison, because a failed QCOMPARE returns
        // from the test at once.
        f.g()->setCellCapacity(platform::FlexGrid::defaultCellCapacity());
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros"));
        QCOMPARE(f.g()->Cols(), 19);
        QCOMPARE(f.rows({0, 16}), QStringList{QStringLiteral("A1|60,00")});
        QVERIFY(f.t()->isVisible());
        // Two title rows and the "Total Geral" line, the same shape as after a query that fits.
        QCOMPARE(f.t()->Rows(), 3);
        QCOMPARE(f.t()->TextMatrix(2, 3), QStringLiteral("Total Geral"));
        QCOMPARE(f.t()->TextMatrix(2, 16), QStringLiteral("60,00"));   // A1's, the one row kept
        QVERIFY(f.enabled(QStringLiteral("cmdImprimir")) && f.enabled(QStringLiteral("cmdConsultar")));
    }

    // The summary with both sub-keys: two fixed columns, headings, lines and subtotals, and
    // one description statement per distinct key value.
    void subKeysAndStatements()
    {
        Movement f;
        f.materials2024();
        // The keys are set from the outermost inwards: family, then account within it, then
        // application within the account.
        f.key(f.w->txtResumo, 0);         // "Familía"
        f.key(f.w->txtOrdenacaoD, 3);     // "C.Contábil"
        f.key(f.w->txtOrdenacaoDD, 4);    // "Aplicação"
        const quint64 before = f.statements();
        f.consultar();
        // The statement, then FAM1, FAM2, the account 1.1.01 and the applications "" and MANUT:
        // 1.1.01 opens a group under both families but is read once.
        QCOMPARE(f.statements() - before, quint64(1 + 2 + 1 + 2));
        QCOMPARE(f.row(0, {0, 1}), QStringLiteral("Familía|Aplicação"));
        QCOMPARE(f.row(1, {0}), QStringLiteral("C.Contábil"));
        // Each group opens with a heading line that has no value and closes with a subtotal. Under
        // FAM1 the blank application holds the 120 of entries and MANUT the -60 of the exit,
        // giving 60 for both account and family. All of B1's movements have a blank application:
        // 10 - 5 + 30 = 35.
        QCOMPARE(f.rows({0, 1, 3, 16}),
                 (QStringList{"FAM1||PARAFUSOS|", "1.1.01||ESTOQUE MATERIA PRIMA|", "|||120,00", "|MANUT|MANUTENCAO GERAL|-60,00",
                              "1.1.01||ESTOQUE MATERIA PRIMA|60,00", "FAM1||PARAFUSOS|60,00", "FAM2||PORCAS|",
                              "1.1.01||ESTOQUE MATERIA PRIMA|", "|||35,00", "1.1.01||ESTOQUE MATERIA PRIMA|35,00",
                              "FAM2||PORCAS|35,00"}));
        QCOMPARE(f.g()->FixedCols(), 2);
        QCOMPARE(f.g()->FixedRows(), 2);
        // Cell colour and font are read from the current cell, so row and column are set first.
        // Row 6 is the account subtotal of FAM1 and row 7 the family's own subtotal.
        f.g()->setRow(6);
        f.g()->setCol(3);
        QCOMPARE(f.g()->CellBackColor(), materials::lightGrey());
        f.g()->setRow(7);
        f.g()->setCol(0);
        QVERIFY(f.g()->CellFontBold());
        // Sub-keys do not sort.
        const QString first = f.cell(2, 0);
        // Sorting lines alone would tear them from their headings and subtotals, so the click must
        // leave the first line where it was.
        f.clickHeader(0);
        QCOMPARE(f.cell(2, 0), first);
    }

    // The detailed listing under a document key, with components and two currencies.
    void detailedWithComponents()
    {
        Movement f;
        f.materials2024();
        // Ending the item range at A1 drops B1, so the NF group holds a single entry.
        f.type(QStringLiteral("txtProdutoFinal"), QStringLiteral("A1"));
        f.key(f.w->txtResumo, 7);   // "Documento"
        f.click(QStringLiteral("chkFichaDet"));
        f.consultar();
        QCOMPARE(f.row(0, {0, 1}), QStringLiteral("Código|Documento/Código de Item"));
        QCOMPARE(f.row(1, {2, 3, 4, 5, 6, 7, 8, 9, 10}), QStringLiteral("Doc.|Número|Localização|Lote|Data|Familía|Aplicação|U/M|Entrada"));
        // The AJV row with the blank sign opens no group, though its date is within 2024. Each
        // detail line carries its own balance, 10,000 and then -5,000, not a running one.
        QCOMPARE(f.rows({0, 1, 2, 3, 6, 7, 8, 10, 11, 12, 16}),
                 (QStringList{"NF|NOTA FISCAL|||||||||", "A1|PARAFUSO M6|NF|3|10/01/2024|FAM1||10,000|0,000|10,000|120,00",
                              "NF|NOTA FISCAL|||||||||120,00", "REQ|REQUISICAO|||||||||",
                              "A1|PARAFUSO M6|REQ|5|20/01/2024|FAM1|MANUT|0,000|-5,000|-5,000|-60,00",
                              "REQ|REQUISICAO|||||||||-60,00"}));
        // The caption stands in column 1 here, while the summary puts it in column 3.
        QCOMPARE(f.t()->TextMatrix(2, 1), QStringLiteral("Total Geral"));
        f.click(QStringLiteral("chkMoeda(1)"));
        f.click(QStringLiteral("chkComponente"));   // results on screen: runs again
        QCOMPARE(f.g()->Cols(), 40);
        QCOMPARE(f.row(0, {13, 14, 16, 37, 38}), QStringLiteral("MAT|MAT|MOD|Total|Total"));
        QCOMPARE(f.row(1, {13, 14, 37, 38}), QStringLiteral("Total em REAL|Total em DOLAR|REAL|DOLAR"));
        // Row 3 is the entry NF 3: MAP_01=100 and MAP_02=30 fill the two MAT columns and MOD_01=20
        // the first MOD column. The totals are 100 + 20 = 120 in currency 1 and 30 in currency 2.
        QCOMPARE(f.row(3, {13, 14, 16, 37, 38}), QStringLiteral("100,00|30,00|20,00|120,00|30,00"));
        // The column stays in the grid with no width, so MOD still begins at column 16.
        QCOMPARE(f.g()->ColWidth(15), 0);
        f.click(QStringLiteral("chkCusto"));
        QCOMPARE(f.row(1, {13}), QStringLiteral("Unit. em REAL"));
        // Components are divided by the line's 10 units, 100 / 10 = 10,00, while the total column
        // keeps the full 120,00.
        QCOMPARE(f.row(3, {13, 14, 16, 37}), QStringLiteral("10,00|3,00|2,00|120,00"));
    }

    // The summary without sub-keys sorts on the clicked column; the hint says so.
    void headerSort()
    {
        Movement f;
        f.materials2024();
        f.consultar();
        QCOMPARE(f.rows({0}), (QStringList{"A1", "B1"}));
        QCOMPARE(f.w->findChild<QLabel *>(QStringLiteral("lblComentário"))->text(),
                 QStringLiteral("Consultando informações conforme parâmetros solicitados. Selecione a coluna para ordenação. F2-Copia seleção"));
        // The direction flips with every click, whichever column is hit: the five clicks run
        // ascending, descending, ascending, descending, ascending.
        f.clickHeader(0);   // ascending
        QCOMPARE(f.rows({0}), (QStringList{"A1", "B1"}));
        f.clickHeader(16);  // descending, numbers
        QCOMPARE(f.rows({0}), (QStringList{"A1", "B1"}));
        // This click shows that values compare as numbers: as text, "12,00" would come before
        // "8,75".
        f.clickHeader(13);  // ascending: 8,75 before 12,00
        QCOMPARE(f.rows({0}), (QStringList{"B1", "A1"}));
        f.clickHeader(0);   // descending
        QCOMPARE(f.rows({0}), (QStringList{"B1", "A1"}));
        f.clickHeader(0);
        QCOMPARE(f.rows({0}), (QStringList{"A1", "B1"}));
        // With components shown the columns no longer sort, so the hint must drop the sentence
        // about selecting a column.
        f.click(QStringLiteral("chkComponente"));
        f.g()->setFocus();
        QCOMPARE(f.w->findChild<QLabel *>(QStringLiteral("lblComentário"))->text(),
                 QStringLiteral("Consultando informações conforme parâmetros solicitados. F2-Copia seleção"));
    }

    // No record: headings, one empty row, a "Total Geral" of zeros, nothing to export.
    void emptyResultAndClear()
    {
        Movement f;
        f.type(QStringLiteral("txtProdutoInicial"), QStringLiteral("C1"));
        f.type(QStringLiteral("txtProdutoFinal"), QStringLiteral("C1"));
        // AA lies below the seeded status AT and excludes nothing. The result is empty because C1
        // has no movements, and the value is there to see what clearing does with it.
        f.type(QStringLiteral("txtStatusInicial"), QStringLiteral("AA"));
        f.consultar();
        QCOMPARE(f.g()->Rows(), 3);
        QCOMPARE(f.t()->TextMatrix(2, 16), QStringLiteral("0,00"));
        QVERIFY(f.g()->isVisible());
        QVERIFY(!f.enabled(QStringLiteral("cmdImprimir")) && !f.enabled(QStringLiteral("cmdGeraArq")));
        // Cuts the grid down to its two title rows to reach the refusal for lack of data. The
        // export is called directly because its button is disabled.
        f.g()->setRows(2);
        f.prompts.clear();
        f.w->exportGrid();
        QCOMPARE(f.prompts.messages(), QStringList{QStringLiteral("Dados insuficientes para gerar arquivo")});
        f.click(QStringLiteral("cmdLimpar"));
        // Clearing empties the item range but keeps the status range as typed.
        QCOMPARE(f.w->text(QStringLiteral("txtStatusInicial")), QStringLiteral("AA"));
        QCOMPARE(f.w->text(QStringLiteral("txtProdutoInicial")), QString());
        QCOMPARE(f.focus(), QStringLiteral("OptTipoFamilia(0)"));
        f.prompts.clear();
        // The click on the button must add no message: the one expected comes from the direct call
        // to print().
        f.click(QStringLiteral("cmdImprimir"));
        f.w->print();
        QCOMPARE(f.prompts.messages(), QStringList{QStringLiteral("Opção não disponivel")});
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(TstMovement)
#include "tst_movement.moc"
