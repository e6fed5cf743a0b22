#pragma once

// What every part of the demo generator writes with: one prepared statement, the padding of the
// fixed-width text columns, the date forms and the failure the generator reports.

#include <QDate>

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace demo {

class Failure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Blank-padded or cut to `width` characters (UTF-8 aware: a character is a code point).
inline std::string pad(std::string_view s, int width)
{
    std::string out;
    out.reserve(s.size() + std::size_t(width));
    int count = 0;
    std::size_t i = 0;
    while (i < s.size() && count < width) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.append(s.substr(i, len));
        i += len;
        ++count;
    }
    out.append(std::size_t(width - count), ' ');
    return out;
}

inline std::string blanks(int width) { return std::string(std::size_t(width), ' '); }

// `n` with leading zeros to `width` digits.
inline std::string digits(std::int64_t n, int width)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(n));
    return buf;
}

inline std::string ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }
inline std::string slashDate(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")).toStdString(); }

inline void exec(sqlite3 *db, const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw Failure(msg);
    }
}

// "?, ?, ..., ?": `n` parameter marks.
inline std::string marks(int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += i == 0 ? "?" : ", ?";
    return out;
}

// Builds "INSERT INTO t (c1, ..., cn) VALUES (?, ..., ?)".
inline std::string insertSql(const char *table, std::initializer_list<const char *> columns)
{
    std::string sql = std::string("INSERT INTO ") + table + " (";
    bool first = true;
    for (const char *c : columns) {
        if (!first)
            sql += ", ";
        sql += c;
        first = false;
    }
    return sql + ") VALUES (" + marks(int(columns.size())) + ")";
}

// A money value in cents and a quantity in thousandths, bound as the column's decimal number:
// whole values as integers, the others as the nearest binary value of the decimal (the division of
// an exact integer by a power of ten rounds exactly as parsing the text would). Decimal always
// binds a floating-point number.
struct Money { std::int64_t cents; };
struct Qty { std::int64_t milli; };
struct Decimal { double value; };
struct Null {};

// One prepared statement: run() binds its arguments in order and steps an INSERT once; row() and
// the column readers walk a SELECT.
class Stmt
{
public:
    Stmt(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw Failure(std::string("prepare: ") + sqlite3_errmsg(db) + " in " + sql);
    }
    Stmt(sqlite3 *db, const std::string &sql) : Stmt(db, sql.c_str()) {}
    ~Stmt() { sqlite3_finalize(m_st); }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    template <typename... A> void run(const A &...args)
    {
        int i = 1;
        (bind(i++, args), ...);
        step();
    }

    // The bound strings must live until step().
    void bind(int i, const std::string &s) { sqlite3_bind_text(m_st, i, s.data(), int(s.size()), SQLITE_STATIC); }
    void bind(int i, const char *s) { sqlite3_bind_text(m_st, i, s, -1, SQLITE_STATIC); }
    void bind(int i, int v) { sqlite3_bind_int(m_st, i, v); }
    void bind(int i, std::int64_t v) { sqlite3_bind_int64(m_st, i, v); }
    void bind(int i, Null) { sqlite3_bind_null(m_st, i); }
    void bind(int i, const std::optional<std::string> &s)
    {
        if (s)
            bind(i, *s);
        else
            sqlite3_bind_null(m_st, i);
    }
    void bind(int i, Money m)
    {
        if (m.cents % 100 == 0)
            sqlite3_bind_int64(m_st, i, m.cents / 100);
        else
            sqlite3_bind_double(m_st, i, double(m.cents) / 100.0);
    }
    void bind(int i, Qty q)
    {
        if (q.milli % 1000 == 0)
            sqlite3_bind_int64(m_st, i, q.milli / 1000);
        else
            sqlite3_bind_double(m_st, i, double(q.milli) / 1000.0);
    }
    void bind(int i, Decimal d) { sqlite3_bind_double(m_st, i, d.value); }

    void step()
    {
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        if (rc != SQLITE_DONE)
            throw Failure(std::string("insert: ") + sqlite3_errmsg(m_db));
    }

    // The next row of a query; false at its end.
    bool row()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw Failure(std::string("query: ") + sqlite3_errmsg(m_db));
        return false;
    }
    std::string text(int c) const { return reinterpret_cast<const char *>(sqlite3_column_text(m_st, c)); }
    double real(int c) const { return sqlite3_column_double(m_st, c); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

// The 24 component values of a demo transaction, in cents: the material (MAP) and labour (MOD)
// costs in currency 1, currencies 2 and 3 taking a fifth and nine tenths of each.
inline std::array<std::int64_t, 24> componentValues(std::int64_t map, std::int64_t mod = 0)
{
    std::array<std::int64_t, 24> v{};
    v[0] = map;
    v[1] = map / 5;
    v[2] = map * 9 / 10;
    v[3] = mod;
    v[4] = mod / 5;
    v[5] = mod * 9 / 10;
    return v;
}

// The registration rows of an item: its record (ENGAITCD), its data in a unit (ENGAITDT), its
// stock account and destination (CSTADCIT) and its sales family (VNDADFIT).
struct ItemInserts
{
    explicit ItemInserts(sqlite3 *db)
        : itcd(db, insertSql("ENGAITCD", {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_UNID_MEDIDA", "AITCD_COMMC_CODE",
                                          "AITCD_STS_DOCUM"})),
          itdt(db, insertSql("ENGAITDT", {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA",
                                          "AITDT_RV_LIB"})),
          dcit(db, insertSql("CSTADCIT", {"ADCIT_EMPRESA", "ADCIT_UNIDADE", "ADCIT_COD_ITEM", "ADCIT_CONTA_ESTQ",
                                          "ADCIT_DESTINO"})),
          dfit(db, insertSql("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}))
    {
    }
    Stmt itcd, itdt, dcit, dfit;
};

// A stock transaction (ADMATRNS): company, unit, item, document, number, location, lot, date,
// time, user, quantity, sign, application, accounting flag and project, then the 24 values of the
// components (MAP to DBD, the three currencies of each).
inline std::string transactionInsertSql()
{
    std::string cols;
    static const char *const comps[8] = {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"};
    for (int k = 0; k < 24; ++k)
        cols += std::string(", ATRNS_VALOR_") + comps[k / 3] + "_0" + std::to_string(k % 3 + 1);
    return "INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, "
           "ATRNS_LOCALIZACAO, ATRNS_LOTE, ATRNS_DATA, ATRNS_HORA, ATRNS_MATRICULA, ATRNS_QTD_ESTOQUE, ATRNS_SINAL, "
           "ATRNS_APLICACAO, ATRNS_FLAG_CTB, ATRNS_COD_PROJETO" + cols + ") VALUES (" + marks(15 + 24) + ")";
}

} // namespace demo
