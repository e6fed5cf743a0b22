// Measures the transaction paths on a demo database against the bare SQL of the same statements
// through the SQLite C API on the same file:
//  1. the running-balance check of one item (its aggregate row and the ordered pass over the
//     later rows), against the same two statements read and checked by a C reader;
//  2. the list query of one item: its two statements (the opening balance and the rows) through
//     the access layer, every column read and converted as the list reads it; the window's whole
//     query procedure (with the grid fill) is printed for information.
// The item is the one with the most transactions. Before timing, both sides must give the same
// result (the check's decision, also for an entry that must be refused; the list's rows and a
// checksum of every value) and run the same statements, or the bench fails. Then the warm figure
// (best of five alternate runs) and the first runs in fresh processes (BenchHarness.h). The bound
// is a ratio of 2 for each, warm and first.
//   bench_transactions <demo database made by kq_demo>
#include "bench/BenchHarness.h"
#include "transactions/StockChecks.h"
#include "transactions/frmMovKQCtr.h"

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using kqbench::Checksum;
using kqbench::Outcome;

// A stored money value in cents, read in the type it is stored in.
std::int64_t cents(sqlite3_stmt *st, int c)
{
    return sqlite3_column_type(st, c) == SQLITE_INTEGER ? sqlite3_column_int64(st, c) * 100
                                                        : std::llround(sqlite3_column_double(st, c) * 100.0);
}

// The bare side's kept statement of a statement, its values bound.
sqlite3_stmt *boundOnBare(const kqbench::Bare &bare, const platform::Statement &s)
{
    sqlite3_stmt *st = bare.prepared(s.sql);
    return st && bare.bind(st, s.values) ? st : nullptr;
}

// The running-balance check as a C reader writes it: the balances before the entry plus the
// entry, then every later row added in order; refused when a balance goes below zero.
bool bareCheck(const kqbench::Bare &bare, const platform::Statement &before, const platform::Statement &later,
               const std::array<std::int64_t, 24> &entry)
{
    std::array<std::int64_t, 24> s {};
    sqlite3_stmt *st = boundOnBare(bare, before);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        for (int k = 0; k < 24; ++k)
            s[size_t(k)] = cents(st, k);
    sqlite3_reset(st);
    bool refused = false;
    for (int k = 0; k < 24; ++k) {
        if (s[size_t(k)] + entry[size_t(k)] < 0)
            refused = true;
        else
            s[size_t(k)] += entry[size_t(k)];
    }
    if (refused)
        return true;
    st = boundOnBare(bare, later);
    while (!refused && sqlite3_step(st) == SQLITE_ROW)
        for (int k = 0; k < 24; ++k) {
            const std::int64_t r = cents(st, k);
            if (s[size_t(k)] + r < 0)
                refused = true;
            else
                s[size_t(k)] += r;
        }
    sqlite3_reset(st);
    return refused;
}

Outcome decision(bool refused)
{
    Checksum c;
    c.integer(refused ? 1 : 0);
    return {1, c.value()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_transactions <demo database>\n");
        return 2;
    }
    kqbench::Program program(argc, argv, "--items 10000 --transactions 1000000");
    if (!program.ready())
        return 2;
    platform::Database *db = program.database.get();

    // The item with the most transactions and the date and time of its middle one, read through
    // a connection of the setup.
    QString unit, item, middleDate, middleTime;
    program.setupRead(QStringLiteral("SELECT ATRNS_UNIDADE, ATRNS_COD_ITEM, COUNT(*) FROM ADMATRNS WHERE ATRNS_EMPRESA = '01' "
                                     "GROUP BY ATRNS_UNIDADE, ATRNS_COD_ITEM ORDER BY 3 DESC LIMIT 1"),
                      [&](sqlite3_stmt *st) {
                          unit = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                          item = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
                          if (!program.firstRunProcess())
                              std::printf("item %s (%lld transactions)\n", qPrintable(item.trimmed()),
                                          static_cast<long long>(sqlite3_column_int64(st, 2)));
                      });
    {
        QStringList dates, times;
        program.setupRead({QStringLiteral("SELECT ATRNS_DATA, ATRNS_HORA FROM ADMATRNS WHERE ATRNS_EMPRESA = '01' "
                                          "AND ATRNS_UNIDADE = ? AND ATRNS_COD_ITEM = ? ORDER BY 1, 2"),
                           {unit, item}},
                          [&](sqlite3_stmt *st) {
                              dates << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                              times << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
                          });
        if (dates.isEmpty())
            return 2;
        middleDate = dates.at(dates.size() / 2);
        middleTime = times.at(times.size() / 2);
    }
    const kqbench::Bare &bare = program.openBare();
    bool ok = true;

    // 1. The running-balance check of a large entry, so that the whole later card is walked;
    //    before timing, an entry that must be refused is checked on both sides too.
    const transactions::ItemRef ref {QStringLiteral("01"), unit, item};
    const services::TransactionKey key {QStringLiteral("01"), unit, item, QStringLiteral("ENT"),
                                            QStringLiteral("BENCH"), QStringLiteral("LOC1"), QString()};
    const QString field = services::dateColumnToField(middleDate);
    const platform::Statement t1 = transactions::balanceBeforeStatement(key, middleDate, middleTime);
    const platform::Statement t2 = transactions::laterRowsStatement(ref, middleDate, middleTime);
    auto checkSides = [&](std::int64_t units, bool *refusedOurs, bool *refusedBare) {
        services::CostValues entry;
        std::array<std::int64_t, 24> entryCents {};
        for (int k = 0; k < 24; ++k) {
            entry.values[k] = platform::Currency::fromInt(units);
            entryCents[size_t(k)] = units * 100;
        }
        return std::pair<kqbench::Side, kqbench::Side> {
            {[=] {
                 std::function<void()> deferred;   // the refusal's message is not shown
                 *refusedOurs = transactions::CheckStockCardNegative(QStringLiteral("INC"), key, field, middleTime, entry,
                                                                     &deferred);
             },
             [=] { return decision(*refusedOurs); }},
            {[=, &bare] { *refusedBare = bareCheck(bare, t1, t2, entryCents); },
             [=] { return decision(*refusedBare); }}};
    };
    bool refusedOurs = false, refusedBare = false;
    if (!program.firstRunProcess()) {
        const auto sides = checkSides(-1000000000, &refusedOurs, &refusedBare);
        // Only the result counts here (one run each, not timed against the bound).
        ok = kqbench::check("check, refused entry", sides.first, sides.second).has_value() && refusedOurs && ok;
    }
    if (const char *what = "running-balance check"; program.wants(what)) {
        const auto sides = checkSides(1000000000, &refusedOurs, &refusedBare);
        ok = program.compare(what, sides.first, sides.second, 2) && !refusedOurs && ok;
    }

    // 2. The list query of the item from the first open date: both statements through the
    //    access layer, every column read and converted as the list's fill reads it (texts,
    //    quantities and money in fixed point).
    transactions::frmMovKQCtr list;
    list.defaultUnit = unit;
    list.setText(QStringLiteral("txtCódigoItem"), item);
    list.dateBox(QStringLiteral("txtDataOrc"))->setDigits(QStringLiteral("01012026"));
    if (const char *what = "list query"; program.wants(what)) {
        const platform::Statement l1 = transactions::frmMovKQCtr::openingBalanceStatement(
            QStringLiteral("01"), unit, item, QStringLiteral("20260101"));
        const platform::Statement l2 =
            transactions::frmMovKQCtr::rowsStatement(QStringLiteral("01"), unit, item, QStringLiteral("20260101"));
        Outcome listOurs;
        const kqbench::Side ours {[&] {
                                      Checksum sum;
                                      auto o = db->openRecordset(l1);
                                      for (int c = 0; c < 4; ++c) {
                                          if (o.value(c).isNull())
                                              sum.null();
                                          else
                                              sum.fixed(transactions::readNumber(o, c, c == 0 ? 3 : 2).raw());
                                      }
                                      o.close();
                                      std::int64_t rows = 1;
                                      auto rs = db->openRecordset(l2);
                                      for (; !rs.eof(); rs.moveNext(), ++rows) {
                                          for (int c = 0; c < 8; ++c)
                                              sum.text(rs.text(c));
                                          sum.fixed(transactions::readNumber(rs, 8, 3).raw());
                                          for (int c = 9; c < 9 + services::CostValueCount; ++c)
                                              sum.fixed(transactions::readNumber(rs, c, 2).raw());
                                      }
                                      listOurs = {rows, sum.value()};
                                  },
                                  [&] { return listOurs; }};
        const kqbench::Side sqlSide = kqbench::resultSide([&] {
            Checksum sum;
            const Outcome a = bare.read(l1, [&sum](sqlite3_stmt *st, Checksum &) { kqbench::allColumns(st, sum); });
            const Outcome b = bare.read(l2, [&sum](sqlite3_stmt *st, Checksum &) { kqbench::allColumns(st, sum); });
            return Outcome {a.rows + b.rows, sum.value()};
        });
        ok = program.compare(what, ours, sqlSide, 2) && ok;
    }

    // For information: the whole query procedure of the window (the grid filled and fitted).
    if (!program.firstRunProcess()) {
        const double windowBest = kqbench::bestOf(5, [&] { list.runQuery(); });
        std::printf("list rows on screen: %d\n", list.grid()->Rows() - 1);
        std::printf("list window (query procedure with the grid fill, for information): %8.3f ms\n", windowBest);
    }
    return program.finish(ok);
}
