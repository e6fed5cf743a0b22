// Measures the financial stock register and the acquisition-cost variation on a demo database
// (kq_demo --items 10000 --transactions 1000000) against the bare SQL of the same statements
// through the SQLite C API on the same file, in one run:
//  1. the register over all items up to today: the window's query (statement, grid and totals
//     fill) against stepping through the rows of its statement and reading every column;
//  2. the variation over the two years of the demo's receipts: the window's query (probe, main
//     statement, rows, totals) against the same two statements read the same way.
// Each side runs three times and keeps its best time. The bound is a ratio of 1.5 for each.
//
//   bench_register [DATABASE]     (default: the KQ_BENCH_DB environment variable, else demo.db)
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/Session.h"
#include "stock_register/frmConKQCaq.h"
#include "stock_register/frmConKQCtr.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double bestOf3(const std::function<void()> &run)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Steps through a statement's rows reading every column as text; the number of rows.
long long bareRead(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    long long rows = 0;
    const int cols = sqlite3_column_count(st);
    volatile size_t sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            const unsigned char *v = sqlite3_column_text(st, c);
            sink = sink + (v ? size_t(v[0]) : 0);
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KQ_BENCH_DB", QStringLiteral("demo.db"));
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "no database %s (make one with kq_demo --items 10000 --transactions 1000000)\n",
                     qPrintable(file));
        return 2;
    }
    file = QFileInfo(file).absoluteFilePath();
    const QString binDir = QStringLiteral(KQ_BIN_DIR);
    auto database = platform::Database::open(QStringLiteral("SQLITE;DATABASE=") + file, binDir);
    auto &s = services::session();
    s.CurrentDatabase = database.get();
    s.ServerType = QStringLiteral("SQLSERVER");
    s.DbDecimalSeparator = QStringLiteral(".");
    s.CurrentUser = QStringLiteral("BENCH").leftJustified(15);
    s.CurrentCompany = QStringLiteral("01");
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;

    sqlite3 *bare = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_enable_load_extension(bare, 1);
    const QByteArray ext = (binDir + QStringLiteral("/kqsqlfunctions.so")).toUtf8();
    sqlite3_load_extension(bare, ext.constData(), nullptr, nullptr);

    bool ok = true;
    {
        stock_register::frmConKQCtr w;
        frame.child = &w;
        w.findChild<QLineEdit *>(QStringLiteral("txtInicial"))->setText(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        w.runQuery();   // warms the file cache
        const QString sql = w.registerSql();
        const double window = bestOf3([&] { w.runQuery(); });
        long long rows = 0;
        const double sqlOnly = bestOf3([&] { rows = bareRead(bare, sql); });
        const double ratio = window / sqlOnly;
        std::printf("register: %lld items, %d grid rows; window %.1f ms, bare SQL %.1f ms, ratio %.2f\n", rows,
                    w.grid()->Rows(), window, sqlOnly, ratio);
        ok = ok && ratio <= 1.5 && prompts.messages().isEmpty();
    }
    {
        stock_register::frmConKQCaq w;
        frame.child = &w;
        const int last = QDate::currentDate().year();
        w.setText(QStringLiteral("txtAnoOrigem"), QString::number(last - 1));
        w.setText(QStringLiteral("txtAnoDest"), QString::number(last));
        w.runQuery();
        const QString probe = w.probeSql();
        const QString sql = w.mainSql();
        const double window = bestOf3([&] { w.runQuery(); });
        long long rows = 0;
        const double sqlOnly = bestOf3([&] { bareRead(bare, probe); rows = bareRead(bare, sql); });
        const double ratio = window / sqlOnly;
        std::printf("variation: %lld rows, %d grid rows; window %.1f ms, bare SQL %.1f ms, ratio %.2f\n", rows,
                    w.grid()->Rows(), window, sqlOnly, ratio);
        ok = ok && ratio <= 1.5 && prompts.messages().isEmpty();
    }
    sqlite3_close(bare);
    s.CurrentDatabase = nullptr;
    if (!prompts.messages().isEmpty())
        std::printf("messages: %s\n", qPrintable(prompts.messages().join(QStringLiteral(" | "))));
    std::printf("%s\n", ok ? "within the bound of 1.5" : "OVER the bound of 1.5");
    return ok ? 0 : 1;
}
