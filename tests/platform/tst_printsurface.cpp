#include "platform/DbError.h"
#include "platform/Prompter.h"
#include "platform/QtPrintSurface.h"
#include "platform/RecordingPrintSurface.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using platform::PrintSurface;
using platform::RecordingPrintSurface;

namespace {

// Places a text at a report column (1 = the block's left edge) of the current line.
void printAt(PrintSurface &s, int column, const QString &text)
{
    s.setCurrentX((column - 1) * s.textWidth(QStringLiteral("W")));
    s.print(text);
}

// A rule across 155 columns at the current line; the position then moves down a tenth of a line.
void rule(PrintSurface &s)
{
    const double y = s.currentY();
    s.line(0, y, 155 * s.textWidth(QStringLiteral("W")), y);
    s.setCurrentX(0);
    s.setCurrentY(y + s.textHeight() / 10);
}

// The frame of a report: font, block centred on the printable width, first line one line down.
void startPage(PrintSurface &s)
{
    s.setFont(QStringLiteral("Courier New"), 8);
    s.setOriginX((s.scaleWidth() - 155 * s.textWidth(QStringLiteral("W"))) / 2);
    s.setCurrentX(0);
    s.setCurrentY(s.textHeight());
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstPrintSurface : public QObject
{
    Q_OBJECT

private slots:
    // Columns are exact whatever the origin; lines are the bands of one text height.
    void recordingPlacesTextOnTheGrid_data()
    {
        QTest::addColumn<int>("pageColumns");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("first column") << 163 << true << 1 << QStringLiteral("CÓDIGO");
        QTest::newRow("date label") << 163 << true << 133 << QStringLiteral("DATA :");
        QTest::newRow("ends at 155") << 163 << true << 151 << QStringLiteral("1.000");
        QTest::newRow("odd margin") << 160 << true << 74 << QStringLiteral("P");
        // A portrait sheet is narrower than the block: the origin is negative, the columns hold.
        QTest::newRow("portrait") << 163 << false << 140 << QStringLiteral("01/02/2024 10:30");
    }
    void recordingPlacesTextOnTheGrid()
    {
        QFETCH(int, pageColumns);
        QFETCH(bool, landscape);
        QFETCH(int, column);
        QFETCH(QString, text);
        RecordingPrintSurface s(pageColumns);
        s.setOrientation(landscape ? PrintSurface::Orientation::Landscape : PrintSurface::Orientation::Portrait);
        startPage(s);
        QCOMPARE(s.originX() < 0, !landscape);
        printAt(s, column, text);
        QCOMPARE(s.line(0, 1), QString(column - 1, u' ') + text);
        QCOMPARE(s.textAt(0, 1, column, text.size()), text);
        QCOMPARE(s.currentX(), (column - 1 + text.size()) * RecordingPrintSurface::ColumnWidth);
    }

    // A short report: header frame with rules, bold line, a page break and the end of the document.
    void recordingKeepsAReportLineByLine()
    {
        RecordingPrintSurface s;
        platform::PrintSettings settings;
        settings.copies = 3;
        settings.landscape = true;
        s.setUp(settings);
        for (int page = 1; page <= 2; ++page) {
            if (page > 1)
                s.newPage();
            QCOMPARE(s.page(), page);
            startPage(s);
            rule(s);
            printAt(s, 1, QStringLiteral("KQ -2.1.1- EMPRESA"));
            printAt(s, 139, QStringLiteral("PÁGINA :"));
            printAt(s, 151, QStringLiteral("%1").arg(page, 5));
            s.endLine();
            printAt(s, 1, QStringLiteral("TÍTULO"));
            printAt(s, 133, QStringLiteral("DATA :"));
            s.endLine();
            s.endLine(); // an empty line
            rule(s);
            s.setBold(true);
            printAt(s, 43, QStringLiteral("SALDO"));
            s.setBold(false);
            printAt(s, 87, QStringLiteral("10,000"));
            s.endLine();
        }
        s.endDoc();

        QCOMPARE(s.copies(), 3);
        QCOMPARE(s.pageCount(), 2);
        QCOMPARE(s.documentsEnded(), 1);
        QVERIFY(!s.documentOpen());
        QCOMPARE(s.page(), 1);
        for (int p = 0; p < 2; ++p) {
            const QStringList &lines = s.pages().at(p);
            QCOMPARE(lines.size(), 5);
            QCOMPARE(lines.at(0), QString());
            QCOMPARE(s.textAt(p, 1, 1, 18), QStringLiteral("KQ -2.1.1- EMPRESA"));
            QCOMPARE(s.textAt(p, 1, 139, 17), QStringLiteral("PÁGINA :        %1").arg(p + 1));
            QCOMPARE(s.line(p, 1).size(), 155);
            QCOMPARE(s.textAt(p, 2, 133, 6), QStringLiteral("DATA :"));
            QCOMPARE(s.line(p, 3), QString());
            QCOMPARE(s.textAt(p, 4, 43, 5), QStringLiteral("SALDO"));
            QCOMPARE(s.textAt(p, 4, 87, 6), QStringLiteral("10,000"));
            // The two tenths of a line that the rules add do not move the text off its line.
            QCOMPARE(s.ruleLines(p), (QList<int>{1, 4}));
            QVERIFY(s.isBold(p, 4, 43) && s.isBold(p, 4, 47));
            QVERIFY(!s.isBold(p, 4, 87) && !s.isBold(p, 2, 133));
        }
        const RecordingPrintSurface::Rule &first = s.rules().first();
        QCOMPARE(first.firstColumn, 1);
        QCOMPARE(first.lastColumn, 155);
        QCOMPARE(s.events().last().kind, RecordingPrintSurface::EventKind::EndDoc);
        QCOMPARE(std::count_if(s.events().cbegin(), s.events().cend(),
                               [](const auto &e) { return e.kind == RecordingPrintSurface::EventKind::NewPage; }),
                 1);

        // The next document starts afresh; a killed one is counted apart.
        startPage(s);
        printAt(s, 5, QStringLiteral("X"));
        QCOMPARE(s.pageCount(), 1);
        s.killDoc();
        QCOMPARE(s.documentsKilled(), 1);
        QCOMPARE(s.documentsEnded(), 1);
        QCOMPARE(s.line(0, 1), QStringLiteral("    X"));
    }

    void recordingOverprintAndEdges()
    {
        RecordingPrintSurface s;
        startPage(s);
        printAt(s, 1, QStringLiteral("ABCDEF"));
        printAt(s, 2, QStringLiteral("  x"));      // blanks leave the ink under them
        printAt(s, 153, QStringLiteral("12345"));  // past column 155: kept, not wrapped
        s.setOriginX(0);
        s.setCurrentX(-2 * s.textWidth(QStringLiteral("W")));
        s.print(QStringLiteral("..Z"));            // left of the block: cut off
        QCOMPARE(s.line(0, 1), QStringLiteral("ZBCxEF") + QString(146, u' ') + QStringLiteral("12345"));
        QCOMPARE(s.textAt(0, 1, 200, 3), QStringLiteral("   "));
    }

    // The Qt printer: "Courier New" must come out monospaced, through its metric twin.
    void qtSurfaceResolvesAMonospacedFace()
    {
        platform::QtPrintSurface s;
        s.setFont(QStringLiteral("Courier New"), 8, true);
        QVERIFY2(s.resolvedFixedPitch(), qPrintable(s.resolvedFamily()));
        QCOMPARE(s.fontName(), QStringLiteral("Courier New"));
        QVERIFY(s.bold());
        const double w = s.textWidth(QStringLiteral("W"));
        // 8 points Courier: 0.6 em = 4.8 points = 96 twips a character.
        QVERIFY2(qAbs(w - 96) < 2, qPrintable(QString::number(w)));
        QCOMPARE(s.textWidth(QStringLiteral("i")), w);
        QVERIFY(qAbs(s.textWidth(QString(155, u'W')) - 155 * w) < 1);
        QVERIFY(s.textHeight() > 150 && s.textHeight() < 220);
    }

    void qtSurfacePrintsAPdf()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("relatório.pdf"));
        platform::QtPrintSurface s;
        platform::PrintSettings settings;
        settings.outputFile = pdf;
        settings.landscape = true;
        settings.copies = 1;
        s.setUp(settings);
        QCOMPARE(s.orientation(), PrintSurface::Orientation::Landscape);
        QVERIFY(s.scaleWidth() > s.scaleHeight());

        startPage(s);
        // The block of 155 columns fits an A4 or Letter landscape sheet and is centred on it.
        QVERIFY(s.originX() > 0);
        rule(s);
        printAt(s, 1, QStringLiteral("ATUALIZA VALOR DAS TRANSAÇÕES"));
        printAt(s, 133, QStringLiteral("DATA :"));
        s.endLine();
        s.setBold(true);
        printAt(s, 43, QStringLiteral("SALDO ANTERIOR"));
        s.setBold(false);
        s.endLine();
        s.newPage();
        QCOMPARE(s.page(), 2);
        QCOMPARE(s.currentY(), 0.0);
        startPage(s);
        printAt(s, 1, QStringLiteral("SEGUNDA PÁGINA"));
        printAt(s, 151, QStringLiteral("    2"));
        s.endDoc();
        QCOMPARE(s.page(), 1);

        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
        const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
        QVERIFY2(fonts.contains(QStringLiteral("Mono")), qPrintable(fonts));

        // Read back on a grid of 4.8 points (one Courier New 8-point character).
        const QString text = run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-fixed"), QStringLiteral("4.8"), pdf, QStringLiteral("-")});
        const QStringList pages = text.split(u'\f');
        QCOMPARE(pages.size(), 3); // each page ends with a form feed
        const QStringList first = pages.at(0).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(first.size() == 2, qPrintable(pages.at(0)));
        // Column 133 stays 132 characters right of column 1.
        QCOMPARE(first.at(0).indexOf(QStringLiteral("DATA :")) - first.at(0).indexOf(QStringLiteral("ATUALIZA")), 132);
        QVERIFY(first.at(0).contains(QStringLiteral("ATUALIZA VALOR DAS TRANSAÇÕES")));
        QCOMPARE(first.at(1).trimmed(), QStringLiteral("SALDO ANTERIOR"));
        const QString second = pages.at(1).trimmed();
        QVERIFY2(second.startsWith(QStringLiteral("SEGUNDA PÁGINA")) && second.endsWith(u'2'), qPrintable(second));
    }

    void qtSurfaceKillsAPdfAndReportsAnUnwritableFile()
    {
        QTemporaryDir dir;
        platform::PrintSettings settings;
        settings.outputFile = dir.filePath(QStringLiteral("abandonado.pdf"));
        platform::QtPrintSurface s;
        s.setUp(settings);
        s.print(QStringLiteral("X"));
        s.killDoc();
        QVERIFY(!QFile::exists(settings.outputFile));

        settings.outputFile = dir.filePath(QStringLiteral("sem/pasta/relatorio.pdf"));
        platform::QtPrintSurface bad;
        bad.setUp(settings);
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        try {
            bad.print(QStringLiteral("X"));
            QFAIL("a printer error was expected");
        } catch (const platform::DbError &e) {
            QCOMPARE(e.number(), platform::PrinterErrorNumber);
        }
        bad.endDoc(); // nothing open: no error
    }
};

QTEST_MAIN(TstPrintSurface)
#include "tst_printsurface.moc"
