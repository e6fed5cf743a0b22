// Measures the stock movement query on a demo database (kq_demo --items 10000 --transactions
// 1000000) against the bare SQL of the same statement through the SQLite C API on the same file,
// in one run, with the three currencies ticked:
//  1. the summary by item with both sub-keys (stock account and application) over the demo's
//     current year;
//  2. the detailed listing by item of one month (November of the current year).
// Ours: the window's query (statement, walk with its descriptions, grid and totals). Bare: the
// statement, its rows read in their stored types; in the summary the entry and exit rows of one
// key combination merged into one line, as the window merges them, and the descriptions of the
// sub-keys read once per value and query, as the window reads them. Before timing, the grid's
// lines (summary: the second-sub-key lines with the application and the three totals; detailed:
// every movement's item, document, number, date, quantities and totals) must give the count and
// checksum that the statement's rows give, and both sides must have run the same statements; the
// bench fails otherwise. Then the warm figure (best of five alternate runs) and the first runs in
// fresh processes (BenchHarness.h). The bounds are 1.3 warm and 1.5 for the first run.
//
//   bench_movement [DATABASE]     (default: the KQ_BENCH_DB environment variable, else demo.db)
//   KQ_BENCH_PRINT_SQL=1 prints the statements both sides ran.
#include "bench/BenchHarness.h"
#include "materials/frmConKQAmv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>

#include <cmath>
#include <cstring>

using kqbench::Checksum;
using kqbench::Outcome;

namespace {

std::int64_t fixed4(sqlite3_stmt *st, int c)
{
    return sqlite3_column_type(st, c) == SQLITE_INTEGER ? sqlite3_column_int64(st, c) * 10000
                                                        : std::llround(sqlite3_column_double(st, c) * 10000.0);
}

int column(sqlite3_stmt *st, const char *name)
{
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        if (std::strcmp(sqlite3_column_name(st, c), name) == 0)
            return c;
    return -1;
}

// The columns of the statement, found on its first row.
struct Columns
{
    int param = -1, param2 = -1, param3 = -1, sign = -1, qty = -1, total = -1, doc = -1, number = -1, date = -1;
    void find(sqlite3_stmt *st)
    {
        if (param >= 0)
            return;
        param = column(st, "PARAM");
        param2 = column(st, "PARAM2");
        param3 = column(st, "PARAM3");
        sign = column(st, "SINAL");
        qty = column(st, "QTD_ESTQ");
        total = column(st, "TOTAL1");
        doc = column(st, "DOCUMENTO");
        number = column(st, "NUMERO");
        date = column(st, "DATAMOV");
    }
};

bool entry(sqlite3_stmt *st, int c)
{
    return sqlite3_column_bytes(st, c) > 0 && sqlite3_column_text(st, c)[0] == '+';
}

// The statements of the two sub-keys' descriptions: the stock account's, the application's.
platform::Statement accountDescription(const QString &account)
{
    platform::Conditions where;
    where.equal(QStringLiteral("APLCO_EMPRESA"), services::session().CurrentCompany)
        .equal(QStringLiteral("APLCO_CODIGO"), account);
    return QStringLiteral("SELECT APLCO_DESCRICAO FROM GRLAPLCO") + where.where() + QStringLiteral(" ORDER BY 1 ");
}

platform::Statement applicationDescription(const QString &application)
{
    return {QStringLiteral("SELECT AAPLC_DESCRICAO AS DescAplicacao  FROM GRLAAPLC WHERE AAPLC_CODIGO = ? ORDER BY "
                           "AAPLC_CODIGO "),
            {application}};
}

// The summary's lines: the rows of one (item, account, application) merged; per line the
// application and the three totals (these lines show no quantities: the item is the main key).
// The account's and the application's descriptions are read for each value not read before.
Outcome bareSummary(const kqbench::Bare &bare, const platform::Statement &sql, kqbench::Descriptions &accounts,
                    kqbench::Descriptions &applications)
{
    Columns cols;
    Checksum sum;
    Outcome out;
    kqbench::TextKey item, account, application;
    std::string lineApplication;
    std::int64_t totals[3] = {0, 0, 0};
    bool open = false;
    auto close = [&] {
        if (!open)
            return;
        sum.text(lineApplication.data(), int(lineApplication.size()));
        for (std::int64_t t : totals)
            sum.fixed(t);
        ++out.rows;
    };
    accounts.clear();
    applications.clear();
    const Outcome read = bare.read(sql, [&](sqlite3_stmt *st, Checksum &) {
        cols.find(st);
        const bool newItem = item.changed(st, cols.param);
        const bool newAccount = account.changed(st, cols.param2) || newItem;
        const bool newLine = application.changed(st, cols.param3) || newAccount;
        if (newLine) {
            close();
            if (newAccount)
                accounts.ensure(bare, account.bytes());
            applications.ensure(bare, application.bytes());
            lineApplication.assign(application.bytes());
            totals[0] = totals[1] = totals[2] = 0;
            open = true;
        }
        for (int m = 0; m < 3; ++m)
            totals[m] += fixed4(st, cols.total + m);
    });
    close();
    if (read.rows < 0)
        out.rows = -1;
    out.checksum = sum.value();
    return out;
}

// The detailed listing's movements: item, document, number, date, quantity in or out, totals.
Outcome bareDetailed(const kqbench::Bare &bare, const platform::Statement &sql)
{
    Columns cols;
    return bare.read(sql, [&](sqlite3_stmt *st, Checksum &sum) {
        cols.find(st);
        for (int c : {cols.param, cols.doc, cols.number, cols.date})
            kqbench::addColumn(st, c, sum);
        const bool in = entry(st, cols.sign);
        sum.fixed(in ? fixed4(st, cols.qty) : 0);
        sum.fixed(in ? 0 : fixed4(st, cols.qty));
        for (int m = 0; m < 3; ++m)
            sum.fixed(fixed4(st, cols.total + m));
    });
}

Outcome gridSummary(const platform::FlexGrid &g)
{
    return kqbench::gridRows(g, 2, [](kqbench::GridRow &row) {
        const bool line = row.cell(0).isEmpty() && !row.cell(16).isEmpty();
        if (line) {
            row.text(1);
            row.numbers({16, 17, 18});
        }
        return line;
    });
}

Outcome gridDetailed(const platform::FlexGrid &g)
{
    return kqbench::gridRows(g, 2, [](kqbench::GridRow &row) {
        const bool movement = !row.cell(2).isEmpty();
        if (movement) {
            row.texts({0, 2, 3});
            row.date(6);
            row.numbers({10, 11, 16, 17, 18});
        }
        return movement;
    });
}

} // namespace

int main(int argc, char **argv)
{
    kqbench::Program program(argc, argv, "--items 10000 --transactions 1000000");
    if (!program.ready())
        return 2;
    services::session().CurrentCompanyShortName = QStringLiteral("BENCH");
    const kqbench::Bare &bare = program.openBare();
    const int year = QDate::currentDate().year();
    kqbench::Descriptions accounts(accountDescription), applications(applicationDescription);
    bool ok = true;
    for (const bool detailed : {false, true}) {
        const char *what = detailed ? "stock movement, detailed, one month" : "stock movement, summary, one year";
        if (!program.wants(what))
            continue;
        materials::frmConKQAmv w;
        program.frame.child = &w;
        if (detailed) {
            w.dateBox(QStringLiteral("txtInicial"))->setDigits(QStringLiteral("0111%1").arg(year));
            w.dateBox(QStringLiteral("txtFinal"))->setDigits(QStringLiteral("3011%1").arg(year));
            w.checkBox(QStringLiteral("chkFichaDet"))->setChecked(true);
        } else {
            w.dateBox(QStringLiteral("txtInicial"))->setDigits(QStringLiteral("0101%1").arg(year));
            w.dateBox(QStringLiteral("txtFinal"))->setDigits(QStringLiteral("3112%1").arg(year));
            w.txtOrdenacaoD->setCurrentIndex(3);    // "C.Contábil"
            w.txtOrdenacaoDD->setCurrentIndex(4);   // "Aplicação"
        }
        for (const char *box : {"chkMoeda(1)", "chkMoeda(2)"})
            w.checkBox(QString::fromLatin1(box))->setChecked(true);
        if (!w.validateParams()) {   // pads the ranges and takes the keys the statement reads
            std::printf("the parameters were refused\n");
            return 1;
        }
        const platform::Statement sql = w.movementStatement();
        const kqbench::Side ours{[&] { w.runQuery(); },
                                 [&] { return detailed ? gridDetailed(*w.grid()) : gridSummary(*w.grid()); }};
        const kqbench::Side sqlSide = kqbench::resultSide(
            [&] { return detailed ? bareDetailed(bare, sql) : bareSummary(bare, sql, accounts, applications); });
        ok = program.compare(what, ours, sqlSide, 1.3) && ok;
    }
    return program.finish(ok);
}
