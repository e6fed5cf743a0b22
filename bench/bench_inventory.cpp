// Measures the inventory's heavy reads on a demo database (kq_demo --items 10000 --transactions
// 1000000) against the bare SQL of the same statements through the SQLite C API on the same file,
// in one run:
//  1. the count-versus-stock comparison at level 2 (item, location and lot), all items, of an
//     inventory of 20,000 entries per count (bound 1.5);
//  2. the count-versus-count comparison of its two counts, ungrouped (bound 1.5);
//  3. the counting sheet's grid of a count with 5,000 entries in one location (bound 2).
// Each side is the window's query as the user runs it (statement, rows, grid) against the bare
// statement read through the C API. The bench inventories are added to the file the first time (numbers 0000090001, 0000090002),
// laid out as the sheet writes them: in key order, one header per location.
//
//   bench_inventory [DATABASE]     (default: the KQ_BENCH_DB environment variable, else demo.db)
#include "bench/BenchHarness.h"
#include "inventory/InventoryComparisons.h"
#include "inventory/InventoryRecords.h"
#include "inventory/frmConKQIvC.h"
#include "inventory/frmConKQIxE.h"
#include "inventory/frmMovKQInv.h"

#include <QLineEdit>

#include <sqlite3.h>

#include <cstdio>

namespace {

const QString Unit = QStringLiteral("UNID01  ");
const QString Big = QStringLiteral("0000090001");
const QString OneLocation = QStringLiteral("0000090002");

bool exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// The bench inventories, written once into the file.
bool ensureInventories(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ADMAINVH WHERE AINVH_INVENTARIO IN ('0000090001', '0000090002')", -1,
                       &st, nullptr);
    const bool present = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    sqlite3_finalize(st);
    bool ok = true;
    if (!present) {
        ok = exec(db, "BEGIN")
            // 20,000 balances of company 01 whose items may be counted, in key order.
            && exec(db, "CREATE TEMP TABLE BENCHKEYS AS SELECT AESTQ_COD_ITEM AS ITEM, AESTQ_LOCALIZACAO AS LOC,"
                        " AESTQ_LOTE AS LOTE, AESTQ_QTD_ESTOQUE AS QTD FROM ADMAESTQ WHERE AESTQ_EMPRESA = '01'"
                        " AND AESTQ_UNIDADE = 'UNID01  ' AND EXISTS (SELECT 1 FROM ADMAPEST WHERE APEST_EMPRESA = '01'"
                        " AND APEST_UNIDADE = 'UNID01  ' AND APEST_COD_ITEM = AESTQ_COD_ITEM)"
                        " ORDER BY AESTQ_LOCALIZACAO, AESTQ_COD_ITEM, AESTQ_LOTE LIMIT 20000")
            && exec(db, "INSERT INTO ADMAINVH SELECT DISTINCT '01', 'UNID01  ', '0000090001', LOC, '00000', 0, '0', 0,"
                        " '00000000', '20260101', 'BENCH          ', '00000000', '               ' FROM BENCHKEYS")
            // The first count differs from the stock on every seventh row; the second misses every
            // ninth and corrects every fourth.
            && exec(db, "INSERT INTO ADMAINVE SELECT '01', 'UNID01  ', '0000090001', LOC, ITEM, LOTE, '1',"
                        " CASE WHEN rowid % 7 = 3 THEN QTD + 2.5 WHEN QTD <= 0 THEN 1 ELSE QTD END, '20260101',"
                        " 'BENCH          ', '00000000', '               ' FROM BENCHKEYS ORDER BY LOC, ITEM, LOTE")
            && exec(db, "INSERT INTO ADMAINVE SELECT '01', 'UNID01  ', '0000090001', LOC, ITEM, LOTE, '2',"
                        " CASE WHEN rowid % 4 = 1 THEN QTD + 1.125 WHEN QTD <= 0 THEN 1 ELSE QTD END, '20260102',"
                        " 'BENCH          ', '00000000', '               ' FROM BENCHKEYS WHERE rowid % 9 <> 2"
                        " ORDER BY LOC, ITEM, LOTE")
            && exec(db, "INSERT INTO ADMAINVH VALUES ('01', 'UNID01  ', '0000090002', 'ALMOX01   ', '05000', 0, '0', 0,"
                        " '00000000', '20260101', 'BENCH          ', '00000000', '               ')")
            && exec(db, "INSERT INTO ADMAINVE SELECT '01', 'UNID01  ', '0000090002', 'ALMOX01   ', AITDT_COD_ITEM,"
                        " '               ', '1', 1 + (rowid % 50) * 0.5, '20260101', 'BENCH          ', '00000000',"
                        " '               ' FROM ENGAITDT WHERE AITDT_EMPRESA = '01' AND AITDT_UNIDADE = 'UNID01  '"
                        " AND EXISTS (SELECT 1 FROM ADMAPEST WHERE APEST_EMPRESA = '01' AND APEST_UNIDADE = 'UNID01  '"
                        " AND APEST_COD_ITEM = AITDT_COD_ITEM) ORDER BY AITDT_COD_ITEM LIMIT 5000")
            && exec(db, "DROP TABLE BENCHKEYS") && exec(db, "COMMIT") && exec(db, "ANALYZE");
        if (!ok)
            exec(db, "ROLLBACK");
    }
    sqlite3_close(db);
    return ok;
}

void addQuantity(sqlite3_stmt *st, int c, kqbench::Checksum &sum)
{
    if (sqlite3_column_type(st, c) == SQLITE_NULL)
        sum.fixed(0);
    else
        sum.real(sqlite3_column_double(st, c));
}

// The count-versus-count statement's rows (location 0, item 4, lot 9, count 10, quantity 11)
// merged per location, item and lot into one row with both counts' quantities.
kqbench::Outcome mergedCounts(const kqbench::Bare &bare, const QString &sql)
{
    kqbench::Checksum sum;
    sqlite3_stmt *st = bare.prepared(sql);
    std::string loc, item, lot;
    double q1 = 0, q2 = 0;
    std::int64_t n = 0;
    bool open = false;
    auto flush = [&] {
        if (!open)
            return;
        sum.text(loc.c_str(), int(loc.size()));
        sum.text(item.c_str(), int(item.size()));
        sum.text(lot.c_str(), int(lot.size()));
        sum.real(q1);
        sum.real(q2);
        ++n;
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        const char *l = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        const char *i = reinterpret_cast<const char *>(sqlite3_column_text(st, 4));
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, 9));
        if (!open || loc != l || item != i || lot != t) {
            flush();
            loc = l;
            item = i;
            lot = t;
            q1 = q2 = 0;
            open = true;
        }
        const double q = sqlite3_column_double(st, 11);
        if (sqlite3_column_text(st, 10)[0] == '1')
            q1 = q;
        else
            q2 = q;
    }
    flush();
    sqlite3_reset(st);
    return {n, sum.value()};
}

} // namespace

int main(int argc, char **argv)
{
    kqbench::Program program(argc, argv, "--items 10000 --transactions 1000000", ensureInventories);
    if (!program.ready())
        return 2;
    kqbench::Bare bare(program.file, program.binDir);
    bool ok = true;

    // 1. Count against stock, level 2, every counted row: the window's query (statement, rows,
    // grid) against the bare statement.
    {
        inventory::frmConKQIxE w;
        program.frame.child = &w;
        w.setText(QStringLiteral("txtNumInventario"), Big);
        w.setText(QStringLiteral("txtContagem1"), QStringLiteral("1"));
        w.optionClicked(QStringLiteral("optResumo"), 2);
        const QString sql = inventory::stockComparisonStatement(w.comparison()).inlined();
        const kqbench::Side ours {[&] { w.runQuery(); },
                                  [&] {
                                      return kqbench::gridRows(*w.grid(), 1, [](kqbench::GridRow &row) {
                                          row.texts({0, 8, 1, 4, 2, 3});
                                          row.numbers({5, 6});
                                          return true;
                                      });
                                  }};
        const kqbench::Side sqlSide = kqbench::statementSide(bare, sql, [](sqlite3_stmt *st, kqbench::Checksum &sum) {
            for (int col = 0; col < 6; ++col)
                kqbench::addColumn(st, col, sum);
            addQuantity(st, 6, sum);
            addQuantity(st, 7, sum);
        });
        ok &= kqbench::compare("count x stock, level 2", ours, sqlSide, 1.5);
    }
    // 2. Count against count, ungrouped: the window's query against the bare statement read and
    // merged per location, item and lot.
    {
        inventory::frmConKQIvC w;
        program.frame.child = &w;
        w.setText(QStringLiteral("txtNumInventario"), Big);
        w.setText(QStringLiteral("txtContagem1"), QStringLiteral("1"));
        w.setText(QStringLiteral("txtContagem2"), QStringLiteral("2"));
        w.optionClicked(QStringLiteral("optResumo"), 2);
        const QString sql = inventory::countComparisonStatement(w.comparison()).inlined();
        const kqbench::Side ours {[&] { w.runQuery(); },
                                  [&] {
                                      return kqbench::gridRows(*w.grid(), 1, [](kqbench::GridRow &row) {
                                          row.texts({2, 0, 3});
                                          row.numbers({5, 6});
                                          return true;
                                      });
                                  }};
        const kqbench::Side sqlSide = kqbench::resultSide([&] { return mergedCounts(bare, sql); });
        ok &= kqbench::compare("count x count", ours, sqlSide, 1.5);
    }
    // 3. The counting sheet's grid of 5,000 entries in one location: the window's grid load
    // against the bare statement.
    {
        inventory::frmMovKQInv w;
        program.frame.child = &w;
        w.field(QStringLiteral("txtNumInventario"))->setText(OneLocation);
        w.field(QStringLiteral("txtContagem"))->setText(QStringLiteral("1"));
        inventory::InventoryRecords records(program.db(), services::session().CurrentCompany, Unit);
        const QString sql = records.entryGridStatement(OneLocation, QStringLiteral("1")).inlined();
        const kqbench::Side ours {[&] { w.loadGrid(); },
                                  [&] {
                                      return kqbench::gridRows(*w.grid(), 1, [](kqbench::GridRow &row) {
                                          row.texts({0, 1, 10, 5, 2, 3});
                                          row.number(4);
                                          row.texts({12, 13, 7, 9});
                                          return true;
                                      });
                                  }};
        const kqbench::Side sqlSide = kqbench::statementSide(bare, sql, [](sqlite3_stmt *st, kqbench::Checksum &sum) {
            for (int col = 1; col < 7; ++col)
                kqbench::addColumn(st, col, sum);
            addQuantity(st, 7, sum);
            for (int col : {8, 9, 10, 11})
                kqbench::addColumn(st, col, sum);
        });
        ok &= kqbench::compare("sheet grid, 5,000 entries", ours, sqlSide, 2.0);
    }
    return ok ? 0 : 1;
}
