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
// that the two statements' rows give, and both sides must have run the same statements; the
// bench fails otherwise. Then the warm figure (best of five alternate runs) and the first runs in
// fresh processes (BenchHarness.h). The bounds are 1.3 warm and 1.5 for the first run, for each.
//
//   bench_materials [DATABASE]     (default: the KQ_BENCH_DB environment variable, else demo.db)
//   KQ_BENCH_PRINT_SQL=1 prints the statements both sides ran.
#include "bench/BenchHarness.h"
#include "materials/frmConKQAfc.h"

#include <QCheckBox>
#include <QDate>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

using kqbench::Checksum;
using kqbench::Outcome;

namespace {

constexpr double Bound = 1.3;

std::int64_t fixed4(sqlite3_stmt *st, int c)
{
    return sqlite3_column_type(st, c) == SQLITE_INTEGER ? sqlite3_column_int64(st, c) * 10000
                                                        : std::llround(sqlite3_column_double(st, c) * 10000.0);
}

// An item's opening balance as the bare side sums it: quantity in, quantity out, three totals.
using Opening = std::array<std::int64_t, 5>;

// The bare side: the opening rows summed per item (a map entry made for each item the first
// time it is met), then the card's rows in order; each item's opening balance enters the
// checksum when the item first appears.
Outcome bareCard(const kqbench::Bare &bare, const platform::Statement &openingSql, const platform::Statement &cardSql,
                 bool detailed)
{
    std::map<std::string, Opening, std::less<>> opening;
    kqbench::TextKey openingItem;
    Opening *o = nullptr;
    bare.read(openingSql, [&](sqlite3_stmt *st, Checksum &) {
        if (openingItem.changed(st, 0)) {
            const std::string &code = openingItem.bytes();
            auto it = opening.find(std::string_view(code));
            o = &(it != opening.end() ? it->second : opening.emplace(code, Opening {}).first->second);
        }
        const bool in = sqlite3_column_bytes(st, 1) > 0 && sqlite3_column_text(st, 1)[0] == '+';
        (*o)[in ? 0 : 1] += fixed4(st, 2);
        const int n = sqlite3_column_count(st);
        for (int m = 0; m < 3; ++m)
            (*o)[size_t(2 + m)] += fixed4(st, n - 3 + m);
    });
    // Columns: 0 PARAM (the item), 6 SINAL, then the detailed card's DATAMOV 7, HORAMOV 8,
    // DOCUMENTO 9, NUMERO 10, APLICACAO 11; the last 28 are QTD_ESTQ, 24 values, 3 totals.
    kqbench::TextKey item;
    const Opening none {};
    Outcome out = bare.read(cardSql, [&](sqlite3_stmt *st, Checksum &sum) {
        if (item.changed(st, 0)) {
            const std::string &code = item.bytes();
            sum.text(code.data(), int(code.size()));
            const auto it = opening.find(std::string_view(code));
            for (std::int64_t v : it != opening.end() ? it->second : none)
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
Outcome gridCard(const platform::FlexGrid &g, bool detailed)
{
    return kqbench::gridRows(g, 2, [detailed](kqbench::GridRow &row) {
        const bool item = !row.cell(0).isEmpty() && !row.cell(1).isEmpty();
        const bool line = row.cell(0).isEmpty() && !row.cell(6).isEmpty();
        if (item) {
            row.text(0);
            row.numbers({6, 7});
            row.numbers(12, 14);
        } else if (line) {
            if (detailed) {
                row.date(3);
                row.texts({4, 5});
            }
            row.sum().fixed(row.numberAt(6) + row.numberAt(7));
            row.numbers(9, 11);
        }
        return line;
    });
}

} // namespace

int main(int argc, char **argv)
{
    kqbench::Program program(argc, argv, "--items 10000 --transactions 1000000");
    if (!program.ready())
        return 2;
    services::session().CurrentCompanyShortName = QStringLiteral("BENCH");
    const kqbench::Bare &bare = program.openBare();

    // 1,000 items from the middle of the item list; the current year of the demo.
    const auto itemAt = [&program](int offset) {
        return program.setupText(
            {QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD ORDER BY 1 LIMIT 1 OFFSET ?"), {offset}});
    };
    const QString from = itemAt(2000), to = itemAt(2999);
    const int year = QDate::currentDate().year();
    bool ok = !from.isEmpty() && !to.isEmpty();
    for (const bool detailed : {true, false}) {
        const char *what = detailed ? "stock card, detailed" : "stock card, per sign";
        if (!program.wants(what))
            continue;
        materials::frmConKQAfc w;
        program.frame.child = &w;
        w.setText(QStringLiteral("txtProdutoInicial"), from);
        w.setText(QStringLiteral("txtProdutoFinal"), to);
        w.dateBox(QStringLiteral("txtInicial"))->setDigits(QStringLiteral("0101%1").arg(year));
        w.dateBox(QStringLiteral("txtFinal"))->setDigits(QStringLiteral("3112%1").arg(year));
        for (const char *box : {"chkMoeda(1)", "chkMoeda(2)"})
            w.checkBox(QString::fromLatin1(box))->setChecked(true);
        w.checkBox(QStringLiteral("chkFichaDet"))->setChecked(detailed);
        w.validateParams();   // pads the ranges the statements read
        const materials::StockCardQuery q = w.cardQuery();
        const platform::Statement openingSql = materials::openingBalancesSql(q), cardSql = materials::stockCardSql(q);
        const kqbench::Side ours {[&] { w.runQuery(); }, [&] { return gridCard(*w.grid(), detailed); }};
        const kqbench::Side sqlSide =
            kqbench::resultSide([&] { return bareCard(bare, openingSql, cardSql, detailed); });
        ok = program.compare(what, ours, sqlSide, Bound) && ok;
    }
    return program.finish(ok);
}
