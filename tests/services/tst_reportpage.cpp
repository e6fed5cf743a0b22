/*
 * Tests report printing by letting it draw on a recording printer and reading back the text,
 * rules, pages and settings it kept. Some tests pass a window and a small report to RunReport,
 * which checks the report, shows the print dialog, prints and sets the buttons. Others drive a
 * ReportPage directly, calling setGeometry() before the first text. The session, the dialog
 * settings and the installed printer are shared state, so they are set anew before each test.
 */
#include "platform/Prompter.h"
#include "platform/RecordingPrintSurface.h"
#include "services/ReportPage.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QDateTime>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using platform::RecordingPrintSurface;
using services::ReportPage;

namespace {

// A report of n rows "ROW i" with a header of `headerLines` counted lines and a reserve of 2.
class RowsReport : public services::Report
{
public:
    int rows = 0;
    int headerLines = 6;
    // Lines that must still be free before a row or the total is written; a larger reserve breaks
    // the page earlier.
    int reserve = 2;
    bool valid = true;
    int headersPrinted = 0;
    QString caption = QStringLiteral("3.1.1-. Registro de Estoque Financeiro");

    bool validate() override { return valid; }
    int pageHeader(ReportPage &page) override
    {
        // Counted so that a test can tell the header is printed once per page, not once per
        // report.
        ++headersPrinted;
        page.beginHeader(caption, QStringLiteral("TITULO DO RELATORIO"));
        page.endLine();
        page.lineAt(1, QStringLiteral("CODIGO"));
        page.rule();
        return headerLines;
    }
    int rowCount() const override { return rows; }
    void printRow(ReportPage &page, int index) override
    {
        // Room is asked for before the text goes out, so that a page break and its new header come
        // ahead of the row and not after it.
        page.ensureRoom(reserve);
        page.lineAt(1, QStringLiteral("ROW %1").arg(index));
        // The report keeps the count itself, one for each line written. Without this step
        // ensureRoom() would work from a count that leaves out the rows.
        page.lineCounter += 1;
    }
    void printClosing(ReportPage &page) override
    {
        // The total can also fall on a full page, so it asks for room just as a row does.
        page.ensureRoom(reserve);
        page.lineAt(1, QStringLiteral("TOTAL"));
        page.lineCounter += 1;
    }
};

// A printer whose page numbers start high, for the thousands separator.
class HighPagePrinter : public RecordingPrintSurface
{
public:
    // The first page reports 1 + 999 = 1000, the smallest number that needs a separator.
    int page() const override { return RecordingPrintSurface::page() + 999; }
};

// A report window with the two button groups.
struct ButtonsWindow
{
    // Parent of the buttons, which Qt deletes with it; the plain pointers below own nothing.
    QWidget w;
    QPushButton *consultar, *imprimir, *geraArq, *limpar, *fim;
    ButtonsWindow()
    {
        w.setObjectName(QStringLiteral("frmTeste"));
        auto make = [&](const char *name) {
            auto *b = new QPushButton(QString::fromLatin1(name), &w);
            // RunReport receives only the QWidget, so the buttons can be reached only as its
            // children, told apart by these names.
            b->setObjectName(QString::fromLatin1(name));
            return b;
        };
        consultar = make("cmdConsultar");
        imprimir = make("cmdImprimir");
        geraArq = make("cmdGeraArq");
        limpar = make("cmdLimpar");
        fim = make("cmdFim");
        // A hidden window cannot take the keyboard focus, which pagesAndHeader() checks at its
        // end.
        w.show();
    }
};

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around every data row too; a
// slot ending in _data fills the table for the slot it is named after.
class TstReportPage : public QObject
{
    Q_OBJECT

private:
    // Owned by hand. A test that wants another printer must uninstall and delete this one and
    // store the new one here, so that cleanup() frees it.
    RecordingPrintSurface *printer = nullptr;

private slots:
    void init()
    {
        auto &s = services::session();
        s = services::Session();
        s.CurrentCompanyName = QStringLiteral("EMPRESA DE TESTE LTDA");
        s.CurrentUser = QStringLiteral("TESTE          ");
        // The dialog settings outlive a report: a refused one leaves its copies at 3, which would
        // otherwise reach the next test.
        services::printDialogSettings() = platform::PrintSettings();
        printer = new RecordingPrintSurface();
        platform::setPrinter(printer);
    }
    void cleanup()
    {
        // Uninstalled before it is deleted, so that the platform never holds a pointer to a dead
        // printer.
        platform::setPrinter(nullptr);
        delete printer;
        printer = nullptr;
    }

    // The id is "KQ -", the caption up to and including its dash, and a blank. "1-. Tabelas" gives
    // "KQ -1- "; a caption without a dash adds nothing between the two, which leaves "KQ - ".
    void programId_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("id");
        QTest::newRow("menu number") << QStringLiteral("3.1.1-. Registro de Estoque Financeiro") << QStringLiteral("KQ -3.1.1- ");
        QTest::newRow("no dash") << QStringLiteral("Consulta") << QStringLiteral("KQ - ");
        QTest::newRow("group") << QStringLiteral("1-. Tabelas") << QStringLiteral("KQ -1- ");
    }
    void programId()
    {
        QFETCH(QString, caption);
        QFETCH(QString, id);
        QCOMPARE(modCode::ReportProgramId(caption), id);
    }

    // The header frame, the first page without an advance, page breaks by the reserve and the
    // page number ending at column 155.
    void pagesAndHeader()
    {
        kqtest::ScriptedPrompter prompts;
        kqtest::TestMainFrame frame;
        ButtonsWindow win;
        RowsReport report;
        // Enough for one break: the count runs from 6 to 56 on page 1, which is 51 rows, and the
        // other 49 go to page 2 with the total still fitting, as 55 + 2 < 59.
        report.rows = 100;
        QVERIFY(services::RunReport(&win.w, report));
        QVERIFY(prompts.messages().isEmpty());

        // 59 lines per page, header 6, reserve 2: rows while counter + 2 < 59, so 51 per page.
        QCOMPARE(printer->pageCount(), 2);
        QCOMPARE(report.headersPrinted, 2);
        int newPages = 0;
        for (const auto &e : printer->events())
            newPages += e.kind == RecordingPrintSurface::EventKind::NewPage;
        // Two pages but one advance, since the printer already stands on its first page.
        QCOMPARE(newPages, 1);
        QCOMPARE(printer->documentsEnded(), 1);

        for (int p = 0; p < 2; ++p) {
            QCOMPARE(printer->ruleLines(p).first(), 1);
            const QString line1 = printer->line(p, 1);
            // Lines are counted from 0 and columns from 1. The id takes 11 columns and the company
            // name 21, hence 32.
            QCOMPARE(printer->textAt(p, 1, 1, 32), QStringLiteral("KQ -3.1.1- EMPRESA DE TESTE LTDA"));
            QCOMPARE(printer->textAt(p, 1, 139, 8), QStringLiteral("PÁGINA :"));
            // The number is set right in columns 151 to 155, so one digit has four blanks before
            // it.
            QCOMPARE(printer->textAt(p, 1, 151, 5), QStringLiteral("    %1").arg(p + 1));
            QCOMPARE(line1.size(), 155);
            QCOMPARE(printer->textAt(p, 2, 1, 19), QStringLiteral("TITULO DO RELATORIO"));
            QCOMPARE(printer->textAt(p, 2, 133, 6), QStringLiteral("DATA :"));
            // Day, month, year, hour and minute take 16 characters, columns 140 to 155. Only the
            // shape is checked, as the value changes with the clock.
            const QString stamp = printer->textAt(p, 2, 140, 16);
            QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(stamp).hasMatch());
            QCOMPARE(printer->line(p, 2).size(), 155);
        }
        // Page 1: rows 0..50 from line 5; page 2: rows 51..99 and the total.
        QCOMPARE(printer->line(0, 5), QStringLiteral("ROW 0"));
        QCOMPARE(printer->line(0, 55), QStringLiteral("ROW 50"));
        QCOMPARE(printer->line(1, 5), QStringLiteral("ROW 51"));
        QCOMPARE(printer->line(1, 53), QStringLiteral("ROW 99"));
        QCOMPARE(printer->line(1, 54), QStringLiteral("TOTAL"));
        // The block is centred on the 163-column sheet.
        QCOMPARE(printer->originX(), 4 * RecordingPrintSurface::ColumnWidth);

        // The buttons are back and "&Fim" has the focus.
        for (auto *b : {win.consultar, win.imprimir, win.geraArq, win.limpar, win.fim})
            QVERIFY(b->isEnabled());
        // Focus may arrive only once events are processed, so this retries instead of comparing
        // once. The cast gives both sides the same type, which the comparison needs.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(win.fim));
    }

    void thousandsInPageNumber()
    {
        platform::setPrinter(nullptr);
        delete printer;
        auto *high = new HighPagePrinter();
        printer = high;
        platform::setPrinter(printer);
        ReportPage page(*printer);
        page.setGeometry();
        page.beginHeader(QStringLiteral("Consulta"), QStringLiteral("T"));
        // With its separator, 1000 fills the five columns of the field exactly.
        QCOMPARE(printer->textAt(0, 1, 151, 5), QStringLiteral("1.000"));
        QCOMPARE(printer->textAt(0, 1, 1, 5), QStringLiteral("KQ - "));
    }

    void lineModel()
    {
        ReportPage page(*printer);
        page.setGeometry();
        page.at(10, QStringLiteral("ABCDEFGHIJ"));   // reaches column 19
        page.at(15, QStringLiteral("X"));            // already past 15: next line, column 15
        page.at(16, QStringLiteral("Y"));            // right after X, same line
        page.endLine();
        page.endLine();                              // an empty line
        // The bar after the padding makes the two added blanks visible in the recorded line.
        page.lineAt(1, ReportPage::padCut(QStringLiteral("abc"), 5) + QLatin1Char('|'));
        // rightIn() keeps the end of a text that is too wide, while padCut() further down keeps
        // its beginning.
        page.lineAt(1, ReportPage::rightIn(QStringLiteral("1234567"), 5));
        page.lineAt(1, ReportPage::rightIn(QStringLiteral("12"), 5));
        page.lineAt(1, ReportPage::padCut(QStringLiteral("abcdefg"), 3));
        QCOMPARE(printer->line(0, 0), QStringLiteral("         ABCDEFGHIJ"));
        QCOMPARE(printer->line(0, 1), QStringLiteral("              XY"));
        QCOMPARE(printer->line(0, 2), QString());
        QCOMPARE(printer->line(0, 3), QStringLiteral("abc  |"));
        QCOMPARE(printer->line(0, 4), QStringLiteral("34567"));
        QCOMPARE(printer->line(0, 5), QStringLiteral("   12"));
        QCOMPARE(printer->line(0, 6), QStringLiteral("abc"));
    }

    // A number field of 14 always keeps a blank in front: a number too wide loses its thousands
    // separators and, still too wide, shows as asterisks; a text too wide is cut.
    void numberField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("fits") << "1.234,56" << "      1.234,56";
        // Blanks on both sides are dropped before the text is set right: 7 characters after 7
        // blanks.
        QTest::newRow("trimmed") << "  (12,50) " << "       (12,50)";
        // The widest number that keeps its separators, 13 characters after the blank.
        QTest::newRow("13 wide") << "12.345.678,90" << " 12.345.678,90";
        // With separators it has 14 characters, one too many; without them 12, so two blanks stand
        // in front.
        QTest::newRow("separators dropped") << "123.456.789,01" << "  123456789,01";
        QTest::newRow("negative") << "-12.345.678,90" << "  -12345678,90";
        // There are no separators to drop and 17 characters do not fit, so 13 asterisks stand in
        // for a number that would mislead if cut.
        QTest::newRow("asterisks") << "12345678901234,56" << " *************";
        QTest::newRow("text cut") << "Custo Unitário Médio" << " Custo Unitári";
    }
    void numberField()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(ReportPage::field14(text), field);
    }

    void narrowPageStaysCentred()
    {
        platform::setPrinter(nullptr);
        delete printer;
        printer = new RecordingPrintSurface(150, 40);
        platform::setPrinter(printer);
        ReportPage page(*printer);
        page.setGeometry();
        QCOMPARE(page.linesPerPage(), 40);
        // The 155-column block is wider than the 150-column sheet, so the origin goes negative,
        // (150 - 155) / 2 = -2.5 columns, and both sides lose the same.
        QCOMPARE(printer->originX(), -2.5 * RecordingPrintSurface::ColumnWidth);
    }

    void orientation_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("asked");
        // The answer is No and the report still prints, which shows that the question is not asked
        // here.
        QTest::newRow("landscape printer") << true << false << true << false;
        QTest::newRow("portrait, yes") << false << true << true << true;
        QTest::newRow("portrait, no") << false << false << false << true;
    }
    void orientation()
    {
        QFETCH(bool, landscape);
        QFETCH(bool, answerYes);
        QFETCH(bool, printed);
        QFETCH(bool, asked);
        kqtest::ScriptedPrompter prompts;
        kqtest::TestMainFrame frame;
        prompts.printResult.landscape = landscape;
        // Any number but 1 would do, so that the return to 1 after printing can be seen.
        prompts.printResult.copies = 3;
        prompts.answers << (answerYes ? platform::Prompter::Answer::Yes : platform::Prompter::Answer::No);
        ButtonsWindow win;
        RowsReport report;
        report.rows = 3;
        QCOMPARE(services::RunReport(&win.w, report), printed);
        // The print dialog is recorded in the same list, so the kind of the last entry has to be
        // looked at, not just whether there is one.
        const bool wasAsked = !prompts.shown.isEmpty() && prompts.shown.last().kind == QLatin1String("question");
        QCOMPARE(wasAsked, asked);
        if (asked) {
            QCOMPARE(prompts.shown.last().title, QStringLiteral("ATENÇÃO!"));
            QCOMPARE(prompts.shown.last().icon, platform::Prompter::Icon::Warning);
            QCOMPARE(prompts.shown.last().text,
                     QStringLiteral("A impressora esta configurada para imprimir no modo retrato.\n\r"
                                    "No entanto é necessário imprimir este relatorio no modo paisagem.\n\r"
                                    "Deseja prosseguir?"));
        }
        QCOMPARE(printer->documentsEnded(), printed ? 1 : 0);
        // The printer receives the dialog's settings even when the user then refuses to go on.
        QCOMPARE(printer->settings().copies, 3);
        // The dialog's copies return to 1 only after a completed report.
        QCOMPARE(services::printDialogSettings().copies, printed ? 1 : 3);
        QVERIFY(win.limpar->isEnabled());
        QVERIFY(win.fim->isEnabled());
    }

    void portraitWanted()
    {
        kqtest::ScriptedPrompter prompts;
        services::printDialogSettings().landscape = true;
        // No answer is queued here, and without a Yes the setup reports failure.
        QVERIFY(!ModConec::SetupPrinter(platform::PrintSurface::Orientation::Portrait));
        QCOMPARE(prompts.lastMessage(), QString());
        QCOMPARE(prompts.shown.last().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(prompts.shown.last().text,
                 QStringLiteral("A impressora esta configurada para imprimir no modo paisagem.\n\r"
                                "No entanto é possível imprimir este relatorio no modo retrato.\n\r"
                                "Deseja prosseguir?"));
    }

    void cancelledDialogAndFailedCheck()
    {
        kqtest::ScriptedPrompter prompts;
        kqtest::TestMainFrame frame;
        ButtonsWindow win;
        // Disabled beforehand, so that a run which simply enables all the buttons would be
        // noticed.
        win.imprimir->setEnabled(false);
        RowsReport report;
        report.rows = 3;
        prompts.printAnswers << false;
        QVERIFY(!services::RunReport(&win.w, report));
        QVERIFY(prompts.messages().isEmpty());
        QVERIFY(win.limpar->isEnabled());
        QVERIFY(win.fim->isEnabled());
        QVERIFY(win.consultar->isEnabled());
        QVERIFY(!win.imprimir->isEnabled());   // the query buttons keep their state
        QCOMPARE(printer->pageCount(), 0);

        // The same window and prompter are used again, so the one entry counted below is the
        // dialog cancelled before: validate() is asked ahead of the dialog.
        report.valid = false;
        QVERIFY(!services::RunReport(&win.w, report));
        QCOMPARE(prompts.shown.size(), 1);      // no second print dialog
        QVERIFY(win.limpar->isEnabled());
        QCOMPARE(frame.closeCount, 0);
    }

    void abortWithLastLine()
    {
        ReportPage page(*printer);
        page.setGeometry();
        page.lineAt(1, QStringLiteral("LINHA"));
        page.at(5, QStringLiteral("X"));
        page.abortWithLine(QStringLiteral("RELATÓRIO FOI INTERROMPIDO"));
        // The line left open by at() is not ended first: the text follows the X at column 5
        // directly, and then the document is closed.
        QCOMPARE(printer->line(0, 1), QStringLiteral("    XRELATÓRIO FOI INTERROMPIDO"));
        QCOMPARE(printer->documentsEnded(), 1);
    }
};

QTEST_MAIN(TstReportPage)
#include "tst_reportpage.moc"
