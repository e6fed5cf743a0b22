// Measures the result grid against a bare Qt table model on the same texts:
//  1. 100,000 rows of 20 columns filled through the query window's query procedure (the SQL
//     read, the fit of every cell, the writes) against reading the same statement through the
//     SQLite C API (texts as texts) and inserting its texts into a QStandardItemModel; both must
//     hold the same rows and texts (checked before timing), alternately, best of five;
//  2. the numeric sort of the 100,000 rows by one column against std::stable_sort of its texts
//     (the best of five runs each).
// The bound is a ratio of 3 for each (warm only: this bench measures the grid, not a window's
// first query). It ends with the common verdict line.
#include "bench/BenchHarness.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/QueryWindow.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int Cols = 20;

// Ten text columns and ten number columns, as the windows write them.
class BenchQuery : public services::QueryWindow
{
public:
    static Options opts()
    {
        Options o;
        o.name = QStringLiteral("frmConKQBench");
        o.title = QStringLiteral("Bench");
        o.fillerColumn = 1;
        return o;
    }
    BenchQuery() : QueryWindow(opts())
    {
        std::vector<Column> cols;
        for (int c = 0; c < Cols; ++c)
            cols.push_back({QStringLiteral("Coluna %1").arg(c), c >= 10, false, QStringLiteral("C%1").arg(c), {}});
        setColumns(cols);
        finishSetup();
    }
    platform::Statement queryStatement() override
    {
        QStringList names;
        for (int c = 0; c < Cols; ++c)
            names << QStringLiteral("C%1").arg(c);
        return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM BENCH ORDER BY ID");
    }
};

QString numberText(qint64 cents)
{
    // "##,###,##0.00" with the workstation's marks.
    QString whole = QString::number(cents / 100);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    return whole + QLatin1Char(',') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    kqtest::TestDb db;
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;

    // The data: 100,000 rows of 20 text columns.
    {
        QStringList defs;
        for (int c = 0; c < Cols; ++c)
            defs << QStringLiteral("C%1 VARCHAR(40)").arg(c);
        db.exec(QStringLiteral("CREATE TABLE BENCH (ID INTEGER PRIMARY KEY, ") + defs.join(QStringLiteral(", ")) + QLatin1Char(')'));
        QStringList marks;
        for (int c = 0; c <= Cols; ++c)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO BENCH VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        platform::Transaction t(db.db());
        quint32 seed = 12345;
        auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) & 0xFFFFFF; };
        for (int r = 0; r < Rows; ++r) {
            QVariantList values{r};
            for (int c = 0; c < Cols; ++c) {
                if (c < 10)
                    values << QStringLiteral("ITEM %1 DESCRICAO %2").arg(next() % 100000).arg(c).left(10 + int(next() % 25));
                else
                    values << numberText(qint64(next()) * 37 % 1000000000);
            }
            db.db().execute({insert, values});
        }
        t.commit();
    }

    BenchQuery window;
    QElapsedTimer timer;

    // 1. The fill, against the C API read into a QStandardItemModel.
    const kqbench::Bare bare(db.file(), QStringLiteral(KQ_BIN_DIR));
    const platform::Statement sql = window.queryStatement();
    QStandardItemModel model;
    auto gridOutcome = [&] {
        kqbench::Outcome out;
        kqbench::Checksum sum;
        platform::FlexGrid *g = window.grid();
        for (int r = 1; r < g->Rows(); ++r, ++out.rows)
            for (int c = 0; c < Cols; ++c)
                sum.text(g->TextMatrix(r, c));
        out.checksum = sum.value();
        return out;
    };
    auto modelOutcome = [&] {
        kqbench::Outcome out;
        kqbench::Checksum sum;
        for (int r = 0; r < model.rowCount(); ++r, ++out.rows)
            for (int c = 0; c < Cols; ++c)
                sum.text(model.item(r, c)->text());
        out.checksum = sum.value();
        return out;
    };
    const kqbench::Side ours {[&] { window.runQuery(); }, gridOutcome};
    const kqbench::Side base {[&] {
                                  model.clear();
                                  model.setColumnCount(Cols);
                                  int r = 0;
                                  bare.read(sql, [&](sqlite3_stmt *st, kqbench::Checksum &) {
                                      QList<QStandardItem *> items;
                                      items.reserve(Cols);
                                      for (int c = 0; c < Cols; ++c)
                                          items << new QStandardItem(QString::fromUtf8(
                                              reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                              sqlite3_column_bytes(st, c)));
                                      model.insertRow(r++, items);
                                  });
                              },
                              modelOutcome};
    const auto fill = kqbench::measure("fill", ours, base);
    platform::FlexGrid *grid = window.grid();
    if (!fill || grid->Rows() != Rows + 1 || !prompts.messages().isEmpty()) {
        std::fprintf(stderr, "unexpected fill: %d rows, %lld messages\n", grid->Rows(),
                     static_cast<long long>(prompts.messages().size()));
        return kqbench::verdict(prompts, false);
    }

    // 2. The sort by a number column: the best of five runs on each side, the grid put back
    //    into a random order (by another number column) before each run.
    constexpr int SortCol = 12;
    constexpr int ShuffleCol = 13;
    std::vector<QString> texts;
    texts.reserve(Rows);
    for (int r = 1; r <= Rows; ++r)
        texts.push_back(grid->TextMatrix(r, SortCol));
    qint64 sortMs = -1, stdMs = -1;
    for (int run = 0; run < 5; ++run) {
        grid->setCol(ShuffleCol);
        grid->setSort(platform::FlexGrid::SortNumericAscending);
        timer.restart();
        grid->setCol(SortCol);
        grid->setSort(platform::FlexGrid::SortNumericAscending);
        const qint64 g = timer.elapsed();
        sortMs = sortMs < 0 ? g : std::min(sortMs, g);

        std::vector<QString> copy = texts;
        timer.restart();
        std::stable_sort(copy.begin(), copy.end());
        const qint64 s = timer.elapsed();
        stdMs = stdMs < 0 ? s : std::min(stdMs, s);
    }

    // The sort's figure: the best of five runs each (ms).
    const kqbench::Figure sort {double(sortMs), double(std::max<qint64>(stdMs, 1))};
    bool ok = kqbench::report("fill, 100,000 x 20", fill, 3.0);
    ok = kqbench::report("sort, 100,000 rows by a number", sort, 3.0) && ok;
    return kqbench::verdict(prompts, ok);
}
