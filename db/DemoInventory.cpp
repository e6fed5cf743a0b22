#include "db/DemoInventory.h"

#include <sqlite3.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace demo {

namespace {

std::string padded(const std::string &s, std::size_t width)
{
    std::string out = s.substr(0, width);
    out.resize(width, ' ');
    return out;
}

std::string ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }
std::string slashDate(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")).toStdString(); }

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("inventory demo: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_st; }

    // Binds texts and quantities (thousandths) in order and runs the statement once.
    template <typename... A> void run(const A &...args)
    {
        int i = 1;
        (bind(i++, args), ...);
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string("inventory demo: ") + sqlite3_errmsg(m_db));
    }

private:
    void bind(int i, const std::string &s) { sqlite3_bind_text(m_st, i, s.c_str(), int(s.size()), SQLITE_TRANSIENT); }
    void bind(int i, const char *s) { sqlite3_bind_text(m_st, i, s, -1, SQLITE_TRANSIENT); }
    void bind(int i, std::int64_t milli)
    {
        if (milli % 1000 == 0)
            sqlite3_bind_int64(m_st, i, milli / 1000);
        else
            sqlite3_bind_double(m_st, i, double(milli) / 1000.0);
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

struct Balance
{
    std::string item;
    std::string location;
    std::string lot;
    std::int64_t milli = 0;
};

const std::string Company = "01";

// The balances of company "01" in the stores, in key order.
std::vector<Balance> balances(sqlite3 *db, const std::string &unit)
{
    Statement s(db, "SELECT AESTQ_COD_ITEM, AESTQ_LOCALIZACAO, AESTQ_LOTE, AESTQ_QTD_ESTOQUE FROM ADMAESTQ"
                    " WHERE AESTQ_EMPRESA = '01' AND AESTQ_UNIDADE = ? AND AESTQ_QTD_ESTOQUE > 0"
                    " AND AESTQ_LOCALIZACAO IN ('ALMOX01', 'ALMOX02', 'ALMOX03')"
                    " AND EXISTS (SELECT 1 FROM ADMAPEST WHERE APEST_EMPRESA = AESTQ_EMPRESA"
                    " AND APEST_UNIDADE = AESTQ_UNIDADE AND APEST_COD_ITEM = AESTQ_COD_ITEM)"
                    " ORDER BY AESTQ_LOCALIZACAO, AESTQ_LOTE DESC, AESTQ_COD_ITEM");
    sqlite3_bind_text(s.get(), 1, unit.c_str(), int(unit.size()), SQLITE_TRANSIENT);
    std::vector<Balance> out;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        Balance b;
        b.item = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0));
        b.location = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 1));
        b.lot = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 2));
        b.milli = std::llround(sqlite3_column_double(s.get(), 3) * 1000.0);
        out.push_back(b);
    }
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
    Statement header(db, "INSERT INTO ADMAINVH (AINVH_EMPRESA, AINVH_UNIDADE, AINVH_INVENTARIO, AINVH_LOCALIZACAO,"
                         " AINVH_QTD_ITEN_INF, AINVH_SOMA_QTD_INF, AINVH_QTD_ITENS_LT, AINVH_SOMA_QTD_LT, AINVH_DATA_BASE,"
                         " AINVH_DATA_CAD, AINVH_MATR_CAD, AINVH_DATA_ENC, AINVH_MATR_ENC)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, '00000000', ?, ?, ?, ?)");
    Statement entry(db, "INSERT INTO ADMAINVE (AINVE_EMPRESA, AINVE_UNIDADE, AINVE_INVENTARIO, AINVE_LOCALIZACAO,"
                        " AINVE_COD_ITEM, AINVE_LOTE, AINVE_CONTAGEM, AINVE_QTD_ESTOQUE, AINVE_DATA_CAD, AINVE_MATR_CAD,"
                        " AINVE_DATA_ENC, AINVE_MATR_ENC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const std::string closer = closed == "00000000" ? padded("", 15) : padded("ADMIN", 15);
    // Typed totals per location: the first count's entries, the sum rounded to whole units.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> perLocation;
    for (const Entry &e : entries) {
        if (e.count == "1") {
            perLocation[e.location].first += 1;
            perLocation[e.location].second += e.milli;
        } else {
            perLocation[e.location];
        }
        entry.run(Company, unit, number, e.location, e.item, e.lot, e.count, e.milli, created, padded(user, 15), closed,
                  closer);
    }
    int index = 0;
    for (const auto &[location, totals] : perLocation) {
        const std::int64_t items = std::max<std::int64_t>(0, totals.first + (index++ == 0 ? typedItemsOffset : 0));
        char typedItems[24];
        std::snprintf(typedItems, sizeof typedItems, "%05lld", static_cast<long long>(items));
        const std::int64_t typedSum = (totals.second + 500) / 1000 * 1000;
        header.run(Company, unit, number, location, std::string(typedItems), typedSum, std::to_string(totals.first),
                   totals.second, created, padded(user, 15), closed, closer);
    }
}

void writeInformation(sqlite3 *db, const std::string &unit, const std::string &number, const QDate &registered,
                      const char *status, const std::string &responsible, const std::string &objective,
                      const std::string &history, bool concluded, const QDate &conclusion)
{
    Statement info(db, "INSERT INTO INFOKQINVE (EMPRESA, UNIDADE, INVENTARIO, REGISTRO, STATUS, RESPONSAVEL, OBJETIVO,"
                       " HISTORICO, CONCLUIDO, DATACONC, DATAATUAL, MATRICULA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt *st = info.get();
    const std::string reg = slashDate(registered);
    const std::string stamp = slashDate(registered.addDays(1)) + " 09:30:00";
    const std::string values[] = {Company, unit, number, reg, padded(status, 2), padded(responsible, 15),
                                  padded(objective, 2000), padded(history, 5000), concluded ? "S" : "N"};
    int i = 1;
    for (const std::string &v : values)
        sqlite3_bind_text(st, i++, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
    const std::string conc = conclusion.isValid() ? slashDate(conclusion) : std::string();
    if (conclusion.isValid())
        sqlite3_bind_text(st, i++, conc.c_str(), int(conc.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(st, i++);
    sqlite3_bind_text(st, i++, stamp.c_str(), int(stamp.size()), SQLITE_TRANSIENT);
    const std::string user = padded("ADMIN", 15);
    sqlite3_bind_text(st, i++, user.c_str(), int(user.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE)
        throw std::runtime_error(std::string("inventory demo: ") + sqlite3_errmsg(db));
    sqlite3_reset(st);
}

} // namespace

void writeInventories(sqlite3 *db, const std::string &unit, const QDate &today)
{
    const std::vector<Balance> all = balances(db, unit);
    std::map<std::string, std::vector<const Balance *>> byLocation;
    for (const Balance &b : all)
        byLocation[b.location].push_back(&b);

    // Last year's inventory of the raw-material store, counted once, reconciled and closed.
    const QDate lastYear(today.year() - 1, 12, 10);
    std::vector<Entry> closedEntries;
    const auto &raw = byLocation[padded("ALMOX01", 10)];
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
    int n = 0;
    for (const char *store : {"ALMOX01", "ALMOX02", "ALMOX03"}) {
        const auto &rows = byLocation[padded(store, 10)];
        for (std::size_t i = 0; i < rows.size() && i < 30; ++i, ++n) {
            const Balance &b = *rows[i];
            std::int64_t first = b.milli;
            if (n % 7 == 3)
                first += 1000 * (1 + n % 5);
            else if (n % 11 == 5)
                first = std::max<std::int64_t>(1, first - first / 10);
            std::int64_t second = n % 4 == 1 ? b.milli : first;
            if (n % 13 != 0)
                open.push_back({b.location, b.item, b.lot, "1", first});
            if (n % 9 != 2)
                open.push_back({b.location, b.item, b.lot, "2", second});
        }
    }
    const auto &finished = byLocation[padded("ALMOX03", 10)];
    for (std::size_t i = 0; i < raw.size() && i < 3; ++i) {
        // Found in the finished-goods store under a lot that the stock does not know.
        open.push_back({padded("ALMOX03", 10), raw[i]->item, padded("LOTE-NOVO-0" + std::to_string(i + 1), 15), "1",
                        2000 + std::int64_t(i) * 500});
        open.push_back({padded("ALMOX03", 10), raw[i]->item, padded("LOTE-NOVO-0" + std::to_string(i + 1), 15), "2",
                        2000 + std::int64_t(i) * 500});
    }
    for (std::size_t i = 0; i < finished.size() && i < 2; ++i)
        // Found on the shop floor, where the stock holds none of it.
        open.push_back({padded("PRODUCAO", 10), finished[i]->item, finished[i]->lot, "2", 1000 * std::int64_t(i + 4)});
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
