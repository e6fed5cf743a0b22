// Measures the transaction paths on a demo database against the bare SQL of the same statements
// through the SQLite C API on the same file:
//  1. the running-balance check of one item (its aggregate row and the ordered pass over the
//     later rows), against the same two statements read and checked by a C reader;
//  2. the list query of one item: its two statements (the opening balance and the rows) through
//     the access layer, every column read and converted as the list reads it; the window's whole
//     query procedure (with the grid fill) is printed for information.
// The item is the one with the most transactions. Before timing, both sides must give the same
// result (the check's decision, also for an entry that must be refused; the list's rows and a
// checksum of every value) or the bench fails. The sides run alternately, best of five. The
// bound is a ratio of 2 for each.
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

// The statement's text, its values (all texts) bound to the bare side's kept statement of it.
QString boundOnBare(const kqbench::Bare &bare, const platform::Statement &s)
{
    sqlite3_stmt *st = bare.prepared(s.sql);
    for (int i = 0; i < int(s.values.size()); ++i) {
        const QByteArray v = s.values.at(i).toString().toUtf8();
        sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    return s.sql;
}

// The running-balance check as a C reader writes it: the balances before the entry plus the
// entry, then every later row added in order; refused when a balance goes below zero.
bool bareCheck(const kqbench::Bare &bare, const QString &before, const QString &later,
               const std::array<std::int64_t, 24> &entry)
{
    std::array<std::int64_t, 24> s {};
    sqlite3_stmt *st = bare.prepared(before);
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
    st = bare.prepared(later);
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
        auto rs = db->openRecordset({QStringLiteral("SELECT ATRNS_DATA, ATRNS_HORA FROM ADMATRNS WHERE ATRNS_EMPRESA = '01' "
                                                   "AND ATRNS_UNIDADE = ? AND ATRNS_COD_ITEM = ? ORDER BY 1, 2"),
                                    {unit, item}});
        int n = 0;
        QStringList dates, times;
        for (; !rs.eof(); rs.moveNext(), ++n) {
            dates << rs.text(0);
            times << rs.text(1);
        }
        middleDate = dates.at(n / 2);
        middleTime = times.at(n / 2);
    }
    const kqbench::Bare bare(program.file, program.binDir);
    bool ok = true;

    // 1. The running-balance check of a large entry, so that the whole later card is walked;
    //    before timing, an entry that must be refused is checked on both sides too.
    const transactions::ItemRef ref {QStringLiteral("01"), unit, item};
    const services::TransactionKey key {QStringLiteral("01"), unit, item, QStringLiteral("ENT"),
                                            QStringLiteral("BENCH"), QStringLiteral("LOC1"), QString()};
    const QString field = services::dateColumnToField(middleDate);
    const QString t1 = boundOnBare(bare, transactions::balanceBeforeStatement(key, middleDate, middleTime));
    const QString t2 = boundOnBare(bare, transactions::laterRowsStatement(ref, middleDate, middleTime));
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
    {
        const auto sides = checkSides(-1000000000, &refusedOurs, &refusedBare);
        // Only the result counts here (one run each, not timed against the bound).
        ok = kqbench::measure("check, refused entry", sides.first, sides.second, 1).has_value() && refusedOurs && ok;
    }
    const auto sides = checkSides(1000000000, &refusedOurs, &refusedBare);
    ok = kqbench::compare("running-balance check", sides.first, sides.second, 2) && !refusedOurs && ok;

    // 2. The list query of the item from the first open date: both statements through the
    //    access layer, every column read and converted as the list's fill reads it (texts,
    //    quantities and money in fixed point).
    transactions::frmMovKQCtr list;
    list.defaultUnit = unit;
    list.setText(QStringLiteral("txtCódigoItem"), item);
    list.dateBox(QStringLiteral("txtDataOrc"))->setDigits(QStringLiteral("01012026"));
    const platform::Statement l1 =
        transactions::frmMovKQCtr::openingBalanceStatement(QStringLiteral("01"), unit, item, QStringLiteral("20260101"));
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
        const Outcome a = bare.read(boundOnBare(bare, l1), [&sum](sqlite3_stmt *st, Checksum &) { kqbench::allColumns(st, sum); });
        const Outcome b = bare.read(boundOnBare(bare, l2), [&sum](sqlite3_stmt *st, Checksum &) { kqbench::allColumns(st, sum); });
        return Outcome {a.rows + b.rows, sum.value()};
    });
    ok = kqbench::compare("list query", ours, sqlSide, 2) && ok;

    // For information: the whole query procedure of the window (the grid filled and fitted).
    const double windowBest = kqbench::bestOf(5, [&] { list.runQuery(); });
    std::printf("list rows on screen: %d\n", list.grid()->Rows() - 1);
    std::printf("list window (query procedure with the grid fill, for information): %8.3f ms\n", windowBest);
    return program.finish(ok);
}
