/*
 * Adds one item with a few stock movements, then the balances and the cost row that follow from
 * them. The loop writes the movements and keeps running sums, quantity per location and value per
 * component; the balance and cost rows are written from these sums afterwards, so they agree with
 * the movements. The moves must stand oldest first, since the first entry date and the last
 * movement date are taken from their order.
 */
#include "db/DemoMaterials.h"
#include "db/DemoSql.h"

#include <array>
#include <map>
#include <string>

namespace demo {

std::int64_t writeMovementDemo(sqlite3 *db, const QDate &today)
{
    struct Move
    {
        const char *doc;
        char sign;
        int day;             // days before `today`, within the current year
        const char *location;
        std::int64_t qty;
        std::int64_t map;    // cents of currency 1; currencies 2 and 3 take a fifth and nine tenths
        const char *application;
    };
    // The array size is also the returned count, so rows and constant must change together. A unit
    // is worth 500 cents in each row; what remains is 40 units in QUARENTENA and 30 in ALMOX01,
    // together 35000 cents.
    const std::array<Move, MovementTransactions> moves = {{
        {"ENT", '+', 6, "QUARENTENA", 40, 20000, nullptr},
        {"ENT", '+', 5, "ALMOX01", 60, 30000, nullptr},
        {"REQ", '-', 3, "ALMOX01", -25, -12500, "MANUT-PREDIAL"},
        {"REQ", '-', 1, "ALMOX01", -5, -2500, "ADMINISTRACAO"},
    }};
    const std::string co = "01", unit = pad("UNID01", 8), code = pad("MV000001", 16), lot = blanks(15);
    const QDate firstOfYear(today.year(), 1, 1);

    {
        ItemInserts item(db);
        item.itcd.run(code, pad("LUVA DE PROTECAO - CONSUMO INTERNO", 55), pad("PR", 4), pad("MPQUI", 10), "AT");
        item.itdt.run(co, unit, code, "C", "00");
        item.dcit.run(co, unit, code, pad("11302001", 11), "01");
        item.dfit.run(code, pad("INSUMOS", 10));
    }

    Stmt trns(db, transactionInsertSql());
    // Per location: quantity and the date of the first entry; for the item: the values.
    std::map<std::string, std::pair<std::int64_t, std::string>> stock;
    std::array<std::int64_t, 24> values{};
    std::string lastDate;
    int number = 0;
    for (const Move &m : moves) {
        QDate d = today.addDays(-m.day);
        // Early in January the older moves are held at January 1: on January 4 the entries of 6
        // and 5 days ago both land there.
        if (d < firstOfYear)
            d = firstOfYear;
        const std::string date = ymd(d);
        const std::array<std::int64_t, 24> v = componentValues(m.map);
        // Parameters 16 to 39 are bound first, because run() fills 1 to 15 and steps at once.
        for (int k = 0; k < 24; ++k) {
            trns.bind(16 + k, Money{v[std::size_t(k)]});
            values[std::size_t(k)] += v[std::size_t(k)];
        }
        const std::string location = pad(m.location, 10);
        trns.run(co, unit, code, pad(m.doc, 5), "MV" + pad(std::to_string(100000 + ++number), 8), location, lot, date,
                 "1100000000", pad("ADMIN", 15), m.qty, std::string(1, m.sign), pad(m.application ? m.application : "", 15),
                 " ", blanks(50));
        auto &s = stock[location];
        if (s.second.empty())
            s.second = date;
        // The quantity carries its own sign, so a requisition subtracts; `sign` is only stored.
        s.first += m.qty;
        lastDate = date;
    }

    Stmt estq(db, insertSql("ADMAESTQ", {"AESTQ_EMPRESA", "AESTQ_UNIDADE", "AESTQ_COD_ITEM", "AESTQ_LOCALIZACAO",
                                         "AESTQ_LOTE", "AESTQ_DATA_ENTRADA", "AESTQ_QTD_ESTOQUE"}));
    for (const auto &[location, s] : stock)
        estq.run(co, unit, code, location, lot, s.second, s.first);
    Stmt citm(db, "INSERT INTO CSTACITM VALUES (" + marks(4 + 24 + 3) + ")");
    std::array<std::int64_t, 3> totals{};
    // Columns 5 to 28 take the values and 29 to 31 the totals. Every third value goes to the same
    // total: k = 0, 3, up to 21 to the first.
    for (int k = 0; k < 24; ++k) {
        citm.bind(5 + k, Money{values[std::size_t(k)]});
        totals[std::size_t(k % 3)] += values[std::size_t(k)];
    }
    for (int t = 0; t < 3; ++t)
        citm.bind(5 + 24 + t, Money{totals[std::size_t(t)]});
    citm.run(co, unit, code, lastDate);
    return MovementTransactions;
}

} // namespace demo
