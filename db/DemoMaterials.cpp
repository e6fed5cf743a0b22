#include "db/DemoMaterials.h"
#include "db/DemoSql.h"

#include <array>
#include <string>
#include <vector>

namespace demo {

namespace {

struct DemoItem
{
    const char *code, *description, *unit, *family, *origin, *salesFamily, *account;
};

// A movement: quantity in whole units, material and labour cost in cents of currency 1;
// currencies 2 and 3 take a fifth and nine tenths of each.
struct DemoMove
{
    int item;
    const char *doc;
    char sign;
    int day;           // days before `today` (negative: from January 1 of the year before)
    std::int64_t qty;
    std::int64_t map, mod;
    const char *application;
};

} // namespace

std::int64_t writeMaterialsDemo(sqlite3 *db, const QDate &today)
{
    const std::array<DemoItem, 4> items = {{
        {"MT000001", "CHAPA ACO 1020 - LOTE DE MOSTRUARIO", "KG", "MPMET", "C", "INSUMOS", "11301001"},
        {"MT000002", "SOLVENTE THINNER - LOTE DE MOSTRUARIO", "L", "MPQUI", "I", "INSUMOS", "11301001"},
        {"MT000003", "VENTILADOR DE MESA - SEM MOVIMENTO", "UN", "PAELET", "F", "LINHA-ELET", "11304001"},
        {"MT000004", "CONJUNTO VEDACAO - SEM FAMILIA DE VENDAS", "PC", "SEMIACAB", "B", nullptr, "11303001"},
    }};
    // The first item moves only in the year before; the second before and in the current year;
    // the fourth only in the current year.
    const std::vector<DemoMove> moves = {
        {0, "ENT", '+', -68, 100, 100000, 0, nullptr},
        {0, "REQ", '-', -257, -40, -40000, 0, "MANUT-PREDIAL"},
        {1, "ENT", '+', -313, 50, 45000, 5000, nullptr},
        {1, "ENT", '+', 2, 10, 10000, 2000, nullptr},
        {1, "AJV", ' ', 1, 0, 9990, 0, nullptr},
        {1, "REQ", '-', 0, -5, -5000, -1000, "MANUT-MAQUINAS"},
        {3, "PRD", '+', 2, 20, 30000, 10000, "LINHA-01"},
        {3, "REQ", '-', 0, -8, -12000, -4000, "LINHA-01"},
    };
    const std::string co = "01", unit = pad("UNID01", 8), location = pad("ALMOX01", 10), lot = blanks(15);
    const QDate firstOfYear(today.year(), 1, 1), yearBefore(today.year() - 1, 1, 1);

    ItemInserts item(db);
    for (const DemoItem &it : items) {
        const std::string code = pad(it.code, 16);
        item.itcd.run(code, pad(it.description, 55), pad(it.unit, 4), pad(it.family, 10), "AT");
        item.itdt.run(co, unit, code, it.origin, "00");
        item.dcit.run(co, unit, code, pad(it.account, 11), "02");
        if (it.salesFamily)
            item.dfit.run(code, pad(it.salesFamily, 10));
    }

    Stmt trns(db, transactionInsertSql());
    struct Sums
    {
        std::int64_t qty = 0;
        std::array<std::int64_t, 24> values{};
        std::string firstDate, lastDate;
        bool moved = false;
    };
    std::array<Sums, items.size()> sums;
    int number = 0;
    for (const DemoMove &m : moves) {
        QDate d = m.day < 0 ? yearBefore.addDays(-m.day) : today.addDays(-m.day);
        if (m.day >= 0 && d < firstOfYear)
            d = firstOfYear;
        const std::string date = ymd(d);
        const std::array<std::int64_t, 24> v = componentValues(m.map, m.mod);
        // The values first: run() binds the leading columns and steps with these still bound.
        for (int k = 0; k < 24; ++k)
            trns.bind(16 + k, Money{v[std::size_t(k)]});
        trns.run(co, unit, pad(items[std::size_t(m.item)].code, 16), pad(m.doc, 5),
                 "MT" + pad(std::to_string(100000 + ++number), 8), location, lot, date, "1030000000", pad("ADMIN", 15),
                 m.qty, std::string(1, m.sign), pad(m.application ? m.application : "", 15), " ", blanks(50));
        if (m.sign == ' ')
            continue;
        Sums &s = sums[std::size_t(m.item)];
        s.qty += m.qty;
        for (int k = 0; k < 24; ++k)
            s.values[std::size_t(k)] += v[std::size_t(k)];
        if (!s.moved)
            s.firstDate = date;
        s.lastDate = date;
        s.moved = true;
    }

    Stmt estq(db, insertSql("ADMAESTQ", {"AESTQ_EMPRESA", "AESTQ_UNIDADE", "AESTQ_COD_ITEM", "AESTQ_LOCALIZACAO",
                                         "AESTQ_LOTE", "AESTQ_DATA_ENTRADA", "AESTQ_QTD_ESTOQUE"}));
    Stmt citm(db, "INSERT INTO CSTACITM VALUES (" + marks(4 + 24 + 3) + ")");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Sums &s = sums[i];
        if (!s.moved)
            continue;
        const std::string code = pad(items[i].code, 16);
        estq.run(co, unit, code, location, lot, s.firstDate, s.qty);
        std::array<std::int64_t, 3> totals{};
        for (int k = 0; k < 24; ++k) {
            citm.bind(5 + k, Money{s.values[std::size_t(k)]});
            totals[std::size_t(k % 3)] += s.values[std::size_t(k)];
        }
        for (int t = 0; t < 3; ++t)
            citm.bind(5 + 24 + t, Money{totals[std::size_t(t)]});
        // As above: the values are bound, run() binds the key and steps.
        citm.run(co, unit, code, s.lastDate);
    }
    return std::int64_t(moves.size());
}

} // namespace demo
