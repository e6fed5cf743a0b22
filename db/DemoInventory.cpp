/*
 * Derives stock counts from the positive balances of three stores: a closed inventory that repeats
 * the stock, an open one with planned differences, and a third with an information row only. The
 * balances are read once, grouped by location and turned into lists of entries; one helper writes
 * the entries and, from their sums, a header per location, another the information row. The stock
 * rows must be in the database first. Row positions decide which counts differ, so another sort
 * order moves the differences to other items.
 */
#include "db/DemoInventory.h"
#include "db/DemoSql.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demo {

namespace {

struct Balance
{
    std::string item;
    std::string location;
    std::string lot;
    // Thousandths of a unit: 2.5 units are 2500, and sums stay exact.
    std::int64_t milli = 0;
};

const std::string Company = "01";

// The balances of company "01" in the stores, in key order.
std::vector<Balance> balances(sqlite3 *db, const std::string &unit)
{
    // Only balances above zero whose item also has a row in ADMAPEST for the same company and unit
    // come back. The ORDER BY settles which rows the position rules of writeInventories hit.
    Stmt s(db, "SELECT AESTQ_COD_ITEM, AESTQ_LOCALIZACAO, AESTQ_LOTE, AESTQ_QTD_ESTOQUE FROM ADMAESTQ"
               " WHERE AESTQ_EMPRESA = '01' AND AESTQ_UNIDADE = ? AND AESTQ_QTD_ESTOQUE > 0"
               " AND AESTQ_LOCALIZACAO IN ('ALMOX01', 'ALMOX02', 'ALMOX03')"
               " AND EXISTS (SELECT 1 FROM ADMAPEST WHERE APEST_EMPRESA = AESTQ_EMPRESA"
               " AND APEST_UNIDADE = AESTQ_UNIDADE AND APEST_COD_ITEM = AESTQ_COD_ITEM)"
               " ORDER BY AESTQ_LOCALIZACAO, AESTQ_LOTE DESC, AESTQ_COD_ITEM");
    s.bind(1, unit);
    std::vector<Balance> out;
    while (s.row())
        out.push_back({s.text(0), s.text(1), s.text(2), std::llround(s.real(3) * 1000.0)});
    return out;
}

struct Entry
{
    std::string location, item, lot, count;
    std::int64_t milli;
};

void writeHeaderAndEntries(sqlite3 *db, const std::string &unit, const std::string &number,
                           const std::vector<Entry> &entries, const std::string &created, const std::string &user,
                           const std::string &closed, int typedItemsOffset)
{
    Stmt header(db, "INSERT INTO ADMAINVH (AINVH_EMPRESA, AINVH_UNIDADE, AINVH_INVENTARIO, AINVH_LOCALIZACAO,"
                    " AINVH_QTD_ITEN_INF, AINVH_SOMA_QTD_INF, AINVH_QTD_ITENS_LT, AINVH_SOMA_QTD_LT, AINVH_DATA_BASE,"
                    " AINVH_DATA_CAD, AINVH_MATR_CAD, AINVH_DATA_ENC, AINVH_MATR_ENC)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, '00000000', ?, ?, ?, ?)");
    Stmt entry(db, "INSERT INTO ADMAINVE (AINVE_EMPRESA, AINVE_UNIDADE, AINVE_INVENTARIO, AINVE_LOCALIZACAO,"
                   " AINVE_COD_ITEM, AINVE_LOTE, AINVE_CONTAGEM, AINVE_QTD_ESTOQUE, AINVE_DATA_CAD, AINVE_MATR_CAD,"
                   " AINVE_DATA_ENC, AINVE_MATR_ENC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A closing date of eight zeros marks an open inventory; the closer is then blank too.
    const std::string closer = closed == "00000000" ? pad("", 15) : pad("ADMIN", 15);
    // Typed totals per location: the first count's entries, the sum rounded to whole units.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> perLocation;
    for (const Entry &e : entries) {
        if (e.count == "1") {
            perLocation[e.location].first += 1;
            perLocation[e.location].second += e.milli;
        } else {
            // Naming the key is enough to create it with zero totals, so a location met only in
            // the second count still gets a header.
            perLocation[e.location];
        }
        entry.run(Company, unit, number, e.location, e.item, e.lot, e.count, Qty{e.milli}, created, pad(user, 15), closed,
                  closer);
    }
    int index = 0;
    for (const auto &[location, totals] : perLocation) {
        // The offset touches only the first location in map order and makes its typed item count
        // differ from the counted one: 27 first-count entries with an offset of -2 give 25 typed
        // against 27 counted. The floor at 0 covers a location with fewer entries than the offset
        // takes away.
        const std::int64_t items = std::max<std::int64_t>(0, totals.first + (index++ == 0 ? typedItemsOffset : 0));
        // Rounds half up to whole units, still in thousandths: 12499 becomes 12000, 12500 becomes
        // 13000. This holds for sums that are not negative.
        const std::int64_t typedSum = (totals.second + 500) / 1000 * 1000;
        header.run(Company, unit, number, location, digits(items, 5), Qty{typedSum}, std::to_string(totals.first),
                   Qty{totals.second}, created, pad(user, 15), closed, closer);
    }
}

void writeInformation(sqlite3 *db, const std::string &unit, const std::string &number, const QDate &registered,
                      const char *status, const std::string &responsible, const std::string &objective,
                      const std::string &history, bool concluded, const QDate &conclusion)
{
    Stmt info(db, "INSERT INTO INFOKQINVE (EMPRESA, UNIDADE, INVENTARIO, REGISTRO, STATUS, RESPONSAVEL, OBJETIVO,"
                  " HISTORICO, CONCLUIDO, DATACONC, DATAATUAL, MATRICULA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    info.run(Company, unit, number, slashDate(registered), pad(status, 2), pad(responsible, 15), pad(objective, 2000),
             pad(history, 5000), concluded ? "S" : "N",
             conclusion.isValid() ? std::optional<std::string>(slashDate(conclusion)) : std::nullopt,
             slashDate(registered.addDays(1)) + " 09:30:00", pad("ADMIN", 15));
}

} // namespace

void writeInventories(sqlite3 *db, const std::string &unit, const QDate &today)
{
    const std::vector<Balance> all = balances(db, unit);
    // The groups point into `all`, which must not change while they are in use.
    std::map<std::string, std::vector<const Balance *>> byLocation;
    for (const Balance &b : all)
        byLocation[b.location].push_back(&b);

    // Last year's inventory of the raw-material store, counted once, reconciled and closed.
    const QDate lastYear(today.year() - 1, 12, 10);
    std::vector<Entry> closedEntries;
    // operator[] adds an empty group for a store without balances, so the loops just find nothing.
    // References into a std::map survive later insertions, which keeps `raw` valid to the end.
    const auto &raw = byLocation[pad("ALMOX01", 10)];
    for (std::size_t i = 0; i < raw.size() && i < 25; ++i)
        closedEntries.push_back({raw[i]->location, raw[i]->item, raw[i]->lot, "1", raw[i]->milli});
    if (!closedEntries.empty()) {
        writeHeaderAndEntries(db, unit, "0000000001", closedEntries, ymd(lastYear), "ADMIN", ymd(lastYear.addDays(5)), 0);
        writeInformation(db, unit, "0000000001", lastYear.addDays(-3), "03", "ADMIN",
                         "INVENTARIO ANUAL DO ALMOXARIFADO DE MATERIAS-PRIMAS",
                         "CONTAGEM UNICA. DIFERENCAS CONCILIADAS E AJUSTADAS NO ESTOQUE.", true, lastYear.addDays(5));
    }

    // This year's inventory, open: two counts over three stores. The first count differs from
    // the stock on some rows and misses a few; the second corrects some of them and misses
    // others; a few items are counted where they have no balance (new lots, another store).
    const QDate counted = today.addDays(-2);
    std::vector<Entry> open;
    // Runs on across the stores: if ALMOX01 gives 30 rows, ALMOX02 starts at n = 30.
    int n = 0;
    for (const char *store : {"ALMOX01", "ALMOX02", "ALMOX03"}) {
        const auto &rows = byLocation[pad(store, 10)];
        for (std::size_t i = 0; i < rows.size() && i < 30; ++i, ++n) {
            // The tests below run in order and the first hit wins: n = 17 fits both % 7 == 3 and %
            // 5 == 2, and gains 1 + 17 % 5 = 3 units. n = 5 loses a tenth, n = 8 is counted as 0,
            // and n = 0 keeps the stock quantity.
            const Balance &b = *rows[i];
            std::int64_t first = b.milli;
            if (n % 7 == 3)
                first += 1000 * (1 + n % 5);
            else if (n % 11 == 5)
                first = std::max<std::int64_t>(1, first - first / 10);
            else if (n % 5 == 2)
                first -= first / 40;   // a small loss that the reconciliation accepts and adjusts
            else if (n % 6 == 1)
                first += first / 50;   // a small surplus, accepted as well
            else if (n % 17 == 8)
                first = 0;             // counted nothing where the stock holds some
            // Where n % 4 is 1 the second count returns to the stock quantity: n = 5 is corrected,
            // while n = 3 repeats its surplus of 4 units.
            std::int64_t second = n % 4 == 1 ? b.milli : first;
            // n = 0, 13, 26 and so on are missing from the first count, n = 2, 11, 20 and so on
            // from the second. n = 65 fits both rules and appears in neither.
            if (n % 13 != 0)
                open.push_back({b.location, b.item, b.lot, "1", first});
            if (n % 9 != 2)
                open.push_back({b.location, b.item, b.lot, "2", second});
        }
    }
    const auto &finished = byLocation[pad("ALMOX03", 10)];
    for (std::size_t i = 0; i < raw.size() && i < 3; ++i) {
        // Found in the finished-goods store under a lot that the stock does not know.
        open.push_back({pad("ALMOX03", 10), raw[i]->item, pad("LOTE-NOVO-0" + std::to_string(i + 1), 15), "1",
                        2000 + std::int64_t(i) * 500});
        open.push_back({pad("ALMOX03", 10), raw[i]->item, pad("LOTE-NOVO-0" + std::to_string(i + 1), 15), "2",
                        2000 + std::int64_t(i) * 500});
    }
    // Only the second count has these, with 4 and 5 units, so the PRODUCAO header carries zero
    // totals.
    for (std::size_t i = 0; i < finished.size() && i < 2; ++i)
        // Found on the shop floor, where the stock holds none of it.
        open.push_back({pad("PRODUCAO", 10), finished[i]->item, finished[i]->lot, "2", 1000 * std::int64_t(i + 4)});
    if (!open.empty()) {
        writeHeaderAndEntries(db, unit, "0000000002", open, ymd(counted), "DEMO", "00000000", -2);
        writeInformation(db, unit, "0000000002", counted.addDays(-5), "01", "DEMO",
                         "INVENTARIO GERAL DOS ALMOXARIFADOS E DO DEPOSITO DE ACABADOS",
                         "PRIMEIRA CONTAGEM CONCLUIDA. SEGUNDA CONTAGEM EM ANDAMENTO; DIVERGENCIAS EM ANALISE.", false,
                         QDate());
    }

    // Registered, not yet counted.
    writeInformation(db, unit, "0000000003", today, "01", "ADMIN", "INVENTARIO ROTATIVO DE EMBALAGENS",
                     "AGUARDANDO LIBERACAO DA AREA.", false, QDate());
}

} // namespace demo
