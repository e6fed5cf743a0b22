// Measures the transaction paths on a demo database against the bare SQL of the same statements
// through the SQLite C API on the same file:
//  1. the running-balance check of one item (its aggregate row and the ordered pass over the
//     later rows);
//  2. the list query of one item: its two statements (the opening balance and the rows) through
//     the access layer, every column read and converted as the list reads it; the window's whole
//     query procedure (with the grid fill) is printed for information.
// The item is the one with the most transactions; each figure is the best of 20 runs. The bound
// is a ratio of 2 for each.
//   bench_transactions <demo database made by kq_demo --items 10000 --transactions 1000000>
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestMainFrame.h"
#include "transactions/StockChecks.h"
#include "transactions/frmMovKQCtr.h"

#include <QApplication>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

qint64 best(const std::function<void()> &f, int runs = 20)
{
    qint64 b = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 ns = t.nsecsElapsed();
        if (b < 0 || ns < b)
            b = ns;
    }
    return b;
}

// Runs a statement and reads every column of every row (numbers as numbers, texts as texts).
int bare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    int rows = 0;
    volatile double sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                sink = sink + double(sqlite3_column_bytes(st, c));
            else
                sink = sink + sqlite3_column_double(st, c);
        }
    }
    sqlite3_finalize(st);
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_transactions <demo database>\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    auto db = platform::Database::open(QStringLiteral("SQLITE;DATABASE=") + file, QStringLiteral(KQ_BIN_DIR));
    auto &s = services::session();
    s.CurrentDatabase = db.get();
    s.CurrentCompany = QStringLiteral("01");
    s.CurrentUser = QStringLiteral("BENCH          ");
    s.ServerType = QStringLiteral("SQLSERVER");
    s.DbDecimalSeparator = QStringLiteral(".");
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;

    QString unit, item, middleDate, middleTime;
    {
        auto rs = db->openRecordset(QStringLiteral(
            "SELECT ATRNS_UNIDADE, ATRNS_COD_ITEM, COUNT(*) FROM ADMATRNS WHERE ATRNS_EMPRESA = '01' "
            "GROUP BY ATRNS_UNIDADE, ATRNS_COD_ITEM ORDER BY 3 DESC LIMIT 1"));
        unit = rs.text(0);
        item = rs.text(1);
        std::printf("item %s (%s transactions)\n", qPrintable(item.trimmed()), qPrintable(rs.text(2)));
    }
    {
        auto rs = db->openRecordset(QStringLiteral("SELECT ATRNS_DATA, ATRNS_HORA FROM ADMATRNS WHERE ATRNS_EMPRESA = '01' "
                                                   "AND ATRNS_UNIDADE = ? AND ATRNS_COD_ITEM = ? ORDER BY 1, 2"),
                                    {unit, item});
        int n = 0;
        QStringList dates, times;
        for (; !rs.eof(); rs.moveNext(), ++n) {
            dates << rs.text(0);
            times << rs.text(1);
        }
        middleDate = dates.at(n / 2);
        middleTime = times.at(n / 2);
    }
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);

    // 1. The running-balance check of a large entry, so that the whole later card is walked.
    transactions::CostValues entry;
    for (auto &v : entry.values)
        v = platform::Currency::fromInt(1000000000);
    const transactions::ItemRef ref {QStringLiteral("01"), unit, item};
    const QString field = transactions::dateColumnToField(middleDate);
    const QString t1 = transactions::balanceBeforeSql(ref, middleDate, middleTime);
    const QString t2 = transactions::laterRowsSql(ref, middleDate, middleTime);
    const qint64 checkOurs = best([&] {
        transactions::CheckStockCardNegative(QStringLiteral("INC"), ref, field, middleTime, entry);
    });
    const qint64 checkBare = best([&] {
        bare(raw, t1);
        bare(raw, t2);
    });

    // 2. The list query of the item from the first open date, through the window.
    transactions::frmMovKQCtr list;
    list.defaultUnit = unit;
    list.setText(QStringLiteral("txtCódigoItem"), item);
    list.dateBox(QStringLiteral("txtDataOrc"))->setDigits(QStringLiteral("01012026"));
    const QString l1 = transactions::frmMovKQCtr::openingBalanceSql(QStringLiteral("01"), unit, item, QStringLiteral("20260101"));
    const QString l2 = transactions::frmMovKQCtr::rowsSql(QStringLiteral("01"), unit, item, QStringLiteral("20260101"));
    // The query path: both statements through the access layer, every column read and
    // converted as the list's fill reads it (texts, quantities and money in fixed point).
    const qint64 listOurs = best([&] {
        auto o = db->openRecordset(l1);
        platform::Currency sink;
        for (int c = 0; c < 4; ++c)
            sink += transactions::readNumber(o.value(c), 2);
        o.close();
        auto rs = db->openRecordset(l2);
        for (; !rs.eof(); rs.moveNext()) {
            QString t;
            for (int c = 0; c < 8; ++c)
                t = rs.text(c);
            sink += transactions::readNumber(rs.value(8), 3);
            for (int c = 9; c < 9 + transactions::CostValueCount; ++c)
                sink += transactions::readNumber(rs.value(c), 2);
        }
    });
    // For information: the whole query procedure of the window (the grid filled and fitted).
    const qint64 windowTime = best([&] { list.runQuery(); });
    const qint64 listBare = best([&] {
        bare(raw, l1);
        bare(raw, l2);
    });
    sqlite3_close(raw);
    if (!prompts.messages().isEmpty())
        std::printf("messages: %s\n", qPrintable(prompts.messages().join(QStringLiteral(" | "))));
    std::printf("list rows on screen: %d\n", list.grid()->Rows() - 1);

    const double r1 = double(checkOurs) / double(checkBare);
    const double r2 = double(listOurs) / double(listBare);
    std::printf("running-balance check: %8.3f ms, bare SQL %8.3f ms, ratio %.2f\n", checkOurs / 1e6, checkBare / 1e6, r1);
    std::printf("list query:            %8.3f ms, bare SQL %8.3f ms, ratio %.2f\n", listOurs / 1e6, listBare / 1e6, r2);
    std::printf("list window (query procedure with the grid fill, for information): %8.3f ms\n", windowTime / 1e6);
    std::printf("bound 2: %s\n", r1 <= 2 && r2 <= 2 ? "met" : "NOT met");
    s.CurrentDatabase = nullptr;
    return r1 <= 2 && r2 <= 2 ? 0 : 1;
}
