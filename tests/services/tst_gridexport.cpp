/*
 * Checks how a grid becomes a text file, from the lines made of its cells to the window that asks
 * for a file name and writes it. Two fillers build the grids; the tests of the format hand them
 * with a GridExportOptions to lines() and compare the text or its Windows-1252 bytes. The tests of
 * the window put the same grids into a ResultWindow and look at the written file, the messages and
 * the focus. File names are queued in the ScriptedPrompter before the key or call that asks for
 * one. The session is shared state, so init() resets it before each test.
 */
#include "platform/FlexGrid.h"
#include "services/GridExport.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using platform::FlexGrid;
using services::GridExportFile::encode;
using services::GridExportFile::lines;
using services::GridExportOptions;

namespace {

// Spells out padding in the expected lines, so that text plus blanks can be added up to the width
// of a field.
QString sp(int n) { return QString(n, QLatin1Char(' ')); }

// A negative align leaves the alignment of the cell unset, which is a case of its own in the
// tests. Setting one moves the grid's current row and column, because setCellAlignment takes no
// position.
void cell(FlexGrid &g, int r, int c, const QString &text, int align)
{
    g.setTextMatrix(r, c, text);
    if (align >= 0) {
        g.setRow(r);
        g.setCol(c);
        g.setCellAlignment(align);
    }
}

// Code (left), description (left), quantity (right), a hidden key, unit of measure; the second
// data row is hidden; the last data row has cells whose alignment was never set.
void fillSimple(FlexGrid &g)
{
    g.setCols(5);
    g.setRows(4);
    g.setColWidth(0, 1000);
    g.setColWidth(1, 2050);
    g.setColWidth(2, 1500);
    // Width 0 hides the column: k1 and k2 below must appear in no exported line, not even as an
    // empty field.
    g.setColWidth(3, 0);
    g.setColWidth(4, 600);
    cell(g, 0, 0, QStringLiteral("Código"), 1);
    cell(g, 0, 1, QStringLiteral("Descrição"), 1);
    cell(g, 0, 2, QStringLiteral("Qtd"), 7);
    cell(g, 0, 4, QStringLiteral("U/M"), -1);
    cell(g, 1, 0, QStringLiteral("A1"), 1);
    cell(g, 1, 1, QStringLiteral("Ação"), 1);
    cell(g, 1, 2, QStringLiteral("1.234,500"), 7);
    cell(g, 1, 3, QStringLiteral("k1"), 1);
    cell(g, 1, 4, QStringLiteral("UN"), -1);
    cell(g, 2, 0, QStringLiteral("HIDDEN"), 1);
    // Height 0 hides the row, so the export goes from A1 straight to B2.
    g.setRowHeight(2, 0);
    cell(g, 3, 0, QStringLiteral("B2"), -1);
    cell(g, 3, 1, QStringLiteral("Pão"), -1);
    cell(g, 3, 2, QStringLiteral("5,000"), -1);
    cell(g, 3, 3, QStringLiteral("k2"), -1);
    // Alignment 9 ends up at the right in the fixed layout: 8 blanks and "KG" fill the 10
    // characters of this column.
    cell(g, 3, 4, QStringLiteral("KG"), 9);
}

// The financial stock register in its plain layout, "Custo Médio" and "Custo Total" ticked,
// currency 2 of the unit costs hidden, classifier columns 2-5 and 7 hidden.
void fillRegister(FlexGrid &g)
{
    g.setCols(23);
    g.setRows(3);
    // Everything starts hidden and the list below opens nine columns, so a column missing from
    // that list stays out of the export even when its cells have text.
    for (int c = 0; c < 23; ++c)
        g.setColWidth(c, 0);
    const int widths[][2] = {{0, 1000}, {1, 2000}, {6, 1500}, {8, 1200}, {9, 1300}, {11, 1300},
                             {12, 1400}, {13, 1400}, {14, 1400}};
    for (const auto &w : widths)
        g.setColWidth(w[0], w[1]);
    cell(g, 0, 0, QStringLiteral("Código"), 1);
    cell(g, 0, 1, QStringLiteral("Família"), 1);
    for (int c = 9; c <= 14; ++c)
        cell(g, 0, c, QStringLiteral("Valor"), c == 9 ? 1 : -1);
    cell(g, 1, 0, QStringLiteral("Código"), 1);
    cell(g, 1, 1, QStringLiteral("Código de Item"), 1);
    cell(g, 1, 6, QStringLiteral("Qtd. Estoque"), 7);
    cell(g, 1, 8, QStringLiteral("Ult. Custo"), 1);
    const char *titles[] = {"Unit. em REAL", "Unit. em EURO", "Unit. em DOLAR",
                            "Total em REAL", "Total em EURO", "Total em DOLAR"};
    // The index c - 9 maps columns 9 to 14 onto the six titles. Column 10 gets "Unit. em EURO" but
    // has width 0, so the expected lines go from REAL to DOLAR among the unit costs.
    for (int c = 9; c <= 14; ++c)
        cell(g, 1, c, QString::fromLatin1(titles[c - 9]), 1);   // value titles: right whatever the alignment
    cell(g, 2, 0, QStringLiteral("ITEM1"), 1);
    cell(g, 2, 1, QStringLiteral("Descrição item"), 1);
    cell(g, 2, 6, QStringLiteral("10,000"), 7);
    cell(g, 2, 8, QStringLiteral("01/02/2024"), 1);
    cell(g, 2, 9, QStringLiteral("1,50"), 7);
    cell(g, 2, 11, QStringLiteral("0,30"), 7);
    cell(g, 2, 12, QStringLiteral("15,00"), 7);
    // An empty cell in a visible column still holds its place: 18 blanks in the fixed layout,
    // nothing between two delimiters in "15,00||3,00".
    cell(g, 2, 13, QString(), 7);
    cell(g, 2, 14, QStringLiteral("3,00"), 7);
    cell(g, 2, 16, QStringLiteral("20240201"), 1);   // a hidden sort key
}

// Builds the expected bytes of a file, with a line end after the last line too. It relies on
// toWindows1252(), which windows1252() checks against literal bytes.
QByteArray crlf(const QStringList &ls)
{
    QByteArray out;
    for (const QString &l : ls)
        out += services::toWindows1252(l) + "\r\n";
    return out;
}

// A file that cannot be opened gives an empty array, so a missing file shows up as a failed
// comparison with the expected content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A window with a result grid, as the query windows have it.
struct ResultWindow : QWidget
{
    FlexGrid *grid;
    explicit ResultWindow(const QString &name = QStringLiteral("frmConKQTeste"))
    {
        setObjectName(name);
        // The window owns the grid, so deleting the window deletes the grid with it;
        // exportedWindowClosed() depends on this.
        grid = new FlexGrid(this);
        grid->setObjectName(QStringLiteral("grdconsulta"));
    }
};

} // namespace

class TstGridExport : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function. The blanks around the two names are deliberate,
    // since the window title has to show them trimmed.
    void init()
    {
        auto &s = services::session();
        s = services::Session();
        s.CurrentUser = QStringLiteral("TESTE          ");
        s.CurrentCompanyName = QStringLiteral("  EMPRESA DE TESTE LTDA");
    }

    void windows1252()
    {
        // The euro sign becomes byte 80 and the dash byte 96. Omega and U+0081 have no place in
        // the code page and become one question mark each.
        QCOMPARE(services::toWindows1252(QStringLiteral("ção€–Ω\u0081")), QByteArray("\xe7\xe3o\x80\x96??"));
        // An empty line keeps its own line end, so two lines give two CR LF pairs.
        QCOMPARE(encode({QStringLiteral("a"), QString()}), QByteArray("a\r\n\r\n"));
    }

    void delimited()
    {
        FlexGrid g;
        fillSimple(g);
        GridExportOptions o;
        o.delimited = true;
        o.delimiter = QStringLiteral(";");
        // The sep= line needs both conditions: a .csv name and delimited fields. The two negative
        // checks below each take one of them away.
        o.sepLine = services::GridExportFile::wantsSepLine(QStringLiteral("saida/dados.csv"), true);
        QVERIFY(o.sepLine);
        QVERIFY(!services::GridExportFile::wantsSepLine(QStringLiteral("saida/dados.txt"), true));
        QVERIFY(!services::GridExportFile::wantsSepLine(QStringLiteral("saida/dados.csv"), false));
        // Each line of cells ends with a delimiter too, while the sep= line does not get a further
        // one.
        QCOMPARE(encode(lines(g, o)), crlf({QStringLiteral("sep=;"),
                                            QStringLiteral("Código;Descrição;Qtd;U/M;"),
                                            QStringLiteral("A1;Ação;1.234,500;UN;"),
                                            QStringLiteral("B2;Pão;5,000;KG;")}));
        // Without accents: only the cells that would be blank-left lose them.
        o.removeAccents = true;
        o.sepLine = false;
        // "Código" stands in the first column, which gets no leading blank in the fixed layout,
        // and keeps its accent; "Descrição" in the second gets one and becomes "Descricao". "Pão"
        // loses its accent although its alignment was never set.
        QCOMPARE(lines(g, o), QStringList({QStringLiteral("Código;Descricao;Qtd;U/M;"),
                                           QStringLiteral("A1;Acao;1.234,500;UN;"),
                                           QStringLiteral("B2;Pao;5,000;KG;")}));
    }

    // The leading blank of a left field comes on top of the column's width: " Descricao" and 15
    // blanks take 25 places for a width of 24. A right field stays within its width, as 16 blanks
    // and "Qtd" make 19.
    void fixedWidth()
    {
        FlexGrid g;
        fillSimple(g);
        GridExportOptions o;
        o.removeAccents = true;
        // Widths: 1000 twips gives 14, 2050 gives 24, 1500 gives 19, 600 gives 10.
        const QStringList expected = {
            QStringLiteral("Código") + sp(8) + QStringLiteral(" Descricao") + sp(15) + sp(16) + QStringLiteral("Qtd")
                + QStringLiteral("U/M") + sp(7),
            QStringLiteral("A1") + sp(12) + QStringLiteral(" Acao") + sp(20) + sp(10) + QStringLiteral("1.234,500")
                + QStringLiteral(" UN") + sp(8),
            QStringLiteral("B2") + sp(12) + QStringLiteral(" Pao") + sp(21) + sp(14) + QStringLiteral("5,000")
                + sp(8) + QStringLiteral("KG"),
        };
        QCOMPARE(encode(lines(g, o)), crlf(expected));
        // Longer texts: a right field keeps its end, a left field its start.
        g.setColWidth(0, 100);   // 5 characters
        g.setColWidth(2, 100);
        cell(g, 1, 0, QStringLiteral("ABCDEFGH"), 1);
        cell(g, 1, 2, QStringLiteral("123456789"), 7);
        QCOMPARE(lines(g, o).at(1).left(5), QStringLiteral("ABCDE"));
        // The third field starts after 5 characters of the first and 25 of the second, the leading
        // blank included. Of "123456789" the last five characters remain.
        QCOMPARE(lines(g, o).at(1).mid(5 + 25, 5), QStringLiteral("56789"));
    }

    // Title groups join the "Valor" cells of the first title row, while the second title row and
    // the data keep one field for each visible column.
    void groupedRegisterTitles()
    {
        FlexGrid g;
        fillRegister(g);
        GridExportOptions o;
        o.titleGroups = {9, 56, 3};
        o.removeAccents = true;
        // The first "Valor" takes 35 places, a blank and the two unit columns of 17; the second
        // takes 54, the three total columns of 18. The first field of the second title row is 12
        // wide, not 14 as in the other rows. Both title rows keep their accents here, while the
        // data row loses them.
        const QStringList expected = {
            QStringLiteral("Código") + sp(8) + QStringLiteral(" Família") + sp(17) + sp(20) + sp(17)
                + QStringLiteral(" Valor") + sp(29) + sp(49) + QStringLiteral("Valor"),
            QStringLiteral("Código") + sp(6) + QStringLiteral(" Código de Item") + sp(10) + sp(7)
                + QStringLiteral("Qtd. Estoque") + QStringLiteral(" Ult. Custo") + sp(6) + sp(4)
                + QStringLiteral("Unit. em REAL") + sp(3) + QStringLiteral("Unit. em DOLAR") + sp(5)
                + QStringLiteral("Total em REAL") + sp(5) + QStringLiteral("Total em EURO") + sp(4)
                + QStringLiteral("Total em DOLAR"),
            QStringLiteral("ITEM1") + sp(9) + QStringLiteral(" Descricao item") + sp(10) + sp(13)
                + QStringLiteral("10,000") + QStringLiteral(" 01/02/2024") + sp(6) + sp(13) + QStringLiteral("1,50")
                + sp(13) + QStringLiteral("0,30") + sp(13) + QStringLiteral("15,00") + sp(18) + sp(14)
                + QStringLiteral("3,00"),
        };
        QCOMPARE(encode(lines(g, o)), crlf(expected));

        o.delimited = true;
        o.delimiter = QStringLiteral("|");
        // The joined titles shorten the first row to six fields, against nine in the rows below
        // it, so its fields do not line up with theirs by position.
        const QStringList delimited = lines(g, o);
        QCOMPARE(delimited.at(0), QStringLiteral("Código|Família|||Valor|Valor|"));
        QCOMPARE(delimited.at(1), QStringLiteral("Código|Código de Item|Qtd. Estoque|Ult. Custo|Unit. em REAL|"
                                                 "Unit. em DOLAR|Total em REAL|Total em EURO|Total em DOLAR|"));
        QCOMPARE(delimited.at(2), QStringLiteral("ITEM1|Descricao item|10,000|01/02/2024|1,50|0,30|15,00||3,00|"));
    }

    // The window: file choice, the delimiter rule, generation, a new choice for the next file.
    void exportWindow()
    {
        kqtest::ScriptedPrompter prompts;
        kqtest::TestMainFrame frame;
        QTemporaryDir dir;
        ResultWindow win;
        fillSimple(*win.grid);
        win.show();

        auto *w = services::OpenGridExport(&win, win.grid, 2);
        QVERIFY(w);
        // Declared after win, so the export window is deleted first. Deleting on close is turned
        // off because the guard would otherwise delete the window a second time.
        QScopedPointer<QWidget> guard(w);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->objectName(), QStringLiteral("frmTabExpGrid"));
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("Gera Arquivo da Consulta - TESTE (EMPRESA DE TEST) - ")));
        QVERIFY(!w->cmdIncluir->isEnabled());
        QVERIFY(win.isEnabled());

        // Cancelling the file dialog changes nothing.
        w->txtArqLog->setFocus();
        // An empty name stands for a cancelled dialog. It is queued first because the Enter below
        // asks for the name at once.
        prompts.fileNames << QString();
        QTest::keyClick(w->txtArqLog, Qt::Key_Return);
        QVERIFY(!w->cmdIncluir->isEnabled());
        QCOMPARE(w->txtArqLog->text(), QString());
        // The dialog offers all files, text files and data-exchange files, text files preselected.
        QCOMPARE(prompts.shown.last().kind, QStringLiteral("save"));
        QCOMPARE(prompts.shown.last().filter, QStringLiteral("Todos os Arquivos (*.*);;Arquivos Texto (*.txt);;"
                                                             "Arquivos de Troca de Dados (*.csv)"));
        QCOMPARE(prompts.shown.last().selectedFilter, QStringLiteral("Arquivos Texto (*.txt)"));

        const QString csv = dir.filePath(QStringLiteral("dados.csv"));
        prompts.fileNames << csv;
        QTest::keyClick(w->txtArqLog, Qt::Key_Return);
        QCOMPARE(w->txtArqLog->text(), csv);
        QVERIFY(w->cmdIncluir->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->cmdIncluir));

        // Delimited without a delimiter is refused and writes nothing.
        w->chkDelimitar->setChecked(true);
        QTest::mouseClick(w->cmdIncluir, Qt::LeftButton);
        QCOMPARE(prompts.lastMessage(), QStringLiteral("Simbolo delimitador deverá ser informado"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->txtDelimitador));
        // The refusal has to come before the file is opened, or an empty file would be left
        // behind.
        QVERIFY(!QFile::exists(csv));
        QVERIFY(w->cmdLimpar->isEnabled());

        QTest::keyClicks(w->txtDelimitador, QStringLiteral(";"));
        QTest::keyClick(w->txtDelimitador, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->cmdIncluir));
        // Drops the refusal from above, so that the check for no messages sees just this
        // generation.
        prompts.clear();
        QTest::mouseClick(w->cmdIncluir, Qt::LeftButton);
        QVERIFY(prompts.messages().isEmpty());
        // The .csv name and the ticked box are enough to bring the sep= line; the test sets no
        // option for it.
        QCOMPARE(readFile(csv), crlf({QStringLiteral("sep=;"), QStringLiteral("Código;Descrição;Qtd;U/M;"),
                                      QStringLiteral("A1;Ação;1.234,500;UN;"),
                                      QStringLiteral("B2;Pão;5,000;KG;")}));
        QVERIFY(!w->cmdIncluir->isEnabled());   // a further file needs a new choice
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->cmdFim));

        // "&Limpar" empties everything.
        QTest::mouseClick(w->cmdLimpar, Qt::LeftButton);
        QCOMPARE(w->txtArqLog->text(), QString());
        QCOMPARE(w->txtDelimitador->text(), QString());
        QVERIFY(!w->chkDelimitar->isChecked());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->txtArqLog));

        // Enter in the delimiter without "Campos delimitados" empties it.
        QTest::keyClicks(w->txtDelimitador, QStringLiteral(","));
        // This case needs the box unticked, which the clearing step above has done; ticked, the
        // same Enter kept the delimiter earlier in this test.
        w->txtDelimitador->setFocus();
        QTest::keyClick(w->txtDelimitador, Qt::Key_Return);
        QCOMPARE(w->txtDelimitador->text(), QString());
    }

    // The folder does not exist, so the name is accepted by chooseFile() and the failure appears
    // in generate(). It must end in one message, with the main frame not closed and the buttons
    // still usable.
    void writeFailureKeepsTheProgram()
    {
        kqtest::ScriptedPrompter prompts;
        kqtest::TestMainFrame frame;
        ResultWindow win;
        fillSimple(*win.grid);
        services::GridExportWindow w(&win, win.grid);
        // The window lives on the stack, so closing it must not delete it.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        prompts.fileNames << QStringLiteral("/nonexistent-folder/x/dados.txt");
        w.chooseFile();
        w.generate();
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.lastMessage().startsWith(QStringLiteral("Error #  75\r")));
        QCOMPARE(frame.closeCount, 0);
        QVERIFY(w.cmdFim->isEnabled());
        QVERIFY(w.cmdLimpar->isEnabled());
    }

    // The query window is on the heap because it is deleted between the choice of the file and the
    // generation. The export window outlives it and must notice through exportedWindow() that it
    // is gone, since the grid went with it.
    void exportedWindowClosed()
    {
        kqtest::ScriptedPrompter prompts;
        kqtest::TestMainFrame frame;
        QTemporaryDir dir;
        auto *win = new ResultWindow;
        fillSimple(*win->grid);
        services::GridExportWindow w(win, win->grid);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        prompts.fileNames << dir.filePath(QStringLiteral("dados.txt"));
        w.chooseFile();
        delete win;
        QVERIFY(!w.exportedWindow());
        w.generate();
        QCOMPARE(prompts.lastMessage(), QStringLiteral("A janela da consulta foi fechada. Nenhum arquivo foi gerado."));
        QCOMPARE(prompts.shown.last().icon, platform::Prompter::Icon::Warning);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("dados.txt"))));
    }

    // Two rows in the grid with 3 passed to OpenGridExport() give a message and a null result,
    // whereas exportWindow() opens with four rows and 2 passed.
    void tooFewRows()
    {
        kqtest::ScriptedPrompter prompts;
        ResultWindow win(QStringLiteral("frmConKQCtr"));
        win.grid->setRows(2);
        QVERIFY(!services::OpenGridExport(&win, win.grid, 3));
        QCOMPARE(prompts.lastMessage(), QStringLiteral("Dados insuficientes para gerar arquivo"));
        QCOMPARE(prompts.shown.last().icon, platform::Prompter::Icon::None);
        QVERIFY(win.isEnabled());
    }

    // The title groups come in through the constructor's options and the delimiter from the
    // window's own fields, and generate() has to combine both. The .txt name brings no sep= line,
    // so the file starts with the titles; the rows after them are covered by
    // groupedRegisterTitles().
    void groupedTitlesWhenAsked()
    {
        kqtest::ScriptedPrompter prompts;
        kqtest::TestMainFrame frame;
        QTemporaryDir dir;
        ResultWindow win(QStringLiteral("frmConKQCtr"));
        fillRegister(*win.grid);
        GridExportOptions layout;
        layout.titleGroups = {9, 56, 3};
        services::GridExportWindow w(&win, win.grid, layout);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        const QString file = dir.filePath(QStringLiteral("reg.txt"));
        prompts.fileNames << file;
        w.chooseFile();
        w.chkDelimitar->setChecked(true);
        w.txtDelimitador->setText(QStringLiteral("|"));
        w.generate();
        QVERIFY(readFile(file).startsWith(services::toWindows1252(QStringLiteral("Código|Família|||Valor|Valor|\r\n"))));
    }
};

QTEST_MAIN(TstGridExport)
#include "tst_gridexport.moc"
