#pragma once

// What every benchmark shares: the bare side (statements read through the SQLite C API, each
// column in the type it is stored in, as a careful C programmer reads them), a checksum of a
// result that both sides compute the same way, and the comparison itself: both sides run once
// and must give the same result (row count and checksum) before anything is timed; then they
// run alternately and each keeps its best time. Also the program's side (the database opened as
// the program opens it, the session, the frame) and the reading of a grid's rows back into a
// checksum, so that a bench holds only its statements, its two sides and its bound.
//
//   kqbench::Program program(argc, argv, "--items 10000");   // the program's side: database, session, frame
//   if (!program.ready())
//       return 2;
//   kqbench::Bare bare(program.file, program.binDir);   // read-only handle with the program's SQL functions
//   kqbench::Side ours {[&] { w.runQuery(); }, [&] { return kqbench::gridRows(*w.grid(), 1, readRow); }};
//   ok = kqbench::compare("register", ours, kqbench::statementSide(bare, sqlText, readColumns), 1.3) && ok;
//   return program.finish(ok);                      // messages shown fail it; prints the verdict

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Statement.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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

// Runs each side once and compares their outcomes; a difference is printed and gives nothing.
// Then the sides run alternately `runs` times each, and each keeps its best time.
inline std::optional<Figure> measure(const char *what, const Side &ours, const Side &bare, int runs = 5)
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
    std::printf("%s: %lld rows, checksums equal\n", what, static_cast<long long>(a.rows));
    return f;
}

// Prints a figure against its bound; false when the results differed or the bound is not met.
inline bool report(const char *what, const std::optional<Figure> &f, double bound)
{
    if (!f) {
        std::printf("%-28s FAILED: the two sides gave different results\n", what);
        return false;
    }
    const bool met = f->ratio() <= bound;
    std::printf("%-28s ours %9.2f ms, bare SQL %9.2f ms, ratio %.2f (bound %.1f) %s\n", what, f->ours, f->bare, f->ratio(),
                bound, met ? "met" : "NOT MET");
    return met;
}

// Compares the two sides, times them and prints the figure against its bound: false when the
// results differed or the bound is not met.
inline bool compare(const char *what, const Side &ours, const Side &bare, double bound)
{
    return report(what, measure(what, ours, bare), bound);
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

// The program's side of a bench: the application; the database it reads (the first argument,
// else the KQ_BENCH_DB environment variable, else demo.db; `demoArgs` names the kq_demo
// arguments that make one), made ready by `prepare` when given and opened through the access
// layer as the program's connection; the session of a user of company 01 on it; the scripted
// prompter (nothing waits on a human) and the main frame the windows open in. Not ready (said)
// when there is no such file or it cannot be prepared. The session lets go of the database when
// the bench ends.
class Program
{
public:
    Program(int &argc, char **argv, const char *demoArgs, const std::function<bool(const QString &)> &prepare = {})
        : app(argc, argv)
    {
        file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KQ_BENCH_DB", QStringLiteral("demo.db"));
        if (!QFileInfo::exists(file)) {
            std::fprintf(stderr, "no database %s (make one with kq_demo %s)\n", qPrintable(file), demoArgs);
            return;
        }
        file = QFileInfo(file).absoluteFilePath();
        if (prepare && !prepare(file))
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

    // Prints the messages the windows showed (the bench fails on any) and the verdict; the
    // bench's exit code.
    int finish(bool ok)
    {
        if (!prompts.messages().isEmpty()) {
            std::printf("messages: %s\n", qPrintable(prompts.messages().join(QStringLiteral(" | "))));
            ok = false;
        }
        std::printf("%s\n", ok ? "every bound met" : "FAILED");
        return ok ? 0 : 1;
    }

    QApplication app;
    QString file;
    const QString binDir = QStringLiteral(KQ_BIN_DIR);
    std::unique_ptr<platform::Database> database;
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;
};

} // namespace kqbench
