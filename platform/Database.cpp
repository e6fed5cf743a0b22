#include "platform/Database.h"

#include "platform/sqlext/kq_sqlext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <atomic>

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

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;
Recordset::~Recordset() = default;

Recordset::Recordset(std::unique_ptr<QSqlQuery> query, QString sql)
    : m_query(std::move(query)), m_sql(std::move(sql))
{
    m_record = m_query->record();
    m_eof = !m_query->next();
}

void Recordset::moveNext()
{
    if (!m_query || m_eof)
        throw DbError(DbError::NoCurrentRecord, kNoCurrentRecord, QStringLiteral("DAO.Recordset"), m_sql);
    m_eof = !m_query->next();
    if (m_eof && m_query->lastError().isValid())
        throw Database::toDbError(m_query->lastError(), m_sql);
}

void Recordset::requireRow() const
{
    if (!m_query || m_eof)
        throw DbError(DbError::NoCurrentRecord, kNoCurrentRecord, QStringLiteral("DAO.Recordset"), m_sql);
}

int Recordset::indexOf(const QString &name) const
{
    return m_record.indexOf(name);
}

QVariant Recordset::value(int index) const
{
    requireRow();
    if (index < 0 || index >= m_record.count())
        throw DbError(DbError::DriverFailure, QStringLiteral("Item not found in this collection."),
                      QStringLiteral("DAO.Fields"), m_sql);
    return m_query->value(index);
}

QVariant Recordset::value(const QString &name) const
{
    const int index = m_record.indexOf(name);
    if (index < 0) {
        requireRow();
        throw DbError(DbError::DriverFailure,
                      QStringLiteral("Item not found in this collection: ") + name,
                      QStringLiteral("DAO.Fields"), m_sql);
    }
    return value(index);
}

QString Recordset::text(int index) const
{
    const QVariant v = value(index);
    return v.isNull() ? QString() : v.toString();
}

QString Recordset::text(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

void Recordset::close()
{
    m_query.reset();
    m_eof = true;
}

// ---------------------------------------------------------------- Database

DbError Database::toDbError(const QSqlError &error, const QString &statement)
{
    const QString native = error.nativeErrorCode();
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (text.isEmpty())
        text = error.driverText();
    const QString lower = text.toLower();
    int number = DbError::DriverFailure;
    if (lower.contains(QLatin1String("database is locked")) || lower.contains(QLatin1String("is locked"))
        || lower.contains(QLatin1String("busy")) || lower.contains(QLatin1String("lock request time"))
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
        QSqlQuery pragma(q);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    } else {
        QSqlDatabase q = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), db->m_name);
        q.setDatabaseName(spec.odbcString);
        if (!q.open())
            throw toDbError(q.lastError(), {});
    }
    return db;
}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (m_name.isEmpty())
        return;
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

QSqlDatabase Database::qtDatabase() const
{
    return QSqlDatabase::database(m_name, false);
}

Recordset Database::openRecordset(const QString &sql, const QVariantList &params)
{
    ++m_statements;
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
        throw toDbError(query->lastError(), sql);
    return Recordset(std::move(query), sql);
}

int Database::execute(const QString &sql, const QVariantList &params)
{
    ++m_statements;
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
        throw toDbError(query.lastError(), sql);
    return query.numRowsAffected();
}

void Database::beginTrans()
{
    QSqlDatabase q = qtDatabase();
    if (m_kind == DbKind::Sqlite) {
        // Take the write lock at once, so that a posting never fails half-way on an upgrade.
        QSqlQuery query(q);
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw toDbError(query.lastError(), QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!q.transaction()) {
        throw toDbError(q.lastError(), QStringLiteral("BEGIN TRANSACTION"));
    }
    m_inTransaction = true;
}

void Database::commitTrans()
{
    QSqlDatabase q = qtDatabase();
    bool ok;
    QSqlError err;
    if (m_kind == DbKind::Sqlite) {
        QSqlQuery query(q);
        ok = query.exec(QStringLiteral("COMMIT"));
        err = query.lastError();
    } else {
        ok = q.commit();
        err = q.lastError();
    }
    if (!ok)
        throw toDbError(err, QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Database::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    QSqlDatabase q = qtDatabase();
    if (m_kind == DbKind::Sqlite) {
        QSqlQuery query(q);
        query.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.rollback();
    }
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
