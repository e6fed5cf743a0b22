#include "platform/Database.h"

#include "platform/sqlext/kq_sqlext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <sql.h>
#include <sqlext.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

QString sqlEscape(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString sqlLiteral(const QString &value)
{
    return QLatin1Char('\'') + sqlEscape(value) + QLatin1Char('\'');
}

bool isQueryText(const QString &sql)
{
    // The words of the text outside literals, quoted names and comments, upper-cased; a ";"
    // counts as a word of its own.
    QStringList words;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return false;   // an unclosed literal
                if (sql.at(j) == close) {
                    if (j + 1 < n && sql.at(j + 1) == close && close != QLatin1Char(']')) {
                        ++j;   // a doubled quote inside the literal
                        continue;
                    }
                    break;
                }
            }
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            i = end + 2;
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')
                             || sql.at(j) == QLatin1Char('@') || sql.at(j) == QLatin1Char('#')
                             || sql.at(j) == QLatin1Char('$')))
                ++j;
            words << sql.mid(i, j - i).toUpper();
            i = j;
        } else {
            if (c == QLatin1Char(';'))
                words << QStringLiteral(";");
            ++i;
        }
    }
    while (!words.isEmpty() && words.last() == QLatin1String(";"))
        words.removeLast();
    if (words.isEmpty() || (words.first() != QLatin1String("SELECT") && words.first() != QLatin1String("WITH")))
        return false;
    static const QStringList writing {
        QStringLiteral(";"),      QStringLiteral("INSERT"),   QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),  QStringLiteral("INTO"),     QStringLiteral("EXEC"),   QStringLiteral("EXECUTE"),
        QStringLiteral("CREATE"), QStringLiteral("ALTER"),    QStringLiteral("DROP"),   QStringLiteral("TRUNCATE"),
        QStringLiteral("GRANT"),  QStringLiteral("REVOKE")};
    for (const QString &w : std::as_const(words))
        if (writing.contains(w))
            return false;
    return true;
}

namespace {

QString defaultProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// Value of KEY=value inside a ;-separated connection string (case-insensitive key).
QString attribute(const QString &connect, const QString &key)
{
    const auto parts = connect.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

std::atomic<int> g_connectionSerial{0};

const QString kNoCurrentRecord = QStringLiteral("No current record.");

DbError notAQuery(const QString &sql)
{
    return DbError(DbError::DriverFailure, QStringLiteral("Statement refused: only a query can be read"),
                   QStringLiteral("ODBC.Database"), sql);
}

// The handle of Qt's ODBC driver or result (Qt gives it as a void pointer); null for another.
SQLHANDLE odbcHandle(const QVariant &handle)
{
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "void*") != 0 && qstrcmp(handle.typeName(), "SQLHANDLE") != 0))
        return nullptr;
    return *static_cast<const SQLHANDLE *>(handle.constData());
}

// The SQLSTATE of the first error record of an ODBC handle ("" when there is none). Qt's error
// keeps the driver's text and native number only.
QString odbcState(SQLSMALLINT handleType, const QVariant &handle)
{
    const SQLHANDLE h = odbcHandle(handle);
    if (!h)
        return {};
    for (SQLSMALLINT i = 1; i < 10; ++i) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[8];
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRec(handleType, h, i, state, &native, message, sizeof message, &length);
        if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
            break;
        const QString s = QString::fromLatin1(reinterpret_cast<const char *>(state));
        if (!s.startsWith(QLatin1String("01")))   // warnings
            return s;
    }
    return {};
}

QString statementState(const QSqlQuery &query)
{
    return query.result() ? odbcState(SQL_HANDLE_STMT, query.result()->handle()) : QString();
}

QString connectionState(const QSqlDatabase &db)
{
    return db.driver() ? odbcState(SQL_HANDLE_DBC, db.driver()->handle()) : QString();
}

} // namespace

ConnectionSpec ConnectionSpec::parse(const QString &connectString, const QString &programFolder)
{
    ConnectionSpec spec;
    const QString text = connectString.trimmed();
    const int semi = text.indexOf(QLatin1Char(';'));
    const QString scheme = (semi < 0 ? text : text.left(semi)).trimmed().toUpper();
    const QString rest = semi < 0 ? QString() : text.mid(semi + 1);
    const QString folder = programFolder.isEmpty() ? defaultProgramFolder() : programFolder;
    if (scheme == QLatin1String("SQLITE")) {
        spec.kind = DbKind::Sqlite;
        const QString file = attribute(rest, QStringLiteral("DATABASE"));
        if (file.isEmpty()) {
            spec.problem = QStringLiteral("Connection string names no DATABASE file");
            return spec;
        }
        spec.databaseFile = QDir(folder).absoluteFilePath(file);
        spec.valid = true;
    } else if (scheme == QLatin1String("ODBC")) {
        spec.kind = DbKind::Odbc;
        spec.odbcString = rest.trimmed();
        // The SQLite ODBC driver gets the dialect's SQL functions from the program's extension.
        if (attribute(spec.odbcString, QStringLiteral("DRIVER")).startsWith(QLatin1String("SQLite"), Qt::CaseInsensitive)
            && attribute(spec.odbcString, QStringLiteral("LoadExt")).isEmpty()) {
            const QString ext = QDir(folder).absoluteFilePath(QStringLiteral("kqsqlfunctions.so"));
            if (QFileInfo::exists(ext)) {
                if (!spec.odbcString.endsWith(QLatin1Char(';')))
                    spec.odbcString += QLatin1Char(';');
                spec.odbcString += QStringLiteral("LoadExt=") + ext + QLatin1Char(';');
            }
        }
        spec.valid = !spec.odbcString.isEmpty();
        if (!spec.valid)
            spec.problem = QStringLiteral("Connection string names no ODBC data source");
    } else {
        spec.problem = QStringLiteral("Unknown kind of connection string: ") + scheme;
    }
    return spec;
}

// ---------------------------------------------------------------- cursors

namespace detail {

// Prepared statements at rest on one connection, by their text, for the next run of the same
// text; finalized when the room for them is full or they are cleared.
class IdleStatements
{
public:
    explicit IdleStatements(qsizetype room) : m_room(room) {}
    ~IdleStatements() { clear(); }
    IdleStatements(const IdleStatements &) = delete;
    IdleStatements &operator=(const IdleStatements &) = delete;

    // The statement at rest for `sql`, taken out; null when none rests.
    sqlite3_stmt *take(const QString &sql)
    {
        const auto it = m_idle.find(sql);
        if (it == m_idle.end())
            return nullptr;
        sqlite3_stmt *st = it.value();
        m_idle.erase(it);
        return st;
    }
    // Reset and at rest again; finalized when one of its text rests already or there is no room.
    void giveBack(const QString &sql, sqlite3_stmt *st)
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (!m_idle.contains(sql) && m_idle.size() < m_room)
            m_idle.insert(sql, st);
        else
            sqlite3_finalize(st);
    }
    void clear()
    {
        for (sqlite3_stmt *st : std::as_const(m_idle))
            sqlite3_finalize(st);
        m_idle.clear();
    }

private:
    QHash<QString, sqlite3_stmt *> m_idle;
    const qsizetype m_room;
};

// The embedded connection: the library's handle and the prepared statements at rest.
struct SqliteConnection
{
    sqlite3 *handle = nullptr;
    IdleStatements idle {64};
    // The file is in write-ahead-log mode: its readers and its writer never wait for each other.
    bool wal = false;
    // The task run while a statement works is running now (no statement may start).
    bool inTask = false;
    // What that task threw, given once the step that ran it is over.
    std::exception_ptr taskFailure;
};

// The embedded store's second connection, read-only, on which listings are read ahead (one at
// a time, by the thread of its cursor); with its prepared statements at rest.
struct SqliteReader
{
    sqlite3 *handle = nullptr;
    IdleStatements idle {16};
    bool busy = false;   // a listing is being read on it

    explicit SqliteReader(sqlite3 *h) : handle(h) {}
    ~SqliteReader()
    {
        idle.clear();
        sqlite3_close_v2(handle);
    }
    SqliteReader(const SqliteReader &) = delete;
    SqliteReader &operator=(const SqliteReader &) = delete;

    // The statement prepared (or taken from those at rest); null when this connection cannot
    // prepare it.
    sqlite3_stmt *take(const QString &sql);
};

} // namespace detail

namespace {

DbError sqliteError(sqlite3 *h, const QString &sql)
{
    const int code = sqlite3_extended_errcode(h);
    const int primary = code & 0xff;
    int number = DbError::DriverFailure;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        number = DbError::RecordLocked;
    else if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
        number = DbError::DuplicateKey;
    return DbError(number, QString::fromUtf8(sqlite3_errmsg(h)), QStringLiteral("ODBC.Database"), sql);
}

using SqliteRef = std::shared_ptr<detail::SqliteConnection>;

// Steps of the engine between two looks at the task: a look costs a load and a test, a
// run of the task (a look at a clock) well under a microsecond, so the statements pay nothing
// measurable, and even slow steps reach the task many times in a paint interval.
constexpr int StepsBetweenLooks = 10000;

std::atomic<Database::WhileRunning> g_whileRunning {nullptr};

// The engine's progress handler: runs the task, never interrupts the statement.
int whileStatementRuns(void *connection)
{
    const Database::WhileRunning task = g_whileRunning.load(std::memory_order_relaxed);
    auto *conn = static_cast<detail::SqliteConnection *>(connection);
    if (!task || conn->inTask)
        return 0;
    conn->inTask = true;
    try {
        task();
    } catch (...) {
        if (!conn->taskFailure)
            conn->taskFailure = std::current_exception();
    }
    conn->inTask = false;
    return 0;
}

void refuseWhileTaskRuns(const detail::SqliteConnection &conn, const QString &sql)
{
    if (conn.inTask)
        throw DbError(DbError::DriverFailure,
                      QStringLiteral("A statement cannot start while another statement of the connection runs"),
                      QStringLiteral("ODBC.Database"), sql);
}

// Binds the values in order (a null or invalid value as NULL).
void bindValues(sqlite3_stmt *stmt, const QVariantList &params, sqlite3 *handle, const QString &sql)
{
    int i = 1;
    for (const QVariant &p : params) {
        int rc;
        if (p.isNull() || !p.isValid()) {
            rc = sqlite3_bind_null(stmt, i);
        } else {
            switch (p.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, i, p.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, i, p.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = p.toByteArray();
                rc = sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = p.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw sqliteError(handle, sql);
        ++i;
    }
}

// The one statement of `sql` prepared on `h`; fails with what the engine says, or for a text of
// several statements or of none.
sqlite3_stmt *prepareOne(sqlite3 *h, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &st, &tail) != SQLITE_OK)
        throw sqliteError(h, sql);
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != ';' && *tail != '\n' && *tail != '\r' && *tail != '\t') {
            sqlite3_finalize(st);
            throw DbError(DbError::DriverFailure, QStringLiteral("Unable to execute multiple statements at a time"),
                          QStringLiteral("ODBC.Database"), sql);
        }
    }
    if (!st)
        throw DbError(DbError::DriverFailure, QStringLiteral("Empty statement"), QStringLiteral("ODBC.Database"), sql);
    return st;
}

} // namespace

sqlite3_stmt *detail::SqliteReader::take(const QString &sql)
{
    if (sqlite3_stmt *st = idle.take(sql))
        return st;
    try {
        return prepareOne(handle, sql);
    } catch (const DbError &) {
        return nullptr;
    }
}

namespace {

// A prepared statement taken from the connection's cache (or prepared now) and given back,
// reset, when done with.
class SqliteStatement
{
public:
    SqliteStatement(SqliteRef conn, const QString &sql) : m_conn(std::move(conn)), m_sql(sql)
    {
        refuseWhileTaskRuns(*m_conn, sql);
        m_stmt = m_conn->idle.take(sql);
        if (!m_stmt)
            m_stmt = prepareOne(m_conn->handle, sql);
    }
    ~SqliteStatement() { release(true); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    sqlite3 *handle() const { return m_conn->handle; }
    const QString &sql() const { return m_sql; }

    void bind(const QVariantList &params) { bindValues(m_stmt, params, m_conn->handle, m_sql); }

    // One step: true when a row is there.
    bool step()
    {
        refuseWhileTaskRuns(*m_conn, m_sql);
        const int rc = sqlite3_step(m_stmt);
        if (m_conn->taskFailure)
            std::rethrow_exception(std::exchange(m_conn->taskFailure, nullptr));
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw sqliteError(m_conn->handle, m_sql);
    }

private:
    void release(bool keep)
    {
        if (!m_stmt)
            return;
        if (keep && m_conn->handle)
            m_conn->idle.giveBack(m_sql, m_stmt);
        else
            sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }

    SqliteRef m_conn;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

// One value of a result row as the engine gives it: the number, or the bytes of a text (UTF-8)
// or blob.
struct SqliteValue
{
    union {
        qint64 whole = 0;
        double real;
    };
    const char *bytes = nullptr;
    int size = 0;
    int type = SQLITE_NULL;
};

SqliteValue columnValue(sqlite3_stmt *st, int index)
{
    // The column's value read in place: one look-up of the column instead of one per call.
    // A connection is only ever used by one thread at a time, so the value needs no lock.
    sqlite3_value *value = sqlite3_column_value(st, index);
    SqliteValue v;
    v.type = sqlite3_value_type(value);
    switch (v.type) {
    case SQLITE_INTEGER:
        v.whole = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        v.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
        v.bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
        v.size = sqlite3_value_bytes(value);
        break;
    case SQLITE_BLOB:
        v.bytes = static_cast<const char *>(sqlite3_value_blob(value));
        v.size = sqlite3_value_bytes(value);
        break;
    default:
        break;
    }
    return v;
}

QVariant variantOf(const SqliteValue &v)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(v.whole));
    case SQLITE_FLOAT:
        return QVariant(v.real);
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(v.bytes, v.size);
    default:
        return QString::fromUtf8(v.bytes, v.size);
    }
}

// A number the store holds into `into`, as Currency::fromVariant reads it; false for any other value.
bool currencyOf(const SqliteValue &v, Currency &into, int decimals)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        into = Currency::fromInt(v.whole);
        return true;
    case SQLITE_FLOAT:
        into = Currency::fromDouble(v.real, decimals);
        return true;
    default:
        return false;
    }
}

// The texts a cursor read per column: a short text takes the string of the column's recent
// equal text (the kinds, places, dates and codes that fill a column come back again and again).
class KeptTexts
{
public:
    // The value into `into` when it is a text or NULL (see Cursor::textInto); false otherwise.
    bool into(const SqliteValue &v, int index, QString &into, TextBlocks *blocks)
    {
        if (v.type == SQLITE_NULL) {
            into = QString();
            return true;
        }
        if (v.type != SQLITE_TEXT)
            return false;
        const char *p = v.bytes;
        const int n = v.size;
        // An ASCII text equal to the one held stays as it is.
        if (sameAscii(into, p, n))
            return true;
        if (n > MaxKeptLength) {
            into = blocks ? blocks->addUtf8(p, n) : QString::fromUtf8(p, n);
            return true;
        }
        if (size_t(index) >= m_kept.size())
            m_kept.resize(size_t(index) + 1);
        if (!m_kept[size_t(index)])
            m_kept[size_t(index)] = std::make_unique<Column>();
        QString &kept = (*m_kept[size_t(index)])[slotOf(p, n)];
        if (sameAscii(kept, p, n)) {
            into = kept;
            return true;
        }
        into = blocks ? blocks->addUtf8(p, n) : QString::fromUtf8(p, n);
        kept = into;
        return true;
    }

private:
    // `text` holds the n bytes at p, all of them ASCII. Eight at a time where the processor
    // compares them side by side (most texts read are codes and descriptions of a few dozen).
    static bool sameAscii(const QString &text, const char *p, int n)
    {
        if (text.size() != n || text.isNull())
            return false;
        const char16_t *q = reinterpret_cast<const char16_t *>(text.constData());
        int i = 0;
#if defined(__SSE2__)
        for (; i + 8 <= n; i += 8) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + i));
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + i));
            const __m128i wide = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
            if (_mm_movemask_epi8(bytes) != 0 || _mm_movemask_epi8(_mm_cmpeq_epi16(wide, chars)) != 0xffff)
                return false;
        }
#endif
        for (; i < n; ++i)
            if (uchar(p[i]) >= 0x80 || q[i] != uchar(p[i]))
                return false;
        return true;
    }

    // The column's slot for the n bytes at p (n at most MaxKeptLength): a hash of them taken
    // eight bytes at a time, the last eight overlapping the ones before.
    static uint slotOf(const char *p, int n)
    {
        quint64 h = quint64(n) * 0x9e3779b97f4a7c15ull;
        auto mix = [&h](quint64 word) { h = (h ^ word) * 0xff51afd7ed558ccdull; };
        if (n >= 8) {
            quint64 word;
            for (int i = 0; i + 8 < n; i += 8) {
                std::memcpy(&word, p + i, 8);
                mix(word);
            }
            std::memcpy(&word, p + n - 8, 8);
            mix(word);
        } else {
            quint64 word = 0;
            std::memcpy(&word, p, size_t(n));
            mix(word);
        }
        return uint(h >> 58) % PerColumn;
    }

    static constexpr int MaxKeptLength = 32;
    static constexpr uint PerColumn = 64;
    using Column = std::array<QString, PerColumn>;   // by a hash of the bytes
    std::vector<std::unique_ptr<Column>> m_kept;
};

QStringList columnNames(sqlite3_stmt *st)
{
    QStringList out;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i)
        out.append(QString::fromUtf8(sqlite3_column_name(st, i)));
    return out;
}

// The reading of the embedded store's cursors, from the values of the current row as `Reader`
// gives them (its `at(index)`).
template <class Reader>
class SqliteValues : public detail::Cursor
{
public:
    QVariant value(int index) const override { return variantOf(row(index)); }
    QString text(int index) const override
    {
        const SqliteValue v = row(index);
        if (v.type == SQLITE_TEXT)
            return QString::fromUtf8(v.bytes, v.size);
        return v.type == SQLITE_NULL ? QString() : Cursor::text(index);
    }
    bool textInto(int index, QString &into, TextBlocks *blocks) const override
    {
        return m_kept.into(row(index), index, into, blocks);
    }
    bool currencyInto(int index, Currency &into, int decimals) const override
    {
        return currencyOf(row(index), into, decimals);
    }
    // Without a call per value: a listing's rows hold dozens of money columns, and a dozen texts.
    size_t currenciesInto(std::span<const int> indexes, Currency *into, int decimals) const override
    {
        return eachCurrency(indexes, into, [&](int index, Currency &c) { return currencyOf(row(index), c, decimals); });
    }
    void textsInto(std::span<const int> indexes, QString *const *into, TextBlocks *blocks) const override
    {
        eachText(indexes, into, [&](int index, QString &s) { return m_kept.into(row(index), index, s, blocks); });
    }

private:
    Q_ALWAYS_INLINE SqliteValue row(int index) const { return static_cast<const Reader &>(*this).at(index); }
    mutable KeptTexts m_kept;
};

class SqliteCursor : public SqliteValues<SqliteCursor>
{
public:
    explicit SqliteCursor(std::unique_ptr<SqliteStatement> st) : m_st(std::move(st)) {}
    bool next() override { return m_st->step(); }
    QStringList names() const override { return columnNames(m_st->get()); }
    SqliteValue at(int index) const { return columnValue(m_st->get(), index); }

private:
    std::unique_ptr<SqliteStatement> m_st;
};

// A listing's statement run on the store's reading connection by a thread of its own, which
// reads the rows ahead (a bounded number of batches) while the caller works on those read.
// The caller waiting for a batch runs the connection's task for running statements, as a long
// step of its own would. Closing it early stops the reading at once.
class ReadAheadCursor : public SqliteValues<ReadAheadCursor>
{
public:
    ReadAheadCursor(std::shared_ptr<detail::SqliteReader> reader, sqlite3_stmt *st, QString sql, SqliteRef owner)
        : m_reader(std::move(reader)), m_st(st), m_sql(std::move(sql)), m_owner(std::move(owner)),
          m_columns(sqlite3_column_count(st)), m_names(columnNames(st))
    {
        m_unread.assign(size_t(m_columns), 0);
        m_reader->busy = true;
        m_worker = std::thread([this] { readAll(); });
    }
    ~ReadAheadCursor() override
    {
        bool running;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            running = !m_done;
        }
        m_room.notify_all();
        if (running)
            sqlite3_interrupt(m_reader->handle);   // a long step (a sort) ends now
        m_worker.join();
        m_reader->idle.giveBack(m_sql, m_st);
        m_reader->busy = false;
    }
    ReadAheadCursor(const ReadAheadCursor &) = delete;
    ReadAheadCursor &operator=(const ReadAheadCursor &) = delete;

    bool next() override
    {
        if (m_batch && ++m_row < m_batch->rows)
            return true;
        std::unique_lock lock(m_mutex);
        if (m_batch)
            m_spare.push_back(std::move(m_batch));
        for (;;) {
            if (!m_full.empty()) {
                m_batch = std::move(m_full.front());
                m_full.pop_front();
                // The reading thread, stopped at a full queue, goes on once half of it is read:
                // it then reads many batches per wake-up (on a busy machine a wake-up waits).
                if (m_full.size() == MaxBatches / 2)
                    m_room.notify_one();
                if (m_batch->rows == 0) {
                    m_spare.push_back(std::move(m_batch));
                    continue;
                }
                m_row = 0;
                return true;
            }
            if (m_done) {
                if (m_failure)
                    std::rethrow_exception(std::exchange(m_failure, nullptr));
                return false;
            }
            if (m_ready.wait_for(lock, std::chrono::milliseconds(TaskEveryMs)) == std::cv_status::timeout) {
                lock.unlock();
                runTask();
                lock.lock();
            }
        }
    }
    QStringList names() const override { return m_names; }
    void leaveUnread(std::span<const int> columns) override
    {
        std::lock_guard lock(m_mutex);
        for (const int c : columns)
            if (c >= 0 && c < m_columns)
                m_unread[size_t(c)] = 1;
        m_unreadChanged = true;
    }
    // Read for every value of a listing: kept inline in the loops that read a record.
    Q_ALWAYS_INLINE SqliteValue at(int index) const
    {
        const Kept &k = m_batch->values[size_t(m_row) * size_t(m_columns) + size_t(index)];
        if (k.type == Unread) [[unlikely]]
            readAfterLeftUnread(index);
        SqliteValue v;
        v.whole = k.whole;
        v.size = k.size;
        v.type = k.type;
        if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB)
            v.bytes = m_batch->bytes.data() + v.whole;
        return v;
    }

private:
    [[noreturn]] static void readAfterLeftUnread(int index)
    {
        throw std::logic_error("column " + std::to_string(index) + " read after it was left unread");
    }
    // A value as a batch keeps it (two words): a text or a blob by where its bytes start.
    struct Kept
    {
        union {
            qint64 whole;
            double real;
        };
        int size;
        int type;   // the store's, or Unread
    };
    static constexpr int Unread = -1;   // a column the caller said it would not read
    // Rows read, their values side by side; texts and blobs in `bytes`. The values' room is
    // taken once for a whole batch: what a first run spends is mostly fresh memory.
    struct Batch
    {
        std::vector<Kept> values;
        std::string bytes;
        int rows = 0;
    };
    static constexpr int FirstBatchRows = 64;   // the caller starts soon
    static constexpr int BatchRows = 256;
    // Read ahead at most (1,024 rows): enough to keep the caller busy while the reading
    // thread wakes, and few enough that the batches, once read, are taken again instead of
    // fresh memory.
    static constexpr size_t MaxBatches = 4;
    static constexpr int TaskEveryMs = 20;

    // The reading thread.
    void readAll()
    {
        std::exception_ptr failure;
        try {
            int rows = FirstBatchRows;
            bool more = true;
            std::vector<char> unread(size_t(m_columns), 0);
            while (more) {
                std::unique_ptr<Batch> b;
                {
                    std::lock_guard lock(m_mutex);
                    if (!m_spare.empty()) {
                        b = std::move(m_spare.back());
                        m_spare.pop_back();
                    }
                    if (m_unreadChanged) {
                        unread = m_unread;
                        m_unreadChanged = false;
                    }
                }
                if (!b) {
                    b = std::make_unique<Batch>();
                    b->values.reserve(size_t(BatchRows) * size_t(m_columns));
                }
                b->values.clear();
                b->bytes.clear();
                b->rows = 0;
                while (b->rows < rows) {
                    const int rc = sqlite3_step(m_st);
                    if (rc == SQLITE_ROW) {
                        copyRow(*b, unread);
                        continue;
                    }
                    more = false;
                    if (rc != SQLITE_DONE && !m_stopping)
                        failure = std::make_exception_ptr(sqliteError(m_reader->handle, m_sql));
                    break;
                }
                rows = BatchRows;
                std::unique_lock lock(m_mutex);
                if (m_full.size() >= MaxBatches)
                    m_room.wait(lock, [this] { return m_full.size() <= MaxBatches / 2 || m_stopping; });
                if (m_stopping)
                    break;
                m_full.push_back(std::move(b));
                if (!more) {
                    m_failure = failure;
                    m_done = true;
                }
                lock.unlock();
                m_ready.notify_one();
            }
        } catch (...) {
            failure = std::current_exception();   // out of memory
        }
        std::lock_guard lock(m_mutex);
        if (!m_done) {
            m_failure = failure;
            m_done = true;
        }
        m_ready.notify_one();
    }

    void copyRow(Batch &b, const std::vector<char> &unread) const
    {
        for (int c = 0; c < m_columns; ++c) {
            Kept k;
            if (unread[size_t(c)]) {
                k.whole = 0;
                k.size = 0;
                k.type = Unread;
                b.values.push_back(k);
                continue;
            }
            const SqliteValue v = columnValue(m_st, c);
            k.whole = v.whole;
            k.size = v.size;
            k.type = v.type;
            if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB) {
                k.whole = qint64(b.bytes.size());
                b.bytes.append(v.bytes ? v.bytes : "", size_t(v.size));
            }
            b.values.push_back(k);
        }
        ++b.rows;
    }

    // While the caller waits: the connection's task for long statements.
    void runTask()
    {
        whileStatementRuns(m_owner.get());
        if (m_owner->taskFailure)
            std::rethrow_exception(std::exchange(m_owner->taskFailure, nullptr));
    }

    std::shared_ptr<detail::SqliteReader> m_reader;
    sqlite3_stmt *m_st;
    QString m_sql;
    SqliteRef m_owner;
    const int m_columns;
    const QStringList m_names;

    std::mutex m_mutex;
    std::condition_variable m_ready;   // a batch is there, or the reading ended
    std::condition_variable m_room;    // room for a batch, or the caller stops
    std::deque<std::unique_ptr<Batch>> m_full;
    std::vector<std::unique_ptr<Batch>> m_spare;
    bool m_done = false;
    std::atomic<bool> m_stopping {false};
    std::exception_ptr m_failure;
    std::vector<char> m_unread;   // per column: the caller said it would not read it
    bool m_unreadChanged = false;
    std::thread m_worker;

    // The caller's side.
    std::unique_ptr<Batch> m_batch;
    int m_row = 0;
};


// True when the ODBC data source is a SQLite database: its driver gives a computed column
// (a sum, an expression) the type of the value it finds in the first row.
bool typesColumnsByFirstValue(const QSqlDatabase &db)
{
    const SQLHANDLE h = odbcHandle(db.driver() ? db.driver()->handle() : QVariant());
    SQLCHAR name[64] = {};
    SQLSMALLINT length = 0;
    if (!h || !SQL_SUCCEEDED(SQLGetInfo(h, SQL_DBMS_NAME, name, sizeof name, &length)))
        return false;
    return qstrnicmp(reinterpret_cast<const char *>(name), "SQLite", 6) == 0;
}

// A number given as text by an ODBC driver: a whole number as an integer, any other as a real
// (the types the embedded store gives); a text that is no number stays text.
QVariant numberFromText(const QByteArray &text)
{
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = text.toDouble(&ok);
    if (ok)
        return real;
    return QString::fromUtf8(text);
}

class QtCursor : public detail::Cursor
{
public:
    // typedByFirstValue: the driver types a computed column by its first row's value (see
    // typesColumnsByFirstValue). Its integer columns are then read as text, so that a later
    // row's decimals (a sum of 3,330 then of 3,330.6) and a whole number beyond 32 bits are kept.
    QtCursor(std::unique_ptr<QSqlQuery> q, QString sql, bool typedByFirstValue)
        : m_q(std::move(q)), m_sql(std::move(sql))
    {
        if (!typedByFirstValue)
            return;
        m_stmt = odbcHandle(m_q->result() ? m_q->result()->handle() : QVariant());
        if (!m_stmt)
            return;
        const QSqlRecord r = m_q->record();
        for (int i = 0; i < r.count(); ++i) {
            switch (r.field(i).metaType().id()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                if (m_asText.empty())
                    m_asText.assign(size_t(r.count()), Column{});
                m_asText[size_t(i)].read = true;
                break;
            default:
                break;
            }
        }
    }
    bool next() override
    {
        for (Column &c : m_asText)
            c.done = false;
        if (m_q->next())
            return true;
        if (m_q->lastError().isValid())
            throw Database::toDbError(m_q->lastError(), m_sql, statementState(*m_q));
        return false;
    }
    QStringList names() const override
    {
        QStringList out;
        const QSqlRecord r = m_q->record();
        for (int i = 0; i < r.count(); ++i)
            out.append(r.fieldName(i));
        return out;
    }
    QVariant value(int index) const override
    {
        if (size_t(index) < m_asText.size() && m_asText[size_t(index)].read)
            return textColumn(index);
        return m_q->value(index);
    }
    bool currencyInto(int index, Currency &into, int decimals) const override
    {
        if (size_t(index) >= m_asText.size() || !m_asText[size_t(index)].read)
            return false;
        const QVariant &v = textColumn(index);
        switch (v.typeId()) {
        case QMetaType::LongLong:
            into = Currency::fromInt(v.toLongLong());
            return true;
        case QMetaType::Double:
            into = Currency::fromDouble(v.toDouble(), decimals);
            return true;
        default:
            return false;
        }
    }

private:
    struct Column
    {
        bool read = false;   // read as text
        bool done = false;   // value holds the current row's
        QVariant value;
    };

    // The current row's value of a column read as text, read once per row (the driver gives a
    // text once; its columns may be read in any order, before or after Qt's own reads).
    const QVariant &textColumn(int index) const
    {
        Column &c = m_asText[size_t(index)];
        if (c.done)
            return c.value;
        QByteArray text;
        char buffer[128];
        for (;;) {
            SQLLEN length = 0;
            const SQLRETURN r = SQLGetData(m_stmt, SQLUSMALLINT(index + 1), SQL_C_CHAR, buffer, sizeof buffer, &length);
            if (r == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(r))
                throw DbError(DbError::DriverFailure, QStringLiteral("Unable to read the column's value"),
                              QStringLiteral("ODBC.Database"), m_sql);
            if (length == SQL_NULL_DATA) {
                c.value = QVariant();
                c.done = true;
                return c.value;
            }
            // A longer value comes in pieces: each full buffer ends with its terminating zero.
            const bool more = r == SQL_SUCCESS_WITH_INFO
                && (length == SQL_NO_TOTAL || length >= SQLLEN(sizeof buffer));
            text.append(buffer, more ? qsizetype(sizeof buffer - 1) : qsizetype(qstrnlen(buffer, sizeof buffer)));
            if (!more)
                break;
        }
        c.value = numberFromText(text);
        c.done = true;
        return c.value;
    }

    std::unique_ptr<QSqlQuery> m_q;
    QString m_sql;
    SQLHANDLE m_stmt = nullptr;
    mutable std::vector<Column> m_asText;   // empty when no column is read as text
};

} // namespace

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;
Recordset::~Recordset() = default;

Recordset::Recordset(std::unique_ptr<detail::Cursor> cursor, QString sql)
    : m_cursor(std::move(cursor)), m_sql(std::move(sql))
{
    m_names = m_cursor->names();
    m_eof = !m_cursor->next();
}

void Recordset::moveNext()
{
    requireRow();
    m_eof = !m_cursor->next();
}

void Recordset::requireRow() const
{
    if (!m_cursor || m_eof)
        throw DbError(DbError::NoCurrentRecord, kNoCurrentRecord, QStringLiteral("DAO.Recordset"), m_sql);
}

void Recordset::requireColumns(std::span<const int> indexes) const
{
    requireRow();
    const qsizetype columns = m_names.size();
    for (const int index : indexes)
        if (index >= columns) [[unlikely]]
            noSuchColumn();
}

void Recordset::noSuchColumn() const
{
    throw DbError(DbError::DriverFailure, QStringLiteral("Item not found in this collection."), QStringLiteral("DAO.Fields"),
                  m_sql);
}

int Recordset::indexOf(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(int index) const
{
    requireColumn(index);
    return m_cursor->value(index);
}

QVariant Recordset::value(const QString &name) const
{
    const int index = indexOf(name);
    if (index < 0) {
        requireRow();
        throw DbError(DbError::DriverFailure,
                      QStringLiteral("Item not found in this collection: ") + name,
                      QStringLiteral("DAO.Fields"), m_sql);
    }
    return value(index);
}

namespace {
QString valueText(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    default:
        return v.toString();
    }
}
} // namespace

QString detail::Cursor::text(int index) const
{
    return valueText(value(index));
}

QString Recordset::text(int index) const
{
    requireColumn(index);
    return m_cursor->text(index);
}

QString Recordset::text(const QString &name) const
{
    return valueText(value(name));
}

void Recordset::readText(int index, QString &into) const
{
    readTextInto(index, into, nullptr);
}

void Recordset::readText(int index, QString &into, TextBlocks &blocks) const
{
    readTextInto(index, into, &blocks);
}

void Recordset::readTextInto(int index, QString &into, TextBlocks *blocks) const
{
    requireColumn(index);
    if (!m_cursor->textInto(index, into, blocks))
        into = m_cursor->text(index);
}

bool Recordset::readCurrency(int index, Currency &into, int decimals) const
{
    requireColumn(index);
    return m_cursor->currencyInto(index, into, decimals);
}

size_t Recordset::readCurrencies(std::span<const int> indexes, Currency *into, int decimals) const
{
    requireColumns(indexes);
    return m_cursor->currenciesInto(indexes, into, decimals);
}

size_t detail::Cursor::currenciesInto(std::span<const int> indexes, Currency *into, int decimals) const
{
    return eachCurrency(indexes, into, [&](int index, Currency &c) { return currencyInto(index, c, decimals); });
}

void Recordset::readTexts(std::span<const int> indexes, QString *const *into, TextBlocks &blocks) const
{
    requireColumns(indexes);
    m_cursor->textsInto(indexes, into, &blocks);
}

void detail::Cursor::textsInto(std::span<const int> indexes, QString *const *into, TextBlocks *blocks) const
{
    eachText(indexes, into, [&](int index, QString &s) { return textInto(index, s, blocks); });
}

void Recordset::leaveUnread(std::span<const int> columns)
{
    if (m_cursor)
        m_cursor->leaveUnread(columns);
}

void Recordset::close()
{
    m_cursor.reset();
    m_eof = true;
}

// ---------------------------------------------------------------- Database

DbError Database::toDbError(const QSqlError &error, const QString &statement, const QString &sqlState)
{
    const QString native = error.nativeErrorCode();
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (text.isEmpty())
        text = error.driverText();
    const QString lower = text.toLower();
    int number = DbError::DriverFailure;
    // SQLSTATEs: 55P03 lock not available (a lock time-out too), 40P01 deadlock, 40001
    // serialization failure or deadlock victim, HYT00 time-out; 23505 unique violation.
    static const QStringList lockedStates{QStringLiteral("55P03"), QStringLiteral("40P01"),
                                          QStringLiteral("40001"), QStringLiteral("HYT00")};
    if (lockedStates.contains(sqlState)) {
        number = DbError::RecordLocked;
    } else if (sqlState == QLatin1String("23505")) {
        number = DbError::DuplicateKey;
    } else if (lower.contains(QLatin1String("database is locked")) || lower.contains(QLatin1String("is locked"))
        || lower.contains(QLatin1String("busy")) || lower.contains(QLatin1String("lock request time"))
        || lower.contains(QLatin1String("lock timeout")) || lower.contains(QLatin1String("could not obtain lock"))
        || lower.contains(QLatin1String("deadlock")) || lower.contains(QLatin1String("serializ"))
        || native == QLatin1String("5") || native == QLatin1String("6")
        || native.contains(QLatin1String("40001")) || native.contains(QLatin1String("HYT00"))) {
        number = DbError::RecordLocked;
    } else if (lower.contains(QLatin1String("unique constraint")) || lower.contains(QLatin1String("primary key"))
               || lower.contains(QLatin1String("duplicate")) || lower.contains(QLatin1String("not unique"))
               || native.contains(QLatin1String("2627")) || native.contains(QLatin1String("2601"))) {
        number = DbError::DuplicateKey;
    }
    return DbError(number, text.trimmed(), QStringLiteral("ODBC.Database"), statement);
}

namespace {

// Once, before the process's first connection to the embedded store. The engine's count of
// the memory it holds takes a lock shared by every connection at each allocation: the
// program's connection and the one reading a listing ahead would wait on each other all
// along. Nothing here reads that count. Too late (the engine already started) leaves it on.
void configureEngine()
{
    static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(once);
}

// The store's reading connection to `file`, with the schema read; null when it cannot open
// (listings are then read by the program's connection).
std::shared_ptr<detail::SqliteReader> openReader(const std::string &file) noexcept
{
    sqlite3 *h = nullptr;
    if (file.empty() || sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || kq_register_sql_functions(h) != SQLITE_OK) {
        sqlite3_close_v2(h);
        return nullptr;
    }
    // The schema read now if the file lets it at once (else when first used).
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_schema", -1, &st, nullptr);
    sqlite3_finalize(st);
    sqlite3_busy_timeout(h, 5000);
    try {
        return std::make_shared<detail::SqliteReader>(h);
    } catch (const std::bad_alloc &) {
        sqlite3_close_v2(h);
        return nullptr;
    }
}

} // namespace

std::unique_ptr<Database> Database::open(const QString &connectString, const QString &programFolder)
{
    const ConnectionSpec spec = ConnectionSpec::parse(connectString, programFolder);
    if (!spec.valid)
        throw DbError(DbError::DriverFailure, spec.problem, QStringLiteral("ODBC.Database"));

    std::unique_ptr<Database> db(new Database);
    db->m_name = QStringLiteral("kq-%1").arg(++g_connectionSerial);
    db->m_connectString = connectString;
    db->m_kind = spec.kind;

    if (spec.kind == DbKind::Sqlite) {
        configureEngine();
        if (!QFileInfo::exists(spec.databaseFile))
            throw DbError(DbError::DriverFailure,
                          QStringLiteral("Database file not found: ") + spec.databaseFile,
                          QStringLiteral("ODBC.Database"));
        QSqlDatabase q = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), db->m_name);
        q.setDatabaseName(spec.databaseFile);
        q.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!q.open())
            throw toDbError(q.lastError(), {});
        const QVariant handle = q.driver()->handle();
        sqlite3 *h = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
        if (!h || kq_register_sql_functions(h) != SQLITE_OK)
            throw DbError(DbError::DriverFailure, QStringLiteral("Cannot register the SQL functions"),
                          QStringLiteral("ODBC.Database"));
        char **mode = nullptr;
        int rows = 0, columns = 0;
        const bool wal = sqlite3_get_table(h, "PRAGMA journal_mode=WAL", &mode, &rows, &columns, nullptr) == SQLITE_OK
            && rows == 1 && columns == 1 && mode[1] && qstricmp(mode[1], "wal") == 0;
        sqlite3_free_table(mode);
        sqlite3_exec(h, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        // The program's connection reads the file through a memory map: the pages its statements
        // read are the system's file cache, not copies in fresh memory of its own (writes go
        // through the file as before). The store bounds the size.
        sqlite3_exec(h, "PRAGMA mmap_size=2147418112", nullptr, nullptr, nullptr);
        db->m_sqlite = std::make_shared<detail::SqliteConnection>();
        db->m_sqlite->handle = h;
        db->m_sqlite->wal = wal;
        sqlite3_progress_handler(h, StepsBetweenLooks, whileStatementRuns, db->m_sqlite.get());
        // Listings are read on a second connection (a file in write-ahead-log mode): it opens
        // now, on a thread of its own, instead of when the first listing runs.
        const char *file = sqlite3_db_filename(h, "main");
        if (wal && file && *file) {
            try {
                db->m_readerOpening = std::async(std::launch::async, openReader, std::string(file));
            } catch (const std::system_error &) {
                // No thread to spare: it opens with the first listing.
            }
        }
    } else {
        QSqlDatabase q = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), db->m_name);
        q.setDatabaseName(spec.odbcString);
        if (!q.open())
            throw toDbError(q.lastError(), {});
        db->m_typesByFirstValue = typesColumnsByFirstValue(q);
    }
    return db;
}

Database::~Database()
{
    close();
}

void Database::beforeClose(std::function<void(Database &)> task)
{
    m_beforeClose.push_back(std::move(task));
}

void Database::close()
{
    if (m_name.isEmpty())
        return;
    if (!m_beforeClose.empty()) {
        rollback();
        auto tasks = std::move(m_beforeClose);
        m_beforeClose.clear();
        for (auto &task : tasks) {
            try {
                task(*this);
            } catch (const DbError &) {
                // The connection is going away: nothing more can be done with it.
            }
        }
        rollback();
    }
    m_readerOpening = {};   // waits for the opening; a connection it opened closes
    m_reader.reset();   // a listing still open keeps it until it ends
    if (m_sqlite) {
        if (m_inTransaction)
            sqlite3_exec(m_sqlite->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        m_inTransaction = false;
        // The planner's statistics follow the data as it grows: the tables this connection
        // used are analysed again when they need it (a bounded sample, never waiting long for
        // another writer; a read-only file simply stays as it is).
        sqlite3_busy_timeout(m_sqlite->handle, 200);
        sqlite3_exec(m_sqlite->handle, "PRAGMA analysis_limit=1000; PRAGMA optimize", nullptr, nullptr, nullptr);
        sqlite3_progress_handler(m_sqlite->handle, 0, nullptr, nullptr);
        m_sqlite->idle.clear();
        m_sqlite->handle = nullptr;
        m_sqlite.reset();
    }
    {
        QSqlDatabase q = QSqlDatabase::database(m_name, false);
        if (q.isOpen()) {
            if (m_inTransaction)
                q.rollback();
            q.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    m_inTransaction = false;
}

void Database::setWhileStatementRuns(WhileRunning task)
{
    g_whileRunning.store(task, std::memory_order_relaxed);
}

QSqlDatabase Database::qtDatabase() const
{
    return QSqlDatabase::database(m_name, false);
}

std::shared_ptr<detail::SqliteReader> Database::reader()
{
    if (m_readerOpening.valid()) {
        m_reader = m_readerOpening.get();
        m_noReader = !m_reader;
    }
    if (m_reader || m_noReader || !m_sqlite)
        return m_reader;
    const char *file = sqlite3_db_filename(m_sqlite->handle, "main");
    m_reader = openReader(file ? file : "");
    m_noReader = !m_reader;
    return m_reader;
}

sqlite3 *Database::listingHandle()
{
    const auto r = reader();
    return r ? r->handle : nullptr;
}

Recordset Database::openListing(const Statement &statement, const std::function<bool()> &meanwhile)
{
    // Read by the program's connection: what runs meanwhile runs first.
    auto plainly = [&] {
        if (meanwhile && !meanwhile())
            return Recordset();
        return openRecordset(statement);
    };
    // A second reader of a file not in write-ahead-log mode would hold the program's own
    // writes back while it reads.
    if (!m_sqlite || !m_sqlite->wal || m_inTransaction || !sqlite3_get_autocommit(m_sqlite->handle))
        return plainly();
    const auto r = reader();
    if (!r || r->busy)
        return plainly();
    const QString &sql = statement.sql;
    refuseWhileTaskRuns(*m_sqlite, sql);
    sqlite3_stmt *st = r->take(sql);
    if (!st)
        return plainly();   // fails there as it would, or runs there
    if (!sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0) {
        r->idle.giveBack(sql, st);
        throw notAQuery(sql);
    }
    try {
        bindValues(st, statement.values, r->handle, sql);
    } catch (...) {
        r->idle.giveBack(sql, st);
        throw;
    }
    ++m_statements;
    auto cursor = std::make_unique<ReadAheadCursor>(r, st, sql, m_sqlite);
    if (meanwhile && !meanwhile())
        return Recordset();   // the reading stops as the cursor goes
    return Recordset(std::move(cursor), sql);
}

Recordset Database::openRecordset(const Statement &statement)
{
    const QString &sql = statement.sql;
    const QVariantList &params = statement.values;
    ++m_statements;
    if (m_sqlite) {
        auto st = std::make_unique<SqliteStatement>(m_sqlite, sql);
        // Only a statement that reads and gives rows runs here.
        if (!sqlite3_stmt_readonly(st->get()) || sqlite3_column_count(st->get()) == 0)
            throw notAQuery(sql);
        st->bind(params);
        return Recordset(std::make_unique<SqliteCursor>(std::move(st)), sql);
    }
    if (!isQueryText(sql))
        throw notAQuery(sql);
    auto query = std::make_unique<QSqlQuery>(qtDatabase());
    query->setForwardOnly(true);
    bool ok;
    if (params.isEmpty()) {
        ok = query->exec(sql);
    } else {
        ok = query->prepare(sql);
        if (ok) {
            for (const QVariant &p : params)
                query->addBindValue(p);
            ok = query->exec();
        }
    }
    if (!ok)
        throw toDbError(query->lastError(), sql, statementState(*query));
    return Recordset(std::make_unique<QtCursor>(std::move(query), sql, m_typesByFirstValue), sql);
}

int Database::execute(const Statement &statement)
{
    const QString &sql = statement.sql;
    const QVariantList &params = statement.values;
    ++m_statements;
    if (m_sqlite) {
        SqliteStatement st(m_sqlite, sql);
        st.bind(params);
        while (st.step()) {
        }
        return sqlite3_changes(m_sqlite->handle);
    }
    QSqlQuery query(qtDatabase());
    bool ok;
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (const QVariant &p : params)
                query.addBindValue(p);
            ok = query.exec();
        }
    }
    if (!ok)
        throw toDbError(query.lastError(), sql, statementState(query));
    return query.numRowsAffected();
}

void Database::beginTrans()
{
    QSqlDatabase q = qtDatabase();
    if (m_sqlite) {
        // Take the write lock at once, so that a posting never fails half-way on an upgrade.
        if (sqlite3_exec(m_sqlite->handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw sqliteError(m_sqlite->handle, QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!q.transaction()) {
        throw toDbError(q.lastError(), QStringLiteral("BEGIN TRANSACTION"), connectionState(q));
    }
    m_inTransaction = true;
}

void Database::commitTrans()
{
    if (m_sqlite) {
        if (sqlite3_exec(m_sqlite->handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw sqliteError(m_sqlite->handle, QStringLiteral("COMMIT"));
        m_inTransaction = false;
        return;
    }
    QSqlDatabase q = qtDatabase();
    if (!q.commit())
        throw toDbError(q.lastError(), QStringLiteral("COMMIT"), connectionState(q));
    m_inTransaction = false;
}

void Database::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (m_sqlite) {
        sqlite3_exec(m_sqlite->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    qtDatabase().rollback();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.beginTrans();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_db.commitTrans();
    m_done = true;
}

} // namespace platform
