#pragma once

#include "platform/Currency.h"
#include "platform/DbError.h"
#include "platform/Statement.h"
#include "platform/TextBlocks.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <future>
#include <memory>
#include <span>
#include <vector>

struct sqlite3;

namespace platform {

namespace detail {
// The driver side of a result: the Qt SQL query, or a statement of the embedded SQLite library.
class Cursor
{
public:
    virtual ~Cursor() = default;
    // Moves to the next row; false at the end. Fails with DbError.
    virtual bool next() = 0;
    virtual QStringList names() const = 0;
    virtual QVariant value(int index) const = 0;
    // The value as text (NULL as empty text); a driver may read it without the variant.
    virtual QString text(int index) const;
    // The value as text into `into`, kept as it is when it already holds that text, a new text
    // written into `blocks` when given; false when the cursor has no faster way than value()
    // (the caller then converts the value).
    virtual bool textInto(int, QString &, TextBlocks *) const { return false; }
    // A value the store holds as a number (integer or real) into `into` as Currency::fromVariant
    // reads it with the decimals given; false for any other value or when the cursor has no
    // faster way than value().
    virtual bool currencyInto(int, Currency &, int) const { return false; }
    // currencyInto for the columns `indexes` one after another (a negative index reads as zero),
    // into `into`; stops at the first it cannot read so, and gives how many it read.
    virtual size_t currenciesInto(std::span<const int> indexes, Currency *into, int decimals) const;
    // textInto, or else text(), for the columns `indexes` one after another into `*into[i]`; a
    // negative index reads as a null text.
    virtual void textsInto(std::span<const int> indexes, QString *const *into, TextBlocks *blocks) const;

protected:
    // The columns `indexes` one after another through `read(index, into)` (a negative index
    // reads as zero), up to the first it cannot read; how many it read.
    template <class Read>
    static size_t eachCurrency(std::span<const int> indexes, Currency *into, Read read)
    {
        for (size_t i = 0; i < indexes.size(); ++i) {
            if (indexes[i] < 0)
                into[i] = Currency();
            else if (!read(indexes[i], into[i]))
                return i;
        }
        return indexes.size();
    }
    // The columns `indexes` one after another through `read(index, into)`, or else text(); a
    // negative index reads as a null text.
    template <class Read>
    void eachText(std::span<const int> indexes, QString *const *into, Read read) const
    {
        for (size_t i = 0; i < indexes.size(); ++i) {
            if (indexes[i] < 0)
                *into[i] = QString();
            else if (!read(indexes[i], *into[i]))
                *into[i] = text(indexes[i]);
        }
    }

public:
    // The caller reads none of these columns from here on.
    virtual void leaveUnread(std::span<const int>) {}
};
struct SqliteConnection;
struct SqliteReader;
} // namespace detail

// Values enter SQL text only through these helpers (or as bound parameters).
// sqlEscape doubles every apostrophe, for a value placed between apostrophes by the caller;
// sqlLiteral also adds the apostrophes.
QString sqlEscape(const QString &value);
QString sqlLiteral(const QString &value);

// True when a statement text is one query and nothing else: it begins with SELECT or WITH and,
// outside literals, quoted names and comments, holds no second statement and no word that
// writes (INSERT, UPDATE, DELETE, MERGE, INTO, EXEC...). The read path of a server reached
// through ODBC refuses any other text before it is sent.
bool isQueryText(const QString &sql);

enum class DbKind { Sqlite, Odbc };

// A connection string of a connection file, split into what the access layer needs.
//   SQLITE;DATABASE=<file>      the embedded SQLite file (relative names resolve against the
//                               program folder)
//   ODBC;DSN=...;UID=...        any ODBC data source (the text after "ODBC;" goes to the driver)
struct ConnectionSpec
{
    DbKind kind = DbKind::Sqlite;
    QString databaseFile;   // SQLite: the absolute file name
    QString odbcString;     // ODBC: the driver's connection string
    bool valid = false;
    QString problem;        // why it is not valid

    static ConnectionSpec parse(const QString &connectString, const QString &programFolder = {});
};

class Database;

// A read-only, forward-only result of one SELECT. After opening it stands on the first row;
// eof() is true at once when the result is empty.
class Recordset
{
public:
    Recordset();
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;
    ~Recordset();

    bool isOpen() const { return m_cursor != nullptr; }
    bool eof() const { return m_eof; }
    void moveNext();
    // Fails with 3021 when there is no current row, as a read on an empty result does.
    void requireRow() const;

    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int index) const { return m_names.value(index); }
    int indexOf(const QString &name) const;      // case-insensitive; -1 when absent

    QVariant value(int index) const;
    QVariant value(const QString &name) const;    // fails with 3146 for an unknown column
    // NULL reads as empty text; a date or date-time value of a server reads in the form the
    // embedded store holds ('yyyy/MM/dd', 'yyyy/MM/dd HH:mm:ss').
    QString text(int index) const;
    QString text(const QString &name) const;
    // text(index) into `into`, which keeps its string when it already holds the same text: a
    // column whose value repeats from row to row makes no new string.
    void readText(int index, QString &into) const;
    // The same, a new text written into `blocks` where the store gives it as bytes: the texts of
    // a result read without a string each.
    void readText(int index, QString &into, TextBlocks &blocks) const;
    // readText for a column that a variant of the statement may leave out (index < 0): then a
    // null text.
    void readOptionalText(int index, QString &into) const
    {
        if (index < 0)
            into = QString();
        else
            readText(index, into);
    }
    void readOptionalText(int index, QString &into, TextBlocks &blocks) const
    {
        if (index < 0)
            into = QString();
        else
            readText(index, into, blocks);
    }
    // A column the store holds as a number into `into` (rounded to `decimals`, as
    // Currency::fromVariant reads it) without a variant; false, `into` untouched, for a text or
    // NULL (the caller then reads value() under its own rule).
    bool readCurrency(int index, Currency &into, int decimals = 4) const;
    // The same for the columns `indexes` at once (a negative index reads as zero), into `into`:
    // stops at the first that is not such a number and gives how many it read.
    size_t readCurrencies(std::span<const int> indexes, Currency *into, int decimals = 4) const;
    // readOptionalText(indexes[i], *into[i], blocks) for the columns `indexes` at once: a
    // listing's record holds a dozen texts.
    void readTexts(std::span<const int> indexes, QString *const *into, TextBlocks &blocks) const;
    // The caller reads none of these columns from here on (a negative index is no column): a
    // listing read ahead stops keeping them. Reading one afterwards is the caller's fault: on a
    // row read ahead without it, it fails (std::logic_error).
    void leaveUnread(std::span<const int> columns);

    void close();

private:
    friend class Database;
    Recordset(std::unique_ptr<detail::Cursor> cursor, QString sql);
    void readTextInto(int index, QString &into, TextBlocks *blocks) const;
    // Fails as a recordset with no current row does, or as one without the column (a negative
    // index is none; where reading several at once, no column at all).
    void requireColumn(int index) const
    {
        requireRow();
        if (index < 0 || index >= m_names.size()) [[unlikely]]
            noSuchColumn();
    }
    void requireColumns(std::span<const int> indexes) const;
    [[noreturn]] void noSuchColumn() const;
    std::unique_ptr<detail::Cursor> m_cursor;
    QStringList m_names;
    QString m_sql;
    bool m_eof = true;
};

// The one connection of the program, opened through Qt SQL. Every driver failure becomes a
// DbError. On the embedded SQLite store, statements run on the library's own connection handle
// with a cache of prepared statements (the heavy queries read their rows without Qt's per-value
// overhead); ODBC connections run through Qt SQL.
class Database
{
public:
    // Opens the connection named by a connection string (see ConnectionSpec); fails with DbError.
    static std::unique_ptr<Database> open(const QString &connectString,
                                          const QString &programFolder = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    DbKind kind() const { return m_kind; }
    const QString &connectString() const { return m_connectString; }

    // Runs a SELECT (read-only snapshot, passed to the server unchanged). Anything but a query is
    // refused before it runs (3146): on the embedded store a statement that would write, through
    // ODBC a text that isQueryText refuses.
    Recordset openRecordset(const Statement &statement);
    // A SELECT whose rows the caller reads one after the other (a listing), as openRecordset
    // runs it. On the embedded store, outside a transaction, a second (read-only) connection to
    // the same file runs it on a thread of its own, which reads the rows ahead while the caller
    // works on those read; it sees what is committed, as the program's connection would. Where
    // that connection cannot run the statement (a file held in memory or not in write-ahead-log
    // mode, a temporary table, another listing still open) and through ODBC, this is
    // openRecordset.
    // `meanwhile`, when given, runs on the caller's side once the reading has started (before
    // it, where nothing reads ahead): the caller's other statements then run alongside. When it
    // gives false the listing is given up and an empty recordset comes back.
    Recordset openListing(const Statement &statement, const std::function<bool()> &meanwhile = {});
    // The connection that reads listings ahead (opened now if need be); null where there is
    // none. For tracing what it runs.
    ::sqlite3 *listingHandle();
    // Runs a statement that fails on any error; gives the number of rows affected.
    int execute(const Statement &statement);

    void beginTrans();
    void commitTrans();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Statements run on this connection since it opened (or since the last reset).
    quint64 statementCount() const { return m_statements; }
    void resetStatementCount() { m_statements = 0; }

    QSqlDatabase qtDatabase() const;
    // Closes the connection: an open transaction is rolled back, then the tasks given to
    // beforeClose run, in order, while the connection is still usable.
    void close();
    // A task to run once when this connection closes (at the latest when the program ends).
    void beforeClose(std::function<void(Database &)> task);

    // Maps a Qt SQL failure to the numbers that the windows react to. The SQLSTATE of an ODBC
    // failure decides where it is known; the driver's text otherwise (servers are expected to
    // speak English: a PostgreSQL server with lc_messages 'C' or an English locale).
    static DbError toDbError(const class QSqlError &error, const QString &statement,
                             const QString &sqlState = {});

    // A task the embedded store runs now and then while a statement works (every few thousand
    // steps of its engine), so that a statement running for seconds before its first row does
    // not freeze the program; null for none. The task must not run SQL on the connection whose
    // statement runs (a statement started meanwhile is refused, 3146); what it throws comes out
    // of the statement's step once the step is over: the statement is never interrupted.
    // Statements through ODBC run without it.
    using WhileRunning = void (*)();
    static void setWhileStatementRuns(WhileRunning task);

private:
    Database() = default;
    std::shared_ptr<detail::SqliteConnection> m_sqlite;
    std::shared_ptr<detail::SqliteReader> reader();
    std::shared_ptr<detail::SqliteReader> m_reader;
    // The reading connection being opened (with the schema read) while the program goes on.
    std::future<std::shared_ptr<detail::SqliteReader>> m_readerOpening;
    bool m_noReader = false;   // the reading connection could not open
    QString m_name;
    QString m_connectString;
    DbKind m_kind = DbKind::Sqlite;
    bool m_inTransaction = false;
    // ODBC: the data source types a computed column by the value of its first row (SQLite).
    bool m_typesByFirstValue = false;
    quint64 m_statements = 0;
    std::vector<std::function<void(Database &)>> m_beforeClose;
};

// The transaction scope of the program's one connection, as the original workspace offered it.
class Workspace
{
public:
    explicit Workspace(Database &db) : m_db(db) {}
    void beginTrans() { m_db.beginTrans(); }
    void commitTrans() { m_db.commitTrans(); }
    void rollback() { m_db.rollback(); }
    Database &database() const { return m_db; }

private:
    Database &m_db;
};

// A transaction that rolls back unless committed.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace platform
