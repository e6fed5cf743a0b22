#include "db/DemoMaterials.h"

#include <sqlite3.h>

#include <array>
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

std::string quoted(const std::string &s)
{
    return "'" + s + "'";
}

// Cents as a decimal literal.
std::string money(std::int64_t cents)
{
    const bool negative = cents < 0;
    const std::int64_t m = negative ? -cents : cents;
    std::string frac = std::to_string(m % 100);
    if (frac.size() < 2)
        frac = "0" + frac;
    return (negative ? "-" : "") + std::to_string(m / 100) + "." + frac;
}

void run(sqlite3 *db, const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error("materials demo: " + msg);
    }
}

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
    const std::string co = "01", unit = padded("UNID01", 8), location = padded("ALMOX01", 10), lot = padded("", 15);
    const QDate firstOfYear(today.year(), 1, 1), yearBefore(today.year() - 1, 1, 1);

    for (const DemoItem &it : items) {
        const std::string code = padded(it.code, 16);
        run(db, "INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA, AITCD_COMMC_CODE, AITCD_STS_DOCUM) "
                "VALUES (" + quoted(code) + ", " + quoted(padded(it.description, 55)) + ", " + quoted(padded(it.unit, 4)) + ", "
                + quoted(padded(it.family, 10)) + ", 'AT')");
        run(db, "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA, AITDT_RV_LIB) VALUES ('"
                + co + "', " + quoted(unit) + ", " + quoted(code) + ", " + quoted(it.origin) + ", '00')");
        run(db, "INSERT INTO CSTADCIT (ADCIT_EMPRESA, ADCIT_UNIDADE, ADCIT_COD_ITEM, ADCIT_CONTA_ESTQ, ADCIT_DESTINO) VALUES ('"
                + co + "', " + quoted(unit) + ", " + quoted(code) + ", " + quoted(padded(it.account, 11)) + ", '02')");
        if (it.salesFamily)
            run(db, "INSERT INTO VNDADFIT (ADFIT_COD_ITEM, ADFIT_FAM_VENDA) VALUES (" + quoted(code) + ", "
                    + quoted(padded(it.salesFamily, 10)) + ")");
    }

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
        const std::string date = d.toString(QStringLiteral("yyyyMMdd")).toStdString();
        std::array<std::int64_t, 24> v{};
        v[0] = m.map;
        v[1] = m.map / 5;
        v[2] = m.map * 9 / 10;
        v[3] = m.mod;
        v[4] = m.mod / 5;
        v[5] = m.mod * 9 / 10;
        std::string cols, vals;
        static const char *const comps[8] = {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"};
        for (int k = 0; k < 24; ++k) {
            cols += std::string(", ATRNS_VALOR_") + comps[k / 3] + "_0" + std::to_string(k % 3 + 1);
            vals += ", " + money(v[std::size_t(k)]);
        }
        run(db, "INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, "
                "ATRNS_LOCALIZACAO, ATRNS_LOTE, ATRNS_DATA, ATRNS_HORA, ATRNS_MATRICULA, ATRNS_QTD_ESTOQUE, ATRNS_SINAL, "
                "ATRNS_APLICACAO, ATRNS_FLAG_CTB, ATRNS_COD_PROJETO" + cols + ") VALUES ('" + co + "', " + quoted(unit) + ", "
                + quoted(padded(items[std::size_t(m.item)].code, 16)) + ", " + quoted(padded(m.doc, 5)) + ", "
                + quoted("MT" + padded(std::to_string(100000 + ++number), 8)) + ", " + quoted(location) + ", " + quoted(lot)
                + ", " + quoted(date) + ", '1030000000', " + quoted(padded("ADMIN", 15)) + ", " + std::to_string(m.qty)
                + ", " + quoted(std::string(1, m.sign)) + ", " + quoted(padded(m.application ? m.application : "", 15))
                + ", ' ', " + quoted(padded("", 50)) + vals + ")");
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

    for (std::size_t i = 0; i < items.size(); ++i) {
        const Sums &s = sums[i];
        if (!s.moved)
            continue;
        const std::string code = padded(items[i].code, 16);
        run(db, "INSERT INTO ADMAESTQ (AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_COD_ITEM, AESTQ_LOCALIZACAO, AESTQ_LOTE, "
                "AESTQ_DATA_ENTRADA, AESTQ_QTD_ESTOQUE) VALUES ('" + co + "', " + quoted(unit) + ", " + quoted(code) + ", "
                + quoted(location) + ", " + quoted(lot) + ", " + quoted(s.firstDate) + ", " + std::to_string(s.qty) + ")");
        std::string vals;
        std::array<std::int64_t, 3> totals{};
        for (int k = 0; k < 24; ++k) {
            vals += ", " + money(s.values[std::size_t(k)]);
            totals[std::size_t(k % 3)] += s.values[std::size_t(k)];
        }
        for (std::int64_t t : totals)
            vals += ", " + money(t);
        run(db, "INSERT INTO CSTACITM VALUES ('" + co + "', " + quoted(unit) + ", " + quoted(code) + ", " + quoted(s.lastDate)
                + vals + ")");
    }
    return std::int64_t(moves.size());
}

} // namespace demo
