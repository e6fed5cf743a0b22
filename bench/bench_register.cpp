// Measures the financial stock register and the acquisition-cost variation on a demo database
// against the bare SQL of the same statements through the SQLite C API on the same file, in one
// run:
//  1. the register over all items up to today, plain layout, both value kinds and the three
//     currencies ticked: the window's query (statement, grid and totals) against stepping through
//     the rows of its statement;
//  2. the same in the detailed layout (the 24 component values, headed by the company's component
//     abbreviations, which the query reads first);
//  3. the variation over the two years of the demo's receipts: the window's query (probe, the
//     families' and items' descriptions, main statement, rows, totals) against the same
//     statements.
// The register's statement is the window's after its parameters are checked and padded, as
// "&Consultar" checks them. Before timing, the grid's item rows are read back (texts, quantities,
// dates, values) and must give the row count and checksum of the statement's rows, and both
// sides must have run the same statements; the bench fails otherwise. Then the warm figure (best
// of five alternate runs) and the first runs in fresh processes (BenchHarness.h). The bounds are
// 1.3 warm and 1.5 for the first run, for each.
//
//   bench_register [DATABASE]     (default: the KQ_BENCH_DB environment variable, else demo.db)
//   KQ_BENCH_PRINT_SQL=1 prints the statements both sides ran.
//   bench_register DATABASE --bare-without-indexes
//       times only the bare statements with the item indexes of the stock transactions and the
//       receipts narrowed to their keys (date, time, sign; date), with fresh statistics, inside
//       a transaction that is rolled back: the file is left as it was.
#include "bench/BenchHarness.h"
#include "stock_register/frmConKQCaq.h"
#include "stock_register/frmConKQCtr.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>

#include <cstdio>

using kqbench::Checksum;
using kqbench::Outcome;

namespace {

constexpr double Bound = 1.3;

// The register's statement columns: PARAM (item, no grouping), PARAM1 family, PARAM2
// procedência, PARAM3 status, PARAM4 account, DESCITEM, UNIDMED, DATACUSTO, QTD_ESTQ, the 24
// values, TOTAL1..3. The grid shows item, description, family, procedência, status, account,
// quantity, unit, date, then the totals (plain) or the 24 values (detailed).
void registerRow(sqlite3_stmt *st, Checksum &sum, bool detailed)
{
    for (int c : {0, 5, 1, 2, 3, 4, 8, 6, 7})
        kqbench::addColumn(st, c, sum);
    if (detailed)
        for (int c = 9; c < 33; ++c)
            kqbench::addColumn(st, c, sum);
    else
        for (int c = 33; c < 36; ++c)
            kqbench::addColumn(st, c, sum);
}

Outcome registerGrid(const platform::FlexGrid &g, bool detailed)
{
    return kqbench::gridRows(g, 2, [detailed](kqbench::GridRow &row) {
        row.texts({0, 1, 2, 3, 4, 5});
        row.number(6);
        row.text(7);
        row.date(8);
        if (detailed) {
            for (int k = 0; k < 8; ++k)
                row.numbers(12 + 6 * k, 14 + 6 * k);
        } else {
            row.numbers(12, 14);
        }
        return true;
    });
}

// The variation's statement rows are (family, item, period YYYYMM, value, quantity); the grid
// holds, per item, a row per year with the twelve months' value and quantity. Months without
// receipts are zero in the grid and absent from the statement.
void variationRow(sqlite3_stmt *st, Checksum &sum, std::int64_t *rows)
{
    const bool empty = (sqlite3_column_type(st, 3) == SQLITE_INTEGER ? sqlite3_column_int64(st, 3) == 0
                                                                      : sqlite3_column_double(st, 3) == 0.0)
        && (sqlite3_column_type(st, 4) == SQLITE_INTEGER ? sqlite3_column_int64(st, 4) == 0
                                                         : sqlite3_column_double(st, 4) == 0.0);
    if (empty)
        return;
    ++*rows;
    for (int c : {0, 2, 3, 4})
        kqbench::addColumn(st, c, sum);
}

Outcome variationGrid(platform::FlexGrid *g, const QString years[2])
{
    Outcome out;
    Checksum sum;
    QString item;
    for (int r = 2; r < g->Rows(); ++r) {
        g->setRow(r);
        g->setCol(0);
        if (g->CellFontBold())
            continue;   // the family rows
        const QString y = g->TextMatrix(r, 2).trimmed();
        const int year = y == years[0] ? 0 : y == years[1] ? 1 : -1;
        if (year < 0)
            continue;   // the variation rows
        if (year == 0)
            item = g->TextMatrix(r, 0);
        for (int m = 1; m <= 12; ++m) {
            const std::int64_t value = kqbench::gridNumber(g->TextMatrix(r, 3 * m));
            const std::int64_t qty = kqbench::gridNumber(g->TextMatrix(r, 3 * m + 1));
            if (value == 0 && qty == 0)
                continue;
            sum.text(item);
            sum.text(years[year] + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
            sum.fixed(value);
            sum.fixed(qty);
            ++out.rows;
        }
    }
    out.checksum = sum.value();
    return out;
}

// The item indexes as they were before they carried the statements' columns.
const char *const NarrowIndexes =
    "DROP INDEX IX_ADMATRNS_ITEM_DATA;"
    "CREATE INDEX IX_ADMATRNS_ITEM_DATA ON ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DATA, "
    "ATRNS_HORA, ATRNS_SINAL);"
    "DROP INDEX IX_ADMANRTR_ITEM_DATA;"
    "CREATE INDEX IX_ADMANRTR_ITEM_DATA ON ADMANRTR (ANRTR_EMPRESA, ANRTR_UNIDADE, ANRTR_COD_ITEM, ANRTR_DATA);"
    "ANALYZE;";

} // namespace

int main(int argc, char **argv)
{
    kqbench::Program program(argc, argv, "--items 10000 --transactions 1000000");
    if (!program.ready())
        return 2;
    const bool narrow = argc > 2 && QByteArray(argv[2]) == "--bare-without-indexes";
    const kqbench::Bare &bare = program.openBare(narrow);
    if (narrow) {
        char *err = nullptr;
        if (sqlite3_exec(bare.handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_exec(bare.handle(), NarrowIndexes, nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "cannot narrow the indexes: %s\n", err ? err : sqlite3_errmsg(bare.handle()));
            return 2;
        }
    }
    // Times the bare side alone (without the wide indexes), or compares the two sides.
    auto measure = [&](const char *what, const kqbench::Side &ours, const kqbench::Side &sqlSide) {
        if (!narrow)
            return program.compare(what, ours, sqlSide, Bound);
        std::printf("%-34s bare SQL %9.2f ms without the wide indexes\n", what, kqbench::bestOf(5, sqlSide.run));
        return true;
    };

    bool ok = true;
    for (const bool detailed : {false, true}) {
        const char *what = detailed ? "register, detailed" : "register, plain";
        if (!program.wants(what))
            continue;
        stock_register::frmConKQCtr w;
        program.frame.child = &w;
        w.dateBox(QStringLiteral("txtInicial"))->setDigits(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        for (const char *box : {"chkCusto(1)", "chkMoeda(1)", "chkMoeda(2)"})
            w.checkBox(QString::fromLatin1(box))->setChecked(true);
        w.checkBox(QStringLiteral("chkComponente"))->setChecked(detailed);
        w.validateParams();   // pads the ranges the statement reads, as the query does
        const platform::Statement sql = w.registerSql();
        const kqbench::Side ours {[&] { w.runQuery(); }, [&] { return registerGrid(*w.grid(), detailed); }};
        // The detailed layout heads its component columns with the company's abbreviations, read
        // at every query.
        const platform::Statement components =
            kqbench::componentNamesStatement(services::session().CurrentCompany, w.unit());
        const kqbench::Side sqlSide = kqbench::resultSide([&bare, sql, components, detailed] {
            if (detailed)
                bare.read(components);
            return bare.read(sql, [detailed](sqlite3_stmt *st, Checksum &sum) { registerRow(st, sum, detailed); });
        });
        ok = measure(what, ours, sqlSide) && ok;
    }
    if (const char *what = "variation, two years"; program.wants(what)) {
        stock_register::frmConKQCaq w;
        program.frame.child = &w;
        const int last = QDate::currentDate().year();
        const QString years[2] = {QString::number(last - 1), QString::number(last)};
        w.setText(QStringLiteral("txtAnoOrigem"), years[0]);
        w.setText(QStringLiteral("txtAnoDest"), years[1]);
        w.validateParams();   // pads the fields the statements read
        const platform::Statement probe = w.probeSql();
        const platform::Statement families = w.familyDescriptionsSql();
        const platform::Statement items = w.itemDescriptionsSql();
        const platform::Statement sql = w.mainSql();
        const kqbench::Side ours {[&] { w.runQuery(); }, [&] { return variationGrid(w.grid(), years); }};
        const kqbench::Side sqlSide = kqbench::resultSide([&] {
            bare.read(probe);
            bare.read(families);
            if (!items.sql.isEmpty())
                bare.read(items);
            std::int64_t rows = 0;
            Outcome out = bare.read(sql, [&rows](sqlite3_stmt *st, Checksum &sum) { variationRow(st, sum, &rows); });
            out.rows = rows;
            return out;
        });
        ok = measure(what, ours, sqlSide) && ok;
    }
    if (narrow)
        sqlite3_exec(bare.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    return program.finish(ok);
}
