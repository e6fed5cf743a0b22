/*
 * Creates production orders for companies "01" and "02" with their cost rows. It collects the
 * items to make, draws a sorted list of start days per company, and gives each order a state from
 * its position and age; dates, quantities and costs follow from that state. All random values come
 * from one generator, so adding, removing or reordering a draw changes the values after it.
 */
#include "db/DemoProduction.h"
#include "db/DemoGenerator.h"
#include "db/DemoSql.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace demo {

namespace {

// Shares of the eight components in thousandths (MAP, MOD, CIF, BEN, CEP, CEI, CGQ, DBD).
constexpr std::array<std::int64_t, 8> Weights = {520, 160, 110, 60, 50, 40, 35, 25};

} // namespace

std::int64_t writeProductionDemo(sqlite3 *db, const QDate &today, int orders, std::uint64_t seed)
{
    std::vector<std::string> items;
    {
        Stmt made(db, "SELECT AITDT_COD_ITEM FROM ENGAITDT WHERE AITDT_EMPRESA = '01' "
                      "AND AITDT_PROCEDENCIA IN ('F', 'B') ORDER BY 1");
        while (made.row())
            items.push_back(made.text(0));
        // With no F or B item in company "01", the whole item table serves instead. Both companies
        // draw from this one list.
        if (items.empty()) {
            Stmt any(db, "SELECT AITCD_COD_ITEM FROM ENGAITCD ORDER BY 1");
            while (any.row())
                items.push_back(any.text(0));
        }
    }
    // With an empty list, range(0, -1) would take a remainder by zero.
    if (items.empty() || orders <= 0)
        return 0;

    std::mt19937_64 rng(seed * 0x9e3779b97f4a7c15ull + 6);
    auto range = [&](std::int64_t lo, std::int64_t hi) {
        return lo + std::int64_t(rng() % std::uint64_t(hi - lo + 1));
    };
    const char *applications[3] = {"PROD-LINHA1", "PROD-LINHA2", "PROD-MONTAGEM"};
    const std::string unit = DefaultUnit;

    Stmt cops(db, "INSERT INTO CSTACOPS VALUES (" + marks(3 + 48) + ")");
    Stmt opsf(db, "INSERT INTO CPRAOPSF (AOPSF_EMPRESA, AOPSF_UNIDADE, AOPSF_NUM_OP, AOPSF_COD_ITEM, "
                  "AOPSF_APLICACAO, AOPSF_DATA_INI, AOPSF_DATA_EFET, AOPSF_DATA_TER, AOPSF_QTD_FABRICAR, "
                  "AOPSF_QTD_FABRICAD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QDate first(today.year() - 1, 1, 1);
    // Starts run from January 1 of last year to the day before `today`, so an order's age is at
    // least 1.
    const int span = std::max(1, int(first.daysTo(today)));
    std::int64_t written = 0;
    for (const char *company : {"01", "02"}) {
        std::vector<int> starts;
        for (int o = 0; o < orders; ++o)
            starts.push_back(int(range(0, span - 1)));
        // Sorting makes the order numbers rise with the start date.
        std::sort(starts.begin(), starts.end());
        for (int o = 0; o < orders; ++o) {
            const std::string &item = items[std::size_t(range(0, std::int64_t(items.size()) - 1))];
            const QDate start = first.addDays(starts[std::size_t(o)]);
            const int age = int(start.daysTo(today));
            // Every state shows among the first orders of each company, the others follow by age.
            const int kind = o % 10;
            const bool neverEffective = kind == 1;                   // closed without being effective
            const bool effective = !neverEffective && kind != 0 && age > 2;
            // Kind 0 stays open and not effective, and kind 2 never closes. Kinds 3 to 5 close
            // when older than 60 days, kinds 6 to 9 as soon as they are effective, from an age of
            // 3 days.
            const bool closed = neverEffective || (effective && (kind >= 6 || (kind >= 3 && age > 60)));
            const bool withCosts = kind != 2;
            const std::int64_t toMake = range(1, 50) * 10000;       // thousandths
            // An open effective order is cut down to whole units: 45 percent of 30000 is 13500,
            // stored as 13 units. Kind 9 makes 10 units more than ordered.
            const std::int64_t made = closed ? (kind == 9 ? toMake + 10000 : toMake)
                                    : effective ? toMake * range(0, 90) / 100 / 1000 * 1000 : 0;
            const std::string num = digits(o + 1, 10);
            const std::string end = closed ? ymd(start.addDays(int(range(5, 40)))) : std::string("00000000");
            const char *application = applications[range(0, 2)];
            opsf.run(company, unit, num, item, pad(application, 15), ymd(start),
                     effective ? ymd(start.addDays(1)) : std::string("00000000"), end, Decimal{double(toMake) / 1000.0},
                     Decimal{double(made) / 1000.0});
            ++written;
            // Kind 2 gets no cost row but is counted, since the result counts orders.
            if (!withCosts)
                continue;
            // The total in reais, then dollars and UFIR; each split over the components.
            std::array<std::int64_t, 3> total{};
            // In cents, by integer division: 100 units at 1000 cents give 100000, then 19230 and
            // 93976.
            total[0] = toMake / 1000 * range(800, 4000);
            total[1] = total[0] * 1000 / 5200;
            total[2] = total[0] * 10000 / 10641;
            // Thousandths of the cost that go into the second block of columns; for a closed order
            // both blocks are equal.
            const std::int64_t paidShare = closed ? 1000 : effective ? range(150, 900) : range(0, 100);
            cops.bind(1, company);
            cops.bind(2, unit);
            cops.bind(3, num);
            for (int c = 0; c < 8; ++c)
                for (int m = 0; m < 3; ++m) {
                    // Each component has three neighbouring columns, one per currency, and its
                    // second value 24 columns later: c = 1, m = 2 fills 9 and 33. Rounding down
                    // can leave the parts a few cents below the total.
                    const std::int64_t value = std::max<std::int64_t>(1, total[std::size_t(m)] * Weights[std::size_t(c)] / 1000);
                    cops.bind(4 + c * 3 + m, Decimal{double(value) / 100.0});
                    cops.bind(4 + 24 + c * 3 + m, Decimal{double(value * paidShare / 1000) / 100.0});
                }
            cops.step();
        }
    }
    return written;
}

} // namespace demo
