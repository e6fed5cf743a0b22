// Measures the valued stock card on a demo database (kq_demo --items 10000 --transactions
// 1000000) against the bare SQL of the same statements through the SQLite C API on the same
// file, in one run: 1,000 items over the demo's current year, with an initial date (so the
// opening balances are read), the three currencies ticked,
//  1. the detailed card (every movement);
//  2. the summary per sign ("Entrada/Saída").
// Ours: the window's query (opening balances, statement, walk, grid and totals). Bare: the
// opening-balance statement, then the card's statement. Before timing, the grid's item rows
// (item and opening balance) and line rows (quantity and values, and the movement's date,
// document and number in the detailed card) are read back and must give the count and checksum
// that the two statements' rows give; the bench fails otherwise. The sides run alternately,
// best of five. The bound is a ratio of 1.5 for each.
//
//   bench_materials [DATABASE]     (default: the KQ_BENCH_DB environment variable, else demo.db)
#include "bench/BenchHarness.h"
#include "materials/frmConKQAfc.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QHash>

#include <array>
#include <cmath>
#include <cstdio>

using kqbench::Checksum;
using kqbench::Outcome;

namespace {

constexpr double Bound = 1.5;

std::int64_t fixed4(sqlite3_stmt *st, int c)
{
    return sqlite3_column_type(st, c) == SQLITE_INTEGER ? sqlite3_column_int64(st, c) * 10000
                                                        : std::llround(sqlite3_column_double(st, c) * 10000.0);
}

QString columnText(sqlite3_stmt *st, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
}

// An item's opening balance as the bare side sums it: quantity in, quantity out, three totals.
using Opening = std::array<std::int64_t, 5>;

// The bare side: the opening rows summed per item, then the card's rows in order; each item's
// opening balance enters the checksum when the item first appears.
Outcome bareCard(const kqbench::Bare &bare, const QString &openingSql, const QString &cardSql, bool detailed)
{
    QHash<QString, Opening> opening;
    bare.read(openingSql, [&](sqlite3_stmt *st, Checksum &) {
        Opening &o = opening[columnText(st, 0)];
        const bool in = sqlite3_column_bytes(st, 1) > 0 && sqlite3_column_text(st, 1)[0] == '+';
        o[in ? 0 : 1] += fixed4(st, 2);
        const int n = sqlite3_column_count(st);
        for (int m = 0; m < 3; ++m)
            o[size_t(2 + m)] += fixed4(st, n - 3 + m);
    });
    // Columns: 0 PARAM (the item), 6 SINAL, then the detailed card's DATAMOV 7, HORAMOV 8,
    // DOCUMENTO 9, NUMERO 10, APLICACAO 11; the last 28 are QTD_ESTQ, 24 values, 3 totals.
    QString item;
    Outcome out = bare.read(cardSql, [&](sqlite3_stmt *st, Checksum &sum) {
        const QString code = columnText(st, 0);
        if (code != item) {
            item = code;
            sum.text(code);
            const Opening o = opening.value(code);
            for (std::int64_t v : o)
                sum.fixed(v);
        }
        if (detailed)
            for (int c : {7, 9, 10})
                kqbench::addColumn(st, c, sum);
        const int n = sqlite3_column_count(st);
        sum.fixed(fixed4(st, n - 28));
        for (int m = 0; m < 3; ++m)
            sum.fixed(fixed4(st, n - 3 + m));
    });
    return out;
}

// Ours: the same read back from the grid (item rows: code, quantities in and out, the balance
// cells; line rows: date, document and number when detailed, the quantity, the value cells).
Outcome gridCard(const platform::FlexGrid *g, bool detailed)
{
    Outcome out;
    Checksum sum;
    for (int r = 2; r < g->Rows(); ++r) {
        const QString code = g->TextMatrix(r, 0);
        const QString label = g->TextMatrix(r, 2);
        const bool item = !code.isEmpty() && !g->TextMatrix(r, 1).isEmpty();
        const bool line = code.isEmpty() && !g->TextMatrix(r, 6).isEmpty();
        if (item) {
            sum.text(code);
            sum.fixed(kqbench::gridNumber(g->TextMatrix(r, 6)));
            sum.fixed(kqbench::gridNumber(g->TextMatrix(r, 7)));
            for (int m = 0; m < 3; ++m)
                sum.fixed(kqbench::gridNumber(g->TextMatrix(r, 12 + m)));
        } else if (line) {
            if (detailed) {
                const QString d = g->TextMatrix(r, 3);
                sum.text(d.mid(6, 4) + d.mid(3, 2) + d.left(2));
                sum.text(g->TextMatrix(r, 4));
                sum.text(g->TextMatrix(r, 5));
            }
            sum.fixed(kqbench::gridNumber(g->TextMatrix(r, 6)) + kqbench::gridNumber(g->TextMatrix(r, 7)));
            for (int m = 0; m < 3; ++m)
                sum.fixed(kqbench::gridNumber(g->TextMatrix(r, 9 + m)));
            ++out.rows;
        }
        Q_UNUSED(label);
    }
    out.checksum = sum.value();
    return out;
}

QString itemAt(platform::Database &db, int offset)
{
    platform::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD ORDER BY 1 LIMIT 1 OFFSET %1").arg(offset));
    return rs.eof() ? QString() : rs.text(0);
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
    s.CurrentCompanyShortName = QStringLiteral("BENCH");
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;
    const kqbench::Bare bare(file, binDir);

    // 1,000 items from the middle of the item list; the current year of the demo.
    const QString from = itemAt(*database, 2000), to = itemAt(*database, 2999);
    const int year = QDate::currentDate().year();
    bool ok = !from.isEmpty() && !to.isEmpty();
    for (const bool detailed : {true, false}) {
        materials::frmConKQAfc w;
        frame.child = &w;
        w.setText(QStringLiteral("txtProdutoInicial"), from);
        w.setText(QStringLiteral("txtProdutoFinal"), to);
        w.dateBox(QStringLiteral("txtInicial"))->setDigits(QStringLiteral("0101%1").arg(year));
        w.dateBox(QStringLiteral("txtFinal"))->setDigits(QStringLiteral("3112%1").arg(year));
        for (const char *box : {"chkMoeda(1)", "chkMoeda(2)"})
            w.checkBox(QString::fromLatin1(box))->setChecked(true);
        w.checkBox(QStringLiteral("chkFichaDet"))->setChecked(detailed);
        w.validateParams();   // pads the ranges the statements read
        const materials::StockCardQuery q = w.cardQuery();
        const QString openingSql = materials::openingBalancesSql(q), cardSql = materials::stockCardSql(q);
        Outcome last;
        const kqbench::Side ours {[&] { w.runQuery(); }, [&] { return gridCard(w.grid(), detailed); }};
        const kqbench::Side sqlSide {[&] { last = bareCard(bare, openingSql, cardSql, detailed); }, [&] { return last; }};
        const char *what = detailed ? "stock card, detailed" : "stock card, per sign";
        ok = kqbench::report(what, kqbench::measure(what, ours, sqlSide), Bound) && ok;
    }
    s.CurrentDatabase = nullptr;
    if (!prompts.messages().isEmpty()) {
        std::printf("messages: %s\n", qPrintable(prompts.messages().join(QStringLiteral(" | "))));
        ok = false;
    }
    std::printf("%s\n", ok ? "every bound met" : "FAILED");
    return ok ? 0 : 1;
}
