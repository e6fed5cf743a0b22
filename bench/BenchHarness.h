#pragma once

// What every benchmark shares: the bare side (statements read through the SQLite C API, each
// column in the type it is stored in, as a careful C programmer reads them), a checksum of a
// result that both sides compute the same way, and the comparison itself.
//
// A comparison (Program::compare) goes in three steps:
//  1. Check: each side runs once, with the statements of both connections traced; the two must
//     give the same result (row count and checksum) and must have run the same statements with
//     the same values (as multisets); otherwise the case fails and says where they differ.
//  2. Warm: the sides run alternately, five times each; each keeps its best time. The ratio
//     ours/bare is held against the case's bound (1.3 for a listing).
//  3. First: the bench runs itself again in a fresh process per side (arguments
//     `--first <case> ours|bare`), which sets the case up, times the side's first run, and
//     prints its time and result; the pair runs three times (KQ_BENCH_FIRST_RUNS), ours before
//     bare each time, and each side keeps its best. A first run must give the check's result.
//     The ratio is held against the first-run bound (1.5, or the warm bound when that is looser).
// Each case prints one line with both figures and "met" or "NOT MET"; program.finish(ok) fails
// the bench on any message a window showed and prints the verdict line.
//
//   kqbench::Program program(argc, argv, "--items 10000");   // the program's side: database, session, frame
//   if (!program.ready())
//       return 2;
//   const kqbench::Bare &bare = program.openBare();   // read-only handle with the program's SQL functions
//   if (program.wants("register")) {                  // false in a fresh process timing another case
//       ... the window, its fields ...
//       kqbench::Side ours {[&] { w.runQuery(); }, [&] { return kqbench::gridRows(*w.grid(), 1, readRow); }};
//       ok = program.compare("register", ours, kqbench::statementSide(bare, sql, readColumns), 1.3) && ok;
//   }
//   return program.finish(ok);                      // messages shown fail it; prints the verdict
//
// The setup of a case (the window, its fields, the statements read from it) is not timed; what
// the setup reads from the database goes through a connection of its own (setupText), so that
// neither side's connection starts warm in a fresh process.

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Statement.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestMainFrame.h"

#include <mutex>
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDriver>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kqbench {

// An order-sensitive checksum of a result. Numbers enter as fixed point with four decimals (the
// program's money type), so a value read as a binary number and the same value read from a
// formatted cell agree; texts enter without their trailing blanks (fixed-width columns).
class Checksum
{
public:
    void fixed(std::int64_t fixed4) { mix(0x6e756d00u ^ std::uint64_t(fixed4)); }
    void integer(std::int64_t v) { fixed(v * 10000); }
    void real(double v) { fixed(std::llround(v * 10000.0)); }
    void text(const char *s, int n)
    {
        while (n > 0 && s[n - 1] == ' ')
            --n;
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (int i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(s[i]);
            h *= 0x100000001b3ull;
        }
        mix(h);
    }
    void text(const QString &s)
    {
        const QByteArray u = s.toUtf8();
        text(u.constData(), int(u.size()));
    }
    void null() { mix(0x6e756c6cu); }
    std::uint64_t value() const { return m_h; }

private:
    void mix(std::uint64_t v)
    {
        m_h ^= v + 0x9e3779b97f4a7c15ull + (m_h << 6) + (m_h >> 2);
        m_h *= 0x100000001b3ull;
    }
    std::uint64_t m_h = 0x84222325cbf29ce4ull;
};

// What a side hands back for the comparison: how many result rows and their checksum.
struct Outcome
{
    std::int64_t rows = 0;
    std::uint64_t checksum = 0;
    bool operator==(const Outcome &o) const { return rows == o.rows && checksum == o.checksum; }
};

// Adds column `c` of the current row in the type it is stored in.
inline void addColumn(sqlite3_stmt *st, int c, Checksum &sum)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        sum.integer(sqlite3_column_int64(st, c));
        break;
    case SQLITE_FLOAT:
        sum.real(sqlite3_column_double(st, c));
        break;
    case SQLITE_NULL:
        sum.null();
        break;
    default: {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        sum.text(t, sqlite3_column_bytes(st, c));
        break;
    }
    }
}

// A text column's value kept from row to row in a buffer of its own (as a careful C reader copies
// it into a buffer: no allocation once the buffer is long enough), to see where a key changes.
class TextKey
{
public:
    // Whether column `c` of the current row differs from the value kept; then it is kept.
    bool changed(sqlite3_stmt *st, int c)
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        const auto n = size_t(sqlite3_column_bytes(st, c));
        if (m_kept && n == m_bytes.size() && (n == 0 || std::memcmp(t, m_bytes.data(), n) == 0))
            return false;
        m_bytes.assign(t ? t : "", n);
        m_kept = true;
        return true;
    }
    const std::string &bytes() const { return m_bytes; }
    void forget() { m_kept = false; }

private:
    std::string m_bytes;
    bool m_kept = false;
};

// Reads one row: the columns the caller's side also shows, in its order.
using RowReader = std::function<void(sqlite3_stmt *, Checksum &)>;

// Every column of the row, in statement order.
inline void allColumns(sqlite3_stmt *st, Checksum &sum)
{
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c)
        addColumn(st, c, sum);
}

// The bare side: a read-only connection to the same file, with the program's SQL functions
// loaded (the statements use them), reading statements through the C API.
class Bare
{
public:
    // `writable`: for a bench that changes the file inside a transaction it rolls back.
    Bare(const QString &file, const QString &binDir, bool writable = false)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                            nullptr)
            != SQLITE_OK) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            return;
        }
        sqlite3_enable_load_extension(m_db, 1);
        const QByteArray ext = (binDir + QStringLiteral("/kqsqlfunctions.so")).toUtf8();
        char *err = nullptr;
        if (sqlite3_load_extension(m_db, ext.constData(), nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "cannot load %s: %s\n", ext.constData(), err ? err : "");
            sqlite3_free(err);
        }
        sqlite3_enable_load_extension(m_db, 0);
    }
    ~Bare()
    {
        for (auto &entry : m_prepared)
            sqlite3_finalize(entry.second);
        sqlite3_close(m_db);
    }
    Bare(const Bare &) = delete;
    Bare &operator=(const Bare &) = delete;

    sqlite3 *handle() const { return m_db; }

    // The statement prepared once and kept, as the program's connection keeps its statements;
    // null after a failure (printed).
    sqlite3_stmt *prepared(const QString &sql) const
    {
        const QByteArray text = sql.toUtf8();
        auto it = m_prepared.find(text.toStdString());
        if (it != m_prepared.end())
            return it->second;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr)
            != SQLITE_OK) {
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(m_db));
            return nullptr;
        }
        m_prepared.emplace(text.toStdString(), st);
        return st;
    }

    // Binds the statement's values to its parameters, in order; false after a failure (printed).
    bool bind(sqlite3_stmt *st, const QVariantList &values) const
    {
        sqlite3_clear_bindings(st);
        for (int i = 0; i < int(values.size()); ++i) {
            const QVariant &v = values[i];
            int rc;
            if (v.isNull())
                rc = sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
            else {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) {
                std::fprintf(stderr, "bind failed: %s\n", sqlite3_errmsg(m_db));
                return false;
            }
        }
        return true;
    }

    // Steps through every row of the (kept) statement, its values bound, and resets it; `row`
    // reads each row into the checksum (by default every column in its stored type). Rows -1
    // when it fails.
    Outcome read(const platform::Statement &statement, const RowReader &row = allColumns) const
    {
        Outcome out;
        Checksum sum;
        sqlite3_stmt *st = prepared(statement.sql);
        if (!st || !bind(st, statement.values)) {
            out.rows = -1;
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            row(st, sum);
            ++out.rows;
        }
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "step failed: %s\n", sqlite3_errmsg(m_db));
            out.rows = -1;
        }
        sqlite3_reset(st);
        out.checksum = sum.value();
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
    mutable std::map<std::string, sqlite3_stmt *> m_prepared;
};

// The statements a connection runs while the log is attached: each at its first step, with its
// values written in (sqlite3_expanded_sql), and its text as prepared. Triggers' steps are left out.
class StatementLog
{
public:
    // Traces the connections given (null ones left out): the program's and the one it reads
    // listings ahead on, which runs on a thread of its own.
    explicit StatementLog(std::initializer_list<sqlite3 *> dbs)
    {
        for (sqlite3 *db : dbs)
            if (db) {
                m_dbs.push_back(db);
                sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::traced, this);
            }
    }
    ~StatementLog()
    {
        for (sqlite3 *db : m_dbs)
            sqlite3_trace_v2(db, 0, nullptr, nullptr);
    }
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    std::vector<std::string> expanded() const
    {
        std::lock_guard lock(m_mutex);
        return m_expanded;
    }
    std::vector<std::string> texts() const
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    static int traced(unsigned, void *self, void *statement, void *text)
    {
        const auto *sql = static_cast<const char *>(text);
        if (sql && sql[0] == '-' && sql[1] == '-')
            return 0;
        auto *log = static_cast<StatementLog *>(self);
        auto *st = static_cast<sqlite3_stmt *>(statement);
        char *full = sqlite3_expanded_sql(st);
        std::string expanded(full ? full : sqlite3_sql(st));
        sqlite3_free(full);
        std::lock_guard lock(log->m_mutex);
        log->m_expanded.push_back(std::move(expanded));
        log->m_texts.emplace_back(sqlite3_sql(st));
        return 0;
    }

    std::vector<sqlite3 *> m_dbs;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_expanded;
    std::vector<std::string> m_texts;
};

// Prints the distinct statement texts of a run, in the order first run, each with how often it ran.
inline void printStatements(const char *what, const char *side, const std::vector<std::string> &texts)
{
    std::vector<std::pair<std::string, int>> distinct;
    for (const std::string &t : texts) {
        auto it = std::find_if(distinct.begin(), distinct.end(), [&t](const auto &d) { return d.first == t; });
        if (it == distinct.end())
            distinct.emplace_back(t, 1);
        else
            ++it->second;
    }
    std::printf("%s: the statements %s ran:\n", what, side);
    for (const auto &d : distinct)
        std::printf("  [%dx] %s\n", d.second, d.first.c_str());
}

// The statements that one side ran and the other did not (values included), printed; true
// when the two ran the same statements the same number of times.
inline bool sameStatements(const char *what, std::vector<std::string> ours, std::vector<std::string> bare)
{
    std::sort(ours.begin(), ours.end());
    std::sort(bare.begin(), bare.end());
    if (ours == bare)
        return true;
    std::vector<std::string> onlyOurs, onlyBare;
    std::set_difference(ours.begin(), ours.end(), bare.begin(), bare.end(), std::back_inserter(onlyOurs));
    std::set_difference(bare.begin(), bare.end(), ours.begin(), ours.end(), std::back_inserter(onlyBare));
    std::printf("%s: STATEMENTS DIFFER: %zu run by the window only, %zu by the bare side only\n", what,
                onlyOurs.size(), onlyBare.size());
    const auto show = [](const char *side, const std::vector<std::string> &list) {
        for (size_t i = 0; i < list.size() && i < 5; ++i)
            std::printf("  %s only: %.400s\n", side, list[i].c_str());
    };
    show("window", onlyOurs);
    show("bare", onlyBare);
    return false;
}

// The descriptions of one kind of key that a window reads through a per-query cache: each
// value's statement run once per query (clear() at the start of one).
class Descriptions
{
public:
    explicit Descriptions(std::function<platform::Statement(const QString &)> statement)
        : m_statement(std::move(statement))
    {
    }
    void clear() { m_seen.clear(); }
    void ensure(const Bare &bare, const std::string &value)
    {
        if (m_seen.find(std::string_view(value)) != m_seen.end())
            return;
        m_seen.insert(value);
        bare.read(m_statement(QString::fromStdString(value)));
    }

private:
    std::function<platform::Statement(const QString &)> m_statement;
    std::set<std::string, std::less<>> m_seen;
};

// The statement that reads the component abbreviations of a company and unit (the headings of
// the component columns), as the cost windows read them at every query that shows components.
inline platform::Statement componentNamesStatement(const QString &company, const QString &unit)
{
    platform::Conditions where;
    where.equal(QStringLiteral("ACMPC_EMPRESA"), company).equal(QStringLiteral("ACMPC_UNIDADE"), unit);
    return QStringLiteral("SELECT ACMPC_CODIGO AS CODIGOCMPC, ACMPC_ABREVIADA AS DESCRICAO FROM GRLACMPC") + where.where()
        + QStringLiteral(" ORDER BY 1");
}

// A side of a comparison: what is timed, and the result it left (read after a run, not timed).
struct Side
{
    std::function<void()> run;
    std::function<Outcome()> outcome;
};

// A side whose run computes its outcome; the outcome is the last run's.
inline Side resultSide(std::function<Outcome()> compute)
{
    auto last = std::make_shared<Outcome>();
    return {[compute = std::move(compute), last] { *last = compute(); }, [last] { return *last; }};
}

// The bare side of one statement: every row read through `row` (kept between runs, so a reader
// may remember what it found on the first row).
inline Side statementSide(const Bare &bare, const platform::Statement &sql, RowReader row = allColumns)
{
    return resultSide([&bare, sql, row = std::move(row)] { return bare.read(sql, row); });
}

// The best time of `runs` runs of `f`, in ms.
inline double bestOf(int runs, const std::function<void()> &f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

struct Figure
{
    double ours = 0;   // ms, best run
    double bare = 0;   // ms, best run
    double ratio() const { return bare > 0 ? ours / bare : 0; }
};

// The bound of a first run: 1.5, or the warm bound when that is looser.
constexpr double FirstBound = 1.5;
inline double firstBoundFor(double warmBound)
{
    return std::max(FirstBound, warmBound);
}

// Runs each side once and compares their outcomes: the outcome both gave, or nothing (the
// difference printed).
inline std::optional<Outcome> check(const char *what, const Side &ours, const Side &bare)
{
    ours.run();
    const Outcome a = ours.outcome();
    bare.run();
    const Outcome b = bare.outcome();
    if (!(a == b) || a.rows < 0) {
        std::printf("%s: RESULTS DIFFER: ours %lld rows, checksum %016llx; bare SQL %lld rows, checksum %016llx\n", what,
                    static_cast<long long>(a.rows), static_cast<unsigned long long>(a.checksum),
                    static_cast<long long>(b.rows), static_cast<unsigned long long>(b.checksum));
        return std::nullopt;
    }
    std::printf("%s: %lld rows, checksums equal\n", what, static_cast<long long>(a.rows));
    return a;
}

// The sides run alternately `runs` times each; each keeps its best time.
inline Figure warm(const Side &ours, const Side &bare, int runs = 5)
{
    Figure f {1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        ours.run();
        f.ours = std::min(f.ours, double(t.nsecsElapsed()) / 1e6);
        t.restart();
        bare.run();
        f.bare = std::min(f.bare, double(t.nsecsElapsed()) / 1e6);
    }
    return f;
}

// check, then warm: nothing when the results differed.
inline std::optional<Figure> measure(const char *what, const Side &ours, const Side &bare, int runs = 5)
{
    if (!check(what, ours, bare))
        return std::nullopt;
    return warm(ours, bare, runs);
}

// One part of a case's line: the two times, their ratio and the bound; `met` set.
inline std::string figureText(const char *label, const std::optional<Figure> &f, double bound, bool *met)
{
    char line[200];
    if (!f) {
        *met = false;
        std::snprintf(line, sizeof line, "%s: FAILED", label);
        return line;
    }
    *met = f->ratio() <= bound;
    std::snprintf(line, sizeof line, "%s ours %9.2f ms, bare %9.2f ms, ratio %5.2f (bound %.1f) %-7s", label, f->ours,
                  f->bare, f->ratio(), bound, *met ? "met" : "NOT MET");
    return line;
}

// Prints a case's line: the warm figure against its bound and, when measured, the first runs'
// against theirs; false when a result differed or a bound is not met.
inline bool report(const char *what, const std::optional<Figure> &warmFigure, double bound,
                   const std::optional<Figure> &first = std::nullopt, double firstBound = 0)
{
    bool warmMet = false, firstMet = true;
    const std::string w = figureText("warm", warmFigure, bound, &warmMet);
    const std::string f = firstBound > 0 ? figureText("first", first, firstBound, &firstMet) : "first: not measured";
    std::printf("%-34s %s | %s\n", what, w.c_str(), f.c_str());
    return warmMet && firstMet;
}

// Reads a number as the windows write it ("-1.234,56" with the workstation's marks) into fixed
// point with four decimals.
inline std::int64_t gridNumber(const QString &text)
{
    std::int64_t whole = 0, frac = 0;
    int fracDigits = -1;
    bool negative = false;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '-' || u == '(')
            negative = true;
        else if (u == ',')
            fracDigits = 0;
        else if (u >= '0' && u <= '9') {
            if (fracDigits < 0) {
                whole = whole * 10 + (u - '0');
            } else if (fracDigits < 4) {
                frac = frac * 10 + (u - '0');
                ++fracDigits;
            }
        }
    }
    for (int d = std::max(fracDigits, 0); d < 4; ++d)
        frac *= 10;
    const std::int64_t v = whole * 10000 + frac;
    return negative ? -v : v;
}

// A date as the windows show it (DD/MM/YYYY) as the statements hold it (YYYYMMDD).
inline QString ymd(const QString &shown)
{
    return shown.mid(6, 4) + shown.mid(3, 2) + shown.left(2);
}

// One grid row read into the checksum: cells as texts, as numbers or as dates.
class GridRow
{
public:
    GridRow(const platform::FlexGrid &g, int row, Checksum &sum) : m_g(g), m_row(row), m_sum(sum) {}
    int row() const { return m_row; }
    QString cell(int c) const { return m_g.TextMatrix(m_row, c); }
    void text(int c) { m_sum.text(cell(c)); }
    void texts(std::initializer_list<int> cols)
    {
        for (int c : cols)
            text(c);
    }
    std::int64_t numberAt(int c) const { return gridNumber(cell(c)); }
    void number(int c) { m_sum.fixed(numberAt(c)); }
    void numbers(std::initializer_list<int> cols)
    {
        for (int c : cols)
            number(c);
    }
    void numbers(int from, int to)   // columns from..to inclusive
    {
        for (int c = from; c <= to; ++c)
            number(c);
    }
    void date(int c) { m_sum.text(ymd(cell(c))); }
    Checksum &sum() { return m_sum; }

private:
    const platform::FlexGrid &m_g;
    int m_row;
    Checksum &m_sum;
};

// The outcome of a grid's rows from `first` on: `read(row)` adds a row to the checksum and
// returns whether it counts as a result row (false for the rows the statement does not have:
// headings, subtotals and the like, which then must add nothing).
template <class ReadRow>
Outcome gridRows(const platform::FlexGrid &g, int first, ReadRow read)
{
    Outcome out;
    Checksum sum;
    for (int r = first; r < g.Rows(); ++r) {
        GridRow row(g, r, sum);
        if (read(row))
            ++out.rows;
    }
    out.checksum = sum.value();
    return out;
}

// The common ending of a bench: the messages the windows showed (any fails it), then the verdict
// line; the bench's exit code.
inline int verdict(const kqtest::ScriptedPrompter &prompts, bool ok)
{
    if (!prompts.messages().isEmpty()) {
        std::printf("messages: %s\n", qPrintable(prompts.messages().join(QStringLiteral(" | "))));
        ok = false;
    }
    std::printf("%s\n", ok ? "every bound met" : "FAILED");
    return ok ? 0 : 1;
}

// What a fresh process asked to time (`--first <case> ours|bare` at the end of the arguments,
// taken out of them); the arguments it was started with, to start such a process.
struct Invocation
{
    QStringList arguments;   // without the program and without --first
    bool firstRun = false;
    QString caseName;
    bool ours = false;

    Invocation(int &argc, char **argv)
    {
        for (int i = 1; i < argc; ++i) {
            if (i + 2 < argc && std::string(argv[i]) == "--first") {
                firstRun = true;
                caseName = QString::fromLocal8Bit(argv[i + 1]);
                ours = std::string(argv[i + 2]) == "ours";
                for (int j = i; j + 3 < argc; ++j)
                    argv[j] = argv[j + 3];
                argc -= 3;
                argv[argc] = nullptr;
                --i;
                continue;
            }
            arguments << QString::fromLocal8Bit(argv[i]);
        }
    }
};

// The program's side of a bench: the application; the database it reads (the first argument,
// else the KQ_BENCH_DB environment variable, else demo.db; `demoArgs` names the kq_demo
// arguments that make one), made ready by `prepare` when given and opened through the access
// layer as the program's connection; the session of a user of company 01 on it; the scripted
// prompter (nothing waits on a human) and the main frame the windows open in. Not ready (said)
// when there is no such file or it cannot be prepared. The session lets go of the database when
// the bench ends. It runs the comparisons (compare) and, in a fresh process started by one, the
// first run of one side of one case.
class Program
{
public:
    Program(int &argc, char **argv, const char *demoArgs, const std::function<bool(const QString &)> &prepare = {})
        : invocation(argc, argv), app(argc, argv)
    {
        file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KQ_BENCH_DB", QStringLiteral("demo.db"));
        if (!QFileInfo::exists(file)) {
            std::fprintf(stderr, "no database %s (make one with kq_demo %s)\n", qPrintable(file), demoArgs);
            return;
        }
        file = QFileInfo(file).absoluteFilePath();
        if (prepare && !invocation.firstRun && !prepare(file))
            return;
        database = platform::Database::open(QStringLiteral("SQLITE;DATABASE=") + file, binDir);
        auto &s = services::session();
        s.CurrentDatabase = database.get();
        s.ServerType = QStringLiteral("SQLSERVER");
        s.DbDecimalSeparator = QStringLiteral(".");
        s.CurrentUser = QStringLiteral("BENCH").leftJustified(15);
        s.CurrentCompany = QStringLiteral("01");
    }
    ~Program() { services::session().CurrentDatabase = nullptr; }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    bool ready() const { return database != nullptr; }
    platform::Database &db() { return *database; }

    // The bare side's connection to the same file (once); `writable` for a bench that changes
    // the file inside a transaction it rolls back.
    const Bare &openBare(bool writable = false)
    {
        if (!m_bare)
            m_bare = std::make_unique<Bare>(file, binDir, writable);
        return *m_bare;
    }

    // Reads the rows of a statement of the setup (not timed) through a connection of its own,
    // closed after, so that neither side's connection starts warm.
    void setupRead(const platform::Statement &statement, const std::function<void(sqlite3_stmt *)> &row) const
    {
        const Bare setup(file, binDir);
        setup.read(statement, [&row](sqlite3_stmt *st, Checksum &) { row(st); });
    }
    // The first column of the first row of a setup statement as text (empty: no row).
    QString setupText(const platform::Statement &statement) const
    {
        QString out;
        bool first = true;
        setupRead(statement, [&](sqlite3_stmt *st) {
            if (first)
                out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                        sqlite3_column_bytes(st, 0));
            first = false;
        });
        return out;
    }

    // Whether this process runs the case: every case (those whose name holds KQ_BENCH_CASE when
    // set), except in a fresh process that times one.
    bool wants(const char *what) const
    {
        if (invocation.firstRun)
            return invocation.caseName == QLatin1String(what);
        return QString::fromUtf8(what).contains(qEnvironmentVariable("KQ_BENCH_CASE"));
    }
    bool firstRunProcess() const { return invocation.firstRun; }

    // The comparison of one case (see the top of this file): the check of results and
    // statements, the warm figure against `bound`, the first runs in fresh processes against
    // firstBoundFor(bound); prints the case's line. False when anything differed or a bound is
    // not met. In a fresh process started for this case: times the first run of its side, prints
    // it and ends the process.
    bool compare(const char *what, const Side &ours, const Side &bare, double bound)
    {
        if (invocation.firstRun)
            firstRunAndExit(invocation.ours ? ours : bare);
        const std::optional<Outcome> result = checkWithStatements(what, ours, bare);
        std::optional<Figure> warmFigure, firstFigure;
        if (result) {
            warmFigure = warm(ours, bare);
            firstFigure = firstRuns(what, *result);
        }
        return report(what, warmFigure, bound, firstFigure, firstBoundFor(bound));
    }

    // Prints the messages the windows showed (the bench fails on any) and the verdict; the
    // bench's exit code.
    int finish(bool ok)
    {
        if (invocation.firstRun) {
            std::fprintf(stderr, "no case named \"%s\"\n", qPrintable(invocation.caseName));
            return 3;
        }
        return verdict(prompts, ok);
    }

    Invocation invocation;
    QApplication app;
    QString file;
    const QString binDir = QStringLiteral(KQ_BIN_DIR);
    std::unique_ptr<platform::Database> database;
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;

private:
    sqlite3 *programHandle() const
    {
        const QVariant h = database->qtDatabase().driver()->handle();
        return h.isValid() ? *static_cast<sqlite3 *const *>(h.constData()) : nullptr;
    }

    // check, with the statements of both connections traced: the same results and the same
    // statements with the same values. KQ_BENCH_PRINT_SQL=1 prints the statements.
    std::optional<Outcome> checkWithStatements(const char *what, const Side &ours, const Side &bare)
    {
        std::optional<StatementLog> oursLog(std::in_place, std::initializer_list<sqlite3 *>{programHandle(), database->listingHandle()});
        std::optional<StatementLog> bareLog(std::in_place, std::initializer_list<sqlite3 *>{m_bare ? m_bare->handle() : nullptr});
        const std::optional<Outcome> result = check(what, ours, bare);
        bool same = true;
        if (m_bare) {
            if (qEnvironmentVariableIsSet("KQ_BENCH_PRINT_SQL")) {
                printStatements(what, "the window", oursLog->texts());
                printStatements(what, "the bare side", bareLog->texts());
            }
            same = sameStatements(what, oursLog->expanded(), bareLog->expanded());
        }
        return same ? result : std::nullopt;
    }

    // In a fresh process: the side's first run, timed; its time and result printed for the
    // process that started this one; then the process ends (a message shown fails it).
    [[noreturn]] void firstRunAndExit(const Side &side)
    {
        // The user sees the window before asking for its query: it is shown and painted once.
        if (frame.child) {
            frame.child->show();
            QApplication::processEvents();
            frame.child->window()->repaint();
            QApplication::processEvents();
        }
        QElapsedTimer t;
        t.start();
        side.run();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const Outcome o = side.outcome();
        const bool quiet = prompts.messages().isEmpty();
        if (!quiet)
            std::printf("messages: %s\n", qPrintable(prompts.messages().join(QStringLiteral(" | "))));
        std::printf("kqbench-first %.3f %lld %016llx\n", ms, static_cast<long long>(o.rows),
                    static_cast<unsigned long long>(o.checksum));
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(quiet ? 0 : 1);
    }

    // The time of a side's first run in a fresh process, when it gave `expected`.
    std::optional<double> firstRun(const char *what, bool oursSide, const Outcome &expected) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KQ_BENCH_PRINT_SQL"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                QStringList(invocation.arguments)
                    << QStringLiteral("--first") << QString::fromUtf8(what)
                    << (oursSide ? QStringLiteral("ours") : QStringLiteral("bare")));
        p.waitForFinished(-1);
        const QByteArray out = p.readAllStandardOutput();
        double ms = -1;
        long long rows = -1;
        unsigned long long sum = 0;
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("kqbench-first "))
                std::sscanf(line.constData(), "kqbench-first %lf %lld %llx", &ms, &rows, &sum);
        const char *side = oursSide ? "ours" : "bare";
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || ms < 0) {
            std::printf("%s: the first run of %s failed (exit %d): %s\n", what, side, p.exitCode(), out.constData());
            return std::nullopt;
        }
        if (rows != expected.rows || sum != expected.checksum) {
            std::printf("%s: the first run of %s gave %lld rows, checksum %016llx\n", what, side, rows, sum);
            return std::nullopt;
        }
        return ms;
    }

    // The first runs: each side in a fresh process, ours then bare, KQ_BENCH_FIRST_RUNS times
    // (3); each side keeps its best.
    std::optional<Figure> firstRuns(const char *what, const Outcome &expected) const
    {
        const int pairs = std::max(1, qEnvironmentVariableIntValue("KQ_BENCH_FIRST_RUNS") > 0
                                          ? qEnvironmentVariableIntValue("KQ_BENCH_FIRST_RUNS")
                                          : 3);
        Figure f {1e300, 1e300};
        for (int i = 0; i < pairs; ++i) {
            const std::optional<double> ours = firstRun(what, true, expected);
            const std::optional<double> bare = ours ? firstRun(what, false, expected) : std::nullopt;
            if (!ours || !bare)
                return std::nullopt;
            f.ours = std::min(f.ours, *ours);
            f.bare = std::min(f.bare, *bare);
        }
        return f;
    }

    std::unique_ptr<Bare> m_bare;
};

} // namespace kqbench
