// Measures the inventory's heavy reads on a demo database (kq_demo --items 10000 --transactions
// 1000000) against the bare SQL of the same statements through the SQLite C API on the same file,
// in one run:
//  1. the count-versus-stock comparison at level 2 (item, location and lot), all items, of an
//     inventory of 20,000 entries per count (bound 1.3);
//  2. the count-versus-count comparison of its two counts, ungrouped (bound 1.3);
//  3. the counting sheet's grid of a count with 5,000 entries in one location (bound 2);
//  4. "Co&nfirma" of the count reconciliation of an inventory whose 5,000 rows all differ from
//     the stock within their margin (bound 2): the window's posting of every row (item lock,
//     document number, transaction and balance, release) and the closing of the inventory,
//     against the same statements through the C API; the file is put back after every run.
// Each of 1-3 is the window's query as the user runs it (its checks of the inventory and counts,
// statement, rows, grid) against the same statements read through the C API: both must give the same rows and run the same
// statements, then the warm figure (best of five alternate runs) and the first runs in fresh
// processes (BenchHarness.h; first-run bound 1.5, or the warm bound when looser). "Co&nfirma" is
// timed warm only (best of five, the file put back before each run). The bench ends with the
// common verdict: a message shown by a window fails it.
// The bench inventories are added to the file the first time (numbers 0000090001, 0000090002,
// 0000090003 with the table BENCHCONF of its rows' balances), laid out as the sheet writes them:
// in key order, one header per location.
//
//   bench_inventory [DATABASE]     (default: the KQ_BENCH_DB environment variable, else demo.db)
//   KQ_BENCH_PRINT_SQL=1 prints the statements both sides ran.
#include "bench/BenchHarness.h"
#include "inventory/InventoryComparisons.h"
#include "inventory/InventoryRecords.h"
#include "inventory/frmConKQIvC.h"
#include "inventory/frmConKQIxE.h"
#include "inventory/frmMovKQInv.h"
#include "inventory/frmMovKQIvC.h"
#include "services/modCode.h"

#include <QTime>
#include <vector>

#include <QLineEdit>

#include <sqlite3.h>

#include <cstdio>

namespace {

const QString Unit = QStringLiteral("UNID01  ");
const QString Big = QStringLiteral("0000090001");
const QString OneLocation = QStringLiteral("0000090002");
const QString ToConfirm = QStringLiteral("0000090003");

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
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ADMAINVH WHERE AINVH_INVENTARIO = '0000090003'", -1, &st, nullptr);
    const bool confirmPresent = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    sqlite3_finalize(st);
    bool ok = true;
    if (!confirmPresent) {
        // 5,000 balances of items that accept 5 % and are fully registered, each counted 1 % short.
        const bool written = exec(db, "BEGIN")
            && exec(db, "CREATE TABLE BENCHCONF AS SELECT AESTQ_COD_ITEM AS ITEM, AESTQ_LOCALIZACAO AS LOC,"
                        " AESTQ_LOTE AS LOTE, AESTQ_QTD_ESTOQUE AS QTD, ROUND(AESTQ_QTD_ESTOQUE * 0.99, 3) AS CONTADO"
                        " FROM ADMAESTQ, ADMAPEST, ENGAITCD, ENGAITDT WHERE AESTQ_EMPRESA = '01' AND AESTQ_UNIDADE = 'UNID01  '"
                        " AND APEST_EMPRESA = '01' AND APEST_UNIDADE = 'UNID01  ' AND APEST_COD_ITEM = AESTQ_COD_ITEM"
                        " AND APEST_PERC_DIF_INV >= 5 AND AITCD_COD_ITEM = AESTQ_COD_ITEM AND AITDT_EMPRESA = '01'"
                        " AND AITDT_UNIDADE = 'UNID01  ' AND AITDT_COD_ITEM = AESTQ_COD_ITEM AND AESTQ_QTD_ESTOQUE >= 1"
                        " ORDER BY 1, 2, 3 LIMIT 5000")
            && exec(db, "INSERT INTO ADMAINVH SELECT DISTINCT '01', 'UNID01  ', '0000090003', LOC, '00000', 0, '0', 0,"
                        " '00000000', '20260101', 'BENCH          ', '00000000', '               ' FROM BENCHCONF")
            && exec(db, "INSERT INTO ADMAINVE SELECT '01', 'UNID01  ', '0000090003', LOC, ITEM, LOTE, '1', CONTADO,"
                        " '20260101', 'BENCH          ', '00000000', '               ' FROM BENCHCONF ORDER BY LOC, ITEM, LOTE")
            && exec(db, "COMMIT");
        if (!written)
            exec(db, "ROLLBACK");
        ok = ok && written;
    }
    if (!present && ok) {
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

// What the comparisons check before their statement, as the bare side runs it: the inventory's
// headers (any, any closed), then each count's lowest location (the count exists).
void bareChecks(const kqbench::Bare &bare, const QString &number, std::initializer_list<const char *> counts)
{
    const QString company = services::session().CurrentCompany;
    bare.read({QStringLiteral("SELECT COUNT(*) AS CABECALHOS, SUM(CASE WHEN AINVH_DATA_ENC <> '00000000' THEN 1 ELSE 0 END)"
                              " AS ENCERRADOS FROM ADMAINVH WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ? AND AINVH_INVENTARIO = ?"),
               {company, Unit, number}});
    for (const char *count : counts)
        bare.read({QStringLiteral("SELECT MIN(AINVE_LOCALIZACAO) AS LOCAL FROM ADMAINVE WHERE AINVE_EMPRESA = ?"
                                  " AND AINVE_UNIDADE = ? AND AINVE_INVENTARIO = ? AND AINVE_CONTAGEM = ?"),
                   {company, Unit, number, QString::fromLatin1(count)}});
}

// The count-versus-count statement's rows (location 0, item 4, lot 9, count 10, quantity 11)
// merged per location, item and lot into one row with both counts' quantities: the key enters
// the checksum where it changes, with what the row shows of its first statement row (origin 7,
// unit 8 and item description 5), the quantities where the next key (or the end) comes.
kqbench::Outcome mergedCounts(const kqbench::Bare &bare, const platform::Statement &sql)
{
    kqbench::Checksum sum;
    kqbench::TextKey loc, item, lot;
    double q1 = 0, q2 = 0;
    std::int64_t n = 0;
    auto flush = [&] {
        if (n == 0)
            return;
        sum.real(q1);
        sum.real(q2);
    };
    const kqbench::Outcome read = bare.read(sql, [&](sqlite3_stmt *st, kqbench::Checksum &) {
        // Every key compared (and kept), not only up to the first that changed.
        const bool changed = loc.changed(st, 0) | item.changed(st, 4) | lot.changed(st, 9);
        if (changed) {
            flush();
            for (const kqbench::TextKey *k : {&loc, &item, &lot})
                sum.text(k->bytes().data(), int(k->bytes().size()));
            for (int c : {7, 8, 5})
                kqbench::addColumn(st, c, sum);
            q1 = q2 = 0;
            ++n;
        }
        const double q = sqlite3_column_double(st, 11);
        if (sqlite3_column_text(st, 10)[0] == '1')
            q1 = q;
        else
            q2 = q;
    });
    flush();
    return {read.rows < 0 ? -1 : n, sum.value()};
}


// ---- "Co&nfirma" ---------------------------------------------------------------------------

// A row the reconciliation posts: its key and the signed change of its balance, in thousandths.
struct Posting
{
    std::string item, location, lot;
    std::int64_t milli = 0;   // counted minus stock
    std::string key;          // the lock's record key: the item padded to 80
};

std::string columnText(sqlite3_stmt *st, int c)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    return t ? std::string(t, size_t(sqlite3_column_bytes(st, c))) : std::string();
}

bool step(sqlite3 *db, sqlite3_stmt *st)
{
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "step failed: %s\n", sqlite3_errmsg(db));
        return false;
    }
    return true;
}

void bindText(sqlite3_stmt *st, int i, const std::string &v)
{
    sqlite3_bind_text(st, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
}

// The bare side of "Co&nfirma": per row the lock's test and insert, the transaction with the
// balance, the document number and the stock transaction, and the lock's delete, each write in a
// transaction of its own; then the inventory closed in one transaction.
class BareConfirm
{
public:
    explicit BareConfirm(const kqbench::Bare &bare) : m_bare(bare), m_db(bare.handle())
    {
        sqlite3_stmt *st = m_bare.prepared(QStringLiteral(
            "SELECT ITEM, LOC, LOTE, CAST(ROUND(QTD * 1000) AS INTEGER), CAST(ROUND(CONTADO * 1000) AS INTEGER)"
            " FROM BENCHCONF ORDER BY 1, 2, 3"));
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            Posting p {columnText(st, 0), columnText(st, 1), columnText(st, 2),
                       sqlite3_column_int64(st, 4) - sqlite3_column_int64(st, 3), {}};
            p.key = p.item;
            p.key.resize(80, ' ');
            m_rows.push_back(std::move(p));
        }
        if (st)
            sqlite3_reset(st);
        st = m_bare.prepared(QStringLiteral("SELECT DOCUMENTO_DIV_ENT, DOCUMENTO_DIV_SAI FROM GRLAPADM"
                                            " WHERE EMPRESA = '01' AND UNIDADE = 'UNID01  '"));
        if (st && sqlite3_step(st) == SQLITE_ROW) {
            m_entry = columnText(st, 0);
            m_exit = columnText(st, 1);
        }
        if (st)
            sqlite3_reset(st);
        st = m_bare.prepared(QStringLiteral("SELECT APLICACAO_CST FROM GRLAPCST WHERE EMPRESA = '01' AND UNIDADE = 'UNID01  '"));
        if (st && sqlite3_step(st) == SQLITE_ROW)
            m_application = columnText(st, 0);
        if (st)
            sqlite3_reset(st);
        m_entry.resize(5, ' ');
        m_exit.resize(5, ' ');
        m_application.resize(15, ' ');
    }
    std::size_t rows() const { return m_rows.size(); }

    void run(const std::string &date)
    {
        sqlite3_stmt *test = m_bare.prepared(QStringLiteral(
            "SELECT ALOCK_MATRICULA FROM GRLALOCK WHERE ALOCK_ARQUIVO = 'ADMAESTQ' AND ALOCK_CHAVE_ARQ = ?"));
        sqlite3_stmt *lock = m_bare.prepared(QStringLiteral(
            "INSERT INTO GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_MATRICULA, ALOCK_PROGRAMA)"
            " VALUES ('ADMAESTQ', ?, 'BENCH          ', 'ZUVKQINVC                               ')"));
        sqlite3_stmt *unlock = m_bare.prepared(QStringLiteral(
            "DELETE FROM GRLALOCK WHERE ALOCK_ARQUIVO = 'ADMAESTQ' AND ALOCK_CHAVE_ARQ = ?"
            " AND ALOCK_MATRICULA = 'BENCH          ' AND ALOCK_PROGRAMA = 'ZUVKQINVC                               '"));
        sqlite3_stmt *balance = m_bare.prepared(QStringLiteral(
            "UPDATE ADMAESTQ SET AESTQ_QTD_ESTOQUE = AESTQ_QTD_ESTOQUE + ? WHERE AESTQ_EMPRESA = '01'"
            " AND AESTQ_UNIDADE = 'UNID01  ' AND AESTQ_COD_ITEM = ? AND AESTQ_LOCALIZACAO = ? AND AESTQ_LOTE = ?"));
        sqlite3_stmt *number = m_bare.prepared(QStringLiteral(
            "SELECT MAX(ATRNS_NUM_DOCUM) FROM ADMATRNS WHERE ATRNS_EMPRESA = '01' AND ATRNS_UNIDADE = 'UNID01  '"
            " AND ATRNS_DOCUMENTO = ?"));
        QStringList columns = {"ATRNS_EMPRESA", "ATRNS_UNIDADE", "ATRNS_COD_ITEM", "ATRNS_DOCUMENTO", "ATRNS_NUM_DOCUM",
                               "ATRNS_LOCALIZACAO", "ATRNS_LOTE", "ATRNS_DATA", "ATRNS_HORA", "ATRNS_MATRICULA",
                               "ATRNS_QTD_ESTOQUE", "ATRNS_SINAL", "ATRNS_APLICACAO", "ATRNS_FLAG_CTB", "ATRNS_COD_PROJETO"};
        QStringList values = {"'01'", "'UNID01  '", "?", "?", "?", "?", "?", "?", "?", "'BENCH          '", "?", "?", "?",
                              "' '", "'" + QString(50, u' ') + "'"};
        for (const char *c : {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"})
            for (int k = 1; k <= 3; ++k) {
                columns << QStringLiteral("ATRNS_VALOR_%1_0%2").arg(QLatin1String(c)).arg(k);
                values << QStringLiteral("0");
            }
        sqlite3_stmt *insert = m_bare.prepared(QStringLiteral("INSERT INTO ADMATRNS (") + columns.join(u',')
                                               + QStringLiteral(") VALUES (") + values.join(u',') + u')');
        if (!test || !lock || !unlock || !balance || !number || !insert) {
            m_failed = true;
            return;
        }
        const auto exec = [&](const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
        bool ok = true;
        for (const Posting &p : m_rows) {
            const std::string &key = p.key;
            bindText(test, 1, key);
            const bool held = sqlite3_step(test) == SQLITE_ROW;
            sqlite3_reset(test);
            if (held) {
                ok = false;
                break;
            }
            bindText(lock, 1, key);
            ok = exec("BEGIN IMMEDIATE") && step(m_db, lock) && exec("COMMIT");

            const bool isExit = p.milli < 0;
            const std::string &document = isExit ? m_exit : m_entry;
            ok = ok && exec("BEGIN IMMEDIATE");
            sqlite3_bind_double(balance, 1, double(p.milli) / 1000.0);
            bindText(balance, 2, p.item);
            bindText(balance, 3, p.location);
            bindText(balance, 4, p.lot);
            ok = ok && step(m_db, balance) && sqlite3_changes(m_db) == 1;
            bindText(number, 1, document);
            long long highest = 1;
            if (sqlite3_step(number) == SQLITE_ROW && sqlite3_column_type(number, 0) != SQLITE_NULL)
                highest = std::atoll(reinterpret_cast<const char *>(sqlite3_column_text(number, 0)));
            sqlite3_reset(number);
            char num[24];
            std::snprintf(num, sizeof num, "%010lld", highest + 1);
            const QTime now = QTime::currentTime();
            char time[16];
            std::snprintf(time, sizeof time, "%02d%02d%02d0000", now.hour(), now.minute(), now.second());
            bindText(insert, 1, p.item);
            bindText(insert, 2, document);
            bindText(insert, 3, num);
            bindText(insert, 4, p.location);
            bindText(insert, 5, p.lot);
            bindText(insert, 6, date);
            sqlite3_bind_text(insert, 7, time, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 8, double(p.milli) / 1000.0);
            bindText(insert, 9, isExit ? "-" : "+");
            bindText(insert, 10, m_application);
            ok = ok && step(m_db, insert) && exec("COMMIT");

            bindText(unlock, 1, key);
            ok = ok && exec("BEGIN IMMEDIATE") && step(m_db, unlock) && exec("COMMIT");
            if (!ok)
                break;
        }
        sqlite3_stmt *closeEntries = m_bare.prepared(QStringLiteral(
            "UPDATE ADMAINVE SET AINVE_DATA_ENC = ?, AINVE_MATR_ENC = 'BENCH          ' WHERE AINVE_EMPRESA = '01'"
            " AND AINVE_UNIDADE = 'UNID01  ' AND AINVE_INVENTARIO = '0000090003'"));
        sqlite3_stmt *closeHeaders = m_bare.prepared(QStringLiteral(
            "UPDATE ADMAINVH SET AINVH_DATA_ENC = ?, AINVH_MATR_ENC = 'BENCH          ' WHERE AINVH_EMPRESA = '01'"
            " AND AINVH_UNIDADE = 'UNID01  ' AND AINVH_INVENTARIO = '0000090003'"));
        bindText(closeEntries, 1, date);
        bindText(closeHeaders, 1, date);
        ok = ok && exec("BEGIN IMMEDIATE") && step(m_db, closeEntries) && step(m_db, closeHeaders) && exec("COMMIT");
        if (!ok) {
            std::fprintf(stderr, "bare confirm failed: %s\n", sqlite3_errmsg(m_db));
            exec("ROLLBACK");
            m_failed = true;
        }
    }

    // What a run left: the postings of the bench user under the two documents and the closed
    // entries; -1 rows after a failure.
    kqbench::Outcome outcome() const
    {
        kqbench::Outcome out = m_bare.read(
            QStringLiteral("SELECT ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, ATRNS_COD_ITEM, ATRNS_LOCALIZACAO, ATRNS_LOTE,"
                           " ATRNS_DATA, ATRNS_QTD_ESTOQUE, ATRNS_SINAL, ATRNS_APLICACAO, ATRNS_FLAG_CTB FROM ADMATRNS"
                           " WHERE ATRNS_MATRICULA = 'BENCH          ' AND ATRNS_DOCUMENTO IN (")
            + QString::fromStdString("'" + m_entry + "', '" + m_exit + "'") + QStringLiteral(") ORDER BY 1, 2"));
        const kqbench::Outcome closed = m_bare.read(QStringLiteral(
            "SELECT COUNT(*), SUM(AESTQ_QTD_ESTOQUE) FROM ADMAINVE, ADMAESTQ WHERE AINVE_INVENTARIO = '0000090003'"
            " AND AINVE_DATA_ENC <> '00000000' AND AESTQ_EMPRESA = AINVE_EMPRESA AND AESTQ_UNIDADE = AINVE_UNIDADE"
            " AND AESTQ_COD_ITEM = AINVE_COD_ITEM AND AESTQ_LOCALIZACAO = AINVE_LOCALIZACAO AND AESTQ_LOTE = AINVE_LOTE"));
        out.checksum ^= closed.checksum;
        if (m_failed || closed.rows < 0)
            out.rows = -1;
        return out;
    }

    // Puts the file back as it was before a run: balances, postings, the inventory open, no lock.
    bool restore()
    {
        const auto exec = [&](const std::string &sql) {
            char *err = nullptr;
            if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
                std::fprintf(stderr, "restore: %s\n", err ? err : "?");
                sqlite3_free(err);
                return false;
            }
            return true;
        };
        return exec("BEGIN IMMEDIATE")
            && exec("UPDATE ADMAESTQ SET AESTQ_QTD_ESTOQUE = (SELECT QTD FROM BENCHCONF WHERE ITEM = AESTQ_COD_ITEM"
                    " AND LOC = AESTQ_LOCALIZACAO AND LOTE = AESTQ_LOTE) WHERE AESTQ_EMPRESA = '01' AND AESTQ_UNIDADE = 'UNID01  '"
                    " AND EXISTS (SELECT 1 FROM BENCHCONF WHERE ITEM = AESTQ_COD_ITEM AND LOC = AESTQ_LOCALIZACAO"
                    " AND LOTE = AESTQ_LOTE)")
            && exec("DELETE FROM ADMATRNS WHERE ATRNS_MATRICULA = 'BENCH          ' AND ATRNS_DOCUMENTO IN ('" + m_entry
                    + "', '" + m_exit + "')")
            && exec("UPDATE ADMAINVE SET AINVE_DATA_ENC = '00000000', AINVE_MATR_ENC = '               '"
                    " WHERE AINVE_INVENTARIO = '0000090003'")
            && exec("UPDATE ADMAINVH SET AINVH_DATA_ENC = '00000000', AINVH_MATR_ENC = '               '"
                    " WHERE AINVH_INVENTARIO = '0000090003'")
            && exec("DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = 'BENCH          '") && exec("COMMIT");
    }

private:
    const kqbench::Bare &m_bare;
    sqlite3 *m_db;
    std::vector<Posting> m_rows;
    std::string m_entry, m_exit, m_application;
    bool m_failed = false;
};

} // namespace

int main(int argc, char **argv)
{
    kqbench::Program program(argc, argv, "--items 10000 --transactions 1000000", ensureInventories);
    if (!program.ready())
        return 2;
    const kqbench::Bare &bare = program.openBare();
    bool ok = true;

    // 1. Count against stock, level 2, every counted row: the window's query (statement, rows,
    // grid) against the bare statement.
    if (const char *what = "count x stock, level 2"; program.wants(what)) {
        inventory::frmConKQIxE w;
        program.frame.child = &w;
        w.setText(QStringLiteral("txtNumInventario"), Big);
        w.setText(QStringLiteral("txtContagem1"), QStringLiteral("1"));
        w.optionClicked(QStringLiteral("optResumo"), 2);
        const platform::Statement sql = inventory::stockComparisonStatement(w.comparison());
        const kqbench::Side ours {[&] { w.runQuery(); },
                                  [&] {
                                      return kqbench::gridRows(*w.grid(), 1, [](kqbench::GridRow &row) {
                                          row.texts({0, 8, 1, 4, 2, 3});
                                          row.numbers({5, 6});
                                          return true;
                                      });
                                  }};
        const kqbench::Side sqlSide = kqbench::resultSide([&bare, sql] {
            bareChecks(bare, Big, {"1"});
            return bare.read(sql, [](sqlite3_stmt *st, kqbench::Checksum &sum) {
                for (int col = 0; col < 6; ++col)
                    kqbench::addColumn(st, col, sum);
                addQuantity(st, 6, sum);
                addQuantity(st, 7, sum);
            });
        });
        ok = program.compare(what, ours, sqlSide, 1.3) && ok;
    }
    // 2. Count against count, ungrouped: the window's query against the bare statement read and
    // merged per location, item and lot.
    if (const char *what = "count x count"; program.wants(what)) {
        inventory::frmConKQIvC w;
        program.frame.child = &w;
        w.setText(QStringLiteral("txtNumInventario"), Big);
        w.setText(QStringLiteral("txtContagem1"), QStringLiteral("1"));
        w.setText(QStringLiteral("txtContagem2"), QStringLiteral("2"));
        w.optionClicked(QStringLiteral("optResumo"), 2);
        const platform::Statement sql = inventory::countComparisonStatement(w.comparison());
        const kqbench::Side ours {[&] { w.runQuery(); },
                                  [&] {
                                      return kqbench::gridRows(*w.grid(), 1, [](kqbench::GridRow &row) {
                                          row.texts({2, 0, 3, 1, 4, 8});
                                          row.numbers({5, 6});
                                          return true;
                                      });
                                  }};
        const kqbench::Side sqlSide = kqbench::resultSide([&] {
            bareChecks(bare, Big, {"1", "2"});
            return mergedCounts(bare, sql);
        });
        ok = program.compare(what, ours, sqlSide, 1.3) && ok;
    }
    // 3. The counting sheet's grid of 5,000 entries in one location: the window's grid load
    // against the bare statement.
    if (const char *what = "sheet grid, 5,000 entries"; program.wants(what)) {
        inventory::frmMovKQInv w;
        program.frame.child = &w;
        w.field(QStringLiteral("txtNumInventario"))->setText(OneLocation);
        w.field(QStringLiteral("txtContagem"))->setText(QStringLiteral("1"));
        inventory::InventoryRecords records(program.db(), services::session().CurrentCompany, Unit);
        const platform::Statement sql = records.entryGridStatement(OneLocation, QStringLiteral("1"));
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
        ok = program.compare(what, ours, sqlSide, 2.0) && ok;
    }
    // 4. "Co&nfirma" of 5,000 differing rows: the window's posting run (the query before it is
    // not timed) against the bare statements of the same postings; the file is put back after
    // every run of either side.
    if (const char *what = "confirm, 5,000 postings"; !program.firstRunProcess() && program.wants(what)) {
        kqbench::Bare writer(program.file, program.binDir, true);
        BareConfirm bareConfirm(writer);
        inventory::frmMovKQIvC w;
        program.frame.child = &w;
        const std::string date = modCode::ServerNow().toString(QStringLiteral("yyyyMMdd")).toStdString();
        bool same = bareConfirm.restore();
        const auto ours = [&] {
            w.setText(QStringLiteral("txtNumInventario"), ToConfirm);
            w.setText(QStringLiteral("txtContagem1"), QStringLiteral("1"));
            w.runQuery();
            if (w.counters().toAlter != qint64(bareConfirm.rows()))
                std::printf("confirm: %lld rows to alter, %zu expected\n", static_cast<long long>(w.counters().toAlter),
                            bareConfirm.rows());
            QElapsedTimer t;
            t.start();
            w.confirm();
            return double(t.nsecsElapsed()) / 1e6;
        };
        const auto bareRun = [&] {
            QElapsedTimer t;
            t.start();
            bareConfirm.run(date);
            return double(t.nsecsElapsed()) / 1e6;
        };
        ours();
        const kqbench::Outcome a = bareConfirm.outcome();
        same = same && bareConfirm.restore();
        bareRun();
        const kqbench::Outcome b = bareConfirm.outcome();
        std::optional<kqbench::Figure> figure;
        if (same && a == b && a.rows == qint64(bareConfirm.rows()) && a.rows > 0) {
            std::printf("confirm: %lld postings, checksums equal\n", static_cast<long long>(a.rows));
            kqbench::Figure f {1e300, 1e300};
            for (int i = 0; i < 5 && same; ++i) {
                same = bareConfirm.restore();
                f.ours = std::min(f.ours, ours());
                same = same && bareConfirm.restore();
                f.bare = std::min(f.bare, bareRun());
            }
            if (same)
                figure = f;
        } else {
            std::printf("confirm: RESULTS DIFFER: ours %lld rows %016llx, bare %lld rows %016llx\n",
                        static_cast<long long>(a.rows), static_cast<unsigned long long>(a.checksum),
                        static_cast<long long>(b.rows), static_cast<unsigned long long>(b.checksum));
        }
        bareConfirm.restore();
        ok = kqbench::report(what, figure, 2.0) && ok;
    }
    return program.finish(ok);
}
