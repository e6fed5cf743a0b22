// Measures the production-order cost window on a demo database against the bare SQL of the same
// statement through the SQLite C API on the same file, in one run:
//  1. the order list with components (every order of company 01 in process or closed, the three
//     cost kinds and the three currencies): the window's query (the component abbreviations,
//     statement, control break, grid, totals) against stepping through the rows of its
//     statement after reading the same abbreviations;
//  2. the summary by family and item, plain layout, the same kinds and currencies; both sides
//     read each family's description once per query.
// Before timing, the grid is read back (the order rows, or the item subtotals of the summary:
// texts, dates, quantities and every value shown) and must give the row count and checksum of
// the statement's rows, and both sides must have run the same statements; the bench fails
// otherwise. Then the warm figure (best of five alternate runs) and the first runs in fresh
// processes (BenchHarness.h). The bounds are 1.3 warm and 1.5 for the first run, for each.
//
//   bench_production [DATABASE]   (default: the KQ_BENCH_DB environment variable, else demo.db;
//                                  make one with kq_demo --items 10000, which writes 10,000
//                                  production orders per company)
//   KQ_BENCH_PRINT_SQL=1 prints the statements both sides ran.
#include "bench/BenchHarness.h"
#include "production/OpCostSql.h"
#include "production/frmConKQOpa.h"
#include "services/RowModel.h"

#include <QCheckBox>
#include <QComboBox>

#include <cstdio>
#include <vector>

using kqbench::Checksum;
using kqbench::Outcome;

namespace {

constexpr double Bound = 1.3;
const char *const Components[8] = {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"};

// The positions of the named columns of a statement, found once.
std::vector<int> columnsOf(sqlite3_stmt *st, const QStringList &names)
{
    std::vector<int> out;
    for (const QString &name : names) {
        int found = -1;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (name.compare(QString::fromUtf8(sqlite3_column_name(st, c)), Qt::CaseInsensitive) == 0)
                found = c;
        out.push_back(found);
    }
    return out;
}

// The value columns of a kind ("T", "PG", "PR") and its sums, as the component layout shows them.
QStringList valueNames(const char *prefix, const char *sum)
{
    QStringList out;
    for (const char *c : Components)
        for (int m = 1; m <= 3; ++m)
            out << QStringLiteral("%1_%2_0%3").arg(QLatin1String(prefix), QLatin1String(c)).arg(m);
    for (int m = 1; m <= 3; ++m)
        out << QLatin1String(sum) + QString::number(m);
    return out;
}

const QStringList OrderNames = QStringList{"PARAM", "CODITEM", "DESCITEM", "UNIDMED", "DATA_INI", "DATA_EFE", "DATA_TER",
                                           "QTD_FABRICAR", "QTD_FABRICADA"}
    + valueNames("T", "TOTAL_") + valueNames("PG", "TOTALPG_") + valueNames("PR", "TOTALPR_");
const QStringList SummaryNames = {"PARAM2", "DESCITEM", "UNIDMED", "QTD_FABRICAR", "QTD_FABRICADA", "TOTAL_1", "TOTAL_2",
                                  "TOTAL_3", "TOTALPG_1", "TOTALPG_2", "TOTALPG_3", "TOTALPR_1", "TOTALPR_2", "TOTALPR_3"};

// Reads the named columns, in their order, of every row of the statement.
class NamedReader
{
public:
    explicit NamedReader(const QStringList &names) : m_names(names) {}
    void operator()(sqlite3_stmt *st, Checksum &sum)
    {
        if (m_columns.empty())
            m_columns = columnsOf(st, m_names);
        for (int c : m_columns)
            kqbench::addColumn(st, c, sum);
    }

private:
    QStringList m_names;
    std::vector<int> m_columns;
};

// The order list: three grid rows per order (TOTAL, PAGO, EM PROCESSO), read from the first.
Outcome orderGrid(const platform::FlexGrid &g)
{
    return kqbench::gridRows(g, 2, [&g](kqbench::GridRow &row) {
        const int r = row.row();
        if ((r - 2) % 3 != 0 || r + 2 >= g.Rows())
            return false;
        row.texts({1, 2, 3, 7});
        for (int c : {4, 5, 6})
            row.date(c);
        row.numbers({8, 9});
        for (int k = 0; k < 3; ++k)
            kqbench::GridRow(g, r + k, row.sum()).numbers(12, 38);
        return true;
    });
}

// The summary: the item subtotals (shaded) under their families.
Outcome summaryGrid(const production::frmConKQOpa &w)
{
    const QColor grey = services::lightGrey();
    return kqbench::gridRows(*w.grid(), 2, [&](kqbench::GridRow &row) {
        const services::RowModel::Row *shown = w.rowAt(row.row());
        if (!shown || shown->background != grey)
            return false;
        row.texts({0, 3, 7});
        row.numbers(8, 9);
        row.numbers(11, 19);
        return true;
    });
}

} // namespace

int main(int argc, char **argv)
{
    kqbench::Program program(argc, argv, "--items 10000");
    if (!program.ready())
        return 2;
    const kqbench::Bare &bare = program.openBare();
    kqbench::Descriptions families([](const QString &family) {
        return platform::Statement(
            QStringLiteral("SELECT ACOMC_DESCR_COMC FROM GRLACOMC WHERE ACOMC_COD_COMC = ? ORDER BY 1 "), {family});
    });

    bool ok = true;
    for (const bool list : {true, false}) {
        const char *what = list ? "orders, list with components" : "orders, summary by family and item";
        if (!program.wants(what))
            continue;
        production::frmConKQOpa w;
        program.frame.child = &w;
        for (const char *box : {"chkTipoRec(2)", "chkCusto(1)", "chkCusto(2)", "chkMoeda(1)", "chkMoeda(2)"})
            w.checkBox(QString::fromLatin1(box))->setChecked(true);
        w.checkBox(QStringLiteral("chkComponente"))->setChecked(list);
        if (!list) {
            w.txtResumo->setCurrentIndex(production::Family);
            w.txtOrdenacaoD->setCurrentIndex(production::Item + 1);
        }
        w.validateParams();   // checks and pads the parameters the statement reads, as the query does
        const platform::Statement sql = production::opCostSql(w.currentQuery());
        const kqbench::Side ours {[&] { w.runQuery(); }, [&] { return list ? orderGrid(*w.grid()) : summaryGrid(w); }};
        // The list heads its component columns with the company's abbreviations; the summary
        // describes each family once per query.
        const platform::Statement components =
            kqbench::componentNamesStatement(services::session().CurrentCompany, w.defaultUnit);
        const kqbench::Side sqlSide = kqbench::resultSide([&bare, &families, sql, components, list] {
            if (list) {
                bare.read(components);
                return bare.read(sql, NamedReader(OrderNames));
            }
            families.clear();
            NamedReader reader(SummaryNames);
            kqbench::TextKey family;
            int param = -1;
            return bare.read(sql, [&](sqlite3_stmt *st, Checksum &sum) {
                if (param < 0)
                    param = columnsOf(st, {QStringLiteral("PARAM")}).front();
                if (family.changed(st, param))
                    families.ensure(bare, family.bytes());
                reader(st, sum);
            });
        });
        ok = program.compare(what, ours, sqlSide, Bound) && ok;
    }
    return program.finish(ok);
}
