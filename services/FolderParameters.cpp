/*
 * Reads and writes the folder paths of small parameter tables whose table and column names come
 * from the constructor. Writing pads or cuts each path to the fixed width and binds it; reading
 * turns doubled backslashes into single ones and leaves the padding to the caller. Every list of
 * folders follows the column order, because the statements are built from the same column list.
 * Each write commits its own transaction.
 */
#include "services/FolderParameters.h"

#include "platform/Database.h"
#include "services/Session.h"
#include "services/modCode.h"

namespace services {

// One odd run of backslashes settles it: C:\\A\\B has two runs of two and becomes C:\A\B, while
// \\srv\x has runs of two and one and comes back unchanged.
QString ReadStoredFolder(const QString &stored)
{
    bool any = false;
    for (qsizetype i = 0; i < stored.size();) {
        if (stored.at(i) != QLatin1Char('\\')) {
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i < stored.size() && stored.at(i) == QLatin1Char('\\')) {
            ++run;
            ++i;
        }
        if (run % 2 != 0)
            return stored;
        any = true;
    }
    if (!any)
        return stored;
    QString single = stored;
    // Pairs are replaced from left to right without overlap, so a run of four becomes two.
    single.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return single;
}

FolderParameterTable::FolderParameterTable(QString table, QStringList columns)
    : m_table(std::move(table)), m_columns(std::move(columns))
{
}

std::optional<QStringList> FolderParameterTable::read() const
{
    auto rs = session().db().openRecordset(QStringLiteral("SELECT ") + m_columns.join(QStringLiteral(", "))
                                           + QStringLiteral(" FROM ") + m_table);
    if (rs.eof())
        return std::nullopt;
    QStringList folders;
    for (int i = 0; i < m_columns.size(); ++i)
        folders << ReadStoredFolder(rs.text(i));
    return folders;
}

QString FolderParameterTable::storedValue(const QString &typed)
{
    return modCode::PadKey(typed, FolderWidth);
}

namespace {
QVariantList storedValues(const QStringList &folders)
{
    QVariantList values;
    for (const QString &f : folders)
        values << FolderParameterTable::storedValue(f);
    return values;
}
} // namespace

// The folders must match the columns in number: the marks are counted from the columns, the bound
// values from the folders.
bool FolderParameterTable::insert(const QStringList &folders) const
{
    auto &db = session().db();
    platform::Transaction tx(db);
    // Looked up inside the transaction, before the insertion; the early return leaves without a
    // commit.
    if (!db.openRecordset(QStringLiteral("SELECT ") + m_columns.first() + QStringLiteral(" FROM ") + m_table).eof())
        return false;
    const QString marks = QStringList(m_columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    db.execute({QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + m_columns.join(QStringLiteral(", "))
                   + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"),
               storedValues(folders)});
    tx.commit();
    return true;
}

int FolderParameterTable::update(const QStringList &folders) const
{
    auto &db = session().db();
    QStringList sets;
    for (const QString &c : m_columns)
        sets << c + QStringLiteral(" = ?");
    platform::Transaction tx(db);
    // No WHERE clause, as the table has no key.
    const int n = db.execute({QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")),
                             storedValues(folders)});
    tx.commit();
    return n;
}

int FolderParameterTable::remove() const
{
    auto &db = session().db();
    platform::Transaction tx(db);
    const int n = db.execute(QStringLiteral("DELETE FROM ") + m_table);
    tx.commit();
    return n;
}

FolderParameterTable PrintFolderTable()
{
    return {QStringLiteral("PARAMKQIMP"), {QStringLiteral("LOCALANEXO")}};
}

FolderParameterTable MailFolderTable()
{
    return {QStringLiteral("PARAMKQIMPEMAIL"), {QStringLiteral("LOCALEMAIL"), QStringLiteral("LOCALANEXO")}};
}

} // namespace services
