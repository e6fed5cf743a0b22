#include "platform/FlexGrid.h"
#include "services/GridFill.h"
#include "services/RowModel.h"
#include "services/TextBlocks.h"

#include <QtTest>

#include <limits>

using platform::Currency;
using platform::FlexGrid;
using services::CellFitter;
using services::TextBlocks;

namespace {

// A grid of `cols` columns of no width and one row, and a fitter of its columns.
struct FittedGrid
{
    FlexGrid grid;
    CellFitter fitter;
    explicit FittedGrid(int cols) : fitter(&grid, grid.font())
    {
        grid.setCols(cols);
        grid.setRows(1);
        for (int c = 0; c < cols; ++c)
            grid.setColWidth(c, 0);
    }
};

} // namespace

class TstGridFill : public QObject
{
    Q_OBJECT

private slots:
    // Texts written into shared blocks behave as texts of their own: their characters, their
    // terminator, their independence when one is changed, across the turn to a new block.
    void blockTextsAreTextsOfTheirOwn()
    {
        TextBlocks blocks;
        QStringList texts, expected;
        for (int i = 0; i < 3000; ++i) {   // several blocks
            const QByteArray latin1 = QByteArray::number(i * 7919) + "ção";
            const QByteArray asLatin1 = QString::fromUtf8(latin1).toLatin1();
            texts << blocks.add(asLatin1.constData(), asLatin1.size());
            expected << QString::fromUtf8(latin1);
        }
        QCOMPARE(texts, expected);
        for (const QString &t : std::as_const(texts))
            QCOMPARE(t.utf16()[t.size()], u'\0');

        // A changed copy leaves the text and its neighbours in the block as they were.
        QString changed = texts.at(10);
        changed.append(QStringLiteral("XYZ"));
        changed[0] = u'#';
        QCOMPARE(texts.at(10), expected.at(10));
        QCOMPARE(texts.at(11), expected.at(11));

        // The last holder of a block may grow its text without touching what others hold.
        QString alone = texts.takeLast();
        const QString before = texts.last();
        alone.append(QString(50, u'x'));
        QCOMPARE(texts.last(), before);
        QCOMPARE(alone, expected.last() + QString(50, u'x'));
        texts.clear();
        alone.append(QString(5000, u'y'));   // now the only holder of its block
        QCOMPARE(alone.size(), expected.last().size() + 5050);

        // Neighbours share a block, not a text.
        const QString a = blocks.add("12,50", 5), b = blocks.add("12,50", 5);
        QVERIFY(a == b);
        QVERIFY(!services::sameText(a, b));
        QVERIFY(services::sameText(a, QString(a)));
        QVERIFY(!services::sameText(QString(), QStringLiteral("")));
    }

    // UTF-8 bytes written into blocks read as the same bytes made a text on their own.
    void blockTextsFromUtf8_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("DOC 000123   ");
        QTest::newRow("accents") << QByteArray("Produção açúcar");
        QTest::newRow("beyond 16 bits") << QByteArray("a\xF0\x9F\x98\x80" "b");
        QTest::newRow("broken sequence") << QByteArray("ab\xC3");
        QTest::newRow("longer than a block") << QByteArray(5000, 'x') + "é";
    }
    void blockTextsFromUtf8()
    {
        QFETCH(QByteArray, utf8);
        TextBlocks blocks;
        const QString before = blocks.add("x", 1);
        const QString text = blocks.addUtf8(utf8.constData(), utf8.size());
        const QString after = blocks.add("y", 1);
        QCOMPARE(text, QString::fromUtf8(utf8));
        QCOMPARE(text.utf16()[text.size()], u'\0');
        QCOMPARE(before, QStringLiteral("x"));
        QCOMPARE(after, QStringLiteral("y"));
    }

    // Every row keeps its own looks while rows are added past the store's chunks, a row given
    // more looks afterwards included, and a cleared model reuses the store with fresh looks.
    void rowsKeepTheirLooks()
    {
        services::RowModel model;
        const int rows = 20000, cols = 3;
        auto fill = [&](int shift) {
            for (int r = 0; r < rows; ++r) {
                services::RowModel::Row &row = r % 1000 == 7 ? model.detail() : model.addCells(services::RowModel::Kind::Detail, cols);
                if (r % 1000 == 7)
                    row.looks.resize(cols);
                for (int c = 0; c < cols; ++c)
                    row.looks[size_t(c)].align = qint8((r + c + shift) % 100);
            }
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    if (model.at(r).looks[size_t(c)].align != qint8((r + c + shift) % 100))
                        return false;
            return true;
        };
        QVERIFY(fill(0));
        services::RowModel::Row &grown = model.at(7);
        grown.looks.resize(5);
        QCOMPARE(grown.looks[2].align, qint8(9));
        QCOMPARE(grown.looks[4].align, qint8(-1));
        QCOMPARE(model.at(8).looks[0].align, qint8(8));
        model.clear();
        QVERIFY(fill(1));
    }

    // The money and quantity texts: rounded half away from zero, grouped by thousands, a sign
    // only where the rounded value is not zero; from blocks as the plain ones.
    void blockNumbersReadAsPlainOnes()
    {
        TextBlocks blocks;
        struct Case
        {
            qint64 raw;   // four decimals
            const char *money;
            const char *quantity;
        };
        const Case cases[] = {
            {0, "0,00", "0,000"},
            {40, "0,00", "0,004"},
            {-40, "0,00", "-0,004"},
            {50, "0,01", "0,005"},
            {-50, "-0,01", "-0,005"},
            {10000, "1,00", "1,000"},
            {123456, "12,35", "12,346"},
            {9990000, "999,00", "999,000"},
            {10000000, "1.000,00", "1.000,000"},
            {-10000000, "-1.000,00", "-1.000,000"},
            {1000000000, "100.000,00", "100.000,000"},
            {12345678910, "1.234.567,89", "1.234.567,891"},
            {-987654321250, "-98.765.432,13", "-98.765.432,125"},
            {10005000000, "1.000.500,00", "1.000.500,000"},
            {std::numeric_limits<qint64>::max(), "922.337.203.685.477,58", "922.337.203.685.477,581"},
            {std::numeric_limits<qint64>::min(), "-922.337.203.685.477,58", "-922.337.203.685.477,581"},
        };
        for (const Case &k : cases) {
            const Currency c = Currency::fromRaw(k.raw);
            QCOMPARE(services::formatMoney(c), QString::fromLatin1(k.money));
            QCOMPARE(services::formatQuantity(c), QString::fromLatin1(k.quantity));
            QCOMPARE(services::formatMoney(c, blocks), services::formatMoney(c));
            QCOMPARE(services::formatQuantity(c, blocks), services::formatQuantity(c));
        }
    }

    // A row's cell remembers what its column is widened to, however long the text: a prefix
    // too long to keep as a length is kept as a fit text of its own.
    void longFitsAreKept()
    {
        services::RowModel model;
        services::RowModel::Row &row = model.addCells(services::RowModel::Kind::Detail, 2);
        const QString code = QString(40000, u'x');
        const QString blanked = code.left(33000) + QString(7000, u' ');
        row.put(0, code, services::AlignLeft, code.left(33000));
        row.putText(1, blanked);
        QCOMPARE(row.fit(0).size(), 33000);
        QCOMPARE(row.fit(1).size(), 33000);
        row.put(0, code, services::AlignLeft, code.left(12));
        QCOMPARE(row.fit(0), QStringLiteral("xxxxxxxxxxxx"));
    }

    // The fitter widens a column to the widest text it is given, whether a text comes again
    // (the same text object) or a new one of the same characters follows, and never narrows it.
    void fitterWidensToTheWidestText()
    {
        FittedGrid fitted(2);
        FlexGrid &grid = fitted.grid;
        CellFitter &fitter = fitted.fitter;
        const QString narrow = QStringLiteral("1,00"), wide = QStringLiteral("1.234.567.890,00");
        fitter.widen(0, narrow);
        const int narrowWidth = grid.ColWidth(0);
        QCOMPARE(narrowWidth, fitter.widthOf(narrow));
        fitter.widen(0, narrow);   // the same text again
        fitter.widen(0, wide);
        QCOMPARE(grid.ColWidth(0), fitter.widthOf(wide));
        fitter.widen(0, narrow);
        QCOMPARE(grid.ColWidth(0), fitter.widthOf(wide));

        // A text shown before, in a column of its own: the column takes its width too.
        fitter.widen(1, narrow);
        QCOMPARE(grid.ColWidth(1), narrowWidth);
        // A column narrowed by hand takes a new text's width again.
        grid.setColWidth(0, 0);
        fitter.widen(0, QString(narrow));
        QCOMPARE(grid.ColWidth(0), narrowWidth);
        fitter.widen(0, QStringView(wide).left(9));
        QCOMPARE(grid.ColWidth(0), fitter.widthOf(QStringLiteral("1.234.567")));
        // Even an empty text takes the room of its two blanks.
        grid.setColWidth(1, 0);
        fitter.widen(1, QString());
        QCOMPARE(grid.ColWidth(1), fitter.widthOf(QString()));
    }

    // A fill's text fitted without its trailing blanks: the blanks widen nothing, the same text
    // object down the column is not measured again while the width stays, and is measured again
    // once the column was narrowed meanwhile.
    void keptTextsFittedWithoutTheirBlanks()
    {
        FittedGrid fitted(1);
        FlexGrid &grid = fitted.grid;
        CellFitter &fitter = fitted.fitter;
        const QString code = QStringLiteral("ITEM-0042") + QString(20, u' ');
        const int trimmedWidth = fitter.widthOf(QStringLiteral("ITEM-0042"));
        fitter.widenKeptTrimmed(0, code);
        QCOMPARE(grid.ColWidth(0), trimmedWidth);
        fitter.widenKeptTrimmed(0, code);
        QCOMPARE(grid.ColWidth(0), trimmedWidth);
        grid.setColWidth(0, 0);
        fitter.widenKeptTrimmed(0, code);
        QCOMPARE(grid.ColWidth(0), trimmedWidth);
        const QString wider = QStringLiteral("ITEM-0042-WWWW   ");
        const int widerWidth = fitter.widthOf(QStringLiteral("ITEM-0042-WWWW"));
        fitter.widenKeptTrimmed(0, wider);
        QCOMPARE(grid.ColWidth(0), widerWidth);
        // Both texts in turn, the column narrowed by hand between them: each widens it again.
        for (const QString *text : {&code, &wider, &code, &wider}) {
            grid.setColWidth(0, 0);
            fitter.widenKeptTrimmed(0, *text);
            QCOMPARE(grid.ColWidth(0), text == &code ? trimmedWidth : widerWidth);
        }
    }

    // Whole texts of a fill that come back down a column in turn: the column is as wide as the
    // widest, and once narrowed by hand, each widens it again.
    void keptTextsInTurn()
    {
        FittedGrid fitted(1);
        FlexGrid &grid = fitted.grid;
        CellFitter &fitter = fitted.fitter;
        const QStringList texts = {QStringLiteral("Parafuso sextavado M8"), QStringLiteral("Arruela lisa"),
                                   QStringLiteral("Porca autotravante M10 zincada")};
        for (int round = 0; round < 3; ++round)
            for (const QString &text : texts)
                fitter.widenKept(0, text);
        QCOMPARE(grid.ColWidth(0), fitter.widthOf(texts.at(2)));
        for (const QString &text : texts) {
            grid.setColWidth(0, 0);
            fitter.widenKept(0, text);
            QCOMPARE(grid.ColWidth(0), fitter.widthOf(text));
        }
    }

    // Texts whose width is near their column's are measured; one of a shape measured before
    // takes that measure, one of another shape (a wider letter in a digit's place) its own,
    // and a column narrowed meanwhile is measured again.
    void textsNearTheEdgeByShape()
    {
        FittedGrid fitted(1);
        FlexGrid &grid = fitted.grid;
        CellFitter &fitter = fitted.fitter;
        const int edge = fitter.widthOf(QStringLiteral("10,00"));
        grid.setColWidth(0, edge);
        for (const char *same : {"10,00", "99,99", "12,34"}) {
            fitter.widen(0, QString::fromLatin1(same));
            QCOMPARE(grid.ColWidth(0), edge);
        }
        const QString letter = QStringLiteral("W9,99");
        QVERIFY(fitter.widthOf(letter) > edge);
        fitter.widen(0, letter);
        QCOMPARE(grid.ColWidth(0), fitter.widthOf(letter));

        grid.setColWidth(0, edge);
        fitter.widen(0, QStringLiteral("55,55"));
        grid.setColWidth(0, edge / 2);
        fitter.widen(0, QStringLiteral("66,66"));
        QCOMPARE(grid.ColWidth(0), edge);
    }

    // Numbers in a grouped pattern widen their column as their texts do, those as long as the
    // widest so far included: a digit where a sign stood, another length, nines after them, the
    // column narrowed meanwhile, and many numbers a little shorter than the widest.
    void groupedNumbersWidenAsTheirTexts()
    {
        FittedGrid fitted(2);
        FlexGrid &grid = fitted.grid;
        CellFitter &fitter = fitted.fitter;
        struct Step
        {
            const char *number;
            int nines;
            const char *widest;   // the text the column is as wide as after it
        };
        const Step steps[] = {
            {"-1.234,56", 0, "-1.234,56"},
            {"12.345,67", 0, "12.345,67"},   // as long, a digit where the sign stood
            {"-9.876,54", 0, "12.345,67"},
            {"123.456,78", 0, "123.456,78"},
            {"1,00", 3, "123.456,78"},
            {"99.999.999,00", 0, "99.999.999,00"},
            {"1.234.567,890", 3, "1.234.567,890999"},
        };
        for (const Step &step : steps) {
            fitter.widenNumber(0, QString::fromLatin1(step.number), step.nines);
            QCOMPARE(grid.ColWidth(0), fitter.widthOf(QString::fromLatin1(step.widest)));
        }
        for (int n = 0; n < 1000; ++n) {
            fitter.widenNumber(0, services::formatMoney(platform::Currency::fromInt(n * 9973)), 0);
            QCOMPARE(grid.ColWidth(0), fitter.widthOf(QStringLiteral("1.234.567,890999")));
        }
        // A column narrowed by hand takes a number fitted before again.
        grid.setColWidth(0, 0);
        fitter.widenNumber(0, QStringLiteral("12.345,67"), 0);
        QCOMPARE(grid.ColWidth(0), fitter.widthOf(QStringLiteral("12.345,67")));
        // An empty number takes the room of its nines alone; another column its own width.
        fitter.widenNumber(1, QString(), 3);
        QCOMPARE(grid.ColWidth(1), fitter.widthOf(QStringLiteral("999")));
        fitter.widenNumber(1, QStringLiteral("0,00"), 0);
        QCOMPARE(grid.ColWidth(1), std::max(fitter.widthOf(QStringLiteral("999")), fitter.widthOf(QStringLiteral("0,00"))));
        // A short number whose nines take it past the column's width.
        fitter.widenNumber(1, QStringLiteral("1.234.567,00"), 0);
        fitter.widenNumber(1, QStringLiteral("1,00"), 9);
        QCOMPARE(grid.ColWidth(1), fitter.widthOf(QStringLiteral("1,00999999999")));
    }
};

QTEST_MAIN(TstGridFill)
#include "tst_gridfill.moc"
