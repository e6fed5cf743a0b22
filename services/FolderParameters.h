#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace services {

// A folder path as read back from a parameter table. Paths are stored with single backslashes;
// a path whose every run of backslashes is of even length was stored doubled, and each pair
// becomes one. Any other path is returned unchanged, so a network path keeps its two leading
// backslashes. Trailing blanks are kept.
QString ReadStoredFolder(const QString &stored);

// A one-row parameter table of folder paths, without a key (PARAMKQIMP, PARAMKQIMPEMAIL). The
// table keeps one row: the insertion adds it only when the table is empty, inside its
// transaction. Values are bound, never spliced into the SQL text. Database failures are thrown as
// platform::DbError.
class FolderParameterTable
{
public:
    static constexpr int FolderWidth = 80;

    FolderParameterTable(QString table, QStringList columns);

    const QString &table() const { return m_table; }
    const QStringList &columns() const { return m_columns; }

    // The folders of the stored row, in column order, as ReadStoredFolder gives them; nothing
    // when the table is empty.
    std::optional<QStringList> read() const;
    // A typed folder as it is stored: padded with blanks or cut to 80. A path keeps its apostrophes.
    static QString storedValue(const QString &typed);
    // Inserts the row when the table is empty; false, writing nothing, when it holds a row.
    bool insert(const QStringList &folders) const;
    // Sets the folders of every row; the rows changed.
    int update(const QStringList &folders) const;
    // Deletes every row; the rows deleted.
    int remove() const;

private:
    QString m_table;
    QStringList m_columns;
};

// The default folder of the files used in printing.
FolderParameterTable PrintFolderTable();
// The start folders of the first and the second attachment of a mail.
FolderParameterTable MailFolderTable();

} // namespace services
